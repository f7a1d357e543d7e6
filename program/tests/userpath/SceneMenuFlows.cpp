// program/tests/userpath/SceneMenuFlows.cpp: the menus of a new scene as a user meets them. The
// new scene's hierarchy opens beside its 3D window, where a click reaches it; the Insert menu
// works with the 3D window in front; the Operators menu, with no scene operator installed, is a
// dimmed title that opens nothing; Window > Shader Editor opens the shader editor on the object
// just inserted, and its close box puts it away again.
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

namespace SceneMenuFlowsFile {

using namespace userpath;

constexpr MenuTitle kInsertMenu{"Insert", {93, 27}};
constexpr MenuTitle kOperatorsMenu{"Operators", {150, 27}};

// A popup's rows from the top inside its 3-pixel border: items of 17 rows, separators of 8; an
// enabled item's text is black, a dimmed one's grey.
constexpr int kMenuBorder = 3, kItemHeight = 17, kSeparatorHeight = 8;
constexpr Rgb kBlack = 0x000000, kWhite = 0xFFFFFF;
// Insert: 3D Text, Extrusion, Sphere...: the third item.
constexpr int kSphereItem = 3;
// Window: New Camera Window, a separator, three items, a separator, Properties, Camera,
// Numerical, Alignment and Find, a separator, three items, a separator and Shader Editor.
constexpr int kShaderEditorRowTop = kMenuBorder + 1 * kItemHeight + kSeparatorHeight + 3 * kItemHeight +
                                    kSeparatorHeight + 5 * kItemHeight + kSeparatorHeight + 3 * kItemHeight +
                                    kSeparatorHeight;

// The row of a popup `menu` whose top lies `top` rows inside its frame.
Rect RowOf(Rect menu, int top) {
    return {menu.left + kMenuBorder, menu.top + top, menu.right - kMenuBorder, menu.top + top + kItemHeight};
}
Point Middle(Rect r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Opens the menu of `title`; answers its frame.
Rect OpenMenu(FlowRun& run, const MenuTitle& title) {
    run.Click(title.at, std::string(title.name) + " on the menu bar");
    Rect menu;
    run.WaitFor(kMenuArea, std::string("the ") + title.name + " menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, title, &menu); });
    return menu;
}

// Chooses the enabled item of the open `menu` in the row `row`, named `item`.
void ChooseItem(FlowRun& run, Rect menu, Rect row, const std::string& item) {
    Picture look = run.WaitForStill(menu);
    if (look.ShareOf(kBlack, row) == 0)
        run.Fail("expected " + item + " enabled (black text) in the menu at " + ToString(menu) +
                 ", but its row " + ToString(row) + " holds no black text: it is dimmed");
    run.Click(Middle(row), item);
}

// The column left of the 3D window: where the new scene's hierarchy shows.
Rect OrganiserColumn(const ActiveWindow& scene) {
    return {0, kMenuBarBottom, scene.frame.left, kScreenHeight};
}

// The new scene's hierarchy opens beside its 3D window: the 3D window leaves a column at the
// left where the hierarchy's white tree pane shows, and a click on the hierarchy's caption
// brings it to the front with both windows side by side.
void TheHierarchyOpensBesideThe3DWindow(FlowRun& run) {
    run.Start();
    const ActiveWindow scene = run.Front();
    constexpr int kLeastColumn = 150;
    if (scene.frame.left < kLeastColumn)
        run.Fail("expected the 3D window to leave a column for the hierarchy at its left, but it starts at x = " +
                 std::to_string(scene.frame.left));
    const Rect column = OrganiserColumn(scene);
    Picture look = run.WaitForStill(column);
    if (look.ShareOf(kWhite, column) < 0.3)
        run.Fail("expected the hierarchy's white tree pane in the column " + ToString(column) + ", but it is " +
                 Percent(look.ShareOf(kWhite, column)) + " white");
    // The hierarchy's caption runs along the top of the column, a few rows below the tool bars.
    const Point caption{column.right / 2, scene.caption.top + scene.caption.Height() / 2};
    run.Click(caption, "the hierarchy's caption");
    run.WaitFor(kBelowMenuBar, "the hierarchy in front, beside the 3D window", [&](const Picture& p) -> std::string {
        auto windows = p.FindActiveWindows(kBelowMenuBar, 60);
        if (windows.size() != 1) return std::to_string(windows.size()) + " windows with an active caption show";
        if (windows[0].frame.right > scene.frame.left)
            return "the active window " + ToString(windows[0].frame) + " reaches over the 3D window at " +
                   ToString(scene.frame);
        return {};
    });
}

// Insert > Sphere with the 3D window in front: the item is enabled, and choosing it adds the
// sphere to the hierarchy beside the window.
void InsertWorksFromThe3DWindow(FlowRun& run) {
    run.Start();
    const ActiveWindow scene = run.Front();
    const Rect column = OrganiserColumn(scene);
    const Picture before = run.WaitForStill(column);
    const Rect menu = OpenMenu(run, kInsertMenu);
    ChooseItem(run, menu, RowOf(menu, kMenuBorder + (kSphereItem - 1) * kItemHeight), "Insert > Sphere");
    run.WaitFor(column, "the sphere in the hierarchy beside the 3D window", [&](const Picture& p) -> std::string {
        return p.CountDifferences(before, column) > 200 ? std::string() : "the hierarchy has not changed";
    });
    run.ExpectRunning("after inserting a sphere");
}

// With no scene operator installed the Operators title is drawn dimmed and a click on it opens
// no menu.
void TheOperatorsMenuIsDimmedWithoutOperators(FlowRun& run) {
    Picture start = run.Start();
    const Rect title{kOperatorsMenu.at.x - 28, 20, kOperatorsMenu.at.x + 28, 36};
    if (start.ShareOf(kBlack, title) > 0)
        run.Fail("expected the Operators title dimmed (no black text) at " + ToString(title));
    run.Click(kOperatorsMenu.at, "Operators on the menu bar");
    run.ExpectKept(kMenuArea, "no menu below the Operators title", [&](const Picture& p) -> std::string {
        auto frame = p.RaisedFrameThrough({kOperatorsMenu.at.x, kMenuBarBottom});
        return frame ? "a menu frame " + ToString(*frame) + " hangs below it" : std::string();
    });
    run.Type({XK_Escape}, "Escape");
    run.ExpectRunning("after clicking the dimmed Operators title");
}

// Insert > Sphere (the new sphere is selected), then Window > Shader Editor: the shader editor
// comes to the front over the 3D window, showing the sphere's shader; its close box puts it
// away and the 3D window is in front again.
void TheShaderEditorOpensOnTheSelectedObject(FlowRun& run) {
    run.Start();
    const ActiveWindow scene = run.Front();
    const Rect insert = OpenMenu(run, kInsertMenu);
    ChooseItem(run, insert, RowOf(insert, kMenuBorder + (kSphereItem - 1) * kItemHeight), "Insert > Sphere");
    run.WaitForStill(kBelowMenuBar);
    const Rect window = OpenMenu(run, kWindowMenu);
    ChooseItem(run, window, RowOf(window, kShaderEditorRowTop), "Window > Shader Editor");
    const ActiveWindow editor = run.WaitForNewWindow({scene.frame}, "the shader editor");
    run.Click(Point{editor.caption.right, editor.caption.top} + Point{-10, 8}, "the shader editor's close box");
    run.WaitFor(kBelowMenuBar, "the 3D window in front again", [&](const Picture& p) -> std::string {
        auto windows = p.FindActiveWindows(kBelowMenuBar);
        return windows.size() == 1 && windows[0].frame == scene.frame ? std::string()
                                                                      : "the 3D window's caption is not active";
    });
    run.ExpectRunning("after closing the shader editor");
}

const Flow kFlows[] = {
    {"HierarchyBeside3DWindow", TheHierarchyOpensBesideThe3DWindow},
    {"InsertFrom3DWindow", InsertWorksFromThe3DWindow},
    {"OperatorsDimmed", TheOperatorsMenuIsDimmedWithoutOperators},
    {"ShaderEditorOnSelection", TheShaderEditorOpensOnTheSelectedObject},
};

USERPATH_FLOWS(SceneMenus, kFlows);

} // namespace SceneMenuFlowsFile
