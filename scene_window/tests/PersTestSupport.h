// Test helpers of the perspective module: 'pers' records with or without preferences, a module
// that tells which nodes carry its records, and a module world of scenes of the test's own.
#pragma once

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "extension_api/ModuleSceneHooks.h"
#include "scene/TGroupNode.h"
#include "scene/tests/LightTypeSupport.h"
#include "scene/TSelection.h"
#include "scene_view/tests/ViewModuleTestSupport.h"
#include "scene_window/PersModule.h"
#include "scene_window/TPersNodeData.h"

#include <memory>
#include <set>
#include <vector>

namespace pers_test {

using namespace view_module_test;

/// A perspective module without a preference record.
constexpr OSType kBareFamily = 'prs0';

/// A 'pers' record of the default window, no menus or tool bar; with `prefs` its preferences are
/// 'pMAP' 9400 and 'prfs' 9400 of the program's resources.
inline std::vector<uint8_t> PersRecord(OSType id, bool prefs) {
    std::vector<uint8_t> record =
        component_test::MakeModuleRecord('modu', id, '****', 0, 0, prefs ? 9400 : 0);
    record[140] = record[141] = 0;
    record[144] = record[145] = 0;
    record[146] = prefs ? 0x24 : 0; // 'prfs' 9400
    record[147] = prefs ? 0xB8 : 0;
    return record;
}

/// A perspective module that tells which nodes carry one of its records.
class TRecordingPersModule final : public PersModule {
public:
    void* NewClientData(TSceneNode* node) override {
        void* record = PersModule::NewClientData(node);
        if (record) fRecorded.insert(node);
        return record;
    }
    void DeleteClientData(void* record) override {
        fRecorded.erase(&static_cast<TPersNodeData*>(static_cast<TNodeClientData*>(record))->GetNode());
        PersModule::DeleteClientData(record);
    }
    bool HasRecord(TSceneNode* node) const { return fRecorded.count(node) != 0; }

private:
    std::set<TSceneNode*> fRecorded;
};

inline TExternalComponent* NewRecordingPersModule(TComponentInfo*) {
    return new TRecordingPersModule;
}

/// The module world of the view module's tests with the perspective families added, and scenes
/// of the test's own.
class PersWorld {
public:
    PersWorld() {
        TModuleInfo* info = AddModuleFromRecord(PersRecord('pers', true), &NewRecordingPersModule, nullptr,
                                                9400, nullptr, nullptr, nullptr, 0);
        info->ReadDefaultPrefs();
        fWorld.Manager().AddModuleFamily(info);
        fPrevious = SetCameraViewMessageHook(&SendCameraViewMessage);
        fWorld.Manager().AddModuleFamily(AddModuleFromRecord(PersRecord(kBareFamily, false),
                                                             &NewRecordingPersModule, nullptr, 9401, nullptr,
                                                             nullptr, nullptr, 0));
        // The spot light the creation tool and the drops make: a light is made only of a type
        // that a module offers.
        if (TComponentRegistry* registry = GetComponentRegistry()) light_test::OfferLightType(*registry, 'spot', "Spot");
    }
    ~PersWorld() {
        for (KWindow* window : fWindows) delete window;
        SetCameraViewMessageHook(fPrevious);
    }

    /// A scene with an empty group as its root.
    TScene& NewScene() {
        fScenes.push_back(std::make_unique<TScene>());
        TScene& scene = *fScenes.back();
        TGroupNode* root = NewGroupNode();
        scene.SetTreeRoot(root);
        root->SetScene(&scene);
        return scene;
    }

    /// A perspective module of `family` showing `object`, with a selection of its own.
    TRecordingPersModule& Open(TSceneNode* object, OSType family = 'pers') {
        TModuleRequest request;
        request.family = family;
        request.object = object;
        KWindow* window = fWorld.Manager().OpenModuleWindow(request);
        EXPECT_NE(nullptr, window);
        fWindows.push_back(window);
        auto& module = *static_cast<TRecordingPersModule*>(dynamic_cast<TShellWindow*>(window)->GetOwner());
        module.SetSelection(new TSelection); // the module releases it as its editing view
        return module;
    }

    TModuleWorld& World() { return fWorld; }

private:
    TModuleWorld fWorld;
    std::vector<std::unique_ptr<TScene>> fScenes;
    std::vector<KWindow*> fWindows;
    CameraViewMessageHook fPrevious = nullptr;
};

} // namespace pers_test
