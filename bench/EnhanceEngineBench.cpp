// bench/EnhanceEngineBench.cpp: the enhance engine on a 1024 x 1024 32-bit image: enlarged four
// times (to 4096 x 4096, bicubic), with pattern removal and the chroma limit, and the enlarged
// image reduced to 8 bits through a median-cut table with dithering. Counters give megapixels
// of result per second.
#include "foundation/Failure.h"
#include "image_module/EnhanceEngine.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kSize = 1024;
constexpr int16_t kEnlarged = 4 * kSize;

int32_t GreyRamp(int16_t id, RGBColor* colors, int32_t capacity) {
    const int32_t count = 1 << id;
    if (id > 8 || count > capacity) return 0;
    for (int32_t i = 0; i < count; ++i) {
        const auto level = static_cast<uint16_t>(i * 0xFFFF / (count - 1));
        colors[i] = {level, level, level};
    }
    return count;
}

/// A photograph-like source: smooth colour gradients with a fine pattern and hard edges.
std::unique_ptr<TPaletteImage> MakeSource() {
    auto image = std::make_unique<TPaletteImage>();
    image->Allocate(nullptr, kSize, kSize, {0xFFFF, 0xFFFF, 0xFFFF}, 32);
    std::vector<uint32_t> pixels(size_t(kSize) * kSize);
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
            const uint32_t red = uint32_t(x / 4), green = uint32_t(y / 4), blue = ((x ^ y) & 1) ? 200u : 40u;
            pixels[size_t(y) * kSize + size_t(x)] =
                (x / 128 + y / 128) % 3 == 0 ? 0 : red << 16 | green << 8 | blue;
        }
    TPixelBufferDesc desc;
    desc.data = reinterpret_cast<uint8_t*>(pixels.data());
    desc.bitsPerComponent = 32;
    desc.rowBytes = kSize * 4;
    image->WriteRect({0, 0, kSize, kSize}, desc, {0, 0, 1});
    return image;
}

TPaletteImage* Enlarge(TPaletteImage& source) {
    return ResampleImage(&source, {0, 0, kSize, kSize}, nullptr, kEnlarged, kEnlarged, 32, 300, 300, true,
                         true, 32, true);
}

void BM_ResampleEnlargeFourTimes(benchmark::State& state) {
    TFailureFrame frame; // failures end the run instead of passing silently
    SetSystemColorTableReader(GreyRamp);
    std::unique_ptr<TPaletteImage> source = MakeSource();
    for (auto _ : state) {
        std::unique_ptr<TPaletteImage> result(Enlarge(*source));
        benchmark::DoNotOptimize(result.get());
    }
    state.counters["result Mpixel/s"] = benchmark::Counter(
        double(state.iterations()) * kEnlarged * kEnlarged / 1e6, benchmark::Counter::kIsRate);
    frame.Remove();
}

void BM_ReduceEnlargedToEightBitsDithered(benchmark::State& state) {
    TFailureFrame frame;
    SetSystemColorTableReader(GreyRamp);
    std::unique_ptr<TPaletteImage> source = MakeSource();
    std::unique_ptr<TPaletteImage> enlarged(Enlarge(*source));
    source.reset();
    for (auto _ : state) {
        std::unique_ptr<TPaletteImage> result(ReduceImageColors(enlarged.get(), 8, false, true));
        benchmark::DoNotOptimize(result.get());
    }
    state.counters["Mpixel/s"] = benchmark::Counter(double(state.iterations()) * kEnlarged * kEnlarged / 1e6,
                                                    benchmark::Counter::kIsRate);
    frame.Remove();
}

BENCHMARK(BM_ResampleEnlargeFourTimes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReduceEnlargedToEightBitsDithered)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
