// Two tab views over state buttons drawn by the Win32 platform onto the virtual screen: one on a
// button-face host (the 3D tabs) and one on a white host (flat tabs), each with its second tab
// selected; dumped as ButtonTabsScreen.png. The widths follow the bold titles in the real font.
#include "controls/StandardControls.h"
#include "controls/TTabsView.h"
#include "controls/tests/FieldScreenSupport.h"
#include "framework/KDrawers.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ButtonTabsScreenTestFile {

using namespace field_screen;
namespace harness = winapi::testing;

namespace {

constexpr int16_t kEightTabs = 5521;

uint32_t Rgb(const RGBColor16& colour) {
    return uint32_t(colour.red >> 8) << 16 | uint32_t(colour.green >> 8) << 8 | uint32_t(colour.blue >> 8);
}

/// A container at `top` in the pane with a host 'HOST' painted by `background` below a tab view
/// of 24 x 290 built from the eight-tab list, its second tab selected.
TTabsView* NewTabsOnHost(KView& pane, int32_t top, KDrawer* background) {
    KView* box = view_test::NewView(&pane, {top, 0, top + 48, 300});
    KView* host = view_test::NewView(box, {24, 4, 48, 294});
    host->SetId(kTabHostId);
    host->AddDrawer(background, 1, false);
    auto* tabs = new TTabsView;
    tabs->InitView(nullptr, box, {0, 4}, {24, 290}, kSizeKeepCurrent, kSizeKeepCurrent);
    tabs->SetReferenceValue(kEightTabs);
    tabs->DoPostCreate(nullptr);
    tabs->Open();
    tabs->SelectTab(2);
    return tabs;
}

TEST(ButtonTabsScreen, TabsOnAFaceColouredAndOnAWhiteHost) {
    TFieldScreen screen(5, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    screen.Field().SetShown(false, true);
    KView& pane = screen.Pane();
    pane.AddDrawer(new KGrayDrawer, 1, false);
    TTabsView* raised = NewTabsOnHost(pane, 4, new KGrayDrawer);
    TTabsView* flat = NewTabsOnHost(pane, 60, new KWhiteDrawer);
    pane.InvalidateAll();
    harness::RunUntilIdle();
    const harness::Image image = harness::CaptureScreen();
    EXPECT_TRUE(harness::WritePng("ButtonTabsScreen.png", image));

    // Widths from the bold titles in the real font: bold "Materials" is wider than plain.
    KFontSpec bold = GetUIDefaults().defaultFont;
    bold.SetStyle(uint8_t(bold.GetStyle() | 1));
    const TString255 materials("Materials");
    EXPECT_GT(MeasureTextWidth(materials, bold), MeasureTextWidth(materials, GetUIDefaults().defaultFont));
    for (int32_t number = 1; number <= 8; ++number) {
        const TStateButton& button = *raised->FindTabButton(number);
        EXPECT_EQ(std::max(MeasureTextWidth(button.GetTitle(), bold) + 8, 50), button.GetSize().h)
            << button.GetTitle().GetText();
    }
    for (int32_t number = 1; number <= 8; ++number) {
        EXPECT_FALSE(raised->FindTabButton(number)->IsFlatLook()) << number;
        EXPECT_TRUE(flat->FindTabButton(number)->IsFlatLook()) << number;
    }

    // Inside the first tab, below its top edge and clear of its title: the button's background.
    const auto at = [&](KView& view, Point32 point) {
        view.Focus(true, nullptr);
        Point16 global = view.ViewToPortPoint(point);
        view.GetWindow()->GetWindowPeer()->LocalToGlobal(global);
        return image.At(global.h, global.v) & 0xFFFFFF;
    };
    EXPECT_EQ(Rgb(GetUIDefaults().buttonFace), at(*raised->FindTabButton(1), {4, 4}));
    EXPECT_EQ(0xFFFFFFu, at(*flat->FindTabButton(1), {4, 4}));
}

} // namespace

} // namespace ButtonTabsScreenTestFile
