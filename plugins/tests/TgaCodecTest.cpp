// The Targa plug-in: every kind it writes reads back equal, run-length encoded or uncompressed as
// its stored options say, files of other writers (PIL and ImageMagick: uncompressed and
// run-length encoded, bottom-up and top-down, colour-mapped, 15 and 16 bits a pixel) read exactly,
// its files read exactly in those programs, and damaged files fail.
#include "plugins/tests/PlugInHarness.h"
#include "plugins/tests/TestImages.h"
#include "plugins/tests/ToolInterop.h"

#include "plugins/tga/TgaCodec.h"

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

/// The encoding byte of the plug-in's stored options, -1 without options.
int StoredEncoding(const TFormatPlugIn& plugIn) {
    if (!plugIn.options || TFormatPlugIn::HandleSize(plugIn.options) < kTgaOptionsSize) return -1;
    return uint8_t((*plugIn.options)[2]);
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

// The options phase stores run-length encoding; with the stored options saying uncompressed every
// kind is written as its plain pixels, which read back equal here and in PIL. Options that are not
// ours give way to run-length encoding.
TEST_F(TgaPlugIn, WritesUncompressedWhenTheOptionsSaySo) {
    ASSERT_EQ(kPlugInNoError, fPlugIn.Write(MakeTestImage(ImageKind::RGB24), fFolder.File("default.tga")));
    ASSERT_EQ(1, StoredEncoding(fPlugIn));
    EXPECT_EQ('T', (*fPlugIn.options)[0]);
    EXPECT_EQ(10, ReadFileBytes(fFolder.File("default.tga"))[2]);

    struct Case {
        ImageKind kind;
        uint8_t type;    ///< the header's image type
        size_t mapBytes; ///< of the colour map after the header
    };
    const Case kCases[] = {{ImageKind::Gray8, 3, 0},
                           {ImageKind::Indexed8, 1, 256 * 3},
                           {ImageKind::RGB24, 2, 0},
                           {ImageKind::RGBA32, 2, 0}};
    (*fPlugIn.options)[2] = 0;
    fPlugIn.maxData = 100; // several bands
    std::string files;
    for (const Case& c : kCases) {
        const TTestImage image = MakeTestImage(c.kind, 41, 9);
        const std::string path = fFolder.File(("plain-" + std::string(KindName(c.kind)) + ".tga").c_str());
        ASSERT_EQ(kPlugInNoError, fPlugIn.Write(image, path)) << c.kind;
        EXPECT_EQ(0, StoredEncoding(fPlugIn)) << c.kind; // kept as stored
        const std::vector<uint8_t> bytes = ReadFileBytes(path);
        ASSERT_EQ(18 + c.mapBytes + size_t(image.RowBytes() * image.height), bytes.size()) << c.kind;
        EXPECT_EQ(c.type, bytes[2]) << c.kind;
        TTestImage read;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, read)) << c.kind;
        EXPECT_EQ(image.mode, read.mode) << c.kind;
        EXPECT_EQ(image.pixels, read.pixels) << c.kind;
        EXPECT_EQ(ToRgba(image), ToRgba(read)) << c.kind;
        files += " '" + path + "'";
    }
    if (!PythonWithPil().empty()) {
        const char* kDump = R"(import sys
from PIL import Image
for path in sys.argv[1:]:
    open(path + '.raw', 'wb').write(Image.open(path).convert('RGBA').tobytes())
)";
        ASSERT_TRUE(RunPilScript(fFolder.Path(), kDump, files)) << ScriptOutput(fFolder.Path());
        for (const Case& c : kCases)
            EXPECT_EQ(
                ToRgba(MakeTestImage(c.kind, 41, 9)),
                ReadFileBytes(fFolder.File(("plain-" + std::string(KindName(c.kind)) + ".tga.raw").c_str())))
                << c.kind;
    }

    // Foreign options (another signature, an encoding past 1, too short) give way to the default.
    for (const std::vector<char>& foreign :
         {std::vector<char>{'X', 'G', 0, 0}, std::vector<char>{'T', 'G', 2, 0},
          std::vector<char>{'T', 'G'}}) {
        TFormatPlugIn::DisposeHandle(fPlugIn.options);
        fPlugIn.options = TFormatPlugIn::NewHandle(int32_t(foreign.size()));
        std::copy(foreign.begin(), foreign.end(), *fPlugIn.options);
        const std::string path = fFolder.File("foreign.tga");
        ASSERT_EQ(kPlugInNoError, fPlugIn.Write(MakeTestImage(ImageKind::RGB24), path));
        EXPECT_EQ(1, StoredEncoding(fPlugIn));
        EXPECT_EQ(10, ReadFileBytes(path)[2]);
    }
}

// 15 and 16-bit pixels and map entries (a top bit, then 5 bits each of red, green and blue) read
// with 31 as 255, in either encoding and row order; a 16-bit file that declares an alpha bit reads
// as RGB with alpha, its top bit set for opaque.
TEST_F(TgaPlugIn, ReadsFifteenAndSixteenBitPixels) {
    // Three by two pixels, top row first: white, red, green / blue, grey 16, black; top bits set
    // on the first row only.
    const uint16_t kPixels[] = {0xFFFF, 0xFC00, 0x83E0, 0x001F, 0x4210, 0x0000};
    const std::vector<uint8_t> kRgb = {255, 255, 255, 255, 0,   0,   0, 255, 0,
                                       0,   0,   255, 131, 131, 131, 0, 0,   0};
    const std::vector<uint8_t> kAlpha = {255, 255, 255, 0, 0, 0};
    struct Case {
        const char* what;
        uint8_t type, bits, descriptor;
        bool encoded;
        int16_t planes;
    };
    const Case kCases[] = {
        {"16 bits, bottom-up", 2, 16, 0x00, false, 3},
        {"16 bits, top-down", 2, 16, 0x20, false, 3},
        {"15 bits, encoded, bottom-up", 10, 15, 0x00, true, 3},
        {"16 bits with an alpha bit, top-down", 2, 16, 0x21, false, 4},
        {"16 bits with an alpha bit, encoded, bottom-up", 10, 16, 0x01, true, 4},
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes = TgaHeader(c.type, c.bits, c.descriptor, 3, 2);
        const bool topDown = c.descriptor & 0x20;
        for (int row = 0; row < 2; ++row) {
            const int y = topDown ? row : 1 - row;
            if (c.encoded) bytes.push_back(2); // a raw packet of the row's three pixels
            for (int x = 0; x < 3; ++x)
                bytes.insert(bytes.end(), {uint8_t(kPixels[y * 3 + x]), uint8_t(kPixels[y * 3 + x] >> 8)});
        }
        const std::string path = fFolder.File("sixteen.tga");
        WriteFileBytes(path, bytes);
        TTestImage read;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, read)) << c.what;
        EXPECT_EQ(kModeRGB, read.mode) << c.what;
        ASSERT_EQ(c.planes, read.planes) << c.what;
        std::vector<uint8_t> expected;
        for (int i = 0; i < 6; ++i) {
            expected.insert(expected.end(), kRgb.begin() + i * 3, kRgb.begin() + i * 3 + 3);
            if (c.planes == 4) expected.push_back(kAlpha[size_t(i)]);
        }
        EXPECT_EQ(expected, read.pixels) << c.what;
    }
    // A colour map of 16-bit entries 1 to 3: red, grey 16 and blue.
    std::vector<uint8_t> mapped = TgaHeader(1, 8, 0x20, 3, 1);
    mapped[1] = 1, mapped[3] = 1, mapped[5] = 3, mapped[7] = 16;
    mapped.insert(mapped.end(), {0x00, 0x7C, 0x10, 0x42, 0x1F, 0x00, 3, 1, 2});
    WriteFileBytes(fFolder.File("mapped.tga"), mapped);
    TTestImage read;
    ASSERT_EQ(kPlugInNoError, fPlugIn.Read(fFolder.File("mapped.tga"), read));
    EXPECT_EQ(kModeIndexedColor, read.mode);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255, 255, 0, 0, 255, 131, 131, 131, 255}), ToRgba(read));
}

// ImageMagick's 16-bit files (uncompressed and encoded) read as ImageMagick and PIL read them.
TEST_F(TgaPlugIn, SixteenBitFilesOfImageMagickRead) {
    if (!HasTool("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string ppm = fFolder.File("source.ppm");
    WriteFileBytes(ppm, ToNetpbm(MakeTestImage(ImageKind::RGB24, 29, 13)));
    const char* kDump = R"(import sys
from PIL import Image
for path in sys.argv[1:]:
    open(path + '.pil', 'wb').write(Image.open(path).convert('RGBA').tobytes())
)";
    for (const char* options : {"-compress None", "-compress RLE"}) {
        const std::string path = fFolder.File("magick16.tga");
        ASSERT_TRUE(
            RunCommand("convert '" + ppm + "' -orient TopLeft -depth 5 " + options + " '" + path + "'"))
            << options;
        ASSERT_EQ(16, ReadFileBytes(path).at(16)) << options;
        TTestImage read;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, read)) << options;
        EXPECT_EQ(kModeRGB, read.mode) << options;
        EXPECT_EQ(3, read.planes) << options;
        const std::string raw = fFolder.File("magick16.rgba");
        ASSERT_TRUE(RunCommand("convert '" + path + "' -depth 8 'rgba:" + raw + "'")) << options;
        EXPECT_EQ(ReadFileBytes(raw), ToRgba(read)) << options;
        if (PythonWithPil().empty()) continue;
        ASSERT_TRUE(RunPilScript(fFolder.Path(), kDump, "'" + path + "'")) << ScriptOutput(fFolder.Path());
        EXPECT_EQ(ReadFileBytes(path + ".pil"), ToRgba(read)) << options;
    }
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
        {"16-bit pixels cut short",
         [] {
             std::vector<uint8_t> h = TgaHeader(2, 16, 0, 2, 2);
             h.insert(h.end(), 7, 0xFF);
             return h;
         }()},
        {"12-bit pixels", TgaHeader(2, 12, 0, 2, 2)},
        {"16-bit map cut short",
         [] {
             std::vector<uint8_t> h = TgaHeader(1, 8, 0, 1, 1);
             h[1] = 1, h[5] = 4, h[7] = 16;
             h.insert(h.end(), 7, 0); // four entries need eight bytes, then the pixel
             return h;
         }()},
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
