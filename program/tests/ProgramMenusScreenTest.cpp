// The program's frame with each menu of its menu bar open, as the program entry runs it in this
// test program on the Win32 platform over the virtual screen (1280 x 1024, headless): after
// start-up every title of the bar is clicked, and every item of its menu that opens a submenu;
// each open menu is written as a PNG, and those whose items do not depend on what the user saved
// are compared with golden images in golden/ (TESSERA_UPDATE_GOLDENS=1 rewrites them); then
// Ctrl+Q must end the run. The whole screen with each menu open is left in the working folder
// as ProgramMenu<Title>.png, the open menus in ProgramMenus/.
#include "app/TSceneApplication.h"
#include "program/tests/ProgramRun.h"

#include "foundation/KBehavior.h"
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

/// The titles of the frame's bar at start-up, in order, each followed by its submenus.
const std::vector<std::string> kTitles = {
    "File",   "File-Image",       "Edit",   "Insert",           "Operators",
    "Render", "Render-Animation", "Window", "Window-Workspace", "Help"};
/// The menus whose items come from the resource file and the modules beside the test program
/// (Insert: the object catalogue); the others are filled from the scene operators, the image
/// plug-ins and the saved workspaces found, or drawn by the platform.
const std::vector<std::string> kComparedTitles = {"File",   "Edit", "Insert", "Render", "Render-Animation",
                                                  "Window", "Help"};

constexpr uintptr_t kCaptureTimer = 0x4D4E55; // 'MNU'
constexpr UINT kCaptureDelay = 300;           // ms after a click, inside the menu loop
constexpr int kQuitPasses = 500;              // idle passes Ctrl+Q gets before the test quits itself

/// The tour of the bar, run by the program's idle time and the frame's timer.
struct TTour {
    std::string folder;
    size_t next = 0;       ///< the bar item opened next
    int submenu = -1;      ///< the item of the open menu whose submenu is open; -1 none
    bool open = false;     ///< a menu is being opened or shown
    int paintWaits = 0;
    int quitPasses = 0;    ///< idle passes since Ctrl+Q was typed
    std::vector<std::string> seen; ///< the titles found, in order
    std::string problems;
};
TTour gTour;

std::string TextOf(HMENU menu, UINT position) {
    char text[64] = {};
    GetMenuString(menu, position, text, int(sizeof text), MF_BYPOSITION);
    std::string title = text;
    std::erase(title, '&');
    return title;
}

void Press(uint8_t key) {
    harness::KeyDown(key);
    harness::KeyUp(key);
}

/// Widens `area` to the open popup of `menu` (nothing when it has no items).
void AddPopup(HWND frame, HMENU menu, const std::string& title, RECT& area) {
    if (!menu || GetMenuItemCount(menu) == 0) return;
    RECT first{}, last{};
    if (!GetMenuItemRect(frame, menu, 0, &first) || !GetMenuItemRect(frame, menu, UINT(GetMenuItemCount(menu) - 1), &last)) {
        gTour.problems += "the menu " + title + " did not open\n";
        return;
    }
    area.left = std::min({area.left, first.left - 3});
    area.right = std::max({area.right, first.right + 3});
    area.bottom = std::max(area.bottom, last.bottom + 3);
}

/// The first item after `after` of `menu` that opens a submenu; -1 none.
int NextSubmenuItem(HMENU menu, int after) {
    for (int i = after + 1; menu && i < GetMenuItemCount(menu); ++i)
        if (GetSubMenu(menu, i)) return i;
    return -1;
}

/// Inside the menu loop: writes the open menu (its title, its popup and the submenu opened from
/// it) and the whole screen; then opens the menu's next submenu by a click, or closes the menu
/// with Escape.
void CaptureOpenMenu(HWND frame, UINT, uintptr_t id, DWORD) {
    KillTimer(frame, id);
    HMENU bar = GetMenu(frame);
    const UINT position = UINT(gTour.next);
    HMENU popup = GetSubMenu(bar, int(position));
    std::string title = TextOf(bar, position);
    RECT area{};
    GetMenuItemRect(frame, bar, position, &area);
    AddPopup(frame, popup, title, area);
    if (gTour.submenu >= 0) {
        std::string item = TextOf(popup, UINT(gTour.submenu));
        std::erase(item, '\x85');
        title += "-" + item;
        AddPopup(frame, GetSubMenu(popup, gTour.submenu), title, area);
    }
    gTour.seen.push_back(title);
    std::string error;
    if (!harness::WritePng(gTour.folder + "/" + title + ".png",
                           harness::CaptureScreen({area.left, area.top, area.right, area.bottom}), &error) ||
        !harness::WritePng((fs::current_path() / ("ProgramMenu" + title + ".png")).string(), harness::CaptureScreen(),
                           &error))
        gTour.problems += error + "\n";
    if (gTour.submenu >= 0) Press(VK_ESCAPE); // the submenu
    gTour.submenu = NextSubmenuItem(popup, gTour.submenu);
    if (gTour.submenu >= 0) {
        RECT item{};
        GetMenuItemRect(frame, popup, UINT(gTour.submenu), &item);
        harness::Click((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        SetTimer(frame, kCaptureTimer, kCaptureDelay, &CaptureOpenMenu);
        return;
    }
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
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
            // Then Exit by its shortcut, Ctrl+Q; the run ends there.
            if (gTour.quitPasses++ == 0) {
                harness::KeyDown(VK_CONTROL);
                harness::KeyDown('Q');
                harness::KeyUp('Q');
                harness::KeyUp(VK_CONTROL);
            } else if (gTour.quitPasses == kQuitPasses) {
                gTour.problems += "Ctrl+Q did not quit\n";
                PostMessage(frame, WM_COMMAND, kQuitCommand, 0);
            }
            return false;
        }
        RECT title{};
        GetMenuItemRect(frame, bar, UINT(gTour.next), &title);
        gTour.submenu = -1;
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
    program_test::RunProgramWithoutPreferences();
    std::string problems = gTour.problems;
    if (gTour.seen != kTitles) {
        problems += "titles opened:";
        for (const std::string& title : gTour.seen) problems += " " + title;
        problems += "\n";
    }
    std::fputs(problems.c_str(), stderr);
    std::fflush(stderr);
    _exit(problems.empty() ? 0 : 1);
}

TEST(ProgramMenusScreen, EachMenuOfTheFramesBarOpensAsItsGoldenImageShowsAndCtrlQQuits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A folder the run in the copy of this program writes to (the copy runs this test's body
    // again up to the run, so a temporary folder would be a second one).
    const fs::path folder = fs::current_path() / "ProgramMenus";
    fs::remove_all(folder);
    fs::create_directories(folder);
    EXPECT_EXIT(RunTourThenExit(folder.string()), testing::ExitedWithCode(0), "");

    const fs::path goldens = TESSERA_PROGRAM_GOLDEN_DIR;
    const bool update = std::getenv("TESSERA_UPDATE_GOLDENS") != nullptr;
    for (const std::string& title : kTitles) {
        const fs::path dump = folder / (title + ".png");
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
