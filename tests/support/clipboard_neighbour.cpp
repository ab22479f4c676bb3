// Another program at the clipboard, as users' machines have them, started by the clipboard tests
// (tests/support/clipboardtest.h) beside the program under test:
//
//   clipboard_neighbour history <ms> <name> <parent id>   reads every change for ms milliseconds
//   clipboard_neighbour reader <ms> <name> <parent id>    the desktop's one history: reads as a
//                                                         history does while no other reader does
//   clipboard_neighbour poller <ms> <name> <parent id>    holds the clipboard, opened with no
//                                                         window, ms of every 2 x ms
//   clipboard_neighbour holder 0 <name> <parent id>       holds it until it is let go
//
// The test program made the named objects it talks through: the event <name>.ready, which this
// program sets once it is at work (a history listens and has read the clipboard once, a poller has
// held it once, a holder has it open, a reader reads or waits for the reader before it to end); the event <name>.stop, which ends it (and lets a holder go);
// and the mapping <name>.opens, two counts: the times it opened the clipboard and the times it
// closed it again, so that the test sees whether it holds the clipboard now. It ends too when
// the process <parent id> ends, so that a test program that crashed leaves nothing holding the
// clipboard.
#include <windows.h>
#include <cstdlib>
#include <string>

namespace {

// Not declared for the system version the project builds for; there since Windows Vista, and in
// Wine.
const UINT kClipboardUpdate = 0x031D; // WM_CLIPBOARDUPDATE
typedef BOOL(WINAPI* ListenerFn)(HWND);

ListenerFn UserFunction(LPCSTR lpszName)
{
    return reinterpret_cast<ListenerFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("user32.dll"), lpszName)));
}

struct Neighbour
{
    DWORD nHoldMs = 0;
    HANDLE hReady = nullptr;
    HANDLE ends[2] = {nullptr, nullptr}; // the stop event, the test program
    volatile LONG* pOpens = nullptr;  // its opens, then its closes

    // Whether the neighbour should end now, after waiting up to nMs for it.
    bool Ending(DWORD nMs) const { return ::WaitForMultipleObjects(2, ends, FALSE, nMs) != WAIT_TIMEOUT; }

    // Opens the clipboard for hWnd; when it opens, counts the open, reads every format when bRead
    // is set (a format put there to be rendered on demand is rendered now), holds it for nMs
    // milliseconds, closes it and counts the close. With bWaitTurn a clipboard that another
    // program holds is tried again every millisecond until it opens or the neighbour ends.
    void OpenAndHold(HWND hWnd, bool bRead, bool bWaitTurn, DWORD nMs)
    {
        while (!::OpenClipboard(hWnd))
            if (!bWaitTurn || Ending(1))
                return;
        ::InterlockedIncrement(&pOpens[0]);
        if (bRead)
            for (UINT cf = ::EnumClipboardFormats(0); cf != 0; cf = ::EnumClipboardFormats(cf))
                ::GetClipboardData(cf);
        Ending(nMs);
        ::CloseClipboard();
        ::InterlockedIncrement(&pOpens[1]);
    }

    // A history reads every change: one that finds the clipboard held waits for its turn, as
    // clipboard histories do, and reads it then. A poller looks when its time comes and passes a
    // clipboard held then by.
    //
    // A history and a poller have their first go at the clipboard before they say they are ready.
    // Under Wine a program's first open of the clipboard asks the clipboard's owner to bring it up
    // to date and waits for the answer: the test program answers while it waits for the neighbour
    // to be ready, so that the neighbour is at work from the test's start. That first go reads and
    // lets go at once: a history's time is for the changes it hears of, and a test that starts a
    // slow one waits for it to be ready.
    int RunHistory(HWND hWnd)
    {
        ListenerFn add = UserFunction("AddClipboardFormatListener");
        ListenerFn remove = UserFunction("RemoveClipboardFormatListener");
        if (add == nullptr || remove == nullptr || !add(hWnd))
            return 3;
        // What the clipboard holds as it starts, as a history begins.
        OpenAndHold(hWnd, true, true, 0);
        ::SetEvent(hReady);
        while (::MsgWaitForMultipleObjects(2, ends, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 2) {
            // Changes that came together are looked at once.
            bool bChanged = false;
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == kClipboardUpdate)
                    bChanged = true;
                else
                    ::DispatchMessageA(&msg);
            }
            if (bChanged)
                OpenAndHold(hWnd, true, true, nHoldMs);
        }
        remove(hWnd);
        return 0;
    }

    // A clipboard manager runs once on a desktop, beside every program, whatever they do: of the
    // readers that the test programs start, one reads at a time. The others wait, and the next one
    // reads when the reading one ends with its test program.
    int RunReader(HWND hWnd)
    {
        HANDLE hReading = ::CreateMutexA(nullptr, FALSE, "MorvaneTests.ClipboardReader");
        if (hReading == nullptr)
            return 3;
        ::SetEvent(hReady);
        const HANDLE waits[3] = {ends[0], ends[1], hReading};
        const DWORD r = ::WaitForMultipleObjects(3, waits, FALSE, INFINITE);
        // A reader whose process was ended leaves the mutex abandoned: it is this one's then.
        if (r != WAIT_OBJECT_0 + 2 && r != WAIT_ABANDONED_0 + 2)
            return 0;
        const int nResult = RunHistory(hWnd);
        ::ReleaseMutex(hReading);
        return nResult;
    }

    // As many tools poll it: opened for no window.
    int RunPoller()
    {
        OpenAndHold(nullptr, false, true, nHoldMs);
        ::SetEvent(hReady);
        while (!Ending(nHoldMs))
            OpenAndHold(nullptr, false, false, nHoldMs);
        return 0;
    }

    int RunHolder(HWND hWnd)
    {
        while (!::OpenClipboard(hWnd))
            if (Ending(1))
                return 0;
        ::InterlockedIncrement(&pOpens[0]);
        ::SetEvent(hReady);
        Ending(INFINITE);
        ::CloseClipboard();
        ::InterlockedIncrement(&pOpens[1]);
        return 0;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    const std::string kind = argv[1];
    const std::string name = argv[3];
    Neighbour n;
    n.nHoldMs = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
    n.hReady = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, (name + ".ready").c_str());
    n.ends[0] = ::OpenEventA(SYNCHRONIZE, FALSE, (name + ".stop").c_str());
    n.ends[1] = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10)));
    HANDLE hOpens = ::OpenFileMappingA(FILE_MAP_WRITE, FALSE, (name + ".opens").c_str());
    n.pOpens = hOpens != nullptr ? static_cast<volatile LONG*>(::MapViewOfFile(hOpens, FILE_MAP_WRITE, 0, 0, 2 * sizeof(LONG)))
                                 : nullptr;
    if (n.hReady == nullptr || n.ends[0] == nullptr || n.ends[1] == nullptr || n.pOpens == nullptr)
        return 2;
    // A window of no desktop, to own the clipboard's open and to hear of its changes.
    HWND hWnd = ::CreateWindowExA(0, "STATIC", "clipboard neighbour", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                  nullptr);
    if (hWnd == nullptr)
        return 2;
    int nResult = 2;
    if (kind == "history")
        nResult = n.RunHistory(hWnd);
    else if (kind == "reader")
        nResult = n.RunReader(hWnd);
    else if (kind == "poller")
        nResult = n.RunPoller();
    else if (kind == "holder")
        nResult = n.RunHolder(hWnd);
    ::DestroyWindow(hWnd);
    return nResult;
}
