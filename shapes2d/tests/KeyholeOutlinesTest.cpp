// Tests of the direction rescaling.
#include "shapes2d/KeyholeOutlines.h"

#include <gtest/gtest.h>

namespace KeyholeOutlinesTestFile {

TEST(ScaleVectorToUnitRange, HalvesOrDoublesIntoRange) {
    struct Case {
        Vector3 in, out;
    };
    const Case kCases[] = {
        {{3, -1, 0}, {0.75f, -0.25f, 0}},
        {{0.01f, 0, 0}, {0.01f * 32, 0, 0}},
        {{0.5f, 0.1f, 0}, {0.5f, 0.1f, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{-1000, 250, 2}, {-0.9765625f, 0.244140625f, 0.001953125f}},
    };
    for (const Case& c : kCases) {
        Vector3 v = c.in;
        ScaleVectorToUnitRange(v);
        EXPECT_EQ(c.out, v) << c.in;
    }
}

}  // namespace KeyholeOutlinesTestFile
