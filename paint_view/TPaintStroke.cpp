// paint_view/TPaintStroke.cpp - a paint tool's stroke.
#include "paint_view/TPaintStroke.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"
#include "paint/shapes/TPaintBrush.h"
#include "paint/shapes/TPaintShape.h"
#include "paint_view/PaintViewModule.h"
#include "paint_view/TPaintMask.h"
#include "paint_view/TShapeOutlineProjector.h"
#include "scene/TObjectNode.h"
#include "scene_view/EVView.h"
#include "shading/TShaderNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Lays a brush on the surface under a view point and repeats this along a mouse path to paint a
// shape. Points gather in AddPoint, leave in batches through DetachPoints and are spaced out by
// StampPoints. Each StampAt that hits a surface keeps a copy of the brush polygon, and RefreshDabs
// turns these copies into a mask for the module to render. The hover outline of the paint view
// uses the same projection.
KPolygon* ProjectedOutline(TPaintBrush& brush, Point16 screen) {
    PaintViewModule* module = brush.GetModule();
    if (!module) return nullptr;
    TPickRecord pick;
    module->PickPaintSurface(screen.h, screen.v, pick);
    auto* node = dynamic_cast<TBoundedNode*>(pick.node);
    if (!node) return nullptr;
    if (auto* object = dynamic_cast<TObjectNode*>(node))
        if (object->GetSubtype() == kCameraSubtype || object->GetSubtype() == kLightSubtype) return nullptr;
    if (node != brush.GetSurfaceNode() || pick.part != brush.GetUVSpace()) {
        brush.SetSurface(node, pick.part);
        brush.Refit();
    }
    const Vector2 uv{pick.u, pick.v};
    if (TShapeOutlineProjector* projector = brush.GetProjector()) {
        ProjectorTargetGuard guard(*projector, node, pick.part, module->GetPaintMode() == 1);
        brush.SetPosition(screen, uv);
    } else {
        brush.SetPosition(screen, uv);
    }
    return brush.ScreenPolygon();
}

TPaintStroke::TPaintStroke(PaintViewModule* module, const TPaintBrush* brush, TPaintShapeBase* target,
                           TShaderNode* shader, bool paintShader)
    : fPaintShader(paintShader ? 1 : 0), fModule(module), fTarget(target) {
    if (!brush) {
        Failure(-5);
        return;
    }
    // The stroke paints with its own copy, so later changes to the module's brush do not reach it.
    fBrush.reset(brush->Clone());
    if (shader) fStrokeShader = static_cast<TShaderNode*>(shader->CloneWithMode(0));
}

TPaintStroke::~TPaintStroke() {
    if (fStrokeShader) fStrokeShader->Release();
}

void TPaintStroke::AddPoint(Point16 point) {
    if (!fPoints) fPoints = std::make_unique<StrokePoints>();
    fPoints->push_back(point);
    // The bounds start inverted, so the first point sets all four sides: h 5, v 7 gives {7, 5, 7,
    // 5}.
    fBounds = {std::min(fBounds.top, point.v), std::min(fBounds.left, point.h),
               std::max(fBounds.bottom, point.v), std::max(fBounds.right, point.h)};
}

std::unique_ptr<StrokePoints> TPaintStroke::DetachPoints() {
    fBounds = {32767, 32767, -32767, -32767};
    // The move leaves `fPoints` null and the next AddPoint starts a new list, so nothing here
    // joins one batch to the next.
    return std::move(fPoints);
}

int32_t TPaintStroke::Extent() const {
    if (fBounds.right < fBounds.left || fBounds.bottom < fBounds.top) return 0;
    return std::max(fBounds.right - fBounds.left, fBounds.bottom - fBounds.top);
}

void TPaintStroke::StampAt(Point16 point) {
    if (!fBrush) return;
    fBrush->SetContext(fBrush->GetProjector(), fModule);
    const KPolygon* polygon = ProjectedOutline(*fBrush, point);
    if (!polygon) return;
    // The polygon belongs to the brush and is replaced by later stamps, so RefreshDabs needs a
    // copy.
    fStampPolygons.push_back(polygon->Clone());
    if (fTarget) fTarget->PaintStroke(fBrush.get(), fStrokeShader, fPaintShader != 0);
}

void TPaintStroke::StampPoints(std::unique_ptr<StrokePoints> points) {
    if (!points || points->empty() || !fBrush) return;
    const StrokePoints& p = *points;
    if (p.size() == 1) {
        StampAt(p[0]);
        YieldAfterStamp();
        return;
    }
    const double spacing = std::max(1.0, double(fBrush->GetSize()) * double(fBrush->GetAdvance()));
    for (size_t i = 1; i < p.size(); ++i) {
        const double dx = p[i].h - p[i - 1].h, dy = p[i].v - p[i - 1].v;
        // `k` is the segment's length in spacings. With spacing 4, a move of (10, 5) gives k =
        // 2.5, so two steps of (4, 2) stamp at (4, 2) and (8, 4) from the start. The remaining 2
        // pixels are not carried over.
        const double k = std::max(std::abs(dx), std::abs(dy)) / spacing;
        if (k == 0) {
            StampAt(p[i - 1]);
            YieldAfterStamp();
            continue;
        }
        double h = p[i - 1].h, v = p[i - 1].v;
        const auto steps = static_cast<int64_t>(std::floor(k));
        for (int64_t s = 0; s < steps; ++s) {
            h += dx / k;
            v += dy / k;
            StampAt({static_cast<int16_t>(h), static_cast<int16_t>(v)});
            YieldAfterStamp();
        }
    }
}

void TPaintStroke::RefreshDabs() {
    Rect16 area{32767, 32767, -32767, -32767};
    for (const auto& polygon : fStampPolygons) area = area.Enclosing(polygon->GetBounds());
    if (fModule && !fStampPolygons.empty() && area.right > area.left && area.bottom > area.top) {
        TPaintMask mask;
        mask.Allocate(area.Size());
        KPort& port = mask.GetPort();
        port.SetPenNormal();
        port.SetFillNormal();
        for (const auto& polygon : fStampPolygons) {
            // Shifts the polygon from view to mask coordinates, so the area's top-left corner
            // lands on (0, 0). Changing the kept copies is fine because they are dropped below.
            polygon->Offset(-area.left, -area.top);
            // The port's polygon paint: the interior in the fill, without an outline.
            port.FramePolygon(*polygon);
        }
        // The map is detached from the port before the module gets the mask to read.
        mask.ReleasePort();
        fModule->RenderMaskArea(&mask, {area.left, area.top}, 0, 120);
    }
    // Runs even when nothing was rendered, so old stamps do not enlarge the next refresh.
    fStampPolygons.clear();
}

void TPaintStroke::YieldAfterStamp() {
    CoYieldBackground(1);
}
