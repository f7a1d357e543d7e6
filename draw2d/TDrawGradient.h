// draw2d/TDrawGradient.h - gradient parameters, gradient stops and defined gradients.
//
// A `TDrawGradient` is both the definition's head (`TDrawingSink::BeginGradient`) and a style's
// reference to a defined gradient by name. As token text it writes "oriX", "oriY", "angl",
// "leng", "name" (quoted) and "type"; the transform is not written. A stop writes "colo" (block),
// "midP" and "ramp".
#pragma once

#include "draw2d/TDrawTransform.h"

#include "foundation/TColor.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"

#include <cstdint>
#include <vector>

/// The kinds of gradient (`TDrawGradient::type`).
enum DrawGradientType : int32_t {
    kDrawNoGradient = 0,
    kDrawLinearGradient = 1,
    kDrawRadialGradient = 2,
};

class TDrawGradient : public TTokenObject {
public:
    void WriteTokens(TStream& stream) override;
    /// The keys `WriteTokens` writes; a name longer than 31 characters raises -7.
    bool ReadToken(OSType key, TStream& stream) override;

    /// Same parameters, name and transform.
    bool IsEqual(const TDrawGradient& other) const;
    /// Takes the reference's origin, angle, length and transform, and its type only while this
    /// gradient's own type is 0 (a style's reference overriding the defined gradient).
    void MergeOverride(const TDrawGradient& reference);

    /// Origin of the gradient, user units.
    Vector2 origin;
    /// Direction of a linear gradient, radians.
    float angle = 0;
    /// Length of a linear gradient, radius of a radial one.
    float length = 1;
    /// A `DrawGradientType`.
    int32_t type = kDrawNoGradient;
    /// The gradient's name; empty in a style that names no gradient.
    TString31 name;
    TDrawTransform transform;
};

class TDrawGradientStop : public TTokenObject {
public:
    void WriteTokens(TStream& stream) override;
    bool ReadToken(OSType key, TStream& stream) override;

    /// Same colour, mid point and ramp.
    bool IsEqual(const TDrawGradientStop& other) const;

    TColor color;
    /// Where between this stop and the next the blend is half way (kept, not evaluated).
    float midPoint = 0;
    /// The stop's position along the gradient (kept, not evaluated).
    float ramp = 0;
};

/// A defined gradient: the parameters and its stops in the order added.
class TDrawGradientDef : public TDrawGradient {
public:
    /// Appends a copy of `stop`.
    void AddStop(const TDrawGradientStop& stop) { fStops.push_back(stop); }
    int32_t CountStops() const { return static_cast<int32_t>(fStops.size()); }
    /// Stop `index`, 1..CountStops().
    const TDrawGradientStop& GetStop(int32_t index) const { return fStops[static_cast<size_t>(index - 1)]; }

    /// The colour at `t`, the stops taken as evenly spaced in stop order: the first stop below
    /// 0 (and with one stop), the last above 1, else the blend of the two stops around t
    /// (`TColor::SetBlend`, which blends two models in CMYK). There must be a stop.
    TColor ColorAt(float t) const;
    /// The number of bands an emulated fill paints: 16 per stop.
    int32_t BandCount() const { return 16 * CountStops(); }
    /// Parameters, name, transform and every stop of `other`.
    void CopyFrom(const TDrawGradientDef& other);

private:
    // NOTE: a vector rather than a byte-copying array: a stop is a token object with a table
    // pointer and must be copied as an object.
    std::vector<TDrawGradientStop> fStops;
};
