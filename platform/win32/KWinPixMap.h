// platform/win32/KWinPixMap.h - the offscreen pixel maps' shut-down. Main thread only.
//
// FIXME: the Win32 pixel maps and their register come with their own work; until then there
// is nothing to free.
#pragma once

/// Deletes every pixel map in the register and frees the register (platform shut-down).
void FreePixMaps();
