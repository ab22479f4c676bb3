// The cell controls' clipboard commands while another program keeps the clipboard open: each says
// so and changes nothing.
#include <gtest/gtest.h>
#include <functional>
#include "afxseam.h"
#include "afxwin.h"
#include "afxtest.h"
#include "afxwndtest.h"
#include "clipboardtest.h"
#include "gxctrli.h"
#include "gxengine.h"
#include "gxmask.h"
#include "gxrich.h"
#include "gxresrc.h"
#include "gxstyle.h"
#include "gxwnd.h"

namespace {

const char* const kPhone = "(###) ###-####";

// Row 1 holds an edit, a masked edit, a date and rich text, each in its column.
class HeldClipboardCellTest : public ::testing::Test
{
protected:
    CWnd frame;
    CGXGridWnd grid;

    void SetUp() override
    {
        AfxSeamReset();
        ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "held", WS_OVERLAPPEDWINDOW, 0, 0, 640, 400, nullptr,
                                   nullptr));
        frame.ShowWindow(SW_SHOW);
        ASSERT_TRUE(grid.Create("CGXGridWnd", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 620, 360), &frame, 1));
        grid.InitGrid();
        grid.SetRowCount(3);
        grid.SetColCount(4);
        grid.SetColWidth(1, 4, 140);
        grid.SetStyleRange(CGXRange(1, 1), &CGXStyle().SetControl(GX_IDS_CTRL_EDIT), gxOverride);
        grid.SetStyleRange(CGXRange(1, 2),
                           &CGXStyle()
                                .SetControl(GX_IDS_CTRL_MASKEDIT)
                                .SetUserAttribute(GX_IDS_UA_INPUTMASK, kPhone)
                                .SetWrapText(FALSE),
                           gxOverride);
        grid.SetStyleRange(CGXRange(1, 3), &CGXStyle().SetControl(GX_IDS_CTRL_DATETIMENOCAL), gxOverride);
        grid.SetStyleRange(CGXRange(1, 4), &CGXStyle().SetControl(GX_IDS_CTRL_RICHEDIT), gxOverride);
        ASSERT_TRUE(afxtest::Activate(&frame));
        grid.SetFocus();
    }
    void TearDown() override
    {
        if (frame.GetSafeHwnd() != nullptr)
            frame.DestroyWindow();
        afxtest::PumpMessages();
    }
    // The cell's control, editing with all of its text selected.
    CGXControl* Edit(ROWCOL c)
    {
        grid.PlaceCurrentCell(1, c, GX_UPDATENOW);
        grid.UpdateWindow();
        afxtest::PumpMessages();
        afxtest::InputScript f2;
        f2.Key(VK_F2);
        EXPECT_TRUE(f2.Run());
        CGXControl* pControl = grid.GetCellControl(1, c);
        if (auto* pMask = dynamic_cast<CGXMaskControl*>(pControl))
            pMask->SetPosSel(0, 14);
        else if (auto* pEdit = dynamic_cast<CGXEditControl*>(pControl))
            pEdit->SetSel(0, -1);
        else if (auto* pRich = dynamic_cast<CGXRichEditCtrl*>(pControl))
            pRich->SetSel(0, -1);
        return pControl;
    }
    static void CtrlKey(BYTE vk)
    {
        afxtest::InputScript s;
        s.KeyDown(VK_CONTROL).Key(vk).KeyUp(VK_CONTROL);
        EXPECT_TRUE(s.Run());
    }
};

} // namespace

// Copy, Cut and Paste of every text control while it edits, by key and through the grid's own
// commands: one box says that the clipboard is in use, the control's text and the cell's value
// stay as they were, and the clipboard keeps what it held.
TEST_F(HeldClipboardCellTest, EachCommandSaysSoAndChangesNothing)
{
    const struct
    {
        const char* what;
        std::function<void(CGXGridWnd&)> run;
        bool bEveryControl; // the grid's own commands say so before they ask any control
    } commands[] = {
        {"Ctrl+C", [](CGXGridWnd&) { CtrlKey('C'); }, true},
        {"Ctrl+X", [](CGXGridWnd&) { CtrlKey('X'); }, true},
        {"Ctrl+V", [](CGXGridWnd&) { CtrlKey('V'); }, true},
        {"the grid's Copy", [](CGXGridWnd& g) { EXPECT_FALSE(g.Copy()); }, false},
        {"the grid's Cut", [](CGXGridWnd& g) { EXPECT_FALSE(g.Cut()); }, false},
        {"the grid's Paste", [](CGXGridWnd& g) { EXPECT_FALSE(g.Paste()); }, false},
    };
    const struct
    {
        ROWCOL col;
        const char* value;
    } cells[] = {{1, "hello"}, {2, "5551234567"}, {3, "5/6/2001"}, {4, "{\\rtf1 {\\b bold} text}"}};
    CString told;
    told.LoadString(AFX_IDP_CLIPBOARD_IN_USE);
    for (const auto& cell : cells) {
        for (const auto& command : commands) {
            if (!command.bEveryControl && cell.col != 1)
                continue;
            SCOPED_TRACE(std::string(command.what) + " in column " + std::to_string(cell.col));
            grid.SetValueRange(CGXRange(1, cell.col), cell.value);
            CGXControl* pControl = Edit(cell.col);
            ASSERT_NE(nullptr, pControl);
            ASSERT_TRUE(pControl->IsActive());
            CString before;
            pControl->GetCurrentText(before);
            afxtest::PutTextOnClipboard("sentinel");
            AfxSeamReset();
            AfxSeamAnswer(IDOK);
            {
                auto holder = afxtest::ClipboardNeighbour::Holding();
                command.run(grid);
                afxtest::PumpMessages();
            }
            EXPECT_EQ(std::vector<CString>{told}, afxtest::MessageBoxTexts());
            CString after;
            pControl->GetCurrentText(after);
            EXPECT_STREQ(before, after);
            EXPECT_STREQ(cell.value, grid.GetCellValue(1, cell.col));
            EXPECT_STREQ("sentinel", afxtest::ClipboardText());
            afxtest::InputScript esc;
            esc.Key(VK_ESCAPE);
            ASSERT_TRUE(esc.Run());
        }
    }
}
