// scene_view/PickContext.h - one mouse position in a 3D view mapped onto two working-box planes
// at once: plane 1, the plane the user works in, and plane 2, the next one, so that a tracker can
// move an object within plane 1 or across it.
//
// A value record: trackers copy it on every mouse move and compare the copy taken at the press
// with the current one. Each context keeps its own planes, placements and projectors; a copy
// never maps through another context's planes. The perspective module's hit test fills the hit
// fields. Main thread only.
#pragma once

#include "foundation/Plane.h"
#include "foundation/Vector.h"
#include "scene/TCameraComponent.h"
#include "scene/TTransform.h"

#include <cstdint>
#include <optional>

class TDrawingPort;
class TSceneNode;

/// What the hit fields of a `PickContext` refer to.
enum : int16_t {
    kPickHitNothing = 0,
    kPickHitInsideBox = 1,
    kPickHitBoxCorner = 4,
    kPickHitHotPoint = 64,
    kPickHitHandle = 128,
};

/// The plane index of a context that no hit test has placed yet.
constexpr int16_t kPickPlaneUnset = -2;
/// The plane index of the camera (perspective) view.
constexpr int16_t kPickPlaneCamera = 3;

class PickContext {
public:
    /// The mouse at pixel (h, v) of the view whose drawing port `converter` maps pixels to
    /// view-plane points and back (not owned; it must outlive the context and its copies).
    /// Projectors and placements empty, plane index `kPickPlaneUnset`, no hit node, no
    /// constraint line; the plane points wait for `SetPlanes`.
    PickContext(int16_t h, int16_t v, TDrawingPort& converter);
    /// Copies every field; the copy maps through its own planes and placements and owns its
    /// own constraint line.
    PickContext(const PickContext& other);
    /// As the copy constructor; assigning a context to itself does nothing.
    PickContext& operator=(const PickContext& other);
    ~PickContext();

    /// Takes the frames of two working-box planes from their projectors `a` and `b` (object
    /// transform, camera transform and camera; the working plane, or the XY plane of the object
    /// transform when the projector has none) as plane 1 and plane 2, then `Recompute`.
    void SetPlanes(const TProjector& a, const TProjector& b);
    /// Maps the view-plane point onto plane 1 (onto the point of plane 1 nearest to the
    /// constraint line when there is one) and onto plane 2 (never with the line).
    void Recompute();
    /// Stores the pixel point, converts it to the view-plane point and recomputes.
    void SetMousePoint(int16_t h, int16_t v);
    /// Stores the plane-1 coordinates and maps the plane point (x, y, 0) to the plane-1 point,
    /// the view-plane point and the mouse point. The plane-2 fields stay as they were.
    void SetPlane1Coordinates(float x, float y);
    /// The same through plane 2.
    void SetPlane2Coordinates(float x, float y);
    /// Constrains plane 1's mapping to the line through `p` with direction `q` - `p`.
    void SetConstraintLine(const Vector3& p, const Vector3& q);
    /// Moves both planes along their normals so that they pass through `p` (scene coordinates),
    /// translating their placements with them; both plane points become `p`.
    void MovePlanesThrough(const Vector3& p);

    /// Sets the plane-1 coordinates of `pick` to those of `anchor` plus the drag turned to the
    /// nearest of the eight 45-degree directions (x axis first, counter-clockwise; the earlier
    /// direction wins a tie), keeping the drag's length. A drag of length 0 keeps the anchor.
    static void ConstrainTo45(const PickContext& anchor, PickContext& pick);

    int16_t GetMouseH() const { return fMouseH; }
    int16_t GetMouseV() const { return fMouseV; }
    Vector2 GetViewPoint() const { return fViewPoint; }
    /// Where the view ray meets plane 1, in scene coordinates.
    Vector3 GetPlane1Point() const { return fPlane1Point; }
    Vector3 GetPlane2Point() const { return fPlane2Point; }
    /// The plane-1 point in plane 1's own frame (local x, y of its placement).
    Vector2 GetPlane1Coordinates() const { return fPlane1Coordinates; }
    Vector2 GetPlane2Coordinates() const { return fPlane2Coordinates; }
    /// Whether the view ray met plane 1 at the last `Recompute`.
    bool GetPlane1Hit() const { return fPlane1Hit != 0; }
    TDrawingPort& GetConverter() const { return *fConverter; }

    /// Box corner 0-7, 9 for the hot point, or a handle number (low 16 bits used).
    int32_t GetHitIndex() const { return fHitIndex; }
    void SetHitIndex(int32_t index) { fHitIndex = index; }
    /// One of the `kPickHit...` values.
    int16_t GetHitPart() const { return fHitPart; }
    void SetHitPart(int16_t part) { fHitPart = part; }
    /// 0, 1 or 2: the working-box plane the mouse is in; `kPickPlaneCamera`; or `kPickPlaneUnset`.
    int16_t GetPlaneIndex() const { return fPlaneIndex; }
    void SetPlaneIndex(int16_t index) { fPlaneIndex = index; }
    /// The node the hit fields refer to (not owned), or null.
    TSceneNode* GetHitNode() const { return fHitNode; }
    void SetHitNode(TSceneNode* node) { fHitNode = node; }

    const Plane3& GetPlane1() const { return fPlane1; }
    const Plane3& GetPlane2() const { return fPlane2; }
    const TTransform& GetPlacement1() const { return fPlacement1; }
    const TTransform& GetPlacement2() const { return fPlacement2; }
    const TProjector& GetProjector1() const { return fProjector1; }
    const TProjector& GetProjector2() const { return fProjector2; }
    /// The constraint line (a point and a direction), or null.
    const TLine3* GetConstraintLine() const { return fConstraintLine ? &*fConstraintLine : nullptr; }

private:
    /// Every field but the projectors; then each projector takes the source's camera and this
    /// context's own placement and plane wherever the source's took the source's.
    void CopyFrom(const PickContext& other);

    int16_t fMouseH = 0;
    int16_t fMouseV = 0;
    Vector2 fViewPoint;
    Vector3 fPlane1Point;
    Vector3 fPlane2Point;
    Vector2 fPlane1Coordinates;
    Vector2 fPlane2Coordinates;
    uint8_t fPlane1Hit = 0;
    TDrawingPort* fConverter;
    int32_t fHitIndex = 0;
    int16_t fHitPart = kPickHitNothing;
    int16_t fPlaneIndex = kPickPlaneUnset;
    Plane3 fPlane1;
    Plane3 fPlane2;
    TProjector fProjector1;
    TProjector fProjector2;
    TTransform fPlacement1;
    TTransform fPlacement2;
    TSceneNode* fHitNode = nullptr;
    std::optional<TLine3> fConstraintLine;
};
