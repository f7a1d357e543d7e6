// The TIFF plug-in: its files pass tiffinfo, the layouts of other writers read into the
// interface's modes, and damaged files fail.
#include "plugins/tests/PlugInHarness.h"
#include "plugins/tests/TestImages.h"
#include "plugins/tests/ToolCheck.h"

#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <functional>

namespace {

/// A file another writer made: 8 or 16-bit samples (or 1-bit packed rows) in TIFF's layout.
struct TTiffFixture {
    uint16_t photometric;
    uint16_t bits;
    uint16_t samples;
    uint32_t width, height;
    std::vector<uint8_t> rows; // height rows, samples interleaved (contiguous planes)
    uint16_t compression = COMPRESSION_NONE;
    uint32_t tileSide = 0; // tiles of this side instead of strips
    bool separatePlanes = false;
    float resolution = 0; // with the unit below, when not 0
    uint16_t unit = RESUNIT_INCH;
};

bool WriteTiff(const std::string& path, const TTiffFixture& f) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, f.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, f.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, f.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, f.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, f.photometric);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, f.compression);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, f.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    if (f.resolution > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, f.resolution);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, f.resolution);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, f.unit);
    }
    const size_t rowBytes = f.rows.size() / f.height;
    const size_t sampleBytes = f.bits / 8;
    bool ok = true;
    if (f.tileSide) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, f.tileSide);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, f.tileSide);
        std::vector<uint8_t> tile(f.tileSide * f.tileSide * f.samples * sampleBytes);
        for (uint32_t ty = 0; ty < f.height; ty += f.tileSide)
            for (uint32_t tx = 0; tx < f.width; tx += f.tileSide) {
                std::fill(tile.begin(), tile.end(), 0);
                for (uint32_t y = ty; y < std::min(f.height, ty + f.tileSide); ++y)
                    for (uint32_t x = tx; x < std::min(f.width, tx + f.tileSide); ++x)
                        for (size_t b = 0; b < f.samples * sampleBytes; ++b)
                            tile[((y - ty) * f.tileSide + (x - tx)) * f.samples * sampleBytes + b] =
                                f.rows[y * rowBytes + x * f.samples * sampleBytes + b];
                ok = ok && TIFFWriteTile(tiff, tile.data(), tx, ty, 0, 0) >= 0;
            }
    } else if (f.separatePlanes) {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2u);
        std::vector<uint8_t> plane(f.width);
        for (uint16_t s = 0; s < f.samples; ++s)
            for (uint32_t y = 0; y < f.height; ++y) {
                for (uint32_t x = 0; x < f.width; ++x) plane[x] = f.rows[y * rowBytes + x * f.samples + s];
                ok = ok && TIFFWriteScanline(tiff, plane.data(), y, s) >= 0;
            }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2u);
        std::vector<uint8_t> row(rowBytes);
        for (uint32_t y = 0; y < f.height; ++y) {
            std::copy_n(f.rows.begin() + y * rowBytes, rowBytes, row.begin());
            ok = ok && TIFFWriteScanline(tiff, row.data(), y, 0) >= 0;
        }
    }
    TIFFClose(tiff);
    return ok;
}

/// `width` × `height` samples counting up from `first`.
std::vector<uint8_t> Ramp(size_t count, uint8_t first = 1) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(first + i * 7);
    return bytes;
}

class TiffPlugIn : public testing::Test {
protected:
    TempFolder fFolder{"tiff"};
    TFormatPlugIn fPlugIn{"TIFF.so"};
};

TEST_F(TiffPlugIn, WrittenFilesPassTiffinfo) {
    if (!HasTool("tiffinfo")) GTEST_SKIP() << "tiffinfo is not installed";
    for (ImageKind kind :
         {ImageKind::Bitmap1, ImageKind::Gray8, ImageKind::Indexed8, ImageKind::RGB24, ImageKind::RGBA32}) {
        const std::string path = fFolder.File("check.tif");
        const std::string report = fFolder.File("tiffinfo.txt");
        ASSERT_EQ(kPlugInNoError, fPlugIn.Write(MakeTestImage(kind, 40, 30), path)) << kind;
        EXPECT_EQ(0, RunTool("tiffinfo", "-D", path, report)) << kind;
        const std::vector<uint8_t> text = ReadFileBytes(report);
        const std::string output(text.begin(), text.end());
        // tiffinfo reports problems as "...: Warning, ..." or "...: Error, ..." lines.
        EXPECT_EQ(std::string::npos, output.find("Warning")) << kind << ": " << output;
        EXPECT_EQ(std::string::npos, output.find("Error")) << kind << ": " << output;
    }
}

// Tiles, separate planes, compression, 16 bits and the other grey convention of other writers
// arrive in the interface's modes.
TEST_F(TiffPlugIn, OtherLayoutsReadIntoTheInterfaceModes) {
    const std::vector<uint8_t> rgb = Ramp(20 * 18 * 3);
    struct Case {
        const char* what;
        TTiffFixture file;
        int16_t mode, depth, planes;
        std::vector<uint8_t> pixels;
    };
    const Case kCases[] = {
        {"tiled RGB", {PHOTOMETRIC_RGB, 8, 3, 20, 18, rgb, COMPRESSION_NONE, 16}, kModeRGB, 8, 3, rgb},
        {"RGB in separate planes",
         {PHOTOMETRIC_RGB, 8, 3, 20, 18, rgb, COMPRESSION_NONE, 0, true},
         kModeRGB,
         8,
         3,
         rgb},
        {"LZW RGB strips", {PHOTOMETRIC_RGB, 8, 3, 20, 18, rgb, COMPRESSION_LZW}, kModeRGB, 8, 3, rgb},
        {"1-bit, black is zero: bits inverted",
         {PHOTOMETRIC_MINISBLACK, 1, 1, 10, 1, {0xCA, 0x40}},
         kModeBitmap,
         1,
         1,
         {0x35, 0x80}},
        {"8-bit, white is zero: grays inverted",
         {PHOTOMETRIC_MINISWHITE, 8, 1, 3, 1, {0, 0x10, 0xFF}},
         kModeGrayscale,
         8,
         1,
         {0xFF, 0xEF, 0}},
        {"16-bit grey through the RGBA conversion",
         {PHOTOMETRIC_MINISBLACK, 16, 1, 2, 1, {0x34, 0x12, 0xCD, 0xAB}},
         kModeRGB,
         8,
         3,
         {0x12, 0x12, 0x12, 0xAB, 0xAB, 0xAB}},
    };
    for (const Case& c : kCases) {
        const std::string path = fFolder.File("other.tif");
        ASSERT_TRUE(WriteTiff(path, c.file)) << c.what;
        TTestImage image;
        fPlugIn.maxData = 200; // several bands, also through the conversion
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, image)) << c.what;
        EXPECT_EQ(c.mode, image.mode) << c.what;
        EXPECT_EQ(c.depth, image.depth) << c.what;
        EXPECT_EQ(c.planes, image.planes) << c.what;
        EXPECT_EQ(c.pixels, image.pixels) << c.what;
    }
}

// Resolutions per centimetre are turned into per inch; without a unit there is none.
TEST_F(TiffPlugIn, ResolutionUnits) {
    struct Case {
        uint16_t unit;
        float value;
        double dpi;
    };
    const Case kCases[] = {{RESUNIT_INCH, 300, 300}, {RESUNIT_CENTIMETER, 100, 254}, {RESUNIT_NONE, 5, 0}};
    for (const Case& c : kCases) {
        const std::string path = fFolder.File("resolution.tif");
        TTiffFixture file{PHOTOMETRIC_MINISBLACK, 8, 1, 2, 1, {1, 2}};
        file.resolution = c.value;
        file.unit = c.unit;
        ASSERT_TRUE(WriteTiff(path, file));
        TTestImage image;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, image));
        EXPECT_NEAR(c.dpi, image.hRes / 65536.0, 0.01) << c.unit;
        EXPECT_NEAR(c.dpi, image.vRes / 65536.0, 0.01) << c.unit;
    }
}

void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(value >> (8 * i));
}

TEST_F(TiffPlugIn, DamagedFilesFail) {
    const std::string good = fFolder.File("good.tif");
    ASSERT_EQ(kPlugInNoError, fPlugIn.Write(MakeTestImage(ImageKind::RGB24, 20, 10), good));
    const std::vector<uint8_t> original = ReadFileBytes(good);
    ASSERT_EQ('I', original[0]); // little-endian, directory offset at 4
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case kCases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"half a header", [](auto& b) { b.resize(4); }},
        {"header only", [](auto& b) { b.resize(8); }},
        {"half the file", [](auto& b) { b.resize(b.size() / 2); }},
        {"last byte missing", [](auto& b) { b.pop_back(); }},
        {"bad magic number", [](auto& b) { b[2] = 43; }},
        {"directory past the end", [](auto& b) { Put32(b, 4, 0xFFFFFFF0u); }},
        {"directory inside the pixels", [](auto& b) { Put32(b, 4, 8); }},
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes = original;
        c.damage(bytes);
        const std::string path = fFolder.File("damaged.tif");
        WriteFileBytes(path, bytes);
        TTestImage image;
        EXPECT_EQ(kPlugInGeneralError, fPlugIn.Read(path, image)) << c.what;
        EXPECT_EQ(0, fPlugIn.data) << c.what;
    }
}

} // namespace
