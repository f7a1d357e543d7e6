/*
 * Pins down the behavior of the TString family: fixed-capacity strings, THeapString, and the
 * C-text and stream functions beside them. Most tests run a table of inputs through one operation
 * on a fresh string, then compare bytes, and often character counts, with the expected result. A
 * recurring theme is how an operation ends when text does not fit: some cut or skip silently,
 * others raise -7 and must leave the old text in place. Two pieces of state are shared between
 * tests, the top failure handler and the DBCS mode, so a test that changes either one has to put
 * it back.
 */
#include "foundation/TString.h"

#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace TStringTestFile {

namespace {

// Takes the length from GetByteLength instead of looking for a NUL, so a wrong stored length or an
// embedded NUL shows up in the comparison.
std::string Text(const TString& s) {
    return std::string(s.GetText(), static_cast<size_t>(s.GetByteLength()));
}

// Fixed strings ------------------------------------------------------------------------------------

TEST(TString, FixedStringFromTextLongerThanCapacityRaisesMinus7) {
    // One character more than TString15 holds; the literal on the no-failure line has exactly 15.
    const char* sixteen = "0123456789abcdef";
    EXPECT_FAILURE(TString15 s(sixteen), -7);
    EXPECT_FAILURE(TString15 s(sixteen, 16), -7);
    // Braces are needed here: with parentheses the line would declare a function named s with a
    // TString31 parameter.
    EXPECT_FAILURE(TString15 s{TString31(sixteen)}, -7);
    EXPECT_NO_FAILURE(TString15 s("0123456789abcde"));
    // Each of these lengths is the capacity plus one, the smallest text that must fail. The last
    // line has exactly 1023 characters and must pass.
    EXPECT_FAILURE(TString31 s(std::string(32, 'x').c_str()), -7);
    EXPECT_FAILURE(TString63 s(std::string(64, 'x').c_str()), -7);
    EXPECT_FAILURE(TString255 s(std::string(256, 'x').c_str()), -7);
    EXPECT_FAILURE(TString1023 s(std::string(1024, 'x').c_str()), -7);
    EXPECT_NO_FAILURE(TString1023 s(std::string(1023, 'x').c_str()));
}

// Append differs from SetText and Insert: of the 16 bytes offered, 15 are kept and the 'f' is
// dropped without a raise. The NUL sits at index 15, so the buffer needs one byte more than the
// capacity.
TEST(TString, AppendCutsAtCapacityWithoutFailure) {
    TString15 s;
    EXPECT_NO_FAILURE(s.Append(TString31("0123456789abcdef")));
    EXPECT_EQ(Text(s), "0123456789abcde");
    EXPECT_EQ(s.GetByteLength(), 15);
    EXPECT_EQ(s.GetCharCount(), 15);
    EXPECT_EQ(s.GetText()[15], '\0');
}

// The length has to be checked before the first byte or the stored length changes; otherwise a
// caller that catches the failure would be left with a half-changed string.
TEST(TString, OverlongTextRaisesMinus7AndLeavesStringUnchanged) {
    const std::string overlong(16, 'x');
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, which is why the
        // overlong text is passed in as a parameter.
        void (*change)(TString15&, const std::string&);
    };
    // Insert is given only the last 7 of the 16 x's: together with the 9 bytes of "kept text" that
    // makes 16, one over the capacity. A negative length raises the same -7 as a long one.
    const Case kCases[] = {
        {"SetText", [](TString15& s, const std::string& t) { s.SetText(t.c_str()); }},
        {"SetBytes", [](TString15& s, const std::string& t) { s.SetBytes(t.data(), 16); }},
        {"Assign", [](TString15& s, const std::string& t) { s.Assign(TString31(t.c_str())); }},
        {"operator=", [](TString15& s, const std::string& t) { s = TString31(t.c_str()); }},
        {"Insert", [](TString15& s, const std::string& t) { s.Insert(TString31(t.c_str() + 9), 2); }},
        {"negative length", [](TString15& s, const std::string& t) { s.SetBytes(t.data(), -1); }},
    };
    for (const Case& c : kCases) {
        // Built anew for each case, so that damage done by one operation cannot hide in or spill
        // into the next.
        TString15 s("kept text");
        SCOPED_TRACE(c.what);
        EXPECT_FAILURE(c.change(s, overlong), -7);
        EXPECT_EQ(Text(s), "kept text") << c.what;
        EXPECT_EQ(s.GetCharCount(), 9) << c.what;
    }
}

TEST(TString, OverlongTextWithoutFailureFrameNeverWritesPastTheBuffer) {
    // Saved so that it can be put back before the first expectation; later tests and the failure
    // macros depend on the handler chain.
    TFailureFrame* saved = *GetTopHandler();
    *GetTopHandler() = nullptr; // the raise returns: the operation must still stop
    TString15 s("kept text");
    s.SetText("0123456789abcdefghij");
    s.Insert(TString31("0123456789"), 1);
    s.SetBytes("x", -5);
    // A constructor has no old text to keep, so a refused text leaves the new string empty.
    TString15 built("0123456789abcdefghij");
    // Fifteen nines fill the capacity; the carry would need a sixteenth digit, so the increment
    // must stop without touching the text.
    TString15 nines("999999999999999");
    nines.IncrementDigits();
    *GetTopHandler() = saved;
    EXPECT_EQ(Text(s), "kept text");
    EXPECT_EQ(Text(built), "");
    EXPECT_EQ(Text(nines), "999999999999999");
}

TEST(TString, CopiesOfFixedStringsAreValues) {
    TString31 original("value");
    TString31 copy(original);
    copy.SetText("changed");
    EXPECT_EQ(Text(original), "value");
    EXPECT_EQ(Text(copy), "changed");

    TString31 assigned;
    assigned = original;
    original.SetText("later");
    EXPECT_EQ(Text(assigned), "value");
    // Equal text alone would not prove a copy; the buffers must also be at different addresses, or
    // a change to one string would show in the other.
    EXPECT_NE(assigned.GetText(), original.GetText());

    std::vector<TString15> strings(3, TString15("abc")); // copies land in new storage
    // Changes the middle element only; its neighbor must not notice, which would fail if the
    // copies still referred to the buffer of the string they came from.
    strings[1].AppendChar('d');
    EXPECT_EQ(Text(strings[0]), "abc");
    EXPECT_EQ(Text(strings[1]), "abcd");
}

TEST(TString, SetTextPascalAndBytes) {
    TString31 s("start");
    // Null text is ignored by SetText and SetPascal: the string keeps its content and is not
    // emptied.
    s.SetText(nullptr);
    EXPECT_EQ(Text(s), "start");
    s.SetPascal(nullptr);
    EXPECT_EQ(Text(s), "start");
    // The first byte is the count, so 'w' lies behind the text and must not be taken along.
    const uint8_t pascal[] = {3, 'x', 'y', 'z', 'w'};
    s.SetPascal(pascal);
    EXPECT_EQ(Text(s), "xyz");
    s.SetBytes(nullptr, 2); // keeps the bytes, moves the NUL
    EXPECT_EQ(Text(s), "xy");
    EXPECT_EQ(s.GetCharCount(), 2);
    s.SetBytes("ab\0cd", 5); // bytes, not C text
    EXPECT_EQ(s.GetByteLength(), 5);
    EXPECT_EQ(s.GetCharCount(), 5);
    // Self-assignment must keep all five bytes; a copy that stopped at the NUL would leave two.
    s.Assign(s);
    EXPECT_EQ(s.GetByteLength(), 5);
}

TEST(TString, EmptyStringIsEmpty) {
    EXPECT_EQ(EmptyString.GetByteLength(), 0);
    EXPECT_EQ(EmptyString.GetCharCount(), 0);
    // EmptyString has the capacity of a TString31, though its length is zero.
    EXPECT_EQ(EmptyString.GetCapacity(), 31);
    EXPECT_STREQ(EmptyString.GetText(), "");
}

// Editing ---------------------------------------------------------------------------------------

TEST(TString, DeleteCutsAtEndAndIgnoresBadPositions) {
    // Positions count from 1. A count reaching past the end is cut, so {3, 100} leaves "ab", while
    // a position of 0 or 7 in a text of six, or a count below 1, changes nothing.
    struct Case {
        int32_t position, count;
        const char* expected;
    };
    const Case kCases[] = {
        {3, 100, "ab"},   {7, 1, "abcdef"}, {6, 1, "abcde"},   {1, 1, "bcdef"}, {2, 3, "aef"},
        {0, 2, "abcdef"}, {1, 0, "abcdef"}, {1, -1, "abcdef"}, {1, 6, ""},
    };
    for (const Case& c : kCases) {
        TString31 s("abcdef");
        s.Delete(c.position, c.count);
        EXPECT_EQ(Text(s), c.expected) << c.position << ", " << c.count;
        EXPECT_EQ(s.GetCharCount(), static_cast<int32_t>(std::strlen(c.expected)));
    }
}

// Valid positions run from 1 to length + 1, the last of which appends: position 4 in "abc" gives
// "abcXY". Positions 0 and 5 leave the text as it is.
TEST(TString, InsertBeforePosition) {
    struct Case {
        const char* insert;
        int32_t position;
        const char* expected;
    };
    const Case kCases[] = {
        {"XY", 1, "XYabc"}, {"XY", 4, "abcXY"}, {"XY", 2, "aXYbc"},
        {"XY", 5, "abc"},   {"XY", 0, "abc"},   {"", 1, "abc"},
    };
    for (const Case& c : kCases) {
        TString31 s("abc");
        s.Insert(TString15(c.insert), c.position);
        EXPECT_EQ(Text(s), c.expected) << c.insert << " at " << c.position;
    }
}

// Source and target share one buffer here. Moving the tail to make room overwrites part of the
// source, so the old text must be kept aside: "a" + "abc" + "bc".
TEST(TString, InsertOfItselfCopiesTheOldText) {
    TString31 s("abc");
    s.Insert(s, 2);
    EXPECT_EQ(Text(s), "aabcbc");
}

// The limit is inclusive: 10 + 5 bytes fill all 15, and position 11 is length + 1.
TEST(TString, InsertFillingCapacityExactlySucceeds) {
    TString15 s("0123456789");
    EXPECT_NO_FAILURE(s.Insert(TString15("abcde"), 11));
    EXPECT_EQ(Text(s), "0123456789abcde");
}

// Results and start positions count from 1, and 0 means not found or a bad start. Empty wanted
// text is found at the start itself when the start lies within the text, so "" from 2 gives 2, but
// in an empty text no start is valid. Matches may overlap: "aa" is found at 2 in "aaa".
TEST(TString, FindFromStart) {
    struct Case {
        const char* text;
        const char* wanted;
        int32_t start, expected;
    };
    const Case kCases[] = {
        {"abcdcd", "cd", 1, 3}, {"abcdcd", "cd", 4, 5}, {"abcdcd", "cd", 6, 0}, {"abcdcd", "cd", 0, 0},
        {"abcdcd", "cd", 7, 0}, {"abcdcd", "", 2, 2},   {"abcdcd", "", 7, 0},   {"abc", "abcd", 1, 0},
        {"", "", 1, 0},         {"aaa", "aa", 2, 2},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(TString31(c.text).Find(TString31(c.wanted), c.start), c.expected)
            << c.wanted << " in " << c.text << " from " << c.start;
}

TEST(TString, FindCharForwardAndBackward) {
    // The slashes are at positions 2 and 4. Both searches include the start position, so a start
    // of 2 gives 2 either way. Position 6, just behind the text, is accepted and lets a backward
    // search cover the whole string; 0 and 7 find nothing.
    const TString31 s("a/b/c");
    struct Case {
        int32_t start, forward, backward;
    };
    const Case kCases[] = {{1, 2, 0}, {2, 2, 2}, {3, 4, 2}, {5, 0, 4}, {6, 0, 4}, {0, 0, 0}, {7, 0, 0}};
    for (const Case& c : kCases) {
        EXPECT_EQ(s.FindChar('/', c.start), c.forward) << c.start;
        EXPECT_EQ(s.FindCharBackward('/', c.start), c.backward) << c.start;
    }
    const TString15 latin("caf\xE9");
    EXPECT_EQ(latin.FindChar('\xE9', 1), 4); // a plain (signed) char finds its byte
    EXPECT_EQ(latin.FindChar(0xE9, 1), 4);
}

// Indexes count from 0 here, unlike the positions of Find, Insert and Delete. Reading outside the
// text gives 0 and writing there does nothing, so SetCharAt at index 3 does not extend "abc".
TEST(TString, CharAtAndSetCharAt) {
    TString15 s("abc");
    EXPECT_EQ(s.CharAt(0), 'a');
    EXPECT_EQ(s.CharAt(2), 'c');
    EXPECT_EQ(s.CharAt(3), 0);
    EXPECT_EQ(s.CharAt(-1), 0);
    s.SetCharAt('X', 1);
    s.SetCharAt('Y', 3);
    s.SetCharAt('Z', -1);
    EXPECT_EQ(Text(s), "aXc");
    s.SetCharAt('\xE9', 0);
    // The byte comes back as 0xE9, not sign-extended from a negative char.
    EXPECT_EQ(s.CharAt(0), 0xE9);
}

// The 'e' fills the fifteenth byte; the 'f' is dropped silently, as with Append.
TEST(TString, AppendCharStopsAtCapacity) {
    TString15 s("0123456789abcd");
    s.AppendChar('e');
    s.AppendChar('f');
    EXPECT_EQ(Text(s), "0123456789abcde");
}

TEST(TString, CopyToTextAndPascal) {
    const TString31 s("hello");
    char text[8];
    // Filled with 'x' so that the string comparison passes only if CopyToText writes the NUL
    // itself.
    std::memset(text, 'x', sizeof text);
    s.CopyToText(text);
    EXPECT_STREQ(text, "hello");
    uint8_t pascal[8] = {};
    s.CopyToPascal(pascal);
    EXPECT_EQ(pascal[0], 5);
    EXPECT_EQ(std::memcmp(pascal + 1, "hello", 5), 0);
}

// A Pascal string keeps its length in one byte, so 255 is the most it can state. The 0xEE filler
// shows where writing stopped: index 255 holds the last character and index 256 is untouched.
TEST(TString, CopyToPascalCutsLongTextAt255) {
    const TString1023 s(std::string(300, 'q').c_str());
    std::vector<uint8_t> pascal(301, 0xEE);
    s.CopyToPascal(pascal.data());
    EXPECT_EQ(pascal[0], 255);
    EXPECT_EQ(pascal[255], 'q');
    EXPECT_EQ(pascal[256], 0xEE); // nothing written behind 256 bytes
}

// The result is cut silently: 1 + 1500 bytes become 1023, with the left operand kept whole at the
// front.
TEST(TString, ConcatStringsCutsAt1023) {
    EXPECT_EQ(Text(ConcatStrings(TString15("ab"), TString15("cd"))), "abcd");
    const THeapString longText(std::string(1500, 'a').c_str());
    TString1023 joined;
    EXPECT_NO_FAILURE(joined = ConcatStrings(TString15("x"), longText));
    EXPECT_EQ(joined.GetByteLength(), 1023);
    EXPECT_EQ(joined.GetText()[0], 'x');
}

// THeapString -------------------------------------------------------------------------------------

TEST(THeapString, CapacityStartsAtTextLength) {
    EXPECT_EQ(THeapString().GetCapacity(), 0);
    EXPECT_EQ(THeapString("abcd").GetCapacity(), 4);
    EXPECT_EQ(THeapString(TString31("xyz")).GetCapacity(), 3);
    EXPECT_STREQ(THeapString().GetText(), "");
}

// Follows one string through each way of growing, so the lengths build on each other: 3 + 10 = 13,
// then 100 more make 113.
TEST(THeapString, GrowsThroughInsertAppendCharAndAssignment) {
    THeapString s("abc");
    s.Insert(TString31("0123456789"), 2);
    EXPECT_EQ(Text(s), "a0123456789bc");
    EXPECT_GE(s.GetCapacity(), 13);

    for (int i = 0; i < 100; ++i) s.AppendChar('z');
    EXPECT_EQ(s.GetByteLength(), 113);
    EXPECT_EQ(Text(s), "a0123456789bc" + std::string(100, 'z'));

    const std::string big(2000, 'w');
    s.SetText(big.c_str());
    EXPECT_EQ(Text(s), big);
    s = TString31("short");
    EXPECT_EQ(Text(s), "short");
    EXPECT_EQ(s.GetCapacity(), 2000); // never shrinks

    TString& base = s; // growth comes through Reserve, also behind a base reference
    // The string holds "short" at this point, so 5 + 3000 bytes give 3005.
    base.Insert(THeapString(std::string(3000, 'v').c_str()), 1);
    EXPECT_EQ(s.GetByteLength(), 3005);
}

// Append does not grow the buffer, in contrast to Insert and AppendChar. The capacity of "ab" is 2
// and already used up, so all of "cdef" is dropped; a caller has to provide the room beforehand.
TEST(THeapString, AppendCutsAtCurrentCapacity) {
    THeapString s("ab");
    s.Append(TString31("cdef"));
    EXPECT_EQ(Text(s), "ab");
}

TEST(THeapString, CopyIsIndependent) {
    THeapString a("one");
    THeapString b(a);
    THeapString c;
    c = a;
    // The new text is longer than the old, so this also covers a growing source; neither copy may
    // follow it.
    a.SetText("two two");
    EXPECT_EQ(Text(b), "one");
    EXPECT_EQ(Text(c), "one");
}

// Comparison and case -------------------------------------------------------------------------------

TEST(TString, EqualsAndCompareAreByteWise) {
    struct Case {
        const char* a;
        const char* b;
        int compare;
    };
    const Case kCases[] = {
        {"abc", "abc", 0}, {"abc", "abd", -1}, {"abd", "abc", 1}, {"ab", "abc", -1},
        {"", "", 0},       {"a", "B", 1},      {"\xE9", "z", 1},  {"ABC", "abc", -1},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(TString15(c.a).Compare(TString15(c.b)), c.compare) << c.a << " : " << c.b;
        EXPECT_EQ(TString15(c.a).Equals(TString15(c.b)), c.compare == 0) << c.a << " : " << c.b;
    }
}

// The results fit folding to lower case: "_" (0x5F) sorts before "a" (0x61), though it would sort
// behind "A" (0x41). 0xD7 and 0xF7 are 0x20 apart like a letter pair but are the multiplication
// and division signs, so they stay different.
TEST(TString, CompareIgnoreCaseFoldsWindows1252Letters) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case kCases[] = {
        {"Hello", "hELLO", 0}, {"\xC9t\xE9", "\xE9T\xC9", 0},
        {"\x8A", "\x9A", 0},   {"\x8C", "\x9C", 0},
        {"\x8E", "\x9E", 0},   {"\x9F", "\xFF", 0},
        {"\xD7", "\xF7", -1},  {"\xDF", "\xFF", -1},
        {"abc", "ABD", -1},    {"abc", "AB", 1},
        {"_", "a", -1},        {"Zebra", "apple", 1},
    };
    for (const Case& c : kCases) {
        const TString15 a(c.a), b(c.b);
        EXPECT_EQ(a.CompareIgnoreCase(b), c.expected) << c.a << " : " << c.b;
        EXPECT_EQ(b.CompareIgnoreCase(a), -c.expected) << c.b << " : " << c.a;
        EXPECT_EQ(a.EqualsIgnoreCase(b), c.expected == 0) << c.a << " : " << c.b;
        // The ordering methods ignore case as well: "Zebra" is greater than "apple" here, although
        // its first byte is smaller.
        EXPECT_EQ(a.LessThan(b), c.expected < 0);
        EXPECT_EQ(a.GreaterThan(b), c.expected > 0);
        EXPECT_EQ(a.NotLessThan(b), c.expected >= 0);
    }
}

// Sorting and searching break when an order contradicts itself. The loops check each pair for
// mirrored results and for agreement with EqualsIgnoreCase, and each triple for transitivity. The
// texts include characters between the two ASCII letter ranges, such as "[" and "`", where mixing
// upper and lower folding would go wrong.
TEST(TString, CompareIgnoreCaseIsATotalOrder) {
    const char* kTexts[] = {"",     "a",    "A",     "ab",        "aB", "b",    "_x",   "[",    "{",
                            "\xE9", "\xC9", "\xF7",  "\xD7",      "z",  "\x9A", "\x8A", "\xFF", "\x9F",
                            "abc",  "ABCD", "a\xE9", "A\xC9\x62", "0",  "9",    "\xDF", "`",    "@"};
    std::vector<TString15> texts;
    for (const char* t : kTexts) texts.emplace_back(t);
    for (const TString15& a : texts) {
        EXPECT_EQ(a.CompareIgnoreCase(a), 0);
        for (const TString15& b : texts) {
            EXPECT_EQ(a.CompareIgnoreCase(b), -b.CompareIgnoreCase(a)) << a.GetText() << " : " << b.GetText();
            EXPECT_EQ(a.CompareIgnoreCase(b) == 0, a.EqualsIgnoreCase(b))
                << a.GetText() << " : " << b.GetText();
            for (const TString15& c : texts) {
                if (a.CompareIgnoreCase(b) <= 0 && b.CompareIgnoreCase(c) <= 0) {
                    EXPECT_LE(a.CompareIgnoreCase(c), 0)
                        << a.GetText() << " " << b.GetText() << " " << c.GetText();
                }
            }
        }
    }
}

// 2000 bytes are more than a TString1023 can hold, so the comparison must not go through a
// fixed-size copy, which would raise or cut the text.
TEST(TString, EqualsIgnoreCaseWorksPast1023Bytes) {
    const THeapString a(std::string(2000, 'a').c_str());
    const THeapString b(std::string(2000, 'A').c_str());
    bool equal = false;
    EXPECT_NO_FAILURE(equal = a.EqualsIgnoreCase(b));
    EXPECT_TRUE(equal);
}

// Not every pair is 0x20 apart: 0x9A and 0x8A differ by 0x10, and 0xFF maps to 0x9F. The third row
// holds characters that must pass through unchanged in both directions.
TEST(TString, CaseMappingUsesWindows1252) {
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
    };
    const Case kCases[] = {
        {"Hello, World 1!", "HELLO, WORLD 1!", "hello, world 1!"},
        {"\xE0\xE9\xFE\xC0\xDE", "\xC0\xC9\xDE\xC0\xDE", "\xE0\xE9\xFE\xE0\xFE"},
        {"\xF7\xD7\xDF\xB5", "\xF7\xD7\xDF\xB5", "\xF7\xD7\xDF\xB5"},
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"},
        {"\x8A\x8C\x8E\x9F", "\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"},
    };
    for (const Case& c : kCases) {
        TString31 upper(c.text), lower(c.text);
        upper.ToUpper();
        lower.ToLower();
        EXPECT_EQ(Text(upper), c.upper) << c.text;
        EXPECT_EQ(Text(lower), c.lower) << c.text;
        // StringToUpper and StringToLower work in place on C text, so the case is copied to a
        // writable buffer; they must agree with the methods.
        char text[32];
        std::strcpy(text, c.text);
        StringToUpper(text);
        EXPECT_STREQ(text, c.upper);
        StringToLower(text);
        EXPECT_STREQ(text, c.lower);
    }
}

// The whole text is lowered first, then the first byte is raised if it is an ASCII letter. That is
// why 0xC9 ends up as 0xE9 at the front too.
TEST(TString, CapitalizeUpperCasesOnlyAsciiFirstLetter) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case kCases[] = {
        {"hELLO wORLD", "Hello world"}, {"\xC9T\xC9", "\xE9t\xE9"}, {"1ABC", "1abc"}, {"", ""}};
    for (const Case& c : kCases) {
        TString31 s(c.text);
        s.Capitalize();
        EXPECT_EQ(Text(s), c.expected) << c.text;
    }
}

// Numbers ------------------------------------------------------------------------------------------

TEST(TString, SetIntegerWritesDecimalText) {
    struct Case {
        int32_t value;
        const char* expected;
    };
    const Case kCases[] = {
        {0, "0"}, {7, "7"}, {-42, "-42"}, {2147483647, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const Case& c : kCases) {
        TString15 s("old");
        s.SetInteger(c.value);
        EXPECT_EQ(Text(s), c.expected);
    }
}

// Leading white space and one sign are skipped, then digits are read up to the first other
// character. A space after the sign ends the number, so "- 3" gives 0, and values out of range
// stop at the int32 limits.
TEST(TString, ToIntegerReadsLikeTheCRunTime) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    const Case kCases[] = {{"123", 123},
                           {"  -12x", -12},
                           {"+7", 7},
                           {"\t\n 5", 5},
                           {"abc", 0},
                           {"", 0},
                           {"- 3", 0},
                           {"99999999999", INT32_MAX},
                           {"-99999999999", INT32_MIN},
                           {"-2147483648", INT32_MIN}};
    for (const Case& c : kCases) EXPECT_EQ(TString15(c.text).ToInteger(), c.expected) << c.text;
}

// Checks the characters one by one, not the form of the number, so "+-." and the empty text pass.
// A comma fails because the separator is a point.
TEST(TString, IsNumericAcceptsDigitsSignsAndSeparator) {
    struct Case {
        const char* text;
        bool expected;
    };
    const Case kCases[] = {{"", true},     {"123", true},  {"-1.5", true}, {"+-.", true},
                           {"1,5", false}, {"1e5", false}, {" 1", false}};
    for (const Case& c : kCases) EXPECT_EQ(TString15(c.text).IsNumeric(), c.expected) << c.text;
}

TEST(TString, DecimalSeparatorIsPointAndKept) {
    EXPECT_EQ(ReadDecimalSeparator(), '.');
    EXPECT_EQ(GetDecimalSeparator(), '.');
    EXPECT_EQ(GetDecimalSeparator(), GetDecimalSeparator());
}

// Values are in units of 1/65536, so 0x18000 is 1.5. Point drops trailing zeros and a bare
// separator, while System keeps the requested decimals: 0x20000 gives "2" or "2.00000". Decimals
// are limited to 0 through 5. Halves round away from zero, so -0x4000, which is -0.25, becomes
// "-0.3".
TEST(TString, SetFixedRoundsHalfUp) {
    struct Case {
        int32_t value;
        int decimals;
        DecimalSeparator separator;
        const char* expected;
    };
    const auto point = DecimalSeparator::Point;
    const auto system = DecimalSeparator::System;
    const Case kCases[] = {
        {-0x18000, 5, point, "-1.5"},
        {0xFFFF, 5, point, "0.99998"},
        {0x18000, 0, point, "2"},
        {0x8000, 5, point, "0.5"},
        {0x20000, 5, point, "2"},
        {0x5555, 5, point, "0.33333"},
        {0x20000, 5, system, "2.00000"},
        {0x18000, 2, system, "1.50"},
        {0, 3, point, "0"},
        {0xFFFF, 2, point, "1"},
        {0xFFFF, 2, system, "1.00"},
        {0x7FFFFFFF, 5, point, "32767.99998"},
        {INT32_MIN, 5, point, "-32768"},
        {0x10000, 9, system, "1.00000"},
        {0x10000, -3, system, "1"},
        {0x8000, 0, point, "1"},
        {-0x4000, 1, point, "-0.3"},
    };
    for (const Case& c : kCases) {
        TString15 s;
        s.SetFixed(c.value, c.decimals, c.separator);
        EXPECT_EQ(Text(s), c.expected) << std::hex << c.value << " with " << c.decimals;
    }
}

// Either separator is accepted, and characters before the number are skipped, so "x-2" gives -2. A
// whole part that is too large is held at 32767. Rounding can carry into the whole part: a long
// row of nines gives 0x10000. The two rows around 0.00000762939453125, half a step, show where 0
// turns into 1.
TEST(TString, ToFixedReadsDecimalText) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    const Case kCases[] = {
        {"1,25", 0x14000},
        {"1.25", 0x14000},
        {"-0.5", -0x8000},
        {"abc", 0},
        {"70000", 0x7FFF0000},
        {"x-2", -0x20000},
        {".5", 0x8000},
        // The fraction rounds to the nearest 1/65536.
        {"0.99998", 0xFFFF},
        {"0.9999999999999999999999", 0x10000},
        {"0.00003", 2},
        {"0.0000076293945312", 0},
        {"0.0000076293945313", 1},
        {"32767.99999", 0x7FFFFFFF},
        {"-32767.99999", -0x7FFFFFFF},
        {"", 0},
    };
    for (const Case& c : kCases) EXPECT_EQ(TString31(c.text).ToFixed(), c.expected) << c.text;
}

// Once digits have been read, anything else raises, even a trailing space or a minus sign. This is
// stricter than ToInteger, which just stops there.
TEST(TString, ToFixedRejectsCharactersAfterDigits) {
    for (const char* text : {"12a", "1.2.x", "3 ", "4-"}) {
        SCOPED_TRACE(text);
        EXPECT_FAILURE(TString15(text).ToFixed(), -7);
    }
}

// One step is about 0.0000153, and five decimals are off by at most 0.000005, less than half a
// step. Value 1 is written as "0.00002", which is 1.31 steps and rounds back to 1.
TEST(TString, SetFixedAndToFixedRoundTrip) {
    // Five decimals are finer than half a step, so every value comes back exactly.
    for (int32_t value : {0, 1, 2, 7, 0x8000, 0x14000, -0x8000, -2, 0x7FFF0000, 12345678, -98765}) {
        TString15 text;
        text.SetFixed(value, 5, DecimalSeparator::Point);
        EXPECT_EQ(value, text.ToFixed()) << text.GetText();
    }
    // Covers the whole parts 0 to 2; the odd step of 7 keeps the fractions from repeating from one
    // whole part to the next.
    for (int32_t value = 0; value < 65536 * 3; value += 7) {
        TString15 text;
        text.SetFixed(value, 5, DecimalSeparator::Point);
        ASSERT_EQ(value, text.ToFixed()) << text.GetText();
    }
}

// Adds one to the last digit and carries to the left across the separator, so the unit depends on
// how many decimals are written. The sign is kept and the magnitude grows: "-1.9" becomes "-2.0".
// A carry out of the first digit inserts a 1, as in "10.00".
TEST(TString, IncrementDigitsCarries) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case kCases[] = {{"9.99", "10.00"}, {"1.25", "1.26"}, {"0", "1"},       {"99", "100"},
                           {"1,9", "2,0"},    {"-1.9", "-2.0"}, {"129.", "130."}, {"", "1"}};
    for (const Case& c : kCases) {
        TString15 s(c.text);
        s.IncrementDigits();
        EXPECT_EQ(Text(s), c.expected) << c.text;
    }
}

TEST(TString, IncrementDigitsFailureLeavesTextUnchanged) {
    // The carry passes both nines before it meets the 'a', so the nines must not stay turned to
    // zeros when the failure is raised.
    TString15 malformed("1a99");
    EXPECT_FAILURE(malformed.IncrementDigits(), -7);
    EXPECT_EQ(Text(malformed), "1a99");

    TString15 full("999999999999999");
    EXPECT_FAILURE(full.IncrementDigits(), -7);
    EXPECT_EQ(Text(full), "999999999999999");

    // The same overflow of digits succeeds on the heap, where the buffer can grow by the extra
    // byte.
    THeapString grows("999");
    grows.IncrementDigits();
    EXPECT_EQ(Text(grows), "1000");
}

// Zeros go only when a separator stands before them, so "100" stays. The separator goes too when
// no decimals remain, which leaves nothing of ".0".
TEST(TString, TrimFractionZerosRemovesOnlyFractionZeros) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case kCases[] = {{"12.500", "12.5"}, {"12.000", "12"}, {"0.000", "0"},   {"100", "100"},
                           {"1,50", "1,5"},    {"10.0", "10"},   {"1.05", "1.05"}, {".0", ""}};
    for (const Case& c : kCases) {
        TString15 s(c.text);
        s.TrimFractionZeros();
        EXPECT_EQ(Text(s), c.expected) << c.text;
    }
}

// 0.125 is an exact tie and goes to the even digit, "0.12", unlike SetFixed, which rounds halves
// up. The double nearest to -0.005 lies slightly beyond the tie and gives "-0.01". Results that
// round to zero lose their minus sign.
TEST(TString, SetFloatWritesTwoDecimals) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case kCases[] = {
        {0.0, "0.00"}, {3.14159, "3.14"}, {-2.5, "-2.50"}, {1234567.891, "1234567.89"}, {0.125, "0.12"},
        {-0.0, "0.00"}, {-0.004, "0.00"}, {-1e-7, "0.00"}, {-0.005, "-0.01"}};
    for (const Case& c : kCases) {
        TString31 s;
        s.SetFloat(c.value);
        EXPECT_EQ(Text(s), c.expected) << c.value;
    }
    TString15 small;
    // 1e300 has 301 digits before the separator, far more than 15 bytes.
    EXPECT_FAILURE(small.SetFloat(1e300), -7);
}

// C text --------------------------------------------------------------------------------------------

TEST(CText, LengthCopyAndComparePrefix) {
    EXPECT_EQ(TextLength(""), 0);
    EXPECT_EQ(TextLength("abc"), 3);
    char buffer[8];
    char* behind = CopyText(buffer, "abc");
    EXPECT_STREQ(buffer, "abc");
    // CopyText returns the address behind the NUL, not the NUL itself: three letters and the NUL
    // make 4.
    EXPECT_EQ(behind, buffer + 4);

    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // The comparison stops at the end of the shorter text, so a prefix counts as equal. Otherwise
    // the result is the difference of the two chars taken as signed: 'c' - 'z' is -23 and 0x80
    // counts as -128. TString::Compare orders the same bytes as unsigned.
    const Case kCases[] = {{"abc", "abcd", 0},    {"abcd", "abc", 0},  {"", "x", 0},
                           {"abd", "abc", 1},     {"abc", "abz", -23}, {"\x80", "a", -128 - 'a'},
                           {"a", "\xFF", 'a' + 1}};
    for (const Case& c : kCases) EXPECT_EQ(ComparePrefix(c.a, c.b), c.expected) << c.a << " : " << c.b;
}

// DBCS ----------------------------------------------------------------------------------------------

TEST(DBCS, OffByDefaultEveryByteIsACharacter) {
    EXPECT_FALSE(IsDBCSEnabled());
    EXPECT_EQ(CountChars("\x82\xA0x"), 3);
    EXPECT_EQ(CharByteSize('\x82'), 1);
    EXPECT_EQ(GetCharCode("\x82\xA0"), 0x82);
    const TString15 s("\x82\xA0x");
    EXPECT_EQ(s.GetCharCount(), 3);
    EXPECT_EQ(s.CharAt(0), 0x82);
}

// A Shift-JIS-like code page: lead bytes 0x81..0x9F and 0xE0..0xFC.
class DBCSMode : public testing::Test {
protected:
    void SetUp() override {
        const LeadByteRange ranges[] = {{0x81, 0x9F}, {0xE0, 0xFC}};
        SetDBCSModeForTesting(ranges);
    }
    // The mode outlives the test object, so the empty list switches it off again; the tests that
    // expect one byte per character would otherwise depend on the order of running.
    void TearDown() override { SetDBCSModeForTesting({}); }
};

// "a", double-byte 0x82A0, "b", double-byte 0x8361 (trail byte "a"), "c"
constexpr const char* kMixed = "a\x82\xA0"
                               "b\x83"
                               "ac";

TEST_F(DBCSMode, DoubleByteCharacterCountsOnce) {
    EXPECT_TRUE(IsDBCSEnabled());
    // Seven bytes, 1 + 2 + 1 + 2 + 1, but five characters. The literal is written in pieces
    // because a "b" or "a" directly behind a hex escape would be read as another hex digit.
    const TString15 s(kMixed);
    EXPECT_EQ(s.GetByteLength(), 7);
    EXPECT_EQ(s.GetCharCount(), 5);
    EXPECT_EQ(CountChars(kMixed), 5);
    EXPECT_EQ(CountChars("\x82"), 1); // a lead byte at the end stands alone
}

TEST_F(DBCSMode, CharAtGivesLeadTimes256PlusTrail) {
    const TString15 s(kMixed);
    const uint16_t kExpected[] = {'a', 0x82A0, 'b', 0x8361, 'c'};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(s.CharAt(i), kExpected[i]) << i;
    EXPECT_EQ(s.CharAt(5), 0);
    EXPECT_EQ(GetCharCode("\x82\xA0"), 0x82A0);
    // With no trail byte behind it, a lead byte gives its own value instead of being combined with
    // the NUL.
    EXPECT_EQ(GetCharCode("\x82"), 0x82);
    EXPECT_EQ(CharByteSize('\x82'), 2);
    EXPECT_EQ(CharByteSize('\xE0'), 2);
    // 0xA0 lies between the two lead-byte ranges, so it counts as a single byte even though it
    // serves as a trail byte in the mixed text.
    EXPECT_EQ(CharByteSize('\xA0'), 1);
}

TEST_F(DBCSMode, SetCharAtExchangesSingleAndDouble) {
    TString15 s(kMixed);
    s.SetCharAt(0x889F, 0); // single by double: the bytes behind move right
    EXPECT_EQ(Text(s), "\x88\x9F\x82\xA0"
                       "b\x83"
                       "ac");
    EXPECT_EQ(s.GetCharCount(), 5);
    s.SetCharAt('Z', 1); // double by single: the bytes behind move left
    EXPECT_EQ(Text(s), "\x88\x9FZb\x83"
                       "ac");
    EXPECT_EQ(s.GetCharCount(), 5);
    EXPECT_EQ(s.CharAt(3), 0x8361);

    // All 15 bytes are in use and the exchange would need a sixteenth. It is skipped without a
    // raise, unlike an Insert that does not fit.
    TString15 full("0123456789abcde");
    full.SetCharAt(0x82A0, 3); // would exceed the capacity: nothing
    EXPECT_EQ(Text(full), "0123456789abcde");
}

// Positions here are characters, not bytes, and a match has to start at a character boundary. The
// trail byte of 0x8361 equals "a", so a plain byte search would report false hits.
TEST_F(DBCSMode, PositionsCountCharacters) {
    TString15 s(kMixed);
    EXPECT_EQ(s.FindChar(0x8361, 1), 4);
    EXPECT_EQ(s.FindChar('a', 2), 0); // the trail byte "a" is no character
    EXPECT_EQ(s.FindCharBackward('a', 6), 1);
    EXPECT_EQ(s.FindCharBackward(0x82A0, 5), 2);
    EXPECT_EQ(s.Find(TString15("b"), 1), 3);
    EXPECT_EQ(s.Find(TString15("ac"), 1), 0); // "ac" only spans the double-byte character's trail
    // Two characters, but three bytes: 0x82A0 and "b".
    s.Delete(2, 2);
    EXPECT_EQ(Text(s), "a\x83"
                       "ac");
    EXPECT_EQ(s.GetCharCount(), 3);
    s.Insert(TString15("\x82\xA0"), 2);
    EXPECT_EQ(Text(s), "a\x82\xA0\x83"
                       "ac");
    EXPECT_EQ(s.GetCharCount(), 4);
}

// One byte is free and the character needs two. Append and AppendChar leave it out entirely, since
// a lone lead byte would join with whatever is appended next.
TEST_F(DBCSMode, AppendNeverSplitsADoubleByteCharacter) {
    TString15 s("0123456789abcd");
    s.Append(TString15("\x82\xA0"));
    EXPECT_EQ(Text(s), "0123456789abcd");
    s.AppendChar(0x82A0);
    EXPECT_EQ(Text(s), "0123456789abcd");
    THeapString grows("x");
    grows.AppendChar(0x82A0);
    EXPECT_EQ(Text(grows), "x\x82\xA0");
    EXPECT_EQ(grows.GetCharCount(), 2);
}

// The trail byte "a" must not become "A", because that would turn 0x8361 into the different
// character 0x8341. For the same reason, the texts in the last check are unequal even when case is
// ignored.
TEST_F(DBCSMode, CaseMappingLeavesDoubleByteCharactersAlone) {
    TString15 s(kMixed);
    s.ToUpper();
    EXPECT_EQ(Text(s), "A\x82\xA0"
                       "B\x83"
                       "aC");
    TString15 latin("\xE9"); // a lone lead byte here, not a letter
    latin.ToUpper();
    EXPECT_EQ(Text(latin), "\xE9");
    EXPECT_TRUE(TString15(kMixed).EqualsIgnoreCase(s));
    EXPECT_FALSE(TString15("A\x82\xA0"
                           "B\x83"
                           "AC")
                     .EqualsIgnoreCase(s));
}

// Byte offsets of the characters are 0, 1, 3, 4 and 6, with the NUL at 7. BackChars also takes the
// start of the text, since a byte alone does not tell whether it is a trail byte. Both functions
// stop at the ends of the text, however large the count.
TEST_F(DBCSMode, SkipAndBackCharacters) {
    const char* text = kMixed;
    EXPECT_EQ(SkipChars(text, 2), text + 3);
    EXPECT_EQ(SkipChars(text, 4), text + 6);
    EXPECT_EQ(SkipChars(text, 99), text + 7);
    EXPECT_EQ(BackChars(text, text + 6, 1), text + 4);
    EXPECT_EQ(BackChars(text, text + 6, 2), text + 3);
    EXPECT_EQ(BackChars(text, text + 3, 1), text + 1);
    EXPECT_EQ(BackChars(text, text + 2, 1), text + 1); // from inside a character to its start
    EXPECT_EQ(BackChars(text, text + 3, 99), text);
}

TEST(CText, SkipAndBackWithoutDBCS) {
    const char* text = "abcdef";
    EXPECT_EQ(SkipChars(text, 2), text + 2);
    EXPECT_EQ(SkipChars(text, 10), text + 6);
    EXPECT_EQ(BackChars(text, text + 4, 3), text + 1);
    EXPECT_EQ(BackChars(text, text + 4, 9), text);
}

// Text on streams ------------------------------------------------------------------------------------

std::string Written(const TMemoryStream& stream) {
    // The offset stands for the number of bytes written, so this has to be called before the
    // stream is moved by Seek.
    return std::string(reinterpret_cast<const char*>(stream.GetStart()),
                       static_cast<size_t>(stream.Offset()));
}

// The text is put in quotes, with a backslash before each quote and backslash inside it; otherwise
// the inner quote would end the text on reading.
TEST(TString, WriteToEscapesAndReadFromRestores) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    TString31("say \"hi\" \\o/").WriteTo(stream);
    EXPECT_EQ(Written(stream), "\"say \\\"hi\\\" \\\\o/\"");
    // Reading continues from the current offset, which is behind the written text until this step.
    stream.Seek(0, SeekMode::FromStart);
    TString63 read;
    read.ReadFrom(stream);
    EXPECT_EQ(Text(read), "say \"hi\" \\o/");
}

// The 16 characters between the quotes are one more than fits; the quotes themselves do not count.
TEST(TString, ReadFromKeepsAFixedStringWhenTheTextDoesNotFit) {
    auto stream = TMemoryStream::FromText("\"sixteen bytes!!!\"");
    TString15 s("kept");
    EXPECT_FAILURE(s.ReadFrom(*stream), -7);
    EXPECT_EQ(Text(s), "kept");
}

// The backslash is written once, which suits ReadTextWord, as that takes backslashes literally.
// Null text is written as an empty pair of quotes.
TEST(TString, WriteQuotedStringWritesNoEscapes) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    WriteQuotedString(stream, "a\\b");
    WriteQuotedString(stream, nullptr);
    EXPECT_EQ(Written(stream), "\"a\\b\"\"\"");
}

// The byte that ends a word is consumed: the tab is gone from the rest, and of "\r\n" only the
// "\n" remains. Overlong text is cut at 255 characters and one further byte is consumed, so 300
// w's leave 44, not 45. A missing closing quote is accepted.
TEST(TString, ReadTextWordTakesQuotedTextOrAWord) {
    struct Case {
        std::string text;
        std::string word;
        std::string rest; // what the stream still holds
    };
    const std::string longWord(300, 'w');
    const Case kCases[] = {
        {"  \"two words\" next", "two words", " next"},
        {"\"back\\slash\"", "back\\slash", ""},
        {"\t word\tnext", "word", "next"},
        {"word\r\nnext", "word", "\nnext"},
        {"unended", "unended", ""},
        {"\"unended", "unended", ""},
        {longWord, std::string(255, 'w'), std::string(44, 'w')},
        {"\"" + longWord + "\"", std::string(255, 'w'), std::string(44, 'w') + "\""},
        {"   ", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        TMemoryStream stream(const_cast<char*>(c.text.data()), static_cast<int32_t>(c.text.size()),
                             kStreamReadable);
        // Room for the 255 characters that ReadTextWord stores at most, plus the NUL.
        char word[256];
        EXPECT_EQ(ReadTextWord(stream, word), static_cast<int32_t>(c.word.size()));
        EXPECT_EQ(std::string(word), c.word);
        // Drains the stream to show exactly where reading stopped, which matters to a caller that
        // goes on reading from there.
        std::string rest;
        char b;
        while (stream.Read(&b, 1) == 1) rest += b;
        EXPECT_EQ(rest, c.rest);
    }
}

} // namespace

}  // namespace TStringTestFile
