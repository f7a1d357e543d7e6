/*
 * Checks how a channel bit picks out a part of a ShadingRecord: its slot number, the kind of value
 * it carries and the bytes where it lives. Tables mix single bits with empty and combined masks,
 * so the fallback answers are pinned down beside the normal ones. The loops stream the channel
 * into the message, which tells a failing row apart.
 */
#include "interfaces/ShadingRecord.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace ShadingRecordTestFile {

namespace {

// A single bit 1 << n answers n + 1, so 64 gives 7. Zero, mixed masks such as 3, and bits above
// 128 fall back to 1.
TEST(ShadingRecord, ChannelToIndexNamesEachBitAndSendsEverythingElseToOne) {
    const struct {
        uint32_t channel;
        int32_t index;
    } cases[] = {{1, 1},   {2, 2}, {4, 3}, {8, 4},   {16, 5},  {32, 6},      {64, 7},
                 {128, 8}, {0, 1}, {3, 1}, {255, 1}, {256, 1}, {0x80000000, 1}};
    for (const auto& c : cases) EXPECT_EQ(c.index, ChannelToIndex(c.channel)) << c.channel;
}

TEST(ShadingRecord, ChannelValueKindAnswersForProducersAndForSlots) {
    const struct {
        uint32_t channel;
        uint32_t producer, slot;
    } cases[] = {{1, 2, 2},  {2, 2, 3},  {4, 1, 1},   {8, 4, 4}, {16, 2, 3},
                 {32, 2, 3}, {64, 1, 1}, {128, 2, 2}, {0, 2, 2}, {255, 2, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.producer, ChannelValueKind(c.channel, true)) << c.channel;
        EXPECT_EQ(c.slot, ChannelValueKind(c.channel, false)) << c.channel;
    }
}

TEST(ShadingRecord, EachChannelLivesAtItsBytes) {
    const struct {
        uint32_t channel;
        ptrdiff_t offset; ///< -1: not a colour (or not a value)
        bool color;
    } cases[] = {{1, 0, true},   {2, 20, true},   {4, 40, false},  {16, 52, true},  {32, 72, true},
                 {64, 92, false}, {128, 96, true}, {8, -1, false}, {3, -1, false}, {0, -1, true}};
    ShadingRecord record;
    // Offsets are measured from the start of the record, so moving a field breaks this table.
    const char* base = reinterpret_cast<const char*>(&record);
    for (const auto& c : cases) {
        const void* color = record.ColorOf(c.channel);
        const void* value = record.ValueOf(c.channel);
        if (c.offset < 0) {
            EXPECT_EQ(nullptr, color) << c.channel;
            EXPECT_EQ(nullptr, value) << c.channel;
        } else if (c.color) {
            EXPECT_EQ(c.offset, static_cast<const char*>(color) - base) << c.channel;
            EXPECT_EQ(nullptr, value) << c.channel;
        } else {
            EXPECT_EQ(c.offset, static_cast<const char*>(value) - base) << c.channel;
            EXPECT_EQ(nullptr, color) << c.channel;
        }
        // The predicates must agree with the accessors: channel 8 gets null from both, and channel
        // 0 likewise.
        EXPECT_EQ(IsColorChannel(c.channel), color != nullptr) << c.channel;
        EXPECT_EQ(IsValueChannel(c.channel), value != nullptr) << c.channel;
    }
}

} // namespace

}  // namespace ShadingRecordTestFile
