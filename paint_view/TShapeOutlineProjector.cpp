// paint_view/TShapeOutlineProjector.cpp - the outline projector: UV points over the surface into
// the view, recursive subdivision of outline segments, and the target's UV-space record.
#include "paint_view/TShapeOutlineProjector.h"

#include "draw2d/TDrawTransform.h"
#include "foundation/Failure.h"
#include "foundation/TDynamicArray.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"
#include "interfaces/LineDrawerInterface.h"
#include "paint/shapes/TPaintShape.h"
#include "scene/TBoundedNode.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TTransform.h"
#include "scene_view/EVView.h"
#include "scene_view/TViewDrawingPort.h"

#include <algorithm>
#include <cmath>

namespace {

// How far in front of the surface outlines are drawn, in depth units.
constexpr float kDepthBias = 1.0f / 4096.0f;
// Deepest split of a segment that crosses the surface's edge, and its pixel length.
constexpr int32_t kEdgeDepthLimit = 10;
// Applies when exactly one end of a segment lies on the surface, so the cut at the surface's edge
// is finer than the spacing used along the surface itself.
constexpr float kEdgePixels = 1.0f;
// Pixel length of a segment on the surface.
constexpr float kSurfacePixels = 4.0f;

// Recognises the (-1, -1) mark that ProjectUVPoint leaves in its result when it fails. The
// comparison is exact because the mark is assigned, not calculated.
bool IsOffPoint(Vector2 p) {
    return p.x == -1.0f && p.y == -1.0f;
}

} // namespace

// The port may be null, and each use tests for that. The view is held by reference and must
// outlive the projector.
TShapeOutlineProjector::TShapeOutlineProjector(EVView& view, TViewDrawingPort* port)
    : fView(view), fPort(port) {}

// Defined here, where KPolygon is a complete type, because the owning pointer to the polygon needs
// that to delete it.
TShapeOutlineProjector::~TShapeOutlineProjector() = default;

// Target ---------------------------------------------------------------------------------------

void TShapeOutlineProjector::ClearTarget() {
    fTarget = nullptr;
    fShading = nullptr;
    fUVSpaceIndex = 0;
}

// Reads the record of fUVSpaceIndex from the target, which must not be null. Failures are passed
// on to the caller; after a user stop the target is already cleared when they arrive.
void TShapeOutlineProjector::FetchUVSpace() {
    TFailureFrame frame;
    try {
        UVSpaceRecord record;
        // An id still at -1 after the call means that no record was filled in; SetShapeSpace tests
        // for this.
        record.id = -1;
        fTarget->GetUVSpace(fUVSpaceIndex, &record);
        // Copied only after the fetch succeeded, so a failure leaves the previous record whole.
        fUVSpace = record;
        frame.Remove();
    } catch (const TFailure& failure) {
        // The user stopped the fetch: no surface to draw on any more.
        if (failure.Number() == kProjectorUserStopped) ClearTarget();
        Failure(failure.Number(), failure.Message());
    }
}

// Returns the former target, so a caller can put it back later. A null node drops target and
// shading but keeps the UV index and the master flag.
TBoundedNode* TShapeOutlineProjector::SetTarget(TBoundedNode* node, int32_t uvIndex, bool useMaster) {
    TBoundedNode* previous = fTarget;
    if (!node) {
        fTarget = nullptr;
        fShading = nullptr;
        return previous;
    }
    // Must be worked out before the members below are overwritten. The record is fetched again
    // only for a new node, index or master choice, while the shading is looked up on each call
    // with a node.
    const bool changed = node != fTarget || useMaster != (fUseMaster != 0) || uvIndex != fUVSpaceIndex;
    fTarget = node;
    fUseMaster = useMaster;
    fShading = node->GetShading(useMaster);
    fUVSpaceIndex = uvIndex;
    if (changed) FetchUVSpace();
    return previous;
}

void TShapeOutlineProjector::RefreshUVSpace() {
    if (fTarget) FetchUVSpace();
}

// A null shape or an unchanged index succeeds without a fetch. Otherwise the shape's index is
// taken over, and the result is false when the record's id is -1, which makes DrawShapeOutline
// give up.
bool TShapeOutlineProjector::SetShapeSpace(const TPaintShapeBase* shape) {
    if (!shape) return true;
    const int32_t index = shape->GetUVSpace();
    if (index == fUVSpaceIndex) return true;
    fUVSpaceIndex = index;
    if (fTarget) FetchUVSpace();
    return fUVSpace.id != -1;
}

// Projection -----------------------------------------------------------------------------------

bool TShapeOutlineProjector::ProjectUVPoint(Vector2 uv, Vector2& out, bool, bool depthMode, float* depth) {
    // Set first, so that each early return below leaves the mark that IsOffPoint looks for.
    out = {-1.0f, -1.0f};
    if (!fTarget) return false;
    // Points beyond a wrapping seam are taken back into the range; the maximum itself stays.
    if (fUVSpace.wrapU) {
        // One step of the range is added or taken off. With a range of 0 to 1, -0.25 becomes 0.75
        // and 1.25 becomes 0.25, while 1.0 is left alone.
        if (fUVSpace.minimum.x > uv.x) uv.x += fUVSpace.maximum.x;
        if (uv.x > fUVSpace.maximum.x) uv.x -= fUVSpace.maximum.x;
    }
    if (fUVSpace.wrapV) {
        if (fUVSpace.minimum.y > uv.y) uv.y += fUVSpace.maximum.y;
        if (uv.y > fUVSpace.maximum.y) uv.y -= fUVSpace.maximum.y;
    }
    TSurfaceRequest request;
    request.uv = uv;
    request.uvSpace = fUVSpaceIndex;
    Vector3 surface;
    if (!fTarget->LocateSurfacePoint(request, surface, nullptr)) return false;

    TCameraNode* camera = fView.GetCamera();
    if (!camera) return false;
    TTransform placement;
    camera->GetGlobalTransform(placement);
    // The camera node's own scale must not enter the projection; only its position and rotation
    // should count.
    placement.SetScale(1.0f);
    TProjector projector;
    projector.SetCameraTransform(&placement);
    projector.SetCamera(camera->GetCameraComponent());
    if (depthMode) {
        Vector3 projected;
        if (!projector.ProjectPoint(surface, projected)) return false;
        out = {projected.x, projected.y};
        // The bias pulls the outline slightly towards the viewer, so that it does not fight with
        // the surface it lies on. Depth is written in this mode only.
        if (depth) *depth = projected.z - kDepthBias;
    } else {
        // Flat mode goes through the camera plane to whole device pixels. Without a port the point
        // stays at (0, 0).
        Vector2 plane;
        projector.XYZToUV(surface, plane, nullptr);
        int16_t h = 0, v = 0;
        if (fPort) fPort->UserPointToDevice(h, v, plane);
        out = {float(h), float(v)};
    }
    return true;
}

TShapeOutlineProjector::Projected TShapeOutlineProjector::Project(Vector2 uv) {
    Projected p;
    p.onSurface = ProjectUVPoint(uv, p.point, fVisibleOnly != 0, fDepthMode != 0, &p.depth);
    return p;
}

// Emitting -------------------------------------------------------------------------------------

void TShapeOutlineProjector::Emit(const Projected& p, bool start) {
    if (IsOffPoint(p.point) || (!p.onSurface && fVisibleOnly)) {
        // NOTE: a line from the last shown point to the next would cross the part of the
        // surface the outline left; the next shown point starts a new piece instead.
        fPieceBroken = true;
        return;
    }
    // In depth mode points go straight to the sink. If the outline's first point was off the
    // surface, the broken-piece flag turns the next shown point into a move.
    if (fDepthMode && fOverlaySink) {
        const Vector3 point{p.point.x, p.point.y, p.depth};
        if (start || fPieceBroken)
            fOverlaySink->MoveTo(&point);
        else
            fOverlaySink->LineTo(&point);
        fPieceBroken = false;
        return;
    }
    if (!fCollecting || !fPolygon) return;
    // Polygon points are whole pixels, with the fraction cut off. An empty polygon starts with a
    // move even when the outline's real first point was dropped.
    const auto h = static_cast<int32_t>(p.point.x), v = static_cast<int32_t>(p.point.y);
    if (start || fPolygon->CountPoints() == 0)
        fPolygon->MoveTo(h, v);
    else
        fPolygon->LineTo(h, v);
}

void TShapeOutlineProjector::BeginOutline() {
    if (fDepthMode && fOverlaySink) {
        fOverlaySink->SetPenWidth(fPenSize);
        // The sink takes colour parts from 0 to 1, so 65535 becomes 1.0 and 0 stays 0.
        fOverlaySink->SetColor(0, fColor.red / 65535.0f, fColor.green / 65535.0f, fColor.blue / 65535.0f, 0);
        return;
    }
    KPort* port = fPort ? fPort->GetDrawingPort() : nullptr;
    if (!port) return;
    // Mode 3 inverts: drawn in black whatever the outline colour.
    const RGBColor16 color = fPenMode == 3 ? RGBColor16{0, 0, 0} : fColor;
    port->SetPen(fPenMode, 0, fPenSize, color.red, color.green, color.blue);
}

void TShapeOutlineProjector::MoveToUV(Vector2 uv) {
    if (fShapeTransform) fShapeTransform->Apply(uv);
    // Kept after the shape's transform, so LineToUV must transform only its new end and not this
    // point again.
    fCurrent = uv;
    Emit(Project(uv), true);
}

void TShapeOutlineProjector::LineToUV(Vector2 uv) {
    if (fShapeTransform) fShapeTransform->Apply(uv);
    const Projected sp = Project(fCurrent);
    const Projected sq = Project(uv);
    // The subdivision emits only the end of each piece. The start must already have come from
    // MoveToUV or the previous line.
    SubdivideSegment(fCurrent, uv, 1, sp, sq);
    fCurrent = uv;
}

void TShapeOutlineProjector::SubdivideSegment(Vector2 p, Vector2 q, int32_t depth, const Projected& sp,
                                              const Projected& sq) {
    const float scale = fPort ? fPort->GetScale() : 1.0f;
    // The longer axis counts, in scaled pixels. An end off the surface sits at (-1, -1), so
    // halving a crossing segment hardly shortens it. The depth limit then stops the split at level
    // 11, at 1/1024 of the segment, unless the shown end is within a pixel of that mark.
    const float d = std::max(std::fabs(sp.point.x - sq.point.x), std::fabs(sp.point.y - sq.point.y)) * scale;
    const bool shortEnough = sp.onSurface != sq.onSurface
                                 ? (d <= kEdgePixels || depth > kEdgeDepthLimit)
                                 : (d <= kSurfacePixels || depth > fSubdivisionLimit);
    // The first level always splits, so that two ends on one pixel still give two pieces.
    if (shortEnough && depth > 1) {
        Emit(sq, false);
        return;
    }
    // Halving is done in UV and each midpoint is projected anew, so the pieces follow the surface.
    // A flat run of 20 pixels at scale 1 goes 20, 10, 5, 2.5 and gives 8 pieces, if the
    // subdivision limit allows level 4. Two ends off the surface have distance 0, but the forced
    // first split still finds a middle that is on it.
    const Vector2 m{(p.x + q.x) / 2, (p.y + q.y) / 2};
    const Projected sm = Project(m);
    SubdivideSegment(p, m, depth + 1, sp, sm);
    SubdivideSegment(m, q, depth + 1, sm, sq);
}

void TShapeOutlineProjector::DrawShapeOutline(TPaintShapeBase& shape) {
    BeginOutline();
    if (!SetShapeSpace(&shape)) return;
    fShapeTransform = shape.GetTransform();
    // The points are in the shape's own space; MoveToUV and LineToUV apply fShapeTransform to
    // them. The array counts from 1.
    const std::unique_ptr<TDynamicArray> outline = shape.GetOutline();
    const int32_t limit = fSubdivisionLimit;
    // One level less at most halves the number of pieces for each segment of this kind.
    if (shape.GetTokenKey() == 'sovl') --fSubdivisionLimit;
    if (outline && outline->Count() > 0) {
        MoveToUV(*reinterpret_cast<const Vector2*>(outline->Get(1)));
        for (int32_t i = 2; i <= outline->Count(); ++i)
            LineToUV(*reinterpret_cast<const Vector2*>(outline->Get(i)));
    }
    // The limit is a member, so without this each such shape would lower it further for the
    // following outlines.
    fSubdivisionLimit = limit;
    // Read before StopPolygon clears the flag. If the caller had called StartPolygon, the
    // collected outline is drawn here as one polyline.
    const bool collected = fCollecting != 0;
    StopPolygon();
    if (collected && fPolygon && fPort && fPort->GetDrawingPort())
        fPort->GetDrawingPort()->Polyline(*fPolygon);
    fShapeTransform = nullptr;
}

// Polygons -------------------------------------------------------------------------------------

void TShapeOutlineProjector::StartPolygon() {
    // Replaces and frees an earlier polygon. Depth mode goes off so that Project gives device
    // pixels and Emit passes the sink by.
    fPolygon = std::make_unique<KPolygon>();
    fCollecting = 1;
    fDepthMode = 0;
}

// Keeps the polygon, so it can still be read or drawn. Depth mode is on afterwards, whatever it
// was before.
void TShapeOutlineProjector::StopPolygon() {
    fCollecting = 0;
    fDepthMode = 1;
}

void TShapeOutlineProjector::FreePolygon() {
    fPolygon.reset();
    fDepthMode = 1;
}

// Takes ownership and frees the polygon held until now.
void TShapeOutlineProjector::SetPolygon(std::unique_ptr<KPolygon> polygon) {
    fPolygon = std::move(polygon);
}

// A rectangle wider or higher than half the range of a wrapping axis counts as going around. With
// a maximum of 1, 0.2 to 0.8 spans 0.6 and counts; exactly 0.5 does not.
bool TShapeOutlineProjector::WrapsAround(const UVRect& rect) const {
    return (fUVSpace.wrapU && rect.right - rect.left > fUVSpace.maximum.x / 2) ||
           (fUVSpace.wrapV && rect.bottom - rect.top > fUVSpace.maximum.y / 2);
}

// Builds a closed five-point outline of the polygon's bounds; null gives null. The source is only
// read and stays with its owner.
std::unique_ptr<KPolygon> TShapeOutlineProjector::RectanglePolygon(const KPolygon* polygon) {
    if (!polygon) return nullptr;
    const Rect16 b = polygon->GetBounds();
    auto rectangle = std::make_unique<KPolygon>();
    rectangle->MoveTo(b.left, b.top);
    rectangle->LineTo(b.right, b.top);
    rectangle->LineTo(b.right, b.bottom);
    rectangle->LineTo(b.left, b.bottom);
    rectangle->LineTo(b.left, b.top);
    return rectangle;
}

// Leaves the projected outline in fPolygon and returns whether the rectangle wraps around. The
// visible-only flag is changed just for this call.
bool TShapeOutlineProjector::ProjectRectangle(const UVRect& rect, bool visibleOnly) {
    const uint8_t savedVisibleOnly = fVisibleOnly;
    bool wraps = false;
    TFailureFrame frame;
    try {
        wraps = WrapsAround(rect);
        fVisibleOnly = visibleOnly;
        StartPolygon();
        MoveToUV({rect.left, rect.top});
        LineToUV({rect.right, rect.top});
        LineToUV({rect.right, rect.bottom});
        LineToUV({rect.left, rect.bottom});
        LineToUV({rect.left, rect.top});
        StopPolygon();
        // The new polygon is complete before SetPolygon frees the old one it was measured from.
        if (visibleOnly && wraps) SetPolygon(RectanglePolygon(fPolygon.get()));
        fVisibleOnly = savedVisibleOnly;
        frame.Remove();
    } catch (const TFailure& failure) {
        // Put the caller's flag back before the failure goes on.
        fVisibleOnly = savedVisibleOnly;
        Failure(failure.Number(), failure.Message());
    }
    return wraps;
}

// Guard ----------------------------------------------------------------------------------------

ProjectorTargetGuard::ProjectorTargetGuard(TShapeOutlineProjector& projector, TBoundedNode* node,
                                           int32_t uvIndex, bool useMaster) {
    // The old state must be read before SetTarget overwrites it. It goes into the guard only after
    // success, so the destructor never restores after a failed switch.
    TBoundedNode* previousNode = projector.GetTarget();
    const int32_t previousIndex = projector.GetUVSpaceIndex();
    const bool previousUseMaster = projector.UsesMaster();
    TFailureFrame frame;
    try {
        projector.SetTarget(node, uvIndex, useMaster);
        frame.Remove();
    } catch (const TFailure& failure) {
        // A stopped fetch leaves the guard empty and the target cleared; others go on.
        if (failure.Number() != kProjectorUserStopped) Failure(failure.Number(), failure.Message());
        return;
    }
    fProjector = &projector;
    fNode = previousNode;
    fUVIndex = previousIndex;
    fUseMaster = previousUseMaster;
}

// Restores node, index and master choice together. The projector and the former node must
// therefore outlive the guard, and nested guards must end in reverse order.
ProjectorTargetGuard::~ProjectorTargetGuard() {
    if (!fProjector) return;
    // A failure while putting the old target back must not leave the destructor.
    TFailureFrame frame;
    try {
        fProjector->SetTarget(fNode, fUVIndex, fUseMaster);
        frame.Remove();
    } catch (const TFailure&) {
    }
}
