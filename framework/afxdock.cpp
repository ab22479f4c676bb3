// Docking: the drag context, the floating mini frames, the docking half of CFrameWnd and the saved
// docking layout.
#include "afxwin.h"
#include "afxbar.h"
#include <algorithm>

using std::max;
using std::min;

namespace {

// Both tests look only at the orientation bits, so a style that allows either orientation answers
// true to both; UpdateState relies on that to tell whether a bar may dock both ways.
BOOL IsHorz(DWORD dwStyle) { return (dwStyle & CBRS_ORIENT_HORZ) != 0; }
BOOL IsVert(DWORD dwStyle) { return (dwStyle & CBRS_ORIENT_VERT) != 0; }

// The dock bars of a frame's sides, in the order they are searched.
const DWORD s_dockBarMap[4][2] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT},
};

// Moves a rectangle so that pt lies inside it.
void AdjustRectangle(CRect& rect, CPoint pt)
{
    // dx is the smallest shift that brings pt.x onto the rectangle: with left 10, right 50 and
    // pt.x 60 it is 10, so the rectangle becomes 20..60 with the point on its right edge. A point
    // already inside leaves dx at 0, and dy works the same way.
    int dx = pt.x < rect.left ? pt.x - rect.left : pt.x > rect.right ? pt.x - rect.right : 0;
    int dy = pt.y < rect.top ? pt.y - rect.top : pt.y > rect.bottom ? pt.y - rect.bottom : 0;
    rect.OffsetRect(dx, dy);
}

// Yields a pointer only when the handle's permanent wrapper object is a CDockBar, and nullptr
// otherwise; every caller tests the result before use.
CDockBar* DockBarOf(HWND hWnd)
{
    return dynamic_cast<CDockBar*>(CWnd::FromHandlePermanent(hWnd));
}

} // namespace

// ---- CDockContext -------------------------------------------------------------------------------

CDockContext::CDockContext(CControlBar* pBar)
    : m_pBar(pBar), m_pDockSite(pBar->m_pDockSite), m_dwDockStyle(0), m_dwOverDockStyle(0), m_dwStyle(0),
      m_bFlip(FALSE), m_bForceFrame(FALSE), m_pDC(nullptr), m_bDragging(FALSE), m_nHitTest(0), m_bDitherLast(FALSE),
      m_rectRequestedSize(m_rectDragHorz), m_rectActualSize(m_rectDragVert), m_rectActualFrameSize(m_rectFrameDragHorz),
      m_rectFrameBorders(m_rectFrameDragVert), m_uMRUDockID(0), m_dwMRUFloatStyle(CBRS_ALIGN_TOP),
      m_ptMRUFloatPos(-1, -1)
{
    // A bar without its own dock site uses its parent frame as the site for every docking call the
    // context makes.
    if (m_pDockSite == nullptr)
        m_pDockSite = pBar->GetParentFrame();
}

// Destroying the context takes the bar out of whatever dock bar still lists it and clears the
// bar's link, so neither object keeps pointing at the other.
CDockContext::~CDockContext()
{
    if (m_pBar->m_pDockBar != nullptr) {
        m_pBar->m_pDockBar->RemoveControlBar(m_pBar, -1, FALSE);
        m_pBar->m_pDockBar = nullptr;
    }
}

// Sets up a drag or resize loop. It copies the bar's styles, resets the memory of the last outline
// so that the first DrawFocusRect erases nothing, and takes a DC on the desktop window so the
// outline can be drawn across every window on the screen.
void CDockContext::InitLoop()
{
    // Pending paints first, so that the feedback is drawn over what stays.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessageA(&msg);

    m_dwDockStyle = m_pBar->m_dwDockStyle;
    // Only the alignment bits count here. A bar with none of them is treated as top-aligned, so
    // its orientation tests still give a defined answer.
    m_dwStyle = m_pBar->m_dwStyle & CBRS_ALIGN_ANY;
    if (m_dwStyle == 0)
        m_dwStyle = CBRS_ALIGN_TOP;
    // An empty last rectangle with a zero size tells DrawDragRect that there is no earlier outline
    // to erase.
    m_rectLast.SetRectEmpty();
    m_sizeLast.cx = m_sizeLast.cy = 0;
    m_bForceFrame = m_bFlip = m_bDitherLast = FALSE;

    CWnd* pWnd = CWnd::GetDesktopWindow();
    // While the desktop is locked, windows stop repainting over the inverted outline during the
    // loop, and a DC must then be taken with DCX_LOCKWINDOWUPDATE to draw at all. If the lock
    // fails, a plain cached window DC is used instead.
    if (pWnd->LockWindowUpdate())
        m_pDC = pWnd->GetDCEx(nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    else
        m_pDC = pWnd->GetDCEx(nullptr, DCX_WINDOW | DCX_CACHE);
}

// Ends every loop, whether it finished or was aborted. The last outline is erased first, while
// m_pDC is still valid, because DrawFocusRect returns at once on a null DC. Capture, the update
// lock and the DC are released afterwards.
void CDockContext::CancelLoop()
{
    DrawFocusRect(TRUE);
    ::ReleaseCapture();
    CWnd* pWnd = CWnd::GetDesktopWindow();
    pWnd->UnlockWindowUpdate();
    // The DC pointer is cleared so that any later DrawFocusRect call does nothing.
    if (m_pDC != nullptr) {
        pWnd->ReleaseDC(m_pDC);
        m_pDC = nullptr;
    }
}

// Draws the outline for the current state and erases the previous one in a single DrawDragRect
// call, using the rectangle, thickness and brush stored at the end of the last call. Over a dock
// bar the docked rectangle of that side's orientation gets a thin white outline; otherwise a
// floating frame rectangle gets an outline as thick as a window frame.
void CDockContext::DrawFocusRect(BOOL bRemoveRect)
{
    if (m_pDC == nullptr)
        return;
    CSize size(1, 1);
    CRect rect;
    CBrush* pWhiteBrush = CBrush::FromHandle((HBRUSH)::GetStockObject(WHITE_BRUSH));
    CBrush* pDitherBrush = CDC::GetHalftoneBrush();
    CBrush* pBrush = pWhiteBrush;
    if (IsHorz(m_dwOverDockStyle))
        rect = m_rectDragHorz;
    else if (IsVert(m_dwOverDockStyle))
        rect = m_rectDragVert;
    else {
        // A floating frame: a thick, dithered outline.
        size.cx = ::GetSystemMetrics(SM_CXFRAME) - 1;
        size.cy = ::GetSystemMetrics(SM_CYFRAME) - 1;
        // The floating orientation is the bar's own style, inverted while Shift sets m_bFlip. A
        // horizontal bar with m_bFlip set therefore shows the vertical frame rectangle.
        if ((IsHorz(m_dwStyle) && !m_bFlip) || (IsVert(m_dwStyle) && m_bFlip))
            rect = m_rectFrameDragHorz;
        else
            rect = m_rectFrameDragVert;
        pBrush = pDitherBrush;
    }
    // A zero thickness draws no new outline, so the call only erases the old one.
    if (bRemoveRect)
        size.cx = size.cy = 0;
    if (AfxGetBarData().bWin4 && (IsHorz(m_dwOverDockStyle) || IsVert(m_dwOverDockStyle)))
        rect.InflateRect(-1, -1);
    // The old outline is erased with the brush it was drawn with, which m_bDitherLast records.
    // DrawDragRect inverts pixels, so erasing with the other brush would leave marks on the
    // screen.
    m_pDC->DrawDragRect(&rect, size, &m_rectLast, m_sizeLast, pBrush, m_bDitherLast ? pDitherBrush : pWhiteBrush);
    // Kept so that the next call can erase exactly this outline.
    m_rectLast = rect;
    m_sizeLast = size;
    m_bDitherLast = pBrush == pDitherBrush;
}

// Keeps the cursor inside a drag rectangle. CalcDragRects calls it once for each of the four
// rectangles.
void CDockContext::AdjustDragRect(CRect& rect, CPoint pt)
{
    AdjustRectangle(rect, pt);
}

// Builds the four candidate rectangles at the start of a drag: docked horizontal, docked vertical
// and the two floating frames. All are anchored at the bar's current top-left corner and then
// moved so that the cursor falls inside each; Move later shifts all four by the same offset.
void CDockContext::CalcDragRects(CPoint pt)
{
    const AFX_BARDATA& data = AfxGetBarData();
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    if (m_pBar->m_dwStyle & (CBRS_SIZE_DYNAMIC | CBRS_SIZE_FIXED)) {
        // nLength is 0 for a dynamic bar and -1 for a fixed one, and both docked layouts are asked
        // for with it.
        int nLength = (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) ? 0 : -1;
        CSize sizeHorz = m_pBar->CalcDynamicLayout(nLength, LM_HORZ | LM_HORZDOCK);
        CSize sizeVert = m_pBar->CalcDynamicLayout(nLength, LM_VERTDOCK);
        CSize sizeFloatHorz = sizeHorz, sizeFloatVert = sizeVert;
        // A dynamic bar floats at its most recently used horizontal size, so both floating
        // rectangles get that size. FloatControlBar forces such a bar to top alignment in any
        // case.
        if (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
            sizeFloatHorz = sizeFloatVert = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
        m_rectDragHorz = CRect(rect.TopLeft(), sizeHorz);
        m_rectDragVert = CRect(rect.TopLeft(), sizeVert);
        m_rectFrameDragHorz = CRect(rect.TopLeft(), sizeFloatHorz);
        m_rectFrameDragVert = CRect(rect.TopLeft(), sizeFloatVert);
    }
    else {
        // The bar's own rectangle for its orientation, the other orientation across the cursor.
        BOOL bHorz = IsHorz(m_dwStyle);
        // Only the orientation the bar is not in is computed; the current one reuses the bar's
        // window rectangle.
        CSize size = m_pBar->CalcDynamicLayout(-1, !bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
        if (bHorz) {
            m_rectDragHorz = rect;
            // The vertical outline is centred on the cursor by subtracting half the bar's height.
            // For a bar 24 pixels high with the cursor at x 300, the vertical outline starts at x
            // 288.
            m_rectDragVert = CRect(CPoint(pt.x - rect.Height() / 2, rect.top), size);
        }
        else {
            m_rectDragVert = rect;
            m_rectDragHorz = CRect(CPoint(rect.left, pt.y - rect.Width() / 2), size);
        }
        // Without dynamic sizing, the floating frames start from the docked rectangles.
        m_rectFrameDragHorz = m_rectDragHorz;
        m_rectFrameDragVert = m_rectDragVert;
    }
    // The frame rectangles grow from client size to a mini frame's outer size, then shrink by
    // cxBorder2 and cyBorder2 on each side.
    CMiniFrameWnd::CalcBorders(&m_rectFrameDragHorz);
    CMiniFrameWnd::CalcBorders(&m_rectFrameDragVert);
    m_rectFrameDragHorz.InflateRect(-data.cxBorder2, -data.cyBorder2);
    m_rectFrameDragVert.InflateRect(-data.cxBorder2, -data.cyBorder2);

    // Without this step, a floating or rotated outline could start away from the cursor, for
    // example a vertical size computed for a horizontal bar.
    AdjustDragRect(m_rectDragHorz, pt);
    AdjustDragRect(m_rectDragVert, pt);
    AdjustDragRect(m_rectFrameDragHorz, pt);
    AdjustDragRect(m_rectFrameDragVert, pt);
}

// The order matters. InitLoop fetches the styles that CalcDragRects and CanDock read, and m_ptLast
// is set before Move so that the first Move shifts nothing and only draws. Track then runs the
// modal loop until the drop or a cancel.
void CDockContext::StartDrag(CPoint pt)
{
    m_bDragging = TRUE;
    InitLoop();
    m_ptLast = pt;
    CalcDragRects(pt);
    m_dwOverDockStyle = CanDock();
    Move(pt);
    Track();
}

// Shifts all four rectangles by the cursor's movement since the last call, so they keep their
// place relative to the cursor. Docking is tested again unless Ctrl is forcing a floating frame,
// and the outline is redrawn.
void CDockContext::Move(CPoint pt)
{
    CSize offset = pt - m_ptLast;
    m_rectDragHorz.OffsetRect(offset);
    m_rectFrameDragHorz.OffsetRect(offset);
    m_rectDragVert.OffsetRect(offset);
    m_rectFrameDragVert.OffsetRect(offset);
    m_ptLast = pt;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

// Ctrl forces a floating drop and Shift flips the orientation. Track reports both key presses and
// key releases here while dragging.
void CDockContext::OnKey(int nChar, BOOL bDown)
{
    if (nChar == VK_CONTROL)
        UpdateState(&m_bForceFrame, bDown);
    if (nChar == VK_SHIFT)
        UpdateState(&m_bFlip, bDown);
}

// Recomputes and redraws only when the flag really changes, so auto-repeated key-down messages
// cause no flicker.
void CDockContext::UpdateState(BOOL* pFlag, BOOL bNewValue)
{
    if (*pFlag != bNewValue) {
        *pFlag = bNewValue;
        // The flip survives only for bars allowed to dock both ways. For any other bar m_bFlip is
        // cleared again, whichever key changed.
        m_bFlip = IsHorz(m_dwDockStyle) && IsVert(m_dwDockStyle) && m_bFlip;
        m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
        DrawFocusRect();
    }
}

// Returns the style bits of the dock bar under the current drag rectangle, or 0 when the drop
// would float. The bar's orientation, inverted by Shift, picks the rectangle and the sides tested
// first.
DWORD CDockContext::CanDock()
{
    if (m_pDockSite == nullptr)
        return 0;
    BOOL bStyleHorz = IsHorz(m_dwStyle);
    if (m_bFlip)
        bStyleHorz = !bStyleHorz;
    DWORD dwDock = 0;
    // A horizontal style that may dock horizontally tests the horizontal rectangle against
    // horizontal sides only. Otherwise the vertical rectangle is tested against vertical sides.
    if (bStyleHorz && IsHorz(m_dwDockStyle))
        dwDock = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_VERT);
    else if (IsVert(m_dwDockStyle))
        dwDock = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
    // Without Shift, a bar whose own orientation found nothing may dock the other way, but only if
    // its horizontal and vertical rectangles both hit the same side. When the two outlines hit
    // different sides, or only one hits, the result stays 0 and the drop floats.
    if (!m_bFlip) {
        if (dwDock == 0 && IsHorz(m_dwDockStyle)) {
            DWORD dwCurr = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_VERT);
            dwDock = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_VERT);
            dwDock = dwDock == dwCurr ? dwDock : 0;
        }
        if (dwDock == 0 && IsVert(m_dwDockStyle)) {
            DWORD dwCurr = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
            dwDock = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
            dwDock = dwDock == dwCurr ? dwDock : 0;
        }
    }
    return dwDock;
}

// Repeats the CanDock hit test for the side already chosen, this time asking for the dock bar
// itself. Returns nullptr if the rectangle no longer hits one.
CDockBar* CDockContext::GetDockBar(DWORD dwOverDockStyle)
{
    CDockBar* pBar = nullptr;
    if (IsHorz(dwOverDockStyle))
        m_pDockSite->CanDock(m_rectDragHorz, dwOverDockStyle & ~CBRS_ORIENT_VERT, &pBar);
    else if (IsVert(dwOverDockStyle))
        m_pDockSite->CanDock(m_rectDragVert, dwOverDockStyle & ~CBRS_ORIENT_HORZ, &pBar);
    return pBar;
}

// Runs its own message loop while the bar holds the capture, so the feedback follows every mouse
// move without returning to the caller. Returns TRUE only when the left button is released and the
// drop or resize has been applied.
BOOL CDockContext::Track()
{
    if (::GetCapture() != nullptr)
        return FALSE;
    m_pBar->SetCapture();
    while (::GetCapture() == m_pBar->m_hWnd) {
        MSG msg;
        // WM_QUIT is posted again so that the application's main loop still ends. The drag is
        // abandoned through the CancelLoop after the loop.
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            AfxPostQuitMessage((int)msg.wParam);
            break;
        }
        switch (msg.message) {
        case WM_LBUTTONUP:
            // The drag ends where the button is let go: a busy system may deliver the release
            // without the move before it.
            if (CPoint(msg.pt) != m_ptLast) {
                if (m_bDragging)
                    Move(msg.pt);
                else
                    Stretch(msg.pt);
            }
            if (m_bDragging)
                EndDrag();
            else
                EndResize();
            return TRUE;
        case WM_MOUSEMOVE:
            if (m_bDragging)
                Move(msg.pt);
            else
                Stretch(msg.pt);
            break;
        // Key messages are consumed, not dispatched, so Ctrl and Shift change only the drag state.
        // During a resize the only key with an effect is Escape.
        case WM_KEYUP:
            if (m_bDragging)
                OnKey((int)msg.wParam, FALSE);
            break;
        case WM_KEYDOWN:
            if (m_bDragging)
                OnKey((int)msg.wParam, TRUE);
            // Escape cancels drags and resizes alike, after OnKey has seen the key.
            if (msg.wParam == VK_ESCAPE) {
                CancelLoop();
                return FALSE;
            }
            break;
        // A right click aborts the loop without docking or floating the bar.
        case WM_RBUTTONDOWN:
            CancelLoop();
            return FALSE;
        // All other messages, paints included, are dispatched, so other windows keep updating
        // during the loop.
        default:
            ::DispatchMessageA(&msg);
            break;
        }
    }
    // Losing the capture to another window ends the loop here, which is handled as a cancel.
    CancelLoop();
    return FALSE;
}

// The outline is removed before the bar moves, so the erase matches the screen as it was drawn. A
// dock bar that was hit receives the bar at the dropped rectangle; otherwise the bar floats.
void CDockContext::EndDrag()
{
    CancelLoop();
    // The value is 0 when Ctrl forced a floating drop or when no dock bar was hit at the last
    // move.
    if (m_dwOverDockStyle != 0) {
        CDockBar* pDockBar = GetDockBar(m_dwOverDockStyle);
        if (pDockBar != nullptr) {
            CRect rect = (m_dwOverDockStyle & CBRS_ORIENT_VERT) ? m_rectDragVert : m_rectDragHorz;
            UINT uID = (UINT)::GetDlgCtrlID(pDockBar->m_hWnd);
            // The dock position is stored in the dock bar's client coordinates, and only for ids
            // from AFX_IDW_DOCKBAR_TOP to AFX_IDW_DOCKBAR_BOTTOM. ToggleDocking uses it to send a
            // floating bar back to this spot.
            if (uID >= AFX_IDW_DOCKBAR_TOP && uID <= AFX_IDW_DOCKBAR_BOTTOM) {
                m_uMRUDockID = uID;
                m_rectMRUDockPos = rect;
                pDockBar->ScreenToClient(&m_rectMRUDockPos);
            }
            m_pDockSite->DockControlBar(m_pBar, pDockBar, &rect);
            m_pDockSite->RecalcLayout();
        }
    }
    else
        FloatAtDrop();
    m_bDragging = FALSE;
}

// Records the floating style and position as the most recent ones, which ToggleDocking reuses,
// then floats the bar where its frame outline was shown.
void CDockContext::FloatAtDrop()
{
    // A bar of fixed size floats turned the way it was dragged; others float across the top.
    if (!(m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && ((IsVert(m_dwStyle) && !m_bFlip) || (IsHorz(m_dwStyle) && m_bFlip))) {
        // CBRS_FLOAT_MULTI is taken from the bar's dock style, so the new frame accepts other bars
        // only if this bar allows it.
        m_dwMRUFloatStyle = CBRS_ALIGN_LEFT | (m_dwDockStyle & CBRS_FLOAT_MULTI);
        m_ptMRUFloatPos = m_rectFrameDragVert.TopLeft();
    }
    else {
        m_dwMRUFloatStyle = CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI);
        m_ptMRUFloatPos = m_rectFrameDragHorz.TopLeft();
    }
    m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
}

// Resizes a floating dynamic bar. All three rectangles start at the bar's most recently used
// horizontal size, and m_rectFrameBorders keeps the frame's border on each side as offsets between
// the frame and client rectangles.
void CDockContext::StartResize(int nHitTest, CPoint pt)
{
    const AFX_BARDATA& data = AfxGetBarData();
    m_bDragging = FALSE;
    InitLoop();
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    m_ptLast = pt;
    m_nHitTest = nHitTest;
    CSize size = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
    m_rectRequestedSize = CRect(rect.TopLeft(), size);
    m_rectActualSize = CRect(rect.TopLeft(), size);
    m_rectActualFrameSize = CRect(rect.TopLeft(), size);
    CMiniFrameWnd::CalcBorders(&m_rectActualFrameSize);
    m_rectActualFrameSize.InflateRect(-data.cxBorder2, -data.cyBorder2);
    // This is not a real rectangle. Left and top hold the frame-minus-bar offsets, which are
    // negative; right and bottom hold positive ones. Width() and Height() are therefore the total
    // border in each direction: offsets of -4 and +4 give a Width() of 8.
    m_rectFrameBorders = CRect(CPoint(m_rectActualFrameSize.left - m_rectActualSize.left,
                                      m_rectActualFrameSize.top - m_rectActualSize.top),
                               CPoint(m_rectActualFrameSize.right - m_rectActualSize.right,
                                      m_rectActualFrameSize.bottom - m_rectActualSize.bottom));
    // Zero selects DrawFocusRect's floating branch, with its thick halftone outline.
    m_dwOverDockStyle = 0;
    // Stretching to the unchanged start point draws the first outline without moving any edge.
    Stretch(pt);
    Track();
}

// Moves the dragged edge of the requested rectangle by the cursor's movement and has the bar
// commit a layout for that length. The bar may answer with another size, so the actual rectangles
// follow the bar's answer, not the cursor.
void CDockContext::Stretch(CPoint pt)
{
    CSize offset = pt - m_ptLast;
    int nLength = 0;
    DWORD dwMode = LM_HORZ;
    // The left and right edges request a width. Every other hit code requests a height, with
    // LM_LENGTHY.
    if (m_nHitTest == HTLEFT || m_nHitTest == HTRIGHT) {
        if (m_nHitTest == HTLEFT)
            m_rectRequestedSize.left += offset.cx;
        else
            m_rectRequestedSize.right += offset.cx;
        nLength = m_rectRequestedSize.Width();
    }
    else {
        dwMode |= LM_LENGTHY;
        if (m_nHitTest == HTTOP)
            m_rectRequestedSize.top += offset.cy;
        else
            m_rectRequestedSize.bottom += offset.cy;
        nLength = m_rectRequestedSize.Height();
    }
    // An edge dragged past the opposite one would give a negative length, so it is clamped to 0
    // before being passed to the bar.
    nLength = max(nLength, 0);
    CSize size = m_pBar->CalcDynamicLayout(nLength, dwMode | LM_COMMIT);

    // The frame keeps the edges opposite the dragged one.
    if (m_nHitTest == HTLEFT || m_nHitTest == HTTOP) {
        // The right and bottom edges stay put. With the right edge at 500 and an answer of 120 by
        // 40, left becomes 380.
        m_rectActualSize.left = m_rectActualSize.right - size.cx;
        m_rectActualSize.top = m_rectActualSize.bottom - size.cy;
        m_rectActualFrameSize.left = m_rectActualFrameSize.right - (size.cx + m_rectFrameBorders.Width());
        m_rectActualFrameSize.top = m_rectActualFrameSize.bottom - (size.cy + m_rectFrameBorders.Height());
    }
    else {
        m_rectActualSize.right = m_rectActualSize.left + size.cx;
        m_rectActualSize.bottom = m_rectActualSize.top + size.cy;
        // The frame adds the total border: with left at 100, size.cx 120 and a border width of 8,
        // right becomes 228.
        m_rectActualFrameSize.right = m_rectActualFrameSize.left + size.cx + m_rectFrameBorders.Width();
        m_rectActualFrameSize.bottom = m_rectActualFrameSize.top + size.cy + m_rectFrameBorders.Height();
    }
    m_ptLast = pt;
    DrawFocusRect();
}

// The bar commits its final width and is then floated at the frame's new top-left corner. If it is
// already alone in a matching frame, FloatControlBar only moves that frame.
void CDockContext::EndResize()
{
    CancelLoop();
    m_pBar->CalcDynamicLayout(m_rectActualSize.Width(), LM_HORZ | LM_COMMIT);
    m_pDockSite->FloatControlBar(m_pBar, m_rectActualFrameSize.TopLeft(),
                                 CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI) | CBRS_SIZE_DYNAMIC);
}

// Handles a double-click on a floating caption. A floating bar returns to its remembered dock
// position, and a docked bar floats at its remembered float point.
void CDockContext::ToggleDocking()
{
    if (m_pBar->IsFloating()) {
        // A bar that may not dock on any side stays floating.
        if (m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY) {
            CRect rect = m_rectMRUDockPos;
            CDockBar* pDockBar = nullptr;
            // With no remembered dock id, or no dock bar found for it, pDockBar stays null and
            // ReDockControlBar picks the side.
            if (m_uMRUDockID != 0) {
                pDockBar = DockBarOf(::GetDlgItem(m_pDockSite->m_hWnd, m_uMRUDockID));
                if (pDockBar != nullptr)
                    pDockBar->ClientToScreen(&rect);
            }
            m_pDockSite->ReDockControlBar(m_pBar, pDockBar, &rect);
            m_pDockSite->RecalcLayout();
        }
    }
    else {
        CPoint ptFloat = m_ptMRUFloatPos;
        // A negative float point means none was recorded; the constructor starts at -1,-1. The bar
        // then floats at its remembered dock position, converted from its parent's client area to
        // the screen.
        if (ptFloat.x < 0 || ptFloat.y < 0) {
            ptFloat = m_rectMRUDockPos.TopLeft();
            if (CWnd* pParent = m_pBar->GetParent())
                pParent->ClientToScreen(&ptFloat);
        }
        m_pDockSite->FloatControlBar(m_pBar, ptFloat, m_dwMRUFloatStyle);
    }
}

// ---- CMiniFrameWnd ------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
    ON_WM_NCHITTEST()
    ON_WM_NCACTIVATE()
    ON_WM_GETMINMAXINFO()
    ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
END_MESSAGE_MAP()

CMiniFrameWnd::CMiniFrameWnd() = default;

// nID is passed on to CreateEx, which does not use it.
BOOL CMiniFrameWnd::Create(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT)
{
    // Without a class name, a class is registered with double-click messages, the arrow cursor and
    // the button-face background.
    if (lpClassName == nullptr)
        lpClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    return CFrameWnd::Create(lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nullptr, dwExStyle, nullptr);
}

// The MFS_ thick-frame styles map to WS_THICKFRAME, and a full caption makes the window a tool
// window. WS_EX_CLIENTEDGE is stripped after the base class has adjusted the styles.
BOOL CMiniFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (cs.style & (MFS_4THICKFRAME | MFS_THICKFRAME))
        cs.style |= WS_THICKFRAME;
    if ((cs.style & WS_CAPTION) == WS_CAPTION)
        cs.dwExStyle |= WS_EX_TOOLWINDOW;
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

// Turns a client rectangle into a mini frame's outer rectangle, in place. WS_EX_TOOLWINDOW is
// always added, so the tool-window caption is used.
void CMiniFrameWnd::CalcBorders(LPRECT lpClientRect, DWORD dwStyle, DWORD dwExStyle)
{
    ::AdjustWindowRectEx(lpClientRect, dwStyle & ~(DWORD)0xFFFF, FALSE, dwExStyle | WS_EX_TOOLWINDOW);
}

void CMiniFrameWnd::OnGetMinMaxInfo(MINMAXINFO* pMMI)
{
    // A floating frame may be as small as its bars: no smaller than its non-client area.
    CFrameWnd::OnGetMinMaxInfo(pMMI);
    CRect rectWindow, rectClient;
    GetWindowRect(&rectWindow);
    GetClientRect(&rectClient);
    // rectClient.right and rectClient.bottom are the client width and height, so the differences
    // are the non-client sizes. A 200 by 120 window with a 192 by 100 client gives a minimum of 8
    // by 20.
    pMMI->ptMinTrackSize.x = rectWindow.Width() - rectClient.right;
    pMMI->ptMinTrackSize.y = rectWindow.Height() - rectClient.bottom;
}

// Starts from the default hit code and narrows it. A blocked system menu acts as caption, a frame
// that only moves turns its sizing borders into caption, and MFS_4THICKFRAME maps each corner to
// one edge so the frame sizes in one direction at a time.
LRESULT CMiniFrameWnd::OnNcHitTest(CPoint point)
{
    DWORD dwStyle = GetStyle();
    LRESULT nHit = Default();
    if ((dwStyle & MFS_BLOCKSYSMENU) && nHit == HTSYSMENU)
        nHit = HTCAPTION;
    // Only sizing codes and the grow box go on to the rules below.
    if ((nHit < HTSIZEFIRST || nHit > HTSIZELAST) && nHit != HTGROWBOX)
        return nHit;
    // A frame that only moves has no sizing borders.
    if (dwStyle & MFS_MOVEFRAME)
        return HTCAPTION;
    if (dwStyle & MFS_4THICKFRAME) {
        CRect rect;
        GetWindowRect(&rect);
        // rect is the window minus the frame thickness. A point above its top in a top corner is
        // on the top edge; any other point there is on the side edge.
        rect.InflateRect(-::GetSystemMetrics(SM_CXFRAME), -::GetSystemMetrics(SM_CYFRAME));
        switch (nHit) {
        case HTTOPLEFT: return point.y < rect.top ? HTTOP : HTLEFT;
        case HTTOPRIGHT: return point.y < rect.top ? HTTOP : HTRIGHT;
        case HTBOTTOMLEFT: return point.y > rect.bottom ? HTBOTTOM : HTLEFT;
        // The grow box is handled like the bottom-right corner.
        case HTGROWBOX:
        case HTBOTTOMRIGHT: return point.y > rect.bottom ? HTBOTTOM : HTRIGHT;
        }
    }
    return nHit;
}

BOOL CMiniFrameWnd::OnNcActivate(BOOL bActive)
{
    // A synchronised frame shows the activation of its owner, which it learns through
    // WM_FLOATSTATUS; its own activation changes nothing.
    if ((GetStyle() & MFS_SYNCACTIVE) == 0)
        return (BOOL)DefWindowProc(WM_NCACTIVATE, bActive, 0);
    return TRUE;
}

// Handles each pair of the owner's flags on its own: show or hide, enable or disable, activate or
// deactivate. The result is 1 only when both the frame and the message carry the sync-active flag.
LRESULT CMiniFrameWnd::OnFloatStatus(WPARAM wParam, LPARAM)
{
    LRESULT lResult = 0;
    if ((GetStyle() & MFS_SYNCACTIVE) && (wParam & FS_SYNCACTIVE))
        lResult = 1;
    if (wParam & (FS_SHOW | FS_HIDE))
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     ((wParam & FS_SHOW) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE |
                         SWP_NOACTIVATE);
    if (wParam & (FS_ENABLE | FS_DISABLE))
        EnableWindow((wParam & FS_ENABLE) != 0);
    if ((wParam & (FS_ACTIVATE | FS_DEACTIVATE)) && (GetStyle() & MFS_SYNCACTIVE)) {
        // MFS_SYNCACTIVE is removed around the send because OnNcActivate ignores activation while
        // that style is set. The style is restored afterwards.
        ModifyStyle(MFS_SYNCACTIVE, 0);
        SendMessage(WM_NCACTIVATE, (wParam & FS_ACTIVATE) != 0);
        ModifyStyle(0, MFS_SYNCACTIVE);
    }
    return lResult;
}

// ---- CMiniDockFrameWnd --------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
    ON_WM_CLOSE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE)
{
    // The dock bar is a member of this frame, so it must not delete itself when its window is
    // destroyed.
    m_wndDockBar.m_bAutoDelete = FALSE;
}

// A dynamic bar's frame drops MFS_MOVEFRAME, so OnNcHitTest reports its sizing borders and
// OnNcLButtonDown turns a press on them into StartResize.
BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_4THICKFRAME | MFS_SYNCACTIVE |
                    MFS_BLOCKSYSMENU | FWS_SNAPTOBARS;
    if (dwBarStyle & CBRS_SIZE_DYNAMIC)
        dwStyle &= ~MFS_MOVEFRAME;
    return CreateFrame(pParent, dwStyle, dwBarStyle, &m_wndDockBar);
}

BOOL CMiniDockFrameWnd::CreateFrame(CWnd* pParent, DWORD dwStyle, DWORD dwBarStyle, CDockBar* pDockBar)
{
    // No layout until a bar is docked.
    m_bInRecalcLayout = TRUE;
    CRect rect;
    if (!CMiniFrameWnd::CreateEx(0, nullptr, "", dwStyle, rect, pParent))
        return FALSE;   // the frame deleted itself

    // The system menu loses Size, and Close is replaced by an item labelled with the AFX_IDS_HIDE
    // string whenever that string loads. The command stays SC_CLOSE, which OnClose turns into
    // hiding the bars.
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != nullptr) {
        pSysMenu->DeleteMenu(SC_SIZE, MF_BYCOMMAND);
        CString strHide;
        if (strHide.LoadString(AFX_IDS_HIDE)) {
            pSysMenu->DeleteMenu(SC_CLOSE, MF_BYCOMMAND);
            pSysMenu->AppendMenu(MF_STRING | MF_ENABLED, SC_CLOSE, strHide);
        }
    }

    // Left or right in the bar's style gives a left-aligned dock bar; any other style gives a
    // top-aligned one.
    DWORD dwBarAlign = (dwBarStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    dwBarAlign |= dwBarStyle & CBRS_FLOAT_MULTI;
    // Created in the docking frame, so that it is one of that frame's bars, then moved here.
    if (!pDockBar->Create(pParent, WS_CHILD | WS_VISIBLE | dwBarAlign, AFX_IDW_DOCKBAR_FLOAT)) {
        m_bInRecalcLayout = FALSE;
        DestroyWindow();
        return FALSE;
    }
    pDockBar->SetParent(this);
    m_bInRecalcLayout = FALSE;
    return TRUE;
}

// Skips slot 0 of m_arrBars and returns the first position for which GetDockedControlBar gives a
// bar, or nullptr if there is none.
CControlBar* CMiniDockFrameWnd::GetFirstBar()
{
    CDockBar* pDockBar = DockBarOf(::GetDlgItem(m_hWnd, AFX_IDW_DOCKBAR_FLOAT));
    if (pDockBar == nullptr)
        return nullptr;
    for (int nPos = 1; nPos < pDockBar->m_arrBars.GetSize(); nPos++) {
        if (CControlBar* pBar = pDockBar->GetDockedControlBar(nPos))
            return pBar;
    }
    return nullptr;
}

// While CreateFrame is building the frame, the flag blocks layout entirely.
void CMiniDockFrameWnd::RecalcLayout(BOOL bNotify)
{
    if (m_bInRecalcLayout)
        return;
    CMiniFrameWnd::RecalcLayout(bNotify);
    // The caption follows the dock bar's title.
    if (CWnd* pDockBar = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_DOCKBAR_FLOAT))) {
        CString strTitle, strOld;
        pDockBar->GetWindowText(strTitle);
        GetWindowText(strOld);
        // The title is set only when it differs, so an unchanged caption is not rewritten on every
        // layout.
        if (strTitle != strOld)
            SetWindowText(strTitle);
    }
}

void CMiniDockFrameWnd::OnClose()
{
    // Closing a floating frame hides its bars; the bars stay.
    if (CDockBar* pDockBar = DockBarOf(::GetDlgItem(m_hWnd, AFX_IDW_DOCKBAR_FLOAT)))
        pDockBar->ShowAll(FALSE);
}

// A caption press on a frame holding a single bar (no CBRS_FLOAT_MULTI) starts dragging that bar,
// and a border press starts resizing it. A frame with several bars, or a bar without a dock
// context, falls through to the base class.
void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    CDockBar* pDockBar = DockBarOf(::GetDlgItem(m_hWnd, AFX_IDW_DOCKBAR_FLOAT));
    if (nHitTest == HTCAPTION) {
        // The top-level parent is activated before Track's modal loop starts.
        AfxActivateTopParent(this);
        if (pDockBar != nullptr && (pDockBar->m_dwStyle & CBRS_FLOAT_MULTI) == 0) {
            CControlBar* pBar = GetFirstBar();
            if (pBar != nullptr && pBar->m_pDockContext != nullptr) {
                pBar->m_pDockContext->StartDrag(point);
                return;
            }
        }
    }
    else if (nHitTest >= HTSIZEFIRST && nHitTest <= HTSIZELAST) {
        AfxActivateTopParent(this);
        CControlBar* pBar = GetFirstBar();
        if (pBar != nullptr && pBar->m_pDockContext != nullptr) {
            pBar->m_pDockContext->StartResize(nHitTest, point);
            return;
        }
    }
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

// A double-click on the caption of a single-bar frame toggles that bar's docking; any other
// double-click goes to the base class.
void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    CDockBar* pDockBar = DockBarOf(::GetDlgItem(m_hWnd, AFX_IDW_DOCKBAR_FLOAT));
    if (nHitTest == HTCAPTION && pDockBar != nullptr && (pDockBar->m_dwStyle & CBRS_FLOAT_MULTI) == 0) {
        CControlBar* pBar = GetFirstBar();
        if (pBar != nullptr && pBar->m_pDockContext != nullptr) {
            pBar->m_pDockContext->ToggleDocking();
            return;
        }
    }
    CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

// ---- CFrameWnd: control bars and docking ----------------------------------------------------------

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // Duplicates are refused, so a bar appears in the list at most once.
    if (m_listControlBars.Find(pBar) == nullptr)
        m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    POSITION pos = m_listControlBars.Find(pBar);
    if (pos != nullptr)
        m_listControlBars.RemoveAt(pos);
}

// A linear search by window id. Id 0 never matches, and bars without a window are passed over.
CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    if (nID == 0)
        return nullptr;
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != nullptr) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (pBar->m_hWnd != nullptr && (UINT)::GetDlgCtrlID(pBar->m_hWnd) == nID)
            return pBar;
    }
    return nullptr;
}

// Creates one dock bar for each requested side that has none yet, in s_dockBarMap order, so
// calling again with more sides adds only the missing ones. A window that cannot be created
// throws.
void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    if (m_pFloatingFrameClass == nullptr)
        m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    for (int i = 0; i < 4; i++) {
        // The side's CBRS_ flag must be among dwDockStyle's alignment bits.
        if (s_dockBarMap[i][1] & dwDockStyle & CBRS_ALIGN_ANY) {
            if (GetControlBar(s_dockBarMap[i][0]) == nullptr) {
                CDockBar* pDock = new CDockBar;
                if (!pDock->Create(this, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD | WS_VISIBLE | s_dockBarMap[i][1],
                                   s_dockBarMap[i][0]))
                    AfxThrowResourceException();
            }
        }
    }
}

// Id 0 docks on the side that matches the bar's own alignment. An id naming something that is not
// a dock bar ends up there too, because the dynamic_cast gives nullptr.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    CDockBar* pDockBar = nDockBarID == 0 ? nullptr : dynamic_cast<CDockBar*>(GetControlBar(nDockBarID));
    DockControlBar(pBar, pDockBar, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (pDockBar == nullptr) {
        // Picks the first side whose alignment equals the bar's alignment bits exactly. A bar with
        // several alignment bits, or none, matches no side and is left undocked.
        for (int i = 0; i < 4 && pDockBar == nullptr; i++) {
            if ((s_dockBarMap[i][1] & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY))
                pDockBar = dynamic_cast<CDockBar*>(GetControlBar(s_dockBarMap[i][0]));
        }
    }
    if (pDockBar != nullptr)
        pDockBar->DockControlBar(pBar, lpRect);
}

void CFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (pDockBar == nullptr) {
        for (int i = 0; i < 4 && pDockBar == nullptr; i++) {
            if ((s_dockBarMap[i][1] & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY))
                pDockBar = dynamic_cast<CDockBar*>(GetControlBar(s_dockBarMap[i][0]));
        }
        // A floating bar's alignment names no side: the first side it may dock to.
        for (int i = 0; i < 4 && pDockBar == nullptr; i++) {
            if (s_dockBarMap[i][1] & pBar->m_dwDockStyle & CBRS_ALIGN_ANY)
                pDockBar = dynamic_cast<CDockBar*>(GetControlBar(s_dockBarMap[i][0]));
        }
    }
    if (pDockBar != nullptr)
        pDockBar->ReDockControlBar(pBar, lpRect);
}

// Creates the frame class set through m_pFloatingFrameClass, or CMiniDockFrameWnd by default, from
// its runtime class. An object not derived from CMiniDockFrameWnd is deleted and the call throws.
CMiniDockFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD dwStyle)
{
    CRuntimeClass* pClass = m_pFloatingFrameClass != nullptr ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
    CObject* pObject = pClass->CreateObject();
    auto* pFrame = dynamic_cast<CMiniDockFrameWnd*>(pObject);
    if (pFrame == nullptr) {
        delete pObject;
        AfxThrowNotSupportedException();
    }
    if (!pFrame->Create(this, dwStyle))
        AfxThrowResourceException();    // the frame deleted itself
    return pFrame;
}

// Floats a bar at a screen point. A bar already alone in a floating frame of matching alignment
// just moves that frame; otherwise a new frame is created and the bar is docked into its floating
// dock bar.
void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (pBar->m_pDockSite != nullptr && pBar->m_pDockBar != nullptr) {
        CDockBar* pDockBar = pBar->m_pDockBar;
        if (pDockBar->m_bFloating && pDockBar->GetDockedCount() == 1 &&
            (dwStyle & pDockBar->m_dwStyle & CBRS_ALIGN_ANY) != 0) {
            // Already floating alone: only the frame moves.
            CFrameWnd* pDockFrame = pDockBar->GetParentFrame();
            pDockFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            pDockFrame->RecalcLayout(TRUE);
            pDockFrame->UpdateWindow();
            return;
        }
    }
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        // A dynamic bar always floats horizontally: a vertical request becomes CBRS_ALIGN_TOP, and
        // all other flags are kept.
        if (dwStyle & CBRS_ORIENT_VERT) {
            dwStyle &= ~CBRS_ALIGN_ANY;
            dwStyle |= CBRS_ALIGN_TOP;
        }
    }
    CMiniDockFrameWnd* pDockFrame = CreateFloatingFrame(dwStyle);
    pDockFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A frame without an owner takes the bar as its owner.
    if (pDockFrame->m_hWndOwner == nullptr)
        pDockFrame->m_hWndOwner = pBar->m_hWnd;
    CDockBar* pDockBar = DockBarOf(::GetDlgItem(pDockFrame->m_hWnd, AFX_IDW_DOCKBAR_FLOAT));
    pDockBar->DockControlBar(pBar);
    pDockFrame->RecalcLayout(TRUE);
    // The frame is shown, without activation, only if the bar is visible. A hidden bar's frame
    // stays hidden until ShowControlBar shows it.
    if (pBar->GetStyle() & WS_VISIBLE) {
        pDockFrame->ShowWindow(SW_SHOWNA);
        pDockFrame->UpdateWindow();
    }
}

// Shows or hides a bar either now or through a delayed layout. It then keeps a floating bar's
// frame in step with its visible bars: the frame is shown when one bar is visible, hidden when
// none is, and laid out again otherwise.
void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    CFrameWnd* pParentFrame = pBar->GetDockingFrame();
    if (pParentFrame == nullptr)
        return;
    if (bDelay) {
        pBar->DelayShow(bShow);
        pParentFrame->DelayRecalcLayout();
    }
    else {
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                           SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                               (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        pBar->DelayShow(bShow);
        // Hiding a floating bar needs no layout here; its frame is hidden or laid out again below.
        if (bShow || !pBar->IsFloating())
            pParentFrame->RecalcLayout(FALSE);
    }
    if (pBar->IsFloating()) {
        // Without a dock bar, the count is taken as 1 for a show and 0 for a hide.
        int nVisCount = pBar->m_pDockBar != nullptr ? pBar->m_pDockBar->GetDockedVisibleCount() : (bShow ? 1 : 0);
        if (nVisCount == 1 && bShow) {
            // Any pending delayed command is reset first. A delayed call then records SW_SHOWNA
            // instead of showing the frame at once.
            pParentFrame->m_nShowDelay = -1;
            if (bDelay)
                pParentFrame->m_nShowDelay = SW_SHOWNA;
            else
                pParentFrame->ShowWindow(SW_SHOWNA);
        }
        else if (nVisCount == 0) {
            pParentFrame->m_nShowDelay = -1;
            if (bDelay)
                pParentFrame->m_nShowDelay = SW_HIDE;
            else
                pParentFrame->ShowWindow(SW_HIDE);
        }
        else if (!bDelay)
            pParentFrame->RecalcLayout(FALSE);
    }
}

// Walks the list in order and returns at the first visible dock bar whose side is allowed and
// whose window meets rect. The result is the style bits both share (alignment and float-multi), or
// 0 if none is hit.
DWORD CFrameWnd::CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar)
{
    // Floating dock bars take bars only when both allow several bars.
    dwDockStyle &= CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI;
    if (ppDockBar != nullptr)
        *ppDockBar = nullptr;
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != nullptr) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (!pBar->IsDockBar() || pBar->m_hWnd == nullptr)
            continue;
        auto* pDockBar = static_cast<CDockBar*>(pBar);
        if (pDockBar->IsWindowVisible() && (pDockBar->m_dwStyle & dwDockStyle & CBRS_ALIGN_ANY) &&
            (!pDockBar->m_bFloating || (dwDockStyle & pDockBar->m_dwStyle & CBRS_FLOAT_MULTI))) {
            CRect rectBar;
            pDockBar->GetWindowRect(&rectBar);
            // An empty dock bar has zero width or height, and IntersectRect never reports an
            // overlap with it. Growing it by one pixel lets an empty side still catch a drop along
            // its line.
            if (rectBar.Width() == 0)
                rectBar.right++;
            if (rectBar.Height() == 0)
                rectBar.bottom++;
            // IntersectRect returns nonzero only for a non-empty overlap.
            if (rectBar.IntersectRect(rectBar, rect)) {
                if (ppDockBar != nullptr)
                    *ppDockBar = pDockBar;
                return pDockBar->m_dwStyle & dwDockStyle;
            }
        }
    }
    return 0;
}

void CFrameWnd::DestroyDockBars()
{
    // The list changes while dock bars and floating frames go: work on a copy.
    CPtrList listDockBars;
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != nullptr) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (pBar->IsDockBar())
            listDockBars.AddTail(pBar);
    }
    pos = listDockBars.GetHeadPosition();
    while (pos != nullptr) {
        auto* pDockBar = static_cast<CDockBar*>(listDockBars.GetNext(pos));
        if (m_listControlBars.Find(pDockBar) == nullptr || pDockBar->m_hWnd == nullptr)
            continue;   // gone with an earlier floating frame
        // A floating dock bar goes with its mini frame, because destroying a window also destroys
        // its children. A dock bar whose parent frame is this one is destroyed directly.
        if (pDockBar->m_bFloating) {
            CFrameWnd* pFrameWnd = pDockBar->GetParentFrame();
            if (pFrameWnd != nullptr && pFrameWnd != this)
                pFrameWnd->DestroyWindow();
            else
                pDockBar->DestroyWindow();
        }
        else
            pDockBar->DestroyWindow();
    }
}

// Reads the layout saved under lpszProfileName and applies it. Profile() throws if no store is
// available.
void CFrameWnd::LoadBarState(LPCSTR lpszProfileName)
{
    CDockState state;
    state.LoadState(lpszProfileName);
    SetDockState(state);
}

void CFrameWnd::SaveBarState(LPCSTR lpszProfileName) const
{
    CDockState state;
    GetDockState(state);
    state.SaveState(lpszProfileName);
}

// Builds a fresh state with one record per listed bar that has a window, dock bars included, in
// list order. The state owns the records and frees them in Clear.
void CFrameWnd::GetDockState(CDockState& state) const
{
    state.Clear();
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != nullptr) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (pBar->m_hWnd == nullptr)
            continue;
        auto* pInfo = new CControlBarInfo;
        pBar->GetBarInfo(pInfo);
        state.m_arrBarInfo.Add(pInfo);
    }
}

// Takes each bar named in any record's id list out of its current dock bar. Zero entries, and
// entries with any of the masked upper bits set, are skipped.
void AfxDetachDockStateBars(CFrameWnd* pFrame, const CDockState& state)
{
    for (int i = 0; i < state.m_arrBarInfo.GetSize(); i++) {
        auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        for (int j = 0; j < pInfo->m_arrBarID.GetSize(); j++) {
            UINT_PTR v = (UINT_PTR)pInfo->m_arrBarID[j];
            if (v == 0 || (v & 0xFFFF0000) != 0)
                continue;
            CControlBar* pBar = pFrame->GetControlBar((UINT)v);
            if (pBar != nullptr && !pBar->IsDockBar() && pBar->m_pDockBar != nullptr)
                pBar->m_pDockBar->DetachBar(pBar);
        }
    }
}

// After SetBarInfo, any non-dock bar that still points at a dock bar but is not listed there
// (FindBar at most 0) is appended to it with a following null slot.
void AfxReattachDockStateBars(CFrameWnd* pFrame)
{
    POSITION pos = pFrame->m_listControlBars.GetHeadPosition();
    while (pos != nullptr) {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        CDockBar* pDockBar = pBar->m_pDockBar;
        if (!pBar->IsDockBar() && pDockBar != nullptr && pDockBar->FindBar(pBar) <= 0) {
            pDockBar->m_arrBars.Add(pBar);
            pDockBar->m_arrBars.Add(nullptr);
        }
    }
}

void CFrameWnd::SetDockState(const CDockState& state)
{
    // The bars the state places leave their dock bars first; each dock bar's record then lists
    // them where they were.
    AfxDetachDockStateBars(this, state);
    // First the floating frames the state needs, and each record's bar.
    for (int i = 0; i < state.m_arrBarInfo.GetSize(); i++) {
        auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (pInfo->m_bFloating) {
            // The frame's alignment comes from the saved orientation. The 10 by 10 rectangle only
            // carries the saved point through CalcWindowRect, which turns a client position into
            // the frame's window position.
            CMiniDockFrameWnd* pDockFrame = CreateFloatingFrame(pInfo->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
            CRect rect(pInfo->m_pointPos, CSize(10, 10));
            pDockFrame->CalcWindowRect(&rect);
            pDockFrame->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            // For a floating record, the bar is the new frame's floating dock bar, which
            // SetBarInfo then fills with the bars in the record's list.
            pInfo->m_pBar = DockBarOf(::GetDlgItem(pDockFrame->m_hWnd, AFX_IDW_DOCKBAR_FLOAT));
        }
        else
            pInfo->m_pBar = GetControlBar(pInfo->m_nBarID);
        // The width is set before the next loop runs SetBarInfo, so the layout already uses it.
        if (pInfo->m_pBar != nullptr)
            pInfo->m_pBar->m_nMRUWidth = pInfo->m_nMRUWidth;
    }
    // Then every bar takes its place.
    for (int i = 0; i < state.m_arrBarInfo.GetSize(); i++) {
        auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (pInfo->m_pBar != nullptr)
            pInfo->m_pBar->SetBarInfo(pInfo, this);
    }
    // A bar whose new place could not be made stays in its old dock bar.
    AfxReattachDockStateBars(this);
    // Floating frames that hold a visible bar show up.
    for (int i = 0; i < state.m_arrBarInfo.GetSize(); i++) {
        auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (pInfo->m_pBar == nullptr || !pInfo->m_bFloating)
            continue;
        auto* pDockBar = static_cast<CDockBar*>(pInfo->m_pBar);
        CFrameWnd* pFrameWnd = pDockBar->GetParentFrame();
        if (pDockBar->GetDockedCount() == 0) {
            pFrameWnd->DestroyWindow();     // none of its bars exists any more
            pInfo->m_pBar = nullptr;
        }
        else if (pDockBar->GetDockedVisibleCount() > 0) {
            pFrameWnd->RecalcLayout();
            pFrameWnd->ShowWindow(SW_SHOWNA);
        }
    }
    // The main frame's layout is deferred rather than done now.
    DelayRecalcLayout();
}

// ---- CControlBarInfo ----------------------------------------------------------------------------

namespace {

// Section names: one summary section per profile name, and one section per saved record, numbered
// from 0.
const char szSummarySection[] = "%s-Summary";
const char szBarSection[] = "%s-Bar%d";
const char szBars[] = "Bars";
const char szScreenCX[] = "ScreenCX";
const char szScreenCY[] = "ScreenCY";
const char szBarID[] = "BarID";
const char szVisible[] = "Visible";
const char szFloating[] = "Floating";
const char szHorz[] = "Horz";
const char szXPos[] = "XPos";
const char szYPos[] = "YPos";
const char szMRUWidth[] = "MRUWidth";
const char szDocking[] = "Docking";
const char szMRUDockID[] = "MRUDockID";
const char szMRUDockLeftPos[] = "MRUDockLeftPos";
const char szMRUDockRightPos[] = "MRUDockRightPos";
const char szMRUDockTopPos[] = "MRUDockTopPos";
const char szMRUDockBottomPos[] = "MRUDockBottomPos";
const char szMRUFloatStyle[] = "MRUFloatStyle";
const char szMRUFloatXPos[] = "MRUFloatXPos";
const char szMRUFloatYPos[] = "MRUFloatYPos";
// Key for the i-th entry in a record's id list.
const char szBar[] = "Bar#%d";

// All profile access goes through here; with no store the call throws instead of returning null.
CProfileStore* Profile()
{
    CProfileStore* pStore = AfxGetProfile();
    if (pStore == nullptr)
        AfxThrowNotSupportedException();
    return pStore;
}

} // namespace

// -1,-1 and 32767 are the unset values that SaveState leaves unwritten and LoadState returns as
// defaults.
CControlBarInfo::CControlBarInfo()
    : m_nBarID(0), m_bVisible(FALSE), m_bFloating(FALSE), m_bHorz(FALSE), m_bDockBar(FALSE), m_pointPos(-1, -1),
      m_nMRUWidth(32767), m_bDocking(FALSE), m_uMRUDockID(0), m_dwMRUFloatStyle(0), m_pBar(nullptr)
{
}

// Writes one record to the section named from the profile name and nIndex, starting with a call
// that passes a null key and value. After that, only values that differ from LoadState's defaults
// are written. Returns FALSE for a record that is not kept, and the caller then reuses the index.
BOOL CControlBarInfo::SaveState(LPCSTR lpszProfileName, int nIndex)
{
    CProfileStore* pApp = Profile();
    CString section;
    section.Format(szBarSection, lpszProfileName, nIndex);
    pApp->WriteProfileString(section, nullptr, nullptr);

    // An empty dock bar where the frame puts it anyway needs no record.
    if (m_bDockBar && m_bVisible && !m_bFloating && m_pointPos.x == -1 && m_pointPos.y == -1 &&
        m_arrBarID.GetSize() <= 1)
        return FALSE;

    pApp->WriteProfileInt(section, szBarID, (int)m_nBarID);
    // Visible is written only when FALSE, and Horz and Floating only for floating bars, since
    // LoadState defaults these to TRUE, TRUE and FALSE.
    if (!m_bVisible)
        pApp->WriteProfileInt(section, szVisible, m_bVisible);
    if (m_bFloating) {
        pApp->WriteProfileInt(section, szHorz, m_bHorz);
        pApp->WriteProfileInt(section, szFloating, m_bFloating);
    }
    if (m_pointPos.x != -1)
        pApp->WriteProfileInt(section, szXPos, m_pointPos.x);
    if (m_pointPos.y != -1)
        pApp->WriteProfileInt(section, szYPos, m_pointPos.y);
    if (m_nMRUWidth != 32767)
        pApp->WriteProfileInt(section, szMRUWidth, (int)m_nMRUWidth);
    // The most recent dock and float data form one group, written only when m_bDocking is set.
    if (m_bDocking) {
        pApp->WriteProfileInt(section, szDocking, m_bDocking);
        pApp->WriteProfileInt(section, szMRUDockID, (int)m_uMRUDockID);
        pApp->WriteProfileInt(section, szMRUDockLeftPos, m_rectMRUDockPos.left);
        pApp->WriteProfileInt(section, szMRUDockTopPos, m_rectMRUDockPos.top);
        pApp->WriteProfileInt(section, szMRUDockRightPos, m_rectMRUDockPos.right);
        pApp->WriteProfileInt(section, szMRUDockBottomPos, m_rectMRUDockPos.bottom);
        pApp->WriteProfileInt(section, szMRUFloatStyle, (int)m_dwMRUFloatStyle);
        pApp->WriteProfileInt(section, szMRUFloatXPos, m_ptMRUFloatPos.x);
        pApp->WriteProfileInt(section, szMRUFloatYPos, m_ptMRUFloatPos.y);
    }
    // Id lists with fewer than two entries are not written, and LoadState then reads an empty
    // list.
    if (m_arrBarID.GetSize() > 1) {
        pApp->WriteProfileInt(section, szBars, m_arrBarID.GetSize());
        for (int i = 0; i < m_arrBarID.GetSize(); i++) {
            CString key;
            key.Format(szBar, i);
            pApp->WriteProfileInt(section, key, (int)(UINT_PTR)m_arrBarID[i]);
        }
    }
    return TRUE;
}

// Reads back one record and scales saved screen positions when the state was saved at another
// screen size. Returns FALSE for a section without a bar id.
BOOL CControlBarInfo::LoadState(LPCSTR lpszProfileName, int nIndex, CDockState* pDockState)
{
    CProfileStore* pApp = Profile();
    CString section;
    section.Format(szBarSection, lpszProfileName, nIndex);
    m_nBarID = pApp->GetProfileInt(section, szBarID, 0);
    // A section without its bar's id (or no section at all) names no bar: nothing else in it
    // is of use.
    if (m_nBarID == 0)
        return FALSE;
    m_bVisible = (BOOL)pApp->GetProfileInt(section, szVisible, TRUE);
    m_bHorz = (BOOL)pApp->GetProfileInt(section, szHorz, TRUE);
    m_bFloating = (BOOL)pApp->GetProfileInt(section, szFloating, FALSE);
    m_pointPos = CPoint((int)pApp->GetProfileInt(section, szXPos, -1), (int)pApp->GetProfileInt(section, szYPos, -1));
    // Only a point that was actually saved is scaled, so -1,-1 stays the unset mark.
    if (pDockState != nullptr && m_pointPos.x != -1 && m_pointPos.y != -1)
        pDockState->ScalePoint(m_pointPos);
    m_nMRUWidth = pApp->GetProfileInt(section, szMRUWidth, 32767);
    m_bDocking = (BOOL)pApp->GetProfileInt(section, szDocking, 0);
    if (m_bDocking) {
        m_uMRUDockID = pApp->GetProfileInt(section, szMRUDockID, 0);
        m_rectMRUDockPos.SetRect((int)pApp->GetProfileInt(section, szMRUDockLeftPos, 0),
                                 (int)pApp->GetProfileInt(section, szMRUDockTopPos, 0),
                                 (int)pApp->GetProfileInt(section, szMRUDockRightPos, 0),
                                 (int)pApp->GetProfileInt(section, szMRUDockBottomPos, 0));
        if (pDockState != nullptr)
            pDockState->ScaleRectPos(m_rectMRUDockPos);
        m_dwMRUFloatStyle = pApp->GetProfileInt(section, szMRUFloatStyle, 0);
        m_ptMRUFloatPos = CPoint((int)pApp->GetProfileInt(section, szMRUFloatXPos, 0),
                                 (int)pApp->GetProfileInt(section, szMRUFloatYPos, 0));
        // A negative float point is left unscaled.
        if (pDockState != nullptr && m_ptMRUFloatPos.x >= 0 && m_ptMRUFloatPos.y >= 0)
            pDockState->ScalePoint(m_ptMRUFloatPos);
    }
    // A damaged count reads no more than the largest list.
    int nBars = (int)pApp->GetProfileInt(section, szBars, 0);
    // A stored count of -5 reads no ids, and a count above nMaxBarIDs reads nMaxBarIDs ids.
    nBars = max(0, min(nBars, (int)nMaxBarIDs));
    m_arrBarID.RemoveAll();
    for (int i = 0; i < nBars; i++) {
        CString key;
        key.Format(szBar, i);
        m_arrBarID.Add((void*)(UINT_PTR)pApp->GetProfileInt(section, key, 0));
    }
    return m_nBarID != 0;
}

// Handles a record in a fixed order: id, visible, floating, horz and position; then, for version
// 2, the width, the docking flag and, when docking, the dock and float group; then SerializeEx's
// data and the id list with a WORD count. Loading must read exactly what storing wrote for the
// same version.
void CControlBarInfo::Serialize(CArchive& ar, CDockState* pDockState)
{
    // Without a dock state, version 2 is assumed.
    DWORD dwVersion = pDockState != nullptr ? pDockState->GetVersion() : 2;
    if (ar.IsStoring()) {
        ar << (DWORD)m_nBarID << (DWORD)m_bVisible << (DWORD)m_bFloating << (DWORD)m_bHorz;
        AfxSerializeLongs(ar, &m_pointPos.x, 2);
        if (dwVersion > 1) {
            ar << (DWORD)m_nMRUWidth << (DWORD)m_bDocking;
            if (m_bDocking) {
                ar << (DWORD)m_uMRUDockID;
                AfxSerializeLongs(ar, &m_rectMRUDockPos.left, 4);
                ar << m_dwMRUFloatStyle;
                AfxSerializeLongs(ar, &m_ptMRUFloatPos.x, 2);
            }
        }
        SerializeEx(ar, pDockState);
        ar << (WORD)m_arrBarID.GetSize();
        for (int i = 0; i < m_arrBarID.GetSize(); i++)
            ar << (DWORD)(UINT_PTR)m_arrBarID[i];
    }
    else {
        DWORD dw;
        ar >> dw;
        m_nBarID = dw;
        ar >> dw;
        m_bVisible = (BOOL)dw;
        ar >> dw;
        m_bFloating = (BOOL)dw;
        ar >> dw;
        m_bHorz = (BOOL)dw;
        AfxSerializeLongs(ar, &m_pointPos.x, 2);
        if (dwVersion > 1) {
            ar >> dw;
            m_nMRUWidth = dw;
            ar >> dw;
            m_bDocking = (BOOL)dw;
            if (m_bDocking) {
                ar >> dw;
                m_uMRUDockID = dw;
                AfxSerializeLongs(ar, &m_rectMRUDockPos.left, 4);
                ar >> m_dwMRUFloatStyle;
                AfxSerializeLongs(ar, &m_ptMRUFloatPos.x, 2);
            }
        }
        SerializeEx(ar, pDockState);
        WORD nCount;
        ar >> nCount;
        m_arrBarID.RemoveAll();
        for (int i = 0; i < nCount; i++) {
            ar >> dw;
            m_arrBarID.Add((void*)(UINT_PTR)dw);
        }
    }
}

// Called at the same point when storing and when loading; it reads and writes nothing here.
void CControlBarInfo::SerializeEx(CArchive&, CDockState*) {}

// Stores or loads nCount consecutive LONGs starting at pValues. It is used for CPoint and CRect
// members, whose coordinates lie next to each other in memory.
void AfxSerializeLongs(CArchive& ar, LONG* pValues, int nCount)
{
    for (int i = 0; i < nCount; i++) {
        if (ar.IsStoring())
            ar << pValues[i];
        else
            ar >> pValues[i];
    }
}

// ---- CDockState ---------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDockState, CObject, 0)

CDockState::CDockState() : m_dwVersion(2), m_bScaling(FALSE) {}

// The records belong to the state and are deleted with it.
CDockState::~CDockState()
{
    Clear();
}

// Deletes each record and empties the array; both LoadState and loading through Serialize call it
// first, so records do not pile up.
void CDockState::Clear()
{
    for (int i = 0; i < m_arrBarInfo.GetSize(); i++)
        delete static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
    m_arrBarInfo.RemoveAll();
}

// Every record that LoadState and Serialize create comes from here.
CControlBarInfo* CDockState::NewBarInfo()
{
    return new CControlBarInfo;
}

CSize CDockState::GetScreenSize() const
{
    return CSize(AfxGetDisplayResolution());
}

// Scaling is turned on only for a valid saved size that differs from the current screen. A missing
// size of 0 by 0 leaves positions as saved.
void CDockState::SetScreenSize(CSize size)
{
    m_sizeLogical = size;
    m_bScaling = size != GetScreenSize() && size.cx > 0 && size.cy > 0;
}

void CDockState::ScalePoint(CPoint& pt) const
{
    if (m_bScaling) {
        CSize sizeDevice = GetScreenSize();
        // MulDiv uses a 64-bit intermediate and rounds: x 960 saved on a 1920-wide screen becomes
        // 640 on a 1280-wide one.
        pt.x = ::MulDiv(pt.x, sizeDevice.cx, m_sizeLogical.cx);
        pt.y = ::MulDiv(pt.y, sizeDevice.cy, m_sizeLogical.cy);
    }
}

// Only the top-left corner is scaled; the rectangle keeps its size and is moved by the difference.
void CDockState::ScaleRectPos(CRect& rect) const
{
    if (m_bScaling) {
        CPoint pt = rect.TopLeft();
        ScalePoint(pt);
        rect.OffsetRect(pt.x - rect.left, pt.y - rect.top);
    }
}

// Reads the summary's count and saved screen size, caps the count at nMaxBars, then loads records
// 0 to count-1.
void CDockState::LoadState(LPCSTR lpszProfileName)
{
    Clear();
    CProfileStore* pApp = Profile();
    CString section;
    section.Format(szSummarySection, lpszProfileName);
    int nBars = (int)pApp->GetProfileInt(section, szBars, 0);
    CSize size((int)pApp->GetProfileInt(section, szScreenCX, 0), (int)pApp->GetProfileInt(section, szScreenCY, 0));
    // This must come before the records load, since each record's LoadState scales through this
    // state.
    SetScreenSize(size);
    nBars = max(0, min(nBars, (int)nMaxBars));
    // A damaged or missing section drops its own record only: the bars saved after it still
    // come back.
    for (int i = 0; i < nBars; i++) {
        CControlBarInfo* pInfo = NewBarInfo();
        if (!pInfo->LoadState(lpszProfileName, i, this)) {
            delete pInfo;
            continue;
        }
        m_arrBarInfo.Add(pInfo);
    }
}

// Records are written first, under consecutive indices, and a record that is not kept takes no
// index. The count written last is the number actually saved: three records with the middle one
// dropped give sections 0 and 1 and a count of 2.
void CDockState::SaveState(LPCSTR lpszProfileName)
{
    CProfileStore* pApp = Profile();
    int nIndex = 0;
    for (int i = 0; i < m_arrBarInfo.GetSize(); i++) {
        if (static_cast<CControlBarInfo*>(m_arrBarInfo[i])->SaveState(lpszProfileName, nIndex))
            nIndex++;
    }
    CString section;
    section.Format(szSummarySection, lpszProfileName);
    pApp->WriteProfileInt(section, szBars, nIndex);
    CSize size = GetScreenSize();
    pApp->WriteProfileInt(section, szScreenCX, size.cx);
    pApp->WriteProfileInt(section, szScreenCY, size.cy);
}

// Version 2 adds the screen size after the version number. Loading accepts only versions 1 and 2
// and throws badSchema for any other. Afterwards m_dwVersion is set to 2, so the state next stores
// in the newer form.
void CDockState::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_dwVersion;
        if (m_dwVersion > 1) {
            CSize size = GetScreenSize();
            AfxSerializeLongs(ar, &size.cx, 2);
        }
        ar << (WORD)m_arrBarInfo.GetSize();
        for (int i = 0; i < m_arrBarInfo.GetSize(); i++)
            static_cast<CControlBarInfo*>(m_arrBarInfo[i])->Serialize(ar, this);
    }
    else {
        Clear();
        ar >> m_dwVersion;
        if (m_dwVersion != 1 && m_dwVersion != 2)
            AfxThrowArchiveException(CArchiveException::badSchema);
        if (m_dwVersion > 1) {
            CSize size;
            AfxSerializeLongs(ar, &size.cx, 2);
            SetScreenSize(size);
        }
        WORD nCount;
        ar >> nCount;
        for (int i = 0; i < nCount; i++) {
            CControlBarInfo* pInfo = NewBarInfo();
            // The record is added to the array before it is read, so if reading throws it is still
            // owned by the state and freed by Clear.
            m_arrBarInfo.Add(pInfo);
            pInfo->Serialize(ar, this);
        }
        m_dwVersion = 2;
    }
}
