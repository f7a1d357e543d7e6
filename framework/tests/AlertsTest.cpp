/*
 * Runs alerts against a headless platform and checks the item number each call answers and the
 * dialog calls the platform recorded. Most tests build a small resource chain in memory, create an
 * application on top of it, and then compare the recorded "DialogRun" and "DialogClose" lines with
 * the expected text. The item hit, the pause hook and the clock are set before the alert is
 * called, because the call returns only when the alert is over. Other cases cover the choice of
 * resource chain, failures, a worker co-thread and alerts deferred until requested.
 */
#include "framework/Alerts.h"

#include "foundation/CoThreads.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/WorkCoThread.h"
#include "framework/KApplication.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/DialogResources.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace AlertsTestFile {

using namespace dialog_test;

namespace {

// An application whose resource chain a test gives.
class TAlertApplication final : public KApplication {
public:
    /// The application takes the file over.
    void UseResourceChain(KResourceFile* file) { fResourceChain = file; }
};

// The virtual clock for the test's lifetime.
class TVirtualClock {
public:
    // The clock is global to the process, so the destructor has to hand it back to the system for
    // the tests that follow.
    explicit TVirtualClock(uint64_t start) { winapi::UseVirtualClock(start); }
    ~TVirtualClock() { winapi::UseSystemClock(); }
};

// Alert 300 (items 300), alert 310 whose item list shows all three parameters and alert 320
// that shows only the second.
std::vector<Resource> TestAlerts() {
    // Each alert is a pair of resources, and 310 and 320 name item lists 311 and 321. The platform
    // records the item list's number, so alert 310 shows up as "DialogRun 311".
    return {
        {'ALRT', 300, Alert({80, 100, 200, 500}, 300)},
        {'DITL', 300, ItemList({TextItem(4, {}, "OK"), TextItem(4, {}, "Cancel"), TextItem(8, {}, "^0")})},
        {'ALRT', 310, Alert({80, 100, 200, 500}, 311)},
        {'DITL', 311, ItemList({TextItem(8, {}, "^0|^1|^2")})},
        {'ALRT', 320, Alert({80, 100, 200, 500}, 321)},
        {'DITL', 321, ItemList({TextItem(8, {}, "^1")})}};
}

class AlertsTest : public ::testing::Test {
protected:
    // googletest makes a new fixture for each test, so the recorded calls start empty and a hit
    // set in one test does not reach the next.
    THeadlessPlatform fPlatform{"/nowhere/tessera"};
};

} // namespace

TEST_F(AlertsTest, TheProgramsMessageAndRevertAlertsShowTheirText) {
    InitAppContext(new KAppContext);
    // This test reads the program's own data file instead of built resources, so it also pins the
    // alert numbers and texts stored there.
    GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
    ASSERT_NE(nullptr, GetAppContext()->GetCurrentChain());
    EXPECT_EQ(1, AlertMessage(TString255("Memory is low")));
    // Set after the first alert, which therefore answers the default item 1; the second answers 2.
    fPlatform.SetDialogItemHit(2);
    EXPECT_EQ(2, AlertByIDOneParam(kRevertAlert, TString255("scene.vtl")));
    FreeAppContext();
    const std::vector<std::string> calls = fPlatform.CallsStartingWith("DialogRun");
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("DialogRun 187 modal: OK|Memory is low|", calls[0]);
    // Just the buttons and the quoted file name are matched, so the wording around them may change
    // without breaking the test.
    EXPECT_NE(std::string::npos, calls[1].find("DialogRun 132 modal: Revert|Cancel|")) << calls[1];
    EXPECT_NE(std::string::npos, calls[1].find("\"scene.vtl\"")) << calls[1];
}

TEST_F(AlertsTest, AnswersTheItemHitWhileTheApplicationCanInteract) {
    TDialogResourceChain chain(TestAlerts());
    TAlertApplication application;
    fPlatform.SetDialogItemHit(2);
    EXPECT_EQ(2, AlertByID(300, TString255("Sure?"), TString255(), TString255(), AlertResources::Current));
    EXPECT_EQ(std::vector<std::string>{"DialogRun 300 modal: OK|Cancel|Sure?"},
              fPlatform.CallsStartingWith("Dialog"));
    // A modal alert leaves the waiting to the dialog; pauses belong to the case without
    // interaction.
    EXPECT_EQ(0, fPlatform.CountPauses());
}

TEST_F(AlertsTest, WithoutInteractionAnAlertStaysFiveSecondsAndAnswersZero) {
    const TVirtualClock clock(1000500); // half a second into second 1000
    TDialogResourceChain chain(TestAlerts());
    TAlertApplication application;
    // From here on the application cannot interact, so the alert is shown modeless and closes by
    // itself.
    application.SetActive(false, false);
    fPlatform.SetDialogItemHit(2);
    const uint32_t start = GetSeconds();
    bool pausedLate = false;
    fPlatform.SetPauseHook([&](int32_t milliseconds) {
        // Catches a wait that asks for one more pause although the five seconds are already over.
        if (GetSeconds() - start >= 5) pausedLate = true;
        EXPECT_GT(milliseconds, 0);
        // The pause itself moves the virtual time on; without this the alert would wait for a
        // second that does not come.
        winapi::AdvanceClock(static_cast<uint64_t>(milliseconds));
    });
    // The answer is 0 although item 2 is set as the hit: nobody chose an item.
    EXPECT_EQ(0, AlertByID(300, TString255("Rendering ended"), TString255(), TString255(),
                           AlertResources::Current));
    EXPECT_EQ(start + 5, GetSeconds()) << "the alert ends as soon as five seconds have passed";
    EXPECT_FALSE(pausedLate);
    EXPECT_GT(fPlatform.CountPauses(), 0);
    const std::vector<std::string> expected{"DialogRun 300 modeless: OK|Cancel|Rendering ended",
                                            "DialogClose 300"};
    EXPECT_EQ(expected, fPlatform.CallsStartingWith("Dialog"));
}

TEST_F(AlertsTest, WithoutInteractionAMissingAlertNeitherShowsNorWaits) {
    TDialogResourceChain chain(TestAlerts());
    TAlertApplication application;
    application.SetActive(false, false);
    // There is no alert 299. An alert that timed out answers 0 too, so the two checks below are
    // what tell the cases apart.
    EXPECT_EQ(0, AlertByIDNoParams(299));
    EXPECT_TRUE(fPlatform.CallsStartingWith("Dialog").empty());
    EXPECT_EQ(0, fPlatform.CountPauses());
}

TEST_F(AlertsTest, ParametersFillTheirMarkersAndLongOnesAreCut) {
    TDialogResourceChain chain(TestAlerts());
    // Holds all 400 characters, so the cut to 255 seen below happens inside the alert call and not
    // while the argument is made.
    const TString1023 longText(std::string(400, 'x').c_str());
    AlertByID(310, TString255("a"), TString255("b"), TString255("c"), AlertResources::Current);
    // The parameters not given fill their markers with nothing, which leaves "only||".
    AlertByIDOneParam(310, TString255("only"));
    AlertByID(320, TString255(), longText, TString255(), AlertResources::Current);
    const std::vector<std::string> expected{"DialogRun 311 modal: a|b|c", "DialogRun 311 modal: only||",
                                            "DialogRun 321 modal: " + std::string(255, 'x')};
    EXPECT_EQ(expected, fPlatform.CallsStartingWith("DialogRun"));
}

TEST_F(AlertsTest, ApplicationResourcesAreLookedUpInTheApplicationsChainAndTheCurrentOneComesBack) {
    // The current chain holds a lone string and no alert, so a lookup that finds alert 300 must
    // have used the application's chain.
    TDialogResourceChain chain({{'STR ', 1, {0}}});
    KResourceFile* current = GetAppContext()->GetCurrentChain();
    TAlertApplication application;
    application.UseResourceChain(chain.OpenOther(TestAlerts()));
    EXPECT_EQ(0, AlertByID(300, TString255(), TString255(), TString255(), AlertResources::Current));
    EXPECT_TRUE(fPlatform.CallsStartingWith("DialogRun").empty()) << "not in the current chain";
    EXPECT_EQ(1, AlertByID(300, TString255(), TString255(), TString255(), AlertResources::Application));
    EXPECT_EQ(1u, fPlatform.CallsStartingWith("DialogRun 300").size());
    // The application's chain is current just for the call; code that runs afterwards must find
    // its own chain again.
    EXPECT_EQ(current, GetAppContext()->GetCurrentChain());
}

TEST_F(AlertsTest, AFailureInsideAnAlertPassesOnAndTheChainComesBack) {
    Bytes cut = Alert({}, 300);
    // Nine bytes end the alert's record early, so the failure comes while the application's chain
    // is switched in.
    cut.resize(9);
    TDialogResourceChain chain({{'STR ', 1, {0}}});
    KResourceFile* current = GetAppContext()->GetCurrentChain();
    TAlertApplication application;
    application.UseResourceChain(chain.OpenOther({{'ALRT', 300, cut}}));
    EXPECT_FAILURE(AlertByIDNoParams(300), -1);
    EXPECT_EQ(current, GetAppContext()->GetCurrentChain());
}

TEST_F(AlertsTest, WithoutAPlatformNothingIsShown) {
    TDialogResourceChain chain(TestAlerts());
    // The old platform must be put back before the test ends; the fixture's object lives on
    // meanwhile and can still be asked for its calls.
    KPlatform* previous = SetPlatform(nullptr);
    EXPECT_EQ(0, AlertByIDNoParams(300));
    SetPlatform(previous);
    EXPECT_TRUE(fPlatform.CallsStartingWith("Dialog").empty());
}

TEST_F(AlertsTest, AlertsFromTheProgramThreadOnlyShowThere) {
    TDialogResourceChain chain(TestAlerts());
    EXPECT_EQ(1, AlertFromProgramThread(300));
    EXPECT_EQ(1, AlertFromProgramThreadWithParams(310, TString255("x"), TString255("y"), TString255("z")));
    InitCoThreads();
    // Both start at 0, which differs from the -1 expected, so a body that did not run would fail
    // the test.
    int16_t fromWorker = 0, fromWorkerWithParams = 0;
    auto body = [&] {
        fromWorker = AlertFromProgramThread(300);
        fromWorkerWithParams =
            AlertFromProgramThreadWithParams(310, TString255(), TString255(), TString255());
    };
    RunOnWorkCoThread(body);
    EXPECT_EQ(-1, fromWorker);
    EXPECT_EQ(-1, fromWorkerWithParams);
    const std::vector<std::string> expected{"DialogRun 300 modal: OK|Cancel|", "DialogRun 311 modal: x|y|z"};
    // The two calls from the worker add no line here: they are turned down before a dialog is run.
    EXPECT_EQ(expected, fPlatform.CallsStartingWith("DialogRun"));
}

TEST_F(AlertsTest, DeferredAlertShowsOnceRequested) {
    TDialogResourceChain chain({{'ALRT', 187, Alert({}, 187)},
                          {'DITL', 187, ItemList({TextItem(8, {}, "^0")})},
                          {'ALRT', 300, Alert({}, 300)},
                          {'DITL', 300, ItemList({TextItem(8, {}, "Some files were skipped")})}});
    struct Case {
        const char* message;
        int16_t alertId;
        int requests;
        std::vector<std::string> shown;
    };
    // In order: no request shows nothing, three requests show one alert, an empty message without
    // an alert number shows nothing, and an alert number takes the place of the message.
    const Case kCases[] = {
        {"3 items were refused", 0, 0, {}},
        {"3 items were refused", 0, 3, {"DialogRun 187 modal: 3 items were refused"}},
        {"", 0, 2, {}},
        {"ignored", 300, 1, {"DialogRun 300 modal: Some files were skipped"}},
    };
    for (const Case& c : kCases) {
        // A platform of its own for each case keeps the calls of earlier cases out of the
        // comparison.
        THeadlessPlatform platform("/nowhere/tessera");
        KDeferredAlert alert{TString255(c.message)};
        if (c.alertId) alert.SetAlertID(c.alertId);
        for (int i = 0; i < c.requests; ++i) alert.Request();
        // All requests are counted, even though they lead to a single alert.
        EXPECT_EQ(c.requests, alert.CountRequests());
        alert.ShowIfRequested();
        EXPECT_EQ(c.shown, platform.CallsStartingWith("DialogRun")) << c.message << " " << c.requests;
    }
}

}  // namespace AlertsTestFile
