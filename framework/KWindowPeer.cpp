// framework/KWindowPeer.cpp - the abstract window peer.
#include "framework/KWindowPeer.h"

#include "framework/KPort.h"
#include "framework/KSystem.h"

// Gives the window peer its base behaviour: operations a platform must supply raise a failure,
// while the window state and the owned port are kept here.
KWindowPeer::~KWindowPeer() {
    delete fPort;
}

void KWindowPeer::InvalidateRect(const Rect16&) {
    PureVirtualFailure();
}
void KWindowPeer::ValidateRect(const Rect16&) {
    PureVirtualFailure();
}
bool KWindowPeer::IsVisible() {
    PureVirtualFailure();
    return false;
}
bool KWindowPeer::GetUpdateRect() {
    PureVirtualFailure();
    return false;
}
void KWindowPeer::Update() {
    PureVirtualFailure();
}

void KWindowPeer::SetWindowState(int16_t state, bool) {
    fWindowState = state;
}
int16_t KWindowPeer::GetWindowState() {
    return fWindowState;
}

void KWindowPeer::SetPort(KPort* port) {
    // Setting the port already held must change nothing, or the delete below would free the one
    // being kept.
    if (port == fPort) return;
    delete fPort;
    fPort = port;
}
