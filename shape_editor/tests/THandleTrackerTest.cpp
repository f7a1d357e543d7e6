// Tests of the handle, pen, convert-point and break-handle trackers, dragged through the tracking
// loop with a scripted mouse.
#include "shape_editor/THandleTracker.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "framework/ModifierKeys.h"
#include "shape_editor/tests/TrackerScene.h"
#include "shapes2d/TSegment.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace THandleTrackerTestFile {

namespace {

using namespace shape_editor_test;

// Both handle getters downcast without a check, so they hold only while segments 1 and 2 are
// cubics. AddCurves builds such a path, and the polylines used elsewhere have to be converted
// first.
class THandleTrackerTest : public TTrackerTest {
protected:
    /// A path through (0, 0), (10, 0) and (20, 0) of two cubics; at (10, 0) the incoming handle
    /// is `in` and the outgoing one `out`.
    TPathShape* AddCurves(Vector2 in, Vector2 out) {
        auto* path = new TPathShape;
        path->BeginAt({0, 0});
        path->CurveTo({2, 0}, in, {10, 0});
        path->CurveTo(out, {18, 0}, {20, 0});
        path->UpdateEnds();
        fDrawing->GetRoot().AddChild(path);
        path->SetLink(&fLink, 0);
        return path;
    }
    static TControlPoint* Incoming(TPathShape& path) {
        return static_cast<TCubicSegment*>(path.GetSegment(1))->GetControl2();
    }
    static TControlPoint* Outgoing(TPathShape& path) {
        return static_cast<TCubicSegment*>(path.GetSegment(2))->GetControl1();
    }
    /// A click of the pen at `p` (no drag).
    KCommand* PenClick(Vector2 p) {
        // The empty step list means that the mouse never moves between press and release. The
        // command number 1550 passed here is the one that appears in log entries such as
        // "CommandDone 1550".
        return RunSteps(MakePenTracker(1550, &fHandler, Device(p), fEditor.get()), {});
    }
};

} // namespace

TEST(HandlesFormCorner, CollinearHandlesFormNoCorner) {
    const TControlPoint p{10, 0};
    // Only the directions from p count. (15, 5) and (5, -5) give the offsets (5, 5) and (-5, -5),
    // which lie on one line through p, so there is no corner. (12, 5) and (9, -5) give (2, 5) and
    // (-1, -5), whose cross product is -5, so the line bends.
    const struct {
        TControlPoint a, b;
        bool corner;
    } cases[] = {
        {{15, 0}, {5, 0}, false}, {{15, 5}, {5, -5}, false}, {{15, 5}, {5, 0}, true},
        {{15, 5}, {5, 5}, true},  {{12, 5}, {8, -5}, false}, {{12, 5}, {9, -5}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.corner, HandlesFormCorner(&p, &c.a, &c.b)) << c.a.x << "," << c.a.y;
    // A point with a single handle has nothing to keep in line, so a null second handle counts as
    // a corner.
    EXPECT_TRUE(HandlesFormCorner(&p, &cases[0].a, nullptr));
}

TEST_F(THandleTrackerTest, ASmoothPointKeepsItsOppositeOnTheLineUnlessAltIsDown) {
    // The drag ends at (10, 20), straight above the point at (10, 0). The opposite handle turns to
    // point straight down and keeps its own length of 5, which gives (10, -5). With Alt down it
    // stays at (5, 0).
    const struct {
        uint32_t keys;
        Vector2 opposite;
    } cases[] = {{0, {10, -5}}, {kAltKeyMask, {5, 0}}};
    for (const auto& c : cases) {
        TPathShape* path = AddCurves({5, 0}, {15, 0});
        auto* tracker =
            Make<THandleTracker>({15, 0}, {{15, 10}, {10, 20}}, path, Outgoing(*path), int16_t(0));
        // The mode is read before Run supplies the keys, so it is smooth in the Alt case as well.
        // Alt acts during the drag and does not alter what the tracker found at its creation.
        EXPECT_EQ(THandleTracker::kKeepSmooth, tracker->GetMode());
        ASSERT_NE(nullptr, Run(tracker, {15, 0}, c.keys));
        EXPECT_EQ((Vector2{10, 20}), Outgoing(*path)->Position());
        ExpectNear(c.opposite, Incoming(*path)->Position());
        // The order matters: the commands refer to the path, so they go first while it is still
        // alive. RemoveChild only detaches the path, which leaves the delete to the test.
        fHandler.FreeUndoList();
        fDrawing->GetRoot().RemoveChild(path);
        delete path;
    }
}

TEST_F(THandleTrackerTest, ACornerPointsHandleMovesAlone) {
    // The handles lie at (-5, 5) and (5, 0) from the shared point. They are not on one line, so
    // the tracker has no smoothness to keep.
    TPathShape* path = AddCurves({5, 5}, {15, 0});
    ASSERT_NE(
        nullptr,
        Run(Make<THandleTracker>({15, 0}, {{15, 10}, {10, 20}}, path, Outgoing(*path), int16_t(0)), {15, 0}));
    EXPECT_EQ((Vector2{10, 20}), Outgoing(*path)->Position());
    EXPECT_EQ((Vector2{5, 5}), Incoming(*path)->Position());
}

TEST_F(THandleTrackerTest, WithShiftTheHandleSnapsAroundItsPoint) {
    TPathShape* path = AddCurves({5, 5}, {15, 0});
    // The mouse ends at (18, 9), which is (8, 9) from the point at (10, 0). The snap makes both
    // parts 9 and gives (19, 9). Measured from the press at (15, 0) the offset would be (3, 9),
    // nowhere near the diagonal, so the point must be the centre.
    ASSERT_NE(nullptr,
              Run(Make<THandleTracker>({15, 0}, {{15, 10}, {18, 9}}, path, Outgoing(*path), int16_t(0)),
                  {15, 0}, kShiftKeyMask));
    EXPECT_EQ((Vector2{19, 9}), Outgoing(*path)->Position()) << "(8, 9) from the point: the diagonal";
}

TEST_F(THandleTrackerTest, UndoAndRedoSwapTheHandleRecords) {
    TPathShape* path = AddCurves({5, 0}, {15, 0});
    ASSERT_NE(
        nullptr,
        Run(Make<THandleTracker>({15, 0}, {{15, 10}, {10, 20}}, path, Outgoing(*path), int16_t(0)), {15, 0}));
    // One undo has to bring back both handles, although the mouse held only one of them. The
    // former positions are compared exactly because they are restored and not computed again.
    Undo();
    EXPECT_EQ((Vector2{15, 0}), Outgoing(*path)->Position());
    EXPECT_EQ((Vector2{5, 0}), Incoming(*path)->Position());
    Redo();
    EXPECT_EQ((Vector2{10, 20}), Outgoing(*path)->Position());
    ExpectNear({10, -5}, Incoming(*path)->Position());
    EXPECT_EQ((CallLog{"CommandDone 1550", "CommandUndone 1550", "CommandRedone 1550"}), fLog);
}

TEST_F(THandleTrackerTest, AHandleClickWithoutDragIsStillACommand) {
    TPathShape* path = AddCurves({5, 0}, {15, 0});
    EXPECT_NE(nullptr, Run(Make<THandleTracker>({15, 0}, {}, path, Outgoing(*path), int16_t(0)), {15, 0}));
    EXPECT_EQ((Vector2{15, 0}), Outgoing(*path)->Position());
}

TEST_F(THandleTrackerTest, AHandleOfNoPointOfThePathIsRefused) {
    TPathShape* path = AddCurves({5, 0}, {15, 0});
    // The stray point has the same coordinates as the real outgoing handle, so the refusal shows
    // that a handle is recognised by its address and not by its position.
    TControlPoint stray{15, 0};
    EXPECT_FAILURE(THandleTracker(1550, &fHandler, Device({15, 0}), fEditor.get(), path, &stray, 0), -5);
}

// Break handle --------------------------------------------------------------------------------------

TEST_F(THandleTrackerTest, BreakHandleTurnsSmoothIntoCornerAndCornerIntoSmooth) {
    // In the first case the handles are in line, so breaking leaves the opposite one at (5, 0). In
    // the second they form a corner, and the opposite becomes the mirror image of (10, 20) through
    // (10, 0), which is (10, -20). It takes the dragged handle's length of 20 instead of keeping
    // its own.
    const struct { Vector2 in, opposite; } cases[] = {{{5, 0}, {5, 0}}, {{5, 5}, {10, -20}}};
    for (const auto& c : cases) {
        TPathShape* path = AddCurves(c.in, {15, 0});
        ASSERT_NE(
            nullptr,
            Run(Make<TBreakHandleTracker>({15, 0}, {{15, 10}, {10, 20}}, path, Outgoing(*path)), {15, 0}));
        EXPECT_EQ((Vector2{10, 20}), Outgoing(*path)->Position());
        EXPECT_EQ(c.opposite, Incoming(*path)->Position());
        fHandler.FreeUndoList();
        fDrawing->GetRoot().RemoveChild(path);
        delete path;
    }
}

// Convert point -------------------------------------------------------------------------------------

TEST_F(THandleTrackerTest, ConvertPointPullsSymmetricHandlesOutOfACorner) {
    TPathShape* path = AddPath({{0, 0}, {10, 10}, {20, 0}});
    // These are the addresses of the original lines. After the undo the path must hold these same
    // objects again, not equal copies.
    const std::vector<TSegment*> straight = Segments(*path);
    TControlPoint* point = path->GetPoint(2);
    KCommand* command =
        RunSteps(MakeConvertPointTracker(1550, &fHandler, Device({10, 10}), fEditor.get(), path, point),
                 {{12, 10}, {15, 10}});
    ASSERT_NE(nullptr, command);
    ASSERT_EQ(2, path->CountSegments());
    EXPECT_EQ(2, path->GetSegment(1)->CountHandles());
    EXPECT_EQ(2, path->GetSegment(2)->CountHandles());
    EXPECT_EQ((Vector2{15, 10}), Outgoing(*path)->Position());
    // The incoming handle mirrors the outgoing one through the point: twice (10, 10) minus (15,
    // 10) is (5, 10).
    EXPECT_EQ((Vector2{5, 10}), Incoming(*path)->Position());
    EXPECT_EQ((Vector2{0, 0}), CurvePoints(*path->GetSegment(1))[1]) << "the far control stays on its end";
    Undo();
    EXPECT_EQ(straight, Segments(*path));
    Redo();
    EXPECT_EQ((Vector2{15, 10}), Outgoing(*path)->Position());
}

// Pen -----------------------------------------------------------------------------------------------

TEST_F(THandleTrackerTest, PenClicksMakeStraightSegmentsInTheBaseEditor) {
    // The first click has nothing to connect to, so it leaves a path of one point and no segment.
    // Each later click adds one segment, which is why three clicks give two.
    ASSERT_NE(nullptr, PenClick({0, 0}));
    ASSERT_EQ(1, fDrawing->GetRoot().CountChildren());
    auto* path = static_cast<TPathShape*>(fDrawing->GetRoot().GetChild(1));
    EXPECT_EQ(1, path->CountPoints());
    ASSERT_NE(nullptr, PenClick({20, 0}));
    ASSERT_NE(nullptr, PenClick({20, 20}));
    ASSERT_EQ(2, path->CountSegments());
    for (TSegment* segment : Segments(*path)) EXPECT_EQ(0, segment->CountHandles());
    EXPECT_EQ((std::vector<Vector2>{{20, 0}, {20, 20}}), CurvePoints(*path->GetSegment(2)));
    // The new last point has to be left selected, since a selected end is what the next click
    // continues from.
    EXPECT_EQ(1, path->GetLastPoint()->selected);
}

TEST_F(THandleTrackerTest, PenClicksLeaveRetractedCubicsInAHostEditor) {
    // The editor has to be switched before the first click, because each pen tracker receives the
    // current editor when it is made.
    UseHostEditor();
    ASSERT_NE(nullptr, PenClick({0, 0}));
    ASSERT_NE(nullptr, PenClick({20, 0}));
    auto* path = static_cast<TPathShape*>(fDrawing->GetRoot().GetChild(1));
    ASSERT_EQ(1, path->CountSegments());
    // A host editor gets a cubic even for a straight click. Its controls rest on the two ends, so
    // the four points describe the same line as a two-point segment.
    EXPECT_EQ((std::vector<Vector2>{{0, 0}, {0, 0}, {20, 0}, {20, 0}}), CurvePoints(*path->GetSegment(1)));
}

TEST_F(THandleTrackerTest, PenClickNearTheOtherEndClosesAndUndoReopens) {
    TPathShape* path = AddPath({{0, 0}, {20, 0}, {20, 20}});
    path->GetLastPoint()->selected = 1;
    TControlPoint* formerEnd = path->GetLastPoint();
    // The click misses the first point at (0, 0) by about 2.2 units and still closes the path.
    // Closing adds a third segment to the two that were there.
    ASSERT_NE(nullptr, PenClick({1, 2}));
    EXPECT_TRUE(path->IsClosed());
    EXPECT_EQ(3, path->CountSegments());
    Undo();
    EXPECT_FALSE(path->IsClosed());
    EXPECT_EQ(2, path->CountSegments());
    EXPECT_EQ(formerEnd, path->GetLastPoint());
    EXPECT_EQ(1, formerEnd->selected);
    Redo();
    EXPECT_TRUE(path->IsClosed());
}

TEST_F(THandleTrackerTest, PenWithoutAnOpenPathStartsOneAndUndoRemovesIt) {
    TPathShape* closed = AddPath({{50, 50}, {60, 50}, {60, 60}});
    // No point of the existing path is selected, so the pen has no end to continue and starts a
    // second shape.
    ASSERT_NE(nullptr, PenClick({0, 0}));
    ASSERT_EQ(2, fDrawing->GetRoot().CountChildren());
    EXPECT_EQ(0, closed->CountSelectedPoints());
    Undo();
    EXPECT_EQ((std::vector<TShape2D*>{closed}), Children(fDrawing->GetRoot()));
    Redo();
    EXPECT_EQ(2, fDrawing->GetRoot().CountChildren());
}

TEST_F(THandleTrackerTest, PenDragPullsTheNewPointsHandles) {
    TPathShape* path = AddPath({{0, 0}, {20, 0}});
    path->GetLastPoint()->selected = 1;
    ASSERT_NE(nullptr, RunSteps(MakePenTracker(1550, &fHandler, Device({20, 20}), fEditor.get()),
                                {{25, 20}, {30, 20}}));
    ASSERT_EQ(2, path->CountSegments());
    // The drag from (20, 20) to (30, 20) sets the handle that leaves the new point. The one
    // arriving at it is the mirror image, (10, 20). The first control stays on (20, 0), as the
    // former end had no handle pulled out.
    EXPECT_EQ((std::vector<Vector2>{{20, 0}, {20, 0}, {10, 20}, {20, 20}}),
              CurvePoints(*path->GetSegment(2)));
    EXPECT_EQ((Vector2{30, 20}), path->GetLastEndHandle()->Position());
    Undo();
    EXPECT_EQ(1, path->CountSegments());
    EXPECT_EQ((Vector2{20, 0}), path->GetLastEndHandle()->Position());
}

// Host editors that rebuild the drawing themselves --------------------------------------------------

/// Every segment's points, in order: what a skipped undo or redo must leave as it is.
std::vector<std::vector<Vector2>> Shape(const TPathShape& path) {
    std::vector<std::vector<Vector2>> points;
    for (TSegment* segment : Segments(path)) points.push_back(CurvePoints(*segment));
    return points;
}

TEST_F(THandleTrackerTest, WithTheSkipFlagUndoAndRedoLeaveTheDrawingAndCallTheObserver) {
    struct Case {
        const char* name;
        // The path is passed by reference because the maker creates it along with the tracker, and
        // the loop needs it afterwards to compare the segments.
        std::function<TShapeTracker*(TPathShape*&)> make;
    };
    const Case cases[] = {
        {"move",
         [this](TPathShape*& path) -> TShapeTracker* {
             path = AddPath({{0, 0}, {40, 40}});
             path->GetFirstPoint()->selected = 1;
             auto* shapes = new TPointerList;
             shapes->Append(path);
             return Make<TMoveTracker>({0, 0}, {{5, 0}, {10, 5}}, shapes, nullptr);
         }},
        {"handle",
         [this](TPathShape*& path) -> TShapeTracker* {
             path = AddCurves({5, 0}, {15, 0});
             return Make<THandleTracker>({15, 0}, {{15, 10}, {10, 20}}, path, Outgoing(*path), int16_t(0));
         }},
        {"convert a point",
         [this](TPathShape*& path) -> TShapeTracker* {
             path = AddPath({{0, 0}, {10, 10}, {20, 0}});
             return MakeConvertPointTracker(1550, &fHandler, Device({10, 10}), fEditor.get(), path,
                                            path->GetPoint(2));
         }},
        {"break a handle",
         [this](TPathShape*& path) -> TShapeTracker* {
             path = AddCurves({5, 0}, {15, 0});
             return new TBreakHandleTracker(1550, &fHandler, Device({15, 0}), fEditor.get(), path,
                                            Outgoing(*path));
         }},
        {"pen",
         [this](TPathShape*& path) -> TShapeTracker* {
             path = AddPath({{0, 0}, {20, 0}});
             path->GetLastPoint()->selected = 1;
             return MakePenTracker(1550, &fHandler, Device({20, 20}), fEditor.get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fDrawing->GetRoot().RemoveAllChildren(TShapeGroup::Delete::Yes);
        fLog.clear();
        TPathShape* path = nullptr;
        TShapeTracker* tracker = c.make(path);
        EXPECT_FALSE(tracker->SkipsUndoRedoWork()) << "off by default";
        tracker->SetSkipUndoRedoWork(true);
        tracker->SetFeedback(new TRecordingObserver(fLog));
        ASSERT_NE(nullptr, RunSteps(tracker, {{12, 10}, {15, 12}}));
        // The shape is recorded after the drag, so finding it unchanged after Undo means that the
        // undo was counted without touching the path.
        const auto done = Shape(*path);
        fLog.clear();
        Undo();
        EXPECT_EQ(done, Shape(*path));
        Redo();
        EXPECT_EQ(done, Shape(*path));
        // The observer's pair comes before the handler's own entry, and a tracker's redo opens
        // with BeforeRedo. Clearing the log after the drag keeps the entries of the first run out
        // of the comparison.
        EXPECT_EQ((CallLog{"BeforeUndo", "AfterUndo", "CommandUndone 1550", "BeforeRedo", "AfterRedo",
                           "CommandRedone 1550"}),
                  fLog);
        // Undone without its work, the tracker frees nothing the drawing holds.
        Undo();
        fHandler.FreeUndoList();
    }
}

} // namespace THandleTrackerTestFile
