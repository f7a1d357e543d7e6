// bench/TTessikViewBench.cpp: image_module/TTessikView.cpp: a full redraw of a 4096 x 4096 32-bit image
// of 64 x 64 tiles through the image view's draw thread (a cooperative thread started by the
// redraw, run to its end by the program thread) into a 2048 x 2048 offscreen port on the 32-bit
// screen, at levels -3 (512 x 512), 0 and 2 (16384 x 16384, clipped by the port). Items are
// tiles of the image.
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TTessikApplication.h"
#include "image_module/TTessikView.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TTile.h"
#include "imaging/TTileMemoryManager.h"
#include "platform/win32/KWinPixMap.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/PaletteManager.h"
#include "platform/winapi/GdiScreen.h"
#include "platform/winapi/VirtualScreen.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

constexpr int32_t kSize = 4096;
constexpr int32_t kTile = 64;
constexpr int32_t kPort = 2048;
constexpr int64_t kTiles = (kSize / kTile) * (kSize / kTile);

/// A window peer that is always visible and draws into the bench's port.
class TBenchPeer final : public KWindowPeer {
public:
    explicit TBenchPeer(KPort* port) { SetPort(port); }
    bool IsVisible() override { return true; }
    void InvalidateRect(const Rect16&) override {}
    void ValidateRect(const Rect16&) override {}
    void SetBounds(const Rect16&, bool) override {}
    void ScrollRect(const Rect16&, int16_t, int16_t) override {}
};

/// The 32-bit screen, a memory context of 2048 x 2048 with a port on it, a window of that size
/// through the port, and in it the image view of a document whose image has every tile written.
struct Scene {
    THeadlessPlatform platform{"/nowhere/tessera"};
    TTessikApplication application{"ViewBench"};
    HDC dc;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    KWinPort* port;
    std::unique_ptr<TPlugInImageDocument> document;
    std::unique_ptr<KWindow> window;
    TTessikView* view = nullptr;

    Scene()
        : dc((winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight),
              winapi::SetScreenDepth(winapi::ScreenDepth::TrueColor), InitPaletteManager(),
              CreateCompatibleDC(nullptr))),
          port(new KWinPort(dc)) {
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, kPort, kPort);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        ClearTileMemoryBudget();
        document = std::make_unique<TPlugInImageDocument>(nullptr, nullptr, false);
        TString255 scratch;
        scratch.SetText("/tmp/");
        application.SetScratchFolder(scratch);
        document->MakeTileStore(kTile, kTile, 32);
        document->MakeImage(kSize, kSize, 4, 8);
        TPaletteImage& image = *document->GetImage();
        if (!image.GetPixMap()) image.SetPixMap(new KWinPixMap);
        TTileIterator tiles(image);
        uint32_t seed = 1;
        for (TTile* tile = tiles.GetTile(); tile; tile = tiles.Next()) {
            tile->PrepareForWriting();
            auto* pixels = reinterpret_cast<uint32_t*>(tile->GetData());
            for (int32_t i = 0; i < kTile * kTile; ++i) pixels[i] = seed = seed * 1664525u + 1013904223u;
        }
        window = std::make_unique<KWindow>();
        window->SetWindowPeer(new TBenchPeer(port));
        window->SetFrame({0, 0, kPort, kPort}, false, false);
        window->ComputeOrigin();
        view = new TTessikView;
        view->InitView(document.get(), window.get(), {0, 0}, {0, 0}, kSizeKeepCurrent, kSizeKeepCurrent);
    }
    ~Scene() {
        window.reset();
        document.reset();
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        FreePaletteManager();
    }
};

void RedrawAtLevel(benchmark::State& state, int16_t level) {
    TFailureFrame frame;
    Scene scene;
    InitCoThreads();
    scene.view->SetZoom(level);
    for (auto _ : state) {
        scene.view->InvalidateFocus();
        scene.view->HandleDraw(scene.port, scene.view->GetExtent());
        const int32_t thread = scene.view->GetDrawThread();
        while (CoThreadExists(thread)) CoYield(0);
        benchmark::ClobberMemory();
    }
    DisposeCoThreads();
    state.SetItemsProcessed(int64_t(state.iterations()) * kTiles);
}

void RedrawReducedEightfold(benchmark::State& state) {
    RedrawAtLevel(state, -3);
}
BENCHMARK(RedrawReducedEightfold)->Unit(benchmark::kMillisecond);

void RedrawOneToOne(benchmark::State& state) {
    RedrawAtLevel(state, 0);
}
BENCHMARK(RedrawOneToOne)->Unit(benchmark::kMillisecond);

void RedrawEnlargedFourfold(benchmark::State& state) {
    RedrawAtLevel(state, 2);
}
BENCHMARK(RedrawEnlargedFourfold)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
