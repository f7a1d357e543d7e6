// Test helpers for working-box planes and picking contexts: a view's drawing port as the pixel
// converter, and an orthographic camera looking down -Z that projectors map through.
#pragma once

#include "components/tests/TestPlugInObject.h"
#include "draw2d/TDrawingPort.h"
#include "interfaces/CameraInterface.h"
#include "scene/TCameraComponent.h"
#include "scene/TTransform.h"

namespace plane_test {

/// A drawing port of height `kHeight` with no intermediate pixels and no target: device pixel
/// (h, v) is the view-plane point (h, kHeight - v) until the scale or origin changes.
class TestConverter {
public:
    static constexpr float kHeight = 100;

    TestConverter() : fWasDoubleBuffered(TurnDoubleBufferingOff()), fPort(kHeight, nullptr) {}
    ~TestConverter() { SetDrawingPortDoubleBuffering(fWasDoubleBuffered); }
    TestConverter(const TestConverter&) = delete;
    TestConverter& operator=(const TestConverter&) = delete;

    TDrawingPort& Port() { return fPort; }

private:
    static bool TurnDoubleBufferingOff() {
        const bool was = GetDrawingPortDoubleBuffering();
        SetDrawingPortDoubleBuffering(false);
        return was;
    }

    bool fWasDoubleBuffered;
    TDrawingPort fPort;
};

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

/// An orthographic camera at height `eyeHeight` on the z axis
/// looking down -Z: scene point (x, y, z) below the eye projects to (x, y, eyeHeight - z), and
/// the view ray through (u, v) runs down through (u, v, eyeHeight).
class OrthoView {
public:
    explicit OrthoView(float eyeHeight) {
        fEye.SetPosition({0, 0, eyeHeight});
        fCamera = new TCameraComponent;
        fCamera->SetPlugInObject(static_cast<ICameraMain*>(new OrthoCamera));
    }
    ~OrthoView() { fCamera->Release(); }
    OrthoView(const OrthoView&) = delete;
    OrthoView& operator=(const OrthoView&) = delete;

    /// The projector maps through this view's eye and camera.
    void Attach(TProjector& projector) {
        projector.SetCameraTransform(&fEye);
        projector.SetCamera(fCamera);
    }

private:
    TTransform fEye;
    TCameraComponent* fCamera = nullptr;
};

} // namespace plane_test
