// Temporary files of the test programs.
//
// Test programs run side by side under one Wine prefix, and so share its temporary folder: a fixed
// name there would be one file for all of them, written by one while another reads it. A program
// keeps the files its tests name themselves, and the folders its tests make for themselves, in a
// folder of its own (Folder), named after the program and its process, and removed with what is
// left in it when the program ends.
#pragma once
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace programtemp {

// Deletes a folder with everything in it (read-only files too).
inline void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA data;
    HANDLE h = ::FindFirstFileA((folder + "\\*").c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = data.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string full = folder + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                ::SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileA(full.c_str());
            }
        } while (::FindNextFileA(h, &data));
        ::FindClose(h);
    }
    ::RemoveDirectoryA(folder.c_str());
}

namespace detail {

// The folder's path with its trailing backslash; empty until it is first asked for. A plain
// buffer, so that it is still there when the program's end removes the folder.
inline char* Buffer()
{
    static char folder[MAX_PATH * 2] = "";
    return folder;
}

inline void RemoveAtExit()
{
    const std::string folder = Buffer();
    // A file dialog may have left the working folder in it, and a working folder is not removed.
    char current[MAX_PATH * 2] = "";
    const DWORD n = ::GetCurrentDirectoryA(sizeof current, current);
    const std::string working = std::string(current, n < sizeof current ? n : 0) + "\\";
    if (_strnicmp(working.c_str(), folder.c_str(), folder.size()) == 0) {
        char temp[MAX_PATH] = "";
        ::GetTempPathA(MAX_PATH, temp);
        ::SetCurrentDirectoryA(temp);
    }
    // A console program that a test started (a stand-in tool, a compiler) has Wine start a console
    // host for it, which lives on for a moment after the program has ended, in the program's
    // working folder and with the handles it inherited (a log the program wrote to): what a test's
    // own removal could not take then is long let go by the program's end, and goes here.
    RemoveTree(folder.substr(0, folder.size() - 1));
}

} // namespace detail

// The program's own folder in the system's temporary folder, with a trailing backslash as
// GetTempPath gives it: "...\Temp\morvane-model_tests-1234\".
inline const char* Folder()
{
    char* folder = detail::Buffer();
    if (*folder == '\0') {
        char temp[MAX_PATH] = "", exe[MAX_PATH] = "";
        ::GetTempPathA(MAX_PATH, temp);
        ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
        const char* name = std::strrchr(exe, '\\');
        name = name ? name + 1 : exe;
        const char* dot = std::strrchr(name, '.');
        const int length = dot ? static_cast<int>(dot - name) : static_cast<int>(std::strlen(name));
        std::snprintf(folder, MAX_PATH * 2, "%smorvane-%.*s-%lu", temp, length, name, ::GetCurrentProcessId());
        ::CreateDirectoryA(folder, nullptr);
        std::strcat(folder, "\\");
        std::atexit(detail::RemoveAtExit);
    }
    return folder;
}

} // namespace programtemp
