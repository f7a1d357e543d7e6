// platform/win32/ToolboxUtilities.cpp - the Windows version tests and the shared utilities'
// start-up and shut-down.
#include "platform/win32/ToolboxUtilities.h"

#include "platform/win32/WinPlatformState.h"
#include "platform/winapi/WinApi.h"

void InitPlatformUtilities() {
    TWinPlatformState& state = WinState();
    const DWORD version = GetVersion();
    state.windowsVersion = static_cast<int16_t>((version & 0xFF) * 100 + ((version >> 8) & 0xFF));
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (GetVersionEx(&info)) state.platformId = info.dwPlatformId;
    // FIXME: the palette manager and the list of created cursors are made here with their work.
}

void FreePlatformUtilities() {
    // FIXME: the palette manager is disposed of and the created cursors destroyed with their work.
}

bool IsNewShell() {
    return WinState().windowsVersion >= 400;
}

bool IsWindowsNT() {
    return WinState().platformId == VER_PLATFORM_WIN32_NT;
}

void RegisterToolTipClass() {
    // FIXME: the class "VTToolTips" is registered with the tool tips' work.
}

void LoadCTL3D() {
    // FIXME: CTL3D comes with the old shell look's work; the stand-in has no "CTL3D32.DLL".
}

bool IsCTL3DLoaded() {
    return false;
}

void UnloadCTL3D() {}
