// Tests of the shape trackers: the snapping operations, and move, rotate, resize and marquee
// drags run through the application's tracking loop with a scripted mouse on the headless
// screen, in a pane whose port maps one user unit to one pixel and whose link shifts the drawing.
#include "shape_editor/TShapeTracker.h"

#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/ModifierKeys.h"
#include "shape_editor/tests/TrackerScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace TShapeTrackerTestFile {

namespace {

using namespace shape_editor_test;

} // namespace

// Snapping ------------------------------------------------------------------------------------------

TEST(ShapeSnapping, EightDirectionsFromTheOrigin) {
    // Directions are 45-degree sectors centred on the axes and diagonals. (10, 3) lies about 17
    // degrees off the x axis and drops to it; (10, 8), at about 39 degrees, goes to the diagonal.
    // There the longer side sets both coordinates, so (4, -9) becomes (9, -9).
    const struct {
        Vector2 point, expected;
    } cases[] = {
        {{10, 3}, {10, 0}},    {{10, 8}, {10, 10}}, {{3, 10}, {0, 10}},    {{-10, 8}, {-10, 10}},
        {{-10, -3}, {-10, 0}}, {{4, -9}, {9, -9}},  {{-3, -10}, {0, -10}}, {{8, -10}, {10, -10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, SnapToEightDirections({0, 0}, c.point)) << c.point.x << "," << c.point.y;
    }
    // Relative to the origin.
    EXPECT_EQ((Vector2{15, 5}), SnapToEightDirections({5, 5}, {15, 8}));
}

TEST(ShapeSnapping, ABoundaryAngleBelongsToTheLowerSector) {
    // A point exactly at 22.5 degrees (as the angle computes) stays on the axis.
    const double angle = std::numbers::pi / 8;
    // Rounding to float may put the point just above the boundary, so the loop below lowers y by
    // the smallest float steps until the computed angle is no longer greater.
    Vector2 p{float(std::cos(angle) * 10), float(std::sin(angle) * 10)};
    while (std::atan2(double(p.y), double(p.x)) > angle) p.y = std::nextafter(p.y, 0.0f);
    // The point must still be at the boundary after the loop; well inside the lower sector it
    // would prove nothing about the boundary itself.
    ASSERT_NEAR(angle, std::atan2(double(p.y), double(p.x)), 1e-6);
    EXPECT_EQ((Vector2{p.x, 0}), SnapToEightDirections({0, 0}, p));
}

TEST(ShapeSnapping, Diagonal) {
    // The longer side, 9, sets both lengths, and each coordinate keeps its own sign.
    EXPECT_EQ((Vector2{9, -9}), SnapToDiagonal({0, 0}, {4, -9}));
    EXPECT_EQ((Vector2{0, 5}), SnapToDiagonal({0, 0}, {0, 5}));
    EXPECT_EQ((Vector2{12, 12}), SnapToDiagonal({2, 2}, {12, 6}));
    // The direction has length 1, so the distance along it is 6 * 0.6 + 2 * 0.8 = 5.2, and 5.2
    // times (0.6, 0.8) is (3.12, 4.16).
    ExpectNear({3.12f, 4.16f}, ProjectOnLine({0, 0}, {6, 2}, {0.6f, 0.8f}));
}

TEST_F(TTrackerTest, SnapPointGoesToTheNearestGridLineWhenSnapIsOn) {
    // Lines are counted from the grid's origin: x lines at 0.5 and 2.5, y lines at 2 and 4. The
    // point (1.4, 2.9) is 0.9 from the lower line and 1.1 from the upper one on both axes, so it
    // goes to (0.5, 2).
    fEditor->SetGrid({0.5f, 0}, {2, 2});
    EXPECT_EQ((Vector2{1.4f, 2.9f}), fEditor->SnapPoint({1.4f, 2.9f}));
    fEditor->SetSnap(true);
    EXPECT_EQ((Vector2{0.5f, 2}), fEditor->SnapPoint({1.4f, 2.9f}));
}

TEST_F(TTrackerTest, TrackersNeedAnEditorWithADrawing) {
    // Both failures come out of the constructors, before any mouse tracking. A missing editor and
    // an editor without a document give the same number.
    EXPECT_FAILURE(TMoveTracker(1550, &fHandler, {}, nullptr, nullptr, nullptr), -5);
    fEditor->SetDocument(nullptr, nullptr);
    EXPECT_FAILURE(TMarqueeTracker(0, &fHandler, {}, fEditor.get(), false), -5);
}

// Move ----------------------------------------------------------------------------------------------

TEST_F(TTrackerTest, MoveWithShiftFollowsTheEightDirections) {
    const struct { Vector2 towards, expected; } cases[] = {{{10, 3}, {10, 0}}, {{10, 8}, {10, 10}}};
    for (const auto& c : cases) {
        TPathShape* path = AddPath({{0, 0}, {40, 40}});
        TControlPoint* point = path->GetFirstPoint();
        // Only selected points follow the drag, which is why the last point is expected to stay at
        // (40, 40).
        point->selected = 1;
        auto* shapes = new TPointerList;
        shapes->Append(path);
        KCommand* command =
            Run(Make<TMoveTracker>({0, 0}, {{5, 1}, c.towards}, shapes, point), {0, 0}, kShiftKeyMask);
        ASSERT_NE(nullptr, command);
        EXPECT_EQ(c.expected, point->Position());
        EXPECT_EQ((Vector2{40, 40}), path->GetLastPoint()->Position());
        EXPECT_EQ(0, fEditor->GetExcludedShapes().Count());
        // The path has to leave the root before it is deleted, or the drawing would keep a
        // dangling child. Freeing the undo list as well lets the next case start afresh.
        fDrawing->GetRoot().RemoveChild(path);
        delete path;
        fHandler.FreeUndoList();
    }
}

TEST_F(TTrackerTest, AMoveReleasedWhereItStartedLeavesNoCommand) {
    TPathShape* path = AddPath({{0, 0}, {40, 40}});
    path->GetFirstPoint()->selected = 1;
    // Put in by hand so that the final count of 0 shows the abandoned drag clearing the list, not
    // a list that was empty all along.
    fEditor->GetExcludedShapes().Append(path);
    auto* shapes = new TPointerList;
    shapes->Append(path);
    // The drag goes out to (10, 0) and back, so its total offset is zero: the command is logged as
    // abandoned and Run returns null.
    KCommand* command = Run(Make<TMoveTracker>({0, 0}, {{10, 0}, {0, 0}}, shapes, nullptr), {0, 0});
    EXPECT_EQ(nullptr, command);
    EXPECT_EQ((Vector2{0, 0}), path->GetFirstPoint()->Position());
    EXPECT_EQ(CallLog{"CommandAbandoned 1550"}, fLog);
    EXPECT_EQ(0, fEditor->GetExcludedShapes().Count());
}

TEST_F(TTrackerTest, AMoveWithSnappingEndsOnGridPoints) {
    fEditor->SetGrid({0, 0}, {5, 5});
    fEditor->SetSnap(true);
    TPathShape* path = AddPath({{0, 0}, {40, 40}});
    path->GetFirstPoint()->selected = 1;
    auto* shapes = new TPointerList;
    shapes->Append(path);
    // On a grid of 5 the lines nearest to the release point (13, 8) are x = 15 and y = 10. The
    // selected point began at (0, 0), so it ends exactly there.
    ASSERT_NE(nullptr, Run(Make<TMoveTracker>({0, 0}, {{4, 1}, {13, 8}}, shapes, nullptr), {0, 0}));
    EXPECT_EQ((Vector2{15, 10}), path->GetFirstPoint()->Position());
}

TEST_F(TTrackerTest, UndoingAMoveMovesTheCurrentSelectionBack) {
    TPathShape* path = AddPath({{0, 0}, {40, 40}});
    path->GetFirstPoint()->selected = 1;
    auto* shapes = new TPointerList;
    shapes->Append(path);
    ASSERT_NE(nullptr, Run(Make<TMoveTracker>({0, 0}, {{5, 0}, {10, 5}}, shapes, nullptr), {0, 0}));
    EXPECT_EQ((Vector2{10, 5}), path->GetFirstPoint()->Position());
    EXPECT_EQ((CallLog{"CommandDone 1550"}), fLog);
    // The selection changed: the other point goes back by the drag's offset.
    path->GetFirstPoint()->selected = 0;
    path->GetLastPoint()->selected = 1;
    // (40, 40) minus (10, 5) is (30, 35). The first point, no longer selected, keeps its moved
    // position, and redo adds the offset to the current selection again.
    Undo();
    EXPECT_EQ((Vector2{10, 5}), path->GetFirstPoint()->Position());
    EXPECT_EQ((Vector2{30, 35}), path->GetLastPoint()->Position());
    Redo();
    EXPECT_EQ((Vector2{40, 40}), path->GetLastPoint()->Position());
    EXPECT_EQ((CallLog{"CommandDone 1550", "CommandUndone 1550", "CommandRedone 1550"}), fLog);
}

TEST_F(TTrackerTest, TrackerHooksBracketTheWork) {
    TPathShape* path = AddPath({{0, 0}, {40, 40}});
    path->GetFirstPoint()->selected = 1;
    auto* shapes = new TPointerList;
    shapes->Append(path);
    auto* tracker = Make<TMoveTracker>({0, 0}, {{5, 0}, {10, 5}}, shapes, nullptr);
    // The observer writes to the same log as the handler, so one comparison fixes the order of
    // both: each pair of hooks finishes before the command is reported.
    tracker->SetFeedback(new TRecordingObserver(fLog));
    ASSERT_NE(nullptr, Run(tracker, {0, 0}));
    Undo();
    EXPECT_EQ(
        (CallLog{"BeforeDo", "AfterDo", "CommandDone 1550", "BeforeUndo", "AfterUndo", "CommandUndone 1550"}),
        fLog);
}

TEST_F(TTrackerTest, TheObserverSeesEveryMouseStep) {
    // Logs the phase of each hook call into the fixture's log, held by reference, so tracking
    // steps and command messages stand in call order.
    class TStepObserver final : public TShapeEditObserver {
    public:
        explicit TStepObserver(CallLog& log) : TShapeEditObserver(0), fLog(log) {}
        void TrackMouseHook(int32_t phase, Point32, Point32, Point32, bool) override {
            fLog.push_back("TrackMouseHook " + std::to_string(phase));
        }
        void TrackConstrainHook(int32_t phase, Point32, Point32, Point32&, bool) override {
            fLog.push_back("TrackConstrainHook " + std::to_string(phase));
        }

    private:
        CallLog& fLog;
    };
    TPathShape* path = AddPath({{0, 0}, {40, 40}});
    path->GetFirstPoint()->selected = 1;
    auto* shapes = new TPointerList;
    shapes->Append(path);
    auto* tracker = Make<TMoveTracker>({0, 0}, {{10, 0}}, shapes, nullptr);
    tracker->SetFeedback(new TStepObserver(fLog));
    ASSERT_NE(nullptr, Run(tracker, {0, 0}));
    ASSERT_FALSE(fLog.empty());
    // Looks for single entries rather than the whole log, so the test does not depend on how many
    // times the tracking loop repeats a step.
    EXPECT_NE(fLog.end(), std::find(fLog.begin(), fLog.end(), "TrackMouseHook 0"));
    EXPECT_NE(fLog.end(), std::find(fLog.begin(), fLog.end(), "TrackConstrainHook 1"));
    EXPECT_NE(fLog.end(), std::find(fLog.begin(), fLog.end(), "TrackMouseHook 2"));
    EXPECT_EQ("CommandDone 1550", fLog.back());
}

TEST_F(TTrackerTest, NewPathsAreStrokedAndFilledLightGrey) {
    TDrawStyle style;
    fEditor->GetPathStyle(style);
    EXPECT_EQ(1, style.hasStroke);
    EXPECT_EQ(1, style.hasFill);
    EXPECT_EQ(1.0f, style.width);
    EXPECT_TRUE(style.fillColor.Equals(TColor(7)));
}

// Rotate --------------------------------------------------------------------------------------------

TEST_F(TTrackerTest, RotateWithShiftSnapsToEighthTurns) {
    // A square about (0, 0); the drag starts at (40, 0), direction +x.
    const struct { float mouseDegrees, turnDegrees; } cases[] = {{10, 0}, {30, 45}, {100, 90}, {-100, -90}};
    // Shift rounds the turn to the nearest multiple of 45 degrees: 10 falls to 0, 30 rises to 45,
    // and 100 and -100 settle on 90 and -90.
    for (const auto& c : cases) {
        TPathShape* square = AddClosedPath({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
        const float radians = c.mouseDegrees * std::numbers::pi_v<float> / 180;
        // Mouse positions are whole pixels. For 30 degrees the point is (35, 20), at about 29.7
        // degrees, still nearer to 45 than to 0.
        const Vector2 mouse{std::round(40 * std::cos(radians)), std::round(40 * std::sin(radians))};
        auto* tracker = Make<TRotateTracker>({40, 0}, {{40, 5}, mouse}, square);
        KCommand* command = Run(tracker, {40, 0}, kShiftKeyMask);
        const float turn = c.turnDegrees * std::numbers::pi_v<float> / 180;
        // The usual rotation, x cos - y sin and x sin + y cos, with x = 10 and y = -10. A turn of
        // 45 degrees gives about (14.14, 0).
        const Vector2 expected{10 * std::cos(turn) + 10 * std::sin(turn),
                               10 * std::sin(turn) - 10 * std::cos(turn)};
        // (10, -10) turned by the snapped angle.
        ASSERT_NE(nullptr, command);
        ExpectNear(expected, square->GetPoint(2)->Position());
        fDrawing->GetRoot().RemoveChild(square);
        delete square;
        fHandler.FreeUndoList();
    }
}

TEST_F(TTrackerTest, RotateAngleAtAndOppositeTheStartDirection) {
    TPathShape* square = AddClosedPath({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
    // Round a quarter and back to the start direction: angle 0, shape as before.
    auto* tracker = Make<TRotateTracker>({40, 0}, {{0, 40}, {80, 0}}, square);
    // (80, 0) is twice as far out as the start but in the same direction, and only the direction
    // sets the angle.
    KCommand* command = Run(tracker, {40, 0});
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(0, tracker->GetAngle());
    ExpectNear({10, -10}, square->GetPoint(2)->Position());

    auto* half = Make<TRotateTracker>({40, 0}, {{0, 40}, {-40, 0}}, square);
    ASSERT_NE(nullptr, Run(half, {40, 0}));
    // Half a turn may come out as plus or minus pi, which give the same shape, so the sign is
    // ignored.
    EXPECT_NEAR(std::numbers::pi_v<float>, std::abs(half->GetAngle()), kTolerance);
    ExpectNear({-10, 10}, square->GetPoint(2)->Position());
}

TEST_F(TTrackerTest, RotateUndoAndRedoTurnByTheAngle) {
    TPathShape* square = AddClosedPath({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
    // From (40, 0) round to (0, 40) is a quarter turn, which takes (10, -10) to (10, 10).
    ASSERT_NE(nullptr, Run(Make<TRotateTracker>({40, 0}, {{40, 10}, {0, 40}}, square), {40, 0}));
    ExpectNear({10, 10}, square->GetPoint(2)->Position());
    Undo();
    ExpectNear({10, -10}, square->GetPoint(2)->Position());
    Redo();
    ExpectNear({10, 10}, square->GetPoint(2)->Position());
}

// Resize --------------------------------------------------------------------------------------------

TEST_F(TTrackerTest, ResizeWithShiftKeepsTheProportions) {
    TPathShape* box = AddClosedPath({{0, 0}, {10, 0}, {10, 20}, {0, 20}});
    // Shift projects the mouse on the line from the fixed corner (0, 0) through (10, 20). For (20,
    // 30) that gives (16, 32), so both axes scale by 1.6 instead of 2 and 1.5.
    ASSERT_NE(nullptr,
              Run(Make<TResizeTracker>({10, 20}, {{12, 24}, {20, 30}}, box, Vector2{10, 20}, Vector2{0, 0}),
                  {10, 20}, kShiftKeyMask));
    ExpectNear({16, 32}, box->GetPoint(3)->Position());
    ExpectNear({16, 0}, box->GetPoint(2)->Position());
    ExpectNear({0, 0}, box->GetPoint(1)->Position());
    Undo();
    ExpectNear({10, 20}, box->GetPoint(3)->Position());
    Redo();
    ExpectNear({16, 32}, box->GetPoint(3)->Position());
}

TEST_F(TTrackerTest, ResizePastTheFixedCornerMirrors) {
    TPathShape* box = AddClosedPath({{0, 0}, {10, 0}, {10, 20}, {0, 20}});
    ASSERT_EQ(1, box->Winding());
    // The corner goes from x = 10 to x = -10 with 0 fixed, so x scales by -1 and y by 1. Mirroring
    // one axis alone reverses the winding.
    ASSERT_NE(nullptr,
              Run(Make<TResizeTracker>({10, 20}, {{5, 20}, {-10, 20}}, box, Vector2{10, 20}, Vector2{0, 0}),
                  {10, 20}));
    ExpectNear({-10, 20}, box->GetPoint(3)->Position());
    ExpectNear({-10, 0}, box->GetPoint(2)->Position());
    EXPECT_EQ(-1, box->Winding());
}

TEST_F(TTrackerTest, ResizeOfAFlatGroupKeepsFiniteCoordinates) {
    // Zero width: the dragged and fixed corners share x; the drag passes through the fixed x.
    auto* group = new TShapeGroup;
    TPathShape* line = NewPolyline({{0, 0}, {0, 20}});
    group->AddChild(line);
    fDrawing->GetRoot().AddChild(group);
    group->SetLink(&fLink, 0);
    ASSERT_NE(nullptr, Run(Make<TResizeTracker>({0, 20}, {{10, 20}, {0, 30}, {15, 40}}, group, Vector2{0, 20},
                                                Vector2{0, 0}),
                           {0, 20}));
    // A scale computed from the zero width would divide by zero, and the infinite or NaN result
    // would show up here.
    for (int32_t i = 1; i <= line->CountPoints(); ++i) {
        EXPECT_TRUE(std::isfinite(line->GetPoint(i)->x));
        EXPECT_TRUE(std::isfinite(line->GetPoint(i)->y));
    }
    // Height still scales, by 40 / 20 = 2. The mouse's x of 15 has no effect, since there is no
    // width to stretch.
    ExpectNear({0, 40}, line->GetLastPoint()->Position());
    Undo();
    ExpectNear({0, 20}, line->GetLastPoint()->Position());
}

// Marquee -------------------------------------------------------------------------------------------

TEST_F(TTrackerTest, MarqueeWithExtendTogglesThePointsInside) {
    TPathShape* path = AddPath({{0, 0}, {10, 0}, {20, 0}, {60, 60}});
    path->GetPoint(1)->selected = 1; // inside, selected at the start: deselected
    path->GetPoint(4)->selected = 1; // outside: stays
    // The right edge goes from 15 to 25 and back to 15: the points at x = 0 and 10 are inside at
    // each of these steps, the one at 20 only at the middle one. The last argument turns on
    // extending.
    auto* tracker =
        new TScripted<TMarqueeTracker>(fWorld.Platform(), Path({{-5, -5}, {15, 5}, {25, 5}, {15, 5}}), 0,
                                       &fHandler, Device({-5, -5}), fEditor.get(), true);
    KCommand* undoBefore = fHandler.GetUndoCommand();
    ASSERT_NE(nullptr, Run(tracker, {-5, -5}));
    EXPECT_EQ(0, path->GetPoint(1)->selected);
    EXPECT_EQ(1, path->GetPoint(2)->selected);
    EXPECT_EQ(0, path->GetPoint(3)->selected) << "shrinking the rectangle deselects the added point";
    EXPECT_EQ(1, path->GetPoint(4)->selected);
    EXPECT_TRUE(path->IsPathSelected());
    EXPECT_EQ(CallLog{"SelectionChanged"}, fLog);
    EXPECT_EQ(undoBefore, fHandler.GetUndoCommand()) << "no command kept";
}

TEST_F(TTrackerTest, MarqueeSelectsOtherShapesOnlyWhenStrictlyInside) {
    auto* inner = new TShapeGroup;
    inner->AddChild(NewPolyline({{0, 0}, {10, 10}}));
    auto* edge = new TShapeGroup;
    edge->AddChild(NewPolyline({{0, 0}, {20, 10}}));
    fDrawing->GetRoot().AddChild(inner);
    fDrawing->GetRoot().AddChild(edge);
    // The rectangle ends at (20, 20). The first group stops at x = 10, well inside it, but the
    // second reaches x = 20, and touching the side does not count.
    auto* tracker = new TScripted<TMarqueeTracker>(fWorld.Platform(), Path({{5, 5}, {20, 20}}), 0, &fHandler,
                                                   Device({-5, -5}), fEditor.get(), false);
    Run(tracker, {-5, -5});
    EXPECT_TRUE(inner->IsSelected());
    EXPECT_FALSE(edge->IsSelected()) << "its right side lies on the rectangle's";
}

} // namespace TShapeTrackerTestFile
