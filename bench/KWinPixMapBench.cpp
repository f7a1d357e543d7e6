// bench/KWinPixMapBench.cpp: strip-mode drawing of platform/win32/KWinPixMap.cpp: a 1600 x 1200
// 32-bit source drawn 1:1 onto a 32-bit screen, the same dithered onto the 8-bit palette test
// screen, and a 4096 x 4096 source reduced to 512 x 512 on the 32-bit screen.
#include "platform/win32/KWinPixMap.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/PaletteManager.h"
#include "platform/winapi/GdiScreen.h"
#include "platform/winapi/VirtualScreen.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

/// The screen at a depth with the palette manager, for one benchmark.
struct Screen {
    explicit Screen(winapi::ScreenDepth depth) {
        winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight);
        winapi::SetScreenDepth(depth);
        InitPaletteManager();
    }
    ~Screen() {
        FreePaletteManager();
        winapi::SetScreenDepth(winapi::ScreenDepth::TrueColor);
    }
};

/// A memory context compatible with the screen, of the given size, with a port on it.
struct Destination {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    KWinPort port;
    Destination(int width, int height)
        : dc(CreateCompatibleDC(nullptr)), bitmap(nullptr), old(nullptr), port(dc) {
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
    }
    ~Destination() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

/// Random 32-bit pixels (fixed seed) and a map prepared to draw them into the port.
struct Prepared {
    std::vector<uint8_t> pixels;
    KWinPixMap map;
    Prepared(int width, int height, KPort& port) : pixels(size_t(width) * height * 4) {
        std::mt19937 random(12345);
        for (uint8_t& byte : pixels) byte = uint8_t(random());
        KImageDescription description;
        description.width = int16_t(width);
        description.height = int16_t(height);
        description.depth = 32;
        map.PrepareForPort(description, port);
        map.SetSourcePixels(MakeSourcePixels32(pixels.data(), int16_t(width), int16_t(height)));
    }
};

constexpr int kWidth = 1600, kHeight = 1200;

void DrawUnscaled(benchmark::State& state, winapi::ScreenDepth depth, int16_t mode) {
    Screen screen(depth);
    Destination destination(kWidth, kHeight);
    Prepared prepared(kWidth, kHeight, destination.port);
    const Rect16 all{0, 0, kHeight, kWidth};
    for (auto _ : state) {
        prepared.map.CopyToPort(destination.port, all, all, mode);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

void DrawUnscaled32(benchmark::State& state) {
    DrawUnscaled(state, winapi::ScreenDepth::TrueColor, 0);
}
BENCHMARK(DrawUnscaled32)->Unit(benchmark::kMillisecond);

void DrawUnscaledDithered8(benchmark::State& state) {
    DrawUnscaled(state, winapi::ScreenDepth::Palette8, 5);
}
BENCHMARK(DrawUnscaledDithered8)->Unit(benchmark::kMillisecond);

void DrawReduced4096To512(benchmark::State& state) {
    Screen screen(winapi::ScreenDepth::TrueColor);
    Destination destination(512, 512);
    Prepared prepared(4096, 4096, destination.port);
    for (auto _ : state) {
        prepared.map.CopyToPort(destination.port, {0, 0, 4096, 4096}, {0, 0, 512, 512}, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 512 * 512);
}
BENCHMARK(DrawReduced4096To512)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
