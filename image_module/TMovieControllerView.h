// image_module/TMovieControllerView.h - the base of the movie controllers: the views that a movie
// player builds for its movie's kind to keep the current time and run playback.
//
// A controller sits inside its player ('MOPL') and keeps the current time (in the controller kinds,
// the value of its time slider 'TISL', a `TMovieTimeSlider`). Event 1972 (the controller changed
// the time on its own) carries the controller as source and travels from the movie view, or from
// the controller itself at the end of playback, up to the player's hosts. The controller kinds
// are `TVTMovieControllerView` ('View' 6011) and `TAVIMovieControllerView` ('View' 6015). Main
// thread only.
#pragma once

#include "controls/TStatusView.h"
#include "image_module/TMoviePlayerView.h"

#include <cstdint>

/// The base of the movie controllers: pinned to its player's bottom-left corner.
class TMovieControllerView : public TBotLeftView {
public:
    // Virtual operations added, in slot order ---------------------------------------------------

    /// Whether the movie view is told about time changes.
    virtual void SetNotify(bool notify);
    /// Draws the movie's frame at the current time; -3 in the base.
    virtual void DrawCurrent();
    /// The time range shown; -3 in the base.
    virtual void SetRange(int32_t start, int32_t end);
    /// The current time, drawn at once with `redraw`; -3 in the base.
    virtual void SetTime(int32_t time, bool redraw);
    virtual int32_t GetTime();
    /// Nothing in the base.
    virtual void TimeHook();
    /// Playback; -3 in the base.
    virtual void Stop();
    virtual void Play();

    bool Notifies() const { return fNotify != 0; }
    /// The player the controller sits in (its nearest player superview); null when none.
    TMoviePlayerView* GetPlayer() const;

private:
    uint8_t fNotify = 0;
};
