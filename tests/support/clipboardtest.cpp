// Other programs at the clipboard, and the tests' own reads and writes of it.
#include "clipboardtest.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

namespace afxtest {

namespace {

// How long a neighbour may take to start (a process under Wine, on a loaded machine) and to end.
const DWORD kNeighbourStartMs = 30000;
const DWORD kNeighbourEndMs = 10000;

// Waits up to nMs for one of the handles while answering what other threads send this one: a
// neighbour that reads the clipboard may be waiting for this thread to render the data it put
// there, and under Wine another program's open asks the clipboard's owner to bring it up to date
// and waits for the answer. The index of the handle that was signalled; nCount when the time ran
// out. A mutex whose owner ended without letting it go counts as signalled: it is this thread's.
DWORD WaitAnswering(const HANDLE* pHandles, DWORD nCount, DWORD nMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        const DWORD elapsed = ::GetTickCount() - start;
        const DWORD r =
            ::MsgWaitForMultipleObjects(nCount, pHandles, FALSE, elapsed < nMs ? nMs - elapsed : 0, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0 + nCount) {
            MSG msg;
            ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        if (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + nCount)
            return r - WAIT_ABANDONED_0;
        return r < WAIT_OBJECT_0 + nCount ? r - WAIT_OBJECT_0 : nCount;
    }
}

// The neighbour program, beside the test program.
std::string NeighbourPath()
{
    char szPath[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string path = szPath;
    return path.substr(0, path.find_last_of("\\/") + 1) + "clipboard_neighbour.exe";
}

// A job that ends its processes when the test program lets go of it, however it ends.
HANDLE MakeKillingJob()
{
    HANDLE hJob = ::CreateJobObjectA(nullptr, nullptr);
    if (hJob == nullptr)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!::SetInformationJobObject(hJob, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        ::CloseHandle(hJob);
        return nullptr;
    }
    return hJob;
}

} // namespace

// The longest that a case waits for the tests' turn at the clipboard: longer than any other test
// program's clipboard case runs on a loaded machine.
const DWORD kTurnWaitMs = 300000;

int ClipboardTurn::s_nHeld = 0;

namespace {

// Fails the test when this program has not the turn at the clipboard for what it does there.
void ExpectTurn(const char* what)
{
    if (!ClipboardTurn::Held())
        ADD_FAILURE() << what << " without the tests' turn at the clipboard (afxtest::ClipboardTurn): another test "
                      << "program may write or hold it meanwhile";
}

} // namespace

ClipboardTurn::ClipboardTurn()
{
    HANDLE hTurn = ::CreateMutexA(nullptr, FALSE, "MorvaneTests.ClipboardTurn");
    if (hTurn == nullptr) {
        ADD_FAILURE() << "no turn at the clipboard: error " << ::GetLastError();
        return;
    }
    // A program that ended in its turn (it crashed) leaves the turn abandoned: it is the next one's.
    const DWORD which = WaitAnswering(&hTurn, 1, kTurnWaitMs);
    if (which != 0) {
        ADD_FAILURE() << "another test program kept its turn at the clipboard for " << kTurnWaitMs << " ms";
        ::CloseHandle(hTurn);
        return;
    }
    m_hTurn = hTurn;
    ++s_nHeld;
}

ClipboardTurn::~ClipboardTurn()
{
    if (m_hTurn == nullptr)
        return;
    --s_nHeld;
    ::ReleaseMutex(m_hTurn);
    ::CloseHandle(m_hTurn);
}

ClipboardNeighbour::ClipboardNeighbour(Kind kind, DWORD nHoldMs) : m_kind(kind), m_nHoldMs(nHoldMs)
{
    // One that holds the clipboard for longer than the editor waits keeps every other test program's
    // commands from it.
    if (kind == holder || nHoldMs >= AFX_CLIPBOARD_WAIT)
        ExpectTurn(Describe().c_str());
    // Names of this neighbour alone, among those of every test program running.
    static LONG nStarted = 0;
    const std::string name = "MorvaneClipboardNeighbour." + std::to_string(::GetCurrentProcessId()) + "." +
                             std::to_string(::InterlockedIncrement(&nStarted));
    m_hReady = ::CreateEventA(nullptr, TRUE, FALSE, (name + ".ready").c_str());
    m_hStop = ::CreateEventA(nullptr, TRUE, FALSE, (name + ".stop").c_str());
    m_hOpens = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 2 * sizeof(LONG),
                                    (name + ".opens").c_str());
    if (m_hOpens != nullptr)
        m_pOpens = static_cast<volatile LONG*>(::MapViewOfFile(m_hOpens, FILE_MAP_WRITE, 0, 0, 2 * sizeof(LONG)));
    if (m_hReady == nullptr || m_hStop == nullptr || m_pOpens == nullptr) {
        ADD_FAILURE() << "no named objects for " << Describe() << ": error " << ::GetLastError();
        return;
    }
    const char* kinds[] = {"history", "poller", "holder", "reader"};
    const std::string path = NeighbourPath();
    std::string command = "\"" + path + "\" " + kinds[m_kind] + " " + std::to_string(m_nHoldMs) + " " + name + " " +
                          std::to_string(::GetCurrentProcessId());
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    // Wine's start of a process now and then fails outright on a loaded machine (an internal error,
    // before the program runs): a start is tried a few times before the test is failed.
    DWORD dwError = 0;
    for (int nTry = 0; nTry < 3; ++nTry) {
        if (nTry > 0)
            ::Sleep(200);
        if (::CreateProcessA(path.c_str(), &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                             &si, &pi)) {
            dwError = 0;
            break;
        }
        dwError = ::GetLastError();
    }
    if (dwError != 0) {
        ADD_FAILURE() << "could not start " << Describe() << " (" << path << "): error " << dwError;
        return;
    }
    // It watches this program too; the job ends it even when it cannot run its own code.
    m_hJob = MakeKillingJob();
    if (m_hJob != nullptr && !::AssignProcessToJobObject(m_hJob, pi.hProcess)) {
        ::CloseHandle(m_hJob);
        m_hJob = nullptr;
    }
    ::ResumeThread(pi.hThread);
    ::CloseHandle(pi.hThread);
    m_hProcess = pi.hProcess;
    const HANDLE handles[2] = {m_hReady, m_hProcess};
    const DWORD which = WaitAnswering(handles, 2, kNeighbourStartMs);
    if (which == 0)
        return;
    if (which == 1) {
        DWORD dwCode = 0;
        ::GetExitCodeProcess(m_hProcess, &dwCode);
        ADD_FAILURE() << Describe() << " ended as it started, with code " << dwCode;
    } else {
        ADD_FAILURE() << Describe() << " was not ready within " << kNeighbourStartMs << " ms";
    }
    Release();
}

ClipboardNeighbour::~ClipboardNeighbour()
{
    Release();
    if (m_pOpens != nullptr)
        ::UnmapViewOfFile(const_cast<LONG*>(m_pOpens));
    for (HANDLE h : {m_hOpens, m_hReady, m_hStop})
        if (h != nullptr)
            ::CloseHandle(h);
}

void ClipboardNeighbour::Release()
{
    if (m_hProcess == nullptr)
        return;
    ::SetEvent(m_hStop);
    if (WaitAnswering(&m_hProcess, 1, kNeighbourEndMs) != 0) {
        ADD_FAILURE() << Describe() << " did not end within " << kNeighbourEndMs << " ms";
        ::TerminateProcess(m_hProcess, 1);
        ::WaitForSingleObject(m_hProcess, kNeighbourEndMs);
    }
    ::CloseHandle(m_hProcess);
    m_hProcess = nullptr;
    if (m_hJob != nullptr)
        ::CloseHandle(m_hJob);
    m_hJob = nullptr;
}

std::string ClipboardNeighbour::Describe() const
{
    const char* names[] = {"a clipboard history", "a clipboard poller", "a clipboard holder",
                           "the desktop's clipboard reader"};
    return std::string(names[m_kind]) + " (" + std::to_string(m_nHoldMs) + " ms)";
}

namespace {

// The neighbour that MORVANE_CLIPBOARD_NEIGHBOUR names, and its milliseconds (-1: its own).
std::string NeighbourOfEnvironment(long& nMs)
{
    const char* env = std::getenv("MORVANE_CLIPBOARD_NEIGHBOUR");
    std::string what = env != nullptr && *env ? env : "history";
    const size_t colon = what.find(':');
    nMs = colon != std::string::npos ? std::strtol(what.c_str() + colon + 1, nullptr, 10) : -1;
    return what.substr(0, colon);
}

} // namespace

std::unique_ptr<ClipboardNeighbour> ClipboardNeighbour::FromEnvironment()
{
    long ms = -1;
    const std::string what = NeighbourOfEnvironment(ms);
    if (what == "history")
        return std::unique_ptr<ClipboardNeighbour>(new ClipboardNeighbour(history, ms > 0 ? DWORD(ms) : 20));
    if (what == "poller")
        return std::unique_ptr<ClipboardNeighbour>(new ClipboardNeighbour(poller, ms > 0 ? DWORD(ms) : 5));
    if (what != "none" && what != "reader")
        ADD_FAILURE() << "MORVANE_CLIPBOARD_NEIGHBOUR names no neighbour: " << std::getenv("MORVANE_CLIPBOARD_NEIGHBOUR");
    return nullptr;
}

std::unique_ptr<ClipboardNeighbour> ClipboardNeighbour::ReaderFromEnvironment()
{
    long ms = -1;
    if (NeighbourOfEnvironment(ms) != "reader")
        return nullptr;
    return std::unique_ptr<ClipboardNeighbour>(new ClipboardNeighbour(reader, ms > 0 ? DWORD(ms) : 20));
}

std::unique_ptr<ClipboardNeighbour> ClipboardNeighbour::Holding()
{
    return std::unique_ptr<ClipboardNeighbour>(new ClipboardNeighbour(holder, 0));
}

// How many opens a read or a write of the tests makes when another program takes the clipboard over
// from each: under Wine a program that opens the clipboard for no window takes it from an open for
// no window, and a close that fails tells it.
const int kClipboardTries = 20;

std::string ClipboardBytes(UINT nFormat)
{
    ExpectTurn("a read of the clipboard");
    std::string bytes;
    for (int nTry = 0; nTry < kClipboardTries; ++nTry) {
        if (!AfxOpenClipboard(nullptr)) {
            ADD_FAILURE() << "the clipboard stayed held";
            return bytes;
        }
        if (HANDLE h = ::GetClipboardData(nFormat)) {
            if (const char* p = static_cast<const char*>(::GlobalLock(h))) {
                bytes.assign(p, ::GlobalSize(h));
                ::GlobalUnlock(h);
            }
        }
        if (::CloseClipboard() || !bytes.empty())
            return bytes;
    }
    ADD_FAILURE() << "the clipboard was taken over from every read";
    return bytes;
}

CString ClipboardText(UINT nFormat)
{
    const std::string bytes = ClipboardBytes(nFormat);
    return CString(bytes.c_str(), static_cast<int>(std::strlen(bytes.c_str())));
}

void PutOnClipboard(UINT nFormat, HGLOBAL hBlock, HWND hWndOwner)
{
    ExpectTurn("a write of the clipboard");
    for (int nTry = 0; nTry < kClipboardTries; ++nTry) {
        CClipboardOpen clipboard(hWndOwner);
        if (!clipboard.IsOpen()) {
            ADD_FAILURE() << "the clipboard stayed held";
            break;
        }
        // Both fail only when the open was taken over: the clipboard is written in a new one.
        if (::EmptyClipboard() && (hBlock == nullptr || ::SetClipboardData(nFormat, hBlock) != nullptr))
            return;
        if (nTry + 1 == kClipboardTries)
            ADD_FAILURE() << "the clipboard took no block of format " << nFormat;
    }
    if (hBlock != nullptr)
        ::GlobalFree(hBlock);
}

void PutTextOnClipboard(LPCSTR lpszText, UINT nFormat)
{
    const size_t n = std::strlen(lpszText) + 1;
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(::GlobalLock(h), lpszText, n);
    ::GlobalUnlock(h);
    PutOnClipboard(nFormat, h);
}

void ClearOleClipboard()
{
    ExpectTurn("a write of the clipboard");
    EXPECT_EQ(S_OK, AfxCallClipboard([] { return ::OleSetClipboard(nullptr); }));
}

} // namespace afxtest
