// platform/win32/NativeDialogs.cpp - the dialog item classes.
#include "platform/win32/NativeDialogs.h"

void RegisterDialogItemClasses() {
    // FIXME: "VTWinBmp" and "WVTSTATIC" come with the native dialogs' work.
}

void UnregisterDialogItemClasses() {}
