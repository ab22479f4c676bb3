// The model of id's map compilers' reading of a map text (see CompilersReading.h).
#include "CompilersReading.h"
#include "MapText.h"
#include "Tokenizer.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

// Whether the compilers read pairs on from a key that the tokenizer stands after: no longer than
// their room for one, its value on its line, and the pairs of its line complete (see
// PairsComplete). A "{" after them begins a brush, which they read only from a face's "(" or its
// "}": any other token there (the next entity's key, where the entity's "}" was taken by a quote),
// or the text's end, is where they refuse the text; after an empty brush ("{" and "}") they read the
// next token as after the pairs. So is the text's end after them: the entity lacks its "}". After
// the entity's "}" they read on to the text's end or through the next entity (see
// CompilersReadEntity).
static bool CompilersReadPairs(const CTokenizer& tok, CCompilersReading& theirs, const MapToken& key)
{
    const char* end = nullptr;
    if (!key.CompilersRead() || key.Length() >= 31 || !theirs.PairsEnd(tok, end))
        return false;
    CTokenizer ahead = tok;
    ahead.SetPosition(const_cast<char*>(end));
    MapToken brace, first;
    for (;;) {
        if (!ahead.Next(brace))
            return false;
        if (brace.Is('}')) {
            // The entity's end: then the text's end, or the next entity read through.
            MapToken next;
            return !ahead.Next(next) || (next.Is('{') && CompilersReadEntity(ahead, theirs, next));
        }
        if (!brace.Is('{'))
            return true;
        // A brush after them: its first token a face's "("; after an empty brush, on as after them.
        CTokenizer peek = ahead;
        if (!peek.Next(first) || !(first.Is('(') || first.Is('}')))
            return false;
        if (first.Is('('))
            return true;
        ahead = peek;
    }
}

// Whether the compilers read on after a brush that they have ended, where the tokenizer stands: the
// entity's next brush (a face after its "{"; after an empty brush, "{" and "}", what follows it as
// after this one), a key whose pairs they read on from, or the entity's "}" and then the text's end
// or the next entity read through (see CompilersReadEntity; a brush's "{" that they read as the next
// entity's: the faces of its brush are that entity's pairs). A text that ends after a "{" is one they
// refuse: it is no place they read on from.
bool CompilersReadOnAfterBrush(const CTokenizer& tok, CCompilersReading& theirs)
{
    CTokenizer ahead = tok;
    MapToken t;
    for (;;) {
        if (!ahead.Next(t) || !t.CompilersRead())
            return false;
        if (!t.Is('{'))
            break;
        MapToken face;
        if (!ahead.Next(face) || !face.CompilersRead() || !(face.Is('(') || face.Is('}')))
            return false;
        if (face.Is('('))
            return true;
    }
    if (!t.Is('}'))
        return CompilersReadPairs(ahead, theirs, t);
    MapToken brace;
    if (!ahead.Next(brace))
        return true;
    if (!brace.Is('{'))
        return false;
    return CompilersReadEntity(ahead, theirs, brace);
}

// A number of a face's points as the compilers read it: the digits after blanks and a sign at the
// start of the token's bytes (a quoted token's own), as atoi gives them.
static int CompilersInteger(const MapToken& t)
{
    const char* p = t.Text();
    const char* const end = p + t.Length();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    long long v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        if (v <= INT_MAX)
            v = v * 10 + (*p - '0');
    if (v > INT_MAX)
        v = INT_MAX;
    return static_cast<int>(negative ? -v : v);
}

bool CompilersPlane(const int (&pts)[3][3], CompilerPlane& plane)
{
    float* n = plane.normal;
    if (!CompilersNormal(pts, plane.normal))
        return false;
    float t3[3];
    for (int j = 0; j < 3; ++j)
        t3[j] = static_cast<float>(pts[1][j]);
    double length = 0;
    for (int j = 0; j < 3; ++j)
        length += n[j] * n[j];
    length = std::sqrt(length);
    for (int j = 0; j < 3; ++j)
        n[j] = static_cast<float>(n[j] / length);
    plane.dist = t3[0] * n[0] + t3[1] * n[1] + t3[2] * n[2];
    return true;
}

bool OnCompilersPlane(const int (&pts)[3][3], const CompilerPlane& plane)
{
    for (int i = 0; i < 3; ++i) {
        const float d = static_cast<float>(pts[i][0]) * plane.normal[0] + static_cast<float>(pts[i][1]) * plane.normal[1] +
                        static_cast<float>(pts[i][2]) * plane.normal[2] - plane.dist;
        if (d < -0.05 || d > 0.05)
            return false;
    }
    return true;
}

int CompilersFace(CTokenizer& tok, int (&pts)[3][3])
{
    MapToken t;
    if (!tok.Next(t) || !t.CompilersRead())
        return -1;
    if (t.Is('}'))
        return 0;
    for (int i = 0; i < 3; ++i) {
        if ((i > 0 && (!tok.Next(t) || !t.CompilersRead())) || !t.Is('('))
            return -1;
        for (int j = 0; j < 3; ++j) {
            if (!tok.Next(t, false) || !t.CompilersRead())
                return -1;
            pts[i][j] = CompilersInteger(t);
        }
        if (!tok.Next(t, false) || !t.Is(')'))
            return -1;
    }
    for (int k = 0; k < 6; ++k)
        if (!tok.Next(t, false) || !t.CompilersRead())
            return -1;
    return 1;
}

int CompilersBrush(CTokenizer& tok)
{
    std::vector<CompilerPlane> planes;
    int pts[3][3];
    for (;;) {
        const int face = CompilersFace(tok, pts);
        if (face <= 0)
            return face;
        bool repeats = false;
        for (const CompilerPlane& p : planes)
            if ((repeats = OnCompilersPlane(pts, p)))
                break;
        if (repeats)
            continue;
        CompilerPlane plane;
        if (!CompilersPlane(pts, plane))
            return 1;
        planes.push_back(plane);
    }
}

// The body of an entity as the compilers read it, from after its "{" (the tokenizer is moved on):
// false where they refuse the text before its "}". With closedAtEnd, a text that ends between the
// entity's pairs and brushes is read as closed there.
static bool CompilersReadEntityBody(CTokenizer& ahead, bool closedAtEnd = false)
{
    MapToken t, value;
    for (;;) {
        if (!ahead.Next(t))
            return closedAtEnd;
        if (!t.CompilersRead())
            return false;
        if (t.Is('}'))
            return true;
        if (!t.Is('{')) {
            if (t.Length() >= 31 || !ahead.Next(value, false) || !value.CompilersRead())
                return false;
            continue;
        }
        if (CompilersBrush(ahead) < 0)
            return false;
    }
}

bool CompilersReadText(CTokenizer& fromStart, bool closedAtEnd)
{
    MapToken brace;
    while (fromStart.Next(brace))
        if (!brace.Is('{') || !CompilersReadEntityBody(fromStart, closedAtEnd))
            return false;
    return true;
}

bool CompilersReadEntity(const CTokenizer& tok, CCompilersReading& theirs, const MapToken& brace)
{
    bool answer = false;
    if (theirs.Remembered(brace.start, answer))
        return answer;
    // The entities from this one on, each read through, to the text's end or where the compilers
    // refuse it: one answer for them all, remembered for each.
    std::vector<const char*> entities;
    CTokenizer ahead = tok;
    for (const char* at = brace.start;;) {
        entities.push_back(at);
        MapToken next;
        if (!CompilersReadEntityBody(ahead)) {
            answer = false;
            break;
        }
        if (!ahead.Next(next)) {
            answer = true;
            break;
        }
        if (!next.Is('{')) {
            answer = false;
            break;
        }
        if (theirs.Remembered(next.start, answer))
            break;
        at = next.start;
    }
    for (const char* at : entities)
        theirs.Remember(at, answer);
    return answer;
}

// ---------------------------------------------------------------------------
// The compilers' reading of a text, its answers looked for once for the read

// The compilers' room for a key: a longer one ends their read (31 bytes or more).
static constexpr size_t kCompilerKeyBytes = 31;

CCompilersReading::CCompilersReading(const CTokenizer& tok) : m_text(tok.TextStart()), m_length(tok.TextLength())
{
}

bool CCompilersReading::Remembered(const char* at, bool& answer) const
{
    const auto it = m_remembered.find(at);
    if (it == m_remembered.end())
        return false;
    answer = it->second;
    return true;
}

void CCompilersReading::Remember(const char* at, bool answer)
{
    m_remembered[at] = answer;
}

void CCompilersReading::NoteRefused(const char* at)
{
    if (!m_refusedAt || at < m_refusedAt)
        m_refusedAt = at;
}

bool CCompilersReading::RefusedBefore(const CTokenizer& tok, const char* at)
{
    return (m_refusedAt && m_refusedAt < at) || RefuseText(tok);
}

bool CCompilersReading::RefuseText(const CTokenizer& tok)
{
    if (m_refusedText < 0) {
        // Their tokens, not the reader's: no word of a quote taken alone, a comment that runs to its
        // LF, and the text's end at its first NUL byte.
        CTokenizer fromStart = tok;
        fromStart.FrameAsTheCompilers(false);
        fromStart.MoveAfter(m_text, 1);
        const CTokenizer asRead = fromStart;
        bool refused = !CompilersReadText(fromStart);
        // In a text without LF their comment runs to the text's end, where the reader's ends at its CR:
        // they read none of what the reader reads after it. Where they read the text up to the
        // comment, that rest is read as they would read it were the comment to end at its CR, and
        // were the entity that the text ends in closed, as its save closes it: the save, whose lines
        // end with CR LF, is then one that they read as the reader read it. Where they would refuse
        // it so, it is read as on lines of its own.
        if (!refused && CommentHidesTokens(tok)) {
            CTokenizer reader = asRead;
            reader.FrameAsTheCompilers(tok.HoldsNoLineFeed());
            refused = !CompilersReadText(reader, true);
        }
        m_refusedText = refused ? 1 : 0;
    }
    return m_refusedText == 1;
}

bool CCompilersReading::CommentHidesTokens(const CTokenizer& tok) const
{
    if (!tok.HoldsNoLineFeed())
        return false;
    const char* const start = m_text;
    const char* const end = m_text + m_length;
    // Nearly every such text holds no "//" at all: the tokens are looked through only where one is.
    static const char kSlashes[] = {'/', '/'};
    if (std::search(start, end, kSlashes, kSlashes + 2) == end)
        return false;
    MapToken t;
    for (const char* p = start; tok.PeekFrom(p, 1, t, true); p = t.end) {
        const char* const before = t.start;
        for (const char* q = p; q + 1 < before; ++q)
            if (q[0] == '/' && q[1] == '/') {
                tok.CountLook(static_cast<size_t>(before - start));
                return true;
            }
    }
    tok.CountLook(static_cast<size_t>(end - start));
    return false;
}

bool CCompilersReading::HoldsQuoteNeverClosed(const CTokenizer& tok)
{
    if (m_neverClosed < 0) {
        // Only its last double quote can be one: the tokens up to it, from the text's start. The
        // compilers read no further than a NUL byte.
        const char* const nul = static_cast<const char*>(std::memchr(m_text, 0, m_length));
        const char* last = nullptr;
        for (const char* p = nul ? nul : m_text + m_length; p > m_text && !last;)
            if (*--p == '"')
                last = p;
        bool found = false;
        if (last) {
            CTokenizer plain;
            plain.Init(m_text, m_length);
            MapToken t;
            while (!found && plain.Next(t) && t.start <= last)
                found = t.quoted && !t.closed;
            tok.CountLook(static_cast<size_t>(plain.GetPosition() - m_text));
        }
        m_neverClosed = found ? 1 : 0;
    }
    return m_neverClosed > 0;
}

const char* CCompilersReading::RefusedAfter(int parity, const char* p) const
{
    const auto it = std::upper_bound(m_refused[parity].begin(), m_refused[parity].end(), p);
    return it == m_refused[parity].end() ? nullptr : *it;
}

// The line from the key that ends at from on, once: where its "{" and "}" tokens begin, by the
// parity of their places, and where it ends.
void CCompilersReading::LookAlongLine(const CTokenizer& tok, const char* from)
{
    m_pairsFrom = m_asked = from;
    m_askedPlace = 0;
    m_braces[0].clear();
    m_braces[1].clear();
    m_refused[0].clear();
    m_refused[1].clear();
    int place = 0;
    MapToken t;
    const char* p = from;
    // A "}" whose readOn is yet to be known (by its place and index): it waits for the next token, and
    // when that is a "{", for the first token of the block that it opens.
    int closing = -1;
    size_t closingAt = 0;
    bool opened = false; // the "}" is followed by a "{"
    MapToken open;       // that "{", on the line or after it
    // Whether the token after the "}" (or after its "{") tells what follows it: readOn, or chain when a
    // brush's "{" follows it on the line.
    auto tells = [&opened](const MapToken& t, bool& readOn, bool& chain) {
        chain = false;
        if (opened) {
            readOn = !t.BeginsWith('(');
            chain = !readOn;
            return true;
        }
        opened = t.Is('{');
        readOn = false;
        return !opened;
    };
    while (tok.PeekFrom(p, tok.GetLine(), t, false)) {
        place ^= 1;
        for (int parity = 0; parity < 2; ++parity)
            if (!t.CompilersRead() || (parity == place && t.Length() >= kCompilerKeyBytes))
                m_refused[parity].push_back(t.start);
        bool readOn = false, chain = false;
        if (closing >= 0 && !opened && t.Is('{'))
            open = t;
        if (closing >= 0 && tells(t, readOn, chain)) {
            m_braces[closing][closingAt].readOn = readOn;
            m_braces[closing][closingAt].chain = chain;
            closing = -1;
        }
        if (t.Is('{') || t.Is('}')) {
            m_braces[place].push_back({t.start, t.Is('}'), true, false});
            if (t.Is('}')) {
                closing = place;
                closingAt = m_braces[place].size() - 1;
                opened = false;
            }
        }
        p = t.end;
    }
    tok.CountLook(p);
    m_lastEnd = p;
    m_lastPlace = place;
    if (closing >= 0) {
        // The line ends before the tokens that tell: they are on later lines, or there are none (the
        // text's end, after which nothing is to be read). A brush's "{" there is not read on after:
        // its faces stand on lines of their own.
        const char* q = p;
        bool readOn = true, chain = false;
        for (;;) {
            const char* stop = q;
            const bool found = tok.PeekFrom(q, tok.GetLine(), t, true, &stop);
            q = found ? t.end : stop;
            if (found && !opened && t.Is('{'))
                open = t;
            if (!found || tells(t, readOn, chain))
                break;
        }
        // A "(" after the next entity's "{" on a later line: the faces of a brush whose "{" the "}"
        // took, which the compilers read as that entity's pairs, each line a key short when the face
        // lines end with LF; with a CR alone among them they may pair up. They read on where they
        // read that entity through.
        if (chain) {
            CTokenizer after = tok;
            after.MoveAfter(open.end, open.endLine);
            readOn = CompilersReadEntity(after, *this, open);
        }
        m_braces[closing][closingAt].readOn = readOn;
        if (q > p)
            tok.CountLook(static_cast<size_t>(q - p));
    }
    // The compilers read the faces of a brush that a "}" (one that ends pairs) is followed by as the
    // pairs of an entity: they end at the next brace of the "}"'s place. They read on after a "{"
    // there (it begins a brush), after a "}" there when they read on after that one, and at the
    // line's end when its last token is a value. A brush that lost its "{" among brushes on one line
    // so ends its entity where the compilers read on, and is read as a brush where they do not. Pairs
    // that hold a token the compilers refuse the text at do not read on.
    for (int parity = 0; parity < 2; ++parity) {
        CBlockList<Brace>& braces = m_braces[parity];
        for (size_t i = braces.size(); i-- > 0;) {
            if (!braces[i].chain)
                continue;
            const char* const pairsEnd = i + 1 < braces.size() ? braces[i + 1].start : m_lastEnd;
            braces[i].readOn = i + 1 < braces.size() ? !braces[i + 1].closes || braces[i + 1].readOn
                                                     : m_lastPlace != parity;
            const char* const refusedAt = RefusedAfter(parity, braces[i].start);
            if (refusedAt && refusedAt < pairsEnd)
                braces[i].readOn = false;
        }
    }
}

// The parity of the place of the key that ends at from, counted on from the key asked before it;
// false when no token of the line looked along ends there.
bool CCompilersReading::PlaceOnLine(const CTokenizer& tok, const char* from, int& place)
{
    if (!m_pairsFrom || from < m_asked || from > m_lastEnd)
        return false;
    const char* const start = m_asked;
    const char* p = start;
    place = m_askedPlace;
    MapToken t;
    while (p < from && tok.PeekFrom(p, tok.GetLine(), t, false)) {
        place ^= 1;
        p = t.end;
    }
    tok.CountLook(static_cast<size_t>(p - start));
    if (p != from)
        return false;
    m_asked = from;
    m_askedPlace = place;
    return true;
}

bool CCompilersReading::PairsEnd(const CTokenizer& tok, const char*& end)
{
    const char* const from = tok.GetPosition();
    int place = 0;
    if (!PlaceOnLine(tok, from, place)) {
        LookAlongLine(tok, from);
        place = 0;
    }
    // The key's value is the token after it, and the pairs go on from the token after that: they
    // end at the first brace after it in a key's place, else after the line's last token when that
    // is a value. When the last one stands in a key's place, that key has no value.
    const CBlockList<Brace>& braces = m_braces[place];
    const auto brace = std::upper_bound(braces.begin(), braces.end(), from,
                                        [](const char* p, const Brace& b) { return p < b.start; });
    // The compilers refuse the text at a token among the pairs: they read no pairs on to its end.
    const char* const refusedAt = RefusedAfter(place, from - 1);
    if (brace != braces.end()) {
        end = brace->start;
        return brace->readOn && !(refusedAt && refusedAt < end);
    }
    if (m_lastPlace == place || refusedAt)
        return false;
    end = m_lastEnd;
    return true;
}
