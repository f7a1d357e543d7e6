// An external view drawn by the Win32 platform onto the virtual screen: the recording view of the
// resource test module fills its top-left 10 x 10 pixels red through the port interface it is
// handed; dumped as ExternalViewScreen.png.
#include "extension_api/TExternalView.h"

#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "controls/tests/FieldScreenSupport.h"
#include "extension_api/ExtensionAPI.h"
#include "framework/KDrawers.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

namespace ExternalViewScreenTestFile {

namespace harness = winapi::testing;

TEST(ExternalViewScreen, ThePlugInDrawsThroughItsPortInterface) {
    // Brings up the virtual screen together with the program's resources, before the interfaces
    // and the registry that follow.
    field_screen::TFieldScreen screen(5, {}, field_screen::WithProgramResources::Yes);
    InstallExtensionAPI();
    TComponentRegistry* registry = CreateComponentRegistry();
    auto* module = new TPlugInModule(TESSERA_RESOURCE_TEST_MODULE);
    registry->AdoptModule(module);
    const TApiLevel levels[] = {{'view', 1}};
    TScanContext context;
    context.registry = registry;
    context.levels = levels;
    context.hostVersion = 5;
    LoadModuleComponentsFromFile(module, context);

    screen.Field().SetShown(false, true);
    KView& pane = screen.Pane();
    // The white ground is what the last pixel check relies on.
    pane.AddDrawer(new KWhiteDrawer, 1, false);
    auto* view = new TExternalView;
    // The view lies away from the pane's corner, so drawing in the pane's coordinates would miss
    // the points checked below.
    view->InitView(nullptr, &pane, {20, 30}, {40, 60}, kSizeKeepCurrent, kSizeKeepCurrent);
    // Names the plug-in to make; it is set before `PostCreate`, after which `GetPlugIn` must
    // answer one.
    view->SetReferenceValue(int32_t('xtst'));
    view->PostCreate(nullptr);
    ASSERT_NE(nullptr, view->GetPlugIn());
    pane.InvalidateAll();
    // Invalidating only marks the pane; the drawing happens while the pending messages run, so the
    // capture has to wait for them.
    harness::RunUntilIdle();
    const harness::Image image = harness::CaptureScreen();
    EXPECT_TRUE(harness::WritePng("ExternalViewScreen.png", image));

    // Takes a point of the view through the window's port to the screen; the mask keeps the three
    // colour bytes.
    const auto at = [&](Point32 point) {
        view->Focus(true, nullptr);
        Point16 global = view->ViewToPortPoint(point);
        view->GetWindow()->GetWindowPeer()->LocalToGlobal(global);
        return image.At(global.h, global.v) & 0xFFFFFF;
    };
    EXPECT_EQ(0xFF0000u, at({2, 2}));
    // The last pixel inside the 10 x 10 square; {12, 12} is outside it but still in the view.
    EXPECT_EQ(0xFF0000u, at({9, 9}));
    EXPECT_EQ(0xFFFFFFu, at({12, 12})) << "only the plug-in's rectangle is red";

    // The view goes first, as its plug-in comes from the registry's module.
    delete view;
    DeleteComponentRegistry();
    SetExtensionInterfaceHooks({});
}

} // namespace ExternalViewScreenTestFile
