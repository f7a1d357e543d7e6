// Views for the projected-box tests and bench: a pinhole camera looking along -Z and the
// projectors of a camera view and of a working-plane side view built on it.
#pragma once

#include "components/tests/TestPlugInObject.h"
#include "foundation/Plane.h"
#include "interfaces/CameraInterface.h"
#include "scene/TCameraComponent.h"
#include "scene/TTransform.h"

namespace projected_box_test {

/// A pinhole camera of focal length 1 looking along -Z: (x, y, z) shows at (x, y) / -z, depth
/// -z; points at z >= 0 do not project and a segment with both ends there is clipped.
class PinholeCamera final : public component_test::TTestPlugInObject<PinholeCamera, ICameraMain, 16> {
public:
    PinholeCamera() = default;
    PinholeCamera(const PinholeCamera& other) : TTestPlugInObject(other), fPlacement(other.fPlacement) {}

    void SetTransform(const AffineMatrix& placement) override { fPlacement = placement; }
    uint8_t UVToRay(const Vector2& uv, Vector3& origin, Vector3& direction) override {
        origin = fPlacement.TransformPoint({0, 0, 0});
        direction = fPlacement.TransformVector({uv.x, uv.y, -1});
        return 1;
    }
    uint8_t XYZToUV(const Vector3& point, Vector2& uv, float& depth) override {
        if (point.z >= 0) return 0;
        uv = {point.x / -point.z, point.y / -point.z};
        depth = -point.z;
        return 1;
    }
    OSType GetPrimitiveID() override { return 0; }
    int32_t Clip3D(const TCameraClipValues&) override { return 0; }
    uint8_t ClipLine3D(const Vector3& a, const Vector3& b) override { return a.z >= 0 && b.z >= 0; }

private:
    ~PinholeCamera() = default;
    AffineMatrix fPlacement;
};

/// A view: the pinhole camera at `eye` aimed at `target`, optionally side-on to a working plane
/// and with an object placement.
struct TestView {
    explicit TestView(Vector3 eye, Vector3 target = {0, 0, 0}) {
        auto* camera = new TCameraComponent;
        camera->SetPlugInObject(static_cast<ICameraMain*>(new PinholeCamera));
        projector.SetCamera(camera);
        camera->Release();
        MoveEye(eye, target);
    }
    void MoveEye(Vector3 eye, Vector3 target) {
        eyePlacement.SetPosition(eye);
        eyePlacement.AimAt(target);
        projector.SetCameraTransform(&eyePlacement);
    }
    /// The view-plane point of `p` (node coordinates).
    Vector2 UV(Vector3 p) {
        Vector2 uv;
        projector.XYZToUV(p, uv, nullptr);
        return uv;
    }

    TTransform eyePlacement;
    TProjector projector;
};

/// The camera at `height` on the z axis looking straight down, its placement exact (no turn).
struct DownView : TestView {
    explicit DownView(float height) : TestView({0, 0, height}, {0, 0, height - 1}) {
        eyePlacement.SetMatrix(Matrix3{});
        projector.SetCameraTransform(&eyePlacement);
    }
};

/// A plane view: the working plane through the origin with normal `normal`, seen from 10 units
/// along the normal.
struct PlaneView : TestView {
    explicit PlaneView(Vector3 normal) : TestView(normal.Scaled(10 / normal.Length())) {
        plane.Set(normal, 0);
        projector.SetWorkingPlane(&plane);
    }
    Plane3 plane;
};

} // namespace projected_box_test
