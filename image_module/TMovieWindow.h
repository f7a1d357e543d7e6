// image_module/TMovieWindow.h - the window of a movie document: the window base with the movie icon
// (6011) and a grow box of 15 x 15 pixels at the bottom-right corner. Main thread only.
#pragma once

#include "framework/KWindow.h"

#include <cstdint>

/// The movie window's icon.
constexpr int16_t kMovieWindowIcon = 6011;
/// The side of its grow box (pixels).
constexpr int16_t kMovieGrowBoxSide = 15;

/// Registered as "TMovieWindow".
class TMovieWindow : public KWindow {
public:
    /// 6011.
    int16_t GetIconID() override;
    /// The 15 x 15 square at the bottom-right corner of the port extent on Windows 4.00 or
    /// later; before that an empty rectangle at that corner.
    void GetGrowBoxRect(Rect16& rect) override;
};
