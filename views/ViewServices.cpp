/*
 * Implements the view services. Pens and brushes are built from the "Colors" profile settings on
 * the first Get call and rebuilt by CreateColors. The switches, axis flags and active map are
 * plain fields. The map windows and toolbar combo boxes are found by walking the main window's
 * active MDI child, a map's views and the frame's control bars. GetViewServices returns the
 * installed editor services when they are view services, otherwise a default it creates on demand
 * and keeps.
 */
#include "ViewServices.h"
#include <algorithm>
#include "Entity.h"
#include "Map.h"
#include "MapFrame.h"
#include "EditDialogs.h"
#include "MapXYView.h"

namespace {

// A profile key under "Colors" and the value GetProfileInt returns when the key is absent.
struct ColorSetting
{
    LPCSTR key;
    DWORD def;
};

// The "Colors" value of each pen; the dotted pen shares the solid one's setting.
const ColorSetting kPenColors[CViewServices::PEN_COUNT] = {
    {"Grid", 0xE0E0E0},
    {"Tile", 0xC0C0C0},
    {"Brush", 0x000000},
    {"Entity", 0x0000FF},
    {"Selected Object", 0xFF0000},
    {"Rotate", 0x008000},
    {"Camera Eye", 0xFF8000},
    {"Texture Background", 0x000000},
    {"Selected Texture", 0xFF0000},
    {"Selected Texture", 0xFF0000},
    {"Texture Background", 0x000000},
};

// Indexed by BRUSH_SELECTED and BRUSH_SCALE, so the order must follow that enum.
const ColorSetting kBrushColors[CViewServices::BRUSH_COUNT] = {
    {"Selected Object", 0xFF0000},
    {"Brush Scale", 0x000000},
};

// Created by the first GetViewServices call that finds no view services installed, then reused by
// later calls.
CViewServices* g_pDefaultViewServices = nullptr;

} // namespace

// The pens and brushes start null with m_bColors FALSE, so the first GetPen, GetBrush or colour
// query builds them all.
CViewServices::CViewServices()
    : m_bColors(FALSE), m_bLinkClipping(TRUE), m_bClipToObject(FALSE), m_nMouseMode(MOUSE_SELECT),
      m_pViewActiveMap(nullptr)
{
    for (int i = 0; i < PEN_COUNT; ++i) {
        m_pens[i] = nullptr;
        m_penColors[i] = 0;
    }
    for (int i = 0; i < BRUSH_COUNT; ++i) {
        m_brushes[i] = nullptr;
        m_brushColors[i] = 0;
    }
    m_axis[0] = m_axis[1] = m_axis[2] = 0;
}

// The pens and brushes are owned here and are deleted along with the services.
CViewServices::~CViewServices()
{
    DeleteColors();
}

// The default goes through ColorFromSetting as well, so a missing key gives the same conversion as
// a stored one.
COLORREF CViewServices::GetSettingColor(LPCSTR key, DWORD def)
{
    // The plain colour: memory bitmaps have no palette to be relative to.
    return ColorFromSetting(static_cast<DWORD>(GetProfileInt("Colors", key, static_cast<int>(def)))) & 0xFFFFFF;
}

// Resetting each pointer to null makes a second call delete nothing. Clearing m_bColors makes the
// next Get call rebuild the set.
void CViewServices::DeleteColors()
{
    for (int i = 0; i < PEN_COUNT; ++i) {
        delete m_pens[i];
        m_pens[i] = nullptr;
    }
    for (int i = 0; i < BRUSH_COUNT; ++i) {
        delete m_brushes[i];
        m_brushes[i] = nullptr;
    }
    m_bColors = FALSE;
}

// Deleting first means every CPen or CBrush pointer handed out earlier is dangling after a colour
// change. Callers must ask again instead of keeping them. Only PEN_TEX_SELECTED_DOTTED is drawn
// with PS_DOT.
void CViewServices::CreateColors()
{
    DeleteColors();
    for (int i = 0; i < PEN_COUNT; ++i) {
        m_penColors[i] = GetSettingColor(kPenColors[i].key, kPenColors[i].def);
        m_pens[i] = new CPen(i == PEN_TEX_SELECTED_DOTTED ? PS_DOT : PS_SOLID, 1, m_penColors[i]);
    }
    for (int i = 0; i < BRUSH_COUNT; ++i) {
        m_brushColors[i] = GetSettingColor(kBrushColors[i].key, kBrushColors[i].def);
        m_brushes[i] = new CBrush(m_brushColors[i]);
    }
    m_bColors = TRUE;
}

// The colours are built even for an out-of-range index, which then returns null.
CPen* CViewServices::GetPen(int which)
{
    if (!m_bColors)
        CreateColors();
    return which >= 0 && which < PEN_COUNT ? m_pens[which] : nullptr;
}

// Maps the editor's texture pen codes onto this object's pen indices. Any other code returns null.
HPEN CViewServices::GetTexturePen(TexturePen which)
{
    switch (which) {
    case CEditorServices::PEN_SELECTED_TEXTURE: return static_cast<HPEN>(GetPen(PEN_TEX_SELECTED)->m_hObject);
    case CEditorServices::PEN_SELECTED_TEXTURE_DOTTED:
        return static_cast<HPEN>(GetPen(PEN_TEX_SELECTED_DOTTED)->m_hObject);
    case CEditorServices::PEN_TEXTURE_BACKGROUND: return static_cast<HPEN>(GetPen(PEN_TEX_BACKGROUND)->m_hObject);
    }
    return nullptr;
}

CBrush* CViewServices::GetBrush(int which)
{
    if (!m_bColors)
        CreateColors();
    return which >= 0 && which < BRUSH_COUNT ? m_brushes[which] : nullptr;
}

// Out of range gives 0, which cannot be told apart from a real black pen.
COLORREF CViewServices::GetPenColor(int which)
{
    if (!m_bColors)
        CreateColors();
    return which >= 0 && which < PEN_COUNT ? m_penColors[which] : 0;
}

COLORREF CViewServices::GetBrushColor(int which)
{
    if (!m_bColors)
        CreateColors();
    return which >= 0 && which < BRUSH_COUNT ? m_brushColors[which] : 0;
}

// No class has a pen here, so GetEntityColor always falls back to the settings unless a derived
// class overrides this.
CPen* CViewServices::GetEntityPen(LPCSTR)
{
    return nullptr;
}

// When reading the pen's LOGPEN fails, the colour falls through to the settings as if the class
// had no pen. A null className gets the "Entity" colour.
COLORREF CViewServices::GetEntityColor(LPCSTR className)
{
    if (CPen* pen = GetEntityPen(className)) {
        LOGPEN lp;
        if (::GetObjectA(pen->m_hObject, sizeof lp, &lp))
            return lp.lopnColor;
    }
    if (className && lstrcmpA(className, "worldspawn") == 0)
        return GetSettingColor("Brush", 0x000000);
    return GetSettingColor("Entity", 0x0000FF);
}

void CViewServices::GetAxisRestrictions(int& x, int& y, int& z)
{
    x = m_axis[0];
    y = m_axis[1];
    z = m_axis[2];
}

// Nonzero values are stored as 1, so (5, 0, -1) stores 1, 0, 1.
void CViewServices::SetAxisRestrictions(int x, int y, int z)
{
    m_axis[0] = x ? 1 : 0;
    m_axis[1] = y ? 1 : 0;
    m_axis[2] = z ? 1 : 0;
}

Map* CViewServices::GetActiveMap()
{
    return m_pViewActiveMap;
}

// The pointer is cleared before the base class handles the close, so nothing in that call sees the
// closed map as active.
void CViewServices::MapClosing(Map* pMap)
{
    if (m_pViewActiveMap == pMap)
        m_pViewActiveMap = nullptr;
    CDefaultEditorServices::MapClosing(pMap);
}

// Null when the main window is not an MDI frame, when no child is active, or when the active child
// is not a CMapFrame.
CMapFrame* CViewServices::GetActiveMapFrame()
{
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || !pMain->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return nullptr;
    CMDIChildWnd* pChild = static_cast<CMDIFrameWnd*>(pMain)->MDIGetActive();
    if (!pChild || !pChild->IsKindOf(RUNTIME_CLASS(CMapFrame)))
        return nullptr;
    return static_cast<CMapFrame*>(pChild);
}

// Also 255 when the active frame has no plane view.
int CViewServices::GetActivePlaneType()
{
    CMapFrame* pFrame = GetActiveMapFrame();
    CMapXYView* pView = pFrame ? pFrame->GetXYView() : nullptr;
    return pView ? pView->GetPlaneType() : 255;
}

// On cancel, sides is left unchanged and FALSE is returned.
BOOL CViewServices::AskPrimitiveSides(BOOL bCone, int& sides)
{
    if (bCone) {
        CConeDlg dlg(AfxGetMainWnd());
        if (dlg.DoModal() != IDOK)
            return FALSE;
        sides = dlg.GetSides();
        return TRUE;
    }
    CCylinderDlg dlg(AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return FALSE;
    sides = dlg.GetSides();
    return TRUE;
}

// Null unless the active frame's document is this very map, so a view of another map never gets
// this list.
CPtrList* CViewServices::GetActiveObjectOrder(Map* pMap)
{
    CMapFrame* pFrame = GetActiveMapFrame();
    if (!pFrame || !pMap || pFrame->GetActiveDocument() != pMap)
        return nullptr;
    return &pFrame->GetObjectOrder();
}

// A frame can hold several views of the map. Collecting the distinct frames first means each one
// rebuilds its list only once.
void CViewServices::RebuildObjectOrders(Map* pMap)
{
    if (!pMap)
        return;
    // Each plane view belongs to one frame; its frame's list is rebuilt from its depth range.
    std::vector<CMapFrame*> frames;
    for (POSITION pos = pMap->GetFirstViewPosition(); pos;) {
        CView* pView = pMap->GetNextView(pos);
        if (!pView)
            continue;
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (!pFrame || !pFrame->IsKindOf(RUNTIME_CLASS(CMapFrame)))
            continue;
        CMapFrame* pMapFrame = static_cast<CMapFrame*>(pFrame);
        bool seen = false;
        for (CMapFrame* f : frames)
            seen = seen || f == pMapFrame;
        if (!seen)
            frames.push_back(pMapFrame);
    }
    for (CMapFrame* f : frames)
        f->RebuildObjectOrder();
}

namespace {
// found points to count vectors, where found[i] collects the boxes whose control id is ids[i].
struct ComboSearch
{
    const UINT* ids;
    int count;
    std::vector<HWND>* found;
};
} // namespace

// Called for every descendant window of a bar. A window counts only when its class is ComboBox and
// its id matches. Returning TRUE keeps the enumeration going.
static BOOL CALLBACK CollectCombo(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<ComboSearch*>(lParam);
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(hWnd));
    for (int i = 0; i < search->count; ++i) {
        if (id != search->ids[i])
            continue;
        char cls[32] = "";
        ::GetClassNameA(hWnd, cls, sizeof cls);
        // A docked toolbar is reached twice: as a bar of its own and inside its dock bar.
        std::vector<HWND>& found = search->found[i];
        if (lstrcmpiA(cls, "ComboBox") == 0 && std::find(found.begin(), found.end(), hWnd) == found.end())
            found.push_back(hWnd);
    }
    return TRUE;
}

void CViewServices::FindCombos(UINT nID, std::vector<HWND>& combos)
{
    FindCombos(&nID, 1, &combos);
}

// Every output is cleared first, so the vectors are empty even on the early return.
void CViewServices::FindCombos(const UINT* ids, int count, std::vector<HWND>* combos)
{
    for (int i = 0; i < count; ++i)
        combos[i].clear();
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || !pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return;
    // The frame's bar list holds floating bars as well, whose windows lie in mini frames that
    // are no descendants of the main frame.
    ComboSearch search = {ids, count, combos};
    CPtrList& bars = static_cast<CFrameWnd*>(pMain)->m_listControlBars;
    std::vector<HWND> searched;
    for (POSITION pos = bars.GetHeadPosition(); pos;) {
        CWnd* pBar = static_cast<CWnd*>(bars.GetNext(pos));
        if (!pBar || !::IsWindow(pBar->m_hWnd))
            continue;
        // A bar docked in a dock bar searched before has had all its windows searched with it:
        // searched again, it would only find the combos found already.
        HWND hBar = pBar->m_hWnd;
        // IsChild is true when hBar lies anywhere inside an earlier bar. A dock bar that comes
        // after its docked bar in the list is still searched; the duplicate check in CollectCombo
        // covers that case.
        if (std::any_of(searched.begin(), searched.end(), [hBar](HWND h) { return ::IsChild(h, hBar); }))
            continue;
        ::EnumChildWindows(hBar, CollectCombo, reinterpret_cast<LPARAM>(&search));
        searched.push_back(hBar);
    }
}

// The first box in bar-list order, or null when none exists.
HWND CViewServices::FindCombo(UINT nID)
{
    std::vector<HWND> combos;
    FindCombos(nID, combos);
    return combos.empty() ? nullptr : combos.front();
}

void CViewServices::EnableCombos(UINT nID, BOOL bEnable)
{
    std::vector<HWND> combos;
    FindCombos(nID, combos);
    for (HWND hCombo : combos)
        ::EnableWindow(hCombo, bEnable);
}

// The dynamic_cast makes installed services that are not view services fall back to the default.
// The default is never installed into the editor services.
CViewServices* GetViewServices()
{
    if (auto* p = dynamic_cast<CViewServices*>(GetEditorServices()))
        return p;
    if (!g_pDefaultViewServices)
        g_pDefaultViewServices = new CViewServices;
    return g_pDefaultViewServices;
}

// Once the pointer is stored in the editor services, the dynamic_cast in GetViewServices returns
// it.
void SetViewServices(CViewServices* pServices)
{
    SetEditorServices(pServices);
}
