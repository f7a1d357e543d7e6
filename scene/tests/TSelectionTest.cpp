/*
 * Checks how a shared selection keeps its list, its first and second nodes, its unit count and the
 * marks in its client modules in step. Most tests start from a fixture that wires one selection to
 * a recording hierarchy, a recording 3D view and a small tree, then drive it through Select,
 * Deselect and their relatives. The results are read back from three sides: the selection's own
 * getters, the change records and messages the modules collected, and the counted announcements.
 * Counters and message logs accumulate, so a test that measures one step clears them just before
 * it. The tests without the fixture build their own selection, to cover disposal, cloning,
 * partners and the selection's lifetime.
 */
#include "scene/TSelection.h"

#include "components/TExternalComponent.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSelectionPlacement.h"
#include "scene/tests/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace TSelectionTestFile {

namespace {

using namespace selection_test;
using Nodes = std::vector<TSceneNode*>;

/// A selection shared by a hierarchy module (number 1) and a 3D view module (number 2) over a
/// small tree.
class SelectionFixture : public ::testing::Test {
protected:
    // The links go both ways: each module gets a pointer to the selection, and the selection gets
    // a pointer to each module. The counter is reset last, so that the absolute counts in the
    // tests start from zero once the wiring is done.
    SelectionFixture() {
        hierarchy.root = tree.root;
        hierarchy.selection = view.selection = &selection;
        selection.SetHierarchyModule(&hierarchy);
        selection.SetViewModule(&view);
        announcements.Reset();
    }

    // Members are destroyed in reverse order of declaration. The selection therefore goes first,
    // while the modules and the tree it points to still exist; moving it up would leave it with
    // dangling pointers during its destruction.
    AnnouncementCounter announcements;
    SelectionTree tree;
    RecordingModule hierarchy{1};
    RecordingModule view{2};
    TSelection selection;
};

TEST_F(SelectionFixture, SelectingAParentReplacesItsSelectedChildren) {
    selection.Select(tree.inner1, true, false, false);
    selection.Select(tree.inner2, true, false, false);
    selection.Select(tree.a, true, false, false);
    ASSERT_EQ((Nodes{tree.inner1, tree.inner2, tree.a}), Listed(selection));

    // The group's two children are listed as first and second at this point. Selecting the group
    // drops both entries, so a moves up to the front, and the group takes the role of first while
    // the second falls to a.
    selection.Select(tree.group, true, false, false);
    EXPECT_EQ((Nodes{tree.a, tree.group}), Listed(selection)) << "the children leave, the parent is appended";
    // The group adds no unit of its own: its two inner nodes give 2 and a gives 1, the same 3 as
    // before the children were replaced.
    EXPECT_EQ(3, selection.GetSelectedUnits()) << "a, inner1 and inner2, each counted once";
    EXPECT_EQ(tree.group, selection.GetFirstSelected()) << "the parent stands for the first selected child";
    EXPECT_EQ(tree.a, selection.GetSecondSelected());
    // Being marked is not the same as being listed. The inner nodes have left the list, but their
    // records in both modules must stay selected because the listed group covers them.
    for (TSceneNode* node : Nodes{tree.group, tree.inner1, tree.inner2}) {
        EXPECT_TRUE(hierarchy.RecordOf(node).IsSelected());
        EXPECT_TRUE(view.RecordOf(node).IsSelected());
    }
    EXPECT_TRUE(selection.IsSelected(tree.inner1));
    EXPECT_EQ(tree.group, selection.FindSelectedAncestor(tree.inner2));
    // Four Select calls give four announcements, so dropping the children in the last call is not
    // announced separately.
    EXPECT_EQ(4, announcements.Count());
    view.ExpectBalancedUpdates();

    // Deselecting the parent takes exactly its units away.
    selection.Deselect(tree.group, true, false);
    // The group's 2 units leave the 3, and the 1 of a stays. The marks must go from the inner
    // nodes too, although only the group was named in the call.
    EXPECT_EQ(1, selection.GetSelectedUnits());
    EXPECT_FALSE(view.RecordOf(tree.inner1).IsSelected());
}

// IsSelected also accepts nodes that are merely covered by a listed group; this question singles
// those out. A listed node gets false even though it is selected, and a node with no listed group
// above it gets false as well.
TEST_F(SelectionFixture, ANodeIsSelectedThroughGroupsOnlyWhenAGroupAboveItIsListed) {
    selection.Select(tree.group, true, false, false);
    selection.Select(tree.a, true, false, false);
    EXPECT_TRUE(selection.IsSelectedThroughGroups(tree.inner1)) << "the group above is listed";
    EXPECT_FALSE(selection.IsSelectedThroughGroups(tree.group)) << "listed itself";
    EXPECT_FALSE(selection.IsSelectedThroughGroups(tree.a)) << "listed itself";
    EXPECT_FALSE(selection.IsSelectedThroughGroups(tree.hidden)) << "not selected at all";
}

TEST_F(SelectionFixture, SelectingAListedNodeChangesNothing) {
    selection.Select(tree.a, true, false, false);
    // Clears the announcement of the first Select, so that the zero below speaks for the repeated
    // call alone.
    announcements.Reset();
    selection.Select(tree.a, true, false, false);
    EXPECT_EQ((Nodes{tree.a}), Listed(selection));
    EXPECT_EQ(1, selection.GetSelectedUnits());
    EXPECT_EQ(0, announcements.Count());
    view.ExpectBalancedUpdates();
}

TEST_F(SelectionFixture, SelectMarksTheSubtreeUnderTheViewsUpdateToken) {
    selection.Select(tree.group, true, false, false);
    // The token travels as the data of the end message, so it can be read only after Select has
    // closed its update. The marks made in between must carry the same value, which ties them to
    // that update.
    const intptr_t token = view.DataOf(SelectionMessage::kEndUpdate).back();
    for (TSceneNode* node : Nodes{tree.group, tree.inner1, tree.inner2}) {
        const RecordingClientData& inView = view.RecordOf(node);
        // Exactly one change per node shows that the walk over the subtree marks the group and its
        // inner nodes once each.
        ASSERT_EQ(1u, inView.changes.size());
        EXPECT_EQ((RecordingClientData::Change{ClientState::kSelected, token}), inView.changes[0]);
        const RecordingClientData& inHierarchy = hierarchy.RecordOf(node);
        ASSERT_EQ(1u, inHierarchy.changes.size());
        EXPECT_EQ((RecordingClientData::Change{ClientState::kSelected, 0}), inHierarchy.changes[0])
            << "the hierarchy's marks carry no token";
    }
    EXPECT_EQ(0, hierarchy.Count(SelectionMessage::kBeginUpdate)) << "only the 3D view is updated";
}

TEST_F(SelectionFixture, WithoutHighlightOrHighlightByteTheViewRecordsAreMarkedSilently) {
    struct Case {
        bool highlight;
        bool highlightByte;
        size_t viewChanges;
        size_t hierarchyChanges;
    };
    // A change in the view needs both the argument and the selection's highlight setting, while
    // the hierarchy looks at the argument alone. With true and false the view gets 0 changes and
    // the hierarchy 1; with false and true neither gets one. The view's record counts as selected
    // in all three cases, so only the notice is left out, not the mark.
    const Case cases[] = {{true, true, 1, 1}, {true, false, 0, 1}, {false, true, 0, 0}};
    for (const Case& c : cases) {
        // A fresh tree, modules and selection for each case keep the change counts from adding up
        // across cases. The selection is declared after the things it points to and so is
        // destroyed before them.
        SelectionTree otherTree;
        RecordingModule otherHierarchy(1), otherView(2);
        otherHierarchy.root = otherTree.root;
        TSelection other;
        other.SetHierarchyModule(&otherHierarchy);
        other.SetViewModule(&otherView);
        other.SetHighlight(c.highlightByte);
        otherView.messages.clear();
        other.Select(otherTree.a, c.highlight, false, false);
        EXPECT_TRUE(otherView.RecordOf(otherTree.a).IsSelected());
        EXPECT_EQ(c.viewChanges, otherView.RecordOf(otherTree.a).changes.size())
            << c.highlight << c.highlightByte;
        EXPECT_EQ(c.hierarchyChanges, otherHierarchy.RecordOf(otherTree.a).changes.size())
            << c.highlight << c.highlightByte;
    }
}

// When a node has no visible row, the selection asks the hierarchy which node stands for it and
// selects the answer instead. Asked for the hidden node, the hierarchy answers with the closed
// group in the first case and with null in the second.
TEST_F(SelectionFixture, TheHierarchyAnswersForNodesHiddenInClosedGroups) {
    struct Case {
        bool answered;
        Nodes expected;
        int announcements;
    };
    const Case cases[] = {{true, {tree.closed}, 1}, {false, {}, 0}};
    for (const Case& c : cases) {
        // The order matters: deselecting what the previous case left may announce, so the counter
        // is reset afterwards. The row table is emptied too, otherwise the second case would still
        // find the first one's answer.
        selection.DeselectAll(true, true, false);
        announcements.Reset();
        hierarchy.shownRows.clear();
        if (c.answered) hierarchy.shownRows[tree.hidden] = tree.closed;
        selection.Select(tree.hidden, true, false, false);
        EXPECT_EQ(c.expected, Listed(selection));
        EXPECT_EQ(c.announcements, announcements.Count()) << "a null answer selects and announces nothing";
        // The question carries the node's address as its integer data. Reading the last entry
        // picks the question of this case, since the log keeps those of earlier cases.
        EXPECT_EQ(reinterpret_cast<intptr_t>(tree.hidden),
                  hierarchy.DataOf(SelectionMessage::kFindShown).back());
        view.ExpectBalancedUpdates();
    }
    // A node the hierarchy shows as a row of its own is not asked about.
    const int asked = hierarchy.Count(SelectionMessage::kFindShown);
    selection.Select(tree.inner1, true, false, false);
    EXPECT_EQ(asked, hierarchy.Count(SelectionMessage::kFindShown));
}

// The box itself can be selected because the list is still empty then. Once it is listed, the
// later Select of a is refused and the list stays as it was.
TEST_F(SelectionFixture, NothingIsAddedWhileTheWorkingBoxIsSelected) {
    view.workingBox = tree.c;
    selection.Select(tree.c, true, false, false);
    selection.Select(tree.a, true, false, false);
    EXPECT_EQ((Nodes{tree.c}), Listed(selection));
}

TEST_F(SelectionFixture, FirstAndSecondAreNeverTheSameNode) {
    // Every step below keeps both set and apart, or the second null.
    auto check = [&](const char* step) {
        // A null second is allowed here because a single entry has no partner; the next condition
        // rules it out as soon as two nodes are listed.
        if (selection.GetSecondSelected()) {
            EXPECT_NE(selection.GetFirstSelected(), selection.GetSecondSelected()) << step;
        }
        if (selection.Count() >= 2) {
            EXPECT_NE(nullptr, selection.GetSecondSelected()) << step;
        }
    };
    selection.Select(tree.a, true, false, false);
    check("one");
    EXPECT_EQ(nullptr, selection.GetSecondSelected());
    selection.Select(tree.b, true, false, false);
    selection.Select(tree.c, true, false, false);
    check("three");
    // Four rounds alternate forward and backward steps of the first, each followed by a forward
    // step of the second. With three nodes listed, the two marks meet and wrap several times,
    // which is where they could end up on the same node.
    for (int i = 0; i < 4; ++i) {
        selection.CycleFirst(1, i % 2 != 0);
        check("cycle first");
        selection.CycleFirst(2, false);
        check("cycle second");
    }
    // Two nodes remain after this, so the check demands that the empty second place is filled
    // again from the list. The next removal leaves one node, which must be first with no second.
    selection.Deselect(selection.GetSecondSelected(), true, false);
    check("second deselected");
    selection.Deselect(selection.GetFirstSelected(), true, false);
    check("first deselected");
    EXPECT_EQ(selection.First(), selection.GetFirstSelected()) << "the one left is the first";
}

TEST_F(SelectionFixture, DeselectingTheFirstOfThreeMakesTheNextEntryThatIsNotTheSecondFirst) {
    selection.Select(tree.a, true, false, false);
    selection.Select(tree.b, true, false, false);
    selection.Select(tree.c, true, false, false);
    ASSERT_EQ(tree.a, selection.GetFirstSelected());
    ASSERT_EQ(tree.b, selection.GetSecondSelected());
    // The remaining list is b, c. Its front entry b already is the second and keeps that role, so
    // the search for a new first passes over it and takes c. The first can thus stand behind the
    // second in the list.
    selection.Deselect(tree.a, true, false);
    EXPECT_EQ((Nodes{tree.b, tree.c}), Listed(selection));
    EXPECT_EQ(tree.c, selection.GetFirstSelected());
    EXPECT_EQ(tree.b, selection.GetSecondSelected());
    // The answer is 1 for the first, 2 for the second and 0 for a node that is neither, here one
    // that is no longer listed.
    EXPECT_EQ(1, selection.WhichSelected(tree.c));
    EXPECT_EQ(2, selection.WhichSelected(tree.b));
    EXPECT_EQ(0, selection.WhichSelected(tree.a));
}

TEST_F(SelectionFixture, DeselectingANodeInsideASelectedSubtreeDeselectsTheSubtree) {
    selection.Select(tree.group, true, false, false);
    // The named node is not in the list; the group above it is. The call removes that listed
    // ancestor, so inner1 loses its selection as well and nothing is left.
    selection.Deselect(tree.inner2, true, false);
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_FALSE(selection.HasCounted());
    announcements.Reset();
    selection.Deselect(tree.a, true, false);
    EXPECT_EQ(0, announcements.Count()) << "nothing selected holds the node";
    view.ExpectBalancedUpdates();
}

TEST_F(SelectionFixture, CyclingMovesTheMarksAlongTheList) {
    for (TSceneNode* node : Nodes{tree.a, tree.b, tree.c}) selection.Select(node, true, false, false);
    struct Case {
        int32_t which;
        bool backward;
        TSceneNode* first;
        TSceneNode* second;
    };
    // Start: first a, second b.
    const Case cases[] = {
        {1, false, tree.b, tree.c}, // lands on the second: the second moves on after it
        {1, false, tree.c, tree.a}, // again, wrapping
        {2, false, tree.c, tree.b}, // the second skips the first
        {1, true, tree.b, tree.c},  // backwards onto the second
        {2, true, tree.b, tree.a},
    };
    // The rows share one selection, so each starts from the marks the row before it left. They
    // cannot be reordered or removed singly.
    for (const Case& c : cases) {
        selection.CycleFirst(c.which, c.backward);
        EXPECT_EQ(c.first, selection.GetFirstSelected()) << c.which << c.backward;
        EXPECT_EQ(c.second, selection.GetSecondSelected()) << c.which << c.backward;
    }
}

TEST_F(SelectionFixture, SelectOnlyReplacesTheSelectionInOneUpdate) {
    selection.Select(tree.a, true, false, false);
    selection.Select(tree.group, true, false, false);
    selection.AddSelectedNodeParameter(tree.a, 3);
    view.messages.clear();
    announcements.Reset();

    // Clearing the old selection and adding b must look like one step from outside: one begin
    // message and one announcement, although a, the group and its inner nodes are unmarked on the
    // way. The parameter recorded for a goes too.
    selection.SelectOnly(tree.b, true);
    EXPECT_EQ((Nodes{tree.b}), Listed(selection));
    EXPECT_EQ(tree.b, selection.GetFirstSelected());
    EXPECT_EQ(nullptr, selection.GetSecondSelected());
    EXPECT_EQ(1, selection.GetSelectedUnits());
    EXPECT_EQ(nullptr, selection.FirstSelectedNodeParameter());
    EXPECT_EQ(1, view.Count(SelectionMessage::kBeginUpdate));
    EXPECT_EQ(1, announcements.Count());
    for (TSceneNode* node : Nodes{tree.a, tree.group, tree.inner1}) {
        EXPECT_FALSE(view.RecordOf(node).IsSelected());
        EXPECT_EQ(ClientState::kDeselected, view.RecordOf(node).Codes().back());
        EXPECT_FALSE(hierarchy.RecordOf(node).IsSelected());
    }
    EXPECT_TRUE(view.RecordOf(tree.b).IsSelected());
}

TEST_F(SelectionFixture, DeselectAllClearsMastersAndParametersToo) {
    auto* mesh = new TMeshPrimitive;
    selection.Select(tree.a, true, false, false);
    selection.AddMaster(mesh);
    selection.AddSelectedNodeParameter(tree.a, 1);
    // This has to follow AddMaster, because adding a master clears the master parameters. In the
    // other order the record would be gone before DeselectAll runs, and the null check below would
    // prove nothing about it.
    selection.AddSelectedMasterParameter(mesh, 2);
    selection.DeselectAll(true, true, false);
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(nullptr, selection.FirstSelectedMaster());
    EXPECT_FALSE(mesh->IsSelected());
    EXPECT_EQ(nullptr, selection.FirstSelectedNodeParameter());
    EXPECT_EQ(nullptr, selection.FirstSelectedMasterParameter());
    view.ExpectBalancedUpdates();
    // The test owns the reference that came with new and gives it back only after the selection
    // has dropped the mesh, so no freed master is ever listed.
    mesh->Release();
}

TEST_F(SelectionFixture, QuietDeselectionAndRestoreShareOneUpdate) {
    selection.Select(tree.a, true, false, false);
    selection.AddSelectedNodeParameter(tree.a, 5);
    selection.GetPlacement().Begin();
    announcements.Reset();
    view.messages.clear();

    // The returned token stands for an update that is still open, so the caller has to hand it to
    // Restore, which closes it. In between the node is unmarked in the view, yet nothing is
    // announced.
    const intptr_t token = selection.DeselectAllQuiet();
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_NE(nullptr, selection.FirstSelectedNodeParameter()) << "parameters stay";
    EXPECT_EQ(0, announcements.Count());
    EXPECT_EQ(0, view.Count(SelectionMessage::kEndUpdate)) << "the update stays open";
    EXPECT_FALSE(view.RecordOf(tree.a).IsSelected());

    selection.Restore(tree.b, token);
    EXPECT_EQ((Nodes{tree.b}), Listed(selection));
    EXPECT_EQ(1, announcements.Count());
    // Comparing the whole list of end messages shows both that there was just one and that it
    // closed the update opened by the quiet deselection.
    EXPECT_EQ((std::vector<intptr_t>{token}), view.DataOf(SelectionMessage::kEndUpdate));
    EXPECT_TRUE(selection.GetPlacement().IsIdle());
    EXPECT_TRUE(hierarchy.RecordOf(tree.b).IsSelected());
    EXPECT_TRUE(hierarchy.RecordOf(tree.b).changes.empty()) << "the hierarchy is marked without notice";
}

TEST_F(SelectionFixture, SetShowInfoAnnouncesOnlyAChange) {
    selection.SetShowInfo(tree.a, 3, 7);
    ASSERT_EQ(1, announcements.Count());
    EXPECT_EQ(tree.a, announcements.All().back().node);
    // The node and both numbers must equal the stored ones for the call to be ignored; changing
    // only the last from 7 to 8 announces again.
    selection.SetShowInfo(tree.a, 3, 7);
    EXPECT_EQ(1, announcements.Count()) << "unchanged values announce nothing";
    selection.SetShowInfo(tree.a, 3, 8);
    EXPECT_EQ(2, announcements.Count());
    TSceneNode* node = nullptr;
    int16_t id = 0, value = 0;
    EXPECT_TRUE(selection.GetShowInfo(node, id, value));
    EXPECT_EQ(tree.a, node);
    EXPECT_EQ(8, value);
}

TEST_F(SelectionFixture, RemovalsWhileAnIteratorHoldsTheSelectionWaitForItsEnd) {
    for (TSceneNode* node : Nodes{tree.a, tree.b, tree.c}) selection.Select(node, true, false, false);
    Nodes visited;
    {
        // With true as its second argument the iterator holds the list. Deselecting then takes
        // away the node's role and marks but leaves its entry in place, so Next can go on from the
        // current position and all three nodes are visited.
        TSelectionIterator it(selection, true);
        for (TSceneNode* node = it.First(); it.More(); node = it.Next()) {
            visited.push_back(node);
            selection.Deselect(node, true, false);
            EXPECT_EQ(3, selection.Count()) << "the list stays as it was";
        }
        EXPECT_EQ(nullptr, selection.GetFirstSelected()) << "no deselected node stays first";
        // Done gives up the hold, which carries out the waiting removals, and passes its argument
        // back as the result.
        EXPECT_EQ(7, it.Done(7));
        EXPECT_TRUE(selection.IsEmpty()) << "the end of the iteration removes them";
    }
    EXPECT_EQ((Nodes{tree.a, tree.b, tree.c}), visited);
    // Done and the destructor have both run by now. A depth of 0 shows that the hold was given
    // back once and not twice.
    EXPECT_EQ(0, selection.GetIterationDepth());
    EXPECT_EQ(0, selection.GetSelectedUnits());
}

TEST_F(SelectionFixture, IteratorsWithoutTheLockLetRemovalsHappenAtOnce) {
    for (TSceneNode* node : Nodes{tree.a, tree.b}) selection.Select(node, true, false, false);
    TSelectionIterator it(selection, false);
    it.First();
    selection.Deselect(tree.a, true, false);
    EXPECT_EQ((Nodes{tree.b}), Listed(selection));
}

TEST_F(SelectionFixture, NestedIteratorsRemoveWhenTheOutermostEnds) {
    for (TSceneNode* node : Nodes{tree.a, tree.b}) selection.Select(node, true, false, false);
    {
        TSelectionListIterator outer(selection, true, nullptr, true);
        EXPECT_EQ(tree.b, outer.First()) << "backwards from the last entry";
        {
            // This iterator walks the masters, not the nodes, yet it shares the same hold. When it
            // ends the depth only falls from two to one, so the waiting removal of b has to stay
            // pending.
            TSelectionMasterIterator inner(selection, true);
            selection.RemoveDeferred(tree.b);
        }
        EXPECT_EQ(2, selection.Count()) << "the outer iterator still holds the list";
    }
    EXPECT_EQ((Nodes{tree.a}), Listed(selection)) << "its destruction ends the hold";
}

TEST_F(SelectionFixture, TheHighlightSwitchTellsEveryMarkedNode) {
    selection.Select(tree.group, true, false, false);
    // Forgets the changes made by Select, so that the codes below come from the highlight switch
    // alone.
    for (TSceneNode* node : Nodes{tree.group, tree.inner1, tree.inner2}) view.RecordOf(node).Forget();
    announcements.Reset();

    // The second call finds the setting unchanged and must add no code. One deselected code per
    // node covers both calls, and the inner nodes get it although only the group is listed.
    selection.SetHighlight(false);
    selection.SetHighlight(false);
    for (TSceneNode* node : Nodes{tree.group, tree.inner1, tree.inner2})
        EXPECT_EQ((std::vector<int32_t>{ClientState::kDeselected}), view.RecordOf(node).Codes());
    selection.SetHighlight(true);
    EXPECT_EQ((std::vector<int32_t>{ClientState::kDeselected, ClientState::kSelected}),
              view.RecordOf(tree.inner2).Codes());
    view.ExpectBalancedUpdates();
}

TEST_F(SelectionFixture, PairMarksGoToTheFirstAndSecondInTheView) {
    selection.Select(tree.a, true, false, false);
    view.RecordOf(tree.a).Forget();
    // A lone first node has no pair mark. With b there are two, so a is told again, under the
    // token of b's update, and its record gains a second selected code.
    selection.Select(tree.b, true, false, false);
    const intptr_t token = view.DataOf(SelectionMessage::kEndUpdate).back();
    EXPECT_EQ((RecordingClientData::Change{ClientState::kSelected, token}),
              view.RecordOf(tree.a).changes.back())
        << "the second selection renews the first one's pair mark";
    // The argument chooses the state that is sent: true gives the set code and false the cleared
    // one, both to the first node's record in the view.
    selection.UnmarkFirst(true);
    EXPECT_EQ(ClientState::kPairMarkSet, view.RecordOf(tree.a).Codes().back());
    selection.UnmarkFirst(false);
    EXPECT_EQ(ClientState::kPairMarkCleared, view.RecordOf(tree.a).Codes().back());
    EXPECT_TRUE(hierarchy.RecordOf(tree.a).Codes().size() == 1) << "only the 3D view gets pair marks";
}

TEST_F(SelectionFixture, ShownItemHoldsOneReferenceAndIsClearedBySelectingAnotherNode) {
    auto* item = new TExternalComponent;
    auto* parameters = new TExternalComponent;
    selection.Select(tree.a, true, false, false);
    selection.SetShownItem(item, parameters);
    // One reference is the test's from new and the other is the selection's. Setting the same pair
    // again must not raise it to 3, and selecting another node must bring it back to 1.
    EXPECT_EQ(2, item->GetRefCount());
    EXPECT_EQ(2, parameters->GetRefCount());
    EXPECT_EQ(tree.a, selection.GetShownItemNode());
    EXPECT_EQ((std::vector<intptr_t>{reinterpret_cast<intptr_t>(tree.a)}),
              view.DataOf(SelectionMessage::kShowItem));

    selection.SetShownItem(item, parameters);
    EXPECT_EQ(2, item->GetRefCount()) << "the same item with equal parameters changes nothing";
    EXPECT_EQ(1, view.Count(SelectionMessage::kShowItem));

    selection.Select(tree.b, true, false, false);
    EXPECT_EQ(nullptr, selection.GetShownItem());
    EXPECT_EQ(1, view.Count(SelectionMessage::kStopShowingItem));
    EXPECT_EQ(1, item->GetRefCount());
    EXPECT_EQ(1, parameters->GetRefCount());
    view.ExpectBalancedUpdates();
    item->Release();
    parameters->Release();
}

TEST_F(SelectionFixture, AnItemWithoutParametersReplacesNothingWithoutParameters) {
    auto* item = new TExternalComponent;
    auto* parameters = new TExternalComponent;
    selection.Select(tree.a, true, false, false);
    // Parameters decide whether anything changes here. Nothing is shown yet, so the current
    // parameters are null as well, and the call leaves the item without a reference and sends no
    // message.
    selection.SetShownItem(item, nullptr);
    EXPECT_EQ(nullptr, selection.GetShownItem()) << "neither it nor the current one has parameters";
    EXPECT_EQ(1, item->GetRefCount());
    EXPECT_EQ(0, view.Count(SelectionMessage::kShowItem));

    selection.SetShownItem(item, parameters);
    // Now the current parameters are not null, so the same item is set again without them. The
    // selection's reference to the parameters goes, while the item ends at 2, one for the test and
    // one for the selection.
    selection.SetShownItem(item, nullptr);
    EXPECT_EQ(item, selection.GetShownItem()) << "the current one had parameters";
    EXPECT_EQ(nullptr, selection.GetShownParameters());
    EXPECT_EQ(2, item->GetRefCount()) << "the same item keeps one reference";
    EXPECT_EQ(1, parameters->GetRefCount());
    selection.ClearShownItem(0);
    EXPECT_EQ(1, item->GetRefCount());
    view.ExpectBalancedUpdates();
    item->Release();
    parameters->Release();
}

TEST_F(SelectionFixture, AShownNodeStopsBeingShownWhenAnotherIsSelected) {
    selection.SelectAndShow(tree.a, true, false, false);
    EXPECT_EQ(tree.a, selection.GetShownNode());
    EXPECT_EQ(tree.a, selection.GetShownOrFirst());
    EXPECT_EQ(0, view.Count(SelectionMessage::kStopShowingNode));
    selection.Select(tree.b, true, false, false);
    EXPECT_EQ(nullptr, selection.GetShownNode());
    EXPECT_EQ((std::vector<intptr_t>{reinterpret_cast<intptr_t>(tree.a)}),
              view.DataOf(SelectionMessage::kStopShowingNode));
    EXPECT_EQ(
        (std::vector<int32_t>{ClientState::kSelected, ClientState::kDeselected, ClientState::kSelected}),
        view.RecordOf(tree.a).Codes())
        << "selected, no longer shown, then pair-marked as the first of two";
    view.ExpectBalancedUpdates();
}

TEST_F(SelectionFixture, SelectingResetsThePlacementTrackingOnlyWhenAsked) {
    selection.Select(tree.a, true, false, false);
    selection.GetPlacement().Begin();
    selection.Select(tree.b, true, false, false);
    EXPECT_TRUE(selection.GetPlacement().IsTracking());
    // The third argument asks for the reset. The same call with false just above left the tracking
    // running.
    selection.Select(tree.c, true, true, false);
    EXPECT_TRUE(selection.GetPlacement().IsIdle());
}

TEST_F(SelectionFixture, DisposingTheSelectionTakesTheSubtreesOutOfTheTree) {
    selection.Select(tree.group, true, false, false);
    selection.Select(tree.a, true, false, false);
    // Despite its name, Reselect disposes of the selected nodes. The group takes its inner nodes
    // along, so the test does not touch them or a again and looks only at what is left under the
    // root.
    selection.Reselect();
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(nullptr, selection.GetFirstSelected());
    EXPECT_EQ(0, selection.GetSelectedUnits());
    Nodes left;
    for (TTreeItem* child = tree.root->FirstChild(); child; child = child->NextSibling())
        left.push_back(static_cast<TSceneNode*>(child));
    EXPECT_EQ((Nodes{tree.b, tree.c, tree.closed}), left);
}

TEST(TSelection, DisposingReleasesTheMastersOfTheDisposedNodesThatNoSceneLists) {
    struct Case {
        bool listed;
        ULONG countAfterTestRelease;
    };
    // The expected value is what the test's own Release returns, the number of references left.
    // Without a scene nobody else holds the mesh any more, which gives 0; a listing scene keeps
    // its reference, which gives 1.
    const Case cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        TScene scene;
        auto* mesh = new TMeshPrimitive; // its first reference: the scene's, or nobody's
        if (c.listed) {
            scene.AddMaster(mesh);
            mesh->SetScene(&scene);
        }
        // Keeps the mesh alive through Reselect, so that its count can still be read in the
        // unlisted case.
        mesh->AddRef(); // the test's own
        auto* node = new TPrimitiveInstance;
        node->SetMaster(mesh);
        TSelection selection;
        selection.Select(node, false, false, false);
        selection.Reselect();
        EXPECT_EQ(c.countAfterTestRelease, mesh->Release()) << c.listed;
    }
}

TEST_F(SelectionFixture, DisposingTheSelectionStopsShowingItsItemAndLetsItGo) {
    auto* item = new TExternalComponent;
    auto* parameters = new TExternalComponent;
    selection.Select(tree.a, true, false, false);
    selection.SetShownItem(item, parameters);
    selection.Reselect();
    EXPECT_EQ(nullptr, selection.GetShownItem());
    EXPECT_EQ(1, view.Count(SelectionMessage::kStopShowingItem));
    EXPECT_EQ(1, item->GetRefCount());
    EXPECT_EQ(1, parameters->GetRefCount());
    view.ExpectBalancedUpdates();
    item->Release();
    parameters->Release();
}

TEST(TSelection, DisposingForgetsASelectedMasterItFrees) {
    auto* mesh = new TMeshPrimitive; // nobody's but the disposed node's use
    auto* node = new TPrimitiveInstance;
    node->SetMaster(mesh);
    TSelection selection;
    selection.Select(node, false, false, false);
    selection.AddMaster(mesh);
    selection.AddSelectedMasterParameter(mesh, 3);
    // The node's mesh has no other holder and is freed along with it. The selection must drop the
    // mesh from its masters and its parameter records in the same step, since both would otherwise
    // keep a dangling pointer.
    selection.Reselect();
    EXPECT_EQ(nullptr, selection.FirstSelectedMaster());
    EXPECT_EQ(nullptr, selection.FirstSelectedMasterParameter());
    selection.ClearSelectedMasters(); // would touch the freed master
}

TEST_F(SelectionFixture, SelectedMastersKeepTheirByteAndOrder) {
    auto* first = new TMeshPrimitive;
    auto* second = new TMeshPrimitive;
    selection.AddSelectedMasterParameter(first, 9);
    selection.AddMaster(first);
    selection.AddMaster(second);
    // Adding a listed master again moves it instead of listing it twice: first, second becomes
    // second, first.
    selection.AddMaster(first);
    EXPECT_EQ(nullptr, selection.FirstSelectedMasterParameter()) << "adding a master clears them";
    std::vector<TMaster*> order;
    TSelectionMasterIterator it(selection, false);
    for (TMaster* master = it.First(); it.More(); master = it.Next()) order.push_back(master);
    EXPECT_EQ((std::vector<TMaster*>{second, first}), order) << "an added master moves to the end";
    EXPECT_TRUE(first->IsSelected());
    EXPECT_EQ(3, announcements.Count(SelectionNotice::SelectionWindows));

    selection.RemoveMaster(first);
    EXPECT_FALSE(first->IsSelected());
    selection.ClearSelectedMasters();
    EXPECT_FALSE(second->IsSelected());
    EXPECT_EQ(nullptr, selection.FirstSelectedMaster());
    first->Release();
    second->Release();
}

TEST_F(SelectionFixture, SelectedParametersAreKeptOnceAndAnnounced) {
    // Neither node is selected, which shows that parameter records do not depend on the node list.
    // The third call repeats the first, so the records end as b with 2, then a with 4, and the
    // getter returns the front one.
    selection.AddSelectedNodeParameter(tree.a, 4);
    selection.AddSelectedNodeParameter(tree.b, 2);
    selection.AddSelectedNodeParameter(tree.a, 4);
    TSceneNode* node = nullptr;
    int32_t parameter = 0;
    selection.GetSelectedNodeParameter(node, parameter);
    EXPECT_EQ(tree.b, node) << "an equal record moves to the end";
    EXPECT_EQ(2, parameter);
    EXPECT_EQ(3, announcements.Count());
    selection.ClearSelectedNodeParameters();
    selection.GetSelectedNodeParameter(node, parameter);
    EXPECT_EQ(nullptr, node);
}

TEST_F(SelectionFixture, QuestionsAboutTheSelectedNodes) {
    Vector3 centre;
    EXPECT_FALSE(selection.GetCenter(centre, nullptr, nullptr));
    tree.a->SetPosition({2, 0, 0});
    tree.b->SetPosition({4, 2, 0});
    selection.Select(tree.a, true, false, false);
    selection.Select(tree.b, true, false, false);
    TSceneNode* parent = nullptr;
    EXPECT_TRUE(selection.GetCommonParent(parent));
    EXPECT_EQ(tree.root, parent);
    EXPECT_FALSE(selection.ContainsGroup());
    ASSERT_TRUE(selection.GetCenter(centre, nullptr, nullptr));
    node_test::ExpectVectorNear({3, 1, 0}, centre);
    // The filter gets each node together with the caller's data pointer. It captures nothing and
    // compares the two, so passing a as data leaves only a's position to count.
    auto onlyA = [](TSceneNode* node, void* data) { return node == data; };
    ASSERT_TRUE(selection.GetCenter(centre, onlyA, tree.a));
    node_test::ExpectVectorNear({2, 0, 0}, centre);

    // The parent of inner1 is the group, while a and b hang under the root, so there is no common
    // parent. Selecting the group next replaces inner1 in the list and brings in a group.
    selection.Select(tree.inner1, true, false, false);
    EXPECT_FALSE(selection.GetCommonParent(parent));
    selection.Select(tree.group, true, false, false);
    EXPECT_TRUE(selection.ContainsGroup());
}

TEST(TSelection, UnselectedBelowObjectClimbsToTheFirstObjectOrSelectedGroup) {
    SelectionTree tree;
    auto* part = new node_test::BoxObject;
    TTreeItem::InsertChild(tree.a, part);
    TSelection selection;
    selection.Select(tree.group, false, false, false);
    struct Case {
        TSceneNode* node;
        bool expected;
    };
    // The climb starts above the node and ends at whichever comes first: an object gives true, a
    // selected group gives false, and so does reaching the top. The part hangs under a, which is
    // an object and not selected.
    const Case cases[] = {
        {part, true},         // below an object
        {tree.inner1, false}, // below a selected group
        {tree.group, false},  // selected itself
        {tree.b, false},      // groups up to the top
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, selection.IsUnselectedBelowObject(c.node));
}

TEST(TSelection, PartnerIsTheOtherClient) {
    RecordingModule hierarchy(1), view(2), modeler(3);
    TSelection selection;
    selection.SetHierarchyModule(&hierarchy);
    selection.SetModelerModule(&modeler);
    EXPECT_EQ(&hierarchy, selection.GetPartner(&modeler));
    EXPECT_EQ(&modeler, selection.GetPartner(&hierarchy));
    // The view and the modeler compete for one role beside the hierarchy. Setting the view pushes
    // the modeler out, and the hierarchy's partner changes with it.
    selection.SetViewModule(&view);
    EXPECT_EQ(nullptr, selection.GetModelerModule()) << "the editing views exclude each other";
    EXPECT_EQ(&hierarchy, selection.GetPartner(&view));
    EXPECT_EQ(&view, selection.GetPartner(&hierarchy));
}

TEST(TSelection, CloneCopiesTheListsClientsAndTracking) {
    SelectionTree tree;
    RecordingModule hierarchy(1), view(2);
    hierarchy.root = tree.root;
    TSelection selection;
    selection.SetHierarchyModule(&hierarchy);
    selection.SetViewModule(&view);
    selection.SetHighlight(false);
    selection.Select(tree.a, true, false, false);
    selection.Select(tree.group, true, false, false);
    selection.AddSelectedNodeParameter(tree.a, 6);
    selection.GetPlacement().Begin();

    std::unique_ptr<TSelection> copy(selection.Clone());
    // Emptied after the copy was made, so that a record still found in the clone must be its own.
    // The modules, in contrast, are shared: the clone points to the same view.
    selection.ClearSelectedNodeParameters();
    EXPECT_EQ(Listed(selection), Listed(*copy));
    EXPECT_EQ(3, copy->GetSelectedUnits());
    EXPECT_EQ(&view, copy->GetViewModule());
    EXPECT_FALSE(copy->GetHighlight());
    EXPECT_TRUE(copy->GetPlacement().IsTracking());
    ASSERT_NE(nullptr, copy->FirstSelectedNodeParameter()) << "records are copied, not shared";
    EXPECT_EQ(6, copy->FirstSelectedNodeParameter()->parameter);
}

TEST(TSelection, TheSelectionGoesWithTheLastOfItsClients) {
    RecordingModule hierarchy(1), view(2);
    // Made with new because the release of its last client deletes it. The test has no delete of
    // its own and must not use the pointer after ReleaseHierarchy.
    auto* selection = new TSelection;
    selection->SetHierarchyModule(&hierarchy);
    selection->SetViewModule(&view);
    SetCurrentSelection(selection);
    selection->ReleaseEditingView();
    EXPECT_EQ(selection, GetCurrentSelection()) << "the hierarchy still holds it";
    EXPECT_EQ(nullptr, selection->GetViewModule());
    selection->ReleaseHierarchy(); // deleted here: the leak checker sees the rest
    EXPECT_EQ(nullptr, GetCurrentSelection()) << "a deleted selection is not current any more";
}

} // namespace

}  // namespace TSelectionTestFile
