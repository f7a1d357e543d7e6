// The JPEG plug-in: files of other writers (cjpeg, ImageMagick, PIL; baseline and progressive,
// grey, colour and CMYK) read within a small error of their source, its files read the same way
// in those programs, the quality is the stored option, the resolution passes through the JFIF
// density, and damaged files fail.
#include "plugins/tests/PlugInHarness.h"
#include "plugins/tests/TestImages.h"
#include "plugins/tests/ToolInterop.h"

#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace JpegCodecTestFile {

namespace {

/// A JPEG of a smooth image at quality 90 or more stays this close to its source.
constexpr int kLargestError = 12;

class JpegPlugIn : public testing::Test {
protected:
    TempFolder fFolder{"jpeg"};
    TFormatPlugIn fPlugIn{"JPEG.so"};
};

/// A smooth `width` × `height` image (photographs, not noise, are what JPEG keeps well).
TTestImage MakeSmoothImage(int16_t mode, int32_t width = 64, int32_t height = 48) {
    TTestImage image;
    image.mode = mode;
    image.planes = mode == kModeGrayscale ? 1 : 3;
    image.width = width;
    image.height = height;
    image.hRes = 150 << 16;
    image.vRes = 300 << 16;
    image.pixels.resize(size_t(image.RowBytes() * height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = image.Row(y) + x * image.planes;
            p[0] = uint8_t(40 + x * 2 + y);
            if (image.planes == 3) p[1] = uint8_t(200 - y * 3), p[2] = uint8_t(60 + (x + y) * 3 / 2);
        }
    return image;
}

/// The pixels as planes bytes, dropping any alpha: what the other programs dump.
std::vector<uint8_t> Samples(const TTestImage& image, int planes) {
    std::vector<uint8_t> rgba = ToRgba(image), out;
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (int p = 0; p < planes; ++p) out.push_back(rgba[i + size_t(p)]);
    return out;
}

/// The quality stored in the options handle, -1 without options.
int StoredQuality(const TFormatPlugIn& plugIn) {
    if (!plugIn.options || TFormatPlugIn::HandleSize(plugIn.options) < 4) return -1;
    return uint8_t((*plugIn.options)[2]);
}

// Files written by cjpeg, ImageMagick and PIL, baseline and progressive, read within a small error
// of their source.
TEST_F(JpegPlugIn, ReadsOtherWritersFiles) {
    struct Case {
        const char* tool;    // the program that must be present
        const char* command; // {in} the source as PPM or PGM, {out} the JPEG
        int16_t mode;
    };
    const Case kCases[] = {
        {"cjpeg", "cjpeg -quality 95 -outfile {out} {in}", kModeRGB},
        {"cjpeg", "cjpeg -quality 95 -progressive -outfile {out} {in}", kModeRGB},
        {"cjpeg", "cjpeg -quality 95 -outfile {out} {in}", kModeGrayscale},
        {"convert", "convert {in} -quality 95 {out}", kModeRGB},
        {"convert", "convert {in} -quality 95 -interlace Plane {out}", kModeRGB},
        {"convert", "convert {in} -quality 95 -interlace Plane {out}", kModeGrayscale},
        {"python",
         "{python} -c \"from PIL import Image; Image.open('{in}').save('{out}', quality=95, "
         "progressive=True)\"",
         kModeRGB},
    };
    int largest = 0;
    for (const Case& c : kCases) {
        const bool python = std::string(c.tool) == "python";
        if (python ? PythonWithPil().empty() : !HasTool(c.tool)) continue;
        const TTestImage source = MakeSmoothImage(c.mode);
        const std::string in = fFolder.File(c.mode == kModeRGB ? "source.ppm" : "source.pgm");
        const std::string out = fFolder.File("other.jpg");
        WriteFileBytes(in, ToNetpbm(source));
        std::string command = c.command;
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"{in}", in},
                                         {"{out}", out},
                                         {"{python}", python ? PythonWithPil() : ""}})
            for (size_t at; (at = command.find(key)) != std::string::npos;)
                command.replace(at, key.size(), value);
        ASSERT_TRUE(RunCommand(command)) << command;
        TTestImage read;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(out, read)) << command;
        EXPECT_EQ(c.mode, read.mode) << command;
        const int difference = LargestDifference(source.pixels, read.pixels);
        EXPECT_LE(difference, kLargestError) << command;
        largest = std::max(largest, difference);
    }
    std::printf("largest difference reading other writers' JPEG files: %d\n", largest);
}

// Our files read in djpeg, ImageMagick and PIL within the same small error.
TEST_F(JpegPlugIn, OtherProgramsReadOurFiles) {
    int largest = 0;
    for (int16_t mode : {kModeRGB, kModeGrayscale}) {
        const TTestImage image = MakeSmoothImage(mode);
        const int planes = image.planes;
        const std::string ours = fFolder.File("ours.jpg");
        ASSERT_EQ(kPlugInNoError, fPlugIn.Write(image, ours));
        const std::string raw = fFolder.File("ours.raw");
        std::vector<std::string> commands;
        if (HasTool("djpeg")) commands.push_back("djpeg -outfile '" + raw + ".pnm' '" + ours + "'");
        if (HasTool("convert"))
            commands.push_back(std::string("convert '") + ours + "' -depth 8 '" +
                               (planes == 1 ? "gray:" : "rgb:") + raw + "'");
        if (!PythonWithPil().empty())
            commands.push_back(PythonWithPil() + " -c \"from PIL import Image; open('" + raw +
                               "', 'wb').write(Image.open('" + ours + "').tobytes())\"");
        for (const std::string& command : commands) {
            ASSERT_TRUE(RunCommand(command)) << command;
            std::vector<uint8_t> read = ReadFileBytes(raw);
            if (command.rfind("djpeg", 0) == 0) {
                // A PNM file: the pixels are its last bytes.
                read = ReadFileBytes(raw + ".pnm");
                const size_t pixels = size_t(image.width) * size_t(image.height) * size_t(planes);
                if (read.size() >= pixels) read.erase(read.begin(), read.end() - std::ptrdiff_t(pixels));
            }
            const int difference = LargestDifference(Samples(image, planes), read);
            EXPECT_LE(difference, kLargestError) << command;
            largest = std::max(largest, difference);
        }
    }
    std::printf("largest difference of our JPEG files read by other programs: %d\n", largest);
}

// CMYK files (ImageMagick stores Adobe's inverted inks) read as CMYK when the host takes it and as
// the host's RGB conversion of the inks otherwise.
TEST_F(JpegPlugIn, CmykReadsAsCmykOrRgb) {
    if (!HasTool("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const TTestImage source = MakeSmoothImage(kModeRGB);
    const std::string in = fFolder.File("source.ppm"), out = fFolder.File("cmyk.jpg");
    WriteFileBytes(in, ToNetpbm(source));
    ASSERT_TRUE(RunCommand("convert '" + in + "' -colorspace CMYK -quality 98 '" + out + "'"));
    TTestImage cmyk, rgb;
    ASSERT_EQ(kPlugInNoError, fPlugIn.Read(out, cmyk));
    EXPECT_EQ(kModeCMYK, cmyk.mode);
    EXPECT_EQ(4, cmyk.planes);
    fPlugIn.hostModes = 15; // no CMYK
    ASSERT_EQ(kPlugInNoError, fPlugIn.Read(out, rgb));
    EXPECT_EQ(kModeRGB, rgb.mode);
    ASSERT_EQ(3, rgb.planes);
    // Every pixel both ways, by the host's rule: red = 255 - (cyan + black), 0 past 255 ...
    for (int32_t y = 0; y < cmyk.height; ++y)
        for (int32_t x = 0; x < cmyk.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const uint8_t* ink = cmyk.Row(y) + x * 4;
                ASSERT_EQ(std::max(0, 255 - (ink[c] + ink[3])), rgb.Row(y)[x * 3 + c]) << x << "," << y;
            }
    // ... and the inks are ImageMagick's of the source: black the complement of the brightest.
    const uint8_t* p = source.Row(9) + 4 * 3;
    EXPECT_NEAR(255 - std::max({p[0], p[1], p[2]}), cmyk.Row(9)[4 * 4 + 3], kLargestError);
}

// The options phase stores quality 85; a stored quality of 20 makes a smaller file than 95; options
// that are not ours are replaced.
TEST_F(JpegPlugIn, QualityIsTheStoredOption) {
    const TTestImage image = MakeSmoothImage(kModeRGB, 96, 96);
    ASSERT_EQ(kPlugInNoError, fPlugIn.Write(image, fFolder.File("default.jpg")));
    ASSERT_EQ(85, StoredQuality(fPlugIn));
    EXPECT_EQ('J', (*fPlugIn.options)[0]);
    size_t sizes[2] = {};
    for (int i = 0; i < 2; ++i) {
        (*fPlugIn.options)[2] = char(i == 0 ? 20 : 95);
        ASSERT_EQ(kPlugInNoError, fPlugIn.Write(image, fFolder.File("quality.jpg")));
        EXPECT_EQ(i == 0 ? 20 : 95, StoredQuality(fPlugIn)); // kept as stored
        sizes[i] = ReadFileBytes(fFolder.File("quality.jpg")).size();
    }
    EXPECT_LT(sizes[0] * 2, sizes[1]);
    // Foreign options (another signature, a quality past 100, too short) give way to the default.
    for (const std::vector<char>& foreign :
         {std::vector<char>{'X', 'Q', 50, 0}, std::vector<char>{'J', 'Q', 101, 0},
          std::vector<char>{'J', 'Q'}}) {
        TFormatPlugIn::DisposeHandle(fPlugIn.options);
        fPlugIn.options = TFormatPlugIn::NewHandle(int32_t(foreign.size()));
        std::copy(foreign.begin(), foreign.end(), *fPlugIn.options);
        ASSERT_EQ(kPlugInNoError, fPlugIn.Write(image, fFolder.File("foreign.jpg")));
        EXPECT_EQ(85, StoredQuality(fPlugIn));
    }
}

// The resolution is written as the JFIF density in dots per inch and read back.
TEST_F(JpegPlugIn, ResolutionIsTheJfifDensity) {
    const TTestImage image = MakeSmoothImage(kModeGrayscale);
    const std::string path = fFolder.File("dpi.jpg");
    ASSERT_EQ(kPlugInNoError, fPlugIn.Write(image, path));
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(0, std::memcmp(bytes.data() + 6, "JFIF", 5));
    EXPECT_EQ(1, bytes[13]);                    // dots per inch
    EXPECT_EQ(150, bytes[14] << 8 | bytes[15]); // horizontal
    EXPECT_EQ(300, bytes[16] << 8 | bytes[17]); // vertical
    TTestImage read;
    ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, read));
    EXPECT_EQ(150 << 16, read.hRes);
    EXPECT_EQ(300 << 16, read.vRes);
}

// Damaged files fail with the format error and hand out nothing.
TEST_F(JpegPlugIn, DamagedFilesFail) {
    const std::string good = fFolder.File("good.jpg");
    ASSERT_EQ(kPlugInNoError, fPlugIn.Write(MakeSmoothImage(kModeRGB), good));
    const std::vector<uint8_t> bytes = ReadFileBytes(good);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case kCases[] = {
        {"empty", {}},
        {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
        {"cut in the header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100)},
        {"cut in the data", std::vector<uint8_t>(bytes.begin(), bytes.end() - 200)},
    };
    for (const Case& c : kCases) {
        const std::string path = fFolder.File("damaged.jpg");
        WriteFileBytes(path, c.bytes);
        TTestImage read;
        EXPECT_EQ(kPlugInGeneralError, fPlugIn.Read(path, read)) << c.what;
        EXPECT_EQ(0, fPlugIn.data) << c.what;
    }
}

// Bitmaps, indexed images and images with alpha are refused before anything is written.
TEST_F(JpegPlugIn, RefusesWhatJpegDoesNotHold) {
    for (ImageKind kind : {ImageKind::Bitmap1, ImageKind::Indexed8, ImageKind::RGBA32}) {
        const std::string path = fFolder.File("refused.jpg");
        EXPECT_EQ(kPlugInGeneralError, fPlugIn.Write(MakeTestImage(kind), path)) << kind;
        EXPECT_TRUE(ReadFileBytes(path).empty()) << kind;
    }
}

} // namespace

} // namespace JpegCodecTestFile
