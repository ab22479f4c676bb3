// Shared pieces of map text reading and writing.
#pragma once
#include "afx.h"
#include "CompilersReading.h"
#include "Reporter.h"
#include <map>
#include <set>
#include <utility>
#include <vector>

// The open's missing-texture set (upper-case name -> first spelling as a CString*),
// published while a map is being opened; null otherwise.
CMapStringToPtr* GetMissingTextureSet();
void SetMissingTextureSet(CMapStringToPtr* pSet);
// Frees the spellings kept in a missing-texture set and empties it.
void FreeMissingTextureSet(CMapStringToPtr& set);

// The kinds of read errors that a map's read counts, each told in one box.
enum MapReadKind
{
    READ_INVALID_TOKEN, // a stray token between entities (passed over with its line, or up to an entity on it)
    READ_FACES_OUTSIDE_BRUSH, // face lines in an entity outside a brush, read as a brush that is built
    READ_FACES_AS_PAIRS, // the faces of a brush read as keys and values, as the compilers read them
    READ_FACE_ERROR,    // a face line read only in part
    READ_NOT_READ,      // text of a brush or a face line left unread, a text that ends inside a block
    READ_KEPT_PAIR,     // a key and value kept as the file has them
    READ_NO_CLOSING_BRACE, // an entity ended by the next entity's "{" (its line: the entity's)
    READ_BRUSH_SKIPPED, // an import's brush that cannot be built (what: its own box's text)
    READ_NO_CLASSNAME,  // an import's entity without a classname (what: its own box's text)
    READ_KIND_COUNT
};

// The read errors of one read of map text (an open, a paste), so that a damaged map gives one box
// of each kind with the count and the first lines, not one box per error. While one lives, errors
// are counted into it; without one each is told in a box of its own. Nested ones count into the
// outermost, which tells when it ends or at ReportNow.
class CMapReadReport : public CCollectingReport<CMapReadReport>
{
public:
    // The name is the file (or "the pasted map text") that the boxes name.
    explicit CMapReadReport(LPCSTR name);
    ~CMapReadReport();

    // mended: what is kept of it is written back with a byte that the text lacks (see
    // CTokenizer::KeptText), which the box says instead of that it is written back unchanged.
    static void Note(MapReadKind kind, int line, LPCSTR what = nullptr, bool mended = false);
    // How much of its line a stray token between entities (READ_INVALID_TOKEN) was passed over with:
    // the box names what went, a word or a line.
    enum PassedOver
    {
        WORD_ALONE,     // an entity begins right after it, on its line
        TO_NEXT_ENTITY, // the words after it on its line, up to an entity that begins there
        TO_LINE_END,    // the rest of its line, from the token on
        WHOLE_LINE,     // its line, which it begins
        PASSED_OVER_COUNT
    };
    static void NotePassedOver(int line, LPCSTR token, PassedOver extent);
    // The text ends inside a brush or an entity that starts on the line: told once, with the lines
    // not read.
    static void NoteEndsInside(LPCSTR block, int line);
    // The name of the text being read: the outermost report's, or "the map text".
    static CString CurrentName();
    // The text was written by this editor from a map's objects (a copy, a clone, a drag between
    // maps): the key and value lines it keeps as read were told when their map was read, and are
    // not told again. Text from elsewhere (a file, another program) tells them.
    void KeptLinesToldAlready() { m_keptTold = true; }
    // A message about one entity of the text (an origin or size that cannot be used): while a
    // report lives, told once with the count and the first lines of the entities it concerns.
    static void NoteMessage(const CString& text, int line);
    void ReportNow();
    void Forget();

private:
    // A kind's errors by their lines: several on one line (two pieces of a line kept as read) are
    // one line told.
    struct Kind
    {
        std::set<int> lines;
        int texts = 0; // the errors, each with what it names
        std::vector<std::pair<int, CString>> named; // the first ones, each with its line
        CString first; // the first error's text (the token)
        bool mended = false; // a text kept of one is written back mended
        int passedOver[PASSED_OVER_COUNT] = {}; // of stray tokens, by how much of their line went
        void Add(int line, LPCSTR what);
        int Count() const { return static_cast<int>(lines.size()); }
        std::vector<int> FirstLines() const;
    };
    // A message about entities: their count and the first lines.
    struct Entities
    {
        int count = 0;
        std::vector<int> lines;
    };
    static void Tell(MapReadKind kind, const Kind& k, const CString& name, const CString& endsInside);
    Kind m_kinds[READ_KIND_COUNT];
    std::vector<std::pair<CString, Entities>> m_messages; // in the order of their first note
    CString m_name;
    CString m_endsInside;
    bool m_keptTold = false;
};

class CTokenizer;
struct MapToken;

// One read of a map text (an open, an import, a paste, a brush read again as saved), beside the
// tokenizer that frames it: the compilers' reading of the text, which its readers ask, and what they
// note for the save as they go. The read owns it and hands it to the readers of the text's entities
// until the whole text is read.
class CMapTextRead
{
public:
    // The text that tok was made for.
    explicit CMapTextRead(const CTokenizer& tok) : m_compilers(tok) {}
    CCompilersReading& Compilers() { return m_compilers; }

    // Where the save writes a double quote left by a word of a brush taken alone (see
    // CTokenizer::TakeWordOfQuote): after the brush whose word took its quote alone (it stands in a
    // later brush, or in a later entity that reads it), or not (among the entity's pairs, which the
    // save writes before its brushes, or passed over, between entities too). The brush's kept text
    // closes that quote after its word only where it is not written after it (see
    // CTokenizer::KeptText).
    void NoteQuoteWrittenAfter(const char* quote) { m_quotesWrittenAfter.insert(quote); }
    bool QuoteWrittenAfter(const char* quote) const { return m_quotesWrittenAfter.count(quote) > 0; }
    // A double quote after a brush (its text begins at brush) that closes, as the compilers read the
    // text, the quote of a word of the brush that its reader took for the end of a quote stuck to its
    // "{" (see CTokenizer::BraceQuoteLeft; the brush's kept text closes that word's quote unless the
    // save writes this double quote after the brush): watched until the whole text is read, and
    // noted so where a later brush or entity holds it (see NoteWatchedHeldBy).
    void WatchQuote(const char* brush, const char* quote) { m_watched.emplace(quote, brush); }
    // Notes as written after their brushes the quotes watched for brushes before from that stand
    // from from up to to: a brush's text, or an entity block's as far as it was read.
    void NoteWatchedHeldBy(const char* from, const char* to)
    {
        if (m_watched.empty())
            return;
        for (auto it = m_watched.lower_bound(from); it != m_watched.end() && it->first < to; ++it)
            if (it->second < from)
                m_quotesWrittenAfter.insert(it->first);
    }
    // A kept brush's text with the quote of a word of its left open, where a double quote after the
    // brush closes it (see CTokenizer::KeptText's leaveOpen), remembered by where the brush stands in
    // the text until the whole text is read.
    struct LeftOpenText
    {
        const char* closedAfter = nullptr; // the double quote that closes it
        CString text;
        bool mended = false, linesEnded = false; // as KeptText tells them
    };
    void RememberLeftOpen(const char* brush, LeftOpenText text) { m_leftOpen[brush] = std::move(text); }
    const LeftOpenText* LeftOpenOf(const char* brush) const
    {
        const auto it = m_leftOpen.find(brush);
        return it == m_leftOpen.end() ? nullptr : &it->second;
    }
    bool RemembersLeftOpen() const { return !m_leftOpen.empty() || !m_asOpened.empty(); }
    // A kept brush's text whose "{" has stuck to it a double quote left by a word of a brush before
    // it (see CTokenizer::TakeWordOfQuote), framed as where that double quote begins a quote (see
    // CTokenizer::BraceQuoteLeft): as the save's reader frames it where the save does not write the
    // double quote that it closes, the one that that word's quote began, which only a brush kept as
    // its text writes (see NoteClosedAfterByKept). With the quote of a word of its left open too, as
    // above (closedAfter null: it closes none). Remembered by where the brush stands in the text until
    // the whole text is read.
    struct AsOpenedText
    {
        const char* leftQuote = nullptr; // the double quote stuck to its "{"
        CString text;
        bool mended = false, linesEnded = false;
        LeftOpenText open;
    };
    void RememberAsOpened(const char* brush, AsOpenedText text) { m_asOpened[brush] = std::move(text); }
    const AsOpenedText* AsOpenedOf(const char* brush) const
    {
        const auto it = m_asOpened.find(brush);
        return it == m_asOpened.end() ? nullptr : &it->second;
    }
    // The double quote after a kept brush that closes the quote of a word of its (see
    // CTokenizer::KeptText's closedAfter): the brush's text holds the double quote that began it.
    void NoteClosedAfterByKept(const char* quote) { m_closedAfterByKept.insert(quote); }
    bool ClosedAfterByKept(const char* quote) const { return m_closedAfterByKept.count(quote) > 0; }

private:
    CCompilersReading m_compilers;
    std::set<const char*> m_quotesWrittenAfter;
    std::multimap<const char*, const char*> m_watched; // the quote, the brush that it is watched for
    std::map<const char*, LeftOpenText> m_leftOpen;
    std::map<const char*, AsOpenedText> m_asOpened;
    std::set<const char*> m_closedAfterByKept;
};

// What the read of a brush block tells once the brush is built: the lines not read (they are not
// written when the map is saved) and the faces read only in part. A brush that cannot be built is
// kept as its text, lines and all (an import skips it): that is told instead.
struct BrushReadNotes
{
    std::vector<int> notRead;
    std::vector<int> partFaces;
    bool Empty() const { return notRead.empty() && partFaces.empty(); }
    void Tell() const;
};

// Every reader of map text (an open, an import of an object file, a paste, a drop) refuses text in
// UTF-16, by its byte-order mark: read as 8-bit text it would be words cut apart by zero bytes.
// What the refusal says of the text; empty for any other text.
CString Utf16Reason(const char* text, size_t length);
// Whether the text holds nothing but blanks and "//" comments (after a UTF-8 byte-order mark).
bool OnlyBlanksAndComments(const char* text, const char* end);
// Whether an entity block begins at the next token, before the first one or between two: a line
// that does not begin with "{" is passed over, up to its end or an entity that begins on it (see
// BeginsNextEntity and OpensEntity), and told as an invalid token. False at the end of the text.
// afterEntity: an entity of the text was read before; then any word that begins with a brace begins
// the next entity, as at a line's start.
bool FindNextEntity(CTokenizer& tok, CCompilersReading& theirs, bool afterEntity);
// Whether the compilers read pairs from a key on (the tokenizer stands after the key): its value
// on its line and, for each further token on that line, a key with its value; a "{" or a "}" where
// a key would stand ends them (it begins a brush or ends the entity). False when a key of them has
// no value on its line, or when the "}" that ends them is followed by anything but the next
// entity's "{" or the text's end: the compilers refuse the map there or after it (see
// CCompilersReading::PairsEnd: on one line, the face lines of a brush that lost its "{" would read as pairs
// up to its "}" and end its entity, and each brush after it would be an entity of pairs). When
// true, end is where the pairs end (after the last value, or at that brace): every key of them
// before it begins pairs that complete as well. The tokenizer answers it for every word of a line
// in one look along it (CCompilersReading::PairsEnd), so that a line of words is looked along once,
// whatever the answers.
bool PairsComplete(const CTokenizer& tok, CCompilersReading& theirs, const char*& end);
// Whether a "{" (bare or in quotes, as the compilers compare it) begins an entity wherever it
// stands, inside an entity or a brush too: the first token after it, past line ends and comments, is
// a key in quotes that is no "(", "{" or "}" and holds no blank or line end, with its value on that
// key's line (a double quote that the text never closes too, which every save closes: see there).
// The compilers refuse such a "{" anywhere but between entities (inside an entity it begins a brush,
// whose first token must be a face's "(" or its "}"): there, the block before it has lost its "}". A
// token that begins with "{" and has bytes stuck to it is a word, as the compilers read it, and
// begins nothing.
bool BeginsEntity(const CTokenizer& tok, CCompilersReading& theirs, const MapToken& brace);
// Whether a "{" (bare or in quotes) begins the next entity past a stray word between entities: the
// compilers begin an entity with any "{" there, and its first token is a key (in quotes or without),
// a brush's "{" or a face's "(" (the "{" of a brush that its entity's "}" came before, which begins a
// block where it begins a line: on one long line, what follows the word reads as on lines). An empty
// block is passed over with the word (a text of a word and "{ }" is no map); one that the text ends in
// begins an entity, as on a line of its own.
bool BeginsNextEntity(const CTokenizer& tok, const MapToken& brace);
// Whether a word that begins with "{" and has bytes stuck to it ("{x") opens an entity where a stray
// word between entities is passed over: a key in quotes with its value follows it, as after an
// entity's "{" (a value that the compilers read: a double quote that the text never closes is none,
// and the word's line is passed over, not written). Between entities such a word opens a block at a
// line's start (the compilers refuse it there); on a long line (a map written on one line) it is
// known by the pair after it.
bool OpensEntity(const CTokenizer& tok, CCompilersReading& theirs, const MapToken& word);
// Whether the token that a key on the line keyLine would take for its value is none where the
// compilers refuse the text as it stands: there the text is read as on lines of its own, whatever its
// layout, and a token past a CR alone, a brace (the entity's "}" with bytes stuck to it too), a face's
// "(" or a "{" with its first face's "(" stuck to it is no value.
bool NoValueOnOwnLines(const MapToken& value, int keyLine);
// Whether an entity begins right after a token that begins with "}" (after its mark).
bool EntityFollows(const CTokenizer& tok, CCompilersReading& theirs, const MapToken& brace);

// Whether the tokens of a face after its first "(" follow the tokenizer's position as the map
// compilers read them: a parenthesis of its own where one must stand, each "(" looked for past the
// line's end, every other token on the line (a number or a name, whatever its bytes).
bool FaceFollows(const CTokenizer& tok, CCompilersReading& theirs);

// Whether the text holds a NUL byte. A brush kept as its text writes its NUL bytes as blanks.
bool HoldsNulByte(const CString& text);

// How many lines the read-error boxes list.
enum { READ_LINES_LISTED = 10 };
// "12, 38" or "1, 2, ... 10 and 1790 more": the first lines of a list of read errors.
CString FirstLines(const std::vector<int>& lines, int total);
// A kept text as a box shows it: its first line (a line break inside quotes ends it, whatever its
// bytes), its bytes printable, a long one cut.
CString ShownKeptText(const CString& text);

// The number fields of a face line, from p on: false (p unchanged) when no number stands there,
// else p is moved past it. fits is cleared when the number is not a finite value or does not fit
// the field (a 16-bit field is then clamped, a float one set to 0).
bool ReadShortField(char*& p, short& value, bool& fits);
bool ReadFloatField(char*& p, float& value, bool& fits);
// The same fields with every number read through ParseNumber's rules: what the two above give,
// bit for bit, for every text (they read the common forms by a shorter way).
bool ReadShortFieldGeneral(char*& p, short& value, bool& fits);
bool ReadFloatFieldGeneral(char*& p, float& value, bool& fits);

// A map text in a format that is not read (the Valve 220 texture axes): the whole read stops.
class CMapFormatError
{
public:
    explicit CMapFormatError(int textLine) : line(textLine) {}
    int line;
};
