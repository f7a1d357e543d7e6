// Tests of the drawing port's 1-bit masks on real pixels: drawing, the merges and masking, the
// pixel test and painting onto a port.
#include "draw2d/TOffscreenBuffer.h"

#include "draw2d/tests/support/PortScene.h"
#include "framework/KPolygon.h"

#include <gtest/gtest.h>

namespace TOffscreenBufferTestFile {

namespace {

using namespace port_test;
using TOffscreenBufferTest = PortScene;

// One pixel wider on each side than the 64 by 64 area that the painting test fills.
constexpr Rect16 kBounds{-1, -1, 65, 65};

/// The closed polygon of a rectangle's corners.
struct Square {
    KPolygon polygon;
    Square(int32_t h0, int32_t v0, int32_t h1, int32_t v1) {
        polygon.MoveTo(h0, v0);
        polygon.LineTo(h1, v0);
        polygon.LineTo(h1, v1);
        polygon.LineTo(h0, v1);
        polygon.LineTo(h0, v0);
    }
    // Lets a Square written in place stand where a polygon is expected. The reference points into
    // the Square, so with a temporary it holds until the end of the calling statement.
    operator const KPolygon&() const { return polygon; }
};

TEST_F(TOffscreenBufferTest, DrawingSetsPixelsAndGrowsTheRectangles) {
    TOffscreenBuffer buffer(kBounds);
    EXPECT_FALSE(buffer.HasChanged());
    EXPECT_TRUE(buffer.GetDirty().IsAllZeros());
    buffer.FillPolygon(Square(10, 10, 20, 20));
    EXPECT_TRUE(buffer.TestPixel(15, 15));
    EXPECT_FALSE(buffer.TestPixel(25, 15));
    buffer.FramePolygon(Square(30, 30, 40, 40), 3);
    EXPECT_TRUE(buffer.TestPixel(30, 35));
    EXPECT_FALSE(buffer.TestPixel(35, 35));
    // The union of both shapes: it starts at the filled square's 10 and ends at 42, 2 past the
    // frame's corner at 40, because the 3-wide pen reaches beyond the outline.
    EXPECT_EQ((Rect16{10, 10, 42, 42}), buffer.GetChanged());
    buffer.Clear();
    EXPECT_FALSE(buffer.TestPixel(15, 15));
    EXPECT_FALSE(buffer.TestPixel(30, 35));
    EXPECT_FALSE(buffer.HasChanged());
}

TEST_F(TOffscreenBufferTest, ThePixelTestIsFalseOutsideTheHalfOpenBounds) {
    TOffscreenBuffer buffer({0, 0, 8, 8});
    buffer.FillRect({0, 0, 8, 8});
    EXPECT_TRUE(buffer.TestPixel(0, 0));
    EXPECT_TRUE(buffer.TestPixel(7, 7));
    // Each point leaves the bounds over a different edge while its other coordinate stays inside,
    // so each edge is tested alone.
    for (auto [h, v] : {std::pair{8, 0}, {0, 8}, {-1, 3}, {3, -1}})
        EXPECT_FALSE(buffer.TestPixel(int16_t(h), int16_t(v))) << h << "," << v;
}

TEST_F(TOffscreenBufferTest, InvertingAccumulatesEvenOdd) {
    TOffscreenBuffer buffer(kBounds);
    buffer.InvertPolygon(Square(10, 10, 50, 50));
    // The second square clears 20 to 39 out of the first and leaves a ring; the same square
    // inverted once more, below, sets the middle again.
    buffer.InvertPolygon(Square(20, 20, 40, 40));
    EXPECT_TRUE(buffer.TestPixel(10, 10));
    EXPECT_TRUE(buffer.TestPixel(15, 30));
    EXPECT_FALSE(buffer.TestPixel(20, 20));
    EXPECT_FALSE(buffer.TestPixel(30, 30));
    buffer.InvertPolygon(Square(20, 20, 40, 40));
    EXPECT_TRUE(buffer.TestPixel(30, 30));
}

TEST_F(TOffscreenBufferTest, MergesCombineTheSetPixels) {
    struct Case {
        const char* name;
        void (TOffscreenBuffer::*merge)(const TOffscreenBuffer&);
        bool onlyFirst, both, onlySecond;
    };
    const Case cases[] = {
        {"mask", &TOffscreenBuffer::MaskWith, false, true, false},
        {"or", &TOffscreenBuffer::OrMerge, true, true, true},
        {"xor", &TOffscreenBuffer::XorMerge, true, false, true},
    };
    for (const Case& c : cases) {
        // The pixels sampled below lie in the first square alone (12), in both (25), in the second
        // alone (35) and in neither (50). The buffers are built anew for each case because a merge
        // changes the first.
        TOffscreenBuffer first(kBounds), second(kBounds);
        first.FillPolygon(Square(10, 10, 30, 30));
        second.FillPolygon(Square(20, 20, 40, 40));
        (first.*c.merge)(second);
        EXPECT_EQ(c.onlyFirst, first.TestPixel(12, 12)) << c.name;
        EXPECT_EQ(c.both, first.TestPixel(25, 25)) << c.name;
        EXPECT_EQ(c.onlySecond, first.TestPixel(35, 35)) << c.name;
        EXPECT_FALSE(first.TestPixel(50, 50)) << c.name;
    }
}

TEST_F(TOffscreenBufferTest, MaskingClearsWhatLiesOutsideTheMask) {
    TOffscreenBuffer buffer(kBounds), mask(kBounds);
    buffer.FillPolygon(Square(0, 0, 60, 60));
    mask.FillRect({20, 20, 30, 30});
    buffer.MaskWith(mask);
    EXPECT_TRUE(buffer.TestPixel(25, 25));
    EXPECT_FALSE(buffer.TestPixel(5, 5));
    EXPECT_FALSE(buffer.TestPixel(50, 25));
    // Painting transfers only what is left.
    buffer.PaintOnto(*target->port, {0xFFFF, 0, 0});
    // The 16-bit component 0xFFFF reads back as the byte 0xFF of an RGB pixel.
    EXPECT_EQ(0xFF0000u, At(25, 25));
    EXPECT_EQ(kWhite, At(5, 5));
    EXPECT_EQ(kWhite, At(50, 25));
    // A mask without set pixels leaves nothing.
    TOffscreenBuffer empty(kBounds);
    buffer.MaskWith(empty);
    EXPECT_FALSE(buffer.TestPixel(25, 25));
    // HasChanged speaks of what the buffer may still hold, not of whether calls were made: pixels
    // were cleared here and it turns false.
    EXPECT_FALSE(buffer.HasChanged());
}

TEST_F(TOffscreenBufferTest, PaintingColoursTheSetPixelsAndLeavesTheOthers) {
    // A blue ground tells an untouched pixel from a white one, so the checks at (30, 30) and (5,
    // 5) show that clear mask pixels leave the port alone.
    target->port->FillRectRGB({0, 0, 64, 64}, 0, 0, 0xFFFF);
    TOffscreenBuffer buffer(kBounds);
    buffer.InvertPolygon(Square(10, 10, 50, 50));
    buffer.InvertPolygon(Square(20, 20, 40, 40));
    const Rect16 painted = buffer.PaintOnto(*target->port, {0, 0xFFFF, 0});
    // The answer is the bounding rectangle, which takes in the hole even though nothing is painted
    // there.
    EXPECT_EQ((Rect16{10, 10, 50, 50}), painted);
    EXPECT_EQ(0x00FF00u, At(15, 15));
    EXPECT_EQ(0x0000FFu, At(30, 30));
    EXPECT_EQ(0x0000FFu, At(5, 5));
    EXPECT_EQ(0, target->port->GetFlag()) << "the dither flag is restored";
}

TEST_F(TOffscreenBufferTest, ABufferWithoutBoundsDrawsNothing) {
    // Bounds of all zeros are allowed: drawing has no effect, the pixel test answers false, and
    // the painted rectangle is all zeros.
    TOffscreenBuffer buffer(Rect16{});
    buffer.FillPolygon(Square(0, 0, 10, 10));
    buffer.FillRect({0, 0, 10, 10});
    EXPECT_FALSE(buffer.TestPixel(5, 5));
    EXPECT_TRUE(buffer.PaintOnto(*target->port, {0, 0, 0}).IsAllZeros());
}

} // namespace

}  // namespace TOffscreenBufferTestFile
