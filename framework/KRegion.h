// framework/KRegion.h - an area of the 16-bit drawing plane kept as a list of rectangles that
// never overlap: what a view collects to redraw or highlight (the selected cells of a table).
//
// Unlike the banded regions of foundation/BandRegion.h the rectangles are neither sorted nor
// merged: adding a rectangle cuts the existing ones by it and appends it, subtracting replaces
// each rectangle by its pieces outside, in order. After every operation except `Assign`,
// `Inset`, `InsetEdges` and the copy constructor no two rectangles overlap and none is empty.
// Rectangles follow Rect16: bottom and right exclusive.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/TDynamicArray.h"

#include <cstdint>

class KPort;

/// The pieces of `a` outside `b`, in order: none when `a` lies inside `b`; `a` itself when they
/// do not overlap; otherwise the non-empty ones of the full-width top and bottom strips and the
/// left and right pieces of `b`'s height inside `a`. Answers the count (0 to 4).
int SubtractRect16(const Rect16& a, const Rect16& b, Rect16 pieces[4]);

/// A list of non-overlapping rectangles. Main thread.
class KRegion {
public:
    /// Empty.
    KRegion();
    /// A copy of the other's rectangles.
    KRegion(const KRegion& other);
    KRegion& operator=(const KRegion&) = delete;
    ~KRegion();

    /// Removes every rectangle.
    void MakeEmpty();
    /// Drops every rectangle with bottom <= top or right <= left.
    void RemoveEmptyRects();
    /// Each rectangle becomes its intersection with `clip`; the empty ones are dropped.
    void ClipToRect(const Rect16& clip);
    /// `FrameRect`, `PaintRect` or `InvertRect` of each rectangle on the port, in order.
    void FrameRects(KPort& port) const;
    void PaintRects(KPort& port) const;
    void InvertRects(KPort& port) const;
    bool IsEmpty() const { return fRects.Count() == 0; }
    bool IsSingleRect() const { return fRects.Count() == 1; }
    /// The union of the rectangles; all zeros when there are none.
    void GetBounds(Rect16& bounds) const;
    /// Whether a rectangle contains the point (left <= h < right, top <= v < bottom).
    bool ContainsPoint(Point16 point) const;
    /// Moves left and right of every rectangle inwards by h, top and bottom by v (negative
    /// values grow them; the rectangles may then overlap).
    void Inset(int16_t h, int16_t v);
    /// left += leftAmount, top += topAmount, right -= rightAmount, bottom -= bottomAmount for
    /// every rectangle.
    void InsetEdges(int16_t leftAmount, int16_t topAmount, int16_t rightAmount, int16_t bottomAmount);
    /// Replaces the rectangles by copies of the other's (nothing for itself).
    void Assign(const KRegion& other);
    /// Cuts the rectangles by `rect`, then appends it. An empty rectangle adds nothing.
    void AddRect(const Rect16& rect);
    /// `AddRect` of each of the other's rectangles in order.
    void AddRegion(const KRegion& other);
    /// Replaces every rectangle by its pieces outside `rect` (`SubtractRect16`), keeping the
    /// order of the rectangles and of each one's pieces.
    void SubtractRect(const Rect16& rect);
    /// `SubtractRect` of each of the other's rectangles in order.
    void SubtractRegion(const KRegion& other);
    /// (left, top) of the bounds, horizontal first.
    void GetTopLeft(Point16& point) const;
    /// (right, bottom) of the bounds, horizontal first.
    void GetBottomRight(Point16& point) const;

    /// How many rectangles there are.
    int32_t CountRects() const { return fRects.Count(); }
    /// Rectangle `index` (1..count); all zeros outside.
    Rect16 GetRect(int32_t index) const;

private:
    Rect16* RectAt(int32_t index) const { return reinterpret_cast<Rect16*>(fRects.Get(index)); }

    TDynamicArray fRects{sizeof(Rect16)};
};
