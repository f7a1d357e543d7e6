// The scroll view: limits from the content, scrolling by parts with steps and snapping, scroll
// views linked through a shared bar, revealing and autoscrolling, keys, the hand tool, the
// stream; the split bar and its tracker.
#include "controls/KScrollView.h"

#include "controls/KScrollBar.h"
#include "controls/StandardControls.h"
#include "controls/Toolbars.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/KEvent.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KScrollViewTestFile {

using namespace control_test;

namespace {

/// A pane that keeps the commands posted below it.
class TPostLogView final : public KView {
public:
    // The emplace takes ownership of the raw pointer, so a posted command lives as long as the
    // pane. Tests rely on this: they fetch trackers from `fPosted` and drive them by hand after
    // the mouse handler has returned.
    void PostCommand(KCommand* command) override { fPosted.emplace_back(command); }
    std::vector<std::unique_ptr<KCommand>> fPosted;
};

/// A recording peer that also records the rectangles it scrolls: "v h dv dh" (port rectangle
/// top-left and the distances).
class TScrollingPeer final : public view_test::TRecordingPeer {
public:
    void ScrollRect(const Rect16& rect, int16_t dh, int16_t dv) override {
        // The parameters come as `dh` before `dv`, but the record writes the vertical distance
        // first, in the order the expected strings use.
        fScrolls.push_back(std::to_string(rect.top) + " " + std::to_string(rect.left) + " " + std::to_string(dv) +
                           " " + std::to_string(dh));
    }
    std::vector<std::string> fScrolls;
};

/// The headless platform and a shown window over a `TControlPort` whose peer scrolls, holding a
/// pane of 200 x 300 that keeps what is posted.
struct TScrollingScene {
    // Members are destroyed in reverse order, so the window goes while the platform still exists.
    // Declaring the platform after the window would turn that round.
    THeadlessPlatform platform{"/nowhere/tessera"};
    TScrollingPeer* peer = new TScrollingPeer;
    std::unique_ptr<KWindow> window{new KWindow};
    TPostLogView* pane = new TPostLogView;

    TScrollingScene() {
        peer->SetPort(new TControlPort);
        window->SetWindowPeer(peer);
        window->SetFrame({0, 0, 240, 320}, false, false);
        window->ComputeOrigin();
        pane->InitView(nullptr, window.get(), {0, 0}, {200, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
    }
};

/// A scroll view of 100 x 100 at (10, 10) in the scene's pane holding one subview of
/// `content`.
struct TScrollScene {
    TScrollingScene scene;
    KScrollView* scroller = new KScrollView;
    KView* content = nullptr;

    // Points are written vertical first. The default content is 250 high and 80 wide, so in a view
    // of 100 x 100 it can scroll by 150 down and not at all sideways.
    explicit TScrollScene(Point32 contentSize = {250, 80}) {
        scroller->InitView(nullptr, scene.pane, {10, 10}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        content = view_test::NewView(scroller, {0, 0, contentSize.v, contentSize.h});
    }
};

/// A key event of the character (with Ctrl when `command`).
struct TKey {
    KEvent event{nullptr};
    // The event is built on a null pointer and its fields are filled by hand, so a test needs no
    // real keyboard input.
    TKey(uint16_t character, bool command = false) {
        event.fCharacter = character;
        event.fCommandModifier = command;
    }
};

TEST(KScrollView, LimitsAreTheContentBeyondTheViewNeverNegative) {
    TScrollScene s({250, 80});
    EXPECT_EQ((Point32{250, 80}), s.scroller->GetContentSize());
    // Vertically 250 - 100 leaves 150. Horizontally 80 - 100 would be -20, which is raised to 0.
    EXPECT_EQ((Point32{150, 0}), s.scroller->GetScrollLimit());
    // A second subview further right widens the content.
    view_test::NewView(s.scroller, {20, 90, 40, 180});
    // The second subview ends at column 180, so the horizontal limit becomes 180 - 100 = 80. It
    // ends at row 40, above the first one's 250, so the vertical limit stays.
    EXPECT_EQ((Point32{150, 80}), s.scroller->GetScrollLimit());
    // Scrolling is kept within the limits.
    s.scroller->ScrollBy(Point32{500, -20}, false, false);
    // Each axis is limited on its own: 500 is cut to the limit of 150 and -20 is raised to 0.
    EXPECT_EQ((Point32{150, 0}), s.scroller->GetTranslation());
}

TEST(KScrollView, ScrollByPartMovesByLineOrPageAndSnapsToTheStep) {
    struct Case {
        const char* name;
        bool snap;
        int32_t start;
        int16_t part;
        // `distance` is what the view's `ScrollByPart` returns, `position` where the bar's
        // `ScrollByPart` leaves the view. They are separate because the returned distance may
        // reach beyond the limits.
        int32_t distance, position;
    };
    // A page is the view's height less one step, 100 - 16 = 84. Snapping ends on a multiple of 16,
    // rounded back towards the start of the move: 84 becomes 80 going down, while 90 - 84 = 6
    // becomes 16 going up, a distance of -74. In the last case the distance stays 84 although only
    // 50 remain before the limit of 150.
    const Case cases[] = {
        {"line down", false, 0, kLineDownPart, 16, 16},
        {"line up at the top", false, 0, kLineUpPart, -16, 0},
        {"page down", false, 0, kPageDownPart, 84, 84},
        {"snapped page down", true, 0, kPageDownPart, 80, 80},
        {"snapped page up", true, 90, kPageUpPart, -74, 16},
        {"snapped page up below the top", true, 50, kPageUpPart, -50, 0},
        {"page down past the limit", false, 100, kPageDownPart, 84, 150},
    };
    for (const Case& c : cases) {
        TScrollScene s;
        auto* bar = s.scroller->MakeScrollBar(kVerticalBar);
        // The start goes in before the case's snapping is turned on, since starts such as 90 and
        // 50 are not multiples of the step.
        s.scroller->SetTranslation({c.start, 0}, false);
        bar->SetValue(c.start, false);
        s.scroller->SetScrollSteps({16, 16}, false, c.snap);
        bar->ScrollByPart(c.part);
        EXPECT_EQ(c.position, s.scroller->GetTranslation().v) << c.name;
        EXPECT_EQ(c.position, bar->GetValue()) << c.name << ": the bar follows";
        // The first scroll has moved the view, so it is put back for the second check. Snapping is
        // off while that happens, so that an unaligned start is kept as given, and is turned on
        // again before the distance is asked.
        s.scroller->SetScrollSteps({16, 16}, false, false);
        s.scroller->SetTranslation({c.start, 0}, false);
        s.scroller->SetScrollSteps({16, 16}, false, c.snap);
        EXPECT_EQ(c.distance, s.scroller->ScrollByPart(kVerticalBar, c.part)) << c.name;
    }
}

TEST(KScrollView, ScrollToValueSnapsExceptAtTheLimit) {
    TScrollScene s;
    s.scroller->SetScrollSteps({16, 16}, false, true);
    // The result is the correction made to the value asked for, not the distance scrolled: 37
    // snaps to 32, which gives 32 - 37 = -5 although the view moved from 0.
    EXPECT_EQ(-5, s.scroller->ScrollToValue(kVerticalBar, 37));
    EXPECT_EQ(32, s.scroller->GetTranslation().v);
    // 150 is no multiple of 16, but it is the limit. Snapping it to 144 would leave the last 6
    // rows out of reach.
    EXPECT_EQ(0, s.scroller->ScrollToValue(kVerticalBar, 150)) << "the limit stays";
    EXPECT_EQ(150, s.scroller->GetTranslation().v);
}

TEST(KScrollView, RemovingTheOnlySubviewScrollsBackToTheTop) {
    TScrollScene s;
    auto* bar = s.scroller->MakeScrollBar(kVerticalBar);
    s.scroller->SetTranslation({120, 0}, false);
    // Nobody set the bar here: `SetTranslation` passes the new position on to it.
    EXPECT_EQ(120, bar->GetValue());
    s.scroller->RemoveSubView(s.content);
    // A removed subview no longer belongs to the tree, so the test deletes it itself. `s.content`
    // dangles from here on and must not be used again.
    delete s.content;
    EXPECT_EQ((Point32{0, 0}), s.scroller->GetScrollLimit());
    // With no content both limits are 0, so the old translation of 120 can't stand. The bar has to
    // lose its maximum as well as its value, or it would still offer a range with nothing behind
    // it.
    EXPECT_EQ((Point32{0, 0}), s.scroller->GetTranslation());
    EXPECT_EQ(0, bar->GetMaximum());
    EXPECT_EQ(0, bar->GetValue());
}

TEST(KScrollView, ViewsSharingAHorizontalBarScrollTogetherOnlyAlongIt) {
    TScrollingScene scene;
    auto* first = new KScrollView;
    first->InitView(nullptr, scene.pane, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    view_test::NewView(first, {0, 0, 300, 400});
    auto* second = new KScrollView;
    second->InitView(nullptr, scene.pane, {0, 120}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    view_test::NewView(second, {0, 0, 300, 400});
    KScrollViewScrollBar* vertical = first->MakeScrollBar(kVerticalBar);
    KScrollViewScrollBar* shared = first->MakeScrollBar(kHorizontalBar);
    // Only the horizontal bar gets the second view. The vertical bar keeps driving the first one
    // alone, which the checks below depend on.
    shared->AttachScroller(second);
    // The count includes the view that is asked.
    ASSERT_EQ(2, first->CountLinkedViews());

    first->SetTranslation({50, 30}, true);
    // Pixels move against the translation, hence the negative distances. The second view lies at
    // column 120 of the pane, yet its record starts at 30, its own new translation: the rectangles
    // are in each view's scrolled coordinates.
    EXPECT_EQ((std::vector<std::string>{"50 30 -50 -30", "0 30 0 -30"}), scene.peer->fScrolls)
        << "each view moves its own visible pixels";
    EXPECT_EQ((Point32{50, 30}), first->GetTranslation());
    EXPECT_EQ((Point32{0, 30}), second->GetTranslation()) << "only the shared axis";
    EXPECT_EQ(30, shared->GetValue()) << "the shared bar moves once";
    EXPECT_EQ(50, vertical->GetValue());

    vertical->ScrollByPart(kLineDownPart);
    // Without steps set by the test a line is 16, so 50 becomes 66 here and 30 becomes 46 on the
    // shared bar below.
    EXPECT_EQ(66, first->GetTranslation().v);
    EXPECT_EQ(0, second->GetTranslation().v);
    shared->ScrollByPart(kLineDownPart);
    EXPECT_EQ(46, first->GetTranslation().h);
    EXPECT_EQ(46, second->GetTranslation().h);
    EXPECT_EQ(46, shared->GetValue());

    // Scrolling the second view moves the first along the shared bar.
    second->SetTranslation({0, 10}, true);
    // The link works in both directions but carries only the shared axis: the first view takes 10
    // horizontally and keeps its own 66, although the second was sent to row 0.
    EXPECT_EQ((Point32{66, 10}), first->GetTranslation());
    EXPECT_EQ(10, shared->GetValue());
}

TEST(KScrollView, BarsSitBesideTheRightAndBottomEdges) {
    TScrollScene s;
    s.scroller->SetBarInsets({4, 6, 0, 0});
    auto* vertical = s.scroller->MakeScrollBar(kVerticalBar);
    auto* horizontal = s.scroller->MakeScrollBar(kHorizontalBar);
    s.scroller->PositionScrollBars(false);
    const int32_t thickness = GetUIDefaults().lineMetric;
    // The bar overlaps the view's edges by one pixel at both ends. Its top is 10 + 4 - 1 = 13 and
    // its bottom 110 + 0 + 1 = 111, a length of 98. The horizontal bar runs likewise from 10 + 6 -
    // 1 = 15 to 111.
    EXPECT_EQ((Rect32{13, 110, 13 + 98, 110 + thickness}), vertical->GetFrame());
    EXPECT_EQ((Rect32{110, 15, 110 + thickness, 15 + 96}), horizontal->GetFrame());
    // Resizing the view moves the bars and takes new limits.
    s.scroller->SetFrame({10, 10, 60, 110}, false, true);
    // The view is now 50 high and ends at row 60, where the bar must follow. The limit grows to
    // 250 - 50 = 200.
    EXPECT_EQ(60, horizontal->GetFrame().top);
    EXPECT_EQ(200, s.scroller->GetScrollLimit().v);
}

TEST(KScrollView, RevealRectScrollsJustEnoughToShowTheMinimum) {
    struct Case {
        const char* name;
        int32_t start;
        Rect32 rect;
        Point32 minimum;
        int32_t position;
    };
    // The view shows 100 rows. To bring in 10 rows from 150 it must end at 160, so it starts at
    // 60. A rectangle of 5 rows caps the minimum at 5: 155 - 100 = 55. From below, the rows 70 to
    // 80 of the rectangle come in at the top, so the view starts at 70.
    const Case cases[] = {
        {"below: its first 10 rows come in", 0, {150, 0, 180, 10}, {10, 10}, 60},
        {"below, minimum larger than the rectangle", 0, {150, 0, 155, 10}, {10, 10}, 55},
        {"above: its last 10 rows come in", 100, {40, 0, 80, 10}, {10, 10}, 70},
        {"already shown", 50, {60, 0, 90, 10}, {10, 10}, 50},
    };
    for (const Case& c : cases) {
        TScrollScene s;
        s.scroller->SetTranslation({c.start, 0}, false);
        s.scroller->RevealRect(c.rect, c.minimum, false);
        EXPECT_EQ(c.position, s.scroller->GetTranslation().v) << c.name;
    }
}

TEST(KScrollView, AutoScrollAmountIsRoundedToStepsAndKeptInRange) {
    struct Case {
        const char* name;
        int32_t start;
        Point32 point;
        int32_t amount;
    };
    // Points are in content coordinates, so with a start of 50 the rows 50 to 150 are inside. The
    // overshoot is rounded up to whole steps of 16: 2 becomes 16 and 41 becomes 48. The range is
    // applied last and may leave a partial step, as with the 10 left between 140 and the limit of
    // 150.
    const Case cases[] = {
        {"inside", 50, {100, 50}, 0},
        {"just above: one step", 50, {48, 50}, -16},
        {"far above: rounded", 80, {80 - 41, 50}, -48},
        {"far above: no further than the top", 20, {20 - 90, 50}, -20},
        {"just below: one step", 0, {101, 50}, 16},
        {"far below: no further than the limit", 140, {240 + 90, 50}, 10},
    };
    for (const Case& c : cases) {
        TScrollScene s;
        s.scroller->SetTranslation({c.start, 0}, false);
        EXPECT_EQ((Point32{c.amount, 0}), s.scroller->GetAutoScrollAmount(c.point)) << c.name;
    }
}

TEST(KScrollView, KeysScrollHomeEndAndByPages) {
    TScrollScene s({250, 300});
    auto* vertical = s.scroller->MakeScrollBar(kVerticalBar);
    TKey end(kEndKey);
    EXPECT_TRUE(s.scroller->DoKeyEvent(end.event));
    // End goes to the limit on both axes, 250 - 100 and 300 - 100, although the view has only a
    // vertical bar.
    EXPECT_EQ((Point32{150, 200}), s.scroller->GetTranslation());
    TKey home(kHomeKey);
    EXPECT_TRUE(s.scroller->DoKeyEvent(home.event));
    EXPECT_EQ((Point32{0, 0}), s.scroller->GetTranslation());
    TKey pageDown(kPageDownKey);
    EXPECT_TRUE(s.scroller->DoKeyEvent(pageDown.event));
    EXPECT_EQ((Point32{84, 0}), s.scroller->GetTranslation());
    EXPECT_EQ(84, vertical->GetValue());
    // With Ctrl and no horizontal bar the page keys take the vertical bar.
    TKey commandPageUp(kPageUpKey, true);
    EXPECT_TRUE(s.scroller->DoCommandKey(commandPageUp.event));
    EXPECT_EQ((Point32{0, 0}), s.scroller->GetTranslation());
}

TEST(KScrollView, CtrlPageDownWithoutBarsDoesNothing) {
    TScrollScene s;
    TKey event(kPageDownKey, true);
    // The key counts as handled even when there is nothing to scroll, so a true result doesn't
    // mean that the view moved.
    EXPECT_TRUE(s.scroller->DoCommandKey(event.event)) << "taken";
    EXPECT_EQ((Point32{0, 0}), s.scroller->GetTranslation());
}

TEST(KScrollView, TheHandToolDragsTheContents) {
    TScrollingScene scene;
    TPostLogView* pane = scene.pane;
    auto* scroller = new KScrollView;
    scroller->InitView(nullptr, pane, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    view_test::NewView(scroller, {0, 0, 250, 80});
    EXPECT_EQ(-1, scroller->GetCursorID());
    // The hand tool becomes current through a listed toolbar that holds it.
    auto* tools = new TToolbarView;
    tools->InitView(nullptr, pane, {120, 0}, {21, 23}, kSizeKeepCurrent, kSizeKeepCurrent);
    tools->DoPostCreate(nullptr);
    TString255 name;
    name.SetText("Hand");
    tools->AddTool(kHandTool, 'h', name, kToolCommand, kHandTool, nullptr, -1);
    SelectTool(kHandTool, false);
    EXPECT_EQ(kHandCursor, scroller->GetCursorID());
    KEvent click(nullptr);
    EXPECT_TRUE(scroller->HandleMouseDown({50, 50}, click, nullptr));
    // The current tool is global, so it is put back before the first ASSERT that could leave the
    // test early. The tracker is already posted and goes on working without the tool.
    SelectTool(0, false);
    ASSERT_EQ(1u, pane->fPosted.size());
    // The pane still owns the tracker; the cast only checks its type.
    auto* tracker = dynamic_cast<KAutoScrollTracker*>(pane->fPosted[0].get());
    ASSERT_NE(nullptr, tracker);
    EXPECT_EQ(scroller, tracker->GetScroller());
    // Dragging up by 30 scrolls the contents down by 30.
    Point32 anchor{50, 50}, previous{50, 50}, current{20, 50};
    // The contents follow the mouse: from 50 to 20 is 30 rows up, so the translation grows from 0
    // to 30.
    tracker->TrackMouse(kTrackContinue, anchor, previous, current, true);
    EXPECT_EQ((Point32{30, 0}), scroller->GetTranslation());
}

TEST(KScrollView, StreamTakesBarsByIdStepsAndTheScrollFrame) {
    KUIDefaults& defaults = GetUIDefaults();
    // The defaults are global and changed only for building the tree. They are copied back right
    // after it, ahead of the first ASSERT.
    const KUIDefaults saved = defaults;
    defaults.look3D = 1;
    defaults.newShell = 1;
    THeadlessPlatform platform{"/nowhere/tessera"};
    RegisterStandardControls();

    ControlDescription bar;
    bar.view = {.className = "KScrollViewScrollBar", .id = 'barv', .location = {0, 100}, .size = {100, 16}};
    bar.classFields = [](TObjectStreamWriter& w) {
        w.WriteByte(0);
        w.WriteLong(0);
        w.WriteLong(0);
        w.WriteLong(0);
    };
    view_test::ViewDescription scrollView{.className = "KScrollView", .id = 'scrl', .location = {0, 0},
                                          .size = {100, 100}, .reference = 1};
    view_test::ViewDescription child{.location = {0, 0}, .size = {300, 50}};
    const auto bytes = view_test::StreamBytes([&](TObjectStreamWriter& w) {
        w.WriteShort(1);
        w.BeginObjectByName("KView");
        view_test::WriteHandlerFields(w, 'pane');
        view_test::ViewDescription root;
        root.size = {200, 300};
        view_test::WriteViewFields(w, root);
        // The count must match the objects that follow: the bar and the scroll view here, and the
        // single child further down.
        w.WriteShort(2);
        WriteControl(w, bar);
        w.BeginObjectByName("KScrollView");
        view_test::WriteHandlerFields(w, 'scrl');
        view_test::WriteViewFields(w, scrollView);
        // The vertical bar's id comes before the horizontal one's. The blank id stands for no bar,
        // so the horizontal one stays null.
        w.WriteOSType('barv');
        w.WriteOSType(kBlankId);
        w.WriteLong(0);
        w.WriteLong(0);
        // The scroll steps, vertical before horizontal.
        w.WriteLong(20);
        w.WriteLong(8);
        w.WriteByte(1);
        w.WriteByte(0);
        w.WriteRect32({0, 0, 0, 0});
        w.WriteByte(1);
        w.WriteShort(1);
        view_test::WriteView(w, child);
        w.EndObject();
        w.EndObject();
    });
    TResourceChain chain({{'View', 200, bytes}});
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    defaults = saved;
    auto* scroller = dynamic_cast<KScrollView*>(pane->FindSubView('scrl'));
    ASSERT_NE(nullptr, scroller);
    EXPECT_EQ(kScrollViewTypeKey, scroller->GetTypeKey());
    EXPECT_NE(nullptr, scroller->GetScrollBar(kVerticalBar)) << "found by id";
    EXPECT_EQ(nullptr, scroller->GetScrollBar(kHorizontalBar));
    EXPECT_EQ((Point32{20, 8}), scroller->GetScrollSteps());
    ASSERT_NE(nullptr, scroller->FindDrawer(kScrollFrameDrawerId));
    // The frame takes two pixels on each side, and two more at the bottom without a
    // horizontal bar; the bar beside it spans the frame.
    EXPECT_EQ((Point32{2, 2}), scroller->GetLocation());
    // The height loses 2 above and 2 below, 100 - 4 = 96. The width loses 2 on the left only, so
    // the view ends at 2 + 98 = 100, the column where the vertical bar begins.
    EXPECT_EQ((Point32{96, 98}), scroller->GetSize());
    EXPECT_EQ((Rect32{0, 0, 2, 0}), scroller->GetBarInsets());
    EXPECT_EQ(300 - 96, scroller->GetScrollLimit().v);
    // The insets are added to the view's edges before the overlap of one pixel: the top is 2 + 0 -
    // 1 = 1 and the bottom 98 + 2 + 1 = 101.
    EXPECT_EQ((Rect32{1, 100, 101, 100 + GetUIDefaults().lineMetric}),
              scroller->GetScrollBar(kVerticalBar)->GetFrame());
}

// Split bars -----------------------------------------------------------------------------------

/// Two panes side by side with a bar of 4 between them: before 0..100, bar 100..104, after
/// 104..300.
struct TSplitScene {
    TScrollingScene scene;
    TPostLogView* pane = scene.pane;
    KView* before = nullptr;
    KSplitBarView* bar = new KSplitBarView;
    KView* after = nullptr;

    TSplitScene() {
        before = view_test::NewView(pane, {0, 0, 200, 100});
        bar->InitView(nullptr, pane, {0, 100}, {200, 4}, kSizeKeepCurrent, kSizeKeepCurrent);
        after = view_test::NewView(pane, {0, 104, 200, 300});
        // This comes last because the bar looks for its neighbours here; both panes must already
        // lie in the parent.
        bar->DoPostCreate(nullptr);
    }

    // Presses the bar at a point in its own coordinates and returns the tracker it posted, which
    // the pane still owns. The result is null when nothing or another command was posted. The
    // checks are EXPECTs because a gtest ASSERT can't be used in a function that returns a value.
    KSplitTracker* Press(Point32 point) {
        KEvent click(nullptr);
        EXPECT_TRUE(bar->DoMouseDown(point, click, nullptr));
        EXPECT_EQ(1u, pane->fPosted.size());
        return pane->fPosted.empty() ? nullptr : dynamic_cast<KSplitTracker*>(pane->fPosted.back().get());
    }
};

TEST(KSplitBarView, TakesThePanesBesideItAndItsOrientationFromItsShape) {
    TSplitScene s;
    // The bar is 200 high and 4 wide, so it counts as upright.
    EXPECT_EQ(1, s.bar->GetOrientation());
    EXPECT_EQ(s.before, s.bar->GetPaneBefore());
    EXPECT_EQ(s.after, s.bar->GetPaneAfter());
    EXPECT_EQ(4, s.bar->GetCursorID());

    TControlScene scene;
    auto* lone = new KSplitBarView;
    lone->InitView(nullptr, scene.pane, {0, 0}, {4, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    view_test::NewView(scene.pane, {4, 0, 100, 200});
    // This bar lies flat at the top edge. It has a pane below it but none before it, and one
    // neighbour is not enough.
    EXPECT_FAILURE(lone->DoPostCreate(nullptr), -5);
}

TEST(KSplitBarView, DragPastTheMinimumStopsTwentyPixelsIntoThePaneBefore) {
    TSplitScene s;
    KSplitTracker* tracker = s.Press({10, 0});
    ASSERT_NE(nullptr, tracker);
    EXPECT_EQ(20, tracker->GetMinimum());
    // The bar's left edge may go up to 276. Its 4 pixels then end at 280, which leaves 20 of the
    // pane that ends at 300.
    EXPECT_EQ(100 + 196 - 20, tracker->GetMaximum());
    // Tracking points are in the pane's coordinates, so the press at column 0 of the bar is column
    // 100 here.
    Point32 anchor{10, 100}, previous{10, 100}, next{10, 3};
    // `TrackConstrain` changes `next` in place, from 3 to 20. It must run before `TrackMouse`,
    // which takes the point as the new position.
    tracker->TrackConstrain(kTrackContinue, anchor, previous, next, true);
    EXPECT_EQ(20, next.h);
    tracker->TrackMouse(kTrackContinue, anchor, previous, next, true);
    EXPECT_EQ(20, tracker->GetPosition());
    tracker->DoIt();
    // The outer edges at 0 and 300 stay where they are and the bar keeps its width of 4; only the
    // edges that meet at the bar move.
    EXPECT_EQ((Rect32{0, 0, 200, 20}), s.before->GetFrame());
    EXPECT_EQ((Rect32{0, 20, 200, 24}), s.bar->GetFrame());
    EXPECT_EQ((Rect32{0, 24, 200, 300}), s.after->GetFrame());
}

TEST(KSplitBarView, DragPastTheMaximumKeepsTwentyPixelsOfThePaneAfter) {
    TSplitScene s;
    KSplitTracker* tracker = s.Press({10, 0});
    ASSERT_NE(nullptr, tracker);
    Point32 anchor{10, 100}, previous{10, 100}, next{10, 299};
    tracker->TrackConstrain(kTrackContinue, anchor, previous, next, true);
    tracker->TrackMouse(kTrackContinue, anchor, previous, next, true);
    tracker->DoIt();
    // Column 299 is cut to the maximum of 276, and the bar fills 276 to 280.
    EXPECT_EQ(276, s.before->GetFrame().right);
    EXPECT_EQ((Rect32{0, 280, 200, 300}), s.after->GetFrame());
}

} // namespace

}  // namespace KScrollViewTestFile
