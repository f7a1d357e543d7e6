// The drag of a shader node: a copy for a drop elsewhere and the node itself within its view, and
// a drop that selects its socket before the editor replaces the socket's node.
#include "shader_editor/TShaderDragSource.h"

#include "foundation/KCommand.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TShHostView.h"
#include "shader_editor/TShaderReplaceCommand.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace TShaderDragSourceTestFile {

namespace {

using shading_test::Held;
using shading_test::TColorNode;

/// An editor that records the edit commands posted to it.
class TRecordingEditor final : public ShaderEditorModule {
public:
    int32_t postedCommand = 0;
    int32_t posted = 0;
    KView* selectedWhenPosted = nullptr;

protected:
    void PostEditCommand(KCommand* command) override {
        ++posted;
        postedCommand = command->GetCommandNumber();
        selectedWhenPosted = GetSelectedNodeView();
        delete command;
    }
};

class ShaderDragTest : public ::testing::Test {
protected:
    shading_test::ShadingEnvironment fShading;
    TRecordingEditor fEditor;
};

TEST_F(ShaderDragTest, ADropElsewhereGetsACopyAndADropInTheSameViewTheNode) {
    Held<TColorNode> node(new TColorNode(TColor(0.5f)));
    TShaderDragSource source(nullptr, node.get());
    ASSERT_TRUE(KDragSource::HasFlavor(source.GetFlavors(), kShaderNodeFlavor));

    Held<TShaderNode> copy(static_cast<TShaderNode*>(source.GetData(kShaderNodeFlavor, kDropCopy)));
    ASSERT_NE(nullptr, copy.get());
    EXPECT_NE(node.get(), copy.get());
    EXPECT_EQ(node->GetKind(), copy->GetKind());
    EXPECT_EQ(node.get(), source.GetData(kShaderNodeFlavor, kDropMove));
    EXPECT_EQ(nullptr, source.GetData('TEXT', kDropCopy));
}

TEST_F(ShaderDragTest, ADropSelectsItsSocketFirstThenReplaces) {
    auto socket = std::make_unique<TShHostView>();
    auto other = std::make_unique<TShHostView>();
    fEditor.SelectSocket(other.get(), true);
    const int32_t liveBefore = TShaderNode::CountLiveNodes();
    {
        Held<TColorNode> node(new TColorNode);
        TShaderDragSource source(other.get(), node.get());
        TShaderDropTarget target(socket.get(), 0);
        OSType flavor = 0;
        ASSERT_TRUE(target.ChooseFlavor(source.GetFlavors(), flavor));
        void* data = source.GetData(flavor, kDropCopy);
        target.Drop(&source, flavor, data, kDropCopy, {0, 0});
        EXPECT_EQ(1, fEditor.posted);
        EXPECT_EQ(kShaderReplaceCommand, fEditor.postedCommand);
        EXPECT_EQ(socket.get(), fEditor.selectedWhenPosted);
    }
    EXPECT_EQ(liveBefore, TShaderNode::CountLiveNodes()) << "the dropped copy is released";
    fEditor.SelectSocket(nullptr, true);
}

TEST_F(ShaderDragTest, TheSelectedSocketIsHighlighted) {
    auto first = std::make_unique<TShHostView>();
    auto second = std::make_unique<TShHostView>();
    fEditor.SelectSocket(first.get(), true);
    EXPECT_TRUE(first->GetHilite());
    fEditor.SelectSocket(second.get(), true);
    EXPECT_FALSE(first->GetHilite());
    EXPECT_TRUE(second->GetHilite());
    // Without force and without a tracked drag nothing changes.
    EXPECT_FALSE(fEditor.SelectSocket(first.get(), false));
    EXPECT_EQ(second.get(), fEditor.GetSelectedNodeView());
    fEditor.SelectSocket(nullptr, true);
    EXPECT_FALSE(second->GetHilite());
}

TEST_F(ShaderDragTest, ASocketThatGoesLeavesNoSelection) {
    auto socket = std::make_unique<TShHostView>();
    fEditor.SelectSocket(socket.get(), true);
    socket.reset();
    EXPECT_EQ(nullptr, fEditor.GetSelectedNodeView());
}

TEST_F(ShaderDragTest, TargetsAreEqualForTheSameSocketAndChannel) {
    auto socket = std::make_unique<TShHostView>();
    auto other = std::make_unique<TShHostView>();
    TShaderDropTarget a(socket.get(), 2), same(socket.get(), 2), otherChannel(socket.get(), 4),
        otherSocket(other.get(), 2);
    EXPECT_TRUE(a.IsEqual(&same));
    EXPECT_FALSE(a.IsEqual(&otherChannel));
    EXPECT_FALSE(a.IsEqual(&otherSocket));
}

} // namespace

} // namespace TShaderDragSourceTestFile
