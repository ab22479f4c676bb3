// The static splitter window.
#include "afxwin.h"

namespace {

// The split cursors, loaded once with the module's resources when first needed.
HCURSOR SplitCursor(BOOL bVert)
{
    // One cached cursor per orientation: index 0 holds the cursor for a bar between columns
    // (bVert), index 1 the cursor for a bar between rows. Each is loaded on its first request and
    // then kept for the process.
    static HCURSOR s_hCursor[2] = {nullptr, nullptr};
    int i = bVert ? 0 : 1;
    if (s_hCursor[i] == nullptr) {
        // A bar between columns uses the AFX_IDC_HSPLITBAR resource. A bar between rows uses
        // AFX_IDC_VSPLITBAR.
        s_hCursor[i] = ::LoadCursorA(AfxGetResourceHandle(),
                                     MAKEINTRESOURCEA(bVert ? AFX_IDC_HSPLITBAR : AFX_IDC_VSPLITBAR));
        // When the module lacks the resource, the system's west-east or north-south size cursor is
        // used instead. If that also fails, the slot stays null and the load is tried again on the
        // next call.
        if (s_hCursor[i] == nullptr)
            s_hCursor[i] = ::LoadCursorA(nullptr, bVert ? IDC_SIZEWE : IDC_SIZENS);
    }
    return s_hCursor[i];
}

} // namespace

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd()
    : m_cxSplitterGap(7), m_cySplitterGap(7), m_cxBorder(2), m_cyBorder(2), m_nRows(0), m_nCols(0),
      m_pRowInfo(nullptr), m_pColInfo(nullptr), m_bTracking(FALSE), m_bTrackVert(FALSE), m_nTrackIndex(-1),
      m_nTrackOffset(0)
{
}

CSplitterWnd::~CSplitterWnd()
{
    delete[] m_pRowInfo;
    delete[] m_pColInfo;
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    // Refuses a window that already exists and counts outside 1..maxRowCol. After a failed
    // CreateEx, m_hWnd is still null, so the call may be repeated.
    if (pParentWnd == nullptr || m_hWnd != nullptr || nRows < 1 || nRows > maxRowCol || nCols < 1 ||
        nCols > maxRowCol)
        return FALSE;
    // Arrays left from an earlier attempt are replaced. The () value-initializes every size to
    // zero until views or SetRowInfo/SetColumnInfo set them.
    delete[] m_pRowInfo;
    delete[] m_pColInfo;
    m_nRows = nRows;
    m_nCols = nCols;
    m_pRowInfo = new CRowColInfo[nRows]();
    m_pColInfo = new CRowColInfo[nCols]();
    AfxDeferRegisterClass(AFX_WND_REG);
    // Created with an empty rectangle. Panes get their places on the first WM_SIZE with a nonzero
    // size.
    return CreateEx(0, AFX_WND, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

int CSplitterWnd::IdFromRowCol(int row, int col) const
{
    // Example: row 1, column 2 gives 0xE900 + 16 + 2 = 0xE912. Columns must stay below 16 for ids
    // to stay distinct and for IsChildPane to decode them.
    return AFX_IDW_PANE_FIRST + row * 16 + col;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (m_hWnd == nullptr || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return nullptr;
    HWND hWnd = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
    return hWnd != nullptr ? CWnd::FromHandle(hWnd) : nullptr;
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol)
{
    if (pWnd == nullptr || pWnd->m_hWnd == nullptr || m_hWnd == nullptr || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    // This reverses IdFromRowCol. For 0xE912, nID is 18, giving row 18 / 16 = 1 and column 18 % 16
    // = 2. An id below the pane range is rejected by the nID < 0 test.
    int nID = ::GetDlgCtrlID(pWnd->m_hWnd) - AFX_IDW_PANE_FIRST;
    int row = nID / 16;
    int col = nID % 16;
    if (nID < 0 || row >= m_nRows || col >= m_nCols)
        return FALSE;
    if (pRow != nullptr)
        *pRow = row;
    if (pCol != nullptr)
        *pCol = col;
    return TRUE;
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    // A pane can be created only once for each row and column. A second call for an occupied cell
    // fails.
    if (m_hWnd == nullptr || pViewClass == nullptr || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols ||
        GetPane(row, col) != nullptr)
        return FALSE;
    // The requested size becomes the ideal width of the whole column and height of the whole row.
    // It therefore replaces what an earlier pane in the same column or row asked for.
    m_pColInfo[col].nIdealSize = sizeInit.cx;
    m_pRowInfo[row].nIdealSize = sizeInit.cy;

    CObject* pObject = nullptr;
    // An exception from CreateObject is deleted and leaves pObject null, so the call returns
    // FALSE.
    try {
        pObject = pViewClass->CreateObject();
    }
    catch (CException* e) {
        e->Delete();
    }
    // An object of a class that is not a window is deleted here, not leaked.
    CWnd* pWnd = dynamic_cast<CWnd*>(pObject);
    if (pWnd == nullptr) {
        delete pObject;
        return FALSE;
    }
    // The pane draws no border of its own: the splitter draws one round it. A window that fails
    // to be created has been cleaned up by its own PostNcDestroy.
    CRect rect(CPoint(0, 0), sizeInit);
    // The child id encodes the cell, which lets GetPane and RecalcLayout find the pane with
    // GetDlgItem.
    return pWnd->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, rect, this, (UINT)IdFromRowCol(row, col),
                        pContext);
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    // No range check here: the caller must pass an existing row. SetRowInfo, by contrast, ignores
    // bad indexes.
    cyCur = m_pRowInfo[row].nCurSize;
    cyMin = m_pRowInfo[row].nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= m_nRows)
        return;
    // Negative sizes are stored as 0.
    m_pRowInfo[row].nIdealSize = cyIdeal < 0 ? 0 : cyIdeal;
    m_pRowInfo[row].nMinSize = cyMin < 0 ? 0 : cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = m_pColInfo[col].nCurSize;
    cxMin = m_pColInfo[col].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= m_nCols)
        return;
    m_pColInfo[col].nIdealSize = cxIdeal < 0 ? 0 : cxIdeal;
    m_pColInfo[col].nMinSize = cxMin < 0 ? 0 : cxMin;
}

void CSplitterWnd::LayoutRowCol(CRowColInfo* pInfo, int nCount, int nSize, int nGap, int nBorder)
{
    // The two outer borders come off first. Each pane but the last gets its ideal size when that
    // is less than the space left; the last gets all that remains. A gap comes off after each
    // pane. Example: width 300, border 2, gap 7, ideal 100 gives 100 and then 296 - 107 = 189.
    // With an ideal of 400, the first pane takes 296 and the second is clamped to 0.
    int nLeft = nSize - 2 * nBorder;
    for (int i = 0; i < nCount; i++) {
        int nCur = nLeft;
        if (i < nCount - 1 && pInfo[i].nIdealSize < nLeft)
            nCur = pInfo[i].nIdealSize;
        if (nCur < 0)
            nCur = 0;
        pInfo[i].nCurSize = nCur;
        nLeft -= nCur + nGap;
    }
}

CRect CSplitterWnd::GetPaneRect(int row, int col) const
{
    // A pane's origin is the border plus the sizes and gaps of every earlier column (x) or row
    // (y).
    int x = m_cxBorder;
    for (int i = 0; i < col; i++)
        x += m_pColInfo[i].nCurSize + m_cxSplitterGap;
    int y = m_cyBorder;
    for (int i = 0; i < row; i++)
        y += m_pRowInfo[i].nCurSize + m_cySplitterGap;
    return CRect(x, y, x + m_pColInfo[col].nCurSize, y + m_pRowInfo[row].nCurSize);
}

void CSplitterWnd::RecalcLayout()
{
    if (m_hWnd == nullptr || m_nRows == 0 || m_nCols == 0)
        return;
    CRect rectClient;
    GetClientRect(&rectClient);
    LayoutRowCol(m_pColInfo, m_nCols, rectClient.Width(), m_cxSplitterGap, m_cxBorder);
    LayoutRowCol(m_pRowInfo, m_nRows, rectClient.Height(), m_cySplitterGap, m_cyBorder);

    // All panes move in one batch.
    HDWP hDWP = ::BeginDeferWindowPos(m_nRows * m_nCols);
    for (int row = 0; row < m_nRows; row++) {
        for (int col = 0; col < m_nCols; col++) {
            HWND hWndPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
            if (hWndPane == nullptr)
                continue;
            CRect rect = GetPaneRect(row, col);
            if (hDWP != nullptr)
                hDWP = ::DeferWindowPos(hDWP, hWndPane, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                                        SWP_NOZORDER | SWP_NOACTIVATE);
            else
                ::SetWindowPos(hWndPane, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (hDWP != nullptr)
        ::EndDeferWindowPos(hDWP);
    // Repaints the whole window so the bars and sunken edges are drawn at their new places.
    Invalidate(TRUE);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized or zero-sized window is not laid out, so panes keep their sizes until the window
    // is sized again.
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0)
        RecalcLayout();
}

BOOL CSplitterWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;    // painting covers every pixel that is not a pane
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    // The bars in the button face, each pane framed by a sunken edge.
    for (int row = 0; row < m_nRows; row++) {
        for (int col = 0; col < m_nCols; col++)
            dc.ExcludeClipRect(GetPaneRect(row, col));
    }
    dc.FillSolidRect(&rectClient, ::GetSysColor(COLOR_BTNFACE));
    for (int row = 0; row < m_nRows; row++) {
        for (int col = 0; col < m_nCols; col++) {
            CRect rect = GetPaneRect(row, col);
            // The edge is drawn in the border strip around the pane, outside the pane itself.
            rect.InflateRect(m_cxBorder, m_cyBorder);
            ::DrawEdge(dc.GetSafeHdc(), &rect, EDGE_SUNKEN, BF_RECT);
        }
    }
}

int CSplitterWnd::HitTestBar(CPoint point, BOOL* pbVert) const
{
    CRect rectClient;
    GetClientRect(&rectClient);
    if (!rectClient.PtInRect(point))
        return -1;
    // A bar spans the gap between two panes, the borders drawn on both sides included.
    int x = m_cxBorder;
    // Column bars are tested before row bars. The index returned is that of the pane before the
    // bar. With the layout example above, x from 102 to 108 hits column bar 0. pbVert must not be
    // null.
    for (int col = 0; col < m_nCols - 1; col++) {
        x += m_pColInfo[col].nCurSize;
        if (point.x >= x && point.x < x + m_cxSplitterGap) {
            *pbVert = TRUE;
            return col;
        }
        x += m_cxSplitterGap;
    }
    int y = m_cyBorder;
    for (int row = 0; row < m_nRows - 1; row++) {
        y += m_pRowInfo[row].nCurSize;
        if (point.y >= y && point.y < y + m_cySplitterGap) {
            *pbVert = FALSE;
            return row;
        }
        y += m_cySplitterGap;
    }
    return -1;
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest == HTCLIENT && pWnd == this) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        BOOL bVert = FALSE;
        // While a drag is under way the split cursor stays even when the mouse leaves the bar.
        if (m_bTracking || HitTestBar(point, &bVert) >= 0) {
            ::SetCursor(SplitCursor(m_bTracking ? m_bTrackVert : bVert));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    if (m_bTracking)
        return;
    BOOL bVert = FALSE;
    int nIndex = HitTestBar(point, &bVert);
    if (nIndex < 0)
        return;
    // Every pane of a column has the same width and every pane of a row the same height, so row 0
    // or column 0 gives the boundary's position.
    CRect rect = GetPaneRect(bVert ? 0 : nIndex, bVert ? nIndex : 0);
    m_bTrackVert = bVert;
    m_nTrackIndex = nIndex;
    // Keeps the grab point inside the bar. Clicking at x 104 when the pane ends at 102 stores an
    // offset of 2, so the bar does not jump under the mouse.
    m_nTrackOffset = bVert ? point.x - rect.right : point.y - rect.bottom;
    m_bTracking = TRUE;
    SetCapture();
    ::SetCursor(SplitCursor(bVert));
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    if (!m_bTracking)
        return;
    // The dragged boundary follows the mouse; the pane before it keeps at least its minimum.
    CRowColInfo& info = m_bTrackVert ? m_pColInfo[m_nTrackIndex] : m_pRowInfo[m_nTrackIndex];
    CRect rect = GetPaneRect(m_bTrackVert ? 0 : m_nTrackIndex, m_bTrackVert ? m_nTrackIndex : 0);
    // New size = mouse position - offset - start of the pane. Mouse at 150 with offset 2 and pane
    // start 2 gives 146.
    int nSize = m_bTrackVert ? point.x - m_nTrackOffset - rect.left : point.y - m_nTrackOffset - rect.top;
    if (nSize < info.nMinSize)
        nSize = info.nMinSize;
    if (nSize < 0)
        nSize = 0;
    // Only the pane before the boundary changes its ideal size. Later panes move, and the last
    // takes what is left.
    if (nSize != info.nIdealSize || nSize != info.nCurSize) {
        info.nIdealSize = nSize;
        RecalcLayout();
    }
}

void CSplitterWnd::StopTracking()
{
    if (!m_bTracking)
        return;
    m_bTracking = FALSE;
    // Capture is released only if this window still holds it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The boundary ends where the button is let go, though no move brought the mouse there.
    OnMouseMove(nFlags, point);
    StopTracking();
}

void CSplitterWnd::OnCancelMode()
{
    StopTracking();
    CWnd::OnCancelMode();
}

void CSplitterWnd::OnCaptureChanged(CWnd* pWnd)
{
    // Another window taking capture ends the drag without a release. The layout keeps the size
    // from the last move.
    if (pWnd != this)
        m_bTracking = FALSE;
    CWnd::OnCaptureChanged(pWnd);
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CWnd* pView = nullptr;
    // Takes the frame's active view if it is one of the panes, otherwise the focus window if it is
    // a pane, otherwise null. pRow and pCol are written only when a pane is found.
    if (CFrameWnd* pFrame = GetParentFrame())
        pView = pFrame->GetActiveView();
    if (pView == nullptr || !IsChildPane(pView, pRow, pCol)) {
        pView = CWnd::GetFocus();
        if (pView != nullptr && !IsChildPane(pView, pRow, pCol))
            pView = nullptr;
    }
    return pView;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd)
{
    CWnd* pPane = pWnd != nullptr ? pWnd : GetPane(row, col);
    if (pPane == nullptr)
        return;
    // A view is activated through its frame so the frame tracks it. Any other pane just gets the
    // focus.
    CView* pView = dynamic_cast<CView*>(pPane);
    CFrameWnd* pFrame = GetParentFrame();
    if (pView != nullptr && pFrame != nullptr)
        pFrame->SetActiveView(pView);
    else
        pPane->SetFocus();
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Commands the splitter itself does not handle go to the parent frame. A nonzero reply counts
    // as handled.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    CFrameWnd* pFrame = GetParentFrame();
    return pFrame != nullptr && pFrame->SendMessage(WM_COMMAND, wParam, lParam) != 0;
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult))
        return TRUE;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr)
        return FALSE;
    *pResult = pFrame->SendMessage(WM_NOTIFY, wParam, lParam);
    return TRUE;
}
