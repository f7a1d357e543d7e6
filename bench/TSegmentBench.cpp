// bench/TSegmentBench.cpp: flattened lengths and parameters of cubic path segments, and the
// fixed-point crossing test between them (shapes2d/TSegment.cpp, shapes2d/SegmentIntersection.cpp),
// over a fixed set of 10,000 cubics with coordinates in [0, 100) drawn from seed 1234.
#include "shapes2d/SegmentIntersection.h"
#include "shapes2d/TSegment.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr size_t kCubics = 10000;

/// The cubics, made once; their points live as long as the program.
const std::vector<std::unique_ptr<TSegment>>& Cubics() {
    static const std::vector<std::unique_ptr<TSegment>> cubics = [] {
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> coordinate(0, 100);
        auto point = [&] {
            auto* p = new TControlPoint;
            p->SetXY(coordinate(random), coordinate(random));
            return p;
        };
        std::vector<std::unique_ptr<TSegment>> made;
        for (size_t i = 0; i < kCubics; ++i)
            made.push_back(std::make_unique<TCubicSegment>(point(), point(), point(), point()));
        return made;
    }();
    return cubics;
}

void BM_Length(benchmark::State& state) {
    const auto& cubics = Cubics();
    for (auto _ : state) {
        for (const auto& cubic : cubics) benchmark::DoNotOptimize(cubic->Length());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCubics));
}
BENCHMARK(BM_Length);

void BM_ParameterAtLength(benchmark::State& state) {
    const auto& cubics = Cubics();
    std::vector<float> halves;
    for (const auto& cubic : cubics) halves.push_back(cubic->Length() / 2);
    for (auto _ : state) {
        for (size_t i = 0; i < kCubics; ++i)
            benchmark::DoNotOptimize(cubics[i]->ParameterAtLength(halves[i]));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCubics));
}
BENCHMARK(BM_ParameterAtLength);

void BM_SegmentsIntersect(benchmark::State& state) {
    const auto& cubics = Cubics();
    for (auto _ : state) {
        for (size_t i = 0; i < kCubics; ++i)
            benchmark::DoNotOptimize(SegmentsIntersect(*cubics[i], *cubics[(i + 1) % kCubics], false));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCubics));
}
BENCHMARK(BM_SegmentsIntersect);

} // namespace

BENCHMARK_MAIN();
