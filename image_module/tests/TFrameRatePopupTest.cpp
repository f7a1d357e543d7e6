// The frame-rate popup: its items and values from the 'n2sX' list of its menu id, the choice of the
// nearest rate not above a wanted one, and lists that are missing or cut short.
#include "image_module/TFrameRatePopup.h"

#include "controls/tests/ControlTestSupport.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TFrameRatePopupTestFile {

using namespace control_test;

namespace {

// The menu and its list of rates are found under the same id.
constexpr int16_t kMenuId = 300;

/// An 'n2sX' of `texts` and `values` (the count as given, the values stored in 32 bits).
resource_test::Bytes RateList(const std::vector<std::string>& texts, const std::vector<uint32_t>& values) {
    // The layout is a 16-bit count, then for each entry a length byte, the characters and a 32-bit
    // value. One entry "10" with value 10 takes 2 + 1 + 2 + 4 = 9 bytes.
    resource_test::Bytes b;
    resource_test::Put16(b, uint16_t(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        // The length has one byte, so a text may have at most 255 characters.
        b.push_back(uint8_t(texts[i].size()));
        b.insert(b.end(), texts[i].begin(), texts[i].end());
        resource_test::Put32(b, values[i]);
    }
    return b;
}

/// The popup's menu (one placeholder item) and `list` under the same id.
std::vector<resource_test::Resource> PopupResources(resource_test::Bytes list) {
    return {{'CMNU', kMenuId, menu_test::CMNU(kMenuId, "Rate", {{"-"}})}, {'n2sX', kMenuId, std::move(list)}};
}

// DoPostCreate loads the rates, so the popup is filled on return. Tests of a failing load make the
// popup without it and call LoadItems themselves.
TFrameRatePopup* NewPopup(KView* superview, int16_t menuId = kMenuId) {
    auto* popup = new TFrameRatePopup;
    popup->InitWithMenu(superview, {10, 10}, {20, 80}, kSizeKeepCurrent, kSizeKeepCurrent, menuId, 1, -1, 0,
                        KFontSpec());
    popup->DoPostCreate(nullptr);
    return popup;
}

std::vector<std::string> Items(TFrameRatePopup& popup) {
    std::vector<std::string> items;
    // Items are numbered from 1.
    for (int16_t i = 1; i <= popup.CountItems(); ++i) {
        TString255 text;
        popup.GetItemText(i, text);
        items.push_back(text.GetText());
    }
    return items;
}

TEST(TFrameRatePopup, ChoosesTheEqualRateElseTheLastOneBelowElseTheFirst) {
    TControlScene scene;
    TResourceChain chain(PopupResources(RateList({"10", "15", "24", "30"}, {10, 15, 24, 30})));
    TFrameRatePopup* popup = NewPopup(scene.pane);
    ASSERT_EQ((std::vector<std::string>{"10", "15", "24", "30"}), Items(*popup));
    struct Case {
        int32_t wanted;
        int32_t item, value;
    };
    // 25 has no equal and falls back to 24; 5 lies below every rate and gets the first one; 1000
    // gets the last. Each choice starts from the one before it, so the earlier item must have no
    // influence.
    const Case kCases[] = {{25, 3, 24}, {5, 1, 10}, {30, 4, 30}, {15, 2, 15}, {1000, 4, 30}, {11, 1, 10}};
    for (const Case& c : kCases) {
        EXPECT_EQ(c.value, popup->SelectValue(c.wanted, false)) << c.wanted;
        EXPECT_EQ(c.item, popup->GetCurrentItem()) << c.wanted;
        EXPECT_EQ(c.value, popup->GetValue()) << c.wanted;
        // The native control has to show the same item number as the popup.
        EXPECT_EQ(c.item, PeerOf(*popup).GetValue()) << c.wanted;
    }
}

TEST(TFrameRatePopup, OnlyTheLowSixteenBitsOfAValueCountAndTheFirstEqualItemWins) {
    TControlScene scene;
    // 0x00050008 keeps only its low half, 8, so the first and the third item have equal values.
    TResourceChain chain(PopupResources(RateList({"a", "b", "c"}, {0x00050008, 12, 8})));
    TFrameRatePopup* popup = NewPopup(scene.pane);
    EXPECT_EQ((std::vector<int16_t>{8, 12, 8}), popup->GetValues());
    EXPECT_EQ(8, popup->SelectValue(8, false));
    EXPECT_EQ(1, popup->GetCurrentItem());
    // Nothing equals 9, and 12 lies above it. Of the two items with 8 the later one wins here,
    // while an exact match takes the first.
    EXPECT_EQ(8, popup->SelectValue(9, false));
    EXPECT_EQ(3, popup->GetCurrentItem()) << "the last item below 9 is the third";
    EXPECT_EQ(3, popup->GetCurrentItem());
}

TEST(TFrameRatePopup, ReloadingKeepsTheCurrentItemNumberAndRemakesTheNativePopup) {
    TControlScene scene;
    TResourceChain chain(PopupResources(RateList({"10", "15", "24", "30"}, {10, 15, 24, 30})));
    TFrameRatePopup* popup = NewPopup(scene.pane);
    popup->SetCurrentItem(3, false);
    popup->LoadItems();
    EXPECT_EQ(4, popup->CountItems());
    EXPECT_EQ(3, popup->GetCurrentItem());
    EXPECT_EQ(24, popup->GetValue());
    // The native popup's maximum is its number of items, so 4 shows that it was remade for the
    // loaded list and not for the single placeholder.
    EXPECT_EQ(4, PeerOf(*popup).GetMaximum());
    EXPECT_EQ(3, PeerOf(*popup).GetValue());
    // A new native popup (entering a window, say) keeps the item, not the rate as an item.
    popup->SelectValue(10, false);
    popup->RebuildPeer();
    // The rate 10 belongs to item 1. Had the rate been handed over as an item number, it would
    // have lain beyond the four items.
    EXPECT_EQ(1, popup->GetCurrentItem());
    EXPECT_EQ(10, popup->GetValue());
}

TEST(TFrameRatePopup, TheProgramsListOffersTheCommonRates) {
    TControlScene scene;
    TResourceChain chain({});
    // The test's own file is empty, so the menu and the list are found in the program's resource
    // file, which is linked behind it.
    chain.File()->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH));
    TFrameRatePopup* popup = NewPopup(scene.pane, 6011);
    EXPECT_EQ((std::vector<int16_t>{6, 8, 10, 12, 15, 24, 25, 30}), popup->GetValues());
    EXPECT_EQ((std::vector<std::string>{"6", "8", "10", "12", "15", "24", "25", "30"}), Items(*popup));
    // The list has both 24 and 25, so the equal rate must be preferred to the one below.
    EXPECT_EQ(25, popup->SelectValue(25, false));
}

TEST(TFrameRatePopup, AMissingOrShortListFailsAndLeavesNoItems) {
    struct Case {
        const char* what;
        resource_test::Bytes list;
    };
    // Two entries make 2 + 7 + 7 = 16 bytes; without the last byte the second value has only three
    // of its four.
    const resource_test::Bytes full = RateList({"10", "15"}, {10, 15});
    resource_test::Bytes overCount = RateList({"10"}, {10});
    // The count is stored high byte first, so index 1 is its low byte.
    overCount[1] = 2; // claims two entries, holds one
    const Case kCases[] = {
        {"count only", {0, 2}},
        {"no count", {0}},
        {"value cut", resource_test::Bytes(full.begin(), full.end() - 1)},
        {"text cut", {0, 1, 5, '1', '0'}},
        {"count above the entries", overCount},
    };
    for (const Case& c : kCases) {
        TControlScene scene;
        TResourceChain chain(PopupResources(c.list));
        auto* popup = new TFrameRatePopup;
        popup->InitWithMenu(scene.pane, {10, 10}, {20, 80}, kSizeKeepCurrent, kSizeKeepCurrent, kMenuId, 1,
                            -1, 0, KFontSpec());
        EXPECT_FAILURE(popup->LoadItems(), -39);
        // A list cut in its second entry has a complete first one, yet nothing of it may remain
        // after the failure.
        EXPECT_TRUE(popup->GetValues().empty()) << c.what;
        EXPECT_EQ(0, popup->GetValue()) << c.what;
        // With no items there is no first one to fall back on, so the result is 0.
        EXPECT_EQ(0, popup->SelectValue(10, false)) << c.what;
    }
    // A menu without a list of rates.
    TControlScene scene;
    TResourceChain chain({{'CMNU', kMenuId, menu_test::CMNU(kMenuId, "Rate", {{"-"}})}});
    auto* popup = new TFrameRatePopup;
    popup->InitWithMenu(scene.pane, {10, 10}, {20, 80}, kSizeKeepCurrent, kSizeKeepCurrent, kMenuId, 1, -1, 0,
                        KFontSpec());
    // A missing list fails with a code of its own, -5, while one that is too short gives -39. The
    // menu's placeholder item is gone as well.
    EXPECT_FAILURE(popup->LoadItems(), -5);
    EXPECT_EQ(0, popup->CountItems());
}

} // namespace

} // namespace TFrameRatePopupTestFile
