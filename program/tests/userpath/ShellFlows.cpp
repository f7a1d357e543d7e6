// program/tests/userpath/ShellFlows.cpp: the program's shell around its documents. Opening a
// picture merges the picture window's menus into the menu bar (no second File or Edit, Help stays
// last); the Threads window follows the program's load; the scratch files of a run that was
// killed are gone once the program has started again.
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace ShellFlowsFile {

using namespace userpath;

// The picture the menu flow opens: a colour no part of the program's own look uses.
constexpr Rgb kPictureColour = 0x7A3E1F;
constexpr int kPictureWidth = 64, kPictureHeight = 48;

constexpr Rect kMenuBar{0, 0, kScreenWidth, kMenuBarBottom};

// The Threads window: its column titles take the first rows below the caption; the thread rows
// follow. The frame's border is kept out.
constexpr int kColumnTitlesHeight = 20;
constexpr int kBorder = 4;

// Opening a picture (File > Image > Open Image..., its path, Enter) leaves every title of the
// start bar on the bar once and adds the picture window's own titles in front of the start bar's
// last title, Help.
void OpeningAPictureMergesItsMenusIntoTheBar(FlowRun& run) {
    Picture start = run.Start();
    const std::vector<BarWord> startWords = MenuBarWords(start);
    if (startWords.size() < 2) run.Fail("expected the start bar to show its titles");

    const std::filesystem::path picture = run.Home() / "merge.bmp";
    WriteBmp(picture, kPictureWidth, kPictureHeight, kPictureColour);
    run.Click(kFileMenu.at, "File on the menu bar");
    run.WaitFor(kMenuArea, "the File menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kFileMenu); });
    // The Image item's letter opens its submenu with Open Image... chosen.
    run.Type({XK_i}, "I in the File menu (Image)");
    run.Type({XK_Return}, "Enter in the Image submenu (Open Image...)");
    ActiveWindow dialog = run.WaitForNewWindow({run.Front().frame}, "the Open Image dialog");
    run.TypeText(picture.string(), "the Open Image dialog's file name");
    run.Type({XK_Return}, "Enter in the Open Image dialog");
    run.WaitFor(kBelowMenuBar, "the picture shown in its window, in front",
                [&](const Picture& p) -> std::string {
                    auto windows = p.FindActiveWindows(kBelowMenuBar);
                    if (windows.size() != 1 || windows[0].frame == dialog.frame ||
                        windows[0].frame == run.Front().frame)
                        return "the Open Image dialog, the Threads window or no window is active";
                    return p.ShareOf(kPictureColour, windows[0].frame) > 0 ? std::string()
                                                                           : "the picture does not show";
                });

    Picture bar = run.WaitForStill(kMenuBar);
    const std::vector<BarWord> words = MenuBarWords(bar);
    std::string problems;
    for (size_t i = 0; i < startWords.size(); ++i) {
        int shown = 0;
        for (BarWord w : words) shown += SameBarWord(bar, w, start, startWords[i]);
        if (shown != 1)
            problems += "; title " + std::to_string(i + 1) + " of the start bar shows " +
                        std::to_string(shown) + " times";
    }
    if (!problems.empty())
        run.Fail("expected each title of the start bar once on the bar after opening the picture, but" +
                 problems.substr(1));
    if (words.size() <= startWords.size())
        run.Fail("expected the picture's window to add its menus to the bar, but the bar shows " +
                 std::to_string(words.size()) + " titles as at the start");
    if (!SameBarWord(bar, words.back(), start, startWords.back()))
        run.Fail("expected the start bar's last title (Help) to stay last, but the bar shows another title "
                 "at x = " +
                 std::to_string(words.back().left));
}

// The Threads window's rows change as the program works: the program thread's share and the
// history of its load move on at each refresh, without the user doing anything.
void TheThreadsWindowFollowsTheProgramsLoad(FlowRun& run) {
    run.Start();
    const ActiveWindow threads = run.CloseNewScene();
    const Picture start = run.WaitForStill({0, 0, kScreenWidth, kScreenHeight});
    const Rect rows{threads.frame.left + kBorder, threads.caption.bottom + kColumnTitlesHeight,
                    threads.frame.right - kBorder, threads.frame.bottom - kBorder};
    run.WaitFor(rows, "the Threads window's rows to change as the program's load is sampled",
                [&](const Picture& p) -> std::string {
                    return p.CountDifferences(start, rows) > 0 ? std::string()
                                                               : "they show what they showed at the start";
                });
}

// The regular files under `folder` by path and time of last change: a file made anew under the
// same name is another file.
struct FileIdentity {
    std::string name;
    std::filesystem::file_time_type written;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
std::vector<FileIdentity> FilesIn(const std::filesystem::path& folder) {
    std::vector<FileIdentity> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        files.push_back({entry.path().lexically_relative(folder).string(), entry.last_write_time(error)});
    }
    return files;
}

// A run killed while it keeps scratch files (in its TMPDIR, or a folder there) leaves them behind;
// the next start removes them.
void AKilledRunsScratchFilesAreGoneAfterTheNextStart(FlowRun& run) {
    run.Start();
    const std::filesystem::path scratch = run.TempFolder();
    std::vector<FileIdentity> left;
    run.WaitFor(kMenuBar, "the program's scratch files in " + scratch.string(), [&](const Picture&) {
        left = FilesIn(scratch);
        return left.empty() ? std::string("the folder holds none") : std::string();
    });
    run.Kill();
    if (FilesIn(scratch) != left)
        run.Fail("expected the killed program's scratch files to stay where they were");

    run.Restart();
    std::vector<std::string> stayed;
    for (const FileIdentity& now : FilesIn(scratch))
        for (const FileIdentity& before : left)
            if (now == before) stayed.push_back(now.name);
    if (!stayed.empty()) {
        std::string names;
        for (const std::string& name : stayed) names += " " + name;
        run.Fail("expected the killed run's scratch files gone after the start, but" + names + " stayed");
    }
}

const Flow kFlows[] = {
    {"OpeningAPictureMergesItsMenusIntoTheBar", OpeningAPictureMergesItsMenusIntoTheBar},
    {"TheThreadsWindowFollowsTheProgramsLoad", TheThreadsWindowFollowsTheProgramsLoad},
    {"AKilledRunsScratchFilesAreGoneAfterTheNextStart", AKilledRunsScratchFilesAreGoneAfterTheNextStart},
};

USERPATH_FLOWS(Shell, kFlows);

} // namespace ShellFlowsFile
