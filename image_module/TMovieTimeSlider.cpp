// image_module/TMovieTimeSlider.cpp
#include "image_module/TMovieTimeSlider.h"

#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "image_module/TMovieControllerView.h"
#include "imaging/TMovieRef.h"

namespace {

TRegisteredClass<TMovieTimeSlider> gMovieTimeSliderClass("TMovieTimeSlider");

} // namespace

void TMovieTimeSlider::Step(bool forward) {
    TMovieControllerView* controller = FailIfNull(fController);
    TMoviePlayerView* player = controller ? controller->GetPlayer() : nullptr;
    TMovieRef* movie = player ? player->GetMovie() : nullptr;
    if (!movie) return Failure(-5);
    // The time is set before either event is sent, so a receiver that asks the controller for its
    // time gets the stepped one.
    controller->SetTime(movie->StepTime(controller->GetTime(), forward), false);
    // The movie view is told before the slider's own listeners, so it can react to the new frame
    // first.
    if (KView* movieView = player->GetMovieView()) movieView->DoEvent(kControllerTimeChangedEvent, controller, nullptr);
    DoEvent(kValueChangedEvent, this, nullptr);
}
