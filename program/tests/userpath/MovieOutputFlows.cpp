// program/tests/userpath/MovieOutputFlows.cpp: the movie a render writes is the one the user
// chose. In the new scene's settings (Render > Scene Settings..., the Output page) the user makes
// a movie, opens the movie format list (the image module's formats: the AVI movie, the numbered
// files of each image format that writes colour, the animated GIF file), chooses one, and renders
// the animation from the Render menu. The movie of the scene's two seconds at six frames a second
// goes to the program's scratch folder, named after the result: ffprobe reads the AVI's twelve
// frames, PIL the animated GIF's.
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace MovieOutputFlowsFile {

using namespace userpath;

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
constexpr int kAVIRow = 0, kAnimatedGIFRow = 6;
// The movie: the new scene's frame in pixels and the frames of its two seconds at six a second.
constexpr int kWidth = 216, kHeight = 144, kFrames = 12;

// The output of a command; nothing when it cannot run or fails.
std::optional<std::string> Output(const std::string& command) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::uintmax_t SizeOf(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// The files of `folder` whose extension is `extension` (with its dot).
std::vector<std::filesystem::path> FilesWith(const std::filesystem::path& folder, const std::string& extension) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    return files;
}

// Render > Scene Settings..., the Output page, Movie, the movie format of row `row` of the list;
// then Render > Render.
void RenderTheMovieOfFormat(FlowRun& run, int row) {
    run.Click(kRenderMenu.at, "the Render menu's title");
    run.WaitFor(kMenuArea, "the Render menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kRenderMenu); });
    run.Click(kSceneSettingsItem, "Scene Settings... in the Render menu");
    const ActiveWindow settings = run.WaitForNewWindow({run.Front().frame}, "the Scene Settings window");
    const Point corner{settings.caption.left, settings.caption.top};
    // Each step changes what the window shows: the user waits for it before the next.
    const auto clickAndWaitForChange = [&](Point at, const std::string& what, Rect changing,
                                           const std::string& expected) {
        const Picture before = run.WaitForStill(settings.frame);
        run.Click(at, what);
        run.WaitFor(changing, expected, [&](const Picture& p) -> std::string {
            return p.CountDifferences(before, changing) > 0 ? std::string() : "it still shows what it showed";
        });
        run.WaitForStill(settings.frame);
    };
    const Rect page{settings.frame.left, corner.y + kOutputTab.y + 20, settings.frame.right, settings.frame.bottom};
    clickAndWaitForChange(corner + kOutputTab, "the Output tab of the Scene Settings window", page,
                          "the Output page shown");
    const Rect popup{corner.x + 4, corner.y + kMovieFormatPopup.y - 8, corner.x + kMovieFormatPopup.x + 90,
                     corner.y + kMovieFormatPopup.y + 8};
    clickAndWaitForChange(corner + kMovieRadio, "Movie on the Output page", popup,
                          "the movie format shown in place of the image format");
    run.Click(corner + kMovieFormatPopup, "the movie format pop-up");
    // The list hangs below the pop-up, white, with a row for each format.
    const Rect list{corner.x + kFormatColumn - 40, corner.y + kFirstFormatRow - 4, corner.x + kFormatColumn + 40,
                    corner.y + kFirstFormatRow + kFormatCount * kFormatRowHeight - 8};
    run.WaitFor(list, "the movie format list open with its " + std::to_string(kFormatCount) + " formats",
                [&](const Picture& p) -> std::string {
                    const double white = p.ShareOf(0xFFFFFF, list);
                    return white >= 0.5 ? std::string() : "the list's place is " + Percent(white) + " white";
                });
    run.Click(corner + Point{kFormatColumn, kFirstFormatRow + row * kFormatRowHeight},
              "format " + std::to_string(row + 1) + " of the movie format list");
    run.WaitFor(list, "the movie format list closed", [&](const Picture& p) -> std::string {
        const double white = p.ShareOf(0xFFFFFF, list);
        return white < 0.5 ? std::string() : "the list's place is " + Percent(white) + " white";
    });
    run.WaitForStill(settings.frame);
    run.Click(kRenderMenu.at, "the Render menu's title");
    run.WaitFor(kMenuArea, "the Render menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kRenderMenu); });
    run.Click(kRenderItem, "Render in the Render menu");
}

// Waits until the scratch folder holds one file of `extension` that no longer grows; answers it.
std::filesystem::path WaitForTheMovie(FlowRun& run, const std::string& extension) {
    const std::filesystem::path folder = run.TempFolder();
    std::uintmax_t lastSize = 0;
    auto settledSince = std::chrono::steady_clock::now();
    const auto deadline = std::chrono::steady_clock::now() + 4 * kPatience;
    for (;;) {
        run.ExpectRunning("while the animation renders");
        const std::vector<std::filesystem::path> movies = FilesWith(folder, extension);
        const std::uintmax_t size = movies.size() == 1 ? SizeOf(movies[0]) : 0;
        const auto now = std::chrono::steady_clock::now();
        if (size != lastSize) {
            lastSize = size;
            settledSince = now;
        } else if (size > 0 && now - settledSince >= 2 * kStillTime) {
            return movies[0];
        }
        if (now >= deadline) {
            std::string found;
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error))
                found += " " + entry.path().filename().string() + " (" + std::to_string(SizeOf(entry.path())) +
                         " bytes)";
            run.Fail("expected one movie file " + extension + " in the scratch folder " + folder.string() +
                     ", but it holds" + found);
        }
        std::this_thread::sleep_for(kPoll);
    }
}

void AnAVIMovieIsWrittenAsChosen(FlowRun& run) {
    run.Start();
    RenderTheMovieOfFormat(run, kAVIRow);
    const std::filesystem::path movie = WaitForTheMovie(run, ".avi");
    const std::optional<std::string> probe =
        Output("/usr/bin/ffprobe -v error -count_frames -select_streams v:0 -show_entries "
               "stream=width,height,nb_read_frames -of csv=p=0 " +
               Quoted(movie));
    const std::string expected =
        std::to_string(kWidth) + "," + std::to_string(kHeight) + "," + std::to_string(kFrames) + "\n";
    if (!probe || *probe != expected)
        run.Fail("expected ffprobe to read " + movie.string() + " as " + std::to_string(kFrames) + " frames of " +
                 std::to_string(kWidth) + " x " + std::to_string(kHeight) + " (\"" + expected.substr(0, expected.size() - 1) +
                 "\"), but it answered " + (probe ? "\"" + *probe + "\"" : std::string("nothing")));
}

void AnAnimatedGIFIsWrittenAsChosen(FlowRun& run) {
    run.Start();
    RenderTheMovieOfFormat(run, kAnimatedGIFRow);
    const std::filesystem::path movie = WaitForTheMovie(run, ".gif");
    const std::optional<std::string> frames =
        Output("/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
               "print(im.format, im.size[0], im.size[1], im.n_frames)\" " +
               Quoted(movie));
    const std::string expected =
        "GIF " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " " + std::to_string(kFrames) + "\n";
    if (!frames || *frames != expected)
        run.Fail("expected PIL to read " + movie.string() + " as \"" + expected.substr(0, expected.size() - 1) +
                 "\", but it answered " + (frames ? "\"" + *frames + "\"" : std::string("nothing")));
}

const Flow kFlows[] = {
    {"AnAVIMovieIsWrittenAsChosen", AnAVIMovieIsWrittenAsChosen},
    {"AnAnimatedGIFIsWrittenAsChosen", AnAnimatedGIFIsWrittenAsChosen},
};

USERPATH_FLOWS(MovieOutput, kFlows);

} // namespace MovieOutputFlowsFile
