// The numerical views' coordinate systems: a node's placement shown in each system, and a value
// typed in each system taken back to the global placement, with and without a working box.
#include "scene_window/NumericalPlacement.h"

#include "scene/TScene.h"
#include "scene/TTransform.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

namespace NumericalPlacementTestFile {

namespace {

using node_test::BoxObject;

/// A node at global (5, 0, 0) below a parent at (1, 0, 0), and a working box at (2, 0, 0).
class CoordinateSystems : public ::testing::Test {
protected:
    CoordinateSystems() {
        fScene.SetDefaults();
        fParent->SetPosition({1, 0, 0});
        TTreeItem::InsertChild(fScene.GetTreeRoot(), fParent);
        fNode->SetPosition({4, 0, 0});
        TTreeItem::InsertChild(fParent, fNode);
        fBox->SetPosition({2, 0, 0});
        TTreeItem::InsertChild(fScene.GetTreeRoot(), fBox);
    }

    TScene fScene;
    BoxObject* fParent = new BoxObject;
    BoxObject* fNode = new BoxObject;
    BoxObject* fBox = new BoxObject;
};

TEST_F(CoordinateSystems, ANodeShowsAndTakesItsXInEachSystem) {
    struct Case {
        ENumericalSystem system;
        bool withBox;
        float shownX;
        float globalXOfTyped4; ///< where x = 4 typed in the system puts the node
    };
    for (const Case& c :
         {Case{ENumericalSystem::kObject, true, 0, 9}, Case{ENumericalSystem::kGlobal, true, 5, 4},
          Case{ENumericalSystem::kWorkingBox, true, 3, 6},
          Case{ENumericalSystem::kWorkingBox, false, 0, 4}}) {
        const int system = int(c.system);
        TSceneNode* box = c.withBox ? fBox : nullptr;
        TTransform edited;
        LoadEditedPlacement(c.system, *fNode, box, edited);
        EXPECT_FLOAT_EQ(c.shownX, edited.GetPosition().x) << system << c.withBox;
        EXPECT_FLOAT_EQ(0, edited.GetPosition().y) << system;
        edited.SetPosition({4, 0, 0});
        TTransform global;
        GlobalFromEdited(c.system, *fNode, box, edited, global);
        EXPECT_FLOAT_EQ(c.globalXOfTyped4, global.GetPosition().x) << system << c.withBox;
    }
}

TEST_F(CoordinateSystems, AnUnchangedPlacementGoesBackToThePresentOneInEverySystem) {
    fNode->SetScale(2);
    TTransform present;
    fNode->GetGlobalTransform(present);
    for (ENumericalSystem system :
         {ENumericalSystem::kObject, ENumericalSystem::kGlobal, ENumericalSystem::kWorkingBox}) {
        TTransform edited, global;
        LoadEditedPlacement(system, *fNode, fBox, edited);
        GlobalFromEdited(system, *fNode, fBox, edited, global);
        EXPECT_FLOAT_EQ(present.GetPosition().x, global.GetPosition().x) << int(system);
        EXPECT_FLOAT_EQ(present.GetScale(), global.GetScale()) << int(system);
    }
}

} // namespace

} // namespace NumericalPlacementTestFile
