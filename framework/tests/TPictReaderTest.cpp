/*
 * Feeds hand-built version 2 pictures to TPictReader and checks the pixels that reach a
 * TMemoryPixMap. The helpers describe an image and its packed rows, PictureWith() wraps one in a
 * complete picture, and Read() runs the reader and returns the failure raised, if there was one.
 * The reader has to step over drawing opcodes by their exact lengths, unpack rows, and place them
 * in a map sized by the picture's frame. Malformed input must end in failure -1, and image data
 * beyond the map must not be written.
 */
#include "framework/TPictReader.h"

#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/tests/MemoryPixMap.h"
#include "framework/tests/PictureBytes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace TPictReaderTestFile {

using namespace picture_test;

namespace {

// Reads the picture's bytes into the map; answers the failure raised, if any.
std::optional<TFailure> Read(const Bytes& picture, KPixMap* map) {
    Bytes bytes = picture;
    TMemoryStream stream(bytes.data(), int32_t(bytes.size()), kStreamReadable);
    TPictReader reader;
    return CatchRaisedFailure([&] { reader.Read(stream, map); });
}

Bytes Row(std::initializer_list<uint8_t> bytes) {
    return Bytes(bytes);
}

Bytes Repeat(uint8_t byte, size_t count) {
    return Bytes(count, byte);
}

// An 8-bit packed image of `width` x `height` pixels at the frame's origin.
Image Packed8(int16_t width, int16_t height, Bytes rows) {
    Image image;
    image.rowBytes = uint16_t(width);
    image.bounds = {0, 0, height, width};
    image.rows = std::move(rows);
    return image;
}

} // namespace

TEST(TPictReader, APictureMustBeginWithTheVersion2Opcodes) {
    // In packed data a count byte n of 0x81 or more repeats the next byte 257 - n times: 0xF9
    // gives 8, a full row here.
    const Image image = Packed8(8, 1, PackedRow(8, Row({0xF9, 7})));
    const Bytes good = PictureWith({0, 0, 1, 8}, image);
    struct Case {
        const char* name;
        size_t at;
        uint8_t byte;
    };
    const Case kCases[] = {{"not the version opcode", 11, 0x12},
                           {"version 1", 12, 0x01},
                           {"version 2 of another kind", 13, 0xFE},
                           {"no header opcode", 14, 0x0D}};
    for (const Case& c : kCases) {
        Bytes bad = good;
        // Each case spoils a single byte of a picture that is read without failure at the end of
        // the test, so the failure can come from that byte alone.
        bad[c.at] = c.byte;
        TMemoryPixMap map;
        const std::optional<TFailure> failure = Read(bad, &map);
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(-1, failure->Number()) << c.name;
        EXPECT_FALSE(map.IsAllocated()) << c.name << ": nothing written";
    }
    TMemoryPixMap map;
    EXPECT_FALSE(Read(good, &map));
    EXPECT_EQ(std::vector<uint8_t>(8, 7), map.GetRow(0));
}

// Puts opcodes of many kinds in one picture. A length read wrongly anywhere would make the reader
// take data for the next opcode, so reaching the end without a failure checks the lengths
// together.
TEST(TPictReader, DrawingOpcodesAreSkippedByTheirLengthsAndLeaveTheMapUnallocated) {
    Bytes b = PictureStart({0, 0, 10, 10});
    auto op = [&b](uint16_t opcode, Bytes data) {
        PutOpcode(b, opcode);
        b.insert(b.end(), data.begin(), data.end());
    };
    op(0x0000, {});
    // A region's length word counts itself: 10 is the word and 8 bytes of data. The polygon below
    // works the same way, 12 for 2 + 10, and the empty region is the bare word 2.
    op(0x0001, Join({Row({0, 10}), Repeat(9, 8)}));        // clip region
    op(0x0003, Row({0, 3}));
    op(0x0004, Row({1}));                                  // odd: a pad byte follows
    op(0x0012, Join({Row({0, 2}), Repeat(1, 8), Repeat(2, 5)})); // dithered pattern
    op(0x0013, Join({Row({0, 1}), Repeat(3, 8)}));         // full pattern: an image, dropped
    {
        const Image pattern = Packed8(8, 2, Join({PackedRow(8, Row({0xF9, 0x55})), PackedRow(8, Row({0xF9, 0x66}))}));
        // Row length 8 with the pixel-map flag 0x8000 set. The pattern carries a complete packed
        // image that must be read through to find the next opcode.
        Put16(b, 0x8008);
        PutPixMapRecord(b, pattern);
        PutColorTable(b, pattern);
        b.insert(b.end(), pattern.rows.begin(), pattern.rows.end());
    }
    // Here the length word does not count itself: 3 is followed by three bytes.
    op(0x0024, Join({Row({0, 3}), Repeat(4, 3)}));         // length word
    op(0x0028, Join({Repeat(0, 4), Row({5}), Repeat('t', 5)})); // long text
    op(0x0029, Join({Row({1}), Row({2}), Repeat('t', 2)}));
    op(0x002B, Join({Row({1, 2}), Row({3}), Repeat('t', 3)}));
    op(0x0070, Join({Row({0, 12}), Repeat(5, 10)}));       // polygon
    op(0x0084, Join({Row({0, 2})}));                       // an empty region
    op(0x00A0, Row({0, 1}));
    op(0x00A1, Join({Row({0, 100, 0, 3}), Repeat(6, 3)})); // long comment
    op(0x00A5, Join({Row({0, 5}), Repeat(7, 5)}));         // reserved: a length word
    op(0x00B3, {});                                        // reserved: no data
    op(0x00D0, Join({Row({0, 0, 0, 6}), Repeat(8, 6)}));   // reserved: a 32-bit length
    op(0x0C00, Repeat(0, 24));                             // another header
    // The high byte is 2, so 2 x 2 = 4 bytes are skipped.
    op(0x0200, Repeat(9, 4));                              // 2 x the high byte
    op(0x8000, {});
    op(0x8100, Join({Row({0, 0, 0, 1}), Repeat(10, 1)}));
    PutEnd(b);
    TMemoryPixMap map;
    EXPECT_FALSE(Read(b, &map));
    // The map is allocated when an image of the picture itself arrives; the image inside the
    // pattern does not count.
    EXPECT_FALSE(map.IsAllocated());
}

TEST(TPictReader, PackBitsRowsRepeatCopyAndSkip) {
    // 0xFE repeats the next byte 3 times, 0x02 copies 3 bytes, 0x80 is skipped.
    const Bytes rows = Join({PackedRow(10, Row({0xFE, 0xAA, 0x02, 1, 2, 3, 0x80, 0x03, 4, 5, 6, 7})),
                             PackedRow(10, Row({0xF7, 0x3C}))});
    TMemoryPixMap map;
    // The first row unpacks to 3 + 3 + 4 = 10 bytes, the last count 0x03 copying four. In the
    // second, 0xF7 repeats 0x3C ten times.
    ASSERT_FALSE(Read(PictureWith({0, 0, 2, 10}, Packed8(10, 2, rows)), &map));
    int16_t width, height, depth;
    map.GetSize(width, height, depth);
    EXPECT_EQ(10, width);
    EXPECT_EQ(2, height);
    EXPECT_EQ(8, depth);
    // The map's rows are padded to a multiple of four bytes, so a width of 10 gives 12 with two
    // zeros at the end.
    EXPECT_EQ((std::vector<uint8_t>{0xAA, 0xAA, 0xAA, 1, 2, 3, 4, 5, 6, 7, 0, 0}), map.GetRow(0));
    EXPECT_EQ((std::vector<uint8_t>{0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0, 0}), map.GetRow(1));
    EXPECT_EQ(1, map.GetUnlocks());
}

TEST(TPictReader, RowLengthsFrom251OnCarryAWordCount) {
    const Bytes row = PackedRow(260, Row({0x81, 0x11, 0x81, 0x22, 0x03, 1, 2, 3, 4}));
    // Nine packed bytes would fit a one-byte count, yet the count takes two: its size follows the
    // unpacked row length of 260, not the packed one. The runs give 128 + 128 + 4 bytes.
    ASSERT_EQ(2 + 9u, row.size());
    TMemoryPixMap map;
    ASSERT_FALSE(Read(PictureWith({0, 0, 1, 260}, Packed8(260, 1, row)), &map));
    std::vector<uint8_t> expected(260, 0);
    std::fill_n(expected.begin(), 128, 0x11);
    std::fill_n(expected.begin() + 128, 128, 0x22);
    for (int i = 0; i < 4; ++i) expected[256 + i] = uint8_t(i + 1);
    EXPECT_EQ(expected, map.GetRow(0));
}

// Rows shorter than 8 bytes are stored raw even under the packed opcode 0x98, and the opcodes 0x90
// and 0x91 store raw rows at a length of 9 too. A reader that looked for counts would take pixels
// for them.
TEST(TPictReader, ShortAndUnpackedRowsAreRawBytes) {
    struct Case {
        const char* name;
        uint16_t opcode;
        uint16_t rowLength;
    };
    const Case kCases[] = {{"row length below 8", 0x98, 4}, {"bits opcode", 0x90, 9}, {"bits with region", 0x91, 9}};
    for (const Case& c : kCases) {
        Image image = Packed8(int16_t(c.rowLength), 2, {});
        image.opcode = c.opcode;
        for (int i = 0; i < 2 * c.rowLength; ++i) image.rows.push_back(uint8_t(i + 1));
        TMemoryPixMap map;
        ASSERT_FALSE(Read(PictureWith({0, 0, 2, int16_t(c.rowLength)}, image), &map)) << c.name;
        for (int r = 0; r < 2; ++r) {
            const std::vector<uint8_t> row = map.GetRow(r);
            // Bytes are compared one by one because the map's rows may be longer than the image's.
            // With a row length of 9, row 1 starts at value 10.
            for (int i = 0; i < c.rowLength; ++i) EXPECT_EQ(uint8_t(r * c.rowLength + i + 1), row[size_t(i)]) << c.name;
        }
    }
}

TEST(TPictReader, DirectImagesPlaceTheirPlanesAtTheMapsChannelOffsets) {
    struct Case {
        const char* name;
        int16_t components;
        Bytes planes;
    };
    const Case kCases[] = {{"three planes", 3, Row({0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33})},
                           {"alpha first", 4, Row({0xA1, 0xA2, 0xA3, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33})}};
    for (const Case& c : kCases) {
        Image image;
        image.opcode = 0x9A;
        image.rowBytes = 12;
        image.bounds = {0, 0, 1, 3};
        image.pixelType = 16;
        image.pixelSize = 32;
        image.componentCount = c.components;
        // A count byte below 0x80 copies one byte more than its value, hence size - 1: 8 for the
        // nine bytes of three planes, 11 for the twelve of four.
        Bytes literal{uint8_t(c.planes.size() - 1)};
        literal.insert(literal.end(), c.planes.begin(), c.planes.end());
        image.rows = PackedRow(12, literal);
        TMemoryPixMap::Options options;
        options.layout[0] = 2; // red, green, blue offsets and 4 bytes a pixel
        options.layout[1] = 1;
        options.layout[2] = 0;
        TMemoryPixMap map(options);
        ASSERT_FALSE(Read(PictureWith({0, 0, 1, 3}, image), &map)) << c.name;
        // A row holds whole planes one after another, and the map wants them interleaved. Pixel 0
        // takes red 0x11, green 0x21 and blue 0x31, stored as blue, green, red. The expected row
        // is the same for both cases: a leading alpha plane is passed over and the fourth byte
        // stays 0.
        EXPECT_EQ((std::vector<uint8_t>{0x31, 0x21, 0x11, 0, 0x32, 0x22, 0x12, 0, 0x33, 0x23, 0x13, 0}), map.GetRow(0))
            << c.name;
    }
}

TEST(TPictReader, LaterImagesReuseTheMapOfTheFirst) {
    Bytes b = PictureStart({0, 0, 2, 8});
    PutImage(b, Packed8(8, 1, PackedRow(8, Row({0xF9, 1}))));
    Image second = Packed8(8, 1, PackedRow(8, Row({0xF9, 2})));
    // The second image covers row 1 of the frame. Allocating again for it would lose row 0, so the
    // map is made once for the whole frame and unlocked after each image.
    second.bounds = {1, 0, 2, 8};
    PutImage(b, second);
    PutEnd(b);
    TMemoryPixMap map;
    ASSERT_FALSE(Read(b, &map));
    EXPECT_EQ(1, map.GetAllocations());
    EXPECT_EQ(2, map.GetUnlocks());
    EXPECT_EQ(std::vector<uint8_t>(8, 1), map.GetRow(0));
    EXPECT_EQ(std::vector<uint8_t>(8, 2), map.GetRow(1));
}

TEST(TPictReader, ColourTableIndicesAreCheckedUnlessTheyArePositions) {
    Image image = Packed8(8, 1, PackedRow(8, Row({0xF9, 1})));
    image.colors = {{0, 1, 2, 3}, {5, 4, 5, 6}}; // index 5 above the last index 1
    TMemoryPixMap map;
    const std::optional<TFailure> failure = Read(PictureWith({0, 0, 1, 8}, image), &map);
    ASSERT_TRUE(failure);
    EXPECT_EQ(-1, failure->Number());
    // With this flag an entry's place in the table is its index, and the stored 5 is no longer
    // checked.
    image.colorFlags = 0x8000;
    TMemoryPixMap positional;
    EXPECT_FALSE(Read(PictureWith({0, 0, 1, 8}, image), &positional));
}

TEST(TPictReader, MalformedPicturesFailWithMinusOne) {
    const Rect16 frame{0, 0, 2, 8};
    const Image good = Packed8(8, 2, Join({PackedRow(8, Row({0xF9, 1})), PackedRow(8, Row({0xF9, 2}))}));
    // Changes one thing in a copy of the good image, so each case differs from a readable picture
    // by its named defect.
    auto with = [&](auto change) {
        Image image = good;
        change(image);
        return PictureWith(frame, image);
    };
    const Bytes full = PictureWith(frame, good);
    Bytes patternType3 = PictureStart(frame);
    PutOpcode(patternType3, 0x0012);
    Put16(patternType3, 3);
    PutEnd(patternType3);
    struct Case {
        const char* name;
        Bytes picture;
    };
    const std::vector<Case> kCases = {
        {"an old bitmap without the pixel-map flag", with([](Image& i) { i.withFlag = false; })},
        {"pixel type 4", with([](Image& i) { i.pixelType = 4; })},
        {"two components", with([](Image& i) { i.componentCount = 2; })},
        {"pixel size below its components", with([](Image& i) { i.componentSize = 16; })},
        {"pixel size above 32", with([](Image& i) { i.pixelSize = 64; i.componentSize = 16; })},
        {"packed count past the work buffer", with([](Image& i) { i.rows = Join({Row({109}), Repeat(0, 109)}); })},
        {"cut inside a row", Bytes(full.begin(), full.end() - 4)},
        {"cut before the end opcode", Bytes(full.begin(), full.end() - 2)},
        {"cut inside the header", Bytes(full.begin(), full.begin() + 20)},
        {"pattern type 3", patternType3},
        {"empty frame", PictureWith({0, 0, 0, 8}, good)},
    };
    for (const Case& c : kCases) {
        TMemoryPixMap map;
        const std::optional<TFailure> failure = Read(c.picture, &map);
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(-1, failure->Number()) << c.name;
    }
    // Without a failure value_or() supplies number 0, so the comparison fails cleanly instead of
    // reading an empty optional.
    EXPECT_EQ(-1, Read(full, nullptr).value_or(TFailure(0, 0)).Number()) << "no pixel map";
}

TEST(TPictReader, RowsAndBytesOutsideTheMapAreDropped) {
    // Runs that unpack to 256 bytes for rows of 8, and bounds from row -2 to row 8 and 300
    // columns wide, for a frame of 4 x 4 pixels.
    const Rect16 frame{0, 0, 4, 4};
    Image packed;
    packed.rowBytes = 8;
    // Ten rows, of which rows 0 to 3 lie in the frame. Each is filled with 0x40 plus its row
    // number, so row -2 holds 0x3E, and a row put in the wrong place shows by its value.
    packed.bounds = {-2, 0, 8, 300};
    for (int r = -2; r < 8; ++r) {
        const Bytes run = PackedRow(8, Row({0x81, uint8_t(0x40 + r), 0x81, uint8_t(0x40 + r)}));
        packed.rows.insert(packed.rows.end(), run.begin(), run.end());
    }
    Image direct = packed;
    direct.opcode = 0x9A;
    direct.pixelType = 16;
    direct.pixelSize = 32;
    direct.componentCount = 3;
    for (TMemoryPixMap::Rows order : {TMemoryPixMap::Rows::TopDown, TMemoryPixMap::Rows::BottomUp}) {
        TMemoryPixMap::Options options;
        options.rows = order;
        // Guard bytes around the pixels reveal a write outside the map. Both row orders are tried
        // because a row too many runs off opposite ends of the memory; GetRow() counts from the
        // top either way.
        options.guardBytes = 256;
        TMemoryPixMap map8(options);
        ASSERT_FALSE(Read(PictureWith(frame, packed), &map8));
        EXPECT_TRUE(map8.GuardsIntact());
        for (int r = 0; r < 4; ++r) EXPECT_EQ(std::vector<uint8_t>(4, uint8_t(0x40 + r)), map8.GetRow(r)) << r;

        TMemoryPixMap map32(options);
        ASSERT_FALSE(Read(PictureWith(frame, direct), &map32));
        EXPECT_TRUE(map32.GuardsIntact());
        // Each row unpacks to its 8 bytes, all of the first plane: red of pixels 0 .. 3.
        for (int r = 0; r < 4; ++r) {
            const uint8_t v = uint8_t(0x40 + r);
            EXPECT_EQ((std::vector<uint8_t>{0, 0, v, 0, 0, 0, v, 0, 0, 0, v, 0, 0, 0, v, 0}), map32.GetRow(r)) << r;
        }
    }
}

}  // namespace TPictReaderTestFile
