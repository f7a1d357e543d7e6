// program/tests/userpath/ChildProcess.h: a program the suite starts (the X server, the program
// under test), in a process group of its own so that killing it kills what it started too.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace userpath {

/// Our own environment, each entry "NAME=value".
inline std::vector<std::string> CurrentEnvironment() {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) entries.emplace_back(*e);
    return entries;
}

/// What to start: the program and its arguments, its whole environment, its working folder
/// (empty: ours), the file that takes its standard output and error (empty: /dev/null), and a
/// descriptor of ours that it gets as descriptor 3 (-1: none).
struct ChildOptions {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string folder;
    std::string outputPath;
    int passedAsFd3 = -1;
};

/// A started child process. The destructor kills its process group (SIGKILL) and reaps it; the
/// kernel kills it too if the thread that started it ends first (the suite's main thread), so
/// that no server or program outlives a crashed test. Signal() may be called from another thread.
class ChildProcess {
public:
    /// Starts the child; throws std::runtime_error when it cannot be started.
    explicit ChildProcess(const ChildOptions& options) {
        // Everything the child needs is made before fork: between fork and exec it may only make
        // async-signal-safe calls.
        std::vector<char*> argv, envp;
        for (const std::string& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : options.environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const char* output = options.outputPath.empty() ? "/dev/null" : options.outputPath.c_str();
        int outputFd = open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (outputFd < 0)
            throw std::runtime_error(std::string("cannot open ") + output + ": " + strerror(errno));
        const char* folder = options.folder.empty() ? nullptr : options.folder.c_str();
        pid_t parent = getpid();
        fPid = fork();
        if (fPid == 0) {
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(126);
            if (options.passedAsFd3 == 3)
                fcntl(3, F_SETFD, 0); // keep it across exec
            else if (options.passedAsFd3 >= 0)
                dup2(options.passedAsFd3, 3);
            dup2(outputFd, 1);
            dup2(outputFd, 2);
            int devNull = open("/dev/null", O_RDONLY);
            if (devNull >= 0) dup2(devNull, 0);
#ifdef SYS_close_range
            syscall(SYS_close_range, options.passedAsFd3 >= 0 ? 4 : 3, ~0U, 0);
#endif
            if (folder && chdir(folder) != 0) _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        int forkError = errno;
        close(outputFd);
        if (fPid < 0) throw std::runtime_error(std::string("cannot fork: ") + strerror(forkError));
        setpgid(fPid, fPid); // also here, so that Signal() reaches the group at once
    }
    ~ChildProcess() {
        Signal(SIGKILL);
        std::lock_guard lock(fMutex);
        if (!fReaped) waitpid(fPid, &fStatus, 0);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Keeps the child stopped for its lifetime.
    class Stopped {
    public:
        explicit Stopped(ChildProcess& child) : fChild(child) { fChild.Stop(); }
        ~Stopped() { fChild.Continue(); }
        Stopped(const Stopped&) = delete;
        Stopped& operator=(const Stopped&) = delete;

    private:
        ChildProcess& fChild;
    };

    /// Sends `signal` to the child's process group, unless the child has been reaped already
    /// (its number may belong to another process by then).
    void Signal(int signal) {
        std::lock_guard lock(fMutex);
        if (!fReaped) kill(-fPid, signal);
    }

    /// Stops the child's process group (SIGSTOP) and waits, up to a second, until the child is
    /// seen stopped; Continue() lets it go on. Input sent meanwhile waits for it all together.
    void Stop() {
        Signal(SIGSTOP);
        for (int tries = 0; tries < 100 && Running(); ++tries) {
            std::vector<std::string> fields = StatFields();
            if (!fields.empty() && fields[0] == "T") return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void Continue() {
        Signal(SIGCONT);
    }

    /// The processor time the child has used so far, in seconds (0 once it has been reaped).
    double ProcessorSeconds() {
        std::vector<std::string> fields = StatFields();
        if (fields.size() < 13) return 0;
        return double(std::stoll(fields[11]) + std::stoll(fields[12])) / double(sysconf(_SC_CLK_TCK));
    }

    /// True while the child has not ended (reaps it when it has).
    bool Running() {
        std::lock_guard lock(fMutex);
        if (!fReaped && waitpid(fPid, &fStatus, WNOHANG) == fPid) fReaped = true;
        return !fReaped;
    }

    /// Waits up to `limit` for the child to end; true when it has.
    bool WaitForEnd(std::chrono::milliseconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (Running()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    /// True when the child has ended by exiting with code 0.
    bool ExitedCleanly() {
        return !Running() && WIFEXITED(fStatus) && WEXITSTATUS(fStatus) == 0;
    }

    /// How the child ended: "is still running", "exited with code 3", "was killed by signal 9
    /// (Killed)".
    std::string DescribeEnd() {
        if (Running()) return "is still running";
        if (WIFEXITED(fStatus)) return "exited with code " + std::to_string(WEXITSTATUS(fStatus));
        int signal = WTERMSIG(fStatus);
        return "was killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }

private:
    // The fields of /proc/<pid>/stat from the state on (the third field first); none once the
    // child has been reaped.
    std::vector<std::string> StatFields() {
        if (!Running()) return {};
        std::ifstream stat("/proc/" + std::to_string(fPid) + "/stat");
        std::string line;
        std::getline(stat, line);
        size_t close = line.rfind(')'); // after the command name, which may hold spaces
        if (close == std::string::npos) return {};
        std::istringstream rest(line.substr(close + 1));
        std::vector<std::string> fields;
        for (std::string field; rest >> field;) fields.push_back(field);
        return fields;
    }

    std::mutex fMutex;
    pid_t fPid = -1;
    bool fReaped = false;
    int fStatus = 0;
};

} // namespace userpath
