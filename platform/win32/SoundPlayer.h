// platform/win32/SoundPlayer.h - playing the sound track of an AVI movie through the wave-out
// device: a ring of up to 16 buffers that the frame window refills as the device reports each
// done. One player per process; main thread only.
#pragma once

#include "platform/winapi/WaveOut.h"

#include <cstddef>

/// The samples one buffer holds, in bytes.
constexpr size_t kSoundBufferBytes = 16384;
/// Each buffer is one block: the wave header, then its samples.
constexpr size_t kSoundBlockBytes = sizeof(WAVEHDR) + kSoundBufferBytes;
static_assert(sizeof(WAVEHDR) == 48);
static_assert(kSoundBlockBytes == 16432);
/// The most buffers the player makes.
constexpr int kMaxSoundBuffers = 16;

/// Plays samples `start` to `end` (exclusive) of the audio `stream`, the device's buffer-done
/// messages going to `window`; a start below 0 is the stream's start, an end below 0 its end.
/// Returns at once. True when playing or when there is nothing to play; false when the player
/// cannot open. While playing, a new call only moves the end and refills.
bool PlaySound(HWND window, PAVISTREAM stream, LONG start, LONG end);
/// Stops the device, clears the playing flag and closes the player.
void StopSound();
/// The frame window's handling of MM_WOM_OPEN, MM_WOM_CLOSE and MM_WOM_DONE: a buffer done is
/// one fewer queued and the player refills; the others change nothing.
void HandleWaveOutMessage(HWND window, UINT message);

/// Opens the device for `stream`'s format and makes the buffers (true when already open); false
/// without a stream, for a sample size of 0 or above one buffer, when the device cannot open or
/// fewer than two buffers can be made.
bool OpenSound(HWND window, PAVISTREAM stream);
/// Unprepares and frees the buffers, last first, and closes the device.
void CloseSound();
/// While playing, reads samples into the free buffers and writes them to the device until all
/// are queued or the end is reached; stops the player when nothing is queued and the end is
/// reached. False when a read comes back short or a write fails.
bool FillSound();

/// Whether the player is playing, and how many buffers it prepared (tests).
bool IsSoundPlaying();
int PreparedSoundBuffers();
