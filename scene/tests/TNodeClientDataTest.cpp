/*
 * Checks how the selected state of a node's client record changes, and how a state is spread over
 * the nodes below a root. The first tests drive a single record that logs which marks were read,
 * which states were applied and which changes were announced. The later ones walk a small tree and
 * look at the record each module keeps for each node. The last test joins two modules through a
 * selection, where setting the state for one also sets it for its partner.
 */
#include "scene/TNodeClientData.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "scene/tests/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace TNodeClientDataTestFile {

namespace {

using namespace selection_test;
using Nodes = std::vector<TSceneNode*>;

TEST(TNodeClientData, SetSelectedRunsTheMarksOnlyForAChangeWithNotice) {
    using Applied = std::vector<std::pair<int32_t, intptr_t>>;
    // One row gives the state before, the call's flag and notice, and what the record must log.
    // Selecting reads mark 0 and applies (1, 6); deselecting reads mark 1 and applies (6, 0).
    // Repeating "selected" with notice still announces the change but leaves the marks alone,
    // while repeating "deselected" logs nothing.
    struct Case {
        bool before, flag, notify;
        std::vector<int32_t> reads;
        Applied applied;
        std::vector<RecordingClientData::Change> changes;
    };
    constexpr int32_t kMark = 6;
    const Case cases[] = {
        {false, true, true, {0}, {{1, kMark}}, {{ClientState::kSelected, 42}}},
        {true, false, true, {1}, {{kMark, 0}}, {{ClientState::kDeselected, 42}}},
        {true, true, true, {}, {}, {{ClientState::kSelected, 42}}}, // unchanged: the state change only
        {false, false, true, {}, {}, {}},
        {false, true, false, {}, {}, {}},
        {true, false, false, {}, {}, {}},
        {true, true, false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        RecordingClientData record;
        // The starting state is set without notice, so the logs are still empty when the call
        // under test runs.
        TNodeClientData::SetSelected(&record, c.before, false, 0);
        record.mark = kMark;
        TNodeClientData::SetSelected(&record, c.flag, c.notify, 42);
        const auto label = ::testing::Message() << c.before << c.flag << c.notify;
        EXPECT_EQ(c.flag, record.IsSelected()) << label;
        EXPECT_EQ(c.reads, record.reads) << label;
        EXPECT_EQ(c.applied, record.applied) << label;
        EXPECT_EQ(c.changes, record.changes) << label;
    }
    TNodeClientData::SetSelected(nullptr, true, true, 1); // no record: nothing to do
}

TEST(TNodeClientData, ToggleFlipsTheByteWithNotice) {
    RecordingClientData record;
    TNodeClientData::ToggleSelected(&record);
    EXPECT_TRUE(record.IsSelected());
    TNodeClientData::ToggleSelected(&record);
    EXPECT_FALSE(record.IsSelected());
    EXPECT_EQ((std::vector<int32_t>{ClientState::kSelected, ClientState::kDeselected}), record.Codes());
}

// A plain record has no marks to offer, so a change with notice fails with -3. The second call
// gives no notice and therefore never asks for a mark, which is why it succeeds.
TEST(TNodeClientData, ARecordThatCannotReadItsMarkFails) {
    TNodeClientData record;
    EXPECT_FAILURE(TNodeClientData::SetSelected(&record, true, true, 0), -3);
    EXPECT_NO_FAILURE(TNodeClientData::SetSelected(&record, false, false, 0));
}

TEST(TNodeClientData, StateBelowSkipsTheRootAndClosedNodesBelowIt) {
    SelectionTree tree;
    RecordingModule module(1);
    struct Case {
        TSceneNode* root;
        Nodes marked;
    };
    const Case cases[] = {
        {tree.root, {tree.a, tree.b, tree.c, tree.group, tree.inner1, tree.inner2, tree.closed}},
        {tree.closed, {tree.hidden}}, // the root's own children are entered even when it is closed
        {tree.a, {}},
    };
    for (const Case& c : cases) {
        // Drops the module's records from the previous row, so that each row starts with empty
        // logs.
        tree.root->RemoveClientData(&module);
        Nodes all{tree.root,   tree.a,      tree.b,      tree.c,     tree.group,
                  tree.inner1, tree.inner2, tree.closed, tree.hidden};
        // Records made before the walk, so that the walk's own requests are not what is seen.
        for (TSceneNode* node : all) module.RecordOf(node);
        // In the first row the closed node is marked itself but the walk does not go into it, so
        // its child stays unmarked.
        SetClientStateBelow(c.root, &module, 5, 77);
        for (TSceneNode* node : all) {
            const bool expected = std::find(c.marked.begin(), c.marked.end(), node) != c.marked.end();
            const auto& applied = module.RecordOf(node).applied;
            // The count is compared, not just the presence, so a node visited twice would fail as
            // well.
            EXPECT_EQ(expected ? 1u : 0u, applied.size());
            if (expected && !applied.empty()) {
                EXPECT_EQ((std::pair<int32_t, intptr_t>{5, 77}), applied[0]);
            }
        }
    }
}

TEST(TNodeClientData, SelectedBelowMarksTheModuleAndItsPartnerEachInItsOwnUpdate) {
    SelectionTree tree;
    RecordingModule hierarchy(1), view(2);
    TSelection selection;
    selection.SetHierarchyModule(&hierarchy);
    selection.SetViewModule(&view);
    // The partner is found through this pointer. Only the view gets it, which makes the two calls
    // below behave differently.
    view.selection = &selection;

    SetClientSelectedBelow(tree.group, &view, true, true);
    for (RecordingModule* module : {&view, &hierarchy}) {
        ASSERT_EQ(1, module->Count(SelectionMessage::kBeginUpdate));
        module->ExpectBalancedUpdates();
        // Both modules must run their own update, and the changes logged on the records must carry
        // the token that this module's update ended with.
        const intptr_t token = module->DataOf(SelectionMessage::kEndUpdate)[0];
        for (TSceneNode* node : Nodes{tree.inner1, tree.inner2}) {
            EXPECT_TRUE(module->RecordOf(node).IsSelected());
            EXPECT_EQ((RecordingClientData::Change{ClientState::kSelected, token}),
                      module->RecordOf(node).changes.back());
        }
        EXPECT_FALSE(module->RecordOf(tree.group).IsSelected()) << "the root itself is left alone";
    }

    // A module without a selection has no partner to tell.
    SetClientSelectedBelow(tree.group, &hierarchy, false, false);
    // The hierarchy module has no selection pointer here, so the deselection stays with it and the
    // view's record is still selected.
    EXPECT_FALSE(hierarchy.RecordOf(tree.inner1).IsSelected());
    EXPECT_TRUE(view.RecordOf(tree.inner1).IsSelected());
}

} // namespace

}  // namespace TNodeClientDataTestFile
