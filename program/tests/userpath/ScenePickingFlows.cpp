// program/tests/userpath/ScenePickingFlows.cpp: picking in the new scene's 3D window as a user
// meets it. The user inserts a sphere (from the hierarchy window, reached through the Window
// menu), goes back to the 3D window and clicks where the sphere and the scene's light are drawn:
// each click selects what lies under it (or keeps it selected), which the view shows by the
// selected object's axes tripod (its red and magenta segments) at the object; a click on the
// empty page deselects. A rectangle dragged from empty space around the drawn sphere selects it.
//
// The view's page is found by the renderer's background grey; on it the sphere is the bright grey
// shading and the light its yellow bulb.
#include "program/tests/userpath/BrowserWindow.h"
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace ScenePickingFlowsFile {

using namespace userpath;

constexpr MenuTitle kInsertMenu{"Insert", {92, 27}};
constexpr Point kSphereItem{113, 83}; // Insert > Sphere
// The Window menu ends with the scene's windows: the hierarchy ("Untitled 1"), the 3D window
// ("Untitled 1:1") and the scene settings, one item row each above its bottom border.
constexpr int kMenuBorder = 3, kItemHeight = 17;
constexpr int kHierarchyRowFromBottom = 3, kViewRowFromBottom = 2;
constexpr int kItemTextFromLeft = 40;
// In the Insert menu, the row of the Sphere item.
constexpr Rect kSphereRow{kSphereItem.x - 20, kSphereItem.y - 6, kSphereItem.x + 30, kSphereItem.y + 6};

// The 3D view's picture: the renderer's background, the sphere's lit shading (greys brighter than
// the window's face), the light's bulb, and the selection's tripod segments.
constexpr Rgb kViewBackground = 0x999999;
constexpr int kSphereGreyAbove = 0xC8;
constexpr Rgb kBulb = 0xFFD940;
constexpr Rgb kTripodRed = 0xFF0000, kTripodMagenta = 0xFF00FF;
// A tripod this near an object's middle marks it selected.
constexpr int kTripodReach = 24;

struct Channels {
    int r, g, b;
};
Channels Of(Rgb c) {
    return {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
}
bool Near(Rgb a, Rgb b, int tolerance) {
    const Channels x = Of(a), y = Of(b);
    return std::abs(x.r - y.r) <= tolerance && std::abs(x.g - y.g) <= tolerance && std::abs(x.b - y.b) <= tolerance;
}

/// The bounds of the pixels of `area` for which `match` holds; none when there is none.
template <class Match>
std::optional<Rect> BoundsOf(const Picture& p, Rect area, Match match) {
    std::optional<Rect> found;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            if (!match(p.At({x, y}))) continue;
            if (!found)
                found = Rect{x, y, x + 1, y + 1};
            else
                found = Rect{std::min(found->left, x), std::min(found->top, y), std::max(found->right, x + 1),
                             std::max(found->bottom, y + 1)};
        }
    return found;
}

Point Middle(Rect r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

/// The 3D view's page in `window`: the rows and columns that hold a long run of the renderer's
/// background (a stray pixel of that grey elsewhere does not count).
std::optional<Rect> PageOf(const Picture& p, Rect window) {
    constexpr int kLeast = 100;
    std::vector<int> columns(size_t(window.Width()), 0);
    int top = -1, bottom = -1;
    for (int y = window.top; y < window.bottom; ++y) {
        int inRow = 0;
        for (int x = window.left; x < window.right; ++x)
            if (p.At({x, y}) == kViewBackground) ++inRow, ++columns[size_t(x - window.left)];
        if (inRow < kLeast) continue;
        if (top < 0) top = y;
        bottom = y + 1;
    }
    int left = -1, right = -1;
    for (int x = window.left; x < window.right; ++x) {
        if (columns[size_t(x - window.left)] < kLeast) continue;
        if (left < 0) left = x;
        right = x + 1;
    }
    if (top < 0 || left < 0) return std::nullopt;
    return Rect{left, top, right, bottom};
}

/// The sphere on `page`: its bright grey shading.
std::optional<Rect> SphereOn(const Picture& p, Rect page) {
    return BoundsOf(p, page, [](Rgb c) {
        const Channels ch = Of(c);
        return ch.r == ch.g && ch.g == ch.b && ch.r > kSphereGreyAbove;
    });
}

/// The light's bulb on `page`: the pixels of the bulb's colour whose eight neighbours are too
/// (the light's outlines, in a yellow near it, are one pixel wide).
std::optional<Rect> BulbOn(const Picture& p, Rect page) {
    std::optional<Rect> found;
    for (int y = page.top + 1; y < page.bottom - 1; ++y)
        for (int x = page.left + 1; x < page.right - 1; ++x) {
            bool filled = true;
            for (int dy = -1; dy <= 1 && filled; ++dy)
                for (int dx = -1; dx <= 1 && filled; ++dx) filled = Near(p.At({x + dx, y + dy}), kBulb, 3);
            if (!filled) continue;
            const Rect pixel{x - 1, y - 1, x + 2, y + 2};
            found = !found ? pixel
                           : Rect{std::min(found->left, pixel.left), std::min(found->top, pixel.top),
                                  std::max(found->right, pixel.right), std::max(found->bottom, pixel.bottom)};
        }
    return found;
}

/// How many tripod pixels lie within kTripodReach of `at` on `page`.
int TripodPixelsNear(const Picture& p, Rect page, Point at) {
    const Rect around = Intersection(page, Rect{at.x - kTripodReach, at.y - kTripodReach, at.x + kTripodReach,
                                                at.y + kTripodReach});
    int count = 0;
    for (int y = around.top; y < around.bottom; ++y)
        for (int x = around.left; x < around.right; ++x) {
            const Rgb c = p.At({x, y});
            if (c == kTripodRed || c == kTripodMagenta) ++count;
        }
    return count;
}

/// Opens the Window menu and chooses the scene's window `rowFromBottom` rows above its end.
void ChooseSceneWindow(FlowRun& run, int rowFromBottom, const std::string& what) {
    run.Click(kWindowMenu.at, "the Window menu's title");
    Rect menu;
    run.WaitFor(kMenuArea, "the Window menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kWindowMenu, &menu); });
    const int row = menu.bottom - kMenuBorder - rowFromBottom * kItemHeight + kItemHeight / 2;
    run.Click({menu.left + kItemTextFromLeft, row}, what + " in the Window menu");
}

/// What the view shows once the sphere and the light's bulb are drawn on its page.
struct DrawnScene {
    Rect page, sphere, bulb;
};

DrawnScene InsertSphereAndComeBack(FlowRun& run) {
    run.Start();
    // The floating browser stands over the lower right part of the 3D view, where its greys would
    // pass for the sphere's.
    CloseTheBrowser(run);
    const Rect window = run.Front().frame;
    // Insert works from the hierarchy: the sphere goes into the scene and is selected.
    ChooseSceneWindow(run, kHierarchyRowFromBottom, "the hierarchy (Untitled 1)");
    run.WaitForStill(run.Front().frame);
    run.Click(kInsertMenu.at, "the Insert menu's title");
    run.WaitFor(kMenuArea, "the Insert menu with Sphere enabled", [&](const Picture& p) -> std::string {
        if (std::string shown = MenuShown(p, kInsertMenu); !shown.empty()) return shown;
        return p.ShareOf(0x000000, kSphereRow) > 0.02 ? std::string() : "Sphere is dimmed";
    });
    run.Click(kSphereItem, "Sphere in the Insert menu");
    run.WaitForStill(kBelowMenuBar);
    ChooseSceneWindow(run, kViewRowFromBottom, "the 3D window (Untitled 1:1)");
    DrawnScene scene;
    run.WaitFor(window, "the 3D view showing the sphere and the light's bulb", [&](const Picture& p) -> std::string {
        const std::optional<Rect> page = PageOf(p, window);
        if (!page) return "no view page of the renderer's grey shows in the window";
        const std::optional<Rect> sphere = SphereOn(p, *page), bulb = BulbOn(p, *page);
        if (!sphere) return "no sphere shows on the page " + ToString(*page);
        if (!bulb) return "the sphere shows at " + ToString(*sphere) + ", but no light bulb on the page";
        scene = {*page, *sphere, *bulb};
        return {};
    });
    run.WaitForStill(window);
    return scene;
}

/// Clicks `at` and waits until the tripod shows near `expected` and nowhere near `other`.
void ClickAndExpectSelected(FlowRun& run, const DrawnScene& scene, Point at, const std::string& what, Point expected,
                            Point other, const std::string& otherName) {
    run.Click(at, what + " where it is drawn");
    run.WaitFor(scene.page, what + " selected: its axes tripod drawn at it", [&](const Picture& p) -> std::string {
        const int here = TripodPixelsNear(p, scene.page, expected), there = TripodPixelsNear(p, scene.page, other);
        if (here == 0) return "no tripod pixel lies within " + std::to_string(kTripodReach) + " pixels of " + ToString(expected);
        if (there != 0) return "the " + otherName + " still shows its tripod";
        return {};
    });
}

/// Clicks an empty corner of the view's page and waits until no tripod shows on the page.
void DeselectByAClickOnEmptySpace(FlowRun& run, const DrawnScene& scene) {
    run.Click({scene.page.left + 12, scene.page.top + 12}, "an empty corner of the 3D view");
    run.WaitFor(scene.page, "nothing selected: no tripod on the page", [&](const Picture& p) -> std::string {
        const int left = TripodPixelsNear(p, scene.page, Middle(scene.sphere)) +
                         TripodPixelsNear(p, scene.page, Middle(scene.bulb));
        return left == 0 ? std::string() : std::to_string(left) + " tripod pixels still show";
    });
}

void TheSphereAndTheLightArePickedWhereTheyAreDrawn(FlowRun& run) {
    const DrawnScene scene = InsertSphereAndComeBack(run);
    const Point sphere = Middle(scene.sphere), bulb = Middle(scene.bulb);
    // The new sphere is selected: its tripod shows at the sphere drawn, not elsewhere.
    run.WaitFor(scene.page, "the new sphere selected", [&](const Picture& p) -> std::string {
        return TripodPixelsNear(p, scene.page, sphere) > 0 ? std::string() : "no tripod shows at the sphere";
    });
    // A click on the drawn sphere keeps it selected: a click that picks nothing deselects.
    run.Click(sphere, "the selected sphere where it is drawn");
    run.ExpectKept(scene.page, "the sphere still selected", [&](const Picture& p) -> std::string {
        return TripodPixelsNear(p, scene.page, sphere) > 0 ? std::string() : "its tripod is gone";
    });
    ClickAndExpectSelected(run, scene, bulb, "the light's bulb", bulb, sphere, "sphere");
    ClickAndExpectSelected(run, scene, sphere, "the sphere after the light", sphere, bulb, "light");
    // A click on the empty page deselects everything; a click on the sphere selects it again.
    DeselectByAClickOnEmptySpace(run, scene);
    ClickAndExpectSelected(run, scene, sphere, "the sphere with nothing selected", sphere, bulb, "light");
    DeselectByAClickOnEmptySpace(run, scene);
}

void TheDrawnSphereIsSelectedByAMarquee(FlowRun& run) {
    const DrawnScene scene = InsertSphereAndComeBack(run);
    const Point sphere = Middle(scene.sphere), bulb = Middle(scene.bulb);
    DeselectByAClickOnEmptySpace(run, scene);
    // A rectangle dragged from empty space around the sphere, with room for the corners of its
    // box (which stand out beyond the round shading), and away from the light.
    const int roomX = scene.sphere.Width() + 12, roomY = scene.sphere.Height() + 12;
    const Rect marquee{scene.sphere.left - roomX, scene.sphere.top - roomY, scene.sphere.right + roomX,
                       scene.sphere.bottom + roomY};
    if (!Intersection(marquee, scene.bulb).IsEmpty())
        run.Fail("the light's bulb at " + ToString(scene.bulb) + " lies within the marquee " +
                 ToString(marquee));
    run.Drag({marquee.left, marquee.top}, {marquee.right, marquee.bottom},
             "a marquee around the drawn sphere");
    run.WaitFor(scene.page, "the sphere selected by the marquee: its tripod drawn at it",
                [&](const Picture& p) -> std::string {
                    if (TripodPixelsNear(p, scene.page, sphere) == 0) return "no tripod shows at the sphere";
                    if (TripodPixelsNear(p, scene.page, bulb) != 0) return "the light shows a tripod too";
                    return {};
                });
    // A marquee around nothing deselects, as a click on empty space does.
    run.Drag({scene.page.left + 8, scene.page.top + 8}, {scene.page.left + 40, scene.page.top + 40},
             "a marquee around nothing in the corner of the 3D view");
    run.WaitFor(scene.page, "nothing selected: no tripod on the page", [&](const Picture& p) -> std::string {
        const int left = TripodPixelsNear(p, scene.page, sphere) + TripodPixelsNear(p, scene.page, bulb);
        return left == 0 ? std::string() : std::to_string(left) + " tripod pixels still show";
    });
}

const Flow kFlows[] = {
    {"TheSphereAndTheLightArePickedWhereTheyAreDrawn", TheSphereAndTheLightArePickedWhereTheyAreDrawn},
    {"TheDrawnSphereIsSelectedByAMarquee", TheDrawnSphereIsSelectedByAMarquee},
};

USERPATH_FLOWS(ScenePicking, kFlows);

} // namespace ScenePickingFlowsFile
