// bench/GBufferChannelsBench.cpp: the conversion of a frame's G-buffers into the extra channels
// of the result image (`WriteExtraChannels`), 1024 x 768 pixels with every channel flag set: two
// passes over eleven 32-bit buffers, eleven 8-bit channels written. Buffer values are seeded.
#include "foundation/Failure.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TTessikApplication.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "rendering/GBufferChannels.h"
#include "rendering/TRenderSettings.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

/// Fills a buffer with values in [low, high], one pixel in eight left at its initial value.
void FillBuffer(TTiledImage& image, std::mt19937& random, int32_t low, int32_t high) {
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    std::vector<int32_t> values(size_t(width) * size_t(height));
    std::uniform_int_distribution<int32_t> value(low, high);
    for (size_t i = 0; i < values.size(); ++i)
        if (i % 8) values[i] = value(random);
    TPixelBufferDesc desc;
    desc.data = reinterpret_cast<uint8_t*>(values.data());
    desc.bitsPerComponent = 32;
    desc.components = 1;
    desc.rowBytes = width * 4;
    image.WriteRect({0, 0, height, width}, desc, ChannelRange{0, 0, 1});
}

void BM_WriteExtraChannels(benchmark::State& state) {
    TFailureFrame frame; // failures end the run instead of passing silently
    // The image module's tile memory, which lets the buffers' store grow past its pool.
    THeadlessPlatform platform("/nowhere/tessera"); // the application stands on a platform
    TTessikApplication application("GBufferBench");
    constexpr int32_t kWidth = 1024, kHeight = 768;
    TRenderSettings settings;
    for (int32_t i = 0; i < kGBufferChannelCount; ++i) settings.SetGBufferFlag(GBufferChannel(i), true);
    TGBufferSet buffers;
    buffers.Make(settings, 0, kWidth, kHeight);
    std::mt19937 random(1234);
    for (int32_t slot = 0; slot < kFirstFreeSlot; ++slot) {
        TTiledImage* image = buffers.GetImage(slot);
        if (slot >= kNormalXSlot && slot < kCoverageSlot)
            FillBuffer(*image, random, -65536, 65536);
        else if (slot == kCoverageSlot)
            FillBuffer(*image, random, 0, 65535);
        else
            FillBuffer(*image, random, -100000, 100000);
    }
    const int16_t channels = int16_t(CountNamedChannels(settings) + 1);
    TPaletteImage output;
    output.Allocate(nullptr, kWidth, kHeight, RGBColor{65535, 65535, 65535}, int16_t(channels * 8), channels);
    for (auto _ : state) WriteExtraChannels(settings, buffers.GetImages(), output);
    state.counters["Mpixels/s"] = benchmark::Counter(double(kWidth) * kHeight * double(state.iterations()) / 1e6,
                                                     benchmark::Counter::kIsRate);
    frame.Remove();
}

BENCHMARK(BM_WriteExtraChannels)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
