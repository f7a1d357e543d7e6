// A scroll view with its native bars and sunken frame, two panes with a split bar between them,
// and self-drawn buttons, drawn by the Win32 platform onto the virtual screen and dumped as
// ScrollViewsScreen.png; the buttons' bevels checked pixel by pixel.
#include "controls/KGroupView.h"
#include "controls/KScrollBar.h"
#include "controls/KScrollView.h"
#include "controls/TNonPlatformButton.h"
#include "controls/tests/FieldScreenSupport.h"
#include "platform/win32/NativeControls.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

namespace ScrollViewsScreenTestFile {

namespace harness = winapi::testing;

namespace {

TNonPlatformButton* NewButton(KView* superview, Point32 location, const char* title) {
    auto* button = new TNonPlatformButton;
    button->InitWith(superview, location, {24, 70}, kSizeKeepCurrent, kSizeKeepCurrent, TString255(title));
    return button;
}

KGroupView* NewGroup(KView* superview, Point32 location, Point32 size, const char* title) {
    auto* group = new KGroupView;
    group->InitWith(superview, location, size, kSizeKeepCurrent, kSizeKeepCurrent, -1, -1);
    group->SetTitle(TString255(title), false);
    return group;
}

uint32_t Pixel(const harness::Image& image, const POINT& at) {
    return image.At(at.x, at.y);
}

uint32_t Rgb(const RGBColor16& colour) {
    return uint32_t(colour.red >> 8) << 16 | uint32_t(colour.green >> 8) << 8 | uint32_t(colour.blue >> 8);
}

TEST(ScrollViewsScreen, ScrollViewSplitPanesAndSelfDrawnButtons) {
    field_screen::TFieldScreen screen(5);
    ASSERT_TRUE(RegisterControlClasses()) << "the scroll bars' class";
    KUIDefaults& ui = GetUIDefaults();
    ui.newShell = 1;
    ui.buttonFace = {0xFFFF, 0xF000, 0xA000}; // a face that stands out from the window
    ui.light = {0xE000, 0xE000, 0xE000};
    KView& pane = screen.Pane();

    // A scroll view of buttons scrolled part way, with both bars and the sunken frame.
    auto* scroller = new KScrollViewGray;
    scroller->InitView(nullptr, &pane, {60, 10}, {54, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    const char* kTitles[] = {"One", "Two", "Three", "Four", "Five", "Six"};
    for (int i = 0; i < 6; ++i) NewButton(scroller, {(i / 2) * 30, (i % 2) * 80}, kTitles[i]);
    scroller->MakeScrollBar(kVerticalBar);
    scroller->MakeScrollBar(kHorizontalBar);
    scroller->PositionScrollBars(false);
    scroller->AddDrawer(new KScrollFrameDrawer, kScrollFrameDrawerPriority, false);
    scroller->WindowChanged(scroller->GetWindow());
    scroller->SetTranslation({14, 20}, false);

    // Two panes with a split bar between them.
    NewGroup(&pane, {2, 150}, {52, 70}, "Left");
    auto* bar = new KSplitBarView;
    bar->InitView(nullptr, &pane, {2, 220}, {52, 4}, kSizeKeepCurrent, kSizeKeepCurrent);
    NewGroup(&pane, {2, 224}, {52, 70}, "Right");
    bar->DoPostCreate(nullptr);

    // Buttons: ring bevel, thin bevel, pressed, dimmed with the full outline.
    TNonPlatformButton* ring = NewButton(&pane, {60, 150}, "Ring");
    TNonPlatformButton* thin = NewButton(&pane, {60, 226}, "Thin");
    thin->SetRingBevel(false);
    TNonPlatformButton* pressed = NewButton(&pane, {90, 150}, "Down");
    pressed->SetHilite(true, false);
    TNonPlatformButton* dimmed = NewButton(&pane, {90, 226}, "Off");
    dimmed->SetDimmed(true, false, false);
    dimmed->SetFullOutline(true);

    pane.InvalidateAll();
    harness::RunUntilIdle();
    pane.DrawNow();
    const harness::Image image = harness::CaptureScreen();
    EXPECT_TRUE(harness::WritePng("ScrollViewsScreen.png", image));

    // Buttons 24 x 70 with the title rectangle {1, 1, 24, 70}. The ring bevel's inner ring lies
    // where the thin bevel leaves the window showing; the thin bevel's title background is inset
    // by 2 on every side, the ring bevel's by 3 at the bottom and right.
    const uint32_t window = Pixel(image, screen.OnScreen(*thin, {-1, 8}));
    const uint32_t face = Rgb(ui.buttonFace);
    struct Case {
        const char* name;
        TNonPlatformButton* button;
        Point32 point;
        uint32_t colour;
    };
    const Case cases[] = {
        {"ring: inner ring at the top", ring, {2, 8}, Rgb(ui.light)},
        {"ring: background from row 3", ring, {3, 8}, face},
        {"ring: inner ring at the bottom", ring, {21, 8}, Rgb(ui.shadow)},
        {"ring: inner ring at the right", ring, {8, 67}, Rgb(ui.shadow)},
        {"thin: no inner ring", thin, {2, 8}, window},
        {"thin: background from row 3", thin, {3, 8}, face},
        {"thin: background to row 21", thin, {21, 8}, face},
        {"thin: background to column 67", thin, {8, 67}, face},
        {"thin: bevel below the background", thin, {22, 8}, Rgb(ui.darkShadow)},
        {"outline along the bottom", thin, {23, 8}, 0x000000u},
        {"outline down the right", ring, {8, 69}, 0x000000u},
        {"no outline along the top", thin, {0, 8}, window},
        {"full outline along the top", dimmed, {0, 8}, 0x000000u},
    };
    for (const Case& c : cases) EXPECT_EQ(c.colour, Pixel(image, screen.OnScreen(*c.button, c.point))) << c.name;
}

} // namespace

}  // namespace ScrollViewsScreenTestFile
