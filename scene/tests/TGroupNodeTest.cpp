/*
 * Checks how a group in the scene tree works out, stores and reuses the box around its children,
 * and what its open state changes. Tests hang objects or other groups under it with InsertChild
 * and ask for the box with GetBoundingBox, which computes it only while the stored one is not
 * valid. An open group is measured by its children, a closed one by its stored box. Trees with
 * children are freed from the root with DisposeTree.
 */
#include "scene/TGroupNode.h"

#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

namespace TGroupNodeTestFile {

namespace {

using namespace node_test;

void ExpectBox(const BBox3& expected, const BBox3& actual, float tolerance = 1e-4f) {
    ExpectVectorNear(expected.minimum, actual.minimum, tolerance);
    ExpectVectorNear(expected.maximum, actual.maximum, tolerance);
}

TEST(TGroupNode, AnEmptyGroupsBoxIsMinusOneToOne) {
    auto* group = NewGroupNode();
    EXPECT_FALSE(group->IsBoxValid());
    // The stored box has to be read before the first request, which replaces this starting value
    // and marks the box valid.
    ExpectBox({{-16, -16, -16}, {16, 16, 16}}, group->GetStoredBox());
    BBox3 box;
    group->GetBoundingBox(box, 0);
    ExpectBox({{-1, -1, -1}, {1, 1, 1}}, box);
    EXPECT_TRUE(group->IsBoxValid());
    group->Dispose(nullptr);
}

TEST(TGroupNode, BoxEnclosesChildrenPlacedInTheGroupsFrame) {
    auto* group = NewGroupNode();
    // The group's own position and scale must not show in the result, which is in the group's
    // frame. Applied by mistake, they would move the box's minimum x from 2 to 104.
    group->SetPosition({100, 0, 0});
    group->SetScale(2);
    auto* object = new BoxObject({{0, 0, 0}, {1, 1, 1}});
    object->SetPosition({3, 0, 0});
    // The object is turned before it is moved. The other way round, the quarter turn would swing
    // the offset of 3 from x to y.
    object->SetMatrix(RotationZ(1.5707964f));
    TTreeItem::InsertChild(group, object);
    BBox3 box;
    group->GetBoundingBox(box, 0);
    // Turned a quarter about z the unit box spans x -1..0 and y 0..1, then it moves by 3 in x.
    ExpectBox({{2, 0, 0}, {3, 1, 1}}, box);
    DisposeTree(group);
}

TEST(TGroupNode, AClosedGroupContributesItsWholeBoxAnOpenOneItsChildren) {
    struct Case {
        bool innerOpen;
        BBox3 expected;
    };
    // Open, the inner group yields its object's box, 4 to 5. Closed, the stored box of -20 to 20
    // stands, though the object inside is far smaller.
    const Case cases[] = {{true, {{4, 4, 4}, {5, 5, 5}}}, {false, {{-20, -20, -20}, {20, 20, 20}}}};
    for (const Case& c : cases) {
        auto* outer = NewGroupNode();
        auto* inner = NewGroupNode();
        auto* object = new BoxObject({{4, 4, 4}, {5, 5, 5}});
        TTreeItem::InsertChild(outer, inner);
        TTreeItem::InsertChild(inner, object);
        inner->SetBox({{-20, -20, -20}, {20, 20, 20}}); // what a closed group stored earlier
        inner->SetOpenFlag(c.innerOpen);
        BBox3 box;
        outer->GetBoundingBox(box, 0);
        ExpectBox(c.expected, box);
        DisposeTree(outer);
    }
}

TEST(TGroupNode, AFlaggedRequestLeavesTheStoredBoxAsComputedWithoutFlags) {
    auto* group = NewGroupNode();
    auto* object = new BoxObject({{0, 0, 0}, {1, 1, 1}});
    TTreeItem::InsertChild(group, object);
    BBox3 flagged;
    // With a flag set the test object adds 100 to its maximum, so the caller gets 1 + 100 = 101.
    // That result must not be stored, or later requests without flags would return it.
    group->GetBoundingBox(flagged, 1);
    EXPECT_FLOAT_EQ(101, flagged.maximum.x) << "the flags reach the children";
    ExpectBox({{0, 0, 0}, {1, 1, 1}}, group->GetStoredBox());
    EXPECT_TRUE(group->IsBoxValid());
    DisposeTree(group);
}

TEST(TGroupNode, TheStoredBoxIsKeptUntilTheGeometryChanges) {
    auto* group = NewGroupNode();
    auto* object = new BoxObject({{0, 0, 0}, {1, 1, 1}});
    TTreeItem::InsertChild(group, object);
    BBox3 box;
    group->GetBoundingBox(box, 0);
    const int requests = object->boxRequests;
    group->GetBoundingBox(box, 0);
    EXPECT_EQ(requests, object->boxRequests) << "a valid box is not recomputed";
    // Changing the object's box alone tells the group nothing; it would go on returning the old
    // box until the invalidation below reaches it.
    object->fBox = {{0, 0, 0}, {3, 3, 3}};
    object->InvalidateSubtree(); // 0x80000010 frees the ancestors' cached data
    group->GetBoundingBox(box, 0);
    ExpectBox({{0, 0, 0}, {3, 3, 3}}, box);
    DisposeTree(group);
}

TEST(TGroupNode, OpeningAnOpenGroupPostsNothingAndClosingPostsOnce) {
    MessageRecorder recorder;
    auto* group = NewGroupNode();
    // A new group is already open, so this call changes nothing and posts nothing.
    group->SetOpen(true);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(kOpenGroupIcon, group->GetIconId());
    group->SetOpen(false);
    // The repeated close finds the group closed, which keeps the message count at 1.
    group->SetOpen(false);
    EXPECT_EQ(1, recorder.Count(ChangeMessage::kGroupClosed));
    EXPECT_EQ(kClosedGroupIcon, group->GetIconId());
    EXPECT_TRUE(group->IsClosedUnit());
    group->SetOpen(true);
    EXPECT_EQ(1, recorder.Count(ChangeMessage::kGroupOpened));
    group->Dispose(nullptr);
}

TEST(TGroupNode, CloneCopiesOpenStateAndBox) {
    auto* group = NewGroupNode();
    // The state and box differ from those of a new group, so a clone that copied nothing would
    // fail the checks.
    group->SetOpenFlag(false);
    group->SetBox({{1, 2, 3}, {4, 5, 6}});
    // The 1 passed here comes back as the copy's flag. The copy is a node of its own and is
    // disposed separately.
    auto* copy = static_cast<TGroupNode*>(group->Clone(1, nullptr));
    EXPECT_FALSE(copy->IsOpen());
    EXPECT_TRUE(copy->IsBoxValid());
    ExpectBox({{1, 2, 3}, {4, 5, 6}}, copy->GetStoredBox());
    EXPECT_EQ(1, copy->GetCopyFlag());
    EXPECT_EQ(kGroupNodeKind, copy->GetKind());
    copy->Dispose(nullptr);
    group->Dispose(nullptr);
}

} // namespace

}  // namespace TGroupNodeTestFile
