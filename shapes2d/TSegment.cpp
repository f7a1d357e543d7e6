// shapes2d/TSegment.cpp - line, quadratic and cubic path segments.
#include "shapes2d/TSegment.h"

#include "draw2d/TDrawTransform.h"
#include "draw2d/TDrawingSink.h"
#include "shapes2d/SegmentIntersection.h"
#include "shapes2d/TShape2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// The link difference travels as the third component, so sums and dot products of the normals
// built from it take the link into account as well as x and y.
Vector3 PointDifference(const TControlPoint& to, const TControlPoint& from) {
    return {to.x - from.x, to.y - from.y, to.link - from.link};
}

FixedPoint FixedOf(const TControlPoint& point) {
    return {ToFixedCoordinate(point.x), ToFixedCoordinate(point.y)};
}

/// A new copy of `model` at u `a` + t `b`, mapped and optionally selected.
TControlPoint* SplitPointAt(const TControlPoint& model, float u, float t, Vector2 a, Vector2 b, bool select) {
    // `Clone` brings along whatever the model carries besides its place, so the choice of model
    // decides the new point's other properties.
    TControlPoint* point = TControlPoint::Clone(model);
    point->x = u * a.x + t * b.x;
    point->y = u * a.y + t * b.y;
    // The mapper runs after x and y are set: before that the clone still stands at the model's
    // place and would get the model's mapped position.
    point->ApplyMapper();
    // The flag is only set here, not cleared: without `select` the value the clone came with
    // stands.
    if (select) point->selected = 1;
    return point;
}

/// A new segment of the class that has `count` curve points (2, 3 or 4) on `points`.
TSegment* MakeSegmentOn(int32_t count, TControlPoint* const points[4]) {
    // The count of curve points stands for the class, as 2, 3 and 4 points belong to exactly one
    // class each. The new segment refers to the given records themselves, so the caller passes
    // points made for it.
    switch (count) {
    case 2:
        return new TLineSegment(points[0], points[1]);
    case 3:
        return new TQuadSegment(points[0], points[1], points[2]);
    default:
        return new TCubicSegment(points[0], points[1], points[2], points[3]);
    }
}

/// Draws the pieces after the current point: 1 point a line, 2 a quadratic, 3 a cubic.
void EmitPieces(TDrawingSink& sink, const Vector2* points, int32_t count) {
    switch (count) {
    case 1:
        sink.LineTo(points[0]);
        return;
    case 2:
        sink.QuadTo(points[0], points[1]);
        return;
    default:
        sink.CurveTo(points[0], points[1], points[2]);
        return;
    }
}

Vector2 OwnPosition(const TControlPoint& point) {
    return point.Position();
}

Vector2 MappedPosition(const TControlPoint& point) {
    return {point.mappedX, point.mappedY};
}

/// Draws the curve points other than the one it starts from, at the positions `position` gives:
/// forward from the start, backward from the end.
template <class Position>
void EmitCurvePoints(TDrawingSink& sink, const TControlPoint* const points[4], int32_t count, bool backward,
                     Position&& position) {
    // The point the drawing starts from is left out because the sink's current point must already
    // be there. For a cubic (count 4), forward takes points 1, 2, 3 and backward takes 2, 1, 0.
    Vector2 drawn[3];
    for (int32_t i = 1; i < count; ++i) drawn[i - 1] = position(*points[backward ? count - 1 - i : i]);
    EmitPieces(sink, drawn, count - 1);
}

/// The 16.16 record of the curve points (2 a line, 3 a quadratic, 4 a cubic) at `position`.
template <class Position>
void CurvePointsToFixed(FixedCurve& curve, const TControlPoint* const points[4], int32_t count,
                        Position&& position) {
    // Resetting first keeps values of an earlier use out of the points that a line or a quadratic
    // leaves unset. The kind is the degree: 4 points give 3.
    curve = FixedCurve{};
    curve.kind = count - 1;
    // The table lets one loop fill the separately named members in curve order.
    FixedPoint* targets[4] = {&curve.p0, &curve.p1, &curve.p2, &curve.p3};
    for (int32_t i = 0; i < count; ++i) {
        const Vector2 p = position(*points[i]);
        *targets[i] = {ToFixedCoordinate(p.x), ToFixedCoordinate(p.y)};
    }
}

// The larger side of the bounding box, in steps of 1/65536. The subtraction is done in 64 bits
// because two 32-bit coordinates can lie up to 4294967295 apart, which does not fit in 32.
int64_t LargerFixedSide(const FixedCurve& curve) {
    int32_t minX, maxX, minY, maxY;
    FixedCurveBounds(curve, minX, maxX, minY, maxY);
    return std::max(int64_t(maxX) - minX, int64_t(maxY) - minY);
}

/// One final piece of a flattened curve: its chord length in drawing units and its parameter
/// range.
struct FlatPiece {
    // A straight line between the piece's ends stands in for the curve, so the length is that of
    // the chord, not of the arc.
    double length;
    double t0, t1;
};

/// Pieces are cut while 5 units or more across and not flat; 32 levels are far below a unit, so
/// the bound only stops records that would never shrink.
constexpr int32_t kFlattenDepth = 32;

/// Calls `visit` with the pieces in order until it answers false; answers false when stopped.
template <class Visit>
bool VisitFlatPieces(const FixedCurve& curve, double t0, double t1, int32_t depth, Visit& visit) {
    // The 5 counts steps of 1/65536, about 0.00008 of a drawing unit. The size test also ends the
    // recursion for tiny pieces that the flatness test would still reject.
    if (depth < kFlattenDepth && LargerFixedSide(curve) >= 5 && !IsFixedCurveFlat(curve)) {
        FixedCurve first, second;
        SplitFixedCurve(curve, first, second);
        // The parameter range is halved along with the curve, so a piece reports parameters of the
        // whole curve: the second piece at depth 2 covers 0.25 to 0.5.
        const double middle = (t0 + t1) / 2;
        // The first half is finished before the second starts, which gives the visitor its pieces
        // in order from the start. `&&` carries a stop outwards: once a visit answers false, no
        // later piece is split or visited.
        return VisitFlatPieces(first, t0, middle, depth + 1, visit) &&
               VisitFlatPieces(second, middle, t1, depth + 1, visit);
    }
    const FixedPoint end = FixedCurveEnd(curve);
    // Converting to double before subtracting avoids a 32-bit overflow for ends far apart; the
    // division turns fixed-point steps into drawing units.
    const double dx = (double(end.x) - curve.p0.x) / 65536.0, dy = (double(end.y) - curve.p0.y) / 65536.0;
    return visit(FlatPiece{std::sqrt(dx * dx + dy * dy), t0, t1});
}

/// Extends `bounds` by the end points of the 2^levels equal parameter pieces of `curve`.
void AddFixedPieceEnds(const FixedCurve& curve, int32_t levels, TShapeBounds& bounds) {
    // Only ends are added, so the start of the whole curve is the caller's to add. The end of one
    // piece is the start of the next, and no point in between is missed.
    if (levels == 0) {
        const FixedPoint end = FixedCurveEnd(curve);
        bounds.AddPoint(float(end.x / 65536.0), float(end.y / 65536.0));
        return;
    }
    FixedCurve first, second;
    SplitFixedCurve(curve, first, second);
    AddFixedPieceEnds(first, levels - 1, bounds);
    AddFixedPieceEnds(second, levels - 1, bounds);
}

/// `direction`'s unit vector turned a quarter to the left, the link component kept.
Vector3 LeftNormal(Vector3 direction) {
    // A direction of (3, 4, 0) has the unit vector (0.6, 0.8, 0) and gives (-0.8, 0.6, 0).
    Vector3 unit;
    direction.GetUnit(unit);
    return {-unit.y, unit.x, unit.z};
}

/// Moves the own x and y of `point` by `distance` / (1 + c) along `direction`; c is not below
/// -0.5, which limits a mitred corner to twice the distance.
void MoveAlongMitre(TControlPoint& point, Vector3 direction, float c, float distance) {
    // With `direction` the sum of two unit normals and c their dot product, the moved corner keeps
    // `distance` from both legs. On a straight run c is 1 and the sum is 2n, so the point moves
    // distance / 2 * 2n, exactly the distance. At a right angle c is 0 and it moves about 1.414
    // times the distance. The floor of -0.5 also prevents a division by zero when the normals are
    // opposite (c = -1).
    const float factor = distance / (1 + std::max(c, -0.5f));
    point.x += factor * direction.x;
    point.y += factor * direction.y;
}

/// The mitre of two normals meeting at a corner.
void MoveToCorner(TControlPoint& point, Vector3 normal, Vector3 other, float distance) {
    MoveAlongMitre(point, AddVector3(normal, other), DotProduct3(normal, other), distance);
}

} // namespace

// The product is formed in double, where a float times 65536 is exact. Truncation works toward
// zero on both sides: 1.5 gives 98304 and -1.5 gives -98304. The clamps come before the cast
// because casting a double outside the 32-bit range is undefined; 40000 would scale to 2621440000
// and answers INT32_MAX.
int32_t ToFixedCoordinate(float value) {
    const double scaled = std::trunc(double(value) * 65536.0);
    // The comparison is negated because NaN fails every ordering test; written as `scaled <=
    // INT32_MIN` it would let NaN through to the cast.
    if (!(scaled > double(INT32_MIN))) return INT32_MIN; // NaN too
    if (scaled > double(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(scaled);
}

// TSegment ===================================================================================

int32_t TSegment::GetCurvePoints(const TControlPoint* points[4]) const {
    // `GetHandles` is the only class-specific step, which lets the methods built on this one serve
    // all three classes.
    TControlPoint *first, *second;
    const int32_t handles = GetHandles(first, second);
    points[0] = fStart;
    points[1] = first;
    points[2] = second;
    points[3] = nullptr;
    // The end goes in last because it overwrites the null of an absent handle. A quadratic has one
    // handle, so `points` becomes start, control, end, null; a line gives start, end, null, null.
    points[handles + 1] = fEnd;
    return handles + 2;
}

void TSegment::EmitForward(TDrawingSink& sink) const {
    const TControlPoint* points[4];
    // `points` is filled while the arguments are evaluated. The order among them does not matter,
    // since the array is passed by address and read only inside the call.
    EmitCurvePoints(sink, points, GetCurvePoints(points), false, OwnPosition);
}

void TSegment::EmitBackward(TDrawingSink& sink) const {
    const TControlPoint* points[4];
    EmitCurvePoints(sink, points, GetCurvePoints(points), true, OwnPosition);
}

// Evaluates the curve directly, without splitting it. The row of weights is chosen by the count
// less 2; a cubic with x values 0, 0, 4, 4 gives 0.375 * 4 + 0.125 * 4 = 2.
Vector3 TSegment::Midpoint() const {
    // The Bernstein weights at 1/2 of degree 1, 2 and 3.
    static constexpr float kWeights[3][4] = {
        {0.5f, 0.5f}, {0.25f, 0.5f, 0.25f}, {0.125f, 0.375f, 0.375f, 0.125f}};
    const TControlPoint* points[4];
    const int32_t count = GetCurvePoints(points);
    Vector3 middle;
    for (int32_t i = 0; i < count; ++i) {
        const float w = kWeights[count - 2][i];
        middle += Vector3{w * points[i]->x, w * points[i]->y, w * points[i]->link};
    }
    return middle;
}

// Reads the stored mapped positions and runs no mapper, so the points must have been mapped since
// they last moved.
void TSegment::EmitMappedForward(TDrawingSink& sink) const {
    const TControlPoint* points[4];
    EmitCurvePoints(sink, points, GetCurvePoints(points), false, MappedPosition);
}

void TSegment::EmitMappedBackward(TDrawingSink& sink) const {
    const TControlPoint* points[4];
    EmitCurvePoints(sink, points, GetCurvePoints(points), true, MappedPosition);
}

// The curve classes call this after their own feedback, so the start's square is drawn after the
// lines that lead to it.
void TSegment::DrawHandles(TDrawingSink& sink, TPointMapper* mapper) const {
    sink.DrawHandle(HandleDrawPosition(*fStart, mapper),
                    fStart->selected ? kDrawFilledSquare : kDrawHollowSquare);
}

void TSegment::EmitTransformed(TDrawingSink& sink, const TDrawTransform& transform, TPointMapper* mapper,
                               float value, bool backward) const {
    const TControlPoint* points[4];
    // Works from the own positions, not the stored mapped ones, so the mapper is applied once and
    // to the transformed point. The points themselves stay unchanged, which lets one segment be
    // drawn under several transforms.
    EmitCurvePoints(sink, points, GetCurvePoints(points), backward, [&](const TControlPoint& point) {
        Vector2 p = transform.ApplyCopy(point.Position());
        if (mapper) {
            // The mapper takes three inputs and gives two outputs; `value` is the same third input
            // for every point of the segment.
            const float source[3] = {p.x, p.y, value};
            float result[2] = {0, 0};
            mapper->Map(source, result, 0);
            p = {result[0], result[1]};
        }
        return p;
    });
}

TSegment* TSegment::Interpolate(const TSegment& other, float t) const {
    const TControlPoint *own[4], *others[4];
    // The count comes from this segment alone, which is why `other` must be of the same class:
    // with fewer points in `other`, the loop would reach a null entry.
    const int32_t count = GetCurvePoints(own);
    other.GetCurvePoints(others);
    TControlPoint* points[4] = {};
    for (int32_t i = 0; i < count; ++i) points[i] = TControlPoint::Interpolate(*own[i], t, *others[i]);
    return MakeSegmentOn(count, points);
}

// A Bezier curve lies within the convex hull of its points, so this box encloses the curve without
// flattening it. It may be larger than needed: a quadratic with y values 0, 10, 0 rises only to 5.
void TSegment::AddMappedHullBounds(TShapeBounds& bounds) const {
    const TControlPoint* points[4];
    const int32_t count = GetCurvePoints(points);
    for (int32_t i = 0; i < count; ++i) bounds.AddPoint(points[i]->mappedX, points[i]->mappedY);
}

void TSegment::AddHullBounds(TShapeBounds& bounds) const {
    const TControlPoint* points[4];
    const int32_t count = GetCurvePoints(points);
    for (int32_t i = 0; i < count; ++i) bounds.AddPoint(points[i]->x, points[i]->y);
}

// A cubic stays a cubic here even when its handles lie on its ends; only `ToFixed` has the choice
// to collapse it.
void TSegment::MappedToFixed(FixedCurve& curve) const {
    const TControlPoint* points[4];
    CurvePointsToFixed(curve, points, GetCurvePoints(points), MappedPosition);
}

// The classes with controls delete those first and then call this. Neighbouring segments that
// share an end point keep pointers to the deleted records, so their ends need resetting or must
// not be used again.
void TSegment::DeletePoints() {
    delete fStart;
    // One record may be both start and end, as in a closed path of one segment; the test keeps it
    // from being deleted twice.
    if (fEnd != fStart) delete fEnd;
    fStart = nullptr;
    fEnd = nullptr;
}

// Only the pointers swap; no point moves. That is enough for a line and for a quadratic, whose
// single control serves both ends, while a cubic must also swap its handles.
void TSegment::Reverse() {
    TControlPoint* start = fStart;
    fStart = fEnd;
    fEnd = start;
}

// Sums the chords of the flattened pieces, in double so that many tiny lengths are not lost in
// rounding. The visitor answers true each time, so the whole curve is covered.
float TSegment::Length() const {
    FixedCurve curve;
    ToFixed(curve, false);
    double sum = 0; // the running state belongs to the call: render threads measure segments
    auto add = [&sum](const FlatPiece& piece) {
        sum += piece.length;
        return true;
    };
    VisitFlatPieces(curve, 0, 1, 0, add);
    return float(sum);
}

// The sum of the straight legs from point to point. A curve is not longer than its control
// polygon, so this bounds the arc length from above; for a line the two are equal.
float TSegment::HullLength() const {
    const TControlPoint* points[4];
    const int32_t count = GetCurvePoints(points);
    float sum = 0;
    for (int32_t i = 1; i < count; ++i)
        sum += SubtractVector2(points[i]->Position(), points[i - 1]->Position()).Length();
    return sum;
}

// Walks the pieces with a running length until one contains `length`, then interpolates linearly
// inside it. With pieces of length 3 (t 0 to 0.5) and 5 (t 0.5 to 1), a length of 4 gives 0.5 + (4
// - 3) * 0.5 / 5 = 0.6.
float TSegment::ParameterAtLength(float length) const {
    FixedCurve curve;
    ToFixed(curve, false);
    double before = 0, answer = 0;
    auto find = [&](const FlatPiece& piece) {
        const double after = before + piece.length;
        // The interval is half open, so a piece of length 0 cannot match and the division below
        // has a positive divisor. A length equal to the whole sum matches no piece, nor does a
        // negative one; `answer` then stays 0.
        if (before <= length && length < after) {
            answer = piece.t0 + (length - before) * (piece.t1 - piece.t0) / (after - before);
            return false;
        }
        before = after;
        return true;
    };
    VisitFlatPieces(curve, 0, 1, 0, find);
    return float(answer);
}

// The control polygon is at least as long as the curve, so the estimate runs low on curves: with
// an arc of 9 and a hull of 12, the full length gives 0.75, not 1.
float TSegment::ApproxParameterAtLength(float length) const {
    const float hull = HullLength();
    return hull == 0 ? 0 : length / hull;
}

// Four halvings give 16 pieces. The points added lie on the curve, apart from fixed-point
// rounding, so the box is tighter than that of `AddHullBounds`, but a peak between two of them can
// reach slightly beyond it.
void TSegment::AddCurveBounds(TShapeBounds& bounds) const {
    bounds.AddPoint(fStart->x, fStart->y);
    FixedCurve curve;
    ToFixed(curve, false);
    AddFixedPieceEnds(curve, 4, bounds);
}

TSegment* TSegment::Offset(const TSegment* previous, const TSegment* next, float distance) const {
    TSegment* result = Clone();
    // The normals are taken from this segment and not from the clone, so moving one point does not
    // turn the direction used for the next.
    const Vector3 startNormal = SegmentStartNormal(*this), endNormal = SegmentEndNormal(*this);
    // A neighbour's normal at the shared corner makes both segments compute the same corner.
    // Without a neighbour, c is 0 and the end moves exactly `distance` along its own normal.
    if (previous)
        MoveToCorner(*result->fStart, startNormal, SegmentEndNormal(*previous), distance);
    else
        MoveAlongMitre(*result->fStart, startNormal, 0, distance);
    if (next)
        MoveToCorner(*result->fEnd, endNormal, SegmentStartNormal(*next), distance);
    else
        MoveAlongMitre(*result->fEnd, endNormal, 0, distance);
    TControlPoint *first, *second;
    switch (result->GetHandles(first, second)) {
    case 1:
        // The control moves to where the two shifted legs meet. With legs along +x and then +y and
        // the control at (10, 0), the normals are (0, 1) and (-1, 0); for distance 1 the control
        // goes to (9, 1).
        MoveToCorner(*first, startNormal, endNormal, distance);
        break;
    case 2: {
        // Each handle follows the mitre of its end's normal with the middle leg's, folded to the
        // end's side when they point apart.
        const Vector3 middleNormal = SegmentMiddleNormal(*this);
        auto moveHandle = [&](TControlPoint& handle, Vector3 endSide) {
            float c = DotProduct3(endSide, middleNormal);
            Vector3 direction = AddVector3(endSide, middleNormal);
            // Opposite normals would add up to nothing and leave the handle behind: (0, 1) and (0,
            // -1) sum to zero. Flipping the middle one gives c = 1 and direction (0, 2), so the
            // handle moves the full distance to its end's side. After the flip c is not negative,
            // and the floor in `MoveAlongMitre` has no effect.
            if (c < 0) {
                c = -c;
                direction = SubtractVector3(endSide, middleNormal);
            }
            MoveAlongMitre(handle, direction, c, distance);
        };
        moveHandle(*first, startNormal);
        moveHandle(*second, endNormal);
        break;
    }
    default:
        break;
    }
    return result;
}

void TSegment::DrawEndHandle(TDrawingSink& sink, TPointMapper* mapper) const {
    sink.DrawHandle(HandleDrawPosition(*fEnd, mapper),
                    fEnd->selected ? kDrawFilledSquare : kDrawHollowSquare);
}

// For joining two segments that meet in separate records. The old start must not be in use
// elsewhere, and it must not already be `other`'s end, since the delete would then destroy the
// point being taken. Afterwards both segments refer to one record.
void TSegment::TakeEndOf(const TSegment& other) {
    delete fStart;
    fStart = other.fEnd;
}

// TLineSegment ===============================================================================

TSegment* TLineSegment::Clone() const {
    return new TLineSegment(TControlPoint::Clone(*fStart), TControlPoint::Clone(*fEnd));
}

// The middle point is copied for the second half, so the halves share no record and `DeletePoints`
// can be called on both. `SplitSegment` differs: its halves share the middle.
TSegment* TLineSegment::SplitAt(TSegment*& first, TSegment*& second, float t) const {
    TControlPoint* middle = TControlPoint::Interpolate(*fStart, t, *fEnd);
    first = new TLineSegment(TControlPoint::Clone(*fStart), middle);
    second = new TLineSegment(TControlPoint::Clone(*middle), TControlPoint::Clone(*fEnd));
    return second;
}

float TLineSegment::Length() const {
    return SubtractVector2(fEnd->Position(), fStart->Position()).Length();
}

// The quotient is not limited to 1: a length of 15 on a line of 10 gives 1.5.
float TLineSegment::ParameterAtLength(float length) const {
    const float total = Length();
    return total == 0 ? 0 : length / total;
}

void TLineSegment::AddCurveBounds(TShapeBounds& bounds) const {
    bounds.AddPoint(fStart->x, fStart->y);
    bounds.AddPoint(fEnd->x, fEnd->y);
}

Vector3 TLineSegment::StartTangent() const {
    return PointDifference(*fEnd, *fStart);
}

int32_t TLineSegment::GetHandles(TControlPoint*& first, TControlPoint*& second) const {
    first = second = nullptr;
    return 0;
}

// The collapse flag has no name because a line has nothing to collapse.
void TLineSegment::ToFixed(FixedCurve& curve, bool) const {
    curve = FixedCurve{};
    curve.kind = kFixedLine;
    curve.p0 = FixedOf(*fStart);
    curve.p1 = FixedOf(*fEnd);
}

// TQuadSegment ===============================================================================

TSegment* TQuadSegment::Clone() const {
    return new TQuadSegment(TControlPoint::Clone(*fStart), TControlPoint::Clone(*fControl),
                            TControlPoint::Clone(*fEnd));
}

void TQuadSegment::DeletePoints() {
    delete fControl;
    fControl = nullptr;
    TSegment::DeletePoints();
}

// With x values 0, 4, 8 and t = 0.5, r is at 2, s at 6 and m at 4. These three records go straight
// into the halves; only the ends and the second use of m are cloned.
TSegment* TQuadSegment::SplitAt(TSegment*& first, TSegment*& second, float t) const {
    TControlPoint* r = TControlPoint::Interpolate(*fStart, t, *fControl);
    TControlPoint* s = TControlPoint::Interpolate(*fControl, t, *fEnd);
    TControlPoint* m = TControlPoint::Interpolate(*r, t, *s);
    first = new TQuadSegment(TControlPoint::Clone(*fStart), r, m);
    second = new TQuadSegment(TControlPoint::Clone(*m), s, TControlPoint::Clone(*fEnd));
    return second;
}

void TQuadSegment::DrawHandles(TDrawingSink& sink, TPointMapper* mapper) const {
    // The single control belongs to both ends, so both legs are drawn to it. The positions come
    // from `HandleDrawPosition`, which keeps lines and handle together under a mapper.
    if (fControl->selected) {
        const Vector2 control = HandleDrawPosition(*fControl, mapper);
        sink.DrawFeedbackLine(HandleDrawPosition(*fStart, mapper), control);
        sink.DrawFeedbackLine(control, HandleDrawPosition(*fEnd, mapper));
        sink.DrawHandle(control, kDrawFilledCircle);
    }
    TSegment::DrawHandles(sink, mapper);
}

// A leg of almost no length has no usable direction, so the chord takes its place.
Vector3 TQuadSegment::StartTangent() const {
    if (TControlPoint::IsNear(*fControl, *fStart)) return PointDifference(*fEnd, *fStart);
    return PointDifference(*fControl, *fStart);
}

Vector3 TQuadSegment::MiddleDirection() const {
    return PointDifference(*fEnd, *fStart);
}

Vector3 TQuadSegment::EndTangent() const {
    if (TControlPoint::IsNear(*fControl, *fEnd)) return PointDifference(*fEnd, *fStart);
    return PointDifference(*fEnd, *fControl);
}

int32_t TQuadSegment::GetHandles(TControlPoint*& first, TControlPoint*& second) const {
    first = fControl;
    second = nullptr;
    return 1;
}

void TQuadSegment::ToFixed(FixedCurve& curve, bool) const {
    curve = FixedCurve{};
    curve.kind = kFixedQuadratic;
    curve.p0 = FixedOf(*fStart);
    curve.p1 = FixedOf(*fControl);
    curve.p2 = FixedOf(*fEnd);
}

// Only a control lying on an end counts. One elsewhere on the chord, such as (5, 0) between (0, 0)
// and (10, 0), answers false although the curve is straight.
bool TQuadSegment::IsStraight() const {
    auto sameXY = [](const TControlPoint& a, const TControlPoint& b) { return a.x == b.x && a.y == b.y; };
    return sameXY(*fControl, *fStart) || sameXY(*fControl, *fEnd);
}

// TCubicSegment ==============================================================================

TSegment* TCubicSegment::Clone() const {
    return new TCubicSegment(TControlPoint::Clone(*fStart), TControlPoint::Clone(*fControl1),
                             TControlPoint::Clone(*fControl2), TControlPoint::Clone(*fEnd));
}

void TCubicSegment::DeletePoints() {
    delete fControl1;
    delete fControl2;
    fControl1 = fControl2 = nullptr;
    TSegment::DeletePoints();
}

// With x values 0, 4, 8, 12 and t = 0.5: r = 2, s = 6, u = 10, then v = 4, w = 8, and m = 6.
TSegment* TCubicSegment::SplitAt(TSegment*& first, TSegment*& second, float t) const {
    TControlPoint* r = TControlPoint::Interpolate(*fStart, t, *fControl1);
    // s lies between the two handles and becomes a point of neither half, so it is freed on
    // return; the other new points pass into the halves.
    std::unique_ptr<TControlPoint> s(TControlPoint::Interpolate(*fControl1, t, *fControl2));
    TControlPoint* u = TControlPoint::Interpolate(*fControl2, t, *fEnd);
    TControlPoint* v = TControlPoint::Interpolate(*r, t, *s);
    TControlPoint* w = TControlPoint::Interpolate(*s, t, *u);
    TControlPoint* m = TControlPoint::Interpolate(*v, t, *w);
    first = new TCubicSegment(TControlPoint::Clone(*fStart), r, v, m);
    second = new TCubicSegment(TControlPoint::Clone(*m), w, u, TControlPoint::Clone(*fEnd));
    return second;
}

void TCubicSegment::DrawHandles(TDrawingSink& sink, TPointMapper* mapper) const {
    // A handle lying on its end point is not drawn: the end's own handle stands for it.
    if (fControl1->selected && !TControlPoint::IsNear(*fControl1, *fStart)) {
        const Vector2 control = HandleDrawPosition(*fControl1, mapper);
        sink.DrawFeedbackLine(HandleDrawPosition(*fStart, mapper), control);
        sink.DrawHandle(control, kDrawFilledCircle);
    }
    if (fControl2->selected && !TControlPoint::IsNear(*fControl2, *fEnd)) {
        const Vector2 control = HandleDrawPosition(*fControl2, mapper);
        sink.DrawFeedbackLine(control, HandleDrawPosition(*fEnd, mapper));
        sink.DrawHandle(control, kDrawFilledCircle);
    }
    TSegment::DrawHandles(sink, mapper);
}

bool TCubicSegment::HandlesCross() const {
    const FixedPoint p0 = FixedOf(*fStart), c1 = FixedOf(*fControl1), c2 = FixedOf(*fControl2),
                     p1 = FixedOf(*fEnd);
    // With both handles on their ends, the handle line is the chord itself and the intersection
    // test would compare a line with its own copy.
    if (c1 == p0 && c2 == p1) return false;
    FixedCurve chord, handles;
    chord.p0 = p0;
    chord.p1 = p1;
    handles.p0 = c1;
    handles.p1 = c2;
    return FixedLinesIntersect(chord, handles) >= 0;
}

// The nearest point that is clear of the start sets the direction: first handle, second handle,
// then the end.
Vector3 TCubicSegment::StartTangent() const {
    if (!TControlPoint::IsNear(*fControl1, *fStart)) return PointDifference(*fControl1, *fStart);
    if (!TControlPoint::IsNear(*fControl2, *fStart)) return PointDifference(*fControl2, *fStart);
    return PointDifference(*fEnd, *fStart);
}

Vector3 TCubicSegment::MiddleDirection() const {
    if (TControlPoint::IsNear(*fControl1, *fControl2)) return PointDifference(*fEnd, *fStart);
    return PointDifference(*fControl2, *fControl1);
}

// The tests are `IsSame`, where `StartTangent` uses `IsNear`, so a handle very close to the end
// but not on it still sets the direction here. In the second test C2 is already known to lie on
// the end, so comparing C1 with C2 also tells whether C1 lies there.
Vector3 TCubicSegment::EndTangent() const {
    if (!TControlPoint::IsSame(*fControl2, *fEnd)) return PointDifference(*fEnd, *fControl2);
    if (!TControlPoint::IsSame(*fControl1, *fControl2)) return PointDifference(*fEnd, *fControl1);
    return PointDifference(*fEnd, *fStart);
}

int32_t TCubicSegment::GetHandles(TControlPoint*& first, TControlPoint*& second) const {
    first = fControl1;
    second = fControl2;
    return 2;
}

void TCubicSegment::ToFixed(FixedCurve& curve, bool collapse) const {
    curve = FixedCurve{};
    const FixedPoint p0 = FixedOf(*fStart), c1 = FixedOf(*fControl1), c2 = FixedOf(*fControl2),
                     p1 = FixedOf(*fEnd);
    // Compared after conversion, so a handle within the same 1/65536 step as its end collapses
    // too: 0.00001 and 0 both become 0. `IsStraight` compares the floats and would tell these
    // apart.
    if (collapse && c1 == p0 && c2 == p1) {
        curve.kind = kFixedLine;
        curve.p0 = p0;
        curve.p1 = p1;
        return;
    }
    curve.kind = kFixedCubic;
    curve.p0 = p0;
    curve.p1 = c1;
    curve.p2 = c2;
    curve.p3 = p1;
}

void TCubicSegment::Reverse() {
    // Ends and handles must swap together; with the ends alone swapped, each handle would pull at
    // the wrong end and the curve would change shape.
    TSegment::Reverse();
    TControlPoint* control = fControl1;
    fControl1 = fControl2;
    fControl2 = control;
}

bool TCubicSegment::IsStraight() const {
    return fControl1->x == fStart->x && fControl1->y == fStart->y && fControl2->x == fEnd->x &&
           fControl2->y == fEnd->y;
}

// Normals ====================================================================================

Vector3 SegmentStartNormal(const TSegment& segment) {
    // The side depends on the direction of travel: after `Reverse` the normals point the other
    // way, and `Offset` with the same distance moves to the opposite side.
    return LeftNormal(segment.StartTangent());
}

Vector3 SegmentEndNormal(const TSegment& segment) {
    return LeftNormal(segment.EndTangent());
}

Vector3 SegmentMiddleNormal(const TSegment& segment) {
    return LeftNormal(segment.MiddleDirection());
}

// Splitting ==================================================================================

void SplitSegment(const TSegment& segment, float t, bool selectNew, TSegment*& first, TSegment*& second) {
    first = second = nullptr;
    const float u = 1 - t;
    // Both halves take over these end records while `segment` still refers to them, so
    // `DeletePoints` on it afterwards would destroy points the halves use. The old handles belong
    // to neither half.
    TControlPoint* p0 = segment.GetStart();
    TControlPoint* p1 = segment.GetEnd();
    const Vector2 a0 = p0->Position(), a1 = p1->Position();
    // Intermediate positions are kept as plain vectors, so point records are made only for places
    // that end up in a half.
    auto mix = [u, t](Vector2 a, Vector2 b) { return Vector2{u * a.x + t * b.x, u * a.y + t * b.y}; };
    TControlPoint *c1 = nullptr, *c2 = nullptr;
    switch (segment.GetHandles(c1, c2)) {
    case 0: {
        // One record serves as the end of the first half and the start of the second, so moving it
        // moves both.
        TControlPoint* m = SplitPointAt(*p0, u, t, a0, a1, selectNew);
        first = new TLineSegment(p0, m);
        second = new TLineSegment(m, p1);
        return;
    }
    case 1: {
        const Vector2 c = c1->Position();
        // With x values 0, 4, 8 and t = 0.25, a = 1 and b = 5, and the middle falls at 0.75 * 1 +
        // 0.25 * 5 = 2.
        const Vector2 a = mix(a0, c), b = mix(c, a1);
        TControlPoint* pa = SplitPointAt(*p0, u, t, a0, c, selectNew);
        TControlPoint* pm = SplitPointAt(*p0, u, t, a, b, selectNew);
        TControlPoint* pb = SplitPointAt(*p1, u, t, c, a1, selectNew);
        first = new TQuadSegment(p0, pa, pm);
        second = new TQuadSegment(pm, pb, p1);
        return;
    }
    default: {
        const Vector2 k1 = c1->Position(), k2 = c2->Position();
        // a, h and d divide the three legs, b and e divide the lines between those, and the middle
        // divides b to e. h serves only as a step and gets no record, like s in
        // `TCubicSegment::SplitAt`.
        const Vector2 a = mix(a0, k1), h = mix(k1, k2), d = mix(k2, a1);
        const Vector2 b = mix(a, h), e = mix(h, d);
        TControlPoint* pa = SplitPointAt(*p0, u, t, a0, k1, selectNew);
        TControlPoint* pb = SplitPointAt(*p0, u, t, a, h, selectNew);
        TControlPoint* pm = SplitPointAt(*p0, u, t, b, e, selectNew);
        // The second half's handles are modelled on the end point and the rest on the start, so
        // each handle resembles the original end on its side.
        TControlPoint* pe = SplitPointAt(*p1, u, t, h, d, selectNew);
        TControlPoint* pd = SplitPointAt(*p1, u, t, k2, a1, selectNew);
        first = new TCubicSegment(p0, pa, pb, pm);
        second = new TCubicSegment(pm, pe, pd, p1);
        return;
    }
    }
}
