/*
 * Draws a map in perspective through OpenGL and turns clicks in it into selections. Each view owns
 * a CameraRecord that it registers with the Map; the record's angles and position build the
 * modelview matrix. The render mode (wireframe, flat or textured) sets the GL states that
 * RenderScene's brush, entity and selection passes rely on. Textures are uploaded once per context
 * and looked up by record. Picking reruns RenderScene in GL_SELECT mode with one name per
 * pick-table entry and keeps the nearest hit; the shared face mode flag makes each face, rather
 * than each brush, a pick target.
 */
#include "MapCameraView.h"
#include "Brush.h"
#include "CameraRes.h"
#include "Entity.h"
#include "Reporter.h"
#include "Services.h"
#include "Texture.h"
#include "Tokenizer.h"
#include "TextureLoader.h"
#include "ViewServices.h"
#include <GL/glu.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#ifndef GL_BGR_EXT
#define GL_BGR_EXT 0x80E0
#endif

namespace {

// Size in GLuints of the select buffer each Pick allocates; a longer hit list makes glRenderMode
// return a negative count.
const int kSelectBufferSize = 16384;
// Pushed as the bottom of the name stack, so anything hit before the first glLoadName carries a
// name outside any pick table.
const GLuint kNoName = 0xFFFFFFFF;

unsigned TimeSeed()
{
    // Whole seconds: views made within the same second get the same colour sequence.
    return static_cast<unsigned>(std::time(nullptr));
}

// The texture names handed out to every camera view: a context binds only names it created.
GLuint s_nextTextureName = 1;

// A map point in OpenGL coordinates: (-x, z, y).
inline void Vertex(float x, float y, float z)
{
    ::glVertex3f(-x, z, y);
}

// The GL-space box of map bounds: X from -max x to -min x, Y from min z to max z, Z from min y
// to max y.
struct GLBox
{
    float x0, x1, y0, y1, z0, z1;
    explicit GLBox(const short* b)
        : x0(-b[BOX_MAXX]), x1(-b[BOX_MINX]), y0(b[BOX_MINZ]), y1(b[BOX_MAXZ]), z0(b[BOX_MINY]), z1(b[BOX_MAXY])
    {
    }
};

// Six quads facing outwards (counter-clockwise seen from outside): the map's x sides, y sides
// and top and bottom in three shades of the colour.
void SolidBox(const short* bounds, const float rgb[3])
{
    GLBox b(bounds);
    auto shade = [&](float f) { ::glColor3f(rgb[0] * f, rgb[1] * f, rgb[2] * f); };
    ::glBegin(GL_QUADS);
    // The faces at GL x1 and x0, that is at map -min x and -max x.
    shade(0.7f);
    ::glVertex3f(b.x1, b.y0, b.z1); ::glVertex3f(b.x1, b.y0, b.z0); ::glVertex3f(b.x1, b.y1, b.z0); ::glVertex3f(b.x1, b.y1, b.z1);
    ::glVertex3f(b.x0, b.y0, b.z0); ::glVertex3f(b.x0, b.y0, b.z1); ::glVertex3f(b.x0, b.y1, b.z1); ::glVertex3f(b.x0, b.y1, b.z0);
    shade(0.85f);
    ::glVertex3f(b.x0, b.y0, b.z1); ::glVertex3f(b.x1, b.y0, b.z1); ::glVertex3f(b.x1, b.y1, b.z1); ::glVertex3f(b.x0, b.y1, b.z1);
    ::glVertex3f(b.x0, b.y0, b.z0); ::glVertex3f(b.x0, b.y1, b.z0); ::glVertex3f(b.x1, b.y1, b.z0); ::glVertex3f(b.x1, b.y0, b.z0);
    shade(1.0f);
    ::glVertex3f(b.x0, b.y1, b.z0); ::glVertex3f(b.x0, b.y1, b.z1); ::glVertex3f(b.x1, b.y1, b.z1); ::glVertex3f(b.x1, b.y1, b.z0);
    ::glVertex3f(b.x0, b.y0, b.z0); ::glVertex3f(b.x1, b.y0, b.z0); ::glVertex3f(b.x1, b.y0, b.z1); ::glVertex3f(b.x0, b.y0, b.z1);
    ::glEnd();
}

// The twelve edges of the box as lines.
void WireBox(const short* bounds)
{
    GLBox b(bounds);
    float xs[2] = {b.x0, b.x1}, ys[2] = {b.y0, b.y1}, zs[2] = {b.z0, b.z1};
    ::glBegin(GL_LINES);
    // Each (i, j) pair gives one edge along each axis: four pairs times three edges make the
    // twelve.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            ::glVertex3f(xs[0], ys[i], zs[j]); ::glVertex3f(xs[1], ys[i], zs[j]);
            ::glVertex3f(xs[i], ys[0], zs[j]); ::glVertex3f(xs[i], ys[1], zs[j]);
            ::glVertex3f(xs[i], ys[j], zs[0]); ::glVertex3f(xs[i], ys[j], zs[1]);
        }
    ::glEnd();
}

} // namespace

// A function pointer, so that a seed source other than TimeSeed can be put in its place.
unsigned (*CMapCameraView::s_pfnColorSeed)() = TimeSeed;

IMPLEMENT_DYNCREATE(CMapCameraView, COpenGLView)

BEGIN_MESSAGE_MAP(CMapCameraView, COpenGLView)
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_ERASEBKGND()
    ON_COMMAND(ID_CAMERA_WIREFRAME, OnWireframe)
    ON_COMMAND(ID_CAMERA_FLAT, OnFlat)
    ON_COMMAND(ID_CAMERA_TEXTURED, OnTextured)
    ON_COMMAND(ID_CAMERA_FAST_TMAPPING, OnFastMapping)
    ON_COMMAND(ID_CAMERA_ACCURATE_TMAPPING, OnAccurateMapping)
    ON_COMMAND(ID_TOGGLE_FACE_MODE, OnToggleFaceMode)
    ON_UPDATE_COMMAND_UI(ID_CAMERA_WIREFRAME, OnUpdateWireframe)
    ON_UPDATE_COMMAND_UI(ID_CAMERA_FLAT, OnUpdateFlat)
    ON_UPDATE_COMMAND_UI(ID_CAMERA_TEXTURED, OnUpdateTextured)
    ON_UPDATE_COMMAND_UI(ID_CAMERA_FAST_TMAPPING, OnUpdateFastMapping)
    ON_UPDATE_COMMAND_UI(ID_CAMERA_ACCURATE_TMAPPING, OnUpdateAccurateMapping)
    ON_UPDATE_COMMAND_UI(ID_TOGGLE_FACE_MODE, OnUpdateToggleFaceMode)
END_MESSAGE_MAP()

CMapCameraView::CMapCameraView()
{
    m_viewportError = "Error on viewport";
    // std::srand reseeds the generator that the whole process shares.
    std::srand(s_pfnColorSeed());
    for (auto& c : m_colors) {
        for (int k = 0; k < 3; ++k)
            c[k] = static_cast<float>(std::rand() * 3.051851e-5);
        // Alpha is zero for every colour; DrawBrushes disables blending, so it does not show.
        c[3] = 0.0f;
    }
}

CMapCameraView::~CMapCameraView()
{
    Map* map = GetMap();
    // m_registered keeps a camera that OnInitialUpdate never added from being removed, and keeps
    // any camera from being removed twice.
    if (map && m_registered) {
        m_registered = FALSE;
        map->RemoveCamera(&m_camera);
        // The camera commands go on moving one of the windows still open.
        if (!map->GetCurrentCamera() && !map->GetCameras().IsEmpty())
            map->SetCurrentCamera(static_cast<CameraRecord*>(map->GetCameras().GetTail()));
    }
}

Map* CMapCameraView::GetMap() const
{
    return static_cast<Map*>(GetDocument());
}

GLuint CMapCameraView::GetTextureName(Texture* pTexture) const
{
    auto it = m_textureNames.find(pTexture);
    // Zero for a record this view has not uploaded or mapped to the default.
    return it == m_textureNames.end() ? 0 : it->second.name;
}

// ---------------------------------------------------------------------------
// Pure steps

int CMapCameraView::ChooseHit(const GLuint* buffer, int bufferSize, int hits, size_t tableSize)
{
    // Keeps the first record with the smallest value in its second word, which is the hit's
    // minimum depth; a later record of equal depth does not replace it.
    int best = -1;
    GLuint bestDepth = 0;
    size_t p = 0, size = bufferSize > 0 ? static_cast<size_t>(bufferSize) : 0;
    // A negative count (the buffer overflowed) reads the complete records that fit.
    for (int h = 0; (hits < 0 || h < hits) && p + 3 <= size; ++h) {
        GLuint count = buffer[p], depth = buffer[p + 1];
        // A record is a name count, two depth words and then the names; a record whose names run
        // past the buffer ends the scan.
        if (count > size - p - 3)
            break;
        // Records with no names, or with an all-ones depth, are skipped.
        if (count > 0 && depth != 0xFFFFFFFF) {
            GLuint name = buffer[p + 2 + count]; // the top of the name stack
            // A name outside the table, such as kNoName, never wins.
            if (name < tableSize && (best < 0 || depth < bestDepth)) {
                best = static_cast<int>(name);
                bestDepth = depth;
            }
        }
        p += 3 + count;
    }
    // -1 when no record qualified.
    return best;
}

void CMapCameraView::PlaceAtPlayerStart(Map* pMap, CameraRecord& camera)
{
    // Without a map or an info_player_start entity these stay zero, so the record is set as for a
    // start at the origin with angle 0.
    short x = 0, y = 0, z = 0;
    int angle = 0;
    CPtrList* entities = pMap ? &pMap->GetEntities() : nullptr;
    for (POSITION pos = entities ? entities->GetHeadPosition() : nullptr; pos;) {
        Entity* e = static_cast<Entity*>(entities->GetNext(pos));
        const CString* cls = e->FindValue("classname");
        if (!cls || *cls != "info_player_start")
            continue;
        // Other editors write "origin" and "angle" with decimals: read them as numbers and
        // round, as every coordinate of the map is read.
        int o[3] = {0, 0, 0};
        const CString* origin = e->FindValue("origin");
        if (origin && ParseOrigin(*origin, o)) {
            x = static_cast<short>(o[0]);
            y = static_cast<short>(o[1]);
            z = static_cast<short>(o[2]);
        }
        if (const CString* a = e->FindValue("angle")) {
            CString text(*a);
            char* p = text.GetBuffer(text.GetLength());
            while (*p == ' ' || *p == '\t')
                ++p;
            double v = 0;
            if (ParseNumber(&p, v))
                angle = RoundCoord(v);
            text.ReleaseBuffer();
        }
        // Only the first info_player_start in the entity list is used.
        break;
    }
    // A start at the ends of the coordinate range puts the eye at them, not on the far side.
    camera.tx = x;
    // Unclamped example: origin (100, 200, 50) with angle 90 gives tx 100, ty -72, tz -200, mx
    // 100, my -50, mz -240 and yaw -180. The translation is the negated start point raised 22
    // units; the m point lies 40 units further along map y.
    camera.ty = ClampToMapCoordinate(-z - 22);
    camera.tz = ClampToMapCoordinate(-y);
    camera.mx = x;
    camera.my = ClampToMapCoordinate(-z);
    camera.mz = ClampToMapCoordinate(-y - 40);
    camera.yaw = -90 - angle;
}

CString CMapCameraView::MakeTitle(LPCSTR pathName, const CameraRecord& camera)
{
    // A map with no path name gets an empty title.
    if (!pathName || !*pathName)
        return CString();
    CString title;
    // Shows tx and the negated tz and ty: with tx 100, tz -200 and ty -72, the suffix reads (@:
    // 100, 200, 72).
    title.Format("%s - (@: %d, %d, %d)", (LPCSTR)Map::CaptionName(pathName), camera.tx, -camera.tz, -camera.ty);
    return title;
}

BOOL CMapCameraView::TextureCoord(BYTE faceClass, const CVector& p, int width, int height, int xOffset, int yOffset,
                                  float& s, float& t)
{
    // A zero or negative size divides by 1 instead.
    float w = width > 0 ? static_cast<float>(width) : 1.0f;
    float h = height > 0 ? static_cast<float>(height) : 1.0f;
    // The class chooses which two map axes are projected: 1 and 4 use y and z, 2 and 5 use x and
    // z, 3 and 6 use x and y. Example: class 1, a 64 by 64 texture, no offsets and the point (0,
    // 32, 64) give s 0.5 and t 1.0.
    switch (faceClass) {
    case 1:
    case 4: s = (p.y + xOffset) / w; t = (p.z - yOffset) / h; return TRUE;
    case 2:
    case 5: s = (p.x + xOffset) / w; t = (p.z - yOffset) / h; return TRUE;
    case 3:
    case 6: s = (p.x + xOffset) / w; t = (p.y - yOffset) / h; return TRUE;
    // Any other class, including 0, gives no coordinate and returns FALSE.
    default: return FALSE;
    }
}

BOOL CMapCameraView::CanToggleFaceMode(int renderMode, int selectionCount, BOOL selectionHasEntity)
{
    if (renderMode != RENDER_TEXTURED)
        return FALSE;
    // In textured mode the toggle is allowed with nothing selected, or with a single selected
    // thing while no entity is selected.
    return selectionCount == 0 || (selectionCount == 1 && !selectionHasEntity);
}

BOOL CMapCameraView::InTexturedFaceMode() const
{
    // g_faceMode is shared by all camera views; it counts only in a view that shows textures.
    return g_faceMode && m_renderMode == RENDER_TEXTURED;
}

// ---------------------------------------------------------------------------
// Set-up and updates

void CMapCameraView::OnInitialUpdate()
{
    COpenGLView::OnInitialUpdate();
    Map* map = GetMap();
    PlaceAtPlayerStart(map, m_camera);
    // Both GL blocks need this view's context current; without it they are skipped, while the
    // title and the camera registration still happen.
    if (MakeCurrent()) {
        ::glMatrixMode(GL_MODELVIEW);
        ::glLoadIdentity();
        SetupViewingTransform();
    }
    UpdateTitle();
    if (MakeCurrent()) {
        ApplyModeStates();
        ::glEnable(GL_LINE_SMOOTH);
        ::glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    }
    // The camera is added once, even if OnInitialUpdate runs again.
    if (map && !m_registered) {
        m_registered = TRUE;
        map->AddCamera(&m_camera);
    }
}

// Called with the modelview matrix reset. The calls post-multiply, so each vertex is first
// translated by tx, ty and tz, then turned by roll, yaw and pitch in that order.
BOOL CMapCameraView::SetupViewingTransform()
{
    // The camera record as it is now: a resize keeps where the camera has been moved to.
    ::glRotatef(static_cast<float>(m_camera.pitch), 1.0f, 0.0f, 0.0f);
    ::glRotatef(static_cast<float>(m_camera.yaw), 0.0f, 1.0f, 0.0f);
    ::glRotatef(static_cast<float>(m_camera.roll), 0.0f, 0.0f, 1.0f);
    ::glTranslatef(m_camera.tx, m_camera.ty, m_camera.tz);
    return TRUE;
}

BOOL CMapCameraView::SetupViewingFrustum()
{
    CheckFieldOfView(m_fieldOfView);
    m_eyeDistance = ComputeEyeDistance(m_width, m_fieldOfView);
    // The vertical angle is the field of view divided by the aspect: 90 at aspect 1.5 gives 60.
    m_verticalAngle = m_fieldOfView / m_aspect;
    ::gluPerspective(m_verticalAngle, m_aspect, m_near, m_far);
    // Reports the first pending GL error and returns FALSE.
    GLenum error = ::glGetError();
    if (error != GL_NO_ERROR) {
        ReportGLError("Error setting frustum", error);
        return FALSE;
    }
    return TRUE;
}

void CMapCameraView::UpdateTitle()
{
    Map* map = GetMap();
    // Before the window exists there is no frame to retitle.
    CFrameWnd* frame = m_hWnd ? GetParentFrame() : nullptr;
    if (!map || !frame)
        return;
    CString title = MakeTitle(map->GetPathName(), m_camera);
    // The frame clears FWS_ADDTOTITLE, so the caption is set here directly rather than built from
    // the document.
    frame->SetTitle(title);
    frame->SetWindowText(title);
}

void CMapCameraView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    // A view type change needs only the title; it returns before the context is touched.
    if (lHint == HINT_VIEW_TYPE) {
        UpdateTitle();
        return;
    }
    // Every other hint reloads the modelview matrix from the camera record, so a moved camera is
    // drawn from its new place.
    if (MakeCurrent()) {
        ::glMatrixMode(GL_MODELVIEW);
        ::glLoadIdentity();
        SetupViewingTransform();
    }
    switch (lHint) {
    case HINT_CHANGED:
    case HINT_DELETED:
    case HINT_MOVED:
    case HINT_DRAGGED:
    case HINT_SELECTION:
    case HINT_DEFAULT_TEXTURE:
    case HINT_TEXTURE_ADJUST:
        // Invalidates without erasing; the repaint waits for the next paint message.
        if (m_hWnd)
            Invalidate(FALSE);
        break;
    case HINT_OPENED:
    case HINT_DEPTH_CLIP:
    case HINT_LINKED_SELECTION:
    case HINT_CLIP_TO_OBJECT:
    case HINT_UNCLIP_TO_OBJECT:
    case HINT_DOCUMENTS:
    case HINT_TEXTURE_BROWSER:
    case HINT_TARGET_PATHS:
        // These hints need no redraw of this view.
        break;
    case HINT_CAMERA:
        if (m_hWnd) {
            UpdateTitle();
            Invalidate(FALSE);
        }
        break;
    case HINT_VIEW_CLICKED:
        // A click in a plane view ends face mode; it never starts it.
        if (g_faceMode)
            ToggleFaceMode();
        break;
    // Hints not listed repaint at once through UpdateWindow.
    default:
        if (m_hWnd) {
            Invalidate(FALSE);
            UpdateWindow();
        }
        break;
    }
}

void CMapCameraView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    COpenGLView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    Map* map = GetMap();
    // Activating this view makes its camera the map's current one, which the camera commands then
    // move.
    if (bActivate && pActivateView == this && map && m_registered && map->GetCurrentCamera() != &m_camera)
        map->SetCurrentCamera(&m_camera);
}

BOOL CMapCameraView::OnEraseBkgnd(CDC*)
{
    // RenderScene clears the whole colour buffer itself, so no GDI erase is done.
    return TRUE;
}

void CMapCameraView::OnDestroy()
{
    // Textures are deleted before the base handler tears down the window, while MakeCurrent can
    // still give glDeleteTextures a context.
    DeleteTextures();
    COpenGLView::OnDestroy();
}

// ---------------------------------------------------------------------------
// Render modes

void CMapCameraView::ApplyModeStates()
{
    // Flat and textured modes draw filled, culled, depth-tested front faces; wireframe draws both
    // sides as lines with no culling or depth test.
    switch (m_renderMode) {
    case RENDER_FLAT:
    case RENDER_TEXTURED:
        if (m_renderMode == RENDER_TEXTURED)
            ::glEnable(GL_TEXTURE_2D);
        else
            ::glDisable(GL_TEXTURE_2D);
        ::glEnable(GL_CULL_FACE);
        ::glEnable(GL_DEPTH_TEST);
        ::glPolygonMode(GL_FRONT, GL_FILL);
        break;
    default:
        ::glDisable(GL_TEXTURE_2D);
        ::glDisable(GL_CULL_FACE);
        ::glDisable(GL_DEPTH_TEST);
        ::glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        break;
    }
}

void CMapCameraView::SetRenderMode(int mode)
{
    // The mode is stored even when the context can't be made current; the ApplyModeStates at the
    // end of RenderScene applies it later.
    m_renderMode = mode;
    if (MakeCurrent())
        ApplyModeStates();
    Invalidate(FALSE);
    UpdateWindow();
}

void CMapCameraView::SetQualityHints(GLenum hint)
{
    if (!MakeCurrent())
        return;
    ::glHint(GL_PERSPECTIVE_CORRECTION_HINT, hint);
    ::glHint(GL_LINE_SMOOTH_HINT, hint);
    ::glHint(GL_POLYGON_SMOOTH_HINT, hint);
}

void CMapCameraView::OnWireframe()
{
    Report().Status("Switching to wireframe");
    SetRenderMode(RENDER_WIREFRAME);
}

void CMapCameraView::OnFlat()
{
    Report().Status("Switching to flat shade");
    SetRenderMode(RENDER_FLAT);
}

void CMapCameraView::OnTextured()
{
    Report().Status("Switching to textured");
    SetRenderMode(RENDER_TEXTURED);
}

void CMapCameraView::OnFastMapping()
{
    SetQualityHints(GL_FASTEST);
    // m_accurate drives only the menu checks; the GL hints were set just above.
    m_accurate = FALSE;
    Invalidate(FALSE);
    UpdateWindow();
}

void CMapCameraView::OnAccurateMapping()
{
    SetQualityHints(GL_NICEST);
    m_accurate = TRUE;
    Invalidate(FALSE);
    UpdateWindow();
}

void CMapCameraView::OnUpdateWireframe(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_renderMode == RENDER_WIREFRAME);
}

void CMapCameraView::OnUpdateFlat(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_renderMode == RENDER_FLAT);
}

void CMapCameraView::OnUpdateTextured(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_renderMode == RENDER_TEXTURED);
}

void CMapCameraView::OnUpdateFastMapping(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(!m_accurate);
}

void CMapCameraView::OnUpdateAccurateMapping(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_accurate ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Face mode

void CMapCameraView::TurnFaceModeOff()
{
    // Unlike ToggleFaceMode, this neither asks about pending entity edits nor deselects.
    g_faceMode = 0;
    GetEditorServices()->UpdateTextureAdjustment(nullptr);
    if (Map* map = GetMap())
        map->SetPickedFace(nullptr);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CMapCameraView::ToggleFaceMode()
{
    Map* map = GetMap();
    // The switch deselects: it waits for the Entity Editor's edits, and a Cancel leaves the mode.
    if (map && map->GetSelectionCount() > 0 && !map->ApplyPendingEntityEdits())
        return;
    BOOL wasOn = g_faceMode != 0;
    g_faceMode = wasOn ? 0 : 1;
    if (wasOn) {
        GetEditorServices()->UpdateTextureAdjustment(nullptr);
        if (map)
            map->SetPickedFace(nullptr);
    }
    // Invalidate runs only when nothing was selected; otherwise DeselectAll is called in its
    // place.
    if (map && map->GetSelectionCount() > 0)
        map->DeselectAll();
    else if (m_hWnd)
        Invalidate(FALSE);
}

void CMapCameraView::OnToggleFaceMode()
{
    ToggleFaceMode();
}

void CMapCameraView::OnUpdateToggleFaceMode(CCmdUI* pCmdUI)
{
    // The update handler also ends face mode when this view is not textured; g_faceMode is shared,
    // so this ends it for every camera view.
    if (m_renderMode != RENDER_TEXTURED && g_faceMode)
        TurnFaceModeOff();
    Map* map = GetMap();
    // Disabled when there is no map.
    pCmdUI->Enable(map && CanToggleFaceMode(m_renderMode, map->GetSelectionCount(), map->SelectionHasEntity()));
    pCmdUI->SetCheck(g_faceMode ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Textures

GLuint CMapCameraView::UploadTexture(Texture* tex)
{
    // Names come from the counter shared by all views, not from glGenTextures. Format 3 stores RGB
    // from source bytes read as blue, green and red. GL_DECAL shows the texel colour, repeat
    // wrapping tiles faces larger than the texture, and nearest filtering samples single texels.
    // The alignment is then reset to 1, the packing RenderScene also sets.
    GLuint name = s_nextTextureName++;
    // Each DIB row is padded to four bytes; the default record's rows are packed.
    int alignment = tex->bitmap ? 4 : 1;
    ::glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    ::glBindTexture(GL_TEXTURE_2D, name);
    ::glTexImage2D(GL_TEXTURE_2D, 0, 3, tex->p2width, tex->p2height, 0, GL_BGR_EXT, GL_UNSIGNED_BYTE, tex->bits);
    ::glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    ::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    ::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    ::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    ::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    ::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The record maps to itself: an entry whose drawn record equals its key marks a name this view
    // owns.
    m_textureNames[tex] = {name, tex};
    return name;
}

// A record without usable 24-bit pixels is drawn with the default record's. A record whose
// bitmap is not its 24-bit power-of-two one (its conversion failed) would be read past its end.
static bool Drawable(const Texture* tex)
{
    if (!tex || !tex->bits || tex->p2width == 0 || tex->p2height == 0)
        return false;
    // Without a bitmap the bits are taken as they are, in packed rows.
    if (!tex->bitmap)
        return true;
    DIBSECTION ds;
    // A handle that is not a DIB section fails the size check.
    if (::GetObjectA(tex->bitmap, sizeof ds, &ds) != sizeof ds)
        return false;
    // A negative height is a top-down DIB; either orientation is accepted when the sizes match.
    return ds.dsBm.bmBitsPixel == 24 && ds.dsBm.bmWidth == tex->p2width &&
           (ds.dsBm.bmHeight == tex->p2height || ds.dsBm.bmHeight == -tex->p2height);
}

void CMapCameraView::UploadTextureMap()
{
    // Only a CTextureLoader source has a texture map to walk; with any other source, uploads wait
    // for BindTexture.
    auto* loader = dynamic_cast<CTextureLoader*>(GetTextureSource());
    if (!loader)
        return;
    CTextureMap& textures = loader->GetTextureMap();
    CString key;
    void* p = nullptr;
    for (POSITION pos = textures.GetStartPosition(); pos;) {
        textures.GetNextAssoc(pos, key, p);
        Texture* tex = static_cast<Texture*>(p);
        // Records already named or not drawable are skipped; the latter get the default's name on
        // their first bind.
        if (m_textureNames.find(tex) == m_textureNames.end() && Drawable(tex))
            UploadTexture(tex);
    }
}

Texture* CMapCameraView::BindTexture(Texture* tex)
{
    // Returns the record whose size the texture coordinates must use, or nullptr when no texture
    // is bound.
    Texture* def = GetEditorServices()->GetDefaultTexture();
    if (!tex)
        tex = def;
    auto it = m_textureNames.find(tex);
    if (it != m_textureNames.end()) {
        ::glBindTexture(GL_TEXTURE_2D, it->second.name);
        return it->second.drawn;
    }
    if (Drawable(tex)) {
        UploadTexture(tex); // leaves it bound
        return tex;
    }
    // Drawn with the default pixels; remembered, so that the record is looked at once.
    if (tex != def && def) {
        // The recursive call binds the default, uploading it if needed; the default's entry is
        // then copied under this record's key.
        BindTexture(def);
        auto d = m_textureNames.find(def);
        if (d != m_textureNames.end())
            m_textureNames[tex] = d->second;
        else
            return nullptr;
        return def;
    }
    ::glBindTexture(GL_TEXTURE_2D, 0);
    // Texture 0 was bound just above; with no drawable default, the face is drawn without
    // coordinates.
    return nullptr;
}

void CMapCameraView::DeleteTextures()
{
    // Names are deleted only with the context current; the table is cleared either way.
    if (!m_textureNames.empty() && MakeCurrent())
        for (const auto& entry : m_textureNames)
            if (entry.second.drawn == entry.first) // a record drawn with the default's shares its name
                ::glDeleteTextures(1, &entry.second.name);
    m_textureNames.clear();
    // The next textured RenderScene uploads the map's textures again.
    m_uploaded = FALSE;
}

// ---------------------------------------------------------------------------
// The scene

void CMapCameraView::DrawBrushes(BOOL faceMode)
{
    // Expects a map: RenderScene returns before calling this when there is none.
    Map* map = GetMap();
    BOOL textured = m_renderMode == RENDER_TEXTURED;
    int n = 0;
    CPtrList& visible = map->GetVisibleList();
    for (POSITION pos = visible.GetHeadPosition(); pos;) {
        SThing* thing = static_cast<SThing*>(visible.GetNext(pos));
        // Kind 0 marks brushes; DrawEntities takes kind 1.
        if (thing->GetKind() != 0)
            continue;
        Brush* brush = static_cast<Brush*>(thing);
        // In a pick, the loaded name is the index of the pick-table entry: one per brush normally,
        // one per face in face mode.
        if (m_picking && !faceMode) {
            ::glLoadName(static_cast<GLuint>(m_pickTable.size()));
            m_pickTable.push_back({brush, nullptr});
        }
        ::glDisable(GL_BLEND);
        for (Face& face : brush->GetFaces()) {
            if (m_picking && faceMode) {
                ::glLoadName(static_cast<GLuint>(m_pickTable.size()));
                m_pickTable.push_back({brush, &face});
            }
            Texture* tex = nullptr;
            // Picking binds nothing, so tex stays null and no coordinates are made. Untextured
            // modes cycle the faces through the first sixteen random colours.
            if (textured) {
                if (!m_picking)
                    tex = BindTexture(face.texture);
            } else {
                ::glColor4fv(m_colors[n % 16]);
            }
            // The counter advances even for faces with no points, so each colour stays tied to a
            // face's place in the order.
            ++n;
            int count = face.GetPointCount();
            if (count == 0)
                continue;
            BOOL coords = tex != nullptr;
            // A textured face of class 0 has no projection axis; it is drawn without coordinates
            // and reported after the frame.
            if (coords && face.cls == 0) {
                coords = FALSE;
                m_axisFailed = TRUE;
            }
            ::glBegin(GL_POLYGON);
            // The points go in reverse; together with the negated x in Vertex, this keeps the
            // winding's sense of turn that face culling uses.
            for (int k = count - 1; k >= 0; --k) {
                const CVector& p = face.winding[static_cast<size_t>(k)];
                float s, t;
                if (coords && TextureCoord(face.cls, p, tex->p2width, tex->p2height, face.xOffset, face.yOffset, s, t))
                    ::glTexCoord2f(s, t);
                Vertex(p.x, p.y, p.z);
            }
            ::glEnd();
        }
    }
}

void CMapCameraView::DrawEntities(BOOL faceMode)
{
    // Face mode draws no entities, so they can be neither seen nor picked.
    if (faceMode)
        return;
    // Wireframe and textured modes switch to filled, culled, untextured, depth-tested boxes so the
    // entity colour shows; flat mode already has these states.
    if (m_renderMode != RENDER_FLAT) {
        ::glDisable(GL_TEXTURE_2D);
        ::glEnable(GL_CULL_FACE);
        ::glEnable(GL_DEPTH_TEST);
        ::glPolygonMode(GL_FRONT, GL_FILL);
    }
    Map* map = GetMap();
    CViewServices* services = GetViewServices();
    CPtrList& visible = map->GetVisibleList();
    for (POSITION pos = visible.GetHeadPosition(); pos;) {
        SThing* thing = static_cast<SThing*>(visible.GetNext(pos));
        if (thing->GetKind() != 1)
            continue;
        Entity* entity = static_cast<Entity*>(thing);
        // The box colour comes from the entity's classname.
        COLORREF color = services->GetEntityColor(entity->ValueForKey("classname"));
        float rgb[3] = {GetRValue(color) / 255.0f, GetGValue(color) / 255.0f, GetBValue(color) / 255.0f};
        if (m_picking) {
            ::glLoadName(static_cast<GLuint>(m_pickTable.size()));
            m_pickTable.push_back({entity, nullptr});
        }
        SolidBox(entity->GetBounds(), rgb);
    }
}

void CMapCameraView::DrawSelection(BOOL faceMode)
{
    Map* map = GetMap();
    CPtrList& selection = map->GetSelection();
    if (selection.IsEmpty())
        return;
    ::glDisable(GL_TEXTURE_2D);
    ::glDisable(GL_CULL_FACE);
    ::glDisable(GL_DEPTH_TEST);
    ::glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // The outline colour comes from the Selected Object setting, with a fixed fallback.
    COLORREF selected = GetViewServices()->GetSettingColor("Selected Object", 0xFF0000);
    ::glColor3f(GetRValue(selected) / 255.0f, GetGValue(selected) / 255.0f, GetBValue(selected) / 255.0f);
    Face* picked = map->GetPickedFace();
    for (POSITION pos = selection.GetHeadPosition(); pos;) {
        SThing* thing = static_cast<SThing*>(selection.GetNext(pos));
        if (thing->GetKind() == 0) {
            for (Face& face : static_cast<Brush*>(thing)->GetFaces()) {
                // With a picked face only that face is outlined; otherwise every face of each
                // selected brush is.
                if (picked && &face != picked)
                    continue;
                ::glBegin(GL_POLYGON);
                for (const CVector& p : face.winding)
                    Vertex(p.x, p.y, p.z);
                ::glEnd();
            }
        } else if (thing->GetKind() == 1 && !faceMode) {
            // Entities get a wire box except in face mode.
            WireBox(thing->GetBounds());
        }
    }
}

BOOL CMapCameraView::RenderScene()
{
    Map* map = GetMap();
    ::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a map, the cleared buffer is all that is drawn.
    if (!map)
        return TRUE;
    BOOL faceMode = InTexturedFaceMode();
    if (m_renderMode == RENDER_TEXTURED) {
        ::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Textures upload once per context; DeleteTextures resets the flag.
        if (!m_uploaded) {
            ::glEnable(GL_TEXTURE_2D);
            UploadTextureMap();
            m_uploaded = TRUE;
        }
    }
    ::glDisable(GL_LIGHTING);
    // Reset every frame; DrawBrushes sets it.
    m_axisFailed = FALSE;
    DrawBrushes(faceMode);
    DrawEntities(faceMode);
    // A pick names only what the click can mean: the outlines would carry the last loaded name.
    if (!m_picking)
        DrawSelection(faceMode);
    // Restores the mode's states, which DrawEntities and DrawSelection change.
    ApplyModeStates();
    if (m_axisFailed)
        Report().Message("face fails axis checks!");
    return TRUE;
}

// ---------------------------------------------------------------------------
// Picking and the mouse

void CMapCameraView::Pick(CPoint point, BOOL ctrl)
{
    Map* map = GetMap();
    if (!map)
        return;
    // A pick shows another entity in the Entity Editor: edits it holds are applied first, and a
    // Cancel (or an Apply it refused) leaves the selection and the edits as they are. The box and
    // the views' redraws come before this view's context is made current for the pick.
    if (!map->ApplyPendingEntityEdits() || (!ctrl && !map->DeselectAll()) || !MakeCurrent())
        return;
    map->ClearCycleList();
    map->SetCyclePosition(nullptr);

    // Zero-filled, so ChooseHit reads no stale words.
    std::vector<GLuint> buffer(kSelectBufferSize, 0);
    ::glSelectBuffer(kSelectBufferSize, buffer.data());
    ::glRenderMode(GL_SELECT);
    ::glEnable(GL_CULL_FACE);
    ::glPolygonMode(GL_FRONT, GL_FILL);
    ::glInitNames();
    ::glPushName(kNoName);

    // Window y grows downwards and GL y upwards: at height 240, a click at y 40 picks around GL y
    // 200, in a 4 by 4 pixel box. The perspective matches SetupViewingFrustum's, so the pick sees
    // what was drawn.
    GLint viewport[4];
    ::glGetIntegerv(GL_VIEWPORT, viewport);
    ::glMatrixMode(GL_PROJECTION);
    ::glPushMatrix();
    ::glLoadIdentity();
    ::gluPickMatrix(point.x, m_height - point.y, 4.0, 4.0, viewport);
    ::gluPerspective(m_verticalAngle, m_aspect, m_near, m_far);
    ::glMatrixMode(GL_MODELVIEW);
    // The table is rebuilt by the pick render; each loaded name indexes into it.
    m_pickTable.clear();
    m_picking = TRUE;
    ::glPushMatrix();
    // m_picking makes RenderScene load names, skip texture binding and leave out the selection
    // outlines.
    RenderScene();
    ::glPopMatrix();
    m_picking = FALSE;
    ::glMatrixMode(GL_PROJECTION);
    ::glPopMatrix();
    ::glMatrixMode(GL_MODELVIEW);
    ::glFlush();
    // The hit count, negative if the buffer overflowed.
    int hits = ::glRenderMode(GL_RENDER);
    ApplyModeStates();

    std::vector<PickEntry> table;
    // Swapping leaves m_pickTable empty for the next pick.
    table.swap(m_pickTable);
    if (hits == 0) {
        // A miss redraws the views so that the deselection shows.
        map->UpdateViews(HINT_REDRAW);
        return;
    }
    int index = ChooseHit(buffer.data(), kSelectBufferSize, hits, table.size());
    if (index < 0) {
        Report().Status("Nothing was selected in the 3D view");
        return;
    }
    const PickEntry& entry = table[static_cast<size_t>(index)];
    CEditorServices* services = GetEditorServices();
    // A face entry comes from face mode: it becomes the picked face and feeds the texture
    // adjustment; a brush or entity entry clears the adjustment.
    if (entry.face) {
        map->SetPickedFace(entry.face);
        services->UpdateTextureAdjustment(entry.face);
    } else {
        services->UpdateTextureAdjustment(nullptr);
    }
    map->SelectObject(entry.thing, TRUE);
    if (entry.thing->GetKind() == 0) {
        Brush* brush = static_cast<Brush*>(entry.thing);
        // The status shows the GL texture name of the brush's first face, or 0 if the brush has no
        // faces or that texture was not uploaded.
        GLuint name = brush->GetFaceCount() > 0 ? GetTextureName(brush->GetFace(0).texture) : 0;
        Report().Status("selected brush with name %d", static_cast<int>(name));
    }
    map->UpdateCurrentTexture();
    map->UpdateCurrentEntity();
}

// A click picks on its release, and only the release of a press this view was given: a press that the
// frame refused (it ate it with its word) or that fell on another window must not pick, nor ask about
// the Entity Editor's edits a second time.
void CMapCameraView::OnLButtonDown(UINT, CPoint)
{
    m_pressed = TRUE;
    // Default hands the message on to the window's default handling.
    Default();
}

void CMapCameraView::OnLButtonDblClk(UINT, CPoint)
{
    m_pressed = TRUE;
    Default();
}

void CMapCameraView::OnMouseMove(UINT nFlags, CPoint)
{
    // The button was let go outside this view.
    if (!(nFlags & MK_LBUTTON))
        m_pressed = FALSE;
    Default();
}

void CMapCameraView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_pressed)
        return;
    m_pressed = FALSE;
    Pick(point, (nFlags & MK_CONTROL) != 0);
}

void CMapCameraView::OnRButtonUp(UINT, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_CAMERA_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    ClientToScreen(&point);
    CWnd* owner = AfxGetMainWnd();
    // The chosen command goes to the main window, or to this view when there is no main window.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, owner ? owner : this);
}
