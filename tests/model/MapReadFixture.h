// The map reading tests' fixture and helpers: a map opened and saved through files of a temporary
// folder, the layouts of a text (line ends, one line), the small room that id's qbsp builds, and
// qbsp run on maps of a folder with what it tells of them.
#pragma once
#include "DocumentFixture.h"
#include "Texture.h"
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// A source that holds every texture asked for, under the upper-case name a WAD gives it.
class WadSpelling : public CTextureSource
{
public:
    Texture* FindTexture(LPCSTR name) override
    {
        std::unique_ptr<Texture>& t = records[std::string(TextureKey(name))];
        if (!t) {
            t.reset(new Texture);
            t->name = TextureKey(name);
        }
        return t.get();
    }
    std::map<std::string, std::unique_ptr<Texture>> records;
};

class MapRead : public MapFileTest<WadSpelling>
{
protected:
    // Saved with every question answered Yes but the one about invalid brushes.
    std::string Save(LPCSTR name)
    {
        EXPECT_TRUE(map->OnSaveDocument(Path(name)));
        return dir.ReadFile(name);
    }
    // Open, save, reopen, save: the two saves are the same file. Returns the first save.
    std::string RoundTrips(const std::string& text)
    {
        EXPECT_TRUE(Open("in.map", text));
        std::string first = Save("out1.map");
        EXPECT_TRUE(map->OnOpenDocument(Path("out1.map")));
        EXPECT_EQ(Save("out2.map"), first);
        return first;
    }
    size_t BoxesWith(const char* part) const
    {
        size_t n = 0;
        for (const auto& b : services->boxes)
            n += b.text.find(part) != std::string::npos;
        return n;
    }
    std::string AllBoxes() const
    {
        std::string all;
        for (const auto& b : services->boxes)
            all += b.text + "\n---\n";
        return all;
    }
    Brush* FirstBrush() { return static_cast<Brush*>(map->GetWorldEntity()->GetBrushes().GetHead()); }
};

// The text with every line end (LF, CR LF or a CR alone) made the one given.
std::string WithLineEnds(const std::string& text, const char* end);
// The text with its line ends in turn CR LF, LF and a CR alone (see there).
std::string WithMixedLineEnds(const std::string& text);
// The text with every CR LF made a blank: on one line.
std::string OnOneLine(std::string text);
// The layouts that a damaged text is read in beside its own lines (CR LF): LF, a CR alone, mixed line
// ends and one line, each with its name.
std::vector<std::pair<std::string, std::string>> DamagedLayouts(const std::string& text);
// The classes of a map's entities, in their order.
std::vector<std::string> ClassesOf(Map* map);

// What an open of a map gave, to set one open beside another.
struct OpenedMap
{
    int entities = 0, brushes = 0, kept = 0;
    std::vector<std::string> boxes;
    std::string saved; // with its line ends made LF

    bool operator==(const OpenedMap& o) const
    {
        return entities == o.entities && brushes == o.brushes && kept == o.kept && boxes == o.boxes &&
               saved == o.saved;
    }
};

std::ostream& operator<<(std::ostream& out, const OpenedMap& m);

class MapReadBytes : public MapRead
{
protected:
    OpenedMap OpenAndSave(const std::string& text)
    {
        services->boxes.clear();
        OpenedMap m;
        EXPECT_TRUE(Open("in.map", text));
        for (const auto& b : services->boxes)
            m.boxes.push_back(b.text);
        const OpenedMap counts = Counts();
        m.entities = counts.entities;
        m.brushes = counts.brushes;
        m.kept = counts.kept;
        m.saved = WithLineEnds(Save("out.map"), "\n");
        return m;
    }
    // Each damaged map (what it is, its text) is built with id's qbsp, opened and saved; the save
    // read again and saved is the same, and where qbsp builds the original it builds the save with
    // the same brushes, entities and entity lump. How many originals qbsp built.
    size_t SweepAgainstQbsp(const CString& maps, const std::vector<std::pair<std::string, std::string>>& variants);
    // Opens a text of the room, the boxes of the open before it cleared: it must give the world and
    // the player start after it.
    ::testing::AssertionResult OpensAsTheRoom(const std::string& text)
    {
        services->boxes.clear();
        if (!Open("quake\\id1\\maps\\room.map", text))
            return ::testing::AssertionFailure() << "not opened\n" << AllBoxes();
        if (map->GetEntities().GetCount() != 2)
            return ::testing::AssertionFailure() << map->GetEntities().GetCount() << " entities\n" << AllBoxes();
        if (CString(EntityAt(1)->ValueForKey("classname")) != "info_player_start")
            return ::testing::AssertionFailure() << "the second entity is no player start\n" << AllBoxes();
        return ::testing::AssertionSuccess();
    }
    // The save, opened as the room's next map and saved, is the same again, and it opens with the
    // entities and brushes (built and kept as their text) of the map it was saved from.
    void ExpectTheSaveSavedAgainAlike(const std::string& saved)
    {
        const OpenedMap before = Counts();
        ASSERT_TRUE(Open("quake\\id1\\maps\\again.map", saved));
        const OpenedMap again = Counts();
        EXPECT_TRUE(again.entities == before.entities && again.brushes == before.brushes && again.kept == before.kept)
            << "saved from " << before << ", opened as " << again;
        EXPECT_EQ(Save("quake\\id1\\maps\\again.map"), saved);
    }
    // The map's entities and its brushes, built and kept as their text.
    OpenedMap Counts() const
    {
        OpenedMap m;
        m.entities = map->GetEntities().GetCount();
        for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;) {
            const Entity* e = static_cast<const Entity*>(map->GetEntities().GetNext(pos));
            m.brushes += e->GetBrushCount();
            m.kept += e->GetKeptBrushCount();
        }
        return m;
    }
    Entity* EntityAt(int i)
    {
        POSITION pos = map->GetEntities().FindIndex(i);
        return pos ? static_cast<Entity*>(map->GetEntities().GetAt(pos)) : nullptr;
    }
};

// A closed room of six walls of flat_01_a (lq_dev.wad) around a player start, as id's qbsp builds
// it; the rest of the first face line of the first wall (after its points) is given.
std::string Room(const std::string& firstFaceRest);

// The runs of id's qbsp that this program has waited for, and the processes that they started (qbsp's
// own and any it started in turn); a run whose processes could not be counted is uncounted.
struct QbspTally
{
    int runs = 0, processes = 0, uncounted = 0;
};
QbspTally QbspRunsSoFar();

// Runs id's qbsp on a map in its folder: the exit code (-1 when it did not run or end), the output.
// A run that fails without qbsp's own word for it is run once more (see RunQbspOnEach).
int RunQbsp(const CString& folder, LPCSTR name, std::string& output);
// Runs qbsp on each of the maps of a folder, a few at a time, every run that fails without qbsp's
// word for it run once more: the exit codes and outputs, and each map's .bsp beside it where qbsp
// wrote one. Maps of the same bytes are built once.
void RunQbspOnEach(const CString& folder, const std::vector<std::string>& names, std::vector<int>& codes,
                   std::vector<std::string>& outputs);

// The maps of one test that id's qbsp builds, all built together once the test has made them (qbsp's
// start under Wine takes longer than its build): the test keeps each map of the folder as it is at
// the time under a name of its own (Add), and Run builds them all (see RunQbspOnEach).
class QbspBuilds
{
public:
    explicit QbspBuilds(const CString& maps) : m_maps(maps) {}
    // Keeps the folder's map as it is now for the build: its number.
    size_t Add(const std::string& name);
    void Run() { RunQbspOnEach(m_maps, m_names, m_codes, m_outputs); }
    size_t Count() const { return m_names.size(); }
    // What qbsp gave for a map kept: the exit code, the output, the path of its .bsp.
    int Code(size_t i) const { return m_codes[i]; }
    const std::string& Output(size_t i) const { return m_outputs[i]; }
    CString Bsp(size_t i) const;

private:
    CString m_maps;
    std::vector<std::string> m_names;
    std::vector<int> m_codes;
    std::vector<std::string> m_outputs;
};

// The saves of a test's maps, each to build with id's qbsp as the map it was saved from does: with
// its brushes and its entities, and the same pairs in every entity. The test keeps each map and its
// save as it goes (Add), and all are built and judged together (Expect). Nothing is built where the
// compilers or the WAD are lacking (lacking says which).
class SavesBuildAsTheirMaps
{
public:
    SavesBuildAsTheirMaps(const CString& maps, const std::string& lacking) : m_builds(maps), m_lacking(lacking) {}
    ~SavesBuildAsTheirMaps();
    // Keeps the folder's map and its save, what describes them for the failures.
    void Add(const std::string& what, const std::string& map = "room.map", const std::string& saved = "saved.map");
    void Expect();

private:
    struct Pair
    {
        std::string what;
        size_t map, saved;
    };
    QbspBuilds m_builds;
    std::string m_lacking;
    std::vector<Pair> m_pairs;
    bool m_judged = false;
};
// Why qbsp cannot be run on the room: the compilers or the room's WAD lacking; empty when both are there.
std::string QbspLacking();
// What a test that reads its rooms without qbsp, where qbsp is lacking, says it leaves out.
std::string QbspLackingSaid();
// Makes the folder of a temporary directory in which id's qbsp builds a room, with the room's WAD.
CString QbspMapsFolder(const CString& dir);
// The number that id's qbsp tells of what it loaded (a line "    6 brushes"), or -1.
int QbspCount(const std::string& output, const char* what);
// The entities of a map as id's qbsp read them: the text of the entity lump of the .bsp; empty
// when there is no .bsp.
std::string EntityLump(const CString& bsp);
