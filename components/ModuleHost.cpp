// components/ModuleHost.cpp
#include "components/ModuleHost.h"

namespace {
TModuleHostHooks gModuleHostHooks;
} // namespace

void SetModuleHostHooks(const TModuleHostHooks& hooks) {
    gModuleHostHooks = hooks;
}

const TModuleHostHooks& GetModuleHostHooks() {
    return gModuleHostHooks;
}
