// imaging/TMovieControllerView.h - the movie player view and the base of its controllers.
//
// A player ('MOPL') shows one movie in its movie view ('MOVI'); the controller built for the
// movie sits inside the player and keeps the current time (its time slider 'TISL', a
// `TMovieTimeSlider`). Event 1972 (the controller changed the time on its own) carries the
// controller as source and travels from the movie view up to the player's hosts. Main thread
// only.
//
// FIXME: least form until the player and its controllers are built: the player finds its movie
// view and keeps the movie it shows; the controller base keeps its notify byte, finds its player
// and leaves the time, range, drawing and playback operations to the controller kinds (-3).
#pragma once

#include "controls/TStatusView.h"
#include "framework/KView.h"

#include <cstdint>

class TMovieRef;

/// The event of a time change made by the controller itself.
constexpr int32_t kControllerTimeChangedEvent = 1972;

/// The player view. Registered as "TMoviePlayerView".
class TMoviePlayerView : public KView {
public:
    /// Finds the movie view 'MOVI' (-5 when absent) and keeps it.
    void DoPostCreate(KContentHandler* document) override;

    /// Shows `movie` (not owned; null for none).
    void SetMovie(TMovieRef* movie, bool fitWindow, bool notify);
    TMovieRef* GetMovie() const { return fMovie; }
    KView* GetMovieView() const { return fMovieView; }
    /// The time the hosts set before they attach a movie.
    int32_t GetCurrentTime() const { return fCurrentTime; }
    void SetCurrentTime(int32_t time) { fCurrentTime = time; }

private:
    KView* fMovieView = nullptr;
    TMovieRef* fMovie = nullptr;
    int32_t fMovieId = -1;
    int32_t fCurrentTime = 0;
};

/// The base of the movie controllers.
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
