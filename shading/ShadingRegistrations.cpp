// shading/ShadingRegistrations.cpp
#include "shading/ShadingRegistrations.h"

// FIXME: the render-effect editors register their views here.
void RegisterRenderEffectViews() {}

// FIXME: the render-effect editors register their previews here.
void RegisterEffectPreviews() {}

// FIXME: the component document windows register their classes here.
void RegisterComponentDocWindows() {}

// FIXME: the shader editor window registers 'shed', 'shdd' and its tools here.
void RegisterShaderEditor() {}

ModuleBase* GetShaderEditorModule() {
    return nullptr; // FIXME: the shader editor window opens its module here.
}

bool OpenRenderEffectsEditor(TRenderingEffects*, KDocument*) {
    return false; // FIXME: the render-effect editors report their changes here.
}
