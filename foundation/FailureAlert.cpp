// Error texts and the failure alert.
#include "foundation/FailureAlert.h"

#include "platform/win32/base/SystemServices.h"

#include <atomic>
#include <cstdio>

namespace {

// Error-text lists of the alert: code texts, detail texts, message texts of h = -2 and -3.
constexpr int16_t kCodeTextList = 128;
constexpr int16_t kDetailTextList = 129;
constexpr int16_t kMessageTextList = 130;
// Lists of this build come first, at the list id plus this.
constexpr int16_t kOwnListOffset = 1000;

// The pointer is atomic, so an exchange and a load from different threads cannot tear. The object
// behind it is not kept alive by this, so it must outlive any call already using it.
std::atomic<KFailureAlertServices*> gServices{nullptr};
TFailureAlertHistory gHistory;

// Joining the bytes as unsigned first and converting last gives the sign: FF 80 becomes 0xFF80 and
// so -128.
int16_t ReadBigEndian16(const uint8_t* bytes) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] << 8 | bytes[1]));
}

void SetDecimal(TErrorText& text, int16_t number) {
    // Eight characters are enough: the longest 16-bit number, "-32768", takes six and the
    // terminator one.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%d", number);
    text.SetText(digits);
}

// The message text of (h, l).
void GetMessageText(KFailureAlertServices& services, int16_t h, int16_t l, TErrorText& text) {
    switch (h) {
    case 0:
        if (l != 0) services.GetCommandText(l, text); // message 0: texts from the number alone
        break;
    case -2:
    case -3:
        GetErrorText(services, l, kMessageTextList, text);
        break;
    default:
        // The high half names the list itself here, so message 0x00800003 asks for item 3 of list
        // 128.
        services.GetIndexedString(h, l, text);
        break;
    }
}

// The code text is tested before the detail text, so a detail without a code does not affect the
// choice: message and detail alone still give 182.
int16_t ChooseAlertId(const TFailureAlert& alert) {
    if (alert.messageText.GetByteLength() != 0) {
        if (alert.codeText.GetByteLength() == 0) return 182;
        return (alert.detailText.GetByteLength() == 0) ? 181 : 180;
    }
    if (alert.codeText.GetByteLength() == 0) return 183;
    return (alert.detailText.GetByteLength() == 0) ? 185 : 184;
}

} // namespace

TFailureParamString& FailureParamText() {
    // Built on the first call, so code that runs during static initialization can use it too.
    static TFailureParamString text;
    return text;
}

uint32_t KFailureAlertServices::GetTicks() {
    return TickCount();
}

void KFailureAlertServices::Beep() {
    SystemBeep();
}

KFailureAlertServices* SetFailureAlertServices(KFailureAlertServices* services) noexcept {
    // Handing back the previous pointer lets a caller put it back later.
    return gServices.exchange(services);
}

KFailureAlertServices* GetFailureAlertServices() noexcept {
    return gServices.load();
}

std::optional<int16_t> FindErrorTextIndex(std::span<const uint8_t> rerr, int16_t number) {
    constexpr size_t kEntrySize = 6;
    if (rerr.size() < 2) {
        Failure(-1, 0);
        return std::nullopt;
    }
    // The count is read as unsigned, so 0x8000 and above stay large counts and do not turn
    // negative.
    const size_t count = static_cast<uint16_t>(ReadBigEndian16(rerr.data()));
    // Dividing the size avoids multiplying an untested count. With 15 bytes, (15 - 2) / 6 = 2, so
    // a count of 2 passes with one spare byte ignored and a count of 3 fails.
    if (count > (rerr.size() - 2) / kEntrySize) {
        Failure(-1, 0);
        return std::nullopt;
    }
    // Entries are tried in stored order, so where ranges overlap the earlier one wins: with 1..10
    // before 5..5, number 5 gets the index of 1..10.
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = rerr.data() + 2 + i * kEntrySize;
        if (ReadBigEndian16(entry) <= number && number <= ReadBigEndian16(entry + 2))
            return ReadBigEndian16(entry + 4);
    }
    return std::nullopt;
}

bool LookupErrorText(KFailureAlertServices& services, int16_t number, int16_t resourceId, TErrorText& text) {
    // Emptied first, so that each early return below leaves no old text behind.
    text.SetText("");
    std::span<const uint8_t> rerr;
    if (!services.GetErrorRanges(resourceId, rerr)) return false;
    // The range bytes last only until the next service call, so the index is copied out of them
    // before the string is fetched.
    std::optional<int16_t> index = FindErrorTextIndex(rerr, number);
    if (!index) return false;
    if (services.GetIndexedString(resourceId, *index, text)) return true;
    // The call that failed may have written to the text, so it is emptied again.
    text.SetText("");
    return false;
}

bool LookupErrorText(int16_t number, int16_t resourceId, TErrorText& text) {
    if (KFailureAlertServices* services = GetFailureAlertServices())
        return LookupErrorText(*services, number, resourceId, text);
    text.SetText("");
    return false;
}

bool GetErrorText(KFailureAlertServices& services, int16_t number, int16_t listId, TErrorText& text) {
    // The second search runs only if the first finds nothing. For list 128 that means 1128, then
    // 128.
    return LookupErrorText(services, number, static_cast<int16_t>(listId + kOwnListOffset), text) ||
           LookupErrorText(services, number, listId, text);
}

bool GetErrorText(int16_t number, int16_t listId, TErrorText& text) {
    if (KFailureAlertServices* services = GetFailureAlertServices())
        return GetErrorText(*services, number, listId, text);
    text.SetText("");
    return false;
}

TFailureAlert ComposeFailureAlert(KFailureAlertServices& services, int16_t number, int32_t message) {
    // A negative high half survives the shift: 0xFFFD0005 splits into h = -3 and l = 5.
    const int16_t h = ShortValue(message >> 16);
    const int16_t l = ShortValue(message);
    TFailureAlert alert;
    // An alert of its own, with the number as its only text.
    if (h == -1) {
        // Returns before any text is looked up, so this alert needs no error lists, and its detail
        // and message texts are left unset.
        alert.alertId = l;
        SetDecimal(alert.codeText, number);
        return alert;
    }
    GetMessageText(services, h, l, alert.messageText);
    GetErrorText(services, number, kCodeTextList, alert.codeText);
    // With h = -3 the low half supplies both the message text and the detail text, while the code
    // text still comes from the failure number.
    GetErrorText(services, h == -3 ? l : number, kDetailTextList, alert.detailText);
    // Must come after the three lookups, because the choice depends on which texts turned out
    // empty.
    alert.alertId = ChooseAlertId(alert);
    return alert;
}

bool TFailureAlertHistory::IsRecentRepeat(int16_t number, uint32_t now) const noexcept {
    // The held count keeps the initial zeros from matching: without it, failure 0 would look like
    // a repeat before anything was shown.
    const bool seen = (fHeld >= 1 && number == fLast) || (fHeld >= 2 && number == fSecondLast);
    // Unsigned difference: a clock that wrapped reads as long ago.
    return seen && now - fLastTicks <= kRepeatTicks;
}

void TFailureAlertHistory::Record(int16_t number, uint32_t now) noexcept {
    // The older number must move before the newer one is overwritten. Equal numbers are not
    // merged: after 5, 7, 7 both slots hold 7 and 5 is forgotten.
    fSecondLast = fLast;
    fLast = number;
    if (fHeld < 2) ++fHeld;
    fLastTicks = now;
}

void ShowFailureAlert(KFailureAlertServices& services, TFailureAlertHistory& history, int16_t number,
                      int32_t message) {
    TFailureFrame frame;
    try {
        TFailureAlert alert = ComposeFailureAlert(services, number, message);
        if (history.IsRecentRepeat(number, services.GetTicks()))
            services.Beep();
        else
            services.ShowAlert(alert.alertId, alert.codeText, alert.detailText, alert.messageText);
        // The clock is read again because ShowAlert returns only on dismissal, so the time an
        // alert stays open does not count. A beep is recorded too and extends the quiet period:
        // after an alert ending at tick 1000, repeats at 1150 and 1300 both only beep.
        history.Record(number, services.GetTicks());
        frame.Remove();
    } catch (const TFailure&) { // a failure inside the alert ends it; the caller hears -1
        Failure(-1, 0);
    }
}

void ShowFailureAlert(int16_t number, int32_t message) {
    if (KFailureAlertServices* services = GetFailureAlertServices())
        ShowFailureAlert(*services, gHistory, number, message);
}
