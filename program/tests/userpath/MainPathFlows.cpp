// program/tests/userpath/MainPathFlows.cpp: the scene's main path as a new user meets it. In the
// new scene of the start screen the user inserts a sphere, renders the scene (Render > Render),
// saves the rendered picture as a PNG through the result window's File > Save As (the file's
// centre pixel is the sphere, lit in its default white, not the black background), saves the
// scene in the home folder (File > Save As), quits, starts the program again and opens the scene
// from the File menu's recent files: the sphere shows in the 3D window and in the hierarchy again,
// and the program quits cleanly.
#include "program/tests/userpath/BrowserWindow.h"
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <png.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace MainPathFlowsFile {

using namespace userpath;

constexpr MenuTitle kInsertMenu{"Insert", {96, 27}};
constexpr MenuTitle kRenderMenu{"Render", {222, 27}};
// The Window menu opens with no item chosen: Up from there goes to its last item (the scene's
// settings), over the scene's 3D window to its hierarchy window. The Insert menu's third item is
// Sphere.
constexpr int kUpsToTheHierarchy = 3;
constexpr int kDownsToSphere = 3;
// Menu items, from the menu's frame: Render > Render (the first item); File > Save As (the fifth
// row, below the first separator), File > Exit (the last), and the first of the recent files
// above the separator before Exit.
constexpr Point kRenderItemFromMenuTopLeft{40, 10};
constexpr Point kSaveAsItemFromMenuTopLeft{40, 86};
constexpr Point kExitItemFromMenuBottomLeft{40, -11};
constexpr Point kFirstRecentFileFromMenuBottomLeft{60, -52};
// The Save As dialog, from its caption's top-left: the "Save as type" popup (its list opens with
// the current type chosen; PNG is two rows below BMP, the type a rendered picture offers).
constexpr Point kTypePopupFromCaption{150, 213};
constexpr int kDownsFromBmpToPng = 2;

// The sphere's default surface is white: lit, it is drawn and rendered in neutral greys, and its
// highlight in light greys that nothing else of a new scene's 3D view shows (the floor, the walls
// and the window's face are darker, the grid blue, the light's icon yellow). The hierarchy draws a
// primitive's node with an icon of this blue, which the camera's and the light's icons lack.
constexpr int kLightGrey = 0xD0;
constexpr long kSphereHighlight = 10; // light grey pixels of the drawn sphere, at least
constexpr Rgb kPrimitiveIconBlue = 0x3366CC;
constexpr long kPrimitiveIconPixels = 80;
// The inside of a window, without its caption, menu row, scroll bars and status line.
constexpr int kInsideMargin = 30;

Rect Inside(const ActiveWindow& window) {
    return {window.frame.left + kInsideMargin, window.caption.bottom + kInsideMargin,
            window.frame.right - kInsideMargin, window.frame.bottom - kInsideMargin};
}

long CountLightGreys(const Picture& p, Rect area) {
    long count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const Rgb c = p.At({x, y});
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            if (r == g && g == b && r >= kLightGrey) ++count;
        }
    return count;
}

long CountOf(const Picture& p, Rgb colour, Rect area) {
    return long(p.ShareOf(colour, area) * double(area.Width()) * area.Height() + 0.5);
}

// The sphere drawn in `window`: empty when its highlight shows.
std::string SphereDrawn(const Picture& p, const ActiveWindow& window) {
    const long shown = CountLightGreys(p, Inside(window));
    return shown >= kSphereHighlight ? std::string()
                                     : std::to_string(shown) + " light grey pixels show in the window";
}

// A PNG file read whole as 8-bit RGB; empty `error` when it was read.
struct PngFile {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::string error;

    explicit PngFile(const std::filesystem::path& path) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) {
            error = image.message;
            return;
        }
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
            error = image.message;
            rgb.clear();
            return;
        }
        width = int(image.width), height = int(image.height);
    }
    Rgb At(int x, int y) const {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return Rgb(rgb[at]) << 16 | Rgb(rgb[at + 1]) << 8 | Rgb(rgb[at + 2]);
    }
};

std::string Hex(Rgb colour) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4) text += kDigits[colour >> shift & 0xF];
    return text;
}

// What the rendered picture shows: empty when its centre is the white sphere lit (a neutral grey
// brighter than the background) and its corner the black background.
std::string SphereRendered(const PngFile& png) {
    if (!png.error.empty()) return "it cannot be read as a PNG: " + png.error;
    if (png.width < 16 || png.height < 16)
        return "it is only " + std::to_string(png.width) + " x " + std::to_string(png.height) + " pixels";
    const Rgb centre = png.At(png.width / 2, png.height / 2), corner = png.At(0, 0);
    const int r = int(centre >> 16), g = int(centre >> 8 & 0xFF), b = int(centre & 0xFF);
    const bool neutral = std::abs(r - g) <= 2 && std::abs(g - b) <= 2;
    if (corner != 0x000000) return "its corner is " + Hex(corner) + ", not the black background";
    if (!neutral || r < 0x20) return "its centre is " + Hex(centre) + ", not the white sphere lit";
    return {};
}

// A user on the main path: the program's menus, the scene's windows and its files.
class MainPathUser {
public:
    explicit MainPathUser(FlowRun& run) : fRun(run) {}

    // Opens `title`'s menu and answers its frame.
    Rect OpenMenu(const MenuTitle& title) {
        fRun.Click(title.at, "the " + std::string(title.name) + " menu's title");
        Rect menu;
        fRun.WaitFor(kMenuArea, std::string("the ") + title.name + " menu drawn below its title",
                     [&](const Picture& p) { return MenuShown(p, title, &menu); });
        return menu;
    }
    void WaitUntilClosed(const MenuTitle& title) {
        fRun.WaitFor(kMenuArea, std::string("the ") + title.name + " menu closed", [&](const Picture& p) {
            return MenuShown(p, title).empty() ? std::string("it is still open") : std::string();
        });
    }

    // Window > the scene's name: its hierarchy comes to the front; answers it.
    ActiveWindow ShowHierarchy(const ActiveWindow& view) {
        OpenMenu(kWindowMenu);
        for (int i = 0; i < kUpsToTheHierarchy; ++i) fRun.Type({XK_Up}, "Up in the Window menu");
        fRun.Type({XK_Return}, "Return on the scene's hierarchy in the Window menu");
        WaitUntilClosed(kWindowMenu);
        // The hierarchy is told apart from the 3D window by its caption.
        ActiveWindow hierarchy;
        fRun.WaitFor(kBelowMenuBar, "the hierarchy window in front", [&](const Picture& p) -> std::string {
            auto windows = p.FindActiveWindows(kBelowMenuBar);
            if (windows.size() != 1)
                return std::to_string(windows.size()) + " windows with an active caption show";
            if (windows[0].caption == view.caption && p.CountDifferences(fViewCaption, view.caption) == 0)
                return "the 3D window's caption still shows";
            hierarchy = windows[0];
            return {};
        });
        fRun.WaitForStill(hierarchy.frame);
        return hierarchy;
    }
    void KeepViewCaption(const Picture& look) { fViewCaption = look; }

    // The sphere's node in `hierarchy`: waits for its icon.
    void ExpectSphereNode(const ActiveWindow& hierarchy) {
        const Rect tree = Inside(hierarchy);
        fRun.WaitFor(tree, "the sphere's node in the hierarchy", [&](const Picture& p) -> std::string {
            const long icon = CountOf(p, kPrimitiveIconBlue, tree);
            return icon >= kPrimitiveIconPixels ? std::string()
                                                : std::to_string(icon) + " pixels of a primitive's icon show";
        });
    }

    // In a Save As dialog: the file name field (Alt+N selects it), `path`, Return; waits for the
    // dialog to go.
    void SaveAs(const ActiveWindow& dialog, const std::filesystem::path& path) {
        fRun.Type({XK_Alt_L, XK_n}, "Alt+N in the Save As dialog (the file name)");
        fRun.TypeText(path.string(), "the Save As dialog's file name");
        fRun.Type({XK_Return}, "Return in the Save As dialog");
        fRun.WaitFor(dialog.caption, "the Save As dialog gone", [&](const Picture& p) {
            return p.ShareOf(kActiveCaption, dialog.caption) < 0.5 ? std::string() : "it still shows";
        });
    }

    // Waits for `path` to exist and to have its size still for a moment.
    void WaitForFile(const std::filesystem::path& path) {
        std::uintmax_t last = std::uintmax_t(-1);
        fRun.WaitFor({0, 0, 1, 1}, "the file " + path.string() + " written",
                     [&](const Picture&) -> std::string {
                         std::error_code error;
                         const std::uintmax_t size = std::filesystem::file_size(path, error);
                         if (error) return "it does not exist";
                         const bool still = size > 0 && size == last;
                         last = size;
                         return still ? std::string() : "it is still being written";
                     });
    }

    // File > Exit; expects the program to end cleanly, with no question.
    void Exit() {
        const Rect menu = OpenMenu(kFileMenu);
        fRun.Click(Point{menu.left, menu.bottom} + kExitItemFromMenuBottomLeft, "Exit in the File menu");
        fRun.ExpectCleanExit();
    }

private:
    FlowRun& fRun;
    Picture fViewCaption;
};

void NewSceneSphereRenderSaveReopen(FlowRun& run) {
    const std::filesystem::path still = run.Home() / "sphere.png", scene = run.Home() / "sphere.tsc";
    MainPathUser user(run);

    // The new scene of the start screen: a sphere into it.
    const Picture start = run.Start();
    const ActiveWindow view = run.Front();
    user.KeepViewCaption(start);
    user.OpenMenu(kInsertMenu);
    for (int i = 0; i < kDownsToSphere; ++i) run.Type({XK_Down}, "Down in the Insert menu");
    run.Type({XK_Return}, "Return on Sphere");
    user.WaitUntilClosed(kInsertMenu);
    const ActiveWindow hierarchy = user.ShowHierarchy(view);
    user.ExpectSphereNode(hierarchy);

    // Render > Render: the result window shows the picture once the render has ended.
    const Rect render = user.OpenMenu(kRenderMenu);
    run.Click(Point{render.left, render.top} + kRenderItemFromMenuTopLeft, "Render in the Render menu");
    const ActiveWindow result =
        run.WaitForNewWindow({hierarchy.frame, view.frame}, "the render's result window");
    run.WaitFor(result.frame, "the rendered sphere in the result window",
                [&](const Picture& p) { return SphereDrawn(p, result); });
    run.WaitForStill(result.frame);

    // The result window's File > Save As, the type PNG, a name in the home folder.
    const Rect file = user.OpenMenu(kFileMenu);
    run.Click(Point{file.left, file.top} + kSaveAsItemFromMenuTopLeft, "Save As in the File menu");
    const ActiveWindow saveStill =
        run.WaitForNewWindow({hierarchy.frame, view.frame, result.frame}, "the Save As dialog");
    run.Click(Point{saveStill.caption.left, saveStill.caption.top} + kTypePopupFromCaption,
              "the Save As dialog's type popup");
    run.WaitForStill(kBelowMenuBar);
    for (int i = 0; i < kDownsFromBmpToPng; ++i) run.Type({XK_Down}, "Down in the list of types");
    run.Type({XK_Return}, "Return on PNG in the list of types");
    run.WaitForStill(saveStill.frame);
    user.SaveAs(saveStill, still);
    user.WaitForFile(still);
    if (std::string problem = SphereRendered(PngFile(still)); !problem.empty())
        run.Fail("expected the rendered sphere in " + still.string() + ", but " + problem);

    // The scene saved from its hierarchy: File > Save As, a name in the home folder.
    run.Click(Point{hierarchy.caption.right, hierarchy.caption.top} + Point{-120, 8},
              "the hierarchy's caption");
    run.WaitFor(kBelowMenuBar, "the hierarchy active again", [&](const Picture& p) -> std::string {
        auto windows = p.FindActiveWindows(kBelowMenuBar);
        return windows.size() == 1 && windows[0].frame == hierarchy.frame ? std::string()
                                                                          : "it is not the one active window";
    });
    const Rect fileAgain = user.OpenMenu(kFileMenu);
    run.Click(Point{fileAgain.left, fileAgain.top} + kSaveAsItemFromMenuTopLeft, "Save As in the File menu");
    const ActiveWindow saveScene =
        run.WaitForNewWindow({hierarchy.frame, view.frame, result.frame}, "the Save As dialog");
    user.SaveAs(saveScene, scene);
    user.WaitForFile(scene);

    // Quit: nothing is left unsaved, so no question.
    user.Exit();

    // Again, and the scene opened from the recent files: the sphere in its 3D window and in its
    // hierarchy.
    run.Restart();
    const ActiveWindow newView = run.Front();
    // The floating browser stands over the lower right part of the 3D view.
    const Picture again = CloseTheBrowser(run);
    if (SphereDrawn(again, newView).empty()) run.Fail("expected the new scene's 3D window without a sphere");
    const Rect recent = user.OpenMenu(kFileMenu);
    run.Click(Point{recent.left, recent.bottom} + kFirstRecentFileFromMenuBottomLeft,
              "the first recent file in the File menu");
    user.WaitUntilClosed(kFileMenu);
    ActiveWindow opened;
    const Picture shown =
        run.WaitFor(kBelowMenuBar, "the opened scene's 3D window showing the sphere",
                    [&](const Picture& p) -> std::string {
                        auto windows = p.FindActiveWindows(kBelowMenuBar);
                        if (windows.size() != 1)
                            return std::to_string(windows.size()) + " windows with an active caption show";
                        opened = windows[0];
                        return SphereDrawn(p, opened);
                    });
    user.KeepViewCaption(shown);
    const ActiveWindow openedHierarchy = user.ShowHierarchy(opened);
    user.ExpectSphereNode(openedHierarchy);

    // The clean exit.
    user.Exit();
}

const Flow kFlows[] = {
    {"NewSceneSphereRenderSaveReopen", NewSceneSphereRenderSaveReopen, true},
};

USERPATH_FLOWS(MainPath, kFlows);

} // namespace MainPathFlowsFile
