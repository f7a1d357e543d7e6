/*
 * Checks a box node's default extent, kind and flags, and that a clone carries the box set on its
 * source.
 */
#include "scene/TBoxNode.h"

#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

namespace TBoxNodeTestFile {

namespace {

using namespace node_test;

// 375 / 25.4 = 14.7638, the half extent expected on either side of the centre.
TEST(TBoxNode, ANewBoxNodeSpansThreeHundredSeventyFiveMillimetresEachWay) {
    auto* node = NewBoxNode();
    BBox3 box;
    node->GetBoundingBox(box, 0);
    EXPECT_NEAR(14.7638f, box.maximum.x, 1e-4f);
    EXPECT_NEAR(-14.7638f, box.minimum.z, 1e-4f);
    EXPECT_EQ(kBoxNodeKind, node->GetKind());
    EXPECT_TRUE(node->IsClosedUnit());
    EXPECT_FALSE(node->IsOpen());

    // A box unlike the default shows that the clone copies it.
    node->SetBox({{0, 0, 0}, {1, 2, 3}});
    auto* copy = static_cast<TBoxNode*>(node->Clone(1, nullptr));
    copy->GetBoundingBox(box, 0);
    ExpectVectorNear({1, 2, 3}, box.maximum);
    copy->Dispose(nullptr);
    node->Dispose(nullptr);
}

} // namespace

}  // namespace TBoxNodeTestFile
