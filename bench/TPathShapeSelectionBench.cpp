// bench/TPathShapeSelectionBench.cpp: hit testing of paths (shapes2d/TPathShapeSelection.cpp):
// 64 device points against a drawing of 1,000 closed paths (four cubics round a centre in
// [0, 1000), radius in [5, 40), seed 1234), through the choosing group that tries every path,
// with the flags for points (4), segments (2) and insides (1). The sink maps user to device
// 1:1 and answers no inside hit, so flag 1 costs the bounds test and the drawing it asks for.
#include "draw2d/TDrawingSink.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShape2D.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kPaths = 1000;
constexpr int kPoints = 64;
// The handle distance that makes four cubics a circle.
constexpr float kCircleHandle = 0.5522848f;

TPathShape* NewCircle(float cx, float cy, float r) {
    const float k = r * kCircleHandle;
    auto* path = new TPathShape;
    path->BeginAt({cx + r, cy});
    path->CurveTo({cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r});
    path->CurveTo({cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy});
    path->CurveTo({cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r});
    path->CurveTo({cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy});
    path->CloseIfEndsMeet();
    return path;
}

void BM_HitTestDrawing(benchmark::State& state) {
    const auto flags = static_cast<uint32_t>(state.range(0));
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> centre(0, 1000), radius(5, 40);
    TShapeGroup drawing;
    for (int i = 0; i < kPaths; ++i) {
        const float x = centre(random), y = centre(random);
        drawing.AddChild(NewCircle(x, y, radius(random)));
    }
    TDrawingSink sink;
    std::uniform_int_distribution<int> pixel(0, 999);
    std::vector<TShapeHitRequest> requests(kPoints);
    for (TShapeHitRequest& request : requests)
        request.Set(sink, int16_t(pixel(random)), int16_t(pixel(random)), nullptr);
    drawing.GetBounds();

    auto hitTestAll = [&] {
        int hits = 0;
        for (const TShapeHitRequest& request : requests) {
            TShape2D* shape = nullptr;
            int16_t part = 0;
            intptr_t detail1 = 0, detail2 = 0;
            if (drawing.HitTest(sink, request, true, flags, shape, part, detail1, detail2, nullptr)) ++hits;
        }
        return hits;
    };
    const int hitPoints = hitTestAll();
    for (auto _ : state) benchmark::DoNotOptimize(hitTestAll());
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
    state.counters["points hit"] = hitPoints;
}
BENCHMARK(BM_HitTestDrawing)->Arg(kShapePartInside)->Arg(kShapePartSegment)->Arg(kShapePartPoint)
    ->Arg(kShapePartInside | kShapePartSegment | kShapePartPoint)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
