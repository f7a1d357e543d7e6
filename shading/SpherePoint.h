// shading/SpherePoint.h - the point of a trackball sphere under a view-plane point, shared by
// the direction sphere of the shader editor, the 3D window's rotate tool and the modelers.
#pragma once

#include "foundation/Vector.h"

/// The unit direction from `centre` to the point of the sphere of radius `radius` under `point`
/// (view-plane units): (x, y) = point - centre, z = sqrt(r^2 - x^2 - y^2), or 0 outside the
/// sphere. The zero vector when `point` is the centre and the radius is 0.
Vector3 SpherePointFromView(Vector2 centre, Vector2 point, float radius);
