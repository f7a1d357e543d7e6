// scene/TExtrusionObject.h - the extrusion master ('ex  ') that the extrusion modeler edits.
// FIXME: least form until the modelers are built: an empty master of its type.
#pragma once

#include "scene/TPrimitive.h"

class TExtrusionObject : public TPrimitive {
public:
    OSType GetTokenKey() override { return 'ex  '; }
};
