/*
 * Implements a texture browser panel: a dialog with a sorted combo of loaded texture names, a
 * thumbnail grid window with its own scroll bar, and an owner-drawn combo of recently chosen
 * textures. Textures come from the loader's texture map, and FillTextureCombo stores each record
 * pointer as its combo row's item data. UpdateScrollRange then lays out the grid with
 * ComputeTextureGrid, UpdateStatus copies the rows in view into m_visible, and CTextureWnd paints
 * that slice and turns clicks back into ChooseTexture. SelectionChanged moves the current flag,
 * records the project default, updates the recent list and tells the active map. m_pCurrent and
 * m_pMarked point into the loader's records, so ClearLists must run before the records are
 * unloaded. UpdateScrollRange must run before UpdateStatus, which reads m_grid and m_scrollPos.
 */
#include "TextureBrowser.h"
#include "IniFile.h"
#include "Map.h"
#include "Reporter.h"
#include "SECBar.h"
#include "SelectWadsDlg.h"
#include "Services.h"
#include <algorithm>

// ---------------------------------------------------------------------------
// Grid arithmetic

TextureGrid ComputeTextureGrid(int w, int h, int s, int count, int currentIndex)
{
    TextureGrid g;
    // A non-positive width, height or size returns the grid as default-constructed, with no
    // columns and no scrolling.
    if (w <= 0 || h <= 0 || s <= 0)
        return g;
    // A window too narrow for one column of the chosen size shows one column of smaller ones.
    if ((w - 12) / (s + 6) < 1)
        s = std::max<int>(SMALLEST_THUMBNAIL, w - 18);
    g.size = s;
    // Each cell takes s + 6 pixels, after a 6-pixel left margin and 6 more at the right. Example:
    // w = 300, s = 64 gives 288 / 70 = 4 columns.
    g.columns = (w - 12) / (s + 6);
    if (g.columns < 0)
        g.columns = 0;
    g.drawWidth = std::max(1, w - 6);
    g.drawHeight = std::max(1, h - 4);
    if (g.columns == 0)
        return g;
    // Rounds up, so a part-filled last row still counts: 10 textures in 4 columns make 3 rows.
    g.totalRows = (count + g.columns - 1) / g.columns;
    // Example: h = 200, s = 64 gives 194 / 70 = 2 whole rows.
    g.visibleRows = (h - 6) / (s + 6);
    // Continuing the example, 70 * 3 + 6 = 216 is more than 200, so the grid scrolls.
    if ((s + 6) * g.totalRows + 6 <= h)
        return g; // every row fits: no scrolling, and the first row is at the top
    g.scrollEnabled = TRUE;
    // With nMax = totalRows - 1 and a page of visibleRows, the scroll bar's last position is
    // totalRows - visibleRows, the same value LastScrollPosition gives.
    g.scrollMax = g.totalRows > 0 ? g.totalRows - 1 : 0;
    g.page = g.visibleRows;
    // Starts on the current texture's row: index 9 in 4 columns is row 2, which is clamped to 3 -
    // 2 = 1 in the example.
    g.position = currentIndex >= 0 ? currentIndex / g.columns : 0;
    g.position = std::min(g.position, LastScrollPosition(g));
    return g;
}

int LastScrollPosition(const TextureGrid& g)
{
    // When the grid does not scroll, every row is already shown from the top.
    if (!g.scrollEnabled)
        return 0;
    // The max(1, ...) keeps the last position at totalRows - 1 even when no whole row fits.
    return std::max(0, g.totalRows - std::max(1, g.visibleRows));
}

void VisibleSlice(int pos, int columns, int visibleRows, int count, int& first, int& last)
{
    first = last = 0;
    if (columns <= 0)
        return;
    // Both ends are clamped to count. Example: pos 1, 4 columns, 2 rows, 10 textures gives first =
    // 4, last = min(12, 10) = 10.
    first = std::min(pos * columns, count);
    last = std::min(columns * (pos + visibleRows), count);
    if (last < first)
        last = first;
}

CRect ThumbnailRect(int x, int y, int s, int w, int h)
{
    CRect r;
    // A texture narrower than the cell is centred at its own width. Example: s = 64, w = 32 puts
    // left at x + 16.
    if (w < s - 1) {
        r.left = x + (s - w) / 2;
        r.right = r.left + w;
    } else {
        r.left = x;
        r.right = x + s - 1;
    }
    // The same rule holds vertically: a short texture is centred, and otherwise the rectangle
    // spans the cell's height.
    if (h < s - 1) {
        r.top = y + (s - h) / 2;
        r.bottom = r.top + h - 1;
    } else {
        r.top = y;
        r.bottom = y + s - 1;
    }
    return r;
}

// ---------------------------------------------------------------------------
// Recent names

void RecentAdd(std::vector<CString>& names, const CString& name)
{
    // Names match case-insensitively, so "Wall" and "WALL" are one entry.
    auto it = std::find_if(names.begin(), names.end(), [&](const CString& n) { return n.CompareNoCase(name) == 0; });
    // A name that is already first leaves the list as it is.
    if (it == names.begin() && it != names.end())
        return;
    // A name found further down moves to the front. A new name in a full list first drops the last
    // entry, the oldest, so the list never grows past RECENT_TEXTURES.
    if (it != names.end())
        names.erase(it);
    else if (static_cast<int>(names.size()) >= RECENT_TEXTURES)
        names.resize(RECENT_TEXTURES - 1);
    names.insert(names.begin(), name);
}

void RecentChoose(std::vector<CString>& names, int index, BOOL stillListed)
{
    if (index < 0 || index >= static_cast<int>(names.size()))
        return;
    // Copied before the erase, which would otherwise invalidate the reference.
    CString name = names[static_cast<size_t>(index)];
    names.erase(names.begin() + index);
    // A name that is no longer listed is dropped. Otherwise it moves to the front.
    if (stillListed)
        names.insert(names.begin(), name);
}

// ---------------------------------------------------------------------------
// Colours

static COLORREF SettingColor(LPCSTR key, DWORD def)
{
    // Reads the integer stored under key in the "Colors" profile section, or def when none is
    // stored, and converts it with ColorFromSetting.
    return ColorFromSetting(static_cast<DWORD>(GetEditorServices()->GetProfileInt("Colors", key, static_cast<int>(def))));
}

static void FrameRect(HDC hdc, HPEN pen, int l, int t, int r, int b)
{
    // The hollow stock brush makes Rectangle draw only the outline. Both objects are restored
    // afterwards, and the pen is not deleted here.
    HGDIOBJ oldPen = ::SelectObject(hdc, pen);
    HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(hdc, l, t, r, b);
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, oldPen);
}

// ---------------------------------------------------------------------------
// CTextureWnd

BEGIN_MESSAGE_MAP(CTextureWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
// Top-left corner of the index-th cell of the visible rows: cells are laid out left to right,
// 6 pixels apart and 6 pixels from the window's edges. Painting and clicks share it.
CPoint CellOrigin(int index, int columns, int size)
{
    // Example: index 5 in 4 columns of 64-pixel cells gives (76, 76), the second cell of the
    // second row.
    return CPoint(6 + (index % columns) * (size + 6), 6 + (index / columns) * (size + 6));
}
} // namespace

void CTextureWnd::SetGeometry(int drawWidth, int drawHeight, int columns, int visibleRows, int size)
{
    // Width and height are kept at 1 or more. Columns, rows and size are stored as given.
    m_drawWidth = std::max(1, drawWidth);
    m_drawHeight = std::max(1, drawHeight);
    m_columns = columns;
    m_visibleRows = visibleRows;
    m_size = size;
}

BOOL CTextureWnd::OnEraseBkgnd(CDC*)
{
    return TRUE; // the paint covers the whole client area
}

void CTextureWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // A draw area under 2 pixels or an empty client area paints nothing, but EndPaint still runs
    // so the area is validated.
    if (m_drawWidth >= 2 && m_drawHeight >= 2 && rc.right > 0 && rc.bottom > 0) {
        // Drawn off screen first: the thumbnails appear at once, without flicker.
        HDC mem = ::CreateCompatibleDC(hdc);
        // Made compatible with the window DC rather than the memory DC, whose default bitmap is
        // monochrome.
        HBITMAP bmp = ::CreateCompatibleBitmap(hdc, rc.right, rc.bottom);
        // If either object fails to create, this paint skips drawing and only releases whatever
        // was created.
        if (mem && bmp) {
            // The original bitmap goes back into the memory DC before the bitmap is deleted.
            HGDIOBJ old = ::SelectObject(mem, bmp);
            DrawTextures(mem);
            ::BitBlt(hdc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
            ::SelectObject(mem, old);
        }
        if (bmp)
            ::DeleteObject(bmp);
        if (mem)
            ::DeleteDC(mem);
    }
    ::EndPaint(m_hWnd, &ps);
}

void CTextureWnd::DrawTextures(HDC hdc)
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // Default colour 0 applies when no background colour is configured.
    HBRUSH back = ::CreateSolidBrush(SettingColor("Texture Background", 0));
    ::FillRect(hdc, &rc, back);
    ::DeleteObject(back);
    // With no columns only the background is drawn.
    if (m_columns <= 0)
        return;
    HDC src = ::CreateCompatibleDC(hdc);
    if (!src)
        return;
    // The loader's palette, if any, goes into the target DC so that paletted thumbnails map to the
    // right colours. It is restored afterwards.
    HPALETTE pal = m_pBrowser->GetLoader()->GetPalette();
    HPALETTE oldPal = pal ? ::SelectPalette(hdc, pal, FALSE) : nullptr;
    ::SetStretchBltMode(hdc, COLORONCOLOR);
    int index = 0;
    const CPtrList& visible = m_pBrowser->GetVisibleList();
    // m_visible holds only the rows in view, so index 0 is always the window's top-left cell,
    // whatever the scroll position.
    for (POSITION pos = visible.GetHeadPosition(); pos && m_columns > 0; ++index) {
        CPoint cell = CellOrigin(index, m_columns, m_size);
        DrawTexture(hdc, src, static_cast<Texture*>(visible.GetNext(pos)), cell.x, cell.y);
    }
    if (oldPal)
        ::SelectPalette(hdc, oldPal, FALSE);
    ::DeleteDC(src);
}

void CTextureWnd::DrawTexture(HDC hdc, HDC src, Texture* tex, int x, int y)
{
    CRect r = ThumbnailRect(x, y, m_size, tex->width, tex->height);
    // Stores the on-screen rectangle in the record itself.
    tex->cell = r;
    // A record without bits or a bitmap gets no image, but it can still be framed below.
    if (tex->bits && tex->bitmap) {
        HGDIOBJ old = ::SelectObject(src, tex->bitmap);
        // When ThumbnailIsCopy reports a one-to-one fit the bitmap is copied. Otherwise its
        // p2width by p2height source is stretched into the rectangle.
        if (ThumbnailIsCopy(m_size, tex->width, tex->height))
            ::BitBlt(hdc, r.left, r.top, r.Width(), r.Height(), src, 0, 0, SRCCOPY);
        else
            ::StretchBlt(hdc, r.left, r.top, r.Width(), r.Height(), src, 0, 0, tex->p2width, tex->p2height, SRCCOPY);
        ::SelectObject(src, old);
    }
    CEditorServices* services = GetEditorServices();
    HPEN pen = nullptr;
    // Current takes priority over marked: a texture that is both gets the solid pen.
    if (tex->flags & TEXTURE_CURRENT)
        pen = services->GetTexturePen(CEditorServices::PEN_SELECTED_TEXTURE);
    else if (tex->flags & TEXTURE_MARKED)
        pen = services->GetTexturePen(CEditorServices::PEN_SELECTED_TEXTURE_DOTTED);
    if (pen) {
        // Outlines 3 and 2 pixels outside the cell (the right and bottom edges are exclusive).
        FrameRect(hdc, pen, r.left - 3, r.top - 3, r.right + 3, r.bottom + 3);
        FrameRect(hdc, pen, r.left - 2, r.top - 2, r.right + 2, r.bottom + 2);
    }
}

void CTextureWnd::OnLButtonDown(UINT, CPoint point)
{
    // The cells are worked out as the paint lays them out, so a click between a scroll and the
    // next paint still finds the texture under it.
    int index = 0;
    Texture* hit = nullptr;
    const CPtrList& visible = m_pBrowser->GetVisibleList();
    // Every visible cell is tested in paint order, and the first rectangle holding the point wins.
    for (POSITION pos = visible.GetHeadPosition(); pos && m_columns > 0; ++index) {
        Texture* tex = static_cast<Texture*>(visible.GetNext(pos));
        CPoint cell = CellOrigin(index, m_columns, m_size);
        if (ThumbnailRect(cell.x, cell.y, m_size, tex->width, tex->height).PtInRect(point)) {
            hit = tex;
            break;
        }
    }
    // A click outside every cell selects nothing but still repaints.
    if (hit)
        m_pBrowser->ChooseTexture(hit);
    Invalidate(FALSE);
}

// ---------------------------------------------------------------------------
// CTextureBrowser

IMPLEMENT_DYNAMIC(CTextureBrowser, CDialog)

BEGIN_MESSAGE_MAP(CTextureBrowser, CDialog)
    ON_MESSAGE(WM_TEXTURE_INIT, OnInitBrowser)
    ON_MESSAGE(WM_TEXTURE_LOAD, OnLoadTextures)
    ON_MESSAGE(WM_TEXTURE_UNLOAD, OnUnloadTextures)
    ON_CBN_SELCHANGE(IDC_TEXTURE_LIST, OnSelchangeTexture)
    ON_CBN_SELCHANGE(IDC_RECENT_TEXTURES, OnSelchangeRecent)
    ON_WM_VSCROLL()
    ON_WM_SIZE()
    ON_WM_CONTEXTMENU()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_COMMAND_RANGE(ID_TEXTURE_SIZE_32, ID_TEXTURE_SIZE_64, OnTextureSize)
    ON_COMMAND_RANGE(ID_TEXTURE_SIZE_128, ID_TEXTURE_SIZE_256, OnTextureSize)
    ON_COMMAND(ID_TEXTURE_MARK, OnMarkTexture)
    ON_COMMAND(ID_TEXTURE_APPLY_MARKED, OnApplyMarked)
    ON_COMMAND(ID_TEXTURE_USED, OnUsed)
    ON_COMMAND(ID_TEXTURE_SELECT_BRUSHES, OnSelectBrushes)
    ON_COMMAND(ID_TEXTURE_SELECT_WADS, OnSelectWads)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TEXTURE_SIZE_32, ID_TEXTURE_SIZE_64, OnUpdateTextureSize)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TEXTURE_SIZE_128, ID_TEXTURE_SIZE_256, OnUpdateTextureSize)
    ON_UPDATE_COMMAND_UI(ID_TEXTURE_MARK, OnUpdateProjectCommand)
    ON_UPDATE_COMMAND_UI(ID_TEXTURE_APPLY_MARKED, OnUpdateProjectCommand)
    ON_UPDATE_COMMAND_UI(ID_TEXTURE_USED, OnUpdateUsed)
    ON_UPDATE_COMMAND_UI(ID_TEXTURE_SELECT_BRUSHES, OnUpdateProjectCommand)
    ON_COMMAND_RANGE(ID_SEC_ALLOWDOCKING, ID_SEC_MDIFLOAT, OnBarCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SEC_ALLOWDOCKING, ID_SEC_MDIFLOAT, OnUpdateBarCommand)
END_MESSAGE_MAP()

CTextureBrowser::CTextureBrowser(CTextureLoader* pLoader)
    : CDialog(IDD_TEXTURE_BROWSER), m_pLoader(pLoader), m_wndTextures(this)
{
    // With no loader given, the browser creates and owns one and passes it to SetTextureSource.
    if (!m_pLoader) {
        m_pLoader = new CTextureLoader;
        m_ownsLoader = TRUE;
        SetTextureSource(m_pLoader);
    }
}

CTextureBrowser::~CTextureBrowser()
{
    // The window goes first, while the loader's records it may draw still exist.
    if (m_hWnd)
        DestroyWindow();
    if (m_hFont)
        ::DeleteObject(m_hFont);
    // The records go with the loader: nothing here points at them after.
    m_pCurrent = m_pMarked = nullptr;
    m_visible.RemoveAll();
    // A loader supplied by the caller is left to the caller.
    if (m_ownsLoader)
        delete m_pLoader; // uninstalls itself
}

BOOL CTextureBrowser::Create(CWnd* pParent)
{
    return CDialog::Create(IDD_TEXTURE_BROWSER, pParent);
}

BOOL CTextureBrowser::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The recent textures show their thumbnails: items and the closed field are 64 pixels high.
    ::SendDlgItemMessageA(m_hWnd, IDC_RECENT_TEXTURES, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 64);
    ::SendDlgItemMessageA(m_hWnd, IDC_RECENT_TEXTURES, CB_SETITEMHEIGHT, 0, 64);
    // TRUE lets the dialog give focus to its first control.
    return TRUE;
}

void CTextureBrowser::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT mis)
{
    if (nIDCtl == IDC_RECENT_TEXTURES) {
        // Matches the 64-pixel thumbnail that DrawRecentItem draws in each row.
        mis->itemHeight = 64;
        return;
    }
    CDialog::OnMeasureItem(nIDCtl, mis);
}

BOOL CTextureBrowser::AnyMapOpen()
{
    return Map::GetOpenCount() > 0 || GetEditorServices()->GetActiveMap() != nullptr;
}

SECControlBar* CTextureBrowser::FindOwningBar() const
{
    // Walks up the parent chain and returns the first SECControlBar ancestor, or null if the
    // browser is not inside one.
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (p->IsKindOf(RUNTIME_CLASS(SECControlBar)))
            return static_cast<SECControlBar*>(p);
    return nullptr;
}

LRESULT CTextureBrowser::OnInitBrowser(WPARAM, LPARAM)
{
    // The font is created once, so repeated init messages reuse it.
    if (!m_hFont)
        m_hFont = ::CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Terminal");
    // Each failure returns 1 and leaves m_initialised unset, so Layout does nothing until a later
    // init succeeds.
    if (!m_wndTextures.m_hWnd && !m_wndTextures.SubclassDlgItem(IDC_TEXTURE_WINDOW, this))
        return 1;
    // The palette is loaded only if the loader has none yet.
    if (!m_pLoader->GetPalette() && !m_pLoader->LoadPalette())
        return 1;
    if (!m_pLoader->CreateDCs())
        return 1;
    m_initialised = TRUE;
    // Places the controls and computes the first grid now that the thumbnail window is subclassed.
    Layout();
    return 0;
}

LRESULT CTextureBrowser::OnLoadTextures(WPARAM, LPARAM)
{
    // With no project there is nothing to load, and 1 reports that.
    if (!GetEditorServices()->GetProject())
        return 1;
    m_loadRequested = TRUE;
    // An empty map means nothing is loaded yet: load, then list.
    if (m_pLoader->GetTextureMap().IsEmpty())
        LoadAndShow(TRUE);
    else if (m_listed == 0 && !m_usedOnly)
        LoadAndShow(FALSE); // loaded elsewhere (the program's one loader): list them
    return 0;
}

void CTextureBrowser::LoadAndShow(BOOL load)
{
    if (load)
        m_pLoader->LoadTextures();
    // Must come before FillTextureCombo, which counts into m_listed from zero.
    ClearLists();
    FillTextureCombo();
    // The grid is computed before UpdateStatus takes its visible slice from it.
    UpdateScrollRange();
    UpdateStatus();
    // Last, because selecting the default goes through SelectionChanged, which needs the filled
    // list and the grid.
    ShowProjectTextures();
}

void CTextureBrowser::ShowProjectTextures()
{
    CIniFile* project = GetEditorServices()->GetProject();
    // GetString gives null when the project has no such key.
    const CString* def = project ? project->GetString("Texture", "Default") : nullptr;
    CComboBox* list = static_cast<CComboBox*>(GetDlgItem(IDC_TEXTURE_LIST));
    // CB_FINDSTRINGEXACT ignores case. With no stored default, index 0 picks the first name in
    // sorted order.
    int idx = def ? static_cast<int>(::SendMessageA(list->m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>(static_cast<LPCSTR>(*def))))
                  : 0;
    // On an empty list SetCurSel returns CB_ERR and nothing is selected. SELECTED_BY_BROWSER keeps
    // the project file unchanged.
    if (idx >= 0 && list->SetCurSel(idx) != CB_ERR)
        SelectionChanged(SELECTED_BY_BROWSER);
    const CString* marked = project ? project->GetString("Texture", "Marked") : nullptr;
    if (marked)
        MarkByName(*marked);
    m_wndTextures.Invalidate(FALSE);
    GetDlgItem(IDC_RECENT_TEXTURES)->Invalidate();
}

void CTextureBrowser::MarkByName(LPCSTR name)
{
    // Only a listed name can be marked: an unknown name leaves the existing mark in place.
    Texture* tex = ListedTexture(name);
    if (!tex)
        return;
    if (m_pMarked)
        m_pMarked->flags &= ~TEXTURE_MARKED;
    tex->flags |= TEXTURE_MARKED;
    // Unlike OnMarkTexture, this does not write the mark back to the project.
    m_pMarked = tex;
}

void CTextureBrowser::ClearLists()
{
    ::SendDlgItemMessageA(m_hWnd, IDC_TEXTURE_LIST, CB_RESETCONTENT, 0, 0);
    // The recent names are cleared and the emptied combo is shown.
    m_recent.clear();
    ShowRecent();
    // The flags go before the pointers, so that no stale frame stays drawn.
    if (m_pCurrent)
        m_pCurrent->flags &= ~(TEXTURE_CURRENT | TEXTURE_MARKED);
    if (m_pMarked)
        m_pMarked->flags &= ~(TEXTURE_CURRENT | TEXTURE_MARKED);
    m_pCurrent = m_pMarked = nullptr;
    // Reset because FillTextureCombo adds to it.
    m_listed = 0;
    m_scrollPos = 0;
    m_visible.RemoveAll();
}

LRESULT CTextureBrowser::OnUnloadTextures(WPARAM, LPARAM)
{
    // Faces of open maps point at the records: they stay until every map is closed.
    if (AnyMapOpen() || !m_pLoader->CanUnload()) {
        // Returns 1 and leaves everything loaded.
        Report().Status("The textures stay loaded while a map is open.");
        return 1;
    }
    // The current and marked textures, the lists and the thumbnails point into the records: they
    // let go while the records are still there, since their flags are cleared through them.
    ClearLists();
    // Runs only after ClearLists has dropped every pointer into the records.
    m_pLoader->UnloadTextures();
    GetDlgItem(IDC_TEXTURE_LIST)->Invalidate();
    UpdateScrollRange();
    UpdateStatus();
    m_wndTextures.Invalidate(FALSE);
    return 0;
}

void CTextureBrowser::FillTextureCombo()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_TEXTURE_LIST);
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    // Added in name order, so that each name goes to the end of the sorted list.
    std::vector<Texture*> records;
    // The list is filled in name order rather than hash-map order, with WM_SETREDRAW off during
    // the bulk add.
    records.reserve(static_cast<size_t>(m_pLoader->GetTextureMap().GetCount()));
    CString key;
    void* p;
    for (POSITION pos = m_pLoader->GetTextureMap().GetStartPosition(); pos;) {
        m_pLoader->GetTextureMap().GetNextAssoc(pos, key, p);
        Texture* tex = static_cast<Texture*>(p);
        // In used-only mode, records without TEXTURE_USED are left out.
        if (m_usedOnly && !(tex->flags & TEXTURE_USED))
            continue;
        records.push_back(tex);
    }
    // Sorted case-insensitively.
    std::sort(records.begin(), records.end(),
              [](const Texture* a, const Texture* b) { return a->name.CompareNoCase(b->name) < 0; });
    for (Texture* tex : records) {
        // CB_ADDSTRING returns a negative error code on failure, so only rows that were really
        // added get item data and are counted.
        LRESULT i = ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(tex->name)));
        if (i >= 0) {
            ::SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(tex));
            ++m_listed;
        }
    }
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

int CTextureBrowser::ListIndexOf(Texture* tex) const
{
    if (!tex)
        return -1;
    HWND list = ::GetDlgItem(m_hWnd, IDC_TEXTURE_LIST);
    int i = static_cast<int>(::SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(static_cast<LPCSTR>(tex->name))));
    // The name search ignores case, so the item data is compared too. A row holding a different
    // record counts as not found.
    if (i < 0 || reinterpret_cast<Texture*>(::SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) != tex)
        return -1;
    return i;
}

Texture* CTextureBrowser::ListedTexture(LPCSTR name) const
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_TEXTURE_LIST);
    int i = static_cast<int>(
        ::SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)));
    if (i < 0)
        return nullptr;
    // Null when the name is not listed.
    return reinterpret_cast<Texture*>(::SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
}

void CTextureBrowser::UpdateScrollRange()
{
    int w = 0, h = 0;
    // Before the window is subclassed, the zero size gives a grid with no columns.
    if (m_wndTextures.m_hWnd) {
        RECT rc;
        ::GetClientRect(m_wndTextures.m_hWnd, &rc);
        w = rc.right;
        h = rc.bottom;
    }
    // Passing the current texture's row index lets the grid open scrolled to it.
    m_grid = ComputeTextureGrid(w, h, m_size, m_listed, ListIndexOf(m_pCurrent));
    m_scrollPos = m_grid.scrollEnabled ? m_grid.position : 0;
    HWND bar = ::GetDlgItem(m_hWnd, IDC_TEXTURE_SCROLL);
    // SIF_DISABLENOSCROLL with a zero range shows a disabled bar instead of hiding it.
    SCROLLINFO si = {sizeof si, SIF_ALL | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    if (m_grid.scrollEnabled) {
        si.nMax = m_grid.scrollMax;
        si.nPage = static_cast<UINT>(m_grid.page);
        si.nPos = m_scrollPos;
    }
    ::SetScrollInfo(bar, SB_CTL, &si, TRUE);
    ::EnableWindow(bar, m_grid.scrollEnabled);
    // The grid's size is 0 only when ComputeTextureGrid returned early, and then the chosen size
    // is used.
    m_wndTextures.SetGeometry(m_grid.drawWidth, m_grid.drawHeight, m_grid.columns, m_grid.visibleRows,
                              m_grid.size > 0 ? m_grid.size : m_size);
}

void CTextureBrowser::UpdateStatus()
{
    m_visible.RemoveAll();
    HWND list = ::GetDlgItem(m_hWnd, IDC_TEXTURE_LIST);
    // The slice is taken from the combo's own row count, and item data turns each row into its
    // record pointer.
    int count = static_cast<int>(::SendMessageA(list, CB_GETCOUNT, 0, 0));
    int first, last;
    VisibleSlice(m_scrollPos, m_grid.columns, m_grid.visibleRows, count, first, last);
    for (int i = first; i < last; ++i)
        m_visible.AddTail(reinterpret_cast<void*>(::SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    CString size, shown;
    // The size text stays empty when nothing is current.
    if (m_pCurrent)
        size.Format("%dx%d", m_pCurrent->width, m_pCurrent->height);
    GetDlgItemText(IDC_TEXTURE_SIZE, shown);
    // Writes only when the text differs, so an unchanged label is not redrawn.
    if (size != shown)
        SetDlgItemText(IDC_TEXTURE_SIZE, size);
}

void CTextureBrowser::SetScrollPosition(int pos)
{
    // Clamped to 0 through LastScrollPosition. Example: 3 rows with 2 visible allow positions 0
    // and 1 only.
    pos = std::max(0, std::min(pos, LastScrollPosition(m_grid)));
    m_scrollPos = pos;
    ::SetScrollPos(::GetDlgItem(m_hWnd, IDC_TEXTURE_SCROLL), SB_CTL, pos, TRUE);
}

void CTextureBrowser::OnVScroll(UINT code, UINT nPos, CScrollBar*)
{
    int pos = m_scrollPos;
    switch (code) {
    case SB_LINEUP: --pos; break;
    case SB_LINEDOWN: ++pos; break;
    case SB_PAGEUP: pos -= m_grid.visibleRows; break;
    case SB_PAGEDOWN: pos += m_grid.visibleRows; break;
    // Dragging and releasing the thumb both jump to the reported position.
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = static_cast<int>(nPos); break;
    case SB_TOP: pos = 0; break;
    // Past the end on purpose: SetScrollPosition clamps it to the last position.
    case SB_BOTTOM: pos = m_grid.totalRows; break;
    // Other codes, such as SB_ENDSCROLL, change nothing.
    default: return;
    }
    // Clamp first, then rebuild the visible slice from the new position, then repaint.
    SetScrollPosition(pos);
    UpdateStatus();
    m_wndTextures.Invalidate(FALSE);
}

void CTextureBrowser::SelectTexture(Texture* tex)
{
    int idx = ListIndexOf(tex);
    CComboBox* list = static_cast<CComboBox*>(GetDlgItem(IDC_TEXTURE_LIST));
    // SELECTED_SHOWN writes the project default but does not apply the texture to the map's
    // selection.
    if (idx >= 0 && list->SetCurSel(idx) != CB_ERR) {
        SelectionChanged(SELECTED_SHOWN);
        return;
    }
    // A null or unlisted texture clears the combo selection and the current texture.
    list->SetCurSel(-1);
    if (m_pCurrent)
        m_pCurrent->flags &= ~TEXTURE_CURRENT;
    m_pCurrent = nullptr;
    UpdateStatus();
    m_wndTextures.Invalidate(FALSE);
}

void CTextureBrowser::SelectTextureByName(LPCSTR name)
{
    SelectTexture(ListedTexture(name));
}

void CTextureBrowser::ChooseTexture(Texture* tex)
{
    int idx = ListIndexOf(tex);
    // Only a listed texture can be chosen, and it counts as the user's own choice.
    if (idx >= 0 && static_cast<CComboBox*>(GetDlgItem(IDC_TEXTURE_LIST))->SetCurSel(idx) != CB_ERR)
        SelectionChanged(SELECTED_BY_USER);
}

void CTextureBrowser::OnSelchangeTexture()
{
    SelectionChanged(SELECTED_BY_USER);
}

void CTextureBrowser::SelectionChanged(SelectionSource source)
{
    CComboBox* list = static_cast<CComboBox*>(GetDlgItem(IDC_TEXTURE_LIST));
    int sel = list->GetCurSel();
    // No selection means no change.
    if (sel < 0)
        return;
    Texture* tex = static_cast<Texture*>(list->GetItemDataPtr(sel));
    if (!tex)
        return;
    // The flag moves, so exactly one listed record carries TEXTURE_CURRENT.
    if (m_pCurrent)
        m_pCurrent->flags &= ~TEXTURE_CURRENT;
    tex->flags |= TEXTURE_CURRENT;
    m_pCurrent = tex;

    // New brushes take the current texture from the project's "Default"; the browser's own
    // choice stands in only while the project is open and never reaches its file.
    if (CIniFile* project = GetEditorServices()->GetProject()) {
        // The browser's automatic choice is stored for the session only. Every other source writes
        // the project file.
        if (source == SELECTED_BY_BROWSER)
            project->SetSessionString("Texture", "Default", tex->name);
        else
            project->WriteString("Texture", "Default", tex->name, TRUE);
    }
    // When a recent entry is chosen it is already first, so RecentAdd leaves the list as it is.
    RecentAdd(m_recent, tex->name);
    ShowRecent();

    if (Map* map = GetEditorServices()->GetActiveMap()) {
        CUpdateHint hint;
        hint.texture = tex;
        // Every view of the active map gets the new texture in a HINT_TEXTURE_BROWSER update.
        map->UpdateAllViews(nullptr, HINT_TEXTURE_BROWSER, &hint);
        // Only the user's own choice goes onto the selection.
        if (source == SELECTED_BY_USER)
            map->GetDefaultTexture();
    }

    // Scrolls so that the chosen row is at the top if it is not in view. Example: row 9 in 4
    // columns scrolls to 2, then the clamp applies.
    if (!m_visible.Find(tex) && m_grid.columns > 0)
        SetScrollPosition(sel / m_grid.columns);
    UpdateStatus();
    m_wndTextures.Invalidate(FALSE);
}

void CTextureBrowser::ShowRecent()
{
    // Rebuilt from m_recent in order, so combo row i is m_recent[i].
    HWND combo = ::GetDlgItem(m_hWnd, IDC_RECENT_TEXTURES);
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const CString& name : m_recent)
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(name)));
    // Selects the first entry, the most recent, so the closed field shows it.
    if (!m_recent.empty())
        ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

void CTextureBrowser::OnSelchangeRecent()
{
    int sel = static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_RECENT_TEXTURES, CB_GETCURSEL, 0, 0));
    // Relies on the combo rows being in m_recent's order, as ShowRecent adds them.
    if (sel < 0 || sel >= static_cast<int>(m_recent.size()))
        return;
    CString name = m_recent[static_cast<size_t>(sel)];
    Texture* tex = ListedTexture(name);
    // A name that is no longer listed is removed from the recent list instead of being chosen.
    RecentChoose(m_recent, sel, tex != nullptr);
    ShowRecent();
    if (tex)
        ChooseTexture(tex);
}

void CTextureBrowser::DrawRecentItem(LPDRAWITEMSTRUCT dis)
{
    HDC hdc = dis->hDC;
    RECT rc = dis->rcItem;
    HBRUSH back = ::CreateSolidBrush(SettingColor("Texture Background", 0));
    ::FillRect(hdc, &rc, back);
    ::DeleteObject(back);
    // A negative item ID is the empty field: only the background is drawn.
    if (static_cast<int>(dis->itemID) < 0)
        return;
    // Names of 64 characters or more are not fetched, so such a row shows no text and no
    // thumbnail.
    char text[64] = "";
    int len = static_cast<int>(::SendMessageA(dis->hwndItem, CB_GETLBTEXTLEN, dis->itemID, 0));
    if (len > 0 && len < static_cast<int>(sizeof text))
        ::SendMessageA(dis->hwndItem, CB_GETLBTEXT, dis->itemID, reinterpret_cast<LPARAM>(text));
    Texture* tex = text[0] ? ListedTexture(text) : nullptr;
    if (tex && tex->bits && tex->bitmap) {
        HDC src = ::CreateCompatibleDC(hdc);
        HGDIOBJ old = ::SelectObject(src, tex->bitmap);
        // A 64 by 64 box at the row's left edge. Example: a 32-wide texture is drawn 32 wide
        // starting at x + 16. Larger sides are scaled down to 64.
        int x = rc.left, y = rc.top, w = 64, h = 64;
        if (tex->width < 64) {
            x += (64 - tex->width) / 2;
            w = tex->width;
        }
        if (tex->height < 64) {
            y += (64 - tex->height) / 2;
            h = tex->height;
        }
        ::SetStretchBltMode(hdc, COLORONCOLOR);
        // Only an exact 64 by 64 texture is copied without stretching.
        if (tex->width == 64 && tex->height == 64)
            ::BitBlt(hdc, x, y, 64, 64, src, 0, 0, SRCCOPY);
        else
            ::StretchBlt(hdc, x, y, w, h, src, 0, 0, tex->p2width, tex->p2height, SRCCOPY);
        ::SelectObject(src, old);
        ::DeleteDC(src);
    }
    HGDIOBJ oldFont = m_hFont ? ::SelectObject(hdc, m_hFont) : nullptr;
    ::SetTextColor(hdc, SettingColor("Texture Name", 0xFF0000));
    ::SetBkColor(hdc, SettingColor("Texture Background", 0));
    RECT tr = rc;
    // The name starts 70 pixels in, after the 64-pixel thumbnail and a 6-pixel gap.
    tr.left += 70;
    ::DrawTextA(hdc, text, -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (oldFont)
        ::SelectObject(hdc, oldFont);
    CEditorServices* services = GetEditorServices();
    // The selected row gets the selected-texture pen. Others are framed in the background pen.
    HPEN pen = services->GetTexturePen((dis->itemState & ODS_SELECTED) ? CEditorServices::PEN_SELECTED_TEXTURE
                                                                        : CEditorServices::PEN_TEXTURE_BACKGROUND);
    FrameRect(hdc, pen, rc.left, rc.top, rc.right, rc.bottom);
}

void CTextureBrowser::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis)
{
    if (nIDCtl == IDC_RECENT_TEXTURES) {
        // Only the recent combo is owner-drawn here. Other controls go to the base class.
        DrawRecentItem(dis);
        return;
    }
    CDialog::OnDrawItem(nIDCtl, dis);
}

void CTextureBrowser::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    Layout();
}

static int WindowHeight(HWND h)
{
    RECT r;
    ::GetWindowRect(h, &r);
    // The height of the whole window, including any border, in screen pixels.
    return r.bottom - r.top;
}

int CTextureBrowser::PanelWidthFor(int thumbnailSize)
{
    // The texture window needs 6 pixels on either side of a cell and 6 more (see the grid); the
    // layout puts 4 pixels on either side, the scroll bar and 2 pixels between them.
    return thumbnailSize + 18 + 2 * 4 + 2 + ::GetSystemMetrics(SM_CXVSCROLL);
}

void CTextureBrowser::Layout()
{
    // Before a successful init the controls may not be ready, so nothing is moved.
    if (!m_initialised)
        return;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    ::InflateRect(&rc, -4, -4);
    // Inside a 4-pixel margin, the controls are stacked top to bottom at full width.
    int w = std::max(0, static_cast<int>(rc.right - rc.left));
    int y = rc.top;
    HWND memory = ::GetDlgItem(m_hWnd, IDC_TEXTURE_MEMORY);
    HWND recent = ::GetDlgItem(m_hWnd, IDC_RECENT_TEXTURES);
    HWND active = ::GetDlgItem(m_hWnd, IDC_ACTIVE_TEXTURE);
    HWND size = ::GetDlgItem(m_hWnd, IDC_TEXTURE_SIZE);
    HWND list = ::GetDlgItem(m_hWnd, IDC_TEXTURE_LIST);
    HWND bar = ::GetDlgItem(m_hWnd, IDC_TEXTURE_SCROLL);
    int labelH = WindowHeight(memory);
    ::MoveWindow(memory, rc.left, y, w, labelH, TRUE);
    y += labelH + 2;
    int recentH = WindowHeight(recent);
    ::MoveWindow(recent, rc.left, y, w, recentH + 5 * 64, TRUE);
    y += recentH + 4;
    // The size label takes up to 60 pixels at the right of the active-texture label's line.
    int sizeW = std::min(w, 60);
    ::MoveWindow(active, rc.left, y, w - sizeW, labelH, TRUE);
    ::MoveWindow(size, rc.left + w - sizeW, y, sizeW, labelH, TRUE);
    y += labelH + 2;
    int listH = WindowHeight(list);
    ::MoveWindow(list, rc.left, y, w, listH + 200, TRUE);
    y += listH + 2;
    int sbW = ::GetSystemMetrics(SM_CXVSCROLL);
    // The thumbnail window fills the remaining height, with the scroll bar at the right and a
    // 2-pixel gap between them.
    int h = std::max(0, static_cast<int>(rc.bottom) - y);
    ::MoveWindow(m_wndTextures.m_hWnd, rc.left, y, std::max(0, w - sbW - 2), h, TRUE);
    ::MoveWindow(bar, rc.left + w - sbW, y, sbW, h, TRUE);
    // The grid depends on the new window size, so it is recomputed and the slice rebuilt.
    UpdateScrollRange();
    UpdateStatus();
    m_wndTextures.Invalidate(FALSE);
}

BOOL CTextureBrowser::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_KEYUP ||
        pMsg->message == WM_SYSKEYUP) {
        const UINT vk = static_cast<UINT>(pMsg->wParam);
        // Function keys and Ctrl chords skip CDialog's dialog-key handling, so they are not used
        // up as dialog navigation and go on through normal dispatch.
        const BOOL functionKey = vk >= VK_F1 && vk <= VK_F24;
        const BOOL ctrlShortcut = ::GetKeyState(VK_CONTROL) < 0 && vk != VK_CONTROL;
        if (functionKey || ctrlShortcut)
            return CWnd::PreTranslateMessage(pMsg);
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CTextureBrowser::OnContextMenu(CWnd*, CPoint point)
{
    // (-1, -1) comes from the keyboard, so the menu opens 4 pixels inside the browser's top-left
    // corner.
    if (point.x == -1 && point.y == -1) {
        RECT r;
        ::GetWindowRect(m_hWnd, &r);
        point = CPoint(r.left + 4, r.top + 4);
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_TEXTURE_LIST_BAR))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    // Owned by the browser, so the menu's commands reach this message map.
    if (popup)
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CTextureBrowser::OnUpdateProjectCommand(CCmdUI* pCmdUI)
{
    // Commands that need a project are disabled without one.
    pCmdUI->Enable(GetEditorServices()->GetProject() != nullptr);
}

static int SizeOfCommand(UINT id)
{
    switch (id) {
    case ID_TEXTURE_SIZE_32: return 32;
    case ID_TEXTURE_SIZE_48: return 48;
    case ID_TEXTURE_SIZE_64: return 64;
    case ID_TEXTURE_SIZE_128: return 128;
    case ID_TEXTURE_SIZE_256: return 256;
    }
    // Any other ID gives 0, which OnTextureSize ignores.
    return 0;
}

void CTextureBrowser::OnUpdateTextureSize(CCmdUI* pCmdUI)
{
    OnUpdateProjectCommand(pCmdUI);
    // Checks the item whose size matches the current thumbnail size.
    pCmdUI->SetCheck(SizeOfCommand(pCmdUI->m_nID) == m_size);
}

void CTextureBrowser::OnUpdateUsed(CCmdUI* pCmdUI)
{
    OnUpdateProjectCommand(pCmdUI);
    pCmdUI->SetCheck(m_usedOnly ? 1 : 0);
}

void CTextureBrowser::OnTextureSize(UINT nID)
{
    int s = SizeOfCommand(nID);
    if (s == 0)
        return;
    // Only the thumbnail size changes. The grid is recomputed around the current texture.
    m_size = s;
    UpdateScrollRange();
    UpdateStatus();
    m_wndTextures.Invalidate(FALSE);
}

void CTextureBrowser::OnMarkTexture()
{
    // Marking needs a current texture.
    if (!m_pCurrent)
        return;
    if (m_pMarked)
        m_pMarked->flags &= ~TEXTURE_MARKED;
    m_pCurrent->flags |= TEXTURE_MARKED;
    m_pMarked = m_pCurrent;
    // Unlike MarkByName, this writes the mark to the project file.
    if (CIniFile* project = GetEditorServices()->GetProject())
        project->WriteString("Texture", "Marked", m_pMarked->name, TRUE);
    m_wndTextures.Invalidate(FALSE);
}

void CTextureBrowser::OnApplyMarked()
{
    Map* map = GetEditorServices()->GetActiveMap();
    // Without an active map, the user gets a message box and nothing else happens.
    if (!map) {
        Report().Box(MB_OK, "No map is open to apply the marked texture to.\nOpen a map and select the brushes "
                            "first.");
        return;
    }
    map->GetMarkedTexture();
}

void CTextureBrowser::OnSelectBrushes()
{
    Map* map = GetEditorServices()->GetActiveMap();
    // Needs both an active map and a current texture.
    if (map && m_pCurrent)
        map->SelectBrushesByTexture(m_pCurrent);
}

void CTextureBrowser::OnUsed()
{
    // Toggled first, so the rest of the method works in the new mode.
    m_usedOnly = !m_usedOnly;
    CTextureMap& textures = m_pLoader->GetTextureMap();
    CMapPtrToPtr used;
    Map* map = GetEditorServices()->GetActiveMap();
    if (m_usedOnly && map) {
        CMapStringToPtr names;
        // The collected values are the keys of a pointer set, which is then checked against each
        // record's address.
        map->CollectUsedTextures(names);
        CString key;
        void* p;
        for (POSITION pos = names.GetStartPosition(); pos;) {
            names.GetNextAssoc(pos, key, p);
            used.SetAt(p, p);
        }
    }
    CString key;
    void* p;
    for (POSITION pos = textures.GetStartPosition(); pos;) {
        textures.GetNextAssoc(pos, key, p);
        Texture* tex = static_cast<Texture*>(p);
        void* found;
        // Turning the mode off, or having no active map, clears TEXTURE_USED everywhere. In the
        // second case the used-only list is empty.
        if (m_usedOnly && used.Lookup(tex, found))
            tex->flags |= TEXTURE_USED;
        else
            tex->flags &= ~TEXTURE_USED;
    }
    // The recent list stays: its names are drawn as long as they are listed.
    std::vector<CString> recent = m_recent;
    // ClearLists empties m_recent, so the saved copy is put back afterwards.
    ClearLists();
    m_recent = recent;
    FillTextureCombo();
    UpdateScrollRange();
    UpdateStatus();
    ShowProjectTextures();
}

void CTextureBrowser::OnSelectWads()
{
    // Changing wads unloads the textures, which open maps still point at.
    if (AnyMapOpen()) {
        Report().Box(MB_OK, "In order to select new wads, you\nmust close all current maps first.");
        return;
    }
    CSelectWadsDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    // Unloads through the same checks as the message would.
    OnUnloadTextures(0, 0);
    if (GetEditorServices()->GetProject()) {
        m_loadRequested = TRUE;
        // Loads again only when the unload emptied the map.
        if (m_pLoader->GetTextureMap().IsEmpty())
            LoadAndShow(TRUE);
    }
    m_wndTextures.Invalidate(FALSE);
    GetDlgItem(IDC_RECENT_TEXTURES)->Invalidate();
}

void CTextureBrowser::OnBarCommand(UINT nID)
{
    if (SECControlBar* bar = FindOwningBar())
        bar->SendMessage(WM_COMMAND, nID, 0);
}

void CTextureBrowser::OnUpdateBarCommand(CCmdUI* pCmdUI)
{
    SECControlBar* bar = FindOwningBar();
    if (!bar) {
        // Without an owning bar, every bar command is disabled.
        pCmdUI->Enable(FALSE);
        return;
    }
    BOOL inMain = bar->IsMDIChild();
    switch (pCmdUI->m_nID) {
    // Docking is off inside the main window, and the bar's own update handler is not allowed to
    // turn it back on.
    case ID_SEC_ALLOWDOCKING:
        pCmdUI->Enable(!inMain);
        bar->OnCmdMsg(ID_SEC_ALLOWDOCKING, CN_UPDATE_COMMAND_UI, pCmdUI, nullptr);
        if (inMain)
            pCmdUI->Enable(FALSE);
        break;
    case ID_SEC_HIDE: pCmdUI->Enable(TRUE); break;
    case ID_SEC_MDIFLOAT:
        pCmdUI->Enable(TRUE);
        // Checked while the bar lives as an MDI child.
        pCmdUI->SetCheck(inMain ? 1 : 0);
        break;
    }
}
