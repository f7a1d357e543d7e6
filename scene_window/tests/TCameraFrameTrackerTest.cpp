// Tests of the production frame's drag: its regions and fixed points, the move, a corner
// dragged across its fixed point, the output pixel count kept by a corner resize, alert 9329
// declined or skipped, and undo and redo.
#include "scene_window/TCameraFrameTracker.h"

#include "controls/AlertWithSkip.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "rendering/SceneRenderSessions.h"
#include "scene/TCameraNode.h"
#include "scene/TScene.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TCameraFrameTrackerTestFile {

namespace {

using namespace drag_test;

/// Scenes made while it lives have their render session, which holds the output image size.
struct TSessionsFirst {
    // Installing in the constructor and removing in the destructor ties the hooks to the lifetime
    // of this object, which FrameTest uses as a base.
    TSessionsFirst() { InstallRenderSessionHooks(); }
    ~TSessionsFirst() { RemoveRenderSessionHooks(); }
};

/// The camera's film, offset and the scene's output image size.
struct FrameState {
    Vector2 film, offset, image;
};

// Bases are built before members and destroyed after them. With TSessionsFirst as a base, the
// hooks are in place before fWorld makes its scene and are removed only after that scene is gone.
// As a member declared after fWorld they would come too late.
class FrameTest : private TSessionsFirst, public ::testing::Test {
protected:
    // The camera must be set before State() is called, which reads through it. fFrame and fStart
    // are taken before any drag, and the tests compute their presses and expected values from
    // them.
    FrameTest() {
        fCamera = fWorld.Module().GetCurrentCamera();
        fCamera->GetFrameRect(fFrame, nullptr);
        fStart = State();
    }

    FrameState State() {
        FrameState state;
        fCamera->GetFilmSize(state.film.x, state.film.y);
        state.offset = fCamera->GetOffset();
        fWorld.Scene().GetImageSize(state.image.x, state.image.y);
        return state;
    }
    /// The camera and the scene as they were at the start.
    void Reset() {
        // fFrame is not read again here. It describes the frame at the start, so it matches the
        // camera once more after this call.
        fCamera->SetFilmSize(fStart.film.x, fStart.film.y);
        fCamera->SetOffset(fStart.offset, false);
        fWorld.Scene().SetImageAspect(fStart.image.x, fStart.image.y, false);
    }
    // The values are compared exactly, without a tolerance: going back must restore the stored
    // numbers, not numbers computed again from the frame.
    static void ExpectState(const FrameState& expected, const FrameState& actual) {
        EXPECT_EQ(expected.film, actual.film);
        EXPECT_EQ(expected.offset, actual.offset);
        EXPECT_EQ(expected.image, actual.image);
    }
    // In the frame's coordinates y grows upwards, so the top edge is the maximum.
    Vector2 Corner(bool right, bool top) const {
        return {right ? fFrame.maximum.x : fFrame.minimum.x, top ? fFrame.maximum.y : fFrame.minimum.y};
    }
    TCameraFrameTracker* NewTracker(Point32 press) {
        return new TCameraFrameTracker(press, fWorld.Module().GetView(), fWorld.Module(), 0);
    }
    /// Answers the next alert with `item` once it shows; `shown` counts the alerts answered.
    void AnswerAlert(OSType item, int& shown) {
        // Must be called before the drag is performed, because the alert is answered while
        // PerformCommand is still running. The event keeps a reference to `shown`, so the caller's
        // variable has to live until the event has run.
        GetApplication()->PostEvent(new window_test::TTestEvent([item, &shown] {
            // The window list counts from 1, so the loop includes Count() itself.
            for (int32_t i = 1; i <= GetWindowList().Count(); ++i) {
                auto* window = static_cast<KWindow*>(GetWindowList().At(i));
                // The alert is recognised by its skip box, so other visible windows are passed
                // over.
                if (window->IsVisible() && window->FindSubView(kSkipBoxId)) {
                    ++shown;
                    window->DismissDialog(item, false);
                    return;
                }
            }
        }));
    }
    /// A corner drag that changes the output image, performed by the module's handler.
    void PerformCornerResize() {
        // The top right corner is region 1. The drag itself already changes the film and the image
        // size. Performing the command is the step at which the change is confirmed or declined.
        const Point32 press = fWorld.PixelOf(Corner(true, true));
        TCameraFrameTracker* tracker = NewTracker(press);
        ASSERT_EQ(1, tracker->GetRegion());
        Drag(*tracker, press, {fWorld.PixelOf({30, 50})});
        // The tracker is handed over here and not deleted by the test, which later finds it as the
        // handler's last command if it was kept.
        fWorld.Module().GetCommandHandler()->PerformCommand(tracker);
    }
    void SetSkipFlag(int16_t skip) {
        TPersPrefs prefs;
        // The whole record is read first, so writing it back changes the skip flag and leaves the
        // other preferences as they were.
        ASSERT_TRUE(ReadPersPrefs(nullptr, prefs));
        prefs.skipAlert9329 = skip;
        WritePersPrefs(nullptr, prefs);
    }

    TDragWorld fWorld;
    TCameraNode* fCamera = nullptr;
    BBox2 fFrame;
    FrameState fStart;
};

// Regions 0 to 3 are the corners left top, right top, left bottom and right bottom; 4 to 7 are the
// top, bottom, left and right edges. The fixed point lies opposite the press: for region 4,
// pressed at the middle of the top edge, it is the middle of the bottom edge.
TEST_F(FrameTest, APressFindsItsRegionAndFixedPoint) {
    const Vector2 middle{(fFrame.minimum.x + fFrame.maximum.x) / 2,
                         (fFrame.minimum.y + fFrame.maximum.y) / 2};
    struct Case {
        Vector2 press;
        uint32_t keys;
        int32_t region;
        Vector2 fixed;
    };
    // The two move rows stand last because they are the only ones that drag. The resize rows
    // before them leave the frame alone, so presses computed from fFrame still hit it.
    const Case cases[] = {
        {Corner(false, true), 0, 0, Corner(true, false)},
        {Corner(true, true), 0, 1, Corner(false, false)},
        {Corner(false, false), 0, 2, Corner(true, true)},
        {Corner(true, false), 0, 3, Corner(false, true)},
        {{middle.x, fFrame.maximum.y}, 0, 4, {middle.x, fFrame.minimum.y}},
        {{middle.x, fFrame.minimum.y}, 0, 5, {middle.x, fFrame.maximum.y}},
        {{fFrame.minimum.x, middle.y}, 0, 6, {fFrame.maximum.x, middle.y}},
        {{fFrame.maximum.x, middle.y}, 0, 7, {fFrame.minimum.x, middle.y}},
        {{middle.x + 20, middle.y + 10}, 0, kFrameMoveRegion, {}},
        {Corner(true, true), kCtrlKeyMask, kFrameMoveRegion, {}},
    };
    EVView* view = fWorld.Module().GetView();
    const int16_t cursor = view->GetCursorID();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.region << " keys " << c.keys);
        // The keys must be held before the tracker is made, since the region is already settled
        // when its constructor returns.
        THeldKeys keys(c.keys);
        TCameraFrameTracker tracker(fWorld.PixelOf(c.press), view, fWorld.Module(), 0);
        EXPECT_EQ(c.region, tracker.GetRegion());
        if (c.region != kFrameMoveRegion) {
            ExpectNear({c.fixed.x, c.fixed.y, 0}, {tracker.GetFixedPoint().x, tracker.GetFixedPoint().y, 0});
            continue;
        }
        EXPECT_EQ(kFrameMoveCursor, view->GetCursorID()) << "the move's cursor during the drag";
        Drag(tracker, fWorld.PixelOf(c.press), {fWorld.PixelOf({c.press.x + 10, c.press.y})});
        EXPECT_EQ(cursor, view->GetCursorID()) << "put back at the release";
    }
}

TEST_F(FrameTest, AMoveShiftsTheOffsetAndShiftKeepsTheLargerComponent) {
    const Point32 press = fWorld.PixelOf({10, 5});
    const Point32 to = fWorld.PixelOf({30, 13});
    Vector2 from, at;
    // PixelOf gives whole pixels, so the points really dragged between differ a little from {10,
    // 5} and {30, 13}. Converting the pixels back gives the exact shift that the tolerance of 1e-4
    // needs.
    fWorld.Port().DeviceToUser({float(press.h), float(press.v)}, from);
    fWorld.Port().DeviceToUser({float(to.h), float(to.v)}, at);
    for (const uint32_t keys : {0u, kShiftKeyMask}) {
        SCOPED_TRACE(keys);
        // Without this the second pass would start from the offset that the first one left, and
        // the difference from fStart would be the sum of both.
        Reset();
        THeldKeys held(keys);
        TCameraFrameTracker tracker(press, fWorld.Module().GetView(), fWorld.Module(), 0);
        ASSERT_EQ(kFrameMoveRegion, tracker.GetRegion());
        Drag(tracker, press, {to});
        const Vector2 offset = fCamera->GetOffset();
        EXPECT_NEAR(at.x - from.x, offset.x - fStart.offset.x, 1e-4f);
        // The drag is about 20 units across and 8 up. With Shift the larger one, x, is kept and y
        // must stay at 0.
        EXPECT_NEAR(keys ? 0 : at.y - from.y, offset.y - fStart.offset.y, 1e-4f);
        EXPECT_EQ(fStart.film, State().film);
    }
}

TEST_F(FrameTest, ACornerDraggedAcrossItsFixedPointMirrorsAndKeepsAnExtentOfOne) {
    // Corner 1 (right, top) turns about the left bottom corner.
    const Vector2 fixed = Corner(false, false);
    const Point32 press = fWorld.PixelOf(Corner(true, true));
    struct Case {
        Vector2 to;
        bool mirroredX, mirroredY;
    };
    // In the second row the pointer ends 40 right of and 10 below the fixed point. Only y is
    // mirrored: the frame reaches from fixed.x to fixed.x + 40 and from fixed.y - 10 to fixed.y,
    // so the fixed point becomes its top left corner.
    const Case cases[] = {
        {{fixed.x - 30, fixed.y - 20}, true, true},
        {{fixed.x + 40, fixed.y - 10}, false, true},
        {{fixed.x - 25, fixed.y + 15}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.to.x << ", " << c.to.y);
        Reset();
        TCameraFrameTracker tracker(press, fWorld.Module().GetView(), fWorld.Module(), 0);
        Drag(tracker, press, {fWorld.PixelOf(c.to)});
        BBox2 frame;
        fCamera->GetFrameRect(frame, nullptr);
        EXPECT_GE(frame.maximum.x - frame.minimum.x, 1 - 1e-3f);
        EXPECT_GE(frame.maximum.y - frame.minimum.y, 1 - 1e-3f);
        // The frame lies on the dragged side of the fixed point, which stays a corner of it.
        EXPECT_NEAR(fixed.x, c.mirroredX ? frame.maximum.x : frame.minimum.x, 0.05f);
        EXPECT_NEAR(fixed.y, c.mirroredY ? frame.maximum.y : frame.minimum.y, 0.05f);
    }
    // Onto the fixed point itself: the smallest frame, one unit each way.
    Reset();
    TCameraFrameTracker tracker(press, fWorld.Module().GetView(), fWorld.Module(), 0);
    // Both extents would be 0 here, and the lower limit of one unit takes effect in each
    // direction.
    Drag(tracker, press, {fWorld.PixelOf(fixed)});
    BBox2 frame;
    fCamera->GetFrameRect(frame, nullptr);
    EXPECT_NEAR(1, frame.maximum.x - frame.minimum.x, 1e-3f);
    EXPECT_NEAR(1, frame.maximum.y - frame.minimum.y, 1e-3f);
}

TEST_F(FrameTest, ACornerResizeKeepsThePixelCountAndTakesTheFramesAspect) {
    const Point32 press = fWorld.PixelOf(Corner(true, false));
    TCameraFrameTracker tracker(press, fWorld.Module().GetView(), fWorld.Module(), 0);
    ASSERT_EQ(3, tracker.GetRegion());
    Drag(tracker, press, {fWorld.PixelOf({20, -60})});
    const FrameState now = State();
    // The tolerance is about what one more pixel on both sides adds to the area: 400 by 300 is
    // 120000, 401 by 301 is 120701, and the tolerance there is 700.
    EXPECT_NEAR(fStart.image.x * fStart.image.y, now.image.x * now.image.y, now.image.x + now.image.y);
    BBox2 frame;
    fCamera->GetFrameRect(frame, nullptr);
    // Height over width, the same way round as the image ratio it is compared with.
    const float frameAspect = (frame.maximum.y - frame.minimum.y) / (frame.maximum.x - frame.minimum.x);
    EXPECT_NEAR(frameAspect, now.image.y / now.image.x, 1e-3f);
    EXPECT_GT(now.image.y / now.image.x, fStart.image.y / fStart.image.x) << "taller than before";
    // With Shift the image keeps its size and the film scales uniformly.
    Reset();
    THeldKeys shift(kShiftKeyMask);
    TCameraFrameTracker uniform(press, fWorld.Module().GetView(), fWorld.Module(), 0);
    Drag(uniform, press, {fWorld.PixelOf({20, -60})});
    const FrameState shifted = State();
    // With Shift the image size must be untouched, so it is compared exactly, while the film is
    // scaled and only its ratio is compared, within a tolerance.
    EXPECT_EQ(fStart.image, shifted.image);
    EXPECT_NEAR(fStart.film.y / fStart.film.x, shifted.film.y / shifted.film.x, 1e-4f);
}

TEST_F(FrameTest, DecliningTheAlertPutsEverythingBackAndKeepsNoUndo) {
    SetSkipFlag(0);
    KCommandHandler& handler = *fWorld.Module().GetCommandHandler();
    // Counted before the drag, so that a command kept in spite of the refusal would show as one
    // more.
    const int32_t commands = handler.CountCommands();
    int shown = 0;
    AnswerAlert(kCancelItem, shown);
    PerformCornerResize();
    EXPECT_EQ(1, shown);
    ExpectState(fStart, State());
    EXPECT_EQ(commands, handler.CountCommands()) << "nothing to undo";
}

TEST_F(FrameTest, TheSkipFlagConfirmsWithoutAnAlertAndUndoRedoSwapTheStates) {
    SetSkipFlag(1);
    int shown = 0;
    // An answer is queued although no alert is expected. If one did appear, it would be dismissed
    // and counted, and the test would fail instead of waiting.
    AnswerAlert(kOKItem, shown);
    PerformCornerResize();
    // Runs the queued answer now that the drag is over. It finds no alert to count, and it does
    // not stay in the queue holding a reference to the local `shown`.
    GetApplication()->ProcessQueuedEvents();
    EXPECT_EQ(0, shown) << "no alert";
    const FrameState dragged = State();
    // If the drag had changed nothing, the undo and redo comparisons below would pass without
    // proving anything.
    ASSERT_NE(fStart.image, dragged.image) << "the image size changed";
    auto* frameDrag =
        dynamic_cast<TCameraFrameTracker*>(fWorld.Module().GetCommandHandler()->GetLastCommand());
    ASSERT_NE(nullptr, frameDrag) << "kept for undo";
    // Undo and redo are called on the tracker itself, which the handler still holds, and each must
    // bring back its stored state exactly.
    frameDrag->UndoIt();
    ExpectState(fStart, State());
    frameDrag->RedoIt();
    ExpectState(dragged, State());
}

} // namespace

} // namespace TCameraFrameTrackerTestFile
