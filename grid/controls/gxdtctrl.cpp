// The date/time cell control.
#include "gxdtctrl.h"
#include "gxengine.h"
#include "gxparam.h"
#include "gxresrc.h"
#include "gxstyle.h"
#include "gxutil.h"
#include <algorithm>
#include <cstdlib>

GX_IMPLEMENT_CONTROL(CGXDateTimeCtrl, CGXStatic)

namespace {
// The high bit of GetKeyState is set while the key is down, so this tells whether the key was held
// when the current message was generated.
BOOL KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// This accepts only non-null, non-empty text that COleDateTime parses with the user's default
// locale and that gives a valid status. Callers use date only when this returns TRUE.
BOOL Parse(LPCSTR lpszText, COleDateTime& date)
{
    return lpszText != nullptr && *lpszText != '\0' && date.ParseDateTime(lpszText, 0, LANG_USER_DEFAULT) &&
           date.GetStatus() == COleDateTime::valid;
}

// It reads a user attribute into a fresh string, and callers treat an empty result as "not set".
CString Attribute(const CGXStyle& style, WORD nID)
{
    CString s;
    style.LookupUserAttribute(nID, s);
    return s;
}
} // namespace

// The calendar flag is kept in the creation style. EnsureWindows creates the windows on first
// need, and Draw tests GXDTS_CALENDAR in this style to decide whether the drop button is painted.
CGXDateTimeCtrl::CGXDateTimeCtrl(CGXGridEngine* pGrid, UINT nID, BOOL bCalendar)
    : CGXStatic(pGrid), m_nWndID(nID), m_dwCreateStyle(WS_CHILD | (bCalendar ? GXDTS_CALENDAR : 0))
{
}

// Only the date-time window's own handle is checked, so destruction happens only when that window
// exists.
CGXDateTimeCtrl::~CGXDateTimeCtrl()
{
    if (CGXBDateTimeCtrl::GetSafeHwnd() != nullptr)
        DestroyWindow();
}

// It creates three child windows of the grid: two hidden helpers with IDs m_nWndID+1 and
// m_nWndID+2, then the editing window. Every one gets child, tab-stop and spin styles and is never
// visible at creation. The && chain stops at the first failure, so a later window is not made when
// an earlier one fails.
BOOL CGXDateTimeCtrl::CreateControl(DWORD dwStyle, const CRect& rect)
{
    CWnd* pGrid = GetGridWindow();
    if (pGrid == nullptr || pGrid->GetSafeHwnd() == nullptr)
        return FALSE;
    const DWORD style = (dwStyle | WS_CHILD | WS_TABSTOP | GXDTS_SPIN) & ~static_cast<DWORD>(WS_VISIBLE);
    // The helpers sit far outside the grid's client area, so they are never seen. Only their
    // gadgets' layout and texts are used.
    const CRect offScreen(30000, 30000, 30500, 30100);
    return m_drawWnd.Create(0, style, offScreen, pGrid, m_nWndID + 1) && m_textWnd.Create(0, style, offScreen, pGrid, m_nWndID + 2) &&
           Create(0, style, rect, pGrid, m_nWndID);
}

// It creates the windows on first need with a 1x1 rectangle. It returns whether the main window
// exists now, so callers can give up while the grid has no window.
BOOL CGXDateTimeCtrl::EnsureWindows()
{
    if (CGXBDateTimeCtrl::GetSafeHwnd() == nullptr)
        CreateControl(m_dwCreateStyle, CRect(0, 0, 1, 1));
    return CGXBDateTimeCtrl::GetSafeHwnd() != nullptr;
}

// The picture is chosen from the attributes. Type "3", or no type but a custom string, uses the
// custom format. No type and no custom string falls back to format 1. Any other type text goes
// through atoi, so "2" gives format 2 and non-numeric text gives 0.
void CGXDateTimeCtrl::ApplyFormat(CGXBDateTimeCtrl* pWnd, const CGXStyle& style)
{
    const CString type = Attribute(style, GX_IDS_UA_DATEFORMATTYPE);
    const CString custom = Attribute(style, GX_IDS_UA_CUSTOMFORMAT);
    if (type == "3" || (type.IsEmpty() && !custom.IsEmpty()))
        pWnd->SetFormat(static_cast<LPCSTR>(custom));
    else if (type.IsEmpty())
        pWnd->SetFormat(1);
    else
        pWnd->SetFormat(std::atoi(type));
}

// Field flags come from the no-edit attribute as a number, and a missing attribute gives 0. A
// missing or unparsable minimum or maximum falls back to the library's extreme, so setting only a
// maximum gives the range from GXDateTimeMin() to that maximum.
void CGXDateTimeCtrl::ApplyStyle(CGXBDateTimeCtrl* pWnd, const CGXStyle& style)
{
    pWnd->SetFieldFlags(static_cast<UINT>(std::atoi(Attribute(style, GX_IDS_UA_DATENOEDIT))));
    ApplyFormat(pWnd, style);
    COleDateTime lo, hi;
    if (!Parse(Attribute(style, GX_IDS_UA_DATEMIN), lo))
        lo = GXDateTimeMin();
    if (!Parse(Attribute(style, GX_IDS_UA_DATEMAX), hi))
        hi = GXDateTimeMax();
    // A range the window refuses gives the default range for this cell, never the last cell's.
    if (!pWnd->SetRange(lo, hi, std::atoi(Attribute(style, GX_IDS_UA_DATEVALIDATE))))
        pWnd->SetRange(GXDateTimeMin(), GXDateTimeMax(), 0);
}

// It returns the parsed date and reports success through the optional pParsed. Empty or unparsable
// text gives a default that depends on the window's current format type: types 0 and 3 get the
// base day at midnight, and all others get today's date at midnight.
COleDateTime CGXDateTimeCtrl::ParseValue(CGXBDateTimeCtrl* pWnd, LPCSTR lpszValue, BOOL* pParsed)
{
    COleDateTime date;
    const BOOL ok = Parse(lpszValue, date);
    if (pParsed != nullptr)
        *pParsed = ok;
    if (ok)
        return date;
    // GetFormatType reads the window's present format, so ApplyFormat or ApplyStyle must run first
    // for the default to follow this cell.
    const int type = pWnd->GetFormatType();
    if (type == 0 || type == 3)
        return COleDateTime(1899, 12, 30, 0, 0, 0);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

// ---------------------------------------------------------------------------
// The held cell

void CGXDateTimeCtrl::SetActive(BOOL bActive)
{
    // This delegates to the shared helper. The helper refuses to activate without a window and
    // refreshes the cached style on the change from inactive to active.
    GXSetWindowControlActive(this, CGXBDateTimeCtrl::GetSafeHwnd(), m_bActive, bActive);
}

void CGXDateTimeCtrl::Init(ROWCOL nRow, ROWCOL nCol)
{
    // The base init runs first, then the windows, the style and the value. Without windows the
    // control stays inactive and keeps its earlier state.
    CGXStatic::Init(nRow, nCol);
    if (!EnsureWindows())
        return;
    // m_bModify is cleared before SetValue, so loading the value raises no modify notification.
    m_bModify = FALSE;
    const CGXStyle& style = GetStyle();
    ApplyStyle(this, style);
    // A style without a value loads empty text, which ParseValue turns into the format's default
    // date.
    SetValue(style.GetIncludeValue() ? static_cast<LPCSTR>(style.GetValue()) : "");
    CGXGridParam* param = m_pGrid->GetParam();
    // With bit 0x04 of the activate options set, the current cell starts editing as soon as it is
    // initialised, provided OnStartEditing agrees.
    if (param != nullptr && (param->m_dwActivateOptions & 0x04) && m_pGrid->IsCurrentCellAt(nRow, nCol) &&
        OnStartEditing())
        SetActive(TRUE);
    // The flag and the window's modified state are cleared again after activation, so the cell
    // starts unmodified whichever path ran.
    m_bModify = FALSE;
    SetModified(FALSE);
}

void CGXDateTimeCtrl::SetValue(LPCSTR lpszValue)
{
    // Nothing is shown until the window exists. Any text shows some valid date, because unparsable
    // text becomes the format's default.
    if (CGXBDateTimeCtrl::GetSafeHwnd() == nullptr)
        return;
    SetDateTime(ParseValue(this, lpszValue));
    // Loading a value is no edit: only a modified control tells the grid.
    if (m_bModify)
        OnModifyCell();
}

void CGXDateTimeCtrl::GetValue(CString& strResult)
{
    // Only an initialised, modified control reports the window's date, formatted for the user's
    // locale. Otherwise the stored value comes from CGXStatic unchanged, so an unedited cell is
    // never reformatted.
    if (m_bInit && m_bModify)
        strResult = GetDateTime().Format(0, LANG_USER_DEFAULT);
    else
        CGXStatic::GetValue(strResult);
}

BOOL CGXDateTimeCtrl::GetCurrentText(CString& strResult)
{
    // This mirrors GetValue and returns TRUE when it reports the edited date. In every other case
    // the base class decides the result.
    if (m_bInit && m_bModify) {
        strResult = GetDateTime().Format(0, LANG_USER_DEFAULT);
        return TRUE;
    }
    return CGXStatic::GetCurrentText(strResult);
}

void CGXDateTimeCtrl::SetCurrentText(const CString& str)
{
    if (!m_bInit || CGXBDateTimeCtrl::GetSafeHwnd() == nullptr || IsReadOnly())
        return;
    // The control is activated even when the text is then refused.
    if (!m_bActive)
        SetActive(TRUE);
    COleDateTime date;
    // The text must pass ValidateString, parse as a date and lie inside the window's range. Only
    // then is the date set and the cell marked modified.
    if (!ValidateString(str) || !Parse(str, date) || !IsInRange(date))
        return;
    SetDateTime(date);
    m_bModify = TRUE;
    OnModifyCell();
}

int CGXDateTimeCtrl::Store()
{
    // Any dropped calendar closes first, so its choice is already in the window.
    ClosePopup();
    // It returns 0 when nothing was edited, 1 when the grid took the value and 2 when
    // SetValueRange refused it.
    if (!m_bInit || !m_bModify)
        return 0;
    CString text;
    GetCurrentText(text);
    SetActive(FALSE);
    // m_bModify is cleared before the write, and the cached style is freed after it, so the next
    // GetStyle reads the stored value.
    m_bModify = FALSE;
    const BOOL ok = m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), text, gxOverride, 0, GX_INVALIDATE);
    FreeStyle();
    return ok ? 1 : 2;
}

BOOL CGXDateTimeCtrl::OnStartEditing()
{
    if (!CGXStatic::OnStartEditing())
        return FALSE;
    CGXBDTGadget* g = GetFocusGadget();
    // If no gadget has focus, the focused one cannot take focus, or it is a button-like gadget
    // with an ID at or above GXDT_BUTTON, focus moves to the first editable field.
    if (g == nullptr || !(g->GetStyle() & CGXBDTGadget::styleFocus) || g->GetID() >= GXDT_BUTTON)
        FocusEditable(FALSE);
    return TRUE;
}

void CGXDateTimeCtrl::FocusEditable(BOOL bLast)
{
    // Gadgets below GetButtonCount() are skipped as buttons. The scan takes the first focusable
    // field, or the last one when bLast is set. With no focusable field, nothing changes.
    const int n = GetGadgetCount();
    int target = -1;
    for (int i = GetButtonCount(); i < n; ++i)
        if (GetGadget(i)->GetStyle() & CGXBDTGadget::styleFocus) {
            target = i;
            if (!bLast)
                break;
        }
    if (target < 0)
        return;
    // Gadgets show focus only while the window itself has it. m_nFocus is updated either way, and
    // the field is scrolled into view.
    const BOOL has = ::GetFocus() == CGXBDateTimeCtrl::GetSafeHwnd();
    for (int i = 0; i < n; ++i)
        GetGadget(i)->SetFocus(i == target && has);
    m_nFocus = target;
    ScrollIntoView(target);
}

BOOL CGXDateTimeCtrl::CanChange(const COleDateTime&)
{
    // Every change the window proposes is allowed unless the cell is read-only, and an allowed
    // change marks the control modified. The date argument is not examined.
    if (IsReadOnly())
        return FALSE;
    m_bModify = TRUE;
    return TRUE;
}

void CGXDateTimeCtrl::OnChanged()
{
    CGXControl::Invalidate();
    // The grid hears of a modification only after CanChange has set m_bModify.
    if (m_bModify)
        OnModifyCell();
}

// ---------------------------------------------------------------------------
// Texts

BOOL CGXDateTimeCtrl::GetDisplayText(CString& strResult, ROWCOL, ROWCOL, LPCSTR lpszValue, const CGXStyle* pStyle)
{
    // The result starts empty, so every FALSE return leaves no text.
    strResult.Empty();
    // An explicit value wins over the style's value. With neither, the text is empty and FALSE is
    // returned.
    CString value = lpszValue != nullptr ? CString(lpszValue)
                    : pStyle != nullptr && pStyle->GetIncludeValue() ? pStyle->GetValue()
                                                                     : CString();
    if (value.IsEmpty() || !EnsureWindows())
        return FALSE;
    if (pStyle != nullptr)
        ApplyFormat(&m_textWnd, *pStyle);
    COleDateTime date;
    // Unparsable text gives FALSE and no display text. Draw instead shows a default date for it.
    if (!Parse(value, date))
        return FALSE;
    m_textWnd.SetDateTime(date);
    // The hidden text window's fields are read back in picture order, and buttons are skipped.
    // List fields add their text, static separators add theirs, and numeric fields add their
    // number in plain decimal, so a numeric field holding 5 gives "5". Other gadget kinds add
    // nothing.
    for (int i = m_textWnd.GetButtonCount(); i < m_textWnd.GetGadgetCount(); ++i) {
        CGXBDTGadget* g = m_textWnd.GetGadget(i);
        if (auto* list = dynamic_cast<CGXBDTListGadget*>(g))
            strResult += list->GetText();
        else if (auto* text = dynamic_cast<CGXBDTStaticGadget*>(g))
            strResult += text->GetText();
        else if (dynamic_cast<CGXBDTNumericGadget*>(g) != nullptr) {
            CString n;
            n.Format("%d", g->GetValue());
            strResult += n;
        }
    }
    return TRUE;
}

BOOL CGXDateTimeCtrl::TextToField(CGXBDateTimeCtrl* pWnd, CGXBDTGadget* pGadget, const CString& sText)
{
    // A null gadget or empty text is refused.
    if (pGadget == nullptr || sText.IsEmpty())
        return FALSE;
    if (auto* list = dynamic_cast<CGXBDTListGadget*>(pGadget))
        return list->FindPrefix(sText, 0) >= 0;
    if (dynamic_cast<CGXBDTNumericGadget*>(pGadget) != nullptr) {
        // A numeric field takes digits only, so "07" becomes 7 and "7a" is refused. The value is
        // set only if the window's query notification allows it. Every other gadget kind refuses.
        if (sText.SpanIncluding("0123456789") != sText)
            return FALSE;
        const int n = std::atoi(sText);
        return pWnd->OnGadgetNotify(GXDTN_QUERY, pGadget->GetID(), n) &&
               pWnd->OnGadgetNotify(GXDTN_SET, pGadget->GetID(), n);
    }
    return FALSE;
}

BOOL CGXDateTimeCtrl::SetCellText(ROWCOL nRow, ROWCOL nCol, const CString& str, UINT nFlags, const CGXStyle* pOldStyle)
{
    // When no old style is given, one is composed for the cell and recycled at the end on every
    // path.
    CGXStyle* pComposed = nullptr;
    if (pOldStyle == nullptr) {
        pComposed = m_pGrid->CreateStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *pComposed);
        pOldStyle = pComposed;
    }
    CGXGridParam* param = m_pGrid->GetParam();
    BOOL ok = FALSE;
    COleDateTime date;
    // With the structure locked read-only, a read-only grid or a read-only cell refuses the text,
    // and ok stays FALSE.
    if (param != nullptr && param->m_bLockStructureReadOnly &&
        (m_pGrid->IsReadOnly() || (pOldStyle->GetIncludeReadOnly() && pOldStyle->GetReadOnly()))) {
        ok = FALSE;
    } else if (str.IsEmpty()) {
        // Empty text clears the cell.
        ok = m_pGrid->SetValueRange(CGXRange(nRow, nCol), "", gxOverride, 0, nFlags);
    } else if (Parse(str, date)) {
        // Decided by the parse: midnight of the base day is a time like any other.
        ok = m_pGrid->SetValueRange(CGXRange(nRow, nCol), date.Format(0, LANG_USER_DEFAULT), gxOverride, 0, nFlags);
    } else if (EnsureWindows()) {
        // Parts of the text fill the fields in picture order, starting from the cell's date.
        ApplyStyle(&m_textWnd, *pOldStyle);
        // The fields start from the cell's current date, or from the format default, so fields
        // that get no part keep those values.
        m_textWnd.SetDateTime(ParseValue(&m_textWnd, pOldStyle->GetValue()));
        std::vector<CString> parts;
        CString part;
        // Line breaks, spaces and the control's separator characters split the text, and runs of
        // splitters give no empty parts. If "/" were a separator, "3/14" would give the parts "3"
        // and "14".
        const CString splitters = CString("\r\n ") + m_strSeparators;
        // The loop runs one step past the end, so the last part is flushed.
        for (int i = 0; i <= str.GetLength(); ++i) {
            if (i == str.GetLength() || splitters.Find(str[i]) >= 0) {
                if (!part.IsEmpty())
                    parts.push_back(part);
                part.Empty();
            } else {
                part += str[i];
            }
        }
        // No parts at all counts as failure.
        BOOL all = !parts.empty();
        size_t next = 0;
        // Parts go to fields with positive IDs in order. A failing part makes the whole text fail,
        // but the later parts are still applied.
        for (int i = m_textWnd.GetButtonCount(); i < m_textWnd.GetGadgetCount() && next < parts.size(); ++i) {
            CGXBDTGadget* g = m_textWnd.GetGadget(i);
            if (g->GetID() <= 0)
                continue;
            all = TextToField(&m_textWnd, g, parts[next++]) && all;
        }
        COleDateTime result = m_textWnd.GetDateTime();
        // This succeeds only if every part fitted a field, none were left over and the window
        // validates the result. For example, three parts for a picture with two fields fail.
        if (all && next == parts.size() && m_textWnd.ValidateDate(result, 0))
            ok = m_pGrid->SetValueRange(CGXRange(nRow, nCol), result.Format(0, LANG_USER_DEFAULT), gxOverride, 0,
                                        nFlags);
    }
    if (pComposed != nullptr)
        m_pGrid->RecycleStyle(pComposed);
    return ok;
}

// ---------------------------------------------------------------------------
// Sizes and drawing

CSize CGXDateTimeCtrl::CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, const CGXStyle*,
                                BOOL bHeight)
{
    // It measures the cell's date as the text window lays it out. The height is the font height
    // plus leading plus one, or the tallest gadget if that is taller. The width is the sum of
    // every gadget's width, and borders are added last. Unparsable values measure as zero.
    if (pDC == nullptr || !EnsureWindows())
        return CSize(0, 0);
    ApplyFormat(&m_textWnd, style);
    COleDateTime date;
    if (!Parse(style.GetValue(), date))
        return CSize(0, 0);
    m_textWnd.SetDateTime(date);
    // The style's font is selected only long enough to read its metrics and hand its handle to the
    // window, and then the DC is restored.
    const int saved = pDC->SaveDC();
    m_pGrid->SelectStyleFont(pDC, style);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    m_textWnd.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetCurrentObject(pDC->GetSafeHdc(), OBJ_FONT)));
    pDC->RestoreDC(saved);
    CSize size(0, tm.tmHeight + tm.tmExternalLeading + 1);
    for (int i = 0; i < m_textWnd.GetGadgetCount(); ++i) {
        const CRect& r = m_textWnd.GetGadget(i)->GetRect();
        size.cx += r.Width();
        size.cy = std::max<int>(size.cy, r.Height());
    }
    (void)nRow;
    (void)nCol;
    (void)bHeight;
    return AddBorders(size, style);
}

void CGXDateTimeCtrl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                           const CGXStyle* pStandardStyle)
{
    if (pDC == nullptr)
        return;
    const BOOL printing = m_pGrid->IsPrinting();
    const BOOL bw = GXIsBlackWhite(m_pGrid);
    // The active cell on screen shows the real window over it. Every other cell, and printing, is
    // painted from the hidden draw window's gadgets.
    if (!printing && m_bActive && IsActiveAt(nRow, nCol) && CGXBDateTimeCtrl::GetSafeHwnd() != nullptr) {
        const CGXStyle& cell = GetStyle();
        LOGFONT lf{};
        // The style's cached font is used, or the stock GUI font when none is cached. The control
        // keeps its own copy so the window's font outlives this call.
        if (CFont* pCached = m_pGrid->LookupFont(cell.GetFont()))
            pCached->GetLogFont(&lf);
        else
            ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        m_font.DeleteObject();
        m_font.CreateFontIndirect(&lf);
        const GXBrushRecord& br = cell.GetInterior();
        // A solid interior gives the window's background, and any other brush style gives white.
        SetColors(GetStyleTextColor(cell), br.lbStyle == BS_SOLID ? ResolveSysColor(br.lbColor) : RGB(255, 255, 255));
        DrawBackground(pDC, rect, cell, FALSE);
        CRect inner = GetCellRect(nRow, nCol, rect, &cell);
        CRect visible;
        m_pGrid->GetGridRect(&visible);
        // The window is clipped to the grid rectangle, so it never extends past it.
        inner.IntersectRect(&inner, &visible);
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()));
        MoveWindow(&inner, FALSE);
        ShowWindow(SW_SHOWNA);
        CGXBDateTimeCtrl::Invalidate(FALSE);
        UpdateWindow();
        // Focus moves into the window only if the grid had it. m_bSettingFocus is raised around
        // SetFocus and then restored to its earlier value.
        if (::GetFocus() == m_pGrid->GetGridHwnd()) {
            const BOOL was = m_pGrid->m_bSettingFocus;
            m_pGrid->m_bSettingFocus = TRUE;
            SetFocus();
            m_pGrid->m_bSettingFocus = was;
        }
        CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
        return;
    }
    DrawBackground(pDC, rect, style, FALSE);
    // Without windows, only the background and the base frame are drawn.
    if (!EnsureWindows()) {
        CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
        return;
    }
    const CRect inner = GetCellRect(nRow, nCol, rect, &style);
    const int saved = pDC->SaveDC();
    m_pGrid->SelectStyleFont(pDC, style);
    const CString value = style.GetIncludeValue() ? style.GetValue() : CString();
    ApplyFormat(&m_drawWnd, style);
    // An empty value still sets the format's default date so the layout has fields, but the loop
    // below draws no field for it.
    m_drawWnd.SetDateTime(ParseValue(&m_drawWnd, value));
    m_drawWnd.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetCurrentObject(pDC->GetSafeHdc(), OBJ_FONT)));
    // The draw window takes the cell's size but stays off screen. Its gadgets lay out there and
    // are then drawn into the grid's DC, shifted by the viewport offset to the cell's corner.
    m_drawWnd.MoveWindow(30000, 30000, inner.Width(), inner.Height(), FALSE);
    m_drawWnd.LayoutGadgets();
    pDC->IntersectClipRect(&inner);
    pDC->OffsetViewportOrg(inner.left, inner.top);
    pDC->SetBkMode(TRANSPARENT);
    // In black-and-white mode the text is black.
    pDC->SetTextColor(bw ? RGB(0, 0, 0) : GetStyleTextColor(style));
    const BOOL current = m_pGrid->IsCurrentCellAt(nRow, nCol) && !printing;
    for (int i = m_drawWnd.GetGadgetCount() - 1; i >= 0; --i) {
        CGXBDTGadget* g = m_drawWnd.GetGadget(i);
        const int id = g->GetID();
        // Fields and separators draw only when there is a value. The drop button draws only for a
        // calendar control with m_bDrawCalendar set or on the current cell, and the spin arrows
        // only with m_bDrawSpin set or on the current cell. So an empty current cell shows just
        // its arrows and its button.
        BOOL draw = !value.IsEmpty();
        if (id == GXDT_BUTTON)
            draw = (m_dwCreateStyle & GXDTS_CALENDAR) && (m_bDrawCalendar || current);
        else if (id == GXDT_SPIN)
            draw = m_bDrawSpin || current;
        if (draw)
            g->Draw(pDC);
    }
    pDC->RestoreDC(saved);
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
}

void CGXDateTimeCtrl::Reset()
{
    // Any dropped calendar is closed before the base reset.
    ClosePopup();
    CGXStatic::Reset();
}

void CGXDateTimeCtrl::Hide()
{
    // The calendar closes, then the window moves to (10000, 10000) and hides. The grid's hiding
    // flag is raised only for that call.
    ClosePopup();
    if (CGXBDateTimeCtrl::GetSafeHwnd() == nullptr || !IsWindowVisible())
        return;
    m_pGrid->m_bHidingControl = TRUE;
    GXShownOver::HideWindow(this, CPoint(10000, 10000));
    m_pGrid->m_bHidingControl = FALSE;
}

// ---------------------------------------------------------------------------
// Input

BOOL CGXDateTimeCtrl::ToGrid(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A key is forwarded to the grid window, and the result says whether the grid handled it.
    return m_pGrid->DispatchKeyMessage(m_pGrid->GridWnd(), nMessage, nChar, nRepCnt, nFlags);
}

BOOL CGXDateTimeCtrl::OnGridKeyDown(UINT nChar, UINT, UINT)
{
    // While the control is active the grid still acts on the key, because FALSE is returned after
    // the commit.
    if (CGXBDateTimeCtrl::GetSafeHwnd() == nullptr || !m_bInit)
        return FALSE;
    if (m_bActive) {
        // A key that leaves the field, or the cell, ends the typing of a number as any key but a
        // digit does in the field itself, before the grid acts on it: the number is the cell's.
        // Escape gives it up with the rest of the editing.
        if (nChar != VK_ESCAPE && !GXDateTimeIsDigitKey(nChar))
            CommitTyping();
        return FALSE;
    }
    // On an inactive cell, Home or End without Ctrl starts editing with focus on the first or last
    // field and reports the key as handled.
    if ((nChar == VK_HOME || nChar == VK_END) && !KeyHeld(VK_CONTROL)) {
        if (!OnStartEditing())
            return FALSE;
        SetActive(TRUE);
        FocusEditable(nChar == VK_END);
        CGXControl::Invalidate();
        return TRUE;
    }
    return FALSE;
}

// A press anywhere in the grid (on another cell, a header, a scroll bar) comes before the grid
// acts on it: the number being typed is taken first, as the focus leaving would take it.
BOOL CGXDateTimeCtrl::OnMouseActivate(CWnd*, UINT, UINT, int&)
{
    if (m_bActive && m_bInit)
        CommitTyping();
    // FALSE is always returned, so the grid still handles the press.
    return FALSE;
}

BOOL CGXDateTimeCtrl::OnGridChar(UINT nChar, UINT, UINT)
{
    // Control characters and DEL are left to the grid.
    if (nChar < 32 || nChar == 127 || !m_bInit || CGXBDateTimeCtrl::GetSafeHwnd() == nullptr || IsReadOnly())
        return FALSE;
    // The first printable character both starts editing and goes to the focused field, so typing
    // "5" on an inactive cell begins the edit with 5.
    if (!m_bActive) {
        if (!OnStartEditing())
            return FALSE;
        SetActive(TRUE);
    }
    // The typed character goes to the field that starts editing.
    if (CGXBDTGadget* g = GetFocusGadget())
        g->OnChar(nChar);
    CGXControl::Invalidate();
    return TRUE;
}

BOOL CGXDateTimeCtrl::OnLButtonUp(UINT nFlags, CPoint pt)
{
    CGXGridParam* param = m_pGrid->GetParam();
    const DWORD opt = param != nullptr ? param->m_dwActivateOptions : 0;
    // With any of the activate-option bits 1, 2 or 4 set, a click on an inactive cell starts
    // editing. The window is painted in place first, so the click replayed below lands on laid-out
    // gadgets.
    if (m_bInit && CGXBDateTimeCtrl::GetSafeHwnd() != nullptr && !m_bActive && (opt & (1 | 2 | 4)) &&
        OnStartEditing()) {
        SetActive(TRUE);
        CGXControl::Invalidate();
        if (CWnd* pGrid = GetGridWindow())
            pGrid->UpdateWindow();
        // The click reaches the field (or the arrows, the button) under it.
        CRect r;
        GetWindowRect(&r);
        CPoint screen = pt;
        if (CWnd* pGrid = GetGridWindow())
            pGrid->ClientToScreen(&screen);
        // The grid-client point goes to screen coordinates and then becomes window-relative by
        // subtracting the window's screen rectangle. For example, a window at screen x 300 and a
        // click at screen x 320 give x 20.
        const LPARAM at = MAKELPARAM(screen.x - r.left, screen.y - r.top);
        SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(WM_LBUTTONUP, 0, at);
    }
    return CGXControl::OnLButtonUp(nFlags, pt);
}

BOOL CGXDateTimeCtrl::CanPaste()
{
    CGXGridParam* param = m_pGrid->GetParam();
    // Paste needs an active, writable control, text on the clipboard, and no grid that is both
    // structure-locked and read-only.
    return !(param != nullptr && param->m_bLockStructureReadOnly && m_pGrid->IsReadOnly()) && m_bInit && m_bActive &&
           !IsReadOnly() && ::IsClipboardFormatAvailable(CF_TEXT);
}

BOOL CGXDateTimeCtrl::Paste()
{
    if (!m_bInit || !m_bActive || IsReadOnly())
        return FALSE;
    CString text;
    // Plain or OEM text, trimmed, goes into the focused field only. TRUE is returned even if the
    // field refuses it.
    if (!ReadClipboardText({CF_TEXT, CF_OEMTEXT}, text))
        return FALSE;
    text.TrimLeft();
    text.TrimRight();
    TextToField(this, GetFocusGadget(), text);
    return TRUE;
}

LRESULT CGXDateTimeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The repeat count and key flags are split from lParam for forwarding key messages.
    const UINT nRep = LOWORD(lParam), nFlags = HIWORD(lParam);
    switch (message) {
    // The erase is reported as done without painting anything.
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS: m_nScroll = 0; break;
    case WM_KILLFOCUS: {
        const LRESULT r = CGXBDateTimeCtrl::WindowProc(message, wParam, lParam);
        // The dropped calendar is part of the editing, not a leaving of the cell.
        const HWND hNew = reinterpret_cast<HWND>(wParam);
        if (m_pPopup == nullptr || hNew != m_pPopup->GetSafeHwnd())
            NotifyKillFocus(CWnd::FromHandle(hNew));
        return r;
    }
    case WM_KEYDOWN: {
        if (!m_bInit)
            break;
        // Each key first scrolls the edited cell into view and paints at once.
        m_pGrid->BringCellIntoView(m_nRow, m_nCol, GX_UPDATENOW);
        const UINT vk = static_cast<UINT>(wParam);
        // Ctrl combinations go wholly to the grid.
        if (KeyHeld(VK_CONTROL)) {
            ToGrid(WM_KEYDOWN, vk, nRep, nFlags);
            return 0;
        }
        // Enter ends any typed number, then stores the value if it was modified. Otherwise it only
        // deactivates and repaints.
        if (vk == VK_RETURN) {
            CommitTyping();
            if (m_bModify) {
                Store();
            } else {
                SetActive(FALSE);
                CGXControl::Invalidate();
            }
            return 0;
        }
        // Tab, Escape, Page Up, Page Down and the function keys belong to the grid. All other keys
        // fall to the window's default handling.
        if (vk == VK_TAB || vk == VK_ESCAPE || vk == VK_PRIOR || vk == VK_NEXT || (vk >= VK_F1 && vk <= VK_F24)) {
            ToGrid(WM_KEYDOWN, vk, nRep, nFlags);
            return 0;
        }
        if (vk == VK_DELETE) {
            // The read-only rule and the grid's consent hold for emptying a cell too.
            if (IsReadOnly() || !OnDeleteCell())
                return 0;
            // The control is deactivated and unmodified before the write, so a later Store returns
            // 0 and the edited date never replaces the emptied value.
            SetActive(FALSE);
            m_bModify = FALSE;
            m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), "", gxOverride, 0, GX_INVALIDATE);
            return 0;
        }
        break;
    }
    case WM_CHAR: {
        const UINT ch = static_cast<UINT>(wParam);
        // Characters reach the window only while a writable cell is being edited. Backspace is
        // dropped.
        if (!m_bActive || !m_bInit || IsReadOnly() || ch == VK_BACK)
            return 0;
        if (KeyHeld(VK_CONTROL)) {
            if (ch == 3)
                Copy();
            else if (ch == 22)
                Paste();
            else if (ch == 24)
                Cut();
            return 0;
        }
        // Enter, line feed, Tab and Escape characters are swallowed, because their key-down
        // messages are handled above.
        if (ch == '\r' || ch == '\n' || ch == '\t' || ch == 27)
            return 0;
        const LRESULT r = CGXBDateTimeCtrl::WindowProc(message, wParam, lParam);
        // After the window handles the character, a change it accepted, which set m_bModify
        // through CanChange, is reported to the grid.
        if (m_bModify)
            OnModifyCell();
        return r;
    }
    case WM_KEYUP:
    case WM_SYSCHAR:
    case WM_SYSKEYUP:
        // Before init, or when the grid does not handle the key, the window's default handling
        // runs.
        if (!m_bInit || !ToGrid(message, static_cast<UINT>(wParam), nRep, nFlags))
            return Default();
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+Down on a calendar control that has gadgets drops the calendar.
        if (GetGadgetCount() > 0 && wParam == VK_DOWN && (CWnd::GetStyle() & GXDTS_CALENDAR)) {
            DropCalendar();
            return 0;
        }
        if (m_bInit && ToGrid(message, static_cast<UINT>(wParam), nRep, nFlags))
            return 0;
        break;
    case WM_LBUTTONUP: {
        // A click may have changed a field through the arrows or the button, so a modification is
        // reported afterwards.
        const LRESULT r = CGXBDateTimeCtrl::WindowProc(message, wParam, lParam);
        if (m_bModify)
            OnModifyCell();
        return r;
    }
    default: break;
    }
    return CGXBDateTimeCtrl::WindowProc(message, wParam, lParam);
}
