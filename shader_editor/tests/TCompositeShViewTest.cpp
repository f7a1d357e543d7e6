// The complex shader's view from the program's view resource: the channel it opens on and the
// tabs of empty channels, the channel stepping with Ctrl+Tab as undoable commands, the bump panel
// of the bump channel, and shaders dropped on a channel tab.
#include "shader_editor/TCompositeShView.h"

#include "controls/AlertWithSkip.h"
#include "controls/KStaticText.h"
#include "controls/TSlider.h"
#include "foundation/KEvent.h"
#include "framework/KDialogBehavior.h"
#include "framework/KIconCache.h"
#include "framework/tests/PixelTestPlatform.h"
#include "framework/tests/ViewTestSupport.h"
#include "interfaces/ShaderDragFlavors.h"
#include "interfaces/ShadingRecord.h"
#include "shader_editor/ShEditWindowViews.h"
#include "shader_editor/TShHostView.h"
#include "shader_editor/TShaderDragSource.h"
#include "shader_editor/TValueShView.h"
#include "shader_editor/tests/NodeViewWorld.h"
#include "shading/TValueShader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TCompositeShViewTestFile {

namespace {

using shading_test::Held;
using shading_test::NewNode;

TValueShader* NewValue(float value) {
    auto* node = NewNode<TValueShader>('sval');
    node->SetValue(value);
    return node;
}

/// A complex shader with value nodes in the slots `filled` (1-based).
TComplexShader* NewShader(std::vector<int32_t> filled) {
    auto* shader = NewNode<TComplexShader>('scmp');
    for (int32_t slot : filled) shader->SetSubNodeByID(static_cast<OSType>(slot), NewValue(0.1f * slot));
    return shader;
}

/// The tab strip's arrows are icons: the icon cache is made while the pixel platform stands in
/// front (the headless one makes no pixel maps), which then steps back.
struct TIconCacheFirst {
    explicit TIconCacheFirst(KPlatform& platform) {
        SetPlatform(&pixels);
        GetIconCache();
        SetPlatform(&platform);
    }
    ~TIconCacheFirst() { FreeIconCache(); }
    pixel_test::TPixelTestPlatform pixels; // outlives the icon cache's pixel maps
};

class CompositeShViewTest : public shader_editor_test::NodeViewWorld {
protected:
    CompositeShViewTest() { fView = MakeView<TCompositeShView>(kCompositeEditorView); }
    TIconCacheFirst fIcons{fWorld.Platform()};

    /// Ctrl+Tab, with Shift when `back`.
    bool CtrlTab(bool back) {
        KEvent event(nullptr);
        event.fCharacter = 9;
        event.fCommandModifier = true;
        event.fShift = back;
        return fView->DoKeyEvent(event);
    }
    KView* Host() { return fView->FindSubView(kMainSocketId); }
    KView* Panel() { return fView->FindSubView(kBumpPanelId); }

    TCompositeShView* fView = nullptr;
};

TEST_F(CompositeShViewTest, AShaderOpensOnTheChannelLastShownElseItsFirstFilledOne) {
    ASSERT_NE(nullptr, fView);
    ASSERT_NE(nullptr, fView->GetTabs());
    struct Case {
        std::vector<int32_t> filled;
        int16_t lastShown; ///< 0: never shown
        uint32_t channel;
    };
    const Case kCases[] = {{{}, 0, 1}, {{3, 6}, 0, 4}, {{3, 6}, 32, 32}, {{1}, 128, 128}};
    for (const Case& c : kCases) {
        Held<TComplexShader> shader(NewShader(c.filled));
        if (c.lastShown) shader->SetCurrentChannel(c.lastShown, c.lastShown);
        fView->SetNode(shader.get());
        EXPECT_EQ(c.channel, fView->GetChannel()) << c.filled.size() << " " << c.lastShown;
        EXPECT_EQ(c.channel, static_cast<uint16_t>(shader->GetCurrentChannel()));
        EXPECT_EQ(shader->GetSubNode(ChannelToIndex(c.channel)), fView->GetHostedNode());
        for (int32_t index = 1; index <= 8; ++index) {
            const bool empty = std::find(c.filled.begin(), c.filled.end(), index) == c.filled.end();
            EXPECT_EQ(empty, fView->GetTabs()->GetTab(index)->dimmed) << "tab " << index;
        }
        fView->SetNode(nullptr);
    }
}

TEST_F(CompositeShViewTest, CtrlTabStepsRoundTheChannelsOneUndoStepEach) {
    ASSERT_NE(nullptr, fView);
    Held<TComplexShader> shader(NewShader({1, 8}));
    shader->SetCurrentChannel(128, 128);
    fView->SetNode(shader.get());
    ASSERT_EQ(128u, fView->GetChannel());

    EXPECT_TRUE(CtrlTab(false));
    EXPECT_EQ(1u, fView->GetChannel()) << "after the last channel the first";
    EXPECT_TRUE(CtrlTab(true));
    EXPECT_EQ(128u, fView->GetChannel()) << "before the first the last";
    ASSERT_EQ(2, fWindow->CountCommands());
    EXPECT_EQ(kChannelCommand, fWindow->GetLastCommand()->GetCommandNumber());
    EXPECT_FALSE(fWindow->GetLastCommand()->CausesChange());

    fWindow->UndoRedo(kUndoCommand);
    EXPECT_EQ(1u, fView->GetChannel());
    EXPECT_EQ(1, shader->GetCurrentChannel());
    EXPECT_EQ(shader->GetSubNode(1), fView->GetHostedNode());
    fWindow->UndoRedo(kRedoCommand);
    EXPECT_EQ(128u, fView->GetChannel());

    // The editor moved to another shader: undoing the change of the first does nothing.
    Held<TComplexShader> other(NewShader({2}));
    fView->SetNode(other.get());
    fWindow->UndoRedo(kUndoCommand);
    EXPECT_EQ(2, other->GetCurrentChannel());
    EXPECT_EQ(128, shader->GetCurrentChannel());
}

TEST_F(CompositeShViewTest, TheBumpChannelShowsTheAmplitudePanelAboveTheSocket) {
    ASSERT_NE(nullptr, fView);
    Held<TComplexShader> shader(NewShader({1, 4}));
    shader->SetAmplitude(2.0f);
    shader->SetCurrentChannel(8, 8);
    fView->SetNode(shader.get());
    KView* panel = Panel();
    ASSERT_NE(nullptr, panel);
    auto* slider = dynamic_cast<TSlider*>(panel->FindSubView(kValueSliderId));
    ASSERT_NE(nullptr, slider);
    EXPECT_NEAR(2.0, slider->GetFloatValue(), 0.01);
    EXPECT_EQ(panel->GetFrame().bottom + 1, Host()->GetFrame().top);

    slider->SetFloatValue(10.0, false);
    fView->CommitNode();
    EXPECT_NEAR(10.0f, shader->GetAmplitude(), 0.01f);

    CtrlTab(true);
    EXPECT_EQ(4u, fView->GetChannel());
    EXPECT_EQ(nullptr, Panel());
    EXPECT_EQ(0, Host()->GetFrame().top);
}

TEST_F(CompositeShViewTest, DuringAShaderDragTheViewFoundUnderThePointerBecomesTheTarget) {
    ASSERT_NE(nullptr, fView);
    Held<TComplexShader> shader(NewShader({1}));
    fView->SetNode(shader.get());
    // A view that answers itself when asked, like a tab's button, in the view's top-left corner.
    auto* button = new TChannelButton;
    button->InitView(fView, {0, 0}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
    fEditor.SetWindow(fWindow.get());
    fEditor.InstallViews(nullptr);
    fWindow->Open();                                           // only shown views are found
    const Point32 onButton = fView->LocalToSuperPoint({5, 5}); // the window is its superview
    OSType accepted = 0;
    EXPECT_EQ(button, fEditor.FindDropTarget(kShaderFlavor, onButton, accepted));
    EXPECT_EQ(kShaderFlavor, accepted);
    EXPECT_EQ(button, fEditor.GetSelectedNodeView());

    fEditor.SelectSocket(nullptr, true);
    EXPECT_EQ(button, fView->FindViewAt(kShaderFlavor, {5, 5}, nullptr));
    EXPECT_EQ(nullptr, fEditor.GetSelectedNodeView()) << "outside a drag nothing is chosen";
    fEditor.SelectSocket(nullptr, true);
    fEditor.SetWindow(nullptr);
}

TEST_F(CompositeShViewTest, TheScrollerGivesTheMainSocketTheDropTargetOfTheChannelShown) {
    ASSERT_NE(nullptr, fView);
    Held<TComplexShader> shader(NewShader({1, 2}));
    fView->SetNode(shader.get());
    auto* scroller = dynamic_cast<THostScroller*>(fView->FindSubView('SCRL'));
    ASSERT_NE(nullptr, scroller);
    auto* strip = dynamic_cast<TChannelsView*>(fView->FindSubView(kChannelStripId));
    ASSERT_NE(nullptr, strip);
    strip->SelectChannel(2);
    TShaderDragSource source(nullptr, nullptr);
    OSType chosen = 0;
    std::unique_ptr<KObject> target(scroller->MakeDropTarget({1, 1}, source.GetFlavors(), chosen));
    auto* drop = dynamic_cast<TShaderDropTarget*>(target.get());
    ASSERT_NE(nullptr, drop);
    EXPECT_EQ(kShaderNodeFlavor, chosen);
    EXPECT_EQ(2u, drop->GetChannel());
    EXPECT_EQ(fView->FindSubView(kMainSocketId), drop->GetView());

    TPointerList other;
    other.Append(reinterpret_cast<void*>(static_cast<intptr_t>('TEXT')));
    EXPECT_EQ(nullptr, scroller->MakeDropTarget({1, 1}, other, chosen)) << "no shader offered";
    delete scroller->FindSubView(kMainSocketId);
    EXPECT_EQ(nullptr, scroller->MakeDropTarget({1, 1}, source.GetFlavors(), chosen)) << "no socket";
}

// A scroller inside a socket: during a shader drag a point on the scroller beside its subviews
// chooses nothing, so the socket around it is not chosen either; a point on the inner socket
// chooses that one.
TEST_F(CompositeShViewTest, APointOnTheScrollerBesideItsSubviewsChoosesNothing) {
    auto* outer = new TShHostView;
    outer->KView::InitView(nullptr, fWindow.get(), {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    outer->SetId('LEFT');
    auto* scroller = new THostScroller;
    scroller->KView::InitView(nullptr, outer, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    auto* inner = new TShHostView;
    inner->KView::InitView(nullptr, scroller, {0, 0}, {20, 20}, kSizeKeepCurrent, kSizeKeepCurrent);
    inner->SetId(kMainSocketId);
    fEditor.SetWindow(fWindow.get());
    fEditor.InstallViews(nullptr);
    fWindow->Open(); // only shown views are found
    delete fView;    // the composite view of the fixture stands at the same place
    fView = nullptr;
    OSType accepted = 0;
    EXPECT_EQ(nullptr, fEditor.FindDropTarget(kShaderFlavor, {60, 60}, accepted));
    EXPECT_EQ(nullptr, fEditor.GetSelectedNodeView());
    EXPECT_EQ(inner, fEditor.FindDropTarget(kShaderFlavor, {5, 5}, accepted));
    fEditor.SelectSocket(nullptr, true);
    fEditor.SetWindow(nullptr);
}

TEST_F(CompositeShViewTest, AWholeShaderDroppedOnATabOffersThatChannelsNode) {
    ASSERT_NE(nullptr, fView);
    Held<TComplexShader> shader(NewShader({1}));
    fView->SetNode(shader.get());
    ShaderEditorPrefs prefs;
    fEditor.UseEditorPrefs(&prefs);
    TChannelsView* tabs = fView->GetTabs();

    // Slot 3 (bit 4) of the dropped shader holds 0.3: its copy goes into this shader's slot 3.
    Held<TComplexShader> dropped(NewShader({3}));
    std::string asked;
    AnswerNextAlert(kOKItem, [&](KWindow& alert) {
        if (auto* text = dynamic_cast<KStaticText*>(alert.FindSubView(kAlertMessageId))) {
            TString255 shown;
            text->GetText(shown);
            asked = shown.GetText();
        }
    });
    TChannelDropTarget target(tabs, 3);
    OSType flavor = kShaderNodeFlavor;
    target.Drop(nullptr, flavor, dropped.get(), kDropMove, {0, 0});
    TString255 diffuse; // the names are the process's parameter names
    TShParamsView::ChannelName(4, diffuse);
    EXPECT_EQ("Use the " + std::string(diffuse.GetText()) + " channel of the dropped shader?", asked);
    EXPECT_EQ(4u, fView->GetChannel());
    ASSERT_NE(nullptr, shader->GetSubNode(3));
    EXPECT_NE(dropped->GetSubNode(3), shader->GetSubNode(3)) << "a copy";
    EXPECT_FLOAT_EQ(0.3f, static_cast<TValueShader*>(shader->GetSubNode(3))->GetConstantValue());
    EXPECT_EQ(shader->GetSubNode(3), fView->GetHostedNode());
    EXPECT_FALSE(tabs->GetTab(3)->dimmed);
    // The channel change, then the node view's parameter change.
    ASSERT_EQ(2, fWindow->CountCommands());
    fWindow->UndoRedo(kUndoCommand);
    fWindow->UndoRedo(kUndoCommand);
    EXPECT_EQ(1u, fView->GetChannel());

    // The dropped shader's channel 6 is empty: alert 9708, nothing inserted.
    bool refused = false;
    AnswerNextAlert(kOKItem, [&](KWindow& alert) { refused = alert.FindSubView(kSkipBoxId) == nullptr; });
    TChannelDropTarget sixth(tabs, 6);
    sixth.Drop(nullptr, flavor, dropped.get(), kDropMove, {0, 0});
    EXPECT_TRUE(refused) << "alert 9708 has no check box";
    EXPECT_EQ(32u, fView->GetChannel());
    EXPECT_EQ(nullptr, shader->GetSubNode(6));
    EXPECT_TRUE(tabs->GetTab(6)->dimmed);
    fEditor.UseEditorPrefs(nullptr);
}

// A key arriving while one is handled ------------------------------------------------------------

/// The view of the test's node: when it is given its node (the channel change the first key
/// made shows it), a second Ctrl+Tab reaches the complex shader's view around it.
class TReentryView final : public TShParamsView {
public:
    void SetNode(TShaderNode* node) override {
        TShParamsView::SetNode(node);
        for (KView* view = GetSuperView(); view && node; view = view->GetSuperView())
            if (auto* composite = dynamic_cast<TCompositeShView*>(view)) {
                KEvent event(nullptr);
                event.fCharacter = 9;
                event.fCommandModifier = true;
                answers.push_back(composite->DoKeyEvent(event));
                break;
            }
    }
    static inline std::vector<bool> answers;
};
TRegisteredClass<TReentryView> gReentryViewClass("TReentryView");

constexpr int16_t kReentryViewResource = 9811;

/// A value node shown by the view above.
class TReentryNode final : public TShaderNode {
public:
    TReentryNode() : TShaderNode('tren', kReentryViewResource, kScalarKind) { SetHasOwnPreview(true); }

protected:
    TShaderNode* NewSameKind() override { return new TReentryNode; }
};

std::vector<resource_test::Resource> ReentryViewResource() {
    view_test::ViewDescription view;
    view.className = "TReentryView";
    view.id = kEditViewId;
    view.size = {20, 20};
    return {{'View', kReentryViewResource, view_test::ViewResource(view)}};
}

class CompositeKeyReentryTest : public shader_editor_test::NodeViewWorld {
protected:
    CompositeKeyReentryTest() : NodeViewWorld(ReentryViewResource()) {
        (void)gReentryViewClass.GetPosition();
        fView = MakeView<TCompositeShView>(kCompositeEditorView);
    }
    TIconCacheFirst fIcons{fWorld.Platform()};
    TCompositeShView* fView = nullptr;
};

TEST_F(CompositeKeyReentryTest, AKeyArrivingWhileOneIsHandledIsTakenAndIgnored) {
    ASSERT_NE(nullptr, fView);
    Held<TComplexShader> shader(NewShader({}));
    TShaderNode* node = new TReentryNode;
    shader->SetSubNodeByID(2, node); // the slot's
    shader->SetCurrentChannel(1, 1);
    fView->SetNode(shader.get());
    ASSERT_EQ(1u, fView->GetChannel());
    TReentryView::answers.clear();

    KEvent event(nullptr);
    event.fCharacter = 9;
    event.fCommandModifier = true;
    EXPECT_TRUE(fView->DoKeyEvent(event));
    EXPECT_EQ(std::vector<bool>{true}, TReentryView::answers) << "the second key was answered as handled";
    EXPECT_EQ(2u, fView->GetChannel()) << "and ignored: one step";
    EXPECT_EQ(1, fWindow->CountCommands());
    // Idle again: the next key steps on.
    TReentryView::answers.clear();
    EXPECT_TRUE(fView->DoKeyEvent(event));
    EXPECT_EQ(4u, fView->GetChannel());
}

} // namespace

} // namespace TCompositeShViewTestFile
