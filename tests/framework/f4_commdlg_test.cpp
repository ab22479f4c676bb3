// The common dialogs: answers through the test seam and the real dialogs under the system.
#include "afxtest.h"
#include "afxdlgs.h"
#include "f4_test_ids.h"
#include "programtemp.h"
#include <dlgs.h>
#include <cstring>

namespace {

TEST(ColorDialog, AScriptChoosesTheColour)
{
    // The constructor's colour becomes the dialog's starting colour and sets CC_RGBINIT, so
    // GetColor returns it before any run.
    CColorDialog dlg(RGB(1, 2, 3));
    EXPECT_EQ(dlg.GetColor(), RGB(1, 2, 3));
    EXPECT_TRUE(dlg.m_cc.Flags & CC_RGBINIT);
    // The script takes the dialog's place: the colour it writes into rgbResult through pObject is
    // what GetColor reads afterwards, and its return value is what DoModal returns.
    AfxSeamScript([](AfxModalCall& c) {
        static_cast<CColorDialog*>(c.pObject)->m_cc.rgbResult = RGB(200, 100, 50);
        return (INT_PTR)IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetColor(), RGB(200, 100, 50));
    ASSERT_EQ(AfxSeamCalls().size(), 1u);
    EXPECT_EQ(AfxSeamCalls()[0].kind, AFX_MODAL_COMMONDIALOG);
    EXPECT_STREQ(AfxSeamCalls()[0].className, "CColorDialog");
}

// A colour dialog that sees its own window initialise.
class CProbeColorDialog : public CColorDialog
{
public:
    using CColorDialog::CColorDialog;
    // These count across runs, so the second DoModal below expects two initialisations.
    int m_nInits = 0;
    bool m_bHasOK = false;
    BOOL OnInitDialog() override
    {
        m_nInits++;
        // The OK button is only there once the system has built the dialog, so finding it shows
        // that the real dialog ran.
        m_bHasOK = GetDlgItem(IDOK) != nullptr;
        return CColorDialog::OnInitDialog();
    }
};

TEST(ColorDialog, TheRealDialogRunsDrivenAndEndsWithItsButtons)
{
    CProbeColorDialog dlg(RGB(10, 20, 30));
    HWND hWndSeen = nullptr;
    // Drive runs the real dialog and hands its window to the driver, and pressing OK ends the
    // dialog the way a user would.
    AfxSeamDrive([&](AfxModalCall& c) {
        hWndSeen = c.hWnd;
        AfxSeamPressButton(c.hWnd, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NE(hWndSeen, nullptr);
    EXPECT_FALSE(::IsWindow(hWndSeen));
    EXPECT_EQ(dlg.m_nInits, 1);
    EXPECT_TRUE(dlg.m_bHasOK);
    // The driver changes nothing, so OK returns the starting colour.
    EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 30));
    EXPECT_EQ(dlg.m_hWnd, nullptr);

    // A driver that leaves it open: cancelled.
    AfxSeamDrive([](AfxModalCall&) {});
    // A driver that presses nothing leaves the dialog open, and the run ends as IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nInits, 2);
}

TEST(FileDialog, FilterDefaultsAndAScriptedPath)
{
    CFileDialog dlg(TRUE, "map", "start.map", OFN_HIDEREADONLY, "Maps (*.map)|*.map|All files (*.*)|*.*||");
    // The '|' separators become NULs, and memcmp over sizeof s_filter also checks the trailing
    // NULs that end the list.
    static const char s_filter[] = "Maps (*.map)\0*.map\0All files (*.*)\0*.*\0\0";
    EXPECT_EQ(memcmp(dlg.m_ofn.lpstrFilter, s_filter, sizeof s_filter), 0);
    EXPECT_STREQ(dlg.m_ofn.lpstrDefExt, "map");
    EXPECT_STREQ((LPCSTR)dlg.GetPathName(), "start.map");

    CString initial;
    // The script sees the current name in c.text, and the path it writes back becomes the chosen
    // file.
    AfxSeamScript([&](AfxModalCall& c) {
        initial = c.text;
        c.text = "C:\\maps\\e1m1.bak.map";
        return (INT_PTR)IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ((LPCSTR)initial, "start.map");
    EXPECT_STREQ((LPCSTR)dlg.GetPathName(), "C:\\maps\\e1m1.bak.map");
    // For "e1m1.bak.map" the extension is what follows the last dot ("map") and the title is what
    // comes before it ("e1m1.bak").
    EXPECT_STREQ((LPCSTR)dlg.GetFileName(), "e1m1.bak.map");
    EXPECT_STREQ((LPCSTR)dlg.GetFileExt(), "map");
    EXPECT_STREQ((LPCSTR)dlg.GetFileTitle(), "e1m1.bak");

    // Cancel keeps the name.
    AfxSeamScript([](AfxModalCall& c) {
        c.text = "C:\\other.map";
        return (INT_PTR)IDCANCEL;
    });
    // On IDCANCEL the text the script wrote is thrown away and the earlier path stays.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ((LPCSTR)dlg.GetPathName(), "C:\\maps\\e1m1.bak.map");
}

// The old-style dialog from our own template, with the hook that makes it a framework dialog.
class COldStyleFileDialog : public CFileDialog
{
public:
    COldStyleFileDialog() : CFileDialog(FALSE, nullptr, nullptr, 0, "(nofiles)|NOFILES.$$$||")
    {
        // This assignment replaces every flag the base constructor set. OFN_ENABLETEMPLATE,
        // together with hInstance and lpTemplateName, makes the system build the dialog from the
        // resource template.
        m_ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_ENABLETEMPLATE;
        m_ofn.hInstance = AfxGetResourceHandle();
        m_ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_F4_OLDFILE);
        m_ofn.lpstrTitle = "Pick a folder";
    }
    CString m_strExtra;
    BOOL OnInitDialog() override
    {
        // This control exists only in the template, so reading its text ("Ours") shows that the
        // template was used.
        CWnd* pExtra = GetDlgItem(IDC_F4_EXTRA);
        if (pExtra != nullptr)
            pExtra->GetWindowText(m_strExtra);
        return CFileDialog::OnInitDialog();
    }
};

TEST(FileDialog, TheOldStyleTemplateWithItsHookRunsUnderTheSystem)
{
    const char* szDir = programtemp::Folder();
    COldStyleFileDialog dlg;
    dlg.m_ofn.lpstrInitialDir = szDir;
    CString path = CString(szDir) + "morvane_f4_probe.txt";
    CString caption;
    AfxSeamDrive([&](AfxModalCall& c) {
        caption = c.caption;
        ::SetDlgItemTextA(c.hWnd, edt1, path);
        AfxSeamPressButton(c.hWnd, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ((LPCSTR)dlg.m_strExtra, "Ours");
    EXPECT_STREQ((LPCSTR)caption, "Pick a folder");
    // The returned path is compared without regard to case, and on failure it is printed.
    EXPECT_EQ(dlg.GetPathName().CompareNoCase(path), 0) << (LPCSTR)dlg.GetPathName();
    ASSERT_EQ(AfxSeamCalls().size(), 1u);
    // The seam records which template the dialog was run with.
    EXPECT_EQ(AfxSeamCalls()[0].nIDTemplate, (UINT)IDD_F4_OLDFILE);
}

TEST(FileDialog, TheExplorerStyleDialogCanBeDrivenToo)
{
    // There is no template, so this is the Explorer-style dialog, still driven through its window.
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "All files (*.*)|*.*||");
    HWND hWndSeen = nullptr;
    AfxSeamDrive([&](AfxModalCall& c) {
        hWndSeen = c.hWnd;
        AfxSeamPressButton(c.hWnd, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_NE(hWndSeen, nullptr);
    EXPECT_FALSE(::IsWindow(hWndSeen));
}

// The Open and Save dialogs come up centred on the window that owns them.
TEST(FileDialog, OpenAndSaveComeUpCentredOnTheirOwner)
{
    // The owner is placed off the screen's centre, so a dialog centred on the screen would fail
    // the check.
    HWND hOwner = ::CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420, 260, 800, 640,
                                    nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hOwner, nullptr);
    CRect owner;
    ::GetWindowRect(hOwner, &owner);
    // The Open and the Save dialog each get their own dialog object and driver.
    for (BOOL bOpen : {TRUE, FALSE}) {
        CFileDialog dlg(bOpen, "map", nullptr, OFN_HIDEREADONLY, "Maps (*.map)|*.map||", CWnd::FromHandle(hOwner));
        CRect shown;
        AfxSeamDrive([&](AfxModalCall& c) {
            ::GetWindowRect(c.hWnd, &shown);
            AfxSeamPressButton(c.hWnd, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // A difference of up to two pixels is allowed for rounding when the centre is worked out.
        EXPECT_NEAR(shown.CenterPoint().x, owner.CenterPoint().x, 2) << (bOpen ? "Open" : "Save");
        EXPECT_NEAR(shown.CenterPoint().y, owner.CenterPoint().y, 2) << (bOpen ? "Open" : "Save");
    }
    ::DestroyWindow(hOwner);
}

} // namespace
