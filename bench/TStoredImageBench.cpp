// bench/TStoredImageBench.cpp: writing and reading a 2048 x 2048 32-bit stored image through a
// memory stream (three PackBits runs per tile), on a managed store of 16 KB pages without a
// memory budget. The pixels are a smooth gradient with noise in the low bits, so that the runs
// hold both repeats and literals.
#include "foundation/Failure.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TString.h"
#include "foundation/TokenText.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTileMemoryManager.h"
#include "imaging/TTileStore.h"
#include "image_store/TStoredImage.h"
#include "scene/SceneFileVersion.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

constexpr int32_t kSize = 2048;

struct Setup {
    TFailureFrame frame; // failures end the run instead of passing silently
    std::unique_ptr<TTileMemoryManager> manager;
    TTileStore* store = nullptr; // the manager's
    std::unique_ptr<TStoredImage> image;

    Setup() {
        ClearTileMemoryBudget();
        SetSceneFileVersion(4);
        manager = std::make_unique<TTileMemoryManager>("StoredBench");
        store = new TTileStore(manager.get(), TString255(), 16, 8192, 16 * 1024);
        image = NewImage();
        TPixelAccessor to(*image);
        uint32_t noise = 12345;
        for (int32_t y = 0; y < kSize; ++y) {
            to.MoveTo(0, y);
            for (int32_t x = 0; x < kSize; ++x, to.NextColumn()) {
                noise = noise * 1103515245u + 12345u;
                to.SetPixel32(uint32_t(x / 8) << 16 | uint32_t(y / 8) << 8 | (noise >> 29));
            }
        }
    }
    std::unique_ptr<TStoredImage> NewImage() {
        auto image = std::make_unique<TStoredImage>();
        image->SetTileStore(store);
        image->Allocate(kSize, kSize, 32);
        return image;
    }
};

void WriteStoredImage(benchmark::State& state) {
    Setup setup;
    int64_t bytes = 0;
    for (auto _ : state) {
        ResetTokenFormat(true);
        TMemoryStream out(TMemoryStream::Growing::Yes, 8 << 20); // room for the whole image
        setup.image->WriteBlock(out, 'imag');
        bytes = out.Offset();
        benchmark::DoNotOptimize(out.GetStart());
    }
    state.counters["stream MB"] = double(bytes) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * int64_t{kSize} * kSize * 4);
}

void ReadStoredImage(benchmark::State& state) {
    Setup setup;
    ResetTokenFormat(true);
    TMemoryStream written(TMemoryStream::Growing::Yes, 8 << 20);
    setup.image->WriteBlock(written, 'imag');
    for (auto _ : state) {
        std::unique_ptr<TStoredImage> back = setup.NewImage();
        ResetTokenFormat(true);
        TMemoryStream in(written.GetStart(), written.Offset(), kStreamReadable);
        back->ReadKeyAndBlock(in);
        benchmark::DoNotOptimize(back.get());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kSize} * kSize * 4);
}

} // namespace

BENCHMARK(WriteStoredImage)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadStoredImage)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
