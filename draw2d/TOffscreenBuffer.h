// draw2d/TOffscreenBuffer.h - a 1-bit mask in device coordinates that the drawing port composes
// compound paths, clip groups and hit tests in.
//
// The buffer is a 1-bit pixel map on a port of its own (both from the platform: `NewPixMap`,
// `NewPort`), attached so that the port draws in the device coordinates of the bounds. Set
// pixels are black, clear pixels white. Two rectangles follow the drawing: the dirty rectangle
// (everything drawn since the last `Clear`; all zeros when nothing) and the changed rectangle
// (the area that may hold set pixels, transferred by the merges and by `PaintOnto`; empty is
// top and left 32767, bottom and right -32767). Every drawing operation grows both by what it
// touches. Platform failures pass through. Main thread only.
#pragma once

#include "foundation/Rect16.h"
#include "framework/KUIDefaults.h"

#include <cstdint>
#include <memory>

class KPixMap;
class KPolygon;
class KPort;

/// Whether the rectangle holds no pixel (right <= left or bottom <= top).
bool IsEmptyRect(const Rect16& rect);

/// Sets a port's dither flag for its scope (solid colours dithered on a palette screen) and
/// puts the previous value back on every exit.
class TDitheredDrawing {
public:
    explicit TDitheredDrawing(KPort& port);
    ~TDitheredDrawing();
    TDitheredDrawing(const TDitheredDrawing&) = delete;
    TDitheredDrawing& operator=(const TDitheredDrawing&) = delete;

private:
    KPort& fPort;
    uint8_t fSaved;
};

class TOffscreenBuffer {
public:
    /// The changed rectangle when nothing changed.
    static constexpr Rect16 kNothingChanged{32767, 32767, -32767, -32767};

    /// A buffer covering `bounds` (device), all clear; an empty rectangle makes a buffer without
    /// pixels, on which drawing does nothing. Raises -5 when the platform makes no pixel map or
    /// port.
    explicit TOffscreenBuffer(const Rect16& bounds);
    ~TOffscreenBuffer();
    TOffscreenBuffer(const TOffscreenBuffer&) = delete;
    TOffscreenBuffer& operator=(const TOffscreenBuffer&) = delete;

    /// Reallocates the pixels for new bounds, all clear.
    void Resize(const Rect16& bounds);
    const Rect16& GetBounds() const { return fBounds; }
    const Rect16& GetDirty() const { return fDirty; }
    const Rect16& GetChanged() const { return fChanged; }
    bool HasChanged() const { return fChanged.left < fChanged.right && fChanged.top < fChanged.bottom; }

    /// Clears the dirty rectangle; nothing is dirty or changed afterwards.
    void Clear();
    /// Fills the polygon black.
    void FillPolygon(const KPolygon& polygon);
    /// Inverts the pixels inside the polygon (even-odd accumulation of a compound path).
    void InvertPolygon(const KPolygon& polygon);
    /// Draws the polygon's outline with a solid black pen of the width (at least 1); touches its
    /// bounds grown by half the width + 1.
    void FramePolygon(const KPolygon& polygon, int16_t width);
    /// Fills the rectangle black.
    void FillRect(const Rect16& rect);
    /// Frames the oval inside the rectangle black.
    void FrameOval(const Rect16& rect);
    /// A black line of width 1.
    void DrawLine(int16_t h1, int16_t v1, int16_t h2, int16_t v2);

    /// Keeps only the pixels also set in `mask`. The transfer covers the common part of both
    /// changed rectangles, its left edge moved down to a multiple of 8 pixels from the bounds'
    /// left; the pixels outside it are cleared, and it becomes the changed rectangle.
    void MaskWith(const TOffscreenBuffer& mask);
    /// Sets the pixels set in `other`, over the union of both changed rectangles.
    void OrMerge(const TOffscreenBuffer& other);
    /// Inverts the pixels set in `other`, over the union of both changed rectangles.
    void XorMerge(const TOffscreenBuffer& other);
    /// Paints the set pixels of the changed area (within the bounds) onto the port in the
    /// colour, leaving the others, with the port's dither flag set meanwhile; answers the area
    /// painted (all zeros when none).
    Rect16 PaintOnto(KPort& port, const RGBColor16& color) const;
    /// Whether the pixel is set: false outside the bounds (right and bottom excluded) and
    /// outside the changed rectangle.
    bool TestPixel(int16_t h, int16_t v) const;

private:
    enum class Transfer : int16_t { Mask = 1, Or = 2, Paint = 3, Xor = 4 };

    bool HasPixels() const { return fPort != nullptr; }
    /// Grows the dirty and changed rectangles by the area (cut to the bounds).
    void Touch(const Rect16& area);
    /// Clears the parts of the changed rectangle outside `keep`.
    void ClearOutside(const Rect16& keep);
    /// Transfers `area` of `other` onto the same area of this buffer.
    void Merge(const TOffscreenBuffer& other, const Rect16& area, Transfer mode);
    /// Transfers `other` over the union of both changed rectangles.
    void MergeOverUnion(const TOffscreenBuffer& other, Transfer mode);

    Rect16 fBounds;
    Rect16 fDirty;
    Rect16 fChanged = kNothingChanged;
    std::unique_ptr<KPixMap> fPixMap;
    std::unique_ptr<KPort> fPort;
};
