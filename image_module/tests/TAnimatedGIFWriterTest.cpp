// Tests of the animated-file writer: frames go as numbered TIFF files into the scratch folder,
// and the assembly hands them to the test animation plug-in (which writes the calls it received
// as its file) in an estimate pass, the two private calls and a write pass.
#include "image_module/TAnimatedGIFWriter.h"

#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFileType.h"
#include "image_module/tests/SequenceTestSupport.h"
#include "imaging/TDataBlock.h"
#include "imaging/TMovieRef.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace TAnimatedGIFWriterTestFile {

namespace {

using sequence_test::SequenceTest;

class TAnimatedGIFWriterTest : public SequenceTest {
protected:
    void SetUp() override {
        SequenceTest::SetUp();
        ScanPlugInFolder(fAnimation, TESSERA_TEST_ANIMATION_FOLDER, kPlugInCreator, kFormatKind);
        ASSERT_EQ(fAnimation.Count(), 1);
        ASSERT_TRUE(AnimationPlugIn()->IsAnimationFormat());
    }
    void TearDown() override {
        FreePlugInList(fAnimation);
        SequenceTest::TearDown();
    }
    TPlugInRecord* AnimationPlugIn() { return static_cast<TPlugInRecord*>(fAnimation.At(1)); }
    /// A 4 x 2 frame whose top-left red sample is `red`.
    static std::unique_ptr<TPaletteImage> RedFrame(uint8_t red) {
        auto image = Frame(4, 2, red);
        std::vector<uint32_t> pixels = Pixels32(*image);
        pixels[0] = uint32_t(red) << 16;
        SetPixels32(*image, pixels);
        return image;
    }

    TPointerList fAnimation;
};

TEST_F(TAnimatedGIFWriterTest, TheFileIsAssembledInAnEstimatePassThePrivateCallsAndAWritePass) {
    TPlugInRecord* tiff = Program('TIF\0');
    ASSERT_NE(tiff, nullptr);
    TAnimatedGIFWriter writer(tiff, AnimationPlugIn());
    KFileType type;
    writer.GetFileType(type, false);
    EXPECT_EQ(type.GetKey(), kAnimatedFileKey);
    EXPECT_TRUE(type.HasType('GIF\0'));
    EXPECT_TRUE(writer.Loops());
    const uint8_t noLoop = 0;
    TDataBlock options(&noLoop, 1);
    writer.SetOptions(&options);
    EXPECT_FALSE(writer.Loops());

    writer.SetInteractive(false);
    writer.SetFrameCount(3);
    const std::string final = Path("movies/anim.gif");
    ASSERT_EQ(mkdir(Path("movies").c_str(), 0700), 0);
    writer.Open(Str(final), 4, 2, 24, 12, false);
    EXPECT_EQ(writer.GetAnimationRate(), 12);
    for (int32_t f = 1; f <= 3; ++f) {
        auto frame = RedFrame(uint8_t(10 * f));
        writer.WriteFrame(*frame, f);
    }
    writer.Close(false);
    EXPECT_EQ(writer.GetLowestNumber(), 1);
    EXPECT_EQ(writer.GetHighestNumber(), 3);
    writer.Finish();

    // Options once before the first phase, an estimate per frame, the rate and the loop flag,
    // then a write per frame in order.
    const std::vector<uint8_t> bytes = FileBytes(final);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "O E E E R12 L0 W10 W20 W30");
    EXPECT_TRUE(writer.GetAnimationPlugIn()->HasOptions());
    // The frames stay in the scratch folder, named after the final file.
    for (const char* name : {"anim01.tif", "anim02.tif", "anim03.tif"}) EXPECT_TRUE(Exists(Path(name))) << name;
}

TEST_F(TAnimatedGIFWriterTest, TheLoopFlagIsItsOneByteOfOptionsAndTheFinalFileItsOneFile) {
    TAnimatedGIFWriter writer(FormatEntry(2), AnimationPlugIn());
    EXPECT_TRUE(writer.AreOptionsSet());
    EXPECT_TRUE(writer.IsOwnFormat());
    std::unique_ptr<TDataBlock> options(writer.GetOptions());
    ASSERT_EQ(options->GetSize(), 1);
    EXPECT_EQ(options->GetData()[0], 1);
    TDataBlock empty;
    writer.SetOptions(&empty); // nothing to read: the flag stays
    EXPECT_TRUE(writer.Loops());

    std::unique_ptr<TMovieWriter> clone(writer.Clone());
    KFileType type;
    clone->GetFileType(type, false);
    EXPECT_EQ(type.GetKey(), kAnimatedFileKey);

    const TString255 path = Str(Path("anim.gif"));
    EXPECT_FALSE(writer.FileQuery(kQueryFilesExist, path));
    EXPECT_TRUE(writer.FileQuery(kQueryReplaceFiles, path));
    EXPECT_TRUE(Exists(Path("anim.gif")));
    EXPECT_TRUE(writer.FileQuery(kQueryFilesExist, path));
    EXPECT_FALSE(Exists(Path("anim001.gif")));
}

/// The output of `command`, "" when it cannot run.
std::string CommandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
        pclose(pipe);
    }
    return output;
}

// With the program's own TIFF and GIF plug-ins, ten colour frames saved through the writer make
// one GIF file that PIL reads as ten frames with the delay of the frame rate and the loop.
TEST_F(TAnimatedGIFWriterTest, TenFramesThroughTheProgramsPlugInsAreOneAnimatedFile) {
    TPointerList& list = Scan(TESSERA_PLUGIN_FOLDER, kFormatKind);
    TPlugInRecord *tiff = nullptr, *gif = nullptr;
    for (int32_t i = 1; i <= list.Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(list.At(i));
        if (record->GetFirstFileType() == 'TIF\0') tiff = record;
        if (record->IsAnimationFormat()) gif = record;
    }
    ASSERT_TRUE(tiff && gif);
    EXPECT_EQ(gif->GetFirstFileType(), OSType('GIF\0'));
    EXPECT_FALSE(gif->WritesRGB()); // so the writer reduces the frames

    TAnimatedGIFWriter writer(tiff, gif);
    writer.SetInteractive(false);
    writer.SetFrameCount(10);
    const std::string final = Path("movies/anim.gif");
    ASSERT_EQ(mkdir(Path("movies").c_str(), 0700), 0);
    writer.Open(Str(final), 16, 8, 24, 20, false);
    for (int32_t f = 1; f <= 10; ++f) {
        auto frame = Frame(16, 8, uint32_t(f));
        writer.WriteFrame(*frame, f);
    }
    writer.Close(false);
    writer.Finish();

    const std::vector<uint8_t> bytes = FileBytes(final);
    ASSERT_GT(bytes.size(), 13u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
    EXPECT_EQ(bytes.back(), ';');
    std::string python;
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (python.empty() &&
            std::system((std::string(candidate) + " -c 'import PIL' >/dev/null 2>&1").c_str()) == 0)
            python = candidate;
    if (python.empty()) GTEST_SKIP() << "Python with PIL is not installed";
    const std::string script =
        "from PIL import Image; im = Image.open('" + final +
        "'); print(im.size, im.n_frames, im.info.get('duration'), im.info.get('loop'))";
    EXPECT_EQ(CommandOutput(python + " -c \"" + script + "\""), "(16, 8) 10 50 0\n");
}

} // namespace

}  // namespace TAnimatedGIFWriterTestFile
