// program/tests/userpath/HierarchyPaneFlows.cpp: the hierarchy window's panes fill the window. The
// new scene's hierarchy (reached by the Window menu) shows its tree pane white up to a vertical
// scroll bar at the window's right edge, a horizontal one at its bottom; so does the time line
// (Hierarchy > Time Line in the window's own menu bar) with its track area. Both follow the window
// when the user drags its bottom-right corner to make it smaller.
//
// Places are measured from the caption of the window in front, which is found by its caption.
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace HierarchyPaneFlowsFile {

using namespace userpath;

// Window menu: the scene's list window (hierarchy or time line) is the first document window.
constexpr Point kHierarchyWindowItem{305, 437};
// From the bottom-left corner of the front window's caption: its own menu bar's first title, and
// in the hierarchy's menu the Time Line item.
constexpr Point kOwnMenuFromCaption{21, 5};
constexpr Point kTimeLineItemFromCaption{61, 61};

constexpr Rgb kWhite = 0xFFFFFF;
// A scroll bar is at least this thick; the window's frame lines are thinner.
constexpr int kBarThickness = 12;
// How far a bar at the window's edge may lie inside the frame's outer line (the frame's width).
constexpr int kEdgeSlack = 8;

/// Runs of the face colour at least kBarThickness long along a row (`across`) or a column: each
/// as {first, past the last} coordinate.
std::vector<std::pair<int, int>> FaceRuns(const Picture& p, int fixed, int from, int to, bool across) {
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int i = from; i <= to; ++i) {
        const bool face = i < to && p.AtOr(across ? Point{i, fixed} : Point{fixed, i}, 0) == kFace;
        if (face && start < 0) start = i;
        if (!face && start >= 0) {
            if (i - start >= kBarThickness) runs.push_back({start, i});
            start = -1;
        }
    }
    return runs;
}

/// Empty when, across the middle row of `window`, the last scroll bar stands at the window's right
/// edge and the right half of the window holds no other bar, with white before it (the pane's own
/// area); and, when `bottomBar`, a horizontal bar lies along the window's bottom edge there.
std::string PaneFillsWindow(const Picture& p, const ActiveWindow& window, bool bottomBar) {
    const Rect& f = window.frame;
    const int row = (window.caption.bottom + f.bottom) / 2;
    const auto runs = FaceRuns(p, row, (f.left + f.right) / 2, f.right, true);
    if (runs.empty()) return "the right half of row " + std::to_string(row) + " shows no scroll bar";
    const auto bar = runs.back();
    if (f.right - bar.second > kEdgeSlack)
        return "the vertical scroll bar ends at x " + std::to_string(bar.second) + ", " +
               std::to_string(f.right - bar.second) + " pixels left of the window's right edge " +
               std::to_string(f.right);
    if (runs.size() > 1)
        return "another bar stands at x " + std::to_string(runs.front().first) + " in the right half";
    if (p.AtOr({bar.first - 2, row}, 0) != kWhite && p.AtOr({bar.first - 3, row}, 0) != kWhite)
        return "the pane left of the vertical bar (x " + std::to_string(bar.first) + ") is not white";
    if (!bottomBar) return {};
    const int column = bar.first - 40;
    const auto down = FaceRuns(p, column, (window.caption.bottom + f.bottom) / 2, f.bottom, false);
    if (down.empty() || f.bottom - down.back().second > kEdgeSlack)
        return "no horizontal scroll bar lies along the window's bottom edge " + std::to_string(f.bottom) +
               " at x " + std::to_string(column);
    return {};
}

/// Waits until the front window's pane fills it as `PaneFillsWindow` says; answers the window.
ActiveWindow ExpectPaneFillsWindow(FlowRun& run, const std::string& what, bool bottomBar) {
    ActiveWindow front;
    run.WaitFor(kBelowMenuBar, what + " filling its window, its scroll bar at the right edge",
                [&](const Picture& p) -> std::string {
                    if (!FindFront(p, front)) return "no single window is active";
                    return PaneFillsWindow(p, front, bottomBar);
                });
    return front;
}

/// Brings the new scene's hierarchy window to the front from the Window menu; answers it.
ActiveWindow ShowHierarchy(FlowRun& run) {
    run.WaitForStill(kBelowMenuBar);
    run.Click(kWindowMenu.at, "the Window menu's title");
    run.WaitFor(kMenuArea, "the Window menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kWindowMenu); });
    run.Click(kHierarchyWindowItem, "the scene's hierarchy window in the Window menu");
    ActiveWindow front;
    run.WaitFor(kBelowMenuBar, "the hierarchy window in front", [&](const Picture& p) -> std::string {
        if (!FindFront(p, front)) return "no single window is active";
        return front.frame == run.Front().frame ? "the 3D window is still in front" : std::string();
    });
    run.WaitForStill(kBelowMenuBar);
    return front;
}

/// Drags the front window's bottom-right corner up by a third of the window's height and `right`
/// pixels to the right (the window opens as a column near its least width: a narrower one is
/// only a little narrower); answers the window, resized.
ActiveWindow ResizeByCorner(FlowRun& run, const ActiveWindow& window, int right) {
    const Point corner{window.frame.right - 2, window.frame.bottom - 2};
    const Point to{corner.x + right, corner.y - window.frame.Height() / 3};
    run.Drag(corner, to, "the window's bottom-right corner");
    ActiveWindow resized;
    run.WaitFor(kBelowMenuBar, "the window resized, its corner near " + ToString(to),
                [&](const Picture& p) -> std::string {
                    if (!FindFront(p, resized)) return "no single window is active";
                    const bool moved = std::abs(resized.frame.right - to.x) < 20 &&
                                       std::abs(resized.frame.bottom - to.y) < 20;
                    return moved ? std::string() : "its frame is " + ToString(resized.frame);
                });
    run.WaitForStill(kBelowMenuBar);
    return resized;
}

void TheTreePaneFillsTheHierarchyWindowAsItIsResized(FlowRun& run) {
    run.Start();
    const ActiveWindow hierarchy = ShowHierarchy(run);
    ExpectPaneFillsWindow(run, "the tree pane", true);
    ResizeByCorner(run, hierarchy, -24);
    ExpectPaneFillsWindow(run, "the tree pane in the smaller window", true);
}

void TheTimeLineFillsTheWindowAsItIsResized(FlowRun& run) {
    run.Start();
    const ActiveWindow hierarchy = ShowHierarchy(run);
    const Point corner{hierarchy.caption.left, hierarchy.caption.bottom};
    const Point title = corner + kOwnMenuFromCaption;
    run.Click(title, "the hierarchy window's Hierarchy menu");
    const Point item = corner + kTimeLineItemFromCaption;
    const Rect itemRow{item.x - 30, item.y - 4, item.x + 50, item.y + 4};
    run.WaitFor(itemRow, "the Hierarchy menu drawn with its Time Line item",
                [&](const Picture& p) -> std::string {
                    const double face = p.ShareOf(kFace, itemRow);
                    return face > 0.5 ? std::string() : "the item's place is " + Percent(face) + " menu face";
                });
    run.Click(item, "Time Line in the Hierarchy menu");
    // The track area has its time grid; below its bottom bar the time field's strip follows.
    const ActiveWindow line = ExpectPaneFillsWindow(run, "the time line's track area", false);
    run.WaitForStill(kBelowMenuBar);
    ResizeByCorner(run, line, 480);
    ExpectPaneFillsWindow(run, "the time line's track area in the resized window", false);
}

const Flow kFlows[] = {
    {"TheTreePaneFillsTheHierarchyWindowAsItIsResized", TheTreePaneFillsTheHierarchyWindowAsItIsResized},
    {"TheTimeLineFillsTheWindowAsItIsResized", TheTimeLineFillsTheWindowAsItIsResized},
};

USERPATH_FLOWS(HierarchyPane, kFlows);

} // namespace HierarchyPaneFlowsFile
