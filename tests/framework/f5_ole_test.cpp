// OLE drag and drop: the data source's blocks and lifetime, the reader, the drop target's
// forwarding to a view and its filtering of the answer against what the source allows. The
// clipboard shared with other programs: its opens wait a moment for them, its reads stay within
// its blocks, and the OLE clipboard keeps a source or frees it.
#include "afxole.h"
#include "afxtest.h"
#include "clipboardchanges.h"
#include "clipboardtest.h"
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

HGLOBAL Block(const char* bytes, SIZE_T n)
{
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n);
    memcpy(::GlobalLock(h), bytes, n);
    ::GlobalUnlock(h);
    return h;
}

std::string Bytes(HGLOBAL h)
{
    SIZE_T n = ::GlobalSize(h);
    const char* p = static_cast<const char*>(::GlobalLock(h));
    std::string s(p, n);
    ::GlobalUnlock(h);
    return s;
}

int g_sourcesDeleted = 0;

class CCountedSource : public COleDataSource
{
protected:
    ~CCountedSource() override { ++g_sourcesDeleted; }
};

const CLIPFORMAT kFormat = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Morvane Test Format"));
const CLIPFORMAT kOther = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Morvane Test Other"));

// A case's source taken off the clipboard when the case ends, however it ends: the clipboard holds
// its blocks as promises, and another program reading them would wait for this thread, busy with
// later cases, holding the clipboard meanwhile.
struct CSourceTakenOffAtTheEnd
{
    ~CSourceTakenOffAtTheEnd()
    {
        const HWND hOwner = ::GetClipboardOwner();
        if (hOwner != nullptr && ::GetWindowThreadProcessId(hOwner, nullptr) == ::GetCurrentThreadId())
            afxtest::ClearOleClipboard();
    }
};

// The bytes of the OLE clipboard's block in kFormat, read as a paste reads them; empty when none.
std::string OleClipboardBytes()
{
    COleDataObject reader;
    if (!reader.AttachClipboard())
        return std::string();
    HGLOBAL h = reader.GetGlobalData(kFormat);
    if (h == nullptr)
        return std::string();
    const std::string bytes = Bytes(h);
    ::GlobalFree(h);
    return bytes;
}

} // namespace

TEST(OleDataSource, OffersCopiesOfItsBlocksAndLivesUntilTheLastReference)
{
    g_sourcesDeleted = 0;
    COleDataSource* src = new CCountedSource;
    src->CacheGlobalData(kFormat, Block("abc", 4));
    src->CacheGlobalData(kFormat, Block("xyz", 4)); // replaces (and frees) the first
    EXPECT_EQ(1, src->GetFormatCount());

    COleDataObject reader;
    reader.Attach(src->GetIDataObject(TRUE), TRUE);
    src->InternalRelease(); // the reader's reference keeps it
    EXPECT_EQ(0, g_sourcesDeleted);
    EXPECT_TRUE(reader.IsDataAvailable(kFormat));
    EXPECT_FALSE(reader.IsDataAvailable(kOther));

    HGLOBAL a = reader.GetGlobalData(kFormat);
    HGLOBAL b = reader.GetGlobalData(kFormat);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a, b); // each caller frees its own copy
    EXPECT_EQ(std::string("xyz", 4), Bytes(a));
    ::GlobalFree(a);
    ::GlobalFree(b);
    EXPECT_EQ(nullptr, reader.GetGlobalData(kOther));

    IEnumFORMATETC* pEnum = nullptr;
    ASSERT_EQ(S_OK, reader.GetIDataObject()->EnumFormatEtc(DATADIR_GET, &pEnum));
    FORMATETC fe[4];
    ULONG got = 0;
    pEnum->Next(4, fe, &got);
    pEnum->Release();
    ASSERT_EQ(1u, got);
    EXPECT_EQ(kFormat, fe[0].cfFormat);

    reader.Release();
    EXPECT_EQ(1, g_sourcesDeleted);
}

TEST(OleDataSource, EmptyOffersNothing)
{
    COleDataSource* src = new COleDataSource;
    src->CacheGlobalData(kFormat, Block("a", 1));
    src->Empty();
    COleDataObject reader;
    reader.Attach(src->GetIDataObject(FALSE), FALSE);
    EXPECT_FALSE(reader.IsDataAvailable(kFormat));
    reader.Release();
    src->InternalRelease();
}

TEST(OleDropTarget, FiltersTheAnswerAgainstTheAllowedEffects)
{
    const DWORD C = DROPEFFECT_COPY, M = DROPEFFECT_MOVE, N = DROPEFFECT_NONE;
    struct
    {
        DWORD answer, allowed, expected;
    } cases[] = {
        {M, C | M, M}, {C, C | M, C}, {M, C, C}, {C, C, C}, {M, M, M},
        {C, M, N},     {M, N, N},     {C | M, C | M, C}, {N, C | M, N},
        {M, DROPEFFECT_LINK, N},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.expected, COleDropTarget::FilterEffect(c.answer, c.allowed)) << c.answer << " " << c.allowed;
}

namespace {

// A view that accepts kFormat: move without keys, copy with Ctrl; throws on a drop at x 13.
class CDropView : public CView
{
    DECLARE_DYNCREATE(CDropView)
public:
    std::vector<std::string> calls;
    CPoint lastPoint;
    BOOL offered = FALSE;
    DROPEFFECT Answer(COleDataObject* p, DWORD keys)
    {
        offered = p && p->IsDataAvailable(kFormat);
        if (!offered)
            return DROPEFFECT_NONE;
        return (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    DROPEFFECT OnDragEnter(COleDataObject* p, DWORD keys, CPoint pt) override
    {
        calls.push_back("enter");
        lastPoint = pt;
        return Answer(p, keys);
    }
    DROPEFFECT OnDragOver(COleDataObject* p, DWORD keys, CPoint pt) override
    {
        calls.push_back("over");
        lastPoint = pt;
        return Answer(p, keys);
    }
    void OnDragLeave() override { calls.push_back("leave"); }
    BOOL OnDrop(COleDataObject* p, DROPEFFECT, CPoint pt) override
    {
        calls.push_back("drop");
        lastPoint = pt;
        if (pt.x == 13)
            throw 13;
        HGLOBAL h = p->GetGlobalData(kFormat);
        if (!h)
            return FALSE;
        ::GlobalFree(h);
        return TRUE;
    }
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CDropView, CView)

class DropTargetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pFrame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CDropView);
        ASSERT_TRUE(m_pFrame->Create(nullptr, "drop", WS_POPUP | WS_VISIBLE, CRect(100, 100, 404, 304), nullptr,
                                     nullptr, 0, &context));
        m_pView = dynamic_cast<CDropView*>(m_pFrame->GetActiveView());
        if (!m_pView)
            m_pView = dynamic_cast<CDropView*>(m_pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        ASSERT_NE(nullptr, m_pView);
        ASSERT_TRUE(m_target.Register(m_pView));
        m_src = new COleDataSource;
        m_src->CacheGlobalData(kFormat, Block("{}", 3));
    }
    void TearDown() override
    {
        m_target.Revoke();
        if (m_pFrame && m_pFrame->m_hWnd)
            m_pFrame->DestroyWindow();
        if (m_src)
            m_src->InternalRelease();
    }
    // A screen point of a client point of the view.
    POINTL Screen(int x, int y)
    {
        POINT p = {x, y};
        ::ClientToScreen(m_pView->m_hWnd, &p);
        return POINTL{p.x, p.y};
    }
    CFrameWnd* m_pFrame = nullptr;
    CDropView* m_pView = nullptr;
    COleDropTarget m_target;
    COleDataSource* m_src = nullptr;
};

} // namespace

TEST_F(DropTargetTest, ForwardsToTheViewWithClientPointsAndFilteredEffects)
{
    IDropTarget* t = m_target.GetInterface();
    IDataObject* data = m_src->GetIDataObject(FALSE);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(S_OK, t->DragEnter(data, MK_LBUTTON, Screen(10, 20), &effect));
    EXPECT_EQ(DROPEFFECT_MOVE, effect);
    EXPECT_EQ(CPoint(10, 20), m_pView->lastPoint);

    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->DragOver(MK_LBUTTON | MK_CONTROL, Screen(30, 40), &effect);
    EXPECT_EQ(DROPEFFECT_COPY, effect);
    EXPECT_EQ(CPoint(30, 40), m_pView->lastPoint);

    // A copy-only source never sees move.
    effect = DROPEFFECT_COPY;
    t->DragOver(MK_LBUTTON, Screen(31, 40), &effect);
    EXPECT_EQ(DROPEFFECT_COPY, effect);

    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(S_OK, t->Drop(data, MK_LBUTTON, Screen(50, 60), &effect));
    EXPECT_EQ(DROPEFFECT_MOVE, effect);
    EXPECT_EQ(CPoint(50, 60), m_pView->lastPoint);
    EXPECT_EQ("drop", m_pView->calls.back());

    t->DragEnter(data, MK_LBUTTON, Screen(1, 1), &effect);
    t->DragLeave();
    EXPECT_EQ("leave", m_pView->calls.back());
}

TEST_F(DropTargetTest, ForeignDataAndExceptionsAnswerNone)
{
    COleDataSource* other = new COleDataSource;
    other->CacheGlobalData(kOther, Block("x", 1));
    IDropTarget* t = m_target.GetInterface();
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->DragEnter(other->GetIDataObject(FALSE), MK_LBUTTON, Screen(5, 5), &effect);
    EXPECT_EQ(DROPEFFECT_NONE, effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->Drop(other->GetIDataObject(FALSE), MK_LBUTTON, Screen(6, 6), &effect);
    EXPECT_EQ(DROPEFFECT_NONE, effect);
    EXPECT_NE("drop", m_pView->calls.back()); // nothing to drop: the view is not asked
    other->InternalRelease();

    // An exception inside the view stays on this side of OLE.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_NE(S_OK, t->Drop(m_src->GetIDataObject(FALSE), MK_LBUTTON, Screen(13, 5), &effect));
    EXPECT_EQ(DROPEFFECT_NONE, effect);
}

TEST_F(DropTargetTest, RegistrationIsRevokedAndCanBeMadeAgain)
{
    m_target.Revoke();
    EXPECT_EQ(nullptr, m_target.GetWindow());
    EXPECT_TRUE(m_target.Register(m_pView));
    EXPECT_EQ(m_pView, m_target.GetWindow());
    // The window cannot hold two registrations.
    COleDropTarget second;
    EXPECT_FALSE(second.Register(m_pView));
}

namespace {

// A window that asks, as it is finally destroyed, whether a drop target is still registered on it.
class CRegistrationProbe : public CWnd
{
public:
    HRESULT hrRevokeAtTheEnd = S_FALSE;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCDESTROY)
            hrRevokeAtTheEnd = ::RevokeDragDrop(m_hWnd);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST(OleDropTarget, ARegistrationEndsWithItsWindow)
{
    COleDropTarget target;
    for (int i = 0; i < 2; ++i) {
        CRegistrationProbe wnd;
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "drop", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
        ASSERT_TRUE(target.Register(&wnd)) << i;
        EXPECT_EQ(&wnd, target.GetWindow());
        wnd.DestroyWindow();
        EXPECT_EQ(DRAGDROP_E_NOTREGISTERED, wnd.hrRevokeAtTheEnd) << "still registered while the window went";
        EXPECT_EQ(nullptr, target.GetWindow());
        // The window object goes before the target, which no longer refers to it.
    }
}

TEST(OleDropTarget, AWindowOfTheFrameworkKeepsItsProcedureAndADetachedOneStillEndsTheRegistration)
{
    COleDropTarget target;
    {
        CRegistrationProbe wnd;
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "drop", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
        ASSERT_TRUE(target.Register(&wnd));
        // Its messages reach the window object directly, through no procedure put in front.
        EXPECT_EQ((LONG_PTR)AfxGetAfxWndProc(), ::GetWindowLongPtrA(wnd.m_hWnd, GWLP_WNDPROC));
        wnd.DestroyWindow();
        EXPECT_EQ(DRAGDROP_E_NOTREGISTERED, wnd.hrRevokeAtTheEnd);
    }
    // A window taken from its object: the target sees it go all the same.
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "drop", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    ASSERT_TRUE(target.Register(&wnd));
    HWND hWnd = wnd.Detach();
    EXPECT_EQ(&wnd, target.GetWindow());
    ::DestroyWindow(hWnd);
    EXPECT_EQ(nullptr, target.GetWindow());
}

TEST(OleDataSourceClipboard, TheClipboardKeepsTheSourceAlive)
{
    afxtest::ClipboardTurn turn;
    CSourceTakenOffAtTheEnd takenOff;
    auto neighbour = afxtest::ClipboardNeighbour::FromEnvironment();
    g_sourcesDeleted = 0;
    COleDataSource* src = new CCountedSource;
    src->CacheGlobalData(kFormat, Block("clip", 5));
    ASSERT_TRUE(src->SetClipboard()); // the clipboard takes the creator's reference
    EXPECT_EQ(0, g_sourcesDeleted);
    COleDataObject reader;
    ASSERT_TRUE(reader.AttachClipboard());
    EXPECT_TRUE(reader.IsDataAvailable(kFormat));
    reader.Release();
    EXPECT_EQ(std::string("clip", 5), OleClipboardBytes().substr(0, 5));
    afxtest::ClearOleClipboard();
    EXPECT_EQ(1, g_sourcesDeleted);
}

// The clipboard holds a source's blocks only as promises: a program that reads them has the clipboard
// open and waits for the source's thread to hand them over. A clipboard history reads each change
// as it comes, and may be reading the last copy's blocks, and waiting for them, while this thread
// was busy elsewhere: the next copy's wait for the clipboard hands them over, the history lets it go,
// and the copy gets it. Until the case's history has the clipboard open, this thread hands over
// what other programs read: another reader of every change (a clipboard manager) may come first,
// and would otherwise hold the clipboard, waiting, and keep the case's history from it.
TEST(OleDataSourceClipboard, ACopyWaitingForAHistoryThatReadsThePreviousCopyHandsItsBlocksOver)
{
    afxtest::ClipboardTurn turn;
    CSourceTakenOffAtTheEnd takenOff;
    afxtest::ClipboardNeighbour history(afxtest::ClipboardNeighbour::history, 20);
    g_sourcesDeleted = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int nOpens = history.Opens();
        COleDataSource* src = new CCountedSource;
        const std::string bytes = "copy " + std::to_string(i);
        src->CacheGlobalData(kFormat, Block(bytes.c_str(), bytes.size() + 1));
        ASSERT_TRUE(src->SetClipboard());
        EXPECT_EQ(i, g_sourcesDeleted) << "the clipboard keeps the last source alone";
        // Then busy, answering nothing, once the history has the clipboard open to read the copy.
        // The history counts its open before it reads: what is sent to this thread after the open
        // is the history's, and stays unanswered. The wait is for that state; the minute is only a
        // net for a history that never comes.
        const DWORD start = ::GetTickCount();
        while (history.Opens() == nOpens) {
            ASSERT_LT(::GetTickCount() - start, 60000u) << "the history did not read the copy";
            if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_SENDMESSAGE) == WAIT_OBJECT_0 &&
                history.Opens() == nOpens) {
                MSG msg;
                ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            }
        }
    }
    EXPECT_EQ(std::string("copy 4", 7), OleClipboardBytes().substr(0, 7));
    afxtest::ClearOleClipboard();
    EXPECT_EQ(5, g_sourcesDeleted);
}

// Another program keeps the clipboard open: a source that the clipboard does not take is freed at
// once, what the clipboard held stays there, and it is read again once the clipboard is let go.
TEST(OleDataSourceClipboard, AClipboardHeldByAnotherProgramTakesNothingAndTheSourceGoes)
{
    afxtest::ClipboardTurn turn;
    CSourceTakenOffAtTheEnd takenOff;
    g_sourcesDeleted = 0;
    COleDataSource* first = new CCountedSource;
    first->CacheGlobalData(kFormat, Block("first", 6));
    ASSERT_TRUE(first->SetClipboard());
    {
        auto holder = afxtest::ClipboardNeighbour::Holding();
        COleDataSource* second = new CCountedSource;
        second->CacheGlobalData(kFormat, Block("second", 7));
        EXPECT_FALSE(second->SetClipboard());
        EXPECT_EQ(1, g_sourcesDeleted);
        EXPECT_EQ("", OleClipboardBytes());
    }
    EXPECT_EQ(std::string("first", 6), OleClipboardBytes().substr(0, 6));
    afxtest::ClearOleClipboard();
    EXPECT_EQ(2, g_sourcesDeleted);
}

// Beside programs that open the clipboard for a moment, every open gets it; one that keeps it open
// makes the open give up, and its hold is left as it is.
TEST(Clipboard, AnOpenWaitsForAMomentaryHolderAndGivesUpOnALastingOne)
{
    afxtest::ClipboardTurn turn;
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "clip", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    const struct
    {
        afxtest::ClipboardNeighbour::Kind kind;
        DWORD nHoldMs;
    } neighbours[] = {{afxtest::ClipboardNeighbour::history, 20}, {afxtest::ClipboardNeighbour::poller, 5}};
    for (const auto& n : neighbours) {
        afxtest::ClipboardNeighbour neighbour(n.kind, n.nHoldMs);
        SCOPED_TRACE(neighbour.Describe());
        for (int i = 0; i < 20; ++i) {
            // Each change brings the history to it at once.
            ASSERT_TRUE(wnd.OpenClipboard()) << i;
            ::EmptyClipboard();
            ::SetClipboardData(kFormat, Block("x", 2));
            ::CloseClipboard();
            CString text;
            ASSERT_EQ(AFX_CLIPBOARD_READ, AfxReadClipboardText(wnd.m_hWnd, {kFormat}, text)) << i;
            EXPECT_STREQ("x", text);
        }
        EXPECT_GT(neighbour.Opens(), 0);
    }
    auto holder = afxtest::ClipboardNeighbour::Holding();
    EXPECT_FALSE(wnd.OpenClipboard());
    EXPECT_NE(wnd.m_hWnd, ::GetOpenClipboardWindow());
    CClipboardOpen open(wnd.m_hWnd);
    EXPECT_FALSE(open.IsOpen());
    CString text = "unchanged";
    EXPECT_EQ(AFX_CLIPBOARD_HELD, AfxReadClipboardText(wnd.m_hWnd, {kFormat}, text));
    EXPECT_STREQ("unchanged", text);
    holder->Release();
    EXPECT_TRUE(wnd.OpenClipboard());
    ::CloseClipboard();
    wnd.DestroyWindow();
}

// On a busy machine a clipboard history's read of a change, scheduled among many programs, holds
// the clipboard for a few hundred milliseconds, now and then for longer: a copy, an open, a read of
// text and a paste that meet such a read wait for it and get the clipboard. A try in which the read
// had ended before the command began (a machine busier still) tells nothing and is made again.
TEST(Clipboard, ACommandWaitsForAHistoryReadingAChangeSlowly)
{
    afxtest::ClipboardTurn turn;
    CSourceTakenOffAtTheEnd takenOff;
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "clip", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    const DWORD kReadMs = 1000;
    const struct
    {
        const char* what;
        std::function<bool()> command; // whether it got the clipboard and did its work
    } cases[] = {
        {"a copy of a data source",
         [] {
             COleDataSource* src = new COleDataSource;
             src->CacheGlobalData(kFormat, Block("copied", 7));
             return src->SetClipboard() != FALSE;
         }},
        {"an open", [&] { return CClipboardOpen(wnd.m_hWnd).IsOpen() != FALSE; }},
        {"a read of text",
         [&] {
             CString text;
             return AfxReadClipboardText(wnd.m_hWnd, {CF_TEXT}, text) == AFX_CLIPBOARD_READ && text == "sentinel";
         }},
        {"a paste",
         [] {
             COleDataObject reader;
             HGLOBAL h = reader.AttachClipboard() ? reader.GetGlobalData(CF_TEXT) : nullptr;
             const bool bRead = h != nullptr && std::string(static_cast<const char*>(::GlobalLock(h))) == "sentinel";
             if (h != nullptr) {
                 ::GlobalUnlock(h);
                 ::GlobalFree(h);
             }
             return bRead;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool bJudged = false;
        for (int nTry = 0; nTry < 3 && !bJudged; ++nTry) {
            auto history = afxtest::HistoryBesideText("sentinel", kReadMs, true);
            if (!history->HoldsNow())
                continue;
            EXPECT_TRUE(c.command());
            bJudged = true;
        }
        EXPECT_TRUE(bJudged) << "the history's read had ended as the command began, in every try";
    }
    wnd.DestroyWindow();
}

// An OLE clipboard call whose answer says that the clipboard was not its to use just then (held
// by another program, or taken over while the call had it open: it could not be opened, emptied,
// written or closed) is made again, as an open is; any other answer is the call's own.
TEST(Clipboard, AnOleCallIsMadeAgainWhileItsAnswerSaysTheClipboardWasHeld)
{
    const struct
    {
        HRESULT hr;
        bool bHeld;
    } cases[] = {
        {CLIPBRD_E_CANT_OPEN, true}, {CLIPBRD_E_CANT_EMPTY, true},   {CLIPBRD_E_CANT_SET, true},
        {CLIPBRD_E_CANT_CLOSE, true}, {S_FALSE, false},              {DV_E_FORMATETC, false},
        {CLIPBRD_E_BAD_DATA, false}, {E_OUTOFMEMORY, false},         {E_FAIL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << std::hex << static_cast<unsigned long>(c.hr));
        EXPECT_EQ(c.bHeld, AfxIsClipboardHeldAnswer(c.hr) != FALSE);
        int nCalls = 0;
        const HRESULT hr = AfxCallClipboard([&] { return nCalls++ == 0 ? c.hr : S_OK; });
        EXPECT_EQ(c.bHeld ? S_OK : c.hr, hr);
        EXPECT_EQ(c.bHeld ? 2 : 1, nCalls);
    }
}

namespace {

// What keeps a medium's block: counts the mediums let go of.
class CMediumHolder : public IUnknown
{
public:
    int nLetGo = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ++nLetGo;
        return 1;
    }
};

// The data object of a clipboard whose reads answer in turn what the test says, as the OLE
// clipboard's object answers when another program opens the clipboard beside it: a read that had
// the clipboard taken over before it could close it answers so with its medium filled all the same.
class CScriptedClipboardData : public IDataObject
{
public:
    struct Answer
    {
        HRESULT hr;
        bool bFilled; // the medium holds the block, for the reader to let go of
    };
    std::vector<Answer> answers; // one for each read, the last for every read after
    int nReads = 0;
    CMediumHolder holder;

    CScriptedClipboardData() : m_hBlock(Block("pasted", 7)) {}
    ~CScriptedClipboardData() { ::GlobalFree(m_hBlock); }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) override
    {
        const Answer& a = answers[std::min<size_t>(nReads++, answers.size() - 1)];
        if (!a.bFilled || pFormat->cfFormat != kFormat)
            return FAILED(a.hr) ? a.hr : DV_E_FORMATETC;
        pMedium->tymed = TYMED_HGLOBAL;
        pMedium->hGlobal = m_hBlock;
        pMedium->pUnkForRelease = &holder; // the block stays this object's
        return a.hr;
    }

    // The reader does not own this object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    HGLOBAL m_hBlock;
};

} // namespace

// A read of the clipboard's data that had the clipboard taken over before it could close it is made
// again, and the medium it filled all the same is let go of: the data on the clipboard is read.
// A read that finds no data answers so at once.
TEST(Clipboard, AReadOfTheOleClipboardTakenOverFromItIsMadeAgain)
{
    using Answer = CScriptedClipboardData::Answer;
    const struct
    {
        const char* what;
        std::vector<Answer> answers;
        bool bRead;
        int nReads;
        int nLetGo; // mediums let go of, the one read included
    } cases[] = {
        {"taken over before its close", {{CLIPBRD_E_CANT_CLOSE, true}, {S_OK, true}}, true, 2, 2},
        {"taken over three times", {{CLIPBRD_E_CANT_CLOSE, true}, {CLIPBRD_E_CANT_CLOSE, false}, {CLIPBRD_E_CANT_OPEN, false}, {S_OK, true}}, true, 4, 2},
        {"held at its open", {{CLIPBRD_E_CANT_OPEN, false}, {S_OK, true}}, true, 2, 1},
        {"read at once", {{S_OK, true}}, true, 1, 1},
        {"no data", {{DV_E_FORMATETC, false}}, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedClipboardData data;
        data.answers = c.answers;
        COleDataObject reader;
        reader.Attach(&data, FALSE);
        HGLOBAL h = reader.GetGlobalData(kFormat);
        EXPECT_EQ(c.bRead, h != nullptr);
        if (h != nullptr) {
            EXPECT_EQ(std::string("pasted", 7), Bytes(h));
            ::GlobalFree(h);
        }
        EXPECT_EQ(c.nReads, data.nReads);
        EXPECT_EQ(c.nLetGo, data.holder.nLetGo);
    }
}

// The text read is the block's up to its first NUL, and never more than the block: a block that
// another program put there without a NUL is read to its end. The first format found is read.
TEST(Clipboard, ATextReadStaysWithinItsBlock)
{
    afxtest::ClipboardTurn turn;
    auto neighbour = afxtest::ClipboardNeighbour::FromEnvironment();
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "clip", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    const struct
    {
        const char* bytes;
        SIZE_T n;
        const char* text;
    } cases[] = {
        {"abc\0", 4, "abc"}, {"ab\0cd", 5, "ab"}, {"abcd", 4, "abcd"}, {"\0", 1, ""},
    };
    for (const auto& c : cases) {
        afxtest::PutOnClipboard(kFormat, Block(c.bytes, c.n));
        CString text;
        UINT cf = 0;
        ASSERT_EQ(AFX_CLIPBOARD_READ, AfxReadClipboardText(wnd.m_hWnd, {CF_TEXT, kFormat}, text, &cf)) << c.text;
        EXPECT_STREQ(c.text, text);
        EXPECT_EQ(kFormat, cf);
    }
    afxtest::PutOnClipboard(kFormat, nullptr);
    CString text = "unchanged";
    EXPECT_EQ(AFX_CLIPBOARD_ABSENT, AfxReadClipboardText(wnd.m_hWnd, {kFormat, CF_TEXT}, text));
    EXPECT_STREQ("unchanged", text);
    wnd.DestroyWindow();
}
