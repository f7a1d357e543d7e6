// platform/win32/KWinWindow.h - the Win32 peer of document windows and movable modal windows.
//
// FIXME: the least form until the window peer is built: the peer keeps its framework window,
// its native window (bound from outside) and whether it was made as a floating window, and
// answers the native window and the window's system menu. Creation, showing, bounds, painting,
// clipping and the switch between floating and document mode come with the peer's own work.
// Main thread only.
#pragma once

#include "framework/KWindowPeer.h"
#include "platform/winapi/WinApi.h"

class KWindow;

/// The window peer of a framework window on Win32.
class KWinWindow : public KWindowPeer {
public:
    /// Copies the attributes; a peer of kind 4 is a floating window's.
    KWinWindow(const KWindowAttributes& attributes, KWindow& window);
    ~KWinWindow() override;

    /// The native window handle.
    void* GetNativeWindowData() override;

    // The peer's own operations, after those of `KWindowPeer` ----------------------------------

    /// The window's system menu, reset to its standard items.
    virtual HMENU AddSystemMenuItems();
    /// Gives back the menu `AddSystemMenuItems` answered. Nothing here.
    virtual void ReleaseSystemMenu(HMENU menu);

    // Fields -------------------------------------------------------------------------------------

    /// The native window the peer shows (null before it is bound).
    HWND GetNativeWindow() const { return fNativeWindow; }
    void BindNativeWindow(HWND window) { fNativeWindow = window; }
    KWindow& GetWindow() const { return fWindow; }
    /// Whether the native window was made as a floating window.
    bool IsFloatingPeer() const { return fFloating; }
    /// Set while the peer creates or moves its native window: the window's own move and size
    /// messages make no framework events then.
    bool IsBeingPositioned() const { return fBeingPositioned; }
    /// The peer whose native window is being created now (its WM_NCCREATE binds the window);
    /// null when none.
    static KWinWindow* GetPeerBeingCreated();

protected:
    HWND fNativeWindow = nullptr;
    KWindow& fWindow;
    bool fFloating = false;
    bool fBeingPositioned = false;
};

/// The framework window after `window` (null: from the front) in the native z-order, floating
/// windows skipped; null when none.
KWindow* GetNextFrontWindow(KWindow* window);
