/*
 * Drives the time cursor and zoom trackers through simulated mouse drags and checks what they ask
 * of the time line. The fixture installs hooks that route the trackers' calls to a LinearTimeLine,
 * which computes times from positions and logs each request; the tests then compare the logs with
 * values worked out by hand. The hooks are process-wide state, so SetUp must install them before a
 * tracker runs and TearDown must put the earlier ones back.
 */
#include "scene/TTimeCursorTracker.h"
#include "scene/TTimeZoomTracker.h"

#include "components/ModuleBase.h"
#include "scene/TScene.h"
#include "scene/TimeLineHooks.h"
#include "scene/tests/TimeTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace TimeTrackerTestFile {

namespace {

/// A time line whose time grows linearly with the position: time(h) = origin + h * scale / unit.
/// Records every time change, cursor redraw, scroll and redraw it is asked for.
struct LinearTimeLine {
    // With these defaults one position is 100 / 10 = 10 ticks, so position 50 is time 500.
    int32_t origin = 0;
    int32_t scale = 100;
    int32_t unit = 10;
    Rect32 visible{0, 0, 100, 400};
    std::vector<std::pair<int32_t, uint32_t>> changes;
    std::vector<int32_t> cursorRedraws;
    std::vector<int32_t> shown;
    std::vector<std::pair<int32_t, int32_t>> scrolls;
    int redraws = 0;
    ModuleBase* module = nullptr;
    // Set when a hook is called with a module other than the expected one, and checked once in
    // TearDown, so each test covers it without its own assertion.
    bool askedForOtherModule = false;
};

// The hook lambdas capture nothing, so they reach the running test's line through this pointer. It
// is null outside SetUp and TearDown.
LinearTimeLine* gLine = nullptr;

LinearTimeLine& Line(ModuleBase* module) {
    if (module != gLine->module) gLine->askedForOtherModule = true;
    return *gLine;
}

// The entries are positional and must stay in the order in which TTimeLineHooks declares its
// members.
const TTimeLineHooks kLinearHooks{
    [](ModuleBase* m, int32_t time, uint32_t flags) { Line(m).changes.emplace_back(time, flags); },
    [](ModuleBase* m, int32_t h, bool) {
        LinearTimeLine& line = Line(m);
        // Multiplying before dividing keeps small scales exact: position 100 at scale 1 and unit
        // 10 gives 10, where dividing the scale first would give 0.
        return line.origin + h * line.scale / line.unit;
    },
    [](ModuleBase* m) { return Line(m).scale; },
    [](ModuleBase* m, int32_t scale) { Line(m).scale = scale; },
    [](ModuleBase* m) { return Line(m).unit; },
    [](ModuleBase* m) { return Line(m).visible; },
    [](ModuleBase* m, int32_t time, int32_t h) { Line(m).scrolls.emplace_back(time, h); },
    [](ModuleBase* m, int32_t time) { Line(m).cursorRedraws.push_back(time); },
    [](ModuleBase* m, int32_t time) { Line(m).shown.push_back(time); },
    [](ModuleBase* m) { ++Line(m).redraws; },
};

class TimeTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLine = &line;
        line.module = &module;
        previous = SetTimeLineHooks(kLinearHooks);
    }
    // The earlier hooks go back before the pointer is cleared, so the recording hooks are no
    // longer installed once there is no line to record to.
    void TearDown() override {
        SetTimeLineHooks(previous);
        gLine = nullptr;
        EXPECT_FALSE(line.askedForOtherModule) << "every call names the tracker's module";
    }

    LinearTimeLine line;
    ModuleBase module{1};
    TTimeLineHooks previous;
};

/// Drives a tracker through begin at `points[0]`, continues at the rest (moved when the point
/// differs from the last one) and the end, showing and hiding feedback around each step as the
/// tracking loop does.
void Drag(KTracker& tracker, const std::vector<int32_t>& points) {
    // The list needs at least one point. The second coordinate is the horizontal one, the only one
    // that varies here.
    Point32 anchor{0, points.front()}, previous = anchor, current = anchor;
    tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
    tracker.TrackFeedback(kTrackBegin, anchor, previous, current, true, true);
    for (size_t i = 1; i < points.size(); ++i) {
        previous = current;
        current = {0, points[i]};
        const bool moved = current.h != previous.h;
        // Feedback is hidden while the tracker still holds the old position, then the mouse step
        // updates it, then feedback is shown for the new one. Swapping these would hide the cursor
        // at the wrong place.
        tracker.TrackFeedback(kTrackContinue, anchor, previous, current, moved, false);
        tracker.TrackMouse(kTrackContinue, anchor, previous, current, moved);
        tracker.TrackFeedback(kTrackContinue, anchor, previous, current, moved, true);
    }
    tracker.TrackFeedback(kTrackEnd, anchor, previous, current, false, false);
    tracker.TrackMouse(kTrackEnd, anchor, previous, current, false);
}

// Time cursor -----------------------------------------------------------------------------------

TEST_F(TimeTrackerTest, CursorDragLeftOfTheOriginEndsAtTimeZeroAndUndoesToTheStartTime) {
    TScene scene;
    time_test::InstallKeptTime(*scene.GetTimeManager())->fTime = 120;
    // 10 ticks per position.
    TTimeCursorTracker tracker(&module, &scene, nullptr, {0, 50});
    ASSERT_EQ(120, tracker.GetStartTime());

    Drag(tracker, {50, 50, 30, -5});

    // Position 50 gives 500 at the start, the repeated 50 gives nothing, 30 gives 300, and -5
    // would give -50 but is held at 0. The end reports the last time again with flags of its own.
    const std::vector<std::pair<int32_t, uint32_t>> tracked{
        {500, 0x20}, {300, 0x40}, {0, 0x40}, {0, 0x87}};
    EXPECT_EQ(tracked, line.changes) << "no change for the step that did not move; never below 0";
    EXPECT_EQ(0, tracker.GetTrackedTime());

    // Dropping the drag's entries leaves only those of the commands: do and redo set the tracked
    // time 0, undo the start time 120.
    line.changes.clear();
    tracker.DoIt();
    tracker.UndoIt();
    tracker.RedoIt();
    const std::vector<std::pair<int32_t, uint32_t>> commands{{0, 7}, {120, 7}, {0, 7}};
    EXPECT_EQ(commands, line.changes);
}

TEST_F(TimeTrackerTest, CursorFeedbackRedrawsThePreviousAndTrackedTimesButNeverTheStartTime) {
    TScene scene;
    time_test::InstallKeptTime(*scene.GetTimeManager())->fTime = 300;
    TTimeCursorTracker tracker(&module, &scene, nullptr, {0, 30});

    // Begins at the start time (nothing to redraw), moves to 500, back to the start time, then 200.
    Drag(tracker, {30, 50, 30, 20});

    // Moving to 50 redraws 500, moving back to 30 redraws the 500 left behind, and moving to 20
    // redraws 200. The start time 300 is left out of the redraws, yet it is shown when the drag
    // returns to it.
    EXPECT_EQ((std::vector<int32_t>{500, 500, 200}), line.cursorRedraws);
    EXPECT_EQ((std::vector<int32_t>{500, 300, 200}), line.shown);
}

// Zoom ------------------------------------------------------------------------------------------

struct ZoomCase {
    const char* name;
    bool zoomOut;
    int32_t from, to;
    int32_t scale;
    Rect32 visible;
    // 0 makes only the unit width hook answer 0; the line itself then maps times with a unit of
    // 10.
    int32_t unit;
    int32_t wantScale;
    std::pair<int32_t, int32_t> wantScroll; // time, position
};

TEST_F(TimeTrackerTest, ZoomSetsTheScaleAndScrollsTheAnchorTime) {
    // u = 10, scale 40 ticks per unit (4 per position), visible range 0 to 400.
    const Rect32 range{0, 0, 100, 400};
    // A drag in scales by span over visible width, 40 * 100 / 400 = 10, and puts the span's left
    // time, 400, at the visible left edge. A drag out does the reverse, 40 * 400 / 100 = 160, and
    // puts the left edge's time at the span's left end. A span of 95 counts as 10 whole units,
    // hence 160 again. Moves of up to 2 positions here act as clicks, which halve or double the
    // scale, never below 1, and keep the time under the mouse in place; a move of 4 is already a
    // drag.
    const ZoomCase cases[] = {
        {"drag in fills the range", false, 100, 200, 40, range, 10, 10, {400, 0}},
        {"drag in, right to left", false, 200, 100, 40, range, 10, 10, {400, 0}},
        {"drag out squeezes the range", true, 100, 200, 40, range, 10, 160, {0, 100}},
        {"drag out rounds the units up", true, 100, 195, 40, range, 10, 160, {0, 100}},
        {"click out doubles", true, 100, 102, 40, range, 10, 80, {400, 100}},
        {"click in halves", false, 100, 101, 40, range, 10, 20, {400, 100}},
        {"click in on scale 1 keeps 1", false, 100, 100, 1, range, 10, 1, {10, 100}},
        {"visible width 0 keeps the scale", false, 100, 200, 40, Rect32{0, 50, 100, 50}, 10, 40,
         {400, 50}},
        {"short span over many units stays 1", false, 100, 104, 1, Rect32{0, 0, 100, 4000}, 1, 1,
         {100, 0}},
        {"unit width 0 keeps the scale", true, 100, 200, 40, range, 0, 40, {0, 100}},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting clears the logs and the module too, which has to be set again or the hooks
        // would report a foreign module.
        line = LinearTimeLine{};
        line.module = &module;
        line.scale = c.scale;
        line.unit = c.unit == 0 ? 10 : c.unit; // the double's own time mapping needs a unit
        line.visible = c.visible;
        TTimeLineHooks hooks = kLinearHooks;
        if (c.unit == 0) hooks.getUnitWidth = [](ModuleBase*) { return 0; };
        // Each case installs a fresh copy, so the zero unit width does not leak into another. The
        // returned hooks are ignored on purpose: the fixture still holds those to restore.
        SetTimeLineHooks(hooks);

        TTimeZoomingTracker tracker(&module, c.zoomOut, nullptr, {0, c.from});
        Drag(tracker, {c.from, c.to});
        tracker.DoIt();

        EXPECT_EQ(c.wantScale, line.scale);
        ASSERT_EQ(1u, line.scrolls.size());
        EXPECT_EQ(c.wantScroll, line.scrolls.front());
        EXPECT_EQ(1, line.redraws);
    }
}

TEST_F(TimeTrackerTest, ZoomRedoRepeatsAndUndoChangesNothing) {
    line.scale = 40;
    TTimeZoomingTracker tracker(&module, true, nullptr, {0, 100});
    Drag(tracker, {100, 101});
    tracker.DoIt();
    ASSERT_EQ(80, line.scale);

    // Undo leaves scale, scroll and redraw counts as they were, so redo starts from 80 and doubles
    // it to 160.
    tracker.UndoIt();
    EXPECT_EQ(80, line.scale);
    EXPECT_EQ(1u, line.scrolls.size());
    EXPECT_EQ(1, line.redraws);

    tracker.RedoIt();
    EXPECT_EQ(160, line.scale) << "redo zooms again from the present scale";
}

TEST_F(TimeTrackerTest, PlainZoomTrackerFollowsTheMouseButChangesNoScale) {
    line.scale = 40;
    // The tracker has no module, so a hook call passing that null would also fail the check in
    // TearDown.
    TTimeZoomTracker tracker(nullptr, nullptr, {0, 100});
    Drag(tracker, {100, 150, 180});
    EXPECT_EQ(100, tracker.GetStartPosition());
    EXPECT_EQ(180, tracker.GetCurrentPosition());
    tracker.DoIt();
    tracker.RedoIt();
    EXPECT_EQ(40, line.scale);
    EXPECT_TRUE(line.scrolls.empty());
}

} // namespace

} // namespace TimeTrackerTestFile
