// What the everyday paths leave behind when a user repeats them many times: sheets run, clipboard
// copies and pastes, drags and print previews leave no GDI object, window or data source.
#include "afxtest.h"
#include "afxwndtest.h"
#include "clipboardtest.h"
#include "afxole.h"
#include "afxpreview.h"
#include "afxprint.h"
#include "afxsheet.h"
#include "f4_test_ids.h"
#include <cstring>
#include <functional>

namespace {

const int kRepeats = 200;

// The GDI objects and windows alive now.
struct LiveCounts
{
    // Both counts are taken when a LiveCounts is constructed, so declaring one is the snapshot.
    int nGdi = afxtest::LiveGdiObjects();
    int nWindows = afxtest::LiveWindows();
};

// Runs one warm-up round (first uses may fill caches that live on), then kRepeats rounds, and
// expects the counts of after the warm-up.
void ExpectNothingLeftBehind(const char* what, const std::function<void()>& round)
{
    // The warm-up round runs before the first snapshot, so objects that only a first use creates
    // and then keeps are not counted as left behind.
    round();
    LiveCounts before;
    for (int i = 0; i < kRepeats; ++i)
        round();
    LiveCounts after;
    EXPECT_EQ(after.nGdi, before.nGdi) << what << ": GDI objects left behind";
    EXPECT_EQ(after.nWindows, before.nWindows) << what << ": windows left behind";
}

// Reset by each test that checks it, because it is shared by every test in this file.
int g_sourcesDeleted = 0;

class CCountedSource : public COleDataSource
{
protected:
    // Counts each data source that is actually destroyed, so a test can compare deletions with the
    // sources it made.
    ~CCountedSource() override { ++g_sourcesDeleted; }
};

// Registering the same name again returns the same format, so every source and the drop view agree
// on it.
const CLIPFORMAT kFormat = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Morvane Repeat Format"));

COleDataSource* NewSource()
{
    auto* pSource = new CCountedSource;
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, 8);
    // The seven characters and their terminator fill exactly the 8 bytes allocated.
    memcpy(::GlobalLock(h), "{ obj }", 8);
    ::GlobalUnlock(h);
    // Hands the block to the source, which then owns it, so the caller does not free it.
    pSource->CacheGlobalData(kFormat, h);
    return pSource;
}

// A view that takes drops of the test's format and paints something on each page.
class CDropAndPrintView : public CView
{
public:
    int nDrops = 0;
    DROPEFFECT OnDragEnter(COleDataObject* pData, DWORD, CPoint) override
    {
        // The view offers only a copy, and only when the test's format is present; any other data
        // is refused.
        return pData->IsDataAvailable(kFormat) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(COleDataObject* pData, DWORD, CPoint) override
    {
        return pData->IsDataAvailable(kFormat) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    BOOL OnDrop(COleDataObject* pData, DROPEFFECT, CPoint) override
    {
        // The block returned is the caller's to free, so it is freed at once after the drop is
        // counted.
        HGLOBAL h = pData->GetGlobalData(kFormat);
        if (h == nullptr)
            return FALSE;
        ::GlobalFree(h);
        ++nDrops;
        return TRUE;
    }
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        // Two pages, so the preview has a next page to move to.
        pInfo->SetMaxPage(2);
        return DoPreparePrinting(pInfo);
    }
    void OnPrint(CDC* pDC, CPrintInfo*) override
    {
        CPen pen(PS_SOLID, 3, RGB(0, 0, 255));
        CPen* pOld = pDC->SelectObject(&pen);
        pDC->Rectangle(10, 10, 60, 40);
        // The old pen is put back before the pen is destroyed at scope end, so the pen is not
        // still selected when it is deleted.
        pDC->SelectObject(pOld);
    }
    void OnDraw(CDC*) override {}
};

} // namespace

TEST(LiveObjects, TheCountsFollowWhatIsMadeAndDestroyed)
{
    // Made and destroyed twice: first uses of the screen and of windows may leave the system's
    // own objects behind (a display context, an input method window), which then stay.
    for (int nRound = 0; nRound < 2; ++nRound) {
        LiveCounts before;
        HPEN hPens[3];
        for (HPEN& h : hPens)
            h = ::CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
        HDC hScreen = ::GetDC(nullptr);
        HDC hMem = ::CreateCompatibleDC(hScreen);
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 8, 8);
        ::ReleaseDC(nullptr, hScreen);
        CWnd popup;
        ASSERT_TRUE(popup.CreateEx(0, AfxRegisterWndClass(0), "counted", WS_POPUP, CRect(0, 0, 40, 40), nullptr, 0));
        CWnd child;
        ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD, CRect(0, 0, 10, 10), &popup, 1));
        LiveCounts during;
        for (HPEN h : hPens)
            ::DeleteObject(h);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hMem);
        // Destroying the popup also destroys its child, so both windows are gone.
        popup.DestroyWindow();
        LiveCounts after;
        // The first round only lets those system objects appear; its counts are not checked.
        if (nRound == 0)
            continue;
        // Three pens, one memory DC and one bitmap make 5; the screen DC was already released.
        EXPECT_EQ(during.nGdi, before.nGdi + 5);
        EXPECT_EQ(during.nWindows, before.nWindows + 2);
        EXPECT_EQ(after.nGdi, before.nGdi);
        EXPECT_EQ(after.nWindows, before.nWindows);
    }
}

TEST(Repetition, SheetRunsLeaveNothingBehind)
{
    CPropertySheet sheet("Repeated");
    CPropertyPage first(IDD_F4_PAGE1), second(IDD_F4_PAGE2);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    int nRuns = 0;
    ExpectNothingLeftBehind("sheets", [&] {
        // Set up before each DoModal, since DoModal blocks until the sheet ends.
        AfxSeamDrive([&](AfxModalCall& call) {
            sheet.SetActivePage(1);
            AfxSeamPressButton(call.hWnd, IDOK);
        });
        if (sheet.DoModal() == IDOK)
            ++nRuns;
    });
    // Each of the 200 rounds plus the warm-up must end with OK, so 201 runs are expected.
    EXPECT_EQ(nRuns, kRepeats + 1);
}

TEST(Repetition, ClipboardCopiesAndPastesLeaveNothingBehind)
{
    afxtest::ClipboardTurn turn;
    auto neighbour = afxtest::ClipboardNeighbour::FromEnvironment();
    g_sourcesDeleted = 0;
    int nPastes = 0;
    ExpectNothingLeftBehind("clipboard", [&] {
        NewSource()->SetClipboard(); // the clipboard takes the creator's reference
        COleDataObject reader;
        if (reader.AttachClipboard()) {
            // The clipboard data is a copy the reader owns, hence the GlobalFree.
            HGLOBAL h = reader.GetGlobalData(kFormat);
            if (h != nullptr) {
                ++nPastes;
                ::GlobalFree(h);
            }
        }
    });
    // Lets go of the source still on the clipboard, so it is deleted too before the deletions are
    // counted.
    afxtest::ClearOleClipboard();
    EXPECT_EQ(nPastes, kRepeats + 1);
    // Each new SetClipboard releases the previous source, so all 201 sources must be deleted.
    EXPECT_EQ(g_sourcesDeleted, kRepeats + 1) << "data sources left behind";
}

TEST(Repetition, DragsLeaveNothingBehind)
{
    auto* pView = new CDropAndPrintView;
    CFrameWnd* pFrame = afxtest::MakeFrameWithView(pView, CRect(0, 0, 300, 200));
    ASSERT_NE(pFrame, nullptr);
    COleDropTarget target;
    ASSERT_TRUE(target.Register(pView));
    g_sourcesDeleted = 0;
    ExpectNothingLeftBehind("drags", [&] {
        // The source made for the drag; OLE calls the target as the mouse moves and lets go.
        COleDataSource* pSource = NewSource();
        // FALSE takes no extra reference, so the only reference left is released by the
        // InternalRelease at the end of the round.
        IDataObject* pData = pSource->GetIDataObject(FALSE);
        IDropTarget* pTarget = target.GetInterface();
        CPoint pt(50, 50);
        pView->ClientToScreen(&pt);
        POINTL ptl = {pt.x, pt.y};
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        pTarget->DragEnter(pData, MK_LBUTTON, ptl, &effect);
        // Each call overwrites effect with the target's answer, so the allowed effects are set
        // again before the next call.
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        pTarget->DragOver(MK_LBUTTON, ptl, &effect);
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        pTarget->Drop(pData, 0, ptl, &effect);
        // Drops the creator's reference so the source is destroyed once OLE is done with it;
        // without this, the deletion count stays short.
        pSource->InternalRelease();
    });
    EXPECT_EQ(pView->nDrops, kRepeats + 1);
    EXPECT_EQ(g_sourcesDeleted, kRepeats + 1) << "data sources left behind";
    pFrame->DestroyWindow();
}

TEST(Repetition, PrintPreviewsOpenedAndClosedLeaveNothingBehind)
{
    CStandInPrinter printer(CSize(200, 150));
    CPrinterDevice* pOld = AfxSetPrinterDevice(&printer);
    auto* pView = new CDropAndPrintView;
    CFrameWnd* pFrame = afxtest::MakeFrameWithView(pView, CRect(0, 0, 400, 300));
    ASSERT_NE(pFrame, nullptr);
    int nShown = 0;
    ExpectNothingLeftBehind("previews", [&] {
        // The preview replaces the view as the frame's active view, which is how the round finds
        // it.
        pView->OnFilePrintPreview();
        auto* pPreview = dynamic_cast<CPreviewView*>(pFrame->GetActiveView());
        if (pPreview == nullptr)
            return;
        ++nShown;
        pPreview->UpdateWindow();
        // Moves to the second page, so both pages are drawn.
        pPreview->OnNextPage();
        pPreview->UpdateWindow();
        // Closing the preview should give the frame its own view back and release the printer DCs
        // it opened.
        pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
        pFrame->UpdateWindow();
    });
    EXPECT_EQ(nShown, kRepeats + 1);
    // Every printer DC the previews opened must be closed again.
    EXPECT_EQ(printer.m_nDCsOpen, 0);
    pFrame->DestroyWindow();
    AfxSetPrinterDevice(pOld);
    CWinApp* pApp = AfxGetApp();
    // Frees the device-mode and device-name blocks that print set-up left in the app, then clears
    // the handles so later tests start without them.
    if (pApp->m_hDevNames != nullptr)
        ::GlobalFree(pApp->m_hDevNames);
    if (pApp->m_hDevMode != nullptr)
        ::GlobalFree(pApp->m_hDevMode);
    pApp->m_hDevNames = pApp->m_hDevMode = nullptr;
}
