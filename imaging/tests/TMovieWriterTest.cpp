// The movie writer base: what it is opened with, reopening, the channel queries, the depth code
// of the options dialog, and the operations it leaves to the writer kinds.
#include "imaging/TMovieWriter.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "imaging/TDataBlock.h"
#include "imaging/TMovieRef.h"
#include "imaging/TPaletteImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TMovieWriterTestFile {

namespace {

/// A writer that notes its opens and closes and can set its channel capacity.
class TNotingWriter final : public TMovieWriter {
public:
    // The base runs first so that it keeps the path and the numbers; Reopen and GetPath answer
    // from what it kept. The note is added after that, so an Open that failed in the base leaves
    // no entry.
    void Open(const TString& path, int16_t width, int16_t height, int16_t depth, int16_t rate, bool reopen) override {
        TMovieWriter::Open(path, width, height, depth, rate, reopen);
        calls.push_back(std::string("open ") + path.GetText() + " " + std::to_string(width) + "x" +
                        std::to_string(height) + "x" + std::to_string(depth) + " @" + std::to_string(rate) +
                        (reopen ? " again" : ""));
    }
    // Only the flag is noted and the base's Close is not called, which is enough here because no
    // file is written.
    void Close(bool flag) override { calls.push_back(flag ? "close 1" : "close 0"); }
    using TMovieWriter::SetChannelCapacity;
    // Opens and closes share one list, so their order can be compared as well as their arguments.
    std::vector<std::string> calls;
};

// Capacity 3 is what makes a new writer answer yes for RGB and no for alpha, as the query test
// below shows.
TEST(TMovieWriter, ANewWriterWritesRGBAtSixFramesASecond) {
    TMovieWriter writer;
    EXPECT_EQ(3, writer.GetChannelCapacity());
    EXPECT_EQ(6, writer.GetFrameRate());
    EXPECT_TRUE(writer.IsInteractive());
    EXPECT_FALSE(writer.AreOptionsSet());
    EXPECT_FALSE(writer.HasOptions());
    EXPECT_FALSE(writer.DoOptions(1, 8));
    EXPECT_TRUE(writer.IsOwnFormat());
    for (int16_t code : {kQueryWritesManyFiles, kQueryFilesExist, kQueryReplaceFiles})
        EXPECT_FALSE(writer.FileQuery(code, TString255("/tmp/out.avi"))) << code;
}

TEST(TMovieWriter, TheBaseLeavesCopiesFramesAndOptionsToTheKinds) {
    TMovieWriter writer;
    TPaletteImage image;
    TDataBlock options;
    // Failure -3 marks an operation that a writer kind has to override. The base raises it instead
    // of returning an empty result that a caller could mistake for a real one.
    EXPECT_FAILURE(writer.Clone(), -3);
    EXPECT_FAILURE(writer.WriteFrame(image, 1), -3);
    EXPECT_FAILURE(writer.GetOptions(), -3);
    EXPECT_FAILURE(writer.SetOptions(&options), -3);
}

TEST(TMovieWriter, ChannelCapacityAnswersTheThreeQueries) {
    struct Case {
        int16_t capacity;
        bool rgb, alpha, many;
    };
    // The cases stand on both sides of each threshold: RGB needs 3 channels, alpha 4, many
    // channels 16. The answers build on each other, so a writer of 16 says yes to all three.
    const Case kCases[] = {{1, false, false, false}, {2, false, false, false}, {3, true, false, false},
                           {4, true, true, false},   {15, true, true, false},  {16, true, true, true}};
    TNotingWriter writer;
    for (const Case& c : kCases) {
        // One writer is used for all the cases, so the queries must follow the present capacity
        // and not what it was at the first call.
        writer.SetChannelCapacity(c.capacity);
        EXPECT_EQ(c.rgb, writer.WritesRGB()) << c.capacity;
        EXPECT_EQ(c.alpha, writer.WritesAlpha()) << c.capacity;
        EXPECT_EQ(c.many, writer.WritesManyChannels()) << c.capacity;
    }
}

TEST(TMovieWriter, ReopeningClosesAndOpensAgainOnWhatItWasOpenedWith) {
    TNotingWriter writer;
    // The four numbers all differ, so two arguments swapped on the way through Reopen would change
    // the noted text.
    writer.Open(TString255("/tmp/render.avi"), 320, 240, 32, 25, false);
    TString255 path;
    // Frame 7 has no influence on the name here; a writer with one file per frame would need the
    // number.
    writer.GetPath(path, 7); // every frame goes to the one file
    EXPECT_STREQ("/tmp/render.avi", path.GetText());
    writer.Reopen();
    // Close comes between the two opens and gets false, and the second open carries the same
    // values with the reopen flag set. Both calls arrive in the overrides, so Reopen goes through
    // the virtual methods.
    const std::vector<std::string> expected = {"open /tmp/render.avi 320x240x32 @25", "close 0",
                                               "open /tmp/render.avi 320x240x32 @25 again"};
    EXPECT_EQ(expected, writer.calls);
}

TEST(TMovieWriter, TheOptionsDepthCodeFollowsTheMovieDepth) {
    struct Case {
        int16_t depth, code;
    };
    // The code is the number of bytes a pixel for depths 8, 24, 32 and 64, but not throughout: 16
    // gives 3 and not 2, as do 0, 9 and 23, while 1 shares the code of 8. Code that divides the
    // depth by 8 would go wrong on these.
    const Case kCases[] = {{0, 3}, {1, 1}, {8, 1}, {9, 3}, {16, 3}, {23, 3}, {24, 3}, {32, 4}, {64, 8}};
    for (const Case& c : kCases) EXPECT_EQ(c.code, MovieDepthCode(c.depth)) << c.depth;
}

} // namespace

}  // namespace TMovieWriterTestFile
