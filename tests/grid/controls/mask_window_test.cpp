// The masked edit control in a real grid window, driven by synthesized keys.
#include <gtest/gtest.h>
#include <memory>
#include "afxseam.h"
#include "afxwin.h"
#include "afxtest.h"
#include "afxwndtest.h"
#include "cell_clipboard.h"
#include "gxengine.h"
#include "gxmask.h"
#include "gxparam.h"
#include "gxresrc.h"
#include "gxstyle.h"
#include "gxwnd.h"

namespace {
// Each '#' is a digit place and every other character is a literal, as the expected texts show:
// one typed digit gives "(1__) ___-____", with '_' marking an empty place.
const char* const kPhone = "(###) ###-####";

// Column 2 holds phone numbers, column 3 the same control without a mask.
class MaskWindowTest : public ::testing::Test
{
protected:
    // In the tests' turn at the clipboard, beside another program that opens it, as on users'
    // machines.
    afxtest::ClipboardTurn turn;
    // Declared after turn, so it is built after it and, since members are destroyed in reverse
    // order, destroyed before it; frame and grid go first of all.
    std::unique_ptr<afxtest::ClipboardNeighbour> neighbour = afxtest::ClipboardNeighbour::FromEnvironment();
    CWnd frame;
    CGXGridWnd grid;

    void SetUp() override
    {
        // Runs first in every test, before any window of the test exists.
        AfxSeamReset();
        ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "masks", WS_OVERLAPPEDWINDOW, 0, 0, 640, 400, nullptr,
                                   nullptr));
        frame.ShowWindow(SW_SHOW);
        // Control id 1; the grid covers most of the frame's 640 by 400 client area.
        ASSERT_TRUE(grid.Create("CGXGridWnd", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 620, 360), &frame, 1));
        grid.InitGrid();
        grid.SetRowCount(6);
        grid.SetColCount(4);
        // Only column 2 is widened. Column 3 keeps its default width until the long-text test
        // narrows it to 60.
        grid.SetColWidth(2, 2, 160);
        // Rows 1 to 6 of column 2 get the masked edit with the phone mask and no wrapping.
        grid.SetStyleRange(CGXRange(1, 2, 6, 2),
                           &CGXStyle()
                                .SetControl(GX_IDS_CTRL_MASKEDIT)
                                .SetUserAttribute(GX_IDS_UA_INPUTMASK, kPhone)
                                .SetWrapText(FALSE),
                           gxOverride);
        // Same control type with no GX_IDS_UA_INPUTMASK attribute; the free-text tests depend on
        // column 3 editing without a mask.
        grid.SetStyleRange(CGXRange(1, 3, 6, 3), &CGXStyle().SetControl(GX_IDS_CTRL_MASKEDIT), gxOverride);
        // Synthesized keys reach the focus window of the foreground window, so the frame must be
        // active and the grid focused before any InputScript runs.
        ASSERT_TRUE(afxtest::Activate(&frame));
        grid.SetFocus();
    }
    void TearDown() override
    {
        // An ASSERT in SetUp can return before the frame exists, so it is destroyed only when it
        // has a handle.
        if (frame.GetSafeHwnd() != nullptr)
            frame.DestroyWindow();
        // Drains the messages raised by the destruction before the next test makes its windows.
        afxtest::PumpMessages();
    }
    void Place(ROWCOL r, ROWCOL c)
    {
        // The cell is moved, repainted and its messages pumped, so its control is in place before
        // keys are sent.
        grid.PlaceCurrentCell(r, c, GX_UPDATENOW);
        grid.UpdateWindow();
        afxtest::PumpMessages();
    }
    ROWCOL Col()
    {
        ROWCOL r, c;
        // 0 stands for "no current cell"; the tests compare it with 1, 2 or 3.
        return grid.GetCurrentCellPos(r, c) ? c : 0;
    }
    // The dynamic_cast yields null if cell (1,2) has another kind of control, which the first test
    // asserts against.
    CGXMaskControl* Mask() { return dynamic_cast<CGXMaskControl*>(grid.GetCellControl(1, 2)); }
    // Sends virtual-key codes, which for letters and digits equal the upper-case character, so
    // "x55" becomes 'X', '5', '5'. The unsigned char cast keeps toupper defined for bytes above
    // 127.
    static void Type(afxtest::InputScript& s, const char* text)
    {
        for (const char* p = text; *p; ++p)
            s.Key(static_cast<BYTE>(toupper(static_cast<unsigned char>(*p))));
    }
    // Holds Control down around one key, for Ctrl+C and Ctrl+V.
    static void Ctrl(afxtest::InputScript& s, BYTE vk) { s.KeyDown(VK_CONTROL).Key(vk).KeyUp(VK_CONTROL); }
    // Only the selection start is used as the caret; the end is ignored.
    int Caret()
    {
        int s = 0, e = 0;
        Mask()->GetPosSel(s, e);
        return s;
    }
};
} // namespace

TEST_F(MaskWindowTest, TypingFillsPlacesAndLeavingStoresTheValue)
{
    Place(1, 2);
    CGXMaskControl* mask = Mask();
    ASSERT_NE(mask, nullptr);
    afxtest::InputScript s;
    // The first digit activates the editor and lands on place 1, just after the '(' literal at
    // index 0.
    Type(s, "1");
    ASSERT_TRUE(s.Run());
    EXPECT_TRUE(mask->IsActive());
    EXPECT_EQ(mask->GetEditText(), "(1__) ___-____");
    EXPECT_EQ(Caret(), 2);

    // A letter has no place; digits go on over the literals.
    afxtest::InputScript more;
    // 'X' has no place and is dropped. The two 5s fill indices 2 and 3, and ") " is skipped, so
    // the next "12" lands at indices 6 and 7.
    Type(more, "x55");
    ASSERT_TRUE(more.Run());
    EXPECT_EQ(mask->GetEditText(), "(155) ___-____");
    afxtest::InputScript cont;
    Type(cont, "12");
    ASSERT_TRUE(cont.Run());
    EXPECT_EQ(mask->GetEditText(), "(155) 12_-____");
    // Editing does not change the cell value; it is stored only when the cell is left.
    EXPECT_EQ(grid.GetCellValue(1, 2), "");

    afxtest::InputScript tab;
    tab.Key(VK_TAB);
    ASSERT_TRUE(tab.Run());
    EXPECT_EQ(Col(), 3u);
    // Only the typed digits are stored, with no literals or '_': "(155) 12_-____" becomes "15512".
    EXPECT_EQ(grid.GetCellValue(1, 2), "15512");
}

TEST_F(MaskWindowTest, FullMaskRefusesInsertAndOverwriteReplaces)
{
    // Ten digits fill every place of the mask.
    grid.SetValueRange(CGXRange(1, 2), "5551234567");
    Place(1, 2);
    CGXMaskControl* mask = Mask();
    afxtest::InputScript s;
    // In insert mode with no free place left, the 9 is refused: the text stays the same and the
    // caret stays on place 1, where Home put it.
    s.Key(VK_HOME);
    Type(s, "9");
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(mask->GetEditText(), "(555) 123-4567");
    EXPECT_EQ(Caret(), 1);

    afxtest::InputScript over;
    // Insert switches to overwrite, so 9 and 8 replace the first two digits and Return stores
    // "9851234567".
    over.Key(VK_INSERT);
    Type(over, "98");
    over.Key(VK_RETURN);
    ASSERT_TRUE(over.Run());
    EXPECT_FALSE(mask->m_bInsertMode);
    EXPECT_EQ(grid.GetCellValue(1, 2), "9851234567");
    // Puts the control's insert flag back to TRUE after the test switched it off.
    mask->m_bInsertMode = TRUE;
}

TEST_F(MaskWindowTest, EditingKeys)
{
    grid.SetValueRange(CGXRange(1, 2), "123");
    struct Case
    {
        const char* name;
        BYTE start;          // VK_HOME or VK_END starts editing
        BYTE vk;
        const char* shown;   // window text afterwards
        // Only read while the cell stays in column 2; for the case that leaves to column 3 the -1
        // is never checked.
        int caret;
        ROWCOL col;          // the current column afterwards
    } cases[] = {
        {"Backspace at the first place", VK_HOME, VK_BACK, "(123) ___-____", 1, 2},
        {"Backspace after the text", VK_END, VK_BACK, "(12_) ___-____", 3, 2},
        {"Delete at the first place", VK_HOME, VK_DELETE, "(23_) ___-____", 1, 2},
        {"Delete after the text", VK_END, VK_DELETE, "(123) ___-____", 4, 2},
        {"End", VK_HOME, VK_END, "(123) ___-____", 4, 2},
        {"Home", VK_END, VK_HOME, "(123) ___-____", 1, 2},
        {"Left inside", VK_END, VK_LEFT, "(123) ___-____", 3, 2},
        {"Right at the end of the text", VK_END, VK_RIGHT, "(123) ___-____", -1, 3},
    };
    // Each case starts again from "123", because Escape throws the edit away; the check at the end
    // of the loop shows nothing was stored.
    for (const Case& c : cases) {
        Place(1, 2);
        afxtest::InputScript s;
        s.Key(c.start).Key(c.vk);
        ASSERT_TRUE(s.Run()) << c.name;
        EXPECT_EQ(Col(), c.col) << c.name;
        if (c.col == 2) {
            EXPECT_EQ(Mask()->GetEditText(), c.shown) << c.name;
            EXPECT_EQ(Caret(), c.caret) << c.name;
        }
        // Escape takes the edit back.
        if (c.col == 2) {
            afxtest::InputScript esc;
            esc.Key(VK_ESCAPE);
            ASSERT_TRUE(esc.Run());
        }
        EXPECT_EQ(grid.GetCellValue(1, 2), "123") << c.name;
    }
    // Left at position 0 moves the current cell.
    Place(1, 2);
    afxtest::InputScript home;
    home.Key(VK_HOME);
    ASSERT_TRUE(home.Run());
    // Home only reaches place 1, so the caret is put on the '(' literal at index 0 directly.
    Mask()->SetPosSel(0, 0);
    afxtest::InputScript left;
    left.Key(VK_LEFT);
    ASSERT_TRUE(left.Run());
    EXPECT_EQ(Col(), 1u);
}

TEST_F(MaskWindowTest, PasteInEitherFormAndCopyBothFormats)
{
    struct Case
    {
        const char* clip;
        const char* shown;
    } cases[] = {
        {"(555) 123-4567", "(555) 123-4567"},
        {"5551234567", "(555) 123-4567"},
        {"abc", "(___) ___-____"},
    };
    for (const Case& c : cases) {
        // Clearing the cell each time makes every paste start from an empty mask.
        grid.SetValueRange(CGXRange(1, 2), "");
        Place(1, 2);
        PutOnClipboard(c.clip);
        afxtest::InputScript s;
        s.Key(VK_HOME);
        Ctrl(s, 'V');
        ASSERT_TRUE(s.Run()) << c.clip;
        EXPECT_EQ(Mask()->GetEditText(), c.shown) << c.clip;
        afxtest::InputScript esc;
        esc.Key(VK_ESCAPE);
        ASSERT_TRUE(esc.Run());
    }

    grid.SetValueRange(CGXRange(1, 2), "5551234567");
    Place(1, 2);
    afxtest::InputScript s;
    s.Key(VK_HOME);
    ASSERT_TRUE(s.Run());
    // Selects all 14 characters of the display.
    Mask()->SetPosSel(0, 14);
    afxtest::InputScript copy;
    Ctrl(copy, 'C');
    ASSERT_TRUE(copy.Run());
    // A copy writes two formats: the mask's own format holds the stored digits and CF_TEXT holds
    // the display text.
    EXPECT_EQ(ClipboardText(GXGetMaskDataClipboardFormat()), "5551234567");
    EXPECT_EQ(ClipboardText(CF_TEXT), "(555) 123-4567");

    // The copied value pastes into an emptied cell as a value, never as display text.
    afxtest::InputScript again;
    // Delete clears the still-selected text, so the paste below starts from an empty mask.
    again.Key(VK_DELETE);
    Ctrl(again, 'V');
    again.Key(VK_RETURN);
    ASSERT_TRUE(again.Run());
    EXPECT_EQ(grid.GetCellValue(1, 2), "5551234567");
}

TEST_F(MaskWindowTest, DeleteAndReadOnlyCells)
{
    // Row 1 is editable and row 2 is read-only with "777".
    grid.SetValueRange(CGXRange(1, 2), "555");
    grid.SetStyleRange(CGXRange(2, 2), &CGXStyle().SetReadOnly(TRUE).SetValue("777"), gxOverride);
    grid.GetParam()->m_bLockStructureReadOnly = TRUE;

    Place(1, 2);
    afxtest::InputScript del;
    // Delete on a filled cell followed by Return stores an empty value.
    del.Key(VK_DELETE).Key(VK_RETURN);
    ASSERT_TRUE(del.Run());
    EXPECT_EQ(grid.GetCellValue(1, 2), "");

    Place(2, 2);
    afxtest::InputScript s;
    Type(s, "1");
    s.Key(VK_DELETE).Key(VK_RETURN);
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(grid.GetCellValue(2, 2), "777");
    // The typed '1' did not activate the control on the read-only cell.
    EXPECT_FALSE(Mask()->IsActive());
}

TEST_F(MaskWindowTest, DisplayTextAndStoredText)
{
    // Used without placing a cell; each call below names its row, column and style itself.
    CGXMaskControl* mask = Mask();
    ASSERT_NE(mask, nullptr);
    CGXStyle phone, literals, plain;
    phone.SetUserAttribute(GX_IDS_UA_INPUTMASK, kPhone);
    literals.SetUserAttribute(GX_IDS_UA_INPUTMASK, "(--)");
    struct Case
    {
        const CGXStyle* style;
        const char* value;
        BOOL ok;
        const char* shown;
    } cases[] = {
        {&phone, "555123", TRUE, "(555) 123-____"},
        {&phone, "55a", TRUE, "(55_) ___-____"},
        {&phone, "", TRUE, ""},
        {&literals, "12", FALSE, ""},
        {&plain, "as is ", TRUE, "as is "},
    };
    for (const Case& c : cases) {
        CString shown;
        EXPECT_EQ(c.ok, mask->GetDisplayText(shown, 1, 2, c.value, c.style)) << c.value;
        EXPECT_EQ(shown, c.shown) << c.value;
    }

    // Texts put into cells (pasted cell ranges): with literals or without, never anything else.
    struct Store
    {
        const char* text;
        BOOL ok;
        const char* value;
    } stores[] = {
        {"(555) 123-4567", TRUE, "5551234567"},
        {"5551234567", TRUE, "5551234567"},
        {"555", TRUE, "555"},
        {"abc", FALSE, "old"},
        {"", TRUE, ""},
    };
    for (const Store& c : stores) {
        grid.SetValueRange(CGXRange(4, 2), "old");
        EXPECT_EQ(c.ok, mask->SetCellText(4, 2, c.text, GX_UPDATENOW, nullptr)) << c.text;
        EXPECT_EQ(grid.GetCellValue(4, 2), c.value) << c.text;
    }
}

TEST_F(MaskWindowTest, CellsWithoutMaskEditFreeText)
{
    // Column 3 has no mask, so any character is taken.
    Place(1, 3);
    afxtest::InputScript s;
    Type(s, "ab1");
    // Left moves the caret between 'b' and '1', and Backspace removes 'b', leaving "a1".
    s.Key(VK_LEFT).Key(VK_BACK).Key(VK_RETURN);
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(grid.GetCellValue(1, 3), "a1");
}

TEST_F(MaskWindowTest, OverwriteInFreeTextReplacesWhatItBrings)
{
    struct Case
    {
        const char* typed;   // typed, or pasted when it starts with '^'
        const char* stored;
    } cases[] = {
        {"x", "hxllo"},
        {"^ab", "hablo"},
        {"^abcdef", "habcdef"},
    };
    for (const Case& c : cases) {
        grid.SetValueRange(CGXRange(1, 3), "hello");
        Place(1, 3);
        afxtest::InputScript s;
        s.Key(VK_HOME).Key(VK_RIGHT).Key(VK_INSERT);
        if (c.typed[0] == '^') {
            PutOnClipboard(c.typed + 1);
            Ctrl(s, 'V');
        } else {
            Type(s, c.typed);
        }
        s.Key(VK_RETURN);
        ASSERT_TRUE(s.Run()) << c.typed;
        EXPECT_EQ(grid.GetCellValue(1, 3), c.stored) << c.typed;
        // The loop ends each case by putting insert mode back on column 3's control, so the next
        // case's Insert again switches to overwrite.
        if (CGXMaskControl* mask = dynamic_cast<CGXMaskControl*>(grid.GetCellControl(1, 3)))
            mask->m_bInsertMode = TRUE;
    }
}

TEST_F(MaskWindowTest, LongTextLeavesRightAlignmentKeepingTheEdit)
{
    // At 60 pixels the 16 letters typed below are wider than the edit window.
    grid.SetColWidth(3, 3, 60);
    grid.SetStyleRange(CGXRange(2, 3), &CGXStyle().SetHorizontalAlignment(DT_RIGHT).SetWrapText(FALSE), gxOverride);
    Place(2, 3);
    afxtest::InputScript s;
    Type(s, "ab");
    ASSERT_TRUE(s.Run());
    CGXMaskControl* mask = dynamic_cast<CGXMaskControl*>(grid.GetCellControl(2, 3));
    ASSERT_NE(mask, nullptr);
    // The CWnd:: qualification reads the window's style bits through CWnd's GetStyle.
    EXPECT_TRUE(mask->CWnd::GetStyle() & ES_RIGHT);
    const HWND before = mask->GetSafeHwnd();
    // Wider than the window: the text must scroll from its start, so the window is made again left-aligned.
    afxtest::InputScript more;
    Type(more, "cdefghijklmnop");
    ASSERT_TRUE(more.Run());
    // A new handle shows the window was made again, this time without ES_RIGHT. The text, the
    // modified flag, the caret at 16 and the focus all carry over to it.
    EXPECT_NE(mask->GetSafeHwnd(), before);
    EXPECT_FALSE(mask->CWnd::GetStyle() & ES_RIGHT);
    EXPECT_EQ(mask->GetEditText(), "abcdefghijklmnop");
    EXPECT_TRUE(mask->GetModify());
    int s0 = 0, e0 = 0;
    mask->GetPosSel(s0, e0);
    EXPECT_EQ(s0, 16);
    EXPECT_EQ(::GetFocus(), mask->GetSafeHwnd());
    afxtest::InputScript enter;
    enter.Key(VK_RETURN);
    ASSERT_TRUE(enter.Run());
    EXPECT_EQ(grid.GetCellValue(2, 3), "abcdefghijklmnop");
}
