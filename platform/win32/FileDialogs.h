// platform/win32/FileDialogs.h - the standard open and save dialogs. Main thread only.
//
// FIXME: the dialogs come with the common file dialogs' work; until then no file is chosen.
#pragma once

#include "framework/KSystem.h"

#include <cstdint>

class KFileSpec;
class TPointerList;
class TString;

/// Runs the open (`open` true) or save dialog titled `title` over the file types; true when a
/// file was chosen, which `file` then names; `type` is the chosen type key.
bool ChooseFile(bool open, const TString& title, int32_t command, KFileSpec& file, const TPointerList& fileTypes,
                OSType& type, KFileDialogHook options, void* optionsData);
