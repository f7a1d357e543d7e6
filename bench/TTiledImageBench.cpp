// bench/TTiledImageBench.cpp: writing then reading a 4096 x 4096 32-bit image through
// WriteRect and ReadRect in bands of 64 rows, on a managed store of 16 KB pages, with a memory
// budget of a quarter of the image (tiles page to the scratch file) and without paging, each on
// a fresh image and on one reused across passes.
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

enum class Paging { No, Yes };
enum class Image { Fresh, Reused };

// One pass: every band written, then every band read back.
uint64_t WriteThenReadPass(TPaletteImage& image, const TPixelBufferDesc& desc) {
    uint64_t checksum = 0;
    for (int32_t top = 0; top < kSize; top += kBand)
        image.WriteRect({top, 0, top + kBand, kSize}, desc, {0, 0, 1});
    for (int32_t top = 0; top < kSize; top += kBand) {
        image.ReadRect({top, 0, top + kBand, kSize}, desc, {0, 0, 1});
        checksum += desc.data[top];
    }
    return checksum;
}

// Fresh: each pass on a new manager, store and image (page buffers come new from the system
// and are touched for the first time). Reused: the passes go over one image after an untimed
// first pass.
void WriteThenRead(benchmark::State& state, Paging paging, Image reuse) {
    TFailureFrame frame; // failures end the run instead of passing silently
    std::vector<uint32_t> band(static_cast<size_t>(kSize) * kBand);
    for (size_t i = 0; i < band.size(); ++i) band[i] = static_cast<uint32_t>(i * 2654435761u);
    TPixelBufferDesc desc;
    desc.bitsPerComponent = 32;
    desc.rowBytes = kSize * 4;
    desc.data = reinterpret_cast<uint8_t*>(band.data());
    TTileMemoryManager* manager = nullptr;
    TTileStore* store = nullptr;
    TPaletteImage* image = nullptr;
    auto setUp = [&] {
        if (paging == Paging::Yes)
            SetTileMemoryBudget(PageBytesInUse() + kImageBytes / 4);
        else
            ClearTileMemoryBudget();
        manager = new TTileMemoryManager("TileBench");
        TString255 folder;
        store = new TTileStore(manager, folder, 16, 8192, 16 * 1024);
        image = new TPaletteImage;
        image->Allocate(store, kSize, kSize, {}, 32);
    };
    auto tearDown = [&] {
        state.counters["resident MB"] = store->CountResident() * 16.0 / 1024;
        state.counters["scratch slots"] = store->CountUsedSlots();
        delete image;
        delete manager; // deletes the store and its scratch file
        ClearTileMemoryBudget();
    };
    uint64_t checksum = 0;
    if (reuse == Image::Reused) {
        setUp();
        checksum += WriteThenReadPass(*image, desc);
    }
    for (auto _ : state) {
        if (reuse == Image::Fresh) {
            state.PauseTiming();
            setUp();
            state.ResumeTiming();
        }
        checksum += WriteThenReadPass(*image, desc);
        if (reuse == Image::Fresh) {
            state.PauseTiming();
            tearDown();
            state.ResumeTiming();
        }
    }
    if (reuse == Image::Reused) tearDown();
    benchmark::DoNotOptimize(checksum);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(2 * kImageBytes));
    frame.Remove();
}

void BM_WriteThenReadPagingFresh(benchmark::State& state) {
    WriteThenRead(state, Paging::Yes, Image::Fresh);
}
void BM_WriteThenReadInMemoryFresh(benchmark::State& state) {
    WriteThenRead(state, Paging::No, Image::Fresh);
}
void BM_WriteThenReadPagingReused(benchmark::State& state) {
    WriteThenRead(state, Paging::Yes, Image::Reused);
}
void BM_WriteThenReadInMemoryReused(benchmark::State& state) {
    WriteThenRead(state, Paging::No, Image::Reused);
}

BENCHMARK(BM_WriteThenReadPagingFresh)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteThenReadInMemoryFresh)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteThenReadPagingReused)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteThenReadInMemoryReused)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
