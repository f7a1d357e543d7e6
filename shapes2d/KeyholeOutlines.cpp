// shapes2d/KeyholeOutlines.cpp - direction rescaling.
#include "shapes2d/KeyholeOutlines.h"

#include <cmath>

void ScaleVectorToUnitRange(Vector3& v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
    auto outside = [](const Vector3& w) {
        return std::fabs(w.x) > 1 || std::fabs(w.y) > 1 || std::fabs(w.z) > 1;
    };
    auto small = [](const Vector3& w) {
        return std::fabs(w.x) < 0.25f && std::fabs(w.y) < 0.25f && std::fabs(w.z) < 0.25f;
    };
    while (outside(v)) v = {std::ldexp(v.x, -1), std::ldexp(v.y, -1), std::ldexp(v.z, -1)};
    if (v.x == 0 && v.y == 0 && v.z == 0) return;
    while (small(v)) v = {std::ldexp(v.x, 1), std::ldexp(v.y, 1), std::ldexp(v.z, 1)};
}
