// image_module/TFrameRatePopup.cpp
#include "image_module/TFrameRatePopup.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"

#include <string>
#include <utility>

namespace {

/// A short resource: fewer bytes than its count and lengths announce.
constexpr int16_t kShortResource = -39;

struct RateEntry {
    TString255 text;
    int16_t value = 0;
};

/// The entries of an 'n2sX' resource; -39 when it is cut short.
std::vector<RateEntry> ReadRateList(const uint8_t* data, int32_t size) {
    int32_t at = 0;
    // Checks that `bytes` more bytes remain before they are read. Comparing with `size - at`
    // avoids an addition that could overflow, and `at` stays within `size` because it moves only
    // over checked bytes.
    auto need = [&](int32_t bytes) {
        if (bytes > size - at) Failure(kShortResource);
    };
    need(2);
    const int32_t count = (data[0] << 8) | data[1];
    at = 2;
    std::vector<RateEntry> entries;
    for (int32_t i = 0; i < count; ++i) {
        RateEntry entry;
        need(1);
        const int32_t length = data[at++];
        // One check covers the text and the four value bytes after it: a text of length 2 needs 6
        // more bytes.
        need(length + 4);
        entry.text.SetBytes(data + at, length);
        at += length;
        const uint32_t value = (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) |
                               (uint32_t(data[at + 2]) << 8) | uint32_t(data[at + 3]);
        at += 4;
        entry.value = static_cast<int16_t>(value & 0xFFFF);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

void TFrameRatePopup::DoPostCreate(KContentHandler* document) {
    KPopupView::DoPostCreate(document);
    LoadItems();
}

void TFrameRatePopup::LoadItems() {
    // Read before the items go, since the number is put back at the end.
    const int32_t current = GetCurrentItem();
    RemoveAllItems(false);
    fValues.clear();
    KResourceRef list = GetResource(kFrameRateListType, GetMenuId());
    if (!list) return Failure(-5);
    // The whole list is read before the first item is appended, so a short resource cannot leave
    // half a list. Items and values are then added in pairs, which keeps item n matched to
    // `fValues[n - 1]`.
    const std::vector<RateEntry> entries = ReadRateList(list->GetData(), list->GetSize());
    for (const RateEntry& entry : entries) {
        AppendItem(entry.text, false);
        fValues.push_back(entry.value);
    }
    SetCurrentItem(current, false);
    RebuildPeer();
}

void TFrameRatePopup::RebuildPeer() {
    const int32_t item = GetCurrentItem();
    KPopupView::RebuildPeer();
    SetCurrentItem(item, false);
}

int32_t TFrameRatePopup::GetValue() {
    const int32_t item = GetCurrentItem();
    // Item numbers start at 1, so 0 and numbers past the list count as no choice.
    if (item < 1 || item > int32_t(fValues.size())) return 0;
    return fValues[size_t(item - 1)];
}

int32_t TFrameRatePopup::SelectValue(int32_t value, bool redraw) {
    if (fValues.empty()) return 0;
    int32_t chosen = 0;
    for (size_t i = 0; i < fValues.size(); ++i) {
        if (fValues[i] == value) {
            chosen = int32_t(i) + 1;
            break;
        }
        // Remembers the latest smaller value while the search for an equal one goes on. With 10,
        // 15, 25 a request for 20 picks item 2 (15), and 5 falls back to item 1. "Latest" means
        // list order, so this is the nearest lower rate only when the values ascend.
        if (fValues[i] < value) chosen = int32_t(i) + 1;
    }
    if (chosen == 0) chosen = 1;
    SetCurrentItem(chosen, redraw);
    return fValues[size_t(chosen - 1)];
}
