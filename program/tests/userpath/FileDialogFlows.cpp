// program/tests/userpath/FileDialogFlows.cpp: the file dialogs as a user meets them: the render
// queue's chooser of several files, opened on a folder whose path has capitals in it, a folder
// typed to open it and a file typed to choose it. The flow writes its scene files into the run's
// HOME and looks at the chooser's two lists: ink on their white shows entries.
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace FileDialogFlowsFile {

using namespace userpath;

constexpr MenuTitle kRenderMenu{"Render", {222, 27}};
constexpr Point kRenderQueueItem{255, 150}; // Render > Render Queue
// From the queue window's frame: its "Add..." button.
constexpr Point kAddFromQueueFrame{44, 554};
// From the chooser's frame: the inside of its list of the folder's files, of its list of the
// chosen files, and its Cancel button.
constexpr Rect kFilesFromChooserFrame{20, 80, 150, 180};
constexpr Rect kChosenFromChooserFrame{20, 256, 335, 318};
constexpr Point kCancelFromChooserFrame{412, 72};
constexpr Rgb kListWhite = 0xFFFFFF;

// What the screen shows of a list's inside: empty when it holds entries (text on the white), or
// when `entries` is false and it is all white.
std::string ListShows(const Picture& p, Rect inside, bool entries) {
    const double white = p.ShareOf(kListWhite, inside);
    if (entries) return white < 0.99 ? std::string() : "the list is empty";
    return white >= 0.999 ? std::string() : "the list holds something (" + Percent(1 - white) + " ink)";
}

// The queue's chooser opens in the documents folder; the user types the path of a folder whose
// name has capitals and Enter, which opens it, then the name of a scene in it and Enter, which
// chooses it under its own name: the file exists only with its capitals.
void QueueChooserTakesAFileFromAFolderWithCapitals(FlowRun& run) {
    const std::filesystem::path folder = run.Home() / "Render Jobs" / "Shots";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Shot.TSC") << "scene";
    std::ofstream(folder / "b.tsc") << "scene";
    run.Start();

    run.Click(kRenderMenu.at, "Render");
    run.WaitFor(kMenuArea, "the Render menu drawn below its title",
                [](const Picture& p) { return MenuShown(p, kRenderMenu); });
    run.Click(kRenderQueueItem, "Render Queue in the Render menu");
    const ActiveWindow queue = run.WaitForNewWindow({run.Front().frame}, "the Batch Queue window");
    run.Click({queue.frame.left + kAddFromQueueFrame.x, queue.frame.top + kAddFromQueueFrame.y},
              "Add... in the queue window");
    const ActiveWindow chooser = run.WaitForNewWindow({queue.frame}, "the File Selector");
    const Point corner{chooser.frame.left, chooser.frame.top};
    const Rect files = kFilesFromChooserFrame.Offset(corner), chosen = kChosenFromChooserFrame.Offset(corner);

    run.TypeText(folder.string(), "the chooser's file name");
    run.Type({XK_Return}, "Enter");
    run.WaitFor(files, "the folder's scenes listed",
                [&](const Picture& p) { return ListShows(p, files, true); });
    run.ExpectKept(chosen, "no file chosen: a folder is opened, not chosen",
                   [&](const Picture& p) { return ListShows(p, chosen, false); });

    run.TypeText("Shot.TSC", "the chooser's file name");
    run.Type({XK_Return}, "Enter");
    run.WaitFor(chosen, "Shot.TSC among the chosen files",
                [&](const Picture& p) { return ListShows(p, chosen, true); });

    run.Click({chooser.frame.left + kCancelFromChooserFrame.x, chooser.frame.top + kCancelFromChooserFrame.y},
              "Cancel in the File Selector");
    run.WaitFor(kBelowMenuBar, "the queue window active again", [&](const Picture& p) -> std::string {
        auto windows = p.FindActiveWindows(kBelowMenuBar);
        return windows.size() == 1 && windows[0].frame == queue.frame ? std::string()
                                                                      : "the File Selector is still up";
    });
}

const Flow kFlows[] = {
    {"QueueChooserTakesAFileFromAFolderWithCapitals", QueueChooserTakesAFileFromAFolderWithCapitals},
};

USERPATH_FLOWS(FileDialogs, kFlows);

} // namespace FileDialogFlowsFile
