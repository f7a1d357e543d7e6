// Tests of the selection placement commands: mirror, reset orientation, centre hot point and
// move under a turned working box, undo and redo; the aim commands and point at.
#include "scene_window/TSelectionPlacementCommand.h"

#include "app/TDocumentManager.h"
#include "foundation/Failure.h"
#include "scene/TSelectionPlacement.h"
#include "scene/TTransform.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TSelectionPlacementCommandTestFile {

namespace {

using namespace drag_test;

constexpr float kPi = 3.14159265358979f;

// The columns are the turned x, y and z axes, so a positive angle turns x towards y: at 90 degrees
// the x axis becomes (0, 1, 0). The expected values below rest on this direction.
Matrix3 TurnAboutZ(float degrees) {
    const float a = degrees * kPi / 180;
    Matrix3 m;
    m.SetColumns({std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1});
    return m;
}

// Positive angles turn y towards z; the x axis stays where it is.
Matrix3 TurnAboutX(float degrees) {
    const float a = degrees * kPi / 180;
    Matrix3 m;
    m.SetColumns({1, 0, 0}, {0, std::cos(a), std::sin(a)}, {0, -std::sin(a), std::cos(a)});
    return m;
}

// The sign tells a mirror image (negative) from a plain turn (positive). The size is the volume
// scale, so three square axes of length s give s * s * s.
float Det(const Matrix3& m) {
    return Determinant3(m.GetXAxis(), m.GetYAxis(), m.GetZAxis());
}

// Each test starts with one selected cube at (3, -2, 5), turned 30 degrees about x. The expected
// positions below are worked out from that point, so moving the cube here means changing them too.
class PlacementTest : public ::testing::Test {
protected:
    PlacementTest() {
        fCube = fWorld.AddCube({3, -2, 5});
        fCube->SetMatrix(TurnAboutX(30));
        fWorld.Select({fCube});
    }

    // Tests that go through the handler, rather than calling DoIt themselves, can also check how
    // many commands it holds and have it undo the last one.
    KCommandHandler& Handler() { return *fWorld.Module().GetCommandHandler(); }

    TDragWorld fWorld;
    BoxObject* fCube = nullptr;
};

// The second mirror is a separate command, not an undo: z goes 5, -5, 5. The cube's 30 degree tilt
// makes the comparison cover the orientation as well as the position.
TEST_F(PlacementTest, MirrorTwiceGivesTheFirstPlacementBack) {
    const TTransform first(*fCube->GetTransform());
    TMirrorCommand once(&fWorld.Selection(), fWorld.Module());
    once.DoIt();
    EXPECT_NEAR(-5, PositionOf(fCube).z, 1e-4f) << "mirrored through the box's XY plane";
    EXPECT_LT(Det(fCube->GetGlobalMatrix().matrix), 0) << "a mirror image";
    TMirrorCommand twice(&fWorld.Selection(), fWorld.Module());
    twice.DoIt();
    EXPECT_TRUE(first.IsEqual(*fCube->GetTransform()));
}

// Only the 40 degree turn may go. The overall scale 2 multiplies the axis scales 1, 3 and 0.5,
// which leaves axes of length 2, 6 and 1 along the scene's own.
TEST_F(PlacementTest, ResetOrientationKeepsPositionAndScales) {
    fCube->SetMatrix(TurnAboutZ(40));
    fCube->SetScale(2);
    fCube->SetAxisScale({1, 3, 0.5f});
    TResetOrientationCommand command(&fWorld.Selection(), fWorld.Module());
    command.DoIt();
    const AffineMatrix& m = fCube->GetGlobalMatrix();
    ExpectNear({3, -2, 5}, m.translation);
    ExpectNear({2, 0, 0}, m.matrix.GetXAxis());
    ExpectNear({0, 6, 0}, m.matrix.GetYAxis());
    ExpectNear({0, 0, 1}, m.matrix.GetZAxis());
    command.UndoIt();
    // The x axis scale is 1, so only the overall scale 2 lengthens the turned axis.
    ExpectNear(TurnAboutZ(40).GetXAxis().Scaled(2), fCube->GetGlobalMatrix().matrix.GetXAxis());
    EXPECT_TRUE(fWorld.Selection().IsSelected(fCube)) << "selected again";
}

// The box runs from (1, 1, 1) to (3, 4, 5), so its middle is (2, 2.5, 3). The odd angle, scale and
// position under a tilted parent make rounding likely in any undo that calculates its way back
// instead of restoring the stored transform.
TEST_F(PlacementTest, CenterHotPointUndoneRestoresTheLocalTransformExactly) {
    auto* offCentre = new BoxObject(BBox3{{1, 1, 1}, {3, 4, 5}});
    offCentre->SetMatrix(TurnAboutZ(33));
    offCentre->SetScale(1.7f);
    offCentre->SetPosition({0.3f, 0.1f, -0.7f});
    TTreeItem::InsertChild(fCube, offCentre);
    // Select adds to what is already selected, so without this the fixture's cube would be handled
    // by the command too.
    fWorld.Selection().DeselectAll(false, false, false);
    fWorld.Select({offCentre});
    const TTransform before(*offCentre->GetTransform());
    TCenterHotPointCommand command(&fWorld.Selection(), fWorld.Module());
    command.DoIt();
    ExpectNear({2, 2.5f, 3}, offCentre->GetHotPoint());
    command.UndoIt();
    EXPECT_TRUE(before.IsEqual(*offCentre->GetTransform())) << "bit for bit";
    command.RedoIt();
    ExpectNear({2, 2.5f, 3}, offCentre->GetHotPoint());
}

// With the box turned 90 degrees about z, its x axis is the scene's y axis. The move (1, 0, 0)
// therefore raises y from -2 to -1 and leaves x at 3.
TEST_F(PlacementTest, MoveIsTakenInTheWorkingBoxFrame) {
    TBoxNode* box = fWorld.Module().GetReferenceNode();
    ASSERT_NE(nullptr, box);
    box->SetMatrix(TurnAboutZ(90));
    TMoveCommand command(&fWorld.Selection(), fWorld.Module(), 0, {1, 0, 0});
    command.DoIt();
    ExpectNear({3, -1, 5}, PositionOf(fCube));
    command.UndoIt();
    ExpectNear({3, -2, 5}, PositionOf(fCube));
    command.RedoIt();
    ExpectNear({3, -1, 5}, PositionOf(fCube));
}

TEST_F(PlacementTest, MoveKeepsTheFollowingWorkingBoxRecord) {
    // Starts the selection's placement record, which has to follow the cube through the move (z
    // from 5 to 7) and back, and still be tracking after the undo.
    fWorld.Selection().GetPlacement().Begin();
    TMoveCommand command(&fWorld.Selection(), fWorld.Module(), 0, {0, 0, 2});
    command.DoIt();
    ExpectNear({3, -2, 7}, fWorld.Selection().GetPlacement().GetCurrentPlacement().GetPosition());
    command.UndoIt();
    ASSERT_TRUE(fWorld.Selection().GetPlacement().IsTracking());
    ExpectNear({3, -2, 5}, fWorld.Selection().GetPlacement().GetCurrentPlacement().GetPosition());
}

TEST_F(PlacementTest, OrthonormalizeAndMatchOrientation) {
    Matrix3 skewed = TurnAboutZ(20);
    // Shears the matrix: x and y now have a dot product of about 0.28 instead of 0, so the check
    // after the command cannot pass by itself.
    skewed.m[1] += 0.3f;
    fCube->SetMatrix(skewed);
    TOrthonormalizeCommand square(&fWorld.Selection(), fWorld.Module());
    square.DoIt();
    const Matrix3& m = fCube->GetGlobalMatrix().matrix;
    EXPECT_NEAR(0, DotProduct3(m.GetXAxis(), m.GetYAxis()), 1e-4f);
    const float s = m.GetXAxis().Length();
    EXPECT_NEAR(s, m.GetYAxis().Length(), 1e-4f) << "square axes of one length";
    // With x and y square and both of length s, this holds only if z adds the same length at right
    // angles to them, and the positive sign rules out a mirrored result.
    EXPECT_NEAR(s * s * s, Det(m), 1e-4f);

    TMatchOrientationCommand match(&fWorld.Selection(), fWorld.Module(), TurnAboutZ(90));
    match.DoIt();
    Vector3 x = fCube->GetGlobalMatrix().matrix.GetXAxis();
    // Squaring may have left a length other than 1, and only the direction is compared here.
    x.Normalize();
    ExpectNear({0, 1, 0}, x);
    ExpectNear({3, -2, 5}, PositionOf(fCube));
}

TEST_F(PlacementTest, AlignToAxesTakesTheWorkingBoxsAxes) {
    // In the box's frame 55 degrees lies 35 from 90 but 55 from 0, so the choice is not a near
    // tie.
    fCube->SetMatrix(TurnAboutZ(100));
    fWorld.Module().GetReferenceNode()->SetMatrix(TurnAboutZ(45));
    TAlignToAxesCommand command(&fWorld.Selection(), fWorld.Module());
    command.DoIt();
    // 100 degrees is 55 in the box's frame, nearest its 90: 135 in the scene (90 by the scene's
    // own axes).
    ExpectNear(TurnAboutZ(135).GetXAxis(), fCube->GetGlobalMatrix().matrix.GetXAxis());
    ExpectNear({3, -2, 5}, PositionOf(fCube)); // the box's frame is left again
}

TEST_F(PlacementTest, MoveToParentPositionTakesTheCurrentSelection) {
    TDocumentManager* manager = GetDocumentManager();
    ASSERT_NE(nullptr, manager);
    // Make takes its selection from the document manager, not from an argument, so the null case
    // has to be set up there.
    manager->SetCurrentSelection(nullptr);
    EXPECT_EQ(nullptr, TMoveToParentPositionCommand::Make(fWorld.Module())) << "made only with one";

    BoxObject* child = fWorld.AddCube({1, 1, 1}, fCube);
    // Adding the child does not change what is selected; the parent must go so that the child
    // alone is moved.
    fWorld.Selection().DeselectAll(false, false, false);
    fWorld.Select({child});
    manager->SetCurrentSelection(&fWorld.Selection());
    std::unique_ptr<TMoveToParentPositionCommand> command =
        TMoveToParentPositionCommand::Make(fWorld.Module());
    ASSERT_NE(nullptr, command);
    command->DoIt();
    // The local position becomes the parent's global position.
    ExpectNear({3, -2, 5}, child->GetTransform()->GetPosition());
    command->UndoIt();
    ExpectNear({1, 1, 1}, child->GetTransform()->GetPosition());
    // The manager outlives this test but the fixture's selection does not, so the pointer is
    // cleared before it would dangle.
    manager->SetCurrentSelection(nullptr);
}

// Aiming ------------------------------------------------------------------------------------------

/// The angle between `node`'s -z axis and the direction to `p`, in degrees.
float AimError(TSceneNode* node, Vector3 p) {
    const AffineMatrix& m = node->GetGlobalMatrix();
    Vector3 forward = m.matrix.GetZAxis().Negated();
    forward.Normalize();
    Vector3 to = SubtractVector3(p, m.translation);
    to.Normalize();
    // Rounding can lift the dot product of two unit vectors just above 1, where acos gives NaN and
    // a good aim would fail its check.
    return std::acos(std::min(1.0f, DotProduct3(forward, to))) * 180 / kPi;
}

TEST_F(PlacementTest, PointAtTurnsTheCurrentCameraToTheSelectedObject) {
    TCameraNode* camera = fWorld.Module().GetCurrentCamera();
    // The camera must start off target, or the check after the command would prove nothing.
    ASSERT_GT(AimError(camera, {3, -2, 5}), 1.0f);
    // Created with new because the handler keeps the command after PerformCommand returns, to undo
    // it later.
    auto* command = new TPointAtCommand(fWorld.Module());
    const int32_t before = Handler().CountCommands();
    Handler().PerformCommand(command);
    EXPECT_LT(AimError(camera, {3, -2, 5}), 0.05f);
    EXPECT_EQ(before + 1, Handler().CountCommands());
    Handler().UndoRedo(kUndoCommand);
    EXPECT_GT(AimError(camera, {3, -2, 5}), 1.0f) << "undone";
}

TEST_F(PlacementTest, PointAtWithOnlyCamerasSelectedDoesNothing) {
    TCameraNode* camera = fWorld.Module().GetCurrentCamera();
    fWorld.Selection().DeselectAll(false, false, false);
    fWorld.Select({camera});
    const AffineMatrix start = camera->GetGlobalMatrix();
    const int32_t before = Handler().CountCommands();
    try {
        Handler().PerformCommand(new TPointAtCommand(fWorld.Module()));
        // Reached only when nothing was thrown. The expected TFailure carries number 0, and the
        // command must neither be counted nor turn the camera.
        ADD_FAILURE() << "a silent failure";
    } catch (const TFailure& failure) {
        EXPECT_EQ(0, failure.Number());
    }
    EXPECT_EQ(before, Handler().CountCommands());
    EXPECT_TRUE(start.matrix == camera->GetGlobalMatrix().matrix);
}

TEST_F(PlacementTest, AimCommands) {
    TCameraNode* camera = fWorld.Module().GetCurrentCamera();
    TPointAtCenterCommand point(fWorld.Module(), camera);
    point.DoIt();
    EXPECT_LT(AimError(camera, {3, -2, 5}), 0.05f);

    // The camera slides across its own axis: the centre comes onto the axis, the distance along
    // it stays.
    camera->SetPosition({10, 10, 10});
    // Copied before the slide, so both distances are measured along the same axis. The camera
    // looks down -z, so a centre in front of it gives a negative value.
    const Vector3 axis = camera->GetGlobalMatrix().matrix.GetZAxis();
    const float along = DotProduct3(axis, SubtractVector3({3, -2, 5}, {10, 10, 10}));
    TTrackToCenterCommand track(fWorld.Module(), camera);
    track.DoIt();
    EXPECT_LT(AimError(camera, {3, -2, 5}), 0.05f);
    EXPECT_NEAR(along, DotProduct3(axis, SubtractVector3({3, -2, 5}, PositionOf(camera))), 1e-3f);

    // Construction with a null node is accepted; the failure comes from DoIt.
    TPointAtCenterCommand noNode(fWorld.Module(), nullptr);
    EXPECT_THROW(noNode.DoIt(), TFailure);
}

// Unlike the point-at command with only cameras selected, this one returns normally when it has
// nothing to aim at; an exception would fail the test.
TEST_F(PlacementTest, PointAtCenterWithAnEmptySelectionLeavesTheNode) {
    TCameraNode* camera = fWorld.Module().GetCurrentCamera();
    fWorld.Selection().DeselectAll(false, false, false);
    const TTransform start(*camera->GetTransform());
    TPointAtCenterCommand point(fWorld.Module(), camera);
    point.DoIt();
    EXPECT_TRUE(start.IsEqual(*camera->GetTransform()));
}

} // namespace

} // namespace TSelectionPlacementCommandTestFile
