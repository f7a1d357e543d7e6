// Tests of screen dumps: PNG round trips and golden comparisons that name the differing pixel.
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace ScreenImageTestFile {

namespace {

using winapi::testing::Image;

// Checks screen dumps, golden comparisons and pixel tables against a small pattern of eight
// different colours. The fixture draws it on a 16 x 8 screen and makes a temporary folder for each
// test, then removes the folder and puts the headless screen size back. The tests capture the
// pattern, write or alter PNG files in that folder, and look for the expected pixel or hint in the
// failure messages.
constexpr uint32_t kPattern[2][4] = {{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
                                     {0x000000, 0x123456, 0x808080, 0xFEDCBA}};

class ScreenDump : public testing::Test {
protected:
    void SetUp() override {
        winapi::InitScreen(16, 8);
        // kPattern[y][x] lands at screen point (3 + x, 2 + y), so the rows fill indices 35 to 38
        // and 51 to 54. Being off the origin, the pattern also shows up a wrong offset in the
        // capture.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) winapi::ScreenPixels()[(2 + y) * 16 + 3 + x] = kPattern[y][x];
        // A writable array, since mkdtemp replaces the X characters in place.
        char folder[] = "/tmp/winapi-png-XXXXXX";
        fFolder = mkdtemp(folder);
    }
    void TearDown() override {
        std::system(("rm -rf '" + fFolder + "'").c_str());
        // The screen is shared by the whole process, so tests that run later need the usual size
        // back.
        winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight);
    }
    std::string fFolder;
    // Right and bottom edges are out: 7 - 3 by 4 - 2 gives the pattern's 4 x 2.
    const winapi::ScreenRect kPatternRect{3, 2, 7, 4};
};

TEST_F(ScreenDump, PatternDumpsToAPngThatReadsBackPixelEqual) {
    std::string path = fFolder + "/pattern.png";
    std::string error;
    ASSERT_TRUE(winapi::testing::WritePng(path, winapi::testing::CaptureScreen(kPatternRect), &error))
        << error;
    Image read;
    ASSERT_TRUE(winapi::testing::ReadPng(path, read, &error)) << error;
    ASSERT_EQ(4, read.width);
    ASSERT_EQ(2, read.height);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(kPattern[y][x], read.At(x, y)) << x << ", " << y;
}

TEST_F(ScreenDump, MatchesTheGoldenKeptWithTheTests) {
    EXPECT_TRUE(winapi::testing::ScreenMatchesGolden(std::string(TESSERA_GOLDEN_DIR) + "/pattern4x2.png",
                                                     kPatternRect));
}

TEST_F(ScreenDump, GoldenWithOnePixelChangedNamesThatPixel) {
    Image golden = winapi::testing::CaptureScreen(kPatternRect);
    // Row 1, column 2 is index 6, which held 0x808080. One step in each channel is enough, as the
    // comparison has no tolerance.
    golden.pixels[1 * 4 + 2] = 0x818181;
    std::string path = fFolder + "/changed.png";
    ASSERT_TRUE(winapi::testing::WritePng(path, golden));
    testing::AssertionResult result = winapi::testing::ScreenMatchesGolden(path, kPatternRect);
    EXPECT_FALSE(result);
    // The message counts from the captured rectangle's corner: (2, 1) here is (5, 3) on the
    // screen.
    EXPECT_NE(std::string::npos, std::string(result.message()).find("pixel (2, 1)")) << result.message();
}

TEST_F(ScreenDump, MissingGoldenFailsAndSaysHowToWriteIt) {
    testing::AssertionResult result =
        winapi::testing::ScreenMatchesGolden(fFolder + "/none.png", kPatternRect);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string::npos, std::string(result.message()).find("TESSERA_UPDATE_GOLDENS"));
}

TEST_F(ScreenDump, PixelTableNamesTheFirstDifference) {
    EXPECT_TRUE(winapi::testing::ScreenPixelsAre({{3, 2, 0xFF0000}, {6, 3, 0xFEDCBA}}));
    // The first entry matches, so the failure has to come from the second: screen point (4, 3)
    // holds kPattern[1][1], 0x123456.
    testing::AssertionResult result = winapi::testing::ScreenPixelsAre({{3, 2, 0xFF0000}, {4, 3, 0x123457}});
    EXPECT_FALSE(result);
    EXPECT_NE(std::string::npos, std::string(result.message()).find("(4, 3) is 0x123456"));
}

} // namespace

}  // namespace ScreenImageTestFile
