/*
 * Checks a list of menu items that is filled either from a 'CMNU' resource or by calls in code.
 * Items read from a resource get the icon's cache key as their value, so the fixture also has to
 * look after the shared icon cache. Positions count from 1 throughout, and positions outside the
 * list are expected to be harmless.
 */
#include "framework/KMenuDef.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KIconCache.h"
#include "framework/tests/IconBytes.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

#include <string>

namespace KMenuDefTestFile {

using namespace menu_test;
using resource_test::Resource;

namespace {

std::string Text(const TString& text) {
    return text.GetText();
}

// Icon families 257 and 258 for the items with icons 1 and 2.
const Resource kIcon1{'ICON', 257, icon_test::IconBits([](int32_t x, int32_t) { return x < 4; })};
const Resource kIcon2{'ICON', 258, icon_test::IconBits([](int32_t, int32_t y) { return y < 4; })};

class KMenuDefTest : public ::testing::Test {
protected:
    // The cache is shared by the whole process, so icons loaded by one test would still be there
    // for the next. TearDown runs before the fixture's members are destroyed, so fPlatform still
    // exists while the cache is emptied.
    void TearDown() override { FreeIconCache(); }

    TMenuTestPlatform fPlatform;
};

TEST_F(KMenuDefTest, ReadsTheItemsOfACMNU) {
    TResourceChain chain({kIcon1, kIcon2,
                          {'CMNU', 40, CMNU(40, "Shapes", {{"Cube/C", 601, 1, 0, 0}, {"Sphere", -1, 0, 0, 0x12},
                                                           {std::string(40, 'w'), 603, 2}})}});
    KMenuDef menu(40);
    ASSERT_EQ(menu.CountItems(), 3);
    // A cache key has the file number in its upper 16 bits and the icon family's id in the lower
    // ones. File number 2 and icon 1, for example, give 0x00020000 | 257 = 0x00020101. The
    // unsigned casts keep a negative file number from spreading its sign and the shift from
    // overflowing.
    const int32_t file = int32_t(uint32_t(uint16_t(chain.File()->GetFileNumber())) << 16);
    struct Case {
        const char* text;
        int32_t value;
        bool checked;
        int32_t command;
    };
    const Case kCases[] = {
        {"Cube/C", file | 257, false, 601}, // the text as read; the icon's cache key
        {"Sphere", 0, true, 2},             // marked; command -1 is the position
        {"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwww", file | 258, false, 603}, // cut to 31
    };
    for (int32_t n = 1; n <= 3; ++n) {
        const Case& c = kCases[n - 1];
        EXPECT_EQ(Text(menu.GetItemText(n)), c.text) << n;
        EXPECT_EQ(menu.GetItemValue(n), c.value) << n;
        EXPECT_EQ(menu.IsItemChecked(n), c.checked) << n;
        EXPECT_TRUE(menu.IsItemEnabled(n)) << n;
        EXPECT_EQ(menu.GetItemCommandNumber(n), c.command) << n;
        EXPECT_EQ(menu.GetItemID(n), c.command) << n;
    }
    // The looks 1, 4 and 64 are loaded: drawing them decodes nothing more.
    const int decodes = fPlatform.CountAllocations(1);
    TRecordingPort port;
    // The count was taken after the menu was read; an icon look decoded only when drawn would
    // raise it here.
    for (int16_t variant : {kIconNormal, kIconDisabled, kIconSelected})
        GetIconCache().DrawIconVariant(port, {0, 0, 32, 32}, menu.GetItemValue(1), variant, false);
    EXPECT_EQ(fPlatform.CountAllocations(1), decodes);
}

TEST_F(KMenuDefTest, MissingAndShortMenusFail) {
    // Three bytes less cut into the record of "Two" and leave that of "One" whole.
    const resource_test::Bytes whole = CMNU(41, "Cut", {{"One", 1}, {"Two", 2}});
    TResourceChain chain({{'CMNU', 41, resource_test::Bytes(whole.begin(), whole.end() - 3)}});
    EXPECT_FAILURE(KMenuDef missing(99), -5);
    // An id of -1 makes an empty menu without reading a resource. The later ReadCMNU can then fail
    // on a finished object whose remaining items can be looked at, which a failing constructor
    // would not allow.
    KMenuDef menu(-1);
    EXPECT_FAILURE(menu.ReadCMNU(41), kResourceFileDamaged);
    EXPECT_EQ(menu.CountItems(), 1) << "the items before the damage stay";
    EXPECT_EQ(Text(menu.GetItemText(1)), "One");
}

TEST(KMenuDef, ItemsBuiltInCodeAndTheirLimits) {
    KMenuDef menu(-1);
    EXPECT_EQ(menu.CountItems(), 0);
    menu.AppendItem(TString15("B"), 20, false, true);
    menu.AppendItem(TString15("C"), 30, true, false);
    menu.InsertFirstItem(TString15("A"), 10, false, true);
    ASSERT_EQ(menu.CountItems(), 3);
    EXPECT_EQ(Text(menu.GetItemText(1)), "A");
    EXPECT_EQ(menu.GetItemValue(3), 30);
    EXPECT_TRUE(menu.IsItemChecked(3));
    EXPECT_FALSE(menu.IsItemEnabled(3));
    // An item built in code has its position as its command number: inserting "A" in front moved
    // "B" to 2.
    EXPECT_EQ(menu.GetItemCommandNumber(2), 2);

    menu.SetItemChecked(1, true);
    menu.SetItemEnabled(2, false);
    menu.SetItemValue(2, 99);
    EXPECT_TRUE(menu.IsItemChecked(1));
    EXPECT_FALSE(menu.IsItemEnabled(2));
    EXPECT_EQ(menu.GetItemValue(2), 99);

    // With three items, 0, 4 and -1 lie just outside or below the range. Setters change nothing
    // there, and getters give an empty text, 0 or false.
    for (int32_t outside : {0, 4, -1}) {
        menu.SetItemChecked(outside, true);
        menu.SetItemValue(outside, 5);
        EXPECT_EQ(Text(menu.GetItemText(outside)), "") << outside;
        EXPECT_EQ(menu.GetItemValue(outside), 0) << outside;
        EXPECT_EQ(menu.GetItemCommandNumber(outside), 0) << outside;
        EXPECT_FALSE(menu.IsItemChecked(outside)) << outside;
        EXPECT_FALSE(menu.IsItemEnabled(outside)) << outside;
    }
    menu.DeleteItem(7);
    // Deleting position 7 did nothing; deleting the first item moves "B" up to position 1.
    menu.DeleteItem(1);
    ASSERT_EQ(menu.CountItems(), 2);
    EXPECT_EQ(Text(menu.GetItemText(1)), "B");
    menu.RemoveAllItems();
    EXPECT_EQ(menu.CountItems(), 0);
}

} // namespace

}  // namespace KMenuDefTestFile
