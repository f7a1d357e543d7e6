// scene_view/PickContext.cpp - the picking context's mappings between the mouse, the view plane
// and its two working planes.
#include "scene_view/PickContext.h"

#include "draw2d/TDrawingPort.h"

namespace {

/// `to` takes the camera and camera placement of `from`, and `placement` and `plane` in place of
/// the object transform and working plane `from` has (none where `from` has none).
void AttachProjector(TProjector& to, const TProjector& from, const TTransform& placement,
                     const Plane3& plane) {
    to.SetCameraTransform(from.GetCameraTransform());
    to.SetCamera(from.GetCamera());
    to.SetObjectTransform(from.GetObjectTransform() ? &placement : nullptr);
    to.SetWorkingPlane(from.GetWorkingPlane() ? &plane : nullptr);
}

/// The frame of a working-box plane's projector `source` becomes `placement` and `plane`, and
/// `projector` maps through them with the source's camera.
void TakePlane(const TProjector& source, TTransform& placement, Plane3& plane, TProjector& projector) {
    if (const TTransform* transform = source.GetObjectTransform())
        placement.Assign(*transform);
    else
        placement.Reset();
    if (const Plane3* working = source.GetWorkingPlane())
        plane = *working;
    else
        placement.GetXYPlane(plane);
    // The projector copies what it is given: handing it its own camera placement would copy a
    // freed one.
    if (&source != &projector) {
        projector.SetCameraTransform(source.GetCameraTransform());
        projector.SetCamera(source.GetCamera());
    }
    projector.SetWorkingPlane(&plane);
    projector.SetObjectTransform(&placement);
}

/// Moves `plane` along its normal through `p`, and `placement` by the same displacement; the
/// projector follows both where it maps through them.
void MovePlaneThrough(Plane3& plane, TTransform& placement, TProjector& projector, Vector3 p) {
    const float before = plane.d;
    plane.PassThrough(p);
    placement.Translate(plane.normal.Scaled(before - plane.d));
    if (projector.GetWorkingPlane()) projector.SetWorkingPlane(&plane);
    if (projector.GetObjectTransform()) projector.SetObjectTransform(&placement);
}

} // namespace

PickContext::PickContext(int16_t h, int16_t v, TDrawingPort& converter)
    : fMouseH(h), fMouseV(v), fConverter(&converter) {
    fConverter->DevicePointToUser(fViewPoint, h, v);
}

PickContext::PickContext(const PickContext& other) : fConverter(other.fConverter) {
    CopyFrom(other);
}

PickContext& PickContext::operator=(const PickContext& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

PickContext::~PickContext() = default;

void PickContext::CopyFrom(const PickContext& other) {
    fMouseH = other.fMouseH;
    fMouseV = other.fMouseV;
    fViewPoint = other.fViewPoint;
    fPlane1Point = other.fPlane1Point;
    fPlane2Point = other.fPlane2Point;
    fPlane1Coordinates = other.fPlane1Coordinates;
    fPlane2Coordinates = other.fPlane2Coordinates;
    fPlane1Hit = other.fPlane1Hit;
    fConverter = other.fConverter;
    fHitIndex = other.fHitIndex;
    fHitPart = other.fHitPart;
    fPlaneIndex = other.fPlaneIndex;
    fPlane1 = other.fPlane1;
    fPlane2 = other.fPlane2;
    fPlacement1.Assign(other.fPlacement1);
    fPlacement2.Assign(other.fPlacement2);
    fHitNode = other.fHitNode;
    fConstraintLine = other.fConstraintLine;
    // The source's projectors map through the source's own planes and placements; ours map
    // through ours.
    AttachProjector(fProjector1, other.fProjector1, fPlacement1, fPlane1);
    AttachProjector(fProjector2, other.fProjector2, fPlacement2, fPlane2);
}

void PickContext::SetPlanes(const TProjector& a, const TProjector& b) {
    TakePlane(a, fPlacement1, fPlane1, fProjector1);
    TakePlane(b, fPlacement2, fPlane2, fProjector2);
    Recompute();
}

void PickContext::Recompute() {
    TProjectionStages stages;
    fPlane1Hit = fProjector1.UVToPlane(fViewPoint, fPlane1Coordinates, &stages, GetConstraintLine()) ? 1 : 0;
    fPlane1Point = stages.onPlane;
    fProjector2.UVToRay(fViewPoint, fPlane2Coordinates, &stages);
    fPlane2Point = stages.onPlane;
}

void PickContext::SetMousePoint(int16_t h, int16_t v) {
    fMouseH = h;
    fMouseV = v;
    fConverter->DevicePointToUser(fViewPoint, h, v);
    Recompute();
}

void PickContext::SetPlane1Coordinates(float x, float y) {
    fPlane1Coordinates = {x, y};
    TProjectionStages stages;
    fProjector1.XYZToUV({x, y, 0}, fViewPoint, &stages);
    fPlane1Point = stages.onPlane;
    fConverter->UserPointToDevice(fMouseH, fMouseV, fViewPoint);
}

void PickContext::SetPlane2Coordinates(float x, float y) {
    fPlane2Coordinates = {x, y};
    TProjectionStages stages;
    fProjector2.XYZToUV({x, y, 0}, fViewPoint, &stages);
    fPlane2Point = stages.onPlane;
    fConverter->UserPointToDevice(fMouseH, fMouseV, fViewPoint);
}

void PickContext::SetConstraintLine(const Vector3& p, const Vector3& q) {
    fConstraintLine = TLine3{p, SubtractVector3(q, p)};
}

void PickContext::MovePlanesThrough(const Vector3& p) {
    MovePlaneThrough(fPlane1, fPlacement1, fProjector1, p);
    fPlane1Point = p;
    MovePlaneThrough(fPlane2, fPlacement2, fProjector2, p);
    fPlane2Point = p;
}

void PickContext::ConstrainTo45(const PickContext& anchor, PickContext& pick) {
    // Slightly above half the square root of 2, so the boundary between an axis and a diagonal
    // lies just below 22.5 degrees.
    constexpr float a = 0.7071075439453125f;
    constexpr Vector2 kDirections[8] = {{1, 0}, {a, a}, {0, 1}, {-a, a}, {-1, 0}, {-a, -a}, {0, -1}, {a, -a}};

    const Vector2 start = anchor.fPlane1Coordinates;
    const Vector2 drag = SubtractVector2(pick.fPlane1Coordinates, start);
    Vector2 unit;
    const float length = drag.GetUnit(unit);
    int best = 0;
    float bestDot = DotProduct2(kDirections[0], unit);
    for (int i = 1; i < 8; ++i) {
        const float dot = DotProduct2(kDirections[i], unit);
        if (dot > bestDot) {
            best = i;
            bestDot = dot;
        }
    }
    const Vector2 end = AddVector2(start, kDirections[best].Scaled(length));
    pick.SetPlane1Coordinates(end.x, end.y);
}
