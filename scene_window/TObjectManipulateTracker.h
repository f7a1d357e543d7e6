// scene_window/TObjectManipulateTracker.h - the arrow tool's drag on an object in the 3D window:
// inside the box it moves the selected objects, on a corner it scales them, on the hot point it
// moves the hot point (or, with Caps Lock, the objects with it), on a handle of the object's own
// feedback it fills the handle-drag record. Snapping to the working-box grid, the line-of-sight
// rule and collision handling apply. Main thread only.
#pragma once

#include "foundation/Vector.h"
#include "scene_window/TObjectDragTracker.h"

#include <cstddef>
#include <cstdint>

class TExternalComponent;
class TPluginDataComponent;
class WorkingBoxPlane;

/// Modifier bits of the handle-drag record.
constexpr uint32_t kHandleDragShift = 1;
constexpr uint32_t kHandleDragCtrl = 2;
constexpr uint32_t kHandleDragAlt = 4;
constexpr uint32_t kHandleDragExtra = 8;

/// One mouse position of a handle drag, as the tracker hands it to the selection's shown item.
/// The layout is the contract between the two: no pointers, fixed size.
struct THandleDragRecord {
    Vector2 viewPoint;
    /// Plane-1 and plane-2 points in scene coordinates.
    Vector3 plane1Point;
    Vector3 plane2Point;
    /// The same in the node's own coordinates (the inverse of its global matrix).
    Vector3 plane1PointInNode;
    Vector3 plane2PointInNode;
    Vector2 plane1Coordinates;
    Vector2 plane2Coordinates;
    /// `kHandleDrag...` bits.
    uint32_t modifiers = 0;
};
static_assert(sizeof(THandleDragRecord) == 8 + 4 * 12 + 2 * 8 + 4, "the shown items' record layout");
static_assert(offsetof(THandleDragRecord, modifiers) == 72);

/// Whether a scale of `node` may differ per axis (object nodes other than cameras and lights).
bool AllowsPerAxisScaling(TSceneNode* node);

class TObjectManipulateTracker : public TObjectDragTracker {
public:
    /// Command 9450 for `pick`'s hit (part and index) on `clickedNode`.
    TObjectManipulateTracker(Point32 anchor, EVView* view, PersModule& module, const PickContext& pick,
                             TSceneNode* clickedNode);
    ~TObjectManipulateTracker() override;

    /// Phase 0: Caps Lock read, a handle drag starts; phase 1 with movement: move, scale, hot point
    /// or handle by the press pick's hit part, then the records refreshed; phase 2 settles a
    /// handle drag's shown parameters. Then the base's.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// With snapping, during moves past the threshold: the mouse only advances when it crosses a
    /// grid step of the snapping plane (hit parts 1, 4 and 64).
    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;

    /// The move that collision handling last allowed.
    Vector3 GetLastAcceptedMove() const { return fLastAcceptedMove; }
    const THandleDragRecord& GetHandleStartRecord() const { return fStartRecord; }
    const THandleDragRecord& GetHandlePreviousRecord() const { return fPreviousRecord; }

private:
    /// The press pick moved to `point`.
    PickContext PickAt(Point32 point) const;
    /// The working-box plane the grid snapping uses.
    WorkingBoxPlane& SnappingPlane(bool alt) const;
    bool IsSnapping(uint32_t keys) const;
    /// The move from the press to `pick`: along plane 1, or (camera view with Alt) along its
    /// normal.
    Vector3 MoveVector(const PickContext& pick, bool alt) const;
    /// |view direction . d / |d|| >= 511/512.
    bool IsAlongLineOfSight(Vector3 d) const;
    void Move(PickContext& pick, uint32_t keys);
    void Scale(PickContext& pick, Point32 current, uint32_t keys);
    void MoveHotPoint(PickContext& pick, uint32_t keys);
    void DragHandle(Point32 point, uint32_t keys);
    /// Places the snapshot's node at its start placement moved by `move`.
    void PlaceMoved(TDragSnapshot& snapshot, Vector3 move);
    /// The node at `move` collides: six halvings between the last accepted move and `move`.
    void ResolveMoveCollision(TDragSnapshot& snapshot, Vector3 move);

    THandleDragRecord fStartRecord;
    THandleDragRecord fPreviousRecord;
    uint8_t fFirstMove = 1;
    Vector3 fLastAcceptedMove;
    TExternalComponent* fShownParameters = nullptr;
    TPluginDataComponent* fShownCopy = nullptr;
    /// The clicked node's corners and hot point in scene coordinates at the press (uniform scale
    /// lines).
    Vector3 fPressCorners[10];
};
