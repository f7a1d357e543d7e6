// Tests of the names the Undo item gives the 3D window's drags and commands: every undoable one
// names itself, by its class where its number cannot, by the menu item of its number otherwise.
#include "scene_window/SceneWindowCommandNames.h"

#include "app/ProgramCommandNames.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "scene_window/AlignmentWindow.h"
#include "scene_window/SceneWindowCommands.h"
#include "scene_window/TCameraFrameTracker.h"
#include "scene_window/TCameraPlacementCommand.h"
#include "scene_window/TCameraTracker.h"
#include "scene_window/TCreateObjectTracker.h"
#include "scene_window/TObjectManipulateTracker.h"
#include "scene_window/TObjectRotateTracker.h"
#include "scene_window/TSelectionPlacementCommand.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SceneWindowCommandNamesTestFile {

namespace {

using namespace drag_test;

/// The 3D window's menus as the window adds them, the program's command namer with the window's
/// namer, and the application's menu bar with its Edit menu.
class CommandNamesTest : public ::testing::Test {
protected:
    // The cube is selected before a command is made, because many of the commands below are built
    // on this selection. The four pop-up menus supply the item texts for commands that are named
    // by their number alone.
    CommandNamesTest() {
        fCube = fWorld.AddCube({0, 0, 0});
        fWorld.Select({fCube});
        fWorld.Application().InitMenus();
        for (int16_t menu : {int16_t(14001), int16_t(14002), int16_t(14003), int16_t(42)})
            fWorld.Application().AddPopupMenu(menu);
        // The namer is a global setting, so the previous one is kept in fPreviousNamer and the
        // destructor puts it back for the tests that follow.
        fPreviousNamer = SetCommandNamer(&NameOfProgramCommand);
        AddProgramCommandNamer(&NameOfSceneWindowCommand);
    }
    // This body runs before the members are destroyed, so the namer and both menu objects are
    // taken down while fWorld and its application still exist.
    ~CommandNamesTest() override {
        SetCommandNamer(fPreviousNamer);
        delete GetMenuBar();
        delete GetPopupMenus();
    }

    /// The Undo item's text with `command` the last one done.
    std::string UndoText(KCommand& command) {
        // The text is read back from the Undo item instead of being asked of the namer, so a case
        // passes only if the namers, the menu items and the application work together. There is no
        // command to redo.
        fWorld.Application().SetUndoRedoText(-1, -1, &command, nullptr);
        TString255 text;
        EXPECT_TRUE(GetCommandText(kUndoCommand, text));
        return text.GetText();
    }
    // Picks at the pixel of the scene's origin, where the cube stands. The caller chooses the part
    // that counts as hit, so one and the same press can stand for the inside of the box, a corner
    // or the hot point.
    PickContext PressOn(int16_t part, int32_t index = -1) {
        return fWorld.Pick(fWorld.PixelOfScene({0, 0, 0}), kPickPlaneCamera, 0, 2, fCube, part, index);
    }

    TDragWorld fWorld;
    BoxObject* fCube = nullptr;
    KCommandNamer fPreviousNamer = nullptr;
};

TEST_F(CommandNamesTest, EveryUndoableCommandOfTheWindowNamesItselfInTheUndoItem) {
    PersModule& module = fWorld.Module();
    EVView* view = module.GetView();
    TSelection* selection = &fWorld.Selection();
    // This is the same pixel that PressOn picks at, so a drag's start point agrees with its pick.
    const Point32 at = fWorld.PixelOfScene({0, 0, 0});
    TTransform placement;
    // The camera's present transform serves as both placements of the camera command below. The
    // command changes nothing, yet it must still be undoable and have its name.
    fWorld.Camera()->GetGlobalTransform(placement);
    using Maker = std::function<KCommand*()>;
    // Each row holds a function and not a finished command, so a command is made only when its
    // turn comes, after the one before it has been deleted.
    const struct {
        const char* undo;
        Maker make;
    } cases[] = {
        {"Undo Move", [&] { return new TObjectManipulateTracker(at, view, module, PressOn(kPickHitInsideBox), fCube); }},
        {"Undo Scale",
         [&] {
             // This drag has to move before it is named. The pointer goes 9 pixels along v and 12
             // along h away from the press, and only then is the command number checked and the
             // drag handed to the loop.
             auto* drag = new TObjectManipulateTracker(at, view, module, PressOn(kPickHitBoxCorner, 7), fCube);
             Drag(*drag, at, {{at.v - 9, at.h + 12}});
             EXPECT_EQ(kObjectCornerDragCommand, drag->GetCommandNumber());
             return drag;
         }},
        {"Undo Move Hot Point",
         [&] { return new TObjectManipulateTracker(at, view, module, PressOn(kPickHitHotPoint, 9), fCube); }},
        {"Undo Rotate", [&] { return new TObjectRotateTracker(at, view, module, PressOn(kPickHitInsideBox), fCube); }},
        {"Undo Move", [&] { return new TMoveCommand(selection, module, 9471, {1, 0, 0}); }},
        {"Undo Orbit Camera",
         [&] { return new TCameraOrbitTracker(at, view, module, kCameraOrbitCommand, ECameraPicking::kNo); }},
        {"Undo Turn Camera",
         [&] { return new TCameraLookTracker(at, view, module, kCameraLookCommand, ECameraPicking::kNo); }},
        {"Undo Pan Camera", [&] { return new TCameraPanTracker(at, view, module, 9472, ECameraPicking::kNo); }},
        {"Undo Turn Camera", [&] { return new TCameraKeyRotateCommand(view, module, '4', 15); }},
        // The navigation control's drags carry no number.
        {"Undo Pan Camera", [&] { return new TCameraPanTracker(at, view, module, 0, ECameraPicking::kNo); }},
        {"Undo Move Production Frame", [&] { return new TCameraFrameTracker(at, view, module, 0); }},
        {"Undo Place Camera",
         [&] { return new TCameraPlacementCommand(*fWorld.Camera(), module, placement, placement); }},
        {"Undo Align",
         [&] {
             // The undo list is empty, since the name must not depend on what was aligned.
             return new TAlignCommand(std::make_unique<std::vector<TAlignUndoEntry>>(), selection, module, nullptr, 1);
         }},
        // Commands that the window's menu item of their own number names.
        {"Undo Align to Axes", [&] { return new TAlignToAxesCommand(selection, module); }},
        {"Undo Mirror", [&] { return new TMirrorCommand(selection, module); }},
        {"Undo Reset Orientation", [&] { return new TResetOrientationCommand(selection, module); }},
        {"Undo Orthonormalize", [&] { return new TOrthonormalizeCommand(selection, module); }},
        {"Undo Centre Hot Point", [&] { return new TCenterHotPointCommand(selection, module); }},
        {"Undo Move to Parent Position", [&] { return new TMoveToParentPositionCommand(selection, module); }},
        {"Undo Point At", [&] { return new TPointAtCommand(module); }},
    };
    for (const auto& c : cases) {
        // The maker gives up ownership here. The command is deleted at the end of the pass, and
        // the next pass sets the Undo item anew from its own command.
        std::unique_ptr<KCommand> command(c.make());
        ASSERT_TRUE(command->CanUndo()) << c.undo;
        EXPECT_EQ(c.undo, UndoText(*command));
    }
}

// A null result means that the window's namer has no name of its own to give, for a foreign
// command, for no command at all, and for one of the window's commands that a menu item names.
TEST_F(CommandNamesTest, CommandsOfOtherWindowsAreLeftToTheirOwnNames) {
    KCommand other(20, nullptr, true, true, nullptr);
    EXPECT_EQ(nullptr, NameOfSceneWindowCommand(&other));
    EXPECT_EQ(nullptr, NameOfSceneWindowCommand(nullptr));
    // The test above expects "Undo Align to Axes" for this same class. With null from the window's
    // namer, that text can only come from elsewhere, namely the menu item.
    TAlignToAxesCommand byMenu(&fWorld.Selection(), fWorld.Module());
    EXPECT_EQ(nullptr, NameOfSceneWindowCommand(&byMenu)) << "its menu item names it";
}

} // namespace

} // namespace SceneWindowCommandNamesTestFile
