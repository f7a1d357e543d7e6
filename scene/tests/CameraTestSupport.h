// Test cameras: a plug-in object with an orthographic projection along -Z that records what the
// host hands it, and the environment that registers the camera family with it ('orth', whose
// icon is 'came', and 'icon', whose icon is 'lens'), a camera type without plug-in object
// ('bare') and the icon primitive 'lens' of family 'prim'.
#pragma once

#include "components/TComponentRegistry.h"
#include "components/tests/TestPlugInObject.h"
#include "interfaces/ComponentInterfaces.h"
#include "scene/TCameraComponent.h"
#include "scene/tests/AnimationTestSupport.h"

#include <cstring>

namespace camera_test {

inline int gLiveCameras = 0;

/// Orthographic: the view-plane point of a camera-frame point is its x and y, the depth -z; a
/// point at z >= 0 does not project, and a segment with both ends there is clipped.
class TOrthoCamera final : public component_test::TTestPlugInObject<TOrthoCamera, ICameraMain, 16> {
public:
    explicit TOrthoCamera(OSType icon) : TTestPlugInObject(&gLiveCameras), fIcon(icon) {}
    /// A copy has the icon and the placement, and no calls counted.
    TOrthoCamera(const TOrthoCamera& other)
        : TTestPlugInObject(other), fIcon(other.fIcon), fPlacement(other.fPlacement) {}

    void SetTransform(const AffineMatrix& placement) override {
        fPlacement = placement;
        ++fTransformsSet;
    }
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
    OSType GetPrimitiveID() override { return fIcon; }
    int32_t Clip3D(const TCameraClipValues& values) override {
        int32_t sum = 0;
        for (intptr_t v : values.values) sum += static_cast<int32_t>(v);
        return sum;
    }
    uint8_t ClipLine3D(const Vector3& a, const Vector3& b) override { return a.z >= 0 && b.z >= 0; }

    OSType fIcon;
    AffineMatrix fPlacement;
    int fTransformsSet = 0;

private:
    ~TOrthoCamera() = default;
};

inline TOrthoCamera* CameraOf(TExternalComponent& component) {
    IUnknown* object = component.TExternalObject::GetPlugInObject();
    return object ? static_cast<TOrthoCamera*>(static_cast<ICameraMain*>(object)) : nullptr;
}

template <OSType icon>
TExternalComponent* CreateCamera(TComponentInfo*) {
    auto* component = new TCameraComponent;
    if (icon != 'void') component->SetPlugInObject(static_cast<ICameraMain*>(new TOrthoCamera(icon)));
    return component;
}

inline TExternalComponent* CreateNothing(TComponentInfo*) {
    return nullptr;
}

/// The registry with the camera family, the test cameras and the icon primitive 'lens'.
class CameraEnvironment {
public:
    explicit CameraEnvironment(
        anim_test::AnimationEnvironment::Engine engine = anim_test::AnimationEnvironment::Engine::None)
        : fAnimation(engine) {
        gLiveCameras = 0;
        TComponentRegistry& registry = fAnimation.Registry();
        RegisterCameraFamily(registry);
        registry.AddBuiltInComponent(kCameraFamily, "Ortho", 'orth', &CreateCamera<0>, nullptr, nullptr, 0);
        registry.AddBuiltInComponent(kCameraFamily, "Icon", 'icon', &CreateCamera<'lens'>, nullptr, nullptr,
                                     0);
        registry.AddBuiltInComponent(kCameraFamily, "Bare", 'bare', &CreateCamera<'void'>, nullptr, nullptr,
                                     0);
        registry.RegisterFamily("Primitives", 'prim', nullptr, nullptr, kNoComponent, nullptr);
        registry.AddBuiltInComponent('prim', "Lens", 'lens', &CreateNothing, nullptr, nullptr, 0);
    }
    TComponentRegistry& Registry() { return fAnimation.Registry(); }

private:
    anim_test::AnimationEnvironment fAnimation;
};

} // namespace camera_test
