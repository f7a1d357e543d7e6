// The tick clock and the system beep.
#include "platform/win32/base/SystemServices.h"

#include <chrono>

namespace {
// FIXME: read the millisecond count of the platform stand-in once it has its (injectable) clock.
uint32_t MillisecondCount() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

uint32_t TickCount() {
    return MillisecondCount() >> 4;
}

uint32_t GetSeconds() {
    return MillisecondCount() / 1000;
}

void SystemBeep() {
    // FIXME: sound the platform stand-in's bell once it exists.
}

bool IsWin32s() {
    return false;
}
