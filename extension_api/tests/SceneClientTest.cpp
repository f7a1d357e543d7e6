// The scene and scene node interfaces called by position from C.
#include "extension_api/tests/SceneClient.h"

#include "extension_api/tests/SceneInterfaceTestSupport.h"
#include "interfaces/ISceneNode.h"
#include "scene/TGroupNode.h"
#include "scene/TScene.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

namespace SceneClientTestFile {

namespace {

// Builds a scene whose root group R holds one group, a.b. The destructor body releases the scene
// alone; the two groups get no release of their own here.
class SceneClient : public ::testing::Test {
protected:
    SceneClient() {
        fRoot->SetName(TString31("R"));
        fRoot->SetSceneInSubtree(fScene);
        fScene->SetTreeRoot(fRoot);
        fChild->SetName(TString31("a.b"));
        TTreeItem::InsertChild(fRoot, fChild);
    }
    ~SceneClient() override { fScene->Release(); }

    // Declared first, so the interfaces are installed before the scene and nodes below are
    // created.
    scene_api_test::TInterfacesInstalled fInstalled;
    anim_test::AnimationEnvironment fEnvironment{anim_test::AnimationEnvironment::Engine::None};
    TScene* fScene = new TScene;
    TGroupNode* fRoot = NewGroupNode();
    TGroupNode* fChild = NewGroupNode();
};

TEST_F(SceneClient, TheTablesEndAtTheOperationsCalled) {
    // Positions count from 0, so a table that ends at position 13 holds 14 operations, and one
    // that ends at 37 holds 38.
    EXPECT_EQ(14, SceneClientSceneOperations());
    EXPECT_EQ(38, SceneClientNodeOperations());
}

TEST_F(SceneClient, ObjectCountByPositionFollowsTheScenesObjects) {
    IUnknown* scene = fScene->GetExtensionInterface();
    // The two groups are already in the tree, yet the count is 0: groups are not counted as
    // objects.
    EXPECT_EQ(0, SceneClientObjectCount(scene));
    for (int expected = 1; expected <= 3; ++expected) {
        TTreeItem::InsertChild(fChild, new node_test::BoxObject);
        EXPECT_EQ(expected, SceneClientObjectCount(scene));
    }
}

TEST_F(SceneClient, PathNameByPositionEscapesTheDotInAName) {
    char path[256] = {};
    EXPECT_EQ(S_OK, SceneClientPathName(fChild->TSceneNode::GetExtensionInterface(), path));
    // The C++ literal spells R.a\.b: the bare dot separates the names, the escaped one belongs to
    // the child's name.
    EXPECT_STREQ("R.a\\.b", path);
    EXPECT_EQ(S_OK, SceneClientPathName(fRoot->TSceneNode::GetExtensionInterface(), path));
    EXPECT_STREQ("R", path);
}

} // namespace

}  // namespace SceneClientTestFile
