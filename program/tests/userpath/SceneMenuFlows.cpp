// program/tests/userpath/SceneMenuFlows.cpp: the menus of a new scene as a user meets them. The
// new scene's hierarchy opens beside its 3D window, where a click reaches it; the Insert menu
// works with the 3D window in front; the Operators menu, with no scene operator installed, is a
// dimmed title that opens nothing; Window > Shader Editor opens the shader editor on the object
// just inserted, and its close box puts it away again; the colour node's swatch there opens the
// colour window on the node's colour, whose sliders change it, undoably, and Apply shows the new
// colour on the sphere in the 3D window.
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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

// Where the steps of the colour flow click: the colour node's swatch and the Apply button from
// the top-left corner of the shader editor's caption; the colour window opens at the top left of
// the screen, with the middle of its G slider's track at kGreenTrack and its G field at
// kGreenField.
constexpr Point kSwatchFromCaption{113, 87}, kApplyFromCaption{40, 124};
constexpr Rect kColorWindow{60, 60, 316, 212};
constexpr Point kGreenTrack{172, 154}, kGreenField{285, 154};
constexpr auto kApartFromTheClick = std::chrono::milliseconds(600);
// The Edit menu: Undo is its first row; its command's name follows the word Undo, left of the
// shortcut column.
constexpr MenuTitle kEditMenu{"Edit", {52, 27}};
constexpr int kUndoNameLeft = 62, kUndoNameRight = 112;

int Red(Rgb c) {
    return int(c >> 16 & 0xFF);
}
int Green(Rgb c) {
    return int(c >> 8 & 0xFF);
}
int Blue(Rgb c) {
    return int(c & 0xFF);
}
// Magenta-ish: red and blue alike and well above green (white, grey and orange are not).
bool IsPink(Rgb c) {
    return Red(c) > 80 && std::abs(Red(c) - Blue(c)) < 40 && Green(c) * 4 < Red(c) * 3;
}
long CountPink(const Picture& p, Rect area) {
    long count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) count += IsPink(p.At({x, y})) ? 1 : 0;
    return count;
}
bool IsMagenta(Rgb c) {
    return Red(c) > 200 && Blue(c) > 200 && Green(c) < 40;
}
std::string Describe(Rgb c) {
    return "(" + std::to_string(Red(c)) + ", " + std::to_string(Green(c)) + ", " + std::to_string(Blue(c)) + ")";
}

// On the sphere's shader: a single click on the white colour swatch, then a double click, which
// opens the colour window; 0 typed into its G field takes the green out of the node's white, so
// the swatch turns magenta; a click in the middle of the G slider gives it half its green, so
// the swatch turns pink (it would turn orange from the window's red default, and stay magenta
// if the click were lost); Edit names the change in its Undo item; Apply paints the sphere pink
// in the 3D window; Edit > Undo makes the swatch magenta again.
void TheColourWindowChangesTheColourNode(FlowRun& run) {
    run.Start();
    const ActiveWindow scene = run.Front();
    const Rect insert = OpenMenu(run, kInsertMenu);
    ChooseItem(run, insert, RowOf(insert, kMenuBorder + (kSphereItem - 1) * kItemHeight), "Insert > Sphere");
    run.WaitForStill(kBelowMenuBar);
    const Rect window = OpenMenu(run, kWindowMenu);
    ChooseItem(run, window, RowOf(window, kShaderEditorRowTop), "Window > Shader Editor");
    const ActiveWindow editor = run.WaitForNewWindow({scene.frame}, "the shader editor");
    const Point corner{editor.caption.left, editor.caption.top};
    const Point swatch = corner + kSwatchFromCaption;
    Picture look = run.WaitForStill(editor.frame);
    if (look.At(swatch) != kWhite)
        run.Fail("expected the sphere's white colour swatch at " + ToString(swatch) + ", but it is " +
                 Describe(look.At(swatch)));

    const Picture closed = run.WaitForStill(kColorWindow);
    run.Click(swatch, "the colour swatch");
    run.WaitForStill(kBelowMenuBar);
    // Past the double-click time, so that the single click and the double click stay apart.
    std::this_thread::sleep_for(kApartFromTheClick);
    run.Click(swatch, "the colour swatch (a double click's first click)");
    run.Click(swatch, "the colour swatch (a double click's second click)");
    run.WaitFor(kColorWindow, "the colour window open", [&](const Picture& p) -> std::string {
        return p.CountDifferences(closed, kColorWindow) > 5000 ? std::string() : "the colour window is not drawn";
    });
    run.WaitForStill(kColorWindow);
    run.Click(kGreenField, "the colour window's G field");
    run.Type({XK_End}, "End");
    for (int i = 0; i < 3; ++i) run.Type({XK_BackSpace}, "Backspace");
    run.TypeText("0", "the G field");
    run.Type({XK_Return}, "Return");
    run.WaitFor(editor.frame, "the swatch magenta: the node's white without its green", [&](const Picture& p) {
        return IsMagenta(p.At(swatch)) ? std::string() : "the swatch is " + Describe(p.At(swatch));
    });
    run.Click(kGreenTrack, "the middle of the colour window's G slider");
    run.WaitFor(editor.frame, "the swatch pink: the node's white with half its green", [&](const Picture& p) {
        const Rgb now = p.At(swatch);
        return IsPink(now) ? std::string() : "the swatch is " + Describe(now);
    });

    const Rect edit = OpenMenu(run, kEditMenu);
    look = run.WaitForStill(edit);
    const Rect undo = RowOf(edit, kMenuBorder);
    const Rect name{edit.left + kUndoNameLeft, undo.top, edit.left + kUndoNameRight, undo.bottom};
    if (look.ShareOf(kBlack, name) == 0)
        run.Fail("expected Undo to name the colour change: no black text after the word Undo at " + ToString(name));
    run.Type({XK_Escape}, "Escape");
    run.WaitForStill(kBelowMenuBar);

    run.Click(corner + kApplyFromCaption, "the shader editor's Apply button");
    run.WaitFor(scene.frame, "the sphere pink in the 3D window", [&](const Picture& p) -> std::string {
        return CountPink(p, scene.frame) > 20 ? std::string() : "no pink pixels in the 3D window";
    });

    const Rect again = OpenMenu(run, kEditMenu);
    ChooseItem(run, again, RowOf(again, kMenuBorder), "Edit > Undo");
    run.WaitFor(editor.frame, "the swatch magenta again", [&](const Picture& p) -> std::string {
        const Rgb now = p.At(swatch);
        return IsMagenta(now) ? std::string() : "the swatch is " + Describe(now);
    });

    run.ExpectRunning("after changing the colour node");
}

const Flow kFlows[] = {
    {"HierarchyBeside3DWindow", TheHierarchyOpensBesideThe3DWindow},
    {"InsertFrom3DWindow", InsertWorksFromThe3DWindow},
    {"OperatorsDimmed", TheOperatorsMenuIsDimmedWithoutOperators},
    {"ShaderEditorOnSelection", TheShaderEditorOpensOnTheSelectedObject},
    {"ColourNodeInColourWindow", TheColourWindowChangesTheColourNode},
};

USERPATH_FLOWS(SceneMenus, kFlows);

} // namespace SceneMenuFlowsFile
