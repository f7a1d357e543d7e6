// shapes2d/TSegment.h - the segments of a 2D path: straight lines, quadratic and cubic Beziers.
//
// A segment references its points; which of them it owns is the path's matter (TPathShape.h):
// end points are shared with the neighbouring segments, inner control points belong to the
// segment. Every class keeps its start first and its end second, so code that walks end points
// treats all three alike. Tangents answer differences of x, y and link value.
#pragma once

#include "foundation/FixedCurve.h"
#include "foundation/Vector.h"
#include "shapes2d/TControlPoint.h"

#include <cstdint>

class TDrawingSink;
class TDrawTransform;
struct TShapeBounds;

class TSegment {
public:
    TSegment(TControlPoint* start, TControlPoint* end) : fStart(start), fEnd(end) {}
    virtual ~TSegment() = default;
    TSegment(const TSegment&) = delete;
    TSegment& operator=(const TSegment&) = delete;

    // The operations below are declared in their slot order.

    /// A new segment of the same class on copies of all its points (owned by the caller).
    virtual TSegment* Clone() const = 0;
    /// Deletes every point it references and clears the references.
    virtual void DeletePoints();
    /// Draws the segment from the start's side: `LineTo`, `QuadTo` or `CurveTo` with the own
    /// positions of the controls and the end.
    virtual void EmitForward(TDrawingSink& sink) const;
    /// The same the other way: the controls in reverse order, then the start.
    virtual void EmitBackward(TDrawingSink& sink) const;
    /// The point at parameter 1/2: x, y and link value.
    virtual Vector3 Midpoint() const;
    /// Splits at `t` (de Casteljau by `TControlPoint::Interpolate`) into two new segments of its
    /// class on new points only; the segment itself is untouched. Answers `second`. Both halves
    /// and their points are owned by the caller.
    virtual TSegment* SplitAt(TSegment*& first, TSegment*& second, float t) const = 0;
    /// The direction leaving the start (see the classes for the fallbacks).
    virtual Vector3 StartTangent() const = 0;
    /// The direction of the middle leg.
    virtual Vector3 MiddleDirection() const = 0;
    /// The direction arriving at the end.
    virtual Vector3 EndTangent() const = 0;
    /// `EmitForward` with the mapped positions.
    virtual void EmitMappedForward(TDrawingSink& sink) const;
    /// `EmitBackward` with the mapped positions.
    virtual void EmitMappedBackward(TDrawingSink& sink) const;
    /// The feedback of the selected controls (not those lying on their end point), then the
    /// start's handle (filled when selected, else hollow), all at `HandleDrawPosition`. The end
    /// is drawn by the next segment.
    virtual void DrawHandles(TDrawingSink& sink, TPointMapper* mapper) const;
    /// Draws the segment with every point used taken through `transform`, then, with a mapper,
    /// through its `Map` of (x, y, `value`). Towards the start when `backward`.
    virtual void EmitTransformed(TDrawingSink& sink, const TDrawTransform& transform, TPointMapper* mapper,
                                 float value, bool backward) const;
    /// The inner control points: answers their count (0, 1 or 2) and sets `first` and `second`
    /// to them (null where there is none).
    virtual int32_t GetHandles(TControlPoint*& first, TControlPoint*& second) const = 0;
    /// A new segment of this class whose points lie at `t` between its own and those of `other`
    /// (which is of the same class), by `TControlPoint::Interpolate`. Owned by the caller.
    virtual TSegment* Interpolate(const TSegment& other, float t) const;
    /// Extends `bounds` by the mapped positions of all its points.
    virtual void AddMappedHullBounds(TShapeBounds& bounds) const;
    /// Extends `bounds` by the own positions of all its points.
    virtual void AddHullBounds(TShapeBounds& bounds) const;
    /// The 16.16 record of the mapped positions, of the segment's kind.
    virtual void MappedToFixed(FixedCurve& curve) const;
    /// The 16.16 record of the own positions; with `collapse` a cubic whose handles coincide
    /// with its ends in fixed point becomes a line.
    virtual void ToFixed(FixedCurve& curve, bool collapse) const = 0;
    /// Runs the other way: start and end swap (and a cubic's handles).
    virtual void Reverse();
    /// The length in the x-y plane; curves are flattened in 16.16 (see TSegment.cpp).
    virtual float Length() const;
    /// The length of the control polygon.
    virtual float HullLength() const;
    /// The parameter at which the arc length from the start reaches `length`; 0 beyond the
    /// total length and for a segment of length 0. Safe on several threads at once.
    virtual float ParameterAtLength(float length) const;
    /// A cheap estimate: `length` over `HullLength` (0 when that is 0); exact for lines.
    virtual float ApproxParameterAtLength(float length) const;
    /// Extends `bounds` by the curve: lines by both ends, curves by the start and the ends of 16
    /// equal parameter pieces of the 16.16 record.
    virtual void AddCurveBounds(TShapeBounds& bounds) const;
    /// Whether a cubic's handle line crosses its chord (false for the other classes).
    virtual bool HandlesCross() const { return false; }
    /// Whether it draws as a straight line (x and y compared exactly).
    virtual bool IsStraight() const = 0;
    /// A `Clone` moved `distance` to the left (own x and y only): the ends along the mitre of
    /// the corners with `previous` and `next` (either may be null), the controls along their
    /// own mitres. Owned by the caller.
    virtual TSegment* Offset(const TSegment* previous, const TSegment* next, float distance) const;

    TControlPoint* GetStart() const { return fStart; }
    TControlPoint* GetEnd() const { return fEnd; }
    void SetStart(TControlPoint* point) { fStart = point; }
    void SetEnd(TControlPoint* point) { fEnd = point; }
    /// The number of inner control points.
    int32_t CountHandles() const {
        TControlPoint *first, *second;
        return GetHandles(first, second);
    }
    /// Draws the end point's handle at `HandleDrawPosition`: filled when selected, else hollow
    /// (the last point of an open path).
    void DrawEndHandle(TDrawingSink& sink, TPointMapper* mapper) const;
    /// Deletes this segment's start point and makes `other`'s end point its start.
    void TakeEndOf(const TSegment& other);

protected:
    /// The points in curve order (start, controls, end) into `points`; answers their count.
    int32_t GetCurvePoints(const TControlPoint* points[4]) const;

    TControlPoint* fStart;
    TControlPoint* fEnd;
};

class TLineSegment final : public TSegment {
public:
    TLineSegment(TControlPoint* start, TControlPoint* end) : TSegment(start, end) {}
    TSegment* Clone() const override;
    /// first = (copy of P0, M), second = (copy of M, copy of P1).
    TSegment* SplitAt(TSegment*& first, TSegment*& second, float t) const override;
    /// P1 - P0 for all three.
    Vector3 StartTangent() const override;
    Vector3 MiddleDirection() const override { return StartTangent(); }
    Vector3 EndTangent() const override { return StartTangent(); }
    int32_t GetHandles(TControlPoint*& first, TControlPoint*& second) const override;
    void ToFixed(FixedCurve& curve, bool collapse) const override;
    /// |P1 - P0|.
    float Length() const override;
    /// `Length` / length, 0 for a line of length 0.
    float ParameterAtLength(float length) const override;
    /// Both ends.
    void AddCurveBounds(TShapeBounds& bounds) const override;
    bool IsStraight() const override { return true; }
};

class TQuadSegment final : public TSegment {
public:
    TQuadSegment(TControlPoint* start, TControlPoint* control, TControlPoint* end)
        : TSegment(start, end), fControl(control) {}
    TSegment* Clone() const override;
    void DeletePoints() override;
    /// R = I(P0, C), S = I(C, P1), M = I(R, S): (copy of P0, R, M), (copy of M, S, copy of P1).
    TSegment* SplitAt(TSegment*& first, TSegment*& second, float t) const override;
    /// With C selected: feedback lines P0 C and C P1 and C's round handle; then P0's handle.
    void DrawHandles(TDrawingSink& sink, TPointMapper* mapper) const override;
    /// C - P0; P1 - P0 when C is near P0.
    Vector3 StartTangent() const override;
    /// P1 - P0.
    Vector3 MiddleDirection() const override;
    /// P1 - C; P1 - P0 when C is near P1.
    Vector3 EndTangent() const override;
    int32_t GetHandles(TControlPoint*& first, TControlPoint*& second) const override;
    void ToFixed(FixedCurve& curve, bool collapse) const override;
    /// C equals P0 or P1.
    bool IsStraight() const override;
    TControlPoint* GetControl() const { return fControl; }

private:
    TControlPoint* fControl;
};

class TCubicSegment final : public TSegment {
public:
    TCubicSegment(TControlPoint* start, TControlPoint* control1, TControlPoint* control2, TControlPoint* end)
        : TSegment(start, end), fControl1(control1), fControl2(control2) {}
    TSegment* Clone() const override;
    void DeletePoints() override;
    /// De Casteljau on new points: (copy of P0, R, V, M), (copy of M, W, U, copy of P1).
    TSegment* SplitAt(TSegment*& first, TSegment*& second, float t) const override;
    /// Each selected control away from its end: a feedback line to that end and a round
    /// handle (C1 first); then P0's handle.
    void DrawHandles(TDrawingSink& sink, TPointMapper* mapper) const override;
    /// C1 - P0; when C1 is near P0: C2 - P0; when C2 is near P0 too: P1 - P0.
    Vector3 StartTangent() const override;
    /// C2 - C1; P1 - P0 when C1 is near C2.
    Vector3 MiddleDirection() const override;
    /// P1 - C2; when C2 equals P1 exactly: P1 - C1; when C1 also equals C2 exactly: P1 - P0.
    Vector3 EndTangent() const override;
    int32_t GetHandles(TControlPoint*& first, TControlPoint*& second) const override;
    void ToFixed(FixedCurve& curve, bool collapse) const override;
    void Reverse() override;
    /// False when the handles lie on their ends in fixed point; else whether the chord and the
    /// handle line C1 C2 cross (`FixedLinesIntersect`).
    bool HandlesCross() const override;
    /// C1 equals P0 and C2 equals P1.
    bool IsStraight() const override;
    TControlPoint* GetControl1() const { return fControl1; }
    TControlPoint* GetControl2() const { return fControl2; }

private:
    TControlPoint* fControl1;
    TControlPoint* fControl2;
};

/// Splits `segment` at parameter `t` (de Casteljau) into two new segments of its class that
/// reuse its own start and end point records; the inner points are new, each a copy of the
/// start point (of the end point for the second half's handles) moved into place and mapped,
/// and selected when `selectNew`. The middle point is one record shared by both halves. The
/// segment itself and its handles are left to the caller.
void SplitSegment(const TSegment& segment, float t, bool selectNew, TSegment*& first, TSegment*& second);

/// The unit vector of `StartTangent`, `EndTangent` or `MiddleDirection` turned a quarter to the
/// left: (-y, x, z). A zero tangent gives a zero normal.
Vector3 SegmentStartNormal(const TSegment& segment);
Vector3 SegmentEndNormal(const TSegment& segment);
Vector3 SegmentMiddleNormal(const TSegment& segment);

/// A drawing coordinate as 16.16 fixed point, truncated toward zero and clamped to 32 bits.
int32_t ToFixedCoordinate(float value);
