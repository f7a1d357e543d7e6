// scene_view/tests/ObjectEditViewsTest.cpp - the URL and transform edit views built from the
// program's templates, their required controls and the animation control without an engine.
#include "scene_view/ObjectEditViews.h"

#include "controls/KControl.h"
#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "scene/TTimeManager.h"
#include "scene_view/tests/ViewModuleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace ObjectEditViewsTestFile {

using view_module_test::TModuleWorld;

/// The parameters window, a plain dialog to show an edit view in.
constexpr int16_t kHostWindow = 2622;
constexpr int16_t kURLEditView = 2606;
constexpr int16_t kTransformEditView = 2607;
/// What the window's frame and caption add to its content.
constexpr int32_t kCaptionHeight = 30;
constexpr int32_t kFrameWidth = 8;

class ObjectEditViews : public ::testing::Test {
protected:
    ObjectEditViews() { ForgetAnimationAvailability(); }
    ~ObjectEditViews() override {
        if (fWindow) fWindow->Close();
        ForgetAnimationAvailability();
    }
    /// The edit view `id` in a window on the screen.
    template <class View>
    View& Show(int16_t id) {
        fWindow = GetViewServer().MakeWindow(kHostWindow, nullptr);
        EXPECT_NE(nullptr, fWindow);
        for (OSType button : {OSType('ok  '), OSType('cncl')}) {
            KView* found = fWindow->FindSubView(button);
            fWindow->RemoveSubView(found);
            delete found;
        }
        KView* view = GetViewServer().MakeViewTree(nullptr, fWindow, id, {0, 0}, true);
        const Point32 size = view->GetSize();
        fWindow->SetSize({size.v + kCaptionHeight, size.h + kFrameWidth}, false);
        fWindow->Open();
        auto* found = dynamic_cast<View*>(view);
        EXPECT_NE(nullptr, found);
        return *found;
    }

    TModuleWorld fWorld;
    KWindow* fWindow = nullptr;
};

TEST_F(ObjectEditViews, TheTransformViewFindsItsControlsAndDimsAnimWithoutAnEngine) {
    ASSERT_FALSE(IsAnimationAvailable()) << "the test world installs no animation engine";
    auto& view = Show<KEditTransformView>(kTransformEditView);
    for (OSType id : kEditTransformControlIds) EXPECT_NE(nullptr, view.GetControl(id)) << std::hex << id;
    EXPECT_TRUE(view.GetControl(kEditTransformAnimId)->IsDimmed());
    EXPECT_FALSE(view.GetControl('Mirr')->IsDimmed()) << "only 'Anim'";
    EXPECT_TRUE(view.GetMatrix().IsIdentity());
    view_module_test::DumpScreen("EditTransformView2607.png");
}

TEST_F(ObjectEditViews, TheURLViewFindsItsTwoControls) {
    auto& view = Show<KEditURLView>(kURLEditView);
    EXPECT_NE(nullptr, view.GetURLText());
    EXPECT_NE(nullptr, view.GetURLKind());
    view_module_test::DumpScreen("EditURLView2606.png");
}

TEST_F(ObjectEditViews, AMissingRequiredControlFailsWithMinus5) {
    // Each view with one of its required subviews and not the other.
    auto url = std::make_unique<KEditURLView>();
    auto* text = new KView;
    text->SetId(kEditURLTextId);
    url->AddSubView(text);
    EXPECT_FAILURE(url->DoPostCreate(nullptr), -5);

    auto cluster = std::make_unique<TCameraPosCluster>();
    EXPECT_FAILURE(cluster->DoPostCreate(nullptr), -5);
}

} // namespace ObjectEditViewsTestFile
