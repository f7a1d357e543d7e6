// bench/TShaderPreviewRendererBench.cpp: direct shader previews (64 x 64 pixels, one shader
// evaluation each) per second for a plain colour shader, an image-map shader over a 256 x 256
// 32-bit map, and a complex shader with four filled slots; each shader renders into its own
// preview image after the first render.
#include "bench/ShaderTrees.h"
#include "foundation/Failure.h"
#include "imaging/TPixelAccessor.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "image_store/TSharedImage.h"
#include "shading/TImageMap.h"
#include "shading/TMapShader.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using bench_shaders::Color;

TShaderNode* RedShader() {
    return Color(1);
}

TShaderNode* ImageMapShader() {
    auto* map = new TImageMap;
    map->AllocateMap(256, 256, 32);
    TPixelAccessor pixels(*map);
    for (int32_t y = 0; y < 256; ++y) {
        pixels.MoveTo(0, y);
        for (int32_t x = 0; x < 256; ++x, pixels.NextColumn())
            pixels.SetPixel32(static_cast<uint32_t>(x * 2654435761u ^ y * 40503u) & 0xFFFFFF);
    }
    auto* node = new TMapShader;
    node->SetMap(map);
    return node;
}

/// The complex shader of four filled slots.
TShaderNode* ComplexShader() {
    return bench_shaders::NewFourSlotComplexShader();
}

void DirectPreviews(benchmark::State& state, TShaderNode* (*make)()) {
    TFailureFrame frame; // a failure ends the run instead of passing silently
    TShaderPreviewRenderer renderer(0, nullptr, nullptr);
    TShaderNode* shader = make();
    shader->SetImage(renderer.Render(*shader, {0, 0, 64, 64}, 0));
    for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(*shader, {0, 0, 64, 64}, 0));
    state.SetItemsProcessed(state.iterations());
    state.counters["pixels/s"] =
        benchmark::Counter(double(state.iterations()) * 64 * 64, benchmark::Counter::kIsRate);
    shader->Release();
    frame.Remove();
}

} // namespace

BENCHMARK_CAPTURE(DirectPreviews, colour, &RedShader)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DirectPreviews, image_map, &ImageMapShader)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DirectPreviews, complex_four_slots, &ComplexShader)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
