// extension_api/tests/SceneInterfaceTestSupport.h - what the tests of the scene, node and
// component interfaces share: the installed interfaces, an object an extension made itself, and
// the count of a native.
#pragma once

#include "components/ExtensionInterfaces.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/THostServices.h"
#include "extension_api/tests/InterfacesInstalledSupport.h"
#include "interfaces/NativeWrappers.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TLightComponent.h"
#include "scene/TOwnPrimitiveNode.h"
#include "scene/tests/CameraTestSupport.h"

#include <cstdint>

namespace scene_api_test {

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

/// A light component without plug-in object.
inline TExternalComponent* CreateBareLight(TComponentInfo*) {
    return new TLightComponent;
}
/// A gel without plug-in object.
inline TExternalComponent* CreateBareGel(TComponentInfo*) {
    return new TGelComponent;
}

/// The registry with the camera family and its test cameras ("orth", "icon", "bare"), the light
/// families with the lights "spot", "bulb" and "dist" and the gel "tint", the feature families,
/// and the icon primitives lights ask for.
class TNodeEnvironment {
public:
    TNodeEnvironment() {
        TComponentRegistry& registry = fCameras.Registry();
        RegisterLightFamilies(registry);
        RegisterFeatureFamilies(registry);
        for (OSType type : {OSType('spot'), OSType('bulb'), OSType('dist')}) {
            registry.AddBuiltInComponent(kLightFamily, "Light", type, &CreateBareLight, nullptr, nullptr, 0);
            registry.AddBuiltInComponent(kIconPrimitiveFamily, "Icon", type, &camera_test::CreateNothing,
                                         nullptr, nullptr, 0);
        }
        registry.AddBuiltInComponent(kGelFamily, "Gel", 'tint', &CreateBareGel, nullptr, nullptr, 0);
    }
    TComponentRegistry& Registry() { return fCameras.Registry(); }

private:
    camera_test::CameraEnvironment fCameras;
};

/// The reference count of a native's animatable face.
inline ULONG CountOf(TAnimatableComponent* native) {
    native->AddRef();
    return native->Release();
}

} // namespace scene_api_test
