// 16-bit points and rectangles: the coordinates of views, windows, ports and drawers.
//
// A Point16 holds the horizontal coordinate first (h, v), unlike Point32. A Rect16 holds top,
// left, bottom, right with bottom and right exclusive: (h, v) lies inside when
// left <= h < right and top <= v < bottom. Four zeros are the empty rectangle for `Union`.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iosfwd>

/// A 16-bit point, horizontal coordinate first.
struct Point16 {
    int16_t h = 0, v = 0;

    friend constexpr bool operator==(Point16, Point16) = default;
    constexpr Point16& operator+=(Point16 p) {
        h = static_cast<int16_t>(h + p.h);
        v = static_cast<int16_t>(v + p.v);
        return *this;
    }
    constexpr Point16& operator-=(Point16 p) {
        h = static_cast<int16_t>(h - p.h);
        v = static_cast<int16_t>(v - p.v);
        return *this;
    }
};

/// A 16-bit rectangle: top, left, bottom, right, bottom and right exclusive.
struct Rect16 {
    int16_t top = 0, left = 0, bottom = 0, right = 0;

    friend constexpr bool operator==(const Rect16&, const Rect16&) = default;
    constexpr bool IsAllZeros() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }

    /// left <= p.h < right and top <= p.v < bottom.
    constexpr bool ContainsPoint(Point16 p) const {
        return left <= p.h && p.h < right && top <= p.v && p.v < bottom;
    }
    /// s lies within this rectangle (edges may coincide).
    constexpr bool ContainsRect(const Rect16& s) const {
        return s.top >= top && s.left >= left && s.bottom <= bottom && s.right <= right;
    }
    /// The rectangles overlap or touch: the horizontal and the vertical ranges meet, ends
    /// included.
    constexpr bool Touches(const Rect16& s) const {
        const bool horizontal = (s.left >= left && s.left <= right) || (left >= s.left && left <= s.right);
        const bool vertical =
            (s.bottom >= top && s.bottom <= bottom) || (bottom >= s.top && bottom <= s.bottom);
        return horizontal && vertical;
    }
    constexpr void Assign(const Rect16& s) { *this = s; }
    /// Moves top and bottom in by p.v, left and right by p.h (negative values grow it).
    constexpr void Inset(Point16 p) {
        top = static_cast<int16_t>(top + p.v);
        left = static_cast<int16_t>(left + p.h);
        bottom = static_cast<int16_t>(bottom - p.v);
        right = static_cast<int16_t>(right - p.h);
    }
    /// Scales the rectangle in place from frame `source` to frame `destination` in integers:
    /// each edge's offset from the source frame's top or left is multiplied by the destination
    /// span and divided (truncating) by the source span; bottom and right add span - 1 before
    /// dividing, so that they are taken upward and the result covers every destination pixel the
    /// rectangle touches. A source frame of zero width or height has no scale: the rectangle then
    /// becomes the empty rectangle at the destination's top-left (destination.top,
    /// destination.left, destination.top, destination.left).
    void Map(const Rect16& source, const Rect16& destination);
    /// Swaps top and bottom, left and right where reversed.
    constexpr void Normalize() {
        if (top > bottom) std::swap(top, bottom);
        if (left > right) std::swap(left, right);
    }
    /// (width, height) as a point.
    constexpr Point16 Size() const {
        return {static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top)};
    }
    /// The smallest rectangle holding this one and the point (min and max of each side).
    constexpr Rect16 EnclosingPoint(Point16 p) const {
        return {std::min(top, p.v), std::min(left, p.h), std::max(bottom, p.v), std::max(right, p.h)};
    }
    /// The smallest rectangle holding both; when either is all zeros, the other unchanged.
    constexpr Rect16 Union(const Rect16& s) const {
        if (IsAllZeros()) return s;
        if (s.IsAllZeros()) return *this;
        return Enclosing(s);
    }
    /// The smallest rectangle holding both, without the all-zeros test.
    constexpr Rect16 Enclosing(const Rect16& s) const {
        return {std::min(top, s.top), std::min(left, s.left), std::max(bottom, s.bottom),
                std::max(right, s.right)};
    }
    /// The common part when the rectangles overlap (sharing an edge is not overlapping);
    /// otherwise all zeros.
    constexpr Rect16 Intersect(const Rect16& s) const {
        if (!(s.left < right && left < s.right && s.top < bottom && top < s.bottom)) return {};
        return {std::max(top, s.top), std::max(left, s.left), std::min(bottom, s.bottom),
                std::min(right, s.right)};
    }
    /// Moves in place by dh horizontally and dv vertically; answers a copy of the result.
    constexpr Rect16 Offset(int dh, int dv) {
        top = static_cast<int16_t>(top + dv);
        bottom = static_cast<int16_t>(bottom + dv);
        left = static_cast<int16_t>(left + dh);
        right = static_cast<int16_t>(right + dh);
        return *this;
    }
    /// Copies moved by +p and by -p.
    constexpr Rect16 Moved(Point16 p) const { return Rect16(*this).Offset(p.h, p.v); }
    constexpr Rect16 MovedBack(Point16 p) const { return Rect16(*this).Offset(-p.h, -p.v); }
    /// Moves this rectangle onto `other`'s edges when a pair of vertical edges and a pair of
    /// horizontal edges are each closer than |tolerance|; answers whether it moved. Beside
    /// `other` (left onto its right, right onto its left) the tops or bottoms are lined up;
    /// lined up with it (left onto left, right onto right) a tolerance >= 0 stacks the
    /// rectangle above or below it and a negative one lines up the tops or bottoms instead.
    bool SnapToRect(const Rect16& other, int tolerance);
};

inline constexpr Point16 ZeroPoint16{};
inline constexpr Rect16 ZeroRect16{};

std::ostream& operator<<(std::ostream& out, Point16 p);
std::ostream& operator<<(std::ostream& out, const Rect16& r);
