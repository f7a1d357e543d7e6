/*
 * Tests the scene node class through small trees of groups and boxes: ids, cloning, change
 * messages, client records, link freedoms, placement, behaviours, deformation chains and
 * concurrent matrix computation. A typical test builds nodes on the heap, joins them with
 * TTreeItem::InsertChild, acts on one node, checks what reached its ancestors or descendants, and
 * then disposes of the tree itself. RecordingModule and FlagsObject stand at the far side of two
 * plug-in interfaces, so the tests can see what a node asks of a module and feed it behaviour
 * flags. Tests share the running id counter, the client record drop hook and the list that hook
 * fills, so a test that changes the hook must put the old one back.
 */
#include "scene/TSceneNode.h"

#include "components/ModuleBase.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TDeformerComponent.h"
#include "scene/TGroupNode.h"
#include "scene/TOwningComponentList.h"
#include "scene/TScene.h"
#include "scene/UniqueIds.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene/tests/TimeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace TSceneNodeTestFile {

namespace {

using namespace node_test;

// Half of pi in radians. RotationZ by this angle turns x onto y, which lets several tests state
// their expected vectors as whole numbers.
constexpr float kQuarterTurn = 1.5707964f;

/// A module that makes numbered records on nodes and counts what it deletes.
class RecordingModule final : public ModuleBase {
public:
    // The number decides which entry of a node's client list holds this module's record; the tests
    // also pass a negative one to stand for a module without a number.
    explicit RecordingModule(int16_t number) : ModuleBase(number) {}
    void* NewClientData(TSceneNode* node) override {
        made.push_back(node);
        // The size is read after the push, so the first record is records[1], the seventh
        // records[7], the eighth records[0], and the ninth shares records[1] again. The result is
        // never null, and pointers are distinct for up to eight records per module.
        return &records[made.size() % 8];
    }
    // Only logs the pointer. The records are array elements inside the module, so there is nothing
    // to free, and a node must not use one after the module has gone out of scope.
    void DeleteClientData(void* record) override { deleted.push_back(record); }

    int records[8] = {};
    std::vector<TSceneNode*> made;
    std::vector<void*> deleted;
};

// Kept at namespace scope because the hook lambda that fills it captures nothing. The contents
// outlive a test, so a user has to clear the list first.
std::vector<std::pair<int32_t, void*>> gDroppedClientRecords;

/// A behaviour's plug-in object that answers only its flags.
class FlagsObject final : public IBehaviorFlags {
public:
    explicit FlagsObject(uint32_t flags) : fFlags(flags) {}
    // Answers a single interface id. The output is set to null before the check, so a refused
    // caller is left with null and not with an old pointer.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        if (!(iid == IID_BehaviorFlags)) return E_NOINTERFACE;
        // The caller receives a reference of its own and has to balance it with Release.
        AddRef();
        *object = this;
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        // The count is copied to a local because delete this ends the life of fCount; reading the
        // member for the return value afterwards would touch freed memory.
        const ULONG count = --fCount;
        if (count == 0) delete this;
        return count;
    }
    // The reserved calls all report E_NOTIMPL, which leaves GetFlags as the one call here with a
    // real answer.
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT Reserved11() override { return E_NOTIMPL; }
    uint32_t GetFlags() override { return fFlags; }

private:
    // Starts at one for whoever creates the object, so a creator needs no AddRef, and the object
    // deletes itself once that reference and the later ones are released.
    ULONG fCount = 1;
    uint32_t fFlags;
};

// Compares bytes, not values, so it is stricter than ==: 0.0f and -0.0f differ here. It is meant
// for results that must not have been recomputed or rounded at all.
bool SameBits(const Matrix3& a, const Matrix3& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// Compares the whole object, so padding bytes would count as well. It gives a meaningful answer
// only while AffineMatrix consists of its float members without gaps.
bool SameBits(const AffineMatrix& a, const AffineMatrix& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Identity and change reports --------------------------------------------------------------------

TEST(TSceneNode, ConsecutiveNodesGetConsecutiveIdsSharedWithMasters) {
    // With the first group at id n, the box gets n+1, the id taken directly n+2, the third node
    // n+3 and the later clone n+4. Creating any other node or taking an id in between would shift
    // these and fail the test.
    auto* first = NewGroupNode();
    auto* second = new BoxObject;
    const uint32_t masterId = TakeNextUniqueId(); // what a master made now would take
    auto* third = NewGroupNode();
    EXPECT_EQ(first->GetNodeId() + 1, second->GetNodeId());
    EXPECT_EQ(second->GetNodeId() + 1, masterId);
    EXPECT_EQ(masterId + 1, third->GetNodeId());

    TTreeItem* copy = second->Clone(1, nullptr);
    EXPECT_EQ(third->GetNodeId() + 1, static_cast<TSceneNode*>(copy)->GetNodeId()) << "a clone is a new node";
    copy->Dispose(nullptr);
    first->Dispose(nullptr);
    second->Dispose(nullptr);
    third->Dispose(nullptr);
}

TEST(TSceneNode, CloneTreeCopiesTheSubtreeInItsOrderAndLeavesTheSourceAlone) {
    // root { a { a1 a2 } b c }
    auto* root = NewGroupNode();
    auto* a = NewGroupNode();
    auto* a1 = new BoxObject;
    auto* a2 = new BoxObject;
    auto* b = new BoxObject;
    auto* c = new BoxObject;
    TTreeItem::InsertChild(root, a);
    TTreeItem::InsertChild(a, a1);
    TTreeItem::InsertChild(a, a2);
    TTreeItem::InsertChild(root, b);
    TTreeItem::InsertChild(root, c);
    // Listed in pre-order, the order in which the walk below visits nodes. Index i therefore means
    // the same node in source, names, copied and both parent lists.
    const std::vector<TSceneNode*> source{root, a, a1, a2, b, c};
    const char* const names[] = {"root", "a", "a1", "a2", "b", "c"};
    for (size_t i = 0; i < source.size(); ++i) {
        TString31 name;
        name.SetText(names[i]);
        source[i]->SetName(name);
    }
    // Returns two parallel lists: the nodes, each before its children and siblings from first to
    // last, and the parent of each. The inner visitor is a std::function because it has to call
    // itself by name.
    auto walk = [](TSceneNode* top) {
        std::vector<TSceneNode*> order;
        std::vector<TSceneNode*> parents;
        std::function<void(TSceneNode*)> visit = [&](TSceneNode* node) {
            order.push_back(node);
            parents.push_back(static_cast<TSceneNode*>(node->Parent()));
            for (TTreeItem* child = node->FirstChild(); child; child = child->NextSibling())
                visit(static_cast<TSceneNode*>(child));
        };
        visit(top);
        return std::make_pair(order, parents);
    };

    TMasterMap masters;
    TSceneNode* clone = TSceneNode::CloneTree(root, 1, &masters, nullptr);
    EXPECT_EQ(nullptr, clone->Parent()) << "the clone is not attached";
    const auto [copied, copiedParents] = walk(clone);
    const auto [original, originalParents] = walk(root);
    EXPECT_EQ(source, original) << "the source tree is unchanged";
    // Must stop the test on a mismatch, since the loop below indexes copied by the source's size.
    ASSERT_EQ(source.size(), copied.size());
    for (size_t i = 0; i < source.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(source[i], copied[i]);
        TString255 name;
        copied[i]->GetName(name);
        EXPECT_EQ(std::string(names[i]), std::string(name.GetText())) << "in the source's order";
        EXPECT_LT(source[i]->GetNodeId(), copied[i]->GetNodeId()) << "each copy is a new node";
        // The copy's parent is the copy of the source's parent, at the same place.
        const auto at = std::find(source.begin(), source.end(), originalParents[i]);
        // Maps a source parent to its copy by position. For a1 at index 2 the parent a is at index
        // 1, so the copy's parent must be copied[1]. The root's parent is null and not in source,
        // so its copy must have a null parent too.
        EXPECT_EQ(at == source.end() ? nullptr : copied[at - source.begin()], copiedParents[i]);
    }
    // The clone was never attached, so it is a second tree that disposing of the root would not
    // reach.
    TTreeItem::DisposeSubtree(clone, nullptr);
    TTreeItem::DisposeSubtree(root, nullptr);
}

TEST(TSceneNode, NameChangesAlwaysPostButAnUnchangedViewMaskPostsNothing) {
    MessageRecorder recorder;
    auto* node = new BoxObject;
    TString255 name;
    name.SetText("Lamp");
    node->SetName(name);
    // Sets the same name again: SetName does not compare with the old value, so this call posts a
    // second message.
    node->SetName(name);
    EXPECT_EQ(2, recorder.Count(ChangeMessage::kNodeNameChanged));
    EXPECT_EQ(node, recorder.messages.back().data);

    node->SetShown(-1);
    EXPECT_EQ(0, recorder.Count(ChangeMessage::kViewMaskChanged)) << "the mask was already -1";
    node->SetShown(2);
    EXPECT_EQ(1, recorder.Count(ChangeMessage::kViewMaskChanged));
    node->Dispose(nullptr);
}

// Sends one message from the bottom of a chain of three boxes and reads the boxes' freed counters
// to see how far it travelled up.
TEST(TSceneNode, GeometryMessagesFreeTheCachedDataOfEveryAncestor) {
    struct Case {
        uint32_t message;
        bool freesAncestors;
    };
    const Case cases[] = {{ChangeMessage::kNodeGeometryChanged, true},
                          {ChangeMessage::kGroupClosed, true},
                          {ChangeMessage::kDisplayedGeometryChanged, true},
                          {ChangeMessage::kAnimatedValueUpdated, false},
                          {ChangeMessage::kNodeNameChanged, false}};
    for (const Case& c : cases) {
        auto* root = new BoxObject;
        auto* middle = new BoxObject;
        auto* leaf = new BoxObject;
        TTreeItem::InsertChild(root, middle);
        TTreeItem::InsertChild(middle, leaf);
        // Building the tree may itself free cached data, so the counters are zeroed here to leave
        // only the effect of the message under test.
        root->freed = middle->freed = leaf->freed = 0;
        leaf->Changed(c.message);
        // Exactly one release per node is expected, the sending leaf included, so a path that
        // freed an ancestor twice would fail as well. The last two messages must leave even the
        // leaf's own data in place.
        const int expected = c.freesAncestors ? 1 : 0;
        EXPECT_EQ(expected, root->freed) << std::hex << c.message;
        EXPECT_EQ(expected, middle->freed) << std::hex << c.message;
        EXPECT_EQ(expected, leaf->freed) << std::hex << c.message;
        DisposeTree(root);
    }
}

TEST(TSceneNode, CopyIntoItselfChangesNothingAndCopyTakesNameFlagsAndPlacement) {
    MessageRecorder recorder;
    auto* source = new BoxObject;
    TString255 name;
    name.SetText("Chair");
    source->SetName(name);
    source->SetVisible(false);
    source->SetCastsShadows(false);
    source->SetPosition({1, 2, 3});
    source->SetCopyFlag(7);
    // Taken after the setters, which post messages of their own, so any growth can only come from
    // the copy.
    const size_t before = recorder.messages.size();
    source->CopyFrom(source);
    EXPECT_EQ(before, recorder.messages.size()) << "a copy into itself reports nothing";

    auto* target = new BoxObject;
    // Mind the direction: the object the method is called on is read, and the argument is written.
    // The checks below find the name, flags and position in target.
    source->CopyFrom(target);
    TString255 copied;
    target->GetName(copied);
    EXPECT_STREQ("Chair", copied.GetText());
    EXPECT_FALSE(target->IsVisible());
    EXPECT_FALSE(target->CastsShadows());
    EXPECT_EQ(7, target->GetCopyFlag());
    ExpectVectorNear({1, 2, 3}, target->GetPosition());
    EXPECT_NE(source->GetLocalTransform(), target->GetLocalTransform())
        << "the transform is cloned, not shared";
    // Counts from the start of the test, so it also shows that the setters on source, SetPosition
    // included, posted no message of this kind.
    EXPECT_EQ(1, recorder.Count(ChangeMessage::kNodeGeometryChanged))
        << "the target's subtree is invalidated";
    source->Dispose(nullptr);
    target->Dispose(nullptr);
}

TEST(TSceneNode, VisibilityInTreeFollowsGroupAncestorsOnly) {
    auto* group = NewGroupNode();
    auto* object = new BoxObject;
    auto* leaf = new BoxObject;
    TTreeItem::InsertChild(group, object);
    TTreeItem::InsertChild(object, leaf);
    EXPECT_TRUE(leaf->IsVisibleInTree());
    object->SetVisible(false);
    EXPECT_TRUE(leaf->IsVisibleInTree()) << "an object ancestor's visibility does not count";
    // The object stays hidden from the step before; only this change to the group turns the leaf's
    // answer to false.
    group->SetVisible(false);
    EXPECT_FALSE(leaf->IsVisibleInTree());
    DisposeTree(group);
}

TEST(TSceneNode, InsertionMovesTheSubtreeIntoTheParentsScene) {
    TScene scene;
    auto* root = NewGroupNode();
    root->SetScene(&scene);
    scene.SetTreeRoot(root);
    auto* group = NewGroupNode();
    auto* leaf = new BoxObject;
    // The leaf joins the group while the group is still outside any scene, so the later insertion
    // has to pass the scene down to a node it does not handle directly.
    TTreeItem::InsertChild(group, leaf);
    EXPECT_FALSE(leaf->IsInScene());

    TTreeItem::InsertChild(root, group);
    EXPECT_EQ(&scene, group->GetScene());
    EXPECT_EQ(&scene, leaf->GetScene());
    EXPECT_TRUE(root->IsInScene()) << "the tree root counts as in its scene";
    EXPECT_TRUE(leaf->IsInScene());

    // Removal takes the subtree out of the tree the scene disposes of, which makes the test
    // responsible for it again. The root stays with the scene and must not be disposed of here.
    TTreeItem::Remove(group);
    EXPECT_FALSE(leaf->IsInScene());
    DisposeTree(group); // the scene disposes its own tree
}

TEST(TSceneNode, OpenRootIsTheFirstAncestorThatIsNotOpen) {
    auto* top = NewGroupNode();
    auto* closed = NewGroupNode();
    auto* open = NewGroupNode();
    auto* leaf = new BoxObject;
    TTreeItem::InsertChild(top, closed);
    TTreeItem::InsertChild(closed, open);
    TTreeItem::InsertChild(open, leaf);
    // New groups count as open, so the search from the leaf passes open, closed and top and,
    // finding none that is shut, returns the last one. Once closed is shut, the search ends there.
    // The top has no ancestor to look at and gives null.
    EXPECT_EQ(top, leaf->GetOpenRoot()) << "every ancestor open: the topmost";
    closed->SetOpenFlag(false);
    EXPECT_EQ(closed, leaf->GetOpenRoot());
    EXPECT_EQ(nullptr, top->GetOpenRoot());
    DisposeTree(top);
}

// Client records ------------------------------------------------------------------------------

TEST(TSceneNode, ClientRecordsAreMadeOnceAtTheModulesNumber) {
    RecordingModule module(3);
    auto* node = new BoxObject;
    // The first request makes the record and the second one below must find it, which is why made
    // still has a single entry. Entries count from one, so number 3 gives a list of exactly three
    // with the first two empty.
    void* record = node->GetClientData(&module);
    EXPECT_NE(nullptr, record);
    EXPECT_EQ(3, node->GetClientDataCount()) << "the list grew with empty entries up to the number";
    EXPECT_EQ(record, node->GetClientData(&module));
    EXPECT_EQ(1u, module.made.size());
    EXPECT_EQ(nullptr, node->GetClientData(nullptr));
    RecordingModule unnumbered(-2);
    EXPECT_EQ(nullptr, node->GetClientData(&unnumbered)) << "modules without a number keep no records";
    EXPECT_TRUE(unnumbered.made.empty());
    // The record lives inside the module on the stack. Without this step the node would still hold
    // the pointer when it is destroyed and would hand it on.
    node->RemoveClientData(&module);
    node->Dispose(nullptr);
}

TEST(TSceneNode, RemovingClientRecordsReachesTheWholeSubtree) {
    RecordingModule module(1);
    auto* root = NewGroupNode();
    auto* child = new BoxObject;
    auto* grandchild = new BoxObject;
    TTreeItem::InsertChild(root, child);
    TTreeItem::InsertChild(child, grandchild);
    // The child between the two is left without a record, so the removal has to carry on below a
    // node that has nothing to remove.
    root->GetClientData(&module);
    grandchild->GetClientData(&module);
    root->RemoveClientData(&module);
    EXPECT_EQ(2u, module.deleted.size());
    EXPECT_EQ(1u, module.made.size() - 1) << "two records were made";
    // The entry was emptied by the removal, so this request cannot find the old record and asks
    // the module for a third one.
    grandchild->GetClientData(&module);
    EXPECT_EQ(3u, module.made.size()) << "a removed record is made anew";
    root->RemoveClientData(&module);
    DisposeTree(root);
}

TEST(TSceneNode, ADestroyedNodeHandsItsRecordsToTheDocumentManager) {
    gDroppedClientRecords.clear();
    // Setting a hook returns the one it replaces, which is kept so that it can be put back.
    const ClientRecordDropHook previous = SetClientRecordDropHook([](int32_t number, void* record) {
        gDroppedClientRecords.push_back({number, record});
    });
    RecordingModule module(2);
    auto* node = new BoxObject;
    void* record = node->GetClientData(&module);
    node->Dispose(nullptr);
    // Restored before the first ASSERT, because a failing ASSERT leaves the test at once and would
    // otherwise leave this hook in place for the tests that follow.
    SetClientRecordDropHook(previous);
    ASSERT_EQ(1u, gDroppedClientRecords.size()) << "the empty entry 1 is not handed on";
    EXPECT_EQ(2, gDroppedClientRecords[0].first);
    EXPECT_EQ(record, gDroppedClientRecords[0].second);
}

// Freedoms ------------------------------------------------------------------------------------

TEST(TSceneNode, FreedomListRunsFromTheNodeOutwardAlongItsLinks) {
    auto* root = NewGroupNode();
    auto* upper = new BoxObject;
    auto* lower = new BoxObject;
    TTreeItem::InsertChild(root, upper);
    TTreeItem::InsertChild(upper, lower);
    // The links have three and two freedoms, so lower sees 2 of its own followed by 3 from upper,
    // five in all. The root has no link and adds none.
    auto* upperLink = new FixedLink(3);
    auto* lowerLink = new FixedLink(2);
    upper->SetLink(upperLink);
    lower->SetLink(lowerLink);
    ASSERT_EQ(5, lower->GetFreedomCount());
    const struct {
        int16_t index;
        TLinkComponent* link;
        TSceneNode* node;
    } expected[] = {{1, lowerLink, lower},
                    {2, lowerLink, lower},
                    {1, upperLink, upper},
                    {2, upperLink, upper},
                    {3, upperLink, upper}};
    for (int i = 0; i < 5; ++i) {
        // Entries are asked for from one, while the expected table counts from zero. The index
        // inside an entry starts again at 1 for each link, so it does not equal the position in
        // the list.
        const TFreedomEntry* entry = lower->GetFreedomEntry(i + 1);
        EXPECT_EQ(expected[i].index, entry->index) << i;
        EXPECT_EQ(expected[i].link, entry->link) << i;
        EXPECT_EQ(expected[i].node, entry->node) << i;
    }
    EXPECT_EQ(3, upper->GetFreedomCount());
    EXPECT_EQ(0, root->GetFreedomCount());

    // Changes upper only, yet the list lower has already built must drop from five entries to the
    // two of its own link.
    upper->SetLink(nullptr);
    EXPECT_EQ(2, lower->GetFreedomCount()) << "removing a link rebuilds the lists below";
    DisposeTree(root);
}

// Placement -------------------------------------------------------------------------------------

TEST(TSceneNode, AChildOfAnObjectKeepsItsSizeWhileAChildOfAGroupDoubles) {
    struct Case {
        TSceneNode* parent;
        float expectedExtent;
    };
    auto* object = new BoxObject;
    auto* group = NewGroupNode();
    // Both parents have scale 2 and position x 10, and the child sits at x 1. Under the object the
    // child keeps extent 1 and lands at 10 + 2/2 = 11; under the group it gets extent 2 and lands
    // at 10 + 2 = 12. The object's scale thus reaches neither the child's size nor its offset.
    const Case cases[] = {{object, 1}, {group, 2}};
    for (const Case& c : cases) {
        c.parent->SetScale(2);
        c.parent->SetPosition({10, 0, 0});
        auto* child = new BoxObject;
        child->SetPosition({1, 0, 0});
        TTreeItem::InsertChild(c.parent, child);
        const AffineMatrix& global = child->GetGlobalMatrix();
        const Vector3 unitX = global.TransformVector({1, 0, 0});
        EXPECT_FLOAT_EQ(c.expectedExtent, unitX.x) << "parent kind " << c.parent->GetKind();
        // The child's position is placed by the parent's full transform either way.
        ExpectVectorNear({10 + 2 * 1.0f / (c.parent->GetKind() == kObjectNodeKind ? 2 : 1), 0, 0},
                         global.TransformPoint({0, 0, 0}));
    }
    DisposeTree(object);
    DisposeTree(group);
}

TEST(TSceneNode, ComputingAGrandchildReopensInvalidationOfItsAncestors) {
    auto* root = NewGroupNode();
    auto* middle = NewGroupNode();
    auto* leaf = new BoxObject;
    TTreeItem::InsertChild(root, middle);
    TTreeItem::InsertChild(middle, leaf);

    root->SetPosition({1, 0, 0});
    EXPECT_FLOAT_EQ(1, leaf->GetGlobalMatrix().translation.x);
    // The first move left the ancestors marked as invalid below; computing the leaf cleared the
    // marks, so this move must reach the leaf again.
    root->SetPosition({5, 0, 0});
    EXPECT_FLOAT_EQ(5, leaf->GetGlobalMatrix().translation.x);
    // Two moves without a read in between: the root is moved while middle's change is still
    // pending. The leaf must then show both, x 7 from the root and y 2 from middle.
    middle->SetPosition({0, 2, 0});
    root->SetPosition({7, 0, 0});
    ExpectVectorNear({7, 2, 0}, leaf->GetGlobalMatrix().translation);
    DisposeTree(root);
}

TEST(TSceneNode, InverseGlobalMatrixUndoesTheGlobalMatrix) {
    auto* group = NewGroupNode();
    auto* node = new BoxObject;
    TTreeItem::InsertChild(group, node);
    group->SetMatrix(RotationZ(0.3f));
    group->SetScale(1.5f);
    node->SetPosition({2, -1, 4});
    // Unequal axis scales together with the group's rotation and scale mean that a transposed
    // rotation would not do as the inverse; the scales have to be undone as well.
    node->SetAxisScale({2, 1, 0.5f});
    const Vector3 p{0.25f, -3, 7};
    ExpectVectorNear(
        p, node->GetInverseGlobalMatrix().TransformPoint(node->GetGlobalMatrix().TransformPoint(p)));
    DisposeTree(group);
}

TEST(TSceneNode, GlobalTransformSeparatesRotationFromTheNodesAxisScale) {
    auto* group = NewGroupNode();
    auto* node = new BoxObject;
    TTreeItem::InsertChild(group, node);
    group->SetScale(3);
    // The three parts must come back separately: the matrix as a pure quarter turn, the uniform
    // scale as the group's 3 times the node's 1, and the axis scale as {2, 1, 1}, not folded into
    // the matrix.
    node->SetMatrix(RotationZ(kQuarterTurn));
    node->SetAxisScale({2, 1, 1});
    TTransform global;
    node->GetGlobalTransform(global);
    const Matrix3 expected = RotationZ(kQuarterTurn);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(expected.m[i], global.GetMatrix().m[i], 1e-5f) << i;
    EXPECT_NEAR(3, global.GetScale(), 1e-5f);
    ExpectVectorNear({2, 1, 1}, global.GetAxisScale());
    DisposeTree(group);
}

// Converting a rotation to global space and back through a rotated parent rounds. Equal bits
// therefore show that an unchanged global rotation leaves the local matrix untouched, so repeated
// moves cannot make it drift.
TEST(TSceneNode, SettingTheSameGlobalRotationLeavesTheLocalMatrixBitIdentical) {
    auto* group = NewGroupNode();
    auto* node = new BoxObject;
    TTreeItem::InsertChild(group, node);
    group->SetMatrix(RotationX(0.7f));
    group->SetScale(1.25f);
    group->SetPosition({3, 4, 5});
    node->SetMatrix(MultiplyMatrix3(RotationZ(0.4f), RotationX(-1.1f)));
    node->SetHotPoint({0.5f, 0, 0});
    const Matrix3 before = node->GetLocalTransform()->GetMatrix();

    TTransform global;
    node->GetGlobalTransform(global);
    const Vector3 hotPointBefore = node->GetGlobalMatrix().TransformPoint(node->GetHotPoint());
    // Only the position changes; the rotation handed back is exactly what GetGlobalTransform
    // returned, which the bit comparison relies on.
    global.SetPosition(AddVector3(global.GetPosition(), {1, 2, 3}));
    node->SetGlobalTransform(global, 0);

    EXPECT_TRUE(SameBits(before, node->GetLocalTransform()->GetMatrix()));
    ExpectVectorNear({0.5f, 0, 0}, node->GetHotPoint());
    ExpectVectorNear(AddVector3(hotPointBefore, {1, 2, 3}),
                     node->GetGlobalMatrix().TransformPoint(node->GetHotPoint()), 1e-3f);
    DisposeTree(group);
}

// Sets a placement under a rotated, scaled and moved parent and reads it back. The parent's part
// has to be divided out: for a global scale of 3 under a group scale of 2, the node's own scale
// must become 1.5.
TEST(TSceneNode, SettingAGlobalTransformPlacesTheNodeThere) {
    auto* group = NewGroupNode();
    auto* node = new BoxObject;
    TTreeItem::InsertChild(group, node);
    group->SetMatrix(RotationZ(0.5f));
    group->SetScale(2);
    group->SetPosition({1, 1, 1});
    TTransform wanted;
    wanted.SetMatrix(RotationX(0.3f));
    wanted.SetPosition({-4, 2, 9});
    wanted.SetScale(3);
    node->SetGlobalTransform(wanted, 0);
    TTransform global;
    node->GetGlobalTransform(global);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(wanted.GetMatrix().m[i], global.GetMatrix().m[i], 1e-4f) << i;
    ExpectVectorNear({-4, 2, 9}, global.GetPosition(), 1e-3f);
    EXPECT_NEAR(3, global.GetScale(), 1e-4f);
    DisposeTree(group);
}

TEST(TSceneNode, TranslateGlobalMovesAlongGlobalAxesUnderARotatedParent) {
    auto* group = NewGroupNode();
    auto* node = new BoxObject;
    TTreeItem::InsertChild(group, node);
    // A global step of 3 along y is a step along the group's own x here, and the group's scale of
    // 2 halves it, so the local position has to change by {1.5, 0, 0}. Adding the offset to the
    // local position unchanged would fail.
    group->SetMatrix(RotationZ(kQuarterTurn));
    group->SetScale(2);
    const Vector3 before = node->GetGlobalMatrix().translation;
    node->TranslateGlobal({0, 3, 0});
    ExpectVectorNear(AddVector3(before, {0, 3, 0}), node->GetGlobalMatrix().translation);
    DisposeTree(group);
}

// The factor on an axis is the new distance between handle and anchor over the old one: a drag of
// 2 gives (2 + 2) / 2 = 2. A drag of 1000 gives 501 and is held at 16; a drag of -1000 gives -499
// and is held at 1/16, so dragging past the anchor does not mirror the node.
TEST(TSceneNode, DragScalingKeepsTheAnchorAndNeverScalesMoreThanSixteenfold) {
    struct Case {
        Vector3 drag;
        Vector3 expectedAxisScale;
    };
    // Anchor at the minimum corner, handle at the maximum: the handle is 2 units from it.
    const Case cases[] = {
        {{2, 0, 0}, {2, 1, 1}}, {{0, 0, 1000}, {1, 1, 16}}, {{-1000, 0, 0}, {1.0f / 16, 1, 1}}};
    for (const Case& c : cases) {
        auto* node = new BoxObject;
        node->SetPosition({5, 0, 0});
        const Vector3 anchor{-1, -1, -1}, handle{1, 1, 1};
        // Measured before the drag, because scaling alone would move it: at position 5 the
        // anchor's x goes from 5 - 1 = 4 to 5 - 2 = 3 when the scale doubles. The node's position
        // has to shift by 1 to hold the corner still.
        const Vector3 anchorBefore = node->GetGlobalMatrix().TransformPoint(anchor);
        node->ScaleByDrag(anchor, handle, c.drag);
        ExpectVectorNear(c.expectedAxisScale, node->GetAxisScale());
        ExpectVectorNear(anchorBefore, node->GetGlobalMatrix().TransformPoint(anchor));
        node->Dispose(nullptr);
    }
}

TEST(TSceneNode, UniformDragScalingKeepsTheAnchorAndClamps) {
    struct Case {
        Vector3 drag;
        float expectedScale;
    };
    // Anchor and handle are 2 apart along x, so a drag of 2 doubles the single scale: (2 + 2) / 2.
    // The other two drags run into the limits of 16 and 1/16.
    const Case cases[] = {{{2, 0, 0}, 2}, {{1000, 1000, 1000}, 16}, {{-1000, 0, 0}, 1.0f / 16}};
    for (const Case& c : cases) {
        auto* node = new BoxObject;
        const Vector3 anchor{-1, 0, 0}, handle{1, 0, 0};
        const Vector3 anchorBefore = node->GetGlobalMatrix().TransformPoint(anchor);
        node->ScaleUniformByDrag(anchor, handle, c.drag);
        EXPECT_NEAR(c.expectedScale, node->GetScale(), 1e-5f);
        ExpectVectorNear(anchorBefore, node->GetGlobalMatrix().TransformPoint(anchor));
        node->Dispose(nullptr);
    }
}

TEST(TSceneNode, AlignmentValuesSelectCornersCentreAndHotPointPerAxis) {
    auto* node = new BoxObject({{0, 0, 0}, {2, 4, 6}});
    node->SetPosition({10, 20, 30});
    node->SetHotPoint({1, 1, 1});
    // One code per axis: 0 takes the minimum (x 9), 2 the centre (y 21), and 3 both ends, with the
    // minimum in values and the maximum in second (z 29 and 35).
    const int32_t codes[3] = {0, 2, 3};
    // Filled with a number far outside the box's extent, so an entry the call did not write can be
    // told apart.
    float values[3] = {-99, -99, -99}, second[3] = {-99, -99, -99};
    node->GetAlignmentValues(codes, nullptr, values, second);
    // Hot point (1, 1, 1) sits at the position: the box spans 9..11, 19..23, 29..35.
    EXPECT_FLOAT_EQ(9, values[0]);
    EXPECT_FLOAT_EQ(21, values[1]);
    EXPECT_FLOAT_EQ(29, values[2]);
    EXPECT_FLOAT_EQ(35, second[2]);
    EXPECT_FLOAT_EQ(-99, second[0]) << "only code 3 writes the second values";
    // Code 4 takes the hot point (x 10) and code 1 the maximum (y 23). Code 9 matches nothing, so
    // z keeps the 29 from the call above; the array must not be reset in between.
    const int32_t hot[3] = {4, 1, 9};
    node->GetAlignmentValues(hot, nullptr, values, second);
    EXPECT_FLOAT_EQ(10, values[0]);
    EXPECT_FLOAT_EQ(23, values[1]);
    EXPECT_FLOAT_EQ(29, values[2]) << "an unknown code leaves the value";
    node->Dispose(nullptr);
}

TEST(TSceneNode, LinkedTransformAppliesTheLinkRotationFirstAndItsOffsetAlongLocalAxes) {
    auto* group = NewGroupNode();
    auto* node = new BoxObject;
    TTreeItem::InsertChild(group, node);
    node->SetMatrix(RotationZ(kQuarterTurn));
    node->SetScale(2);
    node->SetPosition({1, 0, 0});
    node->SetLink(new FixedLink(1, RotationX(kQuarterTurn), {1, 0, 0}));
    const TTransform* linked = node->GetLinkedTransform();
    // The link's rotation is the second factor, so it acts on a point before the node's own
    // rotation. The two turn about different axes and do not commute, so the swapped product would
    // not pass.
    const Matrix3 expected = MultiplyMatrix3(RotationZ(kQuarterTurn), RotationX(kQuarterTurn));
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(expected.m[i], linked->GetMatrix().m[i], 1e-6f) << i;
    {
        SCOPED_TRACE("offset (1,0,0) turned to y and scaled by 2");
        ExpectVectorNear({1, 2, 0}, linked->GetPosition());
    }
    ExpectVectorNear({1, 2, 0}, node->GetGlobalMatrix().translation);
    DisposeTree(group);
}

TEST(TSceneNode, AttachingAndRemovingALinkInPlaceKeepsTheGlobalPlacement) {
    auto* group = NewGroupNode();
    auto* node = new BoxObject;
    TTreeItem::InsertChild(group, node);
    node->SetMatrix(RotationZ(0.2f));
    node->SetPosition({3, 1, 0});
    // Copied by value, since GetGlobalMatrix returns a reference and the placement behind it is
    // recomputed as the link comes and goes.
    const AffineMatrix before = node->GetGlobalMatrix();

    // A link on the stack works only because AttachLinkInPlace keeps a clone. Passing its address
    // to a call that keeps the pointer would leave the node with a dangling link.
    FixedLink link(2, RotationX(0.5f), {0, 1, 2});
    node->AttachLinkInPlace(&link);
    ASSERT_NE(nullptr, node->GetLink());
    EXPECT_NE(&link, node->GetLink()) << "the node keeps a clone";
    EXPECT_EQ(2, node->GetFreedomCount());
    const AffineMatrix linked = node->GetGlobalMatrix();
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(before.matrix.m[i], linked.matrix.m[i], 1e-5f) << i;
    ExpectVectorNear(before.translation, linked.translation);

    // The removed link passes to the caller, who has to release it, as happens at the end of this
    // test. The node's own transform takes over the link's part, so the global placement stays
    // where it was.
    TLinkComponent* removed = node->RemoveLink();
    ASSERT_NE(nullptr, removed);
    EXPECT_EQ(nullptr, node->GetLink());
    const AffineMatrix after = node->GetGlobalMatrix();
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(before.matrix.m[i], after.matrix.m[i], 1e-5f) << i;
    ExpectVectorNear(before.translation, after.translation);
    removed->Release();
    DisposeTree(group);
}

TEST(TSceneNode, BehavioursThatOwnTheTransformRefuseLocalEditsAtOtherTimesThanZero) {
    TScene scene;
    time_test::InstallKeptTime(*scene.GetTimeManager());
    auto* node = new BoxObject;
    // The node is told its scene but not inserted in the scene's tree, so the test disposes of it,
    // and does so while the scene is still alive.
    node->SetScene(&scene);
    auto* behavior = new TBehaviorComponent;
    behavior->SetPlugInObject(new FlagsObject(kBehaviorOwnsTransform));
    node->AddBehavior(behavior);
    EXPECT_EQ(kBehaviorOwnsTransform, node->GetBehaviorFlags());

    // Away from time zero the edit below is dropped without an error and the position stays at the
    // origin. The same call at time 0 takes effect.
    scene.SetTime(1800);
    node->SetPosition({1, 0, 0});
    ExpectVectorNear({0, 0, 0}, node->GetPosition());
    scene.SetTime(0);
    node->SetPosition({1, 0, 0});
    ExpectVectorNear({1, 0, 0}, node->GetPosition());
    node->Dispose(nullptr);
}

TEST(TSceneNode, SetBehaviorsKeepsWhatItFindsByIdentityClonesTheRestAndKeepsAnEmptyList) {
    auto* node = new BoxObject;
    auto* kept = new TBehaviorComponent;
    auto* dropped = new TBehaviorComponent;
    node->AddBehavior(kept);
    node->AddBehavior(dropped);

    auto* list = new TBehaviorList;
    auto* fresh = new TBehaviorComponent;
    list->Append(fresh);
    // The list holds a clone of kept, a different pointer with the same serial number. The match
    // therefore has to go by serial number for the node to recognise it.
    list->Append(static_cast<TPluginDataComponent*>(kept->Clone()));
    node->SetBehaviors(list);
    TBehaviorList* behaviors = node->GetBehaviors();
    ASSERT_NE(nullptr, behaviors);
    ASSERT_EQ(2, behaviors->Count());
    EXPECT_NE(fresh, behaviors->ItemAt(1)) << "the node keeps its own clone";
    EXPECT_EQ(fresh->GetSerialNumber(), behaviors->ItemAt(1)->GetSerialNumber());
    // The node's list follows the order of the given one, so kept moves from first to second
    // place. The component dropped is not in the given list and so is gone from the node's.
    EXPECT_EQ(kept, behaviors->ItemAt(2)) << "found by identity, kept and moved";
    EXPECT_EQ(2, list->Count()) << "the given list stays the caller's";

    auto* empty = new TBehaviorList;
    // Empty and null mean different things: an empty list leaves the node with a list of zero
    // behaviours, while null takes the list away.
    node->SetBehaviors(empty);
    ASSERT_NE(nullptr, node->GetBehaviors()) << "an empty list, not none";
    EXPECT_EQ(0, node->GetBehaviors()->Count());
    node->SetBehaviors(nullptr);
    EXPECT_EQ(nullptr, node->GetBehaviors());

    // SetBehaviors takes over neither list, so the test destroys both.
    list->DeletingDestructor(1);
    empty->DeletingDestructor(1);
    node->Dispose(nullptr);
}

// Deformation chain -----------------------------------------------------------------------------

TEST(TSceneNode, DeformationChainPutsAffineStepsBetweenDeformersAndEndsInTheNodesSpace) {
    auto* group = NewGroupNode();
    auto* node = new BoxObject;
    TTreeItem::InsertChild(group, node);
    // Without a deformer on the node or the group there is no chain at all, not an empty one;
    // callers have to allow for null.
    EXPECT_EQ(nullptr, node->GetDeformationChain()) << "nothing deforms the node";

    group->SetPosition({0, 0, 5});
    node->SetPosition({1, 0, 0});
    auto* own = new TDeformerComponent;
    auto* groups = new TDeformerComponent;
    node->SetDeformer(own);
    group->SetDeformer(groups);
    TPointerList* chain = node->GetDeformationChain();
    ASSERT_NE(nullptr, chain);
    // The four steps, counted from one, are the node's own deformer, the move into the group's
    // space, the group's deformer, and the move back into the node's space.
    ASSERT_EQ(4, chain->Count());
    EXPECT_NE(own, chain->At(1)) << "the steps are clones";
    EXPECT_EQ(nullptr, dynamic_cast<TAffineDeformer*>(static_cast<TDeformerComponent*>(chain->At(1))));
    auto* toGroup = dynamic_cast<TAffineDeformer*>(static_cast<TDeformerComponent*>(chain->At(2)));
    ASSERT_NE(nullptr, toGroup);
    {
        SCOPED_TRACE("the node's placement in the group");
        ExpectVectorNear({1, 0, 0}, toGroup->GetAffine().translation);
    }
    // The last step joins the group's placement {0, 0, 5} with the inverse of the node's global
    // translation {1, 0, 5}, which leaves {-1, 0, 0}.
    auto* back = dynamic_cast<TAffineDeformer*>(static_cast<TDeformerComponent*>(chain->At(4)));
    ASSERT_NE(nullptr, back);
    // Group placement then the inverse of the node's global matrix: back to the node's space.
    ExpectVectorNear({-1, 0, 0}, back->GetAffine().translation);
    EXPECT_EQ(chain, node->GetDeformationChain()) << "built once until invalidated";
    DisposeTree(group);
}

// Concurrency -----------------------------------------------------------------------------------

TEST(TSceneNode, EightThreadsComputeTheSamePlacementsAsOne) {
    // Threading has to be switched on before the tree is built and stay on until the end, which
    // the scope object takes care of.
    OSThreadingScope threading;
    ASSERT_TRUE(IsOSThreadingOn()) << "the locks must be real for this test";
    // A chain of groups with objects hanging at every level.
    auto* root = NewGroupNode();
    std::vector<TSceneNode*> leaves;
    TSceneNode* parent = root;
    // Gives 24 nested groups with four leaves each, 96 leaves in all. Rotation, offset and scale
    // vary with the level, so a parent skipped or applied twice would change the result.
    for (int level = 0; level < 24; ++level) {
        auto* group = NewGroupNode();
        group->SetMatrix(RotationZ(0.1f * level));
        group->SetPosition({1, 0.5f * level, -0.25f});
        group->SetScale(level % 3 ? 1.0f : 1.1f);
        TTreeItem::InsertChild(parent, group);
        for (int k = 0; k < 4; ++k) {
            auto* leaf = new BoxObject;
            leaf->SetPosition({float(k), 1, 2});
            leaf->SetMatrix(RotationX(0.3f * k));
            leaf->SetScale(k + 1.0f);
            TTreeItem::InsertChild(group, leaf);
            leaves.push_back(leaf);
        }
        parent = group;
    }

    std::vector<std::thread> threads;
    // Sized in full before the threads start. Each thread writes only to its own row, so the
    // results need no lock and no row is reallocated during the run.
    std::vector<std::vector<AffineMatrix>> seen(8, std::vector<AffineMatrix>(leaves.size()));
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Each thread walks the leaves in its own order, so that chains are shared midway.
            for (size_t i = 0; i < leaves.size(); ++i) {
                // Odd threads run from the deepest leaves back to the first; even ones start 13 *
                // t leaves in and wrap round, thread 2 at 26 and thread 6 at 78. Either way a
                // thread visits each index once, so no slot of its row stays unfilled.
                const size_t index = t % 2 ? leaves.size() - 1 - i : (i + 13 * t) % leaves.size();
                seen[t][index] = leaves[index]->GetGlobalMatrix();
            }
        });
    // All threads must have finished before the tree is invalidated and their rows are read.
    for (std::thread& thread : threads) thread.join();

    // Drops the matrices the threads left cached. Without this the pass below would read their
    // results back and compare them with themselves.
    root->InvalidateTransform();
    for (size_t i = 0; i < leaves.size(); ++i) {
        const AffineMatrix single = leaves[i]->GetGlobalMatrix();
        // No tolerance is allowed: the same operations in the same order give the same bits, so
        // any difference means a thread read a matrix that was half written or out of date.
        for (int t = 0; t < 8; ++t)
            EXPECT_TRUE(SameBits(single, seen[t][i])) << "leaf " << i << " thread " << t;
    }
    DisposeTree(root);
}

} // namespace

}  // namespace TSceneNodeTestFile
