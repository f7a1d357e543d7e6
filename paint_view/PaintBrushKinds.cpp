// paint_view/PaintBrushKinds.cpp - the screen, surface and soft brushes.
#include "paint_view/PaintBrushKinds.h"

#include "foundation/Rect32.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"
#include "image_store/TStoredImage.h"
#include "paint/shapes/TPaintShape.h"
#include "paint_view/PaintViewModule.h"
#include "paint_view/TShapeOutlineProjector.h"
#include "scene/TBoundedNode.h"
#include "scene_view/EVView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

/// Fills `polygon` in `port` with the grey of every component.
void FillGreyPolygon(KPort& port, const KPolygon& polygon, uint16_t grey) {
    port.FillPolygon(polygon, grey, grey, grey);
}

// The cast drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. The value must fit
// 16 bits, since a float outside that range has no defined result.
int16_t Truncated(float value) {
    return static_cast<int16_t>(value);
}

} // namespace

// TScreenPaintBrush -----------------------------------------------------------------------------

void TScreenPaintBrush::CopyTo(TPaintBrush& other) const {
    TPaintBrush::CopyTo(other);
    // A target of another kind takes only the base's part.
    if (auto* screen = dynamic_cast<TScreenPaintBrush*>(&other))
        std::copy(std::begin(fScreenOffsets), std::end(fScreenOffsets), screen->fScreenOffsets);
}

TPaintBrush* TScreenPaintBrush::Clone() const {
    auto* brush = new TScreenPaintBrush;
    CopyTo(*brush);
    return brush;
}

void TScreenPaintBrush::Stamp(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity) {
    // The stamp space has to be set before the polygon is stamped. Without a projector the space
    // set earlier stays in force.
    if (fProjector) SetStampSpace(fProjector->GetUVSpaceRecord());
    StampPolygon(image, shape, project, useOpacity);
}

void TScreenPaintBrush::SetPosition(Point16 screen, Vector2 uv) {
    TPaintBrush::SetPosition(screen, uv);
    // The offsets come from the last SetSize, so a size must be set before the first position.
    for (int32_t i = 0; i < kOutlinePoints; ++i)
        fScreenOutline[i] = {static_cast<int16_t>(screen.h + fScreenOffsets[i].h),
                             static_cast<int16_t>(screen.v + fScreenOffsets[i].v)};
    PaintViewModule* module = GetModule();
    // Without a module there is nothing to pick on: the screen outline has moved, but the UV
    // outline keeps its earlier points.
    if (!module) return;
    // Each outline point is picked on the surface; a running correction keeps the UV outline
    // in one piece where it crosses a seam of the projector's UV space.
    const UVSpaceRecord* space = fProjector ? &fProjector->GetUVSpaceRecord() : nullptr;
    const float width = space ? space->maximum.x - space->minimum.x : 0;
    const float height = space ? space->maximum.y - space->minimum.y : 0;
    Vector2 correction{0, 0};
    Vector2 previous{0, 0};
    for (int32_t i = 0; i < kOutlinePoints; ++i) {
        TPickRecord pick;
        module->PickPaintSurface(fScreenOutline[i].h, fScreenOutline[i].v, pick);
        const Vector2 hit{pick.u, pick.v};
        // The first point has no predecessor; it fixes the period of the space that the later
        // points are kept in.
        if (space && i > 0) {
            const Vector2 step{hit.x - previous.x, hit.y - previous.y};
            if (space->wrapU) {
                // A step of more than half the width is read as a seam crossing. With width 1,
                // going from u 0.95 to 0.05 is a step of -0.9, so the correction becomes +1 and
                // the point is stored at 1.05. A following hit at 0.98 steps by +0.93, which takes
                // the correction back to 0.
                if (step.x > width / 2)
                    correction.x -= width;
                else if (step.x < -width / 2)
                    correction.x += width;
            }
            if (space->wrapV) {
                if (step.y > height / 2)
                    correction.y -= height;
                else if (step.y < -height / 2)
                    correction.y += height;
            }
        }
        // Keeps the uncorrected hit, because the next step compares raw picks and the correction
        // already carries the crossings so far.
        previous = hit;
        fUVOutline[i] = {hit.x + correction.x, hit.y + correction.y};
    }
}

void TScreenPaintBrush::Refit() {
    SetSize(fSize);
}

void TScreenPaintBrush::SetSize(float radius) {
    // The offsets below are read from fOutline, so the base has to size it first. An outline point
    // of (3.7, -3.7) becomes the offset (3, -3).
    TPaintBrush::SetSize(radius);
    for (int32_t i = 0; i < kOutlinePoints; ++i)
        fScreenOffsets[i] = {Truncated(fOutline[i].x), Truncated(fOutline[i].y)};
}

void TScreenPaintBrush::DrawPreview(const Rect16& rect, KPort& port) {
    SetSize(fSize);
    // The preview alters the brush itself: it is left without a surface node or context, and its
    // screen outline lies around the preview's centre.
    fSurfaceNode = nullptr;
    SetContext(nullptr, nullptr);
    const Point16 centre{static_cast<int16_t>((rect.right - rect.left) / 2),
                         static_cast<int16_t>((rect.bottom - rect.top) / 2)};
    SetPosition(centre, fUVPosition);
    FillGreyPolygon(port, *ScreenPolygon(), FillGrey(true));
}

// TSurfacePaintBrush ----------------------------------------------------------------------------

TPaintBrush* TSurfacePaintBrush::Clone() const {
    // The class adds no fields, so the inherited CopyTo is enough. A subclass needs a Clone of its
    // own, or its copies would be plain surface brushes.
    auto* brush = new TSurfacePaintBrush;
    CopyTo(*brush);
    return brush;
}

void TSurfacePaintBrush::Stamp(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity) {
    if (fProjector) SetStampSpace(fProjector->GetUVSpaceRecord());
    StampPolygon(image, shape, project, useOpacity);
}

void TSurfacePaintBrush::SetPosition(Point16 screen, Vector2 uv) {
    TPaintBrush::SetPosition(screen, uv);
    // Points that miss before the first hit fall on the mouse point.
    Point16 previous = screen;
    for (int32_t i = 0; i < kOutlinePoints; ++i) {
        fUVOutline[i] = {uv.x + fOutline[i].x, uv.y + fOutline[i].y};
        // (-1, -1) stands for a miss, and only both values together do: (-1, 40) is still taken as
        // a hit. Without a projector every point misses and the whole outline collapses onto the
        // mouse point.
        Vector2 point{-1, -1};
        if (fProjector) fProjector->ProjectUVPoint(fUVOutline[i], point, false, false);
        // A point that does not reach the surface keeps the outline where it was.
        if (point.x != -1 || point.y != -1) previous = {Truncated(point.x), Truncated(point.y)};
        fScreenOutline[i] = previous;
    }
}

void TSurfacePaintBrush::Refit() {
    if (!fSurfaceNode) return;
    UVSpaceRecord record;
    fSurfaceNode->GetUVSpace(fUVSpace, &record);
    const float extent = std::max(record.maximum.x - record.minimum.x, record.maximum.y - record.minimum.y);
    // Turns mask pixels into UV units. An extent of 1 and a 512 mask give 1/512, so a size of 8
    // becomes a radius of about 0.016. An extent of 100 would give 0.195 and is held at 0.1.
    const float ratio = std::min(extent / static_cast<float>(GetPaintMaskSize()), 0.1f);
    SetSize(fSize * ratio);
}

void TSurfacePaintBrush::DrawPreview(const Rect16& rect, KPort& port) {
    // Sizes the outline in plain units instead of the UV units of Refit, so Refit must run again
    // before the brush goes back to a surface.
    SetSize(fSize);
    const float h = (rect.right - rect.left) / 2.0f, v = (rect.bottom - rect.top) / 2.0f;
    for (int32_t i = 0; i < kOutlinePoints; ++i)
        fScreenOutline[i] = {Truncated(h + fOutline[i].x / 2), Truncated(v + fOutline[i].y / 2)};
    FillGreyPolygon(port, *ScreenPolygon(), FillGrey(true));
}

// TSoftPaintBrush -------------------------------------------------------------------------------

void TSoftPaintBrush::CopyTo(TPaintBrush& other) const {
    TPaintBrush::CopyTo(other);
    auto* soft = dynamic_cast<TSoftPaintBrush*>(&other);
    if (!soft) return;
    // The copy owns its own image, so either brush can rebuild or drop its stamp without touching
    // the other's.
    soft->fStampImage.reset(fStampImage ? fStampImage->Clone() : nullptr);
    soft->fStampBytes.reset();
    const size_t count = size_t(fStampWidth) * size_t(fStampHeight);
    // With no bytes or an empty stamp the copy is left without bytes, even if it had some before.
    if (fStampBytes && count) {
        soft->fStampBytes = std::make_unique<uint8_t[]>(count);
        std::memcpy(soft->fStampBytes.get(), fStampBytes.get(), count);
    }
    soft->fStampWidth = fStampWidth;
    soft->fStampHeight = fStampHeight;
    soft->fStampTarget = fStampTarget;
}

TPaintBrush* TSoftPaintBrush::Clone() const {
    auto* brush = new TSoftPaintBrush;
    CopyTo(*brush);
    return brush;
}

void TSoftPaintBrush::Stamp(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity) {
    if (fProjector) SetStampSpace(fProjector->GetUVSpaceRecord());
    StampSoftly(image, shape, project, useOpacity);
}

void TSoftPaintBrush::DrawPreview(const Rect16& rect, KPort& port) {
    fStampTarget = nullptr;
    BuildStampImage(nullptr);
    const int32_t width = fStampWidth, height = fStampHeight;
    // An odd remainder goes to the right: a 20 wide stamp in a 41 wide rect has 10 pixels before
    // it and 11 after.
    const int16_t left = static_cast<int16_t>(rect.left + (rect.right - rect.left - width) / 2);
    const int16_t top = static_cast<int16_t>(rect.top + (rect.bottom - rect.top - height) / 2);
    const Rect16 stamp{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
    if (fStampImage && width > 0 && height > 0)
        fStampImage->Draw(port, Rect32{0, 0, height, width}, stamp, 5, false);
    // White in the four bands around the stamp.
    port.SetPen(kPenModeCopy, kPenSolid, 1, 65535, 65535, 65535);
    // The upper and lower bands take the full width and the side bands only the stamp's height, so
    // the four don't overlap. For a stamp of no height the first two cover the whole rect.
    port.PaintRect({rect.top, rect.left, stamp.top, rect.right});
    port.PaintRect({stamp.bottom, rect.left, rect.bottom, rect.right});
    port.PaintRect({stamp.top, rect.left, stamp.bottom, stamp.left});
    port.PaintRect({stamp.top, stamp.right, stamp.bottom, rect.right});
    // Puts the pen back, or the port's next drawing would come out in white.
    port.SetPenNormal();
}
