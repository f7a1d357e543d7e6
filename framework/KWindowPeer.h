// framework/KWindowPeer.h - the platform-independent face of a native window.
//
// Every shown window owns one, made by the platform layer, which stores it in the window
// (`KWindow::SetWindowPeer`). Operations the platform must supply raise -3 with message 0
// (`PureVirtualFailure`); those with a body here say so. Rectangles are in the port coordinates
// of the window's focused view. Main thread only.
//
// FIXME: least form for the views: the attribute copy and the other operations (scrolling, the
// native origin, showing, bounds, titles, the clip, painting, the frame, screen conversions,
// floating and the native data) take their slots with the window work.
#pragma once

#include "foundation/Rect16.h"

#include <cstdint>

class KPort;

/// Window states.
constexpr int16_t kWindowStateNormal = 1;
constexpr int16_t kWindowStateMaximised = 2;
constexpr int16_t kWindowStateMinimised = 3;

/// The abstract window peer. Owns its port.
class KWindowPeer {
public:
    KWindowPeer() = default;
    /// Deletes the port.
    virtual ~KWindowPeer();
    KWindowPeer(const KWindowPeer&) = delete;
    KWindowPeer& operator=(const KWindowPeer&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The area will be repainted (an update event follows).
    virtual void InvalidateRect(const Rect16& rect);
    /// The area needs no repaint.
    virtual void ValidateRect(const Rect16& rect);
    /// Whether the native window is shown.
    virtual bool IsVisible();
    /// Whether an area waits to be repainted.
    virtual bool GetUpdateRect();
    /// Repaints the waiting areas at once.
    virtual void Update();
    /// Stores the state (1 normal, 2 maximised, 3 minimised). Base behaviour.
    virtual void SetWindowState(int16_t state, bool flag);
    /// The stored state. Base behaviour.
    virtual int16_t GetWindowState();

    // Fields -------------------------------------------------------------------------------------

    /// The peer's drawing port; null until the platform makes it.
    KPort* GetPort() const { return fPort; }
    /// Takes the port (the previous one is deleted).
    void SetPort(KPort* port);

protected:
    KPort* fPort = nullptr;
    int16_t fWindowState = kWindowStateNormal;
};
