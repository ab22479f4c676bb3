// The Build command's steps: the queue made from the options and paths, the step machine driven
// with fake runs, and whole builds through the stand-in tools.
#include "BuildMapDlg.h"
#include "BuildPipeline.h"
#include "BuildRes.h"
#include "DocumentFixture.h"
#include "IniFile.h"
#include "MapCommands.h"
#include "buildtools_util.h"
#include "shareddata.h"
#include <commctrl.h>
#include <winioctl.h>
#include <algorithm>
#include <memory>

namespace {

// ---- The queue --------------------------------------------------------------------------------

struct StepText
{
    // Each field is compared by EXPECT_STREQ with the CBuildStep member of the same name, so an
    // empty string here means the step must carry an empty value, as the copy fields do for every
    // compiler step.
    const char* directory;
    const char* command;
    const char* arguments;
    const char* copySource;
    const char* copyDest;
};

// Checks the count with ASSERT first, so the loop never indexes past either vector;
// SCOPED_TRACE(i) tags each failing field with its step's index, and all five strings of every
// step are compared, so a step can't pass on its command alone.
void ExpectSteps(const std::vector<CBuildStep>& steps, const std::vector<StepText>& expected)
{
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(steps[i].strDirectory, expected[i].directory);
        EXPECT_STREQ(steps[i].strCommand, expected[i].command);
        EXPECT_STREQ(steps[i].strArguments, expected[i].arguments);
        EXPECT_STREQ(steps[i].strCopySource, expected[i].copySource);
        EXPECT_STREQ(steps[i].strCopyDest, expected[i].copyDest);
    }
}

// Options with the three compiler groups off, so only the game step can remain; bRunQuake keeps
// its default, which the "defaults" case shows is on, and extra becomes the game's text before
// "+map".
CBuildOptions OnlyQuake(LPCSTR extra = "")
{
    CBuildOptions o;
    o.bQbsp = o.bVis = o.bLight = FALSE;
    o.strQuakeExtra = extra;
    return o;
}

// Fills the four path fields MakeBuildSteps reads; the defaults give the usual layout: a map
// outside the game folder, the tools in C:\Tools\bin and the game in its own folder.
CBuildPaths Paths(LPCSTR map = "D:\\maps\\e1m1.map", LPCSTR bin = "C:\\Tools\\bin", LPCSTR quake = "C:\\Quake",
                  LPCSTR exe = "quake.exe")
{
    CBuildPaths p;
    p.strMapFile = map;
    p.strBinDir = bin;
    p.strQuakePath = quake;
    p.strQuakeExe = exe;
    return p;
}

// A partial build's temporary map file standing for the saved map (and the level's name).
CBuildPaths PartialPaths(LPCSTR file, LPCSTR source, LPCSTR level = "")
{
    // strMapFile is the temporary file the compilers read, strSourceMap the saved map whose folder
    // decides the mod, and strLevelName, when not empty, replaces the level name taken from the
    // temporary file (see the "another number" case).
    CBuildPaths p = Paths(file);
    p.strSourceMap = source;
    p.strLevelName = level;
    return p;
}

TEST(BuildSteps, TheQueueFollowsTheOptionsAndPaths)
{
    // Each CBuildOptions starts from its defaults; the cases show what each field adds. Defaults
    // give vis "-fast " then the empty extra text then a blank, so two blanks come before the map,
    // and qbsp's empty switches leave " D:\maps\e1m1.map".
    CBuildOptions defaults;
    CBuildOptions switches;
    // Verbose and nofill on, fast off at level 3: qbsp gets "-verbose -nofill -x", vis "-v -level
    // 3 -y", light "-extra " plus the separating blank, and no game step follows since bRunQuake
    // is off.
    switches.bQbspVerbose = switches.bQbspNoFill = TRUE;
    switches.strQbspExtra = "-x";
    switches.bVisVerbose = TRUE;
    switches.bVisFast = FALSE;
    switches.nVisLevel = 3;
    switches.strVisExtra = "-y";
    switches.bLightExtra = TRUE;
    switches.bRunQuake = FALSE;
    // Starts from OnlyQuake and turns the compilers back on: qbsp gets "-onlyents ", vis "-level 4
    // " with fast off, and light's extra text "-soft" comes before the single blank since light
    // has no switch set.
    CBuildOptions onlyEnts = OnlyQuake();
    onlyEnts.bQbsp = TRUE;
    onlyEnts.bQbspOnlyEnts = TRUE;
    onlyEnts.bVis = TRUE;
    onlyEnts.bVisFast = FALSE;
    onlyEnts.nVisLevel = 4;
    onlyEnts.bLight = TRUE;
    onlyEnts.strLightExtra = "-soft";
    onlyEnts.bRunQuake = FALSE;
    // All four groups off: both the expected queue and the box list are empty.
    CBuildOptions none = OnlyQuake();
    none.bRunQuake = FALSE;

    // One row per layout: the options and paths given to MakeBuildSteps, the steps expected in
    // order, and the message texts it must add to boxes, empty in all but the last two rows.
    struct Case
    {
        const char* name;
        CBuildOptions options;
        CBuildPaths paths;
        std::vector<StepText> steps;
        std::vector<const char*> boxes;
    } cases[] = {
        {"defaults", defaults, Paths(),
         {{"C:\\Tools\\bin", "C:\\Tools\\bin\\qbsp.exe", " D:\\maps\\e1m1.map", "", ""},
          {"C:\\Tools\\bin", "C:\\Tools\\bin\\vis.exe", "-fast  D:\\maps\\e1m1.map", "", ""},
          {"C:\\Tools\\bin", "C:\\Tools\\bin\\light.exe", " D:\\maps\\e1m1.map", "", ""},
          {"C:\\Quake", "C:\\Quake\\quake.exe", "+map e1m1", "D:\\maps\\e1m1.bsp", "C:\\Quake\\id1\\maps\\e1m1.bsp"}},
         {}},
        {"switches", switches, Paths(),
         {{"C:\\Tools\\bin", "C:\\Tools\\bin\\qbsp.exe", "-verbose -nofill -x D:\\maps\\e1m1.map", "", ""},
          {"C:\\Tools\\bin", "C:\\Tools\\bin\\vis.exe", "-v -level 3 -y D:\\maps\\e1m1.map", "", ""},
          {"C:\\Tools\\bin", "C:\\Tools\\bin\\light.exe", "-extra  D:\\maps\\e1m1.map", "", ""}},
         {}},
        {"only entities, level 4, light's own", onlyEnts, Paths(),
         {{"C:\\Tools\\bin", "C:\\Tools\\bin\\qbsp.exe", "-onlyents  D:\\maps\\e1m1.map", "", ""},
          {"C:\\Tools\\bin", "C:\\Tools\\bin\\vis.exe", "-level 4  D:\\maps\\e1m1.map", "", ""},
          {"C:\\Tools\\bin", "C:\\Tools\\bin\\light.exe", "-soft D:\\maps\\e1m1.map", "", ""}},
         {}},
        {"game arguments -dev", OnlyQuake("-dev"), Paths(),
         {{"C:\\Quake", "C:\\Quake\\quake.exe", "-dev +map e1m1", "D:\\maps\\e1m1.bsp", "C:\\Quake\\id1\\maps\\e1m1.bsp"}},
         {}},
        {"game arguments -dev and a blank", OnlyQuake("-dev "), Paths(),
         {{"C:\\Quake", "C:\\Quake\\quake.exe", "-dev +map e1m1", "D:\\maps\\e1m1.bsp", "C:\\Quake\\id1\\maps\\e1m1.bsp"}},
         {}},
        {"blanks in paths", CBuildOptions(),
         Paths("D:\\my maps\\e1m1.map", "C:\\Program Files\\tools", "C:\\My Quake", "quake.exe"),
         {{"C:\\Program Files\\tools", "\"C:\\Program Files\\tools\\qbsp.exe\"", " \"D:\\my maps\\e1m1.map\"", "", ""},
          {"C:\\Program Files\\tools", "\"C:\\Program Files\\tools\\vis.exe\"", "-fast  \"D:\\my maps\\e1m1.map\"", "",
           ""},
          {"C:\\Program Files\\tools", "\"C:\\Program Files\\tools\\light.exe\"", " \"D:\\my maps\\e1m1.map\"", "", ""},
          {"C:\\My Quake", "\"C:\\My Quake\\quake.exe\"", "+map e1m1", "D:\\my maps\\e1m1.bsp",
           "C:\\My Quake\\id1\\maps\\e1m1.bsp"}},
         {}},
        {"a partial build's temporary map", OnlyQuake(), Paths("C:\\Temp\\base1-partial2.map"),
         {{"C:\\Quake", "C:\\Quake\\quake.exe", "+map base1-partial2", "C:\\Temp\\base1-partial2.bsp",
           "C:\\Quake\\id1\\maps\\base1-partial2.bsp"}},
         {}},
        {"a dot in a directory, none in the file", OnlyQuake(), Paths("D:\\my.maps\\e1m1"),
         {{"C:\\Quake", "C:\\Quake\\quake.exe", "+map e1m1", "D:\\my.maps\\e1m1.bsp", "C:\\Quake\\id1\\maps\\e1m1.bsp"}},
         {}},
        {"an absolute game command", OnlyQuake("-dev"), Paths("D:\\maps\\e1m1.map", "C:\\b", "C:\\Quake", "D:\\Launch\\ql.exe"),
         {{"C:\\Quake", "D:\\Launch\\ql.exe", "-dev +map e1m1", "D:\\maps\\e1m1.bsp", "C:\\Quake\\id1\\maps\\e1m1.bsp"}},
         {}},
        {"a launcher's command line, its program quoted", OnlyQuake(),
         Paths("D:\\maps\\e1m1.map", "C:\\b", "C:\\Quake", "\"D:\\Game Spy\\qspy.exe\" -quake"),
         {{"C:\\Quake", "\"D:\\Game Spy\\qspy.exe\" -quake", "+map e1m1", "D:\\maps\\e1m1.bsp",
           "C:\\Quake\\id1\\maps\\e1m1.bsp"}},
         {}},
        {"a game command from the root", OnlyQuake(), Paths("D:\\maps\\e1m1.map", "C:\\b", "C:\\Quake", "\\Games\\q.exe"),
         {{"C:\\Quake", "\\Games\\q.exe", "+map e1m1", "D:\\maps\\e1m1.bsp", "C:\\Quake\\id1\\maps\\e1m1.bsp"}},
         {}},
        {"a game command on a share, written with /", OnlyQuake(),
         Paths("D:\\maps\\e1m1.map", "C:\\b", "C:\\Quake", "//srv/games/q.exe"),
         {{"C:\\Quake", "//srv/games/q.exe", "+map e1m1", "D:\\maps\\e1m1.bsp", "C:\\Quake\\id1\\maps\\e1m1.bsp"}},
         {}},
        {"a map in the game's maps folder: the level is there already", OnlyQuake(),
         Paths("C:\\Quake\\id1\\maps\\e1m1.map"), {{"C:\\Quake", "C:\\Quake\\quake.exe", "+map e1m1", "", ""}}, {}},
        {"the same in other letters", OnlyQuake(), Paths("c:\\quake\\ID1\\Maps\\e1m1.map"),
         {{"C:\\Quake", "C:\\Quake\\quake.exe", "+map e1m1", "", ""}}, {}},
        {"a map in a mod's maps folder is played in the mod, where its level is already", OnlyQuake(),
         Paths("C:\\Quake\\mymod\\maps\\e1m1.map"),
         {{"C:\\Quake", "C:\\Quake\\quake.exe", "-game mymod +map e1m1", "", ""}}, {}},
        {"a map deeper in a mod's maps folder: the level goes to the mod's maps folder", OnlyQuake("-dev"),
         Paths("C:\\Quake\\mymod\\maps\\src\\e1m1.map"),
         {{"C:\\Quake", "C:\\Quake\\quake.exe", "-dev -game mymod +map e1m1", "C:\\Quake\\mymod\\maps\\src\\e1m1.bsp",
           "C:\\Quake\\mymod\\maps\\e1m1.bsp"}},
         {}},
        {"a mod's name with a blank is one argument", OnlyQuake(), Paths("C:\\Quake\\my mod\\maps\\e1m1.map"),
         {{"C:\\Quake", "C:\\Quake\\quake.exe", "-game \"my mod\" +map e1m1", "", ""}}, {}},
        {"a partial build of a mod's map", OnlyQuake(),
         PartialPaths("C:\\Temp\\base1-partial2.map", "C:\\Quake\\mymod\\maps\\base1.map"),
         {{"C:\\Quake", "C:\\Quake\\quake.exe", "-game mymod +map base1-partial2", "C:\\Temp\\base1-partial2.bsp",
           "C:\\Quake\\mymod\\maps\\base1-partial2.bsp"}},
         {}},
        {"a partial build under another number keeps the map's one partial level", OnlyQuake(),
         PartialPaths("C:\\Temp\\base1-partial2.map", "C:\\Quake\\id1\\maps\\base1.map", "base1-partial"),
         {{"C:\\Quake", "C:\\Quake\\quake.exe", "+map base1-partial", "C:\\Temp\\base1-partial2.bsp",
           "C:\\Quake\\id1\\maps\\base1-partial.bsp"}},
         {}},
        {"a partial build of a map in id1", OnlyQuake(),
         PartialPaths("C:\\Temp\\base1-partial.map", "C:\\Quake\\id1\\maps\\base1.map"),
         {{"C:\\Quake", "C:\\Quake\\quake.exe", "+map base1-partial", "C:\\Temp\\base1-partial.bsp",
           "C:\\Quake\\id1\\maps\\base1-partial.bsp"}},
         {}},
        {"a folder under the Quake path without a maps folder is no mod", OnlyQuake(),
         Paths("C:\\Quake\\src\\e1m1.map"),
         {{"C:\\Quake", "C:\\Quake\\quake.exe", "+map e1m1", "C:\\Quake\\src\\e1m1.bsp",
           "C:\\Quake\\id1\\maps\\e1m1.bsp"}},
         {}},
        {"a map name with blanks is one argument", OnlyQuake("-dev"), Paths("D:\\maps\\jr base1.map"),
         {{"C:\\Quake", "C:\\Quake\\quake.exe", "-dev +map \"jr base1\"", "D:\\maps\\jr base1.bsp",
           "C:\\Quake\\id1\\maps\\jr base1.bsp"}},
         {}},
        {"a game at a drive's root: a mod's map is played in the mod, its level stays there", OnlyQuake(),
         Paths("Q:\\mymod\\maps\\e1m1.map", "C:\\b", "Q:\\"),
         {{"Q:\\", "Q:\\quake.exe", "-game mymod +map e1m1", "", ""}}, {}},
        {"a game at a drive's root: a map elsewhere goes to id1", OnlyQuake(),
         Paths("D:\\maps\\e1m1.map", "C:\\b", "Q:\\"),
         {{"Q:\\", "Q:\\quake.exe", "+map e1m1", "D:\\maps\\e1m1.bsp", "Q:\\id1\\maps\\e1m1.bsp"}}, {}},
        {"a game at a drive's root: a partial build of a mod's map", OnlyQuake(),
         [] {
             // Takes the mod's partial case and moves the game to a drive's root, so the mod is
             // Q:\mymod with no folder between root and mod; the lambda is called at once to give
             // the row its paths.
             CBuildPaths p = PartialPaths("C:\\Temp\\base1-partial.map", "Q:\\mymod\\maps\\base1.map");
             p.strQuakePath = "Q:\\";
             return p;
         }(),
         {{"Q:\\", "Q:\\quake.exe", "-game mymod +map base1-partial", "C:\\Temp\\base1-partial.bsp",
           "Q:\\mymod\\maps\\base1-partial.bsp"}},
         {}},
        {"every group off", none, Paths(), {}, {}},
        {"no Quake path", CBuildOptions(), Paths("D:\\maps\\e1m1.map", "C:\\b", "", "quake.exe"),
         {{"C:\\b", "C:\\b\\qbsp.exe", " D:\\maps\\e1m1.map", "", ""},
          {"C:\\b", "C:\\b\\vis.exe", "-fast  D:\\maps\\e1m1.map", "", ""},
          {"C:\\b", "C:\\b\\light.exe", " D:\\maps\\e1m1.map", "", ""}},
         {"You must specify a Quake path for the project.\nThe Quake executable will not be run."}},
        {"no Quake executable", OnlyQuake(), Paths("D:\\maps\\e1m1.map", "C:\\b", "C:\\Quake", ""),
         {},
         {"You must specify a Quake executable for the project.\nThe Quake executable will not be run."}},
    };
    // Each case starts from empty vectors, so steps or boxes from an earlier case can't hide a
    // missing one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CBuildStep> steps;
        std::vector<CString> boxes;
        MakeBuildSteps(c.options, c.paths, steps, boxes);
        ExpectSteps(steps, c.steps);
        // ASSERT on the count ends the case before c.boxes could be indexed past its end.
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i)
            EXPECT_STREQ(boxes[i], c.boxes[i]);
    }
    // The command line is the command, a blank and the arguments.
    std::vector<CBuildStep> steps;
    std::vector<CString> boxes;
    // A game folder with a blank: the command comes back quoted, and GetCommandLine joins it and
    // the arguments with one blank.
    MakeBuildSteps(OnlyQuake("-dev"), Paths("D:\\maps\\e1m1.map", "C:\\b", "C:\\My Quake"), steps, boxes);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_STREQ(steps[0].GetCommandLine(), "\"C:\\My Quake\\quake.exe\" -dev +map e1m1");
    // GetProgramName gives only the executable's file name, without quotes or folder; the same
    // short form appears in the failure lines of the step machine tests.
    EXPECT_STREQ(steps[0].GetProgramName(), "quake.exe");
    // The tools work unseen; the game is played.
    MakeBuildSteps(CBuildOptions(), Paths(), steps, boxes);
    // The vectors still hold the single step from the call above, so a count of 4, not 5, shows
    // MakeBuildSteps replaces the queue rather than appending to it.
    ASSERT_EQ(steps.size(), 4u);
    // Indices 0 to 2 are qbsp, vis and light, started with SW_HIDE; index 3 is the game, started
    // with SW_SHOWNORMAL.
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].nShowWindow, i < 3 ? SW_HIDE : SW_SHOWNORMAL) << i;
}

// Paths typed with forward slashes (Windows takes both) give the same pieces.
TEST(BuildSteps, PathPiecesTakeBothSeparators)
{
    // Each row gives a path and the three pieces expected from it: the file name with its
    // extension, the name without it, and the path with its extension replaced by ".bsp".
    const struct
    {
        const char* path;
        const char* file;
        const char* base;
        const char* bsp;
    } cases[] = {
        {"c:/quake/id1/maps/e1m1.map", "e1m1.map", "e1m1", "c:/quake/id1/maps/e1m1.bsp"},
        {"D:\\maps/sub\\e1m1.map", "e1m1.map", "e1m1", "D:\\maps/sub\\e1m1.bsp"},
        {"D:/my.maps/e1m1", "e1m1", "e1m1", "D:/my.maps/e1m1.bsp"},
        {"C:e1m1.map", "e1m1.map", "e1m1", "C:e1m1.bsp"},
        {"e1m1.map", "e1m1.map", "e1m1", "e1m1.bsp"},
    };
    // For "D:/my.maps/e1m1" the only dot is in a folder, so the whole file name is the base and
    // ".bsp" is appended; for "C:e1m1.map" the drive's colon ends the folder part as a separator
    // would.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(BuildFilePart(c.path), c.file);
        EXPECT_STREQ(BuildBaseName(c.path), c.base);
        EXPECT_STREQ(BuildChangeExtension(c.path, ".bsp"), c.bsp);
    }
    // The game gets the level's name, not a piece of its path.
    std::vector<CBuildStep> steps;
    std::vector<CString> boxes;
    // The slashed, lower-case path must still be recognised as the game's id1\maps folder under
    // C:\Quake for the copy to be left out.
    MakeBuildSteps(OnlyQuake(), Paths("c:/quake/id1/maps/e1m1.map"), steps, boxes);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_STREQ(steps[0].strArguments, "+map e1m1");
    EXPECT_STREQ(steps[0].strCopyDest, "");   // the level is where the game looks
}

TEST(BuildSteps, PartialBuildNamesAreNewInTheTemporaryDirectory)
{
    // map is the saved map's path, existing the files the predicate reports as present, and
    // expected the name MakePartialMapName must return in the temporary directory C:\T.
    struct Case
    {
        const char* map;
        std::vector<const char*> existing;
        const char* expected;
    } cases[] = {
        {"D:\\maps\\base1.map", {}, "C:\\T\\base1-partial.map"},
        {"D:\\maps\\base1.test.map", {}, "C:\\T\\base1.test-partial.map"},
        {"D:\\maps\\base1.map", {"C:\\T\\base1-partial.map"}, "C:\\T\\base1-partial2.map"},
        {"D:\\maps\\base1.map", {"C:\\T\\base1-partial.bsp", "C:\\T\\base1-partial2.map"}, "C:\\T\\base1-partial3.map"},
        // Every file the compilers would make must be free, so that all the build leaves is its own.
        {"D:\\maps\\base1.map",
         {"C:\\T\\base1-partial.prt", "C:\\T\\base1-partial2.pts", "C:\\T\\base1-partial3.lit",
          "C:\\T\\base1-partial4.h1", "C:\\T\\base1-partial5.h2"},
         "C:\\T\\base1-partial6.map"},
        {"D:\\maps\\base1.map", {"C:\\T\\base1-partial.txt", "C:\\T\\base1-partial"}, "C:\\T\\base1-partial.map"},
        {"", {}, "C:\\T\\map-partial.map"},
    };
    // The rows trace the numbering: the first candidate has no number, then 2, 3 and so on; a
    // taken .bsp of the first and a taken .map of the second leave "partial3"; files with other
    // extensions, or none, block nothing; an empty map name falls back to "map".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        // The predicate plays a file-exists check; it compares without regard to case, so a
        // candidate matches an existing file written in other letters.
        CString name = MakePartialMapName("C:\\T", c.map, [&](const CString& path) {
            for (const char* e : c.existing)
                if (path.CompareNoCase(e) == 0)
                    return TRUE;
            return FALSE;
        });
        EXPECT_STREQ(name, c.expected);
    }
    // However many files of others there are, a name comes (each name is looked at once).
    int asked = 0;
    // The first argument is the directory, the second the saved map; only the base name "a" and
    // the directory shape the returned path.
    EXPECT_STREQ(MakePartialMapName("C:\\T", "a.map",
                                    [&](const CString& path) {
                                        ++asked;
                                        // Every path except those of the 5001st candidate counts
                                        // as taken, so "a-partial" through "a-partial5000" are all
                                        // refused.
                                        return path.Find("\\a-partial5001.") < 0;
                                    }),
                 "C:\\T\\a-partial5001.map");
    // 5000 refused names cost one query each, since one taken file rules a name out; the free name
    // then costs 7, one for each file kind a build leaves (.map, .bsp, .prt, .pts, .lit, .h1 and
    // .h2, as the rows above check).
    EXPECT_EQ(asked, 5000 + 7);
    // The system's temporary directory, without a trailing backslash.
    CString temp = BuildTempDirectory();
    // The directory must exist on this machine, not just look well formed: GetFileAttributesA
    // returns INVALID_FILE_ATTRIBUTES for a missing path.
    EXPECT_FALSE(temp.IsEmpty());
    // No trailing backslash, so callers join it with "\" and a name, as "C:\T\base1-partial.map"
    // shows for "C:\T".
    EXPECT_NE(temp.Right(1), "\\");
    EXPECT_NE(::GetFileAttributesA(temp), INVALID_FILE_ATTRIBUTES);
}

// ---- The step machine, with fake runs ---------------------------------------------------------

struct FakeRun : CChildRun
{
    // Adds itself to the fixture's live list on construction and removes itself on destruction, so
    // the list shows which runs the pipeline still holds; empty means it deleted every run it was
    // given.
    FakeRun(UINT_PTR serial, std::vector<FakeRun*>& live) : m_serial(serial), m_live(live) { live.push_back(this); }
    ~FakeRun() override { m_live.erase(std::find(m_live.begin(), m_live.end(), this)); }
    // Failed means the start failed or the exit code is non-zero; code begins at STILL_ACTIVE,
    // which is non-zero, so the tests set code before delivering a completion.
    BOOL HasFailed() const override { return bStartFailed || code != 0; }
    BOOL HasStartFailed() const override { return bStartFailed; }
    CString GetStartError() const override { return error; }
    DWORD GetExitCode() const override { return code; }
    // The serial lets OnStepFinished tell this run from a later one that happens to get the same
    // address.
    UINT_PTR GetSerial() const override { return m_serial; }

    DWORD code = STILL_ACTIVE;
    BOOL bStartFailed = FALSE;
    CString error;
    UINT_PTR m_serial;
    // Refers to the fixture's vector; the fixture declares live before pipeline, so the pipeline
    // is destroyed first and any run it still holds removes itself while the vector exists.
    std::vector<FakeRun*>& m_live;
};

class StepMachine : public testing::Test
{
protected:
    // Gives the pipeline two callbacks: a starter that records each step's command line, notes
    // whether its copy destination exists at start, and returns a new FakeRun with the next
    // serial, and a writer that appends to pane.
    StepMachine()
        : pipeline(
              [this](const CBuildStep& step) {
                  started.push_back(step.GetCommandLine());
                  // True for steps without a copy; for the game step it shows whether the level
                  // was already copied when the starter ran.
                  copiedBeforeStart.push_back(step.strCopyDest.IsEmpty() || bt::FileExists(step.strCopyDest));
                  // Pre-increment gives the first run serial 101; the pipeline owns the run, which
                  // is why live empties once it is done.
                  return new FakeRun(++serial, live);
              },
              [this](LPCSTR text) { pane += text; })
    {
    }
    // Makes n steps named, in order, after qbsp, vis, light and the game; n must be at most 4, the
    // size of names.
    std::vector<CBuildStep> Steps(int n)
    {
        static const char* const names[] = {"qbsp.exe", "vis.exe", "light.exe", "quake.exe"};
        std::vector<CBuildStep> steps;
        for (int i = 0; i < n; ++i) {
            CBuildStep step;
            step.strCommand = CString("C:\\bin\\") + names[i];
            step.strArguments = "m.map";
            steps.push_back(step);
        }
        return steps;
    }
    // The cast holds because the starter creates only FakeRun objects.
    FakeRun* Current() { return static_cast<FakeRun*>(pipeline.GetCurrent()); }
    // The current run ends with the code and its completion arrives.
    void Finish(DWORD code)
    {
        FakeRun* run = Current();
        ASSERT_NE(run, nullptr);
        run->code = code;
        // Sends the completion as a real run would: the run's address as a CChildRun pointer in
        // WPARAM and its serial in LPARAM; the static_cast gives the base-class address the
        // pipeline compares against.
        pipeline.OnStepFinished(reinterpret_cast<WPARAM>(static_cast<CChildRun*>(run)), run->GetSerial());
    }
    int Checked()
    {
        // Asks the pipeline for the Build command's state with a map window active: 1 while a step
        // runs, 0 otherwise.
        CTestCmdUI ui;
        pipeline.UpdateBuildCmdUI(&ui, TRUE);
        return ui.m_nCheck;
    }

    // Starting value only; runs get 101, 102 and so on.
    UINT_PTR serial = 100;
    std::vector<FakeRun*> live;
    std::vector<CString> started;
    std::vector<bool> copiedBeforeStart;
    CString pane;
    // Declared last, so it is built after the members its callbacks use and destroyed before them.
    CBuildPipeline pipeline;
};

TEST_F(StepMachine, StepsRunOneAfterTheOtherAndSucceedOnce)
{
    // Exactly one run is alive at a time: the next step starts inside the previous step's
    // OnStepFinished, so started grows by one for each Finish.
    pipeline.Start(Steps(4));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(started.size(), size_t(i + 1));
        EXPECT_EQ(live.size(), 1u);
        EXPECT_EQ(Checked(), 1);
        Finish(0);
    }
    // Two newlines and the result line are written once, after the last step; the earlier
    // successes add nothing to pane.
    EXPECT_STREQ(pane, "\n\nBuild process completed successfully\n");
    EXPECT_FALSE(pipeline.IsRunning());
    EXPECT_TRUE(live.empty());
    EXPECT_EQ(Checked(), 0);
    // A successful build makes no message box or modal call.
    EXPECT_TRUE(AfxSeamCalls().empty());
    // The path has no blank, so the command line is the command, a blank and the arguments,
    // unquoted.
    EXPECT_STREQ(started[0], "C:\\bin\\qbsp.exe m.map");

    // Nothing to run: success at once.
    pane.Empty();
    // An empty queue ends at once with the success line and leaves the pipeline idle.
    pipeline.Start({});
    EXPECT_STREQ(pane, "\n\nBuild process completed successfully\n");
    EXPECT_FALSE(pipeline.IsRunning());
}

TEST_F(StepMachine, AFailedStepWithStepsLeftShowsTheBoxAndEmptiesTheQueue)
{
    pipeline.Start(Steps(4));
    // IDOK is queued as the answer to the one box the failure shows: szFailedToBuild, beside the
    // pane's line with the program name and exit code.
    AfxSeamAnswer(IDOK);
    Finish(1);
    EXPECT_EQ(afxtest::MessageBoxTexts(), std::vector<CString>{CBuildPipeline::szFailedToBuild});
    EXPECT_STREQ(pane, "\n\nqbsp.exe failed with exit code 1\n");
    // Only qbsp was started; vis, light and the game are dropped, so GetQueuedCount is 0.
    EXPECT_EQ(started.size(), 1u);
    EXPECT_FALSE(pipeline.IsRunning());
    EXPECT_EQ(pipeline.GetQueuedCount(), 0);
    EXPECT_TRUE(live.empty());
}

TEST_F(StepMachine, AFailedLastStepIsALineNotABox)
{
    // Of two steps, vis is last: its failure writes the pane line but, unlike the first-step
    // failure above, shows no box.
    pipeline.Start(Steps(2));
    Finish(0);
    Finish(3);
    EXPECT_TRUE(AfxSeamCalls().empty());
    EXPECT_STREQ(pane, "\n\nvis.exe failed with exit code 3\n");
    EXPECT_FALSE(pipeline.IsRunning());
    EXPECT_EQ(Checked(), 0);
}

TEST_F(StepMachine, CancelStopsTheStepAndALateCompletionFindsNothingToDo)
{
    struct Case
    {
        // Steps in the queue, how many finish before Cancel, and whether Cancel shows szCanceled:
        // only with steps left after the cancelled one (4 steps, none done); cancelling the last
        // step (4 with 3 done, or 1 with none) shows no box.
        int steps;
        int finishedFirst;
        bool box;
    } cases[] = {{4, 0, true}, {4, 3, false}, {1, 0, false}};
    for (const Case& c : cases) {
        // Two digits for the case, e.g. 43 for four steps with three finished.
        SCOPED_TRACE(c.steps * 10 + c.finishedFirst);
        // The fixture's pipeline is reused across cases, idle after each Cancel; only the recorded
        // state is cleared.
        AfxSeamReset();
        pane.Empty();
        started.clear();
        pipeline.Start(Steps(c.steps));
        for (int i = 0; i < c.finishedFirst; ++i)
            Finish(0);
        FakeRun* running = Current();
        // Taken before Cancel deletes the run, so the late completion below carries the stale
        // address and serial.
        WPARAM oldSelf = reinterpret_cast<WPARAM>(static_cast<CChildRun*>(running));
        LPARAM oldSerial = running->GetSerial();
        if (c.box)
            AfxSeamAnswer(IDOK);
        pipeline.Cancel();
        EXPECT_TRUE(live.empty());      // the step's run was deleted (which stops its child)
        EXPECT_FALSE(pipeline.IsRunning());
        EXPECT_EQ(Checked(), 0);
        EXPECT_STREQ(pane, "\n\nBuild process canceled at the user's request\n");
        std::vector<CString> expected;
        if (c.box)
            expected.push_back(CBuildPipeline::szCanceled);
        EXPECT_EQ(afxtest::MessageBoxTexts(), expected);
        // The stopped run's completion, had it been posted, changes nothing.
        pipeline.OnStepFinished(oldSelf, oldSerial);
        EXPECT_EQ(afxtest::MessageBoxTexts(), expected);
        // The stale completion started nothing: only the finished steps and the cancelled one were
        // ever started.
        EXPECT_EQ(started.size(), size_t(c.finishedFirst + 1));
    }
}

TEST_F(StepMachine, ACompletionOfAnotherRunIsIgnored)
{
    pipeline.Start(Steps(2));
    FakeRun* run = Current();
    WPARAM self = reinterpret_cast<WPARAM>(static_cast<CChildRun*>(run));
    run->code = 0;
    // Both calls keep the current run, and no step starts.
    pipeline.OnStepFinished(self, run->GetSerial() + 1);   // same address, another run
    pipeline.OnStepFinished(self + 8, run->GetSerial());   // another object
    EXPECT_EQ(Current(), run);
    EXPECT_EQ(started.size(), 1u);
    // Only the pair of the run's own address and serial moves the queue on.
    pipeline.OnStepFinished(self, run->GetSerial());
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(StepMachine, AFailedStartShowsItsReasonOnceAndTheBuildGoesIdle)
{
    pipeline.Start(Steps(4));
    FakeRun* run = Current();
    // Marks the run as never started, with the error the pipeline must show word for word.
    run->bStartFailed = TRUE;
    run->error = "File not found.\nThe command was:\nC:\\bin\\qbsp.exe m.map";
    AfxSeamAnswer(IDOK);
    pipeline.OnStepFinished(reinterpret_cast<WPARAM>(static_cast<CChildRun*>(run)), run->GetSerial());
    EXPECT_EQ(afxtest::MessageBoxTexts(), std::vector<CString>{"File not found.\nThe command was:\nC:\\bin\\qbsp.exe m.map"});
    EXPECT_FALSE(pipeline.IsRunning());
    EXPECT_EQ(pipeline.GetQueuedCount(), 0);
    EXPECT_EQ(Checked(), 0);
    EXPECT_TRUE(live.empty());
    // A failed start writes nothing to the pane: no failure line and no result line, only the box.
    EXPECT_TRUE(pane.IsEmpty());
}

TEST_F(StepMachine, TheGameStepCopiesTheLevelFirstAndACopyFailureEndsTheBuild)
{
    bt::TempDir dir;
    // m.bsp plays the level a compiler made; id1\maps is the copy's destination.
    bt::WriteTextFile(dir / "m.bsp", "level");
    bt::MakeDirs(dir / "id1\\maps");
    std::vector<CBuildStep> steps = Steps(1);
    CBuildStep game;
    game.strCommand = "C:\\Quake\\quake.exe";
    game.strArguments = "+map m";
    game.strCopySource = dir / "m.bsp";
    game.strCopyDest = dir / "id1\\maps\\m.bsp";
    steps.push_back(game);
    // An old level already at the destination shows the copy overwrites an existing file.
    bt::WriteTextFile(game.strCopyDest, "old level");
    pipeline.Start(steps);
    Finish(0);
    ASSERT_EQ(started.size(), 2u);
    // Entry 1 is the game step's, recorded inside the starter, so the copy was done before the
    // game's run was created.
    EXPECT_TRUE(copiedBeforeStart[1]);
    EXPECT_EQ(bt::ReadTextFile(game.strCopyDest), "level");    // overwritten
    Finish(0);
    EXPECT_STREQ(pane, "\n\nBuild process completed successfully\n");

    // A level that was not made: the box, and nothing runs.
    pane.Empty();
    started.clear();
    // A missing source makes the copy fail: the box names both paths, the game isn't started, and
    // the pane gets no result line.
    steps[1].strCopySource = dir / "missing.bsp";
    AfxSeamAnswer(IDOK);
    pipeline.Start(steps);
    Finish(0);
    EXPECT_EQ(started.size(), 1u);
    CString expected = "Morvane was unable to copy the file:\n" + dir / "missing.bsp" + "\nto\n" +
                       dir / "id1\\maps\\m.bsp" + ".\nQuake will not be run.";
    EXPECT_EQ(afxtest::MessageBoxTexts(), std::vector<CString>{expected});
    EXPECT_FALSE(pipeline.IsRunning());
    EXPECT_TRUE(pane.IsEmpty());
}

TEST_F(StepMachine, TheBuildCommandIsEnabledWithAMapWindowOrARunAndCheckedOnlyWhileAStepRuns)
{
    struct Case
    {
        // running: a step is started before the check; mapActive: the flag passed to
        // UpdateBuildCmdUI for an active map window.
        bool running;
        BOOL mapActive;
        BOOL enabled;
        int checked;
    } cases[] = {{false, TRUE, TRUE, 0}, {false, FALSE, FALSE, 0}, {true, FALSE, TRUE, 1}, {true, TRUE, TRUE, 1}};
    for (const Case& c : cases) {
        // The first running case starts one step and the last reuses it, so both see a running
        // pipeline.
        if (c.running && !pipeline.IsRunning())
            pipeline.Start(Steps(1));
        CTestCmdUI ui;
        pipeline.UpdateBuildCmdUI(&ui, c.mapActive);
        EXPECT_EQ(ui.m_bEnabled, c.enabled);
        EXPECT_EQ(ui.m_nCheck, c.checked);
    }
    // Stop deletes the current run, and unlike Cancel it writes no line and shows no box.
    pipeline.Stop();
    EXPECT_TRUE(live.empty());
    EXPECT_TRUE(pane.IsEmpty());    // stopping says nothing
    EXPECT_EQ(Checked(), 0);
}

// ---- Whole builds through the stand-in tools --------------------------------------------------

// A temporary project: a Bin directory with qbsp, vis and light, a game directory with the game
// and id1\maps, and a map (paths with blanks all along).
class StandinBuild : public testing::Test
{
protected:
    // The starter launches a real child through StartBuildStep, passing notify's and pane's
    // windows; the tools' printed lines end up in pane.text beside the pipeline's own, in arrival
    // order, as the expected texts below show.
    StandinBuild()
        : pipeline(
              [this](const CBuildStep& step) { return StartBuildStep(step, notify.hWnd, pane.hWnd); },
              [this](LPCSTR text) { pane.text += text; })
    {
        bin = dir / "Bin";
        quake = dir / "Quake";
        bt::MakeDirs(bin);
        bt::MakeDirs(quake + "\\id1\\maps");
        bt::MakeDirs(dir / "maps");
        mapFile = dir / "maps\\small.map";
        // The map is 42 bytes: 10 for "// small" and its line end, 3 for "{", 26 for the classname
        // line and 3 for "}"; qbsp's report below gives that size and its first line.
        bt::WriteTextFile(mapFile, "// small\r\n{\r\n\"classname\" \"worldspawn\"\r\n}\r\n");
        // Completion messages reaching notify's window go to OnStepFinished with their WPARAM and
        // LPARAM unchanged.
        notify.onCompletion = [this](UINT, WPARAM w, LPARAM l) { pipeline.OnStepFinished(w, l); };
    }
    // Puts a tool in Bin that follows the script lines given, one instruction per line.
    void Tool(LPCSTR name, LPCSTR instructions) { bt::CopyStandin(bin, name, instructions); }
    // Runs MakeBuildSteps on the current mapFile with game.exe in the game folder; any boxes it
    // returns are dropped.
    std::vector<CBuildStep> Queue(const CBuildOptions& options = CBuildOptions())
    {
        CBuildPaths paths;
        paths.strMapFile = mapFile;
        paths.strBinDir = bin;
        paths.strQuakePath = quake;
        paths.strQuakeExe = "game.exe";
        std::vector<CBuildStep> steps;
        std::vector<CString> boxes;
        MakeBuildSteps(options, paths, steps, boxes);
        return steps;
    }
    // Polls until the pipeline is idle; false if the wait gives up, which the tests turn into an
    // ASSERT failure.
    bool WaitIdle() { return bt::WaitFor([&] { return !pipeline.IsRunning(); }); }

    // Declared first, so the folder outlives the pipeline, which is destroyed before it.
    bt::TempDir dir;
    CString bin, quake, mapFile;
    bt::Recorder pane, notify;
    CBuildPipeline pipeline;
};

TEST_F(StandinBuild, EveryStepRunsInOrderTheLevelIsCopiedAndTheGameStarts)
{
    // qbsp prints a line, its arguments and working folder, then reports the map and writes its
    // .bsp; vis writes through "err", and its line still reaches the pane; the game records its
    // command line in game.log.
    Tool("qbsp.exe", "out qbsp here\nargs\ncwd\nbsp\n");
    Tool("vis.exe", "err vis here\nargs\n");
    Tool("light.exe", "out light here\n");
    bt::CopyStandin(quake, "game.exe", "record game.log\nout game here\n");
    CBuildOptions options;
    options.bQbspVerbose = TRUE;
    options.strQuakeExtra = "-dev";
    pipeline.Start(Queue(options));
    ASSERT_TRUE(WaitIdle());
    // The bin and map paths have blanks, so cmdline shows them quoted while each argument arrives
    // unquoted; qbsp's cwd is the Bin folder, and the verbose option gives "-verbose " and the
    // separating blank.
    std::string expected = "qbsp here\n"
                           "cmdline=\"" + std::string(bin) + "\\qbsp.exe\" -verbose  \"" + std::string(mapFile) + "\"\n"
                           "arg1=-verbose\n"
                           "arg2=" + std::string(mapFile) + "\n"
                           "cwd=" + std::string(bin) + "\n"
                           "map=" + std::string(mapFile) + " size=42 first=// small\n"
                           "wrote " + std::string(dir / "maps\\small.bsp") + "\n"
                           "vis here\n"
                           "cmdline=\"" + std::string(bin) + "\\vis.exe\" -fast  \"" + std::string(mapFile) + "\"\n"
                           "arg1=-fast\n"
                           "arg2=" + std::string(mapFile) + "\n"
                           "light here\n"
                           "game here\n"
                           "\n\nBuild process completed successfully\n";
    EXPECT_EQ(pane.text, expected);
    // qbsp wrote small.bsp beside the map, naming the map it read; the same text in id1\maps shows
    // the game step copied it there.
    EXPECT_EQ(bt::ReadTextFile(quake + "\\id1\\maps\\small.bsp"), "BSP of " + std::string(mapFile) + "\n");
    EXPECT_EQ(bt::ReadTextFile(quake + "\\game.log"),
              "cmdline=\"" + std::string(quake) + "\\game.exe\" -dev +map small\ncwd=" + std::string(quake) + "\n");
    // One completion per step, four in all, each through the notify window.
    EXPECT_EQ(notify.completions.size(), 4u);
    EXPECT_TRUE(AfxSeamCalls().empty());
}

// The game is asked to show its window (a game that shows it the default way takes this), while
// the tools stay unseen; a map name with blanks reaches it as one argument; a level built in the
// game's own maps folder is not copied onto itself.
TEST_F(StandinBuild, TheGameStartsShownWithTheMapNameAsOneArgument)
{
    // Two maps named "jr base1": one outside the game folder, one already in id1\maps; both must
    // leave the level at the same place.
    struct
    {
        CString map;
        CString level;
    } cases[] = {{dir / "maps\\jr base1.map", quake + "\\id1\\maps\\jr base1.bsp"},
                 {quake + "\\id1\\maps\\jr base1.map", quake + "\\id1\\maps\\jr base1.bsp"}};
    Tool("qbsp.exe", "bsp\nshow\n");
    bt::CopyStandin(quake, "game.exe", "args\nshow\n");
    CBuildOptions options;
    options.bVis = options.bLight = FALSE;
    for (const auto& c : cases) {
        SCOPED_TRACE((LPCSTR)c.map);
        pane.text.clear();
        ::DeleteFileA(c.level);
        mapFile = c.map;
        bt::WriteTextFile(mapFile, "{\r\n\"classname\" \"worldspawn\"\r\n}\r\n");
        pipeline.Start(Queue(options));
        ASSERT_TRUE(WaitIdle());
        // vis and light are off, so qbsp is the only compiler and its show line is the hidden
        // start.
        EXPECT_NE(pane.text.find("show=0\ncmdline="), std::string::npos) << pane.text;     // SW_HIDE
        EXPECT_NE(pane.text.find("\\game.exe\" +map \"jr base1\"\narg1=+map\narg2=jr base1\nshow=1\n"),  // SW_SHOWNORMAL
                  std::string::npos)
            << pane.text;
        EXPECT_NE(pane.text.find("Build process completed successfully"), std::string::npos);
        EXPECT_EQ(bt::ReadTextFile(c.level), "BSP of " + std::string(mapFile) + "\n");
        EXPECT_TRUE(AfxSeamCalls().empty());
    }
}

TEST_F(StandinBuild, AFailingQbspStopsTheBuild)
{
    // qbsp writes a leak error and exits with 1; vis is set up but must never print.
    Tool("qbsp.exe", "err ERROR: leak\nexit 1\n");
    Tool("vis.exe", "out vis here\n");
    AfxSeamAnswer(IDOK);
    pipeline.Start(Queue());
    ASSERT_TRUE(WaitIdle());
    // A pause, so that a late completion or a started vis would show in the checks below.
    bt::Settle(200);
    // qbsp's own error line comes first, then the failure line; only one completion arrived.
    EXPECT_EQ(pane.text, "ERROR: leak\n\n\nqbsp.exe failed with exit code 1\n");
    EXPECT_EQ(afxtest::MessageBoxTexts(), std::vector<CString>{CBuildPipeline::szFailedToBuild});
    EXPECT_EQ(notify.completions.size(), 1u);
}

TEST_F(StandinBuild, BuildPressedWhileQbspHangsCancelsAndTheChildIsGone)
{
    // qbsp prints its process id, then never exits; OpenPrintedProcess reads the id from the pane
    // and opens the process, so the test can watch it end.
    Tool("qbsp.exe", "pid\nsleep forever\n");
    pipeline.Start(Queue());
    HANDLE hChild = bt::OpenPrintedProcess(pane.text);
    ASSERT_NE(hChild, nullptr);
    AfxSeamAnswer(IDOK);
    // Cancel must end the child itself: ProcessEnds waits on the handle opened above.
    pipeline.Cancel();
    EXPECT_TRUE(bt::ProcessEnds(hChild));
    EXPECT_FALSE(pipeline.IsRunning());
    EXPECT_EQ(afxtest::MessageBoxTexts(), std::vector<CString>{CBuildPipeline::szCanceled});
    EXPECT_NE(pane.text.find("\n\nBuild process canceled at the user's request\n"), std::string::npos);
    bt::Settle(200);
    // After the cancel no completion reaches the notify window, even after a pause, so the killed
    // child's end is never taken as a step's result.
    EXPECT_TRUE(notify.completions.empty());
}

TEST_F(StandinBuild, ABinWithoutQbspFailsTheStartWithTheSystemsReason)
{
    // Bin has vis but no qbsp, so the first step can't start.
    Tool("vis.exe", "out vis here\n");
    std::vector<CBuildStep> steps = Queue();
    AfxSeamAnswer(IDOK);
    pipeline.Start(steps);
    ASSERT_TRUE(WaitIdle());
    auto texts = afxtest::MessageBoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    // The box begins with the system's reason, whose words vary, and ends with the command; only
    // the tail is matched, and the length shows something came before it.
    CString tail = "\nThe command was:\n" + steps[0].GetCommandLine();
    EXPECT_STREQ(texts[0].Right(tail.GetLength()), tail);
    EXPECT_GT(texts[0].GetLength(), tail.GetLength());
    EXPECT_TRUE(pane.text.empty());
    bt::Settle(200);
    // A failed start still delivers exactly one completion.
    EXPECT_EQ(notify.completions.size(), 1u);
}

// ---- The Build Map dialog ---------------------------------------------------------------------

TEST(BuildMapDialog, StartsFromTheDefaultsAndGroupsEnableTheirControls)
{
    CBuildMapDlg dlg;
    // AfxSeamDrive runs the lambda when DoModal shows the dialog, with the live dialog's window in
    // call.hWnd; the lambda ends the dialog by pressing OK.
    AfxSeamDrive([](AfxModalCall& call) {
        HWND h = call.hWnd;
        EXPECT_STREQ(call.caption, "Build Map");
        struct Default
        {
            int id;
            UINT checked;
        } defaults[] = {{IDC_BUILD_QBSP, 1},         {IDC_BUILD_VIS, 1},          {IDC_BUILD_LIGHT, 1},
                        {IDC_BUILD_RUN_QUAKE, 1},    {IDC_BUILD_QBSP_VERBOSE, 0}, {IDC_BUILD_QBSP_NOFILL, 0},
                        {IDC_BUILD_QBSP_ONLYENTS, 0}, {IDC_BUILD_VIS_VERBOSE, 0}, {IDC_BUILD_VIS_FAST, 1},
                        {IDC_BUILD_VIS_LEVEL0, 1},   {IDC_BUILD_VIS_LEVEL3, 0},   {IDC_BUILD_LIGHT_EXTRA_SAMPLING, 0},
                        {IDC_BUILD_ONLY_VISIBLE, 0}};
        // Every group is on by default, vis uses fast at level 0, and the other switches and the
        // visible-only box are off.
        for (const Default& d : defaults)
            EXPECT_EQ(::IsDlgButtonChecked(h, d.id), d.checked) << d.id;

        // A group's check box switches its controls, labels included; the others stay.
        struct Group
        {
            int check;
            std::vector<int> controls;
        } groups[] = {
            {IDC_BUILD_QBSP, {IDC_BUILD_QBSP_VERBOSE, IDC_BUILD_QBSP_NOFILL, IDC_BUILD_QBSP_ONLYENTS,
                              IDC_BUILD_QBSP_EXTRA_LABEL, IDC_BUILD_QBSP_EXTRA}},
            {IDC_BUILD_VIS, {IDC_BUILD_VIS_VERBOSE, IDC_BUILD_VIS_FAST, IDC_BUILD_VIS_LEVEL0, IDC_BUILD_VIS_LEVEL4,
                             IDC_BUILD_VIS_EXTRA_LABEL, IDC_BUILD_VIS_EXTRA}},
            {IDC_BUILD_LIGHT, {IDC_BUILD_LIGHT_EXTRA_SAMPLING, IDC_BUILD_LIGHT_EXTRA_LABEL, IDC_BUILD_LIGHT_EXTRA}},
            {IDC_BUILD_RUN_QUAKE, {IDC_BUILD_QUAKE_EXTRA_LABEL, IDC_BUILD_QUAKE_EXTRA}},
        };
        // CheckDlgButton sets a box without a notification, so AfxSeamPressButton then sends the
        // click the dialog's handler reacts to; each group goes off and back on.
        for (const Group& g : groups) {
            for (int id : g.controls)
                EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, id))) << id;
            ::CheckDlgButton(h, g.check, BST_UNCHECKED);
            AfxSeamPressButton(h, g.check);
            for (int id : g.controls)
                EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, id))) << id;
            // The visible-only box belongs to no group and stays enabled whichever group is off.
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_BUILD_ONLY_VISIBLE)));
            ::CheckDlgButton(h, g.check, BST_CHECKED);
            AfxSeamPressButton(h, g.check);
            for (int id : g.controls)
                EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, id))) << id;
        }
        ::CheckDlgButton(h, IDC_BUILD_QBSP_VERBOSE, BST_CHECKED);
        ::CheckDlgButton(h, IDC_BUILD_QBSP_NOFILL, BST_CHECKED);
        ::SetDlgItemTextA(h, IDC_BUILD_QBSP_EXTRA, "-x");
        ::CheckRadioButton(h, IDC_BUILD_VIS_LEVEL0, IDC_BUILD_VIS_LEVEL0, 0);
        ::CheckDlgButton(h, IDC_BUILD_VIS_LEVEL0, BST_UNCHECKED);
        ::CheckDlgButton(h, IDC_BUILD_VIS_LEVEL2, BST_CHECKED);
        ::CheckDlgButton(h, IDC_BUILD_LIGHT, BST_UNCHECKED);
        // Light is left off, so GetLight is false after OK; before it, the CheckRadioButton call
        // over LEVEL0 alone with id 0 clears level 0, and level 2 is checked instead.
        AfxSeamPressButton(h, IDC_BUILD_LIGHT);
        ::SetDlgItemTextA(h, IDC_BUILD_QUAKE_EXTRA, "-dev");
        ::CheckDlgButton(h, IDC_BUILD_ONLY_VISIBLE, BST_CHECKED);
        // OK makes the dialog read its controls into the values checked below.
        AfxSeamPressButton(h, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.GetQbsp());
    // The switches join with blanks and the extra text comes last: "-verbose -nofill -x".
    EXPECT_STREQ(dlg.GetQbspSwitches(), "-verbose -nofill -x");
    EXPECT_TRUE(dlg.GetVis());
    EXPECT_EQ(dlg.GetOptions().nVisLevel, 2);
    // vis keeps "-fast" and gains "-level 2 " with its trailing blank, as there is no extra text.
    EXPECT_STREQ(dlg.GetOptions().VisSwitches(), "-fast -level 2 ");
    EXPECT_FALSE(dlg.GetLight());
    EXPECT_TRUE(dlg.GetRunQuake());
    EXPECT_STREQ(dlg.GetQuakeParameters(), "-dev");
    EXPECT_TRUE(dlg.GetOnlyVisible());

    // A new dialog starts from the defaults again; Cancel changes nothing.
    CBuildMapDlg again;
    // A second dialog shows the defaults, not the choices of the OK above, so choices don't carry
    // over between dialogs.
    AfxSeamDrive([](AfxModalCall& call) {
        EXPECT_EQ(::IsDlgButtonChecked(call.hWnd, IDC_BUILD_QBSP_VERBOSE), 0u);
        EXPECT_EQ(::IsDlgButtonChecked(call.hWnd, IDC_BUILD_LIGHT), 1u);
        AfxSeamPressButton(call.hWnd, IDCANCEL);
    });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

// The dialog's controls answer the tip control's requests from the string table.
class TipProbe : public CBuildMapDlg
{
public:
    using CBuildMapDlg::OnToolHitTest;
};

TEST(BuildMapDialog, ControlsTakeTheirTipsFromTheStringTable)
{
    // TipProbe makes the protected OnToolHitTest callable, so the test can hit-test the live
    // dialog.
    TipProbe dlg;
    AfxSeamDrive([&dlg](AfxModalCall& call) {
        HWND h = call.hWnd;
        // WF_TOOLTIPS set means the dialog turned its tool tips on before it was shown.
        EXPECT_NE(dlg.m_nFlags & WF_TOOLTIPS, 0u);
        struct Case
        {
            int id;
            UINT flags;
            const char* tip;
        } cases[] = {{IDC_BUILD_QBSP_VERBOSE, TTF_IDISHWND, "Lists every step qbsp takes"},
                     {IDC_BUILD_QBSP_NOFILL, TTF_IDISHWND, ""},
                     {IDC_BUILD_QBSP_VERBOSE, 0, "unchanged"}};   // a tool not named by its window
        // The requests come from a tip control of the dialog's.
        HWND hTip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, h, nullptr,
                                      ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(hTip, nullptr);
        for (const Case& c : cases) {
            NMTTDISPINFOA info = {};
            info.hdr.hwndFrom = hTip;
            info.hdr.code = TTN_NEEDTEXTA;
            // With TTF_IDISHWND, idFrom holds the control's window handle; without it, the bare
            // control id.
            info.hdr.idFrom = c.flags ? reinterpret_cast<UINT_PTR>(::GetDlgItem(h, c.id)) : c.id;
            info.uFlags = c.flags;
            // Preset text: when the handler doesn't answer, "unchanged" remains.
            info.lpszText = const_cast<LPSTR>("unchanged");
            ::SendMessageA(h, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
            EXPECT_STREQ(info.lpszText, c.tip) << c.id;
        }
        // The control under a point is the tool, named by its window.
        HWND hVerbose = ::GetDlgItem(h, IDC_BUILD_QBSP_VERBOSE);
        RECT rc;
        ::GetWindowRect(hVerbose, &rc);
        // Two pixels inside the control's top-left corner, turned into the dialog's client
        // coordinates, which OnToolHitTest takes.
        POINT pt = {rc.left + 2, rc.top + 2};
        ::ScreenToClient(h, &pt);
        TOOLINFOA ti = {};
        ti.cbSize = sizeof ti;
        // The hit gives the control's id and fills ti to name the tool by its window, with its
        // text asked for by callback, so the text comes through the TTN_NEEDTEXT path above.
        EXPECT_EQ(dlg.OnToolHitTest(CPoint(pt), &ti), IDC_BUILD_QBSP_VERBOSE);
        EXPECT_EQ(ti.uId, reinterpret_cast<UINT_PTR>(hVerbose));
        EXPECT_NE(ti.uFlags & TTF_IDISHWND, 0u);
        EXPECT_EQ(ti.lpszText, LPSTR_TEXTCALLBACKA);
        // Inside the group's frame but on no control: no tool.
        ::GetWindowRect(::GetDlgItem(h, IDC_BUILD_QBSP_EXTRA), &rc);
        // Just right of and below the qbsp extra text box: over no control, where the hit test
        // gives -1 and leaves the null ti untouched.
        pt = {rc.right + 1, rc.bottom + 3};
        ::ScreenToClient(h, &pt);
        EXPECT_EQ(dlg.OnToolHitTest(CPoint(pt), nullptr), -1);
        ::DestroyWindow(hTip);
        // The tip control is destroyed before Cancel closes its parent.
        AfxSeamPressButton(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// ---- The map written for the build, on a real map ---------------------------------------------

CString SharedMap(LPCSTR name)
{
    // Path of a map under the shared test data's maps folder.
    return shareddata::Path(std::string("maps\\") + name).c_str();
}

// FirstBrush is called anew for each entity, and the brushes of all entities are summed; the
// entity count goes out through pEntities, which must not be null.
int CountBrushes(Map& map, int* pEntities)
{
    int brushes = 0, entities = 0;
    for (Entity* e = map.FirstEntity(); e != nullptr; e = map.NextEntity()) {
        ++entities;
        for (Brush* b = map.FirstBrush(); b != nullptr; b = map.NextBrush())
            ++brushes;
    }
    *pEntities = entities;
    return brushes;
}

// A temporary project around a map, built through the stand-in tools, with the editor's services
// and the project as the shell keeps them.
class ProjectBuild : public StandinBuild
{
protected:
    // Opens a copy of the map file (in a view, as maps are).
    void OpenMap(const CString& source)
    {
        // Installs the recording services and reporter globally; TearDown removes them in reverse
        // order.
        SetEditorServices(&services);
        CReporter::Set(&reporter);
        // The project names Bin and maps relative to its root, set to dir just below.
        bt::WriteTextFile(dir / "game.prj", "[Paths]\r\nBin=Bin\r\nMaps=maps\r\n");
        project.reset(new CIniFile(dir / "game.prj"));
        ASSERT_TRUE(project->Read());
        services.SetProject(project.get());
        // The game folder and game.exe come from the profile strings, the same values Queue gives
        // MakeBuildSteps directly.
        services.WriteProfileString("Project Settings", "Root Path", dir.Path());
        services.WriteProfileString("Project Settings", "Quake Path", quake);
        services.WriteProfileString("Project Settings", "Quake Exe", "game.exe");
        // Default tools: qbsp reports and writes its .bsp, vis and light print a line each, and
        // the game records its command line.
        Tool("qbsp.exe", "bsp\n");
        Tool("vis.exe", "out vis\n");
        Tool("light.exe", "out light\n");
        bt::CopyStandin(quake, "game.exe", "record game.log\n");
        // The copy is named e2m2.map in the project's maps folder, so the level is e2m2 whatever
        // the source file is called.
        mapFile = dir / "maps\\e2m2.map";
        ::CopyFileA(source, mapFile, FALSE);
        ::SetFileAttributesA(mapFile, FILE_ATTRIBUTE_NORMAL);   // the shared copy is read-only
        map.reset(new Map);
        // m_bAutoDelete off keeps the document alive when its last view goes; the unique_ptr owns
        // it.
        map->m_bAutoDelete = FALSE;
        ASSERT_TRUE(map->OnOpenDocument(mapFile));
        map->SetPathName(mapFile, FALSE);
        map->AddView(&view);
    }
    void TearDown() override
    {
        // Detaches the view before the map is freed, then clears project, reporter and services in
        // the opposite order of OpenMap; the null check covers a SetUp that skipped before
        // OpenMap.
        if (map != nullptr)
            map->RemoveView(&view);
        map.reset();
        services.SetProject(nullptr);
        CReporter::Set(nullptr);
        SetEditorServices(nullptr);
    }

    CRecordingServices services;
    // Built on services, which is declared before it.
    CReporter reporter{&services};
    std::unique_ptr<CIniFile> project;
    std::unique_ptr<Map> map;
    HintView view;
};

class RealMapBuild : public ProjectBuild
{
protected:
    void SetUp() override
    {
        CString source = SharedMap("librequake_e2m2.map");
        // Skips the test when the shared map isn't present; otherwise OpenMap copies it into the
        // project.
        SKIP_WITHOUT_SHARED_DATA(source);
        OpenMap(source);
    }
};

TEST_F(RealMapBuild, AModifiedMapIsSavedFirstAndQbspGetsTheSavedFile)
{
    map->GetWorldEntity()->AddKeyValue("message", "built through the stand-ins");
    // A changed world entity and the modified flag, so PrepareBuild must save the map before
    // building.
    map->SetModifiedFlag();
    std::vector<CBuildStep> steps;
    // PrepareBuild saves the map, writes its opening lines through the writer and fills the queue;
    // it returns false when the build can't go ahead.
    ASSERT_TRUE(PrepareBuild(*map, CBuildOptions(), [&](LPCSTR text) { pane.text += text; }, steps));
    EXPECT_FALSE(map->IsModified());
    ASSERT_EQ(steps.size(), 4u);
    // The saved file has the new key, so qbsp reads the edited map, not the file copied in.
    std::string saved = bt::ReadTextFile(mapFile);
    ASSERT_NE(saved.find("built through the stand-ins"), std::string::npos);
    pipeline.Start(steps);
    ASSERT_TRUE(WaitIdle());
    std::string firstLine = saved.substr(0, saved.find_first_of("\r\n"));
    // The map names several WADs (as many as the file's "wad" value lists): qbsp is warned of
    // before it runs.
    const std::string value(map->GetWorldEntity()->ValueForKey("wad"));
    const std::string source = bt::ReadTextFile(SharedMap("librequake_e2m2.map"));
    const size_t at = source.find("\"wad\" \"");
    ASSERT_NE(at, std::string::npos);
    // The WAD count comes from the source's own "wad" value: the text between "\"wad\" \"" (7
    // characters) and the next quote, split on ';', so "a.wad;b.wad;c.wad" gives 3.
    const std::string listed = source.substr(at + 7, source.find('"', at + 7) - (at + 7));
    const long wads = std::count(listed.begin(), listed.end(), ';') + 1;
    // More than one WAD is needed for the warning to appear.
    ASSERT_GT(wads, 1);
    // size= is the length of the saved file read above, so qbsp read exactly what the save wrote.
    EXPECT_EQ(pane.text, "Building file: " + std::string(mapFile) + "\n" +
                             "Warning: worldspawn's \"wad\" names " + std::to_string(wads) + " WADs: " + value + "\n" +
                             "id's qbsp reads one WAD only, named relative to the game folder; newer compilers "
                             "read the list.\n" +
                             "map=" + std::string(mapFile) + " size=" + std::to_string(saved.size()) +
                             " first=" + firstLine + "\n" +
                             "wrote " + std::string(dir / "maps\\e2m2.bsp") + "\n" +
                             "vis\nlight\n\n\nBuild process completed successfully\n");
    EXPECT_TRUE(bt::FileExists(quake + "\\id1\\maps\\e2m2.bsp"));
    EXPECT_EQ(bt::ReadTextFile(quake + "\\game.log"),
              "cmdline=\"" + std::string(quake) + "\\game.exe\" +map e2m2\ncwd=" + std::string(quake) + "\n");
    EXPECT_TRUE(AfxSeamCalls().empty());
}

TEST_F(RealMapBuild, APartialBuildWritesTheVisibleObjectsToANewTemporaryMap)
{
    int entities = 0;
    // Counts of the open map; the test hides nothing, so the temporary map must carry all of them.
    int brushes = CountBrushes(*map, &entities);
    CBuildOptions options;
    options.bOnlyVisible = TRUE;
    options.bVis = options.bLight = FALSE;
    std::vector<CBuildStep> steps;
    ASSERT_TRUE(PrepareBuild(*map, options, [&](LPCSTR text) { pane.text += text; }, steps));
    // Visible-only with vis and light off leaves two steps: qbsp on the temporary map, then the
    // game.
    ASSERT_EQ(steps.size(), 2u);
    const std::string prefix = "Building partial file: ";
    ASSERT_EQ(pane.text.compare(0, prefix.size(), prefix), 0);
    // The temporary map's path is the rest of the pane's first line after the prefix.
    CString partial = pane.text.substr(prefix.size(), pane.text.find('\n') - prefix.size()).c_str();
    // The build is not given its temporary map to take away (the test reads it back): the map and
    // what the compilers made beside it go at the end, however the test ends.
    struct Leftover
    {
        const CString& map;
        // Holds a reference to partial, declared before it, so this destructor runs first at the
        // end of the test and deletes the map and each file BuildOutputFiles lists for it, even
        // when an ASSERT returns early.
        ~Leftover()
        {
            ::DeleteFileA(map);
            for (const CString& output : BuildOutputFiles(map))
                ::DeleteFileA(output);
        }
    } leftover{partial};
    // "e2m2-par" is the first eight letters of the name made from e2m2; the number after it
    // depends on others' files in the temporary folder, so it isn't checked.
    EXPECT_STREQ(BuildFilePart(partial).Left(8), "e2m2-par");
    // Everything before the last backslash is the temporary directory, which has no trailing
    // backslash.
    EXPECT_STREQ(partial.Left(partial.ReverseFind('\\')), BuildTempDirectory());
    pipeline.Start(steps);
    ASSERT_TRUE(WaitIdle());
    // The level is the map's one partial level, whatever number the temporary file took beside
    // others' files: qbsp wrote its .bsp beside the temporary map, and the game got it under the
    // level's name.
    const CString level = PartialLevelName(mapFile);
    // The game got the name from PartialLevelName of the saved map, whatever number the temporary
    // file took.
    EXPECT_EQ(bt::ReadTextFile(quake + "\\game.log"),
              "cmdline=\"" + std::string(quake) + "\\game.exe\" +map " + std::string(level) + "\ncwd=" +
                  std::string(quake) + "\n");
    // The copied level names the temporary map qbsp read.
    EXPECT_EQ(bt::ReadTextFile(quake + "\\id1\\maps\\" + level + ".bsp"), "BSP of " + std::string(partial) + "\n");

    // The temporary map reads back with the map's objects.
    Map back;
    // Belongs to no view and isn't deleted automatically, so it lives as a local.
    back.m_bAutoDelete = FALSE;
    ASSERT_TRUE(back.OnOpenDocument(partial));
    int backEntities = 0;
    EXPECT_EQ(CountBrushes(back, &backEntities), brushes);
    EXPECT_EQ(backEntities, entities);
}

TEST_F(RealMapBuild, WithoutABinKeyTheBuildEndsWithTheIteratorsLine)
{
    // The project file is rewritten without a Bin key and read again into the same CIniFile.
    bt::WriteTextFile(dir / "game.prj", "[Paths]\r\nMaps=maps\r\n");
    project->Read();
    std::vector<CBuildStep> steps;
    // PrepareBuild fails, writes the line checked next through the services, and leaves the queue
    // empty.
    EXPECT_FALSE(PrepareBuild(*map, CBuildOptions(), [&](LPCSTR text) { pane.text += text; }, steps));
    EXPECT_TRUE(services.LineContains("No bin paths are specified in the project settings"));
    EXPECT_TRUE(steps.empty());
    // An empty Bin entry: the box.
    bt::WriteTextFile(dir / "game.prj", "[Paths]\r\nBin=\r\n");
    // An empty Bin value goes another way: a box, answered by the IDOK queued here.
    project->Read();
    AfxSeamAnswer(IDOK);
    EXPECT_FALSE(PrepareBuild(*map, CBuildOptions(), [&](LPCSTR text) { pane.text += text; }, steps));
    EXPECT_EQ(afxtest::MessageBoxTexts(), std::vector<CString>{"Couldn't find a Bin directory in the project settings."});
}

// ---- The Build command, its dialog driven -----------------------------------------------------

const char kSmallMap[] =
    "{\r\n\"classname\" \"worldspawn\"\r\n{\r\n"
    "( 0 0 64 ) ( 0 64 64 ) ( 64 64 64 ) WALL1 0 0 0 1 1\r\n( 0 0 0 ) ( 64 0 0 ) ( 64 64 0 ) WALL1 0 0 0 1 1\r\n"
    "( 0 64 0 ) ( 0 64 64 ) ( 0 0 64 ) WALL1 0 0 0 1 1\r\n( 64 64 0 ) ( 64 0 0 ) ( 64 0 64 ) WALL1 0 0 0 1 1\r\n"
    "( 0 0 0 ) ( 0 0 64 ) ( 64 0 64 ) WALL1 0 0 0 1 1\r\n( 0 64 0 ) ( 64 64 0 ) ( 64 64 64 ) WALL1 0 0 0 1 1\r\n"
    "}\r\n}\r\n{\r\n\"classname\" \"info_player_start\"\r\n\"origin\" \"32 32 24\"\r\n}\r\n";

class BuildCommand : public ProjectBuild
{
protected:
    // The command has no parent window and writes to output.
    BuildCommand() : command(nullptr, &output) {}
    void SetUp() override
    {
        // OpenMap then copies small.map into the project as maps\e2m2.map; completions go to the
        // command's OnBuildStep, not to a pipeline directly.
        bt::WriteTextFile(dir / "small.map", kSmallMap);
        OpenMap(dir / "small.map");
        output.AddTab("Build");
        notify.onCompletion = [this](UINT, WPARAM w, LPARAM l) { command.OnBuildStep(w, l); };
        command.SetNotifyWindow(notify.hWnd);
    }
    void TearDown() override
    {
        // Stops any build still running before ProjectBuild::TearDown releases the map and
        // services.
        command.Stop();
        ProjectBuild::TearDown();
    }
    // The dialog as a user fills it: every group on (each switched off and on again), then OK.
    void DriveDialog(bool onlyVisible = false)
    {
        AfxSeamDrive([onlyVisible](AfxModalCall& call) {
            HWND h = call.hWnd;
            // Each group goes off and on, so its handlers run both ways and the groups end in
            // their default state; then verbose qbsp is added, which puts "-verbose " in qbsp's
            // arguments.
            for (int id : {IDC_BUILD_QBSP, IDC_BUILD_VIS, IDC_BUILD_LIGHT, IDC_BUILD_RUN_QUAKE}) {
                ::CheckDlgButton(h, id, BST_UNCHECKED);
                AfxSeamPressButton(h, id);
                ::CheckDlgButton(h, id, BST_CHECKED);
                AfxSeamPressButton(h, id);
            }
            ::CheckDlgButton(h, IDC_BUILD_QBSP_VERBOSE, BST_CHECKED);
            if (onlyVisible)
                ::CheckDlgButton(h, IDC_BUILD_ONLY_VISIBLE, BST_CHECKED);
            AfxSeamPressButton(h, IDOK);
        });
    }
    // The same wait as WaitIdle, on the command's own pipeline.
    bool WaitDone() { return bt::WaitFor([&] { return !command.GetPipeline().IsRunning(); }); }
    int Checked()
    {
        CTestCmdUI ui;
        // The same check state as StepMachine's Checked, read through the command's update
        // handler.
        command.OnUpdateBuild(&ui, TRUE);
        return ui.m_nCheck;
    }
    // A reference to the Build tab's text, so assigning to it or appending changes the pane
    // itself.
    std::string& Pane() { return output.Text("Build"); }

    bt::FakeOutput output;
    CBuildCommand command;
};

TEST_F(BuildCommand, ABuildFromTheDialogRunsEveryToolAndStartsTheGame)
{
    // Text the build must clear: the pane below begins with "Building file:".
    Pane() = "old text";
    DriveDialog();
    command.OnBuild(map.get());
    // Checked as soon as OnBuild returns: the first step is already running.
    EXPECT_EQ(Checked(), 1);
    ASSERT_TRUE(WaitDone());
    std::string text = bt::ReadTextFile(mapFile);
    // "first={" is kSmallMap's first line, and the level is e2m2.bsp since OpenMap saved the map
    // under that name.
    EXPECT_EQ(Pane(), "Building file: " + std::string(mapFile) + "\n" + "map=" + std::string(mapFile) + " size=" +
                          std::to_string(text.size()) + " first={\n" + "wrote " + std::string(dir / "maps\\e2m2.bsp") +
                          "\nvis\nlight\n\n\nBuild process completed successfully\n");
    // The tab added in SetUp, then cleared, activated and shown by the build, in that order.
    EXPECT_EQ(output.calls, (std::vector<std::string>{"add Build", "clear Build", "activate Build", "show"}));
    EXPECT_TRUE(bt::FileExists(quake + "\\id1\\maps\\e2m2.bsp"));
    EXPECT_EQ(bt::ReadTextFile(quake + "\\game.log"),
              "cmdline=\"" + std::string(quake) + "\\game.exe\" +map e2m2\ncwd=" + std::string(quake) + "\n");
    EXPECT_EQ(Checked(), 0);
    // The dialog is the only modal call, so the build showed no box.
    ASSERT_EQ(AfxSeamCalls().size(), 1u);   // the dialog, nothing else
    EXPECT_EQ(AfxSeamCalls()[0].nIDTemplate, (UINT)IDD_BUILD_MAP);

    // Without an active map Build does nothing; a cancelled dialog changes nothing.
    AfxSeamReset();
    // With no map, OnBuild returns without showing the dialog.
    command.OnBuild(nullptr);
    EXPECT_TRUE(AfxSeamCalls().empty());
    // IDCANCEL answers the dialog: no build starts and output gets no new call, still four.
    AfxSeamAnswer(IDCANCEL);
    command.OnBuild(map.get());
    EXPECT_FALSE(command.GetPipeline().IsRunning());
    EXPECT_EQ(output.calls.size(), 4u);
}

// The usual layout: the map saved in the game's maps folder, its WAD in the game folder. qbsp (a
// stand-in reading "wad" as id's qbsp does) finds the WAD, the level stays where it was built and
// the game starts. A list qbsp cannot read is told in the Build pane before qbsp runs.
TEST_F(BuildCommand, AMapSavedInTheGameFolderNamesItsWadAsQbspReadsIt)
{
    const CString game = quake + "\\id1";
    bt::MakeDirs(game + "\\gfx");
    // A 12-byte file of fixed bytes serves as the game folder's WAD.
    bt::WriteTextFile(game + "\\gfx\\base.wad", std::string("WAD2\0\0\0\0\0\0\0\0", 12));
    // The project's WAD list has this one file; the saved map's "wad" value is made from it.
    services.GetWadList().AddTail(game + "\\gfx\\base.wad");
    // qbsp prints the "wad" value it read and the file it opened, then writes its .bsp.
    Tool("qbsp.exe", "wad\nbsp\n");
    mapFile = game + "\\maps\\small.map";
    bt::WriteTextFile(mapFile, kSmallMap);
    // The map moves into id1\maps and is marked modified, so the build saves it there with the
    // project's list.
    map->SetPathName(mapFile, FALSE);
    map->SetModifiedFlag();
    DriveDialog();
    command.OnBuild(map.get());
    ASSERT_TRUE(WaitDone());
    // The value is relative to the game folder with forward slashes, and qbsp joined it to the
    // game folder as "\/gfx/base.wad".
    const std::string read = "wad=gfx/base.wad\nread " + std::string(game) + "\\/gfx/base.wad\n";
    // Position 0 means the pane starts with these lines: nothing comes between the build line and
    // qbsp's.
    EXPECT_EQ(Pane().find("Building file: " + std::string(mapFile) + "\n" + read), 0u) << Pane();
    EXPECT_NE(Pane().find("Build process completed successfully"), std::string::npos);
    EXPECT_EQ(bt::ReadTextFile(quake + "\\game.log"),
              "cmdline=\"" + std::string(quake) + "\\game.exe\" +map small\ncwd=" + std::string(quake) + "\n");
    EXPECT_EQ(AfxSeamCalls().size(), 1u);   // the dialog, nothing else

    // A second WAD, outside the game folder: the warning, then qbsp's failure.
    services.GetWadList().AddTail(dir / "other.wad");
    // The WAD outside the game folder keeps its full path, after the relative one, joined by ';'.
    map->SetModifiedFlag();
    AfxSeamReset();
    DriveDialog();
    AfxSeamAnswer(IDOK);    // the failure box
    command.OnBuild(map.get());
    ASSERT_TRUE(WaitDone());
    const std::string value = "gfx/base.wad;" + std::string(dir / "other.wad");
    EXPECT_EQ(Pane().find("Building file: " + std::string(mapFile) + "\nWarning: worldspawn's \"wad\" names 2 WADs: " +
                          value + "\n"),
              0u)
        << Pane();
    // qbsp takes the whole list as one name and fails to open it, so the build ends with the
    // failure box.
    EXPECT_NE(Pane().find("; newer compilers read the list.\nwad=" + value + "\nError opening "), std::string::npos)
        << Pane();
    EXPECT_EQ(afxtest::MessageBoxTexts(), std::vector<CString>{CBuildPipeline::szFailedToBuild});
}

// A partial build's temporary file lies outside every game folder: its "wad" still names the WAD
// as seen from the saved map's game folder (here a mod's), where qbsp looks for it, and nothing is
// warned of; the level is played in that mod.
TEST_F(BuildCommand, APartialBuildNamesTheWadFromTheMapsGameFolder)
{
    // A mod folder under the game folder, with gfx and maps.
    const CString game = quake + "\\mymod";
    bt::MakeDirs(game + "\\gfx");
    bt::MakeDirs(game + "\\maps");
    services.GetWadList().AddTail(game + "\\gfx\\base.wad");
    mapFile = game + "\\maps\\small.map";
    bt::WriteTextFile(mapFile, kSmallMap);
    map->SetPathName(mapFile, FALSE);
    CBuildOptions options;
    options.bOnlyVisible = TRUE;
    options.bVis = options.bLight = FALSE;
    std::vector<CBuildStep> steps;
    // The steps aren't run: only the queue and the written file are checked.
    ASSERT_TRUE(PrepareBuild(*map, options, [&](LPCSTR text) { Pane() += text; }, steps));
    // The level is played in the saved map's mod.
    ASSERT_EQ(steps.size(), 2u);
    // 19 characters: "-game mymod +map sm", the start of the partial level's name.
    EXPECT_EQ(steps[1].strArguments.Left(19), "-game mymod +map sm");
    // "\maps\small" is 11 characters, so this checks the level goes to the mod's maps folder.
    EXPECT_EQ(steps[1].strCopyDest.Left(game.GetLength() + 11), game + "\\maps\\small");
    const std::string prefix = "Building partial file: ";
    ASSERT_EQ(Pane().compare(0, prefix.size(), prefix), 0);
    CString partial = Pane().substr(prefix.size(), Pane().find('\n') - prefix.size()).c_str();
    EXPECT_EQ(Pane(), prefix + std::string(partial) + "\n");   // no warning
    std::string text = bt::ReadTextFile(partial);
    ::DeleteFileA(partial);
    // The value is relative to the mod folder, though the temporary file lies outside it.
    EXPECT_NE(text.find("\"wad\" \"gfx/base.wad\"\r\n"), std::string::npos) << text;
    // The saved map's file is not touched.
    EXPECT_EQ(bt::ReadTextFile(mapFile), kSmallMap);
}

// A map saved for another WAD list (five WADs, more than id's qbsp reads) and not changed since is
// out of date once the project's list is cut down: the build saves it first, through the map's
// own save with its questions, so that qbsp reads the project's WAD; Save is on meanwhile.
TEST_F(BuildCommand, AMapWhoseWadIsNotTheProjectsIsSavedBeforeTheBuild)
{
    const CString game = quake + "\\id1";
    bt::MakeDirs(game + "\\gfx");
    bt::WriteTextFile(game + "\\gfx\\base.wad", std::string("WAD2\0\0\0\0\0\0\0\0", 12));
    services.GetWadList().AddTail(game + "\\gfx\\base.wad");
    Tool("qbsp.exe", "wad\nbsp\n");
    // Five WAD paths under dir's texture-wads folder, joined by ';', none of them in the project's
    // list.
    std::string five;
    for (int i = 1; i <= 5; ++i)
        five += (i > 1 ? ";" : "") + std::string(dir / "texture-wads\\lq_set_") + std::to_string(i) + ".wad";
    // No info_player_start: the save asks about it.
    const std::string text = "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"" + five + "\"\r\n{\r\n" +
                             std::string(kSmallMap).substr(std::string(kSmallMap).find("( 0 0 64 )"),
                                                           std::string(kSmallMap).find("}\r\n}\r\n") -
                                                               std::string(kSmallMap).find("( 0 0 64 )")) +
                             "}\r\n}\r\n";
    mapFile = game + "\\maps\\small.map";
    bt::WriteTextFile(mapFile, text);
    // Opening the file afresh loads its five-WAD value and leaves the document unmodified.
    ASSERT_TRUE(map->OnOpenDocument(mapFile));
    map->SetPathName(mapFile, FALSE);
    ASSERT_FALSE(map->IsModified());
    // Asks the map document for the Save command's state as its update handler gives it.
    auto saveEnabled = [&] {
        CTestCmdUI ui;
        ui.m_nID = ID_MAP_FILE_SAVE;
        map->OnCmdMsg(ID_MAP_FILE_SAVE, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnabled;
    };
    // Save is on for an unmodified map because its saved WAD value differs from the project's
    // list.
    EXPECT_TRUE(saveEnabled());

    // No to the save's question: no build, the file as it was.
    services.boxes.clear();
    // services.answers replies to the service boxes in order; IDNO to the missing-player-start
    // question stops the save and so the build.
    services.answers = {IDNO};
    DriveDialog();
    command.OnBuild(map.get());
    EXPECT_FALSE(command.GetPipeline().IsRunning());
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].text.find("The map doesn't have an info_player_start entity defined."), 0u);
    // The file is exactly as written: the refused save left it alone.
    EXPECT_EQ(bt::ReadTextFile(mapFile), text);

    // Yes (and No to selecting the brushes whose texture no WAD here holds): saved with the
    // project's WAD, which qbsp reads.
    services.boxes.clear();
    // IDYES saves without a player start; IDNO declines selecting the brushes whose textures no
    // WAD here holds.
    services.answers = {IDYES, IDNO};
    AfxSeamReset();
    DriveDialog();
    command.OnBuild(map.get());
    ASSERT_TRUE(WaitDone());
    ASSERT_EQ(services.boxes.size(), 2u);
    EXPECT_EQ(services.boxes[0].text.find("The map doesn't have an info_player_start entity defined."), 0u);
    EXPECT_EQ(services.boxes[1].text.find("Some brushes were found in the map that have an undefined texture"), 0u);
    // The saved value is the project's one WAD, relative to the game folder.
    EXPECT_NE(bt::ReadTextFile(mapFile).find("\"wad\" \"gfx/base.wad\"\r\n"), std::string::npos);
    EXPECT_EQ(Pane().find("Building file: " + std::string(mapFile) + "\nwad=gfx/base.wad\nread "), 0u) << Pane();
    EXPECT_NE(Pane().find("Build process completed successfully"), std::string::npos) << Pane();
    EXPECT_FALSE(map->IsModified());
    // After the save the map is unmodified and Save is off, its WAD value now matching the list.
    EXPECT_FALSE(saveEnabled());
    // The project's list changes again: the saved map is out of date again.
    services.GetWadList().AddTail(game + "\\gfx\\more.wad");
    // Adding a WAD turns Save on and removing it turns Save off again: the state follows the list,
    // not a flag set once.
    EXPECT_TRUE(saveEnabled());
    services.GetWadList().RemoveTail();
    EXPECT_FALSE(saveEnabled());
}

// A partial build's temporary map goes when the build ends, however it ends.
TEST_F(BuildCommand, APartialBuildsTemporaryMapGoesWithTheBuild)
{
    const struct
    {
        const char* how;
        const char* qbsp;
        bool cancel;
        std::vector<CString> boxes;
    } cases[] = {
        {"succeeded", "bsp\n", false, {}},
        {"failed", "exit 1\n", false, {CBuildPipeline::szFailedToBuild}},
        {"cancelled", "pid\nsleep forever\n", true, {CBuildPipeline::szCanceled}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case replaces qbsp's script and queues one IDOK for each box it expects, before
        // OnBuild.
        Tool("qbsp.exe", c.qbsp);
        Pane().clear();
        AfxSeamReset();
        DriveDialog(true);
        for (size_t i = 0; i < c.boxes.size(); ++i)
            AfxSeamAnswer(IDOK);
        command.OnBuild(map.get());
        const std::string prefix = "Building partial file: ";
        ASSERT_EQ(Pane().compare(0, prefix.size(), prefix), 0) << Pane();
        const CString partial = Pane().substr(prefix.size(), Pane().find('\n') - prefix.size()).c_str();
        // While qbsp sleeps the temporary map still exists; Build pressed again cancels and ends
        // the child.
        if (c.cancel) {
            HANDLE hChild = bt::OpenPrintedProcess(Pane());
            ASSERT_NE(hChild, nullptr);
            EXPECT_TRUE(bt::FileExists(partial)) << "qbsp is reading it";
            command.OnBuild(map.get());
            EXPECT_TRUE(bt::ProcessEnds(hChild));
        }
        ASSERT_TRUE(WaitDone());
        EXPECT_EQ(afxtest::MessageBoxTexts(), c.boxes);
        // Whichever ending, the temporary map is gone once the build is idle.
        EXPECT_FALSE(bt::FileExists(partial)) << (LPCSTR)partial;
    }

    // The build ends before any step (no Bin folder): the file written for it goes at once.
    bt::WriteTextFile(dir / "game.prj", "[Paths]\r\nMaps=maps\r\n");
    // Without a Bin key the build ends in PrepareBuild after the partial file was written: its
    // name still reaches the pane, and the file must already be gone.
    ASSERT_TRUE(project->Read());
    Pane().clear();
    AfxSeamReset();
    DriveDialog(true);
    command.OnBuild(map.get());
    const std::string prefix = "Building partial file: ";
    ASSERT_EQ(Pane().compare(0, prefix.size(), prefix), 0) << Pane();
    const CString partial = Pane().substr(prefix.size(), Pane().find('\n') - prefix.size()).c_str();
    EXPECT_FALSE(command.GetPipeline().IsRunning());
    EXPECT_TRUE(services.LineContains("No bin paths are specified in the project settings"));
    EXPECT_FALSE(bt::FileExists(partial));
}

// What the compilers make of a partial build's temporary map goes with it, once they have ended,
// however the build ends; the next partial build of the map takes the same name, and the game
// folder holds the one partial level of the map. A file of that name the build did not make is
// left alone, and its name is not taken.
TEST_F(BuildCommand, APartialBuildTakesItsOutputsAwayAndTheGameKeepsOneLevelOfTheMap)
{
    // The build's temporary directory for this test: the expected names lie in it, and its listing
    // must be empty after each build.
    bt::SystemTempDir temp;
    const CString maps = quake + "\\id1\\maps";
    const CString level = maps + "\\e2m2-partial.bsp";
    Tool("vis.exe", "out vis\n");
    // light makes a .lit beside the map it lights.
    Tool("light.exe", "make .lit\n");
    // The game has the level open, sharing nothing, when the next build copies it.
    HANDLE hOpenLevel = INVALID_HANDLE_VALUE;
    // The box for a failed copy names the temporary .bsp and the level in id1\maps.
    const CString copyFailed = "Morvane was unable to copy the file:\n" + temp / "e2m2-partial.bsp" + "\nto\n" +
                               level + ".\nQuake will not be run.";
    // Each row's qbsp script decides which files qbsp leaves; every row expects the name
    // e2m2-partial.map because the previous build's files are gone.
    const struct
    {
        const char* how;
        const char* qbsp;
        bool cancel, levelOpen;
        std::vector<CString> boxes;
        bool succeeds;
    } cases[] = {
        {"succeeded", "make .prt\nmake .pts\nbsp\n", false, false, {}, true},
        {"succeeded again", "make .prt\nmake .pts\nbsp\n", false, false, {}, true},
        {"failed", "make .prt\nmake .pts\nexit 1\n", false, false, {CBuildPipeline::szFailedToBuild}, false},
        {"cancelled while qbsp holds its file", "bsp\nhold .prt\npid\nsleep forever\n", true, false,
         {CBuildPipeline::szCanceled}, false},
        {"the copy into the game folder failed", "make .prt\nbsp\n", false, true, {copyFailed}, false},
        {"succeeded a third time", "make .prt\nmake .pts\nbsp\n", false, false, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Tool("qbsp.exe", c.qbsp);
        ::DeleteFileA(quake + "\\game.log");
        Pane().clear();
        AfxSeamReset();
        DriveDialog(true);
        for (size_t i = 0; i < c.boxes.size(); ++i)
            AfxSeamAnswer(IDOK);
        if (c.levelOpen)
            hOpenLevel = ::CreateFileA(level, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        command.OnBuild(map.get());
        EXPECT_EQ(Pane().find("Building partial file: " + std::string(temp / "e2m2-partial.map") + "\n"), 0u)
            << Pane();
        if (c.cancel) {
            HANDLE hChild = bt::OpenPrintedProcess(Pane());
            ASSERT_NE(hChild, nullptr);
            command.OnBuild(map.get());
            // A wait of 0 shows the child ended before OnBuild returned, not later.
            EXPECT_EQ(::WaitForSingleObject(hChild, 0), (DWORD)WAIT_OBJECT_0) << "qbsp is gone when Build returns";
            ::CloseHandle(hChild);
            EXPECT_EQ(bt::FileNames(temp.Path()), std::vector<std::string>{}) << "at once";
        }
        ASSERT_TRUE(WaitDone());
        // The level is closed only after the build, so the next row's copy can succeed.
        if (hOpenLevel != INVALID_HANDLE_VALUE)
            ::CloseHandle(hOpenLevel);
        hOpenLevel = INVALID_HANDLE_VALUE;
        EXPECT_EQ(afxtest::MessageBoxTexts(), c.boxes);
        // After each row the temporary folder is empty and id1\maps holds one e2m2 file, the
        // partial level, after failures too.
        EXPECT_EQ(bt::FileNames(temp.Path()), std::vector<std::string>{});
        EXPECT_EQ(bt::FileNames(maps, "e2m2*"), std::vector<std::string>{"e2m2-partial.bsp"});
        if (c.succeeds) {
            EXPECT_EQ(bt::ReadTextFile(quake + "\\game.log"),
                      "cmdline=\"" + std::string(quake) + "\\game.exe\" +map e2m2-partial\ncwd=" + std::string(quake) +
                          "\n");
        }
    }

    // Files of the name that the build did not make: they stay as they were, and the build takes
    // the next free name; the game still gets the map's one partial level.
    bt::WriteTextFile(temp / "e2m2-partial.prt", "mine");
    // e2m2-partial.prt blocks the first name and e2m2-partial2.lit the second, so the build takes
    // e2m2-partial3.
    bt::WriteTextFile(temp / "e2m2-partial2.lit", "mine too");
    Tool("qbsp.exe", "make .prt\nmake .pts\nbsp\n");
    Pane().clear();
    AfxSeamReset();
    DriveDialog(true);
    command.OnBuild(map.get());
    ASSERT_TRUE(WaitDone());
    EXPECT_EQ(Pane().find("Building partial file: " + std::string(temp / "e2m2-partial3.map") + "\n"), 0u) << Pane();
    EXPECT_NE(Pane().find("Build process completed successfully"), std::string::npos) << Pane();
    // Both files are left with their content; the build removed only what it made.
    EXPECT_EQ(bt::FileNames(temp.Path()), (std::vector<std::string>{"e2m2-partial.prt", "e2m2-partial2.lit"}));
    EXPECT_EQ(bt::ReadTextFile(temp / "e2m2-partial.prt"), "mine");
    EXPECT_EQ(bt::ReadTextFile(temp / "e2m2-partial2.lit"), "mine too");
    EXPECT_EQ(bt::FileNames(maps, "e2m2*"), std::vector<std::string>{"e2m2-partial.bsp"});
    // The level still has the map's one partial name, though it was built from e2m2-partial3.map.
    EXPECT_EQ(bt::ReadTextFile(level), "BSP of " + std::string(temp / "e2m2-partial3.map") + "\n");
}

// A drive letter standing for a folder for the life of the object. Under Wine a drive is a link in
// the prefix that Wine's mount manager makes (as its configuration tool does); elsewhere the
// system's own device names do it.
class MappedDrive
{
public:
    MappedDrive(char letter, const CString& folder) : m_letter(letter), m_folder(folder)
    {
        typedef char*(CDECL * UnixName)(LPCWSTR);
        // Its presence in kernel32 chooses the Wine branch; without it DefineDosDeviceA maps the
        // letter.
        auto unixName = reinterpret_cast<UnixName>(
            ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
        if (unixName != nullptr) {
            WCHAR wide[MAX_PATH];
            ::MultiByteToWideChar(CP_ACP, 0, folder, -1, wide, MAX_PATH);
            // A folder without a Unix path leaves mapped false, and the test skips.
            char* path = unixName(wide);
            if (path == nullptr)
                return;
            m_wine = true;
            // mapped records whether the mount manager took the request; the path is freed from
            // the process heap just after.
            mapped = WineDefine(path);
            ::HeapFree(::GetProcessHeap(), 0, path);
        } else {
            // Flags 0 make the letter a name for the folder path given.
            mapped = ::DefineDosDeviceA(0, Drive(), folder) != FALSE;
        }
    }
    ~MappedDrive()
    {
        // Removes only a mapping this object made.
        if (!mapped)
            return;
        if (m_wine)
            WineDefine(nullptr);
        else
            ::DefineDosDeviceA(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, Drive(), m_folder);
    }
    // Deleted copying keeps the mapping removed once.
    MappedDrive(const MappedDrive&) = delete;
    MappedDrive& operator=(const MappedDrive&) = delete;
    bool mapped = false;

private:
    CString Drive() const { return CString(m_letter) + ":"; }
    // Wine's mount manager request: the drive's letter and type, then its Unix folder (none
    // removes the drive).
    bool WineDefine(const char* unixPath)
    {
        struct Request
        {
            ULONG size;
            ULONG type;
            ULONG fsType;
            DWORD serial;
            ULONGLONG unixDevice;
            WCHAR letter;
            USHORT mountPointOffset;
            USHORT deviceOffset;
            USHORT labelOffset;
        };
        // The buffer holds the fixed request, then, when a path is given, the path and its
        // terminator; size covers both.
        std::vector<char> buffer(sizeof(Request) + (unixPath != nullptr ? strlen(unixPath) + 1 : 0));
        Request* request = reinterpret_cast<Request*>(buffer.data());
        request->size = static_cast<ULONG>(buffer.size());
        request->type = unixPath != nullptr ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
        // The letter goes in lower case: 'Q' becomes 'q'.
        request->letter = static_cast<WCHAR>(m_letter - 'A' + 'a');
        if (unixPath != nullptr) {
            // The path starts right after the fixed request.
            request->mountPointOffset = sizeof(Request);
            memcpy(buffer.data() + sizeof(Request), unixPath, strlen(unixPath) + 1);
        }
        HANDLE manager = ::CreateFileA("\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        // A manager that can't be opened gives false, leaving the drive unmapped.
        if (manager == INVALID_HANDLE_VALUE)
            return false;
        const DWORD code = CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);
        DWORD returned = 0;
        // The request is the input buffer with no output buffer; only success or failure is kept.
        const BOOL ok = ::DeviceIoControl(manager, code, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, 0,
                                          &returned, nullptr);
        ::CloseHandle(manager);
        return ok != FALSE;
    }

    char m_letter;
    CString m_folder;
    bool m_wine = false;
};

// The game's folder reached as a drive's root (Q:\ mapped to it, as Wine's drives are): a mod's
// map is built in the mod, names its WAD relative to the mod, and the game plays it there.
TEST_F(BuildCommand, AGameAtADrivesRootBuildsAModsMapInTheMod)
{
    // 'Q' - 'A' is 16, so bit 16 of GetLogicalDrives is Q; a drive already there is never
    // replaced.
    if (::GetLogicalDrives() & (1u << ('Q' - 'A')))
        GTEST_SKIP() << "the drive Q: is in use here";
    MappedDrive drive('Q', quake);
    if (!drive.mapped)
        GTEST_SKIP() << "the drive Q: cannot be mapped to a folder here";
    bt::MakeDirs(quake + "\\mymod\\maps");
    bt::MakeDirs(quake + "\\mymod\\gfx");
    // Written through Q: and read back through the folder path, which shows the mapping points at
    // the game folder.
    bt::WriteTextFile("Q:\\mymod\\gfx\\base.wad", std::string("WAD2\0\0\0\0\0\0\0\0", 12));
    ASSERT_TRUE(bt::FileExists(quake + "\\mymod\\gfx\\base.wad")) << "Q: is the game's folder";
    // The project's game path becomes the drive's root.
    services.WriteProfileString("Project Settings", "Quake Path", "Q:\\");
    services.GetWadList().AddTail("Q:\\mymod\\gfx\\base.wad");
    mapFile = "Q:\\mymod\\maps\\small.map";
    bt::WriteTextFile(mapFile, kSmallMap);
    map->SetPathName(mapFile, FALSE);
    map->SetModifiedFlag();
    DriveDialog();
    command.OnBuild(map.get());
    ASSERT_TRUE(WaitDone());
    EXPECT_EQ(Pane().find("Building file: " + std::string(mapFile) + "\nmap=" + std::string(mapFile)), 0u) << Pane();
    EXPECT_NE(Pane().find("Build process completed successfully"), std::string::npos) << Pane();
    // The saved "wad" value is relative to the mod, not to Q:\.
    EXPECT_NE(bt::ReadTextFile(mapFile).find("\"wad\" \"gfx/base.wad\"\r\n"), std::string::npos);
    // The level stays in the mod's maps folder; nothing goes to id1.
    EXPECT_TRUE(bt::FileExists(quake + "\\mymod\\maps\\small.bsp"));
    EXPECT_FALSE(bt::FileExists(quake + "\\id1\\maps\\small.bsp"));
    // Q:\game.exe has no blank, so the command is unquoted, and the working folder is the root.
    EXPECT_EQ(bt::ReadTextFile(quake + "\\game.log"), "cmdline=Q:\\game.exe -game mymod +map small\ncwd=Q:\\\n");
    EXPECT_EQ(AfxSeamCalls().size(), 1u);   // the dialog, nothing else
}

TEST_F(BuildCommand, BuildPressedAgainCancelsAndTheNextBuildOpensTheDialog)
{
    Tool("qbsp.exe", "pid\nsleep forever\n");
    DriveDialog();
    command.OnBuild(map.get());
    HANDLE hChild = bt::OpenPrintedProcess(Pane());
    ASSERT_NE(hChild, nullptr);
    AfxSeamAnswer(IDOK);    // the cancel message
    // A second OnBuild while a step runs cancels instead of showing the dialog.
    command.OnBuild(map.get());
    EXPECT_TRUE(bt::ProcessEnds(hChild));
    EXPECT_EQ(afxtest::MessageBoxTexts(), std::vector<CString>{CBuildPipeline::szCanceled});
    EXPECT_EQ(Checked(), 0);
    EXPECT_NE(Pane().find("Build process canceled at the user's request"), std::string::npos);

    Tool("qbsp.exe", "exit 1\n");
    AfxSeamReset();
    DriveDialog();
    AfxSeamAnswer(IDOK);    // the failure box
    command.OnBuild(map.get());
    ASSERT_TRUE(WaitDone());
    // Two calls, the dialog and then the failure box: after the cancel the next Build shows the
    // dialog again.
    ASSERT_EQ(AfxSeamCalls().size(), 2u);
    EXPECT_EQ(AfxSeamCalls()[0].kind, AFX_MODAL_DIALOG);
    EXPECT_EQ(afxtest::MessageBoxTexts(), std::vector<CString>{CBuildPipeline::szFailedToBuild});
}

TEST_F(BuildCommand, APartialBuildAndABinWithoutQbsp)
{
    // A partial build with the default tools, so qbsp reports the size of the file it read.
    DriveDialog(true);
    command.OnBuild(map.get());
    ASSERT_TRUE(WaitDone());
    const std::string prefix = "Building partial file: ";
    ASSERT_EQ(Pane().compare(0, prefix.size(), prefix), 0);
    CString partial = Pane().substr(prefix.size(), Pane().find('\n') - prefix.size()).c_str();
    EXPECT_NE(Pane().find("Build process completed successfully"), std::string::npos);
    // qbsp read the visible objects (its line gives the file's size), and the temporary map is
    // gone with the build.
    CString visible;
    // The map's text from WriteMap has the length qbsp reported for the temporary file.
    ASSERT_TRUE(map->WriteMap(visible, map->GetPathName()));
    EXPECT_NE(visible.Find("info_player_start"), -1);
    EXPECT_NE(Pane().find("map=" + std::string(partial) + " size=" + std::to_string(visible.GetLength()) + " first={"),
              std::string::npos)
        << Pane();
    EXPECT_FALSE(bt::FileExists(partial));

    ::DeleteFileA(bin + "\\qbsp.exe");
    // Without qbsp.exe in Bin the start fails; the box's command line holds the quoted qbsp path
    // and the dialog's "-verbose ".
    AfxSeamReset();
    DriveDialog();
    AfxSeamAnswer(IDOK);
    command.OnBuild(map.get());
    ASSERT_TRUE(WaitDone());
    auto texts = afxtest::MessageBoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].Find("\nThe command was:\n\"" + bin + "\\qbsp.exe\" -verbose "), -1);
    EXPECT_EQ(Checked(), 0);
}

} // namespace
