// program/tests/userpath/TimeLineRulerFlows.cpp: the time line's ruler read by a user who works at
// 30 frames a second. Time 0 lies at the ruler's first label, whose text does not change with the
// frame rate (it reads 00:00:00 at every rate); one second lies at the second label; and a click
// on the ruler at a frame's pixel moves the current time to that frame, which the time field then
// shows as it shows the same frame reached with its own arrow key.
//
// The ruler, from the time line window's caption: its top line, the rows of its frame ticks, its
// label text and the foot of its label marks (a label's mark turns 7 pixels right along it).
#include "program/tests/userpath/FlowRun.h"
#include "program/tests/userpath/TimeLineSteps.h"

#include <gtest/gtest.h>

#include <string>

namespace TimeLineRulerFlowsFile {

using namespace userpath;

constexpr int kTickRowFromCaption = 21;
constexpr int kLabelTextFromCaption = 24, kLabelTextRows = 15;
constexpr int kFootFromCaption = 34;
// The time line's menu item Time Controller, from the caption's bottom-left corner; the
// controller docks at the top of the screen, its frame-rate popup beside its time field, and
// the popup's list hangs below it with 30 as its last rate.
constexpr Point kTimeControllerItemFromCaption{66, 68};
constexpr Point kRatePopup{140, 51};
constexpr Rect kRateListFirstRow{102, 66, 165, 78};
constexpr Point kThirtyItem{118, 177};
// The time line's time field, in the strip below the tree, from the caption's bottom-left
// corner: the whole field and its frames.
constexpr Rect kTimeFieldFromCaption{43, 906, 130, 924};
constexpr Point kFieldFramesFromCaption{93, 915};
// At 30 frames a second a frame is 3 1/3 pixels: frame 31 (one second and a frame) lies 103
// pixels right of time 0, frame 45 (a second and a half) 150.
constexpr int kFrame31 = 103, kFrame45 = 150;

Rect Offset(Rect r, Point by) {
    return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

/// The text of the first label: the rows of the label texts from just right of time 0's line
/// up to the second label.
Rect FirstLabelText(const ActiveWindow& window, int zero) {
    const int top = window.caption.bottom + kLabelTextFromCaption;
    return {zero + 1, top, zero + kSecond, top + kLabelTextRows};
}

/// Where the feet of the label marks start right of `from` on the foot row: the next run of at
/// least 6 black pixels; -1 when none starts before `to`.
int NextLabelMark(const Picture& p, const ActiveWindow& window, int from, int to) {
    const int row = window.caption.bottom + kFootFromCaption;
    for (int x = from; x < to; ++x) {
        int run = 0;
        while (run < 6 && p.AtOr({x + run, row}, 0xFFFFFF) == kBlack) ++run;
        if (run == 6) return x;
    }
    return -1;
}

/// What the screen shows of the first label's mark: empty when its foot starts right of the
/// current-time line at time 0 (the line hides the mark's upright).
std::string FirstMarkAtTimeZero(const Picture& p, const ActiveWindow& window, int zero) {
    const int mark = NextLabelMark(p, window, zero - 20, zero + 40);
    if (mark == zero + 1) return {};
    return mark < 0 ? "no label mark's foot shows near time 0"
                    : "the first label's mark stands at x " + std::to_string(mark) + ", time 0 at x " +
                          std::to_string(zero);
}

void TheFirstLabelIsTimeZeroAndAClickOnAFrameShowsThatFrame(FlowRun& run) {
    run.Start();
    const ActiveWindow hierarchy = ShowHierarchy(run);
    int zero = -1;
    const ActiveWindow window = OpenTimeLine(run, hierarchy, zero);
    const Point corner{window.caption.left, window.caption.bottom};

    // At the new scene's rate the first label stands at time 0.
    const Picture atSix = run.WaitFor(window.frame, "the first label's mark at time 0",
                                      [&](const Picture& p) { return FirstMarkAtTimeZero(p, window, zero); });

    // 30 frames a second, from the time controller's rate popup.
    run.Click(corner + kOwnMenuFromCaption, "the time line window's Time Line menu");
    const Point item = corner + kTimeControllerItemFromCaption;
    const Rect itemRow{item.x - 30, item.y - 4, item.x + 50, item.y + 4};
    run.WaitFor(itemRow, "the Time Line menu drawn", [&](const Picture& p) -> std::string {
        const double face = p.ShareOf(kFace, itemRow);
        return face > 0.5 ? std::string() : "the item's place is " + Percent(face) + " menu face";
    });
    run.Click(item, "Time Controller in the Time Line menu");
    run.WaitForStill(kBelowMenuBar);
    run.Click(kRatePopup, "the time controller's frame-rate popup");
    run.WaitFor(kRateListFirstRow, "the frame rates listed below the popup, the scene's highlighted",
                [&](const Picture& p) -> std::string {
                    const double shown = p.ShareOf(kActiveCaption, kRateListFirstRow);
                    return shown > 0.3 ? std::string() : "the list's first row is " + Percent(shown) + " highlight";
                });
    run.Click(kThirtyItem, "30 in the frame-rate list");
    const int tickRow = window.caption.bottom + kTickRowFromCaption;
    const Picture atThirty =
        run.WaitFor(window.frame, "a frame tick every 3 or 4 pixels on the ruler", [&](const Picture& p) {
            int ticks = 0;
            for (int x = zero + 1; x < zero + kSecond; ++x) ticks += p.AtOr({x, tickRow}, 0) == kBlack;
            return ticks >= 25 ? std::string() : std::to_string(ticks) + " frame ticks show in the first second";
        });
    if (std::string seen = FirstMarkAtTimeZero(atThirty, window, zero); !seen.empty())
        run.Fail("expected the first label's mark at time 0 at 30 frames a second, but " + seen);
    const Rect firstLabel = FirstLabelText(window, zero);
    if (long differ = atThirty.CountDifferences(atSix, firstLabel))
        run.Fail("expected the first label to read the same at 30 frames a second as at the scene's first rate "
                 "(time 0 is frame 0 at every rate), but " +
                 std::to_string(differ) + " pixels of its text " + ToString(firstLabel) + " differ");

    // The second label is one second.
    const int second = NextLabelMark(atThirty, window, zero + 2, zero + 2 * kSecond);
    if (second != zero + kSecond)
        run.Fail("expected the second label's mark at x " + std::to_string(zero + kSecond) +
                 " (one second right of time 0), but it is at x " + std::to_string(second));
    SetTimeOnRuler(run, window, second, "1 second");

    // One frame more with the time field's own arrow key: frame 31.
    run.Click(corner + kFieldFramesFromCaption, "the time field's frames");
    run.Type({XK_Up}, "the up arrow key in the time field");
    run.WaitFor(window.frame, "the current-time line at frame 31", [&](const Picture& p) -> std::string {
        const int column = CurrentTimeColumn(p, window);
        return column == zero + kFrame31 ? std::string() : "it is at x " + std::to_string(column);
    });
    const Rect field = Offset(kTimeFieldFromCaption, corner);
    const Picture atFrame31 = run.WaitForStill(field);

    // Elsewhere, then back to frame 31 by a click on the ruler at its pixel.
    SetTimeOnRuler(run, window, zero + kFrame45, "a second and a half");
    SetTimeOnRuler(run, window, zero + kFrame31, "frame 31");
    run.WaitFor(field, "the time field showing frame 31 as its arrow key showed it",
                [&](const Picture& p) { return Restored(p, atFrame31, field); });
}

const Flow kFlows[] = {
    {"TheFirstLabelIsTimeZeroAndAClickOnAFrameShowsThatFrame", TheFirstLabelIsTimeZeroAndAClickOnAFrameShowsThatFrame},
};

USERPATH_FLOWS(TimeLineRuler, kFlows);

} // namespace TimeLineRulerFlowsFile
