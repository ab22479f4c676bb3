/*
 * Implements the default behaviour of a grid cell control that is bound to one cell of a
 * CGXGridEngine. Init binds the control to a row and column. GetStyle then keeps a private clone
 * of that cell's style, and FreeStyle discards it. Editing events, validation, text writes,
 * clipboard actions and find/replace go through that cached style and the engine, and a read-only
 * lock decides whether writes are refused. The control has no window of its own: mouse and key
 * input goes to GXCellChild objects it owns, and a pressed child stays captured for the release,
 * the moves and the keys. Reset unbinds the control, and most methods do nothing until the next
 * Init.
 */
#include "gxcontrol.h"
#include "gxtabwnd.h"
#include "gxengine.h"
#include "gxwnd.h"
#include "gxresrc.h"
#include "gxstymap.h"
#include "gxutil.h"
#include "afxwin.h"
#include "gxinit.h"
#include "gxprop.h"
#include <cstdlib>
#include <cstring>

// The root class record: its null parent ends the chain that IsKindOf walks.
const GXControlClass CGXControl::classRecordCGXControl = {"CGXControl", nullptr};

// One find/replace state is shared by the whole process and created on the first call; ReplaceSel
// reads it to decide what to replace.
FindReplaceState* GXGetFindReplaceState()
{
    static FindReplaceState state;
    return &state;
}

// Row and column start as -1 converted to ROWCOL, and stay that way until Init sets the real cell.
CGXControl::CGXControl(CGXGridEngine* pGrid) : m_nRow(static_cast<ROWCOL>(-1)), m_nCol(static_cast<ROWCOL>(-1)), m_pGrid(pGrid)
{
}

// The control owns both its cached style clone and every child in its list, so the children are
// deleted one by one before the list itself.
CGXControl::~CGXControl()
{
    delete m_pStyle;
    if (m_pChildren != nullptr) {
        for (POSITION pos = m_pChildren->GetHeadPosition(); pos;)
            delete static_cast<GXCellChild*>(m_pChildren->GetNext(pos));
        delete m_pChildren;
    }
}

// Returns null when the control has no engine.
CWnd* CGXControl::GetGridWindow() const { return m_pGrid != nullptr ? m_pGrid->GridWnd() : nullptr; }

// Clones the engine's style for the held cell on first use and keeps it until FreeStyle. Edits
// made through SetValue live only in this clone. The engine must be set before this is called.
const CGXStyle& CGXControl::GetStyle()
{
    if (m_pStyle == nullptr)
        m_pStyle = m_pGrid->GetCellStyle(m_nRow, m_nCol).Clone();
    return *m_pStyle;
}

// The flag is ignored. Dropping the clone makes the next GetStyle clone the engine's current style
// again, so any value held only in the clone is lost.
void CGXControl::FreeStyle(BOOL)
{
    delete m_pStyle;
    m_pStyle = nullptr;
}

// Walks from this class's record up through its parents. A record matches if it is the same
// pointer or has an equal name, so two records with the same name count as the same class.
BOOL CGXControl::IsKindOf(const GXControlClass* pClass) const
{
    if (pClass == nullptr)
        return FALSE;
    for (const GXControlClass* p = GetClassRecord(); p != nullptr; p = p->parent)
        if (p == pClass || std::strcmp(p->name, pClass->name) == 0)
            return TRUE;
    return FALSE;
}

// MFC's runtime-class test on the control's window; returns FALSE when there is no window.
BOOL CGXControl::IsWndKindOf(CRuntimeClass* pClass)
{
    CWnd* pWnd = GetWnd();
    return pWnd != nullptr && pWnd->IsKindOf(pClass);
}

// Pairs double-byte characters across two calls. With nothing pending, a lead byte L is stored,
// pending is set, the text is emptied and TRUE is returned. The next byte T, whatever it is,
// produces the two-byte text LT, clears pending and returns TRUE. Any other byte becomes
// one-character text and returns FALSE.
BOOL CGXControl::GXCombineDBCSChar(UINT nChar, CString& sText, BOOL& bPending, BYTE& chLead)
{
    if (!bPending && ::IsDBCSLeadByte(static_cast<BYTE>(nChar))) {
        chLead = static_cast<BYTE>(nChar);
        bPending = TRUE;
        sText.Empty();
        return TRUE;
    }
    if (bPending) {
        bPending = FALSE;
        sText = CString(static_cast<char>(chLead));
        sText += static_cast<char>(nChar);
        return TRUE;
    }
    sText = CString(static_cast<char>(nChar));
    return FALSE;
}

// ---------------------------------------------------------------------------
// Identity, activity, the held cell

void CGXControl::SetActive(BOOL) {}
// This class is never active or modified; controls that edit override these four.
BOOL CGXControl::IsActive() { return FALSE; }
void CGXControl::SetModify(BOOL) {}
BOOL CGXControl::GetModify() { return FALSE; }

// Binds the control to a new cell. The modify flag, the style cache and the child capture are
// cleared first, so that GetStyle, layout and editing all see the new cell.
void CGXControl::Init(ROWCOL nRow, ROWCOL nCol)
{
    m_nRow = nRow;
    m_nCol = nCol;
    m_bInit = TRUE;
    SetActive(FALSE);
    SetModify(FALSE);
    FreeStyle(FALSE);
    SetCapturedChild(nullptr);
    // A new cell: nothing a button of the old one held stays pressed.
    for (int i = 0; i < GetChildCount(); ++i)
        GetChild(i)->CancelPress();
    // Without an engine, only the bookkeeping above takes place.
    if (m_pGrid == nullptr)
        return;
    // Children are placed on the new cell's inner rect before any hit test or activation uses
    // them.
    if (GetChildCount() > 0)
        LayoutChildren(nRow, nCol, GetCellRect(nRow, nCol));
    CGXGridParam* param = m_pGrid->GetParam();
    // Editing starts at once only when bit 0x04 of the activation options is set, the cell is
    // current and OnStartEditing agrees.
    if (param != nullptr && (param->m_dwActivateOptions & 0x04) && m_pGrid->IsCurrentCellAt(nRow, nCol) &&
        OnStartEditing())
        SetActive(TRUE);
}

void CGXControl::Reset()
{
    // A control left modified or active first has the engine invalidate the range returned by
    // CellRange, so that its editing look is repainted.
    if (m_bInit && m_pGrid != nullptr && (GetModify() || IsActive()))
        m_pGrid->RedrawRange(CellRange(), GX_INVALIDATE);
    Hide();
    SetModify(FALSE);
    SetActive(FALSE);
    FreeStyle(TRUE);
    // The engine's composed style of the cell goes too: the next use composes it afresh.
    if (m_bInit && m_pGrid != nullptr && m_pGrid->IsCurrentCellAt(m_nRow, m_nCol))
        m_pGrid->FreeCurrentStyle();
    // After this, GetValue, SetValue, SetCurrentText and Invalidate do nothing until the next
    // Init.
    m_bInit = FALSE;
}

// Stores nothing and returns 0. OnGridScroll reads a result with bit 0 clear as a failed store.
int CGXControl::Store() { return 0; }

// Bounds and the string rule are checked only while the control is active and modified. The result
// always ends with the engine's OnValidateCell unless a check fails first.
BOOL CGXControl::OnValidate()
{
    if (IsActive() && GetModify()) {
        CString value;
        GetValue(value);
        // An empty value skips the bounds checks but still goes through ValidateString.
        if (!value.IsEmpty()) {
            const CGXStyle& style = GetStyle();
            CString bound;
            // Clamped parsing: a long run of digits counts as the largest value, not a wrapped one.
            const long v = GXParseClampedLong(value);
            // A missing or empty bound is ignored. For example, with a maximum of "100", the value
            // "150" gives 100 < 150, which is out of bounds; a minimum of "10" with the value "5"
            // gives 10 > 5, which is also out of bounds.
            bool bad = (style.LookupUserAttribute(GX_IDS_UA_VALID_MIN, bound) && !bound.IsEmpty() &&
                        GXParseClampedLong(bound) > v) ||
                       (style.LookupUserAttribute(GX_IDS_UA_VALID_MAX, bound) && !bound.IsEmpty() &&
                        GXParseClampedLong(bound) < v);
            if (bad) {
                // The cell's warning for the user, which the engine shows once.
                CString message;
                style.LookupUserAttribute(GX_IDS_UA_VALID_MSG, message);
                m_pGrid->SetTextField(message);
                return FALSE;
            }
        }
        // The subclass's own text rule runs only after the bounds checks have passed.
        if (!ValidateString(value))
            return FALSE;
    }
    return m_pGrid->OnValidateCell(m_nRow, m_nCol);
}

// The engine can veto editing. Scrolling the cell into view happens only when a grid window handle
// exists.
BOOL CGXControl::OnStartEditing()
{
    if (!m_bInit || !m_pGrid->OnStartEditing(m_nRow, m_nCol))
        return FALSE;
    if (m_pGrid->GetGridHwnd() != nullptr)
        m_pGrid->BringCellIntoView(m_nRow, m_nCol, GX_UPDATENOW);
    return TRUE;
}

void CGXControl::OnModifyCell()
{
    // The engine hears of a change only while the modify flag is set.
    if (GetModify())
        m_pGrid->OnCellModified(m_nRow, m_nCol);
}

BOOL CGXControl::OnEndEditing() { return m_pGrid->OnEndEditing(m_nRow, m_nCol); }
void CGXControl::OnCanceledEditing() { m_pGrid->OnCanceledEditing(m_nRow, m_nCol); }
BOOL CGXControl::CanLeaveCell() { return TRUE; }
BOOL CGXControl::OnLeftCell(ROWCOL nNewRow, ROWCOL nNewCol) { return m_pGrid->OnLeftCell(m_nRow, m_nCol, nNewRow, nNewCol); }
BOOL CGXControl::OnDeleteCell() { return TRUE; }
BOOL CGXControl::OnCancelEditing() { return m_pGrid->OnCancelEditing(m_nRow, m_nCol); }

// The default sort key is the raw stored value, not the display text.
void CGXControl::GetSortKey(ROWCOL, ROWCOL, const CGXSortInfo&, const CGXStyle& style, CString& sKey)
{
    sKey = style.GetValue();
}

// ---------------------------------------------------------------------------
// Geometry and drawing: the cell's geometry comes with the grid's drawing

CRect CGXControl::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPRECT rectItem, const CGXStyle* pStyle)
{
    // Without an engine there are no borders to remove, so the rect passed in, or an empty rect,
    // is returned unchanged.
    if (m_pGrid == nullptr)
        return rectItem != nullptr ? CRect(rectItem) : CRect();
    const CRect rect = rectItem != nullptr ? CRect(rectItem) : m_pGrid->CalcCellRect(nRow, nCol);
    if (pStyle == nullptr)
        pStyle = IsActiveAt(nRow, nCol) ? &GetStyle() : &m_pGrid->GetCellStyle(nRow, nCol);
    return m_pGrid->SubtractBorders(rect, *pStyle);
}

CSize CGXControl::AddBorders(CSize size, const CGXStyle& style)
{
    // Without an engine the size is returned unchanged.
    return m_pGrid != nullptr ? m_pGrid->AddBorders(size, style) : size;
}
CSize CGXControl::CalcSize(CDC*, ROWCOL, ROWCOL, const CGXStyle&, const CGXStyle*, BOOL) { return CSize(0, 0); }
BOOL CGXControl::CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL) { return FALSE; }
// Only cells with a non-empty value may merge.
BOOL CGXControl::CanMergeCell(ROWCOL, ROWCOL, const CGXStyle& style, int) { return !style.GetValue().IsEmpty(); }
void CGXControl::InvertArea(CDC* pDC, const CRect& rect)
{
    // Nothing is marked while printing.
    if (pDC == nullptr || m_pGrid == nullptr || m_pGrid->IsPrinting())
        return;
    CGXGridParam* param = m_pGrid->GetParam();
    const CGXProperties* props = param != nullptr ? param->GetProperties() : nullptr;
    CString kind;
    if (props != nullptr)
        kind = props->GetUserProperty(GX_IDS_UA_CURRENTCELL).GetValue();
    CString choice;
    int mark = 0;   // 0 thin invert, 1 thick invert, 2 thin border, 3 thick border
    // Compares the property text with four loaded choice strings, and the last one that matches
    // wins. Text that matches none keeps mark 0. For example, the thick-border choice gives mark 3
    // and a width of 2.
    for (int i = 0; i < 4; ++i)
        if (choice.LoadString(GX_IDS_CHOICE_INVERTTHIN + i) && kind == choice)
            mark = i;
    const int w = (mark == 1 || mark == 3) ? 2 : 1;
    if (mark < 2) {
        // Bands along the four sides, none inverted twice at the corners.
        pDC->InvertRect(CRect(rect.left, rect.top, rect.right, rect.top + w));
        pDC->InvertRect(CRect(rect.left, rect.bottom - w, rect.right, rect.bottom));
        // For the rect (0,0,10,10) with w = 1, the top band covers y 0–1, the bottom band y 9–10,
        // and the side bands y 1–9 only.
        pDC->InvertRect(CRect(rect.left, rect.top + w, rect.left + w, rect.bottom - w));
        pDC->InvertRect(CRect(rect.right - w, rect.top + w, rect.right, rect.bottom - w));
    } else {
        // The border modes draw each of the four sides through the engine with a solid black pen
        // of width w.
        const GXPenRecord pen(PS_SOLID, w, RGB(0, 0, 0));
        for (int side = 0; side < 4; ++side)
            m_pGrid->DrawBorder(pen, rect, side, pDC);
    }
}

void CGXControl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, const CGXStyle*)
{
    // This class draws only its children, so a control without children draws nothing here.
    if (pDC == nullptr || GetChildCount() == 0)
        return;
    const CRect inner = GetCellRect(nRow, nCol, rect, &style);
    LayoutChildren(nRow, nCol, inner);
    // Children are drawn as focused only when the cell is current, the grid is active and the
    // output is not for printing.
    const BOOL bFocus = m_pGrid != nullptr && m_pGrid->IsCurrentCellAt(nRow, nCol) && m_pGrid->m_bGridActive &&
                        !m_pGrid->IsPrinting();
    for (int i = 0; i < GetChildCount(); ++i)
        GetChild(i)->Draw(pDC, bFocus);
}

// ---------------------------------------------------------------------------
// Values and texts

void CGXControl::GetValue(CString& strResult)
{
    // The cached clone comes first because it holds SetValue edits. Otherwise, an initialised
    // control asks GetDisplayText using its style; an unbound control gives empty text.
    if (m_pStyle != nullptr && m_pStyle->GetIncludeValue())
        strResult = m_pStyle->GetValue();
    else if (m_bInit)
        GetDisplayText(strResult, m_nRow, m_nCol, nullptr, &GetStyle());
    else
        strResult.Empty();
}

void CGXControl::SetCurrentText(const CString& str)
{
    // When no clone exists, m_pStyle is null and SetCellText composes the cell's style itself.
    if (m_bInit)
        SetCellText(m_nRow, m_nCol, str, GX_UPDATENOW, m_pStyle);
}

// Returns FALSE when the control is unbound or its style carries no value.
BOOL CGXControl::GetCurrentText(CString& strResult)
{
    if (!m_bInit || !GetStyle().GetIncludeValue())
        return FALSE;
    strResult = GetStyle().GetValue();
    return TRUE;
}

void CGXControl::SetValue(LPCSTR lpszValue)
{
    if (!m_bInit)
        return;
    // Called only so that the clone exists. The new value then changes the clone, not the engine's
    // stored cell.
    GetStyle();
    m_pStyle->SetValue(lpszValue);
}

// An explicit value wins, then the style's value. When neither exists, the result is empty text
// and FALSE.
BOOL CGXControl::GetDisplayText(CString& strResult, ROWCOL, ROWCOL, LPCSTR lpszValue, const CGXStyle* pStyle)
{
    if (lpszValue != nullptr) {
        strResult = lpszValue;
        return TRUE;
    }
    if (pStyle != nullptr && pStyle->GetIncludeValue()) {
        strResult = pStyle->GetValue();
        return TRUE;
    }
    strResult.Empty();
    return FALSE;
}

// When no style is given, the cell's style is composed into a style taken from the engine and
// recycled at the end. While SetValueRange runs, the style is installed as the engine's prepared
// style.
BOOL CGXControl::SetCellText(ROWCOL nRow, ROWCOL nCol, const CString& str, UINT nFlags, const CGXStyle* pOldStyle)
{
    CGXStyle* pComposed = nullptr;
    if (pOldStyle == nullptr) {
        pComposed = m_pGrid->CreateStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *pComposed);
        pOldStyle = pComposed;
    }
    // The previous prepared style is restored afterwards, so a caller that had one installed finds
    // it unchanged.
    const CGXStyle* pPrevious = m_pGrid->GetPreparedStyle();
    m_pGrid->SetPreparedStyle(pOldStyle);
    BOOL ok = FALSE;
    CGXGridParam* param = m_pGrid->GetParam();
    const BOOL lock = param != nullptr && param->m_bLockStructureReadOnly;
    // Read-only settings block the write only while the structure-lock flag is on. Either the
    // whole grid or the cell being read-only then refuses it, and the result is FALSE.
    if (!(lock && (m_pGrid->IsReadOnly() || (pOldStyle->GetIncludeReadOnly() && pOldStyle->GetReadOnly())))) {
        CString text = str;
        // A positive maximum length cuts the text; 0 means no limit. For example, a maximum of 5
        // turns "abcdefg" into "abcde".
        if (pOldStyle->GetIncludeMaxLength() && pOldStyle->GetMaxLength() > 0 &&
            text.GetLength() > pOldStyle->GetMaxLength())
            text = text.Left(pOldStyle->GetMaxLength());
        ok = m_pGrid->SetValueRange(CGXRange(nRow, nCol), text, gxOverride, 0, nFlags);
    }
    m_pGrid->SetPreparedStyle(pPrevious);
    if (pComposed != nullptr)
        m_pGrid->RecycleStyle(pComposed);
    return ok;
}

// Refuses under the same read-only lock as SetCellText, then has the engine store the style. If
// the stored cell is current, the control is updated to match.
BOOL CGXControl::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int nMode, int nType,
                            const CGXStyle* pOldStyle)
{
    CGXGridParam* param = m_pGrid->GetParam();
    const BOOL lock = param != nullptr && param->m_bLockStructureReadOnly;
    const BOOL cellReadOnly = pOldStyle != nullptr && pOldStyle->GetIncludeReadOnly() && pOldStyle->GetReadOnly();
    if (lock && (m_pGrid->IsReadOnly() || cellReadOnly))
        return FALSE;
    if (!m_pGrid->StoreStyleRowCol(nRow, nCol, pStyle, nMode, nType))
        return FALSE;
    if (m_pGrid->IsCurrentCellAt(nRow, nCol)) {
        // Keeps editing on the current cell unless the style was removed. The modify flag is saved
        // first because FreeStyle and SetValue run in between.
        if (IsActiveAt(nRow, nCol) && nMode != gxRemove) {
            BOOL bModified = GetModify();
            // The clone is dropped first, so that SetValue below clones the style just stored
            // before it writes the value.
            FreeStyle(TRUE);
            // A new control type drops the engine's composed current style rather than only the
            // value.
            if (pStyle != nullptr && pStyle->GetIncludeControl())
                m_pGrid->FreeCurrentStyle();
            else if (pStyle != nullptr && pStyle->GetIncludeValue())
                SetValue(pStyle->GetValue());
            Invalidate();
            // A copy-mode store leaves the cell unmodified; any other mode keeps the earlier flag.
            SetModify(nMode == gxCopy ? FALSE : bModified);
        } else {
            // Not held here yet, or its style removed: the control starts over on the cell.
            Init(nRow, nCol);
        }
    }
    return TRUE;
}

BOOL CGXControl::LoadCurrentText(ROWCOL, ROWCOL, CGXStyle&) { return FALSE; }

// Indexes the choice lines from zero: index 1 gives the second line. A negative index or one past
// the last line leaves the item empty.
void CGXControl::GetChoiceListItem(const CString& sChoices, CString& sItem, int nIndex)
{
    sItem.Empty();
    if (nIndex < 0)
        return;
    LPCSTR p = sChoices;
    CString line;
    for (int i = 0; GXGetNextChoiceLine(p, line); ++i) {
        if (i == nIndex) {
            sItem = line;
            return;
        }
    }
}

// A case-insensitive exact match returns at once. Otherwise, unless bExact is set, the first line
// that starts with the text is kept. For example, "gr" against Red, Green, Grey gives 1; with
// bExact it gives -1. Null or empty text gives -1.
int CGXControl::FindChoiceListItem(LPCSTR lpszText, const CString& sChoices, BOOL bExact)
{
    if (lpszText == nullptr || *lpszText == '\0')
        return -1;
    const size_t len = std::strlen(lpszText);
    int found = -1;
    LPCSTR p = sChoices;
    CString line;
    for (int i = 0; GXGetNextChoiceLine(p, line); ++i) {
        if (line.CompareNoCase(lpszText) == 0)
            return i;
        if (!bExact && found < 0 && static_cast<size_t>(line.GetLength()) >= len &&
            _strnicmp(line, lpszText, len) == 0)
            found = i;
    }
    return bExact ? -1 : found;
}

// A windowless control has nothing to hide.
void CGXControl::Hide() {}

void CGXControl::Invalidate()
{
    // An unbound control has no cell to redraw.
    if (!m_bInit)
        return;
    Hide();
    m_pGrid->RedrawRange(CGXRange(m_nRow, m_nCol), GX_INVALIDATE);
}

// ---------------------------------------------------------------------------
// Mouse, keys, clipboard, search: the defaults of a windowless control

// The mouse slots lay the children out on the cell first; a press belongs to
// the child it hits, and that child gets the release and the moves.
namespace {
// These values act as the column in the button*3+kind index used by ChildMouse.
enum MouseKind { mkDown, mkUp, mkDbl };
}

// Lays the children out on the current cell rect first, so hit tests match what was drawn. A
// release goes to the captured child even when the pointer has left it. A press captures the child
// it hits, or clears the capture when it hits none.
static BOOL ChildMouse(CGXControl* pControl, int nButton, int nKind, UINT nFlags, CPoint pt)
{
    if (!pControl->IsInit() || pControl->Grid() == nullptr || pControl->GetChildCount() == 0)
        return FALSE;
    pControl->LayoutChildren(pControl->m_nRow, pControl->m_nCol, pControl->GetCellRect(pControl->m_nRow, pControl->m_nCol));
    GXCellChild* pTarget = nullptr;
    if (nKind == mkUp) {
        pTarget = pControl->GetCapturedChild();
    } else {
        for (int i = 0; i < pControl->GetChildCount() && pTarget == nullptr; ++i)
            if (pControl->GetChild(i)->HitTest(pt))
                pTarget = pControl->GetChild(i);
        if (nKind == mkDown)
            pControl->SetCapturedChild(pTarget);
    }
    if (pTarget == nullptr)
        return FALSE;
    // For example, the right button (2) with a double click (2) gives 8, which falls to the
    // default case.
    switch (nButton * 3 + nKind) {
    case 0: return pTarget->OnLButtonDown(nFlags, pt);
    case 1: return pTarget->OnLButtonUp(nFlags, pt);
    case 2: return pTarget->OnLButtonDblClk(nFlags, pt);
    case 3: return pTarget->OnMButtonDown(nFlags, pt);
    case 4: return pTarget->OnMButtonUp(nFlags, pt);
    case 5: return pTarget->OnMButtonDblClk(nFlags, pt);
    case 6: return pTarget->OnRButtonDown(nFlags, pt);
    case 7: return pTarget->OnRButtonUp(nFlags, pt);
    default: return pTarget->OnRButtonDblClk(nFlags, pt);
    }
}

BOOL CGXControl::OnMouseMove(UINT nFlags, CPoint pt)
{
    // Moves reach only the captured child; without one they are not handled.
    GXCellChild* pChild = GetCapturedChild();
    return pChild != nullptr && pChild->OnMouseMove(nFlags, pt);
}

BOOL CGXControl::OnMouseMoveOver(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint pt)
{
    // The first child under the pointer that takes the move ends the search; otherwise the
    // engine's hook decides.
    if (!m_bInit || m_pGrid == nullptr)
        return FALSE;
    if (GetChildCount() > 0)
        LayoutChildren(m_nRow, m_nCol, GetCellRect(m_nRow, m_nCol));
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i)->HitTest(pt) && GetChild(i)->OnMouseMoveOver(nRow, nCol, nFlags, pt))
            return TRUE;
    return m_pGrid->OnMouseMoveOver(nRow, nCol, nFlags, pt);
}

// A release counts as a click only inside the cell's rect as CalcCellRect gives it, borders
// included.
BOOL CGXControl::OnLButtonDown(UINT nFlags, CPoint pt) { return ChildMouse(this, 0, mkDown, nFlags, pt); }
// A release inside the cell is a click on it for the grid's hooks too.
static BOOL ClickedRowCol(CGXControl* pControl, int nButton, UINT nFlags, CPoint pt)
{
    CGXGridEngine* g = pControl->Grid();
    if (g == nullptr || !pControl->IsInit() || !g->CalcCellRect(pControl->m_nRow, pControl->m_nCol).PtInRect(pt))
        return FALSE;
    const ROWCOL r = pControl->m_nRow, c = pControl->m_nCol;
    // Button 0 goes to OnSelectHeaderWithCtrl, button 1 to the middle-button hook and button 2 to
    // the right-button hook.
    return nButton == 0 ? g->OnSelectHeaderWithCtrl(r, c, nFlags, pt)
                        : nButton == 1 ? g->OnMButtonClickedRowCol(r, c, nFlags, pt) : g->OnRButtonClickedRowCol(r, c, nFlags, pt);
}

BOOL CGXControl::OnLButtonUp(UINT nFlags, CPoint pt)
{
    BOOL b = ChildMouse(this, 0, mkUp, nFlags, pt);
    // The capture ends with every left release, whether or not a child took it.
    SetCapturedChild(nullptr);
    // The bitwise OR makes the click hook run even when a child handled the release.
    b |= ClickedRowCol(this, 0, nFlags, pt);
    return b;
}
// A double click no child takes goes to the grid's hook (a header's sorts the grid).
static BOOL DblClkRowCol(CGXControl* pControl, int nButton, UINT nFlags, CPoint pt)
{
    // Unlike a release, a double click is not limited to points inside the cell.
    CGXGridEngine* g = pControl->Grid();
    if (g == nullptr || !pControl->IsInit())
        return FALSE;
    const ROWCOL r = pControl->m_nRow, c = pControl->m_nCol;
    return nButton == 0 ? g->OnLButtonDblClkRowCol(r, c, nFlags, pt)
                        : nButton == 1 ? g->OnMButtonDblClkRowCol(r, c, nFlags, pt) : g->OnRButtonDblClkRowCol(r, c, nFlags, pt);
}

BOOL CGXControl::OnLButtonDblClk(UINT nFlags, CPoint pt)
{
    // The short-circuit OR means the grid's hook runs only when no child took the double click.
    return ChildMouse(this, 0, mkDbl, nFlags, pt) || DblClkRowCol(this, 0, nFlags, pt);
}
BOOL CGXControl::OnMButtonDown(UINT nFlags, CPoint pt) { return ChildMouse(this, 1, mkDown, nFlags, pt); }
BOOL CGXControl::OnMButtonUp(UINT nFlags, CPoint pt)
{
    // Both run, as with the left button's release.
    return ChildMouse(this, 1, mkUp, nFlags, pt) | ClickedRowCol(this, 1, nFlags, pt);
}
BOOL CGXControl::OnMButtonDblClk(UINT nFlags, CPoint pt)
{
    return ChildMouse(this, 1, mkDbl, nFlags, pt) || DblClkRowCol(this, 1, nFlags, pt);
}
BOOL CGXControl::OnRButtonDown(UINT nFlags, CPoint pt) { return ChildMouse(this, 2, mkDown, nFlags, pt); }
BOOL CGXControl::OnRButtonUp(UINT nFlags, CPoint pt)
{
    return ChildMouse(this, 2, mkUp, nFlags, pt) | ClickedRowCol(this, 2, nFlags, pt);
}
BOOL CGXControl::OnRButtonDblClk(UINT nFlags, CPoint pt)
{
    return ChildMouse(this, 2, mkDbl, nFlags, pt) || DblClkRowCol(this, 2, nFlags, pt);
}
BOOL CGXControl::OnMouseActivate(CWnd*, UINT, UINT, int&) { return FALSE; }
BOOL CGXControl::OnReserved(LPARAM) { return FALSE; }

// The captured child sees each key first; the control's handlers get only what it declines.
BOOL CGXControl::HandleGridKey(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (GXCellChild* pChild = GetCapturedChild())
        if (pChild->OnKey(nMessage, nChar, nRepCnt, nFlags))
            return TRUE;
    switch (nMessage) {
    case WM_KEYDOWN: return OnGridKeyDown(nChar, nRepCnt, nFlags);
    case WM_KEYUP: return OnGridKeyUp(nChar, nRepCnt, nFlags);
    // The pending lead byte belongs to the control and is kept apart from each child's. A lead
    // byte is taken without being passed on; its trail byte arrives as one double-byte string.
    case WM_CHAR: {
        CString text;
        const BOOL wasPending = m_bDBCSPending;
        if (GXCombineDBCSChar(nChar, text, m_bDBCSPending, m_chDBCSLead)) {
            if (!wasPending)
                return TRUE;   // a lead byte: wait for its trail byte
            return OnGridDoubleByteChar(text, nRepCnt, nFlags);
        }
        return OnGridChar(nChar, nRepCnt, nFlags);
    }
    case WM_DEADCHAR: return OnGridDeadChar(nChar, nRepCnt, nFlags);
    case WM_SYSKEYDOWN: return OnGridSysKeyDown(nChar, nRepCnt, nFlags);
    case WM_SYSKEYUP: return OnGridSysKeyUp(nChar, nRepCnt, nFlags);
    case WM_SYSCHAR: return OnGridSysChar(nChar, nRepCnt, nFlags);
    case WM_SYSDEADCHAR: return OnGridSysDeadChar(nChar, nRepCnt, nFlags);
    default: return FALSE;
    }
}

BOOL CGXControl::OnGridKeyDown(UINT, UINT, UINT) { return FALSE; }
BOOL CGXControl::OnGridKeyUp(UINT, UINT, UINT) { return FALSE; }
BOOL CGXControl::OnGridChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXControl::OnGridDoubleByteChar(const CString&, UINT, UINT) { return FALSE; }
BOOL CGXControl::OnGridDeadChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXControl::OnGridSysKeyDown(UINT, UINT, UINT) { return FALSE; }
BOOL CGXControl::OnGridSysKeyUp(UINT, UINT, UINT) { return FALSE; }
BOOL CGXControl::OnGridSysChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXControl::OnGridSysDeadChar(UINT, UINT, UINT) { return FALSE; }

// While editing, the selected text is copied; this class's GetSelectedText gives the whole value.
BOOL CGXControl::Copy()
{
    if (IsActive()) {
        CString text;
        GetSelectedText(text);
        // An empty text leaves the user's clipboard as it is.
        if (text.IsEmpty())
            return FALSE;
        // The grid's Copy and Cut open the clipboard before they ask the control: its open is used.
        CClipboardOpen clipboard(m_pGrid->GetGridHwnd(), TRUE);
        if (!AfxClipboardOpenOrTell(clipboard))
            return FALSE;
        // No stale block of another format stays beside the new text.
        ::EmptyClipboard();
        // The text goes on the clipboard as CF_TEXT only.
        return SetClipboardText(CF_TEXT, text);
    }
    // Not editing: the engine copies this one cell (its own Copy asks the control first).
    if (m_bInit && m_pGrid->IsCurrentCellAt(m_nRow, m_nCol)) {
        m_pGrid->CopyCellRange(CGXRange(m_nRow, m_nCol));
        return TRUE;
    }
    return FALSE;
}

// While editing, a read-only control refuses. So does a Copy that fails, which includes an empty
// selection. Only then is the selection replaced with nothing.
BOOL CGXControl::Cut()
{
    if (IsActive()) {
        if (IsReadOnly() || !Copy())
            return FALSE;
        ReplaceSel("");
        return TRUE;
    }
    if (m_bInit && m_pGrid->IsCurrentCellAt(m_nRow, m_nCol) && !IsReadOnly()) {
        // When not editing, the engine cuts the current cell, taking styles too only when the
        // clipboard flags include GX_CLIP_STYLES.
        m_pGrid->CutCellRange(CGXRange(m_nRow, m_nCol), (m_pGrid->m_nClipboardFlags & GX_CLIP_STYLES) != 0);
        return TRUE;
    }
    return FALSE;
}

// Any bound control can copy; CanCut also rejects a cell whose own style is read-only, even
// without the lock.
BOOL CGXControl::CanCopy() { return m_bInit; }
BOOL CGXControl::CanCut() { return m_bInit && !IsReadOnly() && !(GetStyle().GetIncludeReadOnly() && GetStyle().GetReadOnly()); }

BOOL CGXControl::CanPaste()
{
    const UINT cf = GXGetAppState()->m_cfGridStyles;
    CGXGridParam* param = m_pGrid->GetParam();
    // When a grid-styles block is on the clipboard and style pasting is enabled, the control
    // declines before any of its own checks.
    if (cf != 0 && ::IsClipboardFormatAvailable(cf) && param != nullptr && param->m_bPasteStyles)
        return FALSE;
    if (!m_bInit || !IsActive() || IsReadOnly() || (GetStyle().GetIncludeReadOnly() && GetStyle().GetReadOnly()))
        return FALSE;
    // Text in either CF_TEXT or CF_OEMTEXT makes pasting possible.
    return ::IsClipboardFormatAvailable(CF_TEXT) || ::IsClipboardFormatAvailable(CF_OEMTEXT);
}

BOOL CGXControl::Paste()
{
    if (!CanPaste())
        return FALSE;
    CString text;
    // Text found in either format replaces the selection.
    if (!ReadClipboardText({CF_TEXT, CF_OEMTEXT}, text))
        return FALSE;
    ReplaceSel(text);
    return TRUE;
}

BOOL CGXControl::SetClipboardText(UINT nFormat, const CString& text)
{
    const SIZE_T size = static_cast<SIZE_T>(text.GetLength()) + 1;
    // The block is rounded up to whole 4096-byte units. For example, 10 characters need 11 bytes
    // with the terminator, giving 4096 bytes; 4096 characters need 4097 bytes, giving 8192.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (size + 4095) / 4096 * 4096);
    if (h == nullptr)
        return FALSE;
    void* p = ::GlobalLock(h);
    if (p == nullptr) {
        ::GlobalFree(h);
        return FALSE;
    }
    // The copy includes the terminating null.
    std::memcpy(p, static_cast<LPCSTR>(text), size);
    ::GlobalUnlock(h);
    return AfxSetClipboardData(nFormat, h);
}

BOOL CGXControl::ReadClipboardText(std::initializer_list<UINT> formats, CString& text, UINT* pFormat)
{
    switch (AfxReadClipboardText(m_pGrid->GetGridHwnd(), formats, text, pFormat)) {
    case AFX_CLIPBOARD_READ: return TRUE;
    // A clipboard held by another window is reported to the user and the read fails.
    case AFX_CLIPBOARD_HELD: AfxTellClipboardInUse(); return FALSE;
    default: return FALSE;
    }
}
// The copied text is the raw stored value.
void CGXControl::GetCopyText(ROWCOL, ROWCOL, const CGXStyle& style, CString& sResult) { sResult = style.GetValue(); }
// Empty search text finds nothing. The fourth flag is not used.
BOOL CGXControl::FindText(const FindReplaceState& find, ROWCOL nRow, ROWCOL nCol, BOOL, BOOL bSetCell)
{
    if (find.strFind.IsEmpty() || m_pGrid == nullptr)
        return FALSE;
    CString text;
    // The active current cell is searched through its clone, so unsaved edits count. Any other
    // cell gets a temporary composed style that goes back to the engine afterwards.
    if (IsActiveAt(nRow, nCol) && m_pGrid->IsCurrentCellAt(nRow, nCol)) {
        GetDisplayText(text, nRow, nCol, nullptr, &GetStyle());
    } else {
        CGXStyle* pStyle = m_pGrid->CreateStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *pStyle);
        GetDisplayText(text, nRow, nCol, nullptr, pStyle);
        m_pGrid->RecycleStyle(pStyle);
    }
    CString what = find.strFind;
    // Without match-case, both strings are uppercased, so "abc" finds "xABCx".
    if (!find.bMatchCase) {
        text.MakeUpper();
        what.MakeUpper();
    }
    if (text.Find(what) < 0)
        return FALSE;
    // A match moves the current cell to the found cell only when bSetCell is set.
    if (bSetCell)
        m_pGrid->PlaceCurrentCell(nRow, nCol, 10);
    return TRUE;
}

void CGXControl::ReplaceSel(LPCSTR lpszNewText)
{
    if (!m_bInit || !m_pGrid->IsCurrentCellAt(m_nRow, m_nCol))
        return;
    // Not being edited: the replacement takes the place of the found text only.
    const FindReplaceState* pFind = GXGetFindReplaceState();
    CString value;
    GetValue(value);
    // For example, with the value "Hello World", the search "world" without match-case and the new
    // text "There", the match is at 6 and the result is "Hello There". When the search text does
    // not occur, the whole value is replaced.
    if (pFind != nullptr && !pFind->strFind.IsEmpty()) {
        CString hay = value, what = pFind->strFind;
        if (!pFind->bMatchCase) {
            hay.MakeUpper();
            what.MakeUpper();
        }
        const int at = hay.Find(what);
        if (at >= 0)
            value = value.Left(at) + lpszNewText + value.Mid(at + what.GetLength());
        else
            value = lpszNewText;
    } else {
        value = lpszNewText;
    }
    // A null old style makes SetCellText compose the cell's style, so the lock and the maximum
    // length apply.
    SetCellText(m_nRow, m_nCol, value, GX_UPDATENOW, nullptr);
}

BOOL CGXControl::ReplaceText(const FindReplaceState& find, ROWCOL nRow, ROWCOL nCol)
{
    if (find.strFind.IsEmpty() || m_pGrid == nullptr)
        return FALSE;
    CGXStyle* pStyle = m_pGrid->CreateStyle();
    m_pGrid->ComposeCellStyle(nRow, nCol, *pStyle);
    CString text;
    GetDisplayText(text, nRow, nCol, nullptr, pStyle);
    BOOL ok = FALSE;
    // The cell is written only when at least one replacement happened. The composed style doubles
    // as the old style for the read-only and length checks.
    if (GXReplaceAllText(text, find.strFind, find.strReplace, find.bMatchCase) > 0)
        ok = SetCellText(nRow, nCol, text, GX_UPDATENOW, pStyle);
    m_pGrid->RecycleStyle(pStyle);
    return ok;
}

// This class has no selection, so the whole value stands in for it and FALSE is returned.
BOOL CGXControl::GetSelectedText(CString& sWindowText)
{
    GetValue(sWindowText);
    return FALSE;
}

BOOL CGXControl::OnCommand(WPARAM, LPARAM) { return FALSE; }
void CGXControl::OnClickedButton(GXCellChild*)
{
    // Child button clicks reach the engine's hook for the held cell.
    if (m_bInit && m_pGrid != nullptr)
        m_pGrid->OnClickedButtonRowCol(m_nRow, m_nCol);
}

void CGXControl::OnGridScroll(UINT nMessage)
{
    // Only scroll messages on an active control matter.
    if ((nMessage != WM_HSCROLL && nMessage != WM_VSCROLL) || !IsActive() || m_pGrid == nullptr)
        return;
    CGXRange range(m_nRow, m_nCol);
    m_pGrid->GetCoveredCellsRowCol(m_nRow, m_nCol, range);
    const ROWCOL fc = m_pGrid->GetFrozenCols(), fr = m_pGrid->GetFrozenRows();
    // The cell, or the block of cells covering it, straddles a frozen edge when it crosses the
    // last frozen column or row. For example, with 2 frozen columns, a block spanning columns 2 to
    // 3 gives 2 <= 2 and 3 > 2.
    const BOOL straddles = (range.left <= fc && range.right > fc) || (range.top <= fr && range.bottom > fr);
    if (!straddles)
        return;
    // Part of the cell scrolls away under the frozen part: store, unless the value is refused,
    // which keeps the control active with its text.
    if (GetModify()) {
        // Bit 0 of Store's result means the value was stored. A refused or unstored value shows
        // the engine's warning and returns early, so the control stays active.
        if (!OnValidate() || (Store() & 1) == 0) {
            m_pGrid->ShowWarningText();
            return;
        }
    }
    SetActive(FALSE);
    Invalidate();
}

CBrush* CGXControl::OnGridCtlColor(CDC*, CWnd*, UINT) { return nullptr; }
void CGXControl::OnGridWinIniChange(LPCSTR lpszSection)
{
    for (int i = 0; i < GetChildCount(); ++i)
        GetChild(i)->OnGridWinIniChange(lpszSection);
}
void CGXControl::OnGridSysColorChange()
{
    for (int i = 0; i < GetChildCount(); ++i)
        GetChild(i)->OnGridSysColorChange();
}

// The cell counts as read-only only while the structure-lock flag is on: then the whole grid being
// read-only, or the cell's style being read-only, makes it so.
BOOL CGXControl::IsReadOnly()
{
    CGXGridParam* param = m_pGrid->GetParam();
    if (param == nullptr || !param->m_bLockStructureReadOnly)
        return FALSE;
    if (m_pGrid->IsReadOnly())
        return TRUE;
    const CGXStyle& style = GetStyle();
    return style.GetIncludeReadOnly() && style.GetReadOnly();
}

// ---------------------------------------------------------------------------
// Children

void CGXControl::AppendChild(GXCellChild* pChild)
{
    // The list is created on the first append and grows in blocks of 10. Children appended here
    // are deleted by the destructor.
    if (m_pChildren == nullptr)
        m_pChildren = new CPtrList(10);
    m_pChildren->AddTail(pChild);
}

GXCellChild* CGXControl::GetChild(int nIndex)
{
    if (m_pChildren == nullptr)
        return nullptr;
    // A negative or too-large index gives null.
    POSITION pos = m_pChildren->FindIndex(nIndex);
    return pos != nullptr ? static_cast<GXCellChild*>(m_pChildren->GetAt(pos)) : nullptr;
}

int CGXControl::GetChildCount() { return m_pChildren != nullptr ? m_pChildren->GetCount() : 0; }
GXCellChild* CGXControl::GetCapturedChild() { return m_pCapturedChild; }
void CGXControl::SetCapturedChild(GXCellChild* pChild) { m_pCapturedChild = pChild; }
// Places nothing; controls with children override this so that hit tests and drawing have rects.
void CGXControl::LayoutChildren(ROWCOL, ROWCOL, const CRect&) {}
void CGXControl::DrawBackground(CDC* pDC, const CRect& rect, const CGXStyle& style, BOOL bErase)
{
    if (pDC == nullptr)
        return;
    CGXGridParam* param = m_pGrid != nullptr ? m_pGrid->GetParam() : nullptr;
    // The control paints the background itself when erasing is asked for, or when the engine
    // leaves cell backgrounds to it. That is the case only when there is a param, area background
    // is off and the engine reports cell backgrounds to draw.
    const BOOL bPainted = param == nullptr || param->m_bAreaBackground || !m_pGrid->IsCellBackgroundToDraw();
    if (bErase || !bPainted) {
        const BOOL bw = m_pGrid != nullptr && m_pGrid->IsPrinting() && param != nullptr &&
                        param->GetProperties() != nullptr && param->GetProperties()->GetBlackWhite();
        GXBrushRecord br = style.GetInterior();
        // A hollow brush fills with its background colour, or with white for black-and-white
        // printing.
        if (br.lbStyle == BS_HOLLOW) {
            FillRectColorOpaque(pDC, rect, bw ? RGB(255, 255, 255) : GetBrushBkColor(br.lbBkColor));
        } else if (m_pGrid != nullptr) {
            // For black-and-white printing, a brush with a non-zero foreground colour has that
            // colour turned white; otherwise its background colour is turned white.
            if (bw) {
                if (br.lbColor != 0)
                    br.lbColor = RGB(255, 255, 255);
                else
                    br.lbBkColor = RGB(255, 255, 255);
            }
            m_pGrid->FillRectWithBrush(pDC, rect, br);
        } else {
            FillRectColorOpaque(pDC, rect, GetBrushBkColor(br.lbColor));
        }
    }
    // The 3D frame is drawn whether or not the background was painted.
    Draw3dFrame(pDC, rect, style);
}

void CGXControl::Draw3dFrame(CDC* pDC, const CRect& rect, const CGXStyle& style)
{
    const CGXGridParam* param = m_pGrid != nullptr ? m_pGrid->GetParam() : nullptr;
    const BOOL bw = param != nullptr && param->GetProperties() != nullptr && param->GetProperties()->GetBlackWhite();
    // Black-and-white output, a style without the setting, and kinds other than 1 and 2 draw no
    // frame.
    if (pDC == nullptr || bw || !style.GetIncludeDraw3dFrame())
        return;
    const int kind = style.GetDraw3dFrame();
    if (kind != 1 && kind != 2)
        return;
    CRect r = m_pGrid != nullptr ? m_pGrid->SubtractBorders(rect, style) : rect;
    // The frame grows one pixel left and up. For example, a border-free rect of (10,10,50,30)
    // draws from (9,9) to (49,29).
    r.left -= 1;
    r.top -= 1;
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = RGB(0, 0, 0);
    // Kind 1 passes the highlight colour first and black second; kind 2 swaps them.
    GXDraw3dFrame(pDC, r.left, r.top, r.right - 1, r.bottom - 1, 1, kind == 1 ? light : dark, kind == 1 ? dark : light);
}
BOOL CGXControl::ValidateString(const CString&) { return TRUE; }
void CGXControl::OnInvalidKeyPressed(LPCSTR) {}
// Bit 1 means the cell lies in the selected ranges; bit 2 is added only when the cell is also
// current. For example, a current cell outside the selection gives 0.
UINT CGXControl::GetCellDrawState(ROWCOL nRow, ROWCOL nCol, const CGXStyle&)
{
    if (m_pGrid == nullptr || m_pGrid->GetParam() == nullptr)
        return 0;
    UINT state = 0;
    if (m_pGrid->IsCellInRangeList(nRow, nCol, &m_pGrid->GetParam()->m_selRanges))
        state |= 1;
    if ((state & 1) && m_pGrid->IsCurrentCellAt(nRow, nCol))
        state |= 2;
    return state;
}

void CGXControl::NotifyKillFocus(CWnd* pNewWnd)
{
    CWnd* pGrid = GetGridWindow();
    // The grid hears of the loss only when focus goes to another window, and not while the engine
    // itself is setting focus.
    if (pNewWnd == nullptr || pGrid == nullptr || pNewWnd == pGrid || m_pGrid->m_bSettingFocus)
        return;
    pGrid->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(pNewWnd->GetSafeHwnd()), 0);
}

void CGXControl::CancelChildPresses()
{
    // Drops the capture and clears every child's press, as Init does for a new cell.
    SetCapturedChild(nullptr);
    for (int i = 0; i < GetChildCount(); ++i)
        GetChild(i)->CancelPress();
}

void CGXControl::AddInvalidRect(const CRect& rect)
{
    // Rects are collected in the engine's list; without an engine they are dropped.
    if (m_pGrid != nullptr)
        m_pGrid->m_controlInvalidRects.Add(rect);
}

COLORREF CGXControl::GetStyleTextColor(const CGXStyle& style) { return ResolveSysColor(style.GetTextColor()); }
COLORREF CGXControl::GetBrushBkColor(COLORREF color) { return ResolveSysColor(color); }

BOOL CGXControl::HasBorder(const CGXStyle& style, int nSide)
{
    return style.GetIncludeBorders() && style.HasBorder(nSide);
}

// Registers the message attribute with wrapping on, and the minimum and maximum with a spin-edit
// style without wrapping; both bounds share one style object.
void CGXControl::RegisterUserAttributes(CGXStylesMap* pStylesMap)
{
    if (pStylesMap == nullptr)
        return;
    CGXStyle wrap;
    wrap.SetWrapText(TRUE);
    pStylesMap->AddUserAttribute(GX_IDS_UA_VALID_MSG, &wrap);
    CGXStyle spin;
    spin.SetControl(GX_IDS_CTRL_SPINEDIT).SetWrapText(FALSE);
    pStylesMap->AddUserAttribute(GX_IDS_UA_VALID_MAX, &spin);
    pStylesMap->AddUserAttribute(GX_IDS_UA_VALID_MIN, &spin);
}

// ---------------------------------------------------------------------------
// The factory interface's defaults: no controls, the grid's window class.

CGXControl* CGXAbstractControlFactory::CreateControl(UINT, CGXGridEngine*) { return nullptr; }
void CGXAbstractControlFactory::RegisterAllControls(CGXStylesMap*) {}
// The factory registers the same attributes as the control.
void CGXAbstractControlFactory::RegisterUserAttributes(CGXStylesMap* pStylesMap)
{
    CGXControl::RegisterUserAttributes(pStylesMap);
}
// Registers the three window classes whose names UnregisterWindowClasses removes.
void CGXAbstractControlFactory::RegisterWindowClasses(HINSTANCE hInstance)
{
    CGXGridWnd::RegisterClass(hInstance);
    CGXTabBeam::RegisterClass(hInstance);
    CGXTabWnd::RegisterClass(hInstance);
}
void CGXAbstractControlFactory::UnregisterWindowClasses(HINSTANCE hInstance)
{
    ::UnregisterClassA("CGXGridWnd", hInstance);
    ::UnregisterClassA("CGXTabBeam", hInstance);
    ::UnregisterClassA("CGXTabWnd", hInstance);
}

// ---------------------------------------------------------------------------
// Cell children: the defaults (nothing handled)

BOOL GXCellChild::HasFocus() { return m_pControl != nullptr && m_pControl->GetCapturedChild() == this; }

// Invalidates only the child's rect in the grid window, with erasing, so it repaints on the next
// paint.
void GXCellChild::Refresh()
{
    CWnd* pGrid = m_pControl != nullptr ? m_pControl->GetGridWindow() : nullptr;
    if (pGrid != nullptr && pGrid->GetSafeHwnd() != nullptr)
        ::InvalidateRect(pGrid->GetSafeHwnd(), &m_rect, TRUE);
}

BOOL GXCellChild::OnMouseMove(UINT, CPoint) { return FALSE; }
BOOL GXCellChild::OnLButtonDown(UINT, CPoint) { return FALSE; }
BOOL GXCellChild::OnLButtonUp(UINT, CPoint) { return FALSE; }
BOOL GXCellChild::OnLButtonDblClk(UINT, CPoint) { return FALSE; }
BOOL GXCellChild::OnMButtonDown(UINT, CPoint) { return FALSE; }
BOOL GXCellChild::OnMButtonUp(UINT, CPoint) { return FALSE; }
BOOL GXCellChild::OnMButtonDblClk(UINT, CPoint) { return FALSE; }
BOOL GXCellChild::OnRButtonDown(UINT, CPoint) { return FALSE; }
BOOL GXCellChild::OnRButtonUp(UINT, CPoint) { return FALSE; }
BOOL GXCellChild::OnRButtonDblClk(UINT, CPoint) { return FALSE; }
BOOL GXCellChild::OnMouseMoveOver(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }

// Splits key messages as HandleGridKey does, keeping this child's own pending lead byte: a lead
// byte is taken without being passed on, and its trail byte arrives as one double-byte string.
BOOL GXCellChild::OnKey(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nMessage) {
    case WM_KEYDOWN: return OnKeyDown(nChar, nRepCnt, nFlags);
    case WM_KEYUP: return OnKeyUp(nChar, nRepCnt, nFlags);
    case WM_CHAR: {
        CString text;
        const BOOL wasPending = m_bDBCSPending;
        if (CGXControl::GXCombineDBCSChar(nChar, text, m_bDBCSPending, m_chDBCSLead))
            return wasPending ? OnDoubleByteChar(text, nRepCnt, nFlags) : TRUE;
        return OnChar(nChar, nRepCnt, nFlags);
    }
    case WM_DEADCHAR: return OnDeadChar(nChar, nRepCnt, nFlags);
    case WM_SYSKEYDOWN: return OnSysKeyDown(nChar, nRepCnt, nFlags);
    case WM_SYSKEYUP: return OnSysKeyUp(nChar, nRepCnt, nFlags);
    case WM_SYSCHAR: return OnSysChar(nChar, nRepCnt, nFlags);
    case WM_SYSDEADCHAR: return OnSysDeadChar(nChar, nRepCnt, nFlags);
    default: return FALSE;
    }
}

BOOL GXCellChild::OnKeyDown(UINT, UINT, UINT) { return FALSE; }
BOOL GXCellChild::OnKeyUp(UINT, UINT, UINT) { return FALSE; }
BOOL GXCellChild::OnChar(UINT, UINT, UINT) { return FALSE; }
BOOL GXCellChild::OnDoubleByteChar(const CString&, UINT, UINT) { return FALSE; }
BOOL GXCellChild::OnDeadChar(UINT, UINT, UINT) { return FALSE; }
BOOL GXCellChild::OnSysKeyDown(UINT, UINT, UINT) { return FALSE; }
BOOL GXCellChild::OnSysKeyUp(UINT, UINT, UINT) { return FALSE; }
BOOL GXCellChild::OnSysChar(UINT, UINT, UINT) { return FALSE; }
BOOL GXCellChild::OnSysDeadChar(UINT, UINT, UINT) { return FALSE; }
void GXCellChild::OnGridWinIniChange(LPCSTR) {}
void GXCellChild::OnGridSysColorChange() {}
