// program/tests/userpath/ProgramUnderTest.h: the built program, run from a private copy of its
// folder so that no run touches the user's preferences or another run's, and killed when its
// time is up.
//
// The program finds its resource file and its Extensions/ and Plug-Ins/ folders beside itself,
// and follows no link out of its folders: so the copy is made of hard links to the build's files
// (copies when the file system refuses), without the preferences file and the developer switch
// files (*.dbg), in a new folder that also holds the run's HOME, its settings folder
// (XDG_CONFIG_HOME, not made before the program makes it), its print folder and its output.
#pragma once

#include "program/tests/userpath/ChildProcess.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace userpath {

/// The program `programName` of `programFolder`, started on `display` from a copy of the folder
/// made under `scratchRoot` (which should be on the build's file system). At `timeLimit` after the
/// start a watchdog kills it (SIGKILL); the destructor kills it, reaps it and removes the copy.
class ProgramUnderTest {
public:
    ProgramUnderTest(const std::filesystem::path& programFolder, const std::string& programName,
                     const std::filesystem::path& scratchRoot, const std::string& display,
                     std::chrono::seconds timeLimit)
        : fTimeLimit(timeLimit) {
        namespace fs = std::filesystem;
        std::string pattern = (scratchRoot / "userpath-run-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a folder under " + scratchRoot.string());
        fFolder.path = pattern;
        fs::path bin = fFolder.path / "bin";
        CopyFolder(programFolder, bin);
        fs::create_directory(Home());
        fs::create_directory(PrintFolder());
        fs::create_directory(TempFolder());

        ChildOptions& options = fOptions;
        options.arguments = {(bin / programName).string()};
        options.folder = fFolder.path.string();
        options.outputPath = OutputPath();
        // Our environment without what would lead the program to the user's display, settings
        // or folders.
        for (const std::string& entry : CurrentEnvironment()) {
            std::string name = entry.substr(0, entry.find('='));
            if (name == "DISPLAY" || name == "HOME" || name == "TMPDIR" || name == "XAUTHORITY" ||
                name.starts_with("XDG_") || name.starts_with("TESSERA_"))
                continue;
            options.environment.push_back(entry);
        }
        options.environment.push_back("DISPLAY=" + display);
        options.environment.push_back("HOME=" + Home().string());
        options.environment.push_back("XDG_CONFIG_HOME=" + ConfigHome().string());
        options.environment.push_back("TESSERA_PRINT_FOLDER=" + PrintFolder().string());
        options.environment.push_back("TMPDIR=" + TempFolder().string());
        fProcess = std::make_unique<ChildProcess>(options);
        fWatchdog = std::thread([this] { Watch(); });
    }
    ~ProgramUnderTest() {
        {
            std::lock_guard lock(fMutex);
            fDone = true;
        }
        fWake.notify_all();
        fWatchdog.join();
    }
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    /// The running program, or the last one started.
    ChildProcess& Process() { return *fProcess; }

    /// Starts the program again from the same copy, so that it finds what the last run left (its
    /// preferences, HOME, the print folder). The last run must have ended; the time limit
    /// still runs from the first start. Throws std::runtime_error when it is still running.
    void Restart() {
        if (fProcess->Running()) throw std::runtime_error("the program is still running");
        std::lock_guard lock(fMutex);
        fProcess = std::make_unique<ChildProcess>(fOptions);
    }

    /// The copy of the program's folder.
    std::filesystem::path ProgramFolder() const { return fFolder.path / "bin"; }
    /// The run's XDG_CONFIG_HOME; the program keeps its preferences in <program>/<program>.ini
    /// there.
    std::filesystem::path ConfigHome() const { return fFolder.path / "config"; }
    /// The run's HOME, where the program's documents folder is.
    std::filesystem::path Home() const { return fFolder.path / "home"; }
    /// TESSERA_PRINT_FOLDER, where printing writes its PDF files.
    std::filesystem::path PrintFolder() const { return fFolder.path / "print"; }
    /// The run's TMPDIR, where the program makes its scratch folder.
    std::filesystem::path TempFolder() const { return fFolder.path / "temp"; }

    /// How the program ended, naming the time limit when the watchdog ended it.
    std::string DescribeEnd() {
        std::string end = fProcess->DescribeEnd();
        if (fTimedOut)
            end += " by the flow's time limit of " + std::to_string(fTimeLimit.count()) + " s (it hung)";
        return end;
    }

    /// The last `count` lines of what the program wrote to its standard output and error.
    std::string OutputTail(int count) const {
        std::ifstream in(OutputPath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        if (lines.empty()) return "(no output)\n";
        std::ostringstream tail;
        for (size_t i = lines.size() > size_t(count) ? lines.size() - count : 0; i < lines.size(); ++i)
            tail << lines[i] << '\n';
        return tail.str();
    }

private:
    std::string OutputPath() const { return (fFolder.path / "output.txt").string(); }

    static void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
        namespace fs = std::filesystem;
        fs::create_directory(to);
        for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
            fs::path target = to / entry.path().filename();
            std::string name = entry.path().filename().string();
            if (entry.is_symlink()) {
                fs::copy_symlink(entry.path(), target);
            } else if (entry.is_directory()) {
                CopyFolder(entry.path(), target);
            } else if (entry.is_regular_file() && !name.ends_with(".ini") && !name.ends_with(".dbg")) {
                std::error_code linkError;
                fs::create_hard_link(entry.path(), target, linkError);
                if (linkError) fs::copy_file(entry.path(), target);
            }
        }
    }

    void Watch() {
        std::unique_lock lock(fMutex);
        if (!fWake.wait_for(lock, fTimeLimit, [this] { return fDone; })) {
            fTimedOut = fProcess->Running();
            fProcess->Signal(SIGKILL);
        }
    }

    // Removed with its contents on every exit path, after the program (declared below it).
    struct ScratchFolder {
        std::filesystem::path path;
        ~ScratchFolder() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    };

    std::chrono::seconds fTimeLimit;
    ScratchFolder fFolder;
    ChildOptions fOptions;
    std::unique_ptr<ChildProcess> fProcess;
    std::mutex fMutex;
    std::condition_variable fWake;
    bool fDone = false;
    std::atomic<bool> fTimedOut = false;
    std::thread fWatchdog;
};

} // namespace userpath
