// Tests of the perspective module's keys, commands and messages: nudges and camera bindings from
// the keyboard, what it forwards to the module sharing its selection, the preview and render
// modes, framing, and the context-menu, busy and failure messages.
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "controls/AlertWithSkip.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/TFixedNumberText.h"
#include "foundation/BandRegion.h"
#include "foundation/KEvent.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_store/TStoredImage.h"
#include "modelers/ObjectCatalog.h"
#include "rendering/tests/RenderTestSupport.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TScene.h"
#include "scene/TTimeManager.h"
#include "scene/TTweener.h"
#include "scene/TViewState.h"
#include "scene/tests/TimeTestSupport.h"
#include "scene_view/EVView.h"
#include "scene_view/InteractivePreviewPrefs.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/TViewPane.h"
#include "scene_window/PersModule.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/TCameraViewCommands.h"
#include "scene_window/TSelectionPlacementCommand.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace PersCommandsTestFile {

namespace {

using namespace drag_test;

/// The module sharing the selection (the hierarchy's place): it records the commands and
/// messages it gets, and takes the commands unless it refuses them.
class TPartnerModule final : public ModuleBase {
public:
    /// Every node is shown as a row of its own.
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        // Answers with the node it was asked about and returns before recording, so row lookups
        // never show up in `messages` and the tests can compare what is left.
        if (message == 'FndS') return data;
        messages.push_back(message);
        return 0;
    }
    bool DoCommand(int32_t command) override {
        // The command is recorded before the refusal is decided, so a test can tell a command that
        // was refused from one that never arrived.
        commands.push_back(command);
        return !refuse;
    }
    std::vector<int32_t> commands;
    std::vector<OSType> messages;
    // Turns the answer of `DoCommand` to false; the command is still recorded.
    bool refuse = false;
};

/// A document that refuses every command while it is busy, as one does while it renders.
class TBusyDocument final : public KContentHandler {
public:
    // The command number plays no part: while `busy` is set, each command is refused alike.
    bool AllowsCommand(int32_t) override { return !busy; }
    bool busy = false;
};

// The shared fixture: a drag world with one perspective module, tool 9400 chosen, and the
// recording partner in the hierarchy's place. `Key` and `Command` drive the module directly and
// then empty the event queue, so a test can look at the command handler, the scene or the partner
// as soon as they return.
class PersCommandsTest : public ::testing::Test {
protected:
    PersCommandsTest() {
        fWorld.Module().HandleMessage('tool', 9400);
        fWorld.Selection().SetHierarchyModule(&fPartner);
    }
    // The selection holds the partner's address. This body runs before the members are destroyed,
    // so the partner is let go while it and the selection both still exist.
    ~PersCommandsTest() override { fWorld.Selection().ReleaseHierarchy(); }

    PersModule& Module() { return fWorld.Module(); }
    KCommandHandler& Handler() { return *Module().GetCommandHandler(); }
    // Builds a key event, sets the modifiers on it and hands it straight to the module, past the
    // window. The result is what the module said about the key itself; work it posted runs
    // afterwards and can't change that answer.
    bool Key(uint16_t character, bool ctrl = false, bool shift = false, bool alt = false) {
        auto event = window_test::NewKeyEvent(character, ctrl);
        event->fShift = shift;
        event->fOptionModifier = alt;
        const bool taken = Module().DoKeyEvent(event.get());
        GetApplication()->ProcessQueuedEvents();
        return taken;
    }

    /// The command, and what it posted performed.
    bool Command(int32_t command) {
        const bool taken = Module().DoCommand(command);
        GetApplication()->ProcessQueuedEvents();
        return taken;
    }

    // Declared before the partner, so it is built first and destroyed last. The constructor's body
    // needs both, as it plugs the partner into the world's selection.
    TDragWorld fWorld;
    TPartnerModule fPartner;
};

// Keys --------------------------------------------------------------------------------------------

TEST_F(PersCommandsTest, AnArrowNudgesTheSelectionByTheGridSpacingAsOneMove) {
    // One key press and the offset it should add to the cube's position, written out for a grid
    // spacing of 2.
    struct Case {
        const char* name;
        uint16_t key;
        bool shift, alt;
        Vector3 move;
    };
    // Spacing 2 gives 2 units for a plain step and 5 x 2 = 10 with Shift. Alt turns the up and
    // down arrows from y to z, so key 30 stands for (0, -2, 0) without it and (0, 0, 2) with it.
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
        // The cube isn't put back between cases, so each move is measured from where the last one
        // left it. After the Shift case, for instance, it stands at x = 10, and the two Alt cases
        // start from there.
        const Vector3 before = PositionOf(cube);
        const int32_t commands = Handler().CountCommands();
        EXPECT_TRUE(Key(c.key, false, c.shift, c.alt));
        // The cast gives null for another kind of command, so this checks that the nudge went
        // through the handler as a move and not as a direct change of position.
        auto* move = dynamic_cast<TMoveCommand*>(Handler().GetLastCommand());
        ASSERT_NE(nullptr, move);
        EXPECT_EQ(9471, move->GetCommandNumber());
        EXPECT_EQ(commands + 1, Handler().CountCommands()) << "one command";
        ExpectNear(AddVector3(before, c.move), PositionOf(cube));
    }
}

TEST_F(PersCommandsTest, CtrlAndADigitBindTheCurrentCameraToItsStandardView) {
    // Pairs of digit and standard view number. The order of the digits isn't that of the views:
    // '8' gives view 1 while '1' gives view 5. The digits 5, 7 and 9 aren't covered here.
    const std::pair<uint16_t, int32_t> cases[] = {{'8', 1}, {'0', 0}, {'1', 5}, {'2', 2},
                                                  {'3', 6}, {'4', 3}, {'6', 4}};
    TCameraNode* camera = Module().GetCurrentCamera();
    for (const auto& [key, view] : cases) {
        SCOPED_TRACE(char(key));
        EXPECT_TRUE(Key(key, true));
        ASSERT_NE(nullptr, dynamic_cast<TBindCameraToViewCommand*>(Handler().GetLastCommand()));
        EXPECT_EQ(view, camera->GetBoundView());
        // Binding records two things on the camera, the view number and the module whose view it
        // is; both have to be set.
        EXPECT_EQ(&Module(), camera->GetViewModule());
    }
}

TEST_F(PersCommandsTest, DeleteWithOnlyTheWorkingBoxSelectedDoesNothing) {
    BoxObject* cube = fWorld.AddCube({0, 0, 0});
    // Character 8 is Backspace and 127 is Delete; the module has to treat them alike.
    for (const uint16_t key : {uint16_t(8), uint16_t(127)}) {
        fWorld.Selection().SelectOnly(Module().GetReferenceNode(), true);
        fPartner.commands.clear();
        // The key counts as handled even though nothing is deleted, so the answer alone can't show
        // the difference; the partner's empty command list does.
        EXPECT_TRUE(Key(key)) << "taken";
        EXPECT_TRUE(fPartner.commands.empty());
        // The list was cleared at the top of the pass and the working box added nothing to it, so
        // exactly one 106 must be there after this second key press.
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
    // The planes window is changed first because command 9460 carries the state of plane 3 from
    // that window over to the module; on its own this call doesn't change what the module shows.
    planes->SetPlaneShown(3, false, false);
    EXPECT_TRUE(Module().DoCommand(9460));
    EXPECT_FALSE(Module().IsPlaneShown(3));
    EXPECT_EQ(0, view.GetRenderMode());
    // The view is now in mode 0, so the mode it had, 3, survives only in the module's saved value.
    // The next 9460 takes it from there.
    EXPECT_EQ(3, Module().GetSavedRenderMode());
    planes->SetPlaneShown(3, true, false);
    Module().DoCommand(9460);
    EXPECT_EQ(3, view.GetRenderMode()) << "the remembered mode";

    // The render-mode commands: 9408 and 9412 hide the preview (mode 0); the others show it
    // first, each from a hidden preview.
    struct Case {
        // The command to send, then whether the preview should be shown afterwards, then the
        // render mode the view should have.
        int32_t command;
        bool preview;
        int32_t mode;
    };
    // The order of the rows matters, since the loop resets nothing. The first 9408 starts from the
    // preview shown in mode 3, and a hiding command stands before each showing one. Two showing
    // commands in a row would no longer test that the second one brings the preview back.
    for (const Case& c :
         {Case{9408, false, 0}, Case{9411, true, 1}, Case{9408, false, 0}, Case{9415, true, 2},
          Case{9412, false, 0}, Case{9413, true, 3}, Case{9408, false, 0}, Case{9463, true, 4},
          Case{9412, false, 0}, Case{9414, true, 5}}) {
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
        // Comparing the whole list checks that the partner got the same number, exactly once, and
        // nothing beside it.
        EXPECT_EQ(std::vector<int32_t>{command}, fPartner.commands);
    }
}

TEST_F(PersCommandsTest, FramingTheSelectionWithNothingSelectedChangesNothing) {
    // A node away from the origin gives the command something it could frame, so an unchanged view
    // shows that it went by the empty selection and didn't fall back to the whole scene.
    fWorld.AddCube({20, 0, 0});
    EVView& view = *Module().GetView();
    const int32_t zoom = view.GetZoomLevel();
    const Rect32 visible = view.GetVisibleRect();
    // The command is still reported as handled; having nothing to frame is not a refusal.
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
    // Which menu a plain node gets depends on whether the key-frame engine is there in this run,
    // so the expected number is chosen the same way. Two later tests fix one case each.
    EXPECT_EQ(IsAnimationAvailable() ? 13008 : 13010, Module().HandleMessage('GtMC', 0));
}

TEST_F(PersCommandsTest, BusyTellsWhetherTheHandlerRefusesCommands) {
    TBusyDocument document;
    KWindow& window = *Module().GetWindow();
    // The document is put on the window, not on the module, so the module can learn that commands
    // are refused only through the chain of handlers above it.
    window.SetDocument(&document);
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy);
        document.busy = busy;
        // The window asks with a one-byte cell.
        uint8_t answer = 7;
        // The return value 1 only says that the message was understood; the answer itself is
        // written through the pointer. The cell starts at 7, which is neither result, so a cell
        // left untouched fails in both passes.
        EXPECT_EQ(1, Module().HandleMessage('busy', reinterpret_cast<intptr_t>(&answer)));
        EXPECT_EQ(busy ? 1 : 0, answer);
        EXPECT_EQ(!busy, window.AllowsCommand(9496)) << "the window asks the module";
    }
    // The document is a local variable and is gone when the test ends, while the window lives on
    // in the fixture, so the window must forget it first.
    window.SetDocument(nullptr);
}

TEST_F(PersCommandsTest, TheSmallMessagesAnswerAsTheTableSays) {
    // This message is expected to raise a failure with number -1 instead of returning a value.
    EXPECT_FAILURE(Module().HandleMessage('InvC', 0), -1);
    EXPECT_EQ(0, Module().HandleMessage('DrPF', 0));
    for (const OSType code : {'AdjS', 'CaS?', 'Impo'}) EXPECT_EQ(1, Module().HandleMessage(code, 0));
    // Both node messages hand back the object's address as an integer, so they are compared with
    // the module's own accessors.
    EXPECT_EQ(reinterpret_cast<intptr_t>(Module().GetReferenceNode()), Module().HandleMessage('GtWB', 0));
    EXPECT_EQ(reinterpret_cast<intptr_t>(Module().GetCurrentCamera()), Module().HandleMessage('GetC', 0));
}

TEST_F(PersCommandsTest, ChangedPreferencesGiveTheViewsTheirZoomCentring) {
    TPersPrefs prefs;
    ASSERT_TRUE(ReadPersPrefs(nullptr, prefs));
    // The stored preferences and the static setting in `EVView` outlast this test, so the first
    // value is kept and put back at the end.
    const uint8_t before = prefs.zoomCentring;
    // Both values are tried, so whichever one was set at the start, at least one pass has to
    // change the setting.
    for (const uint8_t centring : {uint8_t(1), uint8_t(0)}) {
        prefs.zoomCentring = centring;
        WritePersPrefs(nullptr, prefs);
        // Writing the preferences isn't enough: the views' setting is looked at after 'PrCh' has
        // told the module to read them again. The restoring lines at the end need the message for
        // the same reason.
        Module().HandleMessage('PrCh', 0);
        EXPECT_EQ(centring != 0, EVView::GetZoomCentring()) << int(centring);
    }
    prefs.zoomCentring = before;
    WritePersPrefs(nullptr, prefs);
    Module().HandleMessage('PrCh', 0);
}

// Menus of other modules ------------------------------------------------------------------------

/// A menu bar holding the Insert menu (one item of its own, then one per catalogue entry) and
/// the preview presets, active while it lives.
class TInsertAndPresetMenus {
public:
    // Pass the number of catalogue entries, or 0 where the Insert menu plays no part. The menu is
    // made active last, once all its items are in place.
    explicit TInsertAndPresetMenus(int32_t objects) {
        // The menu's own item goes in first and takes position 1, so object items start at
        // position 2. With three objects they stand at 2, 3 and 4.
        fMenu.AddMenu(34, {kOwnInsertItem});
        for (int32_t i = 0; i < objects; ++i) fMenu.InsertMenuItem(34, TString255("object"), -1, -1, 0);
        fMenu.AddMenu(kPresetMenuId, {});
        for (const char* name : {"Every pixel", "Every 2nd pixel"})
            fMenu.InsertMenuItem(kPresetMenuId, TString255(name), -1, -1, 1);
        SetMenuActive(&fMenu, true);
    }
    // The active menu is known by its address, so it is taken out of use before the member it
    // points to is destroyed.
    ~TInsertAndPresetMenus() { SetMenuActive(&fMenu, false); }

    static constexpr int32_t kOwnInsertItem = 7001;

private:
    // Declared before the menu because the menu is built with it; swapping the two would hand over
    // a log that doesn't exist yet.
    std::vector<std::string> fLog;
    menu_test::TRecordingMenu fMenu{"menus", fLog};
};

TEST_F(PersCommandsTest, TheInsertObjectItemsGoToThePartnerWhoseRefusalIsTheAnswer) {
    ObjectCatalog catalog(nullptr, {}, {});
    // The catalogue is replaced for the whole program, and the new one is a local variable. The
    // previous one is kept so that the last line can put it back before the local one goes.
    ObjectCatalog* previous = SetObjectCatalog(&catalog);
    const int32_t objects = catalog.CountEntries();
    // With no entries there would be no object item to send, and the item positions computed below
    // would name the menu's own item.
    ASSERT_GT(objects, 0);
    TInsertAndPresetMenus menus(objects);
    // Positions count from 1 and the first is the menu's own item, so n objects fill positions 2
    // to n + 1. The menus have to be active before this line, as the command number is looked up
    // from a menu and an item position.
    const int32_t lastObject = MenuItemToCommand(34, int16_t(1 + objects));
    const int32_t firstObject = MenuItemToCommand(34, 2);

    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse);
        fPartner.refuse = refuse;
        fPartner.commands.clear();
        // The module's answer has to be the partner's, turned round from `refuse`. First and last
        // object are both sent to check the two ends of the range.
        EXPECT_EQ(!refuse, Module().DoCommand(lastObject));
        EXPECT_EQ(!refuse, Module().DoCommand(firstObject));
        // The list is the same in both passes, since the partner records a command before refusing
        // it.
        EXPECT_EQ((std::vector<int32_t>{lastObject, firstObject}), fPartner.commands);
    }
    // The menu's own item is no object: the partner never sees it.
    fPartner.commands.clear();
    Module().DoCommand(TInsertAndPresetMenus::kOwnInsertItem);
    EXPECT_TRUE(fPartner.commands.empty());
    SetObjectCatalog(previous);
}

TEST_F(PersCommandsTest, APresetShowsThePreviewAndChoosesThePresetsMode) {
    TInsertAndPresetMenus menus(0);
    EVView& view = *Module().GetView();
    TPlanesView* planes = Module().GetPlanesView();
    ASSERT_NE(nullptr, planes);
    // Mode 3 is set before the preview is hidden, so 3 becomes the remembered mode. The preset
    // below has to end in mode 4, which shows that its own mode wins over the remembered one.
    view.SetRenderMode(3, false);
    planes->SetPlaneShown(3, false, false);
    Module().DoCommand(9460);
    ASSERT_FALSE(Module().IsPlaneShown(3));
    // The chosen preset lives in preferences shared beyond this fixture, so it is kept here and
    // written back at the end.
    const int32_t saved = GetInteractivePreviewPrefs().chosenPreset;

    // Item 2 is the second preset in the menu built above, and the preferences must keep that same
    // number, counted from 1.
    EXPECT_TRUE(Module().DoCommand(MenuItemToCommand(kPresetMenuId, 2)));
    EXPECT_TRUE(Module().IsPlaneShown(3));
    EXPECT_TRUE(planes->IsPlaneShown(3)) << "the planes window follows";
    EXPECT_EQ(4, view.GetRenderMode());
    EXPECT_EQ(2, GetInteractivePreviewPrefs().chosenPreset);
    GetInteractivePreviewPrefs().chosenPreset = saved;
}

// Working box, collision, grid and wizard ------------------------------------------------------

TEST_F(PersCommandsTest, TheWorkingBoxTurnsToAndFitsTheSelectedNode) {
    BoxObject* cube = fWorld.AddCube({4, 0, 0});
    Matrix3 turned;
    // A quarter turn about z. The matrix differs from its transpose, so mixing up rows and columns
    // would be noticed in the comparison below.
    turned.SetColumns({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    cube->SetMatrix(turned);
    // The scale tells the two commands apart: turning the box must leave it out, while fitting the
    // box has to count it in the size.
    cube->SetScale(3);
    TBoxNode& box = *Module().GetReferenceNode();
    const Vector3 boxAt = PositionOf(&box);
    BBox3 before;
    box.GetBoundingBox(before, 0);
    fWorld.Select({cube});

    // The first command takes over the rotation alone. The box's position, its extent and a matrix
    // free of the cube's scale of 3 are each checked, since copying the whole placement would
    // change all three.
    EXPECT_TRUE(Command(9440));
    EXPECT_EQ(9440, Handler().GetLastCommand()->GetCommandNumber());
    ExpectNear(boxAt, PositionOf(&box));
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(turned.m[i], box.GetGlobalMatrix().matrix.m[i], 1e-5f) << i;
    BBox3 after;
    box.GetBoundingBox(after, 0);
    ExpectNear(before.minimum, after.minimum);

    // The cube's 2-unit box at scale 3 is 6 wide: doubled, the box runs from -6 to 6 around the
    // cube, at scale 1.
    EXPECT_TRUE(Command(9457));
    box.GetBoundingBox(after, 0);
    ExpectNear({-6, -6, -6}, after.minimum);
    ExpectNear({6, 6, 6}, after.maximum);
    // The extent read above is in the box's own space, centred on zero; the cube's place shows up
    // only in the position. The size must come from the extent as well, which is why the scale is
    // checked to be 1.
    ExpectNear({4, 0, 0}, PositionOf(&box));
    TTransform placement;
    box.GetGlobalTransform(placement);
    EXPECT_FLOAT_EQ(1, placement.GetScale());
}

TEST_F(PersCommandsTest, TheCollisionCommandTogglesTheOptionAndKeepsItInThePreferences) {
    EVView& view = *Module().GetView();
    // The first pass expects the option to go on, so it has to be off at the start. The second
    // pass switches it off again, in the view and in the preferences, and so leaves things as they
    // were found.
    for (const bool expected : {true, false}) {
        EXPECT_TRUE(Module().DoCommand(9464));
        EXPECT_EQ(expected, view.GetCollisionOption());
        EXPECT_EQ(expected ? 1 : 0, GetInteractivePreviewPrefs().collisionOption);
    }
}

TEST_F(PersCommandsTest, TheSceneWizardAsksFirstAndARefusalEndsSilentlyWithTheBracketClosed) {
    BoxObject* cube = fWorld.AddCube({0, 0, 0});
    // The skip flag is reached through a reference and lives outside the fixture. It is cleared
    // here so that the first alert appears, and again at the end because the second case sets it.
    GetSceneWizardAlertSkip() = 0;
    // Counts over the whole test and isn't reset per case.
    int shown = 0;
    struct Case {
        // The button that dismisses the alert, the skip box's new state, whether a failure is
        // expected, and the total of alerts seen so far. The totals run 1, 2, 2 because the third
        // case adds none.
        OSType answer;
        bool skip;
        bool refused;
        int alerts;
    };
    // A refusal; a confirmation that ticks the skip box; then no alert at all.
    const Case cases[] = {
        {kCancelItem, false, true, 1}, {kOKItem, true, false, 2}, {kOKItem, false, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        fWorld.Select({cube});
        fPartner.messages.clear();
        // Posted before the command is sent, because the command returns only once its alert has
        // been answered. The event runs inside the alert's own loop, finds the visible window that
        // has a skip box and dismisses it.
        GetApplication()->PostEvent(new window_test::TTestEvent([&shown, c] {
            // The window list counts from 1, so the last index is the count itself.
            for (int32_t i = 1; i <= GetWindowList().Count(); ++i)
                if (auto* window = static_cast<KWindow*>(GetWindowList().At(i));
                    window->IsVisible() && window->FindSubView(kSkipBoxId)) {
                    ++shown;
                    dynamic_cast<KCheckBox*>(window->FindSubView(kSkipBoxId))->SetChecked(c.skip, false);
                    window->DismissDialog(c.answer, false);
                    return;
                }
        }));
        // A refusal ends the command by raising a failure, which is caught here so that the state
        // it left behind can be checked.
        const auto failure = CatchRaisedFailure([&] { Module().DoCommand(9600); });
        // In the third case no alert runs, so the posted event may still be waiting. It is used up
        // here, finds no window with a skip box and leaves the count at 2; otherwise it could
        // answer something in a later test.
        GetApplication()->ProcessQueuedEvents();
        EXPECT_EQ(c.refused, failure.has_value());
        if (failure) {
            // Number 0 together with this message is how a refusal is told apart from a real
            // error.
            EXPECT_EQ(0, failure->Number());
            EXPECT_EQ(0x820000, failure->Message());
        }
        EXPECT_EQ(c.alerts, shown);
        // The selection is emptied even when the user refuses, so this holds in all three cases.
        EXPECT_EQ(0, fWorld.Selection().Count()) << "deselected first";
        // The partner gets other messages as well, so the two that open and close the bracket are
        // picked out before comparing.
        std::vector<OSType> bracket;
        for (const OSType message : fPartner.messages)
            if (message == 'BAcc' || message == 'EAcc') bracket.push_back(message);
        // Exactly one pair, in this order. In the first case this shows that the bracket is closed
        // although the command was left through a failure.
        EXPECT_EQ((std::vector<OSType>{'BAcc', 'EAcc'}), bracket);
    }
    GetSceneWizardAlertSkip() = 0;
}

// Menus ---------------------------------------------------------------------------------------------

/// A menu of the commands the 3D window sets up, active and reached by the command enabler while
/// it lives; `Setup` runs the module's menu setup on it.
class TSetupMenu {
public:
    // Both the menu and the enabler are registered for the whole program by address, so one of
    // these objects should live at a time.
    TSetupMenu() {
        // A command has to be listed here before a test can ask about it, as `Enabled` and
        // `Checked` use the found item directly.
        fMenu.AddMenu(90, {103,  104,  106,  144,  145,  1060, 9304, 9311, 9369, 9408, 9411,
                           9412, 9415, 9416, 9417, 9418, 9419, 9426, 9431, 9433, 9435, 9437,
                           9438, 9439, 9440, 9444, 9445, 9449, 9454, 9457, 9459, 9464, 9495,
                           9496, 9499, 9580, 9583, 9546, 5350, 37,   4009, 110,  9429});
        SetMenuActive(&fMenu, true);
        SetMenuCommandEnabler(&fEnabler);
    }
    // Takes back both registrations in reverse order while the members they point to still exist.
    ~TSetupMenu() {
        SetMenuCommandEnabler(nullptr);
        SetMenuActive(&fMenu, false);
    }
    // A copy would hold an enabler that refers to the first object's menu, and its destructor
    // would end the registrations of the first one.
    TSetupMenu(const TSetupMenu&) = delete;
    TSetupMenu& operator=(const TSetupMenu&) = delete;

    // The begin and end calls bracket the module's part. Tests call this again after a change and
    // read the new state from the same menu.
    void Setup(PersModule& module) {
        BeginMenuSetup();
        module.SetupMenus();
        EndMenuSetup();
    }
    bool Enabled(int32_t command) { return fMenu.FindItem(command)->enabled; }
    bool Checked(int32_t command) { return fMenu.FindItem(command)->checked; }

private:
    // Passes the enabling calls made during menu setup on to the recording menu, where `Enabled`
    // can read them.
    struct TEnabler final : KMenuCommandEnabler {
        explicit TEnabler(menu_test::TRecordingMenu& target) : menu(target) {}
        void EnableCommand(int32_t command, bool enable) override { menu.EnableCommand(command, enable); }
        menu_test::TRecordingMenu& menu;
    };
    // The order of these three members matters: the menu is built with the log, and the enabler
    // with the menu.
    std::vector<std::string> fLog;
    menu_test::TRecordingMenu fMenu{"3D", fLog};
    TEnabler fEnabler{fMenu};
};

TEST_F(PersCommandsTest, TheMenusFollowTheSelection) {
    BoxObject* cube = fWorld.AddCube({0, 0, 0});
    BoxObject* hidden = fWorld.AddCube({5, 0, 0});
    // Level 0 makes this cube the hidden one, against the first cube, which is set to 1 below.
    hidden->SetShown(0);
    auto* light = new TLightNode;
    TTreeItem::InsertChild(fWorld.Root(), light);
    TSetupMenu menu;
    struct Case {
        const char* name;
        std::vector<TSceneNode*> selected;
        // Four lists of expected states. A command that is in none of them isn't checked for that
        // case, so a missing entry says nothing about its state.
        std::vector<int32_t> enabled, disabled, checked, unchecked;
    };
    TSceneNode* box = Module().GetReferenceNode();
    // The shown-level items can be ticked together: with the cube alone 9416 is ticked and 9417
    // isn't, while the cube and the hidden one together tick both.
    const Case cases[] = {
        {"nothing: Window > Find still enabled", {}, {4009}, {106, 9311, 9499, 9437, 9439, 9416, 144}, {}, {}},
        {"the working box alone: only orthonormalise",
         {box},
         {9439},
         {106, 9311, 9499, 9437, 9440, 9457, 9445},
         {},
         {}},
        {"one cube",
         {cube},
         {106, 9437, 9431, 9438, 9433, 9439, 9449, 9435, 9311, 9499, 9440, 9457, 37, 103, 104, 1060, 9304,
          9369},
         {9454, 9459},
         {144, 9416, 9445, 5350},
         {145, 9417}},
        {"a hidden level and a visible one",
         {cube, hidden},
         {9416, 9417},
         {9499, 9311},
         {9416, 9417},
         {9444}},
        {"one light: no shadow items, no point-at", {light}, {9454}, {144, 145, 9435}, {}, {}},
    };
    // The cube gets its motion path and its shown level before the loop, since the ticks expected
    // for the "one cube" case depend on the node's own state.
    cube->SetMotionPathShown(true);
    cube->SetShown(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty selection; the nodes are then added one at a time, so the
        // case with two cubes ends up with both selected.
        fWorld.Selection().DeselectAll(true, true, false);
        for (TSceneNode* node : c.selected) fWorld.Selection().Select(node, true, false, false);
        menu.Setup(Module());
        for (const int32_t command : c.enabled) EXPECT_TRUE(menu.Enabled(command)) << command;
        for (const int32_t command : c.disabled) EXPECT_FALSE(menu.Enabled(command)) << command;
        for (const int32_t command : c.checked) EXPECT_TRUE(menu.Checked(command)) << command;
        for (const int32_t command : c.unchecked) EXPECT_FALSE(menu.Checked(command)) << command;
    }
}

TEST_F(PersCommandsTest, TheMenusTickTheRenderModeTheBoundStandardViewAndTheOptions) {
    TSetupMenu menu;
    EVView& view = *Module().GetView();
    TCameraNode* camera = Module().GetCurrentCamera();
    // Mode 2 belongs to command 9415, as in the render-mode test above. The three commands that
    // must stay unticked stand for modes 0 and 1.
    view.SetRenderMode(2, false);
    // Standard view 3 is matched by command 9583, and view 0 by 9580, so the tick can be followed
    // from the number given here.
    camera->BindToView(3, &Module());
    menu.Setup(Module());
    EXPECT_TRUE(menu.Checked(9415));
    for (const int32_t command : {9408, 9411, 9412}) EXPECT_FALSE(menu.Checked(command)) << command;
    EXPECT_TRUE(menu.Checked(9583)) << "the bound standard view";
    EXPECT_FALSE(menu.Checked(9580));
    EXPECT_FALSE(menu.Enabled(9495)) << "no production frame";
    EXPECT_FALSE(menu.Enabled(9546)) << "no saved position";
    for (const int32_t command : {110, 9429})
        EXPECT_TRUE(menu.Enabled(command)) << command << ", the partner's";

    view.SetRenderMode(0, false);
    // Unbinding clears the view number and the module together; after the next setup the tick at
    // 9583 has to be gone.
    camera->BindToView(kNoStandardView, nullptr);
    Module().SetProductionFrameShown(true);
    Module().DoCommand(9464);
    menu.Setup(Module());
    // Two commands stand for mode 0, and both are ticked.
    EXPECT_TRUE(menu.Checked(9408));
    EXPECT_TRUE(menu.Checked(9412));
    EXPECT_FALSE(menu.Checked(9583)) << "unbound: no standard view";
    EXPECT_TRUE(menu.Checked(9496));
    EXPECT_TRUE(menu.Enabled(9495));
    EXPECT_TRUE(menu.Checked(9464)) << "the collision option";
    // The option is also kept in the shared preferences, so it is toggled back for the tests that
    // follow.
    Module().DoCommand(9464);
}

/// Answers the next grid dialog once it shows: `fill` sets its items, then `item` dismisses it.
void AnswerGridDialog(OSType item, std::function<void(KWindow&)> fill) {
    // Has to be called before the command that opens the dialog, because that command doesn't
    // return until the dialog has been dismissed.
    window_test::AnswerModalDialog(*GetApplication(), item, std::move(fill));
}

template <class View>
View& Item(KWindow& dialog, OSType id) {
    auto* view = dynamic_cast<View*>(dialog.FindSubView(id));
    // Prints the code's four bytes as they lie in memory, so a failure names the view that was
    // looked for.
    EXPECT_NE(nullptr, view) << std::string(reinterpret_cast<const char*>(&id), 4);
    return *view;
}

TEST(PersGridDialogTest, SpacingAndLinesHoldForEveryWindowWhileShowGridAndSnapStayPerWindow) {
    PersWorld world;
    TScene& scene = world.NewScene();
    TTreeItem::InsertChild(scene.GetTreeRoot(), new BoxObject);
    // Two windows on the same tree, so a setting shared by the windows can be told from one that
    // each keeps for itself.
    PersModule& first = world.Open(scene.GetTreeRoot());
    PersModule& second = world.Open(scene.GetTreeRoot());
    TPersPrefs prefs;
    ASSERT_TRUE(ReadPersPrefs(nullptr, prefs));
    // The dialog is going to set 3, so the test needs another value to start with. The two flags
    // below are likewise required to be the opposite of what the dialog will set.
    ASSERT_NE(3, prefs.gridSpacing);
    ASSERT_TRUE(first.GetShowGrid());
    ASSERT_FALSE(first.GetSnap());

    // Cancelled: nothing changes.
    AnswerGridDialog(kCancelItem,
                     [](KWindow& dialog) { Item<TFixedNumberText>(dialog, 'Valu').SetValue(7, false); });
    // Commands 9436 and 9532 both open this dialog; the cancelled run uses one and the confirmed
    // run the other. The 7 typed before cancelling must not reach the preferences.
    EXPECT_TRUE(first.DoCommand(9436));
    TPersPrefs read;
    ASSERT_TRUE(ReadPersPrefs(nullptr, read));
    EXPECT_EQ(prefs.gridSpacing, read.gridSpacing);

    // The dialog shows the preferences and this window's flags; it takes the four back.
    bool shownAsHeld = false;
    // The captures by reference are fine because the function runs during the command below, while
    // these locals exist. It compares the dialog's values before changing them, and the result is
    // checked after the command.
    AnswerGridDialog(kOKItem, [&](KWindow& dialog) {
        shownAsHeld = Item<TFixedNumberText>(dialog, 'Valu').GetValue() == prefs.gridSpacing &&
                      Item<KEditNumber>(dialog, 'Line').GetNumber() == prefs.linesPerStep &&
                      Item<KCheckBox>(dialog, 'Show').IsChecked() &&
                      !Item<KCheckBox>(dialog, 'Snap').IsChecked();
        Item<TFixedNumberText>(dialog, 'Valu').SetValue(3, false);
        Item<KEditNumber>(dialog, 'Line').SetNumber(4, false);
        Item<KCheckBox>(dialog, 'Show').SetChecked(false, false);
        Item<KCheckBox>(dialog, 'Snap').SetChecked(true, false);
    });
    EXPECT_TRUE(first.DoCommand(9532));
    EXPECT_TRUE(shownAsHeld);
    // The values are read back from the stored preferences into a fresh look, so this checks what
    // was written and not what the dialog held.
    ASSERT_TRUE(ReadPersPrefs(nullptr, read));
    EXPECT_FLOAT_EQ(3, read.gridSpacing);
    EXPECT_EQ(4, read.linesPerStep);
    EXPECT_FALSE(first.GetShowGrid());
    EXPECT_TRUE(first.GetSnap());
    // The first window's working box is laid out again at once; the second's at its next layout.
    EXPECT_FLOAT_EQ(3, first.GetPlane(0).GetSnapSpacing().x);
    EXPECT_EQ(4, first.GetPlane(0).GetLinesPerGridStep());
    EXPECT_FALSE(first.GetPlane(0).GetShowGrid());
    // Stands for the second window's next layout, which is when it picks up the shared spacing and
    // line count. Its flags must come through this unchanged.
    second.RelayWorkingBox();
    EXPECT_FLOAT_EQ(3, second.GetPlane(0).GetSnapSpacing().x);
    EXPECT_EQ(4, second.GetPlane(0).GetLinesPerGridStep());
    EXPECT_TRUE(second.GetShowGrid()) << "show grid stays per window";
    EXPECT_FALSE(second.GetSnap()) << "snap stays per window";
}

// Messages: context menus with the key-frame engine, update brackets, shown items, thumbnails --

/// The host callbacks of the extension modules and the folder the test scans, kept until the
/// module world has gone (a base before the world's fixture).
class TModuleHostFirst {
protected:
    // The answer on whether the engine is available is remembered, so it is dropped here and asked
    // anew once the host callbacks are in place.
    TModuleHostFirst() {
        InstallPlugInCallbacks();
        ForgetAnimationAvailability();
    }
    ~TModuleHostFirst() {
        // Dropped again so that the answer found with this test's engine doesn't reach later
        // tests; the callbacks and the lock go after that.
        ForgetAnimationAvailability();
        RemovePlugInCallbacks();
        FreeComponentLock();
    }
    TempFolder fFolder{"perscommands"};
};

/// The commands' world with the program's "Animation" module (the key-frame engine) scanned.
class PersAnimationTest : private TModuleHostFirst, public PersCommandsTest {
protected:
    PersAnimationTest() {
        namespace fs = std::filesystem;
        // The families are registered before the scan, which looks for the components that belong
        // to them.
        RegisterAnimationFamilies(*GetComponentRegistry());
        const fs::path extensions = fs::path(fFolder.Path()) / "Extensions";
        fs::create_directories(extensions);
        // Just this one module is copied into the test's own folder, so the scan doesn't depend on
        // what else the program's folder holds.
        fs::copy(fs::path(TESSERA_PROGRAM_FOLDER) / "Extensions" / "Animation", extensions / "Animation",
                 fs::copy_options::recursive);
        EXPECT_TRUE(ScanExtensionModules(fFolder.Path().c_str(), nullptr));
        // The world's scene asked before the engine was there.
        ForgetAnimationAvailability();
    }
};

/// 'GtMC' with nothing, the working box alone and a cube selected.
std::vector<intptr_t> ContextMenus(TDragWorld& world) {
    BoxObject* cube = world.AddCube({0, 0, 0});
    PersModule& module = world.Module();
    std::vector<intptr_t> menus;
    // The cube has just been added, so the selection is emptied explicitly before the first
    // question.
    world.Selection().DeselectAll(true, true, false);
    menus.push_back(module.HandleMessage('GtMC', 0));
    world.Selection().SelectOnly(module.GetReferenceNode(), true);
    menus.push_back(module.HandleMessage('GtMC', 0));
    world.Selection().SelectOnly(cube, true);
    menus.push_back(module.HandleMessage('GtMC', 0));
    return menus;
}

TEST_F(PersAnimationTest, WithTheKeyFrameEngineObjectsShowTheAnimatedObjectMenu) {
    // Without this check a failed scan would show up only as a wrong menu number.
    ASSERT_TRUE(IsAnimationAvailable());
    EXPECT_EQ((std::vector<intptr_t>{13001, 13009, 13008}), ContextMenus(fWorld));
}

TEST_F(PersCommandsTest, WithoutTheKeyFrameEngineObjectsShowTheNodeMenu) {
    // Drops an answer that may have been remembered earlier, so the next line asks under this
    // test's conditions. The call at the end does the same for whatever runs next.
    ForgetAnimationAvailability();
    ASSERT_FALSE(IsAnimationAvailable());
    EXPECT_EQ((std::vector<intptr_t>{13001, 13009, 13010}), ContextMenus(fWorld));
    ForgetAnimationAvailability();
}

/// The areas the 3D views asked their renderer to draw since the log was cleared.
std::vector<std::string> DrawnAreas() {
    std::vector<std::string> areas;
    // The prefix is 10 characters long, and the cut ends at the last space, so the last word is
    // dropped too: "BeginDraw a b c" gives "a b".
    for (const std::string& line : evview_test::gLog)
        if (line.rfind("BeginDraw ", 0) == 0) areas.push_back(line.substr(10, line.rfind(' ') - 10));
    return areas;
}

TEST_F(PersCommandsTest, AnUpdateBracketBringsItsRegionUpToDateOnceAndFreesIt) {
    EVView& view = *Module().GetView();
    view.SetPreviewFlag(true);

    // An empty region redraws nothing.
    intptr_t token = Module().HandleMessage('gUpd', 0);
    // The token is the address of a region made for the bracket. The test may add to it until
    // 'dUpd' takes it back and frees it, so the pointer must not be used after that; the second
    // bracket asks for a new one.
    ASSERT_NE(0, token);
    auto* region = reinterpret_cast<BandRegion*>(token);
    EXPECT_TRUE(region->IsEmpty());
    // Cleared after the bracket was opened, so only what closing it draws is counted.
    evview_test::gLog.clear();
    EXPECT_EQ(1, Module().HandleMessage('dUpd', token));
    EXPECT_TRUE(DrawnAreas().empty());

    // Two rectangles: their bounding rectangle, once.
    token = Module().HandleMessage('gUpd', 0);
    region = reinterpret_cast<BandRegion*>(token);
    region->AddRect({10, 20, 30, 40});
    region->AddRect({50, 5, 60, 25});
    evview_test::gLog.clear();
    EXPECT_EQ(1, Module().HandleMessage('dUpd', token));
    const std::vector<std::string> drawn = DrawnAreas();
    ASSERT_EQ(1u, drawn.size());
    // Left is the smaller of 10 and 50, top the smaller of 20 and 5, right the larger of 30 and
    // 60, bottom the larger of 40 and 25. Just the first word of the logged area is compared.
    EXPECT_EQ("10,5,60,40", drawn.front().substr(0, drawn.front().find(' ')));
}

/// A selection's shown item: a component with parameters, as the properties palette shows one.
class TShownItem {
public:
    // Dummy time managers serve as the components, since the test needs two real objects and not
    // what they do. Each is released once in the destructor.
    TShownItem() : fItem(NewDummyTimeManager()), fParameters(NewDummyTimeManager()) {}
    ~TShownItem() {
        fItem->Release();
        fParameters->Release();
    }
    // A copy would release the same two components a second time.
    TShownItem(const TShownItem&) = delete;
    TShownItem& operator=(const TShownItem&) = delete;
    TExternalComponent* Item() const { return fItem; }
    TExternalComponent* Parameters() const { return fParameters; }

private:
    TExternalComponent* fItem;
    TExternalComponent* fParameters;
};

TEST_F(PersCommandsTest, TheRecordOfTheNodeHoldsTheShownItemWhileTheSelectionShowsIt) {
    BoxObject* cube = fWorld.AddCube({0, 0, 0});
    fWorld.Selection().SelectOnly(cube, true);
    // The pointer is kept over the whole test. Showing and clearing the item must refresh this
    // record and not replace it, which the later comparisons check.
    TPersNodeData* record = Module().GetNodeData(cube);
    ASSERT_NE(nullptr, record);
    ASSERT_EQ(nullptr, record->GetShownItem());
    TShownItem shown;

    fWorld.Selection().SetShownItem(shown.Item(), shown.Parameters());
    ASSERT_EQ(record, Module().GetNodeData(cube)) << "the same record, refreshed";
    EXPECT_EQ(shown.Item(), record->GetShownItem());
    EXPECT_NE(nullptr, record->GetGizmoOutline(3));

    // Letting go inside an update bracket adds the node's drawn area to the bracket's region.
    BandRegion region, expected;
    // Taken while the item is still shown, because letting go removes the outline. The same region
    // is passed for both areas, so they are gathered into one.
    record->AddFeedbackArea(&expected, &expected);
    fWorld.Selection().ClearShownItem(reinterpret_cast<intptr_t>(&region));
    ASSERT_EQ(record, Module().GetNodeData(cube));
    EXPECT_EQ(nullptr, record->GetShownItem()) << "let go";
    EXPECT_EQ(nullptr, record->GetGizmoOutline(3));
    // An empty area would make the containment check below say nothing.
    ASSERT_FALSE(expected.IsEmpty());
    // The bracket's region may hold more than the node's area, so it has to contain the expected
    // bounds and needn't equal them.
    const Rect16 got = region.GetBounds(), want = expected.GetBounds();
    EXPECT_TRUE(got.left <= want.left && got.top <= want.top && got.right >= want.right &&
                got.bottom >= want.bottom);
}

/// The commands' world with a test renderer as 'abRT', which fails its render when asked to.
class PersThumbnailTest : public PersCommandsTest {
protected:
    // The renderer's log and options are global, so they are cleared before the test renderer is
    // registered under the type the module asks for.
    PersThumbnailTest() {
        render_test::gRendererLog.clear();
        render_test::gRendererOptions = {};
        GetComponentRegistry()->AddBuiltInComponent(kRendererFamily, "Ray tracer", kRayTracerType,
                                                    &NewRayTracer, nullptr, nullptr, 0);
        // The module's camera is the scene's current one.
        Module().HandleMessage('CaSw', reinterpret_cast<intptr_t>(Module().GetCurrentCamera()));
    }
    // Keeps a render failure set by one test from reaching the next.
    ~PersThumbnailTest() override { render_test::gRendererOptions = {}; }
    static TExternalComponent* NewRayTracer(TComponentInfo*) {
        return render_test::NewTestRendererComponent();
    }
    /// The log lines of the operation.
    static std::vector<std::string> Logged(const std::string& operation) {
        std::vector<std::string> lines;
        // Keeps the lines in which a word starts with the operation's name and cuts off everything
        // up to the first space: "x RenderRect 0" becomes "RenderRect 0".
        for (const std::string& line : render_test::gRendererLog)
            if (line.find(" " + operation) != std::string::npos)
                lines.push_back(line.substr(line.find(' ') + 1));
        return lines;
    }
};

TEST_F(PersThumbnailTest, APreviewIsRenderedAt64By64ThroughTheRayTracer) {
    TStoredImage image;
    // The image is filled through the pointer passed as the message's data; the return value
    // carries no picture.
    EXPECT_EQ(1, Module().HandleMessage('GtPV', reinterpret_cast<intptr_t>(&image)));
    EXPECT_EQ(64, image.GetWidth());
    EXPECT_EQ(64, image.GetHeight());
    EXPECT_EQ(32, image.GetDepth());
    EXPECT_EQ(std::vector<std::string>{"PrepareRender 0,0,64,64 32,32 0.5 none"}, Logged("PrepareRender"));
    // A single rectangle over the full 64 by 64 area, so the preview is rendered in one piece.
    EXPECT_EQ(std::vector<std::string>{"RenderRect 0 0,0,64,64"}, Logged("RenderRect"));
    EXPECT_EQ(1u, Logged("SetCamera").size());
    // The renderer is made for this one picture and must be gone when the message returns.
    EXPECT_EQ(0, render_test::gLiveRenderers);
}

TEST_F(PersThumbnailTest, ARendererFailureIsSwallowedAndLeavesNoRendererAlive) {
    render_test::gRendererOptions.renderFailure = -108;
    TStoredImage image;
    // Starts at 0, so the 1 checked below must have come from the message and not from a call cut
    // short by a failure.
    intptr_t answer = 0;
    EXPECT_FALSE(CatchRaisedFailure(
        [&] { answer = Module().HandleMessage('GtPV', reinterpret_cast<intptr_t>(&image)); }));
    EXPECT_EQ(1, answer);
    // Shows that the failure really came from the render; an earlier exit would also leave no
    // renderer alive.
    EXPECT_EQ(1u, Logged("RenderRect").size()) << "the render was tried";
    EXPECT_EQ(0, render_test::gLiveRenderers);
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
    // Writing leaves the position at the end, so without this the reader would find nothing to
    // read.
    stream->Seek(0, SeekMode::FromStart);
    return stream;
}

TCameraNode* CameraNamed(TScene& scene, const char* name) {
    TString255 text(name);
    // Null when the scene has no camera of that name, which the tests use to check that one is
    // missing before the state is read.
    return dynamic_cast<TCameraNode*>(scene.FindCameraByName(text));
}

TEST(PersViewStateTest, WrittenThenReadIntoASecondModuleRestoresTheView) {
    PersWorld world;
    TScene& scene = world.NewScene();
    TTreeItem::InsertChild(scene.GetTreeRoot(), new BoxObject);
    PersModule& first = world.Open(scene.GetTreeRoot());
    // Opened before the first module is changed, so the values found in it later can come only
    // from the stream. Both share the tree, which lets it find the camera by name.
    PersModule& second = world.Open(scene.GetTreeRoot());
    TCameraNode* camera = NewCameraNode('coni');
    camera->SetName(TString255("Second"));
    TTreeItem::InsertChild(scene.GetTreeRoot(), camera);
    first.HandleMessage('CaSw', reinterpret_cast<intptr_t>(camera));
    ASSERT_EQ(camera, first.GetCurrentCamera());
    first.GetView()->SetRenderMode(1, false);
    first.GetView()->SetZoomLevel(7);
    // Six different numbers, so a swapped axis or corner would be noticed.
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
    // The flags are written from the first module's planes view and arrive in the second module's
    // pane, so these two are compared.
    EXPECT_EQ(first.GetPlanesView()->GetFlags(), second.GetPane()->GetPlanesFlags());
}

/// The hierarchy's place: it makes and inserts cameras as the hierarchy does.
class TCameraPartner final : public ModuleBase {
public:
    // The root isn't owned; it is where cameras given to 'CaIn' are inserted.
    explicit TCameraPartner(TSceneNode* root) : fRoot(root) {}
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        // The camera is turned into a `TSceneNode` pointer before it becomes an integer, because
        // 'CaIn' turns the integer back into that type. It isn't in the tree yet; that takes the
        // second message.
        if (message == 'CaCr')
            return reinterpret_cast<intptr_t>(static_cast<TSceneNode*>(NewCameraNode('coni')));
        if (message == 'CaIn') TTreeItem::InsertChild(fRoot, reinterpret_cast<TSceneNode*>(data));
        // Row lookups get their node back, and the remaining messages, 'CaIn' among them, answer
        // 0.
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
    // The block is written by hand, because a module could only store the name of a camera that it
    // really has.
    state.WriteBlock(stream, 'MInf');
    stream.Seek(0, SeekMode::FromStart);
    ASSERT_EQ(nullptr, CameraNamed(scene, "Lost"));

    module.HandleMessage('read', reinterpret_cast<intptr_t>(&stream));
    TCameraNode* made = CameraNamed(scene, "Lost");
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, module.GetCurrentCamera());
    EXPECT_EQ(scene.GetTreeRoot(), made->GetParentNode());
    // The partner is a local variable declared after the world, so it is destroyed first and has
    // to be let go before that.
    module.GetSelection()->ReleaseHierarchy();
}

TEST(PersViewStateTest, AStatePlacesItsCameraRecordingKeysOnlyAtTimeZero) {
    struct Case {
        // The recording mode before the state is read, followed by the sequence of modes the
        // manager should be given while the camera is placed.
        int32_t time;
        uint8_t mode;
        std::vector<int> modes;
    };
    // On for the placement at time 0, off at any other time; the mode before is restored.
    const Case cases[] = {{0, 0, {1, 0}}, {900, 1, {0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        PersWorld world;
        TScene& scene = world.NewScene();
        auto* manager = new time_test::KeptTime;
        manager->fTime = c.time;
        manager->fMode = c.mode;
        scene.GetTimeManager()->SetPlugInObject(manager); // the wrapper keeps the one reference
        ASSERT_EQ(c.time, scene.GetTime());
        PersModule& module = world.Open(scene.GetTreeRoot());
        TCameraPartner partner(scene.GetTreeRoot());
        module.GetSelection()->SetHierarchyModule(&partner);
        TViewState state;
        state.SetCameraName(TString255("Lost"));
        state.SetCameraPosition(2);
        TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
        state.WriteBlock(stream, 'MInf');
        stream.Seek(0, SeekMode::FromStart);
        // Opening the module may have set modes too; clearing here leaves just those set while the
        // state is read.
        manager->fModes.clear();

        module.HandleMessage('read', reinterpret_cast<intptr_t>(&stream));
        TCameraNode* made = CameraNamed(scene, "Lost");
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(2, made->GetBoundView()) << "placed in the state's standard view";
        EXPECT_EQ(c.modes, std::vector<int>(manager->fModes.begin(), manager->fModes.end()));
        // The sequence shows what was set, and this shows that the manager ends in the mode it
        // started with.
        EXPECT_EQ(c.mode, manager->fMode);
        module.GetSelection()->ReleaseHierarchy();
    }
}

} // namespace

} // namespace PersViewStateTestFile
