/*
 * Exercises the tile window, bounds and copying of `TMapImage`, and the user counting and
 * reference reading of `TSharedImage`. The fixture lays out a fresh mask for each of its tests;
 * they paint single pixels, then compare tile-aligned rectangles and window positions with values
 * worked out for 64-pixel tiles. Rectangles are given as top, left, bottom, right, while `Paint`
 * and `PixelAt` take x before y. The `TSharedImage` tests stand apart from the fixture and set up
 * what they need themselves.
 */
#include "image_store/TMapImage.h"

#include "foundation/tests/support/TempFolder.h"
#include "foundation/tests/support/TokenStreams.h"
#include "framework/THeadlessSystem.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/TTileStore.h"
#include "image_store/TImageFileRef.h"

#include <gtest/gtest.h>

namespace TMapImageTestFile {

namespace {

/// A 512 x 512 8-bit mask in 64-pixel tiles.
class MapImageTest : public testing::Test {
protected:
    void SetUp() override {
        SetSystemColorTableReader(imaging_test::GreyRamps);
        fMask.AllocateWithTiles(&fStore, 512, 512, 64, 64, {65535, 65535, 65535}, 8);
    }
    void Paint(int32_t x, int32_t y, uint8_t value) {
        TPixelAccessor to(fMask);
        to.MoveTo(x, y);
        to.SetPixel(&value);
    }
    uint8_t PixelAt(int32_t x, int32_t y) {
        TPixelAccessor from(fMask);
        from.MoveToForReading(x, y);
        return from.GetPixel8();
    }
    // The store is declared before the mask laid out on it, so the mask is destroyed first, while
    // its store still exists.
    TTileStore fStore{nullptr, TString255(), 4, 32767, 4096};
    TMapImage fMask;
};

TEST_F(MapImageTest, RoundOutToTilesMovesEdgesOutToTileBoundaries) {
    struct Case {
        Rect32 rect, expected;
    };
    // Top and left round down to a multiple of 64, bottom and right round up: 70 becomes 64 and
    // 130 becomes 192. The second case already lies on boundaries and must not grow.
    const Case cases[] = {{{70, 70, 130, 130}, {64, 64, 192, 192}},
                          {{64, 0, 128, 64}, {64, 0, 128, 64}},
                          {{1, 63, 2, 65}, {0, 0, 64, 128}}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, fMask.RoundOutToTiles(c.rect)) << c.rect.left;
}

TEST_F(MapImageTest, UsedTileBoundsSpanTheTilesHoldingData) {
    Rect32 bounds;
    EXPECT_FALSE(fMask.GetUsedTileBounds(bounds));
    // The pixel at x 70, y 130 lies in column 1, row 2, and the one at x 200, y 10 in column 3,
    // row 0. Together they span rows 0 to 2 and columns 1 to 3.
    Paint(70, 130, 9);
    Paint(200, 10, 9);
    ASSERT_TRUE(fMask.GetUsedTileBounds(bounds));
    EXPECT_EQ(Rect32({0, 64, 192, 256}), bounds);
    ASSERT_TRUE(fMask.GetPaintedBounds(bounds));
    EXPECT_EQ(Rect32({0, 64, 192, 256}), bounds);
}

TEST_F(MapImageTest, SetTileWindowCropsToTheCoveringTilesOnce) {
    Paint(70, 70, 42);
    fMask.SetTileWindow({70, 70, 130, 130});
    EXPECT_EQ(128, fMask.GetWidth());
    EXPECT_EQ(128, fMask.GetHeight());
    EXPECT_EQ(2, fMask.GetColumns());
    EXPECT_EQ(0, fMask.FirstColumn());
    EXPECT_EQ(1, fMask.LastRow());
    // The window starts at 64, so the pixel painted at 70 is now found at 70 - 64 = 6.
    EXPECT_EQ(42, PixelAt(6, 6));
    fMask.SetTileWindow({0, 0, 64, 64}); // the window is set once
    EXPECT_EQ(128, fMask.GetWidth());
}

TEST_F(MapImageTest, ApplyWindowOffsetMovesTheWindowWhenPending) {
    fMask.SetTileWindow({0, 0, 128, 128});
    fMask.ApplyWindowOffset({-63, -63, 65, 65});
    EXPECT_EQ(0, fMask.FirstColumn()); // not pending: nothing
    fMask.SetPending(1);
    // The left edge -127 rounds out to two tiles and the top edge -63 to one, so the window starts
    // at column 2, row 1. Its size stays, and the pending value is cleared.
    fMask.ApplyWindowOffset({-63, -127, 65, 1});
    EXPECT_EQ(2, fMask.FirstColumn());
    EXPECT_EQ(3, fMask.LastColumn());
    EXPECT_EQ(1, fMask.FirstRow());
    EXPECT_EQ(2, fMask.LastRow());
    EXPECT_EQ(128, fMask.GetWidth());
    EXPECT_EQ(2, fMask.GetColumns());
    EXPECT_EQ(0, fMask.GetPending());
}

TEST_F(MapImageTest, AssignCopiesPixelsAndThePendingValue) {
    TMapImage source, copy;
    source.Allocate(100, 80, 8);
    // The copy gets the same size and depth before the assignment.
    copy.Allocate(100, 80, 8);
    TPixelAccessor to(source);
    to.MoveTo(3, 4);
    const uint8_t value = 77;
    to.SetPixel(&value);
    source.SetPending(5);
    copy.Assign(source);
    EXPECT_EQ(5, copy.GetPending());
    TPixelAccessor from(copy);
    from.MoveToForReading(3, 4);
    EXPECT_EQ(77, from.GetPixel8());
}

/// Counts deletions.
class CountedImage final : public TSharedImage {
public:
    explicit CountedImage(int& deleted) : fDeleted(deleted) {}
    ~CountedImage() override { ++fDeleted; }

private:
    // The counter belongs to the test and outlives the image, so it can be read after the
    // deletion.
    int& fDeleted;
};

TEST(TSharedImage, TheLastUserToLeaveDeletesTheImage) {
    int deleted = 0;
    // The image is made with new because the last `ReleaseUser` deletes it. The addresses of `a`
    // and `b` serve merely as two distinct users.
    auto* image = new CountedImage(deleted);
    int a = 0, b = 0;
    image->AddUser(&a);
    image->AddUser(&b);
    TSharedImage::ReleaseUser(image, &a);
    EXPECT_EQ(0, deleted);
    TSharedImage::ReleaseUser(image, &b);
    EXPECT_EQ(1, deleted);
    TSharedImage::ReleaseUser(nullptr, &a);
}

TEST(TSharedImage, ReadingAMissingReferenceLeavesABlankLoadedImage) {
    SetSystemColorTableReader(imaging_test::GreyRamps);
    TempFolder folder("shared-image");
    THeadlessPlatform platform(folder.File("tessera").c_str());
    TSharedImage image;
    EXPECT_FALSE(image.IsReady());
    const std::string path = folder.File("none.png");
    // 'stor' comes before the path keys, the order `TStoredImage::ReadToken` needs to have a
    // reference ready for them. No file is created at the path.
    Reader in("{ stor 1 Apth \"" + path + "\" Rpth \"" + path + "\" }");
    ResetTokenFormat(true);
    image.ReadBlock(*in);
    EXPECT_TRUE(image.IsReady());
    EXPECT_EQ(128, image.GetWidth());
    EXPECT_EQ(1, image.GetDepth());
    EXPECT_FALSE(image.GetReference()->IsLocated());
}

} // namespace

}  // namespace TMapImageTestFile
