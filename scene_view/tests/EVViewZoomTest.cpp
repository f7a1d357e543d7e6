// Tests of the 3D view's zoom on a view in a window: fitting the page, applying levels (the port,
// page and scale move together, a level too large steps down, one that cannot fit fails and
// changes nothing), the zoom tools' rectangle and click, the zoom rectangle tracker, and the
// status views' texts.
#include "scene_view/EVView.h"

#include "app/TShellWindow.h"
#include "controls/KScrollView.h"
#include "foundation/KEvent.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KViewServer.h"
#include "interfaces/BBox.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene_view/CenteringView.h"
#include "scene_view/TEVStatusView.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/TZoomRectTracker.h"
#include "scene_view/TZoomStatusView.h"
#include "scene_view/ViewModule.h"
#include "scene_view/ZoomLevels.h"
#include "scene_view/tests/ViewTestCameras.h"
#include "scene_view/tests/ZoomTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace EVViewZoomTestFile {

namespace {

using zoom_test::NewView;
using zoom_test::TZoomWorld;

/// The scale `UseResolutionScale` gives a page set to its size: the base scale of 100 %.
constexpr float kBase = 216.0f / 102.047f;

/// A 3D view of 200 x 200 pixels in the window, its drawing port made, its page set to its
/// size and its scale made the base of 100 %.
EVView* NewZoomView(KView* superview) {
    auto* view = NewView<EVView>(superview, 'pers', {0, 0, 200, 200});
    view->DoPostCreate(nullptr);
    view->SetPageSize(200, 200);
    view->UseResolutionScale(-100);
    return view;
}

void ExpectZoom(EVView& view, int16_t level, float scale, float page, const char* what) {
    EXPECT_EQ(level, view.GetZoomLevel()) << what;
    EXPECT_FLOAT_EQ(scale, view.GetScale()) << what;
    EXPECT_FLOAT_EQ(page, view.GetPageWidth()) << what;
    EXPECT_FLOAT_EQ(page, view.GetPageHeight()) << what;
    // The drawing port maps film to the page: its scale is the view's, its origin half the page.
    EXPECT_FLOAT_EQ(scale, view.GetDrawingPort()->GetScale()) << what;
    EXPECT_FLOAT_EQ(page / 2, view.GetDrawingPort()->GetOriginH()) << what;
    EXPECT_FLOAT_EQ(page, view.GetDrawingPort()->GetHeight()) << what;
}

/// The pane of 'View' 9400 in a shell window owned by a view module: the 3D view frames its
/// page only in a window that a module owns.
class TPaneInShell {
public:
    TPaneInShell() : fWindow(window_test::NewListedWindow<TShellWindow>({40, 40, 360, 440})) {
        fWindow->SetOwner(&fModule);
        GetViewServer().MakeViewTree(nullptr, fWindow.get(), 9400, {0, 0}, true);
        scroller = dynamic_cast<KScrollView*>(fWindow->FindSubView('SCRL'));
        centring = dynamic_cast<CenteringView*>(fWindow->FindSubView('CENT'));
        view = dynamic_cast<EVView*>(fWindow->FindSubView('pers'));
    }
    ~TPaneInShell() { fWindow->SetOwner(nullptr); }
    TPaneInShell(const TPaneInShell&) = delete;
    TPaneInShell& operator=(const TPaneInShell&) = delete;

    KScrollView* scroller = nullptr;
    CenteringView* centring = nullptr;
    EVView* view = nullptr;

private:
    ViewModule fModule;
    std::unique_ptr<TShellWindow> fWindow;
};

/// A camera node at the origin looking down -Z through the orthographic test camera: a scene
/// point (x, y, z < 0) shows at film point (x, y).
struct TOrthoCameraNode {
    TOrthoCameraNode() {
        auto* component = new TCameraComponent;
        component->SetPlugInObject(static_cast<ICameraMain*>(new view_camera_test::OrthoCamera));
        node->SetCameraComponent(component);
        component->Release();
    }
    ~TOrthoCameraNode() { TTreeItem::DisposeSubtree(node, nullptr); }
    TOrthoCameraNode(const TOrthoCameraNode&) = delete;
    TOrthoCameraNode& operator=(const TOrthoCameraNode&) = delete;

    TCameraNode* node = new TCameraNode;
};

/// The scroller point at which view point `point` shows.
Point32 ShownAt(TPaneInShell& pane, Point32 point) {
    return pane.scroller->WindowToViewPoint(pane.view->ViewToWindowPoint(point)) -
           pane.scroller->GetScrollPosition();
}

/// Where the view's port draws film point `film`, in view coordinates.
Point32 FilmPixel(EVView& view, Vector2 film) {
    int16_t h = 0, v = 0;
    view.GetDrawingPort()->UserPointToDevice(h, v, film);
    return {v, h};
}

} // namespace

TEST(EVViewZoom, APageSmallerThanTheScrollerIsCentredAndALargerOneStartsAtItsTopLeft) {
    TZoomWorld world;
    TPaneInShell pane;
    ASSERT_NE(nullptr, pane.view);
    ASSERT_EQ((Point32{304, 384}), pane.scroller->GetSize());
    const struct {
        float width, height;
        Rect32 frame, centring;
    } cases[] = {
        {100, 50, {127, 142, 177, 242}, {0, 0, 304, 384}},
        {1000, 800, {0, 0, 800, 1000}, {0, 0, 800, 1000}},
        {1000, 100, {102, 0, 202, 1000}, {0, 0, 304, 1000}},
    };
    for (const auto& c : cases) {
        pane.view->SetPageSize(c.width, c.height);
        EXPECT_EQ(c.frame, pane.view->GetFrame()) << c.width << " x " << c.height;
        EXPECT_EQ(c.centring, pane.centring->GetFrame()) << c.width << " x " << c.height;
    }
}

TEST(EVViewZoom, ApplyingALevelKeepsWhatShowsInTheMiddleOfTheScroller) {
    TZoomWorld world;
    TPaneInShell pane;
    ASSERT_NE(nullptr, pane.view);
    pane.view->DoPostCreate(nullptr);
    EXPECT_TRUE(pane.centring->IsCentring()); // the view turns its page's centring on
    pane.view->SetPageSize(500, 400);
    pane.view->UseResolutionScale(-100); // about 1058 x 847
    pane.scroller->ScrollBy({100, 200}, false, false);
    ASSERT_EQ((Point32{100, 200}), pane.scroller->GetScrollPosition());
    // The middle of the 304 x 384 scroller shows view point (252, 392); twice as large it lies
    // at (504, 784), which shows in the middle from (352, 592).
    pane.view->ApplyZoomLevel(6);
    EXPECT_EQ((Point32{352, 592}), pane.scroller->GetScrollPosition());
    pane.view->ApplyZoomLevel(5);
    EXPECT_EQ((Point32{100, 200}), pane.scroller->GetScrollPosition());
}

TEST(EVViewZoom, FittingThePageUsesTheSuperviewOrTheWindowLess30) {
    const struct {
        Point32 superviewSize;
        float scale;
    } cases[] = {
        // The window is 300 x 400: 270 x 370 for a page of 50 x 100 is min(3.7, 5.4).
        {{0, 0}, 3.7f},
        // 100 x 300: min(3, 2).
        {{100, 300}, 2},
    };
    for (const auto& c : cases) {
        TZoomWorld world;
        auto window = TZoomWorld::NewWindow({40, 40, 340, 440});
        auto* holder = NewView<KView>(window.get(), 'hold', {0, 0, c.superviewSize.v, c.superviewSize.h});
        auto* view = NewView<EVView>(holder, 'pers', {0, 0, 50, 100});
        view->DoPostCreate(nullptr);
        view->SetPageSize(100, 50);
        view->FitPageToWindow();
        EXPECT_FLOAT_EQ(c.scale, view->GetScale()) << c.superviewSize.v;
        EXPECT_FLOAT_EQ(100 * c.scale, view->GetPageWidth()) << c.superviewSize.v;
        EXPECT_FLOAT_EQ(50 * c.scale, view->GetPageHeight()) << c.superviewSize.v;
        EXPECT_EQ(kDefaultZoomLevel, view->GetZoomLevel());
        // The fitted scale is the new 100 %: level 6 doubles it.
        view->ApplyZoomLevel(6);
        EXPECT_FLOAT_EQ(2 * c.scale, view->GetScale()) << c.superviewSize.v;
    }
}

TEST(EVViewZoom, FittingABoxMakesItsFilmExtentFillTheScrollerAt100Percent) {
    TZoomWorld world;
    TOrthoCameraNode camera; // outlives the pane's view
    TPaneInShell pane;
    ASSERT_NE(nullptr, pane.view);
    pane.view->DoPostCreate(nullptr);
    pane.view->SetCamera(camera.node);
    // Film x from -20 to 20 and y from -10 to 10: 40 x 20 in the 304 x 384 scroller, so the
    // width decides: 384 / 40 = 9.6.
    BBox3 box;
    box.minimum = {-20, -10, -20};
    box.maximum = {20, 10, -10};
    pane.view->FitPageToBox(box);
    EXPECT_EQ(kDefaultZoomLevel, pane.view->GetZoomLevel());
    EXPECT_FLOAT_EQ(9.6f, pane.view->GetScale());
    EXPECT_FLOAT_EQ(384, pane.view->GetPageWidth());
    EXPECT_FLOAT_EQ(192, pane.view->GetPageHeight());
    // The page is the box: its left and right film edges land on the page's edges, which are
    // the scroller's.
    EXPECT_EQ(0, FilmPixel(*pane.view, {-20, 0}).h);
    EXPECT_EQ(384, FilmPixel(*pane.view, {20, 0}).h);
    EXPECT_EQ((Point32{56, 0}), ShownAt(pane, {0, 0})) << "the page is centred in the scroller";
    // That fit is the new 100 %: level 4 halves it.
    pane.view->ApplyZoomLevel(4);
    EXPECT_FLOAT_EQ(4.8f, pane.view->GetScale());
}

TEST(EVViewZoom, ZoomingToABoxTakesTheLevelThatShowsItOnceAndAHalfAndCentresIt) {
    TZoomWorld world;
    TOrthoCameraNode camera;
    TPaneInShell pane;
    ASSERT_NE(nullptr, pane.view);
    pane.view->DoPostCreate(nullptr);
    pane.view->SetCamera(camera.node);
    pane.view->SetPageSize(400, 300); // at level 10 still below 32768 pixels
    pane.view->UseResolutionScale(-100);
    const struct {
        const char* what;
        Vector3 minimum, maximum;
        int16_t level;
    } cases[] = {
        // 40 x 20 on the film, wider than high: 1.5 x 40 = 60 against the 384 / kBase = 181 film
        // units the scroller is wide; 60 x 2 x 2 = 240 lies in [181, 363): level 7.
        {"a wide box", {-10, -5, -20}, {30, 15, -10}, 7},
        // 10 x 100, higher than wide: 150 against the 304 / kBase = 144 film units of the height.
        {"a high box", {0, -50, -20}, {10, 50, -10}, 5},
        // 2 x 2: 3 doubled at each level stays below 144 up to the last level, 10.
        {"a small box", {0, 0, -20}, {2, 2, -10}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pane.view->ApplyZoomLevel(5);
        BBox3 box;
        box.minimum = c.minimum;
        box.maximum = c.maximum;
        pane.view->ZoomToBox(box);
        EXPECT_EQ(c.level, pane.view->GetZoomLevel());
        EXPECT_FLOAT_EQ(kBase * float(1 << c.level) / 32, pane.view->GetScale());
        // The box's film centre shows in the middle of the scroller.
        const Vector2 centre{(c.minimum.x + c.maximum.x) / 2, (c.minimum.y + c.maximum.y) / 2};
        const Point32 middle = ShownAt(pane, FilmPixel(*pane.view, centre));
        EXPECT_NEAR(152, middle.v, 1);
        EXPECT_NEAR(192, middle.h, 1);
    }
    // An empty box changes nothing.
    pane.view->ApplyZoomLevel(6);
    const Point32 scrolled = pane.scroller->GetScrollPosition();
    pane.view->ZoomToBox(BBox3{});
    EXPECT_EQ(6, pane.view->GetZoomLevel());
    EXPECT_EQ(scrolled, pane.scroller->GetScrollPosition());
}

TEST(EVViewZoom, CentringOnAViewOrFilmPointScrollsItToTheMiddleOfTheScroller) {
    TZoomWorld world;
    TPaneInShell pane;
    ASSERT_NE(nullptr, pane.view);
    pane.view->DoPostCreate(nullptr);
    pane.view->SetPageSize(1000, 800); // film (0, 0) at the page's centre, one pixel a film unit
    const Point32 centre = FilmPixel(*pane.view, {0, 0});
    ASSERT_EQ((Point32{400, 500}), centre);
    const Point32 off = FilmPixel(*pane.view, {100, 50});
    const struct {
        const char* what;
        bool film;
        Point32 point;
        Vector2 filmPoint;
        Point32 scrolled;
    } cases[] = {
        // The middle of the 304 x 384 scroller is (152, 192).
        {"a view point", false, {400, 500}, {}, {248, 308}},
        {"a view point near the corner: as far as the scroller goes", false, {10, 10}, {}, {0, 0}},
        {"the film's origin", true, {}, {0, 0}, {400 - 152, 500 - 192}},
        {"a film point", true, {}, {100, 50}, {off.v - 152, off.h - 192}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pane.scroller->ScrollBy(Point32{0, 0} - pane.scroller->GetScrollPosition(), false, false);
        if (c.film)
            pane.view->CenterOnFilmPoint(c.filmPoint, false);
        else
            pane.view->CenterOnPoint(c.point, false);
        EXPECT_EQ(c.scrolled, pane.scroller->GetScrollPosition());
    }
}

TEST(EVViewZoom, AppliedLevelsMoveThePortPageAndScaleTogether) {
    TZoomWorld world;
    auto window = TZoomWorld::NewWindow({40, 40, 340, 440});
    EVView* view = NewZoomView(window.get());
    ExpectZoom(*view, 5, kBase, 200 * kBase, "the resolution scale at 100 %");
    view->ApplyZoomLevel(7);
    ExpectZoom(*view, 7, 4 * kBase, 800 * kBase, "level 7");
    view->ApplyZoomLevel(12);
    ExpectZoom(*view, 5, kBase, 200 * kBase, "a level outside 0 to 11 applies 5");
    view->ApplyZoomLevel(2);
    ExpectZoom(*view, 2, kBase / 8, 25 * kBase, "level 2");
}

TEST(EVViewZoom, ALevelThatWouldReach32768StepsDownAndOneThatCannotFitFails) {
    TZoomWorld world;
    auto window = TZoomWorld::NewWindow({40, 40, 340, 440});
    EVView* view = NewZoomView(window.get());
    // A page of 2000 at scale 1: level 10 (x 67.7), 9 and 8 reach 32768; 7 (x 16.9) fits.
    view->SetPageSize(2000, 2000);
    view->ApplyZoomLevel(10);
    ExpectZoom(*view, 7, 4 * kBase, 8000 * kBase, "stepped down to 7");

    // Even level 0 makes a page of a million pixels 66000 wide.
    view->SetPageSize(1e6f, 1e6f);
    EXPECT_FAILURE(view->ApplyZoomLevel(6), -1);
    ExpectZoom(*view, 7, 1, 1e6f, "unchanged after the failure");
}

TEST(EVViewZoom, ADraggedRectangleZoomsToItAndASmallOneCountsAsAClick) {
    const struct {
        const char* what;
        Rect32 rect;
        int16_t tool;
        int16_t level;
        float factor;
    } cases[] = {
        // 5 x 2 in a 200 x 200 frame: up to level 10 (x 32), which has no further step.
        {"5 x 2 dragged", {10, 10, 12, 15}, kZoomInCursor, 10, 32},
        // 40 x 30: x 8 makes it 320 wide, past the frame.
        {"40 x 30 dragged", {10, 10, 40, 50}, kZoomInCursor, 8, 8},
        {"4 x 4 is a click", {10, 10, 14, 14}, kZoomInCursor, 6, 2},
        {"an empty click", {10, 10, 10, 10}, kZoomInCursor, 6, 2},
        {"zoom out", {10, 10, 10, 10}, kZoomOutCursor, 4, 0.5f},
        {"another tool does nothing", {10, 10, 30, 30}, 9403, 5, 1},
    };
    for (const auto& c : cases) {
        TZoomWorld world;
        auto window = TZoomWorld::NewWindow({40, 40, 340, 440});
        EVView* view = NewZoomView(window.get());
        view->ZoomAt(c.rect, c.tool);
        ExpectZoom(*view, c.level, kBase * c.factor, 200 * kBase * c.factor, c.what);
    }
}

TEST(EVViewZoom, NoFurtherZoomSetsTheNoZoomCursor) {
    const struct {
        int16_t level;
        int16_t tool;
        int16_t cursor;
    } cases[] = {{9, kZoomInCursor, kNoZoomCursor},  // reaches 10
                 {8, kZoomInCursor, 9000},           // reaches 9: the cursor stays
                 {1, kZoomOutCursor, kNoZoomCursor}, // reaches 0
                 // reaches 1 with a page of 26 pixels: no further
                 {2, kZoomOutCursor, kNoZoomCursor},
                 {3, kZoomOutCursor, 9000}};
    for (const auto& c : cases) {
        TZoomWorld world;
        auto window = TZoomWorld::NewWindow({40, 40, 340, 440});
        EVView* view = NewZoomView(window.get());
        view->ApplyZoomLevel(c.level);
        view->SetCursor(9000);
        view->ZoomAt({10, 10, 10, 10}, c.tool);
        EXPECT_EQ(c.cursor, view->KView::GetCursorID()) << c.level;
    }
}

TEST(TZoomRectTracker, FramesTheDragWithADottedInvertingPenAndZoomsOnRelease) {
    TZoomWorld world;
    auto window = TZoomWorld::NewWindow({40, 40, 340, 440});
    EVView* view = NewZoomView(window.get());
    TZoomRectTracker tracker(view, nullptr, {20, 30});
    world.Drawn().clear();
    tracker.TrackFeedback(kTrackContinue, {20, 30}, {20, 30}, {10, 50}, true, true);
    EXPECT_EQ((std::vector<std::string>{"SetPen 3 2 1 0 0 0", "SetPenNormal"}),
              window_test::Starting(world.Drawn(), "SetPen"));
    EXPECT_EQ((std::vector<std::string>{"FrameRect 10 30 20 50"}),
              window_test::Starting(world.Drawn(), "FrameRect"));

    Point32 anchor{20, 30}, previous{20, 30}, current{22, 35};
    EXPECT_EQ(&tracker, tracker.TrackMouse(kTrackContinue, anchor, previous, current, true));
    EXPECT_EQ(kDefaultZoomLevel, view->GetZoomLevel()) << "nothing until the release";
    EXPECT_EQ(nullptr, tracker.TrackMouse(kTrackEnd, anchor, previous, current, true));
    EXPECT_EQ(10, view->GetZoomLevel()) << "5 x 2 pixels zoom as far as they can";
}

TEST(ZoomStatusViews, ShowTheirViewsLevelAndStatusOrTheDefaultItemWithoutAView) {
    for (const bool withView : {false, true}) {
        TZoomWorld world;
        auto window = TZoomWorld::NewWindow({40, 40, 340, 440});
        if (withView) NewZoomView(window.get())->ApplyZoomLevel(7);
        auto* zoom = NewView<TZoomStatusView>(window.get(), kZoomStatusViewId, {280, 0, 296, 60});
        auto* render = NewView<TEVStatusView>(window.get(), kRenderStatusViewId, {280, 60, 296, 160});
        zoom->DoPostCreate(nullptr);
        render->DoPostCreate(nullptr);
        zoom->SetStatus(0, true, true);
        render->SetStatus(0, true, true);
        EXPECT_STREQ(withView ? "400%" : "50%", zoom->GetShownText().GetText()) << withView;
        EXPECT_STREQ("Ready", render->GetShownText().GetText()) << withView;
    }
}

TEST(ZoomStatusViews, AChosenLevelOfTheMenuIsAppliedAndTheClickAlwaysTaken) {
    const struct {
        int32_t item;
        int16_t level;
    } cases[] = {{8, 7},
                 // Level 0 would make the page of 423 pixels 13 pixels: level 1 instead.
                 {1, 1},
                 // Nothing chosen.
                 {0, 5}};
    for (const auto& c : cases) {
        TZoomWorld world;
        auto window = TZoomWorld::NewWindow({40, 40, 340, 440});
        EVView* view = NewZoomView(window.get());
        auto* zoom = NewView<TZoomStatusView>(window.get(), kZoomStatusViewId, {280, 0, 296, 60});
        zoom->DoPostCreate(nullptr);
        world.Platform().SetPopupChoice(c.item);
        KEvent event(nullptr);
        EXPECT_TRUE(zoom->DoMouseDown({5, 5}, event, nullptr)) << c.item;
        EXPECT_EQ(c.level, view->GetZoomLevel()) << c.item;
    }
}

} // namespace EVViewZoomTestFile
