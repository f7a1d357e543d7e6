// bench/KWinPortBench.cpp: the port's pen cache in platform/win32/KWinPort.cpp: `SetPen` cycling
// through 1000 distinct pens on a memory context, once the cache holds them all (the cache is
// searched from its first entry).
#include "platform/win32/KWinPort.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kPens = 1000;

void SetPen1000Distinct(benchmark::State& state) {
    InitGraphicsResources();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    {
        KWinPort port(dc);
        // Distinct high bytes of red and green: 1000 requests, 1000 pens.
        auto request = [&](int i) { port.SetPen(kPenModeCopy, kPenSolid, 1, uint16_t((i % 250) << 8), uint16_t((i / 250) << 8), 0); };
        for (int i = 0; i < kPens; ++i) request(i);
        for (auto _ : state)
            for (int i = 0; i < kPens; ++i) request(i);
        state.SetItemsProcessed(int64_t(state.iterations()) * kPens);
        state.counters["pens"] = double(CountCachedPens());
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    FreeGraphicsResources();
}
BENCHMARK(SetPen1000Distinct)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
