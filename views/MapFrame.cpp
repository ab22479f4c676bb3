/*
 * The map window's frame: a one-row, two-column static splitter that holds the plane view on the
 * left and the depth view on the right, plus the toolbar combo selections, the grid and snap
 * switches, and the Entity Editor bookkeeping done when the active map window changes. Edit, print
 * and selection-update commands are forwarded to the plane view in pane (0,0), and do nothing or
 * are disabled while there is none. OnComboChanged feeds combo choices to both views; StepCombo
 * drives the same path from the zoom commands. RestoreComboEntries writes this frame's stored
 * indices back into the boxes on activation. OnMDIActivate, LeaveEntityEdits, ShowMapInEditor and
 * RefusesPress share g_hEditsWindowComing.
 */
#include "MapFrame.h"
#include "Brush.h"
#include "Entity.h"
#include "Map.h"
#include "MapXYView.h"
#include "MapZView.h"
#include "Reporter.h"
#include "ViewServices.h"
#include "ViewsRes.h"
#include "EditCommands.h"
#include <algorithm>
#include <cstdio>
#include <vector>

// ---------------------------------------------------------------------------
// The splitter: the mouse goes to default processing, so the bar neither moves nor shows a
// split cursor.

IMPLEMENT_DYNAMIC(CMapSplitter, CSplitterWnd)

BEGIN_MESSAGE_MAP(CMapSplitter, CSplitterWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CMapSplitter::CMapSplitter() = default;

// Default passes each mouse message to default window handling and skips CSplitterWnd's handlers,
// so the bar is never tracked and the column widths that OnSize sets are the only ones.
void CMapSplitter::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CMapSplitter::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CMapSplitter::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CMapSplitter::OnMouseMove(UINT, CPoint)
{
    Default();
}

BOOL CMapSplitter::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMapFrame, SECMDIChildWnd)

BEGIN_MESSAGE_MAP(CMapFrame, SECMDIChildWnd)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_MDIACTIVATE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_MBUTTONUP()
    ON_CBN_SELCHANGE(IDC_COMBO_SNAP_ANGLE, OnSelChangeSnapAngle)
    ON_CBN_SELCHANGE(IDC_COMBO_GRID, OnSelChangeGrid)
    ON_CBN_SELCHANGE(IDC_COMBO_PLANE_SCALE, OnSelChangePlaneScale)
    ON_CBN_SELCHANGE(IDC_COMBO_DEPTH_SCALE, OnSelChangeDepthScale)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_CLONE, OnEditClone)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLONE, OnUpdateEditSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_COMMAND(ID_ROTATE_BY_HAND, OnRotateByHand)
    ON_COMMAND(ID_ASSIGN_TO_WORLD, OnAssignToWorld)
    ON_COMMAND(ID_IMPORT_FROM_FILE, OnImportFromFile)
    ON_COMMAND(ID_EXPORT_TO_FILE, OnExportToFile)
    ON_COMMAND(ID_DUMP_BRUSH, OnDumpBrush)
    ON_COMMAND(ID_CREATE_ARRAY, OnCreateArray)
    ON_COMMAND(ID_CREATE_ROOM, OnCreateRoom)
    ON_COMMAND(ID_SELECT_FULLY_INSIDE, OnSelectFullyInside)
    ON_COMMAND(ID_SELECT_PARTIALLY_INSIDE, OnSelectPartiallyInside)
    ON_COMMAND_RANGE(ID_ALIGN_LEFT, ID_ALIGN_HORIZONTALLY, OnAlign)
    ON_UPDATE_COMMAND_UI(ID_ROTATE_BY_HAND, OnUpdateNeedNoPointEntity)
    ON_UPDATE_COMMAND_UI(ID_ASSIGN_TO_WORLD, OnUpdateNeedNoPointEntity)
    ON_UPDATE_COMMAND_UI(ID_ROTATE_BY_DIALOG, OnUpdateNeverEnabled)
    ON_UPDATE_COMMAND_UI(ID_IMPORT_FROM_FILE, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(ID_RESTRICT_AXIS_PLANE, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_TO_FILE, OnUpdateEditSelection)
    ON_UPDATE_COMMAND_UI(ID_CREATE_ARRAY, OnUpdateEditSelection)
    ON_UPDATE_COMMAND_UI(ID_CREATE_ROOM, OnUpdateCreateRoom)
    ON_UPDATE_COMMAND_UI(ID_SELECT_FULLY_INSIDE, OnUpdateOneBrush)
    ON_UPDATE_COMMAND_UI(ID_SELECT_PARTIALLY_INSIDE, OnUpdateOneBrush)
    ON_UPDATE_COMMAND_UI_RANGE(ID_ALIGN_LEFT, ID_ALIGN_HORIZONTALLY, OnUpdateAlign)
    ON_COMMAND(ID_ZOOM_IN_PLANE, OnZoomInPlane)
    ON_COMMAND(ID_ZOOM_OUT_PLANE, OnZoomOutPlane)
    ON_COMMAND(ID_ZOOM_IN_DEPTH, OnZoomInDepth)
    ON_COMMAND(ID_ZOOM_OUT_DEPTH, OnZoomOutDepth)
    ON_COMMAND(ID_GRID_SIZE_UP, OnGridSizeUp)
    ON_COMMAND(ID_GRID_SIZE_DOWN, OnGridSizeDown)
    ON_COMMAND(ID_SNAP_ANGLE_UP, OnSnapAngleUp)
    ON_COMMAND(ID_SNAP_ANGLE_DOWN, OnSnapAngleDown)
    ON_COMMAND(ID_TOGGLE_GRID, OnToggleGrid)
    ON_COMMAND(ID_TOGGLE_SNAP_TO_GRID, OnToggleSnapToGrid)
    ON_COMMAND(ID_TOGGLE_SNAP_TO_ANGLE, OnToggleSnapToAngle)
    ON_COMMAND(ID_CLIP_TO_OBJECT, OnClipToObject)
    ON_COMMAND(ID_LINK_CLIPPING_PLANES, OnLinkClippingPlanes)
    ON_UPDATE_COMMAND_UI(ID_TOGGLE_GRID, OnUpdateToggleGrid)
    ON_UPDATE_COMMAND_UI(ID_TOGGLE_SNAP_TO_GRID, OnUpdateToggleSnapToGrid)
    ON_UPDATE_COMMAND_UI(ID_TOGGLE_SNAP_TO_ANGLE, OnUpdateToggleSnapToAngle)
    ON_UPDATE_COMMAND_UI(ID_CLIP_TO_OBJECT, OnUpdateClipToObject)
    ON_UPDATE_COMMAND_UI(ID_LINK_CLIPPING_PLANES, OnUpdateLinkClippingPlanes)
    ON_UPDATE_COMMAND_UI_RANGE(ID_COMBO_SNAP_ANGLE_UI, ID_COMBO_DEPTH_SCALE_UI, OnUpdateComboUI)
    ON_UPDATE_COMMAND_UI(ID_MOUSE_ZOOM_WINDOW, OnUpdateMouseMode)
    ON_UPDATE_COMMAND_UI(ID_MOUSE_PAN_WINDOW, OnUpdateMouseMode)
    ON_UPDATE_COMMAND_UI(ID_MOUSE_ZOOM_ITEMS, OnUpdateMouseMode)
    ON_UPDATE_COMMAND_UI(ID_MOUSE_SELECT_ITEM, OnUpdateMouseMode)
    ON_UPDATE_COMMAND_UI(ID_MOUSE_MOVE_ITEM, OnUpdateMouseMode)
    ON_UPDATE_COMMAND_UI(ID_MOUSE_ZOOM_SELECTION, OnUpdateMouseMode)
    ON_UPDATE_COMMAND_UI_RANGE(ID_RESTRICT_Y, ID_RESTRICT_X, OnUpdateRestrictAxis)
END_MESSAGE_MAP()

static const UINT kComboIds[CMapFrame::COMBO_COUNT] = {IDC_COMBO_SNAP_ANGLE, IDC_COMBO_GRID, IDC_COMBO_PLANE_SCALE,
                                                       IDC_COMBO_DEPTH_SCALE};

// m_bPanesCreated stays 0 until OnCreateClient has made both panes; OnSize lays out nothing before
// that.
CMapFrame::CMapFrame()
    : m_bPanesCreated(0), m_bGridShown(1), m_bSnapToGrid(1), m_bSnapToAngle(1)
{
    // Snap angle "22.5" (the plane view's own starting angle), grid "16", scales "37.5%".
    m_comboIndex[COMBO_SNAP_ANGLE] = 3;
    // These values are indices into the combo lists, and RestoreComboEntries selects them in the
    // boxes.
    m_comboIndex[COMBO_GRID] = 4;
    m_comboIndex[COMBO_PLANE_SCALE] = 2;
    m_comboIndex[COMBO_DEPTH_SCALE] = 2;
}

CMapFrame::~CMapFrame()
{
    m_objectOrder.RemoveAll();
}

UINT CMapFrame::ComboId(int which)
{
    // An index outside the table gives 0, which OnUpdateComboUI takes to mean that there is no
    // box.
    return which >= 0 && which < COMBO_COUNT ? kComboIds[which] : 0;
}

int CMapFrame::ComboFromId(UINT nID)
{
    // An id that is not in kComboIds gives -1, and OnComboChanged then returns at once.
    for (int i = 0; i < COMBO_COUNT; ++i)
        if (kComboIds[i] == nID)
            return i;
    return -1;
}

void CMapFrame::OnFilePrint()
{
    if (CMapXYView* v = GetXYView())
        v->OnFilePrint();
}

void CMapFrame::OnFilePrintPreview()
{
    if (CMapXYView* v = GetXYView())
        v->OnFilePrintPreview();
}

void CMapFrame::OnEditCut()
{
    if (CMapXYView* v = GetXYView())
        v->Cut();
}

void CMapFrame::OnEditCopy()
{
    if (CMapXYView* v = GetXYView())
        v->Copy();
}

void CMapFrame::OnEditPaste()
{
    if (CMapXYView* v = GetXYView())
        v->Paste();
}

void CMapFrame::OnEditClone()
{
    if (CMapXYView* v = GetXYView())
        v->Clone();
}

// Without a plane view the command is disabled rather than left enabled by default.
void CMapFrame::OnUpdateEditSelection(CCmdUI* pCmdUI)
{
    CMapXYView* v = GetXYView();
    if (v)
        v->OnUpdateNeedSelection(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

void CMapFrame::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    CMapXYView* v = GetXYView();
    if (v)
        v->OnUpdateEditPaste(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

CMapXYView* CMapFrame::GetXYView() const
{
    // Until OnCreateClient has created the splitter there are no panes, so null is returned. The
    // IsKindOf test also gives null when the pane holds another class.
    if (!m_wndSplitter.m_hWnd)
        return nullptr;
    CWnd* p = m_wndSplitter.GetPane(0, 0);
    return p && p->IsKindOf(RUNTIME_CLASS(CMapXYView)) ? static_cast<CMapXYView*>(p) : nullptr;
}

CMapZView* CMapFrame::GetZView() const
{
    if (!m_wndSplitter.m_hWnd)
        return nullptr;
    CWnd* p = m_wndSplitter.GetPane(0, 1);
    return p && p->IsKindOf(RUNTIME_CLASS(CMapZView)) ? static_cast<CMapZView*>(p) : nullptr;
}

BOOL CMapFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Every command of the window comes this way, menus' and accelerators' alike, the main
    // frame's own ones too (the main frame asks the active window first). One given during a drag
    // would act, and show its boxes, while a pane holds the mouse: a box under a held mouse takes
    // no clicks. The drag ends first, as its release would end it; a command that is only asked
    // about (an update, a probe for a handler) leaves it.
    if (nCode == CN_COMMAND && !pHandlerInfo) {
        if (CMapXYView* pXY = GetXYView())
            pXY->EndDragBeforeCommand();
        if (CMapZView* pZ = GetZView())
            pZ->EndDragBeforeCommand();
    }
    return SECMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMapFrame::ActivateXYView()
{
    CMapXYView* pView = GetXYView();
    // The switch is skipped when the view is already active, so no activation notices are sent
    // again.
    if (pView && GetActiveView() != pView)
        SetActiveView(pView, TRUE);
}

void CMapFrame::ActivateZView()
{
    CMapZView* pView = GetZView();
    if (pView && GetActiveView() != pView)
        SetActiveView(pView, TRUE);
}

void CMapFrame::RebuildObjectOrder()
{
    // The plane view rebuilds the order list; with no plane view, the old order is emptied
    // instead.
    if (CMapXYView* pView = GetXYView())
        pView->RebuildVisibleList(TRUE);
    else
        m_objectOrder.RemoveAll();
}

BOOL CMapFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The plane view writes the caption itself.
    cs.style &= ~FWS_ADDTOTITLE;
    // Removes the sunken client edge from the frame.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return SECMDIChildWnd::PreCreateWindow(cs);
}

BOOL CMapFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // Each failure shows its own message and returns FALSE, which ends the creation of the frame.
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) {
        Report().BoxId(MB_OK, IDS_NO_SPLITTER);
        return FALSE;
    }
    if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CMapXYView), CSize(1, 1), pContext)) {
        Report().BoxId(MB_OK, IDS_NO_FIRST_PANE);
        return FALSE;
    }
    if (!m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CMapZView), CSize(1, 1), pContext)) {
        Report().BoxId(MB_OK, IDS_NO_SECOND_PANE);
        return FALSE;
    }
    // The plane view starts as the active view. m_bPanesCreated is set only after both panes
    // exist.
    SetActiveView(GetXYView(), FALSE);
    RecalcLayout();
    m_bPanesCreated = 1;
    return TRUE;
}

void CMapFrame::OnSize(UINT nType, int cx, int cy)
{
    SECMDIChildWnd::OnSize(nType, cx, cy);
    // Nothing is laid out before the panes exist, or while the client area is empty, for example
    // when the window is minimized.
    if (!m_bPanesCreated || !m_wndSplitter.m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() < 1 || client.Height() < 1)
        return;
    // The depth view keeps its width; the plane view takes the rest.
    m_wndSplitter.SetColumnInfo(0, client.Width() - 61, 0);
    // With a client 500 pixels wide, the plane column asks for 439 and the depth column for 50.
    // Minimums of 0 let either column shrink, and RecalcLayout applies the widths.
    m_wndSplitter.SetColumnInfo(1, 50, 0);
    m_wndSplitter.RecalcLayout();
}

void CMapFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    Default();
    // Default fills in the limits first; the minimum tracking size is then raised to 250 by 210.
    lpMMI->ptMinTrackSize.x = 250;
    lpMMI->ptMinTrackSize.y = 210;
}

void CMapFrame::OnMButtonUp(UINT, CPoint)
{
    CMDIFrameWnd* pMain = GetMDIFrame();
    // WM_MDINEXT with both parameters 0 activates the next MDI child, so a middle-button release
    // moves on to the next window.
    if (pMain && pMain->m_hWndMDIClient)
        ::SendMessageA(pMain->m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

// ---------------------------------------------------------------------------
// The combo boxes

void CMapFrame::OnComboChanged(UINT nID)
{
    // The search for the boxes runs first; an unknown id, or no box found on the bars, ends the
    // call here.
    int which = ComboFromId(nID);
    std::vector<HWND> combos;
    GetViewServices()->FindCombos(nID, combos);
    if (which < 0 || combos.empty())
        return;
    // The box chosen in is the one whose notification this is: Customize can put a second box of
    // the command on another toolbar, and that one shows the old entry until it follows. A step
    // of a command sets the first box.
    HWND hCombo = combos.front();
    // A CBN_SELCHANGE WM_COMMAND carries the HWND of its box in lParam. That box is used only when
    // it is one of the boxes found.
    const MSG* pMsg = GetCurrentMessage();
    if (pMsg && pMsg->message == WM_COMMAND && HIWORD(pMsg->wParam) == CBN_SELCHANGE &&
        std::find(combos.begin(), combos.end(), reinterpret_cast<HWND>(pMsg->lParam)) != combos.end())
        hCombo = reinterpret_cast<HWND>(pMsg->lParam);
    int sel = static_cast<int>(::SendMessageA(hCombo, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives a negative value when no entry is selected.
    if (sel < 0)
        return;
    // The index is stored and copied into the other boxes before the text is parsed, so all boxes
    // agree even if the parse then fails.
    m_comboIndex[which] = sel;
    for (HWND h : combos) {
        if (h != hCombo)
            ::SendMessageA(h, CB_SETCURSEL, sel, 0);
    }
    char text[64] = "";
    int len = static_cast<int>(::SendMessageA(hCombo, CB_GETLBTEXTLEN, sel, 0));
    // An error, or text of 64 bytes or more, stops here so that the text buffer cannot overflow.
    // The index stored above remains.
    if (len < 0 || len >= static_cast<int>(sizeof text))
        return;
    ::SendMessageA(hCombo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text));
    CMapXYView* pXY = GetXYView();
    CMapZView* pZ = GetZView();
    switch (which) {
    case COMBO_PLANE_SCALE:
    case COMBO_DEPTH_SCALE: {
        float v = 0;
        // An entry such as "37.5%" reads as 37.5 and gives a scale of 0.375. sscanf counts only
        // the %f, so "37.5" without the sign also returns 1.
        if (sscanf(text, "%f%%", &v) != 1)
            return;
        float scale = v * 0.01f;
        if (which == COMBO_PLANE_SCALE && pXY)
            pXY->SetPlaneScale(scale);
        if (which == COMBO_DEPTH_SCALE && pZ)
            pZ->UpdateScrollSizes(scale);
        break;
    }
    case COMBO_GRID: {
        int g = 0;
        // The grid entry, for example "16", goes to both the plane view and the depth view.
        if (sscanf(text, "%d", &g) != 1)
            return;
        if (pXY)
            pXY->ApplyGridSize(g);
        if (pZ)
            pZ->ApplyGridSize(g);
        break;
    }
    case COMBO_SNAP_ANGLE: {
        float a = 0;
        // The same format as the scales is used; an entry "22.5" gives 22.5 degrees, and only the
        // plane view takes it.
        if (sscanf(text, "%f%%", &a) != 1)
            return;
        if (pXY)
            pXY->ApplySnapAngle(static_cast<double>(a));
        break;
    }
    default:
        break;
    }
}

void CMapFrame::StepCombo(int which, int delta)
{
    UINT nID = ComboId(which);
    HWND hCombo = GetViewServices()->FindCombo(nID);
    if (!hCombo)
        return;
    int count = static_cast<int>(::SendMessageA(hCombo, CB_GETCOUNT, 0, 0));
    int index = m_comboIndex[which];
    // Nothing happens at either end of the list. Only the sign of delta counts, so index 2 with a
    // delta of 5 becomes 3.
    if (delta > 0 && index >= count - 1)
        return;
    if (delta < 0 && index <= 0)
        return;
    index += delta > 0 ? 1 : -1;
    ::SendMessageA(hCombo, CB_SETCURSEL, index, 0);
    // This then follows the path of a user's choice. The current message here is not a combo
    // selection change, so OnComboChanged reads the first box.
    OnComboChanged(nID);
}

void CMapFrame::OnZoomInPlane()
{
    CMapXYView* pXY = GetXYView();
    // The zoom is ignored unless the plane view reports IsIdle; the zoom-out command below follows
    // the same rule.
    if (pXY && pXY->IsIdle())
        StepCombo(COMBO_PLANE_SCALE, 1);
}

void CMapFrame::OnZoomOutPlane()
{
    CMapXYView* pXY = GetXYView();
    if (pXY && pXY->IsIdle())
        StepCombo(COMBO_PLANE_SCALE, -1);
}

void CMapFrame::RestoreComboEntries()
{
    // ids and combos are both filled in kOrder's order, so entry i maps back to m_comboIndex
    // through kOrder[i].
    static const int kOrder[COMBO_COUNT] = {COMBO_SNAP_ANGLE, COMBO_PLANE_SCALE, COMBO_DEPTH_SCALE, COMBO_GRID};
    // Every activation of a map window comes here: the bars are searched once for all four.
    UINT ids[COMBO_COUNT];
    for (int i = 0; i < COMBO_COUNT; ++i)
        ids[i] = ComboId(kOrder[i]);
    std::vector<HWND> combos[COMBO_COUNT];
    GetViewServices()->FindCombos(ids, COMBO_COUNT, combos);
    for (int i = 0; i < COMBO_COUNT; ++i)
        for (HWND h : combos[i])
            ::SendMessageA(h, CB_SETCURSEL, m_comboIndex[kOrder[i]], 0);
}

Map* CMapFrame::GetMap()
{
    // Returns the active document when it is a Map; otherwise the plane view's map, or null when
    // there is no plane view.
    if (auto* pMap = dynamic_cast<Map*>(GetActiveDocument()))
        return pMap;
    CMapXYView* pXY = GetXYView();
    return pXY ? pXY->GetMap() : nullptr;
}

const char CMapFrame::kEditsOfAnotherMap[] =
    "The Entity Editor holds changes to an entity of another map, without being applied.\n\n"
    "Press either the Apply or Undo button in the Entity Editor, then try again.";

namespace {
// The window that the question about the held edits sends back for (the question cancelled, or its
// Apply refused, as another window was made active): until it is back, a press that the edits refuse
// has had its word.
HWND g_hEditsWindowComing = nullptr;
} // namespace

BOOL CMapFrame::IsEditsWindowComing()
{
    // IsWindow rules out a handle whose window has been destroyed, so a closed frame does not keep
    // the mark in force.
    return g_hEditsWindowComing && ::IsWindow(g_hEditsWindowComing);
}

BOOL CMapFrame::RefusesPress(Map* pMap)
{
    CViewServices* services = GetViewServices();
    // Nothing is refused without a map, without held edits, or when the edits belong to no map or
    // to this map.
    if (!pMap || !services->HasUnappliedEntityChanges())
        return FALSE;
    Map* owner = services->GetEntityEditorMap();
    if (!owner || owner == pMap)
        return FALSE;
    // While a window is being brought back to its edits, the box is not shown again, but the press
    // is still refused.
    if (!IsEditsWindowComing())
        Report().Box(MB_OK | MB_ICONEXCLAMATION, "%s", kEditsOfAnotherMap);
    return TRUE;
}

void CMapFrame::LeaveEntityEdits(CMDIChildWnd* pFrame, Map* pMap, CWnd* pActivateWnd)
{
    CViewServices* services = GetViewServices();
    // Only the frame of the map that owns the held edits does anything here.
    if (!pMap || services->GetEntityEditorMap() != pMap || !services->HasUnappliedEntityChanges())
        return;
    // Another window of the same map leaves the editor as it is: nothing to ask.
    for (POSITION pos = pMap->GetFirstViewPosition(); pos;) {
        CView* pView = pMap->GetNextView(pos);
        // pActivateWnd is the frame being activated. When it is one of this map's own frames, the
        // map stays in the editor.
        if (pView && pActivateWnd && pView->GetParentFrame() == pActivateWnd)
            return;
    }
    // The window of another map is active already and cannot be refused: on Cancel, or an Apply
    // the editor refused, this window comes back to the edits once the switch is over.
    if (!pMap->ApplyPendingEntityEdits()) {
        // On a refusal, this frame's handle is stored and WM_MDIACTIVATE is posted, not sent, to
        // the MDI client, so this frame is reactivated after the current switch has finished.
        g_hEditsWindowComing = pFrame->m_hWnd;
        ::PostMessageA(::GetParent(pFrame->m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pFrame->m_hWnd), 0);
    }
}

void CMapFrame::ShowMapInEditor(CMDIChildWnd* pFrame, Map* pMap)
{
    // The return of the marked frame clears the mark, so RefusesPress shows its box again from
    // then on.
    if (pFrame && pFrame->m_hWnd == g_hEditsWindowComing)
        g_hEditsWindowComing = nullptr;
    CViewServices* services = GetViewServices();
    // The editor is touched only when the map changes.
    if (pMap && services->GetCachedActiveMap() != pMap) {
        services->SetActiveMap(pMap);
        // Edits still held stay in the editor: they belong to the map they were made on (whose
        // window is coming back), and are applied there alone.
        if (!services->HasUnappliedEntityChanges())
            services->SetCurrentEntity(pMap->GetCurrentEntity());
    }
}

void CMapFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    SECMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    Map* pMap = GetMap();
    // Covers deactivation and the activation of another window. The combos are then left as they
    // are.
    if (!bActivate || pActivateWnd != this) {
        // Another map window was clicked or opened: the copies that wait for their rotation point
        // here are not made by a click on coming back.
        if (CMapXYView* pXY = GetXYView())
            pXY->EndArrayWait(CMapXYView::kArrayCancelled);
        LeaveEntityEdits(this, pMap, pActivateWnd);
        return;
    }
    ShowMapInEditor(this, pMap);
    // Activation sets the editor's map first, then restores this frame's combo entries.
    RestoreComboEntries();
}

int CMapFrame::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // The press has made the window active by now (the MDI client on its notice, or the frame), and
    // the window it left has asked about the Entity Editor's edits of its map.
    const int nResult = SECMDIChildWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // MA_NOACTIVATEANDEAT discards the mouse message, so the press goes no further than the box.
    return RefusesPress(GetMap()) ? MA_NOACTIVATEANDEAT : nResult;
}

// ---------------------------------------------------------------------------
// Switches and clipping

void CMapFrame::OnToggleGrid()
{
    // Of the three switches, only the grid switch asks the views to redraw.
    m_bGridShown = !m_bGridShown;
    Report().Status("Grid Turned %s", m_bGridShown ? "On" : "Off");
    if (CDocument* pDoc = GetActiveDocument())
        pDoc->UpdateAllViews(nullptr, HINT_REDRAW);
}

void CMapFrame::OnToggleSnapToGrid()
{
    m_bSnapToGrid = !m_bSnapToGrid;
    Report().Status("Snap-To-Grid Turned %s", m_bSnapToGrid ? "On" : "Off");
}

void CMapFrame::OnToggleSnapToAngle()
{
    m_bSnapToAngle = !m_bSnapToAngle;
    Report().Status("Snap-To-Angle Turned %s", m_bSnapToAngle ? "On" : "Off");
}

void CMapFrame::OnClipToObject()
{
    CMapXYView* pXY = GetXYView();
    Map* pMap = pXY ? pXY->GetMap() : nullptr;
    if (!pMap)
        return;
    CViewServices* services = GetViewServices();
    services->SetClipToObject(!services->IsClipToObject());
    // Turning it on tells the views to clip first, then resets the depth clip and applies the
    // linked selection. Turning it off resets the depth clip first and then unclips. Both then
    // rebuild the visible list and redraw.
    if (services->IsClipToObject()) {
        pMap->UpdateAllViews(nullptr, HINT_CLIP_TO_OBJECT);
        pMap->ResetDepthClip();
        pMap->UpdateAllViews(nullptr, HINT_LINKED_SELECTION);
    } else {
        pMap->ResetDepthClip();
        pMap->UpdateAllViews(nullptr, HINT_UNCLIP_TO_OBJECT);
    }
    pMap->RebuildVisibleList();
    pMap->UpdateAllViews(nullptr, HINT_REDRAW);
}

void CMapFrame::OnLinkClippingPlanes()
{
    CMapXYView* pXY = GetXYView();
    Map* pMap = pXY ? pXY->GetMap() : nullptr;
    CViewServices* services = GetViewServices();
    // The switch flips even without a map; only the refresh of the views needs one.
    services->SetLinkClipping(!services->IsLinkClipping());
    if (!pMap)
        return;
    if (services->IsLinkClipping()) {
        pMap->ResetDepthClip();
        pMap->UpdateAllViews(nullptr, HINT_LINKED_SELECTION);
        pMap->RebuildVisibleList();
        pMap->UpdateAllViews(nullptr, HINT_REDRAW);
    } else {
        pMap->UpdateAllViews(nullptr, HINT_SELECTION);
        pMap->UpdateAllViews(nullptr, HINT_REDRAW);
    }
}

// ---------------------------------------------------------------------------
// Update rules

void CMapFrame::OnUpdateToggleGrid(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_bGridShown ? 1 : 0);
}

void CMapFrame::OnUpdateToggleSnapToGrid(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_bSnapToGrid ? 1 : 0);
}

void CMapFrame::OnUpdateToggleSnapToAngle(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_bSnapToAngle ? 1 : 0);
}

void CMapFrame::OnUpdateClipToObject(CCmdUI* pCmdUI)
{
    CViewServices* services = GetViewServices();
    // While it is on, the command stays enabled so that it can be turned off. Turning it on needs
    // exactly one selected object of kind 0, with linked clipping on.
    if (services->IsClipToObject()) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(1);
        return;
    }
    CMapXYView* pXY = GetXYView();
    Map* pMap = pXY ? pXY->GetMap() : nullptr;
    BOOL oneBrush = pMap && pMap->GetSelectionCount() == 1 &&
                    static_cast<SThing*>(pMap->GetSelection().GetHead())->GetKind() == 0;
    pCmdUI->Enable(oneBrush && services->IsLinkClipping());
    pCmdUI->SetCheck(0);
}

void CMapFrame::OnUpdateLinkClippingPlanes(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(GetViewServices()->IsLinkClipping() ? 1 : 0);
}

void CMapFrame::OnUpdateComboUI(CCmdUI* pCmdUI)
{
    // The update comes here only while this map window is the active one, so its combos are
    // enabled: the boxes themselves too, which the main frame disabled while no map window was
    // active.
    UINT nCombo = ComboId(static_cast<int>(pCmdUI->m_nID - ID_COMBO_SNAP_ANGLE_UI));
    if (nCombo != 0)
        GetViewServices()->EnableCombos(nCombo, TRUE);
    pCmdUI->Enable(TRUE);
}

void CMapFrame::OnUpdateMouseMode(CCmdUI* pCmdUI)
{
    int mode;
    switch (pCmdUI->m_nID) {
    case ID_MOUSE_PAN_WINDOW: mode = CViewServices::MOUSE_PAN; break;
    case ID_MOUSE_SELECT_ITEM: mode = CViewServices::MOUSE_SELECT; break;
    case ID_MOUSE_MOVE_ITEM: mode = CViewServices::MOUSE_MOVE; break;
    case ID_MOUSE_ZOOM_WINDOW: mode = CViewServices::MOUSE_ZOOM; break;
    case ID_MOUSE_ZOOM_SELECTION: mode = CViewServices::MOUSE_ZOOM_SELECTION; break;
    case ID_MOUSE_ZOOM_ITEMS: mode = CViewServices::MOUSE_ZOOM_ITEMS; break;
    // Ids that are not in this switch leave the button untouched.
    default: return;
    }
    BOOL enable = TRUE;
    if (pCmdUI->m_nID == ID_MOUSE_MOVE_ITEM) {
        CMapXYView* pXY = GetXYView();
        Map* pMap = pXY ? pXY->GetMap() : nullptr;
        // Move mode is enabled only while the map has a current entity.
        enable = pMap && pMap->GetCurrentEntity();
    }
    pCmdUI->Enable(enable);
    pCmdUI->SetRadio(GetViewServices()->GetMouseMode() == mode);
}

void CMapFrame::OnUpdateRestrictAxis(CCmdUI* pCmdUI)
{
    int x, y, z;
    GetViewServices()->GetAxisRestrictions(x, y, z);
    // ID_RESTRICT_X reads x, ID_RESTRICT_Y reads y, and any other id in the range reads z.
    int flag = pCmdUI->m_nID == ID_RESTRICT_X ? x : pCmdUI->m_nID == ID_RESTRICT_Y ? y : z;
    pCmdUI->Enable(TRUE);
    pCmdUI->SetRadio(flag != 0);
}
