// The rich edit cell control.
#include "gxrich.h"
#include "afxwin.h"
#include "gxengine.h"
#include "gxinit.h"
#include "gxparam.h"
#include "gxstyle.h"
#include "gxfont.h"
#include "gxutil.h"
#include <algorithm>
#include <cstring>

// Implements a grid cell control whose value is an RTF document. The current cell is edited in a
// live rich edit window. Other cells are drawn, turned into plain text, measured and read for
// formats through four hidden rich edit windows, which are children of the live one. Each hidden
// window remembers the last text streamed into it (StreamCached), so the same value is not
// streamed twice, and any change to a hidden window made by other means must be followed by
// ForgetCache. Values move in and out through EM_STREAMIN and EM_STREAMOUT callbacks, and plain
// text arriving from the grid is wrapped into an RTF group before it is stored. Row growth from
// EN_REQUESTRESIZE is gated by g_bRichNoResize, m_bMeasuring and m_bGrowing.
IMPLEMENT_DYNAMIC(CGXRichEditCtrl, CRichEditCtrl)
GX_IMPLEMENT_CONTROL(CGXRichEditCtrl, CGXControl)

BOOL g_bRichNoResize = FALSE;

namespace {
// These are the notifications the live window sends while it edits. ENM_REQUESTRESIZE is the one
// that drives GrowRow through OnChildNotify. Draw applies the mask when it shows the window.
const DWORD kEventMask = ENM_CHANGE | ENM_UPDATE | ENM_REQUESTRESIZE | ENM_SELCHANGE | ENM_PROTECTED;
// Draw sets these options on the live window and adds ECO_WANTRETURN when the style allows Enter.
// OnRichKeyDown and OnRichChar read that bit to decide whether Return goes to the grid or into the
// text.
const DWORD kEditOptions = ECO_AUTOWORDSELECTION | ECO_AUTOVSCROLL | ECO_AUTOHSCROLL | ECO_NOHIDESEL | ECO_SAVESEL;

// GetKeyState sets the high bit while the key is down. This reads the Ctrl or Shift state at the
// time the message is handled.
BOOL KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

UINT RichTextFormat()
{
    // The static local registers the format once per process, on the first call. Registering the
    // same name again would return the same id anyway.
    static const UINT cf = ::RegisterClipboardFormatA("Rich Text Format");
    return cf;
}

// State for one EM_STREAMIN. text points at the caller's buffer, which must outlive the
// SendMessage call. offset advances as the rich edit pulls chunks from it.
struct StreamCookie
{
    LPCSTR text;
    LONG length;
    LONG offset;
};

// The rich edit calls this repeatedly until a call delivers 0 bytes. Example: with a 10-byte text
// and cb = 4096, the first call copies 10 bytes, and the second copies 0, which ends the stream.
// Returning 0 reports no error.
DWORD CALLBACK ReadCookie(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    auto* c = reinterpret_cast<StreamCookie*>(dwCookie);
    // n is 0 or less once offset has reached length. It is clamped to 0 below, so the offset never
    // moves backwards.
    const LONG n = std::min(cb, c->length - c->offset);
    if (n > 0)
        std::memcpy(pbBuff, c->text + c->offset, static_cast<size_t>(n));
    c->offset += n > 0 ? n : 0;
    *pcb = n > 0 ? n : 0;
    return 0;
}

// Appends each chunk using the (pointer, length) constructor, so exactly cb bytes are copied and
// no terminator is needed. Reporting all cb bytes as taken and returning 0 keeps the stream going.
DWORD CALLBACK WriteString(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    auto* s = reinterpret_cast<CString*>(dwCookie);
    *s += CString(reinterpret_cast<LPCSTR>(pbBuff), cb);
    *pcb = cb;
    return 0;
}

// Returns the screen's pixels per logical inch, or 96 when the device reports 0.
int ScreenLogPixels(BOOL bX)
{
    HDC hdc = ::GetDC(nullptr);
    const int n = ::GetDeviceCaps(hdc, bX ? LOGPIXELSX : LOGPIXELSY);
    ::ReleaseDC(nullptr, hdc);
    return n > 0 ? n : 96;
}

// Returns the horizontal inset: half the sizing-frame width, but at least 2. Example: SM_CXFRAME 4
// gives 2, and 7 gives 3. GetCellRect removes this inset and AddBorders adds it back, so measured
// widths match the edit area.
int Margin()
{
    const int m = ::GetSystemMetrics(SM_CXFRAME) / 2;
    return m >= 2 ? m : 2;
}

// Counts pixels of a memory bitmap that are not white.
int MarkedPixels(CDC& dc, int cx, int cy)
{
    // This makes one GetPixel call per pixel, cx*cy in all. For the 64 by 32 probe in
    // GetInactiveDrawing that is 2048 calls. Colours are masked to 24 bits before they are
    // compared with white.
    int n = 0;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            n += (dc.GetPixel(x, y) & 0xFFFFFF) != RGB(255, 255, 255) ? 1 : 0;
    return n;
}
} // namespace

// Registers the clipboard format early so its id exists before any copy or paste. The windows are
// not made here; EnsureWindows creates them on first need.
CGXRichEditCtrl::CGXRichEditCtrl(CGXGridEngine* pGrid, UINT nID) : CGXControl(pGrid), m_nID(nID)
{
    RichTextFormat();
}

CGXRichEditCtrl::~CGXRichEditCtrl()
{
    // The hidden windows are children of this control's window. They are destroyed first, while
    // their CWnd objects are still attached, and the parent is destroyed after them.
    for (auto& h : m_hidden)
        if (h.GetSafeHwnd() != nullptr)
            h.DestroyWindow();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

// ---------------------------------------------------------------------------
// Streaming

void CGXRichEditCtrl::SetRTFText(CWnd* pWnd, LPCSTR lpszRTF, UINT nFormat)
{
    // Without a window nothing happens. A null text streams as empty, which replaces the whole
    // content, or only the selection when SFF_SELECTION is in nFormat.
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return;
    StreamCookie cookie{lpszRTF != nullptr ? lpszRTF : "", 0, 0};
    // The length comes from strlen, so streaming stops at the first NUL.
    cookie.length = static_cast<LONG>(std::strlen(cookie.text));
    EDITSTREAM es{};
    es.dwCookie = reinterpret_cast<DWORD_PTR>(&cookie);
    es.pfnCallback = ReadCookie;
    // SendMessage is synchronous, so the stack cookie stays valid for every callback.
    pWnd->SendMessage(EM_STREAMIN, nFormat, reinterpret_cast<LPARAM>(&es));
}

CString CGXRichEditCtrl::GetRTFText(CWnd* pWnd, UINT nFormat)
{
    CString s;
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return s;
    EDITSTREAM es{};
    es.dwCookie = reinterpret_cast<DWORD_PTR>(&s);
    es.pfnCallback = WriteString;
    // Every chunk is appended to s through WriteString. s stays empty when there is no window.
    pWnd->SendMessage(EM_STREAMOUT, nFormat, reinterpret_cast<LPARAM>(&es));
    return s;
}

CString CGXRichEditCtrl::WrapPlainText(LPCSTR lpszText)
{
    const CString text = lpszText != nullptr ? lpszText : "";
    // Only an exact, case-sensitive "{\rtf" prefix counts as RTF. Anything else is wrapped, and
    // that includes "{\RTF".
    if (text.Left(5) == "{\\rtf")
        return text;
    CString out = "{";
    // Escapes each backslash and brace. Example: a{b} becomes {a\{b\}}, and C:\x becomes {C:\\x}.
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c == '\\' || c == '{' || c == '}')
            out += '\\';
        out += c;
    }
    out += "}";
    return out;
}

void CGXRichEditCtrl::StreamCached(int nWindow, LPCSTR lpszRTF)
{
    const CString text = lpszRTF != nullptr ? lpszRTF : "";
    // Skips streaming only when the window was streamed before and with this exact text. A window
    // whose flag is FALSE is always streamed, even if its stored text happens to match.
    if (m_bCached[nWindow] && m_cache[nWindow] == text)
        return;
    SetRTFText(&m_hidden[nWindow], text);
    // The cache records what was streamed, not what the window holds now. Any other edit of the
    // window must be followed by ForgetCache, as GetInactiveDrawing and ReplaceText do.
    m_cache[nWindow] = text;
    m_bCached[nWindow] = TRUE;
}

// ---------------------------------------------------------------------------
// Formats and styles

void CGXRichEditCtrl::StyleToFormats(PARAFORMAT& pf, CHARFORMAT& cf, const CGXStyle& style)
{
    // Zeroing leaves dwMask empty, so only the attributes the style includes get mask bits.
    // Attributes without a mask bit are left as the rich edit already has them.
    std::memset(&pf, 0, sizeof(pf));
    std::memset(&cf, 0, sizeof(cf));
    pf.cbSize = sizeof(pf);
    cf.cbSize = sizeof(cf);
    if (style.GetIncludeHorizontalAlignment()) {
        pf.dwMask |= PFM_ALIGNMENT;
        const DWORD a = style.GetHorizontalAlignment();
        // DT_RIGHT maps to PFA_RIGHT and DT_CENTER maps to PFA_CENTER. Every other alignment,
        // DT_LEFT included, maps to PFA_LEFT.
        pf.wAlignment = static_cast<WORD>(a == DT_RIGHT ? PFA_RIGHT : a == DT_CENTER ? PFA_CENTER : PFA_LEFT);
    }
    if (style.GetIncludeFont()) {
        const CGXFont& font = style.GetFont();
        const LOGFONT& lf = font.GetLogFont();
        if (font.GetIncludeWeight()) {
            cf.dwMask |= CFM_BOLD;
            // Bold is set only from FW_BOLD (700) upward, so a weight of 600 is written as not
            // bold.
            if (lf.lfWeight >= FW_BOLD)
                cf.dwEffects |= CFE_BOLD;
        }
        if (font.GetIncludeItalic()) {
            cf.dwMask |= CFM_ITALIC;
            if (lf.lfItalic)
                cf.dwEffects |= CFE_ITALIC;
        }
        if (font.GetIncludeUnderline()) {
            cf.dwMask |= CFM_UNDERLINE;
            if (lf.lfUnderline)
                cf.dwEffects |= CFE_UNDERLINE;
        }
        if (font.GetIncludeStrikeOut()) {
            cf.dwMask |= CFM_STRIKEOUT;
            if (lf.lfStrikeOut)
                cf.dwEffects |= CFE_STRIKEOUT;
        }
        if (font.GetIncludeFaceName()) {
            cf.dwMask |= CFM_FACE | CFM_CHARSET;
            lstrcpynA(cf.szFaceName, lf.lfFaceName, LF_FACESIZE);
            cf.bCharSet = lf.lfCharSet;
            cf.bPitchAndFamily = lf.lfPitchAndFamily;
        }
        if (font.GetIncludeSize()) {
            cf.dwMask |= CFM_SIZE;
            // yHeight is in twips, 20 per point, which is the same factor FormatsToStyle divides
            // by. Example: size 10 gives 200.
            cf.yHeight = font.GetSize() * 20;
        }
    }
    if (style.GetIncludeTextColor()) {
        cf.dwMask |= CFM_COLOR;
        // Turns a style colour that may name a system colour into the concrete RGB the rich edit
        // needs.
        cf.crTextColor = ResolveSysColor(style.GetTextColor());
    }
}

// Works in reverse of StyleToFormats: only attributes whose mask bit is set are written into the
// style. Font attributes are gathered into one CGXFont and applied with gxApplyNew only if at
// least one was found, so formats without font bits leave the style's font alone.
void CGXRichEditCtrl::FormatsToStyle(const PARAFORMAT& pf, const CHARFORMAT& cf, CGXStyle& style)
{
    if (pf.dwMask & PFM_ALIGNMENT)
        style.SetHorizontalAlignment(pf.wAlignment == PFA_RIGHT ? DT_RIGHT : pf.wAlignment == PFA_CENTER ? DT_CENTER
                                                                                                        : DT_LEFT);
    CGXFont font;
    BOOL any = FALSE;
    if (cf.dwMask & CFM_BOLD) {
        font.SetBold((cf.dwEffects & CFE_BOLD) != 0);
        any = TRUE;
    }
    if (cf.dwMask & CFM_ITALIC) {
        font.SetItalic((cf.dwEffects & CFE_ITALIC) != 0);
        any = TRUE;
    }
    if (cf.dwMask & CFM_UNDERLINE) {
        font.SetUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
        any = TRUE;
    }
    if (cf.dwMask & CFM_STRIKEOUT) {
        font.SetStrikeOut((cf.dwEffects & CFE_STRIKEOUT) != 0);
        any = TRUE;
    }
    // An empty face name or a zero height is skipped, so it does not overwrite the style with a
    // blank value.
    if ((cf.dwMask & CFM_FACE) && cf.szFaceName[0] != '\0') {
        font.SetFaceName(cf.szFaceName);
        any = TRUE;
    }
    if ((cf.dwMask & CFM_SIZE) && cf.yHeight > 0) {
        // Converts twips back to points, truncating. Example: 230 twips gives 11.
        font.SetSize(static_cast<int>(cf.yHeight / 20));
        any = TRUE;
    }
    if (any)
        style.SetFont(font, gxApplyNew);
    // CFE_AUTOCOLOR means the window's default colour. In that case the style keeps its own
    // colour.
    if ((cf.dwMask & CFM_COLOR) && !(cf.dwEffects & CFE_AUTOCOLOR))
        style.SetTextColor(cf.crTextColor);
}

BOOL CGXRichEditCtrl::GetCellFormats(ROWCOL nRow, ROWCOL nCol, CGXStyle& style)
{
    PARAFORMAT pf{};
    CHARFORMAT cf{};
    pf.cbSize = sizeof(pf);
    cf.cbSize = sizeof(cf);
    // When the live window is editing this very cell, the formats come from its selection, so
    // unsaved edits count.
    if (m_bActive && IsActiveAt(nRow, nCol) && GetSafeHwnd() != nullptr) {
        GetParaFormat(pf);
        GetSelectionCharFormat(cf);
    } else {
        if (!EnsureWindows() || m_hidden[hFormat].GetSafeHwnd() == nullptr)
            return FALSE;
        CGXStyle* pCell = m_pGrid->CreateStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *pCell);
        StreamCached(hFormat, pCell->GetValue());
        // StreamCached copies the value before the style is recycled, so the value is not read
        // after recycling.
        m_pGrid->RecycleStyle(pCell);
        // The whole text without its closing paragraph mark, whose format is never the text's.
        CString text;
        m_hidden[hFormat].GetWindowText(text);
        text.TrimRight("\r\n");
        // Selects the text without its final paragraph mark. Example: "ab\r" trims to "ab", giving
        // selection 0..2. An empty text selects everything with -1. Where the selection mixes
        // formats, the rich edit clears those mask bits.
        m_hidden[hFormat].SetSel(0, text.IsEmpty() ? -1 : text.GetLength());
        m_hidden[hFormat].GetParaFormat(pf);
        m_hidden[hFormat].GetSelectionCharFormat(cf);
    }
    // No attribute was uniform, or none was reported at all, so the style is left untouched.
    if (pf.dwMask == 0 && cf.dwMask == 0)
        return FALSE;
    FormatsToStyle(pf, cf, style);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Windows

BOOL CGXRichEditCtrl::CreateControl(DWORD dwStyle, UINT nID)
{
    CWnd* pGrid = GetGridWindow();
    // The live window needs the grid window as its parent, so creation fails until that window
    // exists.
    if (pGrid == nullptr || pGrid->GetSafeHwnd() == nullptr)
        return FALSE;
    // The live window is made hidden and borderless. Draw sizes it to the current cell and shows
    // it.
    const DWORD visible = (dwStyle | WS_CHILD) & ~static_cast<DWORD>(WS_VISIBLE | WS_BORDER);
    if (!Create(visible, CRect(0, 0, 10, 10), pGrid, nID))
        return FALSE;
    BOOL ok = TRUE;
    // All four windows are attempted even after a failure, because Create runs before "&& ok". The
    // result is FALSE if any of them failed. Windows 1 to 3 also get WS_BORDER and ES_MULTILINE,
    // and all of them sit at 30000,30000 in the live window's coordinates.
    for (int i = 0; i < 4; ++i) {
        DWORD s = WS_CHILD | (dwStyle & ~static_cast<DWORD>(WS_VISIBLE));
        if (i > 0)
            s |= WS_BORDER | ES_MULTILINE;
        ok = m_hidden[i].Create(s, CRect(30000, 30000, 30100, 30100), this, 0) && ok;
    }
    return ok;
}

BOOL CGXRichEditCtrl::EnsureWindows()
{
    // Creates the windows with ES_MULTILINE and child id 0. If creation fails the handle stays
    // null, so the next call tries again.
    if (GetSafeHwnd() == nullptr)
        CreateControl(ES_MULTILINE, 0);
    return GetSafeHwnd() != nullptr;
}

void CGXRichEditCtrl::SetActive(BOOL bActive) { GXSetWindowControlActive(this, GetSafeHwnd(), m_bActive, bActive); }

void CGXRichEditCtrl::SetModify(BOOL bModified)
{
    // Before the window exists, SetModify does nothing and GetModify reports FALSE.
    if (GetSafeHwnd() != nullptr)
        CRichEditCtrl::SetModify(bModified);
}

BOOL CGXRichEditCtrl::GetModify() { return GetSafeHwnd() != nullptr && CRichEditCtrl::GetModify(); }

void CGXRichEditCtrl::Init(ROWCOL nRow, ROWCOL nCol)
{
    CGXControl::Init(nRow, nCol);
    if (!EnsureWindows())
        return;
    const CGXStyle& style = GetStyle();
    CGXGridParam* param = m_pGrid->GetParam();
    // The cell becomes active right away only when bit 0x04 of the activate options is set, the
    // cell is the current one, and OnStartEditing agrees. Otherwise it starts inactive.
    if (param != nullptr && (param->m_dwActivateOptions & 0x04) && m_pGrid->IsCurrentCellAt(nRow, nCol) &&
        OnStartEditing())
        SetActive(TRUE);
    else
        SetActive(FALSE);
    PARAFORMAT pf;
    CHARFORMAT cf;
    // The style's default formats are set before the value is streamed, so parts of the RTF that
    // set no font or alignment take the style's.
    StyleToFormats(pf, cf, style);
    SetParaFormat(pf);
    SetDefaultCharFormat(cf);
    SetRTFText(this, style.GetIncludeValue() ? static_cast<LPCSTR>(style.GetValue()) : "");
    // Selects everything and clears the modified flag, so loading the value is not counted as an
    // edit.
    SetSel(0, -1);
    SetModify(FALSE);
    // The row's height at load time. GrowRow never shrinks the row below it.
    m_nStartRowHeight = m_pGrid->GetRowHeight(nRow);
}

// Returns 0 when there is nothing to store (not initialised, unmodified or no text), 1 when the
// grid took the value, and 2 when it refused. The control is deactivated before the value is
// written.
int CGXRichEditCtrl::Store()
{
    CString text;
    if (!m_bInit || !GetModify() || !GetCurrentText(text))
        return 0;
    SetActive(FALSE);
    // The RTF as it is: the control's own text store would wrap it again.
    const BOOL ok = CGXControl::SetCellText(m_nRow, m_nCol, text, GX_INVALIDATE, nullptr);
    SetModify(FALSE);
    return ok ? 1 : 2;
}

BOOL CGXRichEditCtrl::GetCurrentText(CString& strResult)
{
    if (!m_bInit)
        return FALSE;
    // An inactive control reports the stored value as it is. An active one streams the live window
    // out, so unsaved edits are included.
    if (!m_bActive || GetSafeHwnd() == nullptr)
        strResult = GetStyle().GetValue();
    else
        strResult = GetRTFText(this);
    return TRUE;
}

void CGXRichEditCtrl::SetCurrentText(const CString& str)
{
    // The text from the grid is plain. It is wrapped and replaces the whole content, and the
    // control is activated first so the change shows in the live window. A text that
    // ValidateString refuses leaves the content as it was, but the control stays active.
    if (!m_bInit || GetSafeHwnd() == nullptr || IsReadOnly())
        return;
    if (!m_bActive)
        SetActive(TRUE);
    if (!ValidateString(str))
        return;
    SetRTFText(this, WrapPlainText(str));
    SetModify(TRUE);
    OnModifyCell();
}

// Unlike SetCurrentText, the value is streamed as given, with no wrapping.
void CGXRichEditCtrl::SetValue(LPCSTR lpszValue) { SetRTFText(this, lpszValue); }

BOOL CGXRichEditCtrl::GetDisplayText(CString& strResult, ROWCOL, ROWCOL, LPCSTR lpszValue, const CGXStyle* pStyle)
{
    strResult.Empty();
    CString value;
    // lpszValue wins over the style's value. With neither there is no text and the result is
    // FALSE. The row and column are not used.
    if (lpszValue != nullptr)
        value = lpszValue;
    else if (pStyle != nullptr && pStyle->GetIncludeValue())
        value = pStyle->GetValue();
    else
        return FALSE;
    if (!EnsureWindows() || m_hidden[hConvert].GetSafeHwnd() == nullptr)
        return FALSE;
    // The plain text is whatever the hidden converter shows after streaming. The cache makes
    // repeated calls for the same value cheap.
    StreamCached(hConvert, value);
    m_hidden[hConvert].GetWindowText(strResult);
    return TRUE;
}

BOOL CGXRichEditCtrl::SetCellText(ROWCOL nRow, ROWCOL nCol, const CString& str, UINT nFlags, const CGXStyle* pOldStyle)
{
    CGXStyle* pComposed = nullptr;
    // A style is composed here when the caller gave none, and it is recycled before returning.
    if (pOldStyle == nullptr) {
        pComposed = m_pGrid->CreateStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *pComposed);
        pOldStyle = pComposed;
    }
    CGXGridParam* param = m_pGrid->GetParam();
    BOOL ok = FALSE;
    // The value is refused only when the structure lock is on and either the grid or the cell is
    // read-only.
    if (!(param != nullptr && param->m_bLockStructureReadOnly &&
          (m_pGrid->IsReadOnly() || (pOldStyle->GetIncludeReadOnly() && pOldStyle->GetReadOnly())))) {
        CString text = str;
        // The limit counts the plain text, before it is wrapped.
        if (text.Left(5) != "{\\rtf" && pOldStyle->GetIncludeMaxLength() && pOldStyle->GetMaxLength() > 0 &&
            text.GetLength() > static_cast<int>(pOldStyle->GetMaxLength()))
            text = text.Left(static_cast<int>(pOldStyle->GetMaxLength()));
        ok = m_pGrid->SetValueRange(CGXRange(nRow, nCol), WrapPlainText(text), gxOverride, 0, nFlags);
    }
    if (pComposed != nullptr)
        m_pGrid->RecycleStyle(pComposed);
    return ok;
}

void CGXRichEditCtrl::Hide()
{
    if (GetSafeHwnd() == nullptr || !IsWindowVisible())
        return;
    // Marks on the grid that a hide is in progress while ShowWindow runs, and clears the mark
    // afterwards.
    m_pGrid->m_bHidingControl = TRUE;
    ShowWindow(SW_HIDE);
    m_pGrid->m_bHidingControl = FALSE;
}

// ---------------------------------------------------------------------------
// Sizes

CRect CGXRichEditCtrl::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPRECT rectItem, const CGXStyle* pStyle)
{
    CRect r = CGXControl::GetCellRect(nRow, nCol, rectItem, pStyle);
    // Example: a Margin of 3 moves the left edge in by 3 and the right edge by 1. AddBorders adds
    // the same m + m/2 back, so sizes round-trip.
    const int m = Margin();
    r.left += m;
    r.right -= m / 2;
    return r;
}

CSize CGXRichEditCtrl::AddBorders(CSize size, const CGXStyle& style)
{
    const int m = Margin();
    size.cx += m + m / 2;
    return CGXControl::AddBorders(size, style);
}

CSize CGXRichEditCtrl::CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, const CGXStyle*, BOOL)
{
    CRichEditCtrl& measurer = m_hidden[hMeasure];
    if (pDC == nullptr || !EnsureWindows() || measurer.GetSafeHwnd() == nullptr)
        return CSize(0, 0);
    CGXRange range(nRow, nCol);
    // Measures the whole covered range when the cell spans several rows or columns.
    m_pGrid->GetCoveredCellsRowCol(nRow, nCol, range);
    CRect whole = m_pGrid->CalcRectFromRowCol(range.top, range.left, range.bottom, range.right);
    CRect inner = GetCellRect(nRow, nCol, &whole, &style);
    // The measurer is laid out with the cell's inner width but kept at the off-screen offset.
    inner.OffsetRect(30000, 30000);
    measurer.MoveWindow(&inner, FALSE);
    measurer.SetTargetDevice(nullptr, 0);
    // The EN_REQUESTRESIZE this produces goes to the measurer's parent, the live window. Its
    // WindowProc stores the rectangle only while m_bMeasuring is set.
    measurer.SetEventMask(ENM_REQUESTRESIZE);
    StreamCached(hMeasure, style.GetValue());
    // Without a notification the text's own height stands.
    m_rectRequested.SetRectEmpty();
    // The flag is left cleared after a measurement, so later resize requests from the live window
    // can grow the row again.
    g_bRichNoResize = FALSE;
    m_bMeasuring = TRUE;
    // The measurer is shown without activation only for the length of the request, then hidden
    // again.
    measurer.ShowWindow(SW_SHOWNA);
    measurer.SendMessage(EM_REQUESTRESIZE);
    measurer.ShowWindow(SW_HIDE);
    m_bMeasuring = FALSE;
    // Adds one pixel to the height. Example: a requested rectangle 120 wide and 45 high gives 120
    // by 46 before borders.
    CSize size(m_rectRequested.Width(), m_rectRequested.Height() + 1);
    if (m_rectRequested.IsRectEmpty()) {
        CString text;
        measurer.GetWindowText(text);
        const int saved = pDC->SaveDC();
        m_pGrid->SelectStyleFont(pDC, style);
        CRect calc(0, 0, std::max<int>(inner.Width(), 1), 0);
        // An empty text is measured as one space, so an empty cell still gets one line's height.
        // The line breaks follow the inner width, which is at least 1.
        pDC->DrawText(text.IsEmpty() ? CString(" ") : text, &calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        pDC->RestoreDC(saved);
        size = CSize(calc.Width(), calc.Height() + 1);
    }
    return AddBorders(size, style);
}

void CGXRichEditCtrl::GrowRow(const CRect& rectRequested)
{
    // Grows only the current, active cell, and only when its style asks for auto size. Nothing
    // happens while growth is held, and a call made from inside a grow does nothing.
    if (g_bRichNoResize || m_bGrowing || !m_bInit || !m_bAutoSize || !m_bActive ||
        !m_pGrid->IsCurrentCellAt(m_nRow, m_nCol))
        return;
    // SetRowHeight can make the window ask for a resize again. The flag turns those nested calls
    // away.
    m_bGrowing = TRUE;
    CGXRange range(m_nRow, m_nCol);
    m_pGrid->GetCoveredCellsRowCol(m_nRow, m_nCol, range);
    int need = AddBorders(CSize(rectRequested.Width(), rectRequested.Height()), GetStyle()).cy + 1;
    // For a covered cell, the heights of the other rows are subtracted, so only this row absorbs
    // the difference. Example: the request with borders gives 65, and another covered row of 20
    // leaves 45.
    for (ROWCOL r = range.top; r <= range.bottom; ++r)
        if (r != m_nRow)
            need -= m_pGrid->GetRowHeight(r);
    const int current = m_pGrid->GetRowHeight(m_nRow);
    if (need <= current) {
        // Shrinking stops at the larger of the need and the height the row had when loaded.
        const int floor = std::max(need, m_nStartRowHeight);
        if (current > floor)
            m_pGrid->SetRowHeight(m_nRow, m_nRow, floor);
    } else {
        if (CWnd* pGrid = GetGridWindow())
            pGrid->UpdateWindow();
        CRect grid;
        m_pGrid->GetGridRect(&grid);
        const CRect cell = m_pGrid->CalcRectFromRowCol(m_nRow, m_nCol, m_nRow, m_nCol);
        // The room left from the cell's top to the grid's bottom edge. The row never grows past it
        // and is not grown at all once it already fills it.
        const int available = grid.bottom - cell.top - 1;
        if (current < available) {
            m_pGrid->SetRowHeight(m_nRow, m_nRow, std::min(need, available));
            m_pGrid->BringCellIntoView(m_nRow, m_nCol, GX_UPDATENOW);
        }
    }
    m_bGrowing = FALSE;
}

BOOL CGXRichEditCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY) {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Only requests from the live window itself are handled here. The measurer's requests
        // reach WindowProc, because this window is the measurer's parent.
        if (hdr != nullptr && hdr->code == EN_REQUESTRESIZE && hdr->hwndFrom == m_hWnd) {
            GrowRow(reinterpret_cast<const REQRESIZE*>(lParam)->rc);
            if (pResult != nullptr)
                *pResult = 0;
            return TRUE;
        }
    }
    return CRichEditCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------
// Drawing

int CGXRichEditCtrl::GetInactiveDrawing()
{
    // A static shared by every instance and decided once per process. -1 means not yet decided.
    static int s_nMethod = -1;
    if (s_nMethod >= 0)
        return s_nMethod;
    CRichEditCtrl& probe = m_hidden[hRender];
    if (probe.GetSafeHwnd() == nullptr)
        return drawPlainText;
    const int cx = 64, cy = 32;
    CClientDC screen(nullptr);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&screen, cx, cy);
    CBitmap* pOld = mem.SelectObject(&bmp);
    mem.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    // Draws a bold sample into a white 64 by 32 bitmap. If any pixel turns non-white, that method
    // works. The tests go EM_FORMATRANGE first, then WM_PRINTCLIENT, and otherwise plain text.
    SetRTFText(&probe, "{\\rtf1 {\\b WWWW}}");
    // The probe text bypassed StreamCached, so the cache is dropped and the next real value is
    // streamed again.
    ForgetCache(hRender);
    const int ppi = ScreenLogPixels(TRUE);
    FORMATRANGE fr{};
    fr.hdc = fr.hdcTarget = mem.GetSafeHdc();
    // The page is given in twips, 1440 per inch. Example at 96 ppi: 64*1440/96 = 960 wide and
    // 32*1440/96 = 480 high.
    fr.rcPage = CRect(0, 0, cx * 1440 / ppi, cy * 1440 / ppi);
    fr.rc = fr.rcPage;
    fr.chrg.cpMin = 0;
    fr.chrg.cpMax = -1;
    // An EM_FORMATRANGE with no range frees the rich edit's cached formatting. It is sent before
    // and after the real call.
    probe.SendMessage(EM_FORMATRANGE, FALSE, 0);
    const LRESULT r = probe.SendMessage(EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&fr));
    probe.SendMessage(EM_FORMATRANGE, FALSE, 0);
    if (r != 0 && MarkedPixels(mem, cx, cy) > 0) {
        s_nMethod = drawFormatRange;
    } else {
        mem.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
        probe.MoveWindow(30000, 30000, cx, cy, FALSE);
        probe.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.GetSafeHdc()), PRF_CLIENT | PRF_ERASEBKGND);
        s_nMethod = MarkedPixels(mem, cx, cy) > 0 ? drawPrintClient : drawPlainText;
    }
    // Puts the old bitmap back before bmp is destroyed at the end of scope.
    mem.SelectObject(pOld);
    return s_nMethod;
}

void CGXRichEditCtrl::DrawInactive(CDC* pDC, const CRect& inner, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
{
    // Black-and-white mode forces black text on white. Otherwise the interior colour is used only
    // for a solid brush, and any other brush gives white.
    const COLORREF text = GXIsBlackWhite(m_pGrid) ? RGB(0, 0, 0) : GetStyleTextColor(style);
    const GXBrushRecord& br = style.GetInterior();
    const COLORREF back = GXIsBlackWhite(m_pGrid) ? RGB(255, 255, 255)
                          : br.lbStyle == BS_SOLID ? ResolveSysColor(br.lbColor)
                                                   : RGB(255, 255, 255);
    const int saved = pDC->SaveDC();
    // All drawing is clipped to the inner rectangle, so text longer than the cell is cut at its
    // edges.
    pDC->IntersectClipRect(&inner);
    pDC->SetBkColor(back);
    pDC->SetTextColor(text);
    pDC->SetBkMode(TRANSPARENT);
    const int method = GetInactiveDrawing();
    StreamCached(hRender, style.GetValue());
    CRichEditCtrl& renderer = m_hidden[hRender];
    if (method == drawFormatRange && renderer.GetTextLength() > 0) {
        // Resolution comes from the attribute DC when printing or when that DC differs from the
        // output DC. Otherwise the screen's resolution is used.
        const BOOL bOther = m_pGrid->IsPrinting() || (pDC->m_hAttribDC != nullptr && pDC->m_hAttribDC != pDC->m_hDC);
        HDC hAttrib = pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC->m_hDC;
        const int px = bOther ? ::GetDeviceCaps(hAttrib, LOGPIXELSX) : ScreenLogPixels(TRUE);
        const int py = bOther ? ::GetDeviceCaps(hAttrib, LOGPIXELSY) : ScreenLogPixels(FALSE);
        CRect client;
        GetGridWindow()->GetClientRect(&client);
        FORMATRANGE fr{};
        fr.hdc = pDC->m_hDC;
        fr.hdcTarget = hAttrib;
        // The page spans the grid's client area in twips. The text rectangle starts at the cell's
        // inner left and top and runs to the page bottom, and the clip cuts off the overflow.
        // Example at 96 ppi: 1440/96 = 15, so an inner.left of 100 becomes 1500.
        fr.rcPage = CRect(0, 0, client.Width() * (1440 / px), client.Height() * (1440 / py));
        fr.rc = CRect(inner.left * 1440 / px, inner.top * 1440 / py, inner.right * 1440 / px, fr.rcPage.bottom);
        fr.chrg.cpMin = 0;
        fr.chrg.cpMax = -1;
        renderer.SendMessage(EM_FORMATRANGE, FALSE, 0);
        renderer.SendMessage(EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&fr));
        renderer.SendMessage(EM_FORMATRANGE, FALSE, 0);
    } else if (method == drawPrintClient && renderer.GetTextLength() > 0 && !m_pGrid->IsPrinting()) {
        renderer.MoveWindow(30000, 30000, inner.Width(), inner.Height(), FALSE);
        renderer.SetBackgroundColor(FALSE, back);
        CDC mem;
        mem.CreateCompatibleDC(pDC);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(pDC, inner.Width(), inner.Height());
        CBitmap* pOld = mem.SelectObject(&bmp);
        mem.FillSolidRect(0, 0, inner.Width(), inner.Height(), back);
        renderer.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.GetSafeHdc()), PRF_CLIENT);
        pDC->BitBlt(inner.left, inner.top, inner.Width(), inner.Height(), &mem, 0, 0, SRCCOPY);
        mem.SelectObject(pOld);
    } else {
        // The plain text, as a static cell shows it.
        CString plain;
        renderer.GetWindowText(plain);
        // Every line end becomes "\n": first "\r\n", then any lone "\r". This way DrawText breaks
        // once per line.
        plain.Replace("\r\n", "\n");
        plain.Replace("\r", "\n");
        if (!plain.IsEmpty()) {
            // The helper returns a saved DC state, which is restored after the text is drawn.
            const int t = GXBeginCellText(m_pGrid, pDC, style, text);
            CRect r = inner;
            pDC->DrawText(plain, plain.GetLength(), &r, GXCellTextFormat(style));
            pDC->RestoreDC(t);
        }
    }
    pDC->RestoreDC(saved);
    (void)nRow;
    (void)nCol;
}

void CGXRichEditCtrl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                           const CGXStyle* pStandardStyle)
{
    if (pDC == nullptr)
        return;
    // The live window is used only on screen and only for the active current cell. When printing,
    // every cell takes the inactive path.
    const BOOL onScreen = !m_pGrid->IsPrinting();
    if (onScreen && IsActiveAt(nRow, nCol) && m_bActive && GetSafeHwnd() != nullptr) {
        // The cell moved under the shown window (a row above grew or was hidden), or a scroll
        // carried the window off a cell that has come back: shown again over the cell.
        if (IsWindowVisible() && !m_shownOver.Holds(this, rect))
            Hide();
        if (IsWindowVisible()) {
            // The window is already visible over this cell. Its contents are invalidated so it
            // repaints itself, and the base draws the rest.
            AddInvalidRect(rect);
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
            CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
            return;
        }
        // Row growth is held while the window is configured and shown, and released at the end of
        // this branch.
        g_bRichNoResize = TRUE;
        const CGXStyle& cell = GetStyle();
        DrawBackground(pDC, rect, cell, FALSE);
        CRect inner = GetCellRect(nRow, nCol, rect, &cell);
        CRect visible;
        m_pGrid->GetGridRect(&visible);
        CRect shown;
        // The window is the inner rectangle clipped to the visible grid area, so it never extends
        // past the grid.
        shown.IntersectRect(&inner, &visible);
        MoveWindow(&shown, FALSE);
        m_shownOver.Remember(this, rect);
        const GXBrushRecord& br = cell.GetInterior();
        SetBackgroundColor(FALSE, br.lbStyle == BS_SOLID ? ResolveSysColor(br.lbColor) : RGB(255, 255, 255));
        SetTargetDevice(nullptr, 0);
        // Auto size is read again each time the window is shown. GrowRow checks it.
        m_bAutoSize = cell.GetIncludeAutoSize() && cell.GetAutoSize();
        SetEventMask(kEventMask);
        DWORD options = kEditOptions;
        if (cell.GetIncludeAllowEnter() && cell.GetAllowEnter())
            options |= ECO_WANTRETURN;
        SetOptions(ECOOP_SET, options);
        SetReadOnly(IsReadOnly());
        SetActive(TRUE);
        // Focus is taken only when the grid window has it. m_bSettingFocus is raised around the
        // call and then restored to its earlier value.
        const HWND hFocus = ::GetFocus();
        if (hFocus == m_pGrid->GetGridHwnd()) {
            const BOOL was = m_pGrid->m_bSettingFocus;
            m_pGrid->m_bSettingFocus = TRUE;
            SetFocus();
            m_pGrid->m_bSettingFocus = was;
        }
        // Scrolls to the top of the text, then brings the caret into view.
        SendMessage(EM_SCROLL, SB_PAGEUP);
        SendMessage(EM_SCROLLCARET);
        // The limit is 0 when the style sets no maximum length.
        LimitText(cell.GetIncludeMaxLength() ? static_cast<long>(cell.GetMaxLength()) : 0);
        ShowWindow(SW_SHOWNA);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
        g_bRichNoResize = FALSE;
        return;
    }
    DrawBackground(pDC, rect, style, FALSE);
    CRect inner = GetCellRect(nRow, nCol, rect, &style);
    // For an inactive cell, only the background and base frame are drawn when the inner area is
    // under 2 pixels either way, the value is absent or empty, or the windows cannot be made.
    if (inner.Width() >= 2 && inner.Height() >= 2 && style.GetIncludeValue() && !style.GetValue().IsEmpty() &&
        EnsureWindows())
        DrawInactive(pDC, inner, nRow, nCol, style);
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
}

// ---------------------------------------------------------------------------
// Keys

BOOL CGXRichEditCtrl::ToGrid(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Returns whether the grid handled the key.
    return m_pGrid->DispatchKeyMessage(m_pGrid->GridWnd(), nMessage, nChar, nRepCnt, nFlags);
}

void CGXRichEditCtrl::OnRichKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A keystroke releases any hold on row growth, so typing can grow the row.
    g_bRichNoResize = FALSE;
    if (!m_bActive || !m_bInit) {
        // While inactive, the grid gets each key first, and the window handles only those the grid
        // left.
        if (!ToGrid(WM_KEYDOWN, nChar, nRepCnt, nFlags))
            Default();
        return;
    }
    // The cell is brought into view before every key, so editing happens on screen.
    m_pGrid->BringCellIntoView(m_nRow, m_nCol, GX_UPDATENOW);
    const BOOL ctrl = KeyHeld(VK_CONTROL), shift = KeyHeld(VK_SHIFT);
    long s = 0, e = 0;
    GetSel(s, e);
    const long len = GetTextLength();
    BOOL grid = FALSE;
    switch (nChar) {
    // Return goes to the grid unless Ctrl is held or either the window style or the options want
    // Return.
    case VK_RETURN: grid = !ctrl && !(CWnd::GetStyle() & ES_WANTRETURN) && !(GetOptions() & ECO_WANTRETURN); break;
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT: grid = TRUE; break;
    case 'C':
    case 'V':
    case 'X':
        // The character message that follows does the clipboard work, once.
        if (ctrl)
            return;
        break;
    // Arrows leave the cell only at the text's edges: Left when the selection ends at 0, Right
    // when it starts at or after the end, Up from the first line, Down from the last. Ctrl keeps
    // every arrow in the text.
    case VK_LEFT: grid = !ctrl && e == 0; break;
    case VK_RIGHT: grid = !ctrl && s >= len; break;
    case VK_UP: grid = !ctrl && LineFromChar(s) == 0; break;
    case VK_DOWN: grid = !ctrl && LineFromChar(e) >= GetLineCount() - 1; break;
    case VK_INSERT:
        if (shift) {
            Paste();
            return;
        }
        // Ctrl+Insert copies only when there is a selection, and Shift+Delete cuts only with one.
        // Otherwise the window handles the key itself.
        if (ctrl && s != e) {
            Copy();
            return;
        }
        break;
    case VK_DELETE:
        if (shift && s != e) {
            Cut();
            return;
        }
        break;
    // Function keys F1 to F24 go to the grid. Every other key not listed above stays in the
    // window.
    default: grid = nChar >= VK_F1 && nChar <= VK_F24; break;
    }
    if (grid)
        ToGrid(WM_KEYDOWN, nChar, nRepCnt, nFlags);
    else
        Default();
}

void CGXRichEditCtrl::OnRichChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    g_bRichNoResize = FALSE;
    // While inactive or read-only, only the Ctrl+C character (code 3) does anything: it copies.
    // All other characters are dropped.
    if (!m_bActive || !m_bInit || (CWnd::GetStyle() & ES_READONLY) != 0 || IsReadOnly()) {
        if (KeyHeld(VK_CONTROL) && nChar == 3)
            Copy();
        return;
    }
    // A backspace whose repeat count is 0 is dropped.
    if (nChar == VK_BACK && nRepCnt == 0)
        return;
    // Codes 3, 22 and 24 are the characters Ctrl+C, Ctrl+V and Ctrl+X produce. The keydown for
    // those letters returned early, so the clipboard work happens here, once.
    if (KeyHeld(VK_CONTROL)) {
        switch (nChar) {
        case 3: Copy(); return;
        case 22: Paste(); return;
        case 24: Cut(); return;
        default: break;
        }
    }
    // Tab, Escape, and Return when Return is not wanted are dropped here. Their keydowns already
    // went to the grid.
    if (nChar == '\t' || nChar == 27 || (nChar == '\r' && !(GetOptions() & ECO_WANTRETURN)))
        return;
    if (!KeyHeld(VK_CONTROL) && nChar >= 32) {
        CString ch;
        const BOOL wasPending = m_bDBCSPending;
        // When the helper returns TRUE for a byte that did not follow a pending one, that byte
        // goes to the window without validation.
        if (GXCombineDBCSChar(nChar, ch, m_bDBCSPending, m_chDBCSLead) && !wasPending) {
            Default();
            return;
        }
        CString text;
        GetWindowText(text);
        long s = 0, e = 0;
        GetSel(s, e);
        // The text as it would read after typing. Example: "abc" with selection 1..2 and "x" gives
        // "axc".
        const CString result = text.Left(s) + ch + text.Mid(e);
        if (!ValidateString(result)) {
            // A refused character never reaches the text.
            OnInvalidKeyPressed(ch);
            return;
        }
    }
    Default();
}

LRESULT CGXRichEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Repeat count and flags are unpacked from lParam once, for every key message.
    const UINT nRep = LOWORD(lParam), nFlags = HIWORD(lParam);
    switch (message) {
    // Asks the dialog manager to pass characters, Tab and arrows to this window on top of its
    // default codes.
    case WM_GETDLGCODE: return Default() | DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS;
    case WM_KEYDOWN: OnRichKeyDown(static_cast<UINT>(wParam), nRep, nFlags); return 0;
    case WM_CHAR: OnRichChar(static_cast<UINT>(wParam), nRep, nFlags); return 0;
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
        // Key-up and system key messages go to the grid first. The window sees only those the grid
        // did not handle.
        if (!ToGrid(message, static_cast<UINT>(wParam), nRep, nFlags))
            return Default();
        return 0;
    case WM_KILLFOCUS: {
        const LRESULT r = Default();
        // The window handles the focus loss first, then the grid is told which window gains focus.
        NotifyKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return r;
    }
    // A click holds row growth until the next keystroke or measurement.
    case WM_LBUTTONDOWN: g_bRichNoResize = TRUE; return Default();
    case WM_NOTIFY: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Resize requests from the measurer are always swallowed. The rectangle is stored only
        // during CalcSize.
        if (hdr != nullptr && hdr->code == EN_REQUESTRESIZE && hdr->hwndFrom == m_hidden[hMeasure].GetSafeHwnd()) {
            if (m_bMeasuring)
                m_rectRequested = reinterpret_cast<const REQRESIZE*>(lParam)->rc;
            return 0;
        }
        return CRichEditCtrl::WindowProc(message, wParam, lParam);
    }
    // Returning 0 without default handling means the window shows no context menu.
    case WM_CONTEXTMENU: return 0;
    default: return CRichEditCtrl::WindowProc(message, wParam, lParam);
    }
}

BOOL CGXRichEditCtrl::StartWithCaret(BOOL bEnd)
{
    if (!OnStartEditing())
        return FALSE;
    // Loads the cell first when the control was not initialised.
    if (!m_bInit)
        Init(m_nRow, m_nCol);
    SetActive(TRUE);
    // Puts the caret at the end for End and at the start for Home, with no selection.
    const long len = bEnd ? GetTextLength() : 0;
    SetSel(len, len);
    return TRUE;
}

BOOL CGXRichEditCtrl::OnGridKeyDown(UINT nChar, UINT, UINT)
{
    // Only while inactive and with Ctrl up. Otherwise the grid keeps the key.
    if (m_bActive || GetSafeHwnd() == nullptr || KeyHeld(VK_CONTROL))
        return FALSE;
    BOOL handled = FALSE;
    switch (nChar) {
    case VK_END:
    case VK_HOME: handled = StartWithCaret(nChar == VK_END); break;
    case VK_DELETE: {
        CGXGridParam* param = m_pGrid->GetParam();
        // Shift+Delete, or Delete while pasting styles, is left to the grid. On a read-only cell
        // the key is swallowed and nothing changes.
        if (KeyHeld(VK_SHIFT) || (param != nullptr && param->m_bPasteStyles))
            return FALSE;
        if (IsReadOnly())
            return TRUE;
        if (!OnDeleteCell() || !OnStartEditing())
            return FALSE;
        SetActive(TRUE);
        // Clears the cell by starting an edit with empty text, marked modified so Store writes it.
        SetCurrentText("");
        SetModify(TRUE);
        OnModifyCell();
        handled = TRUE;
        break;
    }
    default: return FALSE;
    }
    if (handled) {
        m_pGrid->BringCellIntoView(m_nRow, m_nCol, GX_UPDATENOW);
        Invalidate();
    }
    return handled;
}

BOOL CGXRichEditCtrl::OnGridChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Control characters and DEL (127) are not typed into the cell.
    if (nChar < 32 || nChar == 127)
        return FALSE;
    return OnGridDoubleByteChar(CString(static_cast<char>(nChar)), nRepCnt, nFlags);
}

BOOL CGXRichEditCtrl::OnGridDoubleByteChar(const CString& sChar, UINT, UINT)
{
    if (!m_bInit || GetSafeHwnd() == nullptr || IsReadOnly())
        return FALSE;
    if (m_bActive) {
        const long len = GetTextLength();
        // In an active cell the character is appended at the end, whatever the selection was.
        SetSel(len, len);
        const CGXStyle& style = GetStyle();
        // The maximum counts the window's characters. Example: with a maximum of 5 and 5
        // characters present, the key is swallowed.
        if (style.GetIncludeMaxLength() && style.GetMaxLength() > 0 &&
            len + sChar.GetLength() > static_cast<long>(style.GetMaxLength()))
            return TRUE;
        CString text;
        GetWindowText(text);
        if (ValidateString(text + sChar))
            ReplaceSel(sChar);
        else
            OnInvalidKeyPressed(sChar);
        return TRUE;
    }
    // While inactive, the character alone is validated, and it then becomes the whole new text.
    if (!ValidateString(sChar)) {
        OnInvalidKeyPressed(sChar);
        return TRUE;
    }
    if (!OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    SetCurrentText(sChar);
    const long len = GetTextLength();
    SetSel(len, len);
    Invalidate();
    return TRUE;
}

BOOL CGXRichEditCtrl::OnLButtonUp(UINT nFlags, CPoint pt)
{
    CGXGridParam* param = m_pGrid->GetParam();
    const DWORD opt = param != nullptr ? param->m_dwActivateOptions : 0;
    // Any of the bits 1, 2 or 4 in the activate options lets a click start editing a writable
    // cell.
    if (m_bInit && GetSafeHwnd() != nullptr && !m_bActive && (opt & (1 | 2 | 4)) && !IsReadOnly() &&
        OnStartEditing()) {
        SetActive(TRUE);
        Invalidate();
        if (CWnd* pGrid = GetGridWindow())
            pGrid->UpdateWindow();
        // The click lands in the text where the user pointed.
        CRect r;
        GetWindowRect(&r);
        CPoint screen = pt;
        if (CWnd* pGrid = GetGridWindow())
            pGrid->ClientToScreen(&screen);
        // The click is replayed in the live window's coordinates: grid client point to screen,
        // then minus the window's top-left. Example: a window at screen (200,100) and a click at
        // screen (230,110) give (30,10).
        const CPoint local(screen.x - r.left, screen.y - r.top);
        SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(local.x, local.y));
        SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(local.x, local.y));
        ::ReleaseCapture();
    }
    return CGXControl::OnLButtonUp(nFlags, pt);
}

// ---------------------------------------------------------------------------
// Clipboard, find and replace

BOOL CGXRichEditCtrl::Copy()
{
    // Only the current cell copies. An inactive one uses the base copy of the stored value.
    if (!m_bInit || !m_pGrid->IsCurrentCellAt(m_nRow, m_nCol))
        return FALSE;
    if (!m_bActive || GetSafeHwnd() == nullptr)
        return CGXControl::Copy();
    long s = 0, e = 0;
    GetSel(s, e);
    if (s == e)
        return FALSE;
    // The selection as rich text and as text, put there as the other controls put theirs (not by
    // the window itself, which tries a held clipboard once and says nothing).
    const CString rtf = GetRTFText(this, SF_RTF | SFF_SELECTION);
    CString text;
    const CString sel = GetSelText();
    for (int i = 0; i < sel.GetLength(); ++i) {
        text += sel[i];
        // A lone "\r" is followed by "\n", while an existing "\r\n" is kept. Example: "a\rb"
        // becomes "a\r\nb".
        if (sel[i] == '\r' && (i + 1 >= sel.GetLength() || sel[i + 1] != '\n'))
            text += '\n'; // a paragraph's end, as text has it
    }
    CClipboardOpen clipboard(m_pGrid->GetGridHwnd(), TRUE); // the grid's Copy and Cut open it first
    if (!AfxClipboardOpenOrTell(clipboard))
        return FALSE;
    ::EmptyClipboard();
    const BOOL bRich = SetClipboardText(RichTextFormat(), rtf);
    const BOOL bText = SetClipboardText(CF_TEXT, text);
    // TRUE if either format was placed on the clipboard.
    return bRich || bText;
}

BOOL CGXRichEditCtrl::Cut()
{
    if (!m_bActive || IsReadOnly())
        return CGXControl::Cut();
    return CGXControl::Cut();
}

// Depends only on the style's read-only setting, not on a selection.
BOOL CGXRichEditCtrl::CanCut() { return m_bInit && !(GetStyle().GetIncludeReadOnly() && GetStyle().GetReadOnly()); }

BOOL CGXRichEditCtrl::CanPaste()
{
    if (m_bInit && GetStyle().GetIncludeReadOnly() && GetStyle().GetReadOnly())
        return FALSE;
    // Rich text on the clipboard makes pasting possible even where the base would refuse.
    if (::IsClipboardFormatAvailable(RichTextFormat()))
        return TRUE;
    return CGXControl::CanPaste();
}

BOOL CGXRichEditCtrl::Paste()
{
    if (!m_bInit || GetSafeHwnd() == nullptr || IsReadOnly())
        return FALSE;
    // Rich text is read as every paste here reads the clipboard (not by the window itself, which
    // tries a held clipboard once and says nothing); without it, the text.
    CString rtf;
    // A held clipboard is reported and fails. Without rich text, the base plain-text paste runs.
    switch (AfxReadClipboardText(m_pGrid->GetGridHwnd(), {RichTextFormat()}, rtf)) {
    case AFX_CLIPBOARD_HELD: AfxTellClipboardInUse(); return FALSE;
    case AFX_CLIPBOARD_ABSENT: return CGXControl::Paste();
    default: break;
    }
    // An inactive cell starts editing with everything selected, so the paste replaces the whole
    // value. An active cell replaces only its selection.
    if (!m_bActive) {
        if (!OnStartEditing())
            return FALSE;
        SetActive(TRUE);
        SetSel(0, -1);
    }
    // Growth is held while streaming. One resize request afterwards fits the row once, after the
    // redraw.
    g_bRichNoResize = TRUE;
    SetRTFText(this, rtf, SF_RTF | SFF_SELECTION);
    g_bRichNoResize = FALSE;
    SetModify(TRUE);
    OnModifyCell();
    Invalidate();
    if (CWnd* pGrid = GetGridWindow())
        pGrid->UpdateWindow();
    SendMessage(EM_REQUESTRESIZE);
    return TRUE;
}

BOOL CGXRichEditCtrl::GetSelectedText(CString& sWindowText)
{
    if (!m_bActive || GetSafeHwnd() == nullptr)
        return CGXControl::GetSelectedText(sWindowText);
    long s = 0, e = 0;
    GetSel(s, e);
    // Returns TRUE with the selected text. With no selection it returns FALSE but still fills in
    // the whole text.
    if (s != e) {
        sWindowText = GetSelText();
        return TRUE;
    }
    GetWindowText(sWindowText);
    return FALSE;
}

void CGXRichEditCtrl::ReplaceSel(LPCSTR lpszNewText)
{
    if (!m_bActive || GetSafeHwnd() == nullptr) {
        CGXControl::ReplaceSel(lpszNewText);
        return;
    }
    if (IsReadOnly())
        return;
    // wParam TRUE makes the replacement undoable.
    SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(lpszNewText));
    SetModify(TRUE);
    OnModifyCell();
}

BOOL CGXRichEditCtrl::FindText(const FindReplaceState& find, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell)
{
    if (find.strFind.IsEmpty())
        return FALSE;
    // The live window is searched when it is editing this cell. Otherwise the cell's stored value
    // is streamed into the converter.
    const BOOL live = m_bActive && IsActiveAt(nRow, nCol) && GetSafeHwnd() != nullptr;
    EnsureWindows();
    CRichEditCtrl* pWnd = live ? static_cast<CRichEditCtrl*>(this) : &m_hidden[hConvert];
    if (pWnd->GetSafeHwnd() == nullptr)
        return FALSE;
    long s = 0, e = 0;
    if (live) {
        GetSel(s, e);
        // Starting one past a non-empty selection skips the match found last, so repeated finds
        // move on.
        if (bCurrentPos && s != e)
            ++s;
    } else {
        CGXStyle* pCell = m_pGrid->CreateStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *pCell);
        StreamCached(hConvert, pCell->GetValue());
        m_pGrid->RecycleStyle(pCell);
    }
    FINDTEXTEXA ft{};
    ft.chrg.cpMin = s;
    // cpMax of -1 runs the range to the end of the text.
    ft.chrg.cpMax = -1;
    ft.lpstrText = find.strFind;
    const long at = pWnd->FindText(find.bMatchCase ? FR_MATCHCASE : 0, &ft);
    if (at < 0)
        return FALSE;
    if (bSetCell) {
        m_pGrid->BringCellIntoView(nRow, nCol, GX_UPDATENOW);
        if (!live) {
            // For a stored cell, the grid moves to it and activates it before the match's range is
            // selected in the live window.
            if (!m_pGrid->IsCurrentCellAt(nRow, nCol))
                m_pGrid->PlaceCurrentCell(nRow, nCol, GX_UPDATENOW);
            SetActive(TRUE);
        }
        CHARRANGE cr = ft.chrgText;
        SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    }
    return TRUE;
}

BOOL CGXRichEditCtrl::ReplaceText(const FindReplaceState& find, ROWCOL nRow, ROWCOL nCol)
{
    if (find.strFind.IsEmpty())
        return FALSE;
    const BOOL live = m_bActive && IsActiveAt(nRow, nCol) && GetSafeHwnd() != nullptr;
    // A read-only active cell is not changed.
    if (live && IsReadOnly())
        return FALSE;
    CRichEditCtrl* pWnd = live ? static_cast<CRichEditCtrl*>(this) : &m_hidden[hConvert];
    if (pWnd->GetSafeHwnd() == nullptr)
        return FALSE;
    if (!live) {
        CGXStyle* pCell = m_pGrid->CreateStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *pCell);
        StreamCached(hConvert, pCell->GetValue());
        m_pGrid->RecycleStyle(pCell);
    }
    long from = 0;
    if (live) {
        long e = 0;
        GetSel(from, e);
    }
    int count = 0;
    for (;;) {
        FINDTEXTEXA ft{};
        ft.chrg.cpMin = from;
        ft.chrg.cpMax = -1;
        ft.lpstrText = find.strFind;
        if (pWnd->FindText(find.bMatchCase ? FR_MATCHCASE : 0, &ft) < 0)
            break;
        pWnd->SetSel(ft.chrgText.cpMin, ft.chrgText.cpMax);
        pWnd->SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(find.strReplace)));
        // The search continues after the inserted text, so a replacement that contains the search
        // term is not found again. Example: replacing "a" with "aa" in "a b" matches at 0, resumes
        // at 2 and stops after one replacement.
        from = ft.chrgText.cpMin + find.strReplace.GetLength();
        ++count;
    }
    if (count == 0)
        return FALSE;
    if (live) {
        SetModify(TRUE);
        OnModifyCell();
        // Live replacements are stored into the cell at once through Store.
        Store();
        return TRUE;
    }
    // The converter's text changed other than by streaming: its cache is stale.
    const CString rtf = GetRTFText(&m_hidden[hConvert]);
    ForgetCache(hConvert);
    // The raw RTF goes through the base SetCellText, which skips the max-length cut and the
    // wrapping done by this class's override.
    return CGXControl::SetCellText(nRow, nCol, rtf, GX_UPDATENOW, nullptr);
}

BOOL CGXRichEditCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only commands sent by this window are handled, and all of them are reported as handled.
    if (GetSafeHwnd() == nullptr || reinterpret_cast<HWND>(lParam) != m_hWnd)
        return FALSE;
    // A change made while editing tells the grid the cell was modified.
    if (HIWORD(wParam) == EN_CHANGE && m_bActive && m_bInit)
        OnModifyCell();
    return TRUE;
}
