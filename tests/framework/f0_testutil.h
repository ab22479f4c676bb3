// Helpers shared by the core framework tests.
#pragma once
#include "afx.h"
#include "programtemp.h"
#include <ostream>
#include <string>
#include <vector>

// Failure messages show strings as text.
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << static_cast<LPCSTR>(s) << '"'; }

// A private directory under the system's temporary directory, removed with
// everything in it when the object goes away.
class TempDir
{
public:
    TempDir()
    {
        char base[MAX_PATH];
        ::GetTempPathA(MAX_PATH, base);
        static int serial = 0;
        char name[MAX_PATH * 2];
        // Base from GetTempPathA ends in a backslash; process id and the counter keep names
        // distinct across concurrent test processes and across TempDirs in one process.
        wsprintfA(name, "%smorvane-f0-%lu-%d", base, ::GetCurrentProcessId(), ++serial);
        m_path = name;
        ::CreateDirectoryA(m_path.c_str(), nullptr);
    }
    // Deletes the directory and everything created in it.
    ~TempDir() { programtemp::RemoveTree(m_path); }
    // Joins with a backslash, so dir / "a.txt" names a file inside the directory.
    std::string operator/(const char* name) const { return m_path + "\\" + name; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// An unopenable file yields an empty string, just like an empty file; write sharing lets a file
// still held open for writing be read.
inline std::string ReadAllBytes(const std::string& path)
{
    std::string out;
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buf[4096];
    DWORD n = 0;
    // A successful read of zero bytes means end of file.
    while (::ReadFile(h, buf, sizeof(buf), &n, nullptr) && n > 0)
        out.append(buf, n);
    ::CloseHandle(h);
    return out;
}

inline void WriteAllBytes(const std::string& path, const std::string& data)
{
    // CREATE_ALWAYS replaces any existing file, so the result holds exactly data.
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    ::WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &n, nullptr);
    ::CloseHandle(h);
}

// Each value keeps only its low byte, so -1 becomes 255 and 256 becomes 0.
inline std::vector<BYTE> Bytes(std::initializer_list<int> list)
{
    std::vector<BYTE> v;
    for (int b : list)
        v.push_back(static_cast<BYTE>(b));
    return v;
}
