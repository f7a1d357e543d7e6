// bench/TImageMapBench.cpp: colour samples of a 1024 x 1024 32-bit image map, with bilinear
// interpolation on and off, on one thread and on as many threads as the machine has, all
// sampling the one map (as render workers do) at 4096 fixed points spread over it.
#include "foundation/Failure.h"
#include "foundation/Threads.h"
#include "imaging/TPixelAccessor.h"
#include "shading/TImageMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kSize = 1024;
constexpr size_t kPoints = 4096;
constexpr UVRect kUnit = {0, 0, 1, 1};

/// The map, the two records and the points, made once (threading on, so that locks are real).
struct Setting {
    Setting() {
        InitThreading(OSThreadsAllowed::Yes);
        TFailureFrame frame; // a failure ends the run instead of passing silently
        map.AllocateMap(kSize, kSize, 32);
        TPixelAccessor accessor(map);
        for (int32_t y = 0; y < kSize; ++y) {
            accessor.MoveTo(0, y);
            for (int32_t x = 0; x < kSize; ++x, accessor.NextColumn())
                accessor.SetPixel32(static_cast<uint32_t>(x * 2654435761u ^ y * 40503u) & 0xFFFFFF);
        }
        exact.SetInterpolate(false);
        uint32_t seed = 12345;
        for (size_t i = 0; i < kPoints; ++i) {
            seed = seed * 1103515245u + 12345u;
            const float u = float(seed >> 8 & 0xFFFF) / 65536.0f;
            seed = seed * 1103515245u + 12345u;
            const float v = float(seed >> 8 & 0xFFFF) / 65536.0f;
            points.push_back({u, v});
        }
        frame.Remove();
    }
    TImageMap map;
    TTextureMapParams interpolating;
    TTextureMapParams exact;
    std::vector<Vector2> points;
};

Setting& GetSetting() {
    static Setting setting;
    return setting;
}

void ColourSamples(benchmark::State& state) {
    Setting& setting = GetSetting();
    TTextureMapParams* params = state.range(0) ? &setting.interpolating : &setting.exact;
    TFailureFrame frame;
    size_t i = static_cast<size_t>(state.thread_index()) * 997;
    uint32_t sum = 0;
    for (auto _ : state) {
        TColor color;
        setting.map.SampleTextureMap(kUnit, kUnit, setting.points[i++ % kPoints], color, params);
        sum += static_cast<uint32_t>(color.GetComponent(1) * 255.0f);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
    frame.Remove();
}

const int kAllThreads = std::max(1u, std::thread::hardware_concurrency());

} // namespace

BENCHMARK(ColourSamples)->ArgName("interpolate")->Arg(0)->Arg(1)->Threads(1)->UseRealTime();
BENCHMARK(ColourSamples)->ArgName("interpolate")->Arg(0)->Arg(1)->Threads(kAllThreads)->UseRealTime();

BENCHMARK_MAIN();
