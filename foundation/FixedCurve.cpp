// Fixed-point curves: flatness, bounds, splitting and flattening.
#include "foundation/FixedCurve.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

// Tests lines and Bezier curves in 16.16 fixed point for straightness, finds their bounds, halves
// them and turns them into polylines. Flattening is recursive: it takes the bounds, gives up on a
// curve that reaches too far, halves a large piece through SplitFixedCurve and passes the end
// point of a small one to the callback. Size alone ends the recursion; the straightness tests play
// no part in it. Halving stays in integers, so two neighbouring pieces share exactly the same
// joint. Nothing is kept between calls.
constexpr float kFixedToFloat = 1.0f / 65536.0f;
constexpr int32_t kFlattenLimit = 0x30000000; // 12288.0: beyond it nothing is reported
constexpr int32_t kFlatExtent = 0x40000;      // 4.0: pieces this small report their end point

// b - a as a float, without overflowing 32 bits.
float FixedDifference(int32_t b, int32_t a) {
    // Widened before subtracting: 0x7FFFFFFF minus -0x7FFFFFFF is 0xFFFFFFFE, which a signed
    // 32-bit integer cannot hold.
    return static_cast<float>(static_cast<int64_t>(b) - a) * kFixedToFloat;
}

FixedPoint EndPoint(const FixedCurve& curve) {
    switch (curve.kind) {
    case kFixedLine:
        return curve.p1;
    case kFixedQuadratic:
        return curve.p2;
    // Stands for the cubic; FlattenFixedCurve turns other kinds away before it asks for an end
    // point.
    default:
        return curve.p3;
    }
}

} // namespace

// Compares the dot product with |u| |v| cos 5, which needs no division or arc cosine. For u = (10,
// 0), v = (20, 1) gives 200 against about 199.5 and passes, while v = (10, 1) gives 100 against
// about 100.1 and fails.
bool IsNearlyStraight(FixedPoint o, FixedPoint p, FixedPoint q) {
    const float ux = FixedDifference(p.x, o.x), uy = FixedDifference(p.y, o.y);
    const float vx = FixedDifference(q.x, o.x), vy = FixedDifference(q.y, o.y);
    const float dot = ux * vx + uy * vy;
    if (dot < 0) return false;
    // cos 5 degrees = 0.99620056: |u| |v| cos 5 <= u.v when the angle is below 5 degrees.
    const float bound = std::sqrt(ux * ux + uy * uy) * 0.99620056f * std::sqrt(vx * vx + vy * vy);
    // A control point lying on the point it is seen from has no direction; the bound is then 0 and
    // it counts as straight.
    return bound == 0 || bound <= dot;
}

bool IsFixedCurveFlat(const FixedCurve& curve) {
    switch (curve.kind) {
    case kFixedLine:
        return true;
    case kFixedQuadratic:
        return IsNearlyStraight(curve.p0, curve.p1, curve.p2);
    case kFixedCubic:
        // Each control point is judged from its own end of the chord: p1 from p0, and p2 from p3
        // looking back. Only direction counts, not the distance along the chord.
        return IsNearlyStraight(curve.p0, curve.p1, curve.p3) &&
               IsNearlyStraight(curve.p3, curve.p0, curve.p2);
    default:
        return false;
    }
}

void FixedCurveBounds(const FixedCurve& curve, int32_t& minX, int32_t& maxX, int32_t& minY, int32_t& maxY) {
    minX = minY = 0x7FFFFFFF;
    maxX = maxY = -0x7FFFFFFF;
    const FixedPoint points[4] = {curve.p0, curve.p1, curve.p2, curve.p3};
    // Points the kind does not use must stay out: a line's p2 and p3 are usually (0, 0) and would
    // stretch its bounds to the origin.
    const int used = curve.kind == kFixedLine        ? 2
                     : curve.kind == kFixedQuadratic ? 3
                     : curve.kind == kFixedCubic     ? 4
                                                     : 0;
    for (int i = 0; i < used; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
}

void SplitFixedLine(const FixedCurve& curve, FixedCurve& first, FixedCurve& second) {
    // Copied because a half may be the input itself: writing the first half would otherwise
    // replace p1 before the second half reads it. The other splits copy for the same reason.
    const FixedCurve c = curve;
    const FixedPoint m01 = FixedMidpoint(c.p0, c.p1);
    first = FixedCurve{c.kind, c.p0, m01, {}, {}};
    second = FixedCurve{c.kind, m01, c.p1, {}, {}};
}

void SplitFixedQuadratic(const FixedCurve& curve, FixedCurve& first, FixedCurve& second) {
    const FixedCurve c = curve;
    const FixedPoint q01 = FixedMidpoint(c.p0, c.p1);
    const FixedPoint q12 = FixedMidpoint(c.p1, c.p2);
    // For (0, 0), (2, 4), (4, 0) the side midpoints are (1, 2) and (3, 2), and the point on the
    // curve is (2, 2).
    const FixedPoint middle = FixedMidpoint(q01, q12);
    first = FixedCurve{c.kind, c.p0, q01, middle, {}};
    second = FixedCurve{c.kind, middle, q12, c.p2, {}};
}

void SplitFixedCubic(const FixedCurve& curve, FixedCurve& first, FixedCurve& second) {
    const FixedCurve c = curve;
    const FixedPoint q01 = FixedMidpoint(c.p0, c.p1);
    const FixedPoint q12 = FixedMidpoint(c.p1, c.p2);
    const FixedPoint q23 = FixedMidpoint(c.p2, c.p3);
    const FixedPoint r0 = FixedMidpoint(q01, q12);
    const FixedPoint r1 = FixedMidpoint(q12, q23);
    // On one axis, 0, 8, 16, 24 gives 4, 12, 20, then 8, 16, then 12; the halves are 0, 4, 8, 12
    // and 12, 16, 20, 24.
    const FixedPoint middle = FixedMidpoint(r0, r1);
    first = FixedCurve{c.kind, c.p0, q01, r0, middle};
    second = FixedCurve{c.kind, middle, r1, q23, c.p3};
}

void SplitFixedCurve(const FixedCurve& curve, FixedCurve& first, FixedCurve& second) {
    switch (curve.kind) {
    case kFixedLine:
        SplitFixedLine(curve, first, second);
        break;
    case kFixedQuadratic:
        SplitFixedQuadratic(curve, first, second);
        break;
    case kFixedCubic:
        SplitFixedCubic(curve, first, second);
        break;
    default: {
        const FixedCurve c = curve;
        first = second = c;
    }
    }
}

void FlattenFixedCurve(const FixedCurve& curve, FixedCurveCallback callback, void* context) {
    // Other kinds must leave here: their bounds keep the starting values, and the subtraction
    // below would overflow on them.
    if (curve.kind != kFixedLine && curve.kind != kFixedQuadratic && curve.kind != kFixedCubic) return;

    // 1. Curves reaching too far are skipped.
    int32_t minX, maxX, minY, maxY;
    FixedCurveBounds(curve, minX, maxX, minY, maxY);
    if (minX < -kFlattenLimit || minY < -kFlattenLimit || maxX > kFlattenLimit || maxY > kFlattenLimit)
        return;

    // 2. Large pieces are halved, first half first.
    if (std::max(maxX - minX, maxY - minY) > kFlatExtent) {
        FixedCurve first, second;
        SplitFixedCurve(curve, first, second);
        // A line from 0 to 10 on one axis splits into pieces of 5 and then 2.5, and reports 2.5,
        // 5, 7.5 and 10 in that order.
        FlattenFixedCurve(first, callback, context);
        FlattenFixedCurve(second, callback, context);
        return;
    }

    // 3. A small piece reports its end point; its start is the caller's current point.
    const FixedPoint end = EndPoint(curve);
    callback(static_cast<float>(end.x) * kFixedToFloat, static_cast<float>(end.y) * kFixedToFloat, context);
}

std::ostream& operator<<(std::ostream& out, FixedPoint point) {
    // The caller's precision is saved here and put back below, so printing a point does not change
    // later output.
    const auto precision = out.precision(9);
    out << '(' << point.x / 65536.0 << ", " << point.y / 65536.0 << ')';
    out.precision(precision);
    return out;
}

std::ostream& operator<<(std::ostream& out, const FixedCurve& curve) {
    out << "curve kind " << curve.kind << ' ' << curve.p0 << ' ' << curve.p1;
    if (curve.kind != kFixedLine) out << ' ' << curve.p2;
    // An unknown kind prints all four points, as a cubic does.
    if (curve.kind != kFixedLine && curve.kind != kFixedQuadratic) out << ' ' << curve.p3;
    return out;
}
