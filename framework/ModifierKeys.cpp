// framework/ModifierKeys.cpp - the modifier keys held now and the Escape probe.
#include "framework/ModifierKeys.h"

#include "framework/KPlatform.h"

// Tests single bits of the platform's modifier mask at the moment of the call, and passes the
// Escape question to an installed probe.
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

namespace {
EscapeKeyProbe gEscapeProbe = nullptr;
} // namespace

EscapeKeyProbe SetEscapeKeyProbe(EscapeKeyProbe probe) {
    // The old probe is read before it is overwritten, so the caller can put it back later.
    const EscapeKeyProbe previous = gEscapeProbe;
    gEscapeProbe = probe;
    return previous;
}

bool EscapeKeyPressed() {
    return gEscapeProbe && gEscapeProbe();
}
