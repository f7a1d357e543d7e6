// The program's frame with each menu of its menu bar open, as the program entry runs it in this
// test program on the Win32 platform over the virtual screen (1280 x 1024, headless): every
// title of the bar is clicked once after start-up, the open menu is written as a PNG, and the
// menus whose items come from the resource file alone are compared with golden images in
// golden/ (TESSERA_UPDATE_GOLDENS=1 rewrites them). The whole screen with each menu open is
// left in the working folder as ProgramMenu<Title>.png.
#include "app/TSceneApplication.h"

#include "foundation/KBehavior.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KApplication.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/Kernel.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ProgramMenusScreenTestFile {

namespace {

namespace fs = std::filesystem;
namespace harness = winapi::testing;

/// The titles of the frame's bar at start-up, in order.
const std::vector<std::string> kTitles = {"File",   "Edit",   "Insert", "Operators", "Animation",
                                          "Image",  "Render", "Window", "Help"};
/// The menus whose items come from the resource file alone; the others are filled from the
/// object catalogue, the scene operators and the image plug-ins found.
const std::vector<std::string> kComparedTitles = {"File", "Edit", "Animation", "Render", "Window", "Help"};

constexpr uintptr_t kCaptureTimer = 0x4D4E55; // 'MNU'
constexpr UINT kCaptureDelay = 300;           // ms after the click, inside the menu loop

/// The tour of the bar, run by the program's idle time and the frame's timer.
struct TTour {
    std::string folder;
    size_t next = 0;       ///< the bar item opened next
    bool open = false;     ///< a menu is being opened or shown
    int paintWaits = 0;
    std::vector<std::string> seen; ///< the titles found, in order
    std::string problems;
};
TTour gTour;

std::string TitleOf(HMENU bar, UINT position) {
    char text[64] = {};
    GetMenuString(bar, position, text, int(sizeof text), MF_BYPOSITION);
    std::string title = text;
    std::erase(title, '&');
    return title;
}

/// Inside the menu loop: writes the open menu (its title and its popup) and the whole screen,
/// then closes the menu with Escape twice.
void CaptureOpenMenu(HWND frame, UINT, uintptr_t id, DWORD) {
    KillTimer(frame, id);
    HMENU bar = GetMenu(frame);
    const UINT position = UINT(gTour.next);
    RECT area{};
    GetMenuItemRect(frame, bar, position, &area);
    if (HMENU popup = GetSubMenu(bar, int(position)); popup && GetMenuItemCount(popup) > 0) {
        RECT first{}, last{};
        if (!GetMenuItemRect(frame, popup, 0, &first) ||
            !GetMenuItemRect(frame, popup, UINT(GetMenuItemCount(popup) - 1), &last))
            gTour.problems += "the menu " + TitleOf(bar, position) + " did not open\n";
        area.left = std::min({area.left, first.left - 3});
        area.right = std::max({area.right, first.right + 3});
        area.bottom = std::max(area.bottom, last.bottom + 3);
    }
    const std::string title = TitleOf(bar, position);
    gTour.seen.push_back(title);
    std::string error;
    if (!harness::WritePng(gTour.folder + "/" + title + ".png",
                           harness::CaptureScreen({area.left, area.top, area.right, area.bottom}), &error) ||
        !harness::WritePng((fs::current_path() / ("ProgramMenu" + title + ".png")).string(), harness::CaptureScreen(),
                           &error))
        gTour.problems += error + "\n";
    for (int i = 0; i < 2; ++i) {
        harness::KeyDown(VK_ESCAPE);
        harness::KeyUp(VK_ESCAPE);
    }
    gTour.open = false;
    ++gTour.next;
}

/// At each idle pass without a menu open: clicks the next title of the bar, then quits.
class TMenuTourBehavior : public KBehavior {
public:
    TMenuTourBehavior() { SetIdleFrequency(0); }
    bool DoIdle(int32_t phase) override {
        if (phase != 1 || gTour.open) return false;
        MSG paint{};
        if (gTour.paintWaits < 100 && PeekMessage(&paint, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) {
            ++gTour.paintWaits;
            return false;
        }
        const HWND frame = WinState().frameWindow;
        HMENU bar = GetMenu(frame);
        if (gTour.next >= size_t(GetMenuItemCount(bar))) {
            gTour.open = true; // nothing more
            PostMessage(frame, WM_COMMAND, kQuitCommand, 0);
            return false;
        }
        RECT title{};
        GetMenuItemRect(frame, bar, UINT(gTour.next), &title);
        gTour.open = true;
        harness::Click((title.left + title.right) / 2, (title.top + title.bottom) / 2);
        SetTimer(frame, kCaptureTimer, kCaptureDelay, &CaptureOpenMenu);
        return false;
    }
};

void AttachTourAtTheEndOfStartUp(const char* name) {
    if (std::string(name) == "LoadInteractiveRenderOptions") GetApplication()->AddBehavior(new TMenuTourBehavior);
}

/// In a fresh copy of this test program (the platform's graphics of one run do not outlive
/// it): runs the program with the tour and exits with 0 when every title was opened.
void RunTourThenExit(const std::string& folder) {
    SetRegistrationRecorder(&AttachTourAtTheEndOfStartUp);
    wintest::ResetPlatform();
    gTour.folder = folder;
    unsetenv("TESSERA_SCREEN_DUMP");
    {
        harness::VirtualClockScope clock{100000};
        WinMain(winapi::ProgramInstance(), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
    }
    std::string problems = gTour.problems;
    std::vector<std::string> expected = kTitles;
    if (gTour.seen.size() > expected.size()) expected.push_back("Arrange"); // the platform's own, last
    if (gTour.seen != expected) {
        problems += "titles opened:";
        for (const std::string& title : gTour.seen) problems += " " + title;
        problems += "\n";
    }
    std::fputs(problems.c_str(), stderr);
    std::fflush(stderr);
    _exit(problems.empty() ? 0 : 1);
}

TEST(ProgramMenusScreen, EachMenuOfTheFramesBarOpensAsItsGoldenImageShows) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder{"program-menus"};
    ASSERT_FALSE(folder.Path().empty());
    EXPECT_EXIT(RunTourThenExit(folder.Path()), testing::ExitedWithCode(0), "");

    const fs::path goldens = fs::path(__FILE__).parent_path() / "golden";
    const bool update = std::getenv("TESSERA_UPDATE_GOLDENS") != nullptr;
    for (const std::string& title : kTitles) {
        const fs::path dump = fs::path(folder.Path()) / (title + ".png");
        ASSERT_TRUE(fs::exists(dump)) << title;
        harness::Image shown;
        std::string error;
        ASSERT_TRUE(harness::ReadPng(dump.string(), shown, &error)) << title << ": " << error;
        EXPECT_GT(shown.height, 10) << title;
        if (std::ranges::find(kComparedTitles, title) == kComparedTitles.end()) continue;
        const fs::path golden = goldens / ("ProgramMenu" + title + ".png");
        if (update) {
            fs::create_directories(goldens);
            fs::copy_file(dump, golden, fs::copy_options::overwrite_existing);
            continue;
        }
        harness::Image expected;
        ASSERT_TRUE(harness::ReadPng(golden.string(), expected, &error)) << title << ": " << error;
        EXPECT_TRUE(harness::ImagesEqual(shown, expected)) << title;
    }
}

} // namespace

} // namespace ProgramMenusScreenTestFile
