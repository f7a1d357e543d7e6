// Tests of the selection properties command: a change of several nodes undone and redone as one
// step with the nodes selected again, the working box following one moved node, and the
// command's refusal without a module.
#include "app/TSelectionPropertiesCommand.h"

#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TSelectionPlacement.h"
#include "scene/tests/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace TSelectionPropertiesCommandTestFile {

namespace {

using selection_test::RecordingModule;
using selection_test::SelectionTree;

/// A selection of the tree's objects a, b and c with a 3D-view module.
class PropertiesCommandTest : public ::testing::Test {
protected:
    PropertiesCommandTest() { fSelection.SetViewModule(&fView); }
    ~PropertiesCommandTest() override { fSelection.SetViewModule(nullptr); }

    /// Clones of `nodes` as the callers make them before they change the nodes.
    static TPointerList* CopiesOf(const std::vector<TSceneNode*>& nodes) {
        auto* copies = new TPointerList;
        for (TSceneNode* node : nodes) copies->Append(node->Clone(1, nullptr));
        return copies;
    }
    static TPointerList* ListOf(const std::vector<TSceneNode*>& nodes) {
        auto* list = new TPointerList;
        for (TSceneNode* node : nodes) list->Append(node);
        return list;
    }
    void SelectAll(const std::vector<TSceneNode*>& nodes) {
        for (TSceneNode* node : nodes) fSelection.Select(node, true, false, false);
    }
    static Vector3 PositionOf(TSceneNode* node) {
        TTransform placement;
        node->GetGlobalTransform(placement);
        return placement.GetPosition();
    }

    SelectionTree fTree;
    RecordingModule fView{2};
    TSelection fSelection;
};

TEST_F(PropertiesCommandTest, AChangeOfThreeNodesIsOneStepUndoneAndRedoneWithAllThreeSelected) {
    const std::vector<TSceneNode*> nodes = {fTree.a, fTree.b, fTree.c};
    SelectAll(nodes);
    TPointerList* before = CopiesOf(nodes);
    for (TSceneNode* node : nodes) node->SetCastsShadows(false); // the palette's change
    TSelectionPropertiesCommand command(&fSelection, before, ListOf(nodes));
    EXPECT_EQ(kSelectionPropertiesCommand, command.GetCommandNumber());
    EXPECT_TRUE(command.CanUndo());
    command.DoIt();
    EXPECT_EQ(3, command.CountAfterCopies());

    const struct {
        const char* name;
        void (TSelectionPropertiesCommand::*step)();
        bool castsShadows;
    } steps[] = {{"undo", &TSelectionPropertiesCommand::UndoIt, true},
                 {"redo", &TSelectionPropertiesCommand::RedoIt, false},
                 {"undo again", &TSelectionPropertiesCommand::UndoIt, true}};
    for (const auto& step : steps) {
        fSelection.DeselectAll(true, true, false);
        (command.*step.step)();
        for (TSceneNode* node : nodes) {
            EXPECT_EQ(step.castsShadows, node->CastsShadows()) << step.name;
            EXPECT_TRUE(fSelection.IsSelected(node)) << step.name;
            EXPECT_NE(0u, node->GetChangeFlags() & 1) << step.name;
        }
        EXPECT_EQ(3, fSelection.Count()) << step.name;
    }
}

TEST_F(PropertiesCommandTest, TheWorkingBoxFollowsOneMovedTargetOnlyAndTakesItsRestoredPlacement) {
    struct Case {
        const char* name;
        std::vector<TSceneNode*> targets;
        Vector3 move;
        bool recordFollows;
    };
    const Case cases[] = {
        {"one target moved", {fTree.a}, {5, 0, 0}, true},
        {"two targets moved", {fTree.a, fTree.b}, {5, 0, 0}, false},
        {"one target not moved", {fTree.a}, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fTree.a->SetPosition({1, 2, 3});
        fTree.b->SetPosition({-1, 0, 0});
        fSelection.DeselectAll(true, true, false);
        SelectAll(c.targets);
        fSelection.GetPlacement().Clear();
        fSelection.GetPlacement().Begin();
        ASSERT_TRUE(fSelection.GetPlacement().IsTracking());
        TPointerList* before = CopiesOf(c.targets);
        for (TSceneNode* node : c.targets) node->SetPosition(AddVector3(node->GetPosition(), c.move));
        TSelectionPropertiesCommand command(&fSelection, before, ListOf(c.targets));
        command.DoIt();
        const Vector3 recorded = fSelection.GetPlacement().GetCurrentPlacement().GetPosition();
        node_test::ExpectVectorNear(c.recordFollows ? Vector3{6, 2, 3} : Vector3{1, 2, 3}, recorded);

        // Undo and redo record the first selected node's restored placement while the working
        // box follows the selection.
        command.UndoIt();
        EXPECT_TRUE(fSelection.GetPlacement().IsTracking());
        node_test::ExpectVectorNear({1, 2, 3}, PositionOf(fTree.a));
        node_test::ExpectVectorNear({1, 2, 3}, fSelection.GetPlacement().GetCurrentPlacement().GetPosition());
        command.RedoIt();
        node_test::ExpectVectorNear(AddVector3({1, 2, 3}, c.move), PositionOf(fTree.a));
        node_test::ExpectVectorNear(AddVector3({1, 2, 3}, c.move),
                                    fSelection.GetPlacement().GetCurrentPlacement().GetPosition());
    }
}

TEST_F(PropertiesCommandTest, WithoutTheSelectionsModuleOrAListTheCommandFails) {
    TSelection bare;
    EXPECT_FAILURE(TSelectionPropertiesCommand(&bare, CopiesOf({fTree.a}), ListOf({fTree.a})), -5);
    EXPECT_FAILURE(TSelectionPropertiesCommand(&fSelection, nullptr, ListOf({fTree.a})), -5);
    EXPECT_FAILURE(TSelectionPropertiesCommand(&fSelection, CopiesOf({fTree.a}), nullptr), -5);
}

} // namespace

} // namespace TSelectionPropertiesCommandTestFile
