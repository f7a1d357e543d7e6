// platform/win32/KWinWindow.cpp - the Win32 window peer (least form).
#include "platform/win32/KWinWindow.h"

KWinWindow::KWinWindow(const KWindowAttributes& attributes, KWindow& window)
    : fWindow(window), fFloating(attributes.kind == kFloatingWindowKind) {
    fAttributes = attributes;
}

KWinWindow::~KWinWindow() = default;

void* KWinWindow::GetNativeWindowData() {
    return fNativeWindow;
}

HMENU KWinWindow::AddSystemMenuItems() {
    GetSystemMenu(fNativeWindow, TRUE);
    return GetSystemMenu(fNativeWindow, FALSE);
}

void KWinWindow::ReleaseSystemMenu(HMENU) {}

KWinWindow* KWinWindow::GetPeerBeingCreated() {
    // FIXME: peers create their native windows with the window peer's work.
    return nullptr;
}

KWindow* GetNextFrontWindow(KWindow*) {
    // FIXME: the z-order walk over the peers' native windows comes with the window peer's work.
    return nullptr;
}
