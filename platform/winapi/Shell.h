// platform/winapi/Shell.h: the stand-in's own controls of the shell calls.
//
// Files dropped at a screen point (the X11 presenter's drag and drop, or a test) become
// WM_DROPFILES as on Windows. ShellExecute and WinHelp hand documents to the desktop's opener
// ("xdg-open" on the search path unless a test sets another program).
#pragma once

#include "platform/winapi/WinApi.h"

#include <cstddef>

namespace winapi {

/// The window that takes files dropped at the screen point: the window there when it accepts
/// files (DragAcceptFiles), else its nearest ancestor that does; null when none does.
HWND FindDropTarget(POINT screenPoint);

/// Drops `count` paths (bytes as they are, in order) at the screen point: WM_DROPFILES is
/// posted to FindDropTarget's window with a new drop handle, which that window's DragFinish
/// frees. Answers the window, or null when nobody accepts the files (nothing is posted).
HWND DropFiles(POINT screenPoint, const char* const* paths, size_t count);

/// Drops the files that the "file:" addresses of a text/uri-list name (lines ending in CR LF,
/// '#' lines skipped, escapes decoded to the path's bytes; other addresses are left out) at the
/// screen point, as DropFiles. Null when no file is named or nobody accepts them.
HWND DropUriList(POINT screenPoint, const char* uriList, size_t length);

/// The program ShellExecute and WinHelp start with the document as its one argument; null or
/// empty puts back "xdg-open", found on the search path.
void SetShellOpener(const char* program);

/// Waits until every opener started so far has ended (for tests).
void WaitForShellOpeners();

/// The folder of `program`'s per-user settings: $XDG_CONFIG_HOME/<program> when that variable
/// holds an absolute path, else $HOME/.config/<program>; written into `buffer` (terminated, cut
/// to `size`) without a trailing '/'. Answers its length, 0 when there is neither variable
/// (nothing is written then). The folder is not made here.
size_t UserSettingsFolder(const char* program, char* buffer, size_t size);

} // namespace winapi
