// The Resource window and its map and object lists.
#include "ResourceWindow.h"
#include "EditorApp.h"
#include "MainFrame.h"
#include "Map.h"
#include "MapData.h"
#include "MapText.h"
#include "PathIterator.h"
#include "Reporter.h"
#include "SECRes.h"
#include "Services.h"
#include "ShellRes.h"
#include "Tokenizer.h"
#include "SelectWadsDlg.h"
#include "IniFile.h"
#include "Thing.h"
#include "afxdlgs.h"
#include "../res/resource.h"
#include <vector>

// The application object as the editor's own class; null when AfxGetApp returns some other kind of
// app, since dynamic_cast yields null for a wrong type.
static CEditorApp* EditorApp()
{
    return dynamic_cast<CEditorApp*>(AfxGetApp());
}

// The main frame reached through the editor app. It is null when either the app or its frame is
// missing, so every caller below checks it before use.
static CMainFrame* ShellFrame()
{
    CEditorApp* pApp = EditorApp();
    return pApp ? pApp->GetMainFrame() : nullptr;
}

// A project counts as open exactly when the services hold a project object.
static BOOL ProjectOpen()
{
    return GetEditorServices()->GetProject() != nullptr;
}

// The text before the last backslash, or empty when there is none or it is the first character
// (cut must be above 0): "C:\maps\a.map" gives "C:\maps", "\a.map" gives "".
static CString DirectoryOf(const CString& path)
{
    int cut = path.ReverseFind('\\');
    return cut > 0 ? path.Left(cut) : CString();
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CGuiFontListBox, CListBox)

BOOL CGuiFontListBox::CreateList(CWnd* pParent, UINT nID, DWORD dwExtraStyle)
{
    // LBS_SORT orders entries by their shown text, not by path. LBS_NOINTEGRALHEIGHT lets the list
    // take any height its tab gives it. dwExtraStyle is where the object list adds
    // LBS_EXTENDEDSEL; the 10x10 rectangle is only a starting size.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                  dwExtraStyle;
    if (!CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", nullptr, style, CRect(0, 0, 10, 10), pParent, nID))
        return FALSE;
    // The stock GUI font replaces the list box's system font; TRUE redraws with it at once.
    SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))), TRUE);
    return TRUE;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CProjectFileList, CGuiFontListBox)

BEGIN_MESSAGE_MAP(CProjectFileList, CGuiFontListBox)
    ON_MESSAGE(WM_RESOURCE_CLEAR, OnClearList)
    ON_WM_CONTEXTMENU()
    ON_COMMAND_RANGE(ID_SEC_ALLOWDOCKING, ID_SEC_MDIFLOAT, OnBarCommand)
END_MESSAGE_MAP()

CProjectFileList::~CProjectFileList()
{
    // Each entry's path string is heap data owned by the list, so it is freed while the window and
    // its items still exist.
    if (m_hWnd)
        Clear();
}

CString CProjectFileList::DisplayText(const CString& path, BOOL compact)
{
    // The file name without its extension, as the WAD lists show theirs.
    return compact ? CompactWadName(path) : path;
}

BOOL CProjectFileList::IsCompact()
{
    // Read under the kind's own section, so the map and object lists keep separate settings; the
    // default 1 means compact names until the user turns them off.
    return GetEditorServices()->GetProfileInt(GetKind().section, "Compact Names", 1) != 0;
}

BOOL CProjectFileList::AddEntry(const CString& path)
{
    // With LBS_SORT the returned index is wherever the entry was sorted to. A negative result
    // means nothing was added, and then no path string is allocated.
    int index = AddString(DisplayText(path, IsCompact()));
    if (index < 0)
        return FALSE;
    // The full path rides along as item data, one new CString per entry; Clear, DeleteChosenFile
    // and OnDeleteObject are where it is deleted.
    SetItemDataPtr(index, new CString(path));
    return TRUE;
}

const CString* CProjectFileList::GetPath(int index) const
{
    // Out-of-range indexes, including the -1 that GetCurSel and GetChosenIndex give with no
    // choice, return null, so callers can pass them straight in.
    if (!m_hWnd || index < 0 || index >= GetCount())
        return nullptr;
    void* p = GetItemDataPtr(index);
    // GetItemDataPtr signals failure with (void*)-1, which is treated as no path.
    return p == reinterpret_cast<void*>(-1) ? nullptr : static_cast<const CString*>(p);
}

void CProjectFileList::Clear()
{
    // The list box frees no item data itself, so every path string is deleted before ResetContent
    // drops the entries.
    for (int i = 0; i < GetCount(); ++i)
        delete GetPath(i);
    ResetContent();
}

BOOL CProjectFileList::LoadFiles()
{
    const Kind& kind = GetKind();
    CPathIterator it;
    // The iterator lists the directories under the kind's key ("Maps" or "Objects"). When it
    // cannot start, the list is left untouched and FALSE returns.
    if (!it.Init(kind.key, kind.nNoPathsText, "map"))
        return FALSE;
    CWaitCursor wait;
    Report().Status("%s", kind.loading);
    int added = 0;
    // NextDirectory yields an empty string when the directories run out.
    for (CString dir = it.NextDirectory(); !dir.IsEmpty(); dir = it.NextDirectory()) {
        WIN32_FIND_DATAA data;
        CString base = dir;
        // Adds a trailing backslash when missing, so "C:\maps" becomes "C:\maps\" and the pattern
        // reads "C:\maps\*.map".
        if (base.Right(1) != "\\")
            base += "\\";
        HANDLE find = ::FindFirstFileA(base + "*.map", &data);
        // A directory that cannot be searched, or has no match, is skipped without a word.
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            // The wildcard search can also return names whose extension only begins with "map", so
            // each name is checked again for the exact extension. Folders are never added, and
            // neither are names the list refused.
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && HasExactExtension(data.cFileName, "map") &&
                AddEntry(base + data.cFileName))
                ++added;
        } while (::FindNextFileA(find, &data));
        ::FindClose(find);
    }
    // Zero files found still returns TRUE, because the scan itself ran; the user then gets a box
    // instead of a status line.
    if (added > 0)
        Report().StatusId(kind.nLoadedText);
    else
        Report().BoxId(MB_OK | MB_ICONINFORMATION, kind.nNoneFoundText);
    return TRUE;
}

void CProjectFileList::ApplyCompactNames()
{
    BOOL compact = IsCompact();
    // A 500-pixel horizontal extent lets full paths scroll sideways; compact names need no
    // scrolling.
    SetHorizontalExtent(compact ? 0 : 500);
    // The caret stands for the selection in multi-select mode. It is remembered by index, which
    // stays valid because the rebuild keeps every entry in its place.
    int selected = (GetStyle() & LBS_EXTENDEDSEL) ? GetCaretIndex() : GetCurSel();
    BOOL hadSelection = (GetStyle() & LBS_EXTENDEDSEL) ? GetSelCount() > 0 : selected >= 0;
    SetRedraw(FALSE);
    for (int i = 0; i < GetCount(); ++i) {
        const CString* path = GetPath(i);
        if (!path)
            continue;
        // The data pointer is taken before DeleteString removes the entry with it, then attached
        // to the re-inserted text at the same index.
        void* data = GetItemDataPtr(i);
        // Inserting at an index never sorts: the entry keeps its place and its path.
        DeleteString(i);
        InsertString(i, DisplayText(*path, compact));
        SetItemDataPtr(i, data);
    }
    // Only one entry is reselected, even in multi-select mode: the caret entry, and only if
    // something was selected before.
    if (hadSelection && selected >= 0) {
        if (GetStyle() & LBS_EXTENDEDSEL)
            SetSel(selected, TRUE);
        else
            SetCurSel(selected);
    }
    // Drawing is held during the per-entry delete and insert, then the whole list is drawn once.
    SetRedraw(TRUE);
    Invalidate();
}

void CProjectFileList::OnCompactNames()
{
    // Flips the stored setting, so the IsCompact call inside ApplyCompactNames already reads the
    // new value.
    GetEditorServices()->WriteProfileInt(GetKind().section, "Compact Names", IsCompact() ? 0 : 1);
    ApplyCompactNames();
}

void CProjectFileList::SelectPath(const CString& path)
{
    // Matches full paths without regard to case, and the first match wins. With no match the
    // selection stays as it was.
    for (int i = 0; i < GetCount(); ++i) {
        const CString* p = GetPath(i);
        if (p && p->CompareNoCase(path) == 0) {
            if (GetStyle() & LBS_EXTENDEDSEL) {
                // SetSel with index -1 clears every selection first, so the path ends up as the
                // only one selected.
                SetSel(-1, FALSE);
                SetSel(i, TRUE);
                SetCaretIndex(i);
            } else {
                SetCurSel(i);
            }
            return;
        }
    }
}

int CProjectFileList::GetChosenIndex() const
{
    if (GetStyle() & LBS_EXTENDEDSEL) {
        int caret = GetCaretIndex();
        // The caret counts only if its own entry is selected: with items 1 and 2 selected and the
        // caret on 3, the result is -1.
        return GetSelCount() > 0 && caret >= 0 && GetSel(caret) > 0 ? caret : -1;
    }
    return GetCurSel();
}

void CProjectFileList::DeleteChosenFile(UINT nFailedText)
{
    int index = GetChosenIndex();
    // With no chosen entry the index is -1 and GetPath returns null, so nothing is asked.
    const CString* path = GetPath(index);
    if (!path)
        return;
    if (Report().BoxId(MB_YESNO | MB_ICONQUESTION, IDS_CONFIRM_DELETE, static_cast<LPCSTR>(*path)) != IDYES)
        return;
    // When the file cannot be deleted, its entry and path string stay in the list.
    if (!::DeleteFileA(*path)) {
        Report().BoxId(MB_OK | MB_ICONEXCLAMATION, nFailedText);
        return;
    }
    // The path string is freed before its entry goes, since the entry is the only thing that
    // points to it.
    delete path;
    DeleteString(index);
}

LRESULT CProjectFileList::OnClearList(WPARAM, LPARAM)
{
    // The Resource bar forwards WM_RESOURCE_CLEAR here when the lists are to be emptied.
    Clear();
    return 0;
}

void CProjectFileList::OnBarCommand(UINT nID)
{
    // The docking commands belong to the Resource window.
    if (CMainFrame* pFrame = ShellFrame())
        pFrame->m_wndResourceBar.SendMessage(WM_COMMAND, nID, 0);
}

void CProjectFileList::PrepareContextMenu(CMenu* pPopup, UINT nRescan, UINT nCompact, UINT nDelete)
{
    CMainFrame* pFrame = ShellFrame();
    // The docking items show the Resource bar's state, or are set with a null bar when there is no
    // frame.
    SetDockingMenuItems(pPopup, pFrame ? &pFrame->m_wndResourceBar : nullptr);
    pPopup->EnableMenuItem(nDelete, MF_BYCOMMAND | (GetChosenIndex() >= 0 ? MF_ENABLED : MF_GRAYED));
    pPopup->CheckMenuItem(nCompact, MF_BYCOMMAND | (IsCompact() ? MF_CHECKED : MF_UNCHECKED));
    // Rescan and compact names both need an open project. Delete only needs a chosen entry.
    UINT project = ProjectOpen() ? MF_ENABLED : MF_GRAYED;
    pPopup->EnableMenuItem(nRescan, MF_BYCOMMAND | project);
    pPopup->EnableMenuItem(nCompact, MF_BYCOMMAND | project);
}

void CProjectFileList::OnContextMenu(CWnd*, CPoint point)
{
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->ActivateFrame();
    CMenu menu;
    // The runtime class picks the menu: the map list gets its own menu, and any other list gets
    // the object list's menu.
    UINT nMenu = IsKindOf(RUNTIME_CLASS(CMapListBox)) ? IDR_MAP_LIST_MENU : IDR_OBJECT_LIST_MENU;
    if (!menu.LoadMenu(nMenu))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    // Each list kind enables its own items through PrepareMenu.
    PrepareMenu(pPopup);
    // The items' states are set here: the list, not the frame, answers these commands.
    UINT nCmd = pPopup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, point.x, point.y, this);
    // With TPM_RETURNCMD the chosen command comes back instead of being posted. It is then sent to
    // the list itself, which routes it through its message map; 0 means the menu was dismissed.
    if (nCmd != 0)
        SendMessage(WM_COMMAND, nCmd, 0);
}

// ---------------------------------------------------------------------------
// Map list

IMPLEMENT_DYNAMIC(CMapListBox, CProjectFileList)

BEGIN_MESSAGE_MAP(CMapListBox, CProjectFileList)
    ON_MESSAGE(WM_RESOURCE_REFRESH, OnRefreshList)
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(ID_MAPLIST_RESCAN, OnRescan)
    ON_COMMAND(ID_MAPLIST_COMPACT, OnCompactNames)
    ON_COMMAND_RANGE(ID_MAPLIST_OPEN_TOP, ID_MAPLIST_OPEN_ALL, OnOpenView)
    ON_COMMAND(ID_MAPLIST_DELETE, OnDeleteMap)
END_MESSAGE_MAP()

const CProjectFileList::Kind& CMapListBox::GetKind() const
{
    // The fields are the settings section, the iterator key, the no-paths text id, the loading
    // status text, the loaded text id and the none-found text id.
    static const Kind kind = {"Map List",       "Maps", IDS_NO_MAP_PATHS, "Loading Maps...", IDS_MAPS_LOADED,
                              IDS_NO_MAPS_FOUND};
    return kind;
}

int CMapListBox::DoubleClickViewCode(int setting)
{
    // Settings 0 to 3 pick XY, XZ, YZ or all four windows. Any other value gives 0, which
    // OpenChosen ignores.
    static const int codes[4] = {VIEW_XY, VIEW_XZ, VIEW_YZ, VIEW_ALL_FOUR};
    return setting >= 0 && setting < 4 ? codes[setting] : 0;
}

LRESULT CMapListBox::OnRefreshList(WPARAM, LPARAM)
{
    OnRescan();
    return 0;
}

void CMapListBox::OnRescan()
{
    // The list is cleared first, so closing the project leaves it empty rather than stale.
    Clear();
    if (!ProjectOpen())
        return;
    LoadMaps();
    // Sets the same extent that ApplyCompactNames would, since the new entries are shown in the
    // current name mode.
    SetHorizontalExtent(IsCompact() ? 0 : 500);
}

void CMapListBox::AddSavedMap(const CString& path)
{
    // A saved map joins the list only while a project is open, and only once.
    if (!m_hWnd || !ProjectOpen())
        return;
    for (int i = 0; i < GetCount(); ++i)
        if (GetPath(i) && GetPath(i)->CompareNoCase(path) == 0)
            return;
    int cut = path.ReverseFind('\\');
    // A path without a backslash has no folder to compare, so it is not added.
    if (cut < 0)
        return;
    // Folders are compared through DirectoryKey on both sides, and the map is added only when its
    // folder is one of the project's Maps directories. No id is given for the no-paths text here.
    const CString folder = DirectoryKey(path.Left(cut));
    CPathIterator it;
    if (!it.Init(GetKind().key, 0, "map"))
        return;
    for (CString dir = it.NextDirectory(); !dir.IsEmpty(); dir = it.NextDirectory()) {
        if (DirectoryKey(dir) == folder) {
            AddEntry(path);
            return;
        }
    }
}

void CMapListBox::OpenChosen(int viewCode)
{
    // The map list is single-select (made without LBS_EXTENDEDSEL), so GetCurSel is the chosen
    // map.
    const CString* path = GetPath(GetCurSel());
    CMainFrame* pFrame = ShellFrame();
    if (!path || !pFrame || viewCode == 0)
        return;
    CString copy = *path;   // the open may refill the list
    pFrame->OpenMap(copy, viewCode);
}

void CMapListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Default runs first so the list box handles the double-click's selection before GetCurSel is
    // read.
    Default();
    (void)nFlags;
    (void)point;
    // The "Double Click" setting is kept between 0 and 3 and defaults to 3, which opens all four
    // windows.
    OpenChosen(DoubleClickViewCode(GetEditorServices()->GetProfileIntInRange("Map Bar", "Double Click", 3, 0, 3)));
}

void CMapListBox::OnOpenView(UINT nID)
{
    static const int codes[4] = {VIEW_XY, VIEW_XZ, VIEW_YZ, VIEW_ALL_FOUR};
    // The index counts up from ID_MAPLIST_OPEN_TOP, which assumes four consecutive ids up to
    // ID_MAPLIST_OPEN_ALL, in XY, XZ, YZ, all-four order.
    OpenChosen(codes[nID - ID_MAPLIST_OPEN_TOP]);
}

void CMapListBox::OnDeleteMap()
{
    const CString* path = GetPath(GetCurSel());
    if (!path)
        return;
    CMainFrame* pFrame = ShellFrame();
    // A map open in the editor is never deleted; the user is told instead.
    if (pFrame && pFrame->IsMapOpen(*path)) {
        Report().BoxId(MB_OK | MB_ICONEXCLAMATION, IDS_MAP_OPEN_NOT_DELETED, static_cast<LPCSTR>(*path));
        return;
    }
    DeleteChosenFile(IDS_MAP_NOT_DELETED);
}

void CMapListBox::PrepareMenu(CMenu* pPopup)
{
    PrepareContextMenu(pPopup, ID_MAPLIST_RESCAN, ID_MAPLIST_COMPACT, ID_MAPLIST_DELETE);
    // The open items need both a selected map and an open project.
    UINT open = GetCurSel() >= 0 && ProjectOpen() ? MF_ENABLED : MF_GRAYED;
    for (UINT id = ID_MAPLIST_OPEN_TOP; id <= ID_MAPLIST_OPEN_ALL; ++id)
        pPopup->EnableMenuItem(id, MF_BYCOMMAND | open);
}

// ---------------------------------------------------------------------------
// Object list

IMPLEMENT_DYNAMIC(CObjectList, CProjectFileList)

BEGIN_MESSAGE_MAP(CObjectList, CProjectFileList)
    ON_MESSAGE(WM_RESOURCE_INIT, OnRegisterDropTarget)
    ON_MESSAGE(WM_RESOURCE_REFRESH, OnRefreshList)
    ON_WM_LBUTTONDOWN()
    ON_COMMAND(ID_OBJLIST_RESCAN, OnRescan)
    ON_COMMAND(ID_OBJLIST_COMPACT, OnCompactNames)
    ON_COMMAND(ID_OBJLIST_DELETE, OnDeleteObject)
END_MESSAGE_MAP()

CObjectList::CObjectList() : m_dropTarget(this) {}

const CProjectFileList::Kind& CObjectList::GetKind() const
{
    static const Kind kind = {"Object List",       "Objects", IDS_NO_OBJECT_PATHS, "Loading Objects...",
                              IDS_OBJECTS_LOADED, IDS_NO_OBJECTS_FOUND};
    return kind;
}

BOOL CObjectList::LoadObjects()
{
    // Clearing before loading means files deleted on disk drop out and no entry is listed twice.
    Clear();
    return LoadFiles();
}

LRESULT CObjectList::OnRegisterDropTarget(WPARAM, LPARAM)
{
    // The bar sends WM_RESOURCE_INIT on to this list. A failed registration is only reported; the
    // list still works without drops.
    if (!m_dropTarget.Register(this))
        Report().Box(MB_OK | MB_ICONEXCLAMATION, "%s", "Ole Register Drop Target Failed");
    return 0;
}

LRESULT CObjectList::OnRefreshList(WPARAM, LPARAM)
{
    // The list is cleared even when no project is open, so it empties with the project.
    Clear();
    if (!ProjectOpen())
        return 0;
    SetRedraw(FALSE);
    LoadObjects();
    SetRedraw(TRUE);
    Invalidate();
    SetHorizontalExtent(IsCompact() ? 0 : 500);
    return 0;
}

void CObjectList::OnRescan()
{
    // Unlike the refresh, the rescan neither checks for a project nor resets the horizontal
    // extent; LoadObjects clears the list and reloads it.
    LoadObjects();
    Invalidate();
}

void CObjectList::OnDeleteObject()
{
    int count = GetSelCount();
    // With one entry selected, or none, the single-entry path asks and deletes; it returns by
    // itself when nothing is chosen.
    if (count <= 1) {
        DeleteChosenFile(IDS_OBJECT_NOT_DELETED);
        return;
    }
    // Several objects: one question that names them all, then each goes.
    std::vector<int> chosen(static_cast<size_t>(count));
    // GetSelItems may report fewer entries than were asked for, so the vector is cut to what it
    // filled.
    count = GetSelItems(count, chosen.data());
    chosen.resize(count > 0 ? static_cast<size_t>(count) : 0);
    CString names;
    for (int index : chosen)
        if (const CString* path = GetPath(index))
            names += (names.IsEmpty() ? "" : "\n") + *path;
    // The box names how many files go, then their paths, one per line.
    if (Report().BoxId(MB_YESNO | MB_ICONQUESTION, IDS_CONFIRM_DELETE_FILES, static_cast<int>(chosen.size()),
                       static_cast<LPCSTR>(names)) != IDYES)
        return;
    BOOL failed = FALSE;
    // Deleting from the highest index down keeps the lower indexes valid. With 2 and 5 selected, 5
    // goes first and 2 is still 2.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const CString* path = GetPath(*it);
        if (!path)
            continue;
        // A file that will not delete keeps its entry while the rest go on; one box at the end
        // covers every failure.
        if (!::DeleteFileA(*path)) {
            failed = TRUE;
            continue;
        }
        delete path;
        DeleteString(*it);
    }
    if (failed)
        Report().BoxId(MB_OK | MB_ICONEXCLAMATION, IDS_OBJECT_NOT_DELETED);
}

void CObjectList::RefreshAndSelect(const CString& path)
{
    // The list is reloaded so the saved file appears, then that entry is selected.
    LoadObjects();
    SelectPath(path);
}

void CObjectList::PrepareMenu(CMenu* pPopup)
{
    PrepareContextMenu(pPopup, ID_OBJLIST_RESCAN, ID_OBJLIST_COMPACT, ID_OBJLIST_DELETE);
}

HGLOBAL CObjectList::PackObjectFile(const CString& path)
{
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        CString cause = SystemErrorText(::GetLastError());
        Report().Box(MB_OK | MB_ICONEXCLAMATION, "Couldn't open file %s for reading\nCause: %s",
                     static_cast<LPCSTR>(path), static_cast<LPCSTR>(cause));
        return nullptr;
    }
    LARGE_INTEGER size = {};
    // An unreadable size, an empty file and one above 0x7FFFFFF0 bytes are all refused with the
    // same message; the upper limit keeps the length within an int for CString.
    if (!::GetFileSizeEx(file, &size) || size.QuadPart == 0 || size.QuadPart > 0x7FFFFFF0) {
        ::CloseHandle(file);
        Report().Box(MB_OK | MB_ICONEXCLAMATION, "The brush file %s is empty", static_cast<LPCSTR>(path));
        return nullptr;
    }
    CString text;
    DWORD n = static_cast<DWORD>(size.QuadPart);
    char* buffer = text.GetBuffer(static_cast<int>(n));
    DWORD read = 0;
    BOOL ok = ::ReadFile(file, buffer, n, &read, nullptr) && read == n;
    // The error code is taken before CloseHandle can replace it.
    DWORD error = ::GetLastError();
    ::CloseHandle(file);
    // The text keeps all n bytes only on a full read; a failed read leaves it empty.
    text.ReleaseBuffer(ok ? static_cast<int>(n) : 0);
    if (!ok) {
        CString cause = SystemErrorText(error);
        Report().Box(MB_OK | MB_ICONEXCLAMATION, "Couldn't read file %s\nCause: %s", static_cast<LPCSTR>(path),
                     static_cast<LPCSTR>(cause));
        return nullptr;
    }
    // Refused as every reader of map text refuses it, before the drag begins.
    const CString utf16 = Utf16Reason(text, static_cast<size_t>(text.GetLength()));
    // An empty reason means the text is acceptable. Any other reason names why it is refused.
    if (!utf16.IsEmpty()) {
        Report().Box(MB_OK | MB_ICONEXCLAMATION, "%s %s\nIt was not dragged.", static_cast<LPCSTR>(path),
                     static_cast<LPCSTR>(utf16));
        return nullptr;
    }
    // Object files are partial maps; the block begins at their first brace after the comments
    // before it (a comment may hold a brace of its own).
    int start = 0;
    {
        // The tokenizer runs on a buffer of a copy, so text stays unchanged and the token's offset
        // from that buffer gives the same position in text.
        CString scan = text;
        char* buffer = scan.GetBuffer(0);
        CTokenizer tok;
        tok.Init(buffer);
        MapToken first;
        // The first token comes after any leading comments. With no token at all, start is the end
        // of the text, so the brace search fails and the file counts as empty.
        start = tok.Peek(first) ? static_cast<int>(first.start - buffer) : scan.GetLength();
    }
    // For "// {x}" followed by a line "{ ...", the brace inside the comment lies before the first
    // token and is skipped, and the block starts at the second line.
    int brace = text.Find('{', start);
    if (brace < 0) {
        Report().Box(MB_OK | MB_ICONEXCLAMATION, "The brush file %s is empty", static_cast<LPCSTR>(path));
        return nullptr;
    }
    CString body = text.Mid(brace);
    // Everything from that brace to the end of the file is packed as map data.
    HGLOBAL h = PackMapData(body, static_cast<SIZE_T>(body.GetLength()));
    if (!h)
        Report().Box(MB_OK | MB_ICONEXCLAMATION, "%s", "Couldn't allocate memory for Drag and Drop brushes");
    return h;
}

COleDataSource* CObjectList::MakeDragSource(const CString& path)
{
    // Without the format (its registration failed, which the start told) nothing is dragged.
    const UINT cf = GetMapDataFormat();
    HGLOBAL h = cf != 0 ? PackObjectFile(path) : nullptr;
    if (!h)
        return nullptr;
    COleDataSource* pSource = new COleDataSource;
    pSource->CacheGlobalData(static_cast<CLIPFORMAT>(cf), h); // the source owns the blocks
    const UINT cfFile = GetObjectFileFormat();
    // The file path is a second, optional format: without it the drag still carries the objects.
    HGLOBAL hPath = cfFile != 0 ? PackObjectFilePath(path) : nullptr;
    if (hPath)
        pSource->CacheGlobalData(static_cast<CLIPFORMAT>(cfFile), hPath);
    return pSource;
}

void CObjectList::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    // Default lets the list box handle the click first, so the chosen index already reflects it.
    Default();
    UINT cf = GetMapDataFormat();
    const CString* path = GetPath(GetChosenIndex());
    if (GetChosenIndex() < 0 || cf == 0)
        return;
    if (!path) {
        Report().Box(MB_OK, "%s", "Item selected, but no item data was found!");
        return;
    }
    // A click only selects: the drag begins when the held button moves the mouse past the
    // system's drag distance.
    if (::GetKeyState(VK_LBUTTON) >= 0)
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    // The list box captured the mouse on its button press; it is released so DragDetect can track
    // the mouse itself.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // DragDetect wants screen coordinates, and it is false when the button comes up before the
    // mouse moves far enough.
    if (!::DragDetect(m_hWnd, screen))
        return;
    COleDataSource* pSource = MakeDragSource(*path);
    if (!pSource)
        return;
    // The objects stay in their file: only a copy can be dropped.
    m_bDragging = TRUE;
    // m_bDragging stays TRUE for the whole modal drag, so the list's own drop target refuses what
    // it is dragging.
    pSource->DoDragDrop(DROPEFFECT_COPY);
    m_bDragging = FALSE;
    // Empty frees the cached blocks, and InternalRelease drops the reference that new gave the
    // source.
    pSource->Empty();
    pSource->InternalRelease();
    // The drag took the real button release, so one is sent to end the list box's click state.
    SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

BOOL CObjectList::SaveSelectionAsObject()
{
    CEditorServices* services = GetEditorServices();
    Map* pMap = services->GetActiveMap();
    // Without an active map there is no selection to save.
    if (!pMap)
        return FALSE;
    CEditorApp* pApp = EditorApp();
    // The dialog starts in the last object folder, else the project's first Objects directory,
    // else wherever the dialog chooses.
    CString initial = pApp ? pApp->m_strLastObjectDir : CString();
    if (initial.IsEmpty()) {
        CPathIterator it;
        if (it.Init("Objects", IDS_NO_OBJECT_PATHS, "map"))
            initial = it.NextDirectory();
    }
    CString filter;
    filter.LoadString(IDS_MAP_FILTER);
    // A save dialog (FALSE) that adds "map" to names without an extension and asks before
    // overwriting.
    CFileDialog dlg(FALSE, "map", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    if (!initial.IsEmpty())
        dlg.m_ofn.lpstrInitialDir = initial;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    CString path = dlg.GetPathName();
    // The next save starts where this object went.
    if (pApp && !DirectoryOf(path).IsEmpty())
        pApp->m_strLastObjectDir = DirectoryOf(path);
    // On a failed write the list is not reloaded.
    if (!pMap->WriteObjectFile(path))
        return FALSE;
    RefreshAndSelect(path);
    return TRUE;
}

// ---------------------------------------------------------------------------
// The object list's drop target

// Drops are refused in the screen's top-left corner, where no list is.
static DROPEFFECT ObjectDropEffect(CWnd* pWnd, COleDataObject* pDataObject, CPoint point)
{
    UINT cf = GetMapDataFormat();
    // Only data in the map format can be dropped.
    if (!pWnd || !pDataObject || cf == 0 || !pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(cf)))
        return DROPEFFECT_NONE;
    // An object dragged out of the list is no new object for it.
    auto* pList = dynamic_cast<CObjectList*>(pWnd);
    if (pList && pList->IsDragging())
        return DROPEFFECT_NONE;
    pWnd->ClientToScreen(&point);
    // The point is in screen coordinates here: a drop at (30, 40) falls within 0 to 50 on both
    // axes and is refused.
    if (point.x >= 0 && point.x <= 50 && point.y >= 0 && point.y <= 50)
        return DROPEFFECT_NONE;
    // A drop on the list saves a copy: the dragging view keeps its objects.
    return DROPEFFECT_COPY;
}

DROPEFFECT CObjectDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD, CPoint point)
{
    return ObjectDropEffect(pWnd, pDataObject, point);
}

DROPEFFECT CObjectDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD, CPoint point)
{
    return ObjectDropEffect(pWnd, pDataObject, point);
}

void CObjectDropTarget::OnDragLeave(CWnd* pWnd)
{
    COleDropTarget::OnDragLeave(pWnd);
}

BOOL CObjectDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint)
{
    UINT cf = GetMapDataFormat();
    // A drop coming from the list's own drag is refused.
    if (!m_pList || !pDataObject || cf == 0 || m_pList->IsDragging())
        return FALSE;
    // What is saved is the active map's selection; the block only has to be ours.
    HGLOBAL h = pDataObject->GetGlobalData(static_cast<CLIPFORMAT>(cf));
    CString text;
    // Only whether the block unpacks is checked; its text is not used. GetGlobalData hands the
    // caller its own copy, so it is freed here.
    BOOL ok = UnpackMapData(h, text);
    if (h)
        ::GlobalFree(h);
    if (!ok)
        return FALSE;
    return m_pList->SaveSelectionAsObject();
}

// ---------------------------------------------------------------------------
// The bar

IMPLEMENT_DYNAMIC(CProjectBar, SECControlBar)

BEGIN_MESSAGE_MAP(CProjectBar, SECControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_RESOURCE_INIT, OnForwardInit)
    ON_MESSAGE(WM_RESOURCE_REFRESH, OnForwardRefresh)
    ON_MESSAGE(WM_RESOURCE_CLEAR, OnForwardClear)
END_MESSAGE_MAP()

CProjectBar::CProjectBar() = default;

int CProjectBar::OnCreate(LPCREATESTRUCT lpcs)
{
    // The base bar is made first; any failure after that returns -1 and fails the bar's creation.
    if (SECControlBar::OnCreate(lpcs) == -1)
        return -1;
    if (!m_tabWnd.Create(this, WS_CHILD | WS_VISIBLE | SEC_TABS_BOTTOM, IDC_RESOURCE_TABS))
        return -1;
    // The map list is single-select, while the object list allows several selections for its
    // multi-file delete.
    if (!m_mapList.CreateList(&m_tabWnd, IDC_MAP_LIST, 0) ||
        !m_objectList.CreateList(&m_tabWnd, IDC_OBJECT_LIST, LBS_EXTENDEDSEL) || !m_textureBrowser.Create(&m_tabWnd))
        return -1;
    m_tabWnd.AddTab(&m_mapList, "Maps");
    m_tabWnd.AddTab(&m_objectList, "Objects");
    m_tabWnd.AddTab(&m_textureBrowser, "Textures");
    // Icons are set by tab index, in the order the tabs were added: 0 Maps, 1 Objects, 2 Textures.
    m_tabWnd.SetTabIconId(0, IDI_TAB_MAPS);
    m_tabWnd.SetTabIconId(1, IDI_TAB_OBJECTS);
    m_tabWnd.SetTabIconId(2, IDI_TAB_TEXTURES);
    m_tabWnd.ActivateTab(0);
    return 0;
}

void CProjectBar::OnSize(UINT nType, int cx, int cy)
{
    // A size that arrives before the tab window exists is skipped.
    if (m_tabWnd.m_hWnd) {
        CRect inside;
        GetClientRect(&inside);
        // CalcInsideRect removes the bar's own borders, taking its orientation into account, so
        // the tabs fill only what is left.
        CalcInsideRect(inside, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
        m_tabWnd.SetWindowPos(nullptr, inside.left, inside.top, inside.Width(), inside.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SECControlBar::OnSize(nType, cx, cy);
}

LRESULT CProjectBar::OnForwardInit(WPARAM wParam, LPARAM lParam)
{
    // Init goes to the object list, which registers its drop target, and to the texture browser;
    // the map list needs none.
    m_objectList.SendMessage(WM_RESOURCE_INIT, wParam, lParam);
    m_textureBrowser.SendMessage(WM_TEXTURE_INIT, wParam, lParam);
    return 0;
}

LRESULT CProjectBar::OnForwardRefresh(WPARAM wParam, LPARAM lParam)
{
    // A refresh reloads all three tabs: maps, objects and textures.
    m_mapList.SendMessage(WM_RESOURCE_REFRESH, wParam, lParam);
    m_objectList.SendMessage(WM_RESOURCE_REFRESH, wParam, lParam);
    m_textureBrowser.SendMessage(WM_TEXTURE_LOAD, wParam, lParam);
    return 0;
}

LRESULT CProjectBar::OnForwardClear(WPARAM wParam, LPARAM lParam)
{
    // Clearing empties both lists and unloads the texture browser.
    m_mapList.SendMessage(WM_RESOURCE_CLEAR, wParam, lParam);
    m_objectList.SendMessage(WM_RESOURCE_CLEAR, wParam, lParam);
    m_textureBrowser.SendMessage(WM_TEXTURE_UNLOAD, wParam, lParam);
    return 0;
}

// Does nothing, so the bar runs no command-UI update of its own.
void CProjectBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}
