// The editor opens maps from File > Open into 2D map windows.
#include "DocumentFixture.h"
#include "EditorApp.h"
#include "EntityEditorDlg.h"
#include "MainFrame.h"
#include "Map.h"
#include "MapCameraFrame.h"
#include "MapFrame.h"
#include "MapXYView.h"
#include "MapZView.h"
#include "ViewsRes.h"
#include "afxtest.h"
#include "shell_fixture.h"
#include "../../res/resource.h"
#include <cstring>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>

namespace {

// The MDI children of the main window by caption.
std::map<CString, CMDIChildWnd*> MapChildren(CMainFrame* pMain)
{
    std::map<CString, CMDIChildWnd*> children;
    for (HWND h = ::GetWindow(pMain->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        auto* pChild = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h));
        if (!pChild)
            continue;
        CString title;
        pChild->GetWindowText(title);
        children[title] = pChild;
    }
    return children;
}

class OpenFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOWNORMAL);
        shelltest::QuietStart(m_app);
        shelltest::TolerateLoadReports();
        ASSERT_TRUE(m_app.InitInstance());
        const char* dir = programtemp::Folder();
        // File Open works inside a project: a fixture project with nothing but its root.
        m_project = shelltest::OpenEmptyProject(m_app, "morvane_open_fixture.prj", dir);
        ASSERT_FALSE(m_project.IsEmpty());
        m_path = CString(dir) + "morvane_open_small.map";
        FILE* f = fopen(m_path, "wb");
        ASSERT_NE(f, nullptr);
        fputs("{\n\"classname\" \"worldspawn\"\n\"wad\" \"gfx/base.wad\"\n"
              "{\n"
              "( 0 0 0 ) ( 0 64 0 ) ( 0 0 64 ) WALL 0 0 0 1 1\n"
              "( 64 0 0 ) ( 64 0 64 ) ( 64 64 0 ) WALL 0 0 0 1 1\n"
              "( 0 0 0 ) ( 0 0 64 ) ( 64 0 0 ) WALL 0 0 0 1 1\n"
              "( 0 64 0 ) ( 64 64 0 ) ( 0 64 64 ) WALL 0 0 0 1 1\n"
              "( 0 0 0 ) ( 64 0 0 ) ( 0 64 0 ) WALL 0 0 0 1 1\n"
              "( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 ) WALL 0 0 0 1 1\n"
              "}\n}\n",
              f);
        fclose(f);
    }
    void TearDown() override
    {
        m_app.CloseAllDocuments(FALSE);
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->SendMessage(WM_CLOSE);
        afxtest::DrainQuit();
        ::DeleteFileA(m_path);
        ::DeleteFileA(m_project);
    }
    CEditorApp m_app;
    CString m_path;
    CString m_project;
};

} // namespace

TEST_F(OpenFixture, FileOpenShowsTheMapInAnActive2DWindow)
{
    EXPECT_EQ(GetEditorServices(), &m_app.m_services);
    CString path = m_path;
    AfxSeamScript([path](AfxModalCall& call) {
        EXPECT_EQ(call.kind, AFX_MODAL_COMMONDIALOG);
        call.text = path;
        return (INT_PTR)IDOK;
    });
    AfxSeamAnswer(IDOK); // the open's report of textures the project's WADs lack
    m_app.m_pMainWnd->SendMessage(WM_COMMAND, ID_MAP_OPEN);
    afxtest::PumpMessages();
    // With no map window active, the map opens into its four windows, tiled.
    CMainFrame* pMain = m_app.GetMainFrame();
    std::map<CString, CMDIChildWnd*> children = MapChildren(pMain);
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children.count("morvane_open_small - XY (Top) Window"), 1u);
    EXPECT_EQ(children.count("morvane_open_small - XZ (Front) Window"), 1u);
    EXPECT_EQ(children.count("morvane_open_small - YZ (Right) Window"), 1u);
    CMDIChildWnd* pChild = children["morvane_open_small - XY (Top) Window"];
    ASSERT_NE(pChild, nullptr);
    ASSERT_TRUE(pChild->IsKindOf(RUNTIME_CLASS(CMapFrame)));
    pMain->MDIActivate(pChild);
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 1);
    Map* map = static_cast<Map*>(pChild->GetActiveDocument());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetVisibleList().GetCount(), 1); // the one brush, listed once
    EXPECT_EQ(m_app.m_services.GetActiveMap(), map);
    EXPECT_EQ(static_cast<CMapFrame*>(pChild)->GetObjectOrder().GetCount(), 1);
}

TEST_F(OpenFixture, FileOpenIsRefusedWithoutAProject)
{
    ASSERT_TRUE(m_app.GetMainFrame()->CloseProject());
    m_app.m_pMainWnd->SendMessage(WM_COMMAND, ID_MAP_OPEN);
    afxtest::PumpMessages();
    EXPECT_TRUE(shelltest::Calls().empty());    // no file dialog
    EXPECT_EQ(m_app.GetMainFrame()->MDIGetActive(), nullptr);
}

// A status line inside a mouse handler repaints its pane and runs no message loop: a press that
// waits in the queue is not handled inside the release that shows the line.
TEST_F(OpenFixture, StatusLinesInAPlaneViewsHandlersDoNotPumpMessages)
{
    CString path = m_path;
    AfxSeamScript([path](AfxModalCall& call) {
        call.text = path;
        return (INT_PTR)IDOK;
    });
    AfxSeamAnswer(IDOK);
    m_app.m_pMainWnd->SendMessage(WM_COMMAND, ID_MAP_OPEN);
    afxtest::PumpMessages();
    CMDIChildWnd* pChild = MapChildren(m_app.GetMainFrame())["morvane_open_small - XY (Top) Window"];
    ASSERT_NE(pChild, nullptr);
    CMapXYView* xy = static_cast<CMapFrame*>(pChild)->GetXYView();
    ASSERT_NE(xy, nullptr);
    Map* map = xy->GetMap();
    map->SelectObject(static_cast<SThing*>(map->GetVisibleList().GetHead()), TRUE);
    afxtest::PumpMessages();

    xy->SendMessage(WM_COMMAND, ID_ROTATE_BY_HAND);
    ASSERT_EQ(xy->m_nState, CMapXYView::STATE_ROTATE_ARMED);
    xy->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    ASSERT_EQ(xy->m_nState, CMapXYView::STATE_ROTATE_CENTRE);
    xy->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(160, 100));
    xy->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 100)); // shows "Click and drag ..."
    EXPECT_EQ(xy->m_nState, CMapXYView::STATE_ROTATE_CENTRE);
    MSG msg;
    EXPECT_TRUE(::PeekMessageA(&msg, xy->m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    xy->SendMessage(WM_COMMAND, ID_CANCEL_OPERATION);
    ::PeekMessageA(&msg, xy->m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE);
}

namespace {

// A world of three boxes, a door of one box and a light.
std::string DeleteMap()
{
    return "{\n\"classname\" \"worldspawn\"\n\"wad\" \"gfx/base.wad\"\n" + BoxText(0, 64) + BoxText(128, 192) +
           BoxText(256, 320) + "}\n{\n\"classname\" \"func_door\"\n" + BoxText(400, 464) +
           "}\n{\n\"classname\" \"light\"\n\"origin\" \"200 200 32\"\n}\n";
}

// The map's entities, brushes and point entities.
struct ObjectCounts
{
    int entities, brushes, points;
    bool operator==(const ObjectCounts& o) const
    {
        return entities == o.entities && brushes == o.brushes && points == o.points;
    }
};

std::ostream& operator<<(std::ostream& os, const ObjectCounts& c)
{
    return os << c.entities << " entities, " << c.brushes << " brushes, " << c.points << " point entities";
}

ObjectCounts CountObjects(Map* map)
{
    CPtrList all;
    map->CollectObjects(all);
    ObjectCounts c{map->GetEntities().GetCount(), 0, 0};
    for (POSITION pos = all.GetHeadPosition(); pos;)
        ++(static_cast<SThing*>(all.GetNext(pos))->GetKind() == 0 ? c.brushes : c.points);
    return c;
}

// Writes the map's text into the file and opens it through File > Open into its windows; OK
// answers each of the given boxes the open shows besides its load reports.
void OpenThroughTheMenu(CEditorApp& app, const CString& path, const std::string& text,
                        std::initializer_list<const char*> boxes = {})
{
    FILE* f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    fputs(text.c_str(), f);
    fclose(f);
    AfxSeamScript([path](AfxModalCall& call) {
        call.text = path;
        return (INT_PTR)IDOK;
    });
    for (size_t i = 0; i < boxes.size(); ++i)
        AfxSeamAnswer(IDOK);
    app.m_pMainWnd->SendMessage(WM_COMMAND, ID_MAP_OPEN);
    afxtest::PumpMessages();
    std::vector<AfxModalCall> calls = shelltest::Calls();
    ASSERT_EQ(boxes.size() + 1, calls.size());
    size_t n = 1;
    for (const char* box : boxes)
        EXPECT_EQ(0, calls[n++].text.Find(box));
    AfxSeamReset();
    shelltest::TolerateLoadReports();
}

} // namespace

// The Delete key in the plan, depth and camera views deletes the selection: a brush, a point
// entity, a door's last brush with the door (the world stays whatever goes). The map is modified and its views are told to
// redraw the deleted objects' box. With nothing selected the key does nothing.
TEST_F(OpenFixture, TheDeleteKeyDeletesTheSelectionFromTheMapWindows)
{
    ASSERT_NO_FATAL_FAILURE(OpenThroughTheMenu(m_app, m_path, DeleteMap(), {"The classname: light"}));
    CMainFrame* pMain = m_app.GetMainFrame();
    std::map<CString, CMDIChildWnd*> children = MapChildren(pMain);
    auto* pPlanFrame = dynamic_cast<CMapFrame*>(children["morvane_open_small - XY (Top) Window"]);
    ASSERT_NE(pPlanFrame, nullptr);
    CMDIChildWnd* pCameraFrame = nullptr;
    for (const auto& c : children)
        if (c.second->IsKindOf(RUNTIME_CLASS(CMapCameraFrame)))
            pCameraFrame = c.second;
    ASSERT_NE(pCameraFrame, nullptr);
    ASSERT_NE(pCameraFrame->GetActiveView(), nullptr);
    Map* map = pPlanFrame->GetXYView()->GetMap();
    ASSERT_EQ((ObjectCounts{3, 4, 1}), CountObjects(map));
    Entity* world = map->GetWorldEntity();
    Entity *door = nullptr, *light = nullptr;
    for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;) {
        auto* e = static_cast<Entity*>(map->GetEntities().GetNext(pos));
        if (e != world)
            (e->GetBrushCount() ? door : light) = e;
    }
    ASSERT_TRUE(door && light);
    std::vector<SThing*> worldBrushes;
    for (POSITION pos = world->GetBrushes().GetHeadPosition(); pos;)
        worldBrushes.push_back(static_cast<SThing*>(world->GetBrushes().GetNext(pos)));
    ASSERT_EQ(3u, worldBrushes.size());

    const struct
    {
        const char* what;
        CMDIChildWnd* pChild;
        HWND hView;
        SThing* pThing;
        ObjectCounts after;
    } cases[] = {
        {"a brush in the plan view", pPlanFrame, pPlanFrame->GetXYView()->m_hWnd, worldBrushes[0], {3, 3, 1}},
        {"a brush in the depth view", pPlanFrame, pPlanFrame->GetZView()->m_hWnd, worldBrushes[1], {3, 2, 1}},
        {"a point entity in the camera view", pCameraFrame, pCameraFrame->GetActiveView()->m_hWnd, light, {2, 2, 0}},
        {"a door's last brush", pPlanFrame, pPlanFrame->GetXYView()->m_hWnd,
         static_cast<SThing*>(door->GetBrushes().GetHead()), {1, 1, 0}},
    };
    for (const auto& c : cases) {
        pMain->MDIActivate(c.pChild);
        afxtest::PumpMessages();
        map->SelectObject(c.pThing, TRUE);
        std::vector<int> box(c.pThing->GetBounds(), c.pThing->GetBounds() + 6);
        map->SetModifiedFlag(FALSE);
        HintView spy;
        map->AddView(&spy);
        shelltest::PressKey(c.hView, VK_DELETE);
        map->RemoveView(&spy);
        EXPECT_EQ(c.after, CountObjects(map)) << c.what;
        EXPECT_EQ(0, map->GetSelectionCount()) << c.what;
        EXPECT_TRUE(map->IsModified()) << c.what;
        bool told = false;
        for (const HintView::Hint& h : spy.hints)
            told |= h.hint == HINT_DELETED && h.box == box;
        EXPECT_TRUE(told) << c.what << ": the views are told of the deleted box";
        EXPECT_TRUE(shelltest::Calls().empty()) << c.what;
    }

    // Nothing selected: the command is off and nothing is asked, even with unapplied Entity
    // Editor changes.
    map->SetModifiedFlag(FALSE);
    pMain->SendMessage(WM_ENTITY_MODIFIED);
    ASSERT_TRUE(GetEditorServices()->HasUnappliedEntityChanges());
    shelltest::PressKey(pPlanFrame->GetXYView()->m_hWnd, VK_DELETE);
    EXPECT_TRUE(shelltest::Calls().empty());
    EXPECT_FALSE(map->IsModified());
    GetEditorServices()->SetCurrentEntity(nullptr);
}

// While an edit field, a list or the Entity Editor's grid has the focus, Delete is theirs: the
// field loses a character, the map keeps its selected brush. In the plan view the Entity
// Editor's question about unapplied changes comes first; Cancel keeps the brush.
TEST_F(OpenFixture, DeleteStaysWithTheControlThatHasTheFocusAndAsksAboutUnappliedChanges)
{
    ASSERT_NO_FATAL_FAILURE(OpenThroughTheMenu(m_app, m_path, shelltest::CubeMap()));
    CMainFrame* pMain = m_app.GetMainFrame();
    auto* pPlanFrame = dynamic_cast<CMapFrame*>(MapChildren(pMain)["morvane_open_small - XY (Top) Window"]);
    ASSERT_NE(pPlanFrame, nullptr);
    pMain->MDIActivate(pPlanFrame);
    CMapXYView* xy = pPlanFrame->GetXYView();
    Map* map = xy->GetMap();
    map->SelectObject(static_cast<SThing*>(map->GetVisibleList().GetHead()), TRUE);
    map->SetModifiedFlag(FALSE);

    HWND hEdit = ::CreateWindowExA(0, "EDIT", "abcd", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, pMain->m_hWnd, nullptr,
                                   nullptr, nullptr);
    HWND hList = ::CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE, 0, 30, 80, 60, pMain->m_hWnd, nullptr,
                                   nullptr, nullptr);
    ASSERT_TRUE(hEdit && hList);
    ::SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
    CEntityEditorDlg* pEditor = pMain->GetEntityEditor();
    ASSERT_NE(pEditor, nullptr);
    pMain->SendMessage(WM_COMMAND, ID_VIEW_ENTITY_EDITOR);
    ASSERT_TRUE(pEditor->IsWindowVisible());
    ASSERT_TRUE(pEditor->m_keyValuePage.GetGrid() && pEditor->m_keyValuePage.GetGrid()->m_hWnd);
    const struct
    {
        const char* what;
        HWND hWnd;
    } controls[] = {{"an edit field", hEdit},
                    {"a list box", hList},
                    {"the Entity Editor's grid", pEditor->m_keyValuePage.GetGrid()->m_hWnd}};
    for (const auto& c : controls) {
        ::SendMessageA(hEdit, EM_SETSEL, 0, 0);
        shelltest::PressKey(c.hWnd, VK_DELETE);
        EXPECT_EQ(c.hWnd, ::GetFocus()) << c.what;
        EXPECT_EQ(1, map->GetSelectionCount()) << c.what;
        EXPECT_EQ(1, map->GetWorldEntity()->GetBrushCount()) << c.what;
        EXPECT_FALSE(map->IsModified()) << c.what;
        EXPECT_TRUE(shelltest::Calls().empty()) << c.what;
    }
    char text[16] = "";
    ::GetWindowTextA(hEdit, text, sizeof text);
    EXPECT_STREQ(text, "bcd") << "the edit field deleted the character after the caret";
    pEditor->ShowWindow(SW_HIDE);
    ::DestroyWindow(hEdit);
    ::DestroyWindow(hList);

    // Unapplied changes in the Entity Editor: the question first; Cancel keeps everything.
    pMain->SendMessage(WM_ENTITY_MODIFIED);
    ASSERT_TRUE(GetEditorServices()->HasUnappliedEntityChanges());
    AfxSeamAnswer(IDCANCEL);
    shelltest::PressKey(xy->m_hWnd, VK_DELETE);
    std::vector<AfxModalCall> calls = shelltest::Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(0, calls[0].text.Find("The current entity had been changed, without being applied."));
    EXPECT_EQ(1, map->GetSelectionCount());
    EXPECT_EQ(1, map->GetWorldEntity()->GetBrushCount());
    EXPECT_FALSE(map->IsModified());
    // Without them the key deletes.
    GetEditorServices()->SetCurrentEntity(nullptr);
    shelltest::PressKey(xy->m_hWnd, VK_DELETE);
    EXPECT_EQ(0, map->GetSelectionCount());
    EXPECT_EQ(0, map->GetWorldEntity()->GetBrushCount());
    EXPECT_TRUE(map->IsModified());
}
