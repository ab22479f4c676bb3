// The Entity Editor's key/value grid: one row per pair of the working entity, the value cell's
// control chosen by its key, and the framed panel with the "New" and "Delete" caption buttons
// that hosts it on the "Key/Value" page.
#pragma once
#include "afxwin.h"
#include "afxctrl.h"
#include "gxwnd.h"
#include <vector>

class CGridPanel;
class Entity;

class CEntityGrid : public CGXGridWnd
{
public:
    explicit CEntityGrid(CGridPanel* pPanel = nullptr) : m_pPanel(pPanel) {}

    // Registers the cell controls, sets the two columns and their styles.
    void Initialize() override;

    // An empty row at the end; TRUE.
    virtual BOOL AddRow();
    // Removes the current cell's row and tells the frame; FALSE without a current cell.
    virtual BOOL RemoveRow();

    // The last column fills the window (the stored width while printing).
    int GetColWidth(ROWCOL nCol) override;
    BOOL OnValidateCell(ROWCOL nRow, ROWCOL nCol) override;
    void OnCellModified(ROWCOL nRow, ROWCOL nCol) override;

    // Every cell text the grid changes and every row it removes changes the working entity's pairs,
    // by whichever command (typing, cut, paste, clear, the grid's own undo and redo, a drop): the
    // editor is told, as it is of typing. A command of several steps tells once when it is done,
    // and nothing when it is taken back or none of its steps changed a text. Loading an entity and
    // the origin refresh are no edit.
    BOOL StoreStyleRowCol(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int nMode, int nType = 0) override;
    BOOL StoreRemoveRows(ROWCOL nFrom, ROWCOL nTo, BOOL bProcessed = FALSE) override;
    void CloseBlockCommand() override;
    void RollbackBlockCommand() override;
    // A paste or a drop (text, or cells of the grid) that would bring a key or a value that cannot be
    // written (UnwritableCellReason) is refused as the cell's check refuses it when typed: nothing
    // changes, and a box says which row and why. FALSE then.
    BOOL PasteTextFromBuffer(LPCSTR lpszText, DWORD dwSize, const CGXRange& target) override;
    BOOL PasteStylesFromArchive(CArchive& ar, const CGXRange& target, BOOL bNoAsk) override;

    // The editor's messages: an entity (or none) shown, its origin moved, the rows written back
    // (wParam nonzero: silently, leaving invalid rows out without a word). The write answers TRUE
    // when it wrote nothing because the current cell refused what is typed in it (its box has said
    // why, and the cell stays open to be mended).
    LRESULT OnLoadEntity(WPARAM wParam, LPARAM lParam);
    LRESULT OnOriginChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnValueChanged(WPARAM wParam, LPARAM lParam);
    // The first row of the key, or 0.
    ROWCOL RowOfKey(LPCSTR key);
    LRESULT OnApply(WPARAM wParam, LPARAM lParam);
    // After the rows were applied: the rows the last write told of and left out go, so that the rows
    // show what the entity holds.
    void DropRowsLeftOut();

    // A cell's text: what its control holds while it is edited, else the stored value.
    CString GetCellText(ROWCOL nRow, ROWCOL nCol);
    CGridPanel* GetPanel() const { return m_pPanel; }

    // The key choices of column 1, one per line.
    static const char s_keyChoices[];
    // Why a text cannot stand in a cell of the column (1 the key, 2 the value): the file could not
    // hold it, or would not read it back as that pair; null when it can.
    static LPCSTR UnwritableCellReason(ROWCOL nCol, LPCSTR text);

protected:
    // The first cell that a paste under way was refused at.
    struct PasteCheck
    {
        LPCSTR reason = nullptr;
        ROWCOL row = 0, col = 0;
    };
    // Tells of a refused paste; FALSE when it was refused.
    BOOL TellRefusedPaste(const PasteCheck& check);
    // Runs the paste (the grid's own) with its cells checked as they are stored, and tells of it.
    template <class Run>
    BOOL PasteChecked(Run paste);
    // Tells the main frame (which tells the editor) that the working entity changed.
    void NotifyModified();
    // The text stored in the cell (of a whole row or column for nType -1), empty for none.
    CString StoredText(ROWCOL nRow, ROWCOL nCol, int nType);
    // The rows changed: told now, or when the command's steps are all done.
    void RowsChanged();
    CGridPanel* m_pPanel;
    int m_nQuiet = 0;                 // set while the grid's changes are no edit of the user's
    BOOL m_bChangedInCommand = FALSE; // a step of the open command changed the rows
    PasteCheck* m_pPaste = nullptr;   // the paste under way, checked cell by cell
    std::vector<ROWCOL> m_rowsLeftOut; // the rows the last write told of and left out, in order
    DECLARE_MESSAGE_MAP()
};

// A framed window over a dialog's placeholder control: a caption strip with the window's text
// and two buttons, and below it the placeholder, on which the grid lives.
class CGridPanel : public CWnd
{
public:
    enum { btnNew, btnDelete, btnCount };

    CGridPanel() = default;
    ~CGridPanel() override;

    // Takes the place of the parent's placeholder control and makes the grid on it.
    BOOL Create(CWnd* pParent, UINT nPlaceholderId);
    // The caption strip's height: a text line of the panel font or a button bitmap, whichever is
    // taller, with their margins.
    int LoadCaption();
    // Lays out the caption buttons, the placeholder and the grid in the panel's client area.
    void LayoutChildren();
    // A button's action, as a release inside it runs it.
    void RunButton(int nButton);

    CEntityGrid* GetGrid() const { return m_pGrid; }
    CWnd* GetPlaceholder() const { return CWnd::FromHandle(m_hPlaceholder); }
    CRect GetButtonRect(int nButton) const { return m_rectButtons[nButton]; }
    // Set while a caption button is held down with the pointer inside it.
    BOOL IsButtonDrawnPressed(int nButton) const { return m_nTracked == nButton && m_bInside; }
    CToolTipCtrl m_tips;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    void OnPaintCaption();
    void OnButtonDown(CPoint point);
    void DrawButton(CDC* pDC, int nButton);

    CEntityGrid* m_pGrid = nullptr;
    HWND m_hPlaceholder = nullptr;
    CBitmap m_bitmaps[btnCount];
    CBitmap m_pressed[btnCount];
    CRect m_rectButtons[btnCount];
    int m_nCaption = 0;
    int m_nTracked = -1;            // the button being pressed, -1 for none
    BOOL m_bInside = FALSE;         // the pointer is inside the tracked button
    BOOL m_bReleasedInside = FALSE; // the press ended inside the button
};
