// 32-bit points and rectangles for coordinates that may exceed 16 bits (view extents, scroll
// positions, document coordinates), and their clamped conversion to the 16-bit types.
//
// A Point32 holds the vertical coordinate first (v, h), unlike Point16. A Rect32 holds top,
// left, bottom, right (a top-left and a bottom-right point) with its edges included: (v, h)
// lies inside when top <= v <= bottom and left <= h <= right.
#pragma once

#include "foundation/Rect16.h"

#include <algorithm>
#include <cstdint>
#include <iosfwd>

/// 32767 for n >= 32768, -32767 (not -32768) for n < -32767, else n.
constexpr int16_t ClampToShort(int32_t n) {
    if (n >= 32768) return 32767;
    if (n < -32767) return -32767;
    return static_cast<int16_t>(n);
}

struct Rect32;

/// A 32-bit point, vertical coordinate first. Coordinate number 0 is v, 1 is h.
struct Point32 {
    int32_t v = 0, h = 0;

    /// Both coordinates equal (!= follows).
    friend constexpr bool operator==(Point32, Point32) = default;
    /// The 16-bit point (h, v): the fields change order and each is clamped by `ClampToShort`.
    constexpr Point16 ToPoint16() const { return {ClampToShort(h), ClampToShort(v)}; }
    constexpr Point32 operator+(Point32 p) const { return {v + p.v, h + p.h}; }
    constexpr Point32 operator-(Point32 p) const { return {v - p.v, h - p.h}; }
    constexpr Point32 Negated() const { return {-v, -h}; }
    constexpr Point32& operator+=(Point32 p) {
        v += p.v;
        h += p.h;
        return *this;
    }
    constexpr Point32& operator-=(Point32 p) {
        v -= p.v;
        h -= p.h;
        return *this;
    }
    /// Clamps v into s.top..s.bottom and h into s.left..s.right (each first raised to the
    /// near edge, then lowered to the far one, so a reversed rectangle gives its far edge).
    constexpr void PinToRect(const Rect32& s);
    /// Sets h when `which` is 1, else v.
    constexpr void SetCoord(int which, int32_t value) {
        if (which == 1)
            h = value;
        else
            v = value;
    }
};

/// A 32-bit rectangle: top, left, bottom, right, edges included.
struct Rect32 {
    int32_t top = 0, left = 0, bottom = 0, right = 0;

    /// All fields equal; != is true when any field differs.
    friend constexpr bool operator==(const Rect32&, const Rect32&) = default;

    /// Each field clamped by `ClampToShort`, same order.
    constexpr Rect16 ToRect16() const {
        return {ClampToShort(top), ClampToShort(left), ClampToShort(bottom), ClampToShort(right)};
    }
    /// Each field widened, same order.
    static constexpr Rect32 FromRect16(const Rect16& r) { return {r.top, r.left, r.bottom, r.right}; }

    /// The top-left corner for 0, the bottom-right for any other value. Both answer a copy:
    /// corners are written through the fields.
    constexpr Point32 Corner(int which) const {
        return which == 0 ? Point32{top, left} : Point32{bottom, right};
    }
    constexpr Point32 ConstCorner(int which) const { return Corner(which); }

    /// Copies moved by +p and by -p.
    constexpr Rect32 Moved(Point32 p) const { return {top + p.v, left + p.h, bottom + p.v, right + p.h}; }
    constexpr Rect32 MovedBack(Point32 p) const { return {top - p.v, left - p.h, bottom - p.v, right - p.h}; }
    /// Moves in place by +p and by -p.
    constexpr void Offset(Point32 p) { *this = Moved(p); }
    constexpr void OffsetBack(Point32 p) { *this = MovedBack(p); }
    /// Moves top and bottom in by p.v, left and right by p.h (negative values grow it).
    constexpr void Inset(Point32 p) {
        top += p.v;
        left += p.h;
        bottom -= p.v;
        right -= p.h;
    }
    /// (max top, max left, min bottom, min right); rectangles that only touch keep the
    /// zero-width or zero-height common edge; disjoint ones give all zeros.
    constexpr Rect32 Intersect(const Rect32& s) const {
        const Rect32 r{std::max(top, s.top), std::max(left, s.left), std::min(bottom, s.bottom),
                       std::min(right, s.right)};
        if (r.bottom < r.top || r.right < r.left) return {};
        return r;
    }
    /// (min top, min left, max bottom, max right), without any emptiness test.
    constexpr Rect32 Enclosing(const Rect32& s) const {
        return {std::min(top, s.top), std::min(left, s.left), std::max(bottom, s.bottom),
                std::max(right, s.right)};
    }
    /// bottom >= top and right >= left.
    constexpr bool IsOrdered() const { return bottom >= top && right >= left; }
    /// Swaps reversed sides.
    constexpr void Normalize() {
        if (top > bottom) std::swap(top, bottom);
        if (left > right) std::swap(left, right);
    }
    /// Not (left < right and top < bottom).
    constexpr bool IsEmpty() const { return !(left < right && top < bottom); }
    /// right - left when `which` is 1, bottom - top otherwise.
    constexpr int32_t Length(int which) const { return which == 1 ? right - left : bottom - top; }
    /// (v = height, h = width).
    constexpr Point32 Size() const { return {bottom - top, right - left}; }
    /// Edges included.
    constexpr bool ContainsPoint(Point32 p) const {
        return top <= p.v && p.v <= bottom && left <= p.h && p.h <= right;
    }
    /// Both corners of s inside, edges included.
    constexpr bool ContainsRect(const Rect32& s) const {
        return ContainsPoint(s.Corner(0)) && ContainsPoint(s.Corner(1));
    }
    /// The ranges meet on both axes, edges included.
    constexpr bool Touches(const Rect32& s) const {
        return left <= s.right && s.left <= right && top <= s.bottom && s.top <= bottom;
    }
};

constexpr void Point32::PinToRect(const Rect32& s) {
    if (v < s.top) v = s.top;
    if (v > s.bottom) v = s.bottom;
    if (h < s.left) h = s.left;
    if (h > s.right) h = s.right;
}

inline constexpr Point32 ZeroPoint32{};
inline constexpr Rect32 ZeroRect32{};

std::ostream& operator<<(std::ostream& out, Point32 p);
std::ostream& operator<<(std::ostream& out, const Rect32& r);
