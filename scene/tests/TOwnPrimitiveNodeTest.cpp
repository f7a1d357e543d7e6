// Tests of the object nodes that own their icon primitive.
#include "scene/TOwnPrimitiveNode.h"

#include "scene/TPluginPrimitive.h"
#include "scene/tests/CameraTestSupport.h"

#include <gtest/gtest.h>

namespace TOwnPrimitiveNodeTestFile {

namespace {

// Minimal concrete node for the tests, which create it on the stack. Clone returns null, so
// nothing here may rely on copying a node.
class IconNode final : public TOwnPrimitiveNode {
public:
    TTreeItem* Clone(int32_t, TMasterMap*) override { return nullptr; }
    using TOwnPrimitiveNode::Clone;
    void Dispose(TPointerList*) override { delete this; }
    int32_t GetSubtype() override { return kLightSubtype; }
    // Bit 0 chooses between delete and a bare destructor call, so an even value ends the object
    // without freeing its storage.
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~IconNode();
    }
};

TEST(TOwnPrimitiveNode, OwnsItsIconPrimitiveAsMaster) {
    camera_test::CameraEnvironment environment;
    environment.Registry().AddBuiltInComponent('prim', "Bulb", 'bulb', &camera_test::CreateNothing, nullptr,
                                               nullptr, 0);
    IconNode node;
    ASSERT_NE(nullptr, node.GetOwnedPrimitive());
    EXPECT_EQ(node.GetOwnedPrimitive(), node.GetMaster());
    EXPECT_FALSE(node.HasVisiblePrimitive());
    // A type change may install another primitive, so the master is compared with the owned
    // primitive again afterwards.
    node.SetPrimitiveType('bulb');
    EXPECT_EQ(OSType('bulb'), node.GetOwnedPrimitive()->GetType());
    EXPECT_EQ(node.GetOwnedPrimitive(), node.GetMaster());
    node.SetPrimitiveType(0);
    EXPECT_FALSE(node.HasVisiblePrimitive());
}

TEST(TOwnPrimitiveNode, BoxIsTheIconPlaceholderOrEmptyWithFlags) {
    IconNode node;
    BBox3 box;
    node.GetBoundingBox(box, 0);
    EXPECT_EQ((Vector3{-1, -1, -2}), box.minimum);
    EXPECT_EQ((Vector3{1, 1, 2}), box.maximum);
    // The box still holds the placeholder corners from the call above, so an empty result shows
    // that this call resets it.
    node.GetBoundingBox(box, 1);
    EXPECT_TRUE(box.IsEmpty());
}

TEST(TOwnPrimitiveNode, OnlyTypesOfThePrimitiveFamilyAreDrawn) {
    // Made before the environment exists, so there is no registry to look the type up in and the
    // primitive stays 'noth'.
    IconNode withoutRegistry;
    withoutRegistry.SetPrimitiveType('lens');
    EXPECT_EQ(OSType('noth'), withoutRegistry.GetOwnedPrimitive()->GetType()) << "no registry";

    camera_test::CameraEnvironment environment;
    IconNode node;
    node.SetPrimitiveType('lens');
    EXPECT_TRUE(node.HasVisiblePrimitive());
    // The id is kept instead of the pointer, because a new primitive could be allocated at the
    // address of a freed one.
    const uint32_t lens = node.GetOwnedPrimitive()->GetUniqueId();
    node.SetPrimitiveType('came');
    EXPECT_EQ(OSType('noth'), node.GetOwnedPrimitive()->GetType()) << "a camera type is no primitive";
    EXPECT_NE(lens, node.GetOwnedPrimitive()->GetUniqueId()) << "a new primitive";
    EXPECT_EQ(node.GetOwnedPrimitive(), node.GetMaster());
    BBox3 box;
    node.GetBoundingBox(box, 0);
    EXPECT_EQ((BBox3{{-1, -1, -2}, {1, 1, 2}}), box);
}

TEST(TOwnPrimitiveNode, UndrawnIconsKeepThePlaceholderBox) {
    camera_test::CameraEnvironment environment;
    IconNode node;
    node.SetPrimitiveType('lens');
    // This switch lies outside the node, so it is turned back on before the check and later tests
    // find icons drawn.
    SetCameraAndLightIconsDrawn(false);
    BBox3 box;
    node.GetBoundingBox(box, 0);
    SetCameraAndLightIconsDrawn(true);
    EXPECT_EQ((BBox3{{-1, -1, -2}, {1, 1, 2}}), box);
}

} // namespace

}  // namespace TOwnPrimitiveNodeTestFile
