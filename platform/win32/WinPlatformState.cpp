// platform/win32/WinPlatformState.cpp - the platform layer's process-wide state.
#include "platform/win32/WinPlatformState.h"

TWinPlatformState& WinState() {
    static TWinPlatformState state;
    return state;
}
