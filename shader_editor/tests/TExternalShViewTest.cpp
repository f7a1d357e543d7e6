// The plug-in shader view: a node without a panel to show it in fails, and a native control's
// event reaches the component before it becomes one undoable parameter change.
#include "shader_editor/TExternalShView.h"

#include "foundation/KCommand.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KWindow.h"
#include "framework/tests/ViewTestSupport.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TShaderParamsCommand.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace TExternalShViewTestFile {

namespace {

using shading_test::Held;

/// A node that records the events handed to its component.
class TEventNode final : public TShaderNode {
public:
    TEventNode() : TShaderNode('tevt', kExternalShaderViewId, kColorKind) {}
    void HandleEvent(OSType, KEventHandler*, int32_t message) override { events.push_back(message); }
    std::vector<int32_t> events;

protected:
    TShaderNode* NewSameKind() override { return new TEventNode; }
};

/// The view with its copy into the node left out (no native panel runs in the test).
class TPanelFreeView final : public TExternalShView {
public:
    void CommitNode() override { ++commits; }
    int commits = 0;
};

class ExternalShViewTest : public ::testing::Test {
protected:
    shading_test::ShadingEnvironment fShading;
    ShaderEditorModule fEditor;
};

TEST_F(ExternalShViewTest, WithoutAPanelSettingOrCommittingTheNodeFails) {
    Held<TEventNode> node(new TEventNode);
    TExternalShView view;
    view.DoPostCreate(nullptr);
    ASSERT_EQ(nullptr, view.GetPanel());
    EXPECT_FAILURE(view.SetNode(node.get()), -5);
    EXPECT_FAILURE(view.CommitNode(), -5);
    EXPECT_NO_FAILURE(view.SetNode(nullptr));
}

TEST_F(ExternalShViewTest, ANativeControlEventReachesTheComponentThenBecomesOneCommand) {
    std::unique_ptr<KWindow> window(view_test::NewShownWindow(100, 100));
    auto* view = new TPanelFreeView;
    view->SetId(kEditViewId);
    window->AddSubView(view);
    Held<TEventNode> node(new TEventNode);
    view->TShaderView::SetNode(node.get());

    view->DoEvent(kNativeControlEvent, nullptr, nullptr);
    EXPECT_EQ(std::vector<int32_t>{kNativeControlEvent}, node->events);
    EXPECT_EQ(1, view->commits);
    ASSERT_EQ(1, window->CountCommands());
    EXPECT_EQ(kShaderParamsCommand, window->GetLastCommand()->GetCommandNumber());
    EXPECT_TRUE(window->GetLastCommand()->CanUndo());
}

} // namespace

} // namespace TExternalShViewTestFile
