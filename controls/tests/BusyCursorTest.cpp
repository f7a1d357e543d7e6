// The busy cursor alternates within each of its two pairs and stays put while the preference is
// off; the zoom animation frames its five steps, each erased again, waits at least 4 ticks per
// step on the virtual clock and leaves the screen's pixels as they were; the zoom from a view's
// centre runs between its visible rectangle and the 64-pixel square at its centre.
#include "controls/BusyCursor.h"

#include "controls/tests/FieldScreenSupport.h"
#include "framework/KApplication.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/tests/DrawingTestPlatform.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h" // the zoom waits on the tick clock, virtual here
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace BusyCursorTestFile {

using window_test::NewListedWindow;
using window_test::TWindowWorld;

namespace harness = winapi::testing;

namespace {

constexpr const char* kZoomPen = "SetPen 3 2 1 0 0 0"; // 1-pixel dotted inverting frame

/// The headless world on the virtual clock, each pause moving the clock on.
class TZoomWorld {
public:
    TZoomWorld() {
        winapi::UseVirtualClock(16 * 1000);
        fWorld.Platform().SetPauseHook([](int32_t milliseconds) { winapi::AdvanceClock(uint64_t(milliseconds)); });
    }
    ~TZoomWorld() { winapi::UseSystemClock(); }
    TZoomWorld(const TZoomWorld&) = delete;
    TZoomWorld& operator=(const TZoomWorld&) = delete;

    TWindowWorld fWorld;
};

TEST(ZoomRects, FramesFiveStepsBetweenTheRectanglesErasesEachAndWaitsFourTicksPerStep) {
    TZoomWorld zoom;
    KPort* port = zoom.fWorld.Platform().GetScreenPort();
    zoom.fWorld.Drawn().clear();
    const uint32_t start = TickCount();
    ZoomRects(*port, {0, 0, 0, 0}, {0, 0, 100, 200});
    EXPECT_GE(TickCount() - start, 20u);
    const std::vector<std::string> expected = {
        kZoomPen,
        "FrameRect 0 0 10 20",
        "FrameRect 0 0 25 50",
        "FrameRect 0 0 10 20",
        "FrameRect 0 0 50 100",
        "FrameRect 0 0 25 50",
        "FrameRect 0 0 75 150",
        "FrameRect 0 0 50 100",
        "FrameRect 0 0 90 180",
        "FrameRect 0 0 75 150",
        "FrameRect 0 0 90 180",
        "SetPenNormal",
    };
    EXPECT_EQ(expected, zoom.fWorld.Drawn());
}

TEST(ZoomRects, StepsAreSixteenBitAndTruncateTowardZero) {
    TZoomWorld zoom;
    KPort* port = zoom.fWorld.Platform().GetScreenPort();
    struct Case {
        Rect16 from, to;
        const char* first; // the 1/10 frame
        const char* last;  // the 9/10 frame
    };
    const Case kCases[] = {
        // Shrinking: negative differences truncate toward zero.
        {{0, 0, 100, 200}, {45, 95, 55, 105}, "FrameRect 4 9 96 191", "FrameRect 40 85 60 115"},
        // 9 x 5000 wraps in 16 bits (-20536): the step goes back as it always did.
        {{0, 0, 0, 0}, {5000, 0, 5000, 0}, "FrameRect 500 0 500 0", "FrameRect -2053 0 -2053 0"},
    };
    for (const Case& c : kCases) {
        zoom.fWorld.Drawn().clear();
        ZoomRects(*port, c.from, c.to);
        const std::vector<std::string>& drawn = zoom.fWorld.Drawn();
        ASSERT_EQ(12u, drawn.size());
        EXPECT_EQ(c.first, drawn[1]);
        EXPECT_EQ(c.last, drawn[8]);
    }
}

TEST(ZoomRects, LeavesTheScreenAsItWas) {
    field_screen::TFieldScreen screen(0);
    KView& pane = screen.Pane();
    ASSERT_TRUE(pane.Focus(true, nullptr));
    KPort& port = *pane.GetPort();
    // Stripes of three colours, so that an inverted pixel left behind shows anywhere.
    for (int16_t top = 0; top < 120; top = int16_t(top + 6))
        port.FillRectRGB({top, 0, int16_t(top + 6), 220}, uint16_t(top * 500), 0x8000, uint16_t(0xFFFF - top * 400));
    harness::RunUntilIdle();
    const harness::Image before = harness::CaptureScreen();
    const uint32_t start = TickCount();
    ASSERT_TRUE(pane.Focus(true, nullptr));
    ZoomRects(port, {0, 0, 0, 0}, {0, 0, 100, 200});
    EXPECT_GE(TickCount() - start, 20u);
    harness::RunUntilIdle();
    EXPECT_TRUE(harness::ImagesEqual(harness::CaptureScreen(), before));
}

TEST(ZoomRectsFromCenter, ZoomsBetweenTheVisibleRectangleAndTheSquareAtItsCentre) {
    TZoomWorld zoom;
    auto window = NewListedWindow({100, 100, 300, 400});
    window->Open();
    auto* view = new KView;
    view->InitView(nullptr, window.get(), {0, 0}, {101, 201}, kSizeKeepCurrent, kSizeKeepCurrent);
    ASSERT_TRUE(view->Focus(true, nullptr));
    ASSERT_EQ((Rect16{0, 0, 101, 201}), view->GetPortVisibleRect());
    KPort& port = *view->GetPort();
    const Rect16 square{18, 68, 82, 132};
    for (bool closing : {true, false}) {
        zoom.fWorld.Drawn().clear();
        if (closing)
            ZoomRects(port, {0, 0, 101, 201}, square);
        else
            ZoomRects(port, square, {0, 0, 101, 201});
        const std::vector<std::string> direct = window_test::Starting(zoom.fWorld.Drawn(), "FrameRect");
        zoom.fWorld.Drawn().clear();
        ZoomRectsFromCenter(*view, closing);
        EXPECT_EQ(direct, window_test::Starting(zoom.fWorld.Drawn(), "FrameRect")) << closing;
    }
}

TEST(ZoomRectsFromCenter, AViewThatCannotBeFocusedDrawsNothing) {
    TZoomWorld zoom;
    KView view; // in no window
    view.InitView(nullptr, nullptr, {0, 0}, {101, 201}, kSizeKeepCurrent, kSizeKeepCurrent);
    zoom.fWorld.Drawn().clear();
    const uint32_t start = TickCount();
    ZoomRectsFromCenter(view, true);
    EXPECT_TRUE(zoom.fWorld.Drawn().empty());
    EXPECT_EQ(start, TickCount());
}

/// Brings a pair's cell to its second cursor, as if the pair had just been shown through once.
void SpinToSecond(THeadlessPlatform& platform, bool alternate, int16_t second) {
    for (int call = 0; call < 2 && platform.GetCursorId() != second; ++call) SpinBusyCursor(alternate);
    ASSERT_EQ(second, platform.GetCursorId());
}

TEST(SpinBusyCursor, EachPairAlternatesOnItsOwn) {
    TWindowWorld world;
    THeadlessPlatform& platform = world.Platform();
    // The cells are program-wide: start both pairs from their second cursor, which a new cell
    // (0, not the first) behaves like.
    SpinToSecond(platform, true, kAlternateBusyCursorSecond);
    SpinToSecond(platform, false, kBusyCursorSecond);
    std::vector<int16_t> shown;
    for (bool alternate : {false, false, true, false, false, true}) {
        SpinBusyCursor(alternate);
        shown.push_back(platform.GetCursorId());
    }
    EXPECT_EQ((std::vector<int16_t>{4000, 4001, 4002, 4000, 4001, 4003}), shown);
}

TEST(SpinBusyCursor, WithThePreferenceOffTheCursorStays) {
    TWindowWorld world;
    THeadlessPlatform& platform = world.Platform();
    SpinToSecond(platform, false, kBusyCursorSecond);
    SetCursorById(kArrowCursor);
    SetAnimatedCursor(false);
    SpinBusyCursor(false);
    SpinBusyCursor(true);
    SetAnimatedCursor(true);
    EXPECT_EQ(kArrowCursor, platform.GetCursorId());
    // Nor did the pair move on.
    SpinBusyCursor(false);
    EXPECT_EQ(kBusyCursorFirst, platform.GetCursorId());
}

/// A platform whose cursor change fails with a set number; it records the ids it was asked for.
class TFailingCursorPlatform final : public TDrawingTestPlatform {
public:
    void SetCursorById(int16_t id) override {
        fAsked.push_back(id);
        Failure(fFailure, 0x1234);
    }
    int16_t fFailure = 0;
    std::vector<int16_t> fAsked;
};

TEST(SpinBusyCursor, OnlyRunningOutOfMemoryIsSwallowed) {
    TFailingCursorPlatform platform;
    platform.fFailure = -108;
    SpinBusyCursor(false);
    EXPECT_EQ(1u, platform.fAsked.size());
    platform.fFailure = -5;
    const auto failure = CatchRaisedFailure([] { SpinBusyCursor(false); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(-5, failure->Number());
    EXPECT_EQ(0x1234, failure->Message());
}

} // namespace

} // namespace BusyCursorTestFile
