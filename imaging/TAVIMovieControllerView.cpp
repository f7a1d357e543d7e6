// imaging/TAVIMovieControllerView.cpp
#include "imaging/TAVIMovieControllerView.h"

#include "imaging/TMovieRef.h"

TAVIMovieControllerView::~TAVIMovieControllerView() {
    // The generic destructor runs this class's base `Stop` only: the sound is stopped here.
    if (TMovieSoundTrack* sound = GetSoundTrack(); sound && GetTimerTask()) sound->StopSound();
}

TMovieSoundTrack* TAVIMovieControllerView::GetSoundTrack() const {
    return dynamic_cast<TMovieSoundTrack*>(GetMovie());
}

void TAVIMovieControllerView::Play() {
    TVTMovieControllerView::Play();
    if (!GetTimerTask()) return;
    if (TMovieSoundTrack* sound = GetSoundTrack()) sound->PlaySound(GetPlayStartTime());
}

void TAVIMovieControllerView::Stop() {
    if (TMovieSoundTrack* sound = GetSoundTrack()) sound->StopSound();
    TVTMovieControllerView::Stop();
}
