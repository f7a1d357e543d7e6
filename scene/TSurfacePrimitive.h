// scene/TSurfacePrimitive.h - the surface masters described by control points: poly surfaces
// ('po  '), bicubic patch surfaces ('pa  ') and surfaces of independent patches ('pab ').
// FIXME: least form until the surface primitives are built: empty masters of their types.
#pragma once

#include "scene/TPrimitive.h"

/// The knot-based base of poly and patch surfaces.
class TSurfacePrimitive : public TPrimitive {};

class TPolySurfacePrimitive : public TSurfacePrimitive {
public:
    OSType GetTokenKey() override { return 'po  '; }
};

class TPatchSurfacePrimitive : public TSurfacePrimitive {
public:
    OSType GetTokenKey() override { return 'pa  '; }
};

class TPabSurfacePrimitive : public TPrimitive {
public:
    OSType GetTokenKey() override { return 'pab '; }
};
