// The node views with operands and the leaf views, made from the program's view resources: the
// sockets an operator view collects and fills, a node put into a socket replacing its node in
// the tree and in the editor's history, the display depth of what a socket shows, the value and
// colour views, and the bump amplitude slider's scale.
#include "shader_editor/TComplexShView.h"

#include "controls/KGroupView.h"
#include "controls/TColorChooser.h"
#include "controls/TSlider.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/ShaderEditorRegistrations.h"
#include "shader_editor/TBumpAmplitudeSlider.h"
#include "shader_editor/TShHostView.h"
#include "shader_editor/TShaderPreview.h"
#include "shader_editor/TValueShView.h"
#include "shader_editor/tests/NodeViewWorld.h"
#include "shader_editor/tests/ShapePort.h"
#include "shading/ShaderOperators.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace TComplexShViewTestFile {

namespace {

using shading_test::Held;
using shading_test::NewNode;

TValueShader* NewValue(float value) {
    auto* node = NewNode<TValueShader>('sval');
    node->SetValue(value);
    return node;
}

float ValueOf(TShaderNode* node) {
    auto* value = dynamic_cast<TValueShader*>(node);
    return value ? value->GetConstantValue() : -1.0f;
}

/// The node views' world; sockets found by id.
class NodeViewsTest : public shader_editor_test::NodeViewWorld {
protected:
    static TShHostView* Socket(KView& view, OSType id) {
        return dynamic_cast<TShHostView*>(view.FindSubView(id));
    }
};

TEST_F(NodeViewsTest, AnOperatorViewShowsEachOperandInItsSocketAndCommitsThem) {
    auto* view = MakeView<TNodeShView>(kOperatorEditorView);
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(2u, view->GetSockets().size());
    EXPECT_EQ('LEFT', ViewIdOf(*view->GetSockets()[0]));
    EXPECT_EQ('RGHT', ViewIdOf(*view->GetSockets()[1]));

    Held<TAddShader> add(NewNode<TAddShader>('sadd'));
    add->SetSubNodeByID('LEFT', NewValue(0.25f));
    Held<TShaderNode> inner(NewNode('smul'));
    add->SetSubNodeByID('RGHT', inner.release());
    view->SetNode(add.get());
    EXPECT_EQ(add->GetSubNode(1), view->GetSubNode('LEFT'));
    EXPECT_EQ(add->GetSubNode(2), view->GetSubNode('RGHT'));
    // The operator inside a socket has sockets of its own; they are not the outer view's.
    view->CollectSockets();
    EXPECT_EQ(2u, view->GetSockets().size());

    auto* valueView = dynamic_cast<TValueShView*>(Socket(*view, 'LEFT')->FindSubView(kEditViewId));
    ASSERT_NE(nullptr, valueView);
    auto* slider = dynamic_cast<TSlider*>(valueView->FindSubView(kValueSliderId));
    ASSERT_NE(nullptr, slider);
    EXPECT_EQ(25, slider->GetValue());
    slider->SetValue(60, false);
    view->CommitNode();
    EXPECT_FLOAT_EQ(0.6f, ValueOf(add->GetSubNode(1)));
}

TEST_F(NodeViewsTest, AMixerDroppedOnAnAdderTakesItsOperandsAndItsPlace) {
    auto* view = MakeView<TNodeShView>(kOperatorEditorView);
    ASSERT_NE(nullptr, view);
    Held<TShaderNode> outer(NewNode('smul'));
    auto* adder = NewNode<TAddShader>('sadd');
    adder->SetSubNodeByID('LEFT', NewValue(0.25f));
    adder->SetSubNodeByID('RGHT', NewValue(0.75f));
    static_cast<TCompositeShaderNode*>(outer.get())->SetSubNodeByID('LEFT', adder);
    TShaderNode* placedAdder = static_cast<TCompositeShaderNode*>(outer.get())->GetSubNode(1);
    view->SetNode(outer.get());
    fEditor.PushHistory(outer.get());
    fEditor.PushHistory(placedAdder);

    Held<TShaderNode> mixer(NewNode('smix'));
    view->DoEvent(kNodeInSocketEvent, Socket(*view, 'LEFT'), mixer.get());

    auto* placed =
        dynamic_cast<TCompositeShaderNode*>(static_cast<TCompositeShaderNode*>(outer.get())->GetSubNode(1));
    ASSERT_NE(nullptr, placed);
    EXPECT_EQ('smix', placed->GetKind());
    EXPECT_FLOAT_EQ(0.25f, ValueOf(placed->GetSubNode(1)));
    EXPECT_FLOAT_EQ(0.75f, ValueOf(placed->GetSubNode(2)));
    EXPECT_EQ(nullptr, placed->GetSubNode(3));
    EXPECT_EQ(placed, view->GetSubNode('LEFT')) << "the socket shows the node in the tree";
    EXPECT_EQ(placed, fEditor.GetHistoryAt(2));
    EXPECT_EQ(placed, fEditor.GetCurrentNode());
}

TEST_F(NodeViewsTest, ASocketIdThatNamesNoOperandFails) {
    auto* view = MakeView<TNodeShView>(kOperatorEditorView);
    ASSERT_NE(nullptr, view);
    Held<TShaderNode> add(NewNode('sadd'));
    view->SetNode(add.get());
    auto* stray = new TShHostView;
    stray->SetId('none');
    view->AddSubView(stray);
    const int32_t live = TShaderNode::CountLiveNodes();
    {
        Held<TShaderNode> value(NewValue(0.5f));
        EXPECT_FAILURE(view->DoEvent(kNodeInSocketEvent, stray, value.get()), kNoSuchOperandFailure);
        EXPECT_EQ(1, value->GetRefCount()) << "the caller keeps its reference";
    }
    EXPECT_EQ(live, TShaderNode::CountLiveNodes());
}

TEST_F(NodeViewsTest, BelowTheDisplayDepthOperatorsArePreviewedAndLeavesShownInFull) {
    struct Case {
        bool overview;
        OSType kind;
        bool full;
    };
    const Case kCases[] = {
        {false, 'smul', false}, {false, 'sval', true}, {true, 'smul', true}, {true, 'sval', true}};
    for (const Case& c : kCases) {
        if (c.overview != (fEditor.GetMode() == kChannelOverviewMode))
            fEditor.DoCommand(c.overview ? kOverviewModeCommand : kRootModeCommand);
        // The window's top view (level 2) shows the node of the current level in "HOST" (3).
        auto* top = new TShParamsView;
        top->SetId(kEditViewId);
        top->SetFrame({0, 0, 300, 300}, false, false);
        fWindow->AddSubView(top);
        auto* host = new TShHostView;
        host->SetId(kMainSocketId);
        host->SetFrame({0, 0, 200, 200}, false, false);
        top->AddSubView(host);
        Held<TShaderNode> shown(NewNode('sadd'));
        top->ShowNodeInHost(host, shown.get(), ForceFullView::Yes, JustInserted::No);
        auto* view = dynamic_cast<TNodeShView*>(host->FindSubView(kEditViewId));
        ASSERT_NE(nullptr, view);

        Held<TShaderNode> dropped(NewNode(c.kind));
        view->DoEvent(kNodeInSocketEvent, Socket(*view, 'LEFT'), dropped.get());
        KView* inner = Socket(*view, 'LEFT')->FindSubView(kEditViewId);
        ASSERT_NE(nullptr, inner);
        EXPECT_EQ(c.full, dynamic_cast<TShaderPreview*>(inner) == nullptr)
            << (c.overview ? "overview " : "depth 3 ")
            << std::string(reinterpret_cast<const char*>(&c.kind), 4);
        delete top;
    }
}

TEST_F(NodeViewsTest, LeafViewsShowAndCommitTheirNodes) {
    auto* valueView = MakeView<TValueShView>(kValueEditorView);
    ASSERT_NE(nullptr, valueView);
    auto* slider = dynamic_cast<TSlider*>(valueView->FindSubView(kValueSliderId));
    ASSERT_NE(nullptr, slider);
    Held<TValueShader> value(NewNode<TValueShader>('sval'));
    slider->SetValue(40, false);
    valueView->SetNode(value.get());
    EXPECT_EQ(0, slider->GetValue()) << "a new value node shows 0";
    slider->SetValue(50, false);
    valueView->CommitNode();
    EXPECT_FLOAT_EQ(0.5f, value->GetConstantValue());

    auto* colorView = MakeView<TPlainColorShView>(kColorEditorView);
    ASSERT_NE(nullptr, colorView);
    auto* button = dynamic_cast<TColorButton*>(colorView->FindSubView(kColorButtonId));
    ASSERT_NE(nullptr, button);
    TColor green;
    green.SetRGB(0, 1, 0);
    button->SetColor(green, false, false);
    Held<TPlainColorShader> colour(NewNode<TPlainColorShader>('sclr'));
    colorView->SetNode(colour.get());
    TColor shown;
    button->GetColor(shown);
    TColor red;
    red.SetRGB(1, 0, 0);
    EXPECT_TRUE(shown.Equals(red)) << "a new colour node shows red";
    colorView->CommitNode();
    EXPECT_TRUE(colour->GetConstantColor().Equals(red));
}

TEST_F(NodeViewsTest, AMouseDownGivesTheColourWindowTheButtonWhoseChangesCommitToTheNode) {
    struct ColourWindowGoes {
        ~ColourWindowGoes() { delete GetColorWindow(); }
    } colourWindowGoes; // the first framable button made it
    auto* first = MakeView<TPlainColorShView>(kColorEditorView);
    auto* second = MakeView<TPlainColorShView>(kColorEditorView);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    auto* button = dynamic_cast<TFramableColorButton*>(second->FindSubView(kColorButtonId));
    ASSERT_NE(nullptr, button) << "the colour window edits only framable buttons";
    ASSERT_NE(nullptr, GetColorWindow());
    EXPECT_EQ(first->FindSubView(kColorButtonId), GetCurrentColorButton()) << "the first made is current";
    Held<TPlainColorShader> colour(NewNode<TPlainColorShader>('sclr'));
    second->SetNode(colour.get());

    KEvent event(nullptr);
    second->DoMouseDown({2, 2}, event, nullptr);
    EXPECT_EQ(button, GetCurrentColorButton());

    // A colour chosen in the colour window reaches the node as one parameter command.
    auto* chooser = dynamic_cast<TBlindColorChooser*>(GetColorWindow()->FindSubView(kColorWindowChooserId));
    ASSERT_NE(nullptr, chooser);
    TColor blue;
    blue.SetRGB(0, 0, 1);
    chooser->SetColor(blue, false, false);
    const int32_t before = fWindow->CountCommands();
    chooser->DoEvent(kColorChangedEvent, nullptr, nullptr);
    EXPECT_TRUE(colour->GetConstantColor().Equals(blue));
    EXPECT_EQ(before + 1, fWindow->CountCommands());
    fWindow->UndoRedo(kUndoCommand);
    TColor red;
    red.SetRGB(1, 0, 0);
    EXPECT_TRUE(colour->GetConstantColor().Equals(red)) << "one undo step";
}

// The colour window edits the current button: given a node, that button shows the node's colour
// there too, also when it became current before it had a node (the first button made does).
TEST_F(NodeViewsTest, TheColourWindowShowsTheNodeOfItsCurrentButton) {
    struct ColourWindowGoes {
        ~ColourWindowGoes() { delete GetColorWindow(); }
    } colourWindowGoes;
    auto* view = MakeView<TPlainColorShView>(kColorEditorView);
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, GetColorWindow());
    ASSERT_EQ(view->FindSubView(kColorButtonId), GetCurrentColorButton());
    auto* chooser = dynamic_cast<TBlindColorChooser*>(GetColorWindow()->FindSubView(kColorWindowChooserId));
    ASSERT_NE(nullptr, chooser);

    Held<TPlainColorShader> colour(NewNode<TPlainColorShader>('sclr'));
    TColor white;
    white.SetRGB(1, 1, 1);
    colour->SetColor(white);
    view->SetNode(colour.get());
    TColor shown;
    chooser->GetColor(shown, true);
    EXPECT_TRUE(shown.Equals(white)) << "the window's sliders hold the node's colour";
    EXPECT_EQ(view->FindSubView(kColorButtonId), chooser->GetSample());

    // A change in the window, undone, puts the node's colour back in the window as well.
    TColor green;
    green.SetRGB(0, 1, 0);
    chooser->SetColor(green, false, false);
    chooser->DoEvent(kColorChangedEvent, nullptr, nullptr);
    ASSERT_TRUE(colour->GetConstantColor().Equals(green));
    fWindow->UndoRedo(kUndoCommand);
    EXPECT_TRUE(colour->GetConstantColor().Equals(white));
    chooser->GetColor(shown, true);
    EXPECT_TRUE(shown.Equals(white)) << "undone in the window too";
}

TEST(TBumpAmplitudeSlider, MapsPositionsAndAmplitudesOnItsScale) {
    TBumpAmplitudeSlider slider;
    slider.SetReferenceValue(kSliderTwoDecimals);
    slider.SetRange(-65536, 65536);
    struct Case {
        int32_t position, amplitude;
    };
    // Position to amplitude.
    for (const Case& c : {Case{32768, 65536}, Case{65536, 6553600}, Case{-65536, 0}, Case{0, 656}}) {
        slider.TSlider::SetValue(c.position, false);
        EXPECT_EQ(c.amplitude, slider.GetValue()) << c.position;
    }
    // Amplitude to position (6553 about 0.1: half a scale below the middle).
    for (const Case& c : {Case{32768, 65536}, Case{16384, 6553}, Case{-65536, 0}, Case{65536, 6553600}}) {
        slider.SetValue(c.amplitude, false);
        EXPECT_EQ(c.position, slider.GetPosition()) << c.amplitude;
    }
    // Another kind takes one decade each way.
    slider.SetReferenceValue(0);
    slider.TSlider::SetValue(65536, false);
    EXPECT_EQ(655360, slider.GetValue());
}

} // namespace

} // namespace TComplexShViewTestFile

namespace TComplexShViewTestFile {

namespace {

TEST_F(NodeViewsTest, AValueDroppedOnAWholeShaderOperandOfTheGlobalMixerArrivesWrapped) {
    auto* view = MakeView<TComplexShView>(kGlobalMixerEditorView);
    ASSERT_NE(nullptr, view);
    Held<TShaderNode> mixer(NewNode('sgmx'));
    view->SetNode(mixer.get());
    EXPECT_EQ(kGlobalMixerEditorView, mixer->GetEditorViewID()) << "the mixer's own view again";
    auto* inner = dynamic_cast<TSubNodeShView*>(view->FindSubView(kMainSocketId)->FindSubView(kEditViewId));
    ASSERT_NE(nullptr, inner) << "the mixer itself in its socket";
    ASSERT_EQ(3u, inner->GetSockets().size());

    Held<TValueShader> value(NewValue(0.4f));
    value->SetChannel(kDiffuseChannel);
    inner->DoEvent(kNodeInSocketEvent, Socket(*inner, 'LEFT'), value.get());
    auto* wrapper =
        dynamic_cast<TComplexShader*>(static_cast<TCompositeShaderNode*>(mixer.get())->GetSubNode(1));
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(int16_t(kDiffuseChannel), wrapper->GetSecondChannel()) << "it opens on the value's channel";
    EXPECT_FLOAT_EQ(0.4f, ValueOf(wrapper->GetSubNode(ChannelToIndex(kDiffuseChannel))));
    for (int32_t index = 1; index <= 8; ++index)
        if (index != ChannelToIndex(kDiffuseChannel)) EXPECT_EQ(nullptr, wrapper->GetSubNode(index)) << index;

    // The mix factor wants a value: taken as it is.
    Held<TValueShader> mix(NewValue(0.5f));
    inner->DoEvent(kNodeInSocketEvent, Socket(*inner, 'MIX '), mix.get());
    EXPECT_EQ('sval', static_cast<TCompositeShaderNode*>(mixer.get())->GetSubNode(3)->GetKind());
}

} // namespace

} // namespace TComplexShViewTestFile

namespace TComplexShViewTestFile {

namespace {

/// The editor's root is a complex shader whose colour channel holds an adder of a multiplier
/// ("LEFT", a preview at level 4) and a value ("RGHT", in full); the adder's view is the node
/// of the tree editor's "HOST" (level 3), at the origin of the window and the screen.
class TriangleTest : public NodeViewsTest {
protected:
    TriangleTest() {
        auto* adder = NewNode<TCompositeShaderNode>('sadd');
        adder->SetSubNodeByID('LEFT', NewNode('smul'));
        adder->SetSubNodeByID('RGHT', NewValue(0.5f));
        fRoot.Reset(NewNode<TCompositeShaderNode>('scmp'));
        fRoot->SetSubNodeByID(1, adder);
        fEditor.OpenShader(fRoot.get());
        auto* top = new TShParamsView;
        top->SetId(kEditViewId);
        top->SetFrame({0, 0, 300, 300}, false, false);
        fWindow->AddSubView(top);
        auto* host = new TShHostView;
        host->SetId(kMainSocketId);
        host->SetFrame({0, 0, 200, 200}, false, false);
        top->AddSubView(host);
        top->ShowNodeInHost(host, fRoot->GetSubNode(1), ForceFullView::Yes, JustInserted::No);
        fView = dynamic_cast<TNodeShView*>(host->FindSubView(kEditViewId));
    }
    /// A click at `point` of the adder's view, released with the mouse at `release` (screen).
    void Click(Point32 point, Point16 release) {
        fWorld.Platform().SetMouse(release);
        fWorld.Platform().SetButtonsDown(false, false);
        KEvent event(nullptr);
        fView->HandleMouseDown(point, event, nullptr);
    }

    Held<TCompositeShaderNode> fRoot;
    TNodeShView* fView = nullptr;
};

TEST_F(TriangleTest, TheOpenTriangleGoesIntoAPreviewedOperandWhenReleasedInside) {
    ASSERT_NE(nullptr, fView);
    auto* left = Socket(*fView, 'LEFT');
    ASSERT_FALSE(left->IsShowingFullView());
    // The socket's top centre: (v 35, h 30).
    Click({35, 30}, {200, 300});
    EXPECT_EQ(1, fEditor.CountHistory()) << "released outside";
    Click({35, 30}, {31, 36});
    ASSERT_EQ(2, fEditor.CountHistory());
    EXPECT_EQ(left->GetNode(), fEditor.GetCurrentNode());

    // The up triangle (h 64, v 0..5) goes one level up; at the first level it only refreshes.
    const int32_t h = fView->GetSize().h / 2 - 1;
    Click({3, h}, {int16_t(h), 3});
    EXPECT_EQ(1, fEditor.CountHistory());
    Click({3, h}, {int16_t(h), 3});
    EXPECT_EQ(1, fEditor.CountHistory());
    EXPECT_EQ(fRoot.get(), fEditor.GetCurrentNode());
}

TEST_F(TriangleTest, TheTreeIsDrawnWithItsKnobsStemAndLabel) {
    ASSERT_NE(nullptr, fView);
    const auto draw = [&] {
        auto port = std::make_unique<shader_editor_test::TShapePort>();
        TNodeShAdorner::DrawTree(*port, *fView);
        return port;
    };
    // Anchor (v 5, h = half the width): at the first level a square; the full value view's knob
    // a square, the previewed multiplier's a triangle; connectors with the 2-pixel pen; an oval
    // label.
    const int h = fView->GetSize().h / 2;
    const auto at = [](int a, int b) { return std::to_string(a) + "," + std::to_string(b); };
    auto firstPort = draw();
    const shader_editor_test::TShapePort& first = *firstPort;
    EXPECT_TRUE(first.Has("SetPen 2 0"));
    EXPECT_TRUE(first.Has("FrameRect 3 " + std::to_string(h - 2) + " 7 " + std::to_string(h + 2)))
        << "the stem's square";
    EXPECT_TRUE(first.Has("Polyline 25,33 35,33 30,38 25,33")) << "LEFT's triangle";
    EXPECT_TRUE(first.Has("FrameRect 33 98 37 102")) << "RGHT's square";
    EXPECT_FALSE(first.Has("Polyline " + at(h - 5, 5))) << "no up triangle at the first level";
    // The connectors: from the junction (v 20) across to each socket's top centre and down.
    EXPECT_TRUE(first.Has("Line " + at(h, 20) + " 30,20"));
    EXPECT_TRUE(first.Has("Line 30,20 30,35"));
    EXPECT_TRUE(first.Has("Line " + at(h, 5) + " " + at(h, 10))) << "the stem, to 10 above the junction";
    // The label: an oval of half-width the name's (20) and half-height 10 around v 19.
    EXPECT_TRUE(first.Has("FrameOval 9 " + std::to_string(h - 20) + " 29 " + std::to_string(h + 20)));

    fEditor.PushHistory(fRoot->GetSubNode(1));
    auto deeperPort = draw();
    const shader_editor_test::TShapePort& deeper = *deeperPort;
    EXPECT_TRUE(deeper.Has("Polyline " + at(h - 5, 5) + " " + at(h + 5, 5) + " " + at(h, 0)))
        << "the up triangle";
    EXPECT_FALSE(deeper.Has("FrameRect 3 " + std::to_string(h - 2)));
}

} // namespace

} // namespace TComplexShViewTestFile

namespace TComplexShViewTestFile {

namespace {

TEST_F(NodeViewsTest, AskInsertAnswersTheClustersChoice) {
    auto* view = MakeView<TNodeShView>(kOperatorEditorView);
    ASSERT_NE(nullptr, view);
    struct Case {
        OSType choice;
        OSType item;
        bool insert;
    };
    for (const Case& c : {Case{kInsertChoice, kOKItem, true}, Case{'RPLC', kOKItem, false}}) {
        AnswerNextAlert(c.item, [&](KWindow& dialog) {
            if (auto* cluster = dynamic_cast<KGroupView*>(dialog.FindSubView(kInsertClusterId)))
                cluster->SelectById(c.choice);
        });
        EXPECT_EQ(c.insert, view->AskInsert());
        EXPECT_EQ(nullptr, fWorld.Platform().GetFrontWindow()) << "the dialog is closed";
    }
}

} // namespace

} // namespace TComplexShViewTestFile
