// shading/ShadingRegistrations.cpp
#include "shading/ShadingRegistrations.h"

// Turns down each request without reading either pointer, leaving both objects untouched.
bool OpenRenderEffectsEditor(TRenderingEffects*, KDocument*) {
    return false;
}
