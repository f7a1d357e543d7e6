// program/tests/userpath/ZoomStatusFlows.cpp: the zoom of a 3D window as its status names it. The
// scene's window starts at 100 %, its page inside the window, so its scroll bars offer nothing to
// scroll. An object opened in its modeler in that window (Insert > Extrusion) shows its page at
// 100 % too: the status reads as before and the page fits the window, with nothing to scroll (a
// page twice the window's size once showed under "100%").
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <string>

namespace ZoomStatusFlowsFile {

using namespace userpath;

constexpr MenuTitle kInsertMenu{"Insert", {96, 27}};
// The Insert menu's Extrusion item, from its frame's top.
constexpr int kExtrusionItemFromMenuTop = 28;
constexpr int kInsertItemX = 115;

// In the 3D window: the zoom status at the start of its bottom row, and the track of the
// vertical scroll bar along its right edge (between its arrows), from the window's frame.
Rect ZoomStatus(const ActiveWindow& window) {
    return {window.frame.left + 40, window.frame.bottom - 18, window.frame.left + 100, window.frame.bottom - 3};
}
Rect VerticalTrack(const ActiveWindow& window) {
    return {window.frame.right - 22, window.caption.bottom + 40, window.frame.right - 4, window.frame.bottom - 60};
}
// The row of the 3D window's own menu bar (below its caption): the scene's menus, or the
// modeler's.
Rect MenuRow(const ActiveWindow& window) {
    return {window.frame.left + 4, window.caption.bottom + 1, window.frame.left + 240, window.caption.bottom + 15};
}

void AModelersPageAt100PercentFitsItsWindow(FlowRun& run) {
    run.Start();
    const ActiveWindow window = run.Front();
    const Picture scene = run.WaitForStill(window.frame);

    // Insert > Extrusion, the new object's name taken as offered: the modeler shows in the window.
    run.Click(kInsertMenu.at, "the Insert menu's title");
    Rect menu;
    run.WaitFor(kMenuArea, "the Insert menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kInsertMenu, &menu); });
    run.Click({kInsertItemX, menu.top + kExtrusionItemFromMenuTop}, "Extrusion in the Insert menu");
    const ActiveWindow naming = run.WaitForNewWindow({window.frame}, "the new object's name dialog");
    run.Type({XK_Return}, "Return in the name dialog (OK)");
    run.WaitFor(naming.frame, "the name dialog gone", [&](const Picture& p) {
        return p.ShareOf(kActiveCaption, naming.caption) == 0 ? std::string() : "it still shows";
    });
    run.WaitFor(MenuRow(window), "the extrusion modeler in the 3D window (its menus are not the scene's)",
                [&](const Picture& p) -> std::string {
                    return p.CountDifferences(scene, MenuRow(window)) > 0 ? std::string() : "the scene's menus show";
                });
    const Picture modeler = run.WaitForStill(window.frame);

    // The status names the same level as the scene's did, and the page shown at it fits.
    if (long differ = modeler.CountDifferences(scene, ZoomStatus(window)); differ != 0)
        run.Fail("expected the modeler's zoom status to read as the scene's (100%), but " + std::to_string(differ) +
                 " of its pixels differ");
    if (long differ = modeler.CountDifferences(scene, VerticalTrack(window)); differ != 0)
        run.Fail("expected the modeler's page at 100% to fit its window, its vertical scroll bar offering nothing "
                 "to scroll as the scene's did, but " +
                 std::to_string(differ) + " pixels of the scroll bar's track differ from the scene's");
}

const Flow kFlows[] = {
    {"AModelersPageAt100PercentFitsItsWindow", AModelersPageAt100PercentFitsItsWindow},
};

USERPATH_FLOWS(ZoomStatus, kFlows);

} // namespace ZoomStatusFlowsFile
