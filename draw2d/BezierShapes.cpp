// draw2d/BezierShapes.cpp - closed primitives as Bezier paths.
#include "draw2d/BezierShapes.h"

#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawTransform.h"
#include "draw2d/TDrawingSink.h"

#include <cmath>

namespace {

constexpr float kHalfPi = 1.5707964f;
// In float this is exactly four times kHalfPi, so a start angle of a full turn divides to exactly
// 4 in DrawArc and falls in quadrant 0.
constexpr float kTwoPi = 6.2831855f;

Vector2 Middle(const Vector2& a, const Vector2& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

/// a (1 - t) + b t: exact at both ends, so that splits at 0 and 1 keep the curve's points.
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return {a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t};
}

// Each control lies on the tangent at its own end, the factor's share of the way along. From (0,
// 0) to (1, 1) starting vertically, c1 is about (0, 0.552) and c2 about (0.448, 1). Differences
// are signed, so the arc may run in any direction.
void QuarterArcControls(const Vector2& p, const Vector2& q, ArcStart start, Vector2& c1, Vector2& c2) {
    const float k = kQuarterArcFactor;
    if (start == ArcStart::Vertical) {
        c1 = {p.x, p.y + k * (q.y - p.y)};
        c2 = {q.x - k * (q.x - p.x), q.y};
    } else {
        c1 = {p.x + k * (q.x - p.x), p.y};
        c2 = {q.x, q.y - k * (q.y - p.y)};
    }
}

/// Splits the cubic b[0..3] at t (de Casteljau) into its part before t (`before`) and after.
void SplitCubic(const Vector2 (&b)[4], float t, Vector2 (&before)[4], Vector2 (&after)[4]) {
    const Vector2 p01 = Lerp(b[0], b[1], t), p12 = Lerp(b[1], b[2], t), p23 = Lerp(b[2], b[3], t);
    const Vector2 p012 = Lerp(p01, p12, t), p123 = Lerp(p12, p23, t);
    // This is the curve's point at t; it ends one part and begins the other, so the two meet
    // without a gap.
    const Vector2 p0123 = Lerp(p012, p123, t);
    before[0] = b[0], before[1] = p01, before[2] = p012, before[3] = p0123;
    after[0] = p0123, after[1] = p123, after[2] = p23, after[3] = b[3];
}

/// A coordinate moved from `from` to `moved` that would pass `middle` becomes the middle.
float NotPast(float from, float moved, float middle) {
    // Both directions are tested because a may lie on either side of b: with the middle at 5, a
    // move from 0 to 8 and one from 10 to 2 both give 5.
    if ((from <= middle && moved > middle) || (from >= middle && moved < middle)) return middle;
    return moved;
}

/// `angle` reduced into 0..2pi: angles above 2pi lose whole turns (a whole number of turns
/// leaving 2pi), negative ones are raised into the range.
float ReduceAngle(float angle) {
    if (angle >= 0 && angle <= kTwoPi) return angle;
    // fmod keeps the sign of its first argument, so -pi/2 stays negative and is raised to 3pi/2 on
    // the next line.
    float reduced = std::fmod(angle, kTwoPi);
    if (reduced < 0) reduced += kTwoPi;
    // A sweep of 4pi leaves a remainder of 0; without this line DrawArc would have nothing to
    // sweep where a full ellipse was asked for.
    if (reduced == 0 && angle > 0) reduced = kTwoPi;
    return reduced;
}

} // namespace

void DrawQuarterArc(TDrawingSink& sink, const Vector2& p, const Vector2& q, ArcStart start,
                    const TDrawTransform& transform) {
    // DrawRoundedRect with radii of 0 produces such arcs at its corners, which then stay plain
    // points.
    if (p == q) return;
    Vector2 c1, c2;
    // The controls are found before mapping, while the tangents are still parallel to the axes; a
    // rotating transform would end that.
    QuarterArcControls(p, q, start, c1, c2);
    sink.CurveTo(transform.ApplyCopy(c1), transform.ApplyCopy(c2), transform.ApplyCopy(q));
}

void DrawEllipse(TDrawingSink& sink, const Vector2& a, const Vector2& b, const TDrawStyle& style,
                 const TDrawTransform& transform) {
    const Vector2 mid = Middle(a, b);
    // The tangent is vertical at left and right and horizontal at top and bottom, so the arc
    // starts alternate. For a = (0, 0) and b = (4, 2) the points are (0, 1), (2, 2), (4, 1) and
    // (2, 0). The last arc ends on the first point, so no closing line is needed.
    const Vector2 left{a.x, mid.y}, top{mid.x, b.y}, right{b.x, mid.y}, bottom{mid.x, a.y};
    sink.BeginPath(transform.ApplyCopy(left), style);
    DrawQuarterArc(sink, left, top, ArcStart::Vertical, transform);
    DrawQuarterArc(sink, top, right, ArcStart::Horizontal, transform);
    DrawQuarterArc(sink, right, bottom, ArcStart::Vertical, transform);
    DrawQuarterArc(sink, bottom, left, ArcStart::Horizontal, transform);
    sink.EndPath();
}

void DrawRectangle(TDrawingSink& sink, const Vector2& a, const Vector2& b, const TDrawStyle& style,
                   const TDrawTransform& transform) {
    const Vector2 mid = Middle(a, b);
    // Each axis is decided separately. With a = (4, 0) and b = (0, 2) only x is reversed, both xa
    // and xb become 2, and the points are (4, 0), (4, 2), (2, 2), (0, 0), (2, 0).
    const float ya = a.y > b.y ? mid.y : a.y;
    const float yb = b.y < a.y ? mid.y : b.y;
    const float xb = b.x < a.x ? mid.x : b.x;
    const float xa = a.x > b.x ? mid.x : a.x;
    sink.BeginPath(transform.ApplyCopy({a.x, ya}), style);
    sink.LineTo(transform.ApplyCopy({a.x, yb}));
    sink.LineTo(transform.ApplyCopy({xb, b.y}));
    sink.LineTo(transform.ApplyCopy({b.x, ya}));
    sink.LineTo(transform.ApplyCopy({xa, a.y}));
    sink.EndPath();
}

void DrawRoundedRect(TDrawingSink& sink, const Vector2& a, const Vector2& b, const Vector2& radii,
                     const TDrawStyle& style, const TDrawTransform& transform) {
    const Vector2 mid = Middle(a, b);
    // For a = (0, 0), b = (10, 6) and radii (2, 4), ay and by both stop at 3 while ax is 2 and bx
    // is 8: the upright sides shrink to nothing and the level ones run from 2 to 8.
    const float ay = NotPast(a.y, a.y + radii.y, mid.y);
    const float by = NotPast(b.y, b.y - radii.y, mid.y);
    const float ax = NotPast(a.x, a.x + radii.x, mid.x);
    const float bx = NotPast(b.x, b.x - radii.x, mid.x);
    sink.BeginPath(transform.ApplyCopy({a.x, ay}), style);
    sink.LineTo(transform.ApplyCopy({a.x, by}));
    DrawQuarterArc(sink, {a.x, by}, {ax, b.y}, ArcStart::Vertical, transform);
    sink.LineTo(transform.ApplyCopy({bx, b.y}));
    DrawQuarterArc(sink, {bx, b.y}, {b.x, by}, ArcStart::Horizontal, transform);
    sink.LineTo(transform.ApplyCopy({b.x, ay}));
    DrawQuarterArc(sink, {b.x, ay}, {bx, a.y}, ArcStart::Vertical, transform);
    sink.LineTo(transform.ApplyCopy({ax, a.y}));
    DrawQuarterArc(sink, {ax, a.y}, {a.x, ay}, ArcStart::Horizontal, transform);
    sink.EndPath();
}

void PartialQuarterArc(const Vector2& p, const Vector2& q, float startAngle, float sweep, ArcStart start,
                       Vector2& first, Vector2& control1, Vector2& control2, Vector2& last) {
    Vector2 whole[4] = {p, {}, {}, q};
    QuarterArcControls(p, q, start, whole[1], whole[2]);
    Vector2 before[4], rest[4], piece[4];
    SplitCubic(whole, startAngle / kHalfPi, before, rest);
    // Dividing by the remaining angle would divide by 0 at the quarter's end. For a start of pi/4
    // and a sweep of pi/8 both splits are at 0.5, so the piece covers 0.5 to 0.75 of the quarter.
    const float t1 = startAngle >= kHalfPi ? 1.0f : sweep / (kHalfPi - startAngle);
    // The array `before` is reused here to take the part after the piece, which is not needed.
    SplitCubic(rest, t1, piece, before);
    first = piece[0];
    control1 = piece[1];
    control2 = piece[2];
    last = piece[3];
}

void DrawArc(TDrawingSink& sink, const Vector2& a, const Vector2& b, float startAngle, float sweep,
             ToCentre toCentre, const TDrawStyle& style, const TDrawTransform& transform) {
    // A sweep of nothing would leave a path end with no beginning; a non-finite angle has no
    // quadrant.
    if (!std::isfinite(startAngle) || !std::isfinite(sweep) || !(sweep > 0)) return;
    const Vector2 centre = Middle(a, b);
    float start = ReduceAngle(startAngle);
    // A positive sweep stays positive through the reduction, so the loop below draws at least one
    // piece and the path is begun before it is closed.
    float remaining = ReduceAngle(sweep);
    // The quarter arcs of the four quadrants, counter-clockwise from +x.
    const Vector2 corners[4] = {{b.x, centre.y}, {centre.x, b.y}, {a.x, centre.y}, {centre.x, a.y}};
    const ArcStart starts[4] = {ArcStart::Vertical, ArcStart::Horizontal, ArcStart::Vertical,
                                ArcStart::Horizontal};
    // This counts quarters from angle 0 and is not wrapped, since m is measured from n quarters;
    // only the index into the tables is taken modulo 4.
    int n = static_cast<int>(std::floor(start / kHalfPi));
    Vector2 pathStart;
    bool begun = false;
    while (remaining > 0) {
        const int quadrant = n % 4;
        float m = start - static_cast<float>(n) * kHalfPi;
        if (m < 0) m = 0; // rounding of start / (pi/2) near a quadrant's end
        // The piece ends at the sweep's end or the quarter's, whichever is nearer. A start of pi/4
        // with a sweep of pi gives pieces of pi/4, pi/2 and pi/4, hence three cubics.
        const float piece = remaining < kHalfPi - m ? remaining : kHalfPi - m;
        if (!(piece > 0)) { // a start rounded onto the quadrant's end: nothing of it to draw
            ++n;
            start = static_cast<float>(n) * kHalfPi;
            continue;
        }
        Vector2 first, c1, c2, last;
        PartialQuarterArc(corners[quadrant], corners[(quadrant + 1) % 4], m, piece, starts[quadrant], first,
                          c1, c2, last);
        // The path can begin only now, because its first point comes out of the first piece.
        if (!begun) {
            pathStart = transform.ApplyCopy(first);
            sink.BeginPath(pathStart, style);
            begun = true;
        }
        sink.CurveTo(transform.ApplyCopy(c1), transform.ApplyCopy(c2), transform.ApplyCopy(last));
        remaining -= piece;
        ++n;
        // The start is recomputed from the quarter count instead of adding up pieces, so rounding
        // does not build up and m is 0 from here on.
        start = static_cast<float>(n) * kHalfPi;
    }
    if (toCentre == ToCentre::Yes) sink.LineTo(transform.ApplyCopy(centre));
    // pathStart is already mapped and must not go through the transform again.
    sink.LineTo(pathStart);
    sink.EndPath();
}
