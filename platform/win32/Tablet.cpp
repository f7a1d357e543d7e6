// platform/win32/Tablet.cpp - graphics-tablet pressure.
//
// The driver library is loaded by name once. Its interface is not part of the system layer this
// program runs on, so a driver is only looked for: without one (always here) nothing is opened
// and the pressure keeps its value.
#include "platform/win32/Tablet.h"

#include "platform/win32/KWinPlatform.h"
#include "platform/win32/WinPlatformState.h"

namespace {

/// Loads the driver on the first call; null when there is none.
HMODULE TabletDriver() {
    static bool tried = false;
    static HMODULE driver = nullptr;
    if (!tried) {
        tried = true;
        driver = LoadLibrary("Wintab32");
    }
    return driver;
}

} // namespace

void OpenTablet(HWND) {
    // FIXME: a driver that exists would get its default context opened here for pressure
    // packets (normal pressure, absolute mode, messages to the window).
    TabletDriver();
}

void CloseTablet() {
    WinState().tabletContext = nullptr;
}

// Drains the tablet's packet queue and answers the last pen pressure (the last known value when
// no tablet is attached).
int16_t KWinPlatform::PollTablet() {
    TabletDriver();
    return WinState().tabletPressure;
}

void HandleTabletPacket(WPARAM, LPARAM) {
    // Without an open context there is no packet to read.
}
