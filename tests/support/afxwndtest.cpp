// Synthesized input for tests of windows.
#include "afxwndtest.h"
#include "afxtest.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace afxtest {

namespace {

// Moves the cursor to screen point pt as one absolute move and adds any button flags given. For
// example, on a 1920-pixel-wide screen, x 960 becomes (960 * 65536 + 65535) / 1920 = 32802.
void SendMouse(DWORD dwFlags, CPoint pt)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute coordinates are in 65536ths of the screen; the rounding lands on pixel pt.
    in.mi.dx = (pt.x * 65536 + 65535) / ::GetSystemMetrics(SM_CXSCREEN);
    in.mi.dy = (pt.y * 65536 + 65535) / ::GetSystemMetrics(SM_CYSCREEN);
    // MOVE is set for button steps too, so each press or release happens at the step's own point
    // and not wherever the cursor happens to be.
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    ::SendInput(1, &in, sizeof in);
}

// Sends a key press or release with both the virtual key and the scan code that MapVirtualKeyA
// maps it to (map type 0, virtual key to scan code).
void SendKey(BYTE vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = (WORD)::MapVirtualKeyA(vk, 0);
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof in);
}

} // namespace

// Steps are only recorded here and Run plays them. m_ptEnd follows the point where the cursor will
// be after the recorded steps, and later button and key steps take that point.
InputScript& InputScript::MoveTo(CPoint ptScreen)
{
    m_steps.push_back({Step::move, ptScreen, false, 0, 0});
    m_ptEnd = ptScreen;
    return *this;
}

// Moves in nSteps equal pieces from m_ptEnd, or from the current cursor when m_ptEnd.x is
// negative. Integer division truncates, but the last piece lands exactly on the target: from (0,0)
// to (10,5) in 3 steps gives (3,1), (6,3), (10,5). With nSteps of zero or less, nothing is added.
InputScript& InputScript::MoveInSteps(CPoint ptScreen, int nSteps)
{
    CPoint ptStart = m_ptEnd;
    if (ptStart.x < 0)
        ::GetCursorPos(&ptStart);
    for (int i = 1; i <= nSteps; i++)
        MoveTo(CPoint(ptStart.x + (ptScreen.x - ptStart.x) * i / nSteps,
                      ptStart.y + (ptScreen.y - ptStart.y) * i / nSteps));
    return *this;
}

// Presses at the last recorded point; bRight picks the right button instead of the left.
InputScript& InputScript::Down(bool bRight)
{
    m_steps.push_back({Step::down, m_ptEnd, bRight, 0, 0});
    return *this;
}

InputScript& InputScript::Up(bool bRight)
{
    m_steps.push_back({Step::up, m_ptEnd, bRight, 0, 0});
    return *this;
}

// The point is stored with key steps, but the player does not use it for them.
InputScript& InputScript::KeyDown(BYTE vk)
{
    m_steps.push_back({Step::keyDown, m_ptEnd, false, vk, 0});
    return *this;
}

InputScript& InputScript::KeyUp(BYTE vk)
{
    m_steps.push_back({Step::keyUp, m_ptEnd, false, vk, 0});
    return *this;
}

// The player thread sleeps nMs for this step, on top of the pace that Run adds after every step.
InputScript& InputScript::Pause(DWORD nMs)
{
    m_steps.push_back({Step::pause, m_ptEnd, false, 0, nMs});
    return *this;
}

// The predicate is polled on the player thread, not on the caller's, so whatever it reads must be
// readable from there.
InputScript& InputScript::WaitUntil(std::function<bool()> pred)
{
    m_steps.push_back({Step::until, m_ptEnd, false, 0, 0, std::move(pred)});
    return *this;
}

// Plays a copy of the steps on a thread of its own while this thread waits in WaitFor for up to
// nTimeoutMs. It returns TRUE only when every step played within that time. The script is emptied
// afterwards either way, so it can be built again.
BOOL InputScript::Run(DWORD nStepMs, DWORD nTimeoutMs)
{
    std::atomic<bool> bDone{false};
    std::vector<Step> steps = m_steps;
    std::atomic<bool> bGiveUp{false};
    // The lambda holds steps, bDone and bGiveUp by reference; the join below keeps them alive
    // until the thread ends.
    std::thread player([&] {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::move: SendMouse(0, step.pt); break;
            case Step::down: SendMouse(step.bRight ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, step.pt); break;
            case Step::up: SendMouse(step.bRight ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, step.pt); break;
            case Step::keyDown: SendKey(step.vk, false); break;
            case Step::keyUp: SendKey(step.vk, true); break;
            case Step::pause: ::Sleep(step.nMs); break;
            case Step::until:
                // The state decides; the sleep only paces the polling, and the script's timeout
                // (which sets bGiveUp) is the safety net.
                while (!bGiveUp.load() && !step.pred())
                    ::Sleep(5);
                break;
            }
            ::Sleep(nStepMs);
        }
        bDone = true;
    });
    BOOL bFinished = WaitFor([&] { return bDone.load(); }, nTimeoutMs) ? TRUE : FALSE;
    // Set after the wait so that an until step whose predicate never holds stops polling and the
    // join can return. Steps after it still play.
    bGiveUp = true;
    player.join();
    // What the last steps caused.
    for (int i = 0; i < 5; i++) {
        PumpMessages();
        ::Sleep(10);
    }
    // Cleared only after the join, so the player never sees m_steps change.
    m_steps.clear();
    return bFinished;
}

// Moves to ptFrom, presses the left button, moves to ptTo in nSteps pieces and releases, with
// Run's default pace and timeout.
BOOL Drag(CPoint ptFrom, CPoint ptTo, int nSteps)
{
    InputScript script;
    script.MoveTo(ptFrom).Down().MoveInSteps(ptTo, nSteps).Up();
    return script.Run();
}

// The 10 ms pace between steps keeps the two clicks close together in time.
BOOL DoubleClick(CPoint ptScreen)
{
    InputScript script;
    script.MoveTo(ptScreen).DoubleClick();
    return script.Run(10);
}

// Formats a rectangle as "(left,top)-(right,bottom)", for example "(0,0)-(10,20)".
std::string Text(const RECT& rect)
{
    char sz[80];
    snprintf(sz, sizeof sz, "(%ld,%ld)-(%ld,%ld)", (long)rect.left, (long)rect.top, (long)rect.right,
             (long)rect.bottom);
    return sz;
}

std::string Text(const POINT& pt)
{
    char sz[40];
    snprintf(sz, sizeof sz, "(%ld,%ld)", (long)pt.x, (long)pt.y);
    return sz;
}

// Formats a size as width x height, for example "10x20".
std::string Text(const SIZE& size)
{
    char sz[40];
    snprintf(sz, sizeof sz, "%ldx%ld", (long)size.cx, (long)size.cy);
    return sz;
}

// Saves whether the app had a registry key and a profile name, and their text, so that the
// destructor can put them back. It then points the app's settings at a key named after this
// executable's file name.
RegistryProfile::RegistryProfile()
{
    CWinApp* pApp = AfxGetApp();
    m_bHadKey = pApp->m_pszRegistryKey != nullptr;
    m_bHadProfile = pApp->m_pszProfileName != nullptr;
    m_strKey = m_bHadKey ? pApp->m_pszRegistryKey : "";
    m_strProfile = m_bHadProfile ? pApp->m_pszProfileName : "";
    // Test programs run side by side: each keeps its settings under a key of its own, so one
    // program's project paths never reach another's.
    char szPath[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    // Takes the part after the last backslash; a path without one is used whole.
    const char* pszName = strrchr(szPath, '\\');
    CString key = "Morvane Tests\\";
    key += pszName ? pszName + 1 : szPath;
    pApp->SetRegistryKey(key);
}

// Frees the strings the app holds now and gives it back copies of the saved ones, or null where it
// had none. The copies come from _strdup, so they match the free used here.
RegistryProfile::~RegistryProfile()
{
    CWinApp* pApp = AfxGetApp();
    free(const_cast<char*>(pApp->m_pszRegistryKey));
    free(const_cast<char*>(pApp->m_pszProfileName));
    pApp->m_pszRegistryKey = m_bHadKey ? _strdup(m_strKey) : nullptr;
    pApp->m_pszProfileName = m_bHadProfile ? _strdup(m_strProfile) : nullptr;
}

// Shows the window and asks for it to be foreground and active. It then waits up to 2000 ms for it
// to become the foreground window and returns FALSE if it never does.
BOOL Activate(CWnd* pWnd)
{
    pWnd->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(pWnd->m_hWnd);
    ::SetActiveWindow(pWnd->m_hWnd);
    return WaitFor([&] { return ::GetForegroundWindow() == pWnd->m_hWnd; }, 2000) ? TRUE : FALSE;
}

namespace {
// The innermost live KeyboardKept on this thread. Each one links to the one outside it through
// m_pOuter, so they must end in the reverse order of their construction.
thread_local KeyboardKept* t_pKeyboardKept = nullptr;
} // namespace

// Pushes itself onto this thread's chain and hooks the messages sent to this thread's windows.
KeyboardKept::KeyboardKept() : m_pOuter(t_pKeyboardKept)
{
    t_pKeyboardKept = this;
    m_hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &KeyboardKept::Hook, nullptr, ::GetCurrentThreadId());
    if (m_hHook == nullptr)
        ++m_nLost; // nothing would be seen: nothing is vouched for
}

KeyboardKept::~KeyboardKept()
{
    if (m_hHook != nullptr)
        ::UnhookWindowsHookEx(m_hHook);
    t_pKeyboardKept = m_pOuter;
}

// A WM_KILLFOCUS whose new focus window is null or belongs to another thread adds one loss to
// every KeyboardKept on the chain. Focus moving between this thread's own windows is not counted.
// The message is always passed on to the next hook.
LRESULT CALLBACK KeyboardKept::Hook(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && p->message == WM_KILLFOCUS) {
        const HWND hNew = reinterpret_cast<HWND>(p->wParam);
        if (hNew == nullptr || ::GetWindowThreadProcessId(hNew, nullptr) != ::GetCurrentThreadId())
            for (KeyboardKept* pKept = t_pKeyboardKept; pKept != nullptr; pKept = pKept->m_pOuter)
                ++pKept->m_nLost;
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// Creates the frame, made with new when pFrame is null, and then the view as its first pane. If
// the frame fails, it is deleted, even when it was passed in. If the view fails, the frame's
// window is destroyed. Either failure returns nullptr.
CFrameWnd* MakeFrameWithView(CView* pView, CRect rect, CFrameWnd* pFrame)
{
    if (pFrame == nullptr)
        pFrame = new CFrameWnd;
    if (!pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect)) {
        delete pFrame;
        return nullptr;
    }
    if (!pView->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pFrame, AFX_IDW_PANE_FIRST)) {
        pFrame->DestroyWindow();
        return nullptr;
    }
    pFrame->SetActiveView(pView);
    // Lays the view over the frame's client area; the 10 x 10 size it was created with does not
    // last.
    pFrame->RecalcLayout();
    return pFrame;
}

// Takes the system's count of the process's GDI objects. When that count is 0, it probes every
// handle slot from 1 to 0xFFFF instead.
int LiveGdiObjects()
{
    DWORD nSystem = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    if (nSystem != 0)
        return (int)nSystem;
    // A handle's low word is its slot in the table; without the high word (the slot's reuse
    // count) the slot's current object answers, whatever its generation.
    int nLive = 0;
    for (UINT_PTR nSlot = 1; nSlot <= 0xFFFF; ++nSlot)
        if (::GetObjectType((HGDIOBJ)nSlot) != 0)
            ++nLive;
    return nLive;
}

namespace {

// Counts a top-level window of the thread and all of its descendants, since EnumChildWindows walks
// every level. A window whose class name compares equal to "IME", ignoring case, is skipped with
// its children.
BOOL CALLBACK CountWindow(HWND hWnd, LPARAM lParam)
{
    // The system's input method window comes and goes with the thread's first and last window.
    char szClass[16] = "";
    ::GetClassNameA(hWnd, szClass, sizeof szClass);
    if (lstrcmpiA(szClass, "IME") == 0)
        return TRUE;
    ++*(int*)lParam;
    ::EnumChildWindows(hWnd, [](HWND, LPARAM l) -> BOOL { ++*(int*)l; return TRUE; }, lParam);
    return TRUE;
}

} // namespace

int LiveWindows()
{
    int n = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountWindow, (LPARAM)&n);
    return n;
}

CStandInPrinter::Page DrawViewPage(CView* pView)
{
    CRect client;
    pView->GetClientRect(&client);
    CStandInPrinter surface(client.Size());
    HDC hDC = surface.CreateDC(nullptr, nullptr);
    surface.StartPage(hDC);
    {
        // The CDC only borrows the printer's DC and lets it go before its scope ends, so the DC is
        // still whole for EndPage and DeleteDC.
        CDC dc;
        dc.Attach(hDC);
        pView->OnDraw(&dc);
        dc.Detach();
    }
    surface.EndPage(hDC);
    surface.DeleteDC(hDC);
    return surface.m_pages.empty() ? CStandInPrinter::Page() : surface.m_pages[0];
}

// ---------------------------------------------------------------------------
// Pixels on the screen

namespace {

// The pixels of a device context's rectangle, read through a 32-bit bitmap of that size.
std::vector<COLORREF> ReadPixels(HDC hSource, const CRect& rect)
{
    // Gives an empty vector for an empty rectangle or when any GDI step fails. Otherwise it holds
    // width * height colors, row by row from the top.
    std::vector<COLORREF> pixels;
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return pixels;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = rect.Width();
    // A negative height makes the bitmap top-down, so pixel (x, y) sits at index y * width + x.
    bi.bmiHeader.biHeight = -rect.Height();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HDC hMem = ::CreateCompatibleDC(hSource);
    HBITMAP hBitmap = ::CreateDIBSection(hMem, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hMem != nullptr && hBitmap != nullptr && pBits != nullptr) {
        HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
        if (::BitBlt(hMem, 0, 0, rect.Width(), rect.Height(), hSource, rect.left, rect.top, SRCCOPY)) {
            ::GdiFlush();
            const DWORD* p = static_cast<const DWORD*>(pBits);
            // DIB pixels are 0x00RRGGBB.
            for (int i = 0, n = rect.Width() * rect.Height(); i < n; ++i)
                pixels.push_back(RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF));
        }
        ::SelectObject(hMem, hOld);
    }
    if (hBitmap != nullptr)
        ::DeleteObject(hBitmap);
    if (hMem != nullptr)
        ::DeleteDC(hMem);
    return pixels;
}

// Weighs the channels by 299, 587 and 114 thousandths; a pixel is ink when the sum falls below
// 128. Grey (127,127,127) is ink and (128,128,128) is not.
bool IsInk(COLORREF c) { return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114 < 128 * 1000; }

// The dark pixels of a w x h picture's rectangle, cut to their bounding box.
std::string InkOf(const std::vector<COLORREF>& pixels, int w, int h, CRect rect)
{
    rect.IntersectRect(&rect, CRect(0, 0, w, h));
    CRect box(rect.right, rect.bottom, rect.left, rect.top);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (IsInk(pixels[static_cast<size_t>(y) * w + x]))
                box.SetRect(std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
                            std::max<int>(box.bottom, y + 1));
    std::string text;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x)
            text += IsInk(pixels[static_cast<size_t>(y) * w + x]) ? '#' : '.';
        text += '\n';
    }
    return text;
}

} // namespace

// Reads the window's client area from the screen, then pumps messages, waits up to 20 ms and reads
// again. It stops when two reads in a row match, or after 100 tries, and keeps the last read.
ScreenShot::ScreenShot(CWnd* pWnd)
{
    CRect client;
    pWnd->GetClientRect(&client);
    pWnd->ClientToScreen(&client);
    m_w = client.Width();
    m_h = client.Height();
    HDC hScreen = ::GetDC(nullptr);
    m_pixels = ReadPixels(hScreen, client);
    for (int tries = 0; tries < 100; ++tries) {
        PumpMessages();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        std::vector<COLORREF> now = ReadPixels(hScreen, client);
        const bool same = now == m_pixels;
        m_pixels.swap(now);
        if (same)
            break;
    }
    ::ReleaseDC(nullptr, hScreen);
}

std::string ScreenShot::Ink(const CRect& rect) const
{
    return m_pixels.empty() ? std::string() : InkOf(m_pixels, m_w, m_h, rect);
}

// Returns the bounding box of the pixels inside rect, cut to the shot, whose color equals clr
// exactly.
CRect ScreenShot::Find(const CRect& rect, COLORREF clr) const
{
    CRect area;
    area.IntersectRect(rect, CRect(0, 0, m_w, m_h));
    // A screen that could not be read shows nothing drawn: all of it may still be anything.
    if (m_pixels.size() != static_cast<size_t>(m_w) * m_h)
        return area;
    CRect found;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (m_pixels[static_cast<size_t>(y) * m_w + x] == clr)
                found.UnionRect(found, CRect(x, y, x + 1, y + 1));
    return found;
}

// Draws the text with pFont by having an off-screen edit control print its client area onto a
// white bitmap. The bitmap is the text's extent plus 32 by 8 pixels, so an extent of 50 x 16 gives
// 82 x 24. If the edit cannot be made, the bitmap stays white and the result is "".
std::string TextInk(CFont* pFont, LPCSTR lpszText)
{
    // An edit control lays its text out as the system's text layout does (kerned pairs closer):
    // the text is drawn by an edit of its own, which prints its client area into a bitmap.
    CWindowDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CFont* pOldFont = dc.SelectObject(pFont);
    const CSize size = dc.GetTextExtent(lpszText, static_cast<int>(strlen(lpszText)));
    const CRect rect(0, 0, size.cx + 32, size.cy + 8);
    HWND hEdit = ::CreateWindowExA(0, "EDIT", lpszText, WS_POPUP | ES_LEFT | ES_AUTOHSCROLL, -4000, -4000,
                                   rect.Width(), rect.Height(), nullptr, nullptr, ::GetModuleHandleA(nullptr),
                                   nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, rect.Width(), rect.Height());
    CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
    dc.FillSolidRect(&rect, RGB(255, 255, 255));
    if (hEdit != nullptr) {
        ::SendMessageA(hEdit, WM_SETFONT, reinterpret_cast<WPARAM>(pFont->GetSafeHandle()), FALSE);
        ::SendMessageA(hEdit, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.m_hDC), PRF_CLIENT | PRF_ERASEBKGND);
        ::DestroyWindow(hEdit);
    }
    const std::vector<COLORREF> pixels = ReadPixels(dc.m_hDC, rect);
    // The old bitmap and font are selected back before the CBitmap and the font's owner can
    // release theirs.
    dc.SelectObject(pOldBitmap);
    dc.SelectObject(pOldFont);
    return InkOf(pixels, rect.Width(), rect.Height(), rect);
}

} // namespace afxtest
