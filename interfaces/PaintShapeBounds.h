// interfaces/PaintShapeBounds.h - the public part of a painted shape: what shaders read of the shape
// that carries them.
//
// Header-only, for the shading library and for extension modules: a shader plug-in receives a
// pointer to this record. A shape keeps its area (the bounds), the map box over which shaders lay
// their own picture (the placement rectangle of an image map), and the coverage, the opacity
// factor f with which shaders blend what they write; a shader may set f to 0 to leave the point
// transparent. Evaluating threads each work on a copy of their own (the record a shading call
// receives belongs to that call), so nodes change and restore f without locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

/// A rectangle in UV space: top and bottom are v values, left and right u values (top = the
/// smallest v, left = the smallest u once ordered). 16 bytes.
struct UVRect {
    float top = 0, left = 0, bottom = 0, right = 0;

    friend constexpr bool operator==(const UVRect&, const UVRect&) = default;
    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return bottom - top; }
};
static_assert(sizeof(UVRect) == 16);

/// The bounds record of a painted shape: 36 bytes, in this order.
struct PaintShapeBounds {
    /// The shape's area in UV space (bytes 0-15).
    UVRect bounds;
    /// Where shaders lay their own picture (bytes 16-31): the placement rectangle.
    UVRect mapBox;
    /// The opacity factor f, 0..1 (bytes 32-35).
    float coverage = 1.0f;

    friend constexpr bool operator==(const PaintShapeBounds&, const PaintShapeBounds&) = default;
};
static_assert(sizeof(PaintShapeBounds) == 36);
static_assert(offsetof(PaintShapeBounds, mapBox) == 16 && offsetof(PaintShapeBounds, coverage) == 32);

std::ostream& operator<<(std::ostream& out, const UVRect& rect);
std::ostream& operator<<(std::ostream& out, const PaintShapeBounds& bounds);
