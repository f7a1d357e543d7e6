// Tests of the tile dispatcher: how a frame is cut into tiles and in which order they are handed
// out, with failed and resumed tiles first.
#include "rendering/TTileDispatcher.h"

#include "rendering/tests/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace TTileDispatcherTestFile {

namespace {

/// Every tile the dispatcher hands out until the frame is done, with their counts.
std::vector<Rect16> Drain(TTileDispatcher& dispatcher, std::vector<int32_t>* counts = nullptr) {
    // Collects tiles until NextTile returns false. ASSERT macros are not used here because they
    // need a void function, so a wrong sequence shows up in the caller's comparison.
    std::vector<Rect16> tiles;
    Rect16 tile;
    int32_t count = 0;
    // The cap of 100 ends the loop if a dispatcher never reports the end; the largest list
    // expected in these tests has six tiles.
    while (dispatcher.NextTile(tile, count) && tiles.size() < 100) {
        tiles.push_back(tile);
        if (counts) counts->push_back(count);
    }
    return tiles;
}

// The 130 x 70 frame of 64 x 64 tiles, row by row.
const Rect16 kT1{0, 0, 64, 64}, kT2{0, 64, 64, 128}, kT3{0, 128, 64, 130};
// Rect16 is written top, left, bottom, right. The second row is 70 - 64 = 6 pixels high, and its
// last tile is 130 - 128 = 2 wide.
const Rect16 kT4{64, 0, 70, 64}, kT5{64, 64, 70, 128}, kT6{64, 128, 70, 130};

TEST(TTileDispatcher, FrameIsCutIntoClippedTilesRowByRow) {
    struct Case {
        const char* name;
        Rect16 frame;
        int16_t tileWidth, tileHeight;
        std::vector<Rect16> tiles;
    };
    // Tiles start at the frame's own corner, not at multiples of the tile size. The frame {10, 20,
    // 30, 90} with tiles 64 wide and 8 high gives columns 20-84 and 84-90, and rows 10-18, 18-26
    // and 26-30.
    const Case kCases[] = {
        {"130 x 70 in 64 x 64", {0, 0, 70, 130}, 64, 64, {kT1, kT2, kT3, kT4, kT5, kT6}},
        {"narrower than a tile", {0, 0, 100, 40}, 64, 64, {{0, 0, 64, 40}, {64, 0, 100, 40}}},
        {"a region away from the origin", {10, 20, 30, 90}, 64, 8, {{10, 20, 18, 84}, {10, 84, 18, 90},
                                                                     {18, 20, 26, 84}, {18, 84, 26, 90},
                                                                     {26, 20, 30, 84}, {26, 84, 30, 90}}},
        {"one tile exactly", {0, 0, 64, 64}, 64, 64, {kT1}},
    };
    for (const Case& c : kCases) {
        // With neither a progress record nor a renderer, only the frame and the given tile size
        // decide the cut.
        TTileDispatcher dispatcher(c.frame, nullptr, nullptr, c.tileWidth, c.tileHeight, false);
        std::vector<int32_t> counts;
        EXPECT_EQ(Drain(dispatcher, &counts), c.tiles) << c.name;
        // A tile that comes from the scan for the first time carries the count 0.
        EXPECT_EQ(counts, std::vector<int32_t>(c.tiles.size(), 0)) << c.name;
        Rect16 tile;
        int32_t count = 0;
        EXPECT_FALSE(dispatcher.NextTile(tile, count)) << c.name << ": done stays done";
    }
}

TEST(TTileDispatcher, ProgressCountsThePixelsBeforeTheScanPositionWithinTheFrame) {
    TTileDispatcher dispatcher({0, 0, 70, 130}, nullptr, nullptr, 64, 64, false);
    std::vector<int32_t> done;
    Rect16 tile;
    int32_t count = 0, pixels = 0, total = 0;
    while (dispatcher.NextTile(tile, count)) {
        // Asked after each tile, so the figures show how far progress lags behind the tile just
        // handed out.
        dispatcher.GetProgress(pixels, total);
        done.push_back(pixels);
    }
    EXPECT_EQ(total, 130 * 70);
    // Each figure is taken before the scan moves on: the tiles before the previous position.
    EXPECT_EQ(done, (std::vector<int32_t>{0, 0, 64 * 64, 128 * 64, 130 * 64, 130 * 64 + 64 * 6}));
    for (int32_t d : done) EXPECT_LE(d, total);
}

TEST(TTileDispatcher, AFailedTileComesBackBeforeAnyNewTileWithItsCount) {
    TTileDispatcher dispatcher({0, 0, 70, 130}, nullptr, nullptr, 64, 64, false);
    Rect16 tile;
    int32_t count = 0;
    ASSERT_TRUE(dispatcher.NextTile(tile, count));
    ASSERT_TRUE(dispatcher.NextTile(tile, count));
    ASSERT_EQ(tile, kT2);
    // The count passed in is 0 + 1 = 1, and the tile comes out again with 2. kT1 was not requeued,
    // so it does not return, and the scan goes on at kT3 with counts of 0.
    dispatcher.Requeue(kT2, count + 1); // the tile loop's requeue after one failure
    std::vector<int32_t> counts;
    EXPECT_EQ(Drain(dispatcher, &counts), (std::vector<Rect16>{kT2, kT3, kT4, kT5, kT6}));
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 0, 0, 0, 0}));
}

TEST(TTileDispatcher, ResumingHandsOutTheListedTilesFirstThenContinuesTheScan) {
    struct Case {
        const char* name;
        std::vector<Rect16> listed;
        std::vector<Rect16> handedOut;
    };
    // Listed tiles come out in reverse order, then the scan resumes. With kT1 and kT3 listed it
    // resumes at kT4, and kT2 is not handed out because the scan had already passed it. With kT2
    // and kT4 listed it resumes after kT2, so kT4 is handed out twice: once from the list and once
    // by the scan.
    const Case kCases[] = {
        {"nothing listed", {}, {kT1, kT2, kT3, kT4, kT5, kT6}},
        {"the last listed first; the scan goes on after the one furthest on", {kT1, kT3}, {kT3, kT1, kT4, kT5, kT6}},
        {"the first tile in flight", {kT1}, {kT1, kT2, kT3, kT4, kT5, kT6}},
        // A tile of an earlier row but further right moves the scan back to it.
        {"a tile up and to the right moves the scan back", {kT2, kT4}, {kT4, kT2, kT3, kT4, kT5, kT6}},
    };
    for (const Case& c : kCases) {
        TRenderProgress progress;
        progress.Reset();
        for (const Rect16& rect : c.listed) progress.Add(rect);
        TTileDispatcher dispatcher({0, 0, 70, 130}, &progress, nullptr, 64, 64, false);
        EXPECT_EQ(Drain(dispatcher), c.handedOut) << c.name;
        EXPECT_EQ(progress.CountRects(), int32_t(c.listed.size())) << c.name << ": the record is copied, not taken";
    }
}

TEST(TTileDispatcher, TheRendererChoosesTheTileSizeUnlessForcedOrUnusable) {
    using namespace render_test;
    struct Case {
        const char* name;
        int16_t preferredWidth, preferredHeight;
        bool force;
        int16_t width, height;
    };
    // A preferred size is taken or refused as a pair: with -8 x 16 the usable height 16 is dropped
    // too, and the result is 64 x 64.
    const Case kCases[] = {
        {"the renderer's size", 32, 16, false, 32, 16},
        {"forced: the session's size", 32, 16, true, 64, 64},
        {"no preference", 0, 0, false, 64, 64},
        {"a size that would not move the scan", -8, 16, false, 64, 64},
    };
    for (const Case& c : kCases) {
        TRendererOptions options;
        options.tileWidth = c.preferredWidth;
        options.tileHeight = c.preferredHeight;
        TRendererComponent* renderer = NewTestRendererComponent(options);
        TTileDispatcher dispatcher({0, 0, 70, 130}, nullptr, renderer, 64, 64, c.force);
        EXPECT_EQ(dispatcher.GetTileWidth(), c.width) << c.name;
        EXPECT_EQ(dispatcher.GetTileHeight(), c.height) << c.name;
        // Each case creates its own renderer and gives up its reference once the sizes have been
        // read.
        renderer->Release();
    }
    // The log is global, so it is emptied here to keep entries of these renderers out of later
    // tests.
    gRendererLog.clear();
}

} // namespace

}  // namespace TTileDispatcherTestFile
