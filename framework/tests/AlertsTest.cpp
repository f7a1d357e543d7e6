#include "framework/Alerts.h"

#include "foundation/FailureAlert.h"
#include "foundation/TString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TAlertRecorder final : public KFailureAlertServices {
public:
    TAlertRecorder() { fPrevious = SetFailureAlertServices(this); }
    ~TAlertRecorder() { SetFailureAlertServices(fPrevious); }
    bool GetErrorRanges(int16_t, std::span<const uint8_t>&) override { return false; }
    bool GetIndexedString(int16_t, int16_t, TErrorText&) override { return false; }
    bool GetCommandText(int16_t, TErrorText&) override { return false; }
    void ShowAlert(int16_t id, const TErrorText& a, const TErrorText& b, const TErrorText& c) override {
        shown.push_back(std::to_string(id) + ":" + a.GetText() + "|" + b.GetText() + "|" + c.GetText());
    }
    std::vector<std::string> shown;

private:
    KFailureAlertServices* fPrevious;
};

} // namespace

TEST(Alerts, MessageAlertShowsItsTextAsTheFirstParameter) {
    TAlertRecorder recorder;
    TString255 text;
    text.SetText("Memory is low");
    AlertMessage(text);
    EXPECT_EQ(std::vector<std::string>{"187:Memory is low||"}, recorder.shown);
}

TEST(Alerts, LongTextsAreCutToWhatAnAlertHolds) {
    TAlertRecorder recorder;
    TString1023 longText;
    longText.SetText(std::string(400, 'x').c_str());
    TString255 empty;
    AlertByID(200, empty, longText, empty);
    ASSERT_EQ(1u, recorder.shown.size());
    EXPECT_EQ("200:|" + std::string(255, 'x') + "|", recorder.shown[0]);
}

TEST(Alerts, WithoutAlertServicesNothingIsShown) {
    KFailureAlertServices* previous = SetFailureAlertServices(nullptr);
    TString255 text;
    EXPECT_EQ(0, AlertMessage(text));
    SetFailureAlertServices(previous);
}
