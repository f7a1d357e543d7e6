/*
 * Tests floating palettes and what surrounds them: their built-in limits and roles, how they are
 * made from stream keys and view resources, dragging with a drawn outline, and the snapping of
 * rectangles to other windows. Tests that need windows on a screen build a TWindowWorld first, so
 * the windows declared after it are destroyed before it. The iterator test fixes which rectangles
 * are offered and in what order; the snapping test then checks how near a rectangle must come
 * before it moves to one. Rectangles are written top, left, bottom, right.
 */
#include "framework/KFloatWindow.h"

#include "foundation/KObject.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/ViewTestSupport.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KFloatWindowTestFile {

using namespace window_test;

TEST(KFloatWindow, IsASmallFloatingWindowThatHidesWhileInactive) {
    KFloatWindow palette;
    // GetPlacement answers size limits in the shape of a rectangle: the smallest height and width
    // in top and left, the largest in bottom and right. The maximums are compared with
    // GetDefaultSizeLimits, so the test follows a change of those defaults.
    Rect16 limits;
    palette.GetPlacement(limits);
    EXPECT_EQ(25, limits.top);  // minimum height
    EXPECT_EQ(80, limits.left); // minimum width
    EXPECT_EQ(GetDefaultSizeLimits().bottom, limits.bottom);
    EXPECT_EQ(GetDefaultSizeLimits().right, limits.right);
    EXPECT_TRUE(palette.IsFloating());
    EXPECT_TRUE(palette.CanHideTemporarily());
    EXPECT_TRUE(palette.HandlesCursorWhileInactive());
    EXPECT_FALSE(palette.ActivatesWhenShown());
    EXPECT_EQ(kFloatWindowTypeKey, palette.GetTypeKey());
}

TEST(KFloatWindow, StreamKeysMakeTheWindowClasses) {
    TWindowWorld world; // initialises the window classes
    std::unique_ptr<KObject> palette = NewObjectByKey(kFloatWindowTypeKey);
    EXPECT_TRUE(dynamic_cast<KFloatWindow*>(palette.get()));
    std::unique_ptr<KObject> window = NewObjectByKey(kWindowTypeKey);
    EXPECT_TRUE(dynamic_cast<KWindow*>(window.get()));
    // A KFloatWindow is also a KWindow, so the cast above would pass for a palette too; this check
    // is what tells the two keys apart.
    EXPECT_FALSE(dynamic_cast<KFloatWindow*>(window.get()));
}

TEST(KFloatWindow, TheCloseBoxPutsItInTheWindowMenuAndTheWorkspace) {
    // The two runs differ in this one byte: 0x80 puts the palette in the window menu and the
    // workspace, 0x40 in neither, while its class and kind stay the same.
    for (uint8_t flags : {uint8_t{0x80}, uint8_t{0x40}}) {
        view_test::ViewDescription description;
        description.className = "KFloatWindow";
        description.size = {50, 100};
        description.kindCode = 0x30;
        description.flags = flags;
        description.moreFlags = 0x08;
        TResourceChain chain({{kViewResourceType, 1000, view_test::ViewResource(description)}});
        std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(1000, nullptr));
        auto* palette = dynamic_cast<KFloatWindow*>(window.get());
        ASSERT_TRUE(palette);
        const bool closeBox = flags == 0x80;
        EXPECT_EQ(closeBox, palette->IsShownInWindowMenu()) << int(flags);
        EXPECT_EQ(closeBox, palette->IsKeptInWorkspace()) << int(flags);
        EXPECT_EQ(kFloatingWindowKind, palette->GetAttributes().kind);
    }
}

// Dragging ----------------------------------------------------------------------------------------

TEST(KWindowDragTracker, FeedbackFollowsTheMouseAndTheWindowMovesByTheWay) {
    TWindowWorld world;
    auto palette = NewListedWindow<KFloatWindow>({100, 200, 150, 280});
    palette->Open();
    KWindowDragTracker tracker(palette.get(), {110, 210});
    EXPECT_EQ((Rect16{100, 200, 150, 280}), tracker.GetWindowRect());
    // Points are vertical first here. From {110, 210} to {130, 250} is 20 down and 40 right, which
    // takes {100, 200, 150, 280} to {120, 240, 170, 320}.
    Point32 anchor{110, 210}, previous = anchor, current = anchor;
    EXPECT_EQ(&tracker, tracker.TrackMouse(kTrackBegin, anchor, previous, current, false));
    EXPECT_EQ((Rect16{100, 200, 150, 280}), tracker.GetFeedbackRect());
    current = {130, 250};
    EXPECT_EQ(&tracker, tracker.TrackMouse(kTrackContinue, anchor, previous, current, true));
    EXPECT_EQ((Rect16{120, 240, 170, 320}), tracker.GetFeedbackRect());

    world.Drawn().clear();
    // The outline is drawn by inverting, so showing and removing it must make exactly the same
    // calls, or marks would stay on the screen. The expected log is therefore the frame twice,
    // with nothing added by phase 3.
    tracker.TrackFeedback(kTrackContinue, anchor, previous, current, true, true);
    tracker.TrackFeedback(kTrackContinue, anchor, previous, current, true, false); // inverted again: removed
    tracker.TrackFeedback(3, anchor, previous, current, true, true);               // no such phase
    const std::vector<std::string> frame = {"SetPen 3 2 1 0 0 0", "FrameRect 120 240 170 320",
                                            "SetPenNormal"};
    std::vector<std::string> twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    EXPECT_EQ(twice, world.Drawn());
    EXPECT_EQ(world.Platform().GetScreenPort(), tracker.GetPort());

    // This call applies the tracked offset to the window. Its location and its peer's rectangle
    // must agree afterwards.
    tracker.MoveWindow();
    EXPECT_EQ((Point32{120, 240}), palette->GetLocation());
    EXPECT_EQ((Rect16{120, 240, 170, 320}), palette->GetWindowPeer()->GetAttributes().windowRect);
}

TEST(KWindowDragTracker, TheWindowRectangleIsOnTheScreen) {
    TWindowWorld world;
    // The client origin is horizontal first: 30 is added to left and right, 20 to top and bottom,
    // so {10, 10, 60, 110} becomes {30, 40, 80, 140}.
    world.Platform().SetFrameClientOrigin({30, 20});
    auto document = NewListedWindow({10, 10, 60, 110}); // in the document area below the frame's top-left
    document->Open();
    KView* view = view_test::NewView(document.get(), {5, 5, 20, 20});
    // The view starts 5 in from the window's corner, so a tracker that used the port's coordinates
    // as it finds them would be off.
    view->Focus(true, nullptr); // the port is left in the view's coordinates
    KWindowDragTracker tracker(document.get(), {0, 0});
    EXPECT_EQ((Rect16{30, 40, 80, 140}), tracker.GetWindowRect());
}

// Floating windows' rectangles --------------------------------------------------------------------

namespace {

// A filter answers true for windows to keep; `data` is the one window to leave out, compared by
// address alone.
bool NotTheFiltered(KWindow* window, void* data) {
    return window != data;
}

} // namespace

TEST(KFloatingWindowIterator, WalksVisibleUndockedPalettesThenTheDocumentAreaThenTheScreen) {
    TWindowWorld world;
    world.Platform().SetFrameClientOrigin({5, 7});
    world.Platform().SetDocumentArea({0, 0, 900, 1200});
    auto shown = NewListedWindow<KFloatWindow>({100, 100, 200, 300});
    auto hidden = NewListedWindow<KFloatWindow>({100, 400, 200, 600});
    auto docked = NewListedWindow<KFloatWindow>({300, 100, 400, 300});
    auto document = NewListedWindow({300, 400, 400, 600});
    auto filtered = NewListedWindow<KFloatWindow>({500, 100, 600, 300});
    // `hidden` is not opened, which is why the walk must pass over it. The others on the list drop
    // out as docked, as a document window and through the filter, leaving `shown`.
    for (KWindow* window :
         std::initializer_list<KWindow*>{shown.get(), docked.get(), document.get(), filtered.get()})
        window->Open();
    docked->GetAttributes().docked = true;

    std::unique_ptr<KFloatingWindowIterator> iterator(NewWindowIterator(NotTheFiltered, filtered.get()));
    ASSERT_TRUE(iterator);
    Rect16 rect;
    ASSERT_TRUE(iterator->First(rect));
    EXPECT_EQ((Rect16{100, 100, 200, 300}), rect);
    EXPECT_EQ(KFloatingWindowIterator::kWindows, iterator->GetState());
    EXPECT_EQ(shown.get(), iterator->GetCurrentWindow());
    ASSERT_TRUE(iterator->Next(rect));
    // The document area {0, 0, 900, 1200} is moved by the client origin, 7 down and 5 right, into
    // screen coordinates.
    EXPECT_EQ((Rect16{7, 5, 907, 1205}), rect);
    EXPECT_EQ(KFloatingWindowIterator::kDocumentArea, iterator->GetState());
    EXPECT_EQ(nullptr, iterator->GetCurrentWindow());
    ASSERT_TRUE(iterator->Next(rect));
    EXPECT_EQ((Rect16{0, 0, 1024, 1280}), rect);
    EXPECT_EQ(KFloatingWindowIterator::kScreen, iterator->GetState());
    // More stays true while the walk stands on its last rectangle; the failing Next is what ends
    // it, and further calls keep failing.
    EXPECT_TRUE(iterator->More());
    EXPECT_FALSE(iterator->Next(rect));
    EXPECT_FALSE(iterator->More());
    EXPECT_FALSE(iterator->Next(rect));

    ASSERT_TRUE(iterator->First(rect)); // starts again
    EXPECT_EQ(shown.get(), iterator->GetCurrentWindow());
}

TEST(SnapToFloatingWindows, RectanglesSnapOutsidePalettesAndInsideTheScreen) {
    struct Case {
        const char* name;
        Rect16 rect;
        bool paletteShown;
        bool filtered;
        Rect16 expected;
        bool snapped;
    };
    // The palette covers {100, 100, 200, 300}. A gap of 15 still snaps and one of 16 does not, and
    // the size is kept: left 310 moves to the palette's right edge, 300, so right goes from 360 to
    // 350. Both directions can snap at once, as when bottom 90 meets top 100 and left 110 meets
    // left 100.
    const Case kCases[] = {
        {"10 pixels right of the palette", {100, 310, 150, 360}, true, false, {100, 300, 150, 350}, true},
        {"15 right, tops 5 apart", {105, 315, 155, 365}, true, false, {100, 300, 150, 350}, true},
        {"16 right: too far", {100, 316, 150, 366}, true, false, {100, 316, 150, 366}, false},
        {"10 above, left edges near", {40, 110, 90, 210}, true, false, {50, 100, 100, 200}, true},
        {"a hidden palette", {100, 310, 150, 360}, false, false, {100, 310, 150, 360}, false},
        {"a palette the filter leaves out", {100, 310, 150, 360}, true, true, {100, 310, 150, 360}, false},
        {"near the screen's corner, inside", {5, 10, 55, 60}, true, false, {0, 0, 50, 50}, true},
    };
    for (const Case& c : kCases) {
        TWindowWorld world;
        auto palette = NewListedWindow<KFloatWindow>({100, 100, 200, 300});
        if (c.paletteShown) palette->Open();
        Rect16 rect = c.rect;
        // With a null filter the palette still counts, although it is passed as `data`.
        const bool snapped =
            SnapToFloatingWindows(rect, c.filtered ? NotTheFiltered : nullptr, palette.get());
        EXPECT_EQ(c.snapped, snapped) << c.name;
        EXPECT_EQ(c.expected, rect) << c.name;
    }
    // This stands after the loop because each world ends with its pass. The same rectangle snapped
    // to the screen's corner in the last case; here it must come back unchanged.
    Rect16 rect{5, 10, 55, 60};
    EXPECT_FALSE(IntersectsFloatingWindow(rect, nullptr, nullptr)); // no platform: nothing to snap to
    EXPECT_EQ((Rect16{5, 10, 55, 60}), rect);
}

}  // namespace KFloatWindowTestFile
