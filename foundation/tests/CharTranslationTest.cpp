/*
 * Checks how a 'TRSL' block is loaded into one shared table and how strings are then translated
 * through that table. The helpers build the block from two maps and two replacement lists. A test
 * hands the bytes to LoadCharTranslation, then either queries the table that GetCharTranslation
 * returns or runs TranslateCharSet on a string. Map 0 and list 0 serve incoming text, map 1 and
 * list 1 outgoing text. The table outlives the call that loaded it, so the fixture disposes of it
 * after each test.
 */
#include "foundation/CharTranslation.h"

#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace CharTranslationTestFile {

namespace {

using Map = std::array<uint8_t, 256>;

// Maps each byte to itself, so a test changes just the entries it is about and other bytes must
// come through unchanged.
Map IdentityMap() {
    Map map{};
    for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
    return map;
}

// A replacement list as stored: count byte, then each entry's byte, replacement and NUL.
std::vector<uint8_t> MakeList(const std::vector<std::pair<uint8_t, std::string>>& entries) {
    // The count byte is reserved here and filled in at the end, once the length is known.
    std::vector<uint8_t> list{0};
    for (const auto& [byte, replacement] : entries) {
        list.push_back(byte);
        list.insert(list.end(), replacement.begin(), replacement.end());
        list.push_back(0);
    }
    // The count covers the bytes behind it, not itself: one entry {'q', "qq"} stores 4 bytes, so
    // the count is 4 and the list is 5 bytes long. The cast keeps 8 bits, so the entries together
    // must not exceed 255 bytes. An empty list is a single 0 byte.
    list[0] = static_cast<uint8_t>(list.size() - 1);
    return list;
}

// 'TRSL' bytes: both maps stored transposed (entry 16j + k at byte 16k + j), then both lists.
std::vector<uint8_t> MakeTRSL(const Map& incoming, const Map& outgoing, const std::vector<uint8_t>& list0,
                              const std::vector<uint8_t>& list1) {
    // Two maps of 256 bytes. The lists are appended behind them, so list 0 starts at byte 512 and
    // list 1 directly after it.
    std::vector<uint8_t> data(512);
    for (int j = 0; j < 16; ++j)
        for (int k = 0; k < 16; ++k) {
            // Entries whose two hex digits are equal, such as 0x11, stay where they are, so only
            // entries like 0x12 can show whether the layout is undone.
            data[16 * k + j] = incoming[16 * j + k];
            data[256 + 16 * k + j] = outgoing[16 * j + k];
        }
    data.insert(data.end(), list0.begin(), list0.end());
    data.insert(data.end(), list1.begin(), list1.end());
    return data;
}

class CharTranslation : public testing::Test {
protected:
    void TearDown() override { DisposeCharTranslation(); }
};

// Takes the text by its stored length instead of stopping at a NUL, so a wrong length shows up in
// the comparison.
std::string TranslatedText(const TString& s) {
    return std::string(s.GetText(), static_cast<size_t>(s.GetByteLength()));
}

TEST_F(CharTranslation, LoadUndoesTheTransposedLayout) {
    Map incoming = IdentityMap();
    Map outgoing = IdentityMap();
    incoming[0x12] = 0x34; // stored at byte 0x21
    outgoing[0xE9] = 0x8E; // stored at byte 256 + 0x9E
    const auto data = MakeTRSL(incoming, outgoing, MakeList({}), MakeList({}));
    // Checks the helper itself first, so that the expectations below really test the loader.
    ASSERT_EQ(data[0x21], 0x34);
    LoadCharTranslation(data.data(), data.size());
    const TCharTranslation* table = GetCharTranslation();
    ASSERT_NE(table, nullptr);
    // Both the changed entry and its mirror are checked. A loader that copied the bytes straight
    // across would answer 0x21 for 0x12 and 0x34 for 0x21.
    EXPECT_EQ(table->Map(TranslationDirection::Incoming, 0x12), 0x34);
    EXPECT_EQ(table->Map(TranslationDirection::Incoming, 0x21), 0x21);
    EXPECT_EQ(table->Map(TranslationDirection::Outgoing, 0xE9), 0x8E);
    EXPECT_EQ(table->Map(TranslationDirection::Outgoing, 0x9E), 0x9E);
}

TEST_F(CharTranslation, FindReplacementWalksTheEntries) {
    // The entry for 0xA9 stands second, so finding it means stepping over the first entry and its
    // text. The entry for 'e' is only its byte and a NUL.
    const auto list1 = MakeList({{'a', "AA"}, {0xA9, "(c)"}, {'e', ""}});
    const auto data = MakeTRSL(IdentityMap(), IdentityMap(), MakeList({{0xA9, "C"}}), list1);
    LoadCharTranslation(data.data(), data.size());
    const TCharTranslation* table = GetCharTranslation();
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->FindReplacement(0xA9, TranslationDirection::Outgoing), "(c)");
    EXPECT_STREQ(table->FindReplacement('a', TranslationDirection::Outgoing), "AA");
    // An entry with empty text answers "", which differs from the nullptr given for a byte without
    // an entry.
    EXPECT_STREQ(table->FindReplacement('e', TranslationDirection::Outgoing), "");
    // 'A' occurs in the list, but only inside the text for 'a'; the search must compare entry
    // bytes and skip the texts.
    EXPECT_EQ(table->FindReplacement('A', TranslationDirection::Outgoing), nullptr);
    EXPECT_EQ(table->FindReplacement('C', TranslationDirection::Outgoing), nullptr); // no entry byte
    EXPECT_STREQ(table->FindReplacement(0xA9, TranslationDirection::Incoming), "C");
}

TEST_F(CharTranslation, LastEntryWithoutNulEndsAtTheList) {
    std::vector<uint8_t> list1 = {4, 'x', '1', '2', '3'}; // count 4, no closing NUL
    const auto data = MakeTRSL(IdentityMap(), IdentityMap(), MakeList({}), list1);
    LoadCharTranslation(data.data(), data.size());
    // The data stops right behind '3', yet the caller must still get a NUL-terminated string.
    EXPECT_STREQ(GetCharTranslation()->FindReplacement('x', TranslationDirection::Outgoing), "123");
    EXPECT_EQ(GetCharTranslation()->FindReplacement('1', TranslationDirection::Outgoing), nullptr);
}

TEST_F(CharTranslation, ReplacementMakesOutgoingTextLonger) {
    Map outgoing = IdentityMap();
    // The value kReplace in the map sends the byte to the replacement list of the same direction.
    outgoing[0xA9] = TCharTranslation::kReplace;
    const auto data = MakeTRSL(IdentityMap(), outgoing, MakeList({}), MakeList({{0xA9, "(c)"}}));
    LoadCharTranslation(data.data(), data.size());

    // The space ends the hex escape. The string has 6 bytes; one goes and three come, which gives
    // 8.
    TString31 s("\xA9 2024");
    s.TranslateCharSet(TranslationDirection::Outgoing);
    EXPECT_EQ(TranslatedText(s), "(c) 2024");
    EXPECT_EQ(s.GetByteLength(), 8);
    EXPECT_EQ(s.GetCharCount(), 8);

    TString31 incoming("\xA9 2024"); // map 0 is the identity
    incoming.TranslateCharSet(TranslationDirection::Incoming);
    EXPECT_EQ(TranslatedText(incoming), "\xA9 2024");
}

TEST_F(CharTranslation, MapValuesRemoveReplaceOrSubstitute) {
    Map incoming = IdentityMap();
    incoming['x'] = 0;                          // removed
    incoming['a'] = 'b';                        // substituted
    incoming['r'] = TCharTranslation::kReplace; // replaced from list 0
    incoming['n'] = TCharTranslation::kReplace; // no entry: removed
    const auto data = MakeTRSL(incoming, IdentityMap(), MakeList({{'r', "RRR"}}), MakeList({}));
    LoadCharTranslation(data.data(), data.size());

    struct Case {
        const char* text;
        const char* expected;
    };
    // "xaxrnx" loses each x, turns a into b, r into RRR, and loses n because list 0 has no entry
    // for it: "bRRR". "rr" grows from 2 to 6 bytes, and "xxx" shrinks to nothing.
    const Case kCases[] = {{"xaxrnx", "bRRR"}, {"rr", "RRRRRR"}, {"", ""}, {"xxx", ""}, {"cab", "cbb"}};
    for (const Case& c : kCases) {
        TString31 s(c.text);
        s.TranslateCharSet(TranslationDirection::Incoming);
        EXPECT_EQ(TranslatedText(s), c.expected) << c.text;
        EXPECT_EQ(s.GetCharCount(), s.GetByteLength());
    }
}

// The limit is tested with the replaced byte still counted. The first string has 12 bytes, and 12
// + 3 is refused although the result would be only 14 long, so the r is dropped and 11 bytes
// remain. The second has 11 bytes and ends with 13.
TEST_F(CharTranslation, ReplacementThatDoesNotFitRemovesTheByte) {
    Map incoming = IdentityMap();
    incoming['r'] = TCharTranslation::kReplace;
    const auto data = MakeTRSL(incoming, IdentityMap(), MakeList({{'r', "RRR"}}), MakeList({}));
    LoadCharTranslation(data.data(), data.size());

    TString15 fits("0123456789ar"); // 12 + 3 below... is not: 15 is not below 15
    fits.TranslateCharSet(TranslationDirection::Incoming);
    EXPECT_EQ(TranslatedText(fits), "0123456789a");
    TString15 roomy("012345678ar"); // 11 + 3 = 14 is below 15
    roomy.TranslateCharSet(TranslationDirection::Incoming);
    EXPECT_EQ(TranslatedText(roomy), "012345678aRRR");
}

TEST_F(CharTranslation, NothingHappensWithoutATable) {
    // Holds only because TearDown disposes of the table that an earlier test loaded.
    EXPECT_EQ(GetCharTranslation(), nullptr);
    TString15 s("\xA9 x");
    s.TranslateCharSet(TranslationDirection::Outgoing);
    EXPECT_EQ(TranslatedText(s), "\xA9 x");

    Map outgoing = IdentityMap();
    // This map would remove the x, so the unchanged text at the end proves that the disposed table
    // is no longer used.
    outgoing['x'] = 0;
    const auto data = MakeTRSL(IdentityMap(), outgoing, MakeList({}), MakeList({}));
    LoadCharTranslation(data.data(), data.size());
    DisposeCharTranslation();
    EXPECT_EQ(GetCharTranslation(), nullptr);
    s.TranslateCharSet(TranslationDirection::Outgoing);
    EXPECT_EQ(TranslatedText(s), "\xA9 x");
}

TEST_F(CharTranslation, ShortDataRaises17002AndKeepsThePreviousTable) {
    Map outgoing = IdentityMap();
    outgoing['q'] = 'Q';
    const auto good = MakeTRSL(IdentityMap(), outgoing, MakeList({}), MakeList({{'q', "qq"}}));
    LoadCharTranslation(good.data(), good.size());

    // The full block has 512 + 1 + 5 = 518 bytes. Sizes 0 and 511 end before or inside the maps,
    // 512 lacks the count of list 0, 513 lacks the count of list 1, and 517 cuts the last byte of
    // list 1.
    const size_t kShortSizes[] = {0, 511, 512, 513, good.size() - 1};
    for (size_t size : kShortSizes) {
        SCOPED_TRACE(size);
        EXPECT_FAILURE(LoadCharTranslation(good.data(), size), 17002);
        ASSERT_NE(GetCharTranslation(), nullptr);
        // 'Q' can only come from the table loaded first, so a failing load must leave that table
        // in place.
        EXPECT_EQ(GetCharTranslation()->Map(TranslationDirection::Outgoing, 'q'), 'Q');
    }
    // The size alone would be large enough; the null pointer is what must raise the failure.
    EXPECT_FAILURE(LoadCharTranslation(nullptr, 600), 17002);

    std::vector<uint8_t> longer = good; // bytes behind list 1 are ignored
    longer.push_back(0x55);
    EXPECT_NO_FAILURE(LoadCharTranslation(longer.data(), longer.size()));
}

} // namespace

}  // namespace CharTranslationTestFile
