// bench/TTiledImageDrawingBench.cpp: imaging/TTiledImageDrawing.cpp: a 4096 x 4096 32-bit image of
// 64 x 64 tiles drawn through a strip-mode pixel map into an offscreen port on the 32-bit screen,
// at 1:1 (k = 0) and reduced eightfold (k = -3), and the changed-only redraw of a render update
// with 1 tile of 4096 changed. Items are tiles drawn.
#include "foundation/Failure.h"
#include "foundation/TString.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TTile.h"
#include "imaging/TTileMemoryManager.h"
#include "imaging/TTileStore.h"
#include "imaging/TTiledImageDrawing.h"
#include "platform/win32/KWinPixMap.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/PaletteManager.h"
#include "platform/winapi/GdiScreen.h"
#include "platform/winapi/VirtualScreen.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int32_t kSize = 4096;
constexpr int32_t kTile = 64;
// The image is 64 by 64 tiles, so this is 4096, the number of items counted for one whole draw.
constexpr int64_t kTiles = (kSize / kTile) * (kSize / kTile);

/// The 32-bit screen, a memory context of the destination's size with a port on it, and the
/// image with every tile written (resident, no paging).
struct Scene {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    KWinPort port;
    // Declared before the image, so the image is destroyed first, while the manager still exists.
    TTileMemoryManager manager{"DrawBench"};
    TTileStore* store;
    TPaletteImage image;

    // The comma operator runs the screen, depth and palette set-up first and yields only the
    // device context. Since dc is the first member, all of this is done before the port is built
    // on it.
    explicit Scene(int32_t destination)
        : dc((winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight),
              winapi::SetScreenDepth(winapi::ScreenDepth::TrueColor), InitPaletteManager(),
              CreateCompatibleDC(nullptr))),
          bitmap(nullptr), old(nullptr), port(dc) {
        HDC screen = GetDC(nullptr);
        // Made compatible with the screen and not with dc: a new memory context holds a 1 x 1
        // monochrome bitmap, and a bitmap compatible with that would be monochrome too.
        bitmap = CreateCompatibleBitmap(screen, destination, destination);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        ClearTileMemoryBudget();
        TString255 folder;
        // The page size is 64 * 64 * 4 = 16384 bytes, exactly one 32-bit tile.
        store = new TTileStore(&manager, folder, 16, 8192, kTile * kTile * 4);
        image.AllocateWithTiles(store, kSize, kSize, kTile, kTile, {0x2000, 0x8000, 0xC000}, 32);
        image.SetPixMap(new KWinPixMap);
        TTileIterator tiles(image);
        uint32_t seed = 1;
        for (TTile* tile = tiles.GetTile(); tile; tile = tiles.Next()) {
            tile->PrepareForWriting();
            auto* pixels = reinterpret_cast<uint32_t*>(tile->GetData());
            // The seed runs on from tile to tile, so tiles get different pixels, and unsigned
            // overflow simply wraps. The first pixel is 1 * 1664525 + 1013904223 = 1015568748.
            for (int32_t i = 0; i < kTile * kTile; ++i) pixels[i] = seed = seed * 1664525u + 1013904223u;
        }
    }
    ~Scene() {
        image.DiscardTiles();
        // A bitmap can't be deleted while it is selected into a context, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        FreePaletteManager();
    }
};

TTileDrawOptions Options() {
    TTileDrawOptions options;
    options.drawBackground = 0;
    options.drawOverlay = 0;
    options.yield = 0;
    return options;
}

void DrawWhole(benchmark::State& state, int32_t destination) {
    TFailureFrame frame;
    Scene scene(destination);
    // Both sizes in use, 4096 and 512, fit in 16 bits.
    const auto d = static_cast<int16_t>(destination);
    for (auto _ : state) {
        scene.image.DrawTiles(scene.port, {0, 0, kSize, kSize}, {0, 0, d, d}, Options());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTiles);
}

void DrawOneToOne(benchmark::State& state) {
    DrawWhole(state, kSize);
}
BENCHMARK(DrawOneToOne)->Unit(benchmark::kMillisecond);

void DrawReducedEightfold(benchmark::State& state) {
    // 4096 / 8 = 512 pixels a side, so each 64-pixel tile covers 8 pixels.
    DrawWhole(state, kSize / 8);
}
BENCHMARK(DrawReducedEightfold)->Unit(benchmark::kMillisecond);

void RedrawOneChangedTile(benchmark::State& state) {
    TFailureFrame frame;
    Scene scene(kSize);
    TTileDrawOptions options = Options();
    options.changedOnly = 1;
    // Draws everything once before timing, so that the loop measures updates and not the first
    // full draw.
    scene.image.DrawTiles(scene.port, {0, 0, kSize, kSize}, {0, 0, kSize, kSize}, options);
    int32_t next = 0;
    for (auto _ : state) {
        // Steps of 65 move one tile along both axes: (0, 0), (1, 1) up to (63, 63) at 4095, then
        // 4160 gives (0, 1). As 65 and 4096 have no common factor, all 4096 tiles are visited
        // before one repeats.
        scene.image.GetTile(next % 64, (next / 64) % 64)->PrepareForWriting();
        next += 65;
        scene.image.DrawTiles(scene.port, {0, 0, kSize, kSize}, {0, 0, kSize, kSize}, options);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(RedrawOneChangedTile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
