// platform/winapi/WindowSystem.h: the window manager's own controls, beside WinApi.h's calls.
//
// The system classes (registered by the stand-in itself, found after an instance's own and the
// global classes), the step the test harness runs its loop with, and a reset for tests.
#pragma once

#include "platform/winapi/WinApi.h"

namespace winapi {

/// Registers a system class: every instance finds it unless it registered (or a global class
/// has) the same name. `GetClassName` answers the name as spelt here.
ATOM RegisterSystemClass(const WNDCLASS& windowClass);

/// Takes one message if one is waiting (the clock does not move), translates and dispatches
/// it; false when none was waiting.
bool PumpOneMessage();

/// Puts the window manager back to its start, for tests: destroys every window and menu,
/// empties the queue, forgets the timers, hooks, key and menu-key states, focus, capture,
/// activation, the cursor and its show count, and the classes registered by instances (the
/// system classes and the registered message names stay); the queue's timers drive the clock's
/// waits again.
void ResetWindowManager();

/// Whether nobody can answer a modal dialog (the program runs headless: no display, no input).
/// While set, a modal dialog writes its caption and texts to standard error as soon as it shows
/// and is answered as Enter answers it (its default button, else IDOK); one that this does not
/// end is cancelled as Escape cancels it, and ends with IDCANCEL at the latest. Off at start.
void SetUnattended(bool unattended);
bool IsUnattended();

/// Whether the run ended: the screen closed, every top-level window agreed and got
/// WM_ENDSESSION with TRUE (a WM_QUIT is posted then).
bool SessionEnded();

} // namespace winapi
