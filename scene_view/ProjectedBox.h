// scene_view/ProjectedBox.h - an object's bounding box and hot point projected into one 3D view
// (the camera view or the side view of a working-box plane): the outline drawn, hit-tested and
// dragged for the object.
//
// Points 0-7 are the box corners numbered as `BBox3::GetCorner` numbers them (bit 0 maximum x,
// bit 1 maximum z, bit 2 maximum y), point 8 is the box centre and point 9 the hot point; all
// are kept as view-plane points (the projector's u, v). The visible mask holds the corners of
// the outline; an edge between two inner corners (corners inside the outline) is neither drawn
// nor hit. A projection that fails leaves the box invalid: it draws nothing, hits nothing and
// overlaps nothing until the next projection succeeds. The box refers to the projector of its
// last projection without owning it. Main thread only.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/Vector.h"
#include "interfaces/BBox.h"

#include <cstdint>

class ILineDrawer;
class TDrawingSink;
class TProjector;

/// What `ProjectedBox::HitTest` found.
struct ProjectedBoxHit {
    /// 0 nothing, 1 inside the outline, 4 a corner, 64 the hot point.
    int16_t part = 0;
    /// The corner (0-7), 9 for the hot point, -1 for the inside and for nothing.
    int32_t index = -1;
};

class ProjectedBox {
public:
    /// Parts of `HitTest` (bits of its mask and the part found).
    static constexpr uint16_t kInsidePart = 1, kCornerPart = 4, kHotPointPart = 64;
    /// Point numbers beside the corners 0-7.
    static constexpr int kCentrePoint = 8, kHotPoint = 9;
    /// The area of a box whose corners project onto a line or a point (2^-14), so that a hit
    /// never answers 0.
    static constexpr float kMinimumArea = 0.00006103515625f;
    /// Pixels between the mouse and a hot point or corner that still hit, on each axis.
    static constexpr int kHitTolerance = 2;
    /// Markers: the filled square of a corner, the ring of the hot point, the filled disc under
    /// the axes.
    static constexpr uint32_t kCornerMarker = 0x1FFFFFF, kHotPointMarker = 0xEDC76E, kAxesMarker = 0xEFFFEE;
    /// Colour presets of the x, y and z axes, and the one set after them.
    static constexpr int32_t kXAxisColor = 6, kYAxisColor = 1, kZAxisColor = 3, kAfterAxesColor = 0;
    /// The 12 edges, in drawing order.
    static constexpr uint8_t kEdges[12][2] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 1}, {2, 3},
                                              {4, 5}, {6, 7}, {0, 2}, {4, 6}, {1, 3}, {5, 7}};

    /// Which corners and edges a drawing operation takes.
    enum class Corners { Visible, All };
    /// Whether `DrawAxes` draws the three axes besides the marker.
    enum class Axes { No, Yes };

    /// Copies the box and the hot point (node coordinates); no mask set, no projector, valid.
    ProjectedBox(const BBox3& box, const Vector3& hotPoint);

    /// Projects for the camera view: corners hidden behind a face of the box leave the outline.
    /// A failure 32000 (out of range) leaves the box invalid and is absorbed; any other leaves it
    /// invalid and passes on. Keeps `projector` (not owned) until the next projection.
    void ProjectForCamera(TProjector& projector);
    /// Projects for the side view of the projector's working plane: the outline is the box seen
    /// along the plane's normal. Failures as `ProjectForCamera`.
    void ProjectForPlane(TProjector& projector);

    /// Tests the mouse, at pixel `mouse` and view-plane point `viewPoint`, against the parts in
    /// `parts` (64 hot point, 4 corners, 1 inside), in that order; `converter` maps view-plane
    /// points to pixels. Answers the projected area on a hit (so that the smallest box under the
    /// mouse can win), else 0; `hit` is always written.
    float HitTest(TDrawingSink& converter, Point16 mouse, const Vector2& viewPoint, uint16_t parts,
                  ProjectedBoxHit& hit) const;

    /// Point n (0-7 a corner, 8 the centre, above 8 the hot point) mapped by the projector's
    /// object placement: scene coordinates (node coordinates before any projection).
    Vector3 GetPoint(int n) const;
    /// The point of the front face under `viewPoint`, in node coordinates: the first face with
    /// four visible corners whose projection holds the point, met by the view ray; the box
    /// centre when no face holds it or the ray misses it. An invalid box leaves `point` as it is.
    void PointOnBox(const Vector2& viewPoint, Vector3& point) const;

    /// A filled square at each corner (the visible ones, or all) that projects.
    void DrawCornerHandles(ILineDrawer& drawer, Corners which) const;
    /// The edges in table order: those of the outline, or all; segments clipped away are skipped.
    void DrawEdges(ILineDrawer& drawer, Corners which) const;
    /// A ring at the hot point when it projects.
    void DrawHotPoint(ILineDrawer& drawer) const;
    /// A filled disc at the hot point when it projects and, with `axes`, the x, y and z axes
    /// from it (half the box's largest extent long) in magenta, red and blue; the colour is black
    /// afterwards. Each view-plane point drawn is added to `bounds` when given.
    void DrawAxes(ILineDrawer& drawer, Axes axes, BBox2* bounds) const;

    /// The view-plane bounds of points 0-8 (the empty box before a projection).
    const BBox2& ScreenBounds() const { return fScreenBounds; }
    /// Whether `rect` (view-plane) meets the screen bounds, edges included; false when invalid.
    bool OverlapsRect(const BBox2& rect) const;
    /// Whether `p` (view-plane) lies within the screen bounds, edges included; false when
    /// invalid.
    bool ContainsPoint(const Vector2& p) const;

    const BBox3& GetBox() const { return fBox; }
    const Vector3& GetHotPoint() const { return fHotPoint; }
    /// View-plane point n (0-9) of the last projection.
    const Vector2& GetProjectedPoint(int n) const { return fPoints[n]; }
    float GetProjectedArea() const { return fArea; }
    uint8_t GetVisibleMask() const { return fVisible; }
    uint8_t GetInnerMask() const { return fInner; }
    TProjector* GetProjector() const { return fProjector; }
    bool IsInvalid() const { return fInvalid != 0; }

private:
    enum class View { Camera, Plane };

    void Project(TProjector& projector, View view);
    /// The common steps and the masks; false when the hot point or a corner lies at or behind
    /// the eye.
    bool ProjectPoints(TProjector& projector, View view);
    /// Fixed masks of a box flat on an axis; false when the box is not flat.
    bool SetFlatMasks();
    void SetCameraMasks(const Vector3 (&inCamera)[8]);
    void SetPlaneMasks(const Vector3 (&placed)[8], const Vector3 (&onPlane)[8]);
    /// Drawn, selectable: projected without failure.
    bool IsShown() const { return fProjector && !fInvalid; }
    /// Whether view-plane point `p` lies inside the outline or on it.
    bool IsInsideOutline(const Vector2& p) const;
    /// Whether the view-plane point lies inside the projection of face (a, b, c, d) or on it.
    bool IsInsideFace(const Vector2& p, const uint8_t (&face)[4]) const;

    BBox3 fBox;
    Vector3 fHotPoint;
    Vector2 fPoints[10];
    BBox2 fScreenBounds;
    float fArea = 0;
    uint8_t fVisible = 0;
    uint8_t fInner = 0;
    TProjector* fProjector = nullptr;
    uint8_t fInvalid = 0;
};

/// The box of the camera view: the perspective module keeps three view-plane points of its own
/// with it.
struct CameraProjectedBox : ProjectedBox {
    using ProjectedBox::ProjectedBox;

    Vector2 moduleValues[3];
};
