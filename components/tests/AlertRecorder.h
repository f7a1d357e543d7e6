// Records the alerts the component host shows, for its tests.
#pragma once

#include "foundation/FailureAlert.h"

#include <string>
#include <utility>
#include <vector>

class TAlertRecorder final : public KFailureAlertServices {
public:
    TAlertRecorder() { fPrevious = SetFailureAlertServices(this); }
    ~TAlertRecorder() { SetFailureAlertServices(fPrevious); }
    bool GetErrorRanges(int16_t, std::span<const uint8_t>&) override { return false; }
    bool GetIndexedString(int16_t, int16_t, TErrorText&) override { return false; }
    bool GetCommandText(int16_t, TErrorText&) override { return false; }
    void ShowAlert(int16_t id, const TErrorText& text0, const TErrorText&, const TErrorText&) override {
        alerts.push_back({id, text0.GetText()});
    }
    /// Alert id and ^0 of each alert shown, in order.
    std::vector<std::pair<int16_t, std::string>> alerts;

private:
    KFailureAlertServices* fPrevious;
};
