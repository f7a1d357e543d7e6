// platform/win32/ToolboxUtilities.h - small Win32 services the platform layer shares: the
// Windows version tests, the start-up and shut-down of the shared utilities, the tool-tip
// window class and the CTL3D library of the old shell look. Main thread only.
//
// FIXME: the palette manager, the cursor cache, the tool tips and CTL3D come with the toolbox
// utilities' own work; until then start-up only reads the Windows version, and the rest does
// nothing.
#pragma once

#include <cstdint>

/// Reads the Windows version (major × 100 + minor) and platform id into the platform state;
/// makes the palette manager and the list of created cursors once.
void InitPlatformUtilities();
/// Disposes of the palette manager and destroys every created cursor.
void FreePlatformUtilities();

/// The new shell look: Windows 4.00 or later.
bool IsNewShell();
/// Platform id 2.
bool IsWindowsNT();

/// Registers the tool-tip window class "VTToolTips".
void RegisterToolTipClass();

/// Loads CTL3D and registers the program with it (below Windows 4.00 only).
void LoadCTL3D();
/// Whether CTL3D is loaded.
bool IsCTL3DLoaded();
/// Unregisters the program from CTL3D and unloads it.
void UnloadCTL3D();
