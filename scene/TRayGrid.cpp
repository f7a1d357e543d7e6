// scene/TRayGrid.cpp - ray grids of scene nodes (least form, see the header).
#include "scene/TRayGrid.h"

bool TRayGrid::Intersect(const RayQuery&, RayRange&, RayHitRecord&) {
    // FIXME: least form until ray grids are built.
    return false;
}

void TRayGrid::Invalidate() {
    // FIXME: least form until ray grids are built.
}

void TRayGrid::Clear() {
    // FIXME: least form until ray grids are built.
}
