// The process-wide state of the platform layer.
#include "platform/win32/WinPlatformState.h"

#include <gtest/gtest.h>

namespace WinPlatformStateTestFile {

namespace {

TEST(WinPlatformState, StartsWithoutFrameOrClient) {
    const TWinPlatformState& state = WinState();
    EXPECT_EQ(nullptr, state.frameWindow);
    EXPECT_EQ(nullptr, state.mdiClient);
    EXPECT_FALSE(state.clientPlaced);
}

} // namespace

}  // namespace WinPlatformStateTestFile
