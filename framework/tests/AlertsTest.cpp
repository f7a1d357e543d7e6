#include "framework/Alerts.h"

#include "foundation/FailureAlert.h"
#include "foundation/TString.h"
#include "foundation/tests/support/AlertRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


TEST(Alerts, MessageAlertShowsItsTextAsTheFirstParameter) {
    TAlertRecorder recorder;
    TString255 text;
    text.SetText("Memory is low");
    AlertMessage(text);
    EXPECT_EQ(std::vector<std::string>{"187:Memory is low||"}, recorder.Texts());
}

TEST(Alerts, LongTextsAreCutToWhatAnAlertHolds) {
    TAlertRecorder recorder;
    TString1023 longText;
    longText.SetText(std::string(400, 'x').c_str());
    TString255 empty;
    AlertByID(200, empty, longText, empty);
    ASSERT_EQ(1u, recorder.Texts().size());
    EXPECT_EQ("200:|" + std::string(255, 'x') + "|", recorder.Texts()[0]);
}

TEST(Alerts, WithoutAlertServicesNothingIsShown) {
    KFailureAlertServices* previous = SetFailureAlertServices(nullptr);
    TString255 text;
    EXPECT_EQ(0, AlertMessage(text));
    SetFailureAlertServices(previous);
}
