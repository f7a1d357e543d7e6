// components/ExtensionInterfaces.cpp
#include "components/ExtensionInterfaces.h"

#include "components/ComponentInterfaces.h"
#include "foundation/TStream.h"

namespace {

TExtensionInterfaceHooks gHooks;

} // namespace

void SetExtensionInterfaceHooks(const TExtensionInterfaceHooks& hooks) {
    gHooks = hooks;
}

const TExtensionInterfaceHooks& GetExtensionInterfaceHooks() {
    return gHooks;
}

IUnknown* GetStreamExtension(TStream& stream) {
    void* object = nullptr;
    if (stream.QueryInterface(IID_ITokenStream, &object) == S_OK) return static_cast<IUnknown*>(object);
    return gHooks.lendTokenStream ? gHooks.lendTokenStream(stream) : nullptr;
}
