// bench/ExtrusionOutlines.h - the section outlines the extrusion benchmarks build from.
#pragma once

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "shapes2d/TShapeDrawing.h"

#include <cmath>
#include <numbers>

namespace bench_extrusion {

/// Whether the outline's path sits in a group of its own.
enum class Grouped { No, Yes };

/// A new drawing of one closed path of `segments` cubic segments around a circle of `radius`,
/// the handles slightly outside it.
inline TShapeDrawing* CubicOutline(float radius, int segments, Grouped grouped) {
    auto* drawing = new TShapeDrawing;
    drawing->BeginPicture(TDrawBounds());
    if (grouped == Grouped::Yes) drawing->BeginGroup(TDrawFillMode());
    const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(segments);
    auto at = [&](float angle, float r) { return Vector2{r * std::cos(angle), r * std::sin(angle)}; };
    drawing->BeginPath(at(0, radius), TDrawStyle());
    for (int i = 0; i < segments; ++i) {
        const float a = step * static_cast<float>(i);
        drawing->CurveTo(at(a + step / 3, radius * 1.01f), at(a + 2 * step / 3, radius * 1.01f),
                         at(i + 1 == segments ? 0 : a + step, radius));
    }
    drawing->EndPath();
    if (grouped == Grouped::Yes) drawing->EndGroup();
    drawing->EndPicture();
    return drawing;
}

} // namespace bench_extrusion
