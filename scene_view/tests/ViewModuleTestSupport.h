// Test helpers of the view module and its pane: the Win32 platform over the virtual screen with
// the program's resource file (and the recording renderer's parameter map in front of it), the
// pane's view classes, a registry whose 'zbuf' records, a document manager with a family of
// test view modules, and a scene with its defaults.
#pragma once

#include "app/TDocumentManager.h"
#include "app/TShellWindow.h"
#include "app/tests/ProgramScreen.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModuleWrapper.h"
#include "components/tests/ModuleTestSupport.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene_view/TPlanesWindow.h"
#include "scene_view/TViewPane.h"
#include "scene_view/ViewModule.h"
#include "scene_view/ZoomViewClasses.h"
#include "scene_view/tests/EVViewTestSupport.h"
#include "scene_view/tests/ViewTestCameras.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace view_module_test {

namespace harness = winapi::testing;

/// The family of the test view modules.
constexpr OSType kTestViewFamily = 'vmtf';

/// A view module that records its commands, answers 'dimr' when told to, and keeps a selection
/// and a partner module (its selection record) that a test sets.
class TTestViewModule final : public ViewModule {
public:
    TTestViewModule() : ViewModule(GetDocumentManager() ? GetDocumentManager()->NewModuleNumber(false) : 0) {}

    intptr_t HandleMessage(OSType message, intptr_t data) override {
        if (message == 'dimr') return fAnswersDimr ? 1 : 0;
        return ViewModule::HandleMessage(message, data);
    }
    void AttachObject(TSceneNode* object) override {
        ViewModule::AttachObject(object);
        if (sFailAttach) Failure(1104, 0);
    }
    bool DoCommand(int32_t command) override {
        fCommands.push_back(command);
        return ViewModule::DoCommand(command);
    }
    TSelection* GetSelection() override { return fSelection; }
    void SetSelection(TSelection* selection) override { fSelection = selection; }
    void* GetSelectionData() override { return fPartner; }

    /// Attaching fails after the base's work in every module made while it is set.
    static inline bool sFailAttach = false;
    bool fAnswersDimr = false;
    std::vector<int32_t> fCommands;
    TSelection* fSelection = nullptr;
    ModuleBase* fPartner = nullptr;
};

inline TExternalComponent* NewTestViewModule(TComponentInfo*) {
    return new TTestViewModule;
}

/// A module family of the default window, without tool bar or menus.
inline TModuleInfo* AddTestFamily(OSType id, ComponentCreator creator) {
    std::vector<uint8_t> record = component_test::MakeModuleRecord('modu', id, '****', 0, 0, 0);
    record[140] = record[141] = 0;
    return AddModuleFromRecord(record, creator, nullptr, 300, nullptr, nullptr, nullptr, 0);
}

/// Writes the virtual screen to `name` in the test's temporary folder.
inline void DumpScreen(const char* name) {
    winapi::testing::DumpScreen(name);
}

/// Writes the part of the virtual screen inside `rect` to `name` in the temporary folder.
inline void DumpScreenPart(const char* name, const winapi::ScreenRect& rect) {
    winapi::testing::DumpScreen(name, rect);
}

class TModuleWorld {
public:
    TModuleWorld() {
        ChainPreviewMap();
        evview_test::gLog.clear();
        evview_test::gOptions = {};
        evview_test::gNames.clear();
        GetInteractivePreviewPrefs() = {};
        RegisterZoomViewClasses();
        RegisterPlanesWindowClasses();
        InitCoThreads();
        fRegistry = CreateComponentRegistry();
        RegisterRenderEffectFamilies(*fRegistry);
        fRegistry->AddBuiltInComponent(kRendererFamily, "Recorder", kZBufferRendererType,
                                       &evview_test::NewRecordingRenderer, nullptr, nullptr, 0);
        fRegistry->FindComponent(kRendererFamily, kZBufferRendererType)
            ->SetResourceID(evview_test::kPreviewMapId);
        RegisterModuleFamily(*fRegistry);
        fManager = std::make_unique<TDocumentManager>();
        fManager->AddModuleFamily(AddTestFamily(kTestViewFamily, &NewTestViewModule));
        fScene = std::make_unique<TScene>();
        fScene->SetDefaults();
    }
    ~TModuleWorld() {
        for (KWindow* window : fWindows) delete window;
        FreeSharedPlanesWindow();
        harness::RunUntilIdle();
        fManager.reset();
        fScene.reset();
        DeleteComponentRegistry();
        DisposeCoThreads();
        GetInteractivePreviewPrefs() = {};
        evview_test::gOptions = {};
        std::remove(fMapPath.c_str());
    }
    TModuleWorld(const TModuleWorld&) = delete;
    TModuleWorld& operator=(const TModuleWorld&) = delete;

    TScene& Scene() { return *fScene; }
    TDocumentManager& Manager() { return *fManager; }
    KApplication& Application() { return fScreen.Application(); }

    /// A test view module opened by the document manager in a new window of `size` ({width,
    /// height}; the template's when zero), showing `object` (the scene's root when null); the
    /// window stays until the world goes.
    TTestViewModule& Open(TSceneNode* object = nullptr, Point16 size = {}) {
        TModuleRequest request;
        request.family = kTestViewFamily;
        request.object = object ? object : fScene->GetTreeRoot();
        request.size = size;
        KWindow* window = fManager->OpenModuleWindow(request);
        EXPECT_NE(nullptr, window);
        fWindows.push_back(window);
        return *static_cast<TTestViewModule*>(dynamic_cast<TShellWindow*>(window)->GetOwner());
    }

    /// A camera node with an orthographic camera, under the scene's root.
    TCameraNode* AddCamera() {
        auto* component = new TCameraComponent;
        component->SetPlugInObject(static_cast<ICameraMain*>(new view_camera_test::OrthoCamera));
        auto* camera = new TCameraNode;
        camera->SetCameraComponent(component);
        component->Release();
        TTreeItem::InsertChild(fScene->GetTreeRoot(), camera);
        return camera;
    }

private:
    /// Puts a file holding the recording renderer's parameter map in front of the program's.
    void ChainPreviewMap() {
        static int serial = 0;
        fMapPath = resource_test::WriteTempFile(
            resource_test::BuildResourceFile(
                {{'pMAP', evview_test::kPreviewMapId, evview_test::TViewWorld::PreviewMap()}}),
            "viewmodule" + std::to_string(++serial) + ".DTA");
        KResourceFile* map = OpenResourceFile(fMapPath.c_str());
        map->SetNextFile(GetAppContext()->GetCurrentChain());
        GetAppContext()->SetCurrentChain(map);
    }

    app_test::TProgramScreen fScreen;
    /// Nodes reach the renderer through their interface objects.
    scene_api_test::TInterfacesInstalled fInterfaces;
    std::string fMapPath;
    TComponentRegistry* fRegistry = nullptr;
    std::unique_ptr<TDocumentManager> fManager;
    std::unique_ptr<TScene> fScene;
    std::vector<KWindow*> fWindows;
};

} // namespace view_module_test
