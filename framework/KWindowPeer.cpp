// framework/KWindowPeer.cpp - the abstract window peer.
#include "framework/KWindowPeer.h"

#include "framework/KPort.h"
#include "framework/KSystem.h"

KWindowPeer::~KWindowPeer() {
    delete fPort;
}

void KWindowPeer::ScrollRect(const Rect16&, int16_t, int16_t) {
    PureVirtualFailure();
}
void KWindowPeer::InvalidateRect(const Rect16&) {
    PureVirtualFailure();
}
void KWindowPeer::ValidateRect(const Rect16&) {
    PureVirtualFailure();
}
void KWindowPeer::SetOrigin(int16_t, int16_t) {
    PureVirtualFailure();
}
void KWindowPeer::SetShown(bool, bool) {
    PureVirtualFailure();
}
void KWindowPeer::GetClientRect(Rect16&) {
    PureVirtualFailure();
}
void KWindowPeer::SetBounds(const Rect16&, bool) {
    PureVirtualFailure();
}
void KWindowPeer::SetTitle(const TString&) {
    PureVirtualFailure();
}
void KWindowPeer::GetTitle(TString&) {
    PureVirtualFailure();
}
bool KWindowPeer::IsVisible() {
    PureVirtualFailure();
    return false;
}
void KWindowPeer::Select() {
    PureVirtualFailure();
}
void KWindowPeer::ClipRect(const Rect16&) {
    PureVirtualFailure();
}
void KWindowPeer::ExcludeClipRect(const Rect16&) {
    PureVirtualFailure();
}
void KWindowPeer::PeerHookA(intptr_t) {
    PureVirtualFailure();
}
void KWindowPeer::GetClipRect(Rect16&) {
    PureVirtualFailure();
}
void KWindowPeer::SetClipRect(const Rect16&) {
    PureVirtualFailure();
}
bool KWindowPeer::GetUpdateRect() {
    PureVirtualFailure();
    return false;
}
void KWindowPeer::Update() {
    PureVirtualFailure();
}
void KWindowPeer::BeginPaint(Rect16&) {
    PureVirtualFailure();
}
void KWindowPeer::RestoreClip() {
    PureVirtualFailure();
}
void KWindowPeer::EndPaint() {
    PureVirtualFailure();
}
void KWindowPeer::DrawFrame(const Rect16&) {
    PureVirtualFailure();
}
void KWindowPeer::GlobalToLocal(Point16&) {
    PureVirtualFailure();
}
void KWindowPeer::LocalToGlobal(Point16&) {
    PureVirtualFailure();
}

void KWindowPeer::GetBackColor(RGBColor16& color) {
    color = {0xFFFF, 0xFFFF, 0xFFFF};
}
void KWindowPeer::SetParentToDesktop(bool) {}
void KWindowPeer::PeerHookB(intptr_t) {}
void KWindowPeer::PeerHookC(intptr_t, intptr_t) {}
void KWindowPeer::PeerQuery(int32_t& answer) {
    answer = 0;
}

void KWindowPeer::SetFloating(bool) {
    PureVirtualFailure();
}

void KWindowPeer::SetWindowState(int16_t state, bool) {
    fAttributes.windowState = state;
}
int16_t KWindowPeer::GetWindowState() {
    return fAttributes.windowState;
}
void* KWindowPeer::GetNativeWindowData() {
    return nullptr;
}

void KWindowPeer::SetPort(KPort* port) {
    if (port == fPort) return;
    delete fPort;
    fPort = port;
}
