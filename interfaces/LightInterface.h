// interfaces/LightInterface.h - what a light or gel plug-in implements: the family ids, the placement
// record and the main interfaces of lights ('lite') and gels ('gel ').
//
// Header-only, for extension modules too. A light plug-in answers, for a point of the scene, the
// direction towards the light, the distance and the colour that arrives there; the host hands
// it the light node's global placement first. A gel filters that colour by the direction in the
// light's own space.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/TColor.h"
#include "foundation/Vector.h"
#include "interfaces/ComponentInterfaces.h"

#include <cstdint>

using OSType = uint32_t;

constexpr OSType kLightFamily = 'lite';
constexpr OSType kGelFamily = 'gel ';
constexpr OSType kShadowFeatureFamily = 'shdF';
constexpr OSType kDefaultLightType = 'spot';
constexpr OSType kDistantLightType = 'dist';

/// The placement a light plug-in receives: the rotation matrix and the translation.
struct TLightTransformRecord {
    Matrix3 rotation;
    Vector3 translation;
};
static_assert(sizeof(TLightTransformRecord) == 48, "nine floats and three");

/// Called once for each shadow buffer of a light (the buffer and the caller's data).
using ShadowBufferFunction = void (*)(void* buffer, void* data);

/// The main interface of a light's plug-in object: the component main interface (operations 1
/// to 10), then these, from operation 11 on.
class ILightMain : public IComponentMain {
public:
    /// 11: the light's global placement.
    virtual HRESULT SetTransform(const TLightTransformRecord* record) = 0;
    /// 12: the unit direction from `point` towards the light and the distance; true when the
    /// point can receive light.
    virtual uint8_t GetDirection(const Vector3* point, Vector3* direction, float* distance) = 0;
    /// 13: the colour that arrives at `point` from `direction` at `distance`; true when lit.
    virtual uint8_t GetColor(const Vector3* point, const Vector3* direction, float distance, TColor* colour,
                             int32_t flags) = 0;
    /// 14: whether the light shows in perspective views.
    virtual uint8_t IsVisibleInPerspective() = 0;
    /// 15: the light's effect on a shadow value.
    virtual HRESULT ShadowEffect(float* value, int32_t flags) = 0;
    /// 16: not called by the host.
    virtual HRESULT GetNewTrace() = 0;
    /// 17: the type of the icon primitive that shows the light; S_OK when it answers one.
    virtual HRESULT GetIconType(OSType* type) = 0;
    /// 18: calls `function` for each shadow buffer.
    virtual HRESULT ForEachShadowBuffer(ShadowBufferFunction function, void* data) = 0;

protected:
    ~ILightMain() = default;
};

/// The main interface of a gel's plug-in object: operation 11 after the component main
/// interface.
class IGelMain : public IComponentMain {
public:
    /// 11: the gel's colour at the 2D direction coordinates; false blocks the light.
    virtual uint8_t GetValue(const Vector2* coordinates, TColor* colour) = 0;

protected:
    ~IGelMain() = default;
};
