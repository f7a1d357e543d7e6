// The "Cameras" module through the host: rays and projections of the conical and the parallel
// camera, their lenses and zoom, their clipping, and their agreement with the scene's projector
// and camera nodes.
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extensions/cameras/Cameras.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace CamerasModuleTestFile {

namespace {

using extension_test::ExtensionHost;
using extension_test::NewSceneWithRoot;

// The tests that loop over this list run the same checks on both cameras, so their expectations
// must hold for either projection.
constexpr OSType kCameraTypes[] = {cameras::kConicalCamera, cameras::kParallelCamera};

// The code's highest byte comes first, so 'abcd' gives "abcd". The result is used only to label
// failure messages.
std::string TypeText(OSType code) {
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// There is no guard for a zero vector, which would divide by zero, so pass only vectors with some
// length. (1, 1, 1) becomes about (0.577, 0.577, 0.577).
Vector3 Unit(Vector3 v) {
    const float length = std::sqrt(DotProduct3(v, v));
    return {v.x / length, v.y / length, v.z / length};
}

/// A camera placed at (3, -4, 10) and turned about an oblique axis: its -Z axis looks towards
/// -(1, 1, 1).
AffineMatrix TurnedPlacement() {
    // x and z must be perpendicular for the matrix to be a pure rotation, and they are: 1*1 +
    // (-1)*1 + 0*1 = 0.
    const Vector3 x = Unit({1, -1, 0});
    const Vector3 z = Unit({1, 1, 1});
    AffineMatrix placement;
    // z cross x supplies the Y column, which has unit length because both inputs are perpendicular
    // units. The order matters: x cross z would flip Y and mirror the frame.
    placement.matrix.SetColumns(x, CrossProduct(z, x), z);
    placement.translation = {3, -4, 10};
    return placement;
}

/// `point` (scene) in the frame of `placement` (a rotation and a translation).
Vector3 IntoFrame(const AffineMatrix& placement, Vector3 point) {
    // The transpose undoes the matrix only because its columns are orthonormal; a scaled placement
    // would give wrong coordinates. The translation comes off first, since the rotation was
    // applied before it.
    return placement.TransformTransposed(SubtractVector3(point, placement.translation));
}

// Each axis has its own non-fatal check, so one failure still reports the other two.
void ExpectNear(Vector3 expected, Vector3 actual, float tolerance, const std::string& what) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// The centre, a point on the horizontal axis and points in three different quadrants, so that a
// swapped axis or a lost sign shows up.
const Vector2 kViewPoints[] = {{0, 0}, {30, 0}, {-12.5f, 20}, {50, -34}, {-51, -34}};

class CamerasModule : public ExtensionHost {
protected:
    /// A camera of `type` with its placement set (one reference, the caller's).
    TCameraComponent* MakeCamera(OSType type, const AffineMatrix& placement) {
        // The cast is unchecked, so `type` must name a camera.
        auto* camera = static_cast<TCameraComponent*>(Make(kCameraFamily, type));
        // A failed creation skips the placement and hands null back, leaving the caller's ASSERT
        // to report it.
        if (camera) Main(camera)->SetTransform(placement);
        return camera;
    }
    static ICameraMain* Main(TCameraComponent* camera) { return MainOf<ICameraMain>(camera); }
};

// The round trip crosses two frames: UVToRay answers in scene coordinates while XYZToUV takes
// camera coordinates, so IntoFrame has to stand between them.
TEST_F(CamerasModule, RayThroughAViewPointProjectsBackToIt) {
    const AffineMatrix placement = TurnedPlacement();
    for (OSType type : kCameraTypes) {
        TCameraComponent* camera = MakeCamera(type, placement);
        ASSERT_NE(nullptr, camera) << TypeText(type);
        for (Vector2 uv : kViewPoints) {
            const std::string what =
                TypeText(type) + " at " + std::to_string(uv.x) + "," + std::to_string(uv.y);
            Vector3 origin, direction;
            ASSERT_TRUE(Main(camera)->UVToRay(uv, origin, direction)) << what;
            // A unit direction makes `distance` below a true length along the ray.
            EXPECT_NEAR(1, DotProduct3(direction, direction), 1e-5) << what << ": unit direction";
            for (float distance : {0.5f, 7.0f, 400.0f}) {
                const Vector3 onRay = AddVector3(origin, direction.Scaled(distance));
                Vector2 back;
                float depth = 0;
                ASSERT_TRUE(Main(camera)->XYZToUV(IntoFrame(placement, onRay), back, depth)) << what;
                // The tolerance grows with the coordinate: 0.002 at 0, but 0.102 at 50.
                EXPECT_NEAR(uv.x, back.x, 2e-3f * (1 + std::fabs(uv.x))) << what;
                EXPECT_NEAR(uv.y, back.y, 2e-3f * (1 + std::fabs(uv.y))) << what;
                EXPECT_GT(depth, 0) << what;
            }
        }
        camera->Release();
    }
}

TEST_F(CamerasModule, ParallelRaysShareTheirDirectionAndConicalRaysTheirOrigin) {
    const AffineMatrix placement = TurnedPlacement();
    // The direction the camera looks in, in the scene: its local -Z rotated, about (-0.577,
    // -0.577, -0.577).
    const Vector3 axis = placement.TransformVector({0, 0, -1});
    TCameraComponent* parallel = MakeCamera(cameras::kParallelCamera, placement);
    TCameraComponent* conical = MakeCamera(cameras::kConicalCamera, placement);
    ASSERT_TRUE(parallel && conical);
    for (Vector2 uv : kViewPoints) {
        const std::string what = std::to_string(uv.x) + "," + std::to_string(uv.y);
        Vector3 origin, direction;
        ASSERT_TRUE(Main(parallel)->UVToRay(uv, origin, direction));
        ExpectNear(axis, direction, 1e-5f, "parallel " + what);
        // The origin lies on the camera's plane, at the view point's place (zoom 1).
        ExpectNear({uv.x, uv.y, 0}, IntoFrame(placement, origin), 1e-3f, "parallel " + what);
        ASSERT_TRUE(Main(conical)->UVToRay(uv, origin, direction));
        ExpectNear(placement.translation, origin, 1e-5f, "conical " + what);
    }
    parallel->Release();
    conical->Release();
}

TEST_F(CamerasModule, LensAndZoomSetTheScaleOfTheViewPlane) {
    // The camera looks along -Z, so z = -10 means a depth of 10, the divisor in the conical cases
    // below.
    const Vector3 point{1, 0.5f, -10}; // in the camera's frame
    struct Case {
        OSType type;
        OSType lens; // 0: the parallel camera has none
        float zoom;
        float pointsPerUnit; // at the point's depth
    };
    const float k = cameras::kPointsPerMillimetre;
    // A conical scale is focal length * k / depth. The 50 lens gives 5k points per unit, putting
    // the point at (5k, 2.5k). Zoom is 85 in all four conical cases but counts only with
    // kZoomLens; the other lenses must ignore it. The parallel scale is the zoom alone, whatever
    // the depth: 2.5 gives (2.5, 1.25).
    const Case cases[] = {
        {cameras::kConicalCamera, cameras::kEyeLens, 85, 50 * k / 10},
        {cameras::kConicalCamera, cameras::kTeleLens, 85, 200 * k / 10},
        {cameras::kConicalCamera, cameras::kWideLens, 85, 24 * k / 10},
        {cameras::kConicalCamera, cameras::kZoomLens, 85, 85 * k / 10},
        {cameras::kParallelCamera, 0, 1, 1},
        {cameras::kParallelCamera, 0, 2.5f, 2.5f},
    };
    for (const Case& c : cases) {
        const std::string what =
            TypeText(c.type) + " " + (c.lens ? TypeText(c.lens) : "") + " " + std::to_string(c.zoom);
        TCameraComponent* camera = MakeCamera(c.type, AffineMatrix{});
        ASSERT_NE(nullptr, camera);
        // Parameters are passed by address, and the lens is left unset where the case holds 0.
        if (c.lens) camera->SetParameter(cameras::kLensKey, &c.lens);
        camera->SetParameter(cameras::kZoomKey, &c.zoom);
        Vector2 uv;
        float depth = 0;
        ASSERT_TRUE(camera->XYZToUV(point, uv, depth)) << what;
        EXPECT_NEAR(point.x * c.pointsPerUnit, uv.x, 1e-3f) << what;
        EXPECT_NEAR(point.y * c.pointsPerUnit, uv.y, 1e-3f) << what;
        EXPECT_FLOAT_EQ(10, depth) << what;
        camera->Release();
    }
}

// Behind means z >= 0 in the camera's frame; the camera's own plane, z = 0, counts as behind.
TEST_F(CamerasModule, NothingBehindTheCameraProjectsOrIsDrawn) {
    struct Case {
        Vector3 a, b;
        bool hidden;
    };
    // A segment is hidden only if both ends are behind. The third runs from z = 1 to z = -1 and
    // must survive, since part of it lies in front.
    const Case segments[] = {{{0, 0, 1}, {5, 5, 3}, true},
                             {{0, 0, 0}, {1, 0, 0}, true},
                             {{0, 0, 1}, {0, 0, -1}, false},
                             {{1, 1, -1}, {-1, -1, -5}, false}};
    for (OSType type : kCameraTypes) {
        TCameraComponent* camera = MakeCamera(type, AffineMatrix{});
        ASSERT_NE(nullptr, camera);
        for (Vector3 behind : {Vector3{0, 0, 1}, Vector3{2, -3, 0}, Vector3{0, 0, 100}}) {
            Vector2 uv;
            float depth;
            EXPECT_FALSE(camera->XYZToUV(behind, uv, depth)) << TypeText(type);
        }
        // A non-zero result from ClipLine3D means the segment is dropped.
        for (const Case& s : segments)
            EXPECT_EQ(s.hidden, camera->ClipLine3D(s.a, s.b) != 0)
                << TypeText(type) << " " << s.a.z << " to " << s.b.z;
        EXPECT_EQ(cameras::kCameraIcon, camera->GetPrimitiveID()) << TypeText(type);
        EXPECT_EQ(0, camera->Clip3D(TCameraClipValues{{1, 2, 3, 4, 5}})) << TypeText(type);
        camera->Release();
    }
}

TEST_F(CamerasModule, CameraNodeInAStandardViewAgreesWithTheProjector) {
    // Standard view 1 looks down on the centre from (0, 0, 2 x 5); its X axis is the scene's Y.
    for (OSType type : kCameraTypes) {
        // Each type gets a fresh scene, so the second camera's node never shares a tree with the
        // first.
        std::unique_ptr<TScene> scene = NewSceneWithRoot();
        TCameraNode* node = NewCameraNode(type);
        TTreeItem::InsertChild(scene->GetTreeRoot(), node);
        node->SetStandardView(1, {0, 0, 0}, 5);
        EXPECT_EQ(cameras::kCameraIcon, node->GetIconType()) << TypeText(type);
        TTransform placement;
        node->GetGlobalTransform(placement);
        TProjector projector;
        // The projector is given the placement's address; declaring `placement` first keeps it
        // alive for as long as the projector.
        projector.SetCameraTransform(&placement);
        projector.SetCamera(node->GetCameraComponent());
        // All three points lie in the plane z = 0, so from a height of 10 each has depth 10,
        // whichever camera is used.
        for (Vector3 point : {Vector3{0, 0, 0}, Vector3{0, 2, 0}, Vector3{-3, 1.5f, 0}}) {
            const std::string what =
                TypeText(type) + " " + std::to_string(point.x) + "," + std::to_string(point.y);
            Vector3 projected;
            ASSERT_TRUE(projector.ProjectPoint(point, projected)) << what;
            EXPECT_NEAR(10, projected.z, 1e-4f) << what << ": depth";
            // The scene's Y appears as the view's X, so (0, 2, 0) must land right of centre. For
            // the two points with... y = 0 the test demands x no greater than zero, so even a tiny
            // positive rounding error fails.
            EXPECT_EQ(point.y > 0, projected.x > 0) << what;
            Vector2 onPlane;
            // Sending the projected point back to the plane must recover the scene's own x and y,
            // which also checks the scale that the sign test above leaves open.
            ASSERT_TRUE(projector.UVToPlane({projected.x, projected.y}, onPlane, nullptr, nullptr)) << what;
            EXPECT_NEAR(point.x, onPlane.x, 1e-3f) << what;
            EXPECT_NEAR(point.y, onPlane.y, 1e-3f) << what;
        }
    }
}

} // namespace

}  // namespace CamerasModuleTestFile
