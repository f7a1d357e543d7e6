// framework/KColorCube.h - matching 16-bit colours to the 6 x 6 x 6 colour cube of palette
// displays, as two cube colours and a mixing weight that the platform port dithers.
//
// Each channel has the cube levels 0, 13107, 26214, 39321, 52428 and 65535 (level x 13107).
// Within one cube cell a colour is matched to a blend of two of the cell's corners: corner flags
// 1, 2 and 4 raise red, green and blue by one level. The table holds, for 9 x 9 x 9 lattice
// points of the lowest cell, the two corners and the weight (0..4 eighths of the second corner
// dithered into the first) of the closest blend.
#pragma once

#include "framework/KUIDefaults.h"

#include <cstdint>
#include <memory>

/// The cube colour at the levels (0..5) raised by the corner flags.
RGBColor16 ColorCubeLevelToRGB(int32_t redLevel, int32_t greenLevel, int32_t blueLevel, uint8_t cornerFlags);
/// The largest absolute difference of the three components.
int32_t ColorDistance(const RGBColor16& a, const RGBColor16& b);
/// ((8 - w) x a + w x b) / 8, rounded down.
int32_t BlendEighths(int32_t a, int32_t b, int32_t w);

/// The matching table. Main thread only.
class KColorCube {
public:
    /// Builds the table (without it, when memory is short, matching answers the colour itself).
    KColorCube();
    KColorCube(const KColorCube&) = delete;
    KColorCube& operator=(const KColorCube&) = delete;

    /// The two cube colours around `color` and the weight 0..4: the port fills with `weight`
    /// eighths of `second` dithered into `first`. Without a table both are the colour and the
    /// weight is 0.
    int16_t MatchColor(const RGBColor16& color, RGBColor16& first, RGBColor16& second) const;

private:
    /// One lattice point's best blend: the two corners' flags and the weight.
    struct Entry {
        uint8_t first = 0, second = 0, weight = 0;
    };
    std::unique_ptr<Entry[]> fTable; ///< 729 entries, r index x 81 + g index x 9 + b index
};
