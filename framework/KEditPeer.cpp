// framework/KEditPeer.cpp - the abstract native text-field peer.
#include "framework/KEditPeer.h"

#include "framework/KSystem.h"

// KEditPeer Definition

KEditPeer::~KEditPeer() = default;

// These are ordinary virtual functions with failing bodies, not pure virtuals, so the class can be
// made and a platform class that leaves one out still compiles; the gap shows when the operation
// is first called.
void KEditPeer::TrackClick(Point16, KEvent&) {
    PureVirtualFailure();
}
void KEditPeer::HandleKey(KEvent&) {
    PureVirtualFailure();
}
void KEditPeer::Redraw() {
    PureVirtualFailure();
}
void KEditPeer::SetText(const TString&) {
    PureVirtualFailure();
}
void KEditPeer::GetText(TString&) {
    PureVirtualFailure();
}
void KEditPeer::Place(KWindowPeer*) {
    PureVirtualFailure();
}
void KEditPeer::Invalidate(bool) {
    PureVirtualFailure();
}
void KEditPeer::Blink() {
    PureVirtualFailure();
}
void KEditPeer::SetSelection(int16_t, int16_t) {
    PureVirtualFailure();
}
void KEditPeer::GetSelection(int16_t&, int16_t&) {
    PureVirtualFailure();
}
// The value after the failure is there for the compiler: an int32_t function needs a result even
// though control has already left by the raise.
int32_t KEditPeer::GetTextLength() {
    PureVirtualFailure();
    return 0;
}
void KEditPeer::SetFont(const KFontSpec&) {
    PureVirtualFailure();
}
bool KEditPeer::DoEditCommand(int32_t) {
    PureVirtualFailure();
    return false;
}
void KEditPeer::GetCaretRect(Rect16&) {
    PureVirtualFailure();
}
void KEditPeer::HideCaret() {
    PureVirtualFailure();
}
void KEditPeer::SetEnabled(bool) {
    PureVirtualFailure();
}
bool KEditPeer::IsEnabled() {
    PureVirtualFailure();
    return false;
}
// Empty bodies instead of failures, so a platform class overrides these two if it wants them.
void KEditPeer::NotifyMoved() {}
void KEditPeer::NotifyOpened() {}

void KEditPeer::SetHidesText(bool) {
    PureVirtualFailure();
}
