// Test helpers of the 3D window's object drags: a perspective module over a scene of the test's
// own, seen through an orthographic camera whose tilt the test chooses, picking contexts made as
// the module's hit test makes them, held modifier keys, and scripted drags through a tracker's
// `TrackMouse` phases.
#pragma once

#include "draw2d/TDrawingPort.h"
#include "framework/KPlatform.h"
#include "framework/ModifierKeys.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TBoxNode.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TSelection.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene_view/EVView.h"
#include "scene_view/PickContext.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/tests/ViewTestCameras.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/TObjectDragTracker.h"
#include "scene_window/tests/PersTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

namespace drag_test {

using namespace pers_test;
using node_test::BoxObject;

/// Holds the modifier keys of `mask` (`kCtrlKeyMask`, `kAltKeyMask`, `kShiftKeyMask`, and Caps
/// Lock toggled on with `kCapsLockMask`) until it goes.
class THeldKeys {
public:
    explicit THeldKeys(uint32_t mask) : fMask(mask) { Press(true); }
    ~THeldKeys() { Press(false); }
    THeldKeys(const THeldKeys&) = delete;
    THeldKeys& operator=(const THeldKeys&) = delete;

private:
    void Press(bool down) {
        const std::pair<uint32_t, uint8_t> keys[] = {
            {kCtrlKeyMask, VK_CONTROL}, {kAltKeyMask, VK_MENU}, {kShiftKeyMask, VK_SHIFT}};
        for (const auto& [bit, key] : keys)
            if (fMask & bit) down ? winapi::testing::KeyDown(key) : winapi::testing::KeyUp(key);
        if (fMask & kCapsLockMask) {
            winapi::testing::KeyDown(VK_CAPITAL);
            winapi::testing::KeyUp(VK_CAPITAL);
        }
        winapi::testing::RunUntilIdle();
        if (down) EXPECT_EQ(fMask, ::GetModifierKeys()) << "the keys are held";
    }

    uint32_t fMask;
};

/// A perspective module over a scene whose root holds an orthographic camera at `eye`, looking
/// along +y tilted `tiltDegrees` down (90 looks straight down -z).
class TDragWorld {
public:
    /// `beforeScene` runs once the module world exists, before the scene is made.
    explicit TDragWorld(float tiltDegrees = 90, Vector3 eye = {0, 0, 50},
                        const std::function<void()>& beforeScene = {}) {
        if (beforeScene) beforeScene();
        fScene = &fWorld.NewScene();
        auto* component = new TCameraComponent;
        component->SetPlugInObject(static_cast<ICameraMain*>(new view_camera_test::OrthoCamera));
        fCamera = new TCameraNode;
        fCamera->SetCameraComponent(component);
        component->Release();
        const float t = tiltDegrees * 3.14159265358979f / 180;
        const float s = std::sin(t), c = std::cos(t);
        Matrix3 axes;
        axes.SetColumns({1, 0, 0}, {0, s, c}, {0, -c, s});
        fCamera->SetMatrix(axes);
        fCamera->SetPosition(eye);
        TTreeItem::InsertChild(Root(), fCamera);
        fModule = &fWorld.Open(Root());
        fModule->SetCurrentCamera(fCamera);
        fModule->RelayWorkingBox();
    }

    TSceneNode* Root() { return fScene->GetTreeRoot(); }
    TScene& Scene() { return *fScene; }
    PersModule& Module() { return *fModule; }
    TSelection& Selection() { return *fModule->GetSelection(); }
    TDrawingPort& Port() { return *fModule->GetView()->GetDrawingPort(); }
    TCameraNode* Camera() { return fCamera; }
    KApplication& Application() { return fWorld.World().Application(); }

    /// A 2-unit cube (a test box object) under `parent` (the root when null) at `at`.
    BoxObject* AddCube(Vector3 at, TSceneNode* parent = nullptr) {
        auto* cube = new BoxObject;
        cube->SetPosition(at);
        TTreeItem::InsertChild(parent ? parent : Root(), cube);
        return cube;
    }
    void Select(std::initializer_list<TSceneNode*> nodes) {
        for (TSceneNode* node : nodes) Selection().Select(node, true, false, false);
    }

    /// The working-box grid steps `spacing` scene units (the preferences' spacing over the
    /// working box's scale), laid out again.
    void SetGridSpacing(float spacing) {
        TPersPrefs prefs;
        ASSERT_TRUE(ReadPersPrefs(nullptr, prefs));
        TTransform box;
        fModule->GetReferenceNode()->GetGlobalTransform(box);
        prefs.gridSpacing = spacing * box.GetScale();
        WritePersPrefs(nullptr, prefs);
        fModule->RelayWorkingBox();
        EXPECT_NEAR(spacing, fModule->GetPlane(0).GetSnapSpacing().x, 1e-4f);
    }

    /// The pixel of a view-plane point.
    Point32 PixelOf(Vector2 viewPoint) {
        Vector2 device;
        Port().UserToDevice(viewPoint, device);
        return {static_cast<int32_t>(std::lround(device.y)), static_cast<int32_t>(std::lround(device.x))};
    }
    /// The view-plane point of the scene point `p` (the orthographic camera's frame).
    Vector2 ViewPointOf(Vector3 p) {
        TTransform eye;
        fCamera->GetGlobalTransform(eye);
        const Vector3 local = eye.InverseTransformPoint(p);
        return {local.x, local.y};
    }
    Point32 PixelOfScene(Vector3 p) { return PixelOf(ViewPointOf(p)); }

    /// A press at `pixel` as the module's hit test makes it: plane 1 and plane 2 are the
    /// working-box planes `plane1` and `plane2`.
    PickContext Pick(Point32 pixel, int16_t planeIndex, int32_t plane1, int32_t plane2, TSceneNode* hit,
                     int16_t part, int32_t index = -1) {
        PickContext pick(static_cast<int16_t>(pixel.h), static_cast<int16_t>(pixel.v), Port());
        pick.SetPlanes(fModule->GetPlane(plane1).GetProjector(), fModule->GetPlane(plane2).GetProjector());
        pick.SetPlaneIndex(planeIndex);
        pick.SetHitNode(hit);
        pick.SetHitPart(part);
        pick.SetHitIndex(index);
        return pick;
    }
    /// The same press moved to `pixel`.
    static PickContext MovedTo(const PickContext& press, Point32 pixel) {
        PickContext pick(press);
        pick.SetMousePoint(static_cast<int16_t>(pixel.h), static_cast<int16_t>(pixel.v));
        return pick;
    }

private:
    PersWorld fWorld;
    TScene* fScene = nullptr;
    TCameraNode* fCamera = nullptr;
    PersModule* fModule = nullptr;
};

/// Press at `from`, moves through `path` (each constrained as the tracking loop does), release
/// at the last point. Answers what the release answers.
inline KCommand* Drag(KTracker& tracker, Point32 from, std::initializer_list<Point32> path) {
    Point32 anchor = from, previous = from, current = from;
    tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
    for (Point32 next : path) {
        previous = current;
        Point32 constrained = next;
        tracker.TrackConstrain(kTrackContinue, anchor, previous, constrained, true);
        current = constrained;
        tracker.TrackMouse(kTrackContinue, anchor, previous, current, current != previous);
    }
    previous = current;
    return tracker.TrackMouse(kTrackEnd, anchor, previous, current, false);
}

inline Vector3 PositionOf(TSceneNode* node) {
    return node->GetGlobalMatrix().translation;
}

inline void ExpectNear(Vector3 expected, Vector3 actual, float tolerance = 1e-3f) {
    node_test::ExpectVectorNear(expected, actual, tolerance);
}

inline bool HasNaN(const AffineMatrix& m) {
    for (float e : m.matrix.m)
        if (std::isnan(e)) return true;
    return std::isnan(m.translation.x) || std::isnan(m.translation.y) || std::isnan(m.translation.z);
}

} // namespace drag_test
