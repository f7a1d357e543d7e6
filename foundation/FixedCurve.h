// Lines and Bezier curves in 16.16 fixed point, their midpoint splitting and their flattening
// into polylines for the 2D drawing engine and the 2D shapes.
//
// The curve code works in integers; only reported points become floats (times 2^-16).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <type_traits>

/// A point of two 16.16 fixed-point coordinates.
struct FixedPoint {
    int32_t x = 0, y = 0;
    friend constexpr bool operator==(FixedPoint, FixedPoint) = default;
};

/// A line (kind 1: p0 to p1), quadratic (kind 2: p0, control p1, end p2) or cubic (kind 3: p0,
/// controls p1 and p2, end p3) in 16.16 fixed point.
struct FixedCurve {
    int32_t kind = 1;
    FixedPoint p0, p1, p2, p3;
    friend constexpr bool operator==(const FixedCurve&, const FixedCurve&) = default;
};

constexpr int32_t kFixedLine = 1;
constexpr int32_t kFixedQuadratic = 2;
constexpr int32_t kFixedCubic = 3;

/// floor((a + b) / 2) without overflow.
constexpr int32_t FixedMidpoint(int32_t a, int32_t b) {
    return (a >> 1) + (b >> 1) + (a & b & 1);
}
constexpr FixedPoint FixedMidpoint(FixedPoint a, FixedPoint b) {
    return {FixedMidpoint(a.x, b.x), FixedMidpoint(a.y, b.y)};
}

/// Whether the directions o->p and o->q differ by less than about 5 degrees (true when either
/// is zero, false when they point apart).
bool IsNearlyStraight(FixedPoint o, FixedPoint p, FixedPoint q);
/// A line is flat; a quadratic or cubic when its control points lie nearly on its chord; any
/// other kind is not.
bool IsFixedCurveFlat(const FixedCurve& curve);
/// The bounds of the points the kind uses. They start at minimum 0x7FFFFFFF and maximum
/// -0x7FFFFFFF, which an unknown kind leaves.
void FixedCurveBounds(const FixedCurve& curve, int32_t& minX, int32_t& maxX, int32_t& minY, int32_t& maxY);

/// Splits the curve at parameter 1/2 (de Casteljau with `FixedMidpoint`) into two curves of its
/// kind; either half may be the curve itself. An unknown kind is copied to both halves.
void SplitFixedCurve(const FixedCurve& curve, FixedCurve& first, FixedCurve& second);
void SplitFixedLine(const FixedCurve& curve, FixedCurve& first, FixedCurve& second);
void SplitFixedQuadratic(const FixedCurve& curve, FixedCurve& first, FixedCurve& second);
void SplitFixedCubic(const FixedCurve& curve, FixedCurve& first, FixedCurve& second);

/// Receives one point of a flattened curve, in floats.
using FixedCurveCallback = void (*)(float x, float y, void* context);

/// Reports the points of a polyline that follows the curve, from the first point after the
/// start to the end point: the curve is halved until no piece is larger than 4.0 on either
/// axis, and each piece reports its end point. A curve reaching beyond +-12288.0 reports
/// nothing. Lines are accepted too; other kinds report nothing.
void FlattenFixedCurve(const FixedCurve& curve, FixedCurveCallback callback, void* context);

/// The same with any callable taking (float x, float y).
template <class Function>
void FlattenFixedCurve(const FixedCurve& curve, Function&& function) {
    using Callable = std::remove_reference_t<Function>;
    FlattenFixedCurve(
        curve, [](float x, float y, void* context) { (*static_cast<Callable*>(context))(x, y); },
        const_cast<std::remove_const_t<Callable>*>(&function));
}

std::ostream& operator<<(std::ostream& out, FixedPoint point);
std::ostream& operator<<(std::ostream& out, const FixedCurve& curve);
