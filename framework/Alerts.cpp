// framework/Alerts.cpp - alerts from resources.
#include "framework/Alerts.h"

#include "foundation/FailureAlert.h"

#include <algorithm>

int16_t AlertByID(int16_t alertId, const TString& text0, const TString& text1, const TString& text2) {
    KFailureAlertServices* services = GetFailureAlertServices();
    if (!services) return 0;
    TErrorText texts[3];
    const TString* given[3] = {&text0, &text1, &text2};
    for (int i = 0; i < 3; ++i) // longer texts are cut to what an alert holds
        texts[i].SetBytes(given[i]->GetText(), std::min(given[i]->GetByteLength(), texts[i].GetCapacity()));
    services->ShowAlert(alertId, texts[0], texts[1], texts[2]);
    return 0;
}

int16_t AlertMessage(const TString& text) {
    const TErrorText empty;
    return AlertByID(kMessageAlert, text, empty, empty);
}
