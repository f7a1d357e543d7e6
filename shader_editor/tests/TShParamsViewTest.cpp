// The node views with sockets: the nesting count, which view a socket shows by the display
// depth, which nodes a socket takes and when it asks, and the undoable parameter command.
#include "shader_editor/TShParamsView.h"

#include "controls/AlertWithSkip.h"
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KDrawer.h"
#include "framework/KWindow.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/ViewTestSupport.h"
#include "framework/tests/WindowTestSupport.h"
#include "interfaces/ShadingRecord.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/ShaderEditorRegistrations.h"
#include "shader_editor/TShaderParamsCommand.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace TShParamsViewTestFile {

namespace {

using shading_test::Held;
using shading_test::ShadingEnvironment;
using view_test::ViewDescription;

/// The fixture's full node view and the placeholder's root id.
constexpr int16_t kNodeViewResource = 9800;
// Differs from the full view's kEditViewId, so the id of a socket's subview tells which of the two
// views was chosen.
constexpr OSType kPlaceholderRootId = 'PLAC';

// Builds the two views a socket can show: the full view that TTestNode names as its editor view,
// with one socket "LEFT" in it, and the placeholder that stands in for a node nested too deep.
std::vector<resource_test::Resource> ViewFixtures() {
    ViewDescription nodeView;
    nodeView.className = "TShParamsView";
    nodeView.id = kEditViewId;
    nodeView.size = {40, 40};
    ViewDescription socket;
    socket.id = 'LEFT';
    socket.size = {30, 30};
    nodeView.subviews.push_back(socket);
    ViewDescription placeholder;
    placeholder.className = "TShaderView";
    placeholder.id = kPlaceholderRootId;
    placeholder.size = {32, 32};
    return {{'View', kNodeViewResource, view_test::ViewResource(nodeView)},
            {'View', kPlaceholderViewId, view_test::ViewResource(placeholder)}};
}

/// A node of the kinds the test gives: the kind it produces, the kind its sockets want, own
/// preview, constant over the surface. Its editor view is the fixture's.
class TTestNode final : public TShaderNode {
public:
    explicit TTestNode(uint32_t produces, uint32_t wants = kScalarKind, bool ownPreview = false,
                       bool constant = true)
        : TShaderNode('tnod', kNodeViewResource, produces), fWants(wants), fConstant(constant) {
        SetHasOwnPreview(ownPreview);
    }
    // Ignores the socket's id, so one `wants` value sets the kind for all sockets of the node.
    uint32_t GetOperandKind(OSType) override { return fWants; }
    // The base class fills in the dependencies first; clearing `constant` before that call could
    // be undone by it.
    void DependsOnShElem(ShElemDependencies& dependencies) override {
        TShaderNode::DependsOnShElem(dependencies);
        if (!fConstant) dependencies.constant = 0;
    }
    void SetChannelBit(uint32_t channel) { StoreChannel(channel); }

protected:
    // Hands the node's flags back in as `produces` and repeats the other three settings, so the
    // new node answers the kind, preview and constancy questions as this one does.
    TShaderNode* NewSameKind() override {
        return new TTestNode(GetShadingFlags(), fWants, HasOwnPreview(), fConstant);
    }

private:
    uint32_t fWants;
    bool fConstant;
};

/// A node view that answers the alerts as the test's user does (ticking "SKIP" when told) and
/// records them; a set skip flag answers through the view's own rule.
class TAskingView final : public TShParamsView {
public:
    // A flag that is already set goes to the base class and is not recorded, so `asked` counts
    // only the questions a user would really see. Otherwise the flag is written whatever the
    // answer is: 1 with `tick`, else 0.
    bool ConfirmAlert(int16_t alertId, int16_t* skipFlag) override {
        if (skipFlag && *skipFlag) return TShParamsView::ConfirmAlert(alertId, skipFlag);
        asked.push_back(alertId);
        if (skipFlag) *skipFlag = tick ? 1 : 0;
        return answer;
    }
    // Replaces the channel the view would find for itself, so a test can set it without building a
    // shader around the node.
    uint32_t GetChannel() override { return channel; }

    std::vector<int16_t> asked;
    bool answer = true;
    bool tick = false;
    uint32_t channel = 0;
};

/// A view made in code with a frame in pixels.
template <class View = KView>
View* NewFramed(KView* superview, const Rect32& frame, OSType id = kBlankId) {
    // Same ownership as in the other tests: a superview takes the view over, and a view made with
    // nullptr belongs to the caller.
    auto* view = new View;
    view->SetId(id);
    view->SetFrame(frame, false, false);
    if (superview) superview->AddSubView(view);
    return view;
}

class ShParamsViewTest : public ::testing::Test {
protected:
    // The view resources come with the environment and the view classes are registered here,
    // before a test body runs; showing a node needs both, since its view is made from a resource
    // that names its class.
    ShParamsViewTest() : fShading(shading_test::AnimationEnvironment::Engine::None, ViewFixtures()) {
        RegisterShaderEditorViewClasses();
        // The editor works on the fixture's own preferences, so a test can read the skip flag from
        // fPrefs and no flag carries over to the next test.
        fEditor.UseEditorPrefs(&fPrefs);
    }

    // Declared ahead of the editor so that it is constructed before it and destroyed after it.
    ShadingEnvironment fShading;
    ShaderEditorModule fEditor;
    ShaderEditorPrefs fPrefs;
};

// The count is one more than the number of node views on the way up: the view directly under the
// window answers 2 and the one inside it 3. The plain host view between them adds nothing.
TEST_F(ShParamsViewTest, NodeViewsCountThemselvesUpToTheWindow) {
    std::unique_ptr<KView> window(NewFramed(nullptr, {0, 0, 200, 200}));
    auto* top = NewFramed<TShParamsView>(window.get(), {0, 0, 100, 100}, kEditViewId);
    KView* host = NewFramed(top, {10, 10, 90, 90}, 'HOST');
    Held<> node(new TTestNode(kColorKind));
    top->ShowNodeInHost(host, node.get(), ForceFullView::Yes, JustInserted::No);

    // Subviews are numbered from 1, so this is the host's first and only child.
    auto* inner = dynamic_cast<TShaderView*>(host->GetSubView(1));
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(node.get(), inner->GetNode());
    EXPECT_EQ(2, top->CountNodeViews());
    EXPECT_EQ(3, inner->CountNodeViews());
}

TEST_F(ShParamsViewTest, SocketsShowNodesInFullWithinTheDisplayDepth) {
    struct Case {
        int32_t level, depth;
        bool ownPreview;
        ForceFullView force;
        bool full;
    };
    // A node is shown in full when the owner's level is below the depth (2 < 3), when it has its
    // own preview, or when full view is forced; at level 3 with depth 3 and neither of these it
    // gets the placeholder. The row with depth 99 must stay last, because it switches the shared
    // editor to the overview mode and the loop never switches it back.
    const Case kCases[] = {{3, 3, false, ForceFullView::No, false},
                           {3, 3, true, ForceFullView::No, true},
                           {3, 3, false, ForceFullView::Yes, true},
                           {2, 3, false, ForceFullView::No, true},
                           {4, 99, false, ForceFullView::No, true}};
    for (const Case& c : kCases) {
        if (c.depth == kChannelOverviewMode) fEditor.DoCommand(kOverviewModeCommand);
        ASSERT_EQ(c.depth, fEditor.GetMode());
        // Nested node views until the view that owns the socket is at the case's level.
        std::unique_ptr<KView> window(NewFramed(nullptr, {0, 0, 400, 400}));
        KView* parent = window.get();
        TShParamsView* owner = nullptr;
        // Starts at 2 because a single node view under the window already counts as 2; level 4
        // therefore builds three nested owners. Afterwards `owner` is the innermost node view and
        // `parent` is the host inside it, where the node goes.
        for (int32_t level = 2; level <= c.level; ++level) {
            owner = NewFramed<TShParamsView>(parent, {0, 0, 300, 300}, kEditViewId);
            parent = NewFramed(owner, {0, 0, 200, 200}, 'HOST');
        }
        // Checks the nesting itself first, so that a wrong count is not mistaken for a wrong
        // choice of view.
        ASSERT_EQ(c.level, owner->CountNodeViews());
        Held<> node(new TTestNode(kColorKind, kScalarKind, c.ownPreview));
        owner->ShowNodeInHost(parent, node.get(), c.force, JustInserted::No);

        ASSERT_EQ(1, parent->CountSubViews());
        EXPECT_EQ(c.full ? kEditViewId : kPlaceholderRootId, ViewIdOf(*parent->GetSubView(1)))
            << c.level << " " << c.depth << " " << c.ownPreview;
    }
}

TEST_F(ShParamsViewTest, PlaceholderSocketsGetAWhiteBackgroundOnlyOnANonWhiteUI) {
    // Held for the whole test, because the loop overwrites the face colour in defaults that other
    // tests share.
    TSavedUIDefaults saved;
    struct Case {
        RGBColor16 face;
        bool white;
    };
    // The rows put the limit at 0xFF00 for a component: three components of 0xFF00 still pass as
    // white, while green alone at 0xFEFF, one less, is enough to call for the background.
    const Case kCases[] = {{{0xFFFF, 0xFFFF, 0xFFFF}, false},
                           {{0xFF00, 0xFF00, 0xFF00}, false},
                           {{0xFFFF, 0xFEFF, 0xFFFF}, true},
                           {{0xC0C0, 0xC0C0, 0xC0C0}, true}};
    for (const Case& c : kCases) {
        // Set before the node is shown, since the background is looked for right after
        // ShowNodeInHost and nothing is drawn in between.
        GetUIDefaults().faceColor = c.face;
        std::unique_ptr<KView> window(NewFramed(nullptr, {0, 0, 400, 400}));
        auto* top = NewFramed<TShParamsView>(window.get(), {0, 0, 300, 300}, kEditViewId);
        // Two node views below the window make level 3, which equals the editor's starting depth
        // of 3; without that the node would be shown in full and there would be no placeholder to
        // test.
        auto* level3 =
            NewFramed<TShParamsView>(NewFramed(top, {0, 0, 200, 200}, 'HOST'), {0, 0, 100, 100}, kEditViewId);
        KView* socket = NewFramed(level3, {0, 0, 50, 50}, 'LEFT');
        Held<> node(new TTestNode(kColorKind));
        level3->ShowNodeInHost(socket, node.get(), ForceFullView::No, JustInserted::No);
        ASSERT_EQ(kPlaceholderRootId, ViewIdOf(*socket->GetSubView(1)));
        EXPECT_EQ(c.white, socket->FindDrawer('eras') != nullptr) << c.face.green;
    }
}

TEST_F(ShParamsViewTest, ASocketGivenNoNodeIsLeftEmpty) {
    std::unique_ptr<KView> window(NewFramed(nullptr, {0, 0, 400, 400}));
    auto* top = NewFramed<TShParamsView>(window.get(), {0, 0, 300, 300}, kEditViewId);
    KView* socket = NewFramed(top, {0, 0, 200, 200}, 'HOST');
    Held<> node(new TTestNode(kColorKind));
    top->SetSubNode('HOST', node.get(), ForceFullView::Yes);
    EXPECT_EQ(node.get(), top->GetSubNode('HOST'));
    KView* old = socket->GetSubView(1);
    ASSERT_NE(nullptr, old);

    // Setting null takes the old node's view out of the socket as well. An empty socket then
    // answers null, whereas a socket id that does not exist fails with -5.
    top->SetSubNode('HOST', nullptr, ForceFullView::Yes);
    EXPECT_EQ(0, socket->CountSubViews());
    EXPECT_EQ(nullptr, top->GetSubNode('HOST'));
    // A socket that is not there fails.
    EXPECT_FAILURE(top->GetSubNode('none'), -5);
    EXPECT_FAILURE(top->SetSubNode('none', node.get(), ForceFullView::No), -5);
}

TEST_F(ShParamsViewTest, SocketsTakeNodesOfTheirKindAndAskForOthers) {
    std::unique_ptr<KView> window(NewFramed(nullptr, {0, 0, 400, 400}));
    auto* edit = NewFramed<TAskingView>(window.get(), {0, 0, 300, 300}, kEditViewId);

    struct Case {
        uint32_t wanted, offered;
        uint32_t channel;
        bool constant;
        OSType socket;
        int16_t alert; ///< 0: accepted without asking
    };
    // A mismatch of kinds asks with the alert of the wanted kind. Three rows show mismatches that
    // pass unasked: a scalar for a channel socket, a scalar that varies over the surface for a
    // vector socket, and anything put to kIgnoreKindSocket. The same scalar, when constant, does
    // raise the vector alert.
    const Case kCases[] = {
        {kScalarKind, kColorKind, 0, true, 'LEFT', kValueSocketAlert},
        {kScalarKind, kVectorKind, 0, true, 'LEFT', kValueSocketAlert},
        {kColorKind, kVectorKind, 0, true, 'LEFT', kColorSocketAlert},
        {kChannelKind, kScalarKind, kSpecularChannel, true, 'LEFT', 0}, // the slot takes 3
        {kVectorKind, kScalarKind, 0, true, 'LEFT', kVectorSocketAlert},
        {kVectorKind, kScalarKind, 0, false, 'LEFT', 0},
        {kScalarKind, kColorKind, 0, true, kIgnoreKindSocket, 0},
        {kColorKind, kColorKind, 0, true, 'LEFT', 0},
    };
    for (const Case& c : kCases) {
        Held<> owner(new TTestNode(kColorKind, c.wanted));
        auto* view = NewFramed<TAskingView>(edit, {0, 0, 100, 100});
        view->channel = c.channel;
        view->SetNode(owner.get());
        Held<> offered(new TTestNode(c.offered, kScalarKind, false, c.constant));
        TShaderNode* node = offered.get();
        // The view's scripted answer is yes, so acceptance is expected in every row; what tells
        // the rows apart is the list of alerts below.
        EXPECT_TRUE(view->CanAcceptNode(c.socket, node));
        EXPECT_EQ(c.alert ? std::vector<int16_t>{c.alert} : std::vector<int16_t>{}, view->asked)
            << c.wanted << " " << c.offered << " " << c.socket;
        // The view is deleted while its node is still held, as `owner` lets go only at the end of
        // the loop body. It also leaves the enclosing view empty for the next row.
        delete view;
    }
}

TEST_F(ShParamsViewTest, TickingSkipSilencesTheValueAndColourAlerts) {
    std::unique_ptr<KView> window(NewFramed(nullptr, {0, 0, 400, 400}));
    auto* edit = NewFramed<TAskingView>(window.get(), {0, 0, 300, 300}, kEditViewId);
    auto* view = NewFramed<TAskingView>(edit, {0, 0, 100, 100});
    Held<> valueOwner(new TTestNode(kColorKind, kScalarKind));
    Held<> colour(new TTestNode(kColorKind));
    TShaderNode* node = colour.get();

    view->SetNode(valueOwner.get());
    // A refusal without a tick: the node is turned down and the preference stays 0, so the same
    // offer is asked about again.
    view->answer = false;
    EXPECT_FALSE(view->CanAcceptNode('LEFT', node));
    EXPECT_EQ(0, fPrefs.dontAskReplace);
    view->answer = true;
    view->tick = true;
    EXPECT_TRUE(view->CanAcceptNode('LEFT', node));
    EXPECT_EQ(1, fPrefs.dontAskReplace);
    ASSERT_EQ(2u, view->asked.size());

    // Value for colour and vector for colour now pass without a question.
    EXPECT_TRUE(view->CanAcceptNode('LEFT', node));
    // One flag covers both alerts: it was set by a colour offered to a value socket, and it now
    // also silences a vector offered to a colour socket. The count of questions stays at 2.
    Held<> colourOwner(new TTestNode(kColorKind, kColorKind));
    Held<> vector(new TTestNode(kVectorKind));
    node = vector.get();
    view->SetNode(colourOwner.get());
    EXPECT_TRUE(view->CanAcceptNode('LEFT', node));
    EXPECT_EQ(2u, view->asked.size());
}

TEST_F(ShParamsViewTest, TheEnclosingEditViewsRefusalIsTheAnswer) {
    std::unique_ptr<KView> window(NewFramed(nullptr, {0, 0, 400, 400}));
    auto* edit = NewFramed<TAskingView>(window.get(), {0, 0, 300, 300}, kEditViewId);
    // The outer node wants a scalar on purpose: an ordinary kind test there would ask about the
    // colour node. As the scripted answer is yes, only the empty `asked` list proves that no such
    // test was made.
    Held<> editNode(new TTestNode(kColorKind, kScalarKind));
    edit->SetNode(editNode.get());
    auto* view = NewFramed<TAskingView>(edit, {0, 0, 100, 100});
    Held<> owner(new TTestNode(kColorKind, kColorKind));
    view->SetNode(owner.get());
    Held<> colour(new TTestNode(kColorKind));
    TShaderNode* node = colour.get();
    // The outer view is asked with "igno": no kind test, so it takes the colour node.
    EXPECT_TRUE(view->CanAcceptNode('LEFT', node));
    EXPECT_TRUE(edit->asked.empty());
}

// Channel names ----------------------------------------------------------------------------------

/// A node view of the test's channel.
class TChannelView final : public TShParamsView {
public:
    uint32_t GetChannel() override { return channel; }
    uint32_t channel = 0;
};

// The channel names from the program's parameter names, and a value socket of the specular
// channel asking with "Specular" for ^0. Answers 0, or the number of the step that went wrong
// (said on the error output).
int ChannelNamesUnderTheProgramsResources() {
    // Sets up a window world, the controls, an application context and the program's resource
    // file, in that order before the first name is asked for; a name read earlier would come from
    // other resources and stay for the life of the process.
    window_test::TWindowWorld world;
    world.Platform().SetPortMaker([] { return new THeadlessPort; });
    RegisterStandardControls();
    InitAppContext(new KAppContext);
    GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
    struct Case {
        uint32_t channel;
        const char* name;
    };
    // A single bit among the lowest eight names its parameter; where there is no such name the
    // bit's position counted from 1 is used, so 64, which is 1 << 6, gives "Channel 7". No bit,
    // several bits (3) or a bit beyond the eighth (256) give the bare "Channel".
    const Case kCases[] = {{1, "Colour"},      {2, "Specular"},      {4, "Diffuse"},    {8, "Bump"},
                           {16, "Reflection"}, {32, "Transparency"}, {64, "Channel 7"}, {128, "Channel 8"},
                           {0, "Channel"},     {3, "Channel"},       {256, "Channel"}};
    // Starts at 1 so that 0 can mean success: a wrong name returns 1 to 11, its row in the table,
    // and a wrong alert returns 12.
    int step = 1;
    for (const Case& c : kCases) {
        TString255 name;
        TShParamsView::ChannelName(c.channel, name);
        if (std::string(name.GetText()) != c.name) {
            std::fprintf(stderr, "channel %u: \"%s\"\n", c.channel, name.GetText());
            return step;
        }
        ++step;
    }

    // A colour node offered to a value socket: alert 9706 with the view's channel name.
    std::string message;
    // Posted before CanAcceptNode is called, because that call waits in the alert until it is
    // dismissed. The event runs during that wait, copies the message and answers OK. If no window
    // is in front, the message stays empty and the comparison below fails.
    world.Application().PostEvent(new window_test::TTestEvent([&] {
        KWindow* alert = world.Platform().GetFrontWindow();
        if (!alert) return;
        if (auto* text = dynamic_cast<KStaticText*>(alert->FindSubView(kAlertMessageId))) {
            TString255 shown;
            text->GetText(shown);
            message = shown.GetText();
        }
        alert->DismissDialog(kOKItem, false);
    }));
    // This view overrides only the channel, so the real alert comes up; TAskingView would answer
    // without showing one.
    TChannelView view;
    view.channel = kSpecularChannel;
    Held<> owner(new TTestNode(kColorKind, kScalarKind));
    view.SetNode(owner.get());
    Held<> colour(new TTestNode(kColorKind));
    TShaderNode* offered = colour.get();
    const bool accepted = view.CanAcceptNode('LEFT', offered);
    if (!accepted || message != "The Specular socket wants a value. Use the colour or vector as a value?") {
        std::fprintf(stderr, "accepted %d, message \"%s\"\n", accepted, message.c_str());
        return step;
    }
    FreeAppContext();
    return 0;
}

TEST(TShParamsView, ChannelNamesAreTheProgramsParameterNames) {
    // In a process of its own: the parameter names are read once per process, from the resources
    // in front when first asked (the other tests' chains hold a short list of their own).
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The "threadsafe" style runs the test program afresh for the child instead of only forking,
    // so names already read in this process are not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(ChannelNamesUnderTheProgramsResources()), testing::ExitedWithCode(0), "");
    // The flag is global to the test program, so the former style is put back for the tests that
    // follow.
    GTEST_FLAG_SET(death_test_style, style);
}

// The parameter command --------------------------------------------------------------------------

/// A value node view whose "slider" is a number of the test.
class TSliderView final : public TShParamsView {
public:
    // Loads the control from the node, as CommitNode does the reverse. Undo relies on this path to
    // show the restored value. A null node leaves the slider as it was.
    void SetNode(TShaderNode* node) override {
        TShParamsView::SetNode(node);
        if (node) slider = static_cast<TValueShader*>(node)->GetConstantValue();
    }
    void CommitNode() override {
        if (fNode) static_cast<TValueShader*>(fNode)->SetValue(slider);
    }
    float slider = 0;
};

class ShaderParamsCommandTest : public ShParamsViewTest {
protected:
    ShaderParamsCommandTest() : fWindow(view_test::NewShownWindow(200, 200)) {
        fView = NewFramed<TSliderView>(fWindow.get(), {0, 0, 100, 100}, kEditViewId);
        auto* value = shading_test::NewNode<TValueShader>('sval');
        // Set before the view gets the node, so that node and slider both start at 0.25, the value
        // the undo tests come back to.
        value->SetValue(0.25f);
        fNode.Reset(value);
        fView->SetNode(fNode.get());
    }
    float Value() { return static_cast<TValueShader*>(fNode.get())->GetConstantValue(); }
    /// The slider moves to `value` and tells its view.
    void Slide(float value) {
        // Moving the slider alone leaves the node untouched; it is the event that makes the view
        // record a command and commit the new value.
        fView->slider = value;
        fView->DoEvent(4, nullptr, nullptr);
    }

    std::unique_ptr<KWindow> fWindow;
    // Owned by the window it was added to, not by the fixture.
    TSliderView* fView;
    Held<> fNode;
};

// Two slides are kept as two commands and not merged, so undo walks back from 0.75 to 0.5 and then
// to 0.25.
TEST_F(ShaderParamsCommandTest, EachChangeIsOneUndoStep) {
    Slide(0.5f);
    Slide(0.75f);
    EXPECT_FLOAT_EQ(0.75f, Value());
    ASSERT_EQ(2, fWindow->CountCommands());
    EXPECT_EQ(kShaderParamsCommand, fWindow->GetLastCommand()->GetCommandNumber());
    EXPECT_FALSE(fWindow->GetLastCommand()->CausesChange());

    fWindow->UndoRedo(kUndoCommand);
    EXPECT_FLOAT_EQ(0.5f, Value());
    EXPECT_FLOAT_EQ(0.5f, fView->slider) << "the controls show the restored node";
    fWindow->UndoRedo(kUndoCommand);
    EXPECT_FLOAT_EQ(0.25f, Value());
}

// The command keeps the state from before the change (0.25), but what redo restores is taken at
// the first undo. The node holds 0.6 by then, so redo gives 0.6 and not the 0.5 of the slide, and
// a second round gives 0.6 again.
TEST_F(ShaderParamsCommandTest, RedoBringsBackTheStateOfTheFirstUndo) {
    Slide(0.5f);
    // Changed behind the command's back: the first undo captures this state.
    static_cast<TValueShader*>(fNode.get())->SetValue(0.6f);
    fWindow->UndoRedo(kUndoCommand);
    EXPECT_FLOAT_EQ(0.25f, Value());
    fWindow->UndoRedo(kRedoCommand);
    EXPECT_FLOAT_EQ(0.6f, Value());
    fWindow->UndoRedo(kUndoCommand);
    fWindow->UndoRedo(kRedoCommand);
    EXPECT_FLOAT_EQ(0.6f, Value());
}

// While the editor is busy the event is dropped whole: no command is recorded and the node keeps
// 0.25, although the slider itself already stands at 0.5.
TEST_F(ShaderParamsCommandTest, ABusyEditorRecordsNoCommand) {
    fEditor.SetBusy(true);
    Slide(0.5f);
    EXPECT_EQ(0, fWindow->CountCommands());
    EXPECT_FLOAT_EQ(0.25f, Value());
    fEditor.SetBusy(false);
}

TEST_F(ShaderParamsCommandTest, UndoWithoutTheEditViewFails) {
    Slide(0.5f);
    // Deleting the view while its command is still in the window's list makes the undo fail with
    // -5. The second check expects the same failure from the constructor, for a view that is in no
    // window and has no node.
    delete fView;
    EXPECT_FAILURE(fWindow->UndoRedo(kUndoCommand), -5);
    TSliderView other;
    EXPECT_FAILURE(TShaderParamsCommand command(other), -5);
}

} // namespace

} // namespace TShParamsViewTestFile
