// image_module/TMovieView.cpp
#include "image_module/TMovieView.h"

#include "controls/KStaticText.h"
#include "foundation/ResourceFile.h"
#include "image_module/TMovieControllerView.h"
#include "imaging/TMovieRef.h"

#include <algorithm>

namespace {

/// The 'STR#' list and item of the separator of the magnification text.
constexpr int16_t kMovieStringList = 6502;
constexpr int16_t kMagnificationSeparator = 9;

/// The largest power of two not above `value` (at least 1).
int32_t PowerOfTwoBelow(int32_t value) {
    int32_t power = 1;
    while (power <= value / 2) power *= 2;
    return power;
}

/// The smallest power of two not below `value` (at least 1).
int32_t PowerOfTwoAbove(int32_t value) {
    int32_t power = 1;
    while (power < value && power < (1 << 30)) power *= 2;
    return power;
}

/// `a` / `b` rounded up, for positive values.
int32_t DivideRoundingUp(int32_t a, int32_t b) {
    return (a + b - 1) / b;
}

/// Division rounding toward minus infinity, so that a movie larger than its superview is
/// centred with the extra pixel on the same side as a smaller one.
int32_t HalfRoundedDown(int32_t value) {
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

} // namespace

MovieZoom ComputeMovieZoom(Point32 superSize, Point32 movieSize) {
    const Point32 bordered{movieSize.v + kMovieFrameBorder, movieSize.h + kMovieFrameBorder};
    const int32_t fits = std::min(superSize.v / bordered.v, superSize.h / bordered.h);
    MovieZoom zoom;
    if (fits >= 1) {
        zoom.numerator = PowerOfTwoBelow(fits);
        return zoom;
    }
    // Reduce: by the larger of the two axes' needs, counting only an axis that is too small
    // and not empty.
    int32_t reduction = 1;
    if (superSize.v < bordered.v && superSize.v > 0)
        reduction = std::max(reduction, DivideRoundingUp(bordered.v, superSize.v));
    if (superSize.h < bordered.h && superSize.h > 0)
        reduction = std::max(reduction, DivideRoundingUp(bordered.h, superSize.h));
    zoom.denominator = PowerOfTwoAbove(reduction);
    return zoom;
}

Rect32 ComputeMovieFrame(Point32 superSize, Point32 movieSize, MovieZoom zoom) {
    const Point32 shown{zoom.numerator * movieSize.v / zoom.denominator,
                        zoom.numerator * movieSize.h / zoom.denominator};
    const Point32 offset{HalfRoundedDown(superSize.v - shown.v), HalfRoundedDown(superSize.h - shown.h)};
    return {offset.v, offset.h, offset.v + shown.v, offset.h + shown.h};
}

void FormatMagnification(int32_t viewWidth, int32_t movieWidth, TString& text) {
    int32_t numerator = 1, denominator = 1;
    if (viewWidth > 0 && movieWidth > 0) {
        if (viewWidth / movieWidth >= 1)
            numerator = viewWidth / movieWidth;
        else
            denominator = movieWidth / viewWidth;
    }
    TString255 separator;
    GetIndexedString(separator, kMovieStringList, kMagnificationSeparator);
    TString31 number;
    number.SetInteger(numerator);
    text.Assign(number);
    text.Append(separator);
    number.SetInteger(denominator);
    text.Append(number);
}

TMoviePlayerView* TMovieView::GetPlayer() const {
    KView* area = GetSuperView();
    return area ? dynamic_cast<TMoviePlayerView*>(area->GetSuperView()) : nullptr;
}

TMovieRef* TMovieView::GetMovie() const {
    TMoviePlayerView* player = GetPlayer();
    return player ? player->GetMovie() : nullptr;
}

void TMovieView::SuperViewResized(const Rect32&, const Rect32&, bool) {
    TMovieRef* movie = GetMovie();
    if (!movie || !fSuperView) return;
    const Point32 superSize = fSuperView->GetSize();
    const Point32 movieSize{movie->GetHeight(), movie->GetWidth()};
    SetFrame(ComputeMovieFrame(superSize, movieSize, ComputeMovieZoom(superSize, movieSize)), false, true);
    fSuperView->InvalidateAll();
    UpdateMagnificationText();
}

void TMovieView::Draw(KPort&, const Rect32&) {
    TMoviePlayerView* player = GetPlayer();
    TMovieControllerView* controller = player ? player->GetController() : nullptr;
    if (controller && player->GetMovie()) controller->DrawCurrent();
}

void TMovieView::SetMagnificationText(KView* textView, bool updateNow) {
    fMagnificationText = textView;
    if (updateNow) UpdateMagnificationText();
}

void TMovieView::UpdateMagnificationText() {
    auto* text = dynamic_cast<KStaticText*>(fMagnificationText);
    TMovieRef* movie = GetMovie();
    if (!text || !movie) return;
    TString255 magnification;
    FormatMagnification(fSize.h, movie->GetWidth(), magnification);
    text->SetText(magnification, true);
}
