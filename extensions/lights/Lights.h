// extensions/lights/Lights.h: the lights of the "Lights" extension module (family 'lite') and its
// ambient light (family 'ambi'): ids, parameter blocks and the light they give.
//
// Frame: the host hands a light its node's global placement. A spot light shines along its own
// -Z axis; a distant light's direction 'dire' is given in the light's own frame and points from
// the scene towards the light. Every light answers, for a point, the unit direction towards the
// light and the distance to it (1e10 for a distant light), and its colour there:
//
//     colour = 'colo' x 'brit' x cone x fall-off       (each channel clamped to 0..1)
//
//   cone (spot only): with a the cone angle 'angl' (degrees from the axis) and the inner angle
//     d = (1 - 'fall') x a, a point at angle t from the axis gets 1 for t <= d, 0 for t >= a,
//     and (cos t - cos a) / (cos d - cos a) between: the soft edge.
//   fall-off (spot and point): with r the fall-off distance 'fdst' and s the distance to the
//     light, 1 / (1 + (s / r)^2): 1 at the light, 1/2 at r, about (r / s)^2 far away. r = 0
//     (the default) turns the fall-off off. A distant light has none.
//
// Whether a surface faces the light (direction . normal > 0) is the caller's test. A point at
// the light's own position (or a light without direction) receives nothing. Shadows: 'shad' is
// the shadow's strength, 0 (no shadows) to 1; the light scales a shadow value by it. Each light
// answers 'bulb' as its icon primitive and keeps no shadow buffers.
//
// The ambient 'cobr' gives 'colo' x 'brig' everywhere.
#pragma once

#include "foundation/TColor.h"
#include "foundation/Vector.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

using OSType = uint32_t;

namespace lights {

constexpr OSType kSpotLight = 'spot';
constexpr OSType kDistantLight = 'dist';
constexpr OSType kPointLight = 'poin';
constexpr OSType kColourBrightnessAmbient = 'cobr';
constexpr OSType kLightIcon = 'bulb';

/// The distance a distant light answers.
constexpr float kDistantLightDistance = 1e10f;

/// A white colour (TColor's presets are not constexpr).
inline TColor White() {
    TColor white;
    white.SetRGB(1, 1, 1);
    return white;
}

/// Parameter blocks, in their maps' layouts.
struct TSpotParams {
    TColor colour = White();   ///< 'colo'
    float brightness = 1;      ///< 'brit'
    float shadow = 1;          ///< 'shad'
    float coneAngle = 30;      ///< 'angl', degrees from the axis
    float softEdge = 0.25f;    ///< 'fall', fraction of the cone angle
    float falloffDistance = 0; ///< 'fdst'
};
static_assert(sizeof(TSpotParams) == 40);

struct TDistantParams {
    Vector3 direction{0, 0, 1}; ///< 'dire', towards the light
    float brightness = 1;       ///< 'brit'
    float shadow = 1;           ///< 'shad'
    TColor colour = White();    ///< 'colo'
};
static_assert(sizeof(TDistantParams) == 40);

struct TPointParams {
    TColor colour = White();   ///< 'colo'
    float brightness = 1;      ///< 'brit'
    float shadow = 1;          ///< 'shad'
    float falloffDistance = 0; ///< 'fdst'
};
static_assert(sizeof(TPointParams) == 32);

struct TAmbientParams {
    TColor colour = White();  ///< 'colo'
    float brightness = 0.25f; ///< 'brig'
};
static_assert(sizeof(TAmbientParams) == 24);

/// The fall-off factor at `distance` for the fall-off distance `range` (see above).
constexpr float FalloffFactor(float range, float distance) {
    if (!(range > 0)) return 1;
    const float q = distance / range;
    return 1 / (1 + q * q);
}

/// {4C7A3B85-A162-4111-B16A-0CB5142E55BA}
constexpr CLSID CLSID_SpotLight = {
    0x4C7A3B85, 0xA162, 0x4111, {0xB1, 0x6A, 0x0C, 0xB5, 0x14, 0x2E, 0x55, 0xBA}};
/// {EA28999F-0FCA-470F-B6B1-5A6089EB7E06}
constexpr CLSID CLSID_DistantLight = {
    0xEA28999F, 0x0FCA, 0x470F, {0xB6, 0xB1, 0x5A, 0x60, 0x89, 0xEB, 0x7E, 0x06}};
/// {3C9AAA78-5DB1-4910-BAF5-134E56B9CB6F}
constexpr CLSID CLSID_PointLight = {
    0x3C9AAA78, 0x5DB1, 0x4910, {0xBA, 0xF5, 0x13, 0x4E, 0x56, 0xB9, 0xCB, 0x6F}};
/// {7765A809-1E2D-456E-9F47-6A991731FA67}
constexpr CLSID CLSID_ColourBrightnessAmbient = {
    0x7765A809, 0x1E2D, 0x456E, {0x9F, 0x47, 0x6A, 0x99, 0x17, 0x31, 0xFA, 0x67}};

} // namespace lights
