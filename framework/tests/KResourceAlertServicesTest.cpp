// Tests of the failure alert's services over the resource file: a reported failure shows the
// alert that the program's error texts choose, and installing keeps services already there.
#include "framework/KResourceAlertServices.h"

#include "foundation/AppContext.h"
#include "foundation/FailureAlert.h"
#include "framework/THeadlessSystem.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KResourceAlertServicesTestFile {

namespace {

class KResourceAlertServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
        ASSERT_NE(nullptr, GetAppContext()->GetCurrentChain());
        fPrevious = SetFailureAlertServices(&fServices);
        winapi::UseVirtualClock(1000000); // the same failure shortly after another one only beeps
    }
    void TearDown() override {
        winapi::UseSystemClock();
        SetFailureAlertServices(fPrevious);
        FreeAppContext();
    }

    THeadlessPlatform fPlatform{"/nowhere/tessera"};
    KResourceAlertServices fServices;
    KFailureAlertServices* fPrevious = nullptr;
};

} // namespace

TEST_F(KResourceAlertServicesTest, AReportedFailureShowsTheAlertItsErrorTextsChoose) {
    struct Case {
        int16_t number;
        int32_t message;
        const char* shown; // the alert's items and texts as the platform shows them
    };
    const Case kCases[] = {
        // Code and detail texts of the number, no message: alert 184.
        {-43, 0,
         "DialogRun 184 modal: OK|The file was not found.|Check that the file exists and that its name is "
         "spelled correctly.|"},
        // h = -1: alert l itself, the number as its first text.
        {-1, int32_t(0xFFFF0000u | 187), "DialogRun 187 modal: OK|-1|"},
    };
    for (const Case& c : kCases) {
        winapi::AdvanceClock(60000);
        ShowFailureAlert(c.number, c.message);
        const std::vector<std::string> shown = fPlatform.CallsStartingWith("DialogRun");
        ASSERT_FALSE(shown.empty()) << c.number;
        EXPECT_EQ(c.shown, shown.back());
    }
}

TEST_F(KResourceAlertServicesTest, InstallingKeepsServicesAlreadyInstalled) {
    InstallResourceAlertServices();
    EXPECT_EQ(&fServices, GetFailureAlertServices());
    SetFailureAlertServices(nullptr);
    InstallResourceAlertServices();
    EXPECT_NE(nullptr, GetFailureAlertServices());
    EXPECT_NE(&fServices, GetFailureAlertServices());
}

} // namespace KResourceAlertServicesTestFile
