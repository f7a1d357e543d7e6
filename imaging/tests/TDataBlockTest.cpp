// Data blocks as token text: the size first, the bytes as hex lines of 64 with their
// continuation lines, copies, and malformed blocks that must fail without writing past the block.
#include "imaging/TDataBlock.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TDataBlockTestFile {

namespace {

// Byte i is i * 7 + 3 modulo 256, so the run starts 3, 10, 17. Since 7 is odd, no value comes back
// within 256 bytes, and a lost, doubled or shifted byte shows at every size used below.
std::vector<uint8_t> Bytes(int32_t count) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) bytes[size_t(i)] = uint8_t(i * 7 + 3);
    return bytes;
}

// Two upper-case digits a byte, high half first, with nothing between them, as the block writes
// its data lines. The caller keeps from + count within the vector, since the loop doesn't check
// it.
std::string Hex(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = from; i < from + count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

TEST(TDataBlock, AHundredBytesAreTheSizeALineOf64AndAContinuationOf36) {
    const std::vector<uint8_t> bytes = Bytes(100);
    TDataBlock block(bytes.data(), 100);
    const std::string text = Written([&](TStream& out) { block.WriteTokens(out); });
    // 100 bytes split as 64 + 36. The first line has the key DATA and the rest goes under MORE, so
    // a reader can tell a continuation from a new run of data.
    EXPECT_EQ("SIZE 100\r\nDATA " + Hex(bytes, 0, 64) + "\r\nMORE " + Hex(bytes, 64, 36) + "\r\n", text);

    TDataBlock read;
    // WriteTokens puts out the tokens without braces, but ReadBlock expects a braced block, so the
    // braces are added here.
    Reader in("{\r\n" + text + "}\r\n");
    read.ReadBlock(*in);
    ASSERT_EQ(100, read.GetSize());
    EXPECT_EQ(bytes, std::vector<uint8_t>(read.GetData(), read.GetData() + 100));
}

TEST(TDataBlock, BlocksRoundTripAtTheLineBoundaries) {
    // The sizes lie on and beside multiples of 64: 64 still fits one data line, 65 needs a
    // continuation of a single byte, 129 needs two continuations. Size 0 is the block without
    // bytes.
    for (int32_t size : {0, 1, 63, 64, 65, 128, 129}) {
        const std::vector<uint8_t> bytes = Bytes(size);
        TDataBlock block(bytes.data(), size);
        const std::string text = Written([&](TStream& out) { block.WriteBlock(out, 'WOPT'); });
        // The target starts at size 5, which is none of the sizes tested, so a read that left the
        // old size standing would be noticed, for the empty block too.
        TDataBlock read(nullptr, 5);
        Reader in(text);
        // WriteBlock put the key WOPT before the brace, so the reading side has to take the key as
        // well; ReadBlock alone would start at the wrong token.
        read.ReadKeyAndBlock(*in);
        ASSERT_EQ(size, read.GetSize()) << size;
        EXPECT_EQ(bytes, std::vector<uint8_t>(read.GetData(), read.GetData() + size)) << size;
    }
}

TEST(TDataBlock, ACopyHasItsOwnBytes) {
    const std::vector<uint8_t> bytes = Bytes(10);
    TDataBlock block(bytes.data(), 10);
    TDataBlock copy(block);
    ASSERT_NE(block.GetData(), copy.GetData());
    // Writing through the copy and looking at the original shows that the bytes are separate,
    // beyond the two addresses being different.
    copy.GetData()[0] = 0xEE;
    EXPECT_EQ(bytes[0], block.GetData()[0]);
    TDataBlock assigned;
    assigned = block;
    EXPECT_EQ(bytes, std::vector<uint8_t>(assigned.GetData(), assigned.GetData() + 10));
    // Assigning an empty block over a full one has to drop the ten bytes: both the size and the
    // pointer go back to nothing.
    assigned = TDataBlock();
    EXPECT_EQ(0, assigned.GetSize());
    EXPECT_EQ(nullptr, assigned.GetData());
}

/// Malformed blocks: each fails with the reader's error. Run under AddressSanitizer, a read
/// past the allocated block would stop the test.
TEST(TDataBlock, MalformedBlocksFailWithoutWritingPastTheBlock) {
    // 128 digits, the most a single data line carries, for the cases that overflow or run short
    // exactly at a line's end.
    const std::string line64 = Hex(Bytes(64), 0, 64);
    struct Case {
        const char* what;
        std::string text;
        int16_t failure;
    };
    // The expected code is -39 where the text ends before the block does or the size asks for more
    // than the stream holds, and -36 where the tokens themselves are wrong.
    const Case kCases[] = {
        {"data without size", "{ DATA 0102 }", -36},
        {"data before size", "{ DATA 0102\r\n SIZE 2\r\n}", -36},
        {"data longer than size, same line", "{ SIZE 2\r\n DATA 010203\r\n}", -36},
        {"data longer than size, one more line", "{ SIZE 64\r\n DATA " + line64 + "\r\n MORE 01\r\n}", -36},
        {"data longer than size, zero size", "{ SIZE 0\r\n DATA 01\r\n}", -36},
        {"data shorter than size", "{ SIZE 4\r\n DATA 0102\r\n}\r\n", -36},
        {"data shorter than size at the end", "{ SIZE 4\r\n DATA 0102", -39},
        {"continuation missing", "{ SIZE 65\r\n DATA " + line64 + "\r\n}\r\n" + std::string(10, ' '), -36},
        {"size past the stream", "{ SIZE 1000000\r\n DATA 00\r\n}", -39},
        {"size far past the stream", "{ SIZE 2147483647\r\n}", -39},
        {"negative size", "{ SIZE -5\r\n DATA 00\r\n}", -36},
        {"bad digit", "{ SIZE 2\r\n DATA 01G2\r\n}", -36},
        {"size of an earlier block", "{ SIZE 2\r\n DATA 0102\r\n}\r\n{ DATA 0304\r\n}", -36},
    };
    for (const Case& c : kCases) {
        TDataBlock block;
        Reader in(c.text);
        // The block is read twice for the sake of the last case: its first block is good, and the
        // second has DATA without a SIZE. The size 2 left by the first read must not count for the
        // second.
        EXPECT_FAILURE(
            {
                block.ReadBlock(*in);
                block.ReadBlock(*in);
            },
            c.failure);
        // A failed read may leave the block empty or holding bytes, but a size above zero with a
        // null pointer would mislead whoever uses the block next.
        EXPECT_TRUE(block.GetSize() == 0 || block.GetData() != nullptr) << c.what;
    }
}

TEST(TDataBlock, CutsAndGrownCopiesOfAGoodBlockNeverReadPastIt) {
    const std::vector<uint8_t> bytes = Bytes(100);
    TDataBlock block(bytes.data(), 100);
    const std::string text = Written([&](TStream& out) { block.WriteBlock(out, 'WOPT'); });
    // Every cut of the text before its closing brace, and the text with a byte more in each
    // data line.
    for (size_t cut = 0; cut < text.rfind('}'); ++cut) {
        TDataBlock read;
        Reader in(text.substr(0, cut));
        // Where the cut falls decides which error is met first, so any failure code is accepted
        // here; what counts is that a shortened block is not taken for a whole one.
        auto raised = CatchRaisedFailure([&] { read.ReadKeyAndBlock(*in); });
        EXPECT_TRUE(raised.has_value()) << "cut at " << cut;
    }
    // The first pass grows the DATA line, the next the MORE line. Searching from at + 1 keeps find
    // from answering the same line for ever.
    for (size_t at = text.find("DATA"); at != std::string::npos; at = text.find("MORE", at + 1)) {
        std::string grown = text;
        // The two digits go in just before the line's end, so the data comes to 101 bytes while
        // SIZE still says 100.
        grown.insert(grown.find("\r\n", at), "00");
        TDataBlock read;
        Reader in(grown);
        EXPECT_FAILURE(read.ReadKeyAndBlock(*in), -36);
    }
}

} // namespace

}  // namespace TDataBlockTestFile
