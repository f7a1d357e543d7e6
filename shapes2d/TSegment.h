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

class TSegment {
public:
    TSegment(TControlPoint* start, TControlPoint* end) : fStart(start), fEnd(end) {}
    virtual ~TSegment() = default;
    TSegment(const TSegment&) = delete;
    TSegment& operator=(const TSegment&) = delete;

    /// A new segment of the same class on copies of all its points (owned by the caller).
    virtual TSegment* Clone() const = 0;
    /// Deletes every point it references and clears the references.
    virtual void DeletePoints();
    /// The direction leaving the start (see the classes for the fallbacks).
    virtual Vector3 StartTangent() const = 0;
    /// The direction of the middle leg.
    virtual Vector3 MiddleDirection() const = 0;
    /// The direction arriving at the end.
    virtual Vector3 EndTangent() const = 0;
    /// The inner control points: answers their count (0, 1 or 2) and sets `first` and `second`
    /// to them (null where there is none).
    virtual int32_t GetHandles(TControlPoint*& first, TControlPoint*& second) const = 0;
    /// The 16.16 record of the own positions; with `collapse` a cubic whose handles coincide
    /// with its ends in fixed point becomes a line.
    virtual void ToFixed(FixedCurve& curve, bool collapse) const = 0;
    /// Runs the other way: start and end swap (and a cubic's handles).
    virtual void Reverse();
    /// Whether it draws as a straight line (x and y compared exactly).
    virtual bool IsStraight() const = 0;
    // FIXME: drawing into a sink, midpoint, parameter split, handle drawing, interpolation,
    // bounds, lengths, handle crossing and offsetting come with the shape editors.

    TControlPoint* GetStart() const { return fStart; }
    TControlPoint* GetEnd() const { return fEnd; }
    void SetStart(TControlPoint* point) { fStart = point; }
    void SetEnd(TControlPoint* point) { fEnd = point; }
    /// The number of inner control points.
    int32_t CountHandles() const {
        TControlPoint *first, *second;
        return GetHandles(first, second);
    }
    /// Deletes this segment's start point and makes `other`'s end point its start.
    void TakeEndOf(const TSegment& other);

protected:
    TControlPoint* fStart;
    TControlPoint* fEnd;
};

class TLineSegment final : public TSegment {
public:
    TLineSegment(TControlPoint* start, TControlPoint* end) : TSegment(start, end) {}
    TSegment* Clone() const override;
    /// P1 - P0 for all three.
    Vector3 StartTangent() const override;
    Vector3 MiddleDirection() const override { return StartTangent(); }
    Vector3 EndTangent() const override { return StartTangent(); }
    int32_t GetHandles(TControlPoint*& first, TControlPoint*& second) const override;
    void ToFixed(FixedCurve& curve, bool collapse) const override;
    bool IsStraight() const override { return true; }
};

class TQuadSegment final : public TSegment {
public:
    TQuadSegment(TControlPoint* start, TControlPoint* control, TControlPoint* end)
        : TSegment(start, end), fControl(control) {}
    TSegment* Clone() const override;
    void DeletePoints() override;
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
    /// C1 - P0; when C1 is near P0: C2 - P0; when C2 is near P0 too: P1 - P0.
    Vector3 StartTangent() const override;
    /// C2 - C1; P1 - P0 when C1 is near C2.
    Vector3 MiddleDirection() const override;
    /// P1 - C2; when C2 equals P1 exactly: P1 - C1; when C1 also equals C2 exactly: P1 - P0.
    Vector3 EndTangent() const override;
    int32_t GetHandles(TControlPoint*& first, TControlPoint*& second) const override;
    void ToFixed(FixedCurve& curve, bool collapse) const override;
    void Reverse() override;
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

/// A drawing coordinate as 16.16 fixed point, truncated toward zero and clamped to 32 bits.
int32_t ToFixedCoordinate(float value);
