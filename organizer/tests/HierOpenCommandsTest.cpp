// The open-node commands on a scene shown by a hierarchy module and a partner module double: the
// same-window open, undo and redo, the node already shown, going up from a level with nothing
// above, and the references the commands hold and give back.
#include "organizer/hierarchy/HierOpenCommands.h"

#include "components/tests/ProgramResourcesFixture.h"
#include "extension_api/ModuleSceneHooks.h"
#include "framework/KWindow.h"
#include "organizer/hierarchy/HierMasterCommands.h"
#include "organizer/tests/HierTestSupport.h"
#include "scene/TMaster.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"

#include <gtest/gtest.h>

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
    std::vector<TSceneNode*> attached;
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

} // namespace HierOpenCommandsTestFile
