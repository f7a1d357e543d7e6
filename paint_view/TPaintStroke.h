// paint_view/TPaintStroke.h - one stroke of a paint tool: the view points the mouse passed, the
// brush stamped along them and the view area its dabs touched.
//
// Made by the brush-stroke tracker, queued and painted by the paint thread: points accumulate
// (`AddPoint`), are stamped in batches (`DetachPoints`, `StampPoints`), and the touched view area
// is refreshed (`RefreshDabs`). Stamping yields to the cooperative scheduler after every stamp.
#pragma once

#include "foundation/Rect16.h"

#include <cstdint>
#include <memory>
#include <vector>

class KPolygon;
class PaintViewModule;
class TPaintBrush;
class TPaintShapeBase;
class TShaderNode;

/// The view points of a stroke, in the order the mouse passed them.
using StrokePoints = std::vector<Point16>;

/// The outline of `brush` laid on the surface its module picks under `screen`, as a view
/// polygon owned by the brush; null without a module, when nothing is hit or when a camera or a
/// light is. A new surface or UV space refits the brush to it.
KPolygon* ProjectedOutline(TPaintBrush& brush, Point16 screen);

class TPaintStroke {
public:
    /// A stroke of `brush` (the module's current brush; cloned, failure -5 for null) painting
    /// `target` (not owned) with a clone of `shader` (null: none); `paintShader` is handed to
    /// the shape's `PaintStroke`.
    TPaintStroke(PaintViewModule* module, const TPaintBrush* brush, TPaintShapeBase* target,
                 TShaderNode* shader, bool paintShader);
    TPaintStroke(const TPaintStroke&) = delete;
    TPaintStroke& operator=(const TPaintStroke&) = delete;
    virtual ~TPaintStroke();

    /// Appends a view point and grows the bounds.
    void AddPoint(Point16 point);
    /// Empties the bounds and hands the points to the caller (null when none came).
    std::unique_ptr<StrokePoints> DetachPoints();
    /// The larger of the bounds' width and height (0 when empty).
    int32_t Extent() const;
    /// Lays the brush at `point` and, when it lands on a surface, keeps its polygon and lets
    /// the target shape paint the stroke.
    virtual void StampAt(Point16 point);
    /// Stamps along the points: each segment every max(1, size x advance) pixels along its
    /// longer axis (a segment shorter than that stamps nothing, a zero-length one once at its
    /// start), a single point once. Yields after every stamp. Frees the list.
    void StampPoints(std::unique_ptr<StrokePoints> points);
    /// Re-renders the view pixels the kept stamp polygons cover (the module's `RenderMaskArea`
    /// over a mask of their area, mode 0, 120 ticks; nothing without a module) and frees them.
    void RefreshDabs();

    /// The points added since the last `DetachPoints`; null before the first and after it.
    const StrokePoints* GetPoints() const { return fPoints.get(); }
    TPaintBrush& GetBrush() const { return *fBrush; }
    const Rect16& GetBounds() const { return fBounds; }
    size_t CountStampPolygons() const { return fStampPolygons.size(); }
    void SetComplete() { fComplete = 1; }
    bool IsComplete() const { return fComplete != 0; }

    /// The queue link of the paint thread.
    TPaintStroke* fNext = nullptr;

protected:
    /// Gives the other cooperative threads their turn after a stamp.
    virtual void YieldAfterStamp();

private:
    std::unique_ptr<StrokePoints> fPoints;
    uint8_t fComplete = 0;
    uint8_t fPaintShader = 0;
    std::unique_ptr<TPaintBrush> fBrush;
    PaintViewModule* fModule = nullptr;
    TPaintShapeBase* fTarget = nullptr;
    TShaderNode* fStrokeShader = nullptr;
    std::vector<std::unique_ptr<KPolygon>> fStampPolygons;
    Rect16 fBounds{32767, 32767, -32767, -32767};
};
