/*
 * Holds the recording services' search helpers, the fixture that installs services and a reporter
 * for each test, and the temporary folder and share that tests write to and that remove
 * themselves. SetUp and TearDown pair up in reverse order. Each folder's name is built from the
 * process id and a counter kept per class. WriteBytes does the writing for both kinds of folder.
 */
#include "RecordingServices.h"
#include "programtemp.h"
#include <cstdio>

bool CRecordingServices::BoxContains(const char* part) const
{
    for (const BoxRecord& b : boxes)
        if (b.text.find(part) != std::string::npos)
            return true;
    return false;
}

bool CRecordingServices::LineContains(const char* part) const
{
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

void ModelTest::SetUp()
{
    // The reporter is built on the services, so they are made and installed before it; TearDown
    // gives them back in reverse.
    services = new CRecordingServices;
    SetEditorServices(services);
    reporter = new CReporter(services);
    CReporter::Set(reporter);
}

void ModelTest::TearDown()
{
    delete reporter; // unpublishes itself
    SetEditorServices(nullptr);
    delete services;
}

CTempDir::CTempDir()
{
    const char* base = programtemp::Folder();
    // Shared by every CTempDir of the process; a name that CreateDirectoryA refuses is passed over
    // for the next number.
    static int counter = 0;
    for (;;) {
        m_path.Format("%smorvane-test-%lu-%d", base, ::GetCurrentProcessId(), ++counter);
        m_path.Replace("\\\\", "\\");
        if (::CreateDirectoryA(m_path, nullptr))
            break;
    }
}

CTempDir::~CTempDir()
{
    programtemp::RemoveTree(static_cast<LPCSTR>(m_path));
}

static void WriteBytes(const CString& path, const std::string& data)
{
    FILE* f = std::fopen(path, "wb");
    // On failure the assertion returns from this function, so nothing is written.
    ASSERT_NE(f, nullptr);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

void CTempDir::WriteFile(LPCSTR name, const std::string& data) const
{
    WriteBytes(Path(name), data);
}

CTempShare::CTempShare()
{
    char prefix[MAX_PATH] = "";
    const DWORD n = ::GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
    static int counter = 0;
    const int id = ++counter;
    // A result of sizeof prefix or more is the size the value needs, not its length, so a
    // truncated prefix takes the Windows path.
    if (n > 0 && n < sizeof prefix && prefix[0] == '/') {
        // The prefix is a Linux path, seen by Windows programs on drive Z:.
        CString unc = CString("Z:") + prefix + "/dosdevices/unc";
        unc.Replace('/', '\\');
        ::CreateDirectoryA(unc, nullptr);
        CString host;
        host.Format("morvane-test-%lu-%d", ::GetCurrentProcessId(), id);
        m_host = unc + "\\" + host;
        ::CreateDirectoryA(m_host, nullptr);
        m_local = m_host + "\\share";
        ::CreateDirectoryA(m_local, nullptr);
        m_share = "\\\\" + host + "\\share";
        return;
    }
    char base[MAX_PATH];
    ::GetTempPathA(MAX_PATH, base);
    m_local.Format("%smorvane-share-%lu-%d", base, ::GetCurrentProcessId(), id);
    m_local.Replace("\\\\", "\\");
    ::CreateDirectoryA(m_local, nullptr);
    // For example, C:\Temp\morvane-share-12-1 becomes \\localhost\C$\Temp\morvane-share-12-1;
    // Mid(2) drops the "C:".
    m_share.Format("\\\\localhost\\%c$%s", m_local[0], static_cast<LPCSTR>(m_local.Mid(2)));
}

CTempShare::~CTempShare()
{
    programtemp::RemoveTree(static_cast<LPCSTR>(m_local));
    // Set only under Wine; the host folder goes after the share tree inside it.
    if (!m_host.IsEmpty())
        ::RemoveDirectoryA(m_host);
}

void CTempShare::WriteFile(LPCSTR name, const std::string& data) const
{
    WriteBytes(Path(name), data);
}

bool CTempShare::Reachable() const
{
    const DWORD attributes = ::GetFileAttributesA(m_share);
    // True only when the share path names an existing directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string CTempDir::ReadFile(LPCSTR name) const
{
    std::string data;
    FILE* f = std::fopen(Path(name), "rb");
    // A missing file reads as empty, the same as an empty one.
    if (!f)
        return data;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    std::fclose(f);
    return data;
}
