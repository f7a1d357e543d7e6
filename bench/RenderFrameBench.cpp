// bench/RenderFrameBench.cpp: the render session's own cost per tile (the tile dispatcher, the
// progress record, the calls that show each tile, sent through the mailbox from workers) with a
// renderer that writes nothing: region renders of 1024 x 768 and 4096 x 4096 pixels in tiles of
// 64 x 64, on the render process alone and on one worker per processor (at most eight), with a
// view that shows the tiles (two calls a tile) and without one (no calls).
#include "foundation/Failure.h"
#include "foundation/Threads.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "framework/KView.h"
#include "interfaces/RendererInterface.h"
#include "rendering/TRenderProgress.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRendererComponent.h"
#include "rendering/tests/QuietRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <thread>

namespace {

/// A renderer that renders nothing, on as many threads as asked.
class TNullRenderer final : public render_test::TQuietRenderer<TNullRenderer> {
private:
    ~TNullRenderer() override = default;
};

/// "NUMBER_OF_PROCESSORS" for `processors`: the machine's count when null.
std::string ProcessorsToUse(const char* processors) {
    return processors ? processors : std::to_string(std::max(1u, std::thread::hardware_concurrency()));
}

enum class Shown { No, Yes };

void RenderTiles(benchmark::State& state, int16_t width, int16_t height, const char* processors, Shown shown) {
    TFailureFrame frame; // failures end the run instead of passing silently
    OSThreadingScope threading(ProcessorsToUse(processors).c_str());
    {
        TRenderSession session(nullptr);
        TRenderSettings settings;
        settings.SetSize(width, height);
        auto* renderer = new TRendererComponent;
        renderer->SetPlugInObject(static_cast<IRendererMain*>(new TNullRenderer));
        settings.SetRenderer(renderer);
        renderer->Release();
        TRenderProgress progress;
        progress.Reset();
        KView view; // shown tiles go to the view through the mailbox
        KView* target = shown == Shown::Yes ? &view : nullptr;
        const BBox2 film{{-1, -0.75f}, {1, 0.75f}};
        const Rect16 region{0, 0, height, width};
        const int64_t tiles = int64_t((width + 63) / 64) * ((height + 63) / 64);
        for (auto _ : state) session.RenderImage(nullptr, nullptr, region, film, settings, target, &progress);
        state.counters["threads"] = settings.GetUseSeveralProcessors() && GetProcessorCount() > 1
                                        ? std::min(GetProcessorCount(), 8)
                                        : 1;
        state.counters["tiles/s"] = benchmark::Counter(double(tiles) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    }
    frame.Remove();
}

void BM_RenderFrame(benchmark::State& state, int16_t width, int16_t height, const char* processors, Shown shown) {
    RenderTiles(state, width, height, processors, shown);
}

BENCHMARK_CAPTURE(BM_RenderFrame, 1024x768_OneThread_Shown, 1024, 768, "1", Shown::Yes)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderFrame, 1024x768_AllThreads_Shown, 1024, 768, nullptr, Shown::Yes)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderFrame, 1024x768_AllThreads_NotShown, 1024, 768, nullptr, Shown::No)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderFrame, 4096x4096_OneThread_Shown, 4096, 4096, "1", Shown::Yes)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderFrame, 4096x4096_AllThreads_Shown, 4096, 4096, nullptr, Shown::Yes)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderFrame, 4096x4096_AllThreads_NotShown, 4096, 4096, nullptr, Shown::No)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
