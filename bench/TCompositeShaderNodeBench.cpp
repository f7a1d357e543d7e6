// bench/TCompositeShaderNodeBench.cpp: a complex shader with four filled slots (a colour, a mix
// of two colours by a value, a value, and the sum of two values) shading whole records, as a
// renderer calls it: records per second on one thread and on every processor at once, all
// threads on the one tree, at f = 1 (straight into the record) and f = 0.5 (blended).
#include "bench/ShaderTrees.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

/// The shared tree, made once (kept for the program's life).
TComplexShader& Tree() {
    static TComplexShader* tree = [] {
        TComplexShader* shader = bench_shaders::NewFourSlotComplexShader();
        ShElemDependencies dependencies;
        shader->DependsOnShElem(dependencies);
        return shader;
    }();
    return *tree;
}

void BM_ComplexShaderRecords(benchmark::State& state) {
    TComplexShader& tree = Tree();
    SurfacePoint point;
    point.normal = {0, 0, 1};
    point.dPdu = {1, 0, 0};
    point.dPdv = {0, 1, 0};
    UVSpaceRecord space;
    space.maximum = {1, 1};
    ShadingRecord record;
    PaintShapeBounds element;
    const float f = state.range(0) == 0 ? 1.0f : 0.5f;
    ShadeRequest request{&point, &record, &space, kAllChannels};
    int32_t step = 0;
    for (auto _ : state) {
        point.u = static_cast<float>(step & 63) / 64;
        point.v = static_cast<float>((step >> 6) & 63) / 64;
        ++step;
        element.coverage = f;
        tree.ShadeChannel(request, &element);
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComplexShaderRecords)
    ->ArgName("blended")
    ->Arg(0)
    ->Arg(1)
    ->Threads(1)
    ->Threads(static_cast<int>(std::thread::hardware_concurrency()))
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
