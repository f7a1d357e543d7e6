// platform/win32/VideoLibraries.h - loading the video libraries at start-up: AVIFile and
// DrawDib with their compressors, or the Win32s thunk library for both. Main thread only.
#pragma once

#include "platform/win32/base/VideoEntryPoints.h"

/// Loads the libraries once: "VT32S32.DLL" for both roles under Win32s, else "AVIFIL32.DLL" and
/// "MSVFW32.DLL". With both present it resolves the entry points, calls "AVIFileInit" and sets
/// the loaded flag; a missing library leaves the flag clear.
void LoadVideoForWindows();
/// The loaded flag: the AVI features exist only while it is set.
bool IsVideoForWindowsLoaded();
/// Frees the thunk library once, or each of the two libraries; clears the entry points and the
/// loaded flag and lets a later `LoadVideoForWindows` load again.
void UnloadVideoForWindows();
/// The resolved entry points; tests may put functions of their own in their place.
TVideoEntryPoints& VideoEntryPoints();
