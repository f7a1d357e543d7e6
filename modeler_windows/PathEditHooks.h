// modeler_windows/PathEditHooks.h - the edit hooks of the free-form modeler's path planes: the
// observers that turn each 2D edit of a path plane's drawing (the projected path and the envelope
// curves) into the matching change of the extrusion object's 3D path, and keep both projection
// drawings in step with it.
//
// A path plane's factories make the 2D command or tracker, flag it to skip its own 2D work on
// Undo and Redo (`TShapeCommand::SetSkipUndoRedoWork`, `TShapeTracker::SetSkipUndoRedoWork`),
// make the hook and attach it (`TShapeCommand::SetObserver`, `TShapeTracker::SetFeedback`): the
// 3D path is then the one state that Undo and Redo restore, and the drawings are rebuilt from it
// (`TPathPlaneSite::RefreshDrawings`). The hooks' DoIt, UndoIt and RedoIt calls (`AfterDo`,
// `AfterUndo`, `AfterRedo`) come after the product's own step and before the editor's
// notification of it.
//
// Path items are numbered as in TPathPoint.h: vertex k has its in-handle at item 3k - 3, its
// centre at 3k - 2 and its out-handle at 3k - 1. Point n of the projected path stands for vertex
// n; the first control of its segment k for item 3k - 1, the second for item 3k.
//
// A refusal shows its alert and cancels silently (failure 0). Main thread.
#pragma once

#include "foundation/Vector.h"
#include "modelers/freeform/TPathPointRecord.h"
#include "shape_editor/TShapeCommand.h"

#include <cstdint>
#include <memory>
#include <vector>

class TDeletePointCommand;
class TExtrusionObject;
class TExtrusionSection;
class THandleTracker;
class TMoveTracker;
class TPathShape;
class TPenTracker;
class TShapeDocument;
class TSplitSegmentCommand;
struct TControlPoint;

/// Points of more than one curve selected for a move.
constexpr int16_t kMoveOneCurveAlert = 9500;
/// More than one envelope point selected for a move with the sweep flag set.
constexpr int16_t kSweepOnePointAlert = 9501;
/// Deleting the vertex of the object's only manual section.
constexpr int16_t kLastManualSectionAlert = 9510;
/// Points of vertices with and without manual sections selected together.
constexpr int16_t kMixedSectionsAlert = 9523;

/// What the hooks ask of the path plane whose products they follow (`TPathPlaneEditor` is one).
/// A path plane's drawing holds the projected path and, with the envelope on, two envelope
/// curves: top then bottom in the side plane, right then left in the other.
class TPathPlaneSite {
public:
    /// The edited object; never null while a hook lives.
    virtual TExtrusionObject* GetExtrusionObject() = 0;
    /// The side plane (3D y, z) or the other one (3D x, y).
    virtual bool IsSidePlane() const = 0;
    /// The drawing point as a 3D point: (0, u, v) in the side plane, (u, v, 0) in the other.
    virtual Vector3 PlaneToSpace(Vector2 point) = 0;
    /// The plane's drawing.
    virtual TShapeDocument* GetPlaneDrawing() = 0;
    /// The other path plane.
    virtual TPathPlaneSite* GetTwinSite() = 0;
    /// The projected path; null when the drawing has none.
    virtual TPathShape* GetPathShape() = 0;
    /// The envelope curves: primary top (side plane) or left (other), secondary bottom or right;
    /// null when missing.
    virtual void GetEnvelopeCurve(TPathShape*& primary, TPathShape*& secondary) = 0;
    /// The envelope side of `curve`: 0 top, 1 bottom, 2 right, 3 left; -1 for the path or another
    /// shape.
    virtual int32_t EnvelopeSide(const TPathShape* curve) = 0;
    /// Both drawings brought in step with the 3D path (`TExtrusionObject::SyncProjectionDrawings`,
    /// the side plane's drawing as the profile): the 2D point the twin gains (`insertAt`) or
    /// loses (`deleteAt`), 0 for none; `pathBeingEdited` keeps its open ends. Then both planes
    /// are redrawn.
    virtual void RefreshDrawings(int32_t insertAt, int32_t deleteAt, TPathShape* pathBeingEdited) = 0;

protected:
    ~TPathPlaneSite() = default;
};

/// The base of the hooks: the plane they work in and the object.
class TPathEditHook : public TShapeEditObserver {
public:
    explicit TPathEditHook(TPathPlaneSite& plane);

    TPathPlaneSite& GetPlane() const { return fPlane; }
    TExtrusionObject& GetObject() const { return fObject; }

protected:
    TPathPlaneSite& fPlane;
    TExtrusionObject& fObject;
};

/// The split of segment k of the projected path at t: the 3D vertex is inserted at creation.
/// While its command is undone the hook owns the inserted vertex's section.
class TInsertVertexHook final : public TPathEditHook {
public:
    /// Saves items 3k - 1 and 3k, inserts the vertex at item 3k + 1 (`TExtrusionObject::
    /// InsertVertex`; its section stays manual with `keepManual`, the Alt key held) and saves the
    /// five items around the new centre.
    TInsertVertexHook(TPathPlaneSite& plane, int32_t segment, float t, bool keepManual);
    /// The section of the vertex off the path is destroyed while undone.
    ~TInsertVertexHook() override;

    /// Refreshes with insertAt k + 1.
    void AfterDo() override;
    /// Takes the vertex off (keeping its section), puts the two first records back, refreshes
    /// with deleteAt k + 1.
    void AfterUndo() override;
    /// Re-inserts the vertex from its records, puts the neighbour handles back, refreshes with
    /// insertAt k + 1.
    void AfterRedo() override;

private:
    int32_t fSegment;
    /// The centre item of the new vertex, 3k + 1.
    int32_t fCentre;
    TPathPointRecord fBefore[2];
    /// Items c - 2 .. c + 2.
    TPathPointRecord fAfter[5];
    bool fOffPath = false;
};

/// The deletion of point n of the projected path. While its command is done the hook owns the
/// deleted vertex's section.
class TDeleteVertexHook final : public TPathEditHook {
public:
    /// Saves the record of item 3n - 2. Alert 9510 and failure 0 when its section is the
    /// object's only manual section.
    TDeleteVertexHook(TPathPlaneSite& plane, int32_t point);
    /// The section of the vertex off the path is destroyed while done.
    ~TDeleteVertexHook() override;

    /// Takes the vertex off (keeping its section), refreshes with deleteAt n - 1 (1 for n = 1).
    void AfterDo() override;
    /// Puts it back from the records, refreshes with insertAt n - 1 (1 for n = 1).
    void AfterUndo() override;
    void AfterRedo() override;

private:
    void Delete();

    int32_t fPoint;
    int32_t fCentre;
    TPathPointRecord fCentreRecord;
    TPathPointRecord fInHandle;
    TPathPointRecord fOutHandle;
    bool fOffPath = false;
};

/// A handle of the projected path or of an envelope curve dragged (handle tracker, the two
/// point-conversion trackers). The factory calls `Start` right after attaching it.
class TMoveHandleHook : public TPathEditHook {
public:
    /// `tracker`: the tracker it is attached to (not owned; it owns the hook).
    TMoveHandleHook(TPathPlaneSite& plane, THandleTracker& tracker);

    /// Records the edited curve and the envelope flags, finds the vertex of the tracker's point
    /// (failure 1004 when it is not on the curve) and its two handle items, and saves them.
    virtual void Start();

    /// Phase 1 with a change: the handle items follow the tracker's handle points; refreshes
    /// with the tracker's path as the path being edited.
    void TrackMouseHook(int32_t phase, Point32 anchor, Point32 previous, Point32 current,
                        bool moved) override;
    /// The handle items take the tracker's handle points; refreshes.
    void AfterDo() override;
    /// The saved handle records go back; refreshes.
    void AfterUndo() override;
    void AfterRedo() override;

protected:
    /// Finds the vertex of `point` on the edited curve and saves its handle items.
    void Capture(TControlPoint* point);
    /// The tracker's two handle points into 3D on their items.
    void ApplyHandles();
    /// Keeps the handle items as DoIt left them: a redo puts these back, since the drawing (and
    /// with it the tracker's handle points) has been rebuilt from the path by then.
    void SaveDone();
    /// The handle items take `records`; the path is refreshed.
    void ApplyRecords(const TPathPointRecord (&records)[2]);

    THandleTracker& fTracker;
    TPathShape* fCurve = nullptr;
    /// -1 for the projected path, else the envelope side.
    int32_t fSide = -1;
    bool fEnvelopeOn = false;
    bool fSymmetry = false;
    bool fSweep = false;
    int32_t fVertex = 0;
    /// The in-handle and out-handle items (0 when not counted) and their 2D handle points.
    int32_t fItems[2] = {0, 0};
    TControlPoint* fHandles[2] = {nullptr, nullptr};
    TPathPointRecord fSaved[2];
    TPathPointRecord fDone[2];
};

/// What the pen factory did to a two-vertex path before making the pen tracker: the second
/// vertex taken off (its section detached) and the records of items 3, 4 and 5.
struct TPenPreparation {
    bool prepared = false;
    TPathPointRecord records[3];
};

/// The pen on a path plane: a `TMoveHandleHook` that first adds a vertex at the path's last point
/// (or puts one in front of its first point).
class TExtendPathHook final : public TMoveHandleHook {
public:
    /// When nothing of the plane's drawing is selected and the path is no loop and has exactly
    /// two vertices: the second vertex is taken off (its section detached, not destroyed), the
    /// records of items 3, 4 and 5 saved, and every curve of both drawings cut to one point.
    /// The factory calls it before making the pen tracker and hands the answer to the hook.
    static TPenPreparation PreparePen(TPathPlaneSite& plane);

    /// `atEnd`: the pen continues from the path's last point (else from its first).
    TExtendPathHook(TPathPlaneSite& plane, TPenTracker& tracker, bool atEnd,
                    const TPenPreparation& preparation);
    /// The section of a vertex off the path is destroyed.
    ~TExtendPathHook() override;

    /// Adds the vertex (a new automatic section), refreshes, closes the path when the tracker
    /// closed it, and captures the new vertex.
    void Start() override;
    /// The added vertex taken off again (or, after the preparation, the former second vertex
    /// put back); refreshes.
    void AfterUndo() override;
    void AfterRedo() override;

private:
    bool fAtEnd;
    TPenPreparation fPreparation;
    /// The vertex count before the pen added one.
    int32_t fVerticesBefore = 0;
    /// The section the preparation took off; owned while off the path.
    TExtrusionSection* fDetached = nullptr;
    bool fDetachedOffPath = false;
    /// The added vertex's records (in-handle, centre, out-handle) while it is off the path; its
    /// section is owned then.
    TPathPointRecord fAdded[3];
    bool fAddedOffPath = false;
    /// The old end vertex's free handle before and after the pen.
    TPathPointRecord fOuterBefore, fOuterAfter;
};

/// Selected points of one curve dragged (selection-move tracker).
class TMoveVerticesHook final : public TPathEditHook {
public:
    /// Checks the selection (alerts 9500, 9501, 9523; failure 0 also when an envelope move has no
    /// dragged point) and saves the state before the move. `dragged`: the point under the mouse
    /// or null.
    TMoveVerticesHook(TPathPlaneSite& plane, TMoveTracker& tracker, TControlPoint* dragged);

    /// Phase 0: the reference; phase 1 with a change: the selected vertices move by the
    /// displacement; refreshes.
    void TrackMouseHook(int32_t phase, Point32 anchor, Point32 previous, Point32 current,
                        bool moved) override;
    /// Saves the state after the move.
    void AfterDo() override;
    /// The state before (after) goes back; refreshes.
    void AfterUndo() override;
    void AfterRedo() override;

private:
    void SaveState(std::vector<TPathPointRecord>& records, std::vector<TEnvelopePointRecord>& points);
    void RestoreState(const std::vector<TPathPointRecord>& records,
                      const std::vector<TEnvelopePointRecord>& points);

    TMoveTracker& fTracker;
    TPathShape* fCurve = nullptr;
    int32_t fSide = -1;
    bool fManual = false;
    /// The selected vertices (1-based) and the dragged one.
    std::vector<int32_t> fVertices;
    int32_t fDraggedVertex = 0;
    Vector3 fReference{0, 0, 0};
    std::vector<TPathPointRecord> fRecordsBefore, fRecordsAfter;
    std::vector<TEnvelopePointRecord> fPointsBefore, fPointsAfter;
};
