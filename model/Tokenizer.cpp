#include "Tokenizer.h"
#include "MapText.h"
#include "Services.h"
#include "WadPair.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdlib.h>
#include <string>
#include <utility>
#include <xmmintrin.h>

// What a tokenizer and its copies share.
struct CTokenizer::Shared
{
    int holders = 1;
    unsigned long long looked = 0;
    // The text that Init was given.
    char* text = nullptr;
    size_t length = 0;
    bool commentPassed = false; // see PassedACommentWithoutLf
};

bool CTokenizer::PassedACommentWithoutLf() const
{
    return m_shared && m_shared->commentPassed;
}

char* CTokenizer::TextStart() const
{
    return m_shared ? m_shared->text : nullptr;
}

size_t CTokenizer::TextLength() const
{
    return m_shared ? m_shared->length : 0;
}

static std::atomic<unsigned long long> s_lookedAgain{0};

unsigned long long CTokenizer::LookedAgain()
{
    return s_lookedAgain.load();
}

CTokenizer::CTokenizer(const CTokenizer& other)
    : m_pos(other.m_pos), m_end(other.m_end), m_line(other.m_line), m_crOnly(other.m_crOnly),
      m_leftQuote(other.m_leftQuote)
{
    Share(other);
}

CTokenizer& CTokenizer::operator=(const CTokenizer& other)
{
    if (this == &other)
        return *this;
    Release();
    m_pos = other.m_pos;
    m_end = other.m_end;
    m_line = other.m_line;
    m_crOnly = other.m_crOnly;
    m_leftQuote = other.m_leftQuote;
    Share(other);
    return *this;
}

CTokenizer::~CTokenizer()
{
    Release();
}

void CTokenizer::Share(const CTokenizer& other)
{
    m_shared = other.m_shared;
    if (m_shared)
        ++m_shared->holders;
    m_lookFrom = m_pos;
}

void CTokenizer::Release()
{
    if (!m_shared)
        return;
    // A copy's way ahead was a look.
    if (m_lookFrom && m_pos > m_lookFrom)
        m_shared->looked += static_cast<unsigned long long>(m_pos - m_lookFrom);
    if (--m_shared->holders == 0) {
        s_lookedAgain += m_shared->looked;
        delete m_shared;
    }
    m_shared = nullptr;
    m_lookFrom = nullptr;
}

void CTokenizer::CountLook(size_t bytes) const
{
    if (m_shared)
        m_shared->looked += bytes;
}

void CTokenizer::CountLook(const BYTE* to) const
{
    if (to > m_pos)
        CountLook(static_cast<size_t>(to - m_pos));
}

void CTokenizer::Init(char* buffer)
{
    Init(buffer, std::strlen(buffer));
}

void CTokenizer::Init(char* buffer, size_t length)
{
    Release();
    m_shared = new Shared;
    m_pos = reinterpret_cast<BYTE*>(buffer);
    m_end = m_pos + length;
    m_line = 1;
    m_crOnly = length > 0 && std::memchr(buffer, '\n', length) == nullptr;
    m_leftQuote = nullptr;
    m_shared->text = buffer;
    m_shared->length = length;
}

// The scans below go through local pointers: a byte read through the buffer may, for all the
// compiler knows, be one of the tokenizer's own, which would make it reload them after every read.

// The first LF or CR from p on, or end. Eight bytes at a time: a word has a byte of value v when
// (w ^ v·ones) has a zero byte, and the lowest such byte of the test below is always a true one.
static const BYTE* NextLfOrCr(const BYTE* p, const BYTE* end)
{
    const unsigned long long ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    while (end - p >= 8) {
        unsigned long long w;
        std::memcpy(&w, p, 8);
        const unsigned long long lf = w ^ (ones * '\n'), cr = w ^ (ones * '\r');
        const unsigned long long found = (((lf - ones) & ~lf) | ((cr - ones) & ~cr)) & highs;
        if (found)
            return p + (__builtin_ctzll(found) >> 3);
        p += 8;
    }
    while (p < end && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

// The line end from p on (the LF of a CR LF, or a CR alone), or end.
static const BYTE* NextLineEnd(const BYTE* p, const BYTE* end)
{
    for (;;) {
        p = NextLfOrCr(p, end);
        if (p == end || CTokenizer::IsLineEnd(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end)))
            return p;
        ++p; // a CR before its LF
    }
}

void CTokenizer::MoveTo(const MapToken& token)
{
    MoveBackCounted(reinterpret_cast<BYTE*>(token.start));
    m_pos = reinterpret_cast<BYTE*>(token.start);
    m_line = token.line;
}

// The end of a comment from p on (its LF, or end); lines counts the CRs alone passed over in it,
// which the lines told count as line ends. In a text without LF, its first CR.
const BYTE* CTokenizer::CommentEnd(const BYTE* p, int& lines) const
{
    // Where the reader parts from the compilers: in a text without LF they would read the rest of
    // the file as the comment, and nothing of the map after it.
    if (m_crOnly) {
        if (m_shared)
            m_shared->commentPassed = true;
        return NextLfOrCr(p, m_end);
    }
    for (;;) {
        p = NextLfOrCr(p, m_end);
        if (p == m_end || *p == '\n')
            return p;
        if (AtLineEnd(p))
            ++lines;
        ++p;
    }
}

// Whether a word that begins at q (before end) begins a block or a face: a brace, or a "(" alone or
// with a number stuck to it.
static bool BeginsBlockOrFace(const BYTE* q, const BYTE* end)
{
    if (*q == '{' || *q == '}')
        return true;
    if (*q != '(' || q + 1 >= end)
        return *q == '(';
    const BYTE c = q[1];
    return CTokenizer::IsSeparator(static_cast<char>(c)) || (c >= '0' && c <= '9') || c == '-' || c == '+';
}

// Where a quoted token whose contents begin at p and which has no closing quote ends: at its
// line's end, or before a word of its line that begins a block or a face (on a line that holds more
// than one: a map written on one line), without the white space before either: a line's end and a
// blank are one to a text on one line.
static const BYTE* UnclosedEnd(const BYTE* p, const BYTE* end)
{
    const BYTE* e = NextLineEnd(p, end);
    for (const BYTE* q = p + 1; q < e; ++q) {
        if (CTokenizer::IsSeparator(static_cast<char>(q[-1])) && BeginsBlockOrFace(q, e)) {
            e = q;
            break;
        }
    }
    while (e > p && CTokenizer::IsWhiteSpace(static_cast<char>(e[-1])))
        --e;
    return e;
}

// The closing quote of a quoted token whose contents begin at p, or null (lines then unchanged);
// lines counts the line ends inside.
static const BYTE* ClosingQuote(const BYTE* p, const BYTE* end, int& lines)
{
    int inside = 0;
    for (; p < end; ++p) {
        if (*p == '"') {
            lines += inside;
            return p;
        }
        if (static_cast<unsigned>(*p - 10) <= 3 &&
            CTokenizer::IsLineEnd(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end)))
            ++inside;
    }
    return nullptr;
}

bool CTokenizer::Scan(const BYTE* p, int line, MapToken& token, bool crossLine, const BYTE** stop,
                      std::vector<Mend>* mends) const
{
    const BYTE* const end = m_end;
    for (;;) {
        // A NUL byte is passed over as a blank, where the reader parts from the compilers: to them
        // it ends the text, and whatever the file holds after it would be lost.
        while (p < end && IsSeparator(static_cast<char>(*p))) {
            if (*p == '\n') {
                if (!crossLine) {
                    if (stop)
                        *stop = p;
                    return false;
                }
                ++line;
            } else if (*p == '\r' && AtLineEnd(p)) {
                ++line; // a blank to the compilers, a line end to the count
            }
            ++p;
        }
        if (p >= end || !BeginsComment(p, end))
            break;
        if (!crossLine) {
            if (stop)
                *stop = p;
            return false;
        }
        int lines = 0;
        p = CommentEnd(p + 2, lines);
        line += lines;
        if (p >= end)
            break;
        ++p; // its line end
        ++line;
        if (mends && m_crOnly)
            mends->push_back({p, '\n'});
    }
    if (stop)
        *stop = p;
    if (p >= end)
        return false;
    token.start = const_cast<char*>(reinterpret_cast<const char*>(p));
    token.line = line;
    token.quoted = *p == '"';
    token.closed = true;
    if (token.quoted && p == m_leftQuote) {
        // A double quote left by a word taken alone: its word, where its quoted token would hold a
        // separator (see TakeWordOfQuote).
        const BYTE* word = p + 1;
        while (word < end && !IsSeparator(static_cast<char>(*word)))
            ++word;
        int lines = 0;
        const BYTE* close = ClosingQuote(p + 1, end, lines);
        if (!close || word < close) {
            token.quoted = false;
            token.end = const_cast<char*>(reinterpret_cast<const char*>(word));
            token.endLine = line;
            return true;
        }
    }
    if (token.quoted) {
        const BYTE* close = ClosingQuote(p + 1, end, line);
        token.closed = close != nullptr;
        p = close ? close + 1 : UnclosedEnd(p + 1, end);
        if (!close && mends) {
            // Closed where it ends. A quote of a brace or a parenthesis alone is closed after a blank:
            // closed right after it, it would be that mark in quotes, which every reader takes for the
            // mark; a quote that the text never closes is none.
            if (p == reinterpret_cast<const BYTE*>(token.start) + 2 && std::strchr("{}()", token.start[1]))
                mends->push_back({p, ' '});
            mends->push_back({p, '"'});
        }
    } else {
        while (p < end && !IsSeparator(static_cast<char>(*p)))
            ++p;
    }
    token.end = const_cast<char*>(reinterpret_cast<const char*>(p));
    token.endLine = line;
    return true;
}

bool CTokenizer::Peek(MapToken& token, bool crossLine, char** stop) const
{
    const BYTE* end = nullptr;
    const bool found = Scan(m_pos, m_line, token, crossLine, &end, nullptr);
    CountLook(found ? reinterpret_cast<const BYTE*>(token.end) : end);
    if (stop)
        *stop = const_cast<char*>(reinterpret_cast<const char*>(end));
    return found;
}

bool CTokenizer::PeekAfter(const MapToken& previous, MapToken& token, bool crossLine) const
{
    const BYTE* const from = reinterpret_cast<const BYTE*>(previous.end);
    const BYTE* end = from;
    const bool found = Scan(from, previous.endLine, token, crossLine, &end, nullptr);
    const BYTE* const to = found ? reinterpret_cast<const BYTE*>(token.end) : end;
    if (to > from)
        CountLook(static_cast<size_t>(to - from));
    return found;
}

bool CTokenizer::PeekFrom(const char* from, int line, MapToken& token, bool crossLine, const char** stop) const
{
    const BYTE* end = nullptr;
    const bool found =
        Scan(reinterpret_cast<const BYTE*>(from), line, token, crossLine, stop ? &end : nullptr, nullptr);
    if (stop)
        *stop = reinterpret_cast<const char*>(end);
    return found;
}

void CTokenizer::FrameAsTheCompilers(bool commentsEndAtCr)
{
    m_leftQuote = nullptr;
    m_crOnly = commentsEndAtCr;
    if (!m_shared)
        return;
    BYTE* const start = reinterpret_cast<BYTE*>(m_shared->text);
    if (void* nul = std::memchr(start, 0, static_cast<size_t>(m_end - start)))
        m_end = static_cast<BYTE*>(nul);
}

bool CTokenizer::NextScanned(MapToken& token, bool crossLine)
{
    if (!Scan(m_pos, m_line, token, crossLine, nullptr, nullptr))
        return false;
    m_pos = reinterpret_cast<BYTE*>(token.end);
    m_line = token.endLine;
    return true;
}

bool CTokenizer::BeginsItsLine(const MapToken& token) const
{
    const char* const text = m_shared ? m_shared->text : token.start;
    const char* p = token.start;
    while (p > text && IsSeparator(p[-1]) && !IsLineEnd(p - 1, reinterpret_cast<const char*>(m_end)))
        --p;
    return p == text || IsLineEnd(p - 1, reinterpret_cast<const char*>(m_end));
}

bool CTokenizer::OnlyWhiteSpaceUpTo(const char* stop) const
{
    for (const BYTE* p = m_pos; p < reinterpret_cast<const BYTE*>(stop); ++p)
        if (!IsWhiteSpace(static_cast<char>(*p)))
            return false;
    return true;
}

bool CTokenizer::NulBeforeNextOnLine(bool crAloneEnds) const
{
    MapToken t;
    const BYTE* stop = m_pos;
    Scan(m_pos, m_line, t, false, &stop, nullptr);
    CountLook(stop);
    if (crAloneEnds)
        for (const BYTE* p = m_pos; p < stop; ++p)
            if (AtLineEnd(p)) {
                stop = p;
                break;
            }
    return stop > m_pos && std::memchr(m_pos, 0, static_cast<size_t>(stop - m_pos)) != nullptr;
}

bool CTokenizer::HoldsOnlyWhiteSpaceAndComments() const
{
    const BYTE* p = m_pos;
    if (m_end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;
    while (p < m_end) {
        if (IsWhiteSpace(static_cast<char>(*p))) {
            ++p;
        } else if (BeginsComment(p, m_end)) {
            int lines = 0;
            p = CommentEnd(p + 2, lines);
        } else {
            CountLook(p);
            return false;
        }
    }
    CountLook(p);
    return true;
}

const char* CTokenizer::BraceQuoteLeft(const char* start) const
{
    MapToken quoted, word;
    if (*start != '{' || !Scan(reinterpret_cast<const BYTE*>(start) + 1, 0, quoted, true, nullptr, nullptr) ||
        quoted.start != start + 1 || !quoted.closed || !WordOfQuote(quoted, word))
        return nullptr;
    return quoted.end - 1;
}

const char* CTokenizer::CompilersClose(const char* quote) const
{
    int lines = 0;
    const BYTE* const from = reinterpret_cast<const BYTE*>(quote) + 1;
    const BYTE* const close = ClosingQuote(from, m_end, lines);
    if (!close || std::memchr(from, 0, static_cast<size_t>(close - from)))
        return nullptr;
    return reinterpret_cast<const char*>(close);
}

static bool EndLinesAtLoneCr(CString& text);

bool CTokenizer::HoldsLoneCr(const char* start, const char* end)
{
    for (const char* p = start; (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p))));) {
        if (++p == end || *p != '\n')
            return true;
    }
    return false;
}

CString CTokenizer::KeptText(const char* start, const char* end, bool* mended, bool wordsAlone, bool* linesEnded,
                             const char** closedAfter, bool leaveOpen, bool loneCrEndsLines) const
{
    if (closedAfter)
        *closedAfter = nullptr;
    // The block's tokens as Next gives them, and what each needs.
    const BYTE* const e = reinterpret_cast<const BYTE*>(end);
    if (end > start)
        CountLook(static_cast<size_t>(end - start));
    std::vector<Mend> mends;
    // The tokens as the block's reader framed them (after a brush's "{" with a double quote stuck to
    // it, see below).
    const CTokenizer* framing = this;
    CTokenizer framed;
    MapToken t;
    for (const BYTE* p = reinterpret_cast<const BYTE*>(start);
         p < e && framing->Scan(p, 0, t, true, nullptr, &mends);) {
        if (wordsAlone && t.start == start && t.IsGluedOpen() && !t.IsGluedFace()) {
            // A brush's "{" with bytes stuck to it ("{x") was read as the brush where the compilers
            // refuse the text; with its first face on its line in the save (a text on one line, or
            // whose lines end with a CR alone, which ends no line among the save's), they would read
            // the word and the face as pairs, and so would the save's reader. The word ends its line.
            const BYTE* q = reinterpret_cast<const BYTE*>(t.end);
            while (q < e && (*q == ' ' || *q == '\t'))
                ++q;
            if (q < e && *q == '\r' && (q + 1 >= e || q[1] != '\n')) {
                mends.push_back({q + 1, '\n'});
            } else if (q < e && *q != '\r' && *q != '\n') {
                mends.push_back({reinterpret_cast<const BYTE*>(t.end), '\r'});
                mends.push_back({reinterpret_cast<const BYTE*>(t.end), '\n'});
            }
            // Its reader took the brace alone and read on from the byte after it, where a double quote
            // stuck to it (one that no brush before it left) begins a quoted token: one that holds a
            // separator it took with its word alone, and left the double quote that closes it (see
            // BraceQuoteLeft). Where a word of a face holds that quote ("x), the quote begins the word,
            // as it was read (see below).
            if (const char* left = BraceQuoteLeft(start)) {
                framed = *this;
                framed.FrameLeftQuote(left);
                framing = &framed;
            }
        } else if (wordsAlone && framing == &framed && t.start == framed.LeftQuote() && !t.quoted) {
            // To the compilers, who read the "{" and the double quote stuck to it as one word, that
            // word's double quote begins a quote: where a double quote after the block closes it, the
            // word is closed as a quote of the brush whose quote a double quote after the block closes
            // (see below), unless the caller leaves it open, where the save writes that double quote
            // after the brush. Written as it stands where the save writes it before the brush (among
            // the entity's pairs) or not at all, it would be closed by another double quote of the
            // save or by none, and the save's reader would read the brush otherwise.
            // (Not a word of a brace or a parenthesis alone: closed right after it, it would be that
            // mark in quotes, which the save's reader takes for the mark, and closed after a blank,
            // the double quote would begin a quote to that reader.)
            const bool mark = t.end == t.start + 2 && std::strchr("{}()", t.start[1]);
            const char* const close = mark ? nullptr : CompilersClose(t.start);
            if (close && close >= end) {
                CountLook(static_cast<size_t>(close - end));
                if (closedAfter)
                    *closedAfter = close;
                if (!leaveOpen)
                    mends.push_back({reinterpret_cast<const BYTE*>(t.end), '"'});
            }
        }
        // (A token that its line's end does not end stops before a block or a face, see UnclosedEnd.)
        const BYTE* blank = reinterpret_cast<const BYTE*>(t.end);
        while (blank < e && (*blank == ' ' || *blank == '\t'))
            ++blank;
        const bool unclosedStops = !t.closed && (t.end >= end || (blank < e && *blank != '\r' && *blank != '\n'));
        const BYTE* next = reinterpret_cast<const BYTE*>(t.end);
        if (wordsAlone && t.quoted && t.start < end && (t.closed ? t.end > end : unclosedStops)) {
            // Its closing quote after its word: the mend that the scan gave a quote never closed, or one
            // of its own for a word of the brush whose quote a double quote after the block closes
            // (see TakeWordOfQuote), unless the caller leaves that one open: where the save writes that
            // double quote before the brush (among the entity's pairs) or not at all (passed over),
            // the quote written as it stands would take the save's text after the brush up to another
            // double quote, the entity after it too.
            const BYTE* w = reinterpret_cast<const BYTE*>(t.start) + 1;
            while (w < e && !IsSeparator(static_cast<char>(*w)))
                ++w;
            // (A word that is a brace or a parenthesis alone is closed after a blank, as in Scan.)
            const bool mark = w == reinterpret_cast<const BYTE*>(t.start) + 2 && std::strchr("{}()", t.start[1]);
            if (!t.closed) {
                while (!mends.empty() && mends.back().at > reinterpret_cast<const BYTE*>(t.start))
                    mends.pop_back();
                if (mark)
                    mends.push_back({w, ' '});
                mends.push_back({w, '"'});
            } else if (w < e) {
                // (A word that runs to the block's end holds the brush's own "}": the brush's reader,
                // which ended the brush at that brace, framed the quote before it otherwise, and no
                // quote of its is open there.)
                if (closedAfter)
                    *closedAfter = t.end - 1;
                if (!leaveOpen) {
                    if (mark)
                        mends.push_back({w, ' '});
                    mends.push_back({w, '"'});
                }
            }
            // What follows the word is read as the brush's reader read it, token by token (a comment
            // among it ends at its CR in a text without LF); no double quote stands there.
            next = w;
        }
        p = next;
    }
    CString out;
    const char* copied = start;
    for (const Mend& m : mends) {
        const char* at = reinterpret_cast<const char*>(m.at);
        if (at > end)
            break;
        out += CString(copied, static_cast<int>(at - copied));
        out += m.byte;
        copied = at;
    }
    if (copied == start) {
        out = CString(start, static_cast<int>(end - start));
    } else {
        out += CString(copied, static_cast<int>(end - copied));
        if (mended)
            *mended = true;
    }
    // Where the compilers refuse the text as it stands, it is read as on lines of its own: a CR alone
    // between a brush's tokens ends a line as an LF does. In the save, whose lines end with CR LF, it
    // would end none, and the compilers and the save's reader would read the brush's words and faces
    // along one line, as pairs. Such a CR gets its LF (looked for in the text as the save holds it,
    // its quotes closed where they are mended).
    if (wordsAlone && loneCrEndsLines && EndLinesAtLoneCr(out) && linesEnded)
        *linesEnded = true;
    return out;
}

// Calls lf(i) for each CR alone between the tokens of a kept text (none in a quoted token or a
// comment), i the byte after it.
template <class Lf>
static void ForEachLoneCr(const char* s, int n, Lf lf)
{
    bool atTokenStart = true;
    for (int i = 0; i < n; ++i) {
        const char c = s[i];
        if (atTokenStart && c == '"') {
            // (A double quote that the text does not close is a word alone, as the brush's reader
            // took it.)
            const char* close = static_cast<const char*>(std::memchr(s + i + 1, '"', static_cast<size_t>(n - i - 1)));
            if (close) {
                i = static_cast<int>(close - s);
            } else {
                while (i + 1 < n && !CTokenizer::IsSeparator(s[i + 1]))
                    ++i;
            }
            atTokenStart = false;
        } else if (atTokenStart && c == '/' && i + 1 < n && s[i + 1] == '/') {
            const char* end = static_cast<const char*>(std::memchr(s + i, '\n', static_cast<size_t>(n - i)));
            i = end ? static_cast<int>(end - s) : n;
        } else {
            if (c == '\r' && (i + 1 >= n || s[i + 1] != '\n'))
                lf(i + 1);
            atTokenStart = CTokenizer::IsSeparator(c);
        }
    }
}

// Calls word(first, last) for each word of a kept text, its bytes between separators (a double quote
// is one of its bytes: the reader took a quoted word of a brush alone), first and last its first and
// last bytes.
template <class Word>
static void ForEachWord(const char* s, int n, Word word)
{
    for (int i = 0; i < n;) {
        while (i < n && CTokenizer::IsSeparator(s[i]))
            ++i;
        if (i >= n)
            break;
        const int first = i;
        while (i < n && !CTokenizer::IsSeparator(s[i]))
            ++i;
        word(first, i - 1);
    }
}

// Inserts the bytes insert before each byte that places(s, n, at) gives (at(i), in order), the text
// copied once into a string of its size; false when it gives none.
template <class Places>
static bool InsertBefore(CString& text, const char* insert, Places places)
{
    const char* const s = text;
    const int n = text.GetLength();
    int count = 0;
    places(s, n, [&count](int) { ++count; });
    if (count == 0)
        return false;
    const size_t bytes = std::strlen(insert);
    std::string out;
    out.reserve(static_cast<size_t>(n) + bytes * static_cast<size_t>(count));
    int copied = 0;
    places(s, n, [&](int at) {
        out.append(s + copied, static_cast<size_t>(at - copied));
        out.append(insert, bytes);
        copied = at;
    });
    out.append(s + copied, static_cast<size_t>(n - copied));
    text = CString(std::move(out));
    return true;
}

bool CTokenizer::EndKeptBrushLines(CString& text)
{
    const char* const s = text;
    const int n = text.GetLength();
    if (std::memchr(s, '\n', static_cast<size_t>(n)) || std::memchr(s, '\r', static_cast<size_t>(n)))
        return false;
    int lastStart = -1, lastEnd = -1;
    ForEachWord(s, n, [&](int first, int last) { lastStart = first; lastEnd = last; });
    const bool closed = lastStart >= 0 && lastStart == lastEnd && s[lastStart] == '}';
    return InsertBefore(text, "\r\n", [&](const char* t, int length, auto at) {
        char before = 0;
        bool firstWord = true;
        ForEachWord(t, length, [&](int first, int last) {
            if (!firstWord && ((t[first] == '(' && before != ')') || (closed && first == lastStart)))
                at(first);
            firstWord = false;
            before = t[last];
        });
    });
}

// Gives each CR alone between the tokens of a kept text its LF; false when there is none.
static bool EndLinesAtLoneCr(CString& text)
{
    return InsertBefore(text, "\n", [](const char* s, int n, auto at) { ForEachLoneCr(s, n, at); });
}

bool CTokenizer::PeekOnLine(MapToken& token, char** stop) const
{
    // The look goes no further than the next token: without crossLine the scan stops at an LF, so
    // the only line end that can stand before where it stopped is a CR alone, looked for in the
    // bytes it passed over. A long line costs no more than its tokens.
    const BYTE* end = nullptr;
    bool found = Scan(m_pos, m_line, token, false, &end, nullptr);
    CountLook(found ? reinterpret_cast<const BYTE*>(token.end) : end);
    for (const BYTE* p = NextLfOrCr(m_pos, end); p < end; p = NextLfOrCr(p + 1, end)) {
        if (AtLineEnd(p)) {
            found = false;
            end = p;
            break;
        }
    }
    if (stop)
        *stop = const_cast<char*>(reinterpret_cast<const char*>(end));
    return found;
}

bool CTokenizer::SkipRestOfLine()
{
    const BYTE* e = NextLineEnd(m_pos, m_end);
    if (e >= m_end) {
        m_pos = m_end;
        return false;
    }
    m_pos = const_cast<BYTE*>(e + 1);
    ++m_line;
    return true;
}

short ParseShort(char** pp)
{
    char* p = *pp;
    if (*p == 0)
        return 0;
    unsigned short value = 0;
    bool negative = false;
    for (;;) {
        char c = *p;
        if (c >= '0' && c <= '9')
            value = static_cast<unsigned short>(value * 10 + (c - '0'));
        else if (c == '-')
            negative = true;
        else
            break;
        ++p;
        if (*p == 0)
            break;
    }
    *pp = p;
    short result = static_cast<short>(value);
    return negative ? static_cast<short>(-result) : result;
}

void SkipPunctuation(char** pp)
{
    char* p = *pp;
    while (*p == ' ' || *p == '\t' || *p == '(' || *p == ')')
        ++p;
    *pp = p;
}

void SwapShort(short& a, short& b)
{
    short t = a;
    a = b;
    b = t;
}

float SignWithTolerance(float v)
{
    const float tolerance = 0.01f;
    if (v > tolerance)
        return 1.0f;
    if (v >= -tolerance && v <= tolerance)
        return 0.0f;
    return -1.0f; // below the tolerance, or not a number
}

// A path starts with the root when the root is followed by a separator (or ends in one).
void MakeRootRelative(CString& path)
{
    CString root = GetEditorServices()->GetProfileString("Project Settings", "Root Path", "");
    int n = root.GetLength();
    if (n == 0 || path.GetLength() < n || path.Left(n).CompareNoCase(root) != 0)
        return;
    char last = root[n - 1];
    if (last == '\\' || last == '/') {
        path = path.Mid(n);
        return;
    }
    if (path.GetLength() == n) {
        path.Empty();
        return;
    }
    char next = path[n];
    if (next == '\\' || next == '/')
        path = path.Mid(n + 1);
}

void MakeRootAbsolute(CString& path)
{
    if (IsAbsolutePath(path))
        return;
    CString root = GetEditorServices()->GetProfileString("Project Settings", "Root Path", "");
    if (root.IsEmpty())
        return;
    path = root + "\\" + path;
}

void PumpMessages(HWND hWnd)
{
    MSG msg;
    while (::PeekMessageA(&msg, hWnd, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

int FloorPowerOfTwo(int n)
{
    if (n < 1)
        return 0;
    int p = 1;
    while (p <= n / 2)
        p *= 2;
    return p;
}

// The C library's conversion. mingw's own on the old system runtime, whose strtod may be off in the
// last place: it gives the nearest double on every system.
static double LibraryStrtod(const char* text)
{
#if defined(__MINGW32__) && !defined(_UCRT)
    return __mingw_strtod(text, nullptr);
#else
    return std::strtod(text, nullptr);
#endif
}

namespace {
// A decimal number as its text gives it: value = digits x 10^exponent, exactly when exact (every
// significant digit is in digits), else a little more in magnitude (digits past the nineteenth
// left out).
struct DecimalNumber
{
    char* start = nullptr;
    char* end = nullptr;
    bool negative = false;
    unsigned long long digits = 0;
    int exponent = 0;
    bool exact = true;
};

const unsigned long long kPow10[20] = {1ull,
                                       10ull,
                                       100ull,
                                       1000ull,
                                       10000ull,
                                       100000ull,
                                       1000000ull,
                                       10000000ull,
                                       100000000ull,
                                       1000000000ull,
                                       10000000000ull,
                                       100000000000ull,
                                       1000000000000ull,
                                       10000000000000ull,
                                       100000000000000ull,
                                       1000000000000000ull,
                                       10000000000000000ull,
                                       100000000000000000ull,
                                       1000000000000000000ull,
                                       10000000000000000000ull};

// A sign, digits with a point among or before them (a digit after a lone point), and an exponent
// when "e" or "E" is followed by digits (with a sign or not). False when no number stands at p.
bool ScanDecimal(char* p, DecimalNumber& n)
{
    n = DecimalNumber();
    n.start = p;
    if (*p == '-' || *p == '+') {
        n.negative = *p == '-';
        ++p;
    }
    if (!((*p >= '0' && *p <= '9') || (*p == '.' && p[1] >= '0' && p[1] <= '9')))
        return false;
    int significant = 0;
    auto digit = [&](char c, bool fraction) {
        if (significant == 0 && c == '0') { // a leading zero
            if (fraction)
                --n.exponent;
            return;
        }
        if (significant < 19) {
            n.digits = n.digits * 10 + static_cast<unsigned>(c - '0');
            ++significant;
            if (fraction)
                --n.exponent;
        } else {
            if (c != '0')
                n.exact = false;
            if (!fraction)
                ++n.exponent;
        }
    };
    while (*p >= '0' && *p <= '9')
        digit(*p++, false);
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9')
            digit(*p++, true);
    }
    if (*p == 'e' || *p == 'E') {
        char* q = p + 1;
        const bool negative = *q == '-';
        if (*q == '-' || *q == '+')
            ++q;
        if (*q >= '0' && *q <= '9') {
            int e = 0;
            while (*q >= '0' && *q <= '9') {
                if (e < 100000)
                    e = e * 10 + (*q - '0');
                ++q;
            }
            n.exponent += negative ? -e : e;
            p = q;
        }
    }
    n.end = p;
    return true;
}

// The nearest double, as strtod gives it.
double DecimalValue(const DecimalNumber& n)
{
    if (n.exact && n.digits == 0)
        return n.negative ? -0.0 : 0.0;
    // Both the digits and the power of ten are doubles exactly, so that one product or quotient,
    // rounded to the nearest, is the nearest double to the number (under the default rounding).
    static const double kExact[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (n.exact && n.digits <= (1ull << 53) && n.exponent >= -22 && n.exponent <= 22 &&
        (_mm_getcsr() & 0x6000) == 0) {
        const double d = static_cast<double>(n.digits);
        const double v = n.exponent >= 0 ? d * kExact[n.exponent] : d / kExact[-n.exponent];
        return n.negative ? -v : v;
    }
    // The library is handed exactly the number's bytes: after them it might read on (a
    // hexadecimal "0x" after a zero).
    const size_t length = static_cast<size_t>(n.end - n.start);
    char local[64];
    std::string longer;
    const char* text = local;
    if (length < sizeof local) {
        std::memcpy(local, n.start, length);
        local[length] = 0;
    } else {
        longer.assign(n.start, length);
        text = longer.c_str();
    }
    return LibraryStrtod(text);
}

// floor(v + 0.5) of the nearest double v, clamped to 16 bits; inRange tells whether it needed no
// clamp. From the digits themselves where the double's rounding cannot move v across a half.
short DecimalCoord(const DecimalNumber& n, bool& inRange)
{
    long long whole = 0; // floor(v + 0.5) before the clamp, or a value beyond the range
    bool known = n.exact;
    if (known && n.digits == 0) {
        whole = 0;
    } else if (known && n.exponent >= 0) {
        // A whole number: beyond the range from 10^5 on.
        const unsigned long long m = n.exponent > 5 || n.digits > 100000 ? 100000 : n.digits * kPow10[n.exponent];
        whole = n.negative ? -static_cast<long long>(m) : static_cast<long long>(m);
    } else if (known && n.exponent < -19) {
        whole = 0; // below 0.1
    } else if (known) {
        const unsigned long long p = kPow10[-n.exponent];
        const unsigned long long q = n.digits / p, r = n.digits % p;
        // The fraction r / p against a half; within 2^-30 of it (and not on it) the double's
        // rounding may carry it across: left to the double.
        const unsigned long long rest = p - r;
        const unsigned long long distance = r > rest ? r - rest : rest - r;
        if (distance != 0 && distance <= (p >> 30)) {
            known = false;
        } else {
            const long long m = static_cast<long long>(q > 100000 ? 100000 : q);
            // A half goes up: to q + 1 from above zero, to -q below it.
            if (n.negative)
                whole = -(m + (r > rest ? 1 : 0));
            else
                whole = m + (r >= rest && r != 0 ? 1 : 0);
        }
    }
    if (!known) {
        const double d = DecimalValue(n);
        inRange = std::isfinite(d) && d >= -32768.5 && d < 32767.5;
        return RoundCoord(d);
    }
    inRange = whole >= -32768 && whole <= 32767;
    return static_cast<short>(whole < -32768 ? -32768 : whole > 32767 ? 32767 : whole);
}
} // namespace

bool ParseNumber(char** pp, double& value)
{
    DecimalNumber n;
    if (!ScanDecimal(*pp, n))
        return false;
    value = DecimalValue(n);
    *pp = n.end;
    return true;
}

bool ParseCoordGeneral(char** pp, short& value, bool* pInRange)
{
    DecimalNumber n;
    if (!ScanDecimal(*pp, n))
        return false;
    bool inRange = true;
    value = DecimalCoord(n, inRange);
    if (pInRange)
        *pInRange = inRange;
    *pp = n.end;
    return true;
}
