// scene_view/TViewDrawingPort.h - the 3D view's 2D drawing port, which can hand its drawing to a
// line drawer instead of rasterising it.
//
// While a redirect drawer is set (the view sets one around a module's overlay drawing, so that
// what the module draws in 2D lands in the renderer's picture or on the window's port), groups,
// paths, handles and feedback lines go to the drawer as colours, lines and markers; points are
// handed over as they come and the drawer's transform places them. Curves become exactly 10
// straight pieces. Otherwise it is a `TDrawingPort`. Main thread only.
#pragma once

#include "draw2d/TDrawingPort.h"

class ILineDrawer;

class TViewDrawingPort : public TDrawingPort {
public:
    /// Pieces a redirected quadratic or cubic is cut into.
    static constexpr int kCurvePieces = 10;

    TViewDrawingPort(float height, KPort* target) : TDrawingPort(height, target) {}

    /// Draws into `drawer` (not owned; null ends the redirect) from now on; answers the previous
    /// one.
    ILineDrawer* SetRedirect(ILineDrawer* drawer);
    ILineDrawer* GetRedirect() const { return fRedirect; }

    /// The base behaviour; then a redirect drawer takes the current fill mode's colour.
    void BeginGroup(const TDrawFillMode& mode) override;
    void EndGroup() override;
    /// Redirected: the drawer takes the style's colour and moves to the point, which becomes
    /// current.
    void BeginPath(const Vector2& start, const TDrawStyle& style) override;
    /// Redirected: a line to the point, which becomes current.
    void LineTo(const Vector2& end) override;
    /// Redirected: lines to the curve's points at t = 0.1, 0.2 ... 1.0 (the last the end point).
    void QuadTo(const Vector2& control, const Vector2& end) override;
    void CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) override;
    /// Redirected: nothing (the lines are drawn already).
    void EndPath() override;
    /// Redirected: the kind's marker (LineMarkers.h) at the point; kinds outside 0 to 5 draw
    /// nothing.
    void DrawHandle(const Vector2& point, int16_t kind) override;
    /// Redirected: a line from a to b.
    void DrawFeedbackLine(const Vector2& a, const Vector2& b) override;

private:
    void RedirectColor(const TColor& color);
    void RedirectLineTo(const Vector2& point);

    ILineDrawer* fRedirect = nullptr;
    /// The current point of the redirected path.
    Vector2 fRedirectCurrent;
};
