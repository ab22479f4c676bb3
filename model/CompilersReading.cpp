// The model of id's map compilers' reading of a map text (see CompilersReading.h).
#include "CompilersReading.h"
#include "MapText.h"
#include "Tokenizer.h"
#include <climits>
#include <cmath>
#include <vector>

// Whether the compilers read pairs on from a key that the tokenizer stands after: no longer than
// their room for one, its value on its line, and the pairs of its line complete (see
// PairsComplete). A "{" after them begins a brush, which they read only from a face's "(" or its
// "}": any other token there (the next entity's key, where the entity's "}" was taken by a quote),
// or the text's end, is where they refuse the text; after an empty brush ("{" and "}") they read the
// next token as after the pairs. So is the text's end after them: the entity lacks its "}". After
// the entity's "}" they read on to the text's end or through the next entity (see
// CompilersReadEntity).
static bool CompilersReadPairs(const CTokenizer& tok, const MapToken& key)
{
    const char* end = nullptr;
    if (!key.CompilersRead() || key.Length() >= 31 || !PairsComplete(tok, end))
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
            return !ahead.Next(next) || (next.Is('{') && CompilersReadEntity(ahead, next));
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
bool CompilersReadOnAfterBrush(const CTokenizer& tok)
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
        return CompilersReadPairs(ahead, t);
    MapToken brace;
    if (!ahead.Next(brace))
        return true;
    if (!brace.Is('{'))
        return false;
    return CompilersReadEntity(ahead, brace);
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

// The body of an entity as the compilers read it, from after its "{" (the tokenizer is moved on):
// false where they refuse the text before its "}".
static bool CompilersReadEntityBody(CTokenizer& ahead)
{
    MapToken t, value;
    for (;;) {
        if (!ahead.Next(t) || !t.CompilersRead())
            return false;
        if (t.Is('}'))
            return true;
        if (!t.Is('{')) {
            if (t.Length() >= 31 || !ahead.Next(value, false) || !value.CompilersRead())
                return false;
            continue;
        }
        std::vector<CompilerPlane> planes;
        int pts[3][3];
        for (;;) {
            const int face = CompilersFace(ahead, pts);
            if (face < 0)
                return false;
            if (face == 0)
                break;
            bool repeats = false;
            for (const CompilerPlane& p : planes)
                if ((repeats = OnCompilersPlane(pts, p)))
                    break;
            if (repeats)
                continue;
            CompilerPlane plane;
            if (!CompilersPlane(pts, plane))
                break;
            planes.push_back(plane);
        }
    }
}

bool CompilersReadText(CTokenizer& fromStart)
{
    MapToken brace;
    while (fromStart.Next(brace))
        if (!brace.Is('{') || !CompilersReadEntityBody(fromStart))
            return false;
    return true;
}

bool CompilersReadEntity(const CTokenizer& tok, const MapToken& brace)
{
    bool answer = false;
    if (tok.Remembered(brace.start, answer))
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
        if (tok.Remembered(next.start, answer))
            break;
        at = next.start;
    }
    for (const char* at : entities)
        tok.Remember(at, answer);
    return answer;
}
