// scene/TOutlinePrimitive.h - the flat primitive made from a 2D outline ('di  ').
// FIXME: least form until the outline primitive is built: an empty master of its type.
#pragma once

#include "scene/TPrimitive.h"

class TOutlinePrimitive : public TPrimitive {
public:
    OSType GetTokenKey() override { return 'di  '; }
    int16_t GetIconId() override { return 5014; }
};
