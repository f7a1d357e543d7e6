// Tests of the image window's views without a screen: the image view's zoom, coordinates,
// cursors, clicks, centring and draw thread; the progress bar; the info line; the print rectangle;
// the window's tools, status text and menus; the batch cluster and the plug-ins button.
#include "image_module/TTessikView.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KScrollView.h"
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "controls/TProgressTask.h"
#include "foundation/CoThreads.h"
#include "foundation/KBehavior.h"
#include "foundation/KEvent.h"
#include "foundation/KPrinter.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/THeadlessMenu.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/DocumentTestSupport.h"
#include "framework/tests/RecordingPort.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/ViewTestSupport.h"
#include "image_module/TBatchProcessingCluster.h"
#include "image_module/TInfoText.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TPlugInsButton.h"
#include "image_module/TPrintView.h"
#include "image_module/TProgressView.h"
#include "image_module/TSelectionTracker.h"
#include "image_module/TTessikApplication.h"
#include "image_module/TTessikStatusView.h"
#include "image_module/TTessikWindow.h"
#include "image_module/TessikToolView.h"
#include "imaging/TPaletteImage.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TTessikViewTestFile {

namespace {

using imaging_test::PlugInTest;
using view_test::TRecordingPeer;

constexpr OSType kScrollerId = 0x5343524C;      // 'SCRL'
constexpr OSType kMagnificationId = 0x4D41474E; // 'MAGN'

// Copies the characters into a std::string, so that the checks compare contents and print them on
// failure instead of comparing pointers.
std::string Text(const TString& text) {
    return text.GetText();
}

/// A document whose figures the tests choose: size, depth, resolution and the channel shown
/// (negative: the document's own).
class TFigureDocument : public TPlugInImageDocument {
public:
    TFigureDocument() : TPlugInImageDocument(nullptr, nullptr, false) {}
    // Zero means "not set" and falls back to the real image's figure, so a test cannot pretend
    // that the width is 0. Height and depth follow the same rule.
    int16_t GetWidth() override { return fWidth ? fWidth : TPlugInImageDocument::GetWidth(); }
    int16_t GetHeight() override { return fHeight ? fHeight : TPlugInImageDocument::GetHeight(); }
    int16_t GetDepth() override { return fDepth ? fDepth : TPlugInImageDocument::GetDepth(); }
    // Unlike the sizes this has no fallback: the field is the answer, 72 until a test changes it,
    // whatever the image itself says.
    float GetResolution() override { return fResolution; }
    // The flag can make an idle document look busy but cannot hide that the base class is at work.
    bool IsBusy() override { return fBusy || TPlugInImageDocument::IsBusy(); }
    using TPlugInImageDocument::SetImageView;

    int16_t fWidth = 0, fHeight = 0, fDepth = 0;
    float fResolution = 72;
    bool fBusy = false;
};

/// A recording peer that also takes the scroller's bit scrolls.
class TScrollingPeer final : public TRecordingPeer {
public:
    // There is no screen whose bits could move, so a scroll that reaches the peer has nothing to
    // do.
    void ScrollRect(const Rect16&, int16_t, int16_t) override {}
};

/// The headless platform, the program's resources, an image application, and an image window
/// with a recording peer holding a 100 x 100 scroller 'SCRL' with the image view 'TSSK', and the
/// magnification text 'MAGN'.
class TTessikViewTest : public PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>("/nowhere/tessera");
        fApplication = std::make_unique<TTessikApplication>("ViewTest");
        // Keeps scratch files in the test's own folder.
        fApplication->SetScratchFolder(fFolder);
        RegisterStandardControls();
    }
    void TearDown() override {
        DropPostedEvents(); // posted trackers first, while their view lives
        // The window goes before the document it shows. The views made in MakeWindow go with it,
        // so fView, fScroller and fText must not be used after this.
        fWindow.reset();
        // The document still points at the view that went with the window, so the pointer is
        // cleared before the document itself is destroyed.
        if (fDocument) fDocument->SetImageView(nullptr);
        fDocument.reset();
        // A second pass catches what freeing the window and the document may have posted; it must
        // run while the application that hands out the queue still exists.
        DropPostedEvents();
        fApplication.reset();
        fPlatform.reset();
        PlugInTest::TearDown();
    }

    void DropPostedEvents() {
        // Takes events until the queue gives null. Events not marked as freed when done are taken
        // out but left to whoever owns them. Without an application the loop does not run at all,
        // so TearDown can call this safely after a SetUp that stopped early.
        while (KPostedEvent* event = fApplication ? fApplication->NextQueuedEvent() : nullptr)
            if (event->IsFreedWhenDone()) delete event;
    }

    /// The window over a document of a white image of that size.
    void MakeWindow(int32_t width, int32_t height, bool magnification = true) {
        fDocument = std::make_unique<TFigureDocument>();
        fDocument->MakeImage(width, height, 4, 8);
        fWindow = std::make_unique<TTessikWindow>();
        fPeer = new TScrollingPeer;
        fWindow->SetWindowPeer(fPeer);
        // Rectangles here are top, left, bottom, right and points are v, h: the window is 140 high
        // and 120 wide, the 100 x 100 scroller sits at its top left and the magnification text
        // lies below it at v 120.
        fWindow->SetFrame({0, 0, 140, 120}, false, false);
        fWindow->SetDocument(fDocument.get());
        fWindow->ComputeOrigin();
        fScroller = new KScrollView;
        fScroller->InitView(fDocument.get(), fWindow.get(), {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        fScroller->SetId(kScrollerId);
        fView = new TTessikView;
        // The view starts as 0 x 0; its real size comes from the SetZoom at the end of this
        // method.
        fView->InitView(fDocument.get(), fScroller, {0, 0}, {0, 0}, kSizeKeepCurrent, kSizeKeepCurrent);
        fView->SetId(kImageViewSubviewId);
        fDocument->SetImageView(fView);
        if (magnification) {
            fText = new KStaticText;
            fText->InitView(fWindow.get(), {120, 0}, {14, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
            fText->SetId(kMagnificationId);
            fText->SetPort(&fTextPort); // a port that takes fonts
        }
        // Level 0 gives the view the image's size, places it in the scroller and writes the ratio.
        // It comes last because it needs the document's image, the scroller and, if wanted, the
        // text with its ID already in place.
        fView->SetZoom(0);
    }

    /// A click of the current tool at `point` (image view coordinates).
    bool Click(Point32 point, bool alt = false) {
        // The event goes straight to the view, without hit testing by the window. The result is
        // the view's own answer: true if the click led to an action.
        KEvent event(fView);
        event.fLeftButton = true;
        event.fOptionModifier = alt;
        return fView->DoMouseDown(point, event, nullptr);
    }
    // AllowsAction does more than ask: when the window allows the tool it also makes it the
    // current one, which is what this helper relies on. A refused tool fails the assertion, but
    // that leaves just this helper and the calling test goes on.
    void ChooseTool(int32_t tool) { ASSERT_TRUE(fWindow->AllowsAction(fWindow->GetTool(), tool)); }

    std::unique_ptr<THeadlessPlatform> fPlatform;
    std::unique_ptr<TTessikApplication> fApplication;
    std::unique_ptr<TFigureDocument> fDocument;
    std::unique_ptr<TTessikWindow> fWindow; // after the document it shows
    TRecordingPeer* fPeer = nullptr;
    KScrollView* fScroller = nullptr;
    TTessikView* fView = nullptr;
    KStaticText* fText = nullptr;
    // The text gets the address of this port, so the port has to outlive it; TearDown frees the
    // window before the fixture's members go.
    TRecordingPort fTextPort;
};

// Zoom and coordinates --------------------------------------------------------------------------

TEST(TTessikViewCoordinates, ViewValuesRoundToImagePixelsAndRectanglesShiftByTheLevel) {
    struct Case {
        int16_t level;
        int32_t view, image;
    };
    // Level n shows one image pixel as 2^n view pixels, and halves round up. At level 2, 5 / 4 =
    // 1.25 gives 1 while 6 / 4 = 1.5 gives 2. Reducing levels multiply instead: 2 at level -3 is 2
    // x 8 = 16.
    const Case kCases[] = {{2, 5, 1}, {2, 6, 2}, {2, 1, 0}, {2, 2, 1}, {1, 3, 2}, {0, 7, 7}, {-1, 5, 10}, {-3, 2, 16}};
    for (const Case& c : kCases) {
        // A bare view without window, scroller or document: SetZoom has to cope with that, and the
        // conversion depends on the level alone.
        TTessikView view;
        view.SetZoom(c.level);
        EXPECT_EQ(view.ViewToImage(c.view), c.image) << "level " << c.level << ", " << c.view;
    }
    TTessikView view;
    view.SetZoom(2);
    EXPECT_EQ(view.ImageToView({1, 2, 3, 5}), (Rect16{4, 8, 12, 20}));
    // Snapping goes to the image and back: 5 is nearest to pixel 1, which starts at 4, and 6 / 4 =
    // 1.5 rounds to pixel 2, which starts at 8.
    EXPECT_EQ(view.SnapPoint({5, 6}), (Point32{4, 8})) << "to the nearest pixel boundary";
    view.SetZoom(-1);
    // Each edge is halved and the fraction dropped, so 7 becomes 3 and 9 becomes 4.
    EXPECT_EQ(view.ImageToView({2, 4, 7, 9}), (Rect16{1, 2, 3, 4}));
    EXPECT_EQ(view.SnapPoint({5, 7}), (Point32{5, 7})) << "reducing levels leave the point";
}

TEST(TTessikViewCoordinates, TheMagnificationTextNamesBothSidesOfTheRatio) {
    struct Case {
        int16_t level;
        const char* text;
    };
    // The side that is not 1 is two to the power of the level's size: level 4 gives 16:1 and level
    // -4 gives 1:16.
    const Case kCases[] = {{2, "4:1"}, {-1, "1:2"}, {0, "1:1"}, {4, "16:1"}, {-4, "1:16"}};
    for (const Case& c : kCases) {
        TString255 text;
        TTessikView::GetMagnificationText(c.level, text);
        EXPECT_EQ(Text(text), c.text) << c.level;
    }
}

TEST_F(TTessikViewTest, ZoomingResizesTheViewShowsTheRatioAndCallsTheCallback) {
    MakeWindow(40, 30);
    std::vector<int16_t> told;
    // The view hands the untyped pointer back with each call, here the vector to fill. The
    // callback is set after MakeWindow, so the SetZoom(0) made there is not in the list.
    fView->SetZoomCallback([](int16_t level, void* data) { static_cast<std::vector<int16_t>*>(data)->push_back(level); },
                           &told);
    fView->SetZoom(2);
    // The size is v before h: 30 rows x 4 = 120 and 40 columns x 4 = 160.
    EXPECT_EQ(fView->GetSize(), (Point32{120, 160}));
    TString255 text;
    fText->GetText(text);
    EXPECT_EQ(Text(text), "4:1");
    fView->SetZoom(-1);
    EXPECT_EQ(fView->GetSize(), (Point32{15, 20}));
    fText->GetText(text);
    EXPECT_EQ(Text(text), "1:2");
    // One call for each SetZoom, in order, with the new level.
    EXPECT_EQ(told, (std::vector<int16_t>{2, -1}));
}

TEST_F(TTessikViewTest, AWindowWithoutAMagnificationTextStillZooms) {
    MakeWindow(40, 30, false);
    // MakeWindow has already zoomed once without the text; this also covers a real change of
    // level, where the view looks for the text and finds none.
    EXPECT_NO_FAILURE(fView->SetZoom(1));
    EXPECT_EQ(fView->GetSize(), (Point32{60, 80}));
}

TEST_F(TTessikViewTest, ASmallerViewIsCentredInItsScrollerAndALargerOneStartsAtTheOrigin) {
    MakeWindow(40, 20);
    // v is (100 - 20) / 2 = 40 and h is (100 - 40) / 2 = 30.
    EXPECT_EQ(fView->GetLocation(), (Point32{40, 30})) << "half the difference on each axis";
    fView->SetZoom(3);                                     // 320 x 160: wider, higher
    EXPECT_EQ(fView->GetLocation(), (Point32{0, 0}));
    fView->SetZoom(1);                                     // 80 x 40
    EXPECT_EQ(fView->GetLocation(), (Point32{30, 10}));
    fScroller->SetSize({60, 60}, false);                   // a smaller scroller recentres it
    // The axes are treated separately. The 40 high view still fits into 60 and gets (60 - 40) / 2
    // = 10, while its width of 80 no longer fits and starts at 0. No zoom call is needed: resizing
    // the scroller is enough.
    EXPECT_EQ(fView->GetLocation(), (Point32{10, 0}));
}

// Tools, cursors and clicks ---------------------------------------------------------------------

TEST_F(TTessikViewTest, TheCursorIsTheActionOfTheWindowsToolAtTheLevel) {
    MakeWindow(40, 30);
    struct Case {
        int32_t tool;
        int16_t level;
        bool alt;
        int16_t cursor;
    };
    // Levels run from -4 to 4. Alt turns the direction round before the limit is tested: the
    // zoom-in tool at 4 has nowhere to go, but with alt it zooms out, and the zoom-out tool with
    // alt is stuck at 4. Alt does not change the selection tool, and a number that is no tool of
    // the view gives 0.
    const Case kCases[] = {
        {kZoomInTool, 0, false, kZoomInCursor},   {kZoomInTool, 3, false, kZoomInCursor},
        {kZoomInTool, 4, false, kNoZoomCursor},   {kZoomInTool, 4, true, kZoomOutCursor},
        {kZoomTool, 4, false, kNoZoomCursor},     {kZoomTool, -3, true, kZoomOutCursor},
        {kZoomTool, -4, true, kNoZoomCursor},     {kZoomOutTool, -3, false, kZoomOutCursor},
        {kZoomOutTool, -4, false, kNoZoomCursor}, {kZoomOutTool, -4, true, kZoomInCursor},
        {kZoomOutTool, 4, true, kNoZoomCursor},   {kScrollTool, 4, false, kScrollCursor},
        {kRectSelectTool, 0, true, kRectSelectCursor}, {kFreeHandTool, 0, false, kFreeHandCursor},
        {9403, 0, false, 0},
    };
    for (const Case& c : kCases) {
        // GetToolAction takes no level; it reads the view's current one, so the level must be set
        // first.
        fView->SetZoom(c.level);
        EXPECT_EQ(fView->GetToolAction(c.tool, c.alt), c.cursor) << c.tool << " at " << c.level << " alt " << c.alt;
    }
    // The cursor shown is the action of the window's current tool; other tools show the view's own.
    fView->SetZoom(4);
    EXPECT_EQ(fView->GetCursorID(), kNoZoomCursor) << "tool 9401 after creation";
    ChooseTool(kScrollTool);
    EXPECT_EQ(fView->GetCursorID(), kScrollCursor);
}

TEST_F(TTessikViewTest, AZoomClickAtTheLimitChangesNothingAndAltZoomsTheOtherWay) {
    MakeWindow(40, 30);
    fView->SetZoom(4);
    // At level 4 the click is refused, so neither the level nor the scroll position may move. With
    // alt the same click is a zoom out and is taken.
    EXPECT_FALSE(Click({10, 10}));
    EXPECT_EQ(fView->GetZoom(), 4);
    EXPECT_EQ(fScroller->GetTranslation(), (Point32{0, 0}));
    EXPECT_TRUE(Click({10, 10}, true));
    EXPECT_EQ(fView->GetZoom(), 3);
}

TEST_F(TTessikViewTest, AZoomInClickKeepsTheClickedPointUnderThePointer) {
    MakeWindow(200, 200);
    // The 200 x 200 image is larger than the 100 x 100 scroller, so there is room to scroll and
    // the translation is not pulled back to zero.
    fScroller->SetTranslation({5, 7}, false);
    ASSERT_EQ(fScroller->GetTranslation(), (Point32{5, 7}));
    EXPECT_TRUE(Click({20, 30}));
    EXPECT_EQ(fView->GetZoom(), 1);
    // The clicked point p lies at p - t in the scroller. After doubling it is at 2p, so the new
    // translation must be 2p - (p - t) = p + t: v 20 + 5 = 25, h 30 + 7 = 37.
    EXPECT_EQ(fScroller->GetTranslation(), (Point32{25, 37})) << "the click point plus the old translation";
}

TEST_F(TTessikViewTest, AZoomOutClickBringsThePointTowardsTheMiddle) {
    MakeWindow(100, 100);
    fView->SetZoom(2); // 400 x 400 in the 100 x 100 scroller
    ChooseTool(kZoomOutTool);
    EXPECT_TRUE(Click({300, 240}));
    EXPECT_EQ(fView->GetZoom(), 1);
    // The clicked point {300, 240} moves to {150, 120} when the view is halved; taking off half
    // the scroller, 50, puts it in the middle at {100, 70}. The halved view is 200 x 200, so 100
    // is also the furthest it can scroll.
    EXPECT_EQ(fScroller->GetTranslation(), (Point32{100, 70})) << "(click - scroller size) / 2";
}

TEST_F(TTessikViewTest, TheRightButtonTakesNoAction) {
    MakeWindow(40, 30);
    KEvent event(fView);
    event.fRightButton = true;
    // The right button is set both in the event and in the platform's button state, so the two
    // agree whichever one the view reads.
    fPlatform->SetButtonsDown(false, true);
    EXPECT_FALSE(fView->DoMouseDown({5, 5}, event, nullptr));
    fPlatform->SetButtonsDown(false, false);
    EXPECT_EQ(fView->GetZoom(), 0);
}

TEST_F(TTessikViewTest, ThePalettesToolsBypassTheWindowAndTheirClicksPostTrackers) {
    MakeWindow(40, 30);
    auto* palette = new TessikToolView;
    palette->SetReferenceValue(6000); // 'TBAR' 6000
    palette->InitView(fDocument.get(), fWindow.get(), {0, 100}, {140, 23}, kSizeKeepCurrent, kSizeKeepCurrent);
    palette->DoPostCreate(fDocument.get());
    EXPECT_GT(palette->GetSize().v, palette->GetSize().h) << "one column";
    struct Case {
        int16_t tool;
        int16_t cursor;
        bool selection;
    };
    // The last value tells whether the tracker registers itself with the view while it lives. The
    // scroll tracker does not, so the view reports no tracker for it.
    const Case kCases[] = {{kRectSelectTool, kRectSelectCursor, true},
                           {kFreeHandTool, kFreeHandCursor, true},
                           {kScrollTool, kScrollCursor, false}};
    for (const Case& c : kCases) {
        // The window refuses the selection tools; the palette makes them current all the same.
        EXPECT_TRUE(palette->ChooseTool(c.tool)) << c.tool;
        // The selected tool belongs to the whole program, not to the window. The view's cursor and
        // its clicks follow this selection, which is why the palette can offer tools that the
        // window would refuse.
        EXPECT_EQ(GetSelectedTool(), c.tool);
        EXPECT_EQ(fView->GetCursorID(), c.cursor) << c.tool;
        EXPECT_TRUE(Click({4, 4}));
        // The click just queues a tracker; no tracking runs here. Once taken from the queue the
        // tracker is the test's to delete, and it must go before the next round so that the view
        // is free again.
        KPostedEvent* posted = fApplication->NextQueuedEvent();
        ASSERT_NE(posted, nullptr) << c.tool;
        if (c.cursor == kRectSelectCursor) EXPECT_NE(dynamic_cast<TRectSelectionTracker*>(posted), nullptr);
        if (c.cursor == kFreeHandCursor) EXPECT_NE(dynamic_cast<TFreeHandSelectionTracker*>(posted), nullptr);
        if (c.cursor == kScrollCursor) EXPECT_NE(dynamic_cast<TImageScrollTracker*>(posted), nullptr);
        EXPECT_EQ(fView->GetTracker() == posted, c.selection) << "selection trackers attach themselves";
        delete posted;
        EXPECT_EQ(fView->GetTracker(), nullptr) << "and detach when freed";
    }
    // Activating the window selects its own tool again.
    fWindow->DoActivate(true);
    // The palette changed the program's selection without touching the window's own tool, so
    // activation brings back the one the window was created with, even though the last palette
    // choice was a tool the window allows.
    EXPECT_EQ(GetSelectedTool(), kZoomInTool);
    // The selection outlives this test's window, so it is cleared for the tests that follow.
    SelectTool(0, false);
}

// Drawing ---------------------------------------------------------------------------------------

TEST_F(TTessikViewTest, ARedrawKillsTheRunningDrawThreadWithoutAReportedFailure) {
    // Static, so that the hook, a lambda without captures, can reach it. The line after it resets
    // the count in case the test runs more than once in the same process.
    static int sReports = 0;
    sReports = 0;
    TUICoThreadHooks hooks;
    hooks.postFailureReport = [](int16_t, int32_t) { ++sReports; };
    // The hook is in place before the threads start and stays until they are disposed of, so a
    // failure report at any stage in between is counted.
    SetUICoThreadHooks(hooks);
    MakeWindow(256, 256);
    InitCoThreads();
    fView->Focus(true, nullptr);
    fView->HandleDraw(fPeer->GetPort(), fView->GetExtent());
    const int32_t first = fView->GetDrawThread();
    // HandleDraw does not draw to the end: it returns with the thread still alive. An ID of 0
    // would mean that there is no draw thread.
    ASSERT_GT(first, 1);
    EXPECT_TRUE(CoThreadExists(first));
    // Drawing again while the first thread is unfinished must replace it; otherwise two threads
    // would draw into the same port.
    fView->HandleDraw(fPeer->GetPort(), fView->GetExtent());
    const int32_t second = fView->GetDrawThread();
    EXPECT_NE(second, first);
    EXPECT_FALSE(CoThreadExists(first)) << "the first thread was killed";
    // Threads are cooperative, so the draw thread advances when the test yields. The limit of 1000
    // turns a thread that never ends into a failed check instead of a hanging test.
    for (int i = 0; i < 1000 && CoThreadExists(second); ++i) CoYield(0);
    EXPECT_FALSE(CoThreadExists(second)) << "the newest thread draws to its end";
    EXPECT_EQ(fView->GetDrawThread(), 0);
    // Being killed by a newer draw is not a failed draw, so the flag must stay clear.
    EXPECT_FALSE(fView->HasDrawFailed());
    DisposeCoThreads();
    SetUICoThreadHooks({});
    EXPECT_EQ(sReports, 0);
}

TEST_F(TTessikViewTest, ZoomingAndClosingTheWindowStopTheDrawThread) {
    MakeWindow(256, 256);
    InitCoThreads();
    fView->HandleDraw(fPeer->GetPort(), fView->GetExtent());
    int32_t thread = fView->GetDrawThread();
    ASSERT_GT(thread, 1);
    // The running thread is drawing for the old level, so a change of level has to stop it.
    fView->SetZoom(1);
    EXPECT_FALSE(CoThreadExists(thread));
    fView->HandleDraw(fPeer->GetPort(), fView->GetExtent());
    thread = fView->GetDrawThread();
    ASSERT_GT(thread, 1);
    // Arbitrary values other than 0, so that the clearing of the second one can be seen.
    int32_t first = 7, second = 9;
    fView->AdjustWindowPeer(first, second); // the plug-in document's window-peer adjustment
    EXPECT_FALSE(CoThreadExists(thread));
    EXPECT_EQ(second, 0) << "the Win32 peer clears the second value";
    fView->HandleDraw(fPeer->GetPort(), fView->GetExtent());
    thread = fView->GetDrawThread();
    ASSERT_GT(thread, 1);
    // Frees the view while its thread is alive. The view has to stop the thread itself, or the
    // thread would go on with a freed view. TearDown then finds the window already empty.
    fWindow.reset();
    EXPECT_FALSE(CoThreadExists(thread));
    DisposeCoThreads();
}

TEST_F(TTessikViewTest, ARedrawCoversWholeImagePixelsOnTheirBoundaries) {
    MakeWindow(8, 6);
    struct Case {
        int16_t level;
        Rect32 area;
        Rect16 source;
        Rect32 target;
    };
    // Edges round outwards here, not to the nearest pixel as in ViewToImage. In the first case 5 /
    // 4 goes down to 1, while 11 / 4 goes up to 3 and 14 / 4 up to 4. The target is the source
    // scaled back, {4, 4, 12, 16}, so it may be larger than the area asked for.
    const Case kCases[] = {
        {2, {5, 5, 11, 14}, {1, 1, 3, 4}, {4, 4, 12, 16}},    // partly covered pixels count whole
        {2, {0, 0, 100, 100}, {0, 0, 6, 8}, {0, 0, 24, 32}},  // never past the image
        {0, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {-1, {1, 1, 2, 3}, {2, 2, 4, 6}, {1, 1, 2, 3}},
        {1, {-6, -6, 3, 3}, {0, 0, 2, 2}, {0, 0, 4, 4}},      // nothing before the origin
    };
    for (const Case& c : kCases) {
        fView->SetZoom(c.level);
        Rect16 source;
        Rect32 target;
        fView->GetDrawRects(c.area, source, target);
        EXPECT_EQ(source, c.source) << c.level << " " << c.area;
        EXPECT_EQ(target, c.target) << c.level << " " << c.area;
    }
}

TEST_F(TTessikViewTest, IdleAdvancesTheMarchingPhaseRoundEight) {
    MakeWindow(8, 8);
    // Nine steps show the wrap: the eighth gives 0 and the ninth 1 again.
    for (int i = 1; i <= 9; ++i) {
        fView->DoIdle(0);
        EXPECT_EQ(fView->GetMarchingPhase(), i % 8);
    }
}

TEST_F(TTessikViewTest, PrintingIsOfferedOnlyWhileTheDocumentIsIdle) {
    MakeWindow(8, 8);
    for (const bool busy : {false, true}) {
        document_test::TRecordingEnabler enabler;
        // Both commands start out enabled, so the busy pass proves that the view switches them off
        // and does not merely leave them alone.
        enabler.enabled[kPrintCommand] = enabler.enabled[kPageSetupCommand] = true; // as a printer would
        fDocument->fBusy = busy;
        fView->DoSetupMenus();
        EXPECT_EQ(enabler.enabled[kPrintCommand], !busy) << busy;
        EXPECT_EQ(enabler.enabled[kPageSetupCommand], !busy) << busy;
    }
}

// Progress ----------------------------------------------------------------------------------------

TEST(TProgressView, LargeValuesAreHalvedTogetherAndImpossibleOnesReset) {
    struct Case {
        int32_t done, total, expectedDone, expectedTotal;
    };
    // The size of the done value drives the halving: 70000 of 140000 becomes 35000 of 70000, then
    // 17500 of 35000, and stops because 17500 is no more than 0x7FFF, although the total still is.
    // A total of 0, or more done than the total, falls back to 0 of 0x7FFF.
    const Case kCases[] = {{70000, 140000, 17500, 35000}, {5, 3, 0, 0x7FFF}, {7, 0, 0, 0x7FFF}, {0, 0, 0, 0x7FFF},
                           {0x7FFF, 0x10000, 0x7FFF, 0x10000}, {0x8000, 0x8000, 0x4000, 0x4000}};
    for (const Case& c : kCases) {
        TProgressView view;
        view.SetProgress(c.done, c.total);
        EXPECT_EQ(view.GetDone(), c.expectedDone) << c.done << "/" << c.total;
        EXPECT_EQ(view.GetTotal(), c.expectedTotal) << c.done << "/" << c.total;
    }
}

/// A window with a recording peer and a progress bar 'PROG' of 12 x 104 in it at (10, 20).
class ProgressDrawing : public ::testing::Test {
protected:
    ProgressDrawing() {
        fWindow.reset(view_test::NewShownWindow(60, 200, &fPeer));
        fBar = new TProgressView;
        fBar->InitView(nullptr, fWindow.get(), {10, 20}, {12, 104}, kSizeKeepCurrent, kSizeKeepCurrent);
        // In decimal these are 4369, 8738 and 13107, the numbers that Bars() looks for in the
        // recorded calls. Changing one place means changing the other.
        GetUIDefaults().selection = {0x1111, 0x2222, 0x3333};
    }
    /// The blocks and fills in the selection colour drawn since the last look.
    std::vector<std::string> Bars() {
        std::vector<std::string> bars;
        for (const std::string& call : fPeer->Port().Drawing())
            if (call.rfind("FillRectRGB", 0) == 0 && call.find(" 4369 8738 13107") != std::string::npos)
                bars.push_back(call.substr(0, call.find(" 4369")));
        // Forgetting the calls makes each look start afresh; the check that unchanged values draw
        // nothing depends on an empty record at this point.
        fPeer->Port().ClearDrawing();
        return bars;
    }

    // Declared first, so it exists before the constructor's body changes the selection colour and
    // is destroyed after the window and the bar.
    TSavedUIDefaults fSaved;
    TRecordingPeer* fPeer = nullptr;
    std::unique_ptr<KWindow> fWindow;
    TProgressView* fBar = nullptr;
};

TEST_F(ProgressDrawing, TheSegmentedBarDrawsWholeBlocksUpToItsEdgeAndUnchangedValuesDrawNothing) {
    GetProgressLook().segmentedBar = true;
    fBar->SetProgress(50, 100); // the bar ends at 52; pitch (104 - 4) / 10 = 10, blocks 8 wide
    const Rect16 extent = fBar->GetPortExtent();
    EXPECT_EQ(fBar->GetBarRight(extent), extent.left + 52);
    // This gives five blocks, at 2, 12, 22, 32 and 42. The last ends at 50; the next would end at
    // 60, past the bar's edge at 52, and a part of a block is not drawn.
    std::vector<std::string> expected;
    for (int left = 2; left + 8 <= 52; left += 10)
        expected.push_back("FillRectRGB " + std::to_string(extent.top + 2) + " " + std::to_string(extent.left + left) +
                           " " + std::to_string(extent.bottom - 2) + " " + std::to_string(extent.left + left + 8));
    EXPECT_EQ(Bars(), expected);
    EXPECT_GE(fPeer->Updates(), 1) << "the window is updated at once";
    fBar->SetProgress(50, 100);
    EXPECT_TRUE(fPeer->Port().Drawing().empty()) << "unchanged values draw nothing";
    // More done than the total is reset to 0 of 0x7FFF. That differs from 50 of 100, so the view
    // does redraw, but with no bar.
    fBar->SetProgress(5, 3);
    EXPECT_TRUE(Bars().empty()) << "done 0: the view is erased, no bar";
}

TEST_F(ProgressDrawing, ThePlainBarIsFilledOnePixelIn) {
    GetProgressLook().segmentedBar = false;
    // A quarter of the full width of 104 is 26, which is the right edge expected below.
    fBar->SetProgress(1, 4);
    const Rect16 extent = fBar->GetPortExtent();
    EXPECT_EQ(Bars(), (std::vector<std::string>{"FillRectRGB " + std::to_string(extent.top + 1) + " " +
                                                std::to_string(extent.left + 1) + " " +
                                                std::to_string(extent.bottom - 1) + " " + std::to_string(extent.left + 26)}));
    // The plain calculation would end at 104, the view's own edge; the bar is held back to 103 to
    // leave the frame visible.
    fBar->SetProgress(4, 4);
    EXPECT_EQ(Bars(), (std::vector<std::string>{"FillRectRGB " + std::to_string(extent.top + 1) + " " +
                                                std::to_string(extent.left + 1) + " " +
                                                std::to_string(extent.bottom - 1) + " " + std::to_string(extent.right - 1)}))
        << "a full bar stays inside the frame";
    // The look is shared by the whole program, so the segmented form is set again for later tests.
    GetProgressLook().segmentedBar = true;
}

// Info line -------------------------------------------------------------------------------------

TEST_F(TTessikViewTest, TheInfoLineGivesSizeDepthResolutionMemoryAndTheChannelShown) {
    MakeWindow(4, 4);
    // The image made above is just 4 x 4; the text must be built from the document's answers, so
    // large figures need no large image.
    fDocument->fWidth = 800;
    fDocument->fHeight = 600;
    fDocument->fDepth = 24;
    fDocument->fResolution = 300.7f;
    TString255 text;
    BuildInfoText(*fDocument, text);
    // The memory is 800 x 600 x 24 / 8 = 1440000 bytes, or 1406.25 KB, rounded up to 1407. The
    // resolution of 300.7 loses its fraction.
    EXPECT_EQ(Text(text), "800 x 600 pixels, Millions of colours, 300 dpi, 1407 KB");
    struct Case {
        int16_t depth;
        const char* name;
    };
    // A depth between two named ones takes the next larger name, as 3 does with "16 colours", and
    // depths above 24 keep the last name.
    const Case kDepths[] = {{1, "Black and white"}, {2, "4 greys"}, {3, "16 colours"}, {8, "256 colours"},
                            {16, "Thousands of colours"}, {32, "Millions of colours"}, {64, "Millions of colours"}};
    for (const Case& c : kDepths) {
        fDocument->fDepth = c.depth;
        BuildInfoText(*fDocument, text);
        EXPECT_NE(Text(text).find(c.name), std::string::npos) << c.depth << ": " << Text(text);
    }
    // The loop left the depth at 64, which would change the memory figure.
    fDocument->fDepth = 24;
    fDocument->DoMenuCommand(kNextChannelCommand);
    fDocument->DoMenuCommand(kNextChannelCommand);
    ASSERT_EQ(fDocument->GetShownChannel(), 2);
    BuildInfoText(*fDocument, text);
    EXPECT_EQ(Text(text), "800 x 600 pixels, Millions of colours, 300 dpi, 1407 KB (Green)");
}

TEST_F(TTessikViewTest, AChannelWithoutANameShowsItsNumber) {
    // No window is made: the info text needs nothing but the document.
    fDocument = std::make_unique<TFigureDocument>();
    fDocument->MakeImage(4, 4, 6, 8);
    for (int i = 0; i < 5; ++i) fDocument->DoMenuCommand(kNextChannelCommand);
    ASSERT_EQ(fDocument->GetShownChannel(), 5);
    TString255 text;
    BuildInfoText(*fDocument, text);
    // The suffix is five characters long, space and brackets included; comparing the end alone
    // leaves the size and memory figures out of this test.
    EXPECT_EQ(Text(text).substr(Text(text).size() - 5), " (#5)");
    TString255 name;
    name.SetText("Alpha");
    fDocument->SetChannelName(5, name);
    BuildInfoText(*fDocument, text);
    EXPECT_EQ(Text(text).substr(Text(text).size() - 8), " (Alpha)");
}

// Printing ----------------------------------------------------------------------------------------

/// A printer of that resolution whose printable area is given in points.
class TFixedPrinter final : public KPrinter {
public:
    TFixedPrinter(int16_t resolution, Rect32 points) : fResolution(resolution), fArea(points) {}
    void GetPrintableArea(Rect32& area) override {
        // The area is passed in 16.16 fixed point, so whole points move into the upper half of
        // each value.
        area = {fArea.top << 16, fArea.left << 16, fArea.bottom << 16, fArea.right << 16};
    }
    int16_t GetResolution() override { return fResolution; }

private:
    int16_t fResolution;
    Rect32 fArea;
};

TEST_F(TTessikViewTest, AnImagePrintsAtItsPhysicalSizeOrScaledToFitAtTheTopLeft) {
    struct Case {
        int32_t width, height;
        float resolution;
        // In printer dots. Two examples: 144 pixels at 72 per inch are 2 inches or 600 dots, so
        // the right edge is 79 + 600 = 679. The 1440 x 360 image shrinks to 2392 dots wide, which
        // makes it 360 x 2392 / 1440 = 598 high and puts the bottom at 79 + 598 = 677. One factor
        // serves both sides, so the proportions hold.
        Rect16 expected;
    };
    // A Letter page at 300 dpi: printable 18 to 594 x 18 to 774 points, inset by one point (4
    // dots): dots 79 to 2471 wide (2392) and 79 to 3221 high (3142).
    const Case kCases[] = {
        {144, 72, 72, {79, 79, 379, 679}},    // 600 x 300 dots
        {300, 150, 150, {79, 79, 379, 679}},  // the image's own resolution
        {1440, 360, 72, {79, 79, 677, 2471}}, // 6000 dots wide: scaled by 2392 / 1440
        {100, 2000, 72, {79, 79, 3221, 236}}, // too high: scaled by 3142 / 2000
    };
    for (const Case& c : kCases) {
        MakeWindow(c.width, c.height);
        fDocument->fResolution = c.resolution;
        // The image's own resolution decides the physical size.
        fDocument->GetImage()->SetDPI(c.resolution, c.resolution);
        TFixedPrinter printer(300, {18, 18, 774, 594});
        EXPECT_EQ(fView->GetPrintRect(printer), c.expected) << c.width << " x " << c.height;
    }
}

/// What the printers made by `NewPrinter` were asked, in order.
std::vector<std::string> gPrinterCalls;
/// How their dialogs answer.
bool gPrinterDialogsConfirm = false;

/// A printer that is there, answers its dialogs as told and records the print job.
class TRecordingPrinter final : public KPrinter {
public:
    // The comma operator records the call first and then gives the prepared answer as the result.
    bool DoPrintDialog() override { return Record("print dialog"), gPrinterDialogsConfirm; }
    bool DoPrintSetupDialog() override { return Record("setup dialog"), gPrinterDialogsConfirm; }
    // No port is given out: the test checks the order of the calls, not what is drawn.
    KPort* BeginDocument() override { return Record("begin"), nullptr; }
    void EndDocument() override { Record("end"); }
    void GetPrintableArea(Rect32& area) override { area = {18 << 16, 18 << 16, 774 << 16, 594 << 16}; }
    int16_t GetResolution() override { return 300; }
    KPort* GetPort() override { return Record("port"), nullptr; } // the image view prints
    bool HasPrinter() override { return true; }

private:
    static void Record(const char* call) { gPrinterCalls.push_back(call); }
};

TEST_F(TTessikViewTest, TheImageWindowsViewOffersPrintingAndPrintsItsImage) {
    // Installed before the window is made, so that the view gets the recording printer whenever it
    // asks for one.
    SetNewPrinterFunction([]() -> KPrinter* { return new TRecordingPrinter; });
    // The window's resource names its views by class, so the classes must be registered before
    // MakeWindows can build them.
    RegisterImageViewClasses();
    fDocument = std::make_unique<TFigureDocument>();
    fDocument->MakeImage(8, 8, 4, 8);
    fDocument->MakeWindows(); // 'View' 6000 of the program's resources
    fView = fDocument->GetImageView();
    ASSERT_NE(fView, nullptr);
    // The fixture takes over the window, so that TearDown frees it before the document as it does
    // for windows from MakeWindow.
    fWindow.reset(dynamic_cast<TTessikWindow*>(fView->GetWindow()));
    ASSERT_NE(fWindow, nullptr);

    for (const bool busy : {false, true}) {
        document_test::TRecordingEnabler enabler;
        fDocument->fBusy = busy;
        // Nothing is enabled beforehand here, unlike in the test with the preset commands: with a
        // printer present and the document idle, the view's own menu setup has to enable both.
        fView->HandleSetupMenus();
        EXPECT_EQ(enabler.enabled[kPrintCommand], !busy) << busy;
        EXPECT_EQ(enabler.enabled[kPageSetupCommand], !busy) << busy;
    }
    // The loop above ended with a busy document, and the commands below are meant for an idle one.
    fDocument->fBusy = false;

    struct Case {
        int32_t command;
        bool confirm;
        std::vector<std::string> calls;
    };
    // A cancelled print dialog must end the matter before a job begins. Page setup opens its
    // dialog and never starts a job, even when confirmed.
    const Case kCases[] = {
        {kPrintCommand, true, {"print dialog", "begin", "port", "end"}},
        {kPrintCommand, false, {"print dialog"}},
        {kPageSetupCommand, true, {"setup dialog"}},
    };
    for (const Case& c : kCases) {
        gPrinterCalls.clear();
        gPrinterDialogsConfirm = c.confirm;
        // A cancelled dialog still counts as a handled command, so the result is true in every
        // row.
        EXPECT_TRUE(fView->HandleMenuCommand(c.command));
        EXPECT_EQ(gPrinterCalls, c.calls) << c.command << (c.confirm ? " confirmed" : " cancelled");
    }
}

TEST_F(TTessikViewTest, ThePrintViewScalesTheImageByItsValueOverTheResolution) {
    MakeWindow(144, 72);
    struct Case {
        int16_t scale;
        float resolution;
        int32_t width, height;
    };
    // Each side is multiplied by scale / resolution and cut to whole pixels: at 72 over 300, 144
    // gives 34.56 and so 34, and 72 gives 17.28 and so 17. A scale of 0 leaves an empty rectangle.
    const Case kCases[] = {{72, 72, 144, 72}, {144, 72, 288, 144}, {72, 300, 34, 17}, {0, 72, 0, 0}};
    for (const Case& c : kCases) {
        fDocument->fResolution = c.resolution;
        TPrintView view;
        view.InitView(fDocument.get(), fWindow.get(), {10, 20}, {200, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
        view.SetScale(c.scale);
        const Rect16 rect = view.GetImageRect();
        EXPECT_EQ(rect.right - rect.left, c.width) << c.scale << " at " << c.resolution;
        EXPECT_EQ(rect.bottom - rect.top, c.height) << c.scale << " at " << c.resolution;
        if (c.width > 0) EXPECT_EQ((Point16{rect.left, rect.top}), (Point16{view.GetPortExtent().left, view.GetPortExtent().top}));
    }
}

// Windows -----------------------------------------------------------------------------------------

TEST_F(TTessikViewTest, TheWindowAllowsOnlyTheFourImageToolsAndKeepsTheLast) {
    MakeWindow(8, 8);
    EXPECT_EQ(fWindow->GetTool(), kZoomInTool);
    struct Case {
        intptr_t action;
        bool allowed;
        int32_t toolAfter;
    };
    // The rows build on each other: a refused action must leave the tool that the row before it
    // set. Numbers that stand for no image tool are refused in the same way.
    const Case kCases[] = {{kScrollTool, true, kScrollTool}, {kRectSelectTool, false, kScrollTool},
                           {kZoomOutTool, true, kZoomOutTool}, {9403, false, kZoomOutTool},
                           {kZoomTool, true, kZoomTool},       {kFreeHandTool, false, kZoomTool},
                           {kZoomInTool, true, kZoomInTool},   {178, false, kZoomInTool}};
    for (const Case& c : kCases) {
        EXPECT_EQ(fWindow->AllowsAction(fWindow->GetTool(), c.action), c.allowed) << c.action;
        EXPECT_EQ(fWindow->GetTool(), c.toolAfter) << c.action;
    }
}

TEST_F(TTessikViewTest, TheWindowsSizeLimitsIconAndStatusText) {
    MakeWindow(8, 8);
    EXPECT_EQ(fWindow->GetIconID(), kImageWindowIcon);
    Rect16 limits;
    fWindow->GetPlacement(limits);
    EXPECT_EQ(limits.top, 60);
    EXPECT_EQ(limits.left, 80);
    struct Case {
        int16_t activity;
        const char* text;
    };
    // 'STR#' 6501 by the document's status message number.
    for (const Case& c : {Case{TImageDocument::kActivityIdle, "Ready"}, Case{TImageDocument::kActivityReading, "Working..."}}) {
        // The activity is set before the status view is made; the view must show it straight after
        // InitView, without a further change to wake it.
        fDocument->SetActivity(c.activity);
        TString255 text;
        fWindow->GetStatusText(text);
        EXPECT_EQ(Text(text), c.text);
        auto* status = new TTessikStatusView;
        status->InitView(fDocument.get(), fWindow.get(), {0, 0}, {16, 80}, kSizeKeepCurrent, kSizeKeepCurrent);
        EXPECT_EQ(status->GetStatusIndex(), c.activity);
        EXPECT_EQ(status->GetHelpID(), 6501);
    }
}

TEST_F(TTessikViewTest, TheWindowsOwnMenusAreThoseOfMenuBar200) {
    MakeWindow(8, 8);
    THeadlessMenu menu(true);
    EXPECT_TRUE(fWindow->BuildWindowMenus(&menu));
    std::vector<std::string> titles;
    for (const THeadlessMenu::Menu& m : menu.Menus()) titles.push_back(m.title);
    // Only the menus the program's bar lacks: printing, saving and editing are the program's
    // File and Edit items.
    EXPECT_EQ(titles, (std::vector<std::string>{"Image", "View"}));
    int16_t number = 0, item = 0;
    EXPECT_FALSE(menu.CommandToMenuItem(kPrintCommand, number, item)) << "no second File menu";
    struct Case {
        int32_t command;
        const char* title;
    };
    const Case kCases[] = {
        {kConvertImageCommand, "Image"},    {kFilterImageCommand, "Image"},   {kConvertAgainCommand, "Image"},
        {kConvertPreviousCommand, "Image"}, {kFilterAgainCommand, "Image"},   {kNextChannelCommand, "Image"},
        {kPreviousChannelCommand, "Image"}, {kStopOperationCommand, "Image"}, {kZoomInCommand, "View"},
        {kZoomOutCommand, "View"},          {kActualSizeCommand, "View"}};
    for (const Case& c : kCases) {
        // Asserted because the next line looks up the menu by the number this call fills in; after
        // a failed search there would be no menu to take a title from.
        ASSERT_TRUE(menu.CommandToMenuItem(c.command, number, item)) << c.command;
        EXPECT_EQ(menu.FindMenu(number)->title, c.title) << c.command;
    }
}

// Preferences pane views ----------------------------------------------------------------------------

/// The preferences pane 'View' 6002 made from the program's resources.
class PrefsPaneViews : public PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>("/nowhere/tessera");
        fApplication = std::make_unique<TTessikApplication>("PaneTest");
        RegisterStandardControls();
        // The pane holds standard controls as well as the image module's own views, so both sets
        // must be registered before the resource can be built.
        RegisterImageViewClasses();
    }
    void TearDown() override {
        fPane.reset();
        fApplication.reset();
        fPlatform.reset();
        PlugInTest::TearDown();
    }
    void MakePane() {
        fPane.reset(GetViewServer().MakeWindow(6002, nullptr));
        ASSERT_NE(fPane, nullptr);
    }

    // The platform code is one of the shared defaults that a test below changes; this member is
    // there to restore them afterwards.
    TSavedUIDefaults fSaved;
    std::unique_ptr<THeadlessPlatform> fPlatform;
    std::unique_ptr<TTessikApplication> fApplication;
    std::unique_ptr<KWindow> fPane;
    // These carry the measurements from the first round of the platform test to the second.
    int32_t fOptionHeight = 0, fClusterHeight = 0;
};

TEST_F(PrefsPaneViews, OnWin32TheClusterLosesItsOptionAndShrinksByItsHeight) {
    // The order matters: the round with code 0 keeps the option and measures both heights, and the
    // second round compares against them.
    for (const OSType platform : {OSType(0), OSType(0x57494E72)}) {
        // Set before the pane is made, because the cluster has already dropped or kept its option
        // by the time MakePane returns. A fresh pane is made for each code.
        GetUIDefaults().platformCode = platform;
        MakePane();
        auto* cluster = dynamic_cast<TBatchProcessingCluster*>(fPane->FindSubView('btch'));
        ASSERT_NE(cluster, nullptr);
        KView* option = cluster->FindSubView(kBatchOptionViewId);
        if (platform == 0) {
            ASSERT_NE(option, nullptr);
            fOptionHeight = option->GetSize().v;
            fClusterHeight = cluster->GetSize().v;
        } else {
            EXPECT_EQ(option, nullptr);
            EXPECT_EQ(cluster->GetSize().v, fClusterHeight - fOptionHeight);
        }
    }
}

TEST_F(PrefsPaneViews, TheIntervalIsDimmedWhileSavingIsOff) {
    MakePane();
    auto* cluster = dynamic_cast<TBatchProcessingCluster*>(fPane->FindSubView('btch'));
    auto* saving = dynamic_cast<KCheckBox*>(fPane->FindSubView(kSaveBatchCheckBoxId));
    KView* interval = fPane->FindSubView(kSaveIntervalViewId);
    ASSERT_TRUE(cluster && saving && interval);
    for (const bool on : {false, true, false}) {
        // The box is set directly and the event then sent by hand with the box as its source,
        // which is what makes the cluster read the new state. Going off, on and off again covers
        // dimming as well as undimming.
        saving->SetChecked(on, false);
        cluster->DoEvent(4, saving, nullptr);
        EXPECT_EQ(interval->IsDimmed(), !on) << on;
    }
}

bool gChooserAnswer = false;
const char* gChooserFolder = "";
// Fills in the folder even when it answers false, so a cancelled choice arrives with a path that
// the button must ignore. It works through the two globals because the chooser is installed as a
// plain function.
bool FakeChooser(TString& folder) {
    folder.SetText(gChooserFolder);
    return gChooserAnswer;
}

TEST_F(PrefsPaneViews, TheButtonTakesAChosenFolderWithASlashUnlessItHoldsAQuote) {
    MakePane();
    auto* button = dynamic_cast<TPlugInsButton*>(fPane->FindSubView(kPlugInsFolderViewId));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(WasPlugInsFolderChosen()) << "a new button clears the chosen byte";
    PlugInsFolderChooser previous = SetPlugInsFolderChooser(&FakeChooser);
    struct Case {
        bool chosen;
        const char* folder;
        bool taken;
        const char* shown;
    };
    // The rows run in order on the same button. "/opt/plug" gains the missing slash, "/opt/other/"
    // is not given a second one, and the path with the quote is refused, so the button still shows
    // the folder from the row before.
    const Case kCases[] = {{false, "/ignored/", false, ""},
                           {true, "/opt/plug", true, "/opt/plug/"},
                           {true, "/opt/other/", true, "/opt/other/"},
                           {true, "/opt/a\"b", false, "/opt/other/"}};
    for (const Case& c : kCases) {
        gChooserAnswer = c.chosen;
        gChooserFolder = c.folder;
        button->DoEvent(3, button, nullptr);
        if (c.taken) {
            EXPECT_TRUE(WasPlugInsFolderChosen());
            EXPECT_EQ(Text(GetChosenPlugInsFolder()), c.shown);
        }
        // The button's text is compared just for the rows that name one.
        if (*c.shown) {
            TString255 text;
            button->GetText(text);
            EXPECT_EQ(Text(text), c.shown) << c.folder;
        }
    }
    // The chooser is set for the whole program, so the former one is put back before the test
    // ends.
    SetPlugInsFolderChooser(previous);
}

} // namespace

}  // namespace TTessikViewTestFile
