// shapes2d/SegmentIntersection.h - whether two path segments cross, decided in 16.16 fixed
// point. Used to reject closing lines and outlines that would cross themselves.
//
// Units are 16.16 steps (1/65536 of a drawing unit). Touching is not crossing for two lines.
#pragma once

#include "foundation/FixedCurve.h"

#include <cstdint>

class TSegment;

/// The end point of a fixed-point curve of its kind (a kind above 3 counts as a cubic).
FixedPoint FixedCurveEnd(const FixedCurve& curve);
/// Whether the segments cross. Both are taken with `TSegment::ToFixed` (collapse on, so that a
/// retracted cubic counts as a line). With `ignoreSharedEnds`, two lines sharing an end point
/// never cross, and a line meeting a curve near one of its ends where they share an end point
/// does not either.
bool SegmentsIntersect(const TSegment& a, const TSegment& b, bool ignoreSharedEnds);
/// The same on fixed-point records: disjoint boxes never cross; two lines by
/// `FixedLinesIntersect`; a line and a curve by `FixedLineCurveIntersect`; two curves by
/// `FixedCurveBoxesMeet`.
bool FixedCurvesIntersect(const FixedCurve& a, const FixedCurve& b, bool ignoreSharedEnds);
/// The 16.16 parameter on line p (p0 to p1) where it crosses line q strictly inside, or -1.
int32_t FixedLinesIntersect(const FixedCurve& p, const FixedCurve& q);
/// Whether the quadratic or cubic `curve` crosses the line `line`.
bool FixedLineCurveIntersect(const FixedCurve& curve, const FixedCurve& line, bool ignoreSharedEnds);
/// The first parameter in [0, 1] (16.16) where the Bezier polynomial of the coefficients changes
/// sign, searched by halving left half first, at most `depth` levels; -1 when there is none.
int32_t FixedQuadraticRoot(int64_t a, int64_t b, int64_t c, int32_t depth);
int32_t FixedCubicRoot(int64_t a, int64_t b, int64_t c, int64_t d, int32_t depth);
/// Whether the control boxes of ever smaller halves of the two curves meet at 4 units. The
/// larger of the two is halved first.
bool FixedCurveBoxesMeet(const FixedCurve& a, const FixedCurve& b);
