// A slider drawn by the Win32 platform onto the virtual screen with its thumb: the thumb icon
// is a colour icon whose look on the face colour the icon cache builds on Win32 pixel maps.
#include "controls/TSlider.h"
#include "controls/tests/FieldScreenSupport.h"
#include "framework/KIconCache.h"
#include "framework/tests/IconBytes.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace SliderThumbScreenTestFile {

using namespace field_screen;

namespace harness = winapi::testing;

namespace {

constexpr RGBColor16 kFace{0x1200, 0x3400, 0x5600};

/// The thumb: 6 x 12 pixels of 4 bits, each row white (colour 0, the face colour on the face),
/// four dark red pixels and a black one.
resource_test::Bytes ThumbIcon() {
    resource_test::Bytes rows;
    for (int row = 0; row < 12; ++row) rows.insert(rows.end(), {0x01, 0x11, 0x12, 0x00});
    return icon_test::ColorIcon{.bounds = {0, 0, 12, 6},
                                .depth = 4,
                                .rowBytes = 4,
                                .colors = {{0xFFFF, 0xFFFF, 0xFFFF}, {0x8000, 0x0000, 0x0000}, {0, 0, 0}},
                                .pixels = rows}
        .Build();
}

TEST(SliderThumbScreen, TheThumbShowsItsIconOnTheFaceColor) {
    TFieldScreen screen(42, {{'cicn', kSliderThumbIcon, ThumbIcon()}});
    GetUIDefaults().faceColor = kFace;
    FreeIconCache(); // made again with this face colour and this screen's resources
    InitAppControls();
    auto* slider = new TSlider;
    slider->InitWith(&screen.Pane(), {70, 40}, {20, 200}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
    slider->DoPostCreate(nullptr);
    screen.Pane().InvalidateAll();
    harness::RunUntilIdle();
    screen.Pane().DrawNow();
    harness::RunUntilIdle();
    const harness::Image image = harness::CaptureScreen();

    const Rect16 thumb = slider->GetThumbRect();
    const auto at = [&](int v, int h) {
        const POINT point = screen.OnScreen(*slider, {thumb.top + v, thumb.left + h});
        return image.At(point.x, point.y) & 0xFFFFFF;
    };
    struct Case {
        int column;
        uint32_t color; // 0xRRGGBB
    };
    const Case kCases[] = {{0, 0x123456}, {1, 0x800000}, {4, 0x800000}, {5, 0x000000}};
    for (const Case& c : kCases)
        for (int row : {0, 6, 11}) EXPECT_EQ(c.color, at(row, c.column)) << "row " << row << ", column " << c.column;
    FreeIconCache(); // its keys name this screen's resource file
}

} // namespace

} // namespace SliderThumbScreenTestFile
