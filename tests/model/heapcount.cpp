// The global allocation functions of a test program that counts what it takes from the heap (see
// heapcount.h): plain malloc and free, each block and its bytes counted as it is taken.
#include "heapcount.h"
#include "programtemp.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <string>

namespace {

std::atomic<size_t> s_blocks{0};
std::atomic<size_t> s_bytes{0};

void* Take(size_t n) noexcept
{
    s_blocks.fetch_add(1, std::memory_order_relaxed);
    s_bytes.fetch_add(n, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}

void* TakeOrThrow(size_t n)
{
    if (void* p = Take(n))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(size_t n) { return TakeOrThrow(n); }
void* operator new[](size_t n) { return TakeOrThrow(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

HeapCount HeapCount::Now()
{
    return {s_blocks.load(std::memory_order_relaxed), s_bytes.load(std::memory_order_relaxed)};
}

bool CountInAProgramOfItsOwn()
{
    // The program started for the test knows itself by the test's name in its environment.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    const char* const marker = "MORVANE_COUNT_ALONE";
    char seen[512] = "";
    if (::GetEnvironmentVariableA(marker, seen, sizeof seen) > 0) {
        // Never a program for a test whose own program did not know it.
        EXPECT_EQ(name, seen);
        return name == seen;
    }

    const std::string log = std::string(programtemp::Folder()) + name + ".log";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out = ::CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "no log for the program of its own at " << log;
        return false;
    }
    char exe[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string command = "\"" + std::string(exe) + "\" --gtest_filter=" + name;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = si.hStdError = out;
    PROCESS_INFORMATION pi = {};
    ::SetEnvironmentVariableA(marker, name.c_str());
    // A shard's share of the tests is told through the environment, and would deal the one test
    // of the program's filter to the first shard alone: the program of its own runs unsharded. Its
    // report of that one test is not the program's: it writes none where the program's goes.
    std::string saved[3];
    const char* const variables[3] = {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_OUTPUT"};
    for (int i = 0; i < 3; ++i) {
        char value[1024] = "";
        const DWORD n = ::GetEnvironmentVariableA(variables[i], value, sizeof value);
        saved[i].assign(value, n < sizeof value ? n : 0);
        ::SetEnvironmentVariableA(variables[i], nullptr);
    }
    const BOOL started = ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                          nullptr, &si, &pi);
    ::SetEnvironmentVariableA(marker, nullptr);
    for (int i = 0; i < 3; ++i)
        if (!saved[i].empty())
            ::SetEnvironmentVariableA(variables[i], saved[i].c_str());
    ::CloseHandle(out);
    DWORD code = static_cast<DWORD>(-1);
    if (started) {
        // The bound only keeps a program that hangs from holding the test until ctest's own.
        if (::WaitForSingleObject(pi.hProcess, 300000) == WAIT_OBJECT_0)
            ::GetExitCodeProcess(pi.hProcess, &code);
        else
            ::TerminateProcess(pi.hProcess, code);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    std::string output;
    {
        std::ifstream in(log, std::ios::binary);
        output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ::DeleteFileA(log.c_str());
    // What the test printed there is printed here, between the lines of its start and its end;
    // a program that ran no such test (or did not end it) fails it.
    size_t from = output.find("[ RUN      ] " + name);
    from = from == std::string::npos ? from : output.find('\n', from);
    const size_t to = output.find("[       OK ] " + name);
    if (!started)
        ADD_FAILURE() << "the program of its own did not start: " << command;
    else if (code != 0 || from == std::string::npos || to == std::string::npos || to < from)
        ADD_FAILURE() << "in a program of its own (exit code " << code << "):\n" << output;
    else
        std::cout << output.substr(from + 1, to - from - 1) << std::flush;
    return false;
}
