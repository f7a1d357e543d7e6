// draw2d/PaintEmulation.cpp - gradient bands and pattern tiles.
#include "draw2d/PaintEmulation.h"

#include "draw2d/BezierShapes.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawGradient.h"
#include "draw2d/TDrawPattern.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawingSink.h"
#include "draw2d/TRecordingSink.h"

#include "foundation/Failure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

/// A filled, unstroked style in `color`.
TDrawStyle BandStyle(const TColor& color) {
    TDrawStyle style;
    style.hasFill = 1;
    // Without a stroke, neighbouring bands show no outlines between them.
    style.hasStroke = 0;
    style.fillColor = color;
    return style;
}

void FailWithoutStops(const TDrawGradientDef& gradient) {
    // Checked before any colour is asked for or the band count is used as a divisor.
    if (gradient.CountStops() == 0) Failure(-1);
}

/// The closed path of the band u0..u1 across vMin..vMax.
void DrawBand(TDrawingSink& sink, const GradientFrame& frame, float u0, float u1, float vMin, float vMax,
              const TColor& color) {
    sink.BeginPath(frame.Map(u0, vMin), BandStyle(color));
    sink.LineTo(frame.Map(u0, vMax));
    sink.LineTo(frame.Map(u1, vMax));
    sink.LineTo(frame.Map(u1, vMin));
    // The first point is repeated so that the outline returns to its start by a line of its own.
    sink.LineTo(frame.Map(u0, vMin));
    sink.EndPath();
}

void PaintArea(TDrawingSink& sink, const Vector2& areaMin, const Vector2& areaMax, const TColor& color) {
    // The area is already in gradient space and the enclosing group carries the gradient's
    // transform, so the identity is used here.
    DrawRectangle(sink, areaMin, areaMax, BandStyle(color), TDrawTransform{});
}

} // namespace

GradientFrame GradientFrame::Of(const TDrawGradient& gradient) {
    GradientFrame frame;
    frame.origin = gradient.origin;
    frame.cosine = std::cos(gradient.angle);
    frame.sine = std::sin(gradient.angle);
    // Copied unchecked, even when 0; DrawLinearBands tests it before calling Unmap, which divides
    // by it.
    frame.length = gradient.length;
    return frame;
}

Vector2 GradientFrame::Map(float u, float v) const {
    // Rotates, scales by the length, then shifts, so v is measured in gradient lengths too. With
    // origin (10, 0), angle 0 and length 20, (0.5, 0) maps to (20, 0).
    return {(u * cosine - v * sine) * length + origin.x, (u * sine + v * cosine) * length + origin.y};
}

void GradientFrame::Unmap(const Vector2& point, float& u, float& v) const {
    // Undoes Map in reverse order: shift back, rotate by the opposite angle, divide by the length.
    const float qx = point.x - origin.x, qy = point.y - origin.y;
    u = (cosine * qx + sine * qy) / length;
    v = (cosine * qy - sine * qx) / length;
}

void MapRectangleBounds(const TDrawTransform& transform, const Vector2& a, const Vector2& b, Vector2& min,
                        Vector2& max) {
    const Vector2 corners[4] = {a, {a.x, b.y}, b, {b.x, a.y}};
    // The box starts from a mapped corner and not from 0, as it need not contain the origin. All
    // four corners count, since under a rotation any of them may be the outermost.
    min = max = transform.ApplyCopy(a);
    for (const Vector2& corner : corners) {
        const Vector2 p = transform.ApplyCopy(corner);
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
}

void DrawGradientFill(TDrawingSink& sink, const TDrawGradientDef& gradient, const Vector2& a,
                      const Vector2& b) {
    TDrawTransform inverse;
    // The inverse is found before the group opens, so this return leaves no group unclosed.
    if (!gradient.transform.Invert(inverse)) return;
    TDrawFillMode group;
    group.transform = gradient.transform;
    sink.BeginGroup(group);
    // The area to cover, in gradient space: the rectangle widened a little, mapped back.
    const float dx = (b.x - a.x) / 16, dy = (b.y - a.y) / 16;
    Vector2 areaMin, areaMax;
    // The bands are laid out in gradient space, and the group's transform brings them back over
    // the rectangle. A rectangle from 0 to 32 is widened to -2 to 34 first.
    MapRectangleBounds(inverse, {a.x - dx, a.y - dy}, {b.x + dx, b.y + dy}, areaMin, areaMax);
    if (gradient.type == kDrawLinearGradient)
        DrawLinearBands(sink, gradient, areaMin, areaMax);
    else if (gradient.type == kDrawRadialGradient)
        DrawRadialBands(sink, gradient, areaMin, areaMax);
    sink.EndGroup();
}

void DrawLinearBands(TDrawingSink& sink, const TDrawGradientDef& gradient, const Vector2& areaMin,
                     const Vector2& areaMax) {
    FailWithoutStops(gradient);
    const GradientFrame frame = GradientFrame::Of(gradient);
    // A gradient of no length has no direction to band along.
    if (!std::isfinite(frame.length) || frame.length == 0) {
        PaintArea(sink, areaMin, areaMax, gradient.ColorAt(1));
        return;
    }
    float uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    const Vector2 corners[4] = {areaMin, {areaMin.x, areaMax.y}, areaMax, {areaMax.x, areaMin.y}};
    for (int k = 0; k < 4; ++k) {
        float u, v;
        frame.Unmap(corners[k], u, v);
        // The first corner replaces the initial zeros; otherwise u = 0 would count as covered even
        // when the area lies wholly beyond it.
        uMin = k == 0 ? u : std::min(uMin, u);
        uMax = k == 0 ? u : std::max(uMax, u);
        vMin = k == 0 ? v : std::min(vMin, v);
        vMax = k == 0 ? v : std::max(vMax, v);
    }
    if (uMin < 0) DrawBand(sink, frame, uMin, 0, vMin, vMax, gradient.ColorAt(0));
    const int32_t n = gradient.BandCount();
    const float step = 1.0f / static_cast<float>(n);
    float u0 = 0;
    for (int32_t i = 0; i < n; ++i) {
        // The last band ends at exactly 1, whatever rounding the added steps gathered, so it meets
        // the closing band that begins there.
        const float u1 = i == n - 1 ? 1.0f : u0 + step;
        // Bands wholly outside the area are skipped. The colour is taken at the band's middle:
        // with 32 bands the first spans 0 to 0.03125 and is coloured at 0.015625.
        if (u0 < uMax && u1 > uMin)
            DrawBand(sink, frame, u0, u1, vMin, vMax, gradient.ColorAt(0.5f * u0 + 0.5f * u1));
        u0 = u1;
    }
    if (uMax > 1) DrawBand(sink, frame, 1, uMax, vMin, vMax, gradient.ColorAt(1));
}

void DrawRadialBands(TDrawingSink& sink, const TDrawGradientDef& gradient, const Vector2& areaMin,
                     const Vector2& areaMax) {
    FailWithoutStops(gradient);
    // The area goes first and the discs follow from large to small, because each covers the middle
    // of what was painted before it.
    PaintArea(sink, areaMin, areaMax, gradient.ColorAt(1));
    const float radius = gradient.length;
    if (!(radius > 0) || !std::isfinite(radius)) return;
    const Vector2 centre = gradient.origin;
    const int32_t n = gradient.BandCount();
    const float step = radius / static_cast<float>(n);
    // Exactly n discs: subtracting the step until nothing is left never ends once the step is
    // below the rounding of the radius.
    for (int32_t i = 0; i < n; ++i) {
        // With a radius of 32 and 32 discs the step is 1: disc 0 has radius 31 and the colour at
        // 1, disc 1 radius 30 and the colour at 31/32.
        const TColor color = gradient.ColorAt((radius - static_cast<float>(i) * step) / radius);
        // Keeps rounding from making the radius negative, which would swap the ellipse's corners.
        const float r = std::max(0.0f, radius - static_cast<float>(i + 1) * step);
        DrawEllipse(sink, {centre.x - r, centre.y - r}, {centre.x + r, centre.y + r}, BandStyle(color),
                    TDrawTransform{});
    }
}

void TilePattern(TDrawingSink& sink, const TDrawPatternDef& pattern, const Vector2& a, const Vector2& b) {
    if (!pattern.tile) Failure(-1);
    const float w = pattern.max.x - pattern.min.x, h = pattern.max.y - pattern.min.y;
    // A tile of no size would never advance.
    if (!(w > 0) || !(h > 0)) return;
    // trunc rounds towards 0, so the extra tile on each side is needed for coverage at negative
    // coordinates. For a.x = 25, b.x = 47 and a width of 10 the columns run from 1 to 5.
    const double firstX = std::trunc(a.x / w) - 1, lastX = std::trunc(b.x / w) + 1;
    const double firstY = std::trunc(a.y / h) - 1, lastY = std::trunc(b.y / h) + 1;
    const double columns = lastX - firstX + 1, rows = lastY - firstY + 1;
    // The counts stay in double so that infinities and NaN can be caught before the conversion to
    // integers. A reversed rectangle can give a count below 1: from 50 to 10 with a width of 10 it
    // is -1.
    if (!std::isfinite(columns) || !std::isfinite(rows) || columns < 1 || rows < 1) return;
    // A cover of 1024 by 1024 tiles just meets the limit and is drawn; one more column and nothing
    // is.
    if (columns * rows > kMaxPatternTiles) return;
    const int64_t i0 = static_cast<int64_t>(firstX), i1 = static_cast<int64_t>(lastX);
    const int64_t j0 = static_cast<int64_t>(firstY), j1 = static_cast<int64_t>(lastY);
    for (int64_t i = i0; i <= i1; ++i) {
        for (int64_t j = j0; j <= j1; ++j) {
            TDrawTransform place;
            // Subtracting the tile's own minimum puts its corner on the grid: with a minimum of 3,
            // a width of 10 and i = 2 the offset is 17 and the corner lands at 20.
            place.SetOffset(
                {static_cast<float>(i) * w - pattern.min.x, static_cast<float>(j) * h - pattern.min.y});
            pattern.tile->DrawTile(sink, ComposeTransforms(pattern.transform, place));
        }
    }
}
