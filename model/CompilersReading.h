// The model of id's map compilers' reading of a map text: what they read, refuse and build, as their
// tokens, entities, pairs, brushes and planes go. The map reader asks it where it follows them over
// damage.
#pragma once
#include "Pool.h"
#include <cmath>
#include <cstddef>
#include <map>

class CTokenizer;
struct MapToken;

// The compilers' reading of one map text, asked by the readers of that text: whether they refuse it
// as it stands, where the reader found that they refuse it, whether they read pairs on from a key,
// and the answers about its entities that a reader asked before. One read of a text (an open, an
// import, a paste, a brush read again as saved) owns one, made for the tokenizer that it frames the
// text with, and hands it to the readers that ask it; each answer is looked for once for the read.
// The looks that it takes along the text are counted with that tokenizer's (see
// CTokenizer::LookedAgain).
class CCompilersReading
{
public:
    // The text that tok was made for (see CTokenizer::Init), from its start.
    explicit CCompilersReading(const CTokenizer& tok);
    CCompilersReading(const CCompilersReading&) = delete;
    CCompilersReading& operator=(const CCompilersReading&) = delete;

    // Whether the compilers read pairs from the key that ends at tok's position: its value on its line
    // and, for each further token on that line, a key with its value; a "{" or a "}" where a key would
    // stand ends them (it begins a brush or ends the entity). False when a key of them has no value on
    // its line, or when they end at a "}" after which the compilers cannot read on: the text goes on,
    // and not with the next entity's "{" (one whose first token begins no face), nor with a brush's "{"
    // on the line whose faces they read as an entity's pairs up to a brace that they read on after.
    // When true, end is where the pairs end (after the last value, or at that brace). The answer for
    // every token of the line is worked out in one look along it, the first time one of them asks, and
    // remembered for the others: a long line of words is looked along once, not once for each word
    // that asks.
    bool PairsEnd(const CTokenizer& tok, const char*& end);

    // One answer about the text at a place (a token's first byte), remembered for the read: a reader
    // that asks the same question from many places looks for its answer once. Remembered is false when
    // the answer at that place is not the one remembered.
    bool Remembered(const char* at, bool& answer) const;
    void Remember(const char* at, bool answer);

    // Where the reader found that the compilers refuse the text (a key without its value, a token they
    // do not read among an entity's pairs, a stray token between entities), the first such place: after
    // it no reading of theirs is followed over damage, for they read nothing there, whatever the
    // text's layout. Nor anywhere in a text that they refuse as it stands (see RefuseText).
    void NoteRefused(const char* at);
    bool RefusedBefore(const CTokenizer& tok, const char* at);
    // Whether the compilers refuse the whole text as it stands, its line ends and all (see
    // CompilersReadText): then they read nothing of it, and it is read as on lines of its own, its
    // damage passed over and kept as it is read wherever it stands, not as they would read it were the
    // rest of the text whole. Looked for once, the first time a reader asks (a text without damage asks
    // nothing); their tokens are framed as they frame them (a NUL byte ends the text, a comment runs to
    // its LF). A text without LF whose comment hides tokens from them (see CommentHidesTokens), which
    // they read up to that comment, is refused so where they would refuse it with its comments ended as
    // the reader ends them (at their CR), the entity that it ends in closed as its save closes it: what
    // the comment hides from them is read as they would read it there, so that they read the save of a
    // text that they read.
    bool RefuseText(const CTokenizer& tok);
    // Whether the text holds a double quote that it never closes before a NUL byte, its tokens split
    // from its start as the compilers split them: they refuse such a text in every layout ("EOF inside
    // quoted token"). The text is looked along for it once, when first asked.
    bool HoldsQuoteNeverClosed(const CTokenizer& tok);

private:
    // The line last looked along by PairsEnd, from the end of the key that asked (pairsFrom): the
    // places of its tokens from that key on (0 the key's, 1 its value's, ...) count by parity alone,
    // a key's and a value's. Its "{" and "}" tokens by their places, each with where it begins and
    // whether the compilers read on after it; its end and its last token's place; the last key
    // asked (by its end) and its place.
    struct Brace
    {
        const char* start;
        bool closes; // a "}"
        // A "{" (it begins a brush), or a "}" after which the compilers read on: the text's end
        // follows it, or the next entity's "{" (one whose first token begins no face), or the "{" of
        // a brush on the line whose faces they read as the pairs of an entity (chain) up to the next
        // brace of its place, when they read on there.
        bool readOn;
        bool chain;
    };
    void LookAlongLine(const CTokenizer& tok, const char* from);
    bool PlaceOnLine(const CTokenizer& tok, const char* from, int& place);
    // The first place after p where they refuse the text among the pairs of the parity, or null.
    const char* RefusedAfter(int parity, const char* p) const;
    // Whether the text holds no LF and a comment that tokens follow: the reader ends the comment at its
    // CR, the compilers at the text's end.
    bool CommentHidesTokens(const CTokenizer& tok) const;

    char* m_text;
    size_t m_length;
    const char* m_pairsFrom = nullptr;
    CBlockList<Brace> m_braces[2]; // a long line of damaged text may hold one every few bytes
    const char* m_lastEnd = nullptr;
    // By the parity of the places of the keys: where the tokens of the line begin that the compilers
    // refuse the text at, in their order. They refuse it at a token that they do not read (see
    // MapToken::CompilersRead), and at a key longer than their room for one. Pairs that run over one,
    // or a chain of them, do not read on.
    CBlockList<const char*> m_refused[2];
    int m_lastPlace = 0;
    const char* m_asked = nullptr;
    int m_askedPlace = 0;
    std::map<const char*, bool> m_remembered; // see Remembered
    const char* m_refusedAt = nullptr;         // see NoteRefused
    int m_refusedText = -1;                    // see RefuseText: unknown until asked
    int m_neverClosed = -1;                    // see HoldsQuoteNeverClosed: unknown until asked
};

// A face's plane as the map compilers make it: from its points as they read them, in single
// precision.
struct CompilerPlane
{
    float normal[3];
    float dist;
};

// The normal of the compilers' plane through three points, before its length is made 1, computed as
// they compute it; false where the points lie on one line and give the plane no normal.
template <class Number>
inline bool CompilersNormal(const Number (&pts)[3][3], float (&n)[3])
{
    float t1[3], t2[3];
    for (int j = 0; j < 3; ++j) {
        t1[j] = static_cast<float>(pts[0][j]) - static_cast<float>(pts[1][j]);
        t2[j] = static_cast<float>(pts[2][j]) - static_cast<float>(pts[1][j]);
    }
    n[0] = t1[1] * t2[2] - t1[2] * t2[1];
    n[1] = t1[2] * t2[0] - t1[0] * t2[2];
    n[2] = t1[0] * t2[1] - t1[1] * t2[0];
    return std::fabs(n[0]) > 0.001 || std::fabs(n[1]) > 0.001 || std::fabs(n[2]) > 0.001;
}

// The compilers' plane through three points, computed as they compute it; false where the points lie
// on one line and give it no normal.
bool CompilersPlane(const int (&pts)[3][3], CompilerPlane& plane);

// Whether three points lie on a plane as the compilers tell a face that repeats a plane of its brush
// (they pass it over).
bool OnCompilersPlane(const int (&pts)[3][3], const CompilerPlane& plane);

// The compilers' read of one face of a brush where the tokenizer stands, as they read a brush's
// faces: 1 for a face (its points as they read them), 0 for the brush's "}", -1 where they refuse
// the text (a parenthesis missing, a token missing on its line or one that they do not read, the
// text's end).
int CompilersFace(CTokenizer& tok, int (&pts)[3][3]);

// The compilers' read of a brush's faces, the tokenizer standing after its "{" (it is moved on): 0
// where they read them to the brush's "}", 1 where they end the brush at a face whose points lie on
// one line (past the faces that repeat a plane of their brush: they read what follows as the
// entity's), -1 where they refuse the text.
int CompilersBrush(CTokenizer& tok);

// Whether the compilers read on after a brush that they have ended, where the tokenizer stands: the
// entity's next brush, a key whose pairs they read on from, or the entity's "}" and then the text's
// end or the next entity read through.
bool CompilersReadOnAfterBrush(const CTokenizer& tok, CCompilersReading& theirs);

// Whether the compilers read the entity that begins at the "{" (brace, which the tokenizer stands
// after) through to its "}", and each entity after it to the text's end: its pairs, each key's value
// on its line; its brushes, each to its "}" or to a face whose points lie on one line (past the faces
// that repeat a plane of their brush). The answer is remembered by their reading for each entity's
// "{": the reader asks it from each place before that may end where an entity begins, and the text is
// looked through once.
bool CompilersReadEntity(const CTokenizer& tok, CCompilersReading& theirs, const MapToken& brace);

// Whether the compilers read the whole text, the tokenizer standing at its start (it is moved on): each
// entity read through, as CompilersReadEntity reads them, to the text's end. With closedAtEnd, a text
// that ends between the pairs and brushes of an entity is read as closed there (as a save closes it).
bool CompilersReadText(CTokenizer& fromStart, bool closedAtEnd = false);
