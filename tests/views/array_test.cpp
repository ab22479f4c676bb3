// Create Array's copies that turn and scale, in real windows: each copy placed about the point
// clicked in a plane view and the centre of the selection, the refusals that stop the command
// before any copy is made, and the copies saved, opened again and built by id's qbsp. The dialog
// is answered through the seam; the point is clicked with button messages to the view.
#include "EditDialogs.h"
#include "ViewsRes.h"
#include "WindowFixture.h"
#include "afxseam.h"
#include "programtemp.h"
#include "qbsprun.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string BoxText(const short* b)
{
    char buf[96];
    snprintf(buf, sizeof buf, "%d %d %d %d %d %d", b[0], b[1], b[2], b[3], b[4], b[5]);
    return buf;
}

// What the Array dialog is given: the total, and the move, the angles and the scales of x, y, z.
struct Asked
{
    int count;
    float move[3];
    float rotate[3];
    float scale[3];
};

// The objects selected for the array.
enum Pick
{
    DOOR = 1,
    LIGHT = 2,
    BOTH = DOOR | LIGHT,
    EDGE = 4,
    BLOCK = 8
};

// A door of one brush (x 64..128, y 0..32, z 0..96) and a light of a class 16 units wide at
// 160 16 48: together their box is x 64..168, y 0..32, z 0..96, its centre 116 16 48. A cube of the
// world lies at the map's edge, x 32000..32064, and a block of the world 64 by 32 by 32 at
// x -512..-448. The window shows a plane view at plane scale 1 without snapping.
class ArrayTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        const short size[6] = {-8, 8, -8, 8, -8, 8};
        services->AddEntityClass("light", size);
        services->AddEntityClass("func_door", nullptr);
    }
    static void Fill(Map* map)
    {
        AddBrush(AddEntity(map, "func_door"), 64, 128, 0, 32, 0, 96);
        AddEntity(map, "light", "160 16 48");
        AddBrush(map->GetWorldEntity(), 32000, 32064, 0, 64, 0, 64);
        AddBrush(map->GetWorldEntity(), -512, -448, 0, 32, 0, 32);
    }
    // The window shows the plane view; the objects picked are selected, the map unmodified.
    void Show(CMapFrame* pFrame, Map* map, int viewType, int pick)
    {
        map->SetViewType(viewType);
        map->UpdateAllViews(nullptr, HINT_VIEW_TYPE);
        pFrame->MDIMaximize();
        afxtest::PumpMessages();
        CMapXYView* view = pFrame->GetXYView();
        ASSERT_EQ(viewType, view->GetPlaneType());
        view->SetPlaneScale(1.0f);
        const CSize total = view->GetTotalSize();
        view->ScrollToDevicePosition(CPoint(total.cx / 2 - 300, total.cy / 2 - 300));
        pFrame->m_bSnapToGrid = 0;
        view->UpdateWindow();
        for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;) {
            Entity* e = static_cast<Entity*>(map->GetEntities().GetNext(pos));
            if ((pick & DOOR) && IsClass(e, "func_door"))
                map->SelectObject(static_cast<Brush*>(e->GetBrushes().GetHead()), FALSE);
            if ((pick & LIGHT) && IsClass(e, "light"))
                map->SelectObject(e, FALSE);
            if ((pick & EDGE) && e == map->GetWorldEntity())
                map->SelectObject(static_cast<Brush*>(e->GetBrushes().GetHead()), FALSE);
            if ((pick & BLOCK) && e == map->GetWorldEntity())
                map->SelectObject(static_cast<Brush*>(e->GetBrushes().GetTail()), FALSE);
        }
        map->UpdateCurrentEntity();
        map->SetModifiedFlag(FALSE);
        services->boxes.clear();
        services->origins.clear();
        services->currentEntities.clear();
    }
    // A new map of the objects in a window that shows the plane view, the objects picked selected.
    CMapFrame* OpenShown(Map** ppMap, int viewType, int pick, void (*fill)(Map*) = Fill)
    {
        CMapFrame* pFrame = OpenNew(ppMap, fill);
        if (pFrame)
            Show(pFrame, *ppMap, viewType, pick);
        return pFrame;
    }
    static bool IsClass(Entity* e, LPCSTR name) { return lstrcmpA(e->ValueForKey("classname"), name) == 0; }
    static void Answer(const Asked& asked)
    {
        AfxSeamScript([=](AfxModalCall& c) {
            CArrayDlg* d = static_cast<CArrayDlg*>(c.pObject);
            d->m_nTotal = asked.count;
            for (int a = 0; a < 3; ++a) {
                d->m_move[a] = asked.move[a];
                d->m_rotate[a] = asked.rotate[a];
                d->m_scale[a] = asked.scale[a];
            }
            return (INT_PTR)IDOK;
        });
    }
    static bool Turns(const Asked& asked) { return asked.rotate[0] || asked.rotate[1] || asked.rotate[2]; }
    // The client point of the world point (h, v) of the view's two axes.
    static CPoint ClientPoint(CMapXYView* view, int h, int v)
    {
        int xyz[3] = {0, 0, 0};
        int a, b, d;
        ViewAxes(view->GetPlaneType(), a, b, d);
        xyz[a] = h;
        xyz[b] = v;
        return view->ProjectPoint(xyz[0], xyz[1], xyz[2]) - view->GetDeviceScrollPosition();
    }
    // A click of the left button at the world point (h, v) of the view's two axes.
    static void ClickAt(CMapXYView* view, int h, int v)
    {
        const CPoint p = ClientPoint(view, h, v);
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    // Escape pressed with the focus in the window: posted, and handled as the application's loop
    // handles keys (the pre-translation walk and the accelerator tables included).
    static void PressEscape(CWnd* pWnd)
    {
        pWnd->SetFocus();
        ASSERT_EQ(pWnd->m_hWnd, ::GetFocus());
        pWnd->PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
        pWnd->PostMessage(WM_KEYUP, VK_ESCAPE, 0xC0000001);
        afxtest::PumpMessages();
    }
    // The Create Array command as the user gives it: the dialog, then the click where it turns.
    void CreateArray(CMapFrame* pFrame, const Asked& asked, const int* click)
    {
        Answer(asked);
        Command(pFrame, ID_CREATE_ARRAY);
        if (!Turns(asked))
            return;
        CMapXYView* view = pFrame->GetXYView();
        EXPECT_EQ(CMapXYView::STATE_ARRAY_ARMED, view->m_nState);
        ClickAt(view, click[0], click[1]);
    }
    // The doors' boxes and the lights' origins in the map's order: the original, then the copies.
    static std::vector<std::string> Doors(Map* map)
    {
        std::vector<std::string> out;
        for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;) {
            Entity* e = static_cast<Entity*>(map->GetEntities().GetNext(pos));
            for (POSITION bp = e->GetBrushes().GetHeadPosition(); bp && IsClass(e, "func_door");)
                out.push_back(BoxText(static_cast<Brush*>(e->GetBrushes().GetNext(bp))->GetBounds()));
        }
        return out;
    }
    static std::vector<std::string> Lights(Map* map)
    {
        std::vector<std::string> out;
        for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;) {
            Entity* e = static_cast<Entity*>(map->GetEntities().GetNext(pos));
            if (IsClass(e, "light"))
                out.push_back(e->ValueForKey("origin"));
        }
        return out;
    }
    static std::vector<Brush*> DoorBrushes(Map* map)
    {
        std::vector<Brush*> out;
        for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;) {
            Entity* e = static_cast<Entity*>(map->GetEntities().GetNext(pos));
            for (POSITION bp = e->GetBrushes().GetHeadPosition(); bp && IsClass(e, "func_door");)
                out.push_back(static_cast<Brush*>(e->GetBrushes().GetNext(bp)));
        }
        return out;
    }
    std::string FirstBox() const { return services->boxes.empty() ? "" : services->boxes[0]; }
};

const char kDoor[] = "64 128 0 32 0 96";
const char kLight[] = "160 16 48";

} // namespace

// Copy i is the selection scaled about the centre of its box by the percentages taken i times, then
// turned by i times the angles about the point clicked (the view gives two of its coordinates, the
// centre of the selection's box the third), then moved by i times the move: in each plane view, for
// a brush entity, a point entity and both. The copies wait for the click; the last copy stays
// selected, the Entity Editor shows where a light's copy now is, and the window shows the map.
TEST_F(ArrayTest, EachCopyTurnsAboutTheClickedPointAndScalesAboutTheSelectionsCentre)
{
    const struct Case
    {
        const char* what;
        int view, pick;
        Asked asked;
        int click[2];
        std::vector<std::string> doors, lights;
    } cases[] = {
        {"a door turned a quarter about z in the top view, twice",
         VIEW_XY, DOOR, {2, {0, 0, 0}, {0, 0, 90}, {100, 100, 100}}, {0, 0},
         {kDoor, "-32 0 64 128 0 96", "-128 -64 -32 0 0 96"}, {kLight}},
        {"a light turned about y in the front view, twice",
         VIEW_XZ, LIGHT, {2, {0, 0, 0}, {0, 90, 0}, {100, 100, 100}}, {0, 0},
         {kDoor}, {kLight, "48 16 -160", "-160 16 -48"}},
        {"both turned about x in the top view, about the centre's height",
         VIEW_XY, BOTH, {1, {0, 0, 0}, {90, 0, 0}, {100, 100, 100}}, {0, 0},
         {kDoor, "64 128 -48 48 48 80"}, {kLight, "160 0 64"}},
        {"both turned about x in the side view, twice",
         VIEW_YZ, BOTH, {2, {0, 0, 0}, {90, 0, 0}, {100, 100, 100}}, {-64, 32},
         {kDoor, "64 128 -128 -32 96 128", "64 128 -160 -128 -32 64"}, {kLight, "160 -80 112", "160 -144 16"}},
        {"both scaled by half and turned about y in the front view",
         VIEW_XZ, BOTH, {1, {0, 0, 0}, {0, 90, 0}, {150, 150, 150}}, {0, 0},
         {kDoor, "-24 120 -8 40 -134 -38"}, {kLight, "48 16 -182"}},
        {"a door turned, then moved",
         VIEW_XY, DOOR, {1, {10, 0, 0}, {0, 0, 90}, {100, 100, 100}}, {0, 0},
         {kDoor, "-22 10 64 128 0 96"}, {kLight}},
        {"a door scaled alone, each copy from the original",
         VIEW_XY, DOOR, {2, {0, 0, 0}, {0, 0, 0}, {50, 100, 200}}, {0, 0},
         {kDoor, "80 112 0 32 -48 144", "88 104 0 32 -144 240"}, {kLight}},
        {"both scaled alone along x",
         VIEW_XY, BOTH, {1, {0, 0, 0}, {0, 0, 0}, {50, 100, 100}}, {0, 0},
         {kDoor, "90 122 0 32 0 96"}, {kLight, "138 16 48"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map* map = nullptr;
        CMapFrame* pFrame = OpenShown(&map, c.view, c.pick);
        ASSERT_NE(nullptr, pFrame);
        CMapXYView* view = pFrame->GetXYView();
        const int selected = map->GetSelectionCount();
        Answer(c.asked);
        Command(pFrame, ID_CREATE_ARRAY);
        if (Turns(c.asked)) {
            EXPECT_EQ(CMapXYView::STATE_ARRAY_ARMED, view->m_nState);
            EXPECT_EQ(std::vector<std::string>{kDoor}, Doors(map)) << "nothing copied before the click";
            EXPECT_FALSE(map->IsModified());
            ClickAt(view, c.click[0], c.click[1]);
        }
        EXPECT_EQ(-1, view->m_nState);
        EXPECT_EQ("", FirstBox());
        EXPECT_EQ(c.doors, Doors(map));
        EXPECT_EQ(c.lights, Lights(map));
        for (Brush* b : DoorBrushes(map))
            EXPECT_TRUE(b->IsValid()) << BoxText(b->GetBounds());
        EXPECT_TRUE(map->IsModified());
        // The last copy is the selection.
        ASSERT_EQ(selected, map->GetSelectionCount());
        for (POSITION pos = map->GetSelection().GetHeadPosition(); pos;) {
            SThing* t = static_cast<SThing*>(map->GetSelection().GetNext(pos));
            const std::string at = t->GetKind() == 0 ? BoxText(t->GetBounds()) : static_cast<Entity*>(t)->ValueForKey("origin");
            EXPECT_EQ(t->GetKind() == 0 ? c.doors.back() : c.lights.back(), at);
        }
        if (c.pick == LIGHT) {
            // The Entity Editor shows the light's last copy, at its new origin.
            Entity* last = static_cast<Entity*>(map->GetSelection().GetHead());
            ASSERT_FALSE(services->currentEntities.empty());
            EXPECT_EQ(last, services->currentEntities.back());
            ASSERT_FALSE(services->origins.empty());
            EXPECT_EQ(last, services->origins.back().first);
            EXPECT_EQ(c.lights.back(), services->origins.back().second);
        }
        // What the window shows is what the map holds: a whole repaint changes no pixel.
        afxtest::PumpMessages();
        const Canvas shown = Canvas::FromScreen(view);
        view->Invalidate();
        view->UpdateWindow();
        EXPECT_EQ(0, shown.Differences(Canvas::FromScreen(view)));
        pFrame->DestroyWindow();
        AfxSeamReset();
    }
}

// Many copies are each turned from the original: the copies that make whole quarter turns lie
// exactly where the quarter turns put the door, the last one on the door itself, and the copy
// half-way to the first of them lies where the turn of its corners puts it.
TEST_F(ArrayTest, ManyCopiesTurnEachFromTheOriginalSoThatNoRoundingAddsUp)
{
    Map* map = nullptr;
    CMapFrame* pFrame = OpenShown(&map, VIEW_XY, DOOR);
    ASSERT_NE(nullptr, pFrame);
    const int click[2] = {0, 0};
    CreateArray(pFrame, {240, {0, 0, 0}, {0, 0, 1.5f}, {100, 100, 100}}, click);
    EXPECT_EQ("", FirstBox());
    const std::vector<std::string> doors = Doors(map);
    ASSERT_EQ(241u, doors.size());
    EXPECT_EQ("-32 0 64 128 0 96", doors[60]);
    EXPECT_EQ("-128 -64 -32 0 0 96", doors[120]);
    EXPECT_EQ("0 32 -128 -64 0 96", doors[180]);
    EXPECT_EQ(kDoor, doors[240]);
    for (Brush* b : DoorBrushes(map))
        EXPECT_TRUE(b->IsValid()) << BoxText(b->GetBounds());
    // The quarter turns keep the door's own plane points, turned exactly: x y z to -y x z, and the
    // whole turn gives them back.
    const std::vector<Brush*> brushes = DoorBrushes(map);
    for (int f = 0; f < brushes[0]->GetFaceCount(); ++f)
        for (int k = 0; k < 3; ++k) {
            const short* p = brushes[0]->GetFace(f).pt[k];
            const short* quarter = brushes[60]->GetFace(f).pt[k];
            const short* whole = brushes[240]->GetFace(f).pt[k];
            EXPECT_EQ(-p[1], quarter[0]);
            EXPECT_EQ(p[0], quarter[1]);
            EXPECT_EQ(p[2], quarter[2]);
            EXPECT_TRUE(p[0] == whole[0] && p[1] == whole[1] && p[2] == whole[2]);
        }
    // Copy 30 turns 45 degrees: the corners (64, 0), (128, 0), (64, 32) and (128, 32) go to x 22.6
    // to 90.5, y 45.3 to 113.1; the planes through whole points may put a corner a unit off.
    const short* b = brushes[30]->GetBounds();
    const double want[6] = {22.63, 90.51, 45.25, 113.14, 0, 96};
    for (int i = 0; i < 6; ++i)
        EXPECT_LE(std::fabs(b[i] - want[i]), 1.0) << BoxText(b);
    pFrame->DestroyWindow();
}

// A copy turned by any angle keeps the shape of the original: its faces lie where the turn puts the
// original's corners, but for the rounding of its plane points to whole units (here by a unit and a
// half at the most). Cylinders of a door, turned about x (and then z) about the map's origin at the
// height of their centre.
TEST_F(ArrayTest, ACopyTurnedByAnyAngleKeepsTheShapeOfTheOriginal)
{
    const struct Case
    {
        int sides;
        short size;
        float rotate[3];
    } cases[] = {{12, 100, {200, 0, 0}}, {16, 40, {150, 0, 170}}, {16, 64, {150, 0, 30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sides) + " sides, " + std::to_string(c.size) + " wide");
        static const Case* s_case;
        s_case = &c;
        Map* map = nullptr;
        CMapFrame* pFrame = OpenShown(&map, VIEW_XY, DOOR, [](Map* m) {
            Brush* b = AddBrush(AddEntity(m, "func_door"), 0, s_case->size, 0, s_case->size, 0, 48);
            ASSERT_TRUE(b->MakeCylinder(VIEW_XY, s_case->sides));
        });
        ASSERT_NE(nullptr, pFrame);
        const int click[2] = {0, 0};
        CreateArray(pFrame, {1, {0, 0, 0}, {c.rotate[0], c.rotate[1], c.rotate[2]}, {100, 100, 100}}, click);
        EXPECT_EQ("", FirstBox());
        const std::vector<Brush*> doors = DoorBrushes(map);
        ASSERT_EQ(2u, doors.size());
        ASSERT_EQ(doors[0]->GetFaceCount(), doors[1]->GetFaceCount());
        EXPECT_TRUE(doors[1]->IsValid());
        const double pi = std::acos(-1.0), ax = c.rotate[0] * pi / 180, az = c.rotate[2] * pi / 180;
        double worst = 0;
        for (int f = 0; f < doors[0]->GetFaceCount(); ++f) {
            const Face& copy = doors[1]->GetFace(f);
            for (const CVector& w : doors[0]->GetFace(f).winding) {
                // About x through (0, 0, 24), then about z through the map's origin.
                const double y = w.y * std::cos(ax) - (w.z - 24) * std::sin(ax), z = 24 + w.y * std::sin(ax) + (w.z - 24) * std::cos(ax);
                const double x = w.x * std::cos(az) - y * std::sin(az), y2 = w.x * std::sin(az) + y * std::cos(az);
                worst = std::max(worst, std::fabs(x * copy.normal.x + y2 * copy.normal.y + z * copy.normal.z - copy.dist));
            }
        }
        EXPECT_LE(worst, 1.5);
        pFrame->DestroyWindow();
        AfxSeamReset();
    }
}

// A copy that a turn, a scale or their move would take past the coordinate range, or past the size
// of a brush that can be built, or that a scale would flatten, stops the command before any copy is
// made, with a box that says which and why: the map, its selection and its modified flag stay as
// they were.
TEST_F(ArrayTest, ACopyPastTheRangeOrFlattenedStopsTheArrayBeforeAnyCopy)
{
    const char* const outside = "Copy %d of the array would lie outside the map's coordinate range.\nNo copy was made.";
    const char* const flat =
        "Copy %d of the array would turn or scale a brush into one that is not valid (flat, or not closed).\nNo copy "
        "was made.";
    const char* const large = "Copy %d of the array would make a brush larger than the editor can build: a face can "
                              "reach at most 16000 units from the first point of its face line.\nNo copy was made.";
    const struct Case
    {
        const char* what;
        int pick;
        Asked asked;
        const char* box;
        int copy;
    } cases[] = {
        // 32032 + 32 * 2^5 passes 32767.
        {"the cube at the edge doubled in size", EDGE, {8, {0, 0, 0}, {0, 0, 0}, {200, 200, 200}}, outside, 5},
        // Its 96 units of height halved seven times round to nothing.
        {"a door halved in height ten times", DOOR, {10, {0, 0, 0}, {0, 0, 0}, {100, 100, 50}}, flat, 7},
        // 64 units times 1.5^14 are 18,684, well inside the range: the thirteenth copy, 12,456 long,
        // can be built, the fourteenth cannot.
        {"the block half as large again twenty times", BLOCK, {20, {0, 0, 0}, {0, 0, 0}, {150, 150, 150}}, large, 14},
        // Growing, but its 32 units of height shrink to a third of a unit: flat.
        {"the block made wider and flat", BLOCK, {3, {0, 0, 0}, {0, 0, 0}, {150, 150, 1}}, flat, 1},
        // The third copy's three quarter turn and move of 48000 pass the range; a move alone would
        // have made two copies first.
        {"a door turned and moved", DOOR, {3, {16000, 0, 0}, {0, 0, 90}, {100, 100, 100}}, outside, 3},
        {"a light turned and moved", LIGHT, {3, {16000, 0, 0}, {0, 0, 90}, {100, 100, 100}}, outside, 3},
        {"both turned and moved", BOTH, {3, {16000, 0, 0}, {0, 0, 90}, {100, 100, 100}}, outside, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map* map = nullptr;
        CMapFrame* pFrame = OpenShown(&map, VIEW_XY, c.pick);
        ASSERT_NE(nullptr, pFrame);
        CPtrList before;
        before.AddTail(&map->GetSelection());
        const int entities = map->GetEntities().GetCount();
        const int worldBrushes = map->GetWorldEntity()->GetBrushCount();
        const int click[2] = {0, 0};
        CreateArray(pFrame, c.asked, click);
        char text[512];
        snprintf(text, sizeof text, c.box, c.copy);
        EXPECT_EQ(std::vector<std::string>{text}, services->boxes);
        EXPECT_EQ(entities, map->GetEntities().GetCount());
        EXPECT_EQ(worldBrushes, map->GetWorldEntity()->GetBrushCount());
        EXPECT_EQ("32000 32064 0 64 0 64", BoxText(static_cast<Brush*>(map->GetWorldEntity()->GetBrushes().GetHead())->GetBounds()));
        EXPECT_EQ("-512 -448 0 32 0 32", BoxText(static_cast<Brush*>(map->GetWorldEntity()->GetBrushes().GetTail())->GetBounds()));
        EXPECT_EQ(std::vector<std::string>{kDoor}, Doors(map));
        EXPECT_EQ(std::vector<std::string>{kLight}, Lights(map));
        EXPECT_FALSE(map->IsModified());
        ASSERT_EQ(before.GetCount(), map->GetSelection().GetCount());
        for (POSITION a = before.GetHeadPosition(), b = map->GetSelection().GetHeadPosition(); a && b;)
            EXPECT_EQ(before.GetNext(a), map->GetSelection().GetNext(b));
        EXPECT_EQ(-1, pFrame->GetXYView()->m_nState);
        pFrame->DestroyWindow();
        AfxSeamReset();
    }
}

// Create Array's wait for its rotation point ends with no copy made: at Escape in the view (also
// while the point's press is held), at a click in another window of the map, when the map's window
// closes, and when another Create Array takes its place. The status line says so (the other array
// gives its own), and no prompt for the point stays on it; an Escape that ends the wait does only
// that, the selection as it was; the next click in the view is a click like any other.
TEST_F(ArrayTest, TheWaitForTheRotationPointEndsWithNothingMade)
{
    const char prompt[] = "Click and release the left mouse button to select the rotation point";
    const char cancelled[] = "Create Array cancelled";
    const struct Case
    {
        const char* what;
        bool other;       // a second window of the map is open, the first active
        std::function<void(CMapFrame*, CMapFrame*)> end;
        const char* status;
        std::vector<std::string> doors;
        bool keepsSelection;
        bool closes;
        bool onlyThat; // the end tells nothing else
    } cases[] = {
        {"Escape", false, [](CMapFrame* pFrame, CMapFrame*) { PressEscape(pFrame->GetXYView()); }, cancelled, {kDoor},
         true, false, true},
        {"Escape with the point's press held", false,
         [](CMapFrame* pFrame, CMapFrame*) {
             CMapXYView* view = pFrame->GetXYView();
             const CPoint p = ClientPoint(view, 0, 0);
             view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
             EXPECT_EQ(CMapXYView::STATE_ARRAY_CENTRE, view->m_nState);
             PressEscape(view);
             EXPECT_EQ(nullptr, CWnd::GetCapture());
             view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
         },
         cancelled, {kDoor}, true, false, true},
        // The pan goes on to its release, which leaves the view idle.
        {"Escape during a pan", false,
         [](CMapFrame* pFrame, CMapFrame*) {
             CMapXYView* view = pFrame->GetXYView();
             const CPoint p = ClientPoint(view, 0, 0), to = p + CPoint(40, 0);
             view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
             EXPECT_EQ(0, view->m_nState);
             PressEscape(view);
             view->SendMessage(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(to.x, to.y));
             view->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(to.x, to.y));
         },
         cancelled, {kDoor}, true, false, true},
        // The click on the door in the other window selects it there again.
        {"a click in another window of the map", true,
         [this](CMapFrame* pFrame, CMapFrame* pOther) {
             CMapXYView* other = pOther->GetXYView();
             other->SendMessage(WM_MOUSEACTIVATE, (WPARAM)m_pMain->m_hWnd, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
             EXPECT_EQ(pOther, m_pMain->MDIGetActive());
             ClickAt(other, 72, 8);
             m_pMain->MDIActivate(pFrame);
         },
         cancelled, {kDoor}, true, false, false},
        {"the map's window closed", false, [](CMapFrame* pFrame, CMapFrame*) { pFrame->SendMessage(WM_CLOSE); },
         cancelled, {}, false, true, false},
        // Its copies are made at once, and no copy waits for a click after them.
        {"another Create Array that only moves", false,
         [this](CMapFrame* pFrame, CMapFrame*) {
             Answer({1, {200, 0, 0}, {0, 0, 0}, {100, 100, 100}});
             Command(pFrame, ID_CREATE_ARRAY);
         },
         "", {kDoor, "264 328 0 32 0 96"}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map* map = nullptr;
        CMapFrame* pFrame = OpenShown(&map, VIEW_XY, DOOR);
        ASSERT_NE(nullptr, pFrame);
        CMapFrame* pOther = nullptr;
        if (c.other) {
            pOther = OpenAnother(map);
            ASSERT_NE(nullptr, pOther);
            m_pMain->MDIActivate(pFrame);
            ASSERT_EQ(pFrame, m_pMain->MDIGetActive());
        }
        CMapXYView* view = pFrame->GetXYView();
        CPtrList before;
        before.AddTail(&map->GetSelection());
        Answer({2, {0, 0, 0}, {0, 0, 90}, {100, 100, 100}});
        Command(pFrame, ID_CREATE_ARRAY);
        ASSERT_EQ(CMapXYView::STATE_ARRAY_ARMED, view->m_nState);
        ASSERT_FALSE(services->statuses.empty());
        ASSERT_EQ(prompt, services->statuses.back());
        const size_t told = services->statuses.size();

        c.end(pFrame, pOther);
        EXPECT_TRUE(services->boxes.empty());
        EXPECT_NE(services->statuses.end(), std::find(services->statuses.begin() + told, services->statuses.end(), c.status));
        EXPECT_NE(prompt, services->statuses.back());
        if (c.closes) {
            afxtest::PumpMessages();
            EXPECT_EQ(c.status, services->statuses.back());
            EXPECT_EQ(nullptr, m_pMain->MDIGetActive());
            AfxSeamReset();
            continue;
        }
        EXPECT_EQ(-1, view->m_nState);
        EXPECT_EQ(c.doors, Doors(map));
        EXPECT_EQ(std::vector<std::string>{kLight}, Lights(map));
        EXPECT_EQ(c.doors.size() > 1, map->IsModified() != FALSE);
        if (c.keepsSelection) {
            ASSERT_EQ(before.GetCount(), map->GetSelection().GetCount());
            for (POSITION a = before.GetHeadPosition(), b = map->GetSelection().GetHeadPosition(); a && b;)
                EXPECT_EQ(before.GetNext(a), map->GetSelection().GetNext(b));
        }
        if (c.onlyThat) {
            EXPECT_EQ(told + 1, services->statuses.size());
            EXPECT_EQ(c.status, services->statuses.back());
        }

        // The next click on empty ground is a plain click: it deselects, and makes nothing.
        const BOOL modified = map->IsModified();
        ClickAt(view, 0, 0);
        EXPECT_EQ(-1, view->m_nState);
        EXPECT_TRUE(services->boxes.empty());
        EXPECT_EQ(c.doors, Doors(map));
        EXPECT_EQ(std::vector<std::string>{kLight}, Lights(map));
        EXPECT_EQ(modified, map->IsModified());
        EXPECT_EQ(0, map->GetSelectionCount());
        if (pOther)
            pOther->DestroyWindow();
        pFrame->DestroyWindow();
        AfxSeamReset();
    }
}

// The Entity Editor's edits are applied before the copies are checked, so that the copies start
// where the Apply puts the entity: with the light that the edit puts at 32700 16 48, the door and
// the light doubled along x about their centre (16386) would put the light's copy past the range,
// and nothing is copied.
TEST_F(ArrayTest, TheEntityEditorsEditsAreAppliedBeforeTheCopiesAreChecked)
{
    Map* map = nullptr;
    CMapFrame* pFrame = OpenShown(&map, VIEW_XY, BOTH);
    ASSERT_NE(nullptr, pFrame);
    Entity* light = nullptr;
    for (POSITION pos = map->GetSelection().GetHeadPosition(); pos;) {
        SThing* t = static_cast<SThing*>(map->GetSelection().GetNext(pos));
        if (t->GetKind() == 1)
            light = static_cast<Entity*>(t);
    }
    ASSERT_NE(nullptr, light);
    const int entities = map->GetEntities().GetCount();
    services->unapplied = TRUE;
    services->writes = [light] {
        light->SetValueForKey("origin", "32700 16 48");
        light->FitToOrigin();
    };
    CreateArray(pFrame, {1, {0, 0, 0}, {0, 0, 0}, {200, 100, 100}}, nullptr);
    EXPECT_EQ(1, services->applied);
    const std::vector<std::string> boxes = {
        "The current entity had been changed, without being applied.\n\nPress OK to apply the changes and "
        "continue.\nPress Cancel to cancel the operation.",
        "Copy 1 of the array would lie outside the map's coordinate range.\nNo copy was made."};
    EXPECT_EQ(boxes, services->boxes);
    EXPECT_EQ(entities, map->GetEntities().GetCount());
    EXPECT_EQ(std::vector<std::string>{kDoor}, Doors(map));
    EXPECT_EQ(std::vector<std::string>{"32700 16 48"}, Lights(map));
    services->writes = nullptr;
    pFrame->DestroyWindow();
}

// An array that turns and scales, made in each plane view of a closed room, saved and opened again,
// holds its copies where and as large as the dialog asked, and id's qbsp builds the saved map.
TEST_F(ArrayTest, CopiesThatTurnAndScaleAreSavedOpenedAgainAndBuiltByQbsp)
{
    const std::string lacking = QbspLackingSaid();
    const std::string dir = std::string(programtemp::Folder()) + "array_qbsp";
    ::CreateDirectoryA(dir.c_str(), nullptr);
    const CString maps = QbspMapsFolder(dir.c_str());
    // The room with the door and the light inside.
    std::string text = Room("") +
                       "{\r\n\"classname\" \"func_door\"\r\n{\r\n"
                       "( 64 0 0 ) ( 64 32 0 ) ( 64 0 96 ) flat_01_a 0 0 0 1 1\r\n"
                       "( 128 0 0 ) ( 128 0 96 ) ( 128 32 0 ) flat_01_a 0 0 0 1 1\r\n"
                       "( 64 0 0 ) ( 64 0 96 ) ( 128 0 0 ) flat_01_a 0 0 0 1 1\r\n"
                       "( 64 32 0 ) ( 128 32 0 ) ( 64 32 96 ) flat_01_a 0 0 0 1 1\r\n"
                       "( 64 0 0 ) ( 128 0 0 ) ( 64 32 0 ) flat_01_a 0 0 0 1 1\r\n"
                       "( 64 0 96 ) ( 64 32 96 ) ( 128 0 96 ) flat_01_a 0 0 0 1 1\r\n"
                       "}\r\n}\r\n{\r\n\"classname\" \"light\"\r\n\"origin\" \"160 16 48\"\r\n}\r\n";
    // Each copy half as large again as the one before, turned a quarter about the view's depth
    // axis through the room's middle.
    const struct Case
    {
        const char* name;
        int view;
        Asked asked;
        std::vector<std::string> doors, lights;
    } cases[] = {
        {"array_top.map", VIEW_XY, {2, {0, 0, 0}, {0, 0, 90}, {150, 150, 150}},
         {kDoor, "-40 8 38 134 -24 120", "-143 1 -52 20 -60 156"}, {kLight, "-16 182 48", "-215 -16 48"}},
        {"array_front.map", VIEW_XZ, {2, {0, 0, 0}, {0, 90, 0}, {150, 150, 150}},
         {kDoor, "-24 120 -8 40 -134 -38", "-143 1 -20 52 -156 60"}, {kLight, "48 16 -182", "-215 16 -48"}},
        {"array_side.map", VIEW_YZ, {2, {0, 0, 0}, {90, 0, 0}, {150, 150, 150}},
         {kDoor, "38 134 -120 24 -8 40", "-1 143 -52 20 -156 60"}, {kLight, "182 -48 16", "215 -16 -48"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = maps + "\\" + c.name;
        {
            FILE* f = fopen(path, "wb");
            ASSERT_NE(nullptr, f);
            fwrite(text.data(), 1, text.size(), f);
            fclose(f);
        }
        Map* map = static_cast<Map*>(m_pTemplate->OpenDocumentFile(path));
        ASSERT_NE(nullptr, map);
        afxtest::PumpMessages();
        CMapFrame* pFrame = dynamic_cast<CMapFrame*>(m_pMain->MDIGetActive());
        ASSERT_NE(nullptr, pFrame);
        Show(pFrame, map, c.view, BOTH);
        const int click[2] = {0, 0};
        CreateArray(pFrame, c.asked, click);
        EXPECT_EQ("", FirstBox());
        EXPECT_EQ(c.doors, Doors(map));
        EXPECT_EQ(c.lights, Lights(map));
        ASSERT_TRUE(map->OnSaveDocument(path));
        m_app.CloseAllDocuments(FALSE);
        afxtest::PumpMessages();

        map = static_cast<Map*>(m_pTemplate->OpenDocumentFile(path));
        ASSERT_NE(nullptr, map);
        EXPECT_EQ(c.doors, Doors(map));
        EXPECT_EQ(c.lights, Lights(map));
        for (Brush* b : DoorBrushes(map))
            EXPECT_TRUE(b->IsValid()) << BoxText(b->GetBounds());
        m_app.CloseAllDocuments(FALSE);
        afxtest::PumpMessages();
        if (lacking.empty()) {
            std::string output;
            EXPECT_EQ(0, RunQbsp(maps, c.name, output)) << output;
            EXPECT_EQ(std::string::npos, output.find("ERROR")) << output;
            // The room's six walls and the three doors.
            EXPECT_EQ(9, QbspCount(output, "brushes")) << output;
        }
    }
    programtemp::RemoveTree(dir);
}
