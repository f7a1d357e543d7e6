// scene_view/WorkingBoxPlane.h - one plane of the working box: a coordinate frame with a grid and
// a border drawn in the 3D views, onto which mouse positions are mapped and to whose grid
// object moves snap.
//
// The plane is the local XY plane of its placement; extents, spacing and grid positions are in
// that frame's x and y. The perspective module keeps three of them and lays them out (extent,
// spacing, placement, flags, and the projector's camera); this class only reads those fields.
// Main thread only.
#pragma once

#include "foundation/Plane.h"
#include "foundation/TColor.h"
#include "foundation/Vector.h"
#include "interfaces/BBox.h"
#include "scene/TCameraComponent.h"
#include "scene/TTransform.h"

#include <cstdint>

class ILineDrawer;
class PickContext;

/// Border edges of `WorkingBoxPlane::GetBorderEdges`.
enum : uint8_t {
    kBorderMinX = 1,
    kBorderMaxX = 2,
    kBorderMaxY = 4,
    kBorderMinY = 8,
};

class WorkingBoxPlane {
public:
    /// Identity placement (so the plane is the scene's XY plane), grid and border shown, grid
    /// not centred, grid grey 0.75, border grey 0.25, an all-zero extent, spacing 32767 on both
    /// axes, one line per grid step, every border edge. The projector maps onto the placement's
    /// XY plane and has no camera yet.
    WorkingBoxPlane();
    WorkingBoxPlane(const WorkingBoxPlane&) = delete;
    WorkingBoxPlane& operator=(const WorkingBoxPlane&) = delete;

    /// The projector between the plane's frame and the view; the module gives it its camera.
    TProjector& GetProjector() { return fProjector; }
    const TProjector& GetProjector() const { return fProjector; }

    const TTransform& GetPlacement() const { return fPlacement; }
    /// Copies the placement into the plane's frame, its projector and its plane.
    void SetPlacement(const TTransform& placement);
    /// The XY plane of the placement, in scene coordinates.
    const Plane3& GetPlane() const { return fPlane; }

    bool GetShowGrid() const { return fShowGrid != 0; }
    void SetShowGrid(bool on) { fShowGrid = on; }
    bool GetShowBorder() const { return fShowBorder != 0; }
    void SetShowBorder(bool on) { fShowBorder = on; }
    /// Grid lines counted from the extent's centre instead of the frame's origin.
    bool GetGridCentred() const { return fGridCentred != 0; }
    void SetGridCentred(bool on) { fGridCentred = on; }
    const TColor& GetGridColor() const { return fGridColor; }
    void SetGridColor(const TColor& color) { fGridColor = color; }
    const TColor& GetBorderColor() const { return fBorderColor; }
    void SetBorderColor(const TColor& color) { fBorderColor = color; }
    /// The drawn rectangle in plane coordinates.
    const BBox2& GetExtent() const { return fExtent; }
    void SetExtent(const BBox2& extent) { fExtent = extent; }
    /// The snap steps along x and y, in plane units.
    Vector2 GetSnapSpacing() const { return fSnapSpacing; }
    void SetSnapSpacing(Vector2 spacing) { fSnapSpacing = spacing; }
    /// Grid lines are drawn every this many snap steps; 0 or less draws none.
    int16_t GetLinesPerGridStep() const { return fLinesPerGridStep; }
    void SetLinesPerGridStep(int16_t n) { fLinesPerGridStep = n; }
    /// The `kBorder...` bits of the edges drawn.
    uint8_t GetBorderEdges() const { return fBorderEdges; }
    void SetBorderEdges(uint8_t mask) { fBorderEdges = mask; }

    /// Snaps the plane-1 and then the plane-2 coordinates of `pick` to this plane's spacing (each
    /// coordinate truncated toward zero to a whole number of steps), setting them through
    /// `PickContext::SetPlane1Coordinates` and `SetPlane2Coordinates`. A step that is not above 0
    /// or not finite leaves its coordinate as it is.
    void SnapAbsolute(PickContext& pick) const;
    /// Snaps the offset of `pick` from `anchor` instead, so that a dragged object keeps its own
    /// offset from the grid: each pick coordinate becomes anchor + snapped (pick - anchor).
    void SnapRelative(const PickContext& anchor, PickContext& pick) const;

    /// Draws the grid (when shown) in the grid colour, then the border edges of the mask (when
    /// shown) in the border colour, in the order max y, max x, min y, min x. Segments go through
    /// the projector; those the camera clips away or that do not project are skipped. Raises -1
    /// when the projector has no camera (`TProjector::ProjectSegment`).
    void Draw(ILineDrawer& drawer);

private:
    void DrawGrid(ILineDrawer& drawer);
    void DrawSegment(ILineDrawer& drawer, Vector2 a, Vector2 b);

    TProjector fProjector;
    TTransform fPlacement;
    uint8_t fShowGrid = 1;
    uint8_t fShowBorder = 1;
    uint8_t fGridCentred = 0;
    TColor fGridColor{7};
    TColor fBorderColor{9};
    BBox2 fExtent{{0, 0}, {0, 0}};
    Vector2 fSnapSpacing{32767, 32767};
    int16_t fLinesPerGridStep = 1;
    Plane3 fPlane;
    uint8_t fBorderEdges = kBorderMinX | kBorderMaxX | kBorderMaxY | kBorderMinY;
};
