// Windows: handle maps, the creation hook, the framework's window procedure and dispatch.
#include "afxwin.h"
#include "afxole.h"
#include <unordered_map>
#include <set>
#include <string>
#include <vector>

// ---- Thread state and handle maps -----------------------------------------------------------

AFX_THREAD_STATE* AfxGetThreadState()
{
    // Never destroyed: windows may outlive static destruction order.
    static AFX_THREAD_STATE* s_pState = new AFX_THREAD_STATE;
    return s_pState;
}

// Casting through short keeps negative coordinates: a low word of 0xFFFF becomes -1, not 65535, as
// it can for a window on a monitor left of the primary one.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

namespace {

// permanent holds the objects registered by Attach until Detach. temporary holds the plain CWnd
// wrappers that FromHandle makes for handles with no permanent object; DeleteTempMap deletes them
// all together.
struct WndMaps
{
    std::unordered_map<HWND, CWnd*> permanent;
    std::unordered_map<HWND, CWnd*> temporary;
};

WndMaps& Maps()
{
    // Leaked on purpose, like the thread state, so the map still exists while window objects are
    // destroyed late.
    static WndMaps* s_pMaps = new WndMaps;
    return *s_pMaps;
}

} // namespace

// Looks only in the permanent map and never creates anything; a null handle gives null.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    auto& perm = Maps().permanent;
    auto it = perm.find(hWnd);
    return it == perm.end() ? nullptr : it->second;
}

// A permanent object wins. Otherwise an existing temporary wrapper is reused, so repeated calls
// for one handle give the same pointer until the temporary map is cleared. A new wrapper is a
// plain CWnd, so callers get only CWnd behaviour and must not keep the pointer past DeleteTempMap.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    if (CWnd* pWnd = FromHandlePermanent(hWnd))
        return pWnd;
    auto& temp = Maps().temporary;
    auto it = temp.find(hWnd);
    if (it != temp.end())
        return it->second;
    // m_hWnd is set directly instead of through Attach, so the wrapper never enters the permanent
    // map and AfxWndProc never dispatches to it.
    CWnd* pWnd = new CWnd;
    pWnd->m_hWnd = hWnd;
    temp[hWnd] = pWnd;
    return pWnd;
}

void CWnd::DeleteTempMap()
{
    // The map is swapped out before any wrapper is deleted. A FromHandle call made from a
    // destructor then adds to a fresh map instead of changing the one being walked.
    std::unordered_map<HWND, CWnd*> temp;
    temp.swap(Maps().temporary);
    for (auto& entry : temp) {
        // With m_hWnd cleared, ~CWnd skips both its DestroyWindow branch and its Detach call.
        entry.second->m_hWnd = nullptr;     // a wrapper never destroys its window
        delete entry.second;
    }
}

// Locks nest: each lock needs its own AfxUnlockTempMaps, and temporaries are freed only when the
// count is back at zero.
void AfxLockTempMaps()
{
    ++AfxGetThreadState()->m_nTempMapLock;
}

// The count never goes below zero, and an unbalanced unlock just leaves it at zero. All five
// temporary maps are freed only when the count reaches zero and bDeleteTemps is set. Example:
// after two locks the first unlock returns TRUE and frees nothing; the second, with bDeleteTemps,
// frees the maps and returns FALSE.
BOOL AfxUnlockTempMaps(BOOL bDeleteTemps)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_nTempMapLock > 0)
        --pState->m_nTempMapLock;
    if (pState->m_nTempMapLock == 0 && bDeleteTemps) {
        CWnd::DeleteTempMap();
        CMenu::DeleteTempMap();
        CDC::DeleteTempMap();
        CGdiObject::DeleteTempMap();
        CImageList::DeleteTempMap();
    }
    return pState->m_nTempMapLock != 0;
}

// ---- Window classes -------------------------------------------------------------------------

const char AFX_WND[] = "AfxWnd";
const char AFX_WNDCONTROLBAR[] = "AfxControlBar";
const char AFX_WNDMDIFRAME[] = "AfxMDIFrame";
const char AFX_WNDFRAMEORVIEW[] = "AfxFrameOrView";

// A class already registered for that instance counts as success, so repeat calls succeed without
// registering again; otherwise the atom from RegisterClassA decides.
BOOL AfxRegisterClass(WNDCLASSA* lpWndClass)
{
    WNDCLASSA wndcls;
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &wndcls))
        return TRUE;
    return ::RegisterClassA(lpWndClass) != 0;
}

// Builds a name from the instance, style and handles, so each distinct combination maps to one
// class. The short form is used when no cursor, brush or icon is given. Asking twice for the same
// combination returns the same pointer. Throws a resource exception when registration fails.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // The names are kept for the life of the program: callers hold the returned pointer.
    static std::set<std::string>* s_pNames = new std::set<std::string>;
    char szName[96];
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (hCursor == nullptr && hbrBackground == nullptr && hIcon == nullptr)
        wsprintfA(szName, "Afx:%p:%x", (void*)hInst, nClassStyle);
    else
        wsprintfA(szName, "Afx:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor, (void*)hbrBackground,
                  (void*)hIcon);
    // insert returns the element already stored for a duplicate name, so .first points at the one
    // kept string either way.
    const std::string& name = *s_pNames->insert(szName).first;

    WNDCLASSA wndcls;
    if (::GetClassInfoA(hInst, name.c_str(), &wndcls))
        return name.c_str();
    memset(&wndcls, 0, sizeof wndcls);
    wndcls.style = nClassStyle;
    // The class procedure is the system default; framework windows get AfxWndProc only through the
    // creation hook or SubclassWindow, which keep this procedure as the super procedure.
    wndcls.lpfnWndProc = ::DefWindowProcA;
    wndcls.hInstance = hInst;
    wndcls.hIcon = hIcon;
    wndcls.hCursor = hCursor;
    wndcls.hbrBackground = hbrBackground;
    wndcls.lpszClassName = name.c_str();
    if (!AfxRegisterClass(&wndcls))
        AfxThrowResourceException();
    return name.c_str();
}

// Registers, on first request, only the classes whose bits are in fToRegister and not yet in
// s_fRegistered. Successes are remembered, so later calls skip them. A class that failed keeps its
// bit clear and is tried again next time.
BOOL AfxDeferRegisterClass(LONG fToRegister)
{
    static LONG s_fRegistered = 0;
    // Example: with AFX_WND_REG already recorded, a request for AFX_WND_REG |
    // AFX_WNDCONTROLBAR_REG attempts only the control bar class.
    fToRegister &= ~s_fRegistered;
    if (fToRegister == 0)
        return TRUE;

    // One WNDCLASSA is reused for every block. A block that sets hbrBackground or hIcon clears it
    // again where a later block would otherwise inherit it.
    WNDCLASSA wndcls;
    memset(&wndcls, 0, sizeof wndcls);
    wndcls.lpfnWndProc = ::DefWindowProcA;
    wndcls.hInstance = AfxGetInstanceHandle();
    wndcls.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);

    LONG fRegistered = 0;
    if (fToRegister & AFX_WND_REG) {
        wndcls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wndcls.lpszClassName = AFX_WND;
        if (AfxRegisterClass(&wndcls))
            fRegistered |= AFX_WND_REG;
    }
    if (fToRegister & AFX_WNDCONTROLBAR_REG) {
        wndcls.style = 0;
        // A system colour index plus one, cast to HBRUSH, is the Win32 way to name a system colour
        // as a class background.
        wndcls.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wndcls.lpszClassName = AFX_WNDCONTROLBAR;
        if (AfxRegisterClass(&wndcls))
            fRegistered |= AFX_WNDCONTROLBAR_REG;
        wndcls.hbrBackground = nullptr;
    }
    if (fToRegister & AFX_WNDMDIFRAME_REG) {
        wndcls.style = CS_DBLCLKS;
        wndcls.hIcon = ::LoadIconA(nullptr, IDI_APPLICATION);
        wndcls.lpszClassName = AFX_WNDMDIFRAME;
        if (AfxRegisterClass(&wndcls))
            fRegistered |= AFX_WNDMDIFRAME_REG;
        wndcls.hIcon = nullptr;
    }
    if (fToRegister & AFX_WNDFRAMEORVIEW_REG) {
        wndcls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wndcls.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wndcls.hIcon = ::LoadIconA(nullptr, IDI_APPLICATION);
        wndcls.lpszClassName = AFX_WNDFRAMEORVIEW;
        if (AfxRegisterClass(&wndcls))
            fRegistered |= AFX_WNDFRAMEORVIEW_REG;
    }
    // This bit registers no class of its own; it initialises the common control classes, and
    // success of that call sets the bit.
    if (fToRegister & AFX_WNDCOMMCTLS_REG) {
        INITCOMMONCONTROLSEX init = {sizeof init, ICC_WIN95_CLASSES};
        if (::InitCommonControlsEx(&init))
            fRegistered |= AFX_WNDCOMMCTLS_REG;
    }
    s_fRegistered |= fRegistered;
    // TRUE only when every class asked for in this call is now registered; classes registered
    // earlier were masked out above and count as done.
    return (fToRegister & ~fRegistered) == 0;
}

// ---- Exceptions in callbacks ----------------------------------------------------------------

namespace {

// Describes an exception that is not one of the framework's.
class CForeignException : public CException
{
public:
    // Carries the what() text of an exception that is not a CException, so it reaches the same
    // reporting path; a null text is stored as empty.
    explicit CForeignException(LPCSTR lpszWhat) : CException(TRUE), m_strWhat(lpszWhat ? lpszWhat : "") {}
    // The message is the internal failure string resource, or a built-in sentence when that
    // resource is missing or empty. When there is text, a blank line and the text follow. It
    // always returns TRUE with help context 0.
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) override
    {
        if (pnHelpContext)
            *pnHelpContext = 0;
        CString text;
        text.LoadString(AFX_IDP_INTERNAL_FAILURE);
        if (text.IsEmpty())
            text = "An unexpected error occurred.";
        if (!m_strWhat.IsEmpty())
            text += "\n\n" + m_strWhat;
        if (lpszError && nMaxError > 0)
            lstrcpynA(lpszError, text, (int)nMaxError);
        return TRUE;
    }
    // Empty when the exception had no text; GetErrorMessage then leaves out the blank line and the
    // detail.
    CString m_strWhat;
};

const MSG* CurrentOrEmptyMsg()
{
    return &AfxGetThreadState()->m_lastSentMsg;
}

} // namespace

// The exception object lives on this stack frame, so m_bAutoDelete is cleared to mark it as not to
// be deleted by whoever handles it.
LRESULT AfxProcessForeignException(LPCSTR lpszWhat, const MSG* pMsg)
{
    CForeignException e(lpszWhat);
    e.m_bAutoDelete = FALSE;
    return AfxProcessWndProcException(&e, pMsg);
}

// Reports with a zeroed message, then deletes e, so the caller gives up ownership of e by calling
// this.
void AfxReportCallbackException(CException* e)
{
    MSG msg = {};
    AfxProcessWndProcException(e, &msg);
    e->Delete();
}

// Reports with a zeroed message; the exception object is made and freed inside
// AfxProcessForeignException.
void AfxReportForeignCallbackException(LPCSTR lpszWhat)
{
    MSG msg = {};
    AfxProcessForeignException(lpszWhat, &msg);
}

// Rethrows the stored exception to sort it by kind. A CException is reported and then deleted, or
// just deleted when bReport is FALSE. A std::exception is reported with its what() text, and
// anything else with no text. A null exception_ptr does nothing.
void AfxReportCaughtException(const std::exception_ptr& failure, BOOL bReport)
{
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    }
    catch (CException* e) {
        if (bReport)
            AfxReportCallbackException(e);
        else
            e->Delete();
    }
    catch (const std::exception& e) {
        if (bReport)
            AfxReportForeignCallbackException(e.what());
    }
    catch (...) {
        if (bReport)
            AfxReportForeignCallbackException(nullptr);
    }
}

// ---- The creation hook ----------------------------------------------------------------------

namespace {

// Input method windows are created by the system inside other windows' creation; they are never
// the framework's window.
bool IsImeWindow(HWND hWnd)
{
    // A window counts as an input method window if its class has CS_IME, its class name is IME, or
    // its class name starts with MSCTFIME; both name tests ignore case.
    if (::GetClassLongPtrA(hWnd, GCL_STYLE) & CS_IME)
        return true;
    // Starts empty, so a failed GetClassNameA matches neither name. Longer class names are cut to
    // 31 characters, which still leaves the 8-character prefix test intact.
    char szClass[32] = "";
    ::GetClassNameA(hWnd, szClass, sizeof szClass);
    return lstrcmpiA(szClass, "IME") == 0 || _strnicmp(szClass, "MSCTFIME", 8) == 0;
}

} // namespace

// On each window creation on this thread, the first window that is not an input method window and
// is created while m_pWndInit is set gets bound to that object. The object is attached to the
// handle, PreSubclassWindow runs, and AfxWndProc replaces the class procedure. All of this happens
// before any message reaches the window. Every hook code is passed on to the next hook.
LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (code == HCBT_CREATEWND) {
        HWND hWnd = (HWND)wParam;
        CWnd* pWndInit = pState->m_pWndInit;
        if (pWndInit != nullptr && !IsImeWindow(hWnd)) {
            // Cleared before binding, so windows created during the object's own early messages
            // are not bound to it again. This is also how AfxUnhookWindowCreate learns that the
            // hook fired.
            pState->m_pWndInit = nullptr;
            AfxGuardCallback([&] {
                pWndInit->Attach(hWnd);
                pWndInit->PreSubclassWindow();
                WNDPROC* ppfnSuper = pWndInit->GetSuperWndProcAddr();
                WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
                // When the class procedure is already AfxWndProc, keeping it as the super
                // procedure would send DefWindowProc back into AfxWndProc. The slot then keeps its
                // earlier value, which CreateEx set to null.
                if (pfnOld != AfxWndProc)
                    *ppfnSuper = pfnOld;
            });
        }
    }
    // Uses the hook handle stored in the thread state, the same one AfxUnhookWindowCreate removes.
    return ::CallNextHookEx(pState->m_hHookOldCbtFilter, code, wParam, lParam);
}

// Installs the thread's CBT hook if none is installed and names the object the next creation binds
// to. Calling again for the object already pending changes nothing. Failure to install the hook
// throws a memory exception, and the thread state is left without a hook.
void AfxHookWindowCreate(CWnd* pWnd)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pWndInit == pWnd)
        return;
    if (pState->m_hHookOldCbtFilter == nullptr) {
        pState->m_hHookOldCbtFilter = ::SetWindowsHookExA(WH_CBT, AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
        if (pState->m_hHookOldCbtFilter == nullptr)
            AfxThrowMemoryException();
    }
    pState->m_pWndInit = pWnd;
}

// Removes the hook and reports whether the creation reached it. If m_pWndInit is still set, no
// window was bound to the object, so it is cleared and FALSE is returned.
BOOL AfxUnhookWindowCreate()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_hHookOldCbtFilter != nullptr) {
        ::UnhookWindowsHookEx(pState->m_hHookOldCbtFilter);
        pState->m_hHookOldCbtFilter = nullptr;
    }
    if (pState->m_pWndInit != nullptr) {
        pState->m_pWndInit = nullptr;
        return FALSE;
    }
    return TRUE;
}

// ---- The window procedure -------------------------------------------------------------------

WNDPROC AfxGetAfxWndProc()
{
    return AfxWndProc;
}

// WM_QUERYAFXWNDPROC is answered with 1, so other code can tell that this procedure runs the
// window. A handle with no permanent object, or whose object now holds another handle, gets only
// DefWindowProcA.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_QUERYAFXWNDPROC)
        return 1;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr || pWnd->m_hWnd != hWnd)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// Records the message in the thread state so that Default, GetCurrentMessage and reflection can
// read it, and restores the earlier record on the way out. A message sent during handling
// therefore does not leave the outer handler seeing the inner message. Exceptions from WindowProc
// never pass back into the system's dispatch; they become a result through the framework's
// exception processing.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    MSG oldState = pState->m_lastSentMsg;   // messages nest
    // Only hwnd, message, wParam and lParam are set; time and pt keep old values until
    // GetCurrentMessage fills them.
    pState->m_lastSentMsg.hwnd = hWnd;
    pState->m_lastSentMsg.message = nMsg;
    pState->m_lastSentMsg.wParam = wParam;
    pState->m_lastSentMsg.lParam = lParam;

    // A drop target goes while the window still exists, before the window's own handling.
    if (nMsg == WM_DESTROY && pWnd->m_pDropTarget != nullptr)
        pWnd->m_pDropTarget->Revoke();

    LRESULT lResult = 0;
    try {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    }
    catch (CException* e) {
        // The framework exception is deleted after it is reported, whatever the report returns.
        lResult = AfxProcessWndProcException(e, &pState->m_lastSentMsg);
        e->Delete();
    }
    catch (const std::exception& e) {
        lResult = AfxProcessForeignException(e.what(), &pState->m_lastSentMsg);
    }
    catch (...) {
        lResult = AfxProcessForeignException(nullptr, &pState->m_lastSentMsg);
    }

    // A class that handled WM_NCDESTROY without passing it on still leaves the handle map.
    if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd)
        pWnd->CleanupAfterNcDestroy();

    // Restores the earlier record even when cleanup above detached or deleted pWnd, because only
    // the thread state is touched here.
    pState->m_lastSentMsg = oldState;
    return lResult;
}

// Only WM_INITDIALOG is handled; every other message returns FALSE, so the dialog manager's own
// handling applies. The dialog object must already be in the permanent map, put there by the
// creation hook, when WM_INITDIALOG arrives. If no CDialog is found, the result stays TRUE so the
// system sets the focus itself.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT nMsg, WPARAM, LPARAM)
{
    if (nMsg != WM_INITDIALOG)
        return FALSE;
    INT_PTR result = TRUE;
    AfxGuardCallback([&] {
        CDialog* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
        if (pDlg != nullptr)
            result = pDlg->OnInitDialog();
    });
    return result;
}

// ---- CWnd: construction, attachment ---------------------------------------------------------

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() : m_hWnd(nullptr), m_hWndOwner(nullptr), m_nFlags(0), m_pfnSuper(nullptr), m_nModalResult(0) {}

// Builds a pseudo window whose handle is a special insert-after value such as HWND_TOP, for use
// with SetWindowPos. It never enters a map, and ~CWnd returns early for the four static ones.
CWnd::CWnd(HWND hWndPseudo)
    : m_hWnd(hWndPseudo), m_hWndOwner(nullptr), m_nFlags(0), m_pfnSuper(nullptr), m_nModalResult(0)
{
}

// For a permanent object the window is destroyed first, then the object is detached. Finally it
// stops being the creation hook's pending target, so a later creation cannot bind the destroyed
// object.
CWnd::~CWnd()
{
    if (this == &wndTop || this == &wndBottom || this == &wndTopMost || this == &wndNoTopMost)
        return;
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
        // The derived parts are gone already: only the system's handling runs from here.
        ::DestroyWindow(m_hWnd);
    }
    if (m_hWnd != nullptr)
        Detach();
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pWndInit == this)
        pState->m_pWndInit = nullptr;
}

HWND CWnd::GetSafeHwnd() const
{
    return m_hWnd;
}

// Records this object as the handle's permanent object. An earlier object for the same handle is
// replaced without being detached; it keeps its m_hWnd but no longer receives messages, because
// AfxWndProc compares handles. A null handle is rejected.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (hWndNew == nullptr)
        return FALSE;
    m_hWnd = hWndNew;
    Maps().permanent[hWndNew] = this;
    return TRUE;
}

// The map entry is removed only if it still names this object, so detaching an object that a later
// Attach displaced leaves the newer entry in place.
HWND CWnd::Detach()
{
    // Messages of the window no longer come through this object: its drop target watches the
    // window itself from now on.
    if (m_pDropTarget != nullptr)
        m_pDropTarget->WatchWindowItself();
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr) {
        auto& perm = Maps().permanent;
        auto it = perm.find(hWnd);
        if (it != perm.end() && it->second == this)
            perm.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

// Runs after Attach and before AfxWndProc is installed, both from the creation hook and from
// SubclassWindow, so an override sees a live handle with its original procedure still in place.
void CWnd::PreSubclassWindow() {}

// All code in this file reads and writes the super procedure through this address, never through
// m_pfnSuper directly.
WNDPROC* CWnd::GetSuperWndProcAddr()
{
    return &m_pfnSuper;
}

// Repeats the creation hook's steps for a window that already exists: attach, PreSubclassWindow,
// then install AfxWndProc and keep the old procedure.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC* ppfnSuper = GetSuperWndProcAddr();
    WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    if (pfnOld != AfxWndProc)
        *ppfnSuper = pfnOld;
    return TRUE;
}

// FALSE when the parent has no child with that id; otherwise the result of SubclassWindow.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(AfxGetSafeHwnd(pParent), (int)nID);
    if (hWndControl == nullptr)
        return FALSE;
    return SubclassWindow(hWndControl);
}

// The saved procedure is put back only if one was saved; a window that had AfxWndProc from its
// class keeps it. Returns the handle that Detach released.
HWND CWnd::UnsubclassWindow()
{
    WNDPROC* ppfnSuper = GetSuperWndProcAddr();
    if (*ppfnSuper != nullptr) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)*ppfnSuper);
        *ppfnSuper = nullptr;
    }
    return Detach();
}

// ---- Creation and destruction ---------------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (cs.lpszClass == nullptr) {
        AfxDeferRegisterClass(AFX_WND_REG);
        cs.lpszClass = AFX_WND;
    }
    return TRUE;
}

// WS_CHILD is always added, and the control id travels in the menu parameter, which is how the
// system assigns a child's id. Example: rect {10,20,110,70} gives x 10, y 20, width 100, height
// 50.
BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, AfxGetSafeHwnd(pParentWnd), (HMENU)(UINT_PTR)nID,
                    (LPVOID)pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, AfxGetSafeHwnd(pParentWnd), (HMENU)(UINT_PTR)nID, lpParam);
}

// Gathers the arguments into a CREATESTRUCTA so PreCreateWindow can change any of them. If it
// refuses, PostNcDestroy runs at once, because no window exists to send WM_NCDESTROY.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCTA cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;

    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }

    // The object may be re-used after an earlier window of it was destroyed.
    *GetSuperWndProcAddr() = nullptr;
    // Set immediately before CreateWindowExA, so the hook binds this object before the window's
    // first message.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // FALSE here means the hook never bound this object, so no WM_NCDESTROY reached it.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();    // failed before the first message: nothing else will clean up
    // Only the handle decides the result; a window destroyed during its own creation still reports
    // success if CreateWindowExA returned a handle.
    return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    // An object with no window returns FALSE without calling the system.
    if (m_hWnd == nullptr)
        return FALSE;
    // Looked up before destroying, because the permanent entry is gone once WM_NCDESTROY has been
    // handled.
    CWnd* pWnd = FromHandlePermanent(m_hWnd);
    HWND hWnd = m_hWnd;
    BOOL bResult = ::DestroyWindow(hWnd);
    // 'this' is deleted now when PostNcDestroy deletes the object; only touch it when it was never
    // a permanent object (then nothing else detaches it).
    if (pWnd != this)
        Detach();
    return bResult;
}

void CWnd::PostNcDestroy() {}

// Runs once per window at WM_NCDESTROY. If this was the thread's main window, it is cleared and
// WM_QUIT is posted so the loop ends; the active-window pointer is cleared too. The saved
// procedure goes back only while AfxWndProc is still installed, so a later subclass is not
// overwritten. PostNcDestroy comes last, because it may delete the object.
void CWnd::CleanupAfterNcDestroy()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != nullptr) {
        if (pThread->m_pMainWnd == this) {
            pThread->m_pMainWnd = nullptr;
            ::PostQuitMessage(0);
        }
        if (pThread->m_pActiveWnd == this)
            pThread->m_pActiveWnd = nullptr;
    }
    // Give the window back its own procedure before it goes.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd) &&
        ::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == (LONG_PTR)AfxWndProc) {
        WNDPROC pfnSuper = *GetSuperWndProcAddr();
        if (pfnSuper != nullptr)
            ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)pfnSuper);
    }
    Detach();
    PostNcDestroy();
}

// Default runs first, so the original procedure sees WM_NCDESTROY while still installed. After
// cleanup, AfxCallWndProc finds no permanent entry for the handle and does not clean up a second
// time.
void CWnd::OnNcDestroy()
{
    Default();
    CleanupAfterNcDestroy();
}

// adjustBorder drops WS_EX_CLIENTEDGE from the calculation; the menu bar is never counted.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    DWORD dwExStyle = GetExStyle();
    if (nAdjustType == adjustBorder)
        dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

// ---- Dispatch -------------------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// With no saved super procedure the system default is called directly; otherwise the saved
// procedure is called through CallWindowProcA.
LRESULT CWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC pfnWndProc = *GetSuperWndProcAddr();
    if (pfnWndProc == nullptr)
        return ::DefWindowProcA(m_hWnd, nMsg, wParam, lParam);
    return ::CallWindowProcA(pfnWndProc, m_hWnd, nMsg, wParam, lParam);
}

// Sends the message that AfxCallWndProc recorded to the default procedure, so handlers that
// unpacked or ignored their arguments can pass the original wParam and lParam on unchanged.
LRESULT CWnd::Default()
{
    const MSG* pMsg = &AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

// Fills time and position from GetMessageTime and GetMessagePos. These describe the last message
// taken from the queue, so for a sent message they can be older than the message itself.
const MSG* CWnd::GetCurrentMessage()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    pState->m_lastSentMsg.time = ::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    pState->m_lastSentMsg.pt.x = GET_X_LPARAM(pos);
    pState->m_lastSentMsg.pt.y = GET_Y_LPARAM(pos);
    return &pState->m_lastSentMsg;
}

namespace {

// Lets one stored AFX_PMSG be called as the member function type that its entry's signature code
// names; a map entry's nSig must match its handler's real type.
union MessageMapFunctions
{
    AFX_PMSG pfn;
    LRESULT (CWnd::*pfn_lwl)(WPARAM, LPARAM);
    void (CWnd::*pfn_vv)();
    BOOL (CWnd::*pfn_bv)();
    UINT (CWnd::*pfn_wv)();
    int (CWnd::*pfn_is)(void*);
    BOOL (CWnd::*pfn_bs)(void*);
    void (CWnd::*pfn_vs)(void*);
    void (CWnd::*pfn_vwii)(UINT, int, int);
    void (CWnd::*pfn_vii)(int, int);
    void (CWnd::*pfn_vwp)(UINT, CPoint);
    LRESULT (CWnd::*pfn_lp)(CPoint);
    void (CWnd::*pfn_vbs)(BOOL, NCCALCSIZE_PARAMS*);
    BOOL (CWnd::*pfn_bb)(BOOL);
    BOOL (CWnd::*pfn_bD)(CDC*);
    void (CWnd::*pfn_vbw)(BOOL, UINT);
    void (CWnd::*pfn_vb)(BOOL);
    void (CWnd::*pfn_vwWb)(UINT, CWnd*, BOOL);
    void (CWnd::*pfn_vbd)(BOOL, DWORD);
    int (CWnd::*pfn_iWww)(CWnd*, UINT, UINT);
    void (CWnd::*pfn_vbWW)(BOOL, CWnd*, CWnd*);
    void (CWnd::*pfn_vW)(CWnd*);
    void (CWnd::*pfn_vwww)(UINT, UINT, UINT);
    BOOL (CWnd::*pfn_bWww)(CWnd*, UINT, UINT);
    void (CWnd::*pfn_vt)(UINT_PTR);
    void (CWnd::*pfn_vwwx)(UINT, UINT, CScrollBar*);
    HBRUSH (CWnd::*pfn_hDWw)(CDC*, CWnd*, UINT);
    void (CWnd::*pfn_vis)(int, void*);
    int (CWnd::*pfn_iis)(int, void*);
    void (CWnd::*pfn_vWp)(CWnd*, CPoint);
    void (CWnd::*pfn_vMwb)(CMenu*, UINT, BOOL);
    void (CWnd::*pfn_vws)(UINT, LPCSTR);
    void (CWnd::*pfn_vwl)(UINT, LPARAM);
    BOOL (CWnd::*pfn_bwsp)(UINT, short, CPoint);
    void (CWnd::*pfn_vwwh)(UINT, UINT, HMENU);
    void (CWnd::*pfn_vwW)(UINT, CWnd*);
    int (CWnd::*pfn_iwWw)(UINT, CWnd*, UINT);
    void (CWnd::*pfn_vwr)(UINT, LPRECT);
    void (CWnd::*pfn_vh)(HDROP);
    void (CWnd::*pfn_vM)(CMenu*);
    BOOL (CWnd::*pfn_bw)(UINT);
    HBRUSH (CWnd::*pfn_hDw)(CDC*, UINT);
    void (CWnd::*pfn_vww)(UINT, UINT);
    int (CWnd::*pfn_iww)(UINT, UINT);
    int (CWnd::*pfn_is2)(void*);
};

// What a reflected WM_CTLCOLOR message carries in lParam.
struct AFX_CTLCOLOR
{
    // Built by ReflectChildNotify for reflected colour messages and read only by the AfxSig_hDw
    // case.
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;
};

CScrollBar* AsScrollBar(CWnd* pWnd)
{
    // A scroll bar control object is a CWnd and nothing else first.
    return reinterpret_cast<CScrollBar*>(pWnd);
}

} // namespace

// WM_COMMAND and WM_NOTIFY go to their own routing. Other messages are looked up from this class's
// map through each base map, and the first match wins. The parameters are then unpacked per
// signature. FALSE, meaning not handled, comes back when no entry matches or the signature is
// unknown, so WindowProc falls back to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;

    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        // A handled WM_COMMAND always answers 1.
        lResult = 1;
        if (pResult)
            *pResult = lResult;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        // A notification with a null header or no sender counts as not handled, so it goes to
        // DefWindowProc.
        if (pNMHDR == nullptr || pNMHDR->hwndFrom == nullptr || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
        if (pResult)
            *pResult = lResult;
        return TRUE;
    }

    const AFX_MSGMAP_ENTRY* lpEntry = nullptr;
    UINT_PTR nSig = AfxSig_end;
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr && lpEntry == nullptr;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        // Values from 0xC000 up are registered window messages, whose numbers are known only at
        // run time, so they cannot be keys in a static table.
        if (message < 0xC000) {
            lpEntry = CCmdTarget::FindMessageEntry(pMap->lpEntries, message, 0, 0);
            if (lpEntry)
                nSig = lpEntry->nSig;
        }
        else {
            for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->nSig != AfxSig_end; ++p) {
                // In these entries nSig holds the address of the registered message number rather
                // than a signature, and the handler is always called as the lwl type.
                if (p->nMessage == 0xC000 && *(const UINT*)p->nSig == message) {
                    lpEntry = p;
                    nSig = AfxSig_lwl;
                    break;
                }
            }
        }
    }
    if (lpEntry == nullptr)
        return FALSE;

    MessageMapFunctions mmf;
    mmf.pfn = lpEntry->pfn;
    // Computed for every message but read only by the signatures that take a CPoint.
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));

    switch (nSig) {
    case AfxSig_lwl: lResult = (this->*mmf.pfn_lwl)(wParam, lParam); break;
    case AfxSig_vv: (this->*mmf.pfn_vv)(); break;
    case AfxSig_bv: lResult = (this->*mmf.pfn_bv)(); break;
    case AfxSig_wv: lResult = (this->*mmf.pfn_wv)(); break;
    case AfxSig_is: lResult = (this->*mmf.pfn_is)((void*)lParam); break;
    case AfxSig_bs: lResult = (this->*mmf.pfn_bs)((void*)lParam); break;
    case AfxSig_vs:
        (this->*mmf.pfn_vs)((void*)lParam);
        // Reflected owner-draw and measure messages answer TRUE so the system treats them as
        // handled.
        if (message == WM_REFLECT_BASE + WM_DRAWITEM || message == WM_REFLECT_BASE + WM_MEASUREITEM)
            lResult = TRUE;
        break;
    case AfxSig_vwii: (this->*mmf.pfn_vwii)((UINT)wParam, LOWORD(lParam), HIWORD(lParam)); break;
    // Both words go through short, so 0xFFF6 becomes -10 rather than 65526.
    case AfxSig_vii: (this->*mmf.pfn_vii)((short)LOWORD(lParam), (short)HIWORD(lParam)); break;
    case AfxSig_vwp: (this->*mmf.pfn_vwp)((UINT)wParam, pt); break;
    case AfxSig_lp: lResult = (this->*mmf.pfn_lp)(pt); break;
    case AfxSig_vbs: (this->*mmf.pfn_vbs)((BOOL)wParam, (NCCALCSIZE_PARAMS*)lParam); break;
    case AfxSig_bb: lResult = (this->*mmf.pfn_bb)((BOOL)wParam); break;
    case AfxSig_bD: lResult = (this->*mmf.pfn_bD)(CDC::FromHandle((HDC)wParam)); break;
    case AfxSig_vbw: (this->*mmf.pfn_vbw)((BOOL)wParam, (UINT)lParam); break;
    case AfxSig_vb: (this->*mmf.pfn_vb)((BOOL)wParam); break;
    case AfxSig_vwWb:
        (this->*mmf.pfn_vwWb)(LOWORD(wParam), CWnd::FromHandle((HWND)lParam), (BOOL)HIWORD(wParam));
        break;
    case AfxSig_vbd: (this->*mmf.pfn_vbd)((BOOL)wParam, (DWORD)lParam); break;
    case AfxSig_iWww:
        // The low word goes through short before widening, so a hit-test code of 0xFFFE becomes
        // (UINT)-2 and compares equal to negative hit-test constants.
        lResult = (this->*mmf.pfn_iWww)(CWnd::FromHandle((HWND)wParam), (UINT)(short)LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vbWW:
        (this->*mmf.pfn_vbWW)(m_hWnd == (HWND)lParam, CWnd::FromHandle((HWND)lParam), CWnd::FromHandle((HWND)wParam));
        break;
    case AfxSig_vW: (this->*mmf.pfn_vW)(CWnd::FromHandle((HWND)wParam)); break;
    // Same handler type as vW; only the window handle is taken from lParam instead of wParam.
    case AfxSig_vWl: (this->*mmf.pfn_vW)(CWnd::FromHandle((HWND)lParam)); break;
    case AfxSig_vwww: (this->*mmf.pfn_vwww)((UINT)wParam, LOWORD(lParam), HIWORD(lParam)); break;
    case AfxSig_bWww:
        lResult = (this->*mmf.pfn_bWww)(CWnd::FromHandle((HWND)wParam), (UINT)(short)LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vt: (this->*mmf.pfn_vt)((UINT_PTR)wParam); break;
    case AfxSig_vwwx:
        (this->*mmf.pfn_vwwx)(LOWORD(wParam), HIWORD(wParam), AsScrollBar(CWnd::FromHandle((HWND)lParam)));
        break;
    case AfxSig_hDWw:
        lResult = (LRESULT)(this->*mmf.pfn_hDWw)(CDC::FromHandle((HDC)wParam), CWnd::FromHandle((HWND)lParam),
                                                 message - WM_CTLCOLORMSGBOX);
        break;
    case AfxSig_vis:
        (this->*mmf.pfn_vis)((int)wParam, (void*)lParam);
        // Owner-draw and measure messages sent to the parent answer TRUE, marking them as handled.
        if (message == WM_DRAWITEM || message == WM_MEASUREITEM)
            lResult = TRUE;
        break;
    case AfxSig_iis: lResult = (this->*mmf.pfn_iis)((int)wParam, (void*)lParam); break;
    case AfxSig_vWp: (this->*mmf.pfn_vWp)(CWnd::FromHandle((HWND)wParam), pt); break;
    case AfxSig_vMwb: (this->*mmf.pfn_vMwb)(CMenu::FromHandle((HMENU)wParam), LOWORD(lParam), (BOOL)HIWORD(lParam)); break;
    case AfxSig_vws: (this->*mmf.pfn_vws)((UINT)wParam, (LPCSTR)lParam); break;
    case AfxSig_vwl:
    case AfxSig_vwl2: (this->*mmf.pfn_vwl)((UINT)wParam, lParam); break;
    case AfxSig_bwsp: lResult = (this->*mmf.pfn_bwsp)(LOWORD(wParam), (short)HIWORD(wParam), pt); break;
    case AfxSig_vwwh: (this->*mmf.pfn_vwwh)(LOWORD(wParam), HIWORD(wParam), (HMENU)lParam); break;
    case AfxSig_vwW: (this->*mmf.pfn_vwW)((UINT)wParam, CWnd::FromHandle((HWND)lParam)); break;
    case AfxSig_iwWw:
        lResult = (this->*mmf.pfn_iwWw)(LOWORD(wParam), CWnd::FromHandle((HWND)lParam), HIWORD(wParam));
        break;
    case AfxSig_vwr:
        (this->*mmf.pfn_vwr)((UINT)wParam, (LPRECT)lParam);
        // Always answers TRUE after the handler, whatever it did to the rectangle.
        lResult = TRUE;
        break;
    case AfxSig_vh: (this->*mmf.pfn_vh)((HDROP)wParam); break;
    case AfxSig_vM: (this->*mmf.pfn_vM)(CMenu::FromHandle((HMENU)wParam)); break;
    case AfxSig_bw: lResult = (this->*mmf.pfn_bw)((UINT)wParam); break;
    case AfxSig_hDw: {
        // lParam here is the AFX_CTLCOLOR that ReflectChildNotify built on its stack, so this case
        // is valid only for that reflected message.
        AFX_CTLCOLOR* pCtl = (AFX_CTLCOLOR*)lParam;
        lResult = (LRESULT)(this->*mmf.pfn_hDw)(CDC::FromHandle(pCtl->hDC), pCtl->nCtlType);
        break;
    }
    case AfxSig_vww: (this->*mmf.pfn_vww)(LOWORD(wParam), HIWORD(wParam)); break;
    case AfxSig_iww: lResult = (this->*mmf.pfn_iww)(LOWORD(wParam), HIWORD(wParam)); break;
    case AfxSig_is2: lResult = (this->*mmf.pfn_is2)((void*)lParam); break;
    // An entry with a signature this switch does not know is treated like no entry at all.
    default: return FALSE;
    }
    if (pResult)
        *pResult = lResult;
    return TRUE;
}

// Menu and accelerator commands, which have no control handle, first get an update pass. A command
// disabled there is swallowed but reported as handled. Control notifications are ignored while
// this window is the thread's lockout window, go to the control first, and are then routed by id
// with their notification code.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);

    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (hWndCtrl == nullptr) {
        // Menu or accelerator: a command its update handler disables is not carried out.
        if (nID == 0)
            return FALSE;
        // The update pass runs through the same OnCmdMsg routing, so it reaches the same handler
        // owners as the command would.
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        // The code is forced to CN_COMMAND, because for accelerators HIWORD(wParam) is 1, not a
        // command code.
        nCode = CN_COMMAND;
    }
    else {
        // Returning TRUE marks the notification as handled, so nothing acts on it while the
        // lockout is set.
        if (pState->m_hLockoutNotifyWindow == m_hWnd)
            return TRUE;
        // The control gets its own notification first.
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;
        // A control with id 0 has nothing to route by once reflection declined it.
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// The sender's id comes from GetDlgCtrlID of hwndFrom. The code is packed as MAKELONG(code,
// WM_NOTIFY), so notification and command handlers share OnCmdMsg without their codes clashing.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    HWND hWndCtrl = pNMHDR->hwndFrom;
    UINT nID = (UINT)::GetDlgCtrlID(hWndCtrl);
    int nCode = (int)pNMHDR->code;

    if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
        return TRUE;
    if (ReflectLastMsg(hWndCtrl, pResult))
        return TRUE;
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    return OnCmdMsg(nID, MAKELONG(nCode, WM_NOTIFY), &notify, nullptr);
}

// Only a permanent object can take a reflected message. The current recorded message is passed on,
// not the arguments of the caller.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    if (pWnd == nullptr)
        return FALSE;
    return pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG* pMsg = &AfxGetThreadState()->m_lastSentMsg;
    return OnChildNotify(pMsg->message, pMsg->wParam, pMsg->lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Dispatches the parent's message again through this child's own map under WM_REFLECT_BASE +
// message. WM_COMMAND and WM_NOTIFY go through command routing with id 0 and a reflected code.
// Colour messages are packed into an AFX_CTLCOLOR. Other messages are not reflected.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
        // The qualified call goes straight to CWnd::OnWndMsg, so a derived override of OnWndMsg is
        // not involved in reflection.
        return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND: {
        int nCode = HIWORD(wParam);
        if (CCmdTarget::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr)) {
            if (pResult)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        AFX_NOTIFY notify;
        notify.pResult = pResult;
        notify.pNMHDR = pNMHDR;
        return CCmdTarget::OnCmdMsg(0, MAKELONG((int)pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            AFX_CTLCOLOR ctl;
            ctl.hWnd = m_hWnd;
            ctl.hDC = (HDC)wParam;
            ctl.nCtlType = message - WM_CTLCOLORMSGBOX;
            LRESULT lResult = 0;
            BOOL bResult = CWnd::OnWndMsg(WM_REFLECT_BASE + AFX_WM_CTLCOLOR, 0, (LPARAM)&ctl, &lResult);
            // A null brush counts as not handled, so the parent goes on to its own colour
            // handling.
            if (lResult == 0)
                return FALSE;
            if (pResult)
                *pResult = lResult;
            return bResult;
        }
        return FALSE;
    }
}

// Stays null until something installs a tool tip filter; PreTranslateMessage checks for null
// before calling.
void (*afxFilterToolTipMessage)(MSG* pMsg, CWnd* pWnd) = nullptr;

// Always returns FALSE after the filter, so the message is still translated and dispatched.
BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    // Tool tips watch the mouse on its way to every window.
    if (afxFilterToolTipMessage != nullptr)
        afxFilterToolTipMessage(pMsg, this);
    return FALSE;
}

// Walks from the message's window up through its parents and stops after hWndStop. The first
// permanent object that returns TRUE ends the walk; windows with no permanent object are passed
// over. Example: for an edit control in a dialog in a frame, with the frame as hWndStop, the order
// is edit, dialog, frame.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

// ---- Message map of CWnd --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_CTLCOLOR()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_CHARTOITEM()
    ON_WM_VKEYTOITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_PARENTNOTIFY()
    ON_WM_NCDESTROY()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

// ---- Default handlers -----------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
// Every default handler here ignores its unpacked arguments and calls Default, so the original
// message reaches the default procedure unchanged.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
void CWnd::OnChildActivate() { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnDeadChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysDeadChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
BOOL CWnd::OnQueryNewPalette() { return (BOOL)Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnQueryEndSession() { return (BOOL)Default(); }
void CWnd::OnEndSession(BOOL) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return (BOOL)Default(); }

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // Turned back into the CWnd it was made from in OnWndMsg, so a scroll bar control can take the
    // reflected message before the default handling.
    CWnd* pBar = reinterpret_cast<CWnd*>(pScrollBar);
    if (pBar != nullptr && pBar->SendChildNotifyLastMsg())
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    CWnd* pBar = reinterpret_cast<CWnd*>(pScrollBar);
    if (pBar != nullptr && pBar->SendChildNotifyLastMsg())
        return;
    Default();
}

// A control that handles the reflected colour message supplies the brush; otherwise the default
// procedure's brush is returned.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT lResult;
    if (pWnd != nullptr && ReflectLastMsg(pWnd->m_hWnd, &lResult))
        return (HBRUSH)lResult;
    return (HBRUSH)Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // For owner-drawn menu items, hwndItem carries the menu handle, so only a permanent CMenu can
    // draw the item.
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        CMenu* pMenu = CMenu::FromHandlePermanent((HMENU)lpDrawItemStruct->hwndItem);
        if (pMenu != nullptr) {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    }
    else if (ReflectLastMsg(lpDrawItemStruct->hwndItem)) {
        return;
    }
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        // The menu that owns the item is not named in the message: look through the window's menu.
        HMENU hMenu = ::GetMenu(m_hWnd);
        // The search looks through the window's menu for an item with this id and uses the menu it
        // finds.
        if (CMenu* pMenu = CMenu::FindPopupMenuFromID(hMenu, lpMeasureItemStruct->itemID)) {
            pMenu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    }
    else {
        // During a control's creation the message arrives before CreateWindowEx returns; the
        // creation hook attached the control already, so it can be found by its id.
        CWnd* pChild = GetDescendantWindow((int)lpMeasureItemStruct->CtlID, TRUE);
        // The control answers from the recorded message; if it does not handle it, the default
        // procedure does.
        if (pChild != nullptr && pChild->SendChildNotifyLastMsg())
            return;
    }
    Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    LRESULT lResult;
    // The control's own comparison result is returned when it handles the reflected message.
    if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult))
        return (int)lResult;
    return (int)Default();
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    // A control that handles the reflected message ends the handling; otherwise the default
    // procedure runs.
    if (ReflectLastMsg(lpDeleteItemStruct->hwndItem))
        return;
    Default();
}

int CWnd::OnCharToItem(UINT, CWnd* pWnd, UINT)
{
    LRESULT lResult;
    // Reflection needs the control's window; with no window object the message goes straight to
    // the default procedure.
    if (pWnd != nullptr && ReflectLastMsg(pWnd->m_hWnd, &lResult))
        return (int)lResult;
    return (int)Default();
}

int CWnd::OnVKeyToItem(UINT, CWnd* pWnd, UINT)
{
    LRESULT lResult;
    // Same pattern as OnCharToItem: the control's answer wins when it handles the reflected
    // message.
    if (pWnd != nullptr && ReflectLastMsg(pWnd->m_hWnd, &lResult))
        return (int)lResult;
    return (int)Default();
}

void CWnd::OnParentNotify(UINT message, LPARAM lParam)
{
    // Only the create and destroy forms carry a child handle in lParam; the mouse forms carry
    // coordinates, so they are never reflected.
    if ((LOWORD(message) == WM_CREATE || LOWORD(message) == WM_DESTROY) && ReflectLastMsg((HWND)lParam))
        return;
    Default();
}

void CWnd::OnSysColorChange()
{
    // Top-level windows pass colour changes on to every child that is one of ours.
    if (!(GetStyle() & WS_CHILD))
        SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE, TRUE);
    Default();
}

void CWnd::OnSettingChange(UINT uFlags, LPCSTR lpszSection)
{
    if (!(GetStyle() & WS_CHILD)) {
        const MSG* pMsg = &AfxGetThreadState()->m_lastSentMsg;
        // The forwarded id is taken from the recorded message, so children receive the same
        // message number the top-level window got.
        SendMessageToDescendants(pMsg->message, uFlags, (LPARAM)lpszSection, TRUE, TRUE);
    }
    Default();
}

// ---- Overridables ---------------------------------------------------------------------------

CScrollBar* CWnd::GetScrollBarCtrl(int) const
{
    // Null means the window has no scroll bar control of its own, so the scroll functions below
    // use the window's standard bars.
    return nullptr;
}

INT_PTR CWnd::OnToolHitTest(CPoint, TOOLINFOA*) const
{
    // -1 means no tool at this point.
    return -1;
}

void CWnd::WinHelp(DWORD_PTR, UINT) {}

// ---- Relatives ------------------------------------------------------------------------------

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

// Visits children in Z order. With bOnlyPerm, messages go straight through AfxCallWndProc and skip
// windows without a permanent object. Otherwise every child gets SendMessageA. It recurses only
// into children that have children of their own.
void CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm)
{
    for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild != nullptr;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            CWnd* pWnd = FromHandlePermanent(hWndChild);
            if (pWnd != nullptr)
                AfxCallWndProc(pWnd, pWnd->m_hWnd, message, wParam, lParam);
        }
        else {
            ::SendMessageA(hWndChild, message, wParam, lParam);
        }
        if (bDeep && ::GetTopWindow(hWndChild) != nullptr)
            SendMessageToDescendants(hWndChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    // Direct children first, then depth first.
    HWND hWndChild = ::GetDlgItem(m_hWnd, nID);
    if (hWndChild != nullptr) {
        if (::GetTopWindow(hWndChild) != nullptr) {
            // The child has children of its own: prefer a permanent match below it.
            CWnd* pWnd = FromHandle(hWndChild)->GetDescendantWindow(nID, bOnlyPerm);
            if (pWnd != nullptr)
                return pWnd;
        }
        // With bOnlyPerm, a direct child with no permanent object gives null, and the loop over
        // the other children is not tried.
        if (bOnlyPerm)
            return FromHandlePermanent(hWndChild);
        return FromHandle(hWndChild);
    }
    for (hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        CWnd* pWnd = FromHandle(hWndChild)->GetDescendantWindow(nID, bOnlyPerm);
        if (pWnd != nullptr)
            return pWnd;
    }
    return nullptr;
}

// Walks the parent chain, skipping this window itself, and returns the first frame found; null
// when no frame encloses it.
CFrameWnd* CWnd::GetParentFrame() const
{
    if (GetSafeHwnd() == nullptr)
        return nullptr;
    CWnd* pParentWnd = GetParent();
    while (pParentWnd != nullptr) {
        if (pParentWnd->IsFrameWnd())
            return static_cast<CFrameWnd*>(pParentWnd);
        pParentWnd = pParentWnd->GetParent();
    }
    return nullptr;
}

// Starts at this window when it is itself a frame, then keeps climbing through each enclosing
// frame to the outermost.
CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (GetSafeHwnd() == nullptr)
        return nullptr;
    CWnd* pWnd = const_cast<CWnd*>(this);
    CFrameWnd* pFrame = pWnd->IsFrameWnd() ? static_cast<CFrameWnd*>(pWnd) : GetParentFrame();
    if (pFrame != nullptr) {
        CFrameWnd* pTemp;
        while ((pTemp = pFrame->GetParentFrame()) != nullptr)
            pFrame = pTemp;
    }
    return pFrame;
}

// Climbs only while the current window has WS_CHILD, so a popup's parent is never followed.
CWnd* CWnd::GetTopLevelParent() const
{
    if (GetSafeHwnd() == nullptr)
        return nullptr;
    HWND hWndParent = m_hWnd;
    HWND hWndT;
    while ((hWndT = ::GetParent(hWndParent)) != nullptr && (::GetWindowLongPtrA(hWndParent, GWL_STYLE) & WS_CHILD))
        hWndParent = hWndT;
    return FromHandle(hWndParent);
}

// Follows owners, not parents, until a window has no owner.
CWnd* CWnd::GetTopLevelOwner() const
{
    if (GetSafeHwnd() == nullptr)
        return nullptr;
    HWND hWndOwner = m_hWnd;
    HWND hWndT;
    while ((hWndT = ::GetWindow(hWndOwner, GW_OWNER)) != nullptr)
        hWndOwner = hWndT;
    return FromHandle(hWndOwner);
}

// Tests the style before asking for a parent, so a popup's owner is never followed and the first
// top-level window found is returned.
CWnd* CWnd::GetParentOwner() const
{
    if (GetSafeHwnd() == nullptr)
        return nullptr;
    HWND hWndParent = m_hWnd;
    HWND hWndT;
    while ((::GetWindowLongPtrA(hWndParent, GWL_STYLE) & WS_CHILD) && (hWndT = ::GetParent(hWndParent)) != nullptr)
        hWndParent = hWndT;
    return FromHandle(hWndParent);
}

// The owner recorded by SetOwner wins; otherwise the parent is used.
CWnd* CWnd::GetOwner() const
{
    return m_hWndOwner != nullptr ? FromHandle(m_hWndOwner) : GetParent();
}

// Only this object's record changes; the system's owner of the window is left as it was.
void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    m_hWndOwner = pOwnerWnd != nullptr ? pOwnerWnd->m_hWnd : nullptr;
}

// Picks the owner for a modal window: the given parent, or the main window, climbed to its
// top-level window. With pWndTop set, the outermost window is disabled when it is enabled and
// differs from the owner, and the caller must enable *pWndTop again when the modal window ends.
CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    HWND hWnd = AfxGetSafeHwnd(pParent);
    if (hWnd == nullptr) {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = AfxGetSafeHwnd(pMain);
    }
    // The owner of a modal window is a top-level window.
    while (hWnd != nullptr && (::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    HWND hWndTop = hWnd;
    if (hWndTop != nullptr) {
        HWND hWndT;
        while ((hWndT = ::GetParent(hWndTop)) != nullptr)
            hWndTop = hWndT;
    }
    // Without an explicit parent, the last active popup of that window is used, so a new modal
    // window sits above one already open.
    if (pParent == nullptr && hWnd != nullptr)
        hWnd = ::GetLastActivePopup(hWnd);
    if (pWndTop != nullptr) {
        if (hWndTop != nullptr && ::IsWindowEnabled(hWndTop) && hWndTop != hWnd) {
            *pWndTop = hWndTop;
            ::EnableWindow(hWndTop, FALSE);
        }
        else {
            *pWndTop = nullptr;
        }
    }
    return FromHandle(hWnd);
}

// These results may be temporary wrappers, valid only until the temporary maps are cleared.
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, AfxGetSafeHwnd(pWndNewParent))); }
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
CWnd* CWnd::GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, AfxGetSafeHwnd(pWnd)); }
CWnd* CWnd::ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }
CWnd* CWnd::ChildWindowFromPoint(POINT point, UINT nFlags) const
{
    return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, nFlags));
}
CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
CWnd* CWnd::FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName)
{
    return FromHandle(::FindWindowA(lpszClassName, lpszWindowName));
}
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }

// ---- Menus ----------------------------------------------------------------------------------

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
// A null menu removes the window's menu.
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }
BOOL CWnd::HiliteMenuItem(CMenu* pMenu, UINT nIDHiliteItem, UINT nHilite)
{
    return ::HiliteMenuItem(m_hWnd, AfxGetSafeHmenu(pMenu), nIDHiliteItem, nHilite);
}

// ---- Text, font, icon, ids ------------------------------------------------------------------

void CWnd::SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const
{
    int nLen = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
    rString.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageA(m_hWnd, WM_SETFONT, (WPARAM)AfxGetSafeHandle(pFont), bRedraw);
}
CFont* CWnd::GetFont() const
{
    return CFont::FromHandle((HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
}
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return (HICON)::SendMessageA(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, (LPARAM)hIcon);
}
HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return (HICON)::SendMessageA(m_hWnd, WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0);
}
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int nID) { return (int)::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID); }

// ---- Dialog items ---------------------------------------------------------------------------

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
void CWnd::SetDlgItemText(int nID, LPCSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }
int CWnd::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const
{
    return (int)::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount);
}
int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing item gives an empty string and a return of 0.
    rString.Empty();
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (hWnd != nullptr)
        FromHandle(hWnd)->GetWindowText(rString);
    return rString.GetLength();
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    // Scans ids in ascending order and returns the first checked one; 0 when none in the range is
    // checked.
    for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++) {
        if (::IsDlgButtonChecked(m_hWnd, nID))
            return nID;
    }
    return 0;
}
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, AfxGetSafeHwnd(pWndCtl), bPrevious));
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, AfxGetSafeHwnd(pWndCtl), bPrevious));
}

// ---- Styles ---------------------------------------------------------------------------------

DWORD CWnd::GetStyle() const { return (DWORD)::GetWindowLongPtrA(m_hWnd, GWL_STYLE); }
DWORD CWnd::GetExStyle() const { return (DWORD)::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE); }

namespace {

// Example: style 0x50000000 with WS_VISIBLE (0x10000000) removed becomes 0x40000000. An unchanged
// style returns FALSE and skips SetWindowPos. A nonzero nFlags adds a SetWindowPos call with
// AFX_SWP_AFTER_STYLE so the change takes effect.
BOOL ModifyStyleImpl(HWND hWnd, int nStyleOffset, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongPtrA(hWnd, nStyleOffset);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongPtrA(hWnd, nStyleOffset, (LONG_PTR)(LONG)dwNewStyle);
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, AFX_SWP_AFTER_STYLE | nFlags);
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleImpl(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleImpl(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags); }
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

// ---- Showing, moving, placement -------------------------------------------------------------

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    // Filled in here, so callers need not set length themselves.
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    return ::GetWindowPlacement(m_hWnd, lpwndpl);
}
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    // Copied so the length can be set without writing to the caller's constant structure.
    WINDOWPLACEMENT wp = *lpwndpl;
    wp.length = sizeof(WINDOWPLACEMENT);
    return ::SetWindowPlacement(m_hWnd, &wp);
}
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
void CWnd::ShowOwnedPopups(BOOL bShow) { ::ShowOwnedPopups(m_hWnd, bShow); }
BOOL CWnd::FlashWindow(BOOL bInvert) { return ::FlashWindow(m_hWnd, bInvert); }

// A popup centres on its owner's top-level window and is clamped to the work area. A child centres
// in its parent's client area. A hidden or minimised window to centre on is ignored in favour of
// the whole area.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    DWORD dwStyle = GetStyle();
    HWND hWndCenter = AfxGetSafeHwnd(pAlternateOwner);
    if (pAlternateOwner == nullptr) {
        hWndCenter = (dwStyle & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
        if (hWndCenter != nullptr) {
            // Center on the owner's top-level window, unless it is hidden or minimised.
            HWND hWndTemp = hWndCenter;
            while ((::GetWindowLongPtrA(hWndTemp, GWL_STYLE) & WS_CHILD) && ::GetParent(hWndTemp))
                hWndTemp = ::GetParent(hWndTemp);
            // Only a popup moves up to the top-level window; a child keeps its direct parent as
            // the window to centre on.
            if (!(dwStyle & WS_CHILD))
                hWndCenter = hWndTemp;
            DWORD dwAlternate = (DWORD)::GetWindowLongPtrA(hWndCenter, GWL_STYLE);
            if (!(dwAlternate & WS_VISIBLE) || (dwAlternate & WS_MINIMIZE))
                hWndCenter = nullptr;
        }
    }

    CRect rcDlg;
    GetWindowRect(&rcDlg);
    CRect rcArea;
    CRect rcCenter;
    if (!(dwStyle & WS_CHILD)) {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
        if (hWndCenter == nullptr)
            rcCenter = rcArea;
        else
            ::GetWindowRect(hWndCenter, &rcCenter);
    }
    else {
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        if (hWndCenter != nullptr)
            ::GetClientRect(hWndCenter, &rcCenter);
        else
            rcCenter = rcArea;
        if (hWndCenter != nullptr && hWndCenter != hWndParent)
            ::MapWindowPoints(hWndCenter, hWndParent, (POINT*)&rcCenter, 2);
    }

    // Example: centring on 0 to 800 with a dialog 300 wide gives 400 - 150 = 250; the lines below
    // then pull it inside rcArea.
    int xLeft = (rcCenter.left + rcCenter.right) / 2 - rcDlg.Width() / 2;
    int yTop = (rcCenter.top + rcCenter.bottom) / 2 - rcDlg.Height() / 2;
    if (xLeft + rcDlg.Width() > rcArea.right)
        xLeft = rcArea.right - rcDlg.Width();
    if (xLeft < rcArea.left)
        xLeft = rcArea.left;
    if (yTop + rcDlg.Height() > rcArea.bottom)
        yTop = rcArea.bottom - rcDlg.Height();
    if (yTop < rcArea.top)
        yTop = rcArea.top;
    // The -1 sizes are ignored because of SWP_NOSIZE.
    SetWindowPos(nullptr, xLeft, yTop, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Coordinates ----------------------------------------------------------------------------

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, (LPPOINT)lpRect);
    ::ClientToScreen(m_hWnd, ((LPPOINT)lpRect) + 1);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, (LPPOINT)lpRect);
    ::ScreenToClient(m_hWnd, ((LPPOINT)lpRect) + 1);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, AfxGetSafeHwnd(pwndTo), lpPoint, nCount);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, AfxGetSafeHwnd(pwndTo), (LPPOINT)lpRect, 2);
}

// ---- Painting and invalidation --------------------------------------------------------------

CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint) { return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint)); }
void CWnd::EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
CDC* CWnd::GetDCEx(CRgn* prgnClip, DWORD flags)
{
    return CDC::FromHandle(::GetDCEx(m_hWnd, (HRGN)AfxGetSafeHandle(prgnClip), flags));
}
int CWnd::ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, AfxGetSafeHdc(pDC)); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase) { ::InvalidateRgn(m_hWnd, (HRGN)AfxGetSafeHandle(pRgn), bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::ValidateRgn(CRgn* pRgn) { ::ValidateRgn(m_hWnd, (HRGN)AfxGetSafeHandle(pRgn)); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, (HRGN)AfxGetSafeHandle(prgnUpdate), flags);
}
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
int CWnd::GetUpdateRgn(CRgn* pRgn, BOOL bErase) { return ::GetUpdateRgn(m_hWnd, (HRGN)AfxGetSafeHandle(pRgn), bErase); }
BOOL CWnd::LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
void CWnd::UnlockWindowUpdate() { ::LockWindowUpdate(nullptr); }
void CWnd::SetRedraw(BOOL bRedraw) { ::SendMessageA(m_hWnd, WM_SETREDRAW, bRedraw, 0); }

// ---- Scrolling ------------------------------------------------------------------------------

namespace {

HWND ScrollBarHwnd(CScrollBar* pScrollBar)
{
    // The scroll bar object is used only as the CWnd it was made from, to read its handle.
    return reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd;
}

} // namespace

// A scroll bar control returned by GetScrollBarCtrl takes the place of the window's own bar,
// addressed as SB_CTL; the same rule holds for every scroll function below.
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar))
        return ::SetScrollPos(ScrollBarHwnd(pBar), SB_CTL, nPos, bRedraw);
    return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw);
}

int CWnd::GetScrollPos(int nBar) const
{
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar))
        return ::GetScrollPos(ScrollBarHwnd(pBar), SB_CTL);
    return ::GetScrollPos(m_hWnd, nBar);
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar))
        ::SetScrollRange(ScrollBarHwnd(pBar), SB_CTL, nMinPos, nMaxPos, bRedraw);
    else
        ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
{
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar))
        ::GetScrollRange(ScrollBarHwnd(pBar), SB_CTL, lpMinPos, lpMaxPos);
    else
        ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    HWND hWnd = m_hWnd;
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar)) {
        hWnd = ScrollBarHwnd(pBar);
        nBar = SB_CTL;
    }
    // cbSize is set here, and the result of ::SetScrollInfo is ignored, so this always returns
    // TRUE.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    HWND hWnd = m_hWnd;
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar)) {
        hWnd = ScrollBarHwnd(pBar);
        nBar = SB_CTL;
    }
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(hWnd, nBar, lpScrollInfo);
}

// The largest position the thumb can reach. Example: range 0 to 99 with page 10 gives 99 - 9 = 90.
// A page of 0 or 1 leaves the maximum as it is.
int CWnd::GetScrollLimit(int nBar)
{
    int nMin, nMax;
    GetScrollRange(nBar, &nMin, &nMax);
    SCROLLINFO info;
    if (GetScrollInfo(nBar, &info, SIF_PAGE))
        nMax -= (int)info.nPage > 1 ? (int)info.nPage - 1 : 0;
    return nMax;
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, (int)nBar, bShow); }

void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable)
{
    // SB_BOTH is split into two calls, one for each bar.
    if (nBar == SB_BOTH) {
        EnableScrollBarCtrl(SB_HORZ, bEnable);
        EnableScrollBarCtrl(SB_VERT, bEnable);
        return;
    }
    // A scroll bar control is enabled or disabled; a standard bar is shown or hidden instead.
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar))
        ::EnableWindow(ScrollBarHwnd(pBar), bEnable);
    else
        ::ShowScrollBar(m_hWnd, nBar, bEnable);
}

BOOL CWnd::EnableScrollBar(int nSBFlags, UINT nArrowFlags)
{
    return ::EnableScrollBar(m_hWnd, (UINT)nSBFlags, nArrowFlags);
}

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
}

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate,
                         LPRECT lpRectUpdate, UINT flags)
{
    return ::ScrollWindowEx(m_hWnd, dx, dy, lpRectScroll, lpRectClip, (HRGN)AfxGetSafeHandle(prgnUpdate),
                            lpRectUpdate, flags);
}

// ---- Timers, messages, caret, clipboard -----------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendNotifyMessageA(m_hWnd, message, wParam, lParam);
}
void CWnd::CreateSolidCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, nullptr, nWidth, nHeight); }
// A bitmap handle of 1 is the CreateCaret value for a gray caret.
void CWnd::CreateGrayCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, (HBITMAP)1, nWidth, nHeight); }
void CWnd::CreateCaret(CBitmap* pBitmap) { ::CreateCaret(m_hWnd, (HBITMAP)AfxGetSafeHandle(pBitmap), 0, 0); }
CPoint CWnd::GetCaretPos()
{
    // The caret position is in the client coordinates of the window that owns the caret.
    CPoint point;
    ::GetCaretPos(&point);
    return point;
}
void CWnd::SetCaretPos(POINT point) { ::SetCaretPos(point.x, point.y); }
void CWnd::HideCaret() { ::HideCaret(m_hWnd); }
void CWnd::ShowCaret() { ::ShowCaret(m_hWnd); }
BOOL CWnd::OpenClipboard() { return AfxOpenClipboard(m_hWnd); }
void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    // A null caption becomes the application's name. The box is shown through AfxSeamMessageBox,
    // the shared seam for modal interactions.
    if (lpszCaption == nullptr)
        lpszCaption = AfxGetAppName();
    return AfxSeamMessageBox(m_hWnd, lpszText, lpszCaption, nType, 0);
}
