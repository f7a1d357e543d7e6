// platform/win32/Tablet.h - graphics-tablet pressure.
//
// The tablet driver ("Wintab32") is loaded by name on first use. Without it every call does
// nothing and the pressure keeps its last value, which every window-system event carries.
// Main thread only.
#pragma once

#include "platform/winapi/WinApi.h"

#include <cstdint>

/// The tablet's packet message.
constexpr UINT kTabletPacketMessage = 0x7FF0;

/// Opens the tablet's default context on `window` for pressure packets.
void OpenTablet(HWND window);
/// Closes the context opened by `OpenTablet`.
void CloseTablet();
// The pressure itself is polled through the platform object (`KWinPlatform::PollTablet`).
/// A packet message (`kTabletPacketMessage`): its pressure becomes the last pressure.
void HandleTabletPacket(WPARAM serial, LPARAM context);
