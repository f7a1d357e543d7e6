// modeler_windows/TPathPlaneEditor.h - the editor of one of the free-form modeler's two path
// panes: the path's projection (and the envelope curves) on the side plane (y, z) or on the
// plan plane (x, y). Every 2D edit becomes an edit of the 3D path through the edit hooks its
// factories attach (PathEditHooks.h); the drawings are then rebuilt from the 3D path.
#pragma once

#include "foundation/Vector.h"
#include "modeler_windows/PathEditHooks.h"
#include "modeler_windows/TPlaneEditor.h"

#include <cstdint>

class TPathShape;
struct TControlPoint;

/// Path-plane alerts: the pen's target curve is closed; a tool or deletion the path plane
/// refuses; a shape-structure command there; deleting from a loop of four vertices or fewer.
constexpr int16_t kClosedTargetAlert = 9503;
constexpr int16_t kPathPlaneToolAlert = 9506;
constexpr int16_t kPathPlaneStructureAlert = 9507;
constexpr int16_t kSmallLoopAlert = 9515;
/// The path import: no path, only the first path used, no section outline, a one-point path.
constexpr int16_t kNoImportedPathAlert = 9516;
constexpr int16_t kFirstPathOnlyAlert = 9517;
constexpr int16_t kNoSectionOutlineAlert = 9518;
constexpr int16_t kOnePointPathAlert = 9519;

/// A path pane's editor; the two path editors know each other.
class TPathPlaneEditor final : public TPlaneEditor, public TPathPlaneSite {
public:
    /// `sidePlane`: the pane of the path's second and third coordinates.
    TPathPlaneEditor(FreeFormModelerModule& module, EVView& view, WorkingBoxPlane& plane, bool sidePlane);

    bool IsSidePlane() const override { return fSidePlane; }
    void SetTwin(TPathPlaneEditor* twin) { fTwin = twin; }
    TPathPlaneEditor* GetTwin() const { return fTwin; }

    // The path plane the hooks work in -----------------------------------------------------------

    TExtrusionObject* GetExtrusionObject() override { return GetObject(); }
    /// (0, u, v) in the side plane, (u, v, 0) in the other.
    Vector3 PlaneToSpace(Vector2 point) override;
    TShapeDocument* GetPlaneDrawing() override;
    TPathPlaneSite* GetTwinSite() override { return fTwin; }
    /// The first top-level shape of the drawing when it is a path.
    TPathShape* GetPathShape() override;
    /// Top-level shapes 2 and 3: top then bottom in the side plane, right then left in the
    /// other; primary is top or left.
    void GetEnvelopeCurve(TPathShape*& primary, TPathShape*& secondary) override;
    int32_t EnvelopeSide(const TPathShape* curve) override;
    /// `SyncProjectionDrawings` with the side editor's drawing as the profile; both panes are
    /// redrawn.
    void RefreshDrawings(int32_t insertAt, int32_t deleteAt, TPathShape* pathBeingEdited) override;

    /// The one selected point when exactly one point of exactly one curve of the drawing is
    /// selected, and its curve in `curve`; null (and `curve` null) otherwise.
    TControlPoint* GetSingleSelectedPoint(TPathShape*& curve) const;
    /// The curve the pen extends: the base's answer when a path is selected; otherwise the path
    /// projection (sweep on or envelope off) or the primary envelope curve. Alert 9503 and the
    /// silent failure 0 when that curve is closed.
    TPathShape* GetTargetPath(uint8_t& atEnd);

    // Overrides ----------------------------------------------------------------------------------

    /// The section editor's menus; then the clipboard, group, scale and rotate commands off;
    /// 9527 / 9529 for a single selected point with an automatic / a manual section.
    void SetupMenus() override;
    /// 38 and 9520 import a path from a drawing file; 9527 and 9529 make the selected point's
    /// section manual or automatic; others the section editor's.
    bool DoMenuCommand(int32_t command) override;
    TPathShape* GetOpenPathEnd(uint8_t& atEnd) override;
    /// The path import's second half, on the imported shapes (taken, with their shapes): alert
    /// 9516 without a path in the first shape, 9519 for a path of one point (both cancel
    /// silently), 9517 when there is more than one path (going on); the first path, copied with
    /// cubic segments and turned to run towards greater x, goes to the module's path import.
    void ImportPath(std::unique_ptr<TPointerList> shapes, int32_t command);

    // Factories: the path plane refuses shape tools, rotation and structure commands (alerts
    // 9506, 9507, then the silent failure 0) and attaches the path edit hooks to the rest.
    KCommand* NewReplaceShapesCommand(int32_t number, KCommandHandler* handler,
                                      std::unique_ptr<TPointerList> oldShapes,
                                      std::unique_ptr<TPointerList> newShapes, bool select) override;
    KCommand* NewGroupCommand(int32_t number, KCommandHandler* handler) override;
    KCommand* NewUngroupCommand(int32_t number, KCommandHandler* handler, TShapeGroup* group) override;
    KCommand* NewFillGroupCommand(int32_t number, KCommandHandler* handler) override;
    KCommand* NewReorderCommand(int32_t number, KCommandHandler* handler, TShape2D* shape,
                                bool toFront) override;
    KCommand* NewMoveTracker(int32_t number, KCommandHandler* handler, Point32 start,
                             std::unique_ptr<TPointerList> shapes, TControlPoint* point) override;
    KCommand* NewHandleTracker(int32_t number, KCommandHandler* handler, Point32 start, TPathShape* path,
                               TControlPoint* handle, int16_t mode) override;
    KCommand* NewRotateTracker(int32_t number, KCommandHandler* handler, Point32 start,
                               TShape2D* shape) override;
    KCommand* NewPenTracker(int32_t number, KCommandHandler* handler, Point32 start) override;
    KCommand* NewConvertPointTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                     TPathShape* path, TControlPoint* point) override;
    KCommand* NewBreakHandleTracker(int32_t number, KCommandHandler* handler, Point32 start, TPathShape* path,
                                    TControlPoint* handle) override;
    KCommand* NewSplitSegmentCommand(int32_t number, KCommandHandler* handler, TPathShape* path,
                                     TSegment* segment, float t) override;
    KCommand* NewDeletePointCommand(int32_t number, KCommandHandler* handler, TPathShape* path,
                                    TControlPoint* point) override;
    /// The split-segment command of the segment that starts at the path's first selected point,
    /// at t = 0.5.
    KCommand* NewSubdivideCommand(int32_t number, KCommandHandler* handler, TPathShape* path) override;
    /// Refused silently (failure 0).
    KCommand* NewOpenAtSegmentCommand(int32_t number, KCommandHandler* handler, TPathShape* path,
                                      TSegment* segment) override;
    KCommand* NewCutPathCommand(int32_t number, KCommandHandler* handler, TPathShape* path,
                                TSegment* segment) override;
    KCommand* NewRectangleTracker(int32_t number, KCommandHandler* handler, Point32 start) override;
    KCommand* NewOvalTracker(int32_t number, KCommandHandler* handler, Point32 start) override;
    KCommand* NewPolygonTracker(int32_t number, KCommandHandler* handler, Point32 start) override;
    KCommand* NewRoundRectTracker(int32_t number, KCommandHandler* handler, Point32 start) override;
    /// New text has no place in a path plane: alert 9507, then the silent failure 0.
    void PrepareNewText(TTextShape* shape) override;

private:
    /// The second vertex that `TExtendPathHook::PreparePen` took off, back on the path (a pen
    /// tracker that could not be made); the drawings are made anew.
    void PutBackPreparedVertex(const TPenPreparation& preparation);

    bool fSidePlane;
    TPathPlaneEditor* fTwin = nullptr;
};
