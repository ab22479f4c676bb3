// The masked edit cell control.
#include "afxwin.h"
#include "gxengine.h"
#include "gxmask.h"
#include "gxparam.h"
#include "gxresrc.h"
#include "gxstyle.h"
#include "gxinit.h"
#include <algorithm>
#include <climits>
#include <cstring>

IMPLEMENT_DYNAMIC(CGXMaskControl, CGXEditControl)
GX_IMPLEMENT_CONTROL(CGXMaskControl, CGXStatic)

namespace {
// GetKeyState sets the high bit while the key is down, so this reports whether the key was held
// when the current message was generated.
BOOL KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// How many characters of a text a placing starting at nStart took, counted
// as the data positions it passed: a text is accepted only when all went in.
BOOL PlacedAll(CGXMaskData* pMask, LPCSTR lpszText, int nStart, int nEnd)
{
    // A negative end means the placing failed outright, so nothing counts as placed.
    if (nEnd < 0)
        return FALSE;
    int placed = 0;
    // Only non-literal positions in [nStart, nEnd) are counted, with a negative start clamped to
    // 0. For example, nStart 2 and nEnd 6 with a literal at 3 gives 3. That accepts a text of
    // three characters as SplitChars splits it, and rejects one of four.
    for (int p = nStart < 0 ? 0 : nStart; p < nEnd; ++p)
        placed += pMask->IsLiteral(p) ? 0 : 1;
    return placed == static_cast<int>(CGXMaskData::SplitChars(lpszText).size());
}

// The read-only rule for a cell other than the held one.
BOOL CellReadOnly(CGXGridEngine* pGrid, const CGXStyle& style)
{
    // With no grid parameter, or with m_bLockStructureReadOnly off, no cell counts as read-only
    // here. Otherwise the whole grid being read-only, or a style that both includes and sets
    // read-only, makes it so.
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || !param->m_bLockStructureReadOnly)
        return FALSE;
    return pGrid->IsReadOnly() || (style.GetIncludeReadOnly() && style.GetReadOnly());
}
} // namespace

// A null class falls back to CGXMaskData, so m_pMaskDataClass is never null after construction.
CGXMaskControl::CGXMaskControl(CGXGridEngine* pGrid, UINT nID, CRuntimeClass* pMaskDataClass)
    : CGXEditControl(pGrid, nID), m_pMaskDataClass(pMaskDataClass != nullptr ? pMaskDataClass
                                                                             : RUNTIME_CLASS(CGXMaskData))
{
    GXGetMaskDataClipboardFormat();
    // Both masks exist from construction on, because GetDisplayText and SetCellText use the draw
    // mask without any edit window.
    EnsureMasks();
}

CGXMaskControl::~CGXMaskControl()
{
    // The window is destroyed first; only then are the two masks deleted. This control owns both
    // of them.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    delete m_pEditMask;
    delete m_pDrawMask;
}

void CGXMaskControl::EnsureMasks()
{
    // The lambda builds a mask of the configured class, but an object that is not a CGXMaskData is
    // deleted and replaced by a plain CGXMaskData. If CreateObject gives null, null is returned
    // and the member stays null until a later EnsureMasks call.
    auto make = [this]() -> CGXMaskData* {
        CObject* p = m_pMaskDataClass->CreateObject();
        if (p != nullptr && !p->IsKindOf(RUNTIME_CLASS(CGXMaskData))) {
            delete p;
            p = RUNTIME_CLASS(CGXMaskData)->CreateObject();
        }
        return static_cast<CGXMaskData*>(p);
    };
    // Only missing masks are made, so the repeated calls from the constructor, CreateEditWindow
    // and Init keep existing masks and the data in them.
    if (m_pEditMask == nullptr)
        m_pEditMask = make();
    if (m_pDrawMask == nullptr)
        m_pDrawMask = make();
}

void CGXMaskControl::SetMaskDataClass(CRuntimeClass* pClass)
{
    // Both masks and whatever they held are discarded before the new class takes effect. A null
    // class reverts to CGXMaskData.
    delete m_pEditMask;
    delete m_pDrawMask;
    m_pEditMask = m_pDrawMask = nullptr;
    m_pMaskDataClass = pClass != nullptr ? pClass : RUNTIME_CLASS(CGXMaskData);
    EnsureMasks();
}

BOOL CGXMaskControl::CreateEditWindow(DWORD dwStyle, const CRect& rect)
{
    // The masks must exist before the base class creates the window.
    EnsureMasks();
    return CGXEditControl::CreateEditWindow(dwStyle, rect);
}

BOOL CGXMaskControl::CreateControl(DWORD dwStyle, const CRect& rect) { return CreateEditWindow(dwStyle, rect); }

void CGXMaskControl::InitMask(CGXMaskData* pMask, const CGXStyle& style)
{
    // The mask is rebuilt from scratch on every call. A missing mask attribute gives an empty
    // mask, and a missing prompt attribute gives "_".
    if (pMask == nullptr)
        return;
    CString mask, prompt;
    if (!style.LookupUserAttribute(GX_IDS_UA_INPUTMASK, mask))
        mask.Empty();
    if (!style.LookupUserAttribute(GX_IDS_UA_INPUTPROMPT, prompt))
        prompt = "_";
    pMask->ClearMask();
    pMask->SetPromptChar(prompt, FALSE);
    pMask->SetMask(mask);
    // The length is reset to INT_MAX first so a previous cell's limit does not carry over. A style
    // maximum of 10 then limits it to 10, while a maximum of 0 leaves it unlimited.
    pMask->SetMaxLength(INT_MAX);
    if (style.GetIncludeMaxLength() && style.GetMaxLength() != 0)
        pMask->SetMaxLength(static_cast<int>(style.GetMaxLength()));
}

DWORD CGXMaskControl::CalcEditStyle(CRect& rect, int& nHeight)
{
    // Multiline plus auto horizontal scroll is the base style. Alignment is then added from
    // m_nHorzAlign.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOHSCROLL | ES_NOHIDESEL;
    if (m_nHorzAlign == DT_CENTER)
        style |= ES_CENTER;
    else if (m_nHorzAlign == DT_RIGHT)
        style |= ES_RIGHT;
    nHeight = m_nLineHeight;
    // Without a window nothing can be measured, so the previous line height is reported and the
    // alignment is kept.
    if (GetSafeHwnd() == nullptr)
        return style;
    CClientDC dc(this);
    // m_font is selected only if it has a handle, and the old font is restored after measuring.
    CFont* pOld = m_font.GetSafeHandle() != nullptr ? dc.SelectObject(&m_font) : nullptr;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // The line height is the font height plus external leading, and the caller receives it through
    // nHeight.
    m_nLineHeight = tm.tmHeight + tm.tmExternalLeading;
    const CString text = GetEditText();
    const int width = text.IsEmpty() ? 0 : dc.GetTextExtent(text, text.GetLength()).cx;
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    // Text wider than the window scrolls; only left alignment shows its start.
    if (width > rect.Width() - tm.tmMaxCharWidth)
        style &= ~static_cast<DWORD>(ES_CENTER | ES_RIGHT);
    nHeight = m_nLineHeight;
    return style;
}

// ---------------------------------------------------------------------------
// Selection and window text

void CGXMaskControl::GetPosSel(int& nStart, int& nEnd)
{
    // Edit-control character offsets are turned into mask positions with CharToPos. Without a
    // window both come back as 0.
    nStart = nEnd = 0;
    if (GetSafeHwnd() == nullptr)
        return;
    CEdit::GetSel(nStart, nEnd);
    nStart = m_pEditMask->CharToPos(nStart);
    nEnd = m_pEditMask->CharToPos(nEnd);
}

void CGXMaskControl::SetPosSel(int nStart, int nEnd, BOOL bNoScroll)
{
    if (GetSafeHwnd() == nullptr)
        return;
    // Mask positions are turned back into character offsets. EM_SCROLLCARET brings the caret into
    // view unless bNoScroll asks otherwise.
    CEdit::SetSel(m_pEditMask->PosToChar(nStart), m_pEditMask->PosToChar(nEnd), bNoScroll);
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}

void CGXMaskControl::NotifyParent(UINT nCode)
{
    // The parent receives WM_COMMAND carrying this control's ID, the notification code such as
    // EN_CHANGE, and this window's handle.
    CWnd* pParent = GetSafeHwnd() != nullptr ? GetParent() : nullptr;
    if (pParent != nullptr)
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), reinterpret_cast<LPARAM>(m_hWnd));
}

void CGXMaskControl::RefreshWindowText(LPCSTR lpszDisplay)
{
    // A display string, when one is given, is loaded into the edit mask first. The window text is
    // then always rebuilt from the mask.
    if (lpszDisplay != nullptr)
        m_pEditMask->SetDisplayString(lpszDisplay, -1, FALSE);
    CString shown;
    m_pEditMask->GetDisplayString(shown);
    SetEditText(shown);
    // The modify flag is set because OnValidate only checks mask validity for a modified edit.
    SetModify(TRUE);
}

int CGXMaskControl::SnapCaret(int nPos)
{
    // This first tries the data position after nPos - 1. When there is none, or it comes back as
    // nPos - 1, the last data position before nPos + 1 is tried. If both fail, nPos itself is
    // kept. The result is capped at the input end, so with input ending at 4, a click at 9 lands
    // on 4.
    int p = m_pEditMask->GetNextDataPos(nPos - 1);
    if (p < 0 || p == nPos - 1)
        p = m_pEditMask->GetPrevDataPos(nPos + 1);
    if (p < 0)
        p = nPos;
    return std::min(p, m_pEditMask->GetInputEnd(m_pEditMask->GetLength()));
}

void CGXMaskControl::ReevaluateStyle()
{
    // Nothing is done while m_bRecreating is set or when there is no window.
    if (m_bRecreating || GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    int height = 0;
    const DWORD want = CalcEditStyle(client, height);
    const DWORD align = ES_CENTER | ES_RIGHT;
    // The window is recreated only when its center or right alignment bits differ from what
    // CalcEditStyle now wants. A recreation is how an alignment change takes effect here.
    if ((CWnd::GetStyle() & align) != (want & align)) {
        CRect rect;
        // The screen rectangle is converted to parent client coordinates, which are the
        // coordinates the new window is placed in.
        GetWindowRect(&rect);
        if (CWnd* pParent = GetParent())
            pParent->ScreenToClient(&rect);
        // The window's current visibility is kept rather than the WS_VISIBLE that CalcEditStyle
        // always adds.
        const DWORD visible = CWnd::GetStyle() & WS_VISIBLE;
        HideCaret();
        RecreateEditWindow((want & ~static_cast<DWORD>(WS_VISIBLE)) | visible, rect);
    }
    // The handle is checked again because the recreation above replaces the window.
    if (GetSafeHwnd() != nullptr)
        SendMessage(EM_SCROLLCARET);
}

// ---------------------------------------------------------------------------
// Values

void CGXMaskControl::Init(ROWCOL nRow, ROWCOL nCol)
{
    // The masks must exist before the base Init runs.
    EnsureMasks();
    CGXEditControl::Init(nRow, nCol);
    // A cell without a value still shows its mask's literals and prompts.
    if (GetSafeHwnd() != nullptr && !GetStyle().GetIncludeValue()) {
        // The modify flag is saved and restored, so filling in the empty mask does not mark the
        // cell as changed. SetSel(0, -1) selects the whole text.
        const BOOL bModified = GetModify();
        SetValue("");
        SetSel(0, -1);
        SetModify(bModified);
    }
}

void CGXMaskControl::SetValue(LPCSTR lpszValue)
{
    if (GetSafeHwnd() == nullptr)
        return;
    // While initialized, the edit mask is reloaded from the current style first, so the cell's own
    // mask and length limit apply.
    if (m_bInit)
        InitMask(m_pEditMask, GetStyle());
    // The value is loaded as data, without literals, and null counts as empty. The window then
    // shows the display string, with literals and prompts filled in.
    m_pEditMask->SetData(lpszValue != nullptr ? lpszValue : "", -1, FALSE);
    CString shown;
    m_pEditMask->GetDisplayString(shown);
    SetEditText(shown);
}

void CGXMaskControl::GetValue(CString& strResult)
{
    // Unlike GetCurrentText, which returns the mask's data, the value here is the display string
    // with its literals.
    if (m_bInit)
        m_pEditMask->GetDisplayString(strResult);
    else
        strResult.Empty();
}

BOOL CGXMaskControl::GetCurrentText(CString& strResult)
{
    if (!m_bInit)
        return FALSE;
    m_pEditMask->GetData(strResult, 0, -1, TRUE);
    return TRUE;
}

void CGXMaskControl::SetCurrentText(const CString& str)
{
    // Nothing happens when the control is uninitialized, has no window or is read-only. An
    // inactive cell is activated first.
    if (!m_bInit || GetSafeHwnd() == nullptr || IsReadOnly())
        return;
    if (!m_bActive)
        SetActive(TRUE);
    if (!ValidateString(str))
        return;
    // A text with its literals, else a value without them.
    const int end = m_pEditMask->SetDisplayString(str, -1, FALSE);
    // A text that fails as a display string, or that leaves the mask invalid, is loaded again as
    // bare data.
    if (end < 0 || !m_pEditMask->IsValid())
        m_pEditMask->SetData(str, -1, FALSE);
    RefreshWindowText();
    OnModifyCell();
    Invalidate();
}

BOOL CGXMaskControl::GetDisplayText(CString& strResult, ROWCOL, ROWCOL, LPCSTR lpszValue, const CGXStyle* pStyle)
{
    // The draw mask is used, so rendering any cell leaves the edit mask and its typing untouched.
    // With no style, the mask is built from a default CGXStyle.
    strResult.Empty();
    if (pStyle != nullptr)
        InitMask(m_pDrawMask, *pStyle);
    else
        InitMask(m_pDrawMask, CGXStyle());
    // A mask of literals alone has nothing to show.
    if (m_pDrawMask->GetNextDataPos(-1) < 0)
        return FALSE;
    // An explicit lpszValue wins over the style's value. An empty value shows as an empty text,
    // yet still returns TRUE.
    CString value;
    if (lpszValue != nullptr)
        value = lpszValue;
    else if (pStyle != nullptr && pStyle->GetIncludeValue())
        value = pStyle->GetValue();
    if (value.IsEmpty())
        return TRUE;
    m_pDrawMask->SetData(value, -1, FALSE);
    m_pDrawMask->GetDisplayString(strResult);
    return TRUE;
}

BOOL CGXMaskControl::SetCellText(ROWCOL nRow, ROWCOL nCol, const CString& str, UINT nFlags, const CGXStyle* pOldStyle)
{
    CGXStyle* pComposed = nullptr;
    // Without an old style, one is composed from the grid's pool and recycled before returning, on
    // every path.
    if (pOldStyle == nullptr) {
        pComposed = m_pGrid->CreateStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *pComposed);
    }
    const CGXStyle& style = pOldStyle != nullptr ? *pOldStyle : *pComposed;
    InitMask(m_pDrawMask, style);
    CString value;
    // The text is first tried as a display string with its literals in place.
    BOOL fits = m_pDrawMask->SetDisplayString(str, -1, FALSE) >= 0 && m_pDrawMask->IsValid();
    if (!fits) {
        const int end = m_pDrawMask->SetData(str, -1, FALSE);
        // As bare data, every character must land on a data position. An empty text skips that
        // count, but the mask must still be valid.
        fits = (str.IsEmpty() || PlacedAll(m_pDrawMask, str, 0, end)) && m_pDrawMask->IsValid();
    }
    BOOL ok = FALSE;
    if (fits) {
        // Only the mask's data, not the display string, is stored in the cell. A text that fits
        // neither way stores nothing and returns FALSE.
        m_pDrawMask->GetData(value, 0, -1, TRUE);
        ok = CGXControl::SetCellText(nRow, nCol, value, nFlags, &style);
    }
    if (pComposed != nullptr)
        m_pGrid->RecycleStyle(pComposed);
    return ok;
}

BOOL CGXMaskControl::OnValidate()
{
    // Only an active, modified edit is held back by an invalid mask. An unmodified one goes
    // straight to the base check.
    if (m_bActive && GetModify() && !m_pEditMask->IsValid())
        return FALSE;
    return CGXEditControl::OnValidate();
}

// ---------------------------------------------------------------------------
// Typing

BOOL CGXMaskControl::TypeChar(CString sChar)
{
    int s = 0, e = 0;
    GetPosSel(s, e);
    // The target is the first data position from the selection start onward. The key beeps when
    // there is none, or when a selection ends at or before it, which is a selection over literals
    // alone.
    const int target = m_pEditMask->GetNextDataPos(s - 1);
    if (target < 0 || (s != e && target >= e)) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!m_pEditMask->ValidateChar(target, sChar)) {
        OnInvalidKeyPressed(sChar);
        return FALSE;
    }
    const CString before = GetEditText();
    // Overwriting leaves the caret after the target. In insert mode, InsertAt may move the caret
    // elsewhere.
    int caret = target + 1;
    if (m_bInsertMode) {
        // The selection from the target to its end is removed before inserting, so the typed
        // character replaces it.
        if (e > target)
            m_pEditMask->DeleteRange(e, target);
        if (!m_pEditMask->InsertAt(target, sChar, &caret)) {
            // A full mask takes nothing; a deleted selection comes back.
            m_pEditMask->SetDisplayString(before, -1, FALSE);
            return FALSE;
        }
    } else {
        // In overwrite mode, everything past the target within the selection is removed, and the
        // target is then overwritten in place.
        if (e > target + 1)
            m_pEditMask->DeleteRange(e, target + 1);
        m_pEditMask->SetDisplayString(sChar, target, FALSE);
    }
    // The text is refreshed before EN_CHANGE goes out so the parent reads the new text. The caret
    // is placed last, once the window text is final.
    RefreshWindowText();
    NotifyParent(EN_CHANGE);
    SetPosSel(caret, caret);
    return TRUE;
}

void CGXMaskControl::OnEditChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Backspace did its work at the key-down.
    if (nChar == VK_BACK)
        return;
    if (!m_bActive || !m_bInit)
        return;
    // With Ctrl held, codes 3, 22 and 24 are the control characters for Ctrl+C, Ctrl+V and Ctrl+X.
    // Every other Ctrl character gets the edit default and is also passed to the grid.
    if (KeyHeld(VK_CONTROL)) {
        switch (nChar) {
        case 3: Copy(); return;
        case 22: Paste(); return;
        case 24: Cut(); return;
        default:
            Default();
            ToGrid(WM_CHAR, nChar, nRepCnt, nFlags);
            return;
        }
    }
    if (IsReadOnly() || (CWnd::GetStyle() & ES_READONLY) != 0)
        return;
    CString ch;
    // wasPending tells a trail byte apart from a new lead byte. A trail byte completes ch even
    // though its value may be below 32.
    const BOOL wasPending = m_bDBCSPending;
    if (GXCombineDBCSChar(nChar, ch, m_bDBCSPending, m_chDBCSLead) && !wasPending)
        return;   // a lead byte waits for its trail byte
    // The remaining control characters get the edit default and are also handed to the grid.
    if (!wasPending && nChar < 32) {
        // Keys the grid moves with never reach the text.
        if (nChar == '\r' || nChar == '\n' || nChar == '\t' || nChar == 27)
            return;
        Default();
        ToGrid(WM_CHAR, nChar, nRepCnt, nFlags);
        return;
    }
    TypeChar(ch);
}

void CGXMaskControl::OnEditKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // An inactive or uninitialized control uses the plain edit-control handling.
    if (!m_bActive || !m_bInit) {
        CGXEditControl::OnEditKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (m_pGrid->GetGridHwnd() != nullptr)
        m_pGrid->BringCellIntoView(m_nRow, m_nCol, GX_UPDATENOW);
    // With Ctrl held, the grid gets first chance at the key. The edit default runs only when the
    // grid declines it.
    if (KeyHeld(VK_CONTROL)) {
        if (!ToGrid(WM_KEYDOWN, nChar, nRepCnt, nFlags))
            Default();
        return;
    }
    const BOOL shift = KeyHeld(VK_SHIFT);
    const BOOL readOnly = IsReadOnly() || (CWnd::GetStyle() & ES_READONLY) != 0;
    int s = 0, e = 0;
    GetPosSel(s, e);
    CGXMaskData* m = m_pEditMask;
    const int inputEnd = m->GetInputEnd(m->GetLength());
    // Each key ends in one of three ways. It is fully handled here, it is left to the edit window
    // through Default, or it is passed on to the grid.
    enum { handled, byDefault, byGrid } how = handled;
    switch (nChar) {
    case VK_BACK:
        if (readOnly) {
            how = byDefault;
        } else if (s == e) {
            // With a bare caret, the data position before it is removed as a one-position range.
            // For example, a caret at 5 with a literal at 4 and data at 3 deletes 3 and puts the
            // caret on 3.
            const int p = m->GetPrevDataPos(s);
            if (p >= 0) {
                m->DeleteRange(p + 1, p);
                RefreshWindowText();
                SetPosSel(p, p);
                NotifyParent(EN_CHANGE);
            }
        } else {
            // A selection is deleted as a whole, and the caret goes to the first data position
            // from its start.
            m->DeleteRange(e, s);
            RefreshWindowText();
            const int p = m->GetNextDataPos(s - 1);
            SetPosSel(p >= 0 ? p : s, p >= 0 ? p : s);
            NotifyParent(EN_CHANGE);
        }
        break;
    case VK_DELETE:
        if (readOnly) {
            how = byDefault;
        } else if (s == e) {
            // A caret on a literal deletes from the next data position instead. The range reaches
            // up to the following data position, or covers one position when there is none. A
            // start of 2 with the next data at 4 passes DeleteRange(4, 2), and the caret stays
            // where it was.
            const int start = m->IsLiteral(s) ? m->GetNextDataPos(s) : s;
            if (start >= 0 && start < m->GetLength()) {
                const int next = m->GetNextDataPos(start);
                m->DeleteRange(next >= 0 && next > start ? next : start + 1, start);
                RefreshWindowText();
                SetPosSel(s, s);
                NotifyParent(EN_CHANGE);
            }
        } else if (shift) {
            // The copy empties and writes the clipboard in one open; held by another program, it
            // copies nothing, and the cut deletes nothing.
            Cut();
        } else {
            // A plain Delete over a selection goes through ReplaceSel with an empty text, so the
            // same mask rules apply as for typing.
            ReplaceSel("");
        }
        break;
    case VK_INSERT:
        // A read-only cell ignores Insert entirely, including the edit default.
        if (readOnly)
            break;
        if (shift) {
            Paste();
        } else {
            // Toggling insert mode also lets the edit window see the key.
            m_bInsertMode = !m_bInsertMode;
            how = byDefault;
        }
        break;
    case VK_HOME: {
        // Shift+Home selects back to position 0, while a plain Home goes to the first data
        // position.
        const int first = std::max(0, m->GetNextDataPos(-1));
        if (shift)
            SetPosSel(0, s);
        else
            SetPosSel(first, first);
        break;
    }
    case VK_END:
        if (shift)
            SetPosSel(s, m->GetLength());
        else
            SetPosSel(inputEnd, inputEnd);
        break;
    case VK_LEFT:
        if (shift) {
            how = byDefault;
        } else if (s == e) {
            if (s == 0) {
                // Left from position 0 leaves the text, so the grid moves the current cell.
                how = byGrid;
            } else {
                const int p = m->GetPrevDataPos(s);
                if (p >= 0)
                    SetPosSel(p, p);
            }
        } else {
            // Collapsing a selection puts the caret at its start, or at the previous data position
            // when the start is a literal.
            const int p = m->IsLiteral(s) ? m->GetPrevDataPos(s) : s;
            SetPosSel(p >= 0 ? p : s, p >= 0 ? p : s);
        }
        break;
    case VK_RIGHT:
        if (shift) {
            how = byDefault;
        } else if (s == e) {
            // The caret never goes past the entered text: the key moves the current cell.
            if (s >= inputEnd) {
                how = byGrid;
            } else {
                const int p = m->GetNextDataPos(s);
                const int to = p >= 0 ? std::min(p, inputEnd) : inputEnd;
                SetPosSel(to, to);
            }
        } else {
            // Collapsing a selection to the right puts the caret at the first data position from
            // the selection's end. With none, the selection stays.
            const int p = m->GetNextDataPos(e - 1);
            if (p >= 0)
                SetPosSel(p, p);
        }
        break;
    // LineFromChar(-1) gives the caret's line. Up on the first line, or Down on the last, moves
    // the grid instead.
    case VK_UP: how = LineFromChar(-1) > 0 ? byDefault : byGrid; break;
    case VK_DOWN: how = LineFromChar(-1) < GetLineCount() - 1 ? byDefault : byGrid; break;
    case VK_RETURN:
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT: how = byGrid; break;
    // Function keys belong to the grid. All other keys get the edit window's own handling.
    default: how = nChar >= VK_F1 && nChar <= VK_F24 ? byGrid : byDefault; break;
    }
    if (how == byDefault)
        Default();
    else if (how == byGrid)
        ToGrid(WM_KEYDOWN, nChar, nRepCnt, nFlags);
}

LRESULT CGXMaskControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYUP: {
        // For key-up, the low word of lParam holds the repeat count and the high word the flags.
        const UINT nRep = LOWORD(lParam), nFlags = HIWORD(lParam);
        if (!ToGrid(WM_KEYUP, static_cast<UINT>(wParam), nRep, nFlags)) {
            Default();
            // Only keys the grid does not take reach the edit window, and the alignment is then
            // checked again because the text width may have changed.
            ReevaluateStyle();
        }
        return 0;
    }
    case WM_SETFOCUS:
    case WM_SHOWWINDOW: {
        const LRESULT r = CGXEditControl::WindowProc(message, wParam, lParam);
        // WM_SHOWWINDOW carries TRUE in wParam when the window is being shown. Only focus and
        // showing trigger a fresh alignment check.
        if (message == WM_SETFOCUS || wParam)
            ReevaluateStyle();
        return r;
    }
    case WM_LBUTTONUP: {
        const LRESULT r = Default();
        // A bare caret stays on a place that takes a character, within the entered text.
        if (m_bInit && m_bActive) {
            int s = 0, e = 0;
            GetPosSel(s, e);
            if (s == e) {
                const int p = SnapCaret(s);
                SetPosSel(p, p);
            }
        }
        return r;
    }
    default: return CGXEditControl::WindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
// Keys and clicks reaching the grid while the cell is not edited

BOOL CGXMaskControl::OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // This only applies while the cell is not edited and a window exists.
    if (m_bActive || GetSafeHwnd() == nullptr)
        return FALSE;
    // Home and End without Ctrl start editing and put the caret at the first data position or at
    // the end of the input. Every other key follows the base handling.
    if ((nChar == VK_END || nChar == VK_HOME) && !KeyHeld(VK_CONTROL)) {
        if (!OnStartEditing())
            return FALSE;
        if (!m_bInit)
            Init(m_nRow, m_nCol);
        SetActive(TRUE);
        const int p = nChar == VK_END ? m_pEditMask->GetInputEnd(m_pEditMask->GetLength())
                                      : std::max(0, m_pEditMask->GetNextDataPos(-1));
        SetPosSel(p, p);
        ReevaluateStyle();
        Invalidate();
        return TRUE;
    }
    return CGXEditControl::OnGridKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CGXMaskControl::OnGridDoubleByteChar(const CString& sChar, UINT, UINT)
{
    if (!m_bInit || GetSafeHwnd() == nullptr || IsReadOnly())
        return FALSE;
    // An active cell just types the character at the caret.
    if (m_bActive) {
        TypeChar(sChar);
        return TRUE;
    }
    CString ch = sChar;
    // A mask with no data position, or a refused start of editing, takes no character.
    const int first = m_pEditMask->GetNextDataPos(-1);
    if (first < 0 || !OnStartEditing())
        return FALSE;
    if (!m_pEditMask->ValidateChar(first, ch)) {
        OnInvalidKeyPressed(ch);
        return TRUE;
    }
    // The old data is cleared, so the first typed character replaces the cell's whole value and
    // the caret lands after it.
    m_pEditMask->ResetData();
    int next = first + 1;
    m_pEditMask->InsertAt(first, ch, &next);
    SetActive(TRUE);
    RefreshWindowText();
    OnModifyCell();
    SetPosSel(next, next);
    Invalidate();
    return TRUE;
}

BOOL CGXMaskControl::OnLButtonUp(UINT nFlags, CPoint pt)
{
    // Clicks that come through the grid get the same caret snapping as WM_LBUTTONUP in WindowProc.
    const BOOL r = CGXEditControl::OnLButtonUp(nFlags, pt);
    if (m_bActive && m_bInit && GetSafeHwnd() != nullptr) {
        int s = 0, e = 0;
        GetPosSel(s, e);
        if (s == e) {
            const int p = SnapCaret(s);
            SetPosSel(p, p);
        }
    }
    return r;
}

// ---------------------------------------------------------------------------
// Clipboard and replacing

BOOL CGXMaskControl::Copy()
{
    // Only the current cell copies. An inactive cell copies the whole cell through the base class.
    if (!m_bInit || !m_pGrid->IsCurrentCellAt(m_nRow, m_nCol))
        return FALSE;
    if (!m_bActive || GetSafeHwnd() == nullptr)
        return CGXControl::Copy();
    int s = 0, e = 0;
    GetPosSel(s, e);
    if (s == e)
        return FALSE;
    CString value;
    // The selection spans s to e - 1 inclusive. The data goes to the mask format and the display
    // text, with its literals, goes to CF_TEXT.
    m_pEditMask->GetData(value, s, e - 1, TRUE);
    CString shown;
    m_pEditMask->GetDisplayString(shown, s, e - 1);
    CClipboardOpen clipboard(m_pGrid->GetGridHwnd(), TRUE); // the grid's Copy and Cut open it first
    if (!AfxClipboardOpenOrTell(clipboard))
        return FALSE;
    ::EmptyClipboard();
    BOOL ok = FALSE;
    // The result is TRUE when either format was written, so a selection that yields neither text
    // returns FALSE.
    if (!value.IsEmpty())
        ok = SetClipboardText(GXGetMaskDataClipboardFormat(), value);
    if (!shown.IsEmpty())
        ok = SetClipboardText(CF_TEXT, shown) || ok;
    return ok;
}

BOOL CGXMaskControl::CanPaste()
{
    const UINT cf = GXGetAppState()->m_cfGridStyles;
    CGXGridParam* param = m_pGrid->GetParam();
    // When grid styles are on the clipboard and style pasting is enabled, the grid pastes instead
    // of this cell.
    if (cf != 0 && ::IsClipboardFormatAvailable(cf) && param != nullptr && param->m_bPasteStyles)
        return FALSE;
    if (!m_bInit || !m_bActive || IsReadOnly() || (GetStyle().GetIncludeReadOnly() && GetStyle().GetReadOnly()))
        return FALSE;
    // Any of the mask format, CF_TEXT or CF_OEMTEXT can be pasted.
    return ::IsClipboardFormatAvailable(GXGetMaskDataClipboardFormat()) || ::IsClipboardFormatAvailable(CF_TEXT) ||
           ::IsClipboardFormatAvailable(CF_OEMTEXT);
}

BOOL CGXMaskControl::Paste()
{
    if (!m_bInit || !m_bActive || IsReadOnly() || (GetStyle().GetIncludeReadOnly() && GetStyle().GetReadOnly()))
        return FALSE;
    CString text;
    UINT cf = 0;
    if (!ReadClipboardText({GXGetMaskDataClipboardFormat(), CF_TEXT, CF_OEMTEXT}, text, &cf))
        return FALSE;
    // cf reports which format was read. Mask data skips ReplaceSel's display-string attempts, and
    // the flag is cleared right after.
    m_bPastingMaskData = cf == GXGetMaskDataClipboardFormat();
    ReplaceSel(text);
    m_bPastingMaskData = FALSE;
    return TRUE;
}

void CGXMaskControl::ReplaceSel(LPCSTR lpszNewText)
{
    // Without active editing and a window, the base class replaces the text.
    if (!m_bInit || !m_bActive || GetSafeHwnd() == nullptr) {
        CGXControl::ReplaceSel(lpszNewText);
        return;
    }
    if (IsReadOnly())
        return;
    const CString text = lpszNewText != nullptr ? lpszNewText : "";
    CGXMaskData* m = m_pEditMask;
    int s = 0, e = 0;
    GetPosSel(s, e);
    const int target = m->GetNextDataPos(s - 1);
    // There must be a data position from the selection start on, and a selection must not end
    // before it.
    if (target < 0 || (s != e && e < target))
        return;
    const CString before = GetEditText();
    // Every attempt restarts from the text as it was before, with the selection removed again, so
    // a failed attempt leaves no trace on the next.
    auto restore = [&]() {
        m->SetDisplayString(before, -1, FALSE);
        if (e > target)
            m->DeleteRange(e, target);
    };
    if (e > target)
        m->DeleteRange(e, target);
    int end = -1;
    if (!m_bPastingMaskData) {
        // A text with literals lines up from the selection's start, or from the
        // literals just before the target (the caret stands after them at a
        // field's start), or from the target.
        const int starts[3] = {s, m->GetPrevDataPos(target) + 1, target};
        for (int i = 0; i < 3 && end < 0; ++i) {
            // Starts that repeat an earlier one are skipped.
            if ((i > 0 && starts[i] == starts[0]) || (i == 2 && starts[2] == starts[1]))
                continue;
            restore();
            end = m->SetDisplayString(text, starts[i], m_bInsertMode);
            // Placing text that leaves the mask invalid counts as a failure, so the next start is
            // tried.
            if (end >= 0 && !m->IsValid())
                end = -1;
        }
    }
    if (end < 0) {
        restore();
        // As bare data, the text is placed from the target, and every character must land on a
        // data position.
        end = m->SetData(text, target, m_bInsertMode);
        if (!PlacedAll(m, text, target, end) || !m->IsValid()) {
            // A failure restores the earlier text, including any selection deleted above, and
            // leaves the caret alone.
            m->SetDisplayString(before, -1, FALSE);
            return;
        }
    }
    RefreshWindowText();
    NotifyParent(EN_CHANGE);
    // The caret goes to the end of the placed text.
    SetPosSel(end, end);
}

BOOL CGXMaskControl::ReplaceText(const FindReplaceState& find, ROWCOL nRow, ROWCOL nCol)
{
    // An empty search text never matches.
    if (find.strFind.IsEmpty())
        return FALSE;
    CGXStyle* pStyle = m_pGrid->CreateStyle();
    m_pGrid->ComposeCellStyle(nRow, nCol, *pStyle);
    const BOOL editing = m_bActive && IsActiveAt(nRow, nCol) && GetSafeHwnd() != nullptr;
    BOOL found = FALSE;
    // A read-only cell reports no match.
    if (!CellReadOnly(m_pGrid, *pStyle)) {
        // A separate mask works on the text, so the edit and draw masks stay untouched until the
        // result is stored. It is deleted at the end.
        CObject* pObj = m_pMaskDataClass->CreateObject();
        CGXMaskData* m = static_cast<CGXMaskData*>(pObj);
        InitMask(m, *pStyle);
        // A cell being edited is searched in its window's current text, while any other cell is
        // searched in its stored value.
        if (editing) {
            CString shown;
            m_pEditMask->GetDisplayString(shown);
            m->SetDisplayString(shown, -1, FALSE);
        } else {
            m->SetData(pStyle->GetValue(), -1, FALSE);
        }
        CString shown, what = find.strFind;
        m->GetDisplayString(shown);
        // Case is ignored by upper-casing both the text and the search string.
        if (!find.bMatchCase) {
            shown.MakeUpper();
            what.MakeUpper();
        }
        std::vector<int> hits;
        // Matches do not overlap, because each search resumes after the end of the previous match.
        for (int at = shown.Find(what); at >= 0; at = shown.Find(what, at + what.GetLength()))
            hits.push_back(at);
        found = !hits.empty();
        // Hits are replaced from last to first so the character offsets of the earlier hits stay
        // valid.
        for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
            CString keep;
            m->GetDisplayString(keep);
            // Character offsets become mask positions, and the match is removed before the
            // replacement goes in.
            const int first = m->CharToPos(*it), last = m->CharToPos(*it + what.GetLength());
            m->DeleteRange(last, first);
            const int end = m->SetDisplayString(find.strReplace, first, TRUE);
            if (end >= 0 && m->IsValid())
                continue;
            // When the replacement fails as a display string, it is tried as data. That must place
            // every character and leave the mask valid, or else this hit reverts to its earlier
            // text.
            m->SetDisplayString(keep, -1, FALSE);
            m->DeleteRange(last, first);
            const int end2 = m->SetData(find.strReplace, first, TRUE);
            if (!PlacedAll(m, find.strReplace, first, end2) || !m->IsValid())
                m->SetDisplayString(keep, -1, FALSE);
        }
        if (found) {
            CString value;
            m->GetData(value, 0, -1, TRUE);
            // The cell stores the mask's data, and success now depends on whether the store
            // worked.
            found = CGXControl::SetCellText(nRow, nCol, value, GX_UPDATENOW, nullptr);
            // The edited cell's window shows what the cell now holds.
            if (found && editing) {
                m_pEditMask->SetData(value, -1, FALSE);
                RefreshWindowText();
                // The edit window is reloaded from the stored value and marked unmodified, since
                // the text already matches the cell.
                SetModify(FALSE);
            }
        }
        delete pObj;
    }
    // The composed style goes back to the grid's pool on every path.
    m_pGrid->RecycleStyle(pStyle);
    return found;
}
