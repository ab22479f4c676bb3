// Mouse handling: presses start selecting cells, resizing a row or column, or moving selected rows
// or columns by their header; moves and releases report to the click hooks, which make cells
// current and hand presses to their controls.
#include "afxseam.h"
#include "afxwin.h"
#include "gxaxis.h"
#include "gxinit.h"
#include "gxresrc.h"
#include "gxutil.h"
#include "gxwnd.h"

using namespace gxaxis;

namespace {
// Button indices shared by the press, release and double-click handlers; CellClick sends kLeft and
// kMiddle to their own hooks and any other value to the right-button hook.
enum { kLeft = 0, kMiddle = 1, kRight = 2 };

// True only when the grid has a window and that window holds the mouse capture; a grid without a
// window never counts as capturing.
BOOL HasCapture(const CGXGridEngine& e)
{
    HWND h = e.GetGridHwnd();
    return h != nullptr && ::GetCapture() == h;
}

// Sends WM_CANCELMODE to the grid window. It is used when a press arrives while a capture is
// already held or another button is down, and when a click hook refuses a press. Without a window
// it does nothing.
void CancelMode(const CGXGridEngine& e)
{
    if (HWND h = e.GetGridHwnd())
        ::SendMessageA(h, WM_CANCELMODE, 0, 0);
}

// Paints any invalid part of the grid window at once, before a hit test or after a scroll step, so
// the screen matches the cells the mouse is over.
void UpdateGrid(const CGXGridEngine& e)
{
    if (HWND h = e.GetGridHwnd())
        ::UpdateWindow(h);
}

// The cell is current and its control holds it.
BOOL HoldsCell(CGXGridEngine& e, ROWCOL nRow, ROWCOL nCol)
{
    if (!e.IsCurrentCellAt(nRow, nCol))
        return FALSE;
    CGXControl* c = e.GetCurrentCellControl();
    // A current cell with no control, or with a control whose IsInit returns FALSE, does not count
    // as held.
    return c != nullptr && c->IsInit();
}

// Releases only a capture the grid window holds, so a capture owned by another window is left
// alone.
void ReleaseGridCapture(const CGXGridEngine& e)
{
    if (HasCapture(e))
        ::ReleaseCapture();
}
} // namespace

// Does nothing when the grid has no window; callers check HasCapture first so the capture is not
// set twice.
void CGXGridEngine::CaptureMouse()
{
    if (HWND h = GetGridHwnd())
        ::SetCapture(h);
}

// Keeps a tracked point inside the grid rectangle less m_nPointMargin at the right and bottom, and
// at 0 or more on the left and top. Example: right edge 500 and margin 3 turn x = 620 into 497,
// and x = -10 into 0. If right minus margin is below 0, the outer max still gives 0.
CPoint CGXGridEngine::ClampTrackPoint(CPoint pt)
{
    CRect g;
    GetGridRect(&g);
    pt.x = std::max(0L, std::min(static_cast<long>(pt.x), static_cast<long>(g.right - m_nPointMargin)));
    pt.y = std::max(0L, std::min(static_cast<long>(pt.y), static_cast<long>(g.bottom - m_nPointMargin)));
    return pt;
}

// The cell under a point: beyond the last row (column) the last one.
static void CellAtPoint(CGXGridEngine& e, CPoint pt, ROWCOL& nRow, ROWCOL& nCol)
{
    // A GX_INVALID client row or column (past the last one shown) becomes the count. The result
    // can still be 0 or a header, so drag code follows with ClampCellToCounts.
    const ROWCOL cr = e.CalcClientRowFromPt(pt), cc = e.CalcClientColFromPt(pt);
    nRow = cr == GX_INVALID ? e.GetRowCount() : std::min(e.ClientRowToRow(cr), e.GetRowCount());
    nCol = cc == GX_INVALID ? e.GetColCount() : std::min(e.ClientColToCol(cc), e.GetColCount());
}

// With bInner FALSE only the counts cap the cell. With bInner TRUE a header is replaced by the
// first scrolled-in row or column. Example: one header row, scrolled so row 40 shows first: a drag
// over row 0 gives max(2, 40) = 40, capped at the row count.
void CGXGridEngine::ClampCellToCounts(ROWCOL& nRow, ROWCOL& nCol, BOOL bInner)
{
    nRow = std::min(nRow, GetRowCount());
    nCol = std::min(nCol, GetColCount());
    if (!bInner)
        return;
    // Not into the headers: the first row (column) after them on screen.
    if (nRow <= GetHeaderRows())
        nRow = std::min(GetRowCount(), std::max(GetHeaderRows() + 1, ClientRowToRow(GetHeaderRows() + 1)));
    if (nCol <= GetHeaderCols())
        nCol = std::min(GetColCount(), std::max(GetHeaderCols() + 1, ClientColToCol(GetHeaderCols() + 1)));
}

namespace {
// The extent a selection drag from an anchor to a cell covers (0 stands for "whole", as in
// SetSelectionRange): whole rows from a row header, whole columns from a column header, else cells
// that never reach into the headers.
void DragExtent(CGXGridEngine& e, ROWCOL aRow, ROWCOL aCol, ROWCOL nRow, ROWCOL nCol, ROWCOL& t, ROWCOL& l,
                ROWCOL& b, ROWCOL& r)
{
    // The low two bits of m_wOptionG pick the mode; only the value 1 changes the extent here,
    // while 2 is treated like 0.
    CGXGridParam* p = e.GetParam();
    const ROWCOL HR = e.GetHeaderRows(), HC = e.GetHeaderCols();
    const WORD lb = p->m_wOptionG & 3;
    // Anchor in the corner header: all four become 0, which ExtentRange turns into the whole
    // table.
    if (aRow <= HR && aCol <= HC) {
        t = l = b = r = 0;
    } else if (lb == 1 || aCol <= HC) {
        t = std::max(aRow, HR + 1), b = std::max(nRow, HR + 1), l = r = 0;
        if (lb == 1)
            t = b;
    } else if (aRow <= HR) {
        // Anchor in a column header: whole columns, clamped to the first data column the same way.
        l = std::max(aCol, HC + 1), r = std::max(nCol, HC + 1), t = b = 0;
    } else {
        // A cell drag that reaches into a header stops at the first data row or column.
        t = std::max(aRow, HR + 1), l = std::max(aCol, HC + 1);
        b = std::max(nRow, HR + 1), r = std::max(nCol, HC + 1);
    }
    // The drag can go up or left of the anchor, so the ends are swapped to keep t <= b and l <= r.
    if (t > b)
        std::swap(t, b);
    if (l > r)
        std::swap(l, r);
}

CGXRange ExtentRange(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r)
{
    // Turns the 0-for-whole encoding back into a range, so CanChangeSelection is asked about the
    // same extent that SetSelectionRange is then given.
    CGXRange range;
    if (t == 0 && l == 0)
        range.SetTable();
    else if (l == 0)
        range.SetRows(t, b);
    else if (t == 0)
        range.SetCols(l, r);
    else
        range.SetCells(t, l, b, r);
    return range;
}
} // namespace

// If the capture is already held, a loop or capture is already running and nothing starts. Without
// m_bUseScrollLoop only the capture is taken, and moves and the release come in as normal
// messages. Otherwise AutoScrollLoop runs until WM_LBUTTONUP; callers pass FALSE for an axis whose
// row or column is 0 or frozen.
void CGXGridEngine::StartMouseLoop(BOOL bRows, BOOL bCols)
{
    if (HasCapture(*this))
        return;
    if (!m_bUseScrollLoop) {
        CaptureMouse();
        return;
    }
    // m_bMouseTracking is TRUE only while the loop runs.
    m_bMouseTracking = TRUE;
    AutoScrollLoop(WM_LBUTTONUP, bRows, bCols);
    m_bMouseTracking = FALSE;
    // The loop ended without the release (a second button, Escape, the capture taken away):
    // the mode ends too.
    if (m_bMovingRowCol)
        CancelRowColMoveDrag();
    else if (m_wTracking & 1)
        HandleCancelMode();
}

BOOL CGXGridEngine::HandleLButtonDown(UINT nFlags, CPoint pt)
{
    // Returns FALSE before initialisation, without parameters or without a window, so the caller
    // can treat the press as unhandled.
    if (!m_bInitDone || m_pParam == nullptr || GetGridHwnd() == nullptr)
        return FALSE;
    // Kept so that HandleMouseMove can tell which button the current drag belongs to.
    m_nButtonFlags = nFlags;
    m_bGridActive = TRUE;
    // A press while the grid holds the capture, or while the right or middle button is down, ends
    // the running mode instead of starting a new one.
    if (HasCapture(*this) || (nFlags & (MK_RBUTTON | MK_MBUTTON))) {
        CancelMode(*this);
        return TRUE;
    }
    UpdateGrid(*this);
    ROWCOL row = 0, col = 0;
    int zone = HitTest(pt, &row, &col);
    // On a selection edge a covered block is dragged by its top-left cell. If no drag starts, the
    // press goes on as an ordinary cell press.
    if (zone == GX_HIT_SELEDGE) {
        CGXRange covered;
        if (GetCoveredCellsRowCol(row, col, covered))
            row = covered.top, col = covered.left;
        if (m_bDragEnabled && StartCellDrag(row, col, pt))
            return TRUE;
        zone = GX_HIT_CELL;
    }
    const ROWCOL HR = GetHeaderRows(), HC = GetHeaderCols();
    CGXRangeList& sel = m_pParam->m_selRanges;
    // The bits of perm tested below allow, in turn, selecting from row headers (0x01), column
    // headers (0x02), the corner (0x04), cells (0x08), Ctrl (0x10) and Shift (0x20).
    const WORD perm = m_pParam->m_wOptionA;
    // Mode 2 honours Ctrl and Shift whatever perm says, mode 1 ignores both, and mode 0 lets perm
    // decide.
    const WORD lb = m_pParam->m_wOptionG & 3;
    if (zone == GX_HIT_CELL || zone == GX_HIT_HEADER) {
        row = std::min(row, GetRowCount());
        col = std::min(col, GetColCount());
        // Tested before any selection change. It becomes bit 0x100 of m_wTracking, which ClickHook
        // reads to skip placing the current cell again.
        const BOOL bHolds = HoldsCell(*this, row, col);
        if (row == 0 && col == 0) {
            // Bit 1 of m_wTracking means a mouse drag is running; moves and the release look only
            // at this bit.
            m_wTracking = 1 | (bHolds ? 0x100 : 0);
            m_nStartRow = m_nStartCol = 0;
            if ((perm & 0x04) && OnStartSelection(0, 0, nFlags, pt) && CanChangeSelection(nullptr, FALSE, FALSE)) {
                SetSelectionRange(nullptr, 0, 0, 0, 0);
                CGXRange table;
                table.SetTable();
                SelectRange(table, TRUE, TRUE);
            }
            m_nLastRow = m_nLastCol = 0;
            // 0x04 marks a press and 0x40 that the mouse is on the start cell. A hook that returns
            // FALSE cancels the mode.
            if (!OnCellLeftClick(0, 0, 0, 0, pt, nFlags, static_cast<WORD>(m_wTracking | 0x44))) {
                CancelMode(*this);
                return TRUE;
            }
            // A corner press takes the capture without a scroll loop.
            if ((m_wTracking & 1) && !HasCapture(*this))
                CaptureMouse();
            return TRUE;
        }
        // Example with one header row and column: (3,0) is a row header, (0,3) a column header,
        // (3,3) inner, and (1,1) is none of the three.
        const BOOL bRowHeader = col <= HC && row > HR;
        const BOOL bColHeader = row <= HR && col > HC;
        const BOOL bInner = row > HR && col > HC;
        BOOL bCtrl = (nFlags & MK_CONTROL) && (perm & 0x10);
        BOOL bShift = (nFlags & MK_SHIFT) && (perm & 0x20);
        if (lb == 2)
            bCtrl = (nFlags & MK_CONTROL) != 0, bShift = (nFlags & MK_SHIFT) != 0;
        else if (lb == 1)
            bCtrl = bShift = FALSE;

        // Pressed on the header of selected rows or columns: they are moved.
        if ((bColHeader || bRowHeader) && HeaderPressMoves(row, col, bRowHeader)) {
            // Set before StartRowColMoveDrag, which sets it again on success; on failure it is
            // cleared again and the press falls through to selection.
            m_bMovingRowCol = TRUE;
            if (StartRowColMoveDrag(bRowHeader ? row : 0, bRowHeader ? 0 : col)) {
                // A move scrolls only along the moved axis and never for frozen rows or columns.
                StartMouseLoop(bRowHeader && !IsFrozenRow(row), bColHeader && !IsFrozenCol(col));
                return TRUE;
            }
            m_bMovingRowCol = FALSE;
            m_nMoveMode = 0;
            CancelMode(*this);
        }

        // Moves and the release compare against the start cell to set event bits 0x40 and 0x20.
        m_nStartRow = row;
        m_nStartCol = col;
        // 0x80 records Ctrl, so the release can leave a one-cell range behind.
        m_wTracking = static_cast<WORD>(1 | (bHolds ? 0x100 : 0) | (bCtrl ? 0x80 : 0));
        // Any of the low eight permission bits enables selection, and OnStartSelection can still
        // veto it.
        if ((perm & 0xFF) != 0 && OnStartSelection(row, col, nFlags, pt)) {
            ROWCOL cr, cc;
            // A plain press clears every range before the new one starts.
            if (!bCtrl && !bShift) {
                if (CanChangeSelection(nullptr, FALSE, FALSE)) {
                    SetSelectionRange(nullptr, 0, 0, 0, 0);
                    OnChangedSelection(nullptr, FALSE, FALSE);
                }
            } else if (bCtrl && !bShift && sel.IsEmpty() && GetCurrentCellPos(cr, cc) && !(cr == row && cc == col) &&
                       lb == 0) {
                // A Ctrl press on another cell with nothing selected (mode 0 only) first selects
                // the current cell as a range of its own, so the Ctrl click adds to it.
                CGXRange cur(cr, cc);
                if (CanChangeSelection(&cur, FALSE, FALSE)) {
                    SelectRange(cur, TRUE, TRUE);
                    OnChangedSelection(&cur, FALSE, FALSE);
                }
            }
            // The anchor range is built only when the zone pressed is one whose selection bit is
            // set.
            if ((bRowHeader && (perm & 0x01)) || (bColHeader && (perm & 0x02)) || (bInner && (perm & 0x08))) {
                // A new range starts unless Shift extends an existing selection whose anchor is
                // still valid.
                if (!bShift || sel.IsEmpty() || !AnchorIsValid()) {
                    // Shift with no usable anchor takes the current cell as the anchor. Example:
                    // current cell (3,2) and a Shift press at (7,4) select rows 3 to 7, columns 2
                    // to 4.
                    if (bShift && GetCurrentCellPos(cr, cc)) {
                        m_nAnchorRow = cr;
                        m_nAnchorCol = cc;
                    } else {
                        m_nAnchorRow = row;
                        m_nAnchorCol = col;
                    }
                    // m_posAnchor is the list position of the range that later moves and the
                    // release rewrite.
                    m_posAnchor = sel.AddTail(new CGXRange(m_nAnchorRow, m_nAnchorCol));
                    // A cell range shows once the mouse moves; header presses and list boxes
                    // select whole rows or columns at once.
                    if (bShift || !bInner || lb != 0) {
                        // The new range is emptied and marked invalid, then set to the drag extent
                        // at once, so header presses show whole rows or columns before any move.
                        ROWCOL t, l, b, r;
                        DragExtent(*this, m_nAnchorRow, m_nAnchorCol, row, col, t, l, b, r);
                        sel.GetRangeAt(m_posAnchor)->SetCells(0, 0, 0, 0);
                        sel.GetRangeAt(m_posAnchor)->valid = FALSE;
                        SetSelectionRange(m_posAnchor, t, l, b, r);
                        OnChangedSelection(sel.GetRangeAt(m_posAnchor), FALSE, FALSE);
                    }
                } else {
                    // Shift with a valid anchor stretches the existing anchor range to the pressed
                    // cell, if CanChangeSelection allows it.
                    ROWCOL t, l, b, r;
                    DragExtent(*this, m_nAnchorRow, m_nAnchorCol, row, col, t, l, b, r);
                    CGXRange next = ExtentRange(t, l, b, r);
                    if (CanChangeSelection(&next, FALSE, FALSE)) {
                        SetSelectionRange(m_posAnchor, t, l, b, r);
                        OnChangedSelection(sel.GetRangeAt(m_posAnchor), FALSE, FALSE);
                    }
                }
                // 0x02 tells moves and the release that a selection drag is running.
                m_wTracking |= 0x02;
            }
        }
        // Moves compare against the last cell, so the selection is redrawn only when the cell
        // under the mouse changes.
        m_nLastRow = row;
        m_nLastCol = col;
        if (!OnCellLeftClick(row, col, row, col, pt, nFlags, static_cast<WORD>(m_wTracking | 0x44))) {
            CancelMode(*this);
            return TRUE;
        }
        // A column-header press (row 0) scrolls no rows, and a row-header press scrolls no
        // columns.
        if (m_wTracking & 1)
            StartMouseLoop(row != 0 && !IsFrozenRow(row), col != 0 && !IsFrozenCol(col));
        return TRUE;
    }
    // The low two bits of m_wOptionD (columns) or m_wOptionE (rows) must be set before an edge
    // press starts a resize.
    const BOOL bColEdge = zone == GX_HIT_COLEDGE && (m_pParam->m_wOptionD & 3);
    if (bColEdge || (zone == GX_HIT_ROWEDGE && (m_pParam->m_wOptionE & 3))) {
        if (StartTracking(row, col, bColEdge ? GX_TRACK_WIDTH : GX_TRACK_HEIGHT)) {
            // The edge follows the mouse by the distance moved, wherever in the zone it was pressed.
            m_ptTrackOffset = CPoint(m_rectTrackStart.left - pt.x, m_rectTrackStart.top - pt.y);
            if (!HasCapture(*this))
                CaptureMouse();
        }
        return TRUE;
    }
    // FALSE for zones that are not cells, headers or enabled edges, so the caller can handle the
    // press itself.
    return FALSE;
}

BOOL CGXGridEngine::HandleOtherButtonDown(int nButton, UINT nFlags, CPoint pt)
{
    if (!m_bInitDone || m_pParam == nullptr || GetGridHwnd() == nullptr)
        return FALSE;
    m_nButtonFlags = nFlags;
    m_bGridActive = TRUE;
    // The two buttons other than the one pressed; if either is down as well, the mode is
    // cancelled.
    const UINT others = nButton == kMiddle ? (MK_LBUTTON | MK_RBUTTON) : (MK_LBUTTON | MK_MBUTTON);
    if (HasCapture(*this) || (nFlags & others)) {
        CancelMode(*this);
        // A middle press ends the running mode at once, instead of relying on the cancel message
        // alone.
        if (nButton == kMiddle)
            HandleCancelMode();
        return TRUE;
    }
    UpdateGrid(*this);
    ROWCOL row = 0, col = 0;
    const int zone = HitTest(pt, &row, &col);
    if (zone != GX_HIT_CELL && zone != GX_HIT_HEADER)
        return FALSE;
    row = std::min(row, GetRowCount());
    col = std::min(col, GetColCount());
    const BOOL bHolds = HoldsCell(*this, row, col);
    m_nStartRow = m_nLastRow = row;
    m_nStartCol = m_nLastCol = col;
    // Same tracking bits as a left press, but with no selection, row or column move, or scroll
    // loop.
    m_wTracking = static_cast<WORD>(1 | (bHolds ? 0x100 : 0) | ((nFlags & MK_CONTROL) ? 0x80 : 0));
    if (!CellClick(nButton, row, col, row, col, pt, nFlags, static_cast<WORD>(m_wTracking | 0x44))) {
        CancelMode(*this);
        return TRUE;
    }
    if ((m_wTracking & 1) && !HasCapture(*this))
        CaptureMouse();
    return TRUE;
}

BOOL CGXGridEngine::HandleMButtonDown(UINT nFlags, CPoint pt) { return HandleOtherButtonDown(kMiddle, nFlags, pt); }
BOOL CGXGridEngine::HandleRButtonDown(UINT nFlags, CPoint pt) { return HandleOtherButtonDown(kRight, nFlags, pt); }

BOOL CGXGridEngine::CellClick(int nButton, ROWCOL nStartRow, ROWCOL nStartCol, ROWCOL nRow, ROWCOL nCol, CPoint pt,
                              UINT nFlags, WORD nHitState)
{
    switch (nButton) {
    case kLeft: return OnCellLeftClick(nStartRow, nStartCol, nRow, nCol, pt, nFlags, nHitState);
    case kMiddle: return OnCellMiddleClick(nStartRow, nStartCol, nRow, nCol, pt, nFlags, nHitState);
    default: return OnCellRightClick(nStartRow, nStartCol, nRow, nCol, pt, nFlags, nHitState);
    }
}

BOOL CGXGridEngine::HandleMouseMove(UINT nFlags, CPoint pt)
{
    if (!m_bInitDone || m_pParam == nullptr || GetGridHwnd() == nullptr)
        return FALSE;
    // Clamped first, so a drag outside the window still maps to an edge row or column.
    pt = ClampTrackPoint(pt);
    if (m_bMovingRowCol) {
        const ROWCOL cr = CalcClientRowFromPt(pt), cc = CalcClientColFromPt(pt);
        // Past the last row or column the target is count + 1, meaning "after the last"; otherwise
        // it is at least 1. Row mode zeroes the column and column mode zeroes the row.
        ROWCOL r = cr == GX_INVALID ? GetRowCount() + 1 : std::max<ROWCOL>(1, ClientRowToRow(cr));
        ROWCOL c = cc == GX_INVALID ? GetColCount() + 1 : std::max<ROWCOL>(1, ClientColToCol(cc));
        if (m_nMoveMode == 2)
            c = 0;
        else
            r = 0;
        // The first two arguments are ignored by TrackRowColMoveDrag.
        TrackRowColMoveDrag(m_rangeMove.top, m_rangeMove.left, r, c);
        return TRUE;
    }
    // Without a drag, a running resize follows the mouse. Otherwise the control under the pointer
    // (a covered block's top-left) may take the hover, and the cursor is updated if it does not.
    if (!(m_wTracking & 1)) {
        if (m_bTracking) {
            MoveTracking(m_nTrackRow, m_nTrackCol, nFlags, pt);
            return TRUE;
        }
        if (!m_bCursorOnly) {
            ROWCOL r, c;
            CellAtPoint(*this, pt, r, c);
            CGXRange covered;
            if (GetCoveredCellsRowCol(r, c, covered))
                r = covered.top, c = covered.left;
            CGXControl* pControl = GetCellControl(r, c);
            if (pControl != nullptr && pControl->OnMouseMoveOver(r, c, nFlags, pt))
                return TRUE;
        }
        UpdateCursor(pt);
        return TRUE;
    }
    // A drag whose capture was lost is not handled.
    if (!HasCapture(*this))
        return FALSE;
    ROWCOL r, c;
    CellAtPoint(*this, pt, r, c);
    ClampCellToCounts(r, c, TRUE);
    // 0x08 marks a move. Example: start (3,3), last (3,3), now (3,4) adds 0x20 for leaving the
    // start cell; a later move from (3,4) to (3,5) adds neither bit, and a return to (3,3) adds
    // 0x40.
    WORD ev = static_cast<WORD>(m_wTracking | 0x08);
    if (r == m_nStartRow && c == m_nStartCol)
        ev |= 0x40;
    else if (m_nLastRow == m_nStartRow && m_nLastCol == m_nStartCol)
        ev |= 0x20;
    // Taken from the flags saved at the press; the left button wins if several were down.
    const int nButton = (m_nButtonFlags & MK_LBUTTON) ? kLeft : (m_nButtonFlags & MK_MBUTTON) ? kMiddle : kRight;
    // The hook sees every move, even within one cell, so a control gets them all; the selection
    // changes only when the cell changes.
    CellClick(nButton, m_nStartRow, m_nStartCol, r, c, pt, nFlags, ev);
    if (r == m_nLastRow && c == m_nLastCol)
        return TRUE;
    // A selection drag resizes the anchor range from the anchor to the cell under the mouse.
    if ((m_wTracking & 2) && (m_pParam->m_wOptionA & 0xFF) && AnchorIsValid()) {
        ROWCOL t, l, b, rr;
        DragExtent(*this, m_nAnchorRow, m_nAnchorCol, r, c, t, l, b, rr);
        CGXRange next = ExtentRange(t, l, b, rr);
        if (CanChangeSelection(&next, TRUE, FALSE)) {
            SetSelectionRange(m_posAnchor, t, l, b, rr);
            OnChangedSelection(m_pParam->m_selRanges.GetRangeAt(m_posAnchor), TRUE, FALSE);
        }
    }
    m_nLastRow = r;
    m_nLastCol = c;
    return TRUE;
}

BOOL CGXGridEngine::HandleButtonUp(int nButton, UINT nFlags, CPoint pt)
{
    // Only a release while the grid holds the capture is handled here.
    if (!HasCapture(*this) || m_pParam == nullptr)
        return FALSE;
    pt = ClampTrackPoint(pt);
    // Unlike a move, the target is not raised to 1, so a target of 0 reaches EndRowColMoveDrag,
    // which then moves nothing.
    if (nButton == kLeft && m_bMovingRowCol) {
        ReleaseGridCapture(*this);
        const ROWCOL cr = CalcClientRowFromPt(pt), cc = CalcClientColFromPt(pt);
        ROWCOL r = cr == GX_INVALID ? GetRowCount() + 1 : ClientRowToRow(cr);
        ROWCOL c = cc == GX_INVALID ? GetColCount() + 1 : ClientColToCol(cc);
        if (m_nMoveMode == 2)
            c = 0;
        else
            r = 0;
        m_bMovingRowCol = FALSE;
        EndRowColMoveDrag(m_rangeMove.top, m_rangeMove.left, r, c);
        return TRUE;
    }
    // A resize ends at the release point before the capture goes.
    if (nButton == kLeft && m_bTracking && !(m_wTracking & 1)) {
        EndTracking(m_nTrackRow, m_nTrackCol, nFlags, pt);
        ReleaseGridCapture(*this);
        return TRUE;
    }
    // No drag was running: the capture is dropped and the release is left to the caller.
    if (!(m_wTracking & 1)) {
        ReleaseGridCapture(*this);
        return FALSE;
    }
    // The drag ends where the button is let go: a busy system may deliver the release without
    // the move before it, so a release over another cell is the drag's last step, as a move.
    {
        ROWCOL r, c;
        CellAtPoint(*this, pt, r, c);
        ClampCellToCounts(r, c, TRUE);
        if (r != m_nLastRow || c != m_nLastCol)
            HandleMouseMove(nFlags, pt);
        if (!(m_wTracking & 1)) {
            // That step ended the drag (its hook cancelled it): nothing is left for the release.
            ReleaseGridCapture(*this);
            return TRUE;
        }
    }
    // Cleared first: releasing the capture may end a scroll loop that looks at them.
    const WORD tracking = m_wTracking;
    m_wTracking = 0;
    ReleaseGridCapture(*this);
    const WORD lb = m_pParam->m_wOptionG & 3;
    WORD state = tracking;
    // A left-button selection drag gets its final range here before the hook hears of the release.
    if (nButton == kLeft && (state & 2) && AnchorIsValid()) {
        CGXRangeList& sel = m_pParam->m_selRanges;
        // A press and release on one data cell, in mode 0, with no drag.
        if (m_nLastRow == m_nAnchorRow && m_nLastCol == m_nAnchorCol && m_nAnchorRow != 0 && m_nAnchorCol != 0 &&
            lb == 0) {
            // A click without a drag leaves no range of its own behind (a Ctrl click one cell).
            if (!(state & 0x80)) {
                // A plain click clears the selection unless it follows the current cell. Dropping
                // 0x02 makes the hook see a click, not a selection.
                if (!m_pParam->m_bSelectionFollowsCell)
                    SetSelectionRange(nullptr, 0, 0, 0, 0);
                state &= ~0x02;
            } else {
                // A Ctrl click leaves the anchor cell selected as a range of its own.
                CGXRange one(m_nAnchorRow, m_nAnchorCol);
                if (CanChangeSelection(&one, FALSE, FALSE)) {
                    SetSelectionRange(m_posAnchor, m_nAnchorRow, m_nAnchorCol, m_nAnchorRow, m_nAnchorCol);
                    OnChangedSelection(sel.GetRangeAt(m_posAnchor), FALSE, FALSE);
                }
            }
        } else {
            // After a real drag the final range is reported once more, without the TRUE second
            // flag that moves pass.
            OnChangedSelection(sel.GetRangeAt(m_posAnchor), FALSE, FALSE);
        }
    }
    ROWCOL r, c;
    // Not clamped away from the headers, so the hook's end cell may be a header.
    CellAtPoint(*this, pt, r, c);
    WORD ev = static_cast<WORD>(state | 0x10);
    if (r == m_nStartRow && c == m_nStartCol)
        ev |= 0x40;
    else if (m_nLastRow == m_nStartRow && m_nLastCol == m_nStartCol)
        ev |= 0x20;
    CellClick(nButton, m_nStartRow, m_nStartCol, r, c, pt, nFlags, ev);
    return TRUE;
}

BOOL CGXGridEngine::HandleLButtonUp(UINT nFlags, CPoint pt) { return HandleButtonUp(kLeft, nFlags, pt); }
BOOL CGXGridEngine::HandleMButtonUp(UINT nFlags, CPoint pt) { return HandleButtonUp(kMiddle, nFlags, pt); }
BOOL CGXGridEngine::HandleRButtonUp(UINT nFlags, CPoint pt) { return HandleButtonUp(kRight, nFlags, pt); }

BOOL CGXGridEngine::HandleLButtonDblClk(UINT nFlags, CPoint pt)
{
    if (!m_bInitDone || m_pParam == nullptr || GetGridHwnd() == nullptr)
        return FALSE;
    if (HasCapture(*this) || (nFlags & (MK_RBUTTON | MK_MBUTTON))) {
        CancelMode(*this);
        return TRUE;
    }
    UpdateGrid(*this);
    ROWCOL row = 0, col = 0;
    const int zone = HitTest(pt, &row, &col);
    if (zone == GX_HIT_COLEDGE || zone == GX_HIT_ROWEDGE) {
        const BOOL bRows = zone == GX_HIT_ROWEDGE;
        const WORD opt = bRows ? m_pParam->m_wOptionE : m_pParam->m_wOptionD;
        const ROWCOL n = bRows ? row : col;
        // A double-click on an edge does nothing unless resizing is enabled and allowed for that
        // row or column.
        if (!(opt & 3) || !(bRows ? CanChangeRowHeight(n, 0) : CanChangeColWidth(n, 0)))
            return TRUE;
        // With bit 1 set, only edge 0 goes on; other edges act only when bit 2 alone is set.
        if (n != 0 && (opt & 1))
            return TRUE;
        auto hidden = [&](ROWCOL k) { return bRows ? IsRowHidden(k) : IsColHidden(k); };
        auto resizable = [&](ROWCOL k) { return bRows ? CanChangeRowHeight(k, 0) : CanChangeColWidth(k, 0); };
        const ROWCOL nCount = bRows ? GetRowCount() : GetColCount();
        // If neither the row or column at the edge nor the next one is hidden, it is sized;
        // otherwise the hidden run is shown again.
        if (!hidden(n) && !(n + 1 <= nCount && hidden(n + 1))) {
            CDWordArray starts, ends;
            CGXRangeList& sel = m_pParam->m_selRanges;
            BOOL bSelected = FALSE, bTable = FALSE;
            // bSelected is whether n lies in a selected span; bTable is whether any range is the
            // whole table.
            if (bRows ? sel.GetRowSpans(nCount, starts, ends) : sel.GetColSpans(nCount, starts, ends))
                for (INT_PTR i = 0; i < starts.GetSize(); ++i)
                    bSelected |= starts[i] <= n && n <= ends[i];
            for (POSITION pos = sel.GetHeadPosition(); pos != nullptr;)
                bTable |= sel.GetRangeAt(pos)->IsTable(), sel.GetNext(pos);
            // Edge 0, or an edge outside the selection, calls the size setter with -1 for n alone.
            if (n == 0 || !bSelected) {
                bRows ? SetRowHeight(n, n, -1) : SetColWidth(n, n, -1);
            } else if (!bTable) {
                // Every selected span is handled, last first: a span whose first row is hidden is
                // shown again, any other gets -1. If a whole-table range is selected, nothing
                // changes.
                for (INT_PTR i = starts.GetSize() - 1; i >= 0; --i) {
                    const ROWCOL a = std::max<ROWCOL>(1, starts[i]), b = ends[i];
                    if (hidden(a))
                        bRows ? HideRows(a, b, FALSE) : HideCols(a, b, FALSE);
                    else
                        bRows ? SetRowHeight(a, b, -1) : SetColWidth(a, b, -1);
                }
            }
        } else {
            // The whole run of hidden rows (columns) around the edge comes back.
            ROWCOL a = n, b = n + 1;
            // Example: edge 4, rows 5 and 6 hidden, row 7 visible: a stays 4 and, as row 4 is
            // visible, moves to 5; b grows to 6; rows 5 to 6 are shown again.
            while (a > 1 && hidden(a - 1) && resizable(a - 1))
                --a;
            if (!hidden(a))
                a = std::min(a + 1, b);
            while (b + 1 <= nCount && hidden(b + 1) && resizable(b + 1))
                ++b;
            if (!hidden(b))
                b = std::max(a, b - 1);
            bRows ? HideRows(a, b, FALSE) : HideCols(a, b, FALSE);
        }
        return TRUE;
    }
    if (zone == GX_HIT_CELL || zone == GX_HIT_HEADER) {
        row = std::min(row, GetRowCount());
        col = std::min(col, GetColCount());
        CGXRange covered;
        // A covered block is handled through its top-left cell.
        if (GetCoveredCellsRowCol(row, col, covered))
            row = covered.top, col = covered.left;
        // The cell is made current first, so its control can take the double-click.
        if (!(HoldsCell(*this, row, col)))
            PlaceCurrentCell(row, col, 0x0a);
        BOOL bHandled;
        if (HoldsCell(*this, row, col))
            bHandled = GetCurrentCellControl()->OnLButtonDblClk(nFlags, pt);
        else
            bHandled = OnLButtonDblClkRowCol(row, col, nFlags, pt);
        // A double-click nobody handles is treated as a plain press.
        if (!bHandled)
            return HandleLButtonDown(nFlags, pt);
        return TRUE;
    }
    return FALSE;
}

BOOL CGXGridEngine::HandleOtherDblClk(int nButton, UINT nFlags, CPoint pt)
{
    if (!m_bInitDone || m_pParam == nullptr || GetGridHwnd() == nullptr)
        return FALSE;
    ROWCOL row = 0, col = 0;
    const int zone = HitTest(pt, &row, &col);
    if (zone != GX_HIT_CELL && zone != GX_HIT_HEADER)
        return FALSE;
    row = std::min(row, GetRowCount());
    col = std::min(col, GetColCount());
    // Unlike the left button, the cell is placed every time, and there is no capture or cancel
    // check.
    PlaceCurrentCell(row, col, 0x0a);
    BOOL bHandled;
    if (CGXControl* c = HoldsCell(*this, row, col) ? GetCurrentCellControl() : nullptr)
        bHandled = nButton == kMiddle ? c->OnMButtonDblClk(nFlags, pt) : c->OnRButtonDblClk(nFlags, pt);
    else
        bHandled = nButton == kMiddle ? OnMButtonDblClkRowCol(row, col, nFlags, pt)
                                      : OnRButtonDblClkRowCol(row, col, nFlags, pt);
    if (!bHandled)
        return HandleOtherButtonDown(nButton, nFlags, pt);
    return TRUE;
}

BOOL CGXGridEngine::HandleMButtonDblClk(UINT nFlags, CPoint pt) { return HandleOtherDblClk(kMiddle, nFlags, pt); }
BOOL CGXGridEngine::HandleRButtonDblClk(UINT nFlags, CPoint pt) { return HandleOtherDblClk(kRight, nFlags, pt); }

// These default hooks return FALSE, so double-clicks fall back to a press, and clicks or hovers
// are left to the grid.
BOOL CGXGridEngine::OnMButtonDblClkRowCol(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }
BOOL CGXGridEngine::OnRButtonDblClkRowCol(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }
BOOL CGXGridEngine::OnMButtonClickedRowCol(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }
BOOL CGXGridEngine::OnRButtonClickedRowCol(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }
BOOL CGXGridEngine::OnMouseMoveOver(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }

BOOL CGXGridEngine::OnSelectHeaderWithCtrl(ROWCOL nRow, ROWCOL nCol, UINT, CPoint)
{
    // Reads the live Ctrl key state rather than nFlags.
    if (m_pParam == nullptr || (::GetKeyState(VK_CONTROL) & 0x8000) == 0)
        return FALSE;
    CGXRangeList& sel = m_pParam->m_selRanges;
    // Acts only when AnyRangeContains, given the anchor's position if it is valid, reports the
    // pressed header's row or column as selected.
    const BOOL bOther = sel.AnyRangeContains(nRow, nCol, AnchorIsValid() ? m_posAnchor : nullptr);
    if (!bOther)
        return FALSE;
    CGXRange range;
    if (nCol <= GetHeaderCols() && nRow > GetHeaderRows())
        range.SetRows(nRow, nRow);
    else if (nRow <= GetHeaderRows() && nCol > GetHeaderCols())
        range.SetCols(nCol, nCol);
    else
        return FALSE;
    // The anchor position is dropped before the row or column is selected as a range of its own.
    m_posAnchor = nullptr;
    SelectRange(range, TRUE, TRUE);
    return TRUE;
}

namespace {
// One hook serves all three buttons. The event bits are checked in the order press (0x04), move
// (0x08), release (0x10), so only one branch runs. bMoved is m_bMovedSincePress and carries from
// the press to the release.
BOOL ClickHook(CGXGridEngine& e, int nButton, ROWCOL nStartRow, ROWCOL nStartCol, ROWCOL nRow, ROWCOL nCol,
               CPoint pt, UINT nFlags, WORD ev, BOOL& bMoved)
{
    CGXGridParam* p = e.GetParam();
    if (p == nullptr)
        return FALSE;
    CGXRange covered;
    if (e.GetCoveredCellsRowCol(nStartRow, nStartCol, covered))
        nStartRow = covered.top, nStartCol = covered.left;
    auto holds = [&]() { return HoldsCell(e, nStartRow, nStartCol); };
    if (ev & 0x04) {
        const BOOL bFollow = nButton == kLeft && p->m_bSelectionFollowsCell;
        // The current cell is placed unless its control already held it, except that a left click
        // always places it when the selection follows the cell. A left Ctrl press passes 0x84
        // instead of 0x04.
        if (!(ev & 0x100) || bFollow) {
            e.m_bWarningShown = FALSE;
            e.PlaceCurrentCell(nStartRow, nStartCol, nButton == kLeft && (ev & 0x80) ? 0x84 : 0x04);
            // m_bWarningShown is cleared just before placing. If placing sets it, the hook returns
            // FALSE and the caller cancels the mode.
            if (e.m_bWarningShown)
                return FALSE;
        }
        if (holds()) {
            CGXControl* c = e.GetCurrentCellControl();
            nButton == kLeft ? c->OnLButtonDown(nFlags, pt)
                             : nButton == kMiddle ? c->OnMButtonDown(nFlags, pt) : c->OnRButtonDown(nFlags, pt);
        }
        // Reset at each press and set by the first move away from the start cell; nothing else
        // clears it before the release.
        bMoved = FALSE;
        return TRUE;
    }
    if (ev & 0x08) {
        if (holds())
            e.GetCurrentCellControl()->OnMouseMove(nFlags, pt);
        if (nRow != nStartRow || nCol != nStartCol)
            bMoved = TRUE;
        return TRUE;
    }
    if (ev & 0x10) {
        if (holds()) {
            CGXControl* c = e.GetCurrentCellControl();
            nButton == kLeft ? c->OnLButtonUp(nFlags, pt)
                             : nButton == kMiddle ? c->OnMButtonUp(nFlags, pt) : c->OnRButtonUp(nFlags, pt);
        } else {
            // Without a held control, the left button goes to the Ctrl header hook and the others
            // to their clicked hooks.
            nButton == kLeft ? e.OnSelectHeaderWithCtrl(nStartRow, nStartCol, nFlags, pt)
                             : nButton == kMiddle ? e.OnMButtonClickedRowCol(nStartRow, nStartCol, nFlags, pt)
                                                  : e.OnRButtonClickedRowCol(nStartRow, nStartCol, nFlags, pt);
        }
        // A click without a move brings the start cell into view, and the control is repainted
        // when BringCellIntoView returns TRUE.
        if (!bMoved) {
            if (e.BringCellIntoView(nStartRow, nStartCol, GX_UPDATENOW, FALSE) && holds())
                e.GetCurrentCellControl()->Invalidate();
            return TRUE;
        }
        // After a drag in either list-box mode the current cell moves to the end cell, and that
        // result is returned.
        if (p->m_wOptionG & 3)
            return e.PlaceCurrentCell(nRow, nCol, 0x04);
        return TRUE;
    }
    return TRUE;
}
} // namespace

BOOL CGXGridEngine::OnCellLeftClick(ROWCOL nStartRow, ROWCOL nStartCol, ROWCOL nRow, ROWCOL nCol, CPoint pt,
                                    UINT nFlags, WORD nHitState)
{
    // Passing the member by reference keeps the moved flag from the press to the release.
    return ClickHook(*this, kLeft, nStartRow, nStartCol, nRow, nCol, pt, nFlags, nHitState, m_bMovedSincePress);
}

BOOL CGXGridEngine::OnCellMiddleClick(ROWCOL nStartRow, ROWCOL nStartCol, ROWCOL nRow, ROWCOL nCol, CPoint pt,
                                      UINT nFlags, WORD nHitState)
{
    return ClickHook(*this, kMiddle, nStartRow, nStartCol, nRow, nCol, pt, nFlags, nHitState, m_bMovedSincePress);
}

BOOL CGXGridEngine::OnCellRightClick(ROWCOL nStartRow, ROWCOL nStartCol, ROWCOL nRow, ROWCOL nCol, CPoint pt,
                                     UINT nFlags, WORD nHitState)
{
    return ClickHook(*this, kRight, nStartRow, nStartCol, nRow, nCol, pt, nFlags, nHitState, m_bMovedSincePress);
}

BOOL CGXGridEngine::HandleCancelMode()
{
    // Ends what the mouse runs: a resize, else the selection drag, else a header drag. A button of
    // the current cell lets go.
    if (CGXControl* pControl = m_bCurrentCellValid ? GetCurrentCellControl() : nullptr)
        pControl->CancelChildPresses();
    // Only one mode ends. Cancelling a selection drag also clears the whole selection.
    if (m_bTracking) {
        CancelTracking();
    } else if (m_wTracking & 1) {
        m_wTracking = 0;
        SetSelectionRange(nullptr, 0, 0, 0, 0);
    } else if (m_bMovingRowCol) {
        CancelRowColMoveDrag();
    }
    m_bMouseTracking = FALSE;
    // Any cursor set for a move or a drop is dropped.
    if (m_nOverrideCursor != 0)
        SetOverrideCursor(0);
    ReleaseGridCapture(*this);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Scrolling while something is dragged over the grid.

BOOL CGXGridEngine::IsPointOutsideMainWindow(CPoint ptScreen)
{
    // With no main window the point never counts as outside, so timer scrolling goes on.
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == nullptr || pMain->GetSafeHwnd() == nullptr)
        return FALSE;
    CRect r;
    pMain->GetWindowRect(&r);
    return !r.PtInRect(ptScreen);
}

BOOL CGXGridEngine::AutoScrollStep(CPoint ptScreen)
{
    HWND h = GetGridHwnd();
    CPoint pt = ptScreen;
    if (h != nullptr)
        ::ScreenToClient(h, &pt);
    CRect outer;
    GetGridRect(&outer);
    CRect inner(outer);
    inner.DeflateRect(m_nAutoScrollBorder, m_nAutoScrollBorder);
    const BOOL bInOuter = outer.PtInRect(pt);
    int dirH = 0, dirV = 0;
    // Directions come from the inner rectangle, shrunk by m_nAutoScrollBorder: 1 above it, 3
    // below, 2 left, 4 right. Outside the grid they count only with drag flag 0x40.
    if ((bInOuter && !inner.PtInRect(pt)) || (!bInOuter && (m_dwDragFlags & 0x40))) {
        dirH = pt.x < inner.left ? 2 : pt.x >= inner.right ? 4 : 0;
        dirV = pt.y < inner.top ? 1 : pt.y >= inner.bottom ? 3 : 0;
    }
    const BOOL bDirection = dirH != 0 || dirV != 0;
    ROWCOL nRows = 1, nCols = 1;
    if (!bInOuter) {
        // Outside the grid the step grows with distance. Example: scale height 20 gives H = 21,
        // and 65 pixels below the inner rectangle give 65 / 21 = 3 rows times the row factor.
        const int H = std::max(1, GetScaleHeight()) + 1;
        const int dy = dirV == 1 ? inner.top - pt.y : dirV == 3 ? pt.y - inner.bottom : 0;
        const int dx = dirH == 2 ? inner.left - pt.x : dirH == 4 ? pt.x - inner.right : 0;
        nRows = std::max<ROWCOL>(1, static_cast<ROWCOL>(std::max(0, dy) / H) * std::max(1, m_nAutoScrollRowFactor));
        nCols = std::max<ROWCOL>(1, static_cast<ROWCOL>(std::max(0, dx) / H) * std::max(1, m_nAutoScrollColFactor));
    }
    if (bDirection) {
        const DWORD now = AfxGetTickCount();
        // A new direction, or crossing the grid edge, restarts the delay without scrolling: the
        // first delay inside, the outside delay outside.
        if (dirH != m_nAutoDirH || dirV != m_nAutoDirV || bInOuter != m_bAutoInside) {
            m_dwAutoDelay = bInOuter ? m_nAutoScrollFirstDelay : m_nAutoScrollOutsideDelay;
            m_dwAutoLast = now;
        } else if (now - m_dwAutoLast > m_dwAutoDelay) {
            m_dwAutoLast = now;
            m_dwAutoDelay = m_nAutoScrollRepeatDelay;
            if (dirH != 0) {
                ScrollCells(dirH, nCols);
                UpdateGrid(*this);
            }
            if (dirV != 0) {
                ScrollCells(dirV, nRows);
                UpdateGrid(*this);
            }
        }
    }
    // Stored so the next step can detect a change; the return value says whether the pointer is in
    // a scrolling zone.
    m_nAutoDirH = dirH;
    m_nAutoDirV = dirV;
    m_bAutoInside = bInOuter;
    return bDirection;
}

BOOL CGXGridEngine::HandleTimer(UINT_PTR nIDEvent)
{
    // Only these two timer ids are handled; others return FALSE.
    if (nIDEvent != 23998 && nIDEvent != 23999)
        return FALSE;
    CPoint pt;
    ::GetCursorPos(&pt);
    // The first id always scrolls. The other scrolls only while the grid is active and the cursor
    // is inside the main window; otherwise the directions are reset, so the delay starts again
    // later.
    if (nIDEvent == 23998 || (m_bGridActive && !IsPointOutsideMainWindow(pt))) {
        AutoScrollStep(pt);
    } else {
        m_nAutoDirH = m_nAutoDirV = 0;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Moving selected rows or columns by dragging their header.

BOOL CGXGridEngine::CanStartRowMoveDrag(ROWCOL, ROWCOL) { return (::GetKeyState(VK_CONTROL) & 0x8000) == 0; }
BOOL CGXGridEngine::CanStartColMoveDrag(ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridEngine::CanMoveRowsTo(ROWCOL, ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridEngine::CanMoveColsTo(ROWCOL, ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridEngine::CanDropRowsAt(ROWCOL, ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridEngine::CanDropColsAt(ROWCOL, ROWCOL, ROWCOL) { return TRUE; }

// Example: rows 3 to 5 dropped at 9 give 9 - 3 = 6, and dropped at 2 give 2. A target of 6, one
// past the block, or of 0 moves nothing.
ROWCOL CGXGridEngine::DropDestination(ROWCOL nFrom, ROWCOL nTo, ROWCOL nTarget)
{
    // Released inside the block or just below it (the line above the target is in it): no move.
    if (nTarget == 0 || (nTarget >= nFrom && nTarget <= nTo + 1))
        return GX_INVALID;
    return nTarget > nFrom ? nTarget - (nTo - nFrom + 1) : nTarget;
}

// Destroys the window and deletes the object; the pointer is nulled, so a second call does
// nothing.
void CGXGridEngine::DestroyMarker()
{
    if (m_pMarkerWnd != nullptr) {
        if (m_pMarkerWnd->GetSafeHwnd() != nullptr)
            m_pMarkerWnd->DestroyWindow();
        delete m_pMarkerWnd;
        m_pMarkerWnd = nullptr;
    }
}

BOOL CGXGridEngine::StartRowColMoveDrag(ROWCOL nRow, ROWCOL nCol)
{
    if (m_pParam == nullptr)
        return FALSE;
    // Set before the checks, so the first track step compares against the pressed header.
    m_nMoveLastRow = std::max<ROWCOL>(nRow, 1);
    m_nMoveLastCol = std::max<ROWCOL>(nCol, 1);
    if (nRow == 0 && nCol == 0)
        return FALSE;
    CGXRangeList& sel = m_pParam->m_selRanges;
    // The selected range containing the header's first data cell is found; a header outside the
    // selection starts no move.
    POSITION pos = sel.FindRange(nRow == 0 ? GetHeaderRows() + 1 : nRow, nCol == 0 ? GetHeaderCols() + 1 : nCol);
    if (pos == nullptr)
        return FALSE;
    CGXRange range = *sel.GetRangeAt(pos);
    // Whole rows or columns are expanded to concrete bounds, so m_rangeMove always holds real row
    // and column numbers.
    range.ExpandToCells(1, 1, GetRowCount(), GetColCount());
    BOOL bAllowed;
    if (nRow == 0) {
        m_nMoveMode = 1;
        bAllowed = CanStartColMoveDrag(range.left, range.right);
    } else {
        m_nMoveMode = 2;
        bAllowed = CanStartRowMoveDrag(range.top, range.bottom);
    }
    if (!bAllowed)
        return FALSE;
    m_rangeMove = range;
    SetOverrideCursor(GX_IDC_SELDRAG);
    m_bMovingRowCol = TRUE;
    return TRUE;
}

void CGXGridEngine::TrackRowColMoveDrag(ROWCOL, ROWCOL, ROWCOL nRow, ROWCOL nCol)
{
    if (m_pParam == nullptr)
        return;
    nRow = std::max<ROWCOL>(nRow, 1);
    nCol = std::max<ROWCOL>(nCol, 1);
    const BOOL bRows = m_nMoveMode == 2;
    // Only a change along the moved axis redraws the marker.
    if (bRows ? nRow == m_nMoveLastRow : nCol == m_nMoveLastCol)
        return;
    // Hidden before the checks, so a refused target shows no line, only the no-drop cursor.
    if (m_pMarkerWnd != nullptr && m_pMarkerWnd->GetSafeHwnd() != nullptr)
        m_pMarkerWnd->ShowWindow(SW_HIDE);
    m_nMoveLastRow = nRow;
    m_nMoveLastCol = nCol;
    if (!(bRows ? CanMoveRowsTo(m_rangeMove.top, m_rangeMove.bottom, nRow)
                : CanMoveColsTo(m_rangeMove.left, m_rangeMove.right, nCol))) {
        SetOverrideCursor(GX_IDC_NODROP);
        return;
    }
    SetOverrideCursor(GX_IDC_SELDRAG);
    UpdateGrid(*this);
    CWnd* pGrid = m_pGridWnd;
    if (pGrid == nullptr || pGrid->GetSafeHwnd() == nullptr)
        return;
    // The marker is created on first use and takes colour 3 from the properties when more than
    // three exist. If creation fails, this step shows nothing.
    if (m_pMarkerWnd == nullptr) {
        auto* pLine = new GXFrameLineWnd(this);
        if (m_pParam->GetProperties() != nullptr && m_pParam->GetProperties()->GetColorCount() > 3)
            pLine->m_logPen.lopnColor = m_pParam->GetProperties()->GetColor(3);
        if (!pLine->Create(pGrid)) {
            delete pLine;
            return;
        }
        m_pMarkerWnd = pLine;
    }
    CRect g;
    GetGridRect(&g);
    CRect line;
    // A one-pixel line at the top of the target row, or below the last row when the target is past
    // the count, no wider than the grid or the total of the columns.
    if (bRows) {
        const ROWCOL cr = RowToClientRow(nRow);
        const int y = nRow > GetRowCount() ? g.top + SumClient(*this, TRUE, 0, ToClient(*this, TRUE, GetRowCount()), g.Height())
                                           : g.top + (cr == 0 ? 0 : SumClient(*this, TRUE, 0, cr - 1, g.Height()));
        const int w = std::min(g.Width(), SumClient(*this, FALSE, 0, ToClient(*this, FALSE, GetColCount()), g.Width()));
        line.SetRect(g.left, y, g.left + w, y + 1);
    } else {
        const ROWCOL cc = ColToClientCol(nCol);
        const int x = nCol > GetColCount() ? g.left + SumClient(*this, FALSE, 0, ToClient(*this, FALSE, GetColCount()), g.Width())
                                           : g.left + (cc == 0 ? 0 : SumClient(*this, FALSE, 0, cc - 1, g.Width()));
        const int h = std::min(g.Height(), SumClient(*this, TRUE, 0, ToClient(*this, TRUE, GetRowCount()), g.Height()));
        line.SetRect(x, g.top, x + 1, g.top + h);
    }
    // Moved without repaint, then shown without activation and painted at once.
    m_pMarkerWnd->MoveWindow(&line, FALSE);
    m_pMarkerWnd->ShowWindow(SW_SHOWNA);
    m_pMarkerWnd->UpdateWindow();
}

BOOL CGXGridEngine::EndRowColMoveDrag(ROWCOL, ROWCOL, ROWCOL nRow, ROWCOL nCol)
{
    // State is cleared first, so every return leaves the drag ended and the marker gone.
    m_bMovingRowCol = FALSE;
    SetOverrideCursor(0);
    const BOOL bRows = m_nMoveMode == 2;
    DestroyMarker();
    // A target of 0 on the moved axis moves nothing.
    if (bRows ? nRow == 0 : nCol == 0)
        return FALSE;
    nRow = std::max<ROWCOL>(nRow, 1);
    nCol = std::max<ROWCOL>(nCol, 1);
    const ROWCOL a = bRows ? m_rangeMove.top : m_rangeMove.left;
    const ROWCOL b = bRows ? m_rangeMove.bottom : m_rangeMove.right;
    const ROWCOL target = bRows ? nRow : nCol;
    // Both the move hook and the drop hook must agree.
    if (bRows ? !(CanMoveRowsTo(a, b, target) && CanDropRowsAt(a, b, target))
              : !(CanMoveColsTo(a, b, target) && CanDropColsAt(a, b, target)))
        return FALSE;
    m_nMoveLastRow = nRow;
    m_nMoveLastCol = nCol;
    const ROWCOL dest = DropDestination(a, b, target);
    if (dest == GX_INVALID)
        return FALSE;
    return bRows ? MoveRows(a, b, dest, GX_UPDATENOW, gxDo) : MoveCols(a, b, dest, GX_UPDATENOW, gxDo);
}

// Also clears m_wTracking and m_bMouseTracking, so StartMouseLoop and HandleCancelMode find
// nothing left to end.
void CGXGridEngine::CancelRowColMoveDrag()
{
    m_bMovingRowCol = FALSE;
    DestroyMarker();
    SetOverrideCursor(0);
    m_wTracking = 0;
    m_bMouseTracking = FALSE;
}
