// Tests of the AVI movie: files another program made (uncompressed, palette, Motion JPEG, with
// and without sound, sound alone) opened with their own counts, sizes and rates; frames compared
// with the other program's decoding; the frame and time rules at 29.97 frames per second; files
// that do not hold together, and frames whose headers lie, refused with 1100; sound; saving by
// copying and by recompressing; deleting; the image module listing the AVI kind and writer.
#include "image_module/TAVIMovie.h"

#include "controls/TProgressTask.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/FieldScreenSupport.h"
#include "foundation/AppContext.h"
#include "foundation/Memory.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "image_module/TSharedMovieRef.h"
#include "image_module/TTessikApplication.h"
#include "image_module/tests/AVITestSupport.h"
#include "image_module/tests/BatchTestSupport.h"
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace TAVIMovieTestFile {

namespace {

using avi_test::AVITest;
using avi_test::kMotionJpeg;

// Fixture for the AVI movie tests. It adds to AVITest the making of small files with ffmpeg, raw
// byte access for altering them, and a screen drawing check. DrawOnScreen is a member, though one
// test uses it, because it needs the fixture's helpers and must return before that test restores
// the program context.
class TAVIMovieTest : public AVITest {
protected:
    /// A movie of 40 x 30 frames (5 at 15 per second unless told otherwise) made by ffmpeg with
    /// `video` codec arguments (and a sound track with `sound`); "" when ffmpeg failed.
    std::string MakeFixture(const std::string& name, const std::string& video, bool sound = false,
                            const std::string& rate = "15", const std::string& duration = "0.33") {
        // With the default values 15 x 0.33 is 4.95 frames, which ffmpeg rounds up to 5. The tests
        // rely on that count, so rate and duration have to be changed together with their
        // expectations.
        std::string input = "-f lavfi -i testsrc=size=40x30:rate=" + rate + ":duration=" + duration + " ";
        // The tone lasts as long as the picture: 0.33 s at 8000 samples a second is 2640 samples,
        // the length expected again after recompressing.
        if (sound) input += "-f lavfi -i sine=frequency=440:sample_rate=8000:duration=" + duration + " ";
        // ffmpeg applies options to the next file named, so both inputs must come before the codec
        // arguments, which then describe the output.
        return Ffmpeg(name, input + video + (sound ? " -c:a pcm_s16le" : ""));
    }
    std::vector<uint8_t> Bytes(const std::string& path) const { return FileBytes(path); }
    void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) const {
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // and the caller can open it as a movie at once.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }
    /// Draws a frame of the movie at `path`, and the movie at `soundOnly`, into a view on the
    /// screen and checks what the screen shows.
    void DrawOnScreen(const std::string& path, const std::string& soundOnly);
    FileSpecHolder Spec(const std::string& path) const {
        FileSpecHolder spec(NewFileSpec());
        spec->SetPath(path.c_str(), false);
        return spec;
    }
};

/// The offset of the first `id` (four characters) in `bytes`; 0 when there is none.
size_t Find(const std::vector<uint8_t>& bytes, const char* id) {
    // The test is written i + 4 <= size, not i <= size - 4: the unsigned subtraction would wrap
    // for a buffer of fewer than four bytes and read past its end.
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], id, 4) == 0) return i;
    // In a RIFF file offset 0 holds the "RIFF" tag itself, so 0 cannot be confused with the place
    // of an inner chunk. Callers check the result before adding to it.
    return 0;
}

// A macro because GTEST_SKIP returns from the function it stands in: used inside a helper it would
// leave the helper and let the test run on.
#define REQUIRE_FFMPEG() \
    if (!HasFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed"

// Files of another program ---------------------------------------------------------------------

TEST_F(TAVIMovieTest, FilesOfAnotherProgramOpenWithTheirOwnCountsSizesAndRates) {
    REQUIRE_FFMPEG();
    struct Case {
        const char* name;
        const char* video;
        bool sound;
        int16_t depth;
    };
    // The depth is the one the movie reports for its stream. Motion JPEG has no raw pixel depth of
    // its own but is expected to report 24, as the uncompressed colour file does.
    const Case kCases[] = {
        {"rgb24.avi", "-c:v rawvideo -pix_fmt bgr24", false, 24},
        {"pal8.avi", "-c:v rawvideo -pix_fmt pal8", false, 8},
        {"mjpeg.avi", "-c:v mjpeg -q:v 3", false, 24},
        {"sound.avi", "-c:v mjpeg -q:v 3", true, 24},
    };
    for (const Case& c : kCases) {
        const std::string path = MakeFixture(c.name, c.video, c.sound);
        ASSERT_FALSE(path.empty()) << c.name;
        TAVIMovie movie;
        movie.SetPath(Str(path));
        // Frames are numbered from 1 and the end time belongs to the last frame, so the frame at
        // the end time is also the number of frames. The next check asks the library for the same
        // count, independently of the movie's time rules.
        EXPECT_EQ(movie.FrameAt(movie.GetEndTime()), 5) << c.name;
        EXPECT_EQ(VideoEntryPoints().aviStreamLength(movie.GetFirstVideoStream()), 5) << c.name;
        EXPECT_EQ(movie.GetWidth(), 40) << c.name;
        EXPECT_EQ(movie.GetHeight(), 30) << c.name;
        EXPECT_EQ(movie.GetRate(), 15) << c.name;
        EXPECT_EQ(movie.GetDepth(), c.depth) << c.name;
        EXPECT_EQ(movie.GetStartTime(), 0) << c.name;
        EXPECT_EQ(movie.GetStreamCount(), c.sound ? 2 : 1) << c.name;
        EXPECT_EQ(movie.GetFirstVideoStream(), movie.GetStream(0)) << c.name;
        EXPECT_EQ(movie.GetFirstAudioStream(), c.sound ? movie.GetStream(1) : nullptr) << c.name;
        EXPECT_EQ(movie.GetControllerViewID(), 6015);
        EXPECT_TRUE(movie.OwnsOptions());
        if (c.sound) {
            // The sound's own options: valid, interleaved every 5, with the stream's format.
            const AVICOMPRESSOPTIONS& options = movie.GetStreamOptions(1);
            EXPECT_EQ(options.fccType, streamtypeAUDIO);
            EXPECT_EQ(options.dwFlags & AVICOMPRESSF_VALID, AVICOMPRESSF_VALID);
            EXPECT_EQ(options.dwInterleaveEvery, 5u);
            // Stops the test if the size differs, because the next check reads the block as a
            // WAVEFORMATEX and would run past a smaller one.
            ASSERT_EQ(options.cbFormat, sizeof(WAVEFORMATEX));
            EXPECT_EQ(static_cast<const WAVEFORMATEX*>(options.lpFormat)->nSamplesPerSec, 8000u);
        }
        // Stream 0 is the picture in each of these files, so its options are checked with and
        // without a sound track beside it.
        const AVICOMPRESSOPTIONS& video = movie.GetStreamOptions(0);
        EXPECT_EQ(video.fccType, streamtypeVIDEO);
        EXPECT_EQ(video.dwKeyFrameEvery, 7u);
        EXPECT_EQ(video.dwBytesPerSecond, 60000u);
    }
}

TEST_F(TAVIMovieTest, FramesMatchTheOtherProgramsDecoding) {
    REQUIRE_FFMPEG();
    struct Case {
        const char* name;
        const char* video;
        int16_t imageDepth;
        int tolerance;
    };
    // The image depth is not the movie's depth: 24-bit and Motion JPEG frames arrive as 32-bit
    // images, while palette frames stay at 8 bits. Raw video is lossless and must match exactly.
    // Two JPEG decoders may round differently, hence a tolerance of 6.
    const Case kCases[] = {
        {"rgb24.avi", "-c:v rawvideo -pix_fmt bgr24", 32, 0},
        {"pal8.avi", "-c:v rawvideo -pix_fmt pal8", 8, 0},
        {"mjpeg.avi", "-c:v mjpeg -q:v 3", 32, 6},
    };
    for (const Case& c : kCases) {
        const std::string path = MakeFixture(c.name, c.video);
        ASSERT_FALSE(path.empty()) << c.name;
        const std::vector<uint32_t> decoded = DecodedByFfmpeg(path);
        // One value per pixel, 6000 for the five frames. The slices taken below are within bounds
        // only if this holds.
        ASSERT_EQ(decoded.size(), size_t(5 * 40 * 30)) << c.name;
        TAVIMovie movie;
        movie.SetPath(Str(path));
        for (int f = 1; f <= 5; ++f) {
            // Frames are asked for by a time within them, not by number, so a wrong conversion
            // from time to frame would show up here as the wrong picture.
            auto image = FrameAt(movie, Inside(movie, f));
            ASSERT_EQ(image->GetDepth(), c.imageDepth) << c.name;
            ASSERT_EQ(image->GetWidth(), 40);
            ASSERT_EQ(image->GetHeight(), 30);
            // A frame is 40 x 30 = 1200 values. Frame 1 takes 0 to 1199 and frame 3 takes 2400 to
            // 3599.
            const std::vector<uint32_t> expected(decoded.begin() + (f - 1) * 1200, decoded.begin() + f * 1200);
            EXPECT_LE(MaxDifference(RGB(*image), expected), c.tolerance) << c.name << " frame " << f;
        }
    }
}

TEST_F(TAVIMovieTest, APaletteMovieHandsOutTheColourTableOfItsFrames) {
    REQUIRE_FFMPEG();
    const std::string path = MakeFixture("pal8.avi", "-c:v rawvideo -pix_fmt pal8");
    ASSERT_FALSE(path.empty());
    TAVIMovie movie;
    movie.SetPath(Str(path));
    EXPECT_EQ(movie.GetColorCount(), -1); // not known until asked
    uint32_t* table = nullptr;
    int16_t count = 0;
    // The call returns the number of colours and hands over a newly allocated table through its
    // first argument.
    ASSERT_EQ(movie.GetColorTable(table, count), 256);
    ASSERT_NE(table, nullptr);
    auto first = FrameAt(movie, 0);
    ASSERT_EQ(first->GetColorCount(), 256);
    // Four bytes a colour, 1024 in all. The table fetched separately must equal the one attached
    // to a decoded frame, or palette pictures and the table would disagree.
    EXPECT_EQ(0, std::memcmp(table, first->GetColorTable(), 256 * 4));
    // The caller owns the table and must release it with FreeBlock.
    FreeBlock(table);

    // A 24-bit movie has none.
    const std::string rgb = MakeFixture("rgb24.avi", "-c:v rawvideo -pix_fmt bgr24");
    TAVIMovie deep;
    deep.SetPath(Str(rgb));
    // The pointer still holds the freed block. Clearing it makes the null check below meaningful
    // and keeps a stale address out of the second call.
    table = nullptr;
    EXPECT_EQ(deep.GetColorTable(table, count), 0);
    EXPECT_EQ(table, nullptr);
}

TEST_F(TAVIMovieTest, AFileWithOnlySoundHasNoPictures) {
    REQUIRE_FFMPEG();
    const std::string path = Ffmpeg("sound-only.avi", "-f lavfi -i sine=frequency=440:sample_rate=8000:duration=0.5 "
                                                      "-c:a pcm_s16le");
    ASSERT_FALSE(path.empty());
    TAVIMovie movie;
    movie.SetPath(Str(path));
    EXPECT_EQ(movie.GetDepth(), 0);
    EXPECT_EQ(movie.GetFirstVideoStream(), nullptr);
    EXPECT_EQ(movie.GetFirstAudioStream(), movie.GetStream(0));
    // With no picture to measure, the end comes from the sound: 0.5 s is 500 ms.
    EXPECT_EQ(movie.GetEndTime(), 500);
    // Fetching leaves the image as it was; the colour table stays unknown (-1).
    TPaletteImage image;
    // A size unlike that of any movie in these tests, so that an image which had been reallocated
    // by the fetch would be noticed.
    image.Allocate(nullptr, 3, 2, RGBColor{}, 32);
    movie.GetFrame(image, 100, true);
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 2);
    uint32_t* table = nullptr;
    int16_t count = 0;
    // A 24-bit movie answers a count of 0, but a movie with no video stream raises a failure with
    // code -1. Callers have to tell the two apart.
    EXPECT_FAILURE(movie.GetColorTable(table, count), -1);
}

// Times and frames ---------------------------------------------------------------------------------

TEST_F(TAVIMovieTest, AtTwentyNineNinetySevenEveryStepLandsInItsFrame) {
    REQUIRE_FFMPEG();
    // One second at 30000/1001 frames per second gives 30 frames.
    const std::string made = MakeFixture("ntsc.avi", "-c:v rawvideo -pix_fmt bgr24", false, "30000/1001", "1");
    ASSERT_FALSE(made.empty());
    // The file record as the standard handler writes it: 33367 microseconds a frame.
    std::vector<uint8_t> bytes = Bytes(made);
    const size_t header = Find(bytes, "avih");
    ASSERT_GT(header, 0u);
    // After the "avih" tag come four bytes of size, so offset 8 is the first field, the
    // microseconds per frame. It is stored low byte first: 33367 is 0x8257 and is written as 57 82
    // 00 00.
    for (int b = 0; b < 4; ++b) bytes[header + 8 + size_t(b)] = uint8_t(33367 >> (8 * b));
    const std::string path = fFolderPath + "ntsc-33367.avi";
    WriteBytes(path, bytes);
    TAVIMovie movie;
    movie.SetPath(Str(path));
    ASSERT_EQ(movie.GetFileRate(), 1000000u);
    ASSERT_EQ(movie.GetFileScale(), 33367u);
    // 1000000 / 33367 is about 29.97 and is reported rounded to 30. The exact rate and scale are
    // needed for time calculations.
    EXPECT_EQ(movie.GetRate(), 30);
    const int32_t last = movie.FrameAt(movie.GetEndTime());
    EXPECT_EQ(last, 30);
    // Times are cut to whole milliseconds, so a frame's computed start can lie just before its
    // real start. Adding 1 gets past that: frame 2 starts at 33.367, FrameToTime gives 33, and 34
    // reads as frame 2.
    for (int32_t f = 1; f <= last; ++f) EXPECT_EQ(movie.TimeToFrame(movie.FrameToTime(f) + 1), f) << f;
    EXPECT_EQ(movie.FrameToTime(2), 33);
    EXPECT_EQ(movie.TimeToFrame(33), 1); // the start of frame 2 itself still reads as frame 1
    // A step forward from frame 1 gives the start of frame 2 plus 1, which is 33 + 1. A step to 33
    // would leave the movie on frame 1.
    EXPECT_EQ(movie.StepTime(0, true), 34);
    // Past the end: the last sample; before the start: the first.
    EXPECT_EQ(RGB(*FrameAt(movie, movie.GetEndTime() + 5000)), RGB(*FrameAt(movie, Inside(movie, last))));
    EXPECT_EQ(RGB(*FrameAt(movie, -40)), RGB(*FrameAt(movie, 0)));
    // Makes sure that the first and last pictures differ. If they were equal, the two comparisons
    // above would pass whatever frame was fetched.
    EXPECT_NE(RGB(*FrameAt(movie, 0)), RGB(*FrameAt(movie, Inside(movie, last))));
}

TEST_F(TAVIMovieTest, TheEndTimeShowsTheLastFrameAtEveryRate) {
    // At 10 and 25 frames a second a frame lasts a whole number of milliseconds: the end time
    // is then the start of the frame after the last.
    for (int16_t rate : {10, 15, 25, 30}) {
        SCOPED_TRACE(rate);
        const std::string path = fFolderPath + "rate" + std::to_string(rate) + ".avi";
        // Ten frames, 16 wide and 8 high. At 25 per second a frame lasts 40 ms and the movie 400
        // ms; at 15 and 30 per second the frame length is not a whole number.
        WriteMovie(path, Options(comptypeDIB), 10, 16, 8, rate);
        TAVIMovie movie;
        movie.SetPath(Str(path));
        EXPECT_EQ(movie.GetRate(), rate);
        EXPECT_EQ(movie.GetLastFrame(), 10);
        EXPECT_EQ(movie.FrameAt(movie.GetEndTime()), 10);
        EXPECT_EQ(movie.FrameAt(movie.GetEndTime() + 1000), 10);
        EXPECT_EQ(movie.FrameAt(Inside(movie, 10)), 10);
        // A step forward from the last frame stops at the end time, because there is no eleventh
        // frame to go to.
        EXPECT_EQ(movie.StepTime(Inside(movie, 10), true), movie.GetEndTime());
        // The end time counts as frame 10, so one step back from it must reach frame 9 and not
        // merely the start of frame 10.
        EXPECT_EQ(movie.FrameAt(movie.StepTime(movie.GetEndTime(), false)), 9);
    }
}

// Files and frames that do not hold together ----------------------------------------------------

TEST_F(TAVIMovieTest, DamagedFilesAreRefusedWith1100) {
    REQUIRE_FFMPEG();
    const std::string good = MakeFixture("good.avi", "-c:v rawvideo -pix_fmt bgr24");
    ASSERT_FALSE(good.empty());
    const std::vector<uint8_t> bytes = Bytes(good);
    // The header list: "LIST" size "hdrl" right after the RIFF header.
    ASSERT_EQ(Find(bytes, "hdrl"), 20u);
    // The size at offset 16 counts from the "hdrl" tag at 20, so the list ends at 20 plus that
    // size. Three of its four bytes are enough for headers below 16 MB.
    const size_t headersEnd = 20 + (bytes[16] | bytes[17] << 8 | bytes[18] << 16);
    ASSERT_LT(headersEnd, bytes.size());
    const size_t format = Find(bytes, "strf");
    ASSERT_GT(format, 0u);

    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The cuts fall in an empty file, inside the RIFF header, before the header list's size,
    // within the main header, halfway through the size field of "strf", and one byte before the
    // end of the header list.
    for (size_t cut : {size_t(0), size_t(11), size_t(16), size_t(40), format + 6, headersEnd - 1})
        cases.push_back({"cut at " + std::to_string(cut), std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut))});
    std::vector<uint8_t> longFormat = bytes;
    // The chunk size occupies bytes 4 to 7 after the tag, low byte first. Byte 5 therefore counts
    // in units of 256, and 0x40 x 256 makes the 16384.
    longFormat[format + 5] += 0x40; // 16384 bytes more: past the stream's list
    cases.push_back({"format larger than its data", longFormat});
    const std::string many =
        Ffmpeg("many.avi", "-f lavfi -i sine=sample_rate=8000:duration=0.1 " + [] {
            std::string maps;
            // Mapping the same tone 26 times gives a well-formed file with one stream more than
            // the movie accepts, so the count alone causes the refusal.
            for (int i = 0; i < 26; ++i) maps += "-map 0:a ";
            return maps;
        }() + "-c:a pcm_u8");
    ASSERT_FALSE(many.empty());
    cases.push_back({"26 streams", Bytes(many)});

    for (const Case& c : cases) {
        const std::string path = fFolderPath + "damaged.avi";
        // The cases share one path. The movie is local to the loop body and is gone before the
        // next case overwrites the file.
        WriteBytes(path, c.bytes);
        SCOPED_TRACE(c.what);
        TAVIMovie movie;
        EXPECT_FAILURE(movie.SetPath(Str(path)), kAVIFailure);
        // A refused open must leave nothing half done: the movie is closed and lists no streams,
        // even where some had been read before the failure.
        EXPECT_FALSE(movie.IsOpen()) << c.what;
        EXPECT_EQ(movie.GetStreamCount(), 0) << c.what;
    }
    // 25 streams are still opened.
    const std::string most = Ffmpeg("most.avi", "-f lavfi -i sine=sample_rate=8000:duration=0.1 " + [] {
        std::string maps;
        for (int i = 0; i < 25; ++i) maps += "-map 0:a ";
        return maps;
    }() + "-c:a pcm_u8");
    TAVIMovie movie;
    movie.SetPath(Str(most));
    // The limit itself is accepted; together with the 26-stream case this fixes it from both
    // sides.
    EXPECT_EQ(movie.GetStreamCount(), 25);
}

// Entry points that answer what a damaged library or file could answer.
const TVideoEntryPoints* gReal = nullptr;
// What LyingFrame hands out. It is global because an entry point is a plain function pointer with
// no room for context, and it must stay unchanged while a movie reads from the returned address.
std::vector<uint8_t> gFrame;

LPVOID LyingFrame(PGETFRAME, LONG) {
    return gFrame.data();
}

// Formats are read in two calls, first with a null buffer to learn the size, then with a buffer.
// This understates the size in the first call and passes the second on unchanged. gReal must be
// set beforehand.
HRESULT FormatLargerThanReported(PAVISTREAM stream, LONG position, LPVOID format, LONG* size) {
    HRESULT result = gReal->aviStreamReadFormat(stream, position, format, size);
    // Only the size query is altered, so a 40-byte format would be announced as 32 and a reader
    // trusting the answer would allocate 8 bytes too few.
    if (!format && result == AVIERR_OK) *size -= 8;
    return result;
}

/// A frame of `header` followed by exactly `bytes` bytes (the header's claims aside).
std::vector<uint8_t> FrameBytes(const BITMAPINFOHEADER& header, size_t bytes) {
    // The filler byte 0x5A makes a pixel taken from these bytes recognisable as 0x5A5A5A.
    std::vector<uint8_t> frame(sizeof header + bytes, 0x5A);
    std::memcpy(frame.data(), &header, sizeof header);
    return frame;
}

TEST_F(TAVIMovieTest, FramesWhoseHeadersDoNotFitTheirBytesAreRefused) {
    const std::string path = fFolderPath + "small.avi";
    WriteMovie(path, Options(comptypeDIB), 2, 16, 16, 10);
    BITMAPINFOHEADER good{};
    good.biSize = 40;
    good.biWidth = 16;
    good.biHeight = 16;
    good.biPlanes = 1;
    good.biBitCount = 24;
    // A row is 16 x 3 = 48 bytes, already a multiple of four, so it needs no padding; 16 rows make
    // 768 bytes.
    good.biSizeImage = 16 * 48;
    struct Case {
        const char* what;
        void (*change)(BITMAPINFOHEADER&);
        bool fails;
    };
    // A case changes little but the claim it tests, while the bytes stay at 768. A height of 17
    // claims 17 x 48 = 816. A width of 17 needs 51 bytes a row, padded to 52, and 16 of those are
    // 832.
    const Case kCases[] = {
        {"a good frame", [](BITMAPINFOHEADER&) {}, false},
        {"rows past the bitmap", [](BITMAPINFOHEADER& h) { h.biHeight = 17; }, true},
        {"wider than its rows", [](BITMAPINFOHEADER& h) { h.biWidth = 17; }, true},
        {"more colours than the depth has", [](BITMAPINFOHEADER& h) { h.biBitCount = 8, h.biClrUsed = 257; }, true},
        {"colours above 8 bits", [](BITMAPINFOHEADER& h) { h.biClrUsed = 300; }, true},
        {"a huge header", [](BITMAPINFOHEADER& h) { h.biSize = 0x7FFFFFF0; }, true},
        {"a short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }, true},
        {"rows top-down", [](BITMAPINFOHEADER& h) { h.biHeight = -16; }, true},
        {"compressed rows", [](BITMAPINFOHEADER& h) { h.biCompression = kMotionJpeg; }, true},
        {"an odd depth", [](BITMAPINFOHEADER& h) { h.biBitCount = 7; }, true},
    };
    TAVIMovie movie;
    movie.SetPath(Str(path));
    TVideoEntryPoints lying = VideoEntryPoints();
    lying.aviStreamGetFrame = &LyingFrame;
    // Replaced after SetPath, so the movie is opened with the real library and only the fetching
    // of frames is affected.
    fServices.entries = &lying;
    for (const Case& c : kCases) {
        BITMAPINFOHEADER header = good;
        c.change(header);
        // The buffer keeps the size of the good frame whatever the header claims, which is what
        // puts the two at odds.
        gFrame = FrameBytes(header, 16 * 48);
        TPaletteImage image;
        SCOPED_TRACE(c.what);
        if (c.fails) {
            EXPECT_FAILURE(movie.GetFrame(image, 0, true), kAVIFailure);
        } else {
            movie.GetFrame(image, 0, true);
            // The top byte of a 32-bit pixel is not part of the colour and is masked off.
            EXPECT_EQ(Pixels32(image).at(0) & 0xFFFFFF, 0x5A5A5Au) << c.what;
        }
    }
    // Locals are destroyed in reverse order, so `lying` goes before `movie`. The fixture must
    // point to a table that still exists by then.
    fServices.entries = &VideoEntryPoints();
}

TEST_F(TAVIMovieTest, AFormatLargerThanTheStreamReportedIsRefused) {
    const std::string path = fFolderPath + "format.avi";
    WriteMovie(path, Options(comptypeDIB), 1, 8, 8, 10);
    // Must come before the altered table is used, because FormatLargerThanReported calls the real
    // function through this pointer.
    gReal = &VideoEntryPoints();
    TVideoEntryPoints lying = VideoEntryPoints();
    lying.aviStreamReadFormat = &FormatLargerThanReported;
    fServices.entries = &lying;
    TAVIMovie movie;
    EXPECT_FAILURE(movie.SetPath(Str(path)), kAVIFailure);
    EXPECT_FALSE(movie.IsOpen());
    // The altered table is local to this test, while the fixture's services outlive the body and
    // are still there during teardown.
    fServices.entries = &VideoEntryPoints();
}

DWORD gFileRate = 0, gFileScale = 0;
// Asks the real library first and then overwrites rate and scale, so that the other fields still
// describe the file on disk.
HRESULT FileInfoAt(PAVIFILE file, AVIFILEINFO* info, LONG size) {
    HRESULT result = gReal->aviFileInfo(file, info, size);
    info->dwRate = gFileRate;
    info->dwScale = gFileScale;
    return result;
}

TEST_F(TAVIMovieTest, AFileRateThatLeavesNoDivisorKeepsFrameOneAtTheStart) {
    const std::string path = fFolderPath + "rates.avi";
    WriteMovie(path, Options(comptypeDIB), 3, 8, 8, 15);
    gReal = &VideoEntryPoints();
    TVideoEntryPoints faked = VideoEntryPoints();
    faked.aviFileInfo = &FileInfoAt;
    fServices.entries = &faked;
    struct Case {
        DWORD rate, scale;
        int16_t roundedRate;
        int32_t frameAt100, timeOf3;
    };
    // Third row traced: a frame lasts 66.667 ms, so 100 ms lies in frame 2 and frame 3 starts at 2
    // x 66.667, cut to 133. In the last row rate and scale are equal, one frame a second, and
    // frame 3 starts at 2000.
    const Case kCases[] = {
        {999, 1, 999, 1, 0},                      // below 1000 a second: no divisor for either
        {1000000, 0, 0, 1, 0},                    // no scale: no rate, no frame but the first
        {1000000, 66667, 15, 2, 133},             // as written
        {0xFFFFFFFF, 0xFFFFFFFF, 1, 1, 2000},     // the largest: no overflow
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rate);
        // Rate and scale have to be in place before SetPath, and each pass opens a new movie, so
        // that no values of the previous case are kept.
        gFileRate = c.rate;
        gFileScale = c.scale;
        TAVIMovie movie;
        movie.SetPath(Str(path));
        EXPECT_EQ(movie.GetRate(), c.roundedRate);
        EXPECT_EQ(movie.TimeToFrame(100), c.frameAt100);
        EXPECT_EQ(movie.FrameToTime(3), c.timeOf3);
        // The smallest integer would overflow if it were negated or had one subtracted carelessly.
        // No result is compared; the calls only have to return.
        movie.FrameToTime(INT32_MIN);
        movie.TimeToFrame(INT32_MIN);
    }
    fServices.entries = &VideoEntryPoints();
}

// Sound -----------------------------------------------------------------------------------------------

struct PlayCall {
    HWND window;
    PAVISTREAM stream;
    LONG start, end;
};
std::vector<PlayCall> gPlays;
int gStops = 0;
// Reports success as a working player would, so the movie's own result can be expected to be true.
bool RecordPlay(HWND window, PAVISTREAM stream, LONG start, LONG end) {
    gPlays.push_back({window, stream, start, end});
    return true;
}
void RecordStop() {
    ++gStops;
}
// An arbitrary handle value. It is only compared with what was recorded and never used as a
// window.
HWND TheFrame() {
    return reinterpret_cast<HWND>(uintptr_t(0x4711));
}

TEST_F(TAVIMovieTest, SoundPlaysTheFirstAudioStreamFromTheSampleOfTheTime) {
    REQUIRE_FFMPEG();
    fServices.playSound = &RecordPlay;
    fServices.stopSound = &RecordStop;
    fServices.frameWindow = &TheFrame;
    // The record and the counter are global and would otherwise carry over calls from an earlier
    // run in the same process.
    gPlays.clear();
    gStops = 0;
    const std::string path = MakeFixture("sound.avi", "-c:v mjpeg", true);
    ASSERT_FALSE(path.empty());
    TAVIMovie movie;
    movie.SetPath(Str(path));
    EXPECT_TRUE(movie.PlaySound(250));
    ASSERT_EQ(gPlays.size(), 1u);
    EXPECT_EQ(gPlays[0].window, TheFrame());
    EXPECT_EQ(gPlays[0].stream, movie.GetFirstAudioStream());
    // The time is turned into a sample number with the stream's own rate: 250 ms x 8000 / 1000 =
    // 2000.
    EXPECT_EQ(gPlays[0].start, 2000); // 8000 samples a second
    EXPECT_EQ(gPlays[0].end, -1);
    movie.StopSound();
    EXPECT_EQ(gStops, 1);

    // Without a sound track nothing is played, and that is no failure.
    const std::string silent = MakeFixture("silent.avi", "-c:v mjpeg");
    TAVIMovie quiet;
    quiet.SetPath(Str(silent));
    EXPECT_TRUE(quiet.PlaySound(0));
    // Still the single call of the first movie: the silent one reported success without reaching
    // the player.
    EXPECT_EQ(gPlays.size(), 1u);
}

// Drawing ----------------------------------------------------------------------------------------------

TEST_F(TAVIMovieTest, AFrameIsDrawnStretchedOverTheViewAndSoundAloneDrawsNothing) {
    REQUIRE_FFMPEG();
    const std::string path = fFolderPath + "drawn.avi";
    WriteMovie(path, Options(comptypeDIB), 2, 32, 16, 10);
    const std::string soundOnly =
        Ffmpeg("sound-only.avi", "-f lavfi -i sine=frequency=440:sample_rate=8000:duration=0.5 -c:a pcm_s16le");
    ASSERT_FALSE(soundOnly.empty());
    // The screen's resource chain brings a context of its own and frees it: the program's is
    // put back afterwards.
    KAppContext* const programContext = GetAppContext();
    // Done in a separate function so that the screen, its view and the movies are all destroyed
    // when it returns, before the program's context is put back.
    DrawOnScreen(path, soundOnly);
    InitAppContext(programContext);
}

void TAVIMovieTest::DrawOnScreen(const std::string& path, const std::string& soundOnly) {
    field_screen::TFieldScreen screen(0);
    // A view twice the movie's size: each frame pixel covers 2 x 2 screen pixels.
    auto* view = new control_test::TEventLogView;
    // Points are vertical first: the view is 32 high and 64 wide, for a movie 16 high and 32 wide.
    view->InitView(nullptr, &screen.Pane(), {70, 150}, {32, 64}, kSizeKeepCurrent, kSizeKeepCurrent);
    // Lets pending painting finish, so that the "before" picture is settled and a later difference
    // can only come from the drawing call.
    winapi::testing::RunUntilIdle();

    TAVIMovie silent;
    silent.SetPath(Str(soundOnly));
    const winapi::testing::Image before = winapi::testing::CaptureScreen();
    silent.DrawFrame(*view, 100);
    const winapi::testing::Image after = winapi::testing::CaptureScreen();
    EXPECT_EQ(screen.PixelAt(after, *view, {10, 10}), screen.PixelAt(before, *view, {10, 10}));

    TAVIMovie movie;
    movie.SetPath(Str(path));
    movie.DrawFrame(*view, Inside(movie, 2));
    const winapi::testing::Image image = field_screen::WriteScreenPng("AVIFrame.png");
    // The expected picture comes from the generator of the test frames, not from the file. The
    // movie is uncompressed, so the colours must match exactly.
    const std::vector<uint32_t> frame = RGB(*Frame(32, 16, 2));
    // The four corners show that the picture covers the whole view; the inner point shows that it
    // is scaled evenly. Screen point 17, 40 comes from row 8, column 20, which is index 8 x 32 +
    // 20 = 276.
    for (Point32 at : {Point32{0, 0}, Point32{0, 63}, Point32{31, 0}, Point32{31, 63}, Point32{17, 40}})
        EXPECT_EQ(screen.PixelAt(image, *view, at), frame[size_t(at.v / 2) * 32 + size_t(at.h / 2)])
            << at.v << "," << at.h;
}

// Saving, options and deleting ----------------------------------------------------------------------------

TEST_F(TAVIMovieTest, SavingWithoutOptionsCopiesTheFileByteForByte) {
    const std::string path = fFolderPath + "source.avi", copy = fFolderPath + "copy.avi";
    // A lossy codec is used so that decoding and compressing again would be unlikely to give the
    // same bytes, which makes equality good evidence of a plain copy.
    WriteMovie(path, Options(kMotionJpeg, 8000), 3, 16, 16, 10);
    TAVIMovie movie;
    movie.SetPath(Str(path));
    ASSERT_TRUE(movie.CopiesOnSave());
    FileSpecHolder destination = Spec(copy);
    movie.SaveAs(*destination, nullptr, false);
    EXPECT_EQ(Bytes(copy), Bytes(path));
}

TEST_F(TAVIMovieTest, OptionsChosenInTheDialogRecompressOnSaving) {
    using namespace winapi::testing;
    const std::string path = fFolderPath + "source.avi", saved = fFolderPath + "saved.avi";
    WriteMovie(path, Options(comptypeDIB), 4, 32, 16, 15);
    VirtualClockScope clock;
    winapi::ResetWindowManager();
    TAVIMovie movie;
    movie.SetPath(Str(path));

    // Cancelled: the file is still copied; the records are the dialog's from now on.
    KeyDown(VK_ESCAPE);
    KeyUp(VK_ESCAPE);
    // The dialog is modal and does not return until it is closed, so its keys are queued before
    // the call and read by its own message loop.
    EXPECT_FALSE(movie.DoOptions());
    EXPECT_TRUE(movie.CopiesOnSave());
    // Even a cancelled dialog takes over the option records, so they must from then on be released
    // through the library and not by the movie.
    EXPECT_FALSE(movie.OwnsOptions());
    // Clears what is left of the first dialog, so that the keys queued next reach the second one.
    RunUntilIdle();

    // Motion JPEG chosen and confirmed.
    KeyDown(VK_DOWN);
    // Down moves the choice from the first entry to the next, here Motion JPEG, and Return
    // confirms it.
    KeyUp(VK_DOWN);
    KeyDown(VK_RETURN);
    KeyUp(VK_RETURN);
    ASSERT_TRUE(movie.DoOptions());
    RunUntilIdle();
    EXPECT_FALSE(movie.CopiesOnSave());
    EXPECT_EQ(movie.GetStreamOptions(0).fccHandler, kMotionJpeg);

    TProgressTask progress(100, TString255("Saving"), false);
    FileSpecHolder destination = Spec(saved);
    movie.SaveAs(*destination, &progress, false);
    // Progress must arrive exactly at its total, with the total left as it was given.
    EXPECT_EQ(progress.GetDone(), 100);
    EXPECT_EQ(progress.GetTotal(), 100);
    EXPECT_NE(Bytes(saved), Bytes(path));
    TAVIMovie reopened;
    reopened.SetPath(Str(saved));
    EXPECT_EQ(reopened.FrameAt(reopened.GetEndTime()), 4);
    AVISTREAMINFO info{};
    ASSERT_EQ(VideoEntryPoints().aviStreamInfo(reopened.GetFirstVideoStream(), &info, sizeof info), AVIERR_OK);
    // Read from the saved file's stream, not from the movie's options, to show that the chosen
    // codec was really used for writing.
    EXPECT_EQ(info.fccHandler, kMotionJpeg);
    // The tolerance of 24 allows for the loss of Motion JPEG. Comparing frame 3 also shows that
    // the frames were written in order.
    EXPECT_LE(MaxDifference(RGB(*FrameAt(reopened, Inside(reopened, 3))), RGB(*Frame(32, 16, 3))), 24);
    movie.Close();
    // The option blocks are held until the movie is closed, so the count is taken after Close. A
    // remainder would mean that a dialog's blocks had leaked.
    EXPECT_EQ(winapi::LiveSaveOptionBlocks(), 0u);
}

TEST_F(TAVIMovieTest, RecompressingKeepsTheSoundTrack) {
    REQUIRE_FFMPEG();
    using namespace winapi::testing;
    const std::string path = MakeFixture("sound.avi", "-c:v rawvideo -pix_fmt bgr24", true);
    ASSERT_FALSE(path.empty());
    const std::string saved = fFolderPath + "saved.avi";
    VirtualClockScope clock;
    winapi::ResetWindowManager();
    TAVIMovie movie;
    movie.SetPath(Str(path));
    // One dialog, for the picture; the sound keeps the movie's own options.
    KeyDown(VK_DOWN);
    KeyUp(VK_DOWN);
    KeyDown(VK_RETURN);
    KeyUp(VK_RETURN);
    ASSERT_TRUE(movie.DoOptions());
    RunUntilIdle();
    // The dialog may replace the records, but the sound's entry must still describe audio, or
    // saving would treat that stream wrongly.
    EXPECT_EQ(movie.GetStreamOptions(1).fccType, streamtypeAUDIO);
    FileSpecHolder destination = Spec(saved);
    movie.SaveAs(*destination, nullptr, false);
    movie.Close();
    EXPECT_EQ(winapi::LiveSaveOptionBlocks(), 0u);

    TAVIMovie reopened;
    reopened.SetPath(Str(saved));
    EXPECT_EQ(reopened.FrameAt(reopened.GetEndTime()), 5);
    ASSERT_NE(reopened.GetFirstAudioStream(), nullptr);
    // The sample count equals the source's, so the sound was neither cut nor padded while the
    // picture was compressed.
    EXPECT_EQ(VideoEntryPoints().aviStreamLength(reopened.GetFirstAudioStream()), 2640); // 0.33 s at 8000
    AVISTREAMINFO info{};
    ASSERT_EQ(VideoEntryPoints().aviStreamInfo(reopened.GetFirstVideoStream(), &info, sizeof info), AVIERR_OK);
    EXPECT_EQ(info.fccHandler, kMotionJpeg);
}

TEST_F(TAVIMovieTest, DeletingItsOwnFileClosesTheMovieFirst) {
    const std::string path = fFolderPath + "gone.avi";
    WriteMovie(path, Options(comptypeDIB), 1, 8, 8, 10);
    TAVIMovie movie;
    movie.SetPath(Str(path));
    ASSERT_TRUE(movie.IsOpen());
    // Windows refuses to delete a file that is held open without delete sharing, so the movie has
    // to give up its own file before the deletion.
    movie.DeleteFiles(Str(path));
    EXPECT_FALSE(movie.IsOpen());
    EXPECT_FALSE(Exists(path));
}

// The image module's lists ------------------------------------------------------------------------------

TEST_F(TAVIMovieTest, TheModuleListsTheAVIKindAndWriterFirstWhileTheLibrariesAreLent) {
    const std::string path = fFolderPath + "listed.avi";
    WriteMovie(path, Options(comptypeDIB), 2, 8, 8, 15);
    {
        // This application lives in its own block and is gone before the services are changed
        // below; its lists hold objects made while the libraries were available.
        TTessikApplication application("AVITest");
        // The lists of kinds and writers are filled by this scan, so the checks below depend on it
        // having run.
        imaging_test::ScanProgramPlugIns(application);
        ASSERT_GE(application.GetMovieWriters().Count(), 1);
        // The lists count from 1. The entry is first cast to the list's element type, because
        // dynamic_cast needs a pointer to a class with virtual functions to find out the real
        // kind.
        EXPECT_NE(dynamic_cast<TAVIMovieWriter*>(static_cast<TMovieWriter*>(application.GetMovieWriters().At(1))),
                  nullptr);
        EXPECT_NE(dynamic_cast<TAVIMovieWriter*>(application.GetDefaultMovieWriter()), nullptr);
        ASSERT_GE(application.GetMovieKinds().Count(), 1);
        EXPECT_NE(dynamic_cast<TAVIMovie*>(static_cast<TMovieRef*>(application.GetMovieKinds().At(1))), nullptr);
        FileSpecHolder file = Spec(path);
        EXPECT_NE(dynamic_cast<TAVIMovie*>(application.FindMovieKindForFile(*file)), nullptr);
        // A stored movie takes the AVI kind when its path is read.
        std::unique_ptr<TTokenObject> stored(NewSharedMovieRef());
        // NewSharedMovieRef returns the general token type; the cast gives access to the path and
        // the movie behind it.
        auto* shared = static_cast<TSharedMovieRef*>(stored.get());
        shared->SetPath(Str(path));
        EXPECT_NE(dynamic_cast<TAVIMovie*>(shared->GetMovie()), nullptr);
        EXPECT_EQ(shared->FrameAt(shared->GetEndTime()), 2);
    }
    // Lent before the libraries are loaded (no entry resolved), or not lent: no AVI kind.
    const TVideoEntryPoints unloaded{};
    TVideoServices early;
    early.entries = &unloaded;
    SetVideoServices(&early);
    EXPECT_EQ(NewAVIMovie(), nullptr);
    EXPECT_EQ(NewAVIMovieWriter(), nullptr);
    // Tests the second case, no services at all, and also drops the pointer to the local `early`
    // before it goes out of scope.
    SetVideoServices(nullptr);
    EXPECT_EQ(NewAVIMovie(), nullptr);
    EXPECT_EQ(NewAVIMovieWriter(), nullptr);
    // A new application is needed because the kinds are collected during the scan; it shows that
    // the scan copes with a null result from NewAVIMovie.
    TTessikApplication application("AVITest");
    imaging_test::ScanProgramPlugIns(application);
    for (int32_t i = 1; i <= application.GetMovieKinds().Count(); ++i)
        EXPECT_EQ(dynamic_cast<TAVIMovie*>(static_cast<TMovieRef*>(application.GetMovieKinds().At(i))), nullptr);
}

TEST_F(TAVIMovieTest, TheFileTypeIsAVIWithItsName) {
    TAVIMovie movie;
    KFileType type;
    // The movie fills in the caller's object, whose key, type and name are then checked
    // separately.
    movie.GetFileType(type, false);
    EXPECT_EQ(type.GetKey(), kAVIFileType);
    EXPECT_TRUE(type.HasType(0x41564900));
    TString255 name;
    type.GetName(name);
    EXPECT_STREQ(name.GetText(), "AVI movie");
}

} // namespace

} // namespace TAVIMovieTestFile
