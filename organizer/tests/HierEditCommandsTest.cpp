// The hierarchy's edit commands performed by the application's handler on a small scene shown by
// a hierarchy module: grouping and ungrouping, the clipboard family with paste into box (dialogs
// posed on the headless platform from the program's templates), and the tree pane's rubber band.
#include "organizer/hierarchy/HierEditCommands.h"

#include "app/ProgramCommandNames.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModuleWrapper.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "controls/KClipboardBehavior.h"
#include "controls/KEditText.h"
#include "controls/KGroupView.h"
#include "controls/StandardControls.h"
#include "extension_api/TInterfaceWrapper.h"
#include "extension_api/TServiceObjects.h"
#include "extension_api/TTreeClipboardData.h"
#include "extension_api/tests/InterfacesInstalledSupport.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/tests/WindowTestSupport.h"
#include "organizer/hierarchy/HierGroupCommands.h"
#include "organizer/hierarchy/HierMarqueeTracker.h"
#include "organizer/hierarchy/HierMenuCommands.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/hierarchy/HierNodeCommands.h"
#include "organizer/hierarchy/HierPrefs.h"
#include "organizer/tests/HierTestSupport.h"
#include "scene/TLightNode.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"
#include "scene/TSelectionPlacement.h"
#include "scene/TTransform.h"
#include "scene/tests/LightTypeSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace HierEditCommandsTestFile {

using hier_test::THierModule;
using hier_test::TTestScene;
using hierarchy::TGroupCommand;
using hierarchy::TUngroupCommand;
using window_test::TWindowWorld;

namespace {

/// A mesh master with one facet spanning 0..size on x and y and 0..depth on z.
TMaster* AddBoxMaster(TScene& scene, const char* name, float size, float depth) {
    // The cast is unchecked, so this helper relies on the kind code producing a TMeshPrimitive.
    // The returned pointer is kept by the callers only to make instances from it.
    auto* mesh = static_cast<TMeshPrimitive*>(NewMaster('im  '));
    mesh->SetName(TString31(name));
    FacetRecord facet;
    facet.vertex[0].position = {0, 0, 0};
    // One triangle is enough to span the whole box, because each maximum is reached by some
    // vertex. With size 4 and depth 4 the points are (0,0,0), (4,0,2) and (0,4,4), so the bounds
    // are 0..4 on every axis. A depth of 0 leaves all three at z 0 and gives a box with no
    // thickness.
    facet.vertex[1].position = {size, 0, depth / 2};
    facet.vertex[2].position = {0, size, depth};
    for (FacetVertex& v : facet.vertex) v.normal = {0, 0, 1};
    mesh->AddFacet(facet);
    mesh->CreateDefaultShading();
    scene.AddMaster(mesh);
    return mesh;
}

/// The root holding the instances A, B and C of a 0..1 box, in that order, shown by a hierarchy
/// module (outline list) with a selection; the application performs the commands.
class EditCommands : public ::testing::Test {
protected:
    // The tree is built before the module is attached to its root, so the three instances are
    // already there when the module first shows it. Nodes that a test adds later may need a
    // Refresh before their records are used. The selection comes last because it belongs to the
    // attached module.
    EditCommands() {
        RegisterStandardControls();
        InstallClipboard();
        master = AddBoxMaster(scene.Scene(), "M", 1, 1);
        a = AddInstance(scene.Root(), "A", {0, 0, 0});
        b = AddInstance(scene.Root(), "B", {2, 0, 0});
        c = AddInstance(scene.Root(), "C", {4, 1, 0});
        hier.Module().SetDisplayMode(2);
        hier.Module().AttachObject(scene.Root());
        selection = &hier.NewSelection();
    }
    // This body runs before the members are destroyed, so commands that still hold detached nodes
    // are freed while the scene, the module and the application exist.
    ~EditCommands() override { world.Application().FreeUndoList(); }

    // The new instance becomes the last child of its parent, and its position is relative to that
    // parent. A null `of` falls back to the fixture's 0..1 box, which is why the constructor must
    // set `master` before its first call.
    TObjectNode* AddInstance(TSceneNode* parent, const char* name, Vector3 position, TMaster* of = nullptr) {
        TObjectNode* node = (of ? of : master)->MakeInstance();
        node->SetName(TString255(name));
        TTreeItem::InsertChild(parent, node);
        node->SetScene(&scene.Scene());
        node->SetInScene(true);
        node->SetPosition(position);
        return node;
    }
    // The order of the list becomes the selection order. Several tests pass an order different
    // from the sibling order to tell which of the two a command follows.
    void Select(std::initializer_list<TSceneNode*> nodes) {
        selection->DeselectAll(false, false, true);
        for (TSceneNode* node : nodes) selection->Select(node, true, false, false);
    }
    // TSelection counts from 1, so the loop runs from 1 to Count() inclusive. The result keeps
    // selection order, not tree order.
    std::vector<TSceneNode*> Selected() const {
        std::vector<TSceneNode*> nodes;
        for (int32_t i = 1; i <= selection->Count(); ++i) nodes.push_back(selection->At(i));
        return nodes;
    }
    // Walks the direct children in sibling order and does not descend, so a comparison with it
    // checks both membership and position on one level.
    static std::vector<TSceneNode*> Children(TSceneNode* parent) {
        std::vector<TSceneNode*> nodes;
        for (TTreeItem* item = parent->FirstChild(); item; item = item->NextSibling())
            nodes.push_back(static_cast<TSceneNode*>(item));
        return nodes;
    }
    static std::string NameOf(TSceneNode* node) {
        TString255 name;
        node->GetName(name);
        return name.GetText();
    }
    void Perform(KCommand* command) { world.Application().PerformCommand(command); }
    /// Undo or redo as the framework's undo-redo command does it.
    void UndoRedo(int32_t which) {
        // A null command means that there is nothing to undo or redo. The assertion then leaves
        // only this helper, and the calling test goes on with a failure recorded.
        KCommand* command = world.Application().UndoRedo(which);
        ASSERT_NE(nullptr, command);
        // The done flag must follow the tree's real state, because it decides what happens when
        // the command is freed: a done clear disposes the cleared nodes, while an undone insert
        // disposes the new ones.
        command->SetDone(!command->IsDone());
    }
    void Undo() { UndoRedo(kUndoCommand); }
    void Redo() { UndoRedo(kRedoCommand); }
    /// Answers the next modal dialog: `fill` sets it up, then `item` dismisses it.
    void Answer(OSType item, std::function<void(KWindow&)> fill = {}) {
        // The answer has to be set up before the command is performed, since the dialog runs
        // modally inside Perform. `fill` is captured by copy because the handler is called after
        // this function has returned.
        window_test::AnswerModalDialog(world.Application(), item, [this, fill](KWindow& dialog) {
            ++posed;
            if (fill) fill(dialog);
        });
    }
    // Counts the recorded platform calls whose text begins with the given prefix, so the number
    // covers the whole test so far and not just the last command.
    int32_t Shown(const char* dialog) { return int32_t(world.Platform().CallsStartingWith(dialog).size()); }
    // Compares the nine linear entries and then the translation. The tolerance of 1e-4 absorbs the
    // float rounding that comes from recomputing a local placement under a different parent.
    static void ExpectNear(const AffineMatrix& expected, const AffineMatrix& actual) {
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(expected.matrix.m[i], actual.matrix.m[i], 1e-4f) << i;
        EXPECT_NEAR(expected.translation.x, actual.translation.x, 1e-4f);
        EXPECT_NEAR(expected.translation.y, actual.translation.y, 1e-4f);
        EXPECT_NEAR(expected.translation.z, actual.translation.z, 1e-4f);
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The module therefore goes before the scene it shows, and the application world
    // outlives both.
    TWindowWorld world;
    component_test::TProgramResources resources{TESSERA_DTA_PATH};
    TTestScene scene;
    THierModule hier;
    TSelection* selection = nullptr;
    TMaster* master = nullptr;
    TObjectNode *a = nullptr, *b = nullptr, *c = nullptr;
    // Number of modal dialogs answered through Answer; it stays 0 when a command asks nothing.
    int32_t posed = 0;
};

} // namespace

// Group and ungroup ------------------------------------------------------------------------------

TEST_F(EditCommands, GroupingTwoSiblingsMakesAClosedGroupLastUnderTheirParentAndUndoPutsThemBack) {
    // The scale makes the later comparison of global matrices cover the linear part as well as the
    // translation.
    c->SetScale(2);
    const AffineMatrix aGlobal = a->GetGlobalMatrix(), cGlobal = c->GetGlobalMatrix();
    Select({c, a}); // selection order
    // The check is made separately, before the command is created; the command itself is only
    // built for a selection that passed.
    ASSERT_TRUE(CheckGroupSelection(hier.Module()));
    Perform(new TGroupCommand(hier.Module()));
    const std::vector<TSceneNode*> top = Children(scene.Root());
    ASSERT_EQ(2u, top.size());
    EXPECT_EQ(b, top[0]);
    TSceneNode* group = top[1];
    EXPECT_EQ(kGroupNodeKind, group->GetKind());
    EXPECT_FALSE(group->IsOpen());
    // The group takes its children in selection order, c before a, although a stood first under
    // the root.
    EXPECT_EQ((std::vector<TSceneNode*>{c, a}), Children(group));
    ExpectNear(aGlobal, a->GetGlobalMatrix());
    ExpectNear(cGlobal, c->GetGlobalMatrix());
    EXPECT_EQ(std::vector<TSceneNode*>{group}, Selected());

    Undo();
    // The sibling order has to come from remembered positions, since the group held the nodes as
    // c, a. The selection returns in its own order, c before a.
    EXPECT_EQ((std::vector<TSceneNode*>{a, b, c}), Children(scene.Root()));
    EXPECT_EQ((std::vector<TSceneNode*>{c, a}), Selected());
    ExpectNear(cGlobal, c->GetGlobalMatrix());
    Redo();
    // Redo brings back the same group node instead of making a second one, so the pointer taken
    // before the undo is still the one compared here.
    EXPECT_EQ((std::vector<TSceneNode*>{b, group}), Children(scene.Root()));
    EXPECT_EQ((std::vector<TSceneNode*>{c, a}), Children(group));
    Undo(); // the undone group goes with the command (ASan)
}

TEST_F(EditCommands, NodesOfDifferentParentsAreNotGroupedButOneNodeIs) {
    TGroupNode* g = scene.AddGroup(scene.Root(), "G");
    TObjectNode* inside = AddInstance(g, "In", {0, 0, 0});
    // The first node hangs under the root and the second under G. Without a common parent there is
    // no single place for the new group, so the check refuses with an alert.
    Select({a, inside});
    EXPECT_FALSE(CheckGroupSelection(hier.Module()));
    EXPECT_EQ(1, Shown("DialogRun 9303"));

    Select({inside});
    ASSERT_TRUE(CheckGroupSelection(hier.Module()));
    Perform(new TGroupCommand(hier.Module()));
    const std::vector<TSceneNode*> inG = Children(g);
    // The new group is made under G, the parent of the grouped node, and not under the root. G
    // still has one child, which is now the group holding the old one.
    ASSERT_EQ(1u, inG.size());
    EXPECT_EQ(std::vector<TSceneNode*>{inside}, Children(inG[0]));
}

TEST_F(EditCommands, WithTheGroupNamingFlagTheNameComesFromTheDialog) {
    // The naming flag is read from the module's stored preferences, so this test needs a registry
    // with the hierarchy module in it. The other tests run without one.
    TComponentRegistry* registry = CreateComponentRegistry();
    RegisterModuleFamily(*registry);
    registry->RegisterFamily("Hierarchy", kHierarchyModule, nullptr, nullptr, 'void', nullptr, 1);
    ASSERT_NE(nullptr, registry->AddModule(&NewHierModule, kHierModuleRecord));
    // The defaults are loaded first so that the read below succeeds. Only the one flag is then
    // changed and the whole record written back, which leaves the other preferences as they were.
    GetHierModuleInfo()->ReadDefaultPrefs();
    HierPrefs prefs;
    ASSERT_TRUE(ReadHierPrefs(prefs));
    prefs.groupNaming = 1;
    WriteHierPrefs(prefs);

    Answer(kOKItem, [](KWindow& dialog) {
        auto* field = dynamic_cast<KEditText*>(dialog.FindSubView('NAME'));
        ASSERT_NE(nullptr, field);
        TString255 proposed;
        field->GetText(proposed);
        EXPECT_NE(0, proposed.GetCharCount()) << "the scene's next group name is proposed";
        field->SetText(TString255("Wheels"), false);
    });
    Select({a, b});
    Perform(new TGroupCommand(hier.Module()));
    EXPECT_EQ(1, posed);
    EXPECT_EQ("Wheels", NameOf(Children(scene.Root()).back()));
    // Freed here and not left to the fixture's destructor, which would run only after the registry
    // has been deleted.
    world.Application().FreeUndoList();
    DeleteComponentRegistry();
}

TEST_F(EditCommands, UngroupingKeepsTheGrandchildrenInPlaceAndUndoPutsTheGroupsBack) {
    TGroupNode* outer = scene.AddGroup(scene.Root(), "Outer");
    TGroupNode* inner = scene.AddGroup(outer, "Inner");
    TObjectNode* leaf = AddInstance(inner, "Leaf", {1, 2, 3});
    // The outer group is both moved and scaled. Once it is gone, the inner group has to carry the
    // offset of 10 and the factor 2 in its own placement to stay where it was.
    outer->SetPosition({10, 0, 0});
    outer->SetScale(2);
    inner->SetPosition({0, 5, 0});
    const AffineMatrix innerGlobal = inner->GetGlobalMatrix(), leafGlobal = leaf->GetGlobalMatrix();
    Select({outer});
    Perform(new TUngroupCommand(hier.Module()));
    // Only one level is dissolved: the inner group moves up to the root as a group and keeps its
    // leaf. It comes last, where the outer group stood.
    EXPECT_EQ((std::vector<TSceneNode*>{a, b, c, inner}), Children(scene.Root()));
    // The emptied group is detached but not yet disposed, because undo has to put this very node
    // back.
    EXPECT_EQ(nullptr, outer->Parent());
    ExpectNear(innerGlobal, inner->GetGlobalMatrix());
    ExpectNear(leafGlobal, leaf->GetGlobalMatrix());
    EXPECT_EQ(std::vector<TSceneNode*>{inner}, Selected());

    Undo();
    EXPECT_EQ((std::vector<TSceneNode*>{a, b, c, outer}), Children(scene.Root()));
    EXPECT_EQ(std::vector<TSceneNode*>{inner}, Children(outer));
    ExpectNear(innerGlobal, inner->GetGlobalMatrix());
    ExpectNear(leafGlobal, leaf->GetGlobalMatrix());
    EXPECT_EQ(std::vector<TSceneNode*>{outer}, Selected());
    Redo(); // done again: the emptied group goes with the command (ASan)
}

// The clipboard family ---------------------------------------------------------------------------

TEST_F(EditCommands, CutThenUndoPutsTheNodeBackAtItsSiblingPosition) {
    Select({b});
    // B is the middle child, so the undo below cannot pass by merely appending the node or by
    // putting it first.
    Perform(new THierEditCommand(hier.Module(), kHierCutCommand));
    EXPECT_EQ((std::vector<TSceneNode*>{a, c}), Children(scene.Root()));
    EXPECT_TRUE(selection->IsEmpty());
    ASSERT_NE(nullptr, dynamic_cast<TTreeClipboardData*>(GetClipboardBehavior()->GetContents()));
    Undo();
    EXPECT_EQ((std::vector<TSceneNode*>{a, b, c}), Children(scene.Root()));
    EXPECT_EQ(std::vector<TSceneNode*>{b}, Selected());
}

TEST_F(EditCommands, ClearOfThreeNodesThenUndoRestoresThemInOrder) {
    // The selection order c, a, b differs from the sibling order a, b, c, and the undo must
    // restore each of them separately.
    Select({c, a, b});
    Perform(new THierEditCommand(hier.Module(), kHierClearCommand));
    EXPECT_TRUE(Children(scene.Root()).empty());
    Undo();
    EXPECT_EQ((std::vector<TSceneNode*>{a, b, c}), Children(scene.Root()));
    EXPECT_EQ((std::vector<TSceneNode*>{c, a, b}), Selected());
    // Done again and dropped: the cleared nodes go with the command's selection (ASan).
    Redo();
    // Freeing a clear that is done disposes a, b and c. Their pointers must not be followed
    // afterwards, so the last check looks only at the root.
    world.Application().FreeUndoList();
    EXPECT_TRUE(Children(scene.Root()).empty());
}

TEST_F(EditCommands, CopyChangesNothingButTheClipboardWhoseTreeExtensionsReceiveAClone) {
    Select({b});
    Perform(new THierEditCommand(hier.Module(), kHierCopyCommand));
    EXPECT_EQ((std::vector<TSceneNode*>{a, b, c}), Children(scene.Root()));
    EXPECT_EQ(std::vector<TSceneNode*>{b}, Selected());
    KClipboardData* contents = GetClipboardBehavior()->GetContents();
    ASSERT_NE(nullptr, contents);
    EXPECT_TRUE(contents->HasKind(kTreeClipboardKind));
    auto* copied = dynamic_cast<TTreeClipboardData*>(contents);
    ASSERT_NE(nullptr, copied);
    ASSERT_NE(nullptr, copied->GetTree());
    // The clipboard owns a separate copy, so later changes to B do not reach it, and pasting never
    // moves the original.
    EXPECT_NE(b, copied->GetTree());
    EXPECT_EQ("B", NameOf(copied->GetTree()));

    // The interface support must be in place before the service is asked, and it lasts until the
    // end of the test.
    scene_api_test::TInterfacesInstalled interfaces;
    TMenuServices services;
    void* face = nullptr;
    ASSERT_EQ(S_OK, services.GetClipboard(kTreeClipboardKind, &face));
    ASSERT_NE(nullptr, face);
    // The extension sees a COM interface; this call gets back to the native node behind it. The
    // pointer is only compared with the clipboard's own tree, to show that the extension was given
    // a further copy.
    auto* clone = static_cast<TSceneNode*>(QueryNativeObject(static_cast<IUnknown*>(face)));
    EXPECT_NE(copied->GetTree(), clone);
    // The service handed out a reference that the caller has to release. The clone must not be
    // used after this.
    static_cast<IUnknown*>(face)->Release();
}

TEST_F(EditCommands, PasteWithOneNodeSelectedReplacesIt) {
    Select({a});
    Perform(new THierEditCommand(hier.Module(), kHierCopyCommand));
    Select({b});
    // With exactly one node selected, paste asks how to fit the tree into that node's box. The
    // default answer is enough here, since A and B have boxes of the same size.
    Answer(kOKItem); // paste into box, fitted
    Perform(new THierEditCommand(hier.Module(), kHierPasteCommand));
    const std::vector<TSceneNode*> top = Children(scene.Root());
    ASSERT_EQ(3u, top.size());
    EXPECT_EQ(a, top[0]);
    EXPECT_EQ("A", NameOf(top[1]));
    EXPECT_NE(a, top[1]);
    EXPECT_EQ(c, top[2]);
    // The replaced node is out of the tree but still alive, held for the undo that puts the same B
    // back between a and c.
    EXPECT_EQ(nullptr, b->Parent());
    Undo();
    EXPECT_EQ((std::vector<TSceneNode*>{a, b, c}), Children(scene.Root()));
}

TEST_F(EditCommands, DuplicatingTwiceAfterMovingTheFirstCopyPlacesTheSecondByTheSameMove) {
    Select({a});
    Perform(new THierEditCommand(hier.Module(), kHierDuplicateCommand));
    std::vector<TSceneNode*> top = Children(scene.Root());
    ASSERT_EQ(4u, top.size());
    // A duplicate is placed directly after its source, so the order is a, first, b, c.
    TSceneNode* first = top[1];
    EXPECT_EQ(std::vector<TSceneNode*>{first}, Selected());
    // The user moves the copy (a placement edit updates the tracking).
    first->SetPosition({1, 2, 0});
    // Setting the position directly does not go through an edit command, so the tracked placement
    // has to be brought up to date by hand. Without it the next duplicate would not know of the
    // move.
    selection->GetPlacement().Update();
    Perform(new THierEditCommand(hier.Module(), kHierDuplicateCommand));
    top = Children(scene.Root());
    ASSERT_EQ(5u, top.size());
    // The source is now the first copy, so the second follows it at index 2. The first copy was
    // moved from (0,0,0) to (1,2,0); the same step again leads to (2,4,0).
    TSceneNode* second = top[2];
    EXPECT_EQ(std::vector<TSceneNode*>{second}, Selected());
    const Vector3 at = second->GetGlobalMatrix().translation;
    EXPECT_NEAR(2, at.x, 1e-4f);
    EXPECT_NEAR(4, at.y, 1e-4f);
    EXPECT_NEAR(0, at.z, 1e-4f);
}

TEST_F(EditCommands, DuplicateWithSymmetryMirrorsThroughTheWorkingBoxPlane) {
    TGroupNode* box = scene.AddGroup(scene.Root(), "Box");
    // The box group stays at the origin, so its plane lies at z 0. B at (1,2,5) must then give a
    // copy at (1,2,-5), with x and y unchanged.
    b->SetPosition({1, 2, 5});
    Select({b});
    Perform(new THierEditCommand(hier.Module(), kHierSymmetryCommand, box));
    const std::vector<TSceneNode*> top = Children(scene.Root());
    ASSERT_EQ(5u, top.size());
    TSceneNode* copy = top[2];
    const AffineMatrix original = b->GetGlobalMatrix(), mirrored = copy->GetGlobalMatrix();
    EXPECT_NEAR(1, mirrored.translation.x, 1e-4f);
    EXPECT_NEAR(2, mirrored.translation.y, 1e-4f);
    EXPECT_NEAR(-5, mirrored.translation.z, 1e-4f);
    // A mirrored copy is more than a moved one: the last three of the nine linear entries change
    // sign and the first six stay the same.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(i >= 6 ? -original.matrix.m[i] : original.matrix.m[i], mirrored.matrix.m[i], 1e-4f) << i;
}

// Paste into box ---------------------------------------------------------------------------------

/// The global box of `node`'s own box.
BBox3 GlobalBox(TSceneNode* node) {
    BBox3 local, global;
    node->GetBoundingBox(local, 0);
    const AffineMatrix& matrix = node->GetGlobalMatrix();
    // Bits 0, 1 and 2 of the counter choose maximum or minimum on x, y and z; corner 5, for
    // example, is maximum x, minimum y, maximum z. All eight corners are needed because a rotation
    // or mirroring can turn a local minimum into a global maximum.
    for (int corner = 0; corner < 8; ++corner)
        global.AddPoint(matrix.TransformPoint({corner & 1 ? local.maximum.x : local.minimum.x,
                                               corner & 2 ? local.maximum.y : local.minimum.y,
                                               corner & 4 ? local.maximum.z : local.minimum.z}));
    return global;
}

TEST_F(EditCommands, ACancelledPasteIntoBoxLeavesSceneAndUndoHistoryUnchanged) {
    Select({a});
    Perform(new THierEditCommand(hier.Module(), kHierCopyCommand));
    // Both numbers are taken after the copy, so that whatever the copy command adds to the history
    // is already counted in them.
    const int32_t commands = world.Application().CountCommands(), index = world.Application().GetUndoIndex();
    Select({b});
    Answer(kCancelItem);
    // Cancelling leaves the command by a raised failure and not by a normal return. It has to be
    // caught here, and the command must not enter the undo history.
    EXPECT_TRUE(CatchRaisedFailure([&] { Perform(new THierEditCommand(hier.Module(), kHierPasteCommand)); }));
    EXPECT_EQ(1, posed);
    EXPECT_EQ((std::vector<TSceneNode*>{a, b, c}), Children(scene.Root()));
    EXPECT_EQ(commands, world.Application().CountCommands());
    EXPECT_EQ(index, world.Application().GetUndoIndex());
}

TEST_F(EditCommands, PasteIntoBoxScalesThePastedTreeOntoTheSelectedBox) {
    TObjectNode* target =
        AddInstance(scene.Root(), "Target", {0, 0, 0}, AddBoxMaster(scene.Scene(), "Big", 4, 4));
    TObjectNode* small =
        AddInstance(scene.Root(), "Small", {0, 0, 0}, AddBoxMaster(scene.Scene(), "Small", 2, 2));
    Select({small});
    Perform(new THierEditCommand(hier.Module(), kHierCopyCommand));
    Select({target});
    Answer(kOKItem);
    auto* command = new THierEditCommand(hier.Module(), kHierPasteCommand);
    Perform(command);
    // Index 3 is where the target stood after a, b and c. The pasted tree takes that place and
    // Small's original moves no further than index 4.
    TSceneNode* pasted = Children(scene.Root()).at(3);
    ASSERT_EQ("Small", NameOf(pasted));
    // The target's box is 4 wide on each axis and the pasted one 2, so each axis is scaled by 4 /
    // 2 = 2.
    const Vector3 axes = pasted->GetAxisScale();
    EXPECT_FLOAT_EQ(2, axes.x);
    EXPECT_FLOAT_EQ(2, axes.y);
    EXPECT_FLOAT_EQ(2, axes.z);
    const Vector3 hot = pasted->GetHotPoint(); // hot + r x B.min - A.min with both minima 0
    EXPECT_FLOAT_EQ(0, hot.x);
    EXPECT_FLOAT_EQ(0, hot.y);
    EXPECT_FLOAT_EQ(0, hot.z);
    // The global box checks the scale and the position together: it must cover the target's 0..4
    // exactly.
    const BBox3 expected{{0, 0, 0}, {4, 4, 4}}, landed = GlobalBox(pasted);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((&expected.minimum.x)[i], (&landed.minimum.x)[i], 1e-4f) << i;
        EXPECT_NEAR((&expected.maximum.x)[i], (&landed.maximum.x)[i], 1e-4f) << i;
    }
}

TEST_F(EditCommands, AFlatSelectedObjectIsRefusedUnlessThePastedSizeIsKept) {
    // With depth 0 this box has no extent on z, so no usable scale on that axis can be formed from
    // it.
    TObjectNode* flat =
        AddInstance(scene.Root(), "Flat", {0, 0, 0}, AddBoxMaster(scene.Scene(), "Flat", 4, 0));
    Select({a});
    Perform(new THierEditCommand(hier.Module(), kHierCopyCommand));
    Select({flat});
    Answer(kOKItem);
    // The default answer asks for fitting, which a flat box does not allow. The command raises a
    // failure after its alert, and the flat object must still be in the tree.
    EXPECT_TRUE(CatchRaisedFailure([&] { Perform(new THierEditCommand(hier.Module(), kHierPasteCommand)); }));
    const std::vector<std::string> alerts = world.Platform().CallsStartingWith("DialogRun 187");
    ASSERT_EQ(1u, alerts.size());
    EXPECT_NE(std::string::npos, alerts[0].find("Cannot fit in flat bounding box"));
    EXPECT_EQ(flat, Children(scene.Root()).back());

    Answer(kOKItem, [](KWindow& dialog) {
        auto* sizes = dynamic_cast<KGroupView*>(dialog.FindSubView(kPasteSizeCluster));
        ASSERT_NE(nullptr, sizes);
        sizes->SetShown(false, false); // chosen without drawing on the headless port
        sizes->SelectById(kPasteKeepSize);
    });
    Perform(new THierEditCommand(hier.Module(), kHierPasteCommand));
    // The count is still that of the first attempt, so keeping the pasted size raised no second
    // alert.
    EXPECT_EQ(1u, world.Platform().CallsStartingWith("DialogRun 187").size());
    EXPECT_EQ(nullptr, flat->Parent());
    EXPECT_EQ("A", NameOf(Children(scene.Root()).back()));
}

// Flags of subtrees -------------------------------------------------------------------------------

TEST_F(EditCommands, CastShadowsAndShowLevelSetTheWholeSubtreeAndUndoPutsEachValueBack) {
    TGroupNode* g = scene.AddGroup(scene.Root(), "G");
    TObjectNode* inside = AddInstance(g, "In", {0, 0, 0});
    // The child gets values of its own here, so that an undo which restored one common value for
    // the whole subtree could be told from one that remembers each node's.
    inside->SetCastsShadows(false);
    inside->SetShown(3);
    // One table serves both kinds of flag; the boolean one is converted to an integer so that a
    // single reader type and a single comparison are enough.
    struct Case {
        int32_t command;
        std::function<int32_t(TSceneNode*)> read;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {kCastShadowsOnCommand, [](TSceneNode* n) { return int32_t(n->CastsShadows()); }, 1},
        {kCastShadowsOffCommand, [](TSceneNode* n) { return int32_t(n->CastsShadows()); }, 0},
        {kShowLevelCommand1, [](TSceneNode* n) { return n->GetShown(); }, 1},
        {kShowLevelCommand0, [](TSceneNode* n) { return n->GetShown(); }, 0},
        {kShowLevelCommand3, [](TSceneNode* n) { return n->GetShown(); }, 3},
        {kShowLevelCommand4, [](TSceneNode* n) { return n->GetShown(); }, 4},
        {kShowLevelCommandNone, [](TSceneNode* n) { return n->GetShown(); }, -1},
    };
    for (const Case& one : cases) {
        // Each case is undone before the next begins, so these values are the same starting state
        // for every command that reads the same flag.
        const int32_t groupBefore = one.read(g), insideBefore = one.read(inside);
        Select({g});
        const bool shadows = one.command == kCastShadowsOnCommand || one.command == kCastShadowsOffCommand;
        if (shadows)
            Perform(new TCastShadowsCommand(hier.Module(), one.command));
        else
            Perform(new TShowLevelCommand(hier.Module(), one.command));
        EXPECT_EQ(one.expected, one.read(g)) << one.command;
        EXPECT_EQ(one.expected, one.read(inside)) << one.command;
        Undo();
        EXPECT_EQ(groupBefore, one.read(g)) << one.command;
        EXPECT_EQ(insideBefore, one.read(inside)) << one.command;
    }
}

// Moving and inserting -----------------------------------------------------------------------------

TEST_F(EditCommands, MovedNodesKeepTheirPlaceAndUndoPutsThemBackInOrder) {
    TGroupNode* g = scene.AddGroup(scene.Root(), "G");
    // The new parent is shifted by 7 on z, so a node that keeps its global place must get a local
    // z of -7.
    g->SetPosition({0, 0, 7});
    const AffineMatrix aGlobal = a->GetGlobalMatrix(), bGlobal = b->GetGlobalMatrix();
    TPointerList nodes;
    nodes.Append(a);
    nodes.Append(b);
    Perform(new TMoveNodesCommand(hier.Module(), nodes, g, HierInsertPlace::LastChild));
    // Taken from the last to the first, each as the last child: the first ends last, selected.
    EXPECT_EQ((std::vector<TSceneNode*>{b, a}), Children(g));
    ExpectNear(aGlobal, a->GetGlobalMatrix());
    ExpectNear(bGlobal, b->GetGlobalMatrix());
    EXPECT_EQ(std::vector<TSceneNode*>{a}, Selected());
    Undo();
    // The group received the nodes as b, a, yet they return as a, b in front of c. The positions
    // come from before the move, not from the order under g.
    EXPECT_EQ((std::vector<TSceneNode*>{a, b, c, g}), Children(scene.Root()));
    ExpectNear(aGlobal, a->GetGlobalMatrix());
}

TEST_F(EditCommands, PastedWithoutOneSelectedNodeTheTreeComesLastUnderTheShownRoot) {
    // Both rows must end alike: whether nothing or several nodes are selected, there is no single
    // node to replace.
    const struct {
        const char* name;
        std::vector<TSceneNode*> selected;
    } cases[] = {
        {"nothing selected", {}},
        {"two selected: the selection is emptied first", {a, c}},
    };
    // The clipboard is filled once and serves both rows, as pasting does not use it up.
    Select({b});
    Perform(new THierEditCommand(hier.Module(), kHierCopyCommand));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        selection->DeselectAll(false, false, true);
        for (TSceneNode* node : row.selected) selection->Select(node, true, false, false);
        // The module only posts the command; it is performed when the queued events are processed
        // on the next line.
        ASSERT_TRUE(hier.Module().DoCommand(HierCommand::kPaste));
        world.Application().ProcessQueuedEvents();
        const std::vector<TSceneNode*> top = Children(scene.Root());
        ASSERT_EQ(4u, top.size()) << "no node was replaced";
        EXPECT_EQ((std::vector<TSceneNode*>{a, b, c}), std::vector<TSceneNode*>(top.begin(), top.begin() + 3));
        TSceneNode* pasted = top[3];
        EXPECT_EQ("B", NameOf(pasted));
        EXPECT_NE(b, pasted);
        ExpectNear(b->GetGlobalMatrix(), pasted->GetGlobalMatrix());
        // No answer was prepared either: without a single target box there is nothing to fit into.
        EXPECT_EQ(0, posed) << "no paste-into-box dialog";
        Undo();
        EXPECT_EQ((std::vector<TSceneNode*>{a, b, c}), Children(scene.Root()));
    }
}

TEST_F(EditCommands, ANewLightComesLastUnderTheShownRootWithTheScenesNextNameAndLeavesOnUndo) {
    // The name the scene gives next, from a scene that counted as far.
    TScene probe;
    TString255 expected;
    // The probe is advanced one step further than the scene has counted, and the last name it
    // returns is the expected one. At a counter of 2 the loop runs three times. The scene's own
    // counter is not touched by this.
    for (int32_t i = 0; i <= scene.Scene().GetLightCounter(); ++i) probe.NextLightName(expected);
    // A light is made only of a type a module offers.
    const light_test::ScopedLightType spot('spot');
    // The selected node shows that the light is not placed next to the selection, and that undo
    // brings the old selection back.
    Select({a});
    EXPECT_TRUE(hier.Module().DoCommand(HierCommand::kNewLight));
    world.Application().ProcessQueuedEvents();
    const std::vector<TSceneNode*> top = Children(scene.Root());
    ASSERT_EQ(4u, top.size());
    auto* light = dynamic_cast<TLightNode*>(top[3]);
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(expected.GetText(), NameOf(light));
    EXPECT_EQ(&scene.Scene(), light->GetScene());
    EXPECT_EQ(std::vector<TSceneNode*>{light}, Selected());
    Undo();
    EXPECT_EQ((std::vector<TSceneNode*>{a, b, c}), Children(scene.Root()));
    EXPECT_EQ(std::vector<TSceneNode*>{a}, Selected());
}

TEST_F(EditCommands, InsertedNodesGoBeforeTheReferenceSelectedAndLeaveOnUndo) {
    TPointerList nodes;
    // These instances are in no tree yet, so until they are inserted only the list refers to them.
    // The list counts from 1, as the two lines below show.
    nodes.Append(master->MakeInstance());
    nodes.Append(master->MakeInstance());
    auto* first = static_cast<TSceneNode*>(nodes.At(1));
    auto* second = static_cast<TSceneNode*>(nodes.At(2));
    Select({c});
    Perform(new TInsertNodesCommand(hier.Module(), nodes, b, HierInsertPlace::Before));
    // Taken from the last to the first, each just before the reference.
    EXPECT_EQ((std::vector<TSceneNode*>{a, second, first, b, c}), Children(scene.Root()));
    // The selection lists the nodes in the order in which they were inserted, so the second comes
    // first.
    EXPECT_EQ((std::vector<TSceneNode*>{second, first}), Selected());
    Undo();
    EXPECT_EQ((std::vector<TSceneNode*>{a, b, c}), Children(scene.Root()));
    EXPECT_EQ(std::vector<TSceneNode*>{c}, Selected());
    // Undone and dropped, the command disposes the new nodes (ASan).
}

TEST_F(EditCommands, AddedNodesThatAreNoObjectsComeWrappedInASceneInstanceOfTheirOwn) {
    // A group is no object instance, so it cannot be added to the scene as it is and has to arrive
    // inside a scene of its own.
    TGroupNode* dropped = NewGroupNode();
    dropped->SetName(TString255("Dropped"));
    TPointerList nodes, none;
    nodes.Append(dropped);
    auto* command = new TAddNodesCommand(hier.Module(), nodes, none);
    EXPECT_EQ(kInsertNodesCommand, command->GetCommandNumber());
    Perform(command);
    const std::vector<TSceneNode*> top = Children(scene.Root());
    ASSERT_EQ(4u, top.size());
    auto* instance = dynamic_cast<TSceneInstance*>(top[3]);
    ASSERT_NE(nullptr, instance);
    ASSERT_NE(nullptr, instance->GetInstancedScene());
    // The inner scene takes the name of the node it wraps. Adding an empty std::string turns the
    // character pointer into a string, so that the texts are compared and not the addresses.
    EXPECT_EQ("Dropped", instance->GetInstancedScene()->GetNameText().GetText() + std::string());
    // The given group itself is moved into the inner scene; it is not copied.
    EXPECT_EQ(std::vector<TSceneNode*>{dropped}, Children(instance->GetInstancedScene()->GetTreeRoot()));
    Undo();
    EXPECT_EQ((std::vector<TSceneNode*>{a, b, c}), Children(scene.Root()));
    // Undone and dropped: the instance goes with the command (ASan).
}

TEST(HierCommandNames, TheInsertAndReplaceCommandsAreNamedInTheUndoItem) {
    component_test::TProgramResources resources{TESSERA_DTA_PATH};
    RegisterHierComponent(); // adds the names; nothing else without a registry
    for (const auto& [number, text] : {std::pair<int32_t, const char*>{kInsertNodesCommand, "Insert"},
                                       std::pair<int32_t, const char*>{kReplaceNodesCommand, "Replace"}}) {
        // The command is never performed. It exists only to carry its number into the lookup of
        // the name.
        KCommand command(number, nullptr, true, true, nullptr);
        const TString* name = NameOfProgramCommand(&command);
        ASSERT_NE(nullptr, name) << number;
        EXPECT_EQ(std::string(text), name->GetText());
    }
}

// The rubber band --------------------------------------------------------------------------------

/// The rectangle around the names of `nodes` (view coordinates).
Rect32 AroundNames(THierModule& hier, std::initializer_list<TSceneNode*> nodes) {
    // The list must hold at least one node, since the first one supplies the starting rectangle.
    // Enclosing it once more in the loop changes nothing.
    Rect32 area = hier.Record(*nodes.begin()).GetNameBox();
    for (TSceneNode* node : nodes) area = area.Enclosing(hier.Record(node).GetNameBox());
    return area;
}

TEST_F(EditCommands, TheRubberBandTogglesTheFramedNodesAgainstTheirStartStates) {
    // B starts selected and its neighbours do not, so one drag over all three shows both
    // directions of the toggle.
    Select({b});
    const Rect32 area = AroundNames(hier, {a, b, c});
    THierMarqueeTracker tracker(hier.Module(), &hier.Tree(), nullptr, area.Corner(0));
    Point32 anchor = area.Corner(0), previous = anchor, current = area.Corner(1);
    // The drag begins with no movement, at the anchor. The continue step then goes to the other
    // corner in one move, and the rectangle covers every name.
    tracker.TrackMouse(kTrackBegin, anchor, previous, anchor, false);
    tracker.TrackMouse(kTrackContinue, anchor, previous, current, true);
    EXPECT_TRUE(hier.Record(a).IsSelected());
    EXPECT_FALSE(hier.Record(b).IsSelected()) << "selected before the drag";
    EXPECT_TRUE(hier.Record(c).IsSelected());
    EXPECT_EQ(std::vector<TSceneNode*>{b}, Selected()) << "the selection waits for the mouse-up";
    // Only the end of the drag carries the states of the records over to the selection, which
    // until then still holds B alone.
    tracker.TrackMouse(kTrackEnd, anchor, previous, current, true);
    EXPECT_EQ((std::vector<TSceneNode*>{a, c}), Selected());
}

TEST_F(EditCommands, AGroupMetByTheRubberBandTakesTheOppositeStateAndItsOpenSubtreeFollows) {
    TGroupNode* g = scene.AddGroup(scene.Root(), "G");
    TObjectNode* inside = AddInstance(g, "In", {0, 0, 0});
    // The group and its child were added after the module was attached, so their records have to
    // be built before their name boxes can be read.
    hier.Module().Refresh(scene.Root());
    Select({c});
    // Only the group's own name is framed. The child is reached through its open parent and takes
    // the state given to it, while C lies outside and keeps its selection.
    const Rect32 area = AroundNames(hier, {g});
    THierMarqueeTracker tracker(hier.Module(), &hier.Tree(), nullptr, area.Corner(0));
    Point32 anchor = area.Corner(0), previous = anchor, current = area.Corner(1);
    tracker.TrackMouse(kTrackBegin, anchor, previous, anchor, false);
    tracker.TrackMouse(kTrackContinue, anchor, previous, current, true);
    EXPECT_TRUE(hier.Record(g).IsSelected());
    EXPECT_TRUE(hier.Record(inside).IsSelected());
    EXPECT_TRUE(hier.Record(c).IsSelected()) << "not met: keeps its start";
    tracker.TrackMouse(kTrackEnd, anchor, previous, current, true);
    // Mouse-up: the selection is what the records show.
    for (TSceneNode* node :
         {static_cast<TSceneNode*>(a), static_cast<TSceneNode*>(b), static_cast<TSceneNode*>(c),
          static_cast<TSceneNode*>(g), static_cast<TSceneNode*>(inside)})
        EXPECT_EQ(hier.Record(node).IsSelected(), selection->IsSelected(node)) << NameOf(node);
}

} // namespace HierEditCommandsTestFile
