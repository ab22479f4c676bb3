/*
 * Gives every map object its flags, box, centre and serial, and does the point arithmetic that
 * object moves and copies share. The constructor turns a kind code into one flag bit and takes the
 * next serial from the installed services' counter. MovedPoint computes where a point lands after
 * one of the four moves, in 64 bits, without changing any object. Placement scales about a centre,
 * turns about x, then y, then z around its pivot, and finally moves the point. IsExact decides
 * whether PlaceExactly can do the same job with whole quarter turns on integers.
 */
#include "Thing.h"
#include "Services.h"
#include "Reporter.h"
#include <cmath>

SThing::SThing(int kind, bool visible, bool selected)
{
    // Kind 0 is a brush and 1 an entity; any other code becomes FLAG_OTHER, which GetKind reports
    // as -1.
    m_flags = kind == 0 ? FLAG_BRUSH : kind == 1 ? FLAG_ENTITY : FLAG_OTHER;
    if (visible)
        m_flags |= FLAG_VISIBLE;
    if (selected)
        m_flags |= FLAG_SELECTED;
    // Each construction advances the shared 16-bit counter, so the serial wraps after 65536
    // objects.
    m_serial = GetEditorServices()->NextObjectSerial();
}

void SThing::SetVisible(bool visible)
{
    m_flags = visible ? (m_flags | FLAG_VISIBLE) : (m_flags & ~FLAG_VISIBLE);
}

void SThing::SetSelected(bool selected)
{
    m_flags = selected ? (m_flags | FLAG_SELECTED) : (m_flags & ~FLAG_SELECTED);
}

void SThing::SetBounds(const short* box)
{
    for (int i = 0; i < 6; ++i)
        m_box[i] = box[i];
    ComputeCentre();
}

void SThing::ComputeCentre()
{
    for (int a = 0; a < 3; ++a) {
        int mn = m_box[a * 2], mx = m_box[a * 2 + 1];
        // The sum is done in int, so a span of -32768..32767 cannot overflow, and the division
        // truncates toward zero. For example, a box from -3 to 0 gets centre -3 + 3/2 = -2.
        m_centre[a] = static_cast<short>(mn + (mx - mn) / 2);
    }
}

int SThing::GetKind() const
{
    if (m_flags & FLAG_BRUSH)
        return 0;
    if (m_flags & FLAG_ENTITY)
        return 1;
    return -1;
}

bool ViewAxes(int viewType, int& first, int& second, int& depth)
{
    switch (viewType) {
    case VIEW_XY: first = 0; second = 1; depth = 2; return true;
    case VIEW_XZ: first = 0; second = 2; depth = 1; return true;
    case VIEW_YZ: first = 1; second = 2; depth = 0; return true;
    default: return false;
    }
}

bool MovedPoint(SThing::MoveKind kind, int a, int b, int c, int viewType, long long* point)
{
    // Translate uses all three axes, so it needs no view type and never fails.
    if (kind == SThing::TRANSLATE) {
        point[0] += a;
        point[1] += b;
        point[2] += c;
        return true;
    }
    int h, v, d;
    if (!ViewAxes(viewType, h, v, d))
        return false;
    switch (kind) {
    case SThing::MOVE_TO: point[h] = a; point[v] = b; break;
    case SThing::MOVE: point[h] += a; point[v] += b; break;
    // MOVE_DEPTH uses only a and shifts the view's depth axis.
    default: point[d] += a; break;
    }
    return true;
}

void SThing::GetDepthExtents(short& min, short& max, int viewType) const
{
    int a, b, d;
    if (!ViewAxes(viewType, a, b, d)) {
        // For a view that is not a plane, min and max are left untouched, so callers must set them
        // first.
        Report().Box(MB_OK, "Call to GetDepthExtents with unsupported type of %d\n", viewType);
        return;
    }
    min = m_box[d * 2];
    max = m_box[d * 2 + 1];
}

void SThing::RecenterBounds()
{
    for (int a = 0; a < 3; ++a) {
        // The half width truncates, so an odd width loses a unit. A box 0..5 with centre 2 becomes
        // 0..4.
        int half = (m_box[a * 2 + 1] - m_box[a * 2]) / 2;
        m_box[a * 2] = static_cast<short>(m_centre[a] - half);
        m_box[a * 2 + 1] = static_cast<short>(m_centre[a] + half);
    }
}

int QuarterTurns(double angle)
{
    const double turns = angle / (std::acos(-1.0) / 2);
    const double whole = std::floor(turns + 0.5);
    // Not a number, no whole number of quarter turns, or so many that they cannot be counted.
    if (!(std::fabs(turns - whole) < 1e-9) || std::fabs(whole) > 1e6)
        return -1;
    // Negative counts wrap into 0..3. For -π/2, whole is -1 and ((-1 % 4) + 4) % 4 gives 3.
    return static_cast<int>(((static_cast<long long>(whole) % 4) + 4) % 4);
}

void TurnQuarters(long long cu, long long cv, int quarter, long long& u, long long& v)
{
    const long long du = u - cu, dv = v - cv;
    // Each quarter turns the offset (du, dv) to (-dv, du). For example, (1, 0) becomes (0, 1)
    // after one quarter, so u turns toward v.
    const long long us[4] = {cu + du, cu - dv, cu - du, cu + dv};
    const long long vs[4] = {cv + dv, cv + du, cv - dv, cv - du};
    u = us[quarter];
    v = vs[quarter];
}

// The axes that the turn about x, y and z takes one toward the other.
static const int kTurnAxes[3][2] = {{1, 2}, {2, 0}, {0, 1}};

void Placement::Place(double* p) const
{
    for (int a = 0; a < 3; ++a)
        p[a] = centre[a] + (p[a] - centre[a]) * factor[a];
    // Each turn starts from the coordinates the previous scale or turn produced, so the order x,
    // y, z matters.
    for (int axis = 0; axis < 3; ++axis) {
        if (angle[axis] == 0)
            continue;
        const int u = kTurnAxes[axis][0], v = kTurnAxes[axis][1];
        const double cu = static_cast<double>(pivot[u]), cv = static_cast<double>(pivot[v]);
        TurnOffset(cu, cv, p[u] - cu, p[v] - cv, std::cos(angle[axis]), std::sin(angle[axis]), p[u], p[v]);
    }
    for (int a = 0; a < 3; ++a)
        p[a] += static_cast<double>(move[a]);
}

void Placement::PlaceNormal(double* n) const
{
    // A plane's normal takes the inverse of the scale: a face that the scale flattens stands up.
    for (int a = 0; a < 3; ++a)
        n[a] /= factor[a];
    for (int axis = 0; axis < 3; ++axis) {
        if (angle[axis] == 0)
            continue;
        const int u = kTurnAxes[axis][0], v = kTurnAxes[axis][1];
        TurnOffset(0, 0, n[u], n[v], std::cos(angle[axis]), std::sin(angle[axis]), n[u], n[v]);
    }
}

bool Placement::IsExact(int* quarters) const
{
    for (int a = 0; a < 3; ++a) {
        quarters[a] = QuarterTurns(angle[a]);
        // The loop returns at the first failing axis, so quarters is filled only up to that axis.
        if (factor[a] != 1 || quarters[a] < 0)
            return false;
    }
    return true;
}

void Placement::PlaceExactly(const int* quarters, long long* p) const
{
    for (int axis = 0; axis < 3; ++axis) {
        const int u = kTurnAxes[axis][0], v = kTurnAxes[axis][1];
        // A count of 0 leaves the point as it is, so no axis needs skipping; the axis order
        // matches Place.
        TurnQuarters(pivot[u], pivot[v], quarters[axis], p[u], p[v]);
    }
    for (int a = 0; a < 3; ++a)
        p[a] += move[a];
}
