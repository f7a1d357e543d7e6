// The open-node commands on a scene shown by a hierarchy module and a partner module double: the
// same-window open, undo and redo, the node already shown, going up from a level with nothing
// above, and the references the commands hold and give back.
#include "organizer/hierarchy/HierOpenCommands.h"

#include "app/tests/SceneApplicationSupport.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "extension_api/ModuleSceneHooks.h"
#include "framework/KApplication.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "modelers/ObjectCatalog.h"
#include "organizer/hierarchy/HierMasterCommands.h"
#include "organizer/hierarchy/HierNodeCommands.h"
#include "organizer/hierarchy/HierViews.h"
#include "organizer/tests/HierTestSupport.h"
#include "platform/winapi/testing/TestHarness.h"
#include "rendering/RenderEffectFamilies.h"
#include "rendering/TRendererComponent.h"
#include "scene/TMaster.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"
#include "scene_view/TPlanesWindow.h"
#include "scene_view/TViewPane.h"
#include "scene_view/ViewModule.h"
#include "scene_view/ZoomViewClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace HierOpenCommandsTestFile {

using hier_test::THierModule;
using hier_test::TTestScene;

namespace {

/// The editing view beside the hierarchy: it remembers the objects it was given to keep.
class TPartnerModule final : public ModuleBase {
public:
    TPartnerModule() : ModuleBase(2) {}
    void AttachObject(TSceneNode* object) override { attached.push_back(object); }
    void ConvertObject(IUnknown* geometry, intptr_t fidelity) override {
        converted.push_back(geometry);
        fidelities.push_back(*reinterpret_cast<const float*>(fidelity));
    }
    std::vector<TSceneNode*> attached;
    std::vector<IUnknown*> converted;
    std::vector<float> fidelities;
};

/// A window that records being closed instead of going away.
class TRecordingWindow final : public KWindow {
public:
    void Close() override { ++closed; }
    int32_t closed = 0;
};

/// The module host's hooks that let modules hold the objects they keep.
struct TSceneHooksInstalled {
    TSceneHooksInstalled() { InstallModuleSceneHooks(); }
    ~TSceneHooksInstalled() { RemoveModuleSceneHooks(); }
};

/// A root with the group G and the instance I of master M, shown by a hierarchy that shares its
/// selection with a partner module.
class OpenCommands : public ::testing::Test {
protected:
    OpenCommands() {
        group = scene.AddGroup(scene.Root(), "G");
        master = extension_test::AddGridMesh(scene.Scene(), "M", 0);
        instance = AddInstance(scene.Root());
        hier.Module().AttachObject(scene.Root());
        selection = &hier.NewSelection();
        partner->AddRef(); // the fixture's
        selection->SetViewModule(partner);
    }
    ~OpenCommands() override {
        selection->ReleaseEditingView();
        partner->Release();
    }
    TObjectNode* AddInstance(TSceneNode* parent) {
        TObjectNode* node = master->MakeInstance();
        TTreeItem::InsertChild(parent, node);
        node->SetScene(&scene.Scene());
        node->SetInScene(true);
        return node;
    }

    component_test::TProgramResources resources{TESSERA_DTA_PATH};
    TSceneHooksInstalled hooks;
    TTestScene scene;
    THierModule hier;
    TSelection* selection = nullptr;
    TPartnerModule* partner = new TPartnerModule;
    TSceneNode* group = nullptr;
    TMaster* master = nullptr;
    TObjectNode* instance = nullptr;
};

} // namespace

TEST_F(OpenCommands, OpeningInTheSameWindowMovesTheHierarchyAndThePartnerKeepsACopy) {
    OpenNodeInWindowCommand command(hier.Module(), instance, false, true, true, true);
    command.DoIt();
    EXPECT_EQ(instance, hier.Module().GetAttachedNode());
    EXPECT_EQ(partner, command.GetTarget());
    // The partner keeps a copy of the object, not the object itself.
    ASSERT_NE(nullptr, partner->GetObject());
    EXPECT_NE(instance, partner->GetObject());
    EXPECT_NE(nullptr, dynamic_cast<TObjectNode*>(partner->GetObject()));
    partner->ReleaseObject(); // the copy's master goes with the command
}

TEST_F(OpenCommands, OpeningTheShownNodeSkipsThePreparationAndTheDeselection) {
    selection->SelectOnly(group, true);
    OpenNodeInWindowCommand again(hier.Module(), scene.Root(), false, true, false, true);
    again.DoIt();
    EXPECT_EQ(scene.Root(), hier.Module().GetAttachedNode());
    EXPECT_TRUE(selection->IsSelected(group));
    // Another node empties the selection first.
    OpenNodeInWindowCommand other(hier.Module(), group, false, true, false, true);
    other.DoIt();
    EXPECT_FALSE(selection->IsSelected(group));
    EXPECT_EQ(group, hier.Module().GetAttachedNode());
}

TEST_F(OpenCommands, UndoWithNoLevelAboveKeepsTheTargetForANewWindow) {
    OpenNodeInWindowCommand command(hier.Module(), group, false, true, true, true);
    command.DoIt();
    ASSERT_EQ(partner, command.GetTarget());
    EXPECT_FALSE(command.IsNewWindow());
    command.UndoIt();
    // Nothing above the partner's level: a redo reopens in a new window with the same target.
    EXPECT_TRUE(command.IsNewWindow());
    EXPECT_EQ(partner, command.GetTarget());
}

TEST_F(OpenCommands, ShowingTheParentWithNothingAboveClosesAWindowThatIsNotAMainWindow) {
    for (const bool main : {false, true}) {
        TRecordingWindow window;
        window.SetMainWindow(main);
        partner->SetWindow(&window);
        ShowParentCommand command(hier.Module());
        command.DoIt();
        EXPECT_EQ(main ? 0 : 1, window.closed) << main;
        partner->SetWindow(nullptr);
    }
}

TEST_F(OpenCommands, DoneAndUndoneCommandsGiveTheirReferencesBack) {
    // ASan's leak check and the module's use count prove the balance.
    {
        OpenNodeInWindowCommand done(hier.Module(), instance, false, true, true, true);
        done.DoIt();
        OpenNodeInWindowCommand undone(hier.Module(), instance, false, true, true, true);
        undone.DoIt();
        undone.UndoIt();
        ShowParentCommand up(hier.Module());
        up.DoIt(); // the partner lets go of the copy
    }
    // The partner still lives with the fixture's reference and the selection's record.
    EXPECT_EQ(partner, selection->GetViewModule());
}

TEST_F(OpenCommands, WithoutKeepTheCommandIsPerformedAndGone) {
    OpenNodeWithCommand(hier.Module(), group, false, true, false, false);
    EXPECT_EQ(group, hier.Module().GetAttachedNode());
}

namespace {

bool Holds(TScene& scene, TMaster* master) {
    for (int32_t i = 1; i <= scene.GetMasterCount(); ++i)
        if (scene.GetMaster(i) == master) return true;
    return false;
}

} // namespace

TEST_F(OpenCommands, ConvertingWithKeepMasterChangesEveryInstanceAndWithoutItOnlyTheChosenOne) {
    struct Case {
        bool keepMaster;
        bool otherConverted; // the second instance follows
        int32_t oldUses, newUses;
        bool oldStays; // the old master stays on the scene's list
    };
    const Case kCases[] = {{true, true, 0, 2, false}, {false, false, 1, 1, true}};
    for (const Case& c : kCases) {
        for (const bool endUndone : {false, true}) {
            const std::string label =
                std::string(c.keepMaster ? "kept" : "own") + (endUndone ? ", undone" : "");
            TMaster* old = extension_test::AddGridMesh(scene.Scene(), "Conv", 0);
            TObjectNode* chosen = old->MakeInstance();
            TObjectNode* other = old->MakeInstance();
            for (TObjectNode* node : {chosen, other}) {
                TTreeItem::InsertChild(scene.Root(), node);
                node->SetScene(&scene.Scene());
                node->SetInScene(true);
            }
            ASSERT_EQ(2, old->GetUseCount()) << label;
            partner->converted.clear();
            partner->fidelities.clear();
            ConvertAndOpenCommand::Conversion conversion;
            conversion.typeCode = 'po  ';
            conversion.fidelity = 0.25f;
            {
                ConvertAndOpenCommand command(hier.Module(), chosen, 'mmin', conversion, false, true,
                                              c.keepMaster);
                EXPECT_EQ(kConvertAndOpenCommand, command.GetCommandNumber());
                EXPECT_TRUE(command.CausesChange());
                command.DoIt();
                command.SetDone(true);
                TMaster* made = command.GetNewMaster();
                ASSERT_NE(nullptr, made) << label;
                EXPECT_EQ(OSType('po  '), made->GetTokenKey()) << label;
                EXPECT_EQ(made, chosen->GetMaster()) << label;
                EXPECT_EQ(c.otherConverted ? made : old, other->GetMaster()) << label;
                EXPECT_EQ(c.newUses, made->GetUseCount()) << label;
                EXPECT_EQ(c.oldStays, Holds(scene.Scene(), old)) << label;
                if (c.oldStays) EXPECT_EQ(c.oldUses, old->GetUseCount()) << label;
                EXPECT_TRUE(Holds(scene.Scene(), made)) << label;
                // The opened module converts from the old master with the chosen fidelity.
                EXPECT_EQ(std::vector<IUnknown*>{static_cast<TAnimatableComponent*>(old)}, partner->converted)
                    << label;
                EXPECT_EQ(std::vector<float>{0.25f}, partner->fidelities) << label;
                // Undo puts the old master back for every instance.
                if (endUndone) {
                    command.UndoIt();
                    command.SetDone(false);
                    EXPECT_EQ(old, chosen->GetMaster()) << label;
                    EXPECT_EQ(old, other->GetMaster()) << label;
                    EXPECT_EQ(2, old->GetUseCount()) << label;
                    EXPECT_TRUE(Holds(scene.Scene(), old)) << label;
                    EXPECT_FALSE(Holds(scene.Scene(), made)) << label;
                }
                partner->ReleaseObject();
                // Destroyed here: the master out of use goes with it (ASan checks the balance).
            }
        }
    }
}

TEST_F(OpenCommands, AChoiceWithoutConversionOpensTheNodeWithItsOwnMaster) {
    ConvertAndOpenCommand::Conversion conversion;
    conversion.convert = false;
    ConvertAndOpenCommand command(hier.Module(), instance, 'mmin', conversion, false, true, false);
    command.DoIt();
    EXPECT_EQ(master, instance->GetMaster());
    EXPECT_EQ(nullptr, command.GetNewMaster());
    EXPECT_TRUE(partner->converted.empty());
    EXPECT_EQ(instance, hier.Module().GetAttachedNode());
    partner->ReleaseObject();
}

namespace {

/// The modeler chooser's script: how often it was asked, what it answers and whether it confirms.
int32_t gChooserAsked = 0;
TModelerChoice gChoice;
bool gChooserConfirms = false;

bool ScriptedChooser(ObjectCatalog&, OSType, bool, TModelerChoice& choice) {
    ++gChooserAsked;
    choice = gChoice;
    return gChooserConfirms;
}

} // namespace

TEST_F(OpenCommands, TheModelerOpenAsksOnlyWhenTheCatalogueOffersSeveralModelers) {
    // The application performs the commands and keeps them for Undo.
    THeadlessPlatform platform{"/nowhere/tessera"};
    auto application = std::make_unique<KApplication>();
    ObjectCatalog catalog(nullptr, {}, {});
    ObjectCatalog* const previousCatalog = SetObjectCatalog(&catalog);
    const TModelerChooser previousChooser = SetModelerChooser(&ScriptedChooser);
    gChooserAsked = 0;
    OpenNodeRequest request;
    request.node = instance;
    request.keepMaster = true;

    // Only the generic modeler: the node opens as it is.
    OpenNodeWithModeler(hier.Module(), request);
    EXPECT_EQ(0, gChooserAsked);
    EXPECT_EQ(instance, hier.Module().GetAttachedNode());
    EXPECT_EQ(master, instance->GetMaster());
    partner->ReleaseObject();

    // A second modeler for meshes: the chooser decides. Cancelled, nothing changes.
    catalog.RegisterModeler('mdlr', master->GetTokenKey(), TString255("Mesher"), ModelerEntry::kConverting);
    hier.Module().AttachObject(scene.Root());
    gChooserConfirms = false;
    EXPECT_EQ(nullptr, OpenNodeWithModeler(hier.Module(), request));
    EXPECT_EQ(1, gChooserAsked);
    EXPECT_EQ(scene.Root(), hier.Module().GetAttachedNode());
    EXPECT_EQ(master, instance->GetMaster());

    // Confirmed with a conversion: the node is converted and opened for the chosen modeler.
    gChooserConfirms = true;
    gChoice.modeler = 'mdlr';
    gChoice.convert = true;
    gChoice.tag = 'po  ';
    gChoice.fidelity = 2;
    OpenNodeWithModeler(hier.Module(), request);
    EXPECT_EQ(2, gChooserAsked);
    EXPECT_EQ(instance, hier.Module().GetAttachedNode());
    ASSERT_NE(nullptr, instance->GetMaster());
    EXPECT_EQ(OSType('po  '), instance->GetMaster()->GetTokenKey());
    EXPECT_EQ(std::vector<float>{2.0f}, partner->fidelities);
    partner->ReleaseObject();
    ASSERT_EQ(application.get(), hier.Module().GetCommandHandler());

    SetModelerChooser(previousChooser);
    SetObjectCatalog(previousCatalog);
}

TEST_F(OpenCommands, OneInsertedNodeThatCanBeEditedInPlaceOpensBesideTheHierarchy) {
    THeadlessPlatform platform{"/nowhere/tessera"};
    auto application = std::make_unique<KApplication>();
    ObjectCatalog catalog(nullptr, {}, {});
    ObjectCatalog* const previousCatalog = SetObjectCatalog(&catalog);
    // Each new node has a master of its own that a modeler edits as it is.
    auto editable = [this, &catalog] {
        TMaster* own = extension_test::AddGridMesh(scene.Scene(), "E", 0);
        catalog.RegisterModeler('mdlr', own->GetTokenKey(), TString255("Mesher"), ModelerEntry::kNative);
        return own->MakeInstance();
    };
    for (const int32_t count : {2, 1}) {
        SCOPED_TRACE(count);
        TPointerList nodes;
        for (int32_t i = 0; i < count; ++i) nodes.Append(editable());
        ASSERT_TRUE(static_cast<TSceneNode*>(nodes.At(1))->CanEditInPlace());
        application->PerformCommand(
            new TInsertNodesCommand(hier.Module(), nodes, scene.Root(), HierInsertPlace::LastChild));
        EXPECT_EQ(count == 1 ? static_cast<TSceneNode*>(nodes.At(1)) : scene.Root(),
                  hier.Module().GetAttachedNode())
            << "only a single node opens";
    }
    // The partner edits a copy; a command that is not kept leaves the copy's master to whoever
    // ends the editing: letting go of the copy releases it (a leak otherwise).
    auto* copy = dynamic_cast<TObjectNode*>(partner->GetObject());
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(nullptr, copy->GetMaster());
    partner->ReleaseObject();
    application->FreeUndoList();
    SetObjectCatalog(previousCatalog);
}

TEST_F(OpenCommands, TheMasterPanesCommandsOpenTheInstanceOfTheSelectedMasterBesideA3DView) {
    THeadlessPlatform platform{"/nowhere/tessera"};
    auto application = std::make_unique<KApplication>();
    // 9105 (here), 9106 (a new window) and 9107 (a modeler) are the hierarchy's own.
    for (const int32_t command : {kOpenMasterCommand, kOpenMasterWithModelerCommand}) {
        hier.Module().AttachObject(scene.Root());
        selection->AddMaster(master); // an open empties the selection
        EXPECT_TRUE(hier.Module().DoCommand(command)) << command;
        EXPECT_EQ(instance, hier.Module().GetAttachedNode()) << command;
        partner->ReleaseObject();
    }
    // Without a 3D view beside it nothing opens, but the command is still the hierarchy's.
    hier.Module().AttachObject(scene.Root());
    selection->AddMaster(master);
    selection->ReleaseEditingView();
    EXPECT_TRUE(hier.Module().DoCommand(kOpenMasterCommand));
    EXPECT_EQ(scene.Root(), hier.Module().GetAttachedNode());
    selection->SetViewModule(partner);
    selection->ClearSelectedMasters();
    EXPECT_FALSE(hier.Module().DoCommand(9999)) << "others go to the base";
}

TEST(HierTreeWalks, InstancesAndSubtreesAreFound) {
    component_test::TProgramResources resources{TESSERA_DTA_PATH};
    TTestScene scene;
    TSceneNode* a = scene.AddGroup(scene.Root(), "A");
    TSceneNode* a1 = scene.AddGroup(a, "A1");
    TSceneNode* b = scene.AddGroup(scene.Root(), "B");
    TMaster* master = extension_test::AddGridMesh(scene.Scene(), "M", 0);
    TObjectNode* node = master->MakeInstance();
    TTreeItem::InsertChild(b, node);
    EXPECT_EQ(node, FindInstanceOfMaster(master, scene.Root()));
    EXPECT_EQ(nullptr, FindInstanceOfMaster(master, a));
    EXPECT_TRUE(IsNodeBelow(a, a1));
    EXPECT_TRUE(IsNodeBelow(a, a));
    EXPECT_FALSE(IsNodeBelow(a, node));
    EXPECT_TRUE(IsNodeInSubtree(a, node)); // B follows A
    EXPECT_FALSE(IsNodeInSubtree(b, a1));
}

// A saved 3D window restored through the hierarchy, on the program's screen ---------------------------

namespace {

/// The program's screen with a family of listening 3D-view modules ('pers') and the hierarchy
/// family ('hier') of hierarchy modules.
class RestoredWindows : public app_test::SceneApplicationWindows {
protected:
    RestoredWindows() : SceneApplicationWindows({kPerspectiveModule}) {
        std::vector<uint8_t> record =
            component_test::MakeModuleRecord('modu', kHierarchyModule, '****', 0, 0, 0);
        record[140] = record[141] = 0;
        fManager->AddModuleFamily(
            AddModuleFromRecord(record, &NewHierModule, nullptr, 300, nullptr, nullptr, nullptr, 0));
    }
    ~RestoredWindows() override {
        // The windows, their modules and the commands they keep go before the scene.
        for (KWindow* window : fWindows) delete window;
        fWindows.clear();
        winapi::testing::RunUntilIdle();
    }
    hier_test::TDefaultViewPortReleased fPortReleased;
    TTestScene fScene;
};

} // namespace

TEST_F(RestoredWindows, ASaved3DWindowOpensTheHierarchysObjectInANewPerspectiveWindow) {
    TModuleRequest request;
    request.family = kHierarchyModule;
    request.object = fScene.Root();
    KWindow* hierarchy = Keep(fManager->OpenModuleWindow(request));
    ASSERT_NE(nullptr, hierarchy);
    ASSERT_NE(nullptr, dynamic_cast<HierModule*>(fManager->FindModuleOfWindow(hierarchy)));
    TPointerList windows;
    windows.Append(hierarchy);

    uint8_t floating = 7;
    KWindow* restored = Keep(Application().OpenSavedWindow(nullptr, kPerspectiveWindowKind,
                                                           {40, 30, 240, 330}, floating, windows));
    ASSERT_NE(nullptr, restored);
    EXPECT_NE(hierarchy, restored);
    EXPECT_EQ(0, floating);
    ModuleBase* opened = fManager->FindModuleOfWindow(restored);
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ(kPerspectiveModule, opened->GetModuleInfo()->GetID());
    EXPECT_EQ(fScene.Root(), fManager->GetModuleObject(opened));
    // Without a hierarchy window there is nothing to open.
    const TPointerList none;
    EXPECT_EQ(nullptr, Application().OpenSavedWindow(nullptr, kPerspectiveWindowKind, {40, 30, 240, 330},
                                                     floating, none));
}

// Going back to the partner's level above, on the program's screen -----------------------------------

namespace {

/// A 3D view beside the hierarchy: as in the perspective module, every object it is given
/// enters its pane's history.
class TViewPartner final : public ViewModule {
public:
    TViewPartner() : ViewModule(GetDocumentManager() ? GetDocumentManager()->NewModuleNumber(false) : 0) {}
    void AttachObject(TSceneNode* object) override {
        ViewModule::AttachObject(object);
        if (TViewPane* pane = GetPane()) pane->EnterObject(object);
    }
};

TExternalComponent* NewViewPartner(TComponentInfo*) {
    return new TViewPartner;
}

/// The groups A and B (below A), a 3D-view partner window showing A, and a hierarchy module
/// (without a window of its own) showing A and sharing its selection with the partner.
class PartnerLevels : public app_test::SceneApplicationWindows {
protected:
    PartnerLevels() : SceneApplicationWindows({'test'}) {
        // The pane's view classes, as the 3D window's registration makes them.
        RegisterZoomViewClasses();
        RegisterPlanesWindowClasses();
        // Its 3D view holds a z-buffer renderer (never asked to draw here).
        TComponentRegistry* registry = GetComponentRegistry();
        RegisterRenderEffectFamilies(*registry);
        registry->AddBuiltInComponent(
            kRendererFamily, "Z-buffer", kZBufferRendererType,
            [](TComponentInfo*) { return NewRendererComponentInstance(); }, nullptr, nullptr, 0);
        std::vector<uint8_t> record =
            component_test::MakeModuleRecord('modu', kPerspectiveModule, '****', 0, 0, 0);
        record[140] = record[141] = 0;
        fManager->AddModuleFamily(
            AddModuleFromRecord(record, &NewViewPartner, nullptr, 300, nullptr, nullptr, nullptr, 0));
        a = fScene.AddGroup(fScene.Root(), "A");
        b = fScene.AddGroup(a, "B");

        hier->AddRef();
        auto* view = new KView;
        view->SetFrame({0, 0, 600, 800}, false, false);
        auto* tree = new KView;
        tree->SetId(kHierarchyModule);
        tree->SetFrame({0, 0, 600, 800}, false, false);
        view->AddSubView(tree);
        hier->AdoptViewTree(view);
        selection = new TSelection;
        hier->SetSelection(selection);
        hier->AttachObject(a);

        TModuleRequest request;
        request.family = kPerspectiveModule;
        request.object = a;
        window = Keep(fManager->OpenModuleWindow(request));
        partner = window ? dynamic_cast<TViewPartner*>(fManager->FindModuleOfWindow(window)) : nullptr;
        if (partner) {
            partner->AddRef(); // the fixture's
            selection->SetViewModule(partner);
        }
    }
    ~PartnerLevels() override {
        if (partner) {
            selection->ReleaseEditingView();
            partner->Release();
        }
        hier->Release();
        for (KWindow* each : fWindows) delete each;
        fWindows.clear();
        FreeSharedPlanesWindow();
        winapi::testing::RunUntilIdle();
    }

    hier_test::TDefaultViewPortReleased fPortReleased;
    TTestScene fScene;
    HierModule* hier = new HierModule;
    TSelection* selection = nullptr;
    KWindow* window = nullptr;
    TViewPartner* partner = nullptr;
    TSceneNode* a = nullptr;
    TSceneNode* b = nullptr;
};

} // namespace

TEST_F(PartnerLevels, UndoShowsThePartnersLevelAboveAgainAndRedoOpensInTheSameModule) {
    ASSERT_NE(nullptr, partner);
    ASSERT_NE(nullptr, partner->GetPane());
    ASSERT_EQ(a, partner->GetAttachedObject());
    OpenNodeInWindowCommand command(*hier, b, false, true, true, true);
    command.DoIt();
    ASSERT_EQ(b, partner->GetAttachedObject());
    ASSERT_EQ(partner, fManager->FindModuleOfWindow(window));
    ASSERT_EQ(partner, command.GetTarget());

    // A is the partner's level above B: undo shows it in the same partner, and the hierarchy
    // follows.
    command.UndoIt();
    EXPECT_EQ(a, partner->GetAttachedObject());
    EXPECT_EQ(a, hier->GetAttachedNode());
    EXPECT_EQ(partner, fManager->FindModuleOfWindow(window)) << "the same module, not a new one";
    EXPECT_FALSE(command.IsNewWindow()) << "there was a level above";
    EXPECT_EQ(nullptr, partner->GetPane()->GetHistory().GetPreviousObject()) << "back to A's entry";

    // Redo opens B again in that module.
    command.RedoIt();
    EXPECT_EQ(b, partner->GetAttachedObject());
    EXPECT_EQ(b, hier->GetAttachedNode());
    EXPECT_EQ(partner, fManager->FindModuleOfWindow(window));
    EXPECT_EQ(partner, command.GetTarget());
    EXPECT_EQ(a, partner->GetPane()->GetHistory().GetPreviousObject());
}

} // namespace HierOpenCommandsTestFile

namespace HierOpenCommandsTestFile {

TEST_F(PartnerLevels, TheTreeMenuListsThePartnersChainAndOpensTheChosenLevelHere) {
    ASSERT_NE(nullptr, partner);
    OpenNodeWithCommand(*hier, b, false, true, false, true);
    ASSERT_EQ(b, partner->GetAttachedObject());
    ASSERT_EQ(2, partner->GetPane()->GetHistory().Count()) << "the chain A, B";
    // The popup takes the keys queued before it: the first item (A), then Return.
    for (const uint8_t key : {uint8_t(VK_DOWN), uint8_t(VK_RETURN)}) {
        winapi::testing::KeyDown(key);
        winapi::testing::KeyUp(key);
    }
    hier->ShowTreeMenu({10, 10});
    EXPECT_EQ(a, partner->GetAttachedObject()) << "the chosen level, in the same module";
    EXPECT_EQ(a, hier->GetAttachedNode());
    EXPECT_NE(nullptr, Application().GetUndoCommand()) << "kept for undo";
    Application().FreeUndoList();
}

} // namespace HierOpenCommandsTestFile
