/*
 * Shoots rays at small scenes of boxes and one mesh wall and checks which object is found, how far
 * along the ray and with which matrices. BoxRayGrid replaces the per-node hit test with a clip
 * against the node's bounding box and counts those tests, while Row builds and disposes of the
 * groups being searched. A query gathers the items under the group when needed, and later queries
 * reuse them until Invalidate is called or the separate-list mode changes. A hit also shortens the
 * range passed in, so tests take a fresh one from OpenRange before querying again. The closing
 * tests call NodeRayHit and TransformedBoxMeetsBox directly.
 */
#include "scene/TRayGrid.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TGroupNode.h"
#include "scene/TMeshPrimitive.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene/tests/RayTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace TRayGridTestFile {

namespace {

using namespace node_test;

/// A node grid whose object nodes are solid boxes (their bounding boxes) in their own frame,
/// and whose chosen nodes have their own shading.
class BoxRayGrid final : public TRayGrid {
public:
    explicit BoxRayGrid(TSceneNode* node) : TRayGrid(node) {}

    std::set<TSceneNode*> ownShading;
    int nodeTests = 0;

protected:
    bool HitNode(TSceneNode* node, const RayQuery& ray, RayRange& range, RayHitRecord& hit) override {
        ++nodeTests;
        BBox3 box;
        node->GetBoundingBox(box, 0);
        float entry = range.minimum, exit = range.maximum;
        // The interval starts as the range still allowed and is clipped to the box; its near end
        // becomes the hit distance. The range itself is left alone here, and shortening it is the
        // grid's work.
        if (!ClipRayToBox(ray, box, entry, exit)) return false;
        hit.t = entry;
        return true;
    }
    // Membership matters only to queries with separateList set; without it these nodes go into the
    // grid with the others.
    bool ItemHasOwnShading(TObjectNode* node) override { return ownShading.count(node) != 0; }
};

/// A group with unit boxes at x = first, first + spacing, ...
struct Row {
    Row(int count, float first, float spacing) : root(NewGroupNode()) {
        for (int i = 0; i < count; ++i) {
            auto* object = new BoxObject;
            object->SetPosition({first + spacing * static_cast<float>(i), 0, 0});
            TTreeItem::InsertChild(root, object);
            objects.push_back(object);
        }
    }
    // The vector holds plain pointers into the tree and frees nothing, so the root is the one
    // thing to dispose of. A copied Row would dispose of the same tree twice, hence the deleted
    // copies.
    ~Row() { DisposeTree(root); }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    TGroupNode* root;
    std::vector<BoxObject*> objects;
};

// The minimum and the node filter keep their defaults. A hit lowers maximum to its own distance,
// so reusing a range after a hit would hide objects farther away.
RayRange OpenRange() {
    RayRange range;
    range.maximum = 1e6f;
    return range;
}

TEST(TRayGrid, FindsTheNearestInstanceInEitherDirectionFarFromTheOrigin) {
    Row row(30, 1000, 10);
    BoxRayGrid grid(row.root);
    struct Case {
        const char* name;
        RayQuery ray;
        float t;
        BoxObject* node;
    };
    // A box reaches 1 to each side of its position, so the row spans 999 to 1291. From 2000 going
    // back, the last box is entered after 709 units. With a direction of length 4 the answer is
    // 709 / 4 = 177.25: t counts multiples of the direction vector, not distance.
    const Case cases[] = {
        {"+x", {{0, 0.25f, 0.5f}, {1, 0, 0}}, 999, row.objects.front()},
        {"-x", {{2000, 0.25f, 0.5f}, {-1, 0, 0}}, 2000 - 1291, row.objects.back()},
        {"-x, long direction", {{2000, 0.25f, 0.5f}, {-4, 0, 0}}, (2000 - 1291) / 4.0f, row.objects.back()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RayRange range = OpenRange();
        RayHitRecord hit;
        ASSERT_TRUE(grid.Intersect(c.ray, range, hit));
        EXPECT_FLOAT_EQ(c.t, hit.t);
        EXPECT_FLOAT_EQ(c.t, range.maximum);
        EXPECT_EQ(c.node->GetGlobalMatrix(), hit.objectToWorld);
        EXPECT_NEAR(c.node == row.objects.front() ? 999 : 1291, hit.point.x, 1e-3);
        EXPECT_FLOAT_EQ(0.25f, hit.point.y);
        // The boxes are only moved, never turned, so the inverse matrix must carry the negated
        // translation.
        EXPECT_NEAR(-c.node->GetGlobalMatrix().translation.x, hit.worldToObject.translation.x, 1e-3);
    }
    EXPECT_EQ(30, grid.GetItemCount());
    EXPECT_GT(grid.GetTraversalCount(), 0);
    // The walk tests only the instances near the ray's start, not all thirty.
    grid.nodeTests = 0;
    RayRange range = OpenRange();
    RayHitRecord hit;
    ASSERT_TRUE(grid.Intersect(cases[0].ray, range, hit));
    EXPECT_LT(grid.nodeTests, 10);
}

TEST(TRayGrid, UsesTheInstancesRotation) {
    auto* root = NewGroupNode();
    auto* object = new BoxObject({{-2, -0.5f, -0.5f}, {2, 0.5f, 0.5f}});
    Matrix3 quarterTurn; // about z: x goes to y
    quarterTurn.m[0] = quarterTurn.m[4] = 0;
    quarterTurn.m[1] = -1;
    quarterTurn.m[3] = 1;
    object->SetMatrix(quarterTurn);
    TTreeItem::InsertChild(root, object);
    BoxRayGrid grid(root);
    RayRange range = OpenRange();
    RayHitRecord hit;
    // The quarter turn lays the long side along y, so the box covers -0.5..0.5 in x and -2..2 in
    // y. A ray at x = 0.3 starting from y = -10 enters at y = -2, giving t = 8; one at x = 1
    // passes beside it.
    EXPECT_TRUE(grid.Intersect({{0.3f, -10, 0}, {0, 1, 0}}, range, hit));
    EXPECT_NEAR(8, hit.t, 1e-4);
    range = OpenRange();
    EXPECT_FALSE(grid.Intersect({{1, -10, 0}, {0, 1, 0}}, range, hit)); // the unturned box would be hit
    DisposeTree(root);
}

TEST(TRayGrid, ANodeFilterAnsweringZeroMakesEveryQueryMiss) {
    Row row(20, 0, 3);
    BoxRayGrid grid(row.root);
    RayRange range = OpenRange();
    range.nodeFilter = [](TSceneNode*) -> uint8_t { return 0; };
    RayHitRecord hit;
    EXPECT_FALSE(grid.Intersect({{-10, 0, 0}, {1, 0, 0}}, range, hit));
    // The same grid must now answer, so a filter's refusal may not stick to the items. The range
    // is not reset: the miss has to leave it open for the hit at t = 9.
    range.nodeFilter = nullptr;
    EXPECT_TRUE(grid.Intersect({{-10, 0, 0}, {1, 0, 0}}, range, hit));
}

TEST(TRayGrid, SeparateItemsAreTestedFirstAndTheCloserHitWins) {
    Row row(3, 10, 10); // boxes at 10, 20, 30
    BoxRayGrid grid(row.root);
    grid.ownShading.insert(row.objects[0]);
    struct Case {
        const char* name;
        RayQuery ray;
        float t;
    };
    // In the second case the separate box would be hit at 40 - 11 = 29, but the grid's box at 30
    // is entered at 40 - 31 = 9 and must win. In the third the grid's boxes lie behind the start,
    // leaving the separate box at 15 - 11 = 4.
    for (const Case& c : {Case{"separate item nearer", {{0, 0, 0}, {1, 0, 0}}, 9},
                          Case{"grid item nearer", {{40, 0, 0}, {-1, 0, 0}}, 9},
                          Case{"only the separate item", {{15, 0, 0}, {-1, 0, 0}}, 4}}) {
        SCOPED_TRACE(c.name);
        RayRange range = OpenRange();
        range.separateList = 1;
        RayHitRecord hit;
        ASSERT_TRUE(grid.Intersect(c.ray, range, hit));
        EXPECT_FLOAT_EQ(c.t, hit.t);
        EXPECT_EQ(1, grid.GetSeparateItemCount());
        EXPECT_EQ(2, grid.GetItemCount());
    }
    // Without the mode the items are gathered again, all in the grid.
    RayRange range = OpenRange();
    RayHitRecord hit;
    ASSERT_TRUE(grid.Intersect({{0, 0, 0}, {1, 0, 0}}, range, hit));
    EXPECT_EQ(0, grid.GetSeparateItemCount());
    EXPECT_EQ(3, grid.GetItemCount());
}

TEST(TRayGrid, InvalidateGathersTheInstancesAgain) {
    Row row(2, 0, 5);
    BoxRayGrid grid(row.root);
    RayRange range = OpenRange();
    RayHitRecord hit;
    // This query makes the grid gather the two boxes before the third is added. Their nearest face
    // is at 6, so a hit at 14 passes, and nothing may be found closer than 9.
    EXPECT_FALSE(grid.Intersect({{20, 0, 0}, {-1, 0, 0}}, range, hit) && hit.t < 9);
    auto* added = new BoxObject;
    added->SetPosition({12, 0, 0});
    TTreeItem::InsertChild(row.root, added);
    row.objects.push_back(added);
    grid.Invalidate();
    range = OpenRange();
    ASSERT_TRUE(grid.Intersect({{20, 0, 0}, {-1, 0, 0}}, range, hit));
    EXPECT_FLOAT_EQ(7, hit.t);
}

TEST(NodeRayHit, ASceneInstanceFailsAndAnEmptyGroupMisses) {
    TSceneInstance instance;
    RayRange range = OpenRange();
    RayHitRecord hit;
    EXPECT_FAILURE(NodeRayHit(&instance, {{0, 0, 0}, {1, 0, 0}}, range, hit), -1);
    auto* group = NewGroupNode();
    EXPECT_FALSE(NodeRayHit(group, {{0, 0, 0}, {1, 0, 0}}, range, hit));
    DisposeTree(group);
}

TEST(NodeRayHit, APrimitiveInstanceAnswersWithItsMastersFacetsThroughTheGrid) {
    auto* wall = new TMeshPrimitive; // two triangles covering -2..2 in y and z at x = 0
    const FacetVertex corners[4] = {{{0, -2, -2}, {-1, 0, 0}, {0, 0}},
                                    {{0, 2, -2}, {-1, 0, 0}, {1, 0}},
                                    {{0, 2, 2}, {-1, 0, 0}, {1, 1}},
                                    {{0, -2, 2}, {-1, 0, 0}, {0, 1}}};
    wall->AddFacet(FacetRecord{{corners[0], corners[1], corners[2]}});
    wall->AddFacet(FacetRecord{{corners[0], corners[2], corners[3]}});
    auto* root = NewGroupNode();
    auto* instance = NewPrimitiveInstance();
    instance->SetMaster(wall);
    instance->SetPosition({5, 0, 0});
    TTreeItem::InsertChild(root, instance);

    RayRange range = OpenRange();
    RayHitRecord hit;
    // NodeRayHit takes the ray in the node's own frame, so the position of 5 plays no part: the
    // wall is at x = 0, five units from the start. The grid below takes world rays and finds it at
    // x = 5.
    ASSERT_TRUE(NodeRayHit(instance, {{-5, 0.5f, 0.5f}, {1, 0, 0}}, range, hit)) << "in the node's frame";
    EXPECT_NEAR(5, hit.t, 1e-4f);

    TRayGrid grid(root);
    for (const char* pass : {"built", "gathered again"}) {
        SCOPED_TRACE(pass);
        range = OpenRange();
        ASSERT_TRUE(grid.Intersect({{0, 0.5f, 0.5f}, {1, 0, 0}}, range, hit));
        EXPECT_NEAR(5, hit.t, 1e-3f);
        range = OpenRange();
        EXPECT_FALSE(grid.Intersect({{0, 3, 0.5f}, {1, 0, 0}}, range, hit)) << "beside the wall";
        grid.Invalidate(); // the next build clears the items, letting the mesh's ray data go
    }
    // The items hold the mesh's ray data, so they are dropped before the tree and the wall go.
    grid.Clear();
    DisposeTree(root);
    wall->Release();
}

TEST(TransformedBoxMeetsBox, KeepsACellCrossedByATurnedBoxAndDropsOneBesideIt) {
    const BBox3 local{{-4, -0.1f, -0.1f}, {4, 0.1f, 0.1f}};
    AffineMatrix diagonal; // the long axis turned onto the x = y diagonal
    const float c = 0.70710678f;
    diagonal.matrix.m[0] = c;
    diagonal.matrix.m[1] = -c;
    diagonal.matrix.m[3] = c;
    diagonal.matrix.m[4] = c;
    EXPECT_TRUE(TransformedBoxMeetsBox(local, diagonal, {{0.5f, 0.5f, -1}, {1, 1, 1}}, 12));
    // Inside the turned box's own bounding box, but away from the diagonal.
    EXPECT_FALSE(TransformedBoxMeetsBox(local, diagonal, {{1.5f, -2, -1}, {2, -1.5f, 1}}, 12));
}

} // namespace

}  // namespace TRayGridTestFile
