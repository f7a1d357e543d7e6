// The map node view from the program's view resources: missing controls, the map chosen in the
// panel taken by the node (a new image flipped vertically, a kept one left as it was), the grey
// copy of a node used as a value, the transparent key, and a new map node whose image the user
// does not choose going again (in the tree and in the undo steps).
#include "shader_editor/TMapShView.h"

#include "controls/KButton.h"
#include "foundation/KCommand.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "image_store/TSharedImage.h"
#include "shader_editor/TComplexShView.h"
#include "shader_editor/TMapPanels.h"
#include "shader_editor/TShHostView.h"
#include "shader_editor/tests/NodeViewWorld.h"
#include "shading/TImageMap.h"
#include "shading/TMapShader.h"
#include "shading/TTextureMapParams.h"
#include "shading/TValueShader.h"
#include "shading/tests/MapTestSupport.h"

#include <gtest/gtest.h>

namespace TMapShViewTestFile {

namespace {

using shading_test::Held;
using shading_test::NewNode;

/// A 4 x 2 colour map with no users yet.
TImageMap* NewColourMap() {
    auto* map = new TImageMap;
    map_test::MakeRGBMap(*map);
    return map;
}

class MapShViewTest : public shader_editor_test::NodeViewWorld {
protected:
    // The destructor puts null back, so the grey ramps serve as the colour table reader only while
    // a test of this fixture runs.
    MapShViewTest() { SetSystemColorTableReader(imaging_test::GreyRamps); }
    ~MapShViewTest() override { SetSystemColorTableReader(nullptr); }

    TMapShView* MakeMapView() { return MakeView<TMapShView>(kImageMapEditorView); }
    // The panel is looked up by id each time; the answer is null when the view has no such subview
    // or when it is of another class, as both steps can yield null.
    static TMapView* Panel(TMapShView& view) {
        return dynamic_cast<TMapView*>(view.FindSubView(kMapPanelId));
    }
    static KCheckBox* KeyBox(TMapShView& view) {
        return dynamic_cast<KCheckBox*>(view.FindSubView(kTransparentKeyBoxId));
    }
};

TEST_F(MapShViewTest, WithoutThePanelOrTheKeyBoxSettingOrCommittingFails) {
    Held<TMapShader> node(NewNode<TMapShader>('smap'));
    // A view without subviews: setting needs the panel and the key box, and committing needs them
    // too, so both calls fail with -5.
    TMapShView bare;
    EXPECT_FAILURE(bare.SetNode(node.get()), -5);
    EXPECT_FAILURE(bare.CommitNode(), -5);
    // With the panel in place the missing key box alone makes SetNode fail. Subviews count from 1,
    // so GetSubView(1) is the panel just added, which gets its id there.
    auto* withPanel = new TMapShView;
    withPanel->AddSubView(new TTextureMapView);
    withPanel->GetSubView(1)->SetId(kMapPanelId);
    // Takes ownership before the call that is expected to fail, so the view and its panel are
    // freed however that call ends.
    std::unique_ptr<TMapShView> owner(withPanel);
    EXPECT_FAILURE(withPanel->SetNode(node.get()), -5); // no 'WHIT'
}

TEST_F(MapShViewTest, ANewImageStartsFlippedAndAKeptMapKeepsItsFlip) {
    TMapShView* view = MakeMapView();
    ASSERT_NE(nullptr, view);
    Held<TMapShader> node(NewNode<TMapShader>('smap'));
    node->SetMap(NewColourMap());
    // The two flips are set to opposite values: vertical off shows whether a commit turns it on,
    // horizontal on shows whether a commit loses the other options.
    node->GetParams().SetFlipVertical(false);
    node->GetParams().SetFlipHorizontal(true);
    view->SetNode(node.get());
    // SetNode hands the node's own map object to the panel, so the commit that follows finds the
    // same map in both and leaves the vertical flip off.
    EXPECT_EQ(node->GetMap(), Panel(*view)->GetMap());

    view->CommitNode();
    EXPECT_FALSE(node->GetParams().IsFlippedVertically()) << "the same map keeps its flip";

    // Made by the same helper as the first map, so what marks it as new is that it is another
    // object than the node's map, not what it shows.
    TImageMap* chosen = NewColourMap();
    Panel(*view)->SetMap(chosen, nullptr, true, true);
    view->CommitNode();
    EXPECT_EQ(chosen, node->GetMap());
    EXPECT_TRUE(node->GetParams().IsFlippedVertically()) << "a new image starts flipped";
    EXPECT_TRUE(node->GetParams().IsFlippedHorizontally()) << "the other options stay";
}

TEST_F(MapShViewTest, ANodeUsedAsAValueHoldsTheGreyCopyOnceCommitted) {
    TMapShView* view = MakeMapView();
    ASSERT_NE(nullptr, view);
    Held<TMapShader> node(NewNode<TMapShader>('smap'));
    // The scalar kind is what makes the node a value here; it has to be set before the commit,
    // which then swaps the colour map for a grey one.
    node->SetValueKind(kScalarKind);
    view->SetNode(node.get());
    TImageMap* colour = NewColourMap();
    // This use also keeps the colour map alive once the node and the panel have left it, so that
    // its users can still be counted after the commit.
    colour->AddUser(this); // the test's use, to count the others
    Panel(*view)->SetMap(colour, nullptr, true, true);
    view->CommitNode();
    ASSERT_NE(nullptr, node->GetMap());
    EXPECT_TRUE(node->GetMap()->IsGrey());
    EXPECT_EQ(node->GetMap(), Panel(*view)->GetMap()) << "the panel shows the node's map";
    // The panel became a user with SetMap above; after the commit it shows the grey map instead,
    // so the count is down to the use added by the test.
    EXPECT_EQ(1, colour->CountUsers()) << "the node and the panel left the colour map";
    // Gives back the last use, so `colour` must not be touched after this line.
    TSharedImage::ReleaseUser(colour, this);
}

TEST_F(MapShViewTest, TickingTheKeyBoxMakesWhiteTransparent) {
    TMapShView* view = MakeMapView();
    ASSERT_NE(nullptr, view);
    Held<TMapShader> node(NewNode<TMapShader>('smap'));
    view->SetNode(node.get());
    EXPECT_FALSE(KeyBox(*view)->IsChecked());
    // Setting the box by itself is not what the test checks: the node is looked at after
    // CommitNode, which carries the state of the box over to it.
    KeyBox(*view)->SetChecked(true, false);
    view->CommitNode();
    EXPECT_TRUE(node->HasTransparentKey());
    EXPECT_TRUE(node->AltersOpacity());
    // The way back matters as well: a commit with the box cleared has to remove the key, and with
    // it the node's effect on opacity.
    KeyBox(*view)->SetChecked(false, false);
    view->CommitNode();
    EXPECT_FALSE(node->HasTransparentKey());
    EXPECT_FALSE(node->AltersOpacity());
}

TEST_F(MapShViewTest, ANewMapNodeWhoseImageIsNotChosenInAnEmptySocketLeavesItEmpty) {
    Held<TCompositeShaderNode> root(NewNode<TCompositeShaderNode>('scmp'));
    root->SetSubNodeByID(1, NewNode<TCompositeShaderNode>('sadd'));
    // From here on the tree is read through GetRoot() and not through `root`, so the checks see
    // the tree that the editor works on.
    fEditor.OpenShader(root.get());
    // Fetches the adder anew at each call instead of keeping a pointer, so a check made after an
    // undo sees whichever node object the tree holds then.
    const auto adderNow = [&] {
        return static_cast<TCompositeShaderNode*>(
            static_cast<TCompositeShaderNode*>(fEditor.GetRoot())->GetSubNode(1));
    };
    auto* view = MakeView<TNodeShView>(kOperatorEditorView);
    ASSERT_NE(nullptr, view);
    view->SetNode(adderNow());
    // The same operand goes by two names: the view's socket is 'LEFT', while the tree answers it
    // as sub node 1 of the adder.
    auto* left = static_cast<TShHostView*>(view->FindSubView('LEFT'));
    fEditor.SelectSocket(left, true);

    Held<TShaderNode> map(NewNode('smap'));
    fEditor.PostReplace(map.get()); // the file dialog is cancelled (no file chosen)
    // PostReplace only queues the work. The insertion, the cancelled file dialog and the removal
    // of the node have all happened when RunPosted returns.
    fEditor.RunPosted();
    EXPECT_EQ(nullptr, adderNow()->GetSubNode(1));
    EXPECT_EQ(nullptr, left->GetNode());
    // The removal is an undo step of its own: undone, the map node is back in the socket.
    ASSERT_NE(nullptr, fEditor.handler.UndoRedo(kUndoCommand));
    EXPECT_NE(nullptr, dynamic_cast<TMapShader*>(adderNow()->GetSubNode(1)));
    // The second undo takes back the insertion itself, which leaves the socket empty as it was
    // before the map node was posted.
    ASSERT_NE(nullptr, fEditor.handler.UndoRedo(kUndoCommand));
    EXPECT_EQ(nullptr, adderNow()->GetSubNode(1));
}

TEST_F(MapShViewTest, ANewMapNodeWhoseImageIsNotChosenGoesAgainAndTwoUndosBringTheOldOperandBack) {
    ShaderEditorModule* editor = &fEditor;
    Held<TCompositeShaderNode> root(NewNode<TCompositeShaderNode>('scmp'));
    auto* adder = NewNode<TCompositeShaderNode>('sadd');
    auto* value = NewNode<TValueShader>('sval');
    // A value of its own by which the old operand can be recognised after the undos.
    value->SetValue(0.5f);
    adder->SetSubNodeByID('LEFT', value);
    root->SetSubNodeByID(1, adder);
    editor->OpenShader(root.get());
    auto* view = MakeView<TNodeShView>(kOperatorEditorView);
    ASSERT_NE(nullptr, view);
    auto* rootAdder = static_cast<TCompositeShaderNode*>(
        static_cast<TCompositeShaderNode*>(editor->GetRoot())->GetSubNode(1));
    view->SetNode(rootAdder);
    KView* left = view->FindSubView('LEFT');
    editor->SelectSocket(left, true);

    Held<TShaderNode> map(NewNode('smap'));
    fEditor.PostReplace(map.get());
    fEditor.RunPosted();
    const auto adderNow = [&] {
        return static_cast<TCompositeShaderNode*>(
            static_cast<TCompositeShaderNode*>(editor->GetRoot())->GetSubNode(1));
    };
    // The socket is empty and does not hold the 0.5 value again: taking the map node out does not
    // restore what it had replaced. That is why two undos are needed below.
    EXPECT_EQ(nullptr, adderNow()->GetSubNode(1)) << "the map node went again";
    EXPECT_EQ(nullptr, static_cast<TShHostView*>(left)->GetNode());
    // The insertion and the removal are one undo step each.
    ASSERT_NE(nullptr, fEditor.handler.UndoRedo(kUndoCommand));
    // The first undo brings the map node back, this one the value node that the insertion had
    // replaced.
    ASSERT_NE(nullptr, fEditor.handler.UndoRedo(kUndoCommand));
    auto* back = dynamic_cast<TValueShader*>(adderNow()->GetSubNode(1));
    ASSERT_NE(nullptr, back);
    EXPECT_FLOAT_EQ(0.5f, back->GetConstantValue());
}

} // namespace

} // namespace TMapShViewTestFile
