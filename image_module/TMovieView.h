// image_module/TMovieView.h - the movie view ('MOVI'): the area of a movie player that shows the
// current frame, scaled by a power of two and centred in its superview.
//
// The zoom leaves a border of `kMovieFrameBorder` pixels around the movie: the largest power of
// two that fits enlarges it, and when even 1:1 does not fit the smallest power of two that
// reduces it into the superview (1:2, 1:4 ...). The magnification text ('MAGN' of the enclosing
// window, when the host hands it over) reads "numerator:denominator" with the separator from
// item 9 of 'STR#' 6502. The view reaches its player two superview levels up. Main thread only.
#pragma once

#include "foundation/TString.h"
#include "framework/KView.h"

#include <cstdint>

class TMoviePlayerView;
class TMovieRef;

/// A scale of numerator / denominator; one of them is 1 and the other a power of two.
struct MovieZoom {
    int32_t numerator = 1;
    int32_t denominator = 1;
};

/// The zoom that shows a movie of `movieSize` (without border; {v, h}) in a superview of
/// `superSize`.
MovieZoom ComputeMovieZoom(Point32 superSize, Point32 movieSize);
/// The frame of the shown movie in its superview: `zoom` times `movieSize`, centred (offsets
/// rounded down).
Rect32 ComputeMovieFrame(Point32 superSize, Point32 movieSize, MovieZoom zoom);
/// The magnification text of a view `viewWidth` wide showing a movie `movieWidth` wide: "n:1"
/// with n = view / movie width when that is at least 1, else "1:n" with n = movie / view width;
/// "1:1" when either width is 0.
void FormatMagnification(int32_t viewWidth, int32_t movieWidth, TString& text);

/// Registered as "TMovieView".
class TMovieView : public KView {
public:
    /// Recomputes the zoom and the frame from the superview's size and the movie's (nothing
    /// without a movie), invalidates the superview and updates the magnification text.
    void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
    /// The controller's `DrawCurrent` (nothing without a controller or movie).
    void Draw(KPort& port, const Rect32& area) override;

    /// Keeps the magnification text view (not owned; null for none) and, with `updateNow`,
    /// writes the text into it.
    void SetMagnificationText(KView* textView, bool updateNow);
    /// Writes the magnification text into the text view (nothing without one).
    void UpdateMagnificationText();
    KView* GetMagnificationText() const { return fMagnificationText; }

    /// The player two superview levels up; null when none.
    TMoviePlayerView* GetPlayer() const;

private:
    TMovieRef* GetMovie() const;

    KView* fMagnificationText = nullptr;
};
