// extension_api/tests/ExtensionHostFixture.h: the host side of the shipped extension modules' tests.
//
// Sets the process up as the program's start-up does: the program's resource file (tessera.DTA)
// as the resource chain, the host callbacks, the registry with the families the scene model
// registers, then the scan of the built program's extension folder. Components are then made
// by family and id exactly as the program makes them, from the modules found there.
#pragma once

#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/T3DImportComponent.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/TResourceGuard.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/THostServices.h"
#include "extension_api/tests/ModuleFamilies.h"
#include "extension_api/tests/SceneBuilders.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "interfaces/AmbientInterface.h"
#include "interfaces/NativeWrappers.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightComponent.h"
#include "scene/TLightNode.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TScene.h"
#include "scene/TTimeManager.h"
#include "scene/TTreeItem.h"
#include "scene/TTweener.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace extension_test {

/// The extension interfaces and the scene's interface makers, installed before the registry
/// starts (the modules receive the host services when they are loaded) and removed after it.
/// A test fixture that needs them derives from it before `ExtensionHost`.
struct TInterfacesFirst {
    TInterfacesFirst() {
        InstallExtensionAPI();
        InstallSceneInterfaces();
    }
    ~TInterfacesFirst() {
        SetExtensionInterfaceHooks({});
        gNativeWrapperHooks = {};
        SetNodeClassFactory(nullptr);
    }
};

/// The families whose components the shipped modules provide.
inline constexpr OSType kModuleFamilies[] = {'came', 'lite', 'gel ', 'ambi', 'prim', '3Din', '3Dou'};

/// One test's program: resources, registry, families and the scanned extension folder. The
/// alerts the scan shows are recorded (none is expected).
class ExtensionHost : public ::testing::Test {
protected:
    ExtensionHost() : fProgram(TESSERA_DTA_PATH) {
        InstallPlugInCallbacks();
        fRegistry = CreateComponentRegistry();
        RegisterFamilies(*fRegistry);
        fScanned = ScanExtensionModules(TESSERA_PROGRAM_FOLDER, nullptr);
    }
    ~ExtensionHost() override {
        DeleteComponentRegistry();
        RemovePlugInCallbacks();
        FreeComponentLock();
    }

    /// The families as the program's start-up registers them.
    static void RegisterFamilies(TComponentRegistry& registry) { RegisterModuleFamilies(registry); }

    /// The registry's descriptor of (family, id); null when no module registered it.
    TComponentInfo* Find(OSType family, OSType id) const { return fRegistry->FindComponent(family, id); }

    /// A new component of (family, id) made through the registry (one reference, the caller's);
    /// null when it cannot be made.
    TPluginDataComponent* Make(OSType family, OSType id) const {
        TExternalComponent* made = fRegistry->NewComponent(family, id);
        if (!made) return nullptr;
        auto* component = dynamic_cast<TPluginDataComponent*>(made);
        if (!component) made->Release();
        return component;
    }

    /// A copy of `component` (copy mode 0; one reference, the caller's).
    static TPluginDataComponent* Copy(TPluginDataComponent* component) { return component->Clone(); }

    /// The main interface of a component's plug-in object, as `Interface` (no reference added).
    template <class Interface>
    static Interface* MainOf(TExternalComponent* component) {
        return component ? static_cast<Interface*>(component->GetMainInterface()) : nullptr;
    }

    /// Writes `scene` whole as a scene file and reads the file into a new scene.
    static std::unique_ptr<TScene> RoundTripScene(TScene& scene) {
        TMemoryStream out(TMemoryStream::Growing::Yes, 0);
        scene.WriteFile(scene.GetTreeRoot(), out, nullptr, true, "Test", 0, 0, 1.0f);
        std::string text(reinterpret_cast<const char*>(out.GetStart()), static_cast<size_t>(out.Offset()));
        auto read = std::make_unique<TScene>();
        TMemoryStream in(text.data(), static_cast<int32_t>(text.size()), kStreamReadable);
        read->ReadFromStream(in, "Test");
        return read;
    }

    /// `component` stored in a scene where the program keeps components of its family (a light
    /// node for 'lite', a camera node for 'came', the scene's ambient for 'ambi'), the scene
    /// written as a file and read back: answers the component read (one reference, the
    /// caller's), null when the scene read holds none. Other families use `RoundTripScene`.
    TPluginDataComponent* RoundTripThroughScene(TPluginDataComponent* component) {
        std::unique_ptr<TScene> scene = NewSceneWithRoot();
        const OSType family = component->GetComponentInfo()->GetFamily();
        if (family == kLightFamily) {
            TLightNode* light = NewLightNode(component->GetComponentID());
            light->SetLightComponent(component);
            TTreeItem::InsertChild(scene->GetTreeRoot(), light);
        } else if (family == kCameraFamily) {
            TCameraNode* camera = NewCameraNode(component->GetComponentID());
            camera->SetCameraComponent(static_cast<TCameraComponent*>(component));
            TTreeItem::InsertChild(scene->GetTreeRoot(), camera);
        } else if (family == 'ambi') {
            component->AddRef(); // the scene takes the caller's reference
            scene->SetAmbient(component);
        } else {
            ADD_FAILURE() << "no place in a scene for this family";
            return nullptr;
        }
        std::unique_ptr<TScene> read = RoundTripScene(*scene);
        TPluginDataComponent* found = nullptr;
        if (family == kLightFamily && read->GetLightCount() == 1)
            found = static_cast<TLightNode*>(read->GetLight(1))->GetLightComponent();
        else if (family == kCameraFamily && read->GetCameraCount() >= 1)
            found = static_cast<TCameraNode*>(read->GetCamera(read->GetCameraCount()))->GetCameraComponent();
        else if (family == 'ambi')
            found = read->GetAmbient();
        if (found) found->AddRef();
        return found;
    }

    TAlertRecorder fAlerts;
    component_test::TProgramResources fProgram;
    TComponentRegistry* fRegistry = nullptr;
    bool fScanned = false;
};

} // namespace extension_test
