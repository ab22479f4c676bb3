// The entity: its pairs, the brushes it owns and those it keeps as read, its moves and turns, and
// its text as a save writes it. Its block's reading from map text is in EntityRead.cpp.
#include "Entity.h"
#include "Brush.h"
#include "BrushBatch.h"
#include "Map.h"
#include "MapText.h"
#include "Reporter.h"
#include "Services.h"
#include "Tokenizer.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

static const char kNoClassName[] = "(no classname defined)";

// The box of one entity of a class that the project does not define.
static void TellUnknownClass(const CString& name)
{
    Report().Box(MB_OK, "The classname: %s\ncould not be found in any of the .qc files in the current project.",
                 static_cast<LPCSTR>(name));
}

CUnknownClassReport::~CUnknownClassReport()
{
    if (Close())
        ReportNow();
}

// "4" or "4: lines 3, 5, 9, 12": a class's count and, when known, the first lines of its entities.
static CString CountText(const UnknownClassCount& c)
{
    CString text;
    text.Format("%d", c.count);
    if (!c.lines.empty())
        text += (c.count == 1 ? ": line " : ": lines ") + FirstLines(c.lines, c.count);
    return text;
}

void CUnknownClassReport::ReportNow()
{
    if (m_counts.empty())
        return;
    std::vector<UnknownClassCount> counts;
    counts.swap(m_counts);
    if (m_loneInOwnBox && counts.size() == 1 && counts[0].count == 1) {
        TellUnknownClass(counts[0].name);
        return;
    }
    if (counts.size() == 1) {
        Report().Box(MB_OK,
                     "The classname: %s (%s)\ncould not be found in any of the .qc files in the current project.",
                     static_cast<LPCSTR>(counts[0].name), static_cast<LPCSTR>(CountText(counts[0])));
        return;
    }
    CString list;
    for (const UnknownClassCount& c : counts) {
        CString line;
        line.Format("  %s (%s)\n", static_cast<LPCSTR>(c.name), static_cast<LPCSTR>(CountText(c)));
        list += line;
    }
    Report().Box(MB_OK, "The classnames:\n%scould not be found in any of the .qc files in the current project.",
                 static_cast<LPCSTR>(list));
}

void CUnknownClassReport::Count(const CString& name, int line)
{
    CUnknownClassReport* open = Open();
    if (!open) {
        TellUnknownClass(name);
        return;
    }
    for (UnknownClassCount& c : open->m_counts)
        if (c.name == name) {
            ++c.count;
            if (line > 0 && c.lines.size() < READ_LINES_LISTED)
                c.lines.push_back(line);
            return;
        }
    UnknownClassCount c{name, 1, {}};
    if (line > 0)
        c.lines.push_back(line);
    open->m_counts.push_back(c);
}

// ---------------------------------------------------------------------------
// Pairs

const char kUnwritableKeyText[] =
    "A key or value cannot hold a double quote (\") or a line break: the map file has no way to write them.";

const char kBraceKeyText[] =
    "A key cannot be a brace alone ({ or }): the map compilers and the editor read it as the brace of a block, "
    "not as a key.";

bool IsWritableKeyText(LPCSTR text)
{
    for (const char* p = text; p && *p; ++p)
        if (*p == '"' || *p == '\r' || *p == '\n')
            return false;
    return true;
}

LPCSTR UnwritableKeyReason(LPCSTR key)
{
    if (!IsWritableKeyText(key))
        return kUnwritableKeyText;
    if (key && (key[0] == '{' || key[0] == '}') && key[1] == 0)
        return kBraceKeyText;
    return nullptr;
}

LPCSTR UnwritableValueReason(LPCSTR value)
{
    return IsWritableKeyText(value) ? nullptr : kUnwritableKeyText;
}

// The last guard of the file: a double quote becomes a single one and a line break a blank, so that
// the pairs of the file read back in line.
static void AppendWritable(CString& out, const CString& text)
{
    if (IsWritableKeyText(text)) {
        out += text;
        return;
    }
    CString safe(text);
    safe.Replace('"', '\'');
    safe.Replace('\r', ' ');
    safe.Replace('\n', ' ');
    out += safe;
}

void CKeyValue::Write(CString& out) const
{
    out += "  \"";
    AppendWritable(out, m_key);
    out += "\" \"";
    // The one class whose name the game spells with a capital.
    if (m_key == "classname" && m_value == "item_armorinv")
        out += "item_armorInv";
    else
        AppendWritable(out, m_value);
    out += "\"\r\n";
}

bool ParseOrigin(LPCSTR text, int* xyz, bool* pInRange)
{
    if (pInRange)
        *pInRange = true;
    if (!text)
        return false;
    char* p = const_cast<char*>(text);
    for (int i = 0; i < 3; ++i) {
        while (*p == ' ' || *p == '\t')
            ++p;
        double v;
        if (!ParseNumber(&p, v))
            return false;
        if (pInRange && !RoundsToMapCoordinate(v))
            *pInRange = false;
        xyz[i] = RoundCoord(v);
    }
    return true;
}

static const short kDefaultSize[6] = {-16, 16, -16, 16, -16, 16};

// The box of a point entity at the origin: its class's size around it, within the coordinate
// range (an entity at the range's end has its box end there, not wrap to the far side of the map).
static void BoxAround(const long long* origin, const short* size, short* box)
{
    for (int i = 0; i < 6; ++i)
        box[i] = ClampToMapCoordinate(origin[i / 2] + size[i]);
}

// ---------------------------------------------------------------------------
// Construction

Entity::Entity() : SThing(1, true, false) {}

Entity::Entity(Map* pMap) : SThing(1, true, false), m_pMap(pMap) {}

// A copy belongs to no map: one that is placed into a map takes that map (AddEntity, CopyFrom).
Entity::Entity(const Entity& other) : SThing(1, true, false), m_keptPairs(other.m_keptPairs)
{
    for (POSITION pos = other.m_pairs.GetHeadPosition(); pos;) {
        const CKeyValue* kv = static_cast<const CKeyValue*>(other.m_pairs.GetNext(pos));
        m_pairs.AddTail(new CKeyValue(*kv));
    }
}

Entity::Entity(Map* pMap, CTokenizer& tok, CMapTextRead& read, CBrushBatch* pBatch)
    : SThing(1, true, false), m_pMap(pMap)
{
    ReadBlock(tok, read, nullptr, pBatch);
}

Entity::Entity(CTokenizer& tok, CMapTextRead& read, const short* offset) : SThing(1, true, false)
{
    ReadBlock(tok, read, offset, nullptr);
}

Entity::~Entity()
{
    m_destroying = true;
    DeleteKeyValues();
    // Brushes are detached first, so that their deletion does not come back here.
    while (!m_brushes.IsEmpty()) {
        Brush* b = static_cast<Brush*>(m_brushes.RemoveHead());
        b->SetOwner(nullptr);
        if (m_pMap)
            m_pMap->ForgetObject(b);
        delete b;
    }
    if (m_pMap) {
        if (m_pMap->GetWorldEntity() != this)
            m_pMap->RemoveEntity(this);
        m_pMap->ForgetObject(this);
    }
}

Entity* Entity::CopyFrom(Map* pMap, CPtrList& objects, const Entity& from)
{
    Entity* e = new Entity(pMap);
    e->SetSelected(true);
    // The pairs first: taking the last brush from its owner may delete that owner,
    // and the template may be that owner.
    e->CopyKeyValues(from);
    // Out of their entities before the brushes leave them: an entity that held them would stay.
    std::vector<CarriedBrush> carried = TakeKeptBrushesOfWhole(objects);
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        SThing* t = static_cast<SThing*>(objects.GetNext(pos));
        if (t->GetKind() != 0)
            continue;
        Brush* b = static_cast<Brush*>(t);
        if (b->GetOwner())
            b->GetOwner()->RemoveBrush(b);
        b->SetOwner(e);
        e->m_brushes.AddTail(b);
    }
    e->PlaceCarriedBrushes(carried);
    return e;
}

void Entity::CopyKeyValues(const Entity& other)
{
    if (&other == this)
        return;
    DeleteKeyValues();
    for (POSITION pos = other.m_pairs.GetHeadPosition(); pos;) {
        const CKeyValue* kv = static_cast<const CKeyValue*>(other.m_pairs.GetNext(pos));
        m_pairs.AddTail(new CKeyValue(*kv));
    }
    m_keptPairs = other.m_keptPairs;
}

void Entity::ClearPairsAndKeptPairs()
{
    DeleteKeyValues();
    m_keptPairs.clear();
}

std::vector<Entity::CarriedBrush> Entity::TakeKeptBrushesOfWhole(const CPtrList& objects)
{
    // How many of each entity's brushes are among the objects, in the order the entities come.
    std::vector<std::pair<Entity*, int>> owners;
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        const SThing* t = static_cast<const SThing*>(objects.GetNext(pos));
        Entity* owner = t->GetKind() == 0 ? static_cast<const Brush*>(t)->GetOwner() : nullptr;
        if (!owner || owner->m_kept.empty() || (owner->m_pMap && owner->m_pMap->GetWorldEntity() == owner))
            continue;
        auto it = std::find_if(owners.begin(), owners.end(),
                               [owner](const std::pair<Entity*, int>& o) { return o.first == owner; });
        if (it == owners.end())
            owners.emplace_back(owner, 1);
        else
            ++it->second;
    }
    std::vector<CarriedBrush> carried;
    for (const auto& o : owners) {
        Entity& old = *o.first;
        if (o.second != old.m_brushes.GetCount())
            continue;
        std::vector<const Brush*> brushes;
        for (POSITION pos = old.m_brushes.GetHeadPosition(); pos;)
            brushes.push_back(static_cast<const Brush*>(old.m_brushes.GetNext(pos)));
        for (const KeptBrush& k : old.m_kept) {
            const bool before = k.before >= 0 && k.before < static_cast<int>(brushes.size());
            carried.push_back({k, before ? brushes[static_cast<size_t>(k.before)] : nullptr,
                               brushes.empty() ? nullptr : brushes.back()});
        }
        old.m_kept.clear();
    }
    return carried;
}

void Entity::PlaceCarriedBrushes(std::vector<CarriedBrush>& carried)
{
    if (carried.empty())
        return;
    auto indexOf = [this](const Brush* b) {
        int i = 0;
        for (POSITION pos = m_brushes.GetHeadPosition(); pos; ++i)
            if (m_brushes.GetNext(pos) == b)
                return i;
        return -1;
    };
    for (CarriedBrush& c : carried) {
        const int next = c.next ? indexOf(c.next) : -1;
        const int last = !c.next && c.last ? indexOf(c.last) : -1;
        c.kept.before = next >= 0 ? next : last >= 0 ? last + 1 : m_brushes.GetCount();
        m_kept.push_back(c.kept);
    }
    // In the order of the brushes they stand before, those of one place in the order they came.
    std::stable_sort(m_kept.begin(), m_kept.end(),
                     [](const KeptBrush& a, const KeptBrush& b) { return a.before < b.before; });
}

// ---------------------------------------------------------------------------
// Pairs

bool Entity::AddKeyValue(LPCSTR key, LPCSTR value)
{
    if (UnwritableKeyReason(key) || UnwritableValueReason(value))
        return false;
    m_pairs.AddTail(new CKeyValue(key, value));
    return true;
}

const CString* Entity::FindValue(LPCSTR key) const
{
    for (POSITION pos = m_pairs.GetHeadPosition(); pos;) {
        const CKeyValue* kv = static_cast<const CKeyValue*>(m_pairs.GetNext(pos));
        if (kv->GetKey() == key)
            return &kv->GetValue();
    }
    return nullptr;
}

LPCSTR Entity::ValueForKey(LPCSTR key) const
{
    const CString* v = FindValue(key);
    return v ? static_cast<LPCSTR>(*v) : "";
}

Entity::SetResult Entity::SetValueForKey(LPCSTR key, LPCSTR value)
{
    for (POSITION pos = m_pairs.GetHeadPosition(); pos;) {
        CKeyValue* kv = static_cast<CKeyValue*>(m_pairs.GetNext(pos));
        if (kv->GetKey() == key) {
            if (UnwritableValueReason(value))
                return VALUE_REFUSED;
            kv->SetValue(value);
            return VALUE_SET;
        }
    }
    return UnwritableKeyReason(key) || UnwritableValueReason(value) ? VALUE_REFUSED : KEY_MISSING;
}

BOOL Entity::RemoveKey(LPCSTR key)
{
    int index = 0;
    for (POSITION pos = m_pairs.GetHeadPosition(); pos; ++index) {
        POSITION here = pos;
        CKeyValue* kv = static_cast<CKeyValue*>(m_pairs.GetNext(pos));
        if (kv->GetKey() == key) {
            // The pairs kept as read after it stay after the pairs that come before them.
            for (KeptPair& k : m_keptPairs)
                if (k.before > index)
                    --k.before;
            m_pairs.RemoveAt(here);
            delete kv;
            return TRUE;
        }
    }
    return FALSE;
}

void Entity::DeleteKeyValues()
{
    while (!m_pairs.IsEmpty())
        delete static_cast<CKeyValue*>(m_pairs.RemoveHead());
}

// ---------------------------------------------------------------------------
// Brushes

void Entity::AddBrush(Brush* pBrush)
{
    m_brushes.AddTail(pBrush);
}

void Entity::RemoveBrush(Brush* pBrush)
{
    POSITION pos = m_brushes.Find(pBrush);
    if (!pos)
        return;
    // The brushes kept as text after it stay after the brushes that come before them.
    if (!m_kept.empty()) {
        int index = 0;
        for (POSITION p = m_brushes.GetHeadPosition(); p != pos; m_brushes.GetNext(p))
            ++index;
        for (KeptBrush& k : m_kept)
            if (k.before > index)
                --k.before;
    }
    m_brushes.RemoveAt(pos);
    if (m_pMap)
        m_pMap->RemoveFromVisible(pBrush);
    if (m_destroying)
        return;
    // The entity goes with its last brush, unless it still holds brushes kept as text.
    if (m_brushes.IsEmpty() && m_kept.empty() && (!m_pMap || m_pMap->GetWorldEntity() != this))
        delete this;
}

void Entity::RemoveAllBrushes()
{
    m_brushes.RemoveAll();
}

void Entity::TakeBrushes(Entity& other, bool select)
{
    for (KeptBrush k : other.m_kept) {
        k.before += m_brushes.GetCount();
        m_kept.push_back(k);
    }
    other.m_kept.clear();
    for (POSITION pos = other.m_brushes.GetHeadPosition(); pos;) {
        Brush* b = static_cast<Brush*>(other.m_brushes.GetNext(pos));
        m_brushes.AddTail(b);
        b->SetOwner(this);
        if (select)
            b->SetSelected(true);
    }
}

void Entity::Select()
{
    if (m_brushes.IsEmpty()) {
        SetSelected(true);
        return;
    }
    for (POSITION pos = m_brushes.GetHeadPosition(); pos;)
        static_cast<Brush*>(m_brushes.GetNext(pos))->SetSelected(true);
}

BOOL Entity::IsSelected() const
{
    if (m_brushes.IsEmpty())
        return SThing::IsSelected();
    for (POSITION pos = m_brushes.GetHeadPosition(); pos;)
        if (static_cast<const Brush*>(m_brushes.GetNext(pos))->IsSelected())
            return TRUE;
    return FALSE;
}

BOOL Entity::IsVisible() const
{
    if (m_brushes.IsEmpty())
        return SThing::IsVisible();
    for (POSITION pos = m_brushes.GetHeadPosition(); pos;)
        if (static_cast<const Brush*>(m_brushes.GetNext(pos))->IsVisible())
            return TRUE;
    return FALSE;
}

// ---------------------------------------------------------------------------
// Reading

CString Entity::ClassNameForReport() const
{
    const CString* cls = FindValue("classname");
    return cls ? *cls : CString(kNoClassName);
}

// A message about the size of an entity read from text: told once per read for all the entities
// it concerns, with their lines (see CMapReadReport).
void Entity::TellEntity(LPCSTR format, const CString& className) const
{
    CString text;
    text.Format(format, static_cast<LPCSTR>(className));
    CMapReadReport::NoteMessage(text, m_line);
}

void Entity::SizeFromClass(const short* offset)
{
    const CString* origin = FindValue("origin");
    if (origin && !m_brushes.IsEmpty())
        TellEntity("The entity %s contains an origin and brushes,\nthe origin will be ignored.", ClassNameForReport());
    if (!origin)
        return;
    int o[3];
    short off[3] = {0, 0, 0};
    if (offset)
        for (int a = 0; a < 3; ++a)
            off[a] = offset[a];
    bool inRange = true;
    if (!ParseOrigin(*origin, o, &inRange)) {
        if (offset)
            TellEntity("The entity %s contains an invalid origin statement.\nDefaulting to 32x32x32 entity size.",
                       ClassNameForReport());
        else
            TellEntity("The entity %s contains an invalid origin statement.\n"
                       "Defaulting to 32x32x32 entity size centered at the origin.",
                       ClassNameForReport());
        const long long at[3] = {off[0], off[1], off[2]};
        BoxAround(at, kDefaultSize, m_box);
        for (int a = 0; a < 3; ++a)
            m_centre[a] = off[a];
        return;
    }
    for (int a = 0; a < 3; ++a) {
        o[a] += off[a];
        if (!IsMapCoordinate(o[a])) {
            inRange = false;
            o[a] = ClampToMapCoordinate(o[a]);
        }
    }
    const CString* cls = FindValue("classname");
    const short* size = kDefaultSize;
    if (!cls) {
        TellEntity("The origin for an entity was found, but the entity didn't have\n"
                   "a classname associated with it.  Defaulting to a size of 32x32x32\n"
                   "centered at the origin",
                   CString());
        if (!offset)
            o[0] = o[1] = o[2] = 0;
    } else {
        const EntityClass* rec = nullptr;
        if (!GetEditorServices()->LookupEntityClass(*cls, rec))
            CUnknownClassReport::Count(*cls, m_line);
        else if (!rec)
            TellEntity("The entity %s appears to contain an invalid size.\nDefaulting to 32x32x32 size.", *cls);
        else
            size = rec->size;
    }
    // Drawn, picked and moved from the range's end, where its box stops: the read says so, as it
    // does of the brushes whose points lie past the range. A read into the map places it there.
    if (!inRange && m_brushes.IsEmpty() && (cls || offset))
        TellEntity(offset ? "The origin of the entity %s lies outside the map's coordinate range (-32768 to 32767).\n"
                            "It was placed at the range's end."
                          : "The origin of the entity %s lies outside the map's coordinate range (-32768 to 32767).\n"
                            "It is shown at the range's end and moved from there; unless it is moved, its origin is "
                            "written back as read.",
                   ClassNameForReport());
    const long long at[3] = {o[0], o[1], o[2]};
    BoxAround(at, size, m_box);
    ComputeCentre();
    if (offset) {
        for (int a = 0; a < 3; ++a)
            m_centre[a] = static_cast<short>(o[a]);
        CString text;
        text.Format("%d %d %d", o[0], o[1], o[2]);
        SetValueForKey("origin", text);
    }
}

// ---------------------------------------------------------------------------
// Moving

bool Entity::PlanMove(MoveKind kind, int a, int b, int c, int viewType, long long* from, long long* to,
                      const short*& size, bool& known, bool tell) const
{
    int o[3];
    const CString* origin = FindValue("origin");
    if (!origin || !ParseOrigin(*origin, o)) {
        if (tell)
            Report().Box(MB_OK, "The entity %s contains an invalid origin statement.\nMove not performed.",
                         static_cast<LPCSTR>(ClassNameForReport()));
        return false;
    }
    for (int i = 0; i < 3; ++i)
        from[i] = to[i] = o[i];
    if (!MovedPoint(kind, a, b, c, viewType, to) && tell)
        Report().Box(MB_OK, "Call to Move entity with unsupported type of %d\n", viewType);
    const CString* cls = FindValue("classname");
    if (!cls) {
        if (tell)
            Report().Box(MB_OK, "The origin for an entity was found, but the entity didn't have\n"
                                "a classname associated with it. Move not performed.");
        return false;
    }
    const EntityClass* rec = nullptr;
    known = GetEditorServices()->LookupEntityClass(*cls, rec) != FALSE;
    if (known && !rec) {
        if (tell)
            Report().Box(MB_OK, "The entity %s appears to contain an invalid size.\nMove not performed.",
                         static_cast<LPCSTR>(*cls));
        return false;
    }
    size = rec ? rec->size : kDefaultSize;
    return true;
}

bool Entity::MoveFits(MoveKind kind, int a, int b, int c, int viewType) const
{
    long long from[3], to[3];
    const short* size = nullptr;
    bool known = false;
    if (!PlanMove(kind, a, b, c, viewType, from, to, size, known, false))
        return true;
    return IsMapCoordinate(to[0]) && IsMapCoordinate(to[1]) && IsMapCoordinate(to[2]);
}

bool Entity::CanMove() const
{
    long long from[3], to[3];
    const short* size = nullptr;
    bool known = false;
    return PlanMove(TRANSLATE, 0, 0, 0, 0, from, to, size, known, false);
}

void Entity::MoveOrigin(MoveKind kind, int a, int b, int c, int viewType)
{
    long long from[3], to[3];
    const short* size = nullptr;
    bool known = false;
    if (!PlanMove(kind, a, b, c, viewType, from, to, size, known, true))
        return;
    if (!IsMapCoordinate(to[0]) || !IsMapCoordinate(to[1]) || !IsMapCoordinate(to[2])) {
        CMoveRangeReport::Count(true);
        return;
    }
    int h = 0, v = 1, d = 2;
    const bool placed = kind == MOVE_TO && ViewAxes(viewType, h, v, d); // MoveTo sets two axes outright
    for (int i = 0; i < 3; ++i)
        m_centre[i] = ClampToMapCoordinate(placed && (i == h || i == v) ? to[i] : m_centre[i] + (to[i] - from[i]));
    // A move of many entities tells once, with the counts (see CUnknownClassReport). A move to a
    // point places what a read has just brought in, and the read has told of its class.
    TakeOrigin(to, size, !known && kind != MOVE_TO);
}

void Entity::TakeOrigin(const long long* to, const short* size, bool tellUnknownClass)
{
    BoxAround(to, size, m_box);
    CString text;
    text.Format("%d %d %d", static_cast<int>(to[0]), static_cast<int>(to[1]), static_cast<int>(to[2]));
    SetValueForKey("origin", text);
    if (tellUnknownClass)
        CUnknownClassReport::Count(*FindValue("classname"));
    // Whatever moved it (a drop places it with a move to a point), the Entity Editor that shows the
    // entity shows where it is: its Apply writes the rows back, origin and all.
    GetEditorServices()->UpdateEntityOrigin(this, text);
}

// The origin placed: exactly where the placement keeps whole points whole, else rounded to the
// nearest whole point. False when it would leave the coordinate range.
static bool PlacedOrigin(const Placement& place, const long long* from, long long* to)
{
    int quarters[3];
    if (place.IsExact(quarters)) {
        for (int a = 0; a < 3; ++a)
            to[a] = from[a];
        place.PlaceExactly(quarters, to);
        return IsMapCoordinate(to[0]) && IsMapCoordinate(to[1]) && IsMapCoordinate(to[2]);
    }
    double p[3] = {static_cast<double>(from[0]), static_cast<double>(from[1]), static_cast<double>(from[2])};
    place.Place(p);
    for (int a = 0; a < 3; ++a) {
        if (!RoundsToMapCoordinate(p[a]))
            return false;
        to[a] = RoundCoord(p[a]);
    }
    return true;
}

bool Entity::PlaceFits(const Placement& place) const
{
    long long from[3], to[3];
    const short* size = nullptr;
    bool known = false;
    if (!m_brushes.IsEmpty() || !PlanMove(TRANSLATE, 0, 0, 0, 0, from, to, size, known, false))
        return true;
    return PlacedOrigin(place, from, to);
}

void Entity::Place(const Placement& place)
{
    long long from[3], to[3];
    const short* size = nullptr;
    bool known = false;
    if (!m_brushes.IsEmpty() || !PlanMove(TRANSLATE, 0, 0, 0, 0, from, to, size, known, true))
        return;
    if (!PlacedOrigin(place, from, to)) {
        CMoveRangeReport::Count(true);
        return;
    }
    for (int i = 0; i < 3; ++i)
        m_centre[i] = ClampToMapCoordinate(m_centre[i] + (to[i] - from[i]));
    TakeOrigin(to, size, !known);
}

bool Entity::FitToOrigin()
{
    long long from[3], to[3];
    const short* size = nullptr;
    bool known = false;
    if (!PlanMove(TRANSLATE, 0, 0, 0, 0, from, to, size, known, true))
        return false;
    BoxAround(from, size, m_box);
    ComputeCentre();
    if (!known)
        CUnknownClassReport::Count(*FindValue("classname"));
    return true;
}

void Entity::MoveTo(int x, int y, int viewType)
{
    MoveOrigin(MOVE_TO, x, y, 0, viewType);
}

void Entity::Move(int dx, int dy, int viewType)
{
    MoveOrigin(MOVE, dx, dy, 0, viewType);
}

void Entity::MoveDepth(int d, int viewType)
{
    MoveOrigin(MOVE_DEPTH, d, 0, 0, viewType);
}

void Entity::Translate(int dx, int dy, int dz)
{
    MoveOrigin(TRANSLATE, dx, dy, dz, 0);
}

void Entity::Scale(int, int, int)
{
    Report().Box(MB_OK, "A brushless entity cannot be scaled.");
}

bool Entity::PlanTurn(int cx, int cy, double angle, short* centre, long long* origin, bool& hasOrigin) const
{
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    auto turn = [&](long long& x, long long& y) {
        const float u = static_cast<float>(x - cx), v = static_cast<float>(y - cy);
        const double nx = std::floor(cx + u * c - v * s + 0.5f);
        const double ny = std::floor(cy + u * s + v * c + 0.5f);
        if (!(nx >= -32768 && nx <= 32767 && ny >= -32768 && ny <= 32767))
            return false;
        x = static_cast<long long>(nx);
        y = static_cast<long long>(ny);
        return true;
    };
    long long x = m_centre[0], y = m_centre[1];
    if (!turn(x, y))
        return false;
    centre[0] = static_cast<short>(x);
    centre[1] = static_cast<short>(y);
    centre[2] = m_centre[2];
    // The box keeps its half extents around the new centre.
    for (int a = 0; a < 3; ++a) {
        const int half = (m_box[a * 2 + 1] - m_box[a * 2]) / 2;
        if (!IsMapCoordinate(centre[a] - half) || !IsMapCoordinate(centre[a] + half))
            return false;
    }
    int o[3];
    const CString* text = FindValue("origin");
    hasOrigin = text && ParseOrigin(*text, o);
    if (!hasOrigin)
        return true;
    for (int a = 0; a < 3; ++a)
        origin[a] = o[a];
    return turn(origin[0], origin[1]);
}

bool Entity::RotateFits(int cx, int cy, double angle, int viewType) const
{
    if (!m_brushes.IsEmpty() || viewType != VIEW_XY)
        return true;
    short centre[3];
    long long origin[3];
    bool hasOrigin = false;
    return PlanTurn(cx, cy, angle, centre, origin, hasOrigin);
}

// A point entity turns about a point of the top view; its "origin" turns with it, so
// that the rotation survives saving and the next move.
void Entity::Rotate(int cx, int cy, double angle, int viewType)
{
    if (!m_brushes.IsEmpty() || viewType != VIEW_XY)
        return;
    short centre[3];
    long long origin[3];
    bool hasOrigin = false;
    if (!PlanTurn(cx, cy, angle, centre, origin, hasOrigin)) {
        CMoveRangeReport::Count(true);
        return;
    }
    m_centre[0] = centre[0];
    m_centre[1] = centre[1];
    RecenterBounds();
    if (hasOrigin) {
        CString text;
        text.Format("%d %d %d", static_cast<int>(origin[0]), static_cast<int>(origin[1]), static_cast<int>(origin[2]));
        SetValueForKey("origin", text);
        GetEditorServices()->UpdateEntityOrigin(this, text);
    }
}

bool Entity::OriginInRange() const
{
    int o[3];
    bool inRange = true;
    const CString* text = FindValue("origin");
    return !text || !ParseOrigin(*text, o, &inRange) || inRange;
}

// ---------------------------------------------------------------------------
// Writing

bool HoldsNulByte(const CString& text)
{
    return std::memchr(static_cast<LPCSTR>(text), 0, static_cast<size_t>(text.GetLength())) != nullptr;
}

// A brush kept as its text is written as read, but for its NUL bytes, which are written as blanks:
// the map compilers take a NUL for the end of the file and would read no further.
static void AppendKeptText(CString& out, const CString& text)
{
    if (!HoldsNulByte(text)) {
        out += text;
        return;
    }
    CString safe(text);
    for (int i = 0; i < safe.GetLength(); ++i)
        if (safe[i] == 0)
            safe.SetAt(i, ' ');
    out += safe;
}

// The texts kept as read (brushes or pairs) from next on whose place comes before the item
// numbered before (their places are counted among the items that are not kept).
template <class KeptList>
static void WriteKeptBefore(CString& out, const KeptList& kept, size_t& next, int before,
                            std::vector<Entity::WrittenItem>* items, Entity::WrittenItem::Kind kind)
{
    for (; next < kept.size() && kept[next].before <= before; ++next) {
        out += "  ";
        const int from = out.GetLength();
        AppendKeptText(out, kept[next].text);
        if (items)
            items->push_back({kind, from, out.GetLength()});
        out += "\r\n";
    }
}

bool Entity::WritesTokenTheCompilersRefuseFirst() const
{
    // The pairs written before any text kept as read: the entity's "{" and lines of a quoted key and
    // value each, which hold no double quote, line end or NUL byte; the compilers' tokens stand there
    // as written.
    const int unkept = m_keptPairs.empty() ? INT_MAX : m_keptPairs.front().before;
    int pair = 0;
    for (POSITION pos = m_pairs.GetHeadPosition(); pos && pair < unkept; ++pair) {
        const CKeyValue* kv = static_cast<const CKeyValue*>(m_pairs.GetNext(pos));
        if (static_cast<size_t>(kv->GetKey().GetLength()) > MapToken::kCompilerTokenBytes ||
            static_cast<size_t>(kv->GetValue().GetLength()) > MapToken::kCompilerTokenBytes)
            return true;
    }
    return false;
}

void Entity::Write(CString& out, bool includeInvalid, std::vector<WrittenItem>* items) const
{
    out += "{\r\n";
    // The pairs kept as read go back in their places among the others.
    size_t keptPair = 0;
    int pair = 0;
    for (POSITION pos = m_pairs.GetHeadPosition(); pos; ++pair) {
        WriteKeptBefore(out, m_keptPairs, keptPair, pair, items, WrittenItem::KEPT_PAIR);
        const int from = out.GetLength() + 2;
        static_cast<const CKeyValue*>(m_pairs.GetNext(pos))->Write(out);
        if (items)
            items->push_back({WrittenItem::PAIR, from, out.GetLength() - 2});
    }
    WriteKeptBefore(out, m_keptPairs, keptPair, INT_MAX, items, WrittenItem::KEPT_PAIR);
    size_t kept = 0;
    auto writeKept = [&](int before) { WriteKeptBefore(out, m_kept, kept, before, items, WrittenItem::KEPT_BRUSH); };
    int index = 0;
    for (POSITION pos = m_brushes.GetHeadPosition(); pos; ++index) {
        writeKept(index);
        const Brush* b = static_cast<const Brush*>(m_brushes.GetNext(pos));
        // A brush that fails its validity test is left out, not written empty.
        if (!includeInvalid && !b->IsValid())
            continue;
        const int from = out.GetLength() + 2;
        out += "  {\r\n";
        // Its validity is known by now: the brush does not test it again.
        b->Write(out, true);
        out += "  }\r\n";
        if (items)
            items->push_back({WrittenItem::BRUSH, from, out.GetLength() - 2});
    }
    writeKept(INT_MAX);
    out += "}\r\n";
}
