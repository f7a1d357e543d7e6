// program/tests/userpath/MovieOutputFlows.cpp: the movie a render writes is the one the user
// chose. In the new scene's settings (Render > Scene Settings..., the Output page) the user makes
// a movie, opens the movie format list (the image module's formats: the AVI movie, the numbered
// files of each image format that writes colour, the animated GIF file), chooses one, and renders
// the animation from the Render menu. The movie of the scene's two seconds at six frames a second
// goes to the program's scratch folder, named after the result: ffprobe reads the AVI's twelve
// frames, PIL the animated GIF's.
#include "program/tests/userpath/FlowRun.h"
#include "program/tests/userpath/SceneSettingsSteps.h"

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

std::uintmax_t SizeOf(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// Render > Scene Settings..., the Output page, Movie, the movie format of row `row` of the list;
// then Render > Render.
void RenderTheMovieOfFormat(FlowRun& run, int row) {
    const ActiveWindow settings = OpenSceneSettings(run);
    ClickMovieFormat(run, settings, row);
    const Rect list = MovieFormatList(settings);
    run.WaitFor(list, "the movie format list closed", [&](const Picture& p) -> std::string {
        const double white = p.ShareOf(0xFFFFFF, list);
        return white < 0.5 ? std::string() : "the list's place is " + Percent(white) + " white";
    });
    run.WaitForStill(settings.frame);
    ChooseFromRenderMenu(run, kRenderItem, "Render");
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
        std::to_string(kMovieWidth) + "," + std::to_string(kMovieHeight) + "," + std::to_string(kMovieFrames) + "\n";
    if (!probe || *probe != expected)
        run.Fail("expected ffprobe to read " + movie.string() + " as " + std::to_string(kMovieFrames) + " frames of " +
                 std::to_string(kMovieWidth) + " x " + std::to_string(kMovieHeight) + " (\"" + expected.substr(0, expected.size() - 1) +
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
        "GIF " + std::to_string(kMovieWidth) + " " + std::to_string(kMovieHeight) + " " + std::to_string(kMovieFrames) + "\n";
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
