// imaging/TMovieSoundTrack.h - what a movie kind with a sound track offers its controller: the
// controller starts the sound with playback and stops it with the timer. Main thread only.
#pragma once

#include <cstdint>

/// What a movie with a sound track offers its controller.
class TMovieSoundTrack {
public:
    /// Plays the first audio stream from the sample of `time` (milliseconds) to the end of the
    /// stream; nothing when the movie has no audio stream. True when playing or when there is
    /// nothing to play.
    virtual bool PlaySound(int32_t time) = 0;
    /// Stops the sound.
    virtual void StopSound() = 0;

protected:
    ~TMovieSoundTrack() = default;
};
