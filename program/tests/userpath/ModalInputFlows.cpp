// program/tests/userpath/ModalInputFlows.cpp: input while a modal dialog is up, the 3D window's
// own menu bar, and the time field. While Rename (or a file dialog) is up neither the program's
// menu bar nor the 3D window's own opens, and the dialog keeps its keys; Rename shows its buttons
// whole and the node's master. A title of the 3D window's bar opens its menu at every click, also
// after the menu before was closed with Escape. The time controller's field takes the first click
// made anywhere on it, a digit typed into a segment replaces the segment's value, a step past the
// last frame carries into the seconds, and the selected segment's highlight goes when the focus
// goes.
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ModalInputFlowsFile {

using namespace userpath;

constexpr Rgb kSelection = kActiveCaption; // a selected segment of the time field, a menu title

// The Window menu opens with no item chosen: Up from there goes to its last item (Scene
// Settings), over the scene's 3D window (Untitled 1:1) to its hierarchy window (Untitled 1). The
// Insert menu's third item is Sphere.
constexpr int kUpsToTheHierarchy = 3;
constexpr int kDownsToSphere = 3;
constexpr int kInsertTitle = 2; // File, Edit, Insert

// Rename's client area lies below its caption and 3 pixels inside its frame; the master's name
// 'CNAM' is drawn from (76, 46) to (304, 64) of the client area.
constexpr int kDialogBorder = 3;
constexpr Rect kMasterNameInClient{76, 46, 304, 64};
constexpr int kButtonEdgeLength = 60; // a button's dark bottom edge is 80 pixels long

// A window's own menu bar: the row of titles just below its caption. Its titles are drawn in the
// first kWindowBarInk rows below the caption; an open menu's raised frame starts a few rows below.
constexpr int kWindowBarInk = 12;
constexpr int kWindowTitleHalfWidth = 8;
constexpr auto kTitleReclickPause = std::chrono::milliseconds(300);
constexpr int kTitleRow = 6; // a title is clicked this far below the caption; its highlight
                             // reaches as far again below its word, where the menu's frame starts

// The time controller, docked at the top left below the program's menu bar: its time field's
// inside (three segments "00:00:00" from the left, the rest of the field blank) and the row of a
// segment's highlight without the digits.
constexpr Rect kTimeField{7, 45, 90, 59};
constexpr int kSegmentTopRow = 46;
constexpr Point kBesideTheDigits{75, 51};

/// Dark pixels (text) in `area`.
long CountInk(const Picture& p, Rect area) {
    long ink = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const Rgb c = p.At({x, y});
            ink += ((c >> 16) & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && (c & 0xFF) < 0x80;
        }
    return ink;
}

/// The runs of `colour` at least `length` long on row `y` from `left` to `right`.
std::vector<Rect> RunsOf(const Picture& p, Rgb colour, int y, int left, int right, int length) {
    std::vector<Rect> runs;
    for (int x = left; x < right;) {
        if (p.At({x, y}) != colour) {
            ++x;
            continue;
        }
        int end = x;
        while (end < right && p.At({end, y}) == colour) ++end;
        if (end - x >= length) runs.push_back({x, y, end, y + 1});
        x = end;
    }
    return runs;
}

bool IsActive(const Picture& p, const Rect& frame) {
    for (const ActiveWindow& w : p.FindActiveWindows(kBelowMenuBar))
        if (w.frame == frame) return true;
    return false;
}

// The window's own menu bar ------------------------------------------------------------------------

/// Where to click the first title of `window`'s own bar (the 3D window's View): the middle of its
/// word's first pixels. None when the row below the caption shows no title.
std::optional<Point> FirstWindowTitle(const Picture& p, const ActiveWindow& window) {
    for (int x = window.caption.left; x < window.caption.right; ++x)
        for (int y = window.caption.bottom; y < window.caption.bottom + kWindowBarInk; ++y)
            if (p.At({x, y}) != kFace) return Point{x + kWindowTitleHalfWidth, window.caption.bottom + kTitleRow};
    return std::nullopt;
}

/// Empty when the menu of the window-bar title at `title` is open: the title highlighted (below
/// its word) and a menu's raised frame (at least 60 pixels each way) hanging below it.
std::string WindowMenuShown(const Picture& p, Point title) {
    const Rect cell{title.x - 4, title.y + kTitleRow - 1, title.x + 4, title.y + kTitleRow + 3};
    const double highlighted = p.ShareOf(kSelection, cell);
    for (int y = title.y + kTitleRow; y < title.y + 2 * kTitleRow + 4; ++y)
        if (auto frame = p.RaisedFrameThrough({title.x, y}))
            if (highlighted >= 0.5 && frame->Width() >= 60 && frame->Height() >= 60) return {};
    return "the title at " + ToString(title) + " is " + Percent(highlighted) +
           " highlighted and no menu frame hangs below it";
}

/// Empty when no menu of the window-bar title at `title` is open.
std::string WindowMenuShut(const Picture& p, Point title) {
    return WindowMenuShown(p, title).empty() ? "the menu of the title at " + ToString(title) + " is open"
                                             : std::string();
}

/// Opens and closes (with Escape) the menu of the 3D window's first title `rounds` times.
void OpenAndEscapeTheWindowMenu(FlowRun& run, Point title, int rounds) {
    for (int round = 1; round <= rounds; ++round) {
        const std::string which = " (click " + std::to_string(round) + ")";
        run.Click(title, "the 3D window's View title" + which);
        run.WaitFor(kBelowMenuBar, "the 3D window's View menu open" + which,
                    [&](const Picture& p) { return WindowMenuShown(p, title); });
        run.Type({XK_Escape}, "Escape in the View menu" + which);
        run.WaitFor(kBelowMenuBar, "the View menu closed by Escape" + which,
                    [&](const Picture& p) { return WindowMenuShut(p, title); });
        // A click on a title within 10 ticks of its menu's close is taken as the click that
        // closed it; a user's next click comes later.
        std::this_thread::sleep_for(kTitleReclickPause);
    }
}

// Flows --------------------------------------------------------------------------------------------

// Every click on a title of the 3D window's own bar opens its menu, also each click after a menu
// was closed with Escape (the click that opened it had taken the mouse for the program's frame,
// and the frame kept it after the menu, taking the next click).
void AWindowMenuOpensAtEveryClickAfterEscape(FlowRun& run) {
    const Picture start = run.Start();
    const std::optional<Point> view = FirstWindowTitle(start, run.Front());
    if (!view) run.Fail("expected the 3D window to show its own menu bar below its caption");
    OpenAndEscapeTheWindowMenu(run, *view, 3);
}

// While the file dialog (Ctrl+O) is up, a click on the 3D window's own bar opens nothing and the
// dialog stays in front; Escape closes the dialog, and the bar works again.
void AFileDialogKeepsTheWindowsOwnMenuBarShut(FlowRun& run) {
    const Picture start = run.Start();
    const ActiveWindow scene = run.Front();
    const std::optional<Point> view = FirstWindowTitle(start, scene);
    if (!view) run.Fail("expected the 3D window to show its own menu bar below its caption");
    run.Type({XK_Control_L, XK_o}, "Ctrl+O (Open)");
    const ActiveWindow dialog = run.WaitForNewWindow({scene.frame}, "the Open dialog");
    run.Click(*view, "the 3D window's View title while the Open dialog is up");
    run.ExpectKept(kBelowMenuBar, "no menu open and the Open dialog in front", [&](const Picture& p) {
        std::string shut = WindowMenuShut(p, *view);
        if (!shut.empty()) return shut;
        return IsActive(p, dialog.frame) ? std::string() : "the Open dialog's caption is no longer active";
    });
    run.Type({XK_Escape}, "Escape in the Open dialog");
    run.WaitFor(kBelowMenuBar, "the Open dialog closed and the 3D window active again", [&](const Picture& p) {
        auto windows = p.FindActiveWindows(kBelowMenuBar);
        return windows.size() == 1 && windows[0].frame == scene.frame
                   ? std::string()
                   : std::to_string(windows.size()) + " windows with an active caption show, not the 3D window alone";
    });
    OpenAndEscapeTheWindowMenu(run, *view, 1);
}

/// The hierarchy and Rename of a new sphere: Window > Untitled 1 brings the hierarchy up,
/// Insert > Sphere selects the new node, Return renames it. Answers the hierarchy and the dialog.
struct RenameOnScreen {
    ActiveWindow hierarchy, dialog;
};
RenameOnScreen OpenRenameOfANewSphere(FlowRun& run) {
    const Picture start = run.Start();
    const std::vector<Point> titles = MenuBarTitles(start);
    if (titles.size() <= size_t(kInsertTitle)) run.Fail("expected the menu bar to show its titles");
    const MenuTitle insert{"Insert", titles[kInsertTitle]};

    run.Click(kWindowMenu.at, "Window on the menu bar");
    run.WaitFor(kMenuArea, "the Window menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kWindowMenu); });
    for (int i = 0; i < kUpsToTheHierarchy; ++i) run.Type({XK_Up}, "Up in the Window menu");
    run.Type({XK_Return}, "Return on Untitled 1 (the hierarchy)");
    // The hierarchy opens where the 3D window is: its caption tells it apart.
    RenameOnScreen shown;
    run.WaitFor(kBelowMenuBar, "the hierarchy window in front", [&](const Picture& p) -> std::string {
        auto windows = p.FindActiveWindows(kBelowMenuBar);
        if (windows.size() != 1) return std::to_string(windows.size()) + " windows with an active caption show";
        if (windows[0].caption == run.Front().caption && p.CountDifferences(start, windows[0].caption) == 0)
            return "the 3D window's caption still shows";
        shown.hierarchy = windows[0];
        return {};
    });
    run.WaitForStill(shown.hierarchy.frame);

    run.Click(insert.at, "Insert on the menu bar");
    run.WaitFor(kMenuArea, "the Insert menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, insert); });
    for (int i = 0; i < kDownsToSphere; ++i) run.Type({XK_Down}, "Down in the Insert menu");
    run.Type({XK_Return}, "Return on Sphere");
    run.WaitFor(kMenuArea, "the Insert menu closed",
                [&](const Picture& p) { return MenuShown(p, insert).empty() ? "it is still open" : std::string(); });
    run.WaitForStill(shown.hierarchy.frame);
    run.Type({XK_Return}, "Return in the hierarchy (rename the new sphere)");
    shown.dialog = run.WaitForNewWindow({run.Front().frame, shown.hierarchy.frame}, "the Rename dialog");
    return shown;
}

// Rename of a new sphere shows OK and Cancel whole (a dialog's size counts its caption and
// frame) and the sphere's master beside "Master:".
void RenameShowsItsButtonsWholeAndTheSpheresMaster(FlowRun& run) {
    const ActiveWindow dialog = OpenRenameOfANewSphere(run).dialog;
    const Picture shown = run.WaitForStill(dialog.frame);
    bool buttons = false;
    for (int y = dialog.caption.bottom; y < dialog.frame.bottom - kDialogBorder - 1 && !buttons; ++y)
        buttons = RunsOf(shown, kFrameDark, y, dialog.frame.left + kDialogBorder, dialog.frame.right - kDialogBorder,
                         kButtonEdgeLength)
                      .size() >= 2;
    if (!buttons)
        run.Fail("expected Rename's OK and Cancel buttons drawn whole (their bottom edges inside the dialog " +
                 ToString(dialog.frame) + "), but they are cut off");
    const Point client{dialog.frame.left + kDialogBorder, dialog.caption.bottom};
    const Rect master = kMasterNameInClient.Offset(client);
    if (CountInk(shown, master) == 0)
        run.Fail("expected Rename to show the sphere's master beside \"Master:\", but " + ToString(master) +
                 " is empty");
}

// While Rename is up, a click on the program's menu bar opens no menu and leaves Rename in front;
// Escape then closes Rename.
void TheMenuBarStaysShutWhileRenameIsUp(FlowRun& run) {
    const RenameOnScreen shown = OpenRenameOfANewSphere(run);
    run.Click(kWindowMenu.at, "Window on the menu bar while Rename is up");
    run.ExpectKept(kBelowMenuBar, "no menu open and Rename in front", [&](const Picture& p) {
        if (MenuShown(p, kWindowMenu).empty()) return std::string("the Window menu opened over Rename");
        return IsActive(p, shown.dialog.frame) ? std::string() : "Rename's caption is no longer active";
    });
    run.Type({XK_Escape}, "Escape in Rename");
    run.WaitFor(kBelowMenuBar, "Rename closed and the hierarchy active again", [&](const Picture& p) {
        auto windows = p.FindActiveWindows(kBelowMenuBar);
        return windows.size() == 1 && windows[0].frame == shown.hierarchy.frame
                   ? std::string()
                   : std::to_string(windows.size()) + " windows with an active caption show, not the hierarchy alone";
    });
}

// The time field ------------------------------------------------------------------------------------

/// The highlighted segment of the time field: its columns, and the field's rows.
std::optional<Rect> SelectedSegment(const Picture& p) {
    auto runs = RunsOf(p, kSelection, kSegmentTopRow, kTimeField.left, kTimeField.right, 8);
    if (runs.size() != 1) return std::nullopt;
    return Rect{runs[0].left, kTimeField.top, runs[0].right, kTimeField.bottom};
}

/// Waits for a highlighted segment other than `other` and answers it.
Rect WaitForSelectedSegment(FlowRun& run, const std::string& what, std::optional<Rect> other = std::nullopt) {
    Rect segment;
    run.WaitFor(kTimeField, what, [&](const Picture& p) -> std::string {
        auto found = SelectedSegment(p);
        if (!found) return "no segment of the time field is highlighted";
        if (other && *found == *other) return "the segment at " + ToString(*other) + " is still the highlighted one";
        segment = *found;
        return {};
    });
    return segment;
}

void WaitForNoSelectedSegment(FlowRun& run, const std::string& what) {
    run.WaitFor(kTimeField, what, [&](const Picture& p) {
        return p.ShareOf(kSelection, kTimeField) == 0 ? std::string()
                                                      : "a segment of the time field is still highlighted";
    });
}

/// Whether two segments of the field show the same digits (pixel for pixel).
bool SameDigits(const Picture& p, const Rect& a, const Rect& b) {
    if (a.Width() != b.Width()) return false;
    for (int y = a.top; y < a.bottom; ++y)
        for (int dx = 0; dx < a.Width(); ++dx)
            if (p.At({a.left + dx, y}) != p.At({b.left + dx, y})) return false;
    return true;
}

// The time controller's field at the start shows 00:00:00. The first click, made right of its
// digits, selects a segment (the frames), so that keys go to the field; Home then Up takes the
// frames past their last value and carries into the seconds (00:01:00). A digit typed into the
// seconds replaces them (00:00:00, not 00:10:00). A selected segment's highlight goes when a click
// in the 3D view takes the focus, also after the 3D window's own menu was used.
void TheTimeFieldTakesTheFirstClickReplacesDigitsAndCarries(FlowRun& run) {
    run.Start();
    const ActiveWindow scene = run.Front();
    const Picture start = run.WaitForStill(kTimeField);
    if (start.ShareOf(kFace, kTimeField) < 0.5 || start.ShareOf(kSelection, kTimeField) > 0)
        run.Fail("expected the time controller's field at " + ToString(kTimeField) + ", no segment selected");

    run.Click(kBesideTheDigits, "the time field right of its digits");
    const Rect frames = WaitForSelectedSegment(run, "the time field's frames selected by the first click");
    run.Type({XK_Left}, "Left in the time field");
    const Rect seconds = WaitForSelectedSegment(run, "the time field's seconds selected by Left", frames);
    const int pitch = frames.left - seconds.left;
    if (pitch <= seconds.Width()) run.Fail("expected Left to select the segment left of the frames");
    const Rect minutes = seconds.Offset({-pitch, 0});
    run.Type({XK_Right}, "Right in the time field");
    run.Type({XK_Home}, "Home in the frames (their last value)");
    run.Type({XK_Up}, "Up in the frames (one frame on)");
    run.Type({XK_Return}, "Return in the time field");
    WaitForNoSelectedSegment(run, "the time field deselected by Return");
    Picture shown = run.WaitForStill(kTimeField);
    if (!SameDigits(shown, frames, minutes) || SameDigits(shown, seconds, minutes))
        run.Fail("expected the step past the last frame to show 00:01:00 (the frames back to 00, the seconds "
                 "carried to 01), but the seconds still read as the minutes or the frames do not");

    run.Click({(seconds.left + seconds.right) / 2, (seconds.top + seconds.bottom) / 2}, "the time field's seconds");
    WaitForSelectedSegment(run, "the seconds selected");
    run.Type({XK_0}, "0 in the seconds");
    run.Type({XK_Return}, "Return in the time field");
    WaitForNoSelectedSegment(run, "the time field deselected by Return");
    shown = run.WaitForStill(kTimeField);
    if (!SameDigits(shown, seconds, minutes))
        run.Fail("expected the typed 0 to replace the seconds (00:00:00), but they do not read as the minutes (00)");

    run.Click({(seconds.left + seconds.right) / 2, (seconds.top + seconds.bottom) / 2}, "the time field's seconds");
    WaitForSelectedSegment(run, "the seconds selected again");
    const std::optional<Point> view = FirstWindowTitle(run.WaitForStill(scene.frame), scene);
    if (!view) run.Fail("expected the 3D window to show its own menu bar below its caption");
    OpenAndEscapeTheWindowMenu(run, *view, 1);
    run.Click({(scene.frame.left + scene.frame.right) / 2, (scene.frame.top + scene.frame.bottom) / 2},
              "the middle of the 3D view");
    WaitForNoSelectedSegment(run, "the seconds' highlight gone with the focus");
}

const Flow kFlows[] = {
    {"AWindowMenuOpensAtEveryClickAfterEscape", AWindowMenuOpensAtEveryClickAfterEscape},
    {"AFileDialogKeepsTheWindowsOwnMenuBarShut", AFileDialogKeepsTheWindowsOwnMenuBarShut},
    {"RenameShowsItsButtonsWholeAndTheSpheresMaster", RenameShowsItsButtonsWholeAndTheSpheresMaster},
    {"TheMenuBarStaysShutWhileRenameIsUp", TheMenuBarStaysShutWhileRenameIsUp},
    {"TheTimeFieldTakesTheFirstClickReplacesDigitsAndCarries", TheTimeFieldTakesTheFirstClickReplacesDigitsAndCarries},
};

USERPATH_FLOWS(ModalInput, kFlows);

} // namespace ModalInputFlowsFile
