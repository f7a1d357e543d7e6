// paint_view/TPaintMask.cpp - the stroke's mask of view pixels (least form).
#include "paint_view/TPaintMask.h"

#include "framework/KPolygon.h"

#include <algorithm>

void TPaintMask::Paint(const KPolygon& polygon) {
    if (polygon.CountPoints() == 0) return;
    const Rect16 b = polygon.GetBounds();
    fMarked = {std::min(fMarked.top, b.top), std::min(fMarked.left, b.left),
               std::max(fMarked.bottom, b.bottom), std::max(fMarked.right, b.right)};
}

void RenderMaskArea(TPaintMask&, Point16, int32_t, int32_t) {}
