// Tests of the perspective module's keys, commands and messages: nudges and camera bindings from
// the keyboard, what it forwards to the module sharing its selection, the preview and render
// modes, framing, and the context-menu, busy and failure messages.
#include "foundation/KEvent.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/tests/WindowTestSupport.h"
#include "scene/TCameraNode.h"
#include "scene/TScene.h"
#include "scene/TTimeManager.h"
#include "scene/TViewState.h"
#include "scene_view/EVView.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/TViewPane.h"
#include "scene_window/PersModule.h"
#include "scene_window/TCameraViewCommands.h"
#include "scene_window/TSelectionPlacementCommand.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace PersCommandsTestFile {

namespace {

using namespace drag_test;

/// The module sharing the selection (the hierarchy's place): it records the commands it gets.
class TPartnerModule final : public ModuleBase {
public:
    /// Every node is shown as a row of its own.
    intptr_t HandleMessage(OSType message, intptr_t data) override { return message == 'FndS' ? data : 0; }
    bool DoCommand(int32_t command) override {
        commands.push_back(command);
        return true;
    }
    std::vector<int32_t> commands;
};

/// A document that refuses every command while it is busy, as one does while it renders.
class TBusyDocument final : public KContentHandler {
public:
    bool AllowsCommand(int32_t) override { return !busy; }
    bool busy = false;
};

class PersCommandsTest : public ::testing::Test {
protected:
    PersCommandsTest() {
        fWorld.Module().HandleMessage('tool', 9400);
        fWorld.Selection().SetHierarchyModule(&fPartner);
    }
    ~PersCommandsTest() override { fWorld.Selection().ReleaseHierarchy(); }

    PersModule& Module() { return fWorld.Module(); }
    KCommandHandler& Handler() { return *Module().GetCommandHandler(); }
    bool Key(uint16_t character, bool ctrl = false, bool shift = false, bool alt = false) {
        auto event = window_test::NewKeyEvent(character, ctrl);
        event->fShift = shift;
        event->fOptionModifier = alt;
        const bool taken = Module().DoKeyEvent(event.get());
        GetApplication()->ProcessQueuedEvents();
        return taken;
    }

    TDragWorld fWorld;
    TPartnerModule fPartner;
};

// Keys --------------------------------------------------------------------------------------------

TEST_F(PersCommandsTest, AnArrowNudgesTheSelectionByTheGridSpacingAsOneMove) {
    struct Case {
        const char* name;
        uint16_t key;
        bool shift, alt;
        Vector3 move;
    };
    const Case cases[] = {
        {"left is +x", 28, false, false, {2, 0, 0}},        {"right is -x", 29, false, false, {-2, 0, 0}},
        {"up is -y", 30, false, false, {0, -2, 0}},         {"down is +y", 31, false, false, {0, 2, 0}},
        {"Shift: five steps", 28, true, false, {10, 0, 0}}, {"Alt + up: +z", 30, false, true, {0, 0, 2}},
        {"Alt + down: -z", 31, false, true, {0, 0, -2}},
    };
    BoxObject* cube = fWorld.AddCube({0, 0, 0});
    fWorld.SetGridSpacing(2);
    fWorld.Select({cube});
    ASSERT_EQ(9400, Module().GetCurrentTool());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 before = PositionOf(cube);
        const int32_t commands = Handler().CountCommands();
        EXPECT_TRUE(Key(c.key, false, c.shift, c.alt));
        auto* move = dynamic_cast<TMoveCommand*>(Handler().GetLastCommand());
        ASSERT_NE(nullptr, move);
        EXPECT_EQ(9471, move->GetCommandNumber());
        EXPECT_EQ(commands + 1, Handler().CountCommands()) << "one command";
        ExpectNear(AddVector3(before, c.move), PositionOf(cube));
    }
}

TEST_F(PersCommandsTest, CtrlAndADigitBindTheCurrentCameraToItsStandardView) {
    const std::pair<uint16_t, int32_t> cases[] = {{'8', 1}, {'0', 0}, {'1', 5}, {'2', 2},
                                                  {'3', 6}, {'4', 3}, {'6', 4}};
    TCameraNode* camera = Module().GetCurrentCamera();
    for (const auto& [key, view] : cases) {
        SCOPED_TRACE(char(key));
        EXPECT_TRUE(Key(key, true));
        ASSERT_NE(nullptr, dynamic_cast<TBindCameraToViewCommand*>(Handler().GetLastCommand()));
        EXPECT_EQ(view, camera->GetBoundView());
        EXPECT_EQ(&Module(), camera->GetViewModule());
    }
}

TEST_F(PersCommandsTest, DeleteWithOnlyTheWorkingBoxSelectedDoesNothing) {
    BoxObject* cube = fWorld.AddCube({0, 0, 0});
    for (const uint16_t key : {uint16_t(8), uint16_t(127)}) {
        fWorld.Selection().SelectOnly(Module().GetReferenceNode(), true);
        fPartner.commands.clear();
        EXPECT_TRUE(Key(key)) << "taken";
        EXPECT_TRUE(fPartner.commands.empty());
        fWorld.Selection().SelectOnly(cube, true);
        EXPECT_TRUE(Key(key));
        EXPECT_EQ(std::vector<int32_t>{106}, fPartner.commands) << "a node selected: Clear";
    }
}

// Commands ----------------------------------------------------------------------------------------

TEST_F(PersCommandsTest, HidingThePreviewRemembersTheRenderModeAndShowingItRestoresIt) {
    EVView& view = *Module().GetView();
    TPlanesView* planes = Module().GetPlanesView();
    ASSERT_NE(nullptr, planes);
    view.SetRenderMode(3, false);
    planes->SetPlaneShown(3, false, false);
    EXPECT_TRUE(Module().DoCommand(9460));
    EXPECT_FALSE(Module().IsPlaneShown(3));
    EXPECT_EQ(0, view.GetRenderMode());
    EXPECT_EQ(3, Module().GetSavedRenderMode());
    planes->SetPlaneShown(3, true, false);
    Module().DoCommand(9460);
    EXPECT_EQ(3, view.GetRenderMode()) << "the remembered mode";

    // The render-mode commands: 9408 hides the preview (mode 0); the others show it first.
    struct Case {
        int32_t command;
        bool preview;
        int32_t mode;
    };
    for (const Case& c :
         {Case{9408, false, 0}, Case{9411, true, 1}, Case{9408, false, 0}, Case{9415, true, 2}}) {
        SCOPED_TRACE(c.command);
        EXPECT_TRUE(Module().DoCommand(c.command));
        EXPECT_EQ(c.preview, Module().IsPlaneShown(3));
        EXPECT_EQ(c.preview, planes->IsPlaneShown(3)) << "the planes window follows";
        EXPECT_EQ(c.mode, view.GetRenderMode());
    }
}

TEST_F(PersCommandsTest, TheSelectionCommandsGoToThePartner) {
    for (const int32_t command : {37, 9426, 9428, 9459}) {
        fPartner.commands.clear();
        EXPECT_TRUE(Module().DoCommand(command));
        EXPECT_EQ(std::vector<int32_t>{command}, fPartner.commands);
    }
}

TEST_F(PersCommandsTest, FramingTheSelectionWithNothingSelectedChangesNothing) {
    fWorld.AddCube({20, 0, 0});
    EVView& view = *Module().GetView();
    const int32_t zoom = view.GetZoomLevel();
    const Rect32 visible = view.GetVisibleRect();
    EXPECT_TRUE(Module().DoCommand(9473));
    EXPECT_EQ(zoom, view.GetZoomLevel());
    EXPECT_EQ(visible, view.GetVisibleRect());
}

TEST_F(PersCommandsTest, TheProductionFrameCommandTogglesTheFrame) {
    EXPECT_FALSE(Module().GetProductionFrameShown());
    Module().DoCommand(9496);
    EXPECT_TRUE(Module().GetProductionFrameShown());
    Module().DoCommand(9496);
    EXPECT_FALSE(Module().GetProductionFrameShown());
}

// Messages ----------------------------------------------------------------------------------------

TEST_F(PersCommandsTest, TheContextMenuFollowsTheSelection) {
    BoxObject* cube = fWorld.AddCube({0, 0, 0});
    EXPECT_EQ(13001, Module().HandleMessage('GtMC', 0)) << "nothing selected";
    fWorld.Selection().SelectOnly(Module().GetReferenceNode(), true);
    EXPECT_EQ(13009, Module().HandleMessage('GtMC', 0)) << "the working box alone";
    fWorld.Selection().SelectOnly(cube, true);
    EXPECT_EQ(IsAnimationAvailable() ? 13008 : 13010, Module().HandleMessage('GtMC', 0));
}

TEST_F(PersCommandsTest, BusyTellsWhetherTheHandlerRefusesCommands) {
    TBusyDocument document;
    KWindow& window = *Module().GetWindow();
    window.SetDocument(&document);
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy);
        document.busy = busy;
        // The window asks with a one-byte cell.
        uint8_t answer = 7;
        EXPECT_EQ(1, Module().HandleMessage('busy', reinterpret_cast<intptr_t>(&answer)));
        EXPECT_EQ(busy ? 1 : 0, answer);
        EXPECT_EQ(!busy, window.AllowsCommand(9496)) << "the window asks the module";
    }
    window.SetDocument(nullptr);
}

TEST_F(PersCommandsTest, TheSmallMessagesAnswerAsTheTableSays) {
    EXPECT_FAILURE(Module().HandleMessage('InvC', 0), -1);
    EXPECT_EQ(0, Module().HandleMessage('DrPF', 0));
    for (const OSType code : {'AdjS', 'CaS?', 'Impo'}) EXPECT_EQ(1, Module().HandleMessage(code, 0));
    EXPECT_EQ(reinterpret_cast<intptr_t>(Module().GetReferenceNode()), Module().HandleMessage('GtWB', 0));
    EXPECT_EQ(reinterpret_cast<intptr_t>(Module().GetCurrentCamera()), Module().HandleMessage('GetC', 0));
}

} // namespace

} // namespace PersCommandsTestFile

namespace PersViewStateTestFile {

namespace {

using namespace pers_test;
using node_test::BoxObject;

/// The stream `module` writes its view state to, rewound.
std::unique_ptr<TMemoryStream> WrittenState(PersModule& module) {
    auto stream = std::make_unique<TMemoryStream>(TMemoryStream::Growing::Yes, 0);
    module.HandleMessage('writ', reinterpret_cast<intptr_t>(stream.get()));
    stream->Seek(0, SeekMode::FromStart);
    return stream;
}

TCameraNode* CameraNamed(TScene& scene, const char* name) {
    TString255 text(name);
    return dynamic_cast<TCameraNode*>(scene.FindCameraByName(text));
}

TEST(PersViewStateTest, WrittenThenReadIntoASecondModuleRestoresTheView) {
    PersWorld world;
    TScene& scene = world.NewScene();
    TTreeItem::InsertChild(scene.GetTreeRoot(), new BoxObject);
    PersModule& first = world.Open(scene.GetTreeRoot());
    PersModule& second = world.Open(scene.GetTreeRoot());
    TCameraNode* camera = NewCameraNode('coni');
    camera->SetName(TString255("Second"));
    TTreeItem::InsertChild(scene.GetTreeRoot(), camera);
    first.HandleMessage('CaSw', reinterpret_cast<intptr_t>(camera));
    ASSERT_EQ(camera, first.GetCurrentCamera());
    first.GetView()->SetRenderMode(1, false);
    first.GetView()->SetZoomLevel(7);
    const BBox3 box{{-3, -2, -1}, {4, 5, 6}};
    first.GetReferenceNode()->SetBox(box);
    first.GetReferenceNode()->SetPosition({1, 2, 3});
    first.RelayWorkingBox();

    auto stream = WrittenState(first);
    second.HandleMessage('read', reinterpret_cast<intptr_t>(stream.get()));
    EXPECT_EQ(camera, second.GetCurrentCamera());
    EXPECT_EQ(1, second.GetView()->GetRenderMode());
    EXPECT_EQ(7, second.GetView()->GetZoomLevel());
    BBox3 read;
    second.GetReferenceNode()->GetBoundingBox(read, 0);
    node_test::ExpectVectorNear(box.minimum, read.minimum);
    node_test::ExpectVectorNear(box.maximum, read.maximum);
    node_test::ExpectVectorNear({1, 2, 3}, second.GetReferenceNode()->GetGlobalMatrix().translation);
    EXPECT_EQ(first.GetPlanesView()->GetFlags(), second.GetPane()->GetPlanesFlags());
}

/// The hierarchy's place: it makes and inserts cameras as the hierarchy does.
class TCameraPartner final : public ModuleBase {
public:
    explicit TCameraPartner(TSceneNode* root) : fRoot(root) {}
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        if (message == 'CaCr')
            return reinterpret_cast<intptr_t>(static_cast<TSceneNode*>(NewCameraNode('coni')));
        if (message == 'CaIn') TTreeItem::InsertChild(fRoot, reinterpret_cast<TSceneNode*>(data));
        return message == 'FndS' ? data : 0;
    }

private:
    TSceneNode* fRoot;
};

TEST(PersViewStateTest, AStateNamingAMissingCameraMakesItThroughThePartner) {
    PersWorld world;
    TScene& scene = world.NewScene();
    PersModule& module = world.Open(scene.GetTreeRoot());
    TCameraPartner partner(scene.GetTreeRoot());
    module.GetSelection()->SetHierarchyModule(&partner);
    TViewState state;
    state.SetCameraName(TString255("Lost"));
    state.SetCameraPosition(0);
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    state.WriteBlock(stream, 'MInf');
    stream.Seek(0, SeekMode::FromStart);
    ASSERT_EQ(nullptr, CameraNamed(scene, "Lost"));

    module.HandleMessage('read', reinterpret_cast<intptr_t>(&stream));
    TCameraNode* made = CameraNamed(scene, "Lost");
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, module.GetCurrentCamera());
    EXPECT_EQ(scene.GetTreeRoot(), made->GetParentNode());
    module.GetSelection()->ReleaseHierarchy();
}

} // namespace

} // namespace PersViewStateTestFile
