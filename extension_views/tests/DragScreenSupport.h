// What the tests that drag with the mouse over the virtual screen share: the press held where a
// drag starts, the moves and the release scripted for the framework's tracking loop, and the
// button let go once the loop has ended, as the Win32 platform sees them.
#pragma once

#include "platform/win32/KWinEvent.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/testing/TestHarness.h"

namespace drag_screen {

/// The mouse at `from` with the left button held and the frame capturing, as a press in a window
/// leaves them; then six moves to `to` and the release there, queued as scripted input for the
/// tracking loop the caller runs next.
inline void ScriptDrag(POINT from, POINT to) {
    winapi::testing::MoveTo(from.x, from.y);
    winapi::testing::RunUntilIdle();
    WinEventState().leftButtonDown = true;
    SetCapture(WinState().frameWindow);
    constexpr int kSteps = 6;
    for (int step = 1; step <= kSteps; ++step)
        winapi::testing::MoveTo(from.x + (to.x - from.x) * step / kSteps,
                                from.y + (to.y - from.y) * step / kSteps);
    winapi::testing::Release(to.x, to.y);
}

/// After the tracking loop: the capture and the held button let go, and what they post handled.
inline void EndDrag() {
    ReleaseCapture();
    WinEventState().leftButtonDown = false;
    winapi::testing::RunUntilIdle();
}

} // namespace drag_screen
