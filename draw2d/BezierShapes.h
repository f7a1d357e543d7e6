// draw2d/BezierShapes.h - rectangles, rounded rectangles, ellipses and arcs as drawing-sink paths
// made of lines and cubic Bezier segments.
//
// Each emitter takes the primitive's geometry in user coordinates (y up) and maps every point it
// emits by the transform first (`TDrawTransform::Apply`). A quarter arc is the usual cubic with
// its controls at k = 0.55228478 of the way along the tangents; angles are radians counter-
// clockwise from +x, the quarters bounded by multiples of pi/2 = 1.5707964.
#pragma once

#include "foundation/Vector.h"

class TDrawingSink;
class TDrawStyle;
class TDrawTransform;

/// The control factor of a quarter arc.
inline constexpr float kQuarterArcFactor = 0.55228478f;

/// Which way a quarter arc leaves its first point: vertically (reaching the end horizontally)
/// or horizontally (reaching it vertically).
enum class ArcStart { Vertical, Horizontal };

/// Whether an arc closes through its centre (a pie slice) or straight back (a chord).
enum class ToCentre { No, Yes };

/// The cubic from p to q that approximates a quarter ellipse: `CurveTo`(c1, c2, q), all mapped.
/// Nothing when p equals q. Begins and ends no path.
void DrawQuarterArc(TDrawingSink& sink, const Vector2& p, const Vector2& q, ArcStart start,
                    const TDrawTransform& transform);

/// The ellipse inside the rectangle a-b: a path from (a.x, mid.y) through (mid.x, b.y),
/// (b.x, mid.y) and (mid.x, a.y) back, in four quarter arcs (clockwise in y-up space with a the
/// lower-left corner).
void DrawEllipse(TDrawingSink& sink, const Vector2& a, const Vector2& b, const TDrawStyle& style,
                 const TDrawTransform& transform);

/// The rectangle a -> (a.x, b.y) -> b -> (b.x, a.y) -> a as five points joined by lines. When a
/// lies above or right of b the coordinates on that axis are replaced by the middle, as the
/// importers expect of such rectangles.
void DrawRectangle(TDrawingSink& sink, const Vector2& a, const Vector2& b, const TDrawStyle& style,
                   const TDrawTransform& transform);

/// The rectangle a-b with its corners rounded by quarter arcs of radii r (x and y). A coordinate
/// moved inward by a radius that would pass the rectangle's middle on its axis is replaced by the
/// middle, so large radii give an outline through the four edge midpoints.
void DrawRoundedRect(TDrawingSink& sink, const Vector2& a, const Vector2& b, const Vector2& radii,
                     const TDrawStyle& style, const TDrawTransform& transform);

/// The part of the quarter arc p -> q (taken as spanning the angles 0 to pi/2 linearly in its
/// parameter) from angle `startAngle` over `sweep`: split at startAngle/(pi/2) keeping the rest,
/// which is split at sweep/(pi/2 - startAngle) (1 when startAngle >= pi/2) keeping the first part.
/// Unmapped.
void PartialQuarterArc(const Vector2& p, const Vector2& q, float startAngle, float sweep, ArcStart start,
                       Vector2& first, Vector2& control1, Vector2& control2, Vector2& last);

/// The arc of the ellipse inside a-b from `startAngle` over `sweep`, one cubic per quarter it
/// touches, closed through the centre (`ToCentre::Yes`) or straight back to its first point.
/// Angles outside 0..2pi are reduced into it (a negative start raised into it); a sweep of 0 or
/// less, or an angle that is not finite, emits nothing.
void DrawArc(TDrawingSink& sink, const Vector2& a, const Vector2& b, float startAngle, float sweep,
             ToCentre toCentre, const TDrawStyle& style, const TDrawTransform& transform);
