// draw2d/TDrawGradient.cpp - gradients as token text and the colour of a defined gradient.
#include "draw2d/TDrawGradient.h"

#include "foundation/NumberText.h"

#include <cmath>

// Stores gradients and their stops as keyed tokens, merges a style's reference into a gradient and
// works out the colour at a position along the stops. The token text holds the head and the stops
// separately: `TDrawGradient` writes its parameters and each stop writes itself. Equality and
// copying also cover the transform, which has no key here.
void TDrawGradient::WriteTokens(TStream& stream) {
    TTokenObject::WriteTokens(stream);
    WriteFloatToken(stream, 'oriX', origin.x);
    WriteFloatToken(stream, 'oriY', origin.y);
    WriteFloatToken(stream, 'angl', angle);
    WriteFloatToken(stream, 'leng', length);
    WriteStringToken(stream, 'name', name);
    WriteIntToken(stream, 'type', type);
}

bool TDrawGradient::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'oriX':
        origin.x = ReadFloatToken(stream);
        return true;
    case 'oriY':
        origin.y = ReadFloatToken(stream);
        return true;
    case 'angl':
        angle = ReadFloatToken(stream);
        return true;
    case 'leng':
        length = ReadFloatToken(stream);
        return true;
    case 'name':
        name = ReadStringToken(stream);
        return true;
    case 'type':
        type = ReadIntToken(stream);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

bool TDrawGradient::IsEqual(const TDrawGradient& other) const {
    return origin == other.origin && angle == other.angle && length == other.length && type == other.type &&
           name.Equals(other.name) && transform.IsEqual(other.transform);
}

void TDrawGradient::MergeOverride(const TDrawGradient& reference) {
    origin = reference.origin;
    angle = reference.angle;
    length = reference.length;
    transform.CopyFrom(reference.transform);
    // The name is left alone as well. A linear gradient stays linear under a radial reference;
    // type 0 takes the reference's type.
    if (type == kDrawNoGradient) type = reference.type;
}

void TDrawGradientStop::WriteTokens(TStream& stream) {
    TTokenObject::WriteTokens(stream);
    WriteColorTokens(stream, 'colo', color);
    WriteFloatToken(stream, 'midP', midPoint);
    WriteFloatToken(stream, 'ramp', ramp);
}

bool TDrawGradientStop::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'colo':
        ReadColorTokens(stream, color);
        return true;
    case 'midP':
        midPoint = ReadFloatToken(stream);
        return true;
    case 'ramp':
        ramp = ReadFloatToken(stream);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

bool TDrawGradientStop::IsEqual(const TDrawGradientStop& other) const {
    return color.Equals(other.color) && midPoint == other.midPoint && ramp == other.ramp;
}

// Finds the segment that holds `t` and blends its two end stops. With three stops each segment is
// 0.5 wide, so t = 0.75 gives k = 2 and f = 2 * (0.75 - 0.5) = 0.5, a blend of stops 2 and 3.
TColor TDrawGradientDef::ColorAt(float t) const {
    const int32_t n = CountStops();
    // One stop has to leave here, since the width below divides by n - 1. The negated test also
    // keeps NaN away from the integer cast.
    if (n == 1 || !(t >= 0)) return GetStop(1).color; // NaN included
    if (t > 1) return GetStop(n).color;
    const float w = 1.0f / static_cast<float>(n - 1);
    const int32_t k = static_cast<int32_t>(std::floor(t / w)) + 1;
    // t = 1 lands here: with three stops k is 3, and stop k + 1 would lie past the end.
    if (k >= n) return GetStop(n).color;
    const float f = static_cast<float>(n - 1) * (t - static_cast<float>(k - 1) * w);
    TColor color;
    color.SetBlend(f, GetStop(k).color, GetStop(k + 1).color);
    return color;
}

void TDrawGradientDef::CopyFrom(const TDrawGradientDef& other) {
    origin = other.origin;
    angle = other.angle;
    length = other.length;
    type = other.type;
    name = other.name;
    transform.CopyFrom(other.transform);
    fStops = other.fStops;
}
