// Projects: open, close, replace, the WAD list, the caption, auto save.
#include "EditorApp.h"
#include "shell_fixture.h"
#include "IniFile.h"
#include "MainFrame.h"
#include "RecordingServices.h"
#include "Map.h"
#include "Entity.h"
#include "MapCommands.h"
#include "ShellRes.h"
#include "Thing.h"
#include "ProjectDialogs.h"
#include "afxtest.h"
#include "afxwndtest.h"
#include "clipboardtest.h"
#include "../../res/resource.h"
#include "../textures/WadBuilder.h"
#include "TextureBrowser.h"
#include "TextureAdjustDlg.h"
#include "Brush.h"
#include "EntityEditorDlg.h"
#include "CameraRes.h"
#include "MapCameraFrame.h"
#include "MapFrame.h"
#include "MapXYView.h"
#include "MapZView.h"
#include "EditCommands.h"
#include "freedblocks.h"
#include "EditDialogs.h"
#include "MapData.h"
#include "afxole.h"
#include "gxcontrol.h"
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

namespace {

class ProjectCmdUI : public CCmdUI
{
public:
    explicit ProjectCmdUI(UINT id) { m_nID = id; }
    void Enable(BOOL bOn) override
    {
        enabled = bOn;
        m_bEnableChanged = TRUE;
    }
    BOOL enabled = -1;
};

void WriteFile(const CString& path, const std::string& text)
{
    std::ofstream(static_cast<LPCSTR>(path), std::ios::binary) << text;
}

std::string ReadBytes(const CString& path)
{
    std::ifstream in(static_cast<LPCSTR>(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Counts what changes the text of a window: every replaced selection and every new text.
class UpdateCounter
{
public:
    explicit UpdateCounter(HWND hWnd) : m_hWnd(hWnd)
    {
        s_pThis = this;
        m_old = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&UpdateCounter::Proc)));
    }
    ~UpdateCounter()
    {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_old));
        s_pThis = nullptr;
    }
    int updates = 0;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == EM_REPLACESEL || msg == WM_SETTEXT)
            ++s_pThis->updates;
        return ::CallWindowProcA(s_pThis->m_old, hWnd, msg, wParam, lParam);
    }
    static UpdateCounter* s_pThis;
    HWND m_hWnd;
    WNDPROC m_old = nullptr;
};
UpdateCounter* UpdateCounter::s_pThis = nullptr;

bool Exists(const CString& path)
{
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}


class ProjectFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_root = m_dir.Path();
        ::CreateDirectoryA(m_root + "\\qc", nullptr);
        ::CreateDirectoryA(m_root + "\\autosave", nullptr);
        WriteFile(m_root + "\\qc\\defs.qc", "/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8)\n*/\n"
                                            "/*QUAKED worldspawn (0 0 0) ?\n*/\n");
        m_project = m_root + "\\test.prj";
        WriteFile(m_project, "[Paths]\nEntities=qc\n[Wads]\nFile1=gfx\\a.wad\nFile2=C:\\wads\\b.wad\n"
                             "File4=d.wad\n");
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOWNORMAL);
        shelltest::QuietStart(m_app);
        shelltest::TolerateLoadReports();
        ASSERT_TRUE(m_app.InitInstance());
        m_app.WriteProfileString("Project Settings", "Root Path", m_root);
        m_frame = m_app.GetMainFrame();
    }
    void TearDown() override
    {
        if (m_app.m_pMainWnd != nullptr) {
            AfxSeamAnswer(IDNO);    // a modified map's save question, if any
            m_app.m_pMainWnd->SendMessage(WM_CLOSE);
        }
        afxtest::DrainQuit();
        AfxSeamReset();
    }
    // The project opened and the Entity Editor shown, as the tests of its held edits begin; none where
    // either fails.
    CEntityEditorDlg* OpenProjectShowingTheEntityEditor()
    {
        if (!m_frame->OpenProject(m_project))
            return nullptr;
        CEntityEditorDlg* editor = m_frame->GetEntityEditor();
        if (editor)
            m_frame->SendMessage(WM_COMMAND, ID_VIEW_ENTITY_EDITOR);
        return editor;
    }
    // The opened project's Entity Editor shown and its grid of key/value pairs, made; none where any
    // of them is not.
    CEntityGrid* OpenProjectShowingTheEntityEditorsGrid(CEntityEditorDlg*& editor)
    {
        editor = OpenProjectShowingTheEntityEditor();
        CEntityGrid* grid = editor ? editor->m_keyValuePage.GetGrid() : nullptr;
        return grid && grid->m_hWnd ? grid : nullptr;
    }
    // The Texture Adjustment window shown beside it, as the tests of the tool windows' keys begin;
    // none where it does not show.
    CTextureAdjustDlg* ShowTextureAdjustment()
    {
        CTextureAdjustDlg* adjust = m_frame->GetTextureAdjust();
        if (!adjust)
            return nullptr;
        m_frame->SendMessage(WM_COMMAND, ID_VIEW_TEXTURE_ADJUST);
        return adjust->IsWindowVisible() ? adjust : nullptr;
    }
    CString Messages() const
    {
        CString text;
        m_frame->m_wndOutputBar.m_messages.GetWindowText(text);
        return text;
    }
    static int Count(const CString& text, LPCSTR part)
    {
        int n = 0;
        for (int at = text.Find(part); at >= 0; at = text.Find(part, at + 1))
            ++n;
        return n;
    }
    CString Title() const
    {
        CString title;
        m_frame->GetWindowText(title);
        return title;
    }
    BOOL Enabled(UINT id)
    {
        ProjectCmdUI ui(id);
        m_frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.enabled;
    }
    // The next settings sheet is confirmed with the root (also the Quake path) and "quake.exe".
    static void ConfirmSettings(const CString& root)
    {
        AfxSeamScript([root](AfxModalCall& call) {
            auto* pSheet = dynamic_cast<CSettingsSheet*>(call.pObject);
            if (!pSheet)
                return (INT_PTR)IDCANCEL;
            pSheet->m_pRootPage->m_rootPath = root;
            pSheet->m_pQuakePage->m_quakePath = root;
            pSheet->m_pQuakePage->m_quakeExe = "quake.exe";
            return (INT_PTR)IDOK;
        });
    }
    CTempDir m_dir;
    CEditorApp m_app;
    CMainFrame* m_frame = nullptr;
    CString m_root;
    CString m_project;
};

TEST(ProjectTitle, TheCaptionNamesTheFile)
{
    struct
    {
        const char* path;
        const char* title;
    } cases[] = {{"C:\\a\\b\\Untitled.prj", "Untitled.prj"}, {"C:x.prj", "x.prj"}, {"plain.prj", "plain.prj"},
                 {"C:\\dir\\", ""}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.title, CMainFrame::ProjectTitle(c.path)) << c.path;
}

TEST_F(ProjectFixture, OpenLoadsWadsClassesAndCaptionAndCloseUndoesIt)
{
    EXPECT_FALSE(Enabled(ID_MAP_OPEN));
    EXPECT_FALSE(Enabled(ID_PROJECT_CLOSE));
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    EXPECT_STREQ("Morvane - test.prj", Title());
    EXPECT_TRUE(Enabled(ID_MAP_OPEN));
    EXPECT_TRUE(Enabled(ID_MAP_NEW));
    EXPECT_TRUE(Enabled(ID_PROJECT_SAVE_AS));

    // "File1", "File2", then a gap: "File4" is never read. Relative entries become absolute in
    // the list, and stay as written in the project (its file moves with its root); a drive
    // letter stays.
    CStringList& wads = GetEditorServices()->GetWadList();
    ASSERT_EQ(2, wads.GetCount());
    EXPECT_STREQ(m_root + "\\gfx\\a.wad", wads.GetHead());
    EXPECT_STREQ("C:\\wads\\b.wad", wads.GetTail());
    CIniFile* project = GetEditorServices()->GetProject();
    ASSERT_NE(nullptr, project);
    EXPECT_STREQ("gfx\\a.wad", *project->GetString("Wads", "File1"));
    EXPECT_STREQ("d.wad", *project->GetString("Wads", "File4"));
    EXPECT_EQ(2, m_app.m_entityClasses.GetCount());
    EXPECT_STREQ(m_project, (*m_app.GetRecentProjects())[0]);
    EXPECT_TRUE(shelltest::Calls().empty());

    ASSERT_TRUE(m_frame->CloseProject());
    EXPECT_EQ(nullptr, GetEditorServices()->GetProject());
    EXPECT_STREQ("Morvane", Title());
    // Opening and closing leaves the file as it was written: its relative WADs stay relative.
    std::ifstream in(static_cast<LPCSTR>(m_project), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("[Paths]\nEntities=qc\n[Wads]\nFile1=gfx\\a.wad\nFile2=C:\\wads\\b.wad\nFile4=d.wad\n", text);
    EXPECT_EQ(0, wads.GetCount());
    EXPECT_EQ(0, m_app.m_entityClasses.GetCount());
    EXPECT_STREQ(m_project, m_frame->GetLastProjectPath());
    EXPECT_TRUE(m_frame->GetProjectPath().IsEmpty());
    EXPECT_FALSE(Enabled(ID_MAP_OPEN));
}

TEST_F(ProjectFixture, OpenedWithItsTexturesAndClosedTheProjectFileStaysByteForByte)
{
    // A project as people's editors write it: a byte-order mark, a comment, an indented key, a
    // line the reader does not understand, a second [Paths] section, no line end at the end.
    WriteFile(m_root + "\\a.wad", BuildWad({MipLump("BRICK", 16, 16), MipLump("METAL", 16, 16)}));
    const std::string original = "\xEF\xBB\xBF[Paths]\r\n"
                                 "; where things are\r\n"
                                 "  Entities = qc\r\n"
                                 "this line is junk\r\n"
                                 "[Wads]\r\n"
                                 "File1=a.wad\r\n"
                                 "[PATHS]\r\n"
                                 "Wads=.";
    WriteFile(m_project, original);
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    EXPECT_EQ(2, m_app.m_entityClasses.GetCount());
    ASSERT_EQ(1, GetEditorServices()->GetWadList().GetCount());
    // The browser shows a texture of its own choosing; new brushes take it.
    CTextureBrowser& browser = m_frame->m_wndResourceBar.m_textureBrowser;
    ASSERT_NE(nullptr, browser.GetCurrentTexture());
    const CString* current = GetEditorServices()->GetProject()->GetString("Texture", "Default");
    ASSERT_NE(nullptr, current);
    EXPECT_STREQ(browser.GetCurrentTexture()->name, *current);
    // What the reader did not understand is told once, with the file and the line, and stays
    // after the load.
    CString messages = Messages();
    EXPECT_EQ(1, Count(messages, "No '=' character found for key/value pair this line is junk"));
    EXPECT_EQ(1, Count(messages, m_project + ", line 4"));
    EXPECT_GE(messages.Find("Morvane is ready."), messages.Find("this line is junk"));

    ASSERT_TRUE(m_frame->CloseProject());
    EXPECT_EQ(original, ReadBytes(m_project));

    // Chosen by the user, the texture is the project's, written back in its own section.
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    CComboBox* list = static_cast<CComboBox*>(browser.GetDlgItem(IDC_TEXTURE_LIST));
    ASSERT_NE(nullptr, list);
    list->SetCurSel(list->FindStringExact(-1, "METAL"));
    browser.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEXTURE_LIST, CBN_SELCHANGE), (LPARAM)list->m_hWnd);
    ASSERT_TRUE(m_frame->CloseProject());
    EXPECT_EQ(original + "\r\n\r\n[Texture]\r\nDefault=METAL\r\n", ReadBytes(m_project));
}

TEST_F(ProjectFixture, AProjectOfGarbageIsToldInPrintableTextAndOpens)
{
    // Two bytes that are no text: the editor says so in the Messages pane, in printable text.
    WriteFile(m_project, "\xBF\x98");
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    CString messages = Messages();
    EXPECT_EQ(1, Count(messages, "No '=' character found for key/value pair \\xBF\\x98\nin " + m_project + ", line 1"))
        << (LPCSTR)messages;
    for (int i = 0; i < messages.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(messages[i]);
        EXPECT_TRUE((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n') << i;
    }
    EXPECT_STREQ("Morvane - test.prj", Title());
    ASSERT_TRUE(m_frame->CloseProject());
    EXPECT_EQ("\xBF\x98", ReadBytes(m_project));
}

TEST_F(ProjectFixture, MissingFoldersAndAGapInTheWadListAreNamed)
{
    WriteFile(m_project, "[Paths]\nMaps=maps;gone\nWads=nowads\nEntities=qc;noqc\n[Wads]\nFile1=a.wad\nFile3=c.wad\n"
                         "File5=e.wad\n");
    ::CreateDirectoryA(m_root + "\\maps", nullptr);
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    CString messages = Messages();
    for (const CString& folder : {"The Maps folder " + m_root + "\\gone of the project does not exist.",
                                  "The Wads folder " + m_root + "\\nowads of the project does not exist.",
                                  "The Entities folder " + m_root + "\\noqc of the project does not exist."})
        EXPECT_EQ(1, Count(messages, folder)) << (LPCSTR)folder << "\n" << (LPCSTR)messages;
    EXPECT_EQ(-1, messages.Find(m_root + "\\maps of"));
    EXPECT_EQ(-1, messages.Find(m_root + "\\qc of"));
    EXPECT_EQ(1, Count(messages, "The WAD list of " + m_project + " has no File2: File3 and the entries after it are "
                                 "not used."));
    EXPECT_EQ(1, GetEditorServices()->GetWadList().GetCount());
}

// A damaged project whose folders end in three million separators opens at once: each folder's
// separators are cut in one step, not one copy a separator (which took half an hour). The missing
// folder is named once and the file stays as it was.
TEST_F(ProjectFixture, FoldersEndingInThreeMillionSeparatorsOpenAtOnce)
{
    const std::string run(3000000, '\\');
    const std::string text = "[Paths]\nEntities=qc\nMaps=gone" + run + "\nObjects=gone" + run +
                             "\nWads=" + run + "\n";
    WriteFile(m_project, text);
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    EXPECT_EQ(2, m_app.m_entityClasses.GetCount());
    EXPECT_EQ(1, Count(Messages(), "The Maps folder " + m_root + "\\gone\\\\\\"));
    ASSERT_TRUE(m_frame->CloseProject());
    EXPECT_EQ(text, ReadBytes(m_project));
}

TEST_F(ProjectFixture, TheLinesOfALoadReachTheMessagesPaneInAFewUpdates)
{
    // A hundred WADs of the same textures: every texture after the first WAD's is told again.
    const std::string wad = BuildWad({MipLump("A", 16, 16), MipLump("B", 16, 16), MipLump("C", 16, 16)});
    std::string text = "[Paths]\nEntities=qc\n[Wads]\n";
    for (int n = 1; n <= 100; ++n) {
        WriteFile(m_root + "\\a" + std::to_string(n).c_str() + ".wad", wad);
        text += "File" + std::to_string(n) + "=a" + std::to_string(n) + ".wad\n";
    }
    WriteFile(m_project, text);
    UpdateCounter counter(m_frame->m_wndOutputBar.m_messages.m_hWnd);
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    EXPECT_LE(counter.updates, 4);
    // All of them are there, up to the last line of the load.
    CString messages = Messages();
    EXPECT_EQ(99 * 3, Count(messages, "found more than once."));
    EXPECT_EQ(messages.GetLength() - static_cast<int>(std::strlen("Morvane is ready.\r\n")),
              messages.Find("Morvane is ready.\r\n"));
}

// A project naming one WAD twenty thousand times opens it once and shows no box: past the
// process's few thousand mappings, every further opening raised one.
TEST_F(ProjectFixture, AWadNamedManyTimesOpensOnceWithoutABox)
{
    WriteFile(m_root + "\\a.wad", BuildWad({MipLump("A", 16, 16), MipLump("B", 16, 16)}));
    std::string text = "[Paths]\nEntities=qc\n[Wads]\n";
    for (int n = 1; n <= 20000; ++n)
        text += "File" + std::to_string(n) + (n % 2 ? "=a.wad\n" : "=A.WAD\n");
    WriteFile(m_project, text);
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    CTextureBrowser& browser = m_frame->m_wndResourceBar.m_textureBrowser;
    ASSERT_NE(nullptr, browser.GetLoader());
    EXPECT_EQ(1, browser.GetLoader()->GetWadCount());
    EXPECT_EQ(2, browser.GetLoader()->GetTextureMap().GetCount());
    EXPECT_TRUE(AfxSeamCalls().empty());
    // The project's list stays as written.
    EXPECT_EQ(20000, GetEditorServices()->GetWadList().GetCount());
    ASSERT_TRUE(m_frame->CloseProject());
    EXPECT_EQ(text, ReadBytes(m_project));
}

// Closing the project, reloading its WADs after Select Wads, opening another project and closing
// the editor each free the project's textures while the browser shows one and has another marked:
// nothing is written into a record after it is given back.
TEST_F(ProjectFixture, TheTexturesAreFreedWithNothingWrittenIntoThemAfter)
{
    WriteFile(m_root + "\\a.wad", BuildWad({MipLump("BRICK", 16, 16), MipLump("METAL", 16, 16)}));
    WriteFile(m_project, "[Paths]\nEntities=qc\n[Wads]\nFile1=a.wad\n");
    const CString other = m_root + "\\other.prj";
    WriteFile(other, "[Paths]\n");
    enum Unload { CLOSE_PROJECT, SELECT_WADS, OPEN_ANOTHER, CLOSE_EDITOR };
    for (Unload how : {CLOSE_PROJECT, SELECT_WADS, OPEN_ANOTHER, CLOSE_EDITOR}) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(m_frame->CloseProject());
        ASSERT_TRUE(m_frame->OpenProject(m_project));
        CTextureBrowser& browser = m_frame->m_wndResourceBar.m_textureBrowser;
        Texture* const brick = browser.GetLoader()->FindTexture("BRICK");
        Texture* const metal = browser.GetLoader()->FindTexture("METAL");
        ASSERT_TRUE(brick && metal);
        // The user chooses METAL and marks it, then chooses BRICK.
        CComboBox* list = static_cast<CComboBox*>(browser.GetDlgItem(IDC_TEXTURE_LIST));
        for (LPCSTR name : {"METAL", "BRICK"}) {
            list->SetCurSel(list->FindStringExact(-1, name));
            browser.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEXTURE_LIST, CBN_SELCHANGE), (LPARAM)list->m_hWnd);
            if (!browser.GetMarkedTexture())
                m_frame->SendMessage(WM_COMMAND, ID_TEXTURE_MARK);
        }
        ASSERT_EQ(brick, browser.GetCurrentTexture());
        ASSERT_EQ(metal, browser.GetMarkedTexture());

        FreedBlockWatch watch;
        switch (how) {
        case CLOSE_PROJECT: ASSERT_TRUE(m_frame->CloseProject()); break;
        case SELECT_WADS:
            AfxSeamAnswer(IDOK); // the dialog confirmed as it is: the WADs are read again
            browser.SendMessage(WM_COMMAND, ID_TEXTURE_SELECT_WADS);
            ASSERT_NE(nullptr, browser.GetLoader()->FindTexture("BRICK"));
            break;
        case OPEN_ANOTHER:
            AfxSeamAnswer(IDOK); // the old project closes
            ASSERT_TRUE(m_frame->OpenProject(other));
            break;
        case CLOSE_EDITOR:
            m_app.m_pMainWnd->SendMessage(WM_CLOSE);
            afxtest::DrainQuit();
            break;
        }
        watch.Stop();
        EXPECT_TRUE(watch.WasFreed(brick));
        EXPECT_TRUE(watch.WasFreed(metal));
        EXPECT_FALSE(watch.Overflowed());
        EXPECT_EQ(0u, watch.Written());
    }
}

namespace {

// A map of one cube in the world and a light above it.
std::string CubeAndLightMap()
{
    return std::string(shelltest::CubeMap()) + "{\n\"classname\" \"light\"\n\"origin\" \"32 32 96\"\n}\n";
}

// The map's light, selected: the Entity Editor shows it.
Entity* SelectLight(Map* map)
{
    Entity* light = static_cast<Entity*>(map->GetEntities().GetTail());
    map->DeselectAll();
    map->SelectObject(light, TRUE);
    map->UpdateCurrentEntity();
    return light;
}

// The active map window's map.
Map* ActiveMap(CMainFrame* frame)
{
    CMDIChildWnd* child = frame->MDIGetActive();
    return child ? dynamic_cast<Map*>(child->GetActiveDocument()) : nullptr;
}

// The map's top (XY) 2D window, made the active one.
CMapFrame* ActivateTopWindow(CMainFrame* frame)
{
    for (HWND h = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        auto* child = dynamic_cast<CMapFrame*>(CWnd::FromHandlePermanent(h));
        CString title;
        if (child)
            child->GetWindowText(title);
        if (child && title.Find("XY (Top)") >= 0) {
            frame->MDIActivate(child);
            return child;
        }
    }
    return nullptr;
}

// What outside a map may point at it or at its objects: none of it names a map once it is closed.
void ExpectNothingNamesAFreedMap(CMainFrame* frame, CAppServices& services, const FreedBlockWatch& watch)
{
    CEntityEditorDlg* editor = frame->GetEntityEditor();
    ASSERT_NE(nullptr, editor);
    ASSERT_NE(nullptr, frame->GetTextureAdjust());
    const struct
    {
        const char* holder;
        const void* held;
    } holders[] = {
        {"the Entity Editor's entity", editor->GetEditedEntity()},
        {"the map of the Entity Editor's working copy", editor->GetWorkingEntity().GetMap()},
        {"the map of the Entity Editor's edits", editor->GetEditMap()},
        {"the active map the views remember", services.GetCachedActiveMap()},
        {"the map the Texture Adjustment window was filled from", frame->GetTextureAdjust()->GetFilledMap()},
    };
    for (const auto& h : holders)
        EXPECT_FALSE(watch.WasFreed(h.held)) << h.holder;
    EXPECT_EQ(0, GetHandlePickCount()); // the points of a vertex handle's drag
}

} // namespace

// A map closed while every window shows its objects (the four map windows, the Entity Editor its
// light, the Texture Adjustment window a face, a vertex handle picked for a drag), and the editor's
// exit with that map open: once the map is closed nothing names it, and nothing is written into it
// after.
TEST_F(ProjectFixture, AClosedMapIsLetGoOfByEverythingThatShowedIt)
{
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    const CString path = m_root + "\\room.map";
    WriteFile(path, CubeAndLightMap());
    enum How { CLOSE_MAP, EXIT };
    for (How how : {CLOSE_MAP, EXIT}) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(m_frame->OpenMap(path, VIEW_ALL_FOUR));
        ASSERT_NE(nullptr, ActivateTopWindow(m_frame));
        Map* map = ActiveMap(m_frame);
        ASSERT_NE(nullptr, map);
        Entity* light = SelectLight(map);
        ASSERT_EQ(light, m_frame->GetEntityEditor()->GetEditedEntity());
        Brush* cube = static_cast<Brush*>(map->GetWorldEntity()->GetBrushes().GetHead());
        map->SetPickedFace(&cube->GetFace(0));
        GetEditorServices()->UpdateTextureAdjustment(&cube->GetFace(0));
        ASSERT_EQ(map, m_frame->GetTextureAdjust()->GetFilledMap());
        const short* box = cube->GetBounds();
        const short corner[3] = {box[0], box[2], box[5]};
        cube->PickVertex(corner);
        ASSERT_GT(GetHandlePickCount(), 0);

        FreedBlockWatch watch;
        if (how == CLOSE_MAP) {
            m_frame->SendMessage(WM_COMMAND, ID_MAP_FILE_CLOSE);
            ASSERT_EQ(0, m_app.GetOpenDocumentCount());
            ExpectNothingNamesAFreedMap(m_frame, m_app.m_services, watch);
        } else {
            m_app.m_pMainWnd->SendMessage(WM_CLOSE);
            afxtest::DrainQuit();
            ASSERT_EQ(nullptr, m_app.m_pMainWnd);
        }
        watch.Stop();
        EXPECT_TRUE(watch.WasFreed(map));
        EXPECT_FALSE(watch.Overflowed());
        EXPECT_EQ(0u, watch.Written());
    }
}

// The long road of a session: a map opened, pasted into, imported into and closed while the Entity
// Editor showed what came in, another opened and closed by a switch of project while the editor
// showed its light. The exit then ends at once, writing into no map that is gone.
TEST_F(ProjectFixture, ExitAfterMapsWerePastedIntoImportedIntoAndClosedTouchesNoFreedMap)
{
    afxtest::ClipboardTurn turn; // what the copy wrote is what the paste reads
    const CString other = m_root + "\\other.prj";
    WriteFile(other, "[Paths]\n");
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    const CString first = m_root + "\\first.map", second = m_root + "\\second.map";
    const CString object = m_root + "\\lamp.map";
    WriteFile(first, CubeAndLightMap());
    WriteFile(second, CubeAndLightMap());
    WriteFile(object, "{\n\"classname\" \"light\"\n\"origin\" \"200 32 96\"\n}\n");

    ASSERT_TRUE(m_frame->OpenMap(first, VIEW_ALL_FOUR));
    ASSERT_NE(nullptr, ActivateTopWindow(m_frame));
    Map* a = ActiveMap(m_frame);
    ASSERT_NE(nullptr, a);
    CEntityEditorDlg* editor = m_frame->GetEntityEditor();
    SelectLight(a);
    m_frame->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    m_frame->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    ASSERT_EQ(3, a->GetEntities().GetCount());
    EXPECT_EQ(a->GetEntities().GetTail(), editor->GetEditedEntity()); // the pasted light
    AfxSeamScript([object](AfxModalCall& call) {
        call.text = object;
        return (INT_PTR)IDOK;
    });
    m_frame->SendMessage(WM_COMMAND, ID_IMPORT_FROM_FILE);
    ASSERT_EQ(4, a->GetEntities().GetCount());
    EXPECT_EQ(a->GetEntities().GetTail(), editor->GetEditedEntity()); // the imported light

    FreedBlockWatch watch;
    AfxSeamAnswer(IDNO); // the pasted map is not saved
    m_frame->SendMessage(WM_COMMAND, ID_MAP_FILE_CLOSE);
    ASSERT_TRUE(m_frame->OpenMap(second, VIEW_XY));
    Map* b = ActiveMap(m_frame);
    ASSERT_NE(nullptr, b);
    Entity* light = SelectLight(b);
    ASSERT_EQ(light, editor->GetEditedEntity());
    AfxSeamAnswer(IDOK); // the open project closes
    ASSERT_TRUE(m_frame->OpenProject(other));
    ASSERT_EQ(0, m_app.GetOpenDocumentCount());
    EXPECT_TRUE(watch.WasFreed(a));
    EXPECT_TRUE(watch.WasFreed(b));
    ExpectNothingNamesAFreedMap(m_frame, m_app.m_services, watch);

    m_app.m_pMainWnd->SendMessage(WM_CLOSE);
    afxtest::DrainQuit();
    watch.Stop();
    EXPECT_EQ(nullptr, m_app.m_pMainWnd);
    EXPECT_FALSE(watch.Overflowed());
    EXPECT_EQ(0u, watch.Written());
}

TEST_F(ProjectFixture, AnUnreadableFileChangesNothingAndCancelKeepsTheCurrentProject)
{
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    CIniFile* first = GetEditorServices()->GetProject();

    AfxSeamAnswer(IDOK);
    EXPECT_FALSE(m_frame->OpenProject(m_root + "\\missing.prj"));
    ASSERT_EQ(1u, shelltest::Calls().size());
    EXPECT_EQ(0, shelltest::Calls()[0].text.Find("Cannot open the project file " + m_root + "\\missing.prj\nReason: "));
    EXPECT_EQ(first, GetEditorServices()->GetProject());
    EXPECT_STREQ("Morvane - test.prj", Title());

    // Another project, and Cancel on the question: the current one stays, with its classes.
    CString other = m_root + "\\other.prj";
    WriteFile(other, "[Paths]\n");
    AfxSeamAnswer(IDCANCEL);
    EXPECT_TRUE(m_frame->OpenProject(other));
    EXPECT_EQ(first, GetEditorServices()->GetProject());
    EXPECT_EQ(2, m_app.m_entityClasses.GetCount());

    // The menu's Open Project with Cancel: no file dialog at all.
    AfxSeamReset();
    AfxSeamAnswer(IDCANCEL);
    m_frame->SendMessage(WM_COMMAND, ID_PROJECT_OPEN);
    ASSERT_EQ(1u, shelltest::Calls().size());
    EXPECT_EQ(AFX_MODAL_MESSAGEBOX, shelltest::Calls()[0].kind);

    // OK replaces it through the whole close (the new project may well take the old one's place
    // in memory: its file tells them apart).
    AfxSeamAnswer(IDOK);
    EXPECT_TRUE(m_frame->OpenProject(other));
    ASSERT_NE(nullptr, GetEditorServices()->GetProject());
    EXPECT_STREQ(other, GetEditorServices()->GetProject()->GetPath());
    EXPECT_STREQ("Morvane - other.prj", Title());
    EXPECT_EQ(0, m_app.m_entityClasses.GetCount());     // the other project names no classes
    EXPECT_EQ(0, GetEditorServices()->GetWadList().GetCount());
}

TEST_F(ProjectFixture, WithoutARootPathTheSettingsSheetComesAndCancelKeepsTheProjectWithoutWads)
{
    m_app.WriteProfileString("Project Settings", "Root Path", "");
    AfxSeamAnswer(IDOK);        // 746
    AfxSeamAnswer(IDCANCEL);    // the settings sheet
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    ASSERT_EQ(2u, shelltest::Calls().size());
    EXPECT_STREQ("No Root Path has been specified in the Project Settings.", shelltest::Calls()[0].text);
    EXPECT_STREQ("CSettingsSheet", shelltest::Calls()[1].className);
    EXPECT_NE(nullptr, GetEditorServices()->GetProject());
    EXPECT_EQ(0, GetEditorServices()->GetWadList().GetCount());
    EXPECT_EQ(0, m_app.m_entityClasses.GetCount());
    EXPECT_STREQ("Morvane - test.prj", Title());
}

TEST_F(ProjectFixture, WithoutARootPathAConfirmedSheetLoadsTheProject)
{
    m_app.WriteProfileString("Project Settings", "Root Path", "");
    AfxSeamAnswer(IDOK);        // 746
    ConfirmSettings(m_root);
    AfxSeamAnswer(IDYES);       // the Paths page's folders that are not there are kept
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    EXPECT_STREQ(m_root, m_app.GetProfileString("Project Settings", "Root Path"));
    EXPECT_STREQ("quake.exe", m_app.GetProfileString("Project Settings", "Quake Exe"));
    EXPECT_EQ(2, GetEditorServices()->GetWadList().GetCount());
    EXPECT_EQ(2, m_app.m_entityClasses.GetCount());
    EXPECT_STREQ("Morvane - test.prj", Title());
    // The Paths page's values went into the project, which was written.
    CIniFile reread(m_project);
    ASSERT_TRUE(reread.Read());
    ASSERT_NE(nullptr, reread.GetString("Paths", "Maps"));
    EXPECT_STREQ("Maps", *reread.GetString("Paths", "Maps"));
    EXPECT_STREQ("qc", *reread.GetString("Paths", "Entities"));
}

// Confirmed settings end the way a load does: the relative WADs and folders follow a new root, and
// the file dialogs start in the project's folders again.
TEST_F(ProjectFixture, ConfirmedSettingsApplyTheProjectAsALoadDoes)
{
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    const CString moved = m_root + "\\moved";
    ::CreateDirectoryA(moved, nullptr);
    ::CreateDirectoryA(moved + "\\qc", nullptr);
    WriteFile(moved + "\\qc\\defs.qc", "/*QUAKED worldspawn (0 0 0) ?\n*/\n");
    m_app.m_strLastMapDir = m_root;
    ConfirmSettings(moved);
    AfxSeamAnswer(IDYES);       // the moved root has no Maps folder yet: keep the paths
    m_frame->SendMessage(WM_COMMAND, ID_PROJECT_SETTINGS);
    CStringList& wads = GetEditorServices()->GetWadList();
    ASSERT_EQ(2, wads.GetCount());
    EXPECT_STREQ(moved + "\\gfx\\a.wad", wads.GetHead());
    EXPECT_STREQ("C:\\wads\\b.wad", wads.GetTail());
    EXPECT_EQ(1, m_app.m_entityClasses.GetCount());
    EXPECT_TRUE(m_app.m_strLastMapDir.IsEmpty());
    EXPECT_STREQ("Morvane - test.prj", Title());
}

TEST_F(ProjectFixture, AnUntitledProjectIsWrittenBackAndListedOnClose)
{
    CString untitled = m_root + "\\Untitled.prj";
    WriteFile(untitled, "[Paths]\n");
    ASSERT_TRUE(m_frame->OpenProject(untitled));
    m_app.GetRecentProjects()->Remove(0);
    GetEditorServices()->GetProject()->AddString("Paths", "Maps", "maps");
    ASSERT_TRUE(m_frame->CloseProject());
    EXPECT_STREQ(untitled, (*m_app.GetRecentProjects())[0]);
    CIniFile reread(untitled);
    ASSERT_TRUE(reread.Read());
    ASSERT_NE(nullptr, reread.GetString("Paths", "Maps"));
}

TEST_F(ProjectFixture, AutoSaveWritesModifiedMapsOnTimerOneOnlyAndStopsWithTheProject)
{
    m_app.WriteProfileInt("Options", "Auto Save", 1);
    m_app.WriteProfileInt("Options", "Auto Save Interval", 0);
    m_app.WriteProfileString("Options", "Auto Save Path", m_root + "\\autosave");
    WriteFile(m_root + "\\one.map", shelltest::CubeMap());
    WriteFile(m_root + "\\two.map", shelltest::CubeMap());
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    EXPECT_TRUE(m_frame->IsAutoSaveRunning());
    for (int i = 0; i < 4; ++i)
        AfxSeamAnswer(IDOK);    // each map's reports: no "wad" key, textures missing
    CDocument* one = m_app.GetMapTemplate()->OpenDocumentFile(m_root + "\\one.map");
    CDocument* two = m_app.GetMapTemplate()->OpenDocumentFile(m_root + "\\two.map");
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, two);
    AfxSeamReset();
    one->SetModifiedFlag(TRUE);
    two->SetModifiedFlag(FALSE);

    m_frame->SendMessage(WM_TIMER, 2);
    EXPECT_FALSE(Exists(m_root + "\\autosave\\one.map"));
    m_frame->SendMessage(WM_TIMER, AUTOSAVE_TIMER_ID);
    EXPECT_TRUE(Exists(m_root + "\\autosave\\one.map"));
    EXPECT_FALSE(Exists(m_root + "\\autosave\\two.map"));

    // Cancel on the save question keeps the project, its maps and the timer.
    AfxSeamAnswer(IDCANCEL);
    EXPECT_FALSE(m_frame->CloseProject());
    EXPECT_NE(nullptr, GetEditorServices()->GetProject());
    EXPECT_EQ(2, m_app.GetOpenDocumentCount());
    EXPECT_TRUE(m_frame->IsAutoSaveRunning());

    AfxSeamAnswer(IDNO);
    EXPECT_TRUE(m_frame->CloseProject());
    EXPECT_FALSE(m_frame->IsAutoSaveRunning());
    EXPECT_EQ(0, m_app.GetOpenDocumentCount());
    // The timer is gone: killing it again fails.
    EXPECT_FALSE(m_frame->KillTimer(AUTOSAVE_TIMER_ID));
}

// The auto save into the project's own Maps folder, as a user sets it up: a map opened from
// elsewhere with the name of one of the project's maps is auto-saved beside that map, never over
// it, and so is a new map whose own file would lie there; each is told once in "Messages". The
// project's map is as it was after No at the close.
TEST_F(ProjectFixture, TheAutoSaveInTheMapsFolderNeverWritesOverAMapThere)
{
    ::CreateDirectoryA(m_root + "\\maps", nullptr);
    ::CreateDirectoryA(m_root + "\\elsewhere", nullptr);
    WriteFile(m_project, "[Paths]\nEntities=qc\nMaps=maps\n");
    const std::string projects = std::string(shelltest::CubeMap()) + "// the project's own start\n";
    WriteFile(m_root + "\\maps\\start.map", projects);
    WriteFile(m_root + "\\elsewhere\\start.map", shelltest::CubeMap());
    m_app.WriteProfileInt("Options", "Auto Save", 1);
    m_app.WriteProfileString("Options", "Auto Save Path", m_root + "\\maps");
    m_app.WriteProfileString("Options", "Auto Save Extension", "map");
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    ASSERT_TRUE(m_frame->OpenMap(m_root + "\\elsewhere\\start.map", VIEW_XY));
    Map* elsewhere = GetEditorServices()->GetActiveMap();
    ASSERT_NE(nullptr, elsewhere);
    elsewhere->SetModifiedFlag(TRUE);
    m_frame->SendMessage(WM_TIMER, AUTOSAVE_TIMER_ID);
    m_frame->SendMessage(WM_TIMER, AUTOSAVE_TIMER_ID);
    EXPECT_EQ(projects, ReadBytes(m_root + "\\maps\\start.map"));
    EXPECT_NE(std::string::npos, ReadBytes(m_root + "\\maps\\start.autosave.map").find("\"classname\" \"worldspawn\""));
    EXPECT_EQ(1, Count(Messages(), "Auto save: " + m_root + "\\maps\\start.map is not this map's auto-save file"));

    // A new map in the Maps folder: its own name is never made by the auto save.
    m_frame->SendMessage(WM_COMMAND, ID_MAP_NEW);
    Map* untitled = GetEditorServices()->GetActiveMap();
    ASSERT_NE(nullptr, untitled);
    ASSERT_STREQ(m_root + "\\maps\\Untitled_1.map", untitled->GetPathName());
    untitled->SetModifiedFlag(TRUE);
    m_frame->SendMessage(WM_TIMER, AUTOSAVE_TIMER_ID);
    m_frame->SendMessage(WM_TIMER, AUTOSAVE_TIMER_ID);
    EXPECT_FALSE(Exists(m_root + "\\maps\\Untitled_1.map"));
    EXPECT_TRUE(Exists(m_root + "\\maps\\Untitled_1.autosave.map"));
    EXPECT_EQ(1, Count(Messages(), "is the map's own file"));
    EXPECT_EQ(0, Count(Messages(), "Auto save skipped"));

    // No to saving the changes: the project's map stays as it was.
    AfxSeamAnswer(IDNO);
    AfxSeamAnswer(IDNO);
    EXPECT_TRUE(m_frame->CloseProject());
    EXPECT_EQ(projects, ReadBytes(m_root + "\\maps\\start.map"));
    EXPECT_TRUE(shelltest::Calls().size() == 2u);
}

// An auto save that cannot write (its folder gone) shows one box, never a box over it: a round
// that comes while the box is up (its loop goes on dispatching timers) and every later failing
// round say it in a line.
TEST_F(ProjectFixture, AFailingAutoSaveShowsOneBoxAndNoBoxOverIt)
{
    WriteFile(m_root + "\\one.map", shelltest::CubeMap());
    m_app.WriteProfileInt("Options", "Auto Save", 1);
    m_app.WriteProfileString("Options", "Auto Save Path", m_root + "\\gone");
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    ASSERT_TRUE(m_frame->OpenMap(m_root + "\\one.map", VIEW_XY));
    Map* one = GetEditorServices()->GetActiveMap();
    ASSERT_NE(nullptr, one);
    one->SetModifiedFlag(TRUE);
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    int nested = 0;
    AfxSeamScript([&](AfxModalCall& call) {
        EXPECT_NE(-1, call.text.Find("Couldn't open file " + m_root + "\\gone\\one.map"));
        // The next round's timer arrives while the box is up.
        if (++nested == 1)
            m_frame->SendMessage(WM_TIMER, AUTOSAVE_TIMER_ID);
        return (INT_PTR)IDOK;
    });
    m_frame->SendMessage(WM_TIMER, AUTOSAVE_TIMER_ID);
    m_frame->SendMessage(WM_TIMER, AUTOSAVE_TIMER_ID);
    EXPECT_EQ(1, nested);
    EXPECT_EQ(1u, AfxSeamCalls().size());
    EXPECT_EQ(2, Count(Messages(), "Auto save failed: Couldn't open file "));
    // A round that writes ends the failure; the next failure is a box again.
    ::CreateDirectoryA(m_root + "\\gone", nullptr);
    m_frame->SendMessage(WM_TIMER, AUTOSAVE_TIMER_ID);
    EXPECT_TRUE(Exists(m_root + "\\gone\\one.map"));
    ::DeleteFileA(m_root + "\\gone\\one.map");
    ::RemoveDirectoryA(m_root + "\\gone");
    AfxSeamAnswer(IDOK);
    m_frame->SendMessage(WM_TIMER, AUTOSAVE_TIMER_ID);
    EXPECT_EQ(2u, AfxSeamCalls().size());
    EXPECT_EQ(0, Count(Messages(), "Save As"));
    AfxSeamAnswer(IDNO);
    EXPECT_TRUE(m_frame->CloseProject());
}

// Ctrl+S, Save All and the save before a build never replace a map marked read-only: each says so
// and offers another name; No leaves the file, its mark and the changes. Yes saves under the name
// chosen, the read-only file staying as it was.
TEST_F(ProjectFixture, AnExplicitSaveOfAReadOnlyMapKeepsItAndOffersAnotherName)
{
    const CString path = m_root + "\\kept.map";
    const std::string bytes = std::string(shelltest::CubeMap()) + "// marked read-only\n";
    WriteFile(path, bytes);
    ASSERT_TRUE(::SetFileAttributesA(path, FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    ASSERT_TRUE(m_frame->OpenMap(path, VIEW_XY));
    Map* kept = GetEditorServices()->GetActiveMap();
    ASSERT_NE(nullptr, kept);
    const CString readOnly = path + " is read-only: it was not replaced.\nDo you want to save it under another name?";
    auto pressCtrlS = [&] {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        BYTE saved[256];
        std::copy(keys, keys + 256, saved);
        keys[VK_CONTROL] = 0x80;
        ::SetKeyboardState(keys);
        CMDIChildWnd* pChild = m_frame->MDIGetActive();
        CView* pView = pChild ? pChild->GetActiveView() : nullptr;
        MSG msg = {};
        msg.hwnd = pView ? pView->m_hWnd : m_frame->m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = 'S';
        m_app.PreTranslateMessage(&msg);
        ::SetKeyboardState(saved);
    };
    const struct
    {
        const char* how;
        std::function<void()> save;
        std::vector<INT_PTR> answersBefore; // what comes before the read-only question
    } cases[] = {
        {"Ctrl+S", pressCtrlS, {}},
        {"Save All", [&] { m_frame->SendMessage(WM_COMMAND, ID_MAP_FILE_SAVE_ALL); }, {IDYES}},
        {"the save before a build", [&] { m_frame->SendMessage(WM_COMMAND, ID_BUILD); }, {IDOK}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        kept->GetWorldEntity()->AddKeyValue("message", "changed");
        kept->SetModifiedFlag(TRUE);
        AfxSeamReset();
        shelltest::TolerateLoadReports();
        for (INT_PTR a : c.answersBefore)
            AfxSeamAnswer(a);
        AfxSeamAnswer(IDNO);
        c.save();
        const auto calls = shelltest::Calls();
        ASSERT_EQ(c.answersBefore.size() + 1, calls.size());
        EXPECT_STREQ(readOnly, calls.back().text);
        EXPECT_EQ(bytes, ReadBytes(path));
        EXPECT_NE(0u, ::GetFileAttributesA(path) & FILE_ATTRIBUTE_READONLY);
        EXPECT_TRUE(kept->IsModified());
        EXPECT_STREQ(path, kept->GetPathName());
    }

    // Yes: saved under the name chosen.
    const CString other = m_root + "\\other.map";
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    AfxSeamAnswer(IDYES);
    AfxSeamScript([&](AfxModalCall& call) {
        EXPECT_EQ(AFX_MODAL_COMMONDIALOG, call.kind);
        call.text = other;
        return (INT_PTR)IDOK;
    });
    AfxSeamAnswer(IDYES); // no info_player_start: save anyway
    AfxSeamAnswer(IDNO);  // the undefined textures are not selected
    pressCtrlS();
    EXPECT_EQ(bytes, ReadBytes(path));
    EXPECT_NE(0u, ::GetFileAttributesA(path) & FILE_ATTRIBUTE_READONLY);
    EXPECT_NE(std::string::npos, ReadBytes(other).find("\"message\" \"changed\""));
    EXPECT_STREQ(other, kept->GetPathName());
    EXPECT_FALSE(kept->IsModified());
    EXPECT_EQ(0, AfxSeamPendingSteps());
    ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
}

// The project's write-back leaves a project file marked read-only as it is and says so.
TEST_F(ProjectFixture, AReadOnlyProjectIsNotWrittenBack)
{
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    const std::string bytes = ReadBytes(m_project);
    ASSERT_TRUE(::SetFileAttributesA(m_project, FILE_ATTRIBUTE_READONLY));
    GetEditorServices()->GetProject()->WriteString("Texture", "Marked", "WALL", TRUE);
    EXPECT_TRUE(m_frame->CloseProject());
    EXPECT_EQ(bytes, ReadBytes(m_project));
    EXPECT_NE(0u, ::GetFileAttributesA(m_project) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(1, Count(Messages(), "The project file " + m_project + " is read-only: it was left as it is"));
    ::SetFileAttributesA(m_project, FILE_ATTRIBUTE_NORMAL);
}

} // namespace

namespace {

std::vector<CString> ChildTitles(CMainFrame* pMain)
{
    std::vector<CString> titles;
    for (HWND h = ::GetWindow(pMain->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (!CWnd::FromHandlePermanent(h))
            continue;
        char text[256];
        ::GetWindowTextA(h, text, sizeof text);
        titles.push_back(text);
    }
    std::sort(titles.begin(), titles.end());
    return titles;
}

TEST_F(ProjectFixture, OpenMapRefusesWhatItCannotOpenAndOpensOneOrFourWindows)
{
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    CString map = m_root + "\\cube.map";
    WriteFile(map, shelltest::CubeMap());

    // A missing file: its box, nothing opened, nothing listed.
    AfxSeamAnswer(IDOK);
    EXPECT_FALSE(m_frame->OpenMap(m_root + "\\gone.map", VIEW_ALL_FOUR));
    ASSERT_EQ(1u, shelltest::Calls().size());
    EXPECT_EQ(0, shelltest::Calls()[0].text.Find("Cannot open the map file " + m_root + "\\gone.map\nReason: "));
    EXPECT_EQ(0, m_app.GetOpenDocumentCount());

    // All four windows, tiled; the first 2D window shows the side view.
    AfxSeamReset();
    AfxSeamAnswer(IDOK);    // no "wad" key
    AfxSeamAnswer(IDOK);    // textures missing
    ASSERT_TRUE(m_frame->OpenMap(map, VIEW_ALL_FOUR));
    // The camera window's caption names its eye.
    std::vector<CString> expected = {"cube - (@", "cube - XY (Top) Window", "cube - XZ (Front) Window",
                                     "cube - YZ (Right) Window"};
    std::vector<CString> titles = ChildTitles(m_frame);
    ASSERT_EQ(4u, titles.size());
    EXPECT_STREQ(expected[1], titles[1]);
    EXPECT_STREQ(expected[2], titles[2]);
    EXPECT_STREQ(expected[3], titles[3]);
    EXPECT_EQ(0, titles[0].Find(expected[0])) << (LPCSTR)titles[0];
    EXPECT_STREQ(map, (*m_app.GetRecentMaps())[0]);
    // Tiled: no window lies on top of another.
    std::vector<CRect> rects;
    for (HWND h = ::GetWindow(m_frame->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CRect r;
        ::GetWindowRect(h, &r);
        for (const CRect& other : rects) {
            CRect both;
            EXPECT_FALSE(both.IntersectRect(r, other) && both.Width() > 4 && both.Height() > 4);
        }
        rects.push_back(r);
    }

    // Already open: its box and no window more.
    AfxSeamReset();
    AfxSeamAnswer(IDOK);
    EXPECT_FALSE(m_frame->OpenMap(map, VIEW_XY));
    ASSERT_EQ(1u, shelltest::Calls().size());
    EXPECT_STREQ("The map " + map + " is already open.", shelltest::Calls()[0].text);
    EXPECT_EQ(4u, ChildTitles(m_frame).size());

    // One plan window of the asked type.
    m_app.CloseAllDocuments(FALSE);
    AfxSeamReset();
    AfxSeamAnswer(IDOK);
    AfxSeamAnswer(IDOK);
    ASSERT_TRUE(m_frame->OpenMap(map, VIEW_XZ));
    titles = ChildTitles(m_frame);
    ASSERT_EQ(1u, titles.size());
    EXPECT_STREQ("cube - XZ (Front) Window", titles[0]);

    // A file the reader refuses: FALSE, and no recent entry.
    m_app.CloseAllDocuments(FALSE);
    m_app.GetRecentMaps()->Remove(0);
    CString broken = m_root + "\\broken.map";
    WriteFile(broken, "{\n\"classname\" \"worldspawn\"\n{\n( 0 0 0 ) ( 0 64");
    AfxSeamReset();
    AfxSeamSetUnexpectedHandler([](const AfxModalCall&) {});    // whatever the reader says
    BOOL opened = m_frame->OpenMap(broken, VIEW_ALL_FOUR);
    if (!opened) {
        EXPECT_EQ(0, m_app.GetOpenDocumentCount());
        EXPECT_STRNE(broken, (*m_app.GetRecentMaps())[0]);
    }
}

TEST_F(ProjectFixture, FileNewNamesUntitledMapsAndGivesOneWindowWhenAMapIsActive)
{
    ::CreateDirectoryA(m_root + "\\maps", nullptr);
    WriteFile(m_project, "[Paths]\nMaps=maps\n");
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    m_frame->SendMessage(WM_COMMAND, ID_MAP_NEW);
    std::vector<CString> titles = ChildTitles(m_frame);
    ASSERT_EQ(4u, titles.size());
    EXPECT_STREQ("Untitled_1 - XY (Top) Window", titles[1]);
    EXPECT_EQ(1, m_app.GetOpenDocumentCount());

    // A map window is active: one XY window of the next name.
    m_frame->SendMessage(WM_COMMAND, ID_MAP_NEW);
    titles = ChildTitles(m_frame);
    ASSERT_EQ(5u, titles.size());
    EXPECT_EQ(1, std::count(titles.begin(), titles.end(), CString("Untitled_2 - XY (Top) Window")));
    EXPECT_EQ(2, m_app.GetOpenDocumentCount());
    CDocument* second = m_frame->MDIGetActive()->GetActiveDocument();
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ(m_root + "\\maps\\Untitled_2.map", second->GetPathName());

    // The first name is free again once its map is closed.
    CDocTemplate* pTemplate = m_app.GetMapTemplate();
    POSITION pos = pTemplate->GetFirstDocPosition();
    CDocument* first = pTemplate->GetNextDoc(pos);
    if (first == second)
        first = pTemplate->GetNextDoc(pos);
    first->OnCloseDocument();
    EXPECT_STREQ(m_root + "\\maps\\Untitled_1.map", m_frame->NextUntitledName(m_root + "\\maps\\"));

    // Names of files on disk are skipped (any letter case): a later save would replace them.
    WriteFile(m_root + "\\maps\\untitled_1.MAP", shelltest::CubeMap());
    WriteFile(m_root + "\\maps\\Untitled_3.map", shelltest::CubeMap());
    EXPECT_STREQ(m_root + "\\maps\\Untitled_4.map", m_frame->NextUntitledName(m_root + "\\maps\\"));
}

} // namespace

namespace {

TEST_F(ProjectFixture, RecentEntriesOpenAndAGoneOneLeavesTheListAnOpenOneStays)
{
    CString map = m_root + "\\cube.map";
    WriteFile(map, shelltest::CubeMap());
    m_app.AddToRecentFileList(map);
    m_app.AddToRecentProjectList(m_root + "\\gone.prj");
    m_app.AddToRecentProjectList(m_project);

    // Recent Project 1: the project opens.
    m_frame->SendMessage(WM_COMMAND, ID_RECENT_PROJECT_FIRST);
    EXPECT_STREQ("Morvane - test.prj", Title());

    // Recent Map 1: four windows.
    AfxSeamAnswer(IDOK);
    AfxSeamAnswer(IDOK);
    m_frame->SendMessage(WM_COMMAND, ID_RECENT_MAP_FIRST);
    EXPECT_EQ(4u, ChildTitles(m_frame).size());

    // Recent Map 1 again, while it is open: it says so, opens nothing more and keeps its entry.
    AfxSeamReset();
    AfxSeamAnswer(IDOK);
    m_frame->SendMessage(WM_COMMAND, ID_RECENT_MAP_FIRST);
    ASSERT_EQ(1u, shelltest::Calls().size());
    EXPECT_STREQ("The map " + map + " is already open.", shelltest::Calls()[0].text);
    EXPECT_EQ(4u, ChildTitles(m_frame).size());
    EXPECT_STREQ(map, (*m_app.GetRecentMaps())[0]);

    // A map that is gone: its box, and the entry goes.
    m_app.CloseAllDocuments(FALSE);
    ::DeleteFileA(map);
    AfxSeamReset();
    AfxSeamAnswer(IDOK);
    m_frame->SendMessage(WM_COMMAND, ID_RECENT_MAP_FIRST);
    EXPECT_EQ(1u, shelltest::Calls().size());
    EXPECT_TRUE((*m_app.GetRecentMaps())[0].IsEmpty());

    // A project that is gone: the same.
    ASSERT_STREQ(m_root + "\\gone.prj", (*m_app.GetRecentProjects())[1]);
    AfxSeamAnswer(IDOK);
    m_frame->SendMessage(WM_COMMAND, ID_RECENT_PROJECT_FIRST + 1);
    EXPECT_TRUE((*m_app.GetRecentProjects())[1].IsEmpty());
    EXPECT_STREQ("Morvane - test.prj", Title());
}


// Folders typed on the Paths page that are not there are named in one warning after OK: No goes
// back to the sheet with what was typed, Yes keeps them.
TEST_F(ProjectFixture, PathsThatDoNotExistAreNamedInOneWarningAndMayBeKept)
{
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    AfxSeamReset();
    ::CreateDirectoryA(m_root + "\\maps", nullptr);
    const CString absent = m_root + "\\nowhere\\wads";
    CString root = m_root;
    int sheets = 0;
    auto fill = [&](AfxModalCall& call) {
        auto* pSheet = dynamic_cast<CSettingsSheet*>(call.pObject);
        EXPECT_NE(nullptr, pSheet);
        if (!pSheet)
            return (INT_PTR)IDCANCEL;
        if (++sheets == 2) { // the sheet again: what was typed is still there
            EXPECT_STREQ("maps;gone", pSheet->m_pPathsPage->m_values[CPathsPage::MAPS]);
        }
        pSheet->m_pQuakePage->m_quakePath = root;
        pSheet->m_pQuakePage->m_quakeExe = "quake.exe";
        const char* values[CPathsPage::COUNT] = {"", "qc", "maps;gone", "", "", nullptr};
        for (int i = 0; i < CPathsPage::COUNT; ++i)
            pSheet->m_pPathsPage->m_values[i] = values[i] ? values[i] : static_cast<LPCSTR>(absent);
        return (INT_PTR)IDOK;
    };
    CString warning;
    AfxSeamScript(fill);
    AfxSeamScript([&](AfxModalCall& call) {
        warning = call.text;
        return (INT_PTR)IDNO;
    });
    AfxSeamScript(fill);
    AfxSeamAnswer(IDYES);
    m_frame->SendMessage(WM_COMMAND, ID_PROJECT_SETTINGS);
    EXPECT_EQ(0, AfxSeamPendingSteps());
    EXPECT_EQ(2, sheets);
    EXPECT_GE(warning.Find(m_root + "\\gone"), 0) << (LPCSTR)warning;
    EXPECT_GE(warning.Find(absent), 0) << (LPCSTR)warning;
    EXPECT_LT(warning.Find(m_root + "\\maps\n"), 0) << "an existing folder is not named";
    EXPECT_LT(warning.Find(m_root + "\\qc"), 0) << "an existing folder is not named";
    // Kept: written into the project as typed.
    CIniFile reread(m_project);
    ASSERT_TRUE(reread.Read());
    ASSERT_NE(nullptr, reread.GetString("Paths", "Maps"));
    EXPECT_STREQ("maps;gone", *reread.GetString("Paths", "Maps"));
    ASSERT_NE(nullptr, reread.GetString("Paths", "Wads"));
    EXPECT_STREQ(absent, *reread.GetString("Paths", "Wads"));
}

// A folder named again and again on the Paths page, in any spelling, is looked for and named
// once: a damaged project's list of a hundred thousand entries gives a warning of one line.
TEST_F(ProjectFixture, AFolderNamedManyTimesOnThePathsPageIsNamedOnce)
{
    const CString root = m_root;
    ::CreateDirectoryA(root + "\\maps", nullptr);
    CSettingsSheet sheet;
    sheet.m_pRootPage->m_rootPath = root;
    std::string many;
    for (int i = 0; i < 100000; ++i)
        many += "gone;";
    const char* values[CPathsPage::COUNT] = {"gone;Gone\\;GONE/.", "maps;;maps;gone", "", "", "", many.c_str()};
    for (int i = 0; i < CPathsPage::COUNT; ++i)
        sheet.m_pPathsPage->m_values[i] = values[i];
    CStringArray missing;
    sheet.MissingPaths(missing);
    ASSERT_EQ(1, missing.GetSize());
    EXPECT_STREQ(root + "\\gone", missing[0]);
}

} // namespace

namespace {

// The pairs of an entity as "key=value;" in order.
std::string PairsText(Entity* e)
{
    std::string s;
    for (POSITION pos = e->GetKeyValues().GetHeadPosition(); pos;) {
        auto* pair = static_cast<CKeyValue*>(e->GetKeyValues().GetNext(pos));
        s += std::string(pair->GetKey()) + "=" + std::string(pair->GetValue()) + ";";
    }
    return s;
}

// Operations that delete the selection, replace it or add to it, given in the plan, depth and camera
// views while the Entity Editor holds an edit of the selected light (a value deleted in its grid):
// the question about the edit comes first. Cancel, and OK when the editor refuses the Apply (the
// class's value deleted: the row is invalid, and no class is left), leave everything as it was: the
// light selected and as the map has it, the edit in the editor for the user to mend, the map
// unmodified, the clipboard untouched. Without the edit the camera's pick goes on.
TEST_F(ProjectFixture, TheUnappliedEditsQuestionsCancelAndARefusedApplyKeepTheSelectionAndTheEdit)
{
    afxtest::ClipboardTurn turn; // the clipboard is judged untouched
    WriteFile(m_root + "\\qc\\start.qc", "/*QUAKED info_player_start (1 0 0) (-16 -16 -24) (16 16 32)\n*/\n");
    ASSERT_TRUE(m_frame->OpenProject(m_project));
    // The camera stands at the player start looking along x at the cube; the light is above it.
    const CString path = m_root + "\\asked.map";
    WriteFile(path, std::string(shelltest::CubeMap()) +
                        "{\n\"classname\" \"light\"\n\"origin\" \"32 32 96\"\n\"light\" \"200\"\n}\n"
                        "{\n\"classname\" \"info_player_start\"\n\"origin\" \"-200 32 32\"\n\"angle\" \"0\"\n}\n");
    const char* const kLight = "classname=light;origin=32 32 96;light=200;";
    const std::string question = "The current entity had been changed, without being applied.\n\n"
                                 "Press OK to apply the changes and continue.\nPress Cancel to cancel the operation.";
    const std::vector<std::string> refused = {question, "The Key/Value pair on row 1 is invalid, it will be ignored.",
                                              "A correct entity is not selected.\nSelect one with a red box."};
    CEntityEditorDlg* editor = m_frame->GetEntityEditor();
    ASSERT_NE(nullptr, editor);
    m_frame->SendMessage(WM_COMMAND, ID_VIEW_ENTITY_EDITOR);
    CEntityGrid* grid = editor->m_keyValuePage.GetGrid();
    ASSERT_TRUE(grid && grid->m_hWnd);

    // The map's windows, opened afresh for each case: a case that fails leaves nothing to the next.
    struct Windows
    {
        Map* map = nullptr;
        Entity* light = nullptr;
        CMapFrame* plan = nullptr;
        CMDIChildWnd* camera = nullptr;
    };
    auto open = [&](Windows& w) {
        ASSERT_TRUE(m_frame->OpenMap(path, VIEW_ALL_FOUR));
        w.plan = ActivateTopWindow(m_frame);
        ASSERT_NE(nullptr, w.plan);
        w.map = ActiveMap(m_frame);
        ASSERT_NE(nullptr, w.map);
        for (HWND h = ::GetWindow(m_frame->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h));
            if (child && child->IsKindOf(RUNTIME_CLASS(CMapCameraFrame)))
                w.camera = child;
        }
        ASSERT_TRUE(w.camera && w.camera->GetActiveView());
        for (POSITION pos = w.map->GetEntities().GetHeadPosition(); pos;) {
            auto* e = static_cast<Entity*>(w.map->GetEntities().GetNext(pos));
            if (CString(e->ValueForKey("classname")) == "light")
                w.light = e;
        }
        ASSERT_NE(nullptr, w.light);
        // The map's data on the clipboard, for the paste.
        w.map->SelectObject(w.light, TRUE);
        m_frame->SendMessage(WM_COMMAND, ID_EDIT_COPY);
        w.map->DeselectAll();
    };
    auto close = [&](Windows& w) {
        if (w.map)
            w.map->OnCloseDocument();
        afxtest::PumpMessages();
    };
    auto click = [](CWnd* view, UINT keys) {
        CRect client;
        view->GetClientRect(&client);
        const LPARAM centre = MAKELPARAM(client.Width() / 2, client.Height() / 2);
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, centre);
        view->SendMessage(WM_LBUTTONUP, keys, centre);
    };
    enum Act { DELETE_IN_PLAN, CUT_IN_DEPTH, PASTE_IN_PLAN, PICK_IN_CAMERA, CTRL_PICK_IN_CAMERA };
    const struct
    {
        const char* what;
        Act act;
    } acts[] = {
        {"Delete in the plan view", DELETE_IN_PLAN},
        {"Cut in the depth view", CUT_IN_DEPTH},
        {"Paste in the plan view", PASTE_IN_PLAN},
        {"a pick in the camera view", PICK_IN_CAMERA},
        {"a Ctrl pick in the camera view", CTRL_PICK_IN_CAMERA},
    };
    const struct
    {
        const char* what;
        ROWCOL row;                       // the row whose value the edit deletes
        std::vector<int> answers;         // the question's, then those of the Apply's boxes
        const std::vector<std::string>* boxes;
    } answers[] = {
        {"Cancel", 3, {IDCANCEL}, nullptr},
        {"OK, the Apply refused", 1, {IDOK, IDOK, IDOK}, &refused},
    };
    for (const auto& a : answers) {
        for (const auto& act : acts) {
            SCOPED_TRACE(std::string(act.what) + ", " + a.what);
            Windows w;
            ASSERT_NO_FATAL_FAILURE(open(w));
            // The light selected in the case's window and shown in the editor; the value of one of its
            // rows deleted there, as the key deletes it with the grid's focus.
            if (act.act == PICK_IN_CAMERA || act.act == CTRL_PICK_IN_CAMERA)
                m_frame->MDIActivate(w.camera);
            afxtest::PumpMessages();
            w.map->SelectObject(w.light, TRUE);
            w.map->UpdateCurrentEntity();
            ASSERT_EQ(w.light, editor->GetEditedEntity());
            ASSERT_TRUE(grid->PlaceCurrentCell(a.row, 2));
            shelltest::PressKey(grid->m_hWnd, VK_DELETE);
            ASSERT_EQ("", std::string(grid->GetCellText(a.row, 2)));
            ASSERT_TRUE(editor->HasUnappliedChanges());
            w.map->SetModifiedFlag(FALSE);
            const DWORD clipboard = ::GetClipboardSequenceNumber();
            const int entities = w.map->GetEntities().GetCount();
            AfxSeamReset();
            shelltest::TolerateLoadReports();
            for (int answer : a.answers)
                AfxSeamAnswer(answer);

            CMapXYView* plan = w.plan->GetXYView();
            switch (act.act) {
            case DELETE_IN_PLAN: shelltest::PressKey(plan->m_hWnd, VK_DELETE); break;
            case CUT_IN_DEPTH: shelltest::PressKey(w.plan->GetZView()->m_hWnd, 'X', true); break;
            case PASTE_IN_PLAN: shelltest::PressKey(plan->m_hWnd, 'V', true); break;
            case PICK_IN_CAMERA: click(w.camera->GetActiveView(), 0); break;
            case CTRL_PICK_IN_CAMERA: click(w.camera->GetActiveView(), MK_CONTROL); break;
            }

            std::vector<std::string> boxes;
            for (const AfxModalCall& call : shelltest::Calls())
                boxes.push_back(std::string(call.text));
            EXPECT_EQ(a.boxes ? *a.boxes : std::vector<std::string>{question}, boxes);
            if (w.map->GetEntities().GetCount() != entities) {
                ADD_FAILURE() << "the map's entities changed";
                close(w);
                continue;
            }
            EXPECT_EQ(1, w.map->GetSelectionCount());
            EXPECT_TRUE(w.light->IsSelected());
            EXPECT_EQ(kLight, PairsText(w.light));
            EXPECT_FALSE(w.map->IsModified());
            EXPECT_EQ(w.light, editor->GetEditedEntity());
            EXPECT_TRUE(editor->HasUnappliedChanges());
            EXPECT_TRUE(editor->m_apply.IsWindowEnabled());
            EXPECT_EQ(3u, grid->GetRowCount());
            EXPECT_EQ("", std::string(grid->GetCellText(a.row, 2)));
            EXPECT_EQ(clipboard, ::GetClipboardSequenceNumber());

            // The edit taken back: the pick goes on, and selects the cube the camera looks at.
            editor->SendMessage(WM_COMMAND, IDCANCEL);
            ASSERT_FALSE(editor->HasUnappliedChanges());
            if (act.act == PICK_IN_CAMERA) {
                click(w.camera->GetActiveView(), 0);
                EXPECT_EQ(1, w.map->GetSelectionCount());
                EXPECT_EQ(w.map->GetWorldEntity(), editor->GetEditedEntity());
            }
            AfxSeamReset();
            shelltest::TolerateLoadReports();
            close(w);
        }
    }
}

namespace {

const std::string kUnappliedQuestion = "The current entity had been changed, without being applied.\n\n"
                                       "Press OK to apply the changes and continue.\n"
                                       "Press Cancel to cancel the operation.";
// The boxes a save of a map of the cube asks in the fixture's project, once the map is to be written.
const char* const kNoPlayerStart = "The map doesn't have an info_player_start entity defined.\n"
                                   "Do you still want to save the map?";
const char* const kUntexturedBrushes = "Some brushes were found in the map that have an undefined texture\n"
                                       "on at least one face.  Would you like me to select those brushes\n"
                                       "for you now?";
// A cube and a light of three rows: classname, origin, light.
const std::string kLitCubeMap =
    std::string(shelltest::CubeMap()) + "{\n\"classname\" \"light\"\n\"origin\" \"32 32 96\"\n\"light\" \"200\"\n}\n";
const char* const kLitLight = "classname=light;origin=32 32 96;light=200;";

// How the question about an edit of the light is answered, and the boxes that come of it: Cancel;
// OK with the Apply refused (the class's value deleted: its row is invalid, no class is left); OK
// with the Apply made (the light's value deleted: the row is dropped).
struct EditAnswer
{
    const char* what;
    ROWCOL row; // the row whose value the edit deletes
    std::vector<INT_PTR> answers;
    std::vector<std::string> boxes;
    bool kept; // the edit stays held, the operation stopped
};
const EditAnswer kEditAnswers[] = {
    {"Cancel", 3, {IDCANCEL}, {kUnappliedQuestion}, true},
    {"OK, the Apply refused",
     1,
     {IDOK, IDOK, IDOK},
     {kUnappliedQuestion, "The Key/Value pair on row 1 is invalid, it will be ignored.",
      "A correct entity is not selected.\nSelect one with a red box."},
     true},
    {"OK", 3, {IDOK, IDOK}, {kUnappliedQuestion, "The Key/Value pair on row 3 is invalid, it will be ignored."}, false},
};

// The map's light selected and shown in the Entity Editor, the value of the row deleted in its grid as
// the key deletes it: the editor holds the edit.
Entity* HoldLightEdit(Map* map, CEntityEditorDlg* editor, ROWCOL row)
{
    Entity* light = SelectLight(map);
    CEntityGrid* grid = editor->m_keyValuePage.GetGrid();
    EXPECT_EQ(light, editor->GetEditedEntity());
    EXPECT_TRUE(grid->PlaceCurrentCell(row, 2));
    shelltest::PressKey(grid->m_hWnd, VK_DELETE);
    EXPECT_TRUE(editor->HasUnappliedChanges());
    return light;
}

// The lit cube written at the path and opened in the windows asked for: the active map, null when the
// open failed.
Map* OpenLitCube(CMainFrame* frame, const CString& path, int views)
{
    WriteFile(path, kLitCubeMap);
    return frame->OpenMap(path, views) ? ActiveMap(frame) : nullptr;
}

// A map of a case closed without its save, the boxes of the case forgotten.
void CloseWithoutSaving(Map* map)
{
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    map->SetModifiedFlag(FALSE);
    map->OnCloseDocument();
    afxtest::PumpMessages();
}

// The texts of the boxes shown, from the index on.
std::vector<std::string> BoxesFrom(size_t first)
{
    std::vector<std::string> boxes;
    const auto calls = shelltest::Calls();
    for (size_t i = first; i < calls.size(); ++i)
        boxes.push_back(std::string(calls[i].text));
    return boxes;
}

// A window of the map: the 2D one whose title names the view ("XY (Top)"), or with no view its camera
// window.
CMDIChildWnd* WindowOf(CMainFrame* frame, Map* map, LPCSTR view)
{
    for (HWND h = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h));
        if (!child || child->GetActiveDocument() != map)
            continue;
        CString title;
        child->GetWindowText(title);
        if (view ? child->IsKindOf(RUNTIME_CLASS(CMapFrame)) && title.Find(view) >= 0
                 : child->IsKindOf(RUNTIME_CLASS(CMapCameraFrame)))
            return child;
    }
    return nullptr;
}

// A press and a release of the left button played as the user's at a point of the screen, which the
// target window shows.
void ClickOn(CWnd* target, CPoint at)
{
    ASSERT_EQ(target->m_hWnd, ::WindowFromPoint(at));
    afxtest::InputScript click;
    ASSERT_TRUE(click.MoveTo(at).Click().Run());
}

// The same at the centre of the window's client area, or on its title bar (hit HTCAPTION), the main
// frame in front.
void Press(CMainFrame* frame, CWnd* target, UINT hit)
{
    ASSERT_TRUE(afxtest::Activate(frame));
    CPoint at;
    if (hit == HTCAPTION) {
        CRect rect;
        target->GetWindowRect(&rect);
        at = CPoint(rect.left + 60, rect.top + ::GetSystemMetrics(SM_CYFRAME) + 4);
        ASSERT_EQ(HTCAPTION, target->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)));
    } else {
        CRect client;
        target->GetClientRect(&client);
        at = client.CenterPoint();
        target->ClientToScreen(&at);
    }
    ClickOn(target, at);
}

// The same on the point of the world (x, y) in a plan view, scrolled to the middle of it first (a small
// window may not show it), the main frame in front.
void PressOnPoint(CMainFrame* frame, CMapXYView* view, int x, int y)
{
    ASSERT_TRUE(afxtest::Activate(frame));
    CRect client;
    view->GetClientRect(&client);
    const CPoint point = view->ProjectPoint(x, y, 0), middle = client.CenterPoint();
    view->ScrollToDevicePosition(CPoint(point.x - middle.x, point.y - middle.y));
    CPoint at = point - view->GetDeviceScrollPosition();
    ASSERT_TRUE(client.PtInRect(at)) << at.x << " " << at.y;
    view->ClientToScreen(&at);
    ClickOn(view, at);
}

// Both maps saved as far as they know, and the user's answers to the boxes of the case queued.
void ExpectTheAnswers(const EditAnswer& a, Map* const (&maps)[2])
{
    for (Map* m : maps)
        m->SetModifiedFlag(FALSE);
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    for (INT_PTR answer : a.answers)
        AfxSeamAnswer(answer);
}

// After another map's window was made active with an edit of maps[0]'s light held: the other map is
// untouched, its entity as it was; where the edit was kept, the window it was made in (keptIn) is
// active again with the edit held (then dropped, for the next case), else the edit went into its own
// map and the editor shows the other map, in the window made active (appliedIn).
void ExpectTheEditSettledInItsOwnMap(const EditAnswer& a, CMainFrame* frame, CEntityEditorDlg* editor, Map* const (&maps)[2],
                                     Entity* light, Entity* other, CMDIChildWnd* keptIn, CMDIChildWnd* appliedIn)
{
    EXPECT_EQ(a.boxes, BoxesFrom(0));
    EXPECT_EQ(2, maps[1]->GetEntities().GetCount());
    EXPECT_EQ(kLitLight, PairsText(other));
    EXPECT_FALSE(maps[1]->IsModified());
    if (a.kept) {
        EXPECT_EQ(keptIn, frame->MDIGetActive());
        EXPECT_EQ(maps[0], GetEditorServices()->GetActiveMap());
        EXPECT_TRUE(other->IsSelected());
        EXPECT_EQ(light, editor->GetEditedEntity());
        EXPECT_TRUE(editor->HasUnappliedChanges());
        EXPECT_EQ("", std::string(editor->m_keyValuePage.GetGrid()->GetCellText(a.row, 2)));
        EXPECT_EQ(kLitLight, PairsText(light));
        EXPECT_FALSE(maps[0]->IsModified());
        editor->SendMessage(WM_COMMAND, IDCANCEL);
    } else {
        EXPECT_EQ(appliedIn, frame->MDIGetActive());
        EXPECT_EQ(maps[1], GetEditorServices()->GetActiveMap());
        EXPECT_FALSE(editor->HasUnappliedChanges());
        EXPECT_EQ(maps[1]->GetCurrentEntity(), editor->GetEditedEntity());
        EXPECT_EQ("classname=light;origin=32 32 96;", PairsText(light));
        EXPECT_TRUE(maps[0]->IsModified());
    }
}

} // namespace

// The Entity Editor holds an edit of a map's light when another map's window is made active: the
// question about it comes first. OK applies the edit into its own map, and the editor then shows the
// other map; Cancel, and an Apply the editor refused, bring the first window back with the edit held.
// The other map is never touched.
TEST_F(ProjectFixture, SwitchingToAnotherMapsWindowAsksAboutTheUnappliedEditAndKeepsItOnCancel)
{
    CEntityEditorDlg* editor = OpenProjectShowingTheEntityEditor();
    ASSERT_NE(nullptr, editor);
    CMDIChildWnd* frames[2] = {};
    Map* maps[2] = {};
    for (int i = 0; i < 2; ++i) {
        const CString path = m_root + (i ? "\\b.map" : "\\a.map");
        WriteFile(path, kLitCubeMap);
        ASSERT_TRUE(m_frame->OpenMap(path, VIEW_XY));
        frames[i] = m_frame->MDIGetActive();
        maps[i] = ActiveMap(m_frame);
        ASSERT_TRUE(frames[i] && maps[i]);
    }
    Entity* other = static_cast<Entity*>(maps[1]->GetEntities().GetTail());
    maps[1]->SelectObject(other, TRUE);
    for (const EditAnswer& a : kEditAnswers) {
        SCOPED_TRACE(a.what);
        m_frame->MDIActivate(frames[0]);
        afxtest::PumpMessages();
        ASSERT_EQ(frames[0], m_frame->MDIGetActive());
        Entity* light = HoldLightEdit(maps[0], editor, a.row);
        ExpectTheAnswers(a, maps);

        m_frame->MDIActivate(frames[1]);
        // Until the first window is back, the other map's commands leave the edit alone.
        if (a.kept)
            frames[1]->SendMessage(WM_COMMAND, ID_MAP_DELETE);
        afxtest::PumpMessages();

        // Switching to a window selects nothing: the other map's selection stays as it was.
        EXPECT_TRUE(other->IsSelected());
        ExpectTheEditSettledInItsOwnMap(a, m_frame, editor, maps, light, other, frames[0], frames[1]);
    }
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    for (Map* m : maps)
        m->OnCloseDocument();
}

// A map whose light the Entity Editor holds an edit of is closed (its window, File > Close, the
// editor's exit), or saved with its untextured brushes selected on the way: the question about the
// edit comes first, before the map's own save question and the save's checks. Cancel, and an Apply
// the editor refused, stop the close or the save: the map stays open with the light as it was and
// the edit held, the file as it was. OK applies the edit, and the file saved holds it.
TEST_F(ProjectFixture, ClosingOrSavingAMapAsksAboutTheUnappliedEditFirstAndStopsOnCancel)
{
    CEntityEditorDlg* editor = OpenProjectShowingTheEntityEditor();
    ASSERT_NE(nullptr, editor);
    const CString path = m_root + "\\held.map";
    enum Act { CLOSE_WINDOW, FILE_CLOSE, SAVE, EXIT };
    const struct
    {
        const char* what;
        Act act;
        std::vector<INT_PTR> before; // the answers to the boxes before the question
        std::vector<INT_PTR> after;  // and after it, once the edit is applied
    } acts[] = {
        {"the window closed", CLOSE_WINDOW, {}, {IDYES, IDYES, IDNO}}, // saved, no player start, no selection
        {"File > Close", FILE_CLOSE, {}, {IDYES, IDYES, IDNO}},
        {"Save, the untextured brushes selected", SAVE, {}, {IDYES, IDYES}}, // no player start, select them
        {"the exit", EXIT, {}, {IDYES, IDYES, IDNO}},
    };
    for (const EditAnswer& a : kEditAnswers) {
        for (const auto& act : acts) {
            SCOPED_TRACE(std::string(act.what) + ", " + a.what);
            WriteFile(path, kLitCubeMap);
            ASSERT_TRUE(m_frame->OpenMap(path, VIEW_XY));
            CMDIChildWnd* window = m_frame->MDIGetActive();
            Map* map = ActiveMap(m_frame);
            ASSERT_TRUE(window && map);
            Entity* light = HoldLightEdit(map, editor, a.row);
            map->SetModifiedFlag(TRUE);
            AfxSeamReset();
            shelltest::TolerateLoadReports();
            for (INT_PTR answer : act.before)
                AfxSeamAnswer(answer);
            for (INT_PTR answer : a.answers)
                AfxSeamAnswer(answer);
            if (!a.kept)
                for (INT_PTR answer : act.after)
                    AfxSeamAnswer(answer);

            switch (act.act) {
            case CLOSE_WINDOW: window->SendMessage(WM_CLOSE); break;
            case FILE_CLOSE: m_frame->SendMessage(WM_COMMAND, ID_MAP_FILE_CLOSE); break;
            case SAVE: m_frame->SendMessage(WM_COMMAND, ID_MAP_FILE_SAVE); break;
            case EXIT: m_app.m_pMainWnd->SendMessage(WM_CLOSE); break;
            }
            afxtest::PumpMessages();

            EXPECT_EQ(0, AfxSeamPendingSteps());
            std::vector<std::string> edit = BoxesFrom(act.before.size());
            edit.resize(std::min(edit.size(), a.boxes.size()));
            EXPECT_EQ(a.boxes, edit);
            if (a.kept) {
                EXPECT_EQ(kLitCubeMap, ReadBytes(path));
                ASSERT_EQ(1, m_app.GetOpenDocumentCount());
                EXPECT_EQ(map, ActiveMap(m_frame));
                EXPECT_TRUE(map->IsModified());
                EXPECT_EQ(light, editor->GetEditedEntity());
                EXPECT_TRUE(editor->HasUnappliedChanges());
                EXPECT_TRUE(light->IsSelected());
                EXPECT_EQ(1, map->GetSelectionCount());
                EXPECT_EQ(kLitLight, PairsText(light));
                editor->SendMessage(WM_COMMAND, IDCANCEL);
            } else {
                const std::string saved = ReadBytes(path);
                EXPECT_NE(std::string::npos, saved.find("\"classname\" \"light\"")) << saved;
                EXPECT_EQ(std::string::npos, saved.find("\"light\" \"200\"")) << saved;
                EXPECT_EQ(act.act == SAVE ? 1 : 0, m_app.GetOpenDocumentCount());
                if (act.act == EXIT) {
                    afxtest::DrainQuit();
                    EXPECT_EQ(nullptr, m_app.m_pMainWnd);
                    return; // the last case: the editor is gone
                }
            }
            AfxSeamReset();
            shelltest::TolerateLoadReports();
            if (m_app.GetOpenDocumentCount() != 0)
                map->OnCloseDocument();
            afxtest::PumpMessages();
        }
    }
}

// Two maps open, each in its plan window and its camera window, the Entity Editor holding an edit of
// the first map's light made in its plan or its camera window: a press of the user's that would make a
// window of the other map active, in its plan, depth or camera view or on the title bar of its 2D or
// camera window, asks about the edit first, as a switch from the Window menu does. Cancel, and OK to an Apply the editor refuses, refuse
// the press: the first map's window stays active and the editor holds the edit of its light. The
// Apply button given while the other map's window is active writes the edit into its own map (after a
// Cancel), or says again why the editor refuses it, and nothing into that map. OK applies the edit
// into the first map's light; the other map's window is then active, the editor shows its entity, and
// the press goes on there. The other map is never written into.
TEST_F(ProjectFixture, APressThatMakesAnotherMapsWindowActiveAsksAboutTheUnappliedEditFirst)
{
    CEntityEditorDlg* editor = OpenProjectShowingTheEntityEditor();
    ASSERT_NE(nullptr, editor);
    Map* maps[2] = {};
    for (int i = 0; i < 2; ++i) {
        const CString path = m_root + (i ? "\\b.map" : "\\a.map");
        WriteFile(path, kLitCubeMap);
        ASSERT_TRUE(m_frame->OpenMap(path, VIEW_ALL_FOUR));
        maps[i] = ActiveMap(m_frame);
        ASSERT_NE(nullptr, maps[i]);
    }
    // Each map keeps its plan window and its camera window, the four side by side, none over another,
    // and the editor stands aside: a press falls on the window aimed at, and its release where the
    // press fell, whichever window is active then.
    for (HWND h = ::GetWindow(m_frame->m_hWndMDIClient, GW_CHILD); h;) {
        const HWND next = ::GetWindow(h, GW_HWNDNEXT);
        auto* child = dynamic_cast<CMapFrame*>(CWnd::FromHandlePermanent(h));
        CString title;
        if (child)
            child->GetWindowText(title);
        if (child && title.Find("XY (Top)") < 0)
            child->SendMessage(WM_CLOSE);
        h = next;
    }
    m_frame->MDITile(MDITILE_VERTICAL);
    afxtest::PumpMessages();
    editor->SetWindowPos(nullptr, ::GetSystemMetrics(SM_CXSCREEN) - 40, ::GetSystemMetrics(SM_CYSCREEN) - 40, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Entity* light = static_cast<Entity*>(maps[0]->GetEntities().GetTail());
    Entity* other = static_cast<Entity*>(maps[1]->GetEntities().GetTail());
    CMDIChildWnd* const origins[] = {WindowOf(m_frame, maps[0], "XY (Top)"), WindowOf(m_frame, maps[0], nullptr)};
    auto* plan = dynamic_cast<CMapFrame*>(WindowOf(m_frame, maps[1], "XY (Top)"));
    CMDIChildWnd* camera = WindowOf(m_frame, maps[1], nullptr);
    ASSERT_TRUE(origins[0] && origins[1] && plan && camera && camera->GetActiveView());
    const struct
    {
        const char* what;
        CWnd* target; // pressed at hit; none: the window is chosen from the Window menu
        UINT hit;
        CMDIChildWnd* window; // of the other map, made active
    } acts[] = {
        {"a press in its plan view", plan->GetXYView(), HTCLIENT, plan},
        {"a press in its depth view", plan->GetZView(), HTCLIENT, plan},
        {"a press in its camera view", camera->GetActiveView(), HTCLIENT, camera},
        {"a press on the title bar of its 2D window", plan, HTCAPTION, plan},
        {"a press on the title bar of its camera window", camera, HTCAPTION, camera},
        {"its 2D window chosen from the Window menu, and Apply at once", nullptr, 0, plan},
    };
    for (const EditAnswer& a : kEditAnswers) {
        for (CMDIChildWnd* origin : origins) {
            for (const auto& act : acts) {
                SCOPED_TRACE(std::string(act.what) + ", " + a.what + (origin == origins[0] ? "" : ", from the camera"));
                maps[1]->DeselectAll();
                maps[1]->SelectObject(other, TRUE);
                m_frame->MDIActivate(origin);
                afxtest::PumpMessages();
                ASSERT_EQ(origin, m_frame->MDIGetActive());
                if (!light->FindValue("light"))
                    light->AddKeyValue("light", "200");
                ASSERT_EQ(light, HoldLightEdit(maps[0], editor, a.row));
                ExpectTheAnswers(a, maps);
                // The Apply given at once, while the other map's window is active, after an edit kept:
                // the boxes of its own Apply, which writes the edit into its own map where it can.
                EditAnswer answer = a;
                const bool appliedAtOnce = !act.target && a.kept && a.row == 3;
                if (!act.target && a.kept) {
                    const std::vector<std::string> again =
                        appliedAtOnce ? std::vector<std::string>{"The Key/Value pair on row 3 is invalid, it will be ignored."}
                                      : std::vector<std::string>(a.boxes.begin() + 1, a.boxes.end());
                    answer.boxes.insert(answer.boxes.end(), again.begin(), again.end());
                    for (size_t i = 0; i < again.size(); ++i)
                        AfxSeamAnswer(IDOK);
                }

                if (act.target) {
                    ASSERT_NO_FATAL_FAILURE(Press(m_frame, act.target, act.hit));
                } else {
                    m_frame->MDIActivate(act.window);
                    editor->SendMessage(WM_COMMAND, IDOK);
                }
                afxtest::PumpMessages();

                EXPECT_EQ(0, AfxSeamPendingSteps());
                if (!appliedAtOnce) {
                    ExpectTheEditSettledInItsOwnMap(answer, m_frame, editor, maps, light, other, origin, act.window);
                    continue;
                }
                // The first map's window is back, the edit in its light, the other map untouched.
                EXPECT_EQ(answer.boxes, BoxesFrom(0));
                EXPECT_EQ(origin, m_frame->MDIGetActive());
                EXPECT_FALSE(editor->HasUnappliedChanges());
                EXPECT_EQ("classname=light;origin=32 32 96;", PairsText(light));
                EXPECT_TRUE(maps[0]->IsModified());
                EXPECT_EQ(kLitLight, PairsText(other));
                EXPECT_FALSE(maps[1]->IsModified());
            }
        }
    }
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    for (Map* m : maps)
        m->OnCloseDocument();
}

// In face mode a press in the depth view leaves the mode, and leaving it deselects: with an edit of the
// selected light held in the Entity Editor it asks first. Cancel, and OK to an Apply the editor
// refuses, keep face mode, the selection and the edit, and the whole press is refused: the drag of the
// light's band that follows moves nothing.
TEST_F(ProjectFixture, ADepthViewPressThatCannotLeaveFaceModeIsRefusedWhole)
{
    // Whatever comes of the case, the next one starts without face mode.
    struct FaceModeOff
    {
        ~FaceModeOff() { g_faceMode = 0; }
    } faceModeOff;
    CEntityEditorDlg* editor = OpenProjectShowingTheEntityEditor();
    ASSERT_NE(nullptr, editor);
    const CString path = m_root + "\\face.map";
    WriteFile(path, kLitCubeMap);
    ASSERT_TRUE(m_frame->OpenMap(path, VIEW_ALL_FOUR));
    Map* map = ActiveMap(m_frame);
    ASSERT_NE(nullptr, map);
    auto* plan = dynamic_cast<CMapFrame*>(WindowOf(m_frame, map, "XY (Top)"));
    CMDIChildWnd* camera = WindowOf(m_frame, map, nullptr);
    ASSERT_TRUE(plan && camera && camera->GetActiveView());
    m_frame->MDIActivate(camera);
    afxtest::PumpMessages();
    camera->GetActiveView()->SendMessage(WM_COMMAND, ID_CAMERA_TEXTURED);
    camera->GetActiveView()->SendMessage(WM_COMMAND, ID_TOGGLE_FACE_MODE);
    ASSERT_EQ(1, g_faceMode);
    m_frame->MDIActivate(plan);
    afxtest::PumpMessages();
    CMapZView* depth = plan->GetZView();
    ASSERT_NE(nullptr, depth);
    for (const EditAnswer& a : kEditAnswers) {
        if (!a.kept)
            continue; // OK leaves face mode, and deselects
        SCOPED_TRACE(a.what);
        Entity* light = HoldLightEdit(map, editor, a.row);
        map->SetModifiedFlag(FALSE);
        const std::vector<short> box(light->GetBounds(), light->GetBounds() + 6);
        int top = 0, bottom = 0;
        ASSERT_TRUE(depth->ComputeBand(top, bottom));
        const CPoint scroll = depth->GetDeviceScrollPosition();
        const int x = depth->m_rcBand.CenterPoint().x - scroll.x, y = (top + bottom) / 2 - scroll.y;
        AfxSeamReset();
        shelltest::TolerateLoadReports();
        for (INT_PTR answer : a.answers)
            AfxSeamAnswer(answer);

        depth->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        EXPECT_NE(depth->m_hWnd, ::GetCapture());
        depth->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - 60));
        depth->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y - 60));
        afxtest::PumpMessages();

        EXPECT_EQ(0, AfxSeamPendingSteps());
        EXPECT_EQ(a.boxes, BoxesFrom(0));
        EXPECT_EQ(1, g_faceMode);
        EXPECT_EQ(box, std::vector<short>(light->GetBounds(), light->GetBounds() + 6));
        EXPECT_EQ(kLitLight, PairsText(light));
        EXPECT_FALSE(map->IsModified());
        EXPECT_EQ(1, map->GetSelectionCount());
        EXPECT_TRUE(light->IsSelected());
        EXPECT_EQ(light, editor->GetEditedEntity());
        EXPECT_TRUE(editor->HasUnappliedChanges());
        editor->SendMessage(WM_COMMAND, IDCANCEL);
    }
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    map->DeselectAll(); // the switch takes no entity
    camera->GetActiveView()->SendMessage(WM_COMMAND, ID_TOGGLE_FACE_MODE);
    EXPECT_EQ(0, g_faceMode);
    map->OnCloseDocument();
}

// One of a map's windows closes while the map keeps others: no question of its save comes, but the
// Entity Editor's edit of the map is asked about first all the same (the window may have been the
// one it was made in). Cancel, and an Apply the editor refused, keep the window and the edit; OK
// applies the edit into the map, and the window closes.
TEST_F(ProjectFixture, ClosingOneOfAMapsWindowsAsksAboutTheUnappliedEditFirst)
{
    CEntityEditorDlg* editor = OpenProjectShowingTheEntityEditor();
    ASSERT_NE(nullptr, editor);
    const CString path = m_root + "\\windows.map";
    WriteFile(path, kLitCubeMap);
    for (const EditAnswer& a : kEditAnswers) {
        for (LPCSTR view : {"XY (Top)", static_cast<LPCSTR>(nullptr)}) {
            SCOPED_TRACE(std::string(view ? "the plan window, " : "the camera window, ") + a.what);
            ASSERT_TRUE(m_frame->OpenMap(path, VIEW_ALL_FOUR));
            Map* map = ActiveMap(m_frame);
            ASSERT_NE(nullptr, map);
            CMDIChildWnd* window = WindowOf(m_frame, map, view);
            ASSERT_NE(nullptr, window);
            m_frame->MDIActivate(window);
            afxtest::PumpMessages();
            Entity* light = HoldLightEdit(map, editor, a.row);
            map->SetModifiedFlag(FALSE);
            const HWND hWnd = window->m_hWnd;
            AfxSeamReset();
            shelltest::TolerateLoadReports();
            for (INT_PTR answer : a.answers)
                AfxSeamAnswer(answer);

            window->SendMessage(WM_CLOSE);
            afxtest::PumpMessages();

            EXPECT_EQ(0, AfxSeamPendingSteps());
            EXPECT_EQ(a.boxes, BoxesFrom(0));
            ASSERT_EQ(1, m_app.GetOpenDocumentCount());
            EXPECT_EQ(kLitCubeMap, ReadBytes(path));
            if (a.kept) {
                EXPECT_TRUE(::IsWindow(hWnd));
                EXPECT_EQ(window, m_frame->MDIGetActive());
                EXPECT_EQ(light, editor->GetEditedEntity());
                EXPECT_TRUE(editor->HasUnappliedChanges());
                EXPECT_EQ(kLitLight, PairsText(light));
                EXPECT_FALSE(map->IsModified());
                editor->SendMessage(WM_COMMAND, IDCANCEL);
            } else {
                EXPECT_FALSE(::IsWindow(hWnd));
                EXPECT_FALSE(editor->HasUnappliedChanges());
                EXPECT_EQ("classname=light;origin=32 32 96;", PairsText(light));
                EXPECT_TRUE(map->IsModified());
            }
            AfxSeamReset();
            shelltest::TolerateLoadReports();
            map->OnCloseDocument();
            afxtest::PumpMessages();
        }
    }
}

// Two maps open, each in its plan window (the second in its four windows too), side by side: the user
// presses on the cube of the first in its plan view, then on the cube of the second in its own (or
// holds an edit of the second's light), and the Entity Editor shows the second map's world. The
// second map then closes, by File > Close or its window's close: the first map's window is active
// again, and the editor shows that map's selection, the world, as an activation of that window does.
// With an edit of the second map's light held, the question comes first: Cancel keeps the map and the
// edit, OK applies it and the map closes unsaved, the first map shown. The first map closed instead,
// whose window is not active, leaves the editor showing the second's entity, and an edit held of it
// stays held without a question. The project closed leaves the editor showing nothing.
TEST_F(ProjectFixture, AClosedMapLeavesTheEntityEditorToTheMapWhoseWindowIsActiveThen)
{
    CEntityEditorDlg* editor = nullptr;
    CEntityGrid* grid = OpenProjectShowingTheEntityEditorsGrid(editor);
    ASSERT_NE(nullptr, grid);
    // The editor stands aside: the presses fall on the views.
    editor->SetWindowPos(nullptr, ::GetSystemMetrics(SM_CXSCREEN) - 40, ::GetSystemMetrics(SM_CYSCREEN) - 40, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const CString paths[2] = {m_root + "\\first.map", m_root + "\\second.map"};
    enum Road { FILE_CLOSE, CLOSE_WINDOW, CLOSE_PROJECT };
    const EditAnswer& cancel = kEditAnswers[0];
    const EditAnswer& ok = kEditAnswers[2];
    const struct
    {
        const char* what;
        int closed;                // the map closed: 1 the second (its window active), 0 the first
        int viewCode;              // the second map's windows
        const EditAnswer* edit;    // an edit of the second map's light held (its row), and the answer to
                                   // the question about it when its map closes
        Road road;
    } cases[] = {
        {"File > Close", 1, VIEW_XY, nullptr, FILE_CLOSE},
        {"its window closed", 1, VIEW_XY, nullptr, CLOSE_WINDOW},
        {"File > Close, the map in four windows", 1, VIEW_ALL_FOUR, nullptr, FILE_CLOSE},
        {"File > Close, an edit held, Cancel", 1, VIEW_XY, &cancel, FILE_CLOSE},
        {"File > Close, an edit held, OK", 1, VIEW_XY, &ok, FILE_CLOSE},
        {"its window closed, an edit held, OK", 1, VIEW_XY, &ok, CLOSE_WINDOW},
        {"the first map's window closed", 0, VIEW_XY, nullptr, CLOSE_WINDOW},
        {"the first map's window closed, an edit held", 0, VIEW_XY, &cancel, CLOSE_WINDOW},
        {"the project closed", -1, VIEW_XY, nullptr, CLOSE_PROJECT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (m_frame->GetProjectPath().IsEmpty()) {
            ASSERT_TRUE(m_frame->OpenProject(m_project));
        }
        Map* maps[2] = {};
        for (int i = 0; i < 2; ++i) {
            WriteFile(paths[i], kLitCubeMap);
            ASSERT_TRUE(m_frame->OpenMap(paths[i], i ? c.viewCode : VIEW_XY));
            maps[i] = ActiveMap(m_frame);
            ASSERT_NE(nullptr, maps[i]);
        }
        m_frame->MDITile(MDITILE_VERTICAL);
        afxtest::PumpMessages();
        CMapFrame* plans[2] = {};
        for (int i = 0; i < 2; ++i) {
            plans[i] = dynamic_cast<CMapFrame*>(WindowOf(m_frame, maps[i], "XY (Top)"));
            ASSERT_TRUE(plans[i] && plans[i]->GetXYView());
        }
        // A point of the cube away from the light above it.
        ASSERT_NO_FATAL_FAILURE(PressOnPoint(m_frame, plans[0]->GetXYView(), 52, 52));
        ASSERT_EQ(plans[0], m_frame->MDIGetActive());
        ASSERT_EQ(1, maps[0]->GetSelectionCount());
        ASSERT_EQ(maps[0]->GetWorldEntity(), editor->GetEditedEntity());
        ASSERT_NO_FATAL_FAILURE(PressOnPoint(m_frame, plans[1]->GetXYView(), 52, 52));
        ASSERT_EQ(plans[1], m_frame->MDIGetActive());
        ASSERT_EQ(maps[1]->GetWorldEntity(), editor->GetEditedEntity());
        Entity* light = c.edit ? HoldLightEdit(maps[1], editor, c.edit->row) : nullptr;
        const bool asked = c.edit && c.closed == 1;
        const bool kept = asked && c.edit->kept;
        for (Map* m : maps)
            m->SetModifiedFlag(FALSE);
        AfxSeamReset();
        shelltest::TolerateLoadReports();
        if (asked)
            for (INT_PTR answer : c.edit->answers)
                AfxSeamAnswer(answer);
        if (asked && !kept)
            AfxSeamAnswer(IDNO); // the map the edit went into is not saved

        switch (c.road) {
        case FILE_CLOSE: m_frame->SendMessage(WM_COMMAND, ID_MAP_FILE_CLOSE); break;
        case CLOSE_WINDOW: plans[c.closed]->SendMessage(WM_CLOSE); break;
        case CLOSE_PROJECT: m_frame->SendMessage(WM_COMMAND, ID_PROJECT_CLOSE); break;
        }
        afxtest::PumpMessages();

        EXPECT_EQ(0, AfxSeamPendingSteps());
        std::vector<std::string> boxes = BoxesFrom(0);
        if (asked && !kept)
            boxes.resize(std::min(boxes.size(), c.edit->boxes.size())); // then the save question
        EXPECT_EQ(asked ? c.edit->boxes : std::vector<std::string>{}, boxes);
        for (const CString& path : paths)
            EXPECT_EQ(kLitCubeMap, ReadBytes(path));
        std::vector<Map*> open;
        if (c.road == CLOSE_PROJECT) {
            EXPECT_EQ(0, m_app.GetOpenDocumentCount());
            EXPECT_EQ(nullptr, editor->GetEditedEntity());
            EXPECT_EQ(nullptr, editor->GetEditMap());
            EXPECT_EQ(0u, grid->GetRowCount());
        } else if (kept) {
            open = {maps[0], maps[1]};
            ASSERT_EQ(2, m_app.GetOpenDocumentCount());
            EXPECT_EQ(plans[1], m_frame->MDIGetActive());
            EXPECT_EQ(light, editor->GetEditedEntity());
            EXPECT_TRUE(editor->HasUnappliedChanges());
            EXPECT_EQ(kLitLight, PairsText(light));
        } else {
            // The map left open, its window active, and the entity the editor shows of it: the
            // world its press selected, or the light an edit is held of.
            Map* left = maps[1 - c.closed];
            open = {left};
            ASSERT_EQ(1, m_app.GetOpenDocumentCount());
            EXPECT_EQ(plans[1 - c.closed], m_frame->MDIGetActive());
            EXPECT_EQ(left, GetEditorServices()->GetActiveMap());
            Entity* shown = c.closed == 0 && light ? light : left->GetWorldEntity();
            EXPECT_EQ(shown, left->GetCurrentEntity());
            EXPECT_EQ(shown, editor->GetEditedEntity());
            EXPECT_EQ(left, editor->GetEditMap());
            const std::string shownClass(CString(shown->ValueForKey("classname")));
            EXPECT_EQ(shownClass, std::string(editor->GetSelectedPath()));
            EXPECT_GE(grid->GetRowCount(), 1u);
            if (grid->GetRowCount() >= 1) {
                EXPECT_EQ("classname", std::string(grid->GetCellText(1, 1)));
                EXPECT_EQ(shownClass, std::string(grid->GetCellText(1, 2)));
            }
            EXPECT_EQ(c.closed == 0 && light != nullptr, editor->HasUnappliedChanges());
            if (light && c.closed == 0) {
                EXPECT_EQ("", std::string(grid->GetCellText(c.edit->row, 2)));
                EXPECT_EQ(kLitLight, PairsText(light));
            }
        }
        AfxSeamReset();
        shelltest::TolerateLoadReports();
        if (editor->HasUnappliedChanges())
            editor->SendMessage(WM_COMMAND, IDCANCEL);
        for (Map* m : open)
            m->OnCloseDocument();
        afxtest::PumpMessages();
    }
}

} // namespace

namespace {

// A door of one brush beside the cube, of two rows: classname, speed.
const std::string kDoorText = "{\n\"classname\" \"func_door\"\n\"speed\" \"100\"\n{\n"
                              "( 128 0 0 ) ( 128 64 0 ) ( 128 0 64 ) WALL 0 0 0 1 1\n"
                              "( 192 0 0 ) ( 192 0 64 ) ( 192 64 0 ) WALL 0 0 0 1 1\n"
                              "( 128 0 0 ) ( 128 0 64 ) ( 192 0 0 ) WALL 0 0 0 1 1\n"
                              "( 128 64 0 ) ( 192 64 0 ) ( 128 64 64 ) WALL 0 0 0 1 1\n"
                              "( 128 0 0 ) ( 192 0 0 ) ( 128 64 0 ) WALL 0 0 0 1 1\n"
                              "( 128 0 64 ) ( 128 64 64 ) ( 192 0 64 ) WALL 0 0 0 1 1\n"
                              "}\n}\n";

// Types the text into a cell of the Entity Editor's grid, as the cell's edit takes it.
void TypeIntoCell(CEntityGrid* grid, ROWCOL row, ROWCOL col, LPCSTR text)
{
    ASSERT_TRUE(grid->PlaceCurrentCell(row, col, 0x10));
    CGXControl* control = grid->GetCurrentCellControl();
    ASSERT_NE(nullptr, control);
    control->SetCurrentText(text);
}

// The value the grid shows on the first row of the key; "(none)" without one.
std::string RowValue(CEntityGrid* grid, LPCSTR key)
{
    for (ROWCOL r = 1; r <= grid->GetRowCount(); ++r)
        if (grid->GetCellText(r, 1) == key)
            return std::string(grid->GetCellText(r, 2));
    return "(none)";
}

// Where an entity is: a point entity's origin, the box of a brush entity's brushes.
std::string PlaceOf(Entity* e)
{
    if (e->GetBrushCount() == 0)
        return std::string(e->ValueForKey("origin"));
    short box[6];
    Map::GetBounds(e->GetBrushes(), box);
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d", box[0], box[1], box[2], box[3], box[4], box[5]);
    return text;
}

// The map text of the selection, as a drag carries it.
COleDataSource* DragSourceOf(CMapXYView* from, CString& text)
{
    HGLOBAL h = from->PackSelection(&text);
    if (!h)
        return nullptr;
    auto* source = new COleDataSource;
    source->CacheGlobalData(static_cast<CLIPFORMAT>(GetMapDataFormat()), h);
    return source;
}

// The data dropped on the plan view at a point of its client area, through its drop target, Ctrl held
// or not; FALSE when the drop had no effect.
bool DropOn(CMapXYView* to, COleDataSource* source, CPoint at, bool ctrl)
{
    IDropTarget* target = to->m_dropTarget.GetInterface();
    to->ClientToScreen(&at);
    const DWORD keys = MK_LBUTTON | (ctrl ? MK_CONTROL : 0);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(source->GetIDataObject(FALSE), keys, POINTL{at.x, at.y}, &effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    const HRESULT hr = target->Drop(source->GetIDataObject(FALSE), keys, POINTL{at.x, at.y}, &effect);
    return hr == S_OK && effect != DROPEFFECT_NONE;
}

// Two maps of a cube and a light, "source" and "target", each in its plan window, the two tiled; the
// source's light dropped as a copy into the target's window, the source's window still active: the
// Entity Editor shows the copy, an entity of the target map. Neither map is modified then, and the
// source's light is on the clipboard for a paste (the caller has the clipboard's turn).
struct DroppedCopy
{
    Map* maps[2] = {};         // the source, the target
    CMapFrame* plans[2] = {};  // their windows
    Entity* light = nullptr;   // the source's light, selected
    Entity* copy = nullptr;    // its copy in the target
};

void DropACopyOfTheLight(CMainFrame* frame, const CString& root, CEntityEditorDlg* editor, DroppedCopy& d)
{
    for (int i = 0; i < 2; ++i) {
        d.maps[i] = OpenLitCube(frame, root + (i ? "\\target.map" : "\\source.map"), VIEW_XY);
        d.plans[i] = dynamic_cast<CMapFrame*>(frame->MDIGetActive());
        ASSERT_TRUE(d.maps[i] && d.plans[i] && d.plans[i]->GetXYView());
    }
    frame->MDITile(MDITILE_VERTICAL);
    frame->MDIActivate(d.plans[0]);
    afxtest::PumpMessages();
    d.light = SelectLight(d.maps[0]);
    CString text;
    COleDataSource* data = DragSourceOf(d.plans[0]->GetXYView(), text);
    ASSERT_NE(nullptr, data);
    RememberOwnMapData(OWN_DATA_DRAG, text);
    EXPECT_TRUE(DropOn(d.plans[1]->GetXYView(), data, CPoint(12, 12), true));
    ForgetOwnMapData(OWN_DATA_DRAG);
    data->InternalRelease();
    afxtest::PumpMessages();
    ASSERT_EQ(d.plans[0], frame->MDIGetActive());
    d.copy = d.maps[1]->GetCurrentEntity();
    ASSERT_TRUE(d.copy && d.copy != d.light);
    ASSERT_EQ(d.copy, editor->GetEditedEntity());
    frame->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    for (Map* m : d.maps)
        m->SetModifiedFlag(FALSE);
}

// The question about the Entity Editor's edits of another map than the active one, which it names.
std::string QuestionAboutTheEditsOf(const char* map)
{
    return std::string("The current entity of the map \"") + map +
           "\" had been changed, without being applied.\n\n"
           "Press OK to apply the changes to that map and continue.\nPress Cancel to cancel the operation.";
}

// A press, a move of the given pixels and a release of the left button in the view, as the mouse
// sends them, from a client point.
void DragInView(CWnd* view, CPoint from, CSize by)
{
    const CPoint to = from + by;
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    for (int i = 1; i <= 4; ++i) {
        const CPoint step(from.x + by.cx * i / 4, from.y + by.cy * i / 4);
        view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(step.x, step.y));
    }
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

} // namespace

// A save names the project's WADs in the world's "wad": the Entity Editor showing the world shows the
// value saved (its row added where the world had none), as no edit of the user's, and an Apply of
// another key keeps it, whether that key was typed before the save (applied at the save's question)
// or after.
TEST_F(ProjectFixture, TheWadASaveNamesShowsInTheEntityEditorAndAnApplyKeepsIt)
{
    CEntityEditorDlg* editor = nullptr;
    CEntityGrid* grid = OpenProjectShowingTheEntityEditorsGrid(editor);
    ASSERT_NE(nullptr, grid);
    const std::string cube = shelltest::CubeMap();
    const std::string head = "{\n\"classname\" \"worldspawn\"\n";
    const struct
    {
        const char* what;
        const char* pairs; // the world's, after its class
        bool typedBefore;  // the message typed before the save, applied at its question
    } cases[] = {
        {"a wad of another list", "\"wad\" \"old.wad\"\n\"message\" \"hi\"\n", false},
        {"no wad", "\"message\" \"hi\"\n", false},
        {"a wad of another list, an edit held", "\"wad\" \"old.wad\"\n\"message\" \"hi\"\n", true},
        {"no wad, an edit held", "\"message\" \"hi\"\n", true},
    };
    const CString path = m_root + "\\world.map";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, head + c.pairs + cube.substr(head.size()));
        ASSERT_TRUE(m_frame->OpenMap(path, VIEW_XY));
        Map* map = ActiveMap(m_frame);
        ASSERT_NE(nullptr, map);
        // A brush of the world selected shows the world.
        Entity* world = map->GetWorldEntity();
        ASSERT_EQ(1, world->GetBrushCount());
        map->SelectObject(static_cast<SThing*>(world->GetBrushes().GetHead()), TRUE);
        map->UpdateCurrentEntity();
        afxtest::PumpMessages();
        ASSERT_EQ(world, editor->GetEditedEntity());
        auto typeMessage = [&] {
            for (ROWCOL r = 1; r <= grid->GetRowCount(); ++r)
                if (grid->GetCellText(r, 1) == "message")
                    TypeIntoCell(grid, r, 2, "typed");
            ASSERT_TRUE(editor->HasUnappliedChanges());
        };
        if (c.typedBefore) {
            ASSERT_NO_FATAL_FAILURE(typeMessage());
        }

        AfxSeamReset();
        shelltest::TolerateLoadReports();
        if (c.typedBefore)
            AfxSeamAnswer(IDOK); // the typed message applied first
        AfxSeamAnswer(IDYES); // saved without a player start
        AfxSeamAnswer(IDNO);  // the brushes of no WAD's texture not selected
        m_frame->SendMessage(WM_COMMAND, ID_MAP_FILE_SAVE);
        afxtest::PumpMessages();
        EXPECT_EQ(0, AfxSeamPendingSteps());
        std::vector<std::string> boxes{kNoPlayerStart, kUntexturedBrushes};
        if (c.typedBefore)
            boxes.insert(boxes.begin(), kUnappliedQuestion);
        EXPECT_EQ(boxes, BoxesFrom(0));
        const std::string wad = world->ValueForKey("wad");
        EXPECT_NE(std::string::npos, ReadBytes(path).find("\"wad\" \"" + wad + "\"")) << wad;
        EXPECT_EQ(c.typedBefore, ReadBytes(path).find("\"message\" \"typed\"") != std::string::npos);
        EXPECT_NE("old.wad", wad);
        EXPECT_EQ(wad, RowValue(grid, "wad"));
        EXPECT_FALSE(editor->HasUnappliedChanges());

        if (!c.typedBefore) {
            ASSERT_NO_FATAL_FAILURE(typeMessage());
        }
        AfxSeamReset();
        shelltest::TolerateLoadReports();
        editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(editor->m_apply.m_hWnd));
        afxtest::PumpMessages();
        EXPECT_TRUE(shelltest::Calls().empty());
        EXPECT_FALSE(editor->HasUnappliedChanges());
        EXPECT_EQ(wad, std::string(world->ValueForKey("wad")));
        EXPECT_EQ("typed", std::string(world->ValueForKey("message")));
        EXPECT_EQ(wad, RowValue(grid, "wad"));
        map->SetModifiedFlag(FALSE);
        map->OnCloseDocument();
        afxtest::PumpMessages();
    }
}

// Whatever moves an entity leaves the Entity Editor showing where it is, and an Apply of another of its
// keys keeps it there: a drag into another map with Ctrl held (its window staying active), a drop of
// map text from another program, a drag with Ctrl inside its own map (each placing it on the drop
// point), a paste, Create
// Array, a drag in the plan view. A light (its origin row) and a door (its brushes) alike; the text
// saved holds the place. Another entity's move leaves the rows alone.
TEST_F(ProjectFixture, AMovedEntityKeepsItsPlaceThroughTheNextApply)
{
    afxtest::ClipboardTurn turn; // the paste goes through the clipboard
    WriteFile(m_root + "\\qc\\door.qc", "/*QUAKED func_door (0 .5 .8) ? START_OPEN\n*/\n");
    CEntityEditorDlg* editor = nullptr;
    CEntityGrid* grid = OpenProjectShowingTheEntityEditorsGrid(editor);
    ASSERT_NE(nullptr, grid);
    Map* maps[2] = {};
    CMapFrame* plans[2] = {};
    for (int i = 0; i < 2; ++i) {
        const CString path = m_root + (i ? "\\target.map" : "\\source.map");
        WriteFile(path, kLitCubeMap + kDoorText);
        ASSERT_TRUE(m_frame->OpenMap(path, VIEW_XY));
        maps[i] = ActiveMap(m_frame);
        ASSERT_NE(nullptr, maps[i]);
        plans[i] = dynamic_cast<CMapFrame*>(m_frame->MDIGetActive());
        ASSERT_TRUE(plans[i] && plans[i]->GetXYView());
    }
    m_frame->MDITile(MDITILE_VERTICAL);
    afxtest::PumpMessages();
    Map* const source = maps[0];
    Map* const target = maps[1];
    CMapXYView* const sourceView = plans[0]->GetXYView();
    CMapXYView* const targetView = plans[1]->GetXYView();
    enum Road { DRAG_TO_OTHER_MAP, DROP_FROM_PROGRAM, DRAG_IN_ITS_MAP, PASTE, ARRAY, PLAN_DRAG };
    const struct
    {
        const char* what;
        Road road;
    } roads[] = {
        {"dragged into another map with Ctrl", DRAG_TO_OTHER_MAP},
        {"its text dropped from another program", DROP_FROM_PROGRAM},
        {"dragged with Ctrl inside its own map", DRAG_IN_ITS_MAP},
        {"pasted into another map", PASTE},
        {"copied by Create Array", ARRAY},
        {"dragged in the plan view", PLAN_DRAG},
    };
    const struct
    {
        const char* what;
        ROWCOL row; // the row of the key changed after the move
        const char* key;
    } kinds[] = {{"a light", 3, "light"}, {"a door", 2, "speed"}};
    Entity* light = nullptr;
    Entity* door = nullptr;
    for (POSITION pos = source->GetEntities().GetHeadPosition(); pos;) {
        auto* e = static_cast<Entity*>(source->GetEntities().GetNext(pos));
        if (lstrcmpA(e->ValueForKey("classname"), "light") == 0)
            light = e;
        else if (lstrcmpA(e->ValueForKey("classname"), "func_door") == 0)
            door = e;
    }
    ASSERT_TRUE(light && door);
    // A point of each plan view away from every object: the drops land there, the drags start there.
    const CPoint away(12, 12);
    for (const auto& kind : kinds) {
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(kind.what) + " " + road.what);
            AfxSeamReset();
            shelltest::TolerateLoadReports();
            m_frame->MDIActivate(plans[0]);
            afxtest::PumpMessages();
            target->DeselectAll();
            source->DeselectAll();
            Entity* const moving = kind.row == 3 ? light : door;
            if (moving == light)
                source->SelectObject(light, TRUE);
            else
                source->SelectObject(static_cast<SThing*>(door->GetBrushes().GetHead()), TRUE);
            source->UpdateCurrentEntity();
            ASSERT_EQ(moving, editor->GetEditedEntity());
            const std::string before = PlaceOf(moving);

            Map* landed = source;
            switch (road.road) {
            case DRAG_TO_OTHER_MAP:
            case DRAG_IN_ITS_MAP: {
                CString text;
                COleDataSource* data = DragSourceOf(sourceView, text);
                ASSERT_NE(nullptr, data);
                // The drag's own data, as the drag that the press in the source view starts carries it.
                RememberOwnMapData(OWN_DATA_DRAG, text);
                landed = road.road == DRAG_TO_OTHER_MAP ? target : source;
                EXPECT_TRUE(DropOn(road.road == DRAG_TO_OTHER_MAP ? targetView : sourceView, data, away, true));
                ForgetOwnMapData(OWN_DATA_DRAG);
                data->InternalRelease();
                break;
            }
            case DROP_FROM_PROGRAM: {
                CString text;
                ASSERT_TRUE(source->WritePartialMap(text));
                auto* data = new COleDataSource;
                data->CacheGlobalData(static_cast<CLIPFORMAT>(GetMapDataFormat()),
                                      PackMapData(text, static_cast<SIZE_T>(text.GetLength())));
                landed = target;
                EXPECT_TRUE(DropOn(targetView, data, away, false));
                data->InternalRelease();
                break;
            }
            case PASTE:
                plans[0]->SendMessage(WM_COMMAND, ID_EDIT_COPY);
                m_frame->MDIActivate(plans[1]);
                afxtest::PumpMessages();
                plans[1]->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
                landed = target;
                break;
            case ARRAY:
                AfxSeamScript([](AfxModalCall& call) {
                    auto* dlg = static_cast<CArrayDlg*>(call.pObject);
                    dlg->m_nTotal = 2;
                    dlg->m_move[0] = 256.0f;
                    return (INT_PTR)IDOK;
                });
                plans[0]->SendMessage(WM_COMMAND, ID_CREATE_ARRAY);
                break;
            case PLAN_DRAG:
                DragInView(sourceView, away, CSize(120, 0));
                break;
            }
            afxtest::PumpMessages();
            // Nothing to tell on the way; Create Array asks its own questions.
            EXPECT_EQ(road.road == ARRAY ? std::vector<std::string>{""} : std::vector<std::string>{}, BoxesFrom(0));
            AfxSeamReset();
            shelltest::TolerateLoadReports();

            Entity* moved = landed->GetCurrentEntity();
            ASSERT_NE(nullptr, moved);
            ASSERT_EQ(moved, editor->GetEditedEntity());
            const std::string place = PlaceOf(moved);
            EXPECT_NE(before, place);
            if (moving == light) {
                // The editor shows where it is.
                EXPECT_EQ(place, RowValue(grid, "origin"));
                EXPECT_EQ(place, std::string(editor->GetWorkingEntity().ValueForKey("origin")));
                if (moved != light) {
                    light->Translate(16, 0, 0);
                    light->Translate(-16, 0, 0);
                    EXPECT_EQ(place, RowValue(grid, "origin"));
                }
            }
            EXPECT_FALSE(editor->HasUnappliedChanges());
            // A drop leaves the window the drag began in active; a paste is given in its map's window.
            EXPECT_EQ(plans[road.road == PASTE], m_frame->MDIGetActive());

            ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grid, kind.row, 2, "777"));
            ASSERT_TRUE(editor->HasUnappliedChanges());
            editor->SendMessage(WM_COMMAND, IDOK);
            afxtest::PumpMessages();
            EXPECT_FALSE(editor->HasUnappliedChanges());
            EXPECT_STREQ("777", moved->ValueForKey(kind.key));
            EXPECT_EQ(place, PlaceOf(moved));
            CString saved;
            ASSERT_TRUE(landed->WriteMap(saved));
            if (moving == light) {
                EXPECT_EQ(place, RowValue(grid, "origin"));
                EXPECT_NE(-1, saved.Find(CString("\"origin\" \"") + place.c_str() + "\""));
            }
            EXPECT_EQ(std::vector<std::string>{}, BoxesFrom(0));
        }
    }
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    for (Map* m : maps) {
        m->SetModifiedFlag(FALSE);
        m->OnCloseDocument();
    }
}

// A light dragged with Ctrl from one map into another: the Entity Editor shows the copy while the
// window the drag began in stays active. With a value typed there, a press in that window is refused
// with a box that says why; the Apply button writes the edit into the copy's map at once, the
// dropped place kept, the other map and its window as they were. With no map open, Apply says that
// there is none and what to do, and the edit stays held.
TEST_F(ProjectFixture, ApplyWritesTheEditIntoItsOwnMapOrSaysWhyNot)
{
    afxtest::ClipboardTurn turn; // the paste finds the light the copy put there
    CEntityEditorDlg* editor = nullptr;
    CEntityGrid* grid = OpenProjectShowingTheEntityEditorsGrid(editor);
    ASSERT_NE(nullptr, grid);
    DroppedCopy d;
    ASSERT_NO_FATAL_FAILURE(DropACopyOfTheLight(m_frame, m_root, editor, d));
    Map* const(&maps)[2] = d.maps;
    CMapFrame* const(&plans)[2] = d.plans;
    Entity* const light = d.light;
    Entity* const copy = d.copy;
    const std::string place = PlaceOf(copy);
    EXPECT_EQ(place, RowValue(grid, "origin"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grid, 3, 2, "777"));
    ASSERT_TRUE(editor->m_apply.IsWindowEnabled());

    // Meanwhile, a press in the window the drag began in (the editor in front, nothing asked on the
    // way) is refused with a box that says why and what to do; the source map's light stays selected,
    // and the edit held.
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    AfxSeamAnswer(IDOK);
    editor->SetWindowPos(nullptr, ::GetSystemMetrics(SM_CXSCREEN) - 40, ::GetSystemMetrics(SM_CYSCREEN) - 40, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(afxtest::Activate(editor));
    {
        CMapXYView* view = plans[0]->GetXYView();
        CRect client;
        view->GetClientRect(&client);
        CPoint at(client.left + 12, client.top + 12);
        view->ClientToScreen(&at);
        ASSERT_NO_FATAL_FAILURE(ClickOn(view, at));
    }
    afxtest::PumpMessages();
    EXPECT_EQ(std::vector<std::string>{CMapFrame::kEditsOfAnotherMap}, BoxesFrom(0));
    EXPECT_EQ(0, AfxSeamPendingSteps());
    EXPECT_EQ(plans[0], m_frame->MDIGetActive());
    EXPECT_TRUE(light->IsSelected());
    EXPECT_EQ(light, maps[0]->GetCurrentEntity());
    EXPECT_EQ(kLitLight, PairsText(light));
    EXPECT_TRUE(editor->HasUnappliedChanges());
    EXPECT_EQ(copy, editor->GetEditedEntity());

    // A command of the source map that waits for the edits (a paste) asks about them, naming the target
    // map they belong to: Cancel stops it, the edit held.
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    AfxSeamAnswer(IDCANCEL);
    plans[0]->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    afxtest::PumpMessages();
    EXPECT_EQ(std::vector<std::string>{QuestionAboutTheEditsOf("target")}, BoxesFrom(0));
    EXPECT_EQ(0, AfxSeamPendingSteps());
    EXPECT_TRUE(editor->HasUnappliedChanges());
    EXPECT_EQ(copy, editor->GetEditedEntity());
    EXPECT_EQ(2, maps[0]->GetEntities().GetCount());
    EXPECT_FALSE(maps[0]->IsModified());

    AfxSeamReset();
    shelltest::TolerateLoadReports();
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(editor->m_apply.m_hWnd));
    afxtest::PumpMessages();
    EXPECT_EQ(std::vector<std::string>{}, BoxesFrom(0));
    EXPECT_FALSE(editor->HasUnappliedChanges());
    EXPECT_FALSE(editor->m_apply.IsWindowEnabled());
    EXPECT_EQ("classname=light;origin=" + place + ";light=777;", PairsText(copy));
    EXPECT_TRUE(maps[1]->IsModified());
    EXPECT_EQ(kLitLight, PairsText(light));
    EXPECT_FALSE(maps[0]->IsModified());
    EXPECT_EQ(plans[0], m_frame->MDIGetActive());

    // Escape in the source map deselects its light once the question's OK has applied a new edit of
    // the copy into the target map.
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grid, 3, 2, "555"));
    ASSERT_TRUE(editor->HasUnappliedChanges());
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    AfxSeamAnswer(IDOK);
    plans[0]->GetXYView()->SendMessage(WM_COMMAND, ID_CANCEL_OPERATION);
    afxtest::PumpMessages();
    EXPECT_EQ(std::vector<std::string>{QuestionAboutTheEditsOf("target")}, BoxesFrom(0));
    EXPECT_FALSE(editor->HasUnappliedChanges());
    EXPECT_EQ("classname=light;origin=" + place + ";light=555;", PairsText(copy));
    EXPECT_EQ(kLitLight, PairsText(light));
    EXPECT_FALSE(light->IsSelected());
    EXPECT_FALSE(maps[0]->IsModified());

    // No map open: a class chosen in the tree and its origin typed.
    for (Map* m : maps) {
        m->SetModifiedFlag(FALSE);
        m->OnCloseDocument();
    }
    afxtest::PumpMessages();
    ASSERT_EQ(nullptr, editor->GetEditedEntity());
    for (LPCSTR name : {"worldspawn", "light"}) {
        const EntityClass* chosen = m_app.m_entityClasses.Lookup(name);
        ASSERT_TRUE(chosen && chosen->treeItem);
        editor->m_tree.SelectItem(static_cast<HTREEITEM>(chosen->treeItem));
    }
    ASSERT_EQ("origin", std::string(grid->GetCellText(2, 1)));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grid, 2, 2, "8 8 8"));
    ASSERT_TRUE(editor->HasUnappliedChanges());
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    AfxSeamAnswer(IDOK);
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(editor->m_apply.m_hWnd));
    EXPECT_EQ(std::vector<std::string>{"There is no map to apply the changes to.\nOpen a map, select the objects the "
                                       "entity is made of, then press Apply again."},
              BoxesFrom(0));
    EXPECT_TRUE(editor->HasUnappliedChanges());
    EXPECT_TRUE(editor->m_apply.IsWindowEnabled());
    editor->SendMessage(WM_COMMAND, IDCANCEL);
    AfxSeamReset();
    shelltest::TolerateLoadReports();
}

// Ctrl+S pressed with the focus in the Entity Editor (its class tree, its grid), in the Texture
// Adjustment window or in a floating window of the frame (the Output window's pane) saves the active
// map, as from its window: its boxes, and the untextured brushes selected on the way. While the editor holds an edit of the map's light the question about it comes
// first, before the save's own boxes: OK applies the edit and the file holds it; Cancel, and OK to an
// Apply the editor refuses, save nothing, the map still modified and the edit held.
TEST_F(ProjectFixture, CtrlSInTheToolWindowsSavesTheActiveMapAskingAboutTheEditFirst)
{
    CEntityEditorDlg* editor = OpenProjectShowingTheEntityEditor();
    ASSERT_NE(nullptr, editor);
    CTextureAdjustDlg* adjust = ShowTextureAdjustment();
    ASSERT_NE(nullptr, adjust);
    m_frame->FloatControlBar(&m_frame->m_wndOutputBar, CPoint(200, 200));
    afxtest::PumpMessages();
    // Docked again at the end: the next start finds the window where it was.
    struct Redock
    {
        CControlBar& bar;
        ~Redock()
        {
            if (bar.IsFloating())
                bar.m_pDockContext->ToggleDocking();
        }
    } redock{m_frame->m_wndOutputBar};
    const struct
    {
        const char* what;
        HWND hWnd;
    } places[] = {{"the Entity Editor's class tree", editor->m_tree.m_hWnd},
                  {"the Entity Editor's grid", editor->m_keyValuePage.GetGrid()->m_hWnd},
                  {"the Texture Adjustment window", adjust->m_hWnd},
                  {"the floating Output window", m_frame->m_wndOutputBar.m_messages.m_hWnd}};
    // The save's own boxes once the edit is settled: no player start (saved all the same), brushes
    // without a texture (selected).
    const std::vector<INT_PTR> saveAnswers = {IDYES, IDYES};
    const std::vector<std::string> saveBoxes = {kNoPlayerStart, kUntexturedBrushes};
    const EditAnswer none = {"no edit", 0, {}, {}, false};
    std::vector<const EditAnswer*> answers = {&none};
    for (const EditAnswer& a : kEditAnswers)
        answers.push_back(&a);
    const CString path = m_root + "\\saved.map";
    for (const auto& p : places) {
        for (const EditAnswer* a : answers) {
            SCOPED_TRACE(std::string(p.what) + ", " + a->what);
            Map* map = OpenLitCube(m_frame, path, VIEW_XY);
            ASSERT_NE(nullptr, map);
            Entity* light = a->row ? HoldLightEdit(map, editor, a->row) : SelectLight(map);
            map->SetModifiedFlag(TRUE);
            AfxSeamReset();
            shelltest::TolerateLoadReports();
            for (INT_PTR answer : a->answers)
                AfxSeamAnswer(answer);
            if (!a->kept)
                for (INT_PTR answer : saveAnswers)
                    AfxSeamAnswer(answer);

            shelltest::PressKey(p.hWnd, 'S', true);

            EXPECT_EQ(0, AfxSeamPendingSteps());
            std::vector<std::string> boxes = a->boxes;
            if (!a->kept)
                boxes.insert(boxes.end(), saveBoxes.begin(), saveBoxes.end());
            EXPECT_EQ(boxes, BoxesFrom(0));
            if (a->kept) {
                EXPECT_EQ(kLitCubeMap, ReadBytes(path));
                EXPECT_TRUE(map->IsModified());
                EXPECT_TRUE(editor->HasUnappliedChanges());
                EXPECT_TRUE(light->IsSelected());
                EXPECT_EQ(kLitLight, PairsText(light));
                editor->SendMessage(WM_COMMAND, IDCANCEL);
            } else {
                const std::string saved = ReadBytes(path);
                EXPECT_FALSE(map->IsModified());
                EXPECT_FALSE(editor->HasUnappliedChanges());
                EXPECT_NE(std::string::npos, saved.find("\"classname\" \"light\"")) << saved;
                EXPECT_EQ(a->row == 0, saved.find("\"light\" \"200\"") != std::string::npos) << saved;
            }
            CloseWithoutSaving(map);
        }
    }
}

// The keys that the Entity Editor's grid and a cell typed in use do the grid's work there, though the
// frame's shortcuts give them commands: copy, paste and delete its own, and Enter, Escape, Tab and the
// arrows as the Keyboard page may give them (here Texture Adjustment). None of them reaches the frame,
// whose commands would act on the map.
TEST_F(ProjectFixture, TheEntityEditorsGridKeepsItsOwnKeysFromTheFramesShortcuts)
{
    afxtest::ClipboardTurn turn; // the copy and the paste are judged by what the clipboard holds
    CEntityEditorDlg* editor = nullptr;
    CEntityGrid* grid = OpenProjectShowingTheEntityEditorsGrid(editor);
    ASSERT_NE(nullptr, grid);
    CWnd* adjust = m_frame->GetTextureAdjust();
    ASSERT_NE(nullptr, adjust);
    Map* map = OpenLitCube(m_frame, m_root + "\\grid.map", VIEW_XY);
    ASSERT_NE(nullptr, map);
    Entity* light = SelectLight(map);
    ASSERT_EQ(light, editor->GetEditedEntity());

    const HACCEL builtIn = m_frame->m_hAccelTable;
    std::vector<ACCEL> table(static_cast<size_t>(::CopyAcceleratorTableA(builtIn, nullptr, 0)));
    ::CopyAcceleratorTableA(builtIn, table.data(), static_cast<int>(table.size()));
    for (WORD vk : {VK_RETURN, VK_ESCAPE, VK_TAB, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})
        table.push_back(ACCEL{FVIRTKEY, vk, ID_VIEW_TEXTURE_ADJUST});
    m_frame->m_hAccelTable = ::CreateAcceleratorTableA(table.data(), static_cast<int>(table.size()));

    auto at = [grid](ROWCOL row, ROWCOL col) { return [=] { EXPECT_TRUE(grid->IsCurrentCellAt(row, col)); }; };
    auto shows = [grid](ROWCOL row, const char* text) {
        return [=] { EXPECT_EQ(text, std::string(grid->GetCellText(row, 2))); };
    };
    const struct
    {
        const char* what;
        ROWCOL row, col;       // the current cell
        const char* clipboard; // the text on the clipboard first, if any
        const char* typed;     // typed into the cell, which then has the focus; else the grid has it
        UINT vk;
        bool ctrl;
        std::function<void()> expect;
    } cases[] = {
        {"Ctrl+C copies the cell", 3, 2, nullptr, nullptr, 'C', true,
         [] {
             EXPECT_EQ(0, afxtest::ClipboardText().Find("200"));
             EXPECT_FALSE(::IsClipboardFormatAvailable(GetMapDataFormat()));
         }},
        {"Ctrl+V pastes into the cell", 3, 2, "300", nullptr, 'V', true, shows(3, "300")},
        {"Delete empties the cell", 3, 2, nullptr, nullptr, VK_DELETE, false, shows(3, "")},
        {"Tab moves to the next cell", 2, 1, nullptr, nullptr, VK_TAB, false, at(2, 2)},
        {"Right", 2, 1, nullptr, nullptr, VK_RIGHT, false, at(2, 2)},
        {"Left", 2, 2, nullptr, nullptr, VK_LEFT, false, at(2, 1)},
        {"Down", 2, 1, nullptr, nullptr, VK_DOWN, false, at(3, 1)},
        {"Up", 2, 1, nullptr, nullptr, VK_UP, false, at(1, 1)},
        {"Enter keeps what is typed in the cell", 3, 2, nullptr, "300", VK_RETURN, false,
         [grid] { EXPECT_EQ("300", std::string(grid->GetCellValue(3, 2))); }},
        {"Escape takes back what is typed in the cell", 3, 2, nullptr, "300", VK_ESCAPE, false, shows(3, "200")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (editor->HasUnappliedChanges())
            editor->SendMessage(WM_COMMAND, IDCANCEL);
        if (c.clipboard)
            afxtest::PutTextOnClipboard(c.clipboard);
        ASSERT_TRUE(grid->PlaceCurrentCell(c.row, c.col));
        HWND focus = grid->m_hWnd;
        if (c.typed) {
            ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grid, c.row, c.col, c.typed));
            CGXControl* control = grid->GetCurrentCellControl();
            ASSERT_TRUE(control && control->GetWnd());
            focus = control->GetWnd()->m_hWnd;
        }
        const BOOL adjustShown = adjust->IsWindowVisible();
        AfxSeamReset();
        shelltest::TolerateLoadReports();

        shelltest::PressKey(focus, c.vk, c.ctrl);

        EXPECT_TRUE(shelltest::Calls().empty());
        EXPECT_EQ(adjustShown, adjust->IsWindowVisible());
        EXPECT_EQ(2, map->GetEntities().GetCount());
        EXPECT_TRUE(light->IsSelected());
        EXPECT_EQ(kLitLight, PairsText(light));
        EXPECT_FALSE(map->IsModified());
        c.expect();
    }
    ::DestroyAcceleratorTable(m_frame->m_hAccelTable);
    m_frame->m_hAccelTable = builtIn;
    if (editor->HasUnappliedChanges())
        editor->SendMessage(WM_COMMAND, IDCANCEL);
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    map->OnCloseDocument();
}

// The Entity Editor holds an edit of an entity of the target map while the source map's window is
// active (the copy a drop made, the window the drag began in still active): the question that the
// source map's commands ask about it names the target map as its windows' captions name it, so that
// the user knows which map an OK writes into. About the active map's own edit it is as it always was.
// Each command is cancelled, and leaves everything as it was.
TEST_F(ProjectFixture, TheQuestionAboutTheEditsOfAnotherMapNamesThatMap)
{
    afxtest::ClipboardTurn turn; // the paste reads the light the copy put there
    CEntityEditorDlg* editor = OpenProjectShowingTheEntityEditor();
    ASSERT_NE(nullptr, editor);
    DroppedCopy d;
    ASSERT_NO_FATAL_FAILURE(DropACopyOfTheLight(m_frame, m_root, editor, d));
    CMapXYView* plan = d.plans[0]->GetXYView();
    const CString source = m_root + "\\source.map";
    const struct
    {
        const char* what;
        std::function<void()> act;
        std::vector<INT_PTR> before; // the answers to the command's own boxes before the question
    } roads[] = {
        {"Paste", [plan] { shelltest::PressKey(plan->m_hWnd, 'V', true); }, {}},
        {"Clone", [plan] { shelltest::PressKey(plan->m_hWnd, VK_SPACE); }, {}},
        {"Delete", [plan] { shelltest::PressKey(plan->m_hWnd, VK_DELETE); }, {}},
        {"Escape", [plan] { plan->SendMessage(WM_COMMAND, ID_CANCEL_OPERATION); }, {}},
        // no player start: saved all the same; the untextured brushes selected (a save asks about
        // the map's own edit before these)
        {"Save", [plan] { shelltest::PressKey(plan->m_hWnd, 'S', true); }, {IDYES, IDYES}},
    };
    const struct
    {
        const char* whose;
        Map* map;
        std::string question;
    } edits[] = {{"the target's copy", d.maps[1], QuestionAboutTheEditsOf("target")},
                 {"the source's light", d.maps[0], kUnappliedQuestion}};
    for (const auto& e : edits) {
        for (const auto& r : roads) {
            SCOPED_TRACE(std::string(r.what) + ", an edit of " + e.whose);
            HoldLightEdit(e.map, editor, 3);
            ASSERT_TRUE(d.light->IsSelected());
            ASSERT_EQ(d.plans[0], m_frame->MDIGetActive());
            d.maps[0]->SetModifiedFlag(TRUE);
            AfxSeamReset();
            shelltest::TolerateLoadReports();
            const std::vector<INT_PTR> before = e.map == d.maps[0] ? std::vector<INT_PTR>{} : r.before;
            for (INT_PTR answer : before)
                AfxSeamAnswer(answer);
            AfxSeamAnswer(IDCANCEL);

            r.act();
            afxtest::PumpMessages();

            EXPECT_EQ(0, AfxSeamPendingSteps());
            const std::vector<std::string> boxes = BoxesFrom(0);
            ASSERT_EQ(before.size() + 1, boxes.size());
            EXPECT_EQ(e.question, boxes.back());
            EXPECT_TRUE(editor->HasUnappliedChanges());
            EXPECT_EQ(2, d.maps[0]->GetEntities().GetCount());
            EXPECT_TRUE(d.light->IsSelected());
            EXPECT_EQ(kLitLight, PairsText(d.light));
            EXPECT_EQ(kLitCubeMap, ReadBytes(source));
            editor->SendMessage(WM_COMMAND, IDCANCEL);
        }
    }
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    for (Map* m : d.maps) {
        m->SetModifiedFlag(FALSE);
        m->OnCloseDocument();
    }
}

namespace {

// What a cell of the Entity Editor's grid shows: the text in its edit while it is typed in, else its
// value.
std::string CellShows(CEntityGrid* grid, ROWCOL row, ROWCOL col)
{
    ROWCOL r = 0, c = 0;
    CGXControl* control = grid->GetCurrentCellPos(r, c) ? grid->GetCurrentCellControl() : nullptr;
    CString text;
    if (control && r == row && c == col && control->IsActive() && control->GetCurrentText(text))
        return std::string(text);
    return std::string(grid->GetCellValue(row, col));
}

} // namespace

// A save of a map whose light the Entity Editor holds a typed value of asks about the edit first, the
// value still being typed in its cell or taken with Enter, whichever way the save is given: Ctrl+S in
// the cell, in the grid or in the map's window, File > Save, File > Save As, Yes to the save that a
// close offers. OK applies the edit, and the file saved holds the value typed. Cancel, and OK to an
// Apply the editor refuses (the class's value deleted as well), stop the save: nothing is written,
// the map stays modified and open, and the editor holds the edit with what was typed, though the box
// took the focus from the cell.
TEST_F(ProjectFixture, ASaveAsksAboutTheValueTypedInTheEntityEditorFirst)
{
    CEntityEditorDlg* editor = nullptr;
    CEntityGrid* grid = OpenProjectShowingTheEntityEditorsGrid(editor);
    ASSERT_NE(nullptr, grid);
    const CString path = m_root + "\\typed.map", renamed = m_root + "\\renamed.map";
    const std::string row1Invalid = "The Key/Value pair on row 1 is invalid, it will be ignored.";
    const std::string noClass = "A correct entity is not selected.\nSelect one with a red box.";
    enum Road { IN_CELL, IN_GRID, IN_WINDOW, FILE_SAVE, FILE_SAVE_AS, CLOSE };
    const struct
    {
        const char* what;
        Road road;
        bool enter; // Enter given in the cell; else it is still being typed in
    } roads[] = {
        {"Ctrl+S in the cell being typed in", IN_CELL, false},
        {"Ctrl+S in the grid after Enter", IN_GRID, true},
        {"Ctrl+S in the map's window, the cell left while typed in", IN_WINDOW, false},
        {"File > Save, the cell being typed in", FILE_SAVE, false},
        {"File > Save As after Enter", FILE_SAVE_AS, true},
        {"Yes to the close's save, the cell being typed in", CLOSE, false},
    };
    const struct
    {
        const char* what;
        bool refused;                   // the class's value deleted too: the Apply is refused
        INT_PTR answer;                 // to the question
        std::vector<std::string> boxes; // the question, and the Apply's boxes
    } answers[] = {
        {"OK", false, IDOK, {kUnappliedQuestion}},
        {"Cancel", false, IDCANCEL, {kUnappliedQuestion}},
        {"OK, the Apply refused", true, IDOK, {kUnappliedQuestion, row1Invalid, noClass}},
    };
    for (const auto& a : answers) {
        for (const auto& r : roads) {
            SCOPED_TRACE(std::string(r.what) + ", " + a.what);
            Map* map = OpenLitCube(m_frame, path, VIEW_XY);
            ASSERT_NE(nullptr, map);
            CMapFrame* window = dynamic_cast<CMapFrame*>(m_frame->MDIGetActive());
            ASSERT_TRUE(window && window->GetXYView());
            Entity* light = SelectLight(map);
            ASSERT_EQ(light, editor->GetEditedEntity());
            map->SetModifiedFlag(TRUE); // the map has changes of its own
            if (a.refused) {
                ASSERT_TRUE(grid->PlaceCurrentCell(1, 2));
                shelltest::PressKey(grid->m_hWnd, VK_DELETE);
            }
            ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grid, 3, 2, "300"));
            CGXControl* control = grid->GetCurrentCellControl();
            ASSERT_TRUE(control && control->GetWnd());
            if (r.enter)
                shelltest::PressKey(control->GetWnd()->m_hWnd, VK_RETURN);
            ASSERT_TRUE(editor->HasUnappliedChanges());
            ASSERT_EQ(kLitLight, PairsText(light));

            AfxSeamReset();
            shelltest::TolerateLoadReports();
            const bool applied = a.answer == IDOK && !a.refused;
            // The question takes the focus from the cell, as its box does.
            AfxSeamScript([&](AfxModalCall&) {
                ::SetFocus(m_frame->m_hWnd);
                return a.answer;
            });
            if (a.refused)
                for (int i = 0; i < 2; ++i)
                    AfxSeamAnswer(IDOK);
            if (applied && r.road == CLOSE)
                AfxSeamAnswer(IDYES); // the save offered once the edit is applied
            if (applied && r.road == FILE_SAVE_AS)
                AfxSeamScript([&](AfxModalCall& call) {
                    EXPECT_EQ(AFX_MODAL_COMMONDIALOG, call.kind);
                    call.text = renamed;
                    return (INT_PTR)IDOK;
                });
            if (applied) {
                AfxSeamAnswer(IDYES); // saved without a player start
                AfxSeamAnswer(IDNO);  // the untextured brushes not selected
            }

            switch (r.road) {
            case IN_CELL: shelltest::PressKey(control->GetWnd()->m_hWnd, 'S', true); break;
            case IN_GRID: shelltest::PressKey(grid->m_hWnd, 'S', true); break;
            case IN_WINDOW: shelltest::PressKey(window->GetXYView()->m_hWnd, 'S', true); break;
            case FILE_SAVE: m_frame->SendMessage(WM_COMMAND, ID_MAP_FILE_SAVE); break;
            case FILE_SAVE_AS: m_frame->SendMessage(WM_COMMAND, ID_MAP_FILE_SAVE_AS); break;
            case CLOSE: window->SendMessage(WM_CLOSE); break;
            }
            afxtest::PumpMessages();

            EXPECT_EQ(0, AfxSeamPendingSteps());
            std::vector<std::string> boxes;
            for (const AfxModalCall& call : shelltest::Calls())
                if (call.kind == AFX_MODAL_MESSAGEBOX)
                    boxes.push_back(std::string(call.text));
            // Once the edit is applied, the close offers its save, and the save asks its own.
            std::vector<std::string> expected = a.boxes;
            if (applied && r.road == CLOSE)
                expected.push_back("Save changes to typed.map?");
            if (applied)
                expected.insert(expected.end(), {kNoPlayerStart, kUntexturedBrushes});
            EXPECT_EQ(expected, boxes);
            const CString written = r.road == FILE_SAVE_AS ? renamed : path;
            if (applied) {
                const std::string saved = ReadBytes(written);
                EXPECT_NE(std::string::npos, saved.find("\"light\" \"300\"")) << saved;
                EXPECT_EQ(std::string::npos, saved.find("\"light\" \"200\"")) << saved;
                EXPECT_FALSE(editor->HasUnappliedChanges());
                if (r.road == CLOSE) {
                    EXPECT_EQ(0, m_app.GetOpenDocumentCount());
                } else {
                    EXPECT_FALSE(map->IsModified());
                    EXPECT_EQ("classname=light;origin=32 32 96;light=300;", PairsText(light));
                    EXPECT_STREQ(written, map->GetPathName());
                }
            } else {
                EXPECT_EQ(kLitCubeMap, ReadBytes(path));
                EXPECT_FALSE(Exists(renamed));
                ASSERT_EQ(1, m_app.GetOpenDocumentCount());
                EXPECT_TRUE(map->IsModified());
                EXPECT_STREQ(path, map->GetPathName());
                EXPECT_EQ(kLitLight, PairsText(light));
                EXPECT_EQ(light, editor->GetEditedEntity());
                EXPECT_TRUE(editor->HasUnappliedChanges());
                EXPECT_TRUE(editor->m_apply.IsWindowEnabled());
                EXPECT_EQ("300", CellShows(grid, 3, 2));
                EXPECT_EQ(a.refused ? "" : "light", CellShows(grid, 1, 2));
                editor->SendMessage(WM_COMMAND, IDCANCEL);
            }
            AfxSeamReset();
            shelltest::TolerateLoadReports();
            if (m_app.GetOpenDocumentCount() != 0) {
                map->SetModifiedFlag(FALSE);
                map->OnCloseDocument();
            }
            afxtest::PumpMessages();
            ::DeleteFileA(renamed);
        }
    }
}

// The Entity Editor holds a value typed for the copy of a light dropped into another map, the source
// map's window still active: a save of the source map neither asks about that edit nor stops for it.
// The edit is the other map's own, which a save of the source would not hold: it stays held for that
// map, untouched, whose own save asks about it.
TEST_F(ProjectFixture, ASaveOfAMapLeavesTheEditOfAnotherMapHeldForThatMap)
{
    afxtest::ClipboardTurn turn; // the drop leaves its copy on the clipboard
    CEntityEditorDlg* editor = nullptr;
    CEntityGrid* grid = OpenProjectShowingTheEntityEditorsGrid(editor);
    ASSERT_NE(nullptr, grid);
    DroppedCopy d;
    ASSERT_NO_FATAL_FAILURE(DropACopyOfTheLight(m_frame, m_root, editor, d));
    const std::string copyPairs = PairsText(d.copy);
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grid, 3, 2, "300"));
    ASSERT_TRUE(editor->HasUnappliedChanges());
    d.maps[0]->SetModifiedFlag(TRUE);
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    AfxSeamAnswer(IDYES); // saved without a player start
    AfxSeamAnswer(IDNO);  // the untextured brushes not selected

    shelltest::PressKey(d.plans[0]->GetXYView()->m_hWnd, 'S', true);
    afxtest::PumpMessages();

    EXPECT_EQ(0, AfxSeamPendingSteps());
    EXPECT_EQ((std::vector<std::string>{kNoPlayerStart, kUntexturedBrushes}), BoxesFrom(0));
    const std::string saved = ReadBytes(m_root + "\\source.map");
    EXPECT_NE(kLitCubeMap, saved);
    EXPECT_NE(std::string::npos, saved.find("\"light\" \"200\"")) << saved;
    EXPECT_FALSE(d.maps[0]->IsModified());
    EXPECT_EQ(kLitLight, PairsText(d.light));
    EXPECT_EQ(d.copy, editor->GetEditedEntity());
    EXPECT_TRUE(editor->HasUnappliedChanges());
    EXPECT_EQ("300", CellShows(grid, 3, 2));
    EXPECT_EQ(copyPairs, PairsText(d.copy));
    EXPECT_FALSE(d.maps[1]->IsModified());
    EXPECT_EQ(kLitCubeMap, ReadBytes(m_root + "\\target.map"));

    editor->SendMessage(WM_COMMAND, IDCANCEL);
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    for (Map* m : d.maps) {
        m->SetModifiedFlag(FALSE);
        m->OnCloseDocument();
    }
}

// The auto save writes a modified map into its own file without a word while the Entity Editor holds
// a value typed for the map's light, still in its cell: the file holds the map as it is, and the map,
// its modified mark and the edit are as they were.
TEST_F(ProjectFixture, TheAutoSaveNeitherAsksAboutNorAppliesTheHeldEdit)
{
    m_app.WriteProfileInt("Options", "Auto Save", 1);
    m_app.WriteProfileInt("Options", "Auto Save Interval", 0);
    m_app.WriteProfileString("Options", "Auto Save Path", m_root + "\\autosave");
    CEntityEditorDlg* editor = nullptr;
    CEntityGrid* grid = OpenProjectShowingTheEntityEditorsGrid(editor);
    ASSERT_NE(nullptr, grid);
    const CString path = m_root + "\\typed.map";
    Map* map = OpenLitCube(m_frame, path, VIEW_XY);
    ASSERT_NE(nullptr, map);
    Entity* light = SelectLight(map);
    ASSERT_EQ(light, editor->GetEditedEntity());
    map->SetModifiedFlag(TRUE);
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grid, 3, 2, "300"));
    ASSERT_TRUE(editor->HasUnappliedChanges());
    AfxSeamReset();
    shelltest::TolerateLoadReports();

    m_frame->SendMessage(WM_TIMER, AUTOSAVE_TIMER_ID);
    afxtest::PumpMessages();

    EXPECT_TRUE(shelltest::Calls().empty());
    const std::string autosaved = ReadBytes(m_root + "\\autosave\\typed.map");
    EXPECT_NE(std::string::npos, autosaved.find("\"light\" \"200\"")) << autosaved;
    EXPECT_EQ(std::string::npos, autosaved.find("\"light\" \"300\"")) << autosaved;
    EXPECT_EQ(kLitCubeMap, ReadBytes(path));
    EXPECT_TRUE(map->IsModified());
    EXPECT_EQ(kLitLight, PairsText(light));
    EXPECT_TRUE(editor->HasUnappliedChanges());
    EXPECT_EQ("300", CellShows(grid, 3, 2));

    editor->SendMessage(WM_COMMAND, IDCANCEL);
    AfxSeamReset();
    shelltest::TolerateLoadReports();
    map->SetModifiedFlag(FALSE);
    map->OnCloseDocument();
}

// A map with no changes of its own, whose light the Entity Editor holds a value typed for (still in
// its cell), can be saved to keep it: Ctrl+S in the cell, File > Save, Save All and the save before a
// full build (the commands as the menu and the keys give them, which a disabled command ignores) ask
// about the edit first; OK applies it, and the file holds the value typed.
TEST_F(ProjectFixture, AMapWithoutChangesIsSavedWithTheValueTypedForIt)
{
    CEntityEditorDlg* editor = nullptr;
    CEntityGrid* grid = OpenProjectShowingTheEntityEditorsGrid(editor);
    ASSERT_NE(nullptr, grid);
    const CString path = m_root + "\\typed.map";
    const struct
    {
        const char* what;
        UINT command;                 // 0: Ctrl+S in the cell
        std::vector<INT_PTR> before;  // answers before the question: the Build dialog's OK
        std::vector<INT_PTR> between; // after it: Save All's "Save changes" question
    } roads[] = {
        {"Ctrl+S in the cell", 0, {}, {}},
        {"File > Save", ID_MAP_FILE_SAVE, {}, {}},
        {"Save All", ID_MAP_FILE_SAVE_ALL, {}, {IDYES}},
        {"the save before a build", ID_BUILD, {IDOK}, {}},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.what);
        Map* map = OpenLitCube(m_frame, path, VIEW_XY);
        ASSERT_NE(nullptr, map);
        // Saved once, the file names the project's WADs: nothing is left to save but the edit.
        AfxSeamReset();
        shelltest::TolerateLoadReports();
        AfxSeamAnswer(IDYES); // saved without a player start
        AfxSeamAnswer(IDNO);  // the untextured brushes not selected
        m_frame->SendMessage(WM_COMMAND, ID_MAP_FILE_SAVE);
        ASSERT_EQ(0, AfxSeamPendingSteps());
        ASSERT_FALSE(map->IsModified());
        ASSERT_FALSE(map->HasStaleWadValue());
        Entity* light = SelectLight(map);
        ASSERT_EQ(light, editor->GetEditedEntity());
        ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grid, 3, 2, "300"));
        CGXControl* control = grid->GetCurrentCellControl();
        ASSERT_TRUE(control && control->GetWnd());
        ASSERT_TRUE(editor->HasUnappliedChanges());

        AfxSeamReset();
        shelltest::TolerateLoadReports();
        for (INT_PTR answer : r.before)
            AfxSeamAnswer(answer);
        AfxSeamAnswer(IDOK); // the edit applied
        for (INT_PTR answer : r.between)
            AfxSeamAnswer(answer);
        AfxSeamAnswer(IDYES); // saved without a player start
        AfxSeamAnswer(IDNO);  // the untextured brushes not selected
        if (r.command == 0)
            shelltest::PressKey(control->GetWnd()->m_hWnd, 'S', true);
        else
            m_frame->SendMessage(WM_COMMAND, r.command);
        afxtest::PumpMessages();

        EXPECT_EQ(0, AfxSeamPendingSteps());
        const std::vector<std::string> boxes = BoxesFrom(r.before.size());
        EXPECT_EQ(kUnappliedQuestion, boxes.empty() ? std::string() : boxes.front());
        const std::string saved = ReadBytes(path);
        EXPECT_NE(std::string::npos, saved.find("\"light\" \"300\"")) << saved;
        EXPECT_FALSE(map->IsModified());
        EXPECT_FALSE(editor->HasUnappliedChanges());

        CloseWithoutSaving(map);
    }
}

namespace {

// What a key does to the map's objects from the map's own windows.
enum KeyEffect
{
    DELETES,
    CUTS,
    COPIES,
    PASTES,
    CLONES
};

// A key with the modifiers held.
struct KeyChord
{
    const char* name;
    UINT vk;
    bool ctrl, shift;
    KeyEffect effect = DELETES;
};

// The keys of the map's objects: those that delete, cut, copy and paste where the focus is, and a
// key that the Keyboard page bound to Delete.
const KeyChord kMapObjectKeys[] = {{"Delete", VK_DELETE, false, false, DELETES},
                                   {"Shift+Del", VK_DELETE, false, true, CUTS},
                                   {"Ctrl+X", 'X', true, false, CUTS},
                                   {"Ctrl+C", 'C', true, false, COPIES},
                                   {"Ctrl+Ins", VK_INSERT, true, false, COPIES},
                                   {"Ctrl+V", 'V', true, false, PASTES},
                                   {"Shift+Ins", VK_INSERT, false, true, PASTES},
                                   {"Ctrl+Shift+D, bound to Delete", 'D', true, true, DELETES}};

// The frame's shortcuts with Shift+Del for Cut, Ctrl+Ins for Copy, Shift+Ins for Paste and
// Ctrl+Shift+D for Delete, as the Keyboard page may set them (the built-in table has none of them),
// while the object lives.
class ClipboardKeysBound
{
public:
    explicit ClipboardKeysBound(CMainFrame* frame) : m_frame(frame), m_builtIn(frame->m_hAccelTable)
    {
        std::vector<ACCEL> table(static_cast<size_t>(::CopyAcceleratorTableA(m_builtIn, nullptr, 0)));
        ::CopyAcceleratorTableA(m_builtIn, table.data(), static_cast<int>(table.size()));
        table.push_back(ACCEL{FVIRTKEY | FSHIFT, VK_DELETE, ID_EDIT_CUT});
        table.push_back(ACCEL{FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY});
        table.push_back(ACCEL{FVIRTKEY | FSHIFT, VK_INSERT, ID_EDIT_PASTE});
        table.push_back(ACCEL{FVIRTKEY | FCONTROL | FSHIFT, 'D', ID_MAP_DELETE});
        m_frame->m_hAccelTable = ::CreateAcceleratorTableA(table.data(), static_cast<int>(table.size()));
    }
    ~ClipboardKeysBound()
    {
        ::DestroyAcceleratorTable(m_frame->m_hAccelTable);
        m_frame->m_hAccelTable = m_builtIn;
    }
    ClipboardKeysBound(const ClipboardKeysBound&) = delete;
    ClipboardKeysBound& operator=(const ClipboardKeysBound&) = delete;

private:
    CMainFrame* m_frame;
    HACCEL m_builtIn;
};

// A control of a tool window. show() brings it before the user (its window's tab in front, a face
// picked for the Texture Adjustment window's fields) and answers the window the key is pressed in,
// which the key gives the focus; an edit field's caret stands at its end, nothing selected.
struct ToolControl
{
    const char* what;
    std::function<HWND()> show;
    bool copiesItself = false; // the grid and its typed cell copy and cut their own text
    // The Entity Editor holds an edit of the light when the key comes: Apply and Undo take the focus
    // only then (the case makes the edit first), and what is typed in a cell is one.
    enum Edit
    {
        noEdit,
        editMadeFirst,
        editTyped
    } edit = noEdit;
};

std::vector<ToolControl> ToolControls(CMainFrame* frame, CEntityEditorDlg* editor, CTextureAdjustDlg* adjust,
                                      const std::function<Map*()>& map)
{
    CEntityGrid* grid = editor->m_keyValuePage.GetGrid();
    auto onPage = [editor](int tab, std::function<HWND()> hWnd) {
        return [=] {
            editor->m_tabs.ActivateTab(tab);
            afxtest::PumpMessages();
            return hWnd();
        };
    };
    auto item = [](CWnd* parent, UINT id) { return [=] { return ::GetDlgItem(parent->m_hWnd, id); }; };
    auto window = [](CWnd* wnd) { return [=] { return wnd->m_hWnd; }; };
    auto field = [adjust, map](UINT id) {
        return [=] {
            Brush* cube = static_cast<Brush*>(map()->GetWorldEntity()->GetBrushes().GetHead());
            map()->SetPickedFace(&cube->GetFace(0));
            GetEditorServices()->UpdateTextureAdjustment(&cube->GetFace(0));
            return ::GetDlgItem(adjust->m_hWnd, id);
        };
    };
    CProjectBar& resources = frame->m_wndResourceBar;
    auto onResourceTab = [&resources](int tab, std::function<HWND()> hWnd) {
        return [=, &resources] {
            resources.m_tabWnd.ActivateTab(tab);
            afxtest::PumpMessages();
            return hWnd();
        };
    };
    CTextureBrowser& browser = resources.m_textureBrowser;
    return {
        {"the Entity Editor's class tree", window(&editor->m_tree)},
        {"the Entity Editor's Apply button", window(&editor->m_apply), false, ToolControl::editMadeFirst},
        {"the Entity Editor's Undo button", window(&editor->m_undo), false, ToolControl::editMadeFirst},
        {"the Entity Editor's tabs", window(&editor->m_tabs)},
        {"the Entity Editor's grid", onPage(0,
                                            [grid] {
                                                EXPECT_TRUE(grid->PlaceCurrentCell(3, 2));
                                                return grid->m_hWnd;
                                            }),
         true},
        {"the Entity Editor's typed cell", onPage(0,
                                                  [grid] {
                                                      TypeIntoCell(grid, 3, 2, "300");
                                                      CGXControl* control = grid->GetCurrentCellControl();
                                                      return control && control->GetWnd() ? control->GetWnd()->m_hWnd
                                                                                           : nullptr;
                                                  }),
         true, ToolControl::editTyped},
        {"the Entity Editor's Visible page", onPage(1, window(&editor->m_visiblePage))},
        {"the Visible page's check box", onPage(1, item(&editor->m_visiblePage, IDC_ENTITY_VISIBLE))},
        {"the Visible page's Visible button", onPage(1, item(&editor->m_visiblePage, IDC_ENTITY_ALL_VISIBLE))},
        {"the Visible page's Not Visible button", onPage(1, item(&editor->m_visiblePage, IDC_ENTITY_NONE_VISIBLE))},
        {"the Entity Editor's Color page", onPage(2, window(&editor->m_colorPage))},
        {"the Color page's colour well", onPage(2, window(&editor->m_colorPage.m_well))},
        {"the Color page's Revert button", onPage(2, item(&editor->m_colorPage, IDC_ENTITY_REVERT_COLORS))},
        {"the Entity Editor's help", onPage(3, window(&editor->m_help))},
        {"the Texture Adjustment window", window(adjust)},
        {"the Texture Adjustment's X Offset", field(IDC_X_OFFSET)},
        {"the Texture Adjustment's Y Offset", field(IDC_Y_OFFSET)},
        {"the Texture Adjustment's Rotate", field(IDC_ROTATE)},
        {"the Texture Adjustment's X Scale", field(IDC_X_SCALE)},
        {"the Texture Adjustment's Y Scale", field(IDC_Y_SCALE)},
        {"the Resource window's tabs", onResourceTab(0, window(&resources.m_tabWnd))},
        {"the Resource window's map list", onResourceTab(0, window(&resources.m_mapList))},
        {"the Resource window's object list", onResourceTab(1, window(&resources.m_objectList))},
        {"the texture browser", onResourceTab(2, window(&browser))},
        {"the texture browser's recent textures", onResourceTab(2, item(&browser, IDC_RECENT_TEXTURES))},
        {"the texture browser's texture list", onResourceTab(2, item(&browser, IDC_TEXTURE_LIST))},
        {"the texture browser's textures", onResourceTab(2, window(browser.GetTextureWnd()))},
        {"the Output window's tabs", window(&frame->m_wndOutputBar.m_tabWnd)},
        {"the Output window's Messages pane", window(&frame->m_wndOutputBar.m_messages)},
    };
}

// The map's selection copied as from its window (Edit > Copy): the clipboard holds its objects.
bool CopyInMapWindow(CMainFrame* frame, Map* map)
{
    frame->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    afxtest::PumpMessages();
    return map->GetSelectionCount() > 0 && ::IsClipboardFormatAvailable(GetMapDataFormat());
}

// The control shown and its window, an edit field's caret at its end.
HWND ShowControl(const ToolControl& c)
{
    const HWND hWnd = c.show();
    char cls[16] = "";
    ::GetClassNameA(hWnd, cls, sizeof cls);
    if (lstrcmpiA(cls, "Edit") == 0) {
        const int end = ::GetWindowTextLengthA(hWnd);
        ::SendMessageA(hWnd, EM_SETSEL, end, end);
    }
    return hWnd;
}

} // namespace

// Delete, Shift+Del, Ctrl+X, Ctrl+C, Ctrl+Ins, Ctrl+V and Shift+Ins (Shift+Del, Ctrl+Ins and
// Shift+Ins bound to Cut, Copy and Paste here, as the Keyboard page may bind them), a key of the
// user's own bound to Delete, and Space (Clone) act on the map's objects from the map's own windows
// alone. With the focus in any control of a tool window (the Entity Editor, the Texture Adjustment
// window, the Resource and Output windows) the key is the control's, as in a dialog: the map's
// objects and its selection stay, no question about the editor's edit comes, and the clipboard keeps
// what it held but where the control copies its own text (the grid). In the map's plan and depth
// views the keys delete, cut, copy, paste and clone, and Delete deletes from the camera window.
TEST_F(ProjectFixture, TheKeysThatRemoveOrCopyMapObjectsActOnTheMapFromItsOwnWindowsAlone)
{
    afxtest::ClipboardTurn turn; // what the clipboard holds is judged
    CEntityEditorDlg* editor = OpenProjectShowingTheEntityEditor();
    ASSERT_NE(nullptr, editor);
    CTextureAdjustDlg* adjust = ShowTextureAdjustment();
    ASSERT_NE(nullptr, adjust);
    ClipboardKeysBound bound(m_frame);
    const CString path = m_root + "\\keys.map";
    Map* map = OpenLitCube(m_frame, path, VIEW_XY);
    ASSERT_NE(nullptr, map);
    const std::string held = "held";

    for (const ToolControl& c : ToolControls(m_frame, editor, adjust, [&map] { return map; })) {
        for (const KeyChord& k : kMapObjectKeys) {
            SCOPED_TRACE(std::string(k.name) + " in " + c.what);
            // A paste finds the light on the clipboard, copied in the map's window before any edit.
            if (k.effect == PASTES) {
                SelectLight(map);
                ASSERT_TRUE(CopyInMapWindow(m_frame, map));
            } else {
                afxtest::PutTextOnClipboard(held.c_str());
            }
            Entity* light = c.edit == ToolControl::editMadeFirst ? HoldLightEdit(map, editor, 3) : SelectLight(map);
            AfxSeamReset();
            shelltest::TolerateLoadReports();
            const HWND target = ShowControl(c);
            ASSERT_NE(nullptr, target);

            shelltest::PressKey(target, k.vk, k.ctrl, k.shift);

            EXPECT_TRUE(shelltest::Calls().empty());
            if (k.effect != PASTES) {
                EXPECT_FALSE(::IsClipboardFormatAvailable(GetMapDataFormat()));
                if (!c.copiesItself) {
                    EXPECT_EQ(held, std::string(afxtest::ClipboardText()));
                }
            }
            if (c.edit != ToolControl::noEdit) {
                EXPECT_TRUE(editor->HasUnappliedChanges());
            }
            if (editor->HasUnappliedChanges())
                editor->SendMessage(WM_COMMAND, IDCANCEL);
            AfxSeamReset();
            shelltest::TolerateLoadReports();
            const bool same = map->GetEntities().GetCount() == 2 && map->GetWorldEntity()->GetBrushCount() == 1 &&
                              !map->IsModified();
            EXPECT_TRUE(same) << map->GetEntities().GetCount() << " entities";
            if (!same) {
                // The key reached the map: a fresh one for the next case.
                map->SetModifiedFlag(FALSE);
                map->OnCloseDocument();
                afxtest::PumpMessages();
                map = OpenLitCube(m_frame, path, VIEW_XY);
                ASSERT_NE(nullptr, map);
                continue;
            }
            EXPECT_EQ(1, map->GetSelectionCount());
            EXPECT_TRUE(light->IsSelected());
            EXPECT_EQ(kLitLight, PairsText(light));
        }
    }
    map->OnCloseDocument();
    afxtest::PumpMessages();

    // Space, Clone's key, where a button does not press with it: nothing is cloned.
    for (const ToolControl& c : ToolControls(m_frame, editor, adjust, [&map] { return map; })) {
        SCOPED_TRACE(std::string("Space in ") + c.what);
        map = OpenLitCube(m_frame, path, VIEW_XY);
        ASSERT_NE(nullptr, map);
        SelectLight(map);
        AfxSeamReset();
        shelltest::TolerateLoadReports();
        const HWND target = ShowControl(c);
        ASSERT_NE(nullptr, target);
        const bool button = (::SendMessageA(target, WM_GETDLGCODE, VK_SPACE, 0) &
                             (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) != 0;
        if (!button) {
            shelltest::PressKey(target, VK_SPACE);

            EXPECT_TRUE(shelltest::Calls().empty());
            EXPECT_EQ(2, map->GetEntities().GetCount());
            EXPECT_EQ(1, map->GetWorldEntity()->GetBrushCount());
        }
        if (editor->HasUnappliedChanges())
            editor->SendMessage(WM_COMMAND, IDCANCEL);
        CloseWithoutSaving(map);
    }

    // In the map's own windows.
    KeyChord space = {"Space", VK_SPACE, false, false, CLONES};
    std::vector<const KeyChord*> acts = {&space};
    for (const KeyChord& k : kMapObjectKeys)
        acts.push_back(&k);
    enum View { PLAN, DEPTH, CAMERA };
    for (View view : {PLAN, DEPTH, CAMERA}) {
        for (const KeyChord* key : acts) {
            const KeyChord& a = *key;
            if (view == CAMERA && a.effect != DELETES)
                continue; // the camera window has no clipboard commands
            SCOPED_TRACE(std::string(a.name) + (view == PLAN    ? " in the plan view"
                                                : view == DEPTH ? " in the depth view"
                                                                : " in the camera view"));
            map = OpenLitCube(m_frame, path, VIEW_ALL_FOUR);
            ASSERT_NE(nullptr, map);
            auto* plan = dynamic_cast<CMapFrame*>(WindowOf(m_frame, map, "XY (Top)"));
            CMDIChildWnd* camera = WindowOf(m_frame, map, nullptr);
            ASSERT_TRUE(plan && camera && camera->GetActiveView());
            CMDIChildWnd* child = view == CAMERA ? camera : plan;
            m_frame->MDIActivate(child);
            afxtest::PumpMessages();
            Entity* light = SelectLight(map);
            if (a.effect == PASTES)
                ASSERT_TRUE(CopyInMapWindow(m_frame, map));
            else
                afxtest::PutTextOnClipboard(held.c_str());
            AfxSeamReset();
            shelltest::TolerateLoadReports();
            const HWND target = view == PLAN    ? plan->GetXYView()->m_hWnd
                                : view == DEPTH ? plan->GetZView()->m_hWnd
                                                : camera->GetActiveView()->m_hWnd;

            shelltest::PressKey(target, a.vk, a.ctrl, a.shift);

            EXPECT_TRUE(shelltest::Calls().empty());
            if (a.effect == PASTES || a.effect == CLONES) {
                EXPECT_EQ(3, map->GetEntities().GetCount());
                EXPECT_TRUE(map->IsModified());
            } else if (a.effect == COPIES) {
                EXPECT_EQ(2, map->GetEntities().GetCount());
                EXPECT_TRUE(light->IsSelected());
                EXPECT_FALSE(map->IsModified());
            } else {
                EXPECT_EQ(1, map->GetEntities().GetCount());
                EXPECT_EQ(0, map->GetSelectionCount());
                EXPECT_TRUE(map->IsModified());
            }
            if (a.effect != CLONES) {
                EXPECT_EQ(a.effect != DELETES, ::IsClipboardFormatAvailable(GetMapDataFormat()) != FALSE);
            }
            CloseWithoutSaving(map);
        }
    }
}

// Ctrl+F6 and Ctrl+Tab (with Shift or not) go to another map window from every control of the tool
// windows as from the active map window itself, and Ctrl+F4 (with Shift or not) closes the active
// map window from there as well: from the Entity Editor, the Texture Adjustment window, the Resource
// and the Output windows alike. Where the Entity Editor holds an edit of the active map's light (Apply
// and Undo are enabled only then; a cell typed in holds one) the key asks about it first, as from the
// map's window, and Cancel keeps the window.
TEST_F(ProjectFixture, TheMapWindowsOwnKeysReachThemFromEveryToolWindow)
{
    CEntityEditorDlg* editor = OpenProjectShowingTheEntityEditor();
    ASSERT_NE(nullptr, editor);
    CTextureAdjustDlg* adjust = ShowTextureAdjustment();
    ASSERT_NE(nullptr, adjust);
    // Three maps in a plan window each, their lights selected.
    Map* maps[3] = {};
    CMapFrame* windows[3] = {};
    for (int i = 0; i < 3; ++i) {
        maps[i] = OpenLitCube(m_frame, m_root + (i == 0 ? "\\a.map" : i == 1 ? "\\b.map" : "\\c.map"), VIEW_XY);
        ASSERT_NE(nullptr, maps[i]);
        windows[i] = dynamic_cast<CMapFrame*>(m_frame->MDIGetActive());
        ASSERT_NE(nullptr, windows[i]);
        SelectLight(maps[i]);
    }
    const KeyChord moves[] = {{"Ctrl+F6", VK_F6, true, false},
                              {"Ctrl+Shift+F6", VK_F6, true, true},
                              {"Ctrl+Tab", VK_TAB, true, false},
                              {"Ctrl+Shift+Tab", VK_TAB, true, true}};
    // The windows in one order, the first map's active: which window is the next and which the one
    // before depends on the order that the earlier activations left.
    auto inOrder = [this, &windows] {
        for (int i = 2; i >= 0; --i)
            m_frame->MDIActivate(windows[i]);
        afxtest::PumpMessages();
    };
    // Where each key goes from the first map's window, pressed there.
    CMDIChildWnd* expected[4] = {};
    for (int k = 0; k < 4; ++k) {
        inOrder();
        shelltest::PressKey(windows[0]->GetXYView()->m_hWnd, moves[k].vk, moves[k].ctrl, moves[k].shift);
        expected[k] = m_frame->MDIGetActive();
        ASSERT_NE(windows[0], expected[k]) << moves[k].name;
    }
    // With Shift, the one before: another than the next.
    EXPECT_NE(expected[0], expected[1]);
    EXPECT_NE(expected[2], expected[3]);
    // The edit of the active map's light, if the control asks for one, and the answer to the question
    // about it; the question asked then, and nothing else.
    auto prepare = [editor](const ToolControl& c, Map* active) {
        if (c.edit == ToolControl::editMadeFirst)
            HoldLightEdit(active, editor, 3);
        AfxSeamReset();
        shelltest::TolerateLoadReports();
        if (c.edit != ToolControl::noEdit)
            AfxSeamAnswer(IDCANCEL);
    };
    auto settle = [editor](const ToolControl& c) {
        EXPECT_EQ(0, AfxSeamPendingSteps());
        const std::vector<std::string> question = {kUnappliedQuestion};
        EXPECT_EQ(c.edit != ToolControl::noEdit ? question : std::vector<std::string>{}, BoxesFrom(0));
        if (editor->HasUnappliedChanges())
            editor->SendMessage(WM_COMMAND, IDCANCEL);
        AfxSeamReset();
        shelltest::TolerateLoadReports();
    };
    Map* map = maps[0];
    for (const ToolControl& c : ToolControls(m_frame, editor, adjust, [&map] { return map; })) {
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(std::string(moves[k].name) + " in " + c.what);
            inOrder();
            map = maps[0];
            prepare(c, map);
            const HWND target = ShowControl(c);
            ASSERT_NE(nullptr, target);

            shelltest::PressKey(target, moves[k].vk, moves[k].ctrl, moves[k].shift);

            EXPECT_EQ(c.edit != ToolControl::noEdit ? windows[0] : expected[k], m_frame->MDIGetActive());
            settle(c);
        }
        for (bool shift : {false, true}) {
            SCOPED_TRACE(std::string(shift ? "Ctrl+Shift+F4" : "Ctrl+F4") + " in " + c.what);
            // A map of its own in the window to close, active, its light selected.
            map = OpenLitCube(m_frame, m_root + "\\closed.map", VIEW_XY);
            ASSERT_NE(nullptr, map);
            SelectLight(map);
            const HWND hClosed = m_frame->MDIGetActive()->m_hWnd;
            prepare(c, map);
            const HWND target = ShowControl(c);
            ASSERT_NE(nullptr, target);

            shelltest::PressKey(target, VK_F4, true, shift);

            EXPECT_EQ(c.edit == ToolControl::noEdit, !::IsWindow(hClosed));
            settle(c);
            if (::IsWindow(hClosed)) {
                map->SetModifiedFlag(FALSE);
                map->OnCloseDocument();
                afxtest::PumpMessages();
            }
            EXPECT_EQ(3, m_app.GetOpenDocumentCount());
        }
    }
    for (Map* m : maps) {
        m->SetModifiedFlag(FALSE);
        m->OnCloseDocument();
    }
    afxtest::PumpMessages();
}
