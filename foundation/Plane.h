// Planes in 3D: a unit normal n and an offset d; the plane holds the points p with
// n.p + d = 0, and n.p + d is the signed distance of p (positive on the side n points to).
#pragma once

#include "foundation/Vector.h"

#include <cmath>
#include <iosfwd>

/// A plane with a unit normal.
struct Plane3 {
    Vector3 normal;
    float d = 0;

    /// Stores the unit vector of `n` (a zero vector is stored as it is) and d unchanged.
    void Set(Vector3 n, float offset) {
        n.GetUnit(normal);
        d = offset;
    }
    /// The signed distance n.p + d.
    constexpr float Distance(Vector3 p) const { return DotProduct3(normal, p) + d; }
    /// Moves the plane along its normal so that it passes through p.
    constexpr void PassThrough(Vector3 p) { d -= Distance(p); }
    /// The foot of p on the plane: p - distance . n.
    constexpr Vector3 Project(Vector3 p) const { return SubtractVector3(p, normal.Scaled(Distance(p))); }
    /// Where the line through `point` along `direction` meets the plane, written to `result`.
    /// A direction within 2^-14 of parallel gives the point itself and false. Otherwise the
    /// meeting point is written and the answer is true when it lies on the side `direction`
    /// points to (or at the point itself), false when it lies behind.
    bool IntersectLine(Vector3 point, Vector3 direction, Vector3& result) const {
        const float a = DotProduct3(direction, normal);
        if (std::fabs(a) <= 0.00006103515625f) {
            result = point;
            return false;
        }
        const float c = Distance(point) / a;
        result = SubtractVector3(point, direction.Scaled(c));
        return c <= 0;
    }
};

std::ostream& operator<<(std::ostream& out, const Plane3& plane);
