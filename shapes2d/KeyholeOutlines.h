// shapes2d/KeyholeOutlines.h - helpers of the keyhole outlines that join the holes of compound
// shapes to their outer outlines.
//
// FIXME: the keyhole builder itself comes with the extrusion modelers; only the direction
// rescaling that other geometry shares is here.
#pragma once

#include "foundation/Vector.h"

/// Rescales a direction in place by powers of two: halved while a component lies outside
/// -1..1, then, unless all three components are 0, doubled while every component is below 0.25
/// in magnitude. Directions keep their sign and ratios exactly. A vector with a component that
/// is not finite is left as it is.
void ScaleVectorToUnitRange(Vector3& v);
