// Tests of an external modeler in a window on the virtual screen, with the test extension module
// (tests/module) scanned as the program scans its extension folder: the module family, the
// operation's tool-bar button, the operation list, the commands its operations post (or not),
// and a screen dump of the window with its list and of the tool bar with the button.
#include "modeler_windows/ExternalModelerModule.h"
#include "modeler_windows/ModelerOperations.h"
#include "modeler_windows/TModelerOperationCommand.h"
#include "modeler_windows/TModelerOperationList.h"
#include "modeler_windows/tests/ModelerOpsTestModule.h"
#include "modeler_windows/tests/ModelerTestSupport.h"

#include "app/TShellWindow.h"
#include "components/ExtensionScan.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "controls/KPopupView.h"
#include "controls/Toolbars.h"
#include "foundation/KEvent.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KWindow.h"
#include "framework/THeadlessMenu.h"
#include "framework/tests/WindowTestSupport.h"
#include "interfaces/ModelerPlugInInterface.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TMaster.h"
#include "scene_view/tests/ViewModuleTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ExternalModelerTestFile {

namespace {

using namespace view_module_test;
using modeler_ops_test::TModuleControls;
namespace harness = winapi::testing;

// Runs a plug-in modeler in a module window and judges it mainly by the log its test module keeps.
// A test opens the modeler on a new extrusion object, clears the log, sets the answers the
// operation is to give, and then sends a command, a key or a button press. The answers must be set
// before the action, because the operation is asked while the action runs. A posted operation runs
// when the application's queue is processed, so the log is read after that.
constexpr OSType kTestModeler = 'tXmd';
constexpr int16_t kModelersToolbar = 16100;
constexpr int16_t kSmoothButton = 16190;
constexpr int32_t kSmoothCommand = 9490;

// Listed as the first base of the fixture, so it is constructed before the fixture's members and
// destroyed after them. The plug-in callbacks are therefore in place before any module is loaded
// and stay until the world with its modules is gone.
class TModuleHostFirst {
protected:
    TModuleHostFirst() { InstallPlugInCallbacks(); }
    ~TModuleHostFirst() {
        RemovePlugInCallbacks();
        FreeComponentLock();
    }
    // Kept in this base so that the folder handed to the module loader outlives fWorld.
    TempFolder fFolder{"externalmodeler"};
};

/// The world of the modeler windows with the modeler families, the test module scanned (its
/// modeler a module family of the document manager) and the external modelers installed.
class ExternalModelerWindow : private TModuleHostFirst, public ::testing::Test {
protected:
    ExternalModelerWindow() {
        modeler_test::LoadShippedModules(fFolder.Path(), {"Cameras", "Lights"});
        // Counted before the families are registered, because that makes tool bars too; the
        // destructor deletes down to this number.
        fToolbarsBefore = GetToolbarList().Count();
        RegisterModelerFamilies();
        // The scan comes after the families are registered and before the external modelers are
        // installed, since the installation works on what the scan found. The result is kept in a
        // field because a gtest ASSERT cannot be used in a constructor.
        fScanned = ScanExtensionModules(TESSERA_MODELEROPS_FOLDER, nullptr);
        InstallExternalModelers();
    }
    ~ExternalModelerWindow() override {
        for (KWindow* window : fWindows) {
            // The undo list is emptied while its window still exists: the handler is reached
            // through the window's owner, and the commands in the list refer to that modeler.
            if (auto* shell = dynamic_cast<TShellWindow*>(window))
                static_cast<ModuleBase*>(shell->GetOwner())->GetCommandHandler()->FreeUndoList();
            delete window;
        }
        fWorld.Application().FreeUndoList(); // the runs go before the module's descriptor
        // The tool windows the module family made go with the test, their tool bars with them.
        while (GetToolbarList().Count() > fToolbarsBefore) {
            // The list counts from 1, so At(Count()) is the last tool bar. The loop ends only
            // because each pass takes a bar off the list, either directly or with the window that
            // holds it.
            auto* toolbar = static_cast<TToolbarView*>(GetToolbarList().At(GetToolbarList().Count()));
            if (KWindow* window = toolbar->GetWindow())
                delete window;
            else
                delete toolbar;
        }
        harness::RunUntilIdle();
    }

    /// The modeler opened on a new extrusion object in a new window.
    ExternalModelerModule& Open() {
        auto* master = new TExtrusionObject;
        // The object gets its default content before it is put into the scene and opened.
        // OpenModeler adds the new window to fWindows, from which the destructor deletes it.
        master->ResetToDefault();
        TSceneNode* object = modeler_test::AddInstance(fWorld.Scene(), master);
        return modeler_test::OpenModeler<ExternalModelerModule>(fWorld.Manager(), kTestModeler, object,
                                                                fWindows);
    }

    /// Runs `command` in the modeler and then what it posted.
    void Perform(ExternalModelerModule& modeler, int32_t command) {
        // DoCommand only answers whether the command was handled; an operation it posted runs in
        // the queue processing that follows.
        EXPECT_TRUE(modeler.DoCommand(command));
        fWorld.Application().ProcessQueuedEvents();
        harness::RunUntilIdle();
    }

    TModuleWorld fWorld;
    TModuleControls fControls;
    bool fScanned = false;
    int32_t fToolbarsBefore = 0;
    std::vector<KWindow*> fWindows;
};

} // namespace

TEST_F(ExternalModelerWindow, TheModulesModelerIsAModuleFamilyAndItsButtonOperationIsInTheToolBar) {
    ASSERT_TRUE(fScanned);
    EXPECT_NE(nullptr, fWorld.Manager().FindModuleFamily(kTestModeler));
    TToolbarView* toolbar = FindToolbar(kModelersToolbar);
    ASSERT_NE(nullptr, toolbar);
    const KToolEntry* entry = toolbar->FindEntry(kSmoothButton);
    ASSERT_NE(nullptr, entry) << "the button of 'opB '";
    EXPECT_EQ(7, entry->key);
    EXPECT_EQ(kSmoothCommand, entry->command);
    // The icon value holds two numbers: the low 16 bits are the button's id, 16190 or 0x3F3E, and
    // the high 16 bits must not be zero.
    EXPECT_EQ(kSmoothButton, int16_t(entry->icon & 0xFFFF)) << "the icon family of the button's id";
    EXPECT_NE(0, entry->icon >> 16) << "kept with the module's file it came from";
    EXPECT_STREQ("Smooth", entry->name.GetText());
    EXPECT_EQ(nullptr, toolbar->FindEntry(0)) << "the menu operations have no button";
}

TEST_F(ExternalModelerWindow, ThePlugInGetsTheMastersInterfaceWhichTheModuleKeeps) {
    // Ends the test at once when the channel to the test module is not open, because the log and
    // the answers go through it.
    ASSERT_TRUE(fControls.IsOpen());
    fControls.Reset();
    ExternalModelerModule& modeler = Open();
    ASSERT_NE(nullptr, modeler.GetMaster());
    IUnknown* primitive = modeler.GetMaster()->GetExtensionInterface();
    ASSERT_NE(nullptr, primitive);
    // The pointers themselves are compared: the module must hold the very interface that the
    // master gives out, and asking the master again must not make a second one.
    EXPECT_EQ(primitive, modeler.GetPrimitiveInterface());
    EXPECT_NE(std::string::npos, fControls.Log().find("modeler.object")) << fControls.Log();
}

TEST_F(ExternalModelerWindow, EnterAndItsCommandsFinishTheEditAndAnswerWithoutPartner) {
    ASSERT_TRUE(fControls.IsOpen());
    ExternalModelerModule& modeler = Open();
    struct Case {
        const char* what;
        uint16_t character;
        bool ctrl;
        bool handled;
        const char* log;
    };
    // Character 13 works without a modifier, while 30 counts only together with Ctrl. A key that
    // is not handled must also leave the log empty, so the exact log is compared in each case.
    const Case keys[] = {{"Enter", 13, false, true, "modeler.finish confirmed\n"},
                         {"Ctrl with 30", 30, true, true, "modeler.finish confirmed\n"},
                         {"30 alone", 30, false, false, ""},
                         {"a letter", 'a', false, false, ""}};
    for (const Case& c : keys) {
        fControls.Reset();
        KEvent event(nullptr);
        event.fCharacter = c.character;
        event.fCommandModifier = c.ctrl;
        EXPECT_EQ(c.handled, modeler.DoKeyEvent(&event)) << c.what;
        EXPECT_EQ(c.log, fControls.Log()) << c.what;
    }
    fControls.Reset();
    EXPECT_TRUE(modeler.DoCommand(kModelerLeaveCommand)) << "no partner: nothing more, still handled";
    // The leave command finishes the edit without the word "confirmed" that the keys produce; the
    // exact comparison keeps the two ways apart.
    EXPECT_EQ("modeler.finish\n", fControls.Log());
}

TEST_F(ExternalModelerWindow, TheOperationListShowsTheButtonOperationsAndDimsWhatCannotRun) {
    ASSERT_TRUE(fControls.IsOpen());
    ExternalModelerModule& modeler = Open();
    TModelerOperationList* list = modeler.FindOperationList();
    ASSERT_NE(nullptr, list);
    ASSERT_NE(nullptr, list->GetPopup());
    // Items count from 1, and an id of 0 means that there is no such item, so these two checks
    // together prove that the list holds exactly one operation.
    EXPECT_EQ(OSType('opB '), list->GetItemID(1));
    EXPECT_EQ(OSType(0), list->GetItemID(2)) << "only the kind-2 operation";
    ASSERT_NE(nullptr, list->GetRunButton());
    EXPECT_TRUE(list->GetRunButton()->IsEnabled());
    // The second argument is the operation's answer to whether it can run. With 0 the button,
    // enabled a moment ago, must be off once it is refreshed.
    fControls.SetAnswers(3, 0, S_OK, 1, 1, 0);
    list->RefreshRunButton();
    EXPECT_FALSE(list->GetRunButton()->IsEnabled());
}

TEST_F(ExternalModelerWindow, TheRunButtonAndTheEditActionRunTheChosenOperationWhenItCanRun) {
    ASSERT_TRUE(fControls.IsOpen());
    ExternalModelerModule& modeler = Open();
    TModelerOperationList* list = modeler.FindOperationList();
    ASSERT_NE(nullptr, list);
    ASSERT_NE(nullptr, list->GetRunButton());
    struct Case {
        const char* what;
        int32_t canRun;
        bool ran;
    };
    for (const Case& c : {Case{"can run", 1, true}, Case{"cannot run", 0, false}}) {
        fControls.Reset();
        fControls.SetAnswers(3, c.canRun, S_OK, 1, 1, 0);
        // The event is sent straight to the list with the button as its source, as if it had come
        // up from the button.
        list->DoEvent(3, list->GetRunButton(), nullptr); // the button's press
        fWorld.Application().ProcessQueuedEvents();
        EXPECT_EQ(c.ran, fControls.Log().find("opB .do") != std::string::npos)
            << c.what << ": " << fControls.Log();
        // Cleared and set again, so that an "opB .do" found below comes from the edit action and
        // not from the button press before it.
        fControls.Reset();
        fControls.SetAnswers(3, c.canRun, S_OK, 1, 1, 0);
        // True in both cases: the answer says that the list took the action, and only the log
        // tells whether the operation ran.
        EXPECT_TRUE(modeler.RunEditAction()) << "the list is shown";
        fWorld.Application().ProcessQueuedEvents();
        EXPECT_EQ(c.ran, fControls.Log().find("opB .do") != std::string::npos)
            << c.what << ": " << fControls.Log();
    }
}

TEST_F(ExternalModelerWindow, ARunIsPostedUnlessPrepareAbortsAndItsUndoIsTheOperations) {
    ASSERT_TRUE(fControls.IsOpen());
    struct Case {
        const char* what;
        HRESULT prepare;
        int32_t undoable;
        bool ran, offersUndo;
    };
    const Case cases[] = {{"aborted", E_ABORT, 1, false, false},
                          {"cannot be undone", S_OK, 0, true, false},
                          {"undoable", S_OK, 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new modeler with its own command handler, so an undo command left by an
        // earlier case cannot be mistaken for this one's.
        ExternalModelerModule& modeler = Open();
        KCommandHandler* handler = modeler.GetCommandHandler();
        ASSERT_NE(nullptr, handler);
        fControls.Reset();
        // The third answer is what prepare returns and the fourth whether the run can be undone.
        fControls.SetAnswers(3, 1, c.prepare, c.undoable, 1, 0);
        Perform(modeler, kSmoothCommand);
        const std::string log = fControls.Log();
        EXPECT_NE(std::string::npos, log.find("opB .prepare")) << log;
        // The two lines are searched as one string, so the modeler's notice must follow the
        // operation's run directly.
        EXPECT_EQ(c.ran, log.find("opB .do\nmodeler.done opB  1") != std::string::npos) << log;
        auto* undo = dynamic_cast<TModelerOperationCommand*>(handler->GetUndoCommand());
        EXPECT_EQ(c.offersUndo, undo != nullptr);
        if (!undo) continue;
        fControls.Reset();
        handler->UndoRedo(101);
        handler->UndoRedo(102);
        // The exact log shows that redo calls the operation's own redo and not its do a second
        // time, and that the modeler is told after each step.
        EXPECT_EQ("opB .undo\nmodeler.undone opB  1\nopB .redo\nmodeler.redone opB  1\n", fControls.Log());
    }
}

TEST_F(ExternalModelerWindow, ACancelledParameterDialogRefusesTheRunAndOKRunsIt) {
    ASSERT_TRUE(fControls.IsOpen());
    ExternalModelerModule& modeler = Open();
    THeadlessMenu bar(true);
    // The menus must be built before the template is asked for its command, which is -1 until a
    // menu has given it one.
    modeler.BuildMenus(&bar);
    TModelerOperationCommand* twist = modeler.FindTemplate('opA2');
    ASSERT_NE(nullptr, twist);
    ASSERT_NE(-1, twist->GetMenuCommand()) << "the menu bar gave it its command";
    for (const OSType ending : {OSType('cncl'), OSType('ok  ')}) {
        SCOPED_TRACE(ending == 'ok  ' ? "OK" : "Cancel");
        fControls.Reset();
        bool shown = false;
        // Posted before the command, because the call that shows the dialog does not return until
        // the dialog is dismissed; the dialog's own loop delivers this event. The lambda refers to
        // local variables, which is fine as long as the event runs before the end of this pass.
        fWorld.Application().PostEvent(new window_test::TTestEvent([&] {
            KWindow* dialog = fWorld.Application().GetFrontModalWindow();
            shown = dialog != nullptr;
            if (dialog) dialog->DismissDialog(ending, false);
        }));
        Perform(modeler, twist->GetMenuCommand());
        EXPECT_TRUE(shown) << "the operation's parameter view was shown";
        EXPECT_EQ(ending == 'ok  ', fControls.Log().find("opA2.do") != std::string::npos) << fControls.Log();
    }
}

/// The modeler's window with its operation list (ExternalModeler.png) and the modelers' tool bar
/// with the operation's button (ExternalModelerToolbar.png), in the test's temporary folder.
TEST_F(ExternalModelerWindow, TheWindowShowsItsOperationListAndTheToolBarItsButton) {
    ExternalModelerModule& modeler = Open();
    KWindow* window = fWindows.back();
    window->Open();
    modeler.Activate(true);
    harness::RunUntilIdle();
    // Drawn once more after the activation has settled, so that the dump shows the final state.
    window->InvalidateAll();
    harness::RunUntilIdle();
    modeler_test::CaptureWindow(*window, "ExternalModeler.png");

    TToolbarView* toolbar = FindToolbar(kModelersToolbar);
    ASSERT_NE(nullptr, toolbar);
    KWindow* tools = toolbar->GetWindow();
    ASSERT_NE(nullptr, tools);
    // The column of buttons laid out again with the new one, and the window grown to hold it.
    toolbar->SetOrientation(4);
    const Point32 column = toolbar->GetSize();
    tools->Open();
    const Point32 shown = tools->GetSize();
    // Points hold the vertical value first. The window grows by what the new column needs beyond
    // the bar's present height, plus 40: with a window of 260, a bar of 250 and a column of 300 it
    // becomes 260 + 300 - 250 + 40 = 350 high.
    tools->SetSize(
        {shown.v + column.v - (toolbar->GetFrame().bottom - toolbar->GetFrame().top) + 40, shown.h}, true);
    tools->InvalidateAll();
    harness::RunUntilIdle();
    modeler_test::CaptureWindow(*tools, "ExternalModelerToolbar.png");
    EXPECT_NE(nullptr, toolbar->FindEntry(kSmoothButton));
}

} // namespace ExternalModelerTestFile
