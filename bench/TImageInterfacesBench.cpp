// bench/TImageInterfacesBench.cpp: writing a 1024 x 768 32-bit image laid out in a store of
// 16 KB pages (64 x 64 tiles) through the image interface extensions use: through its tiles
// (enumerator, lock, tile data, unlock) and through a pixel accessor of each thread's own, on one
// thread and on as many threads as the machine has. Each thread writes every n-th row of tiles,
// so that no two threads share a tile; bytes are the image's pixels written.
#include "extension_api/TImageInterfaces.h"
#include "foundation/Failure.h"
#include "foundation/Threads.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TTileStore.h"
#include "platform/com/ComHeld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <thread>

namespace {

constexpr int32_t kWidth = 1024, kHeight = 768, kTile = 64;
constexpr int32_t kTileRows = kHeight / kTile;

/// The image and its store, made once (threading on, so that locks are real).
struct Setting {
    Setting() {
        InitThreading(OSThreadsAllowed::Yes);
        TFailureFrame frame; // a failure ends the run instead of passing silently
        TString255 folder;
        store = new TTileStore(nullptr, folder, kTileRows * (kWidth / kTile), kTileRows * (kWidth / kTile),
                               16 * 1024);
        auto* native = new TPaletteImage;
        native->Allocate(store, kWidth, kHeight, RGBColor{}, 32, 1);
        image.Reset(NewImageInterface(native));
        frame.Remove();
    }
    TTileStore* store;
    TComHeld<IImage> image;
};

Setting& GetSetting() {
    static Setting setting;
    return setting;
}

/// The bytes a thread writes: its rows of tiles.
int64_t BytesOfThread(int index, int threads) {
    int64_t rows = 0;
    for (int32_t row = index; row < kTileRows; row += threads) ++rows;
    return rows * kTile * kWidth * 4;
}

void WriteThroughTiles(benchmark::State& state) {
    IImage* image = GetSetting().image.Get();
    TFailureFrame frame;
    int32_t rowBytes = 0;
    image->GetTileInfo(nullptr, nullptr, &rowBytes, nullptr);
    uint32_t value = 0;
    for (auto _ : state) {
        for (int32_t row = state.thread_index(); row < kTileRows; row += state.threads()) {
            const Rect16 band{int16_t(row * kTile), 0, int16_t(row * kTile + kTile), int16_t(kWidth)};
            TComHeld<ITileEnumerator> tiles(image->NewTileEnumerator(&band));
            TTile* tile = nullptr;
            while (tiles->Next(1, &tile, nullptr) == S_OK) {
                image->LockTile(tile);
                auto* data = static_cast<uint8_t*>(image->GetTileDataForWriting(tile));
                Rect16 rect;
                image->GetTileRect(tile, &rect);
                for (int32_t y = 0; y < rect.bottom - rect.top; ++y) {
                    auto* pixels = reinterpret_cast<uint32_t*>(data + int64_t(y) * rowBytes);
                    for (int32_t x = 0; x < rect.right - rect.left; ++x) pixels[x] = ++value;
                }
                image->UnlockTile(tile);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * BytesOfThread(state.thread_index(), state.threads()));
    frame.Remove();
}

void WriteThroughPixelAccessors(benchmark::State& state) {
    IImage* image = GetSetting().image.Get();
    TFailureFrame frame;
    TComHeld<IPixelAccessor> cursor(image->NewPixelAccessor());
    uint32_t value = 0;
    for (auto _ : state) {
        for (int32_t row = state.thread_index(); row < kTileRows; row += state.threads()) {
            for (int32_t y = row * kTile; y < row * kTile + kTile; ++y) {
                cursor->MoveTo(0, int16_t(y));
                for (int32_t x = 0; x < kWidth; ++x, cursor->NextColumn()) cursor->SetPixel32(++value);
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * BytesOfThread(state.thread_index(), state.threads()));
    frame.Remove();
}

const int kAllThreads = std::max(1u, std::thread::hardware_concurrency());

} // namespace

BENCHMARK(WriteThroughTiles)->Threads(1)->Threads(kAllThreads)->UseRealTime();
BENCHMARK(WriteThroughPixelAccessors)->Threads(1)->Threads(kAllThreads)->UseRealTime();

BENCHMARK_MAIN();
