// framework/ModifierKeys.h - which modifier keys are held now, asked of the platform
// (`GetModifierKeys`), not taken from an event. Main thread.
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
