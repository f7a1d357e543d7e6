// program/tests/userpath/SceneDragFlows.cpp: drags in the 3D window of a new scene. Each flow
// puts a sphere into the new scene as a user does (Window > the scene's hierarchy window, Insert >
// Sphere, Window > the 3D window again), then drags in the 3D window:
// - a press whose selection raises an alert (the properties palette open on a sphere) leaves the
//   program answering once the alert is gone: the drag the press posted ends with it;
// - at a time other than 0, Select All and a drag of the selection leave the program running;
// - after a drag of the sphere the Edit menu's Undo item names what it undoes;
// - a drag of the sphere's body moves the sphere: its box and handles follow the pointer while
//   the button is down, and stay the same size where the button goes up.
//
// The sphere stands at the centre of the working box, drawn above the centre of its floor grid,
// where its shadow marks its hot point on the floor; the 3D window shows them in the middle of
// the screen.
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace SceneDragFlowsFile {

using namespace userpath;

// Where things are in these flows, in the classic metrics. The Insert menu's third item is Sphere.
constexpr MenuTitle kEditMenu{"Edit", {52, 27}};
constexpr MenuTitle kInsertMenu{"Insert", {92, 27}};
constexpr Point kPropertiesItem{300, 138};
constexpr Point kSphereItem{113, 83};
// The 3D view: the sphere (its hot point) at the centre of the floor grid, and a place of the
// view that shows nothing but the wall, in a 3D window whose frame's middle column is
// kViewWindowMiddle (see InView).
constexpr int kViewWindowMiddle = 651;
constexpr Point kSphere{662, 616};
constexpr Point kEmptyWall{750, 420};
constexpr Point kDragTo{720, 650};
// The sphere itself, drawn above its hot point's shadow: its centre (the hot point's marker), and
// a place on its body between the marker and the corner handles.
constexpr Point kSphereCentre{665, 556};
constexpr Point kSphereBody{661, 560};
// How far a body drag goes, in steps, and the square around the sphere's centre in which its box
// and handles are drawn (larger than the box, smaller than the drag).
constexpr Point kBodyDrag{40, 20};
constexpr int kBodyDragSteps = 8;
constexpr int kBoxReach = 16;
// A drag of the sphere begins: the press, a pause, a move of a few pixels (a press held still
// longer than a long press opens the list of the objects under it instead). An alert raised under
// the press shows within kAlertPatience.
constexpr auto kBeforeMoving = std::chrono::milliseconds(100);
constexpr Point kDragStart{6, 4};
constexpr auto kAlertPatience = std::chrono::seconds(3);
// The tool bar's button that goes to the scene's end time, once the 3D window is in front.
constexpr Point kGoToEnd{335, 49};
// An alert's OK button, from its frame's bottom-right corner.
constexpr Point kOkFromAlertCorner{-56, -27};
// The Edit menu's rows: Undo, then Can't Redo. A row's label lies in the menu's left part; the
// shortcuts sit at its right end.
constexpr int kUndoRow = 48, kRedoRow = 65;
constexpr int kLabelWidth = 120;
constexpr int kMenuBorder = 3;

Picture LookNow(FlowRun& run, Rect area) {
    return run.WaitFor(area, "a look at the screen", [](const Picture&) { return std::string(); });
}

void Choose(FlowRun& run, const MenuTitle& title, Point item, const std::string& what) {
    run.Click(title.at, std::string(title.name) + " on the menu bar");
    run.WaitFor(kMenuArea, std::string("the ") + title.name + " menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, title); });
    run.Click(item, what);
}

// The active window below the menu bar, once exactly one shows.
ActiveWindow WaitForOneActiveWindow(FlowRun& run, const std::string& what) {
    ActiveWindow found;
    run.WaitFor(kBelowMenuBar, what, [&](const Picture& p) -> std::string {
        return FindFront(p, found) ? std::string() : "no single window with an active caption shows";
    });
    return found;
}

// The windows other than `window` that show active within kAlertPatience (an alert), or none.
std::vector<ActiveWindow> AlertsInFrontOf(FlowRun& run, const ActiveWindow& window) {
    std::vector<ActiveWindow> alerts;
    for (auto end = std::chrono::steady_clock::now() + kAlertPatience;
         alerts.empty() && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(kPoll))
        for (const ActiveWindow& w : LookNow(run, kBelowMenuBar).FindActiveWindows(kBelowMenuBar))
            if (!(w.frame == window.frame)) alerts.push_back(w);
    return alerts;
}

void WaitUntilActiveAgain(FlowRun& run, const ActiveWindow& window) {
    run.WaitFor(kBelowMenuBar, "the alert gone and the 3D window active again", [&](const Picture& p) {
        auto windows = p.FindActiveWindows(kBelowMenuBar);
        return windows.size() == 1 && windows[0].frame == window.frame ? std::string()
                                                                         : "the alert or another window is active";
    });
}

// When an alert shows in front of `window`, Return answers it.
void AnswerAnyAlert(FlowRun& run, const ActiveWindow& window) {
    if (AlertsInFrontOf(run, window).empty()) return;
    run.Type({XK_Return}, "Return in the alert");
    WaitUntilActiveAgain(run, window);
}

// A new scene with a sphere inserted from its 3D window, which stays in front; answers that
// window.
ActiveWindow SceneWithSphere(FlowRun& run) {
    run.Start();
    Choose(run, kInsertMenu, kSphereItem, "Insert > Sphere");
    run.WaitForStill(kBelowMenuBar);
    const ActiveWindow front = WaitForOneActiveWindow(run, "the 3D window active");
    run.WaitForStill(kBelowMenuBar);
    return front;
}

// The view is centred in its 3D window: the places in it above are for a window whose frame's
// middle column is kViewWindowMiddle; answers `at` in `window`.
Point InView(const ActiveWindow& window, Point at) {
    return at + Point{(window.frame.left + window.frame.right) / 2 - kViewWindowMiddle, 0};
}

// The program answers: the Edit menu opens when its title is clicked, and Escape closes it.
void ExpectAnswering(FlowRun& run, const std::string& before = {}) {
    run.Click(kEditMenu.at, "Edit on the menu bar");
    run.WaitFor(kMenuArea, "the Edit menu drawn below its title (the program answers" + before + ")",
                [&](const Picture& p) { return MenuShown(p, kEditMenu); });
    run.Type({XK_Escape}, "Escape");
}

void PressAfterAnAlertLeavesTheProgramAnswering(FlowRun& run) {
    const ActiveWindow view = SceneWithSphere(run);
    // The properties palette follows the selection: showing it for the sphere may fail.
    Choose(run, kWindowMenu, kPropertiesItem, "Window > Properties");
    AnswerAnyAlert(run, view);
    run.Click(InView(view, kEmptyWall), "the wall of the 3D view (nothing selected)");
    run.WaitForStill(kBelowMenuBar);
    // The press selects the sphere (the palette follows it, and may fail) and posts its drag.
    // When an alert shows under the held press, the release goes to the alert; then the alert
    // is answered with a click on its default button, as a user answers it. The press's drag
    // must end, and the program answer.
    const Point sphere = InView(view, kSphere);
    run.PressAndHold(sphere, "the sphere");
    std::this_thread::sleep_for(kBeforeMoving);
    run.MovePointer(sphere + kDragStart, "with the button held (a drag begins)");
    const std::vector<ActiveWindow> alerts = AlertsInFrontOf(run, view);
    run.ReleaseButton(alerts.empty() ? "over the sphere" : "over the alert raised under the press");
    if (!alerts.empty()) {
        run.Click(Point{alerts[0].frame.right, alerts[0].frame.bottom} + kOkFromAlertCorner, "OK in the alert");
        WaitUntilActiveAgain(run, view);
    }
    ExpectAnswering(run, alerts.empty() ? ", no alert under the press" : ", an alert under the press");
    ExpectAnswering(run);
}

void DragAtTheEndTimeLeavesTheProgramRunning(FlowRun& run) {
    const ActiveWindow view = SceneWithSphere(run);
    run.Click(kGoToEnd, "the tool bar's Go to End (the scene's end time)");
    run.WaitForStill(kBelowMenuBar);
    run.Click(InView(view, kEmptyWall), "the wall of the 3D view");
    run.Type({XK_Control_L, XK_a}, "Ctrl+A (Select All)");
    run.WaitForStill(kBelowMenuBar);
    run.DragByHand(InView(view, kSphere), InView(view, kDragTo), "the selection by the sphere");
    run.WaitForStill(kBelowMenuBar);
    ExpectAnswering(run);
}

// The rightmost column of a menu row's label that is not the menu's face.
int LabelEnd(const Picture& p, const Rect& menu, int row) {
    int end = 0;
    for (int y = row - 5; y <= row + 5; ++y)
        for (int x = menu.left + kMenuBorder + 1; x < menu.left + kLabelWidth; ++x)
            if (p.At({x, y}) != kFace) end = std::max(end, x);
    return end;
}

void TheUndoItemNamesTheDrag(FlowRun& run) {
    const ActiveWindow view = SceneWithSphere(run);
    run.DragByHand(InView(view, kSphere), InView(view, kDragTo), "the sphere's hot point");
    run.WaitForStill(kBelowMenuBar);
    run.Click(kEditMenu.at, "Edit on the menu bar");
    Rect menu;
    run.WaitFor(kMenuArea, "the Edit menu's Undo item naming the drag (longer than \"Can't Redo\")",
                [&](const Picture& p) -> std::string {
                    if (std::string shown = MenuShown(p, kEditMenu, &menu); !shown.empty()) return shown;
                    const int undo = LabelEnd(p, menu, kUndoRow), redo = LabelEnd(p, menu, kRedoRow);
                    return undo > redo ? std::string()
                                       : "the Undo item's label ends at column " + std::to_string(undo) +
                                             ", \"Can't Redo\" at " + std::to_string(redo);
                });
    run.Type({XK_Escape}, "Escape");
}

// The bounds of the black pixels (the selected object's box, handles and hot-point marker) in
// `area`; empty when none.
Rect BlackIn(const Picture& p, Rect area) {
    Rect found{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (p.At({x, y}) == kFrameDark)
                found = {std::min(found.left, x), std::min(found.top, y), std::max(found.right, x + 1),
                         std::max(found.bottom, y + 1)};
    return found;
}

Rect AroundCentre(Point centre) {
    return {centre.x - kBoxReach, centre.y - kBoxReach, centre.x + kBoxReach, centre.y + kBoxReach};
}

// The sphere's box with its handles stands around `centre`, `width` pixels wide (within 4), and
// nothing black is left around `left` (the place it came from).
std::string BoxMovedTo(const Picture& p, Point centre, int width, Point left) {
    const Rect there = BlackIn(p, AroundCentre(centre)), behind = BlackIn(p, AroundCentre(left));
    if (there.IsEmpty()) return "no box around " + ToString(centre);
    if (std::abs(there.Width() - width) > 4)
        return "the box around " + ToString(centre) + " is " + std::to_string(there.Width()) +
               " pixels wide, it was " + std::to_string(width);
    if (!behind.IsEmpty()) return "black pixels still stand at " + ToString(behind);
    return {};
}

void TheSphereDraggedByItsBodyFollowsThePointerAndMovesThere(FlowRun& run) {
    const ActiveWindow view = SceneWithSphere(run);
    const Point centre = InView(view, kSphereCentre), body = InView(view, kSphereBody);
    const Rect box = BlackIn(run.WaitForStill(kBelowMenuBar), AroundCentre(centre));
    if (box.IsEmpty() || box.Width() >= 2 * kBoxReach)
        run.Fail("the selected sphere's box around " + ToString(centre) + " measures " + ToString(box));
    run.PressAndHold(body, "the sphere's body");
    std::this_thread::sleep_for(kBeforeMoving);
    for (int step = 1; step <= kBodyDragSteps; ++step) {
        const Point d{kBodyDrag.x * step / kBodyDragSteps, kBodyDrag.y * step / kBodyDragSteps};
        run.MovePointer(body + d, "with the button held");
        std::this_thread::sleep_for(kPoll);
    }
    const Point moved = centre + kBodyDrag;
    run.WaitFor(kBelowMenuBar, "the sphere's box and handles under the pointer while the button is down",
                [&](const Picture& p) { return BoxMovedTo(p, moved, box.Width(), centre); });
    run.ReleaseButton("over the sphere's new place");
    run.WaitFor(kBelowMenuBar, "the sphere moved, its size kept",
                [&](const Picture& p) { return BoxMovedTo(p, moved, box.Width(), centre); });
    ExpectAnswering(run);
}

const Flow kFlows[] = {
    {"PressAfterAnAlertLeavesTheProgramAnswering", PressAfterAnAlertLeavesTheProgramAnswering},
    {"DragAtTheEndTimeLeavesTheProgramRunning", DragAtTheEndTimeLeavesTheProgramRunning},
    {"TheUndoItemNamesTheDrag", TheUndoItemNamesTheDrag},
    {"TheSphereDraggedByItsBodyFollowsThePointerAndMovesThere",
     TheSphereDraggedByItsBodyFollowsThePointerAndMovesThere},
};

USERPATH_FLOWS(SceneDrags, kFlows);

} // namespace SceneDragFlowsFile
