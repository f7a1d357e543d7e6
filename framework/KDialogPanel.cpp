// framework/KDialogPanel.cpp - the abstract native dialog panel.
#include "framework/KDialogPanel.h"

#include "framework/KSystem.h"

// KDialogPanel Definition

KDialogPanel::~KDialogPanel() = default;

// Gives the panel interface its base bodies, so a platform panel that lacks a required operation
// still builds but raises a failure as soon as that operation is called. The two notifications
// with empty bodies are optional to override.
void KDialogPanel::DoMouseDown(Point16, KEvent&) {
    PureVirtualFailure();
}
void KDialogPanel::DoKeyEvent(KEvent&) {
    PureVirtualFailure();
}
void KDialogPanel::Draw(const Rect16&) {
    PureVirtualFailure();
}
void KDialogPanel::Focus(KWindowPeer*) {
    PureVirtualFailure();
}
void KDialogPanel::SetActive(bool) {
    PureVirtualFailure();
}
void KDialogPanel::DoIdle() {
    PureVirtualFailure();
}
void KDialogPanel::DoEditCommand(int32_t) {
    PureVirtualFailure();
}
void KDialogPanel::HideCaret() {}
void KDialogPanel::SetEnabled(bool) {
    PureVirtualFailure();
}
bool KDialogPanel::GetValue(OSType, OSType, void*) {
    PureVirtualFailure();
    // Control normally leaves through the failure; the return gives the function a value should
    // that call come back.
    return false;
}
bool KDialogPanel::SetValue(OSType, OSType, void*) {
    PureVirtualFailure();
    return false;
}
bool KDialogPanel::SetRange(OSType, OSType, int32_t, int32_t) {
    PureVirtualFailure();
    return false;
}
void KDialogPanel::NotifyMoved() {}
void KDialogPanel::SetFont(const KFontSpec&) {
    PureVirtualFailure();
}
void KDialogPanel::GetSize(int16_t&, int16_t&) {
    PureVirtualFailure();
}
