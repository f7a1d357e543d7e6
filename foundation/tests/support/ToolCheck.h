// foundation/tests/support/ToolCheck.h: runs a command-line checker (pngcheck, tiffinfo) on a file.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/wait.h>

/// True when `tool` is on the path.
inline bool HasTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

/// Runs "<tool> <arguments> <file>" with both outputs into `output`; answers the exit status.
inline int RunTool(const std::string& tool, const std::string& arguments, const std::string& file,
                   const std::string& output) {
    const int status =
        std::system((tool + " " + arguments + " '" + file + "' >'" + output + "' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
