// image_module/TFrameRatePopup.h - a popup of frame rates: its items and their values come from the
// 'n2sX' resource whose id is the popup's menu id.
//
// 'n2sX' (big-endian): count (16), then per entry the item text (a length byte and the bytes)
// and the value (32; only the low 16 bits are kept). A missing resource raises -5, one shorter
// than its entries -39 (the popup then keeps no items). Main thread only.
#pragma once

#include "controls/KPopupView.h"

#include <cstdint>
#include <vector>

/// The resource type of frame-rate lists.
constexpr OSType kFrameRateListType = 'n2sX';

/// Registered as "TFrameRatePopup".
class TFrameRatePopup : public KPopupView {
public:
    /// The popup's own post-create step, then `LoadItems`.
    void DoPostCreate(KContentHandler* document) override;

    /// Replaces the items and values by those of 'n2sX' (the menu id), keeping the current item
    /// number, and remakes the native popup.
    void LoadItems();
    /// The value of the current item (the popup's value is the rate, not the item number); 0 when
    /// there is none.
    int32_t GetValue() override;
    /// The popup's, keeping the current item: the base would make the new peer at the value.
    void RebuildPeer() override;
    /// Selects the item whose value is `value`, else the last one below it, else the first;
    /// answers the chosen item's value (0 without items).
    int32_t SelectValue(int32_t value, bool redraw);

    /// The values, one per item.
    const std::vector<int16_t>& GetValues() const { return fValues; }

private:
    std::vector<int16_t> fValues;
};
