// Tests of the rotate tool's drag: angle steps with Shift, the choice and keeping of a rotation
// ring, a trackball drag of two objects undone, a drag over the hot point, and collision halving
// of the rotation.
#include "scene_window/TObjectRotateTracker.h"

#include "scene_window/SceneWindowCommands.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TObjectRotateTrackerTestFile {

namespace {

using namespace drag_test;

/// The turn of `node` about z in degrees, from its x axis.
float TurnAboutZ(TSceneNode* node) {
    const Matrix3& m = node->GetGlobalMatrix().matrix;
    Vector3 x, y, z;
    m.GetColumns(x, y, z);
    return std::atan2(x.y, x.x) * 180 / 3.14159265358979f;
}

bool IsIdentityTurn(TSceneNode* node) {
    const Matrix3& m = node->GetGlobalMatrix().matrix;
    const Matrix3 identity;
    for (int i = 0; i < 9; ++i)
        if (std::fabs(m.m[i] - identity.m[i]) > 1e-4f) return false;
    return true;
}

/// A view straight down onto a cube at the origin.
class RotateTest : public ::testing::Test {
protected:
    explicit RotateTest(float tilt = 90) : fWorld(tilt) {
        fCube = fWorld.AddCube({0, 0, 0});
        fWorld.Select({fCube});
        fCentre = fWorld.ViewPointOf({0, 0, 0});
    }
    /// The view-plane point at `radius` and `degrees` counter-clockwise around the cube.
    Point32 Around(float radius, float degrees) {
        const float radians = degrees * 3.14159265358979f / 180;
        return fWorld.PixelOf(
            {fCentre.x + radius * std::cos(radians), fCentre.y + radius * std::sin(radians)});
    }
    TObjectRotateTracker Tracker(Point32 press, int16_t planeIndex, int16_t part, int32_t index = -1) {
        return TObjectRotateTracker(press, fWorld.Module().GetView(), fWorld.Module(),
                                    fWorld.Pick(press, planeIndex, 0, 2, fCube, part, index), fCube);
    }

    TDragWorld fWorld;
    BoxObject* fCube;
    Vector2 fCentre;
};

TEST_F(RotateTest, InAPlaneViewShiftTurnsInStepsOfThePreferencesRotationStep) {
    const float step = DragPrefs().rotationStep;
    ASSERT_GT(step, 0);
    const struct {
        const char* name;
        uint32_t keys;
        float expected;
    } cases[] = {{"free", 0, 1.4f * step}, {"with Shift", kShiftKeyMask, step}};
    // Clockwise on the screen: a positive turn about the plane's normal, which the step rounds
    // to the nearest multiple.
    for (const auto& c : cases) {
        fCube->ResetTransform();
        const Point32 press = Around(20, 0);
        TObjectRotateTracker tracker = Tracker(press, 0, kPickHitInsideBox);
        THeldKeys held(c.keys);
        Drag(tracker, press, {Around(20, -0.7f * step), Around(20, -1.4f * step)});
        EXPECT_NEAR(c.expected, std::fabs(TurnAboutZ(fCube)), 1.0f) << c.name;
    }
}

TEST_F(RotateTest, ADragOverTheHotPointLeavesNoNaNAndAPressOnItTurnsNothing) {
    // The cube's hot point right under a pixel's view ray.
    const Point32 hotPoint = fWorld.PixelOf(fCentre);
    const Vector3 under = fWorld.Pick(hotPoint, 0, 0, 2, nullptr, kPickHitInsideBox).GetPlane1Point();
    fCube->SetPosition({under.x, under.y, 0});
    fCentre = fWorld.ViewPointOf(fCube->GetPosition());
    {
        const Point32 press = Around(20, 0);
        TObjectRotateTracker tracker = Tracker(press, 0, kPickHitInsideBox);
        Point32 anchor = press, previous = press, current = press;
        tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
        float lastTurn = 0;
        for (Point32 next : {Around(20, -60), hotPoint, Around(10, -100)}) {
            previous = current;
            current = next;
            tracker.TrackMouse(kTrackContinue, anchor, previous, current, true);
            EXPECT_FALSE(HasNaN(fCube->GetGlobalMatrix()));
            if (next == hotPoint)
                EXPECT_NEAR(lastTurn, TurnAboutZ(fCube), 1e-3f) << "the last placement kept";
            lastTurn = TurnAboutZ(fCube);
            tracker.DoIt(); // what undo keeps is as clean
            EXPECT_FALSE(HasNaN(fCube->GetGlobalMatrix()));
        }
        EXPECT_NEAR(100, std::fabs(lastTurn), 1.0f);
    }
    fCube->SetMatrix(Matrix3{});
    TObjectRotateTracker tracker = Tracker(hotPoint, 0, kPickHitInsideBox);
    Drag(tracker, hotPoint, {Around(20, 45), Around(20, 90)});
    EXPECT_FALSE(HasNaN(fCube->GetGlobalMatrix()));
    EXPECT_TRUE(IsIdentityTurn(fCube)) << "a press on the hot point turns nothing";
}

TEST_F(RotateTest, ATrackballDragOfTwoObjectsIsUndoneForBoth) {
    BoxObject* second = fWorld.AddCube({4, 0, 0});
    fWorld.Select({second});
    // Outside the trackball's sphere the directions lie in the view plane: a turn about the
    // line of sight.
    const Point32 press = Around(5, 0);
    TObjectRotateTracker tracker = Tracker(press, kPickPlaneCamera, kPickHitInsideBox);
    ASSERT_EQ(&tracker, Drag(tracker, press, {Around(5, 20), Around(5, 40)}));
    tracker.DoIt();
    EXPECT_FALSE(IsIdentityTurn(fCube));
    EXPECT_FALSE(IsIdentityTurn(second));
    tracker.UndoIt();
    EXPECT_TRUE(IsIdentityTurn(fCube));
    EXPECT_TRUE(IsIdentityTurn(second));
    ExpectNear({4, 0, 0}, PositionOf(second));
    EXPECT_EQ(2, fWorld.Selection().Count());
    tracker.RedoIt();
    EXPECT_FALSE(IsIdentityTurn(second));
}

/// A camera 30 degrees down from the horizontal: a ring hit on index 0 offers the y axis (ring
/// A, code 2) and the z axis (ring B, code 3); moving the mouse up shows twice the distance on
/// the ground plane (B's) as on the upright one (A's).
class RingTest : public RotateTest {
protected:
    RingTest() : RotateTest(30) {}
};

TEST_F(RingTest, AnAmbiguousRingDragTakesTheRingWithTheLargerChangeOfDistanceAndKeepsIt) {
    const Point32 press = fWorld.PixelOf({fCentre.x + 20, fCentre.y});
    const Point32 small = fWorld.PixelOf({fCentre.x + 20, fCentre.y + 2});
    const Point32 large = fWorld.PixelOf({fCentre.x + 20, fCentre.y + 8});
    {
        TObjectRotateTracker tracker = Tracker(press, kPickPlaneCamera, kPickHitHandle, 0);
        Drag(tracker, press, {small});
        EXPECT_EQ(2, tracker.GetLastRingAxis()) << "both angles below 15 degrees: B's distance changed more";
        fCube->ResetTransform();
        Drag(tracker, press, {small, large});
        EXPECT_EQ(2, tracker.GetLastRingAxis()) << "kept past 15 degrees";
    }
    fCube->ResetTransform();
    TObjectRotateTracker fresh = Tracker(press, kPickPlaneCamera, kPickHitHandle, 0);
    Drag(fresh, press, {large});
    EXPECT_EQ(3, fresh.GetLastRingAxis()) << "past 15 degrees at once: ring B";
}

TEST_F(RingTest, ARingIndexOutsideTheSixTurnsNothing) {
    const Point32 press = fWorld.PixelOf({fCentre.x + 20, fCentre.y});
    TObjectRotateTracker tracker = Tracker(press, kPickPlaneCamera, kPickHitHandle, 4);
    Drag(tracker, press, {fWorld.PixelOf({fCentre.x + 20, fCentre.y + 8})});
    EXPECT_TRUE(IsIdentityTurn(fCube));
    EXPECT_EQ(0, tracker.GetLastRingAxis());
}

/// Collides wherever the node's x axis has turned more than 20 degrees from +x.
class TTurnLimitTracker final : public TObjectRotateTracker {
public:
    using TObjectRotateTracker::TObjectRotateTracker;
    bool Collides(TSceneNode& node, int16_t) override { return std::fabs(TurnAboutZ(&node)) > 20; }
};

TEST_F(RotateTest, ATurnIntoAnotherObjectStopsAtTheLastFreeSlerpStep) {
    fWorld.Module().GetView()->SetCollisionOption(true);
    const Point32 press = Around(20, 0);
    TTurnLimitTracker tracker(press, fWorld.Module().GetView(), fWorld.Module(),
                              fWorld.Pick(press, 0, 0, 2, fCube, kPickHitInsideBox), fCube);
    Drag(tracker, press, {Around(20, 80)});
    const float turned = std::fabs(TurnAboutZ(fCube));
    EXPECT_LE(turned, 20.0f) << "free";
    EXPECT_GE(turned, 20.0f - 80.0f / 64 - 0.5f) << "the last free step of six halvings";
}

} // namespace

} // namespace TObjectRotateTrackerTestFile
