// Damaged map texts made from fixed seeds (damages of lines, and edits of bytes, words and line ends
// below them), read and saved by the editor and judged by how id's qbsp reads them: the reader ends
// on every text, within a few looks at each byte; a text that qbsp reads saves into one that it
// reads alike, every save saved again is the same, and a text that qbsp refuses in every layout reads
// in each as with CR LF.
#include "MapReadFixture.h"
#include "QbspReading.h"
#include "SweepParts.h"
#include "Tokenizer.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace {

// Numbers from a seed, the same on every run and every system.
class Seeded
{
public:
    explicit Seeded(uint32_t seed) : m_state(seed * 2654435761u + 0x9E3779B9u)
    {
        if (m_state == 0)
            m_state = 1;
        for (int i = 0; i < 4; ++i)
            Next();
    }
    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    uint32_t m_state;
};

enum class LineKind
{
    Pair,
    EntityOpen,
    EntityClose,
    BrushOpen,
    BrushClose,
    Face,
    Other
};

struct TextLine
{
    std::string text;
    LineKind kind;
    int brush;  // the brush of a face or brace line, -1 elsewhere
    int entity; // the entity it stands in
    std::string original; // the text before the damages; none for a line they put in
    bool inserted;
    unsigned damages = 0; // the kinds of damage that changed it, a bit each
    int id = -1;          // its own, in the text it stands in
    std::string end = "\r\n"; // what ends it: a damage may make it a CR alone, an LF, a blank or nothing

    // A line that a damage puts in after another, in its entity.
    static TextLine After(const TextLine& line, const std::string& text, LineKind kind)
    {
        return {text, kind, -1, line.entity, std::string(), true};
    }
    bool Damaged() const { return inserted || text != original || end != "\r\n"; }
    // Put back as it was (a line that a damage put in has nothing to go back to).
    void Undo()
    {
        text = original;
        end = "\r\n";
    }
};

// The kinds of damage, each with its name.
enum DamageKind
{
    POINTS_ON_ONE_LINE,
    QUOTE,
    LONG_TOKEN,
    GLUED,
    PAIR_AFTER_BRUSH,
    UNQUOTED_KEY,
    FACE_AND_BRACE,
    NUMBER_DROPPED,
    EMPTY_QUOTED,
    CR_ALONE_IN_BRUSH,
    DAMAGE_KINDS,
    // The edits of the second generator (EditedText), each a bit after the damages'.
    EDIT_DELETE = DAMAGE_KINDS,
    EDIT_DUPLICATE,
    EDIT_INSERT,
    EDIT_JOIN,
    EDIT_SPLIT,
    EDIT_LINE_END,
    ALL_KINDS
};

const char* const kDamageNames[ALL_KINDS] = {
    "points on one line",  "a quote closed later",  "a long token",       "a glued brace",
    "a pair after a brush", "an unquoted key",      "a face and a brace on one line",
    "a number dropped",     "an empty quoted word", "CR-alone line ends in a brush",
    "a deletion",           "a duplication",        "an insertion",       "two lines joined",
    "a line split",         "a line end changed"};

// The lines of a text in CR LF lines, each with its kind, brush and entity.
std::vector<TextLine> LinesOf(const std::string& text)
{
    std::vector<TextLine> lines;
    int depth = 0, brushes = 0, entities = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        const std::string l = text.substr(at, end - at);
        at = end + 2;
        TextLine line{l, LineKind::Other, -1, -1, l, false};
        line.id = static_cast<int>(lines.size());
        if (l == "{") {
            line.kind = depth++ == 0 ? LineKind::EntityOpen : LineKind::BrushOpen;
        } else if (l == "}") {
            line.kind = --depth == 0 ? LineKind::EntityClose : LineKind::BrushClose;
        } else if (l[0] == '"') {
            line.kind = LineKind::Pair;
        } else if (l[0] == '(') {
            line.kind = LineKind::Face;
        }
        if (line.kind == LineKind::BrushOpen)
            ++brushes;
        if (line.kind == LineKind::EntityOpen)
            ++entities;
        line.entity = entities - 1;
        if (depth == 2 || line.kind == LineKind::BrushClose)
            line.brush = brushes - 1;
        lines.push_back(line);
    }
    return lines;
}

// The world of the room (six walls), a door with one brush, a light and the player start, in CR LF
// lines. Brushes 0 to 5 are the walls, 6 the door's.
std::vector<TextLine> BaseLines()
{
    const std::string room = Room("");
    const size_t worldEnd = room.find("}\r\n{\r\n\"classname\" \"info_player_start\"") + 3;
    return LinesOf(room.substr(0, worldEnd) + "{\r\n\"classname\" \"func_door\"\r\n\"speed\" \"100\"\r\n" +
                   BoxText(-64, 0, "flat_01_a") + "}\r\n" +
                   "{\r\n\"classname\" \"light\"\r\n\"origin\" \"0 0 64\"\r\n\"light\" \"300\"\r\n}\r\n" +
                   room.substr(worldEnd));
}

const int kBrushes = 7;

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string Joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

// A text being damaged: its lines, what was done to it, the kinds of damage.
struct Damaging
{
    std::vector<TextLine> lines;
    std::vector<std::string> done;
    std::set<int> kinds;
    int focus; // the brush that most damages go to
    int nextId;

    std::string Text() const
    {
        std::string out;
        for (const TextLine& l : lines)
            out += l.text + l.end;
        return out;
    }
    // The lines of a kind that pass the test, of the focus brush most of the time where it has some.
    size_t Pick(Seeded& r, LineKind kind, bool (*fits)(const std::string&) = nullptr, bool focused = true) const
    {
        std::vector<size_t> all, inFocus;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind != kind || (fits && !fits(lines[i].text)))
                continue;
            all.push_back(i);
            if (lines[i].brush == focus)
                inFocus.push_back(i);
        }
        const std::vector<size_t>& from = focused && !inFocus.empty() && r.Chance(70) ? inFocus : all;
        return from.empty() ? std::string::npos : from[static_cast<size_t>(r.Below(static_cast<int>(from.size())))];
    }
    size_t NextOfKind(size_t after, LineKind kind) const
    {
        for (size_t i = after + 1; i < lines.size(); ++i)
            if (lines[i].kind == kind)
                return i;
        return std::string::npos;
    }
    // Marks the lines that a damage of the kind changed or put in (those it put in have no text
    // before it), the lines being what they were before it.
    void Mark(const std::vector<TextLine>& was, int kind)
    {
        std::map<int, std::pair<std::string, std::string>> before;
        for (const TextLine& l : was)
            before[l.id] = {l.text, l.end};
        for (TextLine& l : lines) {
            if (l.id < 0)
                l.id = nextId++;
            else if (before[l.id] == std::make_pair(l.text, l.end))
                continue;
            l.damages |= 1u << kind;
        }
    }
    std::string Where(size_t line) const
    {
        const TextLine& l = lines[line];
        return l.brush >= 0 ? "line " + std::to_string(line + 1) + " (brush " + std::to_string(l.brush) + ")"
                            : "line " + std::to_string(line + 1);
    }
};

// Where the three points of a face end: after its third ")"; npos when it has no three.
size_t PointsEnd(const std::string& face)
{
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        at = face.find(')', at);
        if (at == std::string::npos)
            return at;
        ++at;
    }
    return at;
}

bool HasPoints(const std::string& face)
{
    return PointsEnd(face) != std::string::npos;
}

bool HasAllWords(const std::string& face)
{
    return Words(face).size() >= 21;
}

// A face whose three points lie on one line as qbsp reads them (integers, a fraction or an
// exponent cut off), or lie so as numbers but not as qbsp's integers, or lie on the plane of the
// brush's first face.
void PointsOnOneLine(Damaging& d, Seeded& r)
{
    const size_t at = d.Pick(r, LineKind::Face, HasPoints);
    if (at == std::string::npos)
        return;
    static const char* const forms[] = {
        "( 1 2 3 ) ( 4 5 6 ) ( 1 2 3 )",     "( 0 0 0 ) ( 1 1 1 ) ( 2 2 2 )",   "( 1 2 3 ) ( 4 5 6 ) ( 1.6 2 3 )",
        "( 0 0 0 ) ( 0.9 0 0 ) ( 0 1 0 )",   "( 1e1 0 0 ) ( 1 1 0 ) ( 1 2 0 )", "( 0 0 0 ) ( 1 1.9 0 ) ( 2 3.8 0 )",
        nullptr, // the first point of the brush's first face, thrice
    };
    const int form = r.Below(7);
    std::string points = forms[form] ? forms[form] : "";
    if (!forms[form]) {
        size_t first = at;
        while (first > 0 && d.lines[first - 1].kind == LineKind::Face)
            --first;
        const std::vector<std::string> w = Words(d.lines[first].text);
        if (w.size() >= 5 && w[0] == "(" && w[4] == ")") {
            const std::string point = Joined({w.begin(), w.begin() + 5});
            points = point + " " + point + " " + point;
        } else {
            points = forms[0];
        }
    }
    std::string& t = d.lines[at].text;
    t = points + t.substr(PointsEnd(t));
    d.done.push_back("points " + points + " on " + d.Where(at));
}

// A double quote before a word of a face (or a value that lost its closing quote), closed in the
// same face, at the brush's "}", in the next brush or by the next entity's first quote.
void QuoteClosedLater(Damaging& d, Seeded& r)
{
    if (r.Chance(20)) {
        const size_t at = d.Pick(r, LineKind::Pair, [](const std::string& l) { return l.back() == '"'; }, false);
        if (at == std::string::npos)
            return;
        d.lines[at].text.pop_back();
        d.done.push_back("the value's closing quote lost on " + d.Where(at));
        return;
    }
    const size_t at = d.Pick(r, LineKind::Face, HasAllWords);
    if (at == std::string::npos)
        return;
    std::vector<std::string> words = Words(d.lines[at].text);
    static const int places[] = {1, 15, 16, 19, 20}; // a point's number, the name, an offset, the scales
    const int open = places[r.Below(5)];
    words[static_cast<size_t>(open)] = "\"" + words[static_cast<size_t>(open)];
    std::string said = "a quote before word " + std::to_string(open + 1) + " of " + d.Where(at);
    int close = r.Below(4);
    if (close == 0 && open == 20)
        close = 3;
    if (close == 0) {
        const int w = open + 1 + r.Below(20 - open);
        words[static_cast<size_t>(w)] += "\"";
        said += ", closed after its word " + std::to_string(w + 1);
    }
    d.lines[at].text = Joined(words);
    if (close == 1) {
        const size_t brace = d.NextOfKind(at, LineKind::BrushClose);
        if (brace != std::string::npos) {
            const int form = r.Below(3);
            if (form == 0)
                d.lines[brace].text = "\"" + d.lines[brace].text;
            else if (form == 1)
                d.lines[brace].text += "\"";
            else
                d.lines.insert(d.lines.begin() + static_cast<std::ptrdiff_t>(brace) + 1,
                               TextLine::After(d.lines[brace], "\"", LineKind::Other));
            said += form == 0 ? ", closed before the brush's }" : form == 1 ? ", closed after the brush's }"
                                                                            : ", closed on a line after the brush's }";
        }
    } else if (close == 2) {
        const size_t brace = d.NextOfKind(at, LineKind::BrushOpen);
        if (brace != std::string::npos) {
            if (r.Chance(30) || brace + 1 >= d.lines.size()) {
                d.lines[brace].text = "\"" + d.lines[brace].text;
                said += ", closed before the next brush's {";
            } else {
                std::vector<std::string> next = Words(d.lines[brace + 1].text);
                if (!next.empty()) {
                    const size_t w = static_cast<size_t>(r.Below(static_cast<int>(next.size())));
                    next[w] = r.Chance(50) ? "\"" + next[w] : next[w] + "\"";
                    d.lines[brace + 1].text = Joined(next);
                    said += ", closed at word " + std::to_string(w + 1) + " of the next brush's first line";
                }
            }
        }
    } else if (close == 3) {
        said += ", closed by the next quote after it";
    }
    d.done.push_back(said);
}

// A quoted value or a texture name (quoted or not) of 126 to 128 bytes: qbsp's tokens hold 127.
void LongToken(Damaging& d, Seeded& r)
{
    const size_t n = 126 + static_cast<size_t>(r.Below(3));
    if (r.Chance(50)) {
        const size_t at = d.Pick(r, LineKind::Pair, [](const std::string& l) { return l[0] == '"'; }, false);
        if (at == std::string::npos)
            return;
        std::string value;
        while (value.size() < n)
            value += "a long value ";
        value.resize(n);
        std::string& t = d.lines[at].text;
        t = t.substr(0, t.find('"', 1) + 1) + " \"" + value + "\"";
        d.done.push_back("a value of " + std::to_string(n) + " bytes on " + d.Where(at));
    } else {
        const size_t at = d.Pick(r, LineKind::Face, HasAllWords);
        if (at == std::string::npos)
            return;
        std::vector<std::string> words = Words(d.lines[at].text);
        std::string name = "flat_01_a";
        while (name.size() < n)
            name += "_x";
        name.resize(n);
        const bool quoted = r.Chance(60);
        words[15] = quoted ? "\"" + name + "\"" : name;
        d.lines[at].text = Joined(words);
        d.done.push_back(std::string(quoted ? "a quoted" : "an unquoted") + " texture name of " + std::to_string(n) +
                         " bytes on " + d.Where(at));
    }
}

// "{x" for an entity's or a brush's "{", "}x" for a "}", or a brush's "{" with its first face's "("
// stuck to it.
void GluedBrace(Damaging& d, Seeded& r)
{
    const int form = r.Below(3);
    if (form == 2) {
        const size_t at = d.Pick(r, LineKind::BrushOpen, [](const std::string& l) { return l == "{"; });
        if (at == std::string::npos || at + 1 >= d.lines.size() || d.lines[at + 1].kind != LineKind::Face)
            return;
        d.lines[at].text += d.lines[at + 1].text;
        d.lines[at + 1].text.clear();
        d.lines[at + 1].kind = LineKind::Other;
        d.done.push_back("{( on " + d.Where(at));
        return;
    }
    const bool brush = r.Chance(50);
    const LineKind kind = form == 0 ? (brush ? LineKind::BrushOpen : LineKind::EntityOpen)
                                    : (brush ? LineKind::BrushClose : LineKind::EntityClose);
    const size_t at = d.Pick(r, kind, nullptr, brush);
    if (at == std::string::npos)
        return;
    std::string& t = d.lines[at].text;
    const size_t brace = t.find(form == 0 ? '{' : '}');
    if (brace == std::string::npos)
        return;
    t.insert(brace + 1, "x");
    d.done.push_back(std::string(form == 0 ? "{x" : "}x") + " on " + d.Where(at));
}

// A pair after a brush of the world or the door, on a line of its own or on the line of its "}".
void PairAfterBrush(Damaging& d, Seeded& r)
{
    const size_t at = d.Pick(r, LineKind::BrushClose);
    if (at == std::string::npos)
        return;
    static const char* const pairs[] = {"\"message\" \"hi\"", "\"_x\" \"1\"", "k v"};
    const std::string pair = pairs[r.Below(3)];
    if (r.Chance(30)) {
        d.lines[at].text += " " + pair;
        d.done.push_back("the pair " + pair + " after the } of " + d.Where(at));
    } else {
        d.lines.insert(d.lines.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                       TextLine::After(d.lines[at], pair, LineKind::Pair));
        d.done.push_back("the pair " + pair + " on a line after " + d.Where(at));
    }
}

// A key without its quotes, and now and then its value too.
void UnquotedKey(Damaging& d, Seeded& r)
{
    const size_t at = d.Pick(r, LineKind::Pair, [](const std::string& l) {
        return l[0] == '"' && l.find('"', 1) != std::string::npos;
    }, false);
    if (at == std::string::npos)
        return;
    std::string& t = d.lines[at].text;
    const size_t close = t.find('"', 1);
    t = t.substr(1, close - 1) + t.substr(close + 1);
    std::string said = "an unquoted key on " + d.Where(at);
    const size_t v0 = t.find('"'), v1 = v0 == std::string::npos ? v0 : t.find('"', v0 + 1);
    if (v1 != std::string::npos && v1 == t.size() - 1 && t.find(' ', v0) == std::string::npos && r.Chance(40)) {
        t = t.substr(0, v0) + t.substr(v0 + 1, v1 - v0 - 1);
        said += ", its value too";
    }
    d.done.push_back(said);
}

// Where the words of a line start and how long each is.
std::vector<std::pair<size_t, size_t>> WordSpans(const std::string& line)
{
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t at = 0; at < line.size();) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        const size_t end = std::min(line.find(' ', at), line.size());
        spans.push_back({at, end - at});
        at = end;
    }
    return spans;
}

// A face and a brace on one line: a brush's "{" and its first face, its last face and its "}", its
// "}" and the line after it (the next brush's "{" or the entity's "}"), or all its faces with its
// "}" and the line after it, the next brush's first face on a line of its own.
void FaceAndBrace(Damaging& d, Seeded& r)
{
    const int form = r.Below(4);
    if (form == 0) {
        const size_t at = d.Pick(r, LineKind::BrushOpen);
        if (at == std::string::npos)
            return;
        d.lines[at].end = " ";
        d.done.push_back("the { of " + d.Where(at) + " on the line of its first face");
        return;
    }
    const size_t at = d.Pick(r, LineKind::BrushClose);
    if (at == std::string::npos || at + 1 >= d.lines.size())
        return;
    if (form == 1) {
        if (at == 0 || d.lines[at - 1].kind != LineKind::Face)
            return;
        d.lines[at - 1].end = " ";
        d.done.push_back("the last face of " + d.Where(at) + " on the line of its }");
        return;
    }
    d.lines[at].end = " ";
    if (form == 2) {
        d.done.push_back("the } of " + d.Where(at) + " on the line after it");
        return;
    }
    for (size_t i = at; i > 0 && d.lines[i - 1].kind == LineKind::Face; --i)
        d.lines[i - 1].end = " ";
    d.done.push_back("the faces of " + d.Where(at) + " on one line with its } and the line after it");
}

bool IsNumber(const std::string& word)
{
    const size_t digit = word[0] == '-' ? 1 : 0;
    return digit < word.size() && word[digit] >= '0' && word[digit] <= '9';
}

// A number of a face dropped (of a point or of its texture's offsets, rotation and scales), with the
// blank before it or with both blanks kept.
void NumberDropped(Damaging& d, Seeded& r)
{
    const size_t at = d.Pick(r, LineKind::Face, HasAllWords);
    if (at == std::string::npos)
        return;
    std::string& t = d.lines[at].text;
    std::vector<std::pair<size_t, size_t>> numbers;
    std::vector<int> which;
    const auto spans = WordSpans(t);
    for (size_t w = 0; w < spans.size(); ++w)
        if (IsNumber(t.substr(spans[w].first, spans[w].second))) {
            numbers.push_back(spans[w]);
            which.push_back(static_cast<int>(w));
        }
    if (numbers.empty())
        return;
    const size_t k = static_cast<size_t>(r.Below(static_cast<int>(numbers.size())));
    const bool bothBlanks = r.Chance(40) && numbers[k].first > 0;
    const size_t from = bothBlanks || numbers[k].first == 0 ? numbers[k].first : numbers[k].first - 1;
    t.erase(from, numbers[k].first + numbers[k].second - from);
    d.done.push_back("word " + std::to_string(which[k] + 1) + " of " + d.Where(at) + " dropped" +
                     (bothBlanks ? ", both its blanks kept" : ""));
}

// An empty quoted word "": after a face, before a word of a face, for a key or a value, on a line of
// its own after a face or a brace, or after a brace on its line.
void EmptyQuoted(Damaging& d, Seeded& r)
{
    const int form = r.Below(5);
    if (form == 2) {
        const size_t at = d.Pick(r, LineKind::Pair, [](const std::string& l) {
            return std::count(l.begin(), l.end(), '"') == 4;
        }, false);
        if (at == std::string::npos)
            return;
        std::string& t = d.lines[at].text;
        const bool key = r.Chance(50);
        const size_t open = key ? 0 : t.find('"', t.find('"', 1) + 1);
        t.replace(open, t.find('"', open + 1) + 1 - open, "\"\"");
        d.done.push_back(std::string(key ? "an empty key" : "an empty value") + " on " + d.Where(at));
        return;
    }
    const LineKind kind = form == 4 ? (r.Chance(50) ? LineKind::BrushOpen : LineKind::BrushClose)
                          : form == 3 && r.Chance(50) ? LineKind::BrushClose
                                                      : LineKind::Face;
    const size_t at = d.Pick(r, kind);
    if (at == std::string::npos)
        return;
    std::string& t = d.lines[at].text;
    if (form == 3) {
        d.lines.insert(d.lines.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                       TextLine::After(d.lines[at], "\"\"", LineKind::Other));
        d.done.push_back("\"\" on a line after " + d.Where(at));
    } else if (form == 1) {
        const auto spans = WordSpans(t);
        if (spans.empty())
            return;
        const size_t w = static_cast<size_t>(r.Below(static_cast<int>(spans.size())));
        t.insert(spans[w].first, "\"\" ");
        d.done.push_back("\"\" before word " + std::to_string(w + 1) + " of " + d.Where(at));
    } else {
        t += " \"\"";
        d.done.push_back("\"\" after the last word of " + d.Where(at));
    }
}

// A brush's lines ended with a CR alone among the text's CR LF lines: a brush that a damage changed
// (kept as its text where the editor cannot build it) most of the time. All its lines, its faces
// alone, or its lines and the line before it.
void CrAloneInBrush(Damaging& d, Seeded& r)
{
    std::vector<int> damaged;
    for (const TextLine& l : d.lines)
        if (l.brush >= 0 && l.Damaged())
            damaged.push_back(l.brush);
    const int brush = !damaged.empty() && r.Chance(80)
                          ? damaged[static_cast<size_t>(r.Below(static_cast<int>(damaged.size())))]
                          : d.focus;
    const int form = r.Below(3);
    size_t first = std::string::npos;
    for (size_t i = 0; i < d.lines.size(); ++i) {
        if (d.lines[i].brush != brush)
            continue;
        if (first == std::string::npos)
            first = i;
        if (form != 1 || d.lines[i].kind == LineKind::Face)
            d.lines[i].end = "\r";
    }
    if (first == std::string::npos)
        return;
    if (form == 2 && first > 0)
        d.lines[first - 1].end = "\r";
    d.done.push_back("CR-alone line ends in brush " + std::to_string(brush) +
                     (form == 1 ? ", its faces'" : form == 2 ? ", and on the line before it" : ""));
}

// The damaged text of a seed: two or three damages, most of them in one brush and around it.
Damaging DamagedText(uint32_t seed)
{
    static const std::vector<TextLine> base = BaseLines();
    Seeded r(seed);
    Damaging d{base, {}, {}, 0, static_cast<int>(base.size())};
    d.focus = r.Below(kBrushes);
    const int n = 2 + r.Below(2);
    for (int i = 0; i < n; ++i) {
        const int kind = r.Below(DAMAGE_KINDS);
        const size_t before = d.done.size();
        const std::vector<TextLine> was = d.lines;
        switch (kind) {
        case POINTS_ON_ONE_LINE: PointsOnOneLine(d, r); break;
        case QUOTE: QuoteClosedLater(d, r); break;
        case LONG_TOKEN: LongToken(d, r); break;
        case GLUED: GluedBrace(d, r); break;
        case PAIR_AFTER_BRUSH: PairAfterBrush(d, r); break;
        case UNQUOTED_KEY: UnquotedKey(d, r); break;
        case FACE_AND_BRACE: FaceAndBrace(d, r); break;
        case NUMBER_DROPPED: NumberDropped(d, r); break;
        case EMPTY_QUOTED: EmptyQuoted(d, r); break;
        default: CrAloneInBrush(d, r); break;
        }
        if (d.done.size() > before)
            d.kinds.insert(kind);
        d.Mark(was, kind);
    }
    return d;
}

// The small texts that the edits start from: a room (the world of two boxes and a player start) and
// a door (the world of a box, and a door of one box whose scales hold a fraction).
const std::vector<std::vector<TextLine>>& EditBases()
{
    static const std::vector<std::vector<TextLine>> bases = [] {
        const std::string world = "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"lq_dev.wad\"\r\n";
        std::string doorBox = BoxText(-64, 0, "flat_01_a");
        for (size_t at; (at = doorBox.find(" 1 1\r\n")) != std::string::npos;)
            doorBox.replace(at, 4, " 0.5 1");
        return std::vector<std::vector<TextLine>>{
            LinesOf(world + BoxText(0, 64, "flat_01_a") + BoxText(64, 128, "flat_01_a") +
                    "}\r\n{\r\n\"classname\" \"info_player_start\"\r\n\"origin\" \"32 32 24\"\r\n}\r\n"),
            LinesOf(world + BoxText(0, 64, "flat_01_a") +
                    "}\r\n{\r\n\"classname\" \"func_door\"\r\n\"speed\" \"100\"\r\n" + doorBox + "}\r\n")};
    }();
    return bases;
}

// What an edit deletes, duplicates or puts in: one of the marks, a digit, a "." or a word.
const char kMarks[] = "{}()\"";
const int kDigit = 5, kDot = 6, kWord = 7, kPieces = 8;
// The words put in: plain ones, numbers, an empty quoted word, a comment's start, a byte that no
// font shows.
const char* const kWords[] = {"x", "flat_01_a", "0", "-8", "2.5", "\"\"", "\"classname\"", "//", "\xA2"};

struct Spot
{
    size_t line, at, size;
};

// Every place of a piece in the text: each byte of a mark, digit or ".", or each word.
std::vector<Spot> SpotsOf(const Damaging& d, int piece)
{
    std::vector<Spot> spots;
    for (size_t i = 0; i < d.lines.size(); ++i) {
        const std::string& t = d.lines[i].text;
        if (piece == kWord) {
            for (const auto& span : WordSpans(t))
                spots.push_back({i, span.first, span.second});
            continue;
        }
        for (size_t b = 0; b < t.size(); ++b)
            if (piece == kDigit ? t[b] >= '0' && t[b] <= '9' : t[b] == (piece == kDot ? '.' : kMarks[piece]))
                spots.push_back({i, b, 1});
    }
    return spots;
}

// Whether a line is the focus brush's or stands next to it (the line before its "{", the line after
// its "}", the next brush's "{" where one follows).
bool NearFocus(const Damaging& d, size_t line)
{
    for (size_t i = line > 0 ? line - 1 : 0; i <= line + 1 && i < d.lines.size(); ++i)
        if (d.lines[i].brush == d.focus)
            return true;
    return false;
}

// One edit of a kind at a place drawn from the seed, near the focus brush most of the time: false
// where the text has no place for it.
bool Edit(Damaging& d, Seeded& r, int kind)
{
    const bool focused = r.Chance(60);
    std::vector<size_t> lines;
    for (size_t i = 0; i < d.lines.size(); ++i)
        if (!focused || NearFocus(d, i))
            lines.push_back(i);
    const size_t line = lines[static_cast<size_t>(r.Below(static_cast<int>(lines.size())))];
    TextLine& l = d.lines[line];
    switch (kind) {
    case EDIT_DELETE:
    case EDIT_DUPLICATE: {
        const int piece = r.Below(kPieces);
        std::vector<Spot> spots = SpotsOf(d, piece);
        if (focused) {
            std::vector<Spot> nearby;
            for (const Spot& s : spots)
                if (NearFocus(d, s.line))
                    nearby.push_back(s);
            if (!nearby.empty())
                spots = nearby;
        }
        if (spots.empty())
            return false;
        const Spot s = spots[static_cast<size_t>(r.Below(static_cast<int>(spots.size())))];
        std::string& t = d.lines[s.line].text;
        const std::string what = t.substr(s.at, s.size);
        if (kind == EDIT_DUPLICATE) {
            t.insert(s.at + s.size, piece == kWord ? " " + what : what);
        } else if (piece == kWord) {
            const size_t from = s.at > 0 ? s.at - 1 : 0;
            t.erase(from, s.at + s.size - from);
        } else {
            t.erase(s.at, 1);
        }
        d.done.push_back(std::string(kind == EDIT_DUPLICATE ? "duplicated " : "deleted ") + Escaped(what) +
                         " at byte " + std::to_string(s.at + 1) + " of " + d.Where(s.line));
        return true;
    }
    case EDIT_INSERT: {
        const int piece = r.Below(kPieces);
        const std::string what = piece == kWord    ? kWords[r.Below(static_cast<int>(sizeof kWords / sizeof *kWords))]
                                 : piece == kDigit ? std::string(1, static_cast<char>('0' + r.Below(10)))
                                 : piece == kDot   ? std::string(".")
                                                   : std::string(1, kMarks[piece]);
        std::string& t = l.text;
        if (piece == kWord || r.Chance(50)) {
            // A word of its own: before the line's first word or after any word.
            const auto spans = WordSpans(t);
            const size_t w = static_cast<size_t>(r.Below(static_cast<int>(spans.size()) + 1));
            if (w == 0)
                t.insert(0, what + (t.empty() ? "" : " "));
            else
                t.insert(spans[w - 1].first + spans[w - 1].second, " " + what);
            d.done.push_back("put in the word " + Escaped(what) + " after word " + std::to_string(w) + " of " +
                             d.Where(line));
        } else {
            const size_t at = static_cast<size_t>(r.Below(static_cast<int>(t.size()) + 1));
            t.insert(at, what);
            d.done.push_back("put in " + Escaped(what) + " at byte " + std::to_string(at + 1) + " of " + d.Where(line));
        }
        return true;
    }
    case EDIT_JOIN:
        if (l.end.empty())
            return false;
        l.end.clear();
        d.done.push_back("joined " + d.Where(line) + " and the line after it");
        return true;
    case EDIT_SPLIT: {
        if (l.text.size() < 2)
            return false;
        // At a blank, or between any two bytes.
        std::vector<size_t> blanks;
        for (size_t b = 1; b + 1 < l.text.size(); ++b)
            if (l.text[b] == ' ')
                blanks.push_back(b);
        if (!blanks.empty() && r.Chance(50)) {
            const size_t at = blanks[static_cast<size_t>(r.Below(static_cast<int>(blanks.size())))];
            l.text.replace(at, 1, "\r\n");
            d.done.push_back("split " + d.Where(line) + " at its blank at byte " + std::to_string(at + 1));
        } else {
            const size_t at = 1 + static_cast<size_t>(r.Below(static_cast<int>(l.text.size()) - 1));
            l.text.insert(at, "\r\n");
            d.done.push_back("split " + d.Where(line) + " before byte " + std::to_string(at + 1));
        }
        return true;
    }
    default: {
        static const char* const ends[] = {"\r", "\n", " "};
        const char* end = ends[r.Below(3)];
        if (l.end == end)
            return false;
        l.end = end;
        d.done.push_back("the line end of " + d.Where(line) + " made " + Escaped(end));
        return true;
    }
    }
}

// The edited text of a seed: a room or a door with two to four edits, most of them in one brush and
// around it, each a deletion, duplication or insertion of a mark, a digit, a "." or a word, two lines
// joined, a line split, or a line end made a CR alone, an LF or a blank.
Damaging EditedText(uint32_t seed)
{
    Seeded r(seed);
    const std::vector<TextLine>& base = EditBases()[static_cast<size_t>(r.Below(static_cast<int>(EditBases().size())))];
    int brushes = 0;
    for (const TextLine& l : base)
        brushes = std::max(brushes, l.brush + 1);
    Damaging d{base, {}, {}, 0, static_cast<int>(base.size())};
    d.focus = r.Below(brushes);
    const int n = 2 + r.Below(3);
    for (int done = 0, tries = 0; done < n && tries < 8 * n; ++tries) {
        const int kind = EDIT_DELETE + r.Below(ALL_KINDS - EDIT_DELETE);
        const std::vector<TextLine> was = d.lines;
        if (!Edit(d, r, kind))
            continue;
        ++done;
        d.kinds.insert(kind);
        d.Mark(was, kind);
    }
    return d;
}

// The five layouts of a text: its own CR LF lines first.
std::vector<std::pair<std::string, std::string>> Layouts(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> forms = {{"CR LF", text}};
    for (const auto& form : DamagedLayouts(text))
        forms.push_back(form);
    return forms;
}

std::string Said(const Damaging& d)
{
    std::string out;
    for (const std::string& s : d.done)
        out += (out.empty() ? "" : "; ") + s;
    return out;
}

// The qbsp message of a run that refused its map: the line after its error banner.
std::string QbspError(const std::string& output)
{
    const std::string banner = "************ ERROR ************";
    const size_t at = output.find(banner);
    if (at == std::string::npos)
        return std::string();
    const size_t from = output.find_first_not_of("\r\n", at + banner.size());
    if (from == std::string::npos)
        return std::string();
    const size_t end = output.find_first_of("\r\n", from);
    return output.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// One failure of the judge: what failed, where and the text.
struct Failure
{
    std::string kind;
    uint32_t seed;
    std::string layout, damages, text, what;
};

std::ostream& operator<<(std::ostream& out, const Failure& f)
{
    return out << "  [" << f.kind << "] seed " << f.seed << ", " << f.layout << ": " << f.what
               << "\n    damages: " << f.damages << "\n    text: " << Escaped(f.text) << "\n";
}

// The texts of the layouts of the lines, CR LF first.
std::vector<std::pair<std::string, std::string>> LayoutsOf(const std::vector<TextLine>& lines)
{
    std::string text;
    for (const TextLine& l : lines)
        text += l.text + l.end;
    return Layouts(text);
}

// What the sweep is reading, for a crash to tell: a crash ends the test program, and with it the
// sweep and its summary.
struct Reading
{
    uint32_t seed = 0;
    std::string layout;
    const char* step = "";
    const std::string* text = nullptr;
    bool makingSmall = false;
};
Reading g_reading;

LONG WINAPI NameTheCrash(EXCEPTION_POINTERS* info)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stdout, "\n[  CRASH   ] %s.%s: exception %08lx at %p reading seed %u, layout %s, %s%s\n",
                 test ? test->test_suite_name() : "", test ? test->name() : "",
                 static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode),
                 info->ExceptionRecord->ExceptionAddress, g_reading.seed, g_reading.layout.c_str(),
                 g_reading.step, g_reading.makingSmall ? " (while making a failure of it small)" : "");
    if (g_reading.text)
        std::fprintf(stdout, "    text: %s\n", Escaped(*g_reading.text).c_str());
    std::fprintf(stdout, "    again alone: MORVANE_SWEEP_SEEDS=%u:1 --gtest_filter=%s.%s\n", g_reading.seed,
                 test ? test->test_suite_name() : "", test ? test->name() : "");
    std::fflush(stdout);
    return EXCEPTION_EXECUTE_HANDLER; // ends the program at once, without waiting on a debugger
}

// While it lives, a crash tells what the sweep was reading.
class CrashNaming
{
public:
    CrashNaming() : m_previous(::SetUnhandledExceptionFilter(NameTheCrash)) {}
    ~CrashNaming()
    {
        ::SetUnhandledExceptionFilter(m_previous);
        g_reading = Reading();
    }
    CrashNaming(const CrashNaming&) = delete;
    CrashNaming& operator=(const CrashNaming&) = delete;

private:
    LPTOP_LEVEL_EXCEPTION_FILTER m_previous;
};

// The seeds of a sweep: its fixed ones, or those of MORVANE_SWEEP_SEEDS ("first:count") for a wider
// run on the side.
std::pair<uint32_t, uint32_t> SweepSeeds(uint32_t first, uint32_t count)
{
    const char* wider = std::getenv("MORVANE_SWEEP_SEEDS");
    unsigned long a = 0, b = 0;
    if (wider && std::sscanf(wider, "%lu:%lu", &a, &b) == 2 && b > 0)
        return {static_cast<uint32_t>(a), static_cast<uint32_t>(b)};
    return {first, count};
}

// The bytes the reader may look at again, beyond one pass, for each byte of a text it reads, and a
// few more for a text of a few bytes: a reader that asks about what follows once per place stays
// within a small multiple of its text (see CTokenizer::LookedAgain); one that runs far past that is
// on its way to a hang, which no clock needs to tell.
const unsigned long long kLookedAgainPerByte = 8, kLookedAgainAtLeast = 64;

bool LooksAgainTooOften(unsigned long long lookedAgain, size_t bytes)
{
    return lookedAgain > kLookedAgainPerByte * bytes + kLookedAgainAtLeast;
}

class MapSweep : public MapReadBytes
{
protected:
    // What the editor's open of a text gave, and its save, through the open's and the save's own
    // reading and writing (in memory: the files add nothing to them).
    struct Read
    {
        bool opened = false;
        int entities = 0, brushes = 0, kept = 0;
        unsigned long long lookedAgain = 0; // the bytes the open and the save looked at again
        std::vector<std::string> classes;
        std::string saved;

        bool SameCounts(const Read& o) const
        {
            return entities == o.entities && brushes == o.brushes && kept == o.kept;
        }
        std::string Counts() const
        {
            std::string out = std::to_string(entities) + " entities (";
            for (size_t i = 0; i < classes.size(); ++i)
                out += (i ? " " : "") + (classes[i].empty() ? std::string("-") : classes[i]);
            return out + "), " + std::to_string(brushes) + " brushes built, " + std::to_string(kept) + " kept";
        }
    };

    Read OpenAndSaveInMemory(const std::string& text)
    {
        Read r;
        const unsigned long long before = CTokenizer::LookedAgain();
        r.opened = map->ParseMapText(text.data(), static_cast<int>(text.size())) != FALSE;
        r.lookedAgain = CTokenizer::LookedAgain() - before;
        services->boxes.clear();
        if (!r.opened)
            return r;
        r.entities = map->GetEntities().GetCount();
        for (POSITION pos = map->GetEntities().GetHeadPosition(); pos;) {
            const Entity* e = static_cast<const Entity*>(map->GetEntities().GetNext(pos));
            r.brushes += e->GetBrushCount();
            r.kept += e->GetKeptBrushCount();
        }
        r.classes = ClassesOf(map);
        CString out;
        map->WriteEntities(out);
        r.saved.assign(static_cast<LPCSTR>(out), static_cast<size_t>(out.GetLength()));
        r.lookedAgain = CTokenizer::LookedAgain() - before;
        return r;
    }

    // How a text fares in its layouts, judged by qbsp's reading of each.
    struct Judged
    {
        int built = 0, refused = 0; // layouts that qbsp reads, refuses
        int hidden = 0;             // layouts that qbsp reads up to a comment that hides the rest from it
        bool refusedEverywhere = false;
        std::vector<Failure> failures;
    };

    // The judge of a text, its lines in CR LF, in its five layouts (a crash tells what it was reading;
    // see CrashNaming):
    // - the reader looks at no text or save again more than a few times over (see LooksAgainTooOften);
    // - the save opened and saved again gives the same bytes and the same counts (entities, brushes
    //   built and kept);
    // - where qbsp reads the layout, it reads the save alike: the same entities, pairs in order, and
    //   brushes with the same faces; where it reads it up to a comment that hides the rest from it (a
    //   text without LF, whose rest the editor reads), it reads the save, refusing nothing there;
    // - where qbsp refuses the text in every layout, each layout reads with the entities, classes and
    //   brushes (built and kept) of the CR LF text (on one line, its entities and brushes).
    Judged Judge(uint32_t seed, const std::string& damages, const std::vector<TextLine>& lines)
    {
        Judged j;
        const auto layouts = LayoutsOf(lines);
        std::vector<Read> reads;
        bool everywhere = true;
        for (const auto& layout : layouts) {
            auto fail = [&](const std::string& kind, const std::string& what) {
                j.failures.push_back({kind + " (" + layout.first + ")", seed, layout.first, damages, layout.second, what});
            };
            g_reading.seed = seed;
            g_reading.layout = layout.first;
            g_reading.step = "reading the text";
            g_reading.text = &layout.second;
            const Read read = OpenAndSaveInMemory(layout.second);
            reads.push_back(read);
            if (LooksAgainTooOften(read.lookedAgain, layout.second.size()))
                fail("the reader looks at the text again too often",
                     "it looked at " + std::to_string(read.lookedAgain) + " bytes again, in a text of " +
                         std::to_string(layout.second.size()));
            g_reading.step = "reading it as qbsp does";
            const QbspReading qbsp = ReadAsQbsp(layout.second);
            everywhere = everywhere && qbsp.refused;
            ++(qbsp.refused ? j.refused : j.built);
            if (!read.opened) {
                fail("the text is not opened", qbsp.refused ? "qbsp refuses it: " + qbsp.error : "qbsp reads it");
                continue;
            }
            g_reading.step = "reading its save";
            g_reading.text = &read.saved;
            const Read again = OpenAndSaveInMemory(read.saved);
            if (LooksAgainTooOften(again.lookedAgain, read.saved.size()))
                fail("the reader looks at the save again too often",
                     "it looked at " + std::to_string(again.lookedAgain) + " bytes again, in a save of " +
                         std::to_string(read.saved.size()));
            if (!again.opened)
                fail("the save is not opened", read.Counts());
            else if (again.saved != read.saved)
                fail("the save saved again differs",
                     "saved again: " + Escaped(again.saved) + "\n    first save: " + Escaped(read.saved));
            else if (!again.SameCounts(read))
                fail("the save reads with other counts", read.Counts() + ", the save " + again.Counts());
            if (qbsp.refused)
                continue;
            g_reading.step = "reading its save as qbsp does";
            const QbspReading ofSave = ReadAsQbsp(read.saved);
            // In a text without LF, qbsp's comment runs to the text's end; the editor's ends at its CR,
            // on purpose, and reads the map after it, which qbsp never sees: qbsp reads the save
            // otherwise, but what it builds it builds from the save too.
            const bool commentHides = layout.second.find('\n') == std::string::npos &&
                                      layout.second.find("//") != std::string::npos;
            if (commentHides) {
                ++j.hidden;
                if (ofSave.refused)
                    fail("qbsp refuses the save of a text whose comment hides the rest from it",
                         "\"" + ofSave.error + "\"\n    save: " + Escaped(read.saved));
                continue;
            }
            const std::string differ = QbspDifference(qbsp, ofSave);
            if (differ.empty())
                continue;
            fail(ofSave.refused                                         ? "qbsp refuses the save"
                 : differ.find(" entities against") != std::string::npos ? "qbsp reads other entities from the save"
                 : differ.find(": pairs") != std::string::npos            ? "qbsp reads other pairs from the save"
                                                                          : "qbsp reads other brushes from the save",
                 differ + "\n    save: " + Escaped(read.saved));
        }
        g_reading.text = nullptr;
        j.refusedEverywhere = everywhere;
        if (!everywhere)
            return j;
        bool split = false;
        for (const TextLine& l : lines)
            split = split || (l.damages & (1u << EDIT_SPLIT)) != 0;
        for (size_t i = 1; i < reads.size(); ++i) {
            const Read& r = reads[i];
            const Read& crlf = reads[0];
            // On one line no line end ends a quote that lost its closing quote: it runs to the next
            // quote, which words each value holds follows the text, and the classes with them. What
            // the damage may not do there is hide or make up an entity or a brush.
            const bool oneLine = layouts[i].first == "one line";
            const bool sameClasses = r.classes == crlf.classes || oneLine;
            // Nor does a line end end a comment there: it runs over the rest of the text, which is
            // another text than the lines'. And a line that an edit split is one line again there: a
            // key and its value that the split parted are a pair again, as before the split.
            if (oneLine && (layouts[0].second.find("//") != std::string::npos || split))
                continue;
            if (!r.opened || !crlf.opened || (r.SameCounts(crlf) && sameClasses))
                continue;
            const char* what = r.entities != crlf.entities || !sameClasses ? "other entities"
                               : r.brushes != crlf.brushes                              ? "other brushes built"
                                                                                        : "other brushes kept";
            j.failures.push_back({std::string("a text qbsp refuses everywhere reads with ") + what + " than CR LF (" +
                                      layouts[i].first + ")",
                                  seed, layouts[i].first, damages, layouts[i].second,
                                  r.Counts() + " against " + crlf.Counts() + " with CR LF: " +
                                      Escaped(layouts[0].second)});
        }
        return j;
    }

    // The failure made small, as long as the judge still finds a failure of its kind: whole
    // entities and brushes taken out, damaged lines put back as they were, then single lines of pairs
    // and faces taken out; then, piece by piece, any line, word or byte taken out and line ends made
    // shorter, so that what is left is what the failure needs.
    Failure Smallest(const Failure& f, std::vector<TextLine> lines)
    {
        Failure best = f;
        auto keeps = [&](const std::vector<TextLine>& fewer) {
            if (fewer.empty())
                return false;
            for (const Failure& g : Judge(f.seed, f.damages, fewer).failures)
                if (g.kind == f.kind) {
                    best = g;
                    return true;
                }
            return false;
        };
        for (bool changed = true; changed;) {
            changed = false;
            auto without = [&](const std::function<bool(const TextLine&)>& taken) {
                std::vector<TextLine> fewer;
                for (const TextLine& l : lines)
                    if (!taken(l))
                        fewer.push_back(l);
                if (fewer.size() < lines.size() && keeps(fewer)) {
                    lines = fewer;
                    changed = true;
                }
            };
            int entities = 0;
            for (const TextLine& l : lines)
                entities = std::max(entities, l.entity + 1);
            for (int e = 0; e < entities; ++e)
                without([e](const TextLine& l) { return l.entity == e; });
            for (int b = 0; b < kBrushes; ++b)
                without([b](const TextLine& l) { return l.brush == b; });
            for (size_t i = 0; i < lines.size(); ++i) {
                if (!lines[i].Damaged())
                    continue;
                std::vector<TextLine> undone = lines;
                if (undone[i].inserted)
                    undone.erase(undone.begin() + static_cast<std::ptrdiff_t>(i));
                else
                    undone[i].Undo();
                if (keeps(undone)) {
                    lines = undone;
                    changed = true;
                }
            }
            for (size_t i = 0; i < lines.size(); ++i) {
                const TextLine& l = lines[i];
                if ((l.kind != LineKind::Pair && l.kind != LineKind::Face) || l.Damaged())
                    continue;
                std::vector<TextLine> fewer = lines;
                fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
                if (keeps(fewer)) {
                    lines = fewer;
                    changed = true;
                    --i;
                }
            }
        }
        // Then what is left, a piece at a time: any line, a word with the blank before it, a byte, a
        // line end.
        for (bool changed = true; changed;) {
            changed = false;
            auto tried = [&](const std::vector<TextLine>& smaller) {
                if (!keeps(smaller))
                    return false;
                lines = smaller;
                changed = true;
                return true;
            };
            for (size_t i = 0; i < lines.size(); ++i) {
                std::vector<TextLine> fewer = lines;
                fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
                if (tried(fewer))
                    --i;
            }
            for (size_t i = 0; i < lines.size(); ++i)
                for (size_t w = WordSpans(lines[i].text).size(); w-- > 0;) {
                    const auto span = WordSpans(lines[i].text)[w];
                    const size_t from = span.first > 0 ? span.first - 1 : 0;
                    std::vector<TextLine> fewer = lines;
                    fewer[i].text.erase(from, span.first + span.second - from);
                    tried(fewer);
                }
            for (size_t i = 0; i < lines.size(); ++i)
                for (size_t b = lines[i].text.size(); b-- > 0;) {
                    std::vector<TextLine> fewer = lines;
                    fewer[i].text.erase(b, 1);
                    tried(fewer);
                }
            for (size_t i = 0; i < lines.size(); ++i)
                for (const char* end : {"", "\n"})
                    if (lines[i].end.size() > std::strlen(end)) {
                        std::vector<TextLine> fewer = lines;
                        fewer[i].end = end;
                        tried(fewer);
                    }
        }
        unsigned left = 0;
        for (const TextLine& l : lines)
            left |= l.Damaged() ? l.damages : 0u;
        std::string kinds;
        for (int k = 0; k < ALL_KINDS; ++k)
            if (left & (1u << k))
                kinds += std::string(kinds.empty() ? "" : ", ") + kDamageNames[k];
        best.damages = f.damages + "; made small, with " + (kinds.empty() ? std::string("no damage") : kinds);
        return best;
    }

    // Judges the texts that the generator makes from the seeds (a crash tells the seed it was
    // reading). The summary tells the texts, the layouts that qbsp reads and refuses and the failures
    // by kind, with the texts they came from; a failure tells its seed, layout, damages and text, each
    // kind with its text made as small as it goes. Returns the number of failures.
    size_t Sweep(uint32_t first, uint32_t count, Damaging (*generate)(uint32_t))
    {
        const CrashNaming naming;
        int built = 0, refused = 0, refusedEverywhere = 0, hidden = 0;
        std::vector<Failure> failures;
        std::map<std::string, std::set<uint32_t>> byKind;
        std::map<std::string, std::pair<Failure, std::vector<TextLine>>> shortest;
        for (uint32_t seed = first; seed - first < count; ++seed) {
            // Where a hang that the test's time-out ends was.
            if ((seed - first) % 1000 == 0)
                std::cout << "  reading seeds " << seed << " to " << seed + std::min(count - (seed - first), 1000u) - 1
                          << std::endl;
            const Damaging d = generate(seed);
            const Judged j = Judge(seed, Said(d), d.lines);
            built += j.built;
            refused += j.refused;
            refusedEverywhere += j.refusedEverywhere;
            hidden += j.hidden;
            for (const Failure& f : j.failures) {
                byKind[f.kind].insert(seed);
                auto it = shortest.find(f.kind);
                if (it == shortest.end() || f.text.size() < it->second.first.text.size())
                    shortest[f.kind] = {f, d.lines};
                failures.push_back(f);
            }
        }
        std::cout << "  " << count << " texts (seeds " << first << " to " << first + count - 1 << ") in " << 5 * count
                  << " layouts: qbsp reads " << built << ", refuses " << refused << "; " << refusedEverywhere
                  << " texts refused in every layout; " << hidden
                  << " layouts that qbsp reads up to a comment that hides the rest from it\n";
        std::cout << "  " << failures.size() << " failures";
        for (const auto& k : byKind)
            std::cout << "\n    " << k.second.size() << " texts: " << k.first;
        std::cout << "\n";
        if (!failures.empty()) {
            std::cout << "  The first failures:\n";
            for (size_t i = 0; i < failures.size() && i < 3; ++i)
                std::cout << failures[i];
            std::cout << "  Each kind, made small:\n";
            g_reading.makingSmall = true;
            for (const auto& k : shortest)
                std::cout << Smallest(k.second.first, k.second.second) << std::flush;
            g_reading.makingSmall = false;
        }
        return failures.size();
    }
};

// The seeds of the sweeps: fixed, so that a failure repeats.
const uint32_t kFirstSeed = 1;
const uint32_t kSeeds = 4000;
const uint32_t kFirstEditSeed = 1;
const uint32_t kEditSeeds = 3000;

// Every damaged text in its five layouts, opened and saved by the editor, judged by qbsp's reading
// (see MapSweep::Judge and MapSweep::Sweep).
TEST_F(MapSweep, DamagedTextsSaveAsQbspReadsThem)
{
    const auto seeds = SweepSeeds(kFirstSeed, kSeeds);
    EXPECT_EQ(Sweep(seeds.first, seeds.second, DamagedText), 0u);
}

// Every edited room and door in its five layouts, judged as the damaged texts are: edits of single
// bytes and words and of line ends, below the damages' kinds.
TEST_F(MapSweep, EditedTextsSaveAsQbspReadsThem)
{
    const auto seeds = SweepSeeds(kFirstEditSeed, kEditSeeds);
    EXPECT_EQ(Sweep(seeds.first, seeds.second, EditedText), 0u);
}

// A text of the sample of the model of qbsp's reading (below), with the kinds of verdict it covers.
struct QbspSampleText
{
    uint32_t seed;
    std::string layout, text;
    QbspReading model;
    std::vector<std::string> kinds;
};

// The kinds of verdict that a text covers, the model's reading of it being model: its layout and each
// kind of damage or edit in it and each pair of them, each with the verdict, and the message that it
// is refused with.
std::vector<std::string> VerdictKinds(const Damaging& d, const std::string& layout, const QbspReading& model)
{
    const std::string verdict = model.refused ? "refused" : "read";
    std::vector<std::string> kinds = {"layout " + layout + ", " + verdict};
    if (model.refused) {
        // Messages apart from the line numbers in them.
        std::string message = model.error;
        message.erase(std::remove_if(message.begin(), message.end(), [](char c) { return c >= '0' && c <= '9'; }),
                      message.end());
        kinds.push_back(message);
    }
    for (int kind : d.kinds) {
        kinds.push_back(std::string(kDamageNames[kind]) + ", " + verdict);
        for (int other : d.kinds)
            if (other > kind)
                kinds.push_back(std::string(kDamageNames[kind]) + " and " + kDamageNames[other] + ", " + verdict);
    }
    return kinds;
}

// The sample, drawn with the model alone: each text of the damaged and the edited texts' fixed seeds,
// in each layout, that covers a kind of verdict not covered before it. (A text that qbsp reads with a
// brush of no face is left out: qbsp's build fails on it with a fault, which under Wine waits on the
// debugger.)
std::vector<QbspSampleText> DrawQbspSample()
{
    std::vector<QbspSampleText> sample;
    std::set<std::string> covered;
    auto draw = [&](Damaging (*generate)(uint32_t), uint32_t first, uint32_t count) {
        for (uint32_t seed = first; seed - first < count; ++seed) {
            const Damaging d = generate(seed);
            for (const auto& layout : LayoutsOf(d.lines)) {
                QbspReading model = ReadAsQbsp(layout.second);
                bool faceless = false;
                for (const QbspEntity& e : model.entities)
                    for (const QbspBrush& b : e.brushes)
                        faceless = faceless || b.faces.empty();
                if (faceless)
                    continue;
                std::vector<std::string> kinds = VerdictKinds(d, layout.first, model);
                const size_t before = covered.size();
                covered.insert(kinds.begin(), kinds.end());
                if (covered.size() > before)
                    sample.push_back({seed, layout.first, layout.second, std::move(model), std::move(kinds)});
            }
        }
    };
    draw(DamagedText, kFirstSeed, kSeeds);
    draw(EditedText, kFirstEditSeed, kEditSeeds);
    return sample;
}

// The kinds of verdict that texts of the sample cover between them.
std::set<std::string> CoveredBy(const std::vector<QbspSampleText>& texts)
{
    std::set<std::string> covered;
    for (const QbspSampleText& t : texts)
        covered.insert(t.kinds.begin(), t.kinds.end());
    return covered;
}

// The model of qbsp's reading set against the real qbsp: a fixed sample of the damaged and the edited
// texts, every layout and every kind of damage or edit and pair of kinds among them where qbsp reads
// the text and where it refuses it, and every message it refuses with. qbsp refuses where the model does, with the
// same message; where it reads the text it tells the model's counts of brushes and entities, and
// where it builds it, the entity lump holds the model's entities and pairs. The sample is run through
// qbsp in parts that the program's shards share, each telling the kinds of verdict that its own texts
// cover; the sample's whole figure is told once, by TheQbspSamplesPartsCoverItTogether. Skipped
// without the compilers or the WAD.
class QbspSample : public SweepParts<MapSweep>
{
};

TEST_P(QbspSample, TheModelOfQbspsReadingIsQbsps)
{
    const std::string lacking = QbspLacking();
    if (!lacking.empty())
        GTEST_SKIP() << lacking;
    std::vector<QbspSampleText> sample = DrawQbspSample();
    const size_t drawn = sample.size();
    sample = Share(sample);
    const CString maps = QbspMapsFolder(dir.Path());
    std::vector<std::string> names;
    for (size_t i = 0; i < sample.size(); ++i) {
        names.push_back("sweep" + std::to_string(i) + ".map");
        std::ofstream out(std::string(static_cast<LPCSTR>(maps)) + "\\" + names.back(), std::ios::binary);
        out << sample[i].text;
    }
    std::vector<int> codes;
    std::vector<std::string> outputs;
    RunQbspOnEach(maps, names, codes, outputs);
    int refused = 0, lumps = 0;
    for (size_t i = 0; i < sample.size(); ++i) {
        const QbspSampleText& s = sample[i];
        SCOPED_TRACE("seed " + std::to_string(s.seed) + ", " + s.layout + ": " + Escaped(s.text));
        const int brushes = QbspCount(outputs[i], "brushes");
        if (s.model.refused) {
            ++refused;
            EXPECT_EQ(brushes, -1) << outputs[i];
            EXPECT_EQ(QbspError(outputs[i]), s.model.error) << outputs[i];
            continue;
        }
        EXPECT_EQ(brushes, s.model.BrushCount()) << outputs[i];
        EXPECT_EQ(QbspCount(outputs[i], "entities"), static_cast<int>(s.model.entities.size())) << outputs[i];
        if (codes[i] != 0)
            continue; // read, but not built: no entity lump
        ++lumps;
        EXPECT_EQ(EntityLump(maps + "\\sweep" + std::to_string(i).c_str() + ".bsp"), s.model.EntityLump());
    }
    std::cout << "  " << sample.size() << " texts (" << Part() << " of " << drawn << ") run through qbsp: " << refused
              << " refused, " << sample.size() - refused << " read, " << lumps
              << " built and their entity lumps compared; " << CoveredBy(sample).size()
              << " kinds of verdict covered by this part\n";
    EXPECT_GT(lumps, 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, QbspSample, SweepPartNumbers());

// The sample as a whole, drawn again without running qbsp: its parts between them hold every text
// once and cover every kind of verdict that the sample covers, the figure that the parts' runs
// through qbsp add up to. Skipped where the parts are.
TEST_F(MapSweep, TheQbspSamplesPartsCoverItTogether)
{
    const std::string lacking = QbspLacking();
    if (!lacking.empty())
        GTEST_SKIP() << lacking;
    const std::vector<QbspSampleText> sample = DrawQbspSample();
    const std::set<std::string> covered = CoveredBy(sample);
    // A text is its seed in its layout.
    auto textsOf = [](const std::vector<QbspSampleText>& texts, std::vector<std::string>& out) {
        for (const QbspSampleText& t : texts)
            out.push_back(std::to_string(t.seed) + ", " + t.layout);
    };
    std::vector<std::string> all, inParts;
    textsOf(sample, all);
    std::set<std::string> byParts;
    std::ostringstream parts;
    for (int part = 0; part < kSweepParts; ++part) {
        const std::vector<QbspSampleText> share = SweepShare(sample, part);
        const std::set<std::string> own = CoveredBy(share);
        EXPECT_FALSE(share.empty()) << "part " << part + 1;
        textsOf(share, inParts);
        byParts.insert(own.begin(), own.end());
        parts << (part ? ", " : "") << own.size();
    }
    std::sort(all.begin(), all.end());
    std::sort(inParts.begin(), inParts.end());
    EXPECT_EQ(inParts, all);
    std::vector<std::string> missing;
    std::set_difference(covered.begin(), covered.end(), byParts.begin(), byParts.end(), std::back_inserter(missing));
    if (!missing.empty())
        ADD_FAILURE() << missing.size() << " kinds of verdict covered by no part, among them \"" << missing.front()
                      << "\"";
    std::cout << "  " << sample.size() << " texts, run through qbsp in " << kSweepParts << " parts: " << covered.size()
              << " kinds of verdict covered (by each part: " << parts.str() << ")\n";
}

} // namespace
