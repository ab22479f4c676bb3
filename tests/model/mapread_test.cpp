// Maps read as the file has them: unchanged faces written as read, damaged maps kept whole as far
// as they read, read errors told once per kind, formats not read refused.
#include "BrushBatch.h"
#include "DocumentFixture.h"
#include "MapReadFixture.h"
#include "MapText.h"
#include "QbspReading.h"
#include "SweepParts.h"
#include "Texture.h"
#include "Tokenizer.h"
#include "heapcount.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

const char kWorld[] = "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"w.wad\"\r\n";

std::string BoxBrush(int x0, int x1)
{
    return BoxText(x0, x1, "wall1");
}

int CountLinesEqual(const std::string& text, const char* line)
{
    std::istringstream in(text);
    std::string l;
    int n = 0;
    while (std::getline(in, l)) {
        l.erase(0, l.find_first_not_of(" \t"));
        l.erase(l.find_last_not_of(" \t\r") + 1);
        n += l == line;
    }
    return n;
}

// A brush whose faces hold the values they were read with is written with its lines as read:
// fractions, letter case and all; one that was changed is written as before.
TEST_F(MapRead, UnchangedFacesAreWrittenAsRead)
{
    const std::string sloped = "( 0 0 64.25 ) ( 0 64 64.25 ) ( 64 64 64.25 ) wall1 19.4723 31.9999 26.565 1 0.894428";
    std::string brush = "{\r\n" + sloped + "\r\n"
                        "( 0 0 0 ) ( 64 0 0 ) ( 64 64 0 ) Wall1 0 0 0 1 1\r\n"
                        "( 0 64 0 ) ( 0 64 64 ) ( 0 0 64 ) wall1 0 0 0 1 1\r\n"
                        "( 64 64 0 ) ( 64 0 0 ) ( 64 0 64 ) wall1 0 0 0 1 1\r\n"
                        "( 0 0 0 ) ( 0 0 64 ) ( 64 0 64 ) wall1 0 0 0 1 1\r\n"
                        "(0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 0 0 0 1 1\r\n}\r\n";
    ASSERT_TRUE(Open("a.map", kWorld + brush + "}\r\n"));
    const std::string asRead = "  {\r\n    " + sloped + "\r\n"
                               "    ( 0 0 0 ) ( 64 0 0 ) ( 64 64 0 ) Wall1 0 0 0 1 1\r\n"
                               "    ( 0 64 0 ) ( 0 64 64 ) ( 0 0 64 ) wall1 0 0 0 1 1\r\n"
                               "    ( 64 64 0 ) ( 64 0 0 ) ( 64 0 64 ) wall1 0 0 0 1 1\r\n"
                               "    ( 0 0 0 ) ( 0 0 64 ) ( 64 0 64 ) wall1 0 0 0 1 1\r\n"
                               "    (0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 0 0 0 1 1\r\n  }\r\n";
    EXPECT_NE(Save("b.map").find(asRead), std::string::npos) << dir.ReadFile("b.map");

    // Moved and moved back: the same values, so the same lines.
    Brush* b = FirstBrush();
    b->Move(16, 0, VIEW_XY);
    b->Move(-16, 0, VIEW_XY);
    EXPECT_NE(Save("c.map").find(asRead), std::string::npos);

    // Moved: written from its values, in whole units and the record's name.
    b->Move(16, 0, VIEW_XY);
    std::string moved = Save("d.map");
    EXPECT_EQ(moved.find("64.25"), std::string::npos);
    EXPECT_NE(moved.find(") WALL1 19 32 27 1.000000 0.894428\r\n"), std::string::npos) << moved;

    // Moved back but one face given another texture: that face is written from its values, the
    // others as read.
    b->Move(-16, 0, VIEW_XY);
    b->GetFace(3).texture = textures.FindTexture("other");
    std::string retextured = Save("e.map");
    std::string oneChanged = asRead;
    const std::string third = "    ( 64 64 0 ) ( 64 0 0 ) ( 64 0 64 ) wall1 0 0 0 1 1\r\n";
    oneChanged.replace(oneChanged.find(third), third.size(),
                       "    (   64   64    0 ) (   64    0    0 ) (   64    0   64 ) OTHER 0 0 0 1.000000 1.000000\r\n");
    EXPECT_NE(retextured.find(oneChanged), std::string::npos) << retextured;
}

// A scale or offset that no float or 16-bit field holds makes its brush one kept as read, told
// in the one box of kept brushes; the saves write it back as it was.
TEST_F(MapRead, NumbersThatDoNotFitKeepTheBrushAsRead)
{
    const char* faces[] = {
        "( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 0 0 0 1e39 1",      // a scale beyond a float
        "( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 0 0 0 1 -1e400",    // beyond a double
        "( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 99999 0 0 1 1",     // an offset beyond 16 bits
        "( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 0 1e39 0 1 1",
        "( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 0 0 -40000 1 1",   // a rotation
        "( 0 64 0 ) ( 64 64 0 ) ( 64 64 1e39 ) wall1 0 0 0 1 1",      // a point
        "( 0 64 0 ) ( 64 64 0 ) ( 64 64 -1e400 ) wall1 0 0 0 1 1",    // a point beyond a double
    };
    for (const char* face : faces) {
        SCOPED_TRACE(face);
        services->boxes.clear();
        std::string kept = "{\r\n( 0 0 64 ) ( 0 64 64 ) ( 64 64 64 ) wall1 0 0 0 1 1\r\n"
                           "( 0 0 0 ) ( 64 0 0 ) ( 64 64 0 ) wall1 0 0 0 1 1\r\n"
                           "( 0 64 0 ) ( 0 64 64 ) ( 0 0 64 ) wall1 0 0 0 1 1\r\n"
                           "( 64 64 0 ) ( 64 0 0 ) ( 64 0 64 ) wall1 0 0 0 1 1\r\n"
                           "( 0 0 0 ) ( 0 0 64 ) ( 64 0 64 ) wall1 0 0 0 1 1\r\n" +
                           std::string(face) + "\r\n}";
        std::string saved = RoundTrips(kWorld + BoxBrush(128, 192) + kept + "\r\n}\r\n");
        EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 1);
        EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), 1);
        EXPECT_EQ(BoxesWith("1 brush of the map cannot be built"), 2u) << AllBoxes(); // one per open
        EXPECT_NE(saved.find(kept), std::string::npos) << saved;
    }
}

// A point entity whose origin lies past the 16-bit coordinate range is shown where its box stops,
// at the range's end (never on the far side of the map), and told once for all such entities with
// their lines, as the brushes past the range are; unless it is moved, its origin is saved as read.
TEST_F(MapRead, OriginsPastTheCoordinateRangeAreToldAndSavedAsRead)
{
    auto light = [](const char* origin) {
        return std::string("{\r\n\"classname\" \"light\"\r\n\"origin\" \"") + origin + "\"\r\n}\r\n";
    };
    const std::string text = kWorld + BoxBrush(0, 64) + "}\r\n" + light("40000 0 -32769") + light("32767 0 -32768") +
                             light("0 -1e9 0");
    const std::string saved = RoundTrips(text);
    ASSERT_EQ(map->GetEntities().GetCount(), 4);
    auto boxOf = [this](int i) {
        const short* b = static_cast<Entity*>(map->GetEntities().GetAt(map->GetEntities().FindIndex(i)))->GetBounds();
        return std::vector<int>(b, b + 6);
    };
    EXPECT_EQ(boxOf(1), (std::vector<int>{32751, 32767, -16, 16, -32768, -32752}));
    EXPECT_EQ(boxOf(3), (std::vector<int>{-16, 16, -32768, -32752, -16, 16}));
    EXPECT_EQ(BoxesWith("The origin of the entity light lies outside the map's coordinate range (-32768 to 32767).\n"
                        "It is shown at the range's end and moved from there; unless it is moved, its origin is "
                        "written back as read.\n("),
              2u) << AllBoxes(); // one per open
    EXPECT_EQ(BoxesWith("2 entities, on lines 13, 21)"), 2u) << AllBoxes();
    for (const char* origin : {"40000 0 -32769", "32767 0 -32768", "0 -1e9 0"})
        EXPECT_NE(saved.find(std::string("\"origin\" \"") + origin + "\""), std::string::npos) << saved;
}

// The Entity Editor's Apply on an entity read past the coordinate range that leaves its origin as
// read is made, and the origin stays and is saved as read (a move by nothing would clamp it): a
// pair of a point entity or of a brush entity changed, or another point class chosen. An origin
// typed past the range is still refused.
TEST_F(MapRead, AnApplyThatLeavesAnOriginReadPastTheRangeKeepsIt)
{
    services->AddEntityClass("light", TestBox(-8, 8, -8, 8, -8, 8));
    services->AddEntityClass("info_null", TestBox(-4, 4, -4, 4, -4, 4));
    services->AddEntityClass("func_door", TestBox(-16, 16, -16, 16, -16, 16));
    const std::string light = "{\r\n\"classname\" \"light\"\r\n\"origin\" \"40000 0 -32769\"\r\n\"light\" \"300\"\r\n}\r\n";
    const std::string door = "{\r\n\"classname\" \"func_door\"\r\n\"origin\" \"40000 0 0\"\r\n" + BoxBrush(0, 64) + "}\r\n";
    struct Case
    {
        const char* what;
        const std::string& block;
        const char* key;
        const char* value;
        const char* origin;
        std::vector<int> box; // of the entity the Apply leaves, none for a brush entity
    };
    const Case cases[] = {
        {"a pair of a point entity", light, "light", "200", "40000 0 -32769", {32759, 32767, -8, 8, -32768, -32760}},
        {"a pair of a brush entity", door, "speed", "50", "40000 0 0", {}},
        {"another point class", light, "classname", "info_null", "40000 0 -32769", {32763, 32767, -4, 4, -32768, -32764}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Open("in.map", kWorld + BoxBrush(0, 64) + "}\r\n" + c.block));
        Entity* read = static_cast<Entity*>(map->GetEntities().GetTail());
        Select(read->GetBrushCount() ? static_cast<SThing*>(read->GetBrushes().GetHead()) : read);
        map->UpdateCurrentEntity();
        ASSERT_EQ(map->GetCurrentEntity(), read);
        Entity edited(*read);
        edited.SetMap(nullptr);
        if (edited.SetValueForKey(c.key, c.value) == Entity::KEY_MISSING)
            edited.AddKeyValue(c.key, c.value);
        services->boxes.clear();
        const BOOL applied = map->MakeEntityFromSelection(&edited);
        EXPECT_TRUE(applied);
        EXPECT_TRUE(services->boxes.empty()) << AllBoxes();
        if (!applied)
            continue;
        Entity* made = map->GetCurrentEntity();
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->ValueForKey(c.key), c.value);
        EXPECT_STREQ(made->ValueForKey("origin"), c.origin);
        if (!c.box.empty()) {
            EXPECT_EQ(std::vector<int>(made->GetBounds(), made->GetBounds() + 6), c.box);
        }
        EXPECT_NE(Save("out.map").find(std::string("\"origin\" \"") + c.origin + "\""), std::string::npos)
            << dir.ReadFile("out.map");
    }

    // Typed past the range, an origin is refused and the entity keeps the one it was read with.
    ASSERT_TRUE(Open("in.map", kWorld + BoxBrush(0, 64) + "}\r\n" + light));
    Entity* read = static_cast<Entity*>(map->GetEntities().GetTail());
    Select(read);
    map->UpdateCurrentEntity();
    Entity typed(*read);
    typed.SetMap(nullptr);
    typed.SetValueForKey("origin", "40001 0 -32769");
    services->boxes.clear();
    EXPECT_FALSE(map->MakeEntityFromSelection(&typed));
    EXPECT_EQ(BoxesWith("The origin \"40001 0 -32769\" lies outside"), 1u) << AllBoxes();
    EXPECT_STREQ(read->ValueForKey("origin"), "40000 0 -32769");
}

// The lines an entity keeps as the file has them (a pair that "key" "value" would not give back, a
// brush that cannot be built) belong to it through every edit that makes it anew from another: a
// class change of a point entity (a new entity from the template) or of a brush entity (a new one
// from the selected brushes and the template's pairs), an Apply of its own class, a part of its
// brushes made another entity (which copies its pairs, kept ones too, while the entity left keeps
// its kept brush before the brush that followed it), a pair removed from the template. The template
// is made as the Entity Editor makes its working copy. Each is saved in its place, as it was read;
// the save read again saves the same.
TEST_F(MapRead, KeptLinesStayWithTheirEntityWhenItIsMadeAnew)
{
    services->AddEntityClass("light", TestBox(-8, 8, -8, 8, -8, 8));
    services->AddEntityClass("info_null", TestBox(-4, 4, -4, 4, -4, 4));
    std::string kept = BoxBrush(200, 264);
    kept.replace(kept.find("wall1 0 0 0"), 11, "wall1 99999 0 0"); // an offset beyond 16 bits
    const std::string text = kWorld + BoxBrush(0, 64) + "}\r\n" +
                             "{\r\n\"classname\" \"light\"\r\n\"origin\" \"0 0 0\"\r\n) x\r\n\"light\" \"300\"\r\n}\r\n" +
                             "{\r\n\"classname\" \"func_door\"\r\n\"speed\" \"100\"\r\n\"message\"x\"hello\"\r\n"
                             "\"wait\" \"2\"\r\n" +
                             BoxBrush(100, 164) + kept + BoxBrush(300, 364) + "}\r\n";
    // What the save writes, by hand.
    const std::string brush100 = "  {\r\n"
                                 "    ( 100 0 64 ) ( 100 64 64 ) ( 164 64 64 ) wall1 0 0 0 1 1\r\n"
                                 "    ( 100 0 0 ) ( 164 0 0 ) ( 164 64 0 ) wall1 0 0 0 1 1\r\n"
                                 "    ( 100 64 0 ) ( 100 64 64 ) ( 100 0 64 ) wall1 0 0 0 1 1\r\n"
                                 "    ( 164 64 0 ) ( 164 0 0 ) ( 164 0 64 ) wall1 0 0 0 1 1\r\n"
                                 "    ( 100 0 0 ) ( 100 0 64 ) ( 164 0 64 ) wall1 0 0 0 1 1\r\n"
                                 "    ( 100 64 0 ) ( 164 64 0 ) ( 164 64 64 ) wall1 0 0 0 1 1\r\n"
                                 "  }\r\n";
    const std::string keptBrush = "  {\r\n"
                                  "( 200 0 64 ) ( 200 64 64 ) ( 264 64 64 ) wall1 99999 0 0 1 1\r\n"
                                  "( 200 0 0 ) ( 264 0 0 ) ( 264 64 0 ) wall1 0 0 0 1 1\r\n"
                                  "( 200 64 0 ) ( 200 64 64 ) ( 200 0 64 ) wall1 0 0 0 1 1\r\n"
                                  "( 264 64 0 ) ( 264 0 0 ) ( 264 0 64 ) wall1 0 0 0 1 1\r\n"
                                  "( 200 0 0 ) ( 200 0 64 ) ( 264 0 64 ) wall1 0 0 0 1 1\r\n"
                                  "( 200 64 0 ) ( 264 64 0 ) ( 264 64 64 ) wall1 0 0 0 1 1\r\n"
                                  "}\r\n";
    const std::string brush300 = "  {\r\n"
                                 "    ( 300 0 64 ) ( 300 64 64 ) ( 364 64 64 ) wall1 0 0 0 1 1\r\n"
                                 "    ( 300 0 0 ) ( 364 0 0 ) ( 364 64 0 ) wall1 0 0 0 1 1\r\n"
                                 "    ( 300 64 0 ) ( 300 64 64 ) ( 300 0 64 ) wall1 0 0 0 1 1\r\n"
                                 "    ( 364 64 0 ) ( 364 0 0 ) ( 364 0 64 ) wall1 0 0 0 1 1\r\n"
                                 "    ( 300 0 0 ) ( 300 0 64 ) ( 364 0 64 ) wall1 0 0 0 1 1\r\n"
                                 "    ( 300 64 0 ) ( 364 64 0 ) ( 364 64 64 ) wall1 0 0 0 1 1\r\n"
                                 "  }\r\n";
    const std::string light = "{\r\n  \"classname\" \"light\"\r\n  \"origin\" \"0 0 0\"\r\n  ) x\r\n  \"light\" \"300\"\r\n}\r\n";
    const std::string doorPairs = "  \"speed\" \"100\"\r\n  \"message\"x\"hello\"\r\n  \"wait\" \"2\"\r\n";
    const std::string door = "{\r\n  \"classname\" \"func_door\"\r\n" + doorPairs + brush100 + keptBrush + brush300 + "}\r\n";
    const std::string nullAsLight = "{\r\n  \"classname\" \"info_null\"\r\n  \"origin\" \"0 0 0\"\r\n  ) x\r\n  \"light\" \"300\"\r\n}\r\n";
    const std::string wall = "{\r\n  \"classname\" \"func_wall\"\r\n" + doorPairs + brush100 + keptBrush + brush300 + "}\r\n";
    const std::string slowDoor = "{\r\n  \"classname\" \"func_door\"\r\n  \"speed\" \"50\"\r\n  \"message\"x\"hello\"\r\n"
                                 "  \"wait\" \"2\"\r\n" + brush100 + keptBrush + brush300 + "}\r\n";
    const std::string doorLeft = "{\r\n  \"classname\" \"func_door\"\r\n" + doorPairs + keptBrush + brush300 + "}\r\n";
    const std::string partWall = "{\r\n  \"classname\" \"func_wall\"\r\n" + doorPairs + brush100 + "}\r\n";
    const std::string speedless = "{\r\n  \"classname\" \"func_wall\"\r\n  \"message\"x\"hello\"\r\n  \"wait\" \"2\"\r\n" +
                                  brush100 + keptBrush + brush300 + "}\r\n";
    const struct
    {
        const char* what;
        int light;   // 1: the light is selected; otherwise the door's first brushes, this many
        int brushes;
        std::vector<std::pair<const char*, const char*>> edits; // in the working copy; no value: removed
        std::vector<std::string> blocks; // the save's entities after the world, in order
    } cases[] = {
        {"a light made an info_null", 1, 0, {{"classname", "info_null"}}, {door, nullAsLight}},
        {"a func_door made a func_wall", 0, 2, {{"classname", "func_wall"}}, {light, wall}},
        {"a func_door's speed changed", 0, 2, {{"speed", "50"}}, {light, slowDoor}},
        {"a func_door's first brush made a func_wall", 0, 1, {{"classname", "func_wall"}}, {light, doorLeft, partWall}},
        {"a func_door made a func_wall without its speed", 0, 2, {{"speed", nullptr}, {"classname", "func_wall"}},
         {light, speedless}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Open("in.map", text));
        ASSERT_EQ(map->GetEntities().GetCount(), 3);
        Entity* read = static_cast<Entity*>(map->GetEntities().GetAt(map->GetEntities().FindIndex(c.light ? 1 : 2)));
        if (c.light) {
            Select(read);
        } else {
            POSITION pos = read->GetBrushes().GetHeadPosition();
            for (int i = 0; i < c.brushes; ++i)
                Select(static_cast<SThing*>(read->GetBrushes().GetNext(pos)));
        }
        map->UpdateCurrentEntity();
        ASSERT_EQ(map->GetCurrentEntity(), read);
        Entity working;
        working.CopyKeyValues(*read);
        working.SetMap(nullptr);
        for (const auto& edit : c.edits) {
            if (edit.second)
                EXPECT_EQ(working.SetValueForKey(edit.first, edit.second), Entity::VALUE_SET);
            else
                EXPECT_TRUE(working.RemoveKey(edit.first));
        }
        services->boxes.clear();
        ASSERT_TRUE(map->MakeEntityFromSelection(&working));
        EXPECT_TRUE(services->boxes.empty()) << AllBoxes();
        const std::string saved = Save("out.map");
        std::string blocks;
        for (const std::string& b : c.blocks)
            blocks += b;
        const size_t world = saved.find("}\r\n{\r\n");
        ASSERT_NE(world, std::string::npos) << saved;
        EXPECT_EQ(saved.substr(world + 3), blocks);
        ASSERT_TRUE(map->OnOpenDocument(Path("out.map")));
        EXPECT_EQ(Save("again.map"), saved);
    }
}

// A file cut off inside a brush or an entity: told once with the line where the block starts;
// what was read is kept and written back closed, so that the braces balance and a second round
// trip adds nothing.
TEST_F(MapRead, TextEndingInsideABlockIsKeptAndWrittenClosed)
{
    const std::string world = kWorld + BoxBrush(0, 64);
    struct Case
    {
        std::string text;
        const char* told;
        int brushes, kept;
    };
    const Case cases[] = {
        // Cut after two faces: the brush cannot be built; it is kept as read, closed.
        {world + "{\r\n( 0 0 64 ) ( 0 64 64 ) ( 64 64 64 ) wall1 0 0 0 1 1\r\n( 0 0 0 ) ( 64 0 0 ) ( 64 64 0 ) wall1 0 0 0 1 1",
         "brush that starts on line 12", 1, 1},
        // Cut after the last face of a whole brush, without its "}".
        {world + BoxBrush(128, 192).substr(0, BoxBrush(128, 192).size() - 3), "brush that starts on line 12", 2, 0},
        // Cut inside the world after a whole brush.
        {world, "entity that starts on line 1", 1, 0},
        // Cut inside a point entity.
        {world + "}\r\n{\r\n\"classname\" \"light\"\r\n\"origin\" \"0 0 0\"", "entity that starts on line 13", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        services->boxes.clear();
        std::string saved = RoundTrips(c.text);
        EXPECT_EQ(BoxesWith(c.told), 1u) << AllBoxes(); // the first open only: the save closed it
        EXPECT_EQ(BoxesWith(static_cast<LPCSTR>(Path("in.map"))), 1u);
        EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), c.brushes);
        EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), c.kept);
        EXPECT_EQ(CountLinesEqual(saved, "{"), CountLinesEqual(saved, "}")) << saved;
    }
}

// Damage part way keeps what was read before it: the world with its pairs and brushes stays, the
// message names the file and the line.
TEST_F(MapRead, DamagePartWayKeepsWhatWasReadBefore)
{
    const std::string start = "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"w.wad\"\r\n" + BoxBrush(0, 64) + BoxBrush(128, 192);
    // Cut in the middle of a face line.
    ASSERT_TRUE(Open("cut.map", start + "{\r\n( 0 0 64 ) ( 0 6"));
    EXPECT_STREQ(map->GetWorldEntity()->ValueForKey("wad"), "w.wad");
    EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 2);
    EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), 1);
    EXPECT_TRUE(services->BoxContains("brush that starts on line 20")) << AllBoxes();
    EXPECT_TRUE(services->BoxContains(Path("cut.map")));

    // A stray word in the world (a key without its value) is kept as read: the brush after it, the
    // rest of the world and the entity after it are read.
    services->boxes.clear();
    ASSERT_TRUE(Open("word.map", start + "junk\r\n" + BoxBrush(256, 320) + "}\r\n"
                                 "{\r\n\"classname\" \"info_player_start\"\r\n\"origin\" \"0 0 0\"\r\n}\r\n"));
    EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 3);
    ASSERT_EQ(map->GetWorldEntity()->GetKeptPairs().size(), 1u);
    EXPECT_STREQ(map->GetWorldEntity()->GetKeptPairs()[0].text, "junk");
    EXPECT_EQ(map->GetEntities().GetCount(), 2);
    EXPECT_STREQ(static_cast<Entity*>(map->GetEntities().GetTail())->ValueForKey("classname"), "info_player_start");
    EXPECT_EQ(BoxesWith("cannot be written as a pair (line 20)"), 1u) << AllBoxes();
    EXPECT_EQ(BoxesWith("Invalid token"), 0u) << AllBoxes();
    EXPECT_TRUE(services->BoxContains(Path("word.map")));
}

// A value that runs over a line end is told at its own line, and the lines it spans count: a later
// message names the line where its fault stands.
TEST_F(MapRead, LinesInsideAQuotedValueCount)
{
    // Lines 1-3 the world's start, 4-6 the value, 7-14 a brush, 15 the stray word.
    const std::string text = kWorld + std::string("\"message\" \"three\r\nlines\r\nlong\"\r\n") + BoxBrush(0, 64) +
                             "junk\r\n}\r\n";
    ASSERT_TRUE(Open("long.map", text));
    // The value itself (kept as read, for its line breaks) and the word.
    EXPECT_EQ(BoxesWith("cannot be written as a pair (lines 4, 15)"), 1u) << AllBoxes();
    EXPECT_FALSE(services->BoxContains("line 13")) << AllBoxes();
}

// One open shows at most one box of each kind, with the count and the first lines. A world of
// twenty brushes of which one lost its "{" reads whole: the face lines make a brush of their own.
TEST_F(MapRead, OneBoxPerKindWithCountAndFirstLines)
{
    std::string text = kWorld;
    for (int i = 0; i < 20; ++i) {
        std::string b = BoxBrush(i * 64, i * 64 + 64);
        text += i == 7 ? b.substr(3) : b;
    }
    text += "}\r\n";
    std::string saved = RoundTrips(text);
    EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 20);
    EXPECT_EQ(BoxesWith("Invalid token '(' parsing entity."), 1u) << AllBoxes();
    EXPECT_EQ(CountLinesEqual(saved, "{"), 21);

    // Forty faces with their scales missing, three kinds of lines not read, classes unknown.
    services->boxes.clear();
    text = kWorld;
    for (int i = 0; i < 40; ++i) {
        std::string b = BoxBrush(i * 64, i * 64 + 64);
        b.replace(b.find(" 1 1\r\n"), 6, "\r\n");
        text += b;
    }
    text += "{ trailing words\r\n" + BoxBrush(4000, 4064).substr(3);
    text.insert(text.rfind("\r\n(") + 2, "not a face\r\n");
    text.insert(text.rfind(" 1 1\r\n") + 4, " 7 8 9");
    text += "}\r\n";
    for (int i = 0; i < 30; ++i)
        text += "{\r\n\"classname\" \"monster_x\"\r\n\"origin\" \"0 0 0\"\r\n}\r\n";
    // Origins that cannot be read, and a value whose closing quote was lost: the map compilers
    // read the next line's key and its quote as part of the value, and the key after it with the
    // quote that was its own, which the file keeps as read.
    for (int i = 0; i < 12; ++i)
        text += "{\r\n\"classname\" \"monster_x\"\r\n\"origin\" \"0 0\"\r\n}\r\n";
    text += "{\r\n\"classname\" \"info_null\"\r\n\"message\" \"lost\r\n\"origin\" \"0 0 0\"\r\n}\r\n";
    ASSERT_TRUE(Open("many.map", text));
    EXPECT_EQ(services->boxes.size(), 5u) << AllBoxes();
    EXPECT_EQ(BoxesWith(("2 lines of " + std::string(Path("many.map")) +
                         " hold a key and value that cannot be written as a pair (lines 504, 505)")
                            .c_str()),
              1u)
        << AllBoxes();
    EXPECT_EQ(BoxesWith("Error reading in a brush's face, 40 faces."), 1u);
    EXPECT_TRUE(services->BoxContains("lines 5, 13, 21, 29, 37, 45, 53, 61, 69, 77 and 30 more"));
    EXPECT_TRUE(services->BoxContains("3 lines of ")) << AllBoxes();
    EXPECT_TRUE(services->BoxContains("monster_x (30: lines "));
    EXPECT_EQ(BoxesWith("The entity monster_x contains an invalid origin statement."), 1u);
    EXPECT_TRUE(services->BoxContains("12 entities, on lines "));
}

// A brush whose faces leave it open is kept as read and counted with the kept brushes.
TEST_F(MapRead, BrushThatEnclosesNoVolumeIsKept)
{
    std::string open = BoxBrush(0, 64);
    open.erase(open.find("( 0 0 0 ) ( 0 0 64 )"), open.find("}") - open.find("( 0 0 0 ) ( 0 0 64 )"));
    std::string saved = RoundTrips(kWorld + BoxBrush(128, 192) + open + "}\r\n");
    EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 1);
    EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), 1);
    EXPECT_TRUE(services->BoxContains("1 brush of the map cannot be built"));
    EXPECT_NE(saved.find(open.substr(0, open.size() - 2)), std::string::npos);
}

// Brushes that fail while their lines are read and brushes whose geometry fails afterwards are
// kept in the places the file gives them, among the brushes that are built, in every entity.
TEST_F(MapRead, FailedBrushesAreKeptInTheirPlaces)
{
    auto open = [](int x0, int x1) { // encloses no volume: its last two faces left out
        std::string b = BoxBrush(x0, x1);
        return b.substr(0, b.find("( " + std::to_string(x0) + " 0 0 ) ( " + std::to_string(x0) + " 0 64 )")) +
               "}\r\n";
    };
    auto badNumber = [](int x0, int x1) { // an offset beyond 16 bits
        std::string b = BoxBrush(x0, x1);
        b.replace(b.find("wall1 0 0 0"), 11, "wall1 99999 0 0");
        return b;
    };
    const std::vector<std::string> world = {BoxBrush(0, 64),     open(100, 164),      badNumber(200, 264),
                                            BoxBrush(300, 364),  open(400, 464),      badNumber(500, 564),
                                            open(600, 664),      BoxBrush(700, 764)};
    const std::vector<std::string> door = {open(1000, 1064), BoxBrush(1100, 1164), badNumber(1200, 1264)};
    std::string text = kWorld;
    for (const std::string& b : world)
        text += b;
    text += "}\r\n{\r\n\"classname\" \"func_door\"\r\n";
    for (const std::string& b : door)
        text += b;
    text += "}\r\n";
    const std::string saved = RoundTrips(text);
    EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 3);
    EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), 5);
    ASSERT_EQ(map->GetEntities().GetCount(), 2);
    const Entity* doorEntity = static_cast<const Entity*>(map->GetEntities().GetTail());
    EXPECT_EQ(doorEntity->GetBrushCount(), 1);
    EXPECT_EQ(doorEntity->GetKeptBrushCount(), 2);
    // Every brush in the file's order: the first line of each is found after the one before.
    size_t at = 0;
    for (const std::vector<std::string>* list : {&world, &door})
        for (const std::string& b : *list) {
            const std::string first = b.substr(3, b.find("\r\n", 3) - 3);
            const size_t found = saved.find(first, at);
            ASSERT_NE(found, std::string::npos) << first << "\n" << saved;
            at = found + first.size();
        }
    // The kept brushes' lines in the one box, in order.
    EXPECT_TRUE(services->BoxContains("7 brushes of the map cannot be built from their face lines (lines 12, 18, 34, "
                                      "40, 48, 65, 79)"))
        << AllBoxes();
}

// A map in the Valve 220 format (texture axes in square brackets) is refused: the open fails with
// the file and the line named, and the file stays as it was.
TEST_F(MapRead, Valve220MapsAreRefused)
{
    const std::string text = std::string(kWorld) + "\"mapversion\" \"220\"\r\n{\r\n"
                             "( 0 0 64 ) ( 0 64 64 ) ( 64 64 64 ) wall1 [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\r\n"
                             "( 0 0 0 ) ( 64 0 0 ) ( 64 64 0 ) wall1 [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\r\n}\r\n}\r\n";
    EXPECT_FALSE(Open("valve.map", text));
    ASSERT_EQ(services->boxes.size(), 1u) << AllBoxes();
    EXPECT_NE(services->boxes[0].text.find(std::string(Path("valve.map")) + " is a map in the Valve 220 format"),
              std::string::npos);
    EXPECT_NE(services->boxes[0].text.find("on line 6"), std::string::npos);
    EXPECT_EQ(dir.ReadFile("valve.map"), text);
    EXPECT_EQ(map->GetEntities().GetCount(), 0);
}

// The bench's map written with -o is the map it read: where the read is refused (a map in the Valve
// 220 format), the file named is left as it is, not made or cut short.
TEST_F(MapRead, TheBenchWritesNoMapItDidNotRead)
{
    char exe[MAX_PATH];
    ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
    CString bench = exe;
    bench = bench.Left(bench.ReverseFind('\\') + 1) + "morvane_bench.exe";
    dir.WriteFile("valve.map", std::string(kWorld) + "\"mapversion\" \"220\"\r\n{\r\n"
                                                    "( 0 0 64 ) ( 0 64 64 ) ( 64 64 64 ) wall1 [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\r\n"
                                                    "}\r\n}\r\n");
    dir.WriteFile("out.map", "the user's own text\r\n");
    CString command = "\"" + bench + "\" -n 1 -k -o \"" + Path("out.map") + "\" \"" + Path("valve.map") + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(::CreateProcessA(nullptr, command.GetBuffer(0), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                 nullptr, &si, &pi));
    // The bound only keeps a broken bench from hanging the test.
    ASSERT_EQ(::WaitForSingleObject(pi.hProcess, 120000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    EXPECT_NE(code, 0u);
    EXPECT_EQ(dir.ReadFile("out.map"), "the user's own text\r\n");
}

// Face numbers and texture names of a face line, as numbers and text (spacing aside).
std::vector<std::string> FaceLines(const std::string& text)
{
    std::vector<std::string> faces;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) {
        size_t at = l.find_first_not_of(" \t");
        if (at == std::string::npos || l[at] != '(')
            continue;
        std::string norm;
        std::string word;
        for (char& c : l)
            if (c == '(' || c == ')' || c == '\r' || c == '\t')
                c = ' ';
        std::istringstream words(l);
        while (words >> word) {
            char* end = nullptr;
            double v = std::strtod(word.c_str(), &end);
            if (end && *end == 0) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.9g", v);
                word = buf;
            }
            norm += word + " ";
        }
        faces.push_back(norm);
    }
    return faces;
}

// Every real map opened and saved with no edit gives faces with the same numbers and the same
// texture names, letter case included, as the file; the project's WADs spell every name in
// upper case. Skipped without the folder of real maps.
TEST_F(MapRead, RealMapsSavedUneditedKeepEveryFace)
{
    CString folder;
    std::vector<CString> names = RealMaps(folder);
    if (names.empty())
        GTEST_SKIP() << "no real maps in " << (LPCSTR)folder;
    int mapsDiffering = 0, facesDiffering = 0, faces = 0;
    for (const CString& name : names) {
        SCOPED_TRACE((LPCSTR)name);
        CFile file;
        ASSERT_TRUE(file.Open(folder + name, CFile::modeRead | CFile::shareDenyWrite));
        std::string original(static_cast<size_t>(file.GetLength()), '\0');
        file.Read(&original[0], static_cast<UINT>(original.size()));
        file.Close();
        ASSERT_TRUE(map->OnOpenDocument(folder + name));
        std::string saved = Save("real.map");
        std::vector<std::string> before = FaceLines(original), after = FaceLines(saved);
        int differ = 0;
        for (size_t i = 0; i < before.size(); ++i)
            differ += i >= after.size() || before[i] != after[i];
        differ += after.size() > before.size() ? static_cast<int>(after.size() - before.size()) : 0;
        std::cout << "  " << (LPCSTR)name << ": " << differ << " of " << before.size() << " faces differ\n";
        faces += static_cast<int>(before.size());
        facesDiffering += differ;
        mapsDiffering += differ != 0;
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(differ, 0);
    }
    std::cout << "  " << mapsDiffering << " of " << names.size() << " maps and " << facesDiffering << " of " << faces
              << " faces differ\n";
}

} // namespace

namespace {

// The windings that an open builds beside its reading are, bit for bit, the ones the brush
// builds again on this thread: planes, points, rounded points and box of every brush of every
// real map. Skipped without the folder of real maps.
TEST_F(MapRead, RealMapsWindingsBuiltBesideTheReadAreTheBrushesOwn)
{
    CString folder;
    std::vector<CString> names = RealMaps(folder);
    if (names.empty())
        GTEST_SKIP() << "no real maps in " << (LPCSTR)folder;
    for (const CString& name : names) {
        SCOPED_TRACE((LPCSTR)name);
        ASSERT_TRUE(map->OnOpenDocument(folder + name));
        int brushes = 0;
        for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;) {
            Entity* e = static_cast<Entity*>(map->GetEntities().GetNext(pos));
            for (POSITION bp = e->GetBrushes().GetHeadPosition(); bp; ++brushes) {
                const Brush& read = *static_cast<Brush*>(e->GetBrushes().GetNext(bp));
                Brush again(read);
                again.SetOwner(nullptr);
                again.BuildWindings();
                ASSERT_EQ(read.GetFaceCount(), again.GetFaceCount());
                for (int i = 0; i < read.GetFaceCount(); ++i) {
                    const Face& a = read.GetFace(i);
                    const Face& b = again.GetFace(i);
                    ASSERT_EQ(a.winding.size(), b.winding.size()) << "brush " << brushes << " face " << i;
                    ASSERT_EQ(0, std::memcmp(&a.normal, &b.normal, sizeof a.normal));
                    ASSERT_EQ(0, std::memcmp(&a.dist, &b.dist, sizeof a.dist));
                    ASSERT_EQ(0, std::memcmp(a.winding.data(), b.winding.data(), a.winding.size() * sizeof(CVector)));
                    ASSERT_EQ(0, std::memcmp(a.rounded.data(), b.rounded.data(), a.rounded.size() * sizeof a.rounded[0]));
                    // Classed as read from the planes its class needed, as by all of them.
                    ASSERT_EQ(a.cls, again.ClassifyFace(again.GetFace(i)));
                }
                ASSERT_EQ(0, std::memcmp(read.GetBounds(), again.GetBounds(), 6 * sizeof(short)));
            }
        }
        EXPECT_GT(brushes, 0);
    }
}

// Every real map cut off a third and two thirds of the way keeps what was read before the cut: the
// world with its brushes, at most one box of each kind, a save whose braces balance and that a
// second round trip leaves as it is. Skipped without the folder of real maps.
TEST_F(MapRead, RealMapsCutOffKeepWhatWasRead)
{
    CString folder;
    std::vector<CString> names = RealMaps(folder);
    if (names.empty())
        GTEST_SKIP() << "no real maps in " << (LPCSTR)folder;
    for (const CString& name : names) {
        CFile file;
        ASSERT_TRUE(file.Open(folder + name, CFile::modeRead | CFile::shareDenyWrite));
        std::string original(static_cast<size_t>(file.GetLength()), '\0');
        file.Read(&original[0], static_cast<UINT>(original.size()));
        file.Close();
        for (int third = 1; third <= 2; ++third) {
            SCOPED_TRACE(std::string((LPCSTR)name) + (third == 1 ? " cut at a third" : " cut at two thirds"));
            services->boxes.clear();
            const std::string cut = original.substr(0, original.size() * third / 3);
            ASSERT_TRUE(Open("cut.map", cut));
            EXPECT_STREQ(map->GetWorldEntity()->ValueForKey("classname"), "worldspawn");
            if (cut.size() > 100000) { // past the first brushes
                EXPECT_GT(map->GetWorldEntity()->GetBrushCount(), 0);
            }
            // The read errors, missing textures and the wad key: one box of each at most.
            EXPECT_LE(services->boxes.size(), 7u) << AllBoxes();
            EXPECT_EQ(BoxesWith("The text ends inside the "), 1u) << AllBoxes();
            std::string saved = RoundTrips(cut);
            EXPECT_EQ(CountLinesEqual(saved, "{"), CountLinesEqual(saved, "}"));
        }
    }
}

} // namespace

namespace {

// The bytes of one of the real maps; false when the folder of real maps does not hold it.
bool RealMapText(LPCSTR name, std::string& text, CString& path)
{
    CString folder;
    RealMaps(folder);
    path = folder + name;
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    char buf[65536];
    size_t n;
    text.clear();
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    std::fclose(f);
    return true;
}

// The bytes of one of the real maps; false, the skip said, when the folder does not hold it.
bool RealMapOrSaySkipped(LPCSTR name, std::string& text)
{
    CString path;
    if (RealMapText(name, text, path))
        return true;
    std::cout << "  skipped: " << (LPCSTR)path << " is not there\n";
    return false;
}

// A point entity without an origin: no class of the project is looked for.
const char kLight[] = "{\r\n\"classname\" \"light\"\r\n\"light\" \"200\"\r\n}\r\n";

// A CR that no LF follows ends a line as LF does: a map whose every line ends so (its first line a
// comment, as the maps of some editors begin) opens as its LF and CR LF copies do, with the same
// lines in its messages; CR LF is one line end. (Within a face line's numbers a CR is a blank, as
// the map compilers take it: a face whose scales a comment replaces reads alike.)
TEST_F(MapReadBytes, EveryKindOfLineEndReadsAlike)
{
    std::string brush = BoxBrush(0, 64);
    brush.insert(brush.find("( 0 0 0 ) ( 64 0 0 )"), "not a face\r\n");
    brush.replace(brush.rfind(" 1 1\r\n"), 4, " // no scales"); // its last face without scales
    const std::string text = "// Game: Quake\r\n// Format: Standard\r\n" + std::string(kWorld) +
                             "\"message\" \"two\r\nlines\"\r\n// brush 0\r\n" + brush + BoxBrush(128, 192) + "}\r\n" +
                             kLight;
    const OpenedMap lf = OpenAndSave(WithLineEnds(text, "\n"));
    EXPECT_EQ(lf.entities, 2);
    EXPECT_EQ(lf.brushes, 2);
    // The value over two lines (kept as read, its line break and all), the line in the brush that
    // is no face, the face without scales.
    EXPECT_TRUE(services->BoxContains("cannot be written as a pair (line 6)")) << AllBoxes();
    EXPECT_TRUE(services->BoxContains("1 line of ")) << AllBoxes();
    EXPECT_TRUE(services->BoxContains("(line 11)")) << AllBoxes();
    EXPECT_TRUE(services->BoxContains("Error reading in a brush's face.\n(")) << AllBoxes();
    EXPECT_TRUE(services->BoxContains(", line 16)")) << AllBoxes();
    for (const char* end : {"\r\n", "\r"}) {
        SCOPED_TRACE(end[1] ? "CR LF" : "CR");
        const OpenedMap other = OpenAndSave(WithLineEnds(text, end));
        EXPECT_EQ(other, lf);
        EXPECT_EQ(other.saved, lf.saved);
        EXPECT_EQ(other.boxes, lf.boxes);
    }
    // A CR alone before a CR LF: two line ends.
    std::string mixed = WithLineEnds(text, "\r\n");
    mixed.replace(mixed.find("\r\n// brush 0"), 2, "\r\r\n");
    OpenedMap m = OpenAndSave(mixed);
    EXPECT_TRUE(services->BoxContains("(line 12)")) << AllBoxes();
    EXPECT_TRUE(services->BoxContains(", line 17)")) << AllBoxes();
    EXPECT_EQ(m.brushes, 2);
}

// The real maps with every line end a CR alone (their first lines comments) open as their own
// files do: the same entities, brushes, brushes kept as read, messages and saved text (its line ends
// aside). A brush kept as its text is written with CR LF line ends, as the file's are, and its box
// says so. Skipped without the folder of real maps.
TEST_F(MapReadBytes, RealMapsWithCarriageReturnsAloneOpenAsTheirFiles)
{
    const std::string linesEnded =
        "\nA line of such a brush that ends with a CR alone gets a line feed after it, and such a brush that "
        "stands on one line with the rest of the map is written with each face and its \"}\" on a line of their "
        "own, so that the saved map reads back as this one.";
    for (const char* name : {"librequake_e2m2.map", "librequake_e0m8.map", "lq_greenwood.map", "spirit1dm3.map"}) {
        SCOPED_TRACE(name);
        std::string text;
        if (!RealMapOrSaySkipped(name, text))
            continue;
        const OpenedMap asFile = OpenAndSave(text);
        const OpenedMap crAlone = OpenAndSave(WithLineEnds(text, "\r"));
        std::cout << "  " << name << ": " << asFile << "; with CR alone: " << crAlone << "\n";
        EXPECT_GT(asFile.entities, 1);
        OpenedMap expected = asFile;
        for (std::string& box : expected.boxes) {
            if (box.find("cannot be built") == std::string::npos)
                continue;
            const size_t unchanged = box.find(" unchanged when");
            if (unchanged != std::string::npos)
                box.erase(unchanged, std::strlen(" unchanged"));
            box += linesEnded;
        }
        EXPECT_EQ(crAlone, expected);
    }
}

// One of the real maps without its comment lines (a comment runs to its line's end), with CR LF
// line ends, and the same on one line; false, the skip said, when the folder does not hold it.
bool RealMapOnLinesAndOneLine(LPCSTR name, std::string& lines, std::string& oneLine)
{
    std::string text;
    if (!RealMapOrSaySkipped(name, text))
        return false;
    lines.clear();
    oneLine.clear();
    std::istringstream in(WithLineEnds(text, "\n"));
    for (std::string l; std::getline(in, l);) {
        const size_t first = l.find_first_not_of(" \t");
        if (first != std::string::npos && l.compare(first, 2, "//") == 0)
            continue;
        lines += l + "\r\n";
        oneLine += l + " ";
    }
    return true;
}

// A real map written on one line (its comment lines taken out first: a comment runs to its line's
// end) opens as the map on its own lines does: the same entities and brushes, and a save of the same
// bytes. Skipped without the folder of real maps.
TEST_F(MapReadBytes, RealMapsOnOneLineSaveAsOnTheirOwnLines)
{
    for (const char* name : {"e3m5.map", "lq_greenwood.map", "spirit1dm3.map"}) {
        SCOPED_TRACE(name);
        std::string lines, oneLine;
        if (!RealMapOnLinesAndOneLine(name, lines, oneLine))
            continue;
        const OpenedMap asLines = OpenAndSave(lines);
        const OpenedMap asOneLine = OpenAndSave(oneLine);
        std::cout << "  " << name << ": " << asLines << "; on one line: " << asOneLine << "\n";
        EXPECT_GT(asLines.brushes, 100);
        EXPECT_EQ(asOneLine.entities, asLines.entities);
        EXPECT_EQ(asOneLine.brushes, asLines.brushes);
        EXPECT_EQ(asOneLine.kept, asLines.kept);
        EXPECT_TRUE(asOneLine.saved == asLines.saved);
    }
}

// A "}" after the last field read on a face line ends the brush as on a line of its own, and what
// follows it is read as if it began a line: "} }" ends the entity too, "} {" starts the next brush.
// Any other text there, a lone "{" among it, is told as not read.
TEST_F(MapReadBytes, ABraceAfterTheLastFieldEndsTheBrush)
{
    auto endingOnItsLastFace = [](int x0, int x1, const char* after) {
        std::string b = BoxBrush(x0, x1);
        return b.substr(0, b.size() - 5) + after; // without "\r\n}\r\n"
    };
    struct Case
    {
        const char* what;
        std::string text;
        bool notRead;
    };
    const Case cases[] = {
        {"1 1 }", kWorld + endingOnItsLastFace(0, 64, " }\r\n") + endingOnItsLastFace(128, 192, "\t}\r\n") + "}\r\n" + kLight,
         false},
        {"1 1 } }", kWorld + BoxBrush(0, 64) + endingOnItsLastFace(128, 192, " } }\r\n") + kLight, false},
        {"1 1 }}", kWorld + BoxBrush(0, 64) + endingOnItsLastFace(128, 192, " }}\r\n") + kLight, false},
        {"1 1 } {", kWorld + endingOnItsLastFace(0, 64, " } {\r\n") + BoxBrush(128, 192).substr(3) + "}\r\n" + kLight,
         false},
        {"1 1 {", kWorld + endingOnItsLastFace(0, 64, " {\r\n}\r\n") + BoxBrush(128, 192) + "}\r\n" + kLight, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services->boxes.clear();
        const std::string saved = RoundTrips(c.text);
        ASSERT_EQ(map->GetEntities().GetCount(), 2) << AllBoxes();
        EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 2);
        EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), 0);
        EXPECT_STREQ(EntityAt(1)->ValueForKey("classname"), "light");
        EXPECT_EQ(EntityAt(1)->GetBrushCount(), 0);
        EXPECT_EQ(BoxesWith("The text ends inside"), 0u) << AllBoxes();
        EXPECT_EQ(BoxesWith("1 line of "), c.notRead ? 1u : 0u) << AllBoxes(); // the first open's
        EXPECT_EQ(CountLinesEqual(saved, "{"), 4);
        EXPECT_EQ(CountLinesEqual(saved, "}"), 4);
        // The light stands after the world's end.
        EXPECT_NE(saved.find("  }\r\n}\r\n{\r\n  \"classname\" \"light\""), std::string::npos) << saved;
    }
}

// A NUL byte is read as the other control bytes are, never as the end of the text: between tokens
// it separates them, inside a quoted value it is left out (and told), in a face line's points,
// texture name or the numbers after it it makes the line one that cannot be read (the brush is kept
// as the file has it, every number saved, the NUL written as a blank), after the fields it is told
// as not read. Whatever follows it is read.
TEST_F(MapReadBytes, ANulByteIsReadNotTakenForTheEnd)
{
    const std::string nul(1, '\0');
    std::string inPoints = BoxBrush(0, 64);
    inPoints.replace(inPoints.find("( 0 0 64 )"), 10, "( 0 " + nul + " 64 )");
    std::string afterFields = BoxBrush(0, 64);
    afterFields.insert(afterFields.find(" 1 1\r\n") + 4, " " + nul + " junk");
    std::string inName = BoxBrush(0, 64);
    inName.insert(inName.find("wall1") + 4, nul);
    std::string inNumbers = BoxBrush(0, 64);
    inNumbers.replace(inNumbers.find("wall1 0 0 0 1 1"), 15, "wall1 8" + nul + " 16 0 1 1");
    struct Case
    {
        const char* what;
        std::string text;
        int brushes, kept;
        const char* told;
        const std::string* keptText;
    } cases[] = {
        {"between tokens", kWorld + BoxBrush(0, 64) + nul + nul + "\r\n" + BoxBrush(128, 192) + "}" + nul + kLight, 2, 0,
         nullptr, nullptr},
        {"in a value", std::string(kWorld) + "\"message\" \"a" + nul + "b\"\r\n" + BoxBrush(0, 64) + BoxBrush(128, 192) +
                           "}\r\n" + kLight,
         2, 0, "1 line of ", nullptr},
        {"in a face line's points", kWorld + inPoints + BoxBrush(128, 192) + "}\r\n" + kLight, 1, 1,
         "1 brush of the map cannot be built from its face lines (line 4)", &inPoints},
        {"in a texture name", kWorld + inName + BoxBrush(128, 192) + "}\r\n" + kLight, 1, 1,
         "1 brush of the map cannot be built from its face lines (line 4)", &inName},
        {"among the numbers after the name", kWorld + inNumbers + BoxBrush(128, 192) + "}\r\n" + kLight, 1, 1,
         "1 brush of the map cannot be built from its face lines (line 4)", &inNumbers},
        {"after the fields", kWorld + afterFields + BoxBrush(128, 192) + "}\r\n" + kLight, 2, 0, "1 line of ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services->boxes.clear();
        ASSERT_TRUE(Open("zero.map", c.text)); // ("nul" names the system's null device)
        ASSERT_EQ(map->GetEntities().GetCount(), 2) << AllBoxes();
        EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), c.brushes);
        EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), c.kept);
        EXPECT_STREQ(EntityAt(1)->ValueForKey("classname"), "light");
        EXPECT_EQ(BoxesWith("The text ends inside"), 0u) << AllBoxes();
        if (c.told) {
            EXPECT_EQ(BoxesWith(c.told), 1u) << AllBoxes();
            if (!c.kept) { // the read errors name the file
                EXPECT_TRUE(services->BoxContains(Path("zero.map")));
            }
        } else {
            EXPECT_TRUE(services->boxes.empty()) << AllBoxes();
        }
        const std::string saved = Save("out.map");
        EXPECT_EQ(CountLinesEqual(saved, "{"), 4) << saved;
        EXPECT_EQ(CountLinesEqual(saved, "}"), 4) << saved;
        if (c.keptText) { // written back as the file has it but for its NUL, a blank for the compilers
            std::string written = c.keptText->substr(0, c.keptText->size() - 2);
            written[written.find('\0')] = ' ';
            EXPECT_NE(saved.find(written), std::string::npos);
            EXPECT_EQ(saved.find('\0'), std::string::npos);
            EXPECT_EQ(BoxesWith("Only its NUL bytes are written as blanks"), 1u) << AllBoxes();
        }
    }
    EXPECT_STREQ(map->GetWorldEntity()->ValueForKey("wad"), "w.wad");
    ASSERT_TRUE(Open("value.map", cases[1].text));
    EXPECT_STREQ(map->GetWorldEntity()->ValueForKey("message"), "ab");
}

// The text with the first place of from replaced by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

// A face line whose numbers after the texture name hold a NUL byte, a CR alone, a control byte, a
// brace or another byte that is no number: the map saved from it is one that id's qbsp builds (it
// takes a NUL for the end of the file, a CR or a control byte for a blank and a brace against a
// number for part of it). A line with a token that is no number, or with a NUL, keeps its brush as
// read (the NUL a blank); one whose five numbers the blanks part is read and written back as read.
// Skipped without the compilers or the WAD.
TEST_F(MapReadBytes, AMapSavedFromADamagedFaceLineBuildsWithIdsQbsp)
{
    const std::string lacking = QbspLacking();
    if (!lacking.empty())
        GTEST_SKIP() << lacking;
    const CString maps = QbspMapsFolder(dir.Path());
    const std::string nul(1, '\0');
    const struct
    {
        std::string rest;
        bool kept;
    } cases[] = {
        {"flat_01_a 8" + nul + " 16 0 1 1", true},   {"flat_01_a 8 16\x01 0 1 1", false},
        {"flat_01_a 8 16 x0 1 1", true},             {"flat_01_a 8 16\r0 1 1", false},
        {"flat_01_a\r8 16 0 1 1", false},            {"flat_01_a 8 16 0 1}.0 1", true},
        {"flat_01_a 8 16 0 1 1.0}0", true},
    };
    QbspBuilds builds(maps);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rest);
        ASSERT_TRUE(Open("quake\\id1\\maps\\room.map", Room(c.rest)));
        EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), c.kept ? 1 : 0);
        const std::string saved = Save("quake\\id1\\maps\\saved.map");
        builds.Add("saved.map");
        // Every number of the line is in the saved file.
        std::string written = c.rest;
        if (written.find('\0') != std::string::npos)
            written[written.find('\0')] = ' ';
        EXPECT_NE(saved.find(written + "\r\n"), std::string::npos) << saved;
    }
    builds.Run();
    for (size_t i = 0; i < builds.Count(); ++i) {
        SCOPED_TRACE(cases[i].rest);
        const std::string& output = builds.Output(i);
        EXPECT_EQ(builds.Code(i), 0) << output;
        EXPECT_EQ(output.find("incomplete"), std::string::npos) << output;
        EXPECT_NE(::GetFileAttributesA(builds.Bsp(i)), INVALID_FILE_ATTRIBUTES) << output;
    }
}

// A "}" of its own after the five numbers of a face line ends its brush there, as id's qbsp reads
// it (it takes any byte up to the blank's and any from 0x80 on for a blank): a line with a number
// that cannot be read keeps its brush as the file has it to that brace; one whose five numbers were
// read gives its face, and what lies between them and the brace, when it is more than blanks, is
// told as not read. Whatever follows is read (the world's next brush, or the world's end and the
// player start after it). The saved braces pair and the save builds with qbsp where the compilers
// and the WAD are there.
TEST_F(MapReadBytes, ABraceEndingADamagedFaceLineEndsItsBrush)
{
    const CString maps = QbspMapsFolder(dir.Path());
    const std::string lacking = QbspLackingSaid();
    const std::string brushEnd = "flat_01_a 0 0 0 1 1\r\n}\r\n";
    const std::string room = Room("");
    const struct
    {
        std::string rest;
        bool kept;           // the brush is kept as its text
        bool notRead;        // some of the line is told as not read
        std::string written; // the line's end and what follows it in the save
    } cases[] = {
        {"flat_01_a 8x 16 0 1 1 }", true, false, "flat_01_a 8x 16 0 1 1 }\r\n"},
        {"flat_01_a 8x 16 0 1 1\x98}", true, false, "flat_01_a 8x 16 0 1 1\x98}\r\n"},
        {"flat_01_a 0 0 0 1 1x }", true, false, "flat_01_a 0 0 0 1 1x }\r\n"},
        {"flat_01_a 8 16\r0 1 1 }", false, false, "flat_01_a 8 16\r0 1 1\r\n  }\r\n"},
        {"flat_01_a 8\x01 16 0 1 1\t} // end", false, false, "flat_01_a 8\x01 16 0 1 1\r\n  }\r\n"},
        {"flat_01_a 0 0 0 1 1\x01}", false, true, "flat_01_a 0 0 0 1 1\r\n  }\r\n"},
        {"flat_01_a 0 0 0 1 1 \xc3\x98}", false, true, "flat_01_a 0 0 0 1 1\r\n  }\r\n"},
    };
    QbspBuilds builds(maps);
    std::vector<std::string> built; // what each build is of
    for (const auto& c : cases) {
        for (const bool last : {false, true}) {
            const std::string what = c.rest + (last ? ", the world's last brush" : ", the world's first brush");
            SCOPED_TRACE(what);
            std::string text = room;
            text.replace(last ? text.rfind(brushEnd) : text.find(brushEnd), brushEnd.size(), c.rest + "\r\n");
            // A line told after it: the CR alone in the line counts as a line end.
            text += "junk\r\n";
            ASSERT_TRUE(OpensAsTheRoom(text));
            EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), c.kept ? 5 : 6);
            EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), c.kept ? 1 : 0);
            EXPECT_EQ(BoxesWith("The text ends inside"), 0u) << AllBoxes();
            const int damagedLine = last ? 50 : 10;
            EXPECT_EQ(BoxesWith(("not read (line " + std::to_string(damagedLine) + ")").c_str()), c.notRead ? 1u : 0u)
                << AllBoxes();
            const int junkLine = 56 + static_cast<int>(std::count(c.rest.begin(), c.rest.end(), '\r'));
            EXPECT_EQ(BoxesWith((", line " + std::to_string(junkLine) + ")").c_str()), 1u) << AllBoxes();
            const std::string saved = Save("quake\\id1\\maps\\saved.map");
            // The line as read to its brace (the editor keeps no comment), or the face's fields.
            EXPECT_NE(saved.find(c.written), std::string::npos) << saved;
            EXPECT_EQ(std::count(saved.begin(), saved.end(), '{'), std::count(saved.begin(), saved.end(), '}'));
            if (!lacking.empty())
                continue;
            builds.Add("saved.map");
            built.push_back(what);
        }
    }
    builds.Run();
    for (size_t i = 0; i < builds.Count(); ++i) {
        SCOPED_TRACE(built[i]);
        EXPECT_EQ(builds.Code(i), 0) << builds.Output(i);
        EXPECT_NE(::GetFileAttributesA(builds.Bsp(i)), INVALID_FILE_ATTRIBUTES) << builds.Output(i);
    }
}

// The map text with its face line at pos (the texture name on; "flat_01_a 0 0 0 1 1") damaged: in
// place 1 to 5 the number there is replaced by the damage; in place 6 it follows the five numbers,
// and with braceToo the brush's own "}" after the line is taken out (the damage holding the brace).
std::string Damaged(std::string text, size_t pos, int place, const std::string& damage, bool braceToo)
{
    if (place <= 5)
        return text.replace(pos + 10 + 2 * static_cast<size_t>(place - 1), 1, damage);
    if (braceToo)
        text.erase(pos + 19, 3); // "\r\n}"
    return text.insert(pos + 19, " " + damage);
}

// Whatever the damage of a face line, a map that id's qbsp builds is saved into one that it builds,
// with the same number of brushes and entities: the editor reads the line token by token as qbsp
// does (the texture name, then five tokens whatever bytes they hold; only a "}" of its own after
// them ends the brush). Swept over a table of damage forms in each of the six token places after
// the name of the first and the last face line of the world's last brush, in a small room (and,
// after the last line, with the brush's own "}" left out), in parts that the program's shards share.
// Skipped without the compilers or the WAD.
class DamagedFaceLines : public SweepParts<MapReadBytes>
{
};

TEST_P(DamagedFaceLines, AMapThatIdsQbspBuildsIsSavedIntoOneItBuilds)
{
    const std::string lacking = QbspLacking();
    if (!lacking.empty())
        GTEST_SKIP() << lacking;
    const CString maps = QbspMapsFolder(dir.Path());
    const std::string room = Room("");
    const std::string face = "flat_01_a 0 0 0 1 1\r\n";
    const size_t lastBrush = room.rfind("{\r\n(");
    const size_t lines[] = {room.find(face, lastBrush), room.rfind(face)};
    const std::string forms[] = {"}",  "x}", "1.5}", "\x01}", "\xa0}", "\r}", "}x", "}}", "\r } ", "\"}\"",
                                 "[", "// a comment"};
    std::vector<std::pair<std::string, std::string>> variants;
    // The room builds with every form in the five number places but the comment.
    std::vector<bool> builds;
    for (size_t line : lines)
        for (int place = 1; place <= 6; ++place)
            for (const std::string& form : forms)
                for (const bool braceToo : {false, true})
                    if (!braceToo || (place == 6 && line == lines[1])) {
                        variants.push_back({"place " + std::to_string(place) + " of line " + std::to_string(line) +
                                                ": \"" + form + (braceToo ? "\" without the brush's own }" : "\""),
                                            Damaged(room, line, place, form, braceToo)});
                        builds.push_back(place <= 5 && form != "// a comment");
                    }
    ASSERT_EQ(std::count(builds.begin(), builds.end(), true), 2 * 5 * 11);
    const std::vector<std::pair<std::string, std::string>> share = Share(variants);
    const std::vector<bool> shareBuilds = Share(builds);
    const size_t built = SweepAgainstQbsp(maps, share);
    std::cout << "  " << built << " of " << share.size() << " damaged maps (" << Part() << " of "
              << variants.size() << ") build with qbsp; so do their saves, with the same entities\n";
    EXPECT_GE(built, static_cast<size_t>(std::count(shareBuilds.begin(), shareBuilds.end(), true)));
}

INSTANTIATE_TEST_SUITE_P(Parts, DamagedFaceLines, SweepPartNumbers());


// A run of id's qbsp is qbsp's own process alone, its output going to the test all the same: the
// tests run qbsp some hundreds of times, and under Wine every process more (a console host beside
// each run) is a program to start, which takes longer than qbsp's build of a room and asks Wine's
// server, which every test program running shares, for far more. Skipped without the compilers or
// the WAD.
TEST_F(MapReadBytes, ARunOfIdsQbspIsOneProcess)
{
    const std::string lacking = QbspLacking();
    if (!lacking.empty())
        GTEST_SKIP() << lacking;
    const CString maps = QbspMapsFolder(dir.Path());
    dir.WriteFile("quake\\id1\\maps\\room.map", Room(""));
    const QbspTally before = QbspRunsSoFar();
    std::string output;
    EXPECT_EQ(RunQbsp(maps, "room.map", output), 0) << output;
    EXPECT_EQ(QbspCount(output, "brushes"), 6) << output;
    const QbspTally after = QbspRunsSoFar();
    ASSERT_EQ(after.uncounted, before.uncounted) << "the processes of a run were not counted";
    EXPECT_GE(after.runs - before.runs, 1);
    EXPECT_EQ(after.processes - before.processes, after.runs - before.runs);
}

// Faces framed as id's qbsp frames them, by tokens and not by lines: a brush written on one line
// and two faces on one line are read whole, nothing told; a face whose points run over a line end
// is read on, as qbsp reads it (its lines are written back as read), and one that holds a "}" among
// its numbers too keeps its brush as the file has it, to its own "}". A brace or a parenthesis in quotes is the mark itself (a "{" in quotes begins
// the brush, a "}" ends it, a face begun with a "(" in quotes keeps its brush as the file has it),
// and a comment runs to its LF, past a CR alone and the "}" after it. Every other brush and the
// player start are read, and the save builds with qbsp, with its brushes and entities, where the
// compilers and the WAD are there.
TEST_F(MapReadBytes, FacesAreFramedByTokensNotLines)
{
    const std::string room = Room("");
    const size_t last = room.rfind("{\r\n(");
    const size_t lastEnd = room.find("}\r\n", last) + 3;
    const std::string brush = room.substr(last, lastEnd - last);
    std::string oneLine = brush;
    for (size_t at; (at = oneLine.find("\r\n")) != oneLine.size() - 2;)
        oneLine.replace(at, 2, " ");
    std::string twoFaces = brush;
    twoFaces.replace(twoFaces.find("\r\n", 3), 2, " ");
    std::string overTwoLines = brush;
    overTwoLines.replace(overTwoLines.find(") (", overTwoLines.find(") (") + 1), 3, ")\r\n(");
    std::string braceAmong = overTwoLines;
    braceAmong.replace(braceAmong.find("flat_01_a 0 0 0 1 1"), 19, "flat_01_a } 0 0 1 1");
    std::string quotedOpen = brush;
    quotedOpen.replace(0, 1, "\"{\"");
    std::string quotedClose = brush;
    quotedClose.replace(quotedClose.size() - 3, 1, "\"}\"");
    // The last face begun with a "(" in quotes, the brush's "}" after its numbers.
    std::string quotedFace = brush;
    quotedFace.replace(quotedFace.size() - 5, 3, " }");
    quotedFace.replace(quotedFace.rfind("\r\n(") + 2, 1, "\"(\"");
    std::string commentAfterFace = brush;
    commentAfterFace.insert(commentAfterFace.find("\r\n", 3), " // a\r}");
    std::string commentAfterBrace = brush;
    commentAfterBrace.insert(1, " //\r}");
    std::string commentLine = brush;
    commentLine.insert(commentLine.rfind("\r\n(") + 2, "// b\r}\r\n");
    const struct
    {
        const char* what;
        std::string brush;
        int brushes, kept;
    } cases[] = {
        {"a brush on one line", oneLine, 6, 0},
        {"two faces on one line", twoFaces, 6, 0},
        {"a face over two lines", overTwoLines, 6, 0},
        {"a face over two lines with a brace among its numbers", braceAmong, 5, 1},
        {"a brush begun by a brace in quotes", quotedOpen, 6, 0},
        {"a brush ended by a brace in quotes", quotedClose, 6, 0},
        {"a face begun by a parenthesis in quotes", quotedFace, 5, 1},
        {"a comment past a CR alone after a face", commentAfterFace, 6, 0},
        {"a comment past a CR alone after the brush's brace", commentAfterBrace, 6, 0},
        {"a comment past a CR alone on a line between faces", commentLine, 6, 0},
    };
    const CString maps = QbspMapsFolder(dir.Path());
    const std::string lacking = QbspLackingSaid();
    SavesBuildAsTheirMaps builds(maps, lacking);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = room.substr(0, last) + c.brush + room.substr(lastEnd);
        ASSERT_TRUE(OpensAsTheRoom(text));
        EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), c.brushes);
        EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), c.kept);
        EXPECT_EQ(BoxesWith("not read") + BoxesWith("The text ends inside"), 0u) << AllBoxes();
        const std::string saved = Save("quake\\id1\\maps\\saved.map");
        if (c.kept) { // written back as read
            EXPECT_NE(saved.find(c.brush.substr(0, c.brush.size() - 2)), std::string::npos) << saved;
        }
        builds.Add(c.what);
    }
    builds.Expect();
}

// Entities framed as id's qbsp frames them: a value without quotes after its key, alone on the
// line, is the value (it does not take in the text up to the next quote, brushes and all); a "}" in
// quotes ends an entity and a "{" in quotes begins one. Every brush and entity is read, and the save
// builds with qbsp, with its brushes and entities, where the compilers and the WAD are there.
TEST_F(MapReadBytes, EntitiesAreFramedAsIdsQbspFramesThem)
{
    const std::string room = Room("");
    const std::string worldStart = "\"wad\" \"lq_dev.wad\"\r\n";
    const std::string worldEnd = "}\r\n{\r\n\"classname\" \"info_player_start\"";
    auto with = [&](const std::string& from, const std::string& to) { return Replaced(room, from, to); };
    const struct
    {
        const char* what;
        std::string text;
        const char* key;
        const char* value;
    } cases[] = {
        {"a value without quotes", with(worldStart, worldStart + "\"message\" hello\r\n"), "message", "hello"},
        {"a value without quotes before a comment", with(worldStart, worldStart + "\"//\" c // c\r\n"), "//", "c"},
        {"a world ended by a brace in quotes", with(worldEnd, "\"}\"" + worldEnd.substr(1)), "wad", "lq_dev.wad"},
        {"an entity begun by a brace in quotes", with(worldEnd, "}\r\n\"{\"" + worldEnd.substr(4)), "wad",
         "lq_dev.wad"},
    };
    const CString maps = QbspMapsFolder(dir.Path());
    const std::string lacking = QbspLackingSaid();
    SavesBuildAsTheirMaps builds(maps, lacking);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpensAsTheRoom(c.text));
        EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 6);
        EXPECT_STREQ(map->GetWorldEntity()->ValueForKey(c.key), c.value);
        EXPECT_EQ(BoxesWith("not read") + BoxesWith("Invalid token"), 0u) << AllBoxes();
        Save("quake\\id1\\maps\\saved.map");
        builds.Add(c.what);
    }
    builds.Expect();
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// An entity's pairs in their order.
Pairs PairsOf(Entity* e)
{
    Pairs pairs;
    for (POSITION pos = e->GetKeyValues().GetHeadPosition(); pos;) {
        const CKeyValue* kv = static_cast<const CKeyValue*>(e->GetKeyValues().GetNext(pos));
        pairs.emplace_back(static_cast<LPCSTR>(kv->GetKey()), static_cast<LPCSTR>(kv->GetValue()));
    }
    return pairs;
}

// Key/value lines as id's qbsp reads them: any token but a brace is a key, and the next token on its
// line is its value, quoted or not; further tokens on the line are further pairs. A pair that the
// editor writes back as "key" "value" is read as one; one that it could not write so (a double
// quote inside a word, a line break inside quotes, a key that is a parenthesis) is kept as the file
// has it, told once, and written back in its place among the pairs. The save saved again is the
// same; it builds with qbsp with the same brushes, entities and pairs where the compilers and the
// WAD are there.
TEST_F(MapReadBytes, KeyValueLinesAreReadAsIdsQbspReadsThem)
{
    const std::string room = Room("");
    const std::string wad = "\"wad\" \"lq_dev.wad\"\r\n";
    const std::string start = "\"classname\" \"info_player_start\"\r\n";
    auto after = [&](const std::string& line, const std::string& text) {
        std::string t = room;
        return t.insert(t.find(line) + line.size(), text + "\r\n");
    };
    const Pairs world = {{"classname", "worldspawn"}, {"wad", "lq_dev.wad"}};
    auto worldWith = [&](Pairs more) {
        more.insert(more.begin(), world.begin(), world.end());
        return more;
    };
    auto startWith = [&](Pairs more) {
        more.insert(more.begin(), {"classname", "info_player_start"});
        more.push_back({"origin", "0 0 0"});
        return more;
    };
    const struct
    {
        const char* what;
        std::string text;
        Pairs world, start;
        std::string kept; // the line kept as read, in the world or in the player start
    } cases[] = {
        {"an unquoted value of several words", after(start, "\"angle\" 384 -768 136"), world,
         startWith({{"angle", "384"}, {"-768", "136"}}), ""},
        {"an unquoted value and a pair after it", after(wad, "\"message\" hello \"sounds\" \"1\""),
         worldWith({{"message", "hello"}, {"sounds", "1"}}), startWith({}), ""},
        {"an unquoted key", after(start, "spawnflags 2049"), world, startWith({{"spawnflags", "2049"}}), ""},
        {"two pairs on a line", after(wad, "\"a\" \"b\" c d"), worldWith({{"a", "b"}, {"c", "d"}}), startWith({}),
         ""},
        {"a value that is a brace", after(wad, "\"message\" }"), worldWith({{"message", "}"}}), startWith({}), ""},
        {"a CR alone before the value", after(start, "\"angle\"\r90"), world, startWith({{"angle", "90"}}), ""},
        {"a key that is a parenthesis", after(wad, "( \"light\""), world, startWith({}), "( \"light\""},
        {"a key that is a closing parenthesis", after(start, ") x"), world, startWith({}), ") x"},
        {"a double quote inside an unquoted value", after(start, "\"sounds\" \x01" "3\""), world, startWith({}),
         "\"sounds\" \x01" "3\""},
        {"a high byte for a key's closing quote", after(start, "\"spawnflags\xff \"1\""), world, startWith({}),
         "\"spawnflags\xff \"1\""},
        {"a word against the quotes", after(wad, "\"message\"x\"hello\""), world, startWith({}),
         "\"message\"x\"hello\""},
        {"a quoted value over two lines", after(wad, "\"message\" \"two\r\nlines\""), world, startWith({}),
         "\"message\" \"two\r\nlines\""},
    };
    const CString maps = QbspMapsFolder(dir.Path());
    const std::string lacking = QbspLackingSaid();
    SavesBuildAsTheirMaps builds(maps, lacking);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpensAsTheRoom(c.text));
        Entity* const player = EntityAt(1);
        EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 6);
        EXPECT_EQ(PairsOf(map->GetWorldEntity()), c.world);
        EXPECT_EQ(PairsOf(player), c.start);
        const size_t kept = map->GetWorldEntity()->GetKeptPairs().size() + player->GetKeptPairs().size();
        EXPECT_EQ(kept, c.kept.empty() ? 0u : 1u);
        EXPECT_EQ(BoxesWith("cannot be written as a pair"), c.kept.empty() ? 0u : 1u) << AllBoxes();
        EXPECT_EQ(BoxesWith("not read") + BoxesWith("Invalid token"), 0u) << AllBoxes();
        const std::string saved = Save("quake\\id1\\maps\\saved.map");
        if (!c.kept.empty()) { // in its place: after the pairs before it, before those after it
            const std::string before = c.text.find(c.kept) > c.text.find(start) ? "  " + start + "  " : "  " + wad + "  ";
            EXPECT_NE(saved.find(before + c.kept + "\r\n"), std::string::npos) << saved;
        }
        ExpectTheSaveSavedAgainAlike(saved);
        builds.Add(c.what);
    }
    builds.Expect();
}

// The texts of an entity's kept pairs, in their order.
std::vector<std::string> KeptPairsOf(Entity* e)
{
    std::vector<std::string> texts;
    for (const Entity::KeptPair& k : e->GetKeptPairs())
        texts.push_back(static_cast<LPCSTR>(k.text));
    return texts;
}

// A key whose value is not on its line (id's qbsp refuses the map; a user opens it to mend it) is
// kept as the file has it, its token alone, and the next line is read as it stands: no brush or
// entity after it is taken for its value. Told once with the other kept pairs; the save holds it on
// a line of its own, and the save saved again is the same. Separators between a key and its value
// (a NUL, a tab, a control byte) are no words: the pair reads whole.
TEST_F(MapReadBytes, AKeyWithoutItsValueOnItsLineIsKeptAndWhatFollowsIsRead)
{
    const std::string room = Room("");
    const std::string wad = "\"wad\" \"lq_dev.wad\"\r\n";
    const std::string start = "{\r\n\"classname\" \"info_player_start\"";
    auto inWorld = [&](const std::string& lines) { return Replaced(room, wad, wad + lines); };
    // An entity of the class with the lines (and a brush) before the player start.
    auto before = [&](const char* cls, const std::string& lines, bool brush) {
        return Replaced(room, start,
                        "{\r\n\"classname\" \"" + std::string(cls) + "\"\r\n" + lines +
                            (brush ? BoxText(-64, 64, "flat_01_a") : std::string()) + "}\r\n" + start);
    };
    const Pairs world = {{"classname", "worldspawn"}, {"wad", "lq_dev.wad"}};
    QbspMapsFolder(dir.Path());
    const struct
    {
        const char* what;
        std::string text;
        Pairs pairs; // of the world, or of the entity before the player start
        std::vector<std::string> kept;
    } cases[] = {
        {"a third word in the world", inWorld("\"a\" \"b\" \"c\"\r\n"),
         {world[0], world[1], {"a", "b"}}, {"\"c\""}},
        {"a key alone on its line", inWorld("\"message\"\r\n"), world, {"\"message\""}},
        {"a key and a comment", inWorld("\"message\" // to be written\r\n"), world, {"\"message\""}},
        {"a light's last line", before("light", "\"origin\" \"0 0 32\"\r\n\"_color\"\r\n", false),
         {{"classname", "light"}, {"origin", "0 0 32"}}, {"\"_color\""}},
        {"words in a door", before("func_door", "speed 100 wait\r\n", true),
         {{"classname", "func_door"}, {"speed", "100"}}, {"wait"}},
        {"a quote inside a value", before("light", "\"noise\" a\"b c\r\n", false),
         {{"classname", "light"}}, {"\"noise\" a\"b", "c"}},
        {"a quote inside an origin", before("light", "\"origin\" 300\"-600 100\r\n", false),
         {{"classname", "light"}}, {"\"origin\" 300\"-600", "100"}},
        {"a value on the next line", before("light", "\"origin\"\r\n\"0 0 32\"\r\n", false),
         {{"classname", "light"}}, {"\"origin\"", "\"0 0 32\""}},
        {"a word and a quoted string", inWorld("\"message\" x \"hello\"\r\n"),
         {world[0], world[1], {"message", "x"}}, {"\"hello\""}},
        {"a NUL between", inWorld(std::string("\"message\"\0\"hello\"\r\n", 19)),
         {world[0], world[1], {"message", "hello"}}, {}},
        {"a tab and a control byte between", inWorld("\"message\"\t\x01 \"hello\"\r\n"),
         {world[0], world[1], {"message", "hello"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services->boxes.clear();
        ASSERT_TRUE(Open("quake\\id1\\maps\\room.map", c.text)) << AllBoxes();
        const bool inTheWorld = c.pairs[0].second == "worldspawn";
        const int entities = map->GetEntities().GetCount();
        Entity* const e = entities == 2 ? map->GetWorldEntity() : EntityAt(1);
        ASSERT_EQ(entities, inTheWorld ? 2 : 3) << AllBoxes();
        EXPECT_STREQ(EntityAt(entities - 1)->ValueForKey("classname"), "info_player_start");
        EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 6);
        if (!inTheWorld) {
            EXPECT_EQ(e->GetBrushCount(), c.pairs[0].second == "func_door" ? 1 : 0);
        }
        EXPECT_EQ(PairsOf(e), c.pairs);
        EXPECT_EQ(KeptPairsOf(e), c.kept);
        EXPECT_EQ(BoxesWith("cannot be written as a pair"), c.kept.empty() ? 0u : 1u) << AllBoxes();
        if (!c.kept.empty()) {
            // The box counts lines: two pieces kept on one line are one line.
            std::set<int> keptLines;
            for (size_t from = 0, i = 0; i < c.kept.size(); ++i) {
                const size_t at = c.text.find(c.kept[i], from);
                from = at + c.kept[i].size();
                keptLines.insert(static_cast<int>(1 + std::count(c.text.begin(), c.text.begin() + at, '\n')));
            }
            EXPECT_EQ(BoxesWith(keptLines.size() == 1 ? "1 line of " : "2 lines of "), 1u) << AllBoxes();
            // The box names what is kept, each with its line, and nothing else: not the pair read
            // before it on its line.
            std::string named = "Kept as read:";
            size_t from = 0;
            for (const std::string& k : c.kept) {
                const size_t at = c.text.find(k, from);
                ASSERT_NE(at, std::string::npos) << k;
                from = at + k.size();
                named += "\nline " + std::to_string(1 + std::count(c.text.begin(), c.text.begin() + at, '\n')) + ": " + k;
            }
            for (const auto& b : services->boxes) {
                if (b.text.find("cannot be written as a pair") != std::string::npos) {
                    EXPECT_EQ(b.text.substr(b.text.find("Kept as read:")), named) << b.text;
                }
            }
        }
        EXPECT_EQ(BoxesWith("not read") + BoxesWith("Invalid token"), 0u) << AllBoxes();
        const std::string saved = Save("quake\\id1\\maps\\saved.map");
        for (const std::string& k : c.kept)
            EXPECT_NE(saved.find("  " + k + "\r\n"), std::string::npos) << saved;
        ExpectTheSaveSavedAgainAlike(saved);
    }
}

// What the reader passes over after a damaged token ends where its line ends, as the box counts lines:
// in a text whose lines end with a CR alone (where the compilers' line runs to the file's end), or
// with one LF among them, a stray word after a face's numbers is passed over to its CR, and the face
// lines after it are read. A box brush with a seventh face that cuts a corner keeps its seven faces
// whichever face holds the word; the room whose first wall holds it on its third face shows every
// wall. Told by the word's line; the save saved again is the same, and reads as the text with CR LF.
TEST_F(MapReadBytes, WhatADamagedLinePassesOverEndsWithItsLine)
{
    std::string seven = BoxBrush(0, 64);
    seven.insert(seven.rfind("}\r\n"), "( 64 64 48 ) ( 64 48 64 ) ( 48 64 64 ) wall1 0 0 0 1 1\r\n");
    // The stray word after the numbers of the face on the given line of the brush (1 to 7).
    auto stray = [](std::string text, size_t from, int face) {
        size_t at = from;
        for (int i = 0; i < face; ++i)
            at = text.find(" 1 1\r\n", at) + 4;
        return text.insert(at, " 7");
    };
    const std::string room = Room("");
    const size_t firstWall = room.find("( -256");
    const struct
    {
        const char* what;
        std::string text; // with CR LF
        int strayLine;
    } cases[] = {
        {"on the first face", kWorld + stray(seven, 0, 1) + "}\r\n" + kLight, 5},
        {"on the third face", kWorld + stray(seven, 0, 3) + "}\r\n" + kLight, 7},
        {"on the cutting face", kWorld + stray(seven, 0, 7) + "}\r\n" + kLight, 11},
        {"on the room's third face", stray(room, firstWall, 3), 7},
    };
    for (const auto& c : cases) {
        const bool isRoom = c.text.find("info_player_start") != std::string::npos;
        std::string oneLf = WithLineEnds(c.text, "\r");
        oneLf[oneLf.rfind('\r', oneLf.size() - 2)] = '\n';
        const std::pair<const char*, std::string> forms[] = {
            {"CR LF", c.text}, {"CR alone", WithLineEnds(c.text, "\r")}, {"CR alone but one LF", oneLf}};
        std::string asCrLf;
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(c.what) + ", " + form.first);
            services->boxes.clear();
            const std::string saved = RoundTrips(form.second);
            ASSERT_EQ(map->GetEntities().GetCount(), 2) << AllBoxes();
            EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), 0);
            if (isRoom) {
                EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 6);
            } else {
                ASSERT_EQ(map->GetWorldEntity()->GetBrushCount(), 1);
                EXPECT_EQ(FirstBrush()->GetFaceCount(), 7);
            }
            // The first open's boxes: the word's line alone is told.
            EXPECT_EQ(BoxesWith(("1 line of " + std::string(Path("in.map")) + " was not read (line " +
                                 std::to_string(c.strayLine) + ")")
                                    .c_str()),
                      1u)
                << AllBoxes();
            const std::string lf = WithLineEnds(saved, "\n");
            if (asCrLf.empty())
                asCrLf = lf;
            EXPECT_EQ(lf, asCrLf);
        }
    }
}

// A "{" whose first token after it is a pair's key begins an entity wherever it stands: the entity
// before it (and a brush in it) has lost its "}". A light without its "}" before a door, a stray "(",
// face line or "{x" before the world's "}": every entity of the file opens, the door with its pairs and
// its brush, the missing brace told once, and the save saved again is the same. Face lines read as a
// brush without its "{" leave the world its "}" when an entity follows it, and are written back where
// they stood: the save adds no line. A word that begins with "{" is a key, as the compilers read it: a
// pair with its value, kept as read without one. With every line ending in a CR alone the same holds
// where no value or number of a damaged line is read across a CR, as the compilers read them.
TEST_F(MapReadBytes, AnEntityWithoutItsClosingBraceEndsWhereTheNextBegins)
{
    QbspMapsFolder(dir.Path());
    const std::string door = "{\r\n\"classname\" \"func_door\"\r\n\"angle\" \"-1\"\r\n" + BoxBrush(128, 192) + "}\r\n";
    const std::string light = "{\r\n\"classname\" \"light\"\r\n\"origin\" \"0 0 32\"\r\n}\r\n";
    const std::string world = kWorld + BoxBrush(0, 64);
    const std::string face = "( 0 0 64 ) ( 0 64 64 ) ( 64 64 64 ) wall1 0 0 0 1 1\r\n";
    const struct
    {
        const char* what;
        std::string text;
        int worldBrushes, kept;
        const char* noBrace; // the line named, or null
        std::vector<std::pair<std::string, std::string>> worldPairs;
        std::string keptLine; // a line of the world kept as read, written back before its "}"
        bool crAlone; // read alike with every line ending in a CR alone
    } cases[] = {
        {"a light without its brace", world + "}\r\n" + light.substr(0, light.size() - 3) + door, 1, 0,
         "the entity at line 13 has no closing brace", {}, "", true},
        {"the world without its brace", world + light + door, 1, 0, "the entity at line 1 has no closing brace", {},
         "", true},
        {"a world brush and the world without their braces", world.substr(0, world.size() - 3) + light + door, 1, 0,
         "the entity at line 1 has no closing brace", {}, "", true},
        {"the world without its brace, the light's first pair on its brace's line",
         world + "{ \"classname\" \"light\"\r\n\"origin\" \"0 0 32\"\r\n}\r\n" + door, 1, 0,
         "the entity at line 1 has no closing brace", {}, "", true},
        {"a stray ( before the world's brace", world + "(\r\n}\r\n" + light + door, 1, 1, nullptr, {}, "(", false},
        {"a face line before the world's brace", world + face + "}\r\n" + light + door, 1, 1, nullptr, {},
         face.substr(0, face.size() - 2), false},
        {"{x before the world's brace", world + "{x\r\n}\r\n" + light + door, 1, 0, nullptr, {}, "{x", false},
        {"{x and its value", world + "{x y\r\n}\r\n" + light + door, 1, 0, nullptr, {{"{x", "y"}}, "", true},
    };
    for (const auto& c : cases) {
        for (const char* end : {"\r\n", "\r"}) {
            if (!end[1] && !c.crAlone)
                continue;
            SCOPED_TRACE(std::string(c.what) + (end[1] ? ", CR LF" : ", CR alone"));
            services->boxes.clear();
            const std::string text = WithLineEnds(c.text, end);
            ASSERT_TRUE(Open("quake\\id1\\maps\\room.map", text)) << AllBoxes();
            ASSERT_EQ(map->GetEntities().GetCount(), 3) << AllBoxes();
            Entity* const w = map->GetWorldEntity();
            EXPECT_EQ(w->GetBrushCount(), c.worldBrushes) << AllBoxes();
            EXPECT_EQ(w->GetKeptBrushCount(), c.kept) << AllBoxes();
            Pairs pairs = {{"classname", "worldspawn"}, {"wad", "w.wad"}};
            pairs.insert(pairs.end(), c.worldPairs.begin(), c.worldPairs.end());
            EXPECT_EQ(PairsOf(w), pairs);
            EXPECT_EQ(KeptPairsOf(w).size(), c.keptLine.empty() || c.kept ? 0u : 1u);
            EXPECT_EQ(PairsOf(EntityAt(1)), (Pairs{{"classname", "light"}, {"origin", "0 0 32"}}));
            EXPECT_EQ(EntityAt(1)->GetBrushCount(), 0);
            EXPECT_EQ(PairsOf(EntityAt(2)), (Pairs{{"classname", "func_door"}, {"angle", "-1"}}));
            EXPECT_EQ(EntityAt(2)->GetBrushCount(), 1);
            EXPECT_EQ(BoxesWith("no closing brace"), c.noBrace ? 1u : 0u) << AllBoxes();
            if (c.noBrace) {
                EXPECT_EQ(BoxesWith(c.noBrace), 1u) << AllBoxes();
            }
            EXPECT_EQ(BoxesWith("The text ends inside"), 0u) << AllBoxes();
            // Each damaged line is told once, by what the save does with it.
            EXPECT_EQ(BoxesWith("Invalid token") + BoxesWith("not read"), 0u) << AllBoxes();
            if (c.kept) {
                EXPECT_EQ(BoxesWith("written back unchanged when the map is saved,\nbut it is not shown"), 1u)
                    << AllBoxes();
            }
            const std::string saved = Save("quake\\id1\\maps\\saved.map");
            if (!c.keptLine.empty()) {
                // Face lines where the file has them, before the world's own "}" (a word among the
                // pairs, which the save writes before the brushes), and nothing added: the save has
                // the file's lines.
                EXPECT_NE(saved.find(c.kept ? "  }\r\n  " + c.keptLine + "\r\n}\r\n{\r\n  \"classname\" \"light\""
                                            : "  \"wad\" \"w.wad\"\r\n  " + c.keptLine + "\r\n  {\r\n"),
                          std::string::npos)
                    << saved;
                EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), std::count(text.begin(), text.end(), '\n'));
            }
            if (c.text.find("{x") == std::string::npos) {
                EXPECT_EQ(std::count(saved.begin(), saved.end(), '{'), std::count(saved.begin(), saved.end(), '}'))
                    << saved;
            }
            services->boxes.clear();
            ExpectTheSaveSavedAgainAlike(saved);
            EXPECT_EQ(BoxesWith("no closing brace"), 0u) << AllBoxes();
        }
    }
}

// The text in CR LF, LF, CR-alone and mixed line ends, each with its name; with a comment, not with
// CR alone: qbsp's comment then runs to the text's end.
std::vector<std::pair<std::string, std::string>> LineEndFormsQbspReadsAlike(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> forms = {{"CR LF", text}, {"LF", WithLineEnds(text, "\n")}};
    if (text.find("//") == std::string::npos)
        forms.push_back({"CR alone", WithLineEnds(text, "\r")});
    forms.push_back({"mixed", WithMixedLineEnds(text)});
    return forms;
}

// A "{" begins an entity only where the first token after it is a pair's key, and a word that begins
// with "{" is a key, as id's qbsp reads them: a text that qbsp builds reads as it reads it, in all four
// line-end forms. A brush on one line followed by a pair (with a blank line or a comment between), in
// the world and in a door; a brush followed by a pair; words that begin with "{", with their values:
// three entities, six brushes in the world and one in the door, every pair, nothing told. (A comment
// in a text whose every line ends with a CR alone runs to the text's end for qbsp: that form is left
// out there.) The save saved again is the same, and it builds with qbsp with the same brushes,
// entities and pairs where the compilers and the WAD are there.
TEST_F(MapReadBytes, ABraceBeginsAnEntityOnlyBeforeAPairsKey)
{
    const CString maps = QbspMapsFolder(dir.Path());
    const std::string room = Room("");
    const std::string lastBrushStart = "{\r\n( -256 256 -256 )";
    const size_t lastBrush = room.find(lastBrushStart);
    const size_t worldEnd = room.find("}\r\n", room.find("}\r\n", lastBrush) + 3);
    const std::string start = "{\r\n\"classname\" \"info_player_start\"\r\n\"origin\" \"0 0 0\"\r\n";
    // The text with the world's last brush (or the door's brush) on one line, and lines after it.
    auto oneLine = [](std::string brush) {
        for (size_t at; (at = brush.find("\r\n")) != brush.size() - 2;)
            brush.replace(at, 2, " ");
        return brush;
    };
    const std::string doorBrush = BoxText(-64, 0, "flat_01_a");
    auto text = [&](bool brushOnOneLine, const std::string& worldAfter, const std::string& doorAfter,
                    const std::string& doorPairs, const std::string& startPairs) {
        const std::string world = room.substr(0, lastBrush) +
                                  (brushOnOneLine && !worldAfter.empty()
                                       ? oneLine(room.substr(lastBrush, worldEnd - lastBrush))
                                       : room.substr(lastBrush, worldEnd - lastBrush)) +
                                  worldAfter + "}\r\n";
        const std::string door = "{\r\n\"classname\" \"func_door\"\r\n" + doorPairs +
                                 (brushOnOneLine && !doorAfter.empty() ? oneLine(doorBrush) : doorBrush) + doorAfter +
                                 "}\r\n";
        return world + door + start + startPairs + "}\r\n";
    };
    const std::string message = "\"message\" \"a brush on one line, then this pair\"\r\n";
    const std::string speed = "\"speed\" \"100\"\r\n";
    const Pairs world = {{"classname", "worldspawn"}, {"wad", "lq_dev.wad"}};
    const Pairs worldMessage = {world[0], world[1], {"message", "a brush on one line, then this pair"}};
    const Pairs door = {{"classname", "func_door"}};
    const Pairs doorSpeed = {door[0], {"speed", "100"}};
    const Pairs player = {{"classname", "info_player_start"}, {"origin", "0 0 0"}};
    const struct
    {
        const char* what;
        std::string text;
        Pairs world, door, player;
    } cases[] = {
        {"a brush on one line, a pair after it, in the world", text(true, message, "", "", ""), worldMessage, door,
         player},
        {"the same with a blank line between", text(true, "\r\n" + message, "", "", ""), worldMessage, door, player},
        {"the same with a comment between", text(true, "// a comment\r\n" + message, "", "", ""), worldMessage, door,
         player},
        {"a brush on one line, a pair after it, in a door", text(true, "", speed, "", ""), world, doorSpeed, player},
        {"the same with a blank line between", text(true, "", "\r\n" + speed, "", ""), world, doorSpeed, player},
        {"the same with a comment between", text(true, "", "// a comment\r\n" + speed, "", ""), world, doorSpeed,
         player},
        {"a brush, a pair after it, in the world", text(false, message, "", "", ""), worldMessage, door, player},
        {"a brush, a pair after it, in a door", text(false, "", speed, "", ""), world, doorSpeed, player},
        {"words that begin with a brace, with their values", text(false, "", "", "{a \"b\"\r\n", "{x 1 {y {z\r\n"),
         world, {door[0], {"{a", "b"}}, {player[0], player[1], {"{x", "1"}, {"{y", "{z"}}},
    };
    std::vector<std::pair<std::string, std::string>> variants;
    for (const auto& c : cases) {
        for (const auto& form : LineEndFormsQbspReadsAlike(c.text)) {
            SCOPED_TRACE(std::string(c.what) + ", " + form.first);
            services->boxes.clear();
            ASSERT_TRUE(Open("quake\\id1\\maps\\room.map", form.second)) << AllBoxes();
            ASSERT_EQ(map->GetEntities().GetCount(), 3) << AllBoxes();
            EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 6);
            EXPECT_EQ(EntityAt(1)->GetBrushCount(), 1);
            EXPECT_EQ(PairsOf(map->GetWorldEntity()), c.world);
            EXPECT_EQ(PairsOf(EntityAt(1)), c.door);
            EXPECT_EQ(PairsOf(EntityAt(2)), c.player);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(EntityAt(i)->GetKeptBrushCount() + EntityAt(i)->GetKeptPairs().size(), 0u);
            }
            for (const char* told : {"Invalid token", "not read", "cannot be", "no closing brace", "ends inside",
                                     "Error reading"})
                EXPECT_EQ(BoxesWith(told), 0u) << AllBoxes();
            ExpectTheSaveSavedAgainAlike(Save("quake\\id1\\maps\\saved.map"));
            variants.push_back({std::string(c.what) + ", " + form.first, form.second});
        }
    }
    const std::string lacking = QbspLackingSaid();
    if (lacking.empty()) {
        // Every text of the table is one that qbsp builds.
        EXPECT_EQ(SweepAgainstQbsp(maps, variants), variants.size());
    }
}

// The room in layouts that id's qbsp reads alike, where the reader decides what follows a face or a
// brush's "{" by the next token on its line: written wholly on one line, each brush on one line, a
// "{" on the line of its first face, faces two to a line, a "}" after the last face on its line, a
// comment after a face; in CR LF, LF, CR alone (not with a comment: qbsp's then runs to the text's
// end) and mixed line ends. Each reads as the room, nothing told, and saves to the room's own save;
// qbsp builds each and its save alike where the compilers and the WAD are there.
TEST_F(MapReadBytes, TheRoomInLayoutsThatQbspReadsAlikeSavesAsTheRoom)
{
    const CString maps = QbspMapsFolder(dir.Path());
    const std::string room = Room("");
    ASSERT_TRUE(OpensAsTheRoom(room));
    const std::string roomSave = Save("quake\\id1\\maps\\saved.map");
    // Each brush of the world with fix applied to its text (from its "{" to its "}" and line end).
    auto eachBrush = [&room](const std::function<std::string(std::string)>& fix) {
        std::string out;
        size_t from = 0;
        for (size_t at; (at = room.find("{\r\n(", from)) != std::string::npos;) {
            const size_t end = room.find("}\r\n", at) + 3;
            out += room.substr(from, at - from) + fix(room.substr(at, end - at));
            from = end;
        }
        return out + room.substr(from);
    };
    // The text with its line ends made blanks, but its last one.
    auto joined = [](std::string text) {
        for (size_t at = text.find("\r\n"); at != std::string::npos && at + 2 < text.size(); at = text.find("\r\n", at))
            text.replace(at, 2, " ");
        return text;
    };
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"the whole map on one line", joined(room)},
        {"each brush on one line", eachBrush(joined)},
        {"a brace on the line of its first face", eachBrush([](std::string b) { return b.replace(1, 2, " "); })},
        {"faces two to a line", eachBrush([](std::string b) {
             for (size_t at = b.find("\r\n", 3), n = 0; at + 5 < b.size(); at = b.find("\r\n", at + 1), ++n)
                 if (n % 2 == 0)
                     b.replace(at, 2, " ");
             return b;
         })},
        {"a brace after the last face on its line",
         eachBrush([](std::string b) { return b.replace(b.size() - 5, 2, " "); })},
        {"a comment after a face", eachBrush([](std::string b) { return b.insert(b.find("\r\n", 3), " // a face"); })},
    };
    std::vector<std::pair<std::string, std::string>> variants;
    for (const auto& c : cases) {
        for (const auto& form : LineEndFormsQbspReadsAlike(c.text)) {
            SCOPED_TRACE(std::string(c.what) + ", " + form.first);
            ASSERT_TRUE(OpensAsTheRoom(form.second));
            EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 6);
            for (const char* told : {"Invalid token", "not read", "cannot be", "no closing brace", "ends inside",
                                     "Error reading", "written back"})
                EXPECT_EQ(BoxesWith(told), 0u) << AllBoxes();
            EXPECT_EQ(Save("quake\\id1\\maps\\saved.map"), roomSave);
            variants.push_back({std::string(c.what) + ", " + form.first, form.second});
        }
    }
    if (QbspLackingSaid().empty()) {
        const size_t built = SweepAgainstQbsp(maps, variants);
        std::cout << "  " << built << " of " << variants.size() << " layouts build with qbsp, and their saves alike\n";
        EXPECT_EQ(built, variants.size());
    }
}

// A word that begins with "{" is a key whose value is the next token on its line, as id's qbsp reads
// it: eleven of them on a light's line are five pairs and a key without its value, kept as read and
// told once; the light's next line is a pair of its own, and no entity begins among them. Read so
// with CR LF and with LF (with a CR alone, the compilers' line runs on, and the eleventh word's value
// is the next line's key).
TEST_F(MapReadBytes, AWordThatBeginsWithABraceIsAKey)
{
    std::string words;
    QbspMapsFolder(dir.Path());
    for (int i = 0; i < 11; ++i)
        words += i ? " {x" : "{x";
    const std::string text = kWorld + BoxBrush(0, 64) + "}\r\n{\r\n\"classname\" \"light\"\r\n" + words +
                             "\r\n\"light\" \"300\"\r\n}\r\n";
    for (const char* end : {"\r\n", "\n"}) {
        SCOPED_TRACE(end[1] ? "CR LF" : "LF");
        services->boxes.clear();
        ASSERT_TRUE(Open("in.map", WithLineEnds(text, end)));
        ASSERT_EQ(map->GetEntities().GetCount(), 2) << AllBoxes();
        Pairs light = {{"classname", "light"}};
        for (int i = 0; i < 5; ++i)
            light.push_back({"{x", "{x"});
        light.push_back({"light", "300"});
        EXPECT_EQ(PairsOf(EntityAt(1)), light);
        EXPECT_EQ(KeptPairsOf(EntityAt(1)), std::vector<std::string>{"{x"});
        EXPECT_EQ(BoxesWith("cannot be written as a pair (line 15)"), 1u) << AllBoxes();
        EXPECT_EQ(BoxesWith("Kept as read:\nline 15: {x"), 1u) << AllBoxes();
        EXPECT_EQ(BoxesWith("no closing brace") + BoxesWith("not read"), 0u) << AllBoxes();
        const std::string saved = Save("out.map");
        EXPECT_NE(saved.find("  \"{x\" \"{x\"\r\n  {x\r\n  \"light\" \"300\"\r\n}\r\n"), std::string::npos) << saved;
        ExpectTheSaveSavedAgainAlike(saved);
    }
}

// A "{" with bytes stuck to it between two entities ("{x"), which id's qbsp refuses, opens a block
// whose key "x" never takes the next entity's "{" for its value: that "{" begins its entity in every
// line-end form, past a CR alone too (where a value is read past it, as id's qbsp reads it) and on
// the line of the "{x". The word is kept and told with its line, the block is told as lacking its
// "}", and the light keeps its pairs. Every form saves to the same bytes.
TEST_F(MapReadBytes, ABraceWordBetweenEntitiesIsToldWhateverTheLineEnds)
{
    QbspMapsFolder(dir.Path());
    const std::string light = "{\r\n\"classname\" \"light\"\r\n\"origin\" \"32 32 96\"\r\n}\r\n";
    const std::string world = kWorld + BoxBrush(0, 64) + "}\r\n";
    const struct
    {
        const char* what;
        std::string between;
        std::string crAlone; // the same with a CR alone after the "{x"
    } cases[] = {{"{x on a line of its own", "{x\r\n", "{x\r"},
                 {"a blank line after {x", "{x\r\n\r\n", "{x\r\r\n"},
                 {"the light's brace on the line of {x", "{x ", "{x\r"}};
    for (const auto& c : cases) {
        const std::string text = world + c.between + light;
        std::string first;
        for (const auto& form : {std::make_pair("CR LF", text), std::make_pair("LF", WithLineEnds(text, "\n")),
                                 std::make_pair("CR alone", WithLineEnds(text, "\r")),
                                 std::make_pair("mixed", WithMixedLineEnds(text)),
                                 std::make_pair("a CR alone after {x", world + c.crAlone + light)}) {
            SCOPED_TRACE(std::string(c.what) + ", " + form.first);
            services->boxes.clear();
            ASSERT_TRUE(Open("in.map", form.second)) << AllBoxes();
            ASSERT_EQ(map->GetEntities().GetCount(), 3) << AllBoxes();
            EXPECT_EQ(PairsOf(EntityAt(1)), Pairs{});
            EXPECT_EQ(KeptPairsOf(EntityAt(1)), std::vector<std::string>{"x"});
            EXPECT_EQ(PairsOf(EntityAt(2)), (Pairs{{"classname", "light"}, {"origin", "32 32 96"}}));
            EXPECT_EQ(BoxesWith("Kept as read:\nline 13: x"), 1u) << AllBoxes();
            EXPECT_EQ(BoxesWith("the entity at line 13 has no closing brace"), 1u) << AllBoxes();
            const std::string saved = Save("out.map");
            if (first.empty())
                first = saved;
            EXPECT_EQ(saved, first);
            services->boxes.clear();
            ExpectTheSaveSavedAgainAlike(saved);
        }
    }
}

// A word stuck to an entity's "{" ("{x", which id's qbsp refuses) takes its value on its line alone,
// whatever ends the line: without one there it is kept as read and told with its line, and the
// entity's pairs read as they stand, in CR LF, LF, CR-alone and mixed line ends alike (past a CR
// alone, where the compilers' line runs on, it took the entity's first key, and each key the next
// one's value), and on one line, where the pairs after it pair up to the entity's "}" only without
// it. With its value on its line it is a pair in every form. Every form saves to the same bytes,
// with the light's own pairs.
TEST_F(MapReadBytes, AWordStuckToAnEntitysBraceTakesNoValuePastALineEnd)
{
    QbspMapsFolder(dir.Path());
    const std::string world = kWorld + BoxBrush(0, 64) + "}\r\n";
    const std::string pairs = "\"classname\" \"light\"\r\n\"origin\" \"0 0 64\"\r\n\"light\" \"300\"\r\n}\r\n";
    const Pairs light = {{"classname", "light"}, {"origin", "0 0 64"}, {"light", "300"}};
    const struct
    {
        const char* what;
        std::string brace; // the entity's "{" and what stands on its line
        Pairs pairs;
        bool kept; // the word is kept as read
    } cases[] = {{"{x alone on its line", "{x\r\n", light, true},
                 {"{x with a value on its line", "{x 1\r\n", {{"x", "1"}, light[0], light[1], light[2]}, false}};
    for (const auto& c : cases) {
        const std::string text = world + c.brace + pairs;
        std::string crAfterWord = text;
        crAfterWord.replace(text.find("\r\n", world.size()), 2, "\r");
        std::string first;
        for (const auto& form : {std::make_pair("CR LF", text), std::make_pair("LF", WithLineEnds(text, "\n")),
                                 std::make_pair("CR alone", WithLineEnds(text, "\r")),
                                 std::make_pair("mixed", WithMixedLineEnds(text)),
                                 std::make_pair("a CR alone after the {x line", crAfterWord),
                                 std::make_pair("one line", OnOneLine(text))}) {
            SCOPED_TRACE(std::string(c.what) + ", " + form.first);
            services->boxes.clear();
            ASSERT_TRUE(Open("in.map", form.second)) << AllBoxes();
            ASSERT_EQ(map->GetEntities().GetCount(), 2) << AllBoxes();
            EXPECT_EQ(PairsOf(EntityAt(1)), c.pairs);
            EXPECT_EQ(KeptPairsOf(EntityAt(1)), c.kept ? std::vector<std::string>{"x"} : std::vector<std::string>{});
            const bool oneLine = std::string(form.first) == "one line";
            EXPECT_EQ(BoxesWith(oneLine ? "Kept as read:\nline 1: x" : "Kept as read:\nline 13: x"), c.kept ? 1u : 0u)
                << AllBoxes();
            EXPECT_EQ(BoxesWith("ends inside"), 0u) << AllBoxes();
            const std::string saved = Save("out.map");
            EXPECT_NE(saved.find("  \"classname\" \"light\"\r\n  \"origin\" \"0 0 64\"\r\n  \"light\" \"300\"\r\n}"),
                      std::string::npos)
                << saved;
            if (first.empty())
                first = saved;
            EXPECT_EQ(saved, first);
            ExpectTheSaveSavedAgainAlike(saved);
        }
    }
}

// What the reader passes over in a brush that it cannot read ends at its line's end, or earlier at a
// "}" or the next entity's "{": a brush kept as its text ends where its own tokens end, never at the
// line's end. A room of two brushes and a light, whose first brush holds the damage, reads on one
// line and with a CR alone after each line as on lines of their own: 2 entities, the light with its
// pairs, the second brush built and the first built or kept as its text. A face without its ")"
// keeps its brush as its text in every layout (on one line it took the rest of the map: 1 entity,
// no brush), written back from its "{" to its "}". A stray word between the world and the light is
// passed over up to the light's "{". The world's last brush without its "{" is read as face lines
// outside a brush in every layout (on one line the compilers read them as pairs up to its "}", and
// ended the world there). The save saved again is the same.
TEST_F(MapReadBytes, ABrushKeptAsTextEndsWithItsOwnTokensInEveryLayout)
{
    QbspMapsFolder(dir.Path());
    const std::string brush = BoxBrush(0, 64), second = BoxBrush(128, 192);
    const std::string light = "{\r\n\"classname\" \"light\"\r\n\"origin\" \"32 32 96\"\r\n}\r\n";
    const std::string noParen = Replaced(brush, " ) wall1", " wall1");
    const struct
    {
        const char* what;
        std::string text;
        bool kept; // the first brush is kept as its text on lines of their own
    } cases[] = {
        {"a face without its )", kWorld + noParen + second + "}\r\n" + light, true},
        {"a word after a face's numbers", kWorld + Replaced(brush, "1 1\r\n", "1 1 junk\r\n") + second + "}\r\n" + light,
         false},
        {"a word line in the brush", kWorld + Replaced(brush, "1 1\r\n", "1 1\r\njunk\r\n") + second + "}\r\n" + light,
         false},
        {"a word after the brush's {", kWorld + Replaced(brush, "{\r\n", "{ junk\r\n") + second + "}\r\n" + light,
         false},
        {"a stray word between the world and the light", kWorld + brush + second + "}\r\njunk\r\n" + light, false},
        {"the world's last brush without its {", kWorld + second + brush.substr(3) + "}\r\n" + light, false},
    };
    for (const auto& c : cases) {
        for (const auto& form : {std::make_pair("lines", c.text), std::make_pair("one line", OnOneLine(c.text)),
                                 std::make_pair("CR alone", WithLineEnds(c.text, "\r"))}) {
            SCOPED_TRACE(std::string(c.what) + ", " + form.first);
            const OpenedMap m = OpenAndSave(form.second);
            ASSERT_EQ(m.entities, 2) << AllBoxes();
            EXPECT_EQ(m.brushes + m.kept, 2) << AllBoxes();
            EXPECT_EQ(PairsOf(EntityAt(1)), (Pairs{{"classname", "light"}, {"origin", "32 32 96"}}));
            EXPECT_EQ(BoxesWith("ends inside"), 0u) << AllBoxes();
            // The undamaged brush is built, whatever became of the other.
            bool built = false;
            for (POSITION pos = map->GetWorldEntity()->GetBrushes().GetHeadPosition(); pos;) {
                const Brush* b = static_cast<const Brush*>(map->GetWorldEntity()->GetBrushes().GetNext(pos));
                built = built || b->GetBounds()[BOX_MINX] == 128;
            }
            EXPECT_TRUE(built);
            if (c.kept) {
                EXPECT_EQ(m.kept, 1);
            }
            if (c.kept && form.first == std::string("one line")) {
                const std::string keptText = OnOneLine(noParen).substr(0, OnOneLine(noParen).size() - 1);
                EXPECT_NE(m.saved.find(keptText + "\n"), std::string::npos) << m.saved;
            }
            ExpectTheSaveSavedAgainAlike(Save("quake\\id1\\maps\\saved.map"));
        }
    }
}

// A word that a double quote begins on a face line takes no more than that word where the face does
// not read whole through the compilers' quoted token (which runs to the next double quote, over the
// lines, brushes and entities after it): a quote before a point's number, before an offset, alone
// among the numbers or before the texture name keeps its brush as its text from its "{" to its own
// "}", and a quote after the face's numbers or at the start of a line in a brush is passed over as
// any other word there, the brush built. Every other brush and entity of the room and the light after
// it reads as without the damage, on lines, with LF, with a CR alone, in mixed line ends and on one
// line; the save saved again is the same.
TEST_F(MapReadBytes, AQuoteOnAFaceLineTakesNoMoreThanItsWord)
{
    QbspMapsFolder(dir.Path());
    const std::string light = "{\r\n\"classname\" \"light\"\r\n\"origin\" \"0 0 64\"\r\n}\r\n";
    const struct
    {
        const char* what;
        std::string text;
        bool kept; // the damaged wall is kept as its text
    } cases[] = {
        {"a quote before a point's number", Replaced(Room(""), "( -256 -256 -272 )", "( -256 -256 \"-272 )"), true},
        {"a quote before an offset", Room("flat_01_a 0 \"0 0 1 1"), true},
        {"a quote alone among the numbers", Room("flat_01_a 0 \" 0 0 1 1"), true},
        {"a quote before the texture name", Room("\"flat_01_a 0 0 0 1 1"), true},
        {"a quote after the numbers", Room("flat_01_a 0 0 0 1 1 \"junk"), false},
        {"a line in the brush that a quote begins", Room("flat_01_a 0 0 0 1 1\r\n\"junk line"), false},
    };
    for (const auto& c : cases) {
        const std::string text = c.text + light;
        std::vector<std::pair<std::string, std::string>> forms = {{"CR LF", text}};
        for (const auto& form : DamagedLayouts(text))
            forms.push_back(form);
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(c.what) + ", " + form.first);
            const OpenedMap m = OpenAndSave(form.second);
            ASSERT_EQ(m.entities, 3) << AllBoxes();
            EXPECT_EQ(m.kept, c.kept ? 1 : 0) << AllBoxes();
            EXPECT_EQ(m.brushes, c.kept ? 5 : 6) << AllBoxes();
            EXPECT_EQ(PairsOf(EntityAt(2)), (Pairs{{"classname", "light"}, {"origin", "0 0 64"}}));
            EXPECT_EQ(BoxesWith("ends inside"), 0u) << AllBoxes();
            EXPECT_EQ(BoxesWith("no closing brace"), 0u) << AllBoxes();
            EXPECT_EQ(BoxesWith("1 brush of the map cannot be built from its face lines"), c.kept ? 1u : 0u)
                << AllBoxes();
            services->boxes.clear();
            ExpectTheSaveSavedAgainAlike(Save("quake\\id1\\maps\\saved.map"));
        }
    }
}

// Damaged texts that id's qbsp refuses read with LF, with a CR alone, in mixed line ends and on one
// line as on their own lines: the same entities of the same classes, and as many brushes built and
// kept. The world's third wall without its "{", among the walls after it (on one line the compilers
// read its faces as pairs up to its "}" and each wall after it as an entity of pairs, up to the
// world's "}" after which they cannot read on); a stray word before a func_wall whose first token is
// its brush, and before an info_null of keys without quotes; "{x" opening a light whose last key has
// no value, or with the light's class on its line; a door's brush whose "{" has its first face's "("
// stuck to it; a word after a face's numbers.
TEST_F(MapReadBytes, DamagedTextReadsInEveryLayoutAsOnItsLines)
{
    QbspMapsFolder(dir.Path());
    const std::string room = Room(""), light = "{\r\n\"classname\" \"light\"\r\n\"origin\" \"0 0 64\"\r\n}\r\n";
    const size_t worldEnd = room.find("}\r\n{\r\n\"classname\" \"info_player_start\"");
    const std::string world = room.substr(0, worldEnd + 3), start = room.substr(worldEnd + 3);
    const size_t thirdWall = room.find("{\r\n( -272");
    const std::string door = "{\r\n\"classname\" \"func_door\"\r\n" +
                             Replaced(BoxText(-64, 0, "flat_01_a"), "{\r\n(", "{(") + "}\r\n";
    const std::string wall = "{\r\n\"classname\" \"func_wall\"\r\n" + BoxText(-64, 0, "flat_01_a") + "}\r\n";
    const std::vector<std::string> roomClasses = {"worldspawn", "info_player_start", "light"};
    const std::string withoutBrace = room.substr(0, thirdWall) + room.substr(thirdWall + 3) + light;
    // A texture drawn with holes has a name that begins with "{": a name, not a brace. (A list of WADs
    // longer than the compilers take in a token is enough for them to refuse a map, as many a real
    // map's is.)
    const std::string holes = Replaced(Room("{grate 0 0 0 1 1"), "lq_dev.wad", std::string(200, 'w') + ".wad") + light;
    const struct
    {
        const char* what;
        std::string text;
        std::vector<std::string> classes;
        int brushes; // built on lines, none kept
    } cases[] = {
        {"the third wall without its {", withoutBrace, roomClasses, 6},
        {"a list of WADs longer than the compilers read, a face drawn with holes", holes, roomClasses, 6},
        {"a stray word before an entity whose first token is its brush",
         world + "junk\r\n{\r\n" + BoxText(-64, 0, "flat_01_a") + "\"classname\" \"func_wall\"\r\n}\r\n" + start,
         {"worldspawn", "func_wall", "info_player_start"}, 7},
        {"a stray word before an entity of keys without quotes",
         world + "junk\r\n{\r\nclassname info_null\r\norigin \"0 0 32\"\r\n}\r\n" + start,
         {"worldspawn", "info_null", "info_player_start"}, 6},
        {"{x opening a light whose last key has no value",
         room + "{x\r\n\"classname\" \"light\"\r\n\"origin\" \"0 0 64\"\r\n\"light\"\r\n}\r\n", roomClasses, 6},
        {"{x opening a light, its class on its line",
         room + "{x \"classname\" \"light\"\r\n\"origin\" \"0 0 64\"\r\n\"light\" \"300\"\r\n}\r\n", roomClasses, 6},
        {"a door's brush whose { has its first ( stuck to it", room + door + light,
         {"worldspawn", "info_player_start", "func_door", "light"}, 7},
        {"a word after a face's numbers", Room("flat_01_a 0 0 0 1 1 junk") + light, roomClasses, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const OpenedMap lines = OpenAndSave(c.text);
        EXPECT_EQ(ClassesOf(map), c.classes) << AllBoxes();
        EXPECT_EQ(lines.brushes, c.brushes) << AllBoxes();
        EXPECT_EQ(lines.kept, 0) << AllBoxes();
        for (const auto& form : DamagedLayouts(c.text)) {
            SCOPED_TRACE(form.first);
            const OpenedMap m = OpenAndSave(form.second);
            EXPECT_EQ(ClassesOf(map), c.classes) << AllBoxes();
            EXPECT_EQ(m.brushes, lines.brushes) << AllBoxes();
            EXPECT_EQ(m.kept, lines.kept) << AllBoxes();
            services->boxes.clear();
            ExpectTheSaveSavedAgainAlike(Save("quake\\id1\\maps\\saved.map"));
        }
    }
}

// The text with the last place of from replaced by to.
std::string ReplacedLast(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.rfind(from), from.size(), to);
}

// Damaged texts that id's qbsp refuses save once for all and read alike whatever their layout: with
// LF, a CR alone, mixed line ends and on one line they read the entities of the same classes and as
// many brushes, built and kept as their text, as with CR LF, nothing after the damage hidden (a
// quoted word reaches no further than the compilers' token may, a word stuck to a brace takes nothing
// from the lines after it); the save saved again gives the same bytes. A door on one line, the last
// entity, whose brush's last face has a double quote never closed before its texture name (the box
// says that the save closes it); "{x" opening a light on one line and "}x" ending it; an entity's "{"
// with its first face's "(" stuck to it; the world's first wall without its "{", or with its "(" stuck
// to it, and a quote before a face word; a quote before a face's x offset; a face word "T before a door
// with two pairs before its brush; "}x" ending a wall, the next wall without its "{"; a quote before a
// texture name that the quote before an offset three walls on closes; a face whose points lie on one
// line with a quote before its scale that a line of its own after the wall closes; such a face with
// a quote before its name that the next entity's first quote closes (the compilers read the face
// through that entity's pairs, then its last value and "}" as a pair of the world and the next
// entity's "{" as a brush's, where they refuse the text); a quote before a point of a brush's first
// face that a quote after the brush's "}" closes (the save closes it after its word, the closing
// quote not written back). The compilers refuse each of them in every layout: on one line too, the
// faces that an entity's "{(" begins are the brush they are with its lines. And a world whose wall's
// first face has fraction points on one line, as qbsp's integers, with "}x" ending it: qbsp reads it
// with a CR alone and on one line, and refuses it at that face's next line otherwise; with mixed line
// ends too the wall is kept whole, as on lines (the save of a wall kept up to that face, and the next
// one's faces read as a brush, read back with one brush less); a face of points on one line ending a
// brush, then a "{" that the text ends after (straight after it, after a pair: the compilers read it
// as a brush without its end, and so does the save that closes it; after a "}", which the compilers
// take for the entity's end and a text read as on its lines for the brush's: so it is in every
// layout, the "{" after it a brush); the last value's quote never closed, an entity after it (on
// one line the quote takes no brace); a line of a double quote alone, never closed, before a wall's
// brush (it takes no value past a CR alone); a door's brush
// whose "{" has a word stuck to it (on a line of its own; with the door's first face on its line,
// whose pairs the next line's do not continue; in a block that "{x" opens; with a quote never closed
// in the next entity; after a brush whose "{" has its first "(" stuck to it), and one whose "{" has
// its first "(" stuck to it and whose "}" has a word stuck to it: each the door's brush, not pairs.
// And where a quote or a glued brace has the compilers refuse the text in every layout: a brush
// opened by "{x" with a quote never closed before a scale, or before its first number (on one line
// and past a CR alone the "{x" would take the face's "(" for its value); a quote before a key that a
// line after the entity's "}" closes, and a key without its value after it, before an entity or a
// brush whose "{" has its first "(" stuck to it (the brace is no value there); a face of exponent
// points whose quote before its scale a line after the brush's "}" closes (the quote takes its word
// alone in every layout); a quote before a brush's first number that a line after its "}x" closes
// (the save closes it after its word, and the double quote left after "x" is no value).
// And: a pair after the world's "}", then a block whose first token is a face's "(" (on one line the
// stray pair is passed over up to that block, as up to the next line); walls whose "{" has their first
// "(" stuck to it, the first with a quoted texture name holding blanks (with a CR alone and on one
// line its kept text would have the compilers read the save, the brush as pairs); a wall opened by
// "{x" whose first face's last two words are in quotes (past a CR alone that face is no face that
// "{x" opens); a wall's face of points on one line, a pair after its "}", and a quoted name holding a
// blank in the next wall (the save of the kept wall on one line moved an entity); the wad value's
// closing quote lost, and a quote before a face word that the wall's "}" closes ("}\"": past a CR
// alone and on one line the last of the words after the value's quote took it for its value, and the
// world the next wall); a wall's face of points on one line, and a quote before its last face's scale
// that the door after it closes, the door's class key without quotes (on one line the kept wall's
// "}" was written after that quote, on the face's line, and the save moved); quotes in a wall, two of
// them before its "}" ("\"\"}"), the next wall opened by "\"{" and a pair after it (the save closed a
// quote after that "}", which then read back as the brush's word, and the light was lost on the
// second save). A kept brush's CR alone
// ends its line in the save, and one on one line is written on lines of its own, its words taken as
// its reader took them; a key takes no value past a CR alone, nor the entity's "}" with bytes stuck to
// it.
TEST_F(MapReadBytes, DamagedTextSavesOnceForAllAndReadsAlikeInEveryLayout)
{
    QbspMapsFolder(dir.Path());
    const std::string room = Room(""), light = "{\r\n\"classname\" \"light\"\r\n\"origin\" \"0 0 64\"\r\n}\r\n";
    const size_t worldEnd = room.find("}\r\n{\r\n\"classname\" \"info_player_start\"");
    const std::string world = room.substr(0, worldEnd + 3), start = room.substr(worldEnd + 3);
    const std::string firstWall = "{\r\n( -256 -256 -272 )";
    const std::string door = "{\r\n\"classname\" \"func_door\"\r\n\"speed\" \"100\"\r\n" + BoxText(-64, 0, "flat_01_a") +
                             "}\r\n";
    const std::string unclosed =
        ReplacedLast("{ \"classname\" \"func_door\" " + OnOneLine(BoxText(-64, 0, "flat_01_a")) + "}\r\n",
                     "( 0 64 64 ) flat_01_a", "( 0 64 64 ) \"flat_01_a");
    const std::string faceLines = "{" + BoxText(0, 64, "flat_01_a").substr(3);
    const std::vector<std::string> roomClasses = {"worldspawn", "info_player_start", "light"};
    const std::string wad = "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"lq_dev.wad\"\r\n";
    const struct
    {
        const char* what;
        std::string text;
        std::vector<std::string> classes;
        int brushes, kept;
        bool mended = false; // the kept brush is written with a quote that the text never closes closed
        // With a CR alone and on one line the box tells that a kept brush is written on lines of its own.
        bool linesEnded = false;
    } cases[] = {
        {"a quote never closed before the last face's texture name", room + unclosed,
         {"worldspawn", "info_player_start", "func_door"}, 6, 1, true},
        {"{x opening a light and }x ending it",
         room + "{x \"classname\" \"light\" }x { \"classname\" \"info_null\" }\r\n",
         {"worldspawn", "info_player_start", "light", "info_null"}, 6, 0},
        {"an entity's { with its first face's ( stuck to it", room + faceLines + "{\r\n\"classname\" \"info_null\"\r\n}\r\n",
         {"worldspawn", "info_player_start", "", "info_null"}, 7, 0},
        {"the first wall without its { and a quote before an offset",
         Replaced(Room("flat_01_a 0 \"0 0 1 1"), firstWall, firstWall.substr(3)) + light, roomClasses, 5, 1},
        {"the first wall with its ( stuck to its { and a quote before the name",
         Replaced(Room("\"flat_01_a 0 0 0 1 1"), firstWall, "{" + firstWall.substr(3)) + light, roomClasses, 5, 1},
        {"a quote before a face's x offset", Room("flat_01_a \"0 0 0 1 1") + light, roomClasses, 5, 1},
        {"a face word \"T before a door with two pairs before its brush",
         Replaced(world, "( -256 -272 -256 ) ( 256 -272 -256 ) ( -256 -256 -256 ) flat_01_a",
                  "( -256 -272 -256 ) ( 256 -272 -256 ) ( -256 -256 -256 ) \"T") +
             door + start + light,
         {"worldspawn", "func_door", "info_player_start", "light"}, 6, 1},
        {"}x ending a wall, the next wall without its {",
         Replaced(room, "}\r\n{\r\n( 256 -256 -256 )", "}x\r\n( 256 -256 -256 )") + light, roomClasses, 6, 0},
        {"a quote before a texture name that a quote three walls on closes",
         Replaced(Room("\"flat_01_a 0 0 0 1 1"), "( 256 -256 256 ) flat_01_a 0", "( 256 -256 256 ) flat_01_a \"0") +
             light,
         roomClasses, 4, 2},
        {"points on one line, a quote before the scale closed on a line of its own after the wall",
         ReplacedLast(Replaced(room, "( -256 256 -256 ) ( -256 256 256 ) ( 256 256 -256 ) flat_01_a 0 0 0 1 1",
                               "( 1 2 3 ) ( 4 5 6 ) ( 1 2 3 ) flat_01_a 0 0 0 1 \"1"),
                      "}\r\n}\r\n", "}\r\n\"\r\n}\r\n") +
             light,
         roomClasses, 5, 1},
        {"points on one line, a quote before the name that the next entity's first quote closes",
         Replaced(world, "( -256 256 256 ) ( -256 272 256 ) ( 256 256 256 ) flat_01_a",
                  "( 1 2 3 ) ( 4 5 6 ) ( 1 2 3 ) \"flat_01_a") +
             "{\r\n\"classname\" \"light\"\r\n\"origin\" \"0 0 64\"\r\n\"light\" \"300\"\r\n}\r\n" + start,
         {"worldspawn", "light", "info_player_start"}, 5, 1},
        {"a quote before a point of a brush's first face, closed after the brush's }",
         "{\r\n{\r\n( \"256 -272 -256 ) ( 256 -272 256 ) ( 256 -256 -256 ) flat_01_a 0 0 0 1 1\r\n"
         "( -256 -272 256 ) ( -256 -256 256 ) ( 256 -272 256 ) flat_01_a 0 0 0 1 1\r\n}\"\r\n}\r\n",
         {""}, 0, 1},
        {"a face of fraction points first in the world's wall, }x ending it",
         "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"lq_dev.wad\"\r\n{\r\n"
         "( 0 0 0 ) ( 0.9 0 0 ) ( 0 1 0 ) flat_01_a 0 0 0 1 1\r\n"
         "( -256 256 -272 ) ( 256 256 -272 ) ( -256 256 -256 ) flat_01_a 0 0 0 1 1\r\n"
         "( -256 -256 -272 ) ( 256 -256 -272 ) ( -256 256 -272 ) flat_01_a 0 0 0 1 1\r\n"
         "( -256 -256 -256 ) ( -256 256 -256 ) ( 256 -256 -256 ) flat_01_a 0 0 0 1 1\r\n}x\r\n}\r\n",
         {"worldspawn"}, 0, 1},
        {"a brush ended at a face of points on one line, then { and the text's end",
         room + "{\r\n{\r\n( 0 0 0 ) ( 1 1 1 ) ( 2 2 2 ) flat_01_a 0 0 0 1 1\r\n{\r\n",
         {"worldspawn", "info_player_start", ""}, 6, 2},
        {"a brush ended at a face of points on one line, a pair, then { and the text's end",
         room + "{\r\n{\r\n( 0 0 0 ) ( 1 1 1 ) ( 2 2 2 ) flat_01_a 0 0 0 1 1\r\n\"k\" \"v\"\r\n{\r\n",
         {"worldspawn", "info_player_start", ""}, 6, 2},
        {"a brush ended at a face of points on one line, then } and { and the text's end",
         room + "{\r\n{\r\n( 0 0 0 ) ( 1 1 1 ) ( 2 2 2 ) flat_01_a 0 0 0 1 1\r\n}\r\n{\r\n",
         {"worldspawn", "info_player_start", ""}, 6, 2},
        {"the last value's quote never closed, an entity after it",
         room + "{\r\n\"classname\" \"light\r\n}\r\n{\r\n}\r\n", {"worldspawn", "info_player_start", "light", ""}, 6,
         0},
        {"a line of a double quote alone, never closed, before a wall's brush",
         room + "{\r\n\"classname\" \"func_wall\"\r\n\"\r\n" + BoxText(-64, 0, "flat_01_a") + "}\r\n",
         {"worldspawn", "info_player_start", "func_wall"}, 7, 0},
        {"a door's brush whose { has a word stuck to it, the door ended by }x",
         room + "{\r\n\"classname\" \"func_door\"\r\n" + Replaced(BoxText(-64, 0, "flat_01_a"), "{\r\n", "{x\r\n") +
             "}x\r\n",
         {"worldspawn", "info_player_start", "func_door"}, 7, 0},
        {"a door's brush whose { has a word stuck to it and its first face on its line, the door ended by }x",
         room + "{\r\n\"classname\" \"func_door\"\r\n" + Replaced(BoxText(-64, 0, "flat_01_a"), "{\r\n", "{x ") +
             "}x\r\n",
         {"worldspawn", "info_player_start", "func_door"}, 7, 0},
        {"{x opening a door whose brush's { has a word stuck to it",
         room + "{x\r\n\"classname\" \"func_door\"\r\n" + Replaced(BoxText(-64, 0, "flat_01_a"), "{\r\n", "{x\r\n") +
             "}\r\n",
         {"worldspawn", "info_player_start", "func_door"}, 7, 0},
        {"a door's brush whose { has a word stuck to it, the next entity's value's quote never closed",
         room + "{\r\n\"classname\" \"func_door\"\r\n" + Replaced(BoxText(-64, 0, "flat_01_a"), "{\r\n", "{x\r\n") +
             "}\r\n{\r\n\"classname\" \"light\r\n}\r\n",
         {"worldspawn", "info_player_start", "func_door", "light"}, 7, 0},
        {"a door's brush whose { has its first ( stuck to it, the door's next brush's { a word",
         room + "{\r\n\"classname\" \"func_door\"\r\n" + Replaced(BoxText(-64, 0, "flat_01_a"), "{\r\n(", "{(") +
             Replaced(BoxText(0, 64, "flat_01_a"), "{\r\n", "{x\r\n") + "}\r\n",
         {"worldspawn", "info_player_start", "func_door"}, 8, 0},
        {"a door's brush whose { has its first ( stuck to it and whose } has a word stuck to it",
         room + "{\r\n\"classname\" \"func_door\"\r\n" +
             Replaced(Replaced(BoxText(-64, 0, "flat_01_a"), "{\r\n(", "{("), "}\r\n", "}x\r\n") + "}\r\n",
         {"worldspawn", "info_player_start", "func_door"}, 7, 0},
        {"a brush opened by {x, a quote never closed before the scale of a face mid-brush",
         "{\r\n" +
             Replaced(Replaced(BoxText(-64, 0, "flat_01_a"), "{\r\n", "{x\r\n"), "( 0 0 64 ) flat_01_a 0 0 0 1 1",
                      "( 0 0 64 ) flat_01_a 0 0 0 1 \"1") +
             "}\r\n",
         {""}, 0, 1},
        {"a brush opened by {x, a quote never closed before its first number",
         "{\r\n{x\r\n( \"-256 256 -256 ) ( -256 272 -256 ) ( -256 256 256 ) flat_01_a 0 0 0 1 1\r\n}\r\n}\r\n", {""}, 0,
         1},
        {"a quote before a key that a line after the entity's } closes, a key without its value there",
         "{\r\n\"{\r\n}\r\n}\r\n{\r\n\"light\" \"300\"\r\n}\r\n{\r\nclassname info_player_start\r\n}\r\n",
         {"", "info_player_start"}, 0, 0},
        {"a face of exponent points with a quote before its scale that a line after the brush's } closes",
         "{\r\n{\r\n( 1e1 0 0 ) ( 1 1 0 ) ( 1 2 0 ) flat_01_a 0 0 0 \"1 1\r\n}\r\n\"\r\n" +
             BoxText(0, 64, "flat_01_a") + "}\r\n",
         {""}, 1, 1},
        {"such a quote before a key, a key without its value before a brush whose { has its first ( stuck to it",
         "{\r\n\"{\r\n}\r\n}\r\n{\r\n\"speed\" \"100\"\r\n{( -64 0 64 ) ( -64 64 64 ) ( 0 64 64 ) flat_01_a 0 0 0 1 1\r\n" +
             BoxText(-64, 0, "flat_01_a").substr(3) + "}\r\n",
         {""}, 1, 0},
        {"a quote before a brush's first number that a line after its }x closes",
         "{\r\n{\r\n( \"-256 -272 256 ) ( -256 -256 256 ) ( 256 -272 256 ) flat_01_a 0 0 0 1 1\r\n}x\r\n\"\r\n}\r\n", {""},
         0, 1},
        {"a pair after the world's }, then a block whose first token is a face's (",
         wad + BoxText(-64, 0, "flat_01_a") + "}\r\n\"_x\" \"1\"\r\n" + BoxText(0, 64, "flat_01_a") + "}\r\n" + start,
         {"worldspawn", "", "info_player_start"}, 2, 0},
        {"walls whose { has its first ( stuck to it, the first with a quoted name holding blanks",
         wad + BoxText(-64, 0, "flat_01_a") +
             ReplacedLast(Replaced(BoxText(0, 64, "flat_01_a"), "{\r\n(", "{("), "flat_01_a 0 0 0 1 1",
                          "\"flat_01_a 0 0 0\" 1 1") +
             Replaced(BoxText(64, 128, "flat_01_a"), "{\r\n(", "{(") + "}\r\n" + start,
         {"worldspawn", "info_player_start"}, 2, 1, false, true},
        {"a wall opened by {x, its first face's last two words in quotes",
         wad + BoxText(-64, 0, "flat_01_a") +
             Replaced(Replaced(BoxText(0, 64, "flat_01_a"), "{\r\n", "{x\r\n"), "0 0 0 1 1", "0 0 0 \"1 1\"") + "}\r\n" +
             start,
         {"worldspawn", "info_player_start"}, 1, 1},
        {"a wall's face of points on one line, a pair after its }, a quoted name holding a blank in the next wall",
         wad + BoxText(-64, 0, "flat_01_a") +
             Replaced(Replaced(BoxText(0, 64, "flat_01_a"), "( 64 64 0 ) ( 64 0 0 ) ( 64 0 64 )", "( 0 0 0 ) ( 1 1 1 ) ( 2 2 2 )"),
                      "}\r\n", "} \"message\" \"hi\"\r\n") +
             Replaced(BoxText(64, 128, "flat_01_a"), "( 128 64 0 ) flat_01_a 0 0 0 1 1", "( 128 64 0 ) \"flat_01_a 0\" 0 0 1 1") +
             "}\r\n" + start,
         {"worldspawn", "info_player_start"}, 1, 2, false, true},
        {"the wad value's closing quote lost, a quote before a face word that the wall's } closes",
         "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"lq_dev.wad\r\n" +
             ReplacedLast(BoxText(-64, 0, "flat_01_a"), "flat_01_a 0 0 0 1 1\r\n}", "flat_01_a \"0 0 0 1 1\r\n}\"") +
             BoxText(0, 64, "flat_01_a") + "}\r\n" + start,
         {"worldspawn", "", "info_player_start"}, 1, 0},
        {"a wall's face of points on one line, its last face's quote closed in the door after it, the class key bare",
         wad +
             ReplacedLast(Replaced(BoxText(0, 64, "flat_01_a"), "( 0 0 0 ) ( 0 0 64 ) ( 64 0 64 )", "( 0 0 0 ) ( 1 1 1 ) ( 2 2 2 )"),
                          "( 64 64 64 ) flat_01_a 0 0 0 1 1", "( 64 64 64 ) flat_01_a 0 0 0 \"1 1") +
             "}\r\n{\r\nclassname \"func_door\"\r\n\"speed\" \"100\"\r\n" + BoxText(-64, 0, "flat_01_a") + "}\r\n",
         {"worldspawn", "func_door"}, 1, 1},
        {"quotes in a wall, two of them before its }, the next wall opened by \"{, a pair after it",
         wad +
             ReplacedLast(ReplacedLast(Replaced(BoxText(0, 64, "flat_01_a"), "( 0 0 0 ) ( 64 0 0 )", "( \"0 0 0 ) ( 64 0 0 )"),
                                       "( 64 0 64 ) flat_01_a 0 0 0 1 1", "( 64 0 64 ) \"flat_01_a 0 0 0 1 \"1"),
                          "}\r\n", "\"\"}\r\n") +
             Replaced(BoxText(64, 128, "flat_01_a"), "{\r\n", "\"{\r\n") + "\"_x\" \"1\"\r\n}\r\n" + light + start,
         {"worldspawn", "light", "info_player_start"}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> forms = {{"CR LF", c.text}};
        for (const auto& form : DamagedLayouts(c.text))
            forms.push_back(form);
        for (const auto& form : forms) {
            SCOPED_TRACE(form.first);
            const OpenedMap m = OpenAndSave(form.second);
            EXPECT_EQ(ClassesOf(map), c.classes) << AllBoxes();
            EXPECT_EQ(m.brushes, c.brushes) << AllBoxes();
            EXPECT_EQ(m.kept, c.kept) << AllBoxes();
            if (c.mended) {
                EXPECT_EQ(BoxesWith("written back unchanged"), 0u) << AllBoxes();
                EXPECT_EQ(BoxesWith("A double quote that the file never closes is closed"), 1u) << AllBoxes();
            }
            if (c.linesEnded && form.first != "mixed") {
                const bool told = form.first == "CR alone" || form.first == "one line";
                EXPECT_EQ(BoxesWith("on a line of their own"), told ? 1u : 0u) << AllBoxes();
            }
            services->boxes.clear();
            ExpectTheSaveSavedAgainAlike(Save("quake\\id1\\maps\\saved.map"));
        }
    }
}

// A text that id's qbsp builds, with a face whose three points lie on one line, saves so that qbsp
// builds the save as it builds the text, in every layout that it builds: qbsp ends the brush at that
// face ("brush plane with no normal") and reads what follows as the entity's, its quoted tokens whole,
// so the brush is kept as its text up to the end of that face, and what follows it is read as qbsp
// reads it. The world's first wall ends so: with a quote before its scale that the line after the
// wall's "}" closes, a pair after it ("x" "y"); with a line "a after it that the line after the wall's
// "}" closes, a key with its value "v"; with the face before the wall's last, no quote, the last face
// read as pairs on one line and with a CR alone (11 pairs, the wall's "}" the last value, 4 of them
// kept as read: their keys are parentheses), as qbsp reads it. qbsp reads the world so with 6 brushes:
// 5 built and the one kept as its text. The save
// read again is the same, and saved again gives the same bytes; qbsp builds it alike where the
// compilers and the WAD are there.
TEST_F(MapReadBytes, ATextQbspBuildsWithAFaceOfPointsOnOneLineSavesAsItBuilds)
{
    const CString maps = QbspMapsFolder(dir.Path());
    const std::string room = Room("");
    const size_t firstWallEnd = room.find("}\r\n", room.find("{\r\n( -256 -256 -272 )"));
    const size_t lastFace = room.rfind("\r\n(", firstWallEnd) + 2;
    const std::string flat = "( 1 2 3 ) ( 4 5 6 ) ( 1 2 3 ) flat_01_a 0 0 0 1 ";
    const Pairs world = {{"classname", "worldspawn"}, {"wad", "lq_dev.wad"}};
    const struct
    {
        const char* what;
        std::string text;
        bool onLines; // qbsp builds it on lines, not only on one line and with a CR alone
        Pairs pairs;
        size_t keptPairs, allPairs; // the pairs kept as read (on lines), and all with them
    } cases[] = {
        {"a quote before the scale closed after the wall's }",
         room.substr(0, firstWallEnd) + flat + "\"1\r\n}\r\n\" \"x\" \"y\"\r\n" + room.substr(firstWallEnd + 3), true,
         {world[0], world[1], {"x", "y"}}, 0, 3},
        // Its key holds the line ends up to the quote that closes it (kept as read), on one line blanks.
        {"a line \"a after it closed after the wall's }",
         room.substr(0, firstWallEnd) + flat + "1\r\n\"a\r\n}\r\n\" \"v\"\r\n" + room.substr(firstWallEnd + 3), true,
         {}, 1, 3},
        {"the face before the last, no quote",
         room.substr(0, lastFace) + flat + "1\r\n" + room.substr(lastFace), false, {}, 4, 13},
    };
    std::vector<std::pair<std::string, std::string>> variants;
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> forms = {{"one line", OnOneLine(c.text)},
                                                                   {"CR alone", WithLineEnds(c.text, "\r")}};
        if (c.onLines) {
            forms.push_back({"CR LF", c.text});
            forms.push_back({"LF", WithLineEnds(c.text, "\n")});
        }
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(c.what) + ", " + form.first);
            variants.push_back({std::string(c.what) + ", " + form.first, form.second});
            // The text, then its save: both read as qbsp reads the text.
            std::string saved = form.second;
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(round == 0 ? "the text" : "its save");
                ASSERT_TRUE(OpensAsTheRoom(saved)) << AllBoxes();
                Entity* w = map->GetWorldEntity();
                if (!c.pairs.empty()) {
                    EXPECT_EQ(PairsOf(w), c.pairs);
                }
                EXPECT_EQ(KeptPairsOf(w).size(), c.keptPairs - (form.first == "one line" && &c == &cases[1] ? 1 : 0));
                EXPECT_EQ(PairsOf(w).size() + KeptPairsOf(w).size(), c.allPairs);
                EXPECT_EQ(w->GetBrushCount(), 5) << AllBoxes();
                EXPECT_EQ(w->GetKeptBrushCount(), 1) << AllBoxes();
                saved = Save("quake\\id1\\maps\\saved.map");
            }
            ExpectTheSaveSavedAgainAlike(saved);
        }
    }
    if (QbspLackingSaid().empty()) {
        EXPECT_EQ(SweepAgainstQbsp(maps, variants), variants.size());
    }
}

// Texts with a face whose points lie on one line, as id's qbsp reads them, in CR LF, LF, CR alone,
// mixed line ends and on one line; each save saved again gives the same bytes. Where qbsp builds a
// text its save builds alike: points with a fraction or an exponent, which qbsp cuts to integers that
// lie on one line (it ends the brush there; the rounded points do not). A door of a real map so
// damaged with mixed line ends, as given, with a CR alone and on one line, reads as qbsp reads it: the
// faces after such a face as pairs, over the CRs alone of their lines, and the entity after them (qbsp
// reads it so, then fails on the brush of no face that it keeps). Where qbsp refuses a text in every
// layout, every layout reads the entities of the CR LF form's classes, with its brushes built and
// kept: a quote before the
// scale of a wall's last face that the line after the wall's "}" closes, before an entity whose "{"
// the world's lost "}" leaves in the world (the first save lost that entity's pairs on the second),
// after 130 blanks or before a light of unquoted keys; "{" CR "\"}" (a lone brace behind a quote never
// closed); "{ ( 0 \"1 1 } \"0 0"; a door whose last face's quoted texture runs into the light after it,
// and with "{ }" after that light; such a face mid-brush whose quote the next face closes; "}x" after
// an ordinary face, the next wall without its "{" (the boxes tell no faces read as pairs where qbsp
// stops at that word); a wall's first face of fraction points before three faces, "}x" ending the
// next wall (with a CR alone qbsp refuses the text at that word, and the save of the first wall read
// up to the face read back as one brush fewer); a wall's first face of points on one line before one
// face, and the next wall's "{" with its first "(" stuck to it: qbsp refuses the text at that word,
// which the save writes as the brush's "{": it reads the save's first wall whole in every layout (a CR
// alone of a brush kept as its text ends its line in the save, as an LF would, and a brush kept on one
// line is written on lines of its own), as the text is read.
TEST_F(MapReadBytes, FacesOfPointsOnOneLineReadAsQbspReadsThemAndSaveOnceForAll)
{
    const CString maps = QbspMapsFolder(dir.Path());
    const std::string room = Room(""), light = "{\r\n\"classname\" \"light\"\r\n\"origin\" \"0 0 64\"\r\n}\r\n";
    const size_t worldEnd = room.find("}\r\n{\r\n\"classname\" \"info_player_start\"");
    const std::string world = room.substr(0, worldEnd + 3), start = room.substr(worldEnd + 3);
    const std::string flat = "( 1 2 3 ) ( 4 5 6 ) ( 1 2 3 ) ";
    // The world without its "}", its last wall's last face of points on one line with a quote before
    // its scale.
    std::string openWorld =
        ReplacedLast(world, "( -256 256 256 ) ( -256 272 256 ) ( 256 256 256 ) flat_01_a 0 0 0 1 1",
                     flat + "flat_01_a 0 0 0 1 \"1");
    openWorld.erase(openWorld.size() - 3);
    const std::string keyed = "{\r\n\"k\" \"v\"\r\n" + BoxText(0, 64, "flat_01_a") + "}\r\n";
    const std::string fraction = "{\r\n{\r\n( -256 256 -256 ) ( 256 256 -256 ) ( -256 272 -256 ) flat_01_a 0 0 0 1 1\r\n"
                                 "( 1 2 3 ) ( 4 5 6 ) ( 1.6 2 3 ) flat_01_a 0 0 0 1 1\r\n}\r\n{\r\n\"origin\" \"0 0 0\"\r\n"
                                 "{\r\n( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 ) flat_01_a 0 0 0 1 1\r\n}\r\n}\r\n";
    const std::string door = "{\r\n\"classname\" \"func_door\"\r\n" +
                             ReplacedLast(BoxText(-64, 0, "flat_01_a"), "( -64 64 0 ) ( 0 64 0 ) ( 0 64 64 ) flat_01_a",
                                          flat + "\"flat_01_a") +
                             "}\r\n";
    const std::string light3 = Replaced(light, "}", "\"light\" \"300\"\r\n}");
    const size_t firstWallEnd = room.find("}\r\n", room.find("{\r\n( -256 -256 -272 )"));
    // The first wall's third face of points on one line, its name's quote closed on the fourth face.
    const size_t third = room.find("( -256 -256 -272 ) ( -256 -256 -256 )");
    std::string midQuote = room;
    midQuote.replace(third, room.find("\r\n", third) - third, flat + "\"flat_01_a 0 0 0 1 1");
    midQuote.replace(midQuote.find("flat_01_a", midQuote.find("\r\n", third)), 9, "flat_01_a\"");
    const std::vector<std::string> worldStart = {"worldspawn", "info_player_start"};
    const struct
    {
        const char* what;
        std::string text; // with CR LF, or in the layout given (its CR LF form is read too)
        bool refused;     // qbsp refuses it in every layout
        std::vector<std::string> classes; // where qbsp refuses it: the CR LF form's, with its brushes
        int brushes, kept;
    } cases[] = {
        {"a fraction", fraction, false, {}, 0, 0},
        {"an exponent", Replaced(fraction, "1.6 2 3", "1e1 2 3"), false, {}, 0, 0},
        {"a fraction below one", Replaced(fraction, "( 1 2 3 ) ( 4 5 6 ) ( 1.6 2 3 )", "( 0 2 3 ) ( 4 5 6 ) ( 0.9 2 3 )"),
         false, {}, 0, 0},
        {"a door with mixed line ends",
         "{\r\n{\r( 0 64 0 ) ( 64 64 0 ) ( 0 64 0 ) flat_01_a 0 0 0 1 1\r\n( 0 0 0 ) ( 64 0 0 ) ( 0 64 0 ) flat_01_a 0 0 0 1 1\r"
         "( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 ) flat_01_a 0 0 0 1 1\r}\r\n{\n( -32 -32 -32 ) ( -32 0 -32 ) ( -32 -32 0 ) "
         "flat_01_a 0 0 0 1 1\r{\r}\r",
         false, {}, 0, 0},
        {"a quote closed after the wall's }, an entity left in the world", openWorld + "\" \"x\" \"y\"\r\n" + keyed + start,
         true, {"worldspawn", "", "info_player_start"}, 6, 1},
        {"the same after 130 blanks", openWorld + std::string(130, ' ') + "\" \"x\" \"y\"\r\n" + keyed + start, true,
         {"worldspawn", "", "info_player_start"}, 6, 1},
        {"the same before a light of unquoted keys",
         openWorld + "\" \"x\" \"y\"\r\n{\r\nclassname light\r\nlight 300\r\n}\r\n" + start, true, worldStart, 5, 2},
        {"{ CR \"}", room + "{\r\n\"}\r\n", true, {"worldspawn", "info_player_start", ""}, 6, 0},
        {"{ ( 0 \"1 1 } \"0 0", room + "{ ( 0 \"1 1 } \"0 0\r\n", true, {"worldspawn", "info_player_start", ""}, 6, 1},
        {"a door's quoted texture running into a light", world + door + light3, true,
         {"worldspawn", "func_door", "light"}, 6, 1},
        {"the same with { } after the light", world + door + light3 + "{ }\r\n" + light, true,
         {"worldspawn", "func_door", "light", "", "light"}, 6, 1},
        {"mid-brush, a quote that the next face closes", midQuote + light, true,
         {"worldspawn", "info_player_start", "light"}, 5, 1},
        {"}x after an ordinary face, the next wall without its {",
         room.substr(0, firstWallEnd) + "}x\r\n" + room.substr(firstWallEnd + 6), true, worldStart, 6, 0},
        {"a wall's first face of fraction points, }x ending the next wall",
         "{\r\n{\r\n( 1 2 3 ) ( 4 5 6 ) ( 1.6 2 3 ) flat_01_a 0 0 0 1 1\r\n"
         "( -256 256 -272 ) ( 256 256 -272 ) ( -256 256 -256 ) flat_01_a 0 0 0 1 1\r\n"
         "( -256 -256 -272 ) ( 256 -256 -272 ) ( -256 256 -272 ) flat_01_a 0 0 0 1 1\r\n"
         "( -256 -256 -256 ) ( -256 256 -256 ) ( 256 -256 -256 ) flat_01_a 0 0 0 1 1\r\n}\r\n"
         "{\r\n( -272 -256 256 ) ( -272 256 256 ) ( -256 -256 256 ) flat_01_a 0 0 0 1 1\r\n}x\r\n}\r\n",
         true, {""}, 0, 2},
        {"a wall's first face of points on one line, the next wall's { with its first ( stuck to it",
         "{\r\n{\r\n" + flat + "flat_01_a 0 0 0 1 1\r\n"
         "( -256 -256 -256 ) ( -256 256 -256 ) ( 256 -256 -256 ) flat_01_a 0 0 0 1 1\r\n}\r\n{" +
             BoxText(256, 272, "flat_01_a").substr(3) + "}\r\n",
         true, {""}, 1, 1},
    };
    std::vector<std::pair<std::string, std::string>> variants;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string lines = WithLineEnds(c.text, "\r\n");
        std::vector<std::pair<std::string, std::string>> forms = {{"CR LF", lines}};
        for (const auto& form : DamagedLayouts(lines))
            forms.push_back(form);
        if (c.text != lines)
            forms.push_back({"as given", c.text});
        size_t asPairs = 0; // the CR LF form's boxes that say the compilers read faces as pairs
        for (const auto& form : forms) {
            SCOPED_TRACE(form.first);
            const OpenedMap m = OpenAndSave(form.second);
            if (c.refused) {
                EXPECT_EQ(ClassesOf(map), c.classes) << AllBoxes();
                EXPECT_EQ(m.brushes, c.brushes) << AllBoxes();
                EXPECT_EQ(m.kept, c.kept) << AllBoxes();
                if (&form == &forms[0])
                    asPairs = BoxesWith("as the map compilers read");
                EXPECT_EQ(BoxesWith("as the map compilers read"), asPairs) << AllBoxes();
            }
            services->boxes.clear();
            ExpectTheSaveSavedAgainAlike(Save("quake\\id1\\maps\\saved.map"));
            if (c.refused)
                continue;
            if (c.text == lines) {
                variants.push_back({std::string(c.what) + ", " + form.first, form.second});
            } else if (form.first == "CR alone" || form.first == "one line" || form.first == "as given") {
                // qbsp reads the door so (its brush of no face, which ends its build), with the world's
                // brush kept as its text up to that face and the rest read as pairs, and the entity after.
                EXPECT_EQ(m.entities, 2) << AllBoxes();
                EXPECT_EQ(m.kept, 1) << AllBoxes();
                EXPECT_EQ(PairsOf(map->GetWorldEntity()).size() + KeptPairsOf(map->GetWorldEntity()).size(), 21u);
            }
        }
    }
    if (QbspLackingSaid().empty()) {
        EXPECT_EQ(SweepAgainstQbsp(maps, variants), variants.size());
    }
}

// A brush that lost its "{" among brushes on one line (or lines that end with a CR alone) is read as
// id's qbsp reads it where qbsp reads on: its faces, and those of the brushes after it up to one
// whose face tokens are odd in number, are pairs, and the brush after that is read as a brush. What
// that takes in is told: the brushes read as pairs, with their lines. Where qbsp cannot read on (the
// world's "}" comes after the brushes read as entities), the brush is read as on lines. A wedge (five
// faces) without its "{" before a wall; the world's last wall without its "{" before a wedge, and the
// world's "}" after them; a wall without its "{" before the other walls. qbsp builds the first two and
// their saves alike, where the compilers and the WAD are there.
TEST_F(MapReadBytes, ABrushWithoutItsBraceOnOneLineIsReadAsQbspReadsIt)
{
    const CString maps = QbspMapsFolder(dir.Path());
    const std::string room = Room("");
    const size_t thirdWall = room.find("{\r\n( -272"), sixthWall = room.find("{\r\n( -256 256 -256 )"),
                 worldEnd = room.find("}\r\n{\r\n\"classname\"");
    // A wedge in the room: the box from (-64 -64 -64) to (0 0 0) cut along its diagonal.
    const std::string wedge = "{\r\n( -64 -64 -64 ) ( -64 0 -64 ) ( -64 -64 0 ) flat_01_a 0 0 0 1 1\r\n"
                              "( -64 -64 -64 ) ( -64 -64 0 ) ( 0 -64 -64 ) flat_01_a 0 0 0 1 1\r\n"
                              "( -64 -64 -64 ) ( 0 -64 -64 ) ( -64 0 -64 ) flat_01_a 0 0 0 1 1\r\n"
                              "( -64 -64 0 ) ( -64 0 0 ) ( 0 -64 0 ) flat_01_a 0 0 0 1 1\r\n"
                              "( 0 -64 -64 ) ( 0 -64 0 ) ( -64 0 -64 ) flat_01_a 0 0 0 1 1\r\n}\r\n";
    const struct
    {
        const char* what;
        std::string text;
        int entities, brushes; // the world's brushes
        int asPairs;           // the brushes told as read as pairs
    } cases[] = {
        {"a wedge without its { before a wall",
         room.substr(0, thirdWall) + wedge.substr(3) + room.substr(thirdWall), 2, 6, 1},
        {"the last wall without its { before a wedge",
         room.substr(0, sixthWall) + room.substr(sixthWall + 3, worldEnd - sixthWall - 3) + wedge +
             room.substr(worldEnd),
         3, 5, 2},
        {"a wall without its { before a wall", room.substr(0, thirdWall) + room.substr(thirdWall + 3), 2, 6, 0},
    };
    std::vector<std::pair<std::string, std::string>> variants;
    for (const auto& c : cases) {
        for (const auto& form : {std::make_pair("one line", OnOneLine(c.text)),
                                 std::make_pair("CR alone", WithLineEnds(c.text, "\r"))}) {
            SCOPED_TRACE(std::string(c.what) + ", " + form.first);
            const OpenedMap m = OpenAndSave(form.second);
            EXPECT_EQ(m.entities, c.entities) << AllBoxes();
            EXPECT_EQ(m.kept, 0) << AllBoxes();
            EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), c.brushes) << AllBoxes();
            if (c.asPairs == 0) {
                EXPECT_EQ(BoxesWith("read as keys and values"), 0u) << AllBoxes();
            } else {
                EXPECT_EQ(BoxesWith("read as keys and values, as the map compilers read"), 1u) << AllBoxes();
                EXPECT_EQ(BoxesWith(c.asPairs == 1 ? "1 brush of " : "2 brushes of "), 1u) << AllBoxes();
                variants.push_back({std::string(c.what) + ", " + form.first, form.second});
            }
        }
    }
    if (QbspLackingSaid().empty()) {
        EXPECT_EQ(SweepAgainstQbsp(maps, variants), variants.size());
    }
}

// A brush kept as its text says why it cannot be built: a brush of three faces and a word line read
// cannot be built from the faces that were read, text among them passed over (not from its points,
// which are fine).
TEST_F(MapReadBytes, AKeptBrushWhoseTextWasPassedOverSaysSo)
{
    // Three faces of a box, a word line after the first.
    const std::string box = BoxBrush(0, 64);
    std::string brush = "{\r\n";
    for (size_t at = 3, n = 0; n < 3; ++n) {
        const size_t end = box.find("\r\n", at) + 2;
        brush += box.substr(at, end - at) + (n == 0 ? "junk\r\n" : "");
        at = end;
    }
    brush += "}\r\n";
    ASSERT_TRUE(Open("in.map", kWorld + brush + "}\r\n"));
    EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), 1);
    EXPECT_EQ(BoxesWith("1 brush of the map cannot be built from the faces that were read: text among them was "
                        "passed over (line 4)."),
              1u)
        << AllBoxes();
}

// The reader answers what it asks about what follows once per place, and what it passes over ends no
// further than where the read goes on: the bytes it looks at again (CTokenizer::LookedAgain) stay
// within a small multiple of the text, whatever its lines (asked again at each word of a long line,
// a look to the line's end would count the line once per word). Damaged texts that id's qbsp refuses,
// on lines of their own, on one line and with a CR alone after each line: a light holding "(x }"
// pairs and a last word without its value; a world of brushes without their "{" and a word where its
// "}" would stand; worlds whose brushes each have a face without its ")", or a word after a face's
// numbers, before a light. Each reads the entities it reads on lines, and as many brushes,
// built or kept as their text (the light's "(x }" are read as brushes of a word each on lines, of two
// words on one line).
TEST_F(MapReadBytes, DamagedTextIsLookedAtAFewTimesAtMostWhateverItsLines)
{
    const int n = 200;
    std::string light = kWorld + std::string("}\r\n{\r\n\"classname\" \"light\"\r\n");
    for (int i = 0; i < 10 * n; ++i)
        light += "(x\r\n}\r\n";
    light += "z\r\n";
    std::string bare = kWorld, noParen = kWorld, junk = kWorld;
    for (int i = 0; i < n; ++i) {
        const std::string box = BoxBrush(80 * i, 80 * i + 64);
        bare += box.substr(3);
        noParen += Replaced(box, " ) wall1", " wall1");
        junk += Replaced(box, "1 1\r\n", "1 1 junk\r\n");
    }
    bare += "z\r\n";
    noParen += "}\r\n" + std::string(kLight);
    junk += "}\r\n" + std::string(kLight);
    const struct
    {
        const char* what;
        std::string text;
        int entities;
        bool sameBrushes; // as many brushes in every layout
    } cases[] = {
        {"a light of (x } pairs", light, 2, false},
        {"a world of brushes without their {", bare, 1, true},
        {"a world of brushes with a face without its )", noParen, 2, true},
        {"a world of brushes with a word after a face", junk, 2, true},
    };
    for (const auto& c : cases) {
        for (const auto& form : {std::make_pair("lines", c.text), std::make_pair("one line", OnOneLine(c.text)),
                                 std::make_pair("CR alone", WithLineEnds(c.text, "\r"))}) {
            SCOPED_TRACE(std::string(c.what) + ", " + form.first);
            // The open, and the save with its reading back of what it writes, each against its text.
            services->boxes.clear();
            const unsigned long long before = CTokenizer::LookedAgain();
            ASSERT_TRUE(Open("in.map", form.second));
            const double again = static_cast<double>(CTokenizer::LookedAgain() - before) / form.second.size();
            const OpenedMap m = Counts();
            const unsigned long long beforeSave = CTokenizer::LookedAgain();
            const std::string saved = Save("out.map");
            const double savedAgain = static_cast<double>(CTokenizer::LookedAgain() - beforeSave) / saved.size();
            std::cout << "  " << c.what << ", " << form.first << ": " << m << ", looked at again " << again
                      << " times, its save " << savedAgain << " times\n";
            EXPECT_LE(again, 6.0);
            EXPECT_LE(savedAgain, 6.0);
            EXPECT_EQ(m.entities, c.entities) << AllBoxes();
            if (c.sameBrushes) {
                EXPECT_EQ(m.brushes + m.kept, n);
            }
        }
    }
}

// A map without damage is read once: the reader follows the compilers' own reading of a face (they
// cut each number of a point to its leading digits) only where their points may differ from its own,
// a fraction or an exponent among them, not wherever a number has five digits or more: a world of
// brushes far from the origin is looked at again hardly at all, on lines and on one line.
TEST_F(MapReadBytes, AMapWithoutDamageFarFromTheOriginIsReadOnce)
{
    std::string world = kWorld;
    for (int i = 0; i < 100; ++i)
        world += BoxBrush(10000 + 80 * i, 10064 + 80 * i);
    world += "}\r\n";
    for (const auto& form : {std::make_pair("lines", world), std::make_pair("one line", OnOneLine(world))}) {
        SCOPED_TRACE(form.first);
        const unsigned long long before = CTokenizer::LookedAgain();
        const OpenedMap m = OpenAndSave(form.second);
        const double again = static_cast<double>(CTokenizer::LookedAgain() - before) / form.second.size();
        EXPECT_LT(again, 0.1);
        EXPECT_EQ(m.brushes, 100) << AllBoxes();
        EXPECT_EQ(m.kept, 0) << AllBoxes();
    }
}

// A damaged text that holds a brush that cannot be built every few bytes takes from the heap about
// what a text of its size takes, not a block for each such brush, nor room that grows with each
// face line it reads: a light of "(x }" pairs (brushes of a word or two, each kept as its text) on
// lines, on one line and with a CR alone after each line, and a light of lines of "(x x" words, each
// ended with a CR alone (one brush of all those face lines, kept as its text). What the open takes
// is counted by the test program's allocation functions (heapcount.h), on every thread.
TEST_F(MapReadBytes, DamagedTextTakesFromTheHeapNoBlockForEachBrushItKeeps)
{
    const int n = 20000;
    std::string light = kWorld + std::string("}\r\n{\r\n\"classname\" \"light\"\r\n");
    for (int i = 0; i < n; ++i)
        light += "(x\r\n}\r\n";
    light += "z\r\n";
    std::string faceLines = kWorld + std::string("}\r\n{\r\n\"classname\" \"light\"\r\n");
    for (int i = 0; i < n / 8; ++i)
        faceLines += "(x x (x x (x x (x x (x x (x x (x x (x x\r\n";
    faceLines += "} junk\r\n";
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"a light of (x } pairs, on lines", light},
        {"a light of (x } pairs, on one line", OnOneLine(light)},
        {"a light of (x } pairs, CR alone", WithLineEnds(light, "\r")},
        {"a light of lines of (x x, CR alone", WithLineEnds(faceLines, "\r")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HeapCount before = HeapCount::Now();
        ASSERT_TRUE(Open("in.map", c.text));
        const HeapCount taken = HeapCount::Now() - before;
        int kept = 0;
        for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;)
            kept += static_cast<const Entity*>(map->GetEntities().GetNext(pos))->GetKeptBrushCount();
        std::cout << "  " << c.what << ": " << kept << " brushes kept, " << taken.blocks << " heap blocks, "
                  << static_cast<double>(taken.bytes) / c.text.size() << " bytes per byte of the text\n";
        EXPECT_GT(kept, 0);
        EXPECT_LT(taken.blocks, static_cast<size_t>(kept) / 4 + 1000);
        EXPECT_LT(taken.bytes, 16 * c.text.size());
    }
}

// Damaged real maps written on one line (their comment lines taken out) read the entities they read
// on their own lines, and as many brushes, built or kept as their text: a face without its ")", a
// word after a face's numbers, a word line in a brush, a stray word between two entities, a word
// stuck to an entity's "{", and a stray word before such a "{", each in a part of the map of its
// own. Skipped without the folder of real maps.
TEST_F(MapReadBytes, DamagedRealMapsOnOneLineReadTheEntitiesTheyReadOnLines)
{
    for (const char* name : {"e3m5.map", "lq_greenwood.map"}) {
        SCOPED_TRACE(name);
        std::string lines, oneLine;
        if (!RealMapOnLinesAndOneLine(name, lines, oneLine))
            continue;
        // The end of the first face line after a fifth, two fifths ... of the text.
        auto faceLineEnd = [&lines](int fifths) {
            const size_t face = lines.find("\r\n( ", lines.size() / 5 * fifths) + 2;
            return lines.find("\r\n", face);
        };
        const size_t noParen = lines.rfind(" ) ", faceLineEnd(1)), junk = faceLineEnd(2), word = faceLineEnd(3);
        const size_t entity = lines.find("}\r\n{\r\n\"", lines.size() / 5 * 4) + 3;
        const size_t stuck = lines.rfind("}\r\n{\r\n\"") + 4; // the last entity's "{"
        const size_t strayBeforeStuck = lines.rfind("}\r\n{\r\n\"", stuck - 4) + 3; // the one before it
        lines.insert(stuck, "x");
        lines.insert(strayBeforeStuck + 1, "x");
        lines.insert(strayBeforeStuck, "junk\r\n");
        lines.insert(entity, "junk\r\n");
        lines.insert(word + 2, "junk\r\n");
        lines.insert(junk, " junk");
        lines.erase(noParen + 1, 2);
        const OpenedMap asLines = OpenAndSave(lines);
        const OpenedMap asOneLine = OpenAndSave(OnOneLine(lines));
        std::cout << "  " << name << ", damaged: " << asLines << "; on one line: " << asOneLine << "\n";
        EXPECT_GT(asLines.kept, 0);
        EXPECT_EQ(asOneLine.entities, asLines.entities);
        EXPECT_EQ(asOneLine.brushes + asOneLine.kept, asLines.brushes + asLines.kept);
        // The last two entities, whose "{" has a word stuck to it, are saved alike, with their own
        // pairs: the stray word before the first of them is passed over up to its "{".
        auto lastTwo = [](const std::string& saved) {
            return saved.substr(saved.rfind("{\n", saved.rfind("\"classname\"", saved.rfind("\"classname\"") - 1)));
        };
        EXPECT_EQ(lastTwo(asOneLine.saved), lastTwo(asLines.saved));
    }
}

// Each damaged line is told once, by what the save does with it: a word line in a brush that is built
// is not written (told as not read), nor are a face's missing scales (told as read in part); in a
// brush that cannot be built (three faces) the same lines are kept with it as the file has them and
// written back, which the kept brush's box alone tells. Face lines that stand outside a brush and
// are built into one are told as such; kept as text before their entity's "}", they are written
// back where they stood.
TEST_F(MapReadBytes, ALineIsToldByWhatTheSaveDoesWithIt)
{
    const std::string box = BoxBrush(0, 64);
    std::string three = box;
    for (int i = 0; i < 3; ++i)
        three.erase(three.find("( 0"), three.find("\r\n", three.find("( 0")) + 2 - three.find("( 0"));
    auto withWord = [](std::string brush) { return brush.insert(brush.find("\r\n") + 2, "junk\r\n"); };
    auto withoutScales = [](std::string brush) { return Replaced(brush, " 1 1\r\n", "\r\n"); };
    const struct
    {
        const char* what;
        std::string brush;
        int brushes, kept;
        const char* told;  // the one box of the read, but for the kept brush's
        const char* saved; // a line that the save holds, or null
    } cases[] = {
        {"a word line in a brush that is built", withWord(box), 1, 0, "1 line of", nullptr},
        {"a word line in a brush that is kept", withWord(three), 0, 1, nullptr, "\r\njunk\r\n"},
        {"a face without its scales in a brush that is built", withoutScales(box), 1, 0,
         "Error reading in a brush's face.", nullptr},
        {"a face without its scales in a brush that is kept", withoutScales(three), 0, 1, nullptr,
         "wall1 0 0 0\r\n"},
        {"face lines outside a brush, built", box.substr(3), 1, 0, "Invalid token '(' parsing entity.", nullptr},
        {"face lines outside a brush, kept", three.substr(3, three.size() - 6), 0, 1, nullptr,
         "wall1 0 0 0 1 1\r\n}\r\n{"},
    };
    QbspMapsFolder(dir.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services->boxes.clear();
        const std::string text = kWorld + c.brush + "}\r\n" + kLight;
        ASSERT_TRUE(Open("in.map", text));
        EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), c.brushes);
        EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), c.kept);
        const size_t keptBox = BoxesWith("cannot be built");
        EXPECT_EQ(keptBox, c.kept ? 1u : 0u) << AllBoxes();
        EXPECT_EQ(BoxesWith("written back unchanged"), keptBox) << AllBoxes();
        EXPECT_EQ(services->boxes.size() - keptBox - BoxesWith("The classname"), c.told ? 1u : 0u) << AllBoxes();
        if (c.told) {
            EXPECT_EQ(BoxesWith(c.told), 1u) << AllBoxes();
        }
        const std::string saved = Save("out.map");
        if (c.saved) {
            EXPECT_NE(saved.find(c.saved), std::string::npos) << saved;
            EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), std::count(text.begin(), text.end(), '\n'))
                << saved;
        } else {
            EXPECT_EQ(saved.find("junk"), std::string::npos) << saved;
        }
        ExpectTheSaveSavedAgainAlike(saved);
    }
}

// A face's points by whole tokens, as id's qbsp reads them: "-256)" is a number that cannot be read
// whole (qbsp takes its digits) and the ")" after it closes the point; "}}" is a number that cannot
// be read. The brush is kept as the file has it and framed to its own "}", every other brush and
// entity is read, the save saved again is the same, and it builds with qbsp as the room does.
TEST_F(MapReadBytes, APointIsReadTokenByToken)
{
    const std::string room = Room("");
    const std::string point = "( -256 -256 -256 ) flat_01_a";
    auto with = [&](const std::string& from, const std::string& to) { return Replaced(room, from, to); };
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"a parenthesis stuck to a number", with(point, "( -256 -256 -256) ) flat_01_a")},
        {"two braces for a number", with(point, "( -256 }} -256 ) flat_01_a")},
        {"a parenthesis stuck to a number, a brace for the last", with(point + " 0 0 0 1 1", "( -256 -256 -256) ) flat_01_a 0 0 0 1 }")},
    };
    const CString maps = QbspMapsFolder(dir.Path());
    const std::string lacking = QbspLackingSaid();
    SavesBuildAsTheirMaps builds(maps, lacking);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpensAsTheRoom(c.text));
        EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 5);
        EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), 1);
        const std::string saved = Save("quake\\id1\\maps\\saved.map");
        const size_t damaged = c.text.find(") flat_01_a") - 16;
        EXPECT_NE(saved.find(c.text.substr(damaged, c.text.find("\r\n", damaged) - damaged)), std::string::npos) << saved;
        ExpectTheSaveSavedAgainAlike(saved);
        builds.Add(c.what);
    }
    builds.Expect();
}

// Whatever a text holds, its save read again and saved is the same: a text cut off inside a block,
// a quote or a face among them (the braces the save closes them with are read as braces again).
TEST_F(MapReadBytes, ASaveSavedAgainIsTheSame)
{
    const std::string world = "{\n\"classname\" \"worldspawn\"\n";
    const std::string texts[] = {
        "{\n(\"",
        "{\n\"",
        "{\n\"a\" \"b",
        "{\n\"a\" \"b\nc\" d",
        "{\n\"a\" 3\"",
        "{\n( \"x",
        "{\n(",
        world + "{\n( 0 0 0 ) ( 0 1 0 ) \"",
        world + "{\n\"(\" 0 0 0 ) (",
        world + "{\n\"(",
        world + "{\n\"(\"",
        world + "{\n( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) w 0 0 0 1 }",
        world + "}\n{\n\"classname\" \"light\" }",
        world + "\"message\" }\n}\n{\n\"classname\" \"light\"\n}",
        world + "( \"light\"\n}",
        world + "}{",
        // Keys without their values on their lines, kept as their tokens alone.
        world + "\"a\" \"b\" \"c",
        world + "\"_color\"\n}\n{\n\"classname\" \"light\"\n\"message",
        world + "\"message\" // c\n}",
        world + "\"}\"{",
        // A quote never closed in a brush kept as text, pairs without quotes after it: the save's
        // quotes would close it.
        "{\n{\n\"\n}\n}\n{\nk v\n}\n",
        // A comment in a brush kept as text, in a text without LF: in the save, which has LFs, it
        // would run on over the brush's end.
        "{\r{\r//\r}\r}\r",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        if (!Open("in.map", text))
            continue; // refused whole: nothing was written
        const std::string first = Save("out1.map");
        ASSERT_TRUE(map->OnOpenDocument(Path("out1.map")));
        EXPECT_EQ(Save("out2.map"), first);
    }
    // The kept brush whose quote or comment was mended says so.
    for (const char* text : {"{\n{\n\"\n}\n}\n", "{\r{\r//\r}\r}\r"}) {
        services->boxes.clear();
        ASSERT_TRUE(Open("in.map", text));
        EXPECT_EQ(BoxesWith("1 brush of the map cannot be built"), 1u) << AllBoxes();
        EXPECT_EQ(BoxesWith("A double quote that the file never closes is closed where its line ends"), 1u)
            << AllBoxes();
    }
}

// The text in its own layout and in those of its lines (CR LF, LF, a CR alone, mixed, one line), each
// read (never ending the reader) and saved in memory: the save read and saved again is the same
// bytes, with the same entities and brushes built and kept; where qbsp reads the layout it reads the
// save alike.
void ExpectEveryLayoutSavedOnceForAll(Map* map, CRecordingServices* services, const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> layouts = {{"as given", text}};
    const std::string lines = WithLineEnds(text, "\r\n");
    layouts.push_back({"CR LF", lines});
    for (const auto& layout : DamagedLayouts(lines))
        layouts.push_back(layout);
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.first + ": " + Escaped(layout.second));
        auto openAndSave = [&](const std::string& t, int& brushes, int& kept) {
            EXPECT_TRUE(map->ParseMapText(t.data(), static_cast<int>(t.size())));
            services->boxes.clear();
            brushes = kept = 0;
            for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;) {
                const Entity* e = static_cast<const Entity*>(map->GetEntities().GetNext(pos));
                brushes += e->GetBrushCount();
                kept += e->GetKeptBrushCount();
            }
            CString out;
            map->WriteEntities(out);
            return std::string(static_cast<LPCSTR>(out), static_cast<size_t>(out.GetLength()));
        };
        int brushes = 0, kept = 0, brushesAgain = 0, keptAgain = 0;
        const std::string saved = openAndSave(layout.second, brushes, kept);
        const int entities = map->GetEntities().GetCount();
        const std::string again = openAndSave(saved, brushesAgain, keptAgain);
        EXPECT_EQ(again, saved);
        EXPECT_EQ(map->GetEntities().GetCount(), entities);
        EXPECT_EQ(brushesAgain, brushes);
        EXPECT_EQ(keptAgain, kept);
        const QbspReading qbsp = ReadAsQbsp(layout.second);
        if (!qbsp.refused) {
            EXPECT_EQ(QbspDifference(qbsp, ReadAsQbsp(saved)), "") << Escaped(saved);
        }
    }
}

// Texts that ended the reader, or whose save read back otherwise and moved when saved again:
// - points on one line, another face on their line and the next brush's "{" after them, where qbsp
//   reads what follows the face as pairs up to that brush (it builds the text): on their own and in a
//   room;
// - a face short of a number, a face without its name, a face's "(" alone before a brace, each past a
//   CR alone (the face took the brace past it for its own, and its brush a brace too many);
// - points on one line with an empty quoted word after their face, on one line with the rest of the
//   map (the save gave the word the brush's "}" for its value).
TEST_F(MapReadBytes, DamagedFacesBeforeABraceSaveOnceForAllInEveryLayout)
{
    const std::string onOneLine = "( 1 2 3 ) ( 4 5 6 ) ( 1 2 3 ) flat_01_a 0 0 0 1 1";
    std::string room = Room("");
    // The first wall's last two faces on one line with points on one line between them, and the second
    // wall's "{" after them.
    const size_t last = room.find("( -256 -256 -256 ) ( -256 256 -256 ) ( 256 -256 -256 )");
    room.replace(last - 2, 2, " " + onOneLine + " ");
    const size_t wallEnd = room.find("\r\n}\r\n{\r\n", last);
    room.replace(wallEnd, 8, " } {\r\n");
    const std::string texts[] = {
        "{\n{\n( 0 0 0 ) ( 0 64 0 ) ( 0 0 64 ) flat_01_a 0 0 0 1 1 " + onOneLine +
            " ( 0 0 0 ) ( 0 0 64 ) ( 64 0 0 ) flat_01_a 0 0 0 1 1 } {\n( 0 64 0 ) ( 64 64 0 ) ( 0 64 64 ) flat_01_a 0 0 0 "
            "1 1\n}\n}\n",
        room,
        "{\r{\r( 0 0 0 ) ( 0 0 64 ) ( 64 0 0 ) flat_01_a 0 0  1 1\r}\r}\r",
        "{\n( 4 0 4 ) ( 4 8 16 ) ( 64 -0 24 )\r}",
        "{\r(\r}",
        "x { { " + onOneLine + " \"\" } }",
    };
    ASSERT_FALSE(ReadAsQbsp(room).refused) << ReadAsQbsp(room).error;
    for (const std::string& text : texts)
        ExpectEveryLayoutSavedOnceForAll(map, services, text);
}

// A face whose name stands on the line after a comment that ends its points' line is read along the
// text past the comment, where qbsp refuses the text, and built. In a text without LF the comment ends
// at its CR, where the save's (its lines end with CR LF) would run on to the LF and take the name and
// numbers with it: the face's line is saved with an LF after that CR, and the save reads back with the
// brush built, in every layout.
TEST_F(MapReadBytes, AFaceReadPastACommentSavesOnceForAllInEveryLayout)
{
    const std::string text = ReplacedLast(std::string(kWorld) + BoxText(0, 64, "flat_01_a") + "}\r\n",
                                          "( 64 0 64 ) flat_01_a", "( 64 0 64 ) //\r\n flat_01_a");
    ASSERT_TRUE(ReadAsQbsp(text).refused);
    ExpectEveryLayoutSavedOnceForAll(map, services, text);
    // Without LF the brush is built, as with it.
    ASSERT_TRUE(Open("in.map", WithLineEnds(text, "\r")));
    EXPECT_EQ(Counts().brushes, 1) << AllBoxes();
}

// A double quote on a face line of a brush kept as its text, which the brush's reader takes with its
// word alone, closed by a double quote after the brush's "}": where the save writes that double quote
// before the brush (in a word stuck to the "}" or a pair after the brush, which the entity reads as
// its pairs) the kept text closes the quote after its word; where it writes it after the brush (in the
// next brush, whose own quote it is) the quote is written as it stands, and closes there again, a word
// of that brush as it was read, though a brush after it holds a quote that the text never closes and
// the save closes. So is it closed where that double quote stands in a word between entities, or alone
// in a later entity, which the reader passes over (qbsp reads the save of the latter); the brush's
// words after the quote's are kept as its reader read them (a comment after it ends at its CR in a
// text without LF); and a quote of a brace alone is closed after a blank, as a quote that the text
// never closes: closed right after the brace, it would be the brace. A face's quote written as it
// stands stays so where the save's reader finds it closing a double quote stuck to its brush's "{"
// (left there by a built brush before it, whose line of that quote the save does not write), which
// that reader took with its word alone. Such a face's quote ("{"x ... "x 1") begins a quote to qbsp,
// which reads the "{" and the double quote stuck to it as one word: where the double quote that
// closes it stands in a pair of the brush's own entity (its "}" lost: the world's or a door's, a point
// entity or a door after it with a double quote stuck to its "{"), which the save writes before the
// brush, the face's quote is closed after its word. And where a built brush before left the double
// quote stuck to the "{", the brush is kept as the save's reader frames it, that double quote
// beginning a quote: a quote of a brace alone that closes it ("}) stays as the file has it. Every
// save saved again is the same, in every layout.
TEST_F(MapReadBytes, AQuoteThatADoubleQuoteAfterAKeptBrushClosesSavesOnceForAll)
{
    const std::string world = "{\n\"classname\" \"worldspawn\"\n";
    const std::string face = "( \"0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) w 0 0 0 1 1\n";
    const std::string texts[] = {
        world + "{\n( \" }{\"\n",
        world + "{\n( \"0 } ) \"3\"\n",
        world + "{\n" + face + "}\n{\n" + face + "}\n}\n",
        // Closed by a word between entities, which the reader passes over: not written.
        "{\r( \" }\r}\r24\"\r",
        // A quote never closed, a comment after its word: the comment ends at its CR.
        "{\r( \" // {}\r}\r",
        // A quote of a brace alone: closed right after it, it would be the brace.
        "{\n{\n\"}",
        // Closed by a double quote alone in a later entity, which the reader passes over: not written.
        world + "{\n( \"-16 0 0 ) ( 0 1 0 ) ( 1 0 0 ) w 0 0 0 1 1\n}\n}\n{\n\"\n}\n" +
            "{\n\"classname\" \"info_player_start\"\n}\n",
        // Closed in a later brush (face lines without their "{"), after which a brush holds a quote that
        // the text never closes.
        "{\n( \"\n}\n( 0 0 0 ) ( 0 0 0 ) ( 0 0 0 ) flat_01_a ( 0 0 0 ) ( 0 0 0 ) ( 0 0 0 ) flat_01_a ( 0 0 0 ) ( 0 0 0 ) "
        "( 0 0 0 ) 0\n( 0 0 0 ) ( 0 0 0 ) ( 0 0 0 ) flat_01_a 0 0 0 0 0 \"\n}\n{\n\" 0\n",
        // Closed in a face's word ("x) by a double quote stuck to its brush's "{", which a built brush
        // before it left: saved, that brush's line of it is not written, and the "{"'s own quote closes
        // the face's again.
        world + ReplacedLast(BoxText(0, 64, "flat_01_a"), "}", "\" }") + "{\"\n" +
            "( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) w 0 0 0 1 \"x 1\n}\n}\n{\n\"origin\" \"0 0 0\"\n}\n",
        // A face's quote that a double quote stuck to its brush's "{" closes ("{"x ... "x 1"), and that
        // the double quote of a pair after the brush closes to qbsp: the world's "}" lost, a point
        // entity's "{" with its key stuck to it after the brush.
        world + "{\"x\n( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) w 0 0 0 1 \"x 1\n}\n{\"origin\" \"0 0 0\"\n}\n",
        // So in a door whose "}" is lost, a light after it, the quote a number's before the last.
        world + "}\n{\n\"classname\" \"func_door\"\n{\"x\n( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) w 0 0 0 \"x 1 1\n}\n" +
            "{\"classname\" \"light\"\n\"origin\" \"0 0 0\"\n}\n",
        // So in a face's name, a door with its brush after the world whose "}" is lost.
        world + "{\" ( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) \"w 0 0 0 1 1\n}\n{\"classname\" \"func_door\"\n" +
            BoxText(64, 128, "flat_01_a") + "}\n",
        // A double quote stuck to a brush's "{" that a built brush before it left, closed by a quote of
        // a brace alone where the brush's "}" stands: the save does not write the built brush's double
        // quote, and its reader takes the one stuck to the "{" for a quote's, which that "} closes.
        world + ReplacedLast(BoxText(0, 64, "flat_01_a"), "}", "\" }") + "{\"\n" +
            "( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) w 0 0 0 1 1\n\"}\n}\n{\"origin\" \"0 0 0\"\n}\n",
    };
    for (const std::string& text : texts)
        ExpectEveryLayoutSavedOnceForAll(map, services, text);
    // The first two keep the brush with its quote closed after its word, the third as the file has it;
    // so does the one whose quote a double quote alone in a later entity closes, and qbsp reads its save;
    // so does the face's word of the first whose pair the save writes before the brush; the last keeps
    // its quote of a brace alone as the file has it.
    const struct
    {
        size_t text;
        const char* kept;
    } closed[] = {{0, "( \"\" }"}, {1, "( \"0\" }"}, {6, "( \"-16\" 0 0 )"}, {9, "1 \"x\" 1\n}"}, {12, "1 1\n\"}\n}"}};
    for (const auto& c : closed) {
        SCOPED_TRACE(texts[c.text]);
        ASSERT_TRUE(Open("in.map", texts[c.text]));
        ASSERT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), 1) << AllBoxes();
        EXPECT_NE(std::string(map->GetWorldEntity()->GetKeptBrushes()[0].text).find(c.kept), std::string::npos)
            << map->GetWorldEntity()->GetKeptBrushes()[0].text;
    }
    ASSERT_TRUE(Open("in.map", texts[6]));
    const std::string saved = Save("out.map");
    EXPECT_FALSE(ReadAsQbsp(saved).refused) << ReadAsQbsp(saved).error << "\n" << Escaped(saved);
    ASSERT_TRUE(Open("in.map", texts[2]));
    ASSERT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), 2) << AllBoxes();
    EXPECT_EQ(std::string(map->GetWorldEntity()->GetKeptBrushes()[0].text), "{\n" + face + "}");
    // The last keeps its face's quote as the file has it, and so does the read of its save.
    EXPECT_NE(RoundTrips(texts[8]).find("1 \"x 1\n}"), std::string::npos);
    ASSERT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), 1) << AllBoxes();
    EXPECT_NE(std::string(map->GetWorldEntity()->GetKeptBrushes()[0].text).find("1 \"x 1\n}"), std::string::npos)
        << map->GetWorldEntity()->GetKeptBrushes()[0].text;
}

// A "{" whose first token is a key with its value on its line, a double quote that the text never
// closes: every save closes it, and the save's reader takes the "{" for the next entity's, so it is
// read so at once. In a brush (after a face line that it keeps as its text, or one that is built), the
// text ending in the value, the value stopping before the brush's "}" on its line, or braces and an
// entity of pairs without quotes after it (which the save quotes); in an entity without a brush. The
// brush and the entity before it end there, and the pair is the new entity's. Every save saved again
// is the same, in every layout.
TEST_F(MapReadBytes, ABraceBeforeAKeyWhoseValueIsNeverClosedBeginsAnEntity)
{
    const std::string world = "{\n\"classname\" \"worldspawn\"\n";
    const std::string face = "( -256 256 256 ) ( 256 256 256 ) ( -256 256 272 ) flat_01_a 0 0 0 1 1\n";
    const Pairs origin = {{"origin", "0"}};
    const struct
    {
        const char* what;
        std::string text;
        int entities, brushes, kept;
        int at; // the entity that the "{" begins
        Pairs pairs;
    } cases[] = {
        {"the text ends in it, in a kept brush", "{\n{\n" + face + "{\n\"origin\" \"0", 2, 0, 1, 1, origin},
        {"before the brush's brace on its line", "{\n{\n" + face + "{ \"origin\" \"0 0 0 }\n}\n", 2, 0, 1, 1,
         {{"origin", "0 0 0"}}},
        {"braces and pairs without quotes after it", "{\n{\n" + face + "{\n\"origin\" \"0\n}\n}\n{\nk v\n}\n", 3, 0, 1,
         1, origin},
        {"in a built brush", world + ReplacedLast(BoxText(0, 64, "flat_01_a"), "}", "{\n\"origin\" \"0\n}") + "}\n", 2,
         1, 0, 1, origin},
        {"in an entity", world + "{\n\"origin\" \"0", 2, 0, 0, 1, origin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectEveryLayoutSavedOnceForAll(map, services, c.text);
        const std::string lines = WithLineEnds(c.text, "\r\n");
        std::vector<std::pair<std::string, std::string>> layouts = {{"CR LF", lines}};
        for (const auto& layout : DamagedLayouts(lines))
            layouts.push_back(layout);
        for (const auto& layout : layouts) {
            SCOPED_TRACE(layout.first);
            EXPECT_TRUE(Open("in.map", layout.second)) << AllBoxes();
            const OpenedMap read = Counts();
            EXPECT_EQ(read.entities, c.entities) << AllBoxes();
            EXPECT_EQ(read.brushes, c.brushes) << AllBoxes();
            EXPECT_EQ(read.kept, c.kept) << AllBoxes();
            EXPECT_EQ(EntityAt(c.at) ? PairsOf(EntityAt(c.at)) : Pairs(), c.pairs);
        }
    }
}

// In a text without LF, id's qbsp reads a comment to the text's end, and builds what stands before it;
// the editor ends the comment at its CR and reads the map after it. What qbsp never sees is read as it
// would read it were the comment to end there, and the save of a text that it builds is one that it
// builds, with what the editor read: a key whose value is the "}" after it on its line, the entity
// written closed; a light after the room whose class stands on the line after its key; the room's
// world whose class does so, before a comment that hides the player start. Each save saved again is
// the same. A text that qbsp refuses with its comment (one inside an entity) reads as before, as on
// lines of its own: its key without a value is kept as read, as with CR LF.
TEST_F(MapReadBytes, ATextWhoseCommentHidesTheRestFromQbspSavesIntoOneItBuilds)
{
    const CString maps = QbspMapsFolder(dir.Path());
    const std::string lacking = QbspLackingSaid();
    const std::string room = WithLineEnds(Room(""), "\r");
    const size_t worldEnd = room.find("}\r{\r\"classname\" \"info_player_start\"") + 2;
    const Pairs world = {{"classname", "worldspawn"}, {"wad", "lq_dev.wad"}};
    const Pairs start = {{"classname", "info_player_start"}, {"origin", "0 0 0"}};
    const struct
    {
        const char* what;
        std::string text;
        std::vector<Pairs> pairs; // of each entity
        int brushes;
    } cases[] = {
        {"a key whose value is the } after it", "//\r{\r\"x\" }\r", {{{"x", "}"}}}, 0},
        {"a light whose class stands on the line after its key",
         room + "// a light\r{\r\"classname\"\r\"light\"\r\"origin\" \"0 0 64\"\r}\r",
         {world, start, {{"classname", "light"}, {"origin", "0 0 64"}}}, 6},
        {"the world's class on the line after its key",
         Replaced(room.substr(0, worldEnd), "\"classname\" \"worldspawn\"", "\"classname\"\r\"worldspawn\"") + "//\r" +
             room.substr(worldEnd),
         {world, start}, 6},
    };
    QbspBuilds builds(maps);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(ReadAsQbsp(c.text).refused) << ReadAsQbsp(c.text).error;
        ASSERT_TRUE(Open("quake\\id1\\maps\\room.map", c.text));
        std::vector<Pairs> pairs;
        for (int i = 0; i < map->GetEntities().GetCount(); ++i)
            pairs.push_back(PairsOf(EntityAt(i)));
        EXPECT_EQ(pairs, c.pairs) << AllBoxes();
        EXPECT_EQ(Counts().brushes, c.brushes) << AllBoxes();
        EXPECT_EQ(Counts().kept, 0) << AllBoxes();
        const std::string saved = Save("quake\\id1\\maps\\saved.map");
        const QbspReading ofSave = ReadAsQbsp(saved);
        EXPECT_FALSE(ofSave.refused) << ofSave.error << "\n" << Escaped(saved);
        builds.Add("saved.map");
        ExpectTheSaveSavedAgainAlike(saved);
    }
    // A comment inside an entity: qbsp refuses the text, and it reads as with CR LF.
    const std::string refused = "{\r\"x\" //\r}\r";
    ASSERT_TRUE(ReadAsQbsp(refused).refused);
    const OpenedMap asLines = OpenAndSave(WithLineEnds(refused, "\r\n"));
    EXPECT_EQ(OpenAndSave(refused), asLines);
    EXPECT_EQ(asLines.saved, "{\n  \"x\"\n}\n");
    // (Where qbsp is lacking, the saves are not built: the test says so, and so does the list of the
    // tests skipped.)
    if (!lacking.empty())
        GTEST_SKIP() << "the saves not built with qbsp: " << lacking;
    builds.Run();
    for (size_t i = 0; i < builds.Count(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(builds.Code(i), 0) << builds.Output(i);
        EXPECT_EQ(QbspCount(builds.Output(i), "brushes"), cases[i].brushes) << builds.Output(i);
        EXPECT_EQ(QbspCount(builds.Output(i), "entities"), static_cast<int>(cases[i].pairs.size())) << builds.Output(i);
    }
}

using WrittenItems = std::vector<std::pair<Entity::WrittenItem::Kind, std::string>>;

// A save's text of entities, written by hand as the writer writes them (each item on a line of its
// own after two blanks), and what each entity wrote: its items, each with its bytes.
std::pair<std::string, Map::WrittenEntities> EntitiesWritten(const std::vector<WrittenItems>& entities)
{
    std::string text;
    Map::WrittenEntities written;
    for (const WrittenItems& items : entities) {
        written.push_back({static_cast<int>(text.size()), {}});
        text += "{\r\n";
        for (const auto& item : items) {
            text += "  ";
            const int from = static_cast<int>(text.size());
            text += item.second;
            written.back().items.push_back({item.first, from, static_cast<int>(text.size())});
            text += "\r\n";
        }
        text += "}\r\n";
    }
    return {text, written};
}

std::pair<std::string, Map::WrittenEntities> OneEntityWritten(const WrittenItems& items)
{
    return EntitiesWritten({items});
}

// The lines of a save that read back otherwise, in order.
static std::vector<int> LinesReadBackOtherwise(const CString& text, const Map::WrittenEntities& written)
{
    std::vector<int> lines;
    for (const Map::ReadBackPlace& p : Map::ReadBackOtherwise(text, written))
        lines.push_back(p.line);
    return lines;
}

// A save is read back in memory before it replaces the file, and what reads back otherwise than it
// was written is found by its lines: a kept brush's text written as the writer wrote it before the
// mends of such texts (a brace too many after a face that took the brace past its CR alone, a brush
// of points on one line with an empty quoted word and its "}" on one line, a brush cut off after a
// CR alone closed twice, a kept brush whose CR-alone lines given their LF read as one that is built),
// and a key kept with a "(" for its value. What the editor writes of a room, and of each of these
// texts now, reads back as written. A save of a brush kept for a NUL byte, which is written as a
// blank, reads back built: its box names the line.
TEST_F(MapReadBytes, ASaveIsReadBackBeforeItReplacesTheFile)
{
    using Item = Entity::WrittenItem;
    std::string cube = BoxText(0, 64);
    cube.erase(cube.find_last_not_of("\r\n") + 1);
    cube.erase(cube.find(" 1 1\r\n") + 2, 2); // the first face short of its last number
    const struct
    {
        const char* what;
        std::vector<std::pair<Item::Kind, std::string>> items;
        int line;
    } cases[] = {
        {"a brace too many", {{Item::KEPT_BRUSH, "{\r\n( 0 0 0 ) ( 0 0 64 ) ( 64 0 0 ) flat_01_a 0 0  1 1\r\n}\r\n}"}}, 2},
        {"an empty quoted word", {{Item::KEPT_BRUSH, "{ ( 1 2 3 ) ( 4 5 6 ) ( 1 2 3 ) flat_01_a 0 0 0 1 1 \"\" }"}}, 2},
        {"a brush cut off closed twice", {{Item::KEPT_BRUSH, "{\r\n(\r\n}\r\n}"}}, 2},
        {"a kept brush that builds", {{Item::PAIR, "\"classname\" \"func_wall\""}, {Item::KEPT_BRUSH, cube}}, 3},
        {"a key kept with a \"(\"",
         {{Item::PAIR, "\"\" \"2\""}, {Item::PAIR, "\"6\" \"0\""}, {Item::KEPT_PAIR, ") ("}, {Item::KEPT_PAIR, "9"}},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto save = OneEntityWritten(c.items);
        EXPECT_EQ(LinesReadBackOtherwise(CString(save.first.data(), static_cast<int>(save.first.size())),
                                              save.second),
                  std::vector<int>{c.line})
            << Escaped(save.first);
    }
    for (const std::string& text :
         {Room(""), std::string("{\r{\r( 0 0 0 ) ( 0 0 64 ) ( 64 0 0 ) flat_01_a 0 0  1 1\r}\r}\r"),
          std::string("x { { ( 1 2 3 ) ( 4 5 6 ) ( 1 2 3 ) flat_01_a 0 0 0 1 1 \"\" } }"), std::string("{\r(\r}"),
          std::string("//\r{\r\"\"2 6 0 ) ( 9")}) {
        SCOPED_TRACE(Escaped(text));
        ASSERT_TRUE(map->ParseMapText(text.data(), static_cast<int>(text.size())));
        CString saved;
        Map::WrittenEntities written;
        map->WriteEntities(saved, false, &written);
        EXPECT_EQ(LinesReadBackOtherwise(saved, written), std::vector<int>());
    }
    std::string nul = Room("");
    nul.replace(nul.find("flat_01_a 0 0 0 1 1"), 19, std::string("flat_01_a 8\0 16 0 1 1", 22));
    ASSERT_TRUE(Open("in.map", nul));
    services->boxes.clear();
    Save("out.map");
    EXPECT_EQ(BoxesWith("out.map does not read back as the editor holds the map: opened again, it reads otherwise.\n"
                        "line 4: a brush kept as read (one that cannot be built) of the worldspawn at line 1 reads "
                        "as a brush that is built\n\n"),
              1u)
        << AllBoxes();
}

// What reads back otherwise is named by its place: the item written there (its kind, a pair's or a
// kept text's bytes, its entity) and what an open reads in its place. Each text is one that only a
// rule of the comparison tells from what was written: bytes of one length that differ (a brush kept
// with its NUL byte, which reads back as a blank), bytes alike of another kind (text kept as read
// that reads as a pair), an entity that reads as nothing (a brace key begins a brush that takes the
// next entity's "{"), an entity read that none was written for (a brace key ends an entity, another
// begins one), and a pair that differs in the case of its letters alone (an entity read as two, the
// next one set beside the second; only a class's name is compared without its case).
TEST_F(MapReadBytes, WhatReadsBackOtherwiseIsNamedByItsPlace)
{
    using Item = Entity::WrittenItem;
    std::string nulCube = BoxText(0, 64);
    nulCube.erase(nulCube.find_last_not_of("\r\n") + 1);
    nulCube.replace(nulCube.find(" 0 0 0 1 1"), 10, std::string(" 8\0 16 0 1 1", 12));
    const std::pair<Item::Kind, std::string> world = {Item::PAIR, "\"classname\" \"worldspawn\""};
    const std::pair<Item::Kind, std::string> light = {Item::PAIR, "\"classname\" \"light\""};
    const struct
    {
        const char* what;
        std::vector<WrittenItems> entities;
        const char* places;
    } cases[] = {
        {"a kept brush written with its NUL byte",
         {{world, {Item::KEPT_BRUSH, nulCube}}},
         "line 3: a brush kept as read (one that cannot be built) of the worldspawn at line 1 reads as another brush "
         "that cannot be built"},
        {"text kept as read that reads as a pair",
         {{world}, {light, {Item::KEPT_PAIR, "\"message\" \"hi\""}}},
         "line 6: the text kept as read \"message\" \"hi\" of the light at line 4 reads as the pair "
         "\"message\" \"hi\""},
        {"an entity taken into a brush",
         {{world, {Item::PAIR, "\"{\" \"x\""}}, {}},
         "line 3: the pair \"{\" \"x\" of the worldspawn at line 1 reads as a brush that cannot be built\n"
         "line 5: the entity at line 5 reads as nothing"},
        {"an entity ended and another begun by brace keys",
         {{world},
          {light, {Item::PAIR, "\"}\" \"x\""}, {Item::PAIR, "\"{\" \"y\""},
           {Item::PAIR, "\"classname\" \"info_null\""}}},
         "line 6: the pair \"}\" \"x\" of the light at line 4 reads as the end of the entity\n"
         "line 7: the pair \"{\" \"y\" of the light at line 4 reads as an entity of its own (the info_null at line 7)"},
        {"a pair set beside one that differs in case",
         {{world},
          {light, {Item::PAIR, "\"}\" \"x\""}, {Item::KEPT_PAIR, "{"}, {Item::PAIR, "\"target\" \"a\""}, light},
          {{Item::PAIR, "\"target\" \"A\""}, light}},
         "line 6: the pair \"}\" \"x\" of the light at line 4 reads as the end of the entity\n"
         "line 11: the light at line 11 reads as an entity of its own (the light at line 11)\n"
         "line 12: the pair \"target\" \"A\" of the light at line 11 reads as the pair \"target\" \"a\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto save = EntitiesWritten(c.entities);
        const CString text(save.first.data(), static_cast<int>(save.first.size()));
        EXPECT_STREQ(c.places, Map::DescribeReadBackPlaces(Map::ReadBackOtherwise(text, save.second), "\n"))
            << Escaped(save.first);
    }
}

// The save's box, the object file's box and the build's line in the Messages each name what reads
// back otherwise, and say what the user can do: a brush kept as read for a NUL byte, which is written
// as a blank, reads back built. A brace key that reached a light past the checks is named with its
// pair.
TEST_F(MapReadBytes, TheSaveTheObjectFileAndTheBuildTellWhatReadsBackOtherwise)
{
    std::string nulCube = BoxText(0, 64);
    nulCube.replace(nulCube.find(" 0 0 0 1 1"), 10, std::string(" 8\0 16 0 1 1", 12));
    const std::string text = "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"w.wad\"\r\n" + nulCube +
                             "}\r\n{\r\n\"classname\" \"light\"\r\n\"origin\" \"0 0 0\"\r\n" + nulCube + "}\r\n";
    ASSERT_TRUE(Open("in.map", text));
    ASSERT_EQ(2, map->GetEntities().GetCount());
    Entity* light = EntityAt(1);
    ASSERT_EQ(1, light->GetKeptBrushCount());
    const std::string readsBuilt = "a brush kept as read (one that cannot be built) of the %s at line %d reads as a "
                                   "brush that is built";
    auto place = [&](int line, const char* entity, int entityLine) {
        CString one;
        one.Format(("line %d: " + readsBuilt).c_str(), line, entity, entityLine);
        return std::string(one);
    };
    // A brush kept as read is neither shown nor edited: the box advises no change of it.
    const std::string kept = "The file was written as the editor holds the map. What is kept as read is not shown and "
                             "cannot be edited: open the file again to go on with the map as it reads.";

    // The build's map file: a line in the Messages, and no box.
    services->lines.clear();
    services->boxes.clear();
    ASSERT_TRUE(map->WriteMapFile(Path("build.map")));
    const std::string buildLine = "The map file " + std::string(Path("build.map")) +
                                  " reads back otherwise than the map: " + place(4, "worldspawn", 1) + "; " +
                                  place(16, "light", 13) + ".\r\n";
    EXPECT_EQ(1, std::count(services->lines.begin(), services->lines.end(), buildLine))
        << ::testing::PrintToString(services->lines);
    EXPECT_EQ(0u, BoxesWith("does not read back")) << AllBoxes();

    // The object file of the light: its box.
    Select(light);
    services->boxes.clear();
    ASSERT_TRUE(map->WriteObjectFile(Path("light.map")));
    ASSERT_EQ(1u, services->boxes.size()) << AllBoxes();
    EXPECT_EQ(std::string(Path("light.map")) +
                  " does not read back as the editor holds the map: opened again, it reads otherwise.\n" +
                  place(9, "light", 6) + "\n\n" + kept,
              services->boxes[0].text)
        << Escaped(Read("light.map"));

    // The save: its box, which names a pair with its key (here one that a road past the checks would
    // leave in a light) and says where it is changed.
    ASSERT_TRUE(Open("light.map", "{\r\n\"classname\" \"worldspawn\"\r\n}\r\n"
                                  "{\r\n\"classname\" \"light\"\r\n\"origin\" \"0 0 0\"\r\n}\r\n"));
    EntityAt(1)->GetKeyValues().AddTail(new CKeyValue("{", "x"));
    services->boxes.clear();
    Save("out.map");
    EXPECT_EQ(BoxesWith((std::string(Path("out.map")) +
                         " does not read back as the editor holds the map: opened again, it reads otherwise.\n"
                         "line 7: the pair \"{\" \"x\" of the light at line 4 reads as a brush that cannot be built\n\n"
                         "The file was written as the editor holds the map. Change or delete that key in the Entity "
                         "Editor and save again.")
                            .c_str()),
              1u)
        << AllBoxes();

    // A key and a kept brush that both read otherwise: each is given only what can be done for it.
    ASSERT_TRUE(Open("both.map", text));
    ASSERT_EQ(1, EntityAt(1)->GetKeptBrushCount());
    EntityAt(1)->GetKeyValues().AddTail(new CKeyValue("{", "x"));
    services->boxes.clear();
    Save("both.map");
    ASSERT_EQ(1u, BoxesWith("does not read back")) << AllBoxes();
    EXPECT_EQ(1u, BoxesWith("Change or delete that key in the Entity Editor and save again. What is kept as read is "
                            "not shown and cannot be edited: open the file again to go on with the map as it reads."))
        << AllBoxes();
}

// The room, then the first entities after the world of real maps of the project's data (point and
// brush entities, as their files have them, line ends and all): a map with real key/value lines and
// entity braces that id's qbsp builds in a moment. Empty when none of the maps is there.
std::string RoomWithRealEntities(std::string& lacking)
{
    std::string text = Room("");
    int maps = 0;
    for (const char* name : {"e3m5.map", "jrbase1.map", "spirit1dm3.map", "librequake_e2m2.map"}) {
        std::string file;
        CString path;
        if (!RealMapText(name, file, path)) {
            lacking += std::string(path) + " is not there; ";
            continue;
        }
        ++maps;
        // Entity blocks from a "{" line at depth 0 to its "}" line; the world is left out.
        int depth = 0, entities = 0;
        size_t begin = 0;
        for (size_t at = 0; at < file.size() && entities <= 30;) {
            size_t end = file.find('\n', at);
            end = end == std::string::npos ? file.size() : end + 1;
            std::string line = file.substr(at, end - at);
            line.erase(line.find_last_not_of(" \t\r\n") + 1);
            line.erase(0, line.find_first_not_of(" \t"));
            if (line == "{" && depth++ == 0)
                begin = at;
            if (line == "}" && --depth == 0 && entities++ > 0)
                text += file.substr(begin, end - begin);
            at = end;
        }
    }
    return maps ? text : std::string();
}

// Where a seeded damage may stand in the map text: the lines of key/value pairs, of entity and
// brush braces and of faces, after the room.
struct DamageSites
{
    std::vector<size_t> pairs, entityOpen, entityClose, brushOpen, brushClose, faces; // line starts
};

DamageSites FindDamageSites(const std::string& text, size_t from)
{
    DamageSites sites;
    int depth = 0;
    for (size_t at = from; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const size_t first = text.find_first_not_of(" \t", at);
        const char c = first < end ? text[first] : '\n';
        if (c == '"' && depth == 1)
            sites.pairs.push_back(at);
        else if (c == '(' && depth == 2)
            sites.faces.push_back(at);
        else if (c == '{')
            (depth++ == 0 ? sites.entityOpen : sites.brushOpen).push_back(at);
        else if (c == '}')
            (--depth == 0 ? sites.entityClose : sites.brushClose).push_back(at);
        at = end;
    }
    return sites;
}

// One damage form: what it makes of a line (its bytes without the line end, which follows it as
// it was unless joined is set, which puts a blank in place of the line end).
struct DamageForm
{
    const char* what;
    std::function<std::string(const std::string&)> make;
    bool joined;
};

// The parts of a line "key" "value": its blanks before, key, blanks between, value and the rest.
struct PairLine
{
    std::string indent, key, between, value, rest;
    bool ok = false;
};

PairLine SplitPair(const std::string& line)
{
    PairLine p;
    const size_t k0 = line.find('"');
    const size_t k1 = line.find('"', k0 + 1);
    const size_t v0 = k1 == std::string::npos ? k1 : line.find('"', k1 + 1);
    const size_t v1 = v0 == std::string::npos ? v0 : line.find('"', v0 + 1);
    if (v1 == std::string::npos)
        return p;
    p.indent = line.substr(0, k0);
    p.key = line.substr(k0 + 1, k1 - k0 - 1);
    p.between = line.substr(k1 + 1, v0 - k1 - 1);
    p.value = line.substr(v0 + 1, v1 - v0 - 1);
    p.rest = line.substr(v1 + 1);
    p.ok = true;
    return p;
}

// Whatever the damage of a key/value line, an entity brace, a brush brace or a face's points, a map
// that id's qbsp builds is saved into one that it builds, with the same brushes, entities and pairs
// (the entity lump of the .bsp); and whether qbsp builds it or not, the save read again and saved is
// the same. Swept over a seeded table of damage forms, each at a few places of the entities of real
// maps set after a small room (one qbsp run for each processor), in parts that the program's shards
// share. Skipped without the real maps, the compilers or the WAD.
class DamagedRealEntities : public SweepParts<MapReadBytes>
{
};

TEST_P(DamagedRealEntities, ThatIdsQbspBuildsAreSavedIntoMapsItBuildsAlike)
{
    const std::string lacking = QbspLacking();
    if (!lacking.empty())
        GTEST_SKIP() << lacking;
    std::string notThere;
    const std::string base = RoomWithRealEntities(notThere);
    if (base.empty())
        GTEST_SKIP() << notThere;
    if (!notThere.empty())
        std::cout << "  left out: " << notThere << "\n";
    const DamageSites sites = FindDamageSites(base, Room("").size());
    auto pair = [](std::string (*make)(const PairLine&)) {
        return [make](const std::string& line) {
            const PairLine p = SplitPair(line);
            return p.ok ? make(p) : line;
        };
    };
    const DamageForm pairForms[] = {
        {"the value unquoted", pair([](const PairLine& p) { return p.indent + '"' + p.key + '"' + p.between + p.value + p.rest; }), false},
        {"the key unquoted", pair([](const PairLine& p) { return p.indent + p.key + p.between + '"' + p.value + '"' + p.rest; }), false},
        {"both unquoted", pair([](const PairLine& p) { return p.indent + p.key + p.between + p.value + p.rest; }), false},
        {"the value's closing quote lost", pair([](const PairLine& p) { return p.indent + '"' + p.key + '"' + p.between + '"' + p.value + p.rest; }), false},
        {"the key's closing quote lost", pair([](const PairLine& p) { return p.indent + '"' + p.key + p.between + '"' + p.value + '"' + p.rest; }), false},
        {"the value's opening quote lost", pair([](const PairLine& p) { return p.indent + '"' + p.key + '"' + p.between + p.value + '"' + p.rest; }), false},
        {"a control byte for the value's opening quote", pair([](const PairLine& p) { return p.indent + '"' + p.key + '"' + p.between + '\x01' + p.value + '"' + p.rest; }), false},
        {"a high byte for the key's closing quote", pair([](const PairLine& p) { return p.indent + '"' + p.key + '\xff' + p.between + '"' + p.value + '"' + p.rest; }), false},
        {"the key a parenthesis", pair([](const PairLine& p) { return p.indent + "(" + p.between + '"' + p.value + '"' + p.rest; }), false},
        {"the key a closing parenthesis", pair([](const PairLine& p) { return p.indent + ")" + p.between + '"' + p.value + '"' + p.rest; }), false},
        {"the value a brace", pair([](const PairLine& p) { return p.indent + '"' + p.key + '"' + p.between + "}" + p.rest; }), false},
        {"the value holding braces", pair([](const PairLine& p) { return p.indent + '"' + p.key + '"' + p.between + "\"{" + p.value + "}\"" + p.rest; }), false},
        {"a word before the value", pair([](const PairLine& p) { return p.indent + '"' + p.key + "\" x \"" + p.value + '"' + p.rest; }), false},
        {"a CR alone before the value", pair([](const PairLine& p) { return p.indent + '"' + p.key + "\"\r\"" + p.value + '"' + p.rest; }), false},
        {"a pair after it", [](const std::string& line) { return line + " \"message\" \"hello\""; }, false},
        {"a comment after it", [](const std::string& line) { return line + " // c"; }, false},
        {"joined with the next line", [](const std::string& line) { return line; }, true},
        {"split before the value", pair([](const PairLine& p) { return p.indent + '"' + p.key + "\"\n\"" + p.value + '"' + p.rest; }), false},
    };
    const DamageForm braceForms[] = {
        {"in quotes", [](const std::string& line) {
             std::string l = line;
             const size_t at = l.find_first_of("{}");
             return l.replace(at, 1, "\"" + l.substr(at, 1) + "\"");
         }, false},
        {"joined with the next line", [](const std::string& line) { return line; }, true},
        {"with a comment after it", [](const std::string& line) { return line + " // c"; }, false},
    };
    const DamageForm faceForms[] = {
        {"a parenthesis stuck to the last number", [](const std::string& line) {
             std::string l = line;
             const size_t close = l.find(')', l.find(')', l.find(')') + 1) + 1);
             const size_t number = l.find_last_not_of(" \t", close - 1);
             return l.insert(number + 1, ")");
         }, false},
        {"two braces for a number", [](const std::string& line) {
             std::string l = line;
             const size_t at = l.find_first_not_of(" \t", l.find('(') + 1);
             return l.replace(at, l.find_first_of(" \t", at) - at, "}}");
         }, false},
        {"the last point on a line of its own", [](const std::string& line) {
             std::string l = line;
             return l.replace(l.find(") (", l.find(") (") + 1), 3, ")\n(");
         }, false},
        {"a brace for the last number", [](const std::string& line) {
             std::string l = line;
             l.erase(l.find_last_not_of(" \t\r") + 1);
             return l.replace(l.find_last_of(" \t") + 1, std::string::npos, "}");
         }, false},
    };
    std::vector<std::pair<std::string, std::string>> variants;
    // A seeded choice of the places of each form.
    unsigned seed = 20261211u;
    auto some = [&seed](const std::vector<size_t>& from, size_t n) {
        std::vector<size_t> chosen;
        for (size_t i = 0; i < n && !from.empty(); ++i) {
            seed = seed * 1103515245u + 12345u;
            chosen.push_back(from[(seed >> 8) % from.size()]);
        }
        return chosen;
    };
    auto damage = [&](const DamageForm& form, const std::vector<size_t>& at, size_t n, const char* where) {
        for (size_t line : some(at, n)) {
            const size_t end = base.find('\n', line);
            const bool cr = end > line && base[end - 1] == '\r';
            const size_t bodyEnd = cr ? end - 1 : end;
            std::string text = base.substr(0, line) + form.make(base.substr(line, bodyEnd - line)) +
                               (form.joined ? " " : base.substr(bodyEnd, end + 1 - bodyEnd)) + base.substr(end + 1);
            variants.emplace_back(std::string(where) + ", " + form.what + ", at byte " + std::to_string(line), text);
        }
    };
    for (const DamageForm& f : pairForms)
        damage(f, sites.pairs, 12, "a key/value line");
    for (const DamageForm& f : braceForms) {
        damage(f, sites.entityOpen, 4, "an entity's {");
        damage(f, sites.entityClose, 4, "an entity's }");
        damage(f, sites.brushOpen, 2, "a brush's {");
        damage(f, sites.brushClose, 2, "a brush's }");
    }
    for (const DamageForm& f : faceForms)
        damage(f, sites.faces, 6, "a face");

    const std::vector<std::pair<std::string, std::string>> share = Share(variants);
    const size_t built = SweepAgainstQbsp(QbspMapsFolder(dir.Path()), share);
    std::cout << "  " << built << " of " << share.size() << " damaged maps (" << Part() << " of "
              << variants.size() << ") build with qbsp; so do their saves, with the same entities\n";
    // Most of the forms leave a map that qbsp builds.
    EXPECT_GE(built, share.size() / 2);
}

INSTANTIATE_TEST_SUITE_P(Parts, DamagedRealEntities, SweepPartNumbers());

// Text before the first entity is passed over and told as the same text between two entities is:
// the line is left out, the entities are read, and the box names the token and its line.
TEST_F(MapReadBytes, TextBeforeTheFirstEntityIsPassedOverAsBetweenTwo)
{
    const std::string world = kWorld + BoxBrush(0, 64) + "}\r\n";
    struct Case
    {
        const char* what;
        std::string stray;
        const char* told;
    } cases[] = {
        {"a pair", "\"k\" \"v\"\r\n", "Invalid token '\"k\"' parsing entity."},
        {"a word and a brace", "junk }\r\n", "Invalid token 'junk' parsing entity."},
        {"a face line", "( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) wall1 0 0 0 1 1\r\n", "Invalid token '(' parsing entity."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = OpenAndSave(c.stray + world + kLight).saved;
        ASSERT_EQ(map->GetEntities().GetCount(), 2) << AllBoxes();
        EXPECT_STREQ(map->GetWorldEntity()->ValueForKey("classname"), "worldspawn");
        EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 1);
        EXPECT_STREQ(EntityAt(1)->ValueForKey("classname"), "light");
        EXPECT_EQ(BoxesWith(c.told), 1u) << AllBoxes();
        EXPECT_EQ(BoxesWith(std::string(std::string(Path("in.map")) + ", line 1)").c_str()), 1u) << AllBoxes();
        EXPECT_EQ(before.find(c.stray.substr(0, c.stray.size() - 2)), std::string::npos) << before;
        // Between the two entities, the same text is passed over alike.
        const std::string between = OpenAndSave(world + c.stray + kLight).saved;
        ASSERT_EQ(map->GetEntities().GetCount(), 2) << AllBoxes();
        EXPECT_EQ(BoxesWith(c.told), 1u) << AllBoxes();
        EXPECT_EQ(between, before);
    }
}

// The box of stray text between entities names what was passed over: a line, a word alone (a map
// written on one line, where an entity begins right after it), or the text from the word up to the
// next entity on its line or to the line's end.
TEST_F(MapReadBytes, StrayTextBetweenEntitiesIsToldByWhatWasPassedOver)
{
    const std::string world = "{ \"classname\" \"worldspawn\" }", light = "{ \"classname\" \"light\" }";
    const struct
    {
        const char* what;
        std::string text;
        const char* told;
    } cases[] = {
        {"a line of its own", world + "\r\njunk\r\n" + light, "The line stands outside every entity"},
        {"two lines of their own", world + "\r\njunk\r\nmore\r\n" + light, "The lines stand outside every entity"},
        {"a word on one line", world + " }x " + light, "The word stands outside every entity"},
        {"two words on one line", world + " }x " + light + " y " + light, "The words stand outside every entity"},
        {"two words before an entity on one line", world + " }x y " + light,
         "The text from that word up to the next entity on its line, or to the line's end, stands"},
        {"the rest of a line after an entity", world + " junk z\r\n" + light,
         "The text from that word up to the next entity on its line, or to the line's end, stands"},
        {"a line and a word", world + "\r\njunk\r\n" + light + " }x " + light,
         "The text from each such word up to the next entity on its line, or to the line's end, stands"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services->boxes.clear();
        ASSERT_TRUE(Open("in.map", c.text));
        EXPECT_EQ(BoxesWith(c.told), 1u) << AllBoxes();
        EXPECT_EQ(BoxesWith("outside every entity"), 1u) << AllBoxes();
    }
}

// Stray text before the first entity, and where the first entity begins after it: a "{" that the text
// ends in begins one (the text ends inside it); a double quote never closed that stops before a word
// of its line beginning with a brace is passed over alone, and that word begins the entity as at its
// line's start, "{ }" and "{x" too; a "{x" whose key's value is a quote never closed begins none (no
// value that the compilers read follows its key), and such a text holds no entity.
TEST_F(MapReadBytes, TheFirstEntityBeginsAfterStrayTextWhereABraceBeginsIt)
{
    const struct
    {
        const char* what;
        std::string text;
        bool opened;
        Pairs pairs; // of the one entity read
    } cases[] = {
        {"a word and a { that ends the text", "x {", true, {}},
        {"the same with a line end", "x {\r\n", true, {}},
        {"a pair's key and a { that ends the text", "\"a\" {", true, {}},
        {"a quote never closed before { }", "\"abc { }", true, {}},
        {"a quote never closed before {x and a value", "\"abc {x y }", true, {{"x", "y"}}},
        {"{x and a key whose value's quote is never closed", "junk {x \"classname\" \"light\r\n}\r\n", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services->boxes.clear();
        EXPECT_EQ(Open("in.map", c.text) != FALSE, c.opened) << AllBoxes();
        if (!c.opened) {
            EXPECT_EQ(BoxesWith("holds no entity that this editor can read"), 1u) << AllBoxes();
            continue;
        }
        ASSERT_EQ(map->GetEntities().GetCount(), 1) << AllBoxes();
        EXPECT_EQ(PairsOf(EntityAt(0)), c.pairs);
    }
}

// One NUL byte in the middle of a real map's face line: every entity is read, the brush of that
// line is kept as the file has it and told, and a save keeps all the rest. Skipped without the
// folder of real maps.
TEST_F(MapReadBytes, RealMapWithANulByteKeepsEveryEntity)
{
    std::string text;
    CString path;
    if (!RealMapText("e3m5.map", text, path))
        GTEST_SKIP() << (LPCSTR)path << " is not there";
    const OpenedMap whole = OpenAndSave(text);
    std::string damaged = text;
    const size_t line = damaged.find("\n(", damaged.size() / 2) + 1;
    damaged[line + 3] = '\0';
    const OpenedMap read = OpenAndSave(damaged);
    std::cout << "  whole: " << whole << "; with a NUL: " << read << "\n";
    EXPECT_EQ(read.entities, whole.entities);
    EXPECT_EQ(read.brushes + read.kept, whole.brushes + whole.kept);
    EXPECT_EQ(read.kept, whole.kept + 1);
    EXPECT_EQ(BoxesWith("The text ends inside"), 0u) << AllBoxes();
    EXPECT_EQ(BoxesWith("cannot be built from its face lines"), 1u) << AllBoxes();
    // The save holds every byte the file held but the changed line's, which it holds as read, its
    // NUL a blank.
    const std::string saved = Save("again.map");
    const size_t end = damaged.find('\n', line);
    std::string written = damaged.substr(line, end - line);
    written[3] = ' ';
    EXPECT_NE(saved.find(written), std::string::npos);
    EXPECT_TRUE(map->OnOpenDocument(Path("again.map")));
    EXPECT_EQ(map->GetEntities().GetCount(), whole.entities);
}

std::string Utf16(const std::string& text, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

// A file that is not 8-bit map text is refused with a box that names it and says why: UTF-16 (by
// its byte-order mark), or no entity at all from a text that holds more than blanks and comments.
// The file stays as it was and the map is not opened. A file of blanks and comments alone opens as
// an empty map, as an empty file does.
TEST_F(MapReadBytes, TextsWithoutAnEntityAreRefusedUnlessBlank)
{
    const std::string small = std::string(kWorld) + BoxBrush(0, 64) + "}\r\n";
    struct Case
    {
        const char* what;
        std::string text;
        const char* told; // null: opens as an empty map
    } cases[] = {
        {"UTF-16 little-endian", Utf16(small, false), " is text in UTF-16 (little-endian byte order, byte-order mark FF FE)"},
        {"UTF-16 big-endian", Utf16(small, true), " is text in UTF-16 (big-endian byte order, byte-order mark FE FF)"},
        {"zero bytes", std::string(4096, '\0'), " holds no entity that this editor can read"},
        {"control and high bytes", "\x01\x02\r\n\xC8\xC9\x1F", " holds no entity that this editor can read"},
        {"a comment and a NUL", std::string("// x\r\n\0", 7), " holds no entity that this editor can read"},
        {"empty", "", nullptr},
        {"blanks", " \t\r\n\r\n  ", nullptr},
        {"comments after CR alone", "// Game: Quake\r// Format: Standard\r\r  // more\r", nullptr},
        {"comments after a UTF-8 mark", "\xEF\xBB\xBF// a comment\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services->boxes.clear();
        const BOOL opened = Open("file.map", c.text);
        EXPECT_EQ(dir.ReadFile("file.map"), c.text);
        if (!c.told) {
            EXPECT_TRUE(opened);
            ASSERT_NE(map->GetWorldEntity(), nullptr);
            EXPECT_EQ(map->GetEntities().GetCount(), 1);
            EXPECT_TRUE(services->boxes.empty()) << AllBoxes();
            continue;
        }
        EXPECT_FALSE(opened);
        EXPECT_EQ(map->GetEntities().GetCount(), 0);
        ASSERT_EQ(services->boxes.size(), 1u) << AllBoxes();
        EXPECT_NE(services->boxes[0].text.find(std::string(Path("file.map")) + c.told), std::string::npos)
            << services->boxes[0].text;
        EXPECT_NE(services->boxes[0].text.find("The map was not opened, and nothing was written to the file."),
                  std::string::npos);
    }
}

// A face line whose points or texture name cannot be read, or one of whose five numbers after the
// name is a token that is no number (split as the map compilers split them: a "}" against a number
// is part of it), keeps its brush as the file has it to the brush's own "}", written back byte for
// byte and told with the brushes kept as read, nothing of it told as not read. A line that lacks
// only its offsets, rotation or scales at its end builds its face with zeros for them and is told
// as such. A control byte, a byte from 0x80 on or a CR alone parts two numbers as a blank does,
// as the compilers read them: the face is read, and written back as read.
TEST_F(MapReadBytes, FaceLinesThatCannotBeReadKeepTheirBrushAsText)
{
    enum Outcome
    {
        KEPT,  // the brush kept as its text
        SHORT, // the face built with zeros for the missing numbers, and told
        READ   // the face read whole, nothing told
    };
    struct Case
    {
        const char* face;
        Outcome outcome;
    } cases[] = {
        {"( 0 64 0 ) ( 64 64 0 ) ( 64 64 6x4 ) wall1 0 0 0 1 1", KEPT},  // a field that is no number
        {"( 0 64 0 ) ( 64 x64 0 ) ( 64 64 64 ) wall1 0 0 0 1 1", KEPT},
        {"( 0 64 0 ) ( 64 64 ) ( 64 64 64 ) wall1 0 0 0 1 1", KEPT},     // a point cut short
        {"( 0 64 0 ) ( 64 64 0 ) wall1 0 0 0 1 1", KEPT},               // a point missing
        {"( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 )", KEPT},                  // no texture name
        {"( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 )  ", KEPT},
        {"( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1", SHORT},           // no offsets, rotation or scales
        {"( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 0 0 0 1", SHORT},
        {"( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 0 0 0 1 // no y scale", SHORT},
        {"( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 8 x16 0 1 1", KEPT},    // a number that is no number
        {"( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 0 0 0 1\r// no y scale", SHORT},
        {"( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 0 0 0 1}.000000 1", KEPT}, // a brace among the numbers
        {"( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 0 0 0 1 1.00}00", KEPT},
        {"( 0 64 0 ) ( 64 64 0}  ) ( 64 64 64 ) wall1 0 0 0 1 1", KEPT},     // and in the points
        {"( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 8\x01 16 0 1 1", READ}, // a control byte among the numbers
        {"( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 0 0 0 1\xC8 1", READ},
        {"( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1 8\r16 0 1 1", READ},   // a CR alone among the numbers
        {"( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) wall1\r 8 16 0 1 1", READ},  // and before them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        services->boxes.clear();
        const std::string brush = "{\r\n( 0 0 64 ) ( 0 64 64 ) ( 64 64 64 ) wall1 0 0 0 1 1\r\n"
                                  "( 0 0 0 ) ( 64 0 0 ) ( 64 64 0 ) wall1 0 0 0 1 1\r\n"
                                  "( 0 64 0 ) ( 0 64 64 ) ( 0 0 64 ) wall1 0 0 0 1 1\r\n"
                                  "( 64 64 0 ) ( 64 0 0 ) ( 64 0 64 ) wall1 0 0 0 1 1\r\n"
                                  "( 0 0 0 ) ( 0 0 64 ) ( 64 0 64 ) wall1 0 0 0 1 1\r\n" +
                                  std::string(c.face) + "\r\n}";
        const std::string saved = RoundTrips(kWorld + BoxBrush(128, 192) + brush + "\r\n}\r\n");
        EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), c.outcome == KEPT ? 1 : 2);
        EXPECT_EQ(map->GetWorldEntity()->GetKeptBrushCount(), c.outcome == KEPT ? 1 : 0);
        if (c.outcome == KEPT) {
            EXPECT_EQ(BoxesWith("1 brush of the map cannot be built from its face lines (line 12)"), 2u) << AllBoxes();
            EXPECT_EQ(BoxesWith("Error reading in a brush's face"), 0u) << AllBoxes();
            EXPECT_EQ(BoxesWith("was not read"), 0u) << AllBoxes(); // nothing of it is lost
            EXPECT_NE(saved.find(brush), std::string::npos) << saved;
        } else if (c.outcome == SHORT) {
            EXPECT_EQ(BoxesWith("Error reading in a brush's face.\n("), 2u) << AllBoxes();
            EXPECT_EQ(BoxesWith("cannot be built"), 0u) << AllBoxes();
        } else {
            EXPECT_EQ(BoxesWith("cannot be built") + BoxesWith("Error reading") + BoxesWith("not read"), 0u)
                << AllBoxes();
            EXPECT_NE(saved.find("    " + std::string(c.face) + "\r\n  }"), std::string::npos) << saved;
        }
    }
}

// The x87 control word of this thread (precision, rounding), set for a scope.
unsigned short X87ControlWord()
{
    unsigned short word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

void SetX87ControlWord(unsigned short word)
{
    __asm__ __volatile__("fldcw %0" : : "m"(word) : "memory");
}

class X87ControlWordScope
{
public:
    explicit X87ControlWordScope(unsigned short word) : m_old(X87ControlWord()) { SetX87ControlWord(word); }
    ~X87ControlWordScope() { SetX87ControlWord(m_old); }

private:
    unsigned short m_old;
};

// Whether two brushes have the same planes, windings, rounded windings and box, bit for bit.
bool SameGeometry(const Brush& a, const Brush& b)
{
    if (a.GetFaceCount() != b.GetFaceCount() || std::memcmp(a.GetBounds(), b.GetBounds(), 6 * sizeof(short)) != 0)
        return false;
    for (int i = 0; i < a.GetFaceCount(); ++i) {
        const Face& f = a.GetFace(i);
        const Face& g = b.GetFace(i);
        if (f.winding.size() != g.winding.size() || std::memcmp(&f.normal, &g.normal, sizeof f.normal) != 0 ||
            std::memcmp(&f.dist, &g.dist, sizeof f.dist) != 0 ||
            std::memcmp(f.winding.data(), g.winding.data(), f.winding.size() * sizeof(CVector)) != 0 ||
            std::memcmp(f.rounded.data(), g.rounded.data(), f.rounded.size() * sizeof f.rounded[0]) != 0)
            return false;
    }
    return true;
}

// The windings that an open's worker threads build come out as the reading thread would build
// them under its whole floating-point state, the x87 control word included (the normals are
// computed in long double): 1,200 copies of one sloped brush read under another precision or
// rounding than the workers' own are each the brush built again on the reading thread.
TEST_F(MapReadBytes, WorkersBuildUnderTheReadersWholeFloatingPointState)
{
    if (CBrushBatch::GetWorkerCount() == 0)
        GTEST_SKIP() << "one processor: the open builds every brush on its reading thread";
    // A 4096-unit cube with a corner cut off by a plane whose first edge, (-1112, 1249, -1305), is
    // one of the few directions whose unit vector differs in its last bit at 53-bit precision.
    const char cube[] = "{\r\n( 0 0 4096 ) ( 0 4096 4096 ) ( 4096 4096 4096 ) wall1 0 0 0 1 1\r\n"
                        "( 0 0 0 ) ( 4096 0 0 ) ( 4096 4096 0 ) wall1 0 0 0 1 1\r\n"
                        "( 0 4096 0 ) ( 0 4096 4096 ) ( 0 0 4096 ) wall1 0 0 0 1 1\r\n"
                        "( 4096 4096 0 ) ( 4096 0 0 ) ( 4096 0 4096 ) wall1 0 0 0 1 1\r\n"
                        "( 0 0 0 ) ( 0 0 4096 ) ( 4096 0 4096 ) wall1 0 0 0 1 1\r\n"
                        "( 0 4096 0 ) ( 4096 4096 0 ) ( 4096 4096 4096 ) wall1 0 0 0 1 1\r\n"
                        "( 2984 5345 1695 ) ( 4096 4096 3000 ) ( 3796 4096 3300 ) wall1 0 0 0 1 1\r\n}\r\n";
    std::string text = kWorld;
    for (int i = 0; i < 1200; ++i)
        text += cube;
    text += "}\r\n";
    const unsigned short own = X87ControlWord();
    struct Case
    {
        const char* what;
        unsigned short word;
    } cases[] = {
        {"53-bit precision", static_cast<unsigned short>((own & ~0x0F00) | 0x0200)},
        {"rounding toward zero", static_cast<unsigned short>(own | 0x0C00)},
        {"rounding down", static_cast<unsigned short>((own & ~0x0C00) | 0x0400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            X87ControlWordScope scope(c.word);
            ASSERT_TRUE(map->ParseMapText(text.c_str(), static_cast<int>(text.size())));
        }
        ASSERT_EQ(map->GetWorldEntity()->GetBrushCount(), 1200) << AllBoxes();
        const Brush& first = *static_cast<Brush*>(map->GetWorldEntity()->GetBrushes().GetHead());
        ASSERT_EQ(first.GetFaceCount(), 7);
        // The fixture shows the difference: built on this thread under the word and under the
        // thread's own, the brush differs.
        Brush underWord(first), underOwn(first);
        underWord.SetOwner(nullptr);
        underOwn.SetOwner(nullptr);
        {
            X87ControlWordScope scope(c.word);
            underWord.BuildWindings();
        }
        underOwn.BuildWindings();
        ASSERT_FALSE(SameGeometry(underWord, underOwn)) << "the brush does not tell the words apart";
        int differ = 0;
        X87ControlWordScope scope(c.word);
        for (POSITION pos = map->GetWorldEntity()->GetBrushes().GetHeadPosition(); pos;) {
            const Brush& read = *static_cast<Brush*>(map->GetWorldEntity()->GetBrushes().GetNext(pos));
            Brush rebuilt(read);
            rebuilt.SetOwner(nullptr);
            rebuilt.BuildWindings();
            differ += !SameGeometry(read, rebuilt);
        }
        EXPECT_EQ(differ, 0) << "of 1200";
    }
}


// An entity costs its object, its place in the map's list and its pairs: nothing for the lists of
// what a damaged text makes an entity keep (brushes kept as their text), which hold nothing here. A
// map of many lights (a class, an origin and a brightness each) and a text of many empty entities
// "{ }" take a heap block for dozens of entities and a few hundred bytes for each, pool chunks and the
// text itself included. The empty entities outnumber the lights: the pools keep the blocks of the
// lights' map for them. What the open takes is counted by the test program's allocation functions
// (heapcount.h), on every thread, in a program of its own: blocks that the tests before it gave back
// to the pools would hide what the entities take from them.
TEST_F(MapReadBytes, AnEntityThatKeepsNothingTakesFromTheHeapOnlyWhatItHolds)
{
    if (!CountInAProgramOfItsOwn())
        return;
    const int n = 20000;
    std::string lights = kWorld + std::string("}\r\n"), empties;
    for (int i = 0; i < n; ++i)
        lights += "{\r\n\"classname\" \"light\"\r\n\"origin\" \"" + std::to_string(i % 64 * 80 - 2560) + " " +
                  std::to_string(i / 64 * 40 - 4000) + " 48\"\r\n\"light\" \"" + std::to_string(150 + i % 4 * 50) +
                  "\"\r\n}\r\n";
    for (int i = 0; i < 3 * n; ++i)
        empties += "{ }\r\n";
    const struct
    {
        const char* what;
        std::string text;
        int entities;
        size_t entitiesPerBlock; // at least
        size_t bytesPerEntity;   // at most
    } cases[] = {
        {"lights", lights, n + 1, 16, 768},
        {"empty entities", empties, 3 * n, 64, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HeapCount before = HeapCount::Now();
        ASSERT_TRUE(Open("in.map", c.text));
        const HeapCount taken = HeapCount::Now() - before;
        ASSERT_EQ(map->GetEntities().GetCount(), c.entities);
        std::cout << "  " << c.what << ": " << taken.blocks << " heap blocks, "
                  << static_cast<double>(taken.bytes) / c.entities << " bytes per entity\n";
        EXPECT_LT(taken.blocks, c.entities / c.entitiesPerBlock);
        EXPECT_LT(taken.bytes, c.bytesPerEntity * c.entities);
    }
}
} // namespace
