// The wave-out device: buffers consumed in order at the format's byte rate on the virtual clock,
// MM_WOM_DONE to the callback window, pausing, resetting and the header limit.
#include "platform/winapi/WaveOut.h"

#include "platform/winapi/Clock.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace WaveOutTestFile {

namespace {

// Plays one-second buffers through the waveOut calls under a virtual clock and checks result
// codes, header flags, messages and the bytes reported as played. The fixture makes a window whose
// procedure appends the wave messages to the shared gSeen, so a test has to pump the queue before
// it reads that log. Open opens the device for that window and fills the three headers; a header
// is then prepared, written and returned by playing or by a reset. Bytes count as played when
// their buffer completes, which the pause test relies on.
struct Seen {
    UINT message;
    WAVEHDR* header;
    uint64_t time;
};
std::vector<Seen> gSeen;

LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // The range test works because MM_WOM_OPEN, MM_WOM_CLOSE and MM_WOM_DONE are consecutive
    // numbers. For MM_WOM_DONE, lp carries the address of the finished header.
    if (m >= MM_WOM_OPEN && m <= MM_WOM_DONE) {
        gSeen.push_back({m, reinterpret_cast<WAVEHDR*>(lp), winapi::Now()});
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

class WaveOut : public ::testing::Test {
protected:
    void SetUp() override {
        winapi::ResetWaveOut();
        gSeen.clear();
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = "WaveOutTest";
        RegisterClass(&windowClass);
        fWindow = CreateWindowEx(0, "WaveOutTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // One 16-bit channel makes a block of 2 bytes, and 4000 samples × 2 gives 8000 bytes a
        // second, so an 8000-byte buffer lasts 1000 ms.
        fFormat = {WAVE_FORMAT_PCM, 1, 4000, 8000, 2, 16, 0}; // 8000 bytes a second
    }
    void TearDown() override {
        // The format test opens into a local handle and leaves fDevice null. Otherwise the reset
        // has to come first, because a queued buffer makes both unpreparing and closing answer
        // WAVERR_STILLPLAYING.
        if (fDevice) {
            waveOutReset(fDevice);
            for (WAVEHDR& h : fHeaders) waveOutUnprepareHeader(fDevice, &h, sizeof h);
            waveOutClose(fDevice);
        }
        DestroyWindow(fWindow);
        winapi::ResetWaveOut();
    }
    // Takes every waiting message without moving the clock.
    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
    void Open() {
        ASSERT_EQ(MMSYSERR_NOERROR,
                  waveOutOpen(&fDevice, WAVE_MAPPER, &fFormat, reinterpret_cast<uintptr_t>(fWindow), 0, CALLBACK_WINDOW));
        for (size_t i = 0; i < fHeaders.size(); ++i) {
            // The buffers hold only a, only b and only c, so the played bytes show the order as
            // well as the amount.
            fData[i].assign(8000, char('a' + i)); // a second each
            fHeaders[i] = WAVEHDR{fData[i].data(), 8000, 0, 0, 0, 0, nullptr, 0};
        }
    }

    winapi::testing::VirtualClockScope fClock{1000};
    HWND fWindow = nullptr;
    HWAVEOUT fDevice = nullptr;
    WAVEFORMATEX fFormat{};
    std::array<WAVEHDR, 3> fHeaders{};
    std::array<std::string, 3> fData;
};

TEST_F(WaveOut, ConsumesBuffersInOrderAtTheByteRateAndPostsDone) {
    Open();
    for (WAVEHDR& h : fHeaders) ASSERT_EQ(MMSYSERR_NOERROR, waveOutPrepareHeader(fDevice, &h, sizeof h));
    for (WAVEHDR& h : fHeaders) ASSERT_EQ(MMSYSERR_NOERROR, waveOutWrite(fDevice, &h, sizeof h));
    EXPECT_EQ(WHDR_PREPARED | WHDR_INQUEUE, fHeaders[0].dwFlags);
    EXPECT_EQ(WAVERR_STILLPLAYING, waveOutClose(fDevice));
    // The clock started at 1000, so this reaches 1990, 10 ms before the first buffer ends. The
    // margin leaves room for idle polls.
    winapi::AdvanceClock(990);
    Pump();
    ASSERT_EQ(1u, gSeen.size());
    EXPECT_EQ(MM_WOM_OPEN, gSeen[0].message);
    for (int second = 0; second < 3; ++second) {
        // No time limit is given, so the clock runs on to the next event, here the end of a
        // buffer.
        winapi::WaitForEvent(winapi::kNever);
        Pump();
    }
    ASSERT_EQ(4u, gSeen.size());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(MM_WOM_DONE, gSeen[i + 1].message);
        EXPECT_EQ(&fHeaders[i], gSeen[i + 1].header);
        // The three ends fall at 2000, 3000 and 4000.
        EXPECT_EQ(1000u + 1000 * (i + 1), gSeen[i + 1].time);
        EXPECT_EQ(WHDR_PREPARED | WHDR_DONE, fHeaders[i].dwFlags);
    }
    // A null buffer asks for the size alone; the second call copies the bytes.
    std::string played(winapi::CopyWaveOutPlayed(nullptr, 0), '\0');
    winapi::CopyWaveOutPlayed(played.data(), played.size());
    EXPECT_EQ(fData[0] + fData[1] + fData[2], played);
}

TEST_F(WaveOut, PausedDeviceConsumesNothingAndResumesWhereItStopped) {
    Open();
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutPrepareHeader(fDevice, &fHeaders[0], sizeof(WAVEHDR)));
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutWrite(fDevice, &fHeaders[0], sizeof(WAVEHDR)));
    winapi::AdvanceClock(600);
    Pump();
    waveOutPause(fDevice);
    winapi::AdvanceClock(5000);
    Pump();
    // 600 ms would be 4800 bytes, but an unfinished buffer counts as nothing.
    EXPECT_EQ(0u, winapi::CopyWaveOutPlayed(nullptr, 0));
    waveOutRestart(fDevice);
    winapi::AdvanceClock(390); // 400 ms of the buffer were left (an idle poll moves the clock 1 ms)
    Pump();
    EXPECT_EQ(0u, winapi::CopyWaveOutPlayed(nullptr, 0));
    // 600 + 390 + 10 makes the full 1000 ms.
    winapi::AdvanceClock(10);
    Pump();
    EXPECT_EQ(8000u, winapi::CopyWaveOutPlayed(nullptr, 0));
}

TEST_F(WaveOut, ResetMarksQueuedBuffersDoneAndTheLimitStopsPreparing) {
    winapi::SetWaveOutHeaderLimit(2);
    Open();
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutPrepareHeader(fDevice, &fHeaders[0], sizeof(WAVEHDR)));
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutPrepareHeader(fDevice, &fHeaders[1], sizeof(WAVEHDR)));
    EXPECT_EQ(MMSYSERR_NOMEM, waveOutPrepareHeader(fDevice, &fHeaders[2], sizeof(WAVEHDR)));
    // The refused header never got WHDR_PREPARED, so the device will not queue it.
    EXPECT_EQ(WAVERR_UNPREPARED, waveOutWrite(fDevice, &fHeaders[2], sizeof(WAVEHDR)));
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutWrite(fDevice, &fHeaders[0], sizeof(WAVEHDR)));
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutWrite(fDevice, &fHeaders[1], sizeof(WAVEHDR)));
    EXPECT_EQ(WAVERR_STILLPLAYING, waveOutUnprepareHeader(fDevice, &fHeaders[0], sizeof(WAVEHDR)));
    // The reset hands both queued buffers back as done without playing them; the 5000 ms that
    // follow add no bytes.
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutReset(fDevice));
    Pump();
    EXPECT_EQ(3u, gSeen.size()); // open and two dones
    EXPECT_EQ(WHDR_PREPARED | WHDR_DONE, fHeaders[1].dwFlags);
    winapi::AdvanceClock(5000);
    Pump();
    EXPECT_EQ(0u, winapi::CopyWaveOutPlayed(nullptr, 0));
    EXPECT_EQ(MMSYSERR_INVALHANDLE, waveOutWrite(nullptr, &fHeaders[0], sizeof(WAVEHDR)));
}

TEST_F(WaveOut, RefusesFormatsItCannotPlayAndASoundThatHoldsTheDevice) {
    HWAVEOUT device = nullptr;
    WAVEFORMATEX bad = {WAVE_FORMAT_PCM, 1, 4000, 9000, 2, 16, 0}; // byte rate does not match
    EXPECT_EQ(WAVERR_BADFORMAT, waveOutOpen(&device, WAVE_MAPPER, &bad, 0, 0, CALLBACK_NULL));
    // The rates agree this time, so the refusal rests on the format tag alone.
    bad = {3, 1, 4000, 8000, 2, 16, 0};
    EXPECT_EQ(WAVERR_BADFORMAT, waveOutOpen(&device, WAVE_MAPPER, &bad, 0, 0, CALLBACK_NULL));
    ASSERT_TRUE(sndPlaySound("ding.wav", SND_ASYNC));
    EXPECT_EQ(MMSYSERR_ALLOCATED, waveOutOpen(&device, WAVE_MAPPER, &fFormat, 0, 0, CALLBACK_NULL));
    // A null name stops the playing sound, which frees the device for the next open.
    sndPlaySound(nullptr, 0);
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutOpen(&device, WAVE_MAPPER, &fFormat, 0, 0, CALLBACK_NULL));
    EXPECT_EQ(1u, winapi::OpenWaveOutDevices());
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(device));
    EXPECT_EQ(0u, winapi::OpenWaveOutDevices());
}

} // namespace

}  // namespace WaveOutTestFile
