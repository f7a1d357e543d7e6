// paint_view/TShapeOutlineProjector.h - carries painted-shape outlines from a surface's UV space
// over the object into a 3D view.
//
// A UV point is mapped to the object's surface (the node's surface location for a UV space),
// projected through the view's camera, and every outline segment is split in halves until the
// projected pieces are short enough to draw straight. The pieces go to the view's overlay drawer
// (depth mode, points keep their depth just in front of the surface) or into a collected polygon
// of device points (outlines that mark the area to redraw). A point off the surface projects to
// (-1, -1) and is never emitted. Main thread only.
#pragma once

#include "foundation/Vector.h"
#include "framework/KPolygon.h"
#include "framework/KUIDefaults.h"
#include "interfaces/FacetRecord.h"
#include "interfaces/PaintShapeBounds.h"

#include <cstdint>
#include <memory>

class EVView;
class ILineDrawer;
class TDrawTransform;
class TPaintShapeBase;
class TBoundedNode;
class TViewDrawingPort;

/// Failure number of a fetch the user stopped: it clears the projector's target.
constexpr int16_t kProjectorUserStopped = 1638;

class TShapeOutlineProjector {
public:
    /// Pen mode 4 (copy), size 1, no target, depth mode on, black, subdivision limit 4.
    TShapeOutlineProjector(EVView& view, TViewDrawingPort* port);
    ~TShapeOutlineProjector();
    TShapeOutlineProjector(const TShapeOutlineProjector&) = delete;
    TShapeOutlineProjector& operator=(const TShapeOutlineProjector&) = delete;

    void SetColor(const RGBColor16& color) { fColor = color; }
    /// Makes `node` (null: none) the surface the shapes lie on and answers the previous node.
    /// The UV-space record is fetched again only when node, flag or index change; a failure 1638
    /// while fetching clears the target, and every failure is passed on.
    TBoundedNode* SetTarget(TBoundedNode* node, int32_t uvIndex, bool useMaster);
    /// Fetches the record again for the held index and flag when a target is set.
    void RefreshUVSpace();
    /// Prepares for `shape` (null: true): false when the surface has no record for the shape's
    /// UV space, so the shape is not drawn.
    bool SetShapeSpace(const TPaintShapeBase* shape);

    /// The pen and colour of the outlines, on the overlay drawer or on the port.
    void BeginOutline();
    /// Starts an outline at `uv` (through the shape transform when one is set).
    void MoveToUV(Vector2 uv);
    /// Continues the outline to `uv`, subdivided until its pieces are short.
    void LineToUV(Vector2 uv);
    /// The outline of one painted shape; an oval one subdivision level shallower.
    void DrawShapeOutline(TPaintShapeBase& shape);
    /// Collects the four sides of `rect` into the polygon (read it with `GetPolygon`, discard it
    /// with `FreePolygon`); with `visibleOnly` and a wrapping rectangle, the polygon becomes
    /// the rectangle around what was collected. Answers whether the rectangle wraps.
    bool ProjectRectangle(const UVRect& rect, bool visibleOnly);

    /// Frees any previous polygon, starts a new empty one and turns depth mode off.
    void StartPolygon();
    /// Stops collecting and turns depth mode on; the polygon is kept.
    void StopPolygon();
    /// Deletes the polygon and turns depth mode on.
    void FreePolygon();
    /// The collected polygon (owned by the projector); null when none.
    KPolygon* GetPolygon() const { return fPolygon.get(); }
    /// Replaces the polygon (null: none), freeing the old.
    void SetPolygon(std::unique_ptr<KPolygon> polygon);

    /// True when, on an axis that wraps, `rect` spans more than half of that axis' maximum.
    bool WrapsAround(const UVRect& rect) const;
    /// The closed rectangle (5 points, from top-left clockwise) around `polygon`'s bounds; null
    /// for null.
    static std::unique_ptr<KPolygon> RectanglePolygon(const KPolygon* polygon);
    /// The view point of `uv` into `out` ((-1, -1) when off the surface): in depth mode
    /// (u, v) on the camera plane with the depth in `depth`, else the 16-bit device point.
    /// Answers whether the point lies on the surface.
    bool ProjectUVPoint(Vector2 uv, Vector2& out, bool visibleOnly, bool depthMode, float* depth = nullptr);

    /// The overlay drawer while the view's overlay is drawn (not owned; null otherwise).
    void SetOverlaySink(ILineDrawer* sink) { fOverlaySink = sink; }
    void SetPort(TViewDrawingPort* port) { fPort = port; }
    void SetSubdivisionLimit(int32_t limit) { fSubdivisionLimit = limit; }
    int32_t GetSubdivisionLimit() const { return fSubdivisionLimit; }
    void SetVisibleOnly(bool visibleOnly) { fVisibleOnly = visibleOnly; }
    bool IsVisibleOnly() const { return fVisibleOnly != 0; }
    void SetPenMode(int16_t mode) { fPenMode = mode; }
    bool IsDepthMode() const { return fDepthMode != 0; }
    TBoundedNode* GetTarget() const { return fTarget; }
    int32_t GetUVSpaceIndex() const { return fUVSpaceIndex; }
    bool UsesMaster() const { return fUseMaster != 0; }
    const UVSpaceRecord& GetUVSpaceRecord() const { return fUVSpace; }
    EVView& GetView() const { return fView; }

private:
    struct Projected {
        Vector2 point{-1.0f, -1.0f};
        float depth = 0;
        bool onSurface = false;
    };

    void FetchUVSpace();
    void ClearTarget();
    Projected Project(Vector2 uv);
    void Emit(const Projected& p, bool start);
    void SubdivideSegment(Vector2 p, Vector2 q, int32_t depth, const Projected& sp, const Projected& sq);

    Vector2 fCurrent;
    float fReserved[4] = {0, 0, 0, 0};
    int16_t fPenMode = 4;
    int16_t fPenSize = 1;
    int16_t fPenFlag = 1;
    uint8_t fCollecting = 0;
    uint8_t fReservedByte = 0;
    std::unique_ptr<KPolygon> fPolygon;
    TBoundedNode* fTarget = nullptr;
    uint8_t fUseMaster = 0;
    void* fShading = nullptr;
    int32_t fUVSpaceIndex = 0;
    UVSpaceRecord fUVSpace{-1, {}, {}, 0, 0};
    EVView& fView;
    const TDrawTransform* fShapeTransform = nullptr;
    TViewDrawingPort* fPort;
    ILineDrawer* fOverlaySink = nullptr;
    uint8_t fDepthMode = 1;
    RGBColor16 fColor{0, 0, 0};
    int32_t fSubdivisionLimit = 4;
    uint8_t fVisibleOnly = 0;
    /// A point was dropped since the last one emitted to the overlay drawer.
    bool fPieceBroken = false;
};

/// Sets a projector's target for a scope and puts the previous one back when the scope ends.
/// A failure 1638 while setting leaves the guard empty (nothing put back) and the target cleared;
/// other failures are passed on.
class ProjectorTargetGuard {
public:
    ProjectorTargetGuard(TShapeOutlineProjector& projector, TBoundedNode* node, int32_t uvIndex,
                         bool useMaster);
    ~ProjectorTargetGuard();
    ProjectorTargetGuard(const ProjectorTargetGuard&) = delete;
    ProjectorTargetGuard& operator=(const ProjectorTargetGuard&) = delete;

    /// False when setting the target was stopped by the user.
    bool IsSet() const { return fProjector != nullptr; }

private:
    TShapeOutlineProjector* fProjector = nullptr;
    TBoundedNode* fNode = nullptr;
    int32_t fUVIndex = 0;
    bool fUseMaster = false;
};
