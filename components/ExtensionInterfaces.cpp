// components/ExtensionInterfaces.cpp
#include "components/ExtensionInterfaces.h"

namespace {

TExtensionInterfaceHooks gHooks;

} // namespace

void SetExtensionInterfaceHooks(const TExtensionInterfaceHooks& hooks) {
    gHooks = hooks;
}

const TExtensionInterfaceHooks& GetExtensionInterfaceHooks() {
    return gHooks;
}
