// platform/winapi/detail/Clipboard.h: the window manager's hooks into the clipboard, its bridge
// to the clipboard other programs share, and the "Edit" class's registration.
#pragma once

#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/MallocAllocator.h"

namespace winapi::wm {

/// `window` is being destroyed (before its WM_DESTROY): as the clipboard's owner with formats
/// still delayed it gets WM_RENDERALLFORMATS; what it left unrendered is dropped, and it stops
/// owning or holding the clipboard open.
void ClipboardNoteDestroy(HWND window);

/// The link between the clipboard and another clipboard that other programs share (the X11
/// presenter's CLIPBOARD selection). Only CF_TEXT crosses it, as Windows-1252 text with CR LF.
class ClipboardBridge {
public:
    /// The program's clipboard got new contents (it was emptied and closed): offer them.
    virtual void OfferClipboard() = 0;
    /// Whether another program now owns the shared clipboard.
    virtual bool OtherOwnerPresent() = 0;
    /// Fetches the other owner's text; false when it offers none.
    virtual bool FetchOtherText(String& text) = 0;

protected:
    ~ClipboardBridge() = default;
};

/// Installs the bridge (null removes it, dropping what another program's text stood for).
void SetClipboardBridge(ClipboardBridge* bridge);
ClipboardBridge* GetClipboardBridge();

/// CF_TEXT for another program, up to its terminator: a delayed format is rendered by its owner
/// first (WM_RENDERFORMAT). False when there is none or a window holds the clipboard open.
bool ClipboardTextForBridge(String& text);

/// Registers the system class "Edit" once.
void RegisterEditClass();

} // namespace winapi::wm
