// platform/win32/SoundPlayer.cpp - the sound player over the wave-out device.
#include "platform/win32/SoundPlayer.h"

#include "platform/win32/VideoLibraries.h"
#include "platform/winapi/WinApi.h"

#include <algorithm>
#include <cstring>

namespace {

// Streams the audio of an AVI stream to the wave-out device through a ring of prepared buffers.
// `PlaySound` opens the device if needed, sets the sample range and queues the first buffers; each
// MM_WOM_DONE that reaches `HandleWaveOutMessage` then frees one slot and `FillSound` refills it.
// When the range has been read and no buffer is queued, `FillSound` stops the sound, which also
// closes the device. All functions share one global player, so one sound plays at a time, and the
// window given at opening must pass its wave-out messages on.
struct TSoundPlayer {
    HWAVEOUT device = nullptr;
    PAVISTREAM stream = nullptr;
    LONG sampleSize = 0;
    DWORD samplesPerSecond = 0;
    DWORD averageBytesPerSecond = 0;
    HGLOBAL blocks[kMaxSoundBuffers] = {};
    WAVEHDR* headers[kMaxSoundBuffers] = {};
    // Slots 0 to `prepared` - 1 hold a locked block and a prepared header; the rest are null.
    int prepared = 0;
    // Buffers written to the device and not yet reported done, at most `prepared`.
    int queued = 0;
    // The slot to write next. Buffers finish in the order they were written, so this is the one
    // free for longest.
    int next = 0;
    bool playing = false;
    LONG startSample = 0;
    LONG currentSample = 0;
    LONG endSample = 0;
};

TSoundPlayer gPlayer;

// A global block locked for as long as it lives here.
class LockedBlock {
public:
    // The block is initialised before the data pointer because `fBlock` is declared first; the
    // lock depends on that order.
    LockedBlock(UINT flags, size_t bytes) : fBlock(GlobalAlloc(flags, bytes)), fData(fBlock ? GlobalLock(fBlock) : nullptr) {}
    ~LockedBlock() {
        if (!fBlock) return;
        if (fData) GlobalUnlock(fBlock);
        GlobalFree(fBlock);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    void* Data() const { return fData; }
    /// Gives up the block, still locked.
    HGLOBAL Release() {
        // With `fBlock` null the destructor does nothing, so unlocking and freeing pass to the
        // caller; for sound buffers `CloseSound` does both.
        HGLOBAL block = fBlock;
        fBlock = nullptr;
        return block;
    }

private:
    HGLOBAL fBlock;
    void* fData;
};

// Reads the stream's format and opens the device with it; the format block goes after the open.
bool OpenDevice(HWND window, PAVISTREAM stream) {
    const TVideoEntryPoints& v = VideoEntryPoints();
    LONG size = 0;
    if (v.aviStreamReadFormat(stream, 0, nullptr, &size) != AVIERR_OK || size <= 0) return false;
    // A plain PCM format can be shorter than WAVEFORMATEX. The block is therefore at least that
    // large and zeroed, so the copy below stays inside it and absent fields read as 0.
    LockedBlock format(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<size_t>(size_t(size), sizeof(WAVEFORMATEX)));
    if (!format.Data() || v.aviStreamReadFormat(stream, 0, format.Data(), &size) != AVIERR_OK) return false;
    WAVEFORMATEX wave;
    std::memcpy(&wave, format.Data(), sizeof wave);
    gPlayer.samplesPerSecond = wave.nSamplesPerSec;
    gPlayer.averageBytesPerSecond = wave.nAvgBytesPerSec;
    auto open = [&] {
        return waveOutOpen(&gPlayer.device, WAVE_MAPPER, &wave, reinterpret_cast<uintptr_t>(window), 0,
                           CALLBACK_WINDOW) == MMSYSERR_NOERROR;
    };
    if (open()) return true;
    // A system sound may hold the device: stop it and try once more.
    sndPlaySound(nullptr, 0);
    if (open()) return true;
    gPlayer.device = nullptr;
    return false;
}

// Makes up to 16 buffers; the first block that cannot be made or prepared ends the making.
void MakeBuffers() {
    while (gPlayer.prepared < kMaxSoundBuffers) {
        LockedBlock block(GMEM_DDESHARE | GMEM_MOVEABLE, kSoundBlockBytes);
        if (!block.Data()) return;
        auto* header = static_cast<WAVEHDR*>(block.Data());
        std::memset(header, 0, sizeof *header);
        header->dwFlags = WHDR_DONE;
        // The samples follow the header in the same block, so `kSoundBlockBytes` has to cover the
        // header plus `kSoundBufferBytes`.
        header->lpData = reinterpret_cast<LPSTR>(header + 1);
        header->dwBufferLength = DWORD(kSoundBufferBytes);
        // On failure the block is still owned by `block`, which frees it on return; only prepared
        // buffers are counted.
        if (waveOutPrepareHeader(gPlayer.device, header, sizeof *header) != MMSYSERR_NOERROR) return;
        gPlayer.blocks[gPlayer.prepared] = block.Release();
        gPlayer.headers[gPlayer.prepared] = header;
        ++gPlayer.prepared;
    }
}

} // namespace

bool OpenSound(HWND window, PAVISTREAM stream) {
    if (!stream) return false;
    // An open device is kept as it is, together with the stream it was opened for.
    if (gPlayer.device) return true;
    const TVideoEntryPoints& v = VideoEntryPoints();
    if (!v.aviStreamInfo || !v.aviStreamReadFormat || !v.aviStreamRead) return false;

    // The sample size must fit one buffer.
    AVISTREAMINFO info{};
    if (v.aviStreamInfo(stream, &info, sizeof info) != AVIERR_OK) return false;
    // Size 0, which AVI uses for samples of varying size, is refused too: `FillSound` divides by
    // this value and needs at least one sample per buffer.
    if (LONG(info.dwSampleSize) <= 0 || info.dwSampleSize > kSoundBufferBytes) return false;
    gPlayer.stream = stream;
    gPlayer.sampleSize = LONG(info.dwSampleSize);

    if (!OpenDevice(window, stream)) return false;
    MakeBuffers();
    // One buffer has to play while another is refilled, so fewer than two are useless.
    if (gPlayer.prepared <= 1) {
        CloseSound();
        return false;
    }
    gPlayer.queued = 0;
    gPlayer.next = 0;
    gPlayer.playing = false;
    return true;
}

void CloseSound() {
    // Headers must be unprepared while the device is still open and before their memory is freed.
    // Buffers still queued would make this fail, which is why `StopSound` resets the device first.
    for (int i = gPlayer.prepared - 1; i >= 0; --i) {
        if (gPlayer.device) waveOutUnprepareHeader(gPlayer.device, gPlayer.headers[i], sizeof(WAVEHDR));
        GlobalUnlock(gPlayer.blocks[i]);
        GlobalFree(gPlayer.blocks[i]);
        gPlayer.blocks[i] = nullptr;
        gPlayer.headers[i] = nullptr;
    }
    gPlayer.prepared = 0;
    if (gPlayer.device) waveOutClose(gPlayer.device);
    gPlayer.device = nullptr;
}

bool PlaySound(HWND window, PAVISTREAM stream, LONG start, LONG end) {
    if (!OpenSound(window, stream)) return false;
    const TVideoEntryPoints& v = VideoEntryPoints();
    if (start < 0) start = v.aviStreamStart(stream);
    if (end < 0) end = v.aviStreamStart(stream) + v.aviStreamLength(stream);
    if (start >= end) return true;
    // While a sound is playing, the new start is ignored and only the end moves. Otherwise the
    // device is paused, so that output begins once the buffers are queued.
    if (!gPlayer.playing) {
        waveOutPause(gPlayer.device);
        gPlayer.startSample = gPlayer.currentSample = start;
        gPlayer.playing = true;
    }
    gPlayer.endSample = end;
    FillSound();
    // `FillSound` may have closed the device, for instance when the new end lies behind what was
    // already played.
    if (gPlayer.device) waveOutRestart(gPlayer.device);
    return true;
}

bool FillSound() {
    if (!gPlayer.playing) return true;
    const TVideoEntryPoints& v = VideoEntryPoints();
    while (gPlayer.queued < gPlayer.prepared && gPlayer.currentSample < gPlayer.endSample) {
        // Whole samples only, and no more than remain before the end, so the last buffer may be
        // short.
        const LONG count = std::min<LONG>(LONG(kSoundBufferBytes) / gPlayer.sampleSize,
                                          gPlayer.endSample - gPlayer.currentSample);
        WAVEHDR* header = gPlayer.headers[gPlayer.next];
        LONG bytes = 0, samples = 0;
        if (v.aviStreamRead(gPlayer.stream, gPlayer.currentSample, count, header->lpData, LONG(kSoundBufferBytes),
                            &bytes, &samples) != AVIERR_OK ||
            samples < count || bytes < 0 || bytes > LONG(kSoundBufferBytes))
            return false;
        header->dwBufferLength = DWORD(bytes);
        gPlayer.currentSample += count;
        if (waveOutWrite(gPlayer.device, header, sizeof *header) != MMSYSERR_NOERROR) return false;
        ++gPlayer.queued;
        gPlayer.next = (gPlayer.next + 1) % gPlayer.prepared;
    }
    // Everything read is not yet everything heard; the device is closed only after the last queued
    // buffer has come back.
    if (gPlayer.queued == 0 && gPlayer.currentSample >= gPlayer.endSample) StopSound();
    return true;
}

void StopSound() {
    // The reset hands back all queued buffers, so `CloseSound` can unprepare them. Completion
    // messages that arrive once the device is null are ignored by `HandleWaveOutMessage`.
    if (gPlayer.device) waveOutReset(gPlayer.device);
    gPlayer.playing = false;
    gPlayer.queued = 0;
    CloseSound();
}

void HandleWaveOutMessage(HWND, UINT message) {
    if (message != MM_WOM_DONE || !gPlayer.device) return;
    if (gPlayer.queued > 0) --gPlayer.queued;
    FillSound();
}

bool IsSoundPlaying() {
    return gPlayer.playing;
}

int PreparedSoundBuffers() {
    return gPlayer.prepared;
}
