// Tests of palette images: colour tables, colour and pixel conversions, fill values.
#include "imaging/TPaletteImage.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTileMemoryManager.h"
#include "imaging/TTileStore.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace TPaletteImageTestFile {

namespace {

using imaging_test::ImagingTest;

// Adds nothing to the base; it gives these tests a suite name of their own.
class TPaletteImageTest : public ImagingTest {};

TEST_F(TPaletteImageTest, SystemColourTableComesWithTheDepth) {
    // A depth of d bits has 1 << d entries, so 2, 4, 16 and 256 here, and the last of them is
    // white. From 16 bits on a pixel holds its colour itself and there is no table.
    for (int16_t depth : {1, 2, 4, 8}) {
        TPaletteImage image;
        image.Allocate(nullptr, 8, 8, {}, depth);
        EXPECT_EQ(image.GetColorCount(), 1 << depth);
        EXPECT_EQ(image.GetColorTable()[(1 << depth) - 1], 0x00FFFFFFu);
    }
    TPaletteImage deep;
    deep.Allocate(nullptr, 8, 8, {}, 16);
    EXPECT_EQ(deep.GetColorTable(), nullptr);
}

TEST_F(TPaletteImageTest, MissingSystemColourTableFails) {
    // An indexed image takes its first table from this reader, so without one Allocate has to fail
    // rather than leave the image with no colours.
    SetSystemColorTableReader(nullptr);
    TPaletteImage image;
    EXPECT_FAILURE(image.Allocate(nullptr, 8, 8, {}, 8), -5);
}

TEST_F(TPaletteImageTest, TableColoursReadBackWithAnEmptyLowByte) {
    TPaletteImage image;
    image.Allocate(nullptr, 8, 8, {}, 8);
    // The table keeps the high byte of each 16-bit part: 0x1234, 0xABCD and 0xFFFF become 0x12,
    // 0xAB and 0xFF, packed as 0x0012ABFF.
    image.SetColor(3, {0x1234, 0xABCD, 0xFFFF});
    EXPECT_EQ(image.GetColorTable()[3], 0x0012ABFFu);
    // Reading shifts each byte back up and leaves the low byte zero. Full white would come back as
    // 0xFF00 a channel, so comparing a colour read from the table with 0xFFFF fails.
    EXPECT_EQ(image.GetColor(3), (RGBColor{0x1200, 0xAB00, 0xFF00}));
}

TEST_F(TPaletteImageTest, WhiteMatchesTheFirstWhiteEntry) {
    TPaletteImage image;
    image.Allocate(nullptr, 8, 8, {}, 2);
    const uint32_t table[4] = {0xFFFFFF, 0x000000, 0xFFFFFF, 0x808080};
    image.SetColorTable(table, 4);
    // Entries 0 and 2 are both white and the lower index wins, so the same colour gives the same
    // pixel each time.
    EXPECT_EQ(image.ColorToPixel({0xFFFF, 0xFFFF, 0xFFFF}), 0u);
    // No entry is exactly this colour; the grey 0x808080 at index 3 is the nearest, one step off
    // in red and green.
    EXPECT_EQ(image.ColorToPixel({0x8100, 0x7F00, 0x8000}), 3u);
    EXPECT_EQ(image.ColorToPixel({0, 0, 0}), 1u);
}

TEST_F(TPaletteImageTest, ColoursAndPixelsWithoutATable) {
    TPaletteImage rgb;
    rgb.Allocate(nullptr, 8, 8, {}, 32);
    EXPECT_EQ(rgb.ColorToPixel({0x1234, 0x5678, 0x9ABC}), 0x0012569Au);
    // Without a table the byte is doubled instead: 0x12 becomes 0x1212, so 0xFF reaches the full
    // 0xFFFF. This differs from what table colours give.
    EXPECT_EQ(rgb.PixelToColor(0x0012569A), (RGBColor{0x1212, 0x5656, 0x9A9A}));
    TPaletteImage high;
    high.Allocate(nullptr, 8, 8, {}, 16);
    uint32_t pixel = high.ColorToPixel({0xFFFF, 0, 0x8000});
    // A 16-bit pixel sits in the upper half of the long word. Within that half red starts at bit
    // 10 and blue at bit 0, hence the shifts 26 and 16; 0x8000 keeps its top five bits, which is
    // 16.
    EXPECT_EQ(pixel, 31u << 26 | 16u << 16);
    // The five bits are repeated three times from the top, with a zero as the last bit: 11111
    // gives 0xFFFE and 10000 gives 0x8420.
    EXPECT_EQ(high.PixelToColor(pixel), (RGBColor{0xFFFE, 0, 0x8420}));
}

TEST_F(TPaletteImageTest, FillWordRepeatsThePixel) {
    struct Case {
        int16_t depth;
        RGBColor fill;
        uint32_t word;
    };
    // The word is the pixel repeated until 32 bits are full. At depth 2 the fill is pixel 1, so 01
    // sixteen times gives 0x55555555; at depth 16 pure red is 0x7C00, twice; at depth 32 a single
    // pixel fills the word.
    const Case kCases[] = {
        {1, {0xFFFF, 0xFFFF, 0xFFFF}, 0xFFFFFFFF}, {2, {0x5555, 0x5555, 0x5555}, 0x55555555},
        {4, {0xFFFF, 0xFFFF, 0xFFFF}, 0xFFFFFFFF}, {8, {0x0202, 0x0202, 0x0202}, 0x02020202},
        {16, {0xFFFF, 0, 0}, 0x7C007C00},          {32, {0, 0xFFFF, 0}, 0x0000FF00}};
    for (const Case& c : kCases) {
        TPaletteImage image;
        image.Allocate(nullptr, 8, 8, c.fill, c.depth);
        EXPECT_EQ(image.GetFillWord(), c.word) << c.depth;
        // Four bytes hold the widest pixel, 32 bits; shallower depths leave the rest zero.
        uint8_t pixel[4] = {};
        image.GetFillPixel(pixel);
        EXPECT_TRUE(image.IsFillPixel(pixel)) << c.depth;
    }
}

uint32_t PixelAt(TTiledImage& image, int32_t x, int32_t y) {
    TPixelAccessor at(image);
    at.MoveToForReading(x, y);
    return at.GetPixel32();
}

// MoveTo and not MoveToForReading, because the pixel is about to be changed.
void SetPixelAt(TTiledImage& image, int32_t x, int32_t y, uint32_t value) {
    TPixelAccessor at(image);
    at.MoveTo(x, y);
    at.SetPixel32(value);
}

TEST_F(TPaletteImageTest, CopyHasPixelsOfItsOwnAndOutlivesItsSource) {
    // The three ways an image can hold its pixels: in a store given by the caller, in a store made
    // for the image alone, or in one block without a store.
    enum class Layout { SharedStore, PrivateStore, SingleBlock };
    struct Case {
        Layout layout;
        bool painted; // the source holds a written pixel, else only its fill
    };
    const Case kCases[] = {{Layout::SharedStore, true},  {Layout::SharedStore, false},
                           {Layout::PrivateStore, true}, {Layout::PrivateStore, false},
                           {Layout::SingleBlock, true},  {Layout::SingleBlock, false}};
    TTileMemoryManager manager("CloneTest");
    // A 32-bit pixel takes 4 bytes, so a tile of 1024 bytes has 256 pixels. The 40 x 30 images
    // below then need 3 x 2 tiles, the last ones only partly covered.
    auto* shared = new TTileStore(&manager, fFolder, 2, 8, 1024); // 16 x 16 tiles
    for (const Case& c : kCases) {
        // c is a reference into kCases, so the difference of the addresses is the index of the
        // case.
        SCOPED_TRACE(testing::Message() << "case " << &c - kCases);
        auto source = std::make_unique<TPaletteImage>();
        if (c.layout == Layout::SingleBlock)
            source->AllocateInOneBlock(nullptr, 40, 30, {0, 0, 0xFFFF}, 32);
        else
            source->Allocate(c.layout == Layout::SharedStore ? shared : nullptr, 40, 30, {0, 0, 0xFFFF}, 32);
        if (c.painted) SetPixelAt(*source, 33, 21, 0x123456);
        std::unique_ptr<TPaletteImage> copy;
        // With no store named, the copy follows the layout of its source, as the switch below
        // checks for each one.
        EXPECT_NO_FAILURE(copy.reset(source->Clone(nullptr)));
        ASSERT_NE(copy, nullptr);
        switch (c.layout) {
        case Layout::SharedStore:
            EXPECT_EQ(copy->GetStore(), shared);
            break;
        case Layout::PrivateStore:
            ASSERT_NE(copy->GetStore(), nullptr);
            EXPECT_NE(copy->GetStore(), source->GetStore());
            // A count of 1 shows that the copy's store serves the copy alone and not the source
            // too.
            EXPECT_EQ(copy->GetStore()->CountImages(), 1);
            break;
        case Layout::SingleBlock:
            EXPECT_TRUE(copy->IsSingleBlock());
            EXPECT_EQ(copy->GetStore(), nullptr);
            break;
        }
        SetPixelAt(*copy, 5, 5, 0xABCDEF);
        // The fill is pure blue, 0xFF as a pixel. Seeing it here means that writing to the copy
        // did not reach tiles or memory of the source.
        EXPECT_EQ(PixelAt(*source, 5, 5), 0xFFu);
        // The source goes before the copy is read, so a copy still leaning on the source's store
        // or pixels would be caught by the lines that follow.
        source.reset();
        EXPECT_EQ(PixelAt(*copy, 33, 21), c.painted ? 0x123456u : 0xFFu);
        EXPECT_EQ(PixelAt(*copy, 5, 5), 0xABCDEFu);
        // The far corner was written in neither image, so it must show the fill right up to the
        // edge.
        EXPECT_EQ(PixelAt(*copy, 39, 29), 0xFFu);
    }
}

TEST_F(TPaletteImageTest, ClipCoversTheImageThenFollowsTheTile) {
    // 16 * 1024 bytes at 4 bytes a pixel make tiles of 64 x 64.
    TTileStore store(nullptr, fFolder, 1, 1, 16 * 1024);
    TPaletteImage image;
    image.Allocate(&store, 300, 200, {}, 32);
    // Rect16 lists top, left, bottom, right, so the height 200 comes before the width 300.
    EXPECT_EQ(image.GetClipRect(), (Rect16{0, 0, 200, 300}));
    image.SetClipToTile(2, 1);
    // Tile column 2 starts at 2 * 64 = 128 and row 1 at 64. This tile lies wholly inside the
    // image, so the clip is a full 64 x 64.
    EXPECT_EQ(image.GetClipRect(), (Rect16{64, 128, 128, 192}));
}

} // namespace

}  // namespace TPaletteImageTestFile
