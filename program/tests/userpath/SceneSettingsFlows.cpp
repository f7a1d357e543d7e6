// program/tests/userpath/SceneSettingsFlows.cpp: the new scene's settings as a user meets them.
// Numbered PNG files as the movie format: choosing them poses the naming dialog, whose preview
// names PNG files; OK accepts it once (PNG has no options to ask for again), and the animation
// rendered from the Render menu leaves one readable PNG file per frame in the program's scratch
// folder. Each page of the window, reached from the page before it, looks as its reference
// picture in golden/ (TESSERA_UPDATE_GOLDENS=1 writes them anew): nothing of another page stays
// drawn on it.
#include "program/tests/userpath/FlowRun.h"
#include "program/tests/userpath/SceneSettingsSteps.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace SceneSettingsFlowsFile {

using namespace userpath;

// The reference pictures, beside this file.
std::filesystem::path GoldenFolder() {
    return std::filesystem::path(__FILE__).parent_path() / "golden";
}

// The pixels of the PNG file at `path` (RGB, row by row) and its size; nothing when it cannot be
// read.
std::optional<Picture> ReadPng(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    std::vector<Rgb> pixels(size_t(image.width) * image.height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = Rgb(rgb[3 * i]) << 16 | Rgb(rgb[3 * i + 1]) << 8 | Rgb(rgb[3 * i + 2]);
    return Picture(Rect{0, 0, int(image.width), int(image.height)}, std::move(pixels));
}

// The part `area` of `picture`, as a picture of its own from (0, 0).
Picture Cut(const Picture& picture, Rect area) {
    std::vector<Rgb> pixels;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) pixels.push_back(picture.At({x, y}));
    return Picture(Rect{0, 0, area.Width(), area.Height()}, std::move(pixels));
}

// Waits until `area` of the screen looks as the reference picture `name`; with
// TESSERA_UPDATE_GOLDENS=1 writes it, once still, as the reference instead. The last picture seen
// that differs is written beside the failure screenshots as "<name>-seen.png".
void ExpectLikeGolden(FlowRun& run, Rect area, const std::string& name) {
    const std::filesystem::path golden = GoldenFolder() / name;
    if (const char* update = std::getenv("TESSERA_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        std::this_thread::sleep_for(kStillTime);
        std::filesystem::create_directories(GoldenFolder());
        const std::string error = Cut(run.WaitForStill(area), area).WritePng(golden.string());
        if (!error.empty()) run.Fail("cannot write " + golden.string() + ": " + error);
        return;
    }
    const std::optional<Picture> expected = ReadPng(golden);
    if (!expected) run.Fail("cannot read the reference picture " + golden.string());
    const std::filesystem::path written = std::filesystem::path(TESSERA_USERPATH_FOLDER) / (name + "-seen.png");
    run.WaitFor(area, "the window to look as " + golden.string(), [&](const Picture& p) -> std::string {
        const Picture seen = Cut(p, area);
        if (!(expected->Bounds() == seen.Bounds())) {
            (void)seen.WritePng(written.string());
            return "the reference is " + ToString(expected->Bounds()) + " and the window's place " +
                   ToString(seen.Bounds());
        }
        const long differ = seen.CountDifferences(*expected, seen.Bounds());
        if (differ == 0) return {};
        (void)seen.WritePng(written.string());
        return std::to_string(differ) + " pixels differ (seen: " + written.string() + ")";
    });
}

void EachSettingsPageLooksAsItsReference(FlowRun& run) {
    run.Start();
    const ActiveWindow settings = OpenSceneSettings(run);
    const Point corner{settings.caption.left, settings.caption.top};
    // The pages' place, below the tab strip.
    const Rect page{settings.frame.left, corner.y + kOutputTab.y + 12, settings.frame.right, settings.frame.bottom};
    struct Tab {
        const char* name;
        Point at; // from the caption's top-left
    };
    // From the renderer page the window opens on, each page in turn and back to the first.
    const Tab tabs[] = {{"Output", {93, 29}},  {"Filters", {143, 29}},   {"Effects", {193, 29}},
                        {"SceneData", {252, 29}}, {"Renderer", {39, 29}}};
    for (const Tab& tab : tabs) {
        ClickAndWaitForChange(run, settings, corner + tab.at, std::string("the ") + tab.name + " tab", page,
                              std::string("the ") + tab.name + " page shown");
        ExpectLikeGolden(run, page, std::string("SceneSettings") + tab.name + ".png");
    }
}

void NumberedPNGFilesAreWrittenAsChosen(FlowRun& run) {
    run.Start();
    const ActiveWindow settings = OpenSceneSettings(run);
    ClickMovieFormat(run, settings, kNumberedPNGRow);
    // The naming dialog: its OK is the default button.
    const ActiveWindow naming = run.WaitForNewWindow({settings.frame}, "the naming dialog of the numbered files");
    run.Type({XK_Return}, "Enter in the naming dialog");
    // Back in the settings, with no alert asking for the options again.
    run.WaitFor(kBelowMenuBar, "the Scene Settings window active again", [&](const Picture& p) -> std::string {
        const std::vector<ActiveWindow> active = p.FindActiveWindows(kBelowMenuBar);
        if (active.size() == 1 && active[0].frame == settings.frame) return {};
        if (!active.empty() && !(active[0].frame == naming.frame))
            return "another window is active: " + ToString(active[0].frame) + " (an alert?)";
        return "the naming dialog is still active";
    });
    run.WaitForStill(settings.frame);
    run.ExpectKept(kBelowMenuBar, "the Scene Settings window still active, no alert over it",
                   [&](const Picture& p) -> std::string {
                       const std::vector<ActiveWindow> active = p.FindActiveWindows(kBelowMenuBar);
                       return active.size() == 1 && active[0].frame == settings.frame
                                  ? std::string()
                                  : "another window is active over the settings";
                   });
    ChooseFromRenderMenu(run, kRenderItem, "Render");

    // One file a frame, each written whole: wait until all are there and none grows.
    const std::filesystem::path folder = run.TempFolder();
    const auto deadline = std::chrono::steady_clock::now() + 4 * kPatience;
    std::vector<std::filesystem::path> files;
    for (;;) {
        run.ExpectRunning("while the animation renders");
        files = FilesWith(folder, ".png");
        if (int(files.size()) == kMovieFrames) {
            std::this_thread::sleep_for(2 * kStillTime);
            if (FilesWith(folder, ".png") == files) break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            run.Fail("expected " + std::to_string(kMovieFrames) + " numbered PNG files in " + folder.string() +
                     ", but it holds " + std::to_string(files.size()));
        std::this_thread::sleep_for(kPoll);
    }
    // Numbered one after the other from 001, and every one a PNG of the scene's frame.
    for (int i = 0; i < kMovieFrames; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", i + 1);
        const std::string stem = files[size_t(i)].stem().string();
        if (stem.size() < 3 || stem.substr(stem.size() - 3) != number)
            run.Fail("expected file " + std::to_string(i + 1) + " to end in " + number + ", but it is " +
                     files[size_t(i)].filename().string());
        const std::optional<std::string> read =
            Output("/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                   "im.load(); print(im.format, im.size[0], im.size[1])\" " +
                   Quoted(files[size_t(i)]));
        const std::string expected = "PNG " + std::to_string(kMovieWidth) + " " + std::to_string(kMovieHeight) + "\n";
        if (!read || *read != expected)
            run.Fail("expected PIL to read " + files[size_t(i)].string() + " as \"" +
                     expected.substr(0, expected.size() - 1) + "\", but it answered " +
                     (read ? "\"" + *read + "\"" : std::string("nothing")));
    }
}

const Flow kFlows[] = {
    {"NumberedPNGFilesAreWrittenAsChosen", NumberedPNGFilesAreWrittenAsChosen},
    {"EachSettingsPageLooksAsItsReference", EachSettingsPageLooksAsItsReference},
};

USERPATH_FLOWS(SceneSettings, kFlows);

} // namespace SceneSettingsFlowsFile
