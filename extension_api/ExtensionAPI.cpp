// extension_api/ExtensionAPI.cpp
#include "extension_api/ExtensionAPI.h"

#include "components/ExtensionInterfaces.h"
#include "extension_api/NativeWrappers.h"
#include "extension_api/THostServices.h"
#include "extension_api/TInterfaceWrapper.h"
#include "foundation/Failure.h"
#include "platform/com/ComLibrary.h"

#include <new>

namespace {

THostServices* gHostServices = nullptr;

IUnknown* HostServicesForModules() {
    return gHostServices;
}

} // namespace

void InitExtensionAPI() {
    if (FAILED(CoInitialize(nullptr))) Failure(-1, 0);
    if (!gHostServices) gHostServices = new (std::nothrow) THostServices;
}

void ShutdownExtensionAPI() {
    delete gHostServices;
    gHostServices = nullptr;
    CoFreeUnusedLibraries();
}

THostServices* GetHostServices() {
    return gHostServices;
}

void InstallExtensionAPI() {
    SetExtensionInterfaceHooks({&InitExtensionAPI, &ShutdownExtensionAPI, &HostServicesForModules});
    gNativeWrapperHooks.link = &LinkInterfaceWrappers;
    gNativeWrapperHooks.destroy = &DeleteInterfaceWrapper;
}
