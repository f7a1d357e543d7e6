/*
 * Checks the life of an offscreen drawing area. Its constructor makes a pixel map and a port
 * through the current platform and fills the area white, CopyTo hands the port and a rectangle to
 * a target port, and Release drops both. The copy target records the calls instead of drawing,
 * which shows that a released area copies nothing.
 */
#include "framework/KOffscreen.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KPixMap.h"
#include "framework/tests/PixelTestPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KOffscreenTestFile {

namespace {

// A port that records what it copies from other ports.
class TCopyTarget final : public KPort {
public:
    void CopyBits(KPort& source, const Rect16& rect) override {
        fSources.push_back(&source);
        fRects.push_back(rect);
    }
    std::vector<KPort*> fSources;
    std::vector<Rect16> fRects;
};

// The pixel platform without ports.
class TNoPortPlatform final : public pixel_test::TPixelTestPlatform {
public:
    KPort* NewPort() override { return nullptr; }
};

} // namespace

TEST(KOffscreen, APixelMapOfTheRectanglesSizeWhiteUnderItsOwnCoordinates) {
    pixel_test::TPixelTestPlatform platform;
    KOffscreen offscreen({10, 20, 30, 60});
    ASSERT_TRUE(offscreen.GetPixMap());
    ASSERT_TRUE(offscreen.GetPort());
    int16_t width = 0, height = 0, depth = 0;
    offscreen.GetPixMap()->GetSize(width, height, depth);
    // The rectangle runs top, left, bottom, right, so the width is 60 - 20 = 40 and the height 30
    // - 10 = 20.
    EXPECT_EQ(40, width);
    EXPECT_EQ(20, height);
    EXPECT_EQ(32, depth) << "the screen's depth";
    auto* port = static_cast<pixel_test::TPixelPort*>(offscreen.GetPort());
    // The fill uses 10 20 30 60 and not a rectangle starting at zero, so callers draw in the
    // coordinates they passed in.
    EXPECT_EQ((std::vector<std::string>{"FillRectRGB 10 20 30 60 65535 65535 65535"}), port->Calls());
    EXPECT_TRUE(port->HasPixMap());

    TCopyTarget target;
    offscreen.CopyTo(target, {12, 22, 14, 24});
    ASSERT_EQ(1u, target.fSources.size());
    EXPECT_EQ(offscreen.GetPort(), target.fSources[0]);
    EXPECT_EQ((Rect16{12, 22, 14, 24}), target.fRects[0]);

    offscreen.Release();
    EXPECT_TRUE(offscreen.IsReleased());
    EXPECT_EQ(nullptr, offscreen.GetPort());
    offscreen.CopyTo(target, {12, 22, 14, 24}); // nothing any more
    offscreen.Release();                        // nor here
    EXPECT_EQ(1u, target.fSources.size());
}

TEST(KOffscreen, FailsWithMinusFiveWhenThePlatformMakesNoPixelMapOrPort) {
    // Must come before the platform is created, since its constructor would make pixel maps
    // available.
    EXPECT_FAILURE(KOffscreen({0, 0, 10, 10}), -5); // no platform at all
    TNoPortPlatform platform;
    EXPECT_FAILURE(KOffscreen({0, 0, 10, 10}), -5); // the pixel map made first goes again
}

}  // namespace KOffscreenTestFile
