// program/tests/userpath/TimeLineSteps.h: the steps of the flows that use the time line: the
// new scene's hierarchy brought to the front from the Window menu, turned into the time line by
// its Hierarchy menu and widened, and the current time set and found on the ruler.
//
// Places are measured from the caption of the window in front: both document windows fill the
// desktop, so each is found by its caption alone, its menu bar just below it.
#pragma once

#include "program/tests/userpath/FlowRun.h"

#include <cstdlib>
#include <string>

namespace userpath {

// Window menu: the document windows are its last items but one (Scene Settings is the last), in
// the order of their titles: the scene's list window (hierarchy or time line) first, then the
// 3D window "Untitled 1:1"; their rows, from the menu frame's bottom.
constexpr int kFirstWindowItemFromMenuBottom = -45, kSecondWindowItemFromMenuBottom = -28;
constexpr int kWindowItemX = 305;
// From the bottom-left corner of the front window's caption: its own menu bar's first title, and
// in the hierarchy's menu the Time Line item.
constexpr Point kOwnMenuFromCaption{21, 5};
constexpr Point kTimeLineItemFromCaption{61, 61};
// In the time line, from the caption's bottom: the ruler's middle row, the track area's first row
// and the centre of the fourth item's row (Scene, Camera1, Light1, then the inserted sphere).
constexpr int kRulerFromCaption = 27;
constexpr int kTracksFromCaption = 41;
constexpr int kFourthRowFromCaption = kTracksFromCaption + 8 + 3 * 16 + 8;
// A second of time is 100 pixels on the ruler and in the tracks.
constexpr int kSecond = 100;
// How far the user widens the time line window, which opens narrow beside the 3D window.
constexpr int kWiden = 600;

constexpr Rgb kCurrentTimeRed = 0xC80000;
constexpr Rgb kBlack = 0x000000;

/// The column of the current-time line: the first x in `window` whose pixels from the track
/// area's top down 300 rows are all the current time's red; -1 when there is none.
inline int CurrentTimeColumn(const Picture& p, const ActiveWindow& window) {
    const int top = window.caption.bottom + kTracksFromCaption + 2;
    for (int x = window.frame.left; x < window.frame.right; ++x) {
        bool red = true;
        for (int y = top; y < top + 300 && red; ++y) red = p.AtOr({x, y}, 0) == kCurrentTimeRed;
        if (red) return x;
    }
    return -1;
}

/// Chooses `item` of the Window menu.
inline void ChooseFromWindowMenu(FlowRun& run, int fromMenuBottom, const std::string& what) {
    run.Click(kWindowMenu.at, "the Window menu's title");
    Rect menu;
    run.WaitFor(kMenuArea, "the Window menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kWindowMenu, &menu); });
    run.Click({kWindowItemX, menu.bottom + fromMenuBottom}, what + " in the Window menu");
}

/// Brings the new scene's hierarchy window to the front from the Window menu; answers it.
inline ActiveWindow ShowHierarchy(FlowRun& run) {
    ActiveWindow view;
    if (!FindFront(run.WaitForStill(kBelowMenuBar), view)) run.Fail("expected the 3D window active at the start");
    ChooseFromWindowMenu(run, kFirstWindowItemFromMenuBottom, "the scene's hierarchy window");
    ActiveWindow front;
    run.WaitFor(kBelowMenuBar, "the hierarchy window in front", [&](const Picture& p) -> std::string {
        if (!FindFront(p, front)) return "no single window is active";
        return front.frame == view.frame ? "the 3D window is still active" : std::string();
    });
    run.WaitForStill(kBelowMenuBar);
    return front;
}

/// From the hierarchy window in front, its Hierarchy menu's Time Line; answers the time line
/// window and the column of its current-time line.
inline ActiveWindow OpenTimeLine(FlowRun& run, const ActiveWindow& hierarchy, int& timeColumn) {
    const Point corner{hierarchy.caption.left, hierarchy.caption.bottom};
    const Point title = corner + kOwnMenuFromCaption;
    run.Click(title, "the hierarchy window's Hierarchy menu");
    const Point item = corner + kTimeLineItemFromCaption;
    const Rect itemRow{item.x - 30, item.y - 4, item.x + 50, item.y + 4};
    run.WaitFor(itemRow, "the Hierarchy menu drawn, its Time Line item among the display modes",
                [&](const Picture& p) -> std::string {
                    const double face = p.ShareOf(kFace, itemRow);
                    return face > 0.5 ? std::string() : "the item's place is " + Percent(face) + " menu face";
                });
    run.Click(item, "Time Line in the Hierarchy menu");
    ActiveWindow window;
    run.WaitFor(kBelowMenuBar, "the time line in the window: a red current-time line down its track area",
                [&](const Picture& p) -> std::string {
                    if (!FindFront(p, window)) return "no single window is active";
                    timeColumn = CurrentTimeColumn(p, window);
                    return timeColumn >= 0 ? std::string()
                                           : "no column of the window is the current time's red";
                });
    run.WaitForStill(kBelowMenuBar);
    // The window opens as the hierarchy's column beside the 3D window, too narrow for the ruler's
    // first seconds: the user widens it by its bottom-right corner.
    const Point frameCorner{window.frame.right - 2, window.frame.bottom - 2};
    const int wideRight = window.frame.right + kWiden;
    run.Drag(frameCorner, frameCorner + Point{kWiden, 0}, "the time line window's bottom-right corner");
    run.WaitFor(kBelowMenuBar, "the time line window widened, its current-time line shown",
                [&](const Picture& p) -> std::string {
                    if (!FindFront(p, window)) return "no single window is active";
                    if (std::abs(window.frame.right - wideRight) > 20)
                        return "its frame is " + ToString(window.frame);
                    timeColumn = CurrentTimeColumn(p, window);
                    return timeColumn >= 0 ? std::string()
                                           : "no column of the window is the current time's red";
                });
    run.WaitForStill(kBelowMenuBar);
    return window;
}

/// Clicks the ruler at `x` and waits for the current-time line there.
inline void SetTimeOnRuler(FlowRun& run, const ActiveWindow& window, int x, const std::string& time) {
    run.Click({x, window.caption.bottom + kRulerFromCaption}, "the ruler at " + time);
    run.WaitFor(window.frame, "the current-time line at " + time + " (x " + std::to_string(x) + ")",
                [&](const Picture& p) -> std::string {
                    const int column = CurrentTimeColumn(p, window);
                    return column == x ? std::string() : "it is at x " + std::to_string(column);
                });
}

} // namespace userpath
