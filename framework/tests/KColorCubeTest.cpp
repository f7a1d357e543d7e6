/*
 * Checks the colour arithmetic of the cube by hand-worked numbers, then the matching built on it.
 * A level is a multiple of 13107, so 0 to 5 spans 0 to 65535. MatchColor fills two cube colours
 * and returns a weight, which BlendEighths turns back into a channel value.
 */
#include "framework/KColorCube.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace KColorCubeTestFile {

TEST(KColorCube, LevelsCornersDistancesAndBlends) {
    EXPECT_EQ((RGBColor16{0, 0, 0}), ColorCubeLevelToRGB(0, 0, 0, 0));
    EXPECT_EQ((RGBColor16{13107, 26214, 39321}), ColorCubeLevelToRGB(1, 2, 3, 0));
    // The last argument raises single channels by one level: 1 is red, 4 is blue, so levels 1, 2,
    // 3 become 2, 2, 4.
    EXPECT_EQ((RGBColor16{26214, 26214, 52428}), ColorCubeLevelToRGB(1, 2, 3, 1 | 4));
    EXPECT_EQ((RGBColor16{65535, 65535, 65535}), ColorCubeLevelToRGB(4, 4, 4, 7));
    // The distance is the largest channel difference, here the 7 of 7, 5 and 1, not their sum.
    EXPECT_EQ(7, ColorDistance({10, 20, 30}, {3, 25, 31}));
    EXPECT_EQ(65535, ColorDistance({0, 0, 65535}, {0, 0, 0}));
    EXPECT_EQ(0, BlendEighths(0, 13107, 0));
    EXPECT_EQ(6553, BlendEighths(0, 13107, 4));
    // Six eighths of the way from 13107 to 0 leaves 3276.75, cut to 3276.
    EXPECT_EQ(3276, BlendEighths(13107, 0, 6));
}

TEST(KColorCube, ColoursOnTheCubeMatchThemselvesWithWeightZero) {
    const KColorCube cube;
    const uint16_t kLevels[] = {0, 0x3333, 0x6666, 0x9999, 0xCCCC, 0xFFFF};
    for (uint16_t red : kLevels) {
        for (uint16_t blue : kLevels) {
            for (uint16_t green : {uint16_t(0x6666), red}) {
                const RGBColor16 color{red, green, blue};
                RGBColor16 first, second;
                EXPECT_EQ(0, cube.MatchColor(color, first, second)) << red << " " << green << " " << blue;
                EXPECT_EQ(color, first) << red << " " << green << " " << blue;
            }
        }
    }
}

TEST(KColorCube, ColoursBetweenLevelsBlendTheCellsCorners) {
    const KColorCube cube;
    struct Case {
        RGBColor16 color, first, second;
        int16_t weight;
    };
    const Case kCases[] = {
        // Half-way between two greys: half of each.
        {{6553, 6553, 6553}, {13107, 13107, 13107}, {0, 0, 0}, 4},
        {{0x6666 + 6553, 0x6666 + 6553, 0x6666 + 6553}, {39321, 39321, 39321}, {26214, 26214, 26214}, 4},
        // Half-way in red only.
        {{6553, 0, 0}, {13107, 0, 0}, {0, 0, 0}, 4},
    };
    for (const Case& c : kCases) {
        RGBColor16 first, second;
        EXPECT_EQ(c.weight, cube.MatchColor(c.color, first, second)) << c.color.red;
        EXPECT_EQ(c.first, first) << c.color.red;
        EXPECT_EQ(c.second, second) << c.color.red;
        // The port fills with `weight` eighths of the second colour in the first.
        EXPECT_LE(std::abs(BlendEighths(first.red, second.red, c.weight) - c.color.red), 1638);
    }
}

}  // namespace KColorCubeTestFile
