// modelers/freeform/ExtrusionMesh.h - the pieces of the extrusion object's skins: where the inner
// control rows of a patch go under the sweep and the envelope, the twist of outline points and
// the placing of outline segments in space.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>

class TPatchSurfacePrimitive;
class TSegment;
class TTransform;

/// The two envelope sides an outline point faces (`kEnvelopeTop` or `kEnvelopeBottom`, and
/// `kEnvelopeRight` or `kEnvelopeLeft`) and the weight of the horizontal one: 1 on the outline's
/// horizontal axis, 0 on its vertical axis.
struct EnvelopeSides {
    int32_t vertical = 0;
    int32_t horizontal = 0;
    float weight = 0;
};

/// The envelope's scale ratios from a vertex to its handle and the offsets that go with them:
/// x across, y the second axis (the frame's y, or world z without a frame).
struct EnvelopeScaling {
    Vector2 ratio{1, 1};
    Vector2 offset{0, 0};
};

/// The sides and weight of `point` seen from `centre` (its outline's centre); a point at the
/// centre takes the direction of `otherPoint` from `otherCentre`.
EnvelopeSides EnvelopeSide(Vector2 centre, Vector2 point, Vector2 otherCentre, Vector2 otherPoint);

/// `point` moved along `direction` onto the plane through `planePoint` with `normal`; `point`
/// itself when the direction is (nearly, 2^-14) parallel to the plane or the result would lie
/// behind `vertex` along the direction.
Vector3 SweepPoint(Vector3 point, Vector3 planePoint, Vector3 normal, Vector3 direction, Vector3 vertex);

/// When rows 1 and 2 of patch `patch` (0-based along v) of `surface` lie on rows 0 and 3 (within
/// 2^-8 on every axis, in all four columns), the first `columns` columns get rows 1 and 2 at a
/// third and two thirds of the way from row 0 to row 3.
void SpreadStraightRows(TPatchSurfacePrimitive& surface, int32_t patch, int32_t columns);

/// `point` turned about `centre` by the angle of `sine` and `cosine` (counter-clockwise).
Vector2 RotateOutlinePoint(Vector2 point, Vector2 centre, float sine, float cosine);

/// The start, the two controls and the end of a cubic `segment` (else failure 1004) into
/// `outline`, and placed by `frame` (z = 0) into `placed`.
void MapSegmentPoints(const TSegment& segment, const TTransform& frame, Vector2 outline[4], Vector3 placed[4]);
