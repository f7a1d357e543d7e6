// program/WinMain.cpp - the program entry: the version test, the start-up document, the
// application's start-up and tear-down, and the screen-dump switch.
//
// With TESSERA_SCREEN_DUMP=<file> in the environment the program writes the virtual screen to
// <file> as a PNG at its first idle after start-up and then quits as the Quit command does, so
// that a test can run the built program and look at what it showed.
#include "foundation/Failure.h"
#include "foundation/KBehavior.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "organizer/timeline/TimeLineRegistrations.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/NativeDialogs.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/winapi/ScreenDump.h"
#include "platform/winapi/WinApi.h"
#include "program/NewApplication.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

/// The string of the program's string table that asks for Win32s 1.3 or later.
constexpr UINT kWin32sTooOldString = 3;

// Win32s older than 1.30 cannot run the program.
bool IsTooOldWin32s() {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionEx(&info)) return false;
    return info.dwMajorVersion < 2 && info.dwMinorVersion < 30;
}

// The whole command line, blanks included, names one document to open at start-up.
void KeepStartupDocument(const TString& commandLine) {
    auto* files = new TPointerList;
    SetStartupFileList(files);
    KFileSpec* file = FailIfNull(NewFileSpec());
    files->Append(file);
    file->SetPath(commandLine.GetText(), false);
}

/// The screen-dump switch: at the application's first idle pass without events, the screen into
/// the file, then the Quit command to the frame.
class TScreenDumpBehavior : public KBehavior {
public:
    explicit TScreenDumpBehavior(const char* path) : fPath(path) { SetIdleFrequency(0); }
    bool DoIdle(int32_t phase) override {
        // Phase 1: the loop found no event since its last idle pass. A message the loop
        // dispatches itself (the frame's paint, say) counts as none, so windows may still wait
        // for their paint: the dump waits for them, a bounded number of passes.
        if (fDone || phase != 1) return false;
        MSG paint{};
        if (fPaintWaits < kMaxPaintWaits && PeekMessage(&paint, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) {
            ++fPaintWaits;
            return false;
        }
        fDone = true;
        std::string error;
        if (!winapi::WriteScreenPng(fPath, &error)) std::fprintf(stderr, "%s\n", error.c_str());
        PostMessage(WinState().frameWindow, WM_COMMAND, kQuitCommand, 0);
        return false;
    }

private:
    static constexpr int kMaxPaintWaits = 100;
    std::string fPath;
    bool fDone = false;
    int fPaintWaits = 0;
};

void RunApplication() {
    KApplication* application = NewApplication();
    const char* dump = std::getenv("TESSERA_SCREEN_DUMP");
    if (dump && *dump) application->AddBehavior(new TScreenDumpBehavior(dump));
    application->StartUp();
    CloseTimeController();
    application->Terminate();
    // The time line's hooks go with the run that installed them.
    RemoveTimeLine();
}

} // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    KWinPlatform platform;
    TWinPlatformState& state = WinState();
    TFailureFrame frame;
    try {
        // 1. The command line and the version test.
        state.commandLine.SetText(commandLine ? commandLine : "");
        if (IsTooOldWin32s()) {
            char text[256] = {};
            LoadString(instance, kWin32sTooOldString, text, sizeof text);
            MessageBox(nullptr, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
            frame.Remove();
            return 0;
        }
        // 2. The start-up document.
        if (state.commandLine.GetByteLength() > 0) KeepStartupDocument(state.commandLine);
        // 3. A second instance (only under 16-bit Windows) hands its document to the first.
        if (previous) {
            ShowWindow(state.frameWindow, showCommand);
            if (KApplication* application = GetApplication()) application->OpenStartupDocuments();
        } else {
            state.instance = instance;
            state.showCommand = showCommand;
            RegisterDialogItemClasses();
            RunApplication();
        }
        frame.Remove();
    } catch (const TFailure&) { // the application could not be made: nothing more to do
    }
    return 0;
}
