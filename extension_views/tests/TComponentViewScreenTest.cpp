// The platform component view on the Win32 platform, built from the program's 'View' 2620 and
// showing the parameter test component of the resource test module in the component's own
// native dialog: the panel, its size and limits, the values both ways, an event that does not
// refill the panel, a panel replaced with every component, a missing template; dumped as
// ComponentViewScreen.png.
#include "extension_views/TComponentView.h"

#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "components/TResourceGuard.h"
#include "controls/KPlatformDlogView.h"
#include "controls/tests/FieldScreenSupport.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/tests/ResourceTestModuleHost.h"
#include "extension_api/tests/resourcemodule/ResourceTestModule.h"
#include "extension_views/ExtensionViews.h"
#include "foundation/TColor.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDrawers.h"
#include "framework/KViewServer.h"
#include "interfaces/ComponentInterfaces.h"
#include "platform/win32/KNativeDialogPanel.h"
#include "platform/win32/NativeControls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace TComponentViewScreenTestFile {

namespace harness = winapi::testing;

namespace {

/// The component handles every event.
const TParamTestAnswers kAnswers;

/// The level the component's event hook saw, and the one it writes (offset 0 of the buffer).
struct TLevelHook {
    int32_t seen = -1;
    int32_t written = 0;
    static void Run(void* context, uint32_t, void*, int32_t, uint8_t* buffer) {
        auto* hook = static_cast<TLevelHook*>(context);
        std::memcpy(&hook->seen, buffer, 4);
        std::memcpy(buffer, &hook->written, 4);
    }
};

/// The frame and a window on the virtual screen, the module's components registered (family
/// 'tfam', and 'pvw ' of the same class over resource id 421, which has no dialog template), and
/// 'View' 2620 built in the window's pane.
class ComponentViewScreenTest : public testing::Test {
protected:
    void SetUp() override {
        InstallExtensionAPI();
        InstallExtensionViews();
        fRegistry = CreateComponentRegistry();
        auto* module = extension_test::RegisterResourceTestModule(
            *fRegistry, +[]() -> TExternalComponent* { return new TExternalComponent; });
        fRegistry->AddPlugInComponent(kParamTestFamily, "No dialog", 'pvw ', module, &IID_IComponentMain,
                                      &CLSID_ParamTestComponent, nullptr, nullptr, 0);
        fRegistry->FindComponent(kParamTestFamily, 'pvw ')->SetResourceID(kParamTestViewMapID);

        ASSERT_TRUE(fRecording.Open());
        fCalls = fRecording.calls;
        fReset = fRecording.reset;
        fReset(&kAnswers, nullptr, nullptr);

        ASSERT_TRUE(RegisterColorButtonClass()); // as the program's start does
        fScreen.Field().SetShown(false, true);
        fScreen.Pane().AddDrawer(new KWhiteDrawer, 1, false);
        KView* tree = GetViewServer().MakeViewTree(nullptr, &fScreen.Pane(), kPlatformComponentViewResource,
                                                   {6, 8}, true);
        fView = dynamic_cast<TPlatformComponentView*>(tree);
        ASSERT_NE(nullptr, fView);
        ASSERT_NE(nullptr, fView->GetDialogView());
    }
    void TearDown() override {
        delete fView;
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
    }

    TExternalComponent* NewComponent(OSType id = kParamTestComponentID) {
        TExternalComponent* component = fRegistry->NewComponent(kParamTestFamily, id);
        EXPECT_NE(nullptr, component);
        return component;
    }
    /// The panel's value of a 'long' control.
    int32_t PanelLong(OSType key) {
        int32_t value = -1;
        EXPECT_TRUE(fView->GetDialogView()->GetPanel()->GetValue(key, 'long', &value));
        return value;
    }
    static int32_t LevelOf(TExternalComponent* component) {
        int32_t level = 0;
        component->GetParams().GetParam('trak', &level);
        return level;
    }

    TAlertRecorder fAlerts; // the module's deliberately refused records
    field_screen::TFieldScreen fScreen{5, {}, field_screen::WithProgramResources::Yes};
    TComponentRegistry* fRegistry = nullptr;
    extension_test::TParamTestRecording fRecording; // the module stays open until the end
    ParamTestCallsFunction fCalls = nullptr;
    ParamTestResetFunction fReset = nullptr;
    TPlatformComponentView* fView = nullptr; // deleted before the registry
};

TEST_F(ComponentViewScreenTest, TheComponentsDialogShowsItsParametersWithinTheirLimits) {
    TExternalComponent* component = NewComponent();
    EXPECT_EQ(kPlatformComponentViewResource, component->GetViewResourceID()) << "no resource file, no description";
    TParamBlock& params = component->GetParams();
    const int32_t level = 40, steps = 7;
    const uint8_t enabled = 1;
    char name[256] = "Marble";
    TColor colour;
    colour.SetRGB(0.8f, 0.2f, 0.1f);
    params.SetParam('trak', &level);
    params.SetParam('spin', &steps);
    params.SetParam('edit', name);
    params.SetParam('chek', &enabled);
    params.SetParam('colr', &colour);

    fView->SetComponent(component);
    fView->ParamsToControls(true);
    KPlatformDlogView& dialog = *fView->GetDialogView();
    ASSERT_NE(nullptr, dialog.GetPanel());
    int16_t height = 0, width = 0;
    dialog.GetPanel()->GetSize(height, width);
    EXPECT_EQ((Point32{height, width}), dialog.GetSize()) << "the dialog view takes the panel's size";
    EXPECT_EQ(dialog.GetSize(), fView->GetSize()) << "and the component view the dialog view's";
    EXPECT_GT(width, 100);

    EXPECT_EQ(40, PanelLong('trak'));
    EXPECT_EQ(7, PanelLong('spin'));
    // The map's limits: the track bar stops at 100, the up-down control at 1.
    int32_t outside = 150;
    dialog.GetPanel()->SetValue('trak', 'long', &outside);
    outside = -3;
    dialog.GetPanel()->SetValue('spin', 'long', &outside);
    EXPECT_EQ(100, PanelLong('trak'));
    EXPECT_EQ(1, PanelLong('spin'));

    // What the user set comes back into the parameters; the component hears of it.
    fReset(&kAnswers, nullptr, nullptr);
    EXPECT_TRUE(fView->ControlsToParams());
    EXPECT_EQ(100, LevelOf(component));
    EXPECT_EQ("ParametersChanged;", std::string(fCalls()));
    char shown[256] = {};
    params.GetParam('edit', shown);
    EXPECT_STREQ("Marble", shown);

    outside = 40;
    dialog.GetPanel()->SetValue('trak', 'long', &outside);
    fScreen.Pane().InvalidateAll();
    harness::RunUntilIdle();
    const harness::Image image = field_screen::WriteScreenPng("ComponentViewScreen.png");
    EXPECT_NE(0xFFFFFFu, fScreen.PixelAt(image, *fView, {4, 4})) << "the dialog's face, not the pane's white";
    fView->SetComponent(nullptr);
    component->Release();
}

TEST_F(ComponentViewScreenTest, AnEventCopiesThePanelIntoTheParametersButDoesNotRefillIt) {
    TExternalComponent* component = NewComponent();
    fView->SetComponent(component);
    int32_t level = 30;
    fView->GetDialogView()->GetPanel()->SetValue('trak', 'long', &level);
    TLevelHook hook;
    hook.written = 77;
    fReset(&kAnswers, &TLevelHook::Run, &hook);

    fView->DoEvent(11, fView->GetDialogView(), nullptr);

    EXPECT_EQ("ParametersChanged;HandleEvent('PFDG' 11);", std::string(fCalls()));
    EXPECT_EQ(30, hook.seen) << "the panel reached the parameters first";
    EXPECT_EQ(77, LevelOf(component));
    EXPECT_EQ(30, PanelLong('trak')) << "the native controls keep what the user set";
    fView->SetComponent(nullptr);
    component->Release();
}

TEST_F(ComponentViewScreenTest, EveryComponentGetsANewPanelAndAMissingTemplateRestoresTheResources) {
    TExternalComponent* first = NewComponent();
    TExternalComponent* second = NewComponent();
    fView->SetComponent(first);
    fView->SetComponent(second);
    ASSERT_NE(nullptr, GetLiveDialogPanels());
    EXPECT_EQ(1, GetLiveDialogPanels()->Count()) << "the first component's panel is gone";
    EXPECT_EQ(1, first->GetRefCount());

    TExternalComponent* without = NewComponent('pvw ');
    const HINSTANCE instance = GetCurrentInstance();
    EXPECT_FAILURE(fView->SetComponent(without), -5);
    EXPECT_EQ(instance, GetCurrentInstance()) << "the component's resources are left again";
    EXPECT_EQ(nullptr, fView->GetDialogView()->GetPanel());
    EXPECT_EQ(without, fView->GetComponent());

    fView->SetComponent(nullptr);
    first->Release();
    second->Release();
    without->Release();
}

} // namespace

} // namespace TComponentViewScreenTestFile
