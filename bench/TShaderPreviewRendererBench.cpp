// bench/TShaderPreviewRendererBench.cpp: direct shader previews (64 x 64 pixels, one shader
// evaluation each) per second for a plain colour shader, an image-map shader over a 256 x 256
// 32-bit map, and a complex shader with four filled slots; each shader renders into its own
// preview image after the first render.
#include "foundation/Failure.h"
#include "imaging/TPixelAccessor.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "rendering/store/TSharedImage.h"
#include "shading/ShaderOperators.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TImageMap.h"
#include "shading/TMapShader.h"
#include "shading/TValueShader.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

TShaderNode* Value(float value) {
    auto* node = new TValueShader;
    node->SetValue(value);
    return node;
}

TShaderNode* Color(int32_t preset) {
    auto* node = new TPlainColorShader;
    node->SetColor(TColor(preset));
    return node;
}

/// Puts `node` into slot `index` of `composite`, which takes it.
void Adopt(TCompositeShaderNode& composite, int32_t index, TShaderNode* node) {
    composite.SetSubNode(index, node, true);
}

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

/// A complex shader: a colour, a mix of two colours by a value, a value, and the sum of two
/// values.
TShaderNode* ComplexShader() {
    auto* shader = new TComplexShader;
    Adopt(*shader, 1, Color(1));
    auto* mix = new TMixerShader;
    Adopt(*mix, 1, Color(3));
    Adopt(*mix, 2, Color(10));
    Adopt(*mix, 3, Value(0.25f));
    Adopt(*shader, 2, mix);
    Adopt(*shader, 3, Value(0.5f));
    auto* add = new TAddShader;
    Adopt(*add, 1, Value(0.125f));
    Adopt(*add, 2, Value(0.25f));
    Adopt(*shader, 5, add);
    return shader;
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
