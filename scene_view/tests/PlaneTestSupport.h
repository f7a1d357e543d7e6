// Test helpers for working-box planes and picking contexts: a view's drawing port as the pixel
// converter, and an orthographic view looking down -Z that projectors map through.
#pragma once

#include "draw2d/TDrawingPort.h"
#include "scene/TCameraComponent.h"
#include "scene/TTransform.h"
#include "scene_view/tests/ViewTestCameras.h"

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

/// An orthographic camera at height `eyeHeight` on the z axis
/// looking down -Z: scene point (x, y, z) below the eye projects to (x, y, eyeHeight - z), and
/// the view ray through (u, v) runs down through (u, v, eyeHeight).
class OrthoView {
public:
    explicit OrthoView(float eyeHeight) {
        fEye.SetPosition({0, 0, eyeHeight});
        fCamera = new TCameraComponent;
        fCamera->SetPlugInObject(static_cast<ICameraMain*>(new view_camera_test::OrthoCamera));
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
