// framework/KWindowPeer.h - the platform-independent face of a native window, and the window
// attribute record the peer is made from.
//
// Every shown window owns one, made by the platform layer's `NewWindowPeer` from the window's
// attribute record and stored in the window (`KWindow::SetWindowPeer`); the window deletes it
// when it hides or goes. The framework reaches the native window only through these operations.
// Those the platform must supply raise -3 with message 0 (`PureVirtualFailure`); those with a
// body here say so. Rectangles are in the port coordinates of the window's focused view; points
// are `Point16` (h, v). Main thread only.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/TString.h"
#include "framework/KUIDefaults.h"

#include <cstdint>

class KPort;

/// Window kinds.
constexpr int16_t kDocumentWindowKind = 1;
constexpr int16_t kDialogBoxKind = 2;
constexpr int16_t kFloatingWindowKind = 4; ///< its own top-level palette window

/// Window states.
constexpr int16_t kWindowStateNormal = 1;
constexpr int16_t kWindowStateMaximised = 2;
constexpr int16_t kWindowStateMinimised = 3;

/// What a peer is made from and what a window saves of itself.
struct KWindowAttributes {
    int16_t kind = kDocumentWindowKind;
    bool hasCloseBox = true;
    bool resizable = true;
    bool floating = false;
    bool mayFloat = false;
    bool hasZoomBox = true;
    /// A dockable window hidden while docked records here that it was docked.
    bool hiddenWhileDocked = false;
    TString63 title;
    /// Screen coordinates, or the frame's document-area coordinates for a document window.
    Rect16 windowRect;
    int16_t windowState = kWindowStateNormal;
    /// Set while a dockable window is docked.
    bool docked = false;
};

/// The abstract window peer. Owns its port.
class KWindowPeer {
public:
    /// The attribute copy holds the defaults; the platform's constructor copies the window's.
    KWindowPeer() = default;
    KWindowPeer(const KWindowPeer&) = delete;
    KWindowPeer& operator=(const KWindowPeer&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// 1. Deletes the port.
    virtual ~KWindowPeer();
    /// 2. Moves the area's pixels by (dh, dv).
    virtual void ScrollRect(const Rect16& rect, int16_t dh, int16_t dv);
    /// 3. The area will be repainted (an update event follows).
    virtual void InvalidateRect(const Rect16& rect);
    /// 4. The area needs no repaint.
    virtual void ValidateRect(const Rect16& rect);
    /// 5. Logical (h, v) becomes the top-left of the window's drawing surface.
    virtual void SetOrigin(int16_t h, int16_t v);
    /// 6. Shows or hides the native window. With `activate`, showing also activates it in its
    /// saved state (normal, maximised or minimised) and hiding brings the next visible framework
    /// window forward.
    virtual void SetShown(bool show, bool activate);
    /// 7. The client area, whose size the window takes when it opens.
    virtual void GetClientRect(Rect16& rect);
    /// 8. Moves and sizes the native window.
    virtual void SetBounds(const Rect16& rect, bool redraw);
    /// 9, 10.
    virtual void SetTitle(const TString& title);
    virtual void GetTitle(TString& title);
    /// 11. Native visibility (the window's `IsVisible` answers this).
    virtual bool IsVisible();
    /// 12. Brings the native window to the front and activates it.
    virtual void Select();
    /// 13. Intersects the clip with the rectangle. 14. Removes the rectangle from the clip.
    virtual void ClipRect(const Rect16& rect);
    virtual void ExcludeClipRect(const Rect16& rect);
    /// 15. A hook of the platform's; the framework does not call it.
    virtual void PeerHookA(intptr_t value);
    /// 16, 17.
    virtual void GetClipRect(Rect16& rect);
    virtual void SetClipRect(const Rect16& rect);
    /// 18. Whether an area waits to be repainted (the window's `HasUpdateRegion`).
    virtual bool GetUpdateRect();
    /// 19. Repaints the waiting areas at once.
    virtual void Update();
    /// 20. Starts painting: the update area in port coordinates, the port's origin at (0, 0).
    virtual void BeginPaint(Rect16& area);
    /// 21. Restores the clip of the painting; the framework does not call it.
    virtual void RestoreClip();
    /// 22. Ends what `BeginPaint` started.
    virtual void EndPaint();
    /// 23. Draws the window's frame around the rectangle.
    virtual void DrawFrame(const Rect16& rect);
    /// 24. Screen to port coordinates. 25. Port to screen coordinates.
    virtual void GlobalToLocal(Point16& point);
    virtual void LocalToGlobal(Point16& point);
    /// 26. The native background colour: (-1, -1, -1), none, here.
    virtual void GetBackColor(RGBColor16& color);
    /// 27. Re-parents the native window for docking: with `child` a child of the frame window,
    /// otherwise a popup of the desktop. Nothing here.
    virtual void SetParentToDesktop(bool child);
    /// 28, 29. Hooks of the platform's. Nothing here.
    virtual void PeerHookB(intptr_t value);
    virtual void PeerHookC(intptr_t first, intptr_t second);
    /// 30. A query of the platform's: 0 here.
    virtual void PeerQuery(int32_t& answer);
    /// 31. Switches the native window between floating and normal.
    virtual void SetFloating(bool floating);
    /// 32. Stores the state (1 normal, 2 maximised, 3 minimised) in the attribute copy.
    virtual void SetWindowState(int16_t state, bool flag);
    /// 33. The stored state.
    virtual int16_t GetWindowState();
    /// 34. The platform's own window data: null here.
    virtual void* GetNativeWindowData();

    // Fields -------------------------------------------------------------------------------------

    const KWindowAttributes& GetAttributes() const { return fAttributes; }
    /// The peer's drawing port; null until the platform makes it.
    KPort* GetPort() const { return fPort; }
    /// Takes the port (the previous one is deleted).
    void SetPort(KPort* port);

protected:
    KWindowAttributes fAttributes;
    KPort* fPort = nullptr;
};
