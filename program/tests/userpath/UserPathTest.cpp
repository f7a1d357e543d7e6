// program/tests/userpath/UserPathTest.cpp: the built program on a private X server, used as a
// user uses it: each flow starts a fresh program, clicks, drags and types through XTest, and
// checks what the screen shows, at both speeds (a tap whose press and release arrive together,
// and a held button). A failure says what the user saw and leaves the screen as a PNG beside the
// suite's output. This file holds the test that runs every table of flows and the flows of the
// main window itself (menus, dialogs, moving and closing windows, quitting); the other
// *Flows.cpp files hold those of an area each.
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

namespace UserPathTestFile {

using namespace userpath;
using namespace std::chrono_literals;

// Where things are in these flows.
constexpr Point kToolBarsItem{300, 243};           // Window > Tool Bars..., a dialog with a Cancel button
constexpr Point kCancelFromDialogCorner{-51, -29}; // from the Tool Bars dialog's bottom-right corner
constexpr Point kGrabFromCaption{150, 9};          // on the caption, right of the title
constexpr Point kCloseBoxFromCaptionEnd{-10, 8};   // the × at the caption's right
constexpr Point kMainCloseBox{1270, 8};            // the main window's ×, at the screen's top right
// Sideways, so that the release is on the caption even where the window was before it moved.
constexpr Point kDragBy{150, 4};
constexpr Point kThenPointerBy{100, 100};

// The flows. Each starts a fresh program whose start screen is settled.

void FileMenuByClick(FlowRun& run) {
    Picture before = run.Start();
    run.Click(kFileMenu.at, "File");
    Rect menu;
    run.WaitFor(kMenuArea, "the File menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kFileMenu, &menu); });
    run.Type({XK_Escape}, "Escape");
    run.WaitFor(menu, "the File menu gone and what it covered, " + ToString(menu) + ", repainted as before",
                [&](const Picture& p) { return Restored(p, before, menu); });
}

void FileMenuByAltF(FlowRun& run) {
    run.Start();
    run.Type({XK_Alt_L, XK_f}, "Alt+F");
    run.WaitFor(kMenuArea, "the File menu drawn below its title",
                [](const Picture& p) { return MenuShown(p, kFileMenu); });
}

void DialogClosesOnCancel(FlowRun& run) {
    Picture before = run.Start();
    Rect threads = run.Front().frame;
    run.Click(kWindowMenu.at, "Window");
    run.WaitFor(kMenuArea, "the Window menu drawn below its title",
                [](const Picture& p) { return MenuShown(p, kWindowMenu); });
    run.Click(kToolBarsItem, "Tool Bars... in the Window menu");
    ActiveWindow dialog = run.WaitForNewWindow({threads}, "the Tool Bars dialog");
    Point cancel{dialog.frame.right + kCancelFromDialogCorner.x,
                 dialog.frame.bottom + kCancelFromDialogCorner.y};
    run.Click(cancel, "Cancel once in the dialog at " + ToString(dialog.frame));
    run.WaitFor(dialog.frame, "the dialog gone and the screen beneath it repainted as before",
                [&](const Picture& p) { return Restored(p, before, dialog.frame); });
}

// Where the Threads window shows with an active caption, if it is at `expected`.
std::string ThreadsAt(const Picture& p, Rect expected) {
    auto windows = p.FindActiveWindows(kBelowMenuBar);
    for (const ActiveWindow& w : windows)
        if (w.frame == expected) return {};
    return windows.empty() ? "no window with an active caption shows"
                           : "the window is at " + ToString(windows[0].frame);
}

void MoveByCaption(FlowRun& run) {
    run.Start();
    ActiveWindow threads = run.CloseNewScene();
    Point grab = Point{threads.caption.left, threads.caption.top} + kGrabFromCaption;
    Point drop = grab + kDragBy;
    Rect moved = threads.frame.Offset(kDragBy);
    // The strip of its old place that the window no longer covers shows the desktop again.
    Rect vacated{threads.frame.left, threads.frame.top, moved.left, threads.frame.bottom};
    // Where the window was, is, and would be if it kept following the pointer.
    Rect watched{threads.frame.left, threads.frame.top, moved.right + kThenPointerBy.x,
                 moved.bottom + kThenPointerBy.y};
    run.Drag(grab, drop, "the Threads window by its caption");
    run.WaitFor(watched, "the Threads window drawn at " + ToString(moved) + " and the desktop where it was",
                [&](const Picture& p) -> std::string {
                    std::string at = ThreadsAt(p, moved);
                    double desktop = p.ShareOf(kDesktop, vacated);
                    if (at.empty() && desktop == 1) return {};
                    return (at.empty() ? "the window is there" : at) + " and " + Percent(desktop) + " of " +
                           ToString(vacated) + " shows the desktop";
                });
    run.MovePointer(drop + kThenPointerBy, "with no button down");
    run.ExpectKept(watched, "the Threads window to stay at " + ToString(moved),
                   [&](const Picture& p) { return ThreadsAt(p, moved); });
}

void ThreadsCloseBox(FlowRun& run) {
    run.Start();
    ActiveWindow threads = run.CloseNewScene();
    Point box = Point{threads.caption.right, threads.caption.top} + kCloseBoxFromCaptionEnd;
    run.Click(box, "the Threads window's close box");
    run.WaitFor(threads.frame, "the Threads window gone and the desktop beneath it repainted",
                [&](const Picture& p) -> std::string {
                    double desktop = p.ShareOf(kDesktop, threads.frame);
                    if (desktop == 1) return {};
                    return "only " + Percent(desktop) + " of its place " + ToString(threads.frame) +
                           " shows the desktop";
                });
}

void MainCloseBox(FlowRun& run) {
    run.Start();
    run.Click(kMainCloseBox, "the main window's close box");
    run.ExpectCleanExit();
}

void QuitByCtrlQ(FlowRun& run) {
    run.Start();
    run.Type({XK_Control_L, XK_q}, "Ctrl+Q");
    run.ExpectCleanExit();
}

const Flow kFlows[] = {
    {"FileMenuByClick", FileMenuByClick},           // the menu shows; Escape gives back what it covered
    {"DialogClosesOnCancel", DialogClosesOnCancel}, // one click on Cancel, and what it covered shows again
    {"MoveByCaption", MoveByCaption},               // the window lands where released, and stays there
    {"ThreadsCloseBox", ThreadsCloseBox},           // a document window's × closes it
    {"MainCloseBox", MainCloseBox, true},           // the main window's × quits
    {"FileMenuByAltF", FileMenuByAltF},             // the keyboard opens the menu
    {"QuitByCtrlQ", QuitByCtrlQ, true},             // the shortcut quits
};

// Every flow of every table (USERPATH_FLOWS), at both speeds.
TEST_P(UserPath, ShowsWhatTheUserExpects) {
    const auto& [flow, speed] = GetParam();
    try {
        FlowRun run(sServer->DisplayName(), flow.name, speed);
        flow.steps(run);
        if (!flow.endsProgram) run.ExpectRunning("at the end of the flow");
    } catch (const FlowFailure& failure) {
        FAIL() << failure.what();
    } catch (const std::exception& e) {
        FAIL() << "the flow could not run: " << e.what();
    }
}

USERPATH_FLOWS(Flows, kFlows);

} // namespace UserPathTestFile
