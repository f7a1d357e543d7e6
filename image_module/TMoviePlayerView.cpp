// image_module/TMoviePlayerView.cpp
#include "image_module/TMoviePlayerView.h"

#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_module/KMovieTimeDialog.h"
#include "image_module/TAVIMovieControllerView.h"
#include "image_module/TFrameRatePopup.h"
#include "image_module/TMovieView.h"
#include "image_module/TMovieWindow.h"
#include "imaging/TMovieRef.h"

#include <algorithm>

namespace {

// The player's classes are registered together: the player's trees name them all.
TRegisteredClass<TMoviePlayerView> gMoviePlayerViewClass("TMoviePlayerView");
// These statics register their classes while the program starts, each under the string given here,
// so a view tree that names one of them can be built later.
TRegisteredClass<TMovieView> gMovieViewClass("TMovieView");
TRegisteredClass<TVTMovieControllerView> gVTMovieControllerViewClass("TVTMovieControllerView");
TRegisteredClass<TAVIMovieControllerView> gAVIMovieControllerViewClass("TAVIMovieControllerView");
TRegisteredClass<TMovieWindow> gMovieWindowClass("TMovieWindow");
TRegisteredClass<KMovieTimeDialog> gMovieTimeDialogClass("KMovieTimeDialog");
TRegisteredClass<TFrameRatePopup> gFrameRatePopupClass("TFrameRatePopup");

/// `frame` moved by (1, 1): a different old frame, so that a view told its superview went from
/// there to `frame` lays itself out again.
Rect32 NudgedFrame(const Rect32& frame) {
    // Adding 1 to all four edges keeps the size and changes only the position: {0, 0, 300, 400}
    // becomes {1, 1, 301, 401}.
    return {frame.top + 1, frame.left + 1, frame.bottom + 1, frame.right + 1};
}

} // namespace

void TMoviePlayerView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    // A player without this subview fails here, at creation, rather than later when a movie is
    // set.
    fMovieView = FailIfNull(FindSubView('MOVI'));
    SetClips(true);
}

// The unchecked cast holds because `SetMovie` stores a view in `fController` only after its
// `dynamic_cast` has succeeded.
TMovieControllerView* TMoviePlayerView::GetController() const {
    return static_cast<TMovieControllerView*>(fController);
}

void TMoviePlayerView::SetMovie(TMovieRef* movie, bool fitWindow, bool notify) {
    // The id is compared as well as the pointer, since a new movie may be allocated at the address
    // of a destroyed one.
    const int32_t movieId = movie ? movie->GetId() : -1;
    if (movie != fMovie || movieId != fMovieId) {
        DeleteController();
        fMovie = movie;
        fMovieId = movieId;
        if (movie) {
            KView* tree =
                GetViewServer().MakeViewTree(GetDocument(), this, movie->GetControllerViewID(), {}, false);
            auto* controller = dynamic_cast<TMovieControllerView*>(tree);
            if (!controller) {
                delete tree;
                return Failure(-5);
            }
            fController = controller;
            // The view may also be deleted by its owner; the weak reference then nulls
            // `fController`, so the later null checks hold.
            controller->AddWeakReference(&fController);
            controller->SetSize({controller->GetSize().v, fSize.h}, false);
            const Rect32 frame = GetFrame();
            controller->SuperViewResized(NudgedFrame(frame), frame, false);
            if (fitWindow) FitWindowToMovie();
            // The frame is read again because `FitWindowToMovie` may have resized the player since
            // `frame` was taken.
            if (fMovieView) fMovieView->SuperViewResized(NudgedFrame(frame), GetFrame(), false);
        }
    }
    // Outside the change test, so setting the same movie again still updates the flag.
    if (TMovieControllerView* controller = GetController()) controller->SetNotify(notify);
    InvalidateAll();
}

void TMoviePlayerView::FitWindowToMovie() {
    KWindow* window = GetWindow();
    if (!window || !fMovie || !fMovieView) return;
    const Point32 wanted{fMovie->GetHeight() + kMovieFrameBorder, fMovie->GetWidth() + kMovieFrameBorder};
    // NOTE: the window only grows: a movie smaller than the view is shown enlarged in it, so
    // that the window keeps room for its information texts and the controller.
    const Point32 size = fMovieView->GetSize();
    // Each axis grows on its own and never shrinks. A 320 x 240 movie wants 324 x 244 with its
    // border; in a view 400 wide and 200 high the change is 0 across and 44 down.
    const Point32 change{std::max(wanted.v - size.v, 0), std::max(wanted.h - size.h, 0)};
    window->SetSize(window->GetSize() + change, true);
}

void TMoviePlayerView::SetNotify(bool notify) {
    if (TMovieControllerView* controller = GetController()) controller->SetNotify(notify);
    InvalidateAll();
}

void TMoviePlayerView::SetTime(int32_t time) {
    if (TMovieControllerView* controller = GetController()) controller->SetTime(time, false);
}

int32_t TMoviePlayerView::GetTime() {
    TMovieControllerView* controller = GetController();
    return controller ? controller->GetTime() : 0;
}

// Only the pointer is dropped: the controller and `fMovieId` stay until the next `SetMovie`, which
// sees a different movie and deletes the old controller first.
void TMoviePlayerView::ForgetMovie() {
    fMovie = nullptr;
}

void TMoviePlayerView::DeleteController() {
    delete fController; // its weak reference clears the pointer
    fController = nullptr;
}
