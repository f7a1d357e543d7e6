// extension_api/tests/InterfacesInstalledSupport.h - the extension interfaces and the scene's
// interface makers installed for a test's lifetime (for tests of any folder above this one).
#pragma once

#include "components/ExtensionInterfaces.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/THostServices.h"
#include "interfaces/NativeWrappers.h"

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
        SetNodeClassFactory(nullptr);
    }
    TInterfacesInstalled(const TInterfacesInstalled&) = delete;
    TInterfacesInstalled& operator=(const TInterfacesInstalled&) = delete;
};

} // namespace scene_api_test
