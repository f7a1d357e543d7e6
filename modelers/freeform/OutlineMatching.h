// modelers/freeform/OutlineMatching.h - pairing the outlines of two sections segment by segment,
// so that skins and blended sections can join their points one to one, and the direction
// helpers the skins and section frames share.
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/Vector.h"
#include "shapes2d/TPathShape.h"

#include <memory>
#include <vector>

class TExtrusionSection;

/// Two outline copies paired segment by segment and their knot arrays: element 1 (0, 0), element
/// k + 1 (length of segments 1..k, that length over the total; all (0, 0) for a total of 0).
struct MatchedOutlines {
    std::unique_ptr<TPathShape> a;
    std::unique_ptr<TPathShape> b;
    std::unique_ptr<TDynamicArray> knotsA;
    std::unique_ptr<TDynamicArray> knotsB;
};

/// Every control point of `path` (anchors and handles) in the path's own order.
std::vector<TControlPoint*> ControlPointsOf(TPathShape& path);

/// Element `index` (1-based) of a knot array.
Vector2 KnotAt(const TDynamicArray& knots, int32_t index);

/// The knot array of `path` (pairs of floats) and its total length.
std::unique_ptr<TDynamicArray> MakeKnots(const TPathShape& path, float& totalLength);

/// The direction halfway between q - p and r - q: the other one when either is zero, else the
/// sum of the two unit vectors (the unit r - q when that sum is below 2^-14 on every axis).
Vector3 BisectorNormal(Vector3 p, Vector3 q, Vector3 r);

/// Knots closer than this (33/32768) count as one; segment parameters within it of 0 as 0.
constexpr float kKnotTolerance = 0.0010070801f;

/// A closed `path` starts where the line through the centre of its bounds along the direction of
/// `section`'s twist + 90 degrees leaves it last (the outermost crossing): the segment holding that
/// point is split there (the seam taken to the next segment's start within the tolerance of either
/// end) and the segments turn round so that the seam's segment comes first. Open paths and paths
/// the line misses stay as they are.
void AlignSeam(const TExtrusionSection& section, TPathShape& path);

/// The parameters in 0..1 where the segment's curve (lines and quadratics as their cubics) crosses
/// the line through `origin` along `direction`, in increasing order.
std::vector<float> LineCrossings(const TSegment& segment, Vector2 origin, Vector2 direction);

/// `path` made of `count` cubic segments of length 0 at its first point, closed as it was.
void CollapseToPoint(TPathShape& path, int32_t count);
