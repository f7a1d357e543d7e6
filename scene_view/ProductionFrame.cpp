// scene_view/ProductionFrame.cpp - the production frame of a camera.
#include "scene_view/ProductionFrame.h"

#include "draw2d/TDrawFillMode.h"
#include "interfaces/LineDrawerInterface.h"
#include "scene/TCameraNode.h"
#include "scene_view/LineMarkers.h"

namespace {

void SetColor(ILineDrawer& drawer, const TColor& color) {
    float red = 0, green = 0, blue = 0;
    color.GetRGB(red, green, blue);
    drawer.SetColor(int32_t(color.GetModel()), red, green, blue, 0);
}

void MoveTo(ILineDrawer& drawer, float x, float y) {
    const Vector3 p{x, y, 0};
    drawer.MoveTo(&p);
}

void LineTo(ILineDrawer& drawer, float x, float y) {
    const Vector3 p{x, y, 0};
    drawer.LineTo(&p);
}

} // namespace

void DrawProductionFrame(TCameraNode* camera, const TProductionFrameOptions& options, ILineDrawer& drawer) {
    if (!camera) return;
    BBox2 frame;
    camera->GetFrameRect(frame, nullptr);
    DrawProductionFrameRect(frame, options, drawer);
}

void DrawProductionFrameRect(const BBox2& frame, const TProductionFrameOptions& options,
                             ILineDrawer& drawer) {
    const float left = frame.minimum.x, right = frame.maximum.x;
    const float bottom = frame.minimum.y, top = frame.maximum.y;
    const float middleX = (left + right) / 2, middleY = (bottom + top) / 2;

    // The frame's style: only its colour reaches a line drawer.
    TDrawFillMode style;
    style.mode = options.style ? kDrawStyleMode : kDrawTargetMode;
    if (options.frameColor) style.style.strokeColor = *options.frameColor;
    SetColor(drawer, style.style.strokeColor);

    // Outline A, B, D, C, A.
    MoveTo(drawer, left, top);
    LineTo(drawer, right, top);
    LineTo(drawer, right, bottom);
    LineTo(drawer, left, bottom);
    LineTo(drawer, left, top);

    // Handles in black: the corners A, B, D, C, then the middles of the bottom, top, left and
    // right edges.
    SetColor(drawer, TColor());
    if (options.handles) {
        const Vector2 handles[] = {{left, top},       {right, top},   {right, bottom}, {left, bottom},
                                   {middleX, bottom}, {middleX, top}, {left, middleY}, {right, middleY}};
        for (const Vector2& h : handles) {
            MoveTo(drawer, h.x, h.y);
            drawer.DrawMarker(kMarkerFilledSquare);
        }
    }

    // Inner marks, only when the inner frame is taller than the two brackets' arms.
    SetColor(drawer, style.style.strokeColor);
    const float width = right - left, height = top - bottom;
    const float inset = options.insetRatio * width;
    const Vector2 arm{0.1f * width, 0.1f * height};
    if (!options.innerMarks || !(0.2f * height < height - 2 * inset)) return;

    // A bracket at each inner corner: along the horizontal edge to the corner, then along the
    // vertical edge (sx, sy point inward).
    struct Corner {
        float x, y, sx, sy;
    };
    const Corner corners[] = {{left + inset, top - inset, 1, -1},
                              {right - inset, top - inset, -1, -1},
                              {right - inset, bottom + inset, -1, 1},
                              {left + inset, bottom + inset, 1, 1}};
    for (const Corner& c : corners) {
        MoveTo(drawer, c.x + c.sx * arm.x, c.y);
        LineTo(drawer, c.x, c.y);
        LineTo(drawer, c.x, c.y + c.sy * arm.y);
    }

    // A tick on the middle of each inner edge: 2 E.x long on the bottom and top, 2 E.y on the
    // left and right.
    MoveTo(drawer, middleX - arm.x, bottom + inset);
    LineTo(drawer, middleX + arm.x, bottom + inset);
    MoveTo(drawer, middleX - arm.x, top - inset);
    LineTo(drawer, middleX + arm.x, top - inset);
    MoveTo(drawer, left + inset, middleY - arm.y);
    LineTo(drawer, left + inset, middleY + arm.y);
    MoveTo(drawer, right - inset, middleY - arm.y);
    LineTo(drawer, right - inset, middleY + arm.y);
}
