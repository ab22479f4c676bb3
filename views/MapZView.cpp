/*
 * Draws and edits a vertical depth strip for the map: the strip is the scale times 8192 device
 * units tall, each selected object appears as a bar, and two bitmap markers show the top and
 * bottom depth clip planes. Painting goes through an off-screen bitmap, and DrawBackground also
 * saves the band and handle rectangles and whether handles are shown. The mouse handlers hit-test
 * against those saved values, so they follow the last paint. A left press picks a plane, a handle
 * or the band and sets m_nState and a grab offset. Mouse moves and the autoscroll timer then feed
 * DragTo, which moves a plane and spreads the clip to other views, or moves or scales the
 * selection; a right press pans, and a right release that did not pan opens a context menu.
 */
#include "MapZView.h"
#include "Brush.h"
#include "MapEditing.h"
#include "Entity.h"
#include "Map.h"
#include "MapFrame.h"
#include "MapXYView.h"
#include "Reporter.h"
#include "Thing.h"
#include "ViewServices.h"
#include "ViewsRes.h"

IMPLEMENT_DYNCREATE(CMapZView, CMapView)

BEGIN_MESSAGE_MAP(CMapZView, CMapView)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_TIMER()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETCURSOR()
    ON_COMMAND(ID_CLIP_TO_BRUSH_DEPTH, OnClipToBrushDepth)
    ON_COMMAND(ID_DISABLE_DEPTH_CLIPPING, OnDisableDepthClipping)
    ON_COMMAND(ID_GRID_NUMBERS, OnGridNumbers)
    ON_UPDATE_COMMAND_UI(ID_GRID_NUMBERS, OnUpdateGridNumbers)
    ON_UPDATE_COMMAND_UI(ID_PANE_POSITION, OnUpdatePanePosition)
END_MESSAGE_MAP()

CMapZView::CMapZView()
    : m_nTopClip(0), m_nBottomClip(0), m_nGrabOffset(0), m_bAutoScroll(0), m_bFirstSizing(1),
      m_rcTopHandle(0, 0, 0, 0), m_rcBottomHandle(0, 0, 0, 0), m_rcBand(5, 0, 45 - BarWidth(), 0),
      m_bHandlesShown(0), m_bGridNumbers(1), m_nDragFrom(0), m_nDepthMoved(0), m_nEdgeAtPress(0)
{
    // Bitmap sizes stay zero until OnInitialUpdate loads the plane bitmaps, so range code that
    // runs earlier works as if the markers had no height.
    memset(&m_infoTop, 0, sizeof m_infoTop);
    memset(&m_infoBottom, 0, sizeof m_infoBottom);
    // "Scroll Bars" off: the view still scrolls by code, without bars.
    SetShowScrollBars(GetEditorServices()->GetProfileInt("Map Window", "Scroll Bars", 1) != 0);
}

CMapZView::~CMapZView() = default;

// The width of the system vertical scroll bar; the band's right edge (45 minus this) and the
// handle centre both shrink by it.
int CMapZView::BarWidth()
{
    return ::GetSystemMetrics(SM_CXVSCROLL);
}

// Returns 0 before the window exists, so sizing and scrolling code can run before creation without
// calling GetClientRect on a null handle.
int CMapZView::ClientHeight() const
{
    if (!m_hWnd)
        return 0;
    CRect client;
    GetClientRect(&client);
    return client.Height();
}

// Depth is negated before mapping, so a larger depth lands higher in the strip (smaller device y);
// the max extent gives a bar's top edge.
int CMapZView::DepthToDevice(int depth) const
{
    int v = -depth;
    WorldToDevice(v);
    return v;
}

// The bitmaps must be loaded and measured before SetFullRange, because the full range leaves room
// for their heights; FindPlayerStart then sets the first scroll position.
void CMapZView::OnInitialUpdate()
{
    CMapView::OnInitialUpdate();
    UpdateScrollSizes(m_scale);
    if (!m_bmpTop.m_hObject)
        m_bmpTop.LoadBitmap(IDB_TOP_PLANE);
    if (!m_bmpBottom.m_hObject)
        m_bmpBottom.LoadBitmap(IDB_BOTTOM_PLANE);
    if (m_bmpTop.m_hObject)
        m_bmpTop.GetBitmap(&m_infoTop);
    if (m_bmpBottom.m_hObject)
        m_bmpBottom.GetBitmap(&m_infoBottom);
    SetFullRange();
    FindPlayerStart();
}

// Puts the planes as far apart as the strip allows while both bitmaps stay inside it. Example:
// scale 1 and a 16-pixel bottom bitmap give a bottom clip at 8192 - 16 = 8176, rounded down to the
// grid. Clips are stored as device y divided by the scale, which keeps each plane at the same
// fraction of the strip when the zoom changes.
void CMapZView::SetFullRange()
{
    double s = m_scale;
    m_nTopClip = static_cast<int>(GridCeil(m_infoTop.bmHeight) / s);
    m_nBottomClip = static_cast<int>(GridFloor(GetTotalSize().cy - m_infoBottom.bmHeight) / s);
}

// Returns FALSE with no map or an empty selection and leaves top and bottom untouched. Otherwise
// top and bottom become the device span of all selected objects, eachBar is called once per object
// with that object's bar, and *pHandles is TRUE only when every object has the same extents and a
// kind of 0.
BOOL CMapZView::ComputeBand(int& top, int& bottom, BOOL* pHandles,
                            const std::function<void(int top, int bottom)>& eachBar) const
{
    Map* pMap = GetMap();
    if (!pMap || pMap->GetSelection().IsEmpty())
        return FALSE;
    // Sentinels: the first object always replaces both, and "top is still the sentinel" marks the
    // first pass, which skips the extent comparison.
    top = 0x7FFFFFFF;
    bottom = -0x7FFFFFFF;
    BOOL handles = TRUE;
    int type = GetPlaneType();
    CPtrList& sel = pMap->GetSelection();
    for (POSITION pos = sel.GetHeadPosition(); pos;) {
        SThing* t = static_cast<SThing*>(sel.GetNext(pos));
        short mn, mx;
        t->GetDepthExtents(mn, mx, type);
        int yt = DepthToDevice(mx), yb = DepthToDevice(mn);
        if (eachBar)
            eachBar(yt, yb);
        // After the first object, top and bottom hold its extents and only grow; any later object
        // that differs from them already rules out handles, so comparing with the running span is
        // enough.
        if (top != 0x7FFFFFFF && (yt != top || yb != bottom))
            handles = FALSE;
        if (yt < top)
            top = yt;
        if (yb > bottom)
            bottom = yb;
        if (t->GetKind() != 0)
            handles = FALSE;
    }
    if (pHandles)
        *pHandles = handles;
    return TRUE;
}

// The band is widened outward to the grid (top floored, bottom ceiled), so the clip never cuts
// into a selected object.
void CMapZView::SetPlanesToBand()
{
    int top, bottom;
    if (!ComputeBand(top, bottom))
        return;
    if (IsSnapToGrid()) {
        top = GridFloor(top);
        bottom = GridCeil(bottom);
    }
    m_nTopClip = static_cast<int>(top / static_cast<double>(m_scale));
    m_nBottomClip = static_cast<int>(bottom / static_cast<double>(m_scale));
}

// The reverse of the clip storage: scaled back to device y, then to world depth; upper comes from
// the top plane.
void CMapZView::GetClipRange(int& upper, int& lower) const
{
    upper = static_cast<int>(m_nTopClip * static_cast<double>(m_scale));
    lower = static_cast<int>(m_nBottomClip * static_cast<double>(m_scale));
    DeviceToWorldY(upper);
    DeviceToWorldY(lower);
}

// Keeps the depth at the middle of the view in place across a zoom. Example: old height 8192,
// client 400, scroll 3896 gives f = (200 + 3896) / 8192 = 0.5; at scale 2 the height is 16384 and
// the new scroll is 8192 - 200 = 7992. On the first call f stays 0.5 and nothing scrolls, since
// there is no old position yet.
void CMapZView::UpdateScrollSizes(float scale)
{
    // Read before SetScale and SetScrollSizes change the total size.
    int oldHeight = GetTotalSize().cy;
    int clientH = ClientHeight();
    SetScale(scale);
    double f = 0.5;
    if (!m_bFirstSizing && oldHeight > 0)
        f = (clientH / 2 + GetDeviceScrollPosition().y) / static_cast<double>(oldHeight);
    int height = static_cast<int>(static_cast<double>(scale) * 8192.0);
    SetScrollSizes(MM_TEXT, CSize(StripWidth(), height));
    if (!m_bFirstSizing) {
        int y = static_cast<int>(height * f) - clientH / 2;
        // Negative positions are clamped to 0; the far end is left to ScrollToDevicePosition.
        ScrollToDevicePosition(CPoint(0, y < 0 ? 0 : y));
    }
    m_nGridPixels = ComputeGridPixels(m_nGrid, m_scale, height);
    double s = m_scale;
    // After a zoom, a plane may no longer leave room for its bitmap; the top is pushed down to the
    // bitmap height and the bottom up to height minus its bitmap, snapped inward when snapping is
    // on.
    if (static_cast<int>(m_nTopClip * s) - m_infoTop.bmHeight < 0)
        m_nTopClip = static_cast<int>((IsSnapToGrid() ? GridCeil(m_infoTop.bmHeight) : m_infoTop.bmHeight) / s);
    if (static_cast<int>(m_nBottomClip * s) + m_infoBottom.bmHeight > height) {
        int b = height - m_infoBottom.bmHeight;
        m_nBottomClip = static_cast<int>((IsSnapToGrid() ? GridFloor(b) : b) / s);
    }
    m_bFirstSizing = 0;
    if (m_hWnd)
        Invalidate(TRUE);
}

// Only the grid step and its pixel spacing change; the clip planes and the scroll position stay as
// they are.
void CMapZView::ApplyGridSize(int grid)
{
    SetGrid(grid);
    m_nGridPixels = ComputeGridPixels(m_nGrid, m_scale, GetTotalSize().cy);
    if (m_hWnd)
        Invalidate(TRUE);
}

// Centres the view on the first entity whose classname is info_player_start, or on the middle of
// the strip when the map has none or there is no map. The position is not clamped here.
void CMapZView::FindPlayerStart()
{
    Map* pMap = GetMap();
    int clientH = ClientHeight();
    int y = GetTotalSize().cy / 2 - clientH / 2;
    if (pMap) {
        for (POSITION pos = pMap->GetEntities().GetHeadPosition(); pos;) {
            Entity* e = static_cast<Entity*>(pMap->GetEntities().GetNext(pos));
            const CString* cls = e->FindValue("classname");
            if (cls && *cls == "info_player_start") {
                short mn, mx;
                e->GetDepthExtents(mn, mx, GetPlaneType());
                y = (DepthToDevice(mn) + DepthToDevice(mx)) / 2 - clientH / 2;
                break;
            }
        }
    }
    ScrollToDevicePosition(CPoint(0, y));
}

// ---------------------------------------------------------------------------
// Drawing

void CMapZView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

// Returning TRUE skips erasing; OnDraw covers the whole client area from its off-screen bitmap, so
// an erase would only add flicker.
BOOL CMapZView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// Draws into a memory bitmap of the client size and copies it in one BitBlt. It returns quietly
// when the frame is minimized, the client is empty, or the DC or bitmap cannot be made.
void CMapZView::OnDraw(CDC* pDC)
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && pFrame->IsIconic())
        return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    CDC mem;
    if (!mem.CreateCompatibleDC(pDC))
        return;
    CBitmap bmp;
    if (!bmp.CreateCompatibleBitmap(pDC, client.Width(), client.Height()))
        return;
    CBitmap* pOld = mem.SelectObject(&bmp);
    DrawBackground(&mem);
    pDC->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
}

// Works in content coordinates (device y plus the scroll position sy) and subtracts sy only when
// drawing. It also saves m_rcBand, the handle rectangles and m_bHandlesShown for later mouse
// hit-tests.
void CMapZView::DrawBackground(CDC* pDC)
{
    CViewServices* services = GetViewServices();
    CRect client;
    GetClientRect(&client);
    int width = client.Width(), height = client.Height();
    int sy = GetDeviceScrollPosition().y;
    COLORREF bg = services->GetSettingColor("Map Background", 0xFFFFFF);
    pDC->FillSolidRect(0, 0, width, height, bg);

    if (IsGridShown()) {
        // Major lines fall every 64 units at scale 1 (64 pixels), 128 pixels at scale 2; minor
        // lines use the grid spacing worked out when the grid or the scale changed.
        int major = static_cast<int>(static_cast<double>(m_scale) * 64.0);
        int minor = m_nGridPixels;
        // Rounds down to a multiple of step, even for negatives: v = -5, step 8 gives ((-5 % 8) +
        // 8) % 8 = 3, so -8.
        auto down = [](int v, int step) { return v - ((v % step) + step) % step; };
        CPen* pOld = pDC->SelectObject(services->GetPen(CViewServices::PEN_GRID));
        if (minor > 0) {
            for (int y = down(sy, minor); y <= sy + height + minor; y += minor) {
                // Skips a minor line where a major line will be drawn, so the two do not overlap.
                if (major > minor && y % major == 0)
                    continue;
                pDC->MoveTo(0, y - sy);
                pDC->LineTo(width, y - sy);
            }
        }
        if (major > 0) {
            pDC->SelectObject(services->GetPen(CViewServices::PEN_TILE));
            CFont* pOldFont = pDC->SelectObject(&m_font);
            pDC->SetBkColor(bg);
            pDC->SetBkMode(OPAQUE);
            // Subtracting from 0xFFFFFF inverts each colour channel, so white gives black text and
            // the label stays readable on any background.
            pDC->SetTextColor(0xFFFFFF - bg);
            for (int y = down(sy, major); y <= sy + height + (minor > 0 ? minor : major); y += major) {
                // Major lines cover only the right half, leaving the left half for the depth
                // labels; when major is not wider than minor, the minor lines already cover these
                // rows.
                if (major > minor) {
                    pDC->MoveTo(width / 2, y - sy);
                    pDC->LineTo(width, y - sy);
                }
                if (m_bGridNumbers) {
                    int depth = y;
                    DeviceToWorldY(depth);
                    CString text;
                    text.Format("%d", depth);
                    // A 50-pixel-wide, 20-pixel-tall box centred on the line holds the world depth
                    // of that row.
                    CRect r(0, y - sy - 10, 50, y - sy + 10);
                    pDC->DrawText(text, &r, DT_SINGLELINE | DT_VCENTER);
                }
            }
            pDC->SelectObject(pOldFont);
        }
        pDC->SelectObject(pOld);
    }

    Map* pMap = GetMap();
    // Reset on each paint, so handles cannot be grabbed once the selection is gone.
    m_bHandlesShown = 0;
    if (pMap && !pMap->GetSelection().IsEmpty()) {
        CPen* pOldPen = pDC->SelectObject(services->GetPen(CViewServices::PEN_TEX_BACKGROUND));
        CBrush* pOldBrush = pDC->SelectObject(services->GetBrush(CViewServices::BRUSH_SELECTED));
        BOOL handles = TRUE;
        int top = 0, bottom = 0;
        // Each object gets its own rectangle in the band column (x 5 to 45 minus the bar width);
        // the lambda shifts by the scroll, while the returned span stays in content coordinates.
        ComputeBand(top, bottom, &handles, [&](int yt, int yb) {
            pDC->Rectangle(5, yt - sy, 45 - BarWidth(), yb - sy);
        });
        m_rcBand.top = top;
        m_rcBand.bottom = bottom;
        m_bHandlesShown = handles;
        if (m_bHandlesShown) {
            int cx = (50 - BarWidth()) / 2;
            // Handles are 16 pixels wide and 6 tall, sitting just outside the band: above its top
            // and below its bottom.
            m_rcTopHandle.SetRect(cx - 8, top - 6, cx + 8, top);
            m_rcBottomHandle.SetRect(cx - 8, bottom, cx + 8, bottom + 6);
            CBrush* scale = services->GetBrush(CViewServices::BRUSH_SCALE);
            CRect r = m_rcTopHandle;
            r.OffsetRect(0, -sy);
            pDC->FillRect(&r, scale);
            r = m_rcBottomHandle;
            r.OffsetRect(0, -sy);
            pDC->FillRect(&r, scale);
        }
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOldPen);
    }

    // The planes: white in the bitmaps is see-through.
    CDC bmpDC;
    if (bmpDC.CreateCompatibleDC(pDC)) {
        double s = m_scale;
        // Plane positions in client coordinates; the top bitmap ends at its line and the bottom
        // bitmap starts at its line, both right-aligned.
        int topY = static_cast<int>(m_nTopClip * s) - sy;
        int bottomY = static_cast<int>(m_nBottomClip * s) - sy;
        // Drawn only when some part can fall inside the client area.
        if (m_bmpTop.m_hObject && topY >= 0 && topY - m_infoTop.bmHeight <= height) {
            CBitmap* pOld = bmpDC.SelectObject(&m_bmpTop);
            // SRCAND keeps the background wherever the bitmap is white, because white AND a colour
            // gives that colour.
            pDC->BitBlt(width - m_infoTop.bmWidth, topY - m_infoTop.bmHeight, m_infoTop.bmWidth, m_infoTop.bmHeight,
                        &bmpDC, 0, 0, SRCAND);
            bmpDC.SelectObject(pOld);
        }
        if (m_bmpBottom.m_hObject && bottomY + m_infoBottom.bmHeight >= 0 && bottomY <= height) {
            CBitmap* pOld = bmpDC.SelectObject(&m_bmpBottom);
            pDC->BitBlt(width - m_infoBottom.bmWidth, bottomY, m_infoBottom.bmWidth, m_infoBottom.bmHeight, &bmpDC, 0,
                        0, SRCAND);
            bmpDC.SelectObject(pOld);
        }
    }
}

// ---------------------------------------------------------------------------
// Updates and clip propagation

void CMapZView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    CMapView::OnUpdate(pSender, lHint, pHint);
    // With no window there is nothing to repaint.
    if (!m_hWnd)
        return;
    switch (lHint) {
    case HINT_OPENED:
        FindPlayerStart();
        Invalidate(TRUE);
        break;
    // These hints leave this view as it is; every hint not listed falls to default and repaints.
    case HINT_SELECTION:
    case HINT_DEPTH_CLIP:
    case HINT_LINKED_SELECTION:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
        break;
    // Clip and unclip requests from elsewhere recompute the planes here but are not sent on again.
    case HINT_CLIP_TO_OBJECT:
        SetPlanesToBand();
        Invalidate(TRUE);
        break;
    case HINT_UNCLIP_TO_OBJECT:
        SetFullRange();
        Invalidate(TRUE);
        break;
    default:
        Invalidate(TRUE);
        break;
    }
}

// Tells the map and the other views that the planes moved. This view paints itself synchronously
// first, so it shows the new planes before the others redraw. UpdateAllViews skips the view passed
// as the sender, and a null sender reaches every view, this one included.
void CMapZView::PropagateClip()
{
    Map* pMap = GetMap();
    if (!pMap)
        return;
    // With linked clipping, the map resets its clip and rebuilds its visible list between the two
    // notices, so the final redraw sees the new list.
    if (GetViewServices()->IsLinkClipping()) {
        pMap->ResetDepthClip();
        pMap->UpdateAllViews(nullptr, HINT_LINKED_SELECTION);
        pMap->RebuildVisibleList();
        Invalidate(TRUE);
        UpdateWindow();
        pMap->UpdateAllViews(this, HINT_REDRAW);
    } else {
        Invalidate(TRUE);
        UpdateWindow();
        pMap->UpdateAllViews(this, HINT_DEPTH_CLIP);
    }
}

void CMapZView::OnClipToBrushDepth()
{
    Map* pMap = GetMap();
    // Without a selection there is no band, so the planes and the other views are left alone.
    if (!pMap || pMap->GetSelection().IsEmpty())
        return;
    SetPlanesToBand();
    PropagateClip();
}

// Puts the planes back to the full strip and tells the other views.
void CMapZView::OnDisableDepthClipping()
{
    SetFullRange();
    PropagateClip();
}

void CMapZView::OnGridNumbers()
{
    m_bGridNumbers = !m_bGridNumbers;
    Invalidate(TRUE);
    UpdateWindow();
}

// Keeps the menu check in step with the flag that OnGridNumbers flips.
void CMapZView::OnUpdateGridNumbers(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bGridNumbers ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Mouse

void CMapZView::OnLButtonDown(UINT, CPoint point)
{
    Map* pMap = GetMap();
    // The click notice can make face mode end; the second test reads g_faceMode again after the
    // views have answered.
    if (pMap && g_faceMode) {
        pMap->UpdateAllViews(nullptr, HINT_VIEW_CLICKED);
        // Leaving face mode deselects: it asks about the Entity Editor's edits first. Face mode
        // still on with the edits still held means a Cancel (or an Apply the editor refused): the
        // whole press is refused with it, as the plane views refuse it.
        if (g_faceMode && GetEditorServices()->HasUnappliedEntityChanges())
            return;
    }
    // Hit-tests run in content coordinates, the same ones used for the saved band and handle
    // rectangles.
    CPoint p = point + GetDeviceScrollPosition();
    double s = m_scale;
    int top = static_cast<int>(m_nTopClip * s), bottom = static_cast<int>(m_nBottomClip * s);
    HCURSOR cursor = nullptr;
    // The order sets priority: the plane bitmaps win over the handles and the band where they
    // overlap. Each grab offset is the gap from the pointer to the edge being dragged, so the edge
    // does not jump to the pointer.
    if (p.y >= top - m_infoTop.bmHeight && p.y <= top) {
        m_nState = STATE_TOP_PLANE;
        m_nGrabOffset = top - p.y;
        cursor = LoadViewCursor(IDC_VIEW_MOVE_VERTICAL);
    } else if (p.y >= bottom && p.y <= bottom + m_infoBottom.bmHeight) {
        m_nState = STATE_BOTTOM_PLANE;
        m_nGrabOffset = bottom - p.y;
        cursor = LoadViewCursor(IDC_VIEW_MOVE_VERTICAL);
    } else if (m_bHandlesShown && m_rcTopHandle.PtInRect(p)) {
        m_nState = STATE_TOP_HANDLE;
        m_nGrabOffset = m_rcBand.top - p.y;
        cursor = LoadViewCursor(IDC_VIEW_TOP_HANDLE);
    } else if (m_bHandlesShown && m_rcBottomHandle.PtInRect(p)) {
        m_nState = STATE_BOTTOM_HANDLE;
        m_nGrabOffset = m_rcBand.bottom - p.y;
        cursor = LoadViewCursor(IDC_VIEW_BOTTOM_HANDLE);
    } else {
        int bandTop, bandBottom;
        // The band is recomputed from the selection here rather than read from the last paint, and
        // it is stored back for the drag.
        if (ComputeBand(bandTop, bandBottom) && p.x >= m_rcBand.left && p.x < m_rcBand.right && p.y >= bandTop &&
            p.y <= bandBottom) {
            m_nState = STATE_MOVE;
            m_rcBand.top = bandTop;
            m_rcBand.bottom = bandBottom;
            m_nGrabOffset = bandTop - p.y;
            cursor = LoadViewCursor(IDC_VIEW_MOVE_VERTICAL);
        }
    }
    // Band drags keep the press point and the dragged edge's position, and reset the running move
    // total, to work out the world distance in DragTo.
    if (m_nState == STATE_MOVE || m_nState == STATE_TOP_HANDLE || m_nState == STATE_BOTTOM_HANDLE) {
        m_ptAnchor = p;
        m_nDragFrom = p.y + m_nGrabOffset;
        m_nDepthMoved = 0;
        m_nEdgeAtPress = 0;
        if (pMap && !pMap->GetSelection().IsEmpty()) {
            short mn = 0, mx = 0;
            static_cast<SThing*>(pMap->GetSelection().GetHead())->GetDepthExtents(mn, mx, GetPlaneType());
            // The first selected object's edge at the press: its min for the bottom handle, its
            // max otherwise. Stretch steps measure from this edge.
            m_nEdgeAtPress = m_nState == STATE_BOTTOM_HANDLE ? mn : mx;
        }
    }
    if (cursor)
        ::SetCursor(cursor);
    CaptureAt(point);
}

// Kills the timer only when one was started and the window still exists; the flag is cleared in
// all cases.
void CMapZView::StopAutoScroll()
{
    if (m_bAutoScroll && m_hWnd)
        KillTimer(TIMER_AUTOSCROLL);
    m_bAutoScroll = 0;
}

// itemY is the dragged edge in content coordinates; a 100 ms timer runs while it lies above or
// below the visible rows and stops once it is back inside.
void CMapZView::UpdateAutoScroll(int itemY)
{
    int sy = GetDeviceScrollPosition().y;
    BOOL outside = itemY < sy || itemY > sy + ClientHeight();
    if (outside && !m_bAutoScroll) {
        SetTimer(TIMER_AUTOSCROLL, 100);
        m_bAutoScroll = 1;
    } else if (!outside && m_bAutoScroll) {
        StopAutoScroll();
    }
}

// y is the pointer in content coordinates; adding the grab offset gives where the grabbed edge
// should go, snapped to the grid when snapping is on.
void CMapZView::DragTo(int y)
{
    Map* pMap = GetMap();
    int height = GetTotalSize().cy;
    double s = m_scale;
    int item = y + m_nGrabOffset;
    if (IsSnapToGrid()) {
        CPoint p(0, item);
        SnapToGrid(p);
        item = p.y;
    }
    switch (m_nState) {
    case STATE_TOP_PLANE: {
        int bottom = static_cast<int>(m_nBottomClip * s);
        // The top plane stays at least 1 pixel above the bottom plane and leaves room above for
        // its bitmap.
        if (item > bottom - 1)
            item = bottom - 1;
        if (item < m_infoTop.bmHeight)
            item = m_infoTop.bmHeight;
        m_nTopClip = static_cast<int>(item / s);
        PropagateClip();
        break;
    }
    case STATE_BOTTOM_PLANE: {
        int top = static_cast<int>(m_nTopClip * s);
        // The bottom plane stays at least 1 pixel below the top plane and leaves room below for
        // its bitmap.
        if (item < top + 1)
            item = top + 1;
        if (item > height - m_infoBottom.bmHeight)
            item = height - m_infoBottom.bmHeight;
        m_nBottomClip = static_cast<int>(item / s);
        PropagateClip();
        break;
    }
    case STATE_MOVE:
    case STATE_TOP_HANDLE:
    case STATE_BOTTOM_HANDLE: {
        if (!pMap)
            break;
        int bandTop, bandBottom;
        BOOL handles = TRUE;
        if (!ComputeBand(bandTop, bandBottom, &handles))
            break;
        // A stretch is dropped when the selection no longer qualifies for handles, for example
        // when it changed during the drag.
        if (m_nState != STATE_MOVE && !handles)
            break;
        if (m_nState == STATE_MOVE) {
            int bandHeight = bandBottom - bandTop;
            // A move keeps the whole band inside the strip; each handle can go up to the opposite
            // edge of the band but not past it.
            if (item < 0)
                item = 0;
            if (item + bandHeight > height)
                item = height - bandHeight;
        } else if (m_nState == STATE_TOP_HANDLE) {
            if (item > bandBottom)
                item = bandBottom;
        } else {
            if (item < bandTop)
                item = bandTop;
        }
        // The distance from the press, in world units: rounding each step on its own would
        // let the selection creep away from the pointer.
        int w0 = m_nDragFrom, w1 = item;
        DeviceToWorldY(w0);
        DeviceToWorldY(w1);
        int distance;
        const int type = GetPlaneType();
        // Example of a move: the press is at world 100, the pointer now maps to 132 and 16 was
        // already applied, so the step moves 16 more. A refused move does not add to the total, so
        // the next step tries the whole remaining distance again.
        if (m_nState == STATE_MOVE) {
            distance = (w1 - w0) - m_nDepthMoved;
        } else {
            // A stretch goes by the edge itself: a refused scale leaves the brushes as they were.
            short mn = 0, mx = 0;
            static_cast<SThing*>(pMap->GetSelection().GetHead())->GetDepthExtents(mn, mx, type);
            // Example of a stretch: edge at press mx = 64, pointer moved 32, current mx = 80 gives
            // a target of 96 and a step of 16. Only the first selected object is read; this is
            // enough because handles require every object to share the same extents.
            distance = m_nEdgeAtPress + (w1 - w0) - (m_nState == STATE_TOP_HANDLE ? mx : mn);
        }
        if (distance == 0)
            break;
        // Six shorts per bounds box; the union of the boxes before and after goes to the other
        // views as the area to redraw.
        short before[6], after[6], both[6];
        pMap->GetSelectionBounds(before);
        BOOL changed;
        {
            // Entities of classes the project does not define: one box for the whole step. A step
            // that would take one object past the coordinate range changes none, with one box.
            CUnknownClassReport unknown;
            CObjectEdit edit;
            if (m_nState == STATE_MOVE) {
                edit.AddSelectionMove(pMap, SThing::MOVE_DEPTH, distance, 0, 0, type);
            } else {
                // Each object is checked before it is scaled; objects whose kind is not 0 pass the
                // check.
                const int atMax = m_nState == STATE_TOP_HANDLE ? 1 : 0;
                for (POSITION pos = pMap->GetSelection().GetHeadPosition(); pos;) {
                    SThing* t = static_cast<SThing*>(pMap->GetSelection().GetNext(pos));
                    edit.Add(
                        t,
                        [=] { return t->GetKind() != 0 || static_cast<Brush*>(t)->ScaleFits(atMax, distance, type); },
                        [=] { t->Scale(atMax, distance, type); });
                }
            }
            // The braces end the report and edit objects before the views are told about the
            // change.
            changed = edit.Apply();
        }
        if (!changed)
            break;
        if (m_nState == STATE_MOVE)
            m_nDepthMoved += distance;
        pMap->SetModifiedFlag(TRUE);
        pMap->GetSelectionBounds(after);
        Map::UnionBounds(both, before, after);
        CUpdateHint hint(both);
        Invalidate(TRUE);
        pMap->UpdateAllViews(this, HINT_MOVED, &hint);
        break;
    }
    default:
        break;
    }
    // Range test covering every state numbered from STATE_TOP_PLANE to STATE_BOTTOM_HANDLE; item
    // is the clamped and snapped edge position.
    if (m_nState == STATE_MOVE || (m_nState >= STATE_TOP_PLANE && m_nState <= STATE_BOTTOM_HANDLE))
        UpdateAutoScroll(item);
}

void CMapZView::OnMouseMove(UINT nFlags, CPoint point)
{
    StepTo(nFlags, point, FALSE);
}

// Saves the last pointer in content coordinates, which OnSetCursor and the status pane read, and
// activates the Z view on any move. It acts only while this view holds the capture.
void CMapZView::StepTo(UINT, CPoint point, BOOL)
{
    CPoint p = point + GetDeviceScrollPosition();
    m_ptLastMouse = p;
    m_ptLastStep = point;
    if (CMapFrame* pFrame = GetMapFrame())
        pFrame->ActivateZView();
    if (GetCapture() != this)
        return;
    if (m_nState == 0) {
        // State 0 is a right-button pan: the view scrolls by the pointer's move since the last
        // step, in client coordinates, so dragging down scrolls up.
        int sy = GetDeviceScrollPosition().y + (m_ptAnchor.y - point.y);
        m_ptAnchor = point;
        ScrollToDevicePosition(CPoint(0, sy));
        Invalidate(FALSE);
        UpdateWindow();
        return;
    }
    if (m_nState == STATE_MOVE || (m_nState >= STATE_TOP_PLANE && m_nState <= STATE_BOTTOM_HANDLE))
        DragStep([&] { DragTo(p.y); });
}

void CMapZView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (GetCapture() != this || !StepToRelease(nFlags, point))
        return;
    EndDrag();
}

// When handles were shown, the first selected object's bounds are copied into the map's range for
// new brushes.
void CMapZView::FinishDrag(int)
{
    StopAutoScroll();
    Map* pMap = GetMap();
    if (m_bHandlesShown && pMap && !pMap->GetSelection().IsEmpty()) {
        const short* b = static_cast<SThing*>(pMap->GetSelection().GetHead())->GetBounds();
        for (int i = 0; i < 6; ++i)
            pMap->m_newBrushRange[i] = b[i];
    }
    ::SetCursor(LoadViewCursor(IDC_VIEW_NORMAL));
}

void CMapZView::OnTimer(UINT_PTR nIDEvent)
{
    // Only a drag that still holds the mouse scrolls; anything else ends it.
    if (nIDEvent == TIMER_AUTOSCROLL && GetCapture() == this &&
        (m_nState == STATE_MOVE || (m_nState >= STATE_TOP_PLANE && m_nState <= STATE_BOTTOM_HANDLE))) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        int sy = GetDeviceScrollPosition().y;
        // The dragged edge's position for the current pointer. overshoot is how far it lies past
        // the visible rows. Example: scroll 1000, client 400 and item 1450 give 50, so the view
        // scrolls to 1050, clamped to between 0 and the total height minus the client height.
        int item = pt.y + sy + m_nGrabOffset;
        int clientH = ClientHeight();
        int overshoot = 0;
        if (item < sy)
            overshoot = item - sy;
        else if (item > sy + clientH)
            overshoot = item - (sy + clientH);
        if (overshoot != 0) {
            int maxY = GetTotalSize().cy - clientH;
            int ny = sy + overshoot;
            if (ny > maxY)
                ny = maxY;
            if (ny < 0)
                ny = 0;
            DragStep([&] {
                ScrollToDevicePosition(CPoint(0, ny));
                // The pointer is turned into content coordinates again after scrolling, so the
                // edge follows the rows that moved under it.
                DragTo(pt.y + GetDeviceScrollPosition().y);
                Invalidate(FALSE);
                UpdateWindow();
            });
        }
    }
    // Every timer message goes on to default handling, whether or not it scrolled.
    CMapView::Default();
}

void CMapZView::OnCaptureChanged(CWnd*)
{
    // Alt+Tab, a box or another window took the mouse: the drag ends there.
    if (m_bReleasing)
        return;
    StopAutoScroll();
    // -1 leaves a drag or pan state, so later moves and timer ticks do nothing until the next
    // press.
    if (m_nState != 0)
        m_nState = -1;
}

void CMapZView::OnRButtonDown(UINT, CPoint point)
{
    m_nState = 0;
    m_ptAnchor = point;
    // The scroll at the press decides on release whether this was a pan or a click.
    m_ptScrollAtPress = GetDeviceScrollPosition();
    CaptureAt(point);
    ::SetCursor(LoadViewCursor(IDC_VIEW_PAN));
}

void CMapZView::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (GetCapture() != this || !StepToRelease(nFlags, point))
        return;
    // Only a release seen by StepToRelease while holding the capture gets here; the pan ends
    // before the choice between pan and menu.
    m_nState = -1;
    ::SetCursor(LoadViewCursor(IDC_VIEW_NORMAL));
    ::ReleaseCapture();
    // A pan that the release carried is a pan too: the scroll decides as it is now.
    int margin = GetEditorServices()->GetProfileIntInRange("Map Window", "Move Margin", 2, 0, 15);
    // A pan is a scroll of more than the margin (profile value 0 to 15, default 2) on either axis;
    // only a smaller one counts as a click and opens the menu.
    CPoint moved = GetDeviceScrollPosition() - m_ptScrollAtPress;
    if (abs(moved.x) > margin || abs(moved.y) > margin)
        return;
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->ActivateFrame();
    CMenu menu;
    if (!menu.LoadMenu(IDR_AXIS_VIEW_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    pPopup->CheckMenuItem(ID_GRID_NUMBERS, MF_BYCOMMAND | (m_bGridNumbers ? MF_CHECKED : MF_UNCHECKED));
    CPoint screen = point;
    ClientToScreen(&screen);
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// Cursor choice follows the last position saved on mouse move and the band and handles saved by
// the last paint; outside the client area the base class picks the cursor.
BOOL CMapZView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest != HTCLIENT)
        return CMapView::OnSetCursor(pWnd, nHitTest, message);
    CPoint p = m_ptLastMouse;
    double s = m_scale;
    int top = static_cast<int>(m_nTopClip * s), bottom = static_cast<int>(m_nBottomClip * s);
    UINT id = IDC_VIEW_NORMAL;
    // Here handles and the band are tested before the planes, while a press tests the planes
    // first.
    if (m_bHandlesShown && m_rcTopHandle.PtInRect(p))
        id = IDC_VIEW_TOP_HANDLE;
    else if (m_bHandlesShown && m_rcBottomHandle.PtInRect(p))
        id = IDC_VIEW_BOTTOM_HANDLE;
    else if (p.x >= m_rcBand.left && p.x < m_rcBand.right && p.y >= m_rcBand.top && p.y <= m_rcBand.bottom &&
             GetMap() && !GetMap()->GetSelection().IsEmpty())
        id = IDC_VIEW_MOVE_VERTICAL;
    else if ((p.y >= top - m_infoTop.bmHeight && p.y <= top) ||
             (p.y >= bottom && p.y <= bottom + m_infoBottom.bmHeight))
        id = IDC_VIEW_MOVE_VERTICAL;
    ::SetCursor(LoadViewCursor(id));
    // TRUE stops the base class from setting its own cursor afterwards.
    return TRUE;
}

// ---------------------------------------------------------------------------
// Status panes

void CMapZView::OnUpdatePanePosition(CCmdUI* pCmdUI)
{
    // Shows the world depth under the last pointer position, snapped first when snapping is on, so
    // it matches where a drag would land.
    CPoint p = m_ptLastMouse;
    if (IsSnapToGrid())
        SnapToGrid(p);
    int depth = p.y;
    DeviceToWorldY(depth);
    CString text;
    text.Format("@: %d", depth);
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(text);
}
