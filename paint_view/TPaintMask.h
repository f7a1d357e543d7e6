// paint_view/TPaintMask.h - the mask of view pixels that a paint stroke marks for re-rendering.
#pragma once

#include "foundation/Rect16.h"

#include <cstdint>

class KPolygon;

/// A mask of `width` x `height` view pixels. Polygons painted into it mark the pixels to render
/// again.
// FIXME(3D paint 4): the mask's own image and port; until then it keeps the rectangle the
// painted polygons cover.
class TPaintMask {
public:
    TPaintMask(int16_t width, int16_t height) : fWidth(width), fHeight(height) {}

    /// Marks the polygon's pixels (mask coordinates).
    void Paint(const KPolygon& polygon);

    int16_t GetWidth() const { return fWidth; }
    int16_t GetHeight() const { return fHeight; }
    /// The rectangle around what was painted, in mask pixels; empty when nothing was.
    const Rect16& GetMarked() const { return fMarked; }

private:
    int16_t fWidth, fHeight;
    Rect16 fMarked{32767, 32767, -32767, -32767};
};

/// Re-renders the view pixels `mask` marks, its top-left at `topLeft` in the view, in `mode`
/// within `budget` ticks.
// FIXME(3D paint 4): renders the marked area through the paint view's threads; nothing yet.
void RenderMaskArea(TPaintMask& mask, Point16 topLeft, int32_t mode, int32_t budget);
