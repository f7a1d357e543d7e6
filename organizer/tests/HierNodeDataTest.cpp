// The hierarchy's display record: name boxes, the highlight's inversions, the hit tests and the
// marks drawn from the UI defaults' mark base (pixels of the drawn tree on the program's screen,
// dumped to PNG beside the build).
#include "organizer/hierarchy/HierNodeData.h"

#include "app/tests/ProgramScreen.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "framework/KOffscreen.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "organizer/tests/HierTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace HierNodeDataTestFile {

using hier_test::THierModule;
using hier_test::TRecordingTreeView;
using hier_test::TTestScene;

namespace {

// The recording port keeps its inverted rectangles as Rect16, so the expected boxes are narrowed
// here before the two lists are compared.
Rect16 ToRect16(const Rect32& r) {
    return r.ToRect16();
}

} // namespace

// The module is given no view tree, so there is no port to measure with and the default width must
// appear in every mode tried.
TEST(HierNodeData, ANameThatMeasuresNothingGetsABoxFiftySixWide) {
    component_test::TProgramResources resources{TESSERA_DTA_PATH}; // the names' text style
    // Without a port the name is not measured: the box is 56 wide, centred under the icon in the
    // tree modes and right of the row's start in the list modes.
    TTestScene scene;
    TSceneNode* node = scene.AddGroup(scene.Root(), "");
    THierModule hier;
    hier.Module().AttachObject(scene.Root());
    HierNodeData& record = hier.Record(node);
    struct Case {
        int32_t mode;
        Point32 at;
        Rect32 nameBox;
    };
    // Points are {v, h} and boxes {top, left, bottom, right}. In mode 0 the icon at {77, 26} ends
    // at v 105, so the name starts at 106, and 56 wide around the icon's centre h 40 gives 12 to
    // 68. In the list modes the box keeps the row's top, 25, and starts at h 33 + 2 = 35 in mode 2
    // and 33 + 16 = 49 in mode 3.
    for (const Case& c : {Case{0, {77, 26}, {106, 12, 119, 68}}, Case{2, {25, 33}, {25, 35, 38, 91}},
                          Case{3, {25, 33}, {25, 49, 38, 105}}}) {
        hier.Module().SetDisplayMode(c.mode);
        // Set after the mode, so the boxes below are computed from this point whatever the mode
        // change did to the location.
        record.SetLocation(c.at);
        EXPECT_EQ(c.nameBox, record.GetNameBox()) << "mode " << c.mode;
        EXPECT_EQ((Rect32{c.at.v, c.at.h, c.at.v + 28, c.at.h + 28}), record.GetIconBox());
    }
}

TEST(HierNodeData, AMeasuredNameGetsItsWidthAndFourPixels) {
    component_test::TProgramResources resources{TESSERA_DTA_PATH}; // the names' text style
    TTestScene scene;
    TSceneNode* node = scene.AddGroup(scene.Root(), "Name");
    THierModule hier;
    auto* window = new KView;
    auto* view = new TRecordingTreeView;
    // The port double's text width. With the four extra pixels the box is 40 wide, so from left
    // edge 35 it ends at 75.
    view->port.width = 36;
    window->AddSubView(view);
    hier.Module().AdoptViewTree(window);
    hier.Module().SetDisplayMode(2);
    hier.Module().AttachObject(scene.Root());
    HierNodeData& record = hier.Record(node);
    record.SetLocation({25, 33});
    EXPECT_EQ((Rect32{25, 35, 38, 75}), record.GetNameBox());
}

TEST(HierNodeData, TheInsertionBoxesBeforeAndAfterANodeFollowTheDisplayMode) {
    component_test::TProgramResources resources{TESSERA_DTA_PATH}; // the names' text style
    TTestScene scene;
    TSceneNode* node = scene.AddGroup(scene.Root(), "Name");
    THierModule hier;
    auto* window = new KView;
    auto* view = new TRecordingTreeView;
    view->port.width = 36;
    window->AddSubView(view);
    hier.Module().AdoptViewTree(window);
    hier.Module().AttachObject(scene.Root());
    HierNodeData& record = hier.Record(node);
    struct Case {
        int32_t mode;
        Point32 at;
        Rect32 box; // the icon box in the tree modes, else the name box
        Rect32 before, after;
    };
    // Mode 0 puts three-pixel-wide strips beside the icon, five pixels off: the icon spans h 50 to
    // 78, giving 42 to 45 and 83 to 86. Mode 2 puts two-pixel-high strips across the name box's
    // top and bottom edges: 25 gives 24 to 26, 38 gives 37 to 39. Mode 4 has no insertion places,
    // so both boxes are empty.
    const Case kCases[] = {
        {0, {100, 50}, {100, 50, 128, 78}, {100, 42, 128, 45}, {100, 83, 128, 86}},
        {2, {25, 33}, {25, 35, 38, 75}, {24, 35, 26, 75}, {37, 35, 39, 75}},
        {4, {100, 50}, {100, 50, 128, 78}, {}, {}},
    };
    for (const Case& c : kCases) {
        hier.Module().SetDisplayMode(c.mode);
        record.SetLocation(c.at);
        EXPECT_EQ(c.box, c.mode == 2 ? record.GetNameBox() : record.GetIconBox()) << "mode " << c.mode;
        EXPECT_EQ(c.before, record.GetBeforeBox()) << "mode " << c.mode;
        EXPECT_EQ(c.after, record.GetAfterBox()) << "mode " << c.mode;
    }
}

TEST(HierNodeData, HitTestsFollowTheDisplayMode) {
    component_test::TProgramResources resources{TESSERA_DTA_PATH}; // the names' text style
    TTestScene scene;
    TSceneNode* group = scene.AddGroup(scene.Root(), "");
    // The child gives the group something to open. The look test further down shows that an empty
    // group can have no mark box at all.
    scene.AddGroup(group, "inside");
    THierModule hier;
    hier.Module().SetDisplayMode(0);
    hier.Module().AttachObject(scene.Root());
    HierNodeData& record = hier.Record(group);
    record.SetLocation({77, 26});
    EXPECT_TRUE(record.HitsIcon({80, 30}));
    EXPECT_TRUE(record.HitsIconOrName({80, 30}));
    // The empty name still has its default box, {106, 12, 119, 68}, so this point hits although no
    // text is there.
    EXPECT_TRUE(record.HitsName({110, 20}));
    EXPECT_TRUE(record.HitsOpenMark({77 - 11, 26 + 9})) << "the mark above the unstaggered cell";
    EXPECT_FALSE(record.HitTest({200, 200}));
    hier.Module().SetDisplayMode(2);
    // The name box is now {25, 35, 38, 91}: h 40 lies inside it and h 100 beyond its right edge.
    // The open mark moves from above the cell to 11 pixels left of the row.
    record.SetLocation({25, 33});
    EXPECT_FALSE(record.HitsIcon({30, 40})) << "no icon in the list";
    EXPECT_FALSE(record.HitsIconOrName({30, 100}));
    EXPECT_TRUE(record.HitsName({30, 40}));
    EXPECT_TRUE(record.HitsOpenMark({25, 33 - 11}));
    EXPECT_FALSE(record.HitsTracks({45, 60})) << "tracks only in the time line";
}

TEST(HierNodeData, ChangeStateInvertsTheNameBoxOrAOnePixelFrame) {
    component_test::TProgramResources resources{TESSERA_DTA_PATH}; // the names' text style
    TTestScene scene;
    TSceneNode* node = scene.AddGroup(scene.Root(), "");
    THierModule hier;
    auto* window = new KView;
    auto* view = new TRecordingTreeView;
    window->AddSubView(view);
    hier.Module().AdoptViewTree(window);
    hier.Module().SetDisplayMode(2);
    hier.Module().AttachObject(scene.Root());
    TSelection& selection = hier.NewSelection();
    // ChangeState draws only for a selected record, so the node is selected before any transition
    // is tried.
    selection.Select(node, false, true, false);
    HierNodeData& record = hier.Record(node);
    ASSERT_TRUE(record.IsSelected());
    Rect32 grown = record.GetNameBox();
    // A negative inset enlarges: the frame's rectangle lies one pixel outside the name box on each
    // side.
    grown.Inset({-1, -1});
    const Rect16 box = ToRect16(record.GetNameBox()), frame = ToRect16(grown);
    struct Case {
        int32_t from, to;
        std::vector<Rect16> inverted;
    };
    // State 1 shows the inverted box, 2 the frame and 4 neither. Inverting twice restores the
    // pixels, so the same call draws and erases, and both directions of a change expect the same
    // list. Between 1 and 2 one mark goes and the other comes, the box inverted first either way.
    const Case kCases[] = {{1, 4, {box}},   {4, 1, {box}},        {2, 4, {frame}},
                           {4, 2, {frame}}, {2, 1, {box, frame}}, {1, 2, {box, frame}}};
    for (const Case& c : kCases) {
        view->port.inverted.clear();
        record.ChangeState(c.from, c.to);
        EXPECT_EQ(c.inverted, view->port.inverted) << c.from << " to " << c.to;
    }
    // Without the selected flag nothing is drawn.
    selection.DeselectAll(false, false, true);
    // Cleared after the deselection, so anything that step inverted is not counted against the
    // call below.
    view->port.inverted.clear();
    record.ChangeState(1, 4);
    EXPECT_TRUE(view->port.inverted.empty());
}

// Drawn on the program's screen ---------------------------------------------------------------

namespace {

/// The pixels of an offscreen port inside `rect`.
winapi::testing::Image Pixels(KPort& port, const Rect16& rect) {
    winapi::testing::Image image;
    image.width = rect.right - rect.left;
    image.height = rect.bottom - rect.top;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            RGBColor16 color;
            port.GetPixel(color, int16_t(x), int16_t(y));
            image.pixels.push_back(uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 |
                                   (color.blue >> 8));
        }
    return image;
}

/// Whether any pixel inside `box` (port coordinates) is dark.
bool HasDarkPixel(KPort& port, const Rect32& box) {
    for (int32_t v = box.top; v < box.bottom; ++v)
        for (int32_t h = box.left; h < box.right; ++h) {
            RGBColor16 color;
            port.GetPixel(color, int16_t(h), int16_t(v));
            if (color.red < 0x8000 && color.green < 0x8000 && color.blue < 0x8000) return true;
        }
    return false;
}

// Holds a tree with an open group, an empty one and a closed one, the three cases the marks
// distinguish. The screen is declared first, so it is built before the scene, module and offscreen
// and outlives them.
class HierDrawing : public ::testing::Test {
protected:
    HierDrawing() {
        a = scene.AddGroup(scene.Root(), "Lights");
        scene.AddGroup(a, "Key");
        scene.AddGroup(a, "Fill");
        empty = scene.AddGroup(scene.Root(), "Empty");
        closed = scene.AddGroup(scene.Root(), "Props", false);
        scene.AddGroup(closed, "Chair");
    }
    /// Draws the shown tree in `mode` into an offscreen of the area and dumps it.
    void Draw(int32_t mode, const char* dump) {
        // Mode, object and refresh come before the drawing, so the picture and the boxes asked for
        // afterwards belong to the same layout. Each call makes a new offscreen, so no pixels of
        // an earlier drawing can satisfy a later check.
        hier.Module().SetDisplayMode(mode);
        hier.Module().AttachObject(scene.Root());
        hier.Module().Refresh(nullptr);
        offscreen = std::make_unique<KOffscreen>(kArea);
        hier.Module().DrawSubtree(*offscreen->GetPort(),
                                  Rect32{kArea.top, kArea.left, kArea.bottom, kArea.right}, scene.Root());
        std::filesystem::create_directories(TESSERA_ORGANIZER_DUMP_DIR);
        winapi::testing::WritePng(std::string(TESSERA_ORGANIZER_DUMP_DIR) + "/" + dump,
                                  Pixels(*offscreen->GetPort(), kArea));
    }
    // Valid for the mode last drawn. If the node has no mark the expectation fails but the test
    // goes on with the returned box.
    Rect32 MarkOf(TSceneNode* node) {
        Rect32 box;
        EXPECT_TRUE(hier.Record(node).GetMarkBox(box));
        return box;
    }

    static constexpr Rect16 kArea{0, 0, 260, 420};
    app_test::TProgramScreen screen;
    TTestScene scene;
    THierModule hier;
    TSceneNode *a, *empty, *closed;
    std::unique_ptr<KOffscreen> offscreen;
};

} // namespace

TEST_F(HierDrawing, TheThreeModesDrawTheirTree) {
    for (const int32_t mode : {0, 1, 2}) {
        // The temporary string lives until the end of this full expression, so the pointer stays
        // valid throughout Draw.
        Draw(mode, ("tree-mode" + std::to_string(mode) + ".png").c_str());
        KPort& port = *offscreen->GetPort();
        // The open and the closed group show their marks.
        EXPECT_TRUE(HasDarkPixel(port, MarkOf(a))) << "mode " << mode;
        EXPECT_TRUE(HasDarkPixel(port, MarkOf(closed))) << "mode " << mode;
        // The names are written.
        EXPECT_TRUE(HasDarkPixel(port, hier.Record(a).GetNameBox())) << "mode " << mode;
    }
}

TEST_F(HierDrawing, AnEmptyGroupShowsItsMarkOnlyWithTheLookWordCleared) {
    // Must be set before drawing: a connector line crossing that place would count as dark pixels
    // and hide whether a mark is there.
    GetUIDefaults().flag4 = 0; // no connector lines through the mark's place
    EXPECT_TRUE(IsCompactHierLook()) << "the default look word";
    Draw(2, "empty-group-default-look.png");
    Rect32 box{};
    EXPECT_FALSE(hier.Record(empty).GetMarkBox(box));
    // GetMarkBox gives no box here, so the mark's place is worked out from the row's location: ten
    // pixels square, ending one pixel left of the row.
    const Rect32 markArea{hier.Record(empty).GetLocation().v, hier.Record(empty).GetLocation().h - 11,
                          hier.Record(empty).GetLocation().v + 10, hier.Record(empty).GetLocation().h - 1};
    EXPECT_FALSE(HasDarkPixel(*offscreen->GetPort(), markArea));

    // Clearing the look word changes nothing already drawn, so the tree is drawn again. The same
    // area is then checked, as tree and mode are unchanged.
    GetUIDefaults().value4 = 0;
    Draw(2, "empty-group-look-cleared.png");
    EXPECT_EQ(HierMark::kEmptyGroup, hier.Record(empty).GetMarkOffset());
    EXPECT_TRUE(HasDarkPixel(*offscreen->GetPort(), markArea));
}

} // namespace HierNodeDataTestFile
