// Test helper: drawing ports on real pixels. The Win32 platform layer is installed over the
// stand-in's headless screen and virtual clock, so that `NewPort` and `NewPixMap` give ports that
// draw into memory; the scene's target is a white 64 x 64 offscreen port of 32-bit pixels that a
// test reads back pixel by pixel.
#pragma once

#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/PaletteManager.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace port_test {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

/// An offscreen port of 32-bit pixels, white, with its pixel map.
struct TOffscreenTarget {
    std::unique_ptr<KPixMap> map;
    std::unique_ptr<KPort> port;

    TOffscreenTarget(int16_t width, int16_t height) : map(NewPixMap()), port(NewPort()) {
        map->Allocate(32, width, height, false);
        port->AttachPixMap(map.get(), 0, 0);
        port->FillRectRGB({0, 0, height, width}, 0xFFFF, 0xFFFF, 0xFFFF);
    }
    ~TOffscreenTarget() {
        port.reset();
        map.reset();
    }
    /// The pixel as 0xRRGGBB.
    uint32_t At(int16_t h, int16_t v) const {
        RGBColor16 color;
        if (!port->GetPixel(color, h, v)) return 0xFFFFFFFF;
        return uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | (color.blue >> 8);
    }
    /// The rows from `top` to `bottom` - 1 and columns `left` to `right` - 1 as text: '.' white,
    /// '#' black, 'o' any other colour (for failure messages).
    std::string Picture(int16_t top, int16_t left, int16_t bottom, int16_t right) const {
        std::string text;
        for (int16_t v = top; v < bottom; ++v) {
            for (int16_t h = left; h < right; ++h) {
                const uint32_t c = At(h, v);
                text += c == kWhite ? '.' : c == kBlack ? '#' : 'o';
            }
            text += '\n';
        }
        return text;
    }
};

/// The platform and its port layer on the virtual clock, and a 64 x 64 target.
class PortScene : public ::testing::Test {
protected:
    PortScene() {
        wintest::ResetPlatform();
        InitPaletteManager();
        InitGraphicsResources();
        target = std::make_unique<TOffscreenTarget>(64, 64);
    }
    ~PortScene() override {
        target.reset();
        FreeGraphicsResources();
        FreePaletteManager();
        wintest::ResetPlatform();
    }

    uint32_t At(int16_t h, int16_t v) const { return target->At(h, v); }
    /// Lets `ticks` ticks of 16 ms pass on the virtual clock.
    static void AdvanceTicks(uint32_t ticks) { winapi::AdvanceClock(uint64_t(ticks) * 16); }

    winapi::testing::VirtualClockScope clock{1600000};
    KWinPlatform platform;
    std::unique_ptr<TOffscreenTarget> target;
};

} // namespace port_test
