// Tests of the numbered-file movie writer: the names it gives in its three styles, the naming
// dialog's preview, its stored options and their repair, the numbering limits, the save dialog's
// questions, frames written through the PNG plug-in and read back as a movie, and a failed frame
// that leaves the old file.
#include "image_module/TSequenceMovieWriter.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "image_module/TSeqMovieOptionsDialog.h"
#include "image_module/TSequenceMovie.h"
#include "image_module/tests/SequenceTestSupport.h"
#include "imaging/TDataBlock.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TSequenceMovieWriterTestFile {

namespace {

using sequence_test::SequenceTest;

std::string WriterName(const char* path, int32_t number, int32_t digits, int16_t style) {
    TString1023 name;
    MakeWriterFileName(TString255(path), number, digits, style, name);
    return name.GetText();
}

// Writing differs from reading: MakeNumberedFileName puts a number in place of a path's digits,
// while MakeWriterFileName adds it after them, so take05 with number 7 becomes take0507. The digit
// count is a least length, and style 1 keeps at most four characters of the base.
TEST(SequenceWriterNames, TheNumberIsPaddedAndAppendedToTheBaseName) {
    struct Case {
        const char* path;
        int32_t number, digits;
        int16_t style;
        const char* name;
    };
    // A name of 252 characters: the base is cut so that the name stays within 250.
    const std::string longPath = std::string(248, 'x') + ".tif";
    // 242 letters, 4 digits and the 4 characters of .tif make 250.
    const std::string longName = std::string(250 - 4 - 4, 'x') + "0001.tif";
    const Case kCases[] = {
        {"/o/out.tif", 1, 3, 0, "/o/out001.tif"},
        {"/o/outfile.tif", 1, 4, 1, "/o/outf0001.tif"},    // four characters in style 1
        {"/o/out.tif", 1, 4, 1, "/o/out0001.tif"},          // a shorter base stays
        {"/o/out.tif", 12345, 3, 0, "/o/out12345.tif"},    // a longer number is not cut
        {"/o/take05.png", 7, 2, 2, "/o/take0507.png"},      // the base's own digits stay
        {"/o/clip", 9, 0, 2, "/o/clip9"},                   // no extension, no padding
        {longPath.c_str(), 1, 4, 0, longName.c_str()},      // room for number and extension
    };
    for (const Case& c : kCases) EXPECT_EQ(WriterName(c.path, c.number, c.digits, c.style), c.name) << c.path;
}

TEST(SequenceWriterNames, ThePreviewShowsTheFirstTwoNamesAndTheFifteenth) {
    TString255 preview;
    // The last name shown has the first number plus 14, so 1 leads to 015 here and 98 to 0112
    // below.
    MakeNamingPreview(TString255("image.tif"), 1, 3, 0, preview);
    EXPECT_STREQ(preview.GetText(), " image001.tif , image002.tif , ... , image015.tif , ...");
    MakeNamingPreview(TString255("image.tif"), 98, 4, 1, preview);
    EXPECT_STREQ(preview.GetText(), " imag0098.tif , imag0099.tif , ... , imag0112.tif , ...");
}

/// The numbering read from a block of exactly `bytes` (a block of its own, so that any read past
/// it is caught).
struct Numbering {
    int32_t first, digits;
    int16_t style;
    // Lets EXPECT_EQ compare the three fields at once.
    friend bool operator==(const Numbering&, const Numbering&) = default;
};

Numbering ReadBlock(const std::vector<uint8_t>& bytes) {
    // The data pointer of an empty vector may or may not be null, so null is passed explicitly
    // with the size 0.
    TDataBlock block(bytes.empty() ? nullptr : bytes.data(), int32_t(bytes.size()));
    // No case expects -7, so a field that ReadSequenceOptions leaves unset shows up.
    Numbering n{-7, -7, -7};
    ReadSequenceOptions(block.GetData(), block.GetSize(), n.first, n.digits, n.style);
    return n;
}

TEST(SequenceWriterOptions, BlocksWithTheMarkerAreBigEndianAndOldOnesAreRepaired) {
    struct Case {
        std::vector<uint8_t> bytes;
        Numbering expected;
        const char* what;
    };
    // A block holds four bytes of first number, four of digits, two of style and the marker FE BA.
    // Marked blocks are read high byte first: 0x3039 is 12345 and 0x012C is 300, a digit count
    // that is replaced by 4. Ten bytes are enough for the numbering without a marker; the shorter
    // blocks here give first number 1, four digits and style 0.
    const Case kCases[] = {
        {{0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0xFE, 0xBA}, {1, 3, 0}, "marked"},
        {{0, 0, 0x30, 0x39, 0, 0, 0, 5, 0, 2, 0xFE, 0xBA}, {12345, 5, 2}, "marked, style 2"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 3, 0, 1, 0xFE, 0xBA}, {1, 3, 1}, "negative first number"},
        {{0, 0, 0, 1, 0, 0, 1, 0x2C, 0, 1, 0xFE, 0xBA}, {1, 4, 1}, "300 digits"},
        {{0, 0, 0, 1, 0, 0, 0, 3, 0, 7, 0xFE, 0xBA}, {1, 4, 0}, "style 7 resets"},
        {{0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0}, {1, 3, 0}, "old, first number reads 0x01000000"},
        {{5, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0}, {5, 4, 1}, "old, in the machine's order"},
        {{0, 0, 0, 1, 0, 0, 0, 3, 0, 0}, {1, 3, 0}, "ten bytes"},
        {{0, 0, 0, 1, 0, 0, 0, 3}, {1, 4, 0}, "no style"},
        {{0, 0, 0, 1}, {1, 4, 0}, "four bytes"},
        {{9}, {1, 4, 0}, "one byte"},
        {{}, {1, 4, 0}, "empty"},
    };
    for (const Case& c : kCases) EXPECT_EQ(ReadBlock(c.bytes), c.expected) << c.what;
}

class TSequenceMovieWriterTest : public SequenceTest {
protected:
    // Clears the top byte of each pixel in a copy, so that images are compared by their 24 bits of
    // colour and a difference in the remaining byte does not count.
    static std::vector<uint32_t> RGB(TTiledImage& image) {
        std::vector<uint32_t> pixels = Pixels32(image);
        for (uint32_t& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }
};

TEST_F(TSequenceMovieWriterTest, TheOptionsBlockHoldsTheNumberingBigEndianWithTheMarker) {
    TSequenceMovieWriter writer(FormatEntry(2));
    EXPECT_EQ(writer.GetFirstNumber(), 1);
    EXPECT_EQ(writer.GetDigits(), 2);
    EXPECT_EQ(writer.GetFrameCount(), 9999);
    writer.SetNumbering(1, 3, 0);
    // GetOptions hands over a block that the caller owns, hence the unique_ptr.
    std::unique_ptr<TDataBlock> block(writer.GetOptions());
    // Must hold before the next line, which copies 12 bytes out of the block.
    ASSERT_EQ(block->GetSize(), 12);
    const std::vector<uint8_t> bytes(block->GetData(), block->GetData() + 12);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0xFE, 0xBA}));

    TSequenceMovieWriter other(FormatEntry(2));
    // All three values differ from the writer's 1, 3 and 0, so a field that SetOptions did not
    // take over would show.
    other.SetNumbering(77, 6, 2);
    std::unique_ptr<TDataBlock> stored(other.GetOptions());
    writer.SetOptions(stored.get());
    EXPECT_EQ(writer.GetFirstNumber(), 77);
    EXPECT_EQ(writer.GetDigits(), 6);
    EXPECT_EQ(writer.GetNamingStyle(), 2);
    writer.SetOptions(nullptr); // nothing to take
    EXPECT_EQ(writer.GetFirstNumber(), 77);

    // A clone has the writer's plug-in and its own numbering at the defaults.
    std::unique_ptr<TMovieWriter> clone(writer.Clone());
    // The writer is at 77 by now, so a 1 shows that its numbering was not copied.
    EXPECT_EQ(static_cast<TSequenceMovieWriter*>(clone.get())->GetFirstNumber(), 1);
    KFileType type;
    clone->GetFileType(type, false);
    EXPECT_EQ(type.GetKey(), OSType('TFM#'));
}

TEST_F(TSequenceMovieWriterTest, TheFrameCountIsRefusedWhileWritingOrPastTheLastNumber) {
    TSequenceMovieWriter writer(FormatEntry(2));
    // Keeps Open below from asking the plug-in for options, which have no part in this test.
    writer.SetInteractive(false);
    writer.SetNumbering(99999000, 3, 0);
    // 99999000 + 1000 = 100000000 is one too many; with 999 frames the sum is 99999999, which is
    // accepted.
    EXPECT_FAILURE(writer.SetFrameCount(1000), -1);
    writer.SetFrameCount(999);
    EXPECT_EQ(writer.GetFrameCount(), 999);
    writer.SetNumbering(1, 3, 0);
    // From here until Close the frame count is fixed, and a refused call leaves the 999 in place.
    // No frame has to be written for that.
    writer.Open(Str(Path("out.tfm")), 2, 1, 24, 10, false);
    EXPECT_TRUE(writer.IsWriting());
    EXPECT_FAILURE(writer.SetFrameCount(5), -1);
    EXPECT_EQ(writer.GetFrameCount(), 999);
    writer.Close(false);
    writer.SetFrameCount(5);
    EXPECT_EQ(writer.GetFrameCount(), 5);
}

TEST_F(TSequenceMovieWriterTest, OpeningAsksThePlugInForOptionsOnlyWhenAskingIsOn) {
    TSequenceMovieWriter quiet(FormatEntry(2));
    quiet.SetInteractive(false);
    quiet.Open(Str(Path("a.tfm")), 2, 1, 24, 10, false);
    EXPECT_FALSE(quiet.AreOptionsSet());
    // Each call of FormatEntry scans the folder anew, so options that one writer gets cannot turn
    // up in the other's record.
    TSequenceMovieWriter asking(FormatEntry(2));
    EXPECT_FALSE(asking.AreOptionsSet());
    asking.Open(Str(Path("b.tfm")), 2, 1, 24, 10, false);
    EXPECT_TRUE(asking.AreOptionsSet());
    EXPECT_TRUE(asking.IsWriting());
    // A clone takes the options with the plug-in's record.
    std::unique_ptr<TMovieWriter> clone(asking.Clone());
    EXPECT_TRUE(clone->AreOptionsSet());
}

TEST_F(TSequenceMovieWriterTest, TheSaveDialogsQuestionsCoverTheFramesOrOnlyTheFirstOfALongMovie) {
    TSequenceMovieWriter writer(FormatEntry(2));
    writer.SetNumbering(1, 3, 0);
    // The one file present lies second in the run, so the answer depends on how many numbers are
    // looked at.
    WriteFrame("out002.tfm", 2);
    const TString255 path = Str(Path("out.tfm"));
    struct Case {
        int32_t count;
        bool exists;
    };
    // 150 frames: only out001 is looked at; 5 frames: out001 to out005.
    for (const Case& c : {Case{150, false}, Case{5, true}}) {
        writer.SetFrameCount(c.count);
        EXPECT_EQ(writer.FileQuery(kQueryFilesExist, path), c.exists) << c.count;
        // The answer is the same for both counts, whether a file was found or not.
        EXPECT_TRUE(writer.FileQuery(kQueryWritesManyFiles, path));
    }
    writer.SetFrameCount(150);
    // Replacing covers the same numbers as the question about existing files. With 150 frames that
    // is out001, which is created here.
    EXPECT_TRUE(writer.FileQuery(kQueryReplaceFiles, path));
    EXPECT_TRUE(Exists(Path("out001.tfm")));
    EXPECT_FALSE(FileBytes(Path("out002.tfm")).empty()); // not among the numbers asked about
    // Three frames are few enough for all their numbers to be covered: out002 loses its content,
    // out003 is created and out004 stays absent.
    writer.SetFrameCount(3);
    EXPECT_TRUE(writer.FileQuery(kQueryReplaceFiles, path));
    EXPECT_TRUE(FileBytes(Path("out002.tfm")).empty());
    EXPECT_TRUE(Exists(Path("out003.tfm")));
    EXPECT_FALSE(Exists(Path("out004.tfm")));
}

TEST_F(TSequenceMovieWriterTest, FramesWrittenAsPNGFilesReadBackAsAMovie) {
    TPlugInRecord* png = Program('PNG\0');
    ASSERT_NE(png, nullptr);
    TSequenceMovieWriter writer(png);
    // Four channels if the plug-in writes alpha, otherwise three. The record is asked, so the test
    // holds for either kind of plug-in.
    EXPECT_EQ(writer.GetChannelCapacity(), png->WritesRGBWithAlpha() ? 4 : 3);
    writer.SetInteractive(false);
    writer.SetFrameCount(3);
    // The numbering is left at its defaults, first number 1 and two digits, which gives out01 to
    // out03.
    writer.Open(Str(Path("out.png")), 32, 16, 24, 10, false);
    std::vector<std::unique_ptr<TPaletteImage>> frames;
    for (int32_t f = 1; f <= 3; ++f) {
        // The frames are kept to be compared with what is read back. WriteFrame counts from 1, so
        // frame f is found in frames[f - 1].
        frames.push_back(Frame(32, 16, uint32_t(f)));
        writer.WriteFrame(*frames.back(), f);
    }
    writer.Close(false);
    TString1023 second;
    writer.GetPath(second, 2);
    EXPECT_EQ(std::string(second.GetText()), Path("out02.png"));
    for (const char* name : {"out01.png", "out02.png", "out03.png"}) EXPECT_TRUE(Exists(Path(name))) << name;
    EXPECT_FALSE(Exists(Path("out04.png")));

    TSequenceMovie movie(png);
    movie.SetPath(Str(Path("out01.png")));
    // The numbers written set the movie's times: out01 starts at 100 and out03 ends at 400.
    EXPECT_EQ(movie.GetStartTime(), 100);
    EXPECT_EQ(movie.GetEndTime(), 400);
    EXPECT_EQ(movie.GetWidth(), 32);
    EXPECT_EQ(movie.GetHeight(), 16);
    TPaletteImage read;
    // (250 - 100) / 100 + 1 = 2, so this reads out02, the image in frames[1].
    movie.GetFrame(read, 250, true);
    EXPECT_EQ(RGB(read), RGB(*frames[1]));
    // Without the allocate flag the target keeps its size, and must have the movie's.
    TPaletteImage same;
    same.Allocate(nullptr, 32, 16, RGBColor{}, 24);
    // 399 is the last time of the third frame, just before the movie's end at 400.
    movie.GetFrame(same, 399, false);
    EXPECT_EQ(RGB(same), RGB(*frames[2]));
    TPaletteImage small;
    small.Allocate(nullptr, 10, 10, RGBColor{}, 24);
    // A target of another size is refused with -1; the frame is not scaled to fit.
    EXPECT_FAILURE(movie.GetFrame(small, 250, false), -1);
}

TEST_F(TSequenceMovieWriterTest, AFrameThatFailsLeavesTheFileItWouldHaveReplaced) {
    // This is the name that frame 1 will get below, from first number 1 and two digits.
    const std::string old = WriteFrame("out01.tfm", 99);
    const std::vector<uint8_t> before = FileBytes(old);
    TSequenceMovieWriter writer(FormatEntry(10)); // fails half way through every write
    writer.SetInteractive(false);
    writer.Open(Str(Path("out.tfm")), 2, 1, 24, 10, false);
    auto frame = Frame(2, 1, 5);
    // Counted after Open and just before the write, so that a difference can come from the failed
    // frame alone.
    const int entries = CountFolderEntries();
    EXPECT_TRUE(CatchRaisedFailure([&] { writer.WriteFrame(*frame, 1); }));
    // The plug-in stops in the middle of its output, so the old bytes survive only if they are not
    // overwritten before a frame is complete.
    EXPECT_EQ(FileBytes(old), before);
    EXPECT_EQ(CountFolderEntries(), entries); // no half-written file is left beside it
}

} // namespace

}  // namespace TSequenceMovieWriterTestFile
