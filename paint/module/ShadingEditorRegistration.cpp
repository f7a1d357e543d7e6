// paint/module/ShadingEditorRegistration.cpp
#include "paint/module/ShadingEditorRegistration.h"

// FIXME: the shading editor registers its module and its tool here.
void RegisterShadingEditor() {}
