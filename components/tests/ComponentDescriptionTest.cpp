/*
 * Checks the decoders of component records and the two helpers beside them, the version range
 * check and the text shown while scanning. The decoding tests build big-endian bytes with the
 * shared record builders and compare the decoded values. Each then cuts the input short or spoils
 * a length or count, and expects failure -1.
 */
#include "components/ComponentDescription.h"

#include "components/tests/ComponentRecords.h"
#include "extensions/testmodule/TestObject.h"
#include "foundation/Memory.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

namespace ComponentDescriptionTestFile {

namespace {

TEST(ComponentDescription, ReadsEveryField) {
    auto bytes =
        MakeRecord('lite', 'test', "Test light", "Hidden", 0x12345678, "1.2", "A light for tests", 7);
    TComponentDescription record;
    ReadComponentDescription(bytes, record);
    EXPECT_EQ('lite', record.family);
    EXPECT_EQ('test', record.id);
    EXPECT_STREQ("Test light", record.name.GetText());
    EXPECT_STREQ("Hidden", record.secondName.GetText());
    EXPECT_EQ(0x12345678u, record.flags);
    EXPECT_STREQ("1.2", record.version.GetText());
    EXPECT_STREQ("A light for tests", record.information.GetText());
    EXPECT_EQ(7, record.apiLevel);
}

TEST(ComponentDescription, ShortRecordOrOverlongStringFails) {
    auto bytes = MakeRecord('lite', 'test', "n", "", 0, "v", "i", 0);
    TComponentDescription record;
    // A whole record is 432 bytes with the level in bytes 428 to 431, so 431 bytes lack just the
    // last byte of the last field.
    EXPECT_FAILURE(ReadComponentDescription(std::span(bytes).first(431), record), -1);
    bytes[140] = 32; // version length byte past its 32-byte field
    EXPECT_FAILURE(ReadComponentDescription(bytes, record), -1);
}

TEST(ComponentDescription, GuidsAreBigEndian) {
    auto bytes = MakeGuids(IID_ITestComponent, CLSID_TestComponent);
    IID iid;
    CLSID clsid;
    ReadComponentGuids(bytes, iid, clsid);
    EXPECT_TRUE(IsEqualGUID(iid, IID_ITestComponent));
    EXPECT_TRUE(IsEqualGUID(clsid, CLSID_TestComponent));
    // Pins the byte order in the bytes themselves; a builder and reader that shared the same wrong
    // order would still pass the comparisons above.
    EXPECT_EQ(0x6E, bytes[0]);
    EXPECT_FAILURE(ReadComponentGuids(std::span(bytes).first(31), iid, clsid), -1);
}

TEST(ComponentDescription, ApiLevelsCheckTheirCount) {
    // A four-byte count, then eight bytes for each entry: the family and its minimum level.
    std::vector<uint8_t> bytes(4 + 16);
    PutLong(bytes, 0, 2);
    PutLong(bytes, 4, 'lite');
    PutLong(bytes, 8, 3);
    PutLong(bytes, 12, 'shdr');
    PutLong(bytes, 16, 0);
    TApiLevel* levels = nullptr;
    ASSERT_EQ(2, ReadApiLevels(bytes, levels));
    EXPECT_EQ('shdr', levels[1].family);
    EXPECT_EQ(3, levels[0].minimum);
    FreeBlock(levels);
    // Three entries would need 4 + 3 * 8 = 28 bytes, but only 20 are there.
    PutLong(bytes, 0, 3);
    EXPECT_FAILURE(ReadApiLevels(bytes, levels), -1);
    // This count is negative as a signed 32-bit number, and eight times it wraps to 0 in 32 bits,
    // so a size check done in 32 bits would let it through.
    PutLong(bytes, 0, 0x80000000);
    EXPECT_FAILURE(ReadApiLevels(bytes, levels), -1);
}

TEST(CheckRequiredVersion, AcceptsLevelsFromTheMinimumUpToTheHost) {
    const TApiLevel levels[] = {{'lite', 2}, {'shdr', 0}};
    struct Case {
        int32_t level;
        uint32_t family;
        int16_t result;
    };
    // With host level 5, 'lite' accepts 2 to 5: 1 gives -1 and 6 gives 1. 'gel ' is not in the
    // table and gives 1 whatever the level, even -1.
    const Case cases[] = {{1, 'lite', -1}, {2, 'lite', 0}, {5, 'lite', 0}, {6, 'lite', 1},
                          {0, 'shdr', 0},  {0, 'gel ', 1}, {-1, 'gel ', 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.result, CheckRequiredVersion(c.level, c.family, levels, 5)) << c.level;
}

TEST(MakeScanDisplayName, CutsLongTextsTo34AndDots) {
    TString63 prefix("Loading "), display;
    MakeScanDisplayName(prefix, "Lights.so", display);
    EXPECT_STREQ("Loading Lights.so", display.GetText());
    // The prefix has 8 characters and the name 30. Of these 38 the first 34 are kept, which ends
    // the name at Z, and three dots make 37; a text of exactly 37 therefore stays whole.
    MakeScanDisplayName(prefix, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", display); // 38
    EXPECT_STREQ("Loading ABCDEFGHIJKLMNOPQRSTUVWXYZ...", display.GetText());
    MakeScanDisplayName(prefix, "ABCDEFGHIJKLMNOPQRSTUVWXYZ123", display); // 37
    EXPECT_STREQ("Loading ABCDEFGHIJKLMNOPQRSTUVWXYZ123", display.GetText());
}

} // namespace

}  // namespace ComponentDescriptionTestFile
