// framework/KControlPeer.cpp - the abstract native control peer.
#include "framework/KControlPeer.h"

#include "framework/KSystem.h"

// Supplies the base behaviour behind the platform's control peers. Most operations report a
// failure when called, so a peer kind that lacks one still compiles and can be created, and the
// gap shows only at the call. The two notifications, HandleEvent and Activate, do nothing instead,
// so they can be sent to a peer that ignores them.
KControlPeer::~KControlPeer() = default;

bool KControlPeer::IsVisible() {
    PureVirtualFailure();
    // Reached only if the failure call returns; it gives the caller a defined value, as the zeros
    // below do.
    return false;
}
void KControlPeer::Show() {
    PureVirtualFailure();
}
void KControlPeer::Hide() {
    PureVirtualFailure();
}
void KControlPeer::SetHilite(bool) {
    PureVirtualFailure();
}
void KControlPeer::SetEnabled(bool) {
    PureVirtualFailure();
}
int16_t KControlPeer::GetMaximum() {
    PureVirtualFailure();
    return 0;
}
int16_t KControlPeer::GetMinimum() {
    PureVirtualFailure();
    return 0;
}
// The caller's string is left untouched.
void KControlPeer::GetText(TString&) {
    PureVirtualFailure();
}
int16_t KControlPeer::GetValue() {
    PureVirtualFailure();
    return 0;
}
void KControlPeer::MoveTo(int16_t, int16_t) {
    PureVirtualFailure();
}
void KControlPeer::SetSize(int16_t, int16_t) {
    PureVirtualFailure();
}
void KControlPeer::SetMaximum(int16_t) {
    PureVirtualFailure();
}
void KControlPeer::SetMinimum(int16_t) {
    PureVirtualFailure();
}
void KControlPeer::SetText(const TString&) {
    PureVirtualFailure();
}
void KControlPeer::SetValue(int16_t) {
    PureVirtualFailure();
}
// Does not forward to Show or Hide, so a peer that overrides those two must override this as well.
void KControlPeer::SetVisible(bool) {
    PureVirtualFailure();
}
void KControlPeer::Redraw() {
    PureVirtualFailure();
}
void KControlPeer::Flash() {
    PureVirtualFailure();
}
void KControlPeer::Attach(KWindowPeer*) {
    PureVirtualFailure();
}
int32_t KControlPeer::TrackMouse(Point16) {
    PureVirtualFailure();
    return 0;
}
void KControlPeer::SetDefault(bool) {
    PureVirtualFailure();
}
void KControlPeer::HandleEvent(int32_t) {}
void KControlPeer::SetFontSpec(const KFontSpec&) {
    PureVirtualFailure();
}
void KControlPeer::Activate(bool) {}
