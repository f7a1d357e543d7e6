// platform/winapi/entry/Entry.cpp: the process entry, which calls the program's WinMain.
#include "platform/winapi/Kernel.h"
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/X11Presenter.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    size_t size = 1;
    for (int i = 1; i < argc; ++i) size += std::strlen(argv[i]) + 1;
    char* commandLine = static_cast<char*>(std::malloc(size));
    if (!commandLine) return 1;
    winapi::JoinCommandLine(argc, argv, commandLine, size);
    // Headless, no one can answer a modal dialog: it is answered for the user and written to
    // standard error, so that a run without a screen never waits for ever.
    if (!winapi::StartScreen()) winapi::SetUnattended(true);
    int result = WinMain(winapi::ProgramInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
    winapi::StopScreen();
    std::free(commandLine);
    return result;
}
