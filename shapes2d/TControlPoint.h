// shapes2d/TControlPoint.h - the point records of 2D paths and the point mapper they consult.
//
// Every end point, curve handle and open-path end handle is a `TControlPoint`: its own position,
// a link value (the third coordinate handed to the mapper) and the position the mapper made of
// it. Points are plain records owned by the path that references them (see TPathShape.h).
#pragma once

#include "foundation/Vector.h"

#include <cstdint>

class TDrawTransform;

/// Maps drawing points into the space a drawing is shown or used in. Provided by the modelers.
class TPointMapper {
public:
    /// source: x, y, link value; result: mapped x, y. `flag` is 0 in every call of the shapes.
    virtual void Map(const float source[3], float result[2], int32_t flag) = 0;
    /// The way back from a shown point to a drawing point.
    virtual void Unmap(const float source[3], float result[2], int32_t flag) = 0;

protected:
    ~TPointMapper() = default;
};

/// Two points are the same point when x, y and link value each differ by less than this.
constexpr float kControlPointNear = 1.0f / 16384.0f;

struct TControlPoint {
    float x = 0;
    float y = 0;
    float link = 0;
    uint8_t selected = 0;
    float mappedX = 0;
    float mappedY = 0;
    /// Not owned; null: the mapped position is the own position.
    TPointMapper* mapper = nullptr;

    /// All fields zero, no mapper.
    void Reset() { *this = TControlPoint{}; }
    /// Own position from `p`; link 0, not selected, mapped position 0, no mapper.
    void Set(Vector2 p) { SetXY(p.x, p.y); }
    void SetXY(float newX, float newY);
    /// Own position from `p`; with `remap`, `ApplyMapper`.
    void MoveTo(Vector2 p, bool remap);
    void SetMapper(TPointMapper* newMapper, bool remap);
    /// Mapped position from the mapper, or the own position without one.
    void ApplyMapper();
    /// Own position through `transform` (`TDrawTransform::Apply`); the link value is kept. With
    /// `remap`, `ApplyMapper`.
    void TransformBy(const TDrawTransform& transform, bool remap);
    Vector2 Position() const { return {x, y}; }

    /// A new record with every field copied (owned by the caller).
    static TControlPoint* Clone(const TControlPoint& point);
    /// A new record: a copy of `a` whose x, y, link and mapped position lie at `t` between a and
    /// b (at exactly 0.5: a - 0.5 a + 0.5 b). The mapper is not called.
    static TControlPoint* Interpolate(const TControlPoint& a, float t, const TControlPoint& b);
    /// |a - b| below 2^-14 on x, y and link value.
    static bool IsNear(const TControlPoint& a, const TControlPoint& b);
    /// x, y and link value exactly equal.
    static bool IsSame(const TControlPoint& a, const TControlPoint& b) {
        return a.x == b.x && a.y == b.y && a.link == b.link;
    }
};

/// Where a point's handle is drawn: with `mapper`, its map of the own x, y and link value;
/// without, the point's mapped position.
Vector2 HandleDrawPosition(const TControlPoint& point, TPointMapper* mapper);
