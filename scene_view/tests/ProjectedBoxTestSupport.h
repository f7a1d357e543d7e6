// Views for the projected-box tests and bench: a pinhole camera looking along -Z and the
// projectors of a camera view and of a working-plane side view built on it.
#pragma once

#include "foundation/Plane.h"
#include "scene/TCameraComponent.h"
#include "scene/TTransform.h"
#include "scene_view/tests/ViewTestCameras.h"

namespace projected_box_test {

/// A view: the pinhole camera at `eye` aimed at `target`, optionally side-on to a working plane
/// and with an object placement.
struct TestView {
    explicit TestView(Vector3 eye, Vector3 target = {0, 0, 0}) {
        auto* camera = new TCameraComponent;
        camera->SetPlugInObject(static_cast<ICameraMain*>(new view_camera_test::PinholeCamera));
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
