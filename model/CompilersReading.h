// The model of id's map compilers' reading of a map text: what they read, refuse and build, as their
// tokens, entities, pairs, brushes and planes go. The map reader asks it where it follows them over
// damage.
#pragma once
#include <cmath>

class CTokenizer;
struct MapToken;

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
bool CompilersReadOnAfterBrush(const CTokenizer& tok);

// Whether the compilers read the entity that begins at the "{" (brace, which the tokenizer stands
// after) through to its "}", and each entity after it to the text's end: its pairs, each key's value
// on its line; its brushes, each to its "}" or to a face whose points lie on one line (past the faces
// that repeat a plane of their brush). The answer is remembered by the tokenizer for each entity's
// "{": the reader asks it from each place before that may end where an entity begins, and the text is
// looked through once.
bool CompilersReadEntity(const CTokenizer& tok, const MapToken& brace);

// Whether the compilers read the whole text, the tokenizer standing at its start (it is moved on): each
// entity read through, as CompilersReadEntity reads them, to the text's end. With closedAtEnd, a text
// that ends between the pairs and brushes of an entity is read as closed there (as a save closes it).
bool CompilersReadText(CTokenizer& fromStart, bool closedAtEnd = false);
