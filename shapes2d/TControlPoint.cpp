// shapes2d/TControlPoint.cpp - control point records.
#include "shapes2d/TControlPoint.h"

#include "draw2d/TDrawTransform.h"

#include <cmath>

namespace {

/// The mapper's image of the point's own x, y and link value.
Vector2 MapOwnPosition(const TControlPoint& point, TPointMapper& mapper) {
    const float source[3] = {point.x, point.y, point.link};
    // Starts at zero, so a mapper that writes nothing yields the origin rather than undefined
    // values.
    float result[2] = {0, 0};
    mapper.Map(source, result, 0);
    return {result[0], result[1]};
}

} // namespace

void TControlPoint::SetXY(float newX, float newY) {
    // Must come before the assignments, as it clears every field, including the selection and the
    // mapper. MoveTo is the way to move a point and keep those.
    Reset();
    x = newX;
    y = newY;
}

void TControlPoint::MoveTo(Vector2 p, bool remap) {
    x = p.x;
    y = p.y;
    // Without remap the mapped position stays that of the old place until ApplyMapper runs.
    if (remap) ApplyMapper();
}

void TControlPoint::SetMapper(TPointMapper* newMapper, bool remap) {
    mapper = newMapper;
    if (remap) ApplyMapper();
}

void TControlPoint::ApplyMapper() {
    if (!mapper) {
        mappedX = x;
        mappedY = y;
        return;
    }
    const Vector2 mapped = MapOwnPosition(*this, *mapper);
    mappedX = mapped.x;
    mappedY = mapped.y;
}

void TControlPoint::TransformBy(const TDrawTransform& transform, bool remap) {
    // Works on a local copy because Apply changes its argument in place.
    Vector2 p{x, y};
    transform.Apply(p);
    x = p.x;
    y = p.y;
    if (remap) ApplyMapper();
}

TControlPoint* TControlPoint::Clone(const TControlPoint& point) {
    return new TControlPoint(point);
}

TControlPoint* TControlPoint::Interpolate(const TControlPoint& a, float t, const TControlPoint& b) {
    // Starting from a copy gives the result the selection and mapper of a; those of b are ignored.
    auto* result = new TControlPoint(a);
    auto blend = [t](float from, float to) {
        // For 2 and 6 at one half this is 2 - 1 + 3 = 4. Values of t outside 0 to 1 extrapolate.
        return t == 0.5f ? from - 0.5f * from + 0.5f * to : from + t * (to - from);
    };
    result->x = blend(a.x, b.x);
    result->y = blend(a.y, b.y);
    result->link = blend(a.link, b.link);
    result->mappedX = blend(a.mappedX, b.mappedX);
    result->mappedY = blend(a.mappedY, b.mappedY);
    return result;
}

bool TControlPoint::IsNear(const TControlPoint& a, const TControlPoint& b) {
    // A difference of exactly the limit is not near. Selection, mapper and mapped position play no
    // part.
    return std::fabs(a.x - b.x) < kControlPointNear && std::fabs(a.y - b.y) < kControlPointNear &&
           std::fabs(a.link - b.link) < kControlPointNear;
}

Vector2 HandleDrawPosition(const TControlPoint& point, TPointMapper* mapper) {
    if (!mapper) return {point.mappedX, point.mappedY};
    // The given mapper takes precedence over the point's own, and the stored mapped position is
    // not updated.
    return MapOwnPosition(point, *mapper);
}
