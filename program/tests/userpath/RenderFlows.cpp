// program/tests/userpath/RenderFlows.cpp: rendering as a user meets it today. A scene file added
// to the render queue and launched is rendered into a still beside it, named after the scene
// with the extension of the image type the scene's settings ask for; a scene whose settings ask
// for a movie named after the document gets the movie beside it, named after it with the movie
// format's extension, and the scene file stays as it was.
//
// NOTE: Render > Render over the new scene's 3D window and its result window are checked on the
// virtual screen by the program's screen test (ProgramRenderScreenTest.cpp).
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

namespace RenderFlowsFile {

using namespace userpath;

constexpr MenuTitle kRenderMenu{"Render", {222, 27}};
constexpr Point kRenderQueueItem{260, 157}; // Render > Render Queue
// In the Render Queue window, from its frame's bottom-left: Add... and Launch.
constexpr Point kAddFromBottomLeft{44, -30};
constexpr Point kLaunchFromBottomLeft{364, -30};
// The Launch button's caption, around its middle: black once the button is enabled.
constexpr Rect kLaunchCaption{-18, -5, 18, 5};
// In the File Selector, from its frame's top-left: the first file of its list; from its top-right:
// Add and Close.
constexpr Point kFirstFileFromTopLeft{44, 80};
constexpr Rect kSelectedFiles{15, 254, 340, 320}; // the Selected Files list, from the top-left
constexpr Point kAddFromTopRight{-62, 247};
constexpr Point kCloseFromTopRight{-62, 43};

// The smallest scene file the program reads: a header and an empty scene, whose render settings
// are the defaults (a still named after the scene, 'BMP').
void WriteEmptyScene(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << "3DC {\r\n vs \"5.0\"\r\n}\r\nsc {\r\n}\r\n";
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// A scene file whose render settings make a movie of its two seconds at two frames a second,
// written by the AVI writer ('AVI' and a zero byte) and named after the document; the scene is
// empty (the job gives it its default camera).
const std::string kMovieScene = "3DC {\r\n vs \"5.0\"\r\n RSet {\r\n  oopt 1\r\n  movi 1\r\n"
                                "  anim {\r\n   FSec 2\r\n   MOVW 1096173824\r\n  }\r\n }\r\n}\r\n"
                                "sc {\r\n}\r\n";

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uintmax_t SizeOf(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// Render > Render Queue, Add... the first file of the home folder (the scene), Close, Launch.
void QueueAndLaunchTheFirstFile(FlowRun& run) {
    run.Click(kRenderMenu.at, "the Render menu's title");
    run.WaitFor(kMenuArea, "the Render menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kRenderMenu); });
    run.Click(kRenderQueueItem, "Render Queue in the Render menu");
    const ActiveWindow queue = run.WaitForNewWindow({run.Front().frame}, "the Batch Queue window");
    const Point bottomLeft{queue.frame.left, queue.frame.bottom};
    run.Click(bottomLeft + kAddFromBottomLeft, "Add... in the Batch Queue window");
    const ActiveWindow chooser = run.WaitForNewWindow({queue.frame, run.Front().frame}, "the File Selector");
    // The selector lists the files of the user's home folder: the scene is the first.
    const Point topLeft{chooser.frame.left, chooser.frame.top};
    run.Click(topLeft + kFirstFileFromTopLeft, "the first file in the File Selector's list");
    run.WaitForStill(chooser.frame);
    const Point topRight{chooser.frame.right, chooser.frame.top};
    run.Click(topRight + kAddFromTopRight, "Add in the File Selector");
    const Rect selected{topLeft.x + kSelectedFiles.left, topLeft.y + kSelectedFiles.top,
                        topLeft.x + kSelectedFiles.right, topLeft.y + kSelectedFiles.bottom};
    run.WaitFor(selected, "the scene's path in the Selected Files list", [&](const Picture& p) -> std::string {
        const double white = p.ShareOf(0xFFFFFF, selected);
        return white < 0.99 ? std::string() : "the list is " + Percent(white) + " white";
    });
    run.Click(topRight + kCloseFromTopRight, "Close in the File Selector");
    run.WaitFor(kBelowMenuBar, "the File Selector gone, the Batch Queue window active again",
                [&](const Picture& p) -> std::string {
                    for (const ActiveWindow& w : p.FindActiveWindows(kBelowMenuBar))
                        if (w.frame == queue.frame) return {};
                    return "the Batch Queue window's caption is not active";
                });
    // The queue's buttons follow its list when the window is set up again: Launch is enabled
    // only then.
    const Point launch = bottomLeft + kLaunchFromBottomLeft;
    const Rect caption = kLaunchCaption.Offset(launch);
    run.WaitFor(caption, "the Launch button enabled", [&](const Picture& p) -> std::string {
        const double ink = p.ShareOf(0x000000, caption);
        return ink > 0.05 ? std::string() : "its caption is " + Percent(ink) + " black";
    });
    run.Click(launch, "Launch in the Batch Queue window");
}

void AQueuedSceneIsRenderedIntoAStillBesideIt(FlowRun& run) {
    const std::filesystem::path scene = run.Home() / "empty.tsc", still = run.Home() / "empty.bmp";
    WriteEmptyScene(scene);
    run.Start();
    QueueAndLaunchTheFirstFile(run);
    // The still appears beside the scene once the job has saved it.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!std::filesystem::exists(still)) {
        run.ExpectRunning("while the queue renders " + scene.string());
        if (std::chrono::steady_clock::now() >= deadline) {
            std::string found;
            for (const auto& entry : std::filesystem::directory_iterator(run.Home()))
                found += " " + entry.path().filename().string();
            run.Fail("expected the still " + still.string() + ", but the folder holds" + found);
        }
        std::this_thread::sleep_for(kPoll);
    }
}

void AQueuedMovieGoesBesideItsSceneAndLeavesTheSceneAsItWas(FlowRun& run) {
    const std::filesystem::path scene = run.Home() / "clip.tsc", movie = run.Home() / "clip.avi";
    {
        std::ofstream out(scene, std::ios::binary);
        out << kMovieScene;
        if (!out.flush()) throw std::runtime_error("cannot write " + scene.string());
    }
    run.Start();
    QueueAndLaunchTheFirstFile(run);
    // The movie appears beside the scene and grows until the job has written its last frame;
    // the scene file keeps its bytes all along.
    auto sceneKept = [&]() -> std::string {
        const std::string now = Bytes(scene);
        if (now == kMovieScene) return {};
        return "the scene file " + scene.string() + " holds " + std::to_string(now.size()) +
               " bytes that are not the scene's (it starts \"" + now.substr(0, 4) + "\")";
    };
    std::uintmax_t lastSize = 0;
    auto settledSince = std::chrono::steady_clock::now();
    const auto deadline = std::chrono::steady_clock::now() + 3 * kPatience;
    for (;;) {
        run.ExpectRunning("while the queue renders the movie of " + scene.string());
        if (std::string problem = sceneKept(); !problem.empty()) run.Fail("expected the scene left as it was, but " + problem);
        const std::uintmax_t size = SizeOf(movie);
        const auto now = std::chrono::steady_clock::now();
        if (size != lastSize) {
            lastSize = size;
            settledSince = now;
        } else if (size > 0 && now - settledSince >= 2 * kStillTime) {
            break;
        }
        if (now >= deadline) {
            std::string found;
            for (const auto& entry : std::filesystem::directory_iterator(run.Home()))
                found += " " + entry.path().filename().string() + " (" +
                         std::to_string(SizeOf(entry.path())) + " bytes)";
            run.Fail("expected the movie " + movie.string() + " written beside the scene, but the folder holds" +
                     found);
        }
        std::this_thread::sleep_for(kPoll);
    }
    if (Bytes(movie).substr(0, 4) != "RIFF") run.Fail("expected " + movie.string() + " to be an AVI file (RIFF)");
}

const Flow kFlows[] = {
    {"AQueuedSceneIsRenderedIntoAStillBesideIt", AQueuedSceneIsRenderedIntoAStillBesideIt},
    {"AQueuedMovieGoesBesideItsSceneAndLeavesTheSceneAsItWas", AQueuedMovieGoesBesideItsSceneAndLeavesTheSceneAsItWas},
};

USERPATH_FLOWS(Render, kFlows);

} // namespace RenderFlowsFile
