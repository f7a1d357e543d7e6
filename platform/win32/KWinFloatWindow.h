// platform/win32/KWinFloatWindow.h - the Win32 peer of floating palettes: plain popup windows
// owned by the frame whose caption and frame the program draws and tracks itself.
//
// FIXME: the least form until the floating window peer is built: the peer is a `KWinWindow` of
// kind 4 and its window procedure has the handling every framework window shares. The
// non-client geometry, the caption and frame drawing, the tracking of the caption boxes, the
// kept title and the adjustment of the window's rectangle come with the floating peer's work.
// Main thread only.
#pragma once

#include "platform/win32/KWinWindow.h"

/// The window peer of a floating palette.
class KWinFloatWindow : public KWinWindow {
public:
    /// Copies the attributes like `KWinWindow`.
    KWinFloatWindow(const KWindowAttributes& attributes, KWindow& window);
    ~KWinFloatWindow() override;
};

/// "FloatWindow": the common handling, then the default procedure.
LRESULT FloatWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
