// The render-queue job's information record: a new record, the frame and time figures, the frame
// count of a range, and the stored form.
#include "rendering/TRenderJobInfo.h"

#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TRenderJobInfoTestFile {

namespace {

using component_test::ProgramResourcesWith;
using component_test::TProgramResources;

/// A record with a different value in every field.
TRenderJobInfo FilledRecord() {
    // The numbers 11 to 28 are all different and no two texts are alike, so a field that is stored
    // under another's key, or copied into the wrong place, changes the stored text and fails the
    // comparisons below.
    TRenderJobInfo info;
    info.sceneFile.SetText("/scenes/room.3dc");
    info.result.SetText("Finished in 2 min");
    info.startTime.SetText("12:00:01");
    info.elapsed = 11, info.remaining = 12, info.frameNumber = 13, info.frameBegin = 14;
    info.lastFrame = 15, info.averageFrame = 16, info.pixelFigure = 17, info.renderedPixels = 18;
    info.averagePixelRate = 19, info.maximumPixelRate = 20;
    info.renderer.SetText("Ray tracer");
    info.width = 21, info.height = 22, info.resolution = 23, info.animationStart = 24;
    info.animationEnd = 25, info.framesRemaining = 26, info.frameCount = 27, info.frameRate = 28;
    info.camera.SetText("Camera 2");
    info.outputFile.SetText("room.tif");
    info.fileFormat.SetText("TIFF");
    // The largest signed 32-bit value, so the round trip through text also covers the upper end of
    // the range.
    info.freeSpace = 2147483647;
    return info;
}

// The tests use this text as the measure of equality: two records count as equal when they write
// the same lines, so a field that is not written would not be compared.
std::string Stored(TRenderJobInfo& info) {
    return Written([&](TStream& out) { info.WriteTokens(out); });
}

/// The keys of written token lines, in order.
std::vector<std::string> KeysOf(const std::string& text) {
    std::vector<std::string> keys;
    size_t line = 0;
    while (line < text.size()) {
        // Indentation is skipped before the key is taken. A line must hold something besides
        // blanks, because substr throws when the start lies past the end of the text.
        size_t start = text.find_first_not_of(' ', line);
        keys.push_back(text.substr(start, 4));
        line = text.find('\n', line);
        if (line == std::string::npos) break;
        ++line;
    }
    return keys;
}

TEST(TRenderJobInfo, ANewRecordIsEmptyButForItsResult) {
    // The fifth string of the list is the one a new record shows as its result. The resources have
    // to be in place before the record is constructed.
    TProgramResources resources(
        ProgramResourcesWith({{'STR#', kRenderQueueStrings,
                               resource_test::StringList({"a", "b", "c", "d", "Not started"})}}));
    TRenderJobInfo info;
    EXPECT_STREQ("Not started", info.result.GetText());
    TRenderJobInfo empty;
    empty.result.SetText("Not started");
    EXPECT_EQ(Stored(empty), Stored(info));
    EXPECT_EQ(0, info.animationStart);
    EXPECT_EQ(0, info.animationEnd);
    EXPECT_EQ(0, info.frameRate);
    EXPECT_STREQ("", info.sceneFile.GetText());
}

TEST(TRenderJobInfo, FrameBeginsAndReportsFollowTheWorkedExample) {
    // A job of three frames started at second 1000.
    struct Step {
        uint32_t now;
        bool frameBegins;
        int32_t frameNumber, frameBegin, averageFrame, lastFrame, framesRemaining, elapsed, remaining;
    };
    // The row at 1060 shows the estimate: the first frame took 60 seconds and two frames are still
    // to be finished, which makes 120. The elapsed time then grows from 59 to 60, and that one
    // second comes off, leaving 119. Thirty seconds later it is 89.
    const Step steps[] = {
        {1000, true, 1, 1000, 0, 0, 2, 0, 0},
        {1059, false, 1, 1000, 0, 0, 2, 59, 0},
        {1060, true, 2, 1060, 60, 60, 1, 60, 119},
        {1090, false, 2, 1060, 60, 60, 1, 90, 89},
    };
    TRenderJobInfo info;
    info.frameCount = info.framesRemaining = 3;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now);
        // A frame's beginning comes before the report of the same second. The other way round, the
        // row at 1060 would end with the fresh estimate of 120 instead of 119.
        if (s.frameBegins) info.BeginFrame(s.now);
        info.UpdateElapsed(s.now, 1000);
        EXPECT_EQ(s.frameNumber, info.frameNumber);
        EXPECT_EQ(s.frameBegin, info.frameBegin);
        EXPECT_EQ(s.averageFrame, info.averageFrame);
        EXPECT_EQ(s.lastFrame, info.lastFrame);
        EXPECT_EQ(s.framesRemaining, info.framesRemaining);
        EXPECT_EQ(s.elapsed, info.elapsed);
        EXPECT_EQ(s.remaining, info.remaining);
    }
}

TEST(TRenderJobInfo, TheRemainingTimeNeverGoesBelowZero) {
    TRenderJobInfo info;
    info.remaining = 10;
    info.elapsed = 5;
    // The elapsed time jumps from 5 to 100, so 95 seconds would come off a remainder of 10. The
    // result stops at 0.
    info.UpdateElapsed(1100, 1000);
    EXPECT_EQ(100, info.elapsed);
    EXPECT_EQ(0, info.remaining);
}

TEST(TRenderJobInfo, RangeFramesDivideByWholeTicksPerFrame) {
    // A frame lasts 1800 / rate whole ticks, and the length of the range is divided by that. The
    // row from 1800 to 3600 at rate 30 has 60 ticks a frame and 30 frames, which shows that the
    // start is taken off first.
    const struct {
        int32_t start, end, rate, frames;
    } cases[] = {
        {0, 3600, 6, 12},     // 300 ticks a frame
        {0, 3600, 7, 14},     // 1800 / 7 = 257 ticks a frame
        {0, 2570, 7, 10},     // 257 x 10: the whole-tick division gives 10 where 2570 * 7 / 1800 gives 9
        {1800, 3600, 30, 30},
        {0, 3600, 0, 0},      // no rate: no frames, no division by zero
        {0, 3600, -5, 0},
        {0, 3600, 1801, 0},   // a frame of no tick
        {0, 3600, 1800, 3600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.frames, CountRangeFrames(c.start, c.end, c.rate)) << c.start << ".." << c.end << " at " << c.rate;
}

TEST(TRenderJobInfo, KeysAreWrittenInTheStoredOrder) {
    TRenderJobInfo info = FilledRecord();
    // There are 26 keys, one for each field that FilledRecord sets.
    const std::vector<std::string> expected = {
        "scfi", "rest", "stti", "elti", "tire", "frnu", "frbg", "laft", "avft", "refr", "nbpi", "nbrp", "arpr",
        "mrpr", "rend", "widt", "heig", "dpi_", "asti", "aeti", "nufr", "frra", "cana", "fina", "fifo", "disp"};
    EXPECT_EQ(expected, KeysOf(Stored(info)));
}

TEST(TRenderJobInfo, ARecordReadInAnyOrderWithAnUnknownKeyEqualsTheOriginal) {
    TRenderJobInfo original = FilledRecord();
    const std::string text = Stored(original);
    // The lines in reverse order, with an unknown entry (a block) in the middle.
    std::vector<std::string> lines;
    // The text has to end in a line break: with no break found, the position would wrap round to 0
    // and the loop would start over.
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at + 1));
        at = end + 1;
    }
    // WriteTokens gives bare lines, while ReadBlock expects them between braces, so the braces are
    // added here.
    std::string shuffled = "{\r\n";
    for (size_t i = lines.size(); i-- > 0;) {
        shuffled += lines[i];
        // The unknown block must be skipped as a whole. If its closing brace were taken for the
        // record's own, the lines after it would stay unread and their fields would keep their
        // initial values.
        if (i == lines.size() / 2) shuffled += "xtra { frnu 99 }\r\n";
    }
    shuffled += "}\r\n";
    TRenderJobInfo read;
    Reader in(shuffled);
    read.ReadBlock(*in);
    EXPECT_EQ(text, Stored(read));
}

TEST(TRenderJobInfo, AssignCopiesEveryField) {
    TRenderJobInfo original = FilledRecord();
    TRenderJobInfo copy;
    copy.Assign(original);
    EXPECT_EQ(Stored(original), Stored(copy));
}

} // namespace

} // namespace TRenderJobInfoTestFile
