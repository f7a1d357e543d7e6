// draw2d/TOffscreenBuffer.cpp - the 1-bit masks of the drawing port.
#include "draw2d/TOffscreenBuffer.h"

#include "foundation/Failure.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"

#include <algorithm>

namespace {

/// The common part of two rectangles; all zeros when they do not overlap.
Rect16 Common(const Rect16& a, const Rect16& b) {
    // Empty input is answered first, so the inverted corners of kNothingChanged never take part in
    // an intersection.
    if (IsEmptyRect(a) || IsEmptyRect(b)) return {};
    return a.Intersect(b);
}

} // namespace

bool IsEmptyRect(const Rect16& rect) {
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

// The initialiser list reads the old flag before the body overwrites it. Scopes on one port must
// therefore end in the reverse of their starting order.
TDitheredDrawing::TDitheredDrawing(KPort& port) : fPort(port), fSaved(port.GetFlag()) {
    port.SetFlag(1);
}

TDitheredDrawing::~TDitheredDrawing() {
    fPort.SetFlag(fSaved);
}

TOffscreenBuffer::TOffscreenBuffer(const Rect16& bounds) {
    Resize(bounds);
}

TOffscreenBuffer::~TOffscreenBuffer() = default;

// An existing pixel map and port are reused and only the storage is allocated anew. The pixels
// drawn before are not carried over.
void TOffscreenBuffer::Resize(const Rect16& bounds) {
    fBounds = bounds;
    fDirty = {};
    fChanged = kNothingChanged;
    if (IsEmptyRect(bounds)) {
        // The port goes before the pixel map it is attached to, the same order in which the
        // destructor releases the members.
        fPort.reset();
        fPixMap.reset();
        return;
    }
    if (!fPixMap) fPixMap.reset(FailIfNull(NewPixMap()));
    if (!fPort) fPort.reset(FailIfNull(NewPort()));
    // Detached first, so the port does not refer to the map while its storage and colour table are
    // replaced.
    fPort->AttachPixMap(nullptr, 0, 0);
    fPixMap->Allocate(1, int16_t(bounds.right - bounds.left), int16_t(bounds.bottom - bounds.top), false);
    // Entry 0 black and entry 1 white: a set pixel is a 0 bit, as in a monochrome device bitmap,
    // so that the raster operations of the mask transfers read white as all ones.
    const RGBColor16 colors[2] = {kBlackRGB, kWhiteRGB};
    fPixMap->SetColorTable(colors, 2);
    // Passing left and top lets the port draw in device coordinates: with bounds starting at left
    // 100, device column 100 is column 0 of the map.
    fPort->AttachPixMap(fPixMap.get(), bounds.left, bounds.top);
    fPort->FillRectRGB(bounds, 0xFFFF, 0xFFFF, 0xFFFF);
}

// The two rectangles have different empty values, all zeros and the inverted kNothingChanged,
// hence Union for one and Enclosing for the other. An area wholly outside the bounds changes
// neither.
void TOffscreenBuffer::Touch(const Rect16& area) {
    const Rect16 touched = Common(area, fBounds);
    if (IsEmptyRect(touched)) return;
    fDirty = fDirty.Union(touched);
    fChanged = fChanged.Enclosing(touched);
}

void TOffscreenBuffer::Clear() {
    // Wipes the dirty and not the changed rectangle, because MaskWith can shrink the changed one
    // while the dirty one keeps covering everything drawn since the last clear.
    if (HasPixels() && !IsEmptyRect(fDirty)) fPort->FillRectRGB(fDirty, 0xFFFF, 0xFFFF, 0xFFFF);
    fDirty = {};
    fChanged = kNothingChanged;
}

void TOffscreenBuffer::FillPolygon(const KPolygon& polygon) {
    if (!HasPixels() || polygon.CountPoints() < 2) return;
    fPort->FillPolygon(polygon, 0, 0, 0);
    // The fill's outline reaches the right and bottom edges of the bounding box.
    Rect16 box = polygon.GetBounds();
    // The sum is an int and is limited before the cast; 32767 + 1 would otherwise wrap to -32768
    // and make the box empty.
    box.right = int16_t(std::min(32767, box.right + 1));
    box.bottom = int16_t(std::min(32767, box.bottom + 1));
    Touch(box);
}

void TOffscreenBuffer::InvertPolygon(const KPolygon& polygon) {
    if (!HasPixels() || polygon.CountPoints() < 2) return;
    // The fill pattern alone in not-xor mode, without a pen: an outline drawn over the fill
    // would invert its pixels a second time.
    fPort->SetFillPattern(0, 0, 0, 0);
    fPort->SetPen(kPenModeInvert, kPenSolid, 1, 0, 0, 0);
    // A pixel inside two polygons is inverted twice and ends up clear, which is how an inner
    // contour cuts a hole in an outer one.
    fPort->FramePolygon(polygon);
    // Pen and fill go back to normal, so that later drawing on this port does not invert as well.
    fPort->SetPenNormal();
    fPort->SetFillNormal();
    Touch(polygon.GetBounds());
}

void TOffscreenBuffer::FramePolygon(const KPolygon& polygon, int16_t width) {
    if (!HasPixels() || polygon.CountPoints() < 2) return;
    width = std::max<int16_t>(width, 1);
    fPort->SetPen(kPenModeCopy, kPenSolid, width, 0, 0, 0);
    fPort->Polyline(polygon);
    fPort->SetPenNormal();
    // Half the pen lies on each side of the line. Width 3 gives 3 / 2 + 1 = 2, so a box from 10 to
    // 20 becomes 8 to 22; the negative inset grows it.
    const int16_t grow = int16_t(width / 2 + 1);
    Rect16 box = polygon.GetBounds();
    box.Inset({int16_t(-grow), int16_t(-grow)});
    Touch(box);
}

void TOffscreenBuffer::FillRect(const Rect16& rect) {
    if (!HasPixels()) return;
    fPort->FillRectRGB(rect, 0, 0, 0);
    Touch(rect);
}

void TOffscreenBuffer::FrameOval(const Rect16& rect) {
    if (!HasPixels()) return;
    fPort->SetPenNormal();
    fPort->FrameOval(rect);
    Touch(rect);
}

void TOffscreenBuffer::DrawLine(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
    if (!HasPixels()) return;
    fPort->SetPenNormal();
    fPort->DrawLine(h1, v1, h2, v2);
    // Order is top, left, bottom, right, and the last two are exclusive. A line from (5, 2) to (1,
    // 2) touches {2, 1, 3, 6}; without the + 1 it would be an empty rectangle and go unrecorded.
    Touch({std::min(v1, v2), std::min(h1, h2), int16_t(std::max(v1, v2) + 1), int16_t(std::max(h1, h2) + 1)});
}

// Leaves fChanged as it is; MaskWith sets it afterwards.
void TOffscreenBuffer::ClearOutside(const Rect16& keep) {
    const Rect16 area = Common(fChanged, fBounds);
    if (IsEmptyRect(area)) return;
    if (IsEmptyRect(keep)) {
        fPort->FillRectRGB(area, 0xFFFF, 0xFFFF, 0xFFFF);
        return;
    }
    // The upper and lower strips take the full width, the side strips only the rows of keep, so
    // they do not overlap. For area {0, 0, 10, 10} and keep {2, 3, 8, 6} they are {0, 0, 2, 10},
    // {8, 0, 10, 10}, {2, 0, 8, 3} and {2, 6, 8, 10}.
    const Rect16 strips[4] = {
        {area.top, area.left, keep.top, area.right},                  // above
        {keep.bottom, area.left, area.bottom, area.right},            // below
        {keep.top, area.left, keep.bottom, keep.left},                // left
        {keep.top, keep.right, keep.bottom, area.right},              // right
    };
    for (const Rect16& strip : strips) {
        // A strip is empty or inverted where keep reaches the edge of the area; Common turns it
        // into zeros and it is skipped.
        const Rect16 part = Common(strip, area);
        if (!IsEmptyRect(part)) fPort->FillRectRGB(part, 0xFFFF, 0xFFFF, 0xFFFF);
    }
}

// Both buffers must have pixels and the area must lie within both bounds. The source is in the
// other map's own pixels: area left 120 with other bounds left 100 reads from column 20. Updating
// fChanged is left to the callers, as a mask shrinks it and a union grows it.
void TOffscreenBuffer::Merge(const TOffscreenBuffer& other, const Rect16& area, Transfer mode) {
    const Rect16 source = Rect16(area).Offset(-other.fBounds.left, -other.fBounds.top);
    fPort->DrawPixMap(*other.fPixMap, source, area, static_cast<int16_t>(mode));
    fDirty = fDirty.Union(area);
}

void TOffscreenBuffer::MaskWith(const TOffscreenBuffer& mask) {
    if (!HasPixels()) return;
    // A mask without pixels gives an empty keep, which clears this whole buffer below.
    Rect16 keep = mask.HasPixels() ? Common(Common(fChanged, mask.fChanged), mask.fBounds) : Rect16{};
    if (!IsEmptyRect(keep)) {
        // Whole bytes of the mask from the bounds' left, as far as the mask reaches.
        const int32_t aligned = fBounds.left + ((int32_t(keep.left) - fBounds.left) & ~7);
        // With bounds left 10 and keep left 23, the distance 13 is rounded down to 8 and aligned
        // is 18. The maximum stops the move at the left edge of either buffer.
        keep.left = int16_t(std::max<int32_t>({aligned, fBounds.left, mask.fBounds.left}));
    }
    // Pixels outside the common part have no mask pixel to keep them.
    ClearOutside(keep);
    if (IsEmptyRect(keep)) {
        fChanged = kNothingChanged;
        return;
    }
    Merge(mask, keep, Transfer::Mask);
    fChanged = keep;
}

void TOffscreenBuffer::MergeOverUnion(const TOffscreenBuffer& other, Transfer mode) {
    if (!HasPixels() || !other.HasPixels() || !other.HasChanged()) return;
    // Cut to both bounds, so the transfer neither reads nor writes a pixel that one of the maps
    // does not have.
    const Rect16 area = Common(Common(fChanged.Enclosing(other.fChanged), fBounds), other.fBounds);
    if (IsEmptyRect(area)) return;
    Merge(other, area, mode);
    fChanged = fChanged.Enclosing(area);
}

void TOffscreenBuffer::OrMerge(const TOffscreenBuffer& other) {
    MergeOverUnion(other, Transfer::Or);
}

void TOffscreenBuffer::XorMerge(const TOffscreenBuffer& other) {
    MergeOverUnion(other, Transfer::Xor);
}

Rect16 TOffscreenBuffer::PaintOnto(KPort& port, const RGBColor16& color) const {
    if (!HasPixels()) return {};
    const Rect16 area = Common(fChanged, fBounds);
    if (IsEmptyRect(area)) return {};
    const Rect16 source = Rect16(area).Offset(-fBounds.left, -fBounds.top);
    port.SetFillPattern(0, color.red, color.green, color.blue);
    {
        // The inner scope puts the dither flag back before the fill pattern is reset.
        const TDitheredDrawing dither(port);
        port.DrawPixMap(*fPixMap, source, area, static_cast<int16_t>(Transfer::Paint));
    }
    port.SetFillNormal();
    return area;
}

bool TOffscreenBuffer::TestPixel(int16_t h, int16_t v) const {
    if (!HasPixels()) return false;
    if (h < fBounds.left || h >= fBounds.right || v < fBounds.top || v >= fBounds.bottom) return false;
    // A pixel outside the changed rectangle counts as clear without asking the port.
    if (h < fChanged.left || h >= fChanged.right || v < fChanged.top || v >= fChanged.bottom) return false;
    RGBColor16 color;
    if (!fPort->GetPixel(color, h, v)) return false;
    // The map holds only black and white, so one component is enough to tell them apart.
    return color.red == 0;
}
