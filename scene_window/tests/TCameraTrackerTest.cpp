// Tests of the camera navigation drags: dolly with Ctrl inside an orbit, the look and pan
// operations, the picked point kept under the mouse, the navigation control's own amounts, the
// key turns, Shift's axis lock, and undo and redo of the whole camera node.
#include "scene_window/TCameraTracker.h"

#include "foundation/Failure.h"
#include "scene/TCameraNode.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace TCameraTrackerTestFile {

namespace {

using namespace drag_test;

/// The angle in radians of the rotation that takes the axes of `a` to those of `b`.
float TurnBetween(const Matrix3& a, const Matrix3& b) {
    // For rotation matrices with unit axes, the dot products of matching axes add up to the trace
    // of the rotation between them, which equals 1 + 2 cos(angle). A quarter turn about z gives 0
    // + 0 + 1 = 1, so the cosine is 0 and the result is pi / 2.
    const float trace = DotProduct3(a.GetXAxis(), b.GetXAxis()) + DotProduct3(a.GetYAxis(), b.GetYAxis()) +
                        DotProduct3(a.GetZAxis(), b.GetZAxis());
    // Rounding can push the cosine slightly past 1 or -1, where acos gives NaN, hence the clamp.
    // The result lies between 0 and pi and has no sign, so it cannot tell a left turn from a right
    // one.
    return std::acos(std::clamp((trace - 1) / 2, -1.0f, 1.0f));
}

/// A pan drag whose movement threshold the test can pass.
class TThresholdPan final : public TCameraPanTracker {
public:
    using TCameraPanTracker::TCameraPanTracker;
    // The Shift test calls TrackConstrain without any TrackMouse before it, so the flag that a
    // real drag would set has to be set by hand.
    void PassThreshold() { fMoved = true; }
};

// The fixture's default camera looks straight down, which makes its x axis the scene's x axis.
// Tests in which the camera's own axes must differ from the scene's build a tilted TDragWorld of
// their own instead.
class CameraTrackerTest : public ::testing::Test {
protected:
    explicit CameraTrackerTest(float tilt = 90) : fWorld(tilt) {}

    PersModule& Module() { return fWorld.Module(); }
    EVView* View() { return Module().GetView(); }
    TCameraNode* Camera() { return Module().GetCurrentCamera(); }
    // Gives the view plane position of a whole pixel. Point32 is initialised with v first, while
    // the port wants x first, so h and v change places here.
    Vector2 ViewPlaneOf(Point32 pixel) {
        Vector2 user;
        fWorld.Port().DeviceToUser({float(pixel.h), float(pixel.v)}, user);
        return user;
    }

    TDragWorld fWorld;
};

// The key state alone has to switch the mode: the two later calls pass false for a moved mouse.
// Both placements must follow from the start placement and the whole drag, because a dolly added
// on top of the orbit would fail both the distance check and the return to the orbit.
TEST_F(CameraTrackerTest, CtrlSwitchesAnOrbitToDollyAndBackWithoutAMove) {
    const Point32 press = fWorld.PixelOf({0, 0});
    const Point32 to = fWorld.PixelOf({6, -20});
    TCameraOrbitTracker orbit(press, View(), Module(), kCameraOrbitCommand, ECameraPicking::kNo);
    Point32 anchor = press, previous = press, current = press;
    orbit.TrackMouse(kTrackBegin, anchor, previous, current, false);
    current = to;
    orbit.TrackMouse(kTrackContinue, anchor, previous, current, true);
    const TTransform orbited(orbit.GetCurrentPlacement());
    ASSERT_FALSE(orbited.IsEqual(orbit.GetStartPlacement())) << "the orbit turned the camera";
    // From here on previous equals current, so the held key is the one thing that differs between
    // the next two calls.
    previous = current;
    {
        // Ctrl counts as held until this block closes, so the call after the block sees it
        // released.
        THeldKeys ctrl(kCtrlKeyMask);
        orbit.TrackMouse(kTrackContinue, anchor, previous, current, false);
        EXPECT_TRUE(orbit.IsDollyMode());
        // Dolly: along the camera's own z axis by the drag's vertical extent (20 units).
        const float dy = ViewPlaneOf(press).y - ViewPlaneOf(to).y;
        // The extent is measured back from the two rounded pixels, 0 - (-20) = 20 give or take the
        // rounding. Using the measured value below keeps the pixel error out of the check of the
        // camera's movement.
        EXPECT_NEAR(20, dy, 0.5f);
        const Vector3 moved = SubtractVector3(orbit.GetCurrentPlacement().GetPosition(),
                                              orbit.GetStartPlacement().GetPosition());
        // The 6 units that the drag also went sideways must leave no trace: the whole displacement
        // is dy along z.
        ExpectNear(orbit.GetStartPlacement().GetMatrix().GetZAxis().Scaled(dy), moved);
    }
    orbit.TrackMouse(kTrackContinue, anchor, previous, current, false);
    EXPECT_FALSE(orbit.IsDollyMode());
    EXPECT_TRUE(orbited.IsEqual(orbit.GetCurrentPlacement())) << "back to the orbit";
}

// With the camera tilted, its own z axis is no axis of the scene, so a dolly along the scene's z
// would be caught here. Seen from straight above, the two directions could not be told apart.
TEST(CameraTracker, ADollyDragMovesTheCameraAlongItsOwnAxis) {
    TDragWorld world(30, {0, -40, 20});
    PersModule& module = world.Module();
    TCameraNode* camera = module.GetCurrentCamera();
    const Point32 press = world.PixelOf({0, 0});
    const Point32 to = world.PixelOf({0, -20});
    Vector2 from, down;
    world.Port().DeviceToUser({float(press.h), float(press.v)}, from);
    world.Port().DeviceToUser({float(to.h), float(to.v)}, down);
    const float dy = from.y - down.y;
    EXPECT_NEAR(20, dy, 0.5f);
    // A copy taken before the drag, since the drag moves the camera node itself.
    const AffineMatrix start = camera->GetGlobalMatrix();
    TCameraOrbitTracker orbit(press, module.GetView(), module, kCameraOrbitCommand, ECameraPicking::kNo);
    {
        THeldKeys ctrl(kCtrlKeyMask);
        // The finished drag hands back the tracker, which is itself the command to be done.
        EXPECT_EQ(&orbit, Drag(orbit, press, {to}));
    }
    // Placed during the drag, before the command is done.
    Vector3 z = start.matrix.GetZAxis();
    // With a unit axis, dy is a distance in scene units, whatever length the axis has in the
    // global matrix.
    z.Normalize();
    ExpectNear(AddVector3(start.translation, z.Scaled(dy)), PositionOf(camera), 1e-3f);
    // Compared exactly, without a tolerance: a dolly may change the translation only.
    EXPECT_EQ(start.matrix, camera->GetGlobalMatrix().matrix);
}

// The orbit turns about the centre of the selection, here at height 80 and so behind a camera that
// looks down from below it. The tracker answers the first move with null, which ends the drag.
TEST_F(CameraTrackerTest, AnOrbitCentreThatDoesNotProjectEndsTheDrag) {
    // Above the camera, which looks down.
    BoxObject* cube = fWorld.AddCube({0, 0, 80});
    fWorld.Select({cube});
    const Point32 press = fWorld.PixelOf({0, 0});
    TCameraOrbitTracker orbit(press, View(), Module(), kCameraOrbitCommand, ECameraPicking::kNo);
    ExpectNear({0, 0, 80}, orbit.GetOrbitCentre());
    Point32 anchor = press, previous = press, current = fWorld.PixelOf({5, 5});
    // The press stands in for both the previous and the next point, so current keeps the target
    // for the step that follows.
    orbit.TrackMouse(kTrackBegin, anchor, previous, previous, false);
    EXPECT_EQ(nullptr, orbit.TrackMouse(kTrackContinue, anchor, previous, current, true));
}

// The limit holds for each component by itself and in both directions. Amounts of 120 and of 90
// must therefore give the same angle, and the camera must turn on the spot.
TEST_F(CameraTrackerTest, LookTurnsAtMostNinetyUnitsAboutEachAxis) {
    TCameraLookTracker look(fWorld.PixelOf({0, 0}), View(), Module(), kCameraLookCommand,
                            ECameraPicking::kNo);
    const Matrix3 start = look.GetStartPlacement().GetMatrix();
    const float quarter = 90 * kLookRadiansPerUnit;
    for (const Vector3 amount : {Vector3{120, 0, 0}, Vector3{-120, 0, 0}, Vector3{0, 120, 0},
                                 Vector3{0, 0, -120}, Vector3{90, 0, 0}, Vector3{0, -90, 0}}) {
        SCOPED_TRACE(::testing::Message() << amount.x << " " << amount.y << " " << amount.z);
        // The amount counts from the start placement, not from the last result. If amounts added
        // up, the second case, -120 after 120, would bring the camera back to where it began.
        look.ApplyAmount(amount);
        EXPECT_NEAR(quarter, TurnBetween(start, look.GetCurrentPlacement().GetMatrix()), 1e-4f);
        ExpectNear(look.GetStartPlacement().GetPosition(), look.GetCurrentPlacement().GetPosition());
    }
    // The clamped amount turns exactly as the limit does.
    look.ApplyAmount({0, 120, 0});
    // Copied because the next ApplyAmount changes the current placement. Comparing whole
    // transforms also covers the direction of the turn, which TurnBetween leaves out.
    const TTransform clamped(look.GetCurrentPlacement());
    look.ApplyAmount({0, 90, 0});
    EXPECT_TRUE(clamped.IsEqual(look.GetCurrentPlacement()));
}

// The amount is in the camera's axes: (3, -4, 7) becomes the local move (-3, 4, 0), which the
// start placement then turns into scene directions. The third component is dropped, so a pan does
// not change the distance to the scene.
TEST(CameraTracker, PanMovesAcrossTheCameraPlaneByTheNegatedAmount) {
    TDragWorld world(40, {3, -30, 20});
    PersModule& module = world.Module();
    TCameraPanTracker pan(world.PixelOf({0, 0}), module.GetView(), module, kCameraPanCommand,
                          ECameraPicking::kNo);
    pan.ApplyAmount({3, -4, 7});
    const TTransform& start = pan.GetStartPlacement();
    ExpectNear(AddVector3(start.GetPosition(), start.TransformVector({-3, 4, 0})),
               pan.GetCurrentPlacement().GetPosition());
    EXPECT_EQ(start.GetMatrix(), pan.GetCurrentPlacement().GetMatrix());
}

TEST_F(CameraTrackerTest, TheBaseHasNoCameraOperation) {
    TCameraTracker base(fWorld.PixelOf({0, 0}), View(), Module(), 0, ECameraPicking::kNo);
    try {
        base.ApplyAmount({1, 2, 3});
        // Reached only if ApplyAmount returns normally. Without this line the test would pass when
        // nothing is thrown.
        ADD_FAILURE() << "no failure";
    } catch (const TFailure& failure) {
        EXPECT_EQ(kNoCameraOperation, failure.Number());
        // 35526 is too large for a signed 16-bit number, so the cast wraps it to 35526 - 65536 =
        // -30010, and that is the value the failure carries.
        EXPECT_EQ(int16_t(35526), failure.Number());
    }
}

TEST_F(CameraTrackerTest, ADrivenTrackerIgnoresTheMouse) {
    const Point32 press = fWorld.PixelOf({0, 0});
    TCameraPanTracker pan(press, View(), Module(), 0, ECameraPicking::kNo);
    // From now on the placement comes from ApplyAmount alone, while TrackMouse still has to be
    // called as in an ordinary drag.
    pan.SetDrivenFromOutside(true);
    const Vector3 start = PositionOf(Camera());
    Point32 anchor = press, previous = press, current = fWorld.PixelOf({10, 10});
    pan.TrackMouse(kTrackBegin, anchor, previous, previous, false);
    pan.TrackMouse(kTrackContinue, anchor, previous, current, true);
    ExpectNear(start, PositionOf(Camera())); // the mouse moved nothing
    pan.ApplyAmount({5, 0, 0});
    // The mouse stays 10 units away from the anchor in both directions. If its position still
    // counted, the camera would not end at exactly -5 along x, the negated amount.
    previous = current;
    pan.TrackMouse(kTrackContinue, anchor, previous, current, true);
    ExpectNear(AddVector3(start, {-5, 0, 0}), PositionOf(Camera())); // the amount moved it
}

TEST_F(CameraTrackerTest, PanningKeepsThePickedPointUnderTheMouse) {
    // Picked on the working box's floor plane: the preview hidden, its boxes are not picked.
    Module().ShowPreview(false);
    BoxObject* cube = fWorld.AddCube({0, 0, 0});
    // The test box is 2 units wide and centred on the origin, so its top face lies at z = 1 and
    // this pixel falls inside it.
    const Point32 press = fWorld.PixelOfScene({0.5f, 0.5f, 1});
    TCameraPanTracker pan(press, View(), Module(), kCameraPanCommand, ECameraPicking::kYes);
    ASSERT_NE(nullptr, pan.GetPressPick());
    EXPECT_EQ(cube, pan.GetPressPick()->GetHitNode());
    const Vector3 target = pan.GetTargetPoint();
    EXPECT_NEAR(1, target.z, 1e-3f) << "the top face of the cube";
    Point32 anchor = press, previous = press, current = press;
    pan.TrackMouse(kTrackBegin, anchor, previous, current, false);
    EXPECT_GT(pan.CountDragRecords(), 0u) << "records of the shown tree while dragging";
    // Twelve steps of 3 pixels across and 1 down take the mouse 36 and 12 pixels from the press.
    // Checking at each step shows any drift that builds up.
    for (int step = 1; step <= 12; ++step) {
        previous = current;
        current = {press.v + step, press.h + 3 * step};
        pan.TrackMouse(kTrackContinue, anchor, previous, current, true);
        // The fixed scene point is projected again through the moved camera. It may miss the mouse
        // by one pixel, because both positions are rounded to whole pixels.
        const Point32 shown = fWorld.PixelOfScene(target);
        EXPECT_LE(std::abs(shown.h - current.h), 1) << step;
        EXPECT_LE(std::abs(shown.v - current.v), 1) << step;
    }
    previous = current;
    pan.TrackMouse(kTrackEnd, anchor, previous, current, true);
    EXPECT_EQ(0u, pan.CountDragRecords()) << "freed at the release";
}

TEST_F(CameraTrackerTest, ShiftLocksADragToItsDominantAxis) {
    const Point32 anchor = fWorld.PixelOf({0, 0});
    TThresholdPan pan(anchor, View(), Module(), kCameraPanCommand, ECameraPicking::kNo);
    pan.PassThreshold();
    THeldKeys shift(kShiftKeyMask);
    struct Case {
        Point32 next, locked;
    };
    // Points are written v first. A move of 3 down and 10 across keeps the 10 and puts v back on
    // the anchor; 10 up and 3 across keeps the vertical part. At a tie, 7 against 7, the vertical
    // direction wins.
    const Case cases[] = {
        {{anchor.v + 3, anchor.h + 10}, {anchor.v, anchor.h + 10}},
        {{anchor.v - 10, anchor.h + 3}, {anchor.v - 10, anchor.h}},
        {{anchor.v + 7, anchor.h - 7}, {anchor.v + 7, anchor.h}},
    };
    for (const Case& c : cases) {
        Point32 next = c.next;
        // The point is corrected in place, so each case works on its own copy.
        pan.TrackConstrain(kTrackContinue, anchor, anchor, next, true);
        EXPECT_EQ(c.locked, next);
    }
}

TEST_F(CameraTrackerTest, KeyTurnsAboutTheOrbitCentre) {
    BoxObject* cube = fWorld.AddCube({10, 0, 0});
    // The camera is selected too, to show that it is left out of the centre. Counted in, it would
    // pull the centre from (10, 0, 0) towards itself.
    fWorld.Select({cube, Camera()});
    struct Case {
        char key;
        Vector3 position; ///< where the camera at (0, 0, 50) lands
        Vector3 xAxis;
    };
    // 90 degrees about the scene's z axis through the cube, one way and the other; any other
    // key turns nothing.
    const Case cases[] = {
        {'1', {10, -10, 50}, {0, 1, 0}},
        {'3', {10, 10, 50}, {0, -1, 0}},
        {'x', {0, 0, 50}, {1, 0, 0}},
    };
    // Seen from the cube, the camera starts at (-10, 0). A turn of +90 degrees takes that to (0,
    // -10), which is (10, -10) in the scene, and -90 degrees takes it to (10, 10). The height of
    // 50 stays, as the axis is vertical.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The command before has moved the camera, so position, rotation and scale are all set
        // again before the next one reads them.
        Camera()->SetPosition({0, 0, 50});
        Camera()->SetMatrix(Matrix3{});
        Camera()->SetScale(2);
        TCameraKeyRotateCommand command(View(), Module(), c.key, 90);
        // The centre of the selection without the camera.
        ExpectNear({10, 0, 0}, command.GetOrbitCentre());
        command.DoIt();
        ExpectNear(c.position, PositionOf(Camera()), 1e-3f);
        Vector3 xAxis = Camera()->GetGlobalMatrix().matrix.GetXAxis();
        xAxis.Normalize();
        ExpectNear(c.xAxis, xAxis, 1e-4f);
        // The camera was given a scale of 2 above, and the command leaves it at 1, even for a key
        // that turns nothing.
        EXPECT_FLOAT_EQ(1, Camera()->GetTransform()->GetScale());
    }
    // The 90 degrees belong to the commands made above; the general key step still reads 5.
    EXPECT_EQ(5, GetCameraKeyStep());
}

TEST_F(CameraTrackerTest, UndoPutsBackTheWholeCameraNodeAndRedoTheEnd) {
    const Point32 press = fWorld.PixelOf({0, 0});
    TCameraNode* camera = Camera();
    float filmWidth = 0, filmHeight = 0;
    camera->GetFilmSize(filmWidth, filmHeight);
    const TTransform start(*camera->GetTransform());
    // All three trackers are made before the first drag, while the camera is at its start. The
    // undo at the end of each round keeps that start true for the next one.
    const std::unique_ptr<TCameraTracker> drags[] = {
        std::make_unique<TCameraOrbitTracker>(press, View(), Module(), kCameraOrbitCommand,
                                              ECameraPicking::kNo),
        std::make_unique<TCameraLookTracker>(press, View(), Module(), kCameraLookCommand,
                                             ECameraPicking::kNo),
        std::make_unique<TCameraPanTracker>(press, View(), Module(), kCameraPanCommand, ECameraPicking::kNo),
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag->GetCommandNumber());
        Drag(*drag, press, {fWorld.PixelOf({8, 3})});
        // Changed after the drag but before DoIt. Undo must therefore restore a film size recorded
        // earlier than this line, and redo must restore the one found when the command was done.
        camera->SetFilmSize(filmWidth * 2, filmHeight * 3); // the lens changed meanwhile
        drag->DoIt();
        const TTransform end(*camera->GetTransform());
        // If the drag had left the camera in place, the comparisons after undo and redo would
        // prove nothing.
        ASSERT_FALSE(start.IsEqual(end));

        drag->UndoIt();
        EXPECT_TRUE(start.IsEqual(*camera->GetTransform()));
        float w = 0, h = 0;
        camera->GetFilmSize(w, h);
        EXPECT_EQ(filmWidth, w);
        EXPECT_EQ(filmHeight, h);
        drag->RedoIt();
        EXPECT_TRUE(end.IsEqual(*camera->GetTransform()));
        camera->GetFilmSize(w, h);
        EXPECT_EQ(filmWidth * 2, w);
        EXPECT_EQ(filmHeight * 3, h);
        drag->UndoIt(); // the next drag starts where this one did
    }
}

} // namespace

} // namespace TCameraTrackerTestFile
