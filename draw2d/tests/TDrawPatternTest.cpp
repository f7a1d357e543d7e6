// Tests of pattern tiles and layers as token text.
#include "draw2d/TDrawPattern.h"
#include "draw2d/TDrawLayer.h"

#include "draw2d/tests/support/DrawTokens.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TDrawPatternTestFile {

// The tile starts as the square from (0, 0) to (1, 1) and not as an empty one.
TEST(TDrawPattern, DefaultsToTheUnitTile) {
    const TDrawPattern pattern;
    EXPECT_EQ((Vector2{0, 0}), pattern.min);
    EXPECT_EQ((Vector2{1, 1}), pattern.max);
    EXPECT_TRUE(pattern.transform.IsIdentity());
}

TEST(TDrawPattern, WritesAndReadsItsKeys) {
    TDrawPattern pattern;
    pattern.name.SetText("Bricks");
    pattern.min = {-1, 2};
    pattern.max = {9, 12.5f};
    const std::string text = WrittenBlock(pattern, 'patt');
    // The transform has no key in the block. It is left at its default here, so the pattern read
    // back can still equal the one written.
    EXPECT_EQ((std::vector<std::string>{"min", "max", "name"}), BlockKeys(text)) << text;
    TDrawPattern read;
    ReadBlockFrom(read, text);
    EXPECT_TRUE(read.IsEqual(pattern)) << text;
    // The read that fails goes into a pattern that already holds a good name; only the failure
    // code is checked, not what the name is afterwards.
    EXPECT_FAILURE(ReadBlockFrom(read, "{\r\nname \"" + std::string(40, 'p') + "\"\r\n}\r\n"), -7);
}

TEST(TDrawLayer, DefaultsToAHiddenRedLayer) {
    const TDrawLayer layer;
    float r, g, b;
    layer.color.GetRGB(r, g, b);
    EXPECT_EQ(1, r);
    // One sum covers both components: as neither is negative, it is 0 only when both are.
    EXPECT_EQ(0, g + b);
    EXPECT_EQ(0, layer.visible);
    EXPECT_EQ(0, layer.locked);
}

TEST(TDrawLayer, WritesAndReadsItsKeys) {
    TDrawLayer layer;
    layer.name.SetText("Outlines");
    layer.visible = 1;
    layer.color.SetRGB(0, 0.5f, 1);
    const std::string text = WrittenBlock(layer, 'layr');
    // The order is part of the check: the two flags come first, then the colour, and the name
    // last.
    EXPECT_EQ((std::vector<std::string>{"visi", "lock", "colo", "name"}), BlockKeys(text)) << text;
    TDrawLayer read;
    ReadBlockFrom(read, text);
    EXPECT_TRUE(read.IsEqual(layer)) << text;
    EXPECT_FAILURE(ReadBlockFrom(read, "{\r\nname \"" + std::string(32, 'l') + "\"\r\n}\r\n"), -7);
}

}  // namespace TDrawPatternTestFile
