// The clipboard as clipboard histories see it. A command that empties the clipboard in one open
// and writes it in another wakes every history twice, and the second open may meet one still
// reading the first change; one that does both in one open wakes them once.
#pragma once
#include "afxtest.h"
#include "afxwin.h"
#include "clipboardtest.h"
#include <memory>

namespace afxtest {

// The changes of the clipboard as every clipboard history hears of them: one for each open of the
// clipboard in which it was emptied or written, told when that open is closed. It listens on a
// message-only window of the test's own thread and never opens the clipboard: it stands in for no
// program, and nothing it does can delay one.
class ClipboardChanges
{
public:
    ClipboardChanges()
    {
        m_hWnd = ::CreateWindowExA(0, "STATIC", "clipboard changes", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                   nullptr);
        if (m_hWnd == nullptr || Listener("AddClipboardFormatListener") == nullptr) {
            ADD_FAILURE() << "no listener of the clipboard's changes";
            return;
        }
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_pOldProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClipboardChanges::Proc)));
        m_bListening = Listener("AddClipboardFormatListener")(m_hWnd);
        EXPECT_TRUE(m_bListening) << "the clipboard's changes are not told";
    }
    ~ClipboardChanges()
    {
        if (m_bListening)
            Listener("RemoveClipboardFormatListener")(m_hWnd);
        if (m_hWnd != nullptr)
            ::DestroyWindow(m_hWnd);
    }
    ClipboardChanges(const ClipboardChanges&) = delete;
    ClipboardChanges& operator=(const ClipboardChanges&) = delete;

    // The changes told since it began listening, with what waits in this thread's queue handled.
    int Count()
    {
        PumpMessages();
        return m_nChanges;
    }

private:
    typedef BOOL(WINAPI* ListenerFn)(HWND);
    // Not declared for the system version the project builds for; there since Windows Vista, and in
    // Wine.
    static const UINT kClipboardUpdate = 0x031D; // WM_CLIPBOARDUPDATE

    static ListenerFn Listener(LPCSTR lpszName)
    {
        return reinterpret_cast<ListenerFn>(
            reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("user32.dll"), lpszName)));
    }
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<ClipboardChanges*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (nMsg == kClipboardUpdate) {
            ++self->m_nChanges;
            return 0;
        }
        return ::CallWindowProcA(self->m_pOldProc, hWnd, nMsg, wParam, lParam);
    }

    HWND m_hWnd = nullptr;
    WNDPROC m_pOldProc = nullptr;
    BOOL m_bListening = FALSE;
    int m_nChanges = 0;
};

// A clipboard history that reads each change for nReadMs, started beside a text put on the
// clipboard. With bReading it is reading that text when this returns (the caller has stopped the
// other neighbours, which might open the clipboard before it and make it pass the change by);
// otherwise the text was there before it listened, and it waits, idle, for the next change.
inline std::unique_ptr<ClipboardNeighbour> HistoryBesideText(LPCSTR lpszText, DWORD nReadMs, bool bReading)
{
    if (!bReading)
        PutTextOnClipboard(lpszText);
    std::unique_ptr<ClipboardNeighbour> history(new ClipboardNeighbour(ClipboardNeighbour::history, nReadMs));
    if (bReading) {
        const int nOpens = history->Opens();
        PutTextOnClipboard(lpszText);
        EXPECT_TRUE(WaitFor([&] { return history->Opens() > nOpens; })) << history->Describe() << " read nothing";
    }
    return history;
}

} // namespace afxtest
