// Tests of the shape creation trackers: rectangles, ellipses, polygons and rounded rectangles
// dragged through the tracking loop with a scripted mouse, their undo and redo, and the sides
// dialog of the polygon.
#include "shape_editor/TCreateShapeTracker.h"

#include "controls/KEditText.h"
#include "controls/StandardControls.h"
#include "draw2d/BezierShapes.h"
#include "draw2d/TDrawBounds.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/ModifierKeys.h"
#include "shape_editor/AskValueDialog.h"
#include "shape_editor/tests/TrackerScene.h"
#include "shapes2d/TSegment.h"

#include <gtest/gtest.h>

#include <vector>

namespace TCreateShapeTrackerTestFile {

namespace {

using namespace shape_editor_test;

// Adds shape creation to the scripted mouse of the base fixture. A test makes a creator, passes it
// to Run with the start point, and then reads the finished shape; positions are given in drawing
// coordinates and converted with Device.
class TCreateShapeTrackerTest : public TTrackerTest {
protected:
    /// A creation tracker (number 0) set up at `from` that drags along `path`.
    template <class Tracker>
    Tracker* MakeCreator(Vector2 from, std::initializer_list<Vector2> path) {
        // Tests that pass the tracker to Run do not delete it afterwards. Those that build one
        // themselves and never run it have to free it and its group.
        auto* tracker =
            new TScripted<Tracker>(fWorld.Platform(), Path(path), 0, &fHandler, Device(from), fEditor.get());
        // After this call the group and its shape can already be read and the other shapes are
        // deselected, before any dragging.
        tracker->Setup();
        return tracker;
    }
    // Points count from 1 and come in path order. A closed path does not repeat its start, so a
    // rectangle gives four positions.
    static std::vector<Vector2> Points(const TPathShape& path) {
        std::vector<Vector2> points;
        for (int32_t i = 1; i <= path.CountPoints(); ++i) points.push_back(path.GetPoint(i)->Position());
        return points;
    }
};

} // namespace

// The drag runs from the top right (20, 20) down to (0, 0), yet the points start at the bottom
// left. The order thus comes from the box and not from the direction of the drag. With y pointing
// up, this order is counter-clockwise and the winding is 1.
TEST_F(TCreateShapeTrackerTest, ARectangleStartsBottomLeftAndRunsCounterClockwise) {
    auto* tracker = MakeCreator<TRectangleTracker>({20, 20}, {{15, 15}, {0, 0}});
    TPathShape* shape = tracker->GetShape();
    ASSERT_NE(nullptr, Run(tracker, {20, 20}));
    EXPECT_EQ((std::vector<Vector2>{{0, 0}, {20, 0}, {20, 20}, {0, 20}}), Points(*shape));
    EXPECT_TRUE(shape->IsClosed());
    EXPECT_EQ(1, shape->Winding());
    for (TSegment* side : Segments(*shape))
        EXPECT_EQ(0, side->CountHandles()) << "straight in the base editor";
    TDrawStyle style;
    shape->GetStyle(style);
    EXPECT_EQ(1, style.hasStroke);
    EXPECT_EQ(1, style.hasFill);
    EXPECT_EQ(1.0f, style.width);
}

// The larger offset is used for both axes and each axis keeps its own direction. The drag to (30,
// 10) becomes a box to (30, 30); the one to (10, -30) becomes a box to (30, -30), so x spans 0 to
// 30 and y spans -30 to 0.
TEST_F(TCreateShapeTrackerTest, WithShiftTheBoxIsSquareAlongTheLargerOffset) {
    auto* rectangle = MakeCreator<TRectangleTracker>({0, 0}, {{5, 5}, {30, 10}});
    ASSERT_NE(nullptr, Run(rectangle, {0, 0}, kShiftKeyMask));
    EXPECT_EQ((std::vector<Vector2>{{0, 0}, {30, 0}, {30, 30}, {0, 30}}), Points(*rectangle->GetShape()));
    auto* oval = MakeCreator<TOvalTracker>({0, 0}, {{5, 5}, {10, -30}});
    ASSERT_NE(nullptr, Run(oval, {0, 0}, kShiftKeyMask));
    const TShapeBounds& bounds = oval->GetShape()->GetBounds();
    EXPECT_EQ((TShapeBounds{0, 30, -30, 0}), bounds) << "a circle of diameter 30 along the diagonal";
}

TEST_F(TCreateShapeTrackerTest, AnEllipseRunsClockwiseFromItsLeftMiddle) {
    auto* tracker = MakeCreator<TOvalTracker>({0, 0}, {{5, 5}, {20, 10}});
    ASSERT_NE(nullptr, Run(tracker, {0, 0}));
    TPathShape* shape = tracker->GetShape();
    ASSERT_EQ(4, shape->CountSegments());
    const std::vector<Vector2> first = CurvePoints(*shape->GetSegment(1));
    ASSERT_EQ(4u, first.size());
    // The box is 20 by 10, so the radii are 10 and 5, and a quarter curve's handles lie 0.5522848
    // of a radius from its ends: 5 + 5 * 0.5522848 = 7.761424 and 10 - 10 * 0.5522848 = 4.477152.
    const Vector2 expected[4] = {{0, 5}, {0, 7.761424f}, {4.477152f, 10}, {10, 10}};
    for (int i = 0; i < 4; ++i) ExpectNear(expected[i], first[size_t(i)]);
    ExpectNear({20, 5}, shape->GetSegment(2)->GetEnd()->Position());
    ExpectNear({10, 0}, shape->GetSegment(3)->GetEnd()->Position());
    // Compares pointers, not positions: the last segment must end in the very point object that
    // the first one starts from, so the outline is truly joined.
    EXPECT_EQ(shape->GetSegment(1)->GetStart(), shape->GetSegment(4)->GetEnd());
}

TEST_F(TCreateShapeTrackerTest, HostEditorsMakeRetractedCubicSides) {
    // Has to come before MakeCreator, because the tracker is handed fEditor.get() when it is
    // constructed.
    UseHostEditor();
    auto* tracker = MakeCreator<TRectangleTracker>({0, 0}, {{5, 5}, {30, 15}});
    ASSERT_NE(nullptr, Run(tracker, {0, 0}));
    const std::vector<Vector2> side = CurvePoints(*tracker->GetShape()->GetSegment(1));
    ASSERT_EQ(4u, side.size());
    // The first side runs from (0, 0) to (30, 0), and its handles sit on it at one and two thirds,
    // x = 10 and x = 20. The side is a cubic but still looks straight.
    ExpectNear({10, 0}, side[1]);
    ExpectNear({20, 0}, side[2]);
}

TEST_F(TCreateShapeTrackerTest, UndoRemovesTheGroupAndRedoPutsItBackOnTopSelected) {
    TPathShape* other = AddPath({{50, 50}, {60, 60}});
    // Selected beforehand so that the count of 0 below shows that setting up the tracker cleared
    // it.
    other->GetFirstPoint()->selected = 1;
    auto* tracker = MakeCreator<TRectangleTracker>({0, 0}, {{5, 5}, {20, 20}});
    TShapeGroup* group = tracker->GetGroup();
    EXPECT_EQ(0, other->CountSelectedPoints()) << "everything else deselected";
    ASSERT_NE(nullptr, Run(tracker, {0, 0}));
    EXPECT_EQ((std::vector<TShape2D*>{other, group}), Children(fDrawing->GetRoot()));
    EXPECT_TRUE(group->IsSelected());
    Undo();
    EXPECT_EQ((std::vector<TShape2D*>{other}), Children(fDrawing->GetRoot()));
    // Deselected by hand while the group is out of the drawing. Otherwise the last selection check
    // could pass on the state left from before Undo, without Redo selecting anything.
    group->SetSelected(false, true, nullptr);
    Redo();
    EXPECT_EQ((std::vector<TShape2D*>{other, group}), Children(fDrawing->GetRoot()));
    EXPECT_TRUE(group->IsSelected());
    EXPECT_EQ((CallLog{"CommandDone 0", "CommandUndone 0", "CommandRedone 0"}), fLog);
}

// sizeMode is left at Base, so the recording editor passes AskSize on to the base editor, and its
// failure comes out of Run.
TEST_F(TCreateShapeTrackerTest, ARoundedRectangleNeedsAHostEditor) {
    auto* tracker = MakeCreator<TRoundRectTracker>({0, 0}, {{5, 5}, {20, 10}});
    EXPECT_FAILURE(Run(tracker, {0, 0}), 1022);
}

// The proposed size is a quarter of the 20 by 10 box, 5 by 2.5, but the answer is 2 by 2. The
// outline must follow the answer, and the log shows that the question comes before the command is
// done.
TEST_F(TCreateShapeTrackerTest, ARoundedRectangleFollowsTheDrawnOutline) {
    fEditor->sizeMode = TRecordingEditor::SizeAnswer::Confirm;
    fEditor->sizeAnswer = {2, 2};
    auto* tracker = MakeCreator<TRoundRectTracker>({0, 0}, {{5, 5}, {20, 10}});
    ASSERT_NE(nullptr, Run(tracker, {0, 0}));
    EXPECT_EQ((CallLog{"AskSize 5.000000 2.500000", "CommandDone 0"}), fLog) << "a quarter of the box";
    // The expected path is made by drawing the same rounded rectangle into a shape document, which
    // turns the drawing calls into shapes. Its first child is then compared with the tracker's
    // shape.
    TShapeDocument expected;
    expected.BeginPicture(TDrawBounds{});
    DrawRoundedRect(expected, {0, 0}, {20, 10}, {2, 2}, TDrawStyle{}, TDrawTransform{});
    auto* outline = dynamic_cast<TPathShape*>(expected.GetRoot().GetChild(1));
    ASSERT_NE(nullptr, outline);
    EXPECT_TRUE(outline->IsEqual(*tracker->GetShape(), true));
    EXPECT_EQ(tracker->GetShape(), tracker->GetGroup()->GetChild(1));
}

// A cancelled size makes Run answer null. The tracker is not read after that; the checks use the
// drawing, the log and the handler, which must show no group, an abandoned command and nothing to
// undo.
TEST_F(TCreateShapeTrackerTest, ACancelledRoundedRectangleLeavesNothing) {
    fEditor->sizeMode = TRecordingEditor::SizeAnswer::Cancel;
    auto* tracker = MakeCreator<TRoundRectTracker>({0, 0}, {{5, 5}, {20, 10}});
    EXPECT_EQ(nullptr, Run(tracker, {0, 0}));
    EXPECT_EQ(0, fDrawing->GetRoot().CountChildren());
    EXPECT_EQ((CallLog{"AskSize 5.000000 2.500000", "CommandAbandoned 0"}), fLog);
    EXPECT_EQ(nullptr, fHandler.GetUndoCommand());
}

TEST_F(TCreateShapeTrackerTest, MakePolygonKeepsThePolygonForFewerThanThreeSides) {
    // Made directly and never run, so no mouse script is needed and MakePolygon can be called on
    // its own.
    auto* tracker = new TPolygonTracker(0, &fHandler, Device({0, 0}), fEditor.get());
    tracker->Setup();
    EXPECT_EQ(6, tracker->GetShape()->CountSegments());
    // The counts 0, -4 and 2 are all below three and leave the six sides of Setup in place. Three
    // is the smallest count that is taken, as the call after the loop shows.
    for (int16_t n : {int16_t(0), int16_t(-4), int16_t(2)}) {
        tracker->MakePolygon(n);
        EXPECT_EQ(6, tracker->GetSides());
        EXPECT_EQ(6, tracker->GetShape()->CountSegments());
    }
    tracker->MakePolygon(3);
    EXPECT_EQ(3, tracker->GetShape()->CountSegments());
    EXPECT_TRUE(tracker->GetShape()->IsClosed());
    // The drawing owns its children, so the group is taken out before it is deleted; otherwise the
    // drawing would free it a second time.
    fDrawing->GetRoot().RemoveChild(tracker->GetGroup());
    delete tracker->GetGroup();
    delete tracker;
}

// The box from (0, 0) to (20, 20) has its centre at (10, 10) and radius 10. The first corner is at
// (10, 20); the next, 120 degrees on, is at x = 10 - 8.660254 = 1.339746 and y = 10 - 5 = 5. The
// corners run counter-clockwise.
TEST_F(TCreateShapeTrackerTest, PlacePolygonPutsTheFirstPointAtTheTopMiddle) {
    const struct {
        TRecordingEditor::Host host;
        int32_t handles;
    } cases[] = {{TRecordingEditor::Host::No, 0}, {TRecordingEditor::Host::Yes, 2}};
    for (const auto& c : cases) {
        // The base editor's case comes first, as nothing in the loop switches back from the host
        // editor. Each pass builds a new tracker on the current editor.
        if (c.host == TRecordingEditor::Host::Yes) UseHostEditor();
        auto* tracker = new TPolygonTracker(0, &fHandler, Device({0, 0}), fEditor.get());
        tracker->Setup();
        tracker->MakePolygon(3);
        tracker->Reshape(Device({0, 0}), Device({20, 20}));
        TPathShape* shape = tracker->GetShape();
        ExpectNear({10, 20}, shape->GetPoint(1)->Position());
        ExpectNear({1.339746f, 5}, shape->GetPoint(2)->Position());
        ExpectNear({18.660254f, 5}, shape->GetPoint(3)->Position());
        for (TSegment* side : Segments(*shape)) {
            ASSERT_EQ(c.handles, side->CountHandles());
            if (c.handles == 0) continue;
            const std::vector<Vector2> points = CurvePoints(*side);
            // The handles lie at one and two thirds of the side. For the first side, from (10, 20)
            // to (1.339746, 5), the first handle is at about (7.113, 15).
            ExpectNear({points[0].x * 2 / 3 + points[3].x / 3, points[0].y * 2 / 3 + points[3].y / 3},
                       points[1]);
            ExpectNear({points[0].x / 3 + points[3].x * 2 / 3, points[0].y / 3 + points[3].y * 2 / 3},
                       points[2]);
        }
        fDrawing->GetRoot().RemoveChild(tracker->GetGroup());
        delete tracker->GetGroup();
        delete tracker;
    }
}

namespace {

/// With the program's resources, so that the sides dialog can be made; the dialog is answered
/// by an event posted before the drag: the sides typed in (or none) and the button.
class TPolygonDialogTest : public TCreateShapeTrackerTest {
protected:
    TPolygonDialogTest() {
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
        RegisterStandardControls();
    }
    ~TPolygonDialogTest() override {
        // Events that were never processed are taken off the queue before the context goes. Just
        // those marked as freed when done are deleted here; the others have another owner.
        while (KPostedEvent* event = fWorld.Application().NextQueuedEvent())
            if (event->IsFreedWhenDone()) delete event;
        FreeAppContext();
    }
    /// The dialog, when it comes, shows the field's value in `shown`, takes `sides` (0: as it
    /// is) and ends with `button`.
    void AnswerDialog(int32_t sides, OSType button, int32_t& shown) {
        // Queued now and run later by the dialog's own event loop, so AnswerDialog has to be
        // called before Run. `sides` and `button` are copied, but `shown` is a reference, and the
        // caller's variable must still exist when the event runs.
        fWorld.Application().PostEvent(new window_test::TTestEvent([this, sides, button, &shown] {
            KWindow* dialog = fWorld.Platform().GetFrontWindow();
            ASSERT_NE(nullptr, dialog);
            auto* field = dynamic_cast<KEditNumber*>(dialog->FindSubView(kAskValueFieldId));
            ASSERT_NE(nullptr, field);
            // Read before SetNumber, so that `shown` holds the number the dialog proposed and not
            // the one typed in.
            shown = field->GetNumber();
            if (sides != 0) field->SetNumber(sides, false);
            dialog->DismissDialog(button, false);
        }));
    }
};

} // namespace

// The dragged polygon has six sides, which the dialog proposes. Confirming 3 rebuilds it inside
// the same dragged box, so the corners are those of a triangle in (0, 0) to (20, 20), and the
// shape is still the group's first child.
TEST_F(TPolygonDialogTest, APolygonConfirmedWithThreeSidesIsATriangleFromTheTopMiddle) {
    int32_t shown = 0;
    AnswerDialog(3, kOKItem, shown);
    auto* tracker = MakeCreator<TPolygonTracker>({0, 0}, {{5, 5}, {20, 20}});
    ASSERT_NE(nullptr, Run(tracker, {0, 0}));
    EXPECT_EQ(6, shown) << "the dialog starts at the current count";
    TPathShape* shape = tracker->GetShape();
    ASSERT_EQ(3, shape->CountSegments());
    ExpectNear({10, 20}, shape->GetPoint(1)->Position());
    ExpectNear({1.339746f, 5}, shape->GetPoint(2)->Position());
    ExpectNear({18.660254f, 5}, shape->GetPoint(3)->Position());
    EXPECT_EQ(shape, tracker->GetGroup()->GetChild(1));
    EXPECT_EQ((CallLog{"CommandDone 0"}), fLog);
}

// Passing 0 leaves the field alone, so the button alone decides the result. Run answers null, the
// group is gone from the drawing, and the log holds the abandoned command and no CommandDone.
TEST_F(TPolygonDialogTest, CancellingTheSidesDialogLeavesNoPolygonAndNoCommand) {
    int32_t shown = 0;
    AnswerDialog(0, kCancelItem, shown);
    auto* tracker = MakeCreator<TPolygonTracker>({0, 0}, {{5, 5}, {20, 20}});
    EXPECT_EQ(nullptr, Run(tracker, {0, 0}));
    EXPECT_EQ(0, fDrawing->GetRoot().CountChildren());
    EXPECT_EQ(nullptr, fHandler.GetUndoCommand());
    EXPECT_EQ((CallLog{"CommandAbandoned 0"}), fLog);
}

} // namespace TCreateShapeTrackerTestFile
