// The clipboard is one for every program of the desktop, and one program at a time may open it.
// Many open it for a moment after every change: clipboard histories and managers, password
// managers, remote-desktop clipboards, and under Wine its own bridge to the X clipboard. Whatever
// opens or sets the clipboard here goes through these helpers, which wait a moment for them.
#pragma once
#include "afx.h"
#include <functional>
#include <initializer_list>

// How long a held clipboard is waited for, in milliseconds, and the step between two tries. A
// clipboard history opens the clipboard at every change and holds it while it reads every format,
// each put off by its owner rendered then; on a busy machine that read, scheduled among many
// programs, holds it for up to a few hundred milliseconds. The wait is some ten times the longest
// such hold seen there, and still brief for a user: a program that keeps the clipboard for longer
// is told of (AfxTellClipboardInUse).
extern const DWORD AFX_CLIPBOARD_WAIT;
const DWORD AFX_CLIPBOARD_STEP = 2;

// Opens the clipboard for hWndOwner. While another thread holds it, tries again in short steps for
// up to AFX_CLIPBOARD_WAIT ms; meanwhile the messages other threads send to this one are handled
// (the holder may be asking this program for data it put on the clipboard). No wait when the
// first try succeeds, nor when this thread holds it itself. FALSE: nothing was opened.
BOOL AfxOpenClipboard(HWND hWndOwner);

// Whether an OLE clipboard call's answer means that the clipboard was not the call's to use just
// then: it could not be opened, or another program took it over while the call had it open, so that
// emptying it, putting data on it or closing it failed (CLIPBRD_E_CANT_OPEN, _CANT_EMPTY, _CANT_SET,
// _CANT_CLOSE). Under Wine a program that opens the clipboard for no window takes it over from an
// open for no window, which is how the OLE clipboard's reads open it.
BOOL AfxIsClipboardHeldAnswer(HRESULT hr);

// An OLE clipboard call (OleSetClipboard, OleGetClipboard, the reads of the clipboard's data
// object), tried again the same way while its answer says the clipboard was held
// (AfxIsClipboardHeldAnswer). Its last answer.
HRESULT AfxCallClipboard(const std::function<HRESULT()>& call);

// Whether a window of this thread has the clipboard open: a caller further up opened it and closes
// it again, and what it holds is this thread's to read.
BOOL AfxIsClipboardOpenHere();

// The clipboard open for a scope, closed again when the scope ends, however it ends. With
// bUseOpenHere a clipboard that this thread already has open is used as it is and left open for
// whoever opened it.
class CClipboardOpen
{
public:
    explicit CClipboardOpen(HWND hWndOwner, BOOL bUseOpenHere = FALSE);
    ~CClipboardOpen() { Close(); }
    CClipboardOpen(const CClipboardOpen&) = delete;
    CClipboardOpen& operator=(const CClipboardOpen&) = delete;

    // The clipboard can be read and written now.
    BOOL IsOpen() const { return m_bOpen || m_bHere; }
    void Close();

private:
    BOOL m_bOpen = FALSE; // opened by this object
    BOOL m_bHere = FALSE; // open already, by this thread
};

// What a read of the clipboard found.
enum AfxClipboardRead
{
    AFX_CLIPBOARD_READ,   // the text was read
    AFX_CLIPBOARD_ABSENT, // the clipboard holds none of the formats
    AFX_CLIPBOARD_HELD,   // another program holds the clipboard: nothing was read
};

// Reads the text of the first of the formats that the clipboard holds: its block up to its first
// NUL, never beyond the block. The clipboard is opened for hWndOwner, a window of this thread (or
// used as this thread holds it open), and closed again before the caller goes on with the text.
// An open for a window is this program's until it closes it; an open for no window is not: under
// Wine another program's open for no window takes it over, and the reads after find nothing. The
// format read, when asked.
AfxClipboardRead AfxReadClipboardText(HWND hWndOwner, std::initializer_list<UINT> formats, CString& text,
                                      UINT* pFormat = nullptr);

// Tells the user that another program holds the clipboard, so that the command did nothing: a box
// through the framework's message-box path.
void AfxTellClipboardInUse();
// Whether a command may go on with the clipboard: TRUE when it is open; otherwise another program
// holds it, which the user is told (AfxTellClipboardInUse).
BOOL AfxClipboardOpenOrTell(const CClipboardOpen& clipboard);

// Hands a block to the clipboard that this thread has open; a block that it does not take is freed.
// FALSE when there is no block or the clipboard did not take it.
BOOL AfxSetClipboardData(UINT nFormat, HGLOBAL hBlock);
