// platform/win32/VideoLibraries.h - loading the video libraries at start-up. Main thread only.
//
// FIXME: "AVIFIL32.DLL" and "MSVFW32.DLL" and their entry points come with the video library
// loading's work; until then nothing is loaded.
#pragma once

/// Loads the video libraries and their entry points (once).
void LoadVideoForWindows();
/// Frees the video libraries.
void UnloadVideoForWindows();
