// Tests of drawing tiled images: the scale, the source-pixel records handed to the pixel map,
// erasing, changed-only drawing and the drawing lock between cooperative threads.
#include "imaging/TTiledImageDrawing.h"

#include "foundation/CoThreads.h"
#include "framework/KPixMap.h"
#include "framework/KPort.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TTile.h"
#include "imaging/TTileStore.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TTiledImageDrawingTestFile {

namespace {

using imaging_test::ImagingTest;

constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

/// What the pixel map and the port were asked, in order.
struct Log {
    std::vector<std::string> events;
    std::vector<KSourcePixels> sources;   // at each DrawPixMap
    std::vector<Rect16> sourceRects, destinations;
    std::vector<Rect16> fills;
    std::vector<RGBColor16> fillColors;
    int yieldsAtSource = 0;               // SetFontInfo yields this many times (cooperative test)
};

// The two recorders refer to each other: the pixel map reads the port's name, the port reads the
// pixel map's last record. AllocateForDevice is therefore defined below both classes.
class RecordingPort;

// Keeps the last record it was handed so that RecordingPort::DrawPixMap can log it beside the
// rectangles. One instance belongs to one image and so serves each port that image is drawn to,
// which lets the lock test notice two drawers mixing. The log is held by reference and must
// outlive it.
class RecordingPixMap : public KPixMap {
public:
    explicit RecordingPixMap(Log& log) : fLog(log) {}
    void AllocateForDevice(intptr_t description, intptr_t port) override;
    // The record arrives as an address in an integer. It is copied before the yields, so a second
    // drawer let in at that point would replace fSource under the first one.
    void SetFontInfo(intptr_t record, intptr_t, intptr_t) override {
        fSource = *reinterpret_cast<const KSourcePixels*>(record);
        for (int i = 0; i < fLog.yieldsAtSource; ++i) CoYield(0);
    }
    // Uses the name stored by the latest prepare. Had a second drawer prepared before the first
    // one cleared, the first clear would be logged under the wrong name.
    void Reset(intptr_t, intptr_t, intptr_t) override { fLog.events.push_back("clear " + fDrawer); }
    // Its pixels pointer leads into a tile's page that this copy does not own; the tests compare
    // the address and do not read through it.
    KSourcePixels fSource;
    std::string fDrawer; // the name of the port prepared for
    KImageDescription fDescription;

private:
    Log& fLog;
};

class RecordingPort : public KPort {
public:
    explicit RecordingPort(Log& log, std::string name = "") : fName(std::move(name)), fLog(log) {}
    const std::string fName;
    // Rectangle and colour are pushed together, so fills[i] and fillColors[i] belong to the same
    // call.
    void FillRectRGB(const Rect16& rect, uint16_t red, uint16_t green, uint16_t blue) override {
        fLog.fills.push_back(rect);
        fLog.fillColors.push_back({red, green, blue});
    }
    // The cast holds because NewImage gives each image a RecordingPixMap. The three vectors grow
    // together, so one index finds a tile's record, source and destination.
    void DrawPixMap(KPixMap& pixMap, const Rect16& source, const Rect16& destination, int16_t) override {
        fLog.sources.push_back(static_cast<RecordingPixMap&>(pixMap).fSource);
        fLog.sourceRects.push_back(source);
        fLog.destinations.push_back(destination);
    }
    using KPort::DrawPixMap;

private:
    Log& fLog;
};

// Both arguments are addresses carried as integers. The second is taken for a RecordingPort
// without a check, so an image with this pixel map may be drawn to no other kind of port.
void RecordingPixMap::AllocateForDevice(intptr_t description, intptr_t port) {
    fDescription = *reinterpret_cast<const KImageDescription*>(description);
    fDrawer = reinterpret_cast<RecordingPort*>(port)->fName;
    fLog.events.push_back("prepare " + fDrawer);
}

// Bounding box of the rectangles, or an empty Rect16 for none. It starts from the first one
// because starting from zeros would pull the box to the origin: {10, 20, 18, 28} alone would
// become {0, 0, 18, 28}. Gaps do not show in it, so callers check the number of rectangles too.
Rect16 Union(const std::vector<Rect16>& rects) {
    Rect16 all = rects.empty() ? Rect16{} : rects.front();
    for (const Rect16& r : rects) {
        all.top = std::min(all.top, r.top), all.left = std::min(all.left, r.left);
        all.bottom = std::max(all.bottom, r.bottom), all.right = std::max(all.right, r.right);
    }
    return all;
}

class TTiledImageDrawingTest : public ImagingTest {
protected:
    void SetUp() override {
        ImagingTest::SetUp();
        fManager = std::make_unique<TTileMemoryManager>("DrawTest");
        // The last argument is the page size in bytes. A 64 x 64 tile of 32-bit pixels needs 64 *
        // 4 * 64 = 16384 bytes and fills a page exactly, so larger tiles at that depth would not
        // fit.
        fStore = new TTileStore(fManager.get(), fFolder, 4, 128, 16 * 1024);
    }
    // Images are locals of the test bodies and are gone before this runs, so none of them outlives
    // the manager and the store. fStore must not be used after the reset.
    void TearDown() override {
        fManager.reset();
        ImagingTest::TearDown();
    }
    /// A palette image of tiles `tile` x `tile` drawn through a recording pixel map.
    std::unique_ptr<TPaletteImage> NewImage(int32_t width, int32_t height, int32_t tile, int16_t depth,
                                            int16_t channels = 1, RGBColor fill = kWhite) {
        auto image = std::make_unique<TPaletteImage>();
        image->AllocateWithTiles(fStore, width, height, tile, tile, fill, depth, channels);
        image->SetPixMap(new RecordingPixMap(fLog));
        return image;
    }
    // Marks the tiles as written without setting any pixel. Without this they would be drawn
    // through FillRectRGB and leave destinations empty, as the fill colour test shows.
    static void WriteEveryTile(TTiledImage& image) {
        TTileIterator tiles(image);
        for (TTile* tile = tiles.GetTile(); tile; tile = tiles.Next()) tile->PrepareForWriting();
    }
    static TTileDrawOptions Plain() {
        TTileDrawOptions options;
        options.drawBackground = 0;
        options.drawOverlay = 0;
        options.yield = 0;
        return options;
    }

    Log fLog;
    std::unique_ptr<TTileMemoryManager> fManager;
    TTileStore* fStore = nullptr;
};

TEST_F(TTiledImageDrawingTest, ImagesAreDrawnAtThePowerOfTwoNearestTheRatio) {
    struct Case {
        int32_t width, height;
        Rect16 destination;
        int32_t shift; // drawn size = source size scaled by 2^shift
    };
    const Case kCases[] = {
        {512, 512, {10, 20, 110, 120}, -3}, // r = round(5.12) = 5
        {200, 200, {0, 0, 100, 100}, -1},
        {100, 100, {5, 5, 155, 155}, 1},    // r = round(1.5) = 2
        {100, 100, {0, 0, 50, 300}, 0},     // wider but lower
        {64, 64, {0, 0, 64, 64}, 0},
    };
    for (const Case& c : kCases) {
        // Assigns into the same object, so references to fLog stay valid while the entries and the
        // yield count start afresh.
        fLog = Log{};
        auto image = NewImage(c.width, c.height, 64, 32);
        WriteEveryTile(*image);
        RecordingPort port(fLog);
        image->DrawTiles(port, {0, 0, c.height, c.width}, c.destination, Plain());
        // The destination supplies the top left corner, but its size just selects the shift. The
        // first case draws 512 >> 3 = 64 pixels a side, giving {10, 20, 74, 84} rather than the
        // 100 pixels asked for; the third draws 100 << 1 = 200 although 150 were asked for.
        const auto scaled = [&](int32_t n) { return c.shift >= 0 ? n << c.shift : n >> -c.shift; };
        const Rect16 expected{c.destination.top, c.destination.left,
                              static_cast<int16_t>(c.destination.top + scaled(c.height)),
                              static_cast<int16_t>(c.destination.left + scaled(c.width))};
        EXPECT_EQ(Union(fLog.destinations), expected) << c.width << " shift " << c.shift;
        // Rounds up so that partly used edge tiles count: 200 pixels take (200 + 63) / 64 = 4
        // columns, hence 16 tiles.
        const int32_t tiles = ((c.width + 63) / 64) * ((c.height + 63) / 64);
        ASSERT_EQ(fLog.destinations.size(), size_t(tiles)) << c.width;
        for (size_t i = 0; i < fLog.destinations.size(); ++i) {
            const Rect16 s = fLog.sourceRects[i], d = fLog.destinations[i];
            // The record's pixel pointer already starts at the first drawn row, so source
            // rectangles begin at row 0 and s.bottom is the height.
            EXPECT_EQ(s.top, 0);
            // Scaling tile by tile must add up to the scaled image. At 200 pixels and shift -1 the
            // tiles of 64, 64, 64 and 8 become 32, 32, 32 and 4, together 100.
            EXPECT_EQ(d.right - d.left, scaled(s.right - s.left)) << c.width << " tile " << i;
            EXPECT_EQ(d.bottom - d.top, scaled(s.bottom)) << c.width << " tile " << i;
        }
    }
}

TEST_F(TTiledImageDrawingTest, TileRecordsDescribeTheChannelShown) {
    auto grey = NewImage(64, 64, 64, 8);
    auto deep = NewImage(64, 64, 32, 32, 6);
    // What DescribeTilePixels must report for a channel. Channel 0 is the whole pixel; 1 to 3 are
    // bytes inside the 32-bit word, hence a step of 4; from 4 on a channel has a plane of single
    // bytes, hence step 1 and a quarter of the row bytes.
    struct Case {
        TPaletteImage* image;
        int16_t channel;
        int16_t depth, bitsPerPixel;
        uint16_t step, rowBytes;
        const uint32_t* table;
        int32_t count;
    };
    const Case kCases[] = {
        {grey.get(), 0, 8, 8, 1, uint16_t(grey->GetRowBytes()), grey->GetColorTable(), 256},
        {deep.get(), 0, 32, 32, 1, uint16_t(deep->GetRowBytes()), nullptr, 0},
        {deep.get(), 2, 8, 32, 4, uint16_t(deep->GetRowBytes()), GreyColorTable(), 256},
        {deep.get(), 5, 8, 8, 1, uint16_t(deep->GetRowBytes() / 4), GreyColorTable(), 256},
    };
    for (const Case& c : kCases) {
        KSourcePixels record;
        // The return value is the number of colour table entries: 256 where a table applies, 0 for
        // direct colour, where the table pointer is null as well.
        const int32_t count = c.image->DescribeTilePixels(record, c.channel);
        SCOPED_TRACE(testing::Message() << "depth " << c.image->GetDepth() << " channel " << c.channel);
        EXPECT_EQ(record.width, c.image->GetTileWidth());
        EXPECT_EQ(record.height, c.image->GetTileHeight());
        EXPECT_EQ(record.depth, c.depth);
        EXPECT_EQ(record.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(record.pixelStep, c.step);
        EXPECT_EQ(record.rowBytes, c.rowBytes);
        EXPECT_EQ(record.colors, reinterpret_cast<const uint8_t*>(c.table));
        EXPECT_EQ(count, c.count);

        // Drawn from row 3 of the tile: the pixels start at that row of the channel's bytes.
        fLog = Log{};
        TTile* tile = c.image->GetTile(0, 0);
        // Makes the tile go through DrawPixMap; a tile not yet written would produce a fill and no
        // source record.
        tile->PrepareForWriting();
        RecordingPort port(fLog);
        TTileDrawOptions options = Plain();
        options.channel = c.channel;
        c.image->DrawTiles(port, {3, 0, 10, 8}, {3, 0, 10, 8}, options);
        ASSERT_EQ(fLog.sources.size(), 1u);
        int16_t offsets[16];
        c.image->GetChannelLayout(offsets);
        const uint8_t* page = tile->GetData();
        // Three layouts, each advanced by the three skipped rows. Channel 2 adds its byte offset
        // within the word; channel 5 skips five planes, since the words fill as much room as four,
        // and its rows are a quarter as long.
        const uint8_t* expected = c.channel == 0   ? page + 3 * c.image->GetRowBytes()
                                  : c.channel <= 3 ? page + offsets[c.channel - 1] + 3 * c.image->GetRowBytes()
                                                   : page + c.channel * c.image->GetPlaneBytes() +
                                                         3 * (c.image->GetRowBytes() / 4);
        EXPECT_EQ(fLog.sources[0].pixels, expected);
        // Rows 3 to 9 are drawn, so the record covers 7 rows and not the tile's full height.
        EXPECT_EQ(fLog.sources[0].height, 7);
        EXPECT_EQ(fLog.sourceRects[0], (Rect16{0, 0, 7, 8}));
    }
    // Each grey level is repeated in the three colour bytes, so entry 0x80 is 0x80 * 0x010101.
    EXPECT_EQ(GreyColorTable()[0], 0u);
    EXPECT_EQ(GreyColorTable()[0x80], 0x808080u);
    EXPECT_EQ(GreyColorTable()[255], 0xFFFFFFu);
}

TEST_F(TTiledImageDrawingTest, TilesNeverWrittenDrawAsTheFillColour) {
    const RGBColor fill{0x1200, 0x3400, 0x5600};
    auto image = NewImage(64, 64, 16, 32, 1, fill);
    RecordingPort port(fLog);
    image->Draw(port, {0, 0, 64, 64}, {0, 0, 64, 64}, kDrawNoBackground, false);
    EXPECT_TRUE(fLog.destinations.empty());
    ASSERT_EQ(fLog.fills.size(), 16u);
    EXPECT_EQ(Union(fLog.fills), (Rect16{0, 0, 64, 64}));
    for (const RGBColor16& c : fLog.fillColors) EXPECT_TRUE(c.red == fill.red && c.green == fill.green && c.blue == fill.blue);
    // The clip rectangle is the whole image again afterwards.
    EXPECT_EQ(image->GetClipRect(), (Rect16{0, 0, 64, 64}));
    // Draw prepares and clears the pixel map once even though no tile needed it. The port has no
    // name here, which leaves the trailing blanks.
    EXPECT_EQ(fLog.events, (std::vector<std::string>{"prepare ", "clear "}));
}

TEST_F(TTiledImageDrawingTest, ChangedOnlyDrawsTheTilesWrittenSinceTheLastDrawing) {
    auto image = NewImage(64, 64, 16, 32);
    WriteEveryTile(*image);
    RecordingPort port(fLog);
    TTileDrawOptions options = Plain();
    options.changedOnly = 1;
    image->DrawTiles(port, {0, 0, 64, 64}, {0, 0, 64, 64}, options);
    // The log is not reset between drawings, so the counts run on: 16, still 16, then 17.
    EXPECT_EQ(fLog.destinations.size(), 16u);
    image->DrawTiles(port, {0, 0, 64, 64}, {0, 0, 64, 64}, options);
    EXPECT_EQ(fLog.destinations.size(), 16u) << "nothing changed in between";
    image->GetTile(1, 2)->PrepareForWriting();
    image->DrawTiles(port, {0, 0, 64, 64}, {0, 0, 64, 64}, options);
    ASSERT_EQ(fLog.destinations.size(), 17u);
    // GetTile takes column then row, while rectangles start with the top: column 1, row 2 of
    // 16-pixel tiles begins at top 32, left 16.
    EXPECT_EQ(fLog.destinations.back(), (Rect16{32, 16, 48, 32}));
}

// Passed to the thread by address. It and what it points to live in the test body, which must
// therefore wait for the thread before returning.
struct Drawer {
    TPaletteImage* image;
    Log* log;
    bool done = false;
};

void DrawFromThread(int32_t, void* data) {
    auto* drawer = static_cast<Drawer*>(data);
    drawer->log->events.push_back("start second");
    RecordingPort port(*drawer->log, "second");
    drawer->image->Draw(port, {0, 0, 32, 32}, {0, 0, 32, 32}, kDrawNoBackground, true);
    drawer->done = true;
}

// Two drawers share one image and one pixel map. The first yields inside its first tile, which
// lets the second start and ask for the drawing; without the lock "prepare second" would appear
// before "clear first".
TEST_F(TTiledImageDrawingTest, ASecondDrawerWaitsUntilTheFirstHasFinished) {
    auto image = NewImage(32, 32, 16, 32);
    WriteEveryTile(*image);
    fLog.yieldsAtSource = 3; // the first drawer gives the processor away at every tile
    InitCoThreads();
    SetCoTimeSlice(1); // the waiting drawer gives the processor back soon
    Drawer second{image.get(), &fLog};
    // The thread does not run yet: its first entry is expected after "prepare first", when the
    // first drawer yields.
    const int32_t id = StartCoThread("Second drawer", nullptr, 0x20000, &DrawFromThread, &second, nullptr);
    {
        fLog.events.push_back("start first");
        RecordingPort port(fLog, "first");
        image->Draw(port, {0, 0, 32, 32}, {0, 0, 32, 32}, kDrawNoBackground, true);
    }
    // Bounded, so a second drawer that never gets the drawing fails the test at second.done
    // instead of hanging it.
    for (int i = 0; i < 1000 && CoThreadExists(id); ++i) CoYield(0);
    DisposeCoThreads();
    EXPECT_TRUE(second.done);
    // The second drawer asks while the first holds the drawing, and begins only after it ended.
    EXPECT_EQ(fLog.events, (std::vector<std::string>{"start first", "prepare first", "start second",
                                                      "clear first", "prepare second", "clear second"}));
    // Four tiles for each of the two drawers: neither lost a tile to the other.
    EXPECT_EQ(fLog.destinations.size(), 8u);
}

} // namespace

} // namespace TTiledImageDrawingTestFile
