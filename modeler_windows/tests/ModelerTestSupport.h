// modeler_windows/tests/ModelerTestSupport.h - what the modeler tests share: the shipped modules
// a modeler window draws with, an object of a new master in the scene, and a modeler window
// opened on an object.
#pragma once

#include "app/TDocumentManager.h"
#include "app/TShellWindow.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "paint/shapes/TPaintShapeList.h"
#include "platform/win32/tests/WindowCapture.h"
#include "scene/TCameraComponent.h"
#include "scene/TLightComponent.h"
#include "scene/TObjectNode.h"
#include "scene/TPrimitive.h"
#include "scene/TScene.h"
#include "scene/TTreeItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace modeler_test {

/// The paint shapes' lists and the camera and light families, then the program's shipped
/// extension modules `modules` copied into `folder`/Extensions and scanned from there.
inline void LoadShippedModules(const std::string& folder, std::initializer_list<const char*> modules) {
    namespace fs = std::filesystem;
    InstallPaintShapeLists();
    RegisterCameraFamily(*GetComponentRegistry());
    RegisterLightFamilies(*GetComponentRegistry());
    const fs::path extensions = fs::path(folder) / "Extensions";
    fs::create_directories(extensions);
    for (const char* module : modules)
        fs::copy(fs::path(TESSERA_PROGRAM_FOLDER) / "Extensions" / module, extensions / module,
                 fs::copy_options::recursive);
    EXPECT_TRUE(ScanExtensionModules(folder.c_str(), nullptr));
}

/// An instance of `master` (which the scene takes) at the top of the scene's tree.
inline TPrimitiveInstance* AddInstance(TScene& scene, TMaster* master) {
    scene.AddMaster(master);
    TPrimitiveInstance* instance = NewPrimitiveInstance();
    instance->SetMaster(master);
    TTreeItem::InsertChild(scene.GetTreeRoot(), instance);
    return instance;
}

/// The module of a new 480 x 400 window of `family` opened on `object`; the window is appended
/// to `windows` (the caller closes them).
template <class Module>
Module& OpenModeler(TDocumentManager& manager, OSType family, TSceneNode* object,
                    std::vector<KWindow*>& windows) {
    TModuleRequest request;
    request.family = family;
    request.object = object;
    request.size = {480, 400};
    KWindow* window = manager.OpenModuleWindow(request);
    EXPECT_NE(nullptr, window);
    windows.push_back(window);
    return *static_cast<Module*>(dynamic_cast<TShellWindow*>(window)->GetOwner());
}

/// The window's picture on the virtual screen, also written as `name` into the test's temporary
/// folder for a look; `where` (when given) receives the window's rectangle on the screen.
inline winapi::testing::Image CaptureWindow(KWindow& window, const std::string& name, RECT* where = nullptr) {
    return win32_test::DumpWindow(window, (std::filesystem::path(::testing::TempDir()) / name).string(),
                                  where);
}

} // namespace modeler_test
