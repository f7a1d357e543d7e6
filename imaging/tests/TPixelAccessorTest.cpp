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

namespace TPixelAccessorTestFile {

namespace {

using imaging_test::ImagingTest;

// Adds nothing to the base; the tests that need no scratch folder use plain TEST instead.
class TPixelAccessorTest : public ImagingTest {};

TEST_F(TPixelAccessorTest, OutsideTheImageReadsFillAndWritesNothing) {
    TPaletteImage image;
    image.Allocate(nullptr, 20, 10, {0, 0, 0xFFFF}, 32);
    TPixelAccessor at(image);
    // One point just beyond each of the four edges. 20 and 10 are the first column and row
    // outside, since the size itself is not a valid position.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {20, 0}, {0, 10}}) {
        at.MoveTo(x, y);
        EXPECT_EQ(at.GetTile(), nullptr);
        // With no tile under the accessor the write is dropped, and the read after it still gives
        // the blue fill.
        at.SetPixel32(0x123456);
        EXPECT_EQ(at.GetPixel32(), 0x000000FFu);
    }
    // Stepping in from outside finds the image.
    at.MoveToForReading(-1, 0);
    // The step goes from column -1 to 0. There was no tile to move along in, so the accessor has
    // to look one up from its position, not just advance a pointer.
    at.NextColumnForReading();
    EXPECT_NE(at.GetTile(), nullptr);
}

TEST_F(TPixelAccessorTest, SteppingAcrossATileEdgeReachesTheNextTile) {
    TTileStore store(nullptr, fFolder, 4, 4, 1024);
    TPaletteImage image;
    image.Allocate(&store, 32, 32, {}, 32); // 16 x 16 tiles
    TPixelAccessor at(image);
    // (16, 3) is in the first column of tile (1, 0) and (16, 16) is the first pixel of tile (1,
    // 1). The two marks differ, so landing in the wrong tile shows in the value too.
    at.MoveTo(16, 3);
    at.SetPixel32(0xAA);
    at.MoveTo(16, 16);
    at.SetPixel32(0xBB);
    at.MoveToForReading(15, 3);
    // From column 15 to 16 the next pixel is not the next word in memory but lies in another tile.
    at.NextColumnForReading();
    EXPECT_EQ(at.GetTile(), image.GetTile(1, 0));
    EXPECT_EQ(at.GetPixel32(), 0xAAu);
    // Down and up again inside one tile must end on the same pixel, column included.
    at.NextRowForReading();
    at.PreviousRowForReading();
    EXPECT_EQ(at.GetPixel32(), 0xAAu);
    // Row 15 is the last of tile (1, 0), so the next step down crosses an edge between tile rows.
    at.MoveToForReading(16, 15);
    at.NextRowForReading();
    EXPECT_EQ(at.GetTile(), image.GetTile(1, 1));
    EXPECT_EQ(at.GetPixel32(), 0xBBu);
    // Back from column 16 to 15 in row 16, which leads into tile (0, 1) through its right edge.
    at.PreviousColumnForReading();
    EXPECT_EQ(at.GetTile(), image.GetTile(0, 1));
}

// Pixels are packed from the top bit: x = 9 is in byte 9 / 8 = 1, at bit 7 - 9 % 8 = 6, which is
// 0x40.
TEST_F(TPixelAccessorTest, OneBitPixelAtNineIsBitSixOfTheSecondByte) {
    TPaletteImage image;
    image.Allocate(nullptr, 32, 2, {}, 1);
    TPixelAccessor at(image);
    at.MoveTo(9, 1);
    // A pixel below 8 bits is passed in the top bits of its byte wherever it will be stored, so a
    // set 1-bit pixel is 0x80 and not 1.
    uint8_t on = 0x80;
    at.SetPixel(&on);
    // Row 1 starts one row of bytes after the tile's data.
    const uint8_t* row = at.GetTile()->GetData() + image.GetRowBytes();
    EXPECT_EQ(row[1], 0x40);
    EXPECT_EQ(at.GetBit(), 1);
}

TEST_F(TPixelAccessorTest, SubBytePixelsAreSetWithoutTouchingNeighbours) {
    struct Case {
        int16_t depth;
        uint8_t pixel; // top-bit form
    };
    // In top-bit form 0x80 is pixel value 2 at depth 2, and 0xA0 is value 10 at depth 4. Pixel 5
    // shares its byte with others in both: it takes bits 5 and 4 of byte 1, or the low half of
    // byte 2.
    for (const Case& c : {Case{2, 0x80}, Case{4, 0xA0}}) {
        TPaletteImage image;
        image.Allocate(nullptr, 16, 1, {}, c.depth);
        TPixelAccessor at(image);
        at.MoveTo(5, 0);
        at.SetPixel(&c.pixel);
        // The whole row is read back. The fifteen other pixels must still be 0, which catches a
        // write of the full byte.
        for (int32_t x = 0; x < 16; ++x) {
            at.MoveToForReading(x, 0);
            EXPECT_EQ(at.GetPixel8(), x == 5 ? c.pixel : 0) << c.depth << " " << x;
        }
    }
}

// A slow reference: pixel by pixel through bit positions.
uint32_t GetBits(const uint8_t* row, int64_t bit, int count) {
    // The bits come out with the first one highest, so the result is the pixel's number. The count
    // may be at most 32, the width of the value.
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++bit) value = value << 1 | ((row[bit / 8] >> (7 - bit % 8)) & 1);
    return value;
}

// The fixed seed repeats the same 500 trials on every run, so a failing trial can be found again
// from the three numbers in its message.
TEST(CopyBits, MatchesABitByBitCopyAtEveryAlignment) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 500; ++trial) {
        uint8_t source[16], destination[16], expected[16];
        for (int i = 0; i < 16; ++i)
            source[i] = static_cast<uint8_t>(random()), destination[i] = static_cast<uint8_t>(random());
        // The expected bytes start as the destination's own random contents, so bits changed
        // before or after the range are caught as well as wrong bits inside it.
        std::memcpy(expected, destination, 16);
        // The largest start is 39 and the largest count 79, so the last bit is 117, inside the 128
        // bits of each array. A count of 0 can come up and must change nothing.
        int64_t from = random() % 40, to = random() % 40, count = random() % 80;
        for (int64_t i = 0; i < count; ++i) {
            int64_t d = to + i;
            uint8_t bit = static_cast<uint8_t>(GetBits(source, from + i, 1) << (7 - d % 8));
            // Bit d is cleared first and then set from the source; with the OR alone a 1 could not
            // turn into a 0.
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
        // The points list the column first. At 1 bit the copy goes from bit 3 to bit 5 of a byte,
        // at 2 bits from bit 6 to bit 2, and at 4 bits both start in mid-byte at bit 4, so shifted
        // and aligned copies are both tried.
        PixelPoint from{3, 1}, to{5, 0}, size{11, 2};
        CopyChannels(source, destination, from, to, size, {0, 0, 1});
        // Pixels to a byte; a row of 16 bytes has 16 * per of them, and all are compared.
        int per = 8 / bits;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 16 * per; ++x) {
                // Rows 0 and 1, columns 5 to 15. Row 2 lies wholly outside and must not change.
                bool inside = y < size.v && x >= to.h && x < to.h + size.h;
                // Inside, column x comes from x - 5 + 3 and row y from y + 1; outside, the bytes
                // saved before the copy are the measure.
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
    // Channels 0, 1 and 2 go to bytes 2, 1 and 0 of a word, and the others keep their own number.
    // On a little-endian machine byte 2 is the red of a 0x00RRGGBB word.
    int16_t layout[16] = {2, 1, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::memcpy(destination.channelOffsets, layout, sizeof layout);
    CopyChannels(source, destination, {}, {}, {2, 1}, {0, 0, 1});
    // The three packed bytes keep their order in memory, so the first, 0x01, is the lowest of the
    // word, and the fourth byte stays zero.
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
    // An 8-bit source and a 32-bit component have no copying routine. The call returns without
    // raising a failure, so a caller can't tell from it that nothing was copied.
    for (uint8_t b : out) EXPECT_EQ(b, 0);
}

// A pixel's value as a number: sub-byte pixels from their top bits, 16-bit pixels as the word.
uint32_t PixelValue(const TPixelAccessor& at, int16_t depth) {
    // The accessor gives a small pixel in the top bits, so 0xA0 at depth 4 is shifted down by 4 to
    // the number 10.
    if (depth < 8) return at.GetPixel8() >> (8 - depth);
    return depth == 16 ? at.GetPixel16() : at.GetPixel8();
}

// The reverse of PixelValue: 10 at depth 4 goes back to 0xA0. SetPixel reads the pixel through a
// pointer, so a 16-bit one must be given the address of a whole word and not of a byte.
void SetPixelValue(TPixelAccessor& at, int16_t depth, uint32_t value) {
    auto byte = static_cast<uint8_t>(depth < 8 ? value << (8 - depth) : value);
    auto word = static_cast<uint16_t>(value);
    if (depth == 16)
        at.SetPixel(&word);
    else
        at.SetPixel(&byte);
}

// Sample k of a row of samples of `bits` bits (packed from the top bit below 8, a byte each at
// 5, little-endian words at 16).
uint32_t GetSample(const uint8_t* row, int32_t k, int16_t bits) {
    // Depth 16 is tested first because it would also pass the test for 5 bits and more, which
    // takes a single byte.
    if (bits == 16) return uint32_t{row[2 * k]} | uint32_t{row[2 * k + 1]} << 8;
    if (bits >= 5) return row[k];
    return GetBits(row, int64_t{k} * bits, bits);
}

// The reverse of GetSample, with the same three layouts; a change to one has to be made in the
// other.
void PutSample(uint8_t* row, int32_t k, int16_t bits, uint32_t value) {
    if (bits == 16) {
        row[2 * k] = static_cast<uint8_t>(value), row[2 * k + 1] = static_cast<uint8_t>(value >> 8);
    } else if (bits >= 5) {
        row[k] = static_cast<uint8_t>(value);
    } else {
        int64_t bit = int64_t{k} * bits;
        // Distance of the sample from the low end of its byte. Sample 1 of 2 bits starts at bit 2,
        // so the shift is 8 - 2 - 2 = 4.
        int shift = static_cast<int>(8 - bit % 8 - bits);
        // The old bits are masked out before the new ones go in, and the neighbours in the byte
        // stay. The value has to fit in `bits`, or it would spill into the sample before it.
        row[bit / 8] = static_cast<uint8_t>((row[bit / 8] & ~(((1 << bits) - 1) << shift)) | value << shift);
    }
}

// Pixel number i of an image of `depth` bits: a value the depth holds.
uint32_t PatternPixel(int32_t i, int16_t depth) {
    // A 16-bit pixel has three fields of 5 bits, so 15 bits count and the top one stays clear. The
    // i / 3 term keeps the shallow depths from simply repeating with a short period: at depth 1
    // the values are not just 0, 1, 0, 1.
    const int32_t bits = depth == 16 ? 15 : depth;
    return static_cast<uint32_t>(i * 7919 + i / 3) & ((1u << bits) - 1);
}

// What the samples of a transfer hold.
enum class Samples {
    Value,   // the pixel's value
    Widened, // a 5-5-5 field widened to 8 bits
    Field,   // a 5-5-5 field as it stands
    Word     // byte k of the pixel as a 0x00RRGGBB word
};

// Sample k of `pixel`, whose image channel is `channel` (0 red, 1 green, 2 blue for 5-5-5).
uint32_t SampleOf(Samples kind, uint32_t pixel, int32_t channel, int32_t k) {
    // Red is at bit 10, green at 5 and blue at 0, so the shift falls by 5 with each channel.
    auto field = [&](int32_t c) { return pixel >> (10 - 5 * c) & 31; };
    switch (kind) {
    case Samples::Value:
        return pixel;
    case Samples::Widened:
        // The top three bits are repeated below the five, so the ends of the range are kept: 31
        // gives 248 + 7 = 255, 16 gives 128 + 4 = 132, and 0 stays 0.
        return field(channel) << 3 | field(channel) >> 2;
    case Samples::Field:
        return field(channel);
    case Samples::Word:
        // Byte 0 of the word is blue, so the channel runs backwards as 2 - k, and byte 3 has no
        // field and is zero.
        return k == 3 ? 0 : field(2 - k) << 3 | field(2 - k) >> 2;
    }
    return 0;
}

// Pixels of every depth up to 16 bits move into the samples a plug-in or a movie is handed and
// back, across tile edges and from pixels that share their bytes with pixels outside the
// rectangle: each depth keeps every pixel it can hold.
TEST_F(TPixelAccessorTest, TransfersBetweenPixelsAndSamplesRoundTrip) {
    struct Case {
        const char* what;
        int16_t depth;       // of the image
        int16_t sampleBits;  // of the buffer
        int16_t components;  // samples per buffer pixel
        ChannelRange planes; // image channels from firstSource, into samples from 0
        Samples samples;     // what the samples hold
        uint32_t untouched;  // pixel bits the transfer leaves alone
    };
    const Case kCases[] = {
        {"1-bit pixels, 8-bit samples", 1, 8, 1, {0, 0, 1}, Samples::Value, 0},
        {"2-bit pixels, 8-bit samples", 2, 8, 1, {0, 0, 1}, Samples::Value, 0},
        {"4-bit pixels, 8-bit samples", 4, 8, 1, {0, 0, 1}, Samples::Value, 0},
        {"8-bit pixels, 8-bit samples", 8, 8, 1, {0, 0, 1}, Samples::Value, 0},
        {"8-bit pixels, 16-bit samples", 8, 16, 1, {0, 0, 1}, Samples::Value, 0},
        {"5-5-5 pixels, 8-bit red, green and blue", 16, 8, 3, {0, 0, 3}, Samples::Widened, 0},
        {"5-5-5 pixels, 8-bit green and blue only", 16, 8, 2, {1, 0, 2}, Samples::Widened, 0x7C00},
        {"5-5-5 pixels, 5-bit samples", 16, 5, 3, {0, 0, 3}, Samples::Field, 0},
        {"5-5-5 pixels, 0x00RRGGBB words", 16, 8, 4, {0, 0, 4}, Samples::Word, 0},
        {"5-5-5 pixels, 16-bit samples", 16, 16, 1, {0, 0, 1}, Samples::Value, 0},
        {"1-bit pixels, 1-bit samples", 1, 1, 1, {0, 0, 1}, Samples::Value, 0},
        {"2-bit pixels, 2-bit samples", 2, 2, 1, {0, 0, 1}, Samples::Value, 0},
        {"4-bit pixels, 4-bit samples", 4, 4, 1, {0, 0, 1}, Samples::Value, 0},
    };
    // Tiles of 12 x 5 pixels; the rectangle starts at an odd column and crosses three tile columns
    // and three tile rows.
    TTileStore store(nullptr, fFolder, 32, 32, 1024);
    const Rect32 rect{3, 5, 13, 31};
    // The rectangle lists top, left, bottom, right: 26 columns and 10 rows, 260 pixels.
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Numbers the pixels of the rectangle row by row from 0, the same numbering the sample checks
    // undo with i / width and i % width. Each row starts with a fresh MoveTo, since stepping on
    // would run past the right edge.
    auto forEachPixel = [&](TPixelAccessor& at, auto visit) {
        for (int32_t y = 0; y < height; ++y) {
            at.MoveTo(rect.left, rect.top + y);
            for (int32_t x = 0; x < width; ++x, at.NextColumn()) visit(y * width + x);
        }
    };
    for (const Case& c : kCases) {
        auto expected = [&](int32_t i, int32_t k) {
            // The pattern's number says which pixel, and k which sample of it. In the case of
            // green and blue only, sample 0 is channel 1, so the channel has to be counted from
            // firstSource.
            return SampleOf(c.samples, PatternPixel(i, c.depth), c.planes.firstSource + k, k);
        };
        TPixelBufferDesc desc;
        desc.bitsPerComponent = c.sampleBits;
        desc.components = c.components;
        // Samples of 5 bits are not packed; each one takes a whole byte.
        const int32_t stored = c.sampleBits == 5 ? 8 : c.sampleBits;
        // The bits are rounded up to bytes and 3 more are added. 26 pixels of 1 bit need 4 bytes,
        // so the rows are 7 apart, and code that worked out the row length from the width would
        // miss the second row.
        desc.rowBytes = (width * c.components * stored + 7) / 8 + 3; // not a multiple of anything
        const uint32_t fieldMask = c.depth == 16 ? 0x7FFF : (1u << c.depth) - 1;

        // Pixels to samples.
        TPaletteImage source;
        source.AllocateWithTiles(&store, 40, 20, 12, 5, {}, c.depth);
        TPixelAccessor at(source);
        forEachPixel(at, [&](int32_t i) { SetPixelValue(at, c.depth, PatternPixel(i, c.depth)); });
        // The buffer starts as 0xA5 and not as zeros, so a zero sample that was never written does
        // not pass as a right one.
        std::vector<uint8_t> samples(static_cast<size_t>(desc.rowBytes) * height, 0xA5);
        desc.data = samples.data();
        source.ReadRect(rect, desc, c.planes);
        // Wrong samples are counted and reported once a case, which keeps one broken routine from
        // filling the log with hundreds of lines.
        int wrong = 0;
        for (int32_t i = 0; i < width * height; ++i)
            for (int32_t k = 0; k < c.planes.count; ++k) {
                const uint8_t* row = samples.data() + i / width * desc.rowBytes;
                wrong += GetSample(row, i % width * c.components + k, c.sampleBits) != expected(i, k);
            }
        EXPECT_EQ(wrong, 0) << c.what << ": samples read";

        // Samples to pixels, into an image whose pixels all differ from the ones written.
        std::vector<uint8_t> written(samples.size(), 0);
        for (int32_t i = 0; i < width * height; ++i)
            for (int32_t k = 0; k < c.components; ++k)
                PutSample(written.data() + i / width * desc.rowBytes, i % width * c.components + k,
                          c.sampleBits, expected(i, k));
        TPaletteImage destination;
        destination.AllocateWithTiles(&store, 40, 20, 12, 5, {}, c.depth);
        TPixelAccessor to(destination);
        // The area prepared and checked is one pixel larger than the rectangle on every side, rows
        // 2 to 13 and columns 4 to 31. At the small depths these border pixels share bytes with
        // pixels that are written.
        for (int32_t y = rect.top - 1; y <= rect.bottom; ++y) {
            to.MoveTo(rect.left - 1, y);
            for (int32_t x = rect.left - 1; x <= rect.right; ++x, to.NextColumn())
                SetPixelValue(to, c.depth, ~PatternPixel(x * 97 + y, c.depth) & fieldMask);
        }
        desc.data = written.data();
        // The channel range is turned round for the way back: the samples count from 0 and the
        // image channels from firstSource.
        destination.WriteRect(rect, desc, {0, c.planes.firstSource, c.planes.count});
        wrong = 0;
        for (int32_t y = rect.top - 1; y <= rect.bottom; ++y) {
            to.MoveToForReading(rect.left - 1, y);
            for (int32_t x = rect.left - 1; x <= rect.right; ++x, to.NextColumnForReading()) {
                // The old pixel is worked out again by the same formula that filled the image, so
                // no second copy of it is kept; the two places must stay alike.
                uint32_t before = ~PatternPixel(x * 97 + y, c.depth) & fieldMask;
                bool inside = y >= rect.top && y < rect.bottom && x >= rect.left && x < rect.right;
                // In the case of green and blue only, `untouched` is 0x7C00: red must still be the
                // old pixel's while the ten bits below come from the pattern. In the other cases
                // it is 0 and the whole pixel is new.
                uint32_t want =
                    inside
                        ? (before & c.untouched) |
                              (PatternPixel((y - rect.top) * width + x - rect.left, c.depth) & ~c.untouched)
                        : before;
                // The mask leaves out the top bit of a 16-bit pixel, which belongs to no field.
                wrong += (PixelValue(to, c.depth) & fieldMask) != want;
            }
        }
        EXPECT_EQ(wrong, 0) << c.what << ": pixels written";
    }
}

TEST(ChannelOffset, PlanesAndInterleavedChannels) {
    TPixelBufferDesc buffer;
    buffer.components = 3;
    buffer.bitsPerComponent = 8;
    buffer.rowBytes = 30;
    buffer.planeBytes = 300;
    int32_t rowStep, pixelStep;
    // A buffer interleaves its three components, so channel 4 is component 4 % 3 = 1 of plane 4 /
    // 3 = 1, at 1 + 300 bytes, and the next pixel of that channel is 3 samples on.
    EXPECT_EQ(ChannelOffset(buffer, 4, rowStep, pixelStep, nullptr), 1 + 300);
    EXPECT_EQ(pixelStep, 3);
    TPixelBufferDesc tile;
    tile.kind = TPixelBufferDesc::kTile;
    tile.components = 4;
    tile.bitsPerComponent = 8;
    tile.rowBytes = 64;
    tile.planeBytes = 1000;
    // In a tile each channel has a plane to itself, so channel 5 starts at 5 * 1000 and its pixels
    // follow each other directly. The row step is the 64 row bytes divided among the four
    // components, 16.
    EXPECT_EQ(ChannelOffset(tile, 5, rowStep, pixelStep, nullptr), 5000);
    EXPECT_EQ(rowStep, 16);
    EXPECT_EQ(pixelStep, 1);
}

} // namespace

}  // namespace TPixelAccessorTestFile
