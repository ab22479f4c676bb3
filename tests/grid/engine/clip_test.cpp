// Copy, cut, paste and clear through the real clipboard: the text layout, the "Grid Styles"
// block, growth, undo, aborts and damaged blocks.
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "afxarch.h"
#include "afxfile.h"
#include "afxseam.h"
#include "afxtest.h"
#include "afxwin.h"
#include "clipboardchanges.h"
#include "clipboardtest.h"
#include "Entity.h"
#include "Tokenizer.h"
#include "grid_test_util.h"
#include "gxinit.h"
#include "gxundo.h"
#include "gxutil.h"
#include "gxwnd.h"
#include "shareddata.h"

namespace {

using afxtest::ClipboardBytes;

void PutOnClipboard(UINT cf, const std::string& bytes, HWND hOwner)
{
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    memcpy(::GlobalLock(h), bytes.data(), bytes.size());
    ::GlobalUnlock(h);
    afxtest::PutOnClipboard(cf, h, hOwner);
}

// The text up to the zero fill.
std::string Text(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

std::string Dword(DWORD v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

class ClipTest : public ::testing::Test
{
protected:
    // In the tests' turn at the clipboard, beside another program that opens it, as on users'
    // machines.
    afxtest::ClipboardTurn turn;
    std::unique_ptr<afxtest::ClipboardNeighbour> neighbour = afxtest::ClipboardNeighbour::FromEnvironment();
    CProfileTestRoot root;
    CWnd frame;
    CGXGridWnd a, b;
    void SetUp() override
    {
        AfxSeamReset();
        CGXLongOperation::SetTicksFirstTime(100000);
        ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "clip", WS_OVERLAPPEDWINDOW, 0, 0, 700, 400, nullptr,
                                   nullptr));
        frame.ShowWindow(SW_SHOW);
        Make(a, 0);
        Make(b, 340);
    }
    void TearDown() override
    {
        CGXLongOperation::SetTicksFirstTime(0);
        if (frame.GetSafeHwnd())
            frame.DestroyWindow();
        afxtest::PumpMessages();
    }
    void Make(CGXGridWnd& g, int x)
    {
        ASSERT_TRUE(g.Create("CGXGridWnd", nullptr, WS_CHILD | WS_VISIBLE, CRect(x, 0, x + 330, 360), &frame, 1));
        g.InitGrid();
        g.SetRowCount(8);
        g.SetColCount(4);
    }
    // A fresh grid of 8 rows and 4 columns in the frame's left half.
    std::unique_ptr<CGXGridWnd> Fresh(ROWCOL nRows = 8, ROWCOL nCols = 4)
    {
        auto g = std::make_unique<CGXGridWnd>();
        g->Create("CGXGridWnd", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 330, 360), &frame, 2);
        g->InitGrid();
        g->SetRowCount(nRows);
        g->SetColCount(nCols);
        return g;
    }
    static void Fill(CGXGridEngine& g, std::vector<std::vector<const char*>> rows, ROWCOL top = 1, ROWCOL left = 1)
    {
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                g.SetValueRange(CGXRange(top + r, left + c), rows[r][c]);
    }
    static std::string Cells(CGXGridEngine& g)
    {
        std::string s;
        for (ROWCOL r = 1; r <= g.GetRowCount(); ++r) {
            for (ROWCOL c = 1; c <= g.GetColCount(); ++c)
                s += std::string(c > 1 ? "|" : "") + (LPCSTR)g.GetCellValue(r, c);
            s += "/";
        }
        return s;
    }
    static void Select(CGXGridEngine& g, std::vector<CGXRange> ranges)
    {
        g.SetSelectionRange(nullptr, 0, 0, 0, 0);
        for (const CGXRange& r : ranges)
            g.SelectRange(r);
    }
};
} // namespace

TEST_F(ClipTest, TextWriterTable)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<const char*>> cells;
        std::vector<CGXRange> ranges;
        const char* text;   // null: nothing written (no cell had a text)
        ROWCOL rows, cols;
    };
    const std::vector<Case> cases = {
        {"one cell is its bare text", {{"a"}}, {CGXRange(1, 1)}, "a", 1, 1},
        {"two cells of a row", {{"a", "b"}}, {CGXRange(1, 1, 1, 2)}, "a\tb\r\n", 1, 2},
        {"a column of two", {{"a"}, {"b"}}, {CGXRange(1, 1, 2, 1)}, "a\r\nb\r\n", 2, 1},
        {"line breaks become spaces", {{"x\ny"}, {"p\r\nq\rr"}}, {CGXRange(1, 1, 2, 1)}, "x y\r\np q r\r\n", 2, 1},
        {"rows 1-2 and 5-6 over columns 1-3",
         {{"11", "12", "13"}, {"21", "22", "23"}, {"31"}, {"41"}, {"51", "52", "53"}, {"61", "", "63"}},
         {CGXRange(1, 1, 2, 3), CGXRange(5, 1, 6, 3)},
         "11\t12\t13\r\n21\t22\t23\r\n51\t52\t53\r\n61\t\t63\r\n", 4, 3},
        {"empty cells write nothing", {{"", ""}}, {CGXRange(1, 1, 1, 2)}, nullptr, 1, 2},
        {"a tab inside a text stays", {{"a\tb", "c"}}, {CGXRange(1, 1, 1, 2)}, "a\tb\tc\r\n", 1, 2},
    };
    for (const Case& k : cases) {
        auto pg = Fresh();
        CGXGridWnd& g = *pg;
        Fill(g, k.cells);
        CGXRangeList list;
        for (const CGXRange& r : k.ranges)
            list.AddTail(new CGXRange(r));
        CMemFile file;
        const BOOL ok = g.WriteRangesAsText(file, list);
        const DWORD n = file.GetLength();
        BYTE* p = file.Detach();
        const std::string got(reinterpret_cast<char*>(p), n);
        free(p);
        EXPECT_EQ(ok, k.text != nullptr) << k.name;
        if (k.text != nullptr) {
            EXPECT_EQ(got, k.text) << k.name;
        }
        EXPECT_EQ(g.m_nLastCopyRows, k.rows) << k.name;
        EXPECT_EQ(g.m_nLastCopyCols, k.cols) << k.name;
    }
}

TEST_F(ClipTest, CopyPutsBothFormatsOnTheClipboard)
{
    Fill(a, {{"a"}});
    a.PlaceCurrentCell(1, 1);
    ASSERT_TRUE(a.Copy());
    EXPECT_EQ(ClipboardBytes(CF_TEXT).substr(0, 2), std::string("a\0", 2));
    // The styles block: rows and columns as two DWORDs, then the object array of one style.
    const std::string styles = ClipboardBytes(GXGetAppState()->m_cfGridStyles);
    ASSERT_GE(styles.size(), 20u);
    EXPECT_EQ(styles.substr(0, 8), Dword(1) + Dword(1));
    EXPECT_EQ(styles.substr(8, 14), std::string("\xFF\xFF\0\0\x08\0CObArray", 14));

    // Another window of this thread holding the clipboard open: Copy answers FALSE.
    ASSERT_TRUE(frame.OpenClipboard());
    EXPECT_FALSE(a.Copy());
    EXPECT_FALSE(a.CanCopy());
    ::CloseClipboard();
}

// Another program keeps the clipboard open: copy, cut and paste, by call and by key, each say so
// once and change nothing: the cells, the selection, the undo list and what the clipboard holds
// stay as they were. A clear needs no clipboard and clears.
TEST_F(ClipTest, ACommandMeetingAClipboardHeldByAnotherProgramSaysSoAndChangesNothing)
{
    auto selection = [](CGXGridEngine& g) {
        CGXRangeList list;
        g.CopySelectedRanges(list, FALSE);
        std::string s;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const CGXRange* r = list.GetRangeAt(pos);
            list.GetNext(pos);
            s += std::to_string(r->top) + "," + std::to_string(r->left) + "-" + std::to_string(r->bottom) + "," +
                 std::to_string(r->right) + " ";
        }
        return s;
    };
    const struct
    {
        const char* what;
        std::function<BOOL(CGXGridWnd&)> run;
        bool bTold;
    } cases[] = {
        {"copy", [](CGXGridWnd& g) { return g.Copy(); }, true},
        {"cut", [](CGXGridWnd& g) { return g.Cut(); }, true},
        {"paste", [](CGXGridWnd& g) { return g.Paste(); }, true},
        {"Ctrl+V", [](CGXGridWnd& g) { return !g.OnGridChar(0x16, 1, 0); }, true},
        {"clear", [](CGXGridWnd& g) { return g.ClearSelection(FALSE); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pg = Fresh();
        CGXGridWnd& g = *pg;
        Fill(g, {{"a", "b"}, {"c", "d"}});
        Select(g, {CGXRange(1, 1, 2, 2)});
        g.GetParam()->EmptyUndoList();
        afxtest::PutTextOnClipboard("sentinel");
        const std::string cells = Cells(g), selected = selection(g);
        const size_t nBoxes = afxtest::MessageBoxTexts().size();
        if (c.bTold)
            AfxSeamAnswer(IDOK);
        {
            auto holder = afxtest::ClipboardNeighbour::Holding();
            if (c.bTold) {
                EXPECT_FALSE(c.run(g));
            } else {
                EXPECT_TRUE(c.run(g));
            }
        }
        EXPECT_EQ(selected, selection(g));
        const std::vector<CString> boxes = afxtest::MessageBoxTexts();
        const std::vector<CString> told(boxes.begin() + nBoxes, boxes.end());
        if (!c.bTold) {
            EXPECT_EQ(Cells(g), "|||/|||/|||/|||/|||/|||/|||/|||/");
            EXPECT_EQ(std::vector<CString>{}, told);
        } else {
            EXPECT_EQ(cells, Cells(g));
            EXPECT_EQ(g.GetParam()->GetUndoList().GetCount(), 0);
            CString inUse;
            inUse.LoadString(AFX_IDP_CLIPBOARD_IN_USE);
            EXPECT_EQ(std::vector<CString>{inUse}, told);
        }
        EXPECT_STREQ("sentinel", afxtest::ClipboardText());
    }
}

// Beside a clipboard history that reads every change for longer than the editor waits, a Copy or a
// Cut does what it says. With the history idle as the command starts, the command changes the
// clipboard once, in one open, and the history it wakes meets no second one: the block arrives and
// a Cut clears the cells, with no box. With the history still reading what was put there before,
// the command says once that the clipboard is in use and changes nothing: the cells stay and the
// clipboard keeps what it held. A round in which the history was not so (a machine so busy that
// its read ended before the command did, or a change by another program that woke it) tells
// nothing of the editor and is made again.
TEST_F(ClipTest, ACopyOrCutBesideASlowClipboardHistoryDoesWhatItSays)
{
    const DWORD kReadMs = 3 * AFX_CLIPBOARD_WAIT; // far longer than the editor waits for the clipboard
    CString inUse;
    inUse.LoadString(AFX_IDP_CLIPBOARD_IN_USE);
    const struct
    {
        const char* what;
        bool bCut;
        bool bBusy; // the history is reading the sentinel as the command starts
        int nRounds;
    } cases[] = {
        {"copy", false, false, 3},
        {"cut", true, false, 3},
        {"copy while the history reads", false, true, 1},
        {"cut while the history reads", true, true, 1},
    };
    for (const auto& c : cases) {
        for (int round = 0; round < c.nRounds; ++round) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round + 1));
            bool bJudged = false;
            for (int nTry = 0; nTry < 3 && !bJudged; ++nTry) {
                auto pg = Fresh(8, 4);
                CGXGridWnd& g = *pg;
                std::string block;
                for (ROWCOL r = 1; r <= 8; ++r) {
                    for (ROWCOL col = 1; col <= 4; ++col) {
                        const std::string v = std::to_string(r * 10 + col);
                        g.SetValueRange(CGXRange(r, col), v.c_str());
                        block += (col > 1 ? "\t" : "") + v;
                    }
                    block += "\r\n";
                }
                Select(g, {CGXRange(1, 1, 8, 4)});
                g.GetParam()->EmptyUndoList();
                const std::string cells = Cells(g);
                if (c.bBusy) {
                    // The history alone: no other neighbour opens the clipboard before it.
                    neighbour.reset();
                    if (AfxSeamPendingSteps() == 0)
                        AfxSeamAnswer(IDOK);
                }
                auto history = afxtest::HistoryBesideText("sentinel", kReadMs, c.bBusy);
                afxtest::ClipboardChanges changes;
                const size_t nBoxes = afxtest::MessageBoxTexts().size();
                const int nClosed = history->Closes();
                BOOL ok = FALSE;
                // The history reads, or is idle, as the command starts, and a read goes on until the
                // command has ended.
                if (history->HoldsNow() == c.bBusy) {
                    ok = c.bCut ? g.Cut() : g.Copy();
                    bJudged = !c.bBusy || history->Closes() == nClosed;
                }
                // Every clipboard history is woken once by a command that changed the clipboard.
                const int nChanges = changes.Count();
                history.reset();
                if (!neighbour)
                    neighbour = afxtest::ClipboardNeighbour::FromEnvironment();
                if (!bJudged)
                    continue;
                const std::vector<CString> boxes = afxtest::MessageBoxTexts();
                const std::vector<CString> told(boxes.begin() + nBoxes, boxes.end());
                EXPECT_EQ(c.bBusy ? 0 : 1, nChanges);
                if (c.bBusy) {
                    EXPECT_FALSE(ok);
                    EXPECT_EQ(std::vector<CString>{inUse}, told);
                    EXPECT_EQ(cells, Cells(g));
                    EXPECT_EQ(g.GetParam()->GetUndoList().GetCount(), 0);
                    EXPECT_STREQ("sentinel", afxtest::ClipboardText());
                } else {
                    EXPECT_TRUE(ok);
                    EXPECT_EQ(std::vector<CString>{}, told);
                    EXPECT_EQ(c.bCut ? "|||/|||/|||/|||/|||/|||/|||/|||/" : cells, Cells(g));
                    EXPECT_EQ(block, std::string(afxtest::ClipboardText()));
                }
            }
            EXPECT_TRUE(bJudged) << "the history was never as the case needs it";
        }
    }
}

TEST_F(ClipTest, StylesBlockBytesWrittenByHand)
{
    // One cell without a style of its own, not composed: a null entry in the array.
    a.m_nClipboardFlags = GX_CLIP_STYLES;
    CSharedFile file;
    {
        CArchive ar(&file, CArchive::store);
        CGXRangeList list;
        list.AddTail(new CGXRange(2, 2));
        ASSERT_TRUE(a.WriteRangesAsStyles(ar, list, FALSE));
        ar.Close();
    }
    const std::string expected = Dword(1) + Dword(1) + std::string("\xFF\xFF\0\0\x08\0CObArray\x01\0\0\0", 18);
    HGLOBAL h = file.Detach();
    std::string got(static_cast<const char*>(::GlobalLock(h)), expected.size());
    ::GlobalUnlock(h);
    ::GlobalFree(h);
    EXPECT_EQ(got, expected);

    // The same bytes pasted into a cell that has a value clear it (the block holds no style).
    b.SetValueRange(CGXRange(3, 3), "old");
    PutOnClipboard(GXGetAppState()->m_cfGridStyles, expected, b.GetSafeHwnd());
    b.PlaceCurrentCell(3, 3);
    EXPECT_TRUE(b.Paste());
    EXPECT_EQ(std::string(b.GetCellValue(3, 3)), "");
}

TEST_F(ClipTest, PasteTextTable)
{
    struct Case
    {
        const char* name;
        std::string text;
        DWORD flags;
        ROWCOL row, col;
        BOOL ok;
        ROWCOL rows, cols;
        const char* cell34;   // the value of (4, 4) afterwards, or of (3, 3) when null
    };
    const std::vector<Case> cases = {
        {"grows rows and columns", std::string("1\t2\r\n3\t4\r\n\0", 9), 0, 3, 3, TRUE, 4, 4, "4"},
        {"no column growth drops fields, lines go on", std::string("1\t2\r\n3\t4\r\n\0", 9),
         GX_CLIP_NOGROWCOLS, 3, 3, TRUE, 4, 3, nullptr},
        {"no growth at all", std::string("1\t2\r\n3\t4\r\n\0", 9), GX_CLIP_NOGROWCOLS | GX_CLIP_NOGROWROWS, 3,
         3, TRUE, 3, 3, nullptr},
        {"CR LF NUL adds no row", std::string("7\r\n\0", 4), 0, 3, 3, TRUE, 3, 3, nullptr},
        {"last field without terminator", std::string("1\t2\r\n3\t4", 8), 0, 3, 3, TRUE, 4, 4, "4"},
        {"target below a grid that may not grow", std::string("5\0", 2), GX_CLIP_NOGROWROWS, 4, 1, FALSE, 3, 3,
         nullptr},
    };
    for (const Case& k : cases) {
        auto pg = Fresh(3, 3);
        CGXGridWnd& g = *pg;
        g.GetParam()->EmptyUndoList();
        g.m_nClipboardFlags = GX_CLIP_TEXT | k.flags;
        const BOOL ok = g.PasteTextFromBuffer(k.text.data(), static_cast<DWORD>(k.text.size()), CGXRange(k.row, k.col));
        EXPECT_EQ(ok, k.ok) << k.name;
        EXPECT_EQ(g.GetRowCount(), k.rows) << k.name;
        EXPECT_EQ(g.GetColCount(), k.cols) << k.name;
        if (k.cell34 != nullptr) {
            EXPECT_EQ(std::string(g.GetCellValue(4, 4)), k.cell34) << k.name;
        }
        else if (k.ok) {
            EXPECT_EQ(std::string(g.GetCellValue(3, 3)), std::string(1, k.text[0])) << k.name;
        }
        // A failed paste leaves no undo step behind; a successful one is one step.
        EXPECT_EQ(g.GetParam()->GetUndoList().GetCount(), k.ok ? 1 : 0) << k.name;
        EXPECT_EQ(g.GetParam()->m_nUndoCount, 0u) << k.name;
    }
    // The size a text block would fill.
    ROWCOL r = 0, c = 0;
    b.CalcTextBlockSize("1\t2\r\n3\t4\r\n", 10, r, c);
    EXPECT_EQ(r * 10 + c, 22u);
    b.CalcTextBlockSize("a", 1, r, c);
    EXPECT_EQ(r * 10 + c, 11u);
    b.CalcTextBlockSize("a\r\nb\tc\td", 9, r, c);
    EXPECT_EQ(r * 10 + c, 23u);
}

// The size a text block would fill is the block the paste writes, empty trailing lines included:
// the drop frame and the selection after a drop show what arrives.
TEST_F(ClipTest, TextBlockSizeIsWhatThePasteWrites)
{
    const std::vector<std::pair<std::string, ROWCOL>> cases = {
        {std::string("a\r\n\r\n\0", 6), 21},     {std::string("a\r\n\r\n", 5), 21},
        {std::string("\r\n\r\n\0", 5), 21},      {std::string("a\r\n\0", 4), 11},
        {std::string("a\r\n\r\nb\0", 7), 31},    {std::string("a\tb\r\n\r\n\0", 8), 22},
        {std::string("1\t2\r\n3\t4\r\n\0", 11), 22}, {std::string("a\r\n\t\0", 5), 22},
    };
    for (const auto& k : cases) {
        ROWCOL r = 0, c = 0;
        b.CalcTextBlockSize(k.first.data(), static_cast<DWORD>(k.first.size()), r, c);
        EXPECT_EQ(r * 10 + c, k.second) << k.first;
        // The cells the paste writes into a grid full of "x", from (2, 1).
        auto pg = Fresh(8, 4);
        for (ROWCOL row = 1; row <= 8; ++row)
            for (ROWCOL col = 1; col <= 4; ++col)
                pg->SetValueRange(CGXRange(row, col), "x");
        ASSERT_TRUE(pg->PasteTextFromBuffer(k.first.data(), static_cast<DWORD>(k.first.size()), CGXRange(2, 1)));
        ROWCOL rows = 0, cols = 0;
        for (ROWCOL row = 1; row <= 8; ++row)
            for (ROWCOL col = 1; col <= 4; ++col)
                if (std::string(pg->GetCellValue(row, col)) != "x") {
                    rows = std::max(rows, row - 1);
                    cols = std::max(cols, col);
                }
        EXPECT_EQ(rows * 10 + cols, k.second) << k.first;
    }
}

TEST_F(ClipTest, StylesWinOverTextInAnotherGrid)
{
    Fill(a, {{"a", "b"}, {"c", "d"}});
    CGXStyle bold;
    bold.SetInterior(RGB(255, 0, 0));
    a.SetStyleRange(CGXRange(1, 1), &bold, gxApplyNew);
    Select(a, {CGXRange(1, 1, 2, 2)});
    ASSERT_TRUE(a.Copy());
    b.PlaceCurrentCell(5, 3);
    ASSERT_TRUE(b.Paste());
    EXPECT_EQ(Cells(b), "|||/|||/|||/|||/||a|b/||c|d/|||/|||/");
    // Only the styles block carries the interior.
    EXPECT_TRUE(b.GetCellStyle(5, 3).GetIncludeInterior());
    // One undo takes the paste back.
    ASSERT_TRUE(b.Undo());
    EXPECT_EQ(Cells(b), "|||/|||/|||/|||/|||/|||/|||/|||/");

    // A size question with the ask bit: Cancel leaves the grid alone.
    b.m_nClipboardFlags |= GX_CLIP_ASKSIZE;
    AfxSeamAnswer(IDCANCEL);
    EXPECT_FALSE(b.Paste());
    ASSERT_EQ(AfxSeamCalls().size(), 1u);
    EXPECT_EQ(std::string(AfxSeamCalls()[0].text), "Clipboard size is different from selected range");
    EXPECT_EQ(std::string(b.GetCellValue(5, 3)), "");

    // Two selected areas cannot be pasted into.
    Select(b, {CGXRange(1, 1), CGXRange(3, 3)});
    AfxSeamAnswer(IDOK);
    EXPECT_FALSE(b.Paste());
    EXPECT_EQ(std::string(AfxSeamCalls().back().text), "Pasting is not possible for multi-area selections.");
}

// What a paste asks, it asks with the clipboard closed again: another program may copy or paste
// while the question waits for the user. Cancel (or a rolled back abort) leaves the cells as
// they were; OK (or going on) pastes.
TEST_F(ClipTest, APasteAsksWithTheClipboardClosed)
{
    Fill(a, {{"a", "b"}, {"c", "d"}});
    Select(a, {CGXRange(1, 1, 2, 2)});
    ASSERT_TRUE(a.Copy());
    const CString size = "Clipboard size is different from selected range";
    const CString abort = GXGetAppState()->sAskAbort;
    const struct
    {
        const char* what;
        DWORD flags;
        bool bEscape; // the user presses Escape as the paste begins
        INT_PTR answer;
        CString question;
        bool bPasted;
    } cases[] = {
        {"a styles block of another size, Cancel", GX_CLIP_TEXT | GX_CLIP_STYLES | GX_CLIP_ASKSIZE, false, IDCANCEL,
         size, false},
        {"a styles block of another size, OK", GX_CLIP_TEXT | GX_CLIP_STYLES | GX_CLIP_ASKSIZE, false, IDOK, size,
         true},
        {"a text paste aborted and rolled back", GX_CLIP_TEXT, true, IDRETRY, abort, false},
        {"a text paste that goes on", GX_CLIP_TEXT, true, IDIGNORE, abort, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pg = Fresh();
        CGXGridWnd& g = *pg;
        g.m_nClipboardFlags = c.flags;
        g.PlaceCurrentCell(5, 3);
        g.GetParam()->EmptyUndoList();
        HWND hOpen = nullptr;
        BOOL bOpenHere = TRUE;
        AfxSeamScript([&](AfxModalCall&) {
            hOpen = ::GetOpenClipboardWindow();
            bOpenHere = AfxIsClipboardOpenHere();
            return c.answer;
        });
        const size_t nCalls = AfxSeamCalls().size();
        if (c.bEscape) {
            CGXLongOperation::SetTicksFirstTime(0);
            CGXLongOperation::SetTicksContinued(0);
            CGXLongOperation::SetAbortConfirmation(TRUE);
            ::PostThreadMessageA(::GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
        }
        const BOOL ok = g.Paste();
        CGXLongOperation::SetTicksFirstTime(100000);
        CGXLongOperation::SetAbortConfirmation(FALSE);
        ASSERT_EQ(AfxSeamCalls().size(), nCalls + 1);
        EXPECT_STREQ(c.question, AfxSeamCalls().back().text);
        EXPECT_FALSE(bOpenHere);
        EXPECT_NE(g.GetSafeHwnd(), hOpen);
        EXPECT_EQ(c.bPasted, ok != FALSE);
        EXPECT_EQ(c.bPasted ? "|||/|||/|||/|||/||a|b/||c|d/|||/|||/" : "|||/|||/|||/|||/|||/|||/|||/|||/", Cells(g));
        EXPECT_EQ(g.GetParam()->GetUndoList().GetCount(), c.bPasted ? 1 : 0);
    }
}

// A styles paste that the cells refuse (read-only cells under the lock) fails, with no undo step.
TEST_F(ClipTest, StylesPasteRefusedByTheCellsFails)
{
    Fill(a, {{"a", "b"}});
    Select(a, {CGXRange(1, 1, 1, 2)});
    ASSERT_TRUE(a.Copy());
    CGXStyle readOnly;
    readOnly.SetReadOnly(TRUE);
    ASSERT_TRUE(b.SetStyleRange(CGXRange(3, 1, 3, 4), &readOnly, gxOverride));
    ASSERT_TRUE(b.GetParam()->m_bLockStructureReadOnly);
    b.GetParam()->EmptyUndoList();
    b.PlaceCurrentCell(3, 2);
    EXPECT_FALSE(b.Paste());
    EXPECT_EQ(Cells(b).substr(0, 12), "|||/|||/|||/");
    EXPECT_EQ(b.GetParam()->GetUndoList().GetCount(), 0);
    EXPECT_EQ(b.GetParam()->m_nUndoCount, 0u);
    // Writable cells take the same block.
    b.PlaceCurrentCell(4, 2);
    EXPECT_TRUE(b.Paste());
    EXPECT_EQ(std::string(b.GetCellValue(4, 3)), "b");
}

TEST_F(ClipTest, MultiAreaCutIsOneUndoStep)
{
    Fill(a, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
    a.GetParam()->EmptyUndoList();
    Select(a, {CGXRange(1, 1), CGXRange(3, 2)});
    ASSERT_TRUE(a.Cut());
    // The areas travel as the cross product of their rows and columns; only they are cleared.
    EXPECT_EQ(Text(ClipboardBytes(CF_TEXT)), "a\tb\r\ne\tf\r\n");
    EXPECT_EQ(Cells(a).substr(0, 16), "|b||/c|d||/e|||/");
    ASSERT_EQ(a.GetParam()->GetUndoList().GetCount(), 1);
    ASSERT_TRUE(a.Undo());
    EXPECT_EQ(Cells(a).substr(0, 18), "a|b||/c|d||/e|f||/");

    // Only the ranges given travel and are cleared, not the selection.
    CGXRangeList list;
    list.AddTail(new CGXRange(2, 2));
    ASSERT_TRUE(a.CutRanges(list, FALSE));
    EXPECT_EQ(Text(ClipboardBytes(CF_TEXT)), "d");
    EXPECT_EQ(Cells(a).substr(0, 17), "a|b||/c|||/e|f||/");
}

TEST_F(ClipTest, DamagedStylesBlocksPasteNothing)
{
    // A valid block of one style, the base of the damaged ones.
    a.SetValueRange(CGXRange(1, 1), "v");
    CSharedFile file;
    {
        CArchive ar(&file, CArchive::store);
        CGXRangeList list;
        list.AddTail(new CGXRange(1, 1));
        ASSERT_TRUE(a.WriteRangesAsStyles(ar, list, FALSE));
        ar.Close();
    }
    HGLOBAL h = file.Detach();
    const std::string valid(static_cast<const char*>(::GlobalLock(h)), ::GlobalSize(h));
    ::GlobalUnlock(h);
    ::GlobalFree(h);
    // A foreign object where a style belongs.
    CSharedFile foreignFile;
    {
        CArchive ar(&foreignFile, CArchive::store);
        ar << DWORD(1) << DWORD(1);
        CObArray arr;
        CGXRangeList ranges;
        arr.Add(&ranges);
        ar.WriteObject(&arr);
        ar.Close();
    }
    h = foreignFile.Detach();
    const std::string foreign(static_cast<const char*>(::GlobalLock(h)), ::GlobalSize(h));
    ::GlobalUnlock(h);
    ::GlobalFree(h);

    const std::vector<std::pair<const char*, std::string>> blocks = {
        {"no rows", Dword(0) + valid.substr(4)},
        {"no columns", Dword(1) + Dword(0) + valid.substr(8)},
        {"rows x columns not the array's size", Dword(2) + valid.substr(4)},
        {"too many rows", Dword(0x10000) + valid.substr(4)},
        {"a foreign class", foreign},
        {"truncated", valid.substr(0, 20)},
        {"only the header", valid.substr(0, 6)},
    };
    const UINT cf = GXGetAppState()->m_cfGridStyles;
    for (const auto& blk : blocks) {
        b.SetValueRange(CGXRange(2, 2), "keep");
        b.GetParam()->EmptyUndoList();
        PutOnClipboard(cf, blk.second, b.GetSafeHwnd());
        b.PlaceCurrentCell(2, 2);
        EXPECT_FALSE(b.Paste()) << blk.first;
        EXPECT_EQ(std::string(b.GetCellValue(2, 2)), "keep") << blk.first;
        EXPECT_EQ(b.GetParam()->GetUndoList().GetCount(), 0) << blk.first;
        EXPECT_EQ(b.GetParam()->m_nUndoCount, 0u) << blk.first;
    }
    // And the valid block pastes.
    PutOnClipboard(cf, valid, b.GetSafeHwnd());
    EXPECT_TRUE(b.Paste());
    EXPECT_EQ(std::string(b.GetCellValue(2, 2)), "v");
}

TEST_F(ClipTest, AbortedClearLeavesNoOpenBlock)
{
    CGXLongOperation::SetTicksFirstTime(0);
    CGXLongOperation::SetTicksContinued(0);
    // The user's answer to the abort question: Retry rolls back, Abort keeps what was done.
    CGXLongOperation::SetAbortConfirmation(TRUE);
    for (BOOL bRollback : {TRUE, FALSE}) {
        Fill(a, {{"a", "b"}, {"c", "d"}});
        a.GetParam()->EmptyUndoList();
        AfxSeamAnswer(bRollback ? IDRETRY : IDABORT);
        CGXRangeList list;
        list.AddTail(new CGXRange(1, 1, 2, 2));
        ::PostThreadMessageA(::GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_FALSE(a.ClearCells(list, FALSE));
        EXPECT_EQ(a.GetParam()->m_nUndoCount, 0u);
        // Rolled back: nothing changed and nothing recorded; else the part done is one step.
        EXPECT_EQ(std::string(a.GetCellValue(1, 1)), bRollback ? "a" : "");
        EXPECT_EQ(std::string(a.GetCellValue(2, 2)), "d");
        EXPECT_EQ(a.GetParam()->GetUndoList().GetCount(), bRollback ? 0 : 1);
        if (!bRollback) {
            ASSERT_TRUE(a.Undo());
            EXPECT_EQ(std::string(a.GetCellValue(1, 1)), "a");
        }
    }
    CGXLongOperation::SetAbortConfirmation(FALSE);
    CGXLongOperation::SetTicksContinued(0);
}

// A real map by other people, when the folder is there: the key/value pairs of every entity of
// e3m5 (a row per pair) copied and pasted into an empty grid arrive identical, through the
// styles block and through the text alone.
TEST_F(ClipTest, RealMapKeyValuesCopyAndPasteIdentical)
{
    CString path = shareddata::Path("maps\\e3m5.map").c_str();
    SKIP_WITHOUT_SHARED_DATA(path);
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) << (LPCSTR)path;
    std::string text(file.GetLength(), '\0');
    file.Read(&text[0], static_cast<UINT>(text.size()));
    text.push_back('\0');
    text.push_back('\0');
    std::vector<std::pair<CString, CString>> pairs;
    CTokenizer tok;
    tok.Init(&text[0]);
    int depth = 0;
    MapToken t;
    while (tok.Next(t)) {
        if (t.Is('{') || t.Is('}')) {
            depth += t.Is('{') ? 1 : -1;
        } else if (depth == 1) {
            MapToken value;
            const bool found = tok.Next(value, false);
            pairs.emplace_back(CString(t.Text(), static_cast<int>(t.Length())),
                               found ? CString(value.Text(), static_cast<int>(value.Length())) : CString());
        }
    }
    ASSERT_GT(pairs.size(), 100u);
    a.SetRowCount(static_cast<ROWCOL>(pairs.size()));
    a.SetColCount(2);
    for (size_t i = 0; i < pairs.size(); ++i) {
        a.SetValueRange(CGXRange(static_cast<ROWCOL>(i + 1), 1), pairs[i].first);
        a.SetValueRange(CGXRange(static_cast<ROWCOL>(i + 1), 2), pairs[i].second);
    }
    for (DWORD flags : {DWORD(GX_CLIP_TEXT | GX_CLIP_STYLES), DWORD(GX_CLIP_TEXT)}) {
        auto pg = Fresh(0, 0);
        CGXGridWnd& g = *pg;
        g.m_nClipboardFlags = flags;
        Select(a, {CGXRange().SetTable()});
        ASSERT_TRUE(a.Copy());
        g.PlaceCurrentCell(0, 0);
        CClipboardOpen clipboard(g.GetSafeHwnd());
        ASSERT_TRUE(clipboard.IsOpen());
        EXPECT_TRUE(g.GetClipboardBuffer(CGXRange(1, 1)));
        clipboard.Close();
        ASSERT_EQ(g.GetRowCount(), a.GetRowCount()) << flags;
        ASSERT_EQ(g.GetColCount(), 2u) << flags;
        size_t differ = 0;
        for (ROWCOL r = 1; r <= a.GetRowCount(); ++r)
            for (ROWCOL c = 1; c <= 2; ++c)
                differ += a.GetCellValue(r, c) != g.GetCellValue(r, c);
        EXPECT_EQ(differ, 0u) << flags;
    }
}
