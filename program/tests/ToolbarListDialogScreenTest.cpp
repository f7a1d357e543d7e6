// Window > Tool Bars... as the program entry runs it in this test program on the Win32 platform
// over the virtual screen (1280 x 1024, headless): after start-up the command opens the tool bar
// list dialog from the program's resource file, which lists the program's tool windows with the
// shown ones marked. Unmarking "Tools" and confirming with OK hides that window; unmarking
// "Main" and leaving with Cancel changes nothing. The dialog as it opens is compared with
// golden/ProgramToolbarList.png (TESSERA_UPDATE_GOLDENS=1 rewrites it); the whole screen with
// the dialog open is left in the working folder as ProgramToolbarList.png.
#include "app/TSceneApplication.h"
#include "program/tests/ProgramRun.h"

#include "controls/KWorkspace.h"
#include "foundation/KBehavior.h"
#include "framework/KApplication.h"
#include "framework/KDockManager.h"
#include "framework/KDockableWindow.h"
#include "framework/KToolbarListView.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ToolbarListDialogScreenTestFile {

namespace {

namespace fs = std::filesystem;
namespace harness = winapi::testing;

constexpr int32_t kToolbarListCommand = 67;
constexpr uintptr_t kDialogTimer = 0x544C42; // 'TLB'
constexpr UINT kDialogDelay = 300;           // ms after an action, inside the dialog's loop

/// Where the run is; the idle tour and the dialog's timer move it on.
enum class Step {
    PlacingWindows,
    OpeningForOK,     ///< the dialog is up: unmark "Tools", then OK
    CheckingOK,       ///< the dialog returned
    OpeningForCancel, ///< the dialog is up: unmark "Main", then Cancel
    CheckingCancel,
    Quitting,
};

struct TRun {
    std::string folder;
    Step step = Step::PlacingWindows;
    bool toggled = false;  ///< the row was clicked; the button comes next
    bool answered = false; ///< the button was clicked (or the dialog never came)
    int paintWaits = 0;
    std::string problems;
};
TRun gRun;

void Problem(const std::string& text) {
    gRun.problems += text + "\n";
}

/// The dock manager's window named `name` (its title up to ":"); null when none.
KDockableWindow* DockWindowNamed(const char* name) {
    KDockManager* manager = GetDockManager();
    for (int32_t i = 1; manager && i <= manager->CountWindows(); ++i) {
        TString255 found;
        GetDockName(*manager->GetWindow(i), found);
        if (std::string(found.GetText()) == name) return manager->GetWindow(i);
    }
    return nullptr;
}

/// The open tool bar list dialog; null when none.
KWindow* DialogWindow() {
    TPointerList& windows = GetWindowList();
    for (int32_t i = 1; i <= windows.Count(); ++i) {
        auto* window = static_cast<KWindow*>(windows.At(i));
        TString255 title;
        window->GetTitle(title);
        if (std::string(title.GetText()) == "Tool Bars" && window->IsVisible()) return window;
    }
    return nullptr;
}

/// A point of a view of the dialog on the screen.
POINT OnScreen(KWindow& window, KView& view, Point32 point) {
    view.Focus(true, nullptr);
    Point16 global = view.ViewToPortPoint(point);
    window.GetWindowPeer()->LocalToGlobal(global);
    return {global.h, global.v};
}

void ClickViewCentre(KWindow& window, KView& view) {
    const Point32 size = view.GetSize();
    const POINT at = OnScreen(window, view, {size.v / 2, size.h / 2});
    harness::Click(at.x, at.y);
}

bool WriteScreen(const std::string& path, const RECT& r) {
    std::string error;
    if (harness::WritePng(path, harness::CaptureScreen({r.left, r.top, r.right, r.bottom}), &error)) return true;
    Problem(error);
    return false;
}

/// The row of the list named `name`; 0 when none.
int32_t RowNamed(KToolbarListView& list, const char* name) {
    for (int32_t i = 1; i <= list.CountRows(); ++i)
        if (std::string(list.GetRow(i).name) == name) return i;
    return 0;
}

/// Inside the dialog's loop. First: checks the rows against the dock manager (every tool window
/// listed, marked as it is shown; the first time also writes the dialog) and clicks the row of
/// the window to unmark. Then: checks the mark went and clicks OK or Cancel.
void DriveDialog(HWND frame, UINT, uintptr_t id, DWORD) {
    KillTimer(frame, id);
    KWindow* window = DialogWindow();
    auto* list = window ? dynamic_cast<KToolbarListView*>(window->FindSubView(kToolbarListViewId)) : nullptr;
    if (!list) {
        Problem("the tool bar list dialog did not open");
        gRun.step = Step::Quitting;
        PostMessage(frame, WM_COMMAND, kQuitCommand, 0);
        return;
    }
    const bool forOK = gRun.step == Step::OpeningForOK;
    const char* unmarked = forOK ? "Tools" : "Main";
    const int32_t row = RowNamed(*list, unmarked);
    if (!gRun.toggled) {
        for (const char* name : {"Main", "Tools"})
            if (!RowNamed(*list, name)) Problem(std::string("the dialog does not list \"") + name + "\"");
        KDockManager* manager = GetDockManager();
        if (!manager || manager->CountWindows() != list->CountRows()) Problem("the dialog's rows are not the dock's windows");
        for (int32_t i = 1; i <= list->CountRows(); ++i) {
            const KToolbarListView::Row& r = list->GetRow(i);
            if (bool(r.shown) != r.window->IsVisible())
                Problem(std::string("the row \"") + r.name + "\" is not marked as its window is shown");
        }
        if (row && !list->GetRow(row).shown) Problem(std::string("\"") + unmarked + "\" is not shown to begin with");
        if (forOK) {
            RECT r{};
            GetWindowRect(FindWindow(nullptr, "Tool Bars"), &r);
            WriteScreen(gRun.folder + "/ToolbarList.png", r);
            WriteScreen((fs::current_path() / "ProgramToolbarList.png").string(),
                        {0, 0, winapi::ScreenWidth(), winapi::ScreenHeight()});
        }
        if (row) {
            // The middle of the row, as the list itself finds its rows.
            int32_t top = -1, bottom = -1;
            for (int32_t v = 0; v < list->GetSize().v; ++v)
                if (list->RowAt({v, 40}) == row) {
                    if (top < 0) top = v;
                    bottom = v;
                }
            const POINT at = OnScreen(*window, *list, {(top + bottom) / 2, 40});
            harness::Click(at.x, at.y);
        }
        gRun.toggled = true;
        SetTimer(frame, kDialogTimer, kDialogDelay, &DriveDialog);
        return;
    }
    if (!row || list->GetRow(row).shown) Problem(std::string("clicking \"") + unmarked + "\" did not unmark it");
    gRun.answered = true;
    KView* button = window->FindSubView(forOK ? 'ok  ' : 'cncl');
    if (!button) {
        Problem("the dialog has no OK or Cancel button");
        window->DismissDialog('cncl', false);
        return;
    }
    ClickViewCentre(*window, *button);
}

/// At idle once the windows have painted: the dialog confirmed, then cancelled, then quit.
class TToolbarListTourBehavior : public KBehavior {
public:
    TToolbarListTourBehavior() { SetIdleFrequency(0); }
    bool DoIdle(int32_t phase) override {
        if (phase != 1 || DialogWindow()) return false;
        MSG paint{};
        if (gRun.paintWaits < 100 && PeekMessage(&paint, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) {
            ++gRun.paintWaits;
            return false;
        }
        gRun.paintWaits = 0;
        const HWND frame = WinState().frameWindow;
        KDockableWindow* main = DockWindowNamed("Main");
        KDockableWindow* tools = DockWindowNamed("Tools");
        switch (gRun.step) {
        case Step::PlacingWindows:
            // Start-up does not apply the preset workspace yet: the run does, so that both tool
            // windows are shown.
            if (!GetWorkspaceManager()) InitWorkspaceManager();
            if (!GetWorkspaceManager()->ApplySystemPalettes()) {
                GetWorkspaceManager()->LoadPresetWorkspaces();
                if (!GetWorkspaceManager()->ApplySystemPalettes()) Problem("no preset workspace fits the screen");
            }
            if (!main || !tools) {
                Problem("start-up made no \"Main\" or no \"Tools\" tool window");
                gRun.step = Step::Quitting;
                return false;
            }
            if (!main->IsVisible() || !tools->IsVisible()) Problem("the tool windows are not shown after start-up");
            Open(Step::OpeningForOK, frame);
            return false;
        case Step::OpeningForOK:
            if (gRun.answered) gRun.step = Step::CheckingOK;
            return false;
        case Step::CheckingOK:
            if (tools->IsVisible()) Problem("OK did not hide \"Tools\"");
            if (!main->IsVisible()) Problem("OK hid \"Main\", which stayed marked");
            Open(Step::OpeningForCancel, frame);
            return false;
        case Step::OpeningForCancel:
            if (gRun.answered) gRun.step = Step::CheckingCancel;
            return false;
        case Step::CheckingCancel:
            if (!main->IsVisible()) Problem("Cancel hid \"Main\"");
            if (tools->IsVisible()) Problem("Cancel showed \"Tools\"");
            gRun.step = Step::Quitting;
            PostMessage(frame, WM_COMMAND, kQuitCommand, 0);
            return false;
        case Step::Quitting:
            return false;
        }
        return false;
    }

private:
    static void Open(Step step, HWND frame) {
        gRun.step = step;
        gRun.toggled = false;
        gRun.answered = false;
        SetTimer(frame, kDialogTimer, kDialogDelay, &DriveDialog);
        PostMessage(frame, WM_COMMAND, kToolbarListCommand, 0);
    }
};

void AttachTourAtTheEndOfStartUp(const char* name) {
    if (std::string(name) == "LoadInteractiveRenderOptions") GetApplication()->AddBehavior(new TToolbarListTourBehavior);
}

/// In a fresh copy of this test program (the platform's graphics of one run do not outlive
/// it): runs the program with the tour and exits with 0 when nothing was found wrong.
[[noreturn]] void RunTourThenExit(const std::string& folder) {
    SetRegistrationRecorder(&AttachTourAtTheEndOfStartUp);
    wintest::ResetPlatform();
    winapi::InitScreen(1280, 1024);
    gRun.folder = folder;
    program_test::RunProgramWithoutPreferences();
    if (gRun.step != Step::Quitting) Problem("the tour did not reach its end");
    std::fputs(gRun.problems.c_str(), stderr);
    std::fflush(stderr);
    _exit(gRun.problems.empty() ? 0 : 1);
}

TEST(ToolbarListDialogScreen, OKHidesTheUnmarkedToolWindowAndCancelChangesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A folder the run in the copy of this program writes to (the copy runs this test's body
    // again up to the run, so a temporary folder of its own would be a second one).
    const fs::path folder = fs::current_path() / "ToolbarListDialog";
    fs::remove_all(folder);
    fs::create_directories(folder);
    EXPECT_EXIT(RunTourThenExit(folder.string()), testing::ExitedWithCode(0), "");

    const fs::path dump = folder / "ToolbarList.png";
    const fs::path golden =
        (fs::path(TESSERA_PROGRAM_FOLDER).parent_path() / __FILE__).lexically_normal().parent_path() / "golden" /
        "ProgramToolbarList.png";
    if (std::getenv("TESSERA_UPDATE_GOLDENS")) {
        fs::create_directories(golden.parent_path());
        fs::copy_file(dump, golden, fs::copy_options::overwrite_existing);
        return;
    }
    harness::Image shown, expected;
    std::string error;
    ASSERT_TRUE(harness::ReadPng(dump.string(), shown, &error)) << error;
    ASSERT_TRUE(harness::ReadPng(golden.string(), expected, &error)) << error;
    EXPECT_TRUE(harness::ImagesEqual(shown, expected));
}

} // namespace

} // namespace ToolbarListDialogScreenTestFile
