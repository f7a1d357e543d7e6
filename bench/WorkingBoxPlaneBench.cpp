// bench/WorkingBoxPlaneBench.cpp: drawing a working-box plane's grid of 200 lines (100 each way,
// border off) through an orthographic camera into a line drawer that only counts its calls, so
// that the figure is the plane's own work: grid positions, placement, projection and clipping.
#include "bench/CountingLineDrawer.h"
#include "scene_view/WorkingBoxPlane.h"
#include "scene_view/tests/PlaneTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using bench_drawing::CountingDrawer;

void BM_WorkingBoxPlaneDrawGrid(benchmark::State& state) {
    plane_test::OrthoView view(1000);
    WorkingBoxPlane plane;
    view.Attach(plane.GetProjector());
    // A tilted, moved frame, so that every point goes through the whole placement.
    TTransform placement;
    placement.SetMatrix({0.8f, 0, 0.6f, 0, 1, 0, -0.6f, 0, 0.8f});
    placement.SetPosition({12, -7, 3});
    plane.SetPlacement(placement);
    plane.SetExtent({{0, 0}, {101, 101}}); // lines at 1 .. 100 on each axis
    plane.SetSnapSpacing({1, 1});
    plane.SetShowBorder(false);
    CountingDrawer drawer;
    for (auto _ : state) {
        plane.Draw(drawer);
        benchmark::DoNotOptimize(drawer.lines);
    }
    if (drawer.lines != 200 * state.iterations()) state.SkipWithError("not 200 lines a grid");
    state.SetItemsProcessed(drawer.lines);
}
BENCHMARK(BM_WorkingBoxPlaneDrawGrid);

} // namespace

BENCHMARK_MAIN();
