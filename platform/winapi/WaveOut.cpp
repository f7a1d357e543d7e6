// platform/winapi/WaveOut.cpp: the wave-out device, consuming buffers on the stand-in's clock.
#include "platform/winapi/WaveOut.h"

#include "platform/winapi/Clock.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace winapi;

namespace {

// Simulates a wave output device that plays nothing: written buffers wait in a per-device queue,
// and a one-shot timer consumes the head once its play time has passed. waveOutWrite and
// waveOutRestart call Schedule, which arms the timer; OnTimer then retires the head through
// ConsumeHead and calls Schedule again for the next one. Open devices, the consumed bytes, the
// header limit and the sndPlaySound hold sit in one State shared by all calls. Headers must be
// prepared before they are written, and a device closes only once its queue is empty.
struct Device {
    WAVEFORMATEX format{};
    HWND window = nullptr;
    Vector<WAVEHDR*> queue;
    bool paused = false;
    uintptr_t timer = 0;
    uint64_t headDue = 0;       // when the head buffer is consumed, while its timer runs
    uint64_t headRemaining = 0; // milliseconds left of the head buffer while paused (0: all)
    unsigned prepared = 0;
};

struct State {
    Vector<Device*> devices;
    unsigned headerLimit = UINT_MAX;
    Vector<uint8_t> played;
    bool systemSound = false;
};

State& TheState() {
    static State* state = MallocNew<State>();
    return *state;
}

// Compares the handle with the open devices and never dereferences it, so null or an already
// closed handle yields null, which callers turn into MMSYSERR_INVALHANDLE.
Device* Find(HWAVEOUT handle) {
    for (Device* d : TheState().devices)
        if (reinterpret_cast<HWAVEOUT>(d) == handle) return d;
    return nullptr;
}

HWAVEOUT Handle(Device* d) {
    return reinterpret_cast<HWAVEOUT>(d);
}

// Play time in milliseconds, rounded up and at least 1, so even an empty buffer takes a timer
// tick. At 22050 bytes per second, 1000 bytes last 45.35 ms and count as 46. The 64-bit product
// keeps long buffers from overflowing.
uint64_t Duration(const Device& d, const WAVEHDR& h) {
    const uint64_t rate = std::max<DWORD>(d.format.nAvgBytesPerSec, 1);
    return std::max<uint64_t>(1, (uint64_t(h.dwBufferLength) * 1000 + rate - 1) / rate);
}

void Schedule(Device& d);

// The head buffer is consumed: it is done, its bytes count as played, the window hears of it.
void ConsumeHead(Device& d) {
    WAVEHDR* h = d.queue.front();
    d.queue.erase(d.queue.begin());
    // Zero means no due time is set, so Schedule works out a fresh one for the next head.
    d.headDue = 0;
    if (h->lpData) TheState().played.insert(TheState().played.end(), h->lpData, h->lpData + h->dwBufferLength);
    h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    if (d.window) PostMessage(d.window, MM_WOM_DONE, reinterpret_cast<WPARAM>(Handle(&d)), reinterpret_cast<LPARAM>(h));
}

void OnTimer(HWND, UINT, uintptr_t id, DWORD) {
    for (Device* d : TheState().devices) {
        if (d->timer != id) continue;
        // Timers repeat until killed. Clearing the id as well lets Schedule arm a new one, since
        // it returns early while an id is set.
        KillTimer(nullptr, id);
        d->timer = 0;
        // A tick ahead of the due time consumes nothing; Schedule then arms a timer for the rest.
        // This also covers waits cut to UINT_MAX.
        if (!d->queue.empty() && Now() >= d->headDue) ConsumeHead(*d);
        Schedule(*d);
        return;
    }
    KillTimer(nullptr, id);
}

// Runs the head buffer's timer unless paused, idle or already running; a buffer paused part-way
// keeps what was left of it.
void Schedule(Device& d) {
    if (d.paused || d.queue.empty() || d.timer) return;
    if (!d.headDue) {
        d.headDue = Now() + (d.headRemaining ? d.headRemaining : Duration(d, *d.queue.front()));
        d.headRemaining = 0;
    }
    const uint64_t wait = d.headDue > Now() ? d.headDue - Now() : 0;
    d.timer = SetTimer(nullptr, 0, UINT(std::min<uint64_t>(wait, UINT_MAX)), OnTimer);
}

void StopTimer(Device& d) {
    if (d.timer) KillTimer(nullptr, d.timer);
    d.timer = 0;
}

// Accepts only formats whose derived fields agree: 16-bit stereo at 44100 Hz needs a block align
// of 4 and 176400 bytes per second.
bool ValidFormat(const WAVEFORMATEX* f) {
    if (!f || f->wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f->nChannels < 1 || f->nChannels > 2 || (f->wBitsPerSample != 8 && f->wBitsPerSample != 16)) return false;
    if (f->nSamplesPerSec == 0 || f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8) return false;
    return f->nAvgBytesPerSec == f->nSamplesPerSec * f->nBlockAlign;
}

} // namespace

extern "C" {

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, uintptr_t callback, uintptr_t,
                     DWORD flags) {
    if (deviceId != WAVE_MAPPER && deviceId != 0) return MMSYSERR_BADDEVICEID;
    if ((flags & ~CALLBACK_WINDOW) != 0) return MMSYSERR_INVALFLAG;
    if (!ValidFormat(format)) return WAVERR_BADFORMAT;
    if (!device) return MMSYSERR_INVALPARAM;
    if (TheState().systemSound) return MMSYSERR_ALLOCATED;
    Device* d = MallocNew<Device>();
    d->format = *format;
    d->window = (flags & CALLBACK_WINDOW) ? reinterpret_cast<HWND>(callback) : nullptr;
    TheState().devices.push_back(d);
    *device = Handle(d);
    if (d->window) PostMessage(d->window, MM_WOM_OPEN, reinterpret_cast<WPARAM>(*device), 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT device) {
    Device* d = Find(device);
    if (!d) return MMSYSERR_INVALHANDLE;
    if (!d->queue.empty()) return WAVERR_STILLPLAYING;
    StopTimer(*d);
    // The device leaves the list before it is freed, so Find and OnTimer can no longer reach it.
    std::erase(TheState().devices, d);
    if (d->window) PostMessage(d->window, MM_WOM_CLOSE, reinterpret_cast<WPARAM>(device), 0);
    MallocDelete(d);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size) {
    Device* d = Find(device);
    if (!d) return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if (header->dwFlags & WHDR_PREPARED) return MMSYSERR_NOERROR;
    if (d->prepared >= TheState().headerLimit) return MMSYSERR_NOMEM;
    header->dwFlags |= WHDR_PREPARED;
    ++d->prepared;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size) {
    Device* d = Find(device);
    if (!d) return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    // A queued header is still referenced by the device's queue, so it stays prepared until
    // consumed or reset.
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    if (!(header->dwFlags & WHDR_PREPARED)) return MMSYSERR_NOERROR;
    header->dwFlags &= ~WHDR_PREPARED;
    --d->prepared;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size) {
    Device* d = Find(device);
    if (!d) return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    // The queue keeps the caller's pointer, so header and data must stay valid until WHDR_DONE is
    // set.
    d->queue.push_back(header);
    Schedule(*d);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT device) {
    Device* d = Find(device);
    if (!d) return MMSYSERR_INVALHANDLE;
    // A second pause must not go on, or it would disturb the saved state of the first.
    if (d->paused) return MMSYSERR_NOERROR;
    d->paused = true;
    if (d->timer) {
        // Saves what is left of the head, at least 1 because 0 stands for the whole buffer. Due at
        // 1046 and paused at 1020 leaves 26; a restart at 5000 makes it due at 5026.
        d->headRemaining = std::max<uint64_t>(1, d->headDue > Now() ? d->headDue - Now() : 1);
        StopTimer(*d);
    }
    d->headDue = 0;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT device) {
    Device* d = Find(device);
    if (!d) return MMSYSERR_INVALHANDLE;
    d->paused = false;
    Schedule(*d);
    return MMSYSERR_NOERROR;
}

// Returns buffers in queue order without adding their bytes to the played record. The pause is
// lifted too, so the next write starts at once.
MMRESULT waveOutReset(HWAVEOUT device) {
    Device* d = Find(device);
    if (!d) return MMSYSERR_INVALHANDLE;
    StopTimer(*d);
    for (WAVEHDR* h : d->queue) {
        h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        if (d->window) PostMessage(d->window, MM_WOM_DONE, reinterpret_cast<WPARAM>(device), reinterpret_cast<LPARAM>(h));
    }
    d->queue.clear();
    d->headDue = 0;
    d->headRemaining = 0;
    d->paused = false;
    return MMSYSERR_NOERROR;
}

BOOL sndPlaySound(LPCSTR sound, UINT flags) {
    if (!sound) {
        TheState().systemSound = false;
        return TRUE;
    }
    // The exclusion works both ways: an open wave device refuses a named sound, and an
    // asynchronous sound makes waveOutOpen answer MMSYSERR_ALLOCATED.
    if (!TheState().devices.empty()) return FALSE;
    if (flags & SND_ASYNC) TheState().systemSound = true;
    return TRUE;
}

} // extern "C"

namespace winapi {

// Checked against each device's own count when a header is prepared; headers already prepared stay
// so.
void SetWaveOutHeaderLimit(unsigned limit) {
    TheState().headerLimit = limit;
}

unsigned OpenWaveOutDevices() {
    return unsigned(TheState().devices.size());
}

// The answer is the full count even when the copy is cut: with 100 bytes played and a size of 40,
// it copies 40 and answers 100. A null buffer just asks for the count.
size_t CopyWaveOutPlayed(void* buffer, size_t size) {
    const Vector<uint8_t>& played = TheState().played;
    if (buffer) std::memcpy(buffer, played.data(), std::min(size, played.size()));
    return played.size();
}

void ResetWaveOut() {
    State& s = TheState();
    s.headerLimit = UINT_MAX;
    s.played.clear();
    s.systemSound = false;
}

} // namespace winapi
