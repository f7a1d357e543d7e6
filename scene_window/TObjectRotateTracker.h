// scene_window/TObjectRotateTracker.h - the rotate tool's drag in the 3D window: in a working-box
// plane view the selected objects turn about the plane normal; in the camera view they turn like
// a trackball, or about one of two axes of the clicked object when a rotation ring was hit. Shift
// snaps the angle to the preferences' rotation step; collisions stop the turn at the last free
// step found by halving the rotation. Main thread only.
#pragma once

#include "foundation/Quaternion.h"
#include "scene_window/TObjectDragTracker.h"

#include <cstdint>

class TObjectRotateTracker : public TObjectDragTracker {
public:
    /// Command 9451 for `pick`'s hit on `clickedNode`.
    TObjectRotateTracker(Point32 anchor, EVView* view, PersModule& module, const PickContext& pick,
                         TSceneNode* clickedNode);

    /// Phase 0: the last accepted rotation becomes the identity and, after the base's step,
    /// each snapshot's rotation centre its hot point in the camera view. Phase 1 with movement:
    /// the turn for the view of the press pick, then the records refreshed. Then the base's.
    /// A mouse position where a turn has no direction (on the hot point) changes nothing.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

    /// The code (1 x, 2 y, 3 z) of the ring axis chosen last; 0 before any.
    int32_t GetLastRingAxis() const { return fLastRingAxis; }
    const Quaternion& GetLastAcceptedRotation() const { return fLastAcceptedRotation; }

private:
    void TurnInPlane(Point32 current, float step);
    void TurnOnRing(Point32 anchor, Point32 current, float step);
    void TurnTrackball(Point32 current, float step);
    /// The snapshot's start placement turned about `axis` through `centre` by (sine, cosine),
    /// set on the node, then the collision test.
    void PlaceTurned(TDragSnapshot& snapshot, Vector3 centre, float sine, float cosine, Vector3 axis,
                     float step);
    /// The same with the turn from `from` to `to`.
    void PlaceTurnedFromTo(TDragSnapshot& snapshot, Vector3 from, Vector3 to, Vector3 fallback, float step);
    /// Places the node at its start placement turned by `rotation` about its rotation centre.
    void PlaceRotated(TDragSnapshot& snapshot, const Quaternion& rotation, Vector3 centre);
    /// After a turn: the collision test and, on a collision, six halvings of the rotation.
    void ResolveCollision(TDragSnapshot& snapshot, Vector3 centre);

    Quaternion fLastAcceptedRotation;
    int32_t fLastRingAxis = 0;
};
