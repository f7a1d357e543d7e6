// scene_view/TViewDrawingPort.cpp - the 3D view's drawing port and its redirect to a line drawer.
#include "scene_view/TViewDrawingPort.h"

#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "interfaces/LineDrawerInterface.h"
#include "scene_view/LineMarkers.h"

#include <iterator>

namespace {

/// The marker of each handle kind (`DrawHandleKind`, and 5 the cross).
constexpr uint32_t kHandleMarkers[] = {kMarkerFilledSquare, kMarkerHollowSquare, kMarkerSmallDisc,
                                       kMarkerFilledDisc,   kMarkerRing,         kMarkerCross};

// At t = 1 rounding can miss `b` slightly, which is why the curve loops use the end point itself
// for their last piece.
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector3 ToPoint(const Vector2& p) {
    return {p.x, p.y, 0};
}

} // namespace

// The answer lets a caller put the earlier drawer back afterwards. The current point is not reset,
// so a path has to start with `BeginPath` after a switch, before any line or curve.
ILineDrawer* TViewDrawingPort::SetRedirect(ILineDrawer* drawer) {
    ILineDrawer* previous = fRedirect;
    fRedirect = drawer;
    return previous;
}

void TViewDrawingPort::RedirectColor(const TColor& color) {
    float red = 0, green = 0, blue = 0;
    color.GetRGB(red, green, blue);
    fRedirect->SetColor(int32_t(color.GetModel()), red, green, blue, 0);
}

void TViewDrawingPort::RedirectLineTo(const Vector2& point) {
    const Vector3 p = ToPoint(point);
    fRedirect->LineTo(&p);
    fRedirectCurrent = point;
}

void TViewDrawingPort::BeginGroup(const TDrawFillMode& mode) {
    // The base goes first, because the colour is read from the fill mode it leaves current;
    // `EndGroup` keeps the same order to pick up the mode in force after the group.
    TDrawingPort::BeginGroup(mode);
    if (fRedirect) RedirectColor(GetCurrentFillMode().style.strokeColor);
}

void TViewDrawingPort::EndGroup() {
    TDrawingPort::EndGroup();
    if (fRedirect) RedirectColor(GetCurrentFillMode().style.strokeColor);
}

// Of the style only the stroke colour reaches the drawer; its pen width stays as it was.
void TViewDrawingPort::BeginPath(const Vector2& start, const TDrawStyle& style) {
    if (!fRedirect) return TDrawingPort::BeginPath(start, style);
    RedirectColor(style.strokeColor);
    const Vector3 p = ToPoint(start);
    fRedirect->MoveTo(&p);
    fRedirectCurrent = start;
}

void TViewDrawingPort::LineTo(const Vector2& end) {
    if (!fRedirect) return TDrawingPort::LineTo(end);
    RedirectLineTo(end);
}

void TViewDrawingPort::QuadTo(const Vector2& control, const Vector2& end) {
    if (!fRedirect) return TDrawingPort::QuadTo(control, end);
    // Copied, since each `RedirectLineTo` below overwrites `fRedirectCurrent` while the curve
    // still needs its original start.
    const Vector2 start = fRedirectCurrent;
    for (int i = 1; i <= kCurvePieces; ++i) {
        const float t = float(i) / kCurvePieces;
        // Repeated interpolation gives the curve point: from (0, 0) with control (5, 10) to (10,
        // 0), t = 0.5 gives (2.5, 5) and (7.5, 5), then (5, 5).
        RedirectLineTo(i == kCurvePieces ? end : Lerp(Lerp(start, control, t), Lerp(control, end, t), t));
    }
}

void TViewDrawingPort::CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) {
    if (!fRedirect) return TDrawingPort::CurveTo(control1, control2, end);
    const Vector2 start = fRedirectCurrent;
    for (int i = 1; i <= kCurvePieces; ++i) {
        const float t = float(i) / kCurvePieces;
        // The cubic takes one more round than the quadratic: three points here, two from them,
        // then the one on the curve.
        const Vector2 a = Lerp(start, control1, t), b = Lerp(control1, control2, t),
                      c = Lerp(control2, end, t);
        RedirectLineTo(i == kCurvePieces ? end : Lerp(Lerp(a, b, t), Lerp(b, c, t), t));
    }
}

void TViewDrawingPort::EndPath() {
    // A redirected path never reached the base's `BeginPath`, so the base has none to end.
    if (!fRedirect) TDrawingPort::EndPath();
}

void TViewDrawingPort::DrawHandle(const Vector2& point, int16_t kind) {
    if (!fRedirect) return TDrawingPort::DrawHandle(point, kind);
    // Tested before the move, so an unknown kind leaves the drawer's position alone as well.
    if (kind < 0 || kind >= int16_t(std::size(kHandleMarkers))) return;
    const Vector3 p = ToPoint(point);
    fRedirect->MoveTo(&p);
    fRedirect->DrawMarker(kHandleMarkers[kind]);
}

void TViewDrawingPort::DrawFeedbackLine(const Vector2& a, const Vector2& b) {
    if (!fRedirect) return TDrawingPort::DrawFeedbackLine(a, b);
    const Vector3 from = ToPoint(a), to = ToPoint(b);
    // This moves the drawer without updating `fRedirectCurrent`, as `DrawHandle` does too; a path
    // drawn afterwards needs its own `BeginPath`.
    fRedirect->MoveTo(&from);
    fRedirect->LineTo(&to);
}
