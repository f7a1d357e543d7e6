// extension_api/tests/SceneInterfaceTestSupport.h - what the tests of the scene, node and
// component interfaces share: the installed interfaces, an object an extension made itself, and
// the count of a native.
#pragma once

#include "components/ExtensionInterfaces.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/NativeWrappers.h"
#include "extension_api/SceneInterfaces.h"
#include "scene/TAnimatableComponent.h"

#include <cstdint>

namespace scene_api_test {

/// The extension interfaces and the scene's interface makers, installed for its lifetime. Make it
/// before the registry and the scene objects, so that it outlives them.
class TInterfacesInstalled {
public:
    TInterfacesInstalled() {
        InstallExtensionAPI();
        InstallSceneInterfaces();
    }
    ~TInterfacesInstalled() {
        SetExtensionInterfaceHooks({});
        gNativeWrapperHooks = {};
    }
    TInterfacesInstalled(const TInterfacesInstalled&) = delete;
    TInterfacesInstalled& operator=(const TInterfacesInstalled&) = delete;
};

/// An object an extension made itself, passed where the host accepts only its own interfaces: its
/// second word is a value that no pointer can be, so that reading through it faults. Every call
/// of its operations is counted.
class TForeignObject final : public IUnknown {
public:
    HRESULT QueryInterface(const IID&, void** object) override {
        ++calls;
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++calls; }
    ULONG Release() override { return ++calls; }
    /// As the interface an operation takes.
    template <class Interface>
    Interface* As() {
        return reinterpret_cast<Interface*>(this);
    }

    void* poison = reinterpret_cast<void*>(uintptr_t{0xDEAD00000000BEEF});
    ULONG calls = 0;
};

/// The reference count of a native's animatable face.
inline ULONG CountOf(TAnimatableComponent* native) {
    native->AddRef();
    return native->Release();
}

} // namespace scene_api_test
