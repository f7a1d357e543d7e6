// components/ModuleHost.cpp
#include "components/ModuleHost.h"

namespace {
TModuleHostHooks gModuleHostHooks;
KDragSource* (*gDragItemMaker)(ModuleBase*) = nullptr;
} // namespace

void SetModuleHostHooks(const TModuleHostHooks& hooks) {
    // Replaces the whole set, so an installer adding one hook must start from a copy of
    // GetModuleHostHooks() or it clears the hooks others installed.
    gModuleHostHooks = hooks;
}

const TModuleHostHooks& GetModuleHostHooks() {
    return gModuleHostHooks;
}

void SetModuleDragItemMaker(KDragSource* (*maker)(ModuleBase* module)) {
    gDragItemMaker = maker;
}

KDragSource* NewModuleDragItem(ModuleBase* module) {
    return gDragItemMaker ? gDragItemMaker(module) : nullptr;
}
