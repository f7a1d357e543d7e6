// scene/TTextObject.h - the 3D text master ('tx  ') that the text modeler edits.
// FIXME: least form until the modelers are built: an empty master of its type.
#pragma once

#include "scene/TPrimitive.h"

class TTextObject : public TPrimitive {
public:
    OSType GetTokenKey() override { return 'tx  '; }
};
