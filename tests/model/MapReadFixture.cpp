#include "MapReadFixture.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

// The text with every line end (LF, CR LF or a CR alone) made the one given.
std::string WithLineEnds(const std::string& text, const char* end)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += end;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const OpenedMap& m)
{
    return out << m.entities << " entities, " << m.brushes << " brushes, " << m.kept << " kept, " << m.boxes.size()
               << " boxes";
}

// A closed room of six walls of flat_01_a (lq_dev.wad) around a player start, as id's qbsp builds
// it; the rest of the first face line of the first wall (after its points) is given.
std::string Room(const std::string& firstFaceRest)
{
    auto wall = [](int x0, int y0, int z0, int x1, int y1, int z1, const std::string& first) {
        char points[6][80];
        std::snprintf(points[0], 80, "( %d %d %d ) ( %d %d %d ) ( %d %d %d )", x0, y0, z0, x0, y1, z0, x0, y0, z1);
        std::snprintf(points[1], 80, "( %d %d %d ) ( %d %d %d ) ( %d %d %d )", x1, y0, z0, x1, y0, z1, x1, y1, z0);
        std::snprintf(points[2], 80, "( %d %d %d ) ( %d %d %d ) ( %d %d %d )", x0, y0, z0, x0, y0, z1, x1, y0, z0);
        std::snprintf(points[3], 80, "( %d %d %d ) ( %d %d %d ) ( %d %d %d )", x0, y1, z0, x1, y1, z0, x0, y1, z1);
        std::snprintf(points[4], 80, "( %d %d %d ) ( %d %d %d ) ( %d %d %d )", x0, y0, z0, x1, y0, z0, x0, y1, z0);
        std::snprintf(points[5], 80, "( %d %d %d ) ( %d %d %d ) ( %d %d %d )", x0, y0, z1, x0, y1, z1, x1, y0, z1);
        std::string text = "{\r\n";
        for (int i = 0; i < 6; ++i)
            text += std::string(points[i]) + " " + (i == 0 && !first.empty() ? first : "flat_01_a 0 0 0 1 1") + "\r\n";
        return text + "}\r\n";
    };
    return "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"lq_dev.wad\"\r\n" +
           wall(-256, -256, -272, 256, 256, -256, firstFaceRest) + wall(-256, -256, 256, 256, 256, 272, "") +
           wall(-272, -256, -256, -256, 256, 256, "") + wall(256, -256, -256, 272, 256, 256, "") +
           wall(-256, -272, -256, 256, -256, 256, "") + wall(-256, 256, -256, 256, 272, 256, "") +
           "}\r\n{\r\n\"classname\" \"info_player_start\"\r\n\"origin\" \"0 0 0\"\r\n}\r\n";
}

namespace {

// The runs of qbsp so far, and the processes they started.
QbspTally s_tally;

// The most runs of qbsp that one test makes. Under Wine a run is a program started, which asks Wine's
// server, shared by every test program running, for far more than qbsp's build of a room takes: a
// test of more runs holds its shard of the program for minutes, and on a loaded machine for most of
// its time limit. A longer sweep is run in parts that the shards share (SweepParts.h).
const int kQbspRunsPerTest = 150;

// Counts a run for the test running, which fails once it has made more than kQbspRunsPerTest.
void CountRunOfTest()
{
    static const ::testing::TestInfo* test = nullptr;
    static int runs = 0;
    const ::testing::TestInfo* now = ::testing::UnitTest::GetInstance()->current_test_info();
    if (now != test) {
        test = now;
        runs = 0;
    }
    if (++runs == kQbspRunsPerTest + 1)
        ADD_FAILURE() << "this test runs qbsp more than " << kQbspRunsPerTest
                      << " times: a sweep that long is run in parts that the program's shards share (SweepParts.h)";
}

// id's qbsp started on a map in its folder, its output going to a log of its own, in a job of its
// own that counts the processes of the run and ends them with the run (or with the test program).
struct QbspRun
{
    PROCESS_INFORMATION pi = {};
    HANDLE job = nullptr;
    CString log;
    bool started = false;
};

QbspRun StartQbsp(const CString& folder, LPCSTR name)
{
    static int runs = 0;
    QbspRun run;
    run.log.Format("%s\\qbsp%d.log", static_cast<LPCSTR>(folder), ++runs);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out = ::CreateFileA(run.log, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS, 0,
                               nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return run;
    run.job = ::CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (run.job != nullptr &&
        !::SetInformationJobObject(run.job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        ::CloseHandle(run.job);
        run.job = nullptr;
    }
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = out;
    CString command = "\"" + CString(shareddata::MapCompilers().c_str()) + "\\qbsp.exe\" " + name;
    // Its output goes to the log alone: without a console of its own, for which Wine would start a
    // console host, a second program, beside every run.
    run.started = ::CreateProcessA(nullptr, command.GetBuffer(0), nullptr, nullptr, TRUE,
                                   DETACHED_PROCESS | CREATE_SUSPENDED, nullptr, folder, &si, &run.pi) != FALSE;
    ::CloseHandle(out);
    if (!run.started)
        return run;
    if (run.job != nullptr && !::AssignProcessToJobObject(run.job, run.pi.hProcess)) {
        ::CloseHandle(run.job);
        run.job = nullptr;
    }
    ::ResumeThread(run.pi.hThread);
    return run;
}

// Waits for the run: the exit code (-1 when it did not run or end), the output.
int FinishQbsp(QbspRun& run, std::string& output)
{
    output.clear();
    if (!run.started)
        return -1;
    // The bound only keeps a broken compiler from hanging the test.
    DWORD code = static_cast<DWORD>(-1);
    if (::WaitForSingleObject(run.pi.hProcess, 120000) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(run.pi.hProcess, &code);
    ++s_tally.runs;
    CountRunOfTest();
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
    if (run.job != nullptr && ::QueryInformationJobObject(run.job, JobObjectBasicAccountingInformation, &accounting,
                                                          sizeof accounting, nullptr))
        s_tally.processes += static_cast<int>(accounting.TotalProcesses);
    else
        s_tally.uncounted++;
    if (run.job != nullptr)
        ::CloseHandle(run.job);
    ::CloseHandle(run.pi.hThread);
    ::CloseHandle(run.pi.hProcess);
    std::ifstream in(static_cast<LPCSTR>(run.log), std::ios::binary);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<int>(code);
}

} // namespace

QbspTally QbspRunsSoFar()
{
    return s_tally;
}

// Runs id's qbsp on a map in its folder: the exit code (-1 when it did not run or end), the output.
// A run that fails without qbsp's own word for it is run once more, as RunQbspOnEach does (see
// there): under a heavily loaded Wine a run now and then fails to start.
int RunQbsp(const CString& folder, LPCSTR name, std::string& output)
{
    for (int attempt = 0;; ++attempt) {
        QbspRun run = StartQbsp(folder, name);
        const int code = FinishQbsp(run, output);
        if (code == 0 || attempt == 1 || output.find("************ ERROR ************") != std::string::npos)
            return code;
    }
}

namespace {

// Runs qbsp on each of the maps of a folder, a few at a time: the exit codes and outputs.
void RunQbspOnEachOnce(const CString& folder, const std::vector<std::string>& names, std::vector<int>& codes,
                       std::vector<std::string>& outputs)
{
    codes.assign(names.size(), -1);
    outputs.assign(names.size(), std::string());
    // One run for each processor: more would starve the test programs that run beside this one
    // and wait on programs of their own. The next run starts as soon as one ends.
    SYSTEM_INFO info = {};
    ::GetSystemInfo(&info);
    const size_t slots = std::max<size_t>(1, std::min<size_t>(8, info.dwNumberOfProcessors));
    std::vector<QbspRun> running;
    std::vector<size_t> which;
    size_t next = 0;
    while (next < names.size() || !running.empty()) {
        while (next < names.size() && running.size() < slots) {
            running.push_back(StartQbsp(folder, names[next].c_str()));
            which.push_back(next++);
        }
        std::vector<HANDLE> handles;
        for (const QbspRun& r : running)
            if (r.started)
                handles.push_back(r.pi.hProcess);
        size_t done = 0; // a run that did not start ends at once
        while (done < running.size() && running[done].started)
            ++done;
        if (done == running.size()) {
            // The bound only keeps a broken compiler from hanging the test (FinishQbsp waits again).
            const DWORD r = ::WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, 120000);
            done = r < WAIT_OBJECT_0 + handles.size() ? r - WAIT_OBJECT_0 : 0;
        }
        codes[which[done]] = FinishQbsp(running[done], outputs[which[done]]);
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(done));
        which.erase(which.begin() + static_cast<std::ptrdiff_t>(done));
    }
}

} // namespace

// The same, with every run that fails without qbsp's own word for it run once more: under a heavily
// loaded Wine a run now and then fails to start or ends at once, where the same run builds the next
// time. qbsp reads the same file alike on every run: a map that it refuses (it says why under its
// banner) is refused again, and a map of the same bytes as one before it in the list is built as that
// one is. It is not built again: it takes that one's code and output, and a copy of its .bsp.
void RunQbspOnEach(const CString& folder, const std::vector<std::string>& names, std::vector<int>& codes,
                   std::vector<std::string>& outputs)
{
    std::vector<std::string> distinct;
    std::vector<size_t> runOf(names.size());
    std::map<std::string, size_t> byText;
    for (size_t i = 0; i < names.size(); ++i) {
        runOf[i] = distinct.size();
        std::ifstream in(std::string(static_cast<LPCSTR>(folder)) + "\\" + names[i], std::ios::binary);
        if (in.is_open()) { // one that cannot be read is run on its own: qbsp tells what it makes of it
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            runOf[i] = byText.emplace(std::move(text), distinct.size()).first->second;
        }
        if (runOf[i] == distinct.size())
            distinct.push_back(names[i]);
    }
    std::vector<int> distinctCodes;
    std::vector<std::string> distinctOutputs;
    RunQbspOnEachOnce(folder, distinct, distinctCodes, distinctOutputs);
    std::vector<std::string> again;
    std::vector<size_t> which;
    for (size_t i = 0; i < distinct.size(); ++i)
        if (distinctCodes[i] != 0 && distinctOutputs[i].find("************ ERROR ************") == std::string::npos) {
            again.push_back(distinct[i]);
            which.push_back(i);
        }
    std::vector<int> secondCodes;
    std::vector<std::string> secondOutputs;
    RunQbspOnEachOnce(folder, again, secondCodes, secondOutputs);
    for (size_t k = 0; k < again.size(); ++k) {
        if (secondCodes[k] == 0)
            std::cout << "  qbsp ended with " << distinctCodes[which[k]] << " on " << again[k] << ", then built it\n";
        distinctCodes[which[k]] = secondCodes[k];
        distinctOutputs[which[k]] = secondOutputs[k];
    }
    auto bsp = [&](const std::string& name) {
        return folder + "\\" + name.substr(0, name.rfind('.')).c_str() + ".bsp";
    };
    codes.resize(names.size());
    outputs.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& built = distinct[runOf[i]];
        codes[i] = distinctCodes[runOf[i]];
        outputs[i] = distinctOutputs[runOf[i]];
        if (built != names[i]) {
            ::DeleteFileA(bsp(names[i]));
            ::CopyFileA(bsp(built), bsp(names[i]), FALSE);
        }
    }
}

size_t QbspBuilds::Add(const std::string& name)
{
    const std::string own = "build" + std::to_string(m_names.size()) + "-" + name;
    EXPECT_TRUE(::CopyFileA(m_maps + "\\" + name.c_str(), m_maps + "\\" + own.c_str(), FALSE)) << name;
    m_names.push_back(own);
    return m_names.size() - 1;
}

CString QbspBuilds::Bsp(size_t i) const
{
    const std::string& name = m_names[i];
    return m_maps + "\\" + name.substr(0, name.rfind('.')).c_str() + ".bsp";
}

void SavesBuildAsTheirMaps::Add(const std::string& what, const std::string& map, const std::string& saved)
{
    if (!m_lacking.empty())
        return;
    const size_t m = m_builds.Add(map);
    m_pairs.push_back({what, m, m_builds.Add(saved)});
}

void SavesBuildAsTheirMaps::Expect()
{
    m_judged = true;
    if (m_pairs.empty())
        return;
    m_builds.Run();
    for (const Pair& p : m_pairs) {
        SCOPED_TRACE(p.what);
        const std::string& original = m_builds.Output(p.map);
        const std::string& built = m_builds.Output(p.saved);
        EXPECT_EQ(m_builds.Code(p.map), 0) << original;
        if (m_builds.Code(p.map) != 0)
            continue;
        EXPECT_EQ(m_builds.Code(p.saved), 0) << built;
        EXPECT_EQ(QbspCount(built, "brushes"), QbspCount(original, "brushes")) << built;
        EXPECT_EQ(QbspCount(built, "entities"), QbspCount(original, "entities")) << built;
        const std::string lump = EntityLump(m_builds.Bsp(p.map));
        EXPECT_FALSE(lump.empty());
        EXPECT_EQ(EntityLump(m_builds.Bsp(p.saved)), lump);
    }
}

SavesBuildAsTheirMaps::~SavesBuildAsTheirMaps()
{
    // A test that kept maps and saves judges them; one that stopped early has failed already.
    if (!m_judged && !m_pairs.empty() && !::testing::Test::HasFailure())
        ADD_FAILURE() << m_pairs.size() << " maps and their saves kept for qbsp and never built";
}

std::string QbspLacking()
{
    return shareddata::LackingMapCompilers() + shareddata::Lacking(shareddata::Path("wads\\lq_dev.wad"));
}

// What a test that reads its rooms without qbsp, where qbsp is lacking, says it leaves out.
std::string QbspLackingSaid()
{
    const std::string lacking = QbspLacking();
    if (!lacking.empty())
        std::cout << "  qbsp skipped: " << lacking << "\n";
    return lacking;
}

// Makes the folder of a temporary directory in which id's qbsp builds a room (it finds its game
// folder from a "quake" folder in the map's path) with the room's WAD, where there is one.
CString QbspMapsFolder(const CString& dir)
{
    const CString maps = dir + "\\quake\\id1\\maps";
    ::CreateDirectoryA(dir + "\\quake", nullptr);
    ::CreateDirectoryA(dir + "\\quake\\id1", nullptr);
    ::CreateDirectoryA(maps, nullptr);
    ::CopyFileA(shareddata::Path("wads\\lq_dev.wad").c_str(), dir + "\\quake\\id1\\lq_dev.wad", FALSE);
    return maps;
}

// The number that id's qbsp tells of what it loaded (a line "    6 brushes"), or -1.
int QbspCount(const std::string& output, const char* what)
{
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        int n = 0;
        char word[32] = "";
        if (std::sscanf(line.c_str(), "%d %31s", &n, word) == 2 && std::strcmp(word, what) == 0 &&
            line.find(" read") == std::string::npos)
            return n;
    }
    return -1;
}

// The entities of a map as id's qbsp read them: the text it writes into the entity lump of the .bsp
// (every pair of every entity that has one, with the brush models' "model" keys). Empty when there
// is no .bsp.
std::string EntityLump(const CString& bsp)
{
    std::ifstream in(static_cast<LPCSTR>(bsp), std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 12)
        return std::string();
    // The header: a version, then fifteen lumps of an offset and a length; the first is the entities'.
    int32_t offset = 0, length = 0;
    std::memcpy(&offset, data.data() + 4, 4);
    std::memcpy(&length, data.data() + 8, 4);
    if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > data.size())
        return std::string();
    std::string lump = data.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
    return lump.substr(0, lump.find('\0'));
}

size_t MapReadBytes::SweepAgainstQbsp(const CString& maps,
                                      const std::vector<std::pair<std::string, std::string>>& variants)
{
    // The originals, built all together: qbsp's start under Wine takes longer than its build.
    std::vector<std::string> names;
    for (size_t i = 0; i < variants.size(); ++i) {
        names.push_back("room" + std::to_string(i) + ".map");
        std::ofstream out(std::string(static_cast<LPCSTR>(maps)) + "\\" + names.back(), std::ios::binary);
        out << variants[i].second;
    }
    std::vector<int> codes;
    std::vector<std::string> outputs;
    RunQbspOnEach(maps, names, codes, outputs);
    std::vector<size_t> built;
    std::vector<std::string> originals, saves;
    for (size_t i = 0; i < variants.size(); ++i) {
        SCOPED_TRACE(variants[i].first);
        EXPECT_TRUE(Open(("quake\\id1\\maps\\" + names[i]).c_str(), variants[i].second));
        const std::string save = "saved" + std::to_string(i) + ".map";
        const std::string saved = Save(("quake\\id1\\maps\\" + save).c_str());
        // The save read again and saved is the same, whether qbsp builds the original or not.
        EXPECT_TRUE(map->OnOpenDocument(Path(("quake\\id1\\maps\\" + save).c_str())));
        EXPECT_EQ(Save("quake\\id1\\maps\\again.map"), saved);
        if (codes[i] != 0)
            continue; // qbsp refuses the original: nothing to keep as it read it
        EXPECT_GT(QbspCount(outputs[i], "brushes"), 0) << outputs[i];
        built.push_back(i);
        originals.push_back(outputs[i]);
        saves.push_back(save);
    }
    RunQbspOnEach(maps, saves, codes, outputs);
    for (size_t k = 0; k < built.size(); ++k) {
        SCOPED_TRACE(variants[built[k]].first);
        EXPECT_EQ(codes[k], 0) << outputs[k];
        EXPECT_EQ(QbspCount(outputs[k], "brushes"), QbspCount(originals[k], "brushes")) << outputs[k];
        EXPECT_EQ(QbspCount(outputs[k], "entities"), QbspCount(originals[k], "entities")) << outputs[k];
        const std::string lump = EntityLump(maps + "\\room" + std::to_string(built[k]).c_str() + ".bsp");
        EXPECT_FALSE(lump.empty());
        EXPECT_EQ(EntityLump(maps + "\\" + saves[k].substr(0, saves[k].size() - 4).c_str() + ".bsp"), lump);
    }
    return built.size();
}

// The text with its line ends in turn CR LF, LF and a CR alone; a comment's line ends with an LF, as
// a comment whose line a CR alone ended would run on over the next line, for id's qbsp as for the
// editor.
std::string WithMixedLineEnds(const std::string& text)
{
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::string out;
    size_t line = 0;
    for (size_t from = 0; from < text.size();) {
        const size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            out += text.substr(from); // a last line without its line end keeps none
            break;
        }
        const std::string l = text.substr(from, end - from);
        out += l + (l.find("//") != std::string::npos ? "\n" : ends[line++ % 3]);
        from = end + 2;
    }
    return out;
}

// The text with every CR LF made a blank: on one line.
std::string OnOneLine(std::string text)
{
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.replace(at, 2, " ");
    return text;
}

// The layouts that a damaged text is read in beside its own lines (CR LF): LF, a CR alone, mixed line
// ends and one line, each with its name.
std::vector<std::pair<std::string, std::string>> DamagedLayouts(const std::string& text)
{
    return {{"LF", WithLineEnds(text, "\n")},
            {"CR alone", WithLineEnds(text, "\r")},
            {"mixed", WithMixedLineEnds(text)},
            {"one line", OnOneLine(text)}};
}

// The classes of a map's entities, in their order.
std::vector<std::string> ClassesOf(Map* map)
{
    std::vector<std::string> classes;
    for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;)
        classes.push_back(static_cast<Entity*>(map->GetEntities().GetNext(pos))->ValueForKey("classname"));
    return classes;
}
