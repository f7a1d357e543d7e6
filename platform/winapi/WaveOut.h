// platform/winapi/WaveOut.h: the wave-out device of the multimedia calls.
//
// One device behind the wave mapper. It produces no sound: it consumes each written buffer at
// the format's average byte rate on the stand-in's clock (winapi/Clock.h), in the order written,
// and posts MM_WOM_DONE to the callback window when a buffer is consumed; a paused device
// consumes nothing. Its completions run on a thread timer, so they happen while the message
// queue is polled and its messages dispatched. Main thread only.
#pragma once

#include "platform/winapi/VideoForWindows.h"

struct HWAVEOUT__;
using HWAVEOUT = HWAVEOUT__*;
using MMRESULT = UINT;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

constexpr UINT WAVE_MAPPER = UINT(-1);
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;

// WAVEHDR's flags
constexpr DWORD WHDR_DONE = 0x00000001;
constexpr DWORD WHDR_PREPARED = 0x00000002;
constexpr DWORD WHDR_INQUEUE = 0x00000010;

// The callback window's messages: wParam the device, lParam the header for MM_WOM_DONE.
constexpr UINT MM_WOM_OPEN = 0x3BB;
constexpr UINT MM_WOM_CLOSE = 0x3BC;
constexpr UINT MM_WOM_DONE = 0x3BD;

// sndPlaySound's flags
constexpr UINT SND_SYNC = 0x0000;
constexpr UINT SND_ASYNC = 0x0001;

extern "C" {

/// Opens the device (WAVE_MAPPER or 0) for a PCM `format` (1 or 2 channels of 8 or 16 bits,
/// block align and byte rate consistent); CALLBACK_WINDOW posts MM_WOM_OPEN at once.
/// MMSYSERR_ALLOCATED while a sound of sndPlaySound holds the device.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, uintptr_t callback,
                     uintptr_t instance, DWORD flags);
/// WAVERR_STILLPLAYING while buffers are queued; posts MM_WOM_CLOSE.
MMRESULT waveOutClose(HWAVEOUT device);
/// MMSYSERR_NOMEM once the test limit of prepared headers is reached.
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
/// Queues a prepared header: its flags lose WHDR_DONE and gain WHDR_INQUEUE until consumed.
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size);
MMRESULT waveOutPause(HWAVEOUT device);
MMRESULT waveOutRestart(HWAVEOUT device);
/// Marks every queued buffer done (posting MM_WOM_DONE for each) and stops.
MMRESULT waveOutReset(HWAVEOUT device);
/// With SND_ASYNC a named sound holds the device until it is stopped (a null name) or ends; its
/// length is not measured, so it holds the device until stopped. SND_SYNC returns when done.
BOOL sndPlaySound(LPCSTR sound, UINT flags);

} // extern "C"

namespace winapi {

/// How many headers the device prepares at most at once (the default: no limit).
void SetWaveOutHeaderLimit(unsigned limit);
/// Devices open.
unsigned OpenWaveOutDevices();
/// The bytes consumed since the last reset, in the order played, copied to `buffer` (up to
/// `size`); answers the count consumed.
size_t CopyWaveOutPlayed(void* buffer, size_t size);
/// Back to the start: no limit, nothing played, no sndPlaySound sound (open devices are not
/// closed).
void ResetWaveOut();

} // namespace winapi
