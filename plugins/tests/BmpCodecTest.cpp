// The BMP plug-in: a known file, the variants of the format it reads, and damaged files.
#include "plugins/tests/PlugInHarness.h"

#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// 3 × 2 pixels, 24 bits, bottom-up, 2835 pixels per metre (72 dpi). Top row: red, green, blue;
// bottom row: white, black, (0x12, 0x34, 0x56).
const std::vector<uint8_t> kFixture = {
    'B',  'M',  78,   0, 0,    0,    0,    0,    0,    0,    54, 0, 0, 0, // file header
    40,   0,    0,    0, 3,    0,    0,    0,    2,    0,    0,  0, 1, 0,
    24,   0,    0,    0, 0,    0, // size, width, height, planes, bits, compression
    24,   0,    0,    0, 0x13, 0x0B, 0,    0,    0x13, 0x0B, 0,  0, 0, 0,
    0,    0,    0,    0, 0,    0,                                   // image size, resolution, colours
    0xFF, 0xFF, 0xFF, 0, 0,    0,    0x56, 0x34, 0x12, 0,    0,  0, // bottom row (stored first)
    0,    0,    0xFF, 0, 0xFF, 0,    0xFF, 0,    0,    0,    0,  0, // top row
};
const std::vector<uint8_t> kFixturePixels = {0xFF, 0,    0,    0, 0xFF, 0, 0,    0,    0xFF,
                                             0xFF, 0xFF, 0xFF, 0, 0,    0, 0x12, 0x34, 0x56};

void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(value >> (8 * i));
}

class BmpPlugIn : public testing::Test {
protected:
    PlugInResult ReadBytes(const std::vector<uint8_t>& bytes, TTestImage& image) {
        const std::string path = fFolder.File("in.bmp");
        WriteFileBytes(path, bytes);
        return fPlugIn.Read(path, image);
    }

    TempFolder fFolder{"bmp"};
    TFormatPlugIn fPlugIn{"BMP.so"};
};

TEST_F(BmpPlugIn, KnownFileReadsAndWritesBackByteForByte) {
    ASSERT_TRUE(fPlugIn.IsLoaded());
    TTestImage image;
    ASSERT_EQ(kPlugInNoError, ReadBytes(kFixture, image));
    EXPECT_EQ(kModeRGB, image.mode);
    EXPECT_EQ(8, image.depth);
    EXPECT_EQ(3, image.planes);
    EXPECT_EQ(3, image.width);
    EXPECT_EQ(2, image.height);
    EXPECT_EQ(kFixturePixels, image.pixels);
    EXPECT_NEAR(72.0, image.hRes / 65536.0, 0.01);
    EXPECT_NEAR(72.0, image.vRes / 65536.0, 0.01);

    const std::string out = fFolder.File("out.bmp");
    ASSERT_EQ(kPlugInNoError, fPlugIn.Write(image, out));
    EXPECT_EQ(kFixture, ReadFileBytes(out));
}

// A negative height stores the rows top-down; the longer information headers read the same.
TEST_F(BmpPlugIn, StoredVariantsReadTheSamePixels) {
    std::vector<uint8_t> topDown = kFixture;
    Put32(topDown, 22, uint32_t(-2));
    std::copy(kFixture.begin() + 66, kFixture.end(), topDown.begin() + 54);
    std::copy(kFixture.begin() + 54, kFixture.begin() + 66, topDown.begin() + 66);

    std::vector<uint8_t> longHeader = kFixture; // a 108-byte header: 68 more bytes before the pixels
    longHeader.insert(longHeader.begin() + 54, 68, 0);
    Put32(longHeader, 14, 108);
    Put32(longHeader, 10, 54 + 68);
    Put32(longHeader, 2, uint32_t(longHeader.size()));

    for (const auto* bytes : {&topDown, &longHeader}) {
        TTestImage image;
        ASSERT_EQ(kPlugInNoError, ReadBytes(*bytes, image));
        EXPECT_EQ(kFixturePixels, image.pixels);
    }
}

// A one-bit file with a black and white table is a bitmap whatever the order of the two
// entries; other colours make an indexed image of one byte per pixel.
TEST_F(BmpPlugIn, OneBitTablesChooseTheMode) {
    struct Case {
        uint8_t first[3], second[3]; // table entries 0 and 1 (blue, green, red)
        int16_t mode;
        std::vector<uint8_t> pixels;
    };
    // Stored bits of the single row of 10 pixels: 1100 1010 01.
    const Case kCases[] = {
        {{0, 0, 0}, {255, 255, 255}, kModeBitmap, {0x35, 0x80}}, // a set bit is white: inverted
        {{255, 255, 255}, {0, 0, 0}, kModeBitmap, {0xCA, 0x40}}, // a set bit is black: as stored
        {{0, 0, 255}, {255, 0, 0}, kModeIndexedColor, {1, 1, 0, 0, 1, 0, 1, 0, 0, 1}},
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes = {'B', 'M', 70, 0,  0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40,
                                      0,   0,   0,  10, 0, 0, 0, 1, 0, 0, 0,  1, 0, 1, 0};
        bytes.resize(54, 0);
        bytes.insert(bytes.end(),
                     {c.first[0], c.first[1], c.first[2], 0, c.second[0], c.second[1], c.second[2], 0});
        bytes.insert(bytes.end(), {0xCA, 0x7F, 0, 0}); // padding bits set: they must not show
        TTestImage image;
        ASSERT_EQ(kPlugInNoError, ReadBytes(bytes, image));
        EXPECT_EQ(c.mode, image.mode);
        EXPECT_EQ(c.pixels, image.pixels);
        if (c.mode == kModeIndexedColor) {
            EXPECT_EQ(255, image.red[0]);
            EXPECT_EQ(255, image.blue[1]);
        }
    }
}

// Damaged and truncated files fail with the general error and are never read past their end.
TEST_F(BmpPlugIn, DamagedFilesFail) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case kCases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"file header only", [](auto& b) { b.resize(14); }},
        {"half the header", [](auto& b) { b.resize(40); }},
        {"last byte missing", [](auto& b) { b.pop_back(); }},
        {"bad signature", [](auto& b) { b[1] = 'A'; }},
        {"header size 20", [](auto& b) { Put32(b, 14, 20); }},
        {"header size past the file", [](auto& b) { Put32(b, 14, 0x10000); }},
        {"width 0", [](auto& b) { Put32(b, 18, 0); }},
        {"negative width", [](auto& b) { Put32(b, 18, uint32_t(-3)); }},
        {"height 0", [](auto& b) { Put32(b, 22, 0); }},
        {"huge height", [](auto& b) { Put32(b, 22, 0x7FFFFFFF); }},
        {"most negative height", [](auto& b) { Put32(b, 22, 0x80000000u); }},
        {"huge width", [](auto& b) { Put32(b, 18, 0x7FFFFFFF); }},
        {"7 bits per pixel", [](auto& b) { b[28] = 7; }},
        {"two planes", [](auto& b) { b[26] = 2; }},
        {"run-length compression", [](auto& b) { b[30] = 1; }},
        {"pixels past the end", [](auto& b) { Put32(b, 10, 70); }},
        {"pixels inside the header", [](auto& b) { Put32(b, 10, 20); }},
        {"8 bits without room for the table", [](auto& b) { b[28] = 8; }},
        {"8 bits with a huge colour count",
         [](auto& b) {
             b[28] = 8;
             Put32(b, 46, 0xFFFFFFFF);
         }},
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes = kFixture;
        c.damage(bytes);
        TTestImage image;
        EXPECT_EQ(kPlugInGeneralError, ReadBytes(bytes, image)) << c.what;
        EXPECT_EQ(0, fPlugIn.data) << c.what;
    }
}

} // namespace
