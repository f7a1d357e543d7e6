// modelers/freeform/TSectionProjector.h - a view's projector placed at a section frame: the point
// mapper through which a section's 2D outline is drawn and picked in a 3D view.
//
// An outline point (x, y) is placed in the object by the section frame as (x, y, 0) and handed to
// the view's projector, which carries the object's placement, the working plane and the camera;
// the result is the point on the view plane.
#pragma once

#include "scene/TCameraComponent.h"
#include "scene/TTransform.h"
#include "shapes2d/TControlPoint.h"

class TSectionProjector final : public TPointMapper {
public:
    /// Maps through `frame` (copied) and then `projector` (not owned; it must outlive this).
    TSectionProjector(TProjector& projector, const TTransform& frame) : fProjector(projector), fFrame(frame) {}

    /// source: outline x, y (the link value is not used); result: the view-plane point.
    void Map(const float source[3], float result[2], int32_t flag) override;
    /// The outline point that maps onto the view-plane point `source`: exact for parallel
    /// projections, found by a few Newton steps on `Map` for perspective ones. A view point
    /// the section plane does not reach answers the last estimate.
    void Unmap(const float source[3], float result[2], int32_t flag) override;

private:
    Vector2 MapPoint(Vector2 outline);

    TProjector& fProjector;
    TTransform fFrame;
};
