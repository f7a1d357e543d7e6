// bench/TTiledImageBench.cpp: writing then reading a 4096 x 4096 32-bit image through
// WriteRect and ReadRect in bands of 64 rows, on a managed store of 16 KB pages, once with a
// memory budget of a quarter of the image (tiles page to the scratch file) and once without
// paging.
#include "foundation/Failure.h"
#include "foundation/TString.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTileMemoryManager.h"
#include "imaging/TTileStore.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kSize = 4096;
constexpr int32_t kBand = 64;
constexpr uint64_t kImageBytes = uint64_t{kSize} * kSize * 4;

void WriteThenRead(benchmark::State& state, bool paging) {
    TFailureFrame frame; // failures end the run instead of passing silently
    std::vector<uint32_t> band(static_cast<size_t>(kSize) * kBand);
    for (size_t i = 0; i < band.size(); ++i) band[i] = static_cast<uint32_t>(i * 2654435761u);
    TPixelBufferDesc desc;
    desc.bitsPerComponent = 32;
    desc.rowBytes = kSize * 4;
    desc.data = reinterpret_cast<uint8_t*>(band.data());
    uint64_t checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (paging)
            SetTileMemoryBudget(PageBytesInUse() + kImageBytes / 4);
        else
            ClearTileMemoryBudget();
        auto* manager = new TTileMemoryManager("TileBench");
        TString255 folder;
        auto* store = new TTileStore(manager, folder, 16, 8192, 16 * 1024);
        auto* image = new TPaletteImage;
        image->Allocate(store, kSize, kSize, {}, 32);
        state.ResumeTiming();

        for (int32_t top = 0; top < kSize; top += kBand)
            image->WriteRect({top, 0, top + kBand, kSize}, desc, {0, 0, 1});
        for (int32_t top = 0; top < kSize; top += kBand) {
            image->ReadRect({top, 0, top + kBand, kSize}, desc, {0, 0, 1});
            checksum += band[static_cast<size_t>(top)];
        }

        state.PauseTiming();
        state.counters["resident MB"] = store->CountResident() * 16.0 / 1024;
        state.counters["scratch slots"] = store->CountUsedSlots();
        delete image;
        delete manager; // deletes the store and its scratch file
        ClearTileMemoryBudget();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(checksum);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(2 * kImageBytes));
    frame.Remove();
}

void BM_WriteThenReadPaging(benchmark::State& state) {
    WriteThenRead(state, true);
}
void BM_WriteThenReadInMemory(benchmark::State& state) {
    WriteThenRead(state, false);
}

BENCHMARK(BM_WriteThenReadPaging)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteThenReadInMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
