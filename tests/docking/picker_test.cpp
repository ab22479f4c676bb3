// Path pickers, the current-directory keeper and the user tool record.
#include "afxtest.h"
#include "afxwndtest.h"
#include "SECBrowse.h"
#include "SECUserTool.h"
#include "programtemp.h"
#include "toolbar_test_ids.h"
#include <dlgs.h>
#include <cstdio>

using afxtest::Text;

namespace {

// A fresh folder with one file in it, under the temporary folder.
class TempTree
{
public:
    TempTree()
    {
        m_strDir = CString(programtemp::Folder()) + "morvane_picker_test";
        ::CreateDirectoryA(m_strDir, nullptr);
        m_strFile = m_strDir + "\\tool.txt";
        FILE* pFile = fopen(m_strFile, "wb");
        if (pFile != nullptr)
            fclose(pFile);
        char szCurrent[MAX_PATH];
        ::GetCurrentDirectoryA(MAX_PATH, szCurrent);
        m_strCurrent = szCurrent;
    }
    // The current directory is put back first, because a folder cannot be removed while this
    // process has it as its current directory. The file is then deleted so the folder is empty for
    // RemoveDirectoryA.
    ~TempTree()
    {
        ::SetCurrentDirectoryA(m_strCurrent);
        ::DeleteFileA(m_strFile);
        ::RemoveDirectoryA(m_strDir);
    }
    CString m_strDir, m_strFile, m_strCurrent;
};

// Reads the current directory into a MAX_PATH buffer and returns it as a CString built from that C
// string.
CString CurrentDir()
{
    char sz[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, sz);
    return sz;
}

TEST(CurrentDirKeeper, RestoreWithOrWithoutATrailingBackslash)
{
    TempTree tree;
    SECCurrentDirKeeper keeper;
    // Save is expected to return the directory that is current at the moment it is called.
    EXPECT_STREQ((LPCSTR)keeper.Save(), (LPCSTR)CurrentDir());
    // A non-root folder given with a trailing backslash is accepted. The comparison ignores case,
    // since the system may report a different letter case.
    ASSERT_TRUE(keeper.Restore(tree.m_strDir + "\\"));
    EXPECT_EQ(CurrentDir().CompareNoCase(tree.m_strDir), 0);
    // Going back to the starting folder first means the next Restore really changes directory,
    // rather than finding itself already there.
    ASSERT_TRUE(keeper.Restore(tree.m_strCurrent));
    ASSERT_TRUE(keeper.Restore(tree.m_strDir));
    EXPECT_EQ(CurrentDir().CompareNoCase(tree.m_strDir), 0);
    // A root keeps its backslash (without it, it would name the drive's current directory).
    ASSERT_TRUE(keeper.Restore("C:\\"));
    EXPECT_STREQ((LPCSTR)CurrentDir(), "C:\\");
    // GetCurrentDrive is expected to give the drive root in lower case, while the current
    // directory keeps the case given to Restore.
    EXPECT_STREQ((LPCSTR)keeper.GetCurrentDrive(), "c:\\");
    // A failed Restore must leave the current directory where it was, which the next line checks.
    EXPECT_FALSE(keeper.Restore(tree.m_strDir + "\\missing"));
    EXPECT_STREQ((LPCSTR)CurrentDir(), "C:\\");
    EXPECT_TRUE(SECCurrentDirKeeper::FileExists(tree.m_strFile));
    EXPECT_FALSE(SECCurrentDirKeeper::FileExists(tree.m_strDir + "\\missing.txt"));
    EXPECT_TRUE(SECCurrentDirKeeper::PathExists(tree.m_strDir));
}

// Each row is an input path for GetStartFile, with the folder and the preselected name the chooser
// is expected to open with.
TEST(FilePicker, WhereTheChooserStarts)
{
    TempTree tree;
    struct Case
    {
        CString path, dir, file;
    } cases[] = {
        {"", "", ""},
        {tree.m_strDir + "\\", tree.m_strDir + "\\", ""},     // a folder: opened there, no name
        {tree.m_strDir, tree.m_strDir, ""},
        {tree.m_strFile, "", tree.m_strFile},                 // an existing file is preselected
        {tree.m_strDir + "\\missing.txt", "", ""},            // no such file: no name
    };
    // Fresh outputs for every row keep a value left from an earlier row from hiding a failure. The
    // path is streamed into each message to tell the rows apart.
    for (const Case& c : cases) {
        CString dir, file;
        SECBrowseFileEdit::GetStartFile(c.path, dir, file);
        EXPECT_STREQ((LPCSTR)dir, (LPCSTR)c.dir) << (LPCSTR)c.path;
        EXPECT_STREQ((LPCSTR)file, (LPCSTR)c.file) << (LPCSTR)c.path;
    }
}

// A modeless dialog with three edits, each made into a picker in SetUp. m_rects keeps the edits'
// rectangles from before Initialize, in the order file, directory, shell.
class Pickers : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dlg.Create(IDD_TEST_PICKERS, nullptr));
        m_dlg.ShowWindow(SW_SHOW);
        // The rectangles are read before Initialize, because Initialize narrows the edit and the
        // original width is needed for the layout check.
        for (UINT nID : {IDC_TEST_FILEEDIT, IDC_TEST_DIREDIT, IDC_TEST_SHELLEDIT}) {
            CRect rect;
            ::GetWindowRect(::GetDlgItem(m_dlg.m_hWnd, nID), &rect);
            m_dlg.ScreenToClient(&rect);
            m_rects.push_back(rect);
        }
        ASSERT_TRUE(m_file.Initialize(IDC_TEST_FILEEDIT, &m_dlg));
        ASSERT_TRUE(m_dir.Initialize(IDC_TEST_DIREDIT, &m_dlg));
        // The mode is set before Initialize, so this third picker opens the shell folder browser
        // instead of the dialog-based chooser.
        m_shell.m_nMode = SECBrowseDirEdit::modeShellBrowser;
        ASSERT_TRUE(m_shell.Initialize(IDC_TEST_SHELLEDIT, &m_dlg));
    }
    // Destroying the dialog and then pumping lets the messages caused by the destruction be
    // handled before the next test creates its own dialog.
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        afxtest::PumpMessages();
    }
    // Presses the picker's button through the seam, addressing it by the button's control id.
    void Click(SECBrowseEdit& edit) { AfxSeamPressButton(m_dlg.m_hWnd, (int)edit.GetBrowseButton()->m_nID); }

    CDialog m_dlg;
    SECBrowseFileEdit m_file;
    SECBrowseDirEdit m_dir;
    SECBrowseDirEdit m_shell;
    std::vector<CRect> m_rects;
};

TEST_F(Pickers, TheButtonSitsBesideTheNarrowedEditAndFollowsIt)
{
    CRect rectEdit, rectButton;
    m_file.GetWindowRect(&rectEdit);
    m_dlg.ScreenToClient(&rectEdit);
    m_file.GetBrowseButton()->GetWindowRect(&rectButton);
    m_dlg.ScreenToClient(&rectButton);
    // Worked numbers: for an edit laid out from L to R, the edit ends at R-26 and the button spans
    // R-25 to R, leaving a one-pixel gap. Both keep the original top and bottom.
    EXPECT_EQ(Text(rectEdit), Text(CRect(m_rects[0].left, m_rects[0].top, m_rects[0].right - 26, m_rects[0].bottom)));
    EXPECT_EQ(Text(rectButton), Text(CRect(m_rects[0].right - 25, m_rects[0].top, m_rects[0].right, m_rects[0].bottom)));
    // The button ids count down from 32766 in the order the pickers were initialized: the file
    // picker first, then the directory picker.
    EXPECT_EQ(m_file.GetBrowseButton()->m_nID, 32766u);
    EXPECT_EQ(m_dir.GetBrowseButton()->m_nID, 32765u);
    // The button comes right after its edit in z-order, so tabbing moves from the edit to its
    // button.
    EXPECT_EQ(::GetWindow(m_file.m_hWnd, GW_HWNDNEXT), m_file.GetBrowseButton()->m_hWnd);
    CString text;
    m_file.GetBrowseButton()->GetWindowText(text);
    EXPECT_STREQ((LPCSTR)text, "...");
    m_file.EnableWindow(FALSE);
    EXPECT_FALSE(m_file.GetBrowseButton()->IsWindowEnabled());
    m_file.EnableWindow(TRUE);
    EXPECT_TRUE(m_file.GetBrowseButton()->IsWindowEnabled());
}

TEST_F(Pickers, TheFileChooserRunsWithTheFilePreselected)
{
    TempTree tree;
    m_file.SetWindowText(tree.m_strFile);
    CString initial, title;
    // The callback runs while the modal dialog is up. It records the text and caption the dialog
    // was started with, then presses OK so the dialog ends without a user.
    AfxSeamDrive([&](AfxModalCall& c) {
        initial = c.text;
        title = c.caption;
        AfxSeamPressButton(c.hWnd, IDOK);
    });
    Click(m_file);
    EXPECT_EQ(initial.CompareNoCase(tree.m_strFile), 0);
    EXPECT_STREQ((LPCSTR)title, "Select File");
    CString text;
    m_file.GetWindowText(text);
    EXPECT_EQ(text.CompareNoCase(tree.m_strFile), 0) << (LPCSTR)text;
    EXPECT_EQ(CurrentDir().CompareNoCase(tree.m_strCurrent), 0);    // the current directory is kept
    // Each modal run is recorded, so exactly one entry means the click started exactly one dialog.
    ASSERT_EQ(AfxSeamCalls().size(), 1u);
    EXPECT_STREQ((LPCSTR)AfxSeamCalls()[0].className, "CFileDialog");

    // Cancel leaves the edit as it was.
    m_file.SetWindowText("unchanged");
    // With Cancel as the answer, the edit must keep the text set just above.
    AfxSeamAnswer(IDCANCEL);
    Click(m_file);
    m_file.GetWindowText(text);
    EXPECT_STREQ((LPCSTR)text, "unchanged");
}

TEST_F(Pickers, TheDirectoryChooserShowsOnlyFolders)
{
    TempTree tree;
    m_dir.SetWindowText(tree.m_strDir);
    bool bFileNameHidden = false, bFoldersShown = false;
    AfxSeamDrive([&](AfxModalCall& c) {
        // The dialog itself shows once its loop is idle: the controls' own style says it.
        bFileNameHidden = !(::GetWindowLongA(::GetDlgItem(c.hWnd, 1152), GWL_STYLE) & WS_VISIBLE);
        bFoldersShown = (::GetWindowLongA(::GetDlgItem(c.hWnd, 1121), GWL_STYLE) & WS_VISIBLE) != 0;
        AfxSeamPressButton(c.hWnd, IDOK);
    });
    Click(m_dir);
    EXPECT_TRUE(bFileNameHidden);
    EXPECT_TRUE(bFoldersShown);
    ASSERT_EQ(AfxSeamCalls().size(), 1u);
    EXPECT_STREQ((LPCSTR)AfxSeamCalls()[0].className, "SECDirFileDialog");
    // The directory chooser runs from dialog template 2000, not from the system's default layout.
    EXPECT_EQ(AfxSeamCalls()[0].nIDTemplate, 2000u);
    CString text;
    m_dir.GetWindowText(text);
    // The chosen folder comes back with a trailing backslash added, unlike the shell browser
    // below.
    EXPECT_EQ(text.CompareNoCase(tree.m_strDir + "\\"), 0) << (LPCSTR)text;
}

TEST_F(Pickers, TheShellFolderBrowserStartsAtTheEditsFolder)
{
    TempTree tree;
    m_shell.SetWindowText(tree.m_strDir);
    // OK is posted with the folder left unchanged, so the edit keeps its folder exactly, with no
    // backslash appended.
    AfxSeamDrive([&](AfxModalCall& c) { ::PostMessageA(c.hWnd, WM_COMMAND, IDOK, 0); });
    Click(m_shell);
    CString text;
    m_shell.GetWindowText(text);
    EXPECT_EQ(text.CompareNoCase(tree.m_strDir), 0) << (LPCSTR)text;
    // A script answers with a folder of its own.
    AfxSeamScript([](AfxModalCall& c) {
        c.text = "C:\\elsewhere";
        return (INT_PTR)IDOK;
    });
    Click(m_shell);
    m_shell.GetWindowText(text);
    EXPECT_STREQ((LPCSTR)text, "C:\\elsewhere");
}

// ---- The user tool record ----------------------------------------------------------------------

std::vector<BYTE> Store(SECUserTool& tool)
{
    // The inner scope makes the CArchive close and flush into the memory file before its length is
    // read.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        tool.Serialize(ar);
    }
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

TEST(UserTool, TheRecordRoundTrips)
{
    SECUserTool tool;
    tool.m_strMenuText = "T";
    tool.m_strCommand = "c";
    tool.m_strDirectory = "d";
    // These are the exact bytes of a default tool with three one-letter strings set, so any change
    // to the record's layout shows up here.
    EXPECT_EQ(Store(tool), (std::vector<BYTE>{1, 0, 0, 0, 1, 'T', 1, 'c', 0, 1, 'd', 1, 0, 0, 0}));

    // Lengths 0, 255 and 70000 give an empty string, one at the one-byte length limit, and one
    // past 65535. This exercises each length prefix CArchive writes for strings.
    for (int nLength : {0, 255, 70000}) {
        SECUserTool original;
        original.m_dwFirst = 7;
        original.m_dwLast = 9;
        original.m_strMenuText = CString('m', nLength);
        original.m_strCommand = CString('c', nLength / 2);
        original.m_strArgs = "$(File)";
        original.m_strDirectory = CString('d', nLength);
        std::vector<BYTE> bytes = Store(original);
        // The CMemFile reads the stored bytes in place from the vector's buffer, and the vector
        // outlives the archive within the loop body.
        CMemFile file(bytes.data(), (UINT)bytes.size());
        CArchive ar(&file, CArchive::load);
        SECUserTool copy;
        copy.Serialize(ar);
        EXPECT_EQ(copy.m_dwFirst, 7u);
        EXPECT_EQ(copy.m_dwLast, 9u);
        EXPECT_TRUE(copy.m_strMenuText == original.m_strMenuText) << nLength;
        EXPECT_TRUE(copy.m_strCommand == original.m_strCommand) << nLength;
        EXPECT_TRUE(copy.m_strArgs == original.m_strArgs) << nLength;
        EXPECT_TRUE(copy.m_strDirectory == original.m_strDirectory) << nLength;
    }
    CObArray tools;
    // Deleting an empty list leaves it empty. After two heap-allocated tools are added, the list
    // must end empty again.
    SECUserTool::DeleteToolList(tools);
    EXPECT_EQ(tools.GetSize(), 0);
    tools.Add(new SECUserTool);
    tools.Add(new SECUserTool);
    SECUserTool::DeleteToolList(tools);
    EXPECT_EQ(tools.GetSize(), 0);
}

} // namespace
