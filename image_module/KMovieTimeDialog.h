// image_module/KMovieTimeDialog.h - the movie time dialog ('View' 6014): picks a time of a movie in a
// player of its own, showing the frame number of the time in 'ETIM' and the movie's information.
//
// The dialog shows a clone of the host's movie, so that playing and drawing in it leave the
// host's movie alone; the host frees the clone (`GetMovie`) after the dialog has closed. Main
// thread only.
#pragma once

#include "framework/KStdDialog.h"

#include <cstdint>

class TMoviePlayerView;
class TMovieRef;

/// Registered as "KMovieTimeDialog".
class KMovieTimeDialog : public KStdDialog {
public:
    /// The standard dialog's step, then finds 'ETIM' and 'MOPL' (-5 when either is absent).
    void DoPostCreate(KContentHandler* document) override;
    /// Shows a clone of `movie` in the player at `time` (no window fitting, notify on), the frame
    /// number of `time` in 'ETIM', the magnification in 'MAGN' and the movie's information.
    void Setup(TMovieRef& movie, int32_t time);
    /// The player's time.
    int32_t GetTime();
    /// 1500 is ignored; 1601 and 1972 show the frame number of the player's time; other events
    /// go to the window.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// The clone shown (owned by the host once the dialog has closed); null before `Setup`.
    TMovieRef* GetMovie() const { return fMovie; }
    TMoviePlayerView* GetPlayer() const { return fPlayer; }

private:
    /// 'ETIM' shows the frame of `time`.
    void ShowFrameAt(int32_t time);

    TMoviePlayerView* fPlayer = nullptr;
    TMovieRef* fMovie = nullptr;
    KView* fFrameField = nullptr;
};
