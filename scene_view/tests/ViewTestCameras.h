// Test cameras of the 3D view's tests and benches: an orthographic one and a pinhole one, both
// looking down their own -Z.
#pragma once

#include "components/tests/TestPlugInObject.h"
#include "interfaces/CameraInterface.h"

namespace view_camera_test {

/// An orthographic camera looking down its own -Z: a camera-frame point (x, y, z) with z < 0
/// projects to (x, y) at depth -z; a segment with both ends at z >= 0 is clipped away.
class OrthoCamera final : public component_test::TTestPlugInObject<OrthoCamera, ICameraMain, 16> {
public:
    OrthoCamera() = default;
    OrthoCamera(const OrthoCamera& other) : TTestPlugInObject(other), fPlacement(other.fPlacement) {}

    void SetTransform(const AffineMatrix& placement) override { fPlacement = placement; }
    uint8_t UVToRay(const Vector2& uv, Vector3& origin, Vector3& direction) override {
        origin = fPlacement.TransformPoint({uv.x, uv.y, 0});
        direction = fPlacement.TransformVector({0, 0, -1});
        return 1;
    }
    uint8_t XYZToUV(const Vector3& point, Vector2& uv, float& depth) override {
        uv = {point.x, point.y};
        depth = -point.z;
        return point.z < 0;
    }
    OSType GetPrimitiveID() override { return 0; }
    int32_t Clip3D(const TCameraClipValues&) override { return 0; }
    uint8_t ClipLine3D(const Vector3& a, const Vector3& b) override { return a.z >= 0 && b.z >= 0; }

private:
    ~OrthoCamera() = default;

    AffineMatrix fPlacement;
};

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

} // namespace view_camera_test
