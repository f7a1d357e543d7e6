// Tests of the interactive 3D view against a recording renderer: the checkerboard of an
// incomplete image, the preview properties of each mode, the scene notices, the one background
// redraw, drags and their time limit, the deferred ray-traced rectangle, and the production
// frame's colour.
#include "scene_view/EVView.h"

#include "app/TDocumentManager.h"
#include "components/ModuleHost.h"
#include "foundation/CoThreads.h"
#include "foundation/KEvent.h"
#include "foundation/TColor.h"
#include "framework/KApplication.h"
#include "scene/SceneWizardHooks.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TSelection.h"
#include "scene/ViewPreferenceValues.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene_view/ProductionFrame.h"
#include "scene_view/ViewPreferences.h"
#include "scene_view/tests/EVViewTestSupport.h"
#include "scene_view/tests/RecordingLineDrawer.h"
#include "scene_view/tests/ViewTestCameras.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace EVViewTestFile {

namespace {

using namespace evview_test;

/// A port that keeps the rectangles filled and their grey.
class TFillPort final : public KPort {
public:
    // Red alone is kept, as the checks that use this port compare greys and the other two channels
    // would add nothing.
    void FillRectRGB(const Rect16& rect, uint16_t red, uint16_t, uint16_t) override {
        fFills.push_back({rect, red});
    }
    /// The grey last filled at (h, v); -1 when nothing covers it.
    int32_t GreyAt(int16_t h, int16_t v) const {
        // The loop does not stop at the first hit, so the last fill covering the point wins, as on
        // a real surface. Right and bottom edges are outside: a fill from 0 to 16 covers pixel 15
        // but not 16.
        int32_t grey = -1;
        for (const auto& [rect, value] : fFills)
            if (h >= rect.left && h < rect.right && v >= rect.top && v < rect.bottom) grey = value;
        return grey;
    }
    // Kept in painting order, which GreyAt depends on.
    std::vector<std::pair<Rect16, uint16_t>> fFills;
};

/// The log lines starting with one of `operations`.
std::vector<std::string> Only(std::initializer_list<const char*> operations) {
    // Lines come back in log order, whatever the order of `operations`. Matching is by prefix:
    // "Set" also takes "SetAmbientLight", while "Set " with its space takes property lines alone.
    // A line matching two prefixes is listed twice, so an exact comparison needs prefixes that do
    // not overlap.
    std::vector<std::string> lines;
    for (const std::string& line : gLog)
        for (const char* operation : operations)
            if (line.rfind(operation, 0) == 0) lines.push_back(line);
    return lines;
}

/// The program thread yields until `done` holds (a bounded number of turns).
template <class Test>
void YieldUntil(Test done) {
    // The condition is tested before the first yield, so nothing runs if it already holds.
    // Reaching the bound is not reported; callers check the awaited state afterwards.
    for (int i = 0; i < 100000 && !done(); ++i) CoYield(0);
}

/// Runs the commands posted to the application.
void RunPostedCommands() {
    // The queue is asked again after each event, so commands posted while another one runs are
    // processed too.
    while (KPostedEvent* event = GetApplication()->NextQueuedEvent()) {
        event->Process();
    }
}

/// A view of the world, prepared (its drawn area set) and with its first picture rendered.
EVView* RenderedView(TViewWorld& world, int32_t width, int32_t height) {
    // The caller needs a TCooperativeThreads in place, since the first picture is rendered on a
    // background thread that advances when this one yields.
    EVView* view = world.NewView(width, height);
    view->ComputeOrigin();
    view->RedrawIfNeeded();
    // The id is copied once so that the wait follows this very thread, whatever the view stores
    // later.
    const int32_t thread = view->GetRedrawThread();
    YieldUntil([&] { return !CoThreadExists(thread); });
    RunPostedCommands();
    // Drops the calls of the first picture, so a test sees just what it causes itself.
    gLog.clear();
    return view;
}

} // namespace

TEST(EVView, WithoutAModuleOnlyTheOriginIsComputedAndAnIncompleteImageShowsTheCheckerboard) {
    TViewWorld world;
    EVView* view = world.NewView(64, 64);
    view->SetModule(nullptr);
    view->ComputeOrigin();
    EXPECT_TRUE(gLog.empty());
    // Without a module the drawn area stays the empty default rectangle.
    EXPECT_EQ(Rect32{}, view->GetDrawnArea());

    TFillPort port;
    view->Draw(port, Rect32{0, 0, 64, 64});
    struct Case {
        int16_t h, v;
        int32_t grey;
    };
    // Squares are 16 pixels wide, white where the column and row numbers add up to an even number.
    // (63,63) lies in column 3, row 3, sum 6, so white; (48,47) lies in column 3, row 2, sum 5, so
    // grey. (15,15) and (16,16) check both sides of a corner.
    const Case cases[] = {{0, 0, 0xFFFF},   {16, 16, 0xFFFF}, {16, 0, 0x8000},  {0, 16, 0x8000},
                          {15, 15, 0xFFFF}, {63, 63, 0xFFFF}, {48, 47, 0x8000}, {31, 47, 0x8000}};
    for (const Case& c : cases) EXPECT_EQ(c.grey, port.GreyAt(c.h, c.v)) << c.h << "," << c.v;
    EXPECT_TRUE(gLog.empty()) << "an incomplete image asks nothing of the renderer";
}

TEST(EVView, PreviewPropertiesAreSentInTableOrderOnlyWhenTheModeChangesOrIsForced) {
    TViewWorld world;
    EVView* view = world.NewView(64, 64);
    const std::vector<std::string> mode3 = {
        "Reset 0",    "Set RAST 1", "Set FLAT 0.5", "Set DRLC 0", "Set TxtM 0",
        "Set DLit 0", "Set SLit 0", "Set LCnC 0",   "Set ZKSH 0", "Set FLit 0",
    };

    // A new view is already in mode 3, so an unforced request for it has nothing to send.
    view->SetRenderMode(3, false);
    EXPECT_TRUE(Only({"Reset", "Set", "SetAmbientLight"}).empty()) << "the current mode is not sent again";

    view->SetRenderMode(3, true);
    std::vector<std::string> sent = Only({"Reset", "Set ", "SetAmbientLight"});
    // One more than the properties, for the ambient light that follows them. The size is asserted
    // first because the next lines take the last element.
    ASSERT_EQ(mode3.size() + 1, sent.size());
    EXPECT_EQ(mode3, std::vector<std::string>(sent.begin(), sent.end() - 1));
    EXPECT_EQ(0u, sent.back().rfind("SetAmbientLight", 0)) << "the ambient light comes last";

    gLog.clear();
    // The change from 3 to 5 is enough to send the properties without forcing. FLAT shows the
    // difference: 1 here, 0.5 in mode 3.
    view->SetRenderMode(5, false);
    EXPECT_EQ((std::vector<std::string>{"Set FLAT 1"}), Only({"Set FLAT"}));

    // Mode 4 with the preferences all zero: preset 0 as raster step, 'GdiL' sent, grey ambient.
    gLog.clear();
    view->SetRenderMode(4, false);
    EXPECT_EQ((std::vector<std::string>{"Reset 0", "Set RAST 0", "Set FLAT 0.5", "Set DRLC 0", "Set TxtM 0",
                                        "Set DLit 0", "Set SLit 0", "Set LCnC 0", "Set GdiL 0", "Set ZKSH 0",
                                        "Set FLit 0", "SetAmbientLight 0.75,0.75,0.75"}),
              Only({"Reset", "Set ", "SetAmbientLight"}));

    // Mode 4 takes the preferences' fields.
    TInteractivePreviewPrefs& prefs = GetInteractivePreviewPrefs();
    // Written straight into the shared preferences. Preset 2 becomes "Set RAST 2" and the other
    // four fields turn TxtM, DLit, LCnC and GdiL, FLit to 1, while DRLC and SLit keep their 0.
    prefs.chosenPreset = 2;
    prefs.textureMode = 1;
    prefs.diffuseLights = 1;
    prefs.lightCones = 1;
    prefs.gdiLights = 1;
    prefs.fastLights = 1;
    gLog.clear();
    // Forced, because the view is in mode 4 already and changed preferences alone do not count as
    // a change of mode.
    view->SetRenderMode(4, true);
    EXPECT_EQ(
        (std::vector<std::string>{"Set RAST 2", "Set FLAT 0.5", "Set DRLC 0", "Set TxtM 1", "Set DLit 1",
                                  "Set SLit 0", "Set LCnC 1", "Set GdiL 1", "Set ZKSH 0", "Set FLit 1"}),
        Only({"Set "}));
}

TEST(EVView, SceneNoticesTellTheRendererWhatChanged) {
    TViewWorld world;
    EVView* view = world.NewView(64, 64);
    TSceneNode* root = world.Scene().GetTreeRoot();
    auto* group = new TGroupNode;
    auto* box = new node_test::BoxObject;
    auto* light = new TLightNode;
    TTreeItem::InsertChild(root, group);
    TTreeItem::InsertChild(group, box);
    TTreeItem::InsertChild(group, light);
    // The log prints these names for the interface pointers it meets. The light is entered a
    // second time through its base class, so its lines read "light" whichever of the two pointers
    // the renderer is given.
    gNames[box->GetExtensionInterface()] = "box";
    gNames[light->GetExtensionInterface()] = "light";
    gNames[static_cast<TObjectNode*>(light)->GetExtensionInterface()] = "light";
    // A second scene, to show that a notice about a node outside the view's own scene is ignored.
    TScene other;
    other.SetDefaults();
    auto* stranger = new node_test::BoxObject;
    TTreeItem::InsertChild(other.GetTreeRoot(), stranger);

    struct Case {
        const char* what;
        int32_t notice;
        TSceneNode* node;
        std::vector<std::string> calls;
        bool needsRender;
    };
    // A group is passed on as its members: showing it reports the box and the light but no line
    // for the group itself. Its transform alone leads to no renderer call, yet still asks for a
    // render. The casts are needed because values from 0x80000000 up do not fit a signed 32-bit
    // integer unconverted.
    const Case cases[] = {
        {"a node of another scene removed", int32_t(0x8000000F), stranger, {}, false},
        {"a group's transform", 40, group, {}, true},
        {"a group holding a light shown",
         26,
         group,
         {"ObjectChanged box -1", "ObjectChanged light -1", "LightChanged light", "SetLightsChanged 1"},
         true},
        {"a light added", int32_t(0x8000000E), light, {"LightAdded light", "NodeAdded light"}, true},
        {"per-node records stale", int32_t(0x80000051), box, {"ObjectChanged box 2"}, true},
    };
    for (const Case& c : cases) {
        // Clear the needs-render flag through a drag's end in preview mode.
        view->SetPreviewFlag(true);
        view->TrackObjectDrag(2, nullptr);
        view->SetPreviewFlag(false);
        gLog.clear();
        view->Notify(c.notice, reinterpret_cast<intptr_t>(c.node));
        // The whole log is compared, not a filtered part, so an extra call to the renderer fails
        // as well.
        EXPECT_EQ(c.calls, gLog) << c.what;
        EXPECT_EQ(c.needsRender, view->GetNeedsRender()) << c.what;
    }
}

TEST(EVView, OnlyOneBackgroundRedrawRunsAndAWaitingViewStartsAtTheRedrawNotice) {
    // Declared before the world and therefore destroyed after it, so the thread support outlasts
    // the views.
    TCooperativeThreads threads;
    TViewWorld world;
    EVView* first = world.NewView(64, 48);
    EVView* second = world.NewView(32, 32);
    first->ComputeOrigin();
    second->ComputeOrigin();
    // Rectangles run top, left, bottom, right, so a view 64 wide and 48 high gives 0,0,48,64.
    EXPECT_EQ((Rect32{0, 0, 48, 64}), first->GetDrawnArea());
    gLog.clear();

    first->RedrawIfNeeded();
    // Asked while the first view's thread exists, so it starts nothing. The request is not lost:
    // the view still needs a render, which the notice further down acts on.
    second->RedrawIfNeeded();
    const int32_t thread = first->GetRedrawThread();
    EXPECT_NE(0, thread);
    EXPECT_EQ(thread, EVView::GetLastRedrawThread());
    EXPECT_EQ(0, second->GetRedrawThread()) << "another view's redraw runs";
    EXPECT_TRUE(second->GetNeedsRender());

    YieldUntil([&] { return !CoThreadExists(thread); });
    EXPECT_TRUE(first->IsImageComplete());
    // A single BeginDraw with the first view's size proves that the second view has not drawn in
    // the meantime.
    EXPECT_EQ((std::vector<std::string>{"BeginDraw 0,0,48,64 3"}), Only({"BeginDraw"}));

    gLog.clear();
    // Sent after the first redraw has ended, so the slot is free and the waiting view can start
    // its own thread.
    second->Notify(73, 0);
    EXPECT_NE(0, second->GetRedrawThread());
    YieldUntil([&] { return !CoThreadExists(second->GetRedrawThread()); });
    EXPECT_TRUE(second->IsImageComplete());
    EXPECT_EQ((std::vector<std::string>{"BeginDraw 0,0,32,32 3"}), Only({"BeginDraw"}));
}

// A new view's first picture: laying the view out invalidates its render, which posts the
// redraw notice even with no redraw to stop; the notice (broadcast to the modules, here told to
// the view) starts the redraw.
TEST(EVView, ANewViewPostsTheRedrawNoticeThatRendersItsFirstPicture) {
    TCooperativeThreads threads;
    TViewWorld world;
    EVView* view = world.NewView(40, 30);
    view->ComputeOrigin();
    EXPECT_TRUE(view->GetNeedsRender());
    EXPECT_EQ(0, view->GetRedrawThread()) << "nothing renders before the event loop runs";
    // ComputeOrigin has done no more than queue this one event; no thread exists yet.
    EXPECT_EQ(1, GetApplication()->GetPostedCount()) << "the redraw notice";
    RunPostedCommands();

    view->Notify(73, 0);
    const int32_t thread = view->GetRedrawThread();
    EXPECT_NE(0, thread);
    YieldUntil([&] { return !CoThreadExists(thread); });
    EXPECT_TRUE(view->IsImageComplete());
    // Whatever the redraw has posted is run while the view and the world still exist.
    RunPostedCommands();
}

TEST(EVView, AKilledRedrawKeepsThePresetWhileARendererFailureFallsBackToPresetOne) {
    struct Case {
        const char* what;
        bool kill;
        int16_t preset;
    };
    // A kill is deliberate and must keep preset 3. A failure in the renderer counts against the
    // preset, which then drops to 1.
    const Case cases[] = {{"killed", true, 3}, {"renderer failure", false, 1}};
    for (const Case& c : cases) {
        TCooperativeThreads threads;
        TViewWorld world;
        EVView* view = world.NewView(64, 64);
        GetInteractivePreviewPrefs().chosenPreset = 3;
        // Mode 4 is the one that takes its raster step from the chosen preset, so the fallback
        // matters here.
        view->SetRenderMode(4, false);
        view->ComputeOrigin();
        bool drawing = false;
        gOptions.onDraw = [&](int16_t, const std::function<bool()>& abort) {
            drawing = true;
            if (!c.kill) Failure(-108, 0);
            // Time passes while it draws, so that the redraw gives way at its next question.
            for (int i = 0; i < 1000; ++i) {
                // The answer of `abort` is ignored on purpose: asking is what lets the redraw
                // yield, so the test thread gets its turn in the middle of a draw.
                winapi::AdvanceClock(16);
                abort();
            }
        };
        view->RedrawIfNeeded();
        const int32_t thread = view->GetRedrawThread();
        // Waits until the draw has begun, so that the kill meets a redraw in progress and not one
        // that has yet to start.
        YieldUntil([&] { return drawing; });
        if (c.kill) {
            ASSERT_TRUE(CoThreadExists(thread)) << c.what;
            view->StopRedrawThread(true);
            EXPECT_EQ(std::vector<std::string>{"KILL"}, world.ModuleOf(view).fMessages) << c.what;
        }
        // A killed thread does not vanish at once; it needs further turns to wind up.
        YieldUntil([&] { return !CoThreadExists(thread); });
        RunPostedCommands();
        EXPECT_FALSE(view->IsImageComplete()) << c.what;
        EXPECT_EQ(c.preset, GetInteractivePreviewPrefs().chosenPreset) << c.what;
    }
}

TEST(EVView, ADrawFailing1067ShowsTheCheckerboardAndRendersAgainAfterThePostedCommand) {
    TCooperativeThreads threads;
    TViewWorld world;
    // Set before the view is made. The Draw below has to reach the renderer, since the failure is
    // raised in its draw callback.
    gOptions.noCache = true;
    EVView* view = RenderedView(world, 64, 64);
    ASSERT_TRUE(view->IsImageComplete());
    ASSERT_FALSE(view->GetNeedsRender());

    gOptions.onDraw = [](int16_t, const std::function<bool()>&) { Failure(1067, 0); };
    TFillPort port;
    view->Draw(port, Rect32{0, 0, 32, 32});
    // The first two squares of the checkerboard, white then grey, show that the pattern replaced
    // the failed picture.
    EXPECT_EQ(0xFFFF, port.GreyAt(0, 0));
    EXPECT_EQ(0x8000, port.GreyAt(16, 0));
    EXPECT_FALSE(view->GetNeedsRender()) << "the render is asked for by the posted command";

    // Removed before the new render, which would otherwise fail in the same way.
    gOptions.onDraw = nullptr;
    gLog.clear();
    RunPostedCommands();
    // The posted command marks the view as needing a render but does not start one; RedrawIfNeeded
    // does that.
    EXPECT_TRUE(view->GetNeedsRender());
    view->RedrawIfNeeded();
    YieldUntil([&] { return !CoThreadExists(view->GetRedrawThread()); });
    EXPECT_TRUE(view->IsImageComplete());
    // The new render covers the full 64 by 64 frame, although the failed Draw asked for a 32 by 32
    // part.
    EXPECT_EQ((std::vector<std::string>{"BeginDraw 0,0,64,64 3"}), Only({"BeginDraw"}));
}

TEST(EVView, ADragStepRendersOnlyWhereTheSelectionWasOrIsNow) {
    TCooperativeThreads threads;
    TViewWorld world;
    EVView* view = RenderedView(world, 100, 80);
    view->SetPreviewFlag(true);
    TTestViewModule& module = world.ModuleOf(view);
    module.fFirst = {0, 0, 10, 10};
    module.fSecond = {20, 20, 30, 30};
    // Phase 0 begins the drag and records where the selection is now; the next step needs these as
    // the old rectangles.
    view->TrackObjectDrag(0, &module);
    module.fFirst = {5, 5, 15, 15};
    module.fSecond = {20, 40, 30, 120};
    gLog.clear();
    // The first pair joins to 0,0,15,15. The second joins to 20,20,30,120 and is cut to
    // 20,20,30,100 by the frame, which is 100 wide. Together they give 0,0,30,100.
    view->TrackObjectDrag(1, &module);
    // (frame n (old first u new first)) u (frame n (old second u new second)), cut to the frame.
    EXPECT_EQ((std::vector<std::string>{"BeginDraw 0,0,30,100 3"}), Only({"BeginDraw"}));
    EXPECT_TRUE(Only({"SetLightsChanged"}).empty());
}

TEST(EVView, EveryDragStepRefreshesThePropertiesPaletteWhileThereIsOne) {
    TCooperativeThreads threads;
    TViewWorld world;
    EVView* view = RenderedView(world, 100, 80);
    view->SetPreviewFlag(true);
    TTestViewModule& module = world.ModuleOf(view);
    // Static so that a lambda without captures can count in it. It is set to 0 separately because
    // a static keeps its value when the test runs again in one process.
    static int refreshes = 0;
    refreshes = 0;
    // The hooks are shared by the whole program, so they are saved here and put back at the end.
    const TModuleHostHooks saved = GetModuleHostHooks();
    view->TrackObjectDrag(0, &module);
    view->TrackObjectDrag(1, &module); // no palette: nothing to call
    TModuleHostHooks hooks = saved;
    hooks.refreshPropertiesPalette = [] { ++refreshes; };
    SetModuleHostHooks(hooks);
    view->TrackObjectDrag(1, &module);
    view->TrackObjectDrag(1, &module);
    EXPECT_EQ(2, refreshes);
    view->TrackObjectDrag(2, &module);
    EXPECT_EQ(2, refreshes) << "the end of the drag is not a step";
    SetModuleHostHooks(saved);
}

TEST(EVView, ADraggedLightRedrawsTheWholeFrameOnlyWhenFastLightsAreOn) {
    struct Case {
        int16_t fastLights;
        std::vector<std::string> calls;
    };
    // With fast lights on, the light can affect the whole picture, so the full frame of 80 by 100
    // is drawn. With them off, the light is treated as an ordinary object and just its own 10 by
    // 10 rectangle is drawn.
    const Case cases[] = {
        {1, {"SetLightsChanged 1", "BeginDraw 0,0,80,100 3"}},
        {0, {"ObjectChanged light -1", "BeginDraw 0,0,10,10 3"}},
    };
    for (const Case& c : cases) {
        TCooperativeThreads threads;
        TViewWorld world;
        EVView* view = RenderedView(world, 100, 80);
        view->SetPreviewFlag(true);
        auto* light = new TLightNode;
        TTreeItem::InsertChild(world.Scene().GetTreeRoot(), light);
        gNames[light->GetExtensionInterface()] = "light";
        gNames[static_cast<TObjectNode*>(light)->GetExtensionInterface()] = "light";
        TSelection selection;
        selection.Select(light, false, false, false);
        TTestViewModule& module = world.ModuleOf(view);
        module.fSelection = &selection;
        // The rectangles stay the same for the start and the step, so their union is again
        // 0,0,10,10 and a larger area can come only from the light.
        module.fFirst = module.fSecond = {0, 0, 10, 10};
        GetInteractivePreviewPrefs().fastLights = c.fastLights;
        view->TrackObjectDrag(0, &module);
        gLog.clear();
        view->TrackObjectDrag(1, &module);
        EXPECT_EQ(c.calls, Only({"SetLightsChanged", "ObjectChanged", "BeginDraw"}))
            << "fast lights " << c.fastLights;
        // The selection is a local of this pass and is destroyed before the world, so the module
        // must not keep its address.
        module.fSelection = nullptr;
    }
}

TEST(EVView, ARegionRenderCutByTheTimeLimitInMode3IsRenderedAgainInMode2) {
    TCooperativeThreads threads;
    TViewWorld world;
    EVView* view = RenderedView(world, 64, 64);
    view->SetPreviewFlag(true);
    std::vector<bool> answers;
    // Mode 3 asks twice: false at the start, then true once the clock has moved, which makes it
    // fail with 1638. The retry in mode 2 skips that block and asks once, getting false. That
    // gives the three answers false, true, false.
    gOptions.onDraw = [&](int16_t mode, const std::function<bool()>& abort) {
        answers.push_back(abort());
        if (mode > 2) {
            // 61 steps of 16 take the clock past the limit of 60 handed to UpdateArea.
            winapi::AdvanceClock(61 * 16);
            answers.push_back(abort());
            if (answers.back()) Failure(1638, 0);
        }
    };
    view->TrackObjectDrag(0, &world.ModuleOf(view));
    gLog.clear();
    view->UpdateArea(Rect32{0, 0, 20, 20}, 60);
    EXPECT_EQ((std::vector<std::string>{"BeginDraw 0,0,20,20 3", "BeginDraw 0,0,20,20 2"}),
              Only({"BeginDraw"}));
    EXPECT_EQ((std::vector<bool>{false, true, false}), answers)
        << "only past the limit does the callback abort";
    // The cut render does not count against the image, since the mode 2 pass has filled the same
    // area.
    EXPECT_TRUE(view->IsImageComplete());
}

TEST(EVView, ARayTracedRectangleWaitsAsACommandUntilTheImageIsCompleteAndItsFrameIsThePage) {
    TCooperativeThreads threads;
    TViewWorld world;
    EVView* view = world.NewView(96, 64);
    view->ComputeOrigin();
    gLog.clear();
    // Counted beforehand because ComputeOrigin has already queued an event, so the rectangle's
    // command shows up as one more.
    const int32_t posted = GetApplication()->GetPostedCount(); // the redraw notice
    view->RenderRect(Rect32{8, 16, 24, 48});
    EXPECT_TRUE(gLog.empty()) << "nothing renders before the picture is complete";
    EXPECT_EQ(posted + 1, GetApplication()->GetPostedCount());

    // Started directly, without running the queue, so the waiting command stays queued until the
    // picture is complete.
    view->RedrawIfNeeded();
    YieldUntil([&] { return view->IsImageComplete(); });
    gLog.clear();
    RunPostedCommands();
    EXPECT_EQ((std::vector<std::string>{"Reset 0"}), Only({"Reset"})) << "the preview properties go first";
    // The rectangle is 8 to 24 down and 16 to 48 across, so it is rendered as 16 high and 32 wide,
    // counted from its own corner.
    EXPECT_EQ((std::vector<std::string>{"RenderRect 5 0,0,16,32"}), Only({"RenderRect"}));
    // The frame is the page in pixels and the film's centre lies at the page's centre, seen from
    // the rectangle's corner: the rendered pixels land where the preview shows the scene.
    EXPECT_EQ((std::vector<std::string>{"PrepareRender 0,0,64,96 32,24 1"}), Only({"PrepareRender"}));
    EXPECT_EQ(1, view->GetRenderStatus());
}

TEST(EVView, APickWithoutAHitClearsOnlyTheRecordsNode) {
    TViewWorld world;
    EVView* view = world.NewView(64, 64);
    auto* component = new TCameraComponent;
    component->SetPlugInObject(static_cast<ICameraMain*>(new view_camera_test::OrthoCamera));
    auto* camera = new TCameraNode;
    camera->SetCameraComponent(component);
    // The test gives up its own reference once the node has the component.
    component->Release();
    TTreeItem::InsertChild(world.Scene().GetTreeRoot(), camera);
    view->SetCamera(camera);

    // Serves as a leftover from an earlier pick. It is not in the scene, so the pick cannot find
    // it again.
    node_test::BoxObject stale;
    TPickRecord record;
    record.node = &stale;
    record.u = 7;
    record.part = 3;
    record.position = {1, 2, 3};
    view->PickAt(10, 20, record, nullptr);
    // After a miss the other fields still hold values of an earlier pick, so a caller has to look
    // at the node before using any of them.
    EXPECT_EQ(nullptr, record.node);
    EXPECT_EQ(7, record.u);
    EXPECT_EQ(3, record.part);
    EXPECT_EQ(2, record.position.y);
}

TEST(EVView, TheSceneWizardsHookStopsTheRedrawOfAViewModuleOnlyAndKeepsTheTablesOtherEntries) {
    TCooperativeThreads threads;
    TViewWorld world;
    const TSceneWizardHooks saved = GetSceneWizardHooks();
    TSceneWizardHooks table = saved;
    // A recognisable entry placed in the table before the installation, which has to add its hook
    // to the current table and not replace the table.
    table.endBusyCursor = [] {};
    SetSceneWizardHooks(table);
    InstallViewRedrawHook();
    const TSceneWizardHooks& hooks = GetSceneWizardHooks();
    ASSERT_NE(nullptr, hooks.stopRedrawThread);
    EXPECT_EQ(table.endBusyCursor, hooks.endBusyCursor);

    EVView* view = world.NewView(64, 64);
    view->ComputeOrigin();
    gOptions.onDraw = [](int16_t, const std::function<bool()>& abort) {
        for (int i = 0; i < 1000; ++i) {
            winapi::AdvanceClock(16);
            abort();
        }
    };
    view->RedrawIfNeeded();
    const int32_t thread = view->GetRedrawThread();
    // Waits until the renderer is drawing, so there is a running redraw to stop.
    YieldUntil([&] { return !Only({"DrawInstances"}).empty(); });
    ASSERT_TRUE(CoThreadExists(thread));

    ModuleBase other;
    hooks.stopRedrawThread(&other);
    EXPECT_TRUE(CoThreadExists(thread)) << "a module without a 3D view";
    hooks.stopRedrawThread(&world.ModuleOf(view));
    // The view forgets the thread at once, while the thread itself ends some turns later.
    EXPECT_EQ(0, view->GetRedrawThread());
    EXPECT_EQ(std::vector<std::string>{"KILL"}, world.ModuleOf(view).fMessages);
    YieldUntil([&] { return !CoThreadExists(thread); });
    EXPECT_FALSE(CoThreadExists(thread));
    // The hook table is global, so the earlier one is put back for the tests that follow.
    SetSceneWizardHooks(saved);
}

TEST(EVView, AProductionFrameWithoutItsOwnColourTakesTheColourOfTheRegisteredPreferences) {
    TViewWorld world;
    EVView* view = world.NewView(64, 64);
    auto* camera = new TCameraNode;
    camera->SetFilmSize(50, 50);
    TTreeItem::InsertChild(world.Scene().GetTreeRoot(), camera);
    view->SetCamera(camera);
    // Uses a fresh drawer for each call and returns the first thing drawn, which is the colour. If
    // nothing is drawn the result is an empty string, which fails the comparison instead of
    // reading a missing element.
    const auto firstColour = [&](const TProductionFrameOptions& options) {
        scene_view_test::TRecordingLineDrawer drawer;
        view->DrawProductionFrame(options, drawer);
        return drawer.Calls().empty() ? std::string() : drawer.Calls().front();
    };
    EXPECT_EQ("SetColor 0 0 0", firstColour({})) << "without the preferences: the style's black";

    // Held by pointer so that its life can end in the middle of the test, to check the colour
    // after the preferences are gone.
    auto manager = std::make_unique<TDocumentManager>();
    RegisterViewPreferences(*manager);
    GetViewColorPrefs().productionFrameColor.SetRGB(0, 0.5f, 1);
    EXPECT_EQ("SetColor 0 0.5 1", firstColour({}));
    TColor red(1);
    TProductionFrameOptions own;
    // The options hold the colour's address, so `red` has to live until the frame is drawn.
    own.frameColor = &red;
    EXPECT_EQ("SetColor 1 0 0", firstColour(own)) << "a colour of its own wins";

    manager.reset();
    EXPECT_EQ("SetColor 0 0 0", firstColour({})) << "the preferences went with the document manager";
    // The colours and the registered fields are global state and are cleared for later tests.
    GetViewColorPrefs() = {};
    SetViewPreferenceFields({});
}

} // namespace EVViewTestFile
