// shading/SpherePoint.cpp - the trackball sphere's point under a view-plane point.
#include "shading/SpherePoint.h"

#include <cmath>

Vector3 SpherePointFromView(Vector2 centre, Vector2 point, float radius) {
    const float x = point.x - centre.x;
    const float y = point.y - centre.y;
    const float rest = radius * radius - x * x - y * y;
    Vector3 direction{x, y, rest > 0 ? std::sqrt(rest) : 0.0f};
    direction.Normalize();
    return direction;
}
