// Loading the video libraries, and playing an AVI's sound through the wave-out device's ring of
// buffers refilled on each buffer done.
#include "platform/win32/SoundPlayer.h"

#include "foundation/tests/support/TempFolder.h"
#include "platform/win32/VideoLibraries.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/Kernel.h"
#include "platform/winapi/ModuleTable.h"
#include "platform/winapi/WaveOut.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace SoundPlayerTestFile {

namespace {

// Asks the shell whether the command can be found. Only the exit status counts, and the output is
// thrown away.
bool HasFfmpeg() {
    return std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector.
std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(VideoLibraries, LoadUnderNtAndCallAVIFileInitOnce) {
    wintest::ResetPlatform();
    // Starts from the unloaded state, so that the module use counts below come from this test's
    // loads alone.
    UnloadVideoForWindows();
    // The count is compared with its value before the load, so earlier initialisations do not
    // matter.
    const unsigned inits = winapi::AviFileInitCount();
    LoadVideoForWindows();
    LoadVideoForWindows(); // once
    EXPECT_TRUE(IsVideoForWindowsLoaded());
    EXPECT_EQ(inits + 1, winapi::AviFileInitCount());
    // The second load must not take another reference, or the single unload below would leave the
    // modules in use.
    EXPECT_EQ(1u, winapi::BuiltinModuleUseCount("AVIFIL32.DLL"));
    EXPECT_EQ(1u, winapi::BuiltinModuleUseCount("MSVFW32.DLL"));
    const TVideoEntryPoints& v = VideoEntryPoints();
    for (const void* entry : {(const void*)v.aviFileInit, (const void*)v.aviStreamRead, (const void*)v.aviSaveV,
                              (const void*)v.aviStreamGetFrameOpen, (const void*)v.drawDibDraw,
                              (const void*)v.icImageCompress, (const void*)v.icSendMessage})
        EXPECT_NE(nullptr, entry);
    UnloadVideoForWindows();
    EXPECT_FALSE(IsVideoForWindowsLoaded());
    EXPECT_EQ(0u, winapi::BuiltinModuleUseCount("AVIFIL32.DLL"));
    EXPECT_EQ(0u, winapi::BuiltinModuleUseCount("MSVFW32.DLL"));
    // Unloading also clears the entry points, so no pointer into a released library is left
    // behind.
    EXPECT_EQ(nullptr, VideoEntryPoints().aviStreamRead);
}

TEST(VideoLibraries, Win32sLooksForTheThunkLibraryAndLeavesTheFeaturesOff) {
    wintest::ResetPlatform();
    UnloadVideoForWindows();
    // The version is set before the load, because the load decides by it whether to use the
    // libraries at all.
    winapi::SetWindowsVersion(3, 10, VER_PLATFORM_WIN32s);
    const unsigned inits = winapi::AviFileInitCount();
    LoadVideoForWindows();
    EXPECT_FALSE(IsVideoForWindowsLoaded());
    EXPECT_EQ(inits, winapi::AviFileInitCount());
    EXPECT_EQ(0u, winapi::BuiltinModuleUseCount("AVIFIL32.DLL"));
    EXPECT_EQ(nullptr, VideoEntryPoints().aviStreamRead);
    UnloadVideoForWindows();
    // Puts the version back, as the tests after this one expect to load the libraries.
    winapi::ResetWindowsVersion();
}

// The scene: the libraries loaded, the virtual clock, a window that hands the device's messages
// to the player as the frame window does, and an AVI whose 16-bit sound ffmpeg made.
class SoundPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        wintest::ResetPlatform();
        winapi::ResetWaveOut();
        UnloadVideoForWindows();
        LoadVideoForWindows();
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(IsVideoForWindowsLoaded());
        WNDCLASS windowClass{};
        // A window procedure is a plain function pointer, so the lambda can capture nothing and
        // counts in a static member.
        windowClass.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == MM_WOM_OPEN || m == MM_WOM_CLOSE || m == MM_WOM_DONE) {
                if (m == MM_WOM_DONE) ++gDoneMessages;
                HandleWaveOutMessage(w, m);
                return 0;
            }
            return DefWindowProc(w, m, wp, lp);
        };
        windowClass.hInstance = WinState().instance;
        windowClass.lpszClassName = "SoundTestWindow";
        RegisterClass(&windowClass);
        fWindow = CreateWindowEx(0, "SoundTestWindow", "Sound", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr, WinState().instance, nullptr);
        // The counter is shared by all tests of the fixture and would otherwise carry over from
        // the one before.
        gDoneMessages = 0;
    }
    // The order matters: the player stops before the stream it reads is released, and the releases
    // go through the entry points, so they come before the unload that clears them. The null
    // checks cover a test that failed before opening the file or stream.
    void TearDown() override {
        StopSound();
        if (fStream) VideoEntryPoints().aviStreamRelease(fStream);
        if (fFile) VideoEntryPoints().aviFileRelease(fFile);
        winapi::ResetWaveOut();
        UnloadVideoForWindows();
        wintest::ResetPlatform();
    }

    // A mono 16-bit sound of `seconds` at 8000 samples a second; its raw samples in fRaw.
    void MakeSound(double seconds) {
        ASSERT_TRUE(HasFfmpeg());
        const std::string avi = fFolder.File("sound.avi"), raw = fFolder.File("sound.raw");
        // Both commands below use the same source, so the raw file holds the very samples that are
        // in the AVI. At 8000 samples a second and 2 bytes each, 20 seconds make 320000 bytes.
        const std::string source =
            " -f lavfi -i sine=frequency=440:sample_rate=8000:duration=" + std::to_string(seconds) + " ";
        ASSERT_EQ(0, std::system(("ffmpeg -v error -y" + source + "-c:a pcm_s16le '" + avi + "'").c_str()));
        ASSERT_EQ(0, std::system(("ffmpeg -v error -y" + source + "-f s16le '" + raw + "'").c_str()));
        fRaw = ReadBytes(raw);
        const TVideoEntryPoints& v = VideoEntryPoints();
        ASSERT_EQ(AVIERR_OK, v.aviFileOpen(&fFile, avi.c_str(), OF_READ, nullptr));
        ASSERT_EQ(AVIERR_OK, v.aviFileGetStream(fFile, &fStream, streamtypeAUDIO, 0));
    }

    // Runs the message loop, the clock moving to each due timer, until the player has stopped
    // and no message is left.
    static void PlayOut() {
        // The bound turns a player that never finishes into a test failure instead of an endless
        // loop.
        for (int step = 0; step < 100000; ++step) {
            MSG message;
            bool any = false;
            // The queue is emptied before the clock moves, so each buffer-done message is handled
            // before more time passes.
            while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
                any = true;
                TranslateMessage(&message);
                DispatchMessage(&message);
            }
            // Both conditions are needed: a stopped player may still have messages queued, and an
            // empty queue may only mean that the next buffer is not done yet.
            if (!any && !IsSoundPlaying()) return;
            if (!any) winapi::WaitForEvent(winapi::kNever);
        }
        ADD_FAILURE() << "the sound never ended";
    }

    std::vector<char> Played() {
        // The first call, with no buffer, answers the size, and the second copies the bytes.
        std::vector<char> played(winapi::CopyWaveOutPlayed(nullptr, 0));
        winapi::CopyWaveOutPlayed(played.data(), played.size());
        return played;
    }

    static inline int gDoneMessages = 0;
    winapi::testing::VirtualClockScope fClock;
    // Fixture members outlive TearDown, so the AVI is released before its folder goes.
    TempFolder fFolder{"sound"};
    HWND fWindow = nullptr;
    PAVIFILE fFile = nullptr;
    PAVISTREAM fStream = nullptr;
    std::vector<char> fRaw;
};

TEST_F(SoundPlayer, PlaysTheWholeStreamRefillingTheRingOnEachBufferDoneThenClosesItself) {
    MakeSound(20); // 320000 bytes: more than the ring's 16 buffers of 16384 bytes
    ASSERT_EQ(320000u, fRaw.size());
    ASSERT_TRUE(PlaySound(fWindow, fStream, -1, -1));
    // It returns at once: the ring is full and nothing is consumed yet.
    EXPECT_TRUE(IsSoundPlaying());
    // The ring holds 16 × 16384 = 262144 bytes, less than the sound, so every buffer is in use
    // from the start.
    EXPECT_EQ(kMaxSoundBuffers, PreparedSoundBuffers());
    EXPECT_EQ(0u, winapi::CopyWaveOutPlayed(nullptr, 0));
    EXPECT_EQ(1u, winapi::OpenWaveOutDevices());

    PlayOut();
    EXPECT_FALSE(IsSoundPlaying());
    EXPECT_EQ(0, PreparedSoundBuffers());
    EXPECT_EQ(0u, winapi::OpenWaveOutDevices());
    // 19 × 16384 = 311296 bytes, which leaves 8704 for the twentieth buffer.
    EXPECT_EQ(20, gDoneMessages); // 19 full buffers and the rest
    EXPECT_EQ(fRaw, Played());
}

TEST_F(SoundPlayer, PlaysARangeOfSamples) {
    MakeSound(1);
    ASSERT_TRUE(PlaySound(fWindow, fStream, 1000, 3000));
    PlayOut();
    EXPECT_FALSE(IsSoundPlaying());
    // The range is in samples and its end is not included. At 2 bytes a sample, samples 1000 to
    // 2999 are bytes 2000 to 5999.
    EXPECT_EQ(std::vector<char>(fRaw.begin() + 2000, fRaw.begin() + 6000), Played());
    // A start not before the end plays nothing but answers 1.
    winapi::ResetWaveOut();
    EXPECT_TRUE(PlaySound(fWindow, fStream, 500, 500));
    EXPECT_FALSE(IsSoundPlaying());
    PlayOut();
    EXPECT_EQ(0u, winapi::CopyWaveOutPlayed(nullptr, 0));
}

TEST_F(SoundPlayer, RefusesSampleSizesOutsideOneBuffer) {
    MakeSound(0.5);
    // Static because the replacement below is a plain function pointer and cannot capture locals.
    static DWORD sSampleSize;
    static AVISTREAMINFOPROC sRealInfo;
    sRealInfo = VideoEntryPoints().aviStreamInfo;
    // Calls the real function first and then overwrites only the sample size, so the player sees
    // an otherwise genuine stream.
    VideoEntryPoints().aviStreamInfo = [](PAVISTREAM s, AVISTREAMINFO* info, LONG size) {
        HRESULT hr = sRealInfo(s, info, size);
        info->dwSampleSize = sSampleSize;
        return hr;
    };
    // 20000 is more than a buffer's 16384 bytes, 0 would give no whole number of samples per
    // buffer, and 0x80000000 is negative when taken as a signed 32-bit number. The device must not
    // stay open after any refusal.
    for (DWORD size : {DWORD(20000), DWORD(0), DWORD(0x80000000)}) {
        sSampleSize = size;
        EXPECT_FALSE(PlaySound(fWindow, fStream, -1, -1)) << size;
        EXPECT_EQ(0u, winapi::OpenWaveOutDevices()) << size;
    }
    sSampleSize = 16384; // one sample per buffer still plays
    EXPECT_TRUE(PlaySound(fWindow, fStream, 0, 1));
    StopSound();
}

TEST_F(SoundPlayer, NeedsTwoPreparedBuffers) {
    MakeSound(0.5);
    // With one header allowed, the player cannot keep one buffer playing while it refills another,
    // so it must refuse and close the device.
    winapi::SetWaveOutHeaderLimit(1);
    EXPECT_FALSE(PlaySound(fWindow, fStream, -1, -1));
    EXPECT_EQ(0u, winapi::OpenWaveOutDevices());
    PlayOut();
    EXPECT_EQ(0u, winapi::CopyWaveOutPlayed(nullptr, 0));

    winapi::SetWaveOutHeaderLimit(2);
    ASSERT_TRUE(PlaySound(fWindow, fStream, -1, -1));
    // Half a second is 8000 bytes and would fit in one buffer, yet two are prepared: the number
    // does not depend on how much sound there is.
    EXPECT_EQ(2, PreparedSoundBuffers());
    PlayOut();
    EXPECT_EQ(fRaw, Played());
}

TEST_F(SoundPlayer, StopsASystemSoundThatHoldsTheDevice) {
    MakeSound(0.5);
    // The asynchronous call returns while the system sound still has the device, which is the
    // state the player has to deal with.
    ASSERT_TRUE(sndPlaySound("ding.wav", SND_ASYNC));
    ASSERT_TRUE(PlaySound(fWindow, fStream, -1, -1));
    PlayOut();
    // Equality with the raw samples also shows that nothing of the system sound is among the bytes
    // played.
    EXPECT_EQ(fRaw, Played());
}

TEST_F(SoundPlayer, StopSoundClosesThePlayerMidway) {
    MakeSound(5);
    ASSERT_TRUE(PlaySound(fWindow, fStream, -1, -1));
    // Stops before any message is pumped, with buffers still queued. The device must be closed
    // when the call returns, not after later messages.
    StopSound();
    EXPECT_FALSE(IsSoundPlaying());
    EXPECT_EQ(0u, winapi::OpenWaveOutDevices());
    PlayOut(); // the reset's buffer-done messages find the player closed
    EXPECT_FALSE(IsSoundPlaying());
    // A new play starts from the start again.
    winapi::ResetWaveOut();
    ASSERT_TRUE(PlaySound(fWindow, fStream, -1, -1));
    PlayOut();
    // The whole sound is expected, so the stopped play must leave no read position or leftover
    // buffer behind.
    EXPECT_EQ(fRaw, Played());
}

} // namespace

}  // namespace SoundPlayerTestFile
