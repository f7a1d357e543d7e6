// Tests of the 3D window's pane as its 'View' resource builds it through the view server: the
// scroller holding the centring view holding the 3D view, the status views and the hidden
// buttons, each of its class.
#include "scene_view/ZoomViewClasses.h"

#include "controls/KScrollView.h"
#include "foundation/KObject.h"
#include "framework/KViewServer.h"
#include "scene_view/CenteringView.h"
#include "scene_view/EVView.h"
#include "scene_view/TEVStatusView.h"
#include "scene_view/TZoomStatusView.h"
#include "scene_view/tests/ZoomTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace ZoomViewClassesTestFile {

namespace {

constexpr int16_t kPaneViewId = 9400;

} // namespace

TEST(ZoomViewClasses, ThePaneResourceBuildsTheScrollerCentringViewAndStatusViews) {
    RegisterZoomViewClasses();
    zoom_test::TZoomWorld world;
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, kPaneViewId, {0, 0}, true));
    ASSERT_NE(nullptr, pane);

    auto* scroller = dynamic_cast<KScrollView*>(pane->FindSubView('SCRL'));
    auto* centring = dynamic_cast<CenteringView*>(pane->FindSubView('CENT'));
    auto* view = dynamic_cast<EVView*>(pane->FindSubView(kPersViewId));
    ASSERT_NE(nullptr, scroller);
    ASSERT_NE(nullptr, centring);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(scroller, centring->GetSuperView());
    EXPECT_EQ(centring, view->GetSuperView());
    EXPECT_EQ(scroller, view->GetScroller(false)) << "the 3D view scrolls with the scroller";
    EXPECT_NE(nullptr, dynamic_cast<TEVStatusView*>(pane->FindSubView(kRenderStatusViewId)));
    EXPECT_NE(nullptr, dynamic_cast<TZoomStatusView*>(pane->FindSubView(kZoomStatusViewId)));
    ASSERT_NE(nullptr, pane->FindSubView('BOTL'));
    for (OSType button : {'APLY', 'REST'}) {
        KView* found = pane->FindSubView(button);
        ASSERT_NE(nullptr, found);
        EXPECT_FALSE(found->IsShown()) << "shown only when the module edits an object in place";
        EXPECT_EQ(pane->FindSubView('BOTL'), found->GetSuperView());
    }
    // The centring view covers the scroller and the 3D view's page starts as its own size.
    EXPECT_EQ(scroller->GetSize(), centring->GetSize());
    EXPECT_FLOAT_EQ(float(view->GetSize().h), view->GetPageWidth());
    EXPECT_FLOAT_EQ(float(view->GetSize().v), view->GetPageHeight());
}

} // namespace ZoomViewClassesTestFile
