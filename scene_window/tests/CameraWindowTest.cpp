// Tests of the camera window: the undoable camera placement, the list of saved camera positions,
// the camera tool bar, and the window made from its template (its lazy update, popups, dialogs,
// lens chooser, workspace state and a screen dump).
#include "scene_window/TCameraPlacementCommand.h"

#include "app/TShellWindow.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KGroupView.h"
#include "controls/KPopupView.h"
#include "controls/KWindowState.h"
#include "controls/TFixedNumberText.h"
#include "controls/TSlider.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TRenderSession.h"
#include "scene/RenderSessionHooks.h"
#include "scene/TCameraNode.h"
#include "scene/TCameraPosition.h"
#include "scene/TLightNode.h"
#include "scene/TScene.h"
#include "scene/TTimeSettings.h"
#include "scene_window/CameraWindow.h"
#include "scene_window/SceneWindowRegistrations.h"
#include "scene_window/TCPTextListView.h"
#include "scene_window/TCameraCoChView.h"
#include "scene_window/TCameraToolView.h"
#include "scene_window/TCameraTracker.h"
#include "scene_window/TNavigationControl.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace CameraWindowTestFile {

namespace {

using namespace drag_test;

// Returns a copy, so a placement taken before a move still holds the old values afterwards.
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
    // Has to be read before the camera is moved, as it is what undo will restore.
    const TTransform before(GlobalOf(camera));
    // The camera window places the camera, then posts the record of the change.
    camera.SetGlobalTransform(GlobalOf(*light), 0);
    const TTransform after(GlobalOf(camera));
    // If the camera had not moved, the undo check below would pass without proving anything.
    ASSERT_FALSE(after.IsEqual(before));

    KCommandHandler& handler = *world.Module().GetCommandHandler();
    const int32_t commands = handler.CountCommands();
    // The new placement is passed before the old one; swapped, undo and redo would trade places.
    auto* command = new TCameraPlacementCommand(camera, world.Module(), after, before);
    EXPECT_EQ(kCameraPlacementCommand, command->GetCommandNumber());
    // The camera already stands at the new placement when the command is performed, so doing it
    // must set that placement outright and not add a movement to it.
    handler.PerformCommand(command);
    EXPECT_EQ(commands + 1, handler.CountCommands());
    ExpectNear({7, -3, 12}, GlobalOf(camera).GetPosition()); // doing it leaves the camera there

    // From here the handler alone moves the camera: undo writes back `before`, redo writes `after`
    // again.
    handler.UndoRedo(kUndoCommand);
    EXPECT_TRUE(GlobalOf(camera).IsEqual(before)) << "undo puts the camera back";
    handler.UndoRedo(kRedoCommand);
    ExpectNear({7, -3, 12}, GlobalOf(camera).GetPosition()); // redo places it at the light again
}

TEST(CPTextListView, RowsShowTheSavedPositionsSortedByName) {
    TScene scene;
    // The names are added out of order and in mixed case. Sorted by character code, "aerial" would
    // come last, since capitals precede small letters; the list ignores case and puts it first.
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
    // Rows count from 1 while the array counts from 0, hence `row - 1` below.
    for (int16_t row = 1; row <= 3; ++row) {
        TString255 name;
        list.GetRowText(row, name);
        EXPECT_EQ(expected[row - 1], std::string(name.GetText(), size_t(name.GetByteLength()))) << row;
    }
    TString255 beyond;
    // One row past the three positions gives an empty text and no failure.
    list.GetRowText(4, beyond);
    EXPECT_EQ(0, beyond.GetByteLength());
}

TEST(CameraToolView, AChosenToolGoesToTheModuleOnce) {
    TDragWorld world;
    ASSERT_NE(nullptr, GetDocumentManager());
    // The bar is given no module of its own; it reaches this one through the manager's current
    // selection, which must be set before a tool is chosen.
    GetDocumentManager()->SetCurrentSelection(world.Module().GetSelection());
    auto* shell = dynamic_cast<TShellWindow*>(world.Module().GetWindow());
    ASSERT_NE(nullptr, shell);
    TCameraToolView bar;
    const TString255 name("tool");
    bar.AddTool(9402, 'h', name, kToolCommand, 9402, nullptr, -1);
    bar.AddTool(9403, 'r', name, kToolCommand, 9403, nullptr, -1);

    // Choosing does three things: it selects the tool in the bar, remembers it and hands it to the
    // module's window.
    EXPECT_TRUE(bar.ChooseTool(9403));
    EXPECT_EQ(9403, bar.GetSelectedTool());
    EXPECT_EQ(9403, bar.GetRememberedTool());
    EXPECT_EQ(9403, shell->GetWindowTool()) << "the module took the tool";

    // The module's own tool changes elsewhere; choosing the remembered tool again is no news.
    shell->SetWindowTool(9402, false);
    // Clears the selected tool but leaves 9403 remembered. Choosing 9403 then still returns true,
    // but it equals the remembered tool and is not sent, so the window keeps 9402.
    bar.SetSelectedTool(0, false);
    EXPECT_TRUE(bar.ChooseTool(9403));
    EXPECT_EQ(9402, shell->GetWindowTool());
}

// The window ------------------------------------------------------------------------------------

namespace harness = winapi::testing;

std::string NameOf(const TString& text) {
    // Uses the stored byte length, so the result does not depend on a terminating zero.
    return std::string(text.GetText(), size_t(text.GetByteLength()));
}

/// A camera that counts the changes it is told of.
class TCountingCamera final : public TCameraNode {
public:
    // Counts first and then lets the base class do its work, so the camera reacts to a change as
    // an ordinary one does.
    int32_t ValueChanged(int32_t index) override {
        ++fChanges;
        return TCameraNode::ValueChanged(index);
    }
    int32_t fChanges = 0;
};

/// The camera window of the program's template over a 3D module whose selection is current.
class CameraWindowUi : public ::testing::Test {
protected:
    // The classes are registered before the window is made, because the template builds its views
    // from them. The final drain runs what creation posted, so a test starts with no update left
    // in the queue.
    CameraWindowUi() {
        RegisterToolWindowClasses();
        fSavedSelection = Manager().GetCurrentSelection();
        Manager().SetCurrentSelection(&fWorld.Selection());
        fWindow = dynamic_cast<CameraWindow*>(Manager().MakeFloatingWindow(kCameraWindowCommand));
        Drain();
    }
    // The window is forgotten before it is deleted, and the manager's old selection is restored
    // while fWorld still exists. The last drain is needed here because queued events could
    // otherwise run after the world is gone.
    ~CameraWindowUi() override {
        Manager().ForgetFloatingWindow(fWindow);
        delete fWindow;
        Manager().SetCurrentSelection(fSavedSelection);
        Drain();
    }
    static TDocumentManager& Manager() { return *GetDocumentManager(); }
    static void Drain() { GetApplication()->ProcessQueuedEvents(); }
    // Looks through the queue without taking anything out. Positions count from 1, and the cast
    // picks out the camera window's updates among other events.
    static int32_t QueuedUpdates() {
        const KEventQueue& queue = GetApplication()->GetEventQueue();
        int32_t count = 0;
        for (int32_t i = 1; i <= queue.Count(); ++i)
            if (dynamic_cast<TCameraWindowUpdateCommand*>(queue.At(i))) ++count;
        return count;
    }
    /// A notice as the document manager hands it to the shown window, then the queue run.
    void Notice(int32_t code = 0, intptr_t data = 0) {
        // The notice itself only posts an update; the controls change when the queue runs, so a
        // check made before the drain would see the old state.
        Manager().NotifyWindows(&fWorld.Selection(), false, true, nullptr, code, data, true);
        Drain();
    }
    void Show() {
        fWindow->SetShown(true, false);
        Drain();
    }
    bool GroupDimmed() { return fWindow->FindSubView('GRAY')->IsDimmed(); }
    // Asks the module each time, since a test may make another camera the current one.
    TCameraNode& Camera() { return *fWorld.Module().GetCurrentCamera(); }
    /// Chooses positions item `item` as the user does.
    void ChoosePosition(int32_t item) {
        KPopupView* popup = fWindow->GetPositionsPopup();
        // Sets the item and then sends the popup's event by hand; the window acts on the event and
        // reads the item from the popup, so the item has to be set first.
        popup->SetCurrentItem(item, false);
        fWindow->DoEvent(kCameraPopupEvent, popup, nullptr);
    }
    // Gives what follows the fixed items: the saved positions by name, the separator "-", then the
    // lights. With one light and no saved position that is "-" and the light's name.
    std::vector<std::string> PositionItems() {
        std::vector<std::string> items;
        KPopupView* popup = fWindow->GetPositionsPopup();
        for (int16_t i = kFixedPositionItems + 1; i <= popup->CountItems(); ++i) {
            TString255 text;
            popup->GetItemText(i, text);
            items.push_back(NameOf(text));
        }
        return items;
    }
    /// Answers the next modal dialog once it shows: `fill` sets its items, then `item` dismisses it.
    static void AnswerDialog(OSType item, std::function<void(KWindow&)> fill) {
        // Must be called before the step that opens the dialog, because that step does not return
        // until the dialog is dismissed.
        window_test::AnswerModalDialog(*GetApplication(), item, std::move(fill));
    }
    // Compares names exactly, case included, and returns null when none matches. The scene counts
    // its positions from 1.
    TCameraPosition* FindPosition(const char* name) {
        for (int32_t i = 1; i <= fWorld.Scene().GetCameraPositionCount(); ++i)
            if (NameOf(fWorld.Scene().GetCameraPosition(i)->GetName()) == name)
                return fWorld.Scene().GetCameraPosition(i);
        return nullptr;
    }
    // Saves a position that has a name and nothing else set. It sends no notice and runs no
    // events.
    void AddPosition(const char* name) {
        auto* position = new TCameraPosition;
        position->SetName(TString255(name));
        fWorld.Scene().AddCameraPosition(position);
    }

    // Members are destroyed after the destructor's body has run, so the world outlives the window
    // that is deleted there.
    TDragWorld fWorld;
    // Owned by the fixture. A test that deletes the window itself must set this to null, or the
    // destructor would delete it again.
    CameraWindow* fWindow = nullptr;
    TSelection* fSavedSelection = nullptr;
};

TEST_F(CameraWindowUi, TheTemplateFindsEveryClassOfTheWindow) {
    ASSERT_NE(nullptr, fWindow) << "the template makes the camera window";
    EXPECT_EQ(OSType('CaWi'), fWindow->GetWindowID()) << "kept in workspaces under its kind";
    EXPECT_NE(nullptr, fWindow->GetLensChooser());
    EXPECT_NE(nullptr, fWindow->GetToolBar());
    EXPECT_NE(nullptr, dynamic_cast<TNavigationControl*>(fWindow->FindSubView('NAVC')));
    EXPECT_EQ(kFixedPositionItems, fWindow->GetPositionsPopup()->CountItems());
    // The expander is a toggle: handling its event a second time during creation would leave the
    // window collapsed.
    EXPECT_TRUE(fWindow->IsExpanded()) << "the expander handled its event once";
    EXPECT_EQ(0.5f, fWindow->GetMoveStep());
    EXPECT_EQ(5.0f, fWindow->GetAngleStep());
    EXPECT_TRUE(fWindow->IsKeptInWorkspace());
    EXPECT_EQ(fWindow, GetCameraWindow());
    EXPECT_EQ(5.0f, GetCameraKeyStep()) << "the key step is the window's angle step";
    // The first value is the move step and the second the angle step. The key step must follow the
    // second at once, which shows it is read from the window and not copied when the window is
    // made.
    fWindow->SetSteps(1, 15);
    EXPECT_EQ(15.0f, GetCameraKeyStep());
}

TEST_F(CameraWindowUi, WindowCameraShowsTheWindowMadeBefore) {
    ASSERT_NE(nullptr, fWindow);
    // Making the window does not show it. If the command made a second window, this one would stay
    // hidden and the last check would fail.
    EXPECT_FALSE(fWindow->IsVisible());
    EXPECT_TRUE(Manager().DoWindowCommand(kCameraWindowCommand));
    EXPECT_EQ(fWindow, Manager().GetCameraWindow()) << "no second window";
    EXPECT_TRUE(fWindow->IsVisible());
}

TEST_F(CameraWindowUi, TenNoticesPostTenUpdatesAndRebuildOnce) {
    ASSERT_NE(nullptr, fWindow);
    Show();
    // An update left waiting by Show would blur the counts below.
    ASSERT_FALSE(CameraWindow::IsUpdatePending());
    KPopupView& cameras = *fWindow->GetCameraPopup();
    ASSERT_EQ(fWorld.Scene().GetCameraCount(), cameras.CountItems());
    // No events run inside the loop, so ten updates pile up in the queue: posting is not merged,
    // only the rebuild is.
    for (int i = 0; i < 10; ++i)
        Manager().NotifyWindows(&fWorld.Selection(), false, true, nullptr, 0, 0, true);
    EXPECT_EQ(10, QueuedUpdates());
    EXPECT_TRUE(CameraWindow::IsUpdatePending());
    // The first update rebuilds; emptying the popup after it shows whether a later one does too.
    int32_t processed = 0;
    while (QueuedUpdates() > 0) {
        // The front event has to be examined before ProcessNextEvent, which takes it out of the
        // queue.
        const bool update =
            dynamic_cast<TCameraWindowUpdateCommand*>(GetApplication()->GetEventQueue().At(1));
        GetApplication()->ProcessNextEvent();
        // `processed` goes up for camera window updates only, as the left side is tested first.
        // The first one must clear the pending flag and fill the popup; it is then emptied, so a
        // rebuild by one of the other nine would show as a count above 0.
        if (update && ++processed == 1) {
            EXPECT_FALSE(CameraWindow::IsUpdatePending());
            EXPECT_EQ(fWorld.Scene().GetCameraCount(), cameras.CountItems());
            cameras.RemoveAllItems(false);
        }
    }
    EXPECT_EQ(10, processed);
    EXPECT_EQ(0, cameras.CountItems()) << "rebuilt once";
}

TEST_F(CameraWindowUi, AnUpdateForAWindowThatWentDoesNothing) {
    ASSERT_NE(nullptr, fWindow);
    // Leaves one update in the queue on purpose, so that it outlives the window deleted below.
    fWindow->NotifyChange(nullptr, 0, 0);
    ASSERT_EQ(1, QueuedUpdates());
    Manager().ForgetFloatingWindow(fWindow);
    delete fWindow;
    // Keeps the fixture's destructor from deleting the window twice.
    fWindow = nullptr;
    Drain(); // the queued update finds no window (the address checker sees any use)
    EXPECT_EQ(0, QueuedUpdates());
}

TEST_F(CameraWindowUi, NothingToWorkOnDimsTheControlsAndACameraUndimsThem) {
    ASSERT_NE(nullptr, fWindow);
    Show();
    ASSERT_FALSE(GroupDimmed());
    // No current selection: dimmed, and the update is done.
    Manager().SetCurrentSelection(nullptr);
    // No notice is sent here: changing the current selection is enough to post an update.
    Drain();
    EXPECT_TRUE(GroupDimmed());
    EXPECT_FALSE(CameraWindow::IsUpdatePending());
    Manager().SetCurrentSelection(&fWorld.Selection());
    Drain();
    EXPECT_FALSE(GroupDimmed()) << "a selection with its camera again";
    // A selection without a module (so without a camera): dimmed, and the update waits.
    TSelection bare;
    Manager().SetCurrentSelection(&bare);
    Drain();
    // The controls look the same as with no selection at all, but the pending flag differs.
    // Without a selection the work is finished; without a camera it stays open until an update
    // finds one.
    EXPECT_TRUE(GroupDimmed());
    EXPECT_TRUE(CameraWindow::IsUpdatePending());
    Manager().SetCurrentSelection(&fWorld.Selection());
    // `bare` is a local object, so the manager must drop it before it goes out of scope. It is
    // removed only after another selection has become current.
    Manager().RemoveSelection(&bare);
    Drain();
    EXPECT_FALSE(GroupDimmed()) << "choosing a camera again undims the controls";
    EXPECT_FALSE(CameraWindow::IsUpdatePending());
}

TEST_F(CameraWindowUi, NoticesAboutOtherThingsLeaveTheUpdatePending) {
    ASSERT_NE(nullptr, fWindow);
    Show();
    auto* light = new TLightNode;
    TTreeItem::InsertChild(fWorld.Root(), light);
    // Runs what inserting the light caused, so the cases below see only their own notices.
    Drain();
    // `data` carries the address of the object a notice is about, or 0 for none. `skipped` means
    // the update ran without rebuilding and therefore stays pending.
    struct Case {
        int32_t code;
        intptr_t data;
        bool skipped;
    };
    // A notice about the light is passed over, with code 0 as well as with 0x80000010. The same
    // code about the current camera rebuilds, and so do the notices that name no object.
    const Case cases[] = {{int32_t(0x80000010u), reinterpret_cast<intptr_t>(light), true},
                          {int32_t(0x80000010u), reinterpret_cast<intptr_t>(&Camera()), false},
                          {int32_t(0x80000034u), 0, false},
                          {0, reinterpret_cast<intptr_t>(light), true},
                          {0, 0, false}};
    for (const Case& c : cases) {
        fWindow->NotifyChange(nullptr, c.code, c.data);
        Drain();
        EXPECT_EQ(c.skipped, CameraWindow::IsUpdatePending()) << std::hex << c.code;
        // A plain notice rebuilds and clears the pending flag, so one skipped case cannot
        // influence the next.
        fWindow->NotifyChange(nullptr, 0, 0);
        Drain();
    }
    // 52 is 0x34, the low part of the code 0x80000034 above. With the top bit it rebuilds; without
    // it the update stays waiting, so the codes must be compared whole.
    for (int32_t code : {52, 53}) {
        fWindow->NotifyChange(nullptr, code, 0);
        Drain();
        EXPECT_TRUE(CameraWindow::IsUpdatePending()) << code;
    }
}

TEST_F(CameraWindowUi, AnotherModuleDimsTheToolBarAndClearsItsTool) {
    ASSERT_NE(nullptr, fWindow);
    Show();
    TCameraToolView& tools = *fWindow->GetToolBar();
    EXPECT_FALSE(tools.IsDimmed());
    // The tool is both selected and remembered beforehand, so the zeros checked below show that
    // each of the two was cleared.
    fWindow->SetTool(9407, false);
    ASSERT_EQ(9407, tools.GetSelectedTool());
    tools.SetRememberedTool(9407);
    // A module whose component is not the perspective module's takes no camera tools.
    TModuleRequest request;
    request.family = kTestViewFamily;
    request.object = fWorld.Root();
    KWindow* window = Manager().OpenModuleWindow(request);
    ASSERT_NE(nullptr, window);
    auto& module = *static_cast<ViewModule*>(dynamic_cast<TShellWindow*>(window)->GetOwner());
    // Gives the other module a camera. The controls then have something to work on and stay
    // undimmed, which leaves the tool bar as the only part that reacts to the kind of module.
    module.GetView()->SetCamera(&Camera());
    TSelection selection;
    selection.SetViewModule(&module);
    Manager().SetCurrentSelection(&selection);
    Drain();
    EXPECT_FALSE(GroupDimmed());
    EXPECT_TRUE(tools.IsDimmed());
    EXPECT_EQ(0, tools.GetSelectedTool());
    EXPECT_EQ(0, tools.GetRememberedTool());
    // The order of this clean-up matters: first another selection becomes current, then the local
    // one is removed and the queue run, and only then is the window deleted, since `selection`
    // points to that window's module.
    Manager().SetCurrentSelection(&fWorld.Selection());
    Manager().RemoveSelection(&selection);
    Drain();
    delete window;
    EXPECT_FALSE(tools.IsDimmed()) << "the perspective module's tools again";
}

TEST_F(CameraWindowUi, TheModulesToolChangesSelectTheCameraToolOrNone) {
    ASSERT_NE(nullptr, fWindow);
    TCameraToolView& tools = *fWindow->GetToolBar();
    struct Case {
        int16_t from, to, selected;
    };
    // A camera tool is selected in the bar too; any other tool, a creation tool included, clears it.
    for (const Case& c : {Case{9400, 9407, 9407}, Case{9407, 9408, 9408}, Case{9408, 9400, 0},
                          Case{9400, 9406, 9406}, Case{9406, 15001, 0}}) {
        fWorld.Module().ToolChanged(c.from, c.to);
        EXPECT_EQ(c.selected, tools.GetSelectedTool()) << c.from << " to " << c.to;
    }
}

TEST_F(CameraWindowUi, TheStandardViewTheCameraHasSendsNothing) {
    ASSERT_NE(nullptr, fWindow);
    Show();
    // The popup item is the view's number plus one: view 2 is item 3, and item 5 below is view 4.
    Camera().BindToView(2, &fWorld.Module());
    // Binding the camera directly does not go through the window, so a notice brings the popup up
    // to date.
    Notice();
    EXPECT_EQ(3, fWindow->GetPositionsPopup()->GetCurrentItem()) << "the camera's standard view";
    KCommandHandler& handler = *fWorld.Module().GetCommandHandler();
    const int32_t commands = handler.CountCommands();
    ChoosePosition(3);
    // Without running the queue, a command that had been posted would not be counted yet and the
    // check would pass wrongly.
    Drain();
    EXPECT_EQ(commands, handler.CountCommands()) << "bound there already: nothing sent";
    EXPECT_EQ(2, Camera().GetBoundView());
    ChoosePosition(5);
    Drain();
    EXPECT_EQ(commands + 1, handler.CountCommands()) << "another view: 'SndG' posts its command";
    EXPECT_EQ(4, Camera().GetBoundView());
}

TEST_F(CameraWindowUi, ALightPlacesTheCameraAsOneUndoableCommand) {
    ASSERT_NE(nullptr, fWindow);
    Show();
    auto* light = new TLightNode;
    light->SetPosition({7, -3, 12});
    TTreeItem::InsertChild(fWorld.Root(), light);
    // The light becomes an item of the popup only when an update rebuilds it.
    Notice();
    TString255 name;
    light->GetName(name);
    ASSERT_EQ((std::vector<std::string>{"-", NameOf(name)}), PositionItems());
    const TTransform before(GlobalOf(Camera()));
    KCommandHandler& handler = *fWorld.Module().GetCommandHandler();
    const int32_t commands = handler.CountCommands();
    // The first item after the fixed ones is the separator, so the second is the light.
    ChoosePosition(kFixedPositionItems + 2);
    Drain();
    ExpectNear({7, -3, 12}, GlobalOf(Camera()).GetPosition());
    // Placing the camera at the light also unbinds it, so the popup goes to the free item instead
    // of staying on the light's.
    EXPECT_EQ(kFreeCameraItem, fWindow->GetPositionsPopup()->GetCurrentItem());
    EXPECT_EQ(7, Camera().GetBoundView()) << "unbound";
    // Unbinding and moving together must count as one command, so that the single undo below
    // restores the full placement.
    ASSERT_EQ(commands + 1, handler.CountCommands());
    EXPECT_EQ(kCameraPlacementCommand, handler.GetLastCommand()->GetCommandNumber());
    handler.UndoRedo(kUndoCommand);
    EXPECT_TRUE(GlobalOf(Camera()).IsEqual(before)) << "undo puts the camera back";
}

TEST_F(CameraWindowUi, SavingKeepsWhatTheChoiceSaysAndListsPositionsByName) {
    ASSERT_NE(nullptr, fWindow);
    Show();
    // `transform` and `lens` tell which parts the saved position must contain for the chosen
    // button: placement only, lens only, or both.
    struct Case {
        const char* name;
        OSType choice;
        bool transform, lens;
    };
    const Case cases[] = {
        {"charlie", 'SPAO', true, false}, {"alpha", 'STAP', false, true}, {"Bravo", 'SALL', true, true}};
    for (const Case& c : cases) {
        // Prepared before ChoosePosition, which opens the dialog. The captured case is used while
        // the dialog is up, within this pass of the loop.
        AnswerDialog('ok  ', [&](KWindow& dialog) {
            dynamic_cast<KStaticText&>(*dialog.FindSubView('NAME')).SetText(TString255(c.name), false);
            // Sets the three buttons one by one, 1 for the choice and 0 for the others, so a
            // choice the dialog starts with cannot remain on.
            for (OSType id : {'SPAO', 'STAP', 'SALL'})
                dynamic_cast<KPlatformControl&>(*dialog.FindSubView(id))
                    .SetValue(id == c.choice ? 1 : 0, false);
        });
        ChoosePosition(kSavePositionItem);
        Drain();
        TCameraPosition* saved = FindPosition(c.name);
        ASSERT_NE(nullptr, saved) << c.name;
        EXPECT_EQ(c.transform, saved->HasTransform()) << c.name;
        EXPECT_EQ(c.lens, saved->HasProjection()) << c.name;
    }
    // Cancelled: nothing saved.
    AnswerDialog('cncl', [](KWindow&) {});
    ChoosePosition(kSavePositionItem);
    Drain();
    // Still the three positions from the loop: cancelling adds none. In the list "Bravo" stands
    // between the other two because case is ignored.
    EXPECT_EQ(3, fWorld.Scene().GetCameraPositionCount());
    EXPECT_EQ((std::vector<std::string>{"alpha", "Bravo", "charlie", "-"}), PositionItems());
}

TEST_F(CameraWindowUi, DeletingRowsTwoAndFourOfFiveLeavesOneThreeAndFive) {
    ASSERT_NE(nullptr, fWindow);
    Show();
    for (const char* name : {"p1", "p2", "p3", "p4", "p5"}) AddPosition(name);
    AnswerDialog('ok  ', [](KWindow& dialog) {
        auto& list = dynamic_cast<TCPTextListView&>(*dialog.FindSubView('LIST'));
        // A failed ASSERT leaves only this function, not the test; the dialog is still dismissed
        // with its button afterwards.
        ASSERT_EQ(5, list.GetRowCount());
        list.SelectRow(2, false, false, true);
        // The second argument is true here so that row 4 joins row 2 in the selection instead of
        // replacing it.
        list.SelectRow(4, true, false, true);
    });
    ChoosePosition(kDeletePositionsItem);
    Drain();
    // Deletion must not use row numbers that have shifted. With p2 gone, row 4 would be p5, and
    // the result would be p1, p3 and p4.
    EXPECT_EQ((std::vector<std::string>{"p1", "p3", "p5", "-"}), PositionItems());
}

TEST_F(CameraWindowUi, TheStepsDialogSetsTheNavigationSteps) {
    ASSERT_NE(nullptr, fWindow);
    Show();
    AnswerDialog('ok  ', [](KWindow& dialog) {
        // In this dialog 'X   ' holds the move step and 'phy ' the angle step. They must open with
        // the window's present values, 0.5 and 5, before new ones are entered.
        auto& move = dynamic_cast<TFixedNumberText&>(*dialog.FindSubView('X   '));
        auto& angle = dynamic_cast<TFixedNumberText&>(*dialog.FindSubView('phy '));
        EXPECT_EQ(0.5f, move.GetValue());
        EXPECT_EQ(5.0f, angle.GetValue());
        move.SetValue(2, false);
        angle.SetValue(15, false);
    });
    fWindow->DoEvent(kCameraStepsEvent, fWindow->FindSubView('INC '), nullptr);
    EXPECT_EQ(2.0f, fWindow->GetMoveStep());
    EXPECT_EQ(15.0f, fWindow->GetAngleStep());
    auto* control = dynamic_cast<TNavigationControl*>(fWindow->FindSubView('NAVC'));
    ASSERT_NE(nullptr, control);
    float move = 0, angle = 0;
    // The navigation control takes its steps from the window around it, so the dialog needs to
    // change them in one place only.
    control->GetSteps(move, angle);
    EXPECT_EQ(2.0f, move) << "the control steps with the window that holds it";
    EXPECT_EQ(15.0f, angle);
}

TEST_F(CameraWindowUi, AnExpandedStateReadBackExpandsACollapsedWindowOnce) {
    ASSERT_NE(nullptr, fWindow);
    ASSERT_TRUE(fWindow->IsExpanded());
    // Remembered before collapsing, to check later that reading the state restores the exact
    // height.
    const int32_t expandedHeight = fWindow->GetSize().v;
    // The state is written while the window is expanded; this text is what gets read back below.
    const std::vector<uint8_t> text = CaptureStateText(
        [](TStream& stream, void* window) { static_cast<KWindow*>(window)->WriteExtraState(stream); },
        fWindow);
    const std::string written(text.begin(), text.end());
    EXPECT_NE(std::string::npos, written.find("AInf"));
    EXPECT_NE(std::string::npos, written.find("IsEx"));
    // Collapsed by the user.
    auto* expander = dynamic_cast<KControl*>(fWindow->FindSubView('Expd'));
    // Sends the expander's own message, the route a user's click takes, so the window collapses
    // its contents and its height together.
    expander->HandleEvent(expander->GetMessage(), expander, nullptr);
    ASSERT_FALSE(fWindow->IsExpanded());
    EXPECT_FALSE(fWindow->FindSubView('ExpG')->IsShown());
    EXPECT_LT(fWindow->GetSize().v, expandedHeight);
    // The first read has to expand the window. The second finds it expanded and must leave it so,
    // since flipping the expander on each read would collapse it again.
    for (int read = 0; read < 2; ++read) {
        // The stream works directly on the bytes it is given, so each read gets its own copy,
        // which lives longer than the stream.
        std::vector<uint8_t> copy = text;
        TMemoryStream stream(copy.data(), int32_t(copy.size()), kStreamReadable);
        fWindow->ReadExtraState(stream);
        EXPECT_TRUE(fWindow->IsExpanded()) << "read " << read;
        EXPECT_TRUE(fWindow->FindSubView('ExpG')->IsShown());
        EXPECT_EQ(expandedHeight, fWindow->GetSize().v);
    }
}

TEST_F(CameraWindowUi, ChoosingALensSetsTheFocalLengthAndDraggingItMakesAZoomLens) {
    ASSERT_NE(nullptr, fWindow);
    TCameraCoChView& chooser = *fWindow->GetLensChooser();
    // The slider and the lens group are built by hand under the ids the chooser looks for, so the
    // test depends on these two controls alone.
    auto* slider = new TSlider;
    slider->SetId(kFocalLengthSliderId);
    slider->SetRange(0, 0x7FFF0000);
    chooser.AddSubView(slider);
    auto* lens = new KGroupView;
    lens->SetId(kLensChoiceId);
    chooser.AddSubView(lens);
    // The buttons must be children of the group before SelectById is used, since their ids are
    // what it selects by.
    for (OSType id : {OSType('Eye '), OSType('Tele'), OSType('Wide'), kZoomLensId}) {
        auto* button = new KView;
        button->SetId(id);
        lens->AddSubView(button);
    }
    lens->SelectById('Eye ');
    struct Case {
        OSType lens;
        double focal;
    };
    // 'Eye ' comes last, after 'Wide' has set 24, so reaching 50 is a real change and not the
    // starting value.
    for (const Case& c : {Case{'Tele', 200.0}, Case{'Wide', 24.0}, Case{'Eye ', 50.0}}) {
        lens->SelectById(c.lens);
        chooser.DoEvent(kChooserRadioEvent, lens->FindSubView(c.lens), nullptr);
        EXPECT_EQ(c.focal, slider->GetFloatValue());
        // Choosing a lens moves the slider too. That move must not count as dragging, or each
        // choice would end as a zoom lens.
        EXPECT_EQ(c.lens, lens->GetSelectedId()) << "a fixed lens stays chosen";
    }
    // The slider reports the end of a drag here, and a focal length set by hand turns any fixed
    // lens into the zoom lens.
    chooser.DoEvent(kChooserChangeDoneEvent, slider, nullptr);
    EXPECT_EQ(kZoomLensId, lens->GetSelectedId()) << "dragging the focal length";
}

TEST_F(CameraWindowUi, ALensChangeReachesTheCameraOnce) {
    ASSERT_NE(nullptr, fWindow);
    auto* camera = new TCountingCamera;
    auto* component = new TCameraComponent;
    // The component is given a plug-in object before the camera gets it, so the camera starts out
    // with a usable one.
    component->SetPlugInObject(static_cast<ICameraMain*>(new view_camera_test::OrthoCamera));
    camera->SetCameraComponent(component);
    // Gives up the test's own reference once the camera has the component; released earlier, it
    // could be gone before it is handed over.
    component->Release();
    TTreeItem::InsertChild(fWorld.Root(), camera);
    // Made current before the window is shown, so the first rebuild already gives this camera to
    // the chooser.
    fWorld.Module().SetCurrentCamera(camera);
    Show();
    TCameraCoChView& chooser = *fWindow->GetLensChooser();
    ASSERT_EQ(camera, chooser.GetCamera());
    EXPECT_EQ(camera->GetCameraComponent(), chooser.GetShownComponent())
        << "the chooser edits the camera's own";
    // The stamp is compared after the update has run: if the chooser took the camera anew, the
    // stamp would differ.
    const uint32_t stamp = chooser.GetStamp();
    // Setting the camera up may already have counted changes, so counting starts afresh here.
    camera->fChanges = 0;
    chooser.DoEvent(kChooserChangeEvent, &chooser, nullptr);
    EXPECT_EQ(1, camera->fChanges);
    // The change leads to an update of the window, which shows the camera in the chooser again. If
    // that were passed on as another change, the two would keep triggering each other.
    Drain();
    EXPECT_EQ(1, camera->fChanges) << "the update it causes does not feed the change back";
    EXPECT_EQ(stamp, chooser.GetStamp());
    EXPECT_FALSE(chooser.IsBusy());
    // While busy (its own selection running) a change is not passed on again.
    chooser.SetBusy(true);
    chooser.DoEvent(kChooserChangeEvent, &chooser, nullptr);
    chooser.SetBusy(false);
    EXPECT_EQ(1, camera->fChanges);
}

/// The render-session hooks installed while it lives (scenes made meanwhile get a session).
class TSessionHooksScope {
public:
    // Setting null hooks returns the previous ones, which are saved before the new ones are
    // installed. The destructor puts them back, so scopes must end in the reverse order of their
    // creation.
    TSessionHooksScope() : fPrevious(SetRenderSessionHooks(nullptr)) { InstallRenderSessionHooks(); }
    ~TSessionHooksScope() { SetRenderSessionHooks(fPrevious); }
    // A copy would put the previous hooks back a second time, possibly while this scope is still
    // in use.
    TSessionHooksScope(const TSessionHooksScope&) = delete;
    TSessionHooksScope& operator=(const TSessionHooksScope&) = delete;

private:
    const TRenderSessionHooks* fPrevious;
};

TEST(CameraWindowPlayback, NoRebuildWhileTheScenePlaysAndTheNextNoticeAfterRebuilds) {
    // Has to stand before the world: a scene gets its session when it is made, and the hooks must
    // still be there when the world is destroyed.
    TSessionHooksScope hooks;
    TDragWorld world;
    TRenderSession* session = world.Scene().GetRenderSession();
    ASSERT_NE(nullptr, session);
    TTimeSettings* time = session->GetTimeSettings();
    ASSERT_NE(nullptr, time);
    // Gives the scene a time range that is not empty, so that the playback has frames to run
    // through.
    time->SetEndTime(3600);
    time->SetStartTime(0);
    time->SetFrameRate(6);
    RegisterToolWindowClasses();
    TDocumentManager& manager = *GetDocumentManager();
    // This test does not use the fixture, as its world needs the hooks first, so it saves and
    // restores the manager's selection itself.
    TSelection* saved = manager.GetCurrentSelection();
    manager.SetCurrentSelection(&world.Selection());
    auto* window = dynamic_cast<CameraWindow*>(manager.MakeFloatingWindow(kCameraWindowCommand));
    ASSERT_NE(nullptr, window);
    window->SetShown(true, false);
    GetApplication()->ProcessQueuedEvents();
    KPopupView& cameras = *window->GetCameraPopup();
    // The popup must have items now, or emptying it below could not show whether a rebuild took
    // place.
    ASSERT_GT(cameras.CountItems(), 0);
    {
        // The module world runs the cooperative threads: the playback steps only when the test yields.
        session->StartPlayback(TRenderSession::PlaybackLoop::Yes, TRenderSession::PlaybackStep::Continuous,
                               TRenderSession::PlaybackDirection::Forward,
                               TRenderSession::PlaybackTarget::NextFrame);
        ASSERT_TRUE(session->IsPlaying());
        cameras.RemoveAllItems(false);
        window->NotifyChange(nullptr, 0, 0);
        // The update does run during playback, but it only leaves the pending flag set. Checking
        // the empty popup as well shows that nothing was rebuilt.
        GetApplication()->ProcessQueuedEvents();
        EXPECT_TRUE(CameraWindow::IsUpdatePending()) << "playing: no rebuild";
        EXPECT_EQ(0, cameras.CountItems());
        session->StopPlayback(false);
        ASSERT_FALSE(session->IsPlaying());
    }
    // The waiting update does not need to be started by the end of playback; the test sends a new
    // notice, and that one does the rebuild.
    window->NotifyChange(nullptr, 0, 0);
    GetApplication()->ProcessQueuedEvents();
    EXPECT_FALSE(CameraWindow::IsUpdatePending());
    EXPECT_EQ(world.Scene().GetCameraCount(), cameras.CountItems())
        << "the next notice after playback rebuilds";
    // The same order as in the fixture: forget, delete, restore the selection, and run the queue
    // while the world still exists.
    manager.ForgetFloatingWindow(window);
    delete window;
    manager.SetCurrentSelection(saved);
    GetApplication()->ProcessQueuedEvents();
}

TEST_F(CameraWindowUi, ScreenDump) {
    ASSERT_NE(nullptr, fWindow);
    // The camera, light and position get names before the window is shown, so the first rebuild
    // lists them.
    Camera().SetName(TString255("Camera 1"));
    auto* light = new TLightNode;
    light->SetName(TString255("Light 1"));
    TTreeItem::InsertChild(fWorld.Root(), light);
    AddPosition("Overview");
    fWindow->Open();
    Show();
    harness::RunUntilIdle();
    KPopupView& cameras = *fWindow->GetCameraPopup();
    // Makes sure that the popup is filled before its current item is read.
    ASSERT_EQ(fWorld.Scene().GetCameraCount(), cameras.CountItems());
    TString255 shown;
    cameras.GetItemText(int16_t(cameras.GetCurrentItem()), shown);
    EXPECT_EQ("Camera 1", NameOf(shown)) << "the module's camera is the current item";
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "camera-window.png").string();
    std::string error;
    EXPECT_TRUE(harness::WritePng(path, harness::CaptureScreen(), &error)) << error;
}

} // namespace

} // namespace CameraWindowTestFile

namespace CameraWindowTestFile {
namespace {

TEST(CameraWindowSubviews, AWindowWithoutItsSubviewsFailsMinus5) {
    RegisterToolWindowClasses();
    // Made directly and not from the template, so the window has none of the views that
    // DoPostCreate looks for. It must fail with -5 and leave the chooser pointer null.
    CameraWindow window;
    EXPECT_FAILURE(window.DoPostCreate(nullptr), -5);
    EXPECT_EQ(nullptr, window.GetLensChooser()) << "nothing kept from a failed creation";
}

} // namespace
} // namespace CameraWindowTestFile
