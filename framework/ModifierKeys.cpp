// framework/ModifierKeys.cpp - the modifier keys held now.
#include "framework/ModifierKeys.h"

#include "framework/KPlatform.h"

bool IsCtrlKeyDown() {
    return (GetModifierKeys() & kCtrlKeyMask) != 0;
}
bool IsAltKeyDown() {
    return (GetModifierKeys() & kAltKeyMask) != 0;
}
bool IsShiftKeyDown() {
    return (GetModifierKeys() & kShiftKeyMask) != 0;
}
bool IsCapsLockOn() {
    return (GetModifierKeys() & kCapsLockMask) != 0;
}
bool IsExtraModifierDown() {
    return (GetModifierKeys() & kExtraModifierMask) != 0;
}
