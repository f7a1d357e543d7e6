// modelers/freeform/ExtrusionViewOperations.h - the 2D projections the modeler panes show of an
// extrusion path and its envelope, and the helpers that keep a 2D projection path in step with
// the 3D path.
//
// The profile projection looks along world X and shows (y, z): the path and the top and bottom
// envelope curves. The plan projection looks along world Z and shows (x, y): the path and the
// right and left envelope curves. Point indices of 2D paths are 1-based.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>

class TPathShape;

/// The colour presets of the projection drawings and of the path drawn in a 3D view.
constexpr int32_t kProjectionPathColor = 6;
constexpr int32_t kProjectionEnvelopeColor = 3;
constexpr int32_t kViewPathColor = 9;
/// The stroke width of the path drawn in a 3D view.
constexpr float kViewPathWidth = 2;

/// (y, z) for the profile, (x, y) for the plan.
Vector2 ProjectPoint(Vector3 point, bool toProfile);
/// An envelope point of `side` in the projection that shows that side: (y, z) for top and bottom,
/// (x, y) for right and left.
Vector2 ProjectEnvelopePoint(Vector3 point, int32_t side);
/// True for the sides the profile shows (top and bottom).
bool SideUsesProfile(int32_t side);

/// Closing joins the last segment to the first point; opening gives the last segment its own copy
/// of the end point. Nothing when the path already is so or has no segment. Points keep their
/// selection and mapper.
void SetPath2DClosed(TPathShape& path, bool closed);
/// Adds a point at `index`: 1 in front of the first point, segment count + 2 after the last (both
/// with zero handles, the new segment closing the path when `loop` is set); any other index splits
/// segment index - 1 in the middle (failure -8 when there is no such segment).
void InsertPath2DPoint(TPathShape& path, int32_t index, bool loop);
/// Removes point `index` (1..point count) with the segment it merges away; nothing outside.
void DeletePath2DPoint(TPathShape& path, int32_t index);
