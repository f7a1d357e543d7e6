// platform/winapi/KeyboardLayout.h: the US keyboard layout's keys, scan codes and characters.
//
// The test harness types text with it, and the X11 presenter gives raw key events their scan
// codes with it.
#pragma once

#include <cstdint>

namespace winapi {

/// The key that types a character, and whether Shift is held for it.
struct KeyStroke {
    uint8_t virtualKey = 0;
    bool shift = false;
};

/// The US layout's key for `character` (printable ASCII, '\t', '\r' or '\n', '\b', 0x1B);
/// false for any other byte.
bool KeyForCharacter(char character, KeyStroke& stroke);

/// The set-1 scan code of a virtual key (0xE0xx for extended keys); 0 when it has none.
uint16_t ScanCodeOf(uint8_t virtualKey);

} // namespace winapi
