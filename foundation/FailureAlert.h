// Error reporting: the failure parameter text, error texts from the resource file and the alert
// that shows a caught failure.
//
// The resource file and the alerts are reached through `KFailureAlertServices`, which the
// resource layer installs at start-up. Until it does, there are no error texts and no failure
// alert is shown.
#pragma once

#include "foundation/Failure.h"
#include "foundation/TString.h"

#include <cstdint>
#include <optional>
#include <span>

using TFailureParamString = TString63;
using TErrorText = TString255;

/// The process-wide failure parameter text (capacity 63, empty at start): a handler that passes
/// on a failure about a named thing stores the name here, and alerts built from resources
/// substitute it for "^3". Touched on the main thread.
TFailureParamString& FailureParamText();

/// What the failure alert needs from the resource file and the user interface; the resource
/// layer implements it. Called on the thread that reports the failure.
class KFailureAlertServices {
public:
    /// The bytes of the error-text resource 'RERR' `id`; false when the resource file has none.
    /// The bytes stay valid until the next call.
    virtual bool GetErrorRanges(int16_t id, std::span<const uint8_t>& bytes) = 0;
    /// Item `index` (1-based) of the string list 'STR#' `listId`; false when there is no such
    /// list or item.
    virtual bool GetIndexedString(int16_t listId, int16_t index, TErrorText& text) = 0;
    /// The menu text of command `command`; false when there is none.
    virtual bool GetCommandText(int16_t command, TErrorText& text) = 0;
    /// Shows alert `alertId` with "^0" to "^2" replaced by the texts, the application's own
    /// resource file current, and returns when it is dismissed.
    virtual void ShowAlert(int16_t alertId, const TErrorText& text0, const TErrorText& text1,
                           const TErrorText& text2) = 0;
    /// The time in ticks of 16 ms (`TickCount`).
    virtual uint32_t GetTicks();
    /// The system sound (`SystemBeep`).
    virtual void Beep();

protected:
    ~KFailureAlertServices() = default;
};

/// Installs the services (not owned; null removes them). Returns the previous ones.
KFailureAlertServices* SetFailureAlertServices(KFailureAlertServices* services) noexcept;
KFailureAlertServices* GetFailureAlertServices() noexcept;

/// Reads an error-text resource 'RERR' (big-endian: a 16-bit count, then per entry the lowest
/// and the highest failure number and a 'STR#' index, signed 16-bit each) and answers the
/// index of the first entry whose range holds `number` (both ends included). Raises -1 when the
/// bytes are too few for the count.
std::optional<int16_t> FindErrorTextIndex(std::span<const uint8_t> rerr, int16_t number);

/// Searches 'RERR' `resourceId` for `number`; on a hit sets `text` from item of 'STR#'
/// `resourceId` it names and answers true. Otherwise `text` is empty and the answer is false
/// (also when that item does not exist).
bool LookupErrorText(int16_t number, int16_t resourceId, TErrorText& text);
bool LookupErrorText(KFailureAlertServices& services, int16_t number, int16_t resourceId, TErrorText& text);

/// `LookupErrorText` in list `listId` + 1000 first (the texts of this build), then in `listId`.
bool GetErrorText(int16_t number, int16_t listId, TErrorText& text);
bool GetErrorText(KFailureAlertServices& services, int16_t number, int16_t listId, TErrorText& text);

/// The alert that shows a failure: its id and the texts for "^0" (code), "^1" (detail) and
/// "^2" (message).
struct TFailureAlert {
    int16_t alertId = 0;
    TErrorText codeText, detailText, messageText;
};

/// Chooses the alert and its texts for failure `number` with message `message` = (h, l):
/// h = -1 shows alert l with the number in decimal; otherwise the code text is the error text of
/// the number (list 128), the detail text that of the number, or of l when h = -3 (list 129),
/// and the message text comes by h (0 the menu text of command l, -2 and -3 error text l of list
/// 130, other h item l of 'STR#' h; message 0 has none). Alert 180 with all three texts, 181 when
/// the detail is empty, 182 when the code is empty; without a message text 184, 185 and 183.
TFailureAlert ComposeFailureAlert(KFailureAlertServices& services, int16_t number, int32_t message);

/// The last two failure numbers shown and the tick count when the last alert ended.
class TFailureAlertHistory {
public:
    /// Ticks after an alert within which a repeat of one of the last two numbers only beeps.
    static constexpr uint32_t kRepeatTicks = 180;

    /// Whether `number` is one of the last two shown and at most 180 ticks have passed.
    bool IsRecentRepeat(int16_t number, uint32_t now) const noexcept;
    /// The alert of `number` ended at `now`.
    void Record(int16_t number, uint32_t now) noexcept;

private:
    int16_t fLast = 0, fSecondLast = 0;
    uint8_t fHeld = 0; // how many of the two are set
    uint32_t fLastTicks = 0;
};

/// Shows the alert of a failure with the installed services and the process-wide history (main
/// thread). Without services it does nothing.
void ShowFailureAlert(int16_t number, int32_t message);
/// Shows the alert with these services and history: the alert of `ComposeFailureAlert`, or
/// only the system sound when the number repeats within 180 ticks; then records it. A failure
/// inside ends the alert and raises -1.
void ShowFailureAlert(KFailureAlertServices& services, TFailureAlertHistory& history, int16_t number,
                      int32_t message);
