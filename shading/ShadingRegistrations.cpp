// shading/ShadingRegistrations.cpp
#include "shading/ShadingRegistrations.h"

bool OpenRenderEffectsEditor(TRenderingEffects*, KDocument*) {
    return false; // FIXME(Shader editor 6): the render-effect editors report their changes here.
}
