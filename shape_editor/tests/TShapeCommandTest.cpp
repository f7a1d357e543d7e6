/*
 * Runs path and shape commands on an editor scene and checks the drawing after do, undo and redo,
 * by object address as well as by position. A test builds its shapes, hands a command to the
 * scene's Perform and then steps it with Undo and Redo. Commands take their target when they are
 * made, so the tests of refusals expect the failure from the making itself. Addresses matter
 * because an undo has to return the former segment objects, not equal copies. The closing test
 * takes a table of commands through four endings to check who frees which object.
 */
#include "shape_editor/TShapeCommand.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "shape_editor/TShapeListCommands.h"
#include "shape_editor/tests/ShapeEditorScene.h"
#include "shapes2d/tests/ShapeTestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace TShapeCommandTestFile {

using namespace shape_editor_test;
using Host = TRecordingEditor::Host;

// The scene writes a command's number into its log, so the expected entries such as "CommandDone
// 1553" depend on these values. Deleting a point, opening at a segment and cutting a path share
// kPointNumber.
constexpr int32_t kSplitNumber = 1553;
constexpr int32_t kPointNumber = 1552;
constexpr int32_t kSubdivideNumber = 1550;

TEST(TSplitSegmentCommand, SplitsALineAtAQuarterAndUndoRedoMoveTheSameSegmentObjects) {
    TEditorScene scene;
    TPathShape* path = scene.Add(NewPolyline({{0, 0}, {8, 0}}));
    TSegment* segment = path->GetSegment(1);
    auto* command =
        new TSplitSegmentCommand(kSplitNumber, &scene.handler, scene.editor.get(), path, segment, 0.25f);
    // Both halves exist as soon as the command is made. Their addresses are taken before Perform
    // so that the test can tell that do and redo insert these very objects.
    TSegment* first = command->GetFirstHalf();
    TSegment* second = command->GetSecondHalf();
    scene.Perform(command);

    ASSERT_EQ(path->CountSegments(), 2);
    EXPECT_EQ(Segments(*path), (std::vector<TSegment*>{first, second}));
    TControlPoint* middle = path->GetPoint(2);
    // A quarter of the way from (0, 0) to (8, 0) is x = 0.25 * 8 = 2.
    EXPECT_EQ(middle->Position(), (Vector2{2, 0}));
    EXPECT_TRUE(middle->selected);
    // The split leaves its new point as the only selected one.
    EXPECT_EQ(path->CountSelectedPoints(), 1);
    EXPECT_TRUE(path->IsPathSelected());

    scene.Undo();
    // The undo must return the original segment object. The redo then puts back the two halves
    // made at the start instead of splitting again.
    EXPECT_EQ(Segments(*path), std::vector<TSegment*>{segment});
    scene.Redo();
    EXPECT_EQ(Segments(*path), (std::vector<TSegment*>{first, second}));
    EXPECT_EQ(path->GetPoint(2)->Position(), (Vector2{2, 0}));
}

TEST(TSplitSegmentCommand, RetractedCubicSplitsIntoLinesInTheBaseEditorAndCubicsInAHost) {
    for (Host host : {Host::No, Host::Yes}) {
        TEditorScene scene(host);
        auto* path = new TPathShape;
        path->BeginAt({0, 0});
        // Both controls rest on the ends, so this cubic draws as a straight line. The base editor
        // splits it into plain lines without handles, while a host editor keeps cubics with two
        // handles each.
        path->CurveTo({0, 0}, {8, 0}, {8, 0});
        scene.Add(path);
        scene.Perform(new TSplitSegmentCommand(kSplitNumber, &scene.handler, scene.editor.get(), path,
                                               path->GetSegment(1), 0.5f));
        ASSERT_EQ(path->CountSegments(), 2);
        const int32_t handles = host == Host::Yes ? 2 : 0;
        EXPECT_EQ(path->GetSegment(1)->CountHandles(), handles);
        EXPECT_EQ(path->GetSegment(2)->CountHandles(), handles);
        // The middle of the cubic is (0 + 3 * 0 + 3 * 8 + 8) / 8 = 4, so the point falls halfway
        // for lines and cubics alike.
        EXPECT_EQ(path->GetPoint(2)->Position(), (Vector2{4, 0}));
    }
}

TEST(TSplitSegmentCommand, ObserverAndHostEditorSeeTheBracketOfDoUndoAndRedo) {
    TEditorScene scene;
    TPathShape* path = scene.Add(NewPolyline({{0, 0}, {8, 0}}));
    auto* command = new TSplitSegmentCommand(kSplitNumber, &scene.handler, scene.editor.get(), path,
                                             path->GetSegment(1), 0.5f);
    command->SetObserver(new TRecordingObserver(scene.log));
    scene.Perform(command);
    EXPECT_EQ(scene.log, (CallLog{"BeforeDo", "AfterDo", "CommandDone 1553"}));
    scene.log.clear();
    scene.Undo();
    EXPECT_EQ(scene.log, (CallLog{"BeforeUndo", "AfterUndo", "CommandUndone 1553"}));
    scene.log.clear();
    scene.Redo();
    // The redo of a split opens with BeforeDo but closes with AfterRedo. Observers have to cope
    // with this mixed pair, as TSubdivideCommand opens its redo with BeforeRedo instead.
    EXPECT_EQ(scene.log, (CallLog{"BeforeDo", "AfterRedo", "CommandRedone 1553"}));
}

TEST(TShapeCommand, WithTheSkipFlagUndoAndRedoLeaveTheDrawingAndCallTheObserver) {
    struct Case {
        const char* name;
        int32_t number;
        std::function<TShapeCommand*(TEditorScene&, TPathShape*)> make;
    };
    const Case cases[] = {
        {"split", kSplitNumber,
         [](TEditorScene& scene, TPathShape* path) -> TShapeCommand* {
             return new TSplitSegmentCommand(kSplitNumber, &scene.handler, scene.editor.get(), path,
                                             path->GetSegment(2), 0.5f);
         }},
        {"delete a point", kPointNumber,
         [](TEditorScene& scene, TPathShape* path) -> TShapeCommand* {
             // The segment after the doomed point becomes a cubic before the command is made, so
             // the join has to deal with a curve's controls and not only with lines.
             path->LineToCubic(2);
             return new TDeletePointCommand(kPointNumber, &scene.handler, scene.editor.get(), path,
                                            path->GetPoint(2));
         }},
    };
    for (const Case& c : cases) {
        // Undone last (its work skipped), then freed: the command must free only what the drawing
        // does not hold (AddressSanitizer).
        for (bool endUndone : {false, true}) {
            SCOPED_TRACE(c.name);
            TEditorScene scene(Host::Yes);
            TPathShape* path = scene.Add(NewPolyline({{0, 0}, {8, 0}, {8, 8}, {0, 8}}));
            TShapeCommand* command = c.make(scene, path);
            EXPECT_FALSE(command->SkipsUndoRedoWork()) << "off by default";
            // The flag is set before Perform, so it is in force for the whole life of the command
            // in the undo list.
            command->SetSkipUndoRedoWork(true);
            command->SetObserver(new TRecordingObserver(scene.log));
            scene.Perform(command);
            const std::vector<TSegment*> done = Segments(*path);
            // Equal segment addresses would not reveal a control that moved within a kept segment,
            // so the points of the last segment are compared too. Its index is read from the count
            // because the command changes the number of segments.
            const std::vector<Vector2> points = CurvePoints(*path->GetSegment(path->CountSegments()));
            scene.log.clear();
            scene.Undo();
            EXPECT_EQ(done, Segments(*path));
            scene.Redo();
            EXPECT_EQ(done, Segments(*path));
            EXPECT_EQ(points, CurvePoints(*path->GetSegment(path->CountSegments())));
            const std::string number = std::to_string(c.number);
            EXPECT_EQ(scene.log, (CallLog{"BeforeUndo", "AfterUndo", "CommandUndone " + number, "BeforeDo",
                                          "AfterRedo", "CommandRedone " + number}));
            // With the extra undo the command counts as undone while the drawing still holds the
            // new segments. What it may free therefore cannot follow from its done state alone.
            if (endUndone) scene.Undo();
        }
    }
}

TEST(TSubdivideCommand, RedoOpensWithBeforeRedo) {
    TEditorScene scene;
    TPathShape* path = scene.Add(NewSquare(0, 0, 10, 10));
    auto* command = new TSubdivideCommand(kSubdivideNumber, &scene.handler, scene.editor.get(), path);
    command->SetObserver(new TRecordingObserver(scene.log));
    scene.Perform(command);
    scene.Undo();
    scene.log.clear();
    scene.Redo();
    EXPECT_EQ(scene.log, (CallLog{"BeforeRedo", "AfterRedo", "CommandRedone 1550"}));
}

TEST(TShapeCommand, NeedsAnEditorWithADrawing) {
    TEditorScene scene;
    TPathShape* path = scene.Add(NewSquare(0, 0, 10, 10));
    // A missing editor and an editor without a drawing fail alike, with -5. Both failures come
    // from the constructor, so no half-made command reaches the handler.
    EXPECT_FAILURE(TSubdivideCommand(kSubdivideNumber, &scene.handler, nullptr, path), -5);
    scene.editor->SetDocument(nullptr, nullptr);
    EXPECT_FAILURE(TSubdivideCommand(kSubdivideNumber, &scene.handler, scene.editor.get(), path), -5);
}

TEST(TSubdivideCommand, HalvesExactlyTheSegmentsWhoseEndPointIsSelected) {
    TEditorScene scene;
    TPathShape* path = scene.Add(NewSquare(0, 0, 10, 10));
    // The selection is set through the ends of the segments, since these decide what is halved.
    // Segment 2 runs from (10, 0) to (10, 10), and segment 4 closes the square from (0, 10) to (0,
    // 0).
    path->GetSegment(2)->GetEnd()->selected = 1; // (10, 10)
    path->GetSegment(4)->GetEnd()->selected = 1; // (0, 0), the first point
    scene.Perform(new TSubdivideCommand(kSubdivideNumber, &scene.handler, scene.editor.get(), path));

    ASSERT_EQ(path->CountSegments(), 6);
    EXPECT_TRUE(path->IsClosed());
    // Halving adds (10, 5) and (0, 5), which become points 3 and 6. The new points are selected
    // next to the two that already were, hence four selected points in all.
    const std::vector<Vector2> expected{{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 5}};
    for (int32_t i = 1; i <= 6; ++i) EXPECT_EQ(path->GetPoint(i)->Position(), expected[i - 1]) << i;
    EXPECT_TRUE(path->GetPoint(3)->selected);
    EXPECT_TRUE(path->GetPoint(6)->selected);
    EXPECT_EQ(path->CountSelectedPoints(), 4);

    scene.Undo();
    EXPECT_EQ(path->CountSegments(), 4);
    EXPECT_TRUE(path->IsClosed());
    scene.Redo();
    EXPECT_EQ(path->CountSegments(), 6);
}

// Deleting a point -------------------------------------------------------------------------------

TPathShape* NewQuadThenCubic() {
    // The two curves are of different degree, so joining them at (10, 0) cannot simply reuse
    // either segment's list of points.
    auto* path = new TPathShape;
    path->BeginAt({0, 0});
    path->QuadTo({5, 5}, {10, 0});
    path->CurveTo({12, 3}, {18, 3}, {20, 0});
    path->UpdateEnds();
    return path;
}

// At the shared point (10, 0) the handles lie at (-2, 3) and (2, -3), exactly opposite each other,
// so the curve passes through it without a corner.
TPathShape* NewTwoSmoothCubics() {
    auto* path = new TPathShape;
    path->BeginAt({0, 0});
    path->CurveTo({2, 3}, {8, 3}, {10, 0});
    path->CurveTo({12, -3}, {18, -3}, {20, 0});
    path->UpdateEnds();
    return path;
}

// The line returns to the coordinates of the first point, which is what lets CloseIfEndsMeet close
// the path. With only two segments, deleting one point leaves no outline at all.
TPathShape* NewClosedTwoSegments() {
    auto* path = new TPathShape;
    path->BeginAt({0, 0});
    path->CurveTo({3, 5}, {7, 5}, {10, 0});
    path->LineTo({0, 0});
    path->CloseIfEndsMeet();
    return path;
}

struct DeletePointCase {
    const char* name;
    std::function<TPathShape*()> build;
    int32_t point; // 1-based
    // Called after the do and again after the redo, so it must not change the path. The segments
    // in `before` have left the path by then, but the command keeps them alive for the undo, and
    // their records may still be read.
    std::function<void(TPathShape& path, const std::vector<TSegment*>& before)> check;
};

TEST(TDeletePointCommand, JoinsOrShortensThePathAndUndoesToTheFormerSegmentObjects) {
    const DeletePointCase cases[] = {
        {"middle of an open polyline",
         [] {
             return NewPolyline({{0, 0}, {10, 0}, {10, 10}});
         },
         2,
         [](TPathShape& path, const std::vector<TSegment*>& before) {
             // A failed ASSERT inside the lambda returns from the lambda only. The loop in the
             // test still goes on to the undo and the redo.
             ASSERT_EQ(path.CountSegments(), 1);
             TSegment* merged = path.GetSegment(1);
             // Two lines join into one cubic, not a line. Its controls rest on the remaining ends
             // (0, 0) and (10, 10), so it still draws straight.
             EXPECT_EQ(CurvePoints(*merged), (std::vector<Vector2>{{0, 0}, {0, 0}, {10, 10}, {10, 10}}));
             TControlPoint *c1 = nullptr, *c2 = nullptr;
             merged->GetHandles(c1, c2);
             // New records, not the end points themselves.
             EXPECT_NE(c1, before[0]->GetStart());
             EXPECT_NE(c2, before[1]->GetEnd());
             // The merged segment shares the outer end points with the former segments, so other
             // references to these points stay valid.
             EXPECT_EQ(merged->GetStart(), before[0]->GetStart());
             EXPECT_EQ(merged->GetEnd(), before[1]->GetEnd());
         }},
        {"between a quadratic and a cubic", NewQuadThenCubic, 2,
         [](TPathShape& path, const std::vector<TSegment*>&) {
             ASSERT_EQ(path.CountSegments(), 1);
             // The join keeps the outer control of each side, (5, 5) from the quadratic and (18,
             // 3) from the cubic. The deleted point (10, 0) and the inner control (12, 3) drop
             // out.
             EXPECT_EQ(CurvePoints(*path.GetSegment(1)),
                       (std::vector<Vector2>{{0, 0}, {5, 5}, {18, 3}, {20, 0}}));
         }},
        {"last point of an open polyline",
         [] {
             return NewPolyline({{0, 0}, {10, 0}, {20, 0}});
         },
         3,
         [](TPathShape& path, const std::vector<TSegment*>&) {
             ASSERT_EQ(path.CountSegments(), 1);
             // Removing point 3 takes the second segment with it and leaves (10, 0) as the last
             // point. It becomes selected, and as a line now ends there, the end handle rests on
             // the point itself.
             EXPECT_EQ(path.GetLastPoint()->Position(), (Vector2{10, 0}));
             EXPECT_TRUE(path.GetLastPoint()->selected);
             EXPECT_EQ(path.GetLastEndHandle()->Position(), (Vector2{10, 0}));
         }},
        {"last point of a path ending with a cubic",
         [] {
             auto* path = NewPolyline({{0, 0}, {10, 0}});
             path->CurveTo({12, 3}, {18, 3}, {20, 0});
             path->UpdateEnds();
             return path;
         },
         3,
         [](TPathShape& path, const std::vector<TSegment*>& before) {
             ASSERT_EQ(path.CountSegments(), 1);
             TControlPoint *c1 = nullptr, *c2 = nullptr;
             before[1]->GetHandles(c1, c2);
             // The cubic's first control is reused as the end handle and moves from (12, 3) to
             // (10, 0), because the remaining segment is a line. The undo therefore has to move
             // this record back, not just relink the segment.
             EXPECT_EQ(path.GetLastEndHandle(), c1); // placed as the handle of a straight end
             EXPECT_EQ(path.GetLastEndHandle()->Position(), (Vector2{10, 0}));
         }},
        {"first point of a path starting with a cubic", NewTwoSmoothCubics, 1,
         [](TPathShape& path, const std::vector<TSegment*>& before) {
             ASSERT_EQ(path.CountSegments(), 1);
             EXPECT_EQ(path.GetFirstPoint()->Position(), (Vector2{10, 0}));
             TControlPoint *c1 = nullptr, *c2 = nullptr;
             before[0]->GetHandles(c1, c2);
             // Here the old control keeps its place at (8, 3), unlike the one at a straight end,
             // because the remaining path starts with a curve.
             EXPECT_EQ(path.GetFirstEndHandle(), c2); // the old control next to the new first point
             EXPECT_EQ(path.GetFirstEndHandle()->Position(), (Vector2{8, 3}));
         }},
        {"closed path of two segments", NewClosedTwoSegments, 2,
         [](TPathShape& path, const std::vector<TSegment*>&) {
             // Losing a point of a two-segment outline takes both segments away. The path survives
             // as a single open point at (0, 0), which the undo can build upon.
             EXPECT_FALSE(path.IsClosed());
             EXPECT_EQ(path.CountSegments(), 0);
             EXPECT_EQ(path.CountPoints(), 1);
             EXPECT_EQ(path.GetStartPoint()->Position(), (Vector2{0, 0}));
         }},
    };
    for (const DeletePointCase& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorScene scene;
        TPathShape* path = scene.Add(c.build());
        const bool wasClosed = path->IsClosed();
        const std::vector<TSegment*> before = Segments(*path);
        std::vector<std::vector<Vector2>> shapesBefore;
        // The positions are copied before the command runs because a control that serves as an end
        // handle may move. The addresses in `before` would not show that.
        for (TSegment* segment : before) shapesBefore.push_back(CurvePoints(*segment));
        scene.Perform(new TDeletePointCommand(kPointNumber, &scene.handler, scene.editor.get(), path,
                                              path->GetPoint(c.point)));
        ASSERT_EQ(scene.handler.CountCommands(), 1);
        c.check(*path, before);

        scene.Undo();
        EXPECT_EQ(path->IsClosed(), wasClosed);
        std::vector<TSegment*> after = Segments(*path);
        // The addresses are sorted for a closed path so that only membership counts. An open path
        // has a fixed first segment, so there the order must match as well.
        if (wasClosed) {
            // The closed outline may start elsewhere now.
            std::sort(after.begin(), after.end());
            std::vector<TSegment*> sorted = before;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(after, sorted);
        } else {
            EXPECT_EQ(after, before);
        }
        // Controls that served as end handles are back on their curves.
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(CurvePoints(*before[i]), shapesBefore[i]) << i;
        scene.Redo();
        // The same check has to hold after the redo, which shows that the undo left the command's
        // records fit for use a second time.
        c.check(*path, before);
    }
}

TEST(TDeletePointCommand, AClosedPathsStartPointMovesOffTheDeletedPoint) {
    TEditorScene scene;
    TPathShape* path = scene.Add(NewSquare(0, 0, 10, 10));
    // Opened and closed again, the square keeps a start point on its first point.
    scene.Perform(new TOpenAtSegmentCommand(kPointNumber, &scene.handler, scene.editor.get(), path,
                                            path->GetSegment(2)));
    scene.Undo();
    ASSERT_TRUE(path->IsClosed());
    TControlPoint* first = path->GetFirstPoint();
    scene.Perform(new TDeletePointCommand(kPointNumber, &scene.handler, scene.editor.get(), path, first));
    // The start point is a separate reference to a point record, so it has to move along when that
    // record leaves the path. It ends up on the new first point.
    EXPECT_NE(path->GetStartPoint(), first);
    EXPECT_EQ(path->GetStartPoint(), path->GetFirstPoint());
    // The command frees the deleted point when the scene ends; the path must not free it again.
}

TEST(TDeletePointCommand, APointNotInThePathRaises1021) {
    TEditorScene scene;
    TPathShape* path = scene.Add(NewPolyline({{0, 0}, {10, 0}}));
    // The failure comes while the command is being made, before the path is touched, so there is
    // nothing to undo.
    TControlPoint stranger;
    EXPECT_FAILURE(TDeletePointCommand(kPointNumber, &scene.handler, scene.editor.get(), path, &stranger),
                   1021);
}

// Opening at a segment ---------------------------------------------------------------------------

TEST(TOpenAtSegmentCommand, RemovingASegmentOfAClosedSquareOpensItThere) {
    TEditorScene scene;
    TPathShape* path = scene.Add(NewSquare(0, 0, 10, 10));
    TSegment* third = path->GetSegment(3);
    scene.Perform(new TOpenAtSegmentCommand(kPointNumber, &scene.handler, scene.editor.get(), path, third));
    EXPECT_FALSE(path->IsClosed());
    ASSERT_EQ(path->CountSegments(), 3);
    // The third side ran from (10, 10) to (0, 10). Without it the outline starts at the removed
    // segment's end and runs through (0, 0) and (10, 0) to its start.
    EXPECT_EQ(path->GetFirstPoint()->Position(), (Vector2{0, 10}));
    EXPECT_EQ(path->GetLastPoint()->Position(), (Vector2{10, 10}));

    scene.Undo();
    EXPECT_TRUE(path->IsClosed());
    EXPECT_EQ(path->CountSegments(), 4);
    // The undo closes the square again but does not restore the old numbering. The returned
    // segment is now the first, so the outline starts at (10, 10) instead of (0, 0), and callers
    // must not rely on segment indexes across an undo.
    EXPECT_EQ(path->GetSegment(1), third);
    EXPECT_EQ(path->GetFirstPoint()->Position(), (Vector2{10, 10}));
    scene.Redo();
    EXPECT_FALSE(path->IsClosed());
    EXPECT_EQ(path->CountSegments(), 3);
}

TEST(TOpenAtSegmentCommand, RemovingAnEndSegmentOfAnOpenPathKeepsTheRest) {
    struct Case {
        int32_t segment;
        Vector2 first, last;
    };
    // Removing segment 1 drops the point (0, 0), so the path begins at (10, 0). Removing segment 3
    // drops (30, 0), so it ends at (20, 0).
    for (const Case& c : {Case{1, {10, 0}, {30, 0}}, Case{3, {0, 0}, {20, 0}}}) {
        SCOPED_TRACE(c.segment);
        TEditorScene scene;
        TPathShape* path = scene.Add(NewPolyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
        const std::vector<TSegment*> before = Segments(*path);
        scene.Perform(new TOpenAtSegmentCommand(kPointNumber, &scene.handler, scene.editor.get(), path,
                                                path->GetSegment(c.segment)));
        ASSERT_EQ(path->CountSegments(), 2);
        EXPECT_EQ(path->GetFirstPoint()->Position(), c.first);
        EXPECT_EQ(path->GetLastPoint()->Position(), c.last);
        // Checked after the do and after the undo, since removing the first segment changes the
        // first point both times and the start point has to follow it.
        EXPECT_EQ(path->GetStartPoint(), path->GetFirstPoint());
        scene.Undo();
        EXPECT_EQ(Segments(*path), before);
        EXPECT_EQ(path->GetStartPoint(), path->GetFirstPoint());
    }
}

TEST(TOpenAtSegmentCommand, ASegmentThatIsNotAnEndSegmentRaises1021) {
    TEditorScene scene;
    TPathShape* path = scene.Add(NewPolyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
    TPathShape* other = scene.Add(NewPolyline({{0, 0}, {10, 0}}));
    // An inner segment would leave two pieces (a cut), and a stranger is no segment of the path.
    for (TSegment* segment : {path->GetSegment(2), other->GetSegment(1)}) {
        EXPECT_FAILURE(TOpenAtSegmentCommand(kPointNumber, &scene.handler, scene.editor.get(), path, segment),
                       1021);
    }
    // The refused commands must leave the path as it was, with its three segments.
    EXPECT_EQ(path->CountSegments(), 3);
}

// Cutting a path ---------------------------------------------------------------------------------

TEST(MakeCutPathCommand, AnInnerSegmentLeavesTwoOpenPathsWithThePathsStyle) {
    TEditorScene scene;
    // Shapes below and above the path show whether the pieces take over its place in the stacking
    // order or land at the end of the list.
    TShape2D* below = scene.Add(NewSquare(50, 50, 60, 60));
    TPathShape* path = scene.Add(NewPolyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}));
    TShape2D* above = scene.Add(NewSquare(70, 70, 80, 80));
    TDrawStyle style;
    style.width = 3;
    path->SetStyle(style);

    scene.Perform(
        MakeCutPathCommand(kPointNumber, &scene.handler, scene.editor.get(), path, path->GetSegment(2)));
    // One path gives way to two, so three children become four. The pieces fill places 2 and 3,
    // and the shape above moves up to place 4.
    ASSERT_EQ(scene.Root().CountChildren(), 4);
    EXPECT_EQ(scene.Root().GetChild(1), below);
    EXPECT_EQ(scene.Root().GetChild(4), above);
    auto* a = static_cast<TPathShape*>(scene.Root().GetChild(2));
    auto* b = static_cast<TPathShape*>(scene.Root().GetChild(3));
    ASSERT_EQ(a->GetKind(), kShapePath);
    ASSERT_EQ(b->GetKind(), kShapePath);
    // Segment 2, from (10, 0) to (20, 0), disappears entirely. That leaves one segment before it
    // and two after it out of the former four.
    EXPECT_EQ(a->CountSegments(), 1);
    EXPECT_EQ(b->CountSegments(), 2);
    EXPECT_FALSE(a->IsClosed());
    EXPECT_FALSE(b->IsClosed());
    EXPECT_EQ(a->GetFirstPoint()->Position(), (Vector2{0, 0}));
    EXPECT_EQ(b->GetFirstPoint()->Position(), (Vector2{20, 0}));
    EXPECT_EQ(b->GetLastPoint()->Position(), (Vector2{40, 0}));
    for (TPathShape* piece : {a, b}) {
        TDrawStyle pieceStyle;
        piece->GetStyle(pieceStyle);
        EXPECT_EQ(pieceStyle.width, 3);
    }

    scene.Undo();
    // The undo returns the original path object between its old neighbours, with its segments
    // intact, and takes both pieces out again.
    EXPECT_EQ(Children(scene.Root()), (std::vector<TShape2D*>{below, path, above}));
    EXPECT_EQ(path->CountSegments(), 4);
}

TEST(MakeCutPathCommand, ASegmentNotInThePathRaises1021AndMakesNothing) {
    TEditorScene scene;
    TPathShape* path = scene.Add(NewPolyline({{0, 0}, {10, 0}, {20, 0}}));
    TPathShape* other = scene.Add(NewPolyline({{0, 0}, {10, 0}}));
    EXPECT_FAILURE(
        MakeCutPathCommand(kPointNumber, &scene.handler, scene.editor.get(), path, other->GetSegment(1)),
        1021);
    // The two paths added above are still the only shapes, so the refusal left no piece behind.
    EXPECT_EQ(scene.Root().CountChildren(), 2);
}

// Ownership --------------------------------------------------------------------------------------

/// Makes one command over a scene that holds a group (selected), a closed square and an open
/// polyline of four segments, with one point of the polyline selected.
using CommandMaker =
    std::function<KCommand*(TEditorScene& scene, TShapeGroup* group, TPathShape* square, TPathShape* line)>;

struct LifetimeCase {
    const char* name;
    CommandMaker make;
};

// What the command has to free depends on where it stops. Done, it holds what it took out of the
// drawing; undone, what it would put in. Redone checks that ownership changes hands correctly a
// second time, and NeverPerformed that prepared objects are freed without ever being used.
enum class Ending { Done, Undone, Redone, NeverPerformed };

TEST(TShapeCommand, EveryCommandFreesWhatItOwnsWhetherDoneOrUndone) {
    const LifetimeCase cases[] = {
        {"split a cubic",
         [](TEditorScene& scene, TShapeGroup*, TPathShape* square, TPathShape*) {
             // Turning the side into a cubic first gives the original segment and both halves
             // controls of their own, so there are more records to free than with a line.
             square->LineToCubic(2);
             return new TSplitSegmentCommand(kSplitNumber, &scene.handler, scene.editor.get(), square,
                                             square->GetSegment(2), 0.3f);
         }},
        {"subdivide",
         [](TEditorScene& scene, TShapeGroup*, TPathShape*, TPathShape* line) {
             return new TSubdivideCommand(kSubdivideNumber, &scene.handler, scene.editor.get(), line);
         }},
        {"delete an inner point",
         [](TEditorScene& scene, TShapeGroup*, TPathShape*, TPathShape* line) {
             // Point 3 now lies between a line and a cubic, so the join has controls on one side
             // only.
             line->LineToCubic(3);
             return new TDeletePointCommand(kPointNumber, &scene.handler, scene.editor.get(), line,
                                            line->GetPoint(3));
         }},
        {"delete the first point",
         [](TEditorScene& scene, TShapeGroup*, TPathShape*, TPathShape* line) {
             line->LineToCubic(1); // its second control becomes the first-end handle
             return new TDeletePointCommand(kPointNumber, &scene.handler, scene.editor.get(), line,
                                            line->GetPoint(1));
         }},
        {"delete the last point of a straight end",
         [](TEditorScene& scene, TShapeGroup*, TPathShape*, TPathShape* line) {
             // The removed segment 4 is a line and has no control that could be taken over as the
             // end handle, in contrast to the curved end below.
             return new TDeletePointCommand(kPointNumber, &scene.handler, scene.editor.get(), line,
                                            line->GetPoint(5));
         }},
        {"delete the last point of a curved end",
         [](TEditorScene& scene, TShapeGroup*, TPathShape*, TPathShape* line) {
             // The cubic's controls matter here: one of them can pass to the path as its end
             // handle while the segment itself goes to the command, and it must be freed just
             // once.
             line->LineToCubic(4);
             return new TDeletePointCommand(kPointNumber, &scene.handler, scene.editor.get(), line,
                                            line->GetPoint(5));
         }},
        {"delete a point of a closed square",
         [](TEditorScene& scene, TShapeGroup*, TPathShape* square, TPathShape*) {
             return new TDeletePointCommand(kPointNumber, &scene.handler, scene.editor.get(), square,
                                            square->GetPoint(1));
         }},
        {"open a closed square",
         [](TEditorScene& scene, TShapeGroup*, TPathShape* square, TPathShape*) {
             return new TOpenAtSegmentCommand(kPointNumber, &scene.handler, scene.editor.get(), square,
                                              square->GetSegment(2));
         }},
        {"remove the first segment",
         [](TEditorScene& scene, TShapeGroup*, TPathShape*, TPathShape* line) {
             return new TOpenAtSegmentCommand(kPointNumber, &scene.handler, scene.editor.get(), line,
                                              line->GetSegment(1));
         }},
        {"remove the last segment",
         [](TEditorScene& scene, TShapeGroup*, TPathShape*, TPathShape* line) {
             return new TOpenAtSegmentCommand(kPointNumber, &scene.handler, scene.editor.get(), line,
                                              line->GetSegment(4));
         }},
        {"cut a path",
         [](TEditorScene& scene, TShapeGroup*, TPathShape*, TPathShape* line) {
             // Segment 2 is an inner one, so this gives two new paths while the original stays
             // with the command for the undo.
             return MakeCutPathCommand(kPointNumber, &scene.handler, scene.editor.get(), line,
                                       line->GetSegment(2));
         }},
        {"replace",
         [](TEditorScene& scene, TShapeGroup*, TPathShape* square, TPathShape*) {
             auto oldShapes = std::make_unique<TPointerList>();
             oldShapes->Append(square);
             auto newShapes = std::make_unique<TPointerList>();
             // The new square is in no drawing until the command is performed. If the command is
             // dropped before that, nothing else can free it.
             newShapes->Append(NewSquare(0, 0, 1, 1));
             return new TReplaceShapesCommand(1569, &scene.handler, scene.editor.get(), std::move(oldShapes),
                                              std::move(newShapes), TReplaceShapesEdit::Select::Yes);
         }},
        {"cut",
         [](TEditorScene& scene, TShapeGroup*, TPathShape* square, TPathShape*) {
             auto shapes = std::make_unique<TPointerList>();
             // The list is handed over with its pointer, but the square in it still belongs to the
             // drawing until the cut is performed.
             shapes->Append(square);
             return new TClipboardCommand(103, &scene.handler, scene.editor.get(), std::move(shapes));
         }},
        {"group", [](TEditorScene& scene, TShapeGroup*, TPathShape*,
                     TPathShape*) { return new TGroupCommand(140, &scene.handler, scene.editor.get()); }},
        {"compound group",
         [](TEditorScene& scene, TShapeGroup*, TPathShape*, TPathShape*) {
             // Like the group command it receives no shapes, so it can reach them only through the
             // editor, where the loop below has selected the group.
             return new TFillGroupCommand(1563, &scene.handler, scene.editor.get());
         }},
        {"ungroup",
         [](TEditorScene& scene, TShapeGroup* group, TPathShape*, TPathShape*) {
             return new TUngroupCommand(141, &scene.handler, scene.editor.get(), group);
         }},
        {"to back",
         [](TEditorScene& scene, TShapeGroup*, TPathShape*, TPathShape* line) {
             // The line is added last and so lies in front of the other two shapes, which gives
             // the move to the back something to change.
             return new TReorderCommand(1567, &scene.handler, scene.editor.get(), line,
                                        TReorderEdit::Direction::ToBack);
         }},
        {"centre",
         [](TEditorScene& scene, TShapeGroup*, TPathShape*, TPathShape*) {
             return new TCenterDrawingCommand(1570, &scene.handler, scene.editor.get());
         }},
    };
    for (const LifetimeCase& c : cases) {
        for (Ending ending : {Ending::Done, Ending::Undone, Ending::Redone, Ending::NeverPerformed}) {
            SCOPED_TRACE(testing::Message() << c.name << ", ending " << int(ending));
            // A fresh scene for each ending keeps one command's leftovers away from the next. It
            // is destroyed at the end of the pass, also when the pass is cut short by `continue`.
            TEditorScene scene;
            auto* group = new TShapeGroup;
            group->AddChild(NewSquare(40, 40, 50, 50));
            group->AddChild(NewSquare(60, 40, 70, 50));
            scene.Add(group)->SetSelected(true, false, nullptr);
            TPathShape* square = scene.Add(NewSquare(0, 0, 10, 10));
            TPathShape* line = scene.Add(NewPolyline({{0, 20}, {10, 20}, {20, 20}, {30, 20}, {40, 20}}));
            // This gives the subdivide command work to do: point 3 ends segment 2, from (10, 20)
            // to (20, 20), which is halved at (15, 20).
            line->GetPoint(3)->selected = 1;
            KCommand* command = c.make(scene, group, square, line);
            if (ending == Ending::NeverPerformed) {
                // The handler never received this command, so the test has to free it. The scene
                // is still alive at this point, and the shapes that the command refers to belong
                // to it.
                delete command; // made and dropped: it holds what it prepared
                continue;
            }
            scene.Perform(command);
            // Undone and Redone both pass through the undo, and only Redone goes on to the next
            // line.
            if (ending != Ending::Done) scene.Undo();
            if (ending == Ending::Redone) scene.Redo();
            // The handler keeps the command in its list after an undo, so the pointer can still be
            // read here.
            EXPECT_EQ(command->IsDone(), ending != Ending::Undone);
            // The drawing must still be whole: every shape draws and copies without the freed records.
            std::unique_ptr<TShapeDrawing> copy(scene.drawing->Clone());
            // The copy is declared after the scene, so it is freed first. The comparison walks
            // both drawings, which makes it read the records that the command may have swapped.
            EXPECT_TRUE(copy->IsEqual(scene.drawing.get()));
            // The scene frees the commands, then the drawing: the sanitizers check both.
        }
    }
}

} // namespace TShapeCommandTestFile
