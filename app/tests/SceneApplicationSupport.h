// What the tests of the application object on the screen share: the program's frame on the
// virtual screen with a scene application as the process's application, the Win32 platform,
// the program's resource file, a document manager with module families of a window module that
// records the messages it hears, and the scripted answering of a modal dialog.
#pragma once

#include "app/ComponentPages.h"
#include "app/DocumentWindowKinds.h"
#include "app/GeneralPages.h"
#include "app/MappingPage.h"
#include "app/NodeDataPages.h"
#include "app/ShadingPage.h"
#include "app/TDocumentManager.h"
#include "app/TPropertiesPalette.h"
#include "app/TSceneApplication.h"
#include "app/TransformPage.h"
#include "components/ModuleBase.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModuleWrapper.h"
#include "components/tests/ModuleTestSupport.h"
#include "controls/StandardControls.h"
#include "extension_views/TComponentListView.h"
#include "extension_views/TSingleComponentChooser.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindowPeer.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace app_test {

/// A window module that records the messages it hears.
class TListeningModule final : public ModuleBase {
public:
    TListeningModule() : ModuleBase(GetDocumentManager()->NewModuleNumber(true)) {}
    void AttachObject(TSceneNode*) override {}
    void InstallViews(KView*) override {}
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        fMessages.push_back({message, data});
        return 0;
    }
    std::vector<std::pair<OSType, intptr_t>> fMessages;
};

inline TExternalComponent* NewListeningModule(TComponentInfo*) {
    return new TListeningModule;
}

/// Where `view`, shown in `window`, lies on the screen: its extent in screen pixels.
inline winapi::ScreenRect ScreenRectOf(KView& view, KWindow& window) {
    view.Focus(true, nullptr);
    const Rect32 extent = view.GetExtent();
    Point16 topLeft = view.ViewToPortPoint({extent.top, extent.left});
    Point16 bottomRight = view.ViewToPortPoint({extent.bottom, extent.right});
    window.GetWindowPeer()->LocalToGlobal(topLeft);
    window.GetWindowPeer()->LocalToGlobal(bottomRight);
    return {topLeft.h, topLeft.v, bottomRight.h, bottomRight.v};
}

/// Polls the window system while a modal dialog is up, as the program's poll command does (the
/// modal loop only processes what is queued).
class TModalPoll final : public KPostedEvent {
public:
    explicit TModalPoll(KApplication& application) : KPostedEvent(1001, nullptr, nullptr), fApplication(application) {}
    void Process() override {
        fApplication.PollSystemEvent();
        if (fApplication.GetFrontModalWindow()) fApplication.PostEvent(new TModalPoll(fApplication));
    }

private:
    KApplication& fApplication;
};

/// The program's frame on the virtual screen with the application `make` answers (a plain
/// scene application by default) as the process's application, the Win32 platform (so that a
/// modal loop takes the scripted input from the message queue), the program's resource file, a
/// document manager and module families of the listening module.
class SceneApplicationWindows : public testing::Test {
protected:
    explicit SceneApplicationWindows(std::initializer_list<OSType> families = {kHierarchyModule, 'test'},
                                     std::function<KApplication*()> make = {})
        : fWorld([make] {
              KWinPlatform system;
              return make ? make() : static_cast<KApplication*>(new TSceneApplication);
          }) {
        RegisterStandardControls();
        WinState().instance = procedure_test::TProcedureWorld::Instance();
        fWorld.Application().GetSystem()->GetUIMetrics(GetUIDefaults());
        RegisterControlClasses();
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
        fWorld.Application().SetActive(true, false);
        winapi::testing::RunUntilIdle();
        RegisterModuleFamily(*CreateComponentRegistry());
        fManager = std::make_unique<TDocumentManager>();
        // The properties palette's classes and its pages' (with their choosers), as the
        // program's start-up registers them.
        RegisterPropertiesPaletteClasses();
        RegisterTransformPage();
        RegisterGeneralPages();
        RegisterMappingPage();
        RegisterShadingPage();
        RegisterComponentPages();
        RegisterNodeDataPages();
        RegisterSingleChooserClasses();
        RegisterMultipleChooserClasses();
        for (OSType family : families) {
            std::vector<uint8_t> record = component_test::MakeModuleRecord('modu', family, '****', 0, 0, 0);
            record[140] = record[141] = 0; // no tool bar
            fManager->AddModuleFamily(
                AddModuleFromRecord(record, &NewListeningModule, nullptr, 300, nullptr, nullptr, nullptr, 0));
        }
    }
    ~SceneApplicationWindows() override {
        for (KWindow* window : fWindows) delete window;
        delete fManager->GetPropertiesPalette();
        winapi::testing::RunUntilIdle();
        fManager.reset();
        DeleteComponentRegistry();
        fWorld.Application().SetTarget(nullptr);
        FreeAppContext();
        UnregisterControlClasses();
        ResetNativeControlHosting();
    }
    TSceneApplication& Application() { return static_cast<TSceneApplication&>(fWorld.Application()); }
    KWindow* Keep(KWindow* window) {
        if (window) fWindows.push_back(window);
        return window;
    }
    static OSType ViewId(KView* view) {
        OSType id = 0;
        view->GetId(id);
        return id;
    }

    /// Runs `body` with the dialog once its modal loop takes its first event; the loop then polls
    /// the window system until the dialog is dismissed.
    void WhenTheDialogIsUp(std::function<void(KWindow& dialog)> body) {
        KApplication& application = fWorld.Application();
        application.PostEvent(new window_test::TTestEvent([&application, body] {
            KWindow* dialog = application.GetFrontModalWindow();
            ASSERT_NE(nullptr, dialog);
            body(*dialog);
        }));
        application.PostEvent(new TModalPoll(application));
    }

    /// Scripts a click in the middle of the dialog's view `id`.
    static void ClickOn(KWindow& dialog, OSType id) {
        KView* view = dialog.FindSubView(id);
        ASSERT_NE(nullptr, view) << std::hex << id;
        const Rect32 extent = view->CalcExtent();
        view->Focus(true, nullptr);
        Point16 point = view->ViewToPortPoint({(extent.top + extent.bottom) / 2, (extent.left + extent.right) / 2});
        dialog.GetWindowPeer()->LocalToGlobal(point);
        winapi::testing::Click(point.h, point.v);
    }

    TSavedUIDefaults fSavedDefaults;
    procedure_test::TProcedureWorld fWorld;
    KWinPlatform fPlatform;
    std::unique_ptr<TDocumentManager> fManager;
    std::vector<KWindow*> fWindows;
};

} // namespace app_test
