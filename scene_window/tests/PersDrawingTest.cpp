// Tests of the perspective module's overlay: what a node's record draws by show level, preview
// and selection, through a line drawer that records its calls.
#include "app/TDocumentManager.h"
#include "app/TPropertiesPalette.h"
#include "foundation/BandRegion.h"
#include "framework/tests/RecordingPort.h"
#include "rendering/TRenderSession.h"
#include "scene/MotionPath.h"
#include "scene/TGroupNode.h"
#include "scene/TNodeClientData.h"
#include "scene/TScene.h"
#include "scene/TTimeManager.h"
#include "scene/TTimeSettings.h"
#include "scene/TTweener.h"
#include "scene_view/EVView.h"
#include "scene_view/LineMarkers.h"
#include "scene_view/ProjectedBox.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/ViewPreferences.h"
#include "scene_view/tests/RecordingLineDrawer.h"
#include "scene_window/PersModule.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/TObjectManipulateTracker.h"
#include "scene_window/TPersNodeData.h"
#include "scene_window/tests/AnimationModuleSupport.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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

/// The points of the port's "MoveTo" and "LineTo" calls in order, "SetPen" calls excluded.
std::vector<std::pair<int, int>> PortPoints(const TRecordingPort& port) {
    std::vector<std::pair<int, int>> points;
    for (const std::string& call : port.Calls()) {
        int h = 0, v = 0;
        if (std::sscanf(call.c_str(), "MoveTo %d %d", &h, &v) == 2 ||
            std::sscanf(call.c_str(), "LineTo %d %d", &h, &v) == 2)
            points.push_back({h, v});
    }
    return points;
}

TEST(PersDrawingTest, TheProductionFrameIsDrawnOnThePortWithTheInsetOfThePreferences) {
    struct Case {
        int16_t insetPercent;
        uint8_t marks;
    };
    for (const Case& c : {Case{10, 1}, Case{25, 1}, Case{25, 0}}) {
        SCOPED_TRACE(std::to_string(c.insetPercent) + (c.marks ? " with marks" : " without marks"));
        TDragWorld world; // with the default preferences
        TPersPrefs prefs;
        ASSERT_TRUE(ReadPersPrefs(nullptr, prefs));
        prefs.innerFrameInset = c.insetPercent;
        prefs.innerFrameMarks = c.marks;
        WritePersPrefs(nullptr, prefs);
        TRecordingPort hidden;
        world.Module().DrawOnPort(&hidden, kEverywhere);
        EXPECT_TRUE(PortPoints(hidden).empty()) << "no frame while it is hidden";

        world.Module().SetProductionFrameShown(true);
        TRecordingPort port;
        world.Module().DrawOnPort(&port, kEverywhere);
        const std::vector<std::pair<int, int>> points = PortPoints(port);
        ASSERT_GE(points.size(), 5u) << "the outline";
        // The outline from its top left corner: right, down, left and back.
        const auto [left, top] = points[0];
        const auto [right, bottom] = points[2];
        EXPECT_EQ(points[0], points[4]);
        ASSERT_GT(right - left, 20);
        ASSERT_NE(top, bottom);
        if (!c.marks) {
            EXPECT_EQ(5u, points.size()) << "the outline alone";
            continue;
        }
        // The inner marks lie inside by the inset, a share of the frame's width.
        int innerLeft = right;
        for (size_t i = 5; i < points.size(); ++i) innerLeft = std::min(innerLeft, points[i].first);
        EXPECT_NEAR(0.01 * c.insetPercent * (right - left), innerLeft - left, 1.0);
    }
}

/// The colour of the first line `node`'s record draws (its shadow on plane 0).
std::string FirstColourOf(TDragWorld& world, TSceneNode* node) {
    TRecordingLineDrawer drawer;
    world.Module().GetNodeData(node)->Draw(&drawer, kEverywhere, true, false, false);
    for (const std::string& call : drawer.Calls())
        if (call.rfind("SetColor", 0) == 0) return call;
    return {};
}

TEST(PersDrawingTest, TheFirstReferenceIsRedWhileTheAlignmentWindowOrThePaletteIsShown) {
    RegisterPropertiesPaletteClasses();
    const std::string red = "SetColor 1 0 0";
    struct Case {
        const char* name;
        int32_t windowCommand; ///< the floating window shown, 0 none
        int selected;          ///< how many of the three cubes are selected, in order
        bool firstRed;
    };
    const Case cases[] = {
        {"no window", 0, 2, false},
        {"alignment window, two selected", kAlignmentWindowCommand, 2, true},
        {"alignment window, three selected", kAlignmentWindowCommand, 3, true},
        {"alignment window, one selected", kAlignmentWindowCommand, 1, false},
        {"palette, two selected", kPropertiesPaletteCommand, 2, true},
        {"palette, three selected", kPropertiesPaletteCommand, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDragWorld world;
        BoxObject* cubes[] = {world.AddCube({-4, 0, 0}), world.AddCube({0, 0, 0}), world.AddCube({4, 0, 0})};
        for (int i = 0; i < c.selected; ++i) world.Select({cubes[i]});
        world.Module().ShowPreview(true);
        world.Module().DropRecords(world.Root());
        TDocumentManager& manager = *GetDocumentManager();
        KWindow* window = c.windowCommand ? manager.MakeFloatingWindow(c.windowCommand) : nullptr;
        if (c.windowCommand) {
            ASSERT_NE(nullptr, window);
            window->Open();
            ASSERT_TRUE(window->IsVisible());
        }
        EXPECT_EQ(c.firstRed, FirstColourOf(world, cubes[0]) == red);
        EXPECT_NE(red, FirstColourOf(world, cubes[1])) << "the second keeps its colour without distributing";
        EXPECT_NE(red, FirstColourOf(world, cubes[2]));
        if (window) {
            manager.ForgetFloatingWindow(window);
            delete window;
        }
    }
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

TEST(PersDrawingTest, AStateChangeAddsTheFeedbackAreaToTheUpdateRegion) {
    TDragWorld world;
    world.Module().GetWindow()->Open(); // the view can be focused
    BoxObject* cube = world.AddCube({0, 0, 0});
    world.Module().ShowPreview(true);
    TPersNodeData& record = *world.Module().GetNodeData(cube);
    BandRegion highlightOff, highlightOn;
    record.StateChange(ClientState::kDeselected, reinterpret_cast<intptr_t>(&highlightOff));
    ASSERT_FALSE(highlightOff.IsEmpty());
    // The box's corners, grown by 4 pixels, lie inside the node's area.
    for (Vector3 corner : {Vector3{-1, -1, 1}, Vector3{1, 1, 1}}) {
        const Point32 p = world.PixelOfScene(corner);
        const Rect16 around{int16_t(p.v - 3), int16_t(p.h - 3), int16_t(p.v + 3), int16_t(p.h + 3)};
        EXPECT_EQ(1, highlightOff.TestRect(around)) << p.h << "," << p.v;
    }
    // A highlight switched on takes the whole visible rectangle (the rings may cover it).
    record.StateChange(ClientState::kSelected, reinterpret_cast<intptr_t>(&highlightOn));
    EXPECT_EQ(world.Module().GetView()->GetVisibleRect().ToRect16(), highlightOn.GetBounds());
}

/// A cube keyed from x 0 at time 0 to x 10 at 3600, its motion path shown, in a scene whose
/// time runs from 0 to 3600; the motion-path preferences are put back afterwards.
class PersMotionPathTest : private animation_test::TAnimationModuleHost, public ::testing::Test {
protected:
    PersMotionPathTest()
        : fWorld(90, {0, 0, 50}, [this] { EXPECT_TRUE(Scan()) << "the Animation module loads"; }) {
        fSavedPrefs = GetMotionPathPrefs();
        GetMotionPathPrefs() = {};
        TScene& scene = fWorld.Scene();
        SetRange(0, 3600);
        fCube = fWorld.AddCube({0, 0, 0});
        // Moved at 3600 with the time manager recording: keys at 0 (the old place) and 3600.
        const TTimeOptions quiet{};
        scene.SetTime(3600, &quiet);
        fCube->SetPosition({10, 0, 0});
        scene.SetTime(0, &quiet);
        fCube->SetMotionPathShown(true);
        fWorld.Module().ShowPreview(true);
        fWorld.Module().DropRecords(fWorld.Root());
    }
    ~PersMotionPathTest() override { GetMotionPathPrefs() = fSavedPrefs; }

    void SetRange(int32_t start, int32_t end) {
        TTimeSettings* settings = fWorld.Scene().GetRenderSession()->GetTimeSettings();
        settings->SetEndTime(end);
        settings->SetStartTime(start);
    }
    /// The cube's record. An animated node's notice drops its records whenever its placement is
    /// read again: one record serves a whole check.
    TPersNodeData& Record() { return *fWorld.Module().GetNodeData(fCube); }
    /// The overlay of `record` drawn into `drawer`.
    static void Draw(TPersNodeData& record, TRecordingLineDrawer& drawer) {
        record.Draw(&drawer, kEverywhere, true, false, false);
    }

    TDragWorld fWorld;
    BoxObject* fCube = nullptr;
    TMotionPathPrefs fSavedPrefs{};
};

TEST_F(PersMotionPathTest, ChangingTheSampleModeRecomputesThePathAtTheNextDraw) {
    // Samples every (end - start) / count ticks from 0, and the end.
    struct Case {
        int32_t mode;
        size_t points;
    };
    const Case cases[] = {{0, 301}, {1, 101}, {2, 35}, {7, 301}};
    TPersNodeData& record = Record();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        GetMotionPathPrefs().sampleMode = c.mode;
        TRecordingLineDrawer drawer;
        Draw(record, drawer);
        EXPECT_EQ(TPersNodeData::kAllPathBits, record.GetMotionPathValid());
        ASSERT_EQ(c.points, record.GetPathPoints().size());
        EXPECT_EQ(c.points, record.GetPlanePathPoints(0).size());
        EXPECT_EQ(3600, record.GetPathTimes().back());
    }
    // The path follows the keys: from the cube's origin to x 10, as the view shows them.
    const Vector2 from = fWorld.ViewPointOf({0, 0, 0}), to = fWorld.ViewPointOf({10, 0, 0});
    EXPECT_NEAR(from.x, record.GetPathPoints().front().x, 1e-3f);
    EXPECT_NEAR(to.x, record.GetPathPoints().back().x, 1e-3f);
}

TEST_F(PersMotionPathTest, PlaneChangesAndMovesClearTheirValidBits) {
    // A node standing still keeps its record; an animated one's notice drops the records of its
    // whole tree each time its record is asked for, so the animated cube's path is hidden here.
    fCube->SetMotionPathShown(false);
    BoxObject* still = fWorld.AddCube({5, 0, 0});
    still->SetMotionPathShown(true);
    TPersNodeData& record = *fWorld.Module().GetNodeData(still);
    TRecordingLineDrawer drawer;
    Draw(record, drawer);
    ASSERT_EQ(TPersNodeData::kAllPathBits, record.GetMotionPathValid());
    fWorld.Module().PlanesShownChanged();
    EXPECT_EQ(TPersNodeData::kViewPathBit, record.GetMotionPathValid()) << "the plane paths only";
    // A drag's start clears all four.
    Draw(record, drawer);
    ASSERT_EQ(TPersNodeData::kAllPathBits, record.GetMotionPathValid());
    fWorld.Select({still});
    const Point32 press = fWorld.PixelOfScene({5, 0, 0});
    TObjectManipulateTracker tracker(press, fWorld.Module().GetView(), fWorld.Module(),
                                     fWorld.Pick(press, kPickPlaneCamera, 0, 2, still, kPickHitInsideBox),
                                     still);
    Point32 anchor = press, previous = press, current = press;
    tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
    EXPECT_EQ(0, fWorld.Module().GetNodeData(still)->GetMotionPathValid());
}

TEST_F(PersMotionPathTest, StyledPathsMarkKeysAndTicksFromTheMultipleNearestTheStart) {
    GetMotionPathPrefs().style = 1;
    // Ticks every 300 ticks up to 3600 from the multiple nearest the start, moved up when before.
    struct Case {
        int32_t start;
        int ticks;
    };
    const Case cases[] = {{0, 13}, {200, 12}, {400, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        SetRange(c.start, 3600);
        TPersNodeData& record = Record();
        record.InvalidateMotionPaths(TPersNodeData::kAllPathBits);
        TRecordingLineDrawer drawer;
        Draw(record, drawer);
        // The 3D path and its shadow on plane 0, the only plane shown.
        EXPECT_EQ(2 * c.ticks, drawer.Count(Marker(kMarkerCross)));
        EXPECT_EQ(c.start == 0 ? 4 : 2, drawer.Count(Marker(kMarkerFilledDisc))) << "the keys in the range";
        // Path and tick colours (both the default black here) lightened toward white on the plane.
        EXPECT_EQ(2, drawer.Count("SetColor 0.6 0.6 0.6"));
    }
}

TEST_F(PersMotionPathTest, TheFeedbackAreaHoldsThePathGrownByFourPixels) {
    BandRegion withPath, withoutPath;
    TPersNodeData& record = Record();
    record.AddFeedbackArea(&withPath, nullptr);
    fCube->SetMotionPathShown(false);
    record.AddFeedbackArea(&withoutPath, nullptr);
    const Point32 end = fWorld.PixelOfScene({10, 0, 0});
    EXPECT_GE(withPath.GetBounds().right, end.h + 4);
    EXPECT_LT(withoutPath.GetBounds().right, end.h) << "the cube alone ends before the path's end";
    // The selection's regions are the feedback areas of the selected nodes.
    fCube->SetMotionPathShown(true);
    fWorld.Select({fCube});
    Rect16 first{}, second{};
    fWorld.Module().GetSelectionRegions(first, second);
    EXPECT_GE(first.right, end.h + 4);
    EXPECT_FALSE(Rect32::FromRect16(second).IsEmpty()) << "the shadow on plane 0";
}

} // namespace

} // namespace PersDrawingTestFile
