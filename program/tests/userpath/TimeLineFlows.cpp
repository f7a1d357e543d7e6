// program/tests/userpath/TimeLineFlows.cpp: the time line as a new user meets it. From the new
// scene's hierarchy window the Hierarchy menu's Time Line turns the window into the time line: the
// tree beside a ruler and a track area, the current time a red line across them. A click on the
// ruler moves the current time; a sphere moved at 1 second gets a key there, which shows in its
// row, can be dragged to 2 seconds, and the sphere then moves between the start and the end.
//
// The key drag runs with a held button only (see its table).
//
// Places are measured from the caption of the window in front: both document windows fill the
// desktop, so each is found by its caption alone, its menu bar just below it.
#include "program/tests/userpath/FlowRun.h"
#include "program/tests/userpath/TimeLineSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TimeLineFlowsFile {

using namespace userpath;

constexpr MenuTitle kInsertMenu{"Insert", {96, 27}};
constexpr Point kInsertSphereItem{114, 83}; // Insert > Sphere
// The transport tools of the time controller at the top of the screen: to the start and to the
// end of the active range.
constexpr Point kToStartTool{243, 51};
constexpr Point kToEndTool{335, 51};

/// Black pixels in the 9 x 9 box around `centre`: a key's diamond shows a dozen and more.
int BlackAround(const Picture& p, Point centre) {
    int count = 0;
    for (int y = centre.y - 4; y <= centre.y + 4; ++y)
        for (int x = centre.x - 4; x <= centre.x + 4; ++x) count += p.AtOr({x, y}, 0xFFFFFF) == kBlack;
    return count;
}

void TheTimeLineOpensFromTheHierarchyWithItsRulerAndCurrentTime(FlowRun& run) {
    run.Start();
    const ActiveWindow hierarchy = ShowHierarchy(run);
    int zero = -1;
    const ActiveWindow window = OpenTimeLine(run, hierarchy, zero);
    // The ruler: its face with the label marks, a mark a second.
    const Picture shown = run.WaitForStill(window.frame);
    const int rulerRow = window.caption.bottom + kRulerFromCaption;
    int marks = 0;
    for (int x = zero + kSecond / 2; x < zero + 5 * kSecond + kSecond / 2; ++x)
        marks += shown.AtOr({x, rulerRow}, 0) == kBlack;
    if (marks < 5)
        run.Fail("expected the ruler's marks across its first five seconds, but " + std::to_string(marks) +
                 " pixels of its middle row are black");
    SetTimeOnRuler(run, window, zero + kSecond, "1 second");
    SetTimeOnRuler(run, window, zero + 3 * kSecond, "3 seconds");
}

/// What the flows with a key share: the time line opened from the new scene's hierarchy, a
/// sphere inserted from the Insert menu, moved in the 3D window at 1 second (two nudges with the
/// arrow key) and shown with its key at 1 second in its row. Answers the time line window, the
/// column of time 0 and the key's place.
struct TKeyedSphere {
    ActiveWindow window;
    int zero = -1;
    Point key;
};

/// Brings the 3D window to the front from the Window menu; answers it.
ActiveWindow Show3DWindow(FlowRun& run) {
    ChooseFromWindowMenu(run, kSecondWindowItemFromMenuBottom, "the 3D window");
    ActiveWindow view;
    run.WaitFor(kBelowMenuBar, "the 3D window in front", [&](const Picture& p) -> std::string {
        if (!FindFront(p, view)) return "no single window is active";
        return CurrentTimeColumn(p, view) < 0 ? std::string() : "the time line still shows";
    });
    run.WaitForStill(kBelowMenuBar);
    return view;
}

TKeyedSphere KeySphereAtOneSecond(FlowRun& run) {
    TKeyedSphere made;
    run.Start();
    const ActiveWindow hierarchy = ShowHierarchy(run);
    made.window = OpenTimeLine(run, hierarchy, made.zero);
    const int zero = made.zero;

    // A sphere from the Insert menu, selected in the time line's tree.
    run.Click(kInsertMenu.at, "the Insert menu's title");
    run.WaitFor(kMenuArea, "the Insert menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kInsertMenu); });
    const Point sphereRow{zero - 140, made.window.caption.bottom + kFourthRowFromCaption};
    run.Click(kInsertSphereItem, "Sphere in the Insert menu");
    run.WaitFor(made.window.frame, "the sphere in the tree, selected (its name inverted)",
                [&](const Picture& p) -> std::string {
                    const Rect row{sphereRow.x - 60, sphereRow.y - 6, sphereRow.x + 60, sphereRow.y + 6};
                    const double ink = p.ShareOf(kBlack, row);
                    return ink > 0.1 ? std::string() : "the fourth row is " + Percent(ink) + " black";
                });
    SetTimeOnRuler(run, made.window, zero + kSecond, "1 second");

    // At 1 second the sphere moves in the 3D window: two nudges with the arrow key.
    Show3DWindow(run);
    run.Type({XK_Left}, "the left arrow key");
    run.Type({XK_Left}, "the left arrow key");
    run.WaitForStill(kBelowMenuBar);
    ChooseFromWindowMenu(run, kFirstWindowItemFromMenuBottom, "the time line window");
    made.key = {zero + kSecond, made.window.caption.bottom + kFourthRowFromCaption};
    run.WaitFor(kBelowMenuBar, "the sphere's key at 1 second in its row",
                [&](const Picture& p) -> std::string {
                    if (!FindFront(p, made.window)) return "no single window is active";
                    if (CurrentTimeColumn(p, made.window) != made.key.x)
                        return "the time line does not show 1 second";
                    const int ink = BlackAround(p, made.key);
                    return ink >= 6 ? std::string()
                                    : "the key's place holds " + std::to_string(ink) + " black pixels";
                });
    run.WaitForStill(kBelowMenuBar);
    return made;
}

/// In the 3D window the sphere stands elsewhere at the range's end than at its start.
void ExpectTheSphereMoves(FlowRun& run) {
    const ActiveWindow view = Show3DWindow(run);
    const Rect inside{view.frame.left, view.caption.bottom + 20, view.frame.right, view.frame.bottom - 20};
    run.Click(kToStartTool, "the time controller's To Start tool");
    run.WaitForStill(kBelowMenuBar);
    const Picture atStart = run.WaitForStill(inside);
    run.Click(kToEndTool, "the time controller's To End tool");
    run.WaitFor(inside, "the sphere elsewhere at the end of the range", [&](const Picture& p) -> std::string {
        const long moved = p.CountDifferences(atStart, inside);
        return moved > 20 ? std::string() : std::to_string(moved) + " pixels of the 3D window changed";
    });
}

void AKeySetAtOneSecondShowsAndTheSphereMoves(FlowRun& run) {
    KeySphereAtOneSecond(run);
    ExpectTheSphereMoves(run);
}

void AKeyDraggedToTwoSecondsMovesThere(FlowRun& run) {
    const TKeyedSphere made = KeySphereAtOneSecond(run);
    const Point atOne = made.key, atTwo{made.zero + 2 * kSecond, made.key.y};
    run.Drag(atOne, atTwo, "the key at 1 second");
    run.WaitFor(made.window.frame, "the key at 2 seconds and none left at 1 second",
                [&](const Picture& p) -> std::string {
                    const int there = BlackAround(p, atTwo), left = BlackAround(p, atOne);
                    if (there >= 6 && left < 2) return {};
                    return std::to_string(there) + " black pixels at 2 seconds, " + std::to_string(left) +
                           " at 1 second";
                });
    ExpectTheSphereMoves(run);
}

const Flow kFlows[] = {
    {"TheTimeLineOpensFromTheHierarchyWithItsRulerAndCurrentTime",
     TheTimeLineOpensFromTheHierarchyWithItsRulerAndCurrentTime},
    {"AKeySetAtOneSecondShowsAndTheSphereMoves", AKeySetAtOneSecondShowsAndTheSphereMoves},
    {"AKeyDraggedToTwoSecondsMovesThere", AKeyDraggedToTwoSecondsMovesThere},
};

USERPATH_FLOWS(TimeLine, kFlows);

} // namespace TimeLineFlowsFile
