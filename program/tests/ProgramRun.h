// Runs the whole program in the test process, as the program's screen tests do.
#pragma once

#include "platform/winapi/Kernel.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/testing/TestHarness.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace program_test {

/// Runs the program's `WinMain` on the virtual clock until it quits. The run starts without
/// preferences, on the preset workspaces, and writes no screen dump of its own. Its settings
/// folder (XDG_CONFIG_HOME) is one beside the test program, emptied first (an earlier run's quit
/// wrote this test program's preferences file there), never the user's.
inline void RunProgramWithoutPreferences() {
    unsetenv("TESSERA_SCREEN_DUMP");
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    std::filesystem::remove(std::filesystem::path(program).replace_extension(".ini"), ignored);
    const std::filesystem::path settings = program.parent_path() / (program.filename().string() + "-config");
    std::filesystem::remove_all(settings, ignored);
    setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    winapi::testing::VirtualClockScope clock{100000};
    WinMain(winapi::ProgramInstance(), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
}

} // namespace program_test
