// program/tests/userpath/PreferencesFlows.cpp: the flows of the preferences: the dialog's panes,
// the recent files of the File menu after Save As, and what a restart keeps.
#include "program/tests/userpath/FlowRun.h"

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace PreferencesFlowsFile {

using namespace userpath;

// Where things are in these flows: the File menu's items from the menu's top edge (Preferences)
// or its bottom edge (the last item, Exit), and the preferences dialog's parts from its frame's
// top-left corner (the pane popup, its list's eighth item, Drag and Drop, below the hierarchy's
// pane and the 3D window's four panes, and the General pane's "Show tool tips" box) or its bottom-right
// corner (OK and Cancel).
constexpr int kPreferencesFromMenuTop = 230;
constexpr int kLastItemFromMenuBottom = 12;
constexpr int kMenuItemX = 60;
constexpr Point kPanePopupFromDialog{289, 45};
constexpr Point kDragAndDropFromDialog{149, 170};
constexpr Point kToolTipsBoxFromDialog{38, 241};
constexpr Point kOKFromDialogCorner{-143, -27};
constexpr Point kCancelFromDialogCorner{-55, -27};
// The pane area below the top group of the General and the Drag and Drop panes, and the three
// boxes of that group, from the dialog's top-left corner.
constexpr Rect kBelowTopGroupFromDialog{16, 170, 452, 350};
constexpr Point kTopGroupBoxesFromDialog[] = {{37, 91}, {37, 111}, {37, 131}};
constexpr Rgb kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr Rgb kPictureColour = 0x2080E0;

Point From(Rect frame, Point offset) {
    return {frame.left + offset.x, frame.top + offset.y};
}
Point FromCorner(Rect frame, Point offset) {
    return {frame.right + offset.x, frame.bottom + offset.y};
}
Rect From(Rect frame, Rect area) {
    return {frame.left + area.left, frame.top + area.top, frame.left + area.right, frame.top + area.bottom};
}

// The number of black pixels in the 7 × 7 square around `centre` (a check box's tick).
int TickPixels(const Picture& p, Point centre) {
    int black = 0;
    for (int y = centre.y - 3; y <= centre.y + 3; ++y)
        for (int x = centre.x - 3; x <= centre.x + 3; ++x) black += p.AtOr({x, y}, kWhite) == kBlack;
    return black;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The preferences file in the run's settings folder.
std::filesystem::path PreferencesFile(FlowRun& run) {
    return run.ConfigHome() / "tessera" / "tessera.ini";
}

// Opens the File menu and answers its frame.
Rect OpenFileMenu(FlowRun& run) {
    run.Click(kFileMenu.at, "File");
    Rect menu;
    run.WaitFor(kMenuArea, "the File menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kFileMenu, &menu); });
    return menu;
}

// File > Preferences...: answers the dialog.
ActiveWindow OpenPreferences(FlowRun& run, const std::vector<Rect>& others) {
    Rect menu = OpenFileMenu(run);
    run.Click({kMenuItemX, menu.top + kPreferencesFromMenuTop}, "Preferences... in the File menu");
    return run.WaitForNewWindow(others, "the Preferences dialog");
}

// The Threads window shows with the only active caption: the main window is active again.
std::string ThreadsActive(const Picture& p, Rect threads) {
    auto windows = p.FindActiveWindows(kBelowMenuBar);
    if (windows.size() == 1 && windows[0].frame == threads) return {};
    return std::to_string(windows.size()) + " windows show an active caption" +
           (windows.empty() ? "" : ", the first at " + ToString(windows[0].frame));
}

// Opens `picture` with File > Open (Ctrl+O) and saves it as `copy` with Save As (Ctrl+Shift+S);
// answers the picture's window.
Rect OpenAndSaveAs(FlowRun& run, const std::filesystem::path& picture, const std::filesystem::path& copy) {
    Rect threads = run.Front().frame;
    run.Type({XK_Control_L, XK_o}, "Ctrl+O");
    ActiveWindow open = run.WaitForNewWindow({threads}, "the Open dialog");
    run.TypeText(picture.string(), "the Open dialog's file name");
    run.Type({XK_Return}, "Return in the Open dialog");
    ActiveWindow image = run.WaitForNewWindow({threads, open.frame}, "the picture's window");
    run.Type({XK_Control_L, XK_Shift_L, XK_s}, "Ctrl+Shift+S");
    ActiveWindow save = run.WaitForNewWindow({threads, image.frame}, "the Save As dialog");
    run.TypeText(copy.string(), "the Save As dialog's file name");
    run.Type({XK_Return}, "Return in the Save As dialog");
    run.WaitFor(save.frame, "the Save As dialog gone and " + copy.string() + " written",
                [&](const Picture& p) -> std::string {
                    if (!std::filesystem::exists(copy)) return "the file is not there";
                    auto windows = p.FindActiveWindows(kBelowMenuBar);
                    for (const ActiveWindow& w : windows)
                        if (w.frame == save.frame) return "the dialog still shows";
                    return {};
                });
    return image.frame;
}

// The flows. Each starts a fresh program whose start screen is settled.

void DragAndDropPane(FlowRun& run) {
    Picture before = run.Start();
    Rect threads = run.Front().frame;
    ActiveWindow dialog = OpenPreferences(run, {threads});
    run.Click(From(dialog.frame, kPanePopupFromDialog), "the Settings for popup");
    run.WaitForStill(kBelowMenuBar);
    run.Click(From(dialog.frame, kDragAndDropFromDialog), "Drag and Drop in the popup's list");
    Rect below = From(dialog.frame, kBelowTopGroupFromDialog);
    run.WaitFor(dialog.frame, "the Drag and Drop pane: three empty boxes in its group, nothing below it",
                [&](const Picture& p) -> std::string {
                    for (const ActiveWindow& w : p.FindActiveWindows(kBelowMenuBar))
                        if (w.frame == threads) return "the dialog is gone and the Threads window is active";
                    double face = p.ShareOf(kFace, below);
                    if (face < 1) return ToString(below) + " is only " + Percent(face) + " dialog face";
                    for (Point box : kTopGroupBoxesFromDialog) {
                        Point at = From(dialog.frame, box);
                        if (p.AtOr(at, 0) != kWhite || TickPixels(p, at) > 0)
                            return "no empty check box shows at " + ToString(at);
                    }
                    return {};
                });
    // The first click after the pane switch reaches Cancel (a quick click's release used to be
    // lost to the window under it while the button took the capture).
    run.Click(FromCorner(dialog.frame, kCancelFromDialogCorner), "Cancel in the dialog");
    run.WaitFor(kBelowMenuBar, "the dialog gone and the Threads window active again",
                [&](const Picture& p) -> std::string {
                    std::string active = ThreadsActive(p, threads);
                    if (!active.empty()) return active;
                    return Restored(p, before, dialog.frame);
                });
}

// Opens File > Preferences... and shows the Drag and Drop pane; answers the dialog.
ActiveWindow OpenDragAndDropPane(FlowRun& run, const std::vector<Rect>& others) {
    ActiveWindow dialog = OpenPreferences(run, others);
    run.Click(From(dialog.frame, kPanePopupFromDialog), "the Settings for popup");
    run.WaitForStill(kBelowMenuBar);
    run.Click(From(dialog.frame, kDragAndDropFromDialog), "Drag and Drop in the popup's list");
    Point last = From(dialog.frame, kTopGroupBoxesFromDialog[2]);
    run.WaitFor(dialog.frame, "the Drag and Drop pane's boxes", [&](const Picture& p) -> std::string {
        return p.AtOr(last, 0) == kWhite ? std::string() : "no check box shows at " + ToString(last);
    });
    return dialog;
}

void DragAndDropTickKeptByOK(FlowRun& run) {
    run.Start();
    Rect threads = run.Front().frame;
    ActiveWindow dialog = OpenDragAndDropPane(run, {threads});
    Point box = From(dialog.frame, kTopGroupBoxesFromDialog[1]);
    run.ExpectKept(
        dialog.frame, "the second box empty, as the preference is", [&](const Picture& p) -> std::string {
            return TickPixels(p, box) == 0 ? std::string() : "its box at " + ToString(box) + " is ticked";
        });
    // The first click after the pane switch ticks the box, and the tick shows at once.
    run.Click(box, "the second box of the Drag and Drop pane");
    run.WaitFor(dialog.frame, "the second box ticked by the click", [&](const Picture& p) -> std::string {
        return TickPixels(p, box) > 0 ? std::string() : "its box at " + ToString(box) + " is empty";
    });
    run.Click(FromCorner(dialog.frame, kOKFromDialogCorner), "OK in the dialog");
    run.WaitFor(kBelowMenuBar, "the dialog gone and the Threads window active again",
                [&](const Picture& p) { return ThreadsActive(p, threads); });

    dialog = OpenDragAndDropPane(run, {threads});
    box = From(dialog.frame, kTopGroupBoxesFromDialog[1]);
    run.WaitFor(dialog.frame, "the second box ticked: OK kept it", [&](const Picture& p) -> std::string {
        return TickPixels(p, box) > 0 ? std::string() : "its box at " + ToString(box) + " is empty";
    });
    for (Point other : {kTopGroupBoxesFromDialog[0], kTopGroupBoxesFromDialog[2]}) {
        Point at = From(dialog.frame, other);
        run.ExpectKept(dialog.frame, "the other boxes still empty", [&](const Picture& p) -> std::string {
            return TickPixels(p, at) == 0 ? std::string() : "the box at " + ToString(at) + " is ticked";
        });
    }
    run.Type({XK_Escape}, "Escape in the dialog");
    run.WaitFor(kBelowMenuBar, "the dialog gone and the Threads window active again",
                [&](const Picture& p) { return ThreadsActive(p, threads); });
}

void SaveAsThenExit(FlowRun& run) {
    const std::filesystem::path picture = run.Home() / "picture.bmp", copy = run.Home() / "copy.bmp";
    WriteBmp(picture, 64, 48, kPictureColour);
    run.Start();
    OpenAndSaveAs(run, picture, copy);
    Rect menu = OpenFileMenu(run);
    run.Click({kMenuItemX, menu.bottom - kLastItemFromMenuBottom}, "Exit, the File menu's last item");
    run.ExpectCleanExit();
}

void ToolTipsAndRecentFileSurviveRestart(FlowRun& run) {
    const std::filesystem::path picture = run.Home() / "picture.bmp", copy = run.Home() / "copy.bmp";
    WriteBmp(picture, 64, 48, kPictureColour);
    run.Start();
    // The File menu as it is without recent files.
    Rect plain = OpenFileMenu(run);
    run.Type({XK_Escape}, "Escape");
    run.WaitForStill(kBelowMenuBar);
    Rect image = OpenAndSaveAs(run, picture, copy);

    ActiveWindow dialog = OpenPreferences(run, {run.Front().frame, image});
    Point tips = From(dialog.frame, kToolTipsBoxFromDialog);
    run.WaitFor(dialog.frame, "Show tool tips ticked", [&](const Picture& p) -> std::string {
        return TickPixels(p, tips) > 0 ? std::string() : "its box at " + ToString(tips) + " is empty";
    });
    run.Click(tips, "the Show tool tips box");
    run.WaitFor(dialog.frame, "Show tool tips unticked by the click", [&](const Picture& p) -> std::string {
        return TickPixels(p, tips) == 0 ? std::string() : "its box at " + ToString(tips) + " is still ticked";
    });
    run.Click(FromCorner(dialog.frame, kOKFromDialogCorner), "OK in the dialog");
    run.WaitFor(dialog.frame, "the dialog gone", [&](const Picture& p) -> std::string {
        for (const ActiveWindow& w : p.FindActiveWindows(kBelowMenuBar))
            if (w.frame == dialog.frame) return "it still shows";
        return {};
    });
    run.Type({XK_Control_L, XK_q}, "Ctrl+Q");
    run.ExpectCleanExit();
    const std::string prefs = ReadFile(PreferencesFile(run));
    if (prefs.find("ShowToolTips= 0") == std::string::npos || prefs.find(copy.string()) == std::string::npos)
        run.Fail("expected the preferences file to keep the tool tips off and " + copy.string() +
                 ", but it holds:\n" + prefs);

    run.Restart();
    // The recent file is back in the File menu: one item and its separator more than without.
    Rect menu = OpenFileMenu(run);
    if (menu.Height() < plain.Height() + 17)
        run.Fail("expected the File menu to list the recent file again, but it is " +
                 std::to_string(menu.Height()) + " pixels high, as without one (" +
                 std::to_string(plain.Height()) + ")");
    run.Type({XK_Escape}, "Escape");
    run.WaitForStill(kBelowMenuBar);
    dialog = OpenPreferences(run, {run.Front().frame});
    tips = From(dialog.frame, kToolTipsBoxFromDialog);
    run.ExpectKept(dialog.frame, "Show tool tips still unticked", [&](const Picture& p) -> std::string {
        return TickPixels(p, tips) == 0 ? std::string() : "its box at " + ToString(tips) + " is ticked";
    });
    run.Click(FromCorner(dialog.frame, kCancelFromDialogCorner), "Cancel in the dialog");
}

// A fresh settings folder: the program makes it and keeps its preferences there, never beside
// itself (where an installed program may not write), and finds them there at the next start.
void PreferencesLiveInTheSettingsFolder(FlowRun& run) {
    if (std::filesystem::exists(run.ConfigHome())) run.Fail("expected no settings folder before the first start");
    for (int start = 1; start <= 2; ++start) {
        if (start == 1)
            run.Start();
        else
            run.Restart();
        run.Type({XK_Control_L, XK_q}, "Ctrl+Q");
        run.ExpectCleanExit();
        const std::string prefs = ReadFile(PreferencesFile(run));
        if (prefs.rfind("AppFrame= ", 0) != 0)
            run.Fail("expected the preferences in " + PreferencesFile(run).string() + " after start " +
                     std::to_string(start) + ", but it holds:\n" + prefs);
        if (std::filesystem::exists(run.ProgramFolder() / "tessera.ini"))
            run.Fail("expected no preferences file beside the program after start " + std::to_string(start));
    }
}

const Flow kFlows[] = {
    {"DragAndDropPane", DragAndDropPane}, // the pane shows, Cancel leaves the main window active
    {"DragAndDropTickKeptByOK", DragAndDropTickKeptByOK}, // a tick in the pane, OK, shown again
    {"SaveAsThenExit", SaveAsThenExit, true}, // Exit after Save As quits, not opens the recent file
    {"ToolTipsAndRecentFileSurviveRestart", ToolTipsAndRecentFileSurviveRestart}, // kept by the restart
    {"PreferencesLiveInTheSettingsFolder", PreferencesLiveInTheSettingsFolder, true}, // made there, read again
};

USERPATH_FLOWS(Preferences, kFlows);

} // namespace PreferencesFlowsFile
