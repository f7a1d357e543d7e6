// The TIFF plug-in: its files pass tiffinfo, the layouts of other writers read into the
// interface's modes, and damaged files fail.
#include "foundation/tests/support/ToolCheck.h"
#include "plugins/tests/PlugInHarness.h"
#include "plugins/tests/TestImages.h"

#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <functional>

namespace TiffCodecTestFile {

namespace {

/// A file another writer made: 8 or 16-bit samples (or 1-bit packed rows) in TIFF's layout.
struct TTiffFixture {
    uint16_t photometric;
    uint16_t bits;
    uint16_t samples;
    // `height` divides the size of `rows` to give the length of a row, so it must not be 0 and
    // `rows` must hold whole rows.
    uint32_t width, height;
    std::vector<uint8_t> rows; // height rows, samples interleaved (contiguous planes)
    uint16_t compression = COMPRESSION_NONE;
    uint32_t tileSide = 0; // tiles of this side instead of strips
    // Goes with strips only: WriteTiff looks at `tileSide` first, and its tile loop writes
    // interleaved samples.
    bool separatePlanes = false;
    float resolution = 0; // with the unit below, when not 0
    uint16_t unit = RESUNIT_INCH;
    int extraSample = -1; // the ExtraSamples value of the last sample, when not -1
};

// Writes the fixture through libtiff itself, so that the plug-in's reader meets layouts its own
// writer need not produce. False when the file cannot be opened or a write fails; after a failed
// write the remaining ones are skipped, but the file is still closed.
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
    // The tag takes a count and an array. One entry describes the last sample, such as the fourth
    // of an RGB file or the second of a grey one.
    if (f.extraSample >= 0) {
        const uint16_t extra[1] = {uint16_t(f.extraSample)};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    // At 0 none of the three tags is written, so the file states no resolution at all.
    if (f.resolution > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, f.resolution);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, f.resolution);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, f.unit);
    }
    // Taken from the data rather than from width and bits, which also covers packed rows: 10
    // pixels of 1 bit in 2 bytes give 2, and 1080 bytes of RGB in 18 rows give 60.
    const size_t rowBytes = f.rows.size() / f.height;
    // 0 for 1-bit files, so tiles need samples of whole bytes. Packed rows go through the last
    // branch, which uses `rowBytes` alone.
    const size_t sampleBytes = f.bits / 8;
    bool ok = true;
    if (f.tileSide) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, f.tileSide);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, f.tileSide);
        std::vector<uint8_t> tile(f.tileSide * f.tileSide * f.samples * sampleBytes);
        // A 20 × 18 picture with tiles of 16 takes four: they start at 0 and 16 both ways, and
        // those at 16 hold only 4 columns or 2 rows of picture.
        for (uint32_t ty = 0; ty < f.height; ty += f.tileSide)
            for (uint32_t tx = 0; tx < f.width; tx += f.tileSide) {
                // Tiles are stored at full size even at the right and bottom edges. Clearing the
                // shared buffer keeps the previous tile's pixels out of that padding.
                std::fill(tile.begin(), tile.end(), 0);
                // The bounds stop at the picture's edge, since `rows` has nothing beyond it, while
                // the index into `tile` steps by the full tile side.
                for (uint32_t y = ty; y < std::min(f.height, ty + f.tileSide); ++y)
                    for (uint32_t x = tx; x < std::min(f.width, tx + f.tileSide); ++x)
                        for (size_t b = 0; b < f.samples * sampleBytes; ++b)
                            tile[((y - ty) * f.tileSide + (x - tx)) * f.samples * sampleBytes + b] =
                                f.rows[y * rowBytes + x * f.samples * sampleBytes + b];
                ok = ok && TIFFWriteTile(tiff, tile.data(), tx, ty, 0, 0) >= 0;
            }
    } else if (f.separatePlanes) {
        // Two rows to a strip, so that 18 rows make nine strips in each plane and a reader has to
        // cross strip borders.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2u);
        // One byte per sample: this branch serves 8-bit files only.
        std::vector<uint8_t> plane(f.width);
        // Each plane is written whole before the next one starts, its rows in ascending order, as
        // libtiff's scanline writer expects for compressed data.
        for (uint16_t s = 0; s < f.samples; ++s)
            for (uint32_t y = 0; y < f.height; ++y) {
                // Picks one sample out of each interleaved pixel: in 20-pixel RGB rows, the green
                // (s = 1) of x = 2, y = 1 is byte 60 + 6 + 1 = 67.
                for (uint32_t x = 0; x < f.width; ++x) plane[x] = f.rows[y * rowBytes + x * f.samples + s];
                ok = ok && TIFFWriteScanline(tiff, plane.data(), y, s) >= 0;
            }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2u);
        std::vector<uint8_t> row(rowBytes);
        for (uint32_t y = 0; y < f.height; ++y) {
            // libtiff takes a buffer it may modify, and the fixture is const, so each row is
            // copied out first.
            std::copy_n(f.rows.begin() + y * rowBytes, rowBytes, row.begin());
            ok = ok && TIFFWriteScanline(tiff, row.data(), y, 0) >= 0;
        }
    }
    // Closing also writes the directory, without which the file could not be read. It therefore
    // happens after failed writes too, and before the caller opens the path.
    TIFFClose(tiff);
    return ok;
}

/// 16-bit samples (in the machine's byte order, as libtiff writes them) whose high bytes are `values`.
std::vector<uint8_t> Words16(const std::vector<uint8_t>& values) {
    std::vector<uint8_t> bytes;
    for (uint8_t value : values) {
        // Multiplying by 257 repeats the byte in both halves: 0x12 becomes 0x1212 and 255 becomes
        // 65535. Taking the high byte or scaling by 255/65535 both give the value back exactly,
        // and the order of the two bytes makes no difference.
        const uint16_t word = uint16_t(value * 257);
        bytes.insert(bytes.end(), {uint8_t(word), uint8_t(word >> 8)});
    }
    return bytes;
}

/// `width` × `height` samples counting up from `first`.
std::vector<uint8_t> Ramp(size_t count, uint8_t first = 1) {
    std::vector<uint8_t> bytes(count);
    // Wraps past 255: from 1, sample 36 is 253 and sample 37 is 4. As 7 is odd, a value comes back
    // only after 256 samples, so shifted or swapped samples show.
    for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(first + i * 7);
    return bytes;
}

// GoogleTest makes a new fixture for each test, so a `maxData` or `hostModes` set in one does not
// reach the next. The plug-in, declared last, is destroyed before the folder.
class TiffPlugIn : public testing::Test {
protected:
    TempFolder fFolder{"tiff"};
    TFormatPlugIn fPlugIn{"TIFF.so"};
};

TEST_F(TiffPlugIn, WrittenFilesPassTiffinfo) {
    if (!HasTool("tiffinfo")) GTEST_SKIP() << "tiffinfo is not installed";
    for (ImageKind kind : {ImageKind::Bitmap1, ImageKind::Gray8, ImageKind::Indexed8, ImageKind::RGB24,
                           ImageKind::RGBA32, ImageKind::CMYK32}) {
        const std::string path = fFolder.File("check.tif");
        const std::string report = fFolder.File("tiffinfo.txt");
        ASSERT_EQ(kPlugInNoError, fPlugIn.Write(MakeTestImage(kind, 40, 30), path)) << kind;
        // With -D tiffinfo reads the image data as well as the directory, so faults in the strips
        // are reported too.
        EXPECT_EQ(0, RunTool("tiffinfo", "-D", path, report)) << kind;
        const std::vector<uint8_t> text = ReadFileBytes(report);
        // The report is searched besides the exit status because a warning alone need not make the
        // tool fail.
        const std::string output(text.begin(), text.end());
        // tiffinfo reports problems as "...: Warning, ..." or "...: Error, ..." lines.
        EXPECT_EQ(std::string::npos, output.find("Warning")) << kind << ": " << output;
        EXPECT_EQ(std::string::npos, output.find("Error")) << kind << ": " << output;
    }
}

// Tiles, separate planes, compression, 16 bits and the other grey convention of other writers
// arrive in the interface's modes.
TEST_F(TiffPlugIn, OtherLayoutsReadIntoTheInterfaceModes) {
    const std::vector<uint8_t> rgb = Ramp(20 * 18 * 3), cmyk = Ramp(20 * 18 * 4, 3);
    // `file` goes to WriteTiff; the members after it are what the plug-in must deliver.
    struct Case {
        const char* what;
        TTiffFixture file;
        int16_t mode, depth, planes;
        std::vector<uint8_t> pixels;
    };
    // The interface's bitmaps are black where a bit is set, so black-is-zero bits flip: 0xCA
    // becomes 0x35, and of 0x40 only the top two bits are pixels, 01 turning into 10, or 0x80,
    // with the padding 0. In the associated case alpha 128 divides out as 64 × 255 / 128 = 127.5,
    // rounded to 128, and 32 × 255 / 128 = 63.75, rounded to 64.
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
        {"16-bit RGB through the RGBA conversion, strips across bands",
         {PHOTOMETRIC_RGB, 16, 3, 20, 18, Words16(rgb)},
         kModeRGB,
         8,
         3,
         rgb},
        // The conversion premultiplies colours by alpha; they come out straight again.
        {"16-bit RGB with unassociated alpha through the RGBA conversion",
         {PHOTOMETRIC_RGB, 16, 4, 2, 1, Words16({255, 128, 64, 128, 10, 20, 30, 255}), COMPRESSION_NONE, 0,
          false, 0, RESUNIT_INCH, EXTRASAMPLE_UNASSALPHA},
         kModeRGB,
         8,
         4,
         {255, 128, 64, 128, 10, 20, 30, 255}},
        {"16-bit RGB with associated alpha through the RGBA conversion",
         {PHOTOMETRIC_RGB, 16, 4, 2, 1, Words16({128, 64, 32, 128, 10, 20, 30, 255}), COMPRESSION_NONE, 0,
          false, 0, RESUNIT_INCH, EXTRASAMPLE_ASSOCALPHA},
         kModeRGB,
         8,
         4,
         {255, 128, 64, 128, 10, 20, 30, 255}},
        {"CMYK strips", {PHOTOMETRIC_SEPARATED, 8, 4, 20, 18, cmyk}, kModeCMYK, 8, 4, cmyk},
    };
    for (const Case& c : kCases) {
        const std::string path = fFolder.File("other.tif");
        ASSERT_TRUE(WriteTiff(path, c.file)) << c.what;
        TTestImage image;
        // An RGB row of 20 pixels is 60 bytes, so three rows fit in 200 and a band can end inside
        // a two-row strip. The pictures of one to three pixels fit at once.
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
    // 100 per centimetre is 100 × 2.54 = 254 per inch. Without a unit the 5 is only a ratio, so 0
    // is expected.
    const Case kCases[] = {{RESUNIT_INCH, 300, 300}, {RESUNIT_CENTIMETER, 100, 254}, {RESUNIT_NONE, 5, 0}};
    for (const Case& c : kCases) {
        const std::string path = fFolder.File("resolution.tif");
        TTiffFixture file{PHOTOMETRIC_MINISBLACK, 8, 1, 2, 1, {1, 2}};
        file.resolution = c.value;
        file.unit = c.unit;
        ASSERT_TRUE(WriteTiff(path, file));
        TTestImage image;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, image));
        // The interface holds resolutions as 16.16 fixed point, 300 being 300 × 65536. The
        // tolerance allows for rounding in the file's numbers and in the conversion.
        EXPECT_NEAR(c.dpi, image.hRes / 65536.0, 0.01) << c.unit;
        EXPECT_NEAR(c.dpi, image.vRes / 65536.0, 0.01) << c.unit;
    }
}

void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    // Low byte first, so 0xFFFFFFF0 at offset 4 becomes F0 FF FF FF in bytes 4 to 7. It overwrites
    // in place: the vector must already reach offset + 4.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(value >> (8 * i));
}

TEST_F(TiffPlugIn, DamagedFilesFail) {
    const std::string good = fFolder.File("good.tif");
    ASSERT_EQ(kPlugInNoError, fPlugIn.Write(MakeTestImage(ImageKind::RGB24, 20, 10), good));
    const std::vector<uint8_t> original = ReadFileBytes(good);
    // The cases below patch the header as little-endian: in a big-endian file b[2] would be the
    // high byte of the magic number, and Put32 would store its offsets reversed.
    ASSERT_EQ('I', original[0]); // little-endian, directory offset at 4
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // The header is 8 bytes, so "header only" keeps an offset to a directory that is gone, and
    // offset 8 is the first byte after the header. 43 in place of 42 is BigTIFF's number, whose
    // header is laid out differently.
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
        // Each case damages its own copy, so the damages do not add up.
        std::vector<uint8_t> bytes = original;
        c.damage(bytes);
        const std::string path = fFolder.File("damaged.tif");
        WriteFileBytes(path, bytes);
        TTestImage image;
        EXPECT_EQ(kPlugInGeneralError, fPlugIn.Read(path, image)) << c.what;
        // No buffer may be left with the host after a failure.
        EXPECT_EQ(0, fPlugIn.data) << c.what;
    }
}

// Only alpha the file calls associated comes with premultiplied colours: unassociated alpha
// leaves the colours as they are, in grey and in RGB files, at 8 and at 16 bits.
TEST_F(TiffPlugIn, OnlyAssociatedAlphaIsDividedOut) {
    struct Case {
        const char* what;
        uint16_t photometric, bits, samples;
        std::vector<uint8_t> samplesInFile; // the high bytes at 16 bits
        int extraSample;
        std::vector<uint8_t> pixels; // red, green, blue, alpha
    };
    // Associated grey 115 at alpha 230 is 115 × 255 / 230 = 127.5, rounded to 128; unassociated 30
    // at the same alpha stays 30. The second pixel has alpha 255, where both kinds agree. The
    // 8-bit and 16-bit cases expect the same bytes, whichever way the plug-in reads them.
    const Case kCases[] = {
        {"8-bit grey, unassociated",
         PHOTOMETRIC_MINISBLACK,
         8,
         2,
         {30, 230, 200, 255},
         EXTRASAMPLE_UNASSALPHA,
         {30, 30, 30, 230, 200, 200, 200, 255}},
        {"8-bit grey, associated",
         PHOTOMETRIC_MINISBLACK,
         8,
         2,
         {115, 230, 200, 255},
         EXTRASAMPLE_ASSOCALPHA,
         {128, 128, 128, 230, 200, 200, 200, 255}},
        {"16-bit grey, unassociated",
         PHOTOMETRIC_MINISBLACK,
         16,
         2,
         {30, 230, 200, 255},
         EXTRASAMPLE_UNASSALPHA,
         {30, 30, 30, 230, 200, 200, 200, 255}},
        {"16-bit grey, associated",
         PHOTOMETRIC_MINISBLACK,
         16,
         2,
         {115, 230, 200, 255},
         EXTRASAMPLE_ASSOCALPHA,
         {128, 128, 128, 230, 200, 200, 200, 255}},
        {"8-bit RGB, unassociated",
         PHOTOMETRIC_RGB,
         8,
         4,
         {255, 128, 64, 128, 10, 20, 30, 255},
         EXTRASAMPLE_UNASSALPHA,
         {255, 128, 64, 128, 10, 20, 30, 255}},
        {"8-bit RGB, associated",
         PHOTOMETRIC_RGB,
         8,
         4,
         {128, 64, 32, 128, 10, 20, 30, 255},
         EXTRASAMPLE_ASSOCALPHA,
         {255, 128, 64, 128, 10, 20, 30, 255}},
        {"16-bit RGB, unassociated",
         PHOTOMETRIC_RGB,
         16,
         4,
         {255, 128, 64, 128, 10, 20, 30, 255},
         EXTRASAMPLE_UNASSALPHA,
         {255, 128, 64, 128, 10, 20, 30, 255}},
        {"16-bit RGB, associated",
         PHOTOMETRIC_RGB,
         16,
         4,
         {128, 64, 32, 128, 10, 20, 30, 255},
         EXTRASAMPLE_ASSOCALPHA,
         {255, 128, 64, 128, 10, 20, 30, 255}},
    };
    for (const Case& c : kCases) {
        // Two pixels in one row; the members not listed keep their defaults, uncompressed strips
        // without a resolution.
        TTiffFixture file{c.photometric,
                          c.bits,
                          c.samples,
                          2,
                          1,
                          c.bits == 16 ? Words16(c.samplesInFile) : c.samplesInFile};
        file.extraSample = c.extraSample;
        const std::string path = fFolder.File("alpha.tif");
        ASSERT_TRUE(WriteTiff(path, file)) << c.what;
        TTestImage image;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, image)) << c.what;
        // Grey with alpha also arrives as RGB with a fourth plane, its grey repeated in the three
        // colours.
        EXPECT_EQ(kModeRGB, image.mode) << c.what;
        EXPECT_EQ(4, image.planes) << c.what;
        EXPECT_EQ(c.pixels, image.pixels) << c.what;
    }
}

std::string FixturePath(const std::string& file) {
    // The macro must be a string literal: the compiler joins it to the slash before `file` is
    // appended.
    return TESSERA_PLUGIN_FIXTURES "/" + file;
}

// One picture another program wrote with associated alpha (premultiplied colours) and with
// unassociated alpha reads to the same straight colours, within the rounding of the premultiplied
// file (its partly transparent pixels have alpha 128 or more).
TEST_F(TiffPlugIn, AssociatedAlphaReadsAsStraightColour) {
    TTestImage associated, unassociated;
    ASSERT_EQ(kPlugInNoError, fPlugIn.Read(FixturePath("rgba-associated.tif"), associated));
    ASSERT_EQ(kPlugInNoError, fPlugIn.Read(FixturePath("rgba-unassociated.tif"), unassociated));
    ASSERT_EQ(4, associated.planes);
    ASSERT_EQ(4, unassociated.planes);
    // The loop below indexes both vectors by one counter, so unequal sizes must stop the test
    // here.
    ASSERT_EQ(unassociated.pixels.size(), associated.pixels.size());
    int far = 0, partly = 0;
    for (size_t i = 0; i < associated.pixels.size(); ++i) {
        // One step of a premultiplied value at alpha 128 is 255 / 128, about 2 straight steps, so
        // rounding by half a step moves a colour by about 1. At alpha 64 it would be about 2 and
        // this limit too tight.
        far += std::abs(associated.pixels[i] - unassociated.pixels[i]) > 1;
        // Every fourth byte is an alpha, the pixels being four planes interleaved.
        if (i % 4 == 3) partly += unassociated.pixels[i] > 0 && unassociated.pixels[i] < 255;
    }
    EXPECT_EQ(0, far);
    EXPECT_GT(partly, 5); // the fixture does show partly transparent pixels
}

// CMYK images are written as separated ink set 1 and read back as they were; a host that takes
// no CMYK gets the file as RGB.
TEST_F(TiffPlugIn, CmykWritesAsInkSetOneAndReadsBackEqual) {
    const TTestImage image = MakeTestImage(ImageKind::CMYK32, 11, 6);
    const std::string path = fFolder.File("cmyk.tif");
    ASSERT_EQ(kPlugInNoError, fPlugIn.Write(image, path));

    // libtiff reads the file directly here, so that a mistake shared by the plug-in's writer and
    // reader cannot cancel out.
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(nullptr, tiff);
    uint16_t photometric = 0, inks = 0, samples = 0, extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    // The defaulted call answers INKSET_CMYK for a file without the tag too, as that is the tag's
    // default.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    // All four samples are inks. An ExtraSamples tag would declare the last one alpha or something
    // else beside the colour.
    EXPECT_FALSE(TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra));
    std::vector<uint8_t> firstRow(size_t(TIFFScanlineSize64(tiff)));
    EXPECT_EQ(1, TIFFReadScanline(tiff, firstRow.data(), 0, 0));
    // Closed before the comparisons; `extra` would point into memory the handle owns, so it must
    // not be used from here on.
    TIFFClose(tiff);
    EXPECT_EQ(PHOTOMETRIC_SEPARATED, photometric);
    EXPECT_EQ(INKSET_CMYK, inks);
    EXPECT_EQ(4, samples);
    // The bytes in the file equal those in memory: inks are stored without inversion.
    EXPECT_EQ(std::vector<uint8_t>(image.Row(0), image.Row(0) + image.RowBytes()), firstRow);

    TTestImage read;
    ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, read));
    EXPECT_EQ(kModeCMYK, read.mode);
    EXPECT_EQ(8, read.depth);
    EXPECT_EQ(4, read.planes);
    EXPECT_EQ(image.pixels, read.pixels);

    // 15 sets the four lowest bits, one for each mode up to RGB, and so leaves CMYK out.
    fPlugIn.hostModes = 15; // bitmap to RGB
    ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, read));
    // Mode and planes are all that is checked, so the exact colours of the conversion are not
    // fixed by this test.
    EXPECT_EQ(kModeRGB, read.mode);
    EXPECT_EQ(3, read.planes);
}

} // namespace

}  // namespace TiffCodecTestFile
