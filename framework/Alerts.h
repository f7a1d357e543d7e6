// framework/Alerts.h - alerts from 'ALRT' resources with up to three parameter texts, and the
// deferred alert that counts requests and shows one alert later.
//
// An alert is a classic dialog (KClassicDialog.h) read from the alert's resources and run by the
// platform's native dialog. While the application can interact (or there is no application) it
// runs modally and answers the item hit; otherwise (the application is inactive) it is shown
// without a modal loop for about five seconds of the seconds clock and answers 0. An alert whose
// resource is missing shows nothing and answers 0. Main thread.
#pragma once

#include "foundation/TString.h"

#include <cstdint>

/// The generic message alert: one text as "^0".
constexpr int16_t kMessageAlert = 187;
/// The confirmation before a document goes back to its saved state ("^0" its name).
constexpr int16_t kRevertAlert = 132;
/// Seconds an alert stays up when nobody can answer it.
constexpr uint32_t kUnattendedAlertSeconds = 5;

/// Where an alert's resources are looked up.
enum class AlertResources : bool {
    Current,     ///< the current resource chain
    Application, ///< the application's resource chain (the current one without an application)
};

/// Shows alert `alertId` with "^0" to "^2" replaced by the texts (each cut to 255 bytes) and
/// "^3" by `FailureParamText`; answers the item hit (0 when shown without interaction or not at
/// all). The current resource chain is the same afterwards, also when a failure passes through.
int16_t AlertByID(int16_t alertId, const TString& text0, const TString& text1, const TString& text2,
                  AlertResources resources);
/// `AlertByID` with empty texts, from the application's resources.
int16_t AlertByIDNoParams(int16_t alertId);
/// `AlertByID` with `text` as "^0" and empty texts for the rest, from the application's resources.
int16_t AlertByIDOneParam(int16_t alertId, const TString& text);
/// Alert 187 with the text as "^0".
int16_t AlertMessage(const TString& text);
/// -1 without showing anything while a cooperative thread other than the program thread runs;
/// otherwise `AlertByIDNoParams`.
int16_t AlertFromProgramThread(int16_t alertId);
/// As `AlertFromProgramThread`, with `AlertByID` from the application's resources.
int16_t AlertFromProgramThreadWithParams(int16_t alertId, const TString& text0, const TString& text1,
                                         const TString& text2);

/// Counts requests (items refused one by one, say) and shows one alert for all of them later.
class KDeferredAlert {
public:
    /// The message (cut to 255 bytes) for `AlertMessage`; no alert id, no requests.
    explicit KDeferredAlert(const TString& message);

    /// Shows alert `alertId` (without texts) instead of the message; 0: the message.
    void SetAlertID(int16_t alertId) { fAlertId = alertId; }
    /// Counts one request.
    void Request() { ++fCount; }
    int32_t CountRequests() const { return fCount; }
    /// With requests counted: the alert when there is an id, else `AlertMessage` with the message
    /// when it is not empty. Nothing without requests.
    void ShowIfRequested();

private:
    int16_t fAlertId = 0;
    TString255 fMessage;
    int32_t fCount = 0;
};
