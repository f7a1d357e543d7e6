// Operating-system facts and services that the foundation reads below the platform layer:
// the tick clock, the system beep and the platform test. They need nothing of the program's
// own libraries, so the lowest subsystems can call them.
#pragma once

#include <cstdint>

/// The system time in ticks of 16 ms (the millisecond count shifted right by 4).
uint32_t TickCount();

/// Seconds since the system started (the millisecond count divided by 1000).
uint32_t GetSeconds();

/// Plays the default system sound.
void SystemBeep();

/// Whether the operating system reports the Win32s platform (platform id 0); never on Linux.
bool IsWin32s();
