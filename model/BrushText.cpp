// Brush blocks of the map text: the face-line reader and writer.
#include "Brush.h"
#include "CompilersReading.h"
#include "MapText.h"
#include "Reporter.h"
#include "Services.h"
#include "Texture.h"
#include "Tokenizer.h"
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

static CMapStringToPtr* s_pMissing = nullptr;

CMapStringToPtr* GetMissingTextureSet()
{
    return s_pMissing;
}

void SetMissingTextureSet(CMapStringToPtr* pSet)
{
    s_pMissing = pSet;
}

void FreeMissingTextureSet(CMapStringToPtr& set)
{
    CString key;
    void* p;
    for (POSITION pos = set.GetStartPosition(); pos;) {
        set.GetNextAssoc(pos, key, p);
        delete static_cast<CString*>(p);
    }
    set.RemoveAll();
}

// Equal when the bytes are equal or differ only in the case of ASCII letters.
static inline bool SameLettersIgnoringCase(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x == y)
            continue;
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// A 16-bit field read the long way round: every form ParseNumber takes. False when no number
// stands there; fits is cleared when the number is not a finite value or lies outside the 16-bit
// range (the parse clamps such a number).
bool ReadShortFieldGeneral(char*& p, short& value, bool& fits)
{
    char* start = p;
    if (!ParseCoord(&p, value))
        return false;
    if (value == 32767 || value == -32768) {
        // A value at the range's end may have been clamped there.
        short v;
        bool inRange = true;
        char* q = start;
        if (!ParseCoordGeneral(&q, v, &inRange) || !inRange)
            fits = false;
    }
    return true;
}

// A float field the long way round: fits is cleared when the number is not a finite
// single-precision value.
bool ReadFloatFieldGeneral(char*& p, float& value, bool& fits)
{
    double d;
    if (!ParseNumber(&p, d))
        return false;
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) {
        fits = false;
        value = 0;
        return true;
    }
    value = static_cast<float>(d);
    return true;
}

// Nearly every number of a face line is a sign and at most four digits, and nearly every scale
// such a number with a point and zeros after it. Those are read here at once: the value is the
// whole number (no rounding, no clamp, no range to check, the same bits as the long way gives).
// Null for any other form, which the long way reads from the start. The byte after a digit is
// looked at only while the digits go on, so that nothing past the text's end is read.
static inline char* ReadWhole(char* p, int& whole, bool& negative)
{
    negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    unsigned d = static_cast<unsigned char>(*p) - '0';
    if (d > 9)
        return nullptr;
    int v = static_cast<int>(d);
    for (int n = 1;; ++n) {
        d = static_cast<unsigned char>(*++p) - '0';
        if (d > 9)
            break;
        if (n == 4)
            return nullptr; // five digits or more
        v = v * 10 + static_cast<int>(d);
    }
    whole = v;
    return p;
}

// The byte after a number read by ReadWhole: a point, a digit or an exponent's letter makes it
// some other form.
static inline bool EndsPlainNumber(char c)
{
    return c != '.' && c != 'e' && c != 'E' && !(c >= '0' && c <= '9');
}

// The fields with the text position passed by value and returned (null when no number stands
// there), so that the reader keeps it in a register across a line's numbers. general (when given)
// is set for a number with a fraction or an exponent, which the compilers cut to its leading digits
// where the reader rounds it (a plain integer of five digits or more reads alike to both).
static inline char* ShortField(char* p, short& value, bool& fits, bool* general = nullptr)
{
    int whole;
    bool negative;
    char* end = ReadWhole(p, whole, negative);
    if (end && EndsPlainNumber(*end)) {
        value = static_cast<short>(negative ? -whole : whole);
        return end;
    }
    if (general) {
        const char* d = p;
        if (*d == '-' || *d == '+')
            ++d;
        while (*d >= '0' && *d <= '9')
            ++d;
        if (*d == '.' || *d == 'e' || *d == 'E')
            *general = true;
    }
    char* q = p;
    return ReadShortFieldGeneral(q, value, fits) ? q : nullptr;
}

static inline char* FloatField(char* p, float& value, bool& fits)
{
    int whole;
    bool negative;
    char* end = ReadWhole(p, whole, negative);
    if (end) {
        // Zeros alone after the point add nothing (a map writes its scales as 1.000000).
        if (*end == '.') {
            char* q = end + 1;
            while (*q == '0')
                ++q;
            end = q;
        }
        if (EndsPlainNumber(*end)) {
            const double d = static_cast<double>(whole);
            value = static_cast<float>(negative ? -d : d);
            return end;
        }
    }
    char* q = p;
    return ReadFloatFieldGeneral(q, value, fits) ? q : nullptr;
}

bool ReadShortField(char*& p, short& value, bool& fits)
{
    char* end = ShortField(p, value, fits);
    if (!end)
        return false;
    p = end;
    return true;
}

bool ReadFloatField(char*& p, float& value, bool& fits)
{
    char* end = FloatField(p, value, fits);
    if (!end)
        return false;
    p = end;
    return true;
}

// The tokens of a face after its first "(", as the map compilers read them: three numbers and ")"
// (0 to 3), "(" (looked for over line ends and comments), three numbers and ")" twice (4 to 13),
// the texture name (14) and five numbers (15 to 19), each number in whatever bytes its token holds,
// all but the two "(" within the line.
enum
{
    FACE_NAME_TOKEN = 14,
    FACE_TOKENS = 20
};

// Whether a token where the face's token k (a number or its name) would stand begins with a mark that
// ends the face, and is not in quotes: a brace, or a face's "(". A texture's name may begin with "{"
// (one drawn with holes, "{grate"): in the name's place only a "{" alone, or one with a face's "("
// stuck to it, is a mark.
static inline bool IsMarkAt(const MapToken& t, int k)
{
    if (t.quoted)
        return false;
    if (k == FACE_NAME_TOKEN && *t.start == '{')
        return t.end - t.start == 1 || t.IsGluedFace();
    return *t.start == '(' || *t.start == '{' || *t.start == '}';
}

static constexpr bool OpensPoint(int k)
{
    return k == 4 || k == 9;
}

static constexpr bool ClosesPoint(int k)
{
    return k == 3 || k == 8 || k == 13;
}

// Whether the tokens of a face from its token number from on follow, as the map compilers read
// them, where the tokenizer stands (it is moved past them): a parenthesis of its own where one must
// stand, every other token a number or a name, whatever its bytes. With crossLines, on the
// compilers' line and each "(" past the line's end, as they look for them, each token one that
// they read (see MapToken::CompilersRead); without, all before the line's end (LF or a CR alone).
// Where the compilers refuse the text as it stands, the tokens are looked for along the text, over
// line ends, as the face's reader reads them there (see ReadFaceToken).
static bool FaceTokensFollow(CTokenizer& ahead, CCompilersReading& theirs, int from, bool crossLines)
{
    MapToken t;
    bool along = false; // the tokens looked for along the text: asked once a line's end comes
    for (int k = from; k < FACE_TOKENS; ++k) {
        bool found;
        if (along) {
            found = ahead.Next(t, true);
        } else if (crossLines) {
            found = ahead.Next(t, OpensPoint(k));
            if (found && !t.CompilersRead())
                return false;
        } else {
            found = ahead.PeekOnLine(t) && t.endLine == t.line;
        }
        if (!found) {
            if (along || !theirs.RefuseText(ahead))
                return false;
            along = true;
            if (!ahead.Next(t, true))
                return false;
        }
        if (!crossLines && !along)
            ahead.MoveAfter(t.end, t.endLine);
        if ((OpensPoint(k) && !t.Is('(')) || (ClosesPoint(k) && !t.Is(')')))
            return false;
        // A mark where a number or the name would stand ends the face: one without some of its
        // numbers follows, one without its points or its name does not (see ReadFaceToken).
        if (!OpensPoint(k) && !ClosesPoint(k) && IsMarkAt(t, k) && (along || theirs.RefuseText(ahead)))
            return k > FACE_NAME_TOKEN;
    }
    return true;
}

// Whether the compilers read a face whole through its token K, a quoted one that the tokenizer
// stands after: they read that token (closed, and no longer than their room for one), its later
// tokens follow, and the brush's next face after them, or its "}" and what they read on after it.
// Where they do not, the quote's token runs on over the words of the face (or the lines) after it,
// into what follows the face, or the compilers refuse the text at it or soon after.
static bool FaceReadsThrough(const CTokenizer& tok, CCompilersReading& theirs, const MapToken& quoted, int K)
{
    // Where they refuse the text as it stands, they read none of it: the quote takes its word alone
    // in every layout, as where its token runs over a line's end.
    if (!quoted.CompilersRead() || theirs.RefuseText(tok))
        return false;
    CTokenizer ahead = tok;
    MapToken next;
    return FaceTokensFollow(ahead, theirs, K + 1, true) && ahead.Next(next) &&
           (next.Is('(') || (next.Is('}') && CompilersReadOnAfterBrush(ahead, theirs)));
}

// Whether a token is the one byte c and not in quotes.
static inline bool IsBare(const MapToken& t, char c)
{
    return !t.quoted && t.end - t.start == 1 && *t.start == c;
}

// Whether the line goes on from the token first with a texture axis of the Valve 220 format: "[",
// four numbers and "]". The map compilers refuse such a line (they read the "]" as the next face's
// start); a "[" among the five numbers of a line that they read is damage, as any other token that
// is no number.
static bool BeginsTextureAxis(const CTokenizer& tok, const MapToken& first)
{
    if (!IsBare(first, '['))
        return false;
    MapToken t = first;
    for (int k = 1; k < 6; ++k)
        if (!tok.PeekAfter(t, t, false))
            return false;
    return IsBare(t, ']');
}

// Finds the face's texture record, the face before's when the name is the same.
// The record of a texture name that is not the face before's; a name missing from the texture map
// goes into the open's missing-texture set.
void Brush::LookUpTexture(Face& face, const char* name, int nameLength)
{
    CString texName(name, nameLength);
    bool missing = false;
    face.texture = TextureForName(texName, &missing);
    if (missing && s_pMissing) {
        CString key = TextureKey(texName);
        void* old;
        if (!s_pMissing->Lookup(key, old))
            s_pMissing->SetAt(key, new CString(texName));
    }
}

inline void Brush::TakeTextureNamed(Face& face, const char* name, int nameLength, const Face* pPrevious)
{
    // The faces of a brush mostly share their texture: the same name as the face before gets its
    // record without another lookup. Records are found by the upper-case name, and a WAD's names are
    // upper case while maps mostly write them in lower case: letters are compared without their
    // case (a name equal so has the same key, so the lookup would give the same record).
    const Texture* prev = pPrevious != nullptr ? pPrevious->texture : nullptr;
    if (prev != nullptr && prev->name.GetLength() == nameLength &&
        SameLettersIgnoringCase(static_cast<LPCSTR>(prev->name), name, static_cast<size_t>(nameLength)))
        face.texture = pPrevious->texture;
    else
        LookUpTexture(face, name, nameLength);
    if (nameLength == 1 && name[0] == '*')
        m_starTexture = 1;
}

// What the read of a face line gathers, token by token.
struct Brush::FaceRead
{
    FaceRead(Face& f, CTokenizer& t, CCompilersReading& c, const MapToken& o, const Face* previous)
        : face(f), tok(t), theirs(c), open(o), pPrevious(previous), damaged(o.quoted),
          stuck(!o.quoted && o.end - o.start > 1), lastEnd(stuck ? o.start + 1 : o.end), lastLine(o.endLine)
    {
    }
    Face& face;
    CTokenizer& tok;
    CCompilersReading& theirs;
    const MapToken& open;
    const Face* pPrevious;
    bool fits = true;
    // A face begun with a "(" in quotes is framed as the compilers frame it, and kept with its
    // brush as the text has it.
    bool damaged;
    const bool stuck;   // a number stuck to the "(" is the face's first token
    bool nul = false;   // a NUL between two tokens, which the compilers would take for the text's end
    int readsThrough = 0; // 1: the compilers read the face whole through its quoted tokens; -1: not
    // A point's number is no plain integer (a fraction, an exponent): rounded here, cut to its
    // leading digits by the compilers, so its points as they read them may differ from these.
    bool pointsRounded = false;
    char* lastEnd;      // the end of the face's last token so far
    int lastLine;
    short whole[3] = {0, 0, 0}; // the offsets and the rotation
    float scales[2] = {0, 0};
    MapToken t;
};

// Whether a NUL stands from p to end (the blanks between two tokens).
static inline bool HoldsNul(const char* p, const char* end)
{
    for (; p < end; ++p)
        if (*p == 0)
            return true;
    return false;
}

// The face's token K (see above) read the general way; false when the face ends before it.
bool Brush::ReadFaceToken(FaceRead& r, int K)
{
    const bool opens = OpensPoint(K), closes = ClosesPoint(K), name = K == FACE_NAME_TOKEN;
    // The number of the token read from p: a point's coordinate, or one of the five after the name.
    auto number = [&r, K](char* p) -> char* {
        if (K < FACE_NAME_TOKEN)
            return ShortField(p, r.face.pt[K / 5][K % 5], r.fits, &r.pointsRounded);
        else if (K < FACE_NAME_TOKEN + 4)
            return ShortField(p, r.whole[K - FACE_NAME_TOKEN - 1], r.fits);
        else
            return FloatField(p, r.scales[K - FACE_NAME_TOKEN - 4], r.fits);
    };
    MapToken& t = r.t;
    if (K == 0 && r.stuck) {
        t = r.open;
        t.start = r.open.start + 1;
    } else {
        bool got = r.tok.Next(t, false);
        const bool mark = got && !opens && !closes && IsMarkAt(t, K);
        if ((!got || t.line != r.lastLine || mark) && r.theirs.RefuseText(r.tok)) {
            // The face goes on past its line's end (or past a CR alone, where the compilers' line runs
            // on), or a mark stands where a number or the name would. Where they refuse the text as it
            // stands, its line ends are none of theirs: what one layout of the text parts another
            // joins, and a face read to its line's end in one would be read whole in another. Its
            // tokens are read along the text, over line ends, as on one line, and a mark that is not
            // its parenthesis (a brace, the next face's "(") ends it before it, as a line's end would:
            // a face without its points or its name cannot be read, one without some of its numbers
            // can.
            if (!got)
                got = r.tok.Next(t, true);
            if (got && !opens && !closes && IsMarkAt(t, K)) {
                r.tok.MoveAfter(r.lastEnd, r.lastLine);
                got = false;
            }
            if (!got) {
                if (K <= FACE_NAME_TOKEN)
                    r.damaged = true;
                return false;
            }
        } else if (opens && !got) {
            // A point on a later line: the compilers look for its "(" past the line's end, and so
            // does the face; its lines are written back as read.
            got = r.tok.Next(t, true);
        }
        if (!got) {
            // The line ends: a face without its points or its name cannot be read; one without
            // some of its numbers can, unless a NUL stands before the line's end.
            if (K <= FACE_NAME_TOKEN || r.tok.NulBeforeNextOnLine())
                r.damaged = true;
            return false;
        }
    }
    // A double quote that begins a number or the name: the compilers' token runs to the next double
    // quote, over the face's later words and the line's end. Where the face does not read whole
    // through it as they read it, it takes its word alone, and the face's damage ends with its line.
    // The answer for the face's first such quote holds for the others: the compilers read the face
    // whole through them all, or refuse it.
    MapToken word;
    if (!opens && !closes && CTokenizer::WordOfQuote(t, word)) {
        if (r.readsThrough == 0)
            r.readsThrough = FaceReadsThrough(r.tok, r.theirs, t, K) ? 1 : -1;
        if (r.readsThrough < 0) {
            r.tok.TakeWordOfQuote(t, word);
            t = word;
        }
    }
    if (t.start != r.lastEnd + 1 || *r.lastEnd != ' ')
        r.nul = r.nul || HoldsNul(r.lastEnd, t.start);
    if (opens || closes) {
        if (!t.Is(opens ? '(' : ')')) {
            // Not a point's parenthesis: the face ends before it.
            r.tok.MoveAfter(r.lastEnd, r.lastLine);
            r.damaged = true;
            return false;
        }
        r.damaged = r.damaged || t.quoted;
    } else if (name) {
        // A quoted name (or a word that a double quote begins), or a "}" where the name would be: the
        // face would be made of other bytes than the compilers read, and written back so.
        if (t.quoted || *t.start == '"' || *t.start == '}')
            r.damaged = true;
        if (!r.damaged)
            TakeTextureNamed(r.face, t.start, static_cast<int>(t.end - t.start), r.pPrevious);
    } else if (!r.damaged) {
        char* end = number(t.start);
        // Texture axes in square brackets after the name: the Valve 220 format, whose numbers this
        // reader would take for others.
        if (K == FACE_NAME_TOKEN + 1 && !end && BeginsTextureAxis(r.tok, t))
            throw CMapFormatError(r.open.line);
        // The number must be the whole token: "1}" or "8x" is a token the compilers read as one
        // (and, after the name, the tokens after it are the face's still).
        if (end != t.end)
            r.damaged = true;
    }
    r.lastEnd = t.end;
    r.lastLine = t.endLine;
    return true;
}

// Nearly every face line of a map: its points' numbers and parentheses stand between spaces, and
// each is read with its token in one go (only spaces lie between them, so no NUL). The number of
// tokens so read from the first on: at the first that is not so, the general steps go on.
int Brush::ReadPlainPoints(FaceRead& r)
{
    int k = 0;
    for (int point = 0; point < 3; ++point) {
        if (point > 0) {
            if (!r.tok.NextIsMark('('))
                return k;
            ++k;
        }
        for (int a = 0; a < 3; ++a) {
            short& v = r.face.pt[point][a];
            char* end = r.tok.NextNumber([&](char* p) { return ShortField(p, v, r.fits, &r.pointsRounded); });
            if (!end)
                return k;
            r.lastEnd = end;
            ++k;
        }
        if (!r.tok.NextIsMark(')'))
            return k;
        r.lastEnd = r.tok.GetPosition();
        ++k;
    }
    return k;
}

// The five numbers after the name read so: how many were.
int Brush::ReadPlainNumbers(FaceRead& r)
{
    for (int n = 0; n < 5; ++n) {
        char* end = n < 3 ? r.tok.NextNumber([&](char* p) { return ShortField(p, r.whole[n], r.fits); })
                          : r.tok.NextNumber([&](char* p) { return FloatField(p, r.scales[n - 3], r.fits); });
        if (!end)
            return n;
        r.lastEnd = end;
    }
    return 5;
}

// The rest of a face line after its first "(": three points, the texture name and five numbers:
// offsets, rotation and scales. Coordinates and texture attributes may carry fractions; they are
// rounded to the nearest integer.
// The face is the twenty tokens that the map compilers read after the "(", split as they split
// them (a CR and a control byte part them as a blank does), the two "(" looked for past the line's
// end, the rest within it. Each number must be its whole token ("256)" is one token, a number that
// cannot be read as the compilers read it), each parenthesis a token of its own, the name no quoted
// token and no "}". A face that is not so, or holds a NUL, cannot be read (unreadable is set): its
// brush is kept as the text has it, and the face's tokens end at the first that is no parenthesis
// where one must stand, or where the compilers' line ends. Numbers that simply end with their line
// (or a comment) build the face with zeros for the missing ones. The tokenizer is left after the
// face's last token.
void Brush::ReadFaceLine(Face& face, CTokenizer& tok, CCompilersReading& theirs, const MapToken& open,
                         const Face* pPrevious, bool& badNumber, bool& unreadable, bool& partial, bool& pointsRounded)
{
    FaceRead r(face, tok, theirs, open, pPrevious);
    int k = r.damaged || r.stuck ? 0 : ReadPlainPoints(r);
    bool whole = true;
    while (k < FACE_TOKENS && whole) {
        if (k == FACE_NAME_TOKEN + 1 && !r.damaged) {
            k += ReadPlainNumbers(r);
            if (k == FACE_TOKENS)
                break;
        }
        whole = ReadFaceToken(r, k);
        ++k;
    }
    pointsRounded = r.pointsRounded;
    if (r.damaged || r.nul) {
        face.texture = GetEditorServices()->GetDefaultTexture();
        unreadable = true;
        if (!r.fits)
            badNumber = true;
        return;
    }
    face.xOffset = r.whole[0];
    face.yOffset = r.whole[1];
    face.rotation = r.whole[2];
    face.xScale = r.scales[0];
    face.yScale = r.scales[1];
    if (!r.fits)
        badNumber = true;
    partial = !whole;
}

// A face line's bytes (some 60 to 100) copied in blocks of 16 that the compiler does without a
// library call: a map's load copies tens of thousands of lines, and the call for each cost more
// than the copy. Only the n bytes of the source are read.
static inline void CopyBytes(char* to, const char* from, size_t n)
{
    if (n >= 16) {
        const size_t last = n - 16;
        for (size_t i = 0; i < last; i += 16)
            std::memcpy(to + i, from + i, 16);
        std::memcpy(to + last, from + last, 16); // the end, over what was copied when n is no multiple of 16
        return;
    }
    size_t i = 0;
    if (n & 8) {
        std::memcpy(to, from, 8);
        i = 8;
    }
    if (n & 4) {
        std::memcpy(to + i, from + i, 4);
        i += 4;
    }
    if (n & 2) {
        std::memcpy(to + i, from + i, 2);
        i += 2;
    }
    if (n & 1)
        to[i] = from[i];
}

// Whether a token begins a face: a "(" of its own or in quotes, or a "(" with a number stuck to it.
static bool BeginsFace(const MapToken& t)
{
    return t.BeginsWith('(');
}

bool FaceFollows(const CTokenizer& tok, CCompilersReading& theirs)
{
    CTokenizer ahead = tok;
    return FaceTokensFollow(ahead, theirs, 0, true);
}

// Whether a face begins at the token, a "(" of its own that the tokenizer stands before, and stands
// whole on its line: what damage passes over on a line of its own ends there.
static bool FaceBegins(const CTokenizer& tok, CCompilersReading& theirs, const MapToken& t)
{
    if (!t.Is('('))
        return false;
    CTokenizer ahead = tok;
    ahead.MoveAfter(t.end, t.endLine);
    return FaceTokensFollow(ahead, theirs, 0, false);
}

// Passes over text in a brush that is not read: to the end of its line, or up to a "}", the next
// entity's "{" or a face on it, whichever comes first. A brush (one kept as its text too) ends where
// its own tokens end, never at the line's end, and its faces after the damage are read: on a long
// line (a map written on one line) what follows it is read as on lines of their own. False when the
// text ends.
static bool PassOverDamage(CTokenizer& tok, CCompilersReading& theirs)
{
    return tok.SkipRestOfLineUpTo(
        [&tok, &theirs](const MapToken& t) {
            return t.BeginsWith('}') || BeginsEntity(tok, theirs, t) || FaceBegins(tok, theirs, t);
        },
        true);
}

// What the read of a brush block gathers while it goes, for its checks and for the lines kept as
// read.
struct Brush::BlockRead
{
    explicit BlockRead(CCompilersReading& t) : theirs(t) {}
    CCompilersReading& theirs; // the compilers' reading of the text that the brush stands in
    // The lines as far as they were read, for a save that finds the faces unchanged: kept as
    // spans of the text while the brush is read, copied into one string once its size is known.
    struct Span
    {
        const char* text;
        int length;
    };
    int lines[MAX_FACES + 1]; // the line of each face, for the report of a brush that fails
    Span spans[MAX_FACES + 1];
    size_t filled = 0;
    bool badNumber = false;
    int badFace = -1;
    int unreadableFace = -1;
    // What is told once the brush is built: the lines of the brush that are no face, or hold more
    // than a face, and the faces read in part.
    BrushReadNotes notes;
    bool closed = false;
    bool brace = true; // read from its "{" (false: face lines that stand outside a brush)
    // Where faces that the brush does not keep are read (see ReadFace), and the face read last.
    Face spare[2];
    const Face* previous = nullptr;
    // The compilers' read of the brush beside this one, from its "{" on, once a face may end it for
    // them (see EndsWhereTheCompilersEndIt): where it has come to, and the planes of the faces that
    // they keep. followed is false once it has ended (the compilers end the brush, or refuse the
    // text), or for a brush they do not read as one (face lines without their "{", a "{" with bytes
    // stuck to it). endedAt is the face at which they end it, and this read with them, or -1.
    bool followed = false;
    const char* compilersAt = nullptr;
    int compilersLine = 0;
    std::vector<CompilerPlane> planes;
    int endedAt = -1;
    bool lastRounded = false; // the face read last has a point number that is no plain integer
};

// Whether the compilers end the brush at the face just read, and read on after it: then the
// tokenizer stands after that face as they read it (its quoted tokens whole), and the brush ends
// there, kept as its text, without a "}" (its faces read as they read them, what follows read as
// the entity's). They end a brush at a face whose three points lie on one line ("brush plane with
// no normal"), unless those points lie on the plane of a face before it; they read its quoted
// tokens whole, as any other, over line ends and the brush's "}" when they hold them. Their read
// is followed only from a face that may be so: one whose points, as read, lie on one line, or one
// that cannot be read (its points may not be those read); it goes on from where it came to, and
// ends where they refuse the text, or end or close the brush, or past the most faces a brush may
// have. A face whose points hold a fraction or an exponent may be so too: the compilers read each
// number of a point as an integer (its leading digits), and their points may lie on one line where
// the rounded ones do not.
bool Brush::EndsWhereTheCompilersEndIt(CTokenizer& tok, BlockRead& read)
{
    if (!read.followed || read.filled > MAX_FACES)
        return false;
    float normal[3];
    if (read.unreadableFace < 0 && !read.badNumber && !read.lastRounded && CompilersNormal(read.previous->pt, normal))
        return false;
    // Where they refused the text before the brush, the brush is read as on lines of its own.
    if (read.theirs.RefusedBefore(tok, read.compilersAt)) {
        read.followed = false;
        return false;
    }
    int pts[3][3];
    CompilerPlane plane;
    CTokenizer asTheyRead = tok;
    asTheyRead.MoveAfter(const_cast<char*>(read.compilersAt), read.compilersLine);
    while (asTheyRead.GetPosition() < tok.GetPosition()) {
        const int face = CompilersFace(asTheyRead, pts);
        if (face <= 0 || read.planes.size() > MAX_FACES) {
            if (face < 0)
                read.theirs.NoteRefused(asTheyRead.GetPosition());
            read.followed = false;
            return false;
        }
        bool repeats = false;
        for (const CompilerPlane& p : read.planes)
            if ((repeats = OnCompilersPlane(pts, p)))
                break;
        if (repeats)
            continue;
        if (!CompilersPlane(pts, plane)) {
            read.followed = false;
            if (!CompilersReadOnAfterBrush(asTheyRead, read.theirs)) {
                // They end the brush here and refuse what follows.
                read.theirs.NoteRefused(asTheyRead.GetPosition());
                return false;
            }
            read.endedAt = static_cast<int>(read.filled) - 1;
            tok.MoveAfter(asTheyRead.GetPosition(), asTheyRead.GetLine());
            return true;
        }
        read.planes.push_back(plane);
    }
    read.compilersAt = asTheyRead.GetPosition();
    read.compilersLine = asTheyRead.GetLine();
    return false;
}

// A "{" with bytes stuck to it: they are read as what follows it. A face, the "}" or a comment
// after the "{" on its line is read as the compilers read it; anything else there is not read (see
// PassOverDamage).
void Brush::ReadOpeningBrace(CTokenizer& tok, BlockRead& read)
{
    MapToken open;
    tok.Next(open);
    tok.SetPosition(open.Is('{') ? open.end : open.AfterMark());
    read.followed = open.Is('{');
    read.compilersAt = open.end;
    read.compilersLine = open.endLine;
    MapToken next;
    if (tok.PeekOnLine(next) && !BeginsFace(next) && !next.BeginsWith('}') && !BeginsEntity(tok, read.theirs, next)) {
        PassOverDamage(tok, read.theirs);
        read.notes.notRead.push_back(open.line);
    }
}

// The face that the token begins, built in place at the end of the brush's faces while the brush
// may be built. Once it cannot be, whatever follows (a face that cannot be read or a number that
// does not fit came before, or more faces than a brush may have), the faces are read only for where
// they end and for their texture names, into the read's two spare places by turns, so that the face
// before each stays in the other. The first face is read into a spare place too, and taken into the
// brush once it can be built from: room for the faces is made only then. A damaged text may hold a
// brush of a face that cannot be read every few bytes, or one brush of thousands of face lines.
void Brush::ReadFace(CTokenizer& tok, const MapToken& open, BlockRead& read)
{
    const size_t n = read.filled; // the face's number
    const bool refused = read.unreadableFace >= 0 || read.badNumber || n > MAX_FACES;
    Face* face = nullptr;
    if (n == 0 || refused) {
        face = read.previous == &read.spare[0] ? &read.spare[1] : &read.spare[0];
    } else {
        // Every face before it is in the brush.
        m_faces.emplace_back();
        face = &m_faces.back();
        read.previous = &m_faces[n - 1];
    }
    bool bad = false, unreadable = false, partial = false;
    ReadFaceLine(*face, tok, read.theirs, open, read.previous, bad, unreadable, partial, read.lastRounded);
    if (partial)
        read.notes.partFaces.push_back(open.line);
    if (bad && !read.badNumber) {
        read.badNumber = true;
        read.badFace = static_cast<int>(n);
    }
    if (unreadable && read.unreadableFace < 0)
        read.unreadableFace = static_cast<int>(n);
    if (n == 0 && !read.badNumber && read.unreadableFace < 0) {
        // Room for eight faces (nearly every brush of a map has six), made once.
        m_faces.reserve(8);
        m_faces.push_back(*face);
        face = &m_faces[0];
    }
    read.previous = face;
    if (n <= MAX_FACES) {
        read.lines[n] = open.line;
        read.spans[n] = {open.start, static_cast<int>(tok.GetPosition() - open.start)};
    }
    ++read.filled;
}

// Whether the brush takes a "}" that ends it: a brush read without its "{" leaves the "}" to its
// entity when an entity begins after it (the entity's own "}", which the face lines stood before).
bool Brush::TakesBrace(const CTokenizer& tok, const MapToken& brace, const BlockRead& read)
{
    return read.brace || !EntityFollows(tok, read.theirs, brace);
}

// What follows a face on its line: a "}" ends the brush as on a line of its own, and what follows it
// is read as if it began a line ("} }" ends the entity too, "} {" starts a block); a "(" begins the
// brush's next face. Text of any other kind is not read (a brush kept as text keeps it), and is
// passed over (see PassOverDamage). True when the text ends here.
bool Brush::ReadAfterFace(CTokenizer& tok, int line, BlockRead& read)
{
    // Nearly every face line ends right after its last number.
    if (tok.LineEndsHere())
        return false;
    MapToken after;
    char* stop = nullptr;
    if (!tok.PeekOnLine(after, &stop) || BeginsFace(after) || after.BeginsWith('}')) {
        if (!tok.OnlyWhiteSpaceUpTo(stop))
            read.notes.notRead.push_back(line);
        return false;
    }
    read.notes.notRead.push_back(after.line);
    tok.MoveTo(after);
    return !PassOverDamage(tok, read.theirs);
}

// The faces up to the brush's "}" (or the text's end); text that is no face is passed over.
void Brush::ReadFaces(CTokenizer& tok, BlockRead& read)
{
    MapToken t;
    while (tok.Next(t)) {
        if (t.BeginsWith('}')) {
            // Bytes stuck to it: the compilers take it for a face's "(" and refuse the text.
            if (!t.Is('}'))
                read.theirs.NoteRefused(t.start);
            if (!TakesBrace(tok, t, read)) {
                tok.MoveTo(t);
                return;
            }
            tok.SetPosition(t.AfterMark());
            read.closed = true;
            return;
        }
        if (!BeginsFace(t)) {
            // The next entity's "{": the brush's "}" and its entity's are missing. The brush ends
            // here, and the entity reader ends its entity.
            if (BeginsEntity(tok, read.theirs, t)) {
                tok.MoveTo(t);
                return;
            }
            read.notes.notRead.push_back(t.line);
            // A double quote that begins the line takes its word alone, as in the rest of the line.
            MapToken word;
            if (CTokenizer::WordOfQuote(t, word))
                tok.TakeWordOfQuote(t, word);
            if (!PassOverDamage(tok, read.theirs))
                return; // the last line of the text, without a line end
            continue;
        }
        ReadFace(tok, t, read);
        if (EndsWhereTheCompilersEndIt(tok, read)) {
            read.closed = true;
            return;
        }
        if (ReadAfterFace(tok, t.line, read))
            return;
    }
}

void Brush::FailRead(const BlockRead& read, CBrushGeometryError e)
{
    e.unclosed = !read.closed;
    e.passedOver = !read.notes.notRead.empty();
    if (e.face >= 0 && static_cast<size_t>(e.face) < read.filled && e.face <= MAX_FACES)
        e.line = read.lines[static_cast<size_t>(e.face)];
    throw e;
}

// What the read of a built brush tells, handed over or told. A brush that fails tells none of it: it
// is kept as its text, every line of it.
void Brush::HandOverNotes(BlockRead& read, BrushReadNotes* pNotes)
{
    if (pNotes)
        std::swap(*pNotes, read.notes);
    else
        read.notes.Tell();
}

// Refuses a brush whose faces cannot make one: throws, or with keepFailure keeps the kind of the
// failure for BuildReadWindings. True when it is refused.
bool Brush::CheckRead(const BlockRead& read, bool keepFailure)
{
    auto refuse = [&](CBrushGeometryError::Kind kind, int face, LPCSTR text) {
        if (!keepFailure)
            FailRead(read, CBrushGeometryError(kind, face, text));
        m_readFailure = kind;
        return true;
    };
    if (read.unreadableFace >= 0)
        return refuse(CBrushGeometryError::UNREADABLE_FACE, read.unreadableFace,
                      "The points, the texture name or the numbers of a face line cannot be read");
    // Kept as its text, as the compilers read it.
    if (read.endedAt >= 0)
        return refuse(CBrushGeometryError::NO_PLANE, read.endedAt, "The three points of a face lie on one line");
    if (read.badNumber)
        return refuse(CBrushGeometryError::BAD_NUMBER, read.badFace, "A number of a face does not fit");
    if (m_faces.size() > MAX_FACES)
        return refuse(CBrushGeometryError::TOO_MANY_FACES, -1, "A brush has more than 255 faces");
    if (m_faces.size() < 4)
        return refuse(CBrushGeometryError::TOO_FEW_FACES, -1, "A brush has fewer than four faces");
    return false;
}

// Whether "//" stands between text and end (a slash looked for first, as fast as memchr finds it).
static bool HoldsSlashes(const char* text, const char* end)
{
    for (const char* p = text; p < end;) {
        const void* slash = std::memchr(p, '/', static_cast<size_t>(end - p));
        if (!slash)
            return false;
        p = static_cast<const char*>(slash) + 1;
        if (p < end && *p == '/')
            return true;
    }
    return false;
}

// The values and lines as read, taken before the geometry is built from them. From a pool, as the
// brushes are: a map's load makes thousands.
std::shared_ptr<BrushAsRead> Brush::LinesAsRead(const CTokenizer& tok, const BlockRead& read) const
{
    // In a text without LF a comment ends at its CR, where the save's (its lines end with CR LF) runs
    // on to the LF: a face line read along the text past a comment is written with an LF after the
    // comment's CR, as a kept text is (see CTokenizer::KeptText), so that the save reads it back.
    std::vector<std::pair<size_t, CString>> mended;
    if (tok.HoldsNoLineFeed() && tok.PassedACommentWithoutLf()) {
        for (size_t i = 0; i < read.filled; ++i) {
            const char* const text = read.spans[i].text;
            const char* const end = text + read.spans[i].length;
            if (!HoldsSlashes(text, end))
                continue;
            CString kept = tok.KeptText(text, end);
            if (kept.GetLength() != read.spans[i].length)
                mended.emplace_back(i, kept);
        }
    }
    auto span = [&read, &mended](size_t i) {
        for (const auto& m : mended)
            if (m.first == i)
                return BlockRead::Span{m.second, m.second.GetLength()};
        return read.spans[i];
    };
    auto asRead = std::allocate_shared<BrushAsRead>(CPoolAllocator<BrushAsRead>());
    int length = 0;
    for (size_t i = 0; i < read.filled; ++i)
        length += 4 + span(i).length + 2;
    char* const start = asRead->lines.resize_for_overwrite(static_cast<size_t>(length));
    char* to = start;
    asRead->faces.resize(m_faces.size());
    for (size_t i = 0; i < read.filled; ++i) {
        const BlockRead::Span line = span(i);
        asRead->faces[i].line = static_cast<unsigned>(to - start);
        std::memcpy(to, "    ", 4);
        CopyBytes(to + 4, line.text, static_cast<size_t>(line.length));
        to += 4 + line.length;
        to[0] = '\r';
        to[1] = '\n';
        to += 2;
    }
    for (size_t i = 0; i < m_faces.size(); ++i) {
        const Face& f = m_faces[i];
        FaceAsRead& v = asRead->faces[i];
        std::memcpy(v.pt, f.pt, sizeof v.pt);
        v.xOffset = f.xOffset;
        v.yOffset = f.yOffset;
        v.rotation = f.rotation;
        v.xScale = f.xScale;
        v.yScale = f.yScale;
        v.texture = f.texture;
    }
    return asRead;
}

Brush::Brush(CTokenizer& tok, CCompilersReading& theirs, bool brace, bool* pUnclosed, bool clipLater,
             BrushReadNotes* pNotes)
    : SThing(0, true, false)
{
    BlockRead read(theirs);
    read.brace = brace;
    if (brace)
        ReadOpeningBrace(tok, read);
    // The face lines are read straight into the brush, each face built in place, not copied (but
    // the first, see ReadFace).
    ReadFaces(tok, read);
    if (!read.closed && pUnclosed)
        *pUnclosed = true;
    if (CheckRead(read, clipLater)) {
        // BuildReadWindings gives the failure; the brush goes with it, kept as its text, which tells
        // whether text among its faces was passed over.
        if (pNotes)
            std::swap(*pNotes, read.notes);
        return;
    }
    auto asRead = LinesAsRead(tok, read);
    if (clipLater) {
        ClassifyFacesAsRead();
        m_asRead = std::move(asRead);
        HandOverNotes(read, pNotes);
        return;
    }
    try {
        // A brush that cannot be built is the reader's to report (it keeps it as text).
        QuietGeometry quiet;
        ComputePlanes();
        ClassifyAll();
        ClipWindings();
    } catch (CBrushGeometryError& e) {
        FailRead(read, e);
    }
    if (!EnclosesVolume())
        FailRead(read, CBrushGeometryError(CBrushGeometryError::NOT_CLOSED, -1, "The faces of a brush do not close a volume"));
    m_asRead = std::move(asRead);
    HandOverNotes(read, pNotes);
}

int Brush::BuildReadWindings()
{
    if (m_readFailure >= 0)
        return m_readFailure;
    ComputePlanes();
    int face = -1;
    int kind = ClipWindingsOrFail(false, face);
    if (kind < 0 && !EnclosesVolume())
        kind = CBrushGeometryError::NOT_CLOSED;
    return kind;
}

// A vertex of a closed convex solid lies on three planes at least; a point of a face that no
// other face cut away lies on fewer. The tolerance is loose, as such points lie thousands of
// units off every other plane.
bool Brush::EnclosesVolume() const
{
    const size_t n = m_faces.size();
    for (size_t i = 0; i < n; ++i) {
        const Face& f = m_faces[i];
        for (int k = 0; k < f.GetPointCount(); ++k) {
            const CVector& p = f.winding[static_cast<size_t>(k)];
            int on = 0;
            for (size_t j = 0; j < n && on < 2; ++j) {
                if (j == i)
                    continue;
                const Face& g = m_faces[j];
                const double s = static_cast<double>(g.normal.x) * p.x + static_cast<double>(g.normal.y) * p.y +
                                 static_cast<double>(g.normal.z) * p.z - g.dist;
                if (std::fabs(s) < 0.1)
                    ++on;
            }
            if (on < 2)
                return false;
        }
    }
    return true;
}

// The texture and its alignment as the face's line gave them.
static bool SameValues(const Face& f, const FaceAsRead& r)
{
    return f.xOffset == r.xOffset && f.yOffset == r.yOffset && f.rotation == r.rotation && f.xScale == r.xScale &&
           f.yScale == r.yScale && f.texture == r.texture;
}

bool Brush::HoldsPointsAsRead() const
{
    if (!m_asRead || m_asRead->faces.size() != m_faces.size())
        return false;
    for (size_t i = 0; i < m_faces.size(); ++i)
        if (std::memcmp(m_faces[i].pt, m_asRead->faces[i].pt, sizeof m_faces[i].pt) != 0)
            return false;
    return true;
}

bool Brush::HoldsValuesAsRead() const
{
    if (!HoldsPointsAsRead())
        return false;
    for (size_t i = 0; i < m_faces.size(); ++i)
        if (!SameValues(m_faces[i], m_asRead->faces[i]))
            return false;
    return true;
}

// The face lines are formatted by hand into one buffer per line: a save writes tens of thousands
// of them, and a formatted print per number made the writer slower than the reader. The text is
// what printf gives for the same numbers (" %4d" for a point coordinate, " %d" for offsets and
// rotation, " %1.6f" for the scales).

// Appends n bytes; the string grows as its appends do, by doubling.
static void AppendBytes(CString& out, const char* p, size_t n)
{
    const int old = out.GetLength();
    char* to = out.GetBufferSetLength(old + static_cast<int>(n));
    std::memcpy(to + old, p, n);
}

// A blank and the number, right-aligned in at least width characters: " %*d".
static char* PutInt(char* p, int v, int width)
{
    char digits[12];
    int n = 0;
    unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    *p++ = ' ';
    for (int pad = width - n - (v < 0 ? 1 : 0); pad > 0; --pad)
        *p++ = ' ';
    if (v < 0)
        *p++ = '-';
    while (n)
        *p++ = digits[--n];
    return p;
}

// A blank and the scale as " %1.6f" prints it. A float times a million is exact in a double (24
// and 20 bits of mantissa); when that product is a whole number, its digits are the exact
// decimal value, which is what printf rounds to six places, so they are written by hand. Other
// values (a fraction beyond six places, one too large) go through printf; room: 64 characters.
static char* PutScale(char* p, float value)
{
    const double m = static_cast<double>(value) * 1e6;
    if (std::fabs(m) < 9007199254740992.0 && m == std::floor(m)) {
        unsigned long long u = static_cast<unsigned long long>(std::fabs(m));
        *p++ = ' ';
        if (std::signbit(value))
            *p++ = '-';
        unsigned long long whole = u / 1000000;
        unsigned fraction = static_cast<unsigned>(u % 1000000);
        char digits[20];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole);
        while (n)
            *p++ = digits[--n];
        *p++ = '.';
        for (int k = 5; k >= 0; --k) {
            p[k] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        return p + 6;
    }
    return p + std::snprintf(p, 64, " %1.6f", static_cast<double>(value));
}

// One face line from the face's values.
static void WriteFaceLine(CString& out, const Face& f)
{
    // The longest line without its name: the points 78, the offsets and rotation 21, the
    // scales 2 x 64, the line end 2.
    char line[256];
    char* p = line;
    std::memcpy(p, "    (", 5);
    p += 5;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            std::memcpy(p, " (", 2);
            p += 2;
        }
        for (int a = 0; a < 3; ++a)
            p = PutInt(p, f.pt[k][a], 4);
        std::memcpy(p, " )", 2);
        p += 2;
    }
    *p++ = ' ';
    AppendBytes(out, line, static_cast<size_t>(p - line));
    out += f.texture ? static_cast<LPCSTR>(f.texture->name) : "DEFAULT";
    p = line;
    p = PutInt(p, f.xOffset, 0);
    p = PutInt(p, f.yOffset, 0);
    p = PutInt(p, f.rotation, 0);
    p = PutScale(p, f.xScale);
    p = PutScale(p, f.yScale);
    *p++ = '\r';
    *p++ = '\n';
    AppendBytes(out, line, static_cast<size_t>(p - line));
}

void Brush::Write(CString& out, bool evenInvalid) const
{
    if (!evenInvalid && !IsValid())
        return;
    // What the user did not change goes back as the file had it: fractions, spelling and all.
    // While the points are those read, that holds face by face: a texture put on one face, or one
    // face's alignment changed, leaves the other faces' lines as they were. A move or a reshape
    // writes every face from its values.
    if (!HoldsPointsAsRead()) {
        for (const Face& f : m_faces)
            WriteFaceLine(out, f);
        return;
    }
    const BrushAsRead& r = *m_asRead;
    const size_t n = m_faces.size();
    size_t i = 0;
    while (i < n) {
        if (!SameValues(m_faces[i], r.faces[i])) {
            WriteFaceLine(out, m_faces[i]);
            ++i;
            continue;
        }
        // This face's line and those of the unchanged faces after it, in one append.
        size_t j = i + 1;
        while (j < n && SameValues(m_faces[j], r.faces[j]))
            ++j;
        const size_t end = j < n ? r.faces[j].line : r.lines.size();
        AppendBytes(out, r.lines.data() + r.faces[i].line, end - r.faces[i].line);
        i = j;
    }
}
