// scene_view/WorkingBoxPlane.cpp - snapping to a working-box plane's grid and drawing its grid
// and border.
#include "scene_view/WorkingBoxPlane.h"

#include "interfaces/LineDrawerInterface.h"
#include "scene_view/PickContext.h"

#include <cmath>
#include <cstdint>

namespace {

/// Counts of steps are held in 64 bits: a 16-bit count wraps for fine spacings far from the
/// origin and throws a snapped point or the first grid line to the other side of the plane.
constexpr float kLargestCount = 4611686018427387904.0f; // 2^62

bool IsUsableStep(float step) {
    return step > 0 && std::isfinite(step);
}

/// `value` as a whole count when it is finite and within the 64-bit range.
bool ToCount(float value, int64_t& count) {
    if (!std::isfinite(value) || std::fabs(value) >= kLargestCount) return false;
    count = static_cast<int64_t>(value);
    return true;
}

/// Calls `line` (position) for the grid positions origin + k × step strictly between `minimum`
/// and `maximum`, in increasing order; the extent's edges belong to the border.
template <class Line>
void ForEachGridPosition(float minimum, float maximum, float origin, float step, Line line) {
    int64_t k = 0;
    if (!IsUsableStep(step) || !ToCount(std::floor((minimum - origin) / step), k)) return;
    float position = origin + static_cast<float>(k) * step;
    if (position <= minimum) position = origin + static_cast<float>(++k) * step;
    // Positions are recomputed from the count, so a step too small to change a large position
    // still moves on instead of looping in place.
    for (; position < maximum; position = origin + static_cast<float>(++k) * step) {
        if (position > minimum) line(position);
    }
}

/// `coordinate` truncated toward zero to a whole number of `step`s. A step that is not above 0
/// or not finite (a spacing typed as 0 in the grid dialog), or a count too large to hold, leaves
/// the coordinate as it is.
float SnapToStep(float coordinate, float step) {
    int64_t count = 0;
    if (!IsUsableStep(step) || !ToCount(std::trunc(coordinate / step), count)) return coordinate;
    return static_cast<float>(count) * step;
}

void SetDrawerColor(ILineDrawer& drawer, const TColor& color) {
    float red = 0, green = 0, blue = 0;
    color.GetRGB(red, green, blue);
    drawer.SetColor(static_cast<int32_t>(TColor::Model::RGB), red, green, blue, 0);
}

} // namespace

WorkingBoxPlane::WorkingBoxPlane() {
    fProjector.SetObjectTransform(&fPlacement);
    fPlacement.GetXYPlane(fPlane);
}

void WorkingBoxPlane::SetPlacement(const TTransform& placement) {
    fPlacement.Assign(placement);
    fProjector.SetObjectTransform(&fPlacement);
    fPlacement.GetXYPlane(fPlane);
}

void WorkingBoxPlane::SnapAbsolute(PickContext& pick) const {
    const Vector2 one = pick.GetPlane1Coordinates();
    pick.SetPlane1Coordinates(SnapToStep(one.x, fSnapSpacing.x), SnapToStep(one.y, fSnapSpacing.y));
    const Vector2 two = pick.GetPlane2Coordinates();
    pick.SetPlane2Coordinates(SnapToStep(two.x, fSnapSpacing.x), SnapToStep(two.y, fSnapSpacing.y));
}

void WorkingBoxPlane::SnapRelative(const PickContext& anchor, PickContext& pick) const {
    const Vector2 from1 = anchor.GetPlane1Coordinates();
    const Vector2 offset1 = SubtractVector2(pick.GetPlane1Coordinates(), from1);
    pick.SetPlane1Coordinates(from1.x + SnapToStep(offset1.x, fSnapSpacing.x),
                              from1.y + SnapToStep(offset1.y, fSnapSpacing.y));
    const Vector2 from2 = anchor.GetPlane2Coordinates();
    const Vector2 offset2 = SubtractVector2(pick.GetPlane2Coordinates(), from2);
    pick.SetPlane2Coordinates(from2.x + SnapToStep(offset2.x, fSnapSpacing.x),
                              from2.y + SnapToStep(offset2.y, fSnapSpacing.y));
}

void WorkingBoxPlane::Draw(ILineDrawer& drawer) {
    if (fShowGrid) {
        SetDrawerColor(drawer, fGridColor);
        DrawGrid(drawer);
    }
    if (!fShowBorder) return;
    SetDrawerColor(drawer, fBorderColor);
    const Vector2 lo = fExtent.minimum;
    const Vector2 hi = fExtent.maximum;
    if (fBorderEdges & kBorderMaxY) DrawSegment(drawer, {lo.x, hi.y}, {hi.x, hi.y});
    if (fBorderEdges & kBorderMaxX) DrawSegment(drawer, {hi.x, lo.y}, {hi.x, hi.y});
    if (fBorderEdges & kBorderMinY) DrawSegment(drawer, {hi.x, lo.y}, {lo.x, lo.y});
    if (fBorderEdges & kBorderMinX) DrawSegment(drawer, {lo.x, hi.y}, {lo.x, lo.y});
}

void WorkingBoxPlane::DrawGrid(ILineDrawer& drawer) {
    if (fLinesPerGridStep <= 0) return;
    const Vector2 step = fSnapSpacing.Scaled(fLinesPerGridStep);
    const Vector2 origin = fGridCentred ? fExtent.GetCenter() : Vector2{};
    const Vector2 lo = fExtent.minimum;
    const Vector2 hi = fExtent.maximum;
    ForEachGridPosition(lo.x, hi.x, origin.x, step.x, [&](float x) {
        DrawSegment(drawer, {x, lo.y}, {x, hi.y});
    });
    ForEachGridPosition(lo.y, hi.y, origin.y, step.y, [&](float y) {
        DrawSegment(drawer, {lo.x, y}, {hi.x, y});
    });
}

void WorkingBoxPlane::DrawSegment(ILineDrawer& drawer, Vector2 a, Vector2 b) {
    Vector3 from, to;
    if (!fProjector.ProjectSegment({a.x, a.y, 0}, {b.x, b.y, 0}, from, to)) return;
    drawer.MoveTo(&from);
    drawer.LineTo(&to);
}
