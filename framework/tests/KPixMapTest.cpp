/*
 * Checks the readers that turn icon, picture and colour table resources into pixel maps and colour
 * arrays. Each test builds resource bytes in memory, puts them in a resource chain and reads them
 * back by type and id. The icon tests decode into a memory map that exposes its rows, colours and
 * unlock count and has guard bytes to reveal writes outside the pixels. Malformed input must end
 * in a failure code. The last test pins down what the base pixel map does when an operation is not
 * overridden.
 */
#include "framework/KPixMap.h"

#include "foundation/Memory.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/tests/IconBytes.h"
#include "framework/tests/MemoryPixMap.h"
#include "framework/tests/PictureBytes.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/RecordingPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace KPixMapTestFile {

using namespace resource_test;
using icon_test::ColorIcon;

namespace {

const RGBColor16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// Bytes 0, 1, 2 ... (wrapping at 256).
Bytes Counting(size_t count) {
    // Neighbouring bytes differ, so a row read from a wrong offset shows up in the comparison.
    Bytes b(count);
    for (size_t i = 0; i < count; ++i) b[i] = uint8_t(i);
    return b;
}

std::string TypeText(OSType type) {
    // The highest byte is the first character, so 'ICON' prints as ICON.
    return {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
}

// Builds an 8-byte header, which ends in the last colour index, and then four 16-bit words per
// colour. Three colours give a last index of 2 and 8 + 3 * 8 = 32 bytes. The list must not be
// empty, since the index would then become 0xFFFF, which reads as -1.
Bytes ColorTable(const std::vector<RGBColor16>& colors) {
    Bytes b;
    Put32(b, 0);
    Put16(b, 0);
    Put16(b, uint16_t(colors.size() - 1));
    for (const RGBColor16& c : colors) {
        Put16(b, 0);
        Put16(b, c.red);
        Put16(b, c.green);
        Put16(b, c.blue);
    }
    return b;
}

} // namespace

TEST(ReadIconResource, DecodesTheBlackAndWhiteAndEightBitIcons) {
    struct Case {
        OSType type;
        size_t bytes;
        int16_t size, depth, rowBytes;
    };
    const Case kCases[] = {{'ICON', 128, 32, 1, 4},
                           {'ICN#', 256, 32, 1, 4},  // the mask after the icon is not read
                           {'SICN', 64, 16, 1, 2},   // the first icon of the list
                           {'icl8', 1024, 32, 8, 32},
                           {'ics8', 256, 16, 8, 16}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(TypeText(c.type));
        TResourceChain chain({{c.type, 128, Counting(c.bytes)}});
        TMemoryPixMap::Options options;
        options.guardBytes = 64;
        TMemoryPixMap map(options);
        EXPECT_NO_FAILURE(ReadIconResource(map, nullptr, c.type, 128));
        int16_t width, height, depth;
        map.GetSize(width, height, depth);
        EXPECT_EQ(c.size, width);
        EXPECT_EQ(c.size, height);
        EXPECT_EQ(c.depth, depth);
        for (int r = 0; r < c.size; ++r) {
            // As long as the map's row, which may be longer than the icon's. The bytes past the
            // icon's row must stay zero.
            std::vector<uint8_t> expected(size_t(map.GetRowBytes()), 0);
            // The cast wraps just as Counting does: row 8 of an icl8 icon starts at byte 8 * 32 =
            // 256, which is stored as 0.
            for (int i = 0; i < c.rowBytes; ++i) expected[size_t(i)] = uint8_t(r * c.rowBytes + i);
            EXPECT_EQ(expected, map.GetRow(r)) << "row " << r;
        }
        if (c.depth == 1) {
            // In a one-bit icon a clear bit is white and a set bit black.
            EXPECT_EQ(kWhite, map.GetColors()[0]);
            EXPECT_EQ(RGBColor16{}, map.GetColors()[1]);
        }
        EXPECT_TRUE(map.GuardsIntact());
        // Exactly one unlock: none would leave the pixels locked, and a second would have no lock
        // to match.
        EXPECT_EQ(1, map.GetUnlocks());
    }
}

TEST(ReadIconResource, ShortIconsFailBeforeTheMapIsTouched) {
    struct Case {
        OSType type;
        size_t bytes;
    };
    // The first five sizes are one byte below what one icon needs, such as 16 rows * 2 bytes = 32
    // for SICN. ICN# needs just 128, because its mask is not read.
    for (const Case& c : std::vector<Case>{
             {'ICON', 127}, {'ICN#', 127}, {'SICN', 31}, {'icl8', 1023}, {'ics8', 255}, {'cicn', 20}, {'PICT', 0}}) {
        SCOPED_TRACE(TypeText(c.type));
        TResourceChain chain({{c.type, 1, Counting(c.bytes)}});
        TMemoryPixMap map;
        EXPECT_FAILURE(ReadIconResource(map, nullptr, c.type, 1), kMalformedResource);
        // The length must be checked before Allocate, so that a bad resource leaves the caller's
        // map unchanged.
        EXPECT_FALSE(map.IsAllocated());
    }
}

TEST(ReadIconResource, FindsTheResourceInTheGivenFileOrTheCurrentChain) {
    TResourceChain chain({{'ICON', 300, Counting(128)}, {'ABCD', 300, Counting(128)}});
    TMemoryPixMap fromFile, fromChain, unknown, missing;
    EXPECT_NO_FAILURE(ReadIconResource(fromFile, chain.File(), 'ICON', 300));
    EXPECT_NO_FAILURE(ReadIconResource(fromChain, nullptr, 'ICON', 300));
    EXPECT_EQ(fromFile.GetRow(31), fromChain.GetRow(31));
    EXPECT_NO_FAILURE(ReadIconResource(unknown, nullptr, 'ABCD', 300));
    EXPECT_FALSE(unknown.IsAllocated()) << "a type without a decoder leaves the map as it was";
    EXPECT_FAILURE(ReadIconResource(missing, nullptr, 'ICON', 301), kIconResourceMissing);
    // The file has an item with id 300, but not of this type: type and id must both match.
    EXPECT_FAILURE(ReadIconResource(missing, chain.File(), 'SICN', 300), kIconResourceMissing);
}

TEST(ReadIconResource, ColorIconRowsCopyAtMostTheMapsRowStride) {
    struct Case {
        const char* name;
        int16_t rowBytes;
        TMemoryPixMap::Rows rows;
    };
    // The map of a 4-pixel 8-bit icon has rows of 4 bytes.
    const Case kCases[] = {{"row bytes above the stride", 8, TMemoryPixMap::Rows::TopDown},
                           {"the same, rows bottom-up", 8, TMemoryPixMap::Rows::BottomUp},
                           {"row bytes below the stride", 2, TMemoryPixMap::Rows::TopDown}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ColorIcon icon;
        icon.rowBytes = c.rowBytes;
        // The map has three rows. With 8 row bytes the second row starts at byte 8, and bytes 8 to
        // 11 are copied while 12 to 15 are dropped.
        icon.pixels = Counting(size_t(3 * c.rowBytes));
        TResourceChain chain({{'cicn', 128, icon.Build()}});
        TMemoryPixMap::Options options;
        options.rows = c.rows;
        options.guardBytes = 64;
        TMemoryPixMap map(options);
        EXPECT_NO_FAILURE(ReadIconResource(map, nullptr, 'cicn', 128));
        ASSERT_EQ(4, map.GetRowBytes());
        for (int r = 0; r < 3; ++r) {
            std::vector<uint8_t> expected(4, 0);
            // The smaller of the two widths is copied. With 2 row bytes the second row becomes 2,
            // 3, 0, 0.
            for (int i = 0; i < std::min<int>(4, c.rowBytes); ++i) expected[size_t(i)] = uint8_t(r * c.rowBytes + i);
            EXPECT_EQ(expected, map.GetRow(r)) << "row " << r;
        }
        EXPECT_TRUE(map.GuardsIntact());
        // The colour table is filled up to 256 entries, the icon's three first and black after
        // them.
        ASSERT_EQ(256u, map.GetColors().size());
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(icon.colors[i], map.GetColors()[i]);
        EXPECT_EQ(RGBColor16{}, map.GetColors()[3]);
    }
}

TEST(ReadIconResource, MalformedColorIconsFailWithMinusOne) {
    auto cut = [](Bytes b, size_t n) {
        b.resize(b.size() - n);
        return b;
    };
    ColorIcon good;
    good.pixels = Counting(24);
    const Bytes goodBytes = good.Build();
    ColorIcon tooManyColors = good;
    // One bit per pixel allows two colours, but the icon still carries three.
    tooManyColors.depth = 1;
    ColorIcon empty = good;
    // Top and bottom are both 5, so the height is 0 although the width is 4.
    empty.bounds = {5, 5, 5, 9};
    ColorIcon oddDepth = good;
    oddDepth.depth = 3;
    ColorIcon negativeMask = good;
    negativeMask.maskRowBytes = -2;
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case kCases[] = {{"rows cut short", cut(goodBytes, 1)},
                           {"more colours than the depth holds", tooManyColors.Build()},
                           {"bounds without area", empty.Build()},
                           {"depth 3", oddDepth.Build()},
                           {"negative mask row bytes", negativeMask.Build()},
                           {"cut inside the records", Bytes(goodBytes.begin(), goodBytes.begin() + 60)}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TResourceChain chain({{'cicn', 7, c.bytes}});
        TMemoryPixMap map;
        EXPECT_FAILURE(ReadIconResource(map, nullptr, 'cicn', 7), kMalformedResource);
    }
    // The unchanged bytes decode, so each failure above comes from the one thing altered in its
    // case.
    TResourceChain chain({{'cicn', 7, goodBytes}});
    TMemoryPixMap map;
    EXPECT_NO_FAILURE(ReadIconResource(map, nullptr, 'cicn', 7));
}

TEST(ReadIconResource, PicturesGoThroughThePictureReader) {
    TResourceChain chain({{'PICT', 129, picture_test::OneRowPicture()}});
    TMemoryPixMap map;
    EXPECT_NO_FAILURE(ReadIconResource(map, nullptr, 'PICT', 129));
    EXPECT_EQ(std::vector<uint8_t>(8, 0x5A), map.GetRow(0));
}

TEST(ReadColorTable, FillsAGivenArrayOrAllocatesOne) {
    const std::vector<RGBColor16> colors = {{1, 2, 3}, {0xFFFF, 0x8000, 0}, {7, 8, 9}};
    TResourceChain chain({{'clut', 8, ColorTable(colors)}});
    // A null pointer asks the reader to allocate the array. The caller then owns it and must
    // release it with FreeBlock.
    RGBColor16* allocated = nullptr;
    int16_t count = 0;
    EXPECT_EQ(3, ReadColorTable(8, allocated, count));
    ASSERT_NE(nullptr, allocated);
    EXPECT_EQ(colors, std::vector<RGBColor16>(allocated, allocated + count));
    FreeBlock(allocated);

    RGBColor16 room[4] = {};
    RGBColor16* given = room;
    // With a given array, count goes in as the room available and comes back as the number of
    // colours read, here from 4 to 3.
    count = 4;
    EXPECT_EQ(3, ReadColorTable(8, given, count));
    EXPECT_EQ(3, count);
    EXPECT_EQ(room, given);
    EXPECT_EQ(colors, std::vector<RGBColor16>(room, room + 3));

    // Room for two of three colours fails with -2; the table is not cut to fit.
    count = 2;
    EXPECT_FAILURE(ReadColorTable(8, given, count), -2);
}

TEST(ReadColorTable, MissingAndMalformedTables) {
    Bytes cut = ColorTable({{1, 2, 3}, {4, 5, 6}});
    // Two colours take 8 + 2 * 8 = 24 bytes, so the last one lacks a byte.
    cut.pop_back();
    Bytes negative = ColorTable({{1, 2, 3}});
    // The index is read as signed: 0xFFFE is -2, which would mean -1 colours.
    negative[6] = 0xFF; // last index -2
    negative[7] = 0xFE;
    TResourceChain chain({{'clut', 1, cut}, {'clut', 2, negative}});
    struct Case {
        int16_t id;
        int16_t failure;
    };
    // Id 3 is not in the chain, so it gives the code for a missing resource and not the one for a
    // malformed one.
    for (const Case& c : std::vector<Case>{{1, -1}, {2, -1}, {3, -5}}) {
        SCOPED_TRACE(c.id);
        RGBColor16* entries = nullptr;
        int16_t count = 0;
        EXPECT_FAILURE(ReadColorTable(c.id, entries, count), c.failure);
        // The pointer stays null after a failure, so the caller has nothing to free.
        EXPECT_EQ(nullptr, entries);
    }
}

TEST(KPixMap, AbstractOperationsRaiseMinusThreeAndTheOthersDoNothing) {
    KPixMap map;
    RGBColor16* entries = nullptr;
    RGBColor16 color;
    int16_t a, b, c, d;
    int32_t stride;
    TRecordingPort port;
    // Each call is wrapped in a function so that the loop can run it inside EXPECT_FAILURE and
    // name the one that did not fail.
    const std::vector<std::pair<const char*, std::function<void()>>> kAbstract = {
        {"Allocate", [&] { map.Allocate(8, 1, 1, false); }},
        {"SetColorTable", [&] { map.SetColorTable(&color, 1); }},
        {"GetColorTable", [&] { map.GetColorTable(entries, a); }},
        {"GetColorEntry", [&] { map.GetColorEntry(color, 0); }},
        {"SetColorEntry", [&] { map.SetColorEntry(0, color); }},
        {"GetBaseAddress", [&] { map.GetBaseAddress(stride); }},
        {"UnlockBits", [&] { map.UnlockBits(); }},
        {"GetSize", [&] { map.GetSize(a, b, c); }},
        {"GetPixelLayout", [&] { map.GetPixelLayout(a, b, c, d); }},
        {"CopyToPort", [&] { map.CopyToPort(port, {}, {}, 0); }},
    };
    for (const auto& operation : kAbstract) {
        SCOPED_TRACE(operation.first);
        EXPECT_FAILURE(operation.second(), -3);
    }
    // These operations have empty defaults, so a derived map can leave them out, unlike those in
    // the table above.
    EXPECT_NO_FAILURE({
        map.AllocateForDevice(1, 2);
        map.SetFontInfo(1, 2, 3);
        map.Reset(1, 2, 3);
        map.SetFlags(7);
        map.Select();
        map.Hook(1);
    });
    // The default reports that no lock was taken.
    EXPECT_FALSE(map.SetLocked(true));
}

}  // namespace KPixMapTestFile
