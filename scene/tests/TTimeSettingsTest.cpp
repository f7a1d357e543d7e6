/*
 * Checks TTimeSettings: a time range and frame rate with the arithmetic that turns them into
 * frames, their token form, and a movie writer with its options. Times are in ticks, 1800 to the
 * second, and frames are numbered from 1. TTestMovieServices installs itself as the image module
 * and counts the writers it makes and deletes; with no such object alive, the settings work
 * without formats or options. It must outlive the settings that use it, so the tests declare it
 * first. The writer is made on first request, cached, and dropped when its format or options
 * change.
 */
#include "scene/TTimeSettings.h"

#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace TTimeSettingsTestFile {

namespace {

// A settings record read from the block "{" text "}".
void ReadSettingsBlock(TTimeSettings& settings, const std::string& text) {
    Reader in("{ " + text + " }");
    settings.ReadBlock(*in);
}

// Image module stand-in ------------------------------------------------------------------------

/// An option block holding one number ('VALU').
class TTestOptions final : public TTokenObject {
public:
    // Counts the living blocks, so tests can show that settings delete the options they own.
    static inline int sLive = 0;
    explicit TTestOptions(int32_t value = 0) : fValue(value) { ++sLive; }
    ~TTestOptions() override { --sLive; }
    void WriteTokens(TStream& stream) override { WriteIntToken(stream, 'VALU', fValue); }
    bool ReadToken(OSType key, TStream& stream) override {
        // A key other than 'VALU' is left to the base class to handle.
        if (key != 'VALU') return TTokenObject::ReadToken(key, stream);
        fValue = ReadIntToken(stream);
        return true;
    }
    int32_t fValue;
};

// Gives -1 for no options. The cast is unchecked and relies on the blocks here coming from
// TTestMovieServices, which makes nothing but TTestOptions.
int32_t OptionValue(TTokenObject* options) {
    return options ? static_cast<TTestOptions*>(options)->fValue : -1;
}

/// A movie format or a writer made from one; handed out as the module's opaque type.
struct TTestMovie {
    OSType fileType = 0;
    int32_t options = 0;       ///< a format's option value
    // The initial -2 means no options call was made, as distinct from a call that passed null and
    // left -1.
    int32_t optionsGiven = -2; ///< what a writer was handed (-1: none)
};

// The result is a mere handle: it must not be used as a real TMovieWriter, only turned back by
// AsMovie.
TMovieWriter* AsWriter(TTestMovie& movie) {
    return reinterpret_cast<TMovieWriter*>(&movie);
}
TTestMovie& AsMovie(TMovieWriter* writer) {
    return *reinterpret_cast<TTestMovie*>(writer);
}

/// Two formats, 'AVI ' (the default, options 7) and 'GIFf' (options 9); installed while it lives.
class TTestMovieServices final : public TMovieServices {
public:
    TTestMovieServices() { SetMovieServices(this); }
    ~TTestMovieServices() { SetMovieServices(nullptr); }
    TTestMovieServices(const TTestMovieServices&) = delete;
    TTestMovieServices& operator=(const TTestMovieServices&) = delete;

    // Formats are handed out as pointers to the members fAVI and fGIF, so they belong to this
    // object and must not be passed to DeleteMovieWriter.
    TMovieWriter* GetDefaultMovieFormat() override { return fHasFormats ? AsWriter(fAVI) : nullptr; }
    TMovieWriter* FindMovieFormat(OSType fileType) override {
        if (!fHasFormats) return nullptr;
        if (fileType == fAVI.fileType) return AsWriter(fAVI);
        if (fileType == fGIF.fileType) return AsWriter(fGIF);
        return nullptr;
    }
    OSType GetFirstFileType(TMovieWriter* format) override { return AsMovie(format).fileType; }
    TMovieWriter* NewMovieWriter(TMovieWriter* format) override {
        ++fWritersMade;
        ++fLiveWriters;
        // A writer is a heap copy of its format, taking over file type and option value while
        // optionsGiven is still -2. DeleteMovieWriter has to free it.
        return AsWriter(*new TTestMovie(AsMovie(format)));
    }
    void DeleteMovieWriter(TMovieWriter* writer) override {
        --fLiveWriters;
        delete &AsMovie(writer);
    }
    void SetWriterOptions(TMovieWriter* writer, TTokenObject* options) override {
        AsMovie(writer).optionsGiven = OptionValue(options);
    }
    TTokenObject* CopyFormatOptions(TMovieWriter* format) override {
        return new TTestOptions(AsMovie(format).options);
    }
    // The new block holds 0 until ReadToken fills it from a stored 'VALU'.
    TTokenObject* NewOptionBlock() override { return new TTestOptions; }
    TTokenObject* CopyOptionBlock(TTokenObject& block) override {
        return new TTestOptions(OptionValue(&block));
    }

    // Switched off by tests that need settings without a default format. Option blocks can still
    // be created then, so stored options remain readable.
    bool fHasFormats = true;
    TTestMovie fAVI{'AVI ', 7};
    TTestMovie fGIF{'GIFf', 9};
    int fWritersMade = 0;
    int fLiveWriters = 0;
};

// Frame arithmetic -----------------------------------------------------------------------------

TEST(TTimeSettings, DefaultsGiveTwelveFramesThreeHundredTicksApart) {
    TTimeSettings settings;
    EXPECT_EQ(0, settings.GetStartTime());
    EXPECT_EQ(3600, settings.GetEndTime());
    EXPECT_EQ(6, settings.GetFrameRate());
    EXPECT_EQ(0, settings.GetFrameMode());
    // 1800 ticks divided by 6 frames gives 300, and the 3600 ticks of the range hold 12 such
    // steps. The last frame starts at 11 * 300 = 3300, so the end time is not itself a frame.
    EXPECT_EQ(300, settings.FrameInterval());
    EXPECT_EQ(12, settings.FrameCount());
    EXPECT_EQ(0, settings.FrameTime(1));
    EXPECT_EQ(3300, settings.FrameTime(12));
    EXPECT_EQ(0u, settings.GetMovieWriterID()) << "no image module, no default format";
    EXPECT_EQ(nullptr, settings.GetWriterOptions());
}

// Both divisions drop the remainder, one after the other: at rate 7 the interval is 1800 / 7 =
// 257, and the count is 3600 / 257 = 14. The interval is at least 1, which keeps the second
// division valid at rates above 1800.
TEST(TTimeSettings, FrameIntervalAndCountTruncate) {
    struct Case {
        int32_t start, end;
        int16_t rate;
        int32_t interval, count;
    };
    // clang-format off
    const Case kCases[] = {
        {0, 3600, 24, 75, 48},
        {0, 3600, 7, 257, 14},     // 1800 / 7 truncated
        {0, 2700, 6, 300, 9},      // a second and a half
        {0, 3599, 6, 300, 11},     // one tick short of two seconds: 6 + 5
        {1000, 1000, 6, 300, 0},   // an empty range
        {-1800, 1800, 30, 60, 60}, // a range before 0
        {0, 3600, 0, 1800, 2},     // a rate below 1 counts as 1
        {0, 3600, -5, 1800, 2},
        {0, 3600, 3600, 1, 7200},  // a rate above 1800 still steps by one tick
    };
    // clang-format on
    for (const Case& c : kCases) {
        TTimeSettings settings;
        // The end is set first because SetStartTime stops at the current end; a start beyond the
        // default 3600 would otherwise be cut back.
        settings.SetEndTime(c.end);
        settings.SetStartTime(c.start);
        settings.SetFrameRate(c.rate);
        EXPECT_EQ(c.interval, settings.FrameInterval()) << c.start << ".." << c.end << " at " << c.rate;
        EXPECT_EQ(c.count, settings.FrameCount()) << c.start << ".." << c.end << " at " << c.rate;
    }
}

// The range spans 4294967295 ticks, more than 32 bits can hold with a sign, and at rate 32767 the
// interval is 1 tick. The results must stop at the limits instead of wrapping around.
TEST(TTimeSettings, FrameArithmeticStaysWithinThe32BitRange) {
    TTimeSettings settings;
    settings.SetEndTime(std::numeric_limits<int32_t>::max());
    settings.SetStartTime(std::numeric_limits<int32_t>::min());
    settings.SetFrameRate(32767);
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), settings.FrameCount());
    EXPECT_EQ(std::numeric_limits<int32_t>::max(),
              settings.FrameOfTime(std::numeric_limits<int32_t>::max(), 1, ClipFrame::No));
    settings.SetFrameRate(1);
    // At rate 1 a frame lasts 1800 ticks, so these frame numbers lead far outside the range in
    // both directions and end at its limits.
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), settings.FrameTime(std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(std::numeric_limits<int32_t>::min(), settings.FrameTime(std::numeric_limits<int32_t>::min()));
}

TEST(TTimeSettings, FrameTimeStartsAtTheStart) {
    TTimeSettings settings;
    settings.SetStartTime(900);
    settings.SetFrameRate(12);
    EXPECT_EQ(900, settings.FrameTime(1));
    EXPECT_EQ(1050, settings.FrameTime(2));
    // Frame numbers are not limited to the range: frame 0 lies one interval of 150 ticks before
    // the start, at 900 - 150.
    EXPECT_EQ(750, settings.FrameTime(0));
}

// With no offset, a time between two frames belongs to the earlier one. Stepping back from there
// first lands on that earlier frame: 150 moved by -1 is frame 1, and 450 moved by -2 passes frame
// 2 to reach 1. A time exactly on a frame moves by the full offset, so 300 moved by -1 is also
// frame 1. Clipping applies to the moved result, so 3300 moved by 1 would be 13 and becomes 12.
TEST(TTimeSettings, FrameOfTimeCountsATimeBetweenFramesAfterTheEarlierOne) {
    struct Case {
        int32_t time, offset;
        ClipFrame clip;
        int32_t frame;
    };
    const Case kCases[] = {
        {150, 0, ClipFrame::No, 1},    {150, -1, ClipFrame::No, 1},     {150, 1, ClipFrame::No, 2},
        {300, -1, ClipFrame::No, 1},   {300, 0, ClipFrame::No, 2},      {300, 1, ClipFrame::No, 3},
        {0, -1, ClipFrame::No, 0},     {450, -2, ClipFrame::No, 1},     {3300, 0, ClipFrame::No, 12},
        {-1000, 0, ClipFrame::Yes, 1}, {100000, 0, ClipFrame::Yes, 12}, {3300, 1, ClipFrame::Yes, 12},
        {-1000, 0, ClipFrame::No, -2}, {100000, 0, ClipFrame::No, 334},
    };
    TTimeSettings settings; // 0..3600 at 6 fps: frames every 300 ticks
    for (const Case& c : kCases)
        EXPECT_EQ(c.frame, settings.FrameOfTime(c.time, c.offset, c.clip))
            << c.time << " moved " << c.offset << (c.clip == ClipFrame::Yes ? " clipped" : "");
}

TEST(TTimeSettings, FrameOfTimeCountsFromTheStart) {
    TTimeSettings settings;
    settings.SetStartTime(1000);
    EXPECT_EQ(1, settings.FrameOfTime(1000, 0, ClipFrame::No));
    EXPECT_EQ(2, settings.FrameOfTime(1300, 0, ClipFrame::No));
    // Time 1299 is 299 ticks after the start, still in frame 1, and the offset makes it 2.
    EXPECT_EQ(2, settings.FrameOfTime(1299, 1, ClipFrame::No));
}

// Range ----------------------------------------------------------------------------------------

TEST(TTimeSettings, StartNeverPassesTheEndNorEndTheStart) {
    struct Case {
        bool setStart;
        int32_t time, start, end;
    };
    const Case kCases[] = {
        {true, 900, 900, 3600}, {true, 5000, 3600, 3600}, {true, -100, -100, 3600},
        {false, 900, 0, 900},   {false, -50, 0, 0},       {false, 7200, 0, 7200},
    };
    for (const Case& c : kCases) {
        TTimeSettings settings; // 0..3600
        if (c.setStart)
            settings.SetStartTime(c.time);
        else
            settings.SetEndTime(c.time);
        EXPECT_EQ(c.start, settings.GetStartTime()) << (c.setStart ? "start " : "end ") << c.time;
        EXPECT_EQ(c.end, settings.GetEndTime()) << (c.setStart ? "start " : "end ") << c.time;
    }
}

// Tokens ---------------------------------------------------------------------------------------

TEST(TTimeSettings, WritesRangeRateModeAndWriterId) {
    TTimeSettings settings;
    settings.SetEndTime(7200);
    settings.SetStartTime(600);
    settings.SetFrameRate(15);
    settings.SetFrameMode(2);
    // Each time is followed by its scale, here 1800 per second. No WOPT entry appears because
    // there are no options, whereas a missing writer id is still written as 0.
    EXPECT_EQ("begT 600,1800\r\nendT 7200,1800\r\nFSec 15\r\nFMod 2\r\nMOVW 0\r\n",
              Written([&](TStream& out) { settings.WriteTokens(out); }));
    // Leaves out begT and endT alone; the remaining entries are written as before.
    settings.SetWritesRange(false);
    EXPECT_EQ("FSec 15\r\nFMod 2\r\nMOVW 0\r\n", Written([&](TStream& out) { settings.WriteTokens(out); }));
}

TEST(TTimeSettings, ReadsWhatItWrote) {
    TTimeSettings settings;
    settings.SetEndTime(9000);
    settings.SetStartTime(-300);
    settings.SetFrameRate(25);
    settings.SetFrameMode(3);
    const std::string text = Written([&](TStream& out) { settings.WriteBlock(out, 'anim'); });
    Reader in(text);
    // ReadBlock starts at the brace, so the key that WriteBlock put in front has to be taken off
    // first.
    EXPECT_EQ('anim', ReadOSTypeToken(*in));
    TTimeSettings copy;
    copy.ReadBlock(*in);
    EXPECT_EQ(-300, copy.GetStartTime());
    EXPECT_EQ(9000, copy.GetEndTime());
    EXPECT_EQ(25, copy.GetFrameRate());
    EXPECT_EQ(3, copy.GetFrameMode());
    EXPECT_EQ(text, Written([&](TStream& out) { copy.WriteBlock(out, 'anim'); }));
}

TEST(TTimeSettings, ReadConvertsTimesStoredAtAnotherRate) {
    TTimeSettings settings;
    // The number after the comma is the scale the time was stored at: 15 at 30 per second is 15 *
    // 1800 / 30 = 900 ticks, and 60 becomes 3600. At 30 frames per second the 2700 ticks between
    // them make 45 frames.
    ReadSettingsBlock(settings, "begT 15,30 endT 60,30 FSec 30");
    EXPECT_EQ(900, settings.GetStartTime());
    EXPECT_EQ(3600, settings.GetEndTime());
    EXPECT_EQ(45, settings.FrameCount());
}

// Reading bypasses the limits of the setters, so after a read the start may lie beyond the end.
TEST(TTimeSettings, ReadKeepsTheRangeAsStored) {
    TTimeSettings settings;
    ReadSettingsBlock(settings, "begT 5000,1800 endT 100,1800");
    EXPECT_EQ(5000, settings.GetStartTime());
    EXPECT_EQ(100, settings.GetEndTime());
}

TEST(TTimeSettings, WithoutImageModuleStoredOptionsAreSkipped) {
    TTimeSettings settings;
    // The writer id is stored as a decimal number. It is kept even though no format can be looked
    // up, while the options need the module to create a block and are passed over, braces
    // included.
    ReadSettingsBlock(settings, "MOVW " + std::to_string(OSType('AVI ')) + " WOPT { VALU 4 } FSec 12");
    EXPECT_EQ(nullptr, settings.GetWriterOptions());
    EXPECT_EQ(12, settings.GetFrameRate()) << "entries after the block are still read";
    EXPECT_EQ(OSType('AVI '), settings.GetMovieWriterID());
    EXPECT_EQ(nullptr, settings.GetMovieWriter());
}

// Movie writer ---------------------------------------------------------------------------------

TEST(TTimeSettings, TakesTheDefaultMovieFormatWhenMade) {
    TTestMovieServices services;
    {
        TTimeSettings settings;
        EXPECT_EQ(OSType('AVI '), settings.GetMovieWriterID());
        EXPECT_EQ(7, OptionValue(settings.GetWriterOptions()));
        EXPECT_EQ(0, services.fWritersMade) << "the writer is made on first use";
    }
    // The settings own their option block and delete it when they go.
    EXPECT_EQ(0, TTestOptions::sLive);
    services.fHasFormats = false;
    // The default format is looked up during construction, so this object, made after the formats
    // were switched off, has neither id nor options.
    TTimeSettings settings;
    EXPECT_EQ(0u, settings.GetMovieWriterID());
    EXPECT_EQ(nullptr, settings.GetWriterOptions());
}

TEST(TTimeSettings, MakesTheWriterOnceAndHandsItTheOptions) {
    TTestMovieServices services;
    {
        TTimeSettings settings;
        TMovieWriter* writer = settings.GetMovieWriter();
        ASSERT_NE(nullptr, writer);
        EXPECT_EQ(OSType('AVI '), AsMovie(writer).fileType);
        EXPECT_EQ(7, AsMovie(writer).optionsGiven);
        EXPECT_EQ(writer, settings.GetMovieWriter());
        EXPECT_EQ(1, services.fWritersMade);

        // Takes a format, not a finished writer, and replaces id and options together. The cached
        // writer is deleted at once; the next GetMovieWriter makes the new one.
        settings.SetMovieWriter(AsWriter(services.fGIF));
        EXPECT_EQ(0, services.fLiveWriters) << "a new format drops the cached writer";
        EXPECT_EQ(OSType('GIFf'), settings.GetMovieWriterID());
        ASSERT_NE(nullptr, settings.GetMovieWriter());
        EXPECT_EQ(9, AsMovie(settings.GetMovieWriter()).optionsGiven);
    }
    EXPECT_EQ(0, services.fLiveWriters);
    EXPECT_EQ(0, TTestOptions::sLive);
}

TEST(TTimeSettings, NoWriterForAnIdNoFormatHas) {
    TTestMovieServices services;
    TTimeSettings settings;
    // The id 1 matches neither format, so the lookup fails and no writer is created.
    ReadSettingsBlock(settings, "MOVW 1");
    EXPECT_EQ(nullptr, settings.GetMovieWriter());
    EXPECT_EQ(0, services.fWritersMade);
}

TEST(TTimeSettings, ReadingTheWriterIdOrOptionsDropsTheCachedWriter) {
    TTestMovieServices services;
    TTimeSettings settings;
    ASSERT_NE(nullptr, settings.GetMovieWriter());
    // The cached writer was already given the value 7, so it has to go for the new 5 to take
    // effect.
    ReadSettingsBlock(settings, "WOPT { VALU 5 }");
    EXPECT_EQ(0, services.fLiveWriters);
    EXPECT_EQ(5, AsMovie(settings.GetMovieWriter()).optionsGiven);
    ReadSettingsBlock(settings, "MOVW " + std::to_string(OSType('GIFf')));
    EXPECT_EQ(OSType('GIFf'), AsMovie(settings.GetMovieWriter()).fileType);
    // One writer is alive after two replacements, so the earlier ones were deleted and not merely
    // forgotten.
    EXPECT_EQ(1, services.fLiveWriters);
}

TEST(TTimeSettings, OptionsTravelUnderWOPT) {
    TTestMovieServices services;
    TTimeSettings settings;
    const std::string text = Written([&](TStream& out) { settings.WriteTokens(out); });
    EXPECT_EQ("begT 0,1800\r\nendT 3600,1800\r\nFSec 6\r\nFMod 0\r\nMOVW " + std::to_string(OSType('AVI ')) +
                  "\r\nWOPT {\r\n VALU 7\r\n }\r\n",
              text);
    // Without formats the copy starts with no id and no options, so what it holds after reading
    // can only come from the text.
    services.fHasFormats = false;
    TTimeSettings copy;
    ASSERT_EQ(nullptr, copy.GetWriterOptions());
    ReadSettingsBlock(copy, text);
    EXPECT_EQ(7, OptionValue(copy.GetWriterOptions()));
    EXPECT_EQ(OSType('AVI '), copy.GetMovieWriterID());
}

TEST(TTimeSettings, AssignCopiesEverythingButTheWriterAndTheRangeFlag) {
    TTestMovieServices services;
    TTimeSettings source;
    source.SetEndTime(5400);
    source.SetStartTime(1800);
    source.SetFrameRate(10);
    source.SetFrameMode(1);
    source.SetMovieWriter(AsWriter(services.fGIF));
    ASSERT_NE(nullptr, source.GetMovieWriter());

    // The target begins without a format, which proves that 'GIFf' and the 9 below were taken from
    // the source.
    services.fHasFormats = false;
    TTimeSettings target;
    target.SetWritesRange(false);
    target.Assign(source);
    EXPECT_EQ(1800, target.GetStartTime());
    EXPECT_EQ(5400, target.GetEndTime());
    EXPECT_EQ(10, target.GetFrameRate());
    EXPECT_EQ(1, target.GetFrameMode());
    EXPECT_EQ(OSType('GIFf'), target.GetMovieWriterID());
    EXPECT_FALSE(target.WritesRange());
    ASSERT_NE(nullptr, target.GetWriterOptions());
    // Two settings must not share a block, since both would delete it.
    EXPECT_NE(source.GetWriterOptions(), target.GetWriterOptions()) << "a copy of its own";
    EXPECT_EQ(9, OptionValue(target.GetWriterOptions()));

    TTimeSettings plain; // no options
    // Assigning from settings without options has to remove the block the target already holds,
    // not leave the old one standing.
    target.Assign(plain);
    EXPECT_EQ(nullptr, target.GetWriterOptions());
}

TEST(TTimeSettings, AssignDropsTheCachedWriterAndSurvivesItself) {
    TTestMovieServices services;
    TTimeSettings settings;
    ASSERT_NE(nullptr, settings.GetMovieWriter());
    // Self-assignment still drops the cached writer, but must not lose the options: they have to
    // survive being both source and target of the copy.
    settings.Assign(settings);
    EXPECT_EQ(0, services.fLiveWriters);
    EXPECT_EQ(7, OptionValue(settings.GetWriterOptions()));
    EXPECT_EQ(3600, settings.GetEndTime());
}

} // namespace

}  // namespace TTimeSettingsTestFile
