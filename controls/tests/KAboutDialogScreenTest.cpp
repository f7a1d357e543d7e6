// The about box on the deep screen, its credits scrolled part-way by idle steps, drawn by the
// Win32 platform onto the virtual screen (repainted whole) and dumped as AboutScreen.png; the
// credits' frame shows dark text on white and the logo its shaded tiles.
#include "controls/KAboutDialog.h"

#include "controls/KScrollView.h"
#include "controls/StandardControls.h"
#include "controls/tests/FieldScreenSupport.h"
#include "framework/KDialogBehavior.h"
#include "framework/KIconCache.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace KAboutDialogScreenTestFile {

using namespace field_screen;

namespace harness = winapi::testing;

namespace {

/// The screen rectangle of a shown window's native window.
winapi::ScreenRect WindowOnScreen(KWindow& window) {
    RECT r{};
    GetWindowRect(static_cast<HWND>(window.GetWindowPeer()->GetNativeWindowData()), &r);
    return {r.left, r.top, r.right, r.bottom};
}

/// The listed window of that class; null when none.
template <class Window>
Window* FindListedWindow() {
    for (int32_t i = 1; i <= GetWindowList().Count(); ++i)
        if (auto* window = dynamic_cast<Window*>(static_cast<KWindow*>(GetWindowList().At(i)))) return window;
    return nullptr;
}

TEST(AboutScreen, TheDeepAboutBoxWithItsCreditsPartWayThrough) {
    TFieldScreen screen(5, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    // The logo's icon cache is made again with this screen's resources and goes before the screen.
    FreeIconCache();
    struct TIconCacheScope {
        ~TIconCacheScope() { FreeIconCache(); }
    } iconCache;
    GetUIDefaults().newShell = true; // the framed scroll view
    bool shown = false;
    screen.Application().PostEvent(new window_test::TTestEvent([&] {
        auto* window = FindListedWindow<KAboutDialog>();
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(window->IsVisible());
        shown = true;
        // Ten steps of 32 ticks: the first starts the clock, nine move the credits 153 pixels.
        // (The platform's world starts the clock at 0, the credits' "not started" tick.)
        winapi::AdvanceClock(1000);
        for (int step = 0; step < 10; ++step) {
            window->HandleIdle(1);
            winapi::AdvanceClock(32 * 16);
        }
        window->InvalidateAll();
        harness::RunUntilIdle();
        auto* credits = dynamic_cast<KScrollingCredits*>(window->FindSubView(kCreditsViewId));
        ASSERT_NE(nullptr, credits);
        KView* scroller = credits->GetScroller(false);
        ASSERT_NE(nullptr, scroller);
        EXPECT_EQ(153, scroller->GetTranslation().v);

        const winapi::ScreenRect frame = WindowOnScreen(*window);
        const harness::Image image = harness::CaptureScreen(frame);
        EXPECT_TRUE(harness::WritePng("AboutScreen.png", image));

        // The pixels of a view on the screen, inset by 2.
        const auto pixelsOf = [&](KView& view) {
            view.Focus(true, nullptr);
            const Rect16 inside = view.ViewToPortRect(view.GetExtent());
            Point16 topLeft{inside.left, inside.top}, bottomRight{inside.right, inside.bottom};
            window->GetWindowPeer()->LocalToGlobal(topLeft);
            window->GetWindowPeer()->LocalToGlobal(bottomRight);
            std::vector<uint32_t> pixels;
            for (int y = topLeft.v + 2; y < bottomRight.v - 2; ++y)
                for (int x = topLeft.h + 2; x < bottomRight.h - 2; ++x)
                    pixels.push_back(image.At(x - frame.left, y - frame.top) & 0xFFFFFF);
            return pixels;
        };
        int white = 0, dark = 0;
        for (uint32_t pixel : pixelsOf(*scroller)) {
            white += pixel == 0xFFFFFF;
            dark += (pixel >> 16 & 0xFF) < 0x60 && (pixel >> 8 & 0xFF) < 0x60;
        }
        EXPECT_GT(white, 20000) << "the white background";
        EXPECT_GT(dark, 200) << "text in the credits";
        KView* logo = window->FindSubView('LOGO');
        ASSERT_NE(nullptr, logo);
        const std::vector<uint32_t> tiles = pixelsOf(*logo);
        EXPECT_GT(std::set<uint32_t>(tiles.begin(), tiles.end()).size(), 20u) << "the shaded mosaic";
        window->DismissDialog(kOKItem, false);
    }));
    RunModalWindowById(kDeepAboutBoxView);
    EXPECT_TRUE(shown);
    EXPECT_EQ(nullptr, FindListedWindow<KAboutDialog>()) << "closed";
}

} // namespace

} // namespace KAboutDialogScreenTestFile
