// program/tests/userpath/XvfbServer.h: the suite's own X server, a virtual frame buffer on a
// display number the server picks itself, so that the suite never uses the caller's display.
#pragma once

#include "program/tests/userpath/ChildProcess.h"

#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace userpath {

/// An Xvfb server of one screen of `width` × `height` at 24 bits, listening on its Unix socket
/// only. Stopped (SIGTERM, then SIGKILL) when destroyed.
class XvfbServer {
public:
    /// Starts `xvfbPath` and waits until it accepts connections; throws std::runtime_error saying
    /// why when it does not.
    XvfbServer(const std::string& xvfbPath, int width, int height) {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for Xvfb's display number");
        ChildOptions options;
        // -noreset: the server would otherwise reset whenever its last client leaves (each flow's
        // program does), and refuse the next connection while it does.
        options.arguments = {
            xvfbPath,    "-displayfd", "3",
            "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
            "-nolisten", "tcp",        "-noreset"};
        options.environment = CurrentEnvironment();
        options.passedAsFd3 = ready[1];
        try {
            fProcess = std::make_unique<ChildProcess>(options);
        } catch (...) {
            close(ready[0]);
            close(ready[1]);
            throw;
        }
        close(ready[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        char c;
        pollfd fd{ready[0], POLLIN, 0};
        while (poll(&fd, 1, 20000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (number.empty())
            throw std::runtime_error(xvfbPath + " did not start: it " + fProcess->DescribeEnd());
        fDisplay = ":" + number;
    }
    ~XvfbServer() {
        fProcess->Signal(SIGTERM);
        fProcess->WaitForEnd(std::chrono::seconds(5)); // then the process's own SIGKILL
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    /// The display name for XOpenDisplay and DISPLAY (":N").
    const std::string& DisplayName() const { return fDisplay; }

private:
    std::unique_ptr<ChildProcess> fProcess;
    std::string fDisplay;
};

} // namespace userpath
