// framework/TextFormatting.cpp - durations, the time of day and shortened paths as text.
#include "framework/TextFormatting.h"

#include "foundation/ResourceFile.h"
#include "foundation/TString.h"

#include <ctime>

namespace {

/// Appends the number, a blank and its unit word (`unit` 1 hours, 2 minutes, 3 seconds).
void AppendQuantity(THeapString& text, int32_t value, int16_t unit) {
    // A count's text goes in at the position after the last character, which appends it; positions
    // here count from 1.
    TString15 number;
    number.SetInteger(value);
    text.Insert(number, text.GetCharCount() + 1);
    text.AppendChar(' ');
    TString255 word;
    // Singular words lie three items after the plural ones: 1 with unit 2 reads item 5, 0 or 59
    // with unit 2 reads item 2.
    GetIndexedString(word, kDurationWordsListId, int16_t(value == 1 ? unit + 3 : unit));
    text.Insert(word, text.GetCharCount() + 1);
}

const TString15& Ellipsis() {
    static const TString15 ellipsis("...");
    return ellipsis;
}

} // namespace

void FormatDuration(int32_t seconds, TString& text) {
    const int32_t hours = seconds / 3600;
    // 3725 seconds give 1 hour, 62 - 60 = 2 minutes and a rest of 5, which the hour form leaves
    // out.
    const int32_t minutes = seconds / 60 - 60 * hours;
    const int32_t rest = seconds % 60;
    // The text is built aside, so a failure while a unit word is looked up leaves `text` as it
    // was.
    THeapString result;
    if (hours > 0) {
        AppendQuantity(result, hours, 1);
        result.AppendChar(' ');
        AppendQuantity(result, minutes, 2);
    } else {
        AppendQuantity(result, minutes, 2);
        result.AppendChar(' ');
        AppendQuantity(result, rest, 3);
    }
    text.Assign(result);
}

void FormatCurrentTime(TString& text) {
    TString255 format;
    GetIndexedString(format, kTimeFormatListId, 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[256];
    const size_t length = std::strftime(buffer, sizeof buffer, format.GetByteLength() > 0 ? format.GetText() : kDefaultTimeFormat, &local);
    text.SetBytes(buffer, int32_t(length)); // 0 when the result did not fit
}

void AbbreviatePath(TString& path, int32_t length, bool fromStart) {
    if (path.GetCharCount() <= length) return;
    THeapString work(path);
    if (fromStart) {
        const int32_t separator = work.FindChar('/', 1);
        // Without a '/' the separator is 0 and the "..." goes to the very front.
        const int32_t afterEllipsis = separator + 1 + Ellipsis().GetCharCount();
        work.Insert(Ellipsis(), separator + 1);
        // Whole folder names first, each with the separator that ends it.
        while (work.GetCharCount() > length) {
            // "/usr/local/bin" at length 10 becomes "/...usr/local/bin", then "/...local/bin"
            // (13), then "/...bin" (7), which fits.
            const int32_t next = work.FindChar('/', afterEllipsis);
            if (next == 0) break;
            work.Delete(afterEllipsis, next - afterEllipsis + 1);
        }
        // The last name loses its front: "/...bin" at length 5 has 2 characters too many and
        // becomes "/...n".
        if (work.GetCharCount() > length) work.Delete(afterEllipsis, work.GetCharCount() - length);
    } else {
        const int32_t keep = length > 3 ? length - 3 : 0;
        work.Delete(keep + 1, work.GetCharCount() - keep);
        work.Insert(Ellipsis(), work.GetCharCount() + 1);
    }
    path.Assign(work);
}
