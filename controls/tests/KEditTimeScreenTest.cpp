// A time field drawn by the Win32 platform onto the virtual screen, dumped as a PNG that shows it
// as a user sees it (TimeFieldScreen.png beside the test's temporary files): 03:07:12 in its
// sunken frame with the seconds selected and the arrows at its right edge; and a press on its up
// arrow through the framework's tracking loop on the virtual clock.
#include "controls/KEditTime.h"

#include "controls/StandardControls.h"
#include "controls/tests/FieldScreenSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace KEditTimeScreenTestFile {

using namespace control_test;
using namespace field_screen;

namespace harness = winapi::testing;

namespace {

/// The time field 'time' at (70, 40), 22 x 110, below the number field of the screen.
std::vector<resource_test::Resource> TimeFieldResources() {
    ControlDescription time;
    time.view.className = "KEditTime";
    time.view.id = 'time';
    time.view.location = {70, 40};
    time.view.size = {22, 110};
    time.classFields = [](TObjectStreamWriter& w) { WriteStaticTextFields(w); };
    return {{'View', 201, PaneResource({time})}};
}

/// The screen with the time field made, at 30 frames a second showing 03:07:12, drawn.
KEditTime& MakeTimeField(TFieldScreen& screen) {
    GetViewServer().MakeViewTree(nullptr, &screen.Pane(), 201, {}, true);
    auto* field = dynamic_cast<KEditTime*>(screen.Pane().FindSubView('time'));
    EXPECT_NE(nullptr, field);
    field->SetFramesPerSecond(30, false);
    field->SetTime(337320, false);
    screen.Pane().InvalidateAll();
    harness::RunUntilIdle();
    screen.Pane().DrawNow();
    harness::RunUntilIdle();
    return *field;
}

uint32_t PixelOf(COLORREF color) {
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

TEST(KEditTimeScreen, ATimeFieldWithItsSecondsSelectedAsAUserSeesIt) {
    RegisterStandardControls();
    TFieldScreen screen(42, TimeFieldResources());
    GetUIDefaults().selection = SystemColor(COLOR_HIGHLIGHT);
    GetUIDefaults().selectionText = SystemColor(COLOR_HIGHLIGHTTEXT);
    KEditTime& field = MakeTimeField(screen);
    screen.Application().SetTarget(&field);
    const Rect32 seconds = field.GetComponentRect(kSecondsComponent);
    KEvent click(nullptr);
    field.DoMouseDown({(seconds.top + seconds.bottom) / 2, (seconds.left + seconds.right) / 2}, click,
                      nullptr);
    harness::RunUntilIdle();
    const harness::Image image = WriteScreenPng("TimeFieldScreen.png");

    // Count, in each component's rectangle, the pixels of the selection colour and of text.
    const uint32_t highlight = PixelOf(GetSysColor(COLOR_HIGHLIGHT));
    const auto count = [&](int16_t component, auto&& is) {
        const Rect32 r = field.GetComponentRect(component);
        int pixels = 0;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) {
                const POINT at = screen.OnScreen(field, {v, h});
                pixels += is(image.At(at.x, at.y) & 0xFFFFFF);
            }
        return pixels;
    };
    const auto isHighlight = [&](uint32_t pixel) { return pixel == highlight; };
    const auto isDark = [](uint32_t pixel) { return (pixel & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80; };
    EXPECT_GT(count(kSecondsComponent, isHighlight), 100) << "the selected seconds are filled";
    EXPECT_EQ(0, count(kMinutesComponent, isHighlight));
    EXPECT_EQ(0, count(kFramesComponent, isHighlight));
    EXPECT_GT(count(kMinutesComponent, isDark), 10) << "two digits in the button-text colour";
    EXPECT_GT(count(kFramesComponent, isDark), 10);
    // The arrows at the right edge draw their triangles in the dark shadow colour.
    const uint32_t dark = PixelOf(GetSysColor(COLOR_3DDKSHADOW));
    ASSERT_NE(nullptr, field.GetArrows());
    int arrowPixels = 0;
    for (int v = 0; v < 22; ++v)
        for (int h = 1; h < kSpinArrowsWidth; ++h) {
            const POINT at = screen.OnScreen(*field.GetArrows(), {v, h});
            arrowPixels += (image.At(at.x, at.y) & 0xFFFFFF) == dark;
        }
    EXPECT_GT(arrowPixels, 8);
}

TEST(KEditTimeScreen, APressOnTheUpArrowStepsTheFramesOnce) {
    RegisterStandardControls();
    TFieldScreen screen(42, TimeFieldResources());
    KEditTime& field = MakeTimeField(screen);
    field.SetTime(1800 + 29 * 60, true); // 00:01:29
    KSpinArrows& arrows = *field.GetArrows();
    const Rect16 up = arrows.GetUpRect();
    const Point32 press{(up.top + up.bottom) / 2, (up.left + up.right) / 2};
    const POINT at = screen.OnScreen(arrows, press);
    harness::MoveTo(at.x, at.y);
    harness::RunUntilIdle();
    screen.fEvents.clear();
    // As a press in the window would leave things: the button held, the frame capturing; the
    // release comes sooner than any repeat.
    WinEventState().leftButtonDown = true;
    SetCapture(WinState().frameWindow);
    harness::SetInputStep(10);
    harness::Release(at.x, at.y);
    delete screen.Application().TrackMouse(press, {1, 1}, new KSpinTracker(&arrows, press));
    ReleaseCapture();
    WinEventState().leftButtonDown = false;
    harness::RunUntilIdle();

    EXPECT_EQ(0, field.GetComponent(kFramesComponent)) << "29 wraps to 0";
    EXPECT_EQ(2, field.GetComponent(kSecondsComponent)) << "carrying into the seconds once";
    EXPECT_EQ(kFramesComponent, field.GetCurrentComponent());
    std::vector<int32_t> events;
    for (const auto& [event, tick] : screen.fEvents) events.push_back(event);
    EXPECT_EQ((std::vector<int32_t>{kStepFinishedEvent, field.GetMessage()}), events)
        << "the field's own; the arrows' closing 1500 is dropped";
}

} // namespace

} // namespace KEditTimeScreenTestFile
