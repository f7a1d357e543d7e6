// framework/KColorCube.cpp - the colour cube's matching table.
#include "framework/KColorCube.h"

#include "foundation/Failure.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Turns a 16-bit colour into two cube colours and a mixing weight. The constructor does the slow
// search once, storing the nearest blend for each lattice point of the lowest cell. MatchColor
// then only splits a colour into cell levels and lattice indexes; as the cells are equally large,
// the lowest cell's entries serve them all. Both must index the table in the same order, red
// slowest and blue fastest.
constexpr int32_t kLevelStep = 13107; // 0xFFFF / 5
constexpr int32_t kLatticeSteps = 9;
constexpr int32_t kLatticeStep = 1638; // the lattice's component step within the lowest cell
// Weights above 4 would add nothing: weight 5 of a pair equals weight 3 of the same pair swapped,
// and both orders are candidates.
constexpr int32_t kMaxWeight = 4;

int32_t Component(const RGBColor16& color, int channel) {
    return channel == 0 ? color.red : channel == 1 ? color.green : color.blue;
}

// Whether a later candidate at the same distance replaces the best so far: weight 0 always wins,
// then 4, then 2; 1 and 3 never replace.
bool PreferOnTie(int32_t weight, int32_t bestWeight) {
    // A solid corner needs no mixing, so weight 0 beats equally close blends. Equal weights of 0,
    // 2 or 4 also replace, so the last such candidate wins.
    switch (weight) {
    case 0: return true;
    case 4: return bestWeight != 0;
    case 2: return bestWeight != 0 && bestWeight != 4;
    default: return false;
    }
}

} // namespace

RGBColor16 ColorCubeLevelToRGB(int32_t redLevel, int32_t greenLevel, int32_t blueLevel, uint8_t cornerFlags) {
    auto component = [](int32_t level, bool raised) {
        // A raised channel needs a level of at most 4 (52428 + 13107 = 65535); raising level 5
        // would wrap in 16 bits.
        return uint16_t(level * kLevelStep + (raised ? kLevelStep : 0));
    };
    return {component(redLevel, cornerFlags & 1), component(greenLevel, cornerFlags & 2),
            component(blueLevel, cornerFlags & 4)};
}

int32_t ColorDistance(const RGBColor16& a, const RGBColor16& b) {
    int32_t largest = 0;
    for (int channel = 0; channel < 3; ++channel)
        largest = std::max(largest, std::abs(Component(a, channel) - Component(b, channel)));
    return largest;
}

int32_t BlendEighths(int32_t a, int32_t b, int32_t w) {
    // For a = 0, b = 13107 and w = 3 this gives 39321 >> 3 = 4915.
    return ((8 - w) * a + w * b) >> 3;
}

// KColorCube Definition

KColorCube::KColorCube() {
    {
        TFailureFrame frame;
        try {
            fTable.reset(new Entry[kLatticeSteps * kLatticeSteps * kLatticeSteps]);
            frame.Remove();
        } catch (const TFailure& failure) { // without memory the cube matches nothing
            if (!IsOutOfMemoryFailure(failure)) Failure(failure.Number(), failure.Message());
            // fTable stays null here, which MatchColor tests before using it.
            return;
        }
    }

    // The candidates: blends of two corners of the lowest cube cell, weight slowest, second
    // corner fastest.
    struct Candidate {
        RGBColor16 color;
        Entry entry;
    };
    Candidate candidates[(kMaxWeight + 1) * 8 * 8];
    int n = 0;
    for (int32_t w = 0; w <= kMaxWeight; ++w) {
        for (uint8_t a = 0; a < 8; ++a) {
            for (uint8_t b = 0; b < 8; ++b) {
                const RGBColor16 first = ColorCubeLevelToRGB(0, 0, 0, a);
                const RGBColor16 second = ColorCubeLevelToRGB(0, 0, 0, b);
                candidates[n++] = {{uint16_t(BlendEighths(first.red, second.red, w)),
                                    uint16_t(BlendEighths(first.green, second.green, w)),
                                    uint16_t(BlendEighths(first.blue, second.blue, w))},
                                   {a, b, uint8_t(w)}};
            }
        }
    }

    // The closest candidate for each lattice point.
    for (int32_t r = 0; r < kLatticeSteps; ++r) {
        for (int32_t g = 0; g < kLatticeSteps; ++g) {
            for (int32_t b = 0; b < kLatticeSteps; ++b) {
                const RGBColor16 point{uint16_t(r * kLatticeStep), uint16_t(g * kLatticeStep),
                                       uint16_t(b * kLatticeStep)};
                // One more than the largest possible distance, so the first candidate is always
                // taken.
                int32_t bestDistance = 65536;
                Entry best{0, 0, 1};
                for (const Candidate& candidate : candidates) {
                    const int32_t distance = ColorDistance(point, candidate.color);
                    if (distance < bestDistance ||
                        (distance == bestDistance && PreferOnTie(candidate.entry.weight, best.weight))) {
                        bestDistance = distance;
                        best = candidate.entry;
                    }
                }
                // Red index 4 with green and blue 0 is the point 6552; corners 1 and 0 at weight 4
                // blend to 6553, so {1, 0, 4} is stored.
                fTable[(r * kLatticeSteps + g) * kLatticeSteps + b] = best;
            }
        }
    }
}

int16_t KColorCube::MatchColor(const RGBColor16& color, RGBColor16& first, RGBColor16& second) const {
    if (!fTable) {
        first = second = color;
        return 0;
    }
    int32_t levels[3], lattice[3];
    for (int channel = 0; channel < 3; ++channel) {
        const int32_t component = Component(color, channel);
        // Gives 0 to 4, never 5: 65535 falls in cell 4 and reaches the top level through a raised
        // corner.
        levels[channel] = (component * 5) >> 16;
        // Rounds the offset within the cell to the nearest of indexes 0 to 8. Red 20000 has level
        // 1 and offset 6893, hence index 4; with green and blue 0 the result is 26214 and 13107 at
        // weight 4, about 19660.
        lattice[channel] = ((component - levels[channel] * kLevelStep) * 40 + 32760) >> 16;
    }
    const Entry& entry = fTable[(lattice[0] * kLatticeSteps + lattice[1]) * kLatticeSteps + lattice[2]];
    first = ColorCubeLevelToRGB(levels[0], levels[1], levels[2], entry.first);
    second = ColorCubeLevelToRGB(levels[0], levels[1], levels[2], entry.second);
    return entry.weight;
}
