// The paint view module's mouse, cursors and drawing over a 3D view on the virtual screen: the
// tools post their trackers (the brush at a low render mode asks alert 9861 first), the cursor
// answers of the select and brush tools, the handle markers and outlines of the target's shapes
// on an overlay drawer, the handle rectangle, the brush outline that leaves the screen as it
// was, and a shader drop refused while the window's scene document renders.
#include "paint_view/PaintViewModule.h"

#include "app/TDocumentManager.h"
#include "app/TSceneDocument.h"
#include "app/TShellWindow.h"
#include "controls/AlertWithSkip.h"
#include "foundation/CoThreads.h"
#include "framework/KDialogBehavior.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "interfaces/ShaderDragFlavors.h"
#include "paint/shapes/PaintMapping.h"
#include "paint/shapes/TPaintBrush.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "paint_view/PaintBrushKinds.h"
#include "paint_view/PaintTrackers.h"
#include "paint_view/TShapeOutlineProjector.h"
#include "paint_view/tests/PaintViewTestSupport.h"
#include "paint_view/tests/PaintedPlanes.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/WinApi.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TRenderSession.h"
#include "rendering/tests/SceneRendersSupport.h"
#include "rendering/tests/SessionTestSupport.h"
#include "scene/NewMaster.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TScene.h"
#include "scene_view/tests/RecordingLineDrawer.h"
#include "scene_view/tests/ViewModuleTestSupport.h"
#include "shader_editor/ShaderEditorModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace PaintViewModuleDrawingTestFile {

namespace harness = winapi::testing;
using scene_view_test::TRecordingLineDrawer;

constexpr OSType kTestPaintFamily = 'ptvm';

/// The paint module under test: a modeler view or the 3D window as the test says.
class TTestPaintModule final : public PaintViewModule {
public:
    TTestPaintModule()
        : PaintViewModule(GetDocumentManager() ? GetDocumentManager()->NewModuleNumber(false) : 0) {}
    bool IsModelerView() override { return sModelerView; }

    static inline bool sModelerView = false;
};

TExternalComponent* NewTestPaintModule(TComponentInfo*) {
    return new TTestPaintModule;
}

using paint_view_test::PaintedPlane;
using paint_view_test::PickablePlane;

/// The virtual screen with a document manager; a paint module's window (a view of 64 x 64
/// pixels or more) over a scene seen from (0, 0, 100) by an orthographic camera looking down.
class PaintDrawingTest : public ::testing::Test {
protected:
    PaintDrawingTest() {
        fWorld.Manager().AddModuleFamily(
            view_module_test::AddTestFamily(kTestPaintFamily, &NewTestPaintModule));
        fCamera = fWorld.AddCamera();
        fCamera->SetPosition({0, 0, 100});
        TModuleRequest request;
        request.family = kTestPaintFamily;
        request.object = fWorld.Scene().GetTreeRoot();
        request.size = {480, 400};
        fWindow = dynamic_cast<TShellWindow*>(fWorld.Manager().OpenModuleWindow(request));
        EXPECT_NE(nullptr, fWindow);
        fModule = static_cast<TTestPaintModule*>(fWindow->GetOwner());
        View().SetScene(fWorld.Scene().GetTreeRoot());
        View().SetCamera(fCamera);
        fWindow->Open();
        RunPosted();
    }
    ~PaintDrawingTest() override {
        TTestPaintModule::sModelerView = false;
        delete fWindow;
        harness::RunUntilIdle();
    }

    EVView& View() { return *fModule->GetView(); }
    TTestPaintModule& Module() { return *fModule; }

    /// A plane of `size` units in the scene (the scene owns it), the module's fixed target.
    PaintedPlane* AddTargetPlane(float size) {
        auto* plane = new PaintedPlane(size);
        TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), plane);
        Module().GetTarget().SetFollowsSelection(false);
        Module().GetTarget().SetNode(plane, 0, false);
        return plane;
    }

    /// Runs what waits in the message loop and in the application's queue.
    static void RunPosted() {
        harness::RunUntilIdle();
        while (KPostedEvent* event = GetApplication()->NextQueuedEvent()) event->Process();
    }

    /// Lets the view finish drawing: the loop, the redraw thread and the posted commands.
    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            harness::RunUntilIdle();
            for (int turn = 0; turn < 100000 && CoThreadExists(EVView::GetLastRedrawThread()); ++turn)
                CoYield(0);
            RunPosted();
        }
    }

    /// The commands posted to the application since the last call, taken off its queue.
    static std::vector<std::unique_ptr<KPostedEvent>> TakePosted() {
        std::vector<std::unique_ptr<KPostedEvent>> posted;
        while (KPostedEvent* event = GetApplication()->NextQueuedEvent()) posted.emplace_back(event);
        return posted;
    }

    /// The tool of the module's window.
    void UseTool(int16_t tool) { fWindow->SetWindowTool(tool, false); }

    /// The screen pixel (0xRRGGBB) at view point (h, v).
    uint32_t ScreenAt(const harness::Image& screen, int32_t h, int32_t v) {
        View().Focus(true, nullptr);
        Point16 global = View().ViewToPortPoint(Point32{v, h});
        fWindow->GetWindowPeer()->LocalToGlobal(global);
        if (global.h < 0 || global.v < 0 || global.h >= screen.width || global.v >= screen.height) {
            ADD_FAILURE() << "view point " << h << "," << v << " off the screen at " << global.h << ","
                          << global.v;
            return 0xFFFFFFFF;
        }
        return screen.At(global.h, global.v) & 0xFFFFFF;
    }
    /// The view's pixels as the screen shows them, rows top down.
    std::vector<uint32_t> Shown() {
        harness::RunUntilIdle();
        const harness::Image screen = harness::CaptureScreen();
        // The square of film points from (-25, -25) to (25, 25) around the plane.
        const Point32 topLeft = PixelOf(-25, 25), bottomRight = PixelOf(25, -25);
        fOrigin = topLeft;
        fShownWidth = bottomRight.h - topLeft.h + 1;
        std::vector<uint32_t> pixels;
        for (int32_t v = topLeft.v; v <= bottomRight.v; ++v)
            for (int32_t h = topLeft.h; h <= bottomRight.h; ++h) pixels.push_back(ScreenAt(screen, h, v));
        return pixels;
    }
    /// The view pixel of film point (x, y): (W/2 + s x, H/2 - s y).
    Point32 PixelOf(float x, float y) {
        const float s = View().GetScale();
        return {int32_t(std::floor(View().GetPageHeight() / 2 - s * y)),
                int32_t(std::floor(View().GetPageWidth() / 2 + s * x))};
    }

    view_module_test::TModuleWorld fWorld;
    TCameraNode* fCamera = nullptr;
    TShellWindow* fWindow = nullptr;
    TTestPaintModule* fModule = nullptr;
    /// The view point of the first pixel `Shown` answers, and its row length.
    Point32 fOrigin{};
    int32_t fShownWidth = 0;
};

// The tools' trackers ---------------------------------------------------------------------------

TEST_F(PaintDrawingTest, EachToolPostsItsTrackerThroughTheCommandHandlerAndAlwaysAnswersHandled) {
    View().SetRenderMode(5, false);
    struct Case {
        int16_t tool;
        uint16_t clicks;
        bool shift;
        const char* tracker; // null: nothing posted
        int32_t command;
    };
    const Case cases[] = {
        {kSelectShapeTool, 1, false, "select", 0},
        {kSelectShapeTool, 1, true, "select", 0},
        {kRectShapeTool, 1, false, "rect", kNewRectShapeCommand},
        {kPolygonShapeTool, 1, false, "polygon point", kPolygonPointCommand},
        {kPolygonShapeTool, 2, false, "close polygon", kClosePolygonCommand},
        {kOvalShapeTool, 1, false, "oval", kNewOvalShapeCommand},
        {kBrushTool, 1, false, "brush", kBrushStrokeCommand},
        {kPickShapeTool, 1, false, "pick", kPickShapeCommand},
        {kRenderRectTool, 1, false, "render", 0},
        {9802, 1, false, nullptr, 0},
        {9400, 1, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        UseTool(c.tool);
        RunPosted();
        KEvent event(nullptr);
        event.fClickCount = c.clicks;
        event.fShift = c.shift;
        EXPECT_TRUE(Module().DoMouseDown({20, 30}, event)) << c.tool;
        std::vector<std::unique_ptr<KPostedEvent>> posted = TakePosted();
        std::vector<KTracker*> trackers;
        for (auto& p : posted)
            if (auto* tracker = dynamic_cast<KTracker*>(p.get())) trackers.push_back(tracker);
        if (!c.tracker) {
            EXPECT_TRUE(trackers.empty()) << c.tool;
            continue;
        }
        ASSERT_EQ(1u, trackers.size()) << c.tool << " " << c.tracker;
        KTracker* tracker = trackers[0];
        const std::string kind = c.tracker;
        bool right = false;
        if (kind == "select") {
            auto* select = dynamic_cast<TSelectShapeTracker*>(tracker);
            right = select && select->ExtendsSelection() == c.shift;
        } else if (kind == "rect") {
            right = dynamic_cast<TNewRectShapeTracker*>(tracker) != nullptr;
        } else if (kind == "polygon point") {
            right = dynamic_cast<TPolygonPointTracker*>(tracker) != nullptr;
        } else if (kind == "close polygon") {
            right = dynamic_cast<TClosePolygonTracker*>(tracker) != nullptr;
        } else if (kind == "oval") {
            right = dynamic_cast<TNewOvalShapeTracker*>(tracker) != nullptr;
        } else if (kind == "brush") {
            right = dynamic_cast<TBrushStrokeTracker*>(tracker) != nullptr;
        } else if (kind == "pick") {
            right = dynamic_cast<TPickShapeTracker*>(tracker) != nullptr;
        } else if (kind == "render") {
            right = dynamic_cast<TRenderRectTracker*>(tracker) != nullptr;
        }
        EXPECT_TRUE(right) << c.tool << " " << c.tracker;
        EXPECT_EQ(c.command, tracker->GetCommandNumber()) << c.tracker;
        EXPECT_EQ(&View(), tracker->GetView()) << c.tracker;
        EXPECT_EQ((Point32{20, 30}), tracker->GetStartPoint()) << c.tracker;
        auto* paintTracker = dynamic_cast<TPaintTracker*>(tracker);
        ASSERT_NE(nullptr, paintTracker) << c.tracker;
        EXPECT_EQ(&Module(), paintTracker->GetOwnerModule()) << c.tracker;
        EXPECT_EQ(Module().GetDocument(), paintTracker->GetDocument()) << c.tracker;
    }
}

TEST_F(PaintDrawingTest, TheBrushToolWithoutABrushImportsAnImageRegion) {
    View().SetRenderMode(5, false);
    Module().SetBrush(nullptr);
    UseTool(kBrushTool);
    RunPosted();
    KEvent event(nullptr);
    EXPECT_TRUE(Module().DoMouseDown({10, 10}, event));
    std::vector<std::unique_ptr<KPostedEvent>> posted = TakePosted();
    int regions = 0;
    for (auto& p : posted) regions += dynamic_cast<TImageRegionTracker*>(p.get()) != nullptr;
    EXPECT_EQ(1, regions);
}

TEST_F(PaintDrawingTest, TheBrushAtRenderModeFourOrBelowAsksAlert9861AndARefusalLeavesTheRenderMode) {
    struct Case {
        int32_t mode;
        OSType answer;
        int32_t modeAfter;
    };
    const Case cases[] = {{4, kCancelItem, 4}, {2, kCancelItem, 2}, {3, kOKItem, 5}};
    UseTool(kBrushTool);
    RunPosted();
    for (const Case& c : cases) {
        View().SetRenderMode(c.mode, true);
        RunPosted();
        bool asked = false;
        KWindow* own = fWindow;
        GetApplication()->PostEvent(new window_test::TTestEvent([&] {
            KWindow* alert = nullptr;
            for (int32_t i = 1; i <= GetWindowList().Count(); ++i) {
                auto* window = static_cast<KWindow*>(GetWindowList().At(i));
                if (window != own && window->IsVisible() && window->FindSubView(kAlertMessageId))
                    alert = window;
            }
            ASSERT_NE(nullptr, alert);
            asked = true;
            alert->DismissDialog(c.answer, false);
        }));
        KEvent event(nullptr);
        EXPECT_TRUE(Module().DoMouseDown({10, 10}, event));
        EXPECT_TRUE(asked) << c.mode;
        EXPECT_EQ(c.modeAfter, View().GetRenderMode()) << c.mode;
        // No stroke starts from the click that asked.
        std::vector<std::unique_ptr<KPostedEvent>> posted = TakePosted();
        for (auto& p : posted) EXPECT_EQ(nullptr, dynamic_cast<KTracker*>(p.get())) << c.mode;
    }
}

// Cursors ---------------------------------------------------------------------------------------

TEST_F(PaintDrawingTest, TheSelectToolShowsTheHandWithCtrlAndTheBrushToolItsOutlineCursor) {
    UseTool(kSelectShapeTool);
    RunPosted();
    EXPECT_TRUE(Module().AdjustCursor({10, 10}));
    EXPECT_EQ(kArrowCursor, View().KView::GetCursorID());
    harness::KeyDown(VK_CONTROL);
    harness::RunUntilIdle();
    EXPECT_TRUE(Module().AdjustCursor({10, 10}));
    EXPECT_EQ(9403, View().KView::GetCursorID());
    harness::KeyUp(VK_CONTROL);
    harness::RunUntilIdle();

    UseTool(kBrushTool);
    RunPosted();
    EXPECT_TRUE(Module().AdjustCursor({12, 10}));
    EXPECT_EQ(9811, View().KView::GetCursorID());
    Module().SetBrush(nullptr);
    EXPECT_TRUE(Module().AdjustCursor({14, 10}));
    EXPECT_EQ(9814, View().KView::GetCursorID());

    for (int16_t tool : {kRectShapeTool, kPickShapeTool, int16_t(9400)}) {
        UseTool(tool);
        RunPosted();
        EXPECT_FALSE(Module().AdjustCursor({10, 10})) << tool;
    }
}

// Handles and outlines -----------------------------------------------------------------------------

TEST_F(PaintDrawingTest, HandlesAre5x5MarkersAtTheFourCornersOfEachSelectedShapeWithAnExtent) {
    struct Case {
        const char* what;
        UVRect bounds;
        bool selected;
        int32_t shown;
        bool show;
        int markers;
    };
    const Case cases[] = {
        {"selected", {0.25f, 0.25f, 0.75f, 0.75f}, true, -1, true, 4},
        {"not selected", {0.25f, 0.25f, 0.75f, 0.75f}, false, -1, true, 0},
        {"a single point", {0.5f, 0.5f, 0.5f, 0.5f}, true, -1, true, 0},
        {"display level 1", {0.25f, 0.25f, 0.75f, 0.75f}, true, 1, true, 0},
        {"display level 2", {0.25f, 0.25f, 0.75f, 0.75f}, true, 2, true, 4},
        {"the hide pass", {0.25f, 0.25f, 0.75f, 0.75f}, true, -1, false, 0},
    };
    for (const Case& c : cases) {
        PaintedPlane* plane = AddTargetPlane(40);
        plane->SetShown(c.shown);
        plane->AddShape('srct', c.bounds, c.selected);
        TRecordingLineDrawer sink;
        Module().DrawHandles(&sink, c.show, {0, 0, 160, 200});
        EXPECT_EQ(c.markers, sink.Count("DrawMarker 0x1ffffff")) << c.what;
        EXPECT_EQ(c.markers, sink.Count("DrawMarker")) << c.what;
        if (c.markers == 4) {
            // Corners 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right of the UV bounds,
            // each marked where the plane carries it: u and v from 0.25 to 0.75 are -10 to 10.
            const Vector2 expected[] = {{-10, -10}, {10, -10}, {-10, 10}, {10, 10}};
            ASSERT_EQ(4u, sink.Strokes().size()) << c.what;
            for (int i = 0; i < 4; ++i) {
                EXPECT_FALSE(sink.Strokes()[i].line);
                EXPECT_NEAR(expected[i].x, sink.Strokes()[i].point.x, 1e-4) << c.what << " corner " << i + 1;
                EXPECT_NEAR(expected[i].y, sink.Strokes()[i].point.y, 1e-4) << c.what << " corner " << i + 1;
            }
            // Each marker right after the move to its corner.
            std::vector<std::string> calls;
            for (const std::string& call : sink.Calls())
                if (call.rfind("MoveTo", 0) == 0 || call.rfind("DrawMarker", 0) == 0)
                    calls.push_back(call.substr(0, 6));
            EXPECT_EQ((std::vector<std::string>{"MoveTo", "DrawMa", "MoveTo", "DrawMa", "MoveTo", "DrawMa",
                                                "MoveTo", "DrawMa"}),
                      calls);
        }
        TTreeItem::Remove(plane);
        plane->Dispose(nullptr);
    }
}

TEST_F(PaintDrawingTest, EverySelectedShapeGetsItsOwnHandlesAndAShapeOffTheSurfaceNone) {
    PaintedPlane* plane = AddTargetPlane(40);
    plane->AddShape('srct', {0.25f, 0.25f, 0.75f, 0.75f}, true);
    plane->AddShape('sovl', {0.0f, 0.0f, 0.5f, 0.5f}, true);
    plane->AddShape('srct', {0.1f, 0.1f, 0.2f, 0.2f}, false);
    // Only two corners of this one lie on the plane.
    plane->AddShape('srct', {0.5f, 0.5f, 1.5f, 1.0f}, true);
    TRecordingLineDrawer sink;
    Module().DrawHandles(&sink, true, {0, 0, 160, 200});
    EXPECT_EQ(4 + 4 + 2, sink.Count("DrawMarker"));
}

TEST_F(PaintDrawingTest, OutlinesOfAllShapesOrOnlyTheSelectedOnesAndNothingWithoutATarget) {
    TRecordingLineDrawer none;
    Module().DrawOutlines({0, 0, 160, 200}, &none, false);
    EXPECT_TRUE(none.Calls().empty());

    PaintedPlane* plane = AddTargetPlane(40);
    plane->AddShape('srct', {0.25f, 0.25f, 0.75f, 0.75f}, true);
    plane->AddShape('srct', {0.1f, 0.1f, 0.2f, 0.2f}, false);
    TRecordingLineDrawer all, selected;
    Module().DrawOutlines({1, 2, 150, 190}, &all, false);
    EXPECT_EQ(2, all.Count("MoveTo"));
    EXPECT_EQ((Rect16{1, 2, 150, 190}), Module().GetClipRect());
    Module().DrawOutlines({0, 0, 160, 200}, &selected, true);
    EXPECT_EQ(1, selected.Count("MoveTo"));
    // The selected rectangle runs round its corners at -10 and 10.
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& s : selected.Strokes()) {
        minX = std::min(minX, s.point.x);
        maxX = std::max(maxX, s.point.x);
    }
    EXPECT_NEAR(-10, minX, 1e-3);
    EXPECT_NEAR(10, maxX, 1e-3);
}

TEST_F(PaintDrawingTest, TheOverlayShowsOutlinesAndHandlesAtRenderModesTwoToFourOnly) {
    PaintedPlane* plane = AddTargetPlane(40);
    plane->AddShape('srct', {0.25f, 0.25f, 0.75f, 0.75f}, true);
    ASSERT_NE(nullptr, Module().GetOutlineProjector());
    for (int32_t mode = 0; mode <= 5; ++mode) {
        View().SetRenderMode(mode, true);
        TRecordingLineDrawer sink;
        Module().DrawOverlay({0, 0, 160, 200}, &sink);
        const bool drawn = mode >= 2 && mode <= 4;
        EXPECT_EQ(drawn ? 1 : 0, sink.Count("MoveTo ") - sink.Count("DrawMarker")) << mode;
        EXPECT_EQ(drawn ? 4 : 0, sink.Count("DrawMarker")) << mode;
    }
}

TEST_F(PaintDrawingTest, AHandleRectangleIsThe3x3PixelsAroundTheProjectedCorner) {
    AddTargetPlane(40);
    TShapeOutlineProjector* projector = Module().GetOutlineProjector();
    ASSERT_NE(nullptr, projector);
    ProjectorTargetGuard guard(*projector, static_cast<TBoundedNode*>(Module().GetTarget().GetNode()), 0,
                               false);
    const UVRect bounds{0.25f, 0.25f, 0.75f, 0.75f};
    // The film point (x, y) lands on the pixel (W/2 + s x, H/2 - s y).
    const float s = View().GetScale(), w = View().GetPageWidth(), h = View().GetPageHeight();
    const Vector2 corners[] = {{-10, -10}, {10, -10}, {-10, 10}, {10, 10}};
    for (int16_t corner = 1; corner <= 4; ++corner) {
        Rect16 rect{};
        ASSERT_TRUE(Module().GetHandleRect(bounds, corner, rect)) << corner;
        Vector2 device;
        ASSERT_TRUE(projector->ProjectUVPoint(
            {corner == 2 || corner == 4 ? 0.75f : 0.25f, corner >= 3 ? 0.75f : 0.25f}, device, false, false));
        const int16_t ph = int16_t(device.x), pv = int16_t(device.y);
        EXPECT_NEAR(w / 2 + s * corners[corner - 1].x, ph, 1.0f) << corner;
        EXPECT_NEAR(h / 2 - s * corners[corner - 1].y, pv, 1.0f) << corner;
        EXPECT_EQ((Rect16{int16_t(pv - 1), int16_t(ph - 1), int16_t(pv + 2), int16_t(ph + 2)}), rect)
            << corner;
    }
    Rect16 rect{7, 7, 7, 7};
    EXPECT_FALSE(Module().GetHandleRect({1.25f, 1.25f, 1.5f, 1.5f}, 1, rect));
    EXPECT_EQ((Rect16{7, 7, 7, 7}), rect);
}

// Over the rendered picture -------------------------------------------------------------------------

TEST_F(PaintDrawingTest, AboveRenderModeFourTheSelectedShapesOutlinesAndHandlesAreDrawnOntoThePort) {
    PaintedPlane* plane = AddTargetPlane(40);
    plane->AddShape('srct', {0.25f, 0.25f, 0.75f, 0.75f}, true);
    plane->AddShape('srct', {0.05f, 0.05f, 0.15f, 0.15f}, false);
    const Rect32 area = View().GetExtent();
    ASSERT_LT(40 * View().GetScale(), 120.0f) << "the plane fits the window";
    View().SetRenderMode(4, true);
    Settle();
    const std::vector<uint32_t> before = Shown();
    ASSERT_TRUE(View().Focus(true, nullptr));
    Module().DrawOverRender(View().GetPort(), area);
    EXPECT_EQ(before, Shown()) << "render mode 4 draws nothing over the picture";

    View().SetRenderMode(5, true);
    Settle();
    ASSERT_TRUE(View().Focus(true, nullptr));
    Module().DrawOverRender(View().GetPort(), area);
    harness::RunUntilIdle();
    const harness::Image screen = harness::CaptureScreen();
    view_module_test::DumpScreen("PaintHandlesScreen.png");
    // Every pixel of the 5 x 5 block around each corner is black.
    const Vector2 corners[] = {{-10, -10}, {10, -10}, {-10, 10}, {10, 10}};
    for (const Vector2& corner : corners) {
        const Point32 at = PixelOf(corner.x, corner.y);
        int black = 0;
        for (int32_t dv = -2; dv <= 2; ++dv)
            for (int32_t dh = -2; dh <= 2; ++dh) black += ScreenAt(screen, at.h + dh, at.v + dv) == 0;
        EXPECT_EQ(25, black) << corner.x << "," << corner.y;
    }
    // The selected shape's outline runs along its edges; the other shape's is not drawn.
    const Point32 edge = PixelOf(0, -10);
    EXPECT_EQ(0u, ScreenAt(screen, edge.h, edge.v));
    const Point32 other = PixelOf(40 * (0.15f - 0.5f), 40 * (0.1f - 0.5f));
    EXPECT_NE(0u, ScreenAt(screen, other.h, other.v));
}

TEST_F(PaintDrawingTest, TheBrushOutlineIsDrawnAtTheMouseOnTheSurfaceAndRemovedExactly) {
    auto* plane = new PickablePlane(fWorld.Scene());
    TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), plane);
    View().SetRenderMode(5, true);
    UseTool(kBrushTool);
    Settle();
    ASSERT_NE(nullptr, Module().GetBrush());
    // A brush of 100 mask pixels over the plane's 40 units: a radius of 100 x 40 / 512 units.
    Module().GetBrush()->SetBrushSize(100);
    const float radius = 100.0f * 40 / 512;
    const std::vector<uint32_t> before = Shown();
    int shownAt = 0;
    for (Vector2 film : {Vector2{0, 0}, Vector2{-8, 5}, Vector2{6, -9}}) {
        const Point32 at = PixelOf(film.x, film.y);
        EXPECT_TRUE(Module().AdjustCursor(at));
        EXPECT_EQ(9811, View().KView::GetCursorID());
        harness::RunUntilIdle();
        const harness::Image screen = harness::CaptureScreen();
        // The outline crosses the row through the mouse a radius to each side; the mouse point
        // itself is left alone.
        const auto changed = [&](int32_t h, int32_t v) {
            const Point32 p{v - fOrigin.v, h - fOrigin.h};
            return ScreenAt(screen, h, v) != before[size_t(p.v) * size_t(fShownWidth) + size_t(p.h)];
        };
        const int32_t r = int32_t(std::lround(radius * View().GetScale()));
        bool left = false, right = false;
        for (int32_t dh = -2; dh <= 2; ++dh) {
            left = left || changed(at.h - r + dh, at.v);
            right = right || changed(at.h + r + dh, at.v);
        }
        EXPECT_TRUE(left && right) << film.x << "," << film.y;
        EXPECT_FALSE(changed(at.h, at.v)) << film.x << "," << film.y;
        shownAt += left && right;
    }
    EXPECT_EQ(3, shownAt);
    // Leaving the window takes the outline away: the screen is as it was before.
    Module().MouseEnterLeave(false);
    EXPECT_EQ(before, Shown());
    view_module_test::DumpScreen("PaintBrushOutlineRemovedScreen.png");
}

// The screen brush carries its outline from the view onto the surface point by point: each
// outline point's UV point is the surface picked under it (the plane's UV space has no seam).
TEST_F(PaintDrawingTest, TheScreenBrushPicksEachOutlinePointOnTheSurface) {
    auto* plane = new PickablePlane(fWorld.Scene());
    TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), plane);
    View().SetRenderMode(5, true);
    Settle();
    TScreenPaintBrush brush;
    brush.SetSize(12);
    const Point32 at = PixelOf(2, 3);
    const Point16 screen{static_cast<int16_t>(at.h), static_cast<int16_t>(at.v)};

    brush.SetPosition(screen, {0.25f, 0.25f});
    EXPECT_EQ(0.0f, brush.GetUVOutlinePoint(0).x) << "without a module nothing is picked";

    brush.SetContext(Module().GetOutlineProjector(), &Module());
    brush.SetPosition(screen, {0.25f, 0.25f});
    for (int32_t i = 0; i < TPaintBrush::kOutlinePoints; ++i) {
        const Point16 point = brush.GetScreenOutlinePoint(i);
        TPickRecord pick;
        Module().PickPaintSurface(point.h, point.v, pick);
        ASSERT_EQ(plane, pick.node) << i;
        EXPECT_FLOAT_EQ(pick.u, brush.GetUVOutlinePoint(i).x) << i;
        EXPECT_FLOAT_EQ(pick.v, brush.GetUVOutlinePoint(i).y) << i;
    }
    // Opposite points of the ring lie apart on the surface.
    const Vector2 a = brush.GetUVOutlinePoint(0), b = brush.GetUVOutlinePoint(16);
    EXPECT_GT(std::hypot(a.x - b.x, a.y - b.y), 1.0f);
}

// Drops -----------------------------------------------------------------------------------------

TEST_F(PaintDrawingTest, AShaderDroppedWhileTheWindowsSceneDocumentRendersIsRefused) {
    session_test::TSceneRenders renders("paint-drop-render");
    auto* plane = new PickablePlane(fWorld.Scene());
    TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), plane);
    Settle();
    // The window's point over the plane, as the focused view converts it.
    ASSERT_TRUE(View().Focus(true, nullptr));
    const Point32 inView = PixelOf(2, 3), offset = View().WindowToLocal({0, 0});
    const Point32 inWindow{inView.v - offset.v, inView.h - offset.h};

    // As a scene document opens its windows: the module first, then the window's document.
    auto* document = new TSceneDocument(nullptr, 0);
    document->ResetContents();
    fWindow->SetDocument(document);
    EXPECT_EQ(static_cast<KObject*>(document), reinterpret_cast<KObject*>(Module().HandleMessage('DOCU', 0)))
        << "the module's commands go to the window's document as it is now";
    TRenderSession* session = document->GetScene()->GetRenderSession();
    ASSERT_NE(nullptr, session);
    session_test::THeldRender render(*session, renders); // held at its first tile
    EXPECT_TRUE(document->IsRendering());
    if (document->IsRendering()) {
        OSType accepted = 'none';
        EXPECT_EQ(nullptr, Module().FindDropTarget(kShaderFlavor, inWindow, accepted)) << "the scene renders";
        EXPECT_EQ(OSType('none'), accepted);

        render.End();
        EXPECT_FALSE(document->IsRendering());
        EXPECT_EQ(&View(), Module().FindDropTarget(kShaderFlavor, inWindow, accepted))
            << "the render has ended";
        EXPECT_EQ(kShaderFlavor, accepted);
        EXPECT_EQ(plane, Module().GetDropTarget().node);
    }
    render.End();
    fWindow->SetDocument(nullptr);
    document->Free();
}

} // namespace PaintViewModuleDrawingTestFile
