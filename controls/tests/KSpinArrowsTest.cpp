// The spin arrows: their parts, and on the Win32 platform with the virtual clock a held arrow's
// repeated steps, drags from the knob and from an arrow through the framework's tracking loop,
// and a screen dump of a number field with its arrows.
#include "controls/KSpinArrows.h"

#include "controls/KEditText.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/FieldScreenSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace KSpinArrowsTestFile {

using namespace control_test;
using field_screen::TFieldScreen;
namespace harness = winapi::testing;

namespace {

TEST(KSpinArrows, PartsOfArrowsWithAndWithoutAKnob) {
    TControlScene scene;
    struct Case {
        bool knob;
        int32_t v, h;
        int16_t part;
    };
    // 20 high: with a knob each arrow is 9 high and the knob's hit area reaches a pixel into
    // them and one to the left (the arrows come first; they start at column 1); without one each
    // arrow is 10 high.
    const Case kCases[] = {{true, 0, 6, kSpinUpPart},    {true, 8, 6, kSpinUpPart},    {true, 9, 6, kSpinKnobPart},
                           {true, 10, 6, kSpinKnobPart}, {true, 11, 6, kSpinDownPart}, {true, 19, 6, kSpinDownPart},
                           {true, 5, 0, 0},              {true, 9, 0, kSpinKnobPart},  {true, 25, 6, 0},             {false, 9, 6, kSpinUpPart},
                           {false, 10, 6, kSpinDownPart}};
    for (const Case& c : kCases) {
        auto* arrows = new KSpinArrows;
        arrows->InitWith(scene.pane, {0, 0}, {20, 12}, c.knob);
        EXPECT_EQ(c.part, arrows->HitPart({c.v, c.h})) << c.knob << " " << c.v << " " << c.h;
        delete arrows;
    }
}

TEST(KSpinArrows, HoldingTheUpArrowRepeatsAfter15TicksThriceThenAfter7) {
    TFieldScreen screen(20);
    const Rect16 up = screen.Arrows().GetUpRect();
    const Point32 press{(up.top + up.bottom) / 2, (up.left + up.right) / 2};
    const uint32_t pressTick = screen.HoldOnArrows(press, [](POINT at) {
        harness::SetInputStep(1120); // held 1.12 s (70 ticks), released on the arrow
        harness::Release(at.x, at.y);
    });
    std::vector<uint32_t> steps;
    for (const auto& [event, tick] : screen.fEvents) {
        if (event == kTextChangedByUserEvent) steps.push_back(tick);
        EXPECT_TRUE(event == kTextChangedByUserEvent || event == kStepFinishedEvent) << event;
    }
    ASSERT_GE(steps.size(), 6u);
    // Each step comes at the first tick more than the delay after the previous one.
    EXPECT_EQ(pressTick + 16, steps[0]);
    EXPECT_EQ(steps[0] + 16, steps[1]);
    EXPECT_EQ(steps[1] + 16, steps[2]);
    for (size_t i = 3; i + 1 < steps.size(); ++i) EXPECT_EQ(steps[i - 1] + 8, steps[i]) << i;
    // Held from the press to its release 70 ticks later: steps at 16, 32, 48, 56 and 64, and one
    // more at the release.
    EXPECT_EQ(6u, steps.size());
    ASSERT_FALSE(screen.fEvents.empty());
    EXPECT_EQ(kStepFinishedEvent, screen.fEvents.back().first) << "after the release's step";
    EXPECT_EQ(kTextChangedByUserEvent, screen.fEvents[screen.fEvents.size() - 2].first);
    EXPECT_EQ(26, screen.Field().GetNumber());
}

TEST(KSpinArrows, DraggingFromTheKnobOrFromAnArrowSetsTheValueByTheDistance) {
    struct Case {
        const char* name;
        int16_t part;
        int32_t dv; // where the mouse goes and is released, from the press
        int32_t value;
    };
    const Case kCases[] = {
        {"up 5 from the knob", kSpinKnobPart, -5, 25},
        {"down 7 from the knob", kSpinKnobPart, 7, 13},
        {"down from the up arrow", kSpinUpPart, 30, 20},
        {"up from the down arrow", kSpinDownPart, -30, 20},
        {"down from the down arrow", kSpinDownPart, 15, 5},
    };
    TFieldScreen screen(20);
    KSpinArrows& arrows = screen.Arrows();
    for (const Case& c : kCases) {
        screen.Field().SetNumber(20, true);
        const Rect16 rect = c.part == kSpinKnobPart ? arrows.GetKnobRect()
                            : c.part == kSpinUpPart ? arrows.GetUpRect()
                                                    : arrows.GetDownRect();
        const Point32 press{(rect.top + rect.bottom) / 2, (rect.left + rect.right) / 2};
        ASSERT_EQ(c.part, arrows.HitPart(press)) << c.name;
        screen.HoldOnArrows(press, [&c](POINT at) {
            harness::SetInputStep(10); // quicker than any repeat
            harness::MoveTo(at.x, at.y + c.dv / 2);
            harness::MoveTo(at.x, at.y + c.dv);
            harness::Release(at.x, at.y + c.dv);
        });
        EXPECT_EQ(c.value, screen.Field().GetNumber()) << c.name;
        ASSERT_FALSE(screen.fEvents.empty()) << c.name;
        EXPECT_EQ(kStepFinishedEvent, screen.fEvents.back().first) << c.name;
    }
}

TEST(KSpinArrows, ScreenDumpOfANumberFieldWithArrows) {
    TFieldScreen screen(42);
    screen.Field().DrawNow();
    harness::RunUntilIdle();
    const harness::Image image = harness::CaptureScreen();
    EXPECT_TRUE(harness::WritePng("NumberFieldScreen.png", image));
    // The two triangles are drawn in the dark shadow colour inside the arrows.
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    const uint32_t darkPixel = (GetRValue(dark) << 16) | (GetGValue(dark) << 8) | GetBValue(dark);
    KSpinArrows& arrows = screen.Arrows();
    int upper = 0, lower = 0;
    for (int v = 0; v < 22; ++v)
        for (int h = 1; h < kSpinArrowsWidth; ++h) {
            const POINT at = screen.OnScreen(arrows, {v, h});
            if (image.At(at.x, at.y) != darkPixel) continue;
            (v < 11 ? upper : lower) += 1;
        }
    EXPECT_GT(upper, 4);
    EXPECT_GT(lower, 4);
}

} // namespace

}  // namespace KSpinArrowsTestFile
