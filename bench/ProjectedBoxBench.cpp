// bench/ProjectedBoxBench.cpp: the boxes of a scene of 10 000 objects projected into the camera
// view and into a working-box plane's side view (what the 3D window does for every node when
// the view moves), and one mouse point hit-tested against all of them (a click). Boxes of
// sizes 0.1 to 2 placed with a fixed seed in a 40-unit cube seen by a pinhole camera from a
// corner direction, 100 pixels a view-plane unit.
#include "draw2d/TGraphicsStateSink.h"
#include "scene_view/ProjectedBox.h"
#include "scene_view/tests/ProjectedBoxTestSupport.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace projected_box_test;

constexpr int kBoxCount = 10000;

std::vector<ProjectedBox> MakeBoxes() {
    std::mt19937 random(117);
    std::uniform_real_distribution<float> place(-20, 20), size(0.1f, 2);
    std::vector<ProjectedBox> boxes;
    boxes.reserve(kBoxCount);
    for (int i = 0; i < kBoxCount; ++i) {
        const Vector3 minimum{place(random), place(random), place(random)};
        const Vector3 maximum = AddVector3(minimum, {size(random), size(random), size(random)});
        boxes.emplace_back(BBox3{minimum, maximum}, BBox3{minimum, maximum}.GetCenter());
    }
    return boxes;
}

void BM_ProjectForCamera(benchmark::State& state) {
    TestView view({60, 40, 80});
    std::vector<ProjectedBox> boxes = MakeBoxes();
    for (auto _ : state) {
        for (ProjectedBox& box : boxes) box.ProjectForCamera(view.projector);
        benchmark::DoNotOptimize(boxes.data());
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_ProjectForCamera)->Unit(benchmark::kMillisecond);

void BM_ProjectForPlane(benchmark::State& state) {
    PlaneView view({0.2f, 0.3f, 1});
    std::vector<ProjectedBox> boxes = MakeBoxes();
    for (auto _ : state) {
        for (ProjectedBox& box : boxes) box.ProjectForPlane(view.projector);
        benchmark::DoNotOptimize(boxes.data());
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_ProjectForPlane)->Unit(benchmark::kMillisecond);

/// One click at the view's centre against every box: hot points, corners and insides.
void BM_HitTest(benchmark::State& state) {
    TestView view({60, 40, 80});
    std::vector<ProjectedBox> boxes = MakeBoxes();
    for (ProjectedBox& box : boxes) box.ProjectForCamera(view.projector);
    TGraphicsStateSink converter;
    converter.SetScale(100);
    converter.SetOrigin(400, 300);
    const Vector2 viewPoint{0, 0};
    const Point16 mouse{400, 300};
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        float smallest = 0;
        for (const ProjectedBox& box : boxes) {
            ProjectedBoxHit hit;
            const float area = box.HitTest(converter, mouse, viewPoint, 0x45, hit);
            if (area > 0 && (smallest == 0 || area < smallest)) smallest = area;
            hits += area > 0;
        }
        benchmark::DoNotOptimize(smallest);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
