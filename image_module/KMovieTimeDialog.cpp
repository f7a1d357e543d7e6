// image_module/KMovieTimeDialog.cpp
#include "image_module/KMovieTimeDialog.h"

#include "controls/KStaticText.h"
#include "controls/TSlider.h"
#include "foundation/Failure.h"
#include "foundation/TString.h"
#include "image_module/TMoviePlayerView.h"
#include "image_module/TMovieView.h"
#include "imaging/TMovieRef.h"

namespace {

/// An edit or a step finished: the dialog has nothing to take from it.
constexpr int32_t kEditFinishedEvent = 1500;

} // namespace

// Runs before `Setup`, which uses `fPlayer` without a null check; a missing player therefore stops
// the dialog here.
void KMovieTimeDialog::DoPostCreate(KContentHandler* document) {
    KStdDialog::DoPostCreate(document);
    fFrameField = FailIfNull(FindSubView('ETIM'));
    fPlayer = dynamic_cast<TMoviePlayerView*>(FindSubView('MOPL'));
    if (!fPlayer) Failure(-5);
}

// The clone is stored first because both the player and `ShowFrameAt` work from `fMovie`, not from
// the host's `movie`.
void KMovieTimeDialog::Setup(TMovieRef& movie, int32_t time) {
    fMovie = static_cast<TMovieRef*>(movie.CloneForUser());
    fPlayer->SetCurrentTime(time);
    fPlayer->SetMovie(fMovie, false, true);
    ShowFrameAt(time);
    // A movie view of another type, or none, leaves 'MAGN' as it is.
    if (auto* movieView = dynamic_cast<TMovieView*>(fPlayer->GetMovieView()))
        movieView->SetMagnificationText(FindSubView('MAGN'), true);
    FillMovieInfo(*fMovie, *this);
}

int32_t KMovieTimeDialog::GetTime() {
    return fPlayer ? fPlayer->GetTime() : 0;
}

// Does nothing while `fMovie` is null or when 'ETIM' is not a static text, so a time event that
// arrives before `Setup` changes nothing.
void KMovieTimeDialog::ShowFrameAt(int32_t time) {
    auto* field = dynamic_cast<KStaticText*>(fFrameField);
    if (!field || !fMovie) return;
    TString31 number;
    number.SetInteger(fMovie->FrameAt(time));
    field->SetText(number, true);
}

void KMovieTimeDialog::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kEditFinishedEvent) return;
    // The time is read back from the player, so `data` is not needed for either event.
    if (eventNumber == kValueChangingEvent || eventNumber == kControllerTimeChangedEvent) {
        ShowFrameAt(GetTime());
        return;
    }
    KStdDialog::DoEvent(eventNumber, source, data);
}
