// The BMP plug-in: a known file, the variants of the format it reads (as other programs write
// them), and damaged files.
#include "plugins/tests/PlugInHarness.h"
#include "plugins/tests/TestImages.h"

#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <png.h>

#include <functional>

namespace BmpCodecTestFile {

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

std::string FixturePath(const std::string& file) {
    return TESSERA_PLUGIN_FIXTURES "/" + file;
}

/// A PNG file's pixels as red, green, blue and alpha bytes (empty when it cannot be read).
std::vector<uint8_t> ReadPngRgba(const std::string& path, int32_t& width, int32_t& height) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) return {};
    width = int32_t(png.width);
    height = int32_t(png.height);
    return pixels;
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

// BMP files of every kind we read, as other programs wrote them (see fixtures/), read to the
// pixels of their PNG twins (the other program's reading of the same file).
TEST_F(BmpPlugIn, FilesOfOtherWritersReadToThePixelsOfTheirTwins) {
    struct Case {
        const char* name;
        int16_t mode;
        int16_t planes;
    };
    const Case kCases[] = {
        {"bw1", kModeBitmap, 1},              // 1 bit, black and white table
        {"pal1", kModeIndexedColor, 1},       // 1 bit, two colours
        {"pal4", kModeIndexedColor, 1},       // 4 bits
        {"pal8", kModeIndexedColor, 1},       // 8 bits
        {"rle4", kModeIndexedColor, 1},       // RLE4: runs, absolute runs, jumps
        {"rle8", kModeIndexedColor, 1},       // RLE8 running on into the row padding
        {"rle8-jumps", kModeIndexedColor, 1}, // RLE8: absolute runs of odd length, jumps
        {"rgb555-plain", kModeRGB, 3},        // 16 bits without bit fields
        {"rgb555", kModeRGB, 3},              // 5-5-5 bit fields in a 124-byte header
        {"rgb565", kModeRGB, 3},              // 5-6-5 bit fields in a 124-byte header
        {"rgb565-v3", kModeRGB, 3},           // 5-6-5 masks after a 40-byte header
        {"rgb24", kModeRGB, 3},               // 40-byte header
        {"rgb24-topdown", kModeRGB, 3},       // rows stored top first
        {"rgb24-v4", kModeRGB, 3},            // 108-byte header
        {"rgb24-v5", kModeRGB, 3},            // 124-byte header
        {"rgba32", kModeRGB, 4},              // alpha bit field, 124-byte header
        {"rgba32-v4", kModeRGB, 4},           // red in the low byte, 108-byte header
    };
    for (const Case& c : kCases) {
        int32_t width = 0, height = 0;
        const std::vector<uint8_t> twin =
            ReadPngRgba(FixturePath(std::string(c.name) + ".png"), width, height);
        ASSERT_FALSE(twin.empty()) << c.name;
        TTestImage image;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(FixturePath(std::string(c.name) + ".bmp"), image)) << c.name;
        EXPECT_EQ(c.mode, image.mode) << c.name;
        EXPECT_EQ(c.planes, image.planes) << c.name;
        ASSERT_EQ(width, image.width) << c.name;
        ASSERT_EQ(height, image.height) << c.name;
        const std::vector<uint8_t> rgba = ToRgba(image);
        int wrong = 0;
        for (size_t i = 0; i < rgba.size(); ++i) wrong += rgba[i] != twin[i];
        EXPECT_EQ(0, wrong) << c.name;
    }
}

// Run-length data and bit fields that do not fit the image or the pixel fail with the general
// error; no code is read past the end of the file.
TEST_F(BmpPlugIn, DamagedRunLengthDataAndBitFieldsFail) {
    // rle8-jumps.bmp holds these codes from byte 118 on (bottom row first, 9 x 5 pixels, rows of
    // 12 stored pixels):
    //   0 3 1 2 3 0 | 6 4 | 0 0 | 0 4 5 6 7 8 | 5 9 | 0 0 | 0 2 2 0 | 7 10 | 0 0 | 9 11 | 0 0 |
    //   1 12 | 0 2 7 0 | 1 13 | 0 1
    constexpr size_t kCodes = 118;
    struct Case {
        const char* file;
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case kCases[] = {
        {"rle8-jumps", "cut in the middle", [](auto& b) { b.resize(kCodes + 20); }},
        {"rle8-jumps", "end of the picture missing", [](auto& b) { b.resize(b.size() - 2); }},
        {"rle8-jumps", "cut inside an absolute run", [](auto& b) { b.resize(kCodes + 13); }},
        {"rle4", "RLE4 cut in the middle", [](auto& b) { b.resize(kCodes + 15); }},
        {"rle8-jumps", "run past the stored row", [](auto& b) { b[kCodes + 16] = 9; }},
        {"rle8-jumps", "absolute run past the stored row", [](auto& b) { b[kCodes + 1] = 13; }},
        {"rle8-jumps", "jump past the stored row", [](auto& b) { b[kCodes + 22] = 13; }},
        {"rle8-jumps", "jump past the last row", [](auto& b) { b[kCodes + 37] = 1; }},
        {"rle8-jumps", "codes after the last row",
         [](auto& b) {
             b[b.size() - 1] = 0; // an end of line instead of the end: a sixth row begins
             b.insert(b.end(), {1, 5, 0, 1});
         }},
        {"rle8-jumps", "rows stored top first", [](auto& b) { Put32(b, 22, uint32_t(-5)); }},
        {"rle8-jumps", "RLE8 at 4 bits", [](auto& b) { b[28] = 4; }},
        {"rle4", "RLE4 at 8 bits", [](auto& b) { b[28] = 8; }},
        {"rgb565-v3", "masks past the file", [](auto& b) { b.resize(60); }},
        {"rgb565-v3", "overlapping masks", [](auto& b) { Put32(b, 58, 0x0FE0); }},
        {"rgb565-v3", "a mask of bits apart", [](auto& b) { Put32(b, 54, 0xF00F); }},
        {"rgb565-v3", "no red", [](auto& b) { Put32(b, 54, 0); }},
        {"rgb565-v3", "a mask past 16 bits", [](auto& b) { Put32(b, 54, 0x1F0000); }},
        {"rgb565-v3", "bit fields at 24 bits", [](auto& b) { b[28] = 24; }},
        {"rgba32", "alpha over red", [](auto& b) { Put32(b, 66, 0xFF800000u); }},
        {"rgb24-v5", "a 64-byte header", [](auto& b) { Put32(b, 14, 64); }},
        {"rgb24-v5", "a 124-byte header cut short", [](auto& b) { b.resize(100); }},
        {"rgb24", "JPEG compression", [](auto& b) { b[30] = 4; }},
        {"pal4", "4 bits cut short", [](auto& b) { b.pop_back(); }},
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes = ReadFileBytes(FixturePath(std::string(c.file) + ".bmp"));
        ASSERT_FALSE(bytes.empty()) << c.file;
        c.damage(bytes);
        TTestImage image;
        EXPECT_EQ(kPlugInGeneralError, ReadBytes(bytes, image)) << c.what;
        EXPECT_EQ(0, fPlugIn.data) << c.what;
    }
}

} // namespace

}  // namespace BmpCodecTestFile
