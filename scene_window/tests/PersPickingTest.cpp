// Tests of the perspective module's hit test: cubes seen from straight above through an
// orthographic camera, picked at their pixels as a click would be.
#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/THeadlessSystem.h"
#include "platform/winapi/Clock.h" // the tick clock the long press reads, virtual under test
#include "scene/TGroupNode.h"
#include "scene_window/PersModule.h"
#include "scene_window/TPersNodeData.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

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

/// The headless platform standing in for the mouse, the clock and popups while a press is held
/// at (40, 30): every pause moves the virtual clock on.
class THeldPress {
public:
    THeldPress() {
        winapi::UseVirtualClock(16 * 1000);
        fPlatform.SetMouse({40, 30});
        fPlatform.SetButtonsDown(true, false);
        fPlatform.SetPauseHook([](int32_t milliseconds) { winapi::AdvanceClock(uint64_t(milliseconds)); });
    }
    ~THeldPress() { winapi::UseSystemClock(); }
    THeldPress(const THeldPress&) = delete;
    THeldPress& operator=(const THeldPress&) = delete;

    THeadlessPlatform& Platform() { return fPlatform; }
    /// The items of the last popup, with "+" before the ticked ones.
    std::vector<std::string> LastPopupItems() const {
        std::vector<std::string> items;
        if (fPlatform.PopupCalls().empty()) return items;
        const std::string& call = fPlatform.PopupCalls().back();
        std::stringstream list(call.substr(call.find(": ") + 2));
        for (std::string item; std::getline(list, item, '|');) items.push_back(item);
        return items;
    }

private:
    THeadlessPlatform fPlatform{"/nowhere/tessera"};
};

/// A press at the scene point `p` picked with the list allowed.
PickContext PressAt(TDragWorld& world, Vector3 p) {
    const Point32 pixel = world.PixelOfScene(p);
    return PickContext(int16_t(pixel.h), int16_t(pixel.v), world.Port());
}

TEST(PersPickingTest, AHeldPressListsEveryHitAndTheChosenOneIsPicked) {
    TDragWorld world;
    auto* big = new BoxObject({{-3, -3, -3}, {3, 3, 3}});
    big->SetName(TString255("Big"));
    TTreeItem::InsertChild(world.Root(), big);
    BoxObject* small = world.AddCube({1, 1, 6});
    small->SetName(TString255("Small"));
    world.Select({big});
    world.Module().ShowPreview(true);
    world.Module().DropRecords(world.Root());
    THeldPress press;

    // Nothing chosen: the pick ends silently, nothing picked.
    PickContext pick = PressAt(world, {1.2f, 1.2f, 0});
    const auto failure = CatchRaisedFailure([&] { world.Module().PickObject(pick, false); });
    ASSERT_TRUE(failure.has_value()) << "choosing nothing fails";
    EXPECT_EQ(0, failure->Number());
    EXPECT_EQ(kSilentFailureMessage, failure->Message());
    EXPECT_TRUE(world.Selection().IsSelected(big)) << "the selection is left alone";
    EXPECT_FALSE(world.Selection().IsSelected(small));

    // Each node hit in the 3D view and on the XY plane, the selected one ticked.
    // Each node's hit in the 3D view, then on the working-box planes, the selected one ticked.
    const std::vector<std::string> items = press.LastPopupItems();
    EXPECT_EQ((std::vector<std::string>{"+Big (box)", "+Big (box, XY plane)", "Small (corner)",
                                        "Small (corner, XY plane)"}),
              items);

    struct Case {
        const char* item;
        BoxObject* node;
        int16_t part;
        int16_t kind;
    };
    const Case cases[] = {
        {"Small (corner)", small, kPickHitBoxCorner, kPickPlaneCamera},
        {"Small (corner, XY plane)", small, kPickHitBoxCorner, 0},
        {"+Big (box)", big, kPickHitInsideBox, kPickPlaneCamera},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const auto at = std::find(items.begin(), items.end(), c.item);
        ASSERT_NE(items.end(), at);
        press.Platform().SetPopupChoice(int32_t(at - items.begin()) + 1);
        PickContext chosen = PressAt(world, {1.2f, 1.2f, 0});
        EXPECT_EQ(c.node, world.Module().PickObject(chosen, false));
        EXPECT_EQ(c.node, chosen.GetHitNode());
        EXPECT_EQ(c.part, chosen.GetHitPart());
        EXPECT_EQ(c.kind, chosen.GetPlaneIndex());
    }
}

TEST(PersPickingTest, AReleasedOrListlessPressPicksWithoutAList) {
    TDragWorld world;
    BoxObject* cube = world.AddCube({0, 0, 0});
    world.Module().DropRecords(world.Root());
    THeldPress press;
    press.Platform().SetPopupChoice(1);
    PickContext listless = PressAt(world, {0.5f, 0.5f, 0});
    EXPECT_EQ(cube, world.Module().PickObject(listless, true)) << "no list asked for";
    press.Platform().SetButtonsDown(false, false);
    PickContext released = PressAt(world, {0.5f, 0.5f, 0});
    EXPECT_EQ(cube, world.Module().PickObject(released, false)) << "the button is up";
    EXPECT_TRUE(press.Platform().PopupCalls().empty());
}

} // namespace

} // namespace PersPickingTestFile
