// A progress dialog part-way through and a window with a status line at its bottom, drawn by the
// Win32 platform onto the virtual screen and dumped as ProgressScreen.png; the bar's blocks
// checked pixel by pixel.
#include "controls/StandardControls.h"
#include "controls/TProgressTask.h"
#include "controls/TStatusView.h"
#include "controls/tests/FieldScreenSupport.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

namespace ProgressScreenTestFile {

using namespace field_screen;

namespace harness = winapi::testing;

namespace {

uint32_t Rgb(const RGBColor16& colour) {
    return uint32_t(colour.red >> 8) << 16 | uint32_t(colour.green >> 8) << 8 | uint32_t(colour.blue >> 8);
}

TEST(ProgressScreen, ADialogPartWayThroughAndAWindowWithItsStatusLine) {
    TFieldScreen screen(5, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    GetUIDefaults().selection = SystemColor(COLOR_HIGHLIGHT);
    KView& pane = screen.Pane();
    // NOTE: the pane is taller than the window's client area on screen; the row sits where it shows.
    const int32_t bottom = 124;
    auto* status = new TStatusView;
    status->InitView(nullptr, &pane, {bottom - 24, 0}, {24, 220}, kSizeKeepCurrent, kSizeKeepCurrent);
    status->DoPostCreate(nullptr);
    status->SetStatus(1, false, false);
    auto* corner = new TBotRightView;
    corner->InitView(nullptr, &pane, {bottom - 24, 276}, {24, 24}, kSizeKeepCurrent, kSizeKeepCurrent);

    TProgressTask task(10, TString255("Importing scene"), false);
    task.Begin();
    winapi::AdvanceClock(16 * 121);
    task.Update(4, true);
    ASSERT_NE(nullptr, task.GetDisplay());
    task.SetMessage(TString255("wood.tga"));
    pane.InvalidateAll();
    harness::RunUntilIdle();
    const harness::Image image = harness::CaptureScreen();
    EXPECT_TRUE(harness::WritePng("ProgressScreen.png", image));

    // 40 % of the bar: its first blocks in the highlight colour, none past the filled width.
    TProgressBar& bar = *task.GetBar();
    const int32_t step = (bar.GetSize().h - 4) / 20;
    ASSERT_GT(step, 2);
    const auto at = [&](int32_t h) {
        bar.Focus(true, nullptr);
        Point16 global = bar.ViewToPortPoint({bar.GetSize().v / 2, h});
        task.GetDisplay()->GetWindowPeer()->LocalToGlobal(global);
        return image.At(global.h, global.v) & 0xFFFFFF;
    };
    const uint32_t highlight = Rgb(GetUIDefaults().selection);
    EXPECT_EQ(highlight, at(2));
    EXPECT_EQ(highlight, at(2 + 7 * step));
    EXPECT_NE(highlight, at(2 + 7 * step + step - 2)) << "the gap after a block";
    EXPECT_NE(highlight, at(bar.GetFilledWidth() + step)) << "nothing past the filled width";
    task.End();
}

} // namespace

} // namespace ProgressScreenTestFile
