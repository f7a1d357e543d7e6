// scene/DetailLevels.h - the detail levels of a primitive's tessellation.
//
// A primitive tessellates at a ladder of tolerances: a base tolerance t0 from its bounding box
// and fidelity, doubled level by level until a quarter of its largest extent is reached. These
// are the rules; the primitive base keeps the table of tolerances and the facet set of each level.
#pragma once

#include "foundation/Vector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

/// The smallest base tolerance: 1/4096.
constexpr float kMinimumBaseTolerance = 0.000244140625f;

/// The base tolerance t0 of a box of extents `size`: the median extent / (256 x fidelity),
/// raised to 1/4096 when below it.
inline float BaseTolerance(Vector3 size, float fidelity) {
    const float median = std::max(std::min(size.x, size.y), std::min(std::max(size.x, size.y), size.z));
    const float t0 = median / (256 * fidelity);
    return t0 < kMinimumBaseTolerance ? kMinimumBaseTolerance : t0;
}

/// The number of detail levels: 1 when a quarter of the largest extent is not above t0, else
/// the smallest n with t0 x 2^(n-1) >= that quarter.
inline int32_t CountDetailLevels(float t0, float largestExtent) {
    const float limit = 0.25f * largestExtent;
    if (!(limit > t0) || !(t0 > 0)) return 1;
    int32_t count = 1;
    for (float tolerance = t0; tolerance < limit; tolerance *= 2) ++count;
    return count;
}

/// The tolerance of level `level` (1-based): t0 x 2^(level-1).
inline float DetailLevelTolerance(float t0, int32_t level) {
    return std::ldexp(t0, level - 1);
}

/// The coarsest level whose tolerance does not exceed `x` (level 1 when even that one does, when
/// x is 0 or when there is one level); `tolerances[i - 1]` is the tolerance of level i.
inline int32_t ChooseDetailLevel(const float* tolerances, int32_t count, float x) {
    if (x == 0 || count <= 1) return 1;
    int32_t level = 1;
    while (level < count && x >= tolerances[level]) ++level;
    return level;
}
