// platform/winapi/Kernel.h: the stand-in's own controls of its kernel answers.
//
// Tests set the reported Windows version to run older-version paths; the printer stand-in sets
// the default printer; the program's entry joins its arguments into the command line.
#pragma once

#include "platform/winapi/WinApi.h"

namespace winapi {

/// What GetVersion and GetVersionEx answer from now on.
void SetWindowsVersion(DWORD major, DWORD minor, DWORD platformId, DWORD build = 1381);
/// Back to Windows NT 4.00, build 1381.
void ResetWindowsVersion();

/// The ("windows", "device") profile entry: "device,driver,port"; null or empty for none.
/// Until it is first set, the entry names the stand-in's printer (winapi/Printer.h).
void SetDefaultPrinterProfile(const char* deviceDriverPort);

/// The number of MessageBeep calls so far.
unsigned BeepCount();
/// Called by MessageBeep after counting (the presenter rings its bell); null for none.
void SetBeepHandler(void (*handler)());

/// The program's instance handle (what GetModuleHandle(null) answers).
HINSTANCE ProgramInstance();

/// The command line for WinMain: the arguments after the program's name joined by single
/// blanks, into `buffer` of `size` bytes (cut to fit, always terminated). One argument passes
/// unchanged.
void JoinCommandLine(int argc, const char* const* argv, char* buffer, size_t size);

} // namespace winapi
