/*
 * Checks how scene nodes are placed and walked, using small trees built by hand. The first tests
 * read global positions, either by stepping an iterator over the tree or by asking a group for its
 * instance list, which stays held until it is released. The scope tests re-express a node's
 * placement relative to a reference transform and check what the node holds once the scope ends.
 * The last test follows a group's cached ray grid from first use to release. Trees are disposed by
 * hand at the end of a test.
 */
#include "scene/NodePlacement.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TGroupNode.h"
#include "scene/TScene.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace NodePlacementTestFile {

namespace {

using namespace node_test;

struct Found {
    TObjectNode* object;
    Vector3 origin;
};

// Next() has to succeed before the getters are read, and results keep visiting order, which lets
// callers check them by index.
std::vector<Found> WalkInstances(TSceneNode* root) {
    std::vector<Found> found;
    TInstanceIterator it(root);
    while (it.Next()) found.push_back({it.GetObject(), it.GetGlobalMatrix().translation});
    return found;
}

TEST(TInstanceIterator, ReturnsVisibleShownObjectsAndEntersSceneInstances) {
    // The instanced scene: one object at x = 1 below its root.
    TScene instanced;
    auto* otherRoot = NewGroupNode();
    auto* inside = new BoxObject;
    inside->SetPosition({1, 0, 0});
    TTreeItem::InsertChild(otherRoot, inside);
    instanced.SetTreeRoot(otherRoot);

    auto* root = NewGroupNode();
    auto* shown = new BoxObject;
    auto* hidden = new BoxObject;
    // Visibility and the shown value are set separately, so each gets its own object; either one
    // alone must keep an object out of the walk.
    auto* unshown = new BoxObject;
    auto* hiddenGroup = NewGroupNode();
    // Left visible itself, so only its parent's hidden state can exclude it.
    auto* underHiddenGroup = new BoxObject;
    auto* instance = new TSceneInstance;
    hidden->SetVisible(false);
    unshown->SetShown(0);
    hiddenGroup->SetVisible(false);
    instance->SetInstancedScene(&instanced);
    instance->SetPosition({0, 10, 0});
    for (TSceneNode* child : {static_cast<TSceneNode*>(shown), static_cast<TSceneNode*>(hidden),
                              static_cast<TSceneNode*>(unshown), static_cast<TSceneNode*>(hiddenGroup),
                              static_cast<TSceneNode*>(instance)})
        TTreeItem::InsertChild(root, child);
    TTreeItem::InsertChild(hiddenGroup, underHiddenGroup);

    const std::vector<Found> found = WalkInstances(root);
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(shown, found[0].object);
    EXPECT_EQ(inside, found[1].object);
    {
        SCOPED_TRACE("placed by the instance");
        // The object's own (1, 0, 0) plus the instance's (0, 10, 0) gives (1, 10, 0).
        ExpectVectorNear({1, 10, 0}, found[1].origin);
    }

    DisposeTree(root); // the instanced scene disposes its own tree
}

TEST(TSceneNode, InstanceListCannotBeRebuiltWhileAnExtensionHoldsIt) {
    auto* root = NewGroupNode();
    auto* object = new BoxObject;
    object->SetPosition({2, 0, 0});
    TTreeItem::InsertChild(root, object);
    int32_t count = 0;
    TInstanceEntry* entries = nullptr;
    root->GetInstanceMatrices(count, entries);
    ASSERT_EQ(1, count);
    ExpectVectorNear({2, 0, 0}, entries[0].global.translation);

    object->InvalidateSubtree(); // the group's instance list must be built again
    // The list from the first call is still held, so the rebuild is refused with -1. One release
    // is then enough for the next call to succeed.
    EXPECT_FAILURE(root->GetInstanceMatrices(count, entries), -1);
    root->ReleaseInstanceMatrices();
    EXPECT_NO_FAILURE(root->GetInstanceMatrices(count, entries));
    root->ReleaseInstanceMatrices();
    root->ReleaseCaches();
    DisposeTree(root);
}

TEST(TNodeTransformScope, AnUntouchedPlacementComesBackExactly) {
    auto* node = new BoxObject;
    node->SetPosition({1, 2, 3});
    node->SetMatrix(RotationZ(0.3f));
    // Copied before the scope opens, as the reference for the comparison after it closes.
    const TTransform saved(*node->GetLocalTransform());
    TTransform reference;
    reference.SetPosition({10, 0, 0});
    reference.SetScale(2);
    {
        TNodeTransformScope scope(node, &reference, 1);
        {
            SCOPED_TRACE("the reference taken off");
            // Offset removed first, then scale: (1 - 10) / 2 = -4.5, 2 / 2 = 1, 3 / 2 = 1.5.
            ExpectVectorNear({-4.5f, 1, 1.5f}, node->GetPosition());
        }
    }
    EXPECT_TRUE(saved.IsEqual(*node->GetLocalTransform()));
    node->Dispose(nullptr);
}

TEST(TNodeTransformScope, AnEditedPlacementIsConvertedBack) {
    auto* node = new BoxObject;
    TTransform reference;
    reference.SetPosition({10, 0, 0});
    {
        TNodeTransformScope scope(node, &reference, 1);
        node->SetPosition({0, 5, 0}); // relative to the reference
    }
    // Closing the scope applies the reference again: (0, 5, 0) + (10, 0, 0) = (10, 5, 0).
    ExpectVectorNear({10, 5, 0}, node->GetPosition());
    node->Dispose(nullptr);
}

TEST(TSceneNode, RayHitBuildsTheGridOnceAndReleaseCachesDropsIt) {
    auto* group = NewGroupNode();
    EXPECT_EQ(nullptr, group->GetCache().rayGrid);
    alignas(16) unsigned char query[64] = {}, range[64] = {}, hit[512] = {};
    // The group has no children, so nothing can be hit, yet the query still has to create the
    // grid.
    EXPECT_FALSE(group->RayHit(0, *reinterpret_cast<RayQuery*>(query), *reinterpret_cast<RayRange*>(range),
                               *reinterpret_cast<RayHitRecord*>(hit)));
    TRayGrid* grid = group->GetCache().rayGrid;
    ASSERT_NE(nullptr, grid);
    group->RayHit(0, *reinterpret_cast<RayQuery*>(query), *reinterpret_cast<RayRange*>(range),
                  *reinterpret_cast<RayHitRecord*>(hit));
    // The same pointer after a second query shows that the grid was reused.
    EXPECT_EQ(grid, group->GetCache().rayGrid);
    group->ReleaseCaches();
    EXPECT_EQ(nullptr, group->GetCache().rayGrid);
    group->Dispose(nullptr);
}

} // namespace

}  // namespace NodePlacementTestFile
