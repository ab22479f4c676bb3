// Importing map text into a document (paste, drop, object files).
#include "EditDialogs.h"
#include "MapData.h"
#include "ViewsFixture.h"
#include "ViewsRes.h"
#include "WindowFixture.h"
#include "programtemp.h"
#include "shareddata.h"
#include <algorithm>
#include <string>

namespace {

// An axis box as map text: six faces of three points each.
std::string BoxText(int x0, int y0, int z0, int x1, int y1, int z1)
{
    char buf[1024];
    snprintf(buf, sizeof buf,
             "{\n"
             "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) WALL 0 0 0 1 1\n"
             "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) WALL 0 0 0 1 1\n"
             "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) WALL 0 0 0 1 1\n"
             "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) WALL 0 0 0 1 1\n"
             "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) WALL 0 0 0 1 1\n"
             "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) WALL 0 0 0 1 1\n"
             "}\n",
             x0, y0, z0, x0, y1, z0, x0, y0, z1,   // x min
             x1, y0, z0, x1, y0, z1, x1, y1, z0,   // x max
             x0, y0, z0, x0, y0, z1, x1, y0, z0,   // y min
             x0, y1, z0, x1, y1, z0, x0, y1, z1,   // y max
             x0, y0, z0, x1, y0, z0, x0, y1, z0,   // z min
             x0, y0, z1, x0, y1, z1, x1, y0, z1);  // z max
    return buf;
}

class ImportTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        const short size[6] = {-8, 8, -8, 8, -8, 8};
        services->AddEntityClass("light", size);
        map = NewMap();
        view = new PlaneView(map, VIEW_XY);
    }
    void TearDown() override
    {
        delete view;
        delete map;
        ViewsTest::TearDown();
    }
    BOOL Import(std::string text)
    {
        const size_t length = text.size();
        text.push_back(0);
        return view->ImportMapText(&text[0], length);
    }
    size_t BoxesWith(const std::string& part) const
    {
        return static_cast<size_t>(std::count_if(services->boxes.begin(), services->boxes.end(),
                                                 [&](const std::string& b) { return b.find(part) != std::string::npos; }));
    }
    Map* map = nullptr;
    PlaneView* view = nullptr;
};

} // namespace

TEST_F(ImportTest, WorldBrushesJoinTheWorldAndAreSelected)
{
    std::string text = "{\n\"classname\" \"worldspawn\"\n" + BoxText(0, 0, 0, 64, 64, 64) +
                       BoxText(64, 0, 0, 128, 64, 64) + BoxText(128, 0, 0, 192, 64, 64) + "}\n";
    EXPECT_TRUE(Import(text));
    EXPECT_EQ(map->GetEntities().GetCount(), 1); // no second world
    EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), 3);
    EXPECT_EQ(map->GetSelectionCount(), 3);
    EXPECT_TRUE(services->HasStatus("3 objects imported"));
    Brush* first = static_cast<Brush*>(map->GetSelection().GetHead());
    EXPECT_EQ(first->GetBounds()[BOX_MINX], 0);
    EXPECT_EQ(first->GetBounds()[BOX_MINZ], 0);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_TRUE(map->IsModified());
    EXPECT_EQ(map->GetCurrentEntity(), map->GetWorldEntity());
}

TEST_F(ImportTest, ABlockWithoutAClassnameIsDroppedWithItsBox)
{
    std::string text = "{\n\"origin\" \"0 0 0\"\n}\n"
                       "{\n\"classname\" \"light\"\n\"origin\" \"32 32 32\"\n}\n";
    EXPECT_TRUE(Import(text));
    EXPECT_EQ(std::count(services->boxes.begin(), services->boxes.end(), "Entity doesn't have a classname!"), 1);
    EXPECT_EQ(map->GetEntities().GetCount(), 2);
    EXPECT_EQ(map->GetSelectionCount(), 1);
    EXPECT_TRUE(services->HasStatus("1 object imported"));
}

// Text before the first entity, or between two, is passed over and told as an open tells it, and
// the entities are imported; a text of nothing else imports nothing and is refused, the selection
// as it was.
TEST_F(ImportTest, TextOutsideEntitiesIsPassedOverAndTold)
{
    const std::string light = "{\n\"classname\" \"light\"\n\"origin\" \"32 32 32\"\n}\n";
    struct Case
    {
        const char* what;
        std::string text;
        BOOL imported;
        int selected;
        const char* told;
    } cases[] = {
        {"a pair before the first entity", "\"k\" \"v\"\n" + light + light, TRUE, 2,
         "Invalid token '\"k\"' parsing entity.\n(the pasted map text, line 1)"},
        {"a pair and a brace between two", light + "\"classname\" \"light\"\n}\n" + light, TRUE, 2,
         "Invalid token '\"classname\"' parsing entity, and 1 more.\n(the pasted map text, lines 5, 6)"},
        {"nothing else", "garbage here\n", FALSE, 0,
         "The pasted map text holds no entity that this editor can read, yet it is not empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services->boxes.clear();
        const int before = map->GetEntities().GetCount();
        const int selectedBefore = map->GetSelectionCount();
        EXPECT_EQ(c.imported, Import(c.text));
        EXPECT_EQ(map->GetEntities().GetCount(), before + c.selected);
        EXPECT_EQ(map->GetSelectionCount(), c.imported ? c.selected : selectedBefore);
        EXPECT_EQ(services->boxes.size(), 1u);
        if (!services->boxes.empty()) {
            EXPECT_EQ(services->boxes[0].find(c.told), 0u) << services->boxes[0];
        }
    }
}

// An entity whose "}" is missing ends where the next entity's "{" begins, as an open reads it: both
// are imported, and the missing brace is the one box.
TEST_F(ImportTest, AnEntityWithoutItsBraceEndsWhereTheNextBegins)
{
    const std::string text = "{\n\"classname\" \"light\"\n\"origin\" \"32 32 32\"\n"
                             "{\n\"classname\" \"light\"\n\"origin\" \"64 64 64\"\n}\n";
    const int before = map->GetEntities().GetCount();
    EXPECT_TRUE(Import(text));
    EXPECT_EQ(map->GetEntities().GetCount(), before + 2);
    EXPECT_EQ(map->GetSelectionCount(), 2);
    ASSERT_EQ(services->boxes.size(), 1u);
    EXPECT_EQ(services->boxes[0].find("In the pasted map text, the entity at line 1 has no closing brace"), 0u)
        << services->boxes[0];
    const Entity* last = static_cast<const Entity*>(map->GetEntities().GetTail());
    EXPECT_STREQ(last->ValueForKey("origin"), "64 64 64");
}

// A "{x" between two entities whose line ends with a CR alone leaves the next entity's "{" to begin
// it, as an open reads it: the light after it is imported with its own pairs, and the "{x" line is
// told.
TEST_F(ImportTest, ABraceWordBetweenEntitiesLeavesTheNextEntityItsBrace)
{
    const std::string text = "{\n\"classname\" \"light\"\n\"origin\" \"32 32 32\"\n}\n"
                             "{x\r{\r\"classname\" \"light\"\r\"origin\" \"64 64 64\"\r}\r";
    const int before = map->GetEntities().GetCount();
    EXPECT_TRUE(Import(text));
    EXPECT_EQ(map->GetEntities().GetCount(), before + 2);
    const Entity* last = static_cast<const Entity*>(map->GetEntities().GetTail());
    EXPECT_STREQ(last->ValueForKey("classname"), "light");
    EXPECT_STREQ(last->ValueForKey("origin"), "64 64 64");
    EXPECT_STREQ(last->ValueForKey("x"), "");
    EXPECT_EQ(BoxesWith("Kept as read:\nline 5: x"), 1u);
    EXPECT_EQ(BoxesWith("the entity at line 5 has no closing brace"), 1u);
}

// Damaged text reads in a paste as an open reads it, whatever ends its lines: a light whose "{" has a
// word stuck to it, with a CR alone after each line, keeps its own pairs (the word has no value on
// its line, nor on the light's one line, where the light's pairs pair up to its "}" only without it:
// it is kept as read and told; a stray word before it on that line is passed over up to it, and with a
// CR alone the light's class on the word's line is no value of it); a world written on one line whose
// first brush has a face without its ")", or a double quote before a number of a face (the x offset
// too), or that its face of points on one line ends, gives its second brush and the light after it,
// the brush that cannot be built skipped and told; one whose first brush's "}" has a word stuck to it
// and whose second brush lost its "{" gives both brushes, the word kept as read and told.
TEST_F(ImportTest, DamagedTextReadsAsOnLinesWhateverEndsThem)
{
    const std::string world = "{\n\"classname\" \"worldspawn\"\n" + BoxText(0, 0, 0, 64, 64, 64) + "}\n";
    std::string damaged = BoxText(0, 0, 0, 64, 64, 64);
    damaged.replace(damaged.find(" ) WALL"), 7, " WALL");
    const std::string light = "{\n\"classname\" \"light\"\n\"origin\" \"32 32 32\"\n}\n";
    std::string oneLine =
        "{\n\"classname\" \"worldspawn\"\n" + damaged + BoxText(128, 0, 0, 192, 64, 64) + "}\n" + light;
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    std::string quoted = "{\n\"classname\" \"worldspawn\"\n" + BoxText(0, 0, 0, 64, 64, 64) +
                         BoxText(128, 0, 0, 192, 64, 64) + "}\n" + light;
    quoted.replace(quoted.find("( 0 0 0 )"), 9, "( 0 0 \"0 )");
    std::replace(quoted.begin(), quoted.end(), '\n', ' ');
    // Two boxes of a world on one line: the first with a quote before a face's x offset; the first
    // ended by "}x", the second without its "{"; the first's last face of points on one line, a quote
    // before its scale that the line after the box's "}" closes, a pair after it (which id's qbsp
    // builds: it ends the box at that face).
    const std::string first = BoxText(0, 0, 0, 64, 64, 64), second = BoxText(128, 0, 0, 192, 64, 64);
    auto oneLineWorld = [&light](std::string text, const std::string& after = std::string()) {
        text = "{\n\"classname\" \"worldspawn\"\n" + text + "}\n" + (after.empty() ? light : after);
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    std::string quotedX = first;
    quotedX.replace(quotedX.find("WALL 0"), 6, "WALL \"0");
    std::string flatFace = first;
    flatFace.replace(flatFace.rfind("\n(") + 1, std::string::npos, "( 1 2 3 ) ( 4 5 6 ) ( 1 2 3 ) WALL 0 0 0 1 \"1\n}\n\" \"x\" \"y\"\n");
    // The same face with a point of fractions that id's qbsp cuts to those integers; a face of points
    // on one line with a quote before its name that the light's first quote closes.
    std::string fractionFace = flatFace;
    fractionFace.replace(fractionFace.rfind("( 1 2 3 )"), 9, "( 1.6 2 3 )");
    std::string quotedName = first;
    quotedName.replace(quotedName.rfind("\n(") + 1, std::string::npos, "( 1 2 3 ) ( 4 5 6 ) ( 1 2 3 ) \"WALL 0 0 0 1 1\n}\n");
    const std::string light3 = "{\n\"classname\" \"light\"\n\"origin\" \"32 32 32\"\n\"light\" \"300\"\n}\n";
    const struct
    {
        const char* what;
        std::string text;
        int brushes;
        const char* told;
    } cases[] = {
        {"a word stuck to the light's brace, a CR alone after each line",
         world + "{x\r\"classname\" \"light\"\r\"origin\" \"32 32 32\"\r}\r", 1, "Kept as read:\nline 12: x"},
        {"a word stuck to the light's brace, the light on one line",
         world + "{x \"classname\" \"light\" \"origin\" \"32 32 32\" }", 1, "Kept as read:\nline 12: x"},
        {"a stray word before the light's brace with a word stuck to it, on one line",
         world + "junk {x \"classname\" \"light\" \"origin\" \"32 32 32\" }", 1, "Kept as read:\nline 12: x"},
        {"a word stuck to the light's brace, its class on that line, a CR alone after each line",
         world + "{x \"classname\" \"light\"\r\"origin\" \"32 32 32\"\r}\r", 1, "Kept as read:\nline 12: x"},
        {"a world on one line, a face without its )", oneLine, 1, "An error occured while creating the brush"},
        {"a world on one line, a quote before a face's number", quoted, 1, "An error occured while creating the brush"},
        {"a world on one line, a quote before a face's x offset", oneLineWorld(quotedX + second), 1,
         "An error occured while creating the brush"},
        {"a world on one line, }x ending a brush, the next without its {",
         oneLineWorld(first.substr(0, first.size() - 2) + "}x\n" + second.substr(2)), 2, "Kept as read:\nline 1: x"},
        {"a world on one line, a brush ended at a face of points on one line", oneLineWorld(flatFace + second), 1,
         "An error occured while creating the brush"},
        {"a world on one line, a brush ended at a face whose points lie on one line as integers",
         oneLineWorld(fractionFace + second), 1, "An error occured while creating the brush"},
        {"a world on one line, a face of points on one line with a quote before its name, a light of three pairs",
         oneLineWorld(second + quotedName, light3), 1, "An error occured while creating the brush"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services->boxes.clear();
        const int entities = map->GetEntities().GetCount(), brushes = map->GetWorldEntity()->GetBrushCount();
        EXPECT_TRUE(Import(c.text));
        ASSERT_EQ(map->GetEntities().GetCount(), entities + 1);
        EXPECT_EQ(map->GetWorldEntity()->GetBrushCount(), brushes + c.brushes);
        const Entity* light = static_cast<const Entity*>(map->GetEntities().GetTail());
        EXPECT_STREQ(light->ValueForKey("classname"), "light");
        EXPECT_STREQ(light->ValueForKey("origin"), "32 32 32");
        EXPECT_EQ(BoxesWith(c.told), 1u);
    }
}

// A "{" begins an entity only before a pair's key, and a word that begins with "{" is a key, as an
// open reads them: a door whose brush stands on one line, a pair after it, is imported with its brush
// and its pairs; a light's "{x" words with their values are its pairs. Nothing is told. Face lines
// that stand outside a brush are told once, by what becomes of them: a brush that cannot be built is
// skipped, and the light after the door's "}" is imported.
TEST_F(ImportTest, ABraceBeginsAnEntityOnlyBeforeAPairsKey)
{
    std::string oneLine = BoxText(0, 0, 0, 64, 64, 64);
    std::replace(oneLine.begin(), oneLine.end() - 1, '\n', ' ');
    const std::string door = "{\n\"classname\" \"func_door\"\n" + oneLine + "\"speed\" \"100\"\n}\n";
    const std::string light = "{\n\"classname\" \"light\"\n{x 1 {y {z\n\"origin\" \"32 32 32\"\n}\n";
    const std::string stray = "{\n\"classname\" \"func_door\"\n" + BoxText(0, 0, 0, 64, 64, 64) + "(\n}\n" + light;
    struct Case
    {
        const char* what;
        std::string text;
        int entities, brushes;
        const char* told; // the start of the one box, or null for none
    } cases[] = {
        {"a door's brush on one line, a pair after it", door + light, 2, 1, nullptr},
        {"a stray ( before a door's brace", stray, 2, 1, "An error occured while creating the brush"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services->boxes.clear();
        const int before = map->GetEntities().GetCount();
        EXPECT_TRUE(Import(c.text));
        ASSERT_EQ(map->GetEntities().GetCount(), before + c.entities);
        const Entity* first = static_cast<const Entity*>(map->GetEntities().GetAt(map->GetEntities().FindIndex(before)));
        const Entity* last = static_cast<const Entity*>(map->GetEntities().GetTail());
        EXPECT_STREQ(first->ValueForKey("classname"), "func_door");
        EXPECT_EQ(const_cast<Entity*>(first)->GetBrushCount(), c.brushes);
        if (!c.told) {
            EXPECT_STREQ(first->ValueForKey("speed"), "100");
        }
        EXPECT_STREQ(last->ValueForKey("{x"), "1");
        EXPECT_STREQ(last->ValueForKey("{y"), "{z");
        EXPECT_STREQ(last->ValueForKey("origin"), "32 32 32");
        EXPECT_EQ(services->boxes.size(), c.told ? 1u : 0u);
        if (c.told && !services->boxes.empty()) {
            EXPECT_EQ(services->boxes[0].find(c.told), 0u) << services->boxes[0];
        }
    }
}

// A point entity whose origin lies past the 16-bit coordinate range is placed at the range's end,
// never on the far side of the map, and the import says so, as it does of the brushes past it.
TEST_F(ImportTest, AnOriginPastTheCoordinateRangeIsPlacedAtItsEndAndTold)
{
    EXPECT_TRUE(Import("{\n\"classname\" \"light\"\n\"origin\" \"40000 -70000 8\"\n}\n"
                       "{\n\"classname\" \"light\"\n\"origin\" \"32 32 32\"\n}\n"));
    ASSERT_EQ(map->GetSelectionCount(), 2);
    Entity* placed = static_cast<Entity*>(map->GetSelection().GetHead());
    EXPECT_STREQ(placed->ValueForKey("origin"), "32767 -32768 8");
    const short* b = placed->GetBounds();
    EXPECT_EQ(std::vector<int>(b, b + 6), (std::vector<int>{32759, 32767, -32768, -32760, 0, 16}));
    ASSERT_EQ(services->boxes.size(), 1u);
    EXPECT_EQ(services->boxes[0], "The origin of the entity light lies outside the map's coordinate range (-32768 to "
                                  "32767).\nIt was placed at the range's end.\n(the pasted map text, the entity on "
                                  "line 1)");
}

// What an import skips (brushes that cannot be built, blocks without a classname) is told as an open
// tells what it keeps: one box of each kind with the count and the lines; one alone in its own box.
TEST_F(ImportTest, SkippedBrushesAndBlocksWithoutAClassnameAreToldOnceEach)
{
    // A box whose first face (the brush's second line) has its three points on one line.
    std::string flat = BoxText(0, 0, 0, 64, 64, 64);
    flat.replace(flat.find("( 0 64 0 )"), 10, "( 0 0 32 )");
    const std::string classless = "{\n\"message\" \"a block\"\n}\n";
    const std::string light = "{\n\"classname\" \"light\"\n\"origin\" \"32 32 32\"\n}\n";
    const std::string world = "{\n\"classname\" \"worldspawn\"\n";
    const struct
    {
        std::string text;
        std::vector<std::string> boxes;
    } cases[] = {
        // Brushes on lines 3, 11 and 19, their flat faces a line below; the blocks on lines 28 and 31.
        {world + flat + flat + flat + "}\n" + classless + classless + light,
         {"3 brushes of the pasted map text cannot be built (lines 4, 12, 20).\n\nThey were skipped.",
          "2 entities of the pasted map text have no classname (lines 28, 31).\n\nThey were skipped."}},
        {world + flat + "}\n" + classless + light,
         {"The three points of the face on line 4 lie on one line.\n\nThe brush will be skipped.",
          "Entity doesn't have a classname!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxes[0]);
        services->boxes.clear();
        const int before = map->GetEntities().GetCount();
        EXPECT_TRUE(Import(c.text));
        EXPECT_EQ(before + 1, map->GetEntities().GetCount()); // the light
        EXPECT_EQ(c.boxes, services->boxes);
    }
}

// An object file is read whole, as an open reads a map: a NUL byte is no end of its text, a face
// line whose numbers a NUL cuts short is never imported short of them (its brush is skipped and
// told; a "}" of its own after its five numbers ends that brush, a "}" among them does not, and the
// next one is imported), and a file in UTF-16 is refused with a box that names it.
TEST_F(ImportTest, AnObjectFileIsReadWholeAsAnOpenReadsIt)
{
    const std::string nul(1, '\0');
    const std::string light = "{\r\n\"classname\" \"light\"\r\n\"origin\" \"32 32 32\"\r\n}\r\n";
    std::string cut = BoxText(0, 0, 0, 64, 64, 64);
    cut.replace(cut.find("WALL 0 0 0 1 1"), 14, "WALL 8" + nul + " 16 0 1 1");
    std::string braced = BoxText(0, 0, 0, 64, 64, 64);
    braced.replace(braced.rfind("WALL 0 0 0 1 1\n}"), 16, "WALL 8x 16 0 1 1 }");
    // A "}" as the last number is one to the map compilers too: the brush goes on to its own "}".
    std::string numbered = BoxText(0, 0, 0, 64, 64, 64);
    numbered.replace(numbered.rfind("WALL 0 0 0 1 1\n}"), 14, "WALL 0 0 0 1 }");
    std::string utf16 = "\xFF\xFE";
    for (char ch : light)
        utf16 += std::string(1, ch) + nul;
    struct Case
    {
        const char* what;
        std::string file;
        BOOL imported;
        int lights, brushes;
        const char* told; // the start of the one box, or null for none
    } cases[] = {
        {"a NUL between two entities", light + nul + light, TRUE, 2, 0, nullptr},
        {"a NUL in a value", "{\r\n\"classname\" \"light\"\r\n\"_a\" \"x" + nul + "y\"\r\n}\r\n" + light, TRUE, 2, 0,
         "1 line of "},
        {"a NUL among a face's numbers", "{\r\n\"classname\" \"worldspawn\"\r\n" + cut +
                                             BoxText(128, 0, 0, 192, 64, 64) + "}\r\n" + light,
         TRUE, 1, 1, "An error occured while creating the brush"},
        {"a brace ending a face line that cannot be read", "{\r\n\"classname\" \"worldspawn\"\r\n" + braced +
                                                                BoxText(128, 0, 0, 192, 64, 64) + "}\r\n" + light,
         TRUE, 1, 1, "An error occured while creating the brush\nwhich ended at line 9.\n"},
        {"a brace among a face line's numbers", "{\r\n\"classname\" \"worldspawn\"\r\n" + numbered +
                                                    BoxText(128, 0, 0, 192, 64, 64) + "}\r\n" + light,
         TRUE, 1, 1, "An error occured while creating the brush\nwhich ended at line 10.\n"},
        {"text before the first entity", "junk\r\n" + light, TRUE, 1, 0, "Invalid token 'junk' parsing entity.\n("},
        {"UTF-16", utf16, FALSE, 0, 0, nullptr},
    };
    const std::string path = std::string(programtemp::Folder()) + "morvane_import_whole.map";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(c.file.data(), 1, c.file.size(), f);
        fclose(f);
        Map* m = NewMap();
        PlaneView v(m, VIEW_XY);
        services->boxes.clear();
        EXPECT_EQ(c.imported, v.ImportObjectFile(path.c_str()));
        EXPECT_EQ(m->GetEntities().GetCount(), 1 + c.lights);
        EXPECT_EQ(m->GetWorldEntity()->GetBrushCount(), c.brushes);
        const std::string told = !c.imported ? path + " is text in UTF-16 (little-endian byte order, byte-order "
                                                      "mark FF FE), which this editor does not read: a map file is "
                                                      "8-bit text.\nNothing was imported."
                                 : c.told ? c.told : "";
        EXPECT_EQ(services->boxes.size(), told.empty() ? 0u : 1u);
        if (!told.empty() && !services->boxes.empty()) {
            EXPECT_EQ(services->boxes[0].find(told), 0u) << services->boxes[0];
        }
        delete m;
    }
    ::DeleteFileA(path.c_str());
}

// An export replaces an object file as a save replaces a map: the text goes to a file of its own
// first and a file of the temporary's name is left as it is; a file that cannot be replaced keeps
// its bytes.
TEST_F(ImportTest, AnExportReplacesTheObjectFileWhole)
{
    std::string text = "{\n\"classname\" \"worldspawn\"\n" + BoxText(0, 0, 0, 64, 64, 64) + "}\n";
    ASSERT_TRUE(Import(text));
    ASSERT_EQ(map->GetSelectionCount(), 1);
    const std::string path = std::string(programtemp::Folder()) + "morvane_export_whole.map";
    const std::string old = "{\r\n\"classname\" \"worldspawn\"\r\n\"message\" \"the user's object\"\r\n}\r\n";
    const std::string temp = "the user's notes";
    auto write = [](const std::string& p, const std::string& bytes) {
        FILE* f = fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    };
    auto read = [](const std::string& p) { return FileBytes(p.c_str()); };
    write(path, old);
    write(path + ".tmp", temp);

    // Another program holds the file: it is not replaced, and no temporary of the export is left.
    HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    services->boxes.clear();
    EXPECT_FALSE(view->ExportObjectFile(path.c_str()));
    ::CloseHandle(held);
    ASSERT_EQ(services->boxes.size(), 1u);
    EXPECT_EQ(services->boxes[0].find("Couldn't write file " + path + "\nCause: "), 0u) << services->boxes[0];
    EXPECT_EQ(read(path), old);
    EXPECT_EQ(::GetFileAttributesA((path + ".2.tmp").c_str()), INVALID_FILE_ATTRIBUTES);

    services->boxes.clear();
    EXPECT_TRUE(view->ExportObjectFile(path.c_str()));
    EXPECT_TRUE(services->boxes.empty());
    const std::string written = read(path);
    EXPECT_EQ(written.find("{\r\n  \"classname\" \"worldspawn\"\r\n  \"message\" \"Morvane Partial Map\""), 0u) << written;
    EXPECT_NE(written.find("( 0 0 0 ) ( 0 64 0 ) ( 0 0 64 ) WALL 0 0 0 1 1"), std::string::npos) << written;
    EXPECT_EQ(read(path + ".tmp"), temp);
    ::DeleteFileA(path.c_str());
    ::DeleteFileA((path + ".tmp").c_str());
}

// ---- Unknown classes of what comes in through the map windows --------------------------------

namespace {

const char kUnknownTail[] = "could not be found in any of the .qc files in the current project.";

// A world, then twelve entities of three classes that the project does not define, one a line
// (the first on line 2).
std::string ManyUnknownEntities()
{
    std::string text = "{ \"classname\" \"worldspawn\" }\n";
    const char* const classes[] = {"monster_fish", "monster_dog", "monster_zombie"};
    for (int i = 0; i < 12; ++i)
        text += std::string("{ \"classname\" \"") + classes[i % 3] + "\" \"origin\" \"" + std::to_string(16 * i) +
                " 0 0\" }\n";
    return text;
}

class ImportWindowTest : public WindowTest
{
protected:
    // How text comes into a map window: File > Import of an object file, a paste from the
    // clipboard, a drop of map data.
    enum How { IMPORT, PASTE, DROP };
    void Bring(How how, CMapFrame* pFrame, const std::string& text)
    {
        CMapXYView* xy = pFrame->GetXYView();
        ASSERT_NE(nullptr, xy);
        switch (how) {
        case IMPORT: {
            const std::string path = std::string(programtemp::Folder()) + "morvane_unknown_classes.map";
            FILE* f = fopen(path.c_str(), "wb");
            ASSERT_NE(nullptr, f);
            fwrite(text.data(), 1, text.size(), f);
            fclose(f);
            EXPECT_TRUE(xy->ImportObjectFile(path.c_str()));
            ::DeleteFileA(path.c_str());
            break;
        }
        case PASTE:
            PasteMapData(pFrame, text);
            break;
        case DROP: {
            COleDataSource* src = new COleDataSource;
            src->CacheGlobalData(static_cast<CLIPFORMAT>(GetMapDataFormat()),
                                 PackMapData(text.data(), static_cast<SIZE_T>(text.size())));
            COleDataObject data;
            data.Attach(src->GetIDataObject(FALSE), FALSE);
            EXPECT_TRUE(xy->OnDrop(&data, DROPEFFECT_COPY, CPoint(200, 200)));
            data.Release();
            src->InternalRelease();
            break;
        }
        }
    }
};

} // namespace

// Text of many entities of a few classes that the project does not define, imported, pasted or
// dropped: one box names each class with its count and its first lines, as an open tells them. A
// text with one such entity tells it in the box of its own.
TEST_F(ImportWindowTest, UnknownClassesOfAnImportPasteOrDropAreToldInOneBox)
{
    const std::string many = std::string("The classnames:\n  monster_fish (4: lines 2, 5, 8, 11)\n"
                                         "  monster_dog (4: lines 3, 6, 9, 12)\n"
                                         "  monster_zombie (4: lines 4, 7, 10, 13)\n") +
                             kUnknownTail;
    const std::string one = "{ \"classname\" \"worldspawn\" }\n"
                            "{ \"classname\" \"monster_fish\" \"origin\" \"0 0 0\" }\n";
    const struct
    {
        std::string text;
        int entities;
        std::string box;
    } texts[] = {
        {ManyUnknownEntities(), 12, many},
        {one, 1, std::string("The classname: monster_fish\n") + kUnknownTail},
    };
    for (How how : {IMPORT, PASTE, DROP}) {
        for (const auto& t : texts) {
            SCOPED_TRACE(how);
            SCOPED_TRACE(t.entities);
            Map* map = nullptr;
            CMapFrame* pFrame = OpenNew(&map);
            ASSERT_NE(nullptr, pFrame);
            services->boxes.clear();
            Bring(how, pFrame, t.text);
            EXPECT_EQ(1 + t.entities, map->GetEntities().GetCount());
            EXPECT_EQ(std::vector<std::string>{t.box}, services->boxes);
            pFrame->DestroyWindow();
        }
    }
}

// A key that is a parenthesis in quotes is a key to the compilers, and the map text that comes into
// a window, imported, pasted or dropped, gives the light the pairs that they read; a parenthesis
// without quotes where a key stands is damage, and its line is kept as read.
TEST_F(ImportWindowTest, AParenthesisKeyInQuotesComesInAsItsPair)
{
    const short size[6] = {-8, 8, -8, 8, -8, 8};
    services->AddEntityClass("light", size);
    const std::string text = "{\r\n\"classname\" \"worldspawn\"\r\n}\r\n"
                             "{\r\n\"classname\" \"light\"\r\n\"origin\" \"0 0 0\"\r\n\"(\" \"x\"\r\n\")\" \"y\"\r\n"
                             ") z\r\n}\r\n";
    for (How how : {IMPORT, PASTE, DROP}) {
        SCOPED_TRACE(how);
        Map* map = nullptr;
        CMapFrame* pFrame = OpenNew(&map);
        ASSERT_NE(nullptr, pFrame);
        services->boxes.clear();
        Bring(how, pFrame, text);
        ASSERT_EQ(2, map->GetEntities().GetCount());
        Entity* light = static_cast<Entity*>(map->GetEntities().GetTail());
        std::string pairs;
        for (POSITION pos = light->GetKeyValues().GetHeadPosition(); pos;) {
            const CKeyValue* kv = static_cast<const CKeyValue*>(light->GetKeyValues().GetNext(pos));
            // (A paste and a drop place the light: its origin is theirs.)
            pairs += std::string(kv->GetKey()) + (kv->GetKey() == "origin" ? "" : "=" + std::string(kv->GetValue())) + ";";
        }
        EXPECT_EQ("classname=light;origin;(=x;)=y;", pairs);
        ASSERT_EQ(1u, light->GetKeptPairs().size());
        EXPECT_STREQ(") z", light->GetKeptPairs()[0].text);
        pFrame->DestroyWindow();
    }
}

// Create Array reads the copied text once for each copy and moves each copy: the classes that the
// project does not define are told once, by the first read, in one box.
TEST_F(ImportWindowTest, CreateArrayTellsItsUnknownClassesOnce)
{
    Map* map = nullptr;
    CMapFrame* pFrame = OpenNew(&map);
    ASSERT_NE(nullptr, pFrame);
    Bring(IMPORT, pFrame, ManyUnknownEntities());
    ASSERT_EQ(12, map->GetSelectionCount());
    services->boxes.clear();
    AfxSeamScript([](AfxModalCall& c) {
        CArrayDlg* d = static_cast<CArrayDlg*>(c.pObject);
        d->m_nTotal = 3;
        d->m_move[0] = 256.0f;
        return (INT_PTR)IDOK;
    });
    Command(pFrame, ID_CREATE_ARRAY);
    EXPECT_EQ(1 + 4 * 12, map->GetEntities().GetCount());
    // The copied text: the world's block on lines 1 to 5, then each entity's on four lines.
    EXPECT_EQ(std::vector<std::string>{std::string("The classnames:\n  monster_fish (4: lines 6, 18, 30, 42)\n"
                                                   "  monster_dog (4: lines 10, 22, 34, 46)\n"
                                                   "  monster_zombie (4: lines 14, 26, 38, 50)\n") +
                                       kUnknownTail},
              services->boxes);
}

// Real maps of other editors, opened and imported into an empty map, tell the classes that the
// project does not define in one box, the same for both; what else the import tells (the brushes
// that it skips, in librequake_e2m2) is one box more at the most.
TEST_F(ImportTest, ARealMapsImportTellsItsUnknownClassesAsItsOpenDoes)
{
    const std::string maps[] = {shareddata::Path("maps\\jrbase1.map"), shareddata::Path("maps\\e3m5.map"),
                                shareddata::Path("maps\\lq_greenwood.map"),
                                shareddata::Path("maps\\librequake_e2m2.map")};
    SKIP_WITHOUT_SHARED_DATA(maps[0], maps[1], maps[2], maps[3]);
    auto unknownBoxes = [this] {
        std::vector<std::string> told;
        for (const std::string& box : services->boxes)
            if (box.find(kUnknownTail) != std::string::npos)
                told.push_back(box);
        return told;
    };
    for (const std::string& path : maps) {
        SCOPED_TRACE(path);
        std::string text = FileBytes(path.c_str());
        const size_t length = text.size();
        text.append(2, '\0');
        Map* opened = NewMap();
        services->boxes.clear();
        ASSERT_TRUE(opened->ParseMapText(&text[0], length, path.c_str()));
        const std::vector<std::string> open = unknownBoxes();
        delete opened;
        ASSERT_EQ(1u, open.size());

        Map* into = NewMap();
        {
            PlaneView v(into, VIEW_XY);
            services->boxes.clear();
            EXPECT_TRUE(v.ImportObjectFile(path.c_str()));
            EXPECT_EQ(open, unknownBoxes());
            EXPECT_LE(services->boxes.size(), 2u);
        }
        delete into;
    }
}
