// extension_api/ExtensionAPI.cpp
#include "extension_api/ExtensionAPI.h"

#include "components/ExtensionInterfaces.h"
#include "components/TComponentRegistry.h"
#include "extension_api/ComponentResources.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/TExternalView.h"
#include "extension_api/THostServices.h"
#include "extension_api/TImageInterfaces.h"
#include "extension_api/TInterfaceWrapper.h"
#include "extension_api/TPortInterface.h"
#include "extension_api/TPrimitiveInterfaces.h"
#include "extension_api/TServiceObjects.h"
#include "extension_api/TStreamInterface.h"
#include "foundation/Failure.h"
#include "framework/KPort.h"
#include "interfaces/NativeWrappers.h"
#include "platform/winapi/ComLibrary.h"

#include <new>

namespace {

// Set by InitExtensionAPI and plain owning pointers from then on. A null one means not started,
// already shut down or not allocated, and the getters pass that null on.
THostServices* gHostServices = nullptr;
TFactoryServices* gFactoryServices = nullptr;
TMenuServices* gMenuServices = nullptr;
TCommandServices* gCommandServices = nullptr;
TThreadServices* gThreadServices = nullptr;
TViewServices* gViewServices = nullptr;
TShadingServices* gShadingServices = nullptr;

IUnknown* HostServicesForModules() {
    return gHostServices;
}

IUnknown* LendStreamToExtension(TStream& stream) {
    return LendTokenStream(stream);
}

// Takes the pointer by reference to clear the global itself; a repeated shutdown then deletes
// null, which does nothing. It deletes through the concrete class and ignores reference counts.
template <class Object>
void DeleteObject(Object*& object) {
    delete object;
    object = nullptr;
}

} // namespace

void InitExtensionAPI() {
    CoBuildVersion();
    // An already initialised thread answers S_FALSE, which FAILED does not count as an error, so a
    // repeated call passes here and stops at the check below.
    if (FAILED(CoInitialize(nullptr))) Failure(-1, 0);
    if (gHostServices) return; // started already
    // External views make their components through the registry just made.
    if (TComponentRegistry* registry = GetComponentRegistry()) RegisterViewFamily(*registry);
    // The nothrow form leaves a null pointer when memory is short, so start-up goes on without
    // that one object.
    gHostServices = new (std::nothrow) THostServices;
    gFactoryServices = new (std::nothrow) TFactoryServices;
    gMenuServices = new (std::nothrow) TMenuServices;
    gCommandServices = new (std::nothrow) TCommandServices;
    gThreadServices = new (std::nothrow) TThreadServices;
    gViewServices = new (std::nothrow) TViewServices;
    gShadingServices = new (std::nothrow) TShadingServices;
}

void ShutdownExtensionAPI() {
    // The global is not cleared on this line: the destructor calls ForgetHostServices, which does
    // it. Without that call a second shutdown would delete the object twice.
    delete gHostServices; // whatever its count; its destructor forgets it
    DeleteObject(gFactoryServices);
    DeleteObject(gMenuServices);
    DeleteObject(gCommandServices);
    DeleteObject(gThreadServices);
    DeleteObject(gViewServices);
    DeleteObject(gShadingServices);
    CoFreeUnusedLibraries();
}

THostServices* GetHostServices() {
    return gHostServices;
}

// The pointer is lent without AddRef, so a caller that passes it on must count it first. A service
// that failed to allocate gives the same null as an unknown identity.
IUnknown* GetServiceObject(const IID& iid) {
    if (IsEqualGUID(iid, IID_IFactoryServices)) return gFactoryServices;
    if (IsEqualGUID(iid, IID_IMenuServices)) return gMenuServices;
    if (IsEqualGUID(iid, IID_ICommandServices)) return gCommandServices;
    if (IsEqualGUID(iid, IID_IThreadServices)) return gThreadServices;
    if (IsEqualGUID(iid, IID_IViewServices)) return gViewServices;
    if (IsEqualGUID(iid, IID_IShadingServices)) return gShadingServices;
    return nullptr;
}

// The comparison keeps the deletion of some other host services object from clearing the current
// one.
void ForgetHostServices(const THostServices* host) {
    if (gHostServices == host) gHostServices = nullptr;
}

void InstallExtensionAPI() {
    // The hooks are filled by position, so this order must match the fields of the structure. The
    // last one is left null here.
    SetExtensionInterfaceHooks(
        {&InitExtensionAPI, &ShutdownExtensionAPI, &HostServicesForModules, &LendStreamToExtension,
         &EnumComponentResources, &LoadPMAPResource, &LoadXPVWResource, nullptr});
    // These fields are assigned one at a time, which leaves the structure's other hooks as they
    // are.
    gNativeWrapperHooks.link = &LinkInterfaceWrappers;
    gNativeWrapperHooks.destroy = &DeleteInterfaceWrapper;
    gNativeWrapperHooks.setOuter = &SetInterfaceWrapperOuter;
    gNativeWrapperHooks.queryOwn = &QueryInterfaceWrapperOwn;
    InstallSceneInterfaces();
    InstallPrimitiveInterfaces();
    InstallImageInterfaces();
    SetPortInterfaceMaker(&TPortInterface::MakeForPort);
}
