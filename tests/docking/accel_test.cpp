// Keyboard shortcuts: hot-key codes and key names, the command list, the editable table, its
// file, and a reassigned key at work in a frame with a document window.
#include "DockingFixture.h"
#include "SECAccel.h"
#include "programtemp.h"
#include "toolbar_test_ids.h"
#include <cstdio>
#include <string>

namespace {

// Round trip between an accelerator entry and a hot-key code. The low byte of the code is the key,
// here VK_PRIOR (0x21). The high byte holds the modifiers and, for an extended key, the extended
// flag.
TEST(Shortcuts, HotKeyCodesAndAccelerators)
{
    // All three modifiers on Page Up, which is one of the extended keys checked below, so every
    // flag bit lands in the high byte: 0x0F.
    ACCEL accel = {FVIRTKEY | FCONTROL | FALT | FSHIFT, VK_PRIOR, 0};
    WORD wCode = AccelToHotKey(accel);
    EXPECT_EQ(wCode, 0x0F21);
    ACCEL back = {};
    HotKeyToAccel(wCode, back);
    // The way back also sets FNOINVERT: 0x1F is FVIRTKEY 0x01 | FNOINVERT 0x02 | FSHIFT 0x04 |
    // FCONTROL 0x08 | FALT 0x10.
    EXPECT_EQ(back.fVirt, 0x1F);
    EXPECT_EQ(back.key, VK_PRIOR);
    // Each checked code sits on one side of an edge: 32/33, 47/48, 90/91, 93/94 and 110/111/112.
    // This pins where the extended ranges start and stop.
    struct Case
    {
        UINT vk;
        BOOL bExtended;
    } cases[] = {{32, FALSE}, {33, TRUE}, {47, TRUE}, {48, FALSE}, {90, FALSE}, {91, TRUE},
                 {93, TRUE}, {94, FALSE}, {110, FALSE}, {111, TRUE}, {112, FALSE}};
    for (const Case& c : cases) {
        EXPECT_EQ(SECIsExtendedKey(c.vk), c.bExtended) << c.vk;
        ACCEL a = {FVIRTKEY, (WORD)c.vk, 0};
        // The extended bit must reach the hot-key code's high byte exactly when SECIsExtendedKey
        // says so, and never otherwise.
        EXPECT_EQ((AccelToHotKey(a) >> 8) & SEC_HOTKEYF_EXT, c.bExtended ? SEC_HOTKEYF_EXT : 0) << c.vk;
    }
}

// Asks Windows for a key's name. The scan code goes in bits 16 to 23 of the lParam, and bit 24
// marks the extended form, which gives Page Up its own name apart from numpad 9.
CString KeyName(UINT vk, bool bExtended)
{
    char sz[64] = "";
    ::GetKeyNameTextA((LONG)((::MapVirtualKeyA(vk, 0) << 16) | 1 | (bExtended ? 1 << 24 : 0)), sz, sizeof sz);
    return sz;
}

// GetKeyText must build its text from the keyboard's own names: Ctrl, Alt, Shift, then the key,
// joined by "+". It must give an empty string for code 0.
TEST(Shortcuts, KeyTextsAreTheKeyboardsNames)
{
    EXPECT_STREQ((LPCSTR)GetKeyText(0), "");
    CString expected = KeyName(VK_CONTROL, false) + "+" + KeyName(VK_MENU, false) + "+" + KeyName(VK_SHIFT, false) +
                       "+" + KeyName(VK_PRIOR, true);
    EXPECT_STREQ((LPCSTR)GetKeyText(0x0F21), (LPCSTR)expected);
    EXPECT_STREQ((LPCSTR)GetKeyText(VK_F2), (LPCSTR)KeyName(VK_F2, false));
    EXPECT_FALSE(GetKeyText(VK_F2).IsEmpty());
    EXPECT_STREQ((LPCSTR)GetKeyText(MAKEWORD('S', SEC_HOTKEYF_CONTROL)),
                 (LPCSTR)(KeyName(VK_CONTROL, false) + "+" + KeyName('S', false)));
}

// A menu label turns into a command name in these steps. A single "&" is dropped and "&&" becomes
// "&". The tab and the shortcut after it go, and so does a trailing "...". "(&O)" is removed but
// leaves the space before it.
TEST(Shortcuts, MenuTextsBecomeCommandNames)
{
    struct Case
    {
        const char* text;
        const char* name;
    } cases[] = {
        {"&Save As...\tCtrl+S", "Save As"}, {"E&xit", "Exit"}, {"Open (&O)", "Open "},
        {"Plain", "Plain"}, {"A&&B", "A&B"}, {"&Undo\tCtrl+Z", "Undo"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ((LPCSTR)SECCleanMenuText(c.text), c.name) << c.text;
}

// The listed IDs are excluded, and their neighbours just outside are not. ID_TB_A stands for an
// ordinary command.
TEST(Shortcuts, ExcludedCommands)
{
    SECCommandList list(nullptr, FALSE);
    for (UINT nID : {0xE110u, 0xE11Fu, 0xFF00u, 0xFFFFu, 0xE150u, 0xE151u})
        EXPECT_TRUE(list.IsExcluded(nID)) << nID;
    for (UINT nID : {0xE10Fu, 0xE120u, 0xFEFFu, 0xE152u, (UINT)ID_TB_A})
        EXPECT_FALSE(list.IsExcluded(nID)) << nID;
}

// A command list with fixed entries, to archive.
class CFixedCommands : public SECCommandList
{
public:
    CFixedCommands() : SECCommandList(nullptr, FALSE) {}
    void CollectCommands() override
    {
        // One named entry and one with empty name and description, so the archive shows both the
        // filled and the empty string forms.
        m_entries = {{0x9C41, "File:Save As", "Saves"}, {0xE100, "", ""}};
    }
    void Describe() override {}
    std::string Text() const
    {
        std::string text;
        for (const Entry& entry : m_entries)
            text += std::to_string(entry.nID) + "=" + (LPCSTR)entry.strName + "/" + (LPCSTR)entry.strDescription + ";";
        return text;
    }
};

// Archive layout: a 16-bit count, then for each entry a 32-bit ID and two length-prefixed strings.
// For example, 0x9C41 is 40001, then 12 bytes of "File:Save As", then 5 bytes of "Saves". 0xE100
// is 57600 with two zero lengths.
TEST(Shortcuts, TheCommandListArchivesItsEntries)
{
    CFixedCommands list;
    list.Build();
    const std::vector<BYTE> expected = {2, 0,
                                        0x41, 0x9C, 0, 0, 12, 'F', 'i', 'l', 'e', ':', 'S', 'a', 'v', 'e', ' ', 'A', 's',
                                        5, 'S', 'a', 'v', 'e', 's',
                                        0x00, 0xE1, 0, 0, 0, 0};
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        list.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> written(out.GetLength());
    out.SeekToBegin();
    out.Read(written.data(), (UINT)written.size());
    EXPECT_EQ(written, expected);

    // Read back into an empty list.
    std::vector<BYTE> bytes = expected;
    CFixedCommands loaded;
    {
        CMemFile in(bytes.data(), (UINT)bytes.size());
        CArchive ar(&in, CArchive::load);
        loaded.Serialize(ar);
    }
    EXPECT_EQ(loaded.Text(), "40001=File:Save As/Saves;57600=/;");

    // A count the data cannot hold: an archive error, the list as it was.
    bytes[0] = 0xE8;
    bytes[1] = 0x03;
    bool bThrown = false;
    try {
        CMemFile in(bytes.data(), (UINT)bytes.size());
        CArchive ar(&in, CArchive::load);
        loaded.Serialize(ar);
    }
    catch (CArchiveException* e) {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    // The list is unchanged, so a failed load must not have replaced the entries partway.
    EXPECT_EQ(loaded.Text(), "40001=File:Save As/Saves;57600=/;");
}

// A key maps to at most one command. Setting Ctrl+S again rebinds the existing entry in place
// (index 0 stays, count stays 3), and a new modifier set counts as a new key. RemoveAt with an
// index past the end does nothing.
TEST(Shortcuts, SettingAKeyMovesItAndRemovingForgetsIt)
{
    SECAccelTable table;    // no main window: empty
    table.SetShortcut(MAKEWORD('S', SEC_HOTKEYF_CONTROL), ID_TB_A);
    table.SetShortcut(VK_F5, ID_TB_B);
    table.SetShortcut(VK_F6, ID_TB_A);
    ASSERT_EQ(table.GetCount(), 3);
    table.SetShortcut(MAKEWORD('S', SEC_HOTKEYF_CONTROL), ID_TB_B);
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetAt(0).cmd, ID_TB_B);
    // FNOINVERT is added to every entry SetShortcut makes, alongside FVIRTKEY and the modifier.
    EXPECT_EQ(table.GetAt(0).fVirt, FVIRTKEY | FNOINVERT | FCONTROL);
    // Index 2 is the F6 entry, now the only one left for ID_TB_A.
    EXPECT_EQ(table.FindCommand(ID_TB_A), 2);
    // Ctrl+Shift+S is another key.
    table.SetShortcut(MAKEWORD('S', SEC_HOTKEYF_CONTROL | SEC_HOTKEYF_SHIFT), ID_TB_CHECK);
    EXPECT_EQ(table.GetCount(), 4);
    table.RemoveAt(2);
    EXPECT_EQ(table.FindCommand(ID_TB_A), -1);
    table.RemoveAt(10);
    EXPECT_EQ(table.GetCount(), 3);
}

// A table whose file lies in the temporary folder.
class TempAccelTable : public SECAccelTable
{
public:
    CString m_strPath;
    // Deleting the file in the constructor and the destructor means each table starts with no
    // file. Every instance shares this one path, so a new instance removes what an earlier one
    // saved.
    TempAccelTable()
    {
        m_strPath = CString(programtemp::Folder()) + "morvane_accel_test.MAC";
        ::DeleteFileA(m_strPath);
    }
    ~TempAccelTable() override { ::DeleteFileA(m_strPath); }
    // Load and Save go through this override, so the tests never touch the file beside the module.
    void GetFileName(CString& strPath, BOOL) const override { strPath = m_strPath; }
    void Write(const std::vector<BYTE>& bytes)
    {
        FILE* pFile = fopen(m_strPath, "wb");
        ASSERT_NE(pFile, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), pFile);
        fclose(pFile);
    }
};

// File layout: "MACR", a 16-bit version (1), a 16-bit count, then 6 bytes per entry as fVirt, key
// and command, each 16-bit. 0x0B is FVIRTKEY|FNOINVERT|FCONTROL, and 0x03 is FVIRTKEY|FNOINVERT.
TEST(Shortcuts, TheShortcutFile)
{
    TempAccelTable table;
    table.SetShortcut(MAKEWORD('S', SEC_HOTKEYF_CONTROL), 0x9C41);
    table.SetShortcut(VK_F5, 0x9C42);
    std::vector<BYTE> expected = {'M', 'A', 'C', 'R', 1, 0, 2, 0,
                                  0x0B, 0, 'S', 0, 0x41, 0x9C,
                                  0x03, 0, VK_F5, 0, 0x42, 0x9C};
    EXPECT_EQ(table.ToBytes(), expected);

    // Missing: FALSE, the table as it was.
    EXPECT_FALSE(table.Load());
    EXPECT_EQ(table.GetCount(), 2);
    ASSERT_TRUE(table.Save());
    TempAccelTable other;
    other.Write(expected);
    ASSERT_TRUE(other.Load());
    EXPECT_EQ(other.ToBytes(), expected);

    // Broken files: the default table and FALSE.
    SECAccelTable defaults;
    defaults.LoadDefault();
    struct Case
    {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"magic", {'M', 'A', 'C', 'X', 1, 0, 0, 0}},
        {"version", {'M', 'A', 'C', 'R', 2, 0, 0, 0}},
        {"truncated", {'M', 'A', 'C', 'R', 1, 0, 2, 0, 0x0B, 0, 'S', 0, 0x41, 0x9C, 0x03}},
        {"huge count", {'M', 'A', 'C', 'R', 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4, 5, 6}},
        {"short", {'M', 'A', 'C'}},
    };
    // Every broken file gives FALSE and replaces the table with the defaults, even though F9 was
    // set first.
    for (const Case& c : cases) {
        TempAccelTable broken;
        broken.SetShortcut(VK_F9, 1);
        broken.Write(c.bytes);
        EXPECT_FALSE(broken.Load()) << c.what;
        EXPECT_EQ(broken.ToBytes(), defaults.ToBytes()) << c.what;
    }
    // The long count form.
    std::vector<ACCEL> entries;
    // A count of 0xFFFF means a 32-bit count follows, here 1. The "huge count" case uses the same
    // form with 0x7FFFFFFF and too few bytes.
    std::vector<BYTE> longForm = {'M', 'A', 'C', 'R', 1, 0, 0xFF, 0xFF, 1, 0, 0, 0, 0x03, 0, VK_F5, 0, 0x42, 0x9C};
    ASSERT_TRUE(SECAccelTable::FromBytes(longForm.data(), longForm.size(), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].cmd, 0x9C42);
}

TEST(Shortcuts, TheFileLiesBesideTheModuleOrInTheWindowsDirectory)
{
    SECAccelTable table;
    CString beside, windows;
    table.GetFileName(beside, FALSE);
    table.GetFileName(windows, TRUE);
    char szModule[MAX_PATH];
    ::GetModuleFileNameA(nullptr, szModule, MAX_PATH);
    CString module = szModule;
    // With FALSE, the path is the module's own path with its extension replaced by "MAC".
    EXPECT_STREQ((LPCSTR)beside, (LPCSTR)(module.Left(module.ReverseFind('.') + 1) + "MAC"));
    // With TRUE, the path has the same file name, compared from the last backslash, but starts in
    // the Windows directory.
    EXPECT_EQ(windows.Right(beside.GetLength() - beside.ReverseFind('\\')), beside.Mid(beside.ReverseFind('\\')));
    char szWindows[MAX_PATH];
    ::GetWindowsDirectoryA(szWindows, MAX_PATH);
    EXPECT_EQ(windows.Find(szWindows), 0);
}

// ---- In a frame -----------------------------------------------------------------------------

class CKeyDoc : public CDocument
{
    DECLARE_DYNCREATE(CKeyDoc)
};
IMPLEMENT_DYNCREATE(CKeyDoc, CDocument)

class CKeyView : public CView
{
    DECLARE_DYNCREATE(CKeyView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CKeyView, CView)

class CKeyFrame : public docktest::CTestMainFrame
{
public:
    std::vector<UINT> m_commands;
    // Commands in the test range are enabled for update UI so that their menu items, and with them
    // the accelerators, stay usable. Only real dispatches are recorded: a null pHandlerInfo
    // excludes the probes that only ask whether a handler exists.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nID >= ID_TB_A && nID <= ID_TB_NOIMAGE) {
            if (nCode == CN_COMMAND) {
                if (pHandlerInfo == nullptr)
                    m_commands.push_back(nID);
                return TRUE;
            }
            if (nCode == (int)CN_UPDATE_COMMAND_UI) {
                static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
                return TRUE;
            }
        }
        return docktest::CTestMainFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

CString ItemText(HMENU hMenu, UINT nID)
{
    char sz[128] = "";
    ::GetMenuStringA(hMenu, nID, sz, sizeof sz, MF_BYCOMMAND);
    return sz;
}

class ShortcutFrame : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pFrame = new CKeyFrame;
        // The frame must exist and be the main window before a template or table is built.
        // SECAccelTable and SECCommandList take their commands from it.
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_TEST_ACCEL, WS_OVERLAPPEDWINDOW));
        m_app.m_pMainWnd = m_pFrame;
        m_pFrame->SetWindowPos(nullptr, 40, 40, 700, 500, SWP_NOZORDER);
        m_pFrame->ShowWindow(SW_SHOW);
        m_pTemplate = new CMultiDocTemplate(IDR_TEST_ACCELDOC, RUNTIME_CLASS(CKeyDoc), RUNTIME_CLASS(CMDIChildWnd),
                                            RUNTIME_CLASS(CKeyView));
        m_app.AddDocTemplate(m_pTemplate);
    }
    void TearDown() override
    {
        // Documents close first, while the frame they belong to still exists. The frame may
        // already be gone if a test destroyed it.
        m_app.CloseAllDocuments(FALSE);
        if (m_pFrame->m_hWnd != nullptr)
            m_pFrame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        afxtest::PumpMessages();
        afxtest::DrainQuit();
    }
    BOOL PressCtrlS()
    {
        // Ctrl first, until the thread sees it down: under Wine a key typed right after an
        // activation now and then never reaches the window, so it is typed again then.
        bool bCtrl = false;
        for (int nTry = 0; nTry < 3 && !bCtrl; nTry++) {
            afxtest::InputScript ctrl;
            ctrl.KeyDown(VK_CONTROL).Pause(30);
            if (!ctrl.Run())
                return FALSE;
            // The high bit of GetKeyState reports the key as down on this thread.
            bCtrl = afxtest::WaitFor([] { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }, 1000);
            if (!bCtrl) {
                // Ctrl is let go before the next try, so a retry never stacks a second press on a
                // held key.
                afxtest::InputScript release;
                release.KeyUp(VK_CONTROL).Pause(30);
                release.Run();
            }
        }
        if (!bCtrl)
            return FALSE;
        afxtest::InputScript script;
        script.Key('S').KeyUp(VK_CONTROL).Pause(50);
        if (!script.Run())
            return FALSE;
        // On a busy machine the accelerator's command can arrive after the script's queue ran
        // empty: wait for it (every press here is expected to run exactly one command).
        afxtest::WaitFor([this] { return !m_pFrame->m_commands.empty(); });
        return TRUE;
    }

    CWinApp m_app;
    CKeyFrame* m_pFrame = nullptr;
    CMultiDocTemplate* m_pTemplate = nullptr;
};

TEST_F(ShortcutFrame, TheCommandListNamesAndDescribesEveryReachableCommand)
{
    SECCommandList list(m_pFrame);
    int nA = list.FindCommand(ID_TB_A), nB = list.FindCommand(ID_TB_B), nCheck = list.FindCommand(ID_TB_CHECK);
    ASSERT_GE(nA, 0);
    ASSERT_GE(nB, 0);
    ASSERT_GE(nCheck, 0);
    EXPECT_STREQ((LPCSTR)list.GetAt(nA).strName, "File:Save As");
    EXPECT_STREQ((LPCSTR)list.GetAt(nA).strDescription, "Does the first thing");
    // The frame has no other label for this command, which is reached only by a key.
    EXPECT_STREQ((LPCSTR)list.GetAt(nB).strName, "Second");     // only a key: the tip names it
    EXPECT_STREQ((LPCSTR)list.GetAt(nCheck).strName, "File:Mode");
    // The recent-file entries, generated at run time, must not appear as commands.
    EXPECT_EQ(list.FindCommand(ID_FILE_MRU_FILE1), -1);
    EXPECT_GE(list.FindCommand(ID_APP_EXIT), 0);
    // Each command once.
    std::set<UINT> ids;
    for (int i = 0; i < list.GetCount(); i++)
        EXPECT_TRUE(ids.insert(list.GetAt(i).nID).second);
}

TEST_F(ShortcutFrame, AReassignedKeyWorksInEveryWindowAndTheMenusShowIt)
{
    SECAccelTable table(m_pFrame);
    int nEntry = table.FindCommand(ID_TB_A);
    ASSERT_GE(nEntry, 0);
    // Ctrl+S is moved from ID_TB_A to ID_TB_CHECK: whatever key ID_TB_A had is given to the other
    // command.
    table.SetShortcut(AccelToHotKey(table.GetAt(nEntry)), ID_TB_CHECK);
    ASSERT_TRUE(table.Apply());
    CString keyText = GetKeyText(MAKEWORD('S', SEC_HOTKEYF_CONTROL));
    // After Apply, the old command's menu item loses its shortcut text, in both the frame's menu
    // and the document menu.
    EXPECT_STREQ((LPCSTR)ItemText(m_pFrame->m_hMenuDefault, ID_TB_A), "&Save As...");
    EXPECT_STREQ((LPCSTR)ItemText(m_pTemplate->m_hMenuShared, ID_TB_A), "&Save As...");
    EXPECT_STREQ((LPCSTR)ItemText(m_pTemplate->m_hMenuShared, ID_TB_CHECK), (LPCSTR)("&Mode\t" + keyText));
    // The document template takes the frame's table, so the keys behave the same while a child
    // window is active.
    EXPECT_EQ(m_pTemplate->m_hAccelTable, m_pFrame->m_hAccelTable);

    // With a document window active, Ctrl+S runs the new command only.
    ASSERT_NE(m_pTemplate->OpenDocumentFile(nullptr), nullptr);
    ASSERT_TRUE(afxtest::Activate(m_pFrame));
    ASSERT_NE(m_pFrame->MDIGetActive(), nullptr);
    ::SetFocus(m_pFrame->MDIGetActive()->m_hWnd);
    m_pFrame->m_commands.clear();
    ASSERT_TRUE(PressCtrlS());
    // Exactly one command: the key no longer reaches ID_TB_A.
    EXPECT_EQ(m_pFrame->m_commands, (std::vector<UINT>{ID_TB_CHECK}));

    // Applied again while the window is open: it takes the newer table too.
    table.SetShortcut(MAKEWORD('S', SEC_HOTKEYF_CONTROL), ID_TB_B);
    ASSERT_TRUE(table.Apply());
    m_pFrame->m_commands.clear();
    ASSERT_TRUE(PressCtrlS());
    EXPECT_EQ(m_pFrame->m_commands, (std::vector<UINT>{ID_TB_B}));
    // Rebinding Ctrl+S to ID_TB_B removes the text from the Mode item as well, so the menus follow
    // each Apply.
    EXPECT_STREQ((LPCSTR)ItemText(m_pTemplate->m_hMenuShared, ID_TB_CHECK), "&Mode");
}

} // namespace
