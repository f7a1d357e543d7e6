// program/tests/userpath/BrowserFlows.cpp: adding lights, cameras and library items to the new
// scene. The tools' column beside the 3D window holds the new spot light and new camera tools,
// each showing its icon; dragging with them in the 3D view adds a light and a camera. The browser
// opens with the program: a floating window at the lower right that shows the starter library the
// program ships; each clicked tab stands up in front of the others, and the objects, lights and
// cameras pages list their files. It stands over the 3D window's lower right part and stays in
// front when the 3D window is clicked, and a light dragged out of its lights page into the 3D view
// joins the scene. What each flow added is read back from the scene file that File > Save (Ctrl+S) writes.
#include "program/tests/userpath/BrowserWindow.h"
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace BrowserFlowsFile {

using namespace userpath;

// The tools' column along the left edge of the main window: buttons 21 pixels high, the select
// tool first, then (after a gap) the new spot light and the new camera.
constexpr Point kSpotLightTool{11, 96};
constexpr Point kCameraTool{11, 117};
constexpr Rect kToolFace{-7, -7, 8, 7}; // inside a button, around its middle, clear of the bevel

// Where the tools draw in the 3D window of the new scene: on its floor, well apart.
constexpr Point kLightFrom{640, 650}, kLightTo{680, 680};
constexpr Point kCameraFrom{760, 560}, kCameraTo{790, 580};
// A place in the 3D view that the browser leaves free.
constexpr Point kDropPoint{700, 450};

// The browser window, from its frame's top-left corner: the visible tabs (left and right edge of
// each), the row of the current tab's top line (the others' top lines lie two rows lower), and
// the file list's cells of the first family (two columns of 56 x 51 pixels).
struct TabPlace {
    const char* name;
    int left, right;
    int items; ///< the starter library's files on the page; -1: not looked at
};
constexpr TabPlace kTabs[] = {{"Objects", 8, 73, 1},
                              {"Lights", 74, 130, 3},
                              {"Cameras", 131, 205, 2},
                              {"Shaders", 206, 275, -1},
                              {"Deformers", 276, 359, -1}};
constexpr int kTabTopRow = 33;
constexpr int kTabClickRow = 43;
constexpr Point kFirstCell{8, 80};
constexpr int kCellWidth = 56, kCellHeight = 51, kColumnsPerFamily = 2, kRowsLookedAt = 3;
constexpr Rgb kHighlight = 0xFFFFFF;

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// How many nodes of the kind of token block `key` ("li" lights, "ca" cameras) the scene text
/// holds: blocks that open a line.
int CountBlocks(const std::string& scene, const std::string& key) {
    const std::regex block("(^|\n)[ \t]*" + key + " \\{");
    return int(
        std::distance(std::sregex_iterator(scene.begin(), scene.end(), block), std::sregex_iterator()));
}

/// File > Save (Ctrl+S) of the new scene, under `path` typed into the Save dialog; waits for the
/// file and answers its text. `others` are the windows on the screen before the dialog.
std::string SaveScene(FlowRun& run, const std::filesystem::path& path, const std::vector<Rect>& others) {
    run.Type({XK_Control_L, XK_s}, "Ctrl+S");
    run.WaitForNewWindow(others, "the Save dialog");
    run.TypeText(path.string(), "the Save dialog's file name");
    run.Type({XK_Return}, "Enter in the Save dialog");
    std::string text;
    run.WaitFor(kBelowMenuBar, "the scene saved as " + path.string(), [&](const Picture&) -> std::string {
        text = Bytes(path);
        return text.find("sc {") != std::string::npos ? std::string() : "the file holds no scene yet";
    });
    return text;
}

/// What the tool button around `at` shows: empty when its face holds a picture.
std::string ShowsIcon(const Picture& p, Point at) {
    const Rect face = kToolFace.Offset(at);
    const double plain = p.ShareOf(kFace, face);
    return plain < 0.8 ? std::string()
                       : "the button at " + ToString(at) + " is " + Percent(plain) + " plain face";
}

// The spot light and camera tools show their icons; a drag with each in the 3D view adds a light
// and a camera to the new scene, which holds one of each before.
void TheLightAndCameraToolsAddALightAndACamera(FlowRun& run) {
    const Picture start = run.Start();
    for (const Point tool : {kSpotLightTool, kCameraTool})
        if (std::string seen = ShowsIcon(start, tool); !seen.empty())
            run.Fail("expected the new spot light and new camera tools to show their icons, but " + seen);
    const struct {
        Point tool, from, to;
        const char* name;
    } kDrawn[] = {{kSpotLightTool, kLightFrom, kLightTo, "new spot light"},
                  {kCameraTool, kCameraFrom, kCameraTo, "new camera"}};
    for (const auto& drawn : kDrawn) {
        const Rect face = kToolFace.Offset(drawn.tool);
        const Picture before = run.WaitForStill(face);
        run.Click(drawn.tool, std::string("the ") + drawn.name + " tool");
        // The chosen tool's button shows pressed.
        run.WaitFor(face, std::string("the ") + drawn.name + " tool chosen", [&](const Picture& p) {
            return p.CountDifferences(before, face) > 0 ? std::string() : "its button looks as before";
        });
        run.WaitForStill(kBelowMenuBar);
        run.Drag(drawn.from, drawn.to, std::string("the ") + drawn.name + " tool in the 3D view");
        // Once drawn, the arrow is the tool again: the button no longer shows pressed.
        run.WaitFor(face, std::string("the ") + drawn.name + " drawn", [&](const Picture& p) {
            return p.CountDifferences(before, face) == 0 ? std::string() : "its button still shows pressed";
        });
    }

    const std::string scene = SaveScene(run, run.Home() / "tools.tsc", {run.Front().frame});
    const int lights = CountBlocks(scene, "li"), cameras = CountBlocks(scene, "ca");
    if (lights != 2 || cameras != 2)
        run.Fail("expected the saved scene to hold two lights and two cameras (the new scene's and the drawn "
                 "ones), but it holds " +
                 std::to_string(lights) + " lights and " + std::to_string(cameras) + " cameras");
}

/// What the browser's tab strip shows: empty when `current` stands up and the other visible tabs
/// do not.
std::string TabStandsUp(const Picture& p, const Rect& browser, const TabPlace& current) {
    std::string wrong;
    for (const TabPlace& tab : kTabs) {
        const Point top{browser.left + (tab.left + tab.right) / 2, browser.top + kTabTopRow};
        const bool up = p.At(top) == kHighlight;
        if (up != (&tab == &current))
            wrong += std::string(", ") + tab.name + (up ? " stands up" : " does not stand up");
    }
    return wrong.empty() ? std::string() : "of the tabs" + wrong.substr(1);
}

/// How many cells of the first family of the file list show a file (an icon on the white list).
int ShownItems(const Picture& p, const Rect& browser) {
    int shown = 0;
    for (int row = 0; row < kRowsLookedAt; ++row)
        for (int column = 0; column < kColumnsPerFamily; ++column) {
            const Rect cell{browser.left + kFirstCell.x + column * kCellWidth + 4,
                            browser.top + kFirstCell.y + row * kCellHeight + 4,
                            browser.left + kFirstCell.x + (column + 1) * kCellWidth - 4,
                            browser.top + kFirstCell.y + (row + 1) * kCellHeight - 4};
            shown += p.ShareOf(0xFFFFFF, cell) < 0.95;
        }
    return shown;
}

/// Clicks the tab `tab` of the browser at `browser` and waits until it stands up with its files.
void ShowTab(FlowRun& run, const Rect& browser, const TabPlace& tab) {
    run.Click({browser.left + (tab.left + tab.right) / 2, browser.top + kTabClickRow},
              std::string("the browser's tab ") + tab.name);
    run.WaitFor(browser, std::string("the tab ") + tab.name + " in front with its page's files",
                [&](const Picture& p) -> std::string {
                    if (std::string seen = TabStandsUp(p, browser, tab); !seen.empty()) return seen;
                    const int items = ShownItems(p, browser);
                    if (tab.items >= 0 && items != tab.items)
                        return "the page shows " + std::to_string(items) + " files, not " +
                               std::to_string(tab.items);
                    return {};
                });
}

// The browser floats on the start screen, open on its first tab, which lists the starter
// library's scene; each clicked tab stands up in front of the others, and the objects, lights and
// cameras pages list the starter library's files.
void EachBrowserTabShowsItselfSelectedAndTheLibrary(FlowRun& run) {
    run.Start();
    const Rect browser = WaitForBrowser(run, "the floating browser on the start screen");
    run.WaitFor(browser, "the browser's first tab in front with its files",
                [&](const Picture& p) -> std::string {
                    if (std::string seen = TabStandsUp(p, browser, kTabs[0]); !seen.empty()) return seen;
                    const int items = ShownItems(p, browser);
                    return items == kTabs[0].items ? std::string()
                                                   : "the page shows " + std::to_string(items) + " files";
                });
    for (const TabPlace& tab : kTabs)
        if (&tab != &kTabs[0]) ShowTab(run, browser, tab);
}

// The browser floats: standing over the 3D window, it stays in front of it when the 3D window is
// clicked, and the first file of its lights page, the starter library's distant light, dragged
// into the 3D view joins the scene under its name.
void TheFloatingBrowsersLightDraggedIntoTheViewJoinsTheScene(FlowRun& run) {
    run.Start();
    const Rect browser = WaitForBrowser(run, "the floating browser on the start screen");
    const Rect view = run.Front().frame;
    if (Intersection(browser, view).IsEmpty())
        run.Fail("expected the browser " + ToString(browser) + " to stand over the 3D window " +
                 ToString(view));

    const TabPlace& lights = kTabs[1];
    ShowTab(run, browser, lights);
    // Once a click in the browser has shown its lights page, the 3D window clicked: it is active, and
    // the browser still stands in front of it, unchanged.
    const Picture before = run.WaitForStill(browser);
    run.Click({run.Front().caption.left + 200, run.Front().caption.top + 8}, "the 3D window's caption");
    run.ExpectKept(browser, "the browser in front of the clicked 3D window", [&](const Picture& p) {
        const long differ = p.CountDifferences(before, browser);
        return differ == 0 ? std::string() : std::to_string(differ) + " pixels of the browser changed";
    });
    run.WaitFor(kBelowMenuBar, "the 3D window the one active window", [&](const Picture& p) {
        ActiveWindow front;
        return FindFront(p, front) && front.frame == view ? std::string() : "another window is active";
    });

    if (browser.Contains(kDropPoint) || !view.Contains(kDropPoint))
        run.Fail("expected the drop point " + ToString(kDropPoint) +
                 " in the 3D window, clear of the browser");
    const Point item{browser.left + kFirstCell.x + kCellWidth / 2, browser.top + kFirstCell.y + 20};
    run.Drag(item, kDropPoint, "the first light of the browser into the 3D view");
    run.WaitForStill(kBelowMenuBar);
    const std::string scene = SaveScene(run, run.Home() / "dropped.tsc", {view});
    if (CountBlocks(scene, "li") != 2 || scene.find("nm \"Distant Light\"") == std::string::npos)
        run.Fail(
            "expected the saved scene to hold the new scene's light and the library's \"Distant Light\", but "
            "it holds " +
            std::to_string(CountBlocks(scene, "li")) + " lights" +
            (scene.find("Distant Light") == std::string::npos ? ", none of that name" : ""));
}

const Flow kFlows[] = {
    {"TheLightAndCameraToolsAddALightAndACamera", TheLightAndCameraToolsAddALightAndACamera},
    {"EachBrowserTabShowsItselfSelectedAndTheLibrary", EachBrowserTabShowsItselfSelectedAndTheLibrary},
    {"TheFloatingBrowsersLightDraggedIntoTheViewJoinsTheScene",
     TheFloatingBrowsersLightDraggedIntoTheViewJoinsTheScene},
};

USERPATH_FLOWS(Browser, kFlows);

} // namespace BrowserFlowsFile
