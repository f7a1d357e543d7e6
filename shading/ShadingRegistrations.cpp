// shading/ShadingRegistrations.cpp
#include "shading/ShadingRegistrations.h"

bool OpenRenderEffectsEditor(TRenderingEffects*, KDocument*) {
    return false; // FIXME: the render-effect editors report their changes here.
}
