// program/tests/userpath/DocumentWindowFlows.cpp: a scene remembers where its windows were. In the
// new scene of the start screen the user makes the 3D window and the hierarchy smaller by their
// corners and moves them by their captions,
// saves the scene (File > Save As), quits, starts the program again and opens the scene from the
// File menu's recent files: its 3D window and its hierarchy open where they were saved, not where a
// new scene's windows open. Closing the hierarchy then closes the scene with every window of it:
// the start screen's new scene shows again as it was.
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace DocumentWindowFlowsFile {

using namespace userpath;

// Menu items, from the menu's frame: File > Save As (the fifth row, below the first separator),
// File > Exit (the last) and the one recent file, above the separator before Exit.
constexpr Point kSaveAsItemFromMenuTopLeft{40, 86};
constexpr Point kExitItemFromMenuBottomLeft{40, -11};
constexpr Point kRecentFileFromMenuBottomLeft{60, -36};
// The new scene's windows reach the bottom of the screen: each is made smaller by its bottom-right
// corner first, then moved (the 3D window left and down, the hierarchy, in the column at its left,
// right and down over the 3D window), far more than a window's border and caption.
constexpr Point kShrinkView{-300, -300};
constexpr Point kMoveView{-40, 100};
constexpr Point kShrinkHierarchy{0, -300};
constexpr Point kMoveHierarchy{40, 80};
constexpr Point kCornerGrip{-3, -3};
// Where the captions are taken: the 3D window's left part, and the hierarchy's, which lies in the
// column left of the new scene's 3D window.
constexpr Point kViewGrip{200, 8};
constexpr Point kHierarchyGripLeftOfView{-200, 8};
constexpr Point kCloseBoxFromCaptionTopRight{-10, 8};
// A window the program opens at a saved place lies there, or lower and to the right by at most its
// border and caption, and is as large or smaller by as much: a new window's rectangle is its
// frame's, while a window moved or sized on the screen keeps the rectangle of its inside.
constexpr Point kMostFrameShift{8, 30};

// Opens `title`'s menu and answers its frame.
Rect OpenMenu(FlowRun& run, const MenuTitle& title) {
    run.Click(title.at, "the " + std::string(title.name) + " menu's title");
    Rect menu;
    run.WaitFor(kMenuArea, std::string("the ") + title.name + " menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, title, &menu); });
    return menu;
}

void WaitUntilClosed(FlowRun& run, const MenuTitle& title) {
    run.WaitFor(kMenuArea, std::string("the ") + title.name + " menu closed", [&](const Picture& p) {
        return MenuShown(p, title).empty() ? std::string("it is still open") : std::string();
    });
}

// Waits until the one active window below the menu bar has the frame `frame`; answers it.
ActiveWindow WaitForActiveAt(FlowRun& run, Rect frame, const std::string& what) {
    ActiveWindow front;
    run.WaitFor(kBelowMenuBar, what + " active at " + ToString(frame), [&](const Picture& p) -> std::string {
        if (!FindFront(p, front)) return "no single window with an active caption shows";
        return front.frame == frame ? std::string() : "the active window's frame is " + ToString(front.frame);
    });
    run.WaitForStill(frame);
    return front;
}

// Moves the window whose caption holds `grip` by `by`, as a hand drags it, and waits until it is
// active at its new place.
void MoveWindow(FlowRun& run, Rect frame, Point grip, Point by, const std::string& what) {
    run.DragByHand(grip, grip + by, what + "'s caption");
    WaitForActiveAt(run, frame.Offset(by), what + " moved");
}

// Makes the active window `frame` smaller by its bottom-right corner, as a hand drags it; answers
// its new frame.
Rect ShrinkWindow(FlowRun& run, Rect frame, Point by, const std::string& what) {
    const Point corner = Point{frame.right, frame.bottom} + kCornerGrip;
    run.DragByHand(corner, corner + by, what + "'s bottom-right corner");
    const Rect smaller{frame.left, frame.top, frame.right + by.x, frame.bottom + by.y};
    WaitForActiveAt(run, smaller, what + " made smaller");
    return smaller;
}

// Waits for `path` to exist and to have its size still for a moment.
void WaitForFile(FlowRun& run, const std::filesystem::path& path) {
    std::uintmax_t last = std::uintmax_t(-1);
    run.WaitFor({0, 0, 1, 1}, "the file " + path.string() + " written", [&](const Picture&) -> std::string {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error) return "it does not exist";
        const bool still = size > 0 && size == last;
        last = size;
        return still ? std::string() : "it is still being written";
    });
}

// Whether `found` lies at `saved` as kMostFrameShift allows; `shift` is how far it lies lower and
// to the right.
bool PlacedAsSaved(Rect saved, Rect found, Point& shift) {
    shift = {found.left - saved.left, found.top - saved.top};
    const Point smaller{saved.Width() - found.Width(), saved.Height() - found.Height()};
    for (Point d : {shift, smaller})
        if (d.x < 0 || d.y < 0 || d.x > kMostFrameShift.x || d.y > kMostFrameShift.y) return false;
    return true;
}

// The one active window placed at `saved` (PlacedAsSaved), shifted by `shift` when given.
FlowRun::Check ActiveAsSaved(Rect saved, ActiveWindow& found, Point& shift, const Point* sameShift) {
    return [&found, &shift, saved, sameShift](const Picture& p) -> std::string {
        if (!FindFront(p, found)) return "no single window with an active caption shows";
        const bool placed = PlacedAsSaved(saved, found.frame, shift);
        if (placed && (!sameShift || (shift.x == sameShift->x && shift.y == sameShift->y))) return {};
        return "the active window's frame is " + ToString(found.frame);
    };
}

void SavedWindowsOpenWhereTheyWereAndCloseWithTheScene(FlowRun& run) {
    const std::filesystem::path scene = run.Home() / "laidout.tsc";

    // The new scene of the start screen: its 3D window active, its hierarchy in the column at the
    // left. Both are moved.
    run.Start();
    const ActiveWindow view = run.Front();
    const Rect smallerView = ShrinkWindow(run, view.frame, kShrinkView, "the 3D window");
    MoveWindow(run, smallerView, Point{view.caption.left, view.caption.top} + kViewGrip, kMoveView,
               "the 3D window");
    const Rect savedView = smallerView.Offset(kMoveView);
    const Point hierarchyGrip = Point{view.frame.left, view.caption.top} + kHierarchyGripLeftOfView;
    run.Click(hierarchyGrip, "the hierarchy's caption");
    ActiveWindow hierarchy;
    run.WaitFor(kBelowMenuBar, "the hierarchy active", [&](const Picture& p) -> std::string {
        if (!FindFront(p, hierarchy)) return "no single window with an active caption shows";
        return hierarchy.frame.Contains(hierarchyGrip) ? std::string()
                                                       : "the active window is " + ToString(hierarchy.frame);
    });
    run.WaitForStill(hierarchy.frame);
    const Rect smallerHierarchy = ShrinkWindow(run, hierarchy.frame, kShrinkHierarchy, "the hierarchy");
    MoveWindow(run, smallerHierarchy, hierarchyGrip, kMoveHierarchy, "the hierarchy");
    const Rect savedHierarchy = smallerHierarchy.Offset(kMoveHierarchy);

    // File > Save As, a name in the home folder; then File > Exit.
    Rect menu = OpenMenu(run, kFileMenu);
    run.Click(Point{menu.left, menu.top} + kSaveAsItemFromMenuTopLeft, "Save As in the File menu");
    run.WaitForNewWindow({savedView, savedHierarchy}, "the Save As dialog");
    run.Type({XK_Alt_L, XK_n}, "Alt+N in the Save As dialog (the file name)");
    run.TypeText(scene.string(), "the Save As dialog's file name");
    run.Type({XK_Return}, "Return in the Save As dialog");
    WaitForActiveAt(run, savedHierarchy, "the dialog gone and the hierarchy");
    WaitForFile(run, scene);
    menu = OpenMenu(run, kFileMenu);
    run.Click(Point{menu.left, menu.bottom} + kExitItemFromMenuBottomLeft, "Exit in the File menu");
    run.ExpectCleanExit();

    // Again, and the scene opened from the recent files: its 3D window in front where it was saved.
    const Picture start = run.Restart();
    const ActiveWindow newView = run.Front();
    menu = OpenMenu(run, kFileMenu);
    run.Click(Point{menu.left, menu.bottom} + kRecentFileFromMenuBottomLeft,
              "the recent file in the File menu");
    WaitUntilClosed(run, kFileMenu);
    ActiveWindow openedView;
    Point viewShift;
    run.WaitFor(kBelowMenuBar, "the opened scene's 3D window active where it was saved, " + ToString(savedView),
                ActiveAsSaved(savedView, openedView, viewShift, nullptr));
    run.WaitForStill(kBelowMenuBar);

    // Its hierarchy where it was saved, shifted as the 3D window is: its caption, left of the 3D
    // window, brings it to the front.
    run.Click(hierarchyGrip + kMoveHierarchy + viewShift, "the opened scene's hierarchy's caption");
    ActiveWindow openedHierarchy;
    Point hierarchyShift;
    run.WaitFor(kBelowMenuBar, "the opened scene's hierarchy active where it was saved, " + ToString(savedHierarchy),
                ActiveAsSaved(savedHierarchy, openedHierarchy, hierarchyShift, &viewShift));
    run.WaitForStill(openedHierarchy.frame);

    // Closing the hierarchy closes the scene with all its windows: the start screen shows again.
    run.Click(Point{openedHierarchy.caption.right, openedHierarchy.caption.top} + kCloseBoxFromCaptionTopRight,
              "the hierarchy's close box");
    const Rect documentArea{0, newView.frame.top, kScreenWidth, kScreenHeight};
    run.WaitFor(documentArea, "the new scene's windows as the program started, nothing of the closed scene",
                [&](const Picture& p) { return Restored(p, start, documentArea); });
}

const Flow kFlows[] = {
    {"SavedWindowsOpenWhereTheyWereAndCloseWithTheScene", SavedWindowsOpenWhereTheyWereAndCloseWithTheScene},
};

USERPATH_FLOWS(DocumentWindows, kFlows);

} // namespace DocumentWindowFlowsFile
