// image_module/TAVIMovieControllerView.cpp
#include "image_module/TAVIMovieControllerView.h"

#include "image_module/TSharedMovieRef.h"
#include "imaging/TMovieRef.h"

TAVIMovieControllerView::~TAVIMovieControllerView() {
    // The generic destructor runs this class's base `Stop` only: the sound is stopped here.
    if (TMovieSoundTrack* sound = GetSoundTrack(); sound && GetTimerTask()) sound->StopSound();
}

TMovieSoundTrack* TAVIMovieControllerView::GetSoundTrack() const {
    // A stored movie is a shared reference: its sound is that of the movie it opened.
    TMovieRef* movie = GetMovie();
    if (auto* shared = dynamic_cast<TSharedMovieRef*>(movie)) movie = shared->GetMovie();
    return dynamic_cast<TMovieSoundTrack*>(movie);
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
