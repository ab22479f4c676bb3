// The map document's files: new, open, save, the build's map text, partial maps and
// auto save.
#include "Map.h"
#include "Brush.h"
#include "BrushBatch.h"
#include "Entity.h"
#include "IniFile.h"
#include "CompilersReading.h"
#include "MapText.h"
#include "Reporter.h"
#include "Services.h"
#include "TextFile.h"
#include "Texture.h"
#include "Tokenizer.h"
#include "WadPair.h"
#include <algorithm>
#include <cstdarg>
#include <climits>
#include <cstring>
#include <vector>

static CString CauseText(CFileException& e)
{
    char text[512] = "";
    e.GetErrorMessage(text, sizeof text);
    return CString(text);
}

// ---------------------------------------------------------------------------
// Reading

bool OnlyBlanksAndComments(const char* p, const char* end)
{
    CTokenizer tok;
    tok.Init(const_cast<char*>(p), static_cast<size_t>(end - p));
    return tok.HoldsOnlyWhiteSpaceAndComments();
}

CString Utf16Reason(const char* text, size_t length)
{
    if (length < 2)
        return CString();
    const unsigned char b0 = static_cast<unsigned char>(text[0]), b1 = static_cast<unsigned char>(text[1]);
    if (!((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)))
        return CString();
    CString reason;
    reason.Format("is text in UTF-16 (%s byte order, byte-order mark %s), which this editor does not read: "
                  "a map file is 8-bit text.",
                  b0 == 0xFF ? "little-endian" : "big-endian", b0 == 0xFF ? "FF FE" : "FE FF");
    return reason;
}

bool FindNextEntity(CTokenizer& tok, CCompilersReading& theirs, bool afterEntity)
{
    MapToken t;
    while (tok.Peek(t)) {
        if (t.BeginsWith('{'))
            return true;
        const CString word(t.start, static_cast<int>(t.end - t.start));
        theirs.NoteRefused(t.start); // "{ not found"
        // A double quote never closed that stops before a word of its line beginning with a brace (see
        // CTokenizer): that word reads as at its line's start, as on a line of its own.
        MapToken next;
        tok.MoveAfter(t.end, t.endLine);
        if (t.quoted && !t.closed && tok.PeekOnLine(next) && next.start > t.end &&
            (next.BeginsWith('{') || next.BeginsWith('}'))) {
            CMapReadReport::NotePassedOver(t.line, word, CMapReadReport::WORD_ALONE);
            continue;
        }
        // The line where it begins is passed over (the text's last line, without a line end, too), up
        // to an entity that begins on it: on one long line the entities after it are read. After an
        // entity, the text is a map: any word that begins with a brace begins the next, as where it
        // begins a line; before the first, a text of a word and "{ }" is no map.
        tok.MoveTo(t);
        const bool beginsLine = tok.BeginsItsLine(t);
        // (The word of a double quote that holds a blank is passed over alone, see WordOfQuote.)
        MapToken word1 = t, after;
        CTokenizer::WordOfQuote(t, word1);
        const bool followed = tok.PeekAfter(word1, after, false);
        MapToken resumed;
        const bool onLine =
            tok.SkipRestOfLineUpTo([&tok, &theirs, afterEntity, &resumed](const MapToken& next) {
                resumed = next;
                return afterEntity ? next.BeginsWith('{')
                                   : BeginsNextEntity(tok, next) || OpensEntity(tok, theirs, next);
            }) &&
            tok.GetPosition() == resumed.start;
        const bool alone = onLine && followed && after.start == resumed.start;
        CMapReadReport::NotePassedOver(t.line, word,
                                       alone     ? CMapReadReport::WORD_ALONE
                                       : onLine  ? CMapReadReport::TO_NEXT_ENTITY
                                       : beginsLine ? CMapReadReport::WHOLE_LINE
                                                    : CMapReadReport::TO_LINE_END);
    }
    return false;
}

bool PairsComplete(const CTokenizer& tok, CCompilersReading& theirs, const char*& end)
{
    return theirs.PairsEnd(tok, end);
}

// Whether the first token after the token, past line ends and comments, is a key in quotes that is
// no "(", "{" or "}" and holds no blank or line end, with its value on that key's line (where the
// compilers refuse the text, a value that the key's reader takes: see NoValueOnOwnLines). (A double
// quote that begins a damaged line of a brush would otherwise make a key of the lines after it, up
// to the next double quote.) A double quote that the text never closes is no value that the
// compilers read: it is one only with neverClosedToo, and only where they refuse the text for it in
// every layout (it stands before any NUL byte, where they stop reading).
static bool KeyFollows(const CTokenizer& tok, CCompilersReading& theirs, const MapToken& token, bool neverClosedToo)
{
    CTokenizer next = tok;
    next.MoveAfter(token.end, token.endLine);
    MapToken key, value;
    if (!next.Next(key) || !key.quoted || !key.closed || key.Is('(') || key.Is('{') || key.Is('}') ||
        CTokenizer::WordOfQuote(key, value))
        return false;
    return next.PeekOnLine(value) && (value.closed || (neverClosedToo && theirs.HoldsQuoteNeverClosed(tok))) &&
           !(NoValueOnOwnLines(value, key.line) && theirs.RefuseText(tok));
}

bool BeginsEntity(const CTokenizer& tok, CCompilersReading& theirs, const MapToken& brace)
{
    // A key whose value's double quote the text never closes begins one too (a text that the compilers
    // refuse, see KeyFollows): every save closes that quote, as a pair's value or in a brush kept as its
    // text, and the save's reader takes the "{" before the pair for the next entity's. Read so now, the
    // text reads as its save does; taken into a brush kept as its text, the "{" would leave that brush
    // when the save is opened.
    return brace.Is('{') && KeyFollows(tok, theirs, brace, true);
}

bool BeginsNextEntity(const CTokenizer& tok, const MapToken& brace)
{
    if (!brace.Is('{'))
        return false;
    CTokenizer next = tok;
    next.MoveAfter(brace.end, brace.endLine);
    MapToken first;
    return !next.Next(first) || !first.BeginsWith('}');
}

bool OpensEntity(const CTokenizer& tok, CCompilersReading& theirs, const MapToken& word)
{
    return word.IsGluedOpen() && KeyFollows(tok, theirs, word, false);
}

bool EntityFollows(const CTokenizer& tok, CCompilersReading& theirs, const MapToken& brace)
{
    CTokenizer after = tok;
    after.MoveAfter(brace.AfterMark(), brace.endLine);
    MapToken next;
    return after.Next(next) && BeginsEntity(after, theirs, next);
}

// A text the reader refuses as a whole: the box names it and says that nothing was opened or written.
static void TellRefused(LPCSTR format, ...)
{
    CString reason;
    va_list args;
    va_start(args, format);
    reason.FormatV(format, args);
    va_end(args);
    Report().Box(MB_OK, "%s %s\nThe map was not opened, and nothing was written to the file.",
                 static_cast<LPCSTR>(CMapReadReport::CurrentName()), static_cast<LPCSTR>(reason));
}

BOOL Map::ParseMapText(char* buffer, size_t length, LPCSTR name)
{
    DeleteContents();
    // Read errors are told once per kind for the whole map, unknown classes each with its count.
    CMapReadReport report(name ? name : "the map text");
    const CString utf16 = Utf16Reason(buffer, length);
    if (!utf16.IsEmpty()) {
        report.Forget();
        TellRefused("%s", static_cast<LPCSTR>(utf16));
        return FALSE;
    }
    CTokenizer tok;
    tok.Init(buffer, length);
    CMapTextRead read(tok);
    CUnknownClassReport unknown;
    // The brushes' windings are built beside the reading; it waits for them at the end.
    CBrushBatch batch;
    try {
        // Damage before the first entity or between two: the line is passed over, what was read
        // stays.
        while (FindNextEntity(tok, read.Compilers(), !m_entities.IsEmpty())) {
            Entity* e = nullptr;
            try {
                e = new Entity(this, tok, read, &batch);
            } catch (CEntityReadError& err) {
                if (err.stopReading) {
                    batch.Abandon();
                    DeleteContents();
                    unknown.Forget();
                    report.Forget();
                    return FALSE;
                }
                continue;
            }
            m_entities.AddTail(e);
            if (!m_pWorld)
                m_pWorld = e;
        }
        batch.Finish();
        for (POSITION pos = m_entities.GetHeadPosition(); pos;)
            static_cast<Entity*>(m_entities.GetNext(pos))->FinishRead(batch, tok, read);
        // A text that the compilers refuse is read as on lines of its own, its brushes that they
        // would end at a face of points on one line kept whole. Where the reader mended what they
        // refuse it at (a "{(", a quote never closed), they read its save: there such a brush is read
        // as they read it, as the save will be read when it is opened. A kept brush on one line with
        // the rest of the map (they would read its words along that line) is written first on lines
        // of its own, as it was read: then the question is asked again. The whole save is written
        // and looked through only where the answer may change a kept brush, and not where the world's
        // pairs stop the compilers in the save whatever follows (the WAD lists of many real maps are
        // too long for them): a map that keeps a few brushes opens as fast as one that keeps none.
        if (KeptBrushesMayChangeAsSaved(length) && !SaveStopsTheCompilersAtItsWorld() &&
            read.Compilers().RefuseText(tok) && CompilersReadSave()) {
            bool ended = false;
            for (POSITION pos = m_entities.GetHeadPosition(); pos;)
                ended = static_cast<Entity*>(m_entities.GetNext(pos))->EndKeptBrushLines() || ended;
            if (!ended || CompilersReadSave())
                for (POSITION pos = m_entities.GetHeadPosition(); pos;)
                    static_cast<Entity*>(m_entities.GetNext(pos))->ReadKeptBrushesAsSaved();
        }
    } catch (CMapFormatError& err) {
        batch.Abandon();
        DeleteContents();
        unknown.Forget();
        report.Forget();
        TellRefused("is a map in the Valve 220 format (texture axes in [ ] on line %d), which this editor does not "
                    "read.",
                    err.line);
        return FALSE;
    }
    if (!m_pWorld && !OnlyBlanksAndComments(buffer, buffer + length)) {
        // Opened as an empty map, its first save would write over what the file holds.
        unknown.Forget();
        report.Forget();
        TellRefused("holds no entity that this editor can read, yet it is not empty: it holds more than blanks and "
                    "comments (it may not be a map file, or it may be damaged).");
        return FALSE;
    }
    report.ReportNow();
    if (!m_pWorld) {
        // An empty text, or one of blanks and comments only, opens as an empty map.
        CreateWorldEntity();
        return TRUE;
    }
    ReportKeptBrushes();
    unknown.ReportNow();
    if (m_pWorld->ValueForKey("classname") != CString("worldspawn"))
        Report().Box(MB_OK, "The first entity of the map is not the world entity (\"classname\" \"worldspawn\").");
    if (!m_pWorld->FindValue("wad"))
        Report().Box(MB_OK, "The map file doesn't have a wad key in it.\n"
                            "The default wad for this project will be assumed.");
    return TRUE;
}

bool Map::KeptBrushesMayChangeAsSaved(size_t length) const
{
    size_t budget = length / 8;
    for (POSITION pos = m_entities.GetHeadPosition(); pos;)
        if (static_cast<const Entity*>(m_entities.GetNext(pos))->KeptBrushesMayChangeAsSaved(budget))
            return true;
    return false;
}

bool Map::SaveStopsTheCompilersAtItsWorld() const
{
    return !m_entities.IsEmpty() && static_cast<const Entity*>(m_entities.GetHead())->WritesTokenTheCompilersRefuseFirst();
}

bool Map::CompilersReadSave() const
{
    CString saved;
    WriteEntities(saved);
    CTokenizer tok;
    tok.Init(saved.GetBuffer(saved.GetLength()), static_cast<size_t>(saved.GetLength()));
    const bool read = CompilersReadText(tok);
    saved.ReleaseBuffer();
    return read;
}

// One box for every brush the open kept as text, with the first lines.
void Map::ReportKeptBrushes()
{
    int count = 0;
    bool fromPoints = true;
    int passedOver = 0; // the faces read fail it, text among them passed over
    bool nul = false, mended = false, linesEnded = false;
    int closed = 0; // written with a brace that the file lacks
    int braces = 0;
    std::vector<int> lines;
    for (POSITION pos = m_entities.GetHeadPosition(); pos;) {
        const Entity* e = static_cast<const Entity*>(m_entities.GetNext(pos));
        for (const Entity::KeptBrush& k : e->GetKeptBrushes()) {
            ++count;
            fromPoints = fromPoints && k.fromPoints && !k.passedOver;
            passedOver += k.passedOver ? 1 : 0;
            mended = mended || k.mended;
            linesEnded = linesEnded || k.linesEnded;
            nul = nul || HoldsNulByte(k.text);
            closed += k.bracesAdded ? 1 : 0;
            braces += k.bracesAdded;
            if (lines.size() < READ_LINES_LISTED)
                lines.push_back(k.line);
        }
    }
    if (count == 0)
        return;
    CString changes;
    if (nul)
        changes += count == 1 ? "\nOnly its NUL bytes are written as blanks: the map compilers take a NUL byte for the "
                                "end of the file."
                              : "\nOnly their NUL bytes are written as blanks: the map compilers take a NUL byte for "
                                "the end of the file.";
    if (mended)
        changes += "\nA double quote that the file never closes is closed where its line ends (after its word where "
                   "the line runs on past the brush), and a comment that ends with a CR alone gets a line feed after "
                   "it, so that the saved map reads back as this one.";
    if (linesEnded)
        changes += "\nA line of such a brush that ends with a CR alone gets a line feed after it, and such a brush that "
                   "stands on one line with the rest of the map is written with each face and its \"}\" on a line of "
                   "their own, so that the saved map reads back as this one.";
    // What the save writes: the text as read, and a brace that the file lacks where it lacks one.
    CString written;
    if (closed == 0 && !changes.IsEmpty())
        written = count == 1 ? "It is kept as it was read and written back when the map is saved,"
                             : "They are kept as they were read and written back when the map is saved,";
    else if (closed == 0)
        written = count == 1 ? "It is kept as it was read and written back unchanged when the map is saved,"
                             : "They are kept as they were read and written back unchanged when the map is saved,";
    else if (count == 1)
        written.Format("It is kept as it was read and written back so when the map is saved, with the %s that it "
                       "lacks,",
                       braces == 1 ? "brace" : "two braces");
    else if (closed == count)
        written = "They are kept as they were read and written back so when the map is saved, with the braces that "
                  "they lack,";
    else
        written.Format("They are kept as they were read and written back so when the map is saved (%d of them with "
                       "the braces that they lack),",
                       closed);
    // Why they cannot be built: their points, their face lines, or the faces that were read where text
    // among them was passed over (a face among it is missing).
    CString why;
    if (passedOver == count)
        why = count == 1 ? "the faces that were read: text among them was passed over"
                         : "the faces that were read: text among their faces was passed over";
    else if (passedOver > 0)
        why.Format("their points or face lines (%d of them once text among their faces was passed over)", passedOver);
    else
        why = count == 1 ? (fromPoints ? "its points" : "its face lines")
                         : (fromPoints ? "their points" : "their face lines");
    Report().Box(MB_OK,
                 count == 1 ? "%d brush of the map cannot be built from %s (line %s).\n\n"
                              "%s\nbut it is not shown and cannot be edited.%s"
                            : "%d brushes of the map cannot be built from %s (lines %s).\n\n"
                              "%s\nbut they are not shown and cannot be edited.%s",
                 count, static_cast<LPCSTR>(why), static_cast<LPCSTR>(FirstLines(lines, count)),
                 static_cast<LPCSTR>(written), static_cast<LPCSTR>(changes));
}

BOOL Map::ParseMapText(LPCSTR text, int length)
{
    std::vector<char> buffer(text, text + length);
    buffer.push_back(0);
    buffer.push_back(0);
    return ParseMapText(buffer.data(), static_cast<size_t>(length));
}

BOOL Map::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    CreateWorldEntity();
    // The views and the build draw from the visible list; it is built once here, never by a view.
    RebuildVisibleList();
    return TRUE;
}

// Publishes a missing-texture set for the length of one open.
class CMissingTextures
{
public:
    CMissingTextures() { SetMissingTextureSet(&m_set); }
    ~CMissingTextures()
    {
        SetMissingTextureSet(nullptr);
        FreeMissingTextureSet(m_set);
    }
    // The names in the order of their upper-case keys.
    void GetNames(CStringList& names)
    {
        CString key;
        void* p;
        std::vector<CString> keys;
        for (POSITION pos = m_set.GetStartPosition(); pos;) {
            m_set.GetNextAssoc(pos, key, p);
            keys.push_back(key);
        }
        std::sort(keys.begin(), keys.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
        for (const CString& k : keys) {
            m_set.Lookup(k, p);
            names.AddTail(*static_cast<CString*>(p));
        }
    }

private:
    CMapStringToPtr m_set;
};

BOOL Map::OnOpenDocument(LPCSTR lpszPathName)
{
    DeleteContents();
    SetModifiedFlag(FALSE);
    CFile file;
    CFileException fe;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        Report().Box(MB_OK, "Couldn't open file %s for reading\nCause: %s", lpszPathName,
                     static_cast<LPCSTR>(CauseText(fe)));
        return FALSE;
    }
    CWaitCursor wait;
    std::vector<char> buffer;
    UINT read = 0;
    try {
        DWORD length = file.GetLength();
        buffer.resize(static_cast<size_t>(length) + 2);
        read = file.Read(buffer.data(), length);
        buffer[read] = buffer[read + 1] = 0;
        file.Close();
    } catch (CFileException* e) {
        Report().Box(MB_OK, "Couldn't read file %s\nCause: %s", lpszPathName, static_cast<LPCSTR>(CauseText(*e)));
        e->Delete();
        return FALSE;
    }

    BOOL ok;
    CStringList missing;
    {
        CMissingTextures set;
        ok = ParseMapText(buffer.data(), read, lpszPathName);
        set.GetNames(missing);
    }
    if (!missing.IsEmpty()) {
        Report().Status("The following textures were not found:");
        for (POSITION pos = missing.GetHeadPosition(); pos;)
            Report().Message("%s", static_cast<LPCSTR>(missing.GetNext(pos)));
        Report().Box(MB_OK, "Some textures were not found in the selected wad(s).\n"
                            "Look at the messages in the Output Window for more details.\n"
                            "It is recommned you close the map, select the correct wads,\n"
                            "and then reopen the map file.");
    }
    SetModifiedFlag(FALSE);
    RebuildVisibleList();
    return ok;
}

// ---------------------------------------------------------------------------
// Writing

// An entity's text after out, and (when given) what it wrote, for the save's read back.
static void WriteEntity(CString& out, const Entity& e, bool includeInvalid, Map::WrittenEntities* written)
{
    if (written)
        written->push_back({out.GetLength(), {}});
    e.Write(out, includeInvalid, written ? &written->back().items : nullptr);
}

void Map::WriteEntities(CString& out, bool includeInvalid, WrittenEntities* written) const
{
    for (POSITION pos = m_entities.GetHeadPosition(); pos;)
        WriteEntity(out, *static_cast<const Entity*>(m_entities.GetNext(pos)), includeInvalid, written);
}

// Whether an item that an entity read back wrote is the item that was written: of one kind, and of
// the same bytes (a class name but for the case of its letters, which the reader makes small).
static bool SameItem(const CString& text, const Entity::WrittenItem& a, const CString& again,
                     const Entity::WrittenItem& b)
{
    if (a.kind != b.kind || a.to - a.from != b.to - b.from)
        return false;
    const char* p = static_cast<LPCSTR>(text) + a.from;
    const char* q = static_cast<LPCSTR>(again) + b.from;
    const size_t n = static_cast<size_t>(a.to - a.from);
    static const char kClass[] = "\"classname\" \"";
    if (a.kind == Entity::WrittenItem::PAIR && n >= sizeof kClass - 1 && std::memcmp(p, kClass, sizeof kClass - 1) == 0)
        return CString(p, static_cast<int>(n)).CompareNoCase(CString(q, static_cast<int>(n))) == 0;
    return std::memcmp(p, q, n) == 0;
}

// What an item that a save wrote is, as a place that reads back otherwise names it: its kind, its
// text (a pair's or a kept pair's) and its entity.
static Map::ReadBackItem ItemAt(const CString& text, const Entity::WrittenItem& item, const CString& className)
{
    Map::ReadBackItem r;
    switch (item.kind) {
    case Entity::WrittenItem::PAIR: r.what = Map::ReadBackItem::PAIR; break;
    case Entity::WrittenItem::KEPT_PAIR: r.what = Map::ReadBackItem::KEPT_PAIR; break;
    case Entity::WrittenItem::BRUSH: r.what = Map::ReadBackItem::BRUSH; break;
    case Entity::WrittenItem::KEPT_BRUSH: r.what = Map::ReadBackItem::KEPT_BRUSH; break;
    }
    if (item.kind == Entity::WrittenItem::PAIR || item.kind == Entity::WrittenItem::KEPT_PAIR)
        r.text = CString(static_cast<LPCSTR>(text) + item.from, item.to - item.from);
    r.className = className;
    return r;
}

// The class an entity's text names: the value of its first pair "classname" "..." as written.
static CString WrittenClass(const CString& text, const std::vector<Entity::WrittenItem>& items)
{
    static const char kClass[] = "\"classname\" \"";
    const int n = static_cast<int>(sizeof kClass - 1);
    for (const Entity::WrittenItem& item : items) {
        const char* p = static_cast<LPCSTR>(text) + item.from;
        if (item.kind == Entity::WrittenItem::PAIR && item.to - item.from > n && std::memcmp(p, kClass, n) == 0)
            return CString(p + n, item.to - item.from - n - 1);
    }
    return CString();
}

std::vector<Map::ReadBackPlace> Map::ReadBackOtherwise(const CString& text, const WrittenEntities& written)
{
    std::vector<char> buffer(static_cast<LPCSTR>(text), static_cast<LPCSTR>(text) + text.GetLength());
    buffer.push_back(0);
    buffer.push_back(0);
    // Each place with where it stands: an offset into the text, or (for an entity that the written
    // ones do not hold) its line.
    struct Found
    {
        int offset;
        int entityStart;
        ReadBackPlace place;
    };
    std::vector<Found> found;
    Map again;
    BOOL read = FALSE;
    {
        // Read as an open reads the file, without a word: what the read would tell is no news here.
        CHeldBoxes quiet;
        read = again.ParseMapText(buffer.data(), static_cast<size_t>(text.GetLength()), "the saved map");
        quiet.Forget();
    }
    POSITION pos = read ? again.m_entities.GetHeadPosition() : nullptr;
    CString rewritten;
    std::vector<Entity::WrittenItem> items;
    for (const WrittenEntity& w : written) {
        const CString className = WrittenClass(text, w.items);
        Found f{w.start, w.start, {}};
        if (!pos) {
            f.place.written.what = ReadBackItem::ENTITY;
            f.place.written.className = className;
            found.push_back(f);
            break;
        }
        const Entity* e = static_cast<const Entity*>(again.m_entities.GetNext(pos));
        rewritten.Empty();
        items.clear();
        e->Write(rewritten, true, &items);
        size_t k = 0;
        while (k < w.items.size() && k < items.size() && SameItem(text, w.items[k], rewritten, items[k]))
            ++k;
        if (k < w.items.size()) {
            f.offset = w.items[k].from;
            f.place.written = ItemAt(text, w.items[k], className);
        } else if (k < items.size()) {
            f.offset = w.items.empty() ? w.start : w.items.back().from;
            f.place.written.what = ReadBackItem::ENTITY_END;
            f.place.written.className = className;
        } else {
            continue;
        }
        if (k < items.size()) {
            f.place.read = ItemAt(rewritten, items[k], CString());
        } else {
            f.place.read.what = ReadBackItem::ENTITY_END;
        }
        found.push_back(f);
    }
    // The offsets as lines, counted as the reader counts them.
    const char* const start = static_cast<LPCSTR>(text);
    const char* const end = start + text.GetLength();
    std::vector<int> lineEnds;
    for (const char* p = start; p < end; ++p)
        if (CTokenizer::IsLineEnd(p, end))
            lineEnds.push_back(static_cast<int>(p - start));
    auto lineOf = [&lineEnds](int offset) {
        return 1 + static_cast<int>(std::lower_bound(lineEnds.begin(), lineEnds.end(), offset) - lineEnds.begin());
    };
    // An entity read that no written one stands for begins where an entity or an item was written.
    for (; pos;) {
        const Entity* e = static_cast<const Entity*>(again.m_entities.GetNext(pos));
        Found f{-1, -1, {}};
        f.place.line = e->GetLine();
        f.place.read.what = ReadBackItem::ENTITY;
        f.place.read.className = e->ValueForKey("classname");
        f.place.read.entityLine = e->GetLine();
        for (const WrittenEntity& w : written) {
            if (lineOf(w.start) > f.place.line)
                break;
            f.entityStart = w.start;
            f.place.written.what = ReadBackItem::ENTITY;
            f.place.written.className = WrittenClass(text, w.items);
            for (const Entity::WrittenItem& item : w.items)
                if (lineOf(item.from) == f.place.line)
                    f.place.written = ItemAt(text, item, f.place.written.className);
        }
        found.push_back(f);
    }
    std::vector<ReadBackPlace> places;
    for (Found& f : found) {
        if (f.offset >= 0)
            f.place.line = lineOf(f.offset);
        if (f.entityStart >= 0)
            f.place.written.entityLine = lineOf(f.entityStart);
        places.push_back(f.place);
    }
    std::stable_sort(places.begin(), places.end(),
                     [](const ReadBackPlace& a, const ReadBackPlace& b) { return a.line < b.line; });
    places.erase(std::unique(places.begin(), places.end(),
                             [](const ReadBackPlace& a, const ReadBackPlace& b) { return a.line == b.line; }),
                 places.end());
    return places;
}

// An entity as a place names it: "the light at line 9".
static CString EntityNamed(const Map::ReadBackItem& item)
{
    const CString name = item.className.IsEmpty() ? CString("entity") : PrintableText(item.className);
    CString named;
    named.Format("the %s at line %d", static_cast<LPCSTR>(name), item.entityLine);
    return named;
}

// What was written at a place: "the pair "{" "x" of the light at line 9".
static CString WrittenNamed(const Map::ReadBackItem& w)
{
    const CString entity = EntityNamed(w);
    switch (w.what) {
    case Map::ReadBackItem::PAIR: return "the pair " + ShownKeptText(w.text) + " of " + entity;
    case Map::ReadBackItem::KEPT_PAIR: return "the text kept as read " + ShownKeptText(w.text) + " of " + entity;
    case Map::ReadBackItem::BRUSH: return "a brush of " + entity;
    case Map::ReadBackItem::KEPT_BRUSH: return "a brush kept as read (one that cannot be built) of " + entity;
    case Map::ReadBackItem::ENTITY_END: return "the end of " + entity;
    case Map::ReadBackItem::ENTITY: return entity;
    case Map::ReadBackItem::NOTHING: break;
    }
    return "the text";
}

// What an open reads in its place: of the same kind, another one.
static CString ReadNamed(const Map::ReadBackItem& r, const Map::ReadBackItem& w)
{
    const bool same = r.what == w.what;
    switch (r.what) {
    case Map::ReadBackItem::PAIR: return "the pair " + ShownKeptText(r.text);
    case Map::ReadBackItem::KEPT_PAIR: return "text kept as read, " + ShownKeptText(r.text);
    case Map::ReadBackItem::BRUSH: return same ? "another brush" : "a brush that is built";
    case Map::ReadBackItem::KEPT_BRUSH:
        return same ? "another brush that cannot be built" : "a brush that cannot be built";
    case Map::ReadBackItem::ENTITY_END: return "the end of the entity";
    case Map::ReadBackItem::ENTITY: {
        CString entity;
        entity.Format("an entity of its own (%s)", static_cast<LPCSTR>(EntityNamed(r)));
        return entity;
    }
    case Map::ReadBackItem::NOTHING: break;
    }
    return "nothing";
}

CString Map::DescribeReadBackPlaces(const std::vector<ReadBackPlace>& places, LPCSTR separator)
{
    const size_t shown = 3;
    CString text;
    for (size_t i = 0; i < places.size() && i < shown; ++i) {
        CString one;
        one.Format("%sline %d: %s reads as %s", i ? separator : "", places[i].line,
                   static_cast<LPCSTR>(WrittenNamed(places[i].written)),
                   static_cast<LPCSTR>(ReadNamed(places[i].read, places[i].written)));
        text += one;
    }
    if (places.size() > shown) {
        CString more;
        more.Format("%sand %d more", separator, static_cast<int>(places.size() - shown));
        text += more;
    }
    return text;
}

BOOL Map::JoinedWadList(CString& wads, LPCSTR lpszPathName)
{
    CStringList& list = GetEditorServices()->GetWadList();
    CStringList paths;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CString path = list.GetNext(pos);
        MakeRootAbsolute(path);
        paths.AddTail(path);
    }
    // The compilers find the WADs from the map file's place, not from the project.
    CString gameFolder;
    if (lpszPathName != nullptr)
        gameFolder = MapGameFolder(lpszPathName,
                                   GetEditorServices()->GetProfileString("Project Settings", "Quake Path", ""));
    wads = MakeWadPairValue(paths, gameFolder);
    return !list.IsEmpty();
}

CString Map::WadValueFor(LPCSTR lpszPathName) const
{
    CString wads;
    if (JoinedWadList(wads, lpszPathName))
        return wads;
    const CString* value = m_pWorld ? m_pWorld->FindValue("wad") : nullptr;
    return value ? *value : CString();
}

BOOL Map::HasStaleWadValue() const
{
    if (!m_pWorld)
        return FALSE;
    const CString& path = GetPathName();
    const CString* value = m_pWorld->FindValue("wad");
    CStringList& list = GetEditorServices()->GetWadList();
    // The Save button asks at every idle moment: the answer is worked out again only when what it
    // depends on changed (a project may name thousands of WADs).
    WadCheck& check = m_wadCheck;
    // The WADs' places: the game folder, and the root for a WAD named relative to it.
    const CString quake = GetEditorServices()->GetProfileString("Project Settings", "Quake Path", "") + "\n" +
                          GetEditorServices()->GetProfileString("Project Settings", "Root Path", "");
    bool same = check.known && check.path == path && check.quake == quake && check.hasValue == (value != nullptr) &&
                (value == nullptr || check.value == *value) && check.wads.size() == static_cast<size_t>(list.GetCount());
    POSITION pos = list.GetHeadPosition();
    for (size_t i = 0; same && pos; ++i)
        same = check.wads[i] == list.GetNext(pos);
    if (same)
        return check.stale;
    check.known = true;
    check.path = path;
    check.quake = quake;
    check.hasValue = value != nullptr;
    check.value = value != nullptr ? *value : CString();
    check.wads.clear();
    for (pos = list.GetHeadPosition(); pos;)
        check.wads.push_back(list.GetNext(pos));
    CString wads;
    // Without a project WAD list a save keeps the map's own value: nothing to bring up to date.
    check.stale = JoinedWadList(wads, path.IsEmpty() ? nullptr : static_cast<LPCSTR>(path)) &&
                  (value == nullptr || *value != wads);
    return check.stale;
}

// The world's "wad" pair names the project's WADs as seen from the map file's place. Without a
// project WAD list the map keeps the WADs it names, rather than losing them.
void Map::SetWadPair(Entity& world, LPCSTR lpszPathName)
{
    CString wads;
    if (!JoinedWadList(wads, lpszPathName))
        return;
    if (world.SetValueForKey("wad", wads) == Entity::KEY_MISSING)
        world.AddKeyValue("wad", wads);
}

// ---------------------------------------------------------------------------
// The auto save's own files

namespace {
struct AutoSaveFile
{
    CString path; // full path
    FILETIME written;
    DWORD sizeLow;
    UINT owner;   // the map whose auto save it holds
};
std::vector<AutoSaveFile> s_autoSaveFiles;

CString FullPath(LPCSTR path)
{
    char full[MAX_PATH * 2];
    DWORD n = ::GetFullPathNameA(path, sizeof full, full, nullptr);
    return n > 0 && n < sizeof full ? CString(full) : CString(path);
}

bool FileStamp(LPCSTR path, FILETIME& written, DWORD& sizeLow)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    written = data.ftLastWriteTime;
    sizeLow = data.nFileSizeLow;
    return true;
}

std::vector<AutoSaveFile>::iterator FindAutoSaveFile(const CString& full)
{
    return std::find_if(s_autoSaveFiles.begin(), s_autoSaveFiles.end(),
                        [&](const AutoSaveFile& f) { return f.path.CompareNoCase(full) == 0; });
}

// The file still holds what the auto save wrote into it last.
bool IsUnchanged(const AutoSaveFile& f)
{
    FILETIME written;
    DWORD sizeLow = 0;
    return FileStamp(f.path, written, sizeLow) && ::CompareFileTime(&written, &f.written) == 0 &&
           sizeLow == f.sizeLow;
}
} // namespace

UINT Map::NextAutoSaveOwner()
{
    static UINT s_owners = 0;
    return ++s_owners;
}

bool Map::IsPlainExtension(LPCSTR extension)
{
    if (!extension || !*extension)
        return false;
    for (const char* p = extension; *p; ++p)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')))
            return false;
    return true;
}

void Map::GetAutoSaveFiles(CStringArray& paths)
{
    paths.RemoveAll();
    // A file changed since by another program is no longer the auto save's, nor is one the user
    // marked to be kept.
    for (const AutoSaveFile& f : s_autoSaveFiles) {
        const DWORD attributes = ::GetFileAttributesA(f.path);
        if (IsUnchanged(f) && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY))
            paths.Add(f.path);
    }
}

void Map::ForgetAutoSaveFiles() { s_autoSaveFiles.clear(); }

// Writes the text over the file; FALSE with the reason in error when it was not written.
static BOOL WriteTextGivingReason(LPCSTR lpszPathName, const CString& text, CString& error)
{
    DWORD code = 0;
    TextFileResult result =
        WriteTextFileReplacing(lpszPathName, text.GetString(), static_cast<size_t>(text.GetLength()), &code);
    switch (result) {
    case TEXTFILE_WRITTEN: return TRUE;
    case TEXTFILE_READ_ONLY:
        error.Format("The file %s is read-only: it was left as it is.", lpszPathName);
        break;
    case TEXTFILE_CANT_CREATE:
        error.Format("Couldn't open file %s for writing\nCause: %s", lpszPathName,
                     static_cast<LPCSTR>(SystemErrorText(code)));
        break;
    default:
        error.Format("Couldn't write file %s\nCause: %s\nThe file on disk was left as it was.", lpszPathName,
                     static_cast<LPCSTR>(SystemErrorText(code)));
        break;
    }
    return FALSE;
}

BOOL Map::WriteFileReporting(LPCSTR lpszPathName, const CString& text)
{
    // Any other write of the program (a save, a build's map file) makes the file the user's.
    auto own = FindAutoSaveFile(FullPath(lpszPathName));
    if (own != s_autoSaveFiles.end())
        s_autoSaveFiles.erase(own);
    CString error;
    if (WriteTextGivingReason(lpszPathName, text, error))
        return TRUE;
    Report().Box(MB_OK, "%s", static_cast<LPCSTR>(error));
    return FALSE;
}

// What the user can do about the places a box lists, for what each names: a key is changed in the
// Entity Editor, a brush or an entity in the views; what is kept as read is neither shown nor edited,
// so of it only an open of the file as it now reads is left.
static CString ReadBackAdvice(const std::vector<Map::ReadBackPlace>& places)
{
    int keys = 0, brushes = 0, entities = 0, others = 0, kept = 0;
    for (const Map::ReadBackPlace& p : places) {
        switch (p.written.what) {
        case Map::ReadBackItem::PAIR: ++keys; break;
        case Map::ReadBackItem::BRUSH: ++brushes; break;
        case Map::ReadBackItem::ENTITY:
        case Map::ReadBackItem::ENTITY_END: ++entities; break;
        case Map::ReadBackItem::KEPT_PAIR:
        case Map::ReadBackItem::KEPT_BRUSH: ++kept; break;
        case Map::ReadBackItem::NOTHING: ++others; break;
        }
    }
    // The keys last, so that where they are changed ends the list.
    std::vector<CString> named;
    if (brushes)
        named.push_back(brushes == 1 ? "that brush" : "those brushes");
    if (entities)
        named.push_back(entities == 1 ? "that entity" : "those entities");
    if (others)
        named.push_back("the rest of what is named there");
    if (keys)
        named.push_back(keys == 1 ? "that key in the Entity Editor" : "those keys in the Entity Editor");
    CString advice;
    for (size_t i = 0; i < named.size(); ++i)
        advice += (i == 0 ? "Change or delete " : i + 1 == named.size() ? " and " : ", ") + named[i];
    if (!advice.IsEmpty())
        advice += named.size() == 1 ? " and save again" : ", then save again";
    const LPCSTR reopen = "open the file again to go on with the map as it reads.";
    if (kept)
        return (advice.IsEmpty() ? advice : advice + ". ") + "What is kept as read is not shown and cannot be edited: " +
               reopen;
    if (keys == static_cast<int>(places.size()))
        return advice + ".";
    return advice + ", or " + reopen;
}

void Map::TellLinesReadBackOtherwise(LPCSTR lpszPathName, const std::vector<ReadBackPlace>& otherwise)
{
    if (otherwise.empty())
        return;
    Report().Box(MB_OK | MB_ICONEXCLAMATION,
                 "%s does not read back as the editor holds the map: opened again, it reads otherwise.\n%s\n\n"
                 "The file was written as the editor holds the map. %s",
                 lpszPathName, static_cast<LPCSTR>(DescribeReadBackPlaces(otherwise, "\n")),
                 static_cast<LPCSTR>(ReadBackAdvice(otherwise)));
}

// Faces without a texture of their own: none, the built-in one, or a name that no
// WAD supplied.
static bool HasUndefinedTexture(const Brush& b)
{
    for (const Face& f : b.GetFaces())
        if (!f.texture || f.texture->placeholder || f.texture->name == "DEFAULT")
            return true;
    return false;
}

BOOL Map::CheckBeforeSave(LPCSTR lpszPathName)
{
    if (CString(lpszPathName).Find("Untitled_") >= 0 &&
        Report().Box(MB_YESNO, "The map name is currently untitled.\n"
                               "Do you still want to save the map using the untitled name?") == IDNO)
        return FALSE;

    bool playerStart = false;
    for (POSITION pos = m_entities.GetHeadPosition(); pos && !playerStart;)
        playerStart = CString(static_cast<Entity*>(m_entities.GetNext(pos))->ValueForKey("classname")) ==
                      "info_player_start";
    if (!playerStart && Report().Box(MB_YESNO, "The map doesn't have an info_player_start entity defined.\n"
                                               "Do you still want to save the map?") == IDNO)
        return FALSE;

    CPtrList invalid, untextured;
    for (POSITION pos = m_entities.GetHeadPosition(); pos;) {
        Entity* e = static_cast<Entity*>(m_entities.GetNext(pos));
        for (POSITION bp = e->GetBrushes().GetHeadPosition(); bp;) {
            Brush* b = static_cast<Brush*>(e->GetBrushes().GetNext(bp));
            if (!b->IsValid())
                invalid.AddTail(b);
            if (HasUndefinedTexture(*b))
                untextured.AddTail(b);
        }
    }
    // Selects the brushes for the user in place of the old selection; FALSE when the question
    // about the Entity Editor's edits was cancelled (or its Apply refused): the save stops.
    auto selectFound = [this](CPtrList& found) {
        // The brushes found show their entity in the Entity Editor, even where nothing was selected.
        if (!ApplyPendingEntityEdits() || !DeselectAll())
            return FALSE;
        for (POSITION pos = found.GetHeadPosition(); pos;) {
            SThing* t = static_cast<SThing*>(found.GetNext(pos));
            t->SetSelected(true);
            m_selection.AddTail(t);
        }
        int n = m_selection.GetCount();
        Report().Status(n == 1 ? "%d brush selected" : "%d brushes selected", n);
        UpdateCurrentEntity();
        GetEditorServices()->UpdateSelectionIndicator();
        SelectionChangedRedraw(TRUE);
        return TRUE;
    };
    if (!invalid.IsEmpty()) {
        if (Report().Box(MB_YESNO, "Some brushes were found in the map which are invalid.\n"
                                   "Press Yes to select the brushes and cancel the save,\n"
                                   "or press No to skip the invalid brushes.") == IDYES) {
            selectFound(invalid);
            return FALSE;
        }
    }
    if (!untextured.IsEmpty() &&
        Report().Box(MB_YESNO, "Some brushes were found in the map that have an undefined texture\n"
                               "on at least one face.  Would you like me to select those brushes\n"
                               "for you now?") == IDYES)
        return selectFound(untextured);
    return TRUE;
}

BOOL Map::OnSaveDocument(LPCSTR lpszPathName)
{
    // What the user typed in the Entity Editor for this map is part of what a save of it is asked to
    // keep: the question comes before the checks (an edit may give the map its player start), and
    // Cancel, or an Apply the editor refused, stops the save with nothing written and the edit held.
    if (!ApplyOwnEntityEdits() || !CheckBeforeSave(lpszPathName))
        return FALSE;
    CWaitCursor wait;
    if (m_pWorld) {
        const CString* before = m_pWorld->FindValue("wad");
        const CString old = before ? *before : CString();
        const bool had = before != nullptr;
        SetWadPair(*m_pWorld, lpszPathName);
        // The Entity Editor showing the world shows the value the save set: an Apply of its rows
        // then keeps it, rather than put back the one it showed before.
        const CString* wad = m_pWorld->FindValue("wad");
        if (wad && (!had || *wad != old))
            GetEditorServices()->UpdateEntityValue(m_pWorld, "wad", *wad);
    }
    CString text;
    WrittenEntities written;
    WriteEntities(text, false, &written);
    // Read back before it replaces the file; told once the file is written and let go.
    const std::vector<ReadBackPlace> otherwise = ReadBackOtherwise(text, written);
    if (!WriteFileReporting(lpszPathName, text))
        return FALSE;
    TellLinesReadBackOtherwise(lpszPathName, otherwise);
    SetModifiedFlag(FALSE);
    Report().Status("Map successfully saved");
    return TRUE;
}

BOOL Map::WriteMap(CString& out, LPCSTR lpszPathName, WrittenEntities* written)
{
    if (!ApplyPendingEntityEdits())
        return FALSE;
    if (!GetFirstViewPosition())
        return FALSE;
    CPtrList& objects = GetObjectList();

    // The entities of the objects, each once, in the order in which they first appear;
    // the world comes first whatever the order.
    struct Group
    {
        Entity* entity = nullptr;
        CPtrList brushes;
    };
    std::vector<Group*> groups;
    CMapPtrToPtr index; // Entity* -> Group*
    Group world;
    world.entity = m_pWorld;
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        SThing* t = static_cast<SThing*>(objects.GetNext(pos));
        bool brush = t->GetKind() == 0;
        if (brush && !t->IsVisible())
            continue;
        Entity* e = brush ? static_cast<Brush*>(t)->GetOwner() : t->GetKind() == 1 ? static_cast<Entity*>(t) : nullptr;
        if (!e || (e != m_pWorld && !e->IsVisible()))
            continue;
        Group* g = &world;
        if (e != m_pWorld) {
            void* p = nullptr;
            if (index.Lookup(e, p)) {
                g = static_cast<Group*>(p);
            } else {
                g = new Group;
                g->entity = e;
                groups.push_back(g);
                index.SetAt(e, g);
            }
        }
        if (brush)
            g->brushes.AddTail(t);
    }

    // Each entity is written through a copy of its pairs that borrows the group's brushes.
    auto writeGroup = [&out, lpszPathName, written](Group& g, bool isWorld) {
        Entity temp(*g.entity);
        temp.CopyKeptBrushes(*g.entity);
        // The build leaves out a brush that is not valid, and says which.
        for (POSITION pos = g.brushes.GetHeadPosition(); pos;) {
            const Brush* b = static_cast<const Brush*>(g.brushes.GetNext(pos));
            if (b->IsValid())
                continue;
            const short* box = b->GetBounds();
            Report().Message("A brush of %s from (%d %d %d) to (%d %d %d) is not valid; it was left out of the map.",
                             *g.entity->ValueForKey("classname") ? g.entity->ValueForKey("classname")
                                                                  : "(no classname defined)",
                             box[0], box[2], box[4], box[1], box[3], box[5]);
        }
        if (isWorld)
            SetWadPair(temp, lpszPathName);
        temp.GetBrushes().AddTail(&g.brushes);
        WriteEntity(out, temp, false, written);
        temp.RemoveAllBrushes();
    };
    if (m_pWorld)
        writeGroup(world, true);
    for (Group* g : groups) {
        writeGroup(*g, false);
        delete g;
    }
    // An entity whose brushes were all kept as read has no object in the list, yet it belongs to
    // the map as much as the others: it is written as it is, unless its class is switched off.
    for (POSITION pos = m_entities.GetHeadPosition(); pos;) {
        const Entity* e = static_cast<const Entity*>(m_entities.GetNext(pos));
        if (e == m_pWorld || e->GetBrushCount() != 0 || e->GetKeptBrushCount() == 0)
            continue;
        if (GetEditorServices()->IsEntityVisible(e->ValueForKey("classname")) == 0)
            continue;
        WriteEntity(out, *e, false, written);
    }
    return TRUE;
}

BOOL Map::WriteMapFile(LPCSTR lpszPathName, LPCSTR lpszWadPlace)
{
    CString text;
    WrittenEntities written;
    // The map text is made (and any question asked) before the file is touched.
    if (!WriteMap(text, lpszWadPlace != nullptr ? lpszWadPlace : lpszPathName, &written))
        return FALSE;
    CWaitCursor wait;
    // The build's own file: what the editor's reader would read otherwise there is told in a line.
    const std::vector<ReadBackPlace> otherwise = ReadBackOtherwise(text, written);
    if (!otherwise.empty())
        Report().Message("The map file %s reads back otherwise than the map: %s.", lpszPathName,
                         static_cast<LPCSTR>(DescribeReadBackPlaces(otherwise, "; ")));
    return WriteFileReporting(lpszPathName, text);
}

BOOL Map::WriteObjectFile(LPCSTR lpszPathName)
{
    CString text;
    WrittenEntities written;
    if (!WritePartialMap(text, &written))
        return FALSE;
    CWaitCursor wait;
    const std::vector<ReadBackPlace> otherwise = ReadBackOtherwise(text, written);
    if (!WriteFileReporting(lpszPathName, text))
        return FALSE;
    TellLinesReadBackOtherwise(lpszPathName, otherwise);
    return TRUE;
}

BOOL Map::WritePartialMap(CString& out, WrittenEntities* written)
{
    if (!ApplyPendingEntityEdits())
        return FALSE;
    bool any = false;
    for (POSITION pos = m_entities.GetHeadPosition(); pos && !any;)
        any = static_cast<Entity*>(m_entities.GetNext(pos))->IsSelected() != FALSE;
    if (!any)
        return FALSE;

    // Temporary entities borrow the selected brushes and give them back.
    auto writeBorrowing = [&out, written](Entity& temp, Entity& source) {
        for (POSITION pos = source.GetBrushes().GetHeadPosition(); pos;) {
            Brush* b = static_cast<Brush*>(source.GetBrushes().GetNext(pos));
            if (b->IsSelected())
                temp.GetBrushes().AddTail(b);
        }
        WriteEntity(out, temp, false, written);
        temp.RemoveAllBrushes();
    };

    Entity world;
    world.AddKeyValue("classname", "worldspawn");
    world.AddKeyValue("message", "Morvane Partial Map");
    const CString* wad = m_pWorld ? m_pWorld->FindValue("wad") : nullptr;
    world.AddKeyValue("wad", wad ? static_cast<LPCSTR>(*wad) : "unknown");
    if (m_pWorld)
        writeBorrowing(world, *m_pWorld);
    else
        WriteEntity(out, world, false, written);

    for (POSITION pos = m_entities.GetHeadPosition(); pos;) {
        Entity* e = static_cast<Entity*>(m_entities.GetNext(pos));
        if (e == m_pWorld || !e->IsSelected())
            continue;
        if (e->GetBrushCount() == 0) {
            WriteEntity(out, *e, false, written);
            continue;
        }
        // A brush entity whose selected brushes are all invalid (the text leaves them out) is not
        // written: alone, its keys would paste as an entity without a brush.
        bool anyValid = false;
        for (POSITION bpos = e->GetBrushes().GetHeadPosition(); bpos && !anyValid;) {
            const Brush* b = static_cast<const Brush*>(e->GetBrushes().GetNext(bpos));
            anyValid = b->IsSelected() && b->IsValid();
        }
        if (!anyValid)
            continue;
        Entity temp(*e);
        writeBorrowing(temp, *e);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Auto save

// A missing auto-save path is told once per round of the timer, and never while a box of the
// auto save is still open (the box's message loop goes on dispatching timers).
static DWORD s_reportedTick = 0;
static bool s_reported = false;
static bool s_boxOpen = false;
// The round whose failure was shown in a box: the other maps of that round say theirs in lines.
static DWORD s_failureBoxTick = 0;
static bool s_failureBoxShown = false;

Map::AutoSaveTarget Map::AutoSaveCandidate(const CString& candidate, const CString& ownFile)
{
    if (!ownFile.IsEmpty() && candidate.CompareNoCase(ownFile) == 0)
        return AUTOSAVE_OWN_FILE;
    // Another open map's file, even one not on disk yet (an untitled map's name).
    if (IsOpenElsewhere(candidate))
        return AUTOSAVE_OPEN_MAP;
    const DWORD attributes = ::GetFileAttributesA(candidate);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return AUTOSAVE_FREE;
    if ((attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return AUTOSAVE_READ_ONLY;
    auto own = FindAutoSaveFile(candidate);
    if (own != s_autoSaveFiles.end() && own->owner == m_autoSaveOwner && IsUnchanged(*own))
        return AUTOSAVE_FREE;
    return AUTOSAVE_TAKEN;
}

void Map::AutoSave(DWORD tick)
{
    if (!IsModified())
        return;
    CEditorServices* services = GetEditorServices();
    CString extension = services->GetProfileString("Options", "Auto Save Extension", "");
    if (!IsPlainExtension(extension))
        extension = "map";
    CString directory = services->GetProfileString("Options", "Auto Save Path", "");
    if (directory.IsEmpty()) {
        if (s_boxOpen || (s_reported && s_reportedTick == tick))
            return;
        s_reported = true;
        s_reportedTick = tick;
        s_boxOpen = true;
        Report().Box(MB_OK, "No auto save path is defined in the project\nsetting.  Auto save was not performed.");
        s_boxOpen = false;
        return;
    }
    MakeRootAbsolute(directory);
    // The file is named after the map; a map never saved is named after its title.
    CString name = AfxGetFileName(GetPathName().IsEmpty() ? GetTitle() : GetPathName());
    int dot = name.ReverseFind('.');
    if (dot > 0)
        name = name.Left(dot);
    if (name.IsEmpty())
        name = "Untitled";
    const CString stem = FullPath(directory + "\\" + name);
    const CString ownFile = GetPathName().IsEmpty() ? CString() : FullPath(GetPathName());
    // The auto save writes only over a file it made for this map in this run, and never over the
    // map's own file: a name taken otherwise gives way to "name.autosave", "name.autosave2", ...
    CString path;
    CString skipped[AUTOSAVE_TAKEN + 1]; // the first name passed over for each reason
    for (int n = 1; path.IsEmpty(); ++n) {
        CString candidate;
        if (n == 1)
            candidate = stem + "." + extension;
        else if (n == 2)
            candidate = stem + ".autosave." + extension;
        else
            candidate.Format("%s.autosave%d.%s", static_cast<LPCSTR>(stem), n - 1, static_cast<LPCSTR>(extension));
        AutoSaveTarget target = AutoSaveCandidate(candidate, ownFile);
        if (target == AUTOSAVE_FREE)
            path = candidate;
        else if (skipped[target].IsEmpty())
            skipped[target] = candidate;
        if (path.IsEmpty() && n == INT_MAX)
            return; // a folder of two thousand million names: nothing sensible is left to do
    }
    // Why the map's auto save has another name, once per map and reason.
    static const char* const s_why[] = {"", "is the map's own file", "is the file of another open map",
                                        "is read-only and stays as it is",
                                        "is not this map's auto-save file and stays as it is"};
    const CString map = GetPathName().IsEmpty() ? GetTitle() : GetPathName();
    for (int reason = AUTOSAVE_OWN_FILE; reason <= AUTOSAVE_TAKEN; ++reason) {
        const unsigned bit = 1u << reason;
        if (skipped[reason].IsEmpty() || (m_autoSaveTold & bit))
            continue;
        m_autoSaveTold |= bit;
        Report().Message("Auto save: %s %s; %s is auto-saved to %s.", static_cast<LPCSTR>(skipped[reason]),
                         s_why[reason], static_cast<LPCSTR>(map), static_cast<LPCSTR>(path));
    }

    CWaitCursor wait;
    CString text;
    WriteEntities(text, true);
    CString error;
    if (!WriteTextGivingReason(path, text, error)) {
        // One box when the auto save starts failing, never one over another (the box's loop goes
        // on dispatching timers): every further failing round is a line, until a round succeeds.
        const bool box = !m_autoSaveFailing && !s_boxOpen && !(s_failureBoxShown && s_failureBoxTick == tick);
        m_autoSaveFailing = true;
        if (!box) {
            CString line = error;
            line.Replace("\n", " ");
            Report().Message("Auto save failed: %s", static_cast<LPCSTR>(line));
            return;
        }
        s_failureBoxShown = true;
        s_failureBoxTick = tick;
        s_boxOpen = true;
        Report().Box(MB_OK | MB_ICONEXCLAMATION,
                     "%s\n\nThe auto save could not write the map. It tries again at each round; until one "
                     "succeeds, a failure is told in the Messages pane.",
                     static_cast<LPCSTR>(error));
        s_boxOpen = false;
        return;
    }
    m_autoSaveFailing = false;
    AutoSaveFile file = {path, {}, 0, m_autoSaveOwner};
    if (!FileStamp(path, file.written, file.sizeLow))
        return;
    auto known = FindAutoSaveFile(path);
    if (known != s_autoSaveFiles.end())
        *known = file;
    else
        s_autoSaveFiles.push_back(file);
}
