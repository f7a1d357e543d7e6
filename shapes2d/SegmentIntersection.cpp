// shapes2d/SegmentIntersection.cpp - fixed-point crossing tests of path segments.
#include "shapes2d/SegmentIntersection.h"

#include "shapes2d/TSegment.h"

#include <algorithm>
#include <cmath>

namespace {

// Decides whether two path segments cross, working on fixed-point records without any shared
// state. Both segments are converted first, then pairs with disjoint boxes are dismissed, and the
// kinds of the rest choose the test. Two lines compare signed distances of one line's ends from
// the other. A line and a curve turn the curve's control points into distances from the line and
// search for a sign change by halving. Two curves are halved until small boxes either meet or
// separate.
struct FixedBox {
    int32_t minX, maxX, minY, maxY;
};

FixedBox BoxOfCurve(const FixedCurve& curve) {
    FixedBox box{};
    FixedCurveBounds(curve, box.minX, box.maxX, box.minY, box.maxY);
    return box;
}

// The comparisons are strict, so boxes that share only an edge or a corner count as meeting and go
// on to the finer tests.
bool FixedBoxesDisjoint(const FixedBox& a, const FixedBox& b) {
    return a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY;
}

// Widened to 64 bits before subtracting, because the span between two 32-bit coordinates can
// exceed 32 bits.
int64_t LargerSide(const FixedBox& box) {
    return std::max(int64_t(box.maxX) - box.minX, int64_t(box.maxY) - box.minY);
}

/// The normal of line q, halved together until neither component exceeds 65536 in magnitude.
void FixedLineNormal(const FixedCurve& q, int64_t& nx, int64_t& ny) {
    nx = int64_t(q.p0.y) - q.p1.y;
    ny = int64_t(q.p1.x) - q.p0.x;
    // Bounding the normal by 2^16 keeps its product with a 32-bit coordinate within 2^47, so sums
    // of two fit in 64 bits. Both components are halved together to keep the direction, apart from
    // truncation: (200000, 80000) becomes (50000, 20000). The length is arbitrary, so results are
    // scaled distances.
    while (nx > 65536 || nx < -65536 || ny > 65536 || ny < -65536) {
        nx /= 2;
        ny /= 2;
    }
}

/// n . p with each product scaled by 2^-16 and truncated.
int64_t FixedDot(int64_t nx, int64_t ny, FixedPoint p) {
    return nx * p.x / 65536 + ny * p.y / 65536;
}

bool Between(int64_t value, int64_t a, int64_t b) {
    return std::min(a, b) <= value && value <= std::max(a, b);
}

/// One coordinate of the curve at 16.16 parameter t, every product scaled by 2^-16.
int64_t FixedBezierAt(const FixedCurve& curve, int64_t t, int64_t a, int64_t b, int64_t c, int64_t d) {
    auto scale = [](int64_t x, int64_t y) { return x * y / 65536; };
    // Nested evaluation, one power of t per level. With a = 0, b = 100, c = 0 and t = 32768 the
    // inner term is -100, the bracket 200 - 100 = 100, and the result 50.
    if (curve.kind == kFixedQuadratic) return a + scale(t, 2 * (b - a) + scale(t, c + a - 2 * b));
    return a + scale(t, 3 * (b - a) + scale(t, 3 * (c + a - 2 * b) + scale(t, 3 * b + d - 3 * c - a)));
}

// A Bezier polynomial stays within the range of its coefficients, so strictly one sign means it
// has no root. A single zero makes this false and keeps the search going.
bool AllOfOneSign(std::initializer_list<int64_t> values) {
    bool positive = true, negative = true;
    for (int64_t v : values) {
        positive = positive && v > 0;
        negative = negative && v < 0;
    }
    return positive || negative;
}

} // namespace

FixedPoint FixedCurveEnd(const FixedCurve& curve) {
    switch (curve.kind) {
    case kFixedLine:
        return curve.p1;
    case kFixedQuadratic:
        return curve.p2;
    default:
        return curve.p3;
    }
}

bool SegmentsIntersect(const TSegment& a, const TSegment& b, bool ignoreSharedEnds) {
    FixedCurve fa, fb;
    a.ToFixed(fa, true);
    b.ToFixed(fb, true);
    return FixedCurvesIntersect(fa, fb, ignoreSharedEnds);
}

bool FixedCurvesIntersect(const FixedCurve& a, const FixedCurve& b, bool ignoreSharedEnds) {
    if (FixedBoxesDisjoint(BoxOfCurve(a), BoxOfCurve(b))) return false;
    const bool aLine = a.kind == kFixedLine, bLine = b.kind == kFixedLine;
    if (aLine && bLine) {
        if (ignoreSharedEnds && (b.p0 == a.p0 || b.p0 == a.p1 || b.p1 == a.p0 || b.p1 == a.p1)) return false;
        return FixedLinesIntersect(a, b) >= 0;
    }
    if (aLine) return FixedLineCurveIntersect(b, a, ignoreSharedEnds);
    if (bLine) return FixedLineCurveIntersect(a, b, ignoreSharedEnds);
    return FixedCurveBoxesMeet(a, b);
}

int32_t FixedLinesIntersect(const FixedCurve& p, const FixedCurve& q) {
    int64_t nx, ny;
    FixedLineNormal(q, nx, ny);
    const int64_t base = FixedDot(nx, ny, q.p0);
    const int64_t d0 = FixedDot(nx, ny, p.p0) - base;
    const int64_t d1 = FixedDot(nx, ny, p.p1) - base;
    // A zero distance counts as no crossing, which is how touching ends are left out. Past this
    // line the signs are strictly opposite, so d0 - d1 cannot be zero.
    if ((d0 >= 0 && d1 >= 0) || (d0 <= 0 && d1 <= 0)) return -1;
    // Distances 30 and -10 give 30 / 40 * 65536 = 49152, three quarters of the way along p.
    const double ratio = double(d0) / double(d0 - d1) * 65536.0;
    const int64_t t = static_cast<int64_t>(std::trunc(ratio));
    if (t <= 0 || t >= 65536) return -1;
    const int64_t x = p.p0.x + t * (int64_t(p.p1.x) - p.p0.x) / 65536;
    const int64_t y = p.p0.y + t * (int64_t(p.p1.y) - p.p0.y) / 65536;
    if (Between(x, q.p0.x, q.p1.x) || Between(y, q.p0.y, q.p1.y)) return static_cast<int32_t>(t);
    return -1;
}

bool FixedLineCurveIntersect(const FixedCurve& curve, const FixedCurve& line, bool ignoreSharedEnds) {
    int64_t nx, ny;
    FixedLineNormal(line, nx, ny);
    const int64_t base = -(nx * line.p0.x + ny * line.p0.y) / 65536;
    // Distance from a line is affine, so the distances of the control points are themselves the
    // Bezier coefficients of the distance along the curve. A root of that polynomial is where the
    // curve meets the infinite line.
    auto distance = [&](FixedPoint c) { return base + (nx * c.x + ny * c.y) / 65536; };
    int32_t t;
    if (curve.kind == kFixedQuadratic)
        t = FixedQuadraticRoot(distance(curve.p0), distance(curve.p1), distance(curve.p2), 35);
    else if (curve.kind == kFixedCubic)
        t = FixedCubicRoot(distance(curve.p0), distance(curve.p1), distance(curve.p2), distance(curve.p3),
                           35);
    else
        return false;
    if (t < 0) return false;
    // The bounds are about 0.1 and 0.9 of 65536: a shared end excuses only a root in the outer
    // tenths of the curve.
    if (ignoreSharedEnds && (t <= 6554 || t >= 58982)) {
        const FixedPoint end = FixedCurveEnd(curve);
        if (line.p0 == curve.p0 || line.p0 == end || line.p1 == curve.p0 || line.p1 == end) return false;
    }
    const int64_t x = FixedBezierAt(curve, t, curve.p0.x, curve.p1.x, curve.p2.x, curve.p3.x);
    const int64_t y = FixedBezierAt(curve, t, curve.p0.y, curve.p1.y, curve.p2.y, curve.p3.y);
    return Between(x, line.p0.x, line.p1.x) || Between(y, line.p0.y, line.p1.y);
}

int32_t FixedQuadraticRoot(int64_t a, int64_t b, int64_t c, int32_t depth) {
    if (depth <= 0 || AllOfOneSign({a, b, c})) return -1;
    // Coefficients this close to zero can hardly be divided further in integers, so the middle of
    // the current piece is taken as the root.
    if (std::max({a, b, c}) <= 1 && std::min({a, b, c}) >= -1) return 32768;
    const int64_t ab = (a + b) >> 1, bc = (b + c) >> 1, m = (a + 2 * b + c) >> 2;
    const int32_t left = FixedQuadraticRoot(a, ab, m, depth - 1);
    // A root is relative to its own half and is mapped back to the whole on return: 32768 in the
    // left half becomes 16384, in the right half (32768 + 65536) / 2 = 49152.
    if (left >= 0) return left >> 1;
    const int32_t right = FixedQuadraticRoot(m, bc, c, depth - 1);
    if (right >= 0) return (right + 65536) >> 1;
    return -1;
}

int32_t FixedCubicRoot(int64_t a, int64_t b, int64_t c, int64_t d, int32_t depth) {
    if (depth <= 0 || AllOfOneSign({a, b, c, d})) return -1;
    // Same scheme as the quadratic search, with a tolerance of 2 instead of 1.
    if (std::max({a, b, c, d}) <= 2 && std::min({a, b, c, d}) >= -2) return 32768;
    const int64_t ab = (a + b) >> 1, cd = (c + d) >> 1;
    const int64_t abc = (a + 2 * b + c) >> 2, bcd = (b + 2 * c + d) >> 2;
    const int64_t m = (a + 3 * b + 3 * c + d) >> 3;
    const int32_t left = FixedCubicRoot(a, ab, abc, m, depth - 1);
    if (left >= 0) return left >> 1;
    const int32_t right = FixedCubicRoot(m, bcd, cd, d, depth - 1);
    if (right >= 0) return (right + 65536) >> 1;
    return -1;
}

bool FixedCurveBoxesMeet(const FixedCurve& a, const FixedCurve& b) {
    const FixedBox boxA = BoxOfCurve(a), boxB = BoxOfCurve(b);
    if (FixedBoxesDisjoint(boxA, boxB)) return false;
    const int64_t sideA = LargerSide(boxA), sideB = LargerSide(boxB);
    if (sideA <= 4 && sideB <= 4) return true;
    // The answer is whether some 4-unit piece of A and some of B have meeting boxes. Halves lie
    // in their whole's box, so a pair is only dropped when all its pieces are apart, and the
    // order of halving changes only the work. Halving the larger curve first keeps that work
    // near the crossings; cutting B down to 4 units before A grows with B's length in units.
    FixedCurve first, second;
    if (sideB > 4 && sideB >= sideA) {
        SplitFixedCurve(b, first, second);
        return FixedCurveBoxesMeet(a, first) || FixedCurveBoxesMeet(a, second);
    }
    // Here A is still larger than 4 units: either B is already small enough, or A is the larger of
    // the two.
    SplitFixedCurve(a, first, second);
    return FixedCurveBoxesMeet(first, b) || FixedCurveBoxesMeet(second, b);
}
