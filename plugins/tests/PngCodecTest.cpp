// The PNG plug-in: its files pass pngcheck, the layouts of other writers read into the
// interface's modes, and damaged files fail.
#include "foundation/tests/support/ToolCheck.h"
#include "plugins/tests/PlugInHarness.h"
#include "plugins/tests/TestImages.h"

#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <functional>

namespace PngCodecTestFile {

namespace {

/// A file another writer made: stored rows in PNG's own layout.
struct TPngFixture {
    // The fixtures in kCases fill this struct by position, so the order of its fields is part of
    // every brace list there.
    int colorType;
    int bitDepth;
    int interlace;
    int width, height;
    std::vector<uint8_t> rows; // height rows of png_get_rowbytes
    std::vector<png_color> palette;
    std::vector<uint8_t> alphaOfEntries; // tRNS for palettes
    bool greyKey = false;                // tRNS making grey 0 transparent
};

// libpng reports an error by jumping back to the setjmp here, which then returns false. The frame
// holds only plain pointers and structs, and the caller owns the vectors and the file, so the jump
// skips no destructor and WritePng still releases everything.
bool WritePngGuarded(png_structp png, png_infop info, const TPngFixture* f, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, f->width, f->height, f->bitDepth, f->colorType, f->interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // An empty palette or alpha list leaves its chunk out. A fixture of the palette colour type
    // needs a palette, since libpng refuses to write the file without one.
    if (!f->palette.empty()) png_set_PLTE(png, info, f->palette.data(), int(f->palette.size()));
    if (!f->alphaOfEntries.empty())
        png_set_tRNS(png, info, f->alphaOfEntries.data(), int(f->alphaOfEntries.size()), nullptr);
    png_color_16 key = {};
    if (f->greyKey) png_set_tRNS(png, info, nullptr, 0, &key);
    png_set_rows(png, info, rows);
    // With the identity transform the rows go in exactly as packed in the fixture, 16-bit samples
    // high byte first. Interlaced fixtures also hold plain full rows, because libpng picks the
    // pixels of each pass itself.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

bool WritePng(const std::string& path, const TPngFixture& f) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // The row length comes from the data, so `rows` must hold exactly `height` equal rows and
    // `height` must not be 0: the interlaced RGB case has 18 bytes in 2 rows, 9 bytes for 3
    // pixels.
    const size_t rowBytes = f.rows.size() / size_t(f.height);
    std::vector<png_bytep> rows;
    // The cast is there because libpng's row pointers are not const; writing only reads the rows.
    for (int y = 0; y < f.height; ++y) rows.push_back(const_cast<uint8_t*>(f.rows.data()) + y * rowBytes);
    const bool ok = WritePngGuarded(png, info, &f, rows.data());
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

// GoogleTest builds a new fixture for each test, so the plug-in's data cell and stored options
// start empty every time.
class PngPlugIn : public testing::Test {
protected:
    TempFolder fFolder{"png"};
    TFormatPlugIn fPlugIn{"PNG.so"};
};

TEST_F(PngPlugIn, WrittenFilesPassPngcheck) {
    if (!HasTool("pngcheck")) GTEST_SKIP() << "pngcheck is not installed";
    for (ImageKind kind :
         {ImageKind::Bitmap1, ImageKind::Gray8, ImageKind::Indexed8, ImageKind::RGB24, ImageKind::RGBA32}) {
        const std::string path = fFolder.File("check.png");
        ASSERT_EQ(kPlugInNoError, fPlugIn.Write(MakeTestImage(kind, 40, 30), path)) << kind;
        EXPECT_EQ(0, RunTool("pngcheck", "-q", path, fFolder.File("pngcheck.txt")))
            << kind << ": "
            << std::string(ReadFileBytes(fFolder.File("pngcheck.txt")).begin(),
                           ReadFileBytes(fFolder.File("pngcheck.txt")).end());
    }
}

// Bit depths, interlacing and transparency of other writers arrive in the interface's modes.
TEST_F(PngPlugIn, OtherLayoutsReadIntoTheInterfaceModes) {
    struct Case {
        const char* what;
        TPngFixture file;
        int16_t mode, depth, planes;
        std::vector<uint8_t> pixels;
    };
    // How the less obvious pixels arise: 4-bit 0x1F holds 1 and 15, each times 17, giving 0x11 and
    // 0xFF. The 1-bit row 0xCA 0x40 starts 11001010 01; PNG's 1 is white while the interface sets
    // black, so it turns into 00110101 10, or 0x35 0x80. The 2-bit 0x6C is 01 10 11 00, indices 1,
    // 2, 3 and padding. A transparency list of one entry covers palette entry 0 only, so entry 1
    // gets alpha 255.
    const Case kCases[] = {
        {"interlaced RGB",
         {PNG_COLOR_TYPE_RGB,
          8,
          PNG_INTERLACE_ADAM7,
          3,
          2,
          {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
          {},
          {},
          false},
         kModeRGB,
         8,
         3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"16-bit grey keeps the high bytes",
         {PNG_COLOR_TYPE_GRAY, 16, PNG_INTERLACE_NONE, 2, 1, {0x12, 0x34, 0xAB, 0xCD}, {}, {}, false},
         kModeGrayscale,
         8,
         1,
         {0x12, 0xAB}},
        {"4-bit grey widens to 8 bits",
         {PNG_COLOR_TYPE_GRAY, 4, PNG_INTERLACE_NONE, 2, 1, {0x1F}, {}, {}, false},
         kModeGrayscale,
         8,
         1,
         {0x11, 0xFF}},
        {"1-bit grey is a bitmap with black set",
         {PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE, 10, 1, {0xCA, 0x40}, {}, {}, false},
         kModeBitmap,
         1,
         1,
         {0x35, 0x80}},
        {"grey with alpha becomes RGB with alpha",
         {PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, 2, 1, {10, 200, 30, 40}, {}, {}, false},
         kModeRGB,
         8,
         4,
         {10, 10, 10, 200, 30, 30, 30, 40}},
        {"grey with a transparent key becomes RGB with alpha",
         {PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, 2, 1, {0, 9}, {}, {}, true},
         kModeRGB,
         8,
         4,
         {0, 0, 0, 0, 9, 9, 9, 255}},
        {"2-bit palette gives one index per byte",
         {PNG_COLOR_TYPE_PALETTE,
          2,
          PNG_INTERLACE_NONE,
          3,
          1,
          {0x6C},
          {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}},
          {},
          false},
         kModeIndexedColor,
         8,
         1,
         {1, 2, 3}},
        {"palette with transparency becomes RGB with alpha",
         {PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, 2, 1, {1, 0}, {{1, 2, 3}, {4, 5, 6}}, {128}, false},
         kModeRGB,
         8,
         4,
         {4, 5, 6, 255, 1, 2, 3, 128}},
    };
    for (const Case& c : kCases) {
        const std::string path = fFolder.File("other.png");
        ASSERT_TRUE(WritePng(path, c.file)) << c.what;
        TTestImage image;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, image)) << c.what;
        EXPECT_EQ(c.mode, image.mode) << c.what;
        EXPECT_EQ(c.depth, image.depth) << c.what;
        EXPECT_EQ(c.planes, image.planes) << c.what;
        // Unused bits at the end of a bitmap row compare as 0 whatever the plug-in leaves there,
        // since the harness copies only `width` pixels into zeroed rows.
        EXPECT_EQ(c.pixels, image.pixels) << c.what;
        if (c.mode == kModeIndexedColor) {
            // Entry 3 is {10, 11, 12}, so this shows that the palette arrives as well as the
            // indices.
            EXPECT_EQ(10, image.red[3]) << c.what;
        }
    }
}

/// Sets the chunk CRC of the chunk whose data begins at `data` (length `length`) after a change.
void FixChunkCrc(std::vector<uint8_t>& bytes, size_t data, size_t length) {
    // A PNG checksum covers the four type bytes before the data and the data, but not the length
    // field. It is stored right after the data, high byte first.
    const uLong crc = crc32(crc32(0, nullptr, 0), bytes.data() + data - 4, uInt(length + 4));
    for (int i = 0; i < 4; ++i) bytes[data + length + i] = uint8_t(crc >> (24 - 8 * i));
}

TEST_F(PngPlugIn, DamagedFilesFail) {
    const std::string good = fFolder.File("good.png");
    ASSERT_EQ(kPlugInNoError, fPlugIn.Write(MakeTestImage(ImageKind::RGB24, 20, 10), good));
    const std::vector<uint8_t> original = ReadFileBytes(good);
    // 8 signature bytes, 4 of chunk length and 4 of chunk type come first.
    constexpr size_t kIhdr = 16; // data of the header chunk
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case kCases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"signature only", [](auto& b) { b.resize(8); }},
        {"header cut", [](auto& b) { b.resize(20); }},
        {"half the file", [](auto& b) { b.resize(b.size() / 2); }},
        {"image data cut", [](auto& b) { b.resize(b.size() - 30); }},
        {"bad signature", [](auto& b) { b[1] = 'Q'; }},
        {"header checksum wrong", [](auto& b) { b[kIhdr + 13] ^= 1; }},
        {"width 0",
         [](auto& b) {
             // The width is stored high byte first, so clearing its last byte turns 20 into 0. The
             // checksum is then renewed so that the value itself has to be refused.
             b[kIhdr + 3] = 0;
             FixChunkCrc(b, kIhdr, 13);
         }},
        {"bit depth 3",
         [](auto& b) {
             b[kIhdr + 8] = 3;
             FixChunkCrc(b, kIhdr, 13);
         }},
        {"height far beyond the data",
         [](auto& b) {
             // This is the second byte of the height, which grows from 10 to 0x40000A, or 4194314
             // rows.
             b[kIhdr + 5] = 0x40;
             FixChunkCrc(b, kIhdr, 13);
         }},
        {"compressed data damaged",
         [](auto& b) {
             const size_t idat = 8 + 25 + 8 + 21; // after the header and resolution chunks
             // The two bytes changed follow the two-byte zlib header, and the renewed checksum
             // leaves the fault to be found while decompressing.
             b[idat + 2] ^= 0x5A;
             b[idat + 3] ^= 0xA5;
             FixChunkCrc(b, idat,
                         size_t(b[idat - 8] << 24 | b[idat - 7] << 16 | b[idat - 6] << 8 | b[idat - 5]));
         }},
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes = original;
        c.damage(bytes);
        const std::string path = fFolder.File("damaged.png");
        WriteFileBytes(path, bytes);
        TTestImage image;
        EXPECT_EQ(kPlugInGeneralError, fPlugIn.Read(path, image)) << c.what;
        // The harness makes no finish call after a failed read, so the plug-in has to clear its
        // data cell itself.
        EXPECT_EQ(0, fPlugIn.data) << c.what;
    }
}

} // namespace

}  // namespace PngCodecTestFile
