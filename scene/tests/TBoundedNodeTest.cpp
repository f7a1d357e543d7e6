/*
 * Checks what a bounded node caches: its bounding box, its shading summary and the stale mark for
 * shading below it. The tests change the source behind a cache, then show that the old value stays
 * until it is invalidated or a recompute is forced. Nodes are created on the heap and ended
 * through Dispose or DisposeTree.
 */
#include "scene/TBoundedNode.h"

#include "scene/TGroupNode.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

namespace TBoundedNodeTestFile {

namespace {

using namespace node_test;

/// A shading context that marks the summary it is asked for.
class MarkingContext final : public TShadingContext {
public:
    void ApplyShadingContext(void* record) override { applied = record; }
    void ComputeShadingSummary(TShadingSummary& summary) override {
        // Counting the requests is what lets a test tell a kept summary from a recomputed one.
        ++asked;
        summary.channelMask = 0x5;
    }
    void* applied = nullptr;
    int asked = 0;
};

TEST(TBoundedNode, CachedBoxIsRecomputedOnlyWhenStaleOrForced) {
    auto* node = new BoxObject({{0, 0, 0}, {1, 1, 1}});
    EXPECT_FLOAT_EQ(1, node->GetCachedBoundingBox(false).maximum.x);
    // Changed without telling the node, so the next unforced call still gives 1.
    node->fBox.maximum.x = 2;
    EXPECT_FLOAT_EQ(1, node->GetCachedBoundingBox(false).maximum.x) << "kept";
    EXPECT_FLOAT_EQ(2, node->GetCachedBoundingBox(true).maximum.x) << "forced";
    node->fBox.maximum.x = 3;
    node->FreeCachedData();
    EXPECT_TRUE(node->IsBoxStale());
    EXPECT_FLOAT_EQ(3, node->GetCachedBoundingBox(false).maximum.x);
    node->Dispose(nullptr);
}

TEST(TBoundedNode, SummaryComesFromTheShadingContextAndIsKept) {
    auto* node = new BoxObject;
    MarkingContext context;
    node->SetShadingContext(&context);
    const TShadingSummary& summary = node->GetShadingSummary();
    // The context writes only channelMask, so this 1 was set before the context was asked.
    EXPECT_EQ(1, summary.flags[0]) << "a fresh summary starts cacheable";
    EXPECT_EQ(0x5u, summary.channelMask);
    node->GetShadingSummary();
    EXPECT_EQ(1, context.asked);
    node->InvalidateShading();
    node->GetShadingSummary();
    EXPECT_EQ(2, context.asked);
    int record = 0;
    node->ApplyShadingContext(&record);
    EXPECT_EQ(&record, context.applied);
    node->Dispose(nullptr);
}

TEST(TBoundedNode, ShadingBelowIsMarkedStaleDownTheSubtreeAndClearedBySummary) {
    auto* group = NewGroupNode();
    auto* object = new BoxObject;
    TTreeItem::InsertChild(group, object);
    // Asking for the summary clears the mark, so the later true must have come down from the
    // group.
    object->GetShadingSummary();
    EXPECT_FALSE(object->IsShadingBelowStale());
    group->InvalidateShadingBelow();
    EXPECT_TRUE(group->IsShadingBelowStale());
    EXPECT_TRUE(object->IsShadingBelowStale());
    DisposeTree(group);
}

TEST(TBoundedNode, WithoutShadingElementNoSurfaceIsLocatedOrMapped) {
    auto* node = new BoxObject;
    Vector3 point;
    EXPECT_FALSE(node->LocateSurfacePoint({}, point, nullptr));
    // Filled with 7 so that a failed mapping can be seen to leave the output untouched.
    Vector2 uv{7, 7};
    EXPECT_FALSE(node->ComputeMappingUVAt({1, 2, 3}, uv));
    EXPECT_EQ(7, uv.x);
    EXPECT_EQ(1, node->GetUVSpaceCount());
    node->Dispose(nullptr);
}

} // namespace

}  // namespace TBoundedNodeTestFile
