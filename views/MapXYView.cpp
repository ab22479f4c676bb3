/*
 * Draws the map's objects on a scrollable canvas whose centre is the world origin, projecting
 * world coordinates through the plane's two view axes. A redraw goes through m_rcUpdate: OnPaint
 * or InvalidateBounds sets it, and DrawMap renders that part into an off-screen bitmap before
 * copying it to the window. While DrawCanvas runs, m_sizePaintCanvas holds the canvas size for
 * ProjectOnCanvas; it is reset to zero afterwards. OnUpdate turns other views' hints into full or
 * partial repaints, widening boxes to cover target lines. Copy, cut, paste, clone and OLE drag and
 * drop all pack or read map text, with placement objects deciding where imported objects land.
 */
#include "MapXYView.h"
#include "afxprint.h"
#include "Brush.h"
#include "Entity.h"
#include "Map.h"
#include "MapData.h"
#include "MapEditing.h"
#include "MapFrame.h"
#include "MapZView.h"
#include "Reporter.h"
#include "ViewServices.h"
#include "ViewsRes.h"
#include "EditCommands.h"
#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_DYNCREATE(CMapXYView, CMapView)

BEGIN_MESSAGE_MAP(CMapXYView, CMapView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_UPDATE_COMMAND_UI(ID_PANE_POSITION, OnUpdatePanePosition)
    ON_COMMAND(ID_CREATE_TARGETS, OnCreateTargets)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_CAPTURECHANGED()
    ON_WM_KEYDOWN()
    ON_COMMAND(ID_ROTATE_BY_HAND, OnRotateByHand)
    ON_UPDATE_COMMAND_UI(ID_ROTATE_BY_HAND, OnUpdateRotateByHand)
    ON_COMMAND(ID_CANCEL_OPERATION, OnCancelOperation)
    ON_UPDATE_COMMAND_UI(ID_PANE_SIZE, OnUpdatePaneSizeOrAngle)
END_MESSAGE_MAP()

namespace {

// The two view axes and the depth axis of a plane (0 x, 1 y, 2 z).
void PlaneAxes(int type, int& h, int& v, int& d)
{
    // If the view type is not one ViewAxes knows, the view falls back to x across, y up and z as
    // depth.
    if (!ViewAxes(type, h, v, d)) {
        h = 0;
        v = 1;
        d = 2;
    }
}

// A brush with no owner counts as world geometry, the same as one owned by the map's world entity.
bool IsWorldBrush(Map* pMap, Brush* b)
{
    return b->GetOwner() == nullptr || b->GetOwner() == pMap->GetWorldEntity();
}

// The entity whose keys an object's target line goes by: a point entity its own, a brush its
// owner's.
Entity* TargetKeysOf(SThing* t)
{
    // Kind 0 is treated as a brush. A world brush yields the world entity or null, and
    // CollectTargetLines filters out both.
    return t->GetKind() == 0 ? static_cast<Brush*>(t)->GetOwner() : static_cast<Entity*>(t);
}

// The centre of an object's box (per axis, truncated toward zero), where its target lines end.
void TargetLineEnd(SThing* t, int c[3])
{
    // Worked example: a box running from -10 to 5 on x gives (-10 + 5) / 2 = -2, because -2.5 is
    // truncated toward zero.
    const short* b = t->GetBounds();
    for (int i = 0; i < 3; ++i)
        c[i] = (b[i * 2] + b[i * 2 + 1]) / 2;
}

// The arrow strokes at a target line's middle reach this far from it, in world units.
const int kTargetStrokeLength = 16;

} // namespace

// The list is emptied first, so it comes back empty outside the XY plane or with target paths
// hidden. Each object in the draw list, brush or point entity, is a possible source and a possible
// destination. An entity with three brushes therefore yields three separate line ends.
void CMapXYView::CollectTargetLines(std::vector<TargetLine>& lines) const
{
    lines.clear();
    Map* pMap = GetMap();
    if (!pMap || GetPlaneType() != VIEW_XY || !pMap->GetShowTargetPaths())
        return;
    // Selected objects and objects outside the paint's clip count as well.
    std::vector<SThing*> sources, destinations;
    // GetDrawList is not const, while this method is, so the cast is needed to walk the list.
    CPtrList& list = const_cast<CMapXYView*>(this)->GetDrawList();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        SThing* t = static_cast<SThing*>(list.GetNext(pos));
        Entity* e = TargetKeysOf(t);
        // Brushes of the world entity are skipped; point entities and brushes of other entities
        // are tested.
        if (e && (t->GetKind() != 0 || e != pMap->GetWorldEntity())) {
            if (e->FindValue("target"))
                sources.push_back(t);
            if (e->FindValue("targetname"))
                destinations.push_back(t);
        }
    }
    // Every source is compared with every destination, so the cost grows with the product of the
    // two counts.
    for (SThing* s : sources) {
        CString target = TargetKeysOf(s)->ValueForKey("target");
        for (SThing* dt : destinations) {
            Entity* de = TargetKeysOf(dt);
            if (target != de->ValueForKey("targetname"))
                continue;
            const CString* cls = de->FindValue("classname");
            // A destination without a class name ends the search for this source.
            if (!cls)
                break;
            lines.push_back({s, dt, *cls});
        }
    }
}

// Grows the box in place so that a repaint of it also covers target lines with an end inside it,
// plus the arrow strokes. If no line touches the box, the box is left unchanged.
void CMapXYView::WidenForTargetLines(short box[6]) const
{
    std::vector<TargetLine> lines;
    CollectTargetLines(lines);
    // A moved object's line, old and new, runs from a point inside the box (the box holds the
    // object before and after) to its other end; the strokes stand round the line's middle.
    BOOL widened = FALSE;
    // The work is done in int, so that growing past the 16-bit range cannot wrap before the final
    // clamp.
    int r[6] = {box[0], box[1], box[2], box[3], box[4], box[5]};
    auto inside = [box](const int c[3]) {
        for (int i = 0; i < 3; ++i)
            if (c[i] < box[i * 2] || c[i] > box[i * 2 + 1])
                return false;
        return true;
    };
    for (const TargetLine& line : lines) {
        int a[3], b[3];
        TargetLineEnd(line.source, a);
        TargetLineEnd(line.destination, b);
        // A line whose two ends both lie outside the box is skipped, even when it passes through
        // the box.
        if (!inside(a) && !inside(b))
            continue;
        widened = TRUE;
        for (int i = 0; i < 3; ++i) {
            r[i * 2] = std::min({r[i * 2], a[i], b[i]});
            r[i * 2 + 1] = std::max({r[i * 2 + 1], a[i], b[i]});
        }
    }
    if (!widened)
        return;
    for (int i = 0; i < 6; ++i) {
        // Low bounds move down and high bounds move up by the stroke length. For example, a
        // minimum of -32760 becomes -32776, which the next line clamps to -32768.
        int v = r[i] + (i % 2 ? kTargetStrokeLength : -kTargetStrokeLength);
        box[i] = static_cast<short>(std::max(-32768, std::min(32767, v)));
    }
}

// With m_bFirstScale set, the first SetPlaneScale leaves the scroll position alone instead of
// keeping the previous centre point.
CMapXYView::CMapXYView()
    : m_bFirstScale(1), m_rcUpdate(0, 0, 0, 0), m_rcCanvas(0, 0, 0, 0), m_sizePaintCanvas(0, 0),
      m_ptRotateStart(0, 0), m_ptRotateEnd(0, 0), m_ptRotateCentre(0, 0), m_rotateAngle(-100.0),
      m_nResizeGuard(0), m_bRotatePenReported(FALSE), m_ptHandlePress(0, 0), m_pHandleBrush(nullptr),
      m_nStateBeforePan(-1)
{
    m_axisRestrict[0] = m_axisRestrict[1] = m_axisRestrict[2] = 0;
    // "Scroll Bars" off: the view still scrolls by code, without bars.
    SetShowScrollBars(GetEditorServices()->GetProfileInt("Map Window", "Scroll Bars", 1) != 0);
}

CMapXYView::~CMapXYView()
{
    // Candidates of an unfinished pick (normally handed to the map at once).
    while (!m_entityCandidates.IsEmpty())
        delete static_cast<CycleCandidate*>(m_entityCandidates.RemoveHead());
    while (!m_worldCandidates.IsEmpty())
        delete static_cast<CycleCandidate*>(m_worldCandidates.RemoveHead());
}

// The scale is set first because CenterOnPlayerStart projects through the canvas size that
// SetPlaneScale establishes.
void CMapXYView::OnInitialUpdate()
{
    CMapView::OnInitialUpdate();
    SetPlaneScale(m_scale);
    ApplySnapAngle(m_snapAngle);
    UpdateTitle();
    CenterOnPlayerStart();
    CollectDrawList();
}

// ---------------------------------------------------------------------------
// Scale, grid and angle

void CMapXYView::SetPlaneScale(float scale)
{
    // The canvas is scale × 8192 pixels square with the world origin at its centre, so at any
    // scale it spans world units -4096 to 4096. The point under the client centre is kept as a
    // fraction of the old canvas. Example: old canvas 8192, scroll x 3000, client width 800 gives
    // fx = 3400/8192. At scale 2 the new canvas is 16384, so x scrolls to 6800 - 400 = 6400.
    CSize oldCanvas = GetTotalSize();
    CMapView::SetScale(scale);
    double fx = 0.5, fy = 0.5;
    CRect client(0, 0, 0, 0);
    if (m_hWnd)
        GetClientRect(&client);
    if (!m_bFirstScale && oldCanvas.cx > 0 && oldCanvas.cy > 0) {
        CPoint pos = GetDeviceScrollPosition();
        fx = (pos.x + client.Width() / 2) / static_cast<double>(oldCanvas.cx);
        fy = (pos.y + client.Height() / 2) / static_cast<double>(oldCanvas.cy);
    }
    int n = static_cast<int>(static_cast<double>(m_scale) * 8192.0);
    SetScrollSizes(MM_TEXT, CSize(n, n));
    if (!m_bFirstScale) {
        CPoint pos(static_cast<int>(n * fx) - client.Width() / 2, static_cast<int>(n * fy) - client.Height() / 2);
        // Near the top-left edge the computed position can be negative; it is clamped to the
        // canvas start.
        if (pos.x < 0)
            pos.x = 0;
        if (pos.y < 0)
            pos.y = 0;
        ScrollToDevicePosition(pos);
    }
    // Grid spacing in pixels depends on both the scale and the new canvas size, so it is
    // recomputed after SetScrollSizes.
    m_nGridPixels = ComputeGridPixels(m_nGrid, m_scale, n);
    m_bFirstScale = 0;
    if (m_hWnd) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CMapXYView::ApplyGridSize(int grid)
{
    SetGrid(grid);
    // The canvas is square, so its height serves as its side length.
    m_nGridPixels = ComputeGridPixels(m_nGrid, m_scale, GetTotalSize().cy);
    if (m_hWnd) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CMapXYView::ApplySnapAngle(double degrees)
{
    SetSnapAngle(degrees);
}

// ---------------------------------------------------------------------------
// Projection

void CMapXYView::ProjectOnCanvas(int h, int v, CPoint& p) const
{
    // Horizontal values grow to the right and vertical values grow upward, so v is subtracted.
    // Example: scale 0.5 and canvas 4096 map h = 100 to x = 50 + 2048 = 2098, and v = 100 to y =
    // 2048 - 50 = 1998.
    CSize c = m_sizePaintCanvas.cx ? m_sizePaintCanvas : GetTotalSize();
    p.x = static_cast<int>(h * static_cast<double>(m_scale)) + (c.cx >> 1);
    p.y = (c.cy >> 1) - static_cast<int>(v * static_cast<double>(m_scale));
}

CPoint CMapXYView::ProjectPoint(int x, int y, int z) const
{
    int a[3] = {x, y, z};
    int h, v, d;
    PlaneAxes(GetPlaneType(), h, v, d);
    CPoint p;
    ProjectOnCanvas(a[h], a[v], p);
    return p;
}

// Because the vertical axis flips, the maximum corner projects above the minimum one;
// NormalizeRect restores top ≤ bottom.
CRect CMapXYView::ProjectBox(const short* box) const
{
    int h, v, d;
    PlaneAxes(GetPlaneType(), h, v, d);
    CPoint a, b;
    ProjectOnCanvas(box[h * 2], box[v * 2], a);
    ProjectOnCanvas(box[h * 2 + 1], box[v * 2 + 1], b);
    CRect r(a.x, a.y, b.x, b.y);
    r.NormalizeRect();
    return r;
}

// ---------------------------------------------------------------------------
// Painting

void CMapXYView::OnPaint()
{
    CPaintDC dc(this);
    CRect box;
    ::GetUpdateRect(m_hWnd, &box, FALSE);
    if (box.IsRectEmpty())
        box = dc.m_ps.rcPaint;
    m_rcUpdate = box;
    m_rcUpdate.InflateRect(1, 1);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

// Erasing is skipped because DrawCanvas fills the background itself, which avoids a flash between
// erase and draw.
BOOL CMapXYView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CMapXYView::OnDraw(CDC* pDC)
{
    DrawMap(pDC);
}

BOOL CMapXYView::OnPreparePrinting(CPrintInfo* pInfo)
{
    pInfo->SetMaxPage(1);
    return DoPreparePrinting(pInfo);
}

void CMapXYView::OnPrint(CDC* pDC, CPrintInfo*)
{
    // The visible client area, set here: the last paint's update rect says nothing about a page.
    CRect canvas(0, 0, 0, 0);
    if (m_hWnd != nullptr)
        GetClientRect(&canvas);
    // The client rectangle is shifted by the scroll position, so the page shows what the window
    // shows.
    canvas.OffsetRect(GetDeviceScrollPosition());
    if (!canvas.IsRectEmpty())
        DrawCanvas(pDC, canvas);
}

// m_rcUpdate is in client coordinates; adding the scroll position gives the canvas area to draw.
// The bitmap matches that area's size, and its (0,0) corresponds to the area's top-left corner.
void CMapXYView::DrawMap(CDC* pDC)
{
    CFrameWnd* pFrame = m_hWnd ? GetParentFrame() : nullptr;
    // A minimised frame is not drawn.
    if (pFrame && pFrame->IsIconic())
        return;
    CRect canvas = m_rcUpdate;
    canvas.OffsetRect(GetDeviceScrollPosition());
    canvas.NormalizeRect();
    if (canvas.IsRectEmpty())
        return;
    CDC mem;
    if (!mem.CreateCompatibleDC(pDC))
        return;
    CBitmap bmp;
    if (!bmp.CreateCompatibleBitmap(pDC, canvas.Width(), canvas.Height()))
        return;
    CBitmap* pOld = mem.SelectObject(&bmp);
    DrawCanvas(&mem, canvas);
    pDC->BitBlt(canvas.left, canvas.top, canvas.Width(), canvas.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
}

// Drawing order is background, grid, objects, cameras, origin, and finally the rubber band or
// rotate line on top. m_sizePaintCanvas is set for the duration of the call so that projections
// use it, and it is cleared at the end.
void CMapXYView::DrawCanvas(CDC* pDC, const CRect& rcCanvas)
{
    CViewServices* services = GetViewServices();
    m_rcCanvas = rcCanvas;
    m_rcCanvas.NormalizeRect();
    m_sizePaintCanvas = GetTotalSize();
    int width = m_rcCanvas.Width(), height = m_rcCanvas.Height();

    // Bitmap coordinates start at zero, which is why the fill begins at (0,0) and not at the
    // canvas corner.
    pDC->FillSolidRect(0, 0, width, height, services->GetSettingColor("Map Background", 0xFFFFFF));

    int g = m_nGridPixels;
    if (IsGridShown() && g > 0) {
        // Tile lines are spaced 64 world units apart (scale × 64 pixels) and are drawn only when
        // wider than the grid. Grid lines that fall on a tile line are skipped so the tile pen
        // draws them. At scale 1 with g = 8, lines at multiples of 64 are left to the tile pass.
        int t = static_cast<int>(static_cast<double>(m_scale) * 64.0);
        BOOL tiles = t > g;
        CPen* pOld = pDC->SelectObject(services->GetPen(CViewServices::PEN_GRID));
        // Rounds down to a multiple of step, negatives included. Example: down(-5, 8) = -5 - ((-5
        // % 8) + 8) % 8 = -5 - 3 = -8.
        auto down = [](int v, int step) { return v - ((v % step) + step) % step; };
        // The loops start at or before the canvas edge and run one step past its far edge, so
        // partly visible lines are drawn.
        for (int y = down(m_rcCanvas.top, g); y <= m_rcCanvas.bottom + g; y += g) {
            if (tiles && y % t == 0)
                continue;
            pDC->MoveTo(0, y - m_rcCanvas.top);
            pDC->LineTo(width, y - m_rcCanvas.top);
        }
        for (int x = down(m_rcCanvas.left, g); x <= m_rcCanvas.right + g; x += g) {
            if (tiles && x % t == 0)
                continue;
            pDC->MoveTo(x - m_rcCanvas.left, 0);
            pDC->LineTo(x - m_rcCanvas.left, height);
        }
        if (tiles) {
            pDC->SelectObject(services->GetPen(CViewServices::PEN_TILE));
            for (int y = down(m_rcCanvas.top, t); y <= m_rcCanvas.bottom + g; y += t) {
                pDC->MoveTo(0, y - m_rcCanvas.top);
                pDC->LineTo(width, y - m_rcCanvas.top);
            }
            for (int x = down(m_rcCanvas.left, t); x <= m_rcCanvas.right + g; x += t) {
                pDC->MoveTo(x - m_rcCanvas.left, 0);
                pDC->LineTo(x - m_rcCanvas.left, height);
            }
        }
        pDC->SelectObject(pOld);
    }

    DrawObjects(pDC);
    DrawCameras(pDC);
    DrawOrigin(pDC);

    Map* pMap = GetMap();
    if (pMap && pMap->m_bRubberBand) {
        const short* b = pMap->m_rubberBand;
        // A rubber band that is flat on any axis is not drawn.
        if (b[0] != b[1] && b[2] != b[3] && b[4] != b[5]) {
            CRect r = ProjectBox(b);
            CPen* pOld = pDC->SelectObject(services->GetPen(CViewServices::PEN_SELECTED));
            DrawBoxOutline(pDC, &r);
            pDC->SelectObject(pOld);
        }
    } else if (m_nState == 10 || m_nState == 11) {
        CPen* pRotate = services->GetPen(CViewServices::PEN_ROTATE);
        CPen* pOld = pDC->SelectObject(pRotate);
        if (!pOld && !m_bRotatePenReported) {
            // Painting repeats; one box tells the user.
            m_bRotatePenReported = TRUE;
            Report().Box(MB_OK, "Couldn't select Rotate pen!\n");
        }
        int h, v, d;
        PlaneAxes(GetPlaneType(), h, v, d);
        CPoint a, b;
        // The rotate points are passed to ProjectOnCanvas as horizontal and vertical plane values
        // directly, without going through PlaneAxes.
        ProjectOnCanvas(m_ptRotateStart.x, m_ptRotateStart.y, a);
        ProjectOnCanvas(m_ptRotateEnd.x, m_ptRotateEnd.y, b);
        pDC->MoveTo(ToBitmap(a));
        pDC->LineTo(ToBitmap(b));
        // If selecting the pen failed, the line is drawn with whatever pen is current, and there
        // is nothing to restore.
        if (pOld)
            pDC->SelectObject(pOld);
    }
    m_sizePaintCanvas = CSize(0, 0);
}

void CMapXYView::DrawBoxOutline(CDC* pDC, RECT* pRect)
{
    // The first corner is repeated so that the five-point polyline closes the rectangle.
    CPoint pts[5] = {ToBitmap(CPoint(pRect->left, pRect->top)), ToBitmap(CPoint(pRect->right, pRect->top)),
                     ToBitmap(CPoint(pRect->right, pRect->bottom)), ToBitmap(CPoint(pRect->left, pRect->bottom)),
                     ToBitmap(CPoint(pRect->left, pRect->top))};
    pDC->Polyline(pts, 5);
}

void CMapXYView::DrawAngleMark(CDC* pDC, RECT* pRect, LPCSTR angle)
{
    static const char* const kAngles[8] = {"0", "45", "90", "135", "180", "225", "270", "315"};
    // The value must equal one of the eight strings exactly; "30" or "90.0" draws no mark.
    int which = -1;
    for (int i = 0; i < 8; ++i)
        if (lstrcmpA(angle, kAngles[i]) == 0)
            which = i;
    if (which < 0)
        return;
    int a = which * 45;
    int cx = (pRect->left + pRect->right) / 2, cy = (pRect->top + pRect->bottom) / 2;
    // The dot sits just inside the box, on the side the angle faces; canvas y grows downward, so
    // "up" is the top. For example, "90" places it at the top centre, "45" at the top-right
    // corner, and "180" at the left middle.
    int x = a == 0 || a == 45 || a == 315 ? pRect->right - 2 : a == 90 || a == 270 ? cx : pRect->left + 2;
    int y = a == 45 || a == 90 || a == 135 ? pRect->top + 2 : a == 0 || a == 180 ? cy : pRect->bottom - 2;
    CPoint p = ToBitmap(CPoint(x, y));
    pDC->Ellipse(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
}

// pCurrent tracks which pen is selected, so repeated objects of the same class do not reselect the
// same pen.
void CMapXYView::SelectPenIfNew(CDC* pDC, CPen* pPen, CPen*& pCurrent)
{
    if (pPen != pCurrent) {
        pDC->SelectObject(pPen);
        pCurrent = pPen;
    }
}

// World brushes use the brush pen. Entity brushes and point entities use the pen for their
// entity's class, falling back to the entity pen when there is no class name or no pen for it. A
// non-world brush always has an owner here, because a null owner counts as world.
CPen* CMapXYView::PenForThing(SThing* pThing)
{
    CViewServices* services = GetViewServices();
    Map* pMap = GetMap();
    Entity* owner = nullptr;
    if (pThing->GetKind() == 0) {
        Brush* b = static_cast<Brush*>(pThing);
        if (IsWorldBrush(pMap, b))
            return services->GetPen(CViewServices::PEN_BRUSH);
        owner = b->GetOwner();
    } else {
        owner = static_cast<Entity*>(pThing);
    }
    const CString* cls = owner->FindValue("classname");
    CPen* pen = cls ? services->GetEntityPen(*cls) : nullptr;
    return pen ? pen : services->GetPen(CViewServices::PEN_ENTITY);
}

BOOL CMapXYView::Culled(const short* box, const CRect& clipWorld) const
{
    int h, v, d;
    PlaneAxes(GetPlaneType(), h, v, d);
    // clipWorld is a normalised world rectangle in plane values; the box is culled when it lies
    // wholly past any side of it.
    return box[h * 2 + 1] < clipWorld.left || box[h * 2] > clipWorld.right || box[v * 2 + 1] < clipWorld.top ||
           box[v * 2] > clipWorld.bottom;
}

void CMapXYView::DrawBrush(CDC* pDC, Brush* pBrush, const CRect& clipWorld, BOOL bAsBox, void* pOnlyFace)
{
    // An axis-aligned six-sided brush drawn as a box is just its projected bounds outline. A
    // single-face request always takes the per-face path.
    if (bAsBox && !pOnlyFace && pBrush->IsIsothetic() && pBrush->GetFaceCount() == 6) {
        CRect r = ProjectBox(pBrush->GetBounds());
        DrawBoxOutline(pDC, &r);
        return;
    }
    int h, v, d;
    PlaneAxes(GetPlaneType(), h, v, d);
    std::vector<POINT> run;
    auto flush = [&]() {
        if (run.size() >= 2)
            pDC->Polyline(run.data(), static_cast<int>(run.size()));
        run.clear();
    };
    for (Face& f : pBrush->GetFaces()) {
        if (pOnlyFace && &f != pOnlyFace)
            continue;
        // Each face's rounded points form a closed polygon; edge i runs to point (i + 1) mod n. A
        // face with fewer than two points draws nothing.
        size_t n = f.rounded.size();
        if (n < 2)
            continue;
        // Consecutive edges that pass the cull go out as one polyline: the same pixels as
        // one line per edge, with far fewer calls.
        for (size_t i = 0; i < n; ++i) {
            const auto& a = f.rounded[i];
            const auto& b = f.rounded[(i + 1) % n];
            int h0 = a[h], h1 = b[h], v0 = a[v], v1 = b[v];
            if (h0 > h1)
                std::swap(h0, h1);
            if (v0 > v1)
                std::swap(v0, v1);
            // Edges are culled with a one-unit margin, so one that just touches the clip edge is
            // still drawn.
            if (h1 + 1 < clipWorld.left || h0 - 1 > clipWorld.right || v1 + 1 < clipWorld.top ||
                v0 - 1 > clipWorld.bottom) {
                flush();
                continue;
            }
            if (run.empty()) {
                CPoint p;
                ProjectOnCanvas(a[h], a[v], p);
                run.push_back(ToBitmap(p));
            }
            CPoint p;
            ProjectOnCanvas(b[h], b[v], p);
            run.push_back(ToBitmap(p));
        }
        flush();
    }
}

// Draws in up to four passes: unselected objects (all objects in face mode), then target lines,
// then the selection in the selected pen, then handle points when a single brush is selected. The
// map's selection depth range is recomputed as a side effect of each draw.
void CMapXYView::DrawObjects(CDC* pDC)
{
    Map* pMap = GetMap();
    if (!pMap)
        return;
    CViewServices* services = GetViewServices();
    int type = GetPlaneType();

    CRect clip = m_rcCanvas;
    // The clip is grown by ceil(scale) pixels, and by at least one, before conversion to world
    // units. This way an object whose edge lies in the neighbouring pixel is not culled.
    int grow = m_scale > 1.0f ? static_cast<int>(std::ceil(m_scale)) : 1;
    clip.InflateRect(grow, grow);
    DeviceRectToWorld(clip);
    // World y grows upwards: top holds the larger value.
    clip.NormalizeRect();

    // pStart is the DC's original pen, restored at the end. pCurrent begins as the brush pen that
    // has just been selected.
    CPen* pStart = pDC->SelectObject(services->GetPen(CViewServices::PEN_BRUSH));
    CPen* pCurrent = services->GetPen(CViewServices::PEN_BRUSH);
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);

    // The camera's face mode draws selected objects in the first pass too.
    BOOL faceMode = g_faceMode;

    CPtrList& list = GetDrawList();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        SThing* t = static_cast<SThing*>(list.GetNext(pos));
        // Outside face mode, selected objects are left to the last pass so the selected pen draws
        // over them.
        if (t->IsSelected() && !faceMode)
            continue;
        if (Culled(t->GetBounds(), clip))
            continue;
        SelectPenIfNew(pDC, PenForThing(t), pCurrent);
        if (t->GetKind() != 0) {
            CRect r = ProjectBox(t->GetBounds());
            DrawBoxOutline(pDC, &r);
            if (type == VIEW_XY) {
                const CString* angle = static_cast<Entity*>(t)->FindValue("angle");
                if (angle)
                    DrawAngleMark(pDC, &r, *angle);
            }
        } else {
            // Brushes in this pass may be drawn as boxes, unlike the selection in face mode.
            DrawBrush(pDC, static_cast<Brush*>(t), clip, TRUE, nullptr);
        }
    }

    // Target lines from each source to every destination its "target" names.
    std::vector<TargetLine> lines;
    CollectTargetLines(lines);
    for (const TargetLine& line : lines) {
        CPen* pen = services->GetEntityPen(line.destinationClass);
        SelectPenIfNew(pDC, pen ? pen : services->GetPen(CViewServices::PEN_ENTITY), pCurrent);
        int sc[3], dc[3], m[3];
        TargetLineEnd(line.source, sc);
        TargetLineEnd(line.destination, dc);
        for (int i = 0; i < 3; ++i)
            m[i] = (sc[i] + dc[i]) / 2;
        pDC->MoveTo(ToBitmap(ProjectPoint(sc[0], sc[1], sc[2])));
        pDC->LineTo(ToBitmap(ProjectPoint(dc[0], dc[1], dc[2])));
        // Worked example: source (0,0), destination (100,0) gives a = 0, so the strokes lie at
        // -45° and -135°. From the middle (50,0) they reach (61,-11) and (39,-11). Target lines
        // are only collected in the XY plane, so x and y are the plane axes here.
        double a = std::atan2(static_cast<double>(sc[1] - dc[1]), static_cast<double>(dc[0] - sc[0]));
        for (int k = 0; k < 2; ++k) {
            double b = k == 0 ? a + 0.7853981852531433 - 1.5707963705062866
                              : a - 0.7853981852531433 - 1.5707963705062866;
            pDC->MoveTo(ToBitmap(ProjectPoint(m[0], m[1], m[2])));
            pDC->LineTo(ToBitmap(ProjectPoint(m[0] + static_cast<int>(kTargetStrokeLength * std::cos(b)),
                                              m[1] + static_cast<int>(kTargetStrokeLength * std::sin(b)), m[2])));
        }
    }

    CPtrList& sel = pMap->GetSelection();
    if (!sel.IsEmpty()) {
        SelectPenIfNew(pDC, services->GetPen(CViewServices::PEN_SELECTED), pCurrent);
        // The range starts inverted so that the first selected object sets both ends.
        pMap->m_selectionMaxZ = -2147483647;
        pMap->m_selectionMinZ = 2147483647;
        // With a picked face, each selected brush draws only that face, so a brush that does not
        // hold it draws no edges.
        Face* picked = pMap->GetPickedFace();
        for (POSITION pos = sel.GetHeadPosition(); pos;) {
            SThing* t = static_cast<SThing*>(sel.GetNext(pos));
            const short* b = t->GetBounds();
            if (b[BOX_MAXZ] > pMap->m_selectionMaxZ)
                pMap->m_selectionMaxZ = b[BOX_MAXZ];
            if (b[BOX_MINZ] < pMap->m_selectionMinZ)
                pMap->m_selectionMinZ = b[BOX_MINZ];
            // The depth range is updated before the cull, so off-screen selected objects still
            // count toward it.
            if (Culled(b, clip))
                continue;
            if (t->GetKind() != 0) {
                CRect r = ProjectBox(b);
                DrawBoxOutline(pDC, &r);
            } else {
                DrawBrush(pDC, static_cast<Brush*>(t), clip, !faceMode, picked);
            }
        }
        if (sel.GetCount() == 1 && static_cast<SThing*>(sel.GetHead())->GetKind() == 0) {
            // Handle points are rebuilt on every paint from the single selected brush, then drawn
            // as 5×5 squares centred on their projections.
            pMap->RebuildHandlePoints(static_cast<Brush*>(sel.GetHead()));
            struct
            {
                CPtrList* list;
                LPCSTR key;
                DWORD def;
            } kinds[3] = {{&pMap->GetVertexPoints(), "Vertex Point", 0xFFFF00},
                          {&pMap->GetEdgePoints(), "Edge Point", 0x00FF00},
                          {&pMap->GetFacePoints(), "Face Point", 0x0000FF}};
            for (auto& k : kinds) {
                COLORREF color = services->GetSettingColor(k.key, k.def);
                for (POSITION pos = k.list->GetHeadPosition(); pos;) {
                    const short* p = static_cast<const short*>(k.list->GetNext(pos));
                    CPoint c = ToBitmap(ProjectPoint(p[0], p[1], p[2]));
                    pDC->FillSolidRect(c.x - 2, c.y - 2, 5, 5, color);
                }
            }
        }
    }

    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pStart);
}

void CMapXYView::DrawCameras(CDC* pDC)
{
    Map* pMap = GetMap();
    if (!pMap)
        return;
    CPen* pOld = pDC->SelectObject(GetViewServices()->GetPen(CViewServices::PEN_CAMERA_EYE));
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    for (POSITION pos = pMap->GetCameras().GetHeadPosition(); pos;) {
        CameraRecord* cam = static_cast<CameraRecord*>(pMap->GetCameras().GetNext(pos));
        // Camera records store their position with the axes reordered and negated; they are mapped
        // to world x, y, z here.
        CPoint c = ToBitmap(ProjectPoint(cam->tx, -cam->tz, -cam->ty));
        pDC->Ellipse(c.x - 15, c.y - 7, c.x + 15, c.y + 7);
        pDC->Ellipse(c.x - 7, c.y - 7, c.x + 7, c.y + 7);
        if (GetPlaneType() == VIEW_XY) {
            for (int k = 0; k < 2; ++k) {
                // The two lines bracket the yaw at ±45°. With yaw 0, the angles are -45° and
                // -135°, so the lines end about 25 pixels right-and-down and 25 pixels
                // left-and-down of the eye.
                double deg = (-90.0 - cam->yaw) + (k == 0 ? 45.0 : -45.0);
                double t = (2 * deg) * 3.1415927 * 0.002777777777777778;
                pDC->MoveTo(c);
                pDC->LineTo(c.x + static_cast<int>(std::floor(35 * std::cos(t) + 0.5)),
                            c.y - static_cast<int>(std::floor(35 * std::sin(t) + 0.5)));
            }
        }
    }
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOld);
}

void CMapXYView::DrawOrigin(CDC* pDC)
{
    // The world origin is the centre of the canvas. The cross is drawn only when its 20-pixel
    // square meets the canvas being painted. m_sizePaintCanvas is valid because DrawCanvas calls
    // this method.
    CSize c = m_sizePaintCanvas;
    CPoint centre(c.cx >> 1, c.cy >> 1);
    CRect square(centre.x - 10, centre.y - 10, centre.x + 10, centre.y + 10);
    CRect meet;
    if (!meet.IntersectRect(&square, &m_rcCanvas))
        return;
    CPen* pOld = pDC->SelectObject(GetViewServices()->GetPen(CViewServices::PEN_SELECTED));
    CPoint p = ToBitmap(centre);
    pDC->MoveTo(p.x - 10, p.y);
    pDC->LineTo(p.x + 10, p.y);
    pDC->MoveTo(p.x, p.y - 10);
    pDC->LineTo(p.x, p.y + 10);
    pDC->SelectObject(pOld);
}

// ---------------------------------------------------------------------------
// Updates

void CMapXYView::InvalidateBounds(const short* box)
{
    // Only stores the area in m_rcUpdate and does not invalidate it. The projected box is grown 3
    // pixels for pen width and marks, then cut to the canvas and to the visible client area. One
    // pixel is added on the right and bottom, and the result is converted to client coordinates.
    CRect r = ProjectBox(box);
    r.InflateRect(3, 3);
    CRect visible(CPoint(0, 0), GetTotalSize());
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        client.OffsetRect(GetDeviceScrollPosition());
        visible.IntersectRect(&visible, &client);
    }
    r.IntersectRect(&r, &visible);
    r.right += 1;
    r.bottom += 1;
    r.OffsetRect(-GetDeviceScrollPosition());
    m_rcUpdate = r;
}

void CMapXYView::DrawUpdateRectNow()
{
    if (!m_hWnd)
        return;
    // Invalid first, so that a paint already pending there does not draw it again afterwards.
    InvalidateRect(&m_rcUpdate, FALSE);
    // Draws synchronously through a client DC instead of waiting for WM_PAINT, so a drag or edit
    // shows at once.
    CClientDC dc(this);
    OnPrepareDC(&dc);
    DrawMap(&dc);
    ValidateRect(&m_rcUpdate);
}

void CMapXYView::RedrawNow(const short* box)
{
    if (!m_hWnd)
        return;
    // A copy is widened, so the caller's box is not changed.
    short area[6] = {box[0], box[1], box[2], box[3], box[4], box[5]};
    WidenForTargetLines(area);
    InvalidateBounds(area);
    DrawUpdateRectNow();
}

void CMapXYView::RedrawNow(const short* box, LPARAM hint)
{
    // Other views receive the unwidened box; each widens it for its own target lines in OnUpdate.
    RedrawNow(box);
    if (Map* pMap = GetMap()) {
        CUpdateHint update(box);
        pMap->UpdateAllViews(this, hint, &update);
    }
}

void CMapXYView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    CMapView::OnUpdate(pSender, lHint, pHint);
    // A view that draws without a window (printing, the benchmark) has nothing to invalidate.
    if (!m_hWnd)
        return;
    // A position box is available only from a CUpdateHint. Without one, the hint cases that need a
    // box repaint the whole view.
    const short* box = pHint && pHint->IsKindOf(RUNTIME_CLASS(CUpdateHint)) ? static_cast<CUpdateHint*>(pHint)->box
                                                                            : nullptr;
    CMapFrame* pFrame = GetMapFrame();
    Map* pMap = GetMap();
    switch (lHint) {
    case HINT_REDRAW:
        Invalidate(TRUE);
        UpdateWindow();
        break;
    case HINT_VIEW_TYPE:
        Invalidate(TRUE);
        UpdateWindow();
        break;
    case HINT_DELETED:
        if (pMap)
            pMap->ClearHandlePoints();
        // A deleted object's target lines can no longer be found to be redrawn: the view is
        // drawn whole, or pieces of them stay on the screen.
        if (pMap && pMap->GetShowTargetPaths() && GetPlaneType() == VIEW_XY) {
            Invalidate(TRUE);
            UpdateWindow();
            break;
        }
        // fall through
    case HINT_CHANGED:
    case HINT_MOVED:
    case HINT_DRAGGED:
        if (!box) {
            Invalidate(TRUE);
            UpdateWindow();
            break;
        }
        {
            short area[6] = {box[0], box[1], box[2], box[3], box[4], box[5]};
            WidenForTargetLines(area);
            InvalidateBounds(area);
        }
        // Unlike RedrawNow, the area is invalidated and painted through WM_PAINT by UpdateWindow.
        InvalidateRect(&m_rcUpdate, FALSE);
        UpdateWindow();
        break;
    case HINT_OPENED:
        CenterOnPlayerStart();
        Invalidate(TRUE);
        UpdateWindow();
        break;
    case HINT_SELECTION:
        // The visible list is rebuilt with the selected objects kept, whatever their depth or
        // class visibility.
        RebuildVisibleList(TRUE);
        break;
    case HINT_DEPTH_CLIP:
        // Only a depth change sent by this frame's own Z view rebuilds the list; selected objects
        // are then filtered like the rest.
        if (pFrame && pSender == static_cast<CView*>(pFrame->GetZView())) {
            RebuildVisibleList(FALSE);
            Invalidate(TRUE);
        }
        break;
    case HINT_LINKED_SELECTION:
        IntersectDepthClip();
        break;
    case HINT_CLIP_TO_OBJECT:
    case HINT_UNCLIP_TO_OBJECT:
    case HINT_DEFAULT_TEXTURE:
    case HINT_TEXTURE_BROWSER:
    case HINT_TEXTURE_ADJUST:
    case HINT_VIEW_CLICKED:
        break;
    case HINT_CAMERA:
    case 15: {
        if (!box) {
            Invalidate(FALSE);
            UpdateWindow();
            break;
        }
        CRect r = ProjectBox(box);
        // The box is grown 35 pixels, the length of the camera direction lines, so the marks
        // around it are repainted.
        r.InflateRect(35, 35);
        r.OffsetRect(-GetDeviceScrollPosition());
        CRect client;
        GetClientRect(&client);
        r.IntersectRect(&r, &client);
        r.right += 1;
        r.bottom += 1;
        m_rcUpdate = r;
        InvalidateRect(&r, FALSE);
        UpdateWindow();
        break;
    }
    case HINT_DOCUMENTS:
        Invalidate(TRUE);
        break;
    case HINT_TARGET_PATHS:
        if (GetPlaneType() == VIEW_XY)
            Invalidate(TRUE);
        break;
    default:
        Invalidate(TRUE);
        UpdateWindow();
        break;
    }
}

// Scrolls so that the first entity with the player start class name sits at the client centre.
// Without such an entity, the canvas centre (the world origin) is used.
void CMapXYView::CenterOnPlayerStart()
{
    Map* pMap = GetMap();
    CSize total = GetTotalSize();
    CRect client(0, 0, 0, 0);
    if (m_hWnd)
        GetClientRect(&client);
    CPoint centre(total.cx / 2, total.cy / 2);
    if (pMap) {
        for (POSITION pos = pMap->GetEntities().GetHeadPosition(); pos;) {
            Entity* e = static_cast<Entity*>(pMap->GetEntities().GetNext(pos));
            const CString* cls = e->FindValue("classname");
            if (cls && *cls == "info_player_start") {
                const short* b = e->GetBounds();
                centre = ProjectPoint((b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2);
                break;
            }
        }
    }
    ScrollToDevicePosition(CPoint(centre.x - client.Width() / 2, centre.y - client.Height() / 2));
}

void CMapXYView::CollectDrawList()
{
    // The window's own list: the map's visible list is built when the map is read or made.
    CMapFrame* pFrame = GetMapFrame();
    Map* pMap = GetMap();
    if (!pFrame || !pMap)
        return;
    // The frame's order list is emptied and refilled with all of the map's objects, without depth
    // or class filtering.
    pFrame->ClearObjectOrder();
    pMap->CollectObjects(pFrame->GetObjectOrder());
}

void CMapXYView::RebuildVisibleList(BOOL bIncludeSelected)
{
    CMapFrame* pFrame = GetMapFrame();
    Map* pMap = GetMap();
    if (!pFrame || !pMap)
        return;
    CPtrList& order = pFrame->GetObjectOrder();
    order.RemoveAll();
    // Without a Z view, the depth range defaults to -4096..4096. An object is kept only when its
    // whole depth extent lies inside the range. Depth -64..32 passes, but 4000..4200 does not.
    int upper = 4096, lower = -4096;
    if (CMapZView* pZ = pFrame->GetZView())
        pZ->GetClipRange(upper, lower);
    int h, v, d;
    PlaneAxes(GetPlaneType(), h, v, d);
    CEditorServices* services = GetEditorServices();
    CPtrList all;
    pMap->CollectObjects(all);
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        SThing* t = static_cast<SThing*>(all.GetNext(pos));
        if (bIncludeSelected && t->IsSelected()) {
            t->SetVisible(true);
            order.AddTail(t);
            continue;
        }
        Entity* e = t->GetKind() == 0 ? static_cast<Brush*>(t)->GetOwner() : static_cast<Entity*>(t);
        if (e)
            e->SThing::SetVisible(false);
        // Objects whose entity class is hidden in the editor settings are left out of the list.
        if (e && services->IsEntityVisible(e->ValueForKey("classname")) == 0)
            continue;
        const short* b = t->GetBounds();
        if (b[d * 2] >= lower && b[d * 2 + 1] <= upper) {
            t->SetVisible(true);
            order.AddTail(t);
        }
    }
}

void CMapXYView::IntersectDepthClip()
{
    CMapFrame* pFrame = GetMapFrame();
    Map* pMap = GetMap();
    if (!pFrame || !pMap)
        return;
    CMapZView* pZ = pFrame->GetZView();
    if (!pZ)
        return;
    int upper, lower;
    pZ->GetClipRange(upper, lower);
    int h, v, d;
    PlaneAxes(GetPlaneType(), h, v, d);
    short* clip = pMap->GetDepthClip();
    // The map's depth clip is only ever narrowed. Example: a clip of -4096..4096 with a Z range of
    // -100..200 becomes -100..200, and a later wider Z range does not restore it.
    if (lower > clip[d * 2])
        clip[d * 2] = static_cast<short>(lower);
    if (upper < clip[d * 2 + 1])
        clip[d * 2 + 1] = static_cast<short>(upper);
}

// ---------------------------------------------------------------------------
// Status panes

CString CMapXYView::PositionPaneText()
{
    // Snapping happens in device pixels before conversion, so the pane shows the world point a
    // click would use. The two values are the plane's horizontal and vertical coordinates.
    CPoint p = m_ptLastMouse;
    if (IsSnapToGrid())
        SnapToGrid(p);
    DeviceToWorld(p);
    CString text;
    text.Format("@: %d, %d", p.x, p.y);
    return text;
}

void CMapXYView::OnUpdatePanePosition(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(PositionPaneText());
}

// ---------------------------------------------------------------------------
// Clipboard and drag and drop

int CMapXYView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMapView::OnCreate(lpcs) == -1)
        return -1;
    // A plane view that cannot take drops is not made: the editor initialises OLE first.
    if (!m_dropTarget.Register(this))
        return -1;
    return 0;
}

void CMapXYView::OnDestroy()
{
    m_dropTarget.Revoke();
    CMapView::OnDestroy();
}

// Returns a memory block of the selection's map text, or null when there is no map, selection or
// format. It also returns null when every selected object is an invalid brush, the write fails, or
// the text is empty or does not start with '{'. pText receives the text only when a block is
// returned.
HGLOBAL CMapXYView::PackSelection(CString* pText)
{
    Map* pMap = GetMap();
    if (!pMap || pMap->GetSelectionCount() == 0 || GetMapDataFormat() == 0)
        return nullptr;
    // Brushes that are not valid stay out of the text: with nothing else selected it would hold a
    // world alone, which a paste, a clone or a drop refuses as holding nothing. Nothing is copied,
    // and the box says why.
    CPtrList left;
    CollectUncopied(pMap, left);
    // When some but not all selected brushes are invalid, the copy goes ahead; Cut and drag later
    // reselect the ones left behind.
    if (left.GetCount() == pMap->GetSelectionCount()) {
        TellUncopied(left.GetCount());
        return nullptr;
    }
    CString text;
    if (!pMap->WritePartialMap(text))
        return nullptr;
    if (text.IsEmpty()) {
        Report().Box(MB_OK, "%s", "No brushes were copied");
        return nullptr;
    }
    if (text[0] != '{') {
        Report().Box(MB_OK, "%s", "An error occured while attempting to copy\nthe objects.  Please retry the operation.");
        return nullptr;
    }
    HGLOBAL h = PackMapData(text, static_cast<SIZE_T>(text.GetLength()));
    if (!h)
        Report().Box(MB_OK, "%s", "Couldn't allocate memory for Drag and Drop brushes");
    else if (pText)
        *pText = text;
    return h;
}

BOOL CMapXYView::Copy(CString* pText)
{
    // The block is made before the clipboard is emptied: a failed copy keeps the user's data.
    CString text;
    HGLOBAL h = PackSelection(&text);
    if (!h)
        return FALSE;
    const UINT cf = GetMapDataFormat();
    // The clipboard object is closed explicitly below, before the text is remembered.
    CClipboardOpen clipboard(m_hWnd);
    if (!clipboard.IsOpen()) {
        ::GlobalFree(h);
        Report().BoxId(MB_OK, AFX_IDP_CLIPBOARD_IN_USE);
        return FALSE;
    }
    // Once SetClipboardData succeeds, the system owns the block, so it is freed only on failure.
    BOOL ok = ::EmptyClipboard() && ::SetClipboardData(cf, h) != nullptr;
    if (!ok)
        ::GlobalFree(h); // the clipboard took nothing
    clipboard.Close();
    if (ok) {
        // The text is remembered so a later paste can recognise it as this editor's own data.
        RememberOwnMapData(OWN_DATA_CLIPBOARD, text);
        if (pText)
            *pText = text;
    }
    return ok;
}

void CMapXYView::CollectUncopied(Map* pMap, CPtrList& left)
{
    for (POSITION pos = pMap->GetSelection().GetHeadPosition(); pos;) {
        SThing* t = static_cast<SThing*>(pMap->GetSelection().GetNext(pos));
        // Point entities are never counted as uncopied; only brushes that fail IsValid are.
        if (t->GetKind() == 0 && !static_cast<Brush*>(t)->IsValid())
            left.AddTail(t);
    }
}

void CMapXYView::KeepUncopied(Map* pMap, const CPtrList& left)
{
    // Only objects still in the map: the pointers are compared, never followed, until found.
    CPtrList present;
    pMap->CollectObjects(present);
    int kept = 0;
    for (POSITION pos = left.GetHeadPosition(); pos;) {
        void* p = left.GetNext(pos);
        // The map's object list is searched once per remembered pointer.
        if (!present.Find(p))
            continue;
        pMap->SelectObject(static_cast<SThing*>(p), FALSE);
        ++kept;
    }
    if (kept == 0)
        return;
    pMap->UpdateCurrentEntity();
    pMap->SelectionChanged();
    TellUncopied(kept);
}

void CMapXYView::TellUncopied(int count)
{
    if (count == 1)
        Report().Box(MB_OK, "%s", "A selected brush is not valid and was not copied.\nIt stays in the map, selected.");
    else
        Report().Box(MB_OK, "%d selected brushes are not valid and were not copied.\nThey stay in the map, selected.",
                     count);
}

// A failed copy deletes nothing. The selection's box is taken before deletion so that the emptied
// area can be redrawn.
void CMapXYView::Cut()
{
    Map* pMap = GetMap();
    if (!pMap || pMap->GetSelectionCount() == 0 || !Copy())
        return;
    short box[6];
    pMap->GetSelectionBounds(box);
    // What the copy left out is not deleted: it leaves the selection before the deletion.
    CPtrList left;
    CollectUncopied(pMap, left);
    for (POSITION pos = left.GetHeadPosition(); pos;)
        pMap->DeselectObject(static_cast<SThing*>(left.GetNext(pos)));
    // The normal deletion path: emptied owners go, the current entity and lists are cleared.
    if (pMap->GetSelectionCount() > 0 && !pMap->DeleteSelection(TRUE)) {
        // The uncopied brushes are reselected even when the deletion is refused.
        KeepUncopied(pMap, left);
        return;
    }
    KeepUncopied(pMap, left);
    pMap->SelectionChanged();
    RedrawNow(box);
}

// Called from the placements' Joining. It clears the handle points, deselects the current
// selection, and redraws its former area in all views.
void CMapXYView::RefreshAfterPaste()
{
    Map* pMap = GetMap();
    if (!pMap || pMap->GetSelectionCount() == 0)
        return;
    pMap->ClearHandlePoints();
    short box[6];
    pMap->GetSelectionBounds(box);
    pMap->DeselectAll();
    pMap->SelectionChanged();
    RedrawNow(box, HINT_CHANGED);
}

void CMapXYView::PasteOffset(int viewType, int grid, int& dx, int& dy, int& dz)
{
    // Example with grid 16: view type 256 gives dx 16, dz -16; 257 gives dy 16, dz -16; any other
    // type gives dx 16, dy -16.
    dx = dy = dz = 0;
    switch (viewType) {
    case 256:
        dx = grid;
        dz = -grid;
        break;
    case 257:
        dy = grid;
        dz = -grid;
        break;
    default:
        dx = grid;
        dy = -grid;
        break;
    }
}

// Whether an object that was just read moves with the others when they are placed: an entity
// that no move can place (its origin unreadable, its class without a size) has been told of by
// the read, and stays where the read put it.
static bool MovesWhenPlaced(SThing* t)
{
    // Kind 1 is treated as an entity; every other kind moves.
    return t->GetKind() != 1 || static_cast<Entity*>(t)->CanMove();
}

namespace {

// A paste lands one grid step away from the copied objects.
class CPastePlacement : public CImportPlacement
{
public:
    CPastePlacement(CMapXYView* pView, int dx, int dy, int dz) : m_pView(pView), m_d{dx, dy, dz} {}
    void AddMoves(const CPtrList& objects, CObjectEdit& edit) override
    {
        // A zero offset, from a zero grid, adds no moves.
        if (!m_d[0] && !m_d[1] && !m_d[2])
            return;
        for (POSITION pos = objects.GetHeadPosition(); pos;) {
            SThing* t = static_cast<SThing*>(objects.GetNext(pos));
            if (MovesWhenPlaced(t))
                edit.AddMove(t, SThing::TRANSLATE, m_d[0], m_d[1], m_d[2]);
        }
    }
    LPCSTR Verb() const override { return "pasted"; }
    void Joining() override { m_pView->RefreshAfterPaste(); }

private:
    CMapXYView* m_pView;
    int m_d[3];
};

// A drop centres the dropped objects on its point.
class CDropPlacement : public CImportPlacement
{
public:
    CDropPlacement(CMapXYView* pView, CPoint point) : m_pView(pView), m_point(point) {}
    void AddMoves(const CPtrList& objects, CObjectEdit& edit) override
    {
        m_pView->GetDropOffset(objects, m_point, m_pView->GetPlaneType(), edit);
    }
    LPCSTR Verb() const override { return "dropped"; }
    void Joining() override { m_pView->RefreshAfterPaste(); }

private:
    CMapXYView* m_pView;
    CPoint m_point;
};

} // namespace

BOOL CMapXYView::ImportAndShow(CString& text, CImportPlacement& place)
{
    if (!GetMap())
        return FALSE;
    // The importer reads a buffer of its own: the text is not touched.
    std::vector<char> buffer(static_cast<size_t>(text.GetLength()) + 1);
    // Length + 1 bytes are copied, so the CString's terminating NUL ends the buffer.
    memcpy(buffer.data(), static_cast<LPCSTR>(text), buffer.size());
    return ImportMapText(buffer.data(), static_cast<size_t>(text.GetLength()), nullptr, &place, IsOwnMapData(text));
}

void CMapXYView::Paste()
{
    Map* pMap = GetMap();
    UINT cf = GetMapDataFormat();
    // Pending Entity Editor edits are applied before anything is read. A refusal, a missing format
    // or an empty clipboard does nothing.
    if (!pMap || !pMap->ApplyPendingEntityEdits() || cf == 0 || !::IsClipboardFormatAvailable(cf))
        return;
    CString text;
    {
        CClipboardOpen clipboard(m_hWnd);
        if (!clipboard.IsOpen()) {
            Report().BoxId(MB_OK, AFX_IDP_CLIPBOARD_IN_USE);
            return;
        }
        if (!UnpackMapData(::GetClipboardData(cf), text))
            return;
    }
    PasteText(text);
}

void CMapXYView::PasteText(CString& text)
{
    Map* pMap = GetMap();
    if (!pMap)
        return;
    int dx, dy, dz;
    PasteOffset(GetPlaneType(), m_nGrid, dx, dy, dz);
    CPastePlacement place(this, dx, dy, dz);
    if (!ImportAndShow(text, place))
        return;
    pMap->SelectionChanged();
    short box[6];
    pMap->GetSelectionBounds(box);
    RedrawNow(box, HINT_CHANGED);
}

void CMapXYView::Clone()
{
    // The clone is read from the text the copy put on the clipboard, not from the clipboard again:
    // the copy has just woken every program that watches it, and one may hold it or have put its
    // own data there since.
    Map* pMap = GetMap();
    CString text;
    if (pMap && Copy(&text) && pMap->ApplyPendingEntityEdits())
        PasteText(text);
}

// Each object keeps its offset from the centre of the group's box, and the group centre lands on
// the snapped drop point. Example: group from -32 to 32 on h gives centre 0, and an object
// spanning 0..32 gives 16. A drop at h = 100 moves it to 116.
void CMapXYView::GetDropOffset(const CPtrList& objects, CPoint point, int viewType, CObjectEdit& edit)
{
    CPoint drop = point + GetDeviceScrollPosition();
    if (IsSnapToGrid())
        SnapToGrid(drop);
    DeviceToWorld(drop);
    int h, v, d;
    PlaneAxes(viewType, h, v, d);
    short box[6];
    Map::GetBounds(objects, box);
    // The centre is computed as min + half the span, which stays within int for any pair of
    // shorts.
    const int ch = box[h * 2] + (box[h * 2 + 1] - box[h * 2]) / 2;
    const int cv = box[v * 2] + (box[v * 2 + 1] - box[v * 2]) / 2;
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        SThing* t = static_cast<SThing*>(objects.GetNext(pos));
        const short* b = t->GetBounds();
        const int th = b[h * 2] + (b[h * 2 + 1] - b[h * 2]) / 2;
        const int tv = b[v * 2] + (b[v * 2 + 1] - b[v * 2]) / 2;
        if (MovesWhenPlaced(t))
            edit.AddMove(t, SThing::MOVE_TO, drop.x + th - ch, drop.y + tv - cv, 0, viewType);
    }
}

DROPEFFECT CMapXYView::StartDragDrop()
{
    Map* pMap = GetMap();
    CString text;
    // PackSelection returns null without a map, so a block exists only when the map does.
    HGLOBAL h = PackSelection(&text);
    if (!pMap || !h)
        return DROPEFFECT_NONE;
    const UINT cf = GetMapDataFormat();
    // The objects dragged, remembered now: a drop back into this map changes the selection. A
    // move deletes only what the data holds: what the copy left out stays.
    CPtrList left, dragged;
    CollectUncopied(pMap, left);
    for (POSITION pos = pMap->GetSelection().GetHeadPosition(); pos;) {
        void* p = pMap->GetSelection().GetNext(pos);
        // Uncopied invalid brushes are not part of the data, so a moving drop does not delete
        // them.
        if (!left.Find(p))
            dragged.AddTail(p);
    }
    COleDataSource* pSource = new COleDataSource;
    // After DoDragDrop returns, the data is no longer remembered as an in-editor drag.
    pSource->CacheGlobalData(static_cast<CLIPFORMAT>(cf), h); // the source owns the block
    // A drop into a map of this editor is a move inside it, for as long as the drag lasts.
    RememberOwnMapData(OWN_DATA_DRAG, text);
    DROPEFFECT effect = pSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    ForgetOwnMapData(OWN_DATA_DRAG);
    pSource->InternalRelease();
    // Only a pure move deletes the originals. A copy, or an effect with both bits set, keeps them.
    if ((effect & DROPEFFECT_MOVE) && !(effect & DROPEFFECT_COPY)) {
        DeleteDraggedObjects(dragged);
        KeepUncopied(pMap, left);
    }
    return effect;
}

// The drop may already have deleted or replaced objects, so the dragged pointers are matched
// against the objects now in the map. The matches are then selected and deleted through the normal
// deletion path.
void CMapXYView::DeleteDraggedObjects(const CPtrList& dragged)
{
    Map* pMap = GetMap();
    if (!pMap)
        return;
    // Only objects still in the map: the pointers are compared, never followed, until found.
    CPtrList present;
    pMap->CollectObjects(present);
    CPtrList doomed;
    for (POSITION pos = present.GetHeadPosition(); pos;) {
        void* p = present.GetNext(pos);
        if (dragged.Find(p))
            doomed.AddTail(p);
    }
    // If nothing remains to delete, or the selection cannot be cleared, nothing is deleted.
    if (doomed.IsEmpty() || !pMap->DeselectAll())
        return;
    for (POSITION pos = doomed.GetHeadPosition(); pos;)
        pMap->SelectObject(static_cast<SThing*>(doomed.GetNext(pos)), FALSE);
    pMap->DeleteSelection(TRUE);
}

DROPEFFECT CMapXYView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    return OnDragOver(pDataObject, dwKeyState, point);
}

DROPEFFECT CMapXYView::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint)
{
    UINT cf = GetMapDataFormat();
    // Foreign data gets no effect, on entry and on every movement.
    if (!pDataObject || cf == 0 || !pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(cf)))
        return DROPEFFECT_NONE;
    // Ctrl held gives a copy; otherwise the drop is a move.
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CMapXYView::OnDragLeave()
{
    CMapView::OnDragLeave();
}

BOOL CMapXYView::OnDrop(COleDataObject* pDataObject, DROPEFFECT, CPoint point)
{
    OnDragLeave();
    Map* pMap = GetMap();
    UINT cf = GetMapDataFormat();
    if (!pMap || !pDataObject || cf == 0)
        return FALSE;
    // An object dragged out of the object list is read from its file, whole: the map data beside
    // it holds the text only to a first NUL byte.
    CString file;
    const UINT cfFile = GetObjectFileFormat();
    // If an object file path is offered, it takes precedence over the map text in the same drop.
    if (cfFile != 0 && pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(cfFile))) {
        HGLOBAL hFile = pDataObject->GetGlobalData(static_cast<CLIPFORMAT>(cfFile));
        UnpackObjectFilePath(hFile, file);
        // The block from GetGlobalData belongs to this method and is freed once read.
        if (hFile)
            ::GlobalFree(hFile);
    }
    // A drop whose place is refused adds nothing and reports no effect: a moving drag keeps its
    // objects.
    CDropPlacement place(this, point);
    if (!file.IsEmpty()) {
        // The file goes through the same drop placement as map text, centring the objects on the
        // drop point.
        if (!ReadObjectFile(file, &place))
            return FALSE;
    } else {
        HGLOBAL h = pDataObject->GetGlobalData(static_cast<CLIPFORMAT>(cf));
        CString text;
        BOOL ok = UnpackMapData(h, text);
        if (h)
            ::GlobalFree(h);
        if (!ok || !ImportAndShow(text, place))
            return FALSE;
    }
    short box[6];
    pMap->SelectionChanged();
    pMap->GetSelectionBounds(box);
    RedrawNow(box, HINT_CHANGED);
    return TRUE;
}

void CMapXYView::OnUpdateNeedSelection(CCmdUI* pCmdUI)
{
    Map* pMap = GetMap();
    // Enabled whenever a map has at least one selected object.
    pCmdUI->Enable(pMap && pMap->GetSelectionCount() > 0);
}

void CMapXYView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    UINT cf = GetMapDataFormat();
    // Enabled only while the clipboard holds this editor's map data format.
    pCmdUI->Enable(cf != 0 && ::IsClipboardFormatAvailable(cf));
}
