// modeler_windows/tests/FreeFormTestSupport.h - what the free-form modeler's tests share: the
// family made from 'Modu' 9500, objects of squares, windows on the virtual screen (with the test
// tool), and a world whose view renders with the shipped z-buffer renderer for screen dumps.
#pragma once

#include "modeler_windows/FreeFormModelerModule.h"
#include "modeler_windows/tests/ModelerTestSupport.h"

#include "app/TShellWindow.h"
#include "app/tests/ProgramScreen.h"
#include "components/ExtensionScan.h"
#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/TPlugInModuleWrapper.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "extension_api/tests/InterfacesInstalledSupport.h"
#include "foundation/CoThreads.h"
#include "foundation/KEvent.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KFontSpec.h"
#include "framework/KMenu.h"
#include "framework/THeadlessMenu.h"
#include "modeler_windows/TPathPlaneEditor.h"
#include "modeler_windows/TPlaneEditor.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TModelerGrid.h"
#include "modelers/freeform/TSectionProjector.h"
#include "paint/shapes/InitPaint.h"
#include "paint/shapes/TPaintShapeList.h"
#include "platform/win32/NativeDialogs.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "rendering/RenderEffectFamilies.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TLightComponent.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TTreeItem.h"
#include "scene_view/EVView.h"
#include "scene_view/InteractivePreviewPrefs.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/TPlanesWindow.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/TViewPane.h"
#include "scene_view/WorkingBoxPlane.h"
#include "scene_view/ZoomViewClasses.h"
#include "scene_view/tests/RecordingLineDrawer.h"
#include "scene_view/tests/ViewModuleTestSupport.h"
#include "shading/ShaderComponents.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShape2D.h"
#include "shapes2d/TShapeDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace freeform_test {

using namespace view_module_test;
namespace harness = winapi::testing;

inline TExternalComponent* NewFreeForm(TComponentInfo*) {
    return new FreeFormModelerModule;
}

/// A drawing of `count` squares (side 0.6, one apart, centred on the origin as a row) with
/// straight cubic edges: the skins are built from cubic outlines.
inline TShapeDrawing* Squares(int count) {
    auto* drawing = new TShapeDrawing;
    drawing->BeginPicture(TDrawBounds());
    for (int i = 0; i < count; ++i) {
        const float left = -0.3f + float(i) - 0.5f * float(count - 1);
        const Vector2 corners[5] = {
            {left, -0.3f}, {left + 0.6f, -0.3f}, {left + 0.6f, 0.3f}, {left, 0.3f}, {left, -0.3f}};
        drawing->BeginGroup(TDrawFillMode());
        drawing->BeginPath(corners[0], TDrawStyle());
        for (int c = 1; c < 5; ++c) {
            const Vector2 a = corners[c - 1], b = corners[c];
            drawing->CurveTo({a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3},
                             {a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3}, b);
        }
        drawing->EndPath();
        drawing->EndGroup();
    }
    drawing->EndPicture();
    return drawing;
}

/// An instance in `scene` of a default object whose two sections are manual and hold
/// `count` squares each, so that it has a skin; modeling box of size 2.5 around the origin.
inline TPrimitiveInstance* AddSolid(TScene& scene, int count) {
    auto* master = new TExtrusionObject;
    master->ResetToDefault();
    for (int32_t k = 1; k <= 2; ++k) {
        TExtrusionSection* section = master->GetSection(k);
        section->SetAutomatic(false);
        section->ReplaceDrawing(Squares(count));
    }
    master->RefreshPath();
    master->DropFacets();
    master->MakeGrid()->fSpaceSize = 2.5f;
    return modeler_test::AddInstance(scene, master);
}

/// The view pixel onto which the outline point `p` of `section` is projected.
inline Point32 ProjectedPixel(FreeFormModelerModule& modeler, TExtrusionSection* section, Vector2 p) {
    TTransform frame;
    modeler.GetExtrusion()->GetSectionFrame(section, frame);
    TSectionProjector mapper(modeler.GetProjector(), frame);
    const float source[3] = {p.x, p.y, 0};
    float onView[2] = {0, 0};
    mapper.Map(source, onView, 0);
    int16_t h = 0, v = 0;
    modeler.GetView()->GetDrawingPort()->UserPointToDevice(h, v, {onView[0], onView[1]});
    return {v, h};
}

/// The tool the windows report while a test sets one.
inline int16_t gTool = 0;
inline int16_t CurrentTestTool(KWindow*) {
    return gTool;
}

class TModuleHostFirst {
protected:
    TModuleHostFirst() { InstallPlugInCallbacks(); }
    ~TModuleHostFirst() {
        RemovePlugInCallbacks();
        FreeComponentLock();
    }
    TempFolder fFolder{"freeform"};
};

/// Free-form windows (480 x 400) on extrusion objects of the world's scene, with the family made
/// from 'Modu' 9500 and its preferences.
class FreeFormWindow : private TModuleHostFirst, public ::testing::Test {
protected:
    FreeFormWindow() {
        modeler_test::LoadShippedModules(fFolder.Path(), {"Cameras", "Lights"});
        TComponentRegistry* registry = GetComponentRegistry();
        registry->RegisterFamily("Free-Form", kFreeFormFamily, nullptr, nullptr, 'void', nullptr, 1);
        fInfo = registry->AddModule(&NewFreeForm, kFreeFormModuleRecord);
        EXPECT_NE(nullptr, fInfo);
        fInfo->ReadDefaultPrefs();
        fWorld.Manager().AddModuleFamily(fInfo);
        Prefs().askForName = 0;
        fSavedHooks = GetModuleHostHooks();
        TModuleHostHooks hooks = fSavedHooks;
        hooks.currentTool = &CurrentTestTool;
        SetModuleHostHooks(hooks);
        gTool = kModelerArrowTool;
    }
    ~FreeFormWindow() override {
        for (KWindow* window : fWindows) {
            if (auto* shell = dynamic_cast<TShellWindow*>(window))
                static_cast<ModuleBase*>(shell->GetOwner())->GetCommandHandler()->FreeUndoList();
            delete window;
        }
        winapi::testing::RunUntilIdle();
        SetModuleHostHooks(fSavedHooks);
    }

    FreeFormPrefs& Prefs() {
        return *reinterpret_cast<FreeFormPrefs*>(fInfo->GetPreferences().GetParamBlock());
    }

    /// An instance in the scene of `master`; when null, a default object whose grid holds a
    /// modeling box of size 2 around the origin (the default object's box without its mesh).
    TPrimitiveInstance* AddObject(TExtrusionObject* master = nullptr) {
        if (!master) {
            master = new TExtrusionObject;
            master->ResetToDefault();
            master->MakeGrid()->fSpaceSize = 2;
        }
        return modeler_test::AddInstance(fWorld.Scene(), master);
    }

    TPrimitiveInstance* AddSolidObject(int count = 1) { return AddSolid(fWorld.Scene(), count); }

    FreeFormModelerModule& Open(TSceneNode* object) {
        return modeler_test::OpenModeler<FreeFormModelerModule>(fWorld.Manager(), kFreeFormFamily, object,
                                                                fWindows);
    }

    /// The first view point (every 4 pixels) that `inside` holds and `outside` does not.
    static std::optional<Point32> FindPoint(std::function<bool(Point32)> inside,
                                            std::function<bool(Point32)> outside) {
        for (int32_t v = 0; v < 400; v += 4)
            for (int32_t h = 0; h < 480; h += 4)
                if (inside({v, h}) && !outside({v, h})) return Point32{v, h};
        return std::nullopt;
    }

    /// Runs `step` on the front modal window when the next modal loop turns.
    void WhenPosed(std::function<void(KWindow&)> step) {
        fWorld.Application().PostEvent(new window_test::TTestEvent([this, step] {
            KWindow* window = fWorld.Application().GetFrontModalWindow();
            if (window)
                step(*window);
            else
                ADD_FAILURE() << "nothing is posed";
        }));
    }

    TModuleWorld fWorld;
    TModuleInfo* fInfo = nullptr;
    TModuleHostHooks fSavedHooks;
    std::vector<KWindow*> fWindows;
};

/// The world of the screen dumps: the program's screen, interfaces, planes window and module
/// families as in the module world, but the view renders with the shipped z-buffer renderer,
/// which the fixture scans with the cameras and lights.
class TRenderWorld {
public:
    TRenderWorld() {
        GetInteractivePreviewPrefs() = {};
        RegisterZoomViewClasses();
        RegisterPlanesWindowClasses();
        InitCoThreads();
        fRegistry = CreateComponentRegistry();
        RegisterRenderEffectFamilies(*fRegistry);
        RegisterModuleFamily(*fRegistry);
        RegisterShaderComponents(*fRegistry);
        // New masters get the program's default paint shader as their base shader.
        InitPaint();
        fManager = std::make_unique<TDocumentManager>();
        fScene = std::make_unique<TScene>();
        fScene->SetDefaults();
    }
    ~TRenderWorld() {
        FreeSharedPlanesWindow();
        harness::RunUntilIdle();
        fManager.reset();
        fScene.reset();
        DisposePaint();
        DeleteComponentRegistry();
        DisposeCoThreads();
        GetInteractivePreviewPrefs() = {};
    }
    TRenderWorld(const TRenderWorld&) = delete;
    TRenderWorld& operator=(const TRenderWorld&) = delete;

    TScene& Scene() { return *fScene; }
    TDocumentManager& Manager() { return *fManager; }

private:
    app_test::TProgramScreen fScreen;
    scene_api_test::TInterfacesInstalled fInterfaces;
    TComponentRegistry* fRegistry = nullptr;
    std::unique_ptr<TDocumentManager> fManager;
    std::unique_ptr<TScene> fScene;
};

/// A free-form window (480 x 400) shown on the virtual screen over a real render.
class FreeFormScreen : private TModuleHostFirst, public ::testing::Test {
protected:
    FreeFormScreen() {
        modeler_test::LoadShippedModules(fFolder.Path(), {"Cameras", "Lights", "ZBuffer"});
        TComponentRegistry* registry = GetComponentRegistry();
        registry->RegisterFamily("Free-Form", kFreeFormFamily, nullptr, nullptr, 'void', nullptr, 1);
        TModuleInfo* info = registry->AddModule(&NewFreeForm, kFreeFormModuleRecord);
        EXPECT_NE(nullptr, info);
        info->ReadDefaultPrefs();
        reinterpret_cast<FreeFormPrefs*>(info->GetPreferences().GetParamBlock())->askForName = 0;
        fWorld.Manager().AddModuleFamily(info);
    }
    ~FreeFormScreen() override {
        delete fWindow;
        harness::RunUntilIdle();
    }

    /// The modeler opened on `object` in a shown window.
    FreeFormModelerModule& Open(TSceneNode* object) {
        std::vector<KWindow*> windows;
        FreeFormModelerModule& modeler = modeler_test::OpenModeler<FreeFormModelerModule>(
            fWorld.Manager(), kFreeFormFamily, object, windows);
        fWindow = windows.front();
        fWindow->Open();
        harness::RunUntilIdle();
        return modeler;
    }

    /// Where the view pixel `local` is on the screen.
    static Point16 OnScreen(EVView& view, Point32 local) {
        Point16 point = view.ViewToPortPoint(local);
        view.GetWindowPeer()->LocalToGlobal(point);
        return point;
    }

    TRenderWorld fWorld;
    KWindow* fWindow = nullptr;
};

} // namespace freeform_test
