// Tests of the production frame: nothing without a camera, the outline from the camera's frame,
// the handles, and when the inner marks fit.
#include "scene_view/ProductionFrame.h"

#include "foundation/TColor.h"
#include "scene/TCameraNode.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene_view/tests/RecordingLineDrawer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ProductionFrameTestFile {

namespace {

using scene_view_test::TRecordingLineDrawer;

struct NodeDeleter {
    void operator()(TSceneNode* node) const { node_test::DisposeTree(node); }
};

const std::vector<std::string> kOutline100x40 = {"MoveTo 0 40", "LineTo 100 40", "LineTo 100 0", "LineTo 0 0",
                                                 "LineTo 0 40"};

BBox2 Frame(float width, float height) {
    return {{0, 0}, {width, height}};
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

TEST(ProductionFrame, WithoutACameraNothingIsDrawn) {
    TRecordingLineDrawer drawer;
    TProductionFrameOptions options;
    options.handles = options.innerMarks = true;
    DrawProductionFrame(nullptr, options, drawer);
    EXPECT_TRUE(drawer.Calls().empty());
}

TEST(ProductionFrame, TheOutlineIsTheCamerasFrameOnTheFilm) {
    std::unique_ptr<TCameraNode, NodeDeleter> camera(new TCameraNode);
    camera->SetFilmSize(50, 50);
    camera->SetOffset({10, -5}, false);
    TRecordingLineDrawer drawer;
    DrawProductionFrame(camera.get(), {}, drawer);
    // The scene's output (100 x 100 without a scene) on a 50 x 50 film centred on the offset.
    EXPECT_EQ(
        (std::vector<std::string>{"SetColor 0 0 0", "MoveTo -15 20", "LineTo 35 20", "LineTo 35 -30",
                                  "LineTo -15 -30", "LineTo -15 20", "SetColor 0 0 0", "SetColor 0 0 0"}),
        drawer.Calls());
}

TEST(ProductionFrame, HandlesAreEightBlackSquaresAtCornersAndEdgeMiddles) {
    TColor red;
    red.SetRGB(1, 0, 0);
    TProductionFrameOptions options;
    options.handles = true;
    options.frameColor = &red;
    TRecordingLineDrawer drawer;
    DrawProductionFrameRect(Frame(100, 40), options, drawer);
    std::vector<std::string> handles = {"SetColor 0 0 0"};
    for (const char* at : {"0 40", "100 40", "100 0", "0 0", "50 0", "50 40", "0 20", "100 20"}) {
        handles.push_back(std::string("MoveTo ") + at);
        handles.push_back("DrawMarker 0x1ffffff");
    }
    EXPECT_EQ(Joined({{"SetColor 1 0 0"}, kOutline100x40, handles, {"SetColor 1 0 0"}}), drawer.Calls());
}

TEST(ProductionFrame, InnerMarksOnlyWhenTheInnerFrameHasRoomForTheBrackets) {
    const std::vector<std::string> marks100x40 = {
        // Brackets at the inner corners (inset r W = 10, arms E = (10, 4)).
        "MoveTo 20 30", "LineTo 10 30", "LineTo 10 26", "MoveTo 80 30", "LineTo 90 30", "LineTo 90 26",
        "MoveTo 80 10", "LineTo 90 10", "LineTo 90 14", "MoveTo 20 10", "LineTo 10 10", "LineTo 10 14",
        // Ticks on the middles of the bottom, top, left and right inner edges.
        "MoveTo 40 10", "LineTo 60 10", "MoveTo 40 30", "LineTo 60 30", "MoveTo 10 16", "LineTo 10 24",
        "MoveTo 90 16", "LineTo 90 24"};
    struct Case {
        float height;
        bool innerMarks;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> colours = {"SetColor 0 0 0", "SetColor 0 0 0"};
    const Case cases[] = {
        // 0.2 H = 8 < H - 2 r W = 20: drawn.
        {40, true, Joined({{"SetColor 0 0 0"}, kOutline100x40, colours, marks100x40})},
        {40, false, Joined({{"SetColor 0 0 0"}, kOutline100x40, colours})},
        // 0.2 H = 2 >= H - 2 r W = -10: only the outline.
        {10,
         true,
         {"SetColor 0 0 0", "MoveTo 0 10", "LineTo 100 10", "LineTo 100 0", "LineTo 0 0", "LineTo 0 10",
          "SetColor 0 0 0", "SetColor 0 0 0"}},
    };
    for (const Case& c : cases) {
        TProductionFrameOptions options;
        options.innerMarks = c.innerMarks;
        options.insetRatio = 0.1f;
        TRecordingLineDrawer drawer;
        DrawProductionFrameRect(Frame(100, c.height), options, drawer);
        EXPECT_EQ(c.calls, drawer.Calls()) << c.height << " " << c.innerMarks;
    }

    // With the handles flag on the low frame: outline and handles, nothing more.
    TProductionFrameOptions options;
    options.innerMarks = options.handles = true;
    TRecordingLineDrawer drawer;
    DrawProductionFrameRect(Frame(100, 10), options, drawer);
    EXPECT_EQ(4, drawer.Count("LineTo"));
    EXPECT_EQ(8, drawer.Count("DrawMarker"));
    EXPECT_EQ(9, drawer.Count("MoveTo"));
}

} // namespace ProductionFrameTestFile
