// Tests of the camera window: the undoable camera placement, the list of saved camera positions
// and the camera tool bar.
#include "scene_window/TCameraPlacementCommand.h"

#include "app/TShellWindow.h"
#include "foundation/TString.h"
#include "scene/TCameraNode.h"
#include "scene/TCameraPosition.h"
#include "scene/TLightNode.h"
#include "scene/TScene.h"
#include "scene_window/TCPTextListView.h"
#include "scene_window/TCameraToolView.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace CameraWindowTestFile {

namespace {

using namespace drag_test;

TTransform GlobalOf(TSceneNode& node) {
    TTransform placement;
    node.GetGlobalTransform(placement);
    return placement;
}

TEST(CameraPlacementCommand, PlacingAtALightIsOneCommandThatUndoesAndRedoes) {
    TDragWorld world;
    auto* light = new TLightNode;
    light->SetPosition({7, -3, 12});
    TTreeItem::InsertChild(world.Root(), light);
    TCameraNode& camera = *world.Module().GetCurrentCamera();
    const TTransform before(GlobalOf(camera));
    // The camera window places the camera, then posts the record of the change.
    camera.SetGlobalTransform(GlobalOf(*light), 0);
    const TTransform after(GlobalOf(camera));
    ASSERT_FALSE(after.IsEqual(before));

    KCommandHandler& handler = *world.Module().GetCommandHandler();
    const int32_t commands = handler.CountCommands();
    auto* command = new TCameraPlacementCommand(camera, world.Module(), after, before);
    EXPECT_EQ(kCameraPlacementCommand, command->GetCommandNumber());
    handler.PerformCommand(command);
    EXPECT_EQ(commands + 1, handler.CountCommands());
    ExpectNear({7, -3, 12}, GlobalOf(camera).GetPosition()); // doing it leaves the camera there

    handler.UndoRedo(kUndoCommand);
    EXPECT_TRUE(GlobalOf(camera).IsEqual(before)) << "undo puts the camera back";
    handler.UndoRedo(kRedoCommand);
    ExpectNear({7, -3, 12}, GlobalOf(camera).GetPosition()); // redo places it at the light again
}

TEST(CPTextListView, RowsShowTheSavedPositionsSortedByName) {
    TScene scene;
    for (const char* name : {"Top", "aerial", "Close"}) {
        auto* position = new TCameraPosition;
        position->SetName(TString255(name));
        scene.AddCameraPosition(position);
    }
    TCPTextListView list;
    TString255 text;
    list.GetRowText(1, text);
    EXPECT_EQ(0, text.GetByteLength()) << "no scene, no rows";
    list.SetScene(&scene);
    const char* expected[] = {"aerial", "Close", "Top"};
    for (int16_t row = 1; row <= 3; ++row) {
        TString255 name;
        list.GetRowText(row, name);
        EXPECT_EQ(expected[row - 1], std::string(name.GetText(), size_t(name.GetByteLength()))) << row;
    }
    TString255 beyond;
    list.GetRowText(4, beyond);
    EXPECT_EQ(0, beyond.GetByteLength());
}

TEST(CameraToolView, AChosenToolGoesToTheModuleOnce) {
    TDragWorld world;
    ASSERT_NE(nullptr, GetDocumentManager());
    GetDocumentManager()->SetCurrentSelection(world.Module().GetSelection());
    auto* shell = dynamic_cast<TShellWindow*>(world.Module().GetWindow());
    ASSERT_NE(nullptr, shell);
    TCameraToolView bar;
    const TString255 name("tool");
    bar.AddTool(9402, 'h', name, kToolCommand, 9402, nullptr, -1);
    bar.AddTool(9403, 'r', name, kToolCommand, 9403, nullptr, -1);

    EXPECT_TRUE(bar.ChooseTool(9403));
    EXPECT_EQ(9403, bar.GetSelectedTool());
    EXPECT_EQ(9403, bar.GetRememberedTool());
    EXPECT_EQ(9403, shell->GetWindowTool()) << "the module took the tool";

    // The module's own tool changes elsewhere; choosing the remembered tool again is no news.
    shell->SetWindowTool(9402, false);
    bar.SetSelectedTool(0, false);
    EXPECT_TRUE(bar.ChooseTool(9403));
    EXPECT_EQ(9402, shell->GetWindowTool());
}

} // namespace

} // namespace CameraWindowTestFile
