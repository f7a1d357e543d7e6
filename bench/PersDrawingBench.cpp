// bench/PersDrawingBench.cpp: scene_window/PersDrawing.cpp: `PersModule::DrawOverlay` of 100
// cubes, each keyed along a path of its own (keys at 0, 1200, 2400 and 3600) with its motion
// path shown in 300 samples, on the four views (the preview and the three working-box planes),
// into a line drawer that only counts its calls. Cases: paths kept in the records (the nodes'
// transforms do not follow their animation, so no notice drops the records and the paths are
// computed once), and animated nodes, whose placement notices drop the records of their tree at
// each read so that every draw computes every path again. Counter: lines per draw.
#include "bench/CountingLineDrawer.h"
#include "foundation/Failure.h"
#include "rendering/TRenderSession.h"
#include "scene/TScene.h"
#include "scene/TTimeSettings.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/ViewPreferences.h"
#include "scene_window/PersModule.h"
#include "scene_window/tests/AnimationModuleSupport.h"
#include "scene_window/tests/DragTestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace drag_test;
using bench_drawing::CountingDrawer;

constexpr int kPaths = 100;

enum class Nodes { KeptRecords, Animated };

void BM_DrawOverlayWithMotionPaths(benchmark::State& state, Nodes nodes) {
    TFailureFrame frame;
    animation_test::TAnimationModuleHost host;
    TDragWorld world(60, {0, -120, 80}, [&] { host.Scan(); });
    TScene& scene = world.Scene();
    TTimeSettings* settings = scene.GetRenderSession()->GetTimeSettings();
    settings->SetEndTime(3600);
    settings->SetStartTime(0);
    GetMotionPathPrefs() = {};
    const TTimeOptions quiet{};
    std::vector<TSceneNode*> cubes;
    for (int i = 0; i < kPaths; ++i) {
        const float x = float(i % 10) * 6 - 27, y = float(i / 10) * 6 - 27;
        TSceneNode* cube = world.AddCube({x, y, 0});
        for (int k = 1; k <= 3; ++k) {
            scene.SetTime(1200 * k, &quiet);
            cube->SetPosition({x + 2 * std::sin(float(k + i)), y + 2 * std::cos(float(k * i)), float(k)});
        }
        scene.SetTime(0, &quiet);
        cube->SetMotionPathShown(true);
        cubes.push_back(cube);
    }
    if (nodes == Nodes::KeptRecords)
        for (TSceneNode* cube : cubes) cube->SetTransformAnimated(false);
    if (TPlanesView* planes = world.Module().GetPlanesView())
        for (int16_t i = 0; i < 4; ++i) planes->SetPlaneShown(i, true, false);
    world.Module().PlanesShownChanged();
    world.Module().RelayWorkingBox();
    const Rect32 everywhere{-10000, -10000, 10000, 10000};
    CountingDrawer warm;
    world.Module().DrawOverlay(everywhere, &warm); // the records made
    int64_t lines = 0;
    for (auto _ : state) {
        CountingDrawer drawer;
        world.Module().DrawOverlay(everywhere, &drawer);
        lines += drawer.lines;
    }
    state.counters["lines"] = double(lines) / double(state.iterations());
    frame.Remove();
}

BENCHMARK_CAPTURE(BM_DrawOverlayWithMotionPaths, KeptRecords, Nodes::KeptRecords)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawOverlayWithMotionPaths, Animated, Nodes::Animated)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
