// Other programs at the clipboard, and the tests' own reads and writes of it.
#include "clipboardtest.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

namespace afxtest {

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

// Waits for one of the handles while answering what other threads send this one: a neighbour that
// reads the clipboard may be waiting for this thread to render the data it put there.
void WaitAnswering(const HANDLE* pHandles, DWORD nCount)
{
    while (::MsgWaitForMultipleObjects(nCount, pHandles, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + nCount) {
        MSG msg;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

} // namespace

ClipboardNeighbour::ClipboardNeighbour(Kind kind, DWORD nHoldMs) : m_kind(kind), m_nHoldMs(nHoldMs)
{
    m_hReady = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hStop = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hThread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    if (m_hThread == nullptr) {
        ADD_FAILURE() << "no thread for " << Describe();
        return;
    }
    // Listening, or holding: the thread has gone as far as it will, or ended.
    const HANDLE handles[2] = {m_hReady, m_hThread};
    WaitAnswering(handles, 2);
    if (::WaitForSingleObject(m_hReady, 0) != WAIT_OBJECT_0)
        ADD_FAILURE() << Describe() << " did not start";
}

ClipboardNeighbour::~ClipboardNeighbour()
{
    Release();
    ::CloseHandle(m_hReady);
    ::CloseHandle(m_hStop);
}

void ClipboardNeighbour::Release()
{
    if (m_hThread == nullptr)
        return;
    ::SetEvent(m_hStop);
    WaitAnswering(&m_hThread, 1);
    ::CloseHandle(m_hThread);
    m_hThread = nullptr;
}

std::string ClipboardNeighbour::Describe() const
{
    const char* names[] = {"a clipboard history", "a clipboard poller", "a clipboard holder"};
    return std::string(names[m_kind]) + " (" + std::to_string(m_nHoldMs) + " ms)";
}

std::unique_ptr<ClipboardNeighbour> ClipboardNeighbour::FromEnvironment()
{
    const char* env = std::getenv("MORVANE_CLIPBOARD_NEIGHBOUR");
    std::string what = env != nullptr && *env ? env : "history";
    const size_t colon = what.find(':');
    const long ms = colon != std::string::npos ? std::strtol(what.c_str() + colon + 1, nullptr, 10) : -1;
    what = what.substr(0, colon);
    if (what == "history")
        return std::unique_ptr<ClipboardNeighbour>(new ClipboardNeighbour(history, ms > 0 ? DWORD(ms) : 20));
    if (what == "poller")
        return std::unique_ptr<ClipboardNeighbour>(new ClipboardNeighbour(poller, ms > 0 ? DWORD(ms) : 5));
    if (what != "none")
        ADD_FAILURE() << "MORVANE_CLIPBOARD_NEIGHBOUR names no neighbour: " << env;
    return nullptr;
}

std::unique_ptr<ClipboardNeighbour> ClipboardNeighbour::Holding()
{
    return std::unique_ptr<ClipboardNeighbour>(new ClipboardNeighbour(holder, 0));
}

DWORD WINAPI ClipboardNeighbour::Run(LPVOID pThis)
{
    ClipboardNeighbour* self = static_cast<ClipboardNeighbour*>(pThis);
    self->m_hWnd = ::CreateWindowExA(0, "STATIC", "clipboard neighbour", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     nullptr, nullptr);
    if (self->m_hWnd == nullptr)
        return 1;
    switch (self->m_kind) {
    case history: self->RunHistory(); break;
    case poller: self->RunPoller(); break;
    case holder: self->RunHolder(); break;
    }
    ::DestroyWindow(self->m_hWnd);
    return 0;
}

void ClipboardNeighbour::Hold(BOOL bRead)
{
    ++m_nOpens;
    for (UINT cf = ::EnumClipboardFormats(0); cf != 0; cf = ::EnumClipboardFormats(cf))
        if (bRead)
            ::GetClipboardData(cf); // a format put there to be rendered on demand is rendered now
    ::WaitForSingleObject(m_hStop, m_nHoldMs);
    ::CloseClipboard();
}

void ClipboardNeighbour::RunHistory()
{
    ListenerFn add = UserFunction("AddClipboardFormatListener");
    ListenerFn remove = UserFunction("RemoveClipboardFormatListener");
    if (add == nullptr || remove == nullptr || !add(m_hWnd))
        return;
    ::SetEvent(m_hReady);
    while (::MsgWaitForMultipleObjects(1, &m_hStop, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        // Changes that came together are looked at once.
        BOOL bChanged = FALSE;
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == kClipboardUpdate)
                bChanged = TRUE;
            else
                ::DispatchMessageA(&msg);
        }
        if (bChanged && ::OpenClipboard(m_hWnd))
            Hold(TRUE);
    }
    remove(m_hWnd);
}

void ClipboardNeighbour::RunPoller()
{
    ::SetEvent(m_hReady);
    do {
        if (::OpenClipboard(m_hWnd))
            Hold(FALSE);
    } while (::WaitForSingleObject(m_hStop, m_nHoldMs) != WAIT_OBJECT_0);
}

void ClipboardNeighbour::RunHolder()
{
    while (!::OpenClipboard(m_hWnd))
        if (::WaitForSingleObject(m_hStop, 1) == WAIT_OBJECT_0)
            return;
    ++m_nOpens;
    ::SetEvent(m_hReady);
    ::WaitForSingleObject(m_hStop, INFINITE);
    ::CloseClipboard();
}

std::string ClipboardBytes(UINT nFormat)
{
    std::string bytes;
    CClipboardOpen clipboard(nullptr);
    if (!clipboard.IsOpen()) {
        ADD_FAILURE() << "the clipboard stayed held";
        return bytes;
    }
    if (HANDLE h = ::GetClipboardData(nFormat)) {
        if (const char* p = static_cast<const char*>(::GlobalLock(h))) {
            bytes.assign(p, ::GlobalSize(h));
            ::GlobalUnlock(h);
        }
    }
    return bytes;
}

CString ClipboardText(UINT nFormat)
{
    CString text;
    if (AfxReadClipboardText(nullptr, {nFormat}, text) == AFX_CLIPBOARD_HELD)
        ADD_FAILURE() << "the clipboard stayed held";
    return text;
}

void PutOnClipboard(UINT nFormat, HGLOBAL hBlock, HWND hWndOwner)
{
    CClipboardOpen clipboard(hWndOwner);
    if (!clipboard.IsOpen()) {
        ADD_FAILURE() << "the clipboard stayed held";
        if (hBlock != nullptr)
            ::GlobalFree(hBlock);
        return;
    }
    ::EmptyClipboard();
    if (hBlock != nullptr && ::SetClipboardData(nFormat, hBlock) == nullptr) {
        ADD_FAILURE() << "the clipboard took no block of format " << nFormat;
        ::GlobalFree(hBlock);
    }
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
    EXPECT_EQ(S_OK, AfxCallClipboard([] { return ::OleSetClipboard(nullptr); }));
}

} // namespace afxtest
