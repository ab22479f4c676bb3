/*
 * Test helpers for runs of child processes, builds and user tools. Recorder registers its
 * message-only window class, passes its own pointer through the window's creation data, and
 * collects output blocks and completion posts in arrival order. TempDir makes a numbered directory
 * and removes the whole tree when it is destroyed; SystemTempDir also points TMP at that directory
 * for its lifetime and puts the old value back afterwards. The remaining functions copy and read
 * files and pump messages while waiting. WaitWhileProgressing keeps calling WaitFor with a
 * predicate that also stops on any change in a progress count.
 */
#include "buildtools_util.h"
#include "UserToolProcess.h"
#include "programtemp.h"
#include <algorithm>

namespace bt {

namespace {
const char szRecorderClass[] = "MorvaneTestRecorder";
}

Recorder::Recorder()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = szRecorderClass;
    ::RegisterClassA(&wc);   // fails harmlessly once registered
    // Passing this as the creation parameter is what lets Proc find the object from WM_NCCREATE
    // onward. The HWND_MESSAGE parent makes the window message-only. If creation fails, hWnd stays
    // null, and the destructor checks for that.
    hWnd = ::CreateWindowExA(0, szRecorderClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
}

Recorder::~Recorder()
{
    if (hWnd != nullptr)
        ::DestroyWindow(hWnd);
}

LRESULT CALLBACK Recorder::Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE is the first message that carries the creation parameters. Any message that
    // arrives before the user data is stored reads a null pointer and goes to DefWindowProcA.
    if (message == WM_NCCREATE) {
        auto* pcs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pcs->lpCreateParams));
    }
    auto* self = reinterpret_cast<Recorder*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (self != nullptr) {
        if (message == WM_TOOL_OUTPUT) {
            // The block arrives as a pointer in wParam. It is appended to text and measured before
            // FreeOutputBlock releases it, so this order of steps must stay.
            const char* block = reinterpret_cast<const char*>(wParam);
            self->text += block;
            self->blocks.push_back(strlen(block));
            FreeOutputBlock(wParam);
            return 0;
        }
        if (message == WM_TOOL_FINISHED || message == WM_BUILD_STEP_FINISHED) {
            // completions and completionMessages grow together, so the same index refers to the
            // same post in both. The handler is called after recording, so it already sees this
            // entry.
            self->completions.emplace_back(wParam, lParam);
            self->completionMessages.push_back(message);
            if (self->onCompletion)
                self->onCompletion(message, wParam, lParam);
            return 0;
        }
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

TempDir::TempDir(const CString& parent)
{
    // The counter is shared by every TempDir in the process. Together with the process id it makes
    // the name, and each retry uses the next number when CreateDirectoryA fails, for example
    // because the name already exists.
    static int counter = 0;
    CString base = parent.IsEmpty() ? CString(programtemp::Folder()) : parent;
    // A trailing backslash is dropped so the name gets only one separator: "C:\t\" becomes "C:\t",
    // and the result is then "C:\t\mvbt <pid> <n>".
    if (base.Right(1) == "\\")
        base = base.Left(base.GetLength() - 1);
    for (;;) {
        m_path.Format("%s\\mvbt %lu %d", (LPCSTR)base, ::GetCurrentProcessId(), ++counter);
        if (::CreateDirectoryA(m_path, nullptr))
            break;
    }
}

TempDir::~TempDir()
{
    programtemp::RemoveTree(static_cast<LPCSTR>(m_path));
}

SystemTempDir::SystemTempDir(const CString& parent) : TempDir(parent)
{
    char sz[MAX_PATH * 2];
    const DWORD n = ::GetEnvironmentVariableA("TMP", sz, sizeof sz);
    // Zero means TMP is not set. A result at or above the buffer size means the value did not fit.
    // Only a value that fit is kept (n is its length without the terminator); in every other case
    // the destructor deletes TMP.
    m_hadTmp = n > 0 && n < sizeof sz;
    if (m_hadTmp)
        m_oldTmp.assign(sz, n);
    ::SetEnvironmentVariableA("TMP", Path());
}

SystemTempDir::~SystemTempDir()
{
    ::SetEnvironmentVariableA("TMP", m_hadTmp ? m_oldTmp.c_str() : nullptr);
}

std::vector<std::string> FileNames(const CString& dir, LPCSTR pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = ::FindFirstFileA(dir + "\\" + pattern, &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // Only files are listed. The names are sorted because the order in which the find
            // functions return them is not fixed.
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(data.cFileName);
        } while (::FindNextFileA(h, &data));
        ::FindClose(h);
    }
    std::sort(names.begin(), names.end());
    return names;
}

CString StandinPath()
{
    char sz[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, sz, MAX_PATH);
    CString path = sz;
    return path.Left(path.ReverseFind('\\')) + "\\morvane_standin.exe";
}

CString CopyStandin(const CString& dir, LPCSTR name, LPCSTR instructions)
{
    CString path = dir + "\\" + name;
    ::CopyFileA(StandinPath(), path, FALSE);
    if (instructions != nullptr) {
        // The instructions go beside the copy under the same name with ".txt" in place of the
        // extension: "d\tool.exe" gives "d\tool.txt".
        CString txt = path.Left(path.ReverseFind('.')) + ".txt";
        WriteTextFile(txt, instructions);
    }
    return path;
}

void WriteTextFile(const CString& path, const std::string& text)
{
    // Binary mode writes the bytes exactly as given, with no newline translation; ReadTextFile
    // reads in binary mode for the same reason.
    FILE* f = fopen(path, "wb");
    if (f == nullptr)
        return;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

std::string ReadTextFile(const CString& path)
{
    std::string text;
    FILE* f = fopen(path, "rb");
    if (f == nullptr)
        return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    fclose(f);
    return text;
}

BOOL FileExists(const CString& path)
{
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

void MakeDirs(const CString& path)
{
    // The loop starts at 3 to pass over a drive root such as "C:\". Each later backslash creates
    // the folder before it, and the full length creates the last one: "C:\a\b" creates "C:\a" and
    // then "C:\a\b". Folders that already exist make the call fail without effect.
    for (int i = 3; i <= path.GetLength(); ++i)
        if (i == path.GetLength() || path[i] == '\\')
            ::CreateDirectoryA(path.Left(i), nullptr);
}

CString CurrentDirectory()
{
    char sz[MAX_PATH] = "";
    ::GetCurrentDirectoryA(MAX_PATH, sz);
    return sz;
}

bool WaitFor(const std::function<bool()>& pred, DWORD nTimeoutMs)
{
    return afxtest::WaitFor(pred, nTimeoutMs);
}

bool WaitWhileProgressing(const std::function<bool()>& pred, const std::function<size_t()>& progress, DWORD nIdleMs)
{
    for (;;) {
        // The baseline is taken again on every round. WaitFor returns false only when nIdleMs pass
        // with neither pred holding nor any change in progress(). A change alone starts a new
        // round with a new baseline.
        const size_t seen = progress();
        if (!WaitFor([&] { return pred() || progress() != seen; }, nIdleMs))
            return false;
        if (pred())
            return true;
    }
}

HANDLE OpenPrintedProcess(const std::string& text)
{
    // text is captured by reference, so the wait sees the text grow as output arrives. The first
    // "pid=" is used, and strtoul reads the decimal digits that follow it.
    if (!WaitFor([&] { return text.find("pid=") != std::string::npos; }))
        return nullptr;
    DWORD pid = strtoul(text.c_str() + text.find("pid=") + 4, nullptr, 10);
    return ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
}

bool ProcessEnds(HANDLE hProcess)
{
    // The handle is closed whatever the result, so the caller must not use it again.
    bool bEnded = ::WaitForSingleObject(hProcess, 20000) == WAIT_OBJECT_0;
    ::CloseHandle(hProcess);
    return bEnded;
}

void Settle(DWORD nMs)
{
    DWORD start = ::GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even across a wrap of GetTickCount. Each
    // turn waits up to 10 ms for input, so the loop does not spin.
    while (::GetTickCount() - start < nMs) {
        afxtest::PumpMessages();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

} // namespace bt
