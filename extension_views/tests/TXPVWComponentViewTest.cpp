// The component view of described components on the Win32 platform over the virtual screen: the
// resource test module's 'xpvw' describes seven parameters' controls, 'vue ' a description that
// does not begin with "View", 'parm' none. The window of 'View' 2624 showing 'xpvw' is dumped
// as XPVWComponentViewScreen.png.
#include "extension_views/TXPVWComponentView.h"

#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "components/TResourceGuard.h"
#include "controls/KButton.h"
#include "controls/KGroupView.h"
#include "controls/KPopupView.h"
#include "controls/TColorChooser.h"
#include "controls/TFixedNumberText.h"
#include "controls/TSlider.h"
#include "controls/tests/FieldScreenSupport.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/tests/ResourceTestModuleHost.h"
#include "extension_api/tests/resourcemodule/ResourceTestModule.h"
#include "extension_views/ExtensionViews.h"
#include "foundation/AppContext.h"
#include "foundation/TColor.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDrawers.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "interfaces/ComponentInterfaces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace TXPVWComponentViewTestFile {

namespace {

constexpr OSType kDescribedID = 'xpvw';
constexpr OSType kMisnamedID = 'vue ';

/// The module's components of family 'tfam' registered from its resources, in the program's
/// frame with a dialog window on the Win32 platform, the program's resources behind the
/// test's.
class TXPVWComponentViewTest : public testing::Test {
protected:
    void SetUp() override {
        // These steps run in order: the interfaces and view classes are installed first, then the
        // registry is created, and only then can the module's components be registered in it.
        ResetTokenFormat(true);
        fScreen.Field().SetShown(false, false);
        InstallExtensionAPI();
        InstallExtensionViews(); // registers the view class too
        fRegistry = CreateComponentRegistry();
        // The unary plus turns the lambda, which captures nothing, into a plain function pointer.
        // The function returns a new TExternalComponent on each call.
        extension_test::RegisterResourceTestModule(
            *fRegistry, +[]() -> TExternalComponent* { return new TExternalComponent; });
    }
    // The view goes first, because it may still show one of the components. The components are
    // released next, while their registry still exists, and the hooks are emptied last so that the
    // next test starts without them. A test that made no view leaves fView null, and deleting null
    // does nothing.
    void TearDown() override {
        delete fView;
        for (TExternalComponent* component : fComponents) component->Release();
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
    }

    /// A new instance, released at the end of the test.
    TExternalComponent* NewComponent(OSType id) {
        TExternalComponent* component = fRegistry->NewComponent(kParamTestFamily, id);
        EXPECT_NE(nullptr, component);
        // A null is reported above but not stored, so the release loop in TearDown can call every
        // entry without a check.
        if (component) fComponents.push_back(component);
        return component;
    }
    /// A component view made in code in the pane.
    TXPVWComponentView& MakeView() {
        // fView holds one view, which TearDown deletes, so a test calls this once at most. The
        // starting size of 20 by 20 differs from both sizes the tests expect later, 176 by 280 and
        // 0 by 0, so a size that was not updated shows.
        fView = new TXPVWComponentView;
        fView->InitView(nullptr, &fScreen.Pane(), {0, 0}, {20, 20}, kSizeKeepCurrent, kSizeKeepCurrent);
        return *fView;
    }

    TAlertRecorder fAlerts; // the module's deliberately refused records
    field_screen::TFieldScreen fScreen{0, {}, field_screen::WithProgramResources::Yes};
    TComponentRegistry* fRegistry = nullptr;
    // One reference per entry belongs to the test and is given up in TearDown.
    std::vector<TExternalComponent*> fComponents;
    TXPVWComponentView* fView = nullptr; // deleted before the components
};

// Looks the control up by id, at any depth below the root, and checks its class too: a view with
// the right id but another class fails the expectation just as a missing one does.
template <class Control>
Control& Find(KView& root, OSType id) {
    auto* control = dynamic_cast<Control*>(root.FindSubView(id));
    EXPECT_NE(nullptr, control);
    return *control;
}

} // namespace

TEST_F(TXPVWComponentViewTest, ADescribedComponentAsksForTheDescriptionView) {
    EXPECT_EQ(kXPVWComponentViewResource, NewComponent(kDescribedID)->GetViewResourceID());
    // The number is pinned beside the constant because the resource is stored under it; changing
    // the constant alone would ask for another view.
    EXPECT_EQ(2624, kXPVWComponentViewResource);
    EXPECT_NE(kXPVWComponentViewResource, NewComponent(kParamTestComponentID)->GetViewResourceID());
}

TEST_F(TXPVWComponentViewTest, TheViewTakesTheRootsSizeAndItsTree) {
    TXPVWComponentView& view = MakeView();
    view.SetComponent(NewComponent(kDescribedID));
    // Points are written vertical first, so this is 176 high and 280 wide, taken over from the
    // root in place of the 20 by 20 set by MakeView.
    EXPECT_EQ((Point32{176, 280}), view.GetSize());
    ASSERT_EQ(1, view.CountSubViews());
    KView* root = view.GetDescriptionRoot();
    // Subviews are counted from 1, and the description's root is the component view's only direct
    // child.
    ASSERT_EQ(root, view.GetSubView(1));
    EXPECT_EQ(9, root->CountSubViews());
    auto* group = dynamic_cast<KGroupView*>(root->GetSubView(9));
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(3, group->CountSubViews()) << "the cluster holds its check box, popup and colour button";
    // The check box is found from the root although it lies one level deeper; its superview shows
    // that it was nested in the group and not placed beside it.
    EXPECT_EQ(group, root->FindSubView('smoo')->GetSuperView());
}

TEST_F(TXPVWComponentViewTest, ShowingAnotherComponentReplacesTheTree) {
    TXPVWComponentView& view = MakeView();
    TExternalComponent* described = NewComponent(kDescribedID);
    view.SetComponent(described);
    view.SetComponent(NewComponent(kParamTestComponentID));
    EXPECT_EQ(0, view.CountSubViews()) << "a component without a description shows nothing";
    EXPECT_EQ(nullptr, view.GetDescriptionRoot());
    EXPECT_EQ((Point32{0, 0}), view.GetSize());
    // Two calls in a row with the same component must still leave one tree, whether the second
    // call rebuilds it or keeps it.
    view.SetComponent(described);
    view.SetComponent(described);
    EXPECT_EQ(1, view.CountSubViews()) << "showing it again builds one tree";
    // A null component is accepted and empties the view, just like a component without a
    // description.
    view.SetComponent(nullptr);
    EXPECT_EQ(0, view.CountSubViews());
    EXPECT_EQ((Point32{0, 0}), view.GetSize());
}

TEST_F(TXPVWComponentViewTest, ADescriptionThatDoesNotBeginWithViewFailsAndTheResourcesComeBack) {
    TXPVWComponentView& view = MakeView();
    // Both are noted before the call, since reading a description from the module involves the
    // current resource file and instance, and a failure halfway must leave them as they were.
    KResourceFile* const chain = GetAppContext()->GetCurrentChain();
    const HINSTANCE instance = GetCurrentInstance();
    EXPECT_FAILURE(view.SetComponent(NewComponent(kMisnamedID)), -1);
    EXPECT_EQ(chain, GetAppContext()->GetCurrentChain());
    EXPECT_EQ(instance, GetCurrentInstance());
    EXPECT_EQ(0, view.CountSubViews());
    EXPECT_EQ(nullptr, view.GetDescriptionRoot());
}

TEST_F(TXPVWComponentViewTest, WhatTheUserChangesInTheControlsReachesTheParameters) {
    TXPVWComponentView& view = MakeView();
    TExternalComponent* component = NewComponent(kDescribedID);
    view.SetComponent(component);
    KEditNumber& radius = Find<KEditNumber>(view, 'rad ');
    radius.SetNumber(77, false);
    Find<KCheckBox>(view, 'smoo').SetChecked(true, false);
    // The event is handed to the view directly and names only the number field as its source, yet
    // the check box's value is expected in the parameters as well.
    view.DoEvent(1600, &radius, nullptr);
    // GetParam writes through the address it is given, so each variable has the parameter's own
    // width: four bytes for the number, one for the check box.
    int32_t stored = 0;
    component->GetParams().GetParam('rad ', &stored);
    EXPECT_EQ(77, stored);
    uint8_t smooth = 0;
    component->GetParams().GetParam('smoo', &smooth);
    EXPECT_EQ(1, smooth);
}

TEST_F(TXPVWComponentViewTest, TheWindowOfView2624ShowsTheControlsFilledFromTheParameters) {
    KWindow* window = fScreen.Pane().GetWindow();
    // The window and the pane are enlarged so that the description, 176 high and 280 wide, fits
    // into the pane's 240 by 320 and appears whole in the picture.
    window->SetSize({260, 330}, true);
    fScreen.Pane().SetSize({240, 320}, true);
    fScreen.Pane().AddDrawer(new KGrayDrawer, 1, false);
    // Here the view comes from its resource and not from MakeView, which works only because SetUp
    // registered the view class. It is kept in fView so that TearDown deletes it before the
    // component.
    KView* made = GetViewServer().MakeViewTree(nullptr, &fScreen.Pane(), kXPVWComponentViewResource, {}, true);
    fView = dynamic_cast<TXPVWComponentView*>(made);
    ASSERT_NE(nullptr, fView);
    OSType id = 0;
    fView->GetId(id);
    EXPECT_EQ(OSType('EDIT'), id);

    TExternalComponent* component = NewComponent(kDescribedID);
    TParamBlock& params = component->GetParams();
    // SetParam receives an address and no length, so the variables' types must match the
    // parameters: int32_t, float, a single byte, a character buffer and a TColor.
    const int32_t radius = 42, level = 60, mode = 2;
    const float distance = 2.5f;
    const uint8_t smooth = 1;
    char name[256] = "Sphere";
    TColor blue;
    blue.SetRGB(0, 0, 1);
    params.SetParam('rad ', &radius);
    params.SetParam('name', name);
    params.SetParam('dist', &distance);
    params.SetParam('levl', &level);
    params.SetParam('smoo', &smooth);
    params.SetParam('mode', &mode);
    params.SetParam('colr', &blue);
    // The parameters are set before the component is shown, and ParamsToControls then carries them
    // into the controls, the opposite direction to the event in the test above.
    fView->SetComponent(component);
    fView->ParamsToControls(false);

    EXPECT_EQ(42, Find<KEditNumber>(*fView, 'rad ').GetNumber());
    TString255 text;
    Find<KEditText>(*fView, 'name').GetText(text);
    EXPECT_STREQ("Sphere", text.GetText());
    EXPECT_FLOAT_EQ(2.5f, Find<TFixedNumberText>(*fView, 'dist').GetValue());
    EXPECT_EQ(60, Find<TSlider>(*fView, 'levl').GetValue());
    EXPECT_TRUE(Find<KCheckBox>(*fView, 'smoo').IsChecked());
    EXPECT_EQ(2, Find<KPopupView>(*fView, 'mode').GetCurrentItem());
    TColor shown;
    Find<TColorButton>(*fView, 'colr').GetColor(shown);
    EXPECT_TRUE(shown.Equals(blue));

    const winapi::testing::Image image = field_screen::DumpScreen(fScreen.Pane(), "XPVWComponentViewScreen.png");
    TColorButton& button = Find<TColorButton>(*fView, 'colr');
    // Blue sits in the low byte of the pixel value, so the colour set as 0, 0, 1 reads 0x0000FF.
    // The point lies 10 down and 20 across in the button.
    EXPECT_EQ(0x0000FFu, fScreen.PixelAt(image, button, {10, 20})) << "the colour button shows the parameter";
    KEditNumber& radiusField = Find<KEditNumber>(*fView, 'rad ');
    // Both corners are converted to window coordinates and subtracted, so the result, 8 down and
    // 96 across, does not depend on where the pane lies in the window.
    const Point32 at = radiusField.ViewToWindowPoint({0, 0});
    const Point32 origin = fView->ViewToWindowPoint({0, 0});
    EXPECT_EQ((Point32{8, 96}), at - origin) << "placed where the description puts it";
}

} // namespace TXPVWComponentViewTestFile
