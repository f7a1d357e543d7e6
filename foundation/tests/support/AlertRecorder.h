// foundation/tests/support/AlertRecorder.h: records the failure alerts a test makes the program
// show, in place of the alert services, for as long as it lives.
#pragma once

#include "foundation/FailureAlert.h"

#include <string>
#include <utility>
#include <vector>

/// One alert shown: its id and the three parameter texts ^0, ^1, ^2.
struct TShownAlert {
    int16_t id = 0;
    std::string text0, text1, text2;
};

/// Installs itself as the alert services and puts the previous ones back when destroyed. Error
/// texts and strings are not found, so alerts show their bare parameters.
class TAlertRecorder final : public KFailureAlertServices {
public:
    TAlertRecorder() { fPrevious = SetFailureAlertServices(this); }
    ~TAlertRecorder() { SetFailureAlertServices(fPrevious); }
    TAlertRecorder(const TAlertRecorder&) = delete;
    TAlertRecorder& operator=(const TAlertRecorder&) = delete;

    bool GetErrorRanges(int16_t, std::span<const uint8_t>&) override { return false; }
    bool GetIndexedString(int16_t, int16_t, TErrorText&) override { return false; }
    bool GetCommandText(int16_t, TErrorText&) override { return false; }
    void ShowAlert(int16_t id, const TErrorText& a, const TErrorText& b, const TErrorText& c) override {
        shown.push_back({id, a.GetText(), b.GetText(), c.GetText()});
    }
    /// A repeated alert within the quiet time only beeps.
    void Beep() override { ++beeps; }

    /// The id and ^0 of each alert shown, in order.
    std::vector<std::pair<int16_t, std::string>> IdsAndFirstTexts() const {
        std::vector<std::pair<int16_t, std::string>> result;
        for (const TShownAlert& a : shown) result.push_back({a.id, a.text0});
        return result;
    }
    /// "id:^0|^1|^2" for each alert shown, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> result;
        for (const TShownAlert& a : shown)
            result.push_back(std::to_string(a.id) + ":" + a.text0 + "|" + a.text1 + "|" + a.text2);
        return result;
    }
    /// Alerts shown and beeps instead of alerts.
    size_t Count() const { return shown.size() + size_t(beeps); }

    std::vector<TShownAlert> shown;
    int beeps = 0;

private:
    KFailureAlertServices* fPrevious;
};
