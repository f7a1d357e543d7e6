// Tests of the perspective module's mouse: clicks that select, deselect and open, the production
// frame's arming, drag and disarming, and the tools' cursors.
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "rendering/SceneRenderSessions.h"
#include "scene/TGroupNode.h"
#include "scene_view/EVView.h"
#include "scene_window/PersModule.h"
#include "scene_window/TCameraFrameTracker.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

namespace PersMouseTestFile {

namespace {

using namespace drag_test;

/// Scenes made while it lives have their render session, which holds the output image size.
struct TSessionsFirst {
    TSessionsFirst() { InstallRenderSessionHooks(); }
    ~TSessionsFirst() { RemoveRenderSessionHooks(); }
};

// Base classes are built before members, so the hooks of TSessionsFirst are in place when fWorld
// makes its scene, and they are removed after fWorld is destroyed. As a member declared after
// fWorld, it would come too late.
class PersMouseTest : private TSessionsFirst, public ::testing::Test {
protected:
    PersMouseTest() {
        Module().GetWindow()->Open(); // the drags a click posts focus the view
        // The tests start in tool 9400, which EachToolShowsItsCursor also takes as its first
        // previous tool.
        Module().HandleMessage('tool', 9400);
    }

    PersModule& Module() { return fWorld.Module(); }
    /// A click at `pixel` (released in place: no button is held), its posted drag run.
    void Click(Point32 pixel, bool shift = false, bool alt = false, int clicks = 1) {
        KEvent event(nullptr);
        event.fShift = shift;
        event.fOptionModifier = alt;
        // A double click is one mouse-down with a count of 2; no single click is sent ahead of it.
        event.fClickCount = uint16_t(clicks);
        EXPECT_TRUE(Module().DoMouseDown(pixel, event));
        // The mouse-down only posts its drag, so the queue is run here; otherwise the checks after
        // a Click would see the selection as it was before.
        GetApplication()->ProcessQueuedEvents();
    }
    std::vector<TSceneNode*> Selected() {
        std::vector<TSceneNode*> nodes;
        // The selection counts from 1. Its order is kept, so the tests also compare the order in
        // which nodes were added.
        for (int32_t i = 1; i <= fWorld.Selection().Count(); ++i) nodes.push_back(fWorld.Selection().At(i));
        return nodes;
    }

    TDragWorld fWorld;
};

TEST_F(PersMouseTest, ClicksSelectAddAndDeselect) {
    BoxObject* a = fWorld.AddCube({-4, 0, 0});
    BoxObject* b = fWorld.AddCube({4, 0, 0});
    Click(fWorld.PixelOfScene({-4, 0.5f, 0}));
    EXPECT_EQ(std::vector<TSceneNode*>{a}, Selected());
    Click(fWorld.PixelOfScene({4, 0.5f, 0}), true);
    EXPECT_EQ((std::vector<TSceneNode*>{a, b}), Selected()) << "Shift adds";
    Click(fWorld.PixelOfScene({-4, 0.5f, 0}), true);
    EXPECT_EQ(std::vector<TSceneNode*>{b}, Selected()) << "Shift on a selected one, released: it goes";
    // The point {0, 9, 0} lies clear of both cubes, so the click hits nothing.
    Click(fWorld.PixelOfScene({0, 9, 0}), true);
    EXPECT_EQ(std::vector<TSceneNode*>{b}, Selected()) << "Shift on empty space keeps the selection";
    Click(fWorld.PixelOfScene({0, 9, 0}));
    EXPECT_TRUE(Selected().empty()) << "a click on empty space deselects";
}

TEST_F(PersMouseTest, AnAltDoubleClickOpensAndClosesAGroup) {
    TGroupNode* group = NewGroupNode();
    TTreeItem::InsertChild(fWorld.Root(), group);
    fWorld.AddCube({-4, 0, 0}, group);
    fWorld.AddCube({4, 0, 0}, group);
    group->SetOpen(false);
    // The group was filled and closed directly on the nodes, so the module's records of the tree
    // are dropped before the click has to pick from them.
    Module().DropRecords(fWorld.Root());
    // The pixel is on the left cube, but a closed group is picked in place of its parts, so the
    // group receives the double click.
    Click(fWorld.PixelOfScene({-4, 0.5f, 0}), false, true, 2);
    EXPECT_TRUE(group->IsOpen());
}

TEST_F(PersMouseTest, AnArmedProductionFrameTakesClicksInsideAndIsDisarmedFromOutside) {
    TCameraNode* camera = Module().GetCurrentCamera();
    BBox2 frame;
    camera->GetFrameRect(frame, nullptr);
    const Vector2 middle{(frame.minimum.x + frame.maximum.x) / 2, (frame.minimum.y + frame.maximum.y) / 2};
    // The pixel halfway down the left edge is itself the click that arms the frame, and the pixel
    // 3 to its left is the click outside.
    const Point32 leftEdge = fWorld.PixelOf({frame.minimum.x, middle.y});
    // A cube under the frame's middle and one under the pixel 3 to the left of its left edge.
    BoxObject* inside = fWorld.AddCube({middle.x, middle.y, 0});
    Vector2 outsidePoint;
    // The pixel is turned back into view coordinates, horizontal first, so that the one-unit box
    // centred there is sure to lie under the later clicks.
    fWorld.Port().DeviceToUser({float(leftEdge.h - 3), float(leftEdge.v)}, outsidePoint);
    auto* outside = new BoxObject({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}});
    outside->SetPosition({outsidePoint.x, outsidePoint.y, 0});
    TTreeItem::InsertChild(fWorld.Root(), outside);
    Module().SetProductionFrameShown(true);

    Click(fWorld.PixelOf(middle));
    EXPECT_FALSE(Module().IsProductionFrameArmed()) << "not armed: a click inside picks";
    EXPECT_EQ(std::vector<TSceneNode*>{inside}, Selected());
    // The cube picked above is deselected, so the empty selection checked next shows that the
    // click on the band picked nothing.
    Module().DeselectAll(true, true);

    Click(leftEdge);
    EXPECT_TRUE(Module().IsProductionFrameArmed()) << "the band arms the frame";
    EXPECT_TRUE(Selected().empty());

    // This is the same pixel that picked the cube before; only the arming differs.
    Click(fWorld.PixelOf(middle));
    EXPECT_TRUE(Selected().empty()) << "armed: a click inside drags the frame, not the cube";
    EXPECT_TRUE(Module().IsProductionFrameArmed());
    // The last command tells a drag of the frame from a click that was simply ignored, which would
    // leave the selection empty too.
    EXPECT_NE(nullptr, dynamic_cast<TCameraFrameTracker*>(Module().GetCommandHandler()->GetLastCommand()));

    // Point32 takes the vertical coordinate first, so the 3 is taken off the horizontal one and
    // the click lands left of the frame.
    Click({leftEdge.v, leftEdge.h - 3});
    EXPECT_FALSE(Module().IsProductionFrameArmed()) << "3 pixels outside disarms";
    EXPECT_TRUE(Selected().empty()) << "and only disarms";
    // Repeating the click at the same pixel proves that a cube was there to pick, and that the
    // first click was used up by the disarming.
    Click({leftEdge.v, leftEdge.h - 3});
    EXPECT_EQ(std::vector<TSceneNode*>{outside}, Selected()) << "disarmed: the click picks again";
}

TEST_F(PersMouseTest, EachToolShowsItsCursor) {
    // Each pair is a tool and its cursor. Tools 9403 and 9405 share cursor 9404, and the return to
    // 9400 expects -1.
    const std::pair<int16_t, int16_t> cases[] = {{9402, 9403}, {9403, 9404}, {9405, 9404},
                                                 {9432, 9405}, {9406, 9407}, {9400, -1}};
    int16_t previous = 9400;
    for (const auto& [tool, cursor] : cases) {
        SCOPED_TRACE(tool);
        Module().ToolChanged(previous, tool);
        EXPECT_EQ(cursor, Module().GetView()->GetCursorID());
        // ToolChanged takes the old tool and the new one, so each case starts from the tool the
        // last one left.
        previous = tool;
    }
}

} // namespace

} // namespace PersMouseTestFile
