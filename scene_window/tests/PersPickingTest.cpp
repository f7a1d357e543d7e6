// Tests of the perspective module's hit test: cubes seen from straight above through an
// orthographic camera, picked at their pixels as a click would be.
#include "scene/TGroupNode.h"
#include "scene_window/PersModule.h"
#include "scene_window/TPersNodeData.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

namespace PersPickingTestFile {

namespace {

using namespace drag_test;

/// The node `world`'s module picks at the pixel of the scene point `p`, with the pick's kind.
TSceneNode* PickAt(TDragWorld& world, Vector3 p, int16_t* kind = nullptr) {
    const Point32 pixel = world.PixelOfScene(p);
    PickContext pick(int16_t(pixel.h), int16_t(pixel.v), world.Port());
    TSceneNode* node = world.Module().PickObject(pick, true);
    if (node) EXPECT_EQ(node, pick.GetHitNode());
    if (kind) *kind = pick.GetPlaneIndex();
    return node;
}

TEST(PersPickingTest, ShowLevelAndPreviewDecideWhatIsPickedAndWhere) {
    struct Case {
        const char* name;
        int32_t showLevel;
        bool preview;
        bool picked;
        int16_t kind; ///< 3 the 3D view, 0 the shadow on working-box plane 0
    };
    const Case cases[] = {
        {"shown, preview on: the 3D box", 2, true, true, kPickPlaneCamera},
        {"shown level 1, preview on", 1, true, true, kPickPlaneCamera},
        {"show level 0: never picked", 0, true, false, 0},
        {"preview hidden: only the shadow on plane 0", 2, false, true, 0},
        {"show level 0, preview hidden", 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDragWorld world;
        BoxObject* cube = world.AddCube({0, 0, 0});
        cube->SetShown(c.showLevel);
        world.Module().ShowPreview(c.preview);
        world.Module().DropRecords(world.Root());
        int16_t kind = -1;
        TSceneNode* picked = PickAt(world, {0.5f, 0.5f, 0}, &kind);
        EXPECT_EQ(c.picked ? cube : nullptr, picked);
        if (c.picked) EXPECT_EQ(c.kind, kind);
    }
}

TEST(PersPickingTest, AClickOnAPartOfAClosedGroupPicksTheGroupAndAnOpenOneItsPart) {
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open group" : "closed group");
        TDragWorld world;
        TGroupNode* group = NewGroupNode();
        TTreeItem::InsertChild(world.Root(), group);
        BoxObject* left = world.AddCube({-4, 0, 0}, group);
        world.AddCube({4, 0, 0}, group);
        group->SetOpen(open);
        world.Module().DropRecords(world.Root());
        EXPECT_EQ(open ? static_cast<TSceneNode*>(left) : group, PickAt(world, {-4, 0.5f, 0}));
    }
}

TEST(PersPickingTest, TheFirstHitOnASelectedObjectWinsOverASmallerHitOnAnother) {
    TDragWorld world;
    auto* big = new BoxObject({{-3, -3, -3}, {3, 3, 3}});
    TTreeItem::InsertChild(world.Root(), big);
    BoxObject* small = world.AddCube({1, 1, 6});
    world.Module().DropRecords(world.Root());
    EXPECT_EQ(small, PickAt(world, {1.2f, 1.2f, 0})) << "unselected, the smaller box wins";
    world.Select({big});
    world.Module().DropRecords(world.Root());
    EXPECT_EQ(big, PickAt(world, {1.2f, 1.2f, 0})) << "the selected box wins though it is larger";
    EXPECT_EQ(nullptr, PickAt(world, {-9, -9, 0})) << "nothing outside both";
}

} // namespace

} // namespace PersPickingTestFile
