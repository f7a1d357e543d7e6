// Tests of the US layout tables.
#include "platform/winapi/KeyboardLayout.h"

#include "platform/winapi/WinApi.h"

#include <gtest/gtest.h>

namespace KeyboardLayoutTestFile {

namespace {

// Checks two lookups against fixed tables of US keys: a character to its virtual key and shift
// state, and a virtual key to its scan code. Both tests walk their table and name the failing
// entry in the message.
TEST(KeyboardLayout, CharactersMapToTheirKeysAndShiftStates) {
    struct Case {
        char character;
        uint8_t virtualKey;
        bool shift;
    };
    const Case kCases[] = {{'a', 'A', false},      {'Z', 'Z', true},      {'7', '7', false},
                           {'&', '7', true},       {')', '0', true},      {' ', VK_SPACE, false},
                           {'/', VK_OEM_2, false}, {'"', VK_OEM_7, true}, {'\n', VK_RETURN, false}};
    for (const Case& c : kCases) {
        winapi::KeyStroke stroke;
        // The assertion ends the test on a failed lookup, so the comparisons below read a stroke
        // that was filled in.
        ASSERT_TRUE(winapi::KeyForCharacter(c.character, stroke)) << c.character;
        EXPECT_EQ(c.virtualKey, stroke.virtualKey) << c.character;
        EXPECT_EQ(c.shift, stroke.shift) << c.character;
    }
    winapi::KeyStroke stroke;
    EXPECT_FALSE(winapi::KeyForCharacter('\xE9', stroke)) << "no US key types e acute";
}

TEST(KeyboardLayout, ScanCodesOfTheSetOneLayout) {
    struct Case {
        uint8_t virtualKey;
        uint16_t scanCode;
    };
    const Case kCases[] = {{'A', 0x1E},   {'Q', 0x10},       {'1', 0x02},       {'0', 0x0B}, {VK_SHIFT, 0x2A},
                           {VK_F1, 0x3B}, {VK_LEFT, 0xE04B}, {VK_RETURN, 0x1C}, {0xFF, 0}};
    // The cast prints the key as a number, since a uint8_t would stream as a character. The last
    // row expects 0 for a key without a scan code.
    for (const Case& c : kCases) EXPECT_EQ(c.scanCode, winapi::ScanCodeOf(c.virtualKey)) << int(c.virtualKey);
}

} // namespace

}  // namespace KeyboardLayoutTestFile
