// scene/TPrimitive.h - the base of every master with geometry of its own.
// FIXME: least form until the primitive base is built: the UV-space count masters ask for.
#pragma once

#include "scene/TMaster.h"

class TPrimitive : public TMaster {
public:
    /// The number of UV spaces of the primitive's surface; 0 in the base.
    virtual int32_t GetNbrUVSpace() { return 0; }
};
