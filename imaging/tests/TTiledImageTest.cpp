// Tests of tiled images: layout, tables, fill and erase, content bounds, iterators and
// rectangle transfers.
#include "imaging/TTiledImage.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTile.h"
#include "imaging/TTileStore.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace TTiledImageTestFile {

namespace {

using imaging_test::ImagingTest;

// As a 32-bit pixel this fill is 0, so tests filled with it can take a nonzero pixel as written.
constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// Gives each test a fresh manager and a store with 16 KB pages that several images may share. The
// images are locals of the test bodies, so they are destroyed before TearDown releases the
// manager.
class TTiledImageTest : public ImagingTest {
protected:
    void SetUp() override {
        ImagingTest::SetUp();
        fManager = std::make_unique<TTileMemoryManager>("ImageTest");
        fShared = new TTileStore(fManager.get(), fFolder, 4, 16, 16 * 1024);
    }
    void TearDown() override {
        fManager.reset();
        ImagingTest::TearDown();
    }
    std::unique_ptr<TTileMemoryManager> fManager;
    TTileStore* fShared = nullptr;
};

TEST_F(TTiledImageTest, TilesFitSixteenKilobytePages) {
    struct Case {
        int16_t depth;
        int32_t tileWidth, tileHeight;
    };
    // Tiles come close to filling 16384 bytes, with rows padded to four bytes. At 16 bits, 92
    // pixels take 184 bytes and 89 rows make 16376; a 90th row would overflow the page. At 1 bit,
    // 364 pixels need 45.5 bytes, padded to 48, and 341 rows make 16368. Depth 24 matches 32
    // because its pixels are stored as words.
    const Case kCases[] = {{32, 64, 64},  {24, 64, 64},  {8, 128, 128}, {16, 92, 89},
                           {1, 364, 341}, {2, 256, 256}, {4, 184, 178}};
    for (const Case& c : kCases) {
        TPaletteImage image;
        image.Allocate(fShared, 1000, 700, kBlack, c.depth);
        EXPECT_EQ(image.GetTileWidth(), c.tileWidth) << c.depth;
        EXPECT_EQ(image.GetTileHeight(), c.tileHeight) << c.depth;
        EXPECT_LE(image.GetRowBytes() * image.GetTileHeight(), 16 * 1024) << c.depth;
    }
}

// The offsets are byte positions in memory, and the word is little-endian: red at byte 2 is bits
// 16 to 23, so a pure red fill reads as 0x00FF0000. The fourth byte stays 0 in the fill.
TEST_F(TTiledImageTest, TwentyFourBitPixelsAreWordsWithRedInByteTwo) {
    TPaletteImage image;
    image.Allocate(fShared, 100, 100, {0xFFFF, 0, 0}, 24);
    int16_t offsets[16];
    image.GetChannelLayout(offsets);
    EXPECT_EQ(offsets[0], 2);
    EXPECT_EQ(offsets[1], 1);
    EXPECT_EQ(offsets[2], 0);
    EXPECT_EQ(offsets[3], 3);
    TPixelAccessor at(image);
    at.MoveToForReading(5, 5);
    EXPECT_EQ(at.GetPixel32(), 0x00FF0000u);
}

// With no store given, the image makes one whose page is just large enough for it. Rows are padded
// to four bytes: 10 pixels at 8 bits take 12 bytes, at 1 bit 2 bytes padded to 4, each times 7
// rows.
TEST_F(TTiledImageTest, PrivateStoreHoldsTheWholeImageInOnePaddedPage) {
    struct Case {
        int16_t depth;
        int32_t pageBytes;
    };
    for (const Case& c : {Case{8, 12 * 7}, Case{1, 4 * 7}}) {
        TPaletteImage image;
        image.Allocate(nullptr, 10, 7, kBlack, c.depth);
        ASSERT_NE(image.GetStore(), nullptr);
        EXPECT_EQ(image.GetStore()->GetPageSize(), c.pageBytes) << c.depth;
        EXPECT_EQ(image.GetColumns() * image.GetRows(), 1);
        // Allocating again replaces the private store.
        image.Allocate(nullptr, 20, 7, kBlack, c.depth);
        // The single tile follows the new width; a store kept from the first call would still be
        // sized for 10 pixels.
        EXPECT_EQ(image.GetTileWidth(), 20);
    }
}

TEST_F(TTiledImageTest, UnsupportedDepthAndSmallPagesFail) {
    TPaletteImage image;
    // 12 is not among the supported depths, so the call fails before the image can be used.
    EXPECT_FAILURE(image.Allocate(fShared, 10, 10, kBlack, 12), -1);
    // A 16 x 16 tile at 32 bits needs 1024 bytes and cannot fit a 100-byte page. The store is
    // declared before the image that refers to it, so it is destroyed after it.
    TTileStore small(nullptr, fFolder, 1, 1, 100);
    TPaletteImage other;
    EXPECT_FAILURE(other.AllocateWithTiles(&small, 64, 64, 16, 16, kBlack, 32), -1);
}

// Reading a pixel must not turn its tile into content: the bounds are asked for after the read and
// are still empty.
TEST_F(TTiledImageTest, NeverTouchedTilesReadAsFillAndHaveNoContent) {
    TPaletteImage image;
    image.Allocate(fShared, 300, 200, {0, 0xFFFF, 0}, 32);
    TPixelAccessor at(image);
    at.MoveToForReading(250, 150);
    EXPECT_EQ(at.GetPixel32(), 0x0000FF00u);
    EXPECT_TRUE(image.GetContentBounds({0, 0, 200, 300}).IsEmpty());
}

TEST_F(TTiledImageTest, ContentBoundsOfOnePixel) {
    TPaletteImage image;
    image.Allocate(fShared, 300, 200, kBlack, 32);
    TPixelAccessor at(image);
    at.MoveTo(10, 20);
    at.SetPixel32(0x123456);
    Rect32 bounds = image.GetContentBounds({0, 0, 200, 300});
    // MoveTo takes column then row, but rectangles run top, left, bottom, right and exclude their
    // far edges, so the pixel at column 10, row 20 gives {20, 10, 21, 11}.
    EXPECT_EQ(bounds, (Rect32{20, 10, 21, 11}));
}

TEST_F(TTiledImageTest, EraseWholeImageDiscardsInnerTilesAndFillsEdges) {
    TPaletteImage image;
    image.Allocate(fShared, 300, 200, kBlack, 32);
    // 300 pixels need five 64-pixel columns, the last with 44 in use; 200 rows need four, the last
    // with 8 in use. These partly used tiles are the edge tiles the erase has to treat
    // differently.
    ASSERT_EQ(image.GetColumns(), 5);
    ASSERT_EQ(image.GetRows(), 4);
    TPixelAccessor at(image);
    for (int32_t y = 0; y < 200; ++y) {
        at.MoveTo(0, y);
        for (int32_t x = 0; x < 300; ++x, at.NextColumn()) at.SetPixel32(0xABCDEF);
    }
    image.EraseRect({0, 0, 200, 300});
    // A tile wholly inside the rectangle is dropped: its pixels are neither in memory nor in
    // scratch, and later reads supply the fill.
    EXPECT_FALSE(image.GetTile(0, 0)->Has(TTile::kResident) || image.GetTile(0, 0)->Has(TTile::kInScratch));
    // Edge tiles (some paged out meanwhile) hold fill everywhere now.
    int wrong = 0;
    for (int32_t y = 0; y < 200; ++y) {
        at.MoveToForReading(0, y);
        // Counted rather than expected one by one, so a failure gives one message instead of up to
        // 60000.
        for (int32_t x = 0; x < 300; ++x, at.NextColumnForReading()) wrong += at.GetPixel32() != 0;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(image.GetContentBounds({0, 0, 200, 300}).IsEmpty());
}

TEST_F(TTiledImageTest, ErasePartOfSubBytePixelsKeepsNeighbours) {
    TPaletteImage image;
    image.Allocate(fShared, 40, 4, kBlack, 2);
    TPixelAccessor at(image);
    // Pixels below 8 bits are passed in the top bits of a byte, so the 2-bit value 3 is 0xC0, and
    // GetPixel8 returns it in the same place.
    uint8_t three = 0xC0;
    for (int32_t x = 0; x < 40; ++x) {
        at.MoveTo(x, 1);
        at.SetPixel(&three);
    }
    // Columns 3 to 8 of row 1. With four pixels to a byte, column 3 is the last in byte 0 and
    // column 8 the first in byte 2, so both ends need masking while byte 1 is cleared whole.
    image.EraseRect({1, 3, 2, 9});
    for (int32_t x = 0; x < 40; ++x) {
        at.MoveToForReading(x, 1);
        EXPECT_EQ(at.GetPixel8(), x >= 3 && x < 9 ? 0 : 0xC0) << x;
    }
}

TEST_F(TTiledImageTest, OpenEndedTableGrowsToEveryTileAskedFor) {
    TPaletteImage image;
    // Must precede Allocate here: the image then starts without a tile table, although it was
    // given a size, and the iterator finds nothing.
    image.SetOpenEnded(true);
    image.Allocate(fShared, 1000, 1000, kBlack, 32);
    EXPECT_FALSE(image.HasTable());
    TTileIterator empty(image);
    EXPECT_FALSE(empty.More());
    // Column 3, row 5. The first request creates the table with just that column.
    TTile* first = image.GetTile(3, 5);
    EXPECT_EQ(image.FirstColumn(), 3);
    EXPECT_EQ(image.LastColumn(), 3);
    // This call is what widens the table to column 1. The expectations after it check that growing
    // to the left keeps the existing tile at its address and in its place.
    EXPECT_EQ(image.GetTile(1, 5)->GetImage(), &image);
    EXPECT_EQ(image.FirstColumn(), 1);
    EXPECT_EQ(image.LastColumn(), 3);
    EXPECT_EQ(image.GetTile(3, 5), first);
    EXPECT_EQ(image.GetTileRect(first), (Rect32{5 * 64, 3 * 64, 6 * 64, 4 * 64}));
}

TEST_F(TTiledImageTest, TileIteratorsWalkRowByRow) {
    TPaletteImage image;
    image.Allocate(fShared, 300, 200, kBlack, 32);
    TTileIterator it(image);
    int count = 0;
    for (TTile* tile = it.GetTile(); tile; tile = it.Next()) ++count;
    EXPECT_EQ(count, 20);
    // Rows 60 to 69 and columns 60 to 199, which touch two tile rows and four tile columns.
    TTileRectIterator rects(image, {60, 60, 70, 200});
    std::vector<Rect32> parts;
    std::vector<bool> whole;
    for (TTile* tile = rects.First(); tile; tile = rects.Next()) {
        parts.push_back(rects.GetTilePart());
        whole.push_back(rects.IsWholeTile());
    }
    ASSERT_EQ(parts.size(), 8u); // columns 0..3, rows 0..1
    // Parts are relative to their own tile. The fourth ends at 200 - 192 = 8 across, and the last
    // at 70 - 64 = 6 down.
    EXPECT_EQ(parts[0], (Rect32{60, 60, 64, 64}));
    EXPECT_EQ(parts[1], (Rect32{60, 0, 64, 64}));
    EXPECT_EQ(parts[3], (Rect32{60, 0, 64, 8}));
    EXPECT_EQ(parts[7], (Rect32{0, 0, 6, 8}));
    // The second part spans its tile's full width but just four of its rows, so it does not count
    // as whole.
    EXPECT_FALSE(whole[1]);
}

// A 200 x 150 rectangle that crosses tile edges on both axes at every depth (the 1-bit tiles
// are 364 x 341), starting at pixels that share their bytes with pixels outside it.
TEST_F(TTiledImageTest, ReadAndWriteRectRoundTripAtEveryDepth) {
    const Rect32 rect{299, 301, 449, 501};
    for (int16_t depth : {1, 2, 4, 8, 16, 24, 32}) {
        TPaletteImage image;
        image.Allocate(fShared, 600, 500, kBlack, depth);
        TPixelBufferDesc desc;
        // Depths 24 and 32 are both transferred as 32-bit words, matching their storage in the
        // tile.
        desc.bitsPerComponent = depth >= 24 ? 32 : depth;
        desc.components = 1;
        // Rounds up to whole bytes; at 1 bit 200 pixels take 25. Unlike tile rows, these are not
        // padded to four.
        desc.rowBytes = (200 * desc.bitsPerComponent + 7) / 8;
        std::vector<uint8_t> written(static_cast<size_t>(desc.rowBytes) * 150);
        // Seeded with the depth, so a failure repeats with the same bytes.
        std::mt19937 random(depth);
        for (uint8_t& byte : written) byte = static_cast<uint8_t>(random());
        desc.data = written.data();
        image.WriteRect(rect, desc, {0, 0, 1});

        // Prefilled with a pattern so that bytes ReadRect leaves out do not pass as zeros.
        std::vector<uint8_t> read(written.size(), 0x5A);
        desc.data = read.data();
        image.ReadRect(rect, desc, {0, 0, 1});
        EXPECT_EQ(read, written) << "depth " << depth;

        // Every pixel lies where the buffer says, and the pixels around stay fill.
        TPixelAccessor at(image);
        int misplaced = 0;
        for (int32_t y = 0; y < 150; ++y) {
            at.MoveToForReading(rect.left, rect.top + y);
            for (int32_t x = 0; x < 200; ++x, at.NextColumnForReading()) {
                uint32_t expected = 0, actual = at.GetPixel32();
                if (desc.bitsPerComponent < 8) {
                    int64_t bit = int64_t{x} * depth;
                    uint8_t byte = written[y * desc.rowBytes + bit / 8];
                    // Shifts the pixel to the top of the byte and masks off those behind it, the
                    // form the accessor returns. At depth 2, x = 5 is bit 10: byte 1 shifted left
                    // by 2, and 0xFF00 >> 2 leaves 0xC0 of it.
                    expected = static_cast<uint8_t>(byte << (bit % 8)) & (0xFF00 >> depth);
                    actual &= 0xFF;
                } else {
                    // Copies just the pixel's bytes into the low end of a zeroed word, without
                    // relying on alignment in the buffer.
                    std::memcpy(&expected, &written[y * desc.rowBytes + x * desc.bitsPerComponent / 8],
                                desc.bitsPerComponent / 8);
                    // Removes bits beyond the pixel, which GetPixel32 may have read along with it.
                    // Whole words are left out because shifting by 32 is undefined.
                    if (desc.bitsPerComponent < 32) actual &= (1u << desc.bitsPerComponent) - 1;
                }
                misplaced += expected != actual;
            }
        }
        EXPECT_EQ(misplaced, 0) << "depth " << depth;
        // One pixel just beyond each side: left, right, above, below. At low depths the left and
        // right ones can share a byte with the rectangle.
        for (auto [x, y] : {std::pair{300, 300}, {501, 300}, {400, 298}, {400, 449}}) {
            uint8_t pixel[4];
            at.MoveToForReading(x, y);
            at.GetPixel(pixel);
            EXPECT_TRUE(image.IsFillPixel(pixel)) << "depth " << depth << " at " << x << "," << y;
        }
    }
}

TEST_F(TTiledImageTest, IndexedImageReadsAsColoursOrIndices) {
    TPaletteImage image;
    image.Allocate(fShared, 300, 200, kBlack, 8);
    TPixelAccessor at(image);
    at.MoveTo(130, 10);
    uint8_t index = 255;
    at.SetPixel(&index);
    TPixelBufferDesc words;
    words.bitsPerComponent = 32;
    words.rowBytes = 4 * 4;
    uint32_t colours[4] = {};
    words.data = reinterpret_cast<uint8_t*>(colours);
    // Tiles are 128 wide at 8 bits, so columns 127 to 130 straddle a tile edge, and the pixel set
    // at 130 is entry 3. A 32-bit buffer receives table colours, an 8-bit one the indices
    // themselves.
    image.ReadRect({10, 127, 11, 131}, words, {0, 0, 1});
    EXPECT_EQ(colours[3], 0x00FFFFFFu);
    EXPECT_EQ(colours[0], 0u);
    TPixelBufferDesc bytes;
    bytes.bitsPerComponent = 8;
    bytes.rowBytes = 4;
    // Starts at 9 so that the 0 expected below must have been written by ReadRect.
    uint8_t indices[4] = {9, 9, 9, 9};
    bytes.data = indices;
    image.ReadRect({10, 127, 11, 131}, bytes, {0, 0, 1});
    EXPECT_EQ(indices[3], 255);
    EXPECT_EQ(indices[0], 0);
}

TEST_F(TTiledImageTest, FiveFiveFivePixelsExpandIntoWords) {
    TPaletteImage image;
    image.Allocate(fShared, 4, 1, kBlack, 16);
    TPixelAccessor at(image);
    // Widening repeats a component's top bits at the bottom: 31 becomes 255, and 16 becomes (16 <<
    // 3) | (16 >> 2) = 132, or 0x84. Plain shifting would give 0xF8 and 0x80.
    const uint16_t pixels[2] = {0x7FFF, 0x4210};
    for (int32_t x = 0; x < 2; ++x) {
        at.MoveTo(x, 0);
        at.SetPixel(&pixels[x]);
    }
    TPixelBufferDesc desc;
    desc.bitsPerComponent = 8;
    desc.components = 4;
    desc.rowBytes = 8;
    uint32_t words[2] = {};
    desc.data = reinterpret_cast<uint8_t*>(words);
    image.ReadRect({0, 0, 1, 2}, desc, {0, 0, 4});
    EXPECT_EQ(words[0], 0x00FFFFFFu);
    EXPECT_EQ(words[1], 0x00848484u);
}

TEST_F(TTiledImageTest, CopyScaledBetweenEqualRectanglesOfDifferentTilesIsExact) {
    TPaletteImage source, destination;
    source.Allocate(fShared, 150, 100, kBlack, 32);
    destination.AllocateWithTiles(fShared, 150, 100, 20, 30, kBlack, 32);
    TPixelAccessor at(source);
    for (int32_t y = 0; y < 100; ++y) {
        at.MoveTo(0, y);
        // Each value names its own position, since y stays below 1000, so a pixel copied from the
        // wrong place cannot match.
        for (int32_t x = 0; x < 150; ++x, at.NextColumn()) at.SetPixel32(static_cast<uint32_t>(x * 1000 + y));
    }
    // Both rectangles are 120 x 80, so nothing is scaled, but the 64 x 64 and 20 x 30 tiles break
    // the rows at different places. Column 5, row 0 of the destination must hold 20 * 1000 + 10.
    TTiledImage::CopyScaled(source, destination, {10, 20, 90, 140}, {0, 5, 80, 125});
    TPixelAccessor out(destination);
    int wrong = 0;
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 120; ++x) {
            out.MoveToForReading(5 + x, y);
            wrong += out.GetPixel32() != static_cast<uint32_t>((20 + x) * 1000 + 10 + y);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(TTiledImageTest, CopyScaledHalvesByAveragingFourPixels) {
    TPaletteImage source, destination;
    source.Allocate(fShared, 2, 2, kBlack, 32);
    destination.Allocate(fShared, 1, 1, kBlack, 32);
    TPixelAccessor at(source);
    // The upper row is 0 and the lower 4, so the average is 2; picking any single pixel, or
    // averaging the upper or lower row alone, would give 0 or 4.
    const uint32_t reds[4] = {0, 0, 4, 4};
    for (int i = 0; i < 4; ++i) {
        at.MoveTo(i % 2, i / 2);
        at.SetPixel32(reds[i] << 16);
    }
    TTiledImage::CopyScaled(source, destination, {0, 0, 2, 2}, {0, 0, 1, 1});
    TPixelAccessor out(destination);
    out.MoveToForReading(0, 0);
    EXPECT_EQ(out.GetPixel32(), 2u << 16);
}

TEST_F(TTiledImageTest, CloneCopiesPixelsAndChannelNames) {
    TPaletteImage image;
    image.Allocate(fShared, 100, 100, kBlack, 32);
    TString31 name;
    name.SetText("Alpha");
    image.SetChannelName(4, name);
    TPixelAccessor at(image);
    at.MoveTo(70, 70);
    at.SetPixel32(0x010203);
    // The caller owns the clone. The pixel checked lies in the second tile column and row, so more
    // than the first tile has to be copied.
    std::unique_ptr<TPaletteImage> copy(image.Clone(nullptr));
    TPixelAccessor out(*copy);
    out.MoveToForReading(70, 70);
    EXPECT_EQ(out.GetPixel32(), 0x010203u);
    TString31 read;
    EXPECT_TRUE(copy->GetChannelName(4, read));
    EXPECT_STREQ(read.GetText(), "Alpha");
    // A channel without a name still succeeds and overwrites the "Alpha" left in read with empty
    // text; a channel beyond the image's four returns false.
    EXPECT_TRUE(copy->GetChannelName(1, read));
    EXPECT_STREQ(read.GetText(), "");
    EXPECT_FALSE(copy->GetChannelName(5, read));
}

TEST_F(TTiledImageTest, SingleBlockCoversItsRectangle) {
    TPaletteImage image;
    // Unlike Allocate with a null store, this leaves the image with no store at all: its one tile
    // is the whole 30 x 20 rectangle, 2400 bytes.
    image.AllocateInOneBlock(nullptr, 30, 20, kWhite, 32);
    EXPECT_TRUE(image.IsSingleBlock());
    EXPECT_EQ(image.GetStore(), nullptr);
    EXPECT_EQ(image.GetTileBytes(), 30 * 4 * 20);
    TPixelAccessor at(image);
    at.MoveTo(29, 19);
    at.SetPixel32(7);
    at.MoveToForReading(29, 19);
    EXPECT_EQ(at.GetPixel32(), 7u);
    at.MoveToForReading(0, 0);
    EXPECT_EQ(at.GetPixel32(), 0x00FFFFFFu);
}

TEST_F(TTiledImageTest, ExtraChannelsLiveInPlanesOfTheirOwn) {
    // With 5 channels there is one beyond the four in the pixel word. With 4 there is none, so
    // setting it must change nothing and reading it gives 0.
    for (int16_t channels : {5, 4}) {
        TPaletteImage image;
        image.Allocate(fShared, 100, 50, kBlack, static_cast<int16_t>(channels * 8), channels);
        TPixelAccessor at(image);
        at.MoveTo(33, 17);
        at.SetPixel32(0x11223344);
        at.SetExtraChannel(0x99, 0);
        at.MoveToForReading(33, 17);
        EXPECT_EQ(at.GetExtraChannel(0), channels == 5 ? 0x99 : 0) << channels;
        // All four bytes of the word are in use, so an extra channel written into the word instead
        // of its own plane would show here.
        EXPECT_EQ(at.GetPixel32(), 0x11223344u);
        at.MoveToForReading(34, 17);
        EXPECT_EQ(at.GetExtraChannel(0), 0);
    }
}

} // namespace

}  // namespace TTiledImageTestFile
