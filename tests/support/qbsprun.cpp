// id's qbsp run on maps of a folder by the tests, and the small closed room it builds.
#include "qbsprun.h"
#include "shareddata.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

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
// its time limit. A longer sweep is run in parts that the shards share (tests/model/SweepParts.h).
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

} // namespace

QbspTally QbspRunsSoFar()
{
    return s_tally;
}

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

int RunQbsp(const CString& folder, LPCSTR name, std::string& output)
{
    for (int attempt = 0;; ++attempt) {
        QbspRun run = StartQbsp(folder, name);
        const int code = FinishQbsp(run, output);
        if (code == 0 || attempt == 1 || output.find("************ ERROR ************") != std::string::npos)
            return code;
    }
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

