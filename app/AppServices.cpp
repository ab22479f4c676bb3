/*
 * Implements the editor's side of the view services. Each call looks up the MFC main window, the
 * application object, or the main frame's Entity Editor and Texture Adjustment windows, and uses
 * the CViewServices base behaviour whenever the piece it needs is absent. The only state held here
 * is the entity class map pointer set from outside; GetActiveMap also stores its result through
 * SetActiveMap. Profile calls go to the application's settings, entity calls go to the editor
 * dialog or the class map, and messages go to the Output window's "Messages" tab and the status
 * bar.
 */
#include "AppServices.h"
#include "TextureAdjustDlg.h"
#include "EditorApp.h"
#include "EntityClasses.h"
#include "EntityEditorDlg.h"
#include "MainFrame.h"
#include "MapFrame.h"
#include "Map.h"

BOOL CAppServices::HasMainFrame()
{
    // FALSE until the framework has a main window.
    return AfxGetMainWnd() != nullptr;
}

Map* CAppServices::GetActiveMap()
{
    // The base answer is kept when there is no main window or it is not an MDI frame. Otherwise
    // the active child's document decides and is stored with SetActiveMap, so a null result clears
    // the stored map too, as when no child is active or its document is not a Map.
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || !pMain->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return CViewServices::GetActiveMap();
    CMDIChildWnd* pChild = static_cast<CMDIFrameWnd*>(pMain)->MDIGetActive();
    CDocument* pDoc = pChild ? pChild->GetActiveDocument() : nullptr;
    Map* pMap = pDoc && pDoc->IsKindOf(RUNTIME_CLASS(Map)) ? static_cast<Map*>(pDoc) : nullptr;
    SetActiveMap(pMap);
    return pMap;
}

CString CAppServices::GetProfileString(LPCSTR section, LPCSTR key, LPCSTR def)
{
    // Without an application object, each of the four profile calls goes to the CViewServices
    // version instead.
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetProfileString(section, key, def) : CViewServices::GetProfileString(section, key, def);
}

int CAppServices::GetProfileInt(LPCSTR section, LPCSTR key, int def)
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? static_cast<int>(pApp->GetProfileInt(section, key, def)) : CViewServices::GetProfileInt(section, key, def);
}

void CAppServices::WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileString(section, key, value);
    else
        CViewServices::WriteProfileString(section, key, value);
}

void CAppServices::WriteProfileInt(LPCSTR section, LPCSTR key, int value)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(section, key, value);
    else
        CViewServices::WriteProfileInt(section, key, value);
}

BOOL CAppServices::LookupEntityClass(LPCSTR name, const EntityClass*& pClass)
{
    // Without an attached class map the base lookup answers; with one, an unknown name returns
    // FALSE and leaves pClass as it was.
    if (!m_pEntityClasses)
        return CViewServices::LookupEntityClass(name, pClass);
    const EntityClass* rec = m_pEntityClasses->Lookup(name);
    if (!rec)
        return FALSE;
    // A class built from brushes keeps the record's default box (32 units), so a point entity of
    // it (trigger_counter with an origin) is sized without a complaint.
    pClass = rec;
    return TRUE;
}

static CEntityEditorDlg* Editor()
{
    // Null when the main window is missing or is not a CMainFrame, so each caller below supplies
    // its own result for that case.
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return pFrame ? pFrame->GetEntityEditor() : nullptr;
}

CPen* CAppServices::GetEntityPen(LPCSTR className)
{
    CEntityEditorDlg* pEditor = Editor();
    return pEditor ? pEditor->GetEntityPen(className) : CViewServices::GetEntityPen(className);
}

COLORREF CAppServices::GetEntityColor(LPCSTR className)
{
    // The pen's colour is read from its LOGPEN with the top byte masked off. With no pen, or a
    // failed read, "worldspawn" gets the brush pen colour and any other name, null included, gets
    // the entity colour.
    if (CPen* pen = GetEntityPen(className)) {
        LOGPEN lp;
        if (::GetObjectA(pen->m_hObject, sizeof lp, &lp))
            return lp.lopnColor & 0x00FFFFFF;
    }
    return GetPenColor(className && lstrcmpA(className, "worldspawn") == 0 ? PEN_BRUSH : PEN_ENTITY);
}

BOOL CAppServices::HasUnappliedEntityChanges()
{
    CEntityEditorDlg* pEditor = Editor();
    return pEditor && pEditor->HasUnappliedChanges();
}

BOOL CAppServices::ApplyEntityChanges()
{
    CEntityEditorDlg* pEditor = Editor();
    // With no editor no edits are held, so applying counts as done.
    return pEditor ? pEditor->Apply() : TRUE;
}

Map* CAppServices::GetEntityEditorMap()
{
    CEntityEditorDlg* pEditor = Editor();
    return pEditor ? pEditor->GetEditMap() : nullptr;
}

BOOL CAppServices::IsEntityEditorMapComingBack()
{
    return CMapFrame::IsEditsWindowComing();
}

void CAppServices::UpdateEntityOrigin(Entity* pEntity, LPCSTR origin)
{
    // Another entity's move is no news to the editor: its rows stay those of the entity it shows.
    CEntityEditorDlg* pEditor = Editor();
    if (pEditor && pEntity && pEditor->GetEditedEntity() == pEntity)
        pEditor->UpdateOrigin(origin);
}

void CAppServices::UpdateEntityValue(Entity* pEntity, LPCSTR key, LPCSTR value)
{
    CEntityEditorDlg* pEditor = Editor();
    // As with origins, only the entity the editor currently shows receives key changes.
    if (pEditor && pEntity && pEditor->GetEditedEntity() == pEntity)
        pEditor->UpdateValue(key, value);
}

void CAppServices::SetCurrentEntity(Entity* pEntity)
{
    if (CEntityEditorDlg* pEditor = Editor())
        pEditor->SetEntity(pEntity);
}

int CAppServices::IsEntityVisible(LPCSTR className)
{
    CEntityEditorDlg* pEditor = Editor();
    // A ready editor decides. Otherwise the class map is searched with the name cut at its last
    // underscore until a match (1) or no underscore is left (-1). For example,
    // "monster_knight_boss" tries "monster_knight_boss", then "monster_knight", then "monster",
    // and returns -1 if none of them is known.
    if (pEditor && pEditor->IsReady())
        return pEditor->IsEntityVisible(className);
    if (!m_pEntityClasses)
        return CViewServices::IsEntityVisible(className);
    // Until the Entity Editor keeps its own switches, every known class (or class family) shows.
    CString name(className ? className : "");
    for (;;) {
        if (m_pEntityClasses->Lookup(name))
            return 1;
        int cut = name.ReverseFind('_');
        if (cut < 0)
            return -1;
        name = name.Left(cut);
    }
}

static CMainFrame* ShellFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

void CAppServices::UpdateTextureAdjustment(Face* pFace)
{
    CMainFrame* pFrame = ShellFrame();
    // The dialog is updated only once its object has a window.
    if (CTextureAdjustDlg* pDlg = pFrame ? pFrame->GetTextureAdjust() : nullptr; pDlg && pDlg->m_hWnd)
        pDlg->Update(pFace);
}

void CAppServices::MapClosing(Map* pMap)
{
    // Base handling runs first. After it, the Entity Editor and the Texture Adjustment window are
    // each cleared only if what they show belongs to this map.
    CViewServices::MapClosing(pMap);
    CEntityEditorDlg* pEditor = Editor();
    // The entity shown, or the edits held, of the map go with it.
    if (pEditor && pEditor->GetEditMap() == pMap)
        pEditor->SetEntity(nullptr);
    CMainFrame* pFrame = ShellFrame();
    CTextureAdjustDlg* pAdjust = pFrame ? pFrame->GetTextureAdjust() : nullptr;
    if (pAdjust && pAdjust->m_hWnd && pAdjust->GetFilledMap() == pMap)
        pAdjust->Update(nullptr);
}

void CAppServices::MapSavedAs(LPCSTR path)
{
    if (CMainFrame* pFrame = ShellFrame())
        pFrame->m_wndResourceBar.m_mapList.AddSavedMap(path);
}

void CAppServices::PrintMessage(LPCSTR text)
{
    CMainFrame* pFrame = ShellFrame();
    // Without a CMainFrame, or before the Output window's messages control exists, the text goes
    // to the base. Otherwise null text prints an empty line, and CRLF ends each line in the tab.
    if (!pFrame || !pFrame->m_wndOutputBar.m_messages.m_hWnd) {
        CViewServices::PrintMessage(text);
        return;
    }
    CString line(text ? text : "");
    line += "\r\n";
    pFrame->m_wndOutputBar.PrintToTab("Messages", line);
}

void CAppServices::SetStatusAndMessage(LPCSTR text)
{
    // The status bar is set first; PrintMessage then applies its own fallback to the same text.
    CString line(text ? text : "");
    if (CMainFrame* pFrame = ShellFrame())
        pFrame->ShowStatus(line);
    PrintMessage(line);
}

int CAppServices::MessageBox(LPCSTR text, UINT type)
{
    // The frame shows its waiting output before the base box, and the box still appears without a
    // frame.
    if (CMainFrame* pFrame = ShellFrame())
        pFrame->ShowWaitingOutput();
    return CViewServices::MessageBox(text, type);
}

CString CAppServices::GetRememberedDirectory(int which)
{
    CEditorApp* pApp = AfxGetEditorApp();
    if (!pApp)
        return CViewServices::GetRememberedDirectory(which);
    // Any value other than DIR_MAPS selects the object folder.
    return which == DIR_MAPS ? pApp->m_strLastMapDir : pApp->m_strLastObjectDir;
}

void CAppServices::SetRememberedDirectory(int which, LPCSTR dir)
{
    CEditorApp* pApp = AfxGetEditorApp();
    if (!pApp) {
        CViewServices::SetRememberedDirectory(which, dir);
        return;
    }
    (which == DIR_MAPS ? pApp->m_strLastMapDir : pApp->m_strLastObjectDir) = dir;
}

CDocTemplate* CAppServices::GetCameraTemplate()
{
    CEditorApp* pApp = AfxGetEditorApp();
    // Null when there is no application object; there is no base fallback here.
    return pApp ? pApp->GetCameraTemplate() : nullptr;
}

void CAppServices::UpdateSelectionIndicator()
{
    // Does nothing when the main window is not a CMainFrame.
    if (CMainFrame* pFrame = ShellFrame())
        pFrame->UpdateSelectionIndicator();
}
