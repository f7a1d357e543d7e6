// platform/win32/KWinPixMap.cpp - the offscreen pixel maps' shut-down.
#include "platform/win32/KWinPixMap.h"

void FreePixMaps() {
    // FIXME: the register of pixel maps comes with their work.
}
