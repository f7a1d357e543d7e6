// The hierarchy module: the layout of the four display modes, its messages and notices, the
// refresh hold, attaching and destruction.
#include "organizer/hierarchy/HierModule.h"

#include "components/ModuleHost.h"
#include "extension_api/ModuleSceneHooks.h"
#include "organizer/tests/HierTestSupport.h"
#include "scene/TObjectNode.h"
#include "scene/TTimeManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace HierModuleTestFile {

using hier_test::THierModule;
using hier_test::TTestScene;

namespace {

/// A root with the leaves A, B and C, shown by a module in `mode`.
struct ThreeLeaves {
    // Mode and centring are set before AttachObject, so the first layout is already made with them
    // and a test can read positions without a Refresh.
    explicit ThreeLeaves(int32_t mode, bool centre = false) {
        a = scene.AddGroup(scene.Root(), "A");
        b = scene.AddGroup(scene.Root(), "B");
        c = scene.AddGroup(scene.Root(), "C");
        hier.Module().SetDisplayMode(mode);
        hier.Module().SetCentreParents(centre);
        hier.Module().AttachObject(scene.Root());
    }
    // Reads the location from the node's current record at each call, so the answer follows a
    // later layout. A caller that wants to compare must save the point first.
    Point32 At(TSceneNode* node) { return hier.Record(node).GetLocation(); }

    // The scene is declared before the module, so the module is destroyed first, while the nodes
    // it shows still exist.
    TTestScene scene;
    THierModule hier;
    TSceneNode *a, *b, *c;
};

} // namespace

// Mode 3 is left to its own test below. Every case builds a new scene and module, so no record or
// position carries over from one mode to the next.
TEST(HierModuleLayout, EachDisplayModePlacesARootWithThreeLeaves) {
    struct Case {
        int32_t mode;
        bool centre;
        Point32 root, a, b, c;
        int32_t width, height;
    };
    // Points are written vertical first, then horizontal. In mode 0 the leaves stand 50 apart at h
    // 26, 76 and 126, and B's v is 77 + 10 for its stagger. Centring moves the root to h 76,
    // midway between 26 and 126. Modes 0 and 1 give the content size in small cell counts, while
    // mode 2 gives it in pixels: four rows of 16 make the height of 64.
    const Case kCases[] = {
        {0, false, {11, 26}, {77, 26}, {87, 76}, {77, 126}, 3, 2},
        {0, true, {11, 76}, {77, 26}, {87, 76}, {77, 126}, 3, 2},
        {1, false, {11, 26}, {11, 88}, {59, 88}, {107, 88}, 3, 3},
        {2, false, {9, 19}, {25, 33}, {41, 33}, {57, 33}, 116, 64},
    };
    for (const Case& c : kCases) {
        ThreeLeaves tree(c.mode, c.centre);
        const std::string label = "mode " + std::to_string(c.mode) + (c.centre ? " centred" : "");
        EXPECT_EQ(c.root, tree.At(tree.scene.Root())) << label;
        EXPECT_EQ(c.a, tree.At(tree.a)) << label;
        EXPECT_EQ(c.b, tree.At(tree.b)) << label;
        EXPECT_EQ(c.c, tree.At(tree.c)) << label;
        EXPECT_EQ(c.width, tree.hier.Module().GetContentWidth()) << label;
        EXPECT_EQ(c.height, tree.hier.Module().GetContentHeight()) << label;
    }
    // Siblings alternate their stagger in the downward tree.
    ThreeLeaves down(0);
    EXPECT_EQ(0, down.hier.Record(down.a).GetStagger());
    EXPECT_EQ(10, down.hier.Record(down.b).GetStagger());
    EXPECT_EQ(0, down.hier.Record(down.c).GetStagger());
}

// In mode 0 B's two children widen the content from 3 columns to 4, add a third level and push C
// from h 126 to 176. In mode 2 they add two rows of 16, so the height goes from 64 to 96 and C
// from v 57 to 89.
TEST(HierModuleLayout, OpeningAClosedGroupAddsItsChildrensColumnsOrRows) {
    for (const int32_t mode : {0, 2}) {
        ThreeLeaves tree(mode);
        auto* closed = static_cast<TGroupNode*>(tree.b);
        tree.scene.AddGroup(closed, "B1");
        tree.scene.AddGroup(closed, "B2");
        closed->SetOpenFlag(false);
        HierModule& module = tree.hier.Module();
        // Each change of the open flag is followed by a Refresh, so the sizes read next belong to
        // a layout made with that state.
        module.Refresh(nullptr);
        // Saved by value before B opens, because the second layout overwrites both the sizes and
        // C's location.
        const int32_t closedWidth = module.GetContentWidth(), closedHeight = module.GetContentHeight();
        const Point32 closedC = tree.At(tree.c);
        closed->SetOpenFlag(true);
        module.Refresh(nullptr);
        if (mode == 0) {
            EXPECT_EQ(closedWidth + 1, module.GetContentWidth()); // B's one column becomes two
            EXPECT_EQ(closedHeight + 1, module.GetContentHeight());
            EXPECT_EQ(closedC.h + 50, tree.At(tree.c).h);
        } else {
            EXPECT_EQ(closedHeight + 32, module.GetContentHeight()); // two rows more
            EXPECT_EQ(closedC.v + 32, tree.At(tree.c).v);
        }
    }
}

TEST(HierModuleLayout, TheTimeLineModeAsksTheRowHookForOneRowEach) {
    ThreeLeaves tree(3);
    // The root and its three leaves take one row of 16 each, 64 in all.
    EXPECT_EQ(4 * 16, tree.hier.Module().GetContentHeight());
    // This comes to v 25 and h 33, the place A also has in mode 2.
    EXPECT_EQ((Point32{8 + 16 + 1, 18 + 14 + 1}), tree.At(tree.a));
    EXPECT_EQ(1, tree.hier.Record(tree.a).GetRows());
}

TEST(HierModuleActivation, MakesTheHierarchyTheSideOfTheSelectionWorkedIn) {
    ThreeLeaves tree(1);
    TSelection& selection = tree.hier.NewSelection();
    // Checked first, since the expectation after Activate would prove nothing if the flag were
    // already false.
    ASSERT_TRUE(selection.IsEditingViewActive()) << "a new selection starts on the editing view's side";
    tree.hier.Module().Activate(true);
    EXPECT_FALSE(selection.IsEditingViewActive());
}

TEST(HierModuleMessages, AnswerAsTheirTableSays) {
    ThreeLeaves tree(1);
    HierModule& module = tree.hier.Module();
    TSelection& selection = tree.hier.NewSelection();

    struct Lengths {
        int16_t first, second, answerFirst, answerSecond;
    };
    // The value 22 goes to the first slot unless the first length is the greater one, and the
    // other slot becomes 0. The equal pair 5,5 pins the tie to the first slot.
    for (const Lengths& l : {Lengths{5, 5, 22, 0}, Lengths{6, 5, 0, 22}, Lengths{4, 9, 22, 0}}) {
        // The handler writes its answer over the two lengths it is given, so each case needs a
        // fresh array and the messages below print from `l` instead.
        int16_t pair[2] = {l.first, l.second};
        EXPECT_EQ(1, module.HandleMessage(HierMessage::kCellSize, reinterpret_cast<intptr_t>(pair)));
        EXPECT_EQ(l.answerFirst, pair[0]) << l.first << "," << l.second;
        EXPECT_EQ(l.answerSecond, pair[1]) << l.first << "," << l.second;
    }

    // The menu follows the number of selected nodes: none, one, or more than one.
    EXPECT_EQ(kHierEmptyMenu, module.HandleMessage(HierMessage::kTreeContextMenu, 0));
    selection.Select(tree.a, true, true, false);
    EXPECT_EQ(kHierNodeMenu, module.HandleMessage(HierMessage::kTreeContextMenu, 0));
    // With these flags the second Select adds B to A instead of replacing it, which the count of 2
    // further down confirms.
    selection.Select(tree.b, true, true, false);
    EXPECT_EQ(kHierNodesMenu, module.HandleMessage(HierMessage::kTreeContextMenu, 0));

    // 'JmpT' without a node answers 1 and leaves the selection as it is.
    EXPECT_EQ(1, module.HandleMessage(HierMessage::kJumpTo, 0));
    EXPECT_EQ(2, selection.Count());
    // With a node it becomes the only selected one.
    EXPECT_EQ(1, module.HandleMessage(HierMessage::kJumpTo, reinterpret_cast<intptr_t>(tree.c)));
    EXPECT_TRUE(selection.HasSingle());
    EXPECT_EQ(tree.c, selection.First());

    EXPECT_EQ(reinterpret_cast<intptr_t>(tree.scene.Root()), module.HandleMessage(HierMessage::kGetRoot, 0));
    EXPECT_EQ(reinterpret_cast<intptr_t>(module.GetTreeView()),
              module.HandleMessage(HierMessage::kGetTreeView, 0));
    // Without a partner the forwarded messages answer 0.
    EXPECT_EQ(0, module.HandleMessage(HierMessage::kPointAt, 7));
    EXPECT_EQ(0, module.HandleMessage(HierMessage::kTakeTo, 7));
}

// A plain group node stands in for the camera. The tree takes it over as the root's last child,
// and the message lays out by itself: no Refresh is called, yet the height is five rows and the
// new node sits at v 57 + 16 = 73.
TEST(HierModuleMessages, InsertCameraAppendsUnderTheShownRootAndLaysOut) {
    ThreeLeaves tree(2);
    HierModule& module = tree.hier.Module();
    TSceneNode* added = NewGroupNode();
    EXPECT_EQ(0, module.HandleMessage(HierMessage::kInsertCamera, reinterpret_cast<intptr_t>(added)));
    EXPECT_EQ(added, tree.scene.Root()->LastChild());
    EXPECT_EQ(5 * 16, module.GetContentHeight());
    EXPECT_EQ(tree.At(tree.c).v + 16, tree.At(added).v);
}

// A1 and B1 are added after the layout and no Refresh follows, so the walk has to go by the tree
// and its open flags, not by the last layout. B1 is missing from the order because B is closed.
TEST(HierModuleWalk, ShownNodesFollowDisplayOrderThroughOpenGroupsOnly) {
    ThreeLeaves tree(2);
    TSceneNode* a1 = tree.scene.AddGroup(tree.a, "A1");
    tree.scene.AddGroup(tree.b, "B1");
    static_cast<TGroupNode*>(tree.b)->SetOpenFlag(false);
    const HierModule& module = tree.hier.Module();
    const std::vector<TSceneNode*> order = {tree.scene.Root(), tree.a, a1, tree.b, tree.c};
    for (size_t i = 0; i < order.size(); ++i) {
        // Both directions are checked against the same list, and each must end in null: forward
        // after C, backward before the root.
        EXPECT_EQ(i + 1 < order.size() ? order[i + 1] : nullptr, module.NextShownNode(order[i])) << i;
        EXPECT_EQ(i > 0 ? order[i - 1] : nullptr, module.PreviousShownNode(order[i])) << i;
    }
}

TEST(HierModuleMessages, ModeNamesTheTreePaneWheneverItExists) {
    THierModule hier;
    HierModule& module = hier.Module();
    auto* window = new KView;
    // All three panes exist at first. They are then removed one at a time, so each answer shows
    // which of the remaining panes takes precedence.
    for (const OSType id : {OSType('Objs'), OSType('hier'), OSType('efct')}) {
        auto* pane = new KView;
        pane->SetId(id);
        window->AddSubView(pane);
    }
    module.AdoptViewTree(window);
    EXPECT_EQ(0, module.HandleMessage(HierMessage::kShownPane, 0)) << "tree and master panes";
    delete module.GetTreeView();
    // The panes are looked up again after each deletion, so that the next message is answered from
    // the views that are left.
    module.AdoptViewTree(window);
    EXPECT_EQ(1, module.HandleMessage(HierMessage::kShownPane, 0)) << "master pane";
    delete module.GetMasterView();
    module.AdoptViewTree(window);
    EXPECT_EQ(2, module.HandleMessage(HierMessage::kShownPane, 0)) << "effects pane";
}

TEST(HierModuleMessages, FindShownAnswersTheClosedRowThatHoldsAPickedNode) {
    ThreeLeaves tree(2);
    auto* closed = static_cast<TGroupNode*>(tree.b);
    TSceneNode* inside = tree.scene.AddGroup(closed, "B1");
    closed->SetOpenFlag(false);
    tree.hier.Module().Refresh(nullptr);
    HierModule& module = tree.hier.Module();
    // The answer is the closed group itself, whether the picked node lies inside it or is that
    // group. A 0 means that no closed group stands for the node.
    EXPECT_EQ(reinterpret_cast<intptr_t>(tree.b),
              module.HandleMessage(HierMessage::kFindShown, reinterpret_cast<intptr_t>(inside)));
    EXPECT_EQ(reinterpret_cast<intptr_t>(tree.b),
              module.HandleMessage(HierMessage::kFindShown, reinterpret_cast<intptr_t>(tree.b)));
    EXPECT_EQ(0, module.HandleMessage(HierMessage::kFindShown, reinterpret_cast<intptr_t>(tree.a)))
        << "an open group is a row of its own";
}

TEST(HierModuleNotices, GroupNoticesRefreshAndOthersLeaveTheTreeAlone) {
    ThreeLeaves tree(2);
    HierModule& module = tree.hier.Module();
    // Adding the child does not lay the tree out, which is what lets the next two checks tell a
    // notice that refreshes from one that doesn't.
    TSceneNode* b1 = tree.scene.AddGroup(tree.b, "B1");
    // Laid out before B gained a child: the notice of another kind does not see it.
    module.Notify(&tree.scene.Scene(), int32_t(0x80000029), reinterpret_cast<intptr_t>(tree.b));
    EXPECT_EQ(64, module.GetContentHeight());
    // A laid-out row in this mode starts at v 9 or lower down, so 0 can only come from a record
    // that has no place yet.
    EXPECT_EQ(0, tree.hier.Record(b1).GetLocation().v) << "not laid out";
    // Opening a group drops its subtree's records and lays the tree out again.
    module.Notify(&tree.scene.Scene(), int32_t(0x80000011), reinterpret_cast<intptr_t>(tree.b));
    EXPECT_EQ(80, module.GetContentHeight());
    // The record is fetched anew because the notice dropped the earlier one; a reference kept from
    // before would dangle. B stands at v 41 and B1 one row of 16 below it, at 57.
    EXPECT_EQ(41 + 16, tree.hier.Record(b1).GetLocation().v);
}

TEST(HierModuleRefreshHold, NestedHoldsLayTheTreeOutOnceAtTheOuterEnd) {
    // In the time line mode every layout asks the row hook for the shown root's rows once.
    class TCountingModule final : public HierModule {
    public:
        void GetNodeRowExtent(TSceneNode* owner, Point32& size, int32_t& rows) override {
            // Only calls for the shown root count, because the hook is also asked for the other
            // rows. A null owner is excluded, as it would match while no root is shown.
            if (owner && owner == GetRootNode()) ++layouts;
            HierModule::GetNodeRowExtent(owner, size, rows);
        }
        int layouts = 0;
    };
    TTestScene scene;
    THierModule hier([] { return new TCountingModule; });
    // The cast holds because the factory passed to `hier` above makes exactly this class.
    auto& module = static_cast<TCountingModule&>(hier.Module());
    module.SetDisplayMode(3);
    module.AttachObject(scene.Root());
    // Attaching accounts for this one layout, and the counts below build on it.
    ASSERT_EQ(1, module.layouts);
    module.HandleMessage(HierMessage::kBeginChanges, 0);
    module.HandleMessage(HierMessage::kBeginChanges, 0);
    // Three refreshes arrive while the hold stands at 2. They must be remembered without being
    // carried out, then merged into one layout when the hold returns to 0.
    for (int i = 0; i < 3; ++i) module.Refresh(scene.AddGroup(scene.Root(), "New"));
    module.HandleMessage(HierMessage::kEndChanges, 0);
    EXPECT_EQ(1, module.layouts) << "still held by the outer bracket";
    EXPECT_EQ(1, module.GetRefreshHold());
    module.HandleMessage(HierMessage::kEndChanges, 0);
    EXPECT_EQ(2, module.layouts) << "once, at the outer end";
    EXPECT_EQ(0, module.GetRefreshHold());
    EXPECT_EQ(4 * 16, module.GetContentHeight()) << "the three new rows under the root";
    // An unmatched end changes nothing.
    module.HandleMessage(HierMessage::kEndChanges, 0);
    // The hold must stop at 0. If it fell to -1, the next begin would only bring it back to 0 and
    // its bracket would hold nothing.
    EXPECT_EQ(0, module.GetRefreshHold());
    EXPECT_EQ(2, module.layouts);
}

TEST(HierModuleAttach, ASceneInstanceShowsTheInstancedScenesRoot) {
    // The inner scene is declared before the instance and the module, so it outlives both.
    TTestScene inner;
    inner.AddGroup(inner.Root(), "Inside");
    TSceneInstance instance;
    instance.SetInstancedScene(&inner.Scene());
    THierModule hier;
    hier.Module().AttachObject(&instance);
    EXPECT_EQ(inner.Root(), hier.Module().GetRootNode());
    EXPECT_EQ(&instance, hier.Module().GetAttachedNode());
    EXPECT_EQ(&inner.Scene(), hier.Module().GetScene());
}

TEST(HierModuleAttach, AttachingAgainToTheSameNodeOnlyRefreshes) {
    ThreeLeaves tree(1);
    HierModule& module = tree.hier.Module();
    // The address is kept to tell a surviving record from a new one with equal contents.
    HierNodeData* kept = &tree.hier.Record(tree.a);
    tree.scene.AddGroup(tree.scene.Root(), "D");
    module.AttachObject(tree.scene.Root());
    EXPECT_EQ(kept, module.GetNodeData(tree.a)) << "the records stay";
    // In mode 1 each leaf takes a row, so D raises the height from 3 to 4.
    EXPECT_EQ(4, module.GetContentHeight()) << "laid out again";
}

TEST(HierModuleLifecycle, DestructionLeavesNoRecordsAndReleasesTheServedSelections) {
    TTestScene scene;
    TSceneNode* a = scene.AddGroup(scene.Root(), "A");
    auto* shared = new TSelection;
    ModuleBase view; // a 3D view module keeps the shared selection alive
    {
        THierModule hier;
        hier.Module().AttachObject(scene.Root());
        hier.NewSelection();
        hier.Module().SetSelection(shared);
        // Setting the same selection twice must not list it twice: the two entries are the one
        // from NewSelection and `shared`. The list counts from 1, so At(2) is the last.
        hier.Module().SetSelection(shared);
        // With the view as a second client, the shared selection outlives the hierarchy module and
        // can still be examined after the block.
        shared->SetViewModule(&view);
        EXPECT_EQ(2, hier.Module().GetServedSelections().Count()) << "each once";
        EXPECT_EQ(shared, hier.Module().GetServedSelections().At(2)) << "the latest last";
        EXPECT_NE(0, scene.Root()->GetClientDataCount() + a->GetClientDataCount());
    }
    // A module of the same number finds no record left behind: it makes its own.
    THierModule next;
    // The number must be the same as the destroyed module's, otherwise a record left under the old
    // number would go unnoticed.
    ASSERT_EQ(1, next.Module().GetModuleNumber());
    next.Module().AttachObject(scene.Root());
    for (TSceneNode* node : {scene.Root(), a}) EXPECT_EQ(&next.Module(), &next.Record(node).GetModule());
    // The selection must have dropped its pointer to the destroyed module, or it would be left
    // dangling.
    EXPECT_EQ(nullptr, shared->GetHierarchyModule());
    shared->ReleaseEditingView(); // the last client frees it
}

namespace {

/// The module host's scene hooks, installed as the start-up installs them.
struct TSceneHooksInstalled {
    TSceneHooksInstalled() { InstallModuleSceneHooks(); }
    // Removal sits in the destructor so that the hooks also go when a failed assertion leaves the
    // test early.
    ~TSceneHooksInstalled() { RemoveModuleSceneHooks(); }
};

// Reads the reference count through a balanced AddRef and Release, as Release returns what
// remains. The caller must hold a reference, or the Release would destroy the object.
ULONG CountOf(TAnimatableComponent* native) {
    native->AddRef();
    return native->Release();
}

} // namespace

TEST(HierModuleLifecycle, TheShownSceneStaysWhileTheModuleShowsIt) {
    TSceneHooksInstalled hooks;
    auto* scene = new TScene; // the document's reference
    TGroupNode* root = NewGroupNode();
    root->SetSceneInSubtree(scene);
    scene->SetTreeRoot(root);
    TGroupNode* child = NewGroupNode();
    TTreeItem::InsertChild(root, child);
    // Taken before the module exists, so the test depends on the difference of one and not on how
    // many references the tree itself holds.
    const ULONG before = CountOf(scene);
    {
        THierModule hier;
        hier.Module().AttachObject(root);
        EXPECT_EQ(before + 1, CountOf(scene));
        // The document lets go: the module keeps the scene and its tree.
        scene->Release();
        // From here on `scene` and its nodes are kept only by the module, so they may not be
        // touched after the block closes.
        EXPECT_EQ(root, scene->GetTreeRoot());
        hier.Module().Refresh(root);
        // Finding the child at a corner of its own name box shows that the tree, the records and
        // the hit test still work together.
        EXPECT_EQ(child, hier.Module().FindNodeAt(hier.Record(child).GetNameBox().Corner(0), false));
    } // the module goes and takes the scene with it (the leak check sees anything left)
}

} // namespace HierModuleTestFile
