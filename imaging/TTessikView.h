// imaging/TTessikView.h - the image view of an image window: shows its document's image at a
// power-of-two zoom level (positive enlarges, negative reduces).
//
// FIXME: least form until the image windows are built: the zoom level with its callback, the
// zoomed size and the image-to-view conversion; the view draws nothing, takes no clicks, is not
// registered as a view class yet, and its window's peer adjustment only clears the second value.
// Main OS thread only.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "framework/KView.h"

#include <cstdint>

class TImageDocument;

class TTessikView : public KView {
public:
    /// Called with the new level after every zoom change; `data` is the caller's.
    using ZoomCallback = void (*)(int16_t level, void* data);

    /// Zoom level 0.
    TTessikView() = default;

    int16_t GetZoom() const { return fZoom; }
    /// Stores the level, resizes the view to the zoomed image size, invalidates the superview
    /// and calls the zoom callback with the level.
    void SetZoom(int16_t level);
    void SetZoomCallback(ZoomCallback callback, void* data) {
        fZoomCallback = callback;
        fZoomData = data;
    }
    /// The document image's width and height shifted left by the level (right for negative
    /// levels); 0 x 0 without an image document.
    Point32 GetZoomedSize();
    /// Each edge shifted left by the level (right for negative levels).
    Rect16 ImageToView(const Rect16& rectangle) const;
    /// The window-peer adjustment of the view's window: hands both values to the window's
    /// platform peer, whose Win32 form sets the second to 0.
    void AdjustWindowPeer(int32_t& first, int32_t& second);

private:
    TImageDocument* GetImageDocument();

    int16_t fZoom = 0;
    ZoomCallback fZoomCallback = nullptr;
    void* fZoomData = nullptr;
};
