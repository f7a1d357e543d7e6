// Tests of the perspective module's overlay: what a node's record draws by show level, preview
// and selection, through a line drawer that records its calls.
#include "scene/TGroupNode.h"
#include "scene_view/EVView.h"
#include "scene_view/ProjectedBox.h"
#include "scene_view/tests/RecordingLineDrawer.h"
#include "scene_window/PersModule.h"
#include "scene_window/TPersNodeData.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace PersDrawingTestFile {

namespace {

using namespace drag_test;
using scene_view_test::TRecordingLineDrawer;

/// The whole page as the update area.
constexpr Rect32 kEverywhere{-10000, -10000, 10000, 10000};

std::string Marker(uint32_t mask) {
    char text[32];
    std::snprintf(text, sizeof text, "DrawMarker %#x", mask);
    return text;
}

TEST(PersDrawingTest, ShowLevelPreviewAndPlanesDecideWhatIsDrawn) {
    struct Case {
        const char* name;
        int32_t showLevel;
        bool preview, plane0;
        bool drawn;
    };
    // Show level 1 draws an unselected node's box.
    const Case cases[] = {
        {"box and shadow", 1, true, true, true},
        {"the box alone", 1, true, false, true},
        {"preview hidden: the shadow alone", 1, false, true, true},
        {"preview and plane hidden: nothing", 1, false, false, false},
        {"show level 0: nothing", 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDragWorld world;
        BoxObject* cube = world.AddCube({0, 0, 0});
        cube->SetShown(c.showLevel);
        world.Module().ShowPreview(c.preview);
        TPlanesView* planes = world.Module().GetPlanesView();
        ASSERT_NE(nullptr, planes);
        planes->SetPlaneShown(0, c.plane0, false);
        planes->SetPlaneShown(3, c.preview, false);
        world.Module().PlanesShownChanged();
        world.Module().DropRecords(world.Root());
        TRecordingLineDrawer drawer;
        world.Module().GetNodeData(cube)->Draw(&drawer, kEverywhere, true, false, false);
        EXPECT_EQ(c.drawn, drawer.Count("LineTo") > 0);
    }
}

TEST(PersDrawingTest, ASelectedCubeShowsCornerHandlesAndTheAxesTripod) {
    TDragWorld world;
    BoxObject* cube = world.AddCube({0, 0, 0});
    BoxObject* other = world.AddCube({5, 0, 0});
    world.Select({cube});
    world.Module().ShowPreview(true);
    world.Module().DropRecords(world.Root());
    TRecordingLineDrawer selected, unselected;
    world.Module().GetNodeData(cube)->Draw(&selected, kEverywhere, true, false, false);
    world.Module().GetNodeData(other)->Draw(&unselected, kEverywhere, true, false, false);
    EXPECT_GE(selected.Count(Marker(ProjectedBox::kCornerMarker)), 4) << "corner handles";
    EXPECT_EQ(1, selected.Count(Marker(ProjectedBox::kAxesMarker))) << "the tripod's marker";
    EXPECT_EQ(0, unselected.Count("DrawMarker")) << "an unselected cube has no handles";
    EXPECT_GT(unselected.Count("LineTo"), 0) << "its shadow on plane 0";
    EXPECT_GE(selected.Count("LineTo"), unselected.Count("LineTo") + 4 + 3)
        << "the 3D box and the three axes";
}

TEST(PersDrawingTest, TheOverlayDrawsTheNodesInsideOpenGroupsOnly) {
    TDragWorld world;
    TGroupNode* group = NewGroupNode();
    TTreeItem::InsertChild(world.Root(), group);
    BoxObject* cube = world.AddCube({0, 0, 0}, group);
    cube->SetShown(1);
    world.Module().ShowPreview(true);
    auto linesDrawn = [&](bool open) {
        group->SetOpen(open);
        world.Module().DropRecords(world.Root());
        TRecordingLineDrawer drawer;
        world.Module().DrawOverlay(kEverywhere, &drawer);
        return drawer.Count("LineTo");
    };
    const int closed = linesDrawn(false), open = linesDrawn(true);
    EXPECT_GT(open, closed) << "the open group's cube draws its box; a closed group only its shadow";
}

} // namespace

} // namespace PersDrawingTestFile
