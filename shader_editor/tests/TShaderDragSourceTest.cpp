// The drag of a shader node: a copy for a drop elsewhere and the node itself within its view, and
// a drop that selects its socket before the editor replaces the socket's node; a drag scripted
// with the mouse from one socket of an operator view onto the other, and its undo.
#include "shader_editor/TShaderDragSource.h"

#include "controls/KDragTracker.h"
#include "foundation/KCommand.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TTessikApplication.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/ShaderEditorRegistrations.h"
#include "shader_editor/TComplexShView.h"
#include "shader_editor/TShHostView.h"
#include "shader_editor/TShaderPreview.h"
#include "shader_editor/TShaderReplaceCommand.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

// A scripted drag --------------------------------------------------------------------------------

/// The drag as the mouse makes it: each "is tracking done?" moves the mouse to the next screen
/// point ({h, v}); after the last point the button is up.
class TScriptedDrag final : public KDragTracker {
public:
    TScriptedDrag(THeadlessPlatform& platform, std::vector<Point16> path, KDragSource* source, KView* view,
                  Point32 start)
        : KDragTracker(source, view, start, view->GetExtent(), view->ViewToPortRect(view->GetExtent()), false,
                       false, false),
          fPlatform(platform), fPath(std::move(path)) {}
    bool IsTrackingDone() override {
        if (fNext >= fPath.size()) return true;
        fPlatform.SetMouse(fPath[fNext++]);
        return false;
    }

private:
    THeadlessPlatform& fPlatform;
    std::vector<Point16> fPath;
    size_t fNext = 0;
};

/// A headless port that also takes the polygons of the sockets' knobs.
class TPolygonPort final : public THeadlessPort {
public:
    void Polyline(const KPolygon&) override {}
    void FillPolygon(const KPolygon&, uint16_t, uint16_t, uint16_t) override {}
};

/// An editor whose edit commands a handler of the test performs at once.
class TPerformingEditor final : public ShaderEditorModule {
public:
    KCommandHandler handler;

protected:
    void PostEditCommand(KCommand* command) override { handler.PerformCommand(command); }
};

TShaderNode* ValueOperand(TShaderNode* node) {
    auto* composite = dynamic_cast<TCompositeShaderNode*>(node);
    auto* value = dynamic_cast<TValueShader*>(composite ? composite->GetSubNode(1) : nullptr);
    return value;
}

/// Window A at (100, 100) holds the tree editor's top view with its socket "HOST" showing an
/// adder of the root's colour channel; the adder's operands are a multiplier (of a value 0.25)
/// and a subtracter, shown as previews (level 4 with the depth 3). On the screen the adder's
/// socket "LEFT" lies at h 105..155, v 135..185, "RGHT" at h 175..225.
class ScriptedShaderDragTest : public ::testing::Test {
protected:
    ScriptedShaderDragTest() {
        fWorld.Platform().SetPortMaker([] { return new TPolygonPort; });
        TString255 scratch;
        scratch.SetText((fScratch.Path() + "/").c_str());
        fImages.SetScratchFolder(scratch);
        RegisterShaderEditorViewClasses();
        fProgram = OpenResourceFile(TESSERA_DTA_PATH);
        GetAppContext()->GetCurrentChain()->SetNextFile(fProgram);

        auto* multiplier = static_cast<TCompositeShaderNode*>(NewShaderNode('smul'));
        auto* value = static_cast<TValueShader*>(NewShaderNode('sval'));
        value->SetValue(0.25f);
        multiplier->SetSubNodeByID('LEFT', value);
        auto* adder = static_cast<TCompositeShaderNode*>(NewShaderNode('sadd'));
        adder->SetSubNodeByID('LEFT', multiplier);
        adder->SetSubNodeByID('RGHT', NewShaderNode('smin'));
        fRoot.Reset(static_cast<TCompositeShaderNode*>(NewShaderNode('scmp')));
        fRoot->SetSubNodeByID(1, adder);
        fEditor.OpenShader(fRoot.get());
        fEditor.SetPreviewKind(0); // flat previews: no preview scene

        fWindow->Open();
        auto* top = new TShParamsView;
        top->InitView(nullptr, fWindow.get(), {0, 0}, {300, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
        top->SetId(kEditViewId);
        auto* host = new TShHostView;
        host->KView::InitView(nullptr, top, {0, 0}, {200, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        host->SetId(kMainSocketId);
        top->ShowNodeInHost(host, fRoot->GetSubNode(1), ForceFullView::Yes, JustInserted::No);
        fView = dynamic_cast<TNodeShView*>(host->FindSubView(kEditViewId));
    }
    ~ScriptedShaderDragTest() override {
        fEditor.handler.FreeUndoList();
        fWindow.reset();
        DisposeSharedPreviews();
        GetAppContext()->GetCurrentChain()->SetNextFile(nullptr);
        CloseResourceFile(fProgram);
    }

    /// The adder of the editor's root now.
    TCompositeShaderNode* Adder() {
        return static_cast<TCompositeShaderNode*>(
            static_cast<TCompositeShaderNode*>(fEditor.GetRoot())->GetSubNode(1));
    }
    /// Drags the preview in socket "LEFT" from its (10, 10) along `path` and releases.
    void DragLeftPreview(std::vector<Point16> path) {
        auto* preview = dynamic_cast<TShaderPreview*>(fView->FindSubView('LEFT')->FindSubView(kEditViewId));
        ASSERT_NE(nullptr, preview);
        TShaderDragSource source(preview, preview->GetNode());
        fWorld.Platform().SetMouse({115, 145});
        fWorld.Platform().SetButtonsDown(true, false);
        KTracker* result = fWorld.Application().TrackMouse(
            {10, 10}, {1, 1},
            new TScriptedDrag(fWorld.Platform(), std::move(path), &source, preview, {10, 10}));
        fWorld.Platform().SetButtonsDown(false, false);
        delete result;
    }

    window_test::TWindowWorld fWorld;
    shading_test::ShadingEnvironment fShading;
    TempFolder fScratch{"shaderdrag"};
    TTessikApplication fImages{"ShaderDragTest"}; // the previews' tile store and its scratch file
    KResourceFile* fProgram = nullptr;
    TPerformingEditor fEditor;
    Held<TCompositeShaderNode> fRoot;
    std::unique_ptr<KWindow> fWindow = window_test::NewListedWindow({100, 100, 400, 500}, "Shaders");
    TNodeShView* fView = nullptr;
};

TEST_F(ScriptedShaderDragTest, ANodeDraggedOntoAnotherSocketArrivesAsACopyAndUndoRestoresTheShader) {
    ASSERT_NE(nullptr, fView);
    TShaderNode* dragged = Adder()->GetSubNode(1);
    ASSERT_EQ(dragged, fView->GetSubNode('LEFT'));
    ASSERT_EQ('smin', fView->GetSubNode('RGHT')->GetKind());

    DragLeftPreview({{130, 150}, {180, 170}, {200, 180}, {220, 180}, {220, 180}});

    EXPECT_EQ(fView->FindSubView('RGHT'), fEditor.GetSelectedNodeView()) << "the target socket was selected";
    TShaderNode* arrived = Adder()->GetSubNode(2);
    ASSERT_NE(nullptr, arrived);
    EXPECT_EQ('smul', arrived->GetKind());
    EXPECT_NE(dragged, arrived) << "a copy";
    EXPECT_FLOAT_EQ(0.25f, static_cast<TValueShader*>(ValueOperand(arrived))->GetConstantValue());
    EXPECT_EQ(arrived, fView->GetSubNode('RGHT'));
    EXPECT_EQ(dragged, Adder()->GetSubNode(1)) << "the dragged node stays in its socket";
    EXPECT_EQ(dragged, fView->GetSubNode('LEFT'));

    ASSERT_NE(nullptr, fEditor.handler.UndoRedo(kUndoCommand));
    EXPECT_EQ('smul', Adder()->GetSubNode(1)->GetKind());
    EXPECT_EQ('smin', Adder()->GetSubNode(2)->GetKind()) << "the shader as it was";
}

TEST_F(ScriptedShaderDragTest, ADropBackOnItsOwnSocketReplacesNothing) {
    ASSERT_NE(nullptr, fView);
    TShaderNode* dragged = Adder()->GetSubNode(1);
    DragLeftPreview({{130, 150}, {180, 170}, {140, 160}, {140, 160}});
    EXPECT_EQ(dragged, Adder()->GetSubNode(1));
    EXPECT_EQ('smin', Adder()->GetSubNode(2)->GetKind());
    EXPECT_EQ(nullptr, fEditor.handler.GetLastCommand());
}

} // namespace

} // namespace TShaderDragSourceTestFile
