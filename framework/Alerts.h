// framework/Alerts.h - alerts from 'ALRT' resources with up to three parameter texts.
//
// FIXME: until the classic dialogs exist, an alert is shown through the failure alert services
// (foundation/FailureAlert.h), which the user interface installs; without them nothing is shown
// and the answer is 0.
#pragma once

#include <cstdint>

class TString;

/// The generic message alert: one text as "^0".
constexpr int16_t kMessageAlert = 187;

/// Shows alert `alertId` with "^0" to "^2" replaced by the texts; answers the item hit.
int16_t AlertByID(int16_t alertId, const TString& text0, const TString& text1, const TString& text2);
/// Alert 187 with the text as "^0".
int16_t AlertMessage(const TString& text);
