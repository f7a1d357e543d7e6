/*
 * Checks when a shared image is handed out as itself and when as a copy. With two users
 * GetExclusive makes a separate image that has the same pixels but no users; with one user left it
 * returns the same pointer. The releases come last, since the final one ends the image.
 */
#include "image_store/TSharedImage.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "imaging/TPixelAccessor.h"

#include <gtest/gtest.h>

namespace TSharedImageTestFile {

namespace {

/// A user that is never dereferenced.
int gUserA, gUserB;

TEST(TSharedImage, ACopyForAUserHasTheSamePixelsAndNoUsers) {
    auto* image = new TSharedImage;
    EXPECT_NO_FAILURE(image->Allocate(nullptr, 5, 3, RGBColor{0xFFFF, 0, 0}, 32));
    image->SetReady(true);
    {
        // The inner scope ends this accessor before the image is copied.
        TPixelAccessor pixels(*image);
        pixels.MoveTo(4, 2);
        pixels.SetPixel32(0x00123456);
    }
    image->AddUser(&gUserA);
    image->AddUser(&gUserB);
    TSharedImage* copy = nullptr;
    EXPECT_NO_FAILURE(copy = static_cast<TSharedImage*>(image->GetExclusive()));
    ASSERT_NE(image, copy) << "two users: a copy";
    EXPECT_EQ(5, copy->GetWidth());
    EXPECT_EQ(3, copy->GetHeight());
    EXPECT_EQ(32, copy->GetDepth());
    EXPECT_EQ(0, copy->CountUsers());
    EXPECT_FALSE(copy->IsReady());
    TPixelAccessor pixels(*copy);
    pixels.MoveToForReading(4, 2);
    EXPECT_EQ(0x00123456u, pixels.GetPixel32() & 0x00FFFFFF);
    pixels.MoveToForReading(0, 0);
    EXPECT_EQ(image->GetFillWord() & 0x00FFFFFF, pixels.GetPixel32() & 0x00FFFFFF);
    // The copy has no user whose release could delete it, so the test does.
    delete copy;

    TSharedImage::ReleaseUser(image, &gUserA);
    EXPECT_EQ(1, image->CountUsers());
    EXPECT_EQ(image, image->GetExclusive()) << "one user: the image itself";
    TSharedImage::ReleaseUser(image, &gUserB); // the last user: deleted (the sanitizer checks)
    TSharedImage::ReleaseUser(nullptr, &gUserA);
}

} // namespace

}  // namespace TSharedImageTestFile
