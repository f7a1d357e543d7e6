// modelers/freeform/ExtrusionPathEditing.cpp - editing operations on an extrusion object's path
// and flags.
#include "modelers/freeform/TExtrusionObject.h"

void TExtrusionObject::SetSweep(bool sweep, bool) {
    // FIXME: with `recompute` and the envelope on, the envelope values of every vertex are reset;
    // until then only the flag.
    fSweep = sweep ? 1 : 0;
}
