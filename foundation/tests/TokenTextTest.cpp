/*
 * Checks the token text format from both sides: keys, words, quoted strings, number lists, nested
 * blocks, binary and hex data, and PackBits records. Most round trips collect the output of a
 * writer lambda through Written, compare it with the exact expected text, then feed that text to a
 * reader and compare the values. Failure cases check the numeric code as well as the failure.
 * Block depth, the native-text flag and the character table are reached through calls that take no
 * stream, so a test that changes them must put them back before the next one runs.
 */
#include "foundation/TokenText.h"

#include "foundation/CharTranslation.h"
#include "foundation/TFileStream.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"

#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace TokenTextTestFile {

namespace {

// A reader that starts from the default token format.
struct FreshReader : Reader {
    // The format settings are not tied to one stream, so building a FreshReader resets them for
    // whatever else is being read or written at that moment.
    explicit FreshReader(std::string text) : Reader(std::move(text)) { ResetTokenFormat(true); }
};

// Every token up to the end of the stream.
std::vector<std::string> Tokens(const std::string& text, TokenKeep keep = TokenKeep::No) {
    // Any nonzero answer ends the loop below, so a broken token looks the same here as a normal
    // end of stream, and a word with nothing after it is missing from the list.
    FreshReader in(text);
    std::vector<std::string> tokens;
    // 255 characters of token plus the closing zero, which matches the cut checked in
    // LongWordIsCutAndStreamContinuesAfterIt.
    char buffer[256];
    while (ReadNextToken(*in, buffer, keep) == 0) tokens.emplace_back(buffer);
    return tokens;
}

// Builds the block by hand, so the scanner tests do not depend on the writer. Four bytes "}{$x"
// become "$00000004", a carriage return, the four bytes and a closing "$". The length is what lets
// the data itself hold "$" or braces.
std::string BinaryBlock(const std::string& data) {
    // Eight hex digits and the terminating zero.
    char length[9];
    std::snprintf(length, sizeof length, "%08X", static_cast<unsigned>(data.size()));
    return std::string("$") + length + "\r" + data + "$";
}

// Keys ---------------------------------------------------------------------------------------

TEST(TokenText, KeysRoundTripThroughText) {
    struct Case {
        OSType key;
        const char* text;
    };
    // Trailing blanks of a key are dropped in text and padded back on reading, so 'ab  ' is
    // written as "ab". A zero byte inside a key is written as an apostrophe and turned back into
    // zero.
    const Case kCases[] = {{'dpi ', "dpi"}, {'MORE', "MORE"}, {'a\0bc', "a'bc"}, {'ab  ', "ab"}};
    for (const Case& c : kCases) {
        EXPECT_EQ(Written([&](TStream& s) { WriteTokenKey(s, c.key); }), c.text);
        EXPECT_EQ(TextToOSType(c.text), c.key) << c.text;
    }
    // Text longer than a key is cut to its first four characters.
    EXPECT_EQ(TextToOSType("abcdef"), 'abcd');
}

// Scanner ------------------------------------------------------------------------------------

TEST(TokenText, ScannerSplitsTokens) {
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    };
    // Braces, quotes and "#" end a word without a blank before them. Inside quotes a byte of value
    // 1 escapes the next character just as a backslash does, so quote, 1, quote, quote gives a
    // single quote. A binary block counts as one empty token. A text that ends in a word has a
    // delimiter after it, since a bare word at the end of the stream answers -1.
    const Case kCases[] = {
        {"key{a 1}", {"key", "{", "a", "1", "}"}},
        {"  \t\r\nword\r\n", {"word"}},
        {"a \"two words\" b ", {"a", "two words", "b"}},
        {"\"q\\\"x\\\\\" \"\x01\"\"", {"q\"x\\", "\""}},
        {"w\"s\"#c\r\nx ", {"w", "s", "x"}},
        {"# comment\r\n\"quoted\" ", {"quoted"}},
        {"# one\r\n# two\n\"q\" ", {"q"}},
        {"a # comment\r\n" + BinaryBlock("}{$x") + " b ", {"a", "", "b"}},
        {"x $0000$ y ", {"x", "", "y"}},
    };
    for (const Case& c : kCases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(TokenText, KeepFlagKeepsQuotesEscapesAndComments) {
    // With Yes the token comes back as it stood in the stream, outer quotes and backslash
    // included.
    EXPECT_EQ(Tokens("\"a\\\"b\" ", TokenKeep::Yes), std::vector<std::string>{"\"a\\\"b\""});
    // A kept comment is not a token of its own: it is put in front of the next token, with its CR
    // LF reduced to a single CR.
    EXPECT_EQ(Tokens("#note\r\nkey ", TokenKeep::Yes), std::vector<std::string>{"#note\rkey"});
}

TEST(TokenText, LongWordIsCutAndStreamContinuesAfterIt) {
    // The 45 characters past the limit are read and dropped. If they stayed in the stream, they
    // would turn up as a second token before "next".
    const std::string word(300, 'w');
    const auto tokens = Tokens(word + " next ");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0], std::string(255, 'w'));
    EXPECT_EQ(tokens[1], "next");
    EXPECT_EQ(Tokens("\"" + std::string(400, 'q') + "\" z ")[0].size(), 255u);
}

TEST(TokenText, EndOfStreamInsideATokenAnswersMinusOne) {
    // The block lengths cover three ways to overrun: 4 bytes promised with 2 present, FFFFFFFF,
    // which is -1 as a signed 32-bit value, and 7FFFFFFE, which passes the signed 32-bit maximum
    // once the 10 bytes already read are added.
    const char* kCases[] = {
        "", "   ", "\"open", "word", "# only a comment", "$00000004\rab", "$FFFFFFFF\rshort$", "$7FFFFFFE\r"};
    for (const char* text : kCases) {
        FreshReader in(text);
        char buffer[256];
        EXPECT_EQ(ReadNextToken(*in, buffer, TokenKeep::No), -1) << text;
    }
}

TEST(TokenText, BraceChecks) {
    EXPECT_TRUE(IsOpenBraceToken("{"));
    // The whole token is compared, not just its first character.
    EXPECT_FALSE(IsOpenBraceToken("{{"));
    EXPECT_TRUE(IsCloseBraceToken("}"));
    FreshReader brace(" { } ");
    EXPECT_NO_FAILURE(ExpectOpenBrace(*brace));
    EXPECT_NO_FAILURE(ExpectCloseBrace(*brace));
    // A token of the wrong kind gives -36, while a stream that ends before any token gives -1.
    EXPECT_FAILURE(ExpectOpenBrace(*Reader("word ")), -36);
    EXPECT_FAILURE(ExpectOpenBrace(*Reader("\"{\" ")), -36); // a quoted brace is no brace
    EXPECT_FAILURE(ExpectCloseBrace(*Reader("  ")), -1);
}

// Skipping -----------------------------------------------------------------------------------

TEST(TokenText, SkipPassesWholeBlockWhateverItHolds) {
    // A block whose inside is not made of key-value pairs, with a binary block holding "}" and
    // "$", a quoted "}" and comments.
    const std::string block =
        "{ a { b } c d e\r\n bin " + BinaryBlock("}}$ {") + "\r\n s \"}\" # }\r\n { } }";
    // The skip must count braces by token: the "}" characters in the binary data, in the quoted
    // string and in the comment do not close the block. Stopping at one of them would leave
    // something other than "after" as the next token.
    FreshReader in(block + " after ");
    EXPECT_NO_FAILURE(SkipTokenValue(*in));
    char buffer[256];
    ASSERT_EQ(ReadNextToken(*in, buffer, TokenKeep::No), 0);
    EXPECT_STREQ(buffer, "after");
}

TEST(TokenText, SkipLeavesTheCloseBraceOfAValuelessKey) {
    // The blank is consumed but the brace stays in the stream, so the code reading the enclosing
    // block still finds its end.
    FreshReader in(" } more ");
    SkipTokenValue(*in);
    EXPECT_EQ(in.Rest(), "} more ");
}

TEST(TokenText, SkipFailsAtEndOfStreamInsideBlock) {
    // The inner block is closed and the outer one is not, so one "}" is not enough to end the
    // skip.
    EXPECT_FAILURE(SkipTokenValue(*Reader("{ a { b } ")), -1);
    EXPECT_FAILURE(SkipTokenValue(*Reader("")), -1);
}

// Values -------------------------------------------------------------------------------------

TEST(TokenText, IntegerLists) {
    int16_t shorts[3] = {};
    // The temporary Reader lives until the end of the full expression, long enough for the call
    // that uses its stream.
    ReadShortArray(*Reader("1,2,3\r\n"), 3, shorts);
    EXPECT_EQ(shorts[0], 1);
    EXPECT_EQ(shorts[1], 2);
    EXPECT_EQ(shorts[2], 3);
    int32_t ints[2] = {};
    // A semicolon is no separator. Values are stored as they are read, so ints[0] already holds 1
    // when the call fails, and a caller cannot count on an untouched array.
    EXPECT_FAILURE(ReadIntArray(*Reader("1;2"), 2, ints), -36);
    EXPECT_EQ(ints[0], 1);

    // 70000 does not fit in 16 bits, so a list that went through shorts would not come back equal.
    const int32_t values[] = {-5, 0, 70000};
    const std::string text = Written([&](TStream& s) { WriteIntArrayToken(s, 'list', 3, values); });
    EXPECT_EQ(text, "list -5,0,70000\r\n");
    FreshReader in(text);
    EXPECT_EQ(ReadOSTypeToken(*in), 'list');
    int32_t back[3] = {};
    ReadIntArray(*in, 3, back);
    EXPECT_EQ(std::vector<int32_t>(back, back + 3), std::vector<int32_t>(values, values + 3));
}

TEST(TokenText, EmptyListWritesOneValueThatReadersTake) {
    const std::string text = Written([](TStream& s) {
        // A count of 0 still writes a "0", because a key without a value would make the reader
        // take the next key as the value. The reader consumes that 0 in turn, which leaves 'next'
        // as the following token.
        WriteShortArrayToken(s, 'none', 0, nullptr);
        WriteIntToken(s, 'next', 4);
    });
    EXPECT_EQ(text, "none 0\r\nnext 4\r\n");
    FreshReader in(text);
    ReadOSTypeToken(*in);
    ReadShortArray(*in, 0, nullptr); // reads the 0, stores nothing
    EXPECT_EQ(ReadOSTypeToken(*in), 'next');
    EXPECT_EQ(ReadIntToken(*in), 4);
}

TEST(TokenText, EntryLinesOfEachWriter) {
    const std::string text = Written([](TStream& s) {
        WriteIntToken(s, 'int ', -12);
        WriteBoolToken(s, 'bool', true);
        WriteOSTypeToken(s, 'type', 'dpi ');
        // The string is four characters: a, backslash, quote, b. The writer puts a backslash
        // before both special ones, giving a\\\"b between the quotes, and the reader removes them
        // again.
        WriteStringTokenDup(s, 'str ', "a\\\"b");
    });
    EXPECT_EQ(text, "int -12\r\nbool 1\r\ntype dpi\r\nstr \"a\\\\\\\"b\"\r\n");
    FreshReader in(text);
    EXPECT_EQ(ReadOSTypeToken(*in), 'int ');
    EXPECT_EQ(ReadIntToken(*in), -12);
    EXPECT_EQ(ReadOSTypeToken(*in), 'bool');
    EXPECT_TRUE(ReadBoolToken(*in));
    EXPECT_EQ(ReadOSTypeToken(*in), 'type');
    EXPECT_EQ(ReadOSTypeToken(*in), 'dpi ');
    EXPECT_EQ(ReadOSTypeToken(*in), 'str ');
    EXPECT_STREQ(ReadStringToken(*in).GetText(), "a\\\"b");
}

TEST(TokenText, PathEntriesRoundTrip) {
    const std::string text = Written([](TStream& s) {
        std::unique_ptr<TStreamLocator> locator;
        BeginTokenBlock(s, 'blok', &locator);
        EXPECT_EQ(locator, nullptr); // memory streams have no locator
        WritePathNameToken(s, 'path', TString255("tex/wood \"old\".tga"));
        EndTokenBlock(s);
    });
    // The closing brace carries the same indent as the entries inside the block, not that of the
    // key that opened it.
    EXPECT_EQ(text, "blok {\r\n path \"tex/wood \\\"old\\\".tga\"\r\n }\r\n");
    FreshReader in(text);
    ReadOSTypeToken(*in);
    ExpectOpenBrace(*in);
    EXPECT_EQ(ReadOSTypeToken(*in), 'path');
    EXPECT_STREQ(ReadPathNameToken(*in).GetText(), "tex/wood \"old\".tga");
}

TEST(TokenText, NestedBlockIndentsOneBlankPerLevel) {
    const std::string text = Written([](TStream& s) {
        BeginTokenBlock(s, 'outr');
        WriteIntToken(s, 'a   ', 1);
        BeginTokenBlock(s, 'innr');
        WriteIntToken(s, 'b   ', 2);
        EndTokenBlock(s);
        EndTokenBlock(s);
    });
    EXPECT_EQ(text, "outr {\r\n a 1\r\n innr {\r\n  b 2\r\n  }\r\n }\r\n");
    // Each Begin raises the depth and each End lowers it. A missing End would leave extra indent
    // on text written later.
    EXPECT_EQ(GetTokenDepth(), 0);
}

TEST(TokenText, StringReadersCutAndGrow) {
    // Holds 15 characters, so the text is cut after "characte" without a failure.
    TString15 small;
    ReadTokenIntoString(*Reader("\"twenty characters...\" "), small);
    EXPECT_STREQ(small.GetText(), "twenty characte");

    // Well past the 255 characters an ordinary token can hold, and followed by an escaped quote,
    // so both the growth and the unescaping are exercised.
    const std::string text(1000, 'x');
    THeapString big;
    ReadLongStringToken(*Reader("  \"" + text + "\\\"\" "), big);
    EXPECT_EQ(std::string(big.GetText()), text + "\"");
    EXPECT_FAILURE(ReadLongStringToken(*Reader("\"unclosed"), big), -1);
    EXPECT_FAILURE(ReadStringToken(*Reader("")), -1);
}

TEST(TokenText, StringsTranslateUnlessNative) {
    // A table whose incoming map turns "a" into "b" and whose outgoing map turns "b" into "c".
    std::vector<uint8_t> table(2 * 256 + 2);
    // Fills both 256-byte maps so that each byte maps to itself. The index has its nibbles
    // swapped: a byte with high nibble j and low nibble k sits at 16 * k + j.
    for (int map = 0; map < 2; ++map)
        for (int j = 0; j < 16; ++j)
            for (int k = 0; k < 16; ++k) table[map * 256 + 16 * k + j] = static_cast<uint8_t>(16 * j + k);
    // Uses the same swapped index: 'a' is 0x61, so its entry is 16 * 1 + 6 = 22, and 'b', 0x62, is
    // at 38, or 294 in the outgoing map.
    auto set = [&](int map, uint8_t from, uint8_t to) {
        table[map * 256 + 16 * (from % 16) + from / 16] = to;
    };
    set(0, 'a', 'b');
    set(1, 'b', 'c');
    LoadCharTranslation(table.data(), table.size());

    // Two equal strings in one stream: the first is read while the text counts as native and stays
    // "abc", the second after the switch and becomes "bbc".
    FreshReader in("\"abc\" \"abc\" ");
    EXPECT_STREQ(ReadStringToken(*in).GetText(), "abc");
    SetNativeTokenText(false);
    EXPECT_STREQ(ReadStringToken(*in).GetText(), "bbc");
    const std::string text = Written([](TStream& s) {
        SetNativeTokenText(false);
        WriteStringTokenDup(s, 'str ', "abc");
    });
    EXPECT_EQ(text, "str \"acc\"\r\n");
    // The table and the flag outlive the test, so both are put back here. The checks above are
    // EXPECT, not ASSERT, so a mismatch does not return before this point.
    DisposeCharTranslation();
    ResetTokenFormat(true);
}

// Binary and hex data ------------------------------------------------------------------------

TEST(TokenText, BinaryBlockRoundTrip) {
    // The explicit length is needed because the data holds a zero byte, at which the plain
    // constructor would stop.
    const std::string data("a}$\0{b", 6);
    const std::string text = Written([&](TStream& s) {
        BeginBinaryBlock(s, 'bin ', static_cast<int32_t>(data.size()));
        WriteBytes(s, static_cast<int32_t>(data.size()), reinterpret_cast<const uint8_t*>(data.data()),
                   ByteForm::Raw);
        EndBinaryBlock(s);
        WriteIntToken(s, 'next', 9);
    });
    EXPECT_EQ(text, "bin $00000006\r" + data + "$\r\nnext 9\r\n");

    FreshReader in(text);
    EXPECT_EQ(ReadOSTypeToken(*in), 'bin ');
    const int32_t length = ReadBinaryBlockLength(*in);
    // An ASSERT, since a larger length would make ReadBytes write past the six bytes of back.
    ASSERT_EQ(length, 6);
    std::string back(6, ' ');
    ReadBytes(*in, length, reinterpret_cast<uint8_t*>(back.data()), ByteForm::Raw);
    EXPECT_EQ(back, data);
    // ReadBytes stops after the data, so the closing "$" must be passed before the next key can be
    // read.
    SkipToBinaryEnd(*in);
    EXPECT_EQ(ReadOSTypeToken(*in), 'next');
}

TEST(TokenText, BinaryLengthsPastTheEndFail) {
    // 0x10 promises 16 bytes with 6 left. FFFFFFF0 is -16 as a signed value and must fail too. In
    // "$0001$" the "$" cuts the length short and the code is -1, the value ReadHex32 returns for
    // "12$".
    EXPECT_FAILURE(ReadBinaryBlockLength(*Reader("$00000010\rshort$")), -39);
    EXPECT_FAILURE(ReadBinaryBlockLength(*Reader("$FFFFFFF0\r")), -39);
    EXPECT_FAILURE(ReadBinaryBlockLength(*Reader("$0001$")), -1);
    EXPECT_FAILURE(ReadBinaryBlockLength(*Reader("no block")), -39);
    EXPECT_FAILURE(SkipToBinaryEnd(*Reader("no end")), -39);
    uint8_t bytes[4] = {7, 7, 7, 7};
    EXPECT_FAILURE(ReadBytes(*Reader("ab"), 4, bytes, ByteForm::Raw), -39);
    EXPECT_EQ(bytes[0], 7); // nothing stored
}

TEST(TokenText, HexWordsStopAtDollar) {
    // The "$" that ends the list is left in the stream, and words past the two that were read stay
    // as they were.
    FreshReader in("0000000A 0000FFFF $rest");
    uint32_t words[4] = {};
    EXPECT_EQ(ReadHexWords(*in, 4, words), 2);
    EXPECT_EQ(words[0], 10u);
    EXPECT_EQ(words[1], 0xFFFFu);
    EXPECT_EQ(in.Rest(), "$rest");
    EXPECT_EQ(ReadHex32(*Reader("12$")), -1);
    // Characters such as "-" between digits are passed over, while "$" stops the number with -1
    // and the end of the stream is a failure.
    EXPECT_EQ(ReadHex32(*Reader("DEAD-BEEF")), static_cast<int32_t>(0xDEADBEEF));
    EXPECT_FAILURE(ReadHex32(*Reader("1234")), -39);
}

TEST(TokenText, HexDataLinesOf64BytesUnderMore) {
    std::vector<uint8_t> data(100);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37);
    const std::string text = Written([&](TStream& s) {
        BeginTokenBlock(s, 'blok');
        WriteHexDataToken(s, 'data', 100, data.data());
        EndTokenBlock(s);
    });
    // Both offsets skip the six characters of the indented key. 100 bytes make one line of 64
    // bytes, 128 digits, and a MORE line with the other 36, 72 digits.
    const size_t first = text.find(" data ") + 6, firstEnd = text.find("\r\n", first);
    const size_t more = text.find(" MORE ") + 6, moreEnd = text.find("\r\n", more);
    EXPECT_EQ(firstEnd - first, 128u);
    EXPECT_EQ(moreEnd - more, 72u);
    // Byte 1 is 37, 0x25, and byte 2 is 74, 0x4A.
    EXPECT_EQ(text.substr(first, 4), "0025"); // upper-case digits
    EXPECT_EQ(text.substr(first + 4, 2), "4A");

    FreshReader in(text);
    ReadOSTypeToken(*in);
    ExpectOpenBrace(*in);
    EXPECT_EQ(ReadOSTypeToken(*in), 'data');
    std::vector<uint8_t> back(100);
    ReadHexDataToken(*in, 100, back.data());
    EXPECT_EQ(back, data);
    EXPECT_NO_FAILURE(ExpectCloseBrace(*in));
}

TEST(TokenText, HexDataFaults) {
    uint8_t bytes[70] = {};
    // Both a non-hex letter and a lower-case digit are refused.
    EXPECT_FAILURE(ReadHexDataToken(*Reader(" 00G1"), 2, bytes), -36);
    EXPECT_FAILURE(ReadHexDataToken(*Reader(" 0a01"), 2, bytes), -36);
    // Exactly one full line of 64 bytes, so the last 2 of the 66 must come from a continuation
    // line, and a key other than MORE there is a failure.
    const std::string line(128, '0');
    EXPECT_FAILURE(ReadHexDataToken(*Reader(" " + line + "\r\n NEXT 0101"), 66, bytes), -36);
    EXPECT_NO_FAILURE(ReadHexDataToken(*Reader(" " + line + "\r\n MORE 0101"), 66, bytes));
    EXPECT_EQ(bytes[65], 1);
    // A length the stream cannot hold fails before anything is stored.
    bytes[0] = 9;
    // 50 bytes need 100 digits, far more than the stream has.
    EXPECT_FAILURE(ReadHexDataToken(*Reader(" 0102"), 50, bytes), -39);
    EXPECT_EQ(bytes[0], 9);
    // Hex form takes two characters per byte: 3 bytes need 6 and only 4 are there, while 2 bytes
    // fit exactly. A negative count is a different failure, -36.
    EXPECT_FAILURE(FailIfDataPastEnd(*Reader("0102"), 3, ByteForm::Hex), -39);
    EXPECT_NO_FAILURE(FailIfDataPastEnd(*Reader("0102"), 2, ByteForm::Hex));
    EXPECT_FAILURE(FailIfDataPastEnd(*Reader("0102"), -1, ByteForm::Raw), -36);
}

TEST(TokenText, HexBytesPassOverLineEnds) {
    uint8_t bytes[2] = {};
    // The line end falls between the two digits of the first byte, so it must be passed per digit,
    // not per byte.
    ReadBytes(*Reader("A\r\nB0\n1"), 2, bytes, ByteForm::Hex);
    EXPECT_EQ(bytes[0], 0xAB);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(Written([&](TStream& s) { WriteBytes(s, 2, bytes, ByteForm::Hex); }), "AB01");
}

// PackBits -----------------------------------------------------------------------------------

TEST(TokenText, UnpackBitsDecodesRepeatAndLiteralRecords) {
    // A header with the high bit set is a repeat: 0xFE is -2, giving 1 + 2 = 3 copies of 'A'.
    // Otherwise it is a literal of header + 1 bytes, so 0x02 is followed by three.
    const uint8_t records[] = {0xFE, 0x41, 0x02, 0x61, 0x62, 0x63};
    const std::string raw(reinterpret_cast<const char*>(records), sizeof records);
    uint8_t out[6] = {};
    UnpackBitsFromStream(out, *Reader(raw), 6, 1, ByteForm::Raw);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), "AAAabc");

    uint8_t spaced[12] = {};
    // The step of 2 applies to the output: the six bytes land at 0, 2, 4 up to 10, and the ones
    // between are not touched.
    UnpackBitsFromStream(spaced, *Reader("FE41\r\n02616263"), 6, 2, ByteForm::Hex);
    EXPECT_EQ(spaced[0], 'A');
    EXPECT_EQ(spaced[4], 'A');
    EXPECT_EQ(spaced[10], 'c');
    EXPECT_EQ(spaced[1], 0);

    // Records reaching past the bytes wanted are cut; a literal record is still read whole.
    uint8_t two[2] = {};
    FreshReader cut(raw + "X");
    UnpackBitsFromStream(two, *cut, 2, 1, ByteForm::Raw);
    EXPECT_EQ(two[1], 'A');
    // The record holds four bytes and two are wanted. The other two are read and dropped, so the
    // stream stands at "Q", the start of what follows.
    FreshReader literal(std::string("\x03wxyzQ", 6));
    UnpackBitsFromStream(two, *literal, 2, 1, ByteForm::Raw);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(two), 2), "wx");
    EXPECT_EQ(literal.Rest(), "Q");
    EXPECT_FAILURE(UnpackBitsFromStream(out, *Reader("\xFE"), 6, 1, ByteForm::Raw), -39);
}

TEST(TokenText, PackBitsRecords) {
    struct Case {
        std::string bytes;
        std::string records; // hex
    };
    // A record covers at most 128 bytes, so 130 equal ones become 0x81, which is -127 and so 128
    // copies, then 0xFF for the last 2. Two equal bytes make a repeat record when they stand
    // alone, as in "aa".
    const Case kCases[] = {
        {"AAAabc", "FE41026162 63"},
        {"abcc", "0361626363"},   // two equal bytes inside a literal record stay literal
        {"abccc", "0161 62FE63"}, // three start a repeat record
        {"aa", "FF61"},
        {"a", "0061"},
        {std::string(130, 'z'), "817A FF7A"},
    };
    for (const Case& c : kCases) {
        std::string expected;
        for (char ch : c.records)
            if (ch != ' ') expected += ch;
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        const auto count = static_cast<int32_t>(c.bytes.size());
        EXPECT_EQ(Written([&](TStream& s) { PackBitsToStream(bytes, s, count, 1, ByteForm::Hex); }), expected)
            << c.bytes;
    }
}

TEST(TokenText, PackBitsRoundTripWithStep) {
    // Runs, literals and a literal longer than one record, every second byte of the source.
    std::vector<uint8_t> source;
    // A fixed seed gives the same data on every run. About one value in five is repeated 1 to 200
    // times, the others stand once.
    uint32_t seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1103515245 + 12345;
        const int run = (seed >> 16) % 5 == 0 ? static_cast<int>((seed >> 8) % 200) + 1 : 1;
        for (int r = 0; r < run; ++r) source.push_back(static_cast<uint8_t>(seed >> 24));
    }
    // Rounded down, so the last byte read, at 2 * (count - 1), is inside source even when its size
    // is odd.
    const auto count = static_cast<int32_t>(source.size() / 2);
    for (const ByteForm form : {ByteForm::Raw, ByteForm::Hex}) {
        const std::string packed =
            Written([&](TStream& s) { PackBitsToStream(source.data(), s, count, 2, form); });
        std::vector<uint8_t> back(count);
        FreshReader in(packed);
        UnpackBitsFromStream(back.data(), *in, count, 1, form);
        for (int32_t i = 0; i < count; ++i) ASSERT_EQ(back[i], source[2 * i]) << i;
        // The reader must use up exactly the records that were written; a leftover byte would be
        // taken for the next token.
        EXPECT_EQ(in.Rest(), "");
    }
}

// Copying ------------------------------------------------------------------------------------

TEST(TokenText, CopyKeepsBlocksByteForByte) {
    const std::string data("}{$\0\"", 5);
    // The 300 characters are past the token buffer limit. Comparing the copied bytes shows they
    // arrive whole, while Tokens cuts both sides to 255 and would not notice a loss.
    const std::string inner = "a 1 s \"x\\\"}\" #note\r\n n { b 2 } bin " + BinaryBlock(data) + " long \"" +
                              std::string(300, 'L') + "\"";
    FreshReader in("{" + inner + "} tail ");
    TMemoryStream copy(TMemoryStream::Growing::Yes, 0);
    // The outer braces are consumed but not copied. Tokens are written with one blank after them,
    // so line ends and extra blanks between them change, while binary data and string contents do
    // not.
    const int32_t length = CopyBlockToStream(*in, copy);
    const std::string copied(reinterpret_cast<const char*>(copy.GetStart()), static_cast<size_t>(length));
    EXPECT_EQ(copied, "a 1 s \"x\\\"}\" #note\rn { b 2 } bin " + BinaryBlock(data) + " long \"" +
                          std::string(300, 'L') + "\" ");
    EXPECT_EQ(Tokens(copied), Tokens(inner));

    const std::string text = Written([&](TStream& s) { WriteBlockFromStream(s, 'keep', copy); });
    EXPECT_EQ(text, "keep {\r\n" + copied + " }\r\n");
    FreshReader back(text);
    ReadOSTypeToken(*back);
    EXPECT_NO_FAILURE(SkipTokenValue(*back));
    // The skip ends right behind the closing brace and leaves the line end that the writer put
    // after it.
    EXPECT_EQ(back.Rest(), "\r\n");
    EXPECT_EQ(in.Rest(), " tail ");
}

TEST(TokenText, CopyWritesTheCloseBraceWhenAsked) {
    FreshReader in("a { b } } x");
    TMemoryStream copy(TMemoryStream::Growing::Yes, 0);
    // Starts inside a block whose "{" has already been read, so the second "}" is the one that
    // ends it. With true that brace is copied too, followed by a blank.
    CopyTokenBlock(*in, copy, true);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.GetStart()), copy.Offset()), "a { b } } ");
    TMemoryStream other(TMemoryStream::Growing::Yes, 0);
    EXPECT_FAILURE(CopyTokenBlock(*Reader("a { b }"), other, true), -1);
    // Unlike CopyTokenBlock, this call reads the opening brace itself, so a stream that starts
    // with a word fails.
    EXPECT_FAILURE(CopyBlockToStream(*Reader("a }"), other), -36);
}

} // namespace

}  // namespace TokenTextTestFile
