// image_module/TAVIMovieControllerView.h - the controller of AVI movies ('View' 6015): the generic
// controller that also plays the movie's sound track while it plays.
//
// The sound goes through the movie: a movie kind with a sound track offers `TMovieSoundTrack`,
// whose calls play its first audio stream through the platform's wave-out player (in the frame
// window) and stop it. A movie without one plays silently. Main thread only.
#pragma once

#include "image_module/TVTMovieControllerView.h"
#include "imaging/TMovieSoundTrack.h"

#include <cstdint>

/// Registered as "TAVIMovieControllerView".
class TAVIMovieControllerView : public TVTMovieControllerView {
public:
    /// Stops the sound with the timer.
    ~TAVIMovieControllerView() override;

    /// The generic `Play`, then the sound from the time playback starts at (only when it plays).
    void Play() override;
    /// The sound stops, then the timer.
    void Stop() override;

private:
    TMovieSoundTrack* GetSoundTrack() const;
};
