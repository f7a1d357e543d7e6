// The tool bars that start-up makes, drawn from the program's resource file with their icons
// and compared with golden images; and the program's palettes and about box as the program
// entry runs them in this test program on
// the Win32 platform over the virtual screen (headless): the tool bars made at start-up in the
// preset workspace that fits the screen, at 1280 x 1024 and at 1024 x 768, where every palette
// must lie on the screen and clear of the frame's menu bar; and the about box on a true-colour
// and on an 8-bit screen. Every tool of every tool bar made and of every 'TBAR' of the resource
// file has an icon that decodes and fits its button. The tool bars and the about box are compared with golden images in
// golden/ (TESSERA_UPDATE_GOLDENS=1 rewrites them); each whole screen is left in the working
// folder as ProgramPalettes<Width>.png and ProgramAbout<Depth>.png to look at.
#include "app/TSceneApplication.h"
#include "program/tests/ProgramRun.h"

#include "controls/tests/FieldScreenSupport.h"
#include "framework/KIconCache.h"

#include "controls/KWorkspace.h"
#include "controls/Toolbars.h"
#include "foundation/Failure.h"
#include "foundation/KBehavior.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KDockManager.h"
#include "framework/KDockableWindow.h"
#include "framework/KMenu.h"
#include "framework/KWindow.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/GdiScreen.h"
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace ProgramPalettesScreenTestFile {

namespace {

namespace fs = std::filesystem;
namespace harness = winapi::testing;

constexpr int16_t kMainToolbarId = 9500;
/// The tools' bars: the image tools, the standard tools, the view tools.
constexpr std::initializer_list<int16_t> kToolsToolbarIds = {3001, 5000, 3002};
constexpr int32_t kAboutCommand = 1;
constexpr uintptr_t kAboutTimer = 0x414254; // 'ABT'
constexpr UINT kAboutDelay = 300;           // ms after the command, inside the about box's loop

/// Which palettes a run checks.
enum class Palettes { Floating, Docked };

/// What one run shows and what it found wrong.
struct TRun {
    std::string folder;
    bool about = false;   ///< also open the about box
    Palettes checked = Palettes::Floating;
    int step = 0;         ///< 0 palettes, 1 about box asked for, 2 quitting
    int paintWaits = 0;
    std::string problems;
};
TRun gRun;

RECT ScreenRectOf(KWindow& window) {
    RECT r{};
    if (KWindowPeer* peer = window.GetWindowPeer())
        GetWindowRect(static_cast<HWND>(peer->GetNativeWindowData()), &r);
    return r;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

bool WriteScreen(const std::string& path, const RECT& r) {
    std::string error;
    if (harness::WritePng(path, harness::CaptureScreen({r.left, r.top, r.right, r.bottom}), &error)) return true;
    gRun.problems += error + "\n";
    return false;
}

/// Every window without a document of that kind (the floating palettes, shown where the
/// workspace placed them, or the docked tool windows) lies on the screen and below the frame's
/// menu bar.
void CheckPalettesOnScreen(Palettes kind) {
    const HWND frame = WinState().frameWindow;
    RECT bar{};
    GetMenuItemRect(frame, GetMenu(frame), 0, &bar);
    const int width = winapi::ScreenWidth(), height = winapi::ScreenHeight();
    int palettes = 0;
    TPointerList& windows = GetWindowList();
    for (int32_t i = 1; i <= windows.Count(); ++i) {
        auto& window = *static_cast<KWindow*>(windows.At(i));
        const bool docked = dynamic_cast<KDockableWindow*>(&window) != nullptr;
        if (window.GetDocument() || !(window.IsFloating() || docked) || docked != (kind == Palettes::Docked)) continue;
        TString255 title;
        window.GetTitle(title);
        if (!docked && !window.IsVisible()) {
            // A palette the workspace placed but keeps hidden: shown, to be seen where it opens.
            window.SetShown(true, true);
        }
        const RECT r = ScreenRectOf(window);
        ++palettes;
        if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height || r.right <= r.left)
            gRun.problems += std::string("\"") + title.GetText() + "\" is not on the screen: " + Describe(r) + "\n";
        if (r.top < bar.bottom)
            gRun.problems += std::string("\"") + title.GetText() + "\" covers the menu bar: " + Describe(r) + "\n";
    }
    if (palettes < (kind == Palettes::Docked ? 2 : 4))
        gRun.problems += "only " + std::to_string(palettes) + " palettes were found\n";
}

/// Start-up made the workspace manager before the preferences, whose defaults loaded the preset
/// workspaces: the one made for this screen became "System Palettes" and "Default Document",
/// and the workspace menu lists the presets after its fixed items.
void CheckSystemPalettes() {
    KWorkspaceManager* workspaces = GetWorkspaceManager();
    if (!workspaces) {
        gRun.problems += "start-up made no workspace manager\n";
        return;
    }
    const int32_t presets = workspaces->GetSavedWorkspaces().Count();
    if (presets < 2) gRun.problems += "only " + std::to_string(presets) + " preset workspaces were loaded\n";
    if (CountMenuItems(kWorkspaceMenuId) != kFixedWorkspaceItems + presets)
        gRun.problems += "the workspace menu has " + std::to_string(CountMenuItems(kWorkspaceMenuId)) + " items\n";
    KWorkspaceManager::TCurrentListScope scope(*workspaces, workspaces->GetApplicationWorkspaces());
    const Point16 screen{int16_t(winapi::ScreenWidth()), int16_t(winapi::ScreenHeight())};
    for (const char* name : {"System Palettes", "Default Document"}) {
        const KWorkspace* workspace = workspaces->GetWorkspace(workspaces->FindWorkspace(TString31(name)));
        if (!workspace)
            gRun.problems += std::string("no \"") + name + "\"\n";
        else if (!(workspace->GetMinimumScreen() == screen))
            gRun.problems += std::string("\"") + name + "\" is not the preset of this screen\n";
    }
}

/// The shown window of the first of these tool bars that has one; null when none.
KWindow* ShownWindowOf(std::initializer_list<int16_t> ids) {
    for (int16_t id : ids) {
        TToolbarView* toolbar = FindToolbar(id);
        KWindow* window = toolbar ? toolbar->GetWindow() : nullptr;
        if (window && window->IsVisible()) return window;
    }
    return nullptr;
}

/// The tool bars' windows, each written as the golden's name says. The tools' bars share one
/// window, which shows the bar of the active module.
void WriteToolbars() {
    const std::pair<KWindow*, const char*> kBars[] = {{ShownWindowOf({kMainToolbarId}), "Main"},
                                                     {ShownWindowOf(kToolsToolbarIds), "Tools"}};
    for (auto [window, name] : kBars) {
        if (!window) {
            gRun.problems += std::string("the tool bar ") + name + " is not shown\n";
            continue;
        }
        WriteScreen(gRun.folder + "/Toolbar" + name + ".png", ScreenRectOf(*window));
    }
}

/// Undocked, the tools' window floats on the desktop: a popup, shown, found under its middle.
void CheckUndockedToolsFloat() {
    auto* tools = dynamic_cast<KDockableWindow*>(ShownWindowOf(kToolsToolbarIds));
    if (!tools) return; // reported with the tool bars
    tools->DockWindow(kDockFloating, true);
    KWindowPeer* peer = tools->GetWindowPeer();
    const HWND native = peer ? static_cast<HWND>(peer->GetNativeWindowData()) : nullptr;
    const RECT r = ScreenRectOf(*tools);
    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (!native || (GetWindowLong(native, GWL_STYLE) & WS_CHILD) != 0 || !IsWindowVisible(native) ||
        WindowFromPoint(middle) != native)
        gRun.problems += "the undocked tools do not float on the screen: " + Describe(r) + "\n";
}

/// The size of the icon under `key`, read through the icon cache (which decodes it); {0, 0} when
/// the icon cannot be had.
Point16 DecodedIconSize(int32_t key) {
    int16_t width = 0, height = 0;
    TFailureFrame frame;
    try {
        GetIconCache().GetIconSize(key, width, height);
        frame.Remove();
    } catch (const TFailure&) { // reported by the caller
        return {0, 0};
    }
    return {width, height};
}

/// Whether the icon under `key` decodes and fits a `cell` button; what is wrong is reported as the
/// icon of `what`.
void CheckToolIcon(int32_t key, Point16 cell, const std::string& what) {
    const Point16 size = key != 0 ? DecodedIconSize(key) : Point16{0, 0};
    if (size.h == 0 || size.v == 0)
        gRun.problems += what + " has no icon that decodes\n";
    else if (size.h > cell.h || size.v > cell.v)
        gRun.problems += what + "'s icon is " + std::to_string(size.h) + " x " + std::to_string(size.v) +
                         ", larger than its " + std::to_string(cell.h) + " x " + std::to_string(cell.v) +
                         " button\n";
}

/// Every tool of every tool bar the program made (the creation tools among them) and of every
/// 'TBAR' the resource file holds (the bars of windows not open now) shows an icon that decodes
/// and fits its button.
void CheckEveryToolsIcon() {
    TPointerList& toolbars = GetToolbarList();
    for (int32_t t = 1; t <= toolbars.Count(); ++t) {
        auto& toolbar = *static_cast<TToolbarView*>(toolbars.At(t));
        const Point16 cell = toolbar.GetButtonSize();
        for (int32_t g = 1; g <= toolbar.CountGroups(); ++g)
            for (const KToolButton& button : toolbar.GetGroup(g)) {
                std::vector<KToolEntry> entries = button.alternatives;
                if (entries.empty()) entries.push_back(button.first);
                for (const KToolEntry& entry : entries)
                    CheckToolIcon(entry.icon, cell,
                                  std::string("tool ") + std::to_string(entry.tool) + " \"" + entry.name.GetText() +
                                      "\" of the tool bar \"" + toolbar.GetName().GetText() + "\"");
            }
    }
    // 'TBAR': name, count, then per entry tool id, key, command and name; ids below 0 are group
    // and alternative markers. A tool's icon family has the tool's id.
    const Point16 cell = TToolbarView().GetButtonSize();
    const int32_t bars = CountResources('TBAR');
    if (bars < 10) gRun.problems += "only " + std::to_string(bars) + " 'TBAR' resources were found\n";
    for (int32_t b = 1; b <= bars; ++b) {
        KResourceRef bar = GetIndexedResource('TBAR', int16_t(b));
        if (!bar) continue;
        const uint8_t* bytes = bar->GetData();
        const size_t size = size_t(bar->GetSize());
        size_t at = size_t(bytes[0]) + 1;
        const auto word = [&] { const int16_t w = int16_t(bytes[at] << 8 | bytes[at + 1]); at += 2; return w; };
        if (at + 2 > size) continue;
        const int16_t count = word();
        for (int16_t i = 0; i < count && at + 7 <= size; ++i) {
            const int16_t tool = word();
            at += 4; // key, command
            at += size_t(bytes[at]) + 1;
            if (tool >= 0)
                CheckToolIcon(tool, cell, "tool " + std::to_string(tool) + " of 'TBAR' " + std::to_string(bar->GetId()));
        }
    }
}

/// The tools' window that the active 3D window shows holds the new spot light and new camera
/// tools, enabled.
void CheckLightAndCameraTools() {
    KWindow* window = ShownWindowOf(kToolsToolbarIds);
    auto* toolbar = window ? dynamic_cast<TToolbarView*>(window->FindSubView('tool')) : nullptr;
    if (!toolbar) return; // reported with the tool bars
    for (const auto& [tool, name] : {std::pair<int16_t, const char*>{9432, "Spot Light"}, {9433, "Camera"}}) {
        const KToolEntry* entry = toolbar->FindEntry(tool);
        if (!entry || !toolbar->HoldsTool(tool, true))
            gRun.problems += std::string("the tools' window lacks the tool ") + name + "\n";
        else if (!entry->enabled)
            gRun.problems += std::string("the tool ") + name + " is dimmed while the 3D window is active\n";
    }
}

/// Reports what the run found wrong and ends the test program's copy: 0 when nothing.
[[noreturn]] void FinishRun() {
    std::fputs(gRun.problems.c_str(), stderr);
    std::fflush(stderr);
    _exit(gRun.problems.empty() ? 0 : 1);
}

/// Inside the about box's loop: writes the box and the whole screen, then ends the run.
void CaptureAbout(HWND frame, UINT, uintptr_t id, DWORD) {
    KillTimer(frame, id);
    const HWND box = FindWindow(nullptr, "About Tessera");
    RECT r{};
    if (!box || box == frame || !GetWindowRect(box, &r)) gRun.problems += "the about box did not open\n";
    else WriteScreen(gRun.folder + "/About.png", r);
    WriteScreen((fs::current_path() / ("ProgramAbout" + std::to_string(winapi::GetScreenDepth() ==
                                                                        winapi::ScreenDepth::Palette8 ? 8 : 32) +
                                      ".png")).string(),
                {0, 0, winapi::ScreenWidth(), winapi::ScreenHeight()});
    // The run ends here: what it was for has been seen.
    FinishRun();
}

/// At idle once the windows have painted: the palettes, then the about box, then quit.
class TPalettesTourBehavior : public KBehavior {
public:
    TPalettesTourBehavior() { SetIdleFrequency(0); }
    bool DoIdle(int32_t phase) override {
        if (phase != 1) return false;
        MSG paint{};
        if (gRun.paintWaits < 100 && PeekMessage(&paint, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) {
            ++gRun.paintWaits;
            return false;
        }
        gRun.paintWaits = 0;
        const HWND frame = WinState().frameWindow;
        if (gRun.step == 0) {
            // Start-up has applied "System Palettes", the preset that fits the screen.
            CheckSystemPalettes();
            CheckPalettesOnScreen(gRun.checked);
            CheckEveryToolsIcon();
            gRun.step = 10; // painted at the next idle pass
            return false;
        }
        if (gRun.step == 10) {
            const int width = winapi::ScreenWidth();
            WriteScreen((fs::current_path() / ("ProgramPalettes" + std::to_string(width) + ".png")).string(),
                        {0, 0, width, winapi::ScreenHeight()});
            WriteToolbars();
            CheckLightAndCameraTools();
            if (gRun.checked == Palettes::Docked) CheckUndockedToolsFloat();
            gRun.step = gRun.about ? 1 : 2;
            if (gRun.about) {
                SetTimer(frame, kAboutTimer, kAboutDelay, &CaptureAbout);
                PostMessage(frame, WM_COMMAND, kAboutCommand, 0);
            }
            return false;
        }
        if (gRun.step == 2) {
            gRun.step = 3;
            PostMessage(frame, WM_COMMAND, kQuitCommand, 0);
        }
        return false;
    }
};

void AttachTourAtTheEndOfStartUp(const char* name) {
    if (std::string(name) == "LoadInteractiveRenderOptions") GetApplication()->AddBehavior(new TPalettesTourBehavior);
}

/// In a fresh copy of this test program (the platform's graphics of one run do not outlive
/// it): runs the program on a screen of that size and depth with the tour and exits with 0
/// when nothing was found wrong.
void RunTourThenExit(const std::string& folder, int width, int height, winapi::ScreenDepth depth, bool about,
                     Palettes checked = Palettes::Floating) {
    SetRegistrationRecorder(&AttachTourAtTheEndOfStartUp);
    wintest::ResetPlatform();
    winapi::InitScreen(width, height);
    if (depth != winapi::ScreenDepth::TrueColor) winapi::SetScreenDepth(depth);
    gRun.folder = folder;
    gRun.about = about;
    gRun.checked = checked;
    program_test::RunProgramWithoutPreferences();
    if (gRun.step < 3) gRun.problems += "the tour ended at step " + std::to_string(gRun.step) + "\n";
    if (GetWorkspaceManager()) gRun.problems += "the workspace manager outlived the program\n";
    FinishRun();
}

/// Compares a dump of the run with its golden (or rewrites the golden).
void ExpectGolden(const fs::path& dump, const std::string& goldenName) {
    // The compiler may name this file relative to the build folder, the parent of the program's.
    fs::path source = __FILE__;
    if (source.is_relative()) source = fs::path(TESSERA_PROGRAM_FOLDER).parent_path() / source;
    const fs::path golden = source.lexically_normal().parent_path() / "golden" / goldenName;
    if (std::getenv("TESSERA_UPDATE_GOLDENS")) {
        fs::create_directories(golden.parent_path());
        fs::copy_file(dump, golden, fs::copy_options::overwrite_existing);
        return;
    }
    harness::Image shown, expected;
    std::string error;
    ASSERT_TRUE(harness::ReadPng(dump.string(), shown, &error)) << goldenName << ": " << error;
    ASSERT_TRUE(harness::ReadPng(golden.string(), expected, &error)) << goldenName << ": " << error;
    EXPECT_TRUE(harness::ImagesEqual(shown, expected)) << goldenName;
}

/// The folder of a test's dumps, named after the test, so that the copy of the test program
/// that runs the program (which runs the test's body again) writes where the test reads.
class TDumpFolder {
public:
    TDumpFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        fPath = fs::path(::testing::TempDir()) / (std::string("program-palettes-") + test->name());
        std::error_code ignored;
        fs::create_directories(fPath, ignored);
    }
    std::string Path() const { return fPath.string(); }

private:
    fs::path fPath;
};

class ProgramPalettesScreen : public ::testing::Test {
protected:
    ProgramPalettesScreen() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    TDumpFolder fFolder;
};

TEST_F(ProgramPalettesScreen, TheLargeScreensPresetPlacesThePalettesAndTheAboutBoxShowsInFullColour) {
    ASSERT_FALSE(fFolder.Path().empty());
    EXPECT_EXIT(RunTourThenExit(fFolder.Path(), 1280, 1024, winapi::ScreenDepth::TrueColor, true),
                testing::ExitedWithCode(0), "");
    ExpectGolden(fs::path(fFolder.Path()) / "About.png", "ProgramAbout32.png");
}

TEST_F(ProgramPalettesScreen, EveryFloatingPaletteLiesOnASmallScreenClearOfTheMenuBar) {
    ASSERT_FALSE(fFolder.Path().empty());
    EXPECT_EXIT(RunTourThenExit(fFolder.Path(), 1024, 768, winapi::ScreenDepth::TrueColor, false),
                testing::ExitedWithCode(0), "");
}

// The workspace shows the docked tool windows before they have native windows: they are made
// children of the frame, placed in its client area below the menu bar and laid out for their side.
TEST_F(ProgramPalettesScreen, TheDockedToolBarsLieOnASmallScreenClearOfTheMenuBar) {
    ASSERT_FALSE(fFolder.Path().empty());
    EXPECT_EXIT(RunTourThenExit(fFolder.Path(), 1024, 768, winapi::ScreenDepth::TrueColor, false, Palettes::Docked),
                testing::ExitedWithCode(0), "");
    ExpectGolden(fs::path(fFolder.Path()) / "ToolbarMain.png", "ProgramToolbarMain.png");
    ExpectGolden(fs::path(fFolder.Path()) / "ToolbarTools.png", "ProgramToolbarTools.png");
}

TEST_F(ProgramPalettesScreen, TheAboutBoxOfAnEightBitScreenIsItsOwn) {
    ASSERT_FALSE(fFolder.Path().empty());
    EXPECT_EXIT(RunTourThenExit(fFolder.Path(), 1280, 1024, winapi::ScreenDepth::Palette8, true),
                testing::ExitedWithCode(0), "");
    ExpectGolden(fs::path(fFolder.Path()) / "About.png", "ProgramAbout8.png");
}

TEST(ProgramToolbarsScreen, EachStartUpToolBarDrawsItsIconsWithTheSelectedToolPressed) {
    field_screen::TFieldScreen screen(0, {}, field_screen::WithProgramResources::Yes);
    FreeIconCache(); // made again with this screen's resources
    struct Bar {
        int16_t id;
        int32_t tools;       ///< buttons of the bar (a button with alternatives counts once)
        const char* golden;
    };
    const Bar kBars[] = {{9500, 16, "ProgramToolbar9500.png"},
                         {3001, 6, "ProgramToolbar3001.png"},
                         {5000, 5, "ProgramToolbar5000.png"},
                         {3002, 2, "ProgramToolbar3002.png"}};
    std::vector<TToolbarView*> toolbars;
    int32_t top = 4;
    for (const Bar& bar : kBars) {
        auto* toolbar = new TToolbarView;
        toolbar->InitView(nullptr, &screen.Pane(), {top, 4}, {21, 290}, kSizeKeepCurrent, kSizeKeepCurrent);
        toolbar->SetReferenceValue(bar.id);
        toolbar->DoPostCreate(nullptr);
        toolbar->SetOrientation(1); // rows within the view's width: a long bar wraps
        int32_t buttons = 0;
        for (int32_t g = 1; g <= toolbar->CountGroups(); ++g) buttons += int32_t(toolbar->GetGroup(g).size());
        EXPECT_EQ(bar.tools, buttons) << bar.id;
        top += int32_t(toolbar->GetSize().v) + 4;
        toolbars.push_back(toolbar);
    }
    // The hand, shared by the tools' bars, is the current tool: drawn pressed in each of them.
    SelectTool(9402, false);
    screen.Pane().InvalidateAll();
    harness::RunUntilIdle();
    screen.Pane().DrawNow();
    harness::RunUntilIdle();
    for (size_t i = 0; i < toolbars.size(); ++i) {
        TToolbarView& toolbar = *toolbars[i];
        const Point32 size = toolbar.GetSize();
        const POINT from = screen.OnScreen(toolbar, {0, 0});
        const fs::path dump = fs::path(::testing::TempDir()) / kBars[i].golden;
        std::string error;
        ASSERT_TRUE(harness::WritePng(dump.string(),
                                      harness::CaptureScreen({from.x, from.y, from.x + size.h, from.y + size.v}),
                                      &error))
            << error;
        ExpectGolden(dump, kBars[i].golden);
    }
    SelectTool(0, false);
    FreeIconCache(); // its keys name this screen's resource file
}

} // namespace

} // namespace ProgramPalettesScreenTestFile
