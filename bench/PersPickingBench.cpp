// bench/PersPickingBench.cpp: scene_window/PersPicking.cpp: `PersModule::PickObject` (no list
// pick) over 5 000 two-unit cubes in a 100 x 50 grid, seen from above through an orthographic
// camera, the three working-box planes and the preview shown. Cases: a click on a cube in the
// middle of the grid, and a click beside the grid where nothing is hit (every node is tested).
// The records are made before the timing starts. Counter: hits per pick.
#include "foundation/Failure.h"
#include "scene_view/PickContext.h"
#include "scene_view/TPlanesView.h"
#include "scene_window/PersModule.h"
#include "scene_window/tests/DragTestSupport.h"

#include <benchmark/benchmark.h>

namespace {

using namespace drag_test;

constexpr int kColumns = 100, kRows = 50;
constexpr float kSpacing = 3;

enum class Target { Cube, Nothing };

void BM_PickObject(benchmark::State& state, Target target) {
    TFailureFrame frame;
    TDragWorld world(90, {0, 0, 400});
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            world.AddCube(
                {(float(column) - kColumns / 2) * kSpacing, (float(row) - kRows / 2) * kSpacing, 0});
    if (TPlanesView* planes = world.Module().GetPlanesView())
        for (int16_t i = 0; i < 4; ++i) planes->SetPlaneShown(i, true, false);
    world.Module().PlanesShownChanged();
    world.Module().RelayWorkingBox();
    const Vector3 at = target == Target::Cube ? Vector3{0, 0.5f, 0} : Vector3{kColumns * kSpacing, 0, 0};
    const Point32 pixel = world.PixelOfScene(at);
    auto pick = [&] {
        PickContext context = world.Pick(pixel, kPickPlaneCamera, world.Module().GetCurrentPlane(),
                                         (world.Module().GetCurrentPlane() + 1) % 3, nullptr, 0);
        return world.Module().PickObject(context, true);
    };
    pick(); // every record made
    int64_t hits = 0;
    for (auto _ : state) {
        TSceneNode* hit = pick();
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hits"] = double(hits) / double(state.iterations());
    frame.Remove();
}

BENCHMARK_CAPTURE(BM_PickObject, OnACube, Target::Cube)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PickObject, OnNothing, Target::Nothing)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
