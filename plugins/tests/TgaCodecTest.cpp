// The Targa plug-in: every kind it writes reads back equal, files of other writers (PIL and
// ImageMagick: uncompressed and run-length encoded, bottom-up and top-down, colour-mapped) read
// exactly, its files read exactly in those programs, and damaged files fail.
#include "plugins/tests/PlugInHarness.h"
#include "plugins/tests/TestImages.h"
#include "plugins/tests/ToolInterop.h"

#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace TgaCodecTestFile {

namespace {

class TgaPlugIn : public testing::Test {
protected:
    TempFolder fFolder{"tga"};
    TFormatPlugIn fPlugIn{"TGA.so"};
};

const ImageKind kKinds[] = {ImageKind::Gray8, ImageKind::Indexed8, ImageKind::RGB24, ImageKind::RGBA32};

/// A small header-only Targa file: `type`, pixel bits, descriptor, size.
std::vector<uint8_t> TgaHeader(uint8_t type, uint8_t bits, uint8_t descriptor, uint16_t width,
                               uint16_t height) {
    std::vector<uint8_t> h(18, 0);
    h[2] = type;
    h[12] = uint8_t(width), h[13] = uint8_t(width >> 8);
    h[14] = uint8_t(height), h[15] = uint8_t(height >> 8);
    h[16] = bits;
    h[17] = descriptor;
    return h;
}

// Every kind reads back equal in bands of one or two rows (Targa stores no resolution).
TEST_F(TgaPlugIn, ReadsBackWhatItWrote) {
    ASSERT_TRUE(fPlugIn.IsLoaded()) << dlerror();
    fPlugIn.maxData = 5;
    for (ImageKind kind : kKinds) {
        const TTestImage image = MakeTestImage(kind, 300, 9); // runs longer than one packet
        const std::string path = fFolder.File("ours.tga");
        ASSERT_EQ(kPlugInNoError, fPlugIn.Write(image, path)) << kind;
        TTestImage read;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, read)) << kind;
        EXPECT_GT(fPlugIn.continueCalls, 1);
        EXPECT_EQ(image.mode, read.mode) << kind;
        EXPECT_EQ(image.planes, read.planes) << kind;
        EXPECT_EQ(image.pixels, read.pixels) << kind;
        EXPECT_EQ(ToRgba(image), ToRgba(read)) << kind;
    }
}

// Runs of equal pixels are stored as repeat packets: a flat image is far smaller than its pixels.
TEST_F(TgaPlugIn, WritesRunLengthEncoded) {
    TTestImage image = MakeTestImage(ImageKind::RGB24, 200, 50);
    std::fill(image.pixels.begin(), image.pixels.end(), uint8_t(77));
    const std::string path = fFolder.File("flat.tga");
    ASSERT_EQ(kPlugInNoError, fPlugIn.Write(image, path));
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 18u);
    EXPECT_EQ(10, bytes[2]);                      // run-length encoded true colour
    EXPECT_EQ(size_t(18 + 50 * 8), bytes.size()); // two repeat packets of four bytes a row
}

// Files PIL writes in every layout read exactly, and ours read exactly in PIL.
TEST_F(TgaPlugIn, RoundTripsWithPil) {
    if (PythonWithPil().empty()) GTEST_SKIP() << "Python with PIL is not installed";
    // Writes a 37 x 11 image as <folder>/<mode>-<rle>-<orientation>.tga for every layout (1 rows
    // top-down, -1 bottom-up), each with its pixels as RGBA bytes beside it (.raw).
    const char* kWrite = R"(import sys
from PIL import Image
source = Image.new('RGBA', (37, 11))
source.putdata([((x * 7) % 256, (y * 23) % 256, (x * y) % 256, (x + y * 5) % 256) for y in range(11) for x in range(37)])
for mode in ['RGB', 'RGBA', 'L', 'P']:
    im = source.convert('RGB').quantize(200) if mode == 'P' else source.convert(mode)
    for rle in [0, 1]:
        for orientation in [-1, 1]:
            path = '%s/%s-%d-%d.tga' % (sys.argv[1], mode, rle, orientation)
            im.save(path, rle=rle == 1, orientation=orientation)
            open(path + '.raw', 'wb').write(im.convert('RGBA').tobytes())
)";
    // Writes the pixels of each file named as RGBA bytes beside it (.raw).
    const char* kDump = R"(import sys
from PIL import Image
for path in sys.argv[1:]:
    open(path + '.raw', 'wb').write(Image.open(path).convert('RGBA').tobytes())
)";
    struct Case {
        const char* mode;
        int16_t interfaceMode, planes;
    };
    const Case kCases[] = {
        {"RGB", kModeRGB, 3}, {"RGBA", kModeRGB, 4}, {"L", kModeGrayscale, 1}, {"P", kModeIndexedColor, 1}};
    ASSERT_TRUE(RunPilScript(fFolder.Path(), kWrite, "'" + fFolder.Path() + "'"))
        << ScriptOutput(fFolder.Path());
    std::string ours;
    std::vector<std::pair<std::string, TTestImage>> written;
    for (const Case& c : kCases)
        for (const char* layout : {"0--1", "0-1", "1--1", "1-1"}) {
            const std::string name = std::string(c.mode) + "-" + layout + ".tga";
            const std::string path = fFolder.File(name.c_str());
            TTestImage read;
            ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, read)) << name;
            EXPECT_EQ(c.interfaceMode, read.mode) << name;
            EXPECT_EQ(c.planes, read.planes) << name;
            EXPECT_EQ(ReadFileBytes(path + ".raw"), ToRgba(read)) << name;
            const std::string copy = fFolder.File(("ours-" + name).c_str());
            ASSERT_EQ(kPlugInNoError, fPlugIn.Write(read, copy)) << name;
            ours += " '" + copy + "'";
            written.emplace_back(copy, read);
        }
    // Ours, read by PIL.
    ASSERT_TRUE(RunPilScript(fFolder.Path(), kDump, ours)) << ScriptOutput(fFolder.Path());
    for (const auto& [path, image] : written) EXPECT_EQ(ToRgba(image), ReadFileBytes(path + ".raw")) << path;
}

// ImageMagick's files (uncompressed and encoded, colour-mapped) read exactly, and ours read exactly
// in ImageMagick. NOTE: ImageMagick 6.9.11 stores the top row first in files it marks bottom-up
// (PIL reads them upside down too), so its files here are marked top-down.
TEST_F(TgaPlugIn, RoundTripsWithImageMagick) {
    if (!HasTool("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const TTestImage source = MakeTestImage(ImageKind::RGB24, 29, 13);
    const std::string ppm = fFolder.File("source.ppm");
    WriteFileBytes(ppm, ToNetpbm(source));
    struct Case {
        const char* options;
        int16_t mode;
    };
    const Case kCases[] = {{"-orient TopLeft -compress None", kModeRGB},
                           {"-orient TopLeft -compress RLE", kModeRGB},
                           {"-orient TopLeft -type Palette -compress RLE", kModeIndexedColor}};
    for (const Case& c : kCases) {
        const std::string path = fFolder.File("magick.tga");
        ASSERT_TRUE(RunCommand("convert '" + ppm + "' " + c.options + " '" + path + "'")) << c.options;
        TTestImage read;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, read)) << c.options;
        EXPECT_EQ(c.mode, read.mode) << c.options;
        if (c.mode == kModeRGB) {
            EXPECT_EQ(ToRgba(source), ToRgba(read)) << c.options;
            continue;
        }
        // ImageMagick's own reading is the reference: its colour reduction is not exact.
        const std::string raw = fFolder.File("magick.rgba");
        ASSERT_TRUE(RunCommand("convert '" + path + "' -depth 8 'rgba:" + raw + "'")) << c.options;
        EXPECT_EQ(ReadFileBytes(raw), ToRgba(read)) << c.options;
    }
    // Ours, read in one run of ImageMagick (one raw file per input).
    const ImageKind kKindsWritten[] = {ImageKind::Gray8, ImageKind::Indexed8, ImageKind::RGB24};
    std::string inputs;
    for (int i = 0; i < 3; ++i) {
        const std::string ours = fFolder.File(("ours" + std::to_string(i) + ".tga").c_str());
        ASSERT_EQ(kPlugInNoError, fPlugIn.Write(MakeTestImage(kKindsWritten[i], 29, 13), ours))
            << kKindsWritten[i];
        inputs += " '" + ours + "'";
    }
    ASSERT_TRUE(
        RunCommand("convert" + inputs + " -depth 8 +adjoin 'rgba:" + fFolder.Path() + "/ours-%d.rgba'"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ToRgba(MakeTestImage(kKindsWritten[i], 29, 13)),
                  ReadFileBytes(fFolder.File(("ours-" + std::to_string(i) + ".rgba").c_str())))
            << kKindsWritten[i];
}

// Damaged headers, maps and pixel data fail with the format error and hand out nothing.
TEST_F(TgaPlugIn, DamagedFilesFail) {
    std::vector<uint8_t> good = TgaHeader(2, 24, 0, 2, 2);
    for (int i = 0; i < 12; ++i) good.push_back(uint8_t(i));
    std::vector<uint8_t> mapped = TgaHeader(1, 8, 0, 1, 1);
    mapped[1] = 1, mapped[3] = 250, mapped[5] = 10, mapped[7] = 24; // entries 250 to 259
    mapped.resize(18 + 30 + 1);
    std::vector<uint8_t> encoded = TgaHeader(10, 24, 0, 4, 1);
    encoded.insert(encoded.end(), {0x83, 1, 2}); // a repeat packet cut short
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case kCases[] = {
        {"empty", {}},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"pixels cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"zero width", TgaHeader(2, 24, 0, 0, 2)},
        {"unknown type", TgaHeader(5, 24, 0, 2, 2)},
        {"16-bit grey", TgaHeader(3, 16, 0, 2, 2)},
        {"mapped without a map", TgaHeader(1, 8, 0, 2, 2)},
        {"map past entry 255", mapped},
        {"run cut short", encoded},
        {"identification past the end",
         [] {
             std::vector<uint8_t> h = TgaHeader(2, 24, 0, 1, 1);
             h[0] = 200;
             return h;
         }()},
    };
    for (const Case& c : kCases) {
        const std::string path = fFolder.File("damaged.tga");
        WriteFileBytes(path, c.bytes);
        TTestImage read;
        EXPECT_EQ(kPlugInGeneralError, fPlugIn.Read(path, read)) << c.what;
        EXPECT_EQ(0, fPlugIn.data) << c.what;
    }
    // An encoded file whose runs cannot hold its pixels fails at the start, before the host makes
    // the image or the plug-in decodes anything.
    std::vector<uint8_t> big = TgaHeader(10, 24, 0, 2000, 2000);
    big.insert(big.end(), 400, 0xFF); // 100 repeat packets of 128 pixels
    WriteFileBytes(fFolder.File("big.tga"), big);
    TTestImage unread;
    EXPECT_EQ(kPlugInGeneralError, fPlugIn.Read(fFolder.File("big.tga"), unread));
    EXPECT_EQ(0, unread.width);
    // The good file itself reads: the cases above fail for their damage.
    const std::string path = fFolder.File("good.tga");
    WriteFileBytes(path, good);
    TTestImage read;
    EXPECT_EQ(kPlugInNoError, fPlugIn.Read(path, read));
}

// Bitmaps and images deeper than 8 bits a sample are refused before anything is written.
TEST_F(TgaPlugIn, RefusesWhatTargaDoesNotHold) {
    TTestImage image = MakeTestImage(ImageKind::Bitmap1);
    EXPECT_EQ(kPlugInGeneralError, fPlugIn.Write(image, fFolder.File("bitmap.tga")));
    EXPECT_TRUE(ReadFileBytes(fFolder.File("bitmap.tga")).empty());
}

} // namespace

} // namespace TgaCodecTestFile
