#include "afxclip.h"
#include "afxwin.h"
#include <ole2.h>
#include <algorithm>
#include <cstring>

const DWORD AFX_CLIPBOARD_WAIT = 2000;

namespace {

// Waits up to nMs for nothing but the messages that other threads send to this one, and handles
// them; posted messages and input stay queued for the message loop.
void WaitHandlingSentMessages(DWORD nMs)
{
    if (::MsgWaitForMultipleObjectsEx(0, nullptr, nMs, QS_SENDMESSAGE, 0) == WAIT_OBJECT_0) {
        MSG msg;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// Asks tryOnce until it succeeds or AFX_CLIPBOARD_WAIT ms have passed; gives up at once when
// bHopeless answers TRUE after a failure.
BOOL TryWhileHeld(const std::function<BOOL()>& tryOnce, const std::function<BOOL()>& bHopeless)
{
    if (tryOnce())
        return TRUE;
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (bHopeless())
            return FALSE;
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= AFX_CLIPBOARD_WAIT)
            return FALSE;
        WaitHandlingSentMessages(std::min(AFX_CLIPBOARD_STEP, AFX_CLIPBOARD_WAIT - elapsed));
        if (tryOnce())
            return TRUE;
    }
}

} // namespace

BOOL AfxIsClipboardOpenHere()
{
    const HWND hOwner = ::GetOpenClipboardWindow();
    return hOwner != nullptr && ::GetWindowThreadProcessId(hOwner, nullptr) == ::GetCurrentThreadId();
}

BOOL AfxOpenClipboard(HWND hWndOwner)
{
    // This thread's own hold ends only when its holder, further up, goes on: no use waiting.
    return TryWhileHeld([hWndOwner] { return ::OpenClipboard(hWndOwner) != FALSE; }, [] { return AfxIsClipboardOpenHere(); });
}

BOOL AfxIsClipboardHeldAnswer(HRESULT hr)
{
    return hr == CLIPBRD_E_CANT_OPEN || hr == CLIPBRD_E_CANT_EMPTY || hr == CLIPBRD_E_CANT_SET ||
           hr == CLIPBRD_E_CANT_CLOSE;
}

HRESULT AfxCallClipboard(const std::function<HRESULT()>& call)
{
    HRESULT hr = E_FAIL;
    TryWhileHeld(
        [&]() -> BOOL {
            hr = call();
            return !AfxIsClipboardHeldAnswer(hr);
        },
        [] { return AfxIsClipboardOpenHere(); });
    return hr;
}

CClipboardOpen::CClipboardOpen(HWND hWndOwner, BOOL bUseOpenHere)
{
    if (bUseOpenHere && AfxIsClipboardOpenHere())
        m_bHere = TRUE;
    else
        m_bOpen = AfxOpenClipboard(hWndOwner);
}

void CClipboardOpen::Close()
{
    if (m_bOpen)
        ::CloseClipboard();
    m_bOpen = m_bHere = FALSE;
}

namespace {

// The text of the first of the formats that the clipboard, open in this thread, holds.
AfxClipboardRead ReadOpenClipboardText(std::initializer_list<UINT> formats, CString& text, UINT* pFormat)
{
    for (UINT cf : formats) {
        HANDLE h = cf != 0 ? ::GetClipboardData(cf) : nullptr;
        if (h == nullptr)
            continue;
        LPCSTR p = static_cast<LPCSTR>(::GlobalLock(h));
        if (p == nullptr)
            continue;
        const SIZE_T size = ::GlobalSize(h);
        const void* end = memchr(p, 0, size);
        text = CString(p, static_cast<int>(end != nullptr ? static_cast<LPCSTR>(end) - p : static_cast<SSIZE_T>(size)));
        ::GlobalUnlock(h);
        if (pFormat != nullptr)
            *pFormat = cf;
        return AFX_CLIPBOARD_READ;
    }
    return AFX_CLIPBOARD_ABSENT;
}

} // namespace

AfxClipboardRead AfxReadClipboardText(HWND hWndOwner, std::initializer_list<UINT> formats, CString& text,
                                      UINT* pFormat)
{
    if (AfxIsClipboardOpenHere())
        return ReadOpenClipboardText(formats, text, pFormat);
    AfxClipboardRead result = AFX_CLIPBOARD_HELD;
    TryWhileHeld(
        [&]() -> BOOL {
            if (!::OpenClipboard(hWndOwner))
                return FALSE;
            result = ReadOpenClipboardText(formats, text, pFormat);
            ::CloseClipboard();
            return TRUE;
        },
        [] { return AfxIsClipboardOpenHere(); });
    return result;
}

void AfxTellClipboardInUse()
{
    AfxMessageBox(AFX_IDP_CLIPBOARD_IN_USE, MB_OK | MB_ICONEXCLAMATION);
}

BOOL AfxClipboardOpenOrTell(const CClipboardOpen& clipboard)
{
    if (clipboard.IsOpen())
        return TRUE;
    AfxTellClipboardInUse();
    return FALSE;
}

BOOL AfxSetClipboardData(UINT nFormat, HGLOBAL hBlock)
{
    if (hBlock == nullptr)
        return FALSE;
    if (::SetClipboardData(nFormat, hBlock) != nullptr)
        return TRUE;
    ::GlobalFree(hBlock);
    return FALSE;
}
