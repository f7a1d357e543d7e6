// modelers/freeform/OutlineMatching.h - pairing the outlines of two sections segment by segment,
// so that skins and blended sections can join their points one to one, and the direction
// helpers the skins and section frames share.
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/Vector.h"
#include "shapes2d/TPathShape.h"

#include <memory>
#include <vector>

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

/// The knot array of `path` (pairs of floats) and its total length.
std::unique_ptr<TDynamicArray> MakeKnots(const TPathShape& path, float& totalLength);

/// The direction halfway between q - p and r - q: the other one when either is zero, else the
/// sum of the two unit vectors (the unit r - q when that sum is below 2^-14 on every axis).
Vector3 BisectorNormal(Vector3 p, Vector3 q, Vector3 r);
