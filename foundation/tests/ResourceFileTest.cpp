// Tests of resource files: lookups, chains, the string-list and text-style caches, the
// big-endian readers, platform variants of texts and damaged files.
#include "foundation/ResourceFile.h"

#include "foundation/AppContext.h"
#include "foundation/CharTranslation.h"
#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace ResourceFileTestFile {

namespace {

using namespace resource_test;
using FilePtr = std::unique_ptr<KResourceFile, FileCloser>;

// Writes the resources to a temporary file and opens it; the caller owns the result. The check is
// an EXPECT because the ASSERT macros cannot be used in a function that returns a value. A failed
// open therefore still comes back as null.
FilePtr OpenBuilt(const std::vector<Resource>& resources, const std::string& name) {
    FilePtr file(OpenResourceFile(WriteTempFile(BuildResourceFile(resources), name).c_str()));
    EXPECT_NE(nullptr, file);
    return file;
}

// Big-endian readers ------------------------------------------------------------------------------

TEST(ResourceReaders, ReadBigEndianFields) {
    // The fields in reading order: a long, a short of -2, a byte, a boolean, a type, a rectangle
    // of four shorts, a point of two longs, and two length-prefixed strings, the second of them
    // empty.
    uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0xFF, 0xFE, 0x07, 0x00, 'S',  'T', 'R',
                       '#',  0,    1,    0,    2,    0,    3,    0xFF, 0xFC, 0,   0,
                       0,    9,    0xFF, 0xFF, 0xFF, 0xF7, 3,    'a',  'b',  'c', 0};
    KMemoryStreamBE s(bytes, sizeof bytes, kStreamReadable);
    int32_t l = 0;
    int16_t sh = 0;
    uint8_t b = 0;
    // Starts as true so that reading the 0 byte has a visible effect.
    bool flag = true;
    OSType type = 0;
    Rect16 rect;
    Point32 point;
    TString15 text;
    ReadLong(s, l);
    EXPECT_EQ(0x12345678, l);
    ReadShort(s, sh);
    EXPECT_EQ(-2, sh);
    ReadByte(s, b);
    EXPECT_EQ(7, b);
    ReadBoolean(s, flag);
    EXPECT_FALSE(flag);
    ReadOSType(s, type);
    EXPECT_EQ(OSType('STR#'), type);
    ReadRect16(s, rect);
    EXPECT_EQ(1, rect.top);
    EXPECT_EQ(2, rect.left);
    EXPECT_EQ(3, rect.bottom);
    EXPECT_EQ(-4, rect.right);
    ReadPoint32(s, point);
    EXPECT_EQ(9, point.v);
    EXPECT_EQ(-9, point.h);
    ReadPString(s, text);
    EXPECT_STREQ("abc", text.GetText());
    // A length of 0 is a valid string and must replace the "abc" left from the read before.
    ReadPString(s, text);
    EXPECT_STREQ("", text.GetText());
}

TEST(ResourceReaders, ReadPastTheEndFails) {
    uint8_t bytes[] = {1, 2, 3, 5, 'a', 'b'};
    // Three bytes are one short of the four a long needs, so the read must fail rather than answer
    // a partial value.
    KMemoryStreamBE s(bytes, 3, kStreamReadable);
    int32_t l = 0;
    EXPECT_FAILURE(ReadLong(s, l), kResourceFileDamaged);
    KMemoryStreamBE t(bytes + 3, 3, kStreamReadable);
    TString15 text;
    EXPECT_FAILURE(ReadPString(t, text), kResourceFileDamaged); // length 5, two bytes left
}

TEST(ResourceReaders, SwapReversesBytes) {
    EXPECT_EQ(0x78563412u, SwapLong(0x12345678u));
    EXPECT_EQ(0x3412u, SwapShort(0x1234u));
}

// Platform variants -----------------------------------------------------------------------------

TEST(ResolveResourceText, KeepsTheWindowsVariant) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Variants are looked for only when the text starts with '@'. The part behind "@W" is kept up
    // to the next '@' or the end, so "plain @W text" stays whole and a text with no such part
    // becomes empty.
    const Case kCases[] = {
        {"@Mac text@WWindows text@", "Windows text"},
        {"@Mac@WWin", "Win"},
        {"@WWindows", "Windows"}, // only the two characters go
        {"@Mac only", ""},        // no Windows part: empty
        {"@", ""},
        {"plain @W text", "plain @W text"},
        {"", ""},
    };
    for (const Case& c : kCases) {
        TString255 text;
        text.SetText(c.in);
        ResolveResourceText(text);
        EXPECT_STREQ(c.out, text.GetText()) << c.in;
    }
}

TEST(ResolveResourceText, TranslatesTheCharacters) {
    // Two maps of 256 bytes and two more bytes. The index has the character's low four bits as its
    // row, so storing 16 * j + k at 16 * k + j maps each character to itself. 'A' is 0x41, with j
    // 4 and k 1, and so sits at 20.
    uint8_t table[514];
    for (int map = 0; map < 2; ++map)
        for (int k = 0; k < 16; ++k)
            for (int j = 0; j < 16; ++j) table[map * 256 + 16 * k + j] = static_cast<uint8_t>(16 * j + k);
    table[16 * 1 + 4] = 'a'; // incoming 'A' (0x41) becomes 'a'
    // The loops fill only the first 512 bytes, and the array starts uninitialised.
    table[512] = table[513] = 0;
    LoadCharTranslation(table, sizeof table);
    TString255 text;
    text.SetText("@x@WAB@y");
    ResolveResourceText(text);
    // The loaded table outlives this test unless it is disposed of, and would turn 'A' into 'a' in
    // later ones.
    DisposeCharTranslation();
    EXPECT_STREQ("aB", text.GetText());
}

// Lookups ---------------------------------------------------------------------------------------

TEST(KResourceFile, FindsByIdIndexAndCount) {
    FilePtr file = OpenBuilt({{'TEST', 5, {1, 2}}, {'TEST', -3, {3}}, {'OTHR', 5, {}}}, "find.DTA");
    KResourceRef r = file->GetResource('TEST', -3);
    ASSERT_TRUE(r);
    EXPECT_EQ(1, r->GetSize());
    EXPECT_EQ(3, r->GetData()[0]);
    EXPECT_EQ(OSType('TEST'), r->GetType());
    EXPECT_EQ(-3, r->GetId());
    // Indexes start at 1 and follow the order in the file, whatever the ids are. Both 0 and a
    // number above the count answer an empty reference instead of failing.
    KResourceRef second = file->GetIndexedResource('TEST', 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(-3, second->GetId());
    EXPECT_FALSE(file->GetIndexedResource('TEST', 3));
    EXPECT_FALSE(file->GetIndexedResource('TEST', 0));
    EXPECT_EQ(2, file->CountResources('TEST'));
    EXPECT_EQ(1, file->CountResources('OTHR'));
    EXPECT_EQ(0, file->CountResources('NONE'));
    EXPECT_FALSE(file->GetResource('TEST', 6));
    // A resource without bytes is still found: the reference is set and only its size is 0. That
    // sets it apart from a missing one.
    KResourceRef empty = file->GetResource('OTHR', 5);
    ASSERT_TRUE(empty);
    EXPECT_EQ(0, empty->GetSize());
}

TEST(KResourceFile, TypeListOfOneType) {
    // With a single type the stored type count is 0, since it is kept less one, and must not be
    // read as an empty list.
    FilePtr file = OpenBuilt({{'ONLY', 1, {9}}}, "one.DTA");
    EXPECT_EQ(1, file->CountResources('ONLY'));
    EXPECT_TRUE(file->GetResource('ONLY', 1));
}

TEST(KResourceFile, PreloadedDataReadsTheSameBytes) {
    FilePtr file = OpenBuilt({{'TEST', 1, {1, 2, 3}}, {'TEST', 2, {4}}}, "preload.DTA");
    file->SetPreloadData(true);
    KResourceRef r = file->GetResource('TEST', 1);
    ASSERT_TRUE(r);
    ASSERT_EQ(3, r->GetSize());
    EXPECT_EQ(3, r->GetData()[2]);
    // The second resource checks the offsets too: its entry starts at 7 in the data area, behind a
    // four-byte length and three bytes.
    EXPECT_EQ(4, file->GetResource('TEST', 2)->GetData()[0]);
}

TEST(KResourceFile, OverlayComesFirstInTheChain) {
    FilePtr main =
        OpenBuilt({{'TEST', 1, {'m'}}, {'TEST', 2, {'m'}}, {'STR#', 7, StringList({"main"})}}, "main.DTA");
    FilePtr overlay = OpenBuilt({{'TEST', 1, {'o'}}, {'STR#', 7, StringList({"overlay"})}}, "main.OVR");
    // Lookups that miss in the overlay go on to main, so main must stay open as long as the
    // overlay is used. It is declared first and therefore closed last.
    overlay->SetNextFile(main.get());
    EXPECT_EQ('o', overlay->GetResource('TEST', 1)->GetData()[0]);
    EXPECT_EQ('m', overlay->GetResource('TEST', 2)->GetData()[0]);
    TString255 text;
    ASSERT_TRUE(overlay->GetIndexedString(text, 7, 1));
    EXPECT_STREQ("overlay", text.GetText());
    EXPECT_FALSE(overlay->GetResource('TEST', 3));
    // Counting and indexing stay in the first file.
    EXPECT_EQ(1, overlay->CountResources('TEST'));
}

TEST(KResourceFile, OpenOfAMissingFileAnswersNull) {
    // A missing file is an ordinary answer to be tested for, not a raised failure.
    EXPECT_EQ(nullptr, OpenResourceFile("/nonexistent/tessera.DTA"));
}

// Caches ----------------------------------------------------------------------------------------

TEST(KResourceFile, StringListIsSharedTextStyleIsCopied) {
    FilePtr file = OpenBuilt({{'STR#', 1, StringList({"a"})}, {'TxSt', 2, {1, 0, 0, 9}}}, "cache.DTA");
    KResourceRef list1 = file->GetResource('STR#', 1), list2 = file->GetResource('STR#', 1);
    // Both lookups answer the same object, so a change made through one reference would show in
    // the other. Text styles below come as separate copies instead.
    EXPECT_EQ(list1.Get(), list2.Get());
    KResourceRef style1 = file->GetResource('TxSt', 2), style2 = file->GetResource('TxSt', 2);
    ASSERT_TRUE(style1 && style2);
    EXPECT_NE(style1.Get(), style2.Get());
    EXPECT_EQ(4, style2->GetSize());
    EXPECT_EQ(9, style2->GetData()[3]);
    EXPECT_EQ(OSType('TxSt'), style2->GetType());
    style1->GetData()[3] = 1; // a copy: the cached style is untouched
    EXPECT_EQ(9, file->GetResource('TxSt', 2)->GetData()[3]);
}

TEST(KResourceFile, TheTwoHundredFirstListReplacesTheFirstRead) {
    std::vector<Resource> resources;
    for (int16_t id = 1; id <= 201; ++id)
        resources.push_back({'STR#', id, StringList({"list " + std::to_string(id)})});
    FilePtr file = OpenBuilt(resources, "lists.DTA");
    KResourceRef first = file->GetResource('STR#', 1);
    // Kept as a bare pointer so that the test holds no reference: only the cache keeps this list
    // alive, and finding the same address later shows it was never dropped.
    KResource* second = file->GetResource('STR#', 2).Get();
    for (int16_t id = 3; id <= 200; ++id) ASSERT_TRUE(file->GetResource('STR#', id));
    // This lookup makes list 1 the most recently used, yet it is the one replaced next. The cache
    // thus goes by the order of reading, not of use.
    EXPECT_EQ(first.Get(), file->GetResource('STR#', 1).Get()); // still cached
    ASSERT_TRUE(file->GetResource('STR#', 201));
    // The first list's slot went to list 201; the second is still cached.
    EXPECT_EQ(second, file->GetResource('STR#', 2).Get());
    KResourceRef again = file->GetResource('STR#', 1);
    // The comparison means something only because first is still held; otherwise the new list
    // could be given the same address.
    EXPECT_NE(first.Get(), again.Get());
    // The list handed out first is still whole in its holder's hands.
    ASSERT_EQ(1, first->GetRefCount());
    // Skips the two-byte count and the length byte to reach the six characters.
    EXPECT_EQ(0, std::memcmp(first->GetData() + 3, "list 1", 6));
}

TEST(KResourceFile, IndexedStringOutsideTheListLeavesTheText) {
    FilePtr file = OpenBuilt({{'STR#', 3, StringList({"one", "@Mac@WWin@"})}}, "strings.DTA");
    TString255 text;
    ASSERT_TRUE(file->GetIndexedString(text, 3, 2));
    EXPECT_STREQ("Win", text.GetText());
    // The list has two strings numbered from 1, so these lie just below, just above and in the
    // negative range. The method answers false and leaves the text alone, unlike the free function
    // of the same name, which empties it.
    for (int16_t index : {0, 3, -1}) {
        text.SetText("kept");
        EXPECT_FALSE(file->GetIndexedString(text, 3, index));
        EXPECT_STREQ("kept", text.GetText());
    }
    EXPECT_FALSE(file->GetIndexedString(text, 4, 1));
}

// Damaged files ---------------------------------------------------------------------------------

TEST(KResourceFile, DamagedFilesFailCleanly) {
    Layout layout;
    const Bytes good =
        BuildResourceFile({{'TEST', 1, {1, 2, 3, 4}}, {'STR#', 2, StringList({"a", "b"})}}, &layout);
    struct Case {
        const char* what;
        void (*damage)(Bytes&, const Layout&);
        OSType type;
    };
    // Each entry spoils one field and names the type to ask for. The spoiled type count needs a
    // type that is absent: 'TEST' is the first entry and would be found before the search ran past
    // the map.
    const Case kCases[] = {
        {"short header", [](Bytes& b, const Layout&) { b.resize(10); }, 'TEST'},
        {"map offset past the end", [](Bytes& b, const Layout&) { Set32(b, 4, 0x7FFFFF00); }, 'TEST'},
        {"data offset past the end", [](Bytes& b, const Layout&) { Set32(b, 0, 0x7FFFFF00); }, 'TEST'},
        {"type list past the map", [](Bytes& b, const Layout& l) { b[l.mapOffset + 24] = 0x7F; }, 'TEST'},
        {"type count past the map", [](Bytes& b, const Layout& l) { b[l.typeList] = 0x40; }, 'NONE'},
        {"reference list past the map",
         [](Bytes& b, const Layout& l) {
             // A type entry holds four bytes of type, two of count and two of offset, so byte 6 is
             // the offset's high byte. The offset 18 becomes 0x7F12, far behind the map.
             b[l.typeList + 2 + 6] = 0x7F; // first type's reference offset
         },
         'TEST'},
        {"resource count past the map", [](Bytes& b, const Layout& l) { b[l.typeList + 2 + 4] = 0x10; },
         'TEST'},
        {"data entry past the end",
         [](Bytes& b, const Layout& l) {
             // Behind the id and two more bytes comes one byte before the offset, so byte 5 is the
             // offset's high byte and 0 becomes 0x7F0000.
             b[l.references + 5] = 0x7F; // 24-bit data offset
         },
         'TEST'},
        {"length past the end", [](Bytes& b, const Layout&) { Set32(b, 16, 0x00100000); }, 'TEST'},
        {"string count past the list",
         [](Bytes& b, const Layout&) {
             b[16 + 8 + 1] = 9; // 'STR#' 2 claims nine strings
         },
         'STR#'},
    };
    for (const Case& c : kCases) {
        // Each case starts from a fresh copy, so that damage does not add up.
        Bytes bad = good;
        c.damage(bad, layout);
        FilePtr file(OpenResourceFile(WriteTempFile(bad, "damaged.DTA").c_str()));
        // Opening succeeds even with a header cut to 10 bytes; the damage is reported by the first
        // lookup.
        ASSERT_NE(nullptr, file) << c.what;
        if (c.type == 'STR#') {
            TString255 text;
            EXPECT_FAILURE(file->GetIndexedString(text, 2, 5), kResourceFileDamaged);
        } else {
            EXPECT_FAILURE(file->GetResource(c.type, 1), kResourceFileDamaged);
        }
        // Names the damage behind the failure and stops, since HasFailure stays true for the rest
        // of the test and would blame every later case.
        if (testing::Test::HasFailure()) {
            ADD_FAILURE() << c.what;
            break;
        }
    }
}

// Current chain ---------------------------------------------------------------------------------

TEST(CurrentChain, WithoutAChainFindsNothing) {
    // The free functions work on the chain of the current context, so this test needs the others
    // in the process to have freed theirs.
    ASSERT_EQ(nullptr, GetAppContext());
    EXPECT_FALSE(GetResource('TEST', 1));
    EXPECT_FALSE(GetIndexedResource('TEST', 1));
    EXPECT_EQ(0, CountResources('TEST'));
    TString255 text;
    // Filled beforehand to show that a lookup without a result empties the text.
    text.SetText("old");
    GetIndexedString(text, 1, 1);
    EXPECT_STREQ("", text.GetText());
    text.SetText("old");
    GetResourceString(text, 1);
    EXPECT_STREQ("", text.GetText());
}

TEST(CurrentChain, ReadsThroughTheContextsChain) {
    InitAppContext(new KAppContext);
    {
        // The string is stored with its length byte: six characters, "@Wabc@", of which the
        // variant rule keeps "abc".
        FilePtr file =
            OpenBuilt({{'STR ', 4, {6, '@', 'W', 'a', 'b', 'c', '@'}}, {'STR#', 5, StringList({"x", "y"})}},
                      "chain.DTA");
        // Makes the file the current chain. It is declared after the file and so ends before the
        // file is closed, and the inner block ends both before the context is freed.
        KResourceFileScope scope(file.get());
        TString255 text;
        GetResourceString(text, 4);
        EXPECT_STREQ("abc", text.GetText());
        GetIndexedString(text, 5, 2);
        EXPECT_STREQ("y", text.GetText());
        // The list has two strings, so index 3 empties the "y" left from the call before.
        GetIndexedString(text, 5, 3);
        EXPECT_STREQ("", text.GetText());
        EXPECT_EQ(1, CountResources('STR#'));
        EXPECT_TRUE(GetIndexedResource('STR ', 1));
    }
    // Leaves no context behind, which the test without a chain requires if it runs after this one.
    FreeAppContext();
}

} // namespace

}  // namespace ResourceFileTestFile
