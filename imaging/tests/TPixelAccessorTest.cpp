// Tests of the pixel accessor and the channel copier.
#include "imaging/TPixelAccessor.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TTile.h"
#include "imaging/TTileStore.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using imaging_test::ImagingTest;

class TPixelAccessorTest : public ImagingTest {};

TEST_F(TPixelAccessorTest, OutsideTheImageReadsFillAndWritesNothing) {
    TPaletteImage image;
    image.Allocate(nullptr, 20, 10, {0, 0, 0xFFFF}, 32);
    TPixelAccessor at(image);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {20, 0}, {0, 10}}) {
        at.MoveTo(x, y);
        EXPECT_EQ(at.GetTile(), nullptr);
        at.SetPixel32(0x123456);
        EXPECT_EQ(at.GetPixel32(), 0x000000FFu);
    }
    // Stepping in from outside finds the image.
    at.MoveToForReading(-1, 0);
    at.NextColumnForReading();
    EXPECT_NE(at.GetTile(), nullptr);
}

TEST_F(TPixelAccessorTest, SteppingAcrossATileEdgeReachesTheNextTile) {
    TTileStore store(nullptr, fFolder, 4, 4, 1024);
    TPaletteImage image;
    image.Allocate(&store, 32, 32, {}, 32); // 16 x 16 tiles
    TPixelAccessor at(image);
    at.MoveTo(16, 3);
    at.SetPixel32(0xAA);
    at.MoveTo(16, 16);
    at.SetPixel32(0xBB);
    at.MoveToForReading(15, 3);
    at.NextColumnForReading();
    EXPECT_EQ(at.GetTile(), image.GetTile(1, 0));
    EXPECT_EQ(at.GetPixel32(), 0xAAu);
    at.NextRowForReading();
    at.PreviousRowForReading();
    EXPECT_EQ(at.GetPixel32(), 0xAAu);
    at.MoveToForReading(16, 15);
    at.NextRowForReading();
    EXPECT_EQ(at.GetTile(), image.GetTile(1, 1));
    EXPECT_EQ(at.GetPixel32(), 0xBBu);
    at.PreviousColumnForReading();
    EXPECT_EQ(at.GetTile(), image.GetTile(0, 1));
}

TEST_F(TPixelAccessorTest, OneBitPixelAtNineIsBitSixOfTheSecondByte) {
    TPaletteImage image;
    image.Allocate(nullptr, 32, 2, {}, 1);
    TPixelAccessor at(image);
    at.MoveTo(9, 1);
    uint8_t on = 0x80;
    at.SetPixel(&on);
    const uint8_t* row = at.GetTile()->GetData() + image.GetRowBytes();
    EXPECT_EQ(row[1], 0x40);
    EXPECT_EQ(at.GetBit(), 1);
}

TEST_F(TPixelAccessorTest, SubBytePixelsAreSetWithoutTouchingNeighbours) {
    struct Case {
        int16_t depth;
        uint8_t pixel; // top-bit form
    };
    for (const Case& c : {Case{2, 0x80}, Case{4, 0xA0}}) {
        TPaletteImage image;
        image.Allocate(nullptr, 16, 1, {}, c.depth);
        TPixelAccessor at(image);
        at.MoveTo(5, 0);
        at.SetPixel(&c.pixel);
        for (int32_t x = 0; x < 16; ++x) {
            at.MoveToForReading(x, 0);
            EXPECT_EQ(at.GetPixel8(), x == 5 ? c.pixel : 0) << c.depth << " " << x;
        }
    }
}

// A slow reference: pixel by pixel through bit positions.
uint32_t GetBits(const uint8_t* row, int64_t bit, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++bit) value = value << 1 | ((row[bit / 8] >> (7 - bit % 8)) & 1);
    return value;
}

TEST(CopyBits, MatchesABitByBitCopyAtEveryAlignment) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 500; ++trial) {
        uint8_t source[16], destination[16], expected[16];
        for (int i = 0; i < 16; ++i)
            source[i] = static_cast<uint8_t>(random()), destination[i] = static_cast<uint8_t>(random());
        std::memcpy(expected, destination, 16);
        int64_t from = random() % 40, to = random() % 40, count = random() % 80;
        for (int64_t i = 0; i < count; ++i) {
            int64_t d = to + i;
            uint8_t bit = static_cast<uint8_t>(GetBits(source, from + i, 1) << (7 - d % 8));
            expected[d / 8] = static_cast<uint8_t>((expected[d / 8] & ~(0x80 >> (d % 8))) | bit);
        }
        CopyBits(destination, to, source, from, count);
        ASSERT_EQ(std::memcmp(destination, expected, 16), 0) << from << " " << to << " " << count;
    }
}

TEST(CopyChannels, SubBytePixelsCopyExactlyAtAnyPosition) {
    for (int16_t bits : {1, 2, 4}) {
        std::mt19937 random(bits);
        TPixelBufferDesc source, destination;
        source.bitsPerComponent = destination.bitsPerComponent = bits;
        source.rowBytes = destination.rowBytes = 16;
        std::vector<uint8_t> in(16 * 3), out(16 * 3), before;
        for (uint8_t& b : in) b = static_cast<uint8_t>(random());
        for (uint8_t& b : out) b = static_cast<uint8_t>(random());
        before = out;
        source.data = in.data();
        destination.data = out.data();
        PixelPoint from{3, 1}, to{5, 0}, size{11, 2};
        CopyChannels(source, destination, from, to, size, {0, 0, 1});
        int per = 8 / bits;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 16 * per; ++x) {
                bool inside = y < size.v && x >= to.h && x < to.h + size.h;
                uint32_t expected =
                    inside ? GetBits(&in[(y + from.v) * 16], int64_t{x - to.h + from.h} * bits, bits)
                           : GetBits(&before[y * 16], int64_t{x} * bits, bits);
                ASSERT_EQ(GetBits(&out[y * 16], int64_t{x} * bits, bits), expected)
                    << bits << " " << x << "," << y;
            }
        }
    }
}

TEST(CopyChannels, PackedTwentyFourBitPixelsBecomeWords) {
    uint8_t packed[6] = {0x01, 0x02, 0x03, 0x11, 0x12, 0x13};
    uint32_t words[2] = {};
    TPixelBufferDesc source, destination;
    source.bitsPerComponent = 24;
    source.rowBytes = 6;
    source.data = packed;
    destination.kind = TPixelBufferDesc::kTile;
    destination.bitsPerComponent = 8;
    destination.components = 4;
    destination.rowBytes = 8;
    destination.data = reinterpret_cast<uint8_t*>(words);
    int16_t layout[16] = {2, 1, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::memcpy(destination.channelOffsets, layout, sizeof layout);
    CopyChannels(source, destination, {}, {}, {2, 1}, {0, 0, 1});
    EXPECT_EQ(words[0], 0x00030201u);
    EXPECT_EQ(words[1], 0x00131211u);
}

TEST(CopyChannels, PairsWithoutARoutineCopyNothing) {
    uint8_t in[8] = {1, 2, 3, 4, 5, 6, 7, 8}, out[8] = {};
    TPixelBufferDesc source, destination;
    source.bitsPerComponent = 8;
    source.rowBytes = 8;
    source.data = in;
    destination.bitsPerComponent = 32;
    destination.rowBytes = 8;
    destination.data = out;
    CopyChannels(source, destination, {}, {}, {2, 1}, {0, 0, 1});
    for (uint8_t b : out) EXPECT_EQ(b, 0);
}

TEST(ChannelOffset, PlanesAndInterleavedChannels) {
    TPixelBufferDesc buffer;
    buffer.components = 3;
    buffer.bitsPerComponent = 8;
    buffer.rowBytes = 30;
    buffer.planeBytes = 300;
    int32_t rowStep, pixelStep;
    EXPECT_EQ(ChannelOffset(buffer, 4, rowStep, pixelStep, nullptr), 1 + 300);
    EXPECT_EQ(pixelStep, 3);
    TPixelBufferDesc tile;
    tile.kind = TPixelBufferDesc::kTile;
    tile.components = 4;
    tile.bitsPerComponent = 8;
    tile.rowBytes = 64;
    tile.planeBytes = 1000;
    EXPECT_EQ(ChannelOffset(tile, 5, rowStep, pixelStep, nullptr), 5000);
    EXPECT_EQ(rowStep, 16);
    EXPECT_EQ(pixelStep, 1);
}

} // namespace
