// The browser, Select Wads and the Texture Adjustment window on the real WADs and maps of the
// shared data folder (skipped when it is absent).
#include "BrowserFixture.h"
#include "SelectWadsDlg.h"
#include "TextureAdjustDlg.h"
#include "shareddata.h"
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <utility>

namespace {

CString DataRoot()
{
    CString root = shareddata::Root().c_str();
    DWORD a = ::GetFileAttributesA(root);
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY))
        return "";
    return root;
}

// The mip pixels of textures, by upper-case name.
using Pixels = std::map<std::string, std::vector<BYTE>>;

// The mip pixels of every texture of a WAD file.
Pixels ReadMipPixels(const CString& path)
{
    Pixels out;
    std::ifstream f(static_cast<LPCSTR>(path), std::ios::binary);
    std::vector<char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto i32 = [&](size_t at) {
        return static_cast<int>(static_cast<BYTE>(d[at]) | static_cast<BYTE>(d[at + 1]) << 8 |
                                static_cast<BYTE>(d[at + 2]) << 16 | static_cast<DWORD>(static_cast<BYTE>(d[at + 3])) << 24);
    };
    if (d.size() < 12)
        return out;
    int n = i32(4), dir = i32(8);
    for (int k = 0; k < n; ++k) {
        size_t e = static_cast<size_t>(dir) + static_cast<size_t>(k) * 32;
        if (static_cast<BYTE>(d[e + 12]) != 0x44)
            continue;
        size_t at = static_cast<size_t>(i32(e));
        std::string name(&d[e + 16], strnlen(&d[e + 16], 16));
        for (char& c : name)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        int w = i32(at + 16), h = i32(at + 20), off = i32(at + 24);
        out[name].assign(d.begin() + static_cast<long>(at) + off, d.begin() + static_cast<long>(at) + off + w * h);
    }
    return out;
}



class RealData : public BrowserTest
{
protected:
    void SetUp() override
    {
        // The browser first: a skipped test is still torn down, and the teardown takes the
        // browser's objects apart.
        BrowserTest::SetUp();
        root = DataRoot();
        if (root.IsEmpty())
            GTEST_SKIP() << "no shared data folder at " << shareddata::Root();
        services->WriteProfileString("Project Settings", "Root Path", root);
        project->RemoveSection("Wads");
        project->WriteString("Paths", "Wads", "wads", TRUE);
    }
    void UseWads(std::initializer_list<const char*> wads)
    {
        project->RemoveSection("Wads");
        int n = 1;
        for (const char* w : wads) {
            CString key;
            key.Format("File%d", n++);
            project->WriteString("Wads", key, w, TRUE);
        }
    }
    int Statuses(const char* part)
    {
        int n = 0;
        for (const std::string& s : services->statuses)
            n += s.find(part) != std::string::npos;
        return n;
    }
    // Every texture shown while scrolling line by line from the top to the bottom at size s.
    std::set<Texture*> ScrollThrough(UINT sizeCommand, int& pages)
    {
        browser->SendMessage(WM_COMMAND, sizeCommand);
        return ScrollFromTop(pages);
    }
    // Every texture shown while scrolling line by line from the top to the bottom at the size shown.
    std::set<Texture*> ScrollFromTop(int& pages)
    {
        HWND bar = ::GetDlgItem(browser->m_hWnd, IDC_TEXTURE_SCROLL);
        browser->SendMessage(WM_VSCROLL, SB_TOP, (LPARAM)bar);
        std::set<Texture*> seen;
        pages = 0;
        for (int last = -1; browser->GetScrollPosition() != last;) {
            last = browser->GetScrollPosition();
            for (POSITION pos = browser->GetVisibleList().GetHeadPosition(); pos;)
                seen.insert(static_cast<Texture*>(browser->GetVisibleList().GetNext(pos)));
            ++pages;
            browser->SendMessage(WM_VSCROLL, SB_LINEDOWN, (LPARAM)bar);
        }
        return seen;
    }
    // The WAD's textures in the browser, as the shell loads them when the project's WADs change.
    void LoadWad(const char* wad)
    {
        UseWads({wad});
        browser->SendMessage(WM_TEXTURE_INIT);
        browser->SendMessage(WM_TEXTURE_UNLOAD);
        browser->SendMessage(WM_TEXTURE_LOAD);
    }
    // Draws what the texture window shows and checks each thumbnail against its texture's pixels
    // (pixels, by name): at the size of the thumbnail a copy of them, stretched only their colours.
    // Counts the thumbnails of each kind, and adds each texture drawn to drawn.
    void CheckShownThumbnails(const Pixels& pixels, int& exact, int& stretched, std::set<Texture*>& drawn)
    {
        const int s = browser->GetThumbnailSize();
        CTextureWnd* wnd = browser->GetTextureWnd();
        CRect rc;
        wnd->GetClientRect(&rc);
        Canvas canvas(rc.Width(), rc.Height());
        wnd->DrawTextures(canvas.dc);
        ::GdiFlush();
        for (POSITION pos = browser->GetVisibleList().GetHeadPosition(); pos;) {
            Texture* t = static_cast<Texture*>(browser->GetVisibleList().GetNext(pos));
            drawn.insert(t);
            const auto found = pixels.find(std::string(TextureKey(t->name)));
            if (found == pixels.end()) {
                ADD_FAILURE() << t->name << " is not a texture of the WAD";
                continue;
            }
            const std::vector<BYTE>& mip = found->second;
            const CRect& r = t->cell;
            std::set<DWORD> own = ColoursOf(t);
            bool copy = ThumbnailIsCopy(s, t->width, t->height);
            int bad = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    DWORD c = canvas.At(x, y);
                    if (copy)
                        bad += c != Expected(mip[static_cast<size_t>((y - r.top) * t->width + x - r.left)]);
                    else
                        bad += own.count(c) == 0;
                }
            EXPECT_EQ(bad, 0) << t->name << " at " << s;
            (copy ? exact : stretched)++;
        }
    }
    // CheckShownThumbnails at a size, page by page from the top to the bottom.
    void CheckThumbnailsFromTop(UINT sizeCommand, const Pixels& pixels, int& exact, int& stretched,
                                std::set<Texture*>& drawn)
    {
        browser->SendMessage(WM_COMMAND, sizeCommand);
        HWND bar = ::GetDlgItem(browser->m_hWnd, IDC_TEXTURE_SCROLL);
        browser->SendMessage(WM_VSCROLL, SB_TOP, (LPARAM)bar);
        for (int last = -1; browser->GetScrollPosition() != last;) {
            last = browser->GetScrollPosition();
            CheckShownThumbnails(pixels, exact, stretched, drawn);
            browser->SendMessage(WM_VSCROLL, SB_PAGEDOWN, (LPARAM)bar);
        }
    }
    CString root;
};

// Each thumbnail size is a case of its own, so that the program's shards share the scrolling, which
// repaints the browser at every line.
class RealDataAtSize : public RealData, public ::testing::WithParamInterface<UINT>
{
};

TEST_P(RealDataAtSize, ListsEveryTextureAndScrollsWithoutGaps)
{
    UseWads({"wads/lq_dev.wad"});
    InitAndLoad();
    EXPECT_EQ(List()->GetCount(), 453);
    UseWads({"wads/lq_dev.wad", "wads/lq_liquidsky.wad", "wads/lq_mayan.wad", "wads/lq_utility.wad"});
    services->statuses.clear();
    browser->SendMessage(WM_TEXTURE_UNLOAD);
    browser->SendMessage(WM_TEXTURE_LOAD);
    int listed = List()->GetCount();
    int duplicates = Statuses("found more than once");
    EXPECT_EQ(listed, 620);
    EXPECT_EQ(duplicates, 453 + 79 + 96 + 11 - 620);
    EXPECT_TRUE(services->boxes.empty());
    printf("[  DATA    ] four WADs: %d names listed, %d duplicate reports\n", listed, duplicates);
    const UINT cmd = GetParam();
    int steps = 0;
    std::set<Texture*> seen = ScrollThrough(cmd, steps);
    EXPECT_EQ(static_cast<int>(seen.size()), 620) << cmd;
    // The last position shows the last row at the bottom.
    EXPECT_FALSE(browser->GetVisibleList().IsEmpty());
    EXPECT_EQ(static_cast<Texture*>(browser->GetVisibleList().GetTail()),
              static_cast<Texture*>(List()->GetItemDataPtr(619)));
    printf("[  DATA    ] size %d: %d columns, %d rows, %d scroll positions\n", browser->GetThumbnailSize(),
           browser->GetGrid().columns, browser->GetGrid().totalRows, steps);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RealDataAtSize,
                         ::testing::Values(ID_TEXTURE_SIZE_32, ID_TEXTURE_SIZE_48, ID_TEXTURE_SIZE_64,
                                           ID_TEXTURE_SIZE_128, ID_TEXTURE_SIZE_256));

// The sizes in turn in one browser, as a user goes through them: each size is chosen on the browser
// scrolled to the bottom at the size before. A change shows the current texture in a window full of
// rows: at the change to the second size the first texture, still the current one, at the top; at the
// changes after it the last texture, clicked at the bottom of the size before, with the last row at
// the bottom. At each size, as in the cases of each size, scrolling line by line from the top shows
// every texture, and the last position the last row at the bottom. The browser is a wide and tall
// panel, whose pages hold more rows than the narrow one's of the cases of each size: the walk scrolls
// fewer lines, and each line scrolled redraws the scroll bar, the most of a case's time.
TEST_F(RealData, EachSizeChosenOnAScrolledBrowserShowsTheCurrentTextureAndScrollsWithoutGaps)
{
    host.MoveWindow(0, 0, 1000, 1000);
    CRect rc;
    host.GetClientRect(&rc);
    browser->MoveWindow(0, 0, rc.Width(), rc.Height());
    UseWads({"wads/lq_dev.wad", "wads/lq_liquidsky.wad", "wads/lq_mayan.wad", "wads/lq_utility.wad"});
    InitAndLoad();
    ASSERT_EQ(List()->GetCount(), 620);
    Texture* const last = static_cast<Texture*>(List()->GetItemDataPtr(619));
    const UINT sizes[] = {ID_TEXTURE_SIZE_32, ID_TEXTURE_SIZE_48, ID_TEXTURE_SIZE_64, ID_TEXTURE_SIZE_128,
                          ID_TEXTURE_SIZE_256};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        browser->SendMessage(WM_COMMAND, sizes[i]);
        const TextureGrid& grid = browser->GetGrid();
        const CPtrList& shown = browser->GetVisibleList();
        ASSERT_GE(List()->GetCurSel(), 0);
        Texture* current = static_cast<Texture*>(List()->GetItemDataPtr(List()->GetCurSel()));
        ASSERT_GT(grid.columns, 0);
        EXPECT_NE(shown.Find(current), nullptr) << current->name << " at " << browser->GetThumbnailSize();
        const int rows = (static_cast<int>(shown.GetCount()) + grid.columns - 1) / grid.columns;
        EXPECT_EQ(rows, std::min(grid.visibleRows, grid.totalRows)) << "at " << browser->GetThumbnailSize();
        int steps = 0;
        std::set<Texture*> seen = ScrollFromTop(steps);
        EXPECT_EQ(static_cast<int>(seen.size()), 620) << "at " << browser->GetThumbnailSize();
        ASSERT_FALSE(shown.IsEmpty());
        EXPECT_EQ(static_cast<Texture*>(shown.GetTail()), last) << "at " << browser->GetThumbnailSize();
        printf("[  DATA    ] size %d after the size before: %d columns, %d rows, %d in view, %d scroll positions\n",
               browser->GetThumbnailSize(), grid.columns, grid.totalRows, grid.visibleRows, steps);
        if (i > 0 && i + 1 < std::size(sizes)) {
            ClickThumbnail(last->name);
            EXPECT_EQ(List()->GetCurSel(), 619);
        }
    }
}

TEST_F(RealData, PictureWadAloneListsNothing)
{
    UseWads({"wads/other/gfx.wad"});
    InitAndLoad();
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_TRUE(services->boxes.empty());
    EXPECT_GT(Statuses("CONCHARS"), 0);
    for (const std::string& s : services->statuses)
        printf("[  DATA    ] gfx.wad: %s\n", s.c_str());
}

// A WAD at a thumbnail size is a case of its own, so that the program's shards share them.
class RealDataWadAtSize : public RealData, public ::testing::WithParamInterface<std::pair<const char*, UINT>>
{
};

TEST_P(RealDataWadAtSize, ThumbnailsAreTheTexturesOwnColours)
{
    const char* wad = GetParam().first;
    const UINT cmd = GetParam().second;
    LoadWad(wad);
    const Pixels pixels = ReadMipPixels(root + "\\" + wad);
    int exact = 0, stretched = 0;
    std::set<Texture*> drawn;
    CheckThumbnailsFromTop(cmd, pixels, exact, stretched, drawn);
    const int s = browser->GetThumbnailSize();
    // Every texture is drawn at this size, pixel for pixel or stretched.
    EXPECT_EQ(static_cast<int>(drawn.size()), List()->GetCount());
    EXPECT_GT(exact + stretched, 0);
    printf("[  DATA    ] %s at %d: %d thumbnails pixel for pixel, %d stretched with their own colours\n", wad, s,
           exact, stretched);
}

INSTANTIATE_TEST_SUITE_P(WadsAndSizes, RealDataWadAtSize,
                         ::testing::Values(std::make_pair("wads\\lq_dev.wad", static_cast<UINT>(ID_TEXTURE_SIZE_64)),
                                           std::make_pair("wads\\lq_dev.wad", static_cast<UINT>(ID_TEXTURE_SIZE_256)),
                                           std::make_pair("wads\\lq_liquidsky.wad", static_cast<UINT>(ID_TEXTURE_SIZE_64)),
                                           std::make_pair("wads\\lq_liquidsky.wad", static_cast<UINT>(ID_TEXTURE_SIZE_256))));

// Two WADs in turn in one browser, as the project's WADs change: the first one's thumbnails are drawn
// and checked at 64 from the top to the bottom and at 256 at the bottom, where the browser is left;
// then the second WAD is loaded into it. The browser lists the second WAD's textures alone, and at
// each size draws every one of them with its own colours, as the cases of each WAD on its own do.
TEST_F(RealData, ASecondWadsThumbnailsAreItsTexturesOwnColours)
{
    const char* first = "wads\\lq_dev.wad";
    const char* second = "wads\\lq_liquidsky.wad";
    HWND bar = ::GetDlgItem(browser->m_hWnd, IDC_TEXTURE_SCROLL);
    LoadWad(first);
    {
        const Pixels pixels = ReadMipPixels(root + "\\" + first);
        int exact = 0, stretched = 0;
        std::set<Texture*> drawn;
        CheckThumbnailsFromTop(ID_TEXTURE_SIZE_64, pixels, exact, stretched, drawn);
        EXPECT_EQ(static_cast<int>(drawn.size()), List()->GetCount());
        browser->SendMessage(WM_COMMAND, ID_TEXTURE_SIZE_256);
        browser->SendMessage(WM_VSCROLL, SB_BOTTOM, (LPARAM)bar);
        CheckShownThumbnails(pixels, exact, stretched, drawn);
    }
    LoadWad(second);
    const Pixels pixels = ReadMipPixels(root + "\\" + second);
    ASSERT_EQ(List()->GetCount(), static_cast<int>(pixels.size()));
    for (int i = 0; i < List()->GetCount(); ++i) {
        CString name;
        List()->GetLBText(i, name);
        EXPECT_EQ(pixels.count(std::string(TextureKey(name))), 1u) << name;
    }
    for (UINT cmd : {ID_TEXTURE_SIZE_64, ID_TEXTURE_SIZE_256}) {
        int exact = 0, stretched = 0;
        std::set<Texture*> drawn;
        CheckThumbnailsFromTop(cmd, pixels, exact, stretched, drawn);
        const int s = browser->GetThumbnailSize();
        EXPECT_EQ(static_cast<int>(drawn.size()), List()->GetCount()) << "at " << s;
        printf("[  DATA    ] %s after %s, at %d: %d thumbnails pixel for pixel, %d stretched with their own colours\n",
               second, first, s, exact, stretched);
    }
}

struct MapCount
{
    const char* map;
    int used;
};

TEST_F(RealData, UsedListsTheMapsTexturesThatTheWadsHold)
{
    UseWads({"wads/lq_dev.wad", "wads/lq_liquidsky.wad", "wads/lq_mayan.wad", "wads/lq_utility.wad"});
    InitAndLoad();
    for (MapCount m : {MapCount{"librequake_e2m2.map", 40}, MapCount{"librequake_e0m8.map", 34}}) {
        Map* doc = new Map;
        doc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc->OnOpenDocument(root + "\\maps\\" + m.map)) << m.map;
        services->SetActiveMap(doc);
        CMapStringToPtr all;
        doc->CollectUsedTextures(all);
        browser->OnUsed();
        int listed = List()->GetCount();
        EXPECT_EQ(listed, m.used) << m.map;
        printf("[  DATA    ] %s: Used lists %d of the %d texture names its faces use\n", m.map, listed, all.GetCount());
        browser->OnUsed();
        EXPECT_EQ(List()->GetCount(), 620);
        services->SetActiveMap(nullptr);
        delete doc;
    }
}

TEST_F(RealData, SelectWadsListsTheTextureWads)
{
    UseWads({"wads/lq_dev.wad"});
    services->GetWadList().AddTail("wads/lq_dev.wad");
    CSelectWadsDlg dlg(nullptr);
    std::vector<std::string> texts, selected;
    AfxSeamDrive([&](AfxModalCall& call) {
        HWND list = ::GetDlgItem(call.hWnd, IDC_WAD_LIST);
        int n = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char t[MAX_PATH] = "";
            ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
            texts.push_back(t);
            if (::SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                selected.push_back(t);
        }
        AfxSeamPressButton(call.hWnd, IDCANCEL);
    });
    dlg.DoModal();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"lq_dev", "lq_liquidsky", "lq_mayan", "lq_utility"}));
    EXPECT_EQ(selected, (std::vector<std::string>{"lq_dev"}));
}

TEST_F(RealData, TextureAdjustmentShowsEveryFaceWithoutChangingIt)
{
    UseWads({"wads/lq_dev.wad", "wads/lq_liquidsky.wad", "wads/lq_mayan.wad", "wads/lq_utility.wad"});
    InitAndLoad();
    CTextureAdjustDlg* dlg = new CTextureAdjustDlg(&host);
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA(root + "\\maps\\*.map", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    int maps = 0, faces = 0, shown = 0, outside = 0;
    do {
        Map* doc = new Map;
        doc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc->OnOpenDocument(root + "\\maps\\" + fd.cFileName)) << fd.cFileName;
        services->SetActiveMap(doc);
        doc->SetModifiedFlag(FALSE);
        services->boxes.clear();
        ++maps;
        // What the window shows depends only on the five values: each distinct set of them is
        // shown once (through a face that holds it), and every face is checked afterwards.
        std::set<std::string> seen;
        std::vector<std::pair<Face*, Face>> all;
        for (Entity* e = doc->FirstEntity(); e; e = doc->NextEntity())
            for (Brush* b = doc->FirstBrush(); b; b = doc->NextBrush())
                for (Face& f : b->GetFaces()) {
                    all.push_back({&f, f});
                    ++faces;
                    outside += f.xOffset < 0 || f.xOffset > 511 || f.yOffset < 0 || f.yOffset > 511 || f.rotation < 0 ||
                               f.rotation > 359;
                    CString key;
                    key.Format("%d %d %d %.9g %.9g", f.xOffset, f.yOffset, f.rotation, f.xScale, f.yScale);
                    if (!seen.insert(static_cast<LPCSTR>(key)).second)
                        continue;
                    doc->SetPickedFace(&f);
                    dlg->Update(&f);
                    ++shown;
                }
        int changed = 0;
        for (const auto& p : all) {
            const Face& f = *p.first;
            const Face& before = p.second;
            changed += !(f.xOffset == before.xOffset && f.yOffset == before.yOffset && f.rotation == before.rotation &&
                         f.xScale == before.xScale && f.yScale == before.yScale && f.texture == before.texture);
        }
        EXPECT_EQ(changed, 0) << fd.cFileName;
        doc->SetPickedFace(nullptr);
        dlg->Update(nullptr);
        EXPECT_TRUE(services->boxes.empty()) << fd.cFileName;
        EXPECT_FALSE(doc->IsModified()) << fd.cFileName;
        services->SetActiveMap(nullptr);
        delete doc;
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
    dlg->DestroyWindow();
    printf("[  DATA    ] Texture Adjustment: %d faces of %d maps, %d distinct value sets shown, %d faces with values "
           "outside the edit ranges\n",
           faces, maps, shown, outside);
}

} // namespace
