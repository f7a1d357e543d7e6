// scene/TMeshPrimitive.h - the polygon-mesh master ('im  ').
// FIXME: least form until the mesh primitive is built: an empty master of its type.
#pragma once

#include "scene/TPrimitive.h"

class TMeshPrimitive : public TPrimitive {
public:
    OSType GetTokenKey() override { return 'im  '; }
};
