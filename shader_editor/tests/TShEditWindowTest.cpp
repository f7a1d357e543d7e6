// The shader editor's window: the list of editor windows, what the module has it show, the
// window the program's resource file makes for the editor (the tree editor as the root's panel,
// the main preview drawn on the screen), and the editor in the program (the component menu from
// the program's resources, no opening while the front scene plays).
#include "shader_editor/TShEditWindow.h"

// The render session's test support scans the format plug-ins the built program has.
#ifndef TESSERA_TEST_PLUGIN_FOLDER
#define TESSERA_TEST_PLUGIN_FOLDER TESSERA_PLUGIN_FOLDER
#endif

#include "app/ShaderEditorAccess.h"
#include "app/TSceneDocument.h"
#include "app/tests/SceneApplicationSupport.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extension_api/tests/ModuleFamilies.h"
#include "extension_views/TComponentChooserView.h"
#include "framework/KViewServer.h"
#include "framework/KWindowPeer.h"
#include "framework/THeadlessMenu.h"
#include "framework/tests/MenuTestSupport.h"
#include "paint/shapes/InitPaint.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TRenderSession.h"
#include "rendering/tests/SessionTestSupport.h"
#include "scene/TScene.h"
#include "shader_editor/EffectPreviews.h"
#include "shader_editor/ShEditWindowViews.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/ShaderEditorRegistrations.h"
#include "shader_editor/TCompositeShView.h"
#include "shader_editor/TShHostView.h"
#include "shader_editor/TShaderPreview.h"
#include "shader_editor/TShaderView.h"
#include "shader_editor/tests/EditorInTheProgram.h"
#include "shading/BGAdorner.h"
#include "shading/ShaderComponents.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TShEditWindowTestFile {

namespace {

using shading_test::Held;
using shading_test::NewNode;

// Compares addresses alone in the list that all editor windows share, so a test can ask about its
// own window whatever else is open.
bool IsListed(const TShEditWindow* window) {
    const std::vector<TShEditWindow*>& windows = TShEditWindow::GetEditorWindows();
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

} // namespace

// The window alone ---------------------------------------------------------------------------------

class ShEditWindow : public ::testing::Test {
protected:
    // As a fixture member it is built before the test body and destroyed after it, so every window
    // and node local to a test is gone before the shading environment is.
    shading_test::ShadingEnvironment fShading;
};

// The list is static and may already hold windows, so the counts are taken relative to the size at
// the start. With none at first, the size goes 2, 1, 0 as the two windows are made and destroyed
// one by one.
TEST_F(ShEditWindow, EveryWindowIsListedWhileItLives) {
    const size_t before = TShEditWindow::GetEditorWindows().size();
    auto first = std::make_unique<TShEditWindow>();
    auto second = std::make_unique<TShEditWindow>();
    EXPECT_TRUE(IsListed(first.get()));
    EXPECT_TRUE(IsListed(second.get()));
    first.reset();
    ASSERT_EQ(before + 1, TShEditWindow::GetEditorWindows().size());
    EXPECT_TRUE(IsListed(second.get()));
    second.reset();
    EXPECT_EQ(before, TShEditWindow::GetEditorWindows().size());
}

// Follows one counter of preview starts through the window's three ways to the preview:
// SetShownNode, which feeds both panel and preview, ShowNodeInPreview, which feeds the preview
// alone, and RefreshPreview. Both nodes are of kind 'sval', so a restart can only come from the
// node's identity or from force, not from a different kind.
TEST_F(ShEditWindow, TheShownNodeGoesToThePreviewOnceUnlessForced) {
    TShEditWindow window;
    Held<> a(NewNode('sval'));
    Held<> b(NewNode('sval'));

    window.SetShownNode(a.get());
    window.SetShownNode(a.get());
    EXPECT_EQ(a.get(), window.GetShownNode());
    EXPECT_EQ(a.get(), window.GetPreviewNode());
    EXPECT_EQ(1, window.CountPreviewStarts()) << "the same node again changes nothing";

    // From here the shown node and the preview node differ: the panel stays on a while the preview
    // goes to b. The unforced repeat is dropped, so the count is 2, one start for a and one for b.
    window.ShowNodeInPreview(b.get(), false);
    EXPECT_EQ(a.get(), window.GetShownNode()) << "the panel keeps its node";
    EXPECT_EQ(b.get(), window.GetPreviewNode());
    window.ShowNodeInPreview(b.get(), false);
    EXPECT_EQ(2, window.CountPreviewStarts());
    window.ShowNodeInPreview(b.get(), true);
    EXPECT_EQ(3, window.CountPreviewStarts()) << "forced";

    // The refresh acts on the preview's node, which is b, not on the shown node a. It restarts
    // without a force argument, although the node is unchanged.
    window.RefreshPreview();
    EXPECT_EQ(4, window.CountPreviewStarts());
    EXPECT_FALSE(b->IsPreviewReady()) << "refreshing marks the node's preview stale";

    TShEditWindow empty;
    empty.RefreshPreview();
    EXPECT_EQ(0, empty.CountPreviewStarts()) << "no node, no preview to restart";
}

// The module drives the window here: opening, moving through the history, commands and edits all
// end in the window's shown node or its preview. The window is declared first, so it outlives the
// module, which the last two checks need.
TEST_F(ShEditWindow, TheModuleShowsItsCurrentNodeAndLetsGoWhenItGoes) {
    TShEditWindow window;
    auto editor = std::make_unique<ShaderEditorModule>();
    editor->SetWindow(&window);
    editor->InstallViews(nullptr);
    EXPECT_EQ(editor.get(), window.GetModule());

    auto* value = static_cast<TValueShader*>(NewNode('sval'));
    Held<> held(value);
    editor->OpenShader(value);
    // Compared with GetRoot() and not with value, because the root can be a separate node that
    // holds the opened one in a channel, as the tree editor's test further down shows.
    EXPECT_EQ(editor->GetRoot(), window.GetShownNode()) << "an opened shader shows its root";

    // GoBack takes the level to return to, not a number of steps. Opening leaves level 1, the two
    // pushes make levels 2 and 3, and GoBack(2) drops only the last. Counted as steps, 2 from
    // level 3 would land on the root and the check for value would fail.
    editor->PushHistory(value);
    editor->PushHistory(value);
    editor->GoBack(2);
    EXPECT_EQ(value, window.GetShownNode()) << "back to level 2: the current node";
    editor->GoBack(1);
    EXPECT_EQ(editor->GetRoot(), window.GetShownNode()) << "back to level 1: the root";

    // Earlier steps have restarted the preview a number of times that does not matter here, so the
    // checks are relative. From n, the first command gives n + 1, the second finds the kind
    // already flat and adds nothing, and AfterEdit gives n + 2.
    const int32_t starts = window.CountPreviewStarts();
    editor->DoCommand(kFlatPreviewCommand);
    editor->DoCommand(kFlatPreviewCommand);
    EXPECT_EQ(starts + 1, window.CountPreviewStarts()) << "only a changed preview kind restarts it";
    editor->AfterEdit();
    EXPECT_EQ(starts + 2, window.CountPreviewStarts()) << "an edit refreshes the preview";

    // The module is parted from the window and then destroyed. Afterwards the window must hold
    // neither the module nor a node of its tree, since both pointers would dangle.
    editor->SetWindow(nullptr);
    editor.reset();
    EXPECT_EQ(nullptr, window.GetModule());
    EXPECT_EQ(nullptr, window.GetShownNode()) << "the module's tree went with it";
}

// The editor in the program ----------------------------------------------------------------------

using shader_editor_test::ShaderEditorInTheProgram;

TEST_F(ShaderEditorInTheProgram, TheEditorOpensInItsOwnWindow) {
    auto* editor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule());
    ASSERT_NE(nullptr, editor);
    // The same window must come back from the general GetWindow() and from the typed
    // GetEditWindow(), and must point back to the module. The cast fails if the resource made a
    // plain window instead of the editor's class.
    auto* window = dynamic_cast<TShEditWindow*>(editor->GetWindow());
    ASSERT_NE(nullptr, window) << "'Modu' 9700 names the editor's window";
    EXPECT_EQ(window, editor->GetEditWindow());
    EXPECT_EQ(editor, window->GetModule());
    EXPECT_TRUE(IsListed(window));
    EXPECT_NE(nullptr, window->FindSubView(kShellClientView));

    Held<> value(NewNode('sval'));
    editor->OpenShader(value.get());
    EXPECT_EQ(editor->GetRoot(), window->GetShownNode());
}

// Builds the component menu on a headless menu bar and checks its order. The module is a local
// one, so the table it fills is its own and not that of the program's editor.
TEST_F(ShaderEditorInTheProgram, TheBuiltInWholeShadersStandAboveTheSeparator) {
    THeadlessMenu menus{false};
    // The menu starts with no items, so everything counted below was added by BuildComponentMenu.
    const resource_test::Bytes bytes = menu_test::CMNU(kComponentMenu, "Component", {});
    auto stream = std::unique_ptr<KResourceStream>(
        NewResourceStream(KResourceRef::Adopt(new KResource(int32_t(bytes.size()), 1, bytes.data()))));
    menus.AddMenuFromStream(*stream, 0, true);
    ShaderEditorModule editor;
    editor.BuildComponentMenu(&menus, kComponentMenu, 0);

    const std::vector<ShaderMenuEntry>& table = editor.GetComponentTable();
    ASSERT_GE(table.size(), 3u);
    // Menu item numbers start at 1 while the items vector starts at 0: items 1 and 2 are 'scmp'
    // and 'sgmx', and the separator, item 3, is items[2].
    EXPECT_EQ('scmp', editor.FindMenuComponent(kComponentMenu, 1));
    EXPECT_EQ('sgmx', editor.FindMenuComponent(kComponentMenu, 2));
    const std::vector<THeadlessMenu::Item>& items = menus.FindMenu(kComponentMenu)->items;
    ASSERT_GE(items.size(), 3u);
    EXPECT_TRUE(items[2].separator) << "the whole shaders, then a separator";
    // One separator is all there may be: the remaining components form a single group. With
    // exactly three items the loop has nothing to check.
    for (size_t i = 3; i < items.size(); ++i) EXPECT_FALSE(items[i].separator) << i;
}

// The same OpenShader call is made during and after playback, so only the playing scene can
// explain the different result. An 'sgmx' node becomes the root itself, which is why the root can
// be compared with the opened node directly.
TEST_F(ShaderEditorInTheProgram, NothingOpensWhileTheFrontScenePlays) {
    auto* editor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule());
    ASSERT_NE(nullptr, editor);
    Held<> first(NewNode('sgmx'));
    editor->OpenShader(first.get());

    session_test::CooperativeThreads threads;
    // Held by a plain pointer because CloseAndFree at the end of the test disposes of it. Its
    // content is set up before it is opened.
    auto* document = new TSceneDocument(nullptr, 0);
    document->InitContent();
    document->OpenDocument(false);
    // Whether the editor may open depends on the front scene, so the new document's window has to
    // be in front before playback starts.
    KWindow* front = Application().GetFrontWindow();
    ASSERT_NE(nullptr, front);
    ASSERT_EQ(document, front->GetDocument());
    TRenderSession* session = document->GetScene()->GetRenderSession();
    ASSERT_NE(nullptr, session);
    // Playback must not loop: the wait further down goes on until the session stops by itself.
    session->StartPlayback(TRenderSession::PlaybackLoop::No, TRenderSession::PlaybackStep::Continuous,
                           TRenderSession::PlaybackDirection::Forward,
                           TRenderSession::PlaybackTarget::NextFrame);
    ASSERT_TRUE(session->IsPlaying());
    EXPECT_TRUE(IsCurrentScenePlaying());

    Held<> second(NewNode('sgmx'));
    // The refusal is quiet: no exception comes out, and the root stays as it was.
    editor->OpenShader(second.get());
    EXPECT_EQ(first.get(), editor->GetRoot()) << "the playing scene keeps the editor's shader";

    // Gives the cooperative threads their turns until playback has ended; the assertion after it
    // makes sure that the wait ended for that reason.
    session_test::CooperativeThreads::YieldUntil([&] { return !session->IsPlaying(); });
    ASSERT_FALSE(session->IsPlaying());
    EXPECT_FALSE(IsCurrentScenePlaying());
    editor->OpenShader(second.get());
    EXPECT_EQ(second.get(), editor->GetRoot());
    document->CloseAndFree();
}

// SetShownNode looks up the 'VAR ' view and replaces what it holds with the view named by the
// node's editor view ID. The second half makes that view impossible to build and checks the state
// the failure leaves.
TEST_F(ShaderEditorInTheProgram, TheShownNodesPanelIsBuiltIntoItsHolderAndAMissingViewLeavesItEmpty) {
    auto* editor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule());
    ASSERT_NE(nullptr, editor);
    TShEditWindow* window = editor->GetEditWindow();
    ASSERT_NE(nullptr, window);
    KView* holder = window->FindSubView('VAR ');
    if (!holder) { // the window of the resource file holds one; a bare window gets it here
        holder = new KView;
        holder->InitView(nullptr, window, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        holder->SetId('VAR ');
    }
    Held<> value(NewNode('sval'));
    window->SetShownNode(value.get());
    // Subviews are numbered from 1, so with a count of 1 the panel is GetSubView(1).
    ASSERT_EQ(1, holder->CountSubViews());
    auto* panel = dynamic_cast<TShaderView*>(holder->GetSubView(1));
    ASSERT_NE(nullptr, panel) << "the node's editor view";
    EXPECT_EQ(value.get(), panel->GetNode());

    Held<> broken(NewNode('sval'));
    broken->SetEditorViewID(32000); // no such view
    // The old panel is taken out before the new one is built, and a failure does not put it back.
    // A caller that catches the exception therefore finds an empty holder, not the previous node's
    // panel.
    EXPECT_ANY_THROW(window->SetShownNode(broken.get()));
    EXPECT_EQ(0, holder->CountSubViews()) << "the old panel went, no new one came";
    // The window belongs to the program and not to this test, so it is made to let go of the node
    // while both nodes are still held.
    window->SetShownNode(nullptr);
}

// Checks the far end of ShowNodeInPreview: the node reaches the preview view itself, not only the
// window's own record of it. Null is passed on too, so the view does not keep a node that may go
// away.
TEST_F(ShaderEditorInTheProgram, ThePreviewTakesTheNodeShown) {
    auto* editor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule());
    ASSERT_NE(nullptr, editor);
    TShEditWindow* window = editor->GetEditWindow();
    ASSERT_NE(nullptr, window);
    auto* preview = dynamic_cast<TShaderPreview*>(window->FindSubView(kPreviewViewId));
    if (!preview) {
        preview = new TShaderPreview;
        preview->InitView(nullptr, window, {0, 0}, {64, 64}, kSizeKeepCurrent, kSizeKeepCurrent);
        preview->SetId(kPreviewViewId);
    }
    Held<> value(NewNode('sval'));
    window->ShowNodeInPreview(value.get(), false);
    EXPECT_EQ(value.get(), preview->GetNode());
    window->ShowNodeInPreview(nullptr, false);
    EXPECT_EQ(nullptr, preview->GetNode());
}

// Views under 'bbbb' move with the window's bottom edge and keep their size: with the window 40
// taller, a group from 10 to 110 goes to 50 to 150. Its left and right edges stay.
TEST_F(ShaderEditorInTheProgram, ResizingKeepsTheBottomGroupAtItsDistanceFromTheBottom) {
    auto* editor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule());
    ASSERT_NE(nullptr, editor);
    TShEditWindow* window = editor->GetEditWindow();
    ASSERT_NE(nullptr, window);
    KView* bottom = window->FindSubView('bbbb');
    if (!bottom) {
        bottom = new KView;
        bottom->InitView(nullptr, window, {200, 10}, {20, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        bottom->SetId('bbbb');
    }
    const Rect32 before = bottom->GetFrame();
    const Point32 size = window->GetSize();
    // The sums are int, and braces do not allow narrowing, so both values are cast to the 16-bit
    // type of the point.
    window->ResizeTo(Point16{int16_t(size.h), int16_t(size.v + 40)}); // {width, height}
    // The frame checks assume a growth of exactly 40, so the test stops here if the window took
    // another height.
    ASSERT_EQ(size.v + 40, window->GetSize().v);
    const Rect32 after = bottom->GetFrame();
    EXPECT_EQ(before.top + 40, after.top);
    EXPECT_EQ(before.bottom + 40, after.bottom);
    EXPECT_EQ(before.left, after.left) << "not sideways";
    EXPECT_EQ(before.right, after.right);
}

// The tree editor is the root's panel: the editor opened on the default paint shader holds the
// root's view (the channel tabs over the main socket) in "VAR "; going down one level shows the
// node in the tree editor's "HOST" and in the preview while the panel keeps the tree editor, and
// going back to level 1 shows the root's channel again.
TEST_F(ShaderEditorInTheProgram, TheTreeEditorIsTheRootsPanelAndStaysWhileTheEditorGoesDown) {
    // Paired with DisposePaint at the end; the default paint shader is used in between.
    InitPaint();
    auto* editor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule());
    ASSERT_NE(nullptr, editor);
    TShEditWindow* window = editor->GetEditWindow();
    ASSERT_NE(nullptr, window);
    KView* holder = window->FindSubView('VAR ');
    ASSERT_NE(nullptr, holder);
    // A braced list in a range loop needs one element type. The literal 'AUTO' is an int, so it is
    // cast to match the constants.
    for (OSType id : {kPreviewViewId, kApplyViewId, kUseViewId, OSType('AUTO'), kDestinationViewId})
        EXPECT_NE(nullptr, window->FindSubView(id)) << std::string(reinterpret_cast<const char*>(&id), 4);
    EXPECT_NE(nullptr, dynamic_cast<TMainShaderPreview*>(window->FindSubView(kPreviewViewId)));
    ASSERT_EQ(1, holder->CountSubViews());
    auto* tree = dynamic_cast<TCompositeShView*>(holder->GetSubView(1));
    ASSERT_NE(nullptr, tree) << "the default paint shader's view";
    // The view is reached in two ways, as the holder's only subview and by its ID from the window,
    // and both must give the same object.
    EXPECT_EQ(tree, window->FindSubView(kEditViewId)) << "the window's tree editor";
    // Two nodes are involved: GetNode() is the root, GetHostedNode() the node in the channel
    // shown. The hosted one has the default paint shader's kind but another address, so edits are
    // made on the clone.
    EXPECT_EQ(editor->GetRoot(), tree->GetNode());
    ASSERT_NE(nullptr, tree->GetHostedNode());
    EXPECT_EQ(GetDefaultPaintShader()->GetKind(), tree->GetHostedNode()->GetKind());
    EXPECT_NE(GetDefaultPaintShader(), tree->GetHostedNode()) << "a clone";
    EXPECT_NE(nullptr, tree->FindSubView(kChannelStripId));
    EXPECT_NE(nullptr, dynamic_cast<THostScroller*>(tree->FindSubView('SCRL')));
    const Point16 minimum = window->GetMinimumSize();
    EXPECT_GT(minimum.v, 0) << "the size limits came from the tree editor";

    // A chain of adders in the colour channel, deeper than the display depth: its first socket
    // that shows a preview can be entered.
    TShaderNode* chain = NewNode('sval');
    for (int depth = 0; depth < 5; ++depth) {
        auto* next = NewNode<TCompositeShaderNode>('sadd');
        next->SetSubNodeByID('RGHT', NewNode('sval'));
        next->SetSubNodeByID('LEFT', chain); // the slot takes the reference
        chain = next;
    }
    // Only the outermost adder needs holding, as each slot keeps the node below it.
    Held<> adder(chain);
    editor->OpenShader(adder.get());
    // Fetched again because showing another node replaces the panel, so the earlier pointer may no
    // longer be valid.
    tree = dynamic_cast<TCompositeShView*>(holder->GetSubView(1));
    ASSERT_NE(nullptr, tree);
    ASSERT_EQ(adder.get(), tree->GetHostedNode());
    // Searches depth first, the view itself before its subviews, and returns the first socket that
    // has a node but does not show its full view, or null. A socket with a full view is passed
    // over, yet its subviews are still searched. It is a std::function because the lambda calls
    // itself by name.
    const std::function<TShHostView*(KView&)> enterable = [&](KView& view) -> TShHostView* {
        if (auto* socket = dynamic_cast<TShHostView*>(&view);
            socket && socket->GetNode() && !socket->IsShowingFullView())
            return socket;
        for (int32_t i = 1; i <= view.CountSubViews(); ++i)
            if (TShHostView* found = enterable(*view.GetSubView(i))) return found;
        return nullptr;
    };
    TShHostView* left = enterable(*tree);
    ASSERT_NE(nullptr, left);
    // Read before GoInto, which changes what the tree editor hosts; the socket is not used after
    // that.
    TShaderNode* leftNode = left->GetNode();

    editor->GoInto(left);
    // The root is level 1 and the entered node level 2.
    ASSERT_EQ(2, editor->CountHistory());
    EXPECT_EQ(leftNode, window->GetShownNode());
    EXPECT_EQ(leftNode, window->GetPreviewNode());
    ASSERT_EQ(1, holder->CountSubViews());
    // The same object is expected, not just the same class: below the root the panel is not
    // rebuilt, and only the node in its socket changes.
    EXPECT_EQ(tree, holder->GetSubView(1)) << "the panel keeps the tree editor";
    EXPECT_EQ(leftNode, tree->GetHostedNode()) << "the node is shown in the tree editor's socket";

    editor->GoBack(1);
    EXPECT_EQ(editor->GetRoot(), window->GetShownNode());
    // Looked up by ID again, since showing the root may build a new panel.
    tree = dynamic_cast<TCompositeShView*>(window->FindSubView(kEditViewId));
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ(adder.get(), tree->GetHostedNode()) << "level 1: the channel's node";
    DisposePaint();
}

// The minimum size is the tree editor's minimum plus what the window holds around "VAR "; a
// window without "VAR " cannot take limits.
TEST_F(ShaderEditorInTheProgram, TheMinimumSizeFollowsTheTreeEditorsLimits) {
    InitPaint();
    auto* editor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule());
    ASSERT_NE(nullptr, editor);
    TShEditWindow* window = editor->GetEditWindow();
    ASSERT_NE(nullptr, window);
    auto* tree = dynamic_cast<TShaderView*>(window->FindSubView(kEditViewId));
    ASSERT_NE(nullptr, tree);
    KView* holder = window->FindSubView('VAR ');
    ASSERT_NE(nullptr, holder);
    // Works out the limits anew, so that the window's minimum and the tree's limits read below
    // belong to the same layout.
    editor->RelayoutEditor(nullptr);
    ShaderViewSizeLimits limits;
    tree->GetSizeLimits(limits);
    ASSERT_GT(limits.minimumHeight, 0);
    // The window's size less the holder's is the room needed around the panel. With a tree minimum
    // of 200, a window 400 high and a holder 300 high, the minimum height is 200 + 400 - 300 =
    // 300.
    const Point32 size = window->GetSize(), panel = holder->GetSize();
    // Its top and left carry the minimum height and width, not a position.
    Rect16 placement;
    window->GetPlacement(placement);
    EXPECT_EQ(limits.minimumHeight + size.v - panel.v, placement.top);
    EXPECT_EQ(limits.minimumWidth + size.h - panel.h, placement.left);
    EXPECT_EQ(placement.top, window->GetMinimumSize().v);
    DisposePaint();

    TShEditWindow bare;
    ShaderEditorModule other;
    other.SetWindow(&bare);
    other.InstallViews(nullptr);
    // The bare window gets a view with the tree editor's ID, so that the missing holder, and not a
    // missing tree editor, is what makes the layout fail.
    auto* view = new TShaderView;
    view->InitView(nullptr, &bare, {0, 0}, {50, 50}, kSizeKeepCurrent, kSizeKeepCurrent);
    view->SetId(kEditViewId);
    // Caught by hand instead of with EXPECT_THROW because the failure's number is checked as well.
    // The line after the call is reached only if nothing was thrown.
    try {
        other.RelayoutEditor(nullptr);
        ADD_FAILURE() << "no failure without \"VAR \"";
    } catch (const TFailure& failure) {
        EXPECT_EQ(-5, failure.Number());
    }
    // Parts the module from the local window before either is destroyed.
    other.SetWindow(nullptr);
}

// The program's resource holds a preview view of each effect class, drawn through the choosers'
// background adorner.
TEST_F(ShaderEditorInTheProgram, TheEffectPreviewViewsAreInTheProgramsResources) {
    // Both registrations come before any view is made, so that the resource's views can be created
    // as their own classes.
    RegisterComponentChooserClasses();
    RegisterEffectPreviews();
    // Each row carries its own dynamic_cast, as the class must be known at compile time. The
    // lambdas capture nothing, so they convert to plain function pointers.
    const struct {
        int16_t id;
        bool (*isClass)(KView*);
    } cases[] = {
        {9761, [](KView* v) { return dynamic_cast<TBackgroundPreview*>(v) != nullptr; }},
        {9762, [](KView* v) { return dynamic_cast<TBackdropPreview*>(v) != nullptr; }},
        {9763, [](KView* v) { return dynamic_cast<TAtmoPreview*>(v) != nullptr; }},
        {9764, [](KView* v) { return dynamic_cast<TGelPreview*>(v) != nullptr; }},
    };
    for (const auto& c : cases) {
        // Made without a document or a superview, so the test owns the tree and deletes it at the
        // end of each pass.
        std::unique_ptr<KView> view(GetViewServer().MakeViewTree(nullptr, nullptr, c.id, {0, 0}, true));
        ASSERT_NE(nullptr, view) << c.id;
        EXPECT_TRUE(c.isClass(view.get())) << c.id;
        auto* adorner = dynamic_cast<CoChPreviewBGAdorner*>(view->GetDrawer(1));
        ASSERT_NE(nullptr, adorner) << c.id;
        EXPECT_EQ(kPreviewAdornerId, adorner->GetIdField()) << "the choosers look for 'BGcc'";
    }
}

// On the screen: the window opened on a red shader shows it in the main preview, drawn by the
// preview's background thread through the paint previews' renderer (flat).
TEST_F(ShaderEditorInTheProgram, TheOpenedWindowDrawsTheShaderInItsMainPreview) {
    // Runs the whole path from the opened shader to pixels: paint message, the adorner's thread,
    // its result on the screen, then a capture. Each stage is waited for before the next is
    // checked.
    session_test::CooperativeThreads threads;
    auto* editor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule());
    ASSERT_NE(nullptr, editor);
    TShEditWindow* window = editor->GetEditWindow();
    ASSERT_NE(nullptr, window);
    Held<TPlainColorShader> red(NewNode<TPlainColorShader>('sclr'));
    TColor color;
    color.SetRGB(1, 0, 0);
    red->SetColor(color);
    editor->OpenShader(red.get());
    // Set before the window opens, so that its first drawing is already flat.
    editor->SetPreviewKind(0); // flat: the rendered kind needs the ray tracer
    window->Open();
    window->Select();
    KView* preview = window->FindSubView(kPreviewViewId);
    ASSERT_NE(nullptr, preview);
    auto* adorner = dynamic_cast<BGAdorner*>(preview->FindDrawer(kBGAdornerId));
    ASSERT_NE(nullptr, adorner);
    HWND native = static_cast<HWND>(window->GetWindowPeer()->GetNativeWindowData());
    // Marks the whole client area for repainting, and UpdateWindow then sends the paint message at
    // once instead of leaving it to the message loop. Painting is what starts the preview's
    // thread.
    InvalidateRect(native, nullptr, true);
    UpdateWindow(native);
    winapi::testing::RunUntilIdle();
    EXPECT_TRUE(adorner->IsRunning()) << "the preview draws on its adorner's thread";
    session_test::CooperativeThreads::YieldUntil([&] { return !adorner->IsRunning(); });
    ASSERT_FALSE(adorner->IsRunning());
    // The thread has finished, but its picture may still have to be painted; the pending messages
    // are handled before the screen is read.
    winapi::testing::RunUntilIdle();

    // The preview's extent goes from view to port coordinates and then to the screen's.
    // LocalToGlobal changes one point in place, so the two corners are converted separately and
    // joined again for the capture.
    preview->Focus(true, nullptr);
    const Rect16 r = preview->ViewToPortRect(preview->GetExtent());
    Point16 topLeft{r.left, r.top};
    Point16 bottomRight{r.right, r.bottom};
    window->GetWindowPeer()->LocalToGlobal(topLeft);
    window->GetWindowPeer()->LocalToGlobal(bottomRight);
    const winapi::testing::Image image =
        winapi::testing::CaptureScreen({topLeft.h, topLeft.v, bottomRight.h, bottomRight.v});
    // Colour components run from 0 to 1, so (1, 0, 0) is 0xFF0000. The pixel is counted from the
    // preview's top left corner and lies well inside it, away from any edge.
    EXPECT_EQ(0xFF0000u, image.At(32, 32)) << std::hex << image.At(32, 32);
}

} // namespace TShEditWindowTestFile
