#include "CompilersReading.h"
#include "RecordingServices.h"
#include "Tokenizer.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

// A token's bytes (a quoted one's without its quotes) and the line it begins on.
using Tok = std::pair<std::string, int>;

// Every token of a text as Next gives it across lines; the text is given whole, NUL bytes and all.
std::vector<Tok> Tokens(std::string text)
{
    const size_t length = text.size();
    text.push_back(0);
    CTokenizer tok;
    tok.Init(&text[0], length);
    std::vector<Tok> out;
    MapToken t;
    while (tok.Next(t))
        out.emplace_back(std::string(t.Text(), t.Length()), t.line);
    return out;
}

// Tokens split as the map compilers split them: a double quote that begins a token begins a quoted
// token (blanks, braces and line ends inside it), one inside a word is a byte of the word, and the
// token after a closing quote begins right after it. A comment begins only where a token would.
// Control bytes, bytes from 0x80 on and NUL bytes separate tokens.
TEST(Tokenizer, TokensAreSplitAsTheCompilersSplitThem)
{
    using V = std::vector<Tok>;
    const struct
    {
        std::string text;
        V tokens;
    } cases[] = {
        {"\"a b\" c", {{"a b", 1}, {"c", 1}}},
        {"\"two\nlines\" next", {{"two\nlines", 1}, {"next", 2}}},
        {"\"abc\"def", {{"abc", 1}, {"def", 1}}},
        {"3\" x\"y\"", {{"3\"", 1}, {"x\"y\"", 1}}},
        {"\"\" \"}\" }", {{"", 1}, {"}", 1}, {"}", 1}}},
        {"a//b", {{"a//b", 1}}},
        {"a //b\nc", {{"a", 1}, {"c", 2}}},
        {"\"//\" c", {{"//", 1}, {"c", 1}}},
        {"ab\xC8" "cd\x01" "e\x7F", {{"ab", 1}, {"cd", 1}, {"e\x7F", 1}}},
        {std::string("a\0b\n\0\0c", 7), {{"a", 1}, {"b", 1}, {"c", 2}}},
        {std::string("\"k\0y\"", 5), {{std::string("k\0y", 3), 1}}},
        {"  // only a comment", {}},
        {"x\r\n{ }", {{"x", 1}, {"{", 2}, {"}", 2}}},
        // A quote the text never closes ends its token at its line's end (before a CR LF's CR), or
        // before the blanks of that line after which a word begins with a brace.
        {"\"open\r\n}\n", {{"open", 1}, {"}", 2}}},
        {"\"a b } }x {c\n", {{"a b", 1}, {"}", 1}, {"}x", 1}, {"{c", 1}}},
        {"\"}a {", {{"}a", 1}, {"{", 1}}},
        {"{\n(\"", {{"{", 1}, {"(\"", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Tokens(c.text), c.tokens);
    }
}

// Without crossing lines, as the compilers look for a key's value or a face's next number: an LF, a
// comment or the text's end before the token means the line holds no more, and the position stays;
// a CR alone is a blank to them. Peek leaves the position where it is.
TEST(Tokenizer, WithinTheLineALineFeedACommentOrTheEndStops)
{
    const struct
    {
        const char* text;
        const char* next; // null: none on the line
    } cases[] = {
        {"key value", "value"},   {"key\tvalue", "value"}, {"key\rvalue", "value"}, {"key\r\nvalue", nullptr},
        {"key\nvalue", nullptr}, {"key // value", nullptr}, {"key", nullptr},     {"key \"a\nb\"", "a\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        text.push_back(0);
        CTokenizer tok;
        tok.Init(&text[0]);
        MapToken key, value;
        ASSERT_TRUE(tok.Next(key, false));
        char* const after = tok.GetPosition();
        ASSERT_EQ(tok.Peek(value, false), c.next != nullptr);
        EXPECT_EQ(tok.GetPosition(), after);
        ASSERT_EQ(tok.Next(value, false), c.next != nullptr);
        if (c.next)
            EXPECT_EQ(std::string(value.Text(), value.Length()), c.next);
        else
            EXPECT_EQ(tok.GetPosition(), after);
    }
}

// A CR that no LF follows ends a line as LF does for the lines counted (inside quotes and comments
// too) and for the lines passed over; CR LF is one line end. A comment runs to its LF past a CR
// alone, but in a text that holds no LF at all it ends at a CR.
TEST(Tokenizer, EveryKindOfLineEndCounts)
{
    using V = std::vector<Tok>;
    for (const char* e : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(e[0] == '\n' ? "LF" : e[1] ? "CR LF" : "CR");
        const std::string n = e;
        EXPECT_EQ(Tokens("// first line" + n + "a b" + n + n + "c // d e" + n + "\"x" + n + "y\" f" + n + "g"),
                  V({{"a", 2}, {"b", 2}, {"c", 4}, {"x" + n + "y", 5}, {"f", 6}, {"g", 7}}));
        std::string text = "  tok rest" + n + "last";
        text.push_back(0);
        CTokenizer tok;
        tok.Init(&text[0]);
        MapToken t;
        ASSERT_TRUE(tok.Next(t));
        EXPECT_TRUE(tok.SkipRestOfLine());
        EXPECT_EQ(tok.GetLine(), 2);
        ASSERT_TRUE(tok.Next(t));
        EXPECT_EQ(std::string(t.Text(), t.Length()), "last");
        EXPECT_FALSE(tok.SkipRestOfLine()); // no final line end
        EXPECT_EQ(tok.GetPosition(), &text[0] + text.size() - 1);
    }
    EXPECT_EQ(Tokens("a\r\r\nb\n\rc\r"), V({{"a", 1}, {"b", 3}, {"c", 5}}));
    // A comment past a CR alone in a text with LF; up to the CR in a text without any.
    EXPECT_EQ(Tokens("// a\r}\nb"), V({{"b", 3}}));
    EXPECT_EQ(Tokens("// a\r}\rb"), V({{"}", 2}, {"b", 3}}));
}

// Marks compare by their bytes, bare or in quotes; a mark with bytes stuck to it begins with it.
TEST(Tokenizer, MarksBareOrQuoted)
{
    std::string text = "} \"}\" }} \"}}\" ( \"(\" (1";
    text.push_back(0);
    CTokenizer tok;
    tok.Init(&text[0]);
    std::vector<MapToken> marks;
    MapToken t;
    while (tok.Next(t))
        marks.push_back(t);
    ASSERT_EQ(marks.size(), 7u);
    EXPECT_TRUE(marks[0].Is('}'));
    EXPECT_TRUE(marks[1].Is('}'));
    EXPECT_FALSE(marks[2].Is('}'));
    EXPECT_TRUE(marks[2].BeginsWith('}'));
    EXPECT_EQ(marks[2].AfterMark(), marks[2].start + 1);
    EXPECT_FALSE(marks[3].BeginsWith('}'));
    EXPECT_TRUE(marks[4].Is('('));
    EXPECT_TRUE(marks[5].Is('('));
    EXPECT_EQ(marks[5].AfterMark(), marks[5].end);
    EXPECT_TRUE(marks[6].BeginsWith('('));
    EXPECT_FALSE(marks[6].Is('('));
}

TEST(Tokenizer, ParseShortTable)
{
    struct Case
    {
        const char* text;
        short value;
        int consumed;
    } cases[] = {
        {"-12", -12, 3}, {"1-2", -12, 3}, {"+5", 0, 0}, {"7.5", 7, 1}, {"70000", 4464, 5}, {"", 0, 0}, {"12 3", 12, 2},
    };
    for (const Case& c : cases) {
        std::string s = c.text;
        char* p = &s[0];
        EXPECT_EQ(ParseShort(&p), c.value) << c.text;
        EXPECT_EQ(p - &s[0], c.consumed) << c.text;
    }
    std::string s = " (\t) x";
    char* p = &s[0];
    SkipPunctuation(&p);
    EXPECT_EQ(*p, 'x');
}

TEST(Tokenizer, NumbersAndRounding)
{
    struct Case
    {
        const char* text;
        double value;
    } cases[] = {{"12.5", 12.5}, {"-0", 0}, {"-1285.65685", -1285.65685}, {".25", 0.25}, {"1e2", 100}};
    for (const Case& c : cases) {
        std::string s = c.text;
        char* p = &s[0];
        double v = 0;
        ASSERT_TRUE(ParseNumber(&p, v)) << c.text;
        EXPECT_NEAR(v, c.value, 1e-9) << c.text;
        EXPECT_EQ(*p, 0) << c.text;
    }
    std::string word = "x1";
    char* p = &word[0];
    double v;
    EXPECT_FALSE(ParseNumber(&p, v));
    EXPECT_EQ(p, &word[0]);
    EXPECT_EQ(RoundCoord(15.5), 16);
    EXPECT_EQ(RoundCoord(-15.5), -15);
    EXPECT_EQ(RoundCoord(40000), 32767);
}

// A coordinate is what RoundCoord makes of ParseNumber's value, and the reading stops at the same
// place: integers (read as integers), fractions, exponents, clamped and overlong numbers, signs
// without digits and words.
TEST(Tokenizer, CoordinatesAsRoundedNumbers)
{
    const char* cases[] = {"12 ",     "-0)",     "+7",       "-32768",  "-32769",   "32767",  "32768",
                           "99999",   "-99999",  "12.5",     "-12.5",   "-1285.6x", ".25",    "1e2",
                           "3e",      "4E+1 ",   "5e-1",     "7.",      "-",        "+",      "x1",
                           "-.5",     "0001",    "123456789012345678901234", "-123456789012345678", ""};
    for (const char* text : cases) {
        std::string a = text, b = text;
        char* pa = &a[0];
        char* pb = &b[0];
        double v = 0;
        short coord = 1234;
        const bool number = ParseNumber(&pa, v);
        EXPECT_EQ(ParseCoord(&pb, coord), number) << text;
        EXPECT_EQ(pb - &b[0], pa - &a[0]) << text;
        if (number)
            EXPECT_EQ(coord, RoundCoord(v)) << text;
        else
            EXPECT_EQ(coord, 1234) << text;
    }
}

TEST(Tokenizer, SmallHelpers)
{
    EXPECT_EQ(FloorPowerOfTwo(0), 0);
    EXPECT_EQ(FloorPowerOfTwo(1), 1);
    EXPECT_EQ(FloorPowerOfTwo(5), 4);
    EXPECT_EQ(FloorPowerOfTwo(64), 64);
    EXPECT_EQ(FloorPowerOfTwo(255), 128);
    EXPECT_EQ(FloorPowerOfTwo(-3), 0);
    EXPECT_EQ(SignWithTolerance(0.01f), 0.0f);
    EXPECT_EQ(SignWithTolerance(-0.01f), 0.0f);
    EXPECT_EQ(SignWithTolerance(0.02f), 1.0f);
    EXPECT_EQ(SignWithTolerance(-0.02f), -1.0f);
    EXPECT_EQ(SignWithTolerance(std::numeric_limits<float>::quiet_NaN()), -1.0f);
    short a = 1, b = 2;
    SwapShort(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

class RootPaths : public ModelTest
{
};

TEST_F(RootPaths, RelativeOnlyAtASeparatorAndIgnoringCase)
{
    struct Case
    {
        const char* root;
        const char* path;
        const char* result;
    } cases[] = {
        {"C:\\game", "C:\\game\\maps\\a.map", "maps\\a.map"},
        {"C:\\game", "c:\\GAME\\wads", "wads"},
        {"C:\\game", "C:\\gamedata\\x.wad", "C:\\gamedata\\x.wad"}, // a longer name, not below the root
        {"C:\\game", "C:\\game", ""},
        {"C:\\game\\", "C:\\game\\id1", "id1"},
        {"C:\\game", "D:\\other", "D:\\other"},
        {"", "C:\\game\\x", "C:\\game\\x"},
    };
    for (const Case& c : cases) {
        services->WriteProfileString("Project Settings", "Root Path", c.root);
        CString path = c.path;
        MakeRootRelative(path);
        EXPECT_STREQ(path, c.result) << c.root << " | " << c.path;
    }
}

TEST_F(RootPaths, AbsoluteLeavesDrivesAndRootedPaths)
{
    services->WriteProfileString("Project Settings", "Root Path", "C:\\game");
    struct Case
    {
        const char* path;
        const char* result;
    } cases[] = {
        {"maps\\a.map", "C:\\game\\maps\\a.map"}, {"D:\\x", "D:\\x"}, {"\\net\\x", "\\net\\x"},
        // A share and a device path, with "\\" or "/".
        {"\\\\srv\\share\\x", "\\\\srv\\share\\x"}, {"//srv/share/x", "//srv/share/x"},
        {"\\\\?\\D:\\x", "\\\\?\\D:\\x"}, {"/net/x", "/net/x"}};
    for (const Case& c : cases) {
        CString path = c.path;
        MakeRootAbsolute(path);
        EXPECT_STREQ(path, c.result) << c.path;
    }
    services->WriteProfileString("Project Settings", "Root Path", "");
    CString path = "maps";
    MakeRootAbsolute(path);
    EXPECT_STREQ(path, "maps");
}

} // namespace

// A tokenizer on a copy of the text, with the NUL that the tokenizer reads after it.
struct OnText
{
    explicit OnText(const std::string& t) : text(t + '\0') { tok.Init(&text[0], t.size()); }
    OnText(const OnText&) = delete;
    std::string text;
    CTokenizer tok;
};

// What a face line's reader asks of the rest of a line: whether anything but white space, or a NUL,
// stands before its next token or its end; and what the token after a given one is.
TEST(Tokenizer, TheRestOfALine)
{
    const struct
    {
        std::string text;
        bool onlyWhiteSpace, nul;
    } cases[] = {
        {"a  \t b", true, false},      {"a \r\n", true, false},          {"a // c\x01", true, false},
        {"a \x01 b", false, false},    {std::string("a \0 b", 5), false, true}, {std::string("a \0\n", 4), false, true},
        {"a \n\x01", true, false},     {"a", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OnText on(c.text);
        CTokenizer& tok = on.tok;
        MapToken a;
        ASSERT_TRUE(tok.Next(a, false));
        MapToken b;
        char* stop = nullptr;
        tok.Peek(b, false, &stop);
        EXPECT_EQ(tok.OnlyWhiteSpaceUpTo(stop), c.onlyWhiteSpace);
        EXPECT_EQ(tok.NulBeforeNextOnLine(), c.nul);
    }
    std::string text = "( 1 \"x y\"\n2";
    text.push_back(0);
    CTokenizer tok;
    tok.Init(&text[0]);
    MapToken open, t;
    ASSERT_TRUE(tok.Next(open));
    ASSERT_TRUE(tok.PeekAfter(open, t, false));
    ASSERT_TRUE(tok.PeekAfter(t, t, false));
    EXPECT_EQ(std::string(t.Text(), t.Length()), "x y");
    EXPECT_FALSE(tok.PeekAfter(t, t, false)); // the line ends
    ASSERT_TRUE(tok.PeekAfter(t, t, true));
    EXPECT_EQ(t.line, 2);
    EXPECT_EQ(tok.GetPosition(), open.end); // left where it was
}

// The rest of a line as a reader passes it over ends where SkipRestOfLine ends it: at a CR alone
// too, where the compilers' line (Next without crossLine) runs on to a number on the next line.
TEST(Tokenizer, WhatIsPassedOverEndsWithTheLine)
{
    const struct
    {
        std::string text;
        const char* onLine; // the token after "a" on its line, or null
        size_t lineEnd;     // where the line ends
        const char* compilers; // the token after "a" on the compilers' line, or null
        size_t stop;           // where the look along the line ends: its token, line end or comment
    } cases[] = {
        {"a 7\r( b", "7", 3, "7", 2},   {"a \r7 b", nullptr, 2, "7", 2},   {"a \r\n7", nullptr, 3, nullptr, 3},
        {"a \n7", nullptr, 2, nullptr, 2}, {"a \r\r\n7", nullptr, 2, nullptr, 2}, {"a", nullptr, 1, nullptr, 1},
        {"a // c\r7", nullptr, 6, nullptr, 2}, {"a \t \r \r7", nullptr, 4, "7", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OnText on(c.text);
        MapToken a, t;
        ASSERT_TRUE(on.tok.Next(a, false));
        CTokenizer skipped = on.tok;
        EXPECT_EQ(skipped.SkipRestOfLine(), c.lineEnd < c.text.size());
        EXPECT_EQ(skipped.GetPosition(), &on.text[0] + std::min(c.lineEnd + 1, c.text.size()));
        char* stop = nullptr;
        ASSERT_EQ(on.tok.PeekOnLine(t, &stop), c.onLine != nullptr);
        if (c.onLine) {
            EXPECT_EQ(std::string(t.Text(), t.Length()), c.onLine);
        }
        EXPECT_EQ(stop, &on.text[0] + c.stop);
        ASSERT_EQ(on.tok.Peek(t, false), c.compilers != nullptr);
        if (c.compilers) {
            EXPECT_EQ(std::string(t.Text(), t.Length()), c.compilers);
        }
        EXPECT_EQ(on.tok.GetPosition(), a.end); // left where it was
    }
}

// A kept block's text is its tokens' span as Next frames them: a quote the text never closes is
// closed where its token ends (in a brush, after its word where that token stops before the brush's
// "}" or runs on over the brush's end), and in a text without LF a comment's CR gets an LF after it;
// what lies past the block is not mended.
TEST(Tokenizer, KeptTextMendsWhatTheBlocksTokensNeed)
{
    const struct
    {
        std::string text, block, kept;
        bool wordsAlone = false; // a brush's, whose reader takes a quote's word alone
    } cases[] = {
        {"{\n( \"x\n}\n", "{\n( \"x", "{\n( \"x\""},
        {"{\r// c\r}\r", "{\r// c\r}", "{\r// c\r\n}"},
        {"{\n// c\r}\n}", "{\n// c\r}\n}", "{\n// c\r}\n}"},
        {"{ a } \"b", "{ a }", "{ a }"},
        // A quote whose token stops before a "}" of its line is closed there; in a brush, one whose
        // token stops before the brush's "}" or runs to the block's end or past it, after its word.
        {"{ ( \"x 0 }\n}\n", "{ ( \"x 0 }", "{ ( \"x 0\" }"},
        {"{ ( \"x 0 }\n}\n", "{ ( \"x 0 }", "{ ( \"x\" 0 }", true},
        {"{ ( \" 0 } }", "{ ( \" 0 }", "{ ( \"\" 0 }", true},
        {"{\n( \"x 0\n}\n", "{\n( \"x 0\n}", "{\n( \"x 0\"\n}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OnText on(c.text);
        bool mended = false;
        const CString kept = on.tok.KeptText(&on.text[0], &on.text[0] + c.block.size(), &mended, c.wordsAlone);
        EXPECT_EQ(std::string(static_cast<LPCSTR>(kept)), c.kept);
        EXPECT_EQ(mended, c.kept != c.block);
    }
}

// Whether the compilers read pairs from a key on, asked after the key: the first key that asks looks
// along the line once, and the keys after it (on its line, asked in any order, one framed from the
// middle of a token too) get the same answer as a look of their own would give. The answer is where
// the pairs end (the text from there), or none when a key of them has no value on its line or they
// end at a "}" that the next entity's "{" (on its line or a later one) or the text's end does not
// follow, nor the "{" of a brush on its line whose faces the compilers read on after as pairs.
TEST(Tokenizer, PairsFromAKeyEndWhereTheCompilersEndThem)
{
    const struct
    {
        std::string text;
        std::vector<std::pair<size_t, const char*>> asks; // the key, by where its token ends, and the answer
    } cases[] = {
        {"(x } (x } z", {{2, nullptr}, {7, nullptr}, {11, nullptr}, {4, nullptr}}},
        {"(x } (x } z }", {{2, ""}, {7, ""}, {4, nullptr}}},
        {"a b } { c", {{1, "} { c"}, {7, ""}}},
        {"a b }\n// c\n\"{\" c", {{1, "}\n// c\n\"{\" c"}}},
        {"a b }", {{1, "}"}}},
        {"a b } c d", {{1, nullptr}, {7, ""}, {3, ""}}},
        {"a b }\nc d", {{1, nullptr}}},
        {"a b c", {{1, nullptr}, {3, ""}}},
        {"a b \"}\" c\nd e", {{1, nullptr}, {7, "\nd e"}}},
        {"a b\nc d", {{1, "\nc d"}}},
        {"a b // c d", {{1, " // c d"}}},
        {"(x\r}\r(x\r}\rz", {{2, nullptr}, {7, nullptr}}},
        {"(x\r}\r(x\r}\r", {{2, "\r"}, {7, "\r"}}},
        {"a }b c", {{4, ""}, {1, nullptr}}}, // "b" framed after the "}" stuck to it ends with "}b"
        // A brush's "{" after the "}": the compilers read its faces as pairs up to the next brace of the
        // "}"'s place, and read on where they read on after that one.
        {"a b } { ( c } }", {{1, nullptr}}},
        {"a b } { ( c } { d e }", {{1, "} { ( c } { d e }"}}},
        {"a b } { ( c d } { e f }", {{1, "} { ( c d } { e f }"}}},
        {"a b } { ( c d } }", {{1, "} { ( c d } }"}}},
        {"a b } { ( c d", {{1, nullptr}}},
        {"a b }\n{ ( c d } }", {{1, "}\n{ ( c d } }"}}},
        {"a b }\n{ ( c d\n}", {{1, nullptr}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OnText on(c.text);
        CCompilersReading theirs(on.tok);
        for (const auto& ask : c.asks) {
            SCOPED_TRACE(ask.first);
            on.tok.SetPosition(&on.text[0] + ask.first);
            const char* end = nullptr;
            ASSERT_EQ(theirs.PairsEnd(on.tok, end), ask.second != nullptr);
            if (ask.second) {
                EXPECT_EQ(std::string(end), ask.second);
            }
        }
    }
}

// Pairs that run over a token at which the compilers refuse the text do not read on: a token longer
// than their room for one (127 bytes, without quotes), a quote that the text never closes, a key
// longer than their room for a key (30 bytes); a value may be longer than a key. Pairs that end before
// it read on, and so do those of a key after it.
TEST(Tokenizer, PairsOverATokenTheCompilersRefuseDoNotReadOn)
{
    const std::string word127(127, 'x'), word128(128, 'x'), key30(30, 'k'), key31(31, 'k');
    const std::string after = "a \"" + word128 + "\" c d }";
    const struct
    {
        std::string text;
        size_t key; // where the key that asks ends
        bool pairs;
    } cases[] = {
        {"a \"" + word127 + "\" }", 1, true},
        {"a \"" + word128 + "\" }", 1, false},
        {"a " + word128 + " }", 1, false},
        {"a \"b", 1, false},
        {"a b " + key30 + " c }", 1, true},
        {"a b " + key31 + " c }", 1, false},
        {"a " + key31 + " }", 1, true},
        {"a b } { c \"" + word128 + "\" }", 1, true},
        {after, after.find(" c ") + 2, true},
        {after, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OnText on(c.text);
        on.tok.SetPosition(&on.text[0] + c.key);
        const char* end = nullptr;
        CCompilersReading theirs(on.tok);
        EXPECT_EQ(theirs.PairsEnd(on.tok, end), c.pairs);
    }
}

// The double quote that closes a quoted token whose word a brush's reader takes alone is a word of its
// own where its quoted token would hold a separator (a blank, a line end): with the quote that it
// closes it is one damage, and it takes none of the text after it. One whose quoted token holds none
// is a quoted token as any other.
TEST(Tokenizer, TheQuoteThatClosesAWordTakenAloneIsAWord)
{
    const struct
    {
        std::string text;
        std::vector<std::string> after; // the tokens after the word, as the text has them
        bool left;                      // the first of them is the quote left
    } cases[] = {
        {"\"a b\n\" c\" d", {"b", "\"", "c\"", "d"}, true},
        {"\"a b\n\"\n}\n{ \"k\" v", {"b", "\"", "}", "{", "\"k\"", "v"}, true},
        {"\"a b\n\"c\" d", {"b", "\"c\"", "d"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OnText on(c.text);
        MapToken quoted, word, t;
        ASSERT_TRUE(on.tok.Next(quoted));
        ASSERT_TRUE(CTokenizer::WordOfQuote(quoted, word));
        on.tok.TakeWordOfQuote(quoted, word);
        std::vector<std::string> after;
        bool left = false;
        while (on.tok.Next(t)) {
            left = left || on.tok.IsLeftQuote(t);
            after.emplace_back(t.start, t.end);
        }
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(left, c.left);
    }
}

// What a reader passes over after damage ends at the line's end (LF, or a CR alone), or before the
// first token on the line that it reads again, which comes next; a double quote that begins a word is
// passed over with that word alone, not with the words and line ends up to the next double quote.
TEST(Tokenizer, WhatIsPassedOverEndsAtTheLinesEndOrWhereTheReadGoesOn)
{
    const struct
    {
        std::string text;
        bool more;        // the text goes on after it
        const char* next; // the text from where it ends
    } cases[] = {
        {"a b } c", true, "} c"},     {"a b\nc }", true, "c }"},      {"a b\rc }", true, "c }"},
        {"a \"b\nc\" }", true, "c\" }"}, {"a b", false, ""},          {"a // } c\nd", true, "d"},
        {"a b}c }", true, "}"},    {"a \"}\" c", true, "\"}\" c"}, {"a \"b } c\" d", true, "} c\" d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OnText on(c.text);
        MapToken a;
        ASSERT_TRUE(on.tok.Next(a, false));
        EXPECT_EQ(on.tok.SkipRestOfLineUpTo([](const MapToken& t) { return *t.Text() == '}'; }), c.more);
        EXPECT_EQ(std::string(on.tok.GetPosition()), c.next);
    }
}
