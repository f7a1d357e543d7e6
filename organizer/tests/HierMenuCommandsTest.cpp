// The hierarchy's menu setup, commands and keys on the headless platform: what is enabled and
// checked for the selection and the working box, what the display-mode commands write and lay
// out, the arrow keys, and the checks before nodes are cleared or scene instances exploded, with
// their alerts.
#include "organizer/hierarchy/HierMenuCommands.h"

#include "app/TSceneApplication.h"
#include "components/ModuleInfo.h"
#include "components/T3DImportComponent.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModuleWrapper.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "controls/AlertWithSkip.h"
#include "controls/KButton.h"
#include "controls/StandardControls.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "foundation/KCommand.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KDocument.h"
#include "framework/KFileSpec.h"
#include "framework/KMenu.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/WindowTestSupport.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/hierarchy/HierPrefs.h"
#include "organizer/tests/HierTestSupport.h"
#include "scene/NewMaster.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/tests/LightTypeSupport.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TTimeManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace HierMenuCommandsTestFile {

using hier_test::THierModule;
using hier_test::TTestScene;
using namespace HierCommand;

using hier_test::TRecordingApplication;

namespace {

/// The other side of the shared selection: a 3D view stand-in that names its working box
/// ('GtWB') and the camera it works through ('WKCa').
class TPartner final : public ModuleBase {
public:
    // The document manager hands out the module number, so it must exist before a partner is made.
    // In the fixtures below the partner is therefore declared after the application.
    TPartner() : ModuleBase(GetDocumentManager()->NewModuleNumber(true)) {}
    void AttachObject(TSceneNode*) override {}
    void InstallViews(KView*) override {}
    // Answers two queries and returns 0 for any other message. The working box goes back as the
    // pointer itself, so a null box reads as "no working box". The camera query carries a node in
    // data and is answered with 1 or 0. The test for data != 0 keeps a null query from matching a
    // partner whose camera is still null.
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        if (message == HierMessage::kWorkingBox) return reinterpret_cast<intptr_t>(box);
        if (message == kWorkingCameraMessage) return data != 0 && data == reinterpret_cast<intptr_t>(camera);
        return 0;
    }
    // Null until a test sets it, so the fixture starts outside the working-box state.
    TSceneNode* box = nullptr;
    TSceneNode* camera = nullptr;
};

/// A hierarchy module that counts its refreshes (each lays the tree out).
class TCountingHier final : public HierModule {
public:
    // Counts first, then forwards, so the real layout still takes place and node data can be
    // examined after a counted refresh.
    void Refresh(TSceneNode* node) override {
        ++refreshes;
        HierModule::Refresh(node);
    }
    int32_t refreshes = 0;
};

/// A menu holding every command the hierarchy sets up, active and the commands' enabler while it
/// lives.
class TSetupMenu final : public KMenuCommandEnabler {
public:
    // Registers this object as the enabler and its menu as active, so what a module enables during
    // its set-up lands in fMenu, where the tests can read it.
    TSetupMenu() {
        SetMenuCommandEnabler(this);
        // Enabled, Checked and Text dereference the found item without a null check, so a test may
        // ask only about commands in this list. Add a new command here before testing it.
        fMenu.AddMenu(9350, {kExport,        kImport,
                             kCut,           kCopy,
                             kPaste,         kClear,
                             kSelectAll,     kGroup,
                             kUngroup,       kGroupOrUngroup,
                             kCastShadows,   kCastNoShadows,
                             kDuplicate,     kSelectAllObjects,
                             kMotionPath,    kDuplicateSymmetric,
                             kProperties,    kTreeDownwards,
                             kTreeRight,     kTimeLine,
                             kCentreParents, kShowLevel1,
                             kShowLevel0,    kShowLevel3,
                             kShowLevel4,    kShowLevelAll,
                             kMotionPath2,   kOpenNode,
                             kOpenNodeNew,   kOpenWithModeler});
        SetMenuActive(&fMenu, true);
    }
    // Takes back both registrations, because the framework would otherwise keep pointers to a menu
    // and an enabler that no longer exist.
    ~TSetupMenu() {
        SetMenuCommandEnabler(nullptr);
        SetMenuActive(&fMenu, false);
    }
    // Copying is barred because the registrations hold the address of this very object.
    TSetupMenu(const TSetupMenu&) = delete;
    TSetupMenu& operator=(const TSetupMenu&) = delete;
    void EnableCommand(int32_t command, bool enable) override { fMenu.EnableCommand(command, enable); }
    /// Disables and unchecks everything, then lets `module` set its menus up.
    void Setup(HierModule& module) {
        // The reset makes each set-up independent. A test can change the selection and call Setup
        // again without marks left over from the call before.
        fMenu.BeginSetup();
        module.SetupMenus();
    }
    bool Enabled(int32_t command) { return fMenu.FindItem(command)->enabled; }
    bool Checked(int32_t command) { return fMenu.FindItem(command)->checked; }
    std::string Text(int32_t command) { return fMenu.FindItem(command)->text; }

private:
    // Declared before fMenu, which is initialised with it; members are constructed in the order of
    // their declaration.
    std::vector<std::string> fLog;
    menu_test::TRecordingMenu fMenu{"hier", fLog};
};

/// The hierarchy's family and preferences in a registry of their own.
struct THierRegistry {
    // The order counts: the registry is made first, the family is registered before its module is
    // added, and the module's info is asked for its default preferences only once the module is
    // there.
    THierRegistry() {
        TComponentRegistry* registry = CreateComponentRegistry();
        RegisterModuleFamily(*registry);
        registry->RegisterFamily("Hierarchy", kHierarchyModule, nullptr, nullptr, 'void', nullptr, 1);
        registry->AddModule(&NewHierModule, kHierModuleRecord);
        GetHierModuleInfo()->ReadDefaultPrefs();
        // A light is made only of a type that a module offers.
        light_test::OfferLightType(*registry, 'spot');
    }
    ~THierRegistry() { DeleteComponentRegistry(); }
    // A copy would delete the shared registry a second time in its destructor.
    THierRegistry(const THierRegistry&) = delete;
    THierRegistry& operator=(const THierRegistry&) = delete;
};

/// The tree Root: A (open group holding A1), B (closed group holding B1), the object O, the light
/// L and the camera K; in the outline list (mode 2), with a selection shared with a partner.
class HierMenus : public ::testing::Test {
protected:
    // The order in which nodes are added is the order of the root's children: A, B, O, L, K. The
    // arrow-key tests and the test for a new group rely on it, so a node added here changes what
    // they expect.
    HierMenus() {
        InitWindowClasses();
        RegisterStandardControls();
        a = scene.AddGroup(scene.Root(), "A");
        a1 = scene.AddGroup(a, "A1");
        // The false makes B closed, while A, A1 and B1 take the default and are open. B1 is thus
        // in the tree but not among the shown nodes.
        b = scene.AddGroup(scene.Root(), "B", false);
        b1 = scene.AddGroup(b, "B1");
        TMaster* mesh = extension_test::AddGridMesh(scene.Scene(), "M", 0);
        object = Add(mesh->MakeInstance(), "O");
        light = Add(NewLightNode('spot'), "L");
        camera = Add(NewCameraNode('coni'), "K");
        selection = &hier.NewSelection();
        // The fixture holds a reference of its own, so the tests can use the partner until the
        // destructor releases it.
        partner->AddRef();
        selection->SetViewModule(partner);
        hier.Module().SetDisplayMode(2);
        hier.Module().AttachObject(scene.Root());
        hier.Module().SetDisplayMode(2); // the preferences may have changed it
    }
    // The selection lets go of its view before the partner's reference is dropped. The application
    // is deleted in the body and so goes before the members, which follow in reverse order: menu,
    // hierarchy, scene, registry, resources and platform.
    ~HierMenus() override {
        selection->ReleaseEditingView();
        partner->Release();
        delete fApplication;
    }
    // Does for a single node what makes it a full part of the scene: a name, a place under the
    // root, the scene pointer for its subtree and the in-scene flag. It returns the node it was
    // given, so creation can be nested in the call.
    TSceneNode* Add(TSceneNode* node, const char* name) {
        node->SetName(TString255(name));
        TTreeItem::InsertChild(scene.Root(), node);
        node->SetSceneInSubtree(&scene.Scene());
        node->SetInScene(true);
        return node;
    }
    // Empties the selection first, then selects in the order given. Selected() returns that order,
    // so the lists the tests compare are sensitive to it.
    void SelectOnly(std::initializer_list<TSceneNode*> nodes) {
        selection->DeselectAll(false, false, true);
        for (TSceneNode* node : nodes) selection->Select(node, false, true, false);
    }
    std::vector<TSceneNode*> Selected() const {
        std::vector<TSceneNode*> nodes;
        // The selection counts from 1, so the loop runs up to and including Count().
        for (int32_t i = 1; i <= selection->Count(); ++i) nodes.push_back(selection->At(i));
        return nodes;
    }
    // Sends the key straight to the module, without passing through the application's event queue.
    // The result tells whether the module handled the key, and a failure raised by the handler
    // reaches the caller.
    bool Key(uint16_t character, bool shift = false, bool ctrl = false) {
        KEvent event(nullptr);
        event.fCharacter = character;
        event.fShift = shift;
        event.fCommandModifier = ctrl;
        return hier.Module().DoKeyEvent(&event);
    }
    // Returns a reference, so that a test can also clear the list between two cases.
    std::vector<int32_t>& Posted() { return fApplication->posted; }
    // The cast holds because the factory given to hier makes a TCountingHier. Change both
    // together.
    int32_t Refreshes() { return static_cast<TCountingHier&>(hier.Module()).refreshes; }

    // The declaration order from here on is the set-up order: the platform comes first, the
    // application next, and the registry is in place before the scene and the hierarchy module are
    // made.
    THeadlessPlatform fPlatform{"/nowhere/tessera"};
    // A plain pointer, because the destructor deletes the application before the other members go.
    TRecordingApplication* fApplication = new TRecordingApplication;
    component_test::TProgramResources resources{TESSERA_DTA_PATH};
    THierRegistry registry;
    TTestScene scene;
    THierModule hier{[] { return new TCountingHier; }};
    TPartner* partner = new TPartner;
    TSetupMenu menu;
    TSelection* selection = nullptr;
    TSceneNode *a, *a1, *b, *b1, *object, *light, *camera;
};

// The commands expected to be disabled while a working box is set. Properties is missing on
// purpose: the test expects it to stay enabled.
constexpr int32_t kSelectionEdits[] = {kCut,          kCopy,
                                       kClear,        kGroup,
                                       kUngroup,      kGroupOrUngroup,
                                       kCastShadows,  kCastNoShadows,
                                       kDuplicate,    kDuplicateSymmetric,
                                       kShowLevel1,   kShowLevel0,
                                       kShowLevel3,   kShowLevel4,
                                       kShowLevelAll, kMotionPath,
                                       kMotionPath2,  kExport};

} // namespace

// Menus -------------------------------------------------------------------------------------------

TEST_F(HierMenus, TheWorkingBoxStateEnablesNoEditAndCutCopyAndClearDoNothing) {
    // The same selection is tried without a box first. Only because Cut is enabled here does its
    // later disabling show the effect of the box.
    SelectOnly({a});
    menu.Setup(hier.Module());
    EXPECT_TRUE(menu.Enabled(kCut)) << "outside the working-box state";
    partner->box = a;
    menu.Setup(hier.Module());
    for (const int32_t command : kSelectionEdits) EXPECT_FALSE(menu.Enabled(command)) << command;
    EXPECT_TRUE(menu.Enabled(kProperties));
    // Cut and Copy report that they were handled although they do nothing, while Clear reports
    // that it was not. The empty list of posted commands shows that none of the three was made.
    EXPECT_TRUE(hier.Module().DoCommand(kCut));
    EXPECT_TRUE(hier.Module().DoCommand(kCopy));
    EXPECT_FALSE(hier.Module().DoCommand(kClear)) << "not handled";
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(a->GetParentNode() == scene.Root());
}

TEST_F(HierMenus, CutCopyAndDuplicateNeedOneSelectedNodeOtherThanTheShownRoot) {
    struct Case {
        std::vector<TSceneNode*> selected;
        bool enabled;
    };
    // The last case has one node selected, just as the second has, but it is the shown root. It
    // separates the rule about the root from the rule about the count.
    const Case kCases[] = {{{}, false}, {{a}, true}, {{a, b}, false}, {{scene.Root()}, false}};
    for (const Case& c : kCases) {
        // The nodes come in a vector, which SelectOnly does not take, so its two steps are
        // repeated here.
        selection->DeselectAll(false, false, true);
        for (TSceneNode* node : c.selected) selection->Select(node, false, true, false);
        menu.Setup(hier.Module());
        for (const int32_t command : {kCut, kCopy, kDuplicate, kDuplicateSymmetric})
            EXPECT_EQ(c.enabled, menu.Enabled(command)) << command << " with " << c.selected.size();
    }
    // Several nodes: the command is not made.
    SelectOnly({a, b});
    hier.Module().DoCommand(kCopy);
    EXPECT_TRUE(Posted().empty());
    SelectOnly({a});
    hier.Module().DoCommand(kCopy);
    // The list holds exactly one Copy. It was not cleared in between, so this also confirms that
    // the attempt with two nodes added nothing.
    EXPECT_EQ(std::vector<int32_t>{kCopy}, Posted());
}

TEST_F(HierMenus, SelectingAllObjectsLeavesCamerasAndLightsAndTheirShadowsCannotBeSwitched) {
    SelectOnly({a});
    // The command replaces the earlier selection of A. Groups are left out as well as the light
    // and the camera, so O alone remains.
    EXPECT_TRUE(hier.Module().DoCommand(kSelectAllObjects));
    EXPECT_EQ(std::vector<TSceneNode*>{object}, Selected());

    menu.Setup(hier.Module());
    EXPECT_TRUE(menu.Enabled(kCastShadows));
    EXPECT_TRUE(menu.Checked(kCastShadows)) << "the object casts shadows";
    EXPECT_FALSE(menu.Enabled(kCastNoShadows));
    // Each is selected by itself, so an object in the selection cannot be what decides the state
    // of the two items.
    for (TSceneNode* node : {light, camera}) {
        SelectOnly({node});
        menu.Setup(hier.Module());
        for (const int32_t command : {kCastShadows, kCastNoShadows}) {
            EXPECT_FALSE(menu.Enabled(command));
            EXPECT_FALSE(menu.Checked(command));
        }
    }
}

TEST_F(HierMenus, ShowLevelsAreMarkedOverTheSelectedSubtrees) {
    // A and A1 now have different levels, though only A is selected. Two items must be checked at
    // once: one for A's own level and one for level 0 found below it.
    a1->SetShown(0);
    SelectOnly({a});
    menu.Setup(hier.Module());
    EXPECT_TRUE(menu.Checked(kShowLevelAll)) << "A itself";
    EXPECT_TRUE(menu.Checked(kShowLevel0)) << "A1 below it";
    EXPECT_FALSE(menu.Checked(kShowLevel1));
    // The command is posted to the application, so the test looks for it in the posted list and
    // not for a new level on the nodes.
    hier.Module().DoCommand(kShowLevel3);
    EXPECT_EQ(std::vector<int32_t>{kShowLevel3}, Posted());
}

TEST_F(HierMenus, TheDisplayModeCommandsWriteThePreferencesAndLayOutOutsideTheOutline) {
    HierPrefs prefs;
    // Centre parents in the outline: written, nothing laid out.
    int32_t refreshes = Refreshes();
    ASSERT_TRUE(hier.Module().DoCommand(kCentreParents));
    ASSERT_TRUE(ReadHierPrefs(prefs));
    EXPECT_EQ(1, prefs.centreParents);
    EXPECT_EQ(refreshes, Refreshes()) << "no layout in mode 2";
    // Tree downwards: written and laid out.
    ASSERT_TRUE(hier.Module().DoCommand(kTreeDownwards));
    ASSERT_TRUE(ReadHierPrefs(prefs));
    EXPECT_EQ(0, prefs.displayMode);
    // The mode is checked in the preferences and in the module, since the command has to change
    // both.
    EXPECT_EQ(0, hier.Module().GetDisplayMode());
    EXPECT_EQ(refreshes + 1, Refreshes());
    // A box that is not empty shows that the refresh really placed A's icon and was not merely
    // counted.
    EXPECT_FALSE(hier.Module().GetNodeData(a)->GetIconBox().IsEmpty());
    ForgetAnimationAvailability(); // this registry has no key-frame engine
    menu.Setup(hier.Module());
    // Forgotten again after the set-up, so that an answer found with this registry does not carry
    // over into a later test.
    ForgetAnimationAvailability();
    EXPECT_EQ("Outline", menu.Text(kTimeLine)) << "'STR#' 9460 item 1 without the engine";
    EXPECT_TRUE(menu.Enabled(kTimeLine));
    EXPECT_FALSE(menu.Checked(kTimeLine));
    EXPECT_TRUE(menu.Checked(kTreeDownwards));
    EXPECT_TRUE(menu.Checked(kCentreParents));
    EXPECT_TRUE(menu.Enabled(kCentreParents));
    // Tree to the right likewise; centre parents now toggles with a layout.
    ASSERT_TRUE(hier.Module().DoCommand(kTreeRight));
    ASSERT_TRUE(ReadHierPrefs(prefs));
    EXPECT_EQ(1, prefs.displayMode);
    EXPECT_EQ(1, hier.Module().GetDisplayMode());
    // The baseline is taken anew, because the change to the tree on the right has refreshed the
    // module as well.
    refreshes = Refreshes();
    ASSERT_TRUE(hier.Module().DoCommand(kCentreParents));
    EXPECT_EQ(refreshes + 1, Refreshes());
    ASSERT_TRUE(ReadHierPrefs(prefs));
    // Centre parents was switched on in the outline at the start, so this second toggle brings it
    // from 1 back to 0.
    EXPECT_EQ(0, prefs.centreParents);
}

TEST_F(HierMenus, TheWindowsOwnMenuBarOffersTheDisplayModesWithTheTimeLine) {
    // The hierarchy's popup set names the commands but shows nowhere: the window's own menu bar
    // is how a user reaches the time line (9326) and the other display modes.
    TModuleInfo* info = GetHierModuleInfo();
    ASSERT_NE(nullptr, info);
    ASSERT_NE(0, info->GetMenuBarId()) << "the window has a menu bar";
    KResourceRef bar = GetResource('MBAR', info->GetMenuBarId());
    ASSERT_TRUE(bar);
    KResourceStream barStream(std::move(bar));
    // The menu bar resource is read as a count followed by that many menu ids, each a short. The
    // stream moves on with each read, so the order of the reads must follow the layout.
    int16_t count = 0;
    ReadShort(barStream, count);
    std::vector<int32_t> commands;
    for (int16_t i = 0; i < count; ++i) {
        int16_t id = 0;
        ReadShort(barStream, id);
        // This local name hides the fixture's menu inside the loop.
        KResourceRef menu = GetResource('CMNU', id);
        ASSERT_TRUE(menu);
        KResourceStream stream(std::move(menu));
        TMenuResourceHeader header;
        // The header comes before the items in the stream and has to be read first, though its
        // values are not used here.
        ReadMenuHeader(stream, header);
        // Runs until ReadMenuItem returns false and gathers the commands of all the menus in one
        // list. The test thus does not depend on which menu offers a command.
        for (TMenuResourceItem item; ReadMenuItem(stream, item);) commands.push_back(item.command);
    }
    for (const int32_t command : {kTreeDownwards, kTreeRight, kTimeLine, kCentreParents})
        EXPECT_NE(commands.end(), std::find(commands.begin(), commands.end(), command)) << command;
}

TEST_F(HierMenus, TheMotionPathCommandTogglesTheFlagOfEachSelectedNode) {
    SelectOnly({a, object});
    // The two nodes start with opposite flags: A off, O on. Each must flip on its own, so a
    // command that gave both the same value would fail here.
    object->SetMotionPathShown(true);
    EXPECT_TRUE(hier.Module().DoCommand(kMotionPath));
    EXPECT_TRUE(a->IsMotionPathShown());
    EXPECT_FALSE(object->IsMotionPathShown());
    SelectOnly({a});
    menu.Setup(hier.Module());
    // Both commands stand for the same flag, so both items are checked and the second command
    // undoes what the first did.
    EXPECT_TRUE(menu.Checked(kMotionPath));
    EXPECT_TRUE(menu.Checked(kMotionPath2));
    EXPECT_TRUE(hier.Module().DoCommand(kMotionPath2));
    EXPECT_FALSE(a->IsMotionPathShown());
}

TEST_F(HierMenus, ANewGroupComesLastUnderTheShownRootAsTheOnlySelectedNode) {
    SelectOnly({a, b});
    EXPECT_TRUE(hier.Module().DoCommand(kNewGroup2));
    auto* group = static_cast<TSceneNode*>(scene.Root()->LastChild());
    // The camera was the last child before the command, so a different last child shows that a
    // node was added and where it went.
    ASSERT_NE(camera, group);
    EXPECT_EQ(kGroupNodeKind, group->GetKind());
    EXPECT_EQ(&scene.Scene(), group->GetScene());
    EXPECT_EQ(std::vector<TSceneNode*>{group}, Selected());
    // A hold that is not given back would leave this count above zero. Several tests end with this
    // check for that reason.
    EXPECT_EQ(0, hier.Module().GetRefreshHold());
}

TEST_F(HierMenus, OpeningAndClosingAllGroupsReachesEveryGroupOfTheSelectedSubtrees) {
    // Gives the subtrees mixed states: A and B1 are open, A1 and B are closed. Opening all has to
    // reach a closed group below an open one as well as a closed one at the top.
    static_cast<TGroupNode*>(a1)->SetOpen(false);
    SelectOnly({a, b});
    EXPECT_TRUE(hier.Module().DoCommand(kOpenAllGroups));
    for (TSceneNode* group : {a, a1, b, b1}) EXPECT_TRUE(group->IsOpen());
    EXPECT_TRUE(hier.Module().DoCommand(kCloseAllGroups));
    for (TSceneNode* group : {a, a1, b, b1}) EXPECT_FALSE(group->IsOpen());
    // Closing the selected groups leaves the groups below them alone.
    static_cast<TGroupNode*>(a1)->SetOpen(true);
    // Close all has just shut A and A1. Both are opened again, or the next command would have
    // nothing to show.
    static_cast<TGroupNode*>(a)->SetOpen(true);
    EXPECT_TRUE(hier.Module().DoCommand(kCloseGroups2));
    EXPECT_FALSE(a->IsOpen());
    EXPECT_TRUE(a1->IsOpen());
    EXPECT_EQ(0, hier.Module().GetRefreshHold());
}

// Keys --------------------------------------------------------------------------------------------

TEST_F(HierMenus, TheArrowKeysMoveTheSelectionThroughTheShownNodes) {
    constexpr uint16_t kUp = 0x1e, kDown = 0x1f, kRight = 0x1d, kLeft = 0x1c;
    // Nothing is selected at this point, so the key starts from the root and selects the node
    // after it.
    EXPECT_TRUE(Key(kDown));
    EXPECT_EQ(std::vector<TSceneNode*>{a}, Selected()) << "the first node after the root";
    EXPECT_TRUE(Key(kDown));
    EXPECT_EQ(std::vector<TSceneNode*>{a1}, Selected());
    SelectOnly({object});
    EXPECT_TRUE(Key(kUp));
    EXPECT_EQ(std::vector<TSceneNode*>{b}, Selected()) << "B is closed: B1 is not shown";
    // Shift and right opens the one closed group, Shift and left closes it again.
    EXPECT_TRUE(Key(kRight, true));
    EXPECT_TRUE(b->IsOpen());
    EXPECT_EQ(std::vector<TSceneNode*>{b}, Selected());
    EXPECT_EQ(0, hier.Module().GetRefreshHold());
    EXPECT_TRUE(Key(kLeft, true));
    EXPECT_FALSE(b->IsOpen());
    // Shift and down adds the next shown node; several selected: up empties the selection.
    EXPECT_TRUE(Key(kDown, true));
    EXPECT_EQ((std::vector<TSceneNode*>{b, object}), Selected());
    // With B and O selected the key only empties the selection. It takes a second press to select
    // a node, and then it starts from the end of the shown nodes.
    EXPECT_TRUE(Key(kUp));
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(Key(kUp));
    EXPECT_EQ(std::vector<TSceneNode*>{camera}, Selected()) << "the last shown node";
}

TEST_F(HierMenus, BackspaceClears) {
    SelectOnly({object});
    // Character 8 is the backspace. The Clear command is posted and not carried out here, so only
    // the posted list is checked.
    EXPECT_TRUE(Key(8));
    EXPECT_EQ(std::vector<int32_t>{kClear}, Posted());
    EXPECT_EQ(0, hier.Module().GetRefreshHold());
}

// The checks --------------------------------------------------------------------------------------

namespace {

/// The hierarchy and a second module in windows of one document; the second module was opened
/// for the object O and works through the camera K.
class HierChecks : public HierMenus {
protected:
    // Both windows belong to one document, and the second module is installed in the document
    // manager. The checks can then find it by way of the document they are given.
    HierChecks() {
        fDocument = new KDocument;
        fHierWindow = window_test::NewListedWindow({0, 0, 100, 100});
        fOtherWindow = window_test::NewListedWindow({0, 0, 100, 100});
        fHierWindow->SetDocument(fDocument);
        fOtherWindow->SetDocument(fDocument);
        hier.Module().SetWindow(fHierWindow.get());
        other->AddRef();
        // From here on the partner answers 1 when asked about K, which makes K a node in use.
        // SetObject below does the like for O as an opened node.
        other->camera = camera;
        other->SetWindow(fOtherWindow.get());
        other->SetObject(object);
        GetDocumentManager()->InstallModule(other, false);
    }
    // Runs before the base destructor, while the application still exists. The module is removed
    // from the manager first, both modules let go of their windows before these are destroyed, and
    // the document goes last because the windows refer to it.
    ~HierChecks() override {
        GetDocumentManager()->RemoveModule(other, false);
        other->SetWindow(nullptr);
        other->Release();
        hier.Module().SetWindow(nullptr);
        fHierWindow.reset();
        fOtherWindow.reset();
        delete fDocument;
    }
    // The platform records each dialog it runs, and the record grows over the test. Compare counts
    // from before and after when several cases share one fixture.
    int32_t Alerts(int16_t id) {
        return int32_t(fPlatform.CallsStartingWith("DialogRun " + std::to_string(id)).size());
    }

    KDocument* fDocument = nullptr;
    std::unique_ptr<KWindow> fHierWindow, fOtherWindow;
    TPartner* other = new TPartner;
};

} // namespace

TEST_F(HierChecks, ClearingANodeAWindowUsesAlertsAndLeavesTheRefreshHoldAtZero) {
    struct Case {
        TSceneNode* selected;
        int16_t alert; // 0: none
    };
    // K is in use as a working camera, O is the object a window was opened for, and no window uses
    // B. The first two must alert, each with its own id, and the third must let Clear through.
    const Case kCases[] = {{camera, kNodeInUseAlert}, {object, kNodeOpenedAlert}, {b, 0}};
    for (const Case& c : kCases) {
        SelectOnly({c.selected});
        Posted().clear();
        const int32_t before = c.alert ? Alerts(c.alert) : 0;
        // The failure is raised out of the key handler, so it is caught here to let the loop go on
        // to the next case.
        const auto failure = CatchRaisedFailure([&] { Key(8); });
        // Checked before the cases part, because the hold must be given back when a failure passes
        // through as well as on the normal way out.
        EXPECT_EQ(0, hier.Module().GetRefreshHold());
        if (c.alert) {
            ASSERT_TRUE(failure);
            EXPECT_EQ(0, failure->Number());
            EXPECT_EQ(before + 1, Alerts(c.alert));
            // The check comes before the command is made, so a refused Clear leaves nothing
            // posted.
            EXPECT_TRUE(Posted().empty());
        } else {
            EXPECT_FALSE(failure);
            EXPECT_EQ(std::vector<int32_t>{kClear}, Posted());
        }
    }
}

TEST_F(HierChecks, TheNodesOfSelectedSubtreesAreCheckedToo) {
    // Puts O two levels below A, under A1. Only A is selected, so the alert can come only from a
    // walk through the whole subtree.
    TTreeItem::Remove(object);
    TTreeItem::InsertChild(a1, object);
    SelectOnly({a});
    EXPECT_FAILURE(CheckNodesInUse(selection, fDocument), 0);
    EXPECT_EQ(1, Alerts(kNodeOpenedAlert));
    // A document without windows. The selection is the same as before, so the different result
    // comes from the document alone.
    KDocument another;
    EXPECT_FALSE(CatchRaisedFailure([&] { CheckNodesInUse(selection, &another); }))
        << "another document's windows do not count";
}

namespace {

/// Scene instances to explode: I without children, J with one.
class ExplodeChecks : public HierMenus {
protected:
    ExplodeChecks() {
        auto* inner = static_cast<TScene*>(NewMaster('sc  '));
        // A root is made only if the new scene came without one, so a root it already has is kept.
        if (!inner->GetTreeRoot()) inner->SetTreeRoot(NewGroupNode());
        TGroupNode* x = NewGroupNode();
        x->SetName(TString255("X"));
        TTreeItem::InsertChild(inner->GetTreeRoot(), x);
        inner->GetTreeRoot()->SetSceneInSubtree(inner);
        scene.Scene().AddMaster(inner);
        plain = Add(inner->MakeInstance(), "I");
        withChild = Add(inner->MakeInstance(), "J");
        TTreeItem::InsertChild(withChild, NewLightNode('spot'));
    }
    /// Answers the question with `item`, the skip box ticked or not.
    void Answer(OSType item, bool skip) {
        // The answer is queued before the question is asked. The code under test then waits in the
        // modal dialog, whose event handling picks the answer up, so call Answer before the check
        // that is expected to ask.
        fApplication->PostEvent(new window_test::TTestEvent([this, item, skip] {
            KWindow* dialog = fApplication->GetFrontModalWindow();
            ASSERT_NE(nullptr, dialog);
            // Counted when the dialog is really there, so the number tells how often the question
            // was put and not how often an answer was queued.
            ++asked;
            auto* box = dynamic_cast<KCheckBox*>(dialog->FindSubView(kSkipBoxId));
            ASSERT_NE(nullptr, box);
            // The box is set before the dialog is dismissed, since the state it has at that moment
            // is the one that counts.
            box->SetChecked(skip, false);
            dialog->DismissDialog(item, false);
        }));
    }
    TSceneNode* plain = nullptr;
    TSceneNode* withChild = nullptr;
    int32_t asked = 0;
};

} // namespace

TEST_F(ExplodeChecks, AnInstanceWithChildrenAlertsAndTheQuestionHasASkipBox) {
    SelectOnly({withChild});
    EXPECT_FAILURE(CheckSelectedSceneInstances(selection), 0);
    EXPECT_EQ(1, int32_t(fPlatform.CallsStartingWith("DialogRun 9302").size()));

    SelectOnly({plain});
    // The skip box stays clear, so after this cancel the question must come again. The count goes
    // from 1 to 2 with the next answer.
    Answer(kCancelItem, false);
    const auto cancelled = CatchRaisedFailure([&] { CheckSelectedSceneInstances(selection); });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(0x820000, cancelled->Message());
    EXPECT_EQ(1, asked);
    Answer(kOKItem, true);
    CheckSelectedSceneInstances(selection);
    EXPECT_EQ(2, asked);
    HierPrefs prefs;
    ASSERT_TRUE(ReadHierPrefs(prefs));
    EXPECT_EQ(1, prefs.skipAlert9325);
    // No answer is queued for this third call. The count stays at 2 because the preference written
    // above suppresses the question.
    CheckSelectedSceneInstances(selection);
    EXPECT_EQ(2, asked) << "skipped from now on";
}

// Export and import ---------------------------------------------------------------------------------

namespace {

/// A scene application whose file dialogs choose what the test sets (nothing: cancelled).
class TFileDialogApplication final : public TSceneApplication {
public:
    // The request is recorded before the path is looked at, so a cancelled dialog is counted too.
    // An empty path stands for Cancel; otherwise one file spec is appended to the caller's list
    // and the chosen type is handed back.
    bool DoOpenDialog(int32_t kind, TPointerList& files, OSType& type, KFileDialogHook, void*,
                      intptr_t) override {
        asked.push_back(kind);
        if (path.empty()) return false;
        KFileSpec* file = NewFileSpec(kind);
        file->SetPath(path.c_str(), false);
        files.Append(file);
        type = chosenType;
        return true;
    }
    bool DoSaveDialog(int32_t command, KFileSpec& file, const TPointerList&, OSType& type, KFileDialogHook,
                      void*, intptr_t, intptr_t) override {
        asked.push_back(command);
        // The proposed name has to be read before SetPath, which puts the test's own path in its
        // place.
        TString255 name;
        file.GetBaseName(name);
        proposedName = name.GetText();
        if (path.empty()) return false;
        file.SetPath(path.c_str(), false);
        type = chosenType;
        return true;
    }
    KFileSpec* NewFileSpec(int32_t) override { return new THeadlessFileSpec; }

    // Empty at first, so the dialogs are cancelled until a test sets a path.
    std::string path;
    std::string proposedName;
    OSType chosenType = 'vtl ';
    std::vector<int32_t> asked;
};

/// The program's scanned extensions (the scene-file importers and exporters among them), a scene
/// Root: G (holding G1) and H, and a folder for the files.
class HierFiles : private extension_test::TInterfacesFirst, public extension_test::ExtensionHost {
protected:
    // Any earlier answer about the key-frame engine is dropped first. The import and export lists
    // are built before a test looks up an importer or exporter by type.
    HierFiles() {
        ForgetAnimationAvailability(); // the scan brought the key-frame engine
        fApplication.BuildImportExportLists();
        g = scene.AddGroup(scene.Root(), "G");
        g1 = scene.AddGroup(g, "G1");
        h = scene.AddGroup(scene.Root(), "H");
        // An object under G1 whose master the scene lists.
        TObjectNode* vase = extension_test::AddGridMesh(scene.Scene(), "Vase", 4)->MakeInstance();
        vase->SetName(TString255("V"));
        TTreeItem::InsertChild(g1, vase);
        vase->SetSceneInSubtree(&scene.Scene());
        vase->SetInScene(true);
    }
    // The exporter is released while the application still exists. The answer about the engine is
    // dropped, so that a later fixture without one asks afresh.
    ~HierFiles() override {
        fApplication.ReleaseExporter();
        ForgetAnimationAvailability();
    }
    std::string File(const char* name) const {
        return (std::filesystem::path(fFolder.Path()) / name).string();
    }
    // Lists direct children only, in sibling order, so a comparison shows both which nodes are
    // there and where they stand.
    static std::vector<std::string> ChildNames(TSceneNode* parent) {
        std::vector<std::string> names;
        for (TTreeItem* item = parent->FirstChild(); item; item = item->NextSibling()) {
            TString255 name;
            static_cast<TSceneNode*>(item)->GetName(name);
            names.push_back(name.GetText());
        }
        return names;
    }

    // The platform comes before the application that runs on it, as in the other fixtures.
    THeadlessPlatform fPlatform{TESSERA_PROGRAM_FOLDER "/tessera"};
    TFileDialogApplication fApplication;
    TempFolder fFolder{"hier-files"};
    TTestScene scene;
    TSceneNode *g = nullptr, *g1 = nullptr, *h = nullptr;
};

} // namespace

TEST_F(HierFiles, AnExportedNodeReadsBackAndAnImportedFileJoinsTheTreeUnderTheRoot) {
    // Without the scanned extensions there is no exporter to find, so the test stops here with the
    // true cause.
    ASSERT_TRUE(fScanned);
    ASSERT_NE(nullptr, fApplication.FindExporter('vtl '));
    // Export G: the save dialog proposes its name; the file holds G and G1.
    fApplication.path = File("g.vtl");
    ExportSelection(g, nullptr);
    EXPECT_EQ(std::vector<int32_t>{kExport}, fApplication.asked);
    EXPECT_EQ("G", fApplication.proposedName);
    // The file is read into a scene of its own, so what is found there can come only from the
    // file.
    auto read = std::make_unique<TScene>();
    T3DImportComponent* importer = fApplication.FindImporter('vtl ');
    ASSERT_NE(nullptr, importer);
    // Prepare has to succeed before Import is called with the same path and scene. The importer is
    // released once the read is over.
    ASSERT_TRUE(importer->Prepare(fApplication.path.c_str(), read->GetExtensionInterface(), nullptr));
    importer->Import(fApplication.path.c_str(), read->GetExtensionInterface(), nullptr);
    importer->Release();
    EXPECT_NE(nullptr, read->FindNodeByName(TString255("G1")));
    EXPECT_EQ(nullptr, read->FindNodeByName(TString255("H"))) << "only the node's subtree";

    // Import the file under the root: the tree read comes last, holding G1.
    ImportIntoTree(scene.Root());
    const std::vector<std::string> names = ChildNames(scene.Root());
    ASSERT_EQ(3u, names.size());
    EXPECT_EQ("G", names[0]);
    EXPECT_EQ("H", names[1]);
    // The root had G and H, so the imported tree is the third child.
    auto* imported = static_cast<TSceneNode*>(scene.Root()->FirstChild()->NextSibling()->NextSibling());
    EXPECT_EQ(&scene.Scene(), imported->GetScene());
    TString255 name;
    TTreeIterator it(imported);
    bool found = false;
    TObjectNode* vase = nullptr;
    // Walks the imported tree once for two things: a node named G1 and an object node, which must
    // be V from under G1.
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        static_cast<TSceneNode*>(item)->GetName(name);
        found = found || std::string(name.GetText()) == "G1";
        if (auto* object = dynamic_cast<TObjectNode*>(item)) vase = object;
    }
    EXPECT_TRUE(found);
    // The imported object's master joins the scene, which keeps it (and saves it).
    ASSERT_NE(nullptr, vase);
    ASSERT_NE(nullptr, vase->GetMaster());
    EXPECT_TRUE(scene.Scene().ListsMaster(vase->GetMaster()));
}

TEST_F(HierFiles, CancelledOrMissingFilesAndTypesChangeNothing) {
    // Cancelled dialogs: nothing happens, nothing is raised.
    EXPECT_FALSE(CatchRaisedFailure([&] { ExportSelection(g, nullptr); }));
    EXPECT_FALSE(CatchRaisedFailure([&] { ImportIntoTree(scene.Root()); }));
    // No exporter for the type chosen: 1006; no importer: -30009.
    fApplication.path = File("none.xyz");
    fApplication.chosenType = 'none';
    EXPECT_FAILURE(ExportSelection(g, nullptr), 1006);
    EXPECT_FAILURE(ImportIntoTree(scene.Root()), -30009);
    // A file the importer refuses: the tree is unchanged (the file list and the importer go).
    fApplication.chosenType = 'vtl ';
    fApplication.path = File("missing.vtl");
    CatchRaisedFailure([&] { ImportIntoTree(scene.Root()); });
    EXPECT_EQ((std::vector<std::string>{"G", "H"}), ChildNames(scene.Root()));
}

TEST_F(HierFiles, TheMotionPathFlagTheCommandSetsSurvivesASaveAndReload) {
    // This fixture has no hierarchy module of its own, so one is made here and attached to the
    // scene's root before the node is selected.
    THierModule hier;
    TSelection& selection = hier.NewSelection();
    hier.Module().AttachObject(scene.Root());
    selection.Select(g1, false, true, false);
    ASSERT_TRUE(hier.Module().DoCommand(kMotionPath));
    ASSERT_TRUE(g1->IsMotionPathShown());
    ASSERT_TRUE(IsAnimationAvailable()) << "the flag is read with the key-frame engine only";
    std::unique_ptr<TScene> read = RoundTripScene(scene.Scene());
    TSceneNode* g1Read = read->FindNodeByName(TString255("G1"));
    ASSERT_NE(nullptr, g1Read);
    EXPECT_TRUE(g1Read->IsMotionPathShown());
    // The parent G was not selected and must come back unmarked, which shows that the flag is kept
    // for each node by itself.
    EXPECT_FALSE(read->FindNodeByName(TString255("G"))->IsMotionPathShown());
}

TEST_F(ExplodeChecks, ExplodingAnInstanceReplacesItByItsScenesTreeAndOpensSelectedGroups) {
    // One instance and one closed group, so a single command has to treat both kinds of node.
    SelectOnly({plain, b});
    Answer(kOKItem, false);
    ASSERT_TRUE(hier.Module().DoCommand(kExplode));
    EXPECT_EQ(1, asked);
    EXPECT_TRUE(b->IsOpen()) << "a selected group is opened";
    // The count stays at two: the tree takes the instance's place in the selection, and B remains
    // selected.
    ASSERT_EQ(2, selection->Count());
    TSceneNode* tree = selection->At(1);
    ASSERT_NE(plain, tree) << "the selection points at the tree";
    TString255 name;
    tree->GetName(name);
    EXPECT_STREQ("X", name.GetText()) << "the instanced scene's content";
    EXPECT_EQ(scene.Root(), tree->GetParentNode());
    EXPECT_EQ(static_cast<TTreeItem*>(withChild), tree->NextSibling()) << "in the instance's place";
    EXPECT_EQ(&scene.Scene(), tree->GetScene());
    EXPECT_EQ(0, hier.Module().GetRefreshHold());
}

} // namespace HierMenuCommandsTestFile

namespace HierMenuCommandsTestFile {

TEST(HierUndoNames, TheUndoItemNamesTheGroupCommandsByTheHierarchysMenu) {
    // The undo item takes a command's text from the active menus; the hierarchy's menu joins the
    // popup set at its registration.
    THeadlessPlatform platform{"/nowhere/tessera"};
    KApplication application;
    component_test::TProgramResources resources{TESSERA_DTA_PATH};
    InitMenus();
    // The popup set exists only after InitMenus, and the resources must be open by then because
    // the menu is found by its id.
    application.AddPopupMenu(9350);
    for (const auto& [command, name] : {std::pair{kGroup, "Group"}, std::pair{kUngroup, "Ungroup"}}) {
        TString255 text;
        ASSERT_TRUE(GetCommandText(command, text)) << command;
        EXPECT_STREQ(name, text.GetText());
    }
    // The menu bar and the popup set are deleted by the test itself, while the resources, the
    // application and the platform still exist.
    delete GetMenuBar();
    delete GetPopupMenus();
}

} // namespace HierMenuCommandsTestFile
