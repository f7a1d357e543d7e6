// framework/KOffscreen.h - an offscreen picture: a pixel map of the screen's depth with a port
// drawing into it, for drawing without flicker and copying the result into a view's port.
#pragma once

#include "foundation/Rect16.h"

class KPixMap;
class KPort;

/// An offscreen pixel map and its port. Main thread only.
class KOffscreen {
public:
    /// A pixel map of the rectangle's width and height (the screen's depth) and a port attached
    /// to it whose logical coordinates are those of the rectangle (its top-left is the map's
    /// top-left); the rectangle is filled white. -5 when the platform makes no pixel map or port.
    explicit KOffscreen(const Rect16& rect);
    /// `Release`.
    ~KOffscreen();
    KOffscreen(const KOffscreen&) = delete;
    KOffscreen& operator=(const KOffscreen&) = delete;

    /// Deletes the port and the pixel map; nothing when released already.
    void Release();
    /// The target port copies the picture within the rectangle (`CopyBits`); nothing once
    /// released.
    void CopyTo(KPort& target, const Rect16& rect);

    /// The port to draw into; null once released.
    KPort* GetPort() const { return fPort; }
    KPixMap* GetPixMap() const { return fPixMap; }
    bool IsReleased() const { return fReleased != 0; }

private:
    KPixMap* fPixMap = nullptr; ///< owned
    uint8_t fReleased = 0;
    KPort* fPort = nullptr; ///< owned
};
