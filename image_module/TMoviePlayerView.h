// image_module/TMoviePlayerView.h - the movie player view ('MOPL'): shows one movie reference in its
// movie view ('MOVI') and holds the controller that the movie's kind asks for.
//
// The controller is a view tree read from the 'View' resource the movie names
// (`TMovieRef::GetControllerViewID`); it sits at the player's bottom edge, as wide as the player,
// and keeps the current time. Setting another movie (or the same one whose serial number changed)
// builds a new controller; setting the same movie again only refreshes the notify flag, the range
// and the time. Hosts (the movie window, the movie time dialog, the movie-map panel) set the
// current time before they attach a movie and read the time back on event 1972. Main thread only.
#pragma once

#include "framework/KView.h"

#include <cstdint>

class TMovieControllerView;
class TMovieRef;

/// The event of a time change made by the controller itself.
constexpr int32_t kControllerTimeChangedEvent = 1972;
/// The frame border the movie is shown in, on each axis (pixels).
constexpr int32_t kMovieFrameBorder = 4;

/// The player view. Registered as "TMoviePlayerView".
class TMoviePlayerView : public KView {
public:
    /// Finds the movie view 'MOVI' (-5 when absent), keeps it and clips the subviews.
    void DoPostCreate(KContentHandler* document) override;

    /// Shows `movie` (not owned; null for none). A movie other than the one shown (or one whose
    /// serial number changed) replaces the controller by the movie's 'View' tree (-5 when it
    /// cannot be built), which takes the player's width and its own height at the bottom edge;
    /// `fitWindow` then sizes the window to the movie and its border. In every case the
    /// controller's `SetNotify(notify)` follows and the player is invalidated.
    void SetMovie(TMovieRef* movie, bool fitWindow, bool notify);
    /// The controller's `SetNotify`, then the player is invalidated.
    void SetNotify(bool notify);
    /// The controller's time, set without redrawing; nothing without a controller.
    void SetTime(int32_t time);
    /// The controller's time; 0 without a controller.
    int32_t GetTime();
    /// Forgets the movie so that the next `SetMovie` builds the controller again.
    void ForgetMovie();
    /// Deletes the controller (nothing without one).
    void DeleteController();

    TMovieRef* GetMovie() const { return fMovie; }
    /// The 'MOVI' subview; null before `DoPostCreate`.
    KView* GetMovieView() const { return fMovieView; }
    /// The controller built for the movie; null when none.
    TMovieControllerView* GetController() const;
    /// The time the hosts set before they attach a movie (milliseconds).
    int32_t GetCurrentTime() const { return fCurrentTime; }
    void SetCurrentTime(int32_t time) { fCurrentTime = time; }

private:
    /// Grows the window by what the movie view's size lacks of the bordered movie size (a
    /// movie view larger than that keeps its size).
    void FitWindowToMovie();

    /// Owned as a subview; cleared by the view when it goes.
    KView* fController = nullptr;
    KView* fMovieView = nullptr;
    TMovieRef* fMovie = nullptr;
    int32_t fMovieId = -1;
    int32_t fCurrentTime = 0;
};
