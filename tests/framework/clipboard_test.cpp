// The clipboard shared with other programs: opening it waits a moment for them, reads of its text
// stay within its blocks.
#include "afxtest.h"
#include "clipboardtest.h"
#include <cstring>

namespace {

HGLOBAL Block(const char* bytes, SIZE_T n)
{
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n);
    memcpy(::GlobalLock(h), bytes, n);
    ::GlobalUnlock(h);
    return h;
}

const UINT kFormat = ::RegisterClipboardFormatA("Morvane Clipboard Test");

} // namespace

// Beside programs that open the clipboard for a moment, every open gets it; one that keeps it open
// makes the open give up, and its hold is left as it is.
TEST(Clipboard, AnOpenWaitsForAMomentaryHolderAndGivesUpOnALastingOne)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "clip", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    const struct
    {
        afxtest::ClipboardNeighbour::Kind kind;
        DWORD nHoldMs;
    } neighbours[] = {{afxtest::ClipboardNeighbour::history, 20}, {afxtest::ClipboardNeighbour::poller, 5}};
    for (const auto& n : neighbours) {
        afxtest::ClipboardNeighbour neighbour(n.kind, n.nHoldMs);
        SCOPED_TRACE(neighbour.Describe());
        for (int i = 0; i < 20; ++i) {
            // Each change brings the history to it at once.
            ASSERT_TRUE(wnd.OpenClipboard()) << i;
            ::EmptyClipboard();
            ::SetClipboardData(kFormat, Block("x", 2));
            ::CloseClipboard();
            CString text;
            ASSERT_EQ(AFX_CLIPBOARD_READ, AfxReadClipboardText(wnd.m_hWnd, {kFormat}, text)) << i;
            EXPECT_STREQ("x", text);
        }
        EXPECT_GT(neighbour.Opens(), 0);
    }
    auto holder = afxtest::ClipboardNeighbour::Holding();
    EXPECT_FALSE(wnd.OpenClipboard());
    EXPECT_NE(wnd.m_hWnd, ::GetOpenClipboardWindow());
    CClipboardOpen open(wnd.m_hWnd);
    EXPECT_FALSE(open.IsOpen());
    CString text = "unchanged";
    EXPECT_EQ(AFX_CLIPBOARD_HELD, AfxReadClipboardText(wnd.m_hWnd, {kFormat}, text));
    EXPECT_STREQ("unchanged", text);
    holder->Release();
    EXPECT_TRUE(wnd.OpenClipboard());
    ::CloseClipboard();
    wnd.DestroyWindow();
}

// The text read is the block's up to its first NUL, and never more than the block: a block that
// another program put there without a NUL is read to its end. The first format found is read.
TEST(Clipboard, ATextReadStaysWithinItsBlock)
{
    auto neighbour = afxtest::ClipboardNeighbour::FromEnvironment();
    const struct
    {
        const char* bytes;
        SIZE_T n;
        const char* text;
    } cases[] = {
        {"abc\0", 4, "abc"}, {"ab\0cd", 5, "ab"}, {"abcd", 4, "abcd"}, {"\0", 1, ""},
    };
    for (const auto& c : cases) {
        afxtest::PutOnClipboard(kFormat, Block(c.bytes, c.n));
        CString text;
        UINT cf = 0;
        ASSERT_EQ(AFX_CLIPBOARD_READ, AfxReadClipboardText(nullptr, {CF_TEXT, kFormat}, text, &cf)) << c.text;
        EXPECT_STREQ(c.text, text);
        EXPECT_EQ(kFormat, cf);
    }
    afxtest::PutOnClipboard(kFormat, nullptr);
    CString text = "unchanged";
    EXPECT_EQ(AFX_CLIPBOARD_ABSENT, AfxReadClipboardText(nullptr, {kFormat, CF_TEXT}, text));
    EXPECT_STREQ("unchanged", text);
}
