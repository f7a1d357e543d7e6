/*
 * Checks that the modifier key queries follow the mask set on the headless platform, and that they
 * answer false when no platform is set. The queries take no platform argument, so the tests steer
 * them through the current platform alone.
 */
#include "framework/ModifierKeys.h"

#include "framework/THeadlessSystem.h"

#include <gtest/gtest.h>

namespace ModifierKeysTestFile {

TEST(ModifierKeys, EachQueryReadsItsBitOfThePlatformsMask) {
    THeadlessPlatform platform("/nowhere/tessera");
    struct Case {
        uint32_t mask;
        bool ctrl, extra, alt, shift, capsLock;
    };
    // Covers no bit, each bit alone, all five together (1 + 2 + 4 + 8 + 16 = 31), and 32, a bit
    // outside the five that must leave every query false.
    const Case kCases[] = {{0, false, false, false, false, false}, {1, true, false, false, false, false},
                           {2, false, true, false, false, false},  {4, false, false, true, false, false},
                           {8, false, false, false, true, false},  {16, false, false, false, false, true},
                           {31, true, true, true, true, true},     {32, false, false, false, false, false}};
    for (const Case& c : kCases) {
        platform.SetModifierKeys(c.mask);
        EXPECT_EQ(c.ctrl, IsCtrlKeyDown()) << c.mask;
        EXPECT_EQ(c.extra, IsExtraModifierDown()) << c.mask;
        EXPECT_EQ(c.alt, IsAltKeyDown()) << c.mask;
        EXPECT_EQ(c.shift, IsShiftKeyDown()) << c.mask;
        EXPECT_EQ(c.capsLock, IsCapsLockOn()) << c.mask;
    }
}

TEST(ModifierKeys, WithoutAPlatformNoKeyIsDown) {
    // The former platform is kept and put back at the end, so the missing platform does not leak
    // into later tests.
    KPlatform* previous = SetPlatform(nullptr);
    EXPECT_FALSE(IsCtrlKeyDown() || IsAltKeyDown() || IsShiftKeyDown() || IsCapsLockOn() ||
                 IsExtraModifierDown());
    SetPlatform(previous);
}

}  // namespace ModifierKeysTestFile
