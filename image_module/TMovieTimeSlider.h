// image_module/TMovieTimeSlider.h - the time slider of a movie controller ('TISL'): its value is the
// controller's current time, and the keyboard steps it one frame at a time.
//
// The controller stores itself in the slider when it finds it. Main thread only.
#pragma once

#include "controls/TSlider.h"

class TMovieControllerView;

/// Registered as "TMovieTimeSlider".
class TMovieTimeSlider : public TSlider {
public:
    /// One frame on (`forward`) or back from the controller's time (`TMovieRef::StepTime`): the
    /// controller takes the time without redrawing, event 1972 goes to the player's movie view
    /// with the controller as source, and then 1600 to the slider itself. -5 without a
    /// controller or when its player shows no movie.
    void Step(bool forward) override;

    void SetController(TMovieControllerView* controller) { fController = controller; }
    TMovieControllerView* GetController() const { return fController; }

private:
    /// Not owned: the controller holds the slider.
    TMovieControllerView* fController = nullptr;
};
