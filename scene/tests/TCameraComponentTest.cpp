// Tests of camera components, their function table and the projector.
#include "scene/TCameraComponent.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TTransform.h"
#include "scene/tests/CameraTestSupport.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

namespace TCameraComponentTestFile {

namespace {

using namespace camera_test;
using namespace node_test;

/// A placement that turns by 90 degrees about Z, moves by (1, 2, 3) and scales by 2.
void MakeObjectPlacement(TTransform& t) {
    // The quarter turn takes local x onto y, so rotation, scale and translation each leave a
    // distinct trace in a mapped point.
    t.SetMatrix(RotationZ(1.5707963f));
    t.SetPosition({1, 2, 3});
    t.SetScale(2);
}

TEST(TCameraComponent, NewComponentOnlyForInstalledTypes) {
    // This call has to come before the environment is constructed, since the environment supplies
    // the registry in which types are looked up.
    EXPECT_EQ(nullptr, NewCameraComponent('orth')) << "no registry yet";
    CameraEnvironment environment;
    EXPECT_EQ(nullptr, NewCameraComponent('none'));
    TCameraComponent* camera = NewCameraComponent('orth');
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(OSType('orth'), camera->GetComponentID());
    camera->Release();
    // The environment is still alive here, so the count reaches zero through Release and not
    // through teardown.
    EXPECT_EQ(0, gLiveCameras);
}

TEST(TCameraComponent, HandsThePlacementMatrixAndTheImageOfTheOrigin) {
    CameraEnvironment environment;
    TCameraComponent* camera = NewCameraComponent('orth');
    TTransform placement;
    MakeObjectPlacement(placement);
    // Without a hot point, the position and the image of the origin would coincide, and the test
    // could not tell which of them was handed over.
    placement.SetHotPoint({1, 0, 0});
    camera->SetTransform(placement);
    const AffineMatrix& handed = CameraOf(*camera)->fPlacement;
    EXPECT_EQ(placement.GetMatrix(), handed.matrix);
    // The translation is where the local origin goes, not the position (the hot point moves it).
    ExpectVectorNear(placement.TransformPoint({0, 0, 0}), handed.translation);
    camera->Release();
}

TEST(TCameraComponent, ForwardsTheCameraOperations) {
    CameraEnvironment environment;
    TCameraComponent* camera = NewCameraComponent('icon');
    Vector2 uv;
    float depth = 0;
    // The camera looks down -Z: z = -3 lies in front at depth 3, and x and y pass through as u and
    // v.
    EXPECT_TRUE(camera->XYZToUV({1, 2, -3}, uv, depth));
    EXPECT_EQ((Vector2{1, 2}), uv);
    EXPECT_EQ(3, depth);
    // The same point mirrored to z = +3 is behind the camera and is refused.
    EXPECT_FALSE(camera->XYZToUV({1, 2, 3}, uv, depth));
    EXPECT_EQ(OSType('lens'), camera->GetPrimitiveID());
    // The expected 15 equals 1 + 2 + 3 + 4 + 5, so a value lost on the way to the plug-in would
    // change the answer.
    EXPECT_EQ(15, camera->Clip3D({{1, 2, 3, 4, 5}}));
    // With both ends at positive z the segment lies behind the camera and the answer is 1, meaning
    // clipped. With one end at z = -1, as in the next check, it is 0.
    EXPECT_EQ(1, camera->ClipLine3D({0, 0, 1}, {0, 0, 2}));
    EXPECT_EQ(0, camera->ClipLine3D({0, 0, -1}, {0, 0, 2}));
    camera->Release();
}

// The component itself exists here, but there is no plug-in object behind it. Queries must then
// answer false or zero and setting a transform must raise no failure, so callers need no check of
// their own.
TEST(TCameraComponent, WithoutPlugInObjectAnswersNothing) {
    CameraEnvironment environment;
    TCameraComponent* camera = NewCameraComponent('bare');
    ASSERT_NE(nullptr, camera);
    Vector2 uv;
    float depth = 0;
    Vector3 origin, direction;
    TTransform placement;
    EXPECT_NO_FAILURE(camera->SetTransform(placement));
    EXPECT_FALSE(camera->XYZToUV({0, 0, -1}, uv, depth));
    EXPECT_FALSE(camera->UVToRay({0, 0}, origin, direction));
    EXPECT_EQ(0u, camera->GetPrimitiveID());
    EXPECT_EQ(0, camera->Clip3D({{1, 2, 3, 4, 5}}));
    // The same segment gives 1 with the 'icon' camera; here nothing is asked, and 0 reads as not
    // clipped.
    EXPECT_EQ(0, camera->ClipLine3D({0, 0, 1}, {0, 0, 2}));
    camera->Release();
}

TEST(TCameraComponent, CloneIsACameraWithItsOwnPlugInObject) {
    CameraEnvironment environment;
    TCameraComponent* camera = NewCameraComponent('icon');
    TPluginDataComponent* clone = camera->Clone();
    // Clone is declared to return the base type, so the cast proves that the dynamic type
    // survived.
    auto* cameraClone = dynamic_cast<TCameraComponent*>(clone);
    ASSERT_NE(nullptr, cameraClone);
    EXPECT_EQ(OSType('icon'), cameraClone->GetComponentID());
    ASSERT_NE(nullptr, CameraOf(*cameraClone));
    // Separate plug-in objects let the two components be released independently, in either order.
    EXPECT_NE(CameraOf(*camera), CameraOf(*cameraClone));
    EXPECT_EQ(OSType('lens'), cameraClone->GetPrimitiveID());
    clone->Release();
    camera->Release();
    // Zero means that both plug-in objects, the original and the cloned one, are gone.
    EXPECT_EQ(0, gLiveCameras);
}

TEST(TCameraComponent, FamilyDefaultsToTheConicCamera) {
    CameraEnvironment environment;
    TComponentFamily* family = environment.Registry().FindFamily(kCameraFamily);
    ASSERT_NE(nullptr, family);
    EXPECT_EQ(kDefaultCameraType, family->defaultID);
    EXPECT_NE(nullptr, family->functionTableFactory);
}

// The bodies are empty because the test compares addresses and never calls these three functions.
void CameraUVToRayForTest() {}
void CameraClipForTest() {}
void CameraResourceIdForTest() {}

TEST(TCameraFunctionTable, ResolvesTheCodeEntriesAndTheSixEntriesByNameAndStubsTheMissing) {
    TCameraFunctionTable table(nullptr);
    table.AddFunction(&CameraUVToRayForTest, "XCameraUVToRay");
    // Names match by exact case: this lower-case spelling fills none of the six entries, as the
    // loop below finds the stub everywhere but in entry 1.
    table.AddFunction(&CameraClipForTest, "xcameraclip3d");
    table.AddFunction(&CameraResourceIdForTest, "XCodeGetResID");
    table.Resolve();
    EXPECT_TRUE(table.IsResolved());
    EXPECT_EQ(&CameraResourceIdForTest, table.GetGetResID());
    EXPECT_EQ(&MissingCallbackStub, table.GetInval());
    EXPECT_EQ(&CameraUVToRayForTest, table.GetEntry(1));
    for (int i : {0, 2, 3, 4, 5}) EXPECT_EQ(&MissingCallbackStub, table.GetEntry(i)) << i;
    // A missing entry can still be called. It raises a defined failure instead of jumping through
    // a null pointer.
    EXPECT_FAILURE(table.GetEntry(4)(), kMissingPlugInFunctionFailure);
    table.Dispose();
    EXPECT_FALSE(table.IsResolved());
    // Disposing puts the stub back even in an entry that had been found, so a late lookup does not
    // get the old function.
    EXPECT_EQ(&MissingCallbackStub, table.GetEntry(1));
}

TEST(ClosestPointOnLine, PointOfTheFirstLineNearestTheSecond) {
    // A line is a point and a direction of any length. In the second case the parameter is 3 / 4,
    // and 0.75 * (4, 0, 0) gives (3, 0, 0). In the crossing case it is 3, giving (1, 1, 0) + 3 *
    // (1, 1, 0) = (4, 4, 0). Parallel lines have no single nearest point, so a fixed answer is
    // chosen for them.
    struct Case {
        TLine3 line, other;
        Vector3 expected;
    } cases[] = {
        // Skew lines: the x axis and a line parallel to y through (3, 0, 5).
        {{{0, 0, 0}, {1, 0, 0}}, {{3, 0, 5}, {0, 1, 0}}, {3, 0, 0}},
        // A direction that is not unit length gives the same point.
        {{{0, 0, 0}, {4, 0, 0}}, {{3, 7, 5}, {0, 2, 0}}, {3, 0, 0}},
        // Crossing lines meet.
        {{{1, 1, 0}, {1, 1, 0}}, {{4, 0, 0}, {0, 1, 0}}, {4, 4, 0}},
        // Parallel lines: the first line's point.
        {{{1, 2, 3}, {0, 0, 1}}, {{5, 5, 5}, {0, 0, -2}}, {1, 2, 3}},
    };
    for (const Case& c : cases) ExpectVectorNear(c.expected, ClosestPointOnLine(c.line, c.other));
}

TEST(TProjector, WithoutCameraOrPlaneAnswersTheMappedXAndY) {
    TProjector projector;
    TTransform placement;
    MakeObjectPlacement(placement);
    projector.SetObjectTransform(&placement);
    TProjectionStages stages;
    Vector2 uv;
    projector.XYZToUV({1, 0, 0}, uv, &stages);
    // (1, 0, 0) turned onto y, doubled and moved: (1, 4, 3).
    EXPECT_NEAR(1, uv.x, 1e-5);
    EXPECT_NEAR(4, uv.y, 1e-5);
    // With no camera the depth is simply the z of the placed point.
    EXPECT_NEAR(3, stages.depth, 1e-5);
    ExpectVectorNear({1, 0, 0}, stages.input);
    ExpectVectorNear({1, 4, 3}, stages.placed);
    // Passing null removes the object placement, so the point comes back unmapped. The stages
    // argument may be null as well.
    projector.SetObjectTransform(nullptr);
    projector.XYZToUV({1, 0, 0}, uv, nullptr);
    EXPECT_EQ((Vector2{1, 0}), uv);
}

/// A projector over an orthographic camera at `height` on the z axis, looking down -Z.
struct OrthoProjector {
    explicit OrthoProjector(float height) {
        eye.SetPosition({0, 0, height});
        projector.SetCameraTransform(&eye);
        TCameraComponent* camera = NewCameraComponent('orth');
        projector.SetCamera(camera);
        // Gives up the creator's reference; the projector keeps its own hold on the camera, as the
        // later projections show.
        camera->Release();
    }

    // Member order matters: the environment must exist before the constructor body creates a
    // component, and the projector, declared last, is destroyed before the placement and the
    // environment it depends on.
    CameraEnvironment environment;
    TTransform eye;
    TProjector projector;
};

TEST(TProjector, ProjectsThroughPlaneAndCamera) {
    OrthoProjector ortho(10);
    TProjector& projector = ortho.projector;
    const Plane3 ground{{0, 0, 1}, 0};
    projector.SetWorkingPlane(&ground);
    TProjectionStages stages;
    Vector2 uv;
    // The point goes from z = 7 onto the plane z = 0, then into the frame of the camera at z = 10,
    // where it lies at z = -10 and so at depth 10.
    projector.XYZToUV({2, 3, 7}, uv, &stages);
    ExpectVectorNear({2, 3, 0}, stages.onPlane);
    ExpectVectorNear({2, 3, -10}, stages.inCamera);
    EXPECT_EQ((Vector2{2, 3}), uv);
    EXPECT_EQ(10, stages.depth);

    Vector3 projected;
    // ProjectPoint packs u, v and depth into one vector.
    ASSERT_TRUE(projector.ProjectPoint({2, 3, 7}, projected));
    ExpectVectorNear({2, 3, 10}, projected);
}

TEST(TProjector, ProjectionNeedsCameraPlacementAndCamera) {
    CameraEnvironment environment;
    TProjector projector;
    Vector3 a, b;
    // Unlike XYZToUV, which falls back to the mapped x and y, the projecting calls raise a failure
    // when something is missing. The three checks cover neither part, the placement alone and the
    // camera alone.
    EXPECT_FAILURE(projector.ProjectPoint({0, 0, 0}, a), -1);
    TTransform eye;
    projector.SetCameraTransform(&eye);
    EXPECT_FAILURE(projector.ProjectSegment({0, 0, 0}, {1, 0, 0}, a, b), -1);
    projector.SetCameraTransform(nullptr);
    TCameraComponent* camera = NewCameraComponent('orth');
    projector.SetCamera(camera);
    camera->Release();
    EXPECT_FAILURE(projector.ProjectPoint({0, 0, 0}, a), -1);
}

TEST(TProjector, SegmentsBehindTheCameraAreRefused) {
    OrthoProjector ortho(0);
    TProjector& projector = ortho.projector;
    Vector3 a, b;
    ASSERT_TRUE(projector.ProjectSegment({1, 2, -3}, {4, 5, -6}, a, b));
    ExpectVectorNear({1, 2, 3}, a);
    ExpectVectorNear({4, 5, 6}, b);
    EXPECT_FALSE(projector.ProjectSegment({1, 2, 3}, {4, 5, 6}, a, b)) << "clipped";
    // This segment has one end in front, so it is not clipped as a whole; the refusal comes from
    // projecting the end at z = 6.
    EXPECT_FALSE(projector.ProjectSegment({1, 2, -3}, {4, 5, 6}, a, b)) << "one end does not project";
}

TEST(TProjector, ViewPlanePointMeetsTheObjectsPlane) {
    // The object lies at height 2; the camera looks down from z = 10.
    OrthoProjector ortho(10);
    TProjector& projector = ortho.projector;
    TTransform object;
    object.SetPosition({0, 0, 2});
    object.SetScale(2);
    projector.SetObjectTransform(&object);
    Vector2 point;
    // The ray from (4, 6, 10) straight down meets the object's plane at (4, 6, 2). Removing the
    // position and dividing by the scale of 2 gives (2, 3).
    ASSERT_TRUE(projector.UVToRay({4, 6}, point, nullptr));
    EXPECT_NEAR(2, point.x, 1e-5);
    EXPECT_NEAR(3, point.y, 1e-5);

    // Closest point of a line (object's x axis at height 2) to the ray.
    const TLine3 line{{0, 0, 2}, {1, 0, 0}};
    // The point of the line nearest the ray is (4, 0, 2), which is (2, 0) in the object's own
    // units.
    ASSERT_TRUE(projector.UVToPlane({4, 6}, point, nullptr, &line));
    EXPECT_NEAR(2, point.x, 1e-5);
    EXPECT_NEAR(0, point.y, 1e-5);
}

TEST(TProjector, RayParallelToThePlaneAnswersFalseAndTheRayOrigin) {
    // A vertical working plane x = 0 seen by a camera looking down -Z: the ray never meets it.
    OrthoProjector ortho(10);
    TProjector& projector = ortho.projector;
    const Plane3 wall{{1, 0, 0}, 0};
    projector.SetWorkingPlane(&wall);
    Vector2 point;
    // The ray direction (0, 0, -1) is perpendicular to the wall's normal (1, 0, 0), so there is no
    // intersection to divide out. The result is still written, with the x and y of the ray origin.
    EXPECT_FALSE(projector.UVToRay({4, 6}, point, nullptr));
    EXPECT_EQ((Vector2{4, 6}), point);
}

} // namespace

}  // namespace TCameraComponentTestFile
