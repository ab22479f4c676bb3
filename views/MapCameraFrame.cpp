/*
 * Frames a map's camera window as an MDI child. It sets the starting size and the smallest drag
 * size, and keeps the 2D windows' toolbar combo boxes disabled while it is active. It hands its
 * activation and mouse presses to CMapFrame's helpers, so the Entity Editor's edits are handled as
 * in a 2D window of the map.
 */
#include "MapCameraFrame.h"
#include "CameraRes.h"
#include "Map.h"
#include "MapFrame.h"
#include "ViewServices.h"

IMPLEMENT_DYNCREATE(CMapCameraFrame, SECMDIChildWnd)

BEGIN_MESSAGE_MAP(CMapCameraFrame, SECMDIChildWnd)
    ON_WM_GETMINMAXINFO()
    ON_WM_MDIACTIVATE()
    ON_WM_MOUSEACTIVATE()
    ON_UPDATE_COMMAND_UI_RANGE(ID_COMBO_FIRST, ID_COMBO_LAST, OnUpdateCombo)
END_MESSAGE_MAP()

CMapCameraFrame::CMapCameraFrame() = default;

BOOL CMapCameraFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.cx = 320;
    cs.cy = 240;
    // The view writes the title itself: the map's name and the eye position.
    cs.style &= ~FWS_ADDTOTITLE;
    // Drops the sunken client edge around the view.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return SECMDIChildWnd::PreCreateWindow(cs);
}

void CMapCameraFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    SECMDIChildWnd::OnGetMinMaxInfo(lpMMI);
    lpMMI->ptMinTrackSize.x = MIN_TRACK_WIDTH;
    lpMMI->ptMinTrackSize.y = MIN_TRACK_HEIGHT;
}

void CMapCameraFrame::OnUpdateCombo(CCmdUI* pCmdUI)
{
    // The boxes too: a map window active before this one left them enabled.
    UINT nCombo = CMapFrame::ComboId(static_cast<int>(pCmdUI->m_nID - ID_COMBO_FIRST));
    // A zero id from ComboId means no box matches this command; the command itself is still
    // disabled below.
    if (nCombo != 0)
        GetViewServices()->EnableCombos(nCombo, FALSE);
    pCmdUI->Enable(FALSE);
}

Map* CMapCameraFrame::GetMap()
{
    return dynamic_cast<Map*>(GetActiveDocument());
}

void CMapCameraFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    SECMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    // Both deactivation and the activation of a different window count as leaving this one.
    if (!bActivate || pActivateWnd != this)
        CMapFrame::LeaveEntityEdits(this, GetMap(), pActivateWnd);
    else
        CMapFrame::ShowMapInEditor(this, GetMap());
}

int CMapCameraFrame::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    const int nResult = SECMDIChildWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // The base handler runs first in every case; MA_NOACTIVATEANDEAT neither activates the frame
    // nor passes the press on, so the view gets no button-down for it.
    return CMapFrame::RefusesPress(GetMap()) ? MA_NOACTIVATEANDEAT : nResult;
}
