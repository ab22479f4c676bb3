/*
 * Wraps the system's OLE drag-and-drop and clipboard interfaces for framework windows and views.
 * COleDataObject holds an IDataObject received from the clipboard or a drop and reads HGLOBAL data
 * from it. COleDataSource gathers HGLOBAL blocks by clipboard format in a reference-counted
 * IDataObject, which it puts on the clipboard or runs a drag with. During the drag, a stack object
 * relays the system's IDropSource calls to a COleDropSource. COleDropTarget registers an
 * IDropTarget for one window, turns screen points into client points, passes each drag event to
 * overridable handlers that default to the window's CView, and trims every answer to one allowed
 * effect.
 */
#include "afxole.h"
#include "afxview.h"
#include "afxseam.h"
#include <shlobj.h>
#include <commctrl.h>
#include <vector>

namespace {

// An OLE call must not let a C++ exception through into the system's code: it is noted in the
// debugger output and the call answers with a failure.
void NoteOleException(LPCSTR where)
{
    CString text;
    text.Format("Morvane: an error in %s was stopped at the OLE boundary\n", where);
    ::OutputDebugStringA(text);
}

// Returns a new moveable block holding the same bytes as hSource, which the caller must free;
// returns null when either block cannot be locked or the allocation fails.
HGLOBAL CopyGlobal(HGLOBAL hSource)
{
    SIZE_T size = ::GlobalSize(hSource);
    const void* src = ::GlobalLock(hSource);
    if (!src)
        return nullptr;
    // A zero-size source still gets a one-byte block, so the copy can be locked the same way;
    // memcpy then copies nothing.
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    void* dst = hCopy ? ::GlobalLock(hCopy) : nullptr;
    if (dst) {
        memcpy(dst, src, size);
        ::GlobalUnlock(hCopy);
    } else if (hCopy) {
        ::GlobalFree(hCopy);
        hCopy = nullptr;
    }
    ::GlobalUnlock(hSource);
    return hCopy;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// COleDataObject

COleDataObject::COleDataObject() : m_lpDataObject(nullptr), m_bAutoRelease(TRUE) {}

COleDataObject::~COleDataObject()
{
    Release();
}

// Drops the object held now, under its own auto-release flag, before taking the new one; with
// bAutoRelease TRUE this wrapper owns one reference to lpDataObject.
void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease)
{
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

// Hands the pointer back without releasing it, so the caller now owns whatever reference this
// wrapper held.
LPDATAOBJECT COleDataObject::Detach()
{
    LPDATAOBJECT p = m_lpDataObject;
    m_lpDataObject = nullptr;
    return p;
}

void COleDataObject::Release()
{
    if (m_lpDataObject && m_bAutoRelease)
        m_lpDataObject->Release();
    m_lpDataObject = nullptr;
}

// OleGetClipboard hands out a referenced object, so it is attached with auto-release and freed by
// Release or the destructor.
BOOL COleDataObject::AttachClipboard()
{
    LPDATAOBJECT p = nullptr;
    if (FAILED(AfxCallClipboard([&p] { return ::OleGetClipboard(&p); })) || !p)
        return FALSE;
    Attach(p, TRUE);
    return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat) const
{
    if (!m_lpDataObject)
        return FALSE;
    // Only the content aspect with lindex -1 in a global-memory medium is asked for; a format
    // offered only in other media reads as unavailable.
    FORMATETC fe = {cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // The clipboard's object reads the clipboard: it may find it held by another program.
    return AfxCallClipboard([&] { return m_lpDataObject->QueryGetData(&fe); }) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium) const
{
    if (!m_lpDataObject || !lpStgMedium)
        return FALSE;
    FORMATETC fe = {cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SUCCEEDED(AfxCallClipboard([&] {
        // The medium is zeroed on each try, so a retry never starts from a medium a failed try
        // left behind.
        memset(lpStgMedium, 0, sizeof(*lpStgMedium));
        const HRESULT hr = m_lpDataObject->GetData(&fe, lpStgMedium);
        // A read whose clipboard another program took over before it could close it may have
        // filled the medium all the same: it is let go of before the read is made again.
        if (AfxIsClipboardHeldAnswer(hr) && lpStgMedium->tymed != TYMED_NULL)
            ::ReleaseStgMedium(lpStgMedium);
        return hr;
    }));
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat) const
{
    // On success stg belongs to this method and must be released on every path below.
    STGMEDIUM stg;
    if (!GetData(cfFormat, &stg))
        return nullptr;
    HGLOBAL h = nullptr;
    if (stg.tymed == TYMED_HGLOBAL && stg.hGlobal) {
        // Ours only when nobody else keeps the medium; else a copy the caller can free.
        if (stg.pUnkForRelease == nullptr) {
            // Taking the handle and nulling it in the medium keeps ReleaseStgMedium from freeing
            // the block handed to the caller.
            h = stg.hGlobal;
            stg.hGlobal = nullptr;
        } else {
            h = CopyGlobal(stg.hGlobal);
        }
    }
    // Releases whatever the medium still holds, such as a block that was copied or another medium
    // type; a medium emptied by the take above needs nothing.
    if (stg.hGlobal || stg.pUnkForRelease)
        ::ReleaseStgMedium(&stg);
    return h;
}

// ---------------------------------------------------------------------------------------------
// COleDropSource

COleDropSource::COleDropSource() : m_dwButtonDrop(MK_LBUTTON) {}
COleDropSource::~COleDropSource() = default;

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    if (bEscapePressed)
        return DRAGDROP_S_CANCEL;
    // The drop happens when the watched button is no longer down: with MK_LBUTTON, a key state
    // without that bit, after the left button comes up, answers DRAGDROP_S_DROP.
    if ((dwKeyState & m_dwButtonDrop) == 0)
        return DRAGDROP_S_DROP;
    return S_OK;
}

// Leaves the cursor to the system for every effect.
SCODE COleDropSource::GiveFeedback(DROPEFFECT)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

namespace {

// Presents a COleDropSource to the system as an IDropSource for one DoDragDrop call; each
// exception from the C++ side turns into a cancel or default cursors.
class XDropSource : public IDropSource
{
public:
    explicit XDropSource(COleDropSource* p) : m_p(p) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDropSource) {
            *ppv = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the stack of DoDragDrop, which outlasts every reference OLE takes.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL esc, DWORD keys) override
    {
        try {
            return m_p->QueryContinueDrag(esc, keys);
        } catch (...) {
            NoteOleException("QueryContinueDrag");
            return DRAGDROP_S_CANCEL;
        }
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override
    {
        try {
            return m_p->GiveFeedback(effect);
        } catch (...) {
            NoteOleException("GiveFeedback");
            return DRAGDROP_S_USEDEFAULTCURSORS;
        }
    }

private:
    COleDropSource* m_p;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// COleDataSource

class COleDataSource::XDataObject : public IDataObject
{
public:
    // One cached format with the global block this object owns and frees.
    struct Entry
    {
        CLIPFORMAT cf;
        HGLOBAL h;
    };
    // Starts at 1 for the reference the COleDataSource creator holds; InternalRelease gives it up.
    LONG m_ref = 1;
    COleDataSource* m_pOwner;
    // Holds one entry per format; CacheGlobalData replaces the handle of an existing format rather
    // than adding a second entry.
    std::vector<Entry> m_entries;

    explicit XDataObject(COleDataSource* owner) : m_pOwner(owner) {}
    ~XDataObject() { Free(); }
    // Frees every owned block and empties the list, so the object then offers no formats.
    void Free()
    {
        for (Entry& e : m_entries)
            if (e.h)
                ::GlobalFree(e.h);
        m_entries.clear();
    }
    const Entry* Find(CLIPFORMAT cf) const
    {
        for (const Entry& e : m_entries)
            if (e.cf == cf)
                return &e;
        return nullptr;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *ppv = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_ref)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG n = ::InterlockedDecrement(&m_ref);
        if (n == 0) {
            // The owner pointer is read first because members are gone after delete this; the last
            // reference ends both the COM object and its COleDataSource.
            COleDataSource* owner = m_pOwner;
            delete this;
            delete owner;
        }
        return static_cast<ULONG>(n);
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* fe, STGMEDIUM* stg) override
    {
        if (!fe || !stg)
            return E_INVALIDARG;
        try {
            const Entry* e = Find(fe->cfFormat);
            if (!e || !(fe->tymed & TYMED_HGLOBAL))
                return DV_E_FORMATETC;
            // Each caller gets its own copy with no pUnkForRelease, so the receiver frees it and
            // the cached block stays intact for later reads.
            HGLOBAL copy = CopyGlobal(e->h);
            if (!copy)
                return E_OUTOFMEMORY;
            stg->tymed = TYMED_HGLOBAL;
            stg->hGlobal = copy;
            stg->pUnkForRelease = nullptr;
            return S_OK;
        } catch (...) {
            NoteOleException("GetData");
            return E_UNEXPECTED;
        }
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    // Tells a missing format (DV_E_FORMATETC) apart from a known format asked for in another
    // medium (DV_E_TYMED), where GetData returns DV_E_FORMATETC for both.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* fe) override
    {
        if (!fe)
            return E_INVALIDARG;
        if (!Find(fe->cfFormat))
            return DV_E_FORMATETC;
        return (fe->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
    }
    // Every format is already canonical: no device target, same FORMATETC.
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        if (out)
            out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dir, IEnumFORMATETC** ppenum) override
    {
        if (!ppenum)
            return E_POINTER;
        *ppenum = nullptr;
        if (dir != DATADIR_GET)
            return E_NOTIMPL;
        try {
            std::vector<FORMATETC> list;
            for (const Entry& e : m_entries)
                list.push_back(FORMATETC{e.cf, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
            // The formats are listed in cache order, all as content in global memory; an empty
            // cache passes a null array with a count of zero.
            return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(list.size()), list.empty() ? nullptr : list.data(),
                                           ppenum);
        } catch (...) {
            NoteOleException("EnumFormatEtc");
            return E_UNEXPECTED;
        }
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

// The source and its IDataObject live and die together: the object's final Release deletes this
// source.
COleDataSource::COleDataSource() : m_pObject(new XDataObject(this)) {}

COleDataSource::~COleDataSource() = default;

// The source takes ownership of hGlobal. Caching a format again frees the old block unless it is
// the same handle, then stores the new one in the same place.
void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal)
{
    for (XDataObject::Entry& e : m_pObject->m_entries) {
        if (e.cf == cfFormat) {
            if (e.h && e.h != hGlobal)
                ::GlobalFree(e.h);
            e.h = hGlobal;
            return;
        }
    }
    m_pObject->m_entries.push_back(XDataObject::Entry{cfFormat, hGlobal});
}

// Frees all cached blocks; the IDataObject itself stays alive.
void COleDataSource::Empty()
{
    m_pObject->Free();
}

int COleDataSource::GetFormatCount() const
{
    return static_cast<int>(m_pObject->m_entries.size());
}

// With bAddRef the caller gets its own reference and must Release it; without, the pointer is only
// valid while the source lives.
LPDATAOBJECT COleDataSource::GetIDataObject(BOOL bAddRef)
{
    if (bAddRef)
        m_pObject->AddRef();
    return m_pObject;
}

// Gives up the creator's reference; when no one else holds the object, this deletes the source
// too.
void COleDataSource::InternalRelease()
{
    m_pObject->Release();
}

// Milliseconds the mouse may stay near the start point before the drag starts anyway.
DWORD COleDataSource::s_dwDragDelay = 200;

// Returns TRUE when a drag should start: at once with no rectangle or with the cursor already
// outside it, else after the delay or a move outside it, and FALSE when a button, Escape,
// cancel-mode or quit ends the wait.
BOOL COleDataSource::WaitForDragStart(LPCRECT lpRectStartDrag)
{
    if (lpRectStartDrag == nullptr)
        return TRUE;
    CRect rect(lpRectStartDrag);
    // The rectangle grows by the system drag distance on each side: with a distance of 4, a
    // rectangle from x 10 to 20 becomes 6 to 24.
    rect.InflateRect(::GetSystemMetrics(SM_CXDRAG), ::GetSystemMetrics(SM_CYDRAG));
    POINT pt;
    if (::GetCursorPos(&pt) && !rect.PtInRect(pt))
        return TRUE;
    // The mouse goes to the window that has it (or the focus) while we wait.
    HWND hWnd = ::GetCapture();
    if (hWnd == nullptr)
        hWnd = ::GetFocus();
    if (hWnd == nullptr)
        return TRUE;
    ::SetCapture(hWnd);
    // Elapsed time is counted from start: with start 1000 and the delay 200, the loop starts the
    // drag once the tick count reaches 1200.
    const DWORD start = AfxGetTickCount();
    BOOL bStart = FALSE, bDone = FALSE;
    while (!bDone) {
        // Another window taking the mouse away ends the wait without a drag.
        if (::GetCapture() != hWnd)
            break;
        if (AfxGetTickCount() - start >= s_dwDragDelay) {
            bStart = TRUE;
            break;
        }
        MSG msg;
        // With no message waiting, sleeps up to 10 ms or until input arrives, then checks the time
        // again.
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
            if (!rect.PtInRect(msg.pt))
                bStart = bDone = TRUE;
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_CANCELMODE:
            bDone = TRUE;
            break;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                bDone = TRUE;
            break;
        // The quit message is posted again so the main loop still sees it after this loop ate it.
        case WM_QUIT:
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            bDone = TRUE;
            break;
        // All other messages go to their windows, so painting and timers keep running while
        // waiting.
        default:
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
            break;
        }
    }
    // The mouse is let go only if this window still has it, leaving any later capture alone.
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
    return bStart;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource)
{
    if (!WaitForDragStart(lpRectStartDrag))
        return DROPEFFECT_NONE;
    // Used when the caller passes no drop source; it lives to the end of this call, past the
    // system's drag loop.
    COleDropSource defaultSource;
    if (!pDropSource) {
        pDropSource = &defaultSource;
        // The button that is down now is the one whose release drops.
        if (::GetKeyState(VK_RBUTTON) < 0 && ::GetKeyState(VK_LBUTTON) >= 0)
            defaultSource.m_dwButtonDrop = MK_RBUTTON;
    }
    XDropSource src(pDropSource);
    DWORD effect = DROPEFFECT_NONE;
    HRESULT hr = ::DoDragDrop(m_pObject, &src, dwEffects, &effect);
    // Cancelled or failed drags report no effect, whatever the effect value holds.
    if (hr != DRAGDROP_S_DROP)
        return DROPEFFECT_NONE;
    return effect;
}

// Returns whether the clipboard took the source; the source may be deleted before this returns, so
// the caller must not use it afterwards.
BOOL COleDataSource::SetClipboard()
{
    const BOOL bTaken = SUCCEEDED(AfxCallClipboard([this] { return ::OleSetClipboard(m_pObject); }));
    // The creator's reference goes: the clipboard holds its own when it took the source, and a
    // source it did not take is freed here.
    InternalRelease();
    return bTaken;
}

// ---------------------------------------------------------------------------------------------
// COleDropTarget

class COleDropTarget::XDropTarget : public IDropTarget
{
public:
    explicit XDropTarget(COleDropTarget* owner) : m_pOwner(owner) {}
    COleDropTarget* m_pOwner;
    // The effects the drag source allows, as given to the last DragEnter.
    DWORD m_allowed = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDropTarget) {
            *ppv = static_cast<IDropTarget*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Owned by the C++ target, which revokes its registration before it goes.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // OLE passes screen points; they become client points of the registered window, or stay screen
    // points when there is no window.
    CPoint ClientPoint(POINTL pt) const
    {
        POINT p = {pt.x, pt.y};
        if (m_pOwner->m_pWnd && m_pOwner->m_pWnd->m_hWnd)
            ::ScreenToClient(m_pOwner->m_pWnd->m_hWnd, &p);
        return CPoint(p.x, p.y);
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override
    {
        if (!effect)
            return E_INVALIDARG;
        // The allowed effects are saved before *effect is overwritten, and the answer defaults to
        // none if a handler throws.
        DWORD allowed = *effect;
        *effect = DROPEFFECT_NONE;
        try {
            // The extra reference belongs to m_dataObject, which releases it on leave, drop or
            // revoke; the caller's reference stays with the caller.
            if (data)
                data->AddRef();
            m_pOwner->m_dataObject.Attach(data, TRUE);
            m_allowed = allowed;
            DROPEFFECT answer =
                m_pOwner->OnDragEnter(m_pOwner->m_pWnd, &m_pOwner->m_dataObject, keys, ClientPoint(pt));
            // A scroll answer replaces the enter answer, so a drag that starts in the scroll zone
            // scrolls at once.
            const DROPEFFECT scroll = m_pOwner->OnDragScroll(m_pOwner->m_pWnd, keys, ClientPoint(pt));
            if (scroll & DROPEFFECT_SCROLL)
                answer = scroll;
            *effect = FilterEffect(answer, allowed);
        } catch (...) {
            NoteOleException("DragEnter");
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override
    {
        if (!effect)
            return E_INVALIDARG;
        DWORD allowed = *effect;
        *effect = DROPEFFECT_NONE;
        try {
            // Scrolling is asked first; OnDragOver runs only when the point is not in a scroll
            // zone.
            DROPEFFECT answer = m_pOwner->OnDragScroll(m_pOwner->m_pWnd, keys, ClientPoint(pt));
            if (!(answer & DROPEFFECT_SCROLL))
                answer = m_pOwner->OnDragOver(m_pOwner->m_pWnd, &m_pOwner->m_dataObject, keys, ClientPoint(pt));
            *effect = FilterEffect(answer, allowed);
        } catch (...) {
            NoteOleException("DragOver");
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        try {
            m_pOwner->OnDragLeave(m_pOwner->m_pWnd);
        } catch (...) {
            NoteOleException("DragLeave");
        }
        // The data is let go after the handler, so OnDragLeave may still read it.
        m_pOwner->m_dataObject.Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override
    {
        if (!effect)
            return E_INVALIDARG;
        DWORD allowed = *effect;
        *effect = DROPEFFECT_NONE;
        HRESULT hr = S_OK;
        try {
            if (data)
                data->AddRef();
            m_pOwner->m_dataObject.Attach(data, TRUE);
            CPoint client = ClientPoint(pt);
            CWnd* pWnd = m_pOwner->m_pWnd;
            // The effect OnDragOver gives at the drop point, trimmed to the allowed ones, is the
            // default handed to both drop handlers.
            DROPEFFECT dropDefault = FilterEffect(
                m_pOwner->OnDragOver(pWnd, &m_pOwner->m_dataObject, keys, client), allowed);
            DROPEFFECT done = m_pOwner->OnDropEx(pWnd, &m_pOwner->m_dataObject, dropDefault, allowed, client);
            // A result of -1 from OnDropEx means it did not handle the drop, so OnDrop runs with
            // the default effect, and a FALSE from it reports no effect.
            if (done == static_cast<DROPEFFECT>(-1)) {
                done = DROPEFFECT_NONE;
                if (dropDefault != DROPEFFECT_NONE &&
                    m_pOwner->OnDrop(pWnd, &m_pOwner->m_dataObject, dropDefault, client))
                    done = dropDefault;
            }
            *effect = FilterEffect(done, allowed);
        } catch (...) {
            NoteOleException("Drop");
            *effect = DROPEFFECT_NONE;
            hr = E_UNEXPECTED;
        }
        // The drop ends the drag on every path, so the data is released even after an exception.
        m_pOwner->m_dataObject.Release();
        return hr;
    }
};

namespace {

// The registration lives no longer than its window: whoever destroys the window, the target is
// revoked while the window still exists (the system keeps its own reference until then).
LRESULT CALLBACK DropTargetWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR dwRefData)
{
    // dwRefData is the COleDropTarget that installed this subclass, and Revoke removes the
    // subclass before the target goes.
    if (message == WM_DESTROY)
        reinterpret_cast<COleDropTarget*>(dwRefData)->Revoke();
    return ::DefSubclassProc(hWnd, message, wParam, lParam);
}

} // namespace

// The IDropTarget is allocated once and kept for the target's life, across any number of
// registrations.
COleDropTarget::COleDropTarget() : m_pTarget(new XDropTarget(this)), m_pWnd(nullptr), m_hWndRegistered(nullptr) {}

// Revoke runs first so the system drops its pointer to m_pTarget before it is deleted.
COleDropTarget::~COleDropTarget()
{
    Revoke();
    delete m_pTarget;
}

IDropTarget* COleDropTarget::GetInterface()
{
    return m_pTarget;
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    if (!pWnd || !pWnd->m_hWnd)
        return FALSE;
    // A target serves one window at a time, so any earlier registration ends first.
    Revoke();
    HWND hWnd = pWnd->m_hWnd;
    if (FAILED(::RegisterDragDrop(hWnd, m_pTarget)))
        return FALSE;
    // A window whose messages come through its object is watched there; a subclass would cost
    // every message of the window a look-up of the subclass through the window server.
    if (CWnd::FromHandlePermanent(hWnd) == pWnd &&
        ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == (LONG_PTR)AfxGetAfxWndProc()) {
        // A target already held by the window object switches to its own subclass, freeing the
        // object's slot for this one.
        if (pWnd->m_pDropTarget != nullptr)
            pWnd->m_pDropTarget->WatchWindowItself();
        pWnd->m_pDropTarget = this;
    }
    else if (!::SetWindowSubclass(hWnd, DropTargetWindowProc, (UINT_PTR)this, (DWORD_PTR)this)) {
        ::RevokeDragDrop(hWnd);
        return FALSE;
    }
    else
        m_bSubclassed = TRUE;
    m_pWnd = pWnd;
    m_hWndRegistered = hWnd;
    return TRUE;
}

// Moves an existing registration from the window object's slot to a subclass of the window; it
// does nothing when not registered or already subclassed.
void COleDropTarget::WatchWindowItself()
{
    if (m_hWndRegistered == nullptr || m_bSubclassed)
        return;
    if (m_pWnd != nullptr && m_pWnd->m_pDropTarget == this)
        m_pWnd->m_pDropTarget = nullptr;
    if (::SetWindowSubclass(m_hWndRegistered, DropTargetWindowProc, (UINT_PTR)this, (DWORD_PTR)this))
        m_bSubclassed = TRUE;
}

void COleDropTarget::Revoke()
{
    // The handle registered, not the window object's: that object may be gone already (a
    // window watched through its object took this target with it when it went).
    if (m_hWndRegistered != nullptr) {
        HWND hWnd = m_hWndRegistered;
        m_hWndRegistered = nullptr;
        if (m_bSubclassed)
            ::RemoveWindowSubclass(hWnd, DropTargetWindowProc, (UINT_PTR)this);
        else if (m_pWnd != nullptr && m_pWnd->m_pDropTarget == this)
            m_pWnd->m_pDropTarget = nullptr;
        m_bSubclassed = FALSE;
        // RevokeDragDrop is called only while the window exists; when called from WM_DESTROY it
        // still does.
        if (::IsWindow(hWnd))
            ::RevokeDragDrop(hWnd);
    }
    m_pWnd = nullptr;
    m_dataObject.Release();
}

// Turns a handler's answer into at most one effect the source allows, keeping the scroll bit only
// when an effect remains. For example, MOVE|SCROLL with only COPY allowed gives COPY|SCROLL, and
// COPY|MOVE with both allowed gives COPY.
DROPEFFECT COleDropTarget::FilterEffect(DROPEFFECT answer, DWORD allowed)
{
    DROPEFFECT scroll = answer & DROPEFFECT_SCROLL;
    answer &= ~DROPEFFECT_SCROLL;
    // A move the source forbids is offered as a copy before the answer is masked.
    if ((answer & DROPEFFECT_MOVE) && !(allowed & DROPEFFECT_MOVE))
        answer = (answer & ~DROPEFFECT_MOVE) | DROPEFFECT_COPY;
    answer &= allowed;
    // One effect: copy wins over move when both are left.
    if ((answer & DROPEFFECT_COPY) && (answer & DROPEFFECT_MOVE))
        answer &= ~DROPEFFECT_MOVE;
    // When nothing is left, the result is none, without the scroll bit.
    return answer | (answer ? scroll : 0);
}

// Windows that are not views get the default answers of the handlers below.
static CView* AsView(CWnd* pWnd)
{
    return pWnd ? dynamic_cast<CView*>(pWnd) : nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CView* v = AsView(pWnd);
    return v ? v->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CView* v = AsView(pWnd);
    return v ? v->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* pWnd)
{
    CView* v = AsView(pWnd);
    if (v)
        v->OnDragLeave();
}

BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    CView* v = AsView(pWnd);
    return v ? v->OnDrop(pDataObject, dropEffect, point) : FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                    DROPEFFECT dropList, CPoint point)
{
    CView* v = AsView(pWnd);
    // A window that is not a view answers -1, so Drop falls through to OnDrop, which also gives
    // FALSE for it.
    return v ? v->OnDropEx(pDataObject, dropDefault, dropList, point) : static_cast<DROPEFFECT>(-1);
}

// No scrolling unless a derived target overrides this; DragEnter and DragOver then use the other
// handlers' answers.
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}
