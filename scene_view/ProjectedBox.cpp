// scene_view/ProjectedBox.cpp - projection, visibility, hit testing and drawing of an object's
// box in one 3D view.
#include "scene_view/ProjectedBox.h"

#include "draw2d/TDrawingSink.h"
#include "foundation/Failure.h"
#include "foundation/Plane.h"
#include "foundation/PowerOfTwo.h"
#include "foundation/TColor.h"
#include "interfaces/LineDrawerInterface.h"
#include "scene/FacetSmoothing.h"
#include "scene/TCameraComponent.h"
#include "scene/TTransform.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

/// The box faces of the camera view's hiding test, each with the axis bit t that leads from a
/// face corner k to the corner k ^ t across the box.
struct HidingFace {
    uint8_t corners[4];
    uint8_t across;
};
constexpr HidingFace kHidingFaces[6] = {{{0, 1, 3, 2}, 4}, {{0, 1, 5, 4}, 2}, {{0, 2, 6, 4}, 1},
                                        {{7, 5, 4, 6}, 4}, {{7, 6, 2, 3}, 2}, {{7, 3, 1, 5}, 1}};

/// The faces `PointOnBox` tries, in order.
constexpr uint8_t kFrontFaces[6][4] = {{0, 1, 3, 2}, {0, 4, 6, 2}, {0, 1, 5, 4},
                                       {7, 6, 2, 3}, {7, 6, 4, 5}, {7, 5, 1, 3}};

/// The outline edges in the order the inside test takes them.
constexpr uint8_t kOutlineEdges[12][2] = {{0, 4}, {0, 2}, {0, 1}, {7, 3}, {7, 5}, {7, 6},
                                          {2, 3}, {2, 6}, {1, 3}, {1, 5}, {4, 6}, {4, 5}};

constexpr bool HasBit(uint8_t mask, int i) {
    return (mask >> i) & 1;
}

/// Whether p lies on the segment a-b (exactly: collinear and within its bounds).
bool IsOnSegment(Vector2 p, Vector2 a, Vector2 b) {
    if (CrossProduct2(SubtractVector2(b, a), SubtractVector2(p, a)) != 0) return false;
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

/// Even-odd count of a horizontal ray going left from p over a set of segments, each end's
/// height taken half-open (an end counts as above p when strictly above). A point on a segment
/// counts as inside.
class RayCrossings {
public:
    explicit RayCrossings(Vector2 p) : fPoint(p) {}

    void Add(Vector2 a, Vector2 b) {
        if (fOnSegment) return;
        if (IsOnSegment(fPoint, a, b)) {
            fOnSegment = true;
            return;
        }
        if ((a.y > fPoint.y) == (b.y > fPoint.y)) return;
        const float x = a.x + (fPoint.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x < fPoint.x) fOdd = !fOdd;
    }
    bool IsInside() const { return fOnSegment || fOdd; }

private:
    Vector2 fPoint;
    bool fOdd = false;
    bool fOnSegment = false;
};

void SetPresetColor(ILineDrawer& drawer, int32_t preset) {
    float r = 0, g = 0, b = 0;
    TColor(preset).GetRGB(r, g, b);
    drawer.SetColor(0, r, g, b, 0);
}

} // namespace

ProjectedBox::ProjectedBox(const BBox3& box, const Vector3& hotPoint) : fBox(box), fHotPoint(hotPoint) {}

void ProjectedBox::ProjectForCamera(TProjector& projector) {
    Project(projector, View::Camera);
}

void ProjectedBox::ProjectForPlane(TProjector& projector) {
    Project(projector, View::Plane);
}

void ProjectedBox::Project(TProjector& projector, View view) {
    fInvalid = 0;
    fProjector = &projector;
    TFailureFrame frame;
    try {
        if (!ProjectPoints(projector, view)) fInvalid = 1;
        frame.Remove();
    } catch (const TFailure& failure) { // out of range only makes the box unusable for now
        fInvalid = 1;
        if (failure.Number() != kPowerOfTwoRangeFailure) Failure(failure.Number(), failure.Message());
    }
}

bool ProjectedBox::ProjectPoints(TProjector& projector, View view) {
    // Centre and hot point; a point at or behind the eye (camera z >= 0) cannot be shown.
    TProjectionStages stages;
    projector.XYZToUV(fBox.GetCenter(), fPoints[kCentrePoint], &stages);
    projector.XYZToUV(fHotPoint, fPoints[kHotPoint], &stages);
    if (stages.inCamera.z >= 0) return false;

    // Corners, with the bounds of their projections.
    Vector3 placed[8], onPlane[8], inCamera[8];
    BBox2 cornerBounds;
    for (int i = 0; i < 8; ++i) {
        projector.XYZToUV(fBox.GetCorner(i), fPoints[i], &stages);
        if (stages.inCamera.z >= 0) return false;
        placed[i] = stages.placed;
        onPlane[i] = stages.onPlane;
        inCamera[i] = stages.inCamera;
        cornerBounds.AddPoint(fPoints[i]);
    }

    const Vector2 size = cornerBounds.GetSize();
    fArea = size.x * size.y;
    if (fArea == 0) fArea = kMinimumArea;

    fVisible = 0;
    fInner = 0;
    if (!SetFlatMasks()) {
        if (view == View::Camera)
            SetCameraMasks(inCamera);
        else
            SetPlaneMasks(placed, onPlane);
    }

    fScreenBounds.SetEmpty();
    for (int i = 0; i <= kCentrePoint; ++i) fScreenBounds.AddPoint(fPoints[i]);
    return true;
}

bool ProjectedBox::SetFlatMasks() {
    if (fBox.maximum.x == fBox.minimum.x)
        fVisible = 0x55;
    else if (fBox.maximum.y == fBox.minimum.y)
        fVisible = 0x0F;
    else if (fBox.maximum.z == fBox.minimum.z)
        fVisible = 0x33;
    else
        return false;
    return true;
}

void ProjectedBox::SetCameraMasks(const Vector3 (&inCamera)[8]) {
    // A corner is hidden when it lies farther from the eye than the face corner in front of it
    // and inside that face's projection.
    float distance[8];
    for (int i = 0; i < 8; ++i) distance[i] = inCamera[i].LengthSquared();
    fVisible = 0xFF;
    for (const HidingFace& face : kHidingFaces) {
        for (uint8_t k : face.corners) {
            const int m = k ^ face.across;
            if (distance[m] > distance[k] && IsInsideFace(fPoints[m], face.corners))
                fVisible &= uint8_t(~(1 << m));
        }
    }
    for (int i = 0; i < 8; ++i) {
        if (HasBit(fVisible, i) && HasBit(fVisible, i ^ 1) && HasBit(fVisible, i ^ 2) &&
            HasBit(fVisible, i ^ 4))
            fInner |= uint8_t(1 << i);
    }
}

void ProjectedBox::SetPlaneMasks(const Vector3 (&placed)[8], const Vector3 (&onPlane)[8]) {
    // E: the corner lying deepest behind the plane (signed squared distance, the first on ties).
    const Plane3* plane = fProjector->GetWorkingPlane();
    const Vector3 normal = plane ? plane->normal : Vector3{};
    int e = 0;
    float smallest = 0;
    for (int i = 0; i < 8; ++i) {
        const Vector3 offset = SubtractVector3(placed[i], onPlane[i]);
        const float s = DotProduct3(normal, offset) < 0 ? -offset.LengthSquared() : offset.LengthSquared();
        if (i == 0 || s < smallest) {
            smallest = s;
            e = i;
        }
    }

    // Which box axes show a depth along the normal decides which corners lie behind others.
    const bool a = DotProduct3(normal, SubtractVector3(placed[e], placed[e ^ 1])) != 0;
    const bool b = DotProduct3(normal, SubtractVector3(placed[e], placed[e ^ 2])) != 0;
    const bool c = DotProduct3(normal, SubtractVector3(placed[e], placed[e ^ 4])) != 0;
    auto hide = [&](std::initializer_list<int> corners) {
        for (int x : corners) fVisible &= uint8_t(~(1 << (e ^ x)));
    };
    auto inner = [&](std::initializer_list<int> corners) {
        for (int x : corners) fInner |= uint8_t(1 << (e ^ x));
    };
    fVisible = 0xFF;
    if (a && b && c) {
        hide({0, 7});
    } else if (a && b) {
        hide({0, 4});
        inner({7, 3});
    } else if (a && c) {
        hide({0, 2});
        inner({7, 5});
    } else if (b && c) {
        hide({0, 1});
        inner({7, 6});
    } else if (a) {
        hide({0, 2, 4, 6});
    } else if (b) {
        hide({0, 1, 4, 5});
    } else if (c) {
        hide({0, 1, 2, 3});
    } else {
        fVisible = 0x33;
    }
}

bool ProjectedBox::IsInsideFace(const Vector2& p, const uint8_t (&face)[4]) const {
    RayCrossings crossings(p);
    for (int i = 0; i < 4; ++i) crossings.Add(fPoints[face[i]], fPoints[face[(i + 1) % 4]]);
    return crossings.IsInside();
}

bool ProjectedBox::IsInsideOutline(const Vector2& p) const {
    // NOTE: a corner level with the point adds no crossing of its own: the half-open rule
    // already counts a corner the outline passes through once, and counting it again (or an
    // inner corner at all) would turn points inside the box into misses.
    RayCrossings crossings(p);
    for (int i = 0; i < 8; ++i) {
        if (HasBit(fVisible, i) && fPoints[i] == p) return true;
    }
    for (const auto& edge : kOutlineEdges) {
        const int i = edge[0], j = edge[1];
        if (!HasBit(fVisible, i) || !HasBit(fVisible, j) || (HasBit(fInner, i) && HasBit(fInner, j)))
            continue;
        crossings.Add(fPoints[i], fPoints[j]);
    }
    return crossings.IsInside();
}

float ProjectedBox::HitTest(TDrawingSink& converter, Point16 mouse, const Vector2& viewPoint, uint16_t parts,
                            ProjectedBoxHit& hit) const {
    hit = {};
    if (!IsShown()) return 0;
    auto isNear = [&](const Vector2& point) {
        int16_t h = 0, v = 0;
        converter.UserPointToDevice(h, v, point);
        return std::abs(int32_t(mouse.h) - h) <= kHitTolerance &&
               std::abs(int32_t(mouse.v) - v) <= kHitTolerance;
    };
    if ((parts & kHotPointPart) && isNear(fPoints[kHotPoint])) {
        hit = {int16_t(kHotPointPart), kHotPoint};
        return fArea;
    }
    if (parts & kCornerPart) {
        for (int i = 0; i < 8; ++i) {
            if (HasBit(fVisible, i) && isNear(fPoints[i])) {
                hit = {int16_t(kCornerPart), i};
                return fArea;
            }
        }
    }
    if ((parts & kInsidePart) && ContainsPoint(viewPoint) && IsInsideOutline(viewPoint)) {
        hit.part = int16_t(kInsidePart);
        return fArea;
    }
    return 0;
}

Vector3 ProjectedBox::GetPoint(int n) const {
    const Vector3 local = n > kCentrePoint ? fHotPoint : fBox.GetCorner(n);
    const TTransform* placement = fProjector ? fProjector->GetObjectTransform() : nullptr;
    return placement ? placement->TransformPoint(local) : local;
}

void ProjectedBox::PointOnBox(const Vector2& viewPoint, Vector3& point) const {
    if (!IsShown()) return;
    for (const auto& face : kFrontFaces) {
        if (!HasBit(fVisible, face[0]) || !HasBit(fVisible, face[1]) || !HasBit(fVisible, face[2]) ||
            !HasBit(fVisible, face[3]) || !IsInsideFace(viewPoint, face))
            continue;

        // The face's plane in scene space (corners a, b and d), its normal brought near unit
        // length first so that small and large boxes keep their precision.
        const Vector3 a = GetPoint(face[0]), b = GetPoint(face[1]), d = GetPoint(face[3]);
        const Vector3 normal =
            ScaleVectorIntoRange(CrossProduct(SubtractVector3(b, a), SubtractVector3(d, a)));
        Plane3 facePlane;
        facePlane.Set(normal, 0);
        facePlane.PassThrough(a);

        // The view ray meets the face's plane: the projector of the view with that plane.
        TProjector facing;
        facing.SetObjectTransform(fProjector->GetObjectTransform());
        facing.SetCameraTransform(fProjector->GetCameraTransform());
        facing.SetCamera(fProjector->GetCamera());
        facing.SetWorkingPlane(&facePlane);
        Vector2 planePoint;
        TProjectionStages stages;
        if (facing.UVToRay(viewPoint, planePoint, &stages)) {
            point = stages.inCamera;
            return;
        }
        break;
    }
    point = fBox.GetCenter();
}

void ProjectedBox::DrawCornerHandles(ILineDrawer& drawer, Corners which) const {
    if (!IsShown()) return;
    for (int i = 0; i < 8; ++i) {
        if (which == Corners::Visible && !HasBit(fVisible, i)) continue;
        Vector3 projected;
        if (!fProjector->ProjectPoint(fBox.GetCorner(i), projected)) continue;
        drawer.MoveTo(&projected);
        drawer.DrawMarker(kCornerMarker);
    }
}

void ProjectedBox::DrawEdges(ILineDrawer& drawer, Corners which) const {
    if (!IsShown()) return;
    for (const auto& edge : kEdges) {
        const int i = edge[0], j = edge[1];
        if (which == Corners::Visible &&
            (!HasBit(fVisible, i) || !HasBit(fVisible, j) || (HasBit(fInner, i) && HasBit(fInner, j))))
            continue;
        Vector3 a, b;
        if (!fProjector->ProjectSegment(fBox.GetCorner(i), fBox.GetCorner(j), a, b)) continue;
        drawer.MoveTo(&a);
        drawer.LineTo(&b);
    }
}

void ProjectedBox::DrawHotPoint(ILineDrawer& drawer) const {
    if (!IsShown()) return;
    Vector3 projected;
    if (!fProjector->ProjectPoint(fHotPoint, projected)) return;
    drawer.MoveTo(&projected);
    drawer.DrawMarker(kHotPointMarker);
}

void ProjectedBox::DrawAxes(ILineDrawer& drawer, Axes axes, BBox2* bounds) const {
    if (!IsShown()) return;
    Vector3 projected;
    if (!fProjector->ProjectPoint(fHotPoint, projected)) return;
    drawer.MoveTo(&projected);
    drawer.DrawMarker(kAxesMarker);
    if (bounds) bounds->AddPoint({projected.x, projected.y});
    if (axes == Axes::No) return;

    const float length = fBox.GetMaxExtent() / 2;
    const struct {
        Vector3 direction;
        int32_t color;
    } kAxes[3] = {{{1, 0, 0}, kXAxisColor}, {{0, 1, 0}, kYAxisColor}, {{0, 0, 1}, kZAxisColor}};
    for (const auto& axis : kAxes) {
        SetPresetColor(drawer, axis.color);
        Vector3 a, b;
        if (!fProjector->ProjectSegment(fHotPoint, AddVector3(fHotPoint, axis.direction.Scaled(length)), a,
                                        b))
            continue;
        drawer.MoveTo(&a);
        drawer.LineTo(&b);
        if (bounds) {
            bounds->AddPoint({a.x, a.y});
            bounds->AddPoint({b.x, b.y});
        }
    }
    SetPresetColor(drawer, kAfterAxesColor);
}

bool ProjectedBox::OverlapsRect(const BBox2& rect) const {
    if (fInvalid) return false;
    return rect.minimum.x <= fScreenBounds.maximum.x && fScreenBounds.minimum.x <= rect.maximum.x &&
           rect.minimum.y <= fScreenBounds.maximum.y && fScreenBounds.minimum.y <= rect.maximum.y;
}

bool ProjectedBox::ContainsPoint(const Vector2& p) const {
    if (fInvalid) return false;
    return fScreenBounds.minimum.x <= p.x && p.x <= fScreenBounds.maximum.x &&
           fScreenBounds.minimum.y <= p.y && p.y <= fScreenBounds.maximum.y;
}
