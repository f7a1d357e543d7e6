/*
 * Checks RayQuery::DetailAt against 1 + 0.5 * (t - 2), cut off at zero: t = 6 gives 3, and t = -10
 * would give -5 but yields 0.
 */
#include "interfaces/RayHit.h"

#include <gtest/gtest.h>

namespace RayHitTestFile {

namespace {

TEST(RayQuery, DetailGrowsFromTheOffsetAndIsNeverNegative) {
    RayQuery ray;
    ray.detailOffset = 2;
    ray.detailScale = 0.5f;
    ray.detailBase = 1;
    struct Case {
        float t;
        float detail;
    };
    for (const Case c : {Case{2, 1}, Case{6, 3}, Case{1, 0.5f}, Case{-10, 0}}) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(c.detail, ray.DetailAt(c.t));
    }
}

} // namespace

}  // namespace RayHitTestFile
