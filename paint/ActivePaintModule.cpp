// paint/ActivePaintModule.cpp
#include "paint/ActivePaintModule.h"

namespace {
// Holds one borrowed module pointer that the setter replaces and the getter hands back.
ModuleBase* gActivePaintModule = nullptr;
}

ModuleBase* GetActivePaintModule() {
    return gActivePaintModule;
}

void SetActivePaintModule(ModuleBase* module) {
    gActivePaintModule = module;
}
