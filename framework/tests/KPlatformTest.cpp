// Tests of the long press, the click released in place and of popups of menu definitions on the headless platform.
#include "framework/KPlatform.h"

#include "framework/KMenu.h"
#include "framework/KMenuDef.h"
#include "framework/THeadlessSystem.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace KPlatformTestFile {

namespace {

// The virtual clock at tick 1000 for the test's lifetime; every `Pause` moves it on.
class KPlatformTest : public ::testing::Test {
protected:
    KPlatformTest() {
        winapi::UseVirtualClock(1000 * 16);
        fPlatform.SetMouse({100, 50});
        fPlatform.SetButtonsDown(true, false);
        fPlatform.SetPauseHook([this](int32_t milliseconds) {
            winapi::AdvanceClock(uint64_t(milliseconds));
            if (fDuringWait) fDuringWait(TickCount() - 1000);
        });
    }
    ~KPlatformTest() override { winapi::UseSystemClock(); }

    THeadlessPlatform fPlatform{"/nowhere/tessera"};
    /// Called at every pause with the ticks since the start.
    std::function<void(uint32_t)> fDuringWait;

    /// A press at (100, 50) and what happens to it while a wait runs.
    struct WaitCase {
        const char* name;
        std::function<void(THeadlessPlatform&, uint32_t)> script; ///< with the ticks since the start
        bool answer;
        uint32_t maxTicks; ///< the wait ends by then
    };
    /// Runs `wait` once per case from a fresh press and clock.
    void ExpectWaits(const std::vector<WaitCase>& cases, bool (*wait)()) {
        for (const WaitCase& c : cases) {
            fPlatform.SetMouse({100, 50});
            fPlatform.SetButtonsDown(true, false);
            fDuringWait = [&](uint32_t ticks) {
                if (c.script) c.script(fPlatform, ticks);
            };
            const uint32_t start = TickCount();
            EXPECT_EQ(c.answer, wait()) << c.name;
            EXPECT_LE(TickCount() - start, c.maxTicks) << c.name;
            winapi::UseVirtualClock(1000 * 16);
        }
    }
};

} // namespace

TEST_F(KPlatformTest, ALongPressHoldsTheButtonStillForFortyTicks) {
    ExpectWaits(
        {
            {"held still", nullptr, true, 41},
            {"moved one pixel up and left", [](THeadlessPlatform& p, uint32_t) { p.SetMouse({99, 49}); }, true, 41},
            {"moved right", [](THeadlessPlatform& p, uint32_t t) { if (t == 10) p.SetMouse({101, 50}); }, false, 11},
            {"moved two up", [](THeadlessPlatform& p, uint32_t t) { if (t == 5) p.SetMouse({100, 48}); }, false, 6},
            {"released", [](THeadlessPlatform& p, uint32_t t) { if (t == 39) p.SetButtonsDown(false, false); },
             false, 40},
        },
        WaitForLongPress);
}

TEST_F(KPlatformTest, TheExtraModifierEndsALongPressAtOnce) {
    fPlatform.SetModifierKeys(2);
    const int32_t pauses = fPlatform.CountPauses();
    EXPECT_FALSE(WaitForLongPress());
    EXPECT_EQ(pauses, fPlatform.CountPauses());
}

TEST_F(KPlatformTest, AClickReleasedInPlaceWithinFortyTicksIsAPlainClick) {
    const auto releaseAt = [](uint32_t tick) {
        return [tick](THeadlessPlatform& p, uint32_t t) {
            if (t == tick) p.SetButtonsDown(false, false);
        };
    };
    ExpectWaits(
        {
            {"released at once", releaseAt(1), true, 2},
            {"released at tick 39", releaseAt(39), true, 40},
            {"released one pixel up and left",
             [](THeadlessPlatform& p, uint32_t t) {
                 if (t == 3) p.SetMouse({99, 49});
                 if (t == 20) p.SetButtonsDown(false, false);
             },
             true, 21},
            {"held", nullptr, false, 41},
            {"moved left before the release",
             [](THeadlessPlatform& p, uint32_t t) {
                 if (t == 3) p.SetMouse({98, 50});
                 if (t == 5) p.SetButtonsDown(false, false);
             },
             false, 4},
        },
        WaitForClickRelease);
}

// The press, a move and the release may all have waited in the queue: when the wait begins the
// button is up and the mouse already away from where it went down. That is a drag, not a click.
TEST_F(KPlatformTest, AReleaseAwayFromThePressPointIsNoClickEvenWhenItCameBeforeTheWait) {
    struct Case {
        const char* name;
        Point16 mouse; ///< where the mouse is when the wait begins, the button up
        bool answer;
    };
    const Case cases[] = {{"released where pressed", {100, 50}, true},
                          {"released one pixel up and left", {99, 49}, true},
                          {"released 40 pixels right", {140, 50}, false},
                          {"released 30 pixels down", {100, 80}, false}};
    for (const Case& c : cases) {
        fPlatform.SetPressPoint({100, 50});
        fPlatform.SetMouse(c.mouse);
        fPlatform.SetButtonsDown(false, false);
        EXPECT_EQ(c.answer, WaitForClickRelease()) << c.name;
    }
}

TEST_F(KPlatformTest, TheExtraModifierMakesAPlainClickAtOnce) {
    fPlatform.SetModifierKeys(2);
    const int32_t pauses = fPlatform.CountPauses();
    EXPECT_TRUE(WaitForClickRelease());
    EXPECT_EQ(pauses, fPlatform.CountPauses());
}

TEST_F(KPlatformTest, APopupOfAMenuDefinitionAnswersTheChosenItem) {
    KMenuDef definition(-1);
    definition.AppendItem(TString31("1"), 1, false, true);
    definition.AppendItem(TString31("2"), 2, true, true);
    for (const int32_t choice : {0, 2, 3}) {
        fPlatform.SetPopupChoice(choice);
        EXPECT_EQ(choice == 3 ? 0 : choice, PopUpMenuFromDef(definition, nullptr, {20, 30})) << choice;
    }
    EXPECT_EQ(3u, fPlatform.PopupCalls().size());
    EXPECT_EQ("TrackSubMenu 20 30: 1|+2", fPlatform.PopupCalls().front());
}

}  // namespace KPlatformTestFile
