// platform/win32/NativeDialogs.h - the window classes of dialogs built from classic item
// lists. Main thread only.
//
// FIXME: the dialogs and their item classes come with their own work; until then nothing is
// registered.
#pragma once

/// Registers "VTWinBmp" and "WVTSTATIC" (program start).
void RegisterDialogItemClasses();
/// Unregisters them (platform shut-down).
void UnregisterDialogItemClasses();
