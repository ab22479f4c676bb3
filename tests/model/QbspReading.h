// What id's qbsp makes of a map text as it loads it, before it builds anything: the text refused
// with qbsp's own message, or its entities with their pairs in the order read and their brushes
// with the faces qbsp keeps. Written from qbsp's reading (its tokens, entities, pairs and brushes,
// the integer points and the checks that drop or end a face), so that a test can tell how qbsp
// reads any text without running it.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct QbspFace
{
    int points[3][3] = {};
    std::string texture;
    int shift[2] = {};
    int rotate = 0;
    float scale[2] = {};

    bool operator==(const QbspFace& o) const;
    bool operator!=(const QbspFace& o) const { return !(*this == o); }
};

struct QbspBrush
{
    std::vector<QbspFace> faces; // in the order read; a face on an earlier face's plane is not among them
};

struct QbspEntity
{
    std::vector<std::pair<std::string, std::string>> pairs; // in the order read
    std::vector<QbspBrush> brushes;
};

struct QbspReading
{
    bool refused = false;
    std::string error; // qbsp's message, as it prints it after its error banner
    std::vector<QbspEntity> entities;

    int BrushCount() const;
    // The entity lump that qbsp writes into the .bsp of the text where it builds it: each entity
    // with a pair, its pairs last read first, a brush entity after the world given its "model".
    std::string EntityLump() const;
};

// How qbsp reads the text; the text ends at its first NUL byte, as it does for qbsp.
QbspReading ReadAsQbsp(const std::string& text);

// Where two readings part, in words; empty when they are the same.
std::string QbspDifference(const QbspReading& a, const QbspReading& b);

// Bytes as they read in a message: a CR, an LF, a backslash and the bytes no font shows escaped.
std::string Escaped(const std::string& s);
