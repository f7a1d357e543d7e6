#include "platform/win32/base/SystemServices.h"

#include <gtest/gtest.h>

namespace SystemServicesTestFile {

namespace {

TEST(SystemServices, TicksAreSixteenMillisecondsOfTheSecondsClock) {
    const uint32_t before = GetSeconds();
    const uint64_t ticks = TickCount();
    const uint32_t after = GetSeconds();
    // Both read one millisecond count: ticks drop its low 4 bits, seconds divide it by 1000.
    const uint64_t secondsFromTicks = ticks * 16 / 1000;
    EXPECT_LE(secondsFromTicks, after);
    EXPECT_GE(secondsFromTicks + 1, before);
}

} // namespace

}  // namespace SystemServicesTestFile
