// bench/RayGridBench.cpp: rays per second through the triangle grid of a sphere mesh of about
// 1k, 10k and 100k triangles, on one thread and on every core at once (the grid shared, each
// thread with its own mark table). The rays start outside the sphere's box and aim at random
// points of its extent, so that about three quarters of them hit.
#include "scene/TIndexedMesh.h"
#include "scene/TTriangleGrid.h"
#include "scene/tests/RayTestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace {

/// The grid of each size, built once (cells included) before any thread queries it.
TTriangleGrid& GridFor(int bands) {
    static std::mutex lock;
    static std::map<int, std::unique_ptr<TTriangleGrid>> grids;
    std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<TTriangleGrid>& grid = grids[bands];
    if (!grid) {
        grid = std::make_unique<TTriangleGrid>(nullptr);
        MeshRecord mesh = MakeSphereMesh(bands, 2 * bands);
        grid->BuildFromMesh(mesh, 0);
        FreeMeshRecord(mesh);
        RayQuery ray{{0, 0, -5}, {0, 0, 1}};
        RayRange range;
        range.maximum = 100;
        RayHitRecord hit;
        grid->Intersect(ray, range, hit); // builds the bounds and the cells
    }
    return *grid;
}

void BM_TriangleGridRays(benchmark::State& state) {
    const int bands = static_cast<int>(state.range(0));
    TTriangleGrid& grid = GridFor(bands);
    std::mt19937 random(static_cast<uint32_t>(1234 + state.thread_index()));
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<RayQuery> rays(4096);
    for (RayQuery& ray : rays) {
        const Vector3 from{unit(random) * 3, unit(random) * 3, unit(random) > 0 ? 3.0f : -3.0f};
        const Vector3 to{unit(random), unit(random), unit(random)};
        ray = {from, SubtractVector3(to, from)};
    }
    size_t next = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        RayRange range;
        range.maximum = 100;
        RayHitRecord hit;
        hits += grid.Intersect(rays[next], range, hit) ? 1 : 0;
        next = (next + 1) % rays.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["triangles"] = benchmark::Counter(grid.GetItemCount(), benchmark::Counter::kAvgThreads);
    state.counters["hit_share"] = benchmark::Counter(
        static_cast<double>(hits) / static_cast<double>(state.iterations()), benchmark::Counter::kAvgThreads);
}

// 16, 50 and 158 bands: 960, 9800 and 99224 triangles.
BENCHMARK(BM_TriangleGridRays)->Arg(16)->Arg(50)->Arg(158)->UseRealTime();
BENCHMARK(BM_TriangleGridRays)
    ->Arg(16)
    ->Arg(50)
    ->Arg(158)
    ->Threads(static_cast<int>(std::thread::hardware_concurrency()))
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
