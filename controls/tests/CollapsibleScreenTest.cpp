// A collapsible list drawn by the Win32 platform onto the virtual screen, read from the program's
// 'View' 6106 ('CLPS' 6100) with the first two items expanded and the third collapsed, over a
// face-coloured group; the contents are white. The screen is dumped (CollapsibleScreen.png beside
// the test's temporary files): the expanded items show the downward triangle and an etched frame
// around their contents, the collapsed one the right-pointing triangle and no contents.
#include "controls/KCollapsibleView.h"

#include "controls/tests/FieldScreenSupport.h"
#include "framework/KDrawers.h"
#include "framework/KIconCache.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace CollapsibleScreenTestFile {

using namespace field_screen;
namespace harness = winapi::testing;

namespace {

constexpr int16_t kListView = 6106;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0;

} // namespace

TEST(CollapsibleScreen, AListWithTwoExpandedItemsAndACollapsedOne) {
    TSavedUIDefaults saved;
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    GetUIDefaults().faceColor = SystemColor(COLOR_BTNFACE);
    GetUIDefaults().value3 = 610;
    FreeIconCache(); // made again with this screen's resources
    screen.Field().SetShown(false, false);
    auto* group = new KView;
    group->InitView(nullptr, &screen.Pane(), {0, 0}, {160, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
    group->AddDrawer(new KEraseDrawer, 10, false);
    auto* list = dynamic_cast<KCollapsibleListView*>(
        GetViewServer().MakeViewTree(nullptr, group, kListView, {0, 0}, true));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(3, list->CountItems());
    for (int32_t i = 1; i <= 3; ++i) list->GetViewAt(i)->GetContents()->AddDrawer(new KWhiteDrawer, 1, false);
    list->Open();
    list->SetStateAt(2, kCollapsibleExpanded);
    list->SetStateAt(3, kCollapsibleCollapsed);
    const harness::Image image = DumpScreen(screen.Pane(), "CollapsibleScreen.png");

    const auto pixel = [&](KView& view, Point32 p) { return screen.PixelAt(image, view, p); };
    const uint32_t faceRGB = RGBOf(GetUIDefaults().faceColor);
    for (int32_t i = 1; i <= 2; ++i) {
        KCollapsibleView& item = *list->GetViewAt(i);
        EXPECT_EQ(kBlack, pixel(item, {6, 1})) << "the downward triangle's top row, item " << i;
        EXPECT_EQ(kWhite, pixel(*item.GetContents(), {10, 10})) << "contents, item " << i;
        EXPECT_NE(faceRGB, pixel(item, {item.GetContentFrame().top + 8, item.GetContentFrame().left}))
            << "the frame's left edge, item " << i;
    }
    KCollapsibleView& collapsed = *list->GetViewAt(3);
    EXPECT_EQ(kBlack, pixel(collapsed, {3, 4})) << "the right-pointing triangle's tip row";
    EXPECT_EQ(faceRGB, pixel(collapsed, {6, 1})) << "left of the right-pointing triangle";
    EXPECT_EQ((Point32{20, collapsed.GetSize().h}), collapsed.GetSize());

    // The drop feedback between the second and the third item: the red line and the mark, then
    // removed again in the background colours.
    const int32_t v = list->GetItemPosition(3) - 1;
    KCollapsibleListDropTarget target(list, 2, v);
    list->Focus(true, nullptr);
    target.DrawFeedback(*list->GetPort(), true);
    harness::RunUntilIdle();
    const harness::Image shown = harness::CaptureScreen();
    const POINT line = screen.OnScreen(*list, {v, 60});
    const POINT mark = screen.OnScreen(*list, {v, 3});
    EXPECT_EQ(0xFF0000u, shown.At(line.x, line.y) & 0xFFFFFF) << "the red line";
    EXPECT_EQ(0xFF0000u, shown.At(mark.x, mark.y) & 0xFFFFFF) << "the mark's left column";
    list->Focus(true, nullptr);
    target.DrawFeedback(*list->GetPort(), false);
    harness::RunUntilIdle();
    const harness::Image hidden = harness::CaptureScreen();
    EXPECT_EQ(faceRGB, hidden.At(mark.x, mark.y) & 0xFFFFFF) << "the mark's place";
    EXPECT_NE(0xFF0000u, hidden.At(line.x, line.y) & 0xFFFFFF) << "the line";
    FreeIconCache(); // its keys name this screen's resource file
}

} // namespace CollapsibleScreenTestFile
