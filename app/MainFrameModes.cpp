// The main frame's Texture Adjustment window and the editing modes the views consult: the mouse
// mode of the plane views and the axes that moves are kept off.
#include "MainFrame.h"
#include "../res/resource.h"
#include "EntityEditorDlg.h"
#include "TextureAdjustDlg.h"
#include "ViewServices.h"
#include "ViewsRes.h"
#include "CameraRes.h"
#include <algorithm>
#include <iterator>

void CMainFrame::CreateTextureAdjust()
{
    if (m_pTextureAdjust)
        return;
    auto* pDlg = new CTextureAdjustDlg(this);
    if (!pDlg->m_hWnd) {
        // No window: nothing will delete it on destruction.
        delete pDlg;
        return;
    }
    m_pTextureAdjust = pDlg;
}

void CMainFrame::DestroyTextureAdjust()
{
    CTextureAdjustDlg* pDlg = m_pTextureAdjust;
    m_pTextureAdjust = nullptr;
    if (pDlg && pDlg->m_hWnd)
        pDlg->DestroyWindow(); // deletes the object
}

void CMainFrame::OnTextureAdjustments()
{
    if (!m_pTextureAdjust || !m_pTextureAdjust->m_hWnd)
        return;
    m_pTextureAdjust->ShowWindow(m_pTextureAdjust->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

BOOL CMainFrame::TranslateToolWindowKey(MSG* pMsg)
{
    // In print preview the keys are the preview's; a frame that waits on a modal box takes no
    // command.
    if (!pMsg || !pMsg->hwnd || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) || m_bPreviewMode ||
        !IsWindowEnabled())
        return FALSE;
    const HWND hRoot = ::GetAncestor(pMsg->hwnd, GA_ROOT);
    const CWnd* tools[] = {m_pTextureAdjust, m_pEntityEditor.get()};
    if (std::none_of(std::begin(tools), std::end(tools), [hRoot](const CWnd* t) { return t && t->m_hWnd == hRoot; }))
        return FALSE;
    if (IsKeyForToolWindow(pMsg))
        return FALSE;
    // The tables the frame translates with from a map window: the active one's, then its own.
    return TranslateFrameAccelerators(pMsg);
}

void CMainFrame::OnUpdateTextureAdjustments(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pTextureAdjust != nullptr);
    pCmdUI->SetCheck(m_pTextureAdjust && m_pTextureAdjust->m_hWnd && m_pTextureAdjust->IsWindowVisible());
}

void CMainFrame::OnUpdateEntityEditor(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_pEntityEditor && m_pEntityEditor->m_hWnd && m_pEntityEditor->IsWindowVisible());
}

void CMainFrame::OnPanWindow()
{
    GetViewServices()->SetMouseMode(CViewServices::MOUSE_PAN);
}

void CMainFrame::OnSelectItem()
{
    GetViewServices()->SetMouseMode(CViewServices::MOUSE_SELECT);
}

void CMainFrame::OnMoveItem()
{
    GetViewServices()->SetMouseMode(CViewServices::MOUSE_MOVE);
}

void CMainFrame::OnZoomWindow()
{
    GetViewServices()->SetMouseMode(CViewServices::MOUSE_ZOOM);
}

void CMainFrame::OnZoomWindowToSelection()
{
    GetViewServices()->SetMouseMode(CViewServices::MOUSE_ZOOM_SELECTION);
}

void CMainFrame::OnZoomWindowToItems()
{
    GetViewServices()->SetMouseMode(CViewServices::MOUSE_ZOOM_ITEMS);
}

void CMainFrame::OnUpdateMouseMode(CCmdUI* pCmdUI)
{
    int mode;
    switch (pCmdUI->m_nID) {
    case ID_MOUSE_PAN_WINDOW: mode = CViewServices::MOUSE_PAN; break;
    case ID_MOUSE_SELECT_ITEM: mode = CViewServices::MOUSE_SELECT; break;
    case ID_MOUSE_MOVE_ITEM: mode = CViewServices::MOUSE_MOVE; break;
    case ID_MOUSE_ZOOM_WINDOW: mode = CViewServices::MOUSE_ZOOM; break;
    case ID_MOUSE_ZOOM_SELECTION: mode = CViewServices::MOUSE_ZOOM_SELECTION; break;
    default: mode = CViewServices::MOUSE_ZOOM_ITEMS; break;
    }
    // The current mode is marked and cannot be chosen again.
    BOOL bCurrent = GetViewServices()->GetMouseMode() == mode;
    pCmdUI->Enable(!bCurrent);
    pCmdUI->SetRadio(bCurrent);
}

static void ToggleAxis(int index)
{
    int axis[3];
    GetViewServices()->GetAxisRestrictions(axis[0], axis[1], axis[2]);
    axis[index] = !axis[index];
    GetViewServices()->SetAxisRestrictions(axis[0], axis[1], axis[2]);
}

void CMainFrame::OnRestrictXAxis()
{
    ToggleAxis(0);
}

void CMainFrame::OnRestrictYAxis()
{
    ToggleAxis(1);
}

void CMainFrame::OnRestrictZAxis()
{
    ToggleAxis(2);
}
