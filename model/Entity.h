// Entities: ordered key/value pairs and the brushes they own.
#pragma once
#include "BrushBatch.h"
#include "Pool.h"
#include "Reporter.h"
#include "Thing.h"
#include <memory>
#include <vector>

class Brush;
class CBrushGeometryError;
class Map;
class CTokenizer;
class CMapTextRead;
struct MapToken;

// The map text writes keys and values between double quotes, without escapes, one pair a line:
// a double quote, a carriage return or a line feed inside one would make the file unreadable.
bool IsWritableKeyText(LPCSTR text);
// What the places where keys and values are typed say when they refuse one.
extern const char kUnwritableKeyText[];
// A key that is a brace alone ("{" or "}") is written as the line "{" "x", which the map compilers
// and the editor's reader read as a block's brace (quotes or none), not as a key: a brush begins or
// the entity ends there. What the places where keys are typed say when they refuse one.
extern const char kBraceKeyText[];
// Why a key cannot be written so that it reads back as that key (kUnwritableKeyText or
// kBraceKeyText); null when it can.
LPCSTR UnwritableKeyReason(LPCSTR key);
// Why a value cannot be written (kUnwritableKeyText); null when it can.
LPCSTR UnwritableValueReason(LPCSTR value);

class CKeyValue : public CPooled<CKeyValue>
{
public:
    CKeyValue(LPCSTR key, LPCSTR value) : m_key(key), m_value(value) {}
    const CString& GetKey() const { return m_key; }
    const CString& GetValue() const { return m_value; }
    void SetValue(LPCSTR value) { m_value = value; }
    void Write(CString& out) const;

private:
    CString m_key;
    CString m_value;
};

// From a pool, as the brushes are: a map's load makes hundreds.
class Entity : public SThing, public CPooled<Entity>
{
public:
    Entity();
    explicit Entity(Map* pMap);
    // The pairs and the pairs kept as read, without the brushes and without a map.
    Entity(const Entity& other);
    // Reads one entity block of the text that the read is of (see CMapTextRead). Throws
    // CEntityReadError when the block cannot be read. With a batch, the brushes' windings are left to
    // it, and FinishRead completes the entity once the batch has finished.
    Entity(Map* pMap, CTokenizer& tok, CMapTextRead& read, CBrushBatch* pBatch = nullptr);
    // The import variant: every brush is moved by the offset and selected.
    Entity(CTokenizer& tok, CMapTextRead& read, const short* offset);
    ~Entity() override;
    Entity& operator=(const Entity&) = delete;

    // A new selected entity of the map that takes over the listed brushes and copies the pairs of
    // the other entity (a template), with the pairs it keeps as read, in their places. An entity
    // (the world aside) whose every brush it takes is made anew: its brushes kept as text come too,
    // each before the brush that followed it, and the old entity goes with its last brush.
    static Entity* CopyFrom(Map* pMap, CPtrList& objects, const Entity& from);
    // The pairs of the other entity, and the pairs it keeps as read, replace this one's; the map
    // this one belongs to (if any) stays its own.
    void CopyKeyValues(const Entity& other);
    // The pairs and the pairs kept as read go: for a working copy that shows no entity (an
    // entity of a map keeps the pairs it keeps as read until it goes itself).
    void ClearPairsAndKeptPairs();

    // False (nothing added) when the key or the value cannot be written (UnwritableKeyReason,
    // UnwritableValueReason).
    bool AddKeyValue(LPCSTR key, LPCSTR value);
    const CString* FindValue(LPCSTR key) const;
    LPCSTR ValueForKey(LPCSTR key) const; // "" when missing
    enum SetResult
    {
        KEY_MISSING = 0,   // no pair has the key; nothing changed
        VALUE_SET = 1,     // the first pair with the key has the value
        VALUE_REFUSED = 2, // the key or the value cannot be written; nothing changed
    };
    SetResult SetValueForKey(LPCSTR key, LPCSTR value);
    // The pairs kept as read after the removed pair keep their places among the others.
    BOOL RemoveKey(LPCSTR key);
    // The pairs go; the pairs kept as read stay, to go back among the pairs added next.
    void DeleteKeyValues();
    CPtrList& GetKeyValues() { return m_pairs; }

    int GetBrushCount() const { return m_brushes.GetCount(); }
    CPtrList& GetBrushes() { return m_brushes; }
    void AddBrush(Brush* pBrush);
    void RemoveBrush(Brush* pBrush);
    void RemoveAllBrushes();
    void TakeBrushes(Entity& other, bool select);
    void Select();

    // A brush of the file that could not be built (points that whole map units cannot hold):
    // kept as its text, out of the views and edits, and written back unchanged at its place.
    struct KeptBrush
    {
        int before = 0;   // the number of the entity's brushes that come before it
        int line = 0;     // the line of its "{" in the file
        CString text;     // from its "{" to its "}"
        bool fromPoints = true; // its points fail it; otherwise a number or faces that enclose no volume
        bool passedOver = false; // text among its faces was passed over: the faces read fail it
        bool mended = false;    // its text was mended to be read back as it was read (CTokenizer::KeptText)
        // Its text was given line ends where the file has none (a CR alone, or a map on one line), as
        // the text is read where the compilers refuse it.
        bool linesEnded = false;
        int bracesAdded = 0;    // the braces of it that the file lacks (0 to 2), which its text is written with
        // While the map is read, of a brush whose text closes the quote of a word of its that a double
        // quote after it closes: where it stands in the text read, which the reader remembers its text
        // with that quote left open by (see ResolveQuotesClosedAfter); null otherwise.
        const char* readFrom = nullptr;
    };
    int GetKeptBrushCount() const { return static_cast<int>(m_kept.size()); }
    const CBlockList<KeptBrush>& GetKeptBrushes() const { return m_kept; }
    // After the batch that the block was read with has finished: the brushes whose geometry failed
    // are kept as text in their places, as a read without a batch keeps them, and the entity's
    // size comes from its class.
    void FinishRead(CBrushBatch& batch, const CTokenizer& tok, CMapTextRead& read);
    // Once the whole text is read: the quote of a word of a kept brush that a double quote after it
    // closes is left open where the save writes that double quote after the brush (see
    // CMapTextRead::NoteQuoteWrittenAfter), which a later entity of the text may hold; otherwise it
    // stays closed after its word. An open does it in FinishRead; a reader without a batch, once its
    // last entity is read.
    void ResolveQuotesClosedAfter(const CMapTextRead& read);
    // Each brush kept as its text is read again as the compilers read it in the entity's save (see
    // Map::ParseMapText): where they end it at a face of points on one line and read what follows
    // as pairs, so is it read now, as the save will be read when it is opened.
    void ReadKeptBrushesAsSaved();
    // Whether the save may change a brush kept as its text: its lines ended (see EndKeptBrushLines),
    // what its text holds mended as a reader mends what it keeps, or, where the compilers read the
    // save, the brush read as they read it (see ReadKeptBrushesAsSaved), which differs only for face
    // lines read whole whose points failed it where they end it at a face of points on one line.
    // False: none of these can change it, whatever the rest of the save. Looked at brush by brush,
    // within a budget of bytes that each brush looked at takes from: a brush past it may change.
    bool KeptBrushesMayChangeAsSaved(size_t& budget) const;
    // Each brush kept as its text that stands on one line with the rest of the map is written on
    // lines of its own, as it was read (see CTokenizer::EndKeptBrushLines); false when none is.
    bool EndKeptBrushLines();
    // The build writes an entity through a copy; the copy writes the original's kept brushes.
    void CopyKeptBrushes(const Entity& other) { m_kept = other.m_kept; }

    // A key and value of the file that the line "key" "value" would not give back as the map
    // compilers read them (a double quote inside a word, a line break inside quotes, a key that is
    // a parenthesis without quotes): kept as its text, out of the pairs that are shown and edited, and
    // written back unchanged at its place among them. A copy of the entity keeps them.
    struct KeptPair
    {
        int before = 0; // the number of the entity's pairs that come before it
        int line = 0;   // the line of its key in the file
        CString text;   // from the key's first byte to the value's last
    };
    const std::vector<KeptPair>& GetKeptPairs() const { return m_keptPairs; }

    BOOL IsSelected() const override;
    BOOL IsVisible() const override;
    void MoveTo(int x, int y, int viewType) override;
    void MoveDepth(int d, int viewType) override;
    void Move(int dx, int dy, int viewType) override;
    void Translate(int dx, int dy, int dz) override;
    void Scale(int atMax, int delta, int viewType) override;
    void Rotate(int cx, int cy, double angle, int viewType) override;
    // Whether a move or turn keeps a point entity's origin within the coordinate range (a move
    // that would not is refused by the entity). A move that the entity does not make (no origin,
    // no class, a class without a size) fits. The box of an entity at the range's end stops there.
    bool MoveFits(MoveKind kind, int a, int b, int c, int viewType) const;
    // Whether the moves are made at all: the origin reads as three numbers and the class gives a
    // size (the moves of any other entity are refused, with a box that says why).
    bool CanMove() const;
    bool RotateFits(int cx, int cy, double angle, int viewType) const;
    // A point entity's origin placed as a copy of an array (see Placement): scaled, turned and moved
    // as the placement says, then rounded, its box from its class around it, with the words and
    // refusals of a move (see MoveFits). Its other keys stay as they are. An entity with brushes is
    // placed by its brushes.
    bool PlaceFits(const Placement& place) const;
    void Place(const Placement& place);
    // False when the "origin" value reads as three numbers and one of them lies past the range.
    bool OriginInRange() const;
    // The box and centre of a point entity from its class around its origin, as a move by nothing
    // gives them, with the origin's text left as it is: one past the range is drawn from the
    // range's end and written back as read. False, with the box that says why, when the entity
    // has no place (no origin that reads, no class, a class without a size).
    bool FitToOrigin();

    // One item of the entity's text as a save writes it, and where its bytes stand in that text: a
    // save is read back, item by item, before it replaces a file (see Map::LinesReadBackOtherwise).
    struct WrittenItem
    {
        enum Kind
        {
            PAIR,
            KEPT_PAIR,
            BRUSH,
            KEPT_BRUSH
        };
        Kind kind;
        int from, to; // its bytes in the text, without the blanks before it and the line end after it
    };
    // The entity's text. Brushes that are not valid are left out unless includeInvalid (the auto
    // save keeps everything the map holds). items (when given) gets what was written, in order.
    void Write(CString& out, bool includeInvalid = false, std::vector<WrittenItem>* items = nullptr) const;
    // Whether the compilers, reading a text that begins with the entity as written, stop at one of its
    // tokens whatever follows: a key or value longer than their room for a token (as the WAD lists of
    // many real maps are) among the pairs written before any text kept as read.
    bool WritesTokenTheCompilersRefuseFirst() const;

    Map* GetMap() const { return m_pMap; }
    // The line of the entity's "{" in the text it was read from, 0 otherwise.
    int GetLine() const { return m_line; }
    void SetMap(Map* pMap) { m_pMap = pMap; }

private:
    // A brush kept as text on its way to the entity made anew from its own: placed before the
    // brush that followed it, or after the old entity's last brush.
    struct CarriedBrush
    {
        KeptBrush kept;
        const Brush* next;
        const Brush* last;
    };
    static std::vector<CarriedBrush> TakeKeptBrushesOfWhole(const CPtrList& objects);
    void PlaceCarriedBrushes(std::vector<CarriedBrush>& carried);
    // The entity block's reader, in its steps.
    struct BlockRead;
    void ReadBlock(CTokenizer& tok, CMapTextRead& text, const short* offset, CBrushBatch* pBatch);
    // A brush kept as its text read again, alone in its entity, as the save writes it (see
    // ReadKeptBrushesAsSaved); null where it reads as it was kept: whole, its text the same.
    static std::unique_ptr<Entity> ReadAsSaved(const KeptBrush& k);
    bool ReadItem(BlockRead& read, const MapToken& t);
    bool BeginsPairs(BlockRead& read, const MapToken& key);
    bool PairsRunToABrace(BlockRead& read, const char* end);
    void ReadPair(BlockRead& read, const MapToken& key);
    void ReadBrush(BlockRead& read, const MapToken& at, bool brace);
    void EndBrushText(BlockRead& read, CBrushBatch::Entry& text);
    void KeepOrSkipBrush(BlockRead& read, const CBrushBatch::Entry& text, const CBrushGeometryError& e);
    void AddReadBrush(BlockRead& read, Brush* b, CBrushBatch::Entry& text);
    bool EndBeforeEntity(BlockRead& read, const MapToken& brace);
    static void TellBuiltBrush(const CBrushBatch::Entry& read);
    void EndBlock(BlockRead& read);
    void AddReadPair(const MapToken& key, const MapToken& value);
    void AddPairAsRead(const CString& key, CString value, bool lost, int line);
    void KeepKeyWithoutValue(const CTokenizer& tok, const MapToken& key);
    // A brush read that could not be built, as its text (kind: CBrushGeometryError::Kind).
    static KeptBrush MakeKeptBrush(const CTokenizer& tok, CMapTextRead& text, int before, int kind, bool passedOver,
                                   const CBrushBatch::Entry& read);
    void DropWhatWasRead();
    void SizeFromClass(const short* offset);
    void TellEntity(LPCSTR format, const CString& className) const;
    CString ClassNameForReport() const;
    void MoveOrigin(MoveKind kind, int a, int b, int c, int viewType);
    // The origin moved to the point, the box of the class's size around it, and the Entity Editor
    // told; the centre is the caller's.
    void TakeOrigin(const long long* to, const short* size, bool tellUnknownClass);
    // Where a move takes the origin (from, to) and the size of the class around it; false when the
    // move is not made (told when asked).
    bool PlanMove(MoveKind kind, int a, int b, int c, int viewType, long long* from, long long* to,
                  const short*& size, bool& known, bool tell) const;
    // The centre and origin turned about (cx, cy) in the top view; false when one of them, or the
    // box kept around the centre, would leave the coordinate range.
    bool PlanTurn(int cx, int cy, double angle, short* centre, long long* origin, bool& hasOrigin) const;

    CPtrList m_pairs;   // CKeyValue*, owned, in file order
    CPtrList m_brushes; // Brush*, owned
    CBlockList<KeptBrush> m_kept; // in file order; a damaged text may keep one every few bytes
    std::vector<KeptPair> m_keptPairs; // in file order
    Map* m_pMap = nullptr;
    bool m_destroying = false;
    int m_line = 0; // the line of the "{" of a block read from map text
};

// An entity block that cannot be read: the whole read stops.
class CEntityReadError
{
public:
    CEntityReadError(LPCSTR text, bool stop) : message(text), stopReading(stop) {}
    CString message;
    bool stopReading; // false: only this entity is skipped
};

struct UnknownClassCount
{
    CString name;
    int count;
    std::vector<int> lines; // the first lines of its entities, when read from map text
};

// The classes that the project does not define, counted over one operation on many entities (an
// open, an import, a move of the selection), so that one box names each with its count. While one
// lives an unknown class is counted, otherwise it is reported at once. Nested ones count into the
// outermost, which reports when it ends (or earlier, at ReportNow).
class CUnknownClassReport : public CCollectingReport<CUnknownClassReport>
{
public:
    // loneInOwnBox: the report of a read of map text that brings one entity of such a class tells
    // it in the box of that entity alone, as a read of that entity alone tells it.
    explicit CUnknownClassReport(bool loneInOwnBox = false) : m_loneInOwnBox(loneInOwnBox) {}
    ~CUnknownClassReport();
    void ReportNow();
    void Forget() { m_counts.clear(); }
    // Counts the class when a report is open, else tells about it in a box of its own.
    static void Count(const CString& name, int line = 0);

private:
    std::vector<UnknownClassCount> m_counts;
    bool m_loneInOwnBox;
};

// Parses "x y z" (integers, fractions rounded); false unless three numbers stand there. A number
// past the coordinate range is clamped to it; *pInRange (when given) tells whether none was.
bool ParseOrigin(LPCSTR text, int* xyz, bool* pInRange = nullptr);
