// The tick clock and the system beep.
#include "platform/win32/base/SystemServices.h"

#include "platform/winapi/WinApi.h"

namespace {
// The stand-in's tick count: the system clock, or the virtual clock under test.
uint32_t MillisecondCount() { return GetTickCount(); }
} // namespace

uint32_t TickCount() {
    return MillisecondCount() >> 4;
}

uint32_t GetSeconds() {
    return MillisecondCount() / 1000;
}

void SystemBeep() { MessageBeep(MB_OK); }

bool IsWin32s() {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionEx(&info) && info.dwPlatformId == 0;
}
