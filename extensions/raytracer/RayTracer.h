// extensions/raytracer/RayTracer.h: what the "RayTracer" module offers besides the renderer
// interface: its component types, the parameter blocks of its components (in their maps'
// layouts), and two interfaces of its own: the ray counts of a render and the index of
// refraction of its refraction feature.
//
// Header-only: the module's tests and benches include it too.
#pragma once

#include "foundation/TColor.h"
#include "interfaces/ComponentInterfaces.h"

#include <cstddef>
#include <cstdint>

namespace raytracer {

using OSType = uint32_t;

/// The shadow, reflection and refraction features ('shdF', 'fleF', 'fraF') of the ray tracer,
/// which the program falls back on when no other feature is chosen.
constexpr OSType kFallbackFeatureType = 'RayT';
/// The plain-colour background (family 'back').
constexpr OSType kColourBackgroundType = 'colo';

/// The renderer's parameters ('abRT').
struct TRayTracerParams {
    uint8_t antiAliasing = 1;     ///< 'AAon': adaptive anti-aliasing on
    float threshold = 0.3f;       ///< 'AAth': colour difference (0..1) that makes a pixel be refined
    int32_t antiAliasDepth = 3;   ///< 'AAdp': levels of 3 x 3 sub-samples at most
    int32_t rayDepth = 5;         ///< 'RDep': camera rays are level 1; deeper rays give black
    uint8_t shadows = 1;          ///< 'SHDW': one shadow ray per light and hit
    float zoom = 1;               ///< 'ZOOM': the zoom of the result view, set by the render session
    int32_t preview = 0;          ///< 'OVER': set for the shader previews: one level of anti-aliasing
};
static_assert(offsetof(TRayTracerParams, threshold) == 4 && offsetof(TRayTracerParams, antiAliasDepth) == 8);
static_assert(offsetof(TRayTracerParams, shadows) == 16 && offsetof(TRayTracerParams, zoom) == 20);
static_assert(sizeof(TRayTracerParams) == 28);

/// The refraction feature's parameters ('fraF' 'RayT').
struct TRefractionParams {
    float index = 1; ///< 'IOR ': index of refraction of the object's inside
};

/// The plain-colour background's parameters ('back' 'colo').
struct TColourBackgroundParams {
    TColor colour; ///< 'colo'
};

/// The rays one render traced, summed over all threads.
struct TRayCounts {
    uint64_t camera = 0;
    uint64_t reflected = 0;
    uint64_t refracted = 0;
    uint64_t shadow = 0;
};

/// {3E1C7A52-8B0D-4F27-9C61-5A2E4D8B7F10}
constexpr IID IID_IRayTracerStatistics = {
    0x3E1C7A52, 0x8B0D, 0x4F27, {0x9C, 0x61, 0x5A, 0x2E, 0x4D, 0x8B, 0x7F, 0x10}};

/// Asked of the renderer's plug-in object: the rays it and all its clones traced since it was
/// made (the rays of one render are the growth over that render).
class IRayTracerStatistics : public IUnknown {
public:
    virtual HRESULT GetRayCounts(TRayCounts* counts) = 0;

protected:
    ~IRayTracerStatistics() = default;
};

/// {3E1C7A53-8B0D-4F27-9C61-5A2E4D8B7F10}
constexpr IID IID_IRefractionIndex = {
    0x3E1C7A53, 0x8B0D, 0x4F27, {0x9C, 0x61, 0x5A, 0x2E, 0x4D, 0x8B, 0x7F, 0x10}};

/// Asked of a refraction feature's plug-in object: its index of refraction.
class IRefractionIndex : public IUnknown {
public:
    virtual float GetRefractionIndex() = 0;

protected:
    ~IRefractionIndex() = default;
};

} // namespace raytracer
