// The reading of an entity's block of map text: its pairs, its brushes and the damage between
// them, read as the map compilers read it where they read it, and mended where they would refuse it.
#include "Brush.h"
#include "BrushBatch.h"
#include "CompilersReading.h"
#include "Entity.h"
#include "MapText.h"
#include "Reporter.h"
#include "Tokenizer.h"
#include <cstring>
#include <memory>

// A token's bytes as a key or a value, without the NUL bytes that a quoted one may hold (no key or
// value holds one); lost is set when there were any.
static CString TokenText(const MapToken& t, bool& lost)
{
    const char* text = t.Text();
    const size_t length = t.Length();
    if (std::memchr(text, 0, length) == nullptr)
        return CString(text, static_cast<int>(length));
    lost = true;
    CString kept;
    for (size_t i = 0; i < length; ++i)
        if (text[i] != 0)
            kept += text[i];
    return kept;
}

// Whether a key is a brace or a parenthesis without quotes: such a mark where a key should stand is
// damage (most often the rest of a face or a block) rather than a key that anyone typed, so its line is
// kept as the file has it, out of the pairs that are shown and edited. In quotes, a "(" or a ")" is a
// key that was written so, and the compilers read it as one: it is read as the pair that they read.
static bool IsMarkKey(const MapToken& token, const CString& key)
{
    return !token.quoted && key.GetLength() == 1 && std::strchr("{}()", key[0]) != nullptr;
}

// Deletes what a block read so far holds, when the whole read stops.
void Entity::DropWhatWasRead()
{
    m_destroying = true;
    DeleteKeyValues();
    while (!m_brushes.IsEmpty()) {
        Brush* b = static_cast<Brush*>(m_brushes.RemoveHead());
        b->SetOwner(nullptr);
        delete b;
    }
    m_kept.clear();
    m_keptPairs.clear();
}

Entity::KeptBrush Entity::MakeKeptBrush(const CTokenizer& tok, CMapTextRead& text, int before, int kind,
                                        bool passedOver, const CBrushBatch::Entry& read)
{
    KeptBrush kept;
    kept.before = before;
    kept.line = read.line;
    kept.fromPoints = kind != CBrushGeometryError::BAD_NUMBER && kind != CBrushGeometryError::NOT_CLOSED &&
                      kind != CBrushGeometryError::UNREADABLE_FACE;
    // Faces that were read but fail it once text among them was passed over (a face among that text
    // is missing), not a face line that cannot be read.
    kept.passedOver =
        passedOver && kind != CBrushGeometryError::BAD_NUMBER && kind != CBrushGeometryError::UNREADABLE_FACE;
    // Face lines without their "{" that end before what follows them (the "}" of their entity, with an
    // entity after it, or the next entity's "{") are written back where they stood: the entity's own
    // "}" follows them, as in the file. Any other brush that lacks a brace gets it, so that the braces
    // of the saved file balance and it reads back as this one.
    const bool left = !read.brace && read.unclosed && !read.atTextEnd;
    kept.bracesAdded = (!read.brace && !left ? 1 : 0) + (read.unclosed && !left ? 1 : 0);
    // (In place: a map may keep a brush of a word or two for every few bytes.)
    auto addBraces = [&read, left](CString& text) {
        if (!read.brace && !left)
            text.Insert(0, "{\r\n");
        if (read.unclosed) {
            // Its last line is written with the line end that every kept text gets.
            text.TrimRight();
            if (!left)
                text += "\r\n}";
        }
    };
    const char* const end = read.text + read.length;
    const char* closedAfter = nullptr;
    // Its tokens framed as its reader framed them: a double quote left by a word of a brush before it
    // that it holds is a word, as it was read, though the words of brushes after it were taken alone
    // since (read again, the save frames it so: saved as a quote, it would open one there).
    CTokenizer asRead = tok;
    asRead.FrameLeftQuote(read.leftQuote);
    // (Asked only of a brush that holds a CR alone: the answer takes a look through the whole text.)
    const bool loneCrEndsLines = CTokenizer::HoldsLoneCr(read.text, end) && text.Compilers().RefuseText(tok);
    kept.text =
        asRead.KeptText(read.text, end, &kept.mended, true, &kept.linesEnded, &closedAfter, false, loneCrEndsLines);
    addBraces(kept.text);
    if (closedAfter) {
        // Its text with that quote left open is remembered by the read, not by the brush: brushes
        // kept so are few, and every kept brush would carry the room for it.
        CMapTextRead::LeftOpenText open;
        open.closedAfter = closedAfter;
        open.text =
            asRead.KeptText(read.text, end, &open.mended, true, &open.linesEnded, nullptr, true, loneCrEndsLines);
        addBraces(open.text);
        text.RememberLeftOpen(read.text, std::move(open));
        text.NoteClosedAfterByKept(closedAfter);
        kept.readFrom = read.text;
    }
    // A double quote stuck to its "{" that a word of a brush before it left, which its reader took for
    // that word's: where that brush is built, the save does not write the double quote that that word
    // began, and the save's reader takes the one stuck to the "{" for the beginning of a quote (see
    // CTokenizer::BraceQuoteLeft). Its text framed so is remembered with the text as read, for the
    // read to choose once every brush before it is built or kept (ResolveQuotesClosedAfter).
    if (read.brace && read.leftQuote && read.leftQuote == read.text + 1 && *read.text == '{') {
        CTokenizer asOpened = tok;
        asOpened.FrameLeftQuote(nullptr);
        CMapTextRead::AsOpenedText opened;
        opened.leftQuote = read.leftQuote;
        opened.text = asOpened.KeptText(read.text, end, &opened.mended, true, &opened.linesEnded,
                                        &opened.open.closedAfter, false, loneCrEndsLines);
        addBraces(opened.text);
        if (opened.open.closedAfter) {
            opened.open.text = asOpened.KeptText(read.text, end, &opened.open.mended, true, &opened.open.linesEnded,
                                                 nullptr, true, loneCrEndsLines);
            addBraces(opened.open.text);
        }
        text.RememberAsOpened(read.text, std::move(opened));
        kept.readFrom = read.text;
    }
    return kept;
}

void Entity::ResolveQuotesClosedAfter(const CMapTextRead& read)
{
    if (!read.RemembersLeftOpen())
        return;
    for (KeptBrush& k : m_kept) {
        if (!k.readFrom)
            continue;
        const CMapTextRead::AsOpenedText* opened = read.AsOpenedOf(k.readFrom);
        const CMapTextRead::LeftOpenText* open = read.LeftOpenOf(k.readFrom);
        if (opened && !read.ClosedAfterByKept(opened->leftQuote)) {
            // The brush whose word left the double quote stuck to its "{" is built (see MakeKeptBrush).
            const bool leftOpen = opened->open.closedAfter && read.QuoteWrittenAfter(opened->open.closedAfter);
            k.text = leftOpen ? opened->open.text : opened->text;
            k.mended = leftOpen ? opened->open.mended : opened->mended;
            k.linesEnded = leftOpen ? opened->open.linesEnded : opened->linesEnded;
        } else if (open && read.QuoteWrittenAfter(open->closedAfter)) {
            k.text = open->text;
            k.mended = open->mended;
            k.linesEnded = open->linesEnded;
        }
        k.readFrom = nullptr;
    }
}

// What the read of a brush that was built tells: face lines that stood outside a brush, lines not
// read and faces read in part.
void Entity::TellBuiltBrush(const CBrushBatch::Entry& read)
{
    if (!read.brace) {
        // The first token, as the file has it, names them.
        const char* end = read.text;
        while (!CTokenizer::IsSeparator(*end))
            ++end;
        CMapReadReport::Note(READ_FACES_OUTSIDE_BRUSH, read.line, CString(read.text, static_cast<int>(end - read.text)));
    }
    read.notes.Tell();
}

void Entity::FinishRead(CBrushBatch& batch, const CTokenizer& tok, CMapTextRead& read)
{
    std::vector<const CBrushBatch::Entry*> failed, told;
    batch.TakeEntries(this, failed, told);
    // What the read of a brush tells is told once it is built; a brush kept as text is told with
    // the kept brushes.
    for (const CBrushBatch::Entry* e : told)
        TellBuiltBrush(*e);
    if (!failed.empty()) {
        // The failed brushes leave the list, and each is kept at its place among the brushes
        // that remain and the ones kept while the block was read (counted with all the brushes
        // read before them).
        CBlockList<KeptBrush> kept;
        size_t k = 0, f = 0;
        int index = 0;
        for (POSITION pos = m_brushes.GetHeadPosition(); pos && f < failed.size(); ++index) {
            POSITION here = pos;
            Brush* b = static_cast<Brush*>(m_brushes.GetNext(pos));
            const CBrushBatch::Entry& e = *failed[f];
            if (e.index != index)
                continue;
            for (; k < m_kept.size() && m_kept[k].before <= index; ++k) {
                kept.push_back(m_kept[k]);
                kept.back().before -= static_cast<int>(f);
            }
            kept.push_back(
                MakeKeptBrush(tok, read, index - static_cast<int>(f), e.result, !e.notes.notRead.empty(), e));
            ++f;
            m_brushes.RemoveAt(here);
            b->SetOwner(nullptr);
            delete b;
        }
        for (; k < m_kept.size(); ++k) {
            kept.push_back(m_kept[k]);
            kept.back().before -= static_cast<int>(f);
        }
        m_kept.swap(kept);
    }
    ResolveQuotesClosedAfter(read);
    SizeFromClass(nullptr);
}

bool Entity::EndKeptBrushLines()
{
    bool ended = false;
    for (KeptBrush& k : m_kept)
        if (CTokenizer::EndKeptBrushLines(k.text))
            ended = k.linesEnded = true;
    return ended;
}

std::unique_ptr<Entity> Entity::ReadAsSaved(const KeptBrush& k)
{
    // The brush as the save writes it, and the entity's end after it: what the compilers read after
    // the brush there is the next brush or that end, which they read on after alike. (One that holds
    // a NUL byte stays as it was read: that is where the compilers stop reading.)
    if (HoldsNulByte(k.text))
        return nullptr;
    CString text = "{\r\n  " + k.text + "\r\n}\r\n";
    CTokenizer tok;
    tok.Init(text.GetBuffer(text.GetLength()), static_cast<size_t>(text.GetLength()));
    tok.CountLinesFrom(k.line - 1);
    CMapTextRead read(tok);
    std::unique_ptr<Entity> again;
    try {
        again.reset(new Entity(tok, read, nullptr));
        again->ResolveQuotesClosedAfter(read);
    } catch (CMapFormatError&) {
    } catch (CEntityReadError&) {
    }
    if (again && again->m_brushes.IsEmpty() && again->m_kept.size() == 1 && again->m_kept[0].text == k.text)
        again.reset();
    return again;
}

// Whether a brush's kept text holds what a save may write otherwise: no line end (a brush on one line
// with the rest of the map is written on lines of its own, see CTokenizer::EndKeptBrushLines), or what
// a reader mends where it keeps a text (a double quote, a comment, a CR alone, see
// CTokenizer::KeptText).
static bool MayBeWrittenOtherwise(const CString& text)
{
    const char* const s = text;
    const int n = text.GetLength();
    bool lf = false;
    for (int i = 0; i < n; ++i) {
        if (s[i] == '"' || (s[i] == '/' && i + 1 < n && s[i + 1] == '/') ||
            (s[i] == '\r' && (i + 1 == n || s[i + 1] != '\n')))
            return true;
        lf = lf || s[i] == '\n';
    }
    return !lf;
}

bool Entity::KeptBrushesMayChangeAsSaved(size_t& budget) const
{
    for (const KeptBrush& k : m_kept) {
        const size_t bytes = static_cast<size_t>(k.text.GetLength());
        if (bytes > budget)
            return true;
        budget -= bytes;
        // Only a brush whose face lines were read whole, as the compilers read them, and whose points
        // failed it is looked at further: any other was read as on lines of its own where they read it
        // otherwise.
        if (!k.fromPoints || k.passedOver || k.mended || k.linesEnded || k.bracesAdded > 0 ||
            MayBeWrittenOtherwise(k.text))
            return true;
        // (Its reader does not read one that holds a NUL byte again.)
        if (HoldsNulByte(k.text))
            continue;
        // Where the compilers read the brush's faces to its "}", or refuse them, its reader reads
        // them as it read them in the map that they refuse, as on lines of their own: whole, its text
        // the same. Where they end it at a face whose points lie on one line, it may read otherwise.
        CTokenizer tok;
        CString text = k.text;
        tok.Init(text.GetBuffer(text.GetLength()), static_cast<size_t>(text.GetLength()));
        MapToken brace;
        if (!tok.Next(brace) || !brace.Is('{') || CompilersBrush(tok) > 0)
            return true;
    }
    return false;
}

void Entity::ReadKeptBrushesAsSaved()
{
    CBlockList<KeptBrush> asSaved;
    bool changed = false;
    int added = 0; // brushes built of kept ones so far: the later kept brushes stand after them too
    for (size_t i = 0; i < m_kept.size(); ++i) {
        const KeptBrush& k = m_kept[i];
        std::unique_ptr<Entity> again = ReadAsSaved(k);
        if (!again) {
            KeptBrush same = k;
            same.before += added;
            asSaved.push_back(same);
            continue;
        }
        // What the save's reader reads of it stands in its place: the brushes it reads (it ended at a
        // face of points on one line, and read the next brush whole), built or kept, and the pairs
        // after such a face, which follow the entity's own as the save writes them.
        changed = true;
        const int pairs = m_pairs.GetCount();
        for (KeptPair p : again->m_keptPairs) {
            p.before += pairs;
            m_keptPairs.push_back(p);
        }
        while (!again->m_pairs.IsEmpty())
            m_pairs.AddTail(again->m_pairs.RemoveHead());
        const int at = k.before + added;
        for (size_t j = 0; j < again->m_kept.size(); ++j) {
            KeptBrush read = again->m_kept[j];
            read.before += at;
            asSaved.push_back(read);
        }
        POSITION before = m_brushes.FindIndex(at);
        while (!again->m_brushes.IsEmpty()) {
            Brush* b = static_cast<Brush*>(again->m_brushes.RemoveHead());
            b->SetOwner(this);
            if (before)
                m_brushes.InsertBefore(before, b);
            else
                m_brushes.AddTail(b);
            ++added;
        }
    }
    if (changed)
        m_kept.swap(asSaved);
}

void Entity::AddReadPair(const MapToken& key, const MapToken& value)
{
    bool lost = false;
    CString k = TokenText(key, lost), v = TokenText(value, lost);
    // A quote that the text does not close: the save closes it.
    lost = lost || !key.closed || !value.closed;
    // A pair that the line "key" "value" would not give the compilers back (a double quote in a
    // word, a line break inside quotes, a key that is a parenthesis without quotes) is kept as the
    // file has it, and written back so in its place.
    if (!lost && (!IsWritableKeyText(k) || !IsWritableKeyText(v) || IsMarkKey(key, k))) {
        KeptPair kept;
        kept.before = m_pairs.GetCount();
        kept.line = key.line;
        kept.text = CString(key.start, static_cast<int>(value.end - key.start));
        m_keptPairs.push_back(kept);
        CMapReadReport::Note(READ_KEPT_PAIR, key.line, kept.text);
        return;
    }
    AddPairAsRead(k, v, lost, key.line);
}

void Entity::AddPairAsRead(const CString& key, CString value, bool lost, int line)
{
    if (key == "classname")
        value.MakeLower();
    // What the writer cannot give back as read (a NUL byte, a quote closed by the save, words
    // passed over, a line break written as a blank) is told.
    if (lost || !IsWritableKeyText(key) || !IsWritableKeyText(value))
        CMapReadReport::Note(READ_NOT_READ, line);
    m_pairs.AddTail(new CKeyValue(key, value));
}

// A key whose value is not on its line, which the compilers refuse: it is kept as the file has it
// (its token alone, written back on a line of its own), and the next line is read as it stands. The
// value is not looked for past the line's end, where it would take brushes and entities with it.
void Entity::KeepKeyWithoutValue(const CTokenizer& tok, const MapToken& key)
{
    KeptPair kept;
    kept.before = m_pairs.GetCount();
    kept.line = key.line;
    bool mended = false;
    kept.text = tok.KeptText(key.start, key.end, &mended);
    m_keptPairs.push_back(kept);
    CMapReadReport::Note(READ_KEPT_PAIR, key.line, kept.text, mended);
}

// What the read of an entity block gathers while it goes.
struct Entity::BlockRead
{
    BlockRead(CTokenizer& t, CMapTextRead& w, const short* o, CBrushBatch* b)
        : tok(t), whole(w), theirs(w.Compilers()), offset(o), pBatch(b), shift(o && (o[0] || o[1] || o[2]))
    {
    }
    CTokenizer& tok;
    CMapTextRead& whole; // the read of the whole text
    CCompilersReading& theirs;
    const short* offset;  // an import's (its brushes are moved and selected); null for an open
    CBrushBatch* pBatch;  // an open's: the brushes' windings are built beside the read
    const bool shift;
    bool closed = false;      // its "}" was read
    bool cut = false;         // the next entity's "{" came before its "}"
    bool endedInside = false; // a brush was cut off by the end of the text
    // Its "{" has bytes stuck to it ("{x"), which the compilers refuse between entities: they are
    // read as what follows it, a word that begins there (gluedWord). So are the bytes stuck to the
    // "}" of one of its brushes ("}x", which the compilers refuse in a brush).
    bool glued = false;
    const char* gluedWord = nullptr;
    // The keys that stand before it begin pairs that complete their line (see PairsComplete).
    const char* pairsUntil = nullptr;
    // The compilers refuse the text in the block already, where pairs that a word of a brush or of
    // the entity's end begins do not complete (see BeginsPairs): a brush after it whose "{" has bytes
    // stuck to it is read as on lines of its own, not as the pairs that they would read from it.
    bool refused = false;
    // The last run of lines of pairs looked along (see PairsRunToABrace): from the first token of
    // its second line to the token where it ended, and whether the compilers read on there.
    const char* runFrom = nullptr;
    const char* runTo = nullptr;
    bool runReadsOn = false;
    // The double quote left by a word of a brush taken alone (see CTokenizer::LeftQuote) as the block
    // began, where it began (its "{"), and as the brush being read began; the word of such a quote
    // that the block passed over.
    const char* leftAtStart = nullptr;
    const char* start = nullptr;
    const char* leftBefore = nullptr;
    const char* leftPassedOver = nullptr;
};

void Entity::ReadBlock(CTokenizer& tok, CMapTextRead& text, const short* offset, CBrushBatch* pBatch)
{
    MapToken first;
    // A "{" in quotes begins the entity as well, as the compilers read it.
    if (!tok.Next(first) || !first.BeginsWith('{')) {
        Report().Box(MB_OK, offset ? "Entity doesn't start with {\n" : "Entity doesn't start with {.");
        throw CEntityReadError("Entity doesn't start with {.", true);
    }
    // A "{" with bytes stuck to it: they are read as what follows it.
    if (!first.Is('{'))
        tok.SetPosition(first.AfterMark());
    m_line = first.line;
    BlockRead read(tok, text, offset, pBatch);
    read.start = first.start;
    read.leftAtStart = tok.LeftQuote();
    read.glued = !first.Is('{');
    if (read.glued)
        read.gluedWord = first.AfterMark();
    try {
        MapToken t;
        while (tok.Next(t) && ReadItem(read, t)) {
        }
    } catch (CMapFormatError&) {
        // No worker may still be building a brush that is deleted.
        if (pBatch)
            pBatch->Abandon();
        DropWhatWasRead();
        throw;
    }
    EndBlock(read);
}

// Whether a word that begins with "{" and has bytes stuck to it (the tokenizer stands after it) is
// followed by a face, as the "{" of a brush would be.
static bool OpensBrushBeforeFace(const CTokenizer& tok, CCompilersReading& theirs, const MapToken& word)
{
    // "{}" is a brush that its own "}" ends: the face after it is none of its.
    if (!word.IsGluedOpen() || word.start[1] == '}')
        return false;
    CTokenizer ahead = tok;
    MapToken open;
    return ahead.Next(open) && open.Is('(') && FaceFollows(ahead, theirs);
}

// Whether the text ends at end (after the tokenizer's position): nothing but blanks and comments
// after it.
static bool TextEndsAt(const CTokenizer& tok, const char* end)
{
    CTokenizer ahead = tok;
    ahead.SetPosition(const_cast<char*>(end));
    MapToken next;
    return !ahead.Peek(next);
}

// As the compilers read an entity: a "}" ends it, a "{" begins a brush, and any other token is a key
// whose value is the next token on its line. Where they would refuse the text, the reader mends what
// it can. False when the block ends.
bool Entity::ReadItem(BlockRead& read, const MapToken& quotedOrNot)
{
    MapToken t = quotedOrNot;
    // A double quote that the text never closes before a lone brace: a save closes the quote, and a
    // brace in quotes is a brace to every reader, so the brace is read as one now, as the save will
    // be read. The quote is not written back, and is told.
    if (t.quoted && !t.closed && t.Length() == 1 && (*t.Text() == '}' || *t.Text() == '{')) {
        CMapReadReport::Note(READ_NOT_READ, t.line);
        t.start = const_cast<char*>(t.Text());
        t.quoted = false;
    }
    // The double quote left by a word of a brush taken alone: one damage with the quote that it
    // closes, passed over.
    if (read.tok.IsLeftQuote(t)) {
        CMapReadReport::Note(READ_NOT_READ, t.line);
        read.leftPassedOver = t.start;
        return true;
    }
    if (t.Is('}')) {
        read.closed = true;
        return false;
    }
    if (t.Is('{')) {
        if (BeginsEntity(read.tok, read.theirs, t))
            return EndBeforeEntity(read, t);
        ReadBrush(read, t, true);
        return true;
    }
    // A brush whose first face's "(" is stuck to its "{" ("{(", a key to the compilers), or whose "{"
    // has other bytes stuck to it before its first face ("{x"): where it does not read as pairs, it is
    // read as that brush, whatever its layout. (Kept as a word, "{x" would take the face's "(" for its
    // value past a CR alone or on one line, and the face's numbers as pairs.) In a block that a "{x"
    // opened, where the compilers refuse the text at that "{x", it is the brush in every layout.
    // Where the compilers refused the text before, such words are read as on lines of their own,
    // whatever the layout: they read no pairs of them.
    // (Asked of such words alone: the first answer takes a look through the whole text.)
    const bool stuckFace = t.IsGluedFace() || OpensBrushBeforeFace(read.tok, read.theirs, t);
    const bool refused =
        (stuckFace || *t.start == '(' || *t.start == '}') && read.theirs.RefusedBefore(read.tok, t.start);
    if (stuckFace && (refused || read.glued || !BeginsPairs(read, t))) {
        ReadBrush(read, t, true);
        return true;
    }
    // A word that begins with "(" or "}" and does not read as pairs is damage: face lines outside a
    // brush, or the entity's "}" with bytes stuck to it. A word that begins with "{" is a key as any
    // other, as the compilers read it.
    if ((*t.start == '(' || *t.start == '}') && (refused || !BeginsPairs(read, t))) {
        // A "(" stuck to the entity's "{" (or to a brush's "}") that no face follows is passed over, as
        // damage: read as a brush, it would take the lines after it, the entity's pairs among them;
        // kept as a word, it would be written back as a line of its own, which begins a brush.
        if (t.Is('(') && t.start == read.gluedWord && !FaceFollows(read.tok, read.theirs)) {
            CMapReadReport::Note(READ_NOT_READ, t.line);
            return true;
        }
        if (*t.start == '(') {
            ReadBrush(read, t, false);
            return true;
        }
        // The bytes stuck to the "}" are read after it.
        read.tok.SetPosition(t.AfterMark());
        read.closed = true;
        return false;
    }
    ReadPair(read, t);
    return true;
}

static bool TakesValue(CTokenizer& tok, CCompilersReading& theirs, bool stuck, bool glued, MapToken& value);

// Whether pairs begin at the key (the tokenizer stands after it): it takes its value (see
// TakesValue), and the pairs complete their line. A line of pairs is looked along once, at its first
// key that asks.
bool Entity::BeginsPairs(BlockRead& read, const MapToken& key)
{
    // A brush whose "{" has bytes stuck to it, where the compilers refuse the text already (in the
    // block, or in every layout for a quote that it never closes): its faces are read as its own.
    if (key.IsGluedOpen() && (read.refused || read.theirs.HoldsQuoteNeverClosed(read.tok)))
        return false;
    // (Any other key takes the next token on its line, which pairs that complete their line hold.)
    const bool stuck = key.start == read.gluedWord;
    if (stuck || read.glued) {
        CTokenizer ahead = read.tok;
        MapToken value;
        if (!TakesValue(ahead, read.theirs, stuck, read.glued, value))
            return false;
    }
    if (read.pairsUntil && key.start < read.pairsUntil)
        return true;
    // Pairs that run to the text's end leave the entity without its "}", where the compilers refuse
    // the text: a brush's faces so are read as the brush, as on lines of their own. So are the faces
    // after a brush's brace with bytes stuck to it ("{(", "{x") where the pairs that it begins on its
    // line are followed by a line whose pairs do not complete.
    const char* end = nullptr;
    if (!PairsComplete(read.tok, read.theirs, end) || TextEndsAt(read.tok, end) ||
        (key.IsGluedOpen() && !PairsRunToABrace(read, end))) {
        read.refused = true;
        return false;
    }
    read.pairsUntil = end;
    // The faces of a brush that lost its "{" (or whose "{" has their first "(" stuck to it), which
    // the compilers read as pairs on a long line: what they take in is told.
    if ((key.Is('(') || (key.IsGluedFace() && key.Length() == 2)) && FaceFollows(read.tok, read.theirs))
        CMapReadReport::Note(READ_FACES_AS_PAIRS, key.line);
    return true;
}

// Whether pairs that complete their line and end at end run on, line after line, as the compilers
// read them, to a brace that they read on after: each line's pairs complete (see PairsComplete) up
// to a "{" (it begins a brush) or a "}" (it ends the entity) where a key would stand. A line whose
// pairs do not complete, or a "}" after which they cannot read on, is where they refuse the text.
// A run of lines is looked along once: the run from any line of it on ends where it ended (each
// line begins with a key).
bool Entity::PairsRunToABrace(BlockRead& read, const char* end)
{
    CTokenizer ahead = read.tok;
    const char* first = nullptr; // the first token of the run's second line
    const char* at = end;        // the token that tells how the run ends
    bool readsOn = false;
    for (;;) {
        ahead.SetPosition(const_cast<char*>(end));
        MapToken t;
        if (!ahead.Peek(t))
            break; // the text's end, where the entity lacks its "}"
        at = t.start;
        if (t.start == end) {
            readsOn = true; // a brace on the line, after which the compilers read on (see PairsComplete)
            break;
        }
        if (read.runFrom && t.start >= read.runFrom && t.start <= read.runTo)
            return read.runReadsOn;
        if (!first)
            first = t.start;
        if (t.Is('{')) {
            readsOn = true; // a brush
            break;
        }
        ahead.MoveAfter(t.end, t.endLine);
        if (t.Is('}')) {
            // The entity's end: the text's end or the next entity's "{" follows it.
            MapToken brace, key;
            readsOn = !ahead.Next(brace) || (brace.Is('{') && (!ahead.Next(key) || !key.BeginsWith('(')));
            break;
        }
        if (!PairsComplete(ahead, read.theirs, end) || TextEndsAt(ahead, end))
            break;
    }
    if (first) {
        read.runFrom = first;
        read.runTo = at;
        read.runReadsOn = readsOn;
    }
    return readsOn;
}

// Whether the word stuck to an entity's "{" (the tokenizer stands after it) is left over by the
// pairs that follow it on its line: an even number of tokens stands between it and the line's end
// (LF or a CR alone) or the first "{" or "}" there, so that the pairs pair up only without the word,
// which then has no value; or its value would be the key "classname", which begins nearly every
// entity and names its class (on one line, where a key of the entity lacks its value, the count
// alone would give the word the entity's class).
static bool LeftOverByPairs(const CTokenizer& tok)
{
    CTokenizer ahead = tok;
    bool odd = false;
    MapToken t;
    for (bool first = true; ahead.PeekOnLine(t) && t.endLine == t.line && !t.Is('{') && !t.Is('}'); first = false) {
        if (first && t.Length() == 9 && std::memcmp(t.Text(), "classname", 9) == 0)
            return true;
        odd = !odd;
        ahead.MoveAfter(t.end, t.endLine);
    }
    return !odd;
}

bool NoValueOnOwnLines(const MapToken& value, int keyLine)
{
    // A token past a CR alone: it ends the key's line as an LF does.
    if (value.line != keyLine)
        return true;
    // Any other token in quotes is a value.
    if (value.quoted)
        return false;
    // A brush's "{", or the entity's "}" (with bytes stuck to it too): a block begins or ends.
    if (value.Is('{') || *value.start == '}')
        return true;
    // A face's "(": a brush's first face, or face lines that lost their brush's "{".
    if (value.Is('('))
        return true;
    // A "{" with its first face's "(" stuck to it: read as that brush there (see ReadItem).
    return value.IsGluedFace();
}

// Whether the key (the tokenizer stands after it) takes the next token on its line as its value:
// then the value is given and the tokenizer stands after it, else the next token is left to come
// next.
// The word stuck to the entity's "{" (or to a brush's "}") takes its value on its line alone,
// whatever ends the line: past a CR alone (where the compilers' line runs on) it would take the
// entity's first key, and each key after it the next one's value. Where pairs stand on the word's
// line with it (up to its end or the entity's "}": an entity on one line, a map written on one
// line), the word takes a value only where they pair up with it, as when it stands alone on its
// line, and never the entity's class (see LeftOverByPairs): after a brush's "}", face lines that
// lost their "{" are no pairs of it.
// In a block that a "{x" opened (glued; the compilers refuse it), a key would take the next entity's
// "{" for its value, on its line or past a CR alone (where the compilers' line runs on), and that
// entity's pairs into this block, where nothing tells of it. The "{" is left to begin its entity, as
// when an LF ends the key's line: the key takes no value, and this block ends before that entity.
static bool TakesValue(CTokenizer& tok, CCompilersReading& theirs, bool stuck, bool glued, MapToken& value)
{
    const int line = tok.GetLine();
    if (stuck ? LeftOverByPairs(tok) || !tok.PeekOnLine(value) : !tok.Next(value, false))
        return false;
    // No value: the double quote left by a word of a brush taken alone, which is passed over with the
    // quote it closes (see ReadItem; kept as a value, it would open a quote in the save); nor, where
    // the compilers refuse the text as it stands, what reads as on lines of its own. (The text is
    // looked through for that answer only where a token may be so.)
    if (tok.IsLeftQuote(value) || (NoValueOnOwnLines(value, line) && theirs.RefuseText(tok))) {
        if (!stuck)
            tok.MoveTo(value);
        return false;
    }
    if (stuck)
        tok.MoveAfter(value.end, value.endLine);
    if (glued && BeginsEntity(tok, theirs, value)) {
        tok.MoveTo(value);
        return false;
    }
    return true;
}

// A pair: the key and, as its value, the next token on its line (see TakesValue). A key without a
// value there is a word, kept as read and told.
void Entity::ReadPair(BlockRead& read, const MapToken& key)
{
    // A key whose double quote the text never closes runs to its line's end (see MapToken::closed):
    // it takes no value past a CR alone, nor a brace that it stops before.
    MapToken value;
    if (!key.closed || !TakesValue(read.tok, read.theirs, key.start == read.gluedWord, read.glued, value)) {
        read.theirs.NoteRefused(key.start);
        KeepKeyWithoutValue(read.tok, key);
        return;
    }
    // A key or a value that the compilers do not read (too long for their room, a quote never
    // closed): they refuse the text here.
    if (!key.CompilersRead() || key.Length() >= 31 || !value.CompilersRead())
        read.theirs.NoteRefused(key.start);
    AddReadPair(key, value);
}

// A brush from the token on: one that begins with its "{", or face lines that stand outside a brush
// (brace false), read as a brush whose "{" is missing.
void Entity::ReadBrush(BlockRead& read, const MapToken& at, bool brace)
{
    CTokenizer& tok = read.tok;
    tok.MoveTo(at);
    // (A double quote left by a word of a brush before it, which this brush may hold.)
    read.leftBefore = tok.LeftQuote();
    CBrushBatch::Entry text;
    text.leftQuote = read.leftBefore;
    text.owner = this;
    text.index = m_brushes.GetCount();
    text.text = tok.GetPosition();
    text.line = tok.GetLine();
    text.brace = brace;
    Brush* b = nullptr;
    try {
        b = new Brush(tok, read.theirs, brace, &text.unclosed, read.pBatch != nullptr, &text.notes);
    } catch (CBrushGeometryError& e) {
        text.unclosed = e.unclosed;
        EndBrushText(read, text);
        KeepOrSkipBrush(read, text, e);
        return;
    }
    EndBrushText(read, text);
    // Faces that cannot make a brush are kept as their text at once, as a read without a batch
    // keeps them: the batch has nothing to build, and a damaged text may hold a brush of a word or
    // two for every few bytes.
    if (read.pBatch && b->GetReadFailure() >= 0) {
        m_kept.push_back(MakeKeptBrush(tok, read.whole, m_brushes.GetCount(), b->GetReadFailure(),
                                       !text.notes.notRead.empty(), text));
        delete b;
        return;
    }
    AddReadBrush(read, b, text);
}

// Where the brush's text ends. A brush that ends without its "}" is written back closed: only the
// text's end is told here. The next entity's "{" after it is told with its entity, and the "}" that
// face lines without their "{" leave to their entity ends that entity.
void Entity::EndBrushText(BlockRead& read, CBrushBatch::Entry& text)
{
    const char* const end = read.tok.GetPosition();
    text.length = static_cast<int>(end - text.text);
    // A double quote left by a word of a brush before it that this brush holds is written after that
    // brush, as this one is.
    if (read.leftBefore && read.leftBefore >= text.text && read.leftBefore < end)
        read.whole.NoteQuoteWrittenAfter(read.leftBefore);
    read.whole.NoteWatchedHeldBy(text.text, end);
    // A double quote stuck to its "{" that its reader closed at a word of its ("{"x ... "x"): the
    // double quote after it that closes that word's quote, as the compilers read the text, is
    // watched (see CMapTextRead::WatchQuote). Where a brush before it left the double quote stuck to
    // its "{", so is the double quote after it that its text framed as the save's reader may frame
    // it closes a quote of (see MakeKeptBrush): its reader's words taken alone left none there.
    if (text.brace && text.length > 1 && text.text[1] == '"') {
        CTokenizer asRead = read.tok;
        const char* close = nullptr;
        if (read.leftBefore == text.text + 1) {
            asRead.FrameLeftQuote(nullptr);
            asRead.KeptText(text.text, end, nullptr, true, nullptr, &close);
        } else {
            asRead.FrameLeftQuote(read.leftBefore);
            const char* const left = asRead.BraceQuoteLeft(text.text);
            close = left && left < end ? asRead.CompilersClose(left) : nullptr;
            if (close)
                read.tok.CountLook(static_cast<size_t>(close - text.text));
        }
        if (close && close >= end)
            read.whole.WatchQuote(text.text, close);
    }
    // Bytes stuck to the brush's "}" are a word read after it.
    if (end > text.text && end[-1] == '}' && !CTokenizer::IsSeparator(*end))
        read.gluedWord = end;
    MapToken next;
    if (text.unclosed && !read.tok.Peek(next)) {
        text.atTextEnd = true;
        read.endedInside = true;
        CMapReadReport::NoteEndsInside("brush", text.line);
    }
}

// A brush whose faces cannot make one: an open keeps it as the file has it (the map tells of them
// together); an import leaves it out and says so.
void Entity::KeepOrSkipBrush(BlockRead& read, const CBrushBatch::Entry& text, const CBrushGeometryError& e)
{
    if (!read.offset) {
        m_kept.push_back(MakeKeptBrush(read.tok, read.whole, m_brushes.GetCount(), e.kind, e.passedOver, text));
        return;
    }
    // Told with the others that the import skips, in one box.
    CString told;
    const int line = e.kind == CBrushGeometryError::NO_PLANE ? e.line : read.tok.GetLine();
    if (e.kind == CBrushGeometryError::NO_PLANE)
        told.Format("The three points of the face on line %d lie on one line.\n\nThe brush will be skipped.", line);
    else
        told.Format("An error occured while creating the brush\nwhich ended at line %d.\n\nThe brush will be skipped.",
                    line);
    CMapReadReport::Note(READ_BRUSH_SKIPPED, line, told);
}

// A brush read: an open's windings are built by the batch, and a brush that fails there is kept as
// text once the batch has finished (FinishRead); an import's brush is moved and selected.
void Entity::AddReadBrush(BlockRead& read, Brush* b, CBrushBatch::Entry& text)
{
    b->SetOwner(this);
    m_brushes.AddTail(b);
    if (read.pBatch) {
        text.brush = b;
        read.pBatch->Add(text);
        return;
    }
    TellBuiltBrush(text);
    if (!read.offset)
        return;
    try {
        if (read.shift)
            b->Translate(read.offset[0], read.offset[1], read.offset[2]);
    } catch (CBrushGeometryError&) {
        // Left where it was: a translation keeps a valid brush valid.
    }
    b->SetSelected(true);
}

// A "{" that begins an entity: this one has lost its "}", and ends before it.
bool Entity::EndBeforeEntity(BlockRead& read, const MapToken& brace)
{
    read.tok.MoveTo(brace);
    read.cut = true;
    return false;
}

// The end of the block: what it lacks is told, and a point entity gets its box (an open's entities
// get theirs once their brushes are built, in FinishRead).
void Entity::EndBlock(BlockRead& read)
{
    if (read.cut)
        CMapReadReport::Note(READ_NO_CLOSING_BRACE, m_line);
    else if (!read.closed && !read.endedInside)
        CMapReadReport::NoteEndsInside("entity", m_line);
    // A double quote left by a word of a brush of an entity before this one that this block holds is
    // written after that brush, with this entity, unless the block passed it over.
    const char* const left = read.leftAtStart;
    if (left && left >= read.start && left < read.tok.GetPosition() && left != read.leftPassedOver)
        read.whole.NoteQuoteWrittenAfter(left);
    read.whole.NoteWatchedHeldBy(read.start, read.tok.GetPosition());
    if (!read.pBatch)
        SizeFromClass(read.offset);
}
