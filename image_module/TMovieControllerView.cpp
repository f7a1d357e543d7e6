// image_module/TMovieControllerView.cpp
#include "image_module/TMovieControllerView.h"

#include "foundation/Failure.h"

// Holds the notify flag and gives the time and playback operations a base form that raises failure
// -3, so a controller kind must override those it supports; TimeHook does nothing instead.
void TMovieControllerView::SetNotify(bool notify) {
    fNotify = notify ? 1 : 0;
}

void TMovieControllerView::DrawCurrent() {
    Failure(-3);
}

void TMovieControllerView::SetRange(int32_t, int32_t) {
    Failure(-3);
}

void TMovieControllerView::SetTime(int32_t, bool) {
    Failure(-3);
}

int32_t TMovieControllerView::GetTime() {
    Failure(-3);
    return 0;
}

void TMovieControllerView::TimeHook() {}

void TMovieControllerView::Stop() {
    Failure(-3);
}

void TMovieControllerView::Play() {
    Failure(-3);
}

// Starts at the superview and climbs, so with nested players the innermost one is returned.
TMoviePlayerView* TMovieControllerView::GetPlayer() const {
    for (KView* view = GetSuperView(); view; view = view->GetSuperView())
        if (auto* player = dynamic_cast<TMoviePlayerView*>(view)) return player;
    return nullptr;
}
