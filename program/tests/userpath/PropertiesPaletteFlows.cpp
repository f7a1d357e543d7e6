// program/tests/userpath/PropertiesPaletteFlows.cpp: the properties palette as a new user meets it
// in a new scene. Selecting what the scene holds and choosing Window > Properties shows its pages
// with no alert: the scene's spot light (selected by Ctrl+A in the 3D window), whose light page
// shows its cone; a sphere inserted from the hierarchy window (chosen in the Window menu), and
// from there the light, the camera, the light turned into each other kind of light, and a new
// extrusion.
// Typing a value into the transform page's field and pressing Return moves the light in the 3D
// view, and the Edit menu's Undo item names what it would undo.
//
// The palette floats at the place the workspace preset gives it; the flows find it by its caption
// (a bar of the inactive or active caption colour that starts right of the screen's middle) and
// reach its tabs and fields from its top-left corner.
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <optional>
#include <string>
#include <vector>

namespace PropertiesPaletteFlowsFile {

using namespace userpath;

constexpr Rgb kInactiveCaption = 0x808080;
constexpr Rgb kBlack = 0x000000;
constexpr MenuTitle kEditMenu{"Edit", {52, 27}};
constexpr MenuTitle kInsertMenu{"Insert", {92, 27}};

// The palette's parts from its frame's top-left corner, in the classic metrics: the caption starts
// 4 pixels in; the Transform tab; the first field of the transform page (the centre's X); the
// picture of the spot light's cone on the light page.
constexpr Point kCaptionFromCorner{4, 4};
constexpr Point kTransformTabFromCorner{68, 26};
constexpr Point kCentreXFieldFromCorner{112, 103};
constexpr Rect kConeFromCorner{218, 68, 338, 158};
// The light page's popup of light kinds (Distant, Point, Spot) and the palette's Apply button.
constexpr Point kLightKindFromCorner{200, 52};
constexpr Point kApplyFromCorner{331, 317};
// The Undo item is the Edit menu's first row; its name follows the word "Undo".
constexpr Rect kUndoNameFromMenuCorner{62, 6, 110, 18};

// The palette's frame found by its caption: a bar of caption colour 200 to 400 pixels wide and 10
// to 20 rows high that starts right of the screen's middle, below the menu bar.
std::optional<Rect> FindPalette(const Picture& p) {
    for (int y = kMenuBarBottom; y < 400; ++y)
        for (int x = kScreenWidth / 2; x < kScreenWidth; ++x) {
            Rgb colour = p.At({x, y});
            if (colour != kInactiveCaption && colour != kActiveCaption) continue;
            if (p.AtOr({x - 1, y}, 0) == colour || p.AtOr({x, y - 1}, 0) == colour) continue;
            int right = x;
            while (right < kScreenWidth && p.At({right, y}) == colour) ++right;
            int bottom = y;
            while (bottom < kScreenHeight && p.At({x, bottom}) == colour) ++bottom;
            if (right - x >= 200 && right - x <= 400 && bottom - y >= 10 && bottom - y <= 20) {
                Point corner = Point{x, y} + Point{-kCaptionFromCorner.x, -kCaptionFromCorner.y};
                return Rect{corner.x, corner.y, right + 10, corner.y + 300};
            }
            x = right;
        }
    return std::nullopt;
}

Point At(const Rect& palette, Point offset) {
    return Point{palette.left, palette.top} + offset;
}

// Chooses an item of the Window menu by its first letter (the first such item that is enabled)
// and Return.
void ChooseFromWindowMenu(FlowRun& run, KeySym letter, const std::string& item) {
    run.Click(kWindowMenu.at, "Window on the menu bar");
    run.WaitFor(kMenuArea, "the Window menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kWindowMenu); });
    run.Type({letter}, "the first letter of Window > " + item);
    run.Type({XK_Return}, "Return on Window > " + item);
}

// What the screen shows of the activation: empty when one of `fronts` is the active window (its
// caption's left part has the active colour: the palette may cover the rest) and no other window
// is active (an alert would be).
std::string StillActive(const Picture& p, const std::vector<ActiveWindow>& fronts) {
    for (const ActiveWindow& w : p.FindActiveWindows(kBelowMenuBar)) {
        bool known = false;
        for (const ActiveWindow& front : fronts) known = known || w.frame == front.frame;
        if (!known) return "another window (an alert?) is active at " + ToString(w.frame);
    }
    for (const ActiveWindow& front : fronts) {
        const Rect left{front.caption.left, front.caption.top, front.caption.left + 100, front.caption.bottom};
        if (p.ShareOf(kActiveCaption, left) >= 0.5) return {};
    }
    return "the caption of the window in front is not active";
}
std::string StillActive(const Picture& p, const ActiveWindow& front) {
    return StillActive(p, std::vector<ActiveWindow>{front});
}

// Window > Properties: waits for the palette and answers its frame. While it comes up and for a
// while after, `front` stays the active window (an alert would take the activation).
Rect OpenPalette(FlowRun& run, const ActiveWindow& front) {
    ChooseFromWindowMenu(run, XK_p, "Properties");
    Rect palette;
    run.WaitFor(kBelowMenuBar, "the properties palette shown, and no alert", [&](const Picture& p) -> std::string {
        if (std::string seen = StillActive(p, front); !seen.empty()) return seen;
        if (auto found = FindPalette(p)) {
            palette = *found;
            return {};
        }
        return "no palette caption shows right of the screen's middle";
    });
    run.WaitForStill(palette);
    run.ExpectKept(kBelowMenuBar, "no alert over the palette",
                   [&](const Picture& p) { return StillActive(p, front); });
    return palette;
}

// Waits until the palette shows something else than `before` (it followed the user's step),
// with one of `fronts` the active window and no alert, then watches for an alert a while longer.
// Answers what the palette shows.
Picture ExpectPaletteFollows(FlowRun& run, const std::vector<ActiveWindow>& fronts, const Rect& palette,
                             const Picture& before, const std::string& what) {
    run.WaitFor(kBelowMenuBar, "the palette showing " + what + ", and no alert", [&](const Picture& p) {
        if (std::string seen = StillActive(p, fronts); !seen.empty()) return seen;
        return p.CountDifferences(before, palette) > 0 ? std::string() : "the palette shows what it showed";
    });
    run.WaitForStill(palette);
    run.ExpectKept(kBelowMenuBar, "no alert over the palette showing " + what,
                   [&](const Picture& p) { return StillActive(p, fronts); });
    return run.WaitForStill(palette);
}

// The scene's spot light, selected with Ctrl+A in the 3D window: Window > Properties shows its
// light page with the cone. On the Transform tab, its first field takes "20" and Return applies it:
// the light moves in the 3D view, and the Edit menu's Undo item names the change.
void TypingInTheTransformPageMovesTheLightAndUndoNamesIt(FlowRun& run) {
    run.Start();
    const ActiveWindow scene = run.Front();
    run.Type({XK_Control_L, XK_a}, "Ctrl+A in the 3D window (the light)");
    const Rect palette = OpenPalette(run, scene);
    const Rect cone = kConeFromCorner.Offset({palette.left, palette.top});
    run.WaitFor(cone, "the light page's picture of the spot light's cone", [&](const Picture& p) {
        double black = p.ShareOf(kBlack, cone);
        return black >= 0.3 ? std::string() : "the picture's place is " + Percent(black) + " black";
    });

    run.Click(At(palette, kTransformTabFromCorner), "the palette's Transform tab");
    const Point field = At(palette, kCentreXFieldFromCorner);
    run.WaitForStill(palette);
    const Rect view{scene.frame.left + 4, scene.caption.bottom + 20, palette.left - 4, scene.frame.bottom - 30};
    const Picture before = run.WaitForStill(view);
    run.Click(field, "the transform page's first field (the centre's X)");
    run.Type({XK_Control_L, XK_a}, "Ctrl+A in the field");
    run.TypeText("20", "the field");
    run.Type({XK_Return}, "Return in the palette");
    run.WaitFor(view, "the light moved in the 3D view", [&](const Picture& p) {
        return p.CountDifferences(before, view) > 0 ? std::string() : "the 3D view shows what it showed before";
    });

    run.Click(kEditMenu.at, "Edit on the menu bar");
    Rect menu;
    run.WaitFor(kMenuArea, "the Edit menu drawn below its title", [&](const Picture& p) {
        return MenuShown(p, kEditMenu, &menu);
    });
    const Rect name = kUndoNameFromMenuCorner.Offset({menu.left, menu.top});
    run.WaitFor(name, "the Undo item naming the change after the word Undo", [&](const Picture& p) {
        double face = p.ShareOf(kFace, name);
        return face < 0.97 ? std::string() : "nothing follows the word Undo";
    });
    run.Type({XK_Escape}, "Escape in the Edit menu");
}

// A sphere inserted from the hierarchy window (Window > the scene's hierarchy, Insert > Sphere) is
// selected: Window > Properties shows its pages, with no alert. So do the light and the camera,
// selected with the arrow keys in the hierarchy, the light turned into a point light and into a
// distant light on its light page, and a new extrusion in its modeler.
void EachNodeKindsPropertiesShowWithoutAnAlert(FlowRun& run) {
    run.Start();
    // The hierarchy window is the first window of the scene in the Window menu ("Untitled 1").
    const Picture start = run.WaitForStill(kBelowMenuBar);
    ChooseFromWindowMenu(run, XK_u, "the scene's hierarchy window");
    ActiveWindow hierarchy;
    run.WaitFor(kBelowMenuBar, "the hierarchy window active", [&](const Picture& p) -> std::string {
        auto windows = p.FindActiveWindows(kBelowMenuBar);
        if (windows.size() != 1) return std::to_string(windows.size()) + " windows are active";
        // It may lie where the 3D window lies: then what it shows tells it from the 3D window.
        if (windows[0].frame == run.Front().frame && p.CountDifferences(start, windows[0].frame) < 1000)
            return "the 3D window is still active";
        hierarchy = windows[0];
        return {};
    });
    const Picture before = run.WaitForStill(hierarchy.frame);
    run.Click(kInsertMenu.at, "Insert on the menu bar");
    run.WaitFor(kMenuArea, "the Insert menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kInsertMenu); });
    run.Type({XK_s}, "S in the Insert menu (Sphere)");
    run.WaitFor(hierarchy.frame, "the sphere in the hierarchy", [&](const Picture& p) {
        return p.CountDifferences(before, hierarchy.frame) > 0 ? std::string() : "the hierarchy shows what it did";
    });
    run.WaitForStill(hierarchy.frame);
    const Rect palette = OpenPalette(run, hierarchy);
    Picture shown = run.WaitForStill(palette);

    // Up in the hierarchy selects the node above: the light, then the camera.
    run.Type({XK_Up}, "Up in the hierarchy (the light)");
    shown = ExpectPaletteFollows(run, {hierarchy}, palette, shown, "the light's pages");
    run.Type({XK_Up}, "Up in the hierarchy (the camera)");
    shown = ExpectPaletteFollows(run, {hierarchy}, palette, shown, "the camera's pages");
    run.Type({XK_Down}, "Down in the hierarchy (the light again)");
    shown = ExpectPaletteFollows(run, {hierarchy}, palette, shown, "the light's pages");

    // The light page's popup turns the spot light into a point light, then into a distant one.
    for (const char* kind : {"point", "distant"}) {
        const Point popup = At(palette, kLightKindFromCorner);
        const Rect list{popup.x - 30, popup.y + 10, popup.x + 50, popup.y + 60};
        const Picture closed = run.WaitForStill(list);
        run.Click(popup, "the light page's popup of light kinds");
        run.WaitFor(list, "the popup's list of light kinds open", [&](const Picture& p) {
            return p.CountDifferences(closed, list) > 0 ? std::string() : "it shows what it showed";
        });
        run.Type({XK_Up}, "Up in the popup of light kinds");
        run.Type({XK_Return}, std::string("Return in the popup of light kinds (") + kind + ")");
        run.WaitForStill(palette);
        run.Click(At(palette, kApplyFromCorner), "the palette's Apply button");
        shown = ExpectPaletteFollows(run, {hierarchy}, palette, shown, std::string("a ") + kind + " light's page");
    }

    // Insert > Extrusion names the new object (Return takes the proposed name) and opens it in the
    // extrusion modeler in the 3D window: the palette shows the modeler's own properties. The
    // hierarchy window takes the menus again first (the palette took the clicks): a click into
    // the empty part of its tree.
    run.Click(Point{hierarchy.frame.left + 200, hierarchy.frame.bottom - 100}, "the hierarchy's empty tree area");
    run.WaitForStill(kBelowMenuBar);
    run.Click(kInsertMenu.at, "Insert on the menu bar");
    run.WaitFor(kMenuArea, "the Insert menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kInsertMenu); });
    run.Type({XK_e}, "E in the Insert menu (Extrusion)");
    run.WaitForNewWindow({hierarchy.frame, run.Front().frame}, "the new object's name dialog");
    run.Type({XK_Return}, "Return in the name dialog");
    ExpectPaletteFollows(run, {hierarchy, run.Front()}, palette, shown, "the extrusion modeler's properties");
}

const Flow kFlows[] = {
    {"TypingInTheTransformPageMovesTheLightAndUndoNamesIt", TypingInTheTransformPageMovesTheLightAndUndoNamesIt},
    {"EachNodeKindsPropertiesShowWithoutAnAlert", EachNodeKindsPropertiesShowWithoutAnAlert},
};

USERPATH_FLOWS(PropertiesPalette, kFlows);

} // namespace PropertiesPaletteFlowsFile
