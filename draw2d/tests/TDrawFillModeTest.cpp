// Tests of the group fill mode and the picture bounds as token text.
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawBounds.h"

#include "draw2d/tests/support/DrawTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TDrawFillModeTestFile {

// Writes a fill mode or picture bounds as a block of token text and checks which keys appear and
// whether reading the text into a fresh object gives an equal one. The two belong together: a key
// may be left out only when a new object already holds the value it stands for.
TEST(TDrawFillMode, WritesOnlyWhatDiffersFromTheDefault) {
    struct Case {
        const char* name;
        int32_t mode, type;
        Vector2 offset;
        std::vector<std::string> keys;
    };
    const Case kCases[] = {
        {"default", 0, 0, {0, 0}, {}},
        {"compound path", 0, kDrawCompoundPath, {0, 0}, {"type"}},
        {"styled", 1, 0, {0, 0}, {"mode", "styl"}},
        {"styled 2, clip", 2, kDrawClipGroup, {0, 0}, {"mode", "type", "styl"}},
        {"feedback mode carries no style", 3, 0, {0, 0}, {"mode"}},
        {"moved", 0, 0, {4, 5}, {"tran"}},
    };
    for (const Case& c : kCases) {
        TDrawFillMode mode;
        mode.mode = c.mode;
        mode.type = c.type;
        mode.transform.SetOffset(c.offset);
        mode.style.hasFill = 1;
        const std::string text = WrittenBlock(mode, 'fmod');
        EXPECT_EQ(c.keys, BlockKeys(text)) << c.name << text;
    }
}

TEST(TDrawFillMode, ReadsBackWhatItWrote) {
    TDrawFillMode mode;
    // Mode 2 is one of those that write the style; in mode 0 or 3 the stroke fields below would
    // not reach the text.
    mode.mode = 2;
    mode.type = kDrawClipGroup;
    mode.transform.SetMatrix(0, -1, 1, 0, {3, 4});
    mode.style.hasStroke = 1;
    mode.style.width = 2;
    // These values are exact in binary, so rounding in a float cannot disturb the comparison.
    mode.style.strokeColor.SetRGB(0.5f, 0.25f, 1);
    const std::string text = WrittenBlock(mode, 'fmod');
    TDrawFillMode read;
    ReadBlockFrom(read, text);
    EXPECT_TRUE(read.IsEqual(mode)) << text;
}

TEST(TDrawBounds, WritesOnlyTheRectanglesInUse) {
    struct Case {
        const char* name;
        bool moved;
        float minH, mxpV;
        std::vector<std::string> keys;
    };
    // A single non-zero value brings in all four keys of its rectangle, zeros included: minH = -1
    // also writes minV, maxH and maxV. A rectangle of four zeros is left out.
    const Case kCases[] = {
        {"all zero", false, 0, 0, {}},
        {"all zero, moved", true, 0, 0, {"tran"}},
        {"picture rectangle", false, -1, 0, {"minH", "minV", "maxH", "maxV"}},
        {"second rectangle", false, 0, 2, {"mnpH", "mnpV", "mxpH", "mxpV"}},
        {"both, moved", true, 1, 2, {"tran", "minH", "minV", "maxH", "maxV", "mnpH", "mnpV", "mxpH", "mxpV"}},
    };
    for (const Case& c : kCases) {
        TDrawBounds bounds;
        if (c.moved) bounds.transform.SetOffset({1, 1});
        bounds.minH = c.minH;
        bounds.mxpV = c.mxpV;
        const std::string text = WrittenBlock(bounds, 'bnds');
        EXPECT_EQ(c.keys, BlockKeys(text)) << c.name << text;
        // Starts from the defaults, so the values whose keys were left out have to come from
        // there.
        TDrawBounds read;
        ReadBlockFrom(read, text);
        EXPECT_TRUE(read.IsEqual(bounds)) << c.name << text;
    }
}

}  // namespace TDrawFillModeTestFile
