// Tab views drawn by the Win32 platform onto the virtual screen from the program's strips: one
// with slanted bevelled tabs and one in the flat look, each over a page in its host, the second
// tab current. The screen is dumped (TabsViewScreen.png beside the test's temporary files); the
// flat tabs are white inside, the slanted ones in the face colour, and the base line is broken
// under the current tab so that it joins its page.
#include "controls/KTabsView.h"

#include "controls/tests/FieldScreenSupport.h"
#include "framework/KDrawers.h"
#include "framework/KIconCache.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace TabsViewScreenTestFile {

using namespace field_screen;
namespace harness = winapi::testing;

namespace {

constexpr int16_t kThreeTabs = 5560;
constexpr uint32_t kWhite = 0xFFFFFF;

/// A tab view that shows pages, in the look the test chooses.
class TLookTabs final : public KTabsView {
public:
    TLookTabs() { fPagesOn = true; }
    /// After the strip is built (which takes the platform's looks).
    void SetLook(bool slanted, bool flat) {
        fSlanted = slanted;
        fFlatLook = flat;
        LayoutTabs();
    }
};

/// A face-coloured group at `top` of the pane holding a tab view of 24 x 280 and below it its
/// host 'HOST' (white, 24 high).
TLookTabs* NewGroup(KView& pane, int32_t top, bool slanted, bool flat) {
    auto* group = new KView;
    group->InitView(nullptr, &pane, {top, 0}, {50, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
    group->AddDrawer(new KEraseDrawer, 10, false);
    auto* host = new KView;
    host->SetId('HOST');
    host->InitView(nullptr, group, {24, 10}, {24, 280}, kSizeKeepCurrent, kSizeKeepCurrent);
    host->AddDrawer(new KWhiteDrawer, 1, false);
    auto* tabs = new TLookTabs;
    tabs->SetReferenceValue(kThreeTabs);
    tabs->InitView(nullptr, group, {0, 10}, {24, 280}, kSizeKeepCurrent, kSizeKeepCurrent);
    tabs->DoPostCreate(nullptr);
    tabs->Open();
    tabs->SetLook(slanted, flat);
    tabs->SelectTab(2);
    return tabs;
}

} // namespace

TEST(TabsViewScreen, SlantedAndFlatTabsOverTheirPages) {
    TSavedUIDefaults saved;
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    GetUIDefaults().faceColor = SystemColor(COLOR_BTNFACE);
    FreeIconCache(); // made again with this screen's resources
    TLookTabs* slanted = NewGroup(screen.Pane(), 56, true, false);
    TLookTabs* flat = NewGroup(screen.Pane(), 106, false, true);
    const harness::Image image = DumpScreen(screen.Pane(), "TabsViewScreen.png");

    const auto pixel = [&](KView& view, Point32 p) { return screen.PixelAt(image, view, p); };
    const uint32_t faceRGB = RGBOf(GetUIDefaults().faceColor);
    // Inside a tab, left of its label: white in the flat look, the face colour when slanted.
    for (int32_t i = 1; i <= 3; ++i) {
        const KTab& f = *flat->GetTab(i);
        EXPECT_EQ(kWhite, pixel(*flat->GetTabArea(), {f.rect.top + 6, f.rect.left + 2})) << "flat tab " << i;
        const KTab& s = *slanted->GetTab(i);
        EXPECT_EQ(faceRGB, pixel(*slanted->GetTabArea(), {s.rect.top + 6, s.rect.left + 2})) << "slanted tab " << i;
    }
    // The flat base line is black beside the current tab and broken under it (white like its page).
    const KTab& current = *flat->GetTab(2);
    const int32_t bottom = flat->GetSize().v - 1;
    const Point32 under = flat->WindowToViewPoint(
        flat->GetTabArea()->ViewToWindowPoint({0, (current.rect.left + current.rect.right) / 2}));
    const Point32 beside = flat->WindowToViewPoint(flat->GetTabArea()->ViewToWindowPoint({0, flat->GetTab(1)->rect.left + 5}));
    EXPECT_EQ(0u, pixel(*flat, {bottom, beside.h}));
    EXPECT_EQ(kWhite, pixel(*flat, {bottom, under.h}));
    FreeIconCache(); // its keys name this screen's resource file
}

// In the rounded look the label's emphasis may not show (the shell look's emphasised font is the
// standard one): the current tab stands up, its top line two pixels above the others' tops; when
// another tab becomes current, that one stands up and the former one drops back.
TEST(TabsViewScreen, TheCurrentRoundedTabStandsAboveTheOthers) {
    TSavedUIDefaults saved;
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    GetUIDefaults().faceColor = SystemColor(COLOR_BTNFACE);
    FreeIconCache(); // made again with this screen's resources
    TLookTabs* tabs = NewGroup(screen.Pane(), 56, false, false);
    const uint32_t faceRGB = RGBOf(GetUIDefaults().faceColor);
    for (const int32_t current : {2, 3}) {
        SCOPED_TRACE("current tab " + std::to_string(current));
        tabs->SelectTab(current);
        const harness::Image image = DumpScreen(screen.Pane(), "TabsViewScreenRounded.png");
        const auto pixel = [&](Point32 p) { return screen.PixelAt(image, *tabs->GetTabArea(), p); };
        for (int32_t i = 1; i <= 3; ++i) {
            const KTab& tab = *tabs->GetTab(i);
            // The top line, in the middle of the tab, away from the rounded corners.
            const int32_t middle = (tab.rect.left + tab.rect.right) / 2;
            const bool up = i == current;
            EXPECT_EQ(up, pixel({tab.rect.top, middle}) != faceRGB) << "tab " << i << " at its top row";
            EXPECT_EQ(!up, pixel({tab.rect.top + 2, middle}) != faceRGB) << "tab " << i << " two rows down";
        }
    }
    FreeIconCache(); // its keys name this screen's resource file
}

} // namespace TabsViewScreenTestFile
