#include "framework/KTracker.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KView.h"
#include "framework/tests/ViewTestSupport.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace KTrackerTestFile {

namespace {

// The screen position of a point of the view (what the mouse reports there).
Point16 ScreenPoint(KView& view, Point32 point) {
    view.InvalidateFocus();
    EXPECT_TRUE(view.Focus(true, nullptr));
    Point16 where = view.ViewToPortPoint(point);
    view.GetWindowPeer()->LocalToGlobal(where);
    return where;
}

std::string P(Point32 p) {
    return std::to_string(p.v) + "," + std::to_string(p.h);
}

// A drag as the mouse makes it: each "is tracking done?" moves the mouse to the next screen
// point and answers no; once the points are used up the button is released.
struct TDrag {
    THeadlessPlatform& platform;
    std::vector<Point16> path;
    size_t next = 0;

    bool Done() {
        if (next >= path.size()) return true;
        platform.SetMouse(path[next++]);
        return false;
    }
};

// One `TrackMouse` call as the tracker saw it.
struct TStep {
    std::string tracker;
    int32_t phase;
    Point32 anchor, previous, current;
    bool changed;
};

std::string Text(const TStep& step) {
    std::ostringstream text;
    text << step.tracker << " phase " << step.phase << " anchor " << step.anchor << " previous " << step.previous
         << " current " << step.current << " changed " << step.changed;
    return text.str();
}

// What the trackers of a test saw, kept outside them: the loop deletes trackers it replaced.
struct TTrackLog {
    std::vector<TStep> steps;
    std::vector<std::string> feedback; // "<name> show|hide phase <anchor> <previous> <current>"
    std::vector<std::string> deleted;  // "<name>" or "<name> committed"
};

// A tracker that records what it is asked, follows a scripted drag and can hand over to
// another tracker or fail at a chosen phase.
class TRecordingTracker : public KTracker {
public:
    TRecordingTracker(std::string name, TTrackLog& log, TDrag* drag, KView* view, Point32 start,
                      KView* scroller = nullptr, bool canUndo = false)
        : KTracker(1500, nullptr, canUndo, false, nullptr, view, scroller, start), fName(std::move(name)),
          fLog(log), fDrag(drag) {}
    ~TRecordingTracker() override { fLog.deleted.push_back(fName + (IsCommitted() ? " committed" : "")); }

    bool IsTrackingDone() override { return fDrag ? fDrag->Done() : KTracker::IsTrackingDone(); }
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool, bool show) override {
        fLog.feedback.push_back(fName + (show ? " show " : " hide ") + std::to_string(phase) + " " + P(anchor) +
                                " " + P(previous) + " " + P(current));
    }
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current, bool moved) override {
        fLog.steps.push_back({fName, phase, anchor, previous, current, moved});
        ++fCalls;
        if (phase == fFailPhase) Failure(-1, 0);
        if (fHandOver && phase == kTrackContinue && fCalls == fHandOverAtCall) return fHandOver;
        return KTracker::TrackMouse(phase, anchor, previous, current, moved);
    }
    void DoIt() override { fLog.deleted.push_back(fName + " done"); }

    /// At the n-th `TrackMouse` call (phase 1) the tracker answers `next`.
    void HandOverAt(int n, KTracker* next) {
        fHandOverAtCall = n;
        fHandOver = next;
    }
    void FailAt(int32_t phase) { fFailPhase = phase; }
    void MoveTo(Point32 current) { fCurrent = current; }
    const std::string& Name() const { return fName; }

private:
    std::string fName;
    TTrackLog& fLog;
    TDrag* fDrag;
    int fCalls = 0;
    int fHandOverAtCall = 0;
    KTracker* fHandOver = nullptr;
    int32_t fFailPhase = -1;
};

// A tracker's state as another tracker takes it over.
struct TTrackState {
    int32_t phase = -1;
    Point16 threshold;
    Point32 points[6]; // anchor, previous, current, shown anchor, shown previous, shown current
};

TTrackState StateOf(const KTracker& t) {
    return {t.GetPhase(),
            t.GetThreshold(),
            {t.GetAnchor(), t.GetPrevious(), t.GetCurrent(), t.GetShownAnchor(), t.GetShownPrevious(),
             t.GetShownCurrent()}};
}

// Keeps the state of the tracker it takes over from and its own right afterwards.
class TTakingOverTracker final : public TRecordingTracker {
public:
    using TRecordingTracker::TRecordingTracker;
    void CopyTrackState(KTracker* other) override {
        if (other) fGiven = StateOf(*other);
        KTracker::CopyTrackState(other);
        if (other) fTaken = StateOf(*this);
    }
    TTrackState fGiven, fTaken;
};

// A scroll view for trackers: records how it is scrolled; the amount for a point outside it is
// fixed; linked views take the vertical part of a delta.
class TTestScroller : public KView, public KTrackerScroller {
public:
    TTestScroller(std::vector<std::string>& record, std::string name) : fRecord(record), fName(std::move(name)) {}

    Point32 GetScrollPosition() override { return fPosition; }
    Point32 GetScrollLimit() override { return fLimit; }
    int32_t CountLinkedScrollers() override { return int32_t(fLinked.size()) + 1; }
    KTrackerScroller* GetLinkedScroller(int32_t index) override {
        return index == 1 ? this : fLinked.at(size_t(index - 2));
    }
    Point32 GetLinkedShare(KTrackerScroller& linked, Point32 delta) override {
        return &linked == this ? delta : Point32{delta.v, 0};
    }
    void ScrollBy(Point32 delta, bool redraw, bool isScroller, bool) override {
        fRecord.push_back(fName + " ScrollBy " + P(delta) + (redraw ? " redraw" : "") + (isScroller ? " scroller" : ""));
    }
    Point32 GetAutoScrollAmount(Point32) override { return fAmount; }

    Point32 fPosition, fLimit, fAmount{7, -3};
    std::vector<KTrackerScroller*> fLinked;

private:
    std::vector<std::string>& fRecord;
    std::string fName;
};

// A window at (0, 0) of 100 x 100 on the headless screen, shown.
class KTrackerTest : public ::testing::Test {
protected:
    KTrackerTest() : fWindow(window_test::NewListedWindow({0, 0, 100, 100})) { fWindow->Open(); }

    THeadlessPlatform& Platform() { return fWorld.Platform(); }
    KApplication& Application() { return fWorld.Application(); }
    /// A drag through these points of the view.
    TDrag DragThrough(KView& view, const std::vector<Point32>& points) {
        TDrag drag{Platform(), {}};
        for (Point32 p : points) drag.path.push_back(ScreenPoint(view, p));
        return drag;
    }

    window_test::TWindowWorld fWorld;
    std::unique_ptr<KWindow> fWindow;
    TTrackLog fLog;
};

} // namespace

TEST_F(KTrackerTest, StartsAtItsPointAndDrawsOnItsViewsPortOrTheScreen) {
    KTracker onScreen(1500, nullptr, false, false, nullptr, nullptr, nullptr, {3, 4});
    EXPECT_TRUE(onScreen.IsMouseCommand());
    EXPECT_EQ((Point32{3, 4}), onScreen.GetAnchor());
    EXPECT_EQ((Point32{3, 4}), onScreen.GetPrevious());
    EXPECT_EQ((Point32{3, 4}), onScreen.GetCurrent());
    EXPECT_EQ(kTrackBegin, onScreen.GetPhase());
    EXPECT_EQ(Platform().GetScreenPort(), onScreen.GetPort());
    KTracker inWindow(1500, nullptr, false, false, nullptr, fWindow.get(), nullptr, {3, 4});
    EXPECT_EQ(fWindow->GetWindowPeer()->GetPort(), inWindow.GetPort());
}

TEST_F(KTrackerTest, ADragReleasedOutsideItsViewGivesNoCommand) {
    KTracker tracker(1500, nullptr, false, false, nullptr, fWindow.get(), nullptr, {3, 4});
    KTracker onScreen(1500, nullptr, false, false, nullptr, nullptr, nullptr, {3, 4});
    struct Case {
        KTracker* tracker;
        int32_t phase;
        Point32 current;
        bool goesOn;
    };
    const Case kCases[] = {
        {&tracker, kTrackEnd, {50, 50}, true},   {&tracker, kTrackEnd, {100, 100}, true}, // edges included
        {&tracker, kTrackEnd, {101, 50}, false}, {&tracker, kTrackContinue, {500, 500}, true},
        {&onScreen, kTrackEnd, {50, 50}, false}, {&onScreen, kTrackBegin, {50, 50}, true},
    };
    for (const Case& c : kCases) {
        Point32 anchor{3, 4}, previous = anchor, current = c.current;
        KCommand* next = c.tracker->TrackMouse(c.phase, anchor, previous, current, true);
        EXPECT_EQ(c.goesOn ? c.tracker : nullptr, next)
            << c.phase << " " << c.current.v << "," << c.current.h;
    }
}

TEST_F(KTrackerTest, AReleaseOutsideTheViewEndsTheLoopWithoutACommand) {
    // Not pinned, the drag leaves the view; pinned, it stays inside and the tracker remains.
    for (bool pin : {false, true}) {
        TTrackLog log;
        TDrag drag = DragThrough(*fWindow, {{50, 50}, {150, 60}});
        auto* tracker = new TRecordingTracker("t", log, &drag, fWindow.get(), {10, 10});
        tracker->SetPinToView(pin);
        KTracker* result = Application().TrackMouse({10, 10}, {1, 1}, tracker);
        EXPECT_EQ(pin ? tracker : nullptr, result) << pin;
        EXPECT_EQ(pin ? std::vector<std::string>{} : std::vector<std::string>{"t"}, log.deleted) << pin;
        EXPECT_FALSE(Application().IsTracking());
        EXPECT_EQ(nullptr, GetCurrentTracker());
        delete result;
    }
}

// A press, a move and the release that all waited together (a quick drag): the tracker begins
// with the button already up and takes one step to where it went up before it ends. A release
// that no longer waits (another loop took it) ends the tracker where it began.
TEST_F(KTrackerTest, ADragWhoseReleaseWaitsEndsWhereTheButtonWentUp) {
    KView* view = view_test::NewView(fWindow.get(), {10, 20, 60, 90}); // extent {0, 0, 50, 70}
    const Point32 start{20, 30}, released{25, 50};
    for (const bool waiting : {true, false}) {
        TTrackLog log;
        Platform().SetButtonsDown(false, false);
        Platform().SetMouse(ScreenPoint(*view, released));
        Platform().SetMouseUpWaiting(waiting);
        auto* tracker = new TRecordingTracker("t", log, nullptr, view, start);
        KTracker* result = Application().TrackMouse(start, {1, 1}, tracker);
        ASSERT_EQ(tracker, result) << waiting;
        ASSERT_FALSE(log.steps.empty()) << waiting;
        EXPECT_EQ(waiting ? 3u : 2u, log.steps.size()) << waiting; // begin, (one step,) end
        EXPECT_EQ(kTrackEnd, log.steps.back().phase) << waiting;
        EXPECT_EQ(waiting ? released : start, log.steps.back().current) << waiting;
        EXPECT_EQ(waiting, tracker->HasMoved()) << waiting;
        delete result;
    }
    Platform().SetMouseUpWaiting(false);
}

TEST_F(KTrackerTest, AClickWithoutMovementEndsAtTheAnchor) {
    // Movement less than the threshold in both axes is no movement: the end sees the anchor.
    KView* view = view_test::NewView(fWindow.get(), {10, 20, 60, 90}); // extent {0, 0, 50, 70}
    const Point32 start{20, 30};
    struct Case {
        Point16 threshold;
        std::vector<Point32> path;
        bool moved;
        Point32 end;
    };
    const Case kCases[] = {
        {{1, 1}, {}, false, start},
        {{1, 1}, {start, start}, false, start},
        {{4, 4}, {{22, 31}, {21, 27}}, false, start}, // within the threshold
        {{4, 4}, {{22, 34}}, true, {22, 34}},         // 4 to the right: moved
        {{1, 1}, {{25, 30}, {26, 33}}, true, {26, 33}},
    };
    for (const Case& c : kCases) {
        TTrackLog log;
        TDrag drag = DragThrough(*view, c.path);
        auto* tracker = new TRecordingTracker("t", log, &drag, view, start);
        KTracker* result = Application().TrackMouse(start, c.threshold, tracker);
        ASSERT_EQ(tracker, result);
        ASSERT_FALSE(log.steps.empty());
        const TStep& last = log.steps.back();
        EXPECT_EQ(kTrackEnd, last.phase) << Text(last);
        EXPECT_EQ(start, last.anchor) << Text(last);
        EXPECT_EQ(c.end, last.previous) << Text(last);
        EXPECT_EQ(c.end, last.current) << Text(last);
        EXPECT_EQ(c.moved, tracker->HasMoved()) << Text(last);
        EXPECT_EQ(c.path.size() + 2, log.steps.size()); // begin, one step per move, end
        delete result;
    }
}

TEST_F(KTrackerTest, AnApplicationThatCannotInteractEndsTheDragAtOnce) {
    KView* view = view_test::NewView(fWindow.get(), {10, 20, 60, 90});
    TDrag drag = DragThrough(*view, {{30, 40}, {35, 45}});
    auto* tracker = new TRecordingTracker("t", fLog, &drag, view, {20, 30});
    Application().SetActive(false, false);
    KTracker* result = Application().TrackMouse({20, 30}, {1, 1}, tracker);
    Application().SetActive(true, false);
    EXPECT_EQ(tracker, result);
    ASSERT_EQ(2u, fLog.steps.size()); // begin and end, no step while the button is held
    EXPECT_EQ(kTrackEnd, fLog.steps[1].phase);
    EXPECT_EQ((Point32{20, 30}), fLog.steps[1].current);
    delete result;
}

TEST_F(KTrackerTest, WithPinToViewTheCurrentPointNeverLeavesTheView) {
    KView* view = view_test::NewView(fWindow.get(), {10, 20, 60, 90}); // extent {0, 0, 50, 70}
    const Rect32 extent = view->CalcExtent();
    const std::vector<Point32> path = {{-20, -30}, {30, 85}, {70, 40}, {-5, 200}, {25, 35}};
    for (bool pin : {true, false}) {
        TTrackLog log;
        TDrag drag = DragThrough(*view, path);
        auto* tracker = new TRecordingTracker("t", log, &drag, view, {25, 35});
        tracker->SetPinToView(pin);
        delete Application().TrackMouse({25, 35}, {1, 1}, tracker);
        int outside = 0;
        for (const TStep& step : log.steps) outside += extent.ContainsPoint(step.current) ? 0 : 1;
        EXPECT_EQ(pin ? 0 : 4, outside) << pin; // not pinned, the drag does leave the view
    }
}

TEST_F(KTrackerTest, AnotherTrackerTakesOverThePhaseThresholdAndTheSixPoints) {
    KView* view = view_test::NewView(fWindow.get(), {10, 20, 60, 90});
    TDrag drag = DragThrough(*view, {{22, 33}, {30, 40}, {31, 45}});
    auto* first = new TRecordingTracker("first", fLog, &drag, view, {20, 30});
    auto* second = new TTakingOverTracker("second", fLog, &drag, view, {0, 0});
    first->HandOverAt(3, second); // begin, continue, continue: hands over

    KTracker* result = Application().TrackMouse({20, 30}, {3, 2}, first);
    EXPECT_EQ(second, result);
    EXPECT_EQ(std::vector<std::string>{"first"}, fLog.deleted); // the replaced one is deleted
    const TTrackState& before = second->fGiven;
    const TTrackState& after = second->fTaken;
    EXPECT_EQ(kTrackContinue, before.phase);
    EXPECT_EQ(before.phase, after.phase);
    EXPECT_EQ((Point16{3, 2}), before.threshold);
    EXPECT_EQ(before.threshold, after.threshold);
    // Anchor, previous, current, then the points the feedback was shown with.
    const Point32 expected[6] = {{20, 30}, {22, 33}, {30, 40}, {20, 30}, {20, 30}, {22, 33}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(expected[i], before.points[i]) << i;
        EXPECT_EQ(before.points[i], after.points[i]) << i;
    }
    // The new tracker goes on from there: the next move and the end are its own.
    ASSERT_EQ(5u, fLog.steps.size());
    EXPECT_EQ("second", fLog.steps[3].tracker);
    EXPECT_EQ((Point32{30, 40}), fLog.steps[3].previous);
    EXPECT_EQ((Point32{31, 45}), fLog.steps[3].current);
    EXPECT_EQ(kTrackEnd, fLog.steps[4].phase);
    delete result;
}

TEST_F(KTrackerTest, FeedbackIsDrawnOnceAndRemovedWhereItWasDrawn) {
    TRecordingTracker tracker("t", fLog, nullptr, fWindow.get(), {5, 5});
    tracker.ShowFeedback(true, false); // not shown: nothing to hide
    tracker.ShowFeedback(true, true);
    tracker.ShowFeedback(true, true); // shown already
    EXPECT_TRUE(tracker.IsFeedbackShown());
    tracker.MoveTo({9, 9});
    tracker.ShowFeedback(true, false); // removed where it was drawn
    tracker.ShowFeedback(false, true); // drawn at the new point, but unchanged: not remembered
    tracker.ShowFeedback(true, false);
    const std::vector<std::string> expected = {"t show 0 5,5 5,5 5,5", "t hide 0 5,5 5,5 5,5",
                                               "t show 0 5,5 5,5 9,9", "t hide 0 5,5 5,5 5,5"};
    EXPECT_EQ(expected, fLog.feedback);
    EXPECT_FALSE(tracker.IsFeedbackShown());
}

TEST_F(KTrackerTest, ResettingTheFeedbackHidesItForgetsTheViewAndTakesTheMouse) {
    TRecordingTracker tracker("t", fLog, nullptr, fWindow.get(), {5, 5});
    tracker.ShowFeedback(true, true);
    Platform().SetMouse({300, 200}); // h, v on the screen
    tracker.ResetFeedback();
    EXPECT_EQ((std::vector<std::string>{"t show 0 5,5 5,5 5,5", "t hide 0 5,5 5,5 5,5"}), fLog.feedback);
    EXPECT_EQ(nullptr, tracker.GetView());
    EXPECT_EQ((Point32{200, 300}), tracker.GetCurrent());
    tracker.ResetFeedback(); // hidden already: nothing more is drawn
    EXPECT_EQ(2u, fLog.feedback.size());
}

TEST_F(KTrackerTest, AConstrainingTrackerAdjustsEveryPoint) {
    // A horizontal-only drag: the constraint keeps the anchor's vertical coordinate.
    class THorizontalTracker final : public TRecordingTracker {
    public:
        using TRecordingTracker::TRecordingTracker;
        void TrackConstrain(int32_t, Point32 anchor, Point32, Point32& next, bool) override { next.v = anchor.v; }
    };
    KView* view = view_test::NewView(fWindow.get(), {10, 20, 60, 90});
    TDrag drag = DragThrough(*view, {{30, 40}, {45, 50}});
    auto* tracker = new THorizontalTracker("t", fLog, &drag, view, {20, 30});
    tracker->SetConstrain(true);
    delete Application().TrackMouse({20, 30}, {1, 1}, tracker);
    ASSERT_EQ(4u, fLog.steps.size());
    const int32_t kHorizontal[] = {30, 40, 50, 50};
    for (size_t i = 0; i < fLog.steps.size(); ++i) {
        EXPECT_EQ(20, fLog.steps[i].current.v) << Text(fLog.steps[i]);
        EXPECT_EQ(kHorizontal[i], fLog.steps[i].current.h) << Text(fLog.steps[i]);
    }
}

TEST_F(KTrackerTest, APointOutsideTheScrollerScrollsTheLinkedViews) {
    std::vector<std::string> scrolled;
    auto* scroller = new TTestScroller(scrolled, "scroller");
    scroller->InitView(nullptr, fWindow.get(), {0, 0}, {50, 50}, kSizeKeepCurrent, kSizeKeepCurrent);
    TTestScroller linked(scrolled, "linked");
    scroller->fLinked.push_back(&linked);
    struct Case {
        Rect32 content; // the tracked view's frame in the scroller
        Point32 mouse;  // in the content's coordinates
        bool pin;
        std::vector<std::string> scrolls;
        Point32 current;
    };
    const Case kCases[] = {
        {{0, 0, 200, 200}, {30, 30}, true, {}, {30, 30}}, // inside the scroller
        {{0, 0, 200, 200},
         {80, 30},
         true,
         {"scroller ScrollBy 7,-3 redraw scroller", "linked ScrollBy 7,0 redraw"},
         {87, 27}},
        {{0, 0, 40, 40}, {80, 30}, true, {}, {40, 30}}, // pinned into the content, inside the scroller
        {{0, 0, 40, 40},
         {80, 30},
         false,
         {"scroller ScrollBy 7,-3 redraw scroller", "linked ScrollBy 7,0 redraw"},
         {87, 27}},
    };
    for (const Case& c : kCases) {
        KView* content = view_test::NewView(scroller, c.content);
        TTrackLog log;
        TDrag drag = DragThrough(*content, {c.mouse});
        auto* tracker = new TRecordingTracker("t", log, &drag, content, {10, 10}, scroller);
        tracker->SetPinToView(c.pin);
        scrolled.clear();
        delete Application().TrackMouse({10, 10}, {1, 1}, tracker);
        EXPECT_EQ(c.scrolls, scrolled) << c.mouse;
        ASSERT_EQ(3u, log.steps.size());
        EXPECT_EQ(c.current, log.steps[1].current) << c.mouse;
        scroller->RemoveSubView(content);
        delete content;
    }
}

// A quick drag whose release waits outside the scroller: its one step goes to where the button
// went up and scrolls nothing (a scroll would carry the point back toward the scroller).
TEST_F(KTrackerTest, AStepToAWaitingReleaseOutsideTheScrollerScrollsNothing) {
    std::vector<std::string> scrolled;
    auto* scroller = new TTestScroller(scrolled, "scroller");
    scroller->InitView(nullptr, fWindow.get(), {0, 0}, {50, 50}, kSizeKeepCurrent, kSizeKeepCurrent);
    KView* content = view_test::NewView(scroller, {0, 0, 200, 200});
    const Point32 start{10, 10}, released{30, 80};
    Platform().SetButtonsDown(false, false);
    Platform().SetMouse(ScreenPoint(*content, released));
    Platform().SetMouseUpWaiting(true);
    TTrackLog log;
    auto* tracker = new TRecordingTracker("t", log, nullptr, content, start, scroller);
    delete Application().TrackMouse(start, {1, 1}, tracker);
    Platform().SetMouseUpWaiting(false);
    EXPECT_EQ(std::vector<std::string>{}, scrolled);
    ASSERT_EQ(3u, log.steps.size()); // begin, the step, end
    EXPECT_EQ(released, log.steps[1].current);
    EXPECT_EQ(released, log.steps.back().current);
}

TEST_F(KTrackerTest, AFailingStepFreesTheTrackersStillHeld) {
    KView* view = view_test::NewView(fWindow.get(), {10, 20, 60, 90});
    struct Case {
        const char* name;
        int32_t failPhase; // of the second tracker when there is one, else of the first
        bool handOver;
        std::vector<std::string> deleted;
    };
    const Case kCases[] = {
        {"fails at the start", kTrackBegin, false, {"first committed"}},
        {"fails at the end", kTrackEnd, false, {"first committed"}},
        {"the replacement fails", kTrackEnd, true, {"first", "second committed"}},
    };
    for (const Case& c : kCases) {
        TTrackLog log;
        TDrag drag = DragThrough(*view, {{22, 33}, {30, 40}});
        auto* first = new TRecordingTracker("first", log, &drag, view, {20, 30});
        if (c.handOver) {
            auto* second = new TRecordingTracker("second", log, &drag, view, {0, 0});
            second->FailAt(c.failPhase);
            first->HandOverAt(2, second);
        } else {
            first->FailAt(c.failPhase);
        }
        EXPECT_FAILURE(Application().TrackMouse({20, 30}, {1, 1}, first), -1);
        EXPECT_EQ(c.deleted, log.deleted) << c.name;
        EXPECT_FALSE(Application().IsTracking()) << c.name;
        EXPECT_EQ(nullptr, GetCurrentTracker()) << c.name;
    }
}

TEST_F(KTrackerTest, AViewThatCannotBeFocusedEndsTheDragWithMinusOne) {
    auto hidden = window_test::NewListedWindow({0, 0, 100, 100}); // never shown: no peer
    auto* tracker = new TRecordingTracker("t", fLog, nullptr, hidden.get(), {5, 5});
    EXPECT_FAILURE(Application().TrackMouse({5, 5}, {1, 1}, tracker), -1);
    EXPECT_EQ(std::vector<std::string>{"t committed"}, fLog.deleted);
}

TEST_F(KTrackerTest, AProcessedTrackerIsPerformedByItsContextWhenItEndsWithItself) {
    KView* view = view_test::NewView(fWindow.get(), {10, 20, 60, 90});
    struct Case {
        bool pin;
        std::vector<std::string> log;
        bool kept;
    };
    // Pinned, the release stays inside: the tracker is done and kept for undo. Not pinned, the
    // release lies outside: no command, the tracker is deleted.
    const Case kCases[] = {{true, {"t done"}, true}, {false, {"t"}, false}};
    for (const Case& c : kCases) {
        TTrackLog log;
        TDrag drag = DragThrough(*view, {{30, 40}, {80, 40}});
        auto* tracker = new TRecordingTracker("t", log, &drag, view, {20, 30}, nullptr, true);
        tracker->SetPinToView(c.pin);
        Application().PostEvent(tracker);
        Application().ProcessNextEvent();
        EXPECT_EQ(c.log, log.deleted) << c.pin;
        EXPECT_EQ(c.kept ? 1 : 0, Application().CountCommands()) << c.pin;
        Application().FreeUndoList();
    }
}

TEST_F(KTrackerTest, AProcessedTrackerWithoutAContextIsFreedWithoutBeingPerformed) {
    KView* view = view_test::NewView(fWindow.get(), {10, 20, 60, 90});
    TDrag drag = DragThrough(*view, {{30, 40}, {35, 45}});
    // Made with no target while no application was there to stand in for it: no context.
    KApplicationServices* application = GetApplicationServices();
    SetApplicationServices(nullptr);
    auto* tracker = new TRecordingTracker("t", fLog, &drag, view, {20, 30});
    SetApplicationServices(application);
    ASSERT_EQ(nullptr, tracker->GetContext());
    Application().PostEvent(tracker);
    Application().ProcessNextEvent();
    EXPECT_EQ(std::vector<std::string>{"t"}, fLog.deleted) << "freed, never done";
}

TEST(KAutoScrollTracker, TheContentFollowsTheMouseWithinTheScrollRange) {
    window_test::TWindowWorld world;
    std::vector<std::string> scrolled;
    TTestScroller scroller(scrolled, "scroller");
    struct Case {
        Point32 position, limit, anchor, current;
        Point32 amount; // scrolled by
    };
    const Case kCases[] = {
        {{10, 10}, {100, 100}, {50, 50}, {55, 30}, {-5, 20}},    // T - d inside 0..L
        {{10, 10}, {100, 100}, {50, 50}, {100, -200}, {-10, 90}}, // limited to 0 and to L
        {{0, 100}, {100, 100}, {50, 50}, {40, 40}, {10, 0}},     // at the limit already
    };
    for (const Case& c : kCases) {
        KAutoScrollTracker tracker(1600, nullptr, nullptr, &scroller, c.anchor);
        scroller.fPosition = c.position;
        scroller.fLimit = c.limit;
        scrolled.clear();
        Point32 anchor = c.anchor, previous = c.anchor, current = c.current;
        EXPECT_EQ(&tracker, tracker.TrackMouse(kTrackContinue, anchor, previous, current, true));
        EXPECT_EQ(std::vector<std::string>{"scroller ScrollBy " + P(c.amount) + " redraw scroller"}, scrolled)
            << c.current;
        EXPECT_EQ(c.current + c.amount, current) << c.current;
        EXPECT_EQ(current, anchor);
        EXPECT_EQ(current, previous);
    }
    // Not moved yet: nothing scrolls.
    KAutoScrollTracker tracker(1600, nullptr, nullptr, &scroller, {0, 0});
    scrolled.clear();
    Point32 anchor, previous, current{5, 5};
    EXPECT_EQ(&tracker, tracker.TrackMouse(kTrackContinue, anchor, previous, current, false));
    EXPECT_TRUE(scrolled.empty());
    EXPECT_FALSE(tracker.CanUndo());
    EXPECT_FALSE(tracker.CausesChange());
}

TEST(KAutoScrollTracker, WithoutAScrollerTheDragEndsAtOnce) {
    window_test::TWindowWorld world;
    KAutoScrollTracker tracker(1600, nullptr, nullptr, nullptr, {0, 0});
    Point32 anchor, previous, current;
    EXPECT_EQ(nullptr, tracker.TrackMouse(kTrackBegin, anchor, previous, current, false));
}

}  // namespace KTrackerTestFile
