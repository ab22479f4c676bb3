// The tokenizer every reader of map text uses, and small shared helpers.
#pragma once
#include "afx.h"
#include <cstring>
#include <vector>

// The one tokenizer of map text: every reader (the entities, their pairs, the brushes and their
// face lines; an open, an import, a paste, a drop) frames the text with it, as the map compilers
// read it, so that a map they build is read as they read it.
//
// A token is what the compilers' GetToken gives: a double quote that begins a token begins a quoted
// token, which runs to the next double quote, line ends and all; any other token runs to the next
// separator (a double quote inside it is one of its bytes). Separators are every byte up to the
// blank's code and every byte from 0x80 on (the compilers compare bytes as signed). A comment
// ("//" where a token would begin) runs to its LF.
//
// Two line ends, each for its own purpose:
// - For the compilers a line ends at LF only: a key's value, a face's numbers and its points'
//   closing parentheses are read within the line (a CR alone among them is a blank).
// - The lines counted for the messages, and those passed over when the reader gives up on text,
//   end at LF or at a CR that no LF follows (CR LF is one line end, its CR part of the line).
//
// Where the reader parts from the compilers, on purpose:
// - A NUL byte is the end of the text to the compilers; here it separates tokens as the other
//   control bytes do (inside quotes it is part of the token), so that nothing after it is lost.
// - A text that holds no LF at all, whose lines all end with a CR alone, ends its comments at a CR:
//   read as the compilers read it, its first comment would run to the end of the file.
// - A double quote whose closing quote the text does not hold (the compilers stop there) ends its
//   token at its line's end, so that the braces a save closes the text with are not taken into it;
//   or before a word of that line that begins a block or a face (a brace, a face's "("), so that on
//   one long line (a map written on one line) it takes no more of the text than on lines of their
//   own; the white space before either is not its.
//
// The text is read to its length, not to a NUL byte. The byte after it must be there (a NUL): the
// scans look one byte ahead.
struct MapToken
{
    char* start = nullptr; // its first byte: the opening quote of a quoted token
    char* end = nullptr;   // the byte after it: after the closing quote of a quoted one
    int line = 0;          // the line it begins on
    int endLine = 0;       // the line it ends on (a quoted token may hold line ends)
    bool quoted = false;
    bool closed = true; // false: a quoted token without its closing quote, cut at its line's end or a brace

    // Its bytes, without the quotes of a quoted one.
    const char* Text() const { return quoted ? start + 1 : start; }
    size_t Length() const { return static_cast<size_t>(end - Text()) - (quoted && closed ? 1 : 0); }
    // Whether the compilers read it: they refuse the text at a token longer than their room for one
    // (127 bytes, without the quotes) and at a double quote that the text never closes. A reader
    // that follows them over damage (a quoted word read through, a brace read as a pair) goes no
    // further than such a token.
    bool CompilersRead() const { return closed && Length() <= kCompilerTokenBytes; }
    static constexpr size_t kCompilerTokenBytes = 127;
    // Whether it is the one byte c, bare or in quotes, as the compilers compare tokens: "}" in
    // quotes ends a block as } does. A quote that is not closed is no mark.
    bool Is(char c) const { return (closed || !quoted) && Length() == 1 && *Text() == c; }
    // Whether it begins with the byte c, or is that byte in quotes: the reader's way of taking a
    // mark with bytes stuck to it ("}}") where the compilers would give up.
    bool BeginsWith(char c) const { return quoted ? Is(c) : *start == c; }
    // The byte after the mark that it begins with (see BeginsWith).
    char* AfterMark() const { return quoted ? end : start + 1; }
    // Whether it is a word that begins with "{" and has bytes stuck to it ("{x"), not in quotes: the
    // compilers read a word, the reader a brace that the bytes follow.
    bool IsGluedOpen() const { return !quoted && *start == '{' && end - start > 1; }
    // Whether such a word goes on with a face's "(" ("{("): a brush's "{" with its first face stuck to
    // it.
    bool IsGluedFace() const { return IsGluedOpen() && start[1] == '('; }
};

class CTokenizer
{
public:
    CTokenizer() = default;
    // A copy is a look ahead of the tokenizer (or back): what it passes over is counted with the
    // tokenizer's own looks (see LookedAgain). A tokenizer and its copies are used on one thread.
    CTokenizer(const CTokenizer& other);
    CTokenizer& operator=(const CTokenizer& other);
    ~CTokenizer();

    // The text runs to the buffer's first NUL.
    void Init(char* buffer);
    // The text is the length bytes of the buffer, NUL bytes and all; the byte after them must be
    // there (a NUL).
    void Init(char* buffer, size_t length);

    // The next token. With crossLine it is looked for across line ends and comments; without, as
    // the compilers look for a key's value or a face's next number: an LF, a comment or the text's
    // end before it means that the line holds no more. False when there is none; the position is
    // then where it was.
    bool Next(MapToken& token, bool crossLine = true)
    {
        // Inline, the case of nearly every token of a map (a face line's twenty among them): spaces,
        // then a token that no quote or slash begins. Every other case is the scan's.
        // The byte after the text is a NUL: it ends the spaces and the token without a bound check.
        const BYTE* p = m_pos;
        while (*p == ' ')
            ++p;
        if (p >= m_end || IsSeparator(static_cast<char>(*p)) || *p == '"' || *p == '/')
            return NextScanned(token, crossLine);
        token.start = const_cast<char*>(reinterpret_cast<const char*>(p));
        token.line = m_line;
        token.endLine = m_line;
        token.quoted = false;
        token.closed = true;
        // The token's end eight bytes at a time, without a branch per byte: a byte is a separator
        // when its high bit is set or, below 0x80, when adding 0x5F leaves the high bit clear.
        ++p;
        for (;;) {
            if (m_end - p < 8) {
                while (!IsSeparator(static_cast<char>(*p)))
                    ++p;
                break;
            }
            unsigned long long w;
            std::memcpy(&w, p, 8);
            const unsigned long long separators =
                (~((w & 0x7F7F7F7F7F7F7F7Full) + 0x5F5F5F5F5F5F5F5Full) | w) & 0x8080808080808080ull;
            if (separators) {
                p += __builtin_ctzll(separators) >> 3;
                break;
            }
            p += 8;
        }
        token.end = const_cast<char*>(reinterpret_cast<const char*>(p));
        m_pos = const_cast<BYTE*>(p);
        return true;
    }
    // The next token on the line, as Next(token, false) finds it, read as a number in one go, for a
    // reader that expects one: read(p) reads a number from the token's first byte and gives the
    // byte after it (null when no number stands there). When a separator stands there, the number
    // is the whole token: the position moves after it, and that is returned. Otherwise null, the
    // position where it was, for Next to frame the token.
    template <class Read>
    char* NextNumber(Read read)
    {
        char* p = reinterpret_cast<char*>(m_pos);
        while (*p == ' ')
            ++p;
        if (p >= reinterpret_cast<char*>(m_end) || IsSeparator(*p) || *p == '"' || *p == '/')
            return nullptr;
        char* const after = read(p);
        if (!after || !IsSeparator(*after))
            return nullptr;
        m_pos = reinterpret_cast<BYTE*>(after);
        return after;
    }
    // Whether the line ends at the position, with nothing before its LF but a CR.
    bool LineEndsHere() const { return *m_pos == '\n' || (*m_pos == '\r' && m_pos[1] == '\n'); }
    // Whether the next token on the line, as Next(token, false) finds it, is the one byte c, not in
    // quotes: then the position moves after it. Otherwise the position stays where it was.
    bool NextIsMark(char c)
    {
        char* p = reinterpret_cast<char*>(m_pos);
        while (*p == ' ')
            ++p;
        if (p >= reinterpret_cast<char*>(m_end) || *p != c || !IsSeparator(p[1]))
            return false;
        m_pos = reinterpret_cast<BYTE*>(p + 1);
        return true;
    }
    // The next token as Next finds it, the position left where it is. stop (when given) is where
    // the look ended: the token's first byte, or where its line or the text ended.
    bool Peek(MapToken& token, bool crossLine = true, char** stop = nullptr) const;
    // The token after previous (one this tokenizer gave) as Next would find it there, the position
    // left where it is: for a reader that looks ahead more than one token.
    bool PeekAfter(const MapToken& previous, MapToken& token, bool crossLine) const;
    // Moves to the token's first byte (found by Peek), on the line it begins on.
    void MoveTo(const MapToken& token);
    // Moves to end (a token's end), on the line the token ends on.
    void MoveAfter(char* end, int line)
    {
        MoveBackCounted(reinterpret_cast<BYTE*>(end));
        m_pos = reinterpret_cast<BYTE*>(end);
        m_line = line;
    }
    // Passes over the rest of the line, its line end included (LF or a CR alone); false, the
    // position at the text's end, when the line is the text's last.
    bool SkipRestOfLine();
    // Passes over the rest of the line as SkipRestOfLine does, but only up to the first token on it
    // that the reader reads again (resumes(token) true), which is left to come next: on a long line
    // (a map written on one line) what follows the damage that a reader passes over is read as it is
    // on lines of their own. A double quote that begins a word is passed over with that word alone
    // (see WordOfQuote): it takes neither the line's end nor the words after it; in a brush (inBrush)
    // the double quote that would have closed it is left (see TakeWordOfQuote). False, the position
    // at the text's end, when the text ends first.
    template <class Resumes>
    bool SkipRestOfLineUpTo(Resumes resumes, bool inBrush = false)
    {
        MapToken t, word;
        while (PeekOnLine(t)) {
            const bool alone = WordOfQuote(t, word);
            if (resumes(alone ? word : t)) {
                MoveTo(t);
                return true;
            }
            if (alone && inBrush)
                TakeWordOfQuote(t, word);
            else
                MoveAfter(alone ? word.end : t.end, alone ? word.endLine : t.endLine);
        }
        return SkipRestOfLine();
    }
    // Moves after the word of a quoted token (see WordOfQuote) that the reader of a brush takes alone.
    // The double quote that closes the quoted token is then left: a quoted token that would begin
    // there and hold a separator is its word alone too (the double quote and the bytes stuck to it),
    // which the entity's reader passes over (see IsLeftQuote). Read as the compilers read it, it would
    // take the text after it up to the next double quote (a brush's "}", an entity's "{" and pairs):
    // with the quote that it closes it is one damage, and what follows reads as without it.
    void TakeWordOfQuote(const MapToken& quoted, const MapToken& word)
    {
        MoveAfter(word.end, word.endLine);
        if (quoted.closed)
            m_leftQuote = reinterpret_cast<const BYTE*>(quoted.end) - 1;
    }
    // Whether the token is the word of a double quote left so.
    bool IsLeftQuote(const MapToken& t) const
    {
        return !t.quoted && reinterpret_cast<const BYTE*>(t.start) == m_leftQuote;
    }
    // The double quote left by the last word taken so, or null.
    const char* LeftQuote() const { return reinterpret_cast<const char*>(m_leftQuote); }
    // Frames the tokens as where quote (null: none) was the double quote left by the last word taken
    // so: for a look at a block as its reader framed it, whatever words were taken alone since.
    void FrameLeftQuote(const char* quote) { m_leftQuote = reinterpret_cast<const BYTE*>(quote); }
    // Where a brush's text begins at start with a "{" that a double quote is stuck to ("{"x), the
    // double quote that its reader closed that quote with: the reader takes such a "{" alone and
    // reads on from the double quote, which begins a quoted token (where no brush before it left it,
    // see FrameLeftQuote); where that token holds a separator, the reader took its word alone and
    // left the double quote that closes it (see TakeWordOfQuote), which begins a word of the brush
    // ("x). Null where there is none. The compilers read the "{" and the double quote stuck to it as
    // one word: to them the double quote returned begins a quote of its own (see CompilersClose).
    const char* BraceQuoteLeft(const char* start) const;
    // The double quote that closes, as the compilers read the text, the quote that begins at quote:
    // the next double quote, before any NUL byte (where they stop reading); null where there is none.
    const char* CompilersClose(const char* quote) const;
    // The word that a quoted token's double quote begins, up to the next separator, when the quoted
    // token holds one (a blank, a line end): the compilers' quoted token runs on to the next double
    // quote, over line ends and the words between, where a reader that gives up on damage takes the
    // word alone. False (word not set) when the quoted token is that word, or is no quoted token.
    static bool WordOfQuote(const MapToken& token, MapToken& word)
    {
        if (!token.quoted)
            return false;
        const char* p = token.start + 1;
        while (p < token.end && !IsSeparator(*p))
            ++p;
        if (p == token.end)
            return false;
        word = token;
        word.end = const_cast<char*>(p);
        word.endLine = token.line;
        word.quoted = false;
        word.closed = true;
        return true;
    }
    // The next token as Peek(token, false) finds it, when it begins before the line's end where
    // SkipRestOfLine ends it (its LF or CR alone, or the text's end): what the rest of the line holds
    // for a reader that passes it over. (In a text whose lines end with a CR alone, the line that Next
    // without crossLine reads runs on past that CR, as the compilers read a value or a number.) stop
    // (when given) is where the look ended, no further than the line's end. It looks no further than
    // that token (or the line's end before it): a reader may ask it after every token of a line
    // however long the line is.
    bool PeekOnLine(MapToken& token, char** stop = nullptr) const;

    int GetLine() const { return m_line; }
    // Whether the token (one of this text) is the first of its line: only separators stand before it
    // on its line.
    bool BeginsItsLine(const MapToken& token) const;
    // Whether the text holds no LF: its lines, and its comments, end with a CR alone.
    bool HoldsNoLineFeed() const { return m_crOnly; }
    // Whether the tokenizer or a copy of it has passed over a comment of a text without LF (one that
    // ends at its CR): only then may what was read hold one.
    bool PassedACommentWithoutLf() const;
    // The text's lines are counted from line on (a piece of a longer text).
    void CountLinesFrom(int line) { m_line = line; }
    // The text that Init was given: its first byte and its length.
    char* TextStart() const;
    size_t TextLength() const;
    // Where the next scan starts (the first byte not yet consumed).
    char* GetPosition() const { return reinterpret_cast<char*>(m_pos); }
    // Moves within the line (a mark's own bytes passed over).
    void SetPosition(char* pos)
    {
        MoveBackCounted(reinterpret_cast<BYTE*>(pos));
        m_pos = reinterpret_cast<BYTE*>(pos);
    }

    // The bytes that the tokenizers of the program looked at again, beyond one pass along each of
    // their texts: those a look ahead passed over (they are read again when the reader gets there),
    // and those that a move back will have read again; added up when every copy of a text's
    // tokenizer is done with it. A reader that asks about what follows once per place looks at no
    // more than a small multiple of its text, however its lines run; a question answered by a look
    // to the end of a long line, again at each word of it, shows here.
    static unsigned long long LookedAgain();
    // A look along the text from a place of it other than the position: the token from from (a byte of
    // the text, on line) on, as Next would find it there. stop (when given) is where the look ended:
    // the token's first byte, or where its line or the text ended. The look is not counted: whoever
    // takes it counts what it passed over (see CountLook).
    bool PeekFrom(const char* from, int line, MapToken& token, bool crossLine, const char** stop = nullptr) const;
    // Counts a look ahead along the text (see LookedAgain): of the bytes from the position up to to,
    // or of that many bytes.
    void CountLook(const char* to) const { CountLook(reinterpret_cast<const BYTE*>(to)); }
    void CountLook(size_t bytes) const;
    // The tokens from here on framed as the map compilers frame them, for a look along the text as
    // they read it: a double quote left by a word taken alone begins a quoted token as any other (see
    // TakeWordOfQuote), the text ends at its first NUL byte, and a comment runs to its LF, or with
    // commentsEndAtCr, in a text without LF, to its CR as the reader ends it.
    void FrameAsTheCompilers(bool commentsEndAtCr);

    // Whether the separators from the position up to stop (where a Peek ended) are white space
    // alone: any other (a control byte, a byte from 0x80 on, a NUL) is not written back.
    bool OnlyWhiteSpaceUpTo(const char* stop) const;
    // Whether a NUL byte stands between the position and the line's next token, or its end: the
    // compilers' line (see Next without crossLine), or with crAloneEnds one that a CR alone ends too.
    bool NulBeforeNextOnLine(bool crAloneEnds = false) const;
    // Whether the whole text holds nothing but white space and comments (after a UTF-8
    // byte-order mark): an empty map, not a damaged one.
    bool HoldsOnlyWhiteSpaceAndComments() const;

    // The text from start (a token's first byte) to end (a token's end), a block that the reader
    // keeps as the file has it, as a save must hold it so that it is read back as it was read. A
    // save's lines end with CR LF and it may hold double quotes after the block, so two things are
    // mended: in a text that holds no LF, the CR that ends a comment gets an LF after it (a comment
    // runs to the LF); a double quote that the text never closes is closed where its token ends (after
    // a blank where it holds a brace or a parenthesis alone, which in quotes would be that mark).
    // In a brush (wordsAlone), whose reader takes such a quote with its word alone, one whose token
    // runs on to the block's end or past it (over the brush's "}"), or stops before a brace of its line
    // (the brush's "}"), is closed after its word: closed at the block's end, it would be read back as
    // a token holding that "}", and closed before the brace, as one holding the words after its own.
    // So is the quote of a word of the brush that a double quote after the block closes, unless
    // leaveOpen, as where the save writes that double quote after the brush (see
    // CMapTextRead::NoteQuoteWrittenAfter): written as it stands where the save writes it before the
    // brush, or not at all, the quote would take the save's text after the brush up to another double
    // quote. So is a word of the brush that the double quote begins that its reader closed a quote
    // stuck to the brush's "{" with (see BraceQuoteLeft), a quote of its own to the compilers, where a
    // double quote after the block closes it (not a brace or a parenthesis alone, which closed would
    // be read back otherwise). closedAfter (when given) gets that double quote, or null. Only texts
    // that the compilers refuse hold any of these. mended (when given) tells whether anything was.
    // In a brush of a text that the compilers refuse as it stands (loneCrEndsLines: read as on lines
    // of its own, see HoldsLoneCr), a CR alone between tokens ends a line: it gets an LF, and
    // linesEnded (when given) tells so.
    CString KeptText(const char* start, const char* end, bool* mended = nullptr, bool wordsAlone = false,
                     bool* linesEnded = nullptr, const char** closedAfter = nullptr, bool leaveOpen = false,
                     bool loneCrEndsLines = false) const;
    // Whether a CR that no LF follows stands between start and end.
    static bool HoldsLoneCr(const char* start, const char* end);
    // A brush's kept text (from its "{" to its "}") that holds no line end, from a text on one line:
    // each face (a "(" after a word other than ")") and its last "}" get a CR LF before them, as on
    // lines of their own, its words taken between separators as the brush's reader took them (a quoted
    // word alone). False when it holds a line end, or nothing was given.
    static bool EndKeptBrushLines(CString& text);

    // Whether a byte separates tokens.
    static bool IsSeparator(char c) { return static_cast<signed char>(c) <= 32; }
    // Whether a separator is white space as a text shows it (a blank, a tab, a line end, a form
    // feed): one of the others (a control byte, a byte from 0x80 on, a NUL) that the reader passes
    // over is told, as it is not written back.
    static bool IsWhiteSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    }
    // Whether the byte at p (before end) ends its line for the count: LF, or a CR that no LF
    // follows.
    static bool IsLineEnd(const char* p, const char* end)
    {
        return *p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'));
    }

private:
    // What a tokenizer and its copies share: the text, the bytes they looked at again, and whether
    // they passed over a comment of a text without LF.
    struct Shared;
    void Share(const CTokenizer& other);
    void Release();
    // Counts a look ahead of the bytes up to (a look's end), from the position.
    void CountLook(const BYTE* to) const;
    // A move to p before the position: what lies between is read again.
    void MoveBackCounted(const BYTE* p)
    {
        if (p < m_pos)
            CountLook(static_cast<size_t>(m_pos - p));
    }
    bool NextScanned(MapToken& token, bool crossLine);
    // A byte that a kept block's text gets before at (see KeptText).
    struct Mend
    {
        const BYTE* at;
        char byte;
    };
    // The token from p (on line) on. stop (when given) is where the look ended: the token's first
    // byte, or where its line or the text ended. mends (when given) gets what a kept block holding
    // the bytes passed over would need.
    bool Scan(const BYTE* p, int line, MapToken& token, bool crossLine, const BYTE** stop,
              std::vector<Mend>* mends) const;
    // Whether a comment begins at p (before end).
    static bool BeginsComment(const BYTE* p, const BYTE* end) { return end - p >= 2 && p[0] == '/' && p[1] == '/'; }
    bool AtLineEnd(const BYTE* p) const
    {
        return IsLineEnd(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(m_end));
    }
    const BYTE* CommentEnd(const BYTE* p, int& lines) const;

    BYTE* m_pos = nullptr;
    BYTE* m_end = nullptr;
    int m_line = 1;
    bool m_crOnly = false; // the text holds no LF: its lines, comments too, end with a CR alone
    Shared* m_shared = nullptr; // with the tokenizer that Init made it for, and its copies
    const BYTE* m_leftQuote = nullptr; // see TakeWordOfQuote
    const BYTE* m_lookFrom = nullptr; // a copy: where its look began
};

short ParseShort(char** pp);
void SkipPunctuation(char** pp);
void SwapShort(short& a, short& b);
float SignWithTolerance(float v);
void MakeRootRelative(CString& path);
void MakeRootAbsolute(CString& path);
void PumpMessages(HWND hWnd);
int FloorPowerOfTwo(int n);

// A decimal number with an optional sign, fraction and exponent, its value the C library's strtod
// gives for those bytes; false (pointer unchanged) when no digit stands there.
bool ParseNumber(char** pp, double& value);
// The nearest 16-bit map coordinate of a value: floor(v + 0.5) as the exact sum would give it (a
// double just below a half is not carried up by the sum's rounding), clamped. Inline and without a
// library call: a map's load rounds every number it reads and every winding point.
inline short RoundCoord(double v)
{
    if (!(v >= -32768.5)) // NaN too
        return -32768;
    if (v >= 32766.5)
        return 32767;
    int t = static_cast<int>(v); // toward zero
    if (t > v)
        --t;
    // v - t is exact: t is v's whole part and |v| is far below 2^52.
    if (v - t >= 0.5)
        ++t;
    return static_cast<short>(t);
}
// RoundCoord(ParseNumber): what ParseCoord gives any number that is not a plain integer; *pInRange
// (when given) tells whether the value lay inside the 16-bit range, unclamped.
bool ParseCoordGeneral(char** pp, short& value, bool* pInRange = nullptr);
// A number read as RoundCoord(ParseNumber) gives it, with a plain integer (nearly every number of
// a map) read as one: its value is ready at once, not after a chain of double multiplications.
// Inline: a map's load reads fourteen numbers a face line.
inline bool ParseCoord(char** pp, short& value)
{
    char* p = *pp;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    char* digits = p;
    long long v = 0;
    while (*p >= '0' && *p <= '9' && p - digits < 18)
        v = v * 10 + (*p++ - '0');
    const bool fraction = *p == '.' || (*p >= '0' && *p <= '9') ||
                          ((*p == 'e' || *p == 'E') && ((p[1] >= '0' && p[1] <= '9') || p[1] == '-' || p[1] == '+'));
    if (p == digits || fraction) // no digit, a fraction, an exponent or a very long number
        return ParseCoordGeneral(pp, value);
    if (negative)
        v = -v;
    value = static_cast<short>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    *pp = p;
    return true;
}
