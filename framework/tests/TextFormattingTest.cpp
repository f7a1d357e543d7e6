/*
 * Checks the texts made for durations, the time of day and shortened paths. The two formatters
 * take their words or their format from string lists, so those tests first put a TResourceChain in
 * place with the list they need, or with none. AbbreviatePath() needs no resources and changes the
 * string it is given.
 */
#include "framework/TextFormatting.h"

#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace TextFormattingTestFile {

using namespace resource_test;

namespace {

std::string Text(const TString& text) {
    return text.GetText();
}

// Unit words that tell every item apart.
const Resource kDurationWords{'STR#', kDurationWordsListId, StringList({"hours", "minutes", "seconds", "hour", "minute", "second"})};

// The list holds the three plurals first and the singulars after them, so the word for exactly 1
// lies three items further on. 3661 is 1 hour with 61 seconds left, which gives 1 minute and drops
// the last second; hours are not turned into days.
TEST(FormatDuration, PicksTheUnitsAndTheSingularWords) {
    TResourceChain chain({kDurationWords});
    struct Case {
        int32_t seconds;
        const char* expected;
    };
    const Case kCases[] = {
        {3661, "1 hour 1 minute"},        // items 4 and 5
        {59, "0 minutes 59 seconds"},     // items 2 and 3: zero reads plural
        {61, "1 minute 1 second"},
        {0, "0 minutes 0 seconds"},
        {3599, "59 minutes 59 seconds"},
        {3600, "1 hour 0 minutes"},       // seconds are left out from one hour on
        {7322, "2 hours 2 minutes"},
        {90061, "25 hours 1 minute"},
    };
    for (const Case& c : kCases) {
        TString255 text;
        FormatDuration(c.seconds, text);
        EXPECT_EQ(Text(text), c.expected) << c.seconds;
    }
}

TEST(FormatDuration, MissingWordsLeaveTheBlanks) {
    TResourceChain chain({});
    TString255 text;
    FormatDuration(3661, text);
    // The numbers and the blanks around the empty words remain: "1", two blanks, "1", one blank.
    EXPECT_EQ(Text(text), "1  1 ");
}

TEST(FormatCurrentTime, UsesTheResourceFormatOrTheDefault) {
    struct Case {
        const char* format;
        const char* pattern;
    };
    const Case kCases[] = {
        {"", "(0[1-9]|1[0-2]):[0-5][0-9]:[0-6][0-9] (AM|PM)"},
        {"[%H%%]", "\\[([01][0-9]|2[0-3])%\\]"},
    };
    for (const Case& c : kCases) {
        TResourceChain chain({{'STR#', kTimeFormatListId, StringList({c.format})}});
        TString255 text("old");
        FormatCurrentTime(text);
        // The clock cannot be fixed, so the shape of the whole text is matched. An empty format
        // falls back to a twelve-hour time, and the old text must be gone.
        EXPECT_TRUE(std::regex_match(Text(text), std::regex(c.pattern))) << Text(text);
    }
}

TEST(FormatCurrentTime, AResultOverTheLimitLeavesTheTextEmpty) {
    // The format itself has 220 characters and fits. Each %A becomes a weekday name of at least
    // six letters, so the result needs 200 + 60 or more and passes 255.
    TResourceChain chain({{'STR#', kTimeFormatListId, StringList({std::string(200, 'x') + "%A%A%A%A%A%A%A%A%A%A"})}});
    TString255 text("old");
    FormatCurrentTime(text);
    EXPECT_EQ(Text(text), "");
}

// The "..." counts towards the length. At 22, dropping "one/" and adding the dots gives 23 - 4 + 3
// = 22, just enough; at 19, "two/" has to go as well, leaving 18.
TEST(AbbreviatePath, RemovesWholeFoldersFromTheStartOrCutsTheEnd) {
    struct Case {
        const char* path;
        int32_t length;
        bool fromStart;
        const char* expected;
    };
    const Case kCases[] = {
        {"/one/two/three/file.txt", 23, true, "/one/two/three/file.txt"}, // fits: unchanged
        {"/one/two/three/file.txt", 22, true, "/...two/three/file.txt"},
        {"/one/two/three/file.txt", 19, true, "/...three/file.txt"},
        {"/one/two/three/file.txt", 12, true, "/...file.txt"},
        {"/one/two/three/file.txt", 10, true, "/...le.txt"}, // no folder left: the excess
        {"top/one/two/three/file.txt", 25, true, "top/...two/three/file.txt"}, // the first folder stays
        {"top/one/two/three/file.txt", 24, true, "top/...three/file.txt"},
        {"file-name-without-folders", 10, true, "...folders"},
        {"/one/two/three/file.txt", 30, false, "/one/two/three/file.txt"},
        {"/one/two/three/file.txt", 10, false, "/one/tw..."},
        {"/one/two", 3, false, "..."},
        {"/one/two", 1, false, "..."}, // cannot fit: only the ellipsis is left
    };
    for (const Case& c : kCases) {
        TString255 path(c.path);
        AbbreviatePath(path, c.length, c.fromStart);
        EXPECT_EQ(Text(path), c.expected) << c.path << " " << c.length << " " << c.fromStart;
        // Below 3 even the bare ellipsis is longer than the limit, so the length promise starts
        // there.
        if (c.length >= 3) {
            EXPECT_LE(path.GetCharCount(), c.length) << c.path << " " << c.length;
        }
    }
}

TEST(AbbreviatePath, APathThatFillsItsStringIsShortened) {
    // The "..." goes in before the folders come out: the string must not have to hold both.
    TString31 path("/aaaaaaaa/bbbbbbbb/ccc/name.ext");
    ASSERT_EQ(path.GetCharCount(), 31);
    EXPECT_NO_FAILURE(AbbreviatePath(path, 30, true));
    EXPECT_EQ(Text(path), "/...bbbbbbbb/ccc/name.ext");
}

} // namespace

}  // namespace TextFormattingTestFile
