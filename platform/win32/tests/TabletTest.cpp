// Graphics-tablet pressure without a tablet driver.
#include "platform/win32/Tablet.h"

#include "platform/win32/KWinPlatform.h"

#include "platform/win32/tests/ProcedureWorld.h"

#include <gtest/gtest.h>

namespace TabletTestFile {

namespace {

TEST(Tablet, WithoutADriverThePressureKeepsItsLastValue) {
    procedure_test::TProcedureWorld world; // its frame opened the tablet when it was made
    KWinPlatform platform;
    for (int16_t pressure : {int16_t(0), int16_t(300), int16_t(-1)}) {
        WinState().tabletPressure = pressure;
        OpenTablet(world.Frame());
        EXPECT_EQ(pressure, platform.PollTablet());
        SendMessage(world.Frame(), kTabletPacketMessage, 1, 0);
        EXPECT_EQ(pressure, platform.PollTablet());
        CloseTablet();
        EXPECT_EQ(nullptr, WinState().tabletContext);
    }
}

} // namespace

}  // namespace TabletTestFile
