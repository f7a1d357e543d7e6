// bench/WinApiGdiBench.cpp: the GDI's hot paths in platform/winapi: a 1600 × 1200 BitBlt
// between 32-bit contexts, StretchDIBits of an 8-bit DIB of that size onto 32 bits, and
// FillRect of the same area.
#include "platform/winapi/WinApi.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// One full area is 1600 * 1200 = 1920000 pixels, or 7680000 bytes at 32 bits.
constexpr int kWidth = 1600, kHeight = 1200;

/// A 32-bit memory context of the benchmark's size.
struct MemoryContext {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    MemoryContext() {
        dc = CreateCompatibleDC(nullptr);
        // The depth is given outright, since a new memory context holds only a 1 x 1 monochrome
        // bitmap. With null bits the contents start undefined.
        bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~MemoryContext() {
        // The bitmap must be out of the context before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void BitBlt32(benchmark::State& state) {
    MemoryContext source, destination;
    HBRUSH brush = CreateSolidBrush(RGB(12, 34, 56));
    RECT all{0, 0, kWidth, kHeight};
    // Fills the source before timing, so the blit copies defined pixels.
    FillRect(source.dc, &all, brush);
    for (auto _ : state) {
        BitBlt(destination.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
    DeleteObject(brush);
}
BENCHMARK(BitBlt32)->Unit(benchmark::kMillisecond);

void StretchDIBits8To32(benchmark::State& state) {
    MemoryContext destination;
    // BITMAPINFO declares room for one colour only, so the block is sized by hand: 40 + 256 * 4 =
    // 1064 bytes.
    std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    // 40 is the header's size. The positive height makes the rows run bottom-up, and the image
    // size may be 0 for BI_RGB.
    info->bmiHeader = {40, kWidth, kHeight, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    std::mt19937 random(20261214);
    for (int i = 0; i < 256; ++i) info->bmiColors[i] = {BYTE(random()), BYTE(random()), BYTE(random()), 0};
    // DIB rows are padded to a multiple of 4 bytes; 1600 already is one, so width times height is
    // enough.
    std::vector<uint8_t> bits(size_t(kWidth) * kHeight);
    for (uint8_t& b : bits) b = uint8_t(random());
    for (auto _ : state) {
        // Source and destination sizes are equal, so the work is the palette lookup and not
        // scaling.
        StretchDIBits(destination.dc, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, bits.data(), info,
                      DIB_RGB_COLORS, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(StretchDIBits8To32)->Unit(benchmark::kMillisecond);

void FillRect32(benchmark::State& state) {
    MemoryContext destination;
    HBRUSH brush = CreateSolidBrush(RGB(200, 100, 50));
    RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        FillRect(destination.dc, &all, brush);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
    DeleteObject(brush);
}
BENCHMARK(FillRect32)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
