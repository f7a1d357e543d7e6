// platform/win32/FileDialogs.cpp - the standard open and save dialogs.
#include "platform/win32/FileDialogs.h"

bool ChooseFile(bool, const TString&, int32_t, KFileSpec&, const TPointerList&, OSType&, KFileDialogHook, void*) {
    // FIXME: the open and save dialogs come with their work.
    return false;
}
