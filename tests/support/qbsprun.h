// id's qbsp run on maps of a folder by the tests (the map compilers that the build makes, see
// shareddata.h), and the small closed room that it builds.
#pragma once
#include "afx.h"
#include <windows.h>
#include <string>

// A closed room of six walls of flat_01_a (lq_dev.wad) around a player start, as id's qbsp builds
// it; the rest of the first face line of the first wall (after its points) is given.
std::string Room(const std::string& firstFaceRest);

// id's qbsp started on a map in its folder, its output going to a log of its own, in a job of its
// own that counts the processes of the run and ends them with the run (or with the test program).
struct QbspRun
{
    PROCESS_INFORMATION pi = {};
    HANDLE job = nullptr;
    CString log;
    bool started = false;
};
QbspRun StartQbsp(const CString& folder, LPCSTR name);
// Waits for the run: the exit code (-1 when it did not run or end), the output.
int FinishQbsp(QbspRun& run, std::string& output);

// The runs of id's qbsp that this program has waited for, and the processes that they started (qbsp's
// own and any it started in turn); a run whose processes could not be counted is uncounted.
struct QbspTally
{
    int runs = 0, processes = 0, uncounted = 0;
};
QbspTally QbspRunsSoFar();

// Runs id's qbsp on a map in its folder: the exit code (-1 when it did not run or end), the output.
// A run that fails without qbsp's own word for it is run once more: under a heavily loaded Wine a
// run now and then fails to start.
int RunQbsp(const CString& folder, LPCSTR name, std::string& output);

// Why qbsp cannot be run on the room: the compilers or the room's WAD lacking; empty when both are there.
std::string QbspLacking();
// What a test that reads its rooms without qbsp, where qbsp is lacking, says it leaves out.
std::string QbspLackingSaid();
// Makes the folder of a temporary directory in which id's qbsp builds a room (it finds its game
// folder from a "quake" folder in the map's path), with the room's WAD.
CString QbspMapsFolder(const CString& dir);
// The number that id's qbsp tells of what it loaded (a line "    6 brushes"), or -1.
int QbspCount(const std::string& output, const char* what);
