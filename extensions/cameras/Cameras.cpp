// extensions/cameras/Cameras.cpp: the "Cameras" extension module: the conical and the parallel
// camera as COM components (Cameras.h has their projections).
//
// Links no program library: value types come from header-only headers, everything else from
// the C++ run time.
#include "extensions/cameras/Cameras.h"
#include "extensions/common/ModuleClassFactory.h"
#include "extensions/common/ModulePlugInObject.h"

#include "interfaces/CameraInterface.h"

#include <cmath>

namespace cameras {
namespace {

/// The unit vector along `v` (`v` itself when it has no length).
Vector3 UnitOf(Vector3 v) {
    v.Normalize();
    return v;
}

/// What both cameras share besides the plug-in object's basics: the placement, the icon and the
/// clipping. `Params` is the camera's parameter block.
template <class Params, class Derived>
class TCameraObject : public module_support::TPlugInObject<ICameraMain, Params, Derived> {
public:
    void SetTransform(const AffineMatrix& placement) override { fPlacement = placement; }
    OSType GetPrimitiveID() override { return kCameraIcon; }
    int32_t Clip3D(const TCameraClipValues&) override { return 0; }
    uint8_t ClipLine3D(const Vector3& a, const Vector3& b) override { return a.z >= 0 && b.z >= 0; }

protected:
    AffineMatrix fPlacement;
};

/// The conical (perspective) camera.
class TConicalCamera final : public TCameraObject<TConicalParams, TConicalCamera> {
public:
    uint8_t UVToRay(const Vector2& uv, Vector3& origin, Vector3& direction) override {
        const float focal = FocalPoints();
        if (!(focal > 0)) return 0;
        origin = fPlacement.translation;
        direction = UnitOf(fPlacement.TransformVector({uv.x, uv.y, -focal}));
        return 1;
    }
    uint8_t XYZToUV(const Vector3& point, Vector2& uv, float& depth) override {
        depth = -point.z;
        const float focal = FocalPoints();
        if (!(depth > 0) || !(focal > 0)) return 0;
        uv = {focal * point.x / depth, focal * point.y / depth};
        return 1;
    }

private:
    float FocalPoints() const { return SelectedFocalLength(fParams) * kPointsPerMillimetre; }
};

/// The parallel (orthographic) camera.
class TParallelCamera final : public TCameraObject<TParallelParams, TParallelCamera> {
public:
    uint8_t UVToRay(const Vector2& uv, Vector3& origin, Vector3& direction) override {
        const float zoom = fParams.zoom;
        if (!(zoom > 0)) return 0;
        origin = fPlacement.TransformPoint({uv.x / zoom, uv.y / zoom, 0});
        direction = UnitOf(fPlacement.TransformVector({0, 0, -1}));
        return 1;
    }
    uint8_t XYZToUV(const Vector3& point, Vector2& uv, float& depth) override {
        depth = -point.z;
        if (!(depth > 0)) return 0;
        uv = {fParams.zoom * point.x, fParams.zoom * point.y};
        return 1;
    }
};

} // namespace
} // namespace cameras

MODULE_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    using namespace cameras;
    using module_support::HandOutClassFactory;
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid == CLSID_ConicalCamera) return HandOutClassFactory<TConicalCamera>(iid, object);
    if (clsid == CLSID_ParallelCamera) return HandOutClassFactory<TParallelCamera>(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

// The cameras ask nothing of the host.
MODULE_EXPORT void DllInitVTCom(IUnknown*) {}
MODULE_EXPORT void DllInitVTComWin(void*, void*) {}
