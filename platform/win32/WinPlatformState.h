// platform/win32/WinPlatformState.h - the state the Win32 platform layer keeps once per process.
//
// The program entry and `KWinSystem::Init` set it up, the window procedures read it to decide
// whether to swallow or pass a message, and `KWinSystem::Shutdown` releases what it owns. Each
// field says which part of the layer sets it. Main thread only.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/TString.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

class IDirectDraw;
class KFileSpec;

/// What the DirectDraw probe of start-up found; it exists only when "DDRAW.DLL" could be
/// loaded. Five pointer-sized fields, in this order.
struct DirectDrawProbe {
    IDirectDraw* defaultDriver = nullptr; ///< the object of the default display driver
    IDirectDraw* driver3D = nullptr;      ///< the first driver with 3D hardware; null when none
    HWND frameWindow = nullptr;
    FARPROC createEntry = nullptr;    ///< "DirectDrawCreate"
    FARPROC enumerateEntry = nullptr; ///< "DirectDrawEnumerateA"
};

/// The platform layer's process-wide state.
struct TWinPlatformState {
    // Program entry and system object ------------------------------------------------------------

    HINSTANCE instance = nullptr;
    TString1023 commandLine; ///< the whole command line, one document path when not empty
    int showCommand = 0;
    HWND frameWindow = nullptr;
    HWND mdiClient = nullptr;
    KFileSpec* programFileSpec = nullptr;  ///< owned; made from the module file name
    KFileSpec* programFileSpec2 = nullptr; ///< owned; a copy of the first
    HBRUSH frameBrush = nullptr;           ///< background of the frame, dialogs and 3D controls
    HBRUSH controlBrush = nullptr;         ///< the last background brush made for a coloured control
    /// The whole frame window in screen coordinates, and the client area derived from it; both
    /// change only while the frame is neither minimised nor maximised.
    Rect16 restoredFrameRect;
    Rect16 screenArea;
    bool clientPlaced = false; ///< the application placed the MDI client (`SetClientInsets`)
    HMODULE directDrawModule = nullptr;    ///< "DDRAW.DLL" while the probe record exists
    DirectDrawProbe* directDraw = nullptr; ///< owned; null without "DDRAW.DLL"
    bool directDrawProbed = false;         ///< the probe runs once per process
    HHOOK messageFilterHook = nullptr;
    LPTOP_LEVEL_EXCEPTION_FILTER previousExceptionFilter = nullptr;

    // Window procedures --------------------------------------------------------------------------

    WNDPROC mdiClientPreviousProc = nullptr;
    bool applicationActive = false;
    int32_t modalCount = 0; ///< "MoveableDialog" windows shown
    HANDLE tabletContext = nullptr;
    int16_t tabletPressure = 0; ///< the last pen pressure the tablet reported

    // Flags set by the parts that run their own message handling ---------------------------------

    bool controlTracking = false; ///< a native control runs its own mouse loop
    bool controlAnswered = false; ///< the tracking native control sent its command
    bool popupTracking = false;   ///< a popup menu of the framework is being tracked
    bool activationQuiet = false; ///< activation and paint messages are swallowed
    bool focusPass = false;       ///< the program's buttons and edits let focus messages through
    bool componentEvent = false;  ///< a component, plug-in or system dialog handles its own events
    bool eraseWhite = false;      ///< erasing a framework window's background fills it white

    // Windows version ----------------------------------------------------------------------------

    int16_t windowsVersion = 0; ///< major × 100 + minor (400 for Windows 4.00)
    DWORD platformId = 0;
};

/// The process's state.
TWinPlatformState& WinState();
