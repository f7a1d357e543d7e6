/*
 * Checks how many detail levels a size gets, which level a tolerance selects and how the finest
 * tolerance follows from the extents.
 */
#include "scene/DetailLevels.h"

#include <gtest/gtest.h>

#include <vector>

namespace DetailLevelsTestFile {

TEST(DetailLevels, LevelCountDoublesTheBaseToAQuarterOfTheLargestExtent) {
    struct Case {
        float t0, largestExtent;
        int32_t levels;
    };
    const Case kCases[] = {
        {0.01f, 1.0f, 6},  // 0.01 x 2^5 = 0.32 is the first not below 0.25
        {0.01f, 0.04f, 1}, // limit 0.01 is not above t0
        {0.01f, 0.08f, 2}, // 0.02 reaches 0.02
        {0.01f, 0.0f, 1},  // a flat box
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CountDetailLevels(c.t0, c.largestExtent), c.levels) << c.t0 << " over " << c.largestExtent;
}

TEST(DetailLevels, ToleranceChoosesTheCoarsestLevelNotAboveIt) {
    const float t0 = 0.01f;
    const int32_t count = CountDetailLevels(t0, 1.0f);
    std::vector<float> tolerances;
    // Levels count from 1 but the vector from 0, so tolerances[2] is level 3.
    for (int32_t level = 1; level <= count; ++level) tolerances.push_back(DetailLevelTolerance(t0, level));
    EXPECT_FLOAT_EQ(tolerances[2], 0.04f);
    struct Case {
        float x;
        int32_t level;
    };
    // The steps run 0.01, 0.02, 0.04 up to 0.32: 0.05 drops to 0.04, an exact match keeps its
    // level, and values beyond either end clamp to level 1 or 6.
    const Case kCases[] = {{0.05f, 3}, {0, 1}, {0.005f, 1}, {0.04f, 3}, {10, 6}};
    for (const Case& c : kCases) EXPECT_EQ(ChooseDetailLevel(tolerances.data(), count, c.x), c.level) << c.x;
}

TEST(DetailLevels, BaseToleranceUsesTheMedianExtentAndAFloor) {
    // The median is 2.56, whatever the axis order, and 2.56 / 256 = 0.01; a second argument of 2
    // halves that.
    EXPECT_FLOAT_EQ(BaseTolerance({2.56f, 25.6f, 0.1f}, 1), 0.01f);
    EXPECT_FLOAT_EQ(BaseTolerance({2.56f, 25.6f, 0.1f}, 2), 0.005f);
    EXPECT_EQ(BaseTolerance({5, 0, 0}, 1), kMinimumBaseTolerance); // median extent 0
}

}  // namespace DetailLevelsTestFile
