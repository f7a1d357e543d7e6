// The GIF plug-in: what it writes reads back equal, files PIL writes (interlaced, smaller than
// their screen) read exactly, its files read exactly in PIL, a transparent index reads as alpha 0
// and writes back as a transparent index, an animation assembled frame by frame is one file of
// every frame with its delay and loop, and damaged files fail.
#include "plugins/tests/PlugInHarness.h"
#include "plugins/tests/TestImages.h"
#include "plugins/tests/ToolInterop.h"

#include "plugins/common/FormatEntry.h"

#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace GifCodecTestFile {

namespace {

class GifPlugIn : public testing::Test {
protected:
    TempFolder fFolder{"gif"};
    TFormatPlugIn fPlugIn{"GIF.so"};
};

/// Writes, for each file named, its indices (.idx, for palette images) and its pixels as RGB
/// bytes (.rgb), frame after frame; prints each file's frame count, first delay and loop count
/// (-1 without a loop extension).
constexpr const char* kGifDump = R"(import sys
from PIL import Image
for path in sys.argv[1:]:
    im = Image.open(path)
    index, rgb = b'', b''
    for frame in range(im.n_frames):
        im.seek(frame)
        if im.mode == 'P':
            index += im.tobytes()
        rgb += im.convert('RGB').tobytes()
    open(path + '.idx', 'wb').write(index)
    open(path + '.rgb', 'wb').write(rgb)
    im.seek(0)
    print(im.n_frames, im.info.get('duration', -1), im.info.get('loop', -1))
)";

/// The image's pixels as red, green and blue bytes.
std::vector<uint8_t> ToRgb(const TTestImage& image) {
    std::vector<uint8_t> rgba = ToRgba(image), rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return rgb;
}

/// The frames of a test animation: indexed images whose pixels move from frame to frame.
std::vector<TTestImage> MakeFrames(int count) {
    std::vector<TTestImage> frames;
    for (int f = 0; f < count; ++f) {
        TTestImage frame = MakeTestImage(ImageKind::Indexed8, 20, 10);
        for (uint8_t& pixel : frame.pixels) pixel = uint8_t(pixel + f * 9);
        frames.push_back(frame);
    }
    return frames;
}

/// The host's assembly of an animated file: an estimate pass over the frames, the frame rate
/// and loop flag, then a write pass, all on one data cell and one open file.
PlugInResult WriteAnimation(TFormatPlugIn& plugIn, const std::vector<TTestImage>& frames, int rate, bool loop,
                            const std::string& path) {
    const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0644);
    if (fd < 0) return -36;
    PlugInResult result = kPlugInNoError;
    for (const TTestImage& frame : frames)
        if (result == kPlugInNoError) result = plugIn.RunWritePhase(kFormatEstimatePrepare, frame, fd);
    if (result == kPlugInNoError) result = plugIn.CallWithValue(kAnimationRateSelector, rate);
    if (result == kPlugInNoError) result = plugIn.CallWithValue(kAnimationLoopSelector, loop ? 1 : 0);
    // The host asks for options before each frame while the plug-in has stored none.
    for (const TTestImage& frame : frames) {
        if (result == kPlugInNoError) result = plugIn.RunWritePhase(kFormatOptionsPrepare, frame, 0);
        if (result == kPlugInNoError) result = plugIn.RunWritePhase(kFormatWritePrepare, frame, fd);
    }
    close(fd);
    return result;
}

// Indexed images read back with their indices and table; bitmaps and greys as the same colours.
TEST_F(GifPlugIn, ReadsBackWhatItWrote) {
    ASSERT_TRUE(fPlugIn.IsLoaded()) << dlerror();
    fPlugIn.maxData = 30;
    for (ImageKind kind : {ImageKind::Bitmap1, ImageKind::Gray8, ImageKind::Indexed8}) {
        const TTestImage image = MakeTestImage(kind, 45, 17);
        const std::string path = fFolder.File("ours.gif");
        ASSERT_EQ(kPlugInNoError, fPlugIn.Write(image, path)) << kind;
        TTestImage read;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, read)) << kind;
        EXPECT_GT(fPlugIn.continueCalls, 1);
        EXPECT_EQ(kModeIndexedColor, read.mode) << kind;
        EXPECT_EQ(ToRgba(image), ToRgba(read)) << kind;
        if (kind == ImageKind::Indexed8) {
            EXPECT_EQ(image.pixels, read.pixels);
        }
    }
}

// Files PIL writes read with PIL's indices and colours; ours read in PIL with ours.
TEST_F(GifPlugIn, RoundTripsWithPil) {
    if (PythonWithPil().empty()) GTEST_SKIP() << "Python with PIL is not installed";
    // plain.gif; interlaced.gif; frame.gif, whose image covers only part of its screen.
    const char* kWrite = R"(import sys
from PIL import Image
folder = sys.argv[1]
im = Image.new('P', (41, 23))
im.putpalette([(i * 7 + c * 50) % 256 for i in range(256) for c in range(3)])
im.putdata([(x * 5 + y * 11) % 256 for y in range(23) for x in range(41)])
im.save(folder + '/plain.gif', interlace=False)
im.save(folder + '/interlaced.gif', interlace=True)
small = im.crop((0, 0, 9, 5))
small.save(folder + '/frame.gif')
data = bytearray(open(folder + '/frame.gif', 'rb').read())
# The screen becomes 12 x 8 (the image stays 9 x 5 at the top left); background index 0.
data[6:10] = bytes([12, 0, 8, 0])
data[11] = 0
open(folder + '/frame.gif', 'wb').write(bytes(data))
)";
    ASSERT_TRUE(RunPilScript(fFolder.Path(), kWrite, "'" + fFolder.Path() + "'"))
        << ScriptOutput(fFolder.Path());
    std::string files;
    std::vector<std::pair<std::string, TTestImage>> ours;
    for (const char* name : {"plain.gif", "interlaced.gif", "frame.gif"}) {
        const std::string path = fFolder.File(name);
        TTestImage read;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, read)) << name;
        EXPECT_EQ(kModeIndexedColor, read.mode) << name;
        const std::string copy = fFolder.File((std::string("ours-") + name).c_str());
        ASSERT_EQ(kPlugInNoError, fPlugIn.Write(read, copy)) << name;
        files += " '" + path + "' '" + copy + "'";
        ours.emplace_back(path, read);
        ours.emplace_back(copy, read);
    }
    ASSERT_TRUE(RunPilScript(fFolder.Path(), kGifDump, files)) << ScriptOutput(fFolder.Path());
    for (const auto& [path, image] : ours) {
        EXPECT_EQ(ToRgb(image), ReadFileBytes(path + ".rgb")) << path;
        EXPECT_EQ(image.pixels, ReadFileBytes(path + ".idx")) << path;
    }
}

// A transparent index of PIL's files reads as alpha 0 there and on the screen around a smaller
// image where the host takes RGB, as PIL's indices where it takes only indexed colour; the RGBA
// image written back reads in PIL with a transparent index at the same pixels.
TEST_F(GifPlugIn, TransparentIndexRoundTripsWithPil) {
    if (PythonWithPil().empty()) GTEST_SKIP() << "Python with PIL is not installed";
    // clear.gif: indices 0-6, 3 transparent; clear-frame.gif: its corner on a larger screen.
    const char* kWrite = R"(import sys
from PIL import Image
folder = sys.argv[1]
im = Image.new('P', (23, 9))
im.putpalette([(i * 7 + c * 50) % 256 for i in range(256) for c in range(3)])
im.putdata([(x + y * 3) % 7 for y in range(9) for x in range(23)])
im.save(folder + '/clear.gif', transparency=3, optimize=False)
im.crop((0, 0, 9, 5)).save(folder + '/clear-frame.gif', transparency=3, optimize=False)
data = bytearray(open(folder + '/clear-frame.gif', 'rb').read())
data[6:10] = bytes([12, 0, 8, 0])
open(folder + '/clear-frame.gif', 'wb').write(bytes(data))
)";
    // Writes each file's indices (.idx) and RGBA pixels (.rgba); prints its mode and transparent
    // index (-1 for none).
    const char* kDump = R"(import sys
from PIL import Image
for path in sys.argv[1:]:
    im = Image.open(path)
    im.load()
    open(path + '.idx', 'wb').write(im.tobytes())
    open(path + '.rgba', 'wb').write(im.convert('RGBA').tobytes())
    print(im.mode, im.info.get('transparency', -1))
)";
    const std::string folder = fFolder.Path();
    const std::string files[] = {fFolder.File("clear.gif"), fFolder.File("clear-frame.gif")};
    ASSERT_TRUE(RunPilScript(folder, kWrite, "'" + folder + "'")) << ScriptOutput(folder);
    ASSERT_TRUE(RunPilScript(folder, kDump, "'" + files[0] + "' '" + files[1] + "'")) << ScriptOutput(folder);
    ASSERT_EQ("P 3\nP 3\n", ScriptOutput(folder));
    std::string ours;
    std::vector<std::pair<std::string, TTestImage>> written;
    for (const std::string& path : files) {
        const std::vector<uint8_t> pilRgba = ReadFileBytes(path + ".rgba");
        ASSERT_NE(0, std::count(pilRgba.begin(), pilRgba.end(), 0)) << path;
        TTestImage rgba;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, rgba)) << path;
        EXPECT_EQ(kModeRGB, rgba.mode) << path;
        EXPECT_EQ(4, rgba.planes) << path;
        EXPECT_EQ(pilRgba, ToRgba(rgba)) << path;

        TFormatPlugIn indexedHost("GIF.so");
        indexedHost.hostModes = 1 << kModeIndexedColor;
        TTestImage indexed;
        ASSERT_EQ(kPlugInNoError, indexedHost.Read(path, indexed)) << path;
        EXPECT_EQ(kModeIndexedColor, indexed.mode) << path;
        EXPECT_EQ(ReadFileBytes(path + ".idx"), indexed.pixels) << path;

        const std::string copy = path + ".ours.gif";
        ASSERT_EQ(kPlugInNoError, fPlugIn.Write(rgba, copy)) << path;
        TTestImage again;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(copy, again)) << path;
        EXPECT_EQ(ToRgba(rgba), ToRgba(again)) << path;
        ours += " '" + copy + "'";
        written.emplace_back(copy, rgba);
    }
    ASSERT_TRUE(RunPilScript(folder, kDump, ours)) << ScriptOutput(folder);
    std::istringstream lines(ScriptOutput(folder));
    for (const auto& [path, image] : written) {
        std::string mode;
        int transparent = -1;
        lines >> mode >> transparent;
        EXPECT_EQ("P", mode) << path;
        EXPECT_NE(-1, transparent) << path;
        EXPECT_EQ(ToRgba(image), ReadFileBytes(path + ".rgba")) << path;
    }
}

// RGB with alpha is written through a table of its colours: up to 256 opaque colours, or 255 and
// the pixels of alpha below 128 as one transparent index; more are refused and write nothing.
TEST_F(GifPlugIn, WritesColourWithAlphaThroughATable) {
    struct Case {
        const char* what;
        int colours;   ///< distinct opaque colours
        int lastAlpha; ///< of one more pixel in a colour of its own; -1: no such pixel
        bool written;
    };
    const Case kCases[] = {
        {"256 opaque colours", 256, -1, true},
        {"257 opaque colours", 257, -1, false},
        {"255 colours and a pixel of alpha 127", 255, 127, true},
        {"255 colours and a pixel of alpha 128", 255, 128, true},
        {"256 colours and a pixel of alpha 0", 256, 0, false},
        {"256 colours and a pixel of alpha 128", 256, 128, false},
    };
    for (const Case& c : kCases) {
        TTestImage image;
        image.width = 40;
        image.height = (c.colours + 1 + image.width - 1) / image.width;
        image.planes = 4;
        image.pixels.assign(size_t(image.RowBytes() * image.height), 255);
        // Pixels past the colours repeat colour 0; the one after them is the extra pixel.
        for (int i = 0; i < image.width * image.height; ++i) {
            uint8_t* p = image.pixels.data() + i * 4;
            const int colour = i < c.colours ? i : 0;
            p[0] = uint8_t(colour), p[1] = uint8_t(colour / 256 * 50 + 7), p[2] = 200;
            if (i == c.colours && c.lastAlpha >= 0) p[0] = 1, p[1] = 2, p[2] = 3, p[3] = uint8_t(c.lastAlpha);
        }
        const std::string path = fFolder.File("alpha.gif");
        WriteFileBytes(path, {});
        ASSERT_EQ(c.written ? kPlugInNoError : kPlugInGeneralError, fPlugIn.Write(image, path)) << c.what;
        if (!c.written) {
            EXPECT_TRUE(ReadFileBytes(path).empty()) << c.what;
            continue;
        }
        TTestImage read;
        ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, read)) << c.what;
        std::vector<uint8_t> expected = ToRgba(image);
        if (c.lastAlpha >= 0) expected[size_t(c.colours) * 4 + 3] = c.lastAlpha < 128 ? 0 : 255;
        EXPECT_EQ(expected, ToRgba(read)) << c.what;
    }
}

// Ten frames assembled through the private calls are one file: PIL reads ten frames with the
// delay of the frame rate and the loop; without the loop flag there is no loop extension.
TEST_F(GifPlugIn, AssemblesAnAnimation) {
    const std::vector<TTestImage> frames = MakeFrames(10);
    const std::string looping = fFolder.File("looping.gif"), once = fFolder.File("once.gif");
    ASSERT_EQ(kPlugInNoError, WriteAnimation(fPlugIn, frames, 25, true, looping));
    TFormatPlugIn other("GIF.so");
    ASSERT_EQ(kPlugInNoError, WriteAnimation(other, MakeFrames(3), 10, false, once));

    // Our reader takes the first frame.
    TTestImage first;
    ASSERT_EQ(kPlugInNoError, fPlugIn.Read(looping, first));
    EXPECT_EQ(frames[0].pixels, first.pixels);
    // A plain write after the animation is a one-image file again.
    ASSERT_EQ(kPlugInNoError, fPlugIn.Write(frames[4], fFolder.File("plain.gif")));

    if (PythonWithPil().empty()) GTEST_SKIP() << "Python with PIL is not installed";
    ASSERT_TRUE(RunPilScript(fFolder.Path(), kGifDump,
                             "'" + looping + "' '" + once + "' '" + fFolder.File("plain.gif") + "'"))
        << ScriptOutput(fFolder.Path());
    EXPECT_EQ("10 40 0\n3 100 -1\n1 -1 -1\n", ScriptOutput(fFolder.Path()));
    std::vector<uint8_t> rgb;
    for (const TTestImage& frame : frames) {
        const std::vector<uint8_t> one = ToRgb(frame);
        rgb.insert(rgb.end(), one.begin(), one.end());
    }
    EXPECT_EQ(rgb, ReadFileBytes(looping + ".rgb"));
}

// The private calls reach only an animation format's entry, and a call out of turn changes nothing.
TEST_F(GifPlugIn, PrivateCallsNeedAnAnimationFormat) {
    TFormatPlugIn png("PNG.so");
    ASSERT_TRUE(png.IsLoaded());
    EXPECT_EQ(kPlugInGeneralError, png.CallWithValue(kAnimationRateSelector, 10));
    EXPECT_EQ(0, png.data);
    EXPECT_EQ(kPlugInNoError, fPlugIn.CallWithValue(kAnimationLoopSelector, 1));
    EXPECT_NE(0, fPlugIn.data);
    // A read ends the animation.
    const std::string path = fFolder.File("plain.gif");
    ASSERT_EQ(kPlugInNoError, fPlugIn.Write(MakeTestImage(ImageKind::Indexed8), path));
    TTestImage read;
    ASSERT_EQ(kPlugInNoError, fPlugIn.Read(path, read));
    EXPECT_EQ(0, fPlugIn.data);
}

// Damaged files fail with the format error and hand out nothing.
TEST_F(GifPlugIn, DamagedFilesFail) {
    const std::string good = fFolder.File("good.gif");
    ASSERT_EQ(kPlugInNoError, fPlugIn.Write(MakeTestImage(ImageKind::Indexed8, 30, 20), good));
    const std::vector<uint8_t> bytes = ReadFileBytes(good);
    std::vector<uint8_t> noTable = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0,    0, 0, ',', 0,
                                    0,   0,   0,   2,   0,   2,   0, 0, 2, 2, 0x4C, 1, 0, ';'};
    std::vector<uint8_t> noImage = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0, ';'};
    // A 2 x 2 image with a two-colour table after a control extension of `controlBytes` bytes.
    const auto withControl = [](uint8_t controlBytes) {
        std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a', 2,   0,   2,    0,    0x80,
                                     0,   0,   0,   0,   0,   255, 255, 255, 0x21, 0xF9, controlBytes};
        file.insert(file.end(), controlBytes, 0);
        file.insert(file.end(), {0, ',', 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 3, 0x04, 0x00, 0x05, 0, ';'});
        return file;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case kCases[] = {
        {"empty", {}},
        {"not a GIF", {'G', 'I', 'F', '7', '7', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"cut in the screen", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9)},
        {"cut in the colour table", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100)},
        {"cut in the pixels", std::vector<uint8_t>(bytes.begin(), bytes.end() - 40)},
        {"no colour table", noTable},
        {"no image", noImage},
        {"short control extension", withControl(3)},
        {"long control extension", withControl(5)},
    };
    for (const Case& c : kCases) {
        const std::string path = fFolder.File("damaged.gif");
        WriteFileBytes(path, c.bytes);
        TTestImage read;
        EXPECT_EQ(kPlugInGeneralError, fPlugIn.Read(path, read)) << c.what;
        EXPECT_EQ(0, fPlugIn.data) << c.what;
    }
    // The same file with a control extension of the right size reads.
    WriteFileBytes(fFolder.File("control.gif"), withControl(4));
    TTestImage read;
    EXPECT_EQ(kPlugInNoError, fPlugIn.Read(fFolder.File("control.gif"), read));
}

// Colour images are refused: the host reduces them to a table first.
TEST_F(GifPlugIn, RefusesColourImages) {
    EXPECT_EQ(kPlugInGeneralError, fPlugIn.Write(MakeTestImage(ImageKind::RGB24), fFolder.File("rgb.gif")));
}

} // namespace

} // namespace GifCodecTestFile
