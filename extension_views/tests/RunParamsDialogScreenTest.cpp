// A component's parameter dialog on the Win32 platform over the virtual screen and clock: the
// parameter test component of the resource test module shown in its own native dialog ('View'
// 2620) inside the program's window 2622, posed modally. OK applies what the dialog shows,
// Cancel leaves the parameters alone; the window takes the view's size with the buttons below
// it and the component's name as title; a component with nothing to show poses nothing. A
// screen dump of the posed dialog (ParamsDialog.png) is left beside the test's temporary files.
#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "controls/KPlatformDlogView.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/tests/ParameterDialogScreen.h"
#include "extension_api/tests/ResourceTestModuleHost.h"
#include "extension_api/tests/resourcemodule/ResourceTestModule.h"
#include "extension_views/ExtensionViews.h"
#include "extension_views/TComponentView.h"
#include "foundation/TString.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "interfaces/ComponentInterfaces.h"
#include "platform/win32/KNativeDialogPanel.h"
#include "platform/win32/NativeControls.h"

#include <gtest/gtest.h>

#include <string>

namespace RunParamsDialogScreenTestFile {

namespace {

using parameter_dialog_test::TParameterDialogScreen;

constexpr OSType kOKItem = 'ok  ';
constexpr OSType kCancelItem = 'cncl';
constexpr OSType kComponentViewId = 'EDIT';

const TParamTestAnswers kAnswers;

/// The screen and its modal loop, the extension interfaces and views, and the module's
/// components registered in family 'tfam'.
class RunParamsDialogScreen : public testing::Test {
protected:
    void SetUp() override {
        InstallExtensionAPI();
        InstallExtensionViews();
        fRegistry = CreateComponentRegistry();
        extension_test::RegisterResourceTestModule(
            *fRegistry, +[]() -> TExternalComponent* { return new TExternalComponent; });
        ASSERT_TRUE(fRecording.Open());
        fCalls = fRecording.calls;
        fReset = fRecording.reset;
        fReset(&kAnswers, nullptr, nullptr);
        RegisterColorButtonClass(); // as the program's start does
    }
    void TearDown() override {
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
    }

    static int32_t LevelOf(TExternalComponent& component) {
        int32_t level = 0;
        component.GetParams().GetParam('trak', &level);
        return level;
    }

    TAlertRecorder fAlerts; // the module's deliberately refused records
    TParameterDialogScreen fScreen;
    TComponentRegistry* fRegistry = nullptr;
    extension_test::TParamTestRecording fRecording; // the module stays open until the end
    ParamTestCallsFunction fCalls = nullptr;
    ParamTestResetFunction fReset = nullptr;
};

TEST_F(RunParamsDialogScreen, OKAppliesWhatTheDialogShowsAndCancelLeavesTheParametersAlone) {
    for (const OSType ending : {kCancelItem, kOKItem}) {
        SCOPED_TRACE(ending == kOKItem ? "OK" : "Cancel");
        TExternalComponent* component = fRegistry->NewComponent(kParamTestFamily, kParamTestComponentID);
        ASSERT_NE(nullptr, component);
        const int32_t level = 40;
        component->GetParams().SetParam('trak', &level);
        TString255 title;
        Rect32 viewFrame, okFrame, cancelFrame;
        Point32 windowSize;
        bool bound = false;
        fScreen.WhenTheDialogIsUp([&](KWindow& dialog) {
            dialog.GetTitle(title);
            auto* view = dynamic_cast<TPlatformComponentView*>(dialog.FindSubView(kComponentViewId));
            ASSERT_NE(nullptr, view);
            bound = view->GetComponent() == component;
            viewFrame = view->GetFrame();
            okFrame = dialog.FindSubView(kOKItem)->GetFrame();
            cancelFrame = dialog.FindSubView(kCancelItem)->GetFrame();
            windowSize = dialog.GetSize();
            int32_t moved = 70; // the user moves the track bar
            view->GetDialogView()->GetPanel()->SetValue('trak', 'long', &moved);
            if (ending == kOKItem) TParameterDialogScreen::DumpScreen(dialog, "ParamsDialog.png");
            TParameterDialogScreen::ClickOn(dialog, ending);
        });
        const bool answer = component->RunParamsDialog();
        EXPECT_EQ(ending == kOKItem, answer);
        EXPECT_EQ(ending == kOKItem ? 70 : 40, LevelOf(*component));
        EXPECT_STREQ("Parameter test", title.GetText()) << "the component's name";
        EXPECT_TRUE(bound) << "the view shows the component";
        EXPECT_EQ(nullptr, fScreen.Application().GetFrontModalWindow()) << "the dialog is gone";
        // The window takes the view's size, the buttons below it at the right.
        EXPECT_GT(viewFrame.right - viewFrame.left, 100);
        EXPECT_GE(okFrame.top, viewFrame.bottom);
        EXPECT_EQ(okFrame.top, cancelFrame.top);
        EXPECT_LT(cancelFrame.right, okFrame.left);
        EXPECT_LE(okFrame.right, windowSize.h);
        EXPECT_LE(okFrame.bottom, windowSize.v);
        EXPECT_GE(windowSize.h, viewFrame.right);
        EXPECT_EQ(1, component->GetRefCount()) << "the dialog let go of the component";
        component->Release();
    }
}

TEST_F(RunParamsDialogScreen, AComponentWithNothingToShowIsConfirmedWithoutADialog) {
    TExternalComponent bare; // no plug-in object: no view
    EXPECT_EQ(-1, bare.GetViewResourceID());
    EXPECT_TRUE(bare.RunParamsDialog());
    EXPECT_EQ(nullptr, fScreen.Application().GetFrontModalWindow());
}

} // namespace

} // namespace RunParamsDialogScreenTestFile
