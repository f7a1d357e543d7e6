// platform/win32/VideoLibraries.cpp - loading the video libraries.
#include "platform/win32/VideoLibraries.h"

void LoadVideoForWindows() {
    // FIXME: the video libraries are loaded with their work.
}

void UnloadVideoForWindows() {}
