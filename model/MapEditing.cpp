// Edits of the selection behind the plane views' commands.
#include "MapEditing.h"
#include "Brush.h"
#include "Entity.h"
#include "Map.h"
#include <cmath>

namespace {

// Kind 1 is taken as the entity itself and any other kind as a brush whose owner is returned; a
// null object gives null, so callers skip it.
Entity* OwnerEntity(SThing* t)
{
    if (!t)
        return nullptr;
    return t->GetKind() == 1 ? static_cast<Entity*>(t) : static_cast<Brush*>(t)->GetOwner();
}

// Overwrites an existing key in place and adds the pair only when SetValueForKey reports
// KEY_MISSING, so a key is never added twice.
void SetOrAddValue(Entity* e, LPCSTR key, LPCSTR value)
{
    if (e->SetValueForKey(key, value) == Entity::KEY_MISSING)
        e->AddKeyValue(key, value);
}

} // namespace

// ---------------------------------------------------------------------------
// Edits made whole or not at all

void CObjectEdit::Add(SThing* t, std::function<bool()> fits, std::function<void()> make)
{
    // Changes are only stored here, in the order added; nothing is checked or made until
    // CountRefused or Apply.
    m_changes.push_back(Change{t, std::move(fits), std::move(make)});
}

// Both lambdas copy the arguments and the object pointer, so the object must still exist when
// Apply runs.
void CObjectEdit::AddMove(SThing* t, SThing::MoveKind kind, int a, int b, int c, int viewType)
{
    Add(
        t,
        [=] {
            // Kind 0 is checked as a brush and kind 1 as an entity; any other kind always fits.
            if (t->GetKind() == 0)
                return static_cast<const Brush*>(t)->MoveFits(kind, a, b, c, viewType);
            if (t->GetKind() == 1)
                return static_cast<const Entity*>(t)->MoveFits(kind, a, b, c, viewType);
            return true;
        },
        [=] {
            // MOVE_TO and MOVE use a and b on the view's axes, MOVE_DEPTH uses only a, and
            // TRANSLATE uses a, b, c as world deltas and ignores viewType.
            switch (kind) {
            case SThing::MOVE_TO: t->MoveTo(a, b, viewType); break;
            case SThing::MOVE: t->Move(a, b, viewType); break;
            case SThing::MOVE_DEPTH: t->MoveDepth(a, viewType); break;
            case SThing::TRANSLATE: t->Translate(a, b, c); break;
            }
        });
}

void CObjectEdit::AddSelectionMove(Map* pMap, SThing::MoveKind kind, int a, int b, int c, int viewType)
{
    // Each selected object gets its own change with the same arguments, so one object past the
    // range refuses the whole selection.
    for (POSITION pos = pMap->GetSelection().GetHeadPosition(); pos;)
        AddMove(static_cast<SThing*>(pMap->GetSelection().GetNext(pos)), kind, a, b, c, viewType);
}

void CObjectEdit::AddRotate(SThing* t, int cx, int cy, double angle, int viewType)
{
    Add(
        t,
        [=] {
            if (t->GetKind() == 0)
                return static_cast<const Brush*>(t)->RotateFits(cx, cy, angle, viewType);
            if (t->GetKind() == 1)
                return static_cast<const Entity*>(t)->RotateFits(cx, cy, angle, viewType);
            return true;
        },
        [=] { t->Rotate(cx, cy, angle, viewType); });
}

void CObjectEdit::AddPlace(SThing* t, const Placement& place)
{
    Add(
        t,
        [=] {
            if (t->GetKind() == 0)
                return static_cast<const Brush*>(t)->PlaceFits(place);
            if (t->GetKind() == 1)
                return static_cast<const Entity*>(t)->PlaceFits(place);
            return true;
        },
        [=] {
            if (t->GetKind() == 0)
                static_cast<Brush*>(t)->Place(place);
            else if (t->GetKind() == 1)
                static_cast<Entity*>(t)->Place(place);
        });
}

// Runs every change's fits test and counts the failures by object kind. For example, two brushes
// and one entity refused return 3, with *brushes 2 and *entities 1. Either pointer may be null.
int CObjectEdit::CountRefused(int* brushes, int* entities) const
{
    int b = 0, e = 0, other = 0;
    for (const Change& c : m_changes)
        if (!c.fits())
            ++(c.object->GetKind() == 0 ? b : c.object->GetKind() == 1 ? e : other);
    if (brushes)
        *brushes = b;
    if (entities)
        *entities = e;
    return b + e + other;
}

BOOL CObjectEdit::Apply()
{
    int brushes = 0, entities = 0;
    const int refused = CountRefused(&brushes, &entities);
    // All tests run before any change is made, so one refusal leaves every object as it was.
    if (refused > 0) {
        CMoveRangeReport::CountEdit(brushes, entities, static_cast<int>(m_changes.size()) - brushes - entities);
        return FALSE;
    }
    // Changes are made in the order they were added. A geometry error is caught per change, so
    // later changes still run and Apply still returns TRUE.
    for (const Change& c : m_changes) {
        try {
            c.make();
        } catch (CBrushGeometryError&) {
            // The brush's transform has put it back as it was.
        }
    }
    return TRUE;
}

int AssignSelectionToWorld(Map* pMap)
{
    // Without a map or a world entity there is nowhere to move brushes, so nothing changes.
    Entity* world = pMap ? pMap->GetWorldEntity() : nullptr;
    if (!world)
        return 0;
    int moved = 0;
    // A copy: removing a brush may delete its entity, which never changes the selection list
    // itself, but the walk must not depend on it.
    CPtrList selected;
    selected.AddTail(&pMap->GetSelection());
    for (POSITION pos = selected.GetHeadPosition(); pos;) {
        SThing* t = static_cast<SThing*>(selected.GetNext(pos));
        if (t->GetKind() != 0)
            continue; // point entities have no brushes to give
        Brush* b = static_cast<Brush*>(t);
        Entity* owner = b->GetOwner();
        // Brushes already in the world are skipped and not counted.
        if (owner == world)
            continue;
        if (owner)
            owner->RemoveBrush(b); // an entity left without brushes goes
        world->AddBrush(b);
        b->SetOwner(world);
        pMap->SetModifiedFlag(TRUE);
        ++moved;
    }
    // The rebuild runs once after the loop, and only when at least one brush changed owner.
    if (moved)
        pMap->ObjectsRebuilt(); // the moved brushes left the visible lists with their owners
    return moved;
}

// A box is min/max pairs per axis: b[axis*2] is the minimum and b[axis*2+1] the maximum. delta is
// indexed by world axis, and only the view's horizontal or vertical entry is set. An unknown view
// falls back to the XY axes. Example: ALIGN_LEFT with reference min 0 and box min 64 on h gives
// delta[h] = -64.
void AlignOffset(AlignKind kind, int viewType, const short* ref, const short* box, int* delta)
{
    int h, v, d;
    if (!ViewAxes(viewType, h, v, d))
        ViewAxes(VIEW_XY, h, v, d);
    delta[0] = delta[1] = delta[2] = 0;
    // Integer division truncates toward zero, as the centres are defined.
    auto centre = [](const short* b, int axis) { return (b[axis * 2] + b[axis * 2 + 1]) / 2; };
    switch (kind) {
    case ALIGN_LEFT: delta[h] = ref[h * 2] - box[h * 2]; break;
    case ALIGN_RIGHT: delta[h] = ref[h * 2 + 1] - box[h * 2 + 1]; break;
    // Top compares maxima and bottom compares minima on the view's vertical axis.
    case ALIGN_TOP: delta[v] = ref[v * 2 + 1] - box[v * 2 + 1]; break;
    case ALIGN_BOTTOM: delta[v] = ref[v * 2] - box[v * 2]; break;
    case ALIGN_HORIZONTALLY: delta[h] = centre(ref, h) - centre(box, h); break;
    case ALIGN_VERTICALLY: delta[v] = centre(ref, v) - centre(box, v); break;
    }
}

BOOL AlignSelection(Map* pMap, AlignKind kind, int viewType, short* unionBox)
{
    if (!pMap || pMap->GetSelectionCount() < 2)
        return FALSE;
    short before[6];
    // Bounds are taken before any move so the union box can cover where the objects were.
    pMap->GetSelectionBounds(before);
    CPtrList& sel = pMap->GetSelection();
    POSITION pos = sel.GetHeadPosition();
    short ref[6];
    // The first object in selection order is the reference and is never moved; its bounds are
    // copied before the walk.
    const short* r = static_cast<SThing*>(sel.GetNext(pos))->GetBounds();
    for (int i = 0; i < 6; ++i)
        ref[i] = r[i];
    CObjectEdit edit;
    while (pos) {
        SThing* t = static_cast<SThing*>(sel.GetNext(pos));
        int delta[3];
        AlignOffset(kind, viewType, ref, t->GetBounds(), delta);
        // Objects already in line add no change, so they can never cause a refusal.
        if (delta[0] || delta[1] || delta[2])
            edit.AddMove(t, SThing::TRANSLATE, delta[0], delta[1], delta[2]);
    }
    // On refusal nothing has moved, and unionBox and the modified flag are left untouched.
    if (!edit.Apply())
        return FALSE;
    short after[6];
    pMap->GetSelectionBounds(after);
    if (unionBox)
        Map::UnionBounds(unionBox, before, after);
    pMap->SetModifiedFlag(TRUE);
    return TRUE;
}

// The selector itself and objects already in found are skipped, so repeated calls into one found
// list add no duplicates.
void FindObjectsInside(const Brush& selector, CPtrList& objects, BOOL bFully, CPtrList& found)
{
    const short* s = selector.GetBounds();
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        SThing* t = static_cast<SThing*>(objects.GetNext(pos));
        if (t == &selector || found.Find(t))
            continue;
        const short* b = t->GetBounds();
        bool pass = true;
        // Fully: the box lies within the selector's box on all three axes (shared faces count),
        // and a brush must also pass ContainsBrush.
        if (bFully) {
            for (int axis = 0; axis < 3 && pass; ++axis)
                pass = b[axis * 2] >= s[axis * 2] && b[axis * 2 + 1] <= s[axis * 2 + 1];
            if (pass && t->GetKind() == 0)
                pass = selector.ContainsBrush(*static_cast<Brush*>(t)) != FALSE;
        } else {
            // Partially: entities without an "origin" key are skipped before any box test.
            if (t->GetKind() == 1 && !static_cast<Entity*>(t)->FindValue("origin"))
                continue;
            for (int axis = 0; axis < 3 && pass; ++axis)
                pass = !(b[axis * 2 + 1] < s[axis * 2] || b[axis * 2] > s[axis * 2 + 1]);
            if (pass && t->GetKind() == 0)
                pass = selector.PartlyContainsBrush(*static_cast<Brush*>(t)) != FALSE;
        }
        if (pass)
            found.AddTail(t);
    }
}

// Entity number k gets targetname base+k and target base+(k+1). With base "t" and three entities:
// t1→t2, t2→t3, t3→t4. Several selected brushes of one entity renumber it each time, so it keeps
// the last pair written.
BOOL CreateTargetChain(Map* pMap, LPCSTR base, BOOL bCircular)
{
    if (!pMap || pMap->GetSelectionCount() == 0 || !base)
        return FALSE;
    Entity* first = nullptr;
    Entity* last = nullptr;
    int k = 1;
    for (POSITION pos = pMap->GetSelection().GetHeadPosition(); pos;) {
        Entity* e = OwnerEntity(static_cast<SThing*>(pMap->GetSelection().GetNext(pos)));
        if (!e)
            continue;
        if (!first)
            first = e;
        last = e;
        CString value;
        value.Format("%s%d", base, k);
        SetOrAddValue(e, "targetname", value);
        ++k;
        value.Format("%s%d", base, k);
        SetOrAddValue(e, "target", value);
        pMap->SetModifiedFlag(TRUE);
    }
    // last is null only when no selected object yielded an entity; nothing was changed then.
    if (!last)
        return FALSE;
    // Circular points the last entity back at base1. Otherwise the dangling target and the first
    // name are removed; a single entity loses both keys.
    if (bCircular) {
        CString value;
        value.Format("%s%d", base, 1);
        SetOrAddValue(last, "target", value);
    } else {
        last->RemoveKey("target");
        first->RemoveKey("targetname");
    }
    return TRUE;
}

// The box is x0,x1,y0,y1,z0,z1. Inward with box 0..128 on each axis and w 8 gives a ceiling at z
// 120..128, a floor at z 0..8, and a low-x wall at x 0..8, y 0..128, z 8..120. Overlap is avoided
// by trimming the side walls between floor and ceiling, and the y walls between the x walls.
BOOL ComputeRoomWalls(const short* box, int w, BOOL bInward, short walls[6][6])
{
    if (w < 0)
        return FALSE;
    const int x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3], z0 = box[4], z1 = box[5];
    int in[6][6] = {
        {x0, x1, y0, y1, z1 - w, z1},
        {x0, x1, y0, y1, z0, z0 + w},
        {x0, x0 + w, y0, y1, z0 + w, z1 - w},
        {x1 - w, x1, y0, y1, z0 + w, z1 - w},
        {x0 + w, x1 - w, y0, y0 + w, z0 + w, z1 - w},
        {x0 + w, x1 - w, y1 - w, y1, z0 + w, z1 - w},
    };
    int out[6][6] = {
        {x0 - w, x1 + w, y0 - w, y1 + w, z1, z1 + w},
        {x0 - w, x1 + w, y0 - w, y1 + w, z0 - w, z0},
        {x0 - w, x0, y0 - w, y1 + w, z0, z1},
        {x1, x1 + w, y0 - w, y1 + w, z0, z1},
        {x0, x1, y0 - w, y0, z0, z1},
        {x0, x1, y1, y1 + w, z0, z1},
    };
    int (*src)[6] = bInward ? in : out;
    // Computed wide and checked: 16-bit arithmetic would wrap a wall to the far side of the map.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            if (!IsMapCoordinate(src[i][j]))
                return FALSE;
    // walls is written only after all 36 values pass, so it is untouched on failure.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            walls[i][j] = static_cast<short>(src[i][j]);
    return TRUE;
}

// ComputeRoomWalls does not check this itself. Example: a size of 16 with w 8 fails (16 <= 16); a
// size of 17 passes.
BOOL RoomFitsInside(const short* box, int w)
{
    for (int axis = 0; axis < 3; ++axis)
        if (box[axis * 2 + 1] - box[axis * 2] <= 2 * w)
            return FALSE;
    return TRUE;
}

BOOL BuildRoom(Map* pMap, Brush* pSource, int thickness, BOOL bInward)
{
    Entity* world = pMap ? pMap->GetWorldEntity() : nullptr;
    if (!world || !pSource)
        return FALSE;
    short walls[6][6];
    if (!ComputeRoomWalls(pSource->GetBounds(), thickness, bInward, walls))
        return FALSE;
    // The texture pointer is read before the source brush is deleted.
    Texture* texture = pSource->GetFaceCount() > 0 ? pSource->GetFace(0).texture : nullptr;
    // The source goes through the normal deletion path first (it is the only selected object),
    // so that an emptied brush entity and the current entity are cleared as for any deletion.
    if (pMap->GetSelectionCount() != 1 || pMap->GetSelection().GetHead() != pSource) {
        // If deselection fails, nothing has been deleted yet.
        if (!pMap->DeselectAll())
            return FALSE;
        pMap->SelectObject(pSource, FALSE);
    }
    if (!pMap->DeleteSelection(TRUE))
        return FALSE;
    for (auto& wall : walls) {
        // Each wall is a new brush owned by the world, added and selected.
        Brush* b = new Brush(world, wall);
        if (texture)
            b->SetTexture(texture);
        world->AddBrush(b);
        pMap->SelectObject(b, FALSE);
    }
    pMap->SetModifiedFlag(TRUE);
    pMap->RebuildVisibleList();
    return TRUE;
}

// Example: 2.5 gives 3; -2.5 gives f -2.0 and so -2; -2.7 gives f -2.2, which the cast truncates
// to -2, then the decrement makes it -3.
int ArrayRound(double v)
{
    double f = v + 0.5;
    int i = static_cast<int>(f);
    if (i > f)
        --i; // floor for negative values
    return i;
}

CArrayPlan::CArrayPlan(const short* box, const float* move, const float* degrees, const float* percent)
{
    for (int a = 0; a < 3; ++a) {
        m_move[a] = move[a];
        m_degrees[a] = degrees[a];
        m_percent[a] = percent[a];
        // The centre is exact. The pivot is whole: min + (max-min)/2, so a box from -3 to 0 has
        // centre -1.5 and pivot -2.
        m_base.centre[a] = (static_cast<double>(box[a * 2]) + box[a * 2 + 1]) / 2;
        m_base.pivot[a] = box[a * 2] + (box[a * 2 + 1] - box[a * 2]) / 2;
    }
}

void CArrayPlan::SetPivot(int viewType, int h, int v)
{
    int a, b, d;
    // An unknown view leaves the pivot as it was. The view's depth axis always keeps the box's
    // whole-unit centre.
    if (!ViewAxes(viewType, a, b, d))
        return;
    m_base.pivot[a] = h;
    m_base.pivot[b] = v;
}

Placement CArrayPlan::Step(int i) const
{
    // Each copy starts from the base placement, never from the previous copy. Example: percent 50
    // at i 3 gives factor 0.125, 90 degrees at i 2 gives pi radians (acos(-1) is pi), and move 1.5
    // at i 3 gives 4.5, which rounds to 5.
    Placement p = m_base;
    for (int a = 0; a < 3; ++a) {
        p.factor[a] = std::pow(m_percent[a] / 100.0, i);
        p.angle[a] = m_degrees[a] * i * std::acos(-1.0) / 180.0;
        p.move[a] = ArrayRound(m_move[a] * i);
    }
    return p;
}

// Copies are tried from 1 to count, and the walk stops at the first object that refuses. A count
// of zero or less returns 0 with REFUSED_NONE. Brushes that are not valid, and kinds other than 0
// and 1, are never tested.
int CArrayPlan::FindRefusedCopy(const CPtrList& objects, int count, Refusal& why) const
{
    why = REFUSED_NONE;
    for (int i = 1; i <= count; ++i) {
        const Placement step = Step(i);
        for (POSITION pos = objects.GetHeadPosition(); pos;) {
            const SThing* t = static_cast<const SThing*>(objects.GetNext(pos));
            if (t->GetKind() == 1) {
                if (!static_cast<const Entity*>(t)->PlaceFits(step))
                    why = REFUSED_PAST_RANGE;
            } else if (t->GetKind() == 0 && static_cast<const Brush*>(t)->IsValid()) {
                switch (static_cast<const Brush*>(t)->TryPlace(step)) {
                case Brush::PLACE_MADE: break;
                case Brush::PLACE_PAST_RANGE: why = REFUSED_PAST_RANGE; break;
                case Brush::PLACE_TOO_LARGE: why = REFUSED_TOO_LARGE; break;
                case Brush::PLACE_NOT_VALID: why = REFUSED_NOT_VALID; break;
                }
            }
            if (why != REFUSED_NONE)
                return i;
        }
    }
    return 0;
}
