// The paint trackers run along view points over a plane that rays hit, at render mode 5: the
// brush stroke and its regions, rectangles and polygons in UV space with the wrap-around seam,
// and the select tool's resize, move and deselection, and the clicks that are refused.
#include "paint_view/PaintTrackers.h"

#include "components/TComponentRegistry.h"
#include "paint/shapes/InitPaint.h"
#include "shading/ShaderComponents.h"

#include "controls/AlertWithSkip.h"
#include "foundation/CoThreads.h"
#include "foundation/TPointerList.h"
#include "framework/KDialogBehavior.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_store/TMapImage.h"
#include "interfaces/RendererInterface.h"
#include "paint_view/TPaintStroke.h"
#include "paint_view/TShapeOutlineProjector.h"
#include "paint_view/tests/PaintModuleWindow.h"
#include "platform/winapi/Kernel.h"
#include "platform/winapi/WinApi.h"
#include "scene/ChangeQueue.h"
#include "scene/TMaster.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene_view/tests/EVViewTestSupport.h"
#include "shading/TShaderNode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace PaintTrackersTestFile {

using paint_view_test::PickablePlane;
namespace harness = winapi::testing;

/// Holds a modifier key for the scope.
class HeldKey {
public:
    // Runs the harness until idle after the press, so that the key is down before the tracker
    // under test is made or dragged.
    explicit HeldKey(uint8_t key) : fKey(key) {
        harness::KeyDown(key);
        harness::RunUntilIdle();
    }
    // Lets the key go at the end of the scope, also when a failed ASSERT leaves the test early, so
    // that a modifier doesn't leak into the next case or test.
    ~HeldKey() {
        harness::KeyUp(fKey);
        harness::RunUntilIdle();
    }
    // A copy would have its own destructor and release the same key a second time, perhaps while
    // the first holder still needs it down.
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    uint8_t fKey;
};

/// A plane rays hit whose node stands for an instance of a whole scene.
class SceneInstancePlane final : public PickablePlane {
public:
    using PickablePlane::PickablePlane;
    // The one difference from PickablePlane: rays hit both alike, so a click that is refused on
    // this plane is refused because of its kind.
    OSType GetEditorKind() override { return 'pers'; }
};

// Fixture with one pickable plane in a paint module window. The tests make a tracker by hand and
// run it in one of two ways: Drag tracks the mouse and gives back the tracker that ended the drag,
// which the test then owns, while DragAndPerform also performs it as a command and returns it if
// it was kept for undo.
class PaintTrackers : public paint_view_test::PaintModuleWindow {
protected:
    PaintTrackers() {
        RegisterShaderComponents(*GetComponentRegistry());
        InitPaint();
        View().SetRenderMode(5, false);
        fPlane = AddPickablePlane();
        // The click counters are globals that outlive a test. A count left over from an earlier
        // test would bring the alert on too early.
        gSceneInstanceClicks = 0;
        gOtherModeClicks = 0;
    }
    // This body runs before the base class takes the window and world down. The undo list goes
    // first, since its commands refer to shapes, then the paint threads stop, and then the paint
    // setup they work with is disposed of.
    ~PaintTrackers() override {
        // The paint shaders' components belong to this world's registry.
        Handler().FreeUndoList();
        Module().StopPaintThreads();
        DisposePaint();
    }

    // The cast is unchecked and relies on the plane's shading element being a paint shape list.
    // The list is looked up anew at each call instead of being kept.
    TPaintShapeList& List() { return *static_cast<TPaintShapeList*>(fPlane->GetShadingElement()); }
    /// A shape of `key` with `bounds` on top of the plane's list (which holds it).
    TPaintShapeBase* AddShape(OSType key, UVRect bounds, bool selected) {
        TPaintShapeBase* shape = NewPaintShape(key);
        // SetBounds takes top before left, while PointOfUV takes u before v. In a rectangle u runs
        // from left to right and v from top to bottom.
        shape->SetBounds(bounds.top, bounds.left, bounds.bottom, bounds.right, false);
        shape->SetSelected(selected);
        List().AddShape(shape);
        return shape;
    }
    /// The view points from UV (u0, v) to (u1, v) in steps of one pixel.
    std::vector<Point32> Row(float u0, float u1, float v) {
        // Both ends are included and the direction may be either way. If the ends fall on 100 and
        // 103 the points are 100, 101, 102 and 103; if they fall on the same pixel there is one
        // point.
        std::vector<Point32> points;
        const Point32 from = PointOfUV(u0, v), to = PointOfUV(u1, v);
        const int32_t step = to.h >= from.h ? 1 : -1;
        for (int32_t h = from.h;; h += step) {
            // The first end gives the v of all the points, so the row stays level even if the
            // projection puts the other end a pixel higher or lower.
            points.push_back({from.v, h});
            // The test comes after the push, which keeps the last point in. Comparing for equality
            // works for both step directions, where a less-than test would fit one of them.
            if (h == to.h) break;
        }
        return points;
    }
    /// The trackers' document and view for a new tracker.
    KCommandHandler* Document() { return Module().GetDocument(); }

    PickablePlane* fPlane = nullptr;
};

// The brush stroke ----------------------------------------------------------------------------------

TEST_F(PaintTrackers, AStrokeOnAPaintedRegionThatTakesTheShaderPaintsItAndCannotBeUndone) {
    // The region gets the very shader the brush paints with, which is what lets the stroke go into
    // it. The reference from GetCurrentPaintShader is given up once the region has been handed the
    // shader.
    TShaderNode* shader = Module().GetCurrentPaintShader();
    auto* region = new TRegionPaintShape;
    region->SetShader(shader);
    shader->Release();
    // The bounds hold the whole stroke, which runs from u 20 to 25 at v 20.
    region->SetBounds(0, 0, 40, 40, false);
    region->SetSelected(true);
    List().AddShape(region);
    auto* tracker = new TBrushStrokeTracker(Document(), &View(), nullptr, PointOfUV(20, 20));
    KTracker* done = Drag(tracker, Row(20, 25, 20));
    ASSERT_EQ(tracker, done);
    EXPECT_EQ(region, tracker->GetRegion());
    EXPECT_EQ(nullptr, tracker->GetNewRegion());
    EXPECT_EQ(region, List().GetPicked());
    EXPECT_EQ(1, List().CountShapes());
    EXPECT_NE(nullptr, Module().GetStrokeQueue()) << "the stroke was queued";
    EXPECT_FALSE(tracker->CanUndo());
    // The tracker is handed over here. The test reads it before this call and neither uses nor
    // deletes it afterwards, because a command that can't be undone isn't kept.
    Handler().PerformCommand(tracker);
    EXPECT_EQ(0, Handler().CountCommands()) << "painting a region cannot be undone";
}

TEST_F(PaintTrackers, WithAltAStrokeMakesANewRegionThatUndoRemovesAndRedoAddsBack) {
    // The same setup as for painting into an existing region: a selected region that takes the
    // current shader. Alt is what makes the stroke pass it by.
    TShaderNode* shader = Module().GetCurrentPaintShader();
    auto* region = new TRegionPaintShape;
    region->SetShader(shader);
    shader->Release();
    region->SetSelected(true);
    List().AddShape(region);
    region->AddRef(); // the test's own: the list drops the unpainted region once it is passed by
    KTracker* kept = nullptr;
    {
        // Alt is held for the drag alone and is up again before undo and redo.
        HeldKey alt(VK_MENU);
        kept = DragAndPerform(new TBrushStrokeTracker(Document(), &View(), nullptr, PointOfUV(20, 20)),
                              Row(20, 22, 20));
    }
    // The cast also gives null when DragAndPerform returned null, so the one assertion covers both
    // a command that wasn't kept and one of another type.
    auto* stroke = dynamic_cast<TBrushStrokeTracker*>(kept);
    ASSERT_NE(nullptr, stroke) << "the new region can be undone";
    TPaintShapeBase* made = stroke->GetNewRegion();
    ASSERT_NE(nullptr, made);
    EXPECT_NE(region, made);
    // Shapes are counted from 1, and a newly added shape goes on top, at place 1.
    EXPECT_EQ(made, List().GetShape(1));
    EXPECT_FALSE(made->IsSelected());
    EXPECT_EQ(made, List().GetPicked());
    Handler().UndoRedo(kUndoCommand);
    EXPECT_FALSE(List().ContainsShape(made));
    Handler().UndoRedo(kRedoCommand);
    // Redo adds the same region object back, at the same place on top, and doesn't make another
    // one.
    EXPECT_EQ(made, List().GetShape(1));
    region->Release();
}

TEST_F(PaintTrackers, TheNewRegionBeepsWhenThePreferencesSaySo) {
    fWorld.Application().InitMenus();
    RegisterShadingEditor();
    Module().RefreshPaintPreferences();
    PaintPrefs* prefs = Module().GetPaintPrefs();
    ASSERT_NE(nullptr, prefs);
    // Pinned for both rounds, so that newRegionBeep is the one setting that differs between them.
    prefs->paintTiming = 0;
    // The value serves both as the setting and as the expected number of further beeps: 0 adds
    // none, 1 adds one.
    for (int16_t beep : {0, 1}) {
        prefs->newRegionBeep = beep;
        const unsigned before = winapi::BeepCount();
        // Declared inside the loop, so Alt is released at the end of each round and pressed afresh
        // for the next.
        HeldKey alt(VK_MENU);
        DragAndPerform(new TBrushStrokeTracker(Document(), &View(), nullptr, PointOfUV(20, 20)),
                       Row(20, 21, 20));
        EXPECT_EQ(before + beep, winapi::BeepCount()) << beep;
    }
}

TEST_F(PaintTrackers, AStraightDragFormsAStrokeUpToTheFirstPointPast40PixelsAndANewOneFromThere) {
    auto* tracker = new TBrushStrokeTracker(Document(), &View(), nullptr, PointOfUV(5, 20));
    std::vector<Point32> points;
    const Point32 start = PointOfUV(5, 20);
    // The points are laid out in pixels from the start instead of in UV, because the 40 pixel
    // limit being tested is measured in pixels.
    for (int32_t x = 0; x <= 50; ++x) points.push_back({start.v, start.h + x});
    KTracker* done = Drag(tracker, points);
    ASSERT_EQ(tracker, done);
    std::vector<std::pair<int32_t, int32_t>> strokes;
    // The queue is walked from its head through fNext, and the expected list is in drag order, so
    // this also checks that the earlier stroke comes first.
    for (TPaintStroke* stroke = Module().GetStrokeQueue(); stroke; stroke = stroke->fNext) {
        ASSERT_NE(nullptr, stroke->GetPoints());
        strokes.push_back(
            {stroke->GetPoints()->front().h - start.h, stroke->GetPoints()->back().h - start.h});
        EXPECT_TRUE(stroke->IsComplete());
    }
    // The point at 40 is not yet past the limit, so the first stroke runs to 41. The second starts
    // at that same point, which leaves no gap between them, and takes the remaining 9 pixels to
    // 50.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 41}, {41, 50}};
    EXPECT_EQ(expected, strokes);
    // The tracker was dragged but not performed, so no command handler has it and the test must
    // delete it.
    delete done;
    Module().StopPaintThreads();
}

// Covers a new region that leaves the list by another way than undo. The kept stroke must still
// have the region, or redo would have nothing to add.
TEST_F(PaintTrackers, ANewRegionThePickedShapeDropsLaterSurvivesUndoAndRedoOfItsStroke) {
    KTracker* kept = nullptr;
    {
        HeldKey alt(VK_MENU);
        kept = DragAndPerform(new TBrushStrokeTracker(Document(), &View(), nullptr, PointOfUV(20, 20)),
                              Row(20, 21, 20));
    }
    auto* stroke = dynamic_cast<TBrushStrokeTracker*>(kept);
    ASSERT_NE(nullptr, stroke);
    TPaintShapeBase* made = stroke->GetNewRegion();
    // The threads must stop before the pick changes: a region that had received paint would not
    // count as unpainted and would stay in the list.
    Module().StopPaintThreads(); // nothing is painted into it
    List().SetPicked(nullptr);
    ASSERT_FALSE(List().ContainsShape(made)) << "the unpainted region was dropped";
    // This undo finds the region already gone from the list and has to cope with that. The redo
    // then adds it, and the second undo takes it out in the ordinary way.
    Handler().UndoRedo(kUndoCommand);
    Handler().UndoRedo(kRedoCommand);
    EXPECT_TRUE(List().ContainsShape(made));
    Handler().UndoRedo(kUndoCommand);
    EXPECT_FALSE(List().ContainsShape(made));
}

// Shapes in UV space --------------------------------------------------------------------------------

TEST_F(PaintTrackers, ARectangleWiderThanHalfAWrappingAxisIsTakenAcrossTheSeamAndAltInvertsIt) {
    // Makes u repeat every 40 units, so half the axis is 20 and a rectangle can also be described
    // across the seam with a negative left side.
    fPlane->SetSpace({0, {0, 0}, {40, 40}, 1, 0});
    struct Case {
        float u1;
        bool alt;
        float left, right;
    };
    // Each drag starts at u 5. Going to 30 spans 25, more than 20, so the other way round is
    // taken: 30 - 40 = -10 up to 5. Going to 15 spans 10 and stays 5 to 15. Alt picks the opposite
    // way in both cases: 5 to 30 for the first, and 15 - 40 = -25 up to 5 for the second.
    const Case cases[] = {{30, false, -10, 5}, {30, true, 5, 30}, {15, false, 5, 15}, {15, true, -25, 5}};
    for (const Case& c : cases) {
        // The optional presses Alt just for the cases that ask for it and holds it until the round
        // ends, so it is down through the whole drag.
        std::optional<HeldKey> alt;
        if (c.alt) alt.emplace(VK_MENU);
        auto* tracker = new TNewRectShapeTracker(Document(), &View(), nullptr, PointOfUV(5, 10));
        KTracker* done = Drag(tracker, {PointOfUV(5, 10), PointOfUV(c.u1, 20)});
        ASSERT_EQ(tracker, done);
        // The mouse points are whole pixels, so a UV position read back from one can be slightly
        // off. Hence the tolerance of one unit here and in the other tests that drag to a UV
        // point.
        EXPECT_NEAR(c.left, tracker->GetUVRect().left, 1.0f) << c.u1 << " " << c.alt;
        EXPECT_NEAR(c.right, tracker->GetUVRect().right, 1.0f) << c.u1 << " " << c.alt;
        EXPECT_NEAR(10, tracker->GetUVRect().top, 1.0f);
        EXPECT_NEAR(20, tracker->GetUVRect().bottom, 1.0f);
        delete done;
    }
}

TEST_F(PaintTrackers, WithShiftTheNewRectangleIsSquare) {
    HeldKey shift(VK_SHIFT);
    auto* tracker = new TNewOvalShapeTracker(Document(), &View(), nullptr, PointOfUV(5, 5));
    // The drag covers 10 units of u and 25 of v. The shorter extent decides, so the square has
    // sides of 10 and keeps its left side at 5.
    KTracker* done = Drag(tracker, {PointOfUV(5, 5), PointOfUV(15, 30)});
    ASSERT_EQ(tracker, done);
    const UVRect& rect = tracker->GetUVRect();
    // Compared far more tightly than the position, because the sides must match each other
    // whatever the pixel rounding did to the drag.
    EXPECT_NEAR(rect.Width(), rect.Height(), 0.01f);
    EXPECT_NEAR(10, rect.Width(), 1.0f);
    EXPECT_NEAR(5, rect.left, 1.0f);
    delete done;
}

// Two drags from the same start point: the first has an extent in both directions and becomes a
// command, the second has no width and must leave neither a shape nor a command behind.
TEST_F(PaintTrackers, ANewShapeWithAnExtentStaysUndoablyAndAZeroWidthOneIsRemovedAndNotKept) {
    const Point32 start = PointOfUV(5, 5);
    KTracker* kept = DragAndPerform(new TNewRectShapeTracker(Document(), &View(), nullptr, start),
                                    {start, PointOfUV(15, 15)});
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(1, List().CountShapes());
    EXPECT_EQ('srct', List().GetShape(1)->GetTokenKey());
    Handler().UndoRedo(kUndoCommand);
    EXPECT_EQ(0, List().CountShapes());
    Handler().UndoRedo(kRedoCommand);
    EXPECT_EQ(1, List().CountShapes());

    // Taken after the redo, so the first rectangle's command is part of the count that must not
    // change.
    const int32_t commands = Handler().CountCommands();
    // Straight down: the same u all the way.
    EXPECT_EQ(nullptr, DragAndPerform(new TNewRectShapeTracker(Document(), &View(), nullptr, start),
                                      {start, {start.v + 20, start.h}}));
    EXPECT_EQ(1, List().CountShapes()) << "the flat shape left its list";
    EXPECT_EQ(commands, Handler().CountCommands()) << "and is not kept for undo";
}

TEST_F(PaintTrackers, ANewShapeTellsTheSceneItsPaintedShapesChanged) {
    // Recording starts after the fixture has set up its plane, so the messages of the setup aren't
    // among those counted.
    node_test::MessageRecorder recorder;
    const Point32 start = PointOfUV(5, 5);
    ASSERT_NE(nullptr, DragAndPerform(new TNewOvalShapeTracker(Document(), &View(), nullptr, start),
                                      {start, PointOfUV(15, 15)}));
    int notices = 0;
    // Counts the shading notices that name this plane. The exact number matters: the drag has
    // several steps, but the scene is to be told once.
    for (const auto& message : recorder.messages)
        notices += message.code == ChangeMessage::kShadingChanged && message.data == fPlane;
    EXPECT_EQ(1, notices);
}

TEST_F(PaintTrackers, AnImageRegionTakesTheOpenedImageAsItsMaskAndNoLongerCoversAll) {
    const Point32 start = PointOfUV(5, 5);
    auto* tracker = new TImageRegionTracker(Document(), &View(), nullptr, start);
    // The begin phase is called directly, with all three points equal, in place of a full drag.
    // That stops the tracker where the region is already in the list but has no image yet, so the
    // test can supply the image itself.
    Point32 anchor = start, previous = start, current = start;
    ASSERT_EQ(tracker, tracker->TrackMouse(kTrackBegin, anchor, previous, current, false));
    auto* region = dynamic_cast<TRegionPaintShape*>(tracker->GetShape());
    ASSERT_NE(nullptr, region);
    EXPECT_EQ(region, List().GetShape(1));
    EXPECT_TRUE(region->CoversAll());
    auto* image = new TMapImage;
    tracker->SetRegionImage(image);
    EXPECT_EQ(image, region->GetMask());
    EXPECT_FALSE(region->CoversAll());
    // The tracker was never performed, so the test deletes it. This also shows that the region
    // doesn't depend on the tracker to stay alive.
    delete tracker;
    EXPECT_EQ(region, List().GetShape(1)) << "the list keeps its own reference";
}

TEST_F(PaintTrackers, APolygonOfFourClicksClosesWithItsFirstVertexRepeatedAndItsEdgesRebuilt) {
    const Vector2 corners[4] = {{5, 5}, {30, 5}, {30, 30}, {5, 30}};
    // Each click has a tracker of its own. The polygon grows across them because the module keeps
    // it open between clicks.
    for (const Vector2& corner : corners) {
        const Point32 point = PointOfUV(corner.x, corner.y);
        DragAndPerform(new TPolygonPointTracker(Document(), &View(), nullptr, point), {point});
    }
    // Fetched before the closing click, since the module forgets the polygon once it is closed.
    auto* polygon = dynamic_cast<TPolygonPaintShape*>(Module().GetOpenPolygon());
    ASSERT_NE(nullptr, polygon);
    EXPECT_EQ(4, polygon->CountVertices());
    // The closing click lands on the fourth corner and adds no corner of its own. The vertices go
    // from 4 to 5 because the first is repeated at the end, and five vertices in a row give 4
    // edges.
    const Point32 last = PointOfUV(5, 30);
    DragAndPerform(new TClosePolygonTracker(Document(), &View(), nullptr, last), {last});
    EXPECT_EQ(nullptr, Module().GetOpenPolygon());
    ASSERT_EQ(5, polygon->CountVertices());
    EXPECT_EQ(polygon->GetVertex(1).x, polygon->GetVertex(5).x);
    EXPECT_EQ(polygon->GetVertex(1).y, polygon->GetVertex(5).y);
    EXPECT_EQ(4, polygon->CountEdges());
    EXPECT_NEAR(5, polygon->GetBounds().left, 1.0f);
    EXPECT_NEAR(30, polygon->GetBounds().right, 1.0f);
}

// Selection ---------------------------------------------------------------------------------------

TEST_F(PaintTrackers, AClickNearASelectedShapesCornerResizesEvenOverAnotherShape) {
    // Added first, so it ends up beneath the second shape. A plain search for the topmost shape
    // would find the other one at this corner; the handle of the selected shape has to win.
    TPaintShapeBase* selected = AddShape('srct', {10, 10, 20, 20}, true);
    AddShape('srct', {5, 5, 25, 25}, false); // on top, under the corner
    Module().SetPaintTarget(fPlane, 0, false);
    Rect16 handle{};
    {
        // The handle's place in the view comes from projecting the bounds onto the plane, so the
        // projector needs the plane as its target for this call. The scope ends the guard before
        // any tracker runs.
        ProjectorTargetGuard guard(*Module().GetOutlineProjector(), fPlane, 0, false);
        ASSERT_TRUE(Module().GetHandleRect(selected->GetBounds(), 1, handle));
    }
    struct Case {
        Point32 point;
        bool resize;
    };
    // The handle can be hit up to 2 pixels outside its rectangle. With a handle from 100 to 106,
    // where 106 is already outside, 98 and 107 hit and 97 misses.
    const Case cases[] = {{{handle.top - 2, handle.left - 2}, true},
                          {{handle.bottom + 1, handle.right + 1}, true},
                          {{handle.top - 3, handle.left - 3}, false}};
    for (const Case& c : cases) {
        // The select tool can pass the drag on to another tracker, so the result may not be the
        // object made here. Its type tells what the click turned into.
        KTracker* done =
            Drag(new TSelectShapeTracker(Document(), &View(), nullptr, c.point, false), {c.point});
        auto* resize = dynamic_cast<TResizeShapeTracker*>(done);
        EXPECT_EQ(c.resize, resize != nullptr) << c.point.h << "," << c.point.v;
        if (resize) EXPECT_EQ(selected, resize->GetShape());
        delete done;
        // A click can change the selection, and the handle counts only while its shape is
        // selected, so the next case starts from the same state.
        selected->SetSelected(true);
    }
}

TEST_F(PaintTrackers, AClickOnAnEmptyPartDeselectsEveryShapeUnlessShiftIsHeld) {
    TPaintShapeBase* a = AddShape('srct', {5, 5, 10, 10}, true);
    TPaintShapeBase* b = AddShape('srct', {30, 30, 35, 35}, true);
    const Point32 empty = PointOfUV(20, 20);
    // Shift is given as the constructor's last argument here, not as a held key. This case goes
    // first because it must leave both shapes selected for the second one. Deleting the result is
    // harmless if the drag gave back null.
    delete Drag(new TSelectShapeTracker(Document(), &View(), nullptr, empty, true), {empty});
    EXPECT_TRUE(a->IsSelected() && b->IsSelected()) << "Shift keeps them";
    delete Drag(new TSelectShapeTracker(Document(), &View(), nullptr, empty, false), {empty});
    EXPECT_FALSE(a->IsSelected() || b->IsSelected());
}

// The shape starts out unselected: the press selects it and the select tool then hands the drag to
// the move tracker.
TEST_F(PaintTrackers, UndoOfAMovePutsTheShapesBackByTheAppliedOffsetAndRedoAppliesItAgain) {
    TPaintShapeBase* shape = AddShape('srct', {10, 10, 20, 20}, false);
    // A copy, so it keeps the old values while the shape moves.
    const UVRect before = shape->GetBounds();
    KTracker* kept =
        DragAndPerform(new TSelectShapeTracker(Document(), &View(), nullptr, PointOfUV(15, 15), false),
                       {PointOfUV(15, 15), PointOfUV(18, 15), PointOfUV(22, 19)});
    ASSERT_NE(nullptr, dynamic_cast<TMoveShapesTracker*>(kept));
    EXPECT_TRUE(shape->IsSelected());
    const UVRect moved = shape->GetBounds();
    // The offset runs from the press to the last point: 22 - 15 = 7 in u and 19 - 15 = 4 in v. The
    // stop at (18, 15) in between must not add to it.
    EXPECT_NEAR(7, moved.left - before.left, 1.0f);
    EXPECT_NEAR(4, moved.top - before.top, 1.0f);
    Handler().UndoRedo(kUndoCommand);
    // Undo and redo are compared exactly, without the tolerance used for the drag, as they must
    // reproduce the bounds and not merely come close.
    EXPECT_EQ(before, shape->GetBounds());
    Handler().UndoRedo(kRedoCommand);
    EXPECT_EQ(moved, shape->GetBounds());
}

TEST_F(PaintTrackers, AMoveDraggedOffTheObjectLeavesTheShapesWhereTheyWereLastPlaced) {
    TPaintShapeBase* shape = AddShape('srct', {10, 10, 20, 20}, true);
    const Point32 off = PointOfUV(-30, 15); // beside the plane
    KTracker* kept =
        DragAndPerform(new TSelectShapeTracker(Document(), &View(), nullptr, PointOfUV(15, 15), false),
                       {PointOfUV(15, 15), PointOfUV(20, 15), off});
    // Ending the drag off the plane doesn't cancel the move; it is still kept as a command.
    ASSERT_NE(nullptr, dynamic_cast<TMoveShapesTracker*>(kept));
    // The last point on the plane is (20, 15), 5 units of u from the press, so the left side goes
    // from 10 to 15 and the top stays at 10.
    EXPECT_NEAR(15, shape->GetBounds().left, 1.0f);
    EXPECT_NEAR(10, shape->GetBounds().top, 1.0f);
}

TEST_F(PaintTrackers, DraggingAHandleResizesFromTheOppositeCornerAndUndoGivesTheBoundsBack) {
    TPaintShapeBase* shape = AddShape('srct', {10, 10, 20, 20}, true);
    Module().SetPaintTarget(fPlane, 0, false);
    Rect16 handle{};
    {
        ProjectorTargetGuard guard(*Module().GetOutlineProjector(), fPlane, 0, false);
        // Handle 4 is the corner at the right and bottom, as the expected bounds below show: those
        // two sides follow the mouse.
        ASSERT_TRUE(Module().GetHandleRect(shape->GetBounds(), 4, handle));
    }
    // The middle of the handle, well inside it, so the press doesn't depend on the hit margin.
    const Point32 grab{(handle.top + handle.bottom) / 2, (handle.left + handle.right) / 2};
    KTracker* kept = DragAndPerform(new TSelectShapeTracker(Document(), &View(), nullptr, grab, false),
                                    {grab, PointOfUV(24, 22), PointOfUV(25, 28)});
    auto* resize = dynamic_cast<TResizeShapeTracker*>(kept);
    ASSERT_NE(nullptr, resize);
    EXPECT_EQ(4, resize->GetCorner());
    const UVRect resized = shape->GetBounds();
    // The fixed sides are checked tightly, since no mouse point goes into them, while the dragged
    // sides carry the pixel rounding.
    EXPECT_NEAR(10, resized.left, 0.01f) << "the opposite corner stays";
    EXPECT_NEAR(10, resized.top, 0.01f);
    EXPECT_NEAR(25, resized.right, 1.0f);
    EXPECT_NEAR(28, resized.bottom, 1.0f);
    Handler().UndoRedo(kUndoCommand);
    // The extra parentheses are needed: without them the macro would take the commas inside the
    // braces as separating its own arguments.
    EXPECT_EQ((UVRect{10, 10, 20, 20}), shape->GetBounds());
    Handler().UndoRedo(kRedoCommand);
    EXPECT_EQ(resized, shape->GetBounds());
}

// The same drag as in the undo test for a plain move, but with Ctrl the offset of 7 and 4 goes to
// the map box and the bounds stay exactly as they were.
TEST_F(PaintTrackers, WithCtrlAMoveShiftsOnlyTheMappedContentsAndUndoPutsThemBack) {
    TPaintShapeBase* shape = AddShape('srct', {10, 10, 20, 20}, false);
    const UVRect bounds = shape->GetBounds();
    const UVRect mapBox = shape->GetMapBox();
    KTracker* kept = nullptr;
    {
        // Ctrl is released before undo and redo, so the kept tracker itself must remember that it
        // moved the contents and not the shape.
        HeldKey ctrl(VK_CONTROL);
        kept = DragAndPerform(new TSelectShapeTracker(Document(), &View(), nullptr, PointOfUV(15, 15), false),
                              {PointOfUV(15, 15), PointOfUV(18, 15), PointOfUV(22, 19)});
    }
    ASSERT_NE(nullptr, dynamic_cast<TMoveShapesTracker*>(kept));
    EXPECT_EQ(bounds, shape->GetBounds()) << "the shape stays where it is";
    const UVRect moved = shape->GetMapBox();
    EXPECT_NEAR(7, moved.left - mapBox.left, 1.0f);
    EXPECT_NEAR(4, moved.top - mapBox.top, 1.0f);
    EXPECT_NEAR(moved.right - moved.left, mapBox.right - mapBox.left, 1e-3f) << "moved, not resized";
    Handler().UndoRedo(kUndoCommand);
    EXPECT_EQ(mapBox, shape->GetMapBox());
    EXPECT_EQ(bounds, shape->GetBounds());
    Handler().UndoRedo(kRedoCommand);
    EXPECT_EQ(moved, shape->GetMapBox());
}

TEST_F(PaintTrackers, WithCtrlAResizeKeepsTheMappedContentsInPlace) {
    TPaintShapeBase* shape = AddShape('srct', {10, 10, 20, 20}, true);
    // Copied before the drag and compared exactly afterwards: the bounds grow to 25 and 28 while
    // the map box must not change at all.
    const UVRect mapBox = shape->GetMapBox();
    Module().SetPaintTarget(fPlane, 0, false);
    Rect16 handle{};
    {
        ProjectorTargetGuard guard(*Module().GetOutlineProjector(), fPlane, 0, false);
        ASSERT_TRUE(Module().GetHandleRect(shape->GetBounds(), 4, handle));
    }
    const Point32 grab{(handle.top + handle.bottom) / 2, (handle.left + handle.right) / 2};
    KTracker* kept = nullptr;
    {
        HeldKey ctrl(VK_CONTROL);
        kept = DragAndPerform(new TSelectShapeTracker(Document(), &View(), nullptr, grab, false),
                              {grab, PointOfUV(24, 22), PointOfUV(25, 28)});
    }
    ASSERT_NE(nullptr, dynamic_cast<TResizeShapeTracker*>(kept));
    EXPECT_NEAR(25, shape->GetBounds().right, 1.0f);
    EXPECT_NEAR(28, shape->GetBounds().bottom, 1.0f);
    EXPECT_EQ(mapBox, shape->GetMapBox()) << "the contents keep their place and size";
}

TEST_F(PaintTrackers, TheRenderToolRendersTheDraggedRectangleWhicheverCornerTheDragStartsFrom) {
    // The region render asks the ray tracer: here a recorder like the view's own.
    TComponentRegistry& registry = *GetComponentRegistry();
    // Registered before the view renders, so that the render requests go to the recorder, which
    // writes them to the log read below.
    registry.AddBuiltInComponent(kRendererFamily, "Recorder", kRayTracerType, &evview_test::NewRecordingRenderer,
                                 nullptr, nullptr, 0);
    registry.FindComponent(kRendererFamily, kRayTracerType)->SetResourceID(evview_test::kPreviewMapId);
    View().ComputeOrigin();
    View().RedrawIfNeeded();
    const int32_t thread = View().GetRedrawThread();
    // Waits for the view's own redraw to finish. The number of yields is capped, so a thread that
    // never ends makes the assertion below fail and doesn't hang the test.
    for (int i = 0; i < 100000 && CoThreadExists(thread); ++i) CoYield(0);
    RunPosted();
    ASSERT_TRUE(View().IsImageComplete());
    // The three drags span the same area, rows 20 to 50 and columns 30 to 70, so each must come
    // out as the same ordered rectangle whichever corner it starts from.
    const Point32 corners[][2] = {
        {{20, 30}, {50, 70}}, // top-left to bottom-right
        {{50, 70}, {20, 30}}, // bottom-right to top-left
        {{50, 30}, {20, 70}}, // bottom-left to top-right
    };
    for (const auto& [from, to] : corners) {
        SCOPED_TRACE(testing::Message() << from.v << "," << from.h << " to " << to.v << "," << to.h);
        // Drops what the view's redraw or the previous drag logged, so exactly one request is
        // expected from each drag.
        evview_test::gLog.clear();
        auto* tracker = new TRenderRectTracker(Document(), &View(), nullptr, from);
        KTracker* done = Drag(tracker, {from, to});
        ASSERT_EQ(tracker, done);
        EXPECT_EQ((Rect16{20, 30, 50, 70}), tracker->GetRect());
        // The drag by itself just sets the rectangle. Performing the command asks for the render,
        // and running the posted events lets it take place.
        Handler().PerformCommand(done);
        RunPosted();
        std::vector<std::string> rendered;
        for (const std::string& line : evview_test::gLog)
            if (line.rfind("RenderRect", 0) == 0) rendered.push_back(line);
        // The logged rectangle starts at 0,0 and has the size of the dragged one: 50 - 20 = 30
        // high and 70 - 30 = 40 wide.
        EXPECT_EQ(std::vector<std::string>{"RenderRect 5 0,0,30,40"}, rendered);
    }
}

TEST_F(PaintTrackers, ThePickToolFindsTheShapeUnderTheMouseElseTheBaseShape) {
    TPaintShapeBase* shape = AddShape('srct', {10, 10, 20, 20}, false);
    struct Case {
        Point32 point;
        TPaintShapeBase* found;
    };
    // The shape covers 10 to 20 in both directions, so (15, 15) finds it. Nothing lies at (30,
    // 30), and there the base shape is the answer, not null.
    const Case cases[] = {{PointOfUV(15, 15), shape}, {PointOfUV(30, 30), List().GetBaseShape()}};
    for (const Case& c : cases) {
        auto* tracker = new TPickShapeTracker(Document(), &View(), nullptr, c.point);
        ASSERT_EQ(tracker, Drag(tracker, {c.point}));
        EXPECT_EQ(c.found, tracker->GetFoundShape());
        delete tracker;
    }
    const Point32 off = PointOfUV(-30, 15);
    // A point beside the plane has no object to search, so no tracker comes back and there is
    // nothing to delete.
    EXPECT_EQ(nullptr, Drag(new TPickShapeTracker(Document(), &View(), nullptr, off), {off}));
}

TEST_F(PaintTrackers, AClickOnAShapeOfTheOtherPaintModeBeepsTwiceThenShowsAlert9862) {
    // The shape goes into the list of the plane's master, not the plane's own. The click at (20,
    // 20) therefore meets a shape of the other mode and none that could be selected in this one.
    TMaster* master = fPlane->GetMaster();
    if (!master->GetShading()) master->CreateDefaultShading();
    auto* masterList = dynamic_cast<TPaintShapeList*>(master->GetShading());
    ASSERT_NE(nullptr, masterList);
    TPaintShapeBase* other = NewPaintShape('srct');
    other->SetBounds(10, 10, 30, 30, false);
    masterList->AddShape(other);
    const Point32 point = PointOfUV(20, 20);
    int alerts = 0;
    // The loop below looks for the alert among all windows and has to leave the test's own window
    // out.
    KWindow* own = fWindow;
    for (int press = 1; press <= 3; ++press) {
        const unsigned beeps = winapi::BeepCount();
        // The alert holds up the third press until it is dismissed, so the event that dismisses it
        // must be posted before the drag. It runs while the alert is open, finds the window by its
        // message view and presses OK.
        if (press == 3)
            GetApplication()->PostEvent(new window_test::TTestEvent([&] {
                for (int32_t i = 1; i <= GetWindowList().Count(); ++i) {
                    auto* window = static_cast<KWindow*>(GetWindowList().At(i));
                    if (window != own && window->IsVisible() && window->FindSubView(kAlertMessageId)) {
                        ++alerts;
                        window->DismissDialog(kOKItem, false);
                        // Leaves the loop at once, because dismissing the window can change the
                        // list being walked.
                        return;
                    }
                }
            }));
        EXPECT_EQ(nullptr, Drag(new TSelectShapeTracker(Document(), &View(), nullptr, point, false), {point}))
            << press;
        // Presses 1 and 2 each add one beep. Press 3 adds none and shows the alert in its place.
        EXPECT_EQ(press == 3 ? beeps : beeps + 1, winapi::BeepCount()) << press;
        EXPECT_EQ(press == 3 ? 1 : 0, alerts) << press;
    }
    EXPECT_EQ(0, gOtherModeClicks) << "the count starts again";
}

TEST_F(PaintTrackers, AWholeSceneInstanceBeepsTwiceAndShowsAlert9866OnTheThirdPress) {
    auto* instance = new SceneInstancePlane(fWorld.Scene());
    TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), instance);
    // Both planes would otherwise be candidates for the ray, and a hit on the ordinary one would
    // not be refused.
    TTreeItem::Remove(fPlane); // only the instance under the point
    const Point32 point = PointOfUV(20, 20);
    int alerts = 0;
    KWindow* own = fWindow;
    // The fourth press shows that counting starts over after the alert: it beeps again, as the
    // first did, and brings no second alert.
    for (int press = 1; press <= 4; ++press) {
        const unsigned beeps = winapi::BeepCount();
        if (press == 3)
            GetApplication()->PostEvent(new window_test::TTestEvent([&] {
                for (int32_t i = 1; i <= GetWindowList().Count(); ++i) {
                    auto* window = static_cast<KWindow*>(GetWindowList().At(i));
                    if (window != own && window->IsVisible() && window->FindSubView(kAlertMessageId)) {
                        ++alerts;
                        window->DismissDialog(kOKItem, false);
                        return;
                    }
                }
            }));
        KTracker* done = Drag(new TSelectShapeTracker(Document(), &View(), nullptr, point, false), {point});
        delete done;
        EXPECT_EQ(press == 3 ? beeps : beeps + 1, winapi::BeepCount()) << press;
        // The number of alerts adds up over the presses, so it is still 1 at the fourth.
        EXPECT_EQ(press >= 3 ? 1 : 0, alerts) << press;
    }
    // Puts the fixture's plane back into the tree, so the scene is as the fixture built it when
    // the teardown begins.
    TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), fPlane);
}

} // namespace PaintTrackersTestFile
