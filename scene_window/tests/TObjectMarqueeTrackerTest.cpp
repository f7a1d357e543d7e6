// Tests of the arrow tool's marquee in the 3D view: what a rectangle dragged from empty space
// selects, and a short drag that stays a click.
#include "scene_window/TObjectMarqueeTracker.h"

#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene_view/EVView.h"
#include "scene_window/PersModule.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TObjectMarqueeTrackerTestFile {

namespace {

using namespace drag_test;

/// A cube at x = -4 and a light at x = 4 on the ground, a hidden cube between them and, above,
/// a closed group holding a cube; the camera looks straight down.
class TObjectMarqueeTrackerTest : public ::testing::Test {
protected:
    TObjectMarqueeTrackerTest() {
        fCube = fWorld.AddCube({-4, 0, 0});
        fLight = new TLightNode;
        fLight->SetPosition({4, 0, 0});
        TTreeItem::InsertChild(fWorld.Root(), fLight);
        fHidden = fWorld.AddCube({0, 0, 0});
        fHidden->SetShown(0);
        fGroup = NewGroupNode();
        TTreeItem::InsertChild(fWorld.Root(), fGroup);
        fWorld.AddCube({0, 6, 0}, fGroup);
        fGroup->SetOpen(false);
        fWorld.Module().DropRecords(fWorld.Root());
    }

    /// A marquee dragged from scene point `from` to `to` on the ground.
    void Marquee(Vector3 from, Vector3 to, bool add) {
        const Point32 a = fWorld.PixelOfScene(from), b = fWorld.PixelOfScene(to);
        TObjectMarqueeTracker tracker(a, fWorld.Module().GetView(), fWorld.Module(), add);
        EXPECT_EQ(nullptr, Drag(tracker, a, {{(a.v + b.v) / 2, (a.h + b.h) / 2}, b}))
            << "a marquee posts no command";
    }
    std::vector<TSceneNode*> Selected() {
        std::vector<TSceneNode*> nodes;
        for (int32_t i = 1; i <= fWorld.Selection().Count(); ++i) nodes.push_back(fWorld.Selection().At(i));
        return nodes;
    }

    TDragWorld fWorld;
    TSceneNode* fCube = nullptr;
    TLightNode* fLight = nullptr;
    TSceneNode* fHidden = nullptr;
    TGroupNode* fGroup = nullptr;
};

TEST_F(TObjectMarqueeTrackerTest, SelectsTheObjectsWhoseBoxesLieInside) {
    struct Case {
        std::string name;
        Vector3 from, to;
        bool add;
        std::vector<TSceneNode*> before, after;
    };
    const Case cases[] = {
        {"around the cube", {-6, -2, 0}, {-2, 2, 0}, false, {}, {fCube}},
        {"around the cube, dragged up and left", {-2, 2, 0}, {-6, -2, 0}, false, {fLight}, {fCube}},
        {"around nothing deselects", {-1.5f, -5, 0}, {1.5f, -3, 0}, false, {fLight}, {}},
        {"around the cube, the light and the hidden cube",
         {-6, -3, 0},
         {6, 3, 0},
         false,
         {},
         {fCube, fLight}},
        {"partly over the cube", {-4, -2, 0}, {-2, 2, 0}, false, {fLight}, {}},
        {"around the cube with Shift adds", {-6, -2, 0}, {-2, 2, 0}, true, {fLight}, {fLight, fCube}},
        {"around nothing with Shift keeps", {-1.5f, -5, 0}, {1.5f, -3, 0}, true, {fLight}, {fLight}},
        {"around a closed group's cube selects the group", {-2, 4, 0}, {2, 8, 0}, false, {}, {fGroup}},
    };
    for (const Case& c : cases) {
        fWorld.Module().DeselectAll(true, true);
        for (TSceneNode* node : c.before) fWorld.Select({node});
        Marquee(c.from, c.to, c.add);
        EXPECT_EQ(c.after, Selected()) << c.name;
    }
}

TEST_F(TObjectMarqueeTrackerTest, ADragOfAFewPixelsIsAClickOnEmptySpace) {
    for (const bool add : {false, true}) {
        fWorld.Module().DeselectAll(true, true);
        fWorld.Select({fCube});
        // Three pixels each way over the cube: too short to be a marquee, and no click on the cube.
        const Point32 a = fWorld.PixelOfScene({-4, 0, 0});
        const Point32 b{a.v + TObjectMarqueeTracker::kLeastSpan - 1,
                        a.h + TObjectMarqueeTracker::kLeastSpan - 1};
        TObjectMarqueeTracker tracker(a, fWorld.Module().GetView(), fWorld.Module(), add);
        Drag(tracker, a, {b});
        EXPECT_EQ(add ? std::vector<TSceneNode*>{fCube} : std::vector<TSceneNode*>{}, Selected())
            << (add ? "with Shift the selection stays" : "without Shift everything is deselected");
    }
}

} // namespace

} // namespace TObjectMarqueeTrackerTestFile
