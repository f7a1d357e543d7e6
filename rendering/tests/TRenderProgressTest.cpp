// The render progress record: its list of tiles in flight, its frame and its stored form.
#include "rendering/TRenderProgress.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace TRenderProgressTestFile {

namespace {

using Entry = TRenderProgress::Entry;

/// The entries in list order, taken out from the last.
std::vector<Entry> Drain(TRenderProgress& progress) {
    // Draining empties the record, so a test can do it once for what it listed. TakeLast hands out
    // entries from the back, and inserting each at the front restores the list order.
    std::vector<Entry> entries;
    Entry entry;
    while (progress.TakeLast(entry.rect, entry.count)) entries.insert(entries.begin(), entry);
    return entries;
}

void ExpectEntries(const std::vector<Entry>& expected, const std::vector<Entry>& actual) {
    // The assertion leaves this helper when the sizes differ, which keeps the loop from indexing
    // past the shorter vector. Entries are named from 1, as Find counts them.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].rect, actual[i].rect) << "entry " << i + 1;
        EXPECT_EQ(expected[i].count, actual[i].count) << "entry " << i + 1;
    }
}

void Read(TRenderProgress& progress, const std::string& block) {
    // The text starts at the brace, without a key, so ReadBlock fits here; text made by
    // WriteToStream has a key in front and goes through ReadKeyAndBlock.
    Reader in(block);
    progress.ReadBlock(*in);
}

TEST(TRenderProgress, ARectangleReadIsCompleteWithItsBottom) {
    // A Rect16 is listed as top, left, bottom, right, so T 1, L 2, R 3, B 4 becomes {1, 2, 4, 3}.
    // Reading IncB is what appends the entry: without one nothing is listed, and the IncT 64 that
    // follows the last bottom leaves no trace.
    const struct {
        const char* block;
        std::vector<Entry> entries;
    } cases[] = {
        {"{ IncT 1 IncL 2 IncR 3 IncB 4 }", {{{1, 2, 4, 3}, 0}}},
        {"{ IncT 1 IncL 2 IncR 3 }", {}},
        // A side given again before the bottom counts with its last value; the next rectangle
        // keeps the sides it is not given.
        {"{ IncT 1 IncL 2 IncL 5 IncR 3 IncB 4 IncB 9 }", {{{1, 5, 4, 3}, 0}, {{1, 5, 9, 3}, 0}}},
        {"{ IncT -64 IncL 0 IncR 64 IncB 0 Fram 3 IncT 64 }", {{{-64, 0, 0, 64}, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        TRenderProgress progress;
        progress.Reset();
        Read(progress, c.block);
        ExpectEntries(c.entries, Drain(progress));
    }
}

TEST(TRenderProgress, ASideOutsideTheShortRangeIsRefused) {
    // A side must fit 16 bits, from -32768 to 32767. The first two values are one step outside;
    // the IncB case shows that a refused bottom does not complete a rectangle.
    for (const char* block : {"{ IncT 32768 }", "{ IncL -32769 }", "{ IncR 70000 }", "{ IncB 2147483647 }"}) {
        SCOPED_TRACE(block);
        TRenderProgress progress;
        progress.Reset();
        EXPECT_FAILURE(Read(progress, block), -36);
        EXPECT_FALSE(progress.HasRects()) << block;
    }
}

TEST(TRenderProgress, WritesEachRectangleInListOrderThenTheFrame) {
    TRenderProgress progress;
    progress.Reset();
    progress.Add({0, 64, 64, 128});
    progress.Add({64, 0, 70, 64});
    // A count other than 0 is set so that the 0 read back proves counts are left out of the stored
    // form.
    progress.SetCount({64, 0, 70, 64}, 3);
    progress.SetFrame(7);
    const std::string written = Written([&](TStream& out) { progress.WriteToStream(out); });
    EXPECT_EQ("@@@@ {\r\n IncT 0\r\n IncL 64\r\n IncR 128\r\n IncB 64\r\n IncT 64\r\n IncL 0\r\n IncR 64\r\n"
              " IncB 70\r\n Fram 7\r\n }\r\n",
              written);
    // Read back: the same rectangles and frame, the counts not stored.
    TRenderProgress copy;
    // Reset puts the frame to -1, so the 7 found afterwards can have come just from the stream.
    // The bottom is written last of the four sides because it completes a rectangle on reading.
    copy.Reset();
    Reader in(written);
    copy.ReadKeyAndBlock(*in);
    EXPECT_EQ(7, copy.GetFrame());
    ExpectEntries({{{0, 64, 64, 128}, 0}, {{64, 0, 70, 64}, 0}}, Drain(copy));
}

TEST(TRenderProgress, RemoveTakesOutOnlyTheFirstOfEqualEntries) {
    TRenderProgress progress;
    progress.Reset();
    const Rect16 tile{0, 0, 64, 64}, other{0, 64, 64, 128};
    progress.Add(tile);
    progress.SetCount(tile, 5); // marks the first entry
    progress.Add(other);
    progress.Add(tile);
    progress.Remove(tile);
    // The first tile carried the count 5. The one that remains has 0, so Remove took the earlier
    // of the two, and the order of the others is kept.
    ExpectEntries({{other, 0}, {tile, 0}}, Drain(progress));
    // A rectangle not listed changes nothing.
    progress.Add(other);
    // The drain above emptied the list, so it now holds `other` alone and the tile is no longer
    // there to remove.
    progress.Remove(tile);
    ExpectEntries({{other, 0}}, Drain(progress));
}

TEST(TRenderProgress, FindAnswersTheFirstEqualEntry) {
    TRenderProgress progress;
    progress.Reset();
    const Rect16 tile{0, 0, 64, 64};
    // Differs from the tile in its right side alone; a search that compared fewer than four sides
    // would answer 1.
    progress.Add({0, 0, 64, 63});
    progress.Add(tile);
    progress.Add(tile);
    progress.SetCount(tile, 4);
    Entry entry{};
    // Positions count from 1, which leaves 0 free to mean not found. The entry argument can be
    // left out when the position is enough.
    EXPECT_EQ(2, progress.Find(tile, &entry));
    EXPECT_EQ(tile, entry.rect);
    EXPECT_EQ(4, entry.count);
    EXPECT_EQ(0, progress.Find({1, 0, 64, 64}));
}

TEST(TRenderProgress, SetCountOfARectangleNotListedAppendsIt) {
    TRenderProgress progress;
    progress.Reset();
    progress.Add({0, 0, 64, 64});
    progress.SetCount({64, 64, 128, 128}, 2);
    // The rectangle is listed by now, so its count changes in place from 2 to 3 and no third entry
    // appears.
    progress.SetCount({64, 64, 128, 128}, 3);
    ExpectEntries({{{0, 0, 64, 64}, 0}, {{64, 64, 128, 128}, 3}}, Drain(progress));
}

TEST(TRenderProgress, TakeLastLeavesItsOutputsWhenTheListIsEmpty) {
    TRenderProgress progress;
    progress.Reset();
    Rect16 rect{1, 2, 3, 4};
    int32_t count = 9;
    // A caller that loops on TakeLast must go by its result, since the outputs keep their old
    // values at the end.
    EXPECT_FALSE(progress.TakeLast(rect, count));
    EXPECT_EQ((Rect16{1, 2, 3, 4}), rect);
    EXPECT_EQ(9, count);
}

TEST(TRenderProgress, WorkIsListedRectanglesOrAFrameOfZeroOrMore) {
    // Either condition is enough: a listed tile counts as work even at frame -1, and frame 0
    // counts without a tile. Any negative frame, not just -1, means no frame.
    const struct {
        const char* name;
        int32_t frame;
        bool rect;
        bool hasWork;
    } cases[] = {
        {"reset", -1, false, false},   {"frame 0", 0, false, true},  {"frame 12", 12, false, true},
        {"a tile", -1, true, true},    {"frame -5", -5, false, false},
    };
    for (const auto& c : cases) {
        TRenderProgress progress;
        progress.Reset();
        progress.SetFrame(c.frame);
        if (c.rect) progress.Add({0, 0, 64, 64});
        EXPECT_EQ(c.rect, progress.HasRects()) << c.name;
        EXPECT_EQ(c.hasWork, progress.HasWork()) << c.name;
    }
    TRenderProgress constructed;
    EXPECT_TRUE(constructed.HasWork()) << "a record only constructed has frame 0";
}

TEST(TRenderProgress, ResetAndClearRectsDifferInTheFrame) {
    TRenderProgress progress;
    progress.SetFrame(4);
    progress.Add({0, 0, 64, 64});
    // ClearRects drops the tiles and keeps frame 4; Reset, further down, also sets the frame back
    // to -1. Swapping one for the other would lose or keep the wrong frame.
    progress.ClearRects();
    EXPECT_FALSE(progress.HasRects());
    EXPECT_EQ(4, progress.GetFrame());
    progress.Add({0, 0, 64, 64});
    progress.Reset();
    EXPECT_FALSE(progress.HasRects());
    EXPECT_EQ(-1, progress.GetFrame());
}

TEST(TRenderProgress, CopyFromTakesTheFrameAndEveryEntryWithItsCount) {
    TRenderProgress source, copy;
    source.Reset();
    copy.Reset();
    // An entry of the copy's own, which must be gone afterwards: CopyFrom replaces the list and
    // does not append to it.
    copy.Add({5, 5, 6, 6});
    source.SetFrame(3);
    source.Add({0, 0, 64, 64});
    // The rectangle is not listed yet, so this both appends it and gives it the count 2.
    source.SetCount({0, 64, 64, 128}, 2);
    copy.CopyFrom(source);
    EXPECT_EQ(3, copy.GetFrame());
    ExpectEntries({{{0, 0, 64, 64}, 0}, {{0, 64, 64, 128}, 2}}, Drain(copy));
    EXPECT_EQ(2, source.CountRects()) << "the source keeps its entries";
}

TEST(TRenderProgress, ThreadsAddingAndRemovingTilesLeaveNothingListed) {
    OSThreadingScope threading("4");
    TRenderProgress progress;
    progress.Reset();
    // 4 threads with 500 tiles make 2000 tiles, each added twice and removed twice, so an add or a
    // removal lost between threads leaves the final count off zero.
    constexpr int kThreads = 4, kTiles = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTiles; ++i) {
                // The top t * 64 differs between threads, so a thread removes just tiles it added
                // itself. The largest values, 256 and 563, fit 16 bits; the casts are needed
                // because braces refuse a narrowing from int.
                const Rect16 tile{static_cast<int16_t>(t * 64), static_cast<int16_t>(i), static_cast<int16_t>(t * 64 + 64),
                                  static_cast<int16_t>(i + 64)};
                progress.Add(tile);
                progress.Add(tile);
                progress.Remove(tile);
                progress.Remove(tile);
            }
        });
    // The count is read after every thread has ended, so it is the final state and not one in
    // passing.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(0, progress.CountRects());
}

} // namespace

}  // namespace TRenderProgressTestFile
