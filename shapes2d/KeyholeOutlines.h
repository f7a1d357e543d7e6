// shapes2d/KeyholeOutlines.h - keyhole outlines: the holes of a compound group joined to their
// outer outlines, so that every outline with holes becomes one simple closed path.
//
// `TShapeGroup::BuildKeyholes` and its steps are declared with the group (TShape2D.h) and built
// in KeyholeOutlines.cpp. A hole is joined at the nearest pair of start points (by |dx| + |dy|)
// that see each other inside their corners: the outline runs to the hole's point, once round the
// hole and back along a coincident bridge edge.
#pragma once

#include "foundation/Vector.h"

struct TControlPoint;
class TSegment;

/// Rescales a direction in place by powers of two: halved while a component lies outside
/// -1..1, then, unless all three components are 0, doubled while every component is below 0.25
/// in magnitude. Directions keep their sign and ratios exactly. A vector with a component that
/// is not finite is left as it is.
void ScaleVectorToUnitRange(Vector3& v);

/// Whether `target` lies inside the corner at `vertex` between `incoming` (ending there) and
/// `outgoing` (starting there), inside being the left of the path's direction.
bool IsVisibleFromCorner(const TSegment& incoming, const TSegment& outgoing, const TControlPoint& vertex,
                         const TControlPoint& target);
