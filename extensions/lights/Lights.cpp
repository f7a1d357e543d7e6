// extensions/lights/Lights.cpp: the "Lights" extension module: the spot, distant and point
// lights and the colour-and-brightness ambient as COM components (Lights.h has the light they
// give).
//
// Links no program library: value types come from header-only headers, everything else from
// the C++ run time.
#include "extensions/lights/Lights.h"
#include "extensions/common/ModuleClassFactory.h"
#include "extensions/common/ModulePlugInObject.h"

#include "interfaces/AmbientInterface.h"
#include "interfaces/LightInterface.h"

#include <cmath>

namespace lights {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180;

/// The unit vector along `v` and its length (`v` itself when it has no length).
Vector3 UnitOf(Vector3 v, float& length) {
    length = v.GetUnit(v);
    return v;
}

/// `colour` scaled by `factor`, as RGB (each channel clamped to 0..1 by the colour).
TColor ScaledColour(const TColor& colour, float factor) {
    float r, g, b;
    colour.GetRGB(r, g, b);
    TColor scaled;
    scaled.SetRGB(r * factor, g * factor, b * factor);
    return scaled;
}

/// `value` within 0..1 (NaN gives 0).
float Fraction(float value) {
    if (!(value > 0)) return 0;
    return value < 1 ? value : 1;
}

/// What every light shares: the placement, shadows, the icon; `Params` has 'shad'.
template <class Params, class Derived>
class TLightObject : public module_support::TPlugInObject<ILightMain, Params, Derived> {
public:
    HRESULT SetTransform(const TLightTransformRecord* record) override {
        if (!record) return E_POINTER;
        fPlacement = *record;
        return S_OK;
    }
    uint8_t IsVisibleInPerspective() override { return 1; }
    HRESULT ShadowEffect(float* value, int32_t) override {
        if (!value) return E_POINTER;
        *value *= Fraction(this->fParams.shadow);
        return S_OK;
    }
    HRESULT GetNewTrace() override { return E_NOTIMPL; }
    HRESULT GetIconType(OSType* type) override {
        if (!type) return E_POINTER;
        *type = kLightIcon;
        return S_OK;
    }
    HRESULT ForEachShadowBuffer(ShadowBufferFunction, void*) override { return S_OK; }

protected:
    /// The direction from `point` towards the light's position and the distance; false at the
    /// position itself.
    bool TowardsPosition(const Vector3& point, Vector3& direction, float& distance) const {
        direction = UnitOf(SubtractVector3(fPlacement.translation, point), distance);
        return distance > 0;
    }
    /// The light's axis (its -Z) in the scene, unit length.
    Vector3 Axis() const {
        float length;
        return UnitOf(fPlacement.rotation.Transform({0, 0, -1}), length);
    }

    TLightTransformRecord fPlacement{};
};

/// A spot light: a cone along the light's -Z axis with a soft edge.
class TSpotLight final : public TLightObject<TSpotParams, TSpotLight> {
public:
    uint8_t GetDirection(const Vector3* point, Vector3* direction, float* distance) override {
        if (!point || !direction || !distance) return 0;
        return TowardsPosition(*point, *direction, *distance) && ConeFactor(*direction) > 0;
    }
    uint8_t GetColor(const Vector3*, const Vector3* direction, float distance, TColor* colour,
                     int32_t) override {
        if (!direction || !colour) return 0;
        const float cone = ConeFactor(*direction);
        if (!(cone > 0) || !(distance > 0)) return 0;
        *colour = ScaledColour(fParams.colour,
                               fParams.brightness * cone * FalloffFactor(fParams.falloffDistance, distance));
        return 1;
    }

private:
    /// The cone's factor for a point seen from the light along -`towardsLight`.
    float ConeFactor(const Vector3& towardsLight) const {
        const Vector3 axis = Axis();
        const float cosine = -DotProduct3(towardsLight, axis);
        const float outer = std::cos(fParams.coneAngle * kDegreesToRadians);
        const float inner =
            std::cos((1 - Fraction(fParams.softEdge)) * fParams.coneAngle * kDegreesToRadians);
        if (!(cosine > outer)) return 0;
        if (cosine >= inner) return 1;
        return (cosine - outer) / (inner - outer);
    }
};

/// A distant light: parallel light from the direction 'dire'.
class TDistantLight final : public TLightObject<TDistantParams, TDistantLight> {
public:
    uint8_t GetDirection(const Vector3* point, Vector3* direction, float* distance) override {
        if (!point || !direction || !distance) return 0;
        float length;
        *direction = UnitOf(fPlacement.rotation.Transform(fParams.direction), length);
        *distance = kDistantLightDistance;
        return length > 0;
    }
    uint8_t GetColor(const Vector3*, const Vector3*, float, TColor* colour, int32_t) override {
        if (!colour) return 0;
        *colour = ScaledColour(fParams.colour, fParams.brightness);
        return 1;
    }
};

/// A point light: light in every direction from its position.
class TPointLight final : public TLightObject<TPointParams, TPointLight> {
public:
    uint8_t GetDirection(const Vector3* point, Vector3* direction, float* distance) override {
        if (!point || !direction || !distance) return 0;
        return TowardsPosition(*point, *direction, *distance);
    }
    uint8_t GetColor(const Vector3*, const Vector3*, float distance, TColor* colour, int32_t) override {
        if (!colour || !(distance > 0)) return 0;
        *colour = ScaledColour(fParams.colour,
                               fParams.brightness * FalloffFactor(fParams.falloffDistance, distance));
        return 1;
    }
};

/// The ambient: a colour and a brightness.
class TColourBrightnessAmbient final
    : public module_support::TPlugInObject<IAmbientMain, TAmbientParams, TColourBrightnessAmbient> {
public:
    HRESULT GetAmbientLight(TColor* light) override {
        if (!light) return E_POINTER;
        *light = ScaledColour(fParams.colour, fParams.brightness);
        return S_OK;
    }
};

} // namespace
} // namespace lights

MODULE_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    using namespace lights;
    using module_support::HandOutClassFactory;
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid == CLSID_SpotLight) return HandOutClassFactory<TSpotLight>(iid, object);
    if (clsid == CLSID_DistantLight) return HandOutClassFactory<TDistantLight>(iid, object);
    if (clsid == CLSID_PointLight) return HandOutClassFactory<TPointLight>(iid, object);
    if (clsid == CLSID_ColourBrightnessAmbient)
        return HandOutClassFactory<TColourBrightnessAmbient>(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

// The lights ask nothing of the host.
MODULE_EXPORT void DllInitVTCom(IUnknown*) {}
MODULE_EXPORT void DllInitVTComWin(void*, void*) {}
