// framework/ModifierKeys.h - which modifier keys are held now, asked of the platform
// (`GetModifierKeys`), not taken from an event, and whether Escape went down, asked of the probe
// the program lends. Main thread.
#pragma once

#include <cstdint>

/// The bits of the platform's modifier mask.
constexpr uint32_t kCtrlKeyMask = 1;
constexpr uint32_t kExtraModifierMask = 2; ///< a key the platform never reports
constexpr uint32_t kAltKeyMask = 4;
constexpr uint32_t kShiftKeyMask = 8;
constexpr uint32_t kCapsLockMask = 16; ///< Caps Lock toggled on

bool IsCtrlKeyDown();
bool IsAltKeyDown();
bool IsShiftKeyDown();
bool IsCapsLockOn();
bool IsExtraModifierDown();

/// Whether Escape went down since the last time it was asked; null answers false. The program
/// installs the platform's at start-up (the framework's users may not include the platform).
using EscapeKeyProbe = bool (*)();
/// Installs the probe; answers the previous one.
EscapeKeyProbe SetEscapeKeyProbe(EscapeKeyProbe probe);
/// Asks the probe (clearing the state it keeps); false without one.
bool EscapeKeyPressed();
