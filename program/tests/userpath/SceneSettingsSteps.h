// program/tests/userpath/SceneSettingsSteps.h: the steps of the flows that use the new scene's
// settings: Render > Scene Settings..., a click that changes the window and the wait for it, the
// movie format list of the Output page, Render > Render; and the reading of what the render
// wrote (the files of a folder, a file's name quoted for another program).
#pragma once

#include "program/tests/userpath/FlowRun.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace userpath {

constexpr MenuTitle kRenderMenu{"Render", {222, 27}};
constexpr Point kRenderItem{235, 49};        // Render > Render
constexpr Point kSceneSettingsItem{261, 91}; // Render > Scene Settings...
// In the Scene Settings window, from its caption's top-left: the Output tab, the Movie radio
// button and the movie format list's pop-up; the list opens below the pop-up, one row per format
// from kFirstFormatRow on, kFormatRowHeight apart.
constexpr Point kOutputTab{93, 29};
constexpr Point kMovieRadio{126, 371};
constexpr Point kMovieFormatPopup{104, 394};
constexpr int kFormatColumn = 72;
constexpr int kFirstFormatRow = 414;
constexpr int kFormatRowHeight = 15;
// The formats in the list's order: the AVI movie, the numbered BMP, JPEG, PNG, Targa and TIFF
// files, the animated GIF file.
constexpr int kFormatCount = 7;
constexpr int kAVIRow = 0, kNumberedPNGRow = 3, kAnimatedGIFRow = 6;
// The movie: the new scene's frame in pixels and the frames of its two seconds at six a second.
constexpr int kMovieWidth = 216, kMovieHeight = 144, kMovieFrames = 12;

// `path` quoted for the shell.
inline std::string Quoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The files of `folder` whose extension is `extension` (with its dot), sorted by name.
inline std::vector<std::filesystem::path> FilesWith(const std::filesystem::path& folder,
                                                    const std::string& extension) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Chooses the item at `item` of the Render menu.
inline void ChooseFromRenderMenu(FlowRun& run, Point item, const std::string& what) {
    run.Click(kRenderMenu.at, "the Render menu's title");
    run.WaitFor(kMenuArea, "the Render menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kRenderMenu); });
    run.Click(item, what + " in the Render menu");
}

// Render > Scene Settings...: the settings window.
inline ActiveWindow OpenSceneSettings(FlowRun& run) {
    ChooseFromRenderMenu(run, kSceneSettingsItem, "Scene Settings...");
    return run.WaitForNewWindow({run.Front().frame}, "the Scene Settings window");
}

// Clicks `at` and waits until `changing` shows something else, then until the window is still:
// each step changes what the window shows, and the user waits for it before the next.
inline void ClickAndWaitForChange(FlowRun& run, const ActiveWindow& window, Point at, const std::string& what,
                                  Rect changing, const std::string& expected) {
    const Picture before = run.WaitForStill(window.frame);
    run.Click(at, what);
    run.WaitFor(changing, expected, [&](const Picture& p) -> std::string {
        return p.CountDifferences(before, changing) > 0 ? std::string() : "it still shows what it showed";
    });
    run.WaitForStill(window.frame);
}

// The place of the movie format list below its pop-up in `settings`.
inline Rect MovieFormatList(const ActiveWindow& settings) {
    const Point corner{settings.caption.left, settings.caption.top};
    return {corner.x + kFormatColumn - 40, corner.y + kFirstFormatRow - 4, corner.x + kFormatColumn + 40,
            corner.y + kFirstFormatRow + kFormatCount * kFormatRowHeight - 8};
}

// The Output page of `settings`, Movie, the movie format list opened, and a click on its row
// `row`.
inline void ClickMovieFormat(FlowRun& run, const ActiveWindow& settings, int row) {
    const Point corner{settings.caption.left, settings.caption.top};
    const Rect page{settings.frame.left, corner.y + kOutputTab.y + 20, settings.frame.right, settings.frame.bottom};
    ClickAndWaitForChange(run, settings, corner + kOutputTab, "the Output tab of the Scene Settings window", page,
                          "the Output page shown");
    const Rect popup{corner.x + 4, corner.y + kMovieFormatPopup.y - 8, corner.x + kMovieFormatPopup.x + 90,
                     corner.y + kMovieFormatPopup.y + 8};
    ClickAndWaitForChange(run, settings, corner + kMovieRadio, "Movie on the Output page", popup,
                          "the movie format shown in place of the image format");
    run.Click(corner + kMovieFormatPopup, "the movie format pop-up");
    // The list hangs below the pop-up, white, with a row for each format.
    const Rect list = MovieFormatList(settings);
    run.WaitFor(list, "the movie format list open with its " + std::to_string(kFormatCount) + " formats",
                [&](const Picture& p) -> std::string {
                    const double white = p.ShareOf(0xFFFFFF, list);
                    return white >= 0.5 ? std::string() : "the list's place is " + Percent(white) + " white";
                });
    run.Click(corner + Point{kFormatColumn, kFirstFormatRow + row * kFormatRowHeight},
              "format " + std::to_string(row + 1) + " of the movie format list");
}

} // namespace userpath
