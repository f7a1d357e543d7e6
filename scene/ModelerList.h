// scene/ModelerList.h - the modelers registered for master tags.
// FIXME: least form until the modelers are built: no modeler is registered.
#pragma once

#include "foundation/TokenText.h"

#include <cstdint>

class ModelerList {
public:
    /// The modeler id registered for `tag`: the only one, else the one marked default, else the
    /// first; the list's default when none is registered.
    static OSType FindDefault(OSType tag);
    /// The number of modelers registered for `tag` with `kind`.
    static int32_t CountOfKind(OSType tag, int32_t kind);
};
