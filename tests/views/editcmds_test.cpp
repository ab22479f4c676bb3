// The plane views' editing commands on documents: align, select inside, object files, Assign to
// World, Create Targets, Create Array, Create Room, the frame's enable rules, the map's file
// commands, new windows and primitives. Dialogs and file names are answered through the seam.
#include "EditCommands.h"
#include "EditDialogs.h"
#include "MapCommands.h"
#include "MapData.h"
#include "MapEditing.h"
#include "WindowFixture.h"
#include "afxdlgs.h"
#include "afxseam.h"
#include "programtemp.h"
#include "shareddata.h"
#include "Texture.h"
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

// Formats a box as its six bounds, min then max for x, y and z in turn. The Align table below
// relies on this order, so {0, 64, 100, 164, -64, 0} reads "0 64 100 164 -64 0".
std::string BoxText(const short* b)
{
    char buf[96];
    snprintf(buf, sizeof buf, "%d %d %d %d %d %d", b[0], b[1], b[2], b[3], b[4], b[5]);
    return buf;
}

// A command's enabled state as a menu would ask it.
struct UI : CCmdUI
{
    // on starts TRUE, so a command whose handler never calls Enable still reads as enabled; asked
    // shows whether any handler answered at all.
    BOOL on = TRUE;
    BOOL asked = FALSE;
    // Records the state a handler gives. It also sets m_bEnableChanged, the flag MFC's update
    // routing checks to see whether a handler dealt with the command.
    void Enable(BOOL b) override
    {
        on = b;
        asked = TRUE;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
};

// Sends CN_UPDATE_COMMAND_UI through the target's command routing, as a menu does before it opens.
// The returned UI holds whatever the routed handler set.
UI Ask(CCmdTarget* target, UINT id)
{
    UI ui;
    ui.m_nID = id;
    target->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui;
}

// Appends the name directly to the folder, so the folder ends with its separator. The
// remembered-directory checks below drop that last character to get the folder alone.
CString TempPath(LPCSTR name)
{
    return CString(programtemp::Folder()) + name;
}

// Each test gets a fresh map and an XY plane view on it, and scripted dialog answers are cleared
// before and after.
class EditCommandsTest : public ViewsTest
{
protected:
    // The seam is reset after the base setup, so no answer left by an earlier test reaches the
    // dialogs of this one.
    void SetUp() override
    {
        ViewsTest::SetUp();
        AfxSeamReset();
        map = NewMap();
        view = new PlaneView(map, VIEW_XY);
    }
    // The view is built on the map, so it is deleted first.
    void TearDown() override
    {
        delete view;
        delete map;
        AfxSeamReset();
        ViewsTest::TearDown();
    }
    // Counts brushes across every entity, not only the world, so brushes moved between owners are
    // still counted.
    int CountBrushes() const
    {
        int n = 0;
        for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;)
            n += static_cast<Entity*>(map->GetEntities().GetNext(pos))->GetBrushCount();
        return n;
    }
    // True when any message box shown so far had exactly this text.
    bool Boxed(const std::string& text) const
    {
        return std::find(services->boxes.begin(), services->boxes.end(), text) != services->boxes.end();
    }
    // Tests that rebuild the map and view mid-test assign these same pointers, so TearDown frees
    // only the latest pair.
    Map* map = nullptr;
    PlaneView* view = nullptr;
};

} // namespace

// ---- Align ----------------------------------------------------------------------------------

TEST(AlignTable, SixCommandsOnThreeViewTypes)
{
    // Reference box x 0..64, y 100..164, z -64..0; the object x 10..20, y 10..30, z 10..40.
    const short ref[6] = {0, 64, 100, 164, -64, 0};
    const short box[6] = {10, 20, 10, 30, 10, 40};
    struct Case
    {
        AlignKind kind;
        int view;
        int dx, dy, dz;
    } cases[] = {
        {ALIGN_LEFT, VIEW_XY, -10, 0, 0},         {ALIGN_LEFT, VIEW_XZ, -10, 0, 0},
        {ALIGN_LEFT, VIEW_YZ, 0, 90, 0},          {ALIGN_RIGHT, VIEW_XY, 44, 0, 0},
        {ALIGN_RIGHT, VIEW_XZ, 44, 0, 0},         {ALIGN_RIGHT, VIEW_YZ, 0, 134, 0},
        {ALIGN_TOP, VIEW_XY, 0, 134, 0},          {ALIGN_TOP, VIEW_XZ, 0, 0, -40},
        {ALIGN_TOP, VIEW_YZ, 0, 0, -40},          {ALIGN_BOTTOM, VIEW_XY, 0, 90, 0},
        {ALIGN_BOTTOM, VIEW_XZ, 0, 0, -74},       {ALIGN_BOTTOM, VIEW_YZ, 0, 0, -74},
        {ALIGN_HORIZONTALLY, VIEW_XY, 17, 0, 0},  {ALIGN_HORIZONTALLY, VIEW_XZ, 17, 0, 0},
        {ALIGN_HORIZONTALLY, VIEW_YZ, 0, 112, 0}, {ALIGN_VERTICALLY, VIEW_XY, 0, 112, 0},
        {ALIGN_VERTICALLY, VIEW_XZ, 0, 0, -57},   {ALIGN_VERTICALLY, VIEW_YZ, 0, 0, -57},
    };
    // Each case checks the offset that moves the object onto the reference for one command in one
    // view type. For example, ALIGN_HORIZONTALLY in XY gives 17: the reference's x centre is 32,
    // the object's (10+20)/2 is 15, and 32-15 is 17. In the YZ view the same command works on y
    // instead: 132-20 gives 112. Top is the larger second axis, so in XZ it aligns z maxima: 0-40
    // gives -40.
    for (const Case& c : cases) {
        int d[3];
        AlignOffset(c.kind, c.view, ref, box, d);
        EXPECT_EQ(c.dx, d[0]) << c.kind << " " << c.view;
        EXPECT_EQ(c.dy, d[1]) << c.kind << " " << c.view;
        EXPECT_EQ(c.dz, d[2]) << c.kind << " " << c.view;
    }
    // Centres truncate toward zero: -3..0 is -1 and 0..3 is 1.
    const short neg[6] = {-3, 0, 0, 0, 0, 0};
    const short pos[6] = {0, 3, 0, 0, 0, 0};
    int d[3];
    // Here the reference is neg and the object is pos. The reference's centre -1 minus the
    // object's centre 1 gives -2, where exact halves (-1.5 and 1.5) would give -3.
    AlignOffset(ALIGN_HORIZONTALLY, VIEW_XY, neg, pos, d);
    EXPECT_EQ(-2, d[0]);
}

TEST_F(EditCommandsTest, AlignMovesAllButTheReferenceAndTellsTheViewsHint5)
{
    Brush* a = AddBrush(map->GetWorldEntity(), 0, 64, 0, 64, 0, 64);
    Brush* b = AddBrush(map->GetWorldEntity(), 100, 132, 200, 232, 8, 40);
    CHintRecorder recorder;
    map->AddView(&recorder);
    // The first object selected is the reference and stays put. b is aligned to it.
    map->SelectObject(a, FALSE);
    map->SelectObject(b, FALSE);
    // Top in the XY view is the larger y bound. a's ymax is 64 and b's is 232, so b moves by -168,
    // from y 200..232 to 32..64.
    view->AlignTop();
    map->RemoveView(&recorder);
    EXPECT_EQ("0 64 0 64 0 64", BoxText(a->GetBounds()));
    EXPECT_EQ("100 132 32 64 8 40", BoxText(b->GetBounds()));
    // HINT_MOVED must appear among the hints the views got, so the other windows learn of the
    // move.
    EXPECT_NE(recorder.hints.end(), std::find(recorder.hints.begin(), recorder.hints.end(), (LPARAM)HINT_MOVED));
    EXPECT_TRUE(map->IsModified());
    // One object selected: nothing moves.
    map->DeselectAll();
    map->SelectObject(b, FALSE);
    // With only one selected object there is nothing to align to, so b keeps its bounds.
    view->AlignLeft();
    EXPECT_EQ("100 132 32 64 8 40", BoxText(b->GetBounds()));
}

// Align moves every selected object but the reference, all of them or none: when one would pass
// the 16-bit coordinate range (a light at the range's end, whose box stops there, aligned by that
// box), nothing moves and one box says so.
TEST_F(EditCommandsTest, AlignPastTheCoordinateRangeMovesNothing)
{
    // The reference's left edge is at 32752. small would move by +32752, to 32752..32760, which
    // fits. The light's box starts at 32744, so it would move by +8, taking its origin from 32760
    // to 32768, past 32767.
    Brush* ref = AddBrush(map->GetWorldEntity(), 32752, 32767, 0, 64, 0, 64);
    Brush* small = AddBrush(map->GetWorldEntity(), 0, 8, 0, 64, 0, 64);
    Entity* light = AddEntity(map, "light", "32760 0 32");
    map->SelectObject(ref, FALSE);
    map->SelectObject(small, FALSE);
    map->SelectObject(light, FALSE);
    // The flag is cleared first, so the later IsModified check shows that the refused align
    // changed nothing.
    map->SetModifiedFlag(FALSE);
    services->boxes.clear();
    view->AlignLeft(); // the light's origin would go to 32768
    EXPECT_EQ("0 8 0 64 0 64", BoxText(small->GetBounds()));
    EXPECT_STREQ("32760 0 32", light->ValueForKey("origin"));
    EXPECT_EQ("32744 32767 -16 16 16 48", BoxText(light->GetBounds()));
    ASSERT_EQ(1u, services->boxes.size());
    EXPECT_EQ("A moved entity would lie outside the map's coordinate range.\nThe whole selection stays where it was.",
              services->boxes[0]);
    EXPECT_FALSE(map->IsModified());
    // Their right ends at the reference's: the light's box ends there already.
    services->boxes.clear();
    // For Align Right, small's right edge goes from 8 to 32767, so it moves by 32759. The light's
    // box already ends at 32767, so its offset is 0 and no box is shown.
    view->AlignRight();
    EXPECT_EQ("32759 32767 0 64 0 64", BoxText(small->GetBounds()));
    EXPECT_STREQ("32760 0 32", light->ValueForKey("origin"));
    EXPECT_TRUE(services->boxes.empty());
}

// ---- Select Fully / Partially Inside --------------------------------------------------------

TEST_F(EditCommandsTest, SelectInsideSelectsByTheSelectorAndDeletesIt)
{
    // Both modes select three objects, but not the same three. Fully inside: inner, light and
    // plain. Partially inside: inner, light and touching.
    struct Case
    {
        BOOL fully;
        int selected;
    } cases[] = {{TRUE, 3}, {FALSE, 3}};
    for (const Case& c : cases) {
        // Each case rebuilds the map and view, so the deleted selector and the earlier selection
        // don't carry over.
        delete view;
        delete map;
        map = NewMap();
        view = new PlaneView(map, VIEW_XY);
        Entity* world = map->GetWorldEntity();
        Brush* selector = AddBrush(world, 0, 128, 0, 128, 0, 128);
        Brush* inner = AddBrush(world, 16, 48, 16, 48, 16, 48);
        Brush* touching = AddBrush(world, 100, 200, 0, 64, 0, 64);
        AddBrush(world, 300, 364, 0, 64, 0, 64); // outside
        Entity* light = AddEntity(map, "light", "64 64 64");
        Entity* plain = AddEntity(map, "info_null"); // no origin: passes fully on its box only
        map->RebuildVisibleList();
        map->SelectObject(selector, FALSE);
        view->SelectInside(c.fully);
        // The selection holds only what was found: the selector itself is gone from the world,
        // which keeps 3 of its 4 brushes.
        EXPECT_EQ(c.selected, map->GetSelectionCount()) << c.fully;
        EXPECT_TRUE(inner->IsSelected());
        EXPECT_TRUE(light->IsSelected());
        // touching spans x 100..200 against the selector's 0..128, so only the partial mode takes
        // it.
        EXPECT_EQ(!c.fully, touching->IsSelected() != FALSE);
        EXPECT_EQ(c.fully, plain->IsSelected());
        EXPECT_EQ(3, world->GetBrushCount()) << "the selector is deleted";
        EXPECT_TRUE(map->IsModified());
    }
}

// Both the two-brush selection and the single light are refused, each with its own box.
TEST_F(EditCommandsTest, SelectInsideWantsExactlyOneBrush)
{
    Brush* a = AddBrush(map->GetWorldEntity(), 0, 64, 0, 64, 0, 64);
    Brush* b = AddBrush(map->GetWorldEntity(), 0, 16, 0, 16, 0, 16);
    Entity* light = AddEntity(map, "light", "8 8 8");
    map->RebuildVisibleList();
    map->SelectObject(a, FALSE);
    map->SelectObject(b, FALSE);
    view->SelectFullyInside();
    map->DeselectAll();
    map->SelectObject(light, FALSE);
    view->SelectPartiallyInside();
    EXPECT_EQ(2, std::count(services->boxes.begin(), services->boxes.end(),
                            std::string("Must have exactly 1 brush selected for this operation")));
    // Neither refused call deleted a brush, so both stay. The entity count of 2 is the world and
    // the light.
    EXPECT_EQ(2, map->GetWorldEntity()->GetBrushCount());
    EXPECT_EQ(2, map->GetEntities().GetCount());
}

// ---- Object files ---------------------------------------------------------------------------

TEST_F(EditCommandsTest, ExportThenImportGivesTheSameObjectsAndAnEmptyFileIsRefused)
{
    Brush* a = AddBrush(map->GetWorldEntity(), 0, 64, 0, 64, 0, 64);
    Entity* light = AddEntity(map, "light", "32 32 96");
    light->AddKeyValue("light", "300");
    map->SelectObject(a, FALSE);
    map->SelectObject(light, FALSE);
    CString expected;
    // The expected text is the selection written straight from this map, before any dialog is
    // involved.
    ASSERT_TRUE(map->WritePartialMap(expected));

    // Export through the dialog: the file name is answered, the folder remembered.
    const CString path = TempPath("morvane_export_test.map");
    ::DeleteFileA(path);
    // The script answers the file dialog. It also checks that Export uses a CFileDialog and
    // supplies the chosen name through the modal call's text.
    AfxSeamScript([&](AfxModalCall& c) {
        EXPECT_EQ(CString("CFileDialog"), c.className);
        c.text = path;
        return (INT_PTR)IDOK;
    });
    view->ExportBrushFile();
    // The remembered folder is the chosen file's folder without a trailing separator: TempPath("")
    // minus its last character.
    EXPECT_EQ(TempPath("").Left(TempPath("").GetLength() - 1),
              services->GetRememberedDirectory(CEditorServices::DIR_OBJECTS));

    // A second map with its own view imports the file, so the result can be compared with what the
    // first map wrote.
    Map* other = NewMap();
    {
        PlaneView otherView(other, VIEW_XY);
        AfxSeamScript([&](AfxModalCall& c) {
            c.text = path;
            return (INT_PTR)IDOK;
        });
        otherView.ImportBrushFile();
        // Both the brush and the light are imported and left selected, which lets WritePartialMap
        // write exactly the imported objects.
        ASSERT_EQ(2, other->GetSelectionCount());
        CString imported;
        ASSERT_TRUE(other->WritePartialMap(imported));
        EXPECT_STREQ(expected, imported);
        // The imported brush goes to the world entity, as it came from the world.
        EXPECT_EQ(1, other->GetWorldEntity()->GetBrushCount());

        // An empty file: the box names it and nothing is imported.
        HANDLE h = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        ::CloseHandle(h);
        // ImportObjectFile is called with the path directly, with no dialog, and returns FALSE for
        // a zero-length file.
        EXPECT_FALSE(otherView.ImportObjectFile(path));
        EXPECT_TRUE(Boxed(std::string("The brush file ") + (LPCSTR)path + " is empty"));
        // Still only the world and the imported light: the empty file added no entity.
        EXPECT_EQ(2, other->GetEntities().GetCount());
    }
    delete other;
    ::DeleteFileA(path);

    // Cancel imports nothing and keeps the folder the dialog opened in.
    services->SetRememberedDirectory(CEditorServices::DIR_OBJECTS, "C:\\objects");
    // Every modal call now returns IDCANCEL, including the file dialog.
    AfxSeamAnswer(IDCANCEL);
    const int before = CountBrushes();
    view->ImportBrushFile();
    EXPECT_EQ(before, CountBrushes());
    // The folder set before the cancelled dialog is kept; only a confirmed name changes it.
    EXPECT_STREQ("C:\\objects", services->GetRememberedDirectory(CEditorServices::DIR_OBJECTS));
}

// ---- Assign to World ------------------------------------------------------------------------

TEST_F(EditCommandsTest, AssignToWorldMovesBrushesSkipsPointEntitiesAndDropsEmptiedOwners)
{
    // A door entity owns the only brush. Once that brush moves to the world, the door has none
    // left.
    Entity* door = AddEntity(map, "func_door");
    Brush* b = AddBrush(door, 0, 64, 0, 64, 0, 64);
    Entity* light = AddEntity(map, "light", "8 8 8");
    map->RebuildVisibleList();
    map->SelectObject(b, FALSE);
    // The light is selected too, but a point entity has no brush to move, so it stays an entity of
    // its own.
    map->SelectObject(light, FALSE);
    // The door is made the current entity so the test can see that removing it also clears the
    // current entity.
    map->SetCurrentEntity(door);
    view->OnAssignToWorld();
    EXPECT_EQ(map->GetWorldEntity(), b->GetOwner());
    EXPECT_EQ(1, map->GetWorldEntity()->GetBrushCount());
    // The two entities left are the world and the light.
    EXPECT_EQ(2, map->GetEntities().GetCount()) << "the emptied door is gone, the light stays";
    EXPECT_EQ(nullptr, map->GetCurrentEntity());
    // The moved brush must also be in the map's visible list, so it is still drawn after changing
    // owner.
    EXPECT_TRUE(map->GetVisibleList().Find(b) != nullptr);
    EXPECT_TRUE(map->IsModified());
}

// ---- Create Targets -------------------------------------------------------------------------

TEST_F(EditCommandsTest, CreateTargetsChainsTheSelection)
{
    // expected joins each light's targetname and target with "/", in selection order. A missing
    // key reads as empty.
    struct Case
    {
        int count;
        BOOL circular;
        const char* expected; // "targetname/target" per object
    } cases[] = {
        {3, FALSE, "/lift2 lift2/lift3 lift3/"},
        {3, TRUE, "lift1/lift2 lift2/lift3 lift3/lift1"},
        {1, FALSE, "/"},
        {1, TRUE, "lift1/lift1"},
    };
    // Each case builds a separate map, with every light given an old target first.
    for (const Case& c : cases) {
        Map* m = NewMap();
        std::vector<Entity*> lights;
        for (int i = 0; i < c.count; ++i) {
            lights.push_back(AddEntity(m, "light", "0 0 0"));
            // The old target must be replaced, never kept. So the last light in a non-circular
            // chain ends with an empty target, not "old".
            lights.back()->AddKeyValue("target", "old"); // replaced, never doubled
            m->SelectObject(lights.back(), FALSE);
        }
        // For 3 lights non-circular: the first gets only target lift2, the middle lift2/lift3, the
        // last only targetname lift3. Circular also names the first lift1 and points the last at
        // it.
        ASSERT_TRUE(CreateTargetChain(m, "lift", c.circular));
        std::string got;
        for (Entity* e : lights) {
            if (!got.empty())
                got += " ";
            got += std::string(e->ValueForKey("targetname")) + "/" + e->ValueForKey("target");
        }
        EXPECT_EQ(c.expected, got) << c.count << " " << c.circular;
        delete m;
    }
    // Two brushes of one entity: the second pass overwrites, and both keys go without circular.
    Entity* train = AddEntity(map, "func_train");
    map->SelectObject(AddBrush(train, 0, 16, 0, 16, 0, 16), FALSE);
    map->SelectObject(AddBrush(train, 32, 48, 0, 16, 0, 16), FALSE);
    ASSERT_TRUE(CreateTargetChain(map, "t", FALSE));
    // After the second pass neither key remains. For a chain of 2 non-circular, the last step
    // removes target and the first step's targetname is never set.
    EXPECT_EQ(nullptr, train->FindValue("target"));
    EXPECT_EQ(nullptr, train->FindValue("targetname"));
}

TEST_F(EditCommandsTest, CreateTargetsRefusesADoubleQuoteAndCancelChangesNothing)
{
    Entity* a = AddEntity(map, "light", "0 0 0");
    Entity* b = AddEntity(map, "light", "0 0 0");
    map->SelectObject(a, FALSE);
    map->SelectObject(b, FALSE);
    // Adding the lights shows a box for their class, so the list is cleared before counting this
    // command's boxes.
    services->boxes.clear(); // the unknown class of the lights
    AfxSeamScript([](AfxModalCall& c) {
        // A double quote in the name is refused with one box, and no key is written.
        static_cast<CCreateTargetsDlg*>(c.pObject)->m_strName = "bad\"name";
        return (INT_PTR)IDOK;
    });
    view->OnCreateTargets();
    EXPECT_EQ(nullptr, a->FindValue("target"));
    EXPECT_EQ(1u, services->boxes.size());
    // Cancelling the dialog must also leave the keys unset.
    AfxSeamAnswer(IDCANCEL);
    view->OnCreateTargets();
    EXPECT_EQ(nullptr, a->FindValue("target"));
    AfxSeamScript([](AfxModalCall& c) {
        static_cast<CCreateTargetsDlg*>(c.pObject)->m_strName = "door";
        return (INT_PTR)IDOK;
    });
    // With the name door, a is the start (target door2) and b the end (targetname door2), numbered
    // from 1 as in CreateTargetChain.
    view->OnCreateTargets();
    EXPECT_STREQ("door2", a->ValueForKey("target"));
    EXPECT_STREQ("door2", b->ValueForKey("targetname"));
    EXPECT_TRUE(map->IsModified());
}

// ---- Create Room ----------------------------------------------------------------------------

TEST(RoomWalls, InwardAndOutwardBoxes)
{
    // The box is 100 by 200 by 50, and the walls are 10 thick.
    const short box[6] = {0, 100, 0, 200, 0, 50};
    short walls[6][6];
    // Inward walls are all cut from inside the box. Ceiling and floor take its full x and y. The x
    // walls take full y and the z left between the slabs, 10..40. The y walls take only the x left
    // between the x walls, 10..90, so no two walls overlap.
    ASSERT_TRUE(ComputeRoomWalls(box, 10, TRUE, walls));
    const char* inward[6] = {"0 100 0 200 40 50", "0 100 0 200 0 10", "0 10 0 200 10 40",
                             "90 100 0 200 10 40", "10 90 0 10 10 40", "10 90 190 200 10 40"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(inward[i], BoxText(walls[i])) << i;
    // Outward walls surround the box. Ceiling and floor grow by 10 on x and y. The x walls keep
    // the box's z range 0..50 with y widened to -10..210. The y walls keep x 0..100.
    ASSERT_TRUE(ComputeRoomWalls(box, 10, FALSE, walls));
    const char* outward[6] = {"-10 110 -10 210 50 60", "-10 110 -10 210 -10 0", "-10 0 -10 210 0 50",
                              "100 110 -10 210 0 50", "0 100 -10 0 0 50", "0 100 200 210 0 50"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(outward[i], BoxText(walls[i])) << i;
    // 16-bit limits and negative walls are refused rather than wrapped.
    const short edge[6] = {32700, 32760, 0, 64, 0, 64};
    // 32760+16 is 32776, beyond a 16-bit coordinate, so the walls are refused rather than wrapped.
    EXPECT_FALSE(ComputeRoomWalls(edge, 16, FALSE, walls));
    EXPECT_FALSE(ComputeRoomWalls(box, -1, TRUE, walls));
    const short thin[6] = {0, 64, 0, 64, 0, 16};
    // The thin box is 16 high. Two walls of 8 fill it exactly and are refused. Two walls of 7
    // leave 2 and pass, so a gap must remain between the walls.
    EXPECT_FALSE(RoomFitsInside(thin, 8));
    EXPECT_TRUE(RoomFitsInside(thin, 7));
}

TEST_F(EditCommandsTest, CreateRoomReplacesTheBrushBySixWallsOrRefuses)
{
    // The brush is 64 by 64 by 16. Inward walls of 8 would fill its height, as RoomFitsInside
    // showed above.
    Brush* thin = AddBrush(map->GetWorldEntity(), 0, 64, 0, 64, 0, 16);
    map->RebuildVisibleList();
    map->SelectObject(thin, FALSE);
    // Sets the room dialog's thickness and direction and answers OK. Each call replaces the
    // previous script.
    auto answer = [](int w, int direction) {
        AfxSeamScript([=](AfxModalCall& c) {
            CRoomDlg* d = static_cast<CRoomDlg*>(c.pObject);
            d->m_nThickness = w;
            d->m_nDirection = direction;
            return (INT_PTR)IDOK;
        });
    };
    answer(8, 0);
    // Direction 0 with thickness 8 is refused by the size check, and the brush is kept.
    view->CreateRoom();
    EXPECT_TRUE(Boxed("The selected brush is not large enough to create\na room with your entered wall width."));
    EXPECT_EQ(1, CountBrushes());
    answer(8, 1);
    // Direction 1 replaces the brush with six walls and selects them all.
    view->CreateRoom();
    EXPECT_EQ(6, CountBrushes());
    EXPECT_EQ(6, map->GetSelectionCount());
    // The first selected wall is the outward ceiling: x and y widened by 8 on each side, z 16..24
    // just above the box.
    EXPECT_EQ("-8 72 -8 72 16 24", BoxText(static_cast<SThing*>(map->GetSelection().GetHead())->GetBounds()));
    EXPECT_TRUE(map->GetVisibleList().Find(map->GetSelection().GetHead()) != nullptr);
}

// ---- Primitives and the map's enable rules ----------------------------------------------------

TEST_F(EditCommandsTest, PrimitivesKeepTheBrushOnCancelAndTheSphereStaysDisabled)
{
    Brush* b = AddBrush(map->GetWorldEntity(), 0, 64, 0, 64, 0, 64);
    map->RebuildVisibleList();
    map->SelectObject(b, FALSE);
    // The cylinder is offered for a box brush. The sphere stays disabled even then.
    EXPECT_TRUE(Ask(map, ID_MAP_CYLINDER).on);
    EXPECT_FALSE(Ask(map, ID_MAP_SPHERE).on);
    AfxSeamAnswer(IDCANCEL);
    // The command goes through the map's routing, as a menu would send it. Cancel leaves the box's
    // 6 faces and no modification.
    map->OnCmdMsg(ID_MAP_CYLINDER, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(6, b->GetFaceCount());
    EXPECT_FALSE(map->IsModified());
    AfxSeamScript([](AfxModalCall& c) {
        static_cast<CCylinderDlg*>(c.pObject)->m_nSides = 8;
        return (INT_PTR)IDOK;
    });
    map->OnCmdMsg(ID_MAP_CYLINDER, CN_COMMAND, nullptr, nullptr);
    // Eight sides plus top and bottom gives 10 faces.
    EXPECT_EQ(10, b->GetFaceCount());
    EXPECT_TRUE(map->IsModified());
    // No longer a box: the next primitive is refused with its box and the brush stays.
    map->OnCmdMsg(ID_MAP_PYRAMID, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(Boxed("Primitives must be inscribed in isothetic brushes"));
    EXPECT_EQ(1, map->GetSelectionCount());
    EXPECT_EQ(10, b->GetFaceCount());
    Entity* light = AddEntity(map, "light", "0 0 0");
    map->DeselectAll();
    map->SelectObject(light, FALSE);
    // With only a point entity selected, no primitive is offered.
    EXPECT_FALSE(Ask(map, ID_MAP_CYLINDER).on);
}

// ---- Space in edit controls ------------------------------------------------------------------

TEST(SpaceKey, IsTypedIntoAnEditControlAndClonesElsewhere)
{
    // A real popup with an edit child, so that focus can actually be placed in the edit control.
    HWND top = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, top, nullptr, nullptr, nullptr);
    ::ShowWindow(top, SW_SHOW);
    ::SetForegroundWindow(top);
    MSG msg = {};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_SPACE;
    ::SetFocus(edit);
    ASSERT_EQ(edit, ::GetFocus());
    msg.hwnd = edit;
    // VK_SPACE with focus in the edit control counts as typing. Another key is not, and neither is
    // a space while focus is on the plain top window.
    EXPECT_TRUE(IsSpaceForEditControl(&msg));
    msg.wParam = 'A';
    EXPECT_FALSE(IsSpaceForEditControl(&msg));
    ::SetFocus(top);
    msg.hwnd = top;
    msg.wParam = VK_SPACE;
    EXPECT_FALSE(IsSpaceForEditControl(&msg));
    ::DestroyWindow(top);
}

// ---- In real windows: Create Array, the frame's rules, file commands, new windows -------------

namespace {

class EditWindowsTest : public WindowTest
{
protected:
    // One world cube, 0..64 on every axis, and a light away from it.
    static void Fill(Map* map)
    {
        AddBrush(map->GetWorldEntity(), 0, 64, 0, 64, 0, 64);
        AddEntity(map, "light", "200 200 32");
    }
    // The cube added first by Fill: the head of the world's brush list.
    static Brush* FirstBrush(Map* map) { return static_cast<Brush*>(map->GetWorldEntity()->GetBrushes().GetHead()); }
    // Boxes of all world brushes in list order, so each copy an array appends is checked in
    // sequence.
    std::vector<std::string> WorldBoxes(Map* map)
    {
        std::vector<std::string> out;
        for (POSITION pos = map->GetWorldEntity()->GetBrushes().GetHeadPosition(); pos;)
            out.push_back(BoxText(static_cast<Brush*>(map->GetWorldEntity()->GetBrushes().GetNext(pos))->GetBounds()));
        return out;
    }
    // Sets the total copies, the x move and the z scale percent for the next Create Array dialog.
    // Other fields keep the dialog's own values.
    void AnswerArray(int count, float mx, float sz)
    {
        AfxSeamScript([=](AfxModalCall& c) {
            CArrayDlg* d = static_cast<CArrayDlg*>(c.pObject);
            d->m_nTotal = count;
            d->m_move[0] = mx;
            d->m_scale[2] = sz;
            return (INT_PTR)IDOK;
        });
    }
};

} // namespace

// Three copies follow the original each time, and each copy builds on the one before.
TEST_F(EditWindowsTest, CreateArrayCopiesWithRoundedMoves)
{
    struct Case
    {
        float move, scale;
        std::vector<std::string> boxes;
    } cases[] = {
        {32.0f, 100.0f, {"0 64 0 64 0 64", "32 96 0 64 0 64", "64 128 0 64 0 64", "96 160 0 64 0 64"}},
        {0.5f, 100.0f, {"0 64 0 64 0 64", "1 65 0 64 0 64", "1 65 0 64 0 64", "2 66 0 64 0 64"}},
        // Each copy halved in height again, about the centre of the cube.
        {0.0f, 50.0f, {"0 64 0 64 0 64", "0 64 0 64 16 48", "0 64 0 64 24 40", "0 64 0 64 28 36"}},
    };
    for (const Case& c : cases) {
        Map* map = nullptr;
        // Each case opens its own frame on a new map filled with the cube and the light.
        CMapFrame* pFrame = OpenNew(&map, Fill);
        ASSERT_NE(nullptr, pFrame);
        map->SelectObject(FirstBrush(map), FALSE);
        AnswerArray(3, c.move, c.scale);
        Command(pFrame, ID_CREATE_ARRAY);
        EXPECT_EQ(c.boxes, WorldBoxes(map)) << c.move;
        // Only the last copy is left selected.
        EXPECT_EQ(1, map->GetSelectionCount()) << "the last copy stays selected";
        pFrame->DestroyWindow();
    }
    // Nothing set: the box, no copies.
    Map* map = nullptr;
    CMapFrame* pFrame = OpenNew(&map, Fill);
    map->SelectObject(FirstBrush(map), FALSE);
    services->boxes.clear(); // the unknown class of the light
    // Zero move and 100 percent scale transform nothing, so the box appears and no copy is made.
    AnswerArray(3, 0.0f, 100.0f);
    Command(pFrame, ID_CREATE_ARRAY);
    EXPECT_EQ(1u, WorldBoxes(map).size());
    ASSERT_EQ(1u, services->boxes.size());
    EXPECT_EQ("No transformations were selected.", services->boxes[0]);
    // Copies that would leave the 16-bit range stop with a message before the first such copy.
    AnswerArray(3, 16000.0f, 100.0f);
    Command(pFrame, ID_CREATE_ARRAY);
    EXPECT_EQ(3u, WorldBoxes(map).size());
    EXPECT_EQ(2u, services->boxes.size());
}

// The commands that change the selection or the entities ask about the Entity Editor's edits
// before anything changes. Cancel, and OK when the editor refuses to apply them, stop the command
// there: the objects, their pairs, the selection, the entity the editor shows and the clipboard stay
// as they were, and the map is not modified. (Dialogs that come before the question are answered.)
TEST_F(EditWindowsTest, CommandsThatAskAboutUnappliedEditsStopOnCancelAndOnARefusedApply)
{
    // The question the services show when the Entity Editor holds unapplied edits. Every box after
    // the scripted ones must be this text.
    const std::string question = "The current entity had been changed, without being applied.\n\n"
                                 "Press OK to apply the changes and continue.\nPress Cancel to cancel the operation.";
    const CString object = TempPath("asked_object.map");
    const CString saved = TempPath("asked_saved.map");
    {
        FILE* f = fopen(object, "wb");
        ASSERT_NE(nullptr, f);
        fputs("{\n\"classname\" \"light\"\n\"origin\" \"400 400 32\"\n}\n", f);
        fclose(f);
    }
    Texture stone;
    stone.name = "stone";
    // The world's cube and a stone brush, a door of one brush, a light.
    struct Objects
    {
        Brush *cube, *stone, *door;
        Entity* light;
    } o = {};
    // Fills each new map and records the created objects in o, so the selecting steps can find
    // them.
    auto fill = [&](Map* map) {
        o.cube = AddBrush(map->GetWorldEntity(), 0, 64, 0, 64, 0, 64);
        o.stone = AddBrush(map->GetWorldEntity(), 100, 164, 0, 64, 0, 64);
        o.stone->SetTexture(&stone);
        o.door = AddBrush(AddEntity(map, "func_door"), 200, 264, 0, 64, 0, 64);
        o.light = AddEntity(map, "light", "300 300 32");
    };
    // The lambda passed to OpenNew below captures nothing, so it can't capture fill. A static
    // local is visible without capture, so fill is stored there.
    static std::function<void(Map*)> s_fill;
    s_fill = fill;
    // Everything the commands may change, as text.
    auto state = [](Map* map) {
        std::string s;
        for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;) {
            auto* e = static_cast<Entity*>(map->GetEntities().GetNext(pos));
            s += e == map->GetCurrentEntity() ? "{current " : "{";
            for (POSITION kv = e->GetKeyValues().GetHeadPosition(); kv;) {
                auto* pair = static_cast<CKeyValue*>(e->GetKeyValues().GetNext(kv));
                s += std::string(pair->GetKey()) + "=" + std::string(pair->GetValue()) + ";";
            }
            // The qualified call uses SThing's IsSelected without virtual dispatch.
            s += e->SThing::IsSelected() ? " selected" : "";
            for (POSITION bp = e->GetBrushes().GetHeadPosition(); bp;) {
                auto* b = static_cast<Brush*>(e->GetBrushes().GetNext(bp));
                s += " [" + BoxText(b->GetBounds()) + (b->IsSelected() ? " selected]" : "]");
            }
            s += "}";
        }
        return s + " " + std::to_string(map->GetSelectionCount()) + " selected";
    };
    using Step = std::function<void(CMapFrame*, Map*)>;
    // Selects one object, then updates the current entity as a click would. This runs before the
    // modified flag is cleared.
    auto selecting = [](std::function<SThing*()> which) {
        return [which](CMapFrame*, Map* map) {
            map->SelectObject(which(), FALSE);
            map->UpdateCurrentEntity();
        };
    };
    auto command = [this](UINT id) { return [this, id](CMapFrame* frame, Map*) { Command(frame, id); }; };
    // The cycle of the last click: the cube, then the stone brush; the cube selected by it.
    const Step cycled = [](CMapFrame*, Map* map) {
        for (Brush* b : {static_cast<Brush*>(map->GetWorldEntity()->GetBrushes().GetHead()),
                         static_cast<Brush*>(map->GetWorldEntity()->GetBrushes().GetTail())}) {
            auto* candidate = new CycleCandidate;
            candidate->thing = b;
            map->GetCycleList().AddTail(candidate);
        }
        map->SetCyclePosition(map->GetCycleList().GetHeadPosition());
        map->SelectObject(static_cast<SThing*>(map->GetWorldEntity()->GetBrushes().GetHead()), FALSE);
        map->UpdateCurrentEntity();
    };
    const Step nothing = [](CMapFrame*, Map*) {};
    const struct
    {
        const char* what;
        Step select;
        // The answers to boxes and dialogs that come before the question. The Save case answers
        // two of them.
        std::vector<int> before; // the answers of the boxes and dialogs before the question
        Step run;
    } cases[] = {
        {"Cycle Down", cycled, {}, command(ID_CYCLE_SELECTION_DOWN)},
        {"Keep and Cycle Up", cycled, {}, command(ID_KEEP_CYCLE_UP)},
        {"Assign to World", selecting([&] { return o.door; }), {}, command(ID_ASSIGN_TO_WORLD)},
        {"Create Targets", selecting([&] { return o.light; }), {}, command(ID_CREATE_TARGETS)},
        {"Clone", selecting([&] { return o.light; }), {}, command(ID_EDIT_CLONE)},
        {"Create Array", selecting([&] { return o.cube; }), {}, command(ID_CREATE_ARRAY)},
        {"Import from File", selecting([&] { return o.light; }), {}, command(ID_IMPORT_FROM_FILE)},
        {"the texture browser's Select Brushes", selecting([&] { return o.light; }), {},
         [&](CMapFrame*, Map* map) { map->SelectBrushesByTexture(&stone); }},
        // No player start: saved all the same; Yes to selecting the brushes without a texture. The
        // save goes on whatever the answers.
        {"Save, selecting the brushes without a texture", nothing, {IDYES, IDYES},
         [&](CMapFrame*, Map* map) { map->OnSaveDocument(saved); }},
    };
    // Each case runs twice: once answering Cancel, once answering OK while the editor refuses to
    // apply.
    for (BOOL refuse : {FALSE, TRUE}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (refuse ? ", OK and the Apply refused" : ", Cancel"));
            Map* map = nullptr;
            // s_fill holds fill, so each frame's map gets the same four objects and o points at
            // them.
            CMapFrame* pFrame = OpenNew(&map, [](Map* m) { s_fill(m); });
            ASSERT_NE(nullptr, pFrame);
            c.select(pFrame, map);
            // The flag is cleared after selecting, so only the command's own effect could set it.
            map->SetModifiedFlag(FALSE);
            // The dialogs the commands show before they ask, should they come first.
            AfxSeamScript([&](AfxModalCall& call) -> INT_PTR {
                if (auto* targets = dynamic_cast<CCreateTargetsDlg*>(call.pObject))
                    targets->m_strName = "chain";
                if (auto* array = dynamic_cast<CArrayDlg*>(call.pObject)) {
                    array->m_nTotal = 2;
                    array->m_move[0] = 100.0f;
                }
                if (call.kind == AFX_MODAL_COMMONDIALOG)
                    call.text = object;
                return IDOK;
            });
            const std::string before = state(map);
            // The clipboard's sequence number rises on every change, so an equal number afterwards
            // means Clone wrote nothing there.
            const DWORD clipboard = ::GetClipboardSequenceNumber();
            services->boxes.clear();
            services->currentEntities.clear();
            services->applied = 0;
            // unapplied makes the services report edits not yet applied. refuseApply makes an
            // Apply fail.
            services->unapplied = TRUE;
            services->refuseApply = refuse;
            // The queued answers are the scripted ones first, then four answers to the question:
            // OK when the apply is refused, Cancel otherwise.
            services->answers.assign(c.before.begin(), c.before.end());
            for (int i = 0; i < 4; ++i)
                services->answers.push_back(refuse ? IDOK : IDCANCEL);

            c.run(pFrame, map);

            // At least one box beyond the scripted ones shows, so the question was asked.
            EXPECT_GT(services->boxes.size(), c.before.size());
            int asked = 0;
            for (size_t i = c.before.size(); i < services->boxes.size(); ++i) {
                EXPECT_EQ(question, services->boxes[i]);
                ++asked;
            }
            // With OK each question leads to one Apply attempt, refused every time. Cancel never
            // tries one.
            EXPECT_EQ(refuse ? asked : 0, services->applied);
            EXPECT_TRUE(services->unapplied);
            EXPECT_EQ(before, state(map));
            // No entity was handed to the Entity Editor while the command ran.
            EXPECT_TRUE(services->currentEntities.empty()) << "the Entity Editor was given another entity";
            EXPECT_FALSE(map->IsModified());
            EXPECT_EQ(clipboard, ::GetClipboardSequenceNumber());
            ::DeleteFileA(saved);
            // The flags and answers are reset before the frame goes, so closing it asks nothing.
            services->unapplied = FALSE;
            services->refuseApply = FALSE;
            services->answers.clear();
            AfxSeamReset();
            pFrame->DestroyWindow();
            afxtest::PumpMessages();
        }
    }
    ::DeleteFileA(object);
}

// Create Array stops before the first copy of which one object would lie beyond the coordinate
// range: a plane point of a brush too, not only its box (no copy is left where the original is).
TEST_F(EditWindowsTest, CreateArrayStopsBeforeACopyWhosePlanePointsPassTheRange)
{
    Map* map = nullptr;
    CMapFrame* pFrame = OpenNew(&map, Fill);
    ASSERT_NE(nullptr, pFrame);
    // The cube's first face is moved within its own plane, so the shape and box stay the same but
    // its plane points lie far out on x.
    Brush* b = FirstBrush(map);
    // The top face's plane points 15000 units along its plane, beyond the box.
    for (int k = 0; k < 3; ++k)
        b->GetFace(0).pt[k][0] = static_cast<short>(b->GetFace(0).pt[k][0] + 15000);
    // The windings are rebuilt from the moved points, and the asserts confirm the brush is still
    // valid with the same box.
    b->BuildWindings();
    ASSERT_TRUE(b->IsValid());
    ASSERT_EQ("0 64 0 64 0 64", BoxText(b->GetBounds()));
    map->SelectObject(b, FALSE);
    services->boxes.clear();
    AnswerArray(3, 6000.0f, 100.0f); // the third copy's plane points would reach 33064
    Command(pFrame, ID_CREATE_ARRAY);
    // The original and two copies. The third copy stops, as a plane point would pass the range
    // even though its box would not.
    const std::vector<std::string> boxes = {"0 64 0 64 0 64", "6000 6064 0 64 0 64", "12000 12064 0 64 0 64"};
    EXPECT_EQ(boxes, WorldBoxes(map));
    ASSERT_EQ(1u, services->boxes.size());
    EXPECT_EQ("Copy 3 of the array would lie outside the map's coordinate range.\nThe array stops there.",
              services->boxes[0]);
    pFrame->DestroyWindow();
}

// Every edit command shows its result at once in the window that gave it: what the screen shows
// after the command is what a full repaint of that window shows.
TEST_F(EditWindowsTest, EditsShowAtOnceInTheWindowThatGaveThem)
{
    // An object file to import: one brush beside the others.
    const CString objects = TempPath("morvane_redraw_import.map");
    {
        // The source map writes its selected brush as an object file, so the import case has a
        // file in the format WritePartialMap produces.
        Map* source = NewMap();
        source->SelectObject(AddBrush(source->GetWorldEntity(), -192, -128, 64, 128, 0, 64), FALSE);
        CString text;
        ASSERT_TRUE(source->WritePartialMap(text));
        delete source;
        FILE* f = fopen(objects, "wb");
        ASSERT_NE(nullptr, f);
        fwrite(static_cast<LPCSTR>(text), 1, static_cast<size_t>(text.GetLength()), f);
        fclose(f);
    }
    struct Case
    {
        const char* name;
        UINT id;
        // Assign to World changes which entity owns the brush, not what is drawn, so for it only
        // the stale-pixel check applies.
        bool changes; // the picture is not the same afterwards
    } cases[] = {
        {"align left", ID_ALIGN_LEFT, true},
        {"align right", ID_ALIGN_RIGHT, true},
        {"align top", ID_ALIGN_TOP, true},
        {"align bottom", ID_ALIGN_BOTTOM, true},
        {"align horizontally", ID_ALIGN_HORIZONTALLY, true},
        {"align vertically", ID_ALIGN_VERTICALLY, true},
        {"assign to world", ID_ASSIGN_TO_WORLD, false},
        {"select fully inside", ID_SELECT_FULLY_INSIDE, true},
        {"select partially inside", ID_SELECT_PARTIALLY_INSIDE, true},
        {"import", ID_IMPORT_FROM_FILE, true},
        {"create targets", ID_CREATE_TARGETS, true},
        {"create room", ID_CREATE_ROOM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map* map = nullptr;
        // A func_wall brush, a world brush beside it and two lights. Target paths are shown so
        // lines are drawn as well.
        CMapFrame* pFrame = OpenNew(&map, [](Map* m) {
            Entity* wall = AddEntity(m, "func_wall");
            AddBrush(wall, 0, 96, 0, 96, 0, 96);
            AddBrush(m->GetWorldEntity(), 160, 224, 128, 256, 0, 64);
            AddEntity(m, "light", "32 -96 32");
            AddEntity(m, "light", "224 -96 32");
            m->SetShowTargetPaths(TRUE);
        });
        ASSERT_NE(nullptr, pFrame);
        // Maximized and pumped, so the XY view has its full size before any picture is taken.
        pFrame->MDIMaximize();
        afxtest::PumpMessages();
        CMapXYView* xy = pFrame->GetXYView();
        Brush* wallBrush = nullptr;
        Brush* worldBrush = FirstBrush(map);
        Entity* lights[2] = {nullptr, nullptr};
        int lightCount = 0;
        // The non-world entity with brushes is the wall. Entities without brushes are taken as the
        // two lights.
        for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;) {
            Entity* e = static_cast<Entity*>(map->GetEntities().GetNext(pos));
            if (e->GetBrushCount() && e != map->GetWorldEntity())
                wallBrush = static_cast<Brush*>(e->GetBrushes().GetHead());
            else if (!e->GetBrushCount() && lightCount < 2)
                lights[lightCount++] = e;
        }
        ASSERT_TRUE(wallBrush && worldBrush && lights[1]);
        switch (c.id) {
        case ID_CREATE_TARGETS:
            map->SelectObject(lights[0], FALSE);
            map->SelectObject(lights[1], FALSE);
            AfxSeamScript([](AfxModalCall& call) {
                static_cast<CCreateTargetsDlg*>(call.pObject)->m_strName = "door";
                return (INT_PTR)IDOK;
            });
            break;
        case ID_CREATE_ROOM:
            map->SelectObject(worldBrush, FALSE);
            AfxSeamScript([](AfxModalCall& call) {
                static_cast<CRoomDlg*>(call.pObject)->m_nThickness = 16;
                static_cast<CRoomDlg*>(call.pObject)->m_nDirection = 0;
                return (INT_PTR)IDOK;
            });
            break;
        case ID_IMPORT_FROM_FILE:
            AfxSeamScript([&](AfxModalCall& call) {
                call.text = objects;
                return (INT_PTR)IDOK;
            });
            break;
        case ID_SELECT_FULLY_INSIDE:
        // The selector spans -16..176 on x, so it covers the wall brush at 0..96 and only part of
        // the world brush at 160..224.
        case ID_SELECT_PARTIALLY_INSIDE: {
            // A selector over the wall's brush and part of the world brush.
            Brush* selector = AddBrush(map->GetWorldEntity(), -16, 176, -16, 144, -16, 112);
            // The selector is added after the frame opened, so the visible list and the view's
            // draw list are rebuilt and the view repainted. The before picture then already shows
            // it.
            map->RebuildVisibleList();
            xy->CollectDrawList();
            xy->Invalidate();
            xy->UpdateWindow();
            map->SelectObject(selector, FALSE);
            break;
        }
        case ID_ASSIGN_TO_WORLD:
            map->SelectObject(wallBrush, FALSE);
            break;
        // For the align commands the world brush, selected first, is the reference and the wall
        // brush moves.
        default:
            map->SelectObject(worldBrush, FALSE);
            map->SelectObject(wallBrush, FALSE);
            break;
        }
        xy->Invalidate();
        xy->UpdateWindow();
        // The picture before the command, taken after a full repaint.
        const Canvas before = Canvas::FromScreen(xy);
        services->boxes.clear();
        Command(pFrame, c.id);
        afxtest::PumpMessages();
        // No box may appear, or the command may have stopped early. The first box's text is shown
        // on failure.
        EXPECT_TRUE(services->boxes.empty()) << (services->boxes.empty() ? "" : services->boxes[0]);
        const Canvas shown = Canvas::FromScreen(xy);
        xy->Invalidate();
        xy->UpdateWindow();
        const Canvas repainted = Canvas::FromScreen(xy);
        // shown is what the command's own redraw left. repainted is a fresh full paint. Any
        // difference is a pixel of the old picture left behind.
        EXPECT_EQ(0, shown.Differences(repainted)) << "pixels of the old picture left on the screen";
        if (c.changes) {
            EXPECT_GT(repainted.Differences(before), 0) << "the command changed nothing";
        }
        pFrame->DestroyWindow();
        AfxSeamReset();
    }
    ::DeleteFileA(objects);
}

TEST_F(EditWindowsTest, CreateRoomWithThicknessZeroTakesTheGridOr16WhenItIsHidden)
{
    // Runs first with the grid shown, then with it hidden.
    for (int shown = 1; shown >= 0; --shown) {
        Map* map = nullptr;
        CMapFrame* pFrame = OpenNew(&map, Fill);
        ASSERT_NE(nullptr, pFrame);
        pFrame->m_bGridShown = shown;
        // The grid is set to 32 so that a thickness taken from the grid differs from 16.
        pFrame->GetXYView()->ApplyGridSize(32);
        const int grid = pFrame->GetXYView()->m_nGrid;
        ASSERT_EQ(32, grid);
        map->SelectObject(FirstBrush(map), FALSE);
        AfxSeamScript([](AfxModalCall& c) {
            static_cast<CRoomDlg*>(c.pObject)->m_nThickness = 0;
            static_cast<CRoomDlg*>(c.pObject)->m_nDirection = 1;
            return (INT_PTR)IDOK;
        });
        Command(pFrame, ID_CREATE_ROOM);
        ASSERT_EQ(6, map->GetSelectionCount());
        // Thickness 0 takes the grid size when the grid is shown and 16 when it is hidden.
        // Outward, the ceiling is that thick and starts at -w on x.
        const int w = shown ? grid : 16;
        const short* ceiling = static_cast<SThing*>(map->GetSelection().GetHead())->GetBounds();
        EXPECT_EQ(w, ceiling[5] - ceiling[4]) << shown;
        EXPECT_EQ(-w, ceiling[0]) << shown;
        pFrame->DestroyWindow();
    }
}

TEST_F(EditWindowsTest, ArrayWithAnglesWaitsForTheRotationPointThenCopies)
{
    Map* map = nullptr;
    CMapFrame* pFrame = OpenNew(&map, Fill);
    ASSERT_NE(nullptr, pFrame);
    CMapXYView* xy = pFrame->GetXYView();
    map->SelectObject(FirstBrush(map), FALSE);
    // One copy's step is 64 along y and 45 degrees about z, and two copies are made.
    AfxSeamScript([](AfxModalCall& c) {
        CArrayDlg* d = static_cast<CArrayDlg*>(c.pObject);
        d->m_nTotal = 2;
        d->m_move[1] = 64.0f;
        d->m_rotate[2] = 45.0f;
        return (INT_PTR)IDOK;
    });
    Command(pFrame, ID_CREATE_ARRAY);
    // A rotation needs a centre, so the view waits in its armed state and copies nothing yet.
    EXPECT_EQ(CMapXYView::STATE_ARRAY_ARMED, xy->m_nState);
    EXPECT_EQ(1u, WorldBoxes(map).size()) << "nothing copied before the click";
    // The click, as button messages to the view: the point is taken and the copies are made.
    xy->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 120));
    xy->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 120));
    // The click supplies the centre and the view returns to its idle state, -1.
    EXPECT_EQ(-1, xy->m_nState);
    // Each copy turned about the point clicked, then moved: the first by 45 degrees (its box as wide
    // as the cube's diagonal, 90.5), the second by a quarter turn, exactly.
    const std::vector<std::string> boxes = WorldBoxes(map);
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ("0 64 0 64 0 64", boxes[0]);
    CPtrList& world = map->GetWorldEntity()->GetBrushes();
    // The brush at list index 1 is the first copy.
    const short* first = static_cast<Brush*>(world.GetAt(world.FindIndex(1)))->GetBounds();
    EXPECT_NEAR(90.5, first[1] - first[0], 1.0) << boxes[1];
    EXPECT_NEAR(90.5, first[3] - first[2], 1.0) << boxes[1];
    // The second copy is a counter-clockwise quarter turn about (px, py), so y 0..64 maps to x
    // px+py-64..px+py and x 0..64 maps to y py-px..py-px+64. It is then moved twice 64 along y,
    // adding 128.
    const int px = xy->m_ptRotateCentre.x, py = xy->m_ptRotateCentre.y;
    const short quarter[6] = {static_cast<short>(px + py - 64), static_cast<short>(px + py),
                              static_cast<short>(py - px + 128), static_cast<short>(py - px + 192), 0, 64};
    EXPECT_EQ(BoxText(quarter), boxes[2]);
}

TEST_F(EditCommandsTest, SelectAndDeselectRedrawTheUnionOfTwo)
{
    // A view that records the box of every HINT_CHANGED hint carrying a CUpdateHint, in order.
    struct Boxes : CView
    {
        std::vector<std::string> got;
        void OnUpdate(CView*, LPARAM hint, CObject* p) override
        {
            if (hint == HINT_CHANGED && p)
                got.push_back(BoxText(static_cast<CUpdateHint*>(p)->box));
        }
        void OnDraw(CDC*) override {}
    } recorder;
    map->AddView(&recorder);
    Brush* a = AddBrush(map->GetWorldEntity(), 0, 16, 0, 16, 0, 16);
    Brush* b = AddBrush(map->GetWorldEntity(), 32, 48, 0, 16, 0, 16);
    Brush* c = AddBrush(map->GetWorldEntity(), 64, 80, 0, 16, 0, 16);
    map->SelectObject(a, TRUE);
    map->SelectObject(b, TRUE);
    map->SelectObject(c, TRUE);
    map->DeselectObject(c);
    map->DeselectObject(b);
    map->RemoveView(&recorder);
    // Going from one selected object to two, or back, the box takes in a as well (0..48).
    // Selecting and deselecting the third object redraws c's box alone.
    const std::vector<std::string> want = {"0 16 0 16 0 16", "0 48 0 16 0 16", "64 80 0 16 0 16",
                                           "64 80 0 16 0 16", "0 48 0 16 0 16"};
    EXPECT_EQ(want, recorder.got);
}

TEST_F(EditWindowsTest, TheFrameEnablesTheEditingCommandsBySelection)
{
    Map* map = nullptr;
    CMapFrame* pFrame = OpenNew(&map, Fill);
    ASSERT_NE(nullptr, pFrame);
    Brush* brush = FirstBrush(map);
    Entity* light = static_cast<Entity*>(map->GetEntities().GetTail());
    Brush* second = AddBrush(map->GetWorldEntity(), 100, 164, 0, 64, 0, 64);
    // The expected strings below give one digit per id, in this order.
    const UINT ids[] = {ID_ROTATE_BY_HAND,   ID_ASSIGN_TO_WORLD,     ID_ROTATE_BY_DIALOG,        ID_IMPORT_FROM_FILE,
                        ID_EXPORT_TO_FILE,   ID_RESTRICT_AXIS_PLANE, ID_CREATE_ARRAY,            ID_CREATE_ROOM,
                        ID_SELECT_FULLY_INSIDE, ID_SELECT_PARTIALLY_INSIDE, ID_ALIGN_LEFT,       ID_ALIGN_HORIZONTALLY};
    struct Case
    {
        std::vector<SThing*> selection;
        const char* expected; // one letter per id: 1 enabled, 0 disabled
    } cases[] = {
        {{}, "000101000000"},
        {{brush}, "110111111100"},
        {{light}, "000111100000"},
        {{brush, second}, "110111100011"},
        {{brush, light}, "000111100011"},
    };
    for (const Case& c : cases) {
        map->DeselectAll();
        for (SThing* t : c.selection)
            map->SelectObject(t, FALSE);
        std::string got;
        for (UINT id : ids) {
            UI ui = Ask(pFrame, id);
            EXPECT_TRUE(ui.asked) << id;
            got += ui.on ? '1' : '0';
        }
        EXPECT_EQ(c.expected, got) << c.selection.size();
    }
}

TEST_F(EditWindowsTest, SaveAsOntoAnOpenMapIsRefusedAndANewNameIsSaved)
{
    Map* a = nullptr;
    Map* b = nullptr;
    // a holds the cube and the light. b is empty. Both are open at once.
    ASSERT_NE(nullptr, OpenNew(&a, Fill));
    ASSERT_NE(nullptr, OpenNew(&b));
    const CString pathA = TempPath("morvane_saveas_a.map");
    const CString pathB = TempPath("morvane_saveas_b.map");
    ::DeleteFileA(pathA);
    ::DeleteFileA(pathB);
    services->boxes.clear(); // the unknown class of the light
    // Giving a its path marks that file as open, so b's Save As onto it must be refused.
    a->SetPathName(pathA, FALSE);
    b->SetPathName(TempPath("morvane_saveas_old.map"), FALSE);
    services->SetRememberedDirectory(CEditorServices::DIR_MAPS, "C:\\maps");

    // Save As opens in the remembered maps folder and doesn't require the file to exist.
    AfxSeamScript([&](AfxModalCall& c) {
        CFileDialog* d = static_cast<CFileDialog*>(c.pObject);
        EXPECT_STREQ("C:\\maps", d->m_ofn.lpstrInitialDir);
        EXPECT_EQ(0u, d->m_ofn.Flags & OFN_FILEMUSTEXIST);
        c.text = pathA;
        return (INT_PTR)IDOK;
    });
    b->OnCmdMsg(ID_MAP_FILE_SAVE_AS, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(1u, services->boxes.size());
    EXPECT_EQ(std::string("The map ") + (LPCSTR)pathA + " is already open.", services->boxes[0]);
    // The refused save left no file at a's path.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(pathA)) << "nothing saved";

    AfxSeamScript([&](AfxModalCall& c) {
        c.text = pathB;
        return (INT_PTR)IDOK;
    });
    // A name no open map uses is saved, becomes b's path, and its folder is remembered.
    b->OnCmdMsg(ID_MAP_FILE_SAVE_AS, CN_COMMAND, nullptr, nullptr);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(pathB));
    EXPECT_STREQ(pathB, b->GetPathName());
    EXPECT_EQ(TempPath("").Left(TempPath("").GetLength() - 1),
              services->GetRememberedDirectory(CEditorServices::DIR_MAPS));

    // Save follows the modified flag; Save All any modified map.
    a->SetModifiedFlag(FALSE);
    b->SetModifiedFlag(FALSE);
    // Save asks only the map it is sent to. Save All is enabled when any open map is modified: a
    // asks and b's flag decides it.
    EXPECT_FALSE(Ask(a, ID_MAP_FILE_SAVE).on);
    EXPECT_FALSE(Ask(a, ID_MAP_FILE_SAVE_ALL).on);
    b->SetModifiedFlag(TRUE);
    EXPECT_TRUE(Ask(a, ID_MAP_FILE_SAVE_ALL).on);
    EXPECT_TRUE(Ask(b, ID_MAP_FILE_SAVE).on);
    // Saving clears the modified flag.
    b->OnCmdMsg(ID_MAP_FILE_SAVE, CN_COMMAND, nullptr, nullptr);
    EXPECT_FALSE(b->IsModified());
    ::DeleteFileA(pathB);
}

namespace {

// A camera template for the test: the camera frame's place is taken by a plain frame whose view
// records the view type it was made for.
class CCameraStandIn : public CView
{
    // Made by the document template through MFC's dynamic creation, so it needs DECLARE_DYNCREATE.
    DECLARE_DYNCREATE(CCameraStandIn)
public:
    // Static, so the test can read them after the template creates and owns the view.
    static int s_made;
    static int s_type;
    // Counts each view made and records the map's view type when the view first updates.
    void OnInitialUpdate() override
    {
        ++s_made;
        s_type = static_cast<Map*>(GetDocument())->GetViewType();
    }
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CCameraStandIn, CView)
int CCameraStandIn::s_made = 0;
int CCameraStandIn::s_type = 0;

// Services whose camera template is whatever the test sets in pCamera.
class CCameraServices : public CTestViewServices
{
public:
    CDocTemplate* pCamera = nullptr;
    CDocTemplate* GetCameraTemplate() override { return pCamera; }
};

} // namespace

TEST_F(EditWindowsTest, NewWindowCommandsOpenPlaneAndCameraFrames)
{
    Map* map = nullptr;
    CMapFrame* pFrame = OpenNew(&map, Fill);
    ASSERT_NE(nullptr, pFrame);
    // Counts the map's plane views, one for each plane frame.
    auto countFrames = [&]() {
        int n = 0;
        for (POSITION pos = map->GetFirstViewPosition(); pos;)
            n += map->GetNextView(pos)->IsKindOf(RUNTIME_CLASS(CMapXYView)) ? 1 : 0;
        return n;
    };
    const int before = countFrames();
    map->OnCmdMsg(ID_NEW_XZ_WINDOW, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(before + 1, countFrames());
    CMapXYView* newest = nullptr;
    // The new plane view is the one that isn't the frame's own XY view.
    for (POSITION pos = map->GetFirstViewPosition(); pos;) {
        CView* v = map->GetNextView(pos);
        if (v->IsKindOf(RUNTIME_CLASS(CMapXYView)) && v != pFrame->GetXYView())
            newest = static_cast<CMapXYView*>(v);
    }
    ASSERT_NE(nullptr, newest);
    EXPECT_EQ(VIEW_XZ, newest->GetPlaneType());

    // The camera window comes from the camera template with the pending type 258.
    CCameraServices cameras;
    // The map asks the services for its camera template, so these services are swapped in before
    // the command.
    SetViewServices(&cameras);
    CMultiDocTemplate* pCamera = new CMultiDocTemplate(IDR_VIEWS_TEST_MAP, RUNTIME_CLASS(Map),
                                                       RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CCameraStandIn));
    cameras.pCamera = pCamera;
    CCameraStandIn::s_made = 0;
    // The camera command must make exactly one view through the template, with the map's view type
    // set to VIEW_CAMERA.
    map->OnCmdMsg(ID_NEW_CAMERA_WINDOW, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(1, CCameraStandIn::s_made);
    EXPECT_EQ(VIEW_CAMERA, CCameraStandIn::s_type);
    // Documents are closed and the usual services restored before the template is deleted, so no
    // frame still refers to it.
    m_app.CloseAllDocuments(FALSE);
    SetViewServices(services);
    delete pCamera;
}

// ---- Real maps: edit, save under new names, reopen ----------------------------------------------

namespace {

// Entity and brush totals of a map, compared after it is reopened.
struct Counts
{
    int entities = 0, brushes = 0;
    bool operator==(const Counts& o) const { return entities == o.entities && brushes == o.brushes; }
};

// Counts every entity, and for each its brushes plus its kept brushes, so all brushes the entity
// holds are counted.
Counts CountMap(Map* map)
{
    Counts c;
    for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;) {
        Entity* e = static_cast<Entity*>(map->GetEntities().GetNext(pos));
        ++c.entities;
        c.brushes += e->GetBrushCount() + e->GetKeptBrushCount();
    }
    return c;
}

// True only when the boxes overlap with volume on all three axes. Boxes that only touch, where
// one's max equals the other's min, don't count.
bool Overlap(const short* a, const short* b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (a[axis * 2 + 1] <= b[axis * 2] || a[axis * 2] >= b[axis * 2 + 1])
            return false;
    return true;
}

// Two valid axis-aligned world brushes whose boxes overlap with volume (their shapes then do too),
// searched among the first brushes.
bool FindOverlap(Map* map, Brush*& first, Brush*& second, int skip = 0)
{
    // Only the first 400 world brushes are taken, which bounds the pairwise search on a large map.
    CPtrList& l = map->GetWorldEntity()->GetBrushes();
    std::vector<Brush*> v;
    for (POSITION pos = l.GetHeadPosition(); pos && v.size() < 400;)
        v.push_back(static_cast<Brush*>(l.GetNext(pos)));
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j)
            if (v[i]->IsValid() && v[j]->IsValid() && v[i]->IsIsothetic() && v[j]->IsIsothetic() && Overlap(v[i]->GetBounds(), v[j]->GetBounds()) && skip-- <= 0) {
                first = v[i];
                second = v[j];
                return true;
            }
    return false;
}

} // namespace

TEST_F(EditWindowsTest, RealMapsEditedSavedUnderNewNamesAndReopened)
{
    CString data = shareddata::Root().c_str();
    const CString sources[2] = {data + "\\maps\\e3m5.map", data + "\\maps\\librequake_e2m2.map"};
    // Without the shared data the test is skipped.
    SKIP_WITHOUT_SHARED_DATA(sources[0], sources[1]);
    const CString saved[2] = {TempPath("morvane_real_e3m5.map"), TempPath("morvane_real_e2m2.map")};
    Counts expected[2];
    for (int m = 0; m < 2; ++m) {
        // Opening through the document template gives the map its frame, fetched below as the
        // active MDI child.
        Map* map = static_cast<Map*>(m_pTemplate->OpenDocumentFile(sources[m]));
        ASSERT_NE(nullptr, map);
        afxtest::PumpMessages();
        CMapFrame* pFrame = dynamic_cast<CMapFrame*>(m_pMain->MDIGetActive());
        ASSERT_NE(nullptr, pFrame);
        services->boxes.clear();
        Counts before = CountMap(map);

        // Intersect two overlapping world brushes: one remains, inside both boxes.
        Brush* a = nullptr;
        Brush* b = nullptr;
        ASSERT_TRUE(FindOverlap(map, a, b));
        short ab[6];
        // ab is the intersection of the two boxes: the larger minimum and the smaller maximum on
        // each axis.
        for (int i = 0; i < 6; i += 2) {
            ab[i] = std::max(a->GetBounds()[i], b->GetBounds()[i]);
            ab[i + 1] = std::min(a->GetBounds()[i + 1], b->GetBounds()[i + 1]);
        }
        map->DeselectAll();
        map->SelectObject(a, FALSE);
        map->SelectObject(b, FALSE);
        map->OnCmdMsg(ID_MAP_INTERSECT, CN_COMMAND, nullptr, nullptr);
        EXPECT_TRUE(services->boxes.empty()) << (services->boxes.empty() ? "" : services->boxes[0]);
        Counts now = CountMap(map);
        // Intersect leaves one brush where there were two.
        EXPECT_EQ(before.brushes - 1, now.brushes);
        for (int i = 0; i < 6; i += 2) {
            // The remaining brush lies within the intersection, allowing one unit on each side.
            EXPECT_GE(a->GetBounds()[i], ab[i] - 1);
            EXPECT_LE(a->GetBounds()[i + 1], ab[i + 1] + 1);
        }

        // Subtract with another overlapping brush as the cutter: the cut brushes stay valid.
        Brush* c = nullptr;
        Brush* d = nullptr;
        ASSERT_TRUE(FindOverlap(map, c, d, 1));
        map->DeselectAll();
        // Only d is selected when Subtract runs, as the cutter, and no box may appear.
        map->SelectObject(d, FALSE);
        map->RebuildVisibleList();
        map->OnCmdMsg(ID_MAP_SUBTRACT, CN_COMMAND, nullptr, nullptr);
        EXPECT_TRUE(services->boxes.empty()) << (services->boxes.empty() ? "" : services->boxes[0]);

        // Align two brushes left, make an array of one and a room of a box brush.
        map->DeselectAll();
        // The first and last world brushes. The first selected is the reference for the align.
        Brush* ref = static_cast<Brush*>(map->GetWorldEntity()->GetBrushes().GetHead());
        Brush* moved = static_cast<Brush*>(map->GetWorldEntity()->GetBrushes().GetTail());
        map->SelectObject(ref, FALSE);
        map->SelectObject(moved, FALSE);
        Command(pFrame, ID_ALIGN_LEFT);
        EXPECT_EQ(ref->GetBounds()[0], moved->GetBounds()[0]);
        map->DeselectAll();
        map->SelectObject(moved, FALSE);
        const short movedX = moved->GetBounds()[0];
        // Two copies moving 256 on x each, so the last copy, left selected, starts 512 to the
        // right of the aligned brush.
        AnswerArray(2, 256.0f, 100.0f);
        Command(pFrame, ID_CREATE_ARRAY);
        ASSERT_EQ(1, map->GetSelectionCount());
        EXPECT_EQ(movedX + 512, static_cast<SThing*>(map->GetSelection().GetHead())->GetBounds()[0]);
        Brush* box = nullptr;
        for (POSITION pos = map->GetWorldEntity()->GetBrushes().GetHeadPosition(); pos && !box;) {
            Brush* br = static_cast<Brush*>(map->GetWorldEntity()->GetBrushes().GetNext(pos));
            const short* bb = br->GetBounds();
            // An axis-aligned brush over 32 on every axis. Inward walls of 8 take 16 of each axis,
            // so the room fits.
            if (br->IsIsothetic() && bb[1] - bb[0] > 32 && bb[3] - bb[2] > 32 && bb[5] - bb[4] > 32)
                box = br;
        }
        ASSERT_NE(nullptr, box);
        map->DeselectAll();
        map->SelectObject(box, FALSE);
        AfxSeamScript([](AfxModalCall& call) {
            static_cast<CRoomDlg*>(call.pObject)->m_nThickness = 8;
            static_cast<CRoomDlg*>(call.pObject)->m_nDirection = 0;
            return (INT_PTR)IDOK;
        });
        Command(pFrame, ID_CREATE_ROOM);
        EXPECT_EQ(6, map->GetSelectionCount());
        EXPECT_TRUE(services->boxes.empty()) << (services->boxes.empty() ? "" : services->boxes[0]);
        // Every world brush must still be valid after all the edits.
        for (POSITION pos = map->GetWorldEntity()->GetBrushes().GetHeadPosition(); pos;)
            EXPECT_TRUE(static_cast<Brush*>(map->GetWorldEntity()->GetBrushes().GetNext(pos))->IsValid());
        // The counts after all edits are what the reopened map must hold.
        expected[m] = CountMap(map);

        ::DeleteFileA(saved[m]);
        AfxSeamScript([&](AfxModalCall& call) {
            call.text = saved[m];
            return (INT_PTR)IDOK;
        });
        map->OnCmdMsg(ID_MAP_FILE_SAVE_AS, CN_COMMAND, nullptr, nullptr);
        // Save As must also make the new name the map's path.
        ASSERT_STREQ(saved[m], map->GetPathName());
    }
    m_app.CloseAllDocuments(FALSE);
    afxtest::PumpMessages();

    // Reopened, each map holds what was saved, and writing it again gives the same bytes.
    for (int m = 0; m < 2; ++m) {
        // The saved file is reopened through the template, as a user open would.
        Map* map = static_cast<Map*>(m_pTemplate->OpenDocumentFile(saved[m]));
        ASSERT_NE(nullptr, map);
        EXPECT_TRUE(CountMap(map) == expected[m]) << m << ": " << CountMap(map).entities << " entities, "
                                                   << CountMap(map).brushes << " brushes; expected "
                                                   << expected[m].entities << ", " << expected[m].brushes;
        const CString again = TempPath("morvane_real_again.map");
        // Writing the reopened map again must give the same bytes as the first save, so reading
        // and writing lose nothing.
        ASSERT_TRUE(map->OnSaveDocument(again));
        EXPECT_TRUE(FileBytes(saved[m]) == FileBytes(again)) << m;
        ::DeleteFileA(again);
        ::DeleteFileA(saved[m]);
    }
}

namespace {

// Two entities joined by a target line, shown in four tiled windows of the map: two XY views, an
// XZ and a YZ view. Pixels the screen shows that a whole repaint of a view would not are what a
// move left behind of the old picture.
class TargetLineTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Scroll bars are off so that the views' client areas, which the pixel comparisons read,
        // are not narrowed by them.
        services->WriteProfileInt("Map Window", "Scroll Bars", 0);
        // Classes the project defines: a drag of an entity whose class is unknown ends at its first
        // step, with a box.
        const short size[6] = {-16, 16, -16, 16, -16, 16};
        // The three classes Fill uses are defined with a 32-unit box, so no unknown-class box
        // interrupts a drag.
        for (LPCSTR name : {"trigger_relay", "info_null", "info_notnull"})
            services->AddEntityClass(name, size);
        const int types[] = {VIEW_XY, VIEW_XY, VIEW_XZ, VIEW_YZ};
        // Each new window takes the map's pending plane, as an open makes them.
        for (int type : types) {
            // The first pass has no map yet, so OpenNew makes it. Later passes set the pending
            // type before OpenAnother adds a frame.
            if (map)
                map->SetViewType(type);
            CMapFrame* pFrame = map ? OpenAnother(map) : OpenNew(&map, Fill);
            ASSERT_NE(pFrame, nullptr);
            // The type is set again and announced to all views with HINT_VIEW_TYPE, and the assert
            // checks that the new frame's view took it.
            map->SetViewType(type);
            map->UpdateAllViews(nullptr, HINT_VIEW_TYPE);
            ASSERT_EQ(type, pFrame->GetXYView()->GetViewType());
            frames.push_back(pFrame);
        }
        map->SetShowTargetPaths(1);
        // The four frames are tiled so that every view is on screen at once.
        m_pMain->MDITile(MDITILE_HORIZONTAL);
        afxtest::PumpMessages();
        for (CMapFrame* pFrame : frames) {
            // Snap is off, so a drag moves by the exact pixels. At half scale each pixel is 2
            // units.
            pFrame->m_bSnapToGrid = 0;
            CMapXYView* view = pFrame->GetXYView();
            ASSERT_NE(view, nullptr);
            view->SetPlaneScale(0.5f);
            view->CenterOnPlayerStart();
            view->Invalidate();
            view->UpdateWindow();
        }
        // The source has a target key and the destination a targetname. In Fill these are the
        // relay and the info_null.
        for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;) {
            Entity* e = static_cast<Entity*>(map->GetEntities().GetNext(pos));
            if (e->FindValue("target"))
                source = e;
            if (e->FindValue("targetname"))
                destination = e;
        }
        ASSERT_TRUE(source && destination);
    }
    static void Fill(Map* m)
    {
        // A relay pointing at t1, an info_null named t1, and an unlinked info_notnull that serves
        // as an align reference.
        AddEntity(m, "trigger_relay", "-96 -64 32")->AddKeyValue("target", "t1");
        AddEntity(m, "info_null", "96 80 32")->AddKeyValue("targetname", "t1");
        AddEntity(m, "info_notnull", "-160 200 32");
    }
    // For every plane view: the pixels shown that its whole repaint changes.
    std::vector<int> StalePixels()
    {
        // One count per plane view, in frame order. All zeros means no view shows pixels its own
        // repaint wouldn't.
        std::vector<int> stale;
        afxtest::PumpMessages();
        for (CMapFrame* pFrame : frames) {
            CMapXYView* view = pFrame->GetXYView();
            const std::unique_ptr<Canvas> shown = Canvas::Settled(view);
            view->Invalidate();
            view->UpdateWindow();
            const std::unique_ptr<Canvas> repainted = Canvas::Settled(view);
            stale.push_back(shown->Differences(*repainted));
        }
        return stale;
    }
    // The plane view of frame i: 0 and 1 are XY, 2 is XZ, 3 is YZ.
    CMapXYView* View(int i) { return frames[static_cast<size_t>(i)]->GetXYView(); }
    CPoint Client(CMapXYView* view, int x, int y, int z)
    {
        // Projects a map point into the view's scrolled device space, then subtracts the scroll
        // position to get client coordinates for mouse messages.
        return view->ProjectPoint(x, y, z) - view->GetDeviceScrollPosition();
    }

    Map* map = nullptr;
    std::vector<CMapFrame*> frames;
    Entity* source = nullptr;
    Entity* destination = nullptr;
};

} // namespace

// Moving an entity joined to another by a target line leaves no piece of the old line on the
// screen, in any plane view: after Align, after a drag in a plane view and after a nudge along the
// depth axis in another window's depth view.
TEST_F(TargetLineTest, AMovedEntityLeavesNoPieceOfItsOldTargetLine)
{
    // A clean picture is required first, so any stale pixels later come from the move.
    const std::vector<int> none(4, 0);
    ASSERT_EQ(StalePixels(), none) << "before any move";
    const short* box = source->GetBounds();
    // A copy of the bounds as they are now. box points into the entity and changes as it moves.
    const short before[6] = {box[0], box[1], box[2], box[3], box[4], box[5]};

    // Align Top in the first XY view with an entity off the line as the reference: the source
    // goes up by 264.
    Entity* reference = static_cast<Entity*>(map->GetEntities().GetTail());
    ASSERT_STREQ("info_notnull", reference->ValueForKey("classname"));
    map->SelectObject(reference, FALSE);
    map->SelectObject(source, FALSE);
    // The reference is at y 200 and the source at -64, so aligning their tops moves the source up
    // by 264.
    View(0)->AlignTop();
    ASSERT_EQ(before[3] + 264, box[3]) << "the source moved";
    EXPECT_EQ(StalePixels(), none) << "after Align";

    // A drag of the source alone in the first XY view, 40 pixels to the right (80 units).
    map->DeselectAll();
    map->SelectObject(source, FALSE);
    CMapXYView* xy = View(0);
    // The click lands on the centre of the source's box at height 32, projected into the first XY
    // view.
    CPoint at = Client(xy, (box[0] + box[1]) / 2, (box[2] + box[3]) / 2, 32);
    xy->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    // Moves in 3-pixel steps, 1 to 40, before the button goes up at +40. At half scale that is up
    // to 80 units.
    for (int i = 1; i <= 40; i += 3)
        xy->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + i, at.y));
    xy->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x + 40, at.y));
    // The check allows some slack below the full 80 units.
    ASSERT_GT(box[0], before[0] + 60) << "the source moved";
    EXPECT_EQ(StalePixels(), none) << "after a drag";

    // A nudge in the XZ window's depth view: the source goes along y.
    CMapZView* z = frames[2]->GetZView();
    ASSERT_NE(z, nullptr);
    z->Invalidate();
    z->UpdateWindow();
    const short y0 = box[2];
    // The selection's band, as the view drew it.
    const int row = z->m_rcBand.CenterPoint().y - z->GetDeviceScrollPosition().y;
    const int x = z->m_rcBand.CenterPoint().x;
    z->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, row));
    // Pressing on the band must start a move, or the nudge below would test nothing.
    ASSERT_EQ(z->m_nState, CMapZView::STATE_MOVE);
    // Twelve one-pixel moves upward, so the source changes along y in the XZ window's depth view.
    for (int i = 1; i <= 12; ++i)
        z->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, row - i));
    z->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, row - 12));
    ASSERT_NE(y0, box[2]) << "the source moved";
    EXPECT_EQ(StalePixels(), none) << "after a nudge";
}

// Deleting an entity joined to another by a target line takes its line off the screen in every
// plane view, whichever end goes.
TEST_F(TargetLineTest, ADeletedEntityLeavesNoPieceOfItsTargetLine)
{
    const std::vector<int> none(4, 0);
    ASSERT_EQ(StalePixels(), none) << "before the deletion";
    // The destination is selected, and its line must still draw cleanly before it is deleted.
    map->SelectObject(destination, TRUE);
    ASSERT_EQ(StalePixels(), none) << "with the destination selected";
    // Deleting the destination must also erase the target line that ended at it.
    ASSERT_TRUE(map->DeleteSelection(TRUE));
    EXPECT_EQ(StalePixels(), none) << "after the destination went";
    // The pair back, and the other end deleted.
    Entity* again = AddEntity(map, "info_null", "96 80 32");
    again->AddKeyValue("targetname", "t1");
    // The map is rebuilt and redrawn, so the line to the new destination is on screen before the
    // source is deleted.
    map->ObjectsRebuilt();
    map->UpdateAllViews(nullptr, HINT_REDRAW);
    ASSERT_EQ(StalePixels(), none) << "with the pair back";
    map->SelectObject(source, TRUE);
    ASSERT_EQ(StalePixels(), none) << "with the source selected";
    // Now the other end goes, and the line must vanish from every view.
    ASSERT_TRUE(map->DeleteSelection(TRUE));
    EXPECT_EQ(StalePixels(), none) << "after the source went";
}


