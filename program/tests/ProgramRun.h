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
/// preferences, on the preset workspaces (an earlier run's quit wrote this test program's
/// preferences file), and writes no screen dump of its own.
inline void RunProgramWithoutPreferences() {
    unsetenv("TESSERA_SCREEN_DUMP");
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::read_symlink("/proc/self/exe").replace_extension(".ini"), ignored);
    winapi::testing::VirtualClockScope clock{100000};
    WinMain(winapi::ProgramInstance(), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
}

} // namespace program_test
