// Tests of the view module base, with modules opened by the document manager in windows on the
// virtual screen: node drops, the status line's buttons, keys and commands against a recording
// renderer, the window's minimum size, activation with the shared planes window and the
// partner's hierarchy window, and the cameras the scene wizard's result finds claimed. Screen
// dumps (ViewPane.png, PlanesActive.png, PlanesInactive.png) are left in the test's temporary
// folder.
#include "scene_view/ViewModule.h"

#include "app/WizardLauncher.h"
#include "controls/KScrollView.h"
#include "controls/TStatusView.h"
#include "controls/Wizard.h"
#include "foundation/Failure.h"
#include "foundation/KContentHandler.h"
#include "foundation/KEvent.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"
#include "framework/tests/MenuTestSupport.h"
#include "scene/SceneWizardResult.h"
#include "scene/TGroupNode.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"
#include "scene/TSelection.h"
#include "scene/TTreeItem.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene_view/EVView.h"
#include "scene_view/InteractivePreviewPrefs.h"
#include "scene_view/TEVStatusView.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/ZoomLevels.h"
#include "scene_view/tests/ViewModuleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ViewModuleTestFile {

namespace {

using namespace view_module_test;
using evview_test::gLog;

/// The recorded renderer calls that start with `operation`.
std::vector<std::string> LogLines(const char* operation) {
    std::vector<std::string> lines;
    // Searching backwards from position 0 can match at the start of the line alone, which makes
    // this a prefix test. The log is shared between tests, so callers clear it before the action
    // they measure.
    for (const std::string& line : gLog)
        if (line.rfind(operation, 0) == 0) lines.push_back(line);
    return lines;
}

/// The failure number `Activate` (true) passes on; 0 when it passes none.
int16_t ActivationFailure(ViewModule& module) {
    // When Activate returns normally, the frame has to be removed by hand before leaving. When it
    // fails, control goes to the handler and the line with Remove is skipped.
    TFailureFrame frame;
    try {
        module.Activate(true);
        frame.Remove();
        // 0 stands for no failure, so a test can compare the result with a number in both cases.
        return 0;
    } catch (const TFailure& failure) { // the number is the answer
        return failure.Number();
    }
}

/// Where the docked planes window shows on the virtual screen, with some of its surroundings.
/// The menu of the interactive presets.
constexpr int16_t kPreviewMenu = 93;
using menu_test::TRecordingMenu;

constexpr winapi::ScreenRect kPlanesWindowArea{0, 60, 80, 130};

bool PressKey(ViewModule& module, uint16_t character, bool ctrl) {
    KEvent event(nullptr);
    event.fCharacter = character;
    event.fCommandModifier = ctrl;
    // The answer tells whether the module handled the key, which is not the same as whether the
    // key changed something.
    return module.DoKeyEvent(&event);
}

TPrimitiveInstance* AddPrimitive(TScene& scene, TSceneNode* parent) {
    auto* master = new TMeshPrimitive;
    master->SetName(TString31("Mesh"));
    // The master joins the scene before an instance refers to it, and the instance enters the tree
    // last, when it is complete.
    scene.AddMaster(master);
    TPrimitiveInstance* instance = NewPrimitiveInstance();
    instance->SetMaster(master);
    TTreeItem::InsertChild(parent, instance);
    return instance;
}

// Node drops --------------------------------------------------------------------------------------

TEST(ViewModule, ANodeDropIsRefusedOntoItsOwnDescendantsAndNotAnsweredOntoItself) {
    // The tree is root with children a and sibling, and child below a. That is enough for a drop
    // onto itself, downwards, sideways and upwards.
    TSceneNode* root = NewGroupNode();
    TSceneNode* a = NewGroupNode();
    TSceneNode* child = NewGroupNode();
    TSceneNode* sibling = NewGroupNode();
    TTreeItem::InsertChild(root, a);
    TTreeItem::InsertChild(a, child);
    TTreeItem::InsertChild(root, sibling);
    struct Case {
        const char* name;
        TSceneNode* target;
        TSceneNode* dropped;
        // Unanswered means that the check leaves the decision open, so the allowed value is not
        // compared in that case.
        bool answered;
        bool allowed;
    };
    const Case cases[] = {{"onto itself", a, a, false, false},
                          {"onto its own child", child, a, true, false},
                          {"onto a sibling", sibling, a, true, true},
                          {"a child onto its parent", a, child, true, true}};
    TTestViewModule module;
    for (const Case& c : cases) {
        // Starts as false, so an allowed drop shows that the check wrote the value.
        bool allowed = false;
        EXPECT_EQ(c.answered, module.CheckNodeDrop(c.target, c.dropped, allowed)) << c.name;
        if (c.answered) EXPECT_EQ(c.allowed, allowed) << c.name;
    }
    // These nodes were put into no scene, so the test disposes of the tree itself.
    node_test::DisposeTree(root);
}

TEST(ViewModule, NothingPlaysWithoutANodeOrWithoutARenderSession) {
    TScene scene;
    scene.SetDefaults();
    // The second half of the test depends on this: the scene has a root to ask about but no
    // session that could be playing.
    ASSERT_EQ(nullptr, scene.GetRenderSession());
    for (bool stop : {false, true}) {
        EXPECT_FALSE(ViewModule::IsScenePlaying(nullptr, stop));
        EXPECT_FALSE(ViewModule::IsScenePlaying(scene.GetTreeRoot(), stop));
    }
}

// The pane in a window ----------------------------------------------------------------------------

class ViewModuleInWindow : public ::testing::Test {
protected:
    ViewModuleInWindow() : fModule(fWorld.Open()) {}

    EVView& View() { return *fModule.GetView(); }
    // Looks the view up by its id below the pane's root. The result is null if no such view is
    // there, so a caller that depends on one checks it.
    KView* Pane(OSType id) { return fModule.GetPane()->GetRootView()->FindSubView(id); }

    // Declared before the module because members are initialised in declaration order and the
    // module is opened through the world.
    TModuleWorld fWorld;
    TTestViewModule& fModule;
};

TEST_F(ViewModuleInWindow, AttachingNothingFailsWithMinus5) {
    TFailureFrame frame;
    try {
        fModule.AttachObject(nullptr);
        // Reached when no failure was raised: the frame is taken off first, and then the missing
        // failure is reported.
        frame.Remove();
        ADD_FAILURE() << "no failure";
    } catch (const TFailure& failure) { // the failure is what is tested
        EXPECT_EQ(-5, failure.Number());
    }
}

TEST_F(ViewModuleInWindow, TheStatusLineShowsApplyForAChildAndRestoreForAnEditablePrimitive) {
    TScene& scene = fWorld.Scene();
    TSceneNode* root = scene.GetTreeRoot();
    auto* instance = new TSceneInstance;
    TTreeItem::InsertChild(root, instance);
    TPrimitiveInstance* primitive = AddPrimitive(scene, root);
    KView* bottomLeft = Pane(kBottomLeftViewId);
    auto* scroller = dynamic_cast<KScrollView*>(Pane(kScrollerId));
    // Guards both lookups, including the cast, which gives null for a view of another class.
    ASSERT_TRUE(bottomLeft && scroller);
    // Width and inset are read before an object is attached by the test. Every case is compared
    // with these starting values, so growth left over from the case before would show.
    const int32_t width = bottomLeft->GetSize().h;
    const int32_t inset = scroller->GetBarInsets().left;
    const int32_t applyWidth = Pane(kApplyButtonId)->GetSize().h;
    const int32_t restoreWidth = Pane(kRestoreButtonId)->GetSize().h;

    struct Case {
        const char* name;
        TSceneNode* object;
        bool answersDimr;
        bool hjmp;
        bool apply;
        bool restore;
    };
    // The sequence matters: the buttons appear, change and disappear again. The closing root case
    // checks that the status line shrinks back to its first width.
    const Case cases[] = {
        {"a root", root, false, false, false, false},
        {"a scene instance", instance, false, false, true, false},
        {"a primitive, no 'dimr' answer", primitive, false, false, true, true},
        {"a primitive, 'dimr' answered, no 'hjmp'", primitive, true, false, true, false},
        {"a primitive, 'dimr' answered, 'hjmp'", primitive, true, true, true, true},
        {"the root again", root, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Both answers are set before attaching, because attaching is what decides which buttons
        // are shown.
        fModule.fAnswersDimr = c.answersDimr;
        primitive->GetMaster()->SetHjmp(c.hjmp);
        fModule.AttachObject(c.object);
        EXPECT_EQ(c.object, fModule.GetAttachedObject());
        EXPECT_EQ(c.apply, Pane(kApplyButtonId)->IsShown()) << c.name;
        EXPECT_EQ(c.restore, Pane(kRestoreButtonId)->IsShown()) << c.name;
        if (c.apply) EXPECT_TRUE(Pane(kApplyButtonId)->IsEnabled()) << c.name;
        // With both buttons shown, the bottom left view and the scroll bar's left inset each grow
        // by the sum of the two widths, and with neither shown by 0.
        const int32_t grown = (c.apply ? applyWidth : 0) + (c.restore ? restoreWidth : 0);
        EXPECT_EQ(width + grown, bottomLeft->GetSize().h) << c.name;
        EXPECT_EQ(inset + grown, scroller->GetBarInsets().left) << c.name;
        EXPECT_EQ(&fModule, View().GetModule());
    }
}

TEST_F(ViewModuleInWindow, ThePaneFillsTheClientViewWithItsViewStatusLineAndButtons) {
    KWindow* window = fModule.GetWindow();
    KView* client = window->FindSubView(kShellClientView);
    ASSERT_NE(nullptr, client);
    KView* root = fModule.GetPane()->GetRootView();
    EXPECT_EQ(client, root->GetSuperView());
    // The point takes v before h. The pane is one larger than the client view each way: a client
    // of 200 by 300 would give a root of 201 by 301.
    EXPECT_EQ((Point32{client->GetSize().v + 1, client->GetSize().h + 1}), root->GetSize());
    EXPECT_EQ(&View(), window->GetTarget());
    EXPECT_EQ(root, fModule.GetViewPane()) << "the pane is handed on by its root";

    // An editable primitive brings up both buttons, so that their visibility can be checked once
    // the window is open.
    fModule.AttachObject(AddPrimitive(fWorld.Scene(), fWorld.Scene().GetTreeRoot()));
    window->Open();
    window->Select();
    DumpScreen("ViewPane.png");
    EXPECT_TRUE(Pane(kRenderStatusViewId)->IsVisible());
    EXPECT_TRUE(Pane(kApplyButtonId)->IsVisible());
    EXPECT_TRUE(Pane(kRestoreButtonId)->IsVisible());
}

TEST_F(ViewModuleInWindow, TheWindowsNextModuleAdoptsThePaneAndAFailedOpeningFreesIt) {
    // A second family with the same kind of module lets the window change modules without changing
    // the type of its view.
    fWorld.Manager().AddModuleFamily(AddTestFamily('vmt2', &NewTestViewModule));
    KWindow* window = fModule.GetWindow();
    // Window and root are read before the request and fModule is left alone after it, since the
    // window then belongs to another module.
    KView* root = fModule.GetViewPane();
    TModuleRequest request;
    // Naming a window in the request makes the manager open the module there, and the same window
    // must come back.
    request.window = window;
    request.family = 'vmt2';
    request.object = fWorld.Scene().GetTreeRoot();
    ASSERT_EQ(window, fWorld.Manager().OpenModule(request));
    auto* next = static_cast<ViewModule*>(fWorld.Manager().FindModuleOfWindow(window));
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(root, next->GetViewPane()) << "the pane goes on with the window";
    EXPECT_EQ(next, next->GetView()->GetModule());
    EXPECT_EQ(root->GetSuperView(), window->FindSubView(kShellClientView));

    // The leak check sees a pane that a failed opening left behind.
    TTestViewModule::sFailAttach = true;
    TModuleRequest failing;
    failing.family = kTestViewFamily;
    failing.object = fWorld.Scene().GetTreeRoot();
    TFailureFrame frame;
    try {
        fWorld.Manager().OpenModuleWindow(failing);
        frame.Remove();
        ADD_FAILURE() << "no failure";
    } catch (const TFailure& failure) { // the failure is what is tested
        EXPECT_EQ(1104, failure.Number());
    }
    TTestViewModule::sFailAttach = false;
}

TEST_F(ViewModuleInWindow, WithLookBit0TheWindowIsNeverNarrowerThan315) {
    for (uint8_t look : {uint8_t(0), uint8_t(1)}) {
        // The look is set before the window opens, because the opening size is part of what is
        // tested.
        GetUIDefaults().nativeLook = look;
        TTestViewModule& module = fWorld.Open(nullptr, {200, 200});
        Rect16 limits;
        module.GetWindow()->GetPlacement(limits);
        EXPECT_EQ(100, limits.top) << int(look);
        // The left field of the limits carries the least width: 315 with the bit set, 100 without
        // it.
        EXPECT_EQ(look ? 315 : 100, limits.left) << int(look);
        const Rect32 frame = module.GetWindow()->GetFrame();
        // A request for 200 lies above the limit of 100 and is kept, but below 315 and is raised
        // to it.
        EXPECT_EQ(look ? 315 : 200, frame.right - frame.left)
            << "a window asked 200 wide grows to its minimum";
    }
}

// Keys and commands ---------------------------------------------------------------------------

TEST_F(ViewModuleInWindow, ZoomKeysAtTheEndsAreHandledAndChangeNothingAndCommand9472GoesTo100Percent) {
    View().FitPageToWindow(); // sets 100 %, as the module deriving from it does
    struct Case {
        int16_t level;
        uint16_t key;
    };
    // Level 0 is the lowest and 10 the highest, so each key here asks for a step beyond its end.
    // The key still counts as handled.
    for (const Case& c : {Case{0, '-'}, Case{10, '+'}}) {
        View().SetZoomLevel(c.level);
        const float scale = View().GetScale();
        // Emptied for each case, so that a command run by the key itself would be seen.
        fModule.fCommands.clear();
        EXPECT_TRUE(PressKey(fModule, c.key, true)) << char(c.key);
        EXPECT_EQ(c.level, View().GetZoomLevel()) << char(c.key);
        EXPECT_EQ(scale, View().GetScale()) << char(c.key);
        EXPECT_TRUE(fModule.fCommands.empty()) << "no zoom command at the end";
    }
    // The loop left the view at level 10, and the command must bring it to 5, the level of 100 %.
    EXPECT_TRUE(fModule.DoCommand(9472));
    EXPECT_EQ(5, View().GetZoomLevel());

    fModule.fCommands.clear();
    EXPECT_TRUE(PressKey(fModule, '+', true));
    // At level 5 there is room to zoom, so the key goes through command 6711 and the level becomes
    // 6. The '=' key after it takes 6 back to 5.
    EXPECT_EQ((std::vector<int32_t>{6711}), fModule.fCommands);
    EXPECT_EQ(6, View().GetZoomLevel());
    EXPECT_TRUE(PressKey(fModule, '=', true));
    EXPECT_EQ(5, View().GetZoomLevel());

    fModule.fCommands.clear();
    // Character 3 without the modifier is the Enter key of the numeric pad.
    EXPECT_TRUE(PressKey(fModule, 3, false));
    EXPECT_EQ((std::vector<int32_t>{9428}), fModule.fCommands) << "Enter runs the module's own command";
}

TEST_F(ViewModuleInWindow, AZoomCommandThatReachesTheLimitShowsTheNoZoomCursor) {
    struct Case {
        int32_t command;
        int16_t cursor;
        float pageSide;
        int16_t expected;
    };
    // The page size decides whether one step from the default level reaches the limit. Side 300
    // leaves room both ways, 20000 hits the limit zooming in and 20 hits it zooming out.
    const Case cases[] = {{6711, kZoomInCursor, 300, kZoomInCursor},
                          {6711, kZoomInCursor, 20000, kNoZoomCursor},
                          {9712, kZoomOutCursor, 300, kZoomOutCursor},
                          {9712, kZoomOutCursor, 20, kNoZoomCursor}};
    for (const Case& c : cases) {
        View().SetPageSize(c.pageSide, c.pageSide);
        // Each case starts from the default level, so the step taken by the previous command does
        // not count.
        View().UseResolutionScale(kDefaultZoomLevel);
        View().SetCursor(c.cursor);
        ASSERT_TRUE(fModule.DoCommand(c.command));
        // The qualified call asks KView's own version for the cursor, whatever the view's class
        // answers itself.
        EXPECT_EQ(c.expected, View().KView::GetCursorID()) << c.command << " page " << c.pageSide;
    }
}

TEST_F(ViewModuleInWindow, ThePreviewFlagIsRememberedOnlyInModes3To5) {
    struct Case {
        int32_t modeCommand;
        int32_t mode;
        // Points to the preference field that remembers the flag in this mode, or is null for a
        // mode that remembers nothing.
        int16_t TInteractivePreviewPrefs::*remembered;
    };
    const Case cases[] = {{9412, 0, nullptr},
                          {9411, 1, nullptr},
                          {9415, 2, nullptr},
                          {9413, 3, &TInteractivePreviewPrefs::previewFlagMode3},
                          {9463, 4, &TInteractivePreviewPrefs::previewFlagMode4},
                          {9414, 5, &TInteractivePreviewPrefs::previewFlagMode5}};
    TInteractivePreviewPrefs& prefs = GetInteractivePreviewPrefs();
    for (const Case& c : cases) {
        // Back to the defaults, so a flag remembered in an earlier case cannot affect this one.
        prefs = {};
        ASSERT_TRUE(fModule.DoCommand(c.modeCommand));
        EXPECT_EQ(c.mode, View().GetRenderMode());
        EXPECT_EQ(c.remembered == nullptr, View().GetPreviewFlag())
            << "modes 0 to 2 turn the flag on, 3 to 5 take the remembered one";
        // Command 9462 flips the flag, so its value before the command gives the expected value
        // after it.
        const bool before = View().GetPreviewFlag();
        ASSERT_TRUE(fModule.DoCommand(9462));
        EXPECT_EQ(!before, View().GetPreviewFlag()) << c.mode;
        const TInteractivePreviewPrefs untouched{};
        for (auto field :
             {&TInteractivePreviewPrefs::previewFlagMode3, &TInteractivePreviewPrefs::previewFlagMode4,
              &TInteractivePreviewPrefs::previewFlagMode5}) {
            // In mode 4, for example, the flag starts off and is flipped on: previewFlagMode4 must
            // become 1 while the fields of modes 3 and 5 keep their defaults. In modes 0 to 2 no
            // field matches and the three stay untouched.
            const int16_t expected = field == c.remembered ? int16_t(!before) : untouched.*field;
            EXPECT_EQ(expected, prefs.*field) << "mode " << c.mode;
        }
    }
}

TEST_F(ViewModuleInWindow, APresetItemChoosesThePresetAndForcesMode4) {
    // Starting with preset 1 makes the choice of 2 a real change.
    GetInteractivePreviewPrefs().chosenPreset = 1;
    ASSERT_TRUE(fModule.DoCommand(9463));
    // Cleared after the switch to mode 4, so that what the switch itself sends is not taken for
    // the preset's doing.
    gLog.clear();
    // The command is made from a menu number and an item number, and item 2 selects preset 2.
    EXPECT_TRUE(fModule.DoCommand(MenuItemToCommand(93, 2)));
    EXPECT_EQ(2, GetInteractivePreviewPrefs().chosenPreset);
    EXPECT_EQ(4, View().GetRenderMode());
    // The comparison covers the whole list, so the preset must be sent exactly once.
    EXPECT_EQ((std::vector<std::string>{"Set RAST 2"}), LogLines("Set RAST"))
        << "sent although the mode was 4";
}

TEST_F(ViewModuleInWindow, PreferencesChangedResendThePropertiesOnlyInMode4) {
    for (int32_t mode : {3, 4}) {
        View().SetRenderMode(mode, false);
        // Cleared after the mode is set, which leaves in the log what the message alone causes.
        gLog.clear();
        fModule.HandleMessage('PrCh', 0);
        EXPECT_EQ(mode == 4 ? 1u : 0u, LogLines("Reset").size()) << "mode " << mode;
    }
}

TEST_F(ViewModuleInWindow, MenuSetupFollowsTheModeThePresetTheZoomAndTheNewWindowPreference) {
    // The log is declared before the menu that is given it, so it is destroyed after the menu.
    std::vector<std::string> log;
    menu_test::TRecordingMenu menu{"menu", log};
    menu.AddMenu(8, {9429});
    menu.AddMenu(kPreviewMenu, {});
    menu.AddMenu(90, {6711, 9712, 9472, 9462});
    TPointerList& presets = GetInteractivePresets();
    for (const char* name : {"Every pixel", "Every 2nd pixel", "Every 3rd pixel"}) {
        // The names go into the shared list and, in the same order, into the menu, so item n
        // belongs to preset n. The strings come from new and are deleted at the end of the test.
        presets.Append(new TString255(name));
        menu.InsertMenuItem(kPreviewMenu, TString255(name), -1, -1, 1);
    }
    SetMenuActive(&menu, true);
    // The menus' own enabler comes with the program's menu bar; this one reaches the test menu.
    struct TEnabler final : KMenuCommandEnabler {
        explicit TEnabler(TRecordingMenu& target) : menu(target) {}
        void EnableCommand(int32_t command, bool enable) override { menu.EnableCommand(command, enable); }
        TRecordingMenu& menu;
    } enabler{menu};
    // The enabler and the menu are locals of this test, so both have to be taken out of use again
    // before it returns.
    SetMenuCommandEnabler(&enabler);
    View().FitPageToWindow();
    // With preset 2 chosen, item 2 is the one to be checked, and that in mode 4 alone.
    GetInteractivePreviewPrefs().chosenPreset = 2;

    struct Case {
        int32_t mode;
        bool previewFlag;
        int16_t zoomLevel;
        bool afca;
    };
    // The cases cross the two ends of the zoom with the modes. Level 10 disables zooming in, level
    // 0 disables zooming out, and mode 1 must leave 9462 disabled and unchecked although the flag
    // is on.
    const Case cases[] = {{4, true, 5, true}, {4, false, 10, false}, {3, true, 0, true}, {1, true, 5, false}};
    for (const Case& c : cases) {
        View().SetRenderMode(c.mode, false);
        // Set after the mode, so that the case's value stands whatever the mode change did to the
        // flag.
        View().SetPreviewFlag(c.previewFlag);
        View().SetZoomLevel(c.zoomLevel);
        fWorld.Manager().SetAfcaFlag(c.afca ? 1 : 0);
        // The module sets up its items between the begin and end calls, and the results are read
        // after the end.
        BeginMenuSetup();
        fModule.SetupMenus();
        EndMenuSetup();
        const std::string name = "mode " + std::to_string(c.mode) + " level " + std::to_string(c.zoomLevel);
        // \x85 is the ellipsis character of the Windows Latin code page, written as an escape so
        // that the source stays ASCII.
        EXPECT_EQ(c.afca ? "New Camera Window\x85" : "New Window", menu.FindItem(9429)->text) << name;
        EXPECT_EQ(c.zoomLevel < 10, menu.FindItem(6711)->enabled) << name;
        EXPECT_EQ(c.zoomLevel > 0, menu.FindItem(9712)->enabled) << name;
        EXPECT_TRUE(menu.FindItem(9472)->enabled) << name;
        const bool flagMode = c.mode >= 3;
        EXPECT_EQ(flagMode, menu.FindItem(9462)->enabled) << name;
        EXPECT_EQ(flagMode && c.previewFlag, menu.FindItem(9462)->checked) << name;
        for (int16_t item = 1; item <= 3; ++item) {
            const TRecordingMenu::Item* preset = menu.FindItem(MenuItemToCommand(kPreviewMenu, item));
            // Asserted, because the next lines read through the pointer.
            ASSERT_NE(nullptr, preset);
            EXPECT_TRUE(preset->enabled) << name << " item " << item;
            EXPECT_EQ(c.mode == 4 && item == 2, preset->checked) << name << " item " << item;
        }
    }
    // Undone before the locals go out of scope, or the global enabler would point at a destroyed
    // object.
    SetMenuCommandEnabler(nullptr);
    SetMenuActive(&menu, false);
    // The list holds plain pointers numbered from 1. Each is cast back to its type for the delete,
    // and this has to come before RemoveAll, which takes the pointers away.
    for (int32_t i = 1; i <= presets.Count(); ++i) delete static_cast<TString255*>(presets.At(i));
    presets.RemoveAll();
}

TEST_F(ViewModuleInWindow, AWindowThatIsNoMainWindowRunsItsCommandWhenItClosesBesideTheMainWindow) {
    TTestViewModule& other = fWorld.Open();
    struct Case {
        bool ownMain;
        bool otherMain;
        bool runs;
    };
    // The command runs in one combination: this window is not a main window and the other one is.
    // If this window is the main one, or if neither is, closing runs nothing.
    const Case cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    // Both windows post their commands to one document.
    KContentHandler document;
    KWindow* window = fModule.GetWindow();
    window->SetDocument(&document);
    other.GetWindow()->SetDocument(&document);
    for (const Case& c : cases) {
        window->SetMainWindow(c.ownMain);
        other.GetWindow()->SetMainWindow(c.otherMain);
        fModule.fCommands.clear();
        // The message is answered with a value other than 0 whether or not the command runs.
        EXPECT_NE(0, fModule.HandleMessage('ClsW', 0));
        EXPECT_EQ(c.runs ? std::vector<int32_t>{9428} : std::vector<int32_t>{}, fModule.fCommands)
            << c.ownMain << c.otherMain;
    }
    other.GetWindow()->SetDocument(nullptr);
    window->SetMainWindow(false);
    fModule.fCommands.clear();
    fModule.HandleMessage('ClsW', 0);
    EXPECT_TRUE(fModule.fCommands.empty()) << "the main window posts its commands elsewhere";
    // The document is a local, while the window belongs to the fixture and lives on, so the link
    // is cut before the test returns.
    window->SetDocument(nullptr);
}

TEST_F(ViewModuleInWindow, ItIsTheOnlyWindowUntilASecondViewOfItsDocumentOpens) {
    KContentHandler document;
    fModule.GetWindow()->SetDocument(&document);
    // At first the document has this one window.
    EXPECT_TRUE(fModule.IsOnlyWindow());
    TTestViewModule& other = fWorld.Open();
    EXPECT_TRUE(fModule.IsOnlyWindow()) << "a window of no document";
    // Joining the same document is what makes the second window count.
    other.GetWindow()->SetDocument(&document);
    EXPECT_FALSE(fModule.IsOnlyWindow());
    // Both windows let go of the local document before it is destroyed.
    other.GetWindow()->SetDocument(nullptr);
    fModule.GetWindow()->SetDocument(nullptr);
}

// Messages ----------------------------------------------------------------------------------------

TEST_F(ViewModuleInWindow, MessagesAnswerThePlanesViewsSizeAndTheCamerasTheViewOrHistoryNames) {
    Point16 size{};
    // The message carries the address of the point as its argument, and the module writes the size
    // there.
    EXPECT_NE(0, fModule.HandleMessage('CstS', reinterpret_cast<intptr_t>(&size)));
    EXPECT_EQ(fModule.GetPane()->GetPlanesView()->GetSize16(), size);

    TCameraNode* viewed = fWorld.AddCamera();
    TCameraNode* remembered = fWorld.AddCamera();
    TCameraNode* unknown = fWorld.AddCamera();
    // Entering an object records the camera the view shows then. Switching the view afterwards
    // leaves one camera named by the history alone and the other by the view.
    View().SetCamera(remembered);
    fModule.GetPane()->EnterObject(fWorld.Scene().GetTreeRoot());
    View().SetCamera(viewed);
    // The answer is the camera's address as an integer, hence the casts.
    EXPECT_EQ(reinterpret_cast<intptr_t>(viewed), fModule.HandleMessage('GetC', 0));
    // The third camera is in the scene as well, but neither the view nor the history names it, so
    // the module must not claim it.
    for (auto [camera, claimed] :
         {std::pair{viewed, true}, std::pair{remembered, true}, std::pair{unknown, false}})
        EXPECT_EQ(claimed, fModule.HandleMessage('WKCa', reinterpret_cast<intptr_t>(camera)) != 0);
}

TEST_F(ViewModuleInWindow, TheSceneWizardKeepsACameraThatAnotherWindowsHistoryNames) {
    // This screen's program has no folder: the wizard hooks are installed without a scan.
    KApplication* application = GetApplication();
    // The application is taken away for the length of this call and put back right after it.
    SetApplication(nullptr);
    InitWizards();
    SetApplication(application);
    TScene& scene = fWorld.Scene();
    // Only the wizard's step marks a node for removal: the scene's first camera.
    TTreeIterator it(scene.GetTreeRoot());
    // Covers the nodes that are there now. A camera added later in the loop needs the flag set by
    // hand.
    for (TTreeItem* item = it.First(); item; item = it.Next()) static_cast<TSceneNode*>(item)->SetKeepFlag(1);
    // The unclaimed pass comes first and removes a camera, so the next one may have to add a new
    // one.
    for (bool claimed : {false, true}) {
        if (scene.GetCameraCount() == 0) fWorld.AddCamera()->SetKeepFlag(1);
        // Cameras are numbered from 1.
        auto* camera = static_cast<TCameraNode*>(scene.GetCamera(1));
        // The view shows the camera while the object is entered, so the entry records it. Taking
        // it out of the view afterwards leaves the history as the one place that can claim it.
        View().SetCamera(camera);
        if (claimed) fModule.GetPane()->EnterObject(scene.GetTreeRoot());
        View().SetCamera(nullptr);
        const int32_t before = scene.GetCameraCount();

        TWizardResult result;
        result.Record(new TWizardStep(5, 0, 1), true);
        TSceneWizardTarget target{&scene, nullptr};
        ApplySceneWizardResult(&target, &result, nullptr);
        // A claimed camera leaves the count unchanged, and an unclaimed one lowers it by one.
        EXPECT_EQ(claimed ? before : before - 1, scene.GetCameraCount())
            << (claimed ? "named by the history: kept" : "named by no module: removed");
    }
    DisposeWizards();
}

// Activation ------------------------------------------------------------------------------------

TEST_F(ViewModuleInWindow, ActivationLendsTheSharedPlanesWindowThePanesPlanesViewAndTakesItBack) {
    // The window is shared by the panes, so the test follows which planes view sits in it at each
    // moment.
    TPlanesWindow* shared = GetSharedPlanesWindow();
    ASSERT_NE(nullptr, shared);
    TPlanesView* own = fModule.GetPane()->GetPlanesView();
    // 0x10 and 0x20 show planes 0 and 1, and the low digit 1 makes plane 1 current.
    own->SetFlags(1 | 0x20 | 0x10, false); // planes 0 and 1 shown, 1 current
    fModule.SetDisplayFlag(true);

    fModule.Activate(true);
    // The pane's view is moved into the shared window, not copied: its own parent changes.
    EXPECT_EQ(shared, own->GetSuperView());
    EXPECT_EQ(1, shared->CountSubViews()) << "the default view is out";
    EXPECT_EQ(kPlanesViewPlace, own->GetLocation());
    DumpScreenPart("PlanesActive.png", kPlanesWindowArea);

    fModule.Activate(false);
    // On deactivation the pane's view leaves the window, and the default view takes the same
    // place, dimmed.
    EXPECT_EQ(nullptr, own->GetSuperView());
    TPlanesView* standard = GetDefaultPlanesView();
    ASSERT_NE(nullptr, standard);
    EXPECT_EQ(shared, standard->GetSuperView());
    EXPECT_TRUE(standard->IsDimmed());
    EXPECT_EQ(kPlanesViewPlace, standard->GetLocation());
    EXPECT_TRUE(fModule.GetPane()->GetDisplayFlag()) << "kept in the pane while inactive";
    DumpScreenPart("PlanesInactive.png", kPlanesWindowArea);
}

TEST_F(ViewModuleInWindow, TheActiveWindowsPlanesViewShowsInTheSharedPlanesWindow) {
    TTestViewModule& second = fWorld.Open();
    struct Step {
        ViewModule* deactivated;
        ViewModule* activated;
    };
    // The way the platform switches windows: the one active goes inactive, the other active.
    const Step steps[] = {{nullptr, &fModule}, {&fModule, &second}, {&second, &fModule}};
    for (const Step& step : steps) {
        // The old window gives up its planes view before the new one puts in its own, so the
        // shared window does not hold both.
        if (step.deactivated) step.deactivated->GetWindow()->DoActivate(false);
        step.activated->GetWindow()->Open();
        // Goes through the window instead of calling the module, so the way from window to module
        // is tested too.
        step.activated->GetWindow()->DoActivate(true);
        ViewModule* inactive = step.activated == &fModule ? static_cast<ViewModule*>(&second) : &fModule;
        EXPECT_EQ(GetSharedPlanesWindow(), step.activated->GetPane()->GetPlanesView()->GetSuperView());
        EXPECT_EQ(nullptr, inactive->GetPane()->GetPlanesView()->GetSuperView());
        // The default view was put in when the other module went inactive, and the newly active
        // one must have taken it out again.
        EXPECT_EQ(nullptr, GetDefaultPlanesView()->GetSuperView());
        EXPECT_EQ(1, GetSharedPlanesWindow()->CountSubViews());
    }
}

TEST_F(ViewModuleInWindow, ActivationOpensTheHierarchyInThePartnersWindowWithTheModulesSelection) {
    // The partner's window asks for the 'hier' family, so the test registers one that makes test
    // modules.
    fWorld.Manager().AddModuleFamily(AddTestFamily('hier', &NewTestViewModule));
    TTestViewModule& partner = fWorld.Open();
    // Kept because the partner's window is about to get another module. The partner itself is not
    // used after the activation.
    KWindow* partnerWindow = partner.GetWindow();
    // Two separate selections show whose selection the opened module was given.
    TSelection own, other;
    fModule.fSelection = &own;
    partner.fSelection = &other;
    fModule.fPartner = &partner;
    // Set to false first, so that the true expected below must come from the activation.
    own.SetEditingViewActive(false); // the hierarchy was worked in last

    EXPECT_EQ(0, ActivationFailure(fModule));
    EXPECT_TRUE(own.IsEditingViewActive()) << "the 3D view is now the side worked in";
    // The module is looked up through the window, as activation opened a new one in it.
    ModuleBase* opened = fWorld.Manager().FindModuleOfWindow(partnerWindow);
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ(fWorld.Manager().FindModuleFamily('hier'), opened->GetModuleInfo());
    EXPECT_EQ(fModule.fSelection, opened->GetSelection());
    EXPECT_EQ(fModule.GetAttachedObject(), opened->GetObject());
}

TEST_F(ViewModuleInWindow, AnActivationFailureSetsTheStatusAndIsReportedOncePerView) {
    TTestViewModule& partner = fWorld.Open();
    TSelection own, other;
    partner.fSelection = &other;
    struct Case {
        int16_t failure;
        int16_t status;
        int16_t secondReport;
    };
    // Failures -108 and 1034 set status 5 and 6 and are passed on by the first activation alone.
    // Failure 1638 sets status 1 and is passed on again by the second.
    const Case cases[] = {{-108, 5, 0}, {1034, 6, 0}, {1638, 1, 1638}};
    // Static, so that the check below can read it without a capture. A lambda that captures does
    // not convert to a plain function pointer.
    static int16_t sFailure = 0;
    TDocumentManager::SetFreeMemoryCheck([](int32_t) -> bool {
        // Raises the case's failure from within the opening of the partner's module, where the
        // manager asks this check.
        Failure(sFailure, 0);
        return true;
    });
    for (const Case& c : cases) {
        // A new module for each case, because whether a failure was already reported is remembered
        // per view.
        TTestViewModule& module = fWorld.Open();
        module.fSelection = &own;
        module.fPartner = &partner;
        sFailure = c.failure;
        EXPECT_EQ(c.failure, ActivationFailure(module)) << c.failure;
        EXPECT_EQ(c.status, module.GetView()->GetRenderStatus()) << c.failure;
        EXPECT_EQ(c.secondReport, ActivationFailure(module)) << c.failure;
        // The second attempt must leave the status as the first one set it, also when it reports
        // nothing.
        EXPECT_EQ(c.status, module.GetView()->GetRenderStatus()) << c.failure;
    }
    // The check is global, and left in place it would make later openings fail.
    TDocumentManager::SetFreeMemoryCheck(nullptr);
    // The failure comes before the partner's window changes hands, so its old module is still the
    // one found there.
    EXPECT_EQ(&partner, fWorld.Manager().FindModuleOfWindow(partner.GetWindow())) << "the partner stays";
}

} // namespace

} // namespace ViewModuleTestFile
