// Tests of the arrow tool's drag: moves in the camera view (line of sight, an edge-on working
// plane, grid steps, Alt along the normal), per-axis and uniform scaling with their limits and
// locks, hot-point drags, collision halving and the handle-drag record.
#include "scene_window/TObjectManipulateTracker.h"

#include "extension_api/tests/InterfacesInstalledSupport.h"
#include "scene/NewMaster.h"
#include "scene/TGroupNode.h"
#include "scene/TMeshPrimitive.h"
#include "scene_view/WorkingBoxPlane.h"
#include "scene_window/SceneWindowCommands.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

namespace TObjectManipulateTrackerTestFile {

namespace {

using namespace drag_test;

TEST(ObjectManipulateTracker, MovesInTheCameraViewOverPlaneZero) {
    struct Case {
        const char* name;
        float tilt; ///< degrees the camera looks down from the horizontal
        uint32_t keys;
        bool snapping;
        Vector2 move; ///< view-plane units
        // Names the possible outcomes and declares the field that holds the one expected.
        enum { Moves, Stays, AlongNormal, GridSteps } expect;
    };
    // The tilt picks the situation: 90 looks straight down, 2 lies inside the 3.6 degree limit,
    // and 0 sees the working plane edge-on, where a pixel has no usable point on it.
    const Case cases[] = {
        {"a view 10 degrees down moves along the plane", 10, 0, false, {0, 14}, Case::Moves},
        {"within 3.6 degrees of the line of sight nothing moves", 2, 0, false, {0, 14}, Case::Stays},
        {"edge-on to plane 1 nothing moves", 0, 0, false, {23, 14}, Case::Stays},
        {"snapping with spacing 10 moves in steps of 10", 90, 0, true, {23, 14}, Case::GridSteps},
        {"Alt moves along the plane's normal", 45, kAltKeyMask, false, {23, 14}, Case::AlongNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new world, so snapping, grid and cube position do not carry over.
        TDragWorld world(c.tilt, {0, -60, 10});
        // Starting away from the origin tells a relative move from a jump to an absolute position.
        BoxObject* cube = world.AddCube({1, 2, 3});
        world.Select({cube});
        world.Module().SetSnap(c.snapping);
        world.SetGridSpacing(10);
        const Point32 press = world.PixelOf({0, 0});
        const Point32 to = world.PixelOf(c.move);
        const PickContext pick = world.Pick(press, kPickPlaneCamera, 0, 2, cube, kPickHitInsideBox);
        // The expected target is worked out from the pick alone, without asking the tracker, so
        // the two can be compared.
        const PickContext moved = TDragWorld::MovedTo(pick, to);
        TObjectManipulateTracker tracker(press, world.Module().GetView(), world.Module(), pick, cube);
        {
            // The scope keeps the keys down for the drag and lets them go before the results are
            // read.
            THeldKeys keys(c.keys);
            Drag(tracker, press, {to});
        }
        const Vector3 d = SubtractVector3(PositionOf(cube), {1, 2, 3});
        switch (c.expect) {
        case Case::Stays:
            ExpectNear({0, 0, 0}, d);
            break;
        case Case::Moves:
            // Without a hit on plane 1 the point compared next would mean nothing.
            ASSERT_TRUE(moved.GetPlane1Hit());
            ExpectNear(SubtractVector3(moved.GetPlane1Point(), pick.GetPlane1Point()), d, 1e-2f);
            // Rules out a pass where both the expected and the actual move are almost zero.
            EXPECT_GT(d.Length(), 1.0f);
            break;
        case Case::GridSteps:
            // Zero is a multiple of 10 as well, so the check of the steps alone would accept a
            // cube that never moved.
            EXPECT_GT(d.Length(), 5.0f);
            // It is the move that comes in steps of 10, not the position: a cube at x = 1 may go
            // to 21. std::remainder measures to the nearest multiple, so 19.9999 gives -0.0001 and
            // passes, where fmod would give 9.9999.
            for (float component : {d.x, d.y})
                EXPECT_NEAR(0, std::remainder(component, 10.0f), 1e-3f) << component;
            EXPECT_EQ(0, d.z);
            break;
        case Case::AlongNormal:
            EXPECT_NEAR(0, d.x, 1e-4f);
            EXPECT_NEAR(0, d.y, 1e-4f);
            // Plane 2 supplies the height for an Alt drag, so the expected z comes from its points
            // and not from plane 1.
            EXPECT_NEAR(moved.GetPlane2Point().z - pick.GetPlane2Point().z, d.z, 1e-2f);
            EXPECT_GT(std::fabs(d.z), 1.0f);
            break;
        }
    }
}

/// A view straight down; a corner drag of box corner 7 (the maximum corner).
class CornerDragTest : public ::testing::Test {
protected:
    /// Drags `clicked`'s corner 7 by `move` (scene units in the view plane); answers the
    /// tracker's command number after the drag.
    int32_t DragCorner(TSceneNode* clicked, Vector3 corner, Vector2 move, uint32_t keys = 0) {
        const Point32 press = fWorld.PixelOfScene(corner);
        // The move is added in view-plane units to where the corner appears, then turned into a
        // pixel, so the real move may differ from the asked one by the rounding to a pixel.
        const Vector2 at = fWorld.ViewPointOf(corner);
        const Point32 to = fWorld.PixelOf({at.x + move.x, at.y + move.y});
        TObjectManipulateTracker tracker(
            press, fWorld.Module().GetView(), fWorld.Module(),
            fWorld.Pick(press, kPickPlaneCamera, 0, 2, clicked, kPickHitBoxCorner, 7), clicked);
        // Held until the function returns, so the keys cover the whole drag; 0 stands for no key.
        THeldKeys held(keys);
        Drag(tracker, press, {to});
        return tracker.GetCommandNumber();
    }

    TDragWorld fWorld;
};

TEST_F(CornerDragTest, PerAxisScalingStopsAtSixteenTimesAndASixteenthInOneMove) {
    const struct {
        const char* name;
        float move;
        float expected;
    } cases[] = {{"twenty times asked", 38, 16}, {"a twentieth asked", -1.9f, 1.0f / 16}};
    // The cube is 2 units wide with its opposite corner at -1. Moving the corner by 38 asks for 40
    // / 2 = 20 times, cut to 16; moving it by -1.9 asks for 0.1 / 2 = 1/20, cut to 1/16.
    for (const auto& c : cases) {
        BoxObject* cube = fWorld.AddCube({0, 0, 0});
        // The cube of the case before is still in the world, so it must leave the selection or it
        // would be dragged as well.
        fWorld.Selection().DeselectAll(true, true, false);
        fWorld.Select({cube});
        EXPECT_EQ(kObjectCornerDragCommand, DragCorner(cube, {1, 1, 1}, {c.move, 0})) << c.name;
        // Five percent is tight enough to tell the limit from the request: 16 allows 0.8 either
        // way, far from 20, and 0.0625 allows about 0.003, still clear of 0.05.
        EXPECT_NEAR(c.expected, cube->GetAxisScale().x, c.expected * 0.05f) << c.name;
        EXPECT_NEAR(1, cube->GetAxisScale().y, 1e-4f) << c.name;
        // Per-axis scaling is kept apart from the uniform scale, which must stay 1.
        EXPECT_NEAR(1, cube->GetScale(), 1e-4f) << c.name;
    }
}

TEST_F(CornerDragTest, AnObjectThatOnlyScalesUniformlyScalesUniformlyWithoutShift) {
    TGroupNode* group = NewGroupNode();
    TTreeItem::InsertChild(fWorld.Root(), group);
    fWorld.AddCube({0, 0, 0}, group);
    fWorld.Select({group});
    // A precondition: if the group allowed per-axis scaling, the drag would test something else.
    ASSERT_FALSE(AllowsPerAxisScaling(group));
    BBox3 box;
    group->GetBoundingBox(box, 0);
    // The group has no placement of its own here, so its box corner can serve directly as a scene
    // point.
    DragCorner(group, box.maximum, {2, 2});
    const Vector3 axes = group->GetAxisScale();
    EXPECT_EQ(axes.x, axes.y);
    EXPECT_EQ(axes.y, axes.z);
    // The growth goes into the uniform scale while the three axis factors stay equal.
    EXPECT_GT(group->GetScale(), 1.5f);
}

TEST_F(CornerDragTest, CtrlScalingWithTheHotPointLockedKeepsTheHotPointsPosition) {
    TGroupNode* group = NewGroupNode();
    TTreeItem::InsertChild(fWorld.Root(), group);
    fWorld.AddCube({0, 0, 0}, group);
    group->SetPosition({3, 4, 0});
    // Off the middle of the box, so that scaling about the centre or the opposite corner would
    // visibly shift it.
    group->SetHotPoint({0.5f, 0.25f, 0});
    fWorld.Select({group});
    // The scene position is taken before the drag; transforming the local hot point again
    // afterwards shows whether scaling moved it.
    const Vector3 hotPoint = group->GetGlobalMatrix().TransformPoint(group->GetHotPoint());
    BBox3 box;
    group->GetBoundingBox(box, 0);
    // This group is placed away from the origin, so the box corner has to go through its matrix to
    // become a scene point.
    DragCorner(group, group->GetGlobalMatrix().TransformPoint(box.maximum), {3, 3}, kCtrlKeyMask);
    EXPECT_GT(group->GetScale(), 1.2f);
    ExpectNear(hotPoint, group->GetGlobalMatrix().TransformPoint(group->GetHotPoint()));
}

TEST(ObjectManipulateTracker, HotPointDrags) {
    struct Case {
        const char* name;
        uint32_t keys;
        bool snapping;
        bool objectFollows;
    };
    // Caps Lock decides whether the object goes along with its hot point. Snapping is tried
    // without Caps Lock, so there the object has to stay.
    const Case cases[] = {
        {"with Caps Lock the object follows its hot point", kCapsLockMask, false, true},
        {"without it only the hot point moves", 0, false, false},
        {"with snapping the hot point lands on the grid", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDragWorld world;
        BoxObject* cube = world.AddCube({2, 3, 0});
        world.Select({cube});
        world.Module().SetSnap(c.snapping);
        world.SetGridSpacing(10);
        WorkingBoxPlane& plane = world.Module().GetPlane(0);
        const Point32 press = world.PixelOfScene({2, 3, 0});
        const Point32 to = {press.v - 12, press.h + 23};
        const PickContext pick = world.Pick(press, kPickPlaneCamera, 0, 2, cube, kPickHitHotPoint, 9);
        // The unsnapped move over the working plane, used as the expected shift in the two cases
        // without snapping.
        const Vector3 d =
            SubtractVector3(TDragWorld::MovedTo(pick, to).GetPlane1Point(), pick.GetPlane1Point());
        TObjectManipulateTracker tracker(press, world.Module().GetView(), world.Module(), pick, cube);
        {
            THeldKeys keys(c.keys);
            Drag(tracker, press, {to});
        }
        const Vector3 hotPoint = cube->GetGlobalMatrix().TransformPoint(cube->GetHotPoint());
        // The object's own origin is read beside the hot point: both shift when the object
        // follows, only the hot point when it does not.
        const Vector3 origin = cube->GetGlobalMatrix().TransformPoint({0, 0, 0});
        if (c.snapping) {
            // The grid belongs to the working plane, so the point is first taken into that plane's
            // coordinates. Unlike a move drag, which steps by multiples of the spacing, the hot
            // point itself must land on a multiple of 10.
            const Vector3 local = plane.GetPlacement().InverseTransformPoint(hotPoint);
            EXPECT_NEAR(0, std::remainder(local.x, 10.0f), 1e-3f) << local.x;
            EXPECT_NEAR(0, std::remainder(local.y, 10.0f), 1e-3f) << local.y;
            ExpectNear({2, 3, 0}, origin);
        } else {
            ExpectNear(AddVector3({2, 3, 0}, d), hotPoint, 1e-2f);
            ExpectNear(c.objectFollows ? AddVector3({2, 3, 0}, d) : Vector3{2, 3, 0}, origin, 1e-2f);
        }
    }
}

/// Collides wherever the node's box (its position +-1) meets another cube's.
class TBoxCollisionTracker final : public TObjectManipulateTracker {
public:
    // The obstacle is only pointed to, so it must outlive the tracker.
    TBoxCollisionTracker(Point32 anchor, TDragWorld& world, const PickContext& pick, TSceneNode* clicked,
                         TSceneNode* obstacle)
        : TObjectManipulateTracker(anchor, world.Module().GetView(), world.Module(), pick, clicked),
          fObstacle(obstacle) {}
    // Both boxes are 2 units wide, so they overlap when their centres are less than 2 apart on all
    // three axes. At exactly 2 they only touch, which counts as free: with the obstacle at x = 10
    // the cube is free up to x = 8.
    bool Collides(TSceneNode& node, int16_t) override {
        const Vector3 a = PositionOf(&node), b = PositionOf(fObstacle);
        return std::fabs(a.x - b.x) < 2 && std::fabs(a.y - b.y) < 2 && std::fabs(a.z - b.z) < 2;
    }

private:
    TSceneNode* fObstacle;
};

TEST(ObjectManipulateTracker, ACubeDraggedIntoAnotherStopsAtTheLastFreeHalving) {
    TDragWorld world;
    BoxObject* cube = world.AddCube({0, 0, 0});
    BoxObject* obstacle = world.AddCube({10, 0, 0});
    world.Select({cube});
    world.Module().GetView()->SetCollisionOption(true);
    const Point32 press = world.PixelOfScene({0, 0, 0});
    // A full move to 11 would end inside the obstacle, whose blocked range for the cube is 8 to
    // 12.
    const Point32 to = world.PixelOfScene({11, 0, 0});
    const PickContext pick = world.Pick(press, kPickPlaneCamera, 0, 2, cube, kPickHitInsideBox);
    const float move = TDragWorld::MovedTo(pick, to).GetPlane1Point().x - pick.GetPlane1Point().x;
    // Makes sure that pixel rounding has not shortened the move so far that nothing would collide.
    ASSERT_GT(move, 9.0f);
    TBoxCollisionTracker tracker(press, world, pick, cube, obstacle);
    Drag(tracker, press, {to});
    const float x = PositionOf(cube).x;
    EXPECT_LT(x, 8.0f) << "free";
    // Halving narrows the contact down to a 64th of the move. For a move of 11 that is about 0.17,
    // so x must lie between about 7.83 and 8.
    EXPECT_GE(x, 8.0f - move / 64) << "within a 64th of the move of the contact";
    // The cube started at 0, so its position and the last accepted move must be the same number.
    EXPECT_FLOAT_EQ(x, tracker.GetLastAcceptedMove().x);
}

/// A 2-unit cube whose master is a mesh of twelve triangles, so that rays hit it and the
/// scene's collision test tessellates it, under the world's root at `at`.
TPrimitiveInstance* AddMeshCube(TDragWorld& world, Vector3 at) {
    // The cast is unchecked: it holds only as long as this type code creates a mesh master.
    auto* mesh = static_cast<TMeshPrimitive*>(NewMaster('im  '));
    const Vector3 corner[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                               {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    // Two triangles a face, counter-clockwise seen from outside.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    for (const auto& face : faces) {
        // The corner order fixes the direction: for face {4, 5, 6, 7} the edges (2, 0, 0) and (2,
        // 2, 0) give (0, 0, 4), which points out of the top. Reversing a face's order would turn
        // its normal inward.
        Vector3 normal = CrossProduct(SubtractVector3(corner[face[1]], corner[face[0]]),
                                      SubtractVector3(corner[face[2]], corner[face[0]]));
        normal.Normalize();
        // Splits the face along the diagonal from its first to its third corner; both triangles
        // keep the winding of the face.
        for (const std::array<int, 3>& triangle : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
            FacetRecord facet;
            for (int k = 0; k < 3; ++k) {
                facet.vertex[k].position = corner[face[triangle[k]]];
                // All three vertices get the face's normal, so each side is flat and the edges
                // stay sharp.
                facet.vertex[k].normal = normal;
            }
            mesh->AddFacet(facet);
        }
    }
    world.Scene().AddMaster(mesh);
    TPrimitiveInstance* cube = NewPrimitiveInstance();
    cube->SetMaster(mesh);
    cube->SetPosition(at);
    TTreeItem::InsertChild(world.Root(), cube);
    return cube;
}

TEST(ObjectManipulateTracker, TheScenesOwnCollisionTestStopsACubeDraggedIntoAnother) {
    // The scene's interface objects exist, as in the program, for the real collision call.
    std::optional<scene_api_test::TInterfacesInstalled> interfaces;
    // The interfaces are created through the function handed to the world, yet the optional is
    // declared before it. They are therefore destroyed after the world, which can still use them
    // while it goes away.
    TDragWorld world(90, {0, 0, 50}, [&] { interfaces.emplace(); });
    TPrimitiveInstance* cube = AddMeshCube(world, {0, 0, 0});
    AddMeshCube(world, {10, 0, 0});
    world.Select({cube});
    world.Module().GetView()->SetCollisionOption(true);
    const Point32 press = world.PixelOfScene({0, 0, 0});
    const Point32 to = world.PixelOfScene({11, 0, 0});
    const PickContext pick = world.Pick(press, kPickPlaneCamera, 0, 2, cube, kPickHitInsideBox);
    const float move = TDragWorld::MovedTo(pick, to).GetPlane1Point().x - pick.GetPlane1Point().x;
    ASSERT_GT(move, 9.0f);
    TObjectManipulateTracker tracker(press, world.Module().GetView(), world.Module(), pick, cube);
    Drag(tracker, press, {to});
    const float x = PositionOf(cube).x;
    // The near faces are at x + 1 and at 9, so they first meet when the cube reaches 8.
    EXPECT_LT(x, 8.0f) << "the faces 2 units apart do not meet";
    EXPECT_GE(x, 8.0f - move / 64) << "within a 64th of the move of the contact";
    EXPECT_FLOAT_EQ(x, tracker.GetLastAcceptedMove().x);

    // Dragged beside the other cube instead, nothing stops it.
    const Point32 beside = world.PixelOfScene({10, 5, 0});
    // The second drag starts from where the first one stopped and is relative. From near x = 8, a
    // move of about {10, 5, 0} ends with the cube's y range at 4 to 6, clear of the other's -1 to
    // 1.
    TObjectManipulateTracker free(press, world.Module().GetView(), world.Module(),
                                  world.Pick(press, kPickPlaneCamera, 0, 2, cube, kPickHitInsideBox), cube);
    Drag(free, press, {beside});
    EXPECT_GT(PositionOf(cube).x, 9.0f);
    EXPECT_GT(PositionOf(cube).y, 4.0f);
}

TEST(ObjectManipulateTracker, CtrlPutsTheHotPointOnTheSurfaceUnderTheMouse) {
    const struct {
        const char* name;
        Vector3 over; ///< the scene point the mouse ends over
        bool hits;
    } cases[] = {
        {"on the top of the other cube", {6, 0.5f, 0}, true},
        {"over nothing the hot point stays", {20, 20, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDragWorld world; // looking straight down -z
        TPrimitiveInstance* cube = AddMeshCube(world, {0, 0, 0});
        // This cube covers x from 5 to 7 with its top at z = 1, so the mouse over {6, 0.5} should
        // find the surface at height 1.
        AddMeshCube(world, {6, 0, 0});
        world.Select({cube});
        const Point32 press = world.PixelOfScene({0, 0, 0});
        const Point32 to = world.PixelOfScene(c.over);
        // The drag takes hold of the hot point, which starts at the cube's origin under the press.
        const PickContext pick = world.Pick(press, kPickPlaneCamera, 0, 2, cube, kPickHitHotPoint, 9);
        TObjectManipulateTracker tracker(press, world.Module().GetView(), world.Module(), pick, cube);
        {
            THeldKeys keys(kCtrlKeyMask);
            Drag(tracker, press, {to});
        }
        const Vector3 hotPoint = cube->GetGlobalMatrix().TransformPoint(cube->GetHotPoint());
        // The pixel's centre is up to half a pixel from the asked point.
        const float pixel = 1 / world.Module().GetView()->GetScale();
        // On a hit the z comes from the surface found, not from the 0 of the asked point; on a
        // miss the hot point keeps its starting place.
        if (c.hits)
            ExpectNear({c.over.x, c.over.y, 1}, hotPoint, pixel);
        else
            ExpectNear({0, 0, 0}, hotPoint);
        ExpectNear({0, 0, 0}, PositionOf(cube)); // only the hot point moves
    }
}

TEST(ObjectManipulateTracker, SnappingAdvancesTheMouseOnlyWhenAGridStepIsCrossed) {
    TDragWorld world;
    BoxObject* cube = world.AddCube({0, 0, 0});
    world.Select({cube});
    world.Module().SetSnap(true);
    world.SetGridSpacing(10);
    const Point32 press = world.PixelOfScene({0, 0, 0});
    const PickContext pick = world.Pick(press, kPickPlaneCamera, 0, 2, cube, kPickHitInsideBox);
    /// A drag past the tracking loop's movement threshold.
    struct TMovedTracker final : TObjectManipulateTracker {
        using TObjectManipulateTracker::TObjectManipulateTracker;
        // Sets the moved flag directly, so that TrackConstrain can be called alone, without the
        // tracking loop that would otherwise set it.
        void PassThreshold() { fMoved = true; }
    } tracker(press, world.Module().GetView(), world.Module(), pick, cube);
    Point32 anchor = press, previous = press, current = world.PixelOfScene({30, 0, 0});
    // The begin phase is given the press point as the current one too, so nothing has been dragged
    // yet.
    tracker.TrackMouse(kTrackBegin, anchor, previous, previous, false);
    tracker.PassThreshold();
    Point32 within = world.PixelOfScene({31, 0, 0});
    // The third argument is the last accepted mouse point and the fourth is the new one, which the
    // call may rewrite. From 30 to 31 the grid step remains 30, so the new point is set back to
    // the old.
    tracker.TrackConstrain(kTrackContinue, anchor, current, within, true);
    EXPECT_EQ(current, within) << "still the same grid step";
    Point32 across = world.PixelOfScene({41, 0, 0});
    // Copied first because the call may change its argument. At 41 the step becomes 40, so the
    // point must come through unchanged.
    const Point32 asked = across;
    tracker.TrackConstrain(kTrackContinue, anchor, current, across, true);
    EXPECT_EQ(asked, across);
}

TEST(HandleDragRecord, KeepsItsLayout) {
    // Pins the record's size and two offsets, so adding, removing or reordering a member ahead of
    // them is noticed. The coordinates start at 56, which leaves 20 bytes up to the end at 76.
    EXPECT_EQ(76u, sizeof(THandleDragRecord));
    EXPECT_EQ(8u, offsetof(THandleDragRecord, plane1Point));
    EXPECT_EQ(56u, offsetof(THandleDragRecord, plane1Coordinates));
}

} // namespace

} // namespace TObjectManipulateTrackerTestFile
