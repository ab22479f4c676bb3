// The clipboard in tests as users' machines have it: other programs open it too.
//
// A ClipboardNeighbour is such a program: clipboard_neighbour.exe, built with the tests and started
// from the test program's folder as a process of its own. The clipboard tests run beside the one
// that MORVANE_CLIPBOARD_NEIGHBOUR names:
//
//   history[:ms]   opens the clipboard on every change and reads what it holds, for ms (20)
//                  milliseconds: a clipboard history, a clipboard manager, Wine's bridge to the X
//                  clipboard. Another program holding the clipboard then, it waits for its turn.
//                  This is the neighbour when the variable is not set.
//   poller[:ms]    holds it ms (5) milliseconds of every 2 x ms, whatever happens, opened with no
//                  window as many tools open it.
//   reader[:ms]    the desktop's clipboard manager: one history (ms: 20) for all the test programs,
//                  beside every case of every program, in the tests' turn or not, from the first
//                  program's start to the last one's end; FromEnvironment gives a case none
//                  beside it.
//   none           no neighbour.
//
// A holder keeps the clipboard open until it is let go: the commands meet a clipboard that stays
// held. The tests' own reads and writes wait for the neighbours as the editor does; a case that
// makes them, starts a holder or a history slower than the editor's wait takes the tests' turn at
// the clipboard (ClipboardTurn), which the test programs running beside it respect. The neighbour
// ends with its object, or with the test program however that ends; every wait for it has a bound
// whose end fails the test.
#pragma once
#include "afxwin.h"
#include <memory>
#include <string>

namespace afxtest {

class ClipboardNeighbour
{
public:
    enum Kind { history, poller, holder, reader };
    // Starts the neighbour and waits until it is at work: a history listens and has read the
    // clipboard once, a poller has held it once, a holder has it open, a reader reads or waits for
    // the reader before it to end.
    ClipboardNeighbour(Kind kind, DWORD nHoldMs);
    // Lets go of the clipboard and ends the neighbour.
    ~ClipboardNeighbour();
    ClipboardNeighbour(const ClipboardNeighbour&) = delete;
    ClipboardNeighbour& operator=(const ClipboardNeighbour&) = delete;

    // The neighbour of a case that MORVANE_CLIPBOARD_NEIGHBOUR names; null for none (and for the
    // reader, which is beside the case already).
    static std::unique_ptr<ClipboardNeighbour> FromEnvironment();
    // The program's share of the desktop's reader when MORVANE_CLIPBOARD_NEIGHBOUR names it, for
    // the program's whole run: it reads while no other program's reader does; null otherwise.
    static std::unique_ptr<ClipboardNeighbour> ReaderFromEnvironment();
    // A holder that has the clipboard open when this returns, until Release() or its end.
    static std::unique_ptr<ClipboardNeighbour> Holding();

    // How many times it has opened the clipboard, and closed it again.
    int Opens() const { return m_pOpens != nullptr ? static_cast<int>(m_pOpens[0]) : 0; }
    int Closes() const { return m_pOpens != nullptr ? static_cast<int>(m_pOpens[1]) : 0; }
    // Whether it has the clipboard open now.
    bool HoldsNow() const { return Opens() > Closes(); }
    // Lets go of the clipboard and ends the neighbour, waiting for its end.
    void Release();
    // What it is, for the test's messages.
    std::string Describe() const;

private:
    Kind m_kind;
    DWORD m_nHoldMs;
    HANDLE m_hProcess = nullptr;
    HANDLE m_hJob = nullptr;    // ends the neighbour when the test program ends
    HANDLE m_hReady = nullptr;  // it is at work
    HANDLE m_hStop = nullptr;   // ends it (and lets a holder go)
    HANDLE m_hOpens = nullptr;  // the counts of its opens and closes, which it writes
    volatile LONG* m_pOpens = nullptr;
};

// The test programs run side by side on one desktop, and the clipboard is one for all of them. A
// case that writes the clipboard and judges what it holds, or that keeps it held for longer than
// the editor waits, takes the tests' turn at the clipboard for its whole run, so that no other test
// program writes it or holds it for long meanwhile; the neighbours of the other programs, which
// read it and hold it for a moment, go on meanwhile, as other programs of users' machines do. A
// thread that has the turn takes it again at no cost. While it waits for its turn the thread
// answers what other threads send it (a history may be reading what it put on the clipboard to be
// rendered on demand); a wait longer than any case's run fails the test.
class ClipboardTurn
{
public:
    ClipboardTurn();
    ~ClipboardTurn();
    ClipboardTurn(const ClipboardTurn&) = delete;
    ClipboardTurn& operator=(const ClipboardTurn&) = delete;

    // Whether this program has the turn now: the tests' own reads and writes of the clipboard, its
    // holders and its slow histories fail the test without it.
    static bool Held() { return s_nHeld > 0; }

private:
    HANDLE m_hTurn = nullptr; // the tests' mutex, owned while this object lives
    static int s_nHeld;       // turns that this program's objects have
};

// The tests' own reads and writes of the clipboard, for a case that has the turn.
//
// The bytes of the clipboard's block in a format; empty when it holds none. The clipboard is
// opened as the editor opens it, waiting for a neighbour; a failed open fails the test.
std::string ClipboardBytes(UINT nFormat);
// The text of the clipboard's block in a format, up to its first NUL.
CString ClipboardText(UINT nFormat = CF_TEXT);
// Empties the clipboard and puts the block there (which it then owns) in a format; with no block,
// only empties it. The clipboard is opened for hWndOwner as the editor opens it.
void PutOnClipboard(UINT nFormat, HGLOBAL hBlock, HWND hWndOwner = nullptr);
// A text and its NUL, as the only block of the clipboard.
void PutTextOnClipboard(LPCSTR lpszText, UINT nFormat = CF_TEXT);
// Takes the OLE clipboard's source away (it is freed), waiting as the editor does.
void ClearOleClipboard();

} // namespace afxtest
