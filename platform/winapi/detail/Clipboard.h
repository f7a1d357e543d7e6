// platform/winapi/detail/Clipboard.h: the window manager's hooks into the clipboard and the
// "EDIT" class's registration.
#pragma once

#include "platform/winapi/WinApi.h"

namespace winapi::wm {

/// `window` is being destroyed (before its WM_DESTROY): as the clipboard's owner with formats
/// still delayed it gets WM_RENDERALLFORMATS; what it left unrendered is dropped, and it stops
/// owning or holding the clipboard open.
void ClipboardNoteDestroy(HWND window);

/// Registers the system class "EDIT" once.
void RegisterEditClass();

} // namespace winapi::wm
