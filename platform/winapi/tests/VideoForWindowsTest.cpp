// Tests of Video for Windows: the modules' entries, AVI files written through the AVIFile calls
// (Motion JPEG and full frames) and read back (records, frames, ffprobe), appending, sound from
// an AVI that ffmpeg makes, the compression dialog, saving with the registry's handler, DrawDib,
// the compressors, references and damaged files.
#include "platform/winapi/ComLibrary.h"
#include "platform/winapi/GdiScreen.h"
#include "platform/winapi/VideoForWindows.h"
#include "platform/winapi/tests/support/Tools.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace VideoForWindowsTestFile {

namespace {

using namespace tooltest;
using namespace windowtest;
using namespace winapi::testing;

// These sizes pin the layouts. The 56 bytes of AVICOMPRESSOPTIONS and the 48 of WAVEHDR hold only
// with 8-byte pointers, and the 108 and 140 only with one-byte characters in the name fields.
static_assert(sizeof(AVIFILEINFO) == 108);
static_assert(sizeof(AVISTREAMINFO) == 140);
static_assert(sizeof(AVICOMPRESSOPTIONS) == 56);
static_assert(sizeof(WAVEHDR) == 48);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
// 18 bytes means that no padding follows the last 16-bit field. ExpectSixteenBitPcm compares a
// stream's format size with this.
static_assert(sizeof(WAVEFORMATEX) == 18);

constexpr DWORD kMjpg = MakeFourCC('M', 'J', 'P', 'G');

/// The entries as the program resolves them, by name from the two modules.
struct Entries {
    // The fixture holds one load of each module for the length of a test. A test that unloads
    // `video` itself must set it to null, or TearDown would free it a second time.
    HMODULE aviFile = nullptr, video = nullptr;
    AVIFILEINITPROC fileInit;
    AVIFILEEXITPROC fileExit;
    AVIFILERELEASEPROC fileRelease;
    AVISAVEOPTIONSFREEPROC saveOptionsFree;
    AVISAVEOPTIONSPROC saveOptions;
    AVIFILEINFOPROC fileInfo;
    AVIFILEOPENPROC fileOpen;
    AVISAVEVPROC saveV;
    AVIFILEGETSTREAMPROC fileGetStream;
    AVISTREAMRELEASEPROC streamRelease;
    AVISTREAMSTARTPROC streamStart;
    AVISTREAMLENGTHPROC streamLength;
    AVISTREAMTIMETOSAMPLEPROC timeToSample;
    AVISTREAMGETFRAMEPROC getFrame;
    AVISTREAMREADFORMATPROC readFormat;
    AVISTREAMINFOPROC streamInfo;
    AVISTREAMGETFRAMEOPENPROC getFrameOpen;
    AVISTREAMSAMPLETOTIMEPROC sampleToTime;
    AVIFILECREATESTREAMPROC createStream;
    AVISTREAMSETFORMATPROC setFormat;
    AVIMAKECOMPRESSEDSTREAMPROC makeCompressed;
    AVISTREAMWRITEPROC write;
    AVISTREAMREADPROC read;
    DRAWDIBSETPALETTEPROC drawDibSetPalette;
    DRAWDIBOPENPROC drawDibOpen;
    DRAWDIBDRAWPROC drawDibDraw;
    ICOPENPROC icOpen;
    ICIMAGECOMPRESSPROC icImageCompress;
    ICCLOSEPROC icClose;
    ICSENDMESSAGEPROC icSendMessage;
    DRAWDIBCLOSEPROC drawDibClose;
};

// The entry's type is deduced from the member passed in, so each pointer is cast to exactly the
// type it is later called through. An unknown name leaves null in the member.
template <class F>
void Resolve(HMODULE module, const char* name, F& entry) {
    entry = reinterpret_cast<F>(GetProcAddress(module, name));
}

// Each test starts with both modules loaded, their entries resolved and AVIFile initialised once.
// It must release every file and stream it opens, because TearDown counts the objects still alive.
class VideoTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Entries& e = v;
        e.aviFile = LoadLibrary("AVIFIL32.DLL");
        e.video = LoadLibrary("MSVFW32.DLL");
        ASSERT_NE(nullptr, e.aviFile);
        ASSERT_NE(nullptr, e.video);
        // The names must match the modules' exports letter for letter. Entries that deal in text
        // or in records with names carry the ANSI suffix A, as in AVIFileOpenA.
        Resolve(e.aviFile, "AVIFileInit", e.fileInit);
        Resolve(e.aviFile, "AVIFileExit", e.fileExit);
        Resolve(e.aviFile, "AVIFileRelease", e.fileRelease);
        Resolve(e.aviFile, "AVISaveOptionsFree", e.saveOptionsFree);
        Resolve(e.aviFile, "AVISaveOptions", e.saveOptions);
        Resolve(e.aviFile, "AVIFileInfoA", e.fileInfo);
        Resolve(e.aviFile, "AVIFileOpenA", e.fileOpen);
        Resolve(e.aviFile, "AVISaveVA", e.saveV);
        Resolve(e.aviFile, "AVIFileGetStream", e.fileGetStream);
        Resolve(e.aviFile, "AVIStreamRelease", e.streamRelease);
        Resolve(e.aviFile, "AVIStreamStart", e.streamStart);
        Resolve(e.aviFile, "AVIStreamLength", e.streamLength);
        Resolve(e.aviFile, "AVIStreamTimeToSample", e.timeToSample);
        Resolve(e.aviFile, "AVIStreamGetFrame", e.getFrame);
        Resolve(e.aviFile, "AVIStreamReadFormat", e.readFormat);
        Resolve(e.aviFile, "AVIStreamInfoA", e.streamInfo);
        Resolve(e.aviFile, "AVIStreamGetFrameOpen", e.getFrameOpen);
        Resolve(e.aviFile, "AVIStreamSampleToTime", e.sampleToTime);
        Resolve(e.aviFile, "AVIFileCreateStreamA", e.createStream);
        Resolve(e.aviFile, "AVIStreamSetFormat", e.setFormat);
        Resolve(e.aviFile, "AVIMakeCompressedStream", e.makeCompressed);
        Resolve(e.aviFile, "AVIStreamWrite", e.write);
        Resolve(e.aviFile, "AVIStreamRead", e.read);
        Resolve(e.video, "DrawDibSetPalette", e.drawDibSetPalette);
        Resolve(e.video, "DrawDibOpen", e.drawDibOpen);
        Resolve(e.video, "DrawDibDraw", e.drawDibDraw);
        Resolve(e.video, "ICOpen", e.icOpen);
        Resolve(e.video, "ICImageCompress", e.icImageCompress);
        Resolve(e.video, "ICClose", e.icClose);
        Resolve(e.video, "ICSendMessage", e.icSendMessage);
        Resolve(e.video, "DrawDibClose", e.drawDibClose);
        // The one initialisation of each test, undone in TearDown. FileInitAndExitAreCounted
        // relies on the count being 1 when a test begins.
        v.fileInit();
    }
    void TearDown() override {
        v.fileExit();
        // Counted while the AVI module is still loaded, so a leaked file, stream or frame object
        // fails the test that left it.
        EXPECT_EQ(0u, winapi::LiveAviObjects());
        if (v.video) FreeLibrary(v.video);
        FreeLibrary(v.aviFile);
        WindowTest::TearDown();
    }
    Entries v;
    // Each test writes into its own scratch folder, which lets some of them list the names in it
    // to prove that nothing was left behind.
    ScratchFolder fFolder;
};

// Frames --------------------------------------------------------------------------------------------

constexpr int kWidth = 32, kHeight = 16;
constexpr size_t kRowBytes = kWidth * 3; // 96: already a multiple of 4

BITMAPINFOHEADER Header24(int width = kWidth, int height = kHeight) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    // Rows are padded to a multiple of four bytes: 32 pixels take 96 bytes as they are, while 2
    // pixels take 6 and are padded to 8.
    h.biSizeImage = DWORD(((width * 3 + 3) & ~3) * height);
    return h;
}

/// Frame `n`: smooth gradients that move with n (rows bottom-up, blue-green-red).
std::vector<uint8_t> Frame(int n) {
    std::vector<uint8_t> bits(kRowBytes * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Row 0 is the bottom of the picture, the order in which a DIB of positive height
            // stores its rows.
            uint8_t* p = &bits[size_t(y) * kRowBytes + size_t(x) * 3];
            // For frames 0 to 3 no value leaves the range of a byte: at n = 3 blue reaches 40 +
            // 124 + 60 = 224 and red falls to 200 - 93 - 90 = 17. From n = 4 red would wrap and
            // break the smooth gradient that the JPEG tolerances count on.
            p[0] = uint8_t(40 + x * 4 + n * 20);
            p[1] = uint8_t(60 + y * 8);
            p[2] = uint8_t(200 - x * 3 - n * 30);
        }
    return bits;
}

// Answers the largest difference between two bytes at the same place, or 0 for n = 0. The bytes
// are widened to int first so that a negative difference keeps its size.
int MaxDifference(const uint8_t* a, const uint8_t* b, size_t n) {
    int worst = 0;
    for (size_t i = 0; i < n; ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

/// A new video stream of `rate` frames per second in a file opened for writing.
PAVISTREAM NewVideoStream(const Entries& v, PAVIFILE file, DWORD rate) {
    AVISTREAMINFO info{};
    info.fccType = streamtypeVIDEO;
    // The frame rate is dwRate / dwScale, so with a scale of 1 the rate is plain frames per
    // second.
    info.dwScale = 1;
    info.dwRate = rate;
    info.dwSuggestedBufferSize = DWORD(kRowBytes * kHeight);
    info.rcFrame = {0, 0, kWidth, kHeight};
    PAVISTREAM stream = nullptr;
    // Failure is answered as null and the error code is dropped. On success the caller holds a
    // reference and has to release it.
    return v.createStream(file, &stream, &info) == AVIERR_OK ? stream : nullptr;
}

/// Writes `frames` frames of 32 × 16 at 15 per second through a compressor (`handler`).
HRESULT WriteMovie(const Entries& v, const std::string& path, DWORD handler, int frames, DWORD quality = 9000) {
    PAVIFILE file = nullptr;
    HRESULT r = v.fileOpen(&file, path.c_str(), OF_CREATE | OF_WRITE, nullptr);
    if (r != AVIERR_OK) return r;
    PAVISTREAM raw = NewVideoStream(v, file, 15), compressed = nullptr;
    // From here each step runs only while `r` is still AVIERR_OK. A failure skips the rest but
    // still reaches the releases at the end, so no object is left over.
    r = raw ? AVIERR_OK : AVIERR_ERROR;
    AVICOMPRESSOPTIONS options{};
    options.fccType = streamtypeVIDEO;
    options.fccHandler = handler;
    options.dwQuality = quality;
    // The compressed stream stands in front of the raw one: it takes plain 24-bit frames and the
    // file receives them encoded by `handler`.
    if (r == AVIERR_OK) r = v.makeCompressed(&compressed, raw, &options, nullptr);
    BITMAPINFOHEADER h = Header24();
    // The format given is that of the frames handed in, not of the stored ones, and it has to be
    // set before the first write.
    if (r == AVIERR_OK) r = v.setFormat(compressed, 0, &h, sizeof h);
    for (int n = 0; n < frames && r == AVIERR_OK; ++n) {
        std::vector<uint8_t> bits = Frame(n);
        // Writes one sample at position n, marked as a key frame.
        r = v.write(compressed, n, 1, bits.data(), LONG(bits.size()), AVIIF_KEYFRAME, nullptr, nullptr);
    }
    // The streams are released before the file they belong to. Either may still be null if an
    // earlier step failed.
    if (compressed) v.streamRelease(compressed);
    if (raw) v.streamRelease(raw);
    v.fileRelease(file);
    return r;
}

/// The stored bytes of every sample of a file's first video stream.
std::vector<std::string> StoredSamples(const Entries& v, const std::string& path) {
    // Stays empty when the file or its video stream cannot be opened, so callers check the count
    // before they index it.
    std::vector<std::string> samples;
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    if (v.fileOpen(&file, path.c_str(), OF_READ, nullptr) != AVIERR_OK) return samples;
    if (v.fileGetStream(file, &stream, streamtypeVIDEO, 0) == AVIERR_OK) {
        for (LONG i = 0; i < v.streamLength(stream); ++i) {
            LONG bytes = 0;
            // Without a buffer the call only reports the sample's size; the second read then
            // fetches that many bytes. They come as stored, so a Motion JPEG sample is still
            // compressed.
            v.read(stream, i, 1, nullptr, 0, &bytes, nullptr);
            std::string sample(size_t(bytes), 0);
            v.read(stream, i, 1, sample.data(), bytes, nullptr, nullptr);
            samples.push_back(sample);
        }
        v.streamRelease(stream);
    }
    v.fileRelease(file);
    return samples;
}

/// Opens `path` and answers the file and its first video stream.
void OpenFirstVideo(const Entries& v, const std::string& path, PAVIFILE& file, PAVISTREAM& stream) {
    // ASSERT macros need a function that returns void, which is why the results come back through
    // references. The caller gets one reference to the file and one to the stream and releases
    // both.
    ASSERT_EQ(AVIERR_OK, v.fileOpen(&file, path.c_str(), OF_READ, nullptr));
    ASSERT_EQ(AVIERR_OK, v.fileGetStream(file, &stream, streamtypeVIDEO, 0));
}

/// The stream's format and record say 16-bit PCM of `channels` at `rate` samples a second.
void ExpectSixteenBitPcm(const Entries& v, PAVISTREAM stream, WORD channels, DWORD rate) {
    LONG size = 0;
    // A null buffer asks for the size of the format, which the second call then uses as the
    // buffer's capacity.
    ASSERT_EQ(AVIERR_OK, v.readFormat(stream, 0, nullptr, &size));
    ASSERT_EQ(LONG(sizeof(WAVEFORMATEX)), size);
    WAVEFORMATEX format{};
    ASSERT_EQ(AVIERR_OK, v.readFormat(stream, 0, &format, &size));
    EXPECT_EQ(WAVE_FORMAT_PCM, format.wFormatTag);
    EXPECT_EQ(channels, format.nChannels);
    EXPECT_EQ(rate, format.nSamplesPerSec);
    // A block is one 16-bit sample for each channel: 2 bytes for mono, 4 for stereo. The stream's
    // record must give the same figure as its sample size.
    EXPECT_EQ(channels * 2, format.nBlockAlign);
    EXPECT_EQ(16, format.wBitsPerSample);
    AVISTREAMINFO info{};
    ASSERT_EQ(AVIERR_OK, v.streamInfo(stream, &info, sizeof info));
    EXPECT_EQ(DWORD(channels * 2), info.dwSampleSize);
    // Only the quotient matters: 8000/1 and 16000/2 describe the same rate.
    EXPECT_EQ(double(rate), double(info.dwRate) / info.dwScale);
}

// The modules ---------------------------------------------------------------------------------------

TEST_F(VideoTest, TheModulesAnswerEveryEntryByName) {
    struct Case {
        const char* module;
        const char* entry;
    };
    const Case kCases[] = {
        {"AVIFIL32.DLL", "AVIFileInit"},        {"AVIFIL32.DLL", "AVIFileExit"},
        {"AVIFIL32.DLL", "AVIFileRelease"},     {"AVIFIL32.DLL", "AVISaveOptionsFree"},
        {"AVIFIL32.DLL", "AVISaveOptions"},     {"AVIFIL32.DLL", "AVIFileInfoA"},
        {"AVIFIL32.DLL", "AVIFileOpenA"},       {"AVIFIL32.DLL", "AVISaveVA"},
        {"AVIFIL32.DLL", "AVIFileGetStream"},   {"AVIFIL32.DLL", "AVIStreamRelease"},
        {"AVIFIL32.DLL", "AVIStreamStart"},     {"AVIFIL32.DLL", "AVIStreamLength"},
        {"AVIFIL32.DLL", "AVIStreamTimeToSample"}, {"AVIFIL32.DLL", "AVIStreamGetFrame"},
        {"AVIFIL32.DLL", "AVIStreamReadFormat"}, {"AVIFIL32.DLL", "AVIStreamInfoA"},
        {"AVIFIL32.DLL", "AVIStreamGetFrameOpen"}, {"AVIFIL32.DLL", "AVIStreamSampleToTime"},
        {"AVIFIL32.DLL", "AVIFileCreateStreamA"}, {"AVIFIL32.DLL", "AVIStreamSetFormat"},
        {"AVIFIL32.DLL", "AVIMakeCompressedStream"}, {"AVIFIL32.DLL", "AVIStreamWrite"},
        {"AVIFIL32.DLL", "AVIStreamRead"},      {"MSVFW32.DLL", "DrawDibSetPalette"},
        {"MSVFW32.DLL", "DrawDibOpen"},         {"MSVFW32.DLL", "DrawDibDraw"},
        {"MSVFW32.DLL", "ICOpen"},              {"MSVFW32.DLL", "ICImageCompress"},
        {"MSVFW32.DLL", "ICClose"},             {"MSVFW32.DLL", "ICSendMessage"},
        {"MSVFW32.DLL", "DrawDibClose"},
    };
    for (const Case& c : kCases) {
        // Every load is paired with a free, so the fixture's own load remains and its entries stay
        // valid.
        HMODULE module = LoadLibrary(c.module);
        ASSERT_NE(nullptr, module) << c.module;
        EXPECT_NE(nullptr, GetProcAddress(module, c.entry)) << c.module << " " << c.entry;
        FreeLibrary(module);
    }
    // Each module answers only for its own entries: a DrawDib name is unknown to AVIFIL32 and an
    // AVIFile name to MSVFW32.
    EXPECT_EQ(nullptr, GetProcAddress(v.aviFile, "DrawDibDraw"));
    EXPECT_EQ(nullptr, GetProcAddress(v.video, "AVIFileOpenA"));
}

TEST_F(VideoTest, FileInitAndExitAreCounted) {
    unsigned before = winapi::AviFileInitCount();
    EXPECT_EQ(1u, before);
    // Calls nest: two more raise the count from 1 to 3, and two exits bring it back to the
    // fixture's own 1.
    v.fileInit();
    v.fileInit();
    EXPECT_EQ(before + 2, winapi::AviFileInitCount());
    v.fileExit();
    v.fileExit();
    EXPECT_EQ(before, winapi::AviFileInitCount());
}

// Writing and reading --------------------------------------------------------------------------------

TEST_F(VideoTest, AMotionJpegMovieReopensWithItsRecordsAndFrames) {
    std::string path = fFolder / "movie.avi";
    ASSERT_EQ(AVIERR_OK, WriteMovie(v, path, kMjpg, 3));
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIERR_OK, v.fileOpen(&file, path.c_str(), OF_READ, nullptr));
    AVIFILEINFO info{};
    ASSERT_EQ(AVIERR_OK, v.fileInfo(file, &info, sizeof info));
    EXPECT_EQ(32u, info.dwWidth);
    EXPECT_EQ(16u, info.dwHeight);
    EXPECT_EQ(1u, info.dwStreams);
    // The file's record gives the rate as 1,000,000 over the microseconds of a frame. For 15
    // frames a second that is 66666.7, so the scale may be one off, while the stream's record
    // below keeps 15/1 exactly.
    EXPECT_EQ(1000000u, info.dwRate);
    EXPECT_NEAR(1000000.0 / 15, double(info.dwScale), 1.0);
    EXPECT_EQ(3u, info.dwLength);

    PAVISTREAM stream = nullptr;
    // Type 0 accepts any kind of stream, so this is simply the first one in the file.
    ASSERT_EQ(AVIERR_OK, v.fileGetStream(file, &stream, 0, 0));
    AVISTREAMINFO s{};
    ASSERT_EQ(AVIERR_OK, v.streamInfo(stream, &s, sizeof s));
    EXPECT_EQ(streamtypeVIDEO, s.fccType);
    EXPECT_EQ(kMjpg, s.fccHandler);
    EXPECT_EQ(15u, s.dwRate);
    EXPECT_EQ(1u, s.dwScale);
    EXPECT_EQ(3u, s.dwLength);
    // A sample size of 0 says that samples differ in length, as compressed frames do.
    EXPECT_EQ(0u, s.dwSampleSize);
    EXPECT_EQ(0, v.streamStart(stream));
    EXPECT_EQ(3, v.streamLength(stream));

    PGETFRAME frames = v.getFrameOpen(stream, nullptr);
    ASSERT_NE(nullptr, frames);
    for (int n : {0, 1, 2, 0}) { // back to the start after the end
        auto* dib = static_cast<uint8_t*>(v.getFrame(frames, n));
        ASSERT_NE(nullptr, dib) << n;
        BITMAPINFOHEADER h;
        // A frame comes as a packed DIB: the header first and the pixels biSize bytes further on.
        std::memcpy(&h, dib, sizeof h);
        EXPECT_EQ(32, h.biWidth);
        EXPECT_EQ(16, h.biHeight);
        EXPECT_EQ(24, h.biBitCount);
        std::vector<uint8_t> expected = Frame(n);
        // JPEG is lossy, so each byte may be up to 16 away from the frame that was written.
        EXPECT_LE(MaxDifference(dib + h.biSize, expected.data(), expected.size()), 16) << n;
    }
    // The movie has samples 0 to 2, so the first position past its end gives null.
    EXPECT_EQ(nullptr, v.getFrame(frames, 3));
    // The release answers the references left, so 0 + 1 is expected here. The frame object needs
    // no release of its own; it goes with the stream.
    EXPECT_EQ(1u, v.streamRelease(stream) + 1); // the last reference of the stream
    EXPECT_EQ(0u, v.fileRelease(file));

    // Skips only what follows: the checks above have run and everything is released by now, also
    // on a machine without ffprobe.
    if (!HasTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
    std::string probe = Capture("ffprobe -v error -count_frames -show_entries "
                                "stream=codec_name,codec_type,width,height,r_frame_rate,nb_read_frames -of compact " +
                                Quoted(path));
    // An independent reader must see the same movie; nb_read_frames is the number of frames it
    // really decoded.
    EXPECT_EQ("stream|codec_name=mjpeg|codec_type=video|width=32|height=16|r_frame_rate=15/1|nb_read_frames=3\n",
              probe);
}

TEST_F(VideoTest, AWrittenFileRecordsItsFrameTimeRoundedToTheMicrosecond) {
    struct Case {
        DWORD scale, rate, microseconds;
    };
    // 1001/30000 s is 33366.7 microseconds, 1/15 s 66666.7; 1/10 s is exact.
    const Case kCases[] = {{1001, 30000, 33367}, {1, 15, 66667}, {1, 10, 100000}};
    for (const Case& c : kCases) {
        std::string path = fFolder / "rounded.avi";
        PAVIFILE file = nullptr;
        ASSERT_EQ(AVIERR_OK, v.fileOpen(&file, path.c_str(), OF_CREATE | OF_WRITE, nullptr));
        AVISTREAMINFO info{};
        info.fccType = streamtypeVIDEO;
        info.dwScale = c.scale;
        info.dwRate = c.rate;
        info.rcFrame = {0, 0, kWidth, kHeight};
        PAVISTREAM stream = nullptr;
        ASSERT_EQ(AVIERR_OK, v.createStream(file, &stream, &info));
        BITMAPINFOHEADER h = Header24();
        ASSERT_EQ(AVIERR_OK, v.setFormat(stream, 0, &h, sizeof h));
        std::vector<uint8_t> bits = Frame(0);
        ASSERT_EQ(AVIERR_OK, v.write(stream, 0, 1, bits.data(), LONG(bits.size()), AVIIF_KEYFRAME, nullptr, nullptr));
        // The stream and then the file are released before the path is opened again, so that the
        // reading below sees the finished file.
        v.streamRelease(stream);
        v.fileRelease(file);

        ASSERT_EQ(AVIERR_OK, v.fileOpen(&file, path.c_str(), OF_READ, nullptr));
        AVIFILEINFO read{};
        ASSERT_EQ(AVIERR_OK, v.fileInfo(file, &read, sizeof read));
        EXPECT_EQ(1000000u, read.dwRate);
        EXPECT_EQ(c.microseconds, read.dwScale) << c.rate << "/" << c.scale;
        v.fileRelease(file);
    }
}

TEST_F(VideoTest, FullFramesComeBackExactly) {
    // Both handlers mean uncompressed frames, so both must give back exactly what was written.
    for (DWORD handler : {comptypeDIB, DWORD(0)}) {
        std::string path = fFolder / "full.avi";
        ASSERT_EQ(AVIERR_OK, WriteMovie(v, path, handler, 3));
        PAVIFILE file = nullptr;
        ASSERT_EQ(AVIERR_OK, v.fileOpen(&file, path.c_str(), OF_READ, nullptr));
        PAVISTREAM stream = nullptr;
        ASSERT_EQ(AVIERR_OK, v.fileGetStream(file, &stream, streamtypeVIDEO, 0));
        LONG size = 0;
        ASSERT_EQ(AVIERR_OK, v.readFormat(stream, 0, nullptr, &size));
        // A 24-bit format has no colour table, so nothing follows the header.
        EXPECT_EQ(LONG(sizeof(BITMAPINFOHEADER)), size);
        BITMAPINFOHEADER format{};
        ASSERT_EQ(AVIERR_OK, v.readFormat(stream, 0, &format, &size));
        EXPECT_EQ(BI_RGB, format.biCompression);
        EXPECT_EQ(24, format.biBitCount);
        // This constant is passed where a pointer to the wanted format could stand and leaves the
        // choice of format to the library.
        PGETFRAME frames = v.getFrameOpen(stream, AVIGETFRAMEF_BESTDISPLAYFMT);
        ASSERT_NE(nullptr, frames);
        for (int n = 0; n < 3; ++n) {
            auto* dib = static_cast<uint8_t*>(v.getFrame(frames, n));
            ASSERT_NE(nullptr, dib);
            std::vector<uint8_t> expected = Frame(n);
            // No tolerance here, unlike for Motion JPEG: the decoded frame and the stored sample
            // must both equal the source byte for byte.
            EXPECT_EQ(0, std::memcmp(dib + sizeof(BITMAPINFOHEADER), expected.data(), expected.size())) << n;
            std::vector<uint8_t> stored(expected.size());
            LONG bytes = 0, count = 0;
            ASSERT_EQ(AVIERR_OK, v.read(stream, n, 1, stored.data(), LONG(stored.size()), &bytes, &count));
            EXPECT_EQ(LONG(expected.size()), bytes);
            EXPECT_EQ(1, count);
            EXPECT_EQ(expected, stored);
        }
        v.streamRelease(stream);
        v.fileRelease(file);
    }
}

TEST_F(VideoTest, TimesAndSamplesConvertAtTheStreamsRate) {
    std::string path = fFolder / "times.avi";
    ASSERT_EQ(AVIERR_OK, WriteMovie(v, path, comptypeDIB, 3));
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIERR_OK, v.fileOpen(&file, path.c_str(), OF_READ, nullptr));
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIERR_OK, v.fileGetStream(file, &stream, streamtypeVIDEO, 0));
    struct Case {
        LONG time, sample;
    };
    // At 15 a second a sample lasts 66.67 ms, and a time belongs to the sample being shown: 133 ms
    // is still in sample 1 and 134 ms is in sample 2. Second 1 gives sample 15, though the movie
    // has only three, so the result is not held to its length.
    for (const Case& c : {Case{0, 0}, Case{66, 0}, Case{67, 1}, Case{133, 1}, Case{134, 2}, Case{1000, 15}})
        EXPECT_EQ(c.sample, v.timeToSample(stream, c.time)) << c.time;
    // Times are rounded up: sample 2 starts at 133.33 ms and answers 134. Rounded to the nearest
    // it would be 133, which converts back to sample 1.
    for (const Case& c : {Case{0, 0}, Case{67, 1}, Case{134, 2}, Case{1000, 15}})
        EXPECT_EQ(c.time, v.sampleToTime(stream, c.sample)) << c.sample;
    v.streamRelease(stream);
    v.fileRelease(file);
}

TEST_F(VideoTest, AppendingKeepsTheSamplesAndAddsACompressedFrame) {
    std::string path = fFolder / "append.avi";
    ASSERT_EQ(AVIERR_OK, WriteMovie(v, path, kMjpg, 3));
    std::vector<std::string> before = StoredSamples(v, path);
    ASSERT_EQ(3u, before.size());

    // As the movie writer appends: the raw stream and a compressor of its own.
    PAVIFILE file = nullptr;
    // OF_WRITE without OF_CREATE keeps what the file holds and allows more to be added.
    ASSERT_EQ(AVIERR_OK, v.fileOpen(&file, path.c_str(), OF_WRITE, nullptr));
    PAVISTREAM raw = nullptr;
    // This stream has no compressor in front of it, so the bytes written to it must already be in
    // the stored format.
    ASSERT_EQ(AVIERR_OK, v.fileGetStream(file, &raw, streamtypeVIDEO, 0));
    HIC compressor = v.icOpen(MakeFourCC('V', 'I', 'D', 'C'), kMjpg, ICMODE_COMPRESS);
    ASSERT_NE(nullptr, compressor);
    // The writer's stored parameters are such a state block.
    std::vector<uint8_t> state(static_cast<size_t>(v.icSendMessage(compressor, ICM_GETSTATE, 0, 0)));
    ASSERT_FALSE(state.empty());
    v.icSendMessage(compressor, ICM_GETSTATE, uintptr_t(state.data()), state.size());
    EXPECT_EQ(LRESULT(state.size()), v.icSendMessage(compressor, ICM_SETSTATE, uintptr_t(state.data()), state.size()));
    BITMAPINFOHEADER h = Header24();
    std::vector<uint8_t> bits = Frame(3);
    LONG size = 0;
    // The result is a global memory block: a header followed at once by the compressed picture.
    // `size` receives the picture's length without the header.
    HANDLE image = v.icImageCompress(compressor, 0, reinterpret_cast<BITMAPINFO*>(&h), bits.data(), nullptr, 9000, &size);
    ASSERT_NE(nullptr, image);
    auto* packed = static_cast<uint8_t*>(GlobalLock(image));
    BITMAPINFOHEADER out;
    std::memcpy(&out, packed, sizeof out);
    EXPECT_EQ(kMjpg, out.biCompression);
    EXPECT_EQ(DWORD(size), out.biSizeImage);
    // Position 3 follows the three samples already there, numbered 0 to 2.
    EXPECT_EQ(AVIERR_OK, v.write(raw, 3, 1, packed + out.biSize, size, AVIIF_KEYFRAME, nullptr, nullptr));
    // `packed` points into the locked block, so unlocking and freeing have to wait until the
    // sample is written.
    GlobalUnlock(image);
    GlobalFree(image);
    EXPECT_EQ(ICERR_OK, v.icClose(compressor));
    v.streamRelease(raw);
    v.fileRelease(file);

    std::vector<std::string> after = StoredSamples(v, path);
    ASSERT_EQ(4u, after.size());
    // Byte equality shows that the old frames were carried over as stored. Decoding and encoding
    // them again would be likely to change them.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(before[i], after[i]) << i;
    EXPECT_EQ(size_t(size), after[3].size());
}

TEST_F(VideoTest, AFailedWriteLeavesTheOldFileAsItWas) {
    std::string path = fFolder / "keep.avi";
    ASSERT_EQ(AVIERR_OK, WriteMovie(v, path, comptypeDIB, 1));
    std::string old = ReadFile(path);
    // A format no muxer takes: the new file cannot be written.
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIERR_OK, v.fileOpen(&file, path.c_str(), OF_CREATE | OF_WRITE, nullptr));
    PAVISTREAM stream = NewVideoStream(v, file, 15);
    ASSERT_NE(nullptr, stream);
    BITMAPINFOHEADER h = Header24();
    h.biCompression = MakeFourCC('Z', 'Z', 'Z', '9');
    // Setting the format, writing the sample and releasing the file all report success here, so
    // the outcome can be told only from the folder afterwards.
    ASSERT_EQ(AVIERR_OK, v.setFormat(stream, 0, &h, sizeof h));
    char sample[4] = {1, 2, 3, 4};
    ASSERT_EQ(AVIERR_OK, v.write(stream, 0, 1, sample, sizeof sample, AVIIF_KEYFRAME, nullptr, nullptr));
    v.streamRelease(stream);
    EXPECT_EQ(0u, v.fileRelease(file));
    // The old content must survive, and the folder must hold no other name, such as a half-written
    // temporary file.
    EXPECT_EQ(old, ReadFile(path));
    EXPECT_EQ(std::vector<std::string>{"keep.avi"}, fFolder.Names());
}

TEST_F(VideoTest, SoundComesBackAsPcm) {
    if (!HasTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    std::string avi = fFolder / "sound.avi", raw = fFolder / "sound.raw";
    const std::string source = " -f lavfi -i sine=frequency=440:sample_rate=8000:duration=0.25 ";
    ASSERT_EQ(0, std::system(("ffmpeg -v error -y" + source + "-c:a pcm_s16le " + Quoted(avi)).c_str()));
    // The same tone is also written without a container, as the bytes to expect: 0.25 s at 8000
    // samples a second is 2000 samples, or 4000 bytes.
    ASSERT_EQ(0, std::system(("ffmpeg -v error -y" + source + "-f s16le " + Quoted(raw)).c_str()));
    std::string expected = ReadFile(raw);
    ASSERT_EQ(4000u, expected.size());

    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIERR_OK, v.fileOpen(&file, avi.c_str(), OF_READ, nullptr));
    PAVISTREAM stream = nullptr;
    // There is only one audio stream, so index 1 finds nothing and the pointer stays null.
    EXPECT_EQ(AVIERR_NODATA, v.fileGetStream(file, &stream, streamtypeAUDIO, 1));
    EXPECT_EQ(nullptr, stream);
    ASSERT_EQ(AVIERR_OK, v.fileGetStream(file, &stream, streamtypeAUDIO, 0));
    ExpectSixteenBitPcm(v, stream, 1, 8000);
    EXPECT_EQ(2000, v.streamLength(stream));
    // Read in pieces as the sound player does, one of them cut short by the end.
    std::string sound;
    for (LONG at = 0; at < 2000; at += 768) {
        std::string piece(768 * 2, 0);
        LONG bytes = 0, samples = 0;
        ASSERT_EQ(AVIERR_OK, v.read(stream, at, 768, piece.data(), LONG(piece.size()), &bytes, &samples));
        // The pieces start at 0, 768 and 1536; the last one has only 2000 - 1536 = 464 samples
        // left.
        EXPECT_EQ(std::min<LONG>(768, 2000 - at), samples);
        // Only the bytes delivered are kept, or the short last piece would add zeros to the end.
        sound += piece.substr(0, size_t(bytes));
    }
    EXPECT_EQ(expected, sound);
    // A single byte cannot hold a 2-byte sample, and the call must say so instead of delivering a
    // part.
    char small[1];
    EXPECT_EQ(AVIERR_BUFFERTOOSMALL, v.read(stream, 0, 1, small, sizeof small, nullptr, nullptr));
    v.streamRelease(stream);
    v.fileRelease(file);
}

TEST_F(VideoTest, SavingWithoutOptionsCopiesPictureAndSound) {
    if (!HasTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    std::string avi = fFolder / "both.avi", copy = fFolder / "both-copy.avi";
    // 0.3 s gives 3 pictures at 10 a second and 2400 sound samples at 8000 a second, the figures
    // checked below.
    ASSERT_EQ(0, std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=32x16:rate=10:duration=0.3 "
                              "-f lavfi -i sine=frequency=440:sample_rate=8000:duration=0.3 "
                              "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le " +
                              Quoted(avi))
                                 .c_str()));
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIERR_OK, v.fileOpen(&file, avi.c_str(), OF_READ, nullptr));
    PAVISTREAM streams[2] = {};
    // With type 0 the index counts the streams of every kind: 0 is the picture and 1 the sound.
    ASSERT_EQ(AVIERR_OK, v.fileGetStream(file, &streams[0], 0, 0));
    ASSERT_EQ(AVIERR_OK, v.fileGetStream(file, &streams[1], 0, 1));
    // No handler, no progress callback and no options: both streams are copied as they are.
    ASSERT_EQ(AVIERR_OK, v.saveV(copy.c_str(), nullptr, nullptr, 2, streams, nullptr));
    PAVIFILE copied = nullptr;
    ASSERT_EQ(AVIERR_OK, v.fileOpen(&copied, copy.c_str(), OF_READ, nullptr));
    PAVISTREAM again[2] = {};
    ASSERT_EQ(AVIERR_OK, v.fileGetStream(copied, &again[0], streamtypeVIDEO, 0));
    ASSERT_EQ(AVIERR_OK, v.fileGetStream(copied, &again[1], streamtypeAUDIO, 0));
    // The same pictures (the copy stores its rows bottom-up) and the same sound.
    PGETFRAME before = v.getFrameOpen(streams[0], nullptr), after = v.getFrameOpen(again[0], nullptr);
    ASSERT_EQ(3, v.streamLength(again[0]));
    for (LONG n = 0; n < 3; ++n) {
        auto* a = static_cast<uint8_t*>(v.getFrame(before, n));
        auto* b = static_cast<uint8_t*>(v.getFrame(after, n));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(0, std::memcmp(a + sizeof(BITMAPINFOHEADER), b + sizeof(BITMAPINFOHEADER), kRowBytes * kHeight));
    }
    // Reads a whole sound stream in two steps, first the size and then the bytes.
    // AVISTREAMREAD_CONVENIENT leaves the amount to the stream, and the 4800 bytes checked below
    // show that here it is all of it.
    auto sound = [&](PAVISTREAM stream) {
        LONG bytes = 0;
        v.read(stream, 0, AVISTREAMREAD_CONVENIENT, nullptr, 0, &bytes, nullptr);
        std::string out(size_t(bytes), 0);
        v.read(stream, 0, AVISTREAMREAD_CONVENIENT, out.data(), bytes, nullptr, nullptr);
        return out;
    };
    EXPECT_EQ(4800u, sound(streams[1]).size()); // 2400 samples of 2 bytes
    EXPECT_EQ(sound(streams[1]), sound(again[1]));
    // Releasing the streams also frees the two frame objects opened on them.
    for (PAVISTREAM s : {streams[0], streams[1], again[0], again[1]}) v.streamRelease(s);
    v.fileRelease(file);
    v.fileRelease(copied);
}

TEST_F(VideoTest, APaletteMovieKeepsItsColourTable) {
    std::string path = fFolder / "palette.avi";
    // The colour table has to follow the header directly, because setFormat takes both as one
    // block: 40 + 4 * 4 = 56 bytes.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[4];
    } format{};
    format.header = Header24(4, 2);
    format.header.biBitCount = 8;
    // Only four of the 256 possible colours are given, so the table in the file is a short one.
    format.header.biClrUsed = 4;
    format.header.biSizeImage = 8;
    // The entries are in the order blue, green, red, so {255, 0, 0, 0} is blue.
    const RGBQUAD kColors[4] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {10, 20, 30, 0}};
    std::memcpy(format.colors, kColors, sizeof kColors);
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIERR_OK, v.fileOpen(&file, path.c_str(), OF_CREATE | OF_WRITE, nullptr));
    PAVISTREAM stream = NewVideoStream(v, file, 10);
    ASSERT_NE(nullptr, stream);
    ASSERT_EQ(AVIERR_OK, v.setFormat(stream, 0, &format, sizeof format));
    // One index per pixel with the bottom row first; a row of 4 bytes needs no padding.
    const uint8_t rows[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    ASSERT_EQ(AVIERR_OK, v.write(stream, 0, 1, const_cast<uint8_t*>(rows), sizeof rows, AVIIF_KEYFRAME, nullptr, nullptr));
    v.streamRelease(stream);
    v.fileRelease(file);

    PAVIFILE reopened = nullptr;
    OpenFirstVideo(v, path, reopened, stream);
    PGETFRAME best = v.getFrameOpen(stream, AVIGETFRAMEF_BESTDISPLAYFMT);
    auto* dib = static_cast<uint8_t*>(v.getFrame(best, 0));
    ASSERT_NE(nullptr, dib);
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    EXPECT_EQ(8, h.biBitCount);
    EXPECT_EQ(0, std::memcmp(dib + h.biSize, kColors, sizeof kColors));
    // The decoded frame carries a table of all 256 entries, so its pixels start 1024 bytes after
    // the header, although only four colours were stored.
    EXPECT_EQ(0, std::memcmp(dib + h.biSize + 256 * 4, rows, sizeof rows));
    BITMAPINFOHEADER wanted = Header24(4, 2);
    // Asking for a 24-bit format makes the library look each index up in the table.
    PGETFRAME colours = v.getFrameOpen(stream, &wanted);
    auto* full = static_cast<uint8_t*>(v.getFrame(colours, 0));
    ASSERT_NE(nullptr, full);
    // The bottom row's indices 0, 1, 2, 3 as colours: black, blue, green and the mixed one, three
    // bytes each.
    const uint8_t kFirstRow[12] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 10, 20, 30};
    EXPECT_EQ(0, std::memcmp(full + sizeof(BITMAPINFOHEADER), kFirstRow, sizeof kFirstRow));
    v.streamRelease(stream);
    v.fileRelease(reopened);
}

TEST_F(VideoTest, CompressedSoundIsDecodedToSixteenBitPcm) {
    if (!HasTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    std::string avi = fFolder / "mp2.avi";
    // The tone is turned into stereo, which gives the two channels expected below.
    ASSERT_EQ(0, std::system(("ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=16000:duration=0.5 "
                              "-ac 2 -c:a mp2 " +
                              Quoted(avi))
                                 .c_str()));
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIERR_OK, v.fileOpen(&file, avi.c_str(), OF_READ, nullptr));
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIERR_OK, v.fileGetStream(file, &stream, streamtypeAUDIO, 0));
    ExpectSixteenBitPcm(v, stream, 2, 16000);
    AVISTREAMINFO info{};
    ASSERT_EQ(AVIERR_OK, v.streamInfo(stream, &info, sizeof info));
    EXPECT_EQ(0u, info.fccHandler) << "no longer the compressed sound's";
    // 0.5 s at 16000 samples a second is 8000. An MP2 frame holds 1152 samples, so the allowance
    // covers about one whole frame.
    EXPECT_NEAR(8000, v.streamLength(stream), 1200); // the encoder's frames round the length
    v.streamRelease(stream);
    v.fileRelease(file);
}

TEST_F(VideoTest, FilesThatAreNoAviFilesAreRefused) {
    struct Case {
        std::string bytes;
        HRESULT result;
    };
    // Writes a number as the four little-endian bytes of a RIFF size: le(100) is 64 00 00 00 in
    // hexadecimal.
    auto le = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // The cases get further into the format one by one: no bytes at all, a RIFF file of another
    // kind, an AVI file that ends after its name, and then damaged lists.
    const Case kCases[] = {
        {"", AVIERR_BADFORMAT},
        {"RIFF" + le(4) + "WAVE", AVIERR_BADFORMAT},
        {"RIFF" + le(100) + "AVI ", AVIERR_BADFORMAT},
        // A header list claiming more than the file holds.
        {"RIFF" + le(100) + "AVI LIST" + le(4000) + "hdrl", AVIERR_BADFORMAT},
        // A main header cut short.
        {"RIFF" + le(100) + "AVI LIST" + le(16) + "hdrlavih" + le(4) + "abcd", AVIERR_BADFORMAT},
    };
    for (const Case& c : kCases) {
        std::string path = fFolder / "bad.avi";
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        PAVIFILE file = reinterpret_cast<PAVIFILE>(uintptr_t(1)); // cleared on failure
        EXPECT_EQ(c.result, v.fileOpen(&file, path.c_str(), OF_READ, nullptr)) << c.bytes.size();
        EXPECT_EQ(nullptr, file);
    }
    PAVIFILE file = nullptr;
    // A file that cannot be opened is told apart from one with bad content. For a new file in a
    // folder that does not exist, the error comes at the opening and not only when it is closed.
    EXPECT_EQ(AVIERR_FILEOPEN, v.fileOpen(&file, (fFolder / "missing.avi").c_str(), OF_READ, nullptr));
    EXPECT_EQ(AVIERR_FILEOPEN, v.fileOpen(&file, (fFolder / "no/such/folder.avi").c_str(), OF_CREATE | OF_WRITE, nullptr));
}

TEST_F(VideoTest, ReleasesAnswerTheReferencesLeftAndTheLastFreesTheFrames) {
    std::string path = fFolder / "refs.avi";
    ASSERT_EQ(AVIERR_OK, WriteMovie(v, path, comptypeDIB, 2));
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIERR_OK, v.fileOpen(&file, path.c_str(), OF_READ, nullptr));
    PAVISTREAM a = nullptr, b = nullptr;
    ASSERT_EQ(AVIERR_OK, v.fileGetStream(file, &a, streamtypeVIDEO, 0));
    // Asking for any type at index 0 finds the same stream, so the answer is the same pointer with
    // one more reference.
    ASSERT_EQ(AVIERR_OK, v.fileGetStream(file, &b, 0, 0));
    EXPECT_EQ(a, b) << "one stream, two references";
    // The frame objects are not closed by the test; they have to live until the last reference to
    // the stream is gone.
    ASSERT_NE(nullptr, v.getFrameOpen(a, nullptr));
    ASSERT_NE(nullptr, v.getFrameOpen(a, nullptr));
    EXPECT_EQ(4u, winapi::LiveAviObjects()); // file, stream, two frame objects
    // Two references were handed out, so one is left and the stream stays usable through `b`.
    EXPECT_EQ(1u, v.streamRelease(a));
    EXPECT_EQ(1u, v.fileRelease(file)); // the stream still holds the file
    EXPECT_EQ(4u, winapi::LiveAviObjects());
    EXPECT_EQ(0u, v.streamRelease(b)); // the last one closes everything
    EXPECT_EQ(0u, winapi::LiveAviObjects());
}

// The compression dialog and saving ------------------------------------------------------------

TEST_F(VideoTest, TheCompressionDialogFillsTheOptionsOrLeavesThemOnCancel) {
    std::string path = fFolder / "options.avi";
    ASSERT_EQ(AVIERR_OK, WriteMovie(v, path, comptypeDIB, 1));
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    OpenFirstVideo(v, path, file, stream);
    HWND owner = Popup(0, 0, 100, 100);
    AVICOMPRESSOPTIONS options{};
    options.dwKeyFrameEvery = 7;
    options.dwQuality = 5000; // the field shows 50 until 75 is typed
    LPAVICOMPRESSOPTIONS list[] = {&options};

    // Cancel changes nothing.
    AVICOMPRESSOPTIONS before = options;
    // The keys are queued before the call because saveOptions returns only once the dialog is
    // closed; the dialog takes them from the queue while it runs.
    KeyDown(VK_ESCAPE);
    KeyUp(VK_ESCAPE);
    EXPECT_FALSE(v.saveOptions(owner, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, 1, &stream, list));
    // The whole record is compared, so no field may change, including the key frame interval set
    // above.
    EXPECT_EQ(0, std::memcmp(&before, &options, sizeof options));
    RunUntilIdle();

    // Motion JPEG at 75 percent: the list down, to the quality field, 75, OK.
    KeyDown(VK_DOWN);
    KeyUp(VK_DOWN);
    KeyDown(VK_TAB);
    KeyUp(VK_TAB);
    // The carriage return presses OK, which ends the dialog.
    TypeText("75\r");
    ASSERT_TRUE(v.saveOptions(owner, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE | ICMF_CHOOSE_PREVIEW, 1, &stream,
                              list));
    EXPECT_EQ(streamtypeVIDEO, options.fccType);
    EXPECT_EQ(kMjpg, options.fccHandler);
    // Quality is stored in hundredths of a percent, so 75 becomes 7500.
    EXPECT_EQ(7500u, options.dwQuality);
    EXPECT_EQ(AVICOMPRESSF_VALID, options.dwFlags);
    ASSERT_NE(nullptr, options.lpFormat);
    ASSERT_EQ(sizeof(BITMAPINFOHEADER), options.cbFormat);
    BITMAPINFOHEADER format;
    // The block belongs to the options and is gone after saveOptionsFree, so the header is copied
    // out first.
    std::memcpy(&format, options.lpFormat, sizeof format);
    EXPECT_EQ(kMjpg, format.biCompression);
    EXPECT_EQ(32, format.biWidth);
    EXPECT_NE(nullptr, options.lpParms);
    // Two blocks were allocated, the format and the parameters. saveOptionsFree has to release
    // both and clear the pointers to them.
    EXPECT_EQ(2u, winapi::LiveSaveOptionBlocks());
    EXPECT_EQ(AVIERR_OK, v.saveOptionsFree(1, list));
    EXPECT_EQ(nullptr, options.lpFormat);
    EXPECT_EQ(nullptr, options.lpParms);
    EXPECT_EQ(0u, winapi::LiveSaveOptionBlocks());
    RunUntilIdle();
    v.streamRelease(stream);
    v.fileRelease(file);
}

// The progress callback receives only a percentage, with no pointer for the caller's own data, so
// both callbacks collect into this shared list. A test must clear it before each save.
std::vector<int>& Percentages() {
    static std::vector<int> seen;
    return seen;
}
// FALSE lets the save go on.
BOOL RecordProgress(int percent) {
    Percentages().push_back(percent);
    return FALSE;
}
// Asks for the save to be given up at the first report of 50 percent or more.
BOOL StopAtHalf(int percent) {
    Percentages().push_back(percent);
    return percent >= 50;
}

/// The AVI file handler's class id as the registry answers it.
CLSID HandlerFromRegistry() {
    CLSID id{};
    HKEY avifile = nullptr, extensions = nullptr, avi = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKey(HKEY_CLASSES_ROOT, "avifile", &avifile));
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKey(avifile, "Extensions", &extensions));
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKey(extensions, "AVI", &avi));
    char text[256];
    // On entry the size is the room in the buffer, which the query must not exceed.
    LONG size = sizeof text;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValue(avi, nullptr, text, &size));
    WCHAR wide[256];
    // CLSIDFromString takes wide characters, so the registry's text is converted first; a length
    // of -1 includes the terminating zero.
    EXPECT_GT(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 256), 0);
    EXPECT_EQ(S_OK, CLSIDFromString(wide, &id));
    // The keys are closed in the reverse order of opening, the deepest first.
    for (HKEY key : {avi, extensions, avifile}) EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    return id;
}

TEST_F(VideoTest, SavingWithTheRegistrysHandlerWritesACopyAndReportsProgress) {
    std::string path = fFolder / "source.avi", copy = fFolder / "copy.avi";
    ASSERT_EQ(AVIERR_OK, WriteMovie(v, path, comptypeDIB, 3));
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    OpenFirstVideo(v, path, file, stream);
    CLSID handler = HandlerFromRegistry();
    AVICOMPRESSOPTIONS options{};
    options.fccType = streamtypeVIDEO;
    options.fccHandler = kMjpg;
    options.dwQuality = 7500;
    options.dwFlags = AVICOMPRESSF_VALID;
    LPAVICOMPRESSOPTIONS list[] = {&options};

    Percentages().clear();
    EXPECT_EQ(AVIERR_USERABORT, v.saveV(copy.c_str(), &handler, StopAtHalf, 1, &stream, list));
    // An aborted save leaves neither a partial copy nor a temporary file behind.
    EXPECT_EQ(std::vector<std::string>{"source.avi"}, fFolder.Names());

    Percentages().clear();
    ASSERT_EQ(AVIERR_OK, v.saveV(copy.c_str(), &handler, RecordProgress, 1, &stream, list));
    ASSERT_FALSE(Percentages().empty());
    EXPECT_EQ(100, Percentages().back());
    // Progress may repeat a value but must not go back, and the last report is 100.
    EXPECT_TRUE(std::is_sorted(Percentages().begin(), Percentages().end()));
    v.streamRelease(stream);
    v.fileRelease(file);

    PAVIFILE saved = nullptr;
    PAVISTREAM savedStream = nullptr;
    OpenFirstVideo(v, copy, saved, savedStream);
    AVISTREAMINFO info{};
    ASSERT_EQ(AVIERR_OK, v.streamInfo(savedStream, &info, sizeof info));
    EXPECT_EQ(kMjpg, info.fccHandler);
    EXPECT_EQ(3, v.streamLength(savedStream));
    PGETFRAME frames = v.getFrameOpen(savedStream, nullptr);
    auto* dib = static_cast<uint8_t*>(v.getFrame(frames, 2));
    ASSERT_NE(nullptr, dib);
    std::vector<uint8_t> expected = Frame(2);
    // The tolerance is wider than the 16 used for WriteMovie's default quality, because this copy
    // is compressed at 7500 instead of 9000.
    EXPECT_LE(MaxDifference(dib + sizeof(BITMAPINFOHEADER), expected.data(), expected.size()), 24);
    v.streamRelease(savedStream);
    v.fileRelease(saved);

    CLSID other = handler;
    other.Data1 ^= 1;
    EXPECT_EQ(AVIERR_UNSUPPORTED, v.saveV(copy.c_str(), &other, nullptr, 1, &stream, list));
}

TEST(Registry, OnlyTheAviHandlersKeyExists) {
    struct Case {
        HKEY root;
        const char* path;
        bool found;
    };
    // Names match without regard to case. A path fails as soon as one of its parts is unknown,
    // also below the AVI key, and the same name under another root does not count.
    const Case kCases[] = {
        {HKEY_CLASSES_ROOT, "avifile\\Extensions\\AVI", true}, {HKEY_CLASSES_ROOT, "AVIFILE\\extensions\\avi", true},
        {HKEY_CLASSES_ROOT, "avifile", true},                  {HKEY_CLASSES_ROOT, "avifile\\Extensions\\WAV", false},
        {HKEY_CLASSES_ROOT, "avifile\\Extensions\\AVI\\x", false}, {HKEY_CLASSES_ROOT, ".avi", false},
        {HKEY_LOCAL_MACHINE, "avifile", false},
    };
    for (const Case& c : kCases) {
        HKEY key = nullptr;
        LONG r = RegOpenKeyEx(c.root, c.path, 0, KEY_READ, &key);
        EXPECT_EQ(c.found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND, r) << c.path;
        // A failed opening leaves the key null, so only the keys that were found are closed.
        EXPECT_EQ(c.found, key != nullptr) << c.path;
        if (key) {
            EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
        }
    }
    const char kClassId[] = "{00020000-0000-0000-C000-000000000046}";
    LONG size = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValue(HKEY_CLASSES_ROOT, "avifile\\Extensions\\AVI", nullptr, &size));
    // The size includes the terminating zero: 38 characters and one more make 39.
    EXPECT_EQ(LONG(sizeof kClassId), size);
    char small[8];
    size = sizeof small;
    // Eight bytes cannot hold the text, which is an error of its own and not a shortened success.
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValue(HKEY_CLASSES_ROOT, "avifile\\Extensions\\AVI", small, &size));
    HKEY avi = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKey(HKEY_CLASSES_ROOT, "avifile\\Extensions\\AVI", &avi));
    char text[64];
    DWORD bytes = sizeof text, type = 0;
    // Without a value name the query answers the key's default value, the same one RegQueryValue
    // reads.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(avi, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes));
    EXPECT_EQ(REG_SZ, type);
    EXPECT_STREQ(kClassId, text);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueEx(avi, "Other", nullptr, &type, nullptr, &bytes));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(avi));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(avi)) << "closed twice";
}

// DrawDib and the compressors --------------------------------------------------------------------

TEST_F(VideoTest, DrawDibStretchesAFrameOntoAContext) {
    HDC dc = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 32);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A packed DIB: the pixels follow the header without a gap, which the first drawing below
    // depends on.
    std::vector<uint8_t> packed(sizeof(BITMAPINFOHEADER) + kRowBytes * kHeight);
    BITMAPINFOHEADER h = Header24();
    std::memcpy(packed.data(), &h, sizeof h);
    std::vector<uint8_t> bits = Frame(1);
    std::memcpy(packed.data() + sizeof h, bits.data(), bits.size());
    HDRAWDIB dd = v.drawDibOpen();
    ASSERT_NE(nullptr, dd);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(packed.data());
    // Null for the bits means that they follow the header, and a source size of -1 takes the whole
    // frame. Drawing 32 × 16 into 64 × 32 turns each source pixel into a 2 × 2 block.
    ASSERT_TRUE(v.drawDibDraw(dd, dc, 0, 0, 64, 32, header, nullptr, 0, 0, -1, -1, 0));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // Row y from the top is DIB row (15 - y / 2) from the bottom.
            const uint8_t* p = &bits[size_t(kHeight - 1 - y / 2) * kRowBytes + size_t(x / 2) * 3];
            // The bytes are blue, green, red, so they are swapped for RGB. Screen row 0 shows DIB
            // row 15, the last one stored.
            EXPECT_EQ(RGB(p[2], p[1], p[0]), GetPixel(dc, x, y)) << x << "," << y;
        }
    // The same context again, and the upper half of the source into a corner.
    ASSERT_TRUE(v.drawDibDraw(dd, dc, 0, 0, 32, 8, header, bits.data(), 0, 0, 32, 8, DDF_SAME_HDC));
    // Source rows are counted from the top of the picture, so y = 0 is the last row in memory.
    const uint8_t* top = &bits[size_t(kHeight - 1) * kRowBytes];
    EXPECT_EQ(RGB(top[2], top[1], top[0]), GetPixel(dc, 0, 0));
    EXPECT_TRUE(v.drawDibClose(dd));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(VideoTest, DrawDibRealisesItsPaletteOnThePaletteScreen) {
    // The depth belongs to the screen and not to this test's objects, so it is set back at the end
    // for the tests that follow.
    winapi::SetScreenDepth(winapi::ScreenDepth::Palette8);
    // Laid out like a LOGPALETTE with a single entry, so that it can be passed as one.
    struct {
        WORD version, count;
        PALETTEENTRY entries[1];
    } logical{0x300, 1, {{10, 200, 30, 0}}};
    HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
    // A row of 2 pixels is 6 bytes padded to 8, so two rows take 16. Only the first 6 are given;
    // the padding and the top row are zero.
    struct {
        BITMAPINFOHEADER header;
        uint8_t bits[16];
    } dib{Header24(2, 2), {30, 200, 10, 30, 200, 10}}; // the bottom row; the top one black
    HDRAWDIB dd = v.drawDibOpen();
    HDC screen = GetDC(nullptr);
    struct Case {
        bool withPalette;
        bool exact;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        // Without the palette the colour has to be replaced by another one the screen has; with it
        // the screen can show (10, 200, 30) exactly.
        EXPECT_TRUE(v.drawDibSetPalette(dd, c.withPalette ? palette : nullptr));
        ASSERT_TRUE(v.drawDibDraw(dd, screen, 10, 10, 4, 4, &dib.header, dib.bits, 0, 0, 2, 2, 0));
        // The 2 × 2 picture is doubled to 4 × 4 at (10, 10), so screen rows 12 and 13 come from
        // the bottom row.
        EXPECT_EQ(c.exact, GetPixel(screen, 11, 13) == RGB(10, 200, 30)) << c.withPalette; // the bottom row
    }
    ReleaseDC(nullptr, screen);
    v.drawDibClose(dd);
    DeleteObject(palette);
    winapi::SetScreenDepth(winapi::ScreenDepth::TrueColor);
}

TEST_F(VideoTest, DrawDibHandlesAndCompressorsStillOpenGoWithTheModule) {
    // The handles are dropped on purpose: only the unloading of the module can close them.
    ASSERT_NE(nullptr, v.drawDibOpen());
    ASSERT_NE(nullptr, v.drawDibOpen());
    ASSERT_NE(nullptr, v.icOpen(ICTYPE_VIDEO, kMjpg, ICMODE_COMPRESS));
    HMODULE again = LoadLibrary("MSVFW32.DLL");
    EXPECT_TRUE(FreeLibrary(again)); // the fixture's use is left: nothing goes
    EXPECT_EQ(2u, winapi::LiveDrawDibHandles());
    EXPECT_EQ(1u, winapi::LiveCompressors());
    // This frees the last load, which has to close both DrawDib handles and the compressor.
    EXPECT_TRUE(FreeLibrary(v.video));
    // Keeps TearDown from freeing the module a second time.
    v.video = nullptr;
    EXPECT_EQ(0u, winapi::LiveDrawDibHandles());
    EXPECT_EQ(0u, winapi::LiveCompressors());
}

TEST_F(VideoTest, CompressorsAnswerTheirMessages) {
    struct Case {
        DWORD type, handler;
        UINT mode;
        bool opens;
    };
    // Codes match without regard to case, as 'mjpg' and 'VIDC' show. Whether a compressor opens
    // depends on the mode as well: 'cvid' can be decoded but not encoded. A type other than video
    // is refused even with a known handler.
    const Case kCases[] = {
        {ICTYPE_VIDEO, kMjpg, ICMODE_COMPRESS, true},
        {MakeFourCC('V', 'I', 'D', 'C'), MakeFourCC('m', 'j', 'p', 'g'), ICMODE_COMPRESS, true},
        {ICTYPE_VIDEO, comptypeDIB, ICMODE_COMPRESS, true},
        {ICTYPE_VIDEO, kMjpg, ICMODE_DECOMPRESS, true},
        {ICTYPE_VIDEO, MakeFourCC('c', 'v', 'i', 'd'), ICMODE_DECOMPRESS, true}, // libavcodec decodes it
        {ICTYPE_VIDEO, MakeFourCC('c', 'v', 'i', 'd'), ICMODE_COMPRESS, false},
        {ICTYPE_VIDEO, MakeFourCC('Z', 'Z', 'Z', '9'), ICMODE_DECOMPRESS, false},
        {MakeFourCC('a', 'u', 'd', 'c'), kMjpg, ICMODE_COMPRESS, false},
    };
    for (const Case& c : kCases) {
        HIC ic = v.icOpen(c.type, c.handler, c.mode);
        EXPECT_EQ(c.opens, ic != nullptr) << std::hex << c.handler << " " << c.mode;
        if (ic) {
            EXPECT_EQ(ICERR_OK, v.icClose(ic));
        }
    }
    // Every compressor opened in the loop was closed there, and a refused one must not count as
    // alive.
    EXPECT_EQ(0u, winapi::LiveCompressors());

    HIC jpeg = v.icOpen(ICTYPE_VIDEO, kMjpg, ICMODE_COMPRESS);
    ICINFO info{};
    // The answer is the number of bytes filled in, here the whole record.
    EXPECT_EQ(LRESULT(sizeof info), v.icSendMessage(jpeg, ICM_GETINFO, uintptr_t(&info), sizeof info));
    EXPECT_EQ(kMjpg, info.fccHandler);
    // The description consists of 16-bit characters, hence the comparison as a u16string.
    EXPECT_EQ(std::u16string(u"Motion JPEG"), std::u16string(info.szDescription));
    LRESULT stateSize = v.icSendMessage(jpeg, ICM_GETSTATE, 0, 0);
    ASSERT_GT(stateSize, 0);
    std::vector<uint8_t> state(static_cast<size_t>(stateSize));
    EXPECT_EQ(stateSize, v.icSendMessage(jpeg, ICM_GETSTATE, uintptr_t(state.data()), state.size()));
    EXPECT_EQ(stateSize, v.icSendMessage(jpeg, ICM_SETSTATE, uintptr_t(state.data()), state.size()));
    // A block shorter than the state is refused with 0, the number of bytes taken.
    EXPECT_EQ(0, v.icSendMessage(jpeg, ICM_SETSTATE, uintptr_t(state.data()), 2)) << "too short a state";

    BITMAPINFOHEADER in = Header24(), out{};
    // With no output format given, the query asks only whether this input can be compressed at
    // all.
    EXPECT_EQ(ICERR_OK, v.icSendMessage(jpeg, ICM_COMPRESS_QUERY, uintptr_t(&in), 0));
    // Without an output record the message answers the size of the format; the next call fills it
    // in.
    EXPECT_EQ(LRESULT(sizeof out), v.icSendMessage(jpeg, ICM_COMPRESS_GET_FORMAT, uintptr_t(&in), 0));
    EXPECT_EQ(ICERR_OK, v.icSendMessage(jpeg, ICM_COMPRESS_GET_FORMAT, uintptr_t(&in), uintptr_t(&out)));
    EXPECT_EQ(kMjpg, out.biCompression);
    BITMAPINFOHEADER eight = in;
    eight.biBitCount = 8;
    // Eight bits per pixel are refused as input; the 24-bit header was accepted above.
    EXPECT_EQ(ICERR_BADFORMAT, v.icSendMessage(jpeg, ICM_COMPRESS_QUERY, uintptr_t(&eight), 0));
    // The buffer is allocated before the compressed length is known, so the compressor is asked
    // how much room a frame may need.
    LRESULT room = v.icSendMessage(jpeg, ICM_COMPRESS_GET_SIZE, uintptr_t(&in), uintptr_t(&out));
    ASSERT_GT(room, 0);
    std::vector<uint8_t> bits = Frame(0), compressed(static_cast<size_t>(room));
    // Filled by the compressor through lpdwFlags: a frame compressed on its own must be reported
    // as a key frame.
    DWORD flags = 0;
    ICCOMPRESS job{};
    job.lpbiInput = &in;
    job.lpInput = bits.data();
    job.lpbiOutput = &out;
    job.lpOutput = compressed.data();
    job.lpdwFlags = &flags;
    job.dwQuality = ICQUALITY_DEFAULT;
    ASSERT_EQ(ICERR_OK, v.icSendMessage(jpeg, ICM_COMPRESS, uintptr_t(&job), sizeof job));
    EXPECT_EQ(AVIIF_KEYFRAME, flags);
    // ICM_COMPRESS stores the real length in the output header. The same header then tells the
    // decompressor how many bytes it gets, so it must stay unchanged until then.
    EXPECT_GT(out.biSizeImage, 0u);
    // The compressed bytes are in the test's own buffer, so the compressor can go before they are
    // decoded.
    EXPECT_EQ(ICERR_OK, v.icClose(jpeg));

    // The frame back through a decompressor.
    HIC decoder = v.icOpen(ICTYPE_VIDEO, kMjpg, ICMODE_DECOMPRESS);
    ASSERT_NE(nullptr, decoder);
    BITMAPINFOHEADER decoded{};
    // The decompressor chooses the format it will deliver, and `decoded` goes with every later
    // step.
    EXPECT_EQ(ICERR_OK, v.icSendMessage(decoder, ICM_DECOMPRESS_GET_FORMAT, uintptr_t(&out), uintptr_t(&decoded)));
    EXPECT_EQ(24, decoded.biBitCount);
    // The decompressor is prepared for this pair of formats before ICM_DECOMPRESS, and
    // ICM_DECOMPRESS_END closes the run.
    ASSERT_EQ(ICERR_OK, v.icSendMessage(decoder, ICM_DECOMPRESS_BEGIN, uintptr_t(&out), uintptr_t(&decoded)));
    std::vector<uint8_t> rows(bits.size());
    ICDECOMPRESS back{};
    back.lpbiInput = &out;
    back.lpInput = compressed.data();
    back.lpbiOutput = &decoded;
    back.lpOutput = rows.data();
    ASSERT_EQ(ICERR_OK, v.icSendMessage(decoder, ICM_DECOMPRESS, uintptr_t(&back), sizeof back));
    // The frame has been through JPEG at the default quality, so it may differ by up to 24 in a
    // byte.
    EXPECT_LE(MaxDifference(rows.data(), bits.data(), bits.size()), 24);
    EXPECT_EQ(ICERR_OK, v.icSendMessage(decoder, ICM_DECOMPRESS_END, 0, 0));
    // A handle opened for decompression does not take the messages of a compressor.
    EXPECT_EQ(ICERR_UNSUPPORTED, v.icSendMessage(decoder, ICM_COMPRESS_QUERY, uintptr_t(&in), 0));
    EXPECT_EQ(ICERR_OK, v.icClose(decoder));
    // A null handle is answered with its own error code instead of being followed.
    EXPECT_EQ(ICERR_BADHANDLE, v.icSendMessage(nullptr, ICM_GETINFO, 0, 0));
}

} // namespace

}  // namespace VideoForWindowsTestFile
