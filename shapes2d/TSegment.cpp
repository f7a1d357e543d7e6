// shapes2d/TSegment.cpp - line, quadratic and cubic path segments.
#include "shapes2d/TSegment.h"

#include <cmath>
#include <cstdint>

namespace {

Vector3 PointDifference(const TControlPoint& to, const TControlPoint& from) {
    return {to.x - from.x, to.y - from.y, to.link - from.link};
}

FixedPoint FixedOf(const TControlPoint& point) {
    return {ToFixedCoordinate(point.x), ToFixedCoordinate(point.y)};
}

/// A new copy of `model` at u `a` + t `b`, mapped and optionally selected.
TControlPoint* SplitPointAt(const TControlPoint& model, float u, float t, Vector2 a, Vector2 b, bool select) {
    TControlPoint* point = TControlPoint::Clone(model);
    point->x = u * a.x + t * b.x;
    point->y = u * a.y + t * b.y;
    point->ApplyMapper();
    if (select) point->selected = 1;
    return point;
}

} // namespace

int32_t ToFixedCoordinate(float value) {
    const double scaled = std::trunc(double(value) * 65536.0);
    if (!(scaled > double(INT32_MIN))) return INT32_MIN; // NaN too
    if (scaled > double(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(scaled);
}

// TSegment ===================================================================================

void TSegment::DeletePoints() {
    delete fStart;
    if (fEnd != fStart) delete fEnd;
    fStart = nullptr;
    fEnd = nullptr;
}

void TSegment::Reverse() {
    TControlPoint* start = fStart;
    fStart = fEnd;
    fEnd = start;
}

void TSegment::TakeEndOf(const TSegment& other) {
    delete fStart;
    fStart = other.fEnd;
}

// TLineSegment ===============================================================================

TSegment* TLineSegment::Clone() const {
    return new TLineSegment(TControlPoint::Clone(*fStart), TControlPoint::Clone(*fEnd));
}

Vector3 TLineSegment::StartTangent() const {
    return PointDifference(*fEnd, *fStart);
}

int32_t TLineSegment::GetHandles(TControlPoint*& first, TControlPoint*& second) const {
    first = second = nullptr;
    return 0;
}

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

Vector3 TCubicSegment::StartTangent() const {
    if (!TControlPoint::IsNear(*fControl1, *fStart)) return PointDifference(*fControl1, *fStart);
    if (!TControlPoint::IsNear(*fControl2, *fStart)) return PointDifference(*fControl2, *fStart);
    return PointDifference(*fEnd, *fStart);
}

Vector3 TCubicSegment::MiddleDirection() const {
    if (TControlPoint::IsNear(*fControl1, *fControl2)) return PointDifference(*fEnd, *fStart);
    return PointDifference(*fControl2, *fControl1);
}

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
    TSegment::Reverse();
    TControlPoint* control = fControl1;
    fControl1 = fControl2;
    fControl2 = control;
}

bool TCubicSegment::IsStraight() const {
    return fControl1->x == fStart->x && fControl1->y == fStart->y && fControl2->x == fEnd->x &&
           fControl2->y == fEnd->y;
}

// Splitting ==================================================================================

void SplitSegment(const TSegment& segment, float t, bool selectNew, TSegment*& first, TSegment*& second) {
    first = second = nullptr;
    const float u = 1 - t;
    TControlPoint* p0 = segment.GetStart();
    TControlPoint* p1 = segment.GetEnd();
    const Vector2 a0 = p0->Position(), a1 = p1->Position();
    auto mix = [u, t](Vector2 a, Vector2 b) { return Vector2{u * a.x + t * b.x, u * a.y + t * b.y}; };
    TControlPoint *c1 = nullptr, *c2 = nullptr;
    switch (segment.GetHandles(c1, c2)) {
    case 0: {
        TControlPoint* m = SplitPointAt(*p0, u, t, a0, a1, selectNew);
        first = new TLineSegment(p0, m);
        second = new TLineSegment(m, p1);
        return;
    }
    case 1: {
        const Vector2 c = c1->Position();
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
        const Vector2 a = mix(a0, k1), h = mix(k1, k2), d = mix(k2, a1);
        const Vector2 b = mix(a, h), e = mix(h, d);
        TControlPoint* pa = SplitPointAt(*p0, u, t, a0, k1, selectNew);
        TControlPoint* pb = SplitPointAt(*p0, u, t, a, h, selectNew);
        TControlPoint* pm = SplitPointAt(*p0, u, t, b, e, selectNew);
        TControlPoint* pe = SplitPointAt(*p1, u, t, h, d, selectNew);
        TControlPoint* pd = SplitPointAt(*p1, u, t, k2, a1, selectNew);
        first = new TCubicSegment(p0, pa, pb, pm);
        second = new TCubicSegment(pm, pe, pd, p1);
        return;
    }
    }
}
