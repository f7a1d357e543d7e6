/*
 * Tests the icon cache, which keeps drawn looks of icons as equal cells in one pixel map and
 * copies them to the screen. The tests load or add an icon, draw it, and then look at three
 * things: the pixels on a small screen, the source rectangle in the port's log, which tells the
 * cell used, and the number of icon decodes, which tells a cached look from a rebuilt one.
 * Together they fix how cells are laid out, how the cache grows and reuses them, how each look
 * changes colours, and what is left after a failure.
 */
#include "framework/KIconCache.h"

#include "foundation/AppContext.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KPixMap.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/IconBytes.h"
#include "framework/tests/PixelTestPlatform.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace KIconCacheTestFile {

using namespace pixel_test;
using namespace resource_test;
using icon_test::IconBits;

namespace {

// Each component has two equal bytes, so these colours come through a 32-bit pixel map unchanged:
// 0x1111 is cut to 0x11 and widened to 0x1111 again.
constexpr RGBColor16 kFace{0x1111, 0x2222, 0x3333};
constexpr RGBColor16 kShadow{0x4444, 0x5555, 0x6666};
constexpr RGBColor16 kSelection{0x7777, 0x0000, 0x8888};
constexpr RGBColor16 kSelectionText{0x0000, 0x9999, 0x0000};

// Black top-left quarter; black right half.
const Resource kQuarterIcon{'ICON', 128, IconBits([](int32_t x, int32_t y) { return x < 16 && y < 16; })};
const Resource kHalfIcon{'ICON', 129, IconBits([](int32_t x, int32_t) { return x >= 16; })};

std::string Text(const RGBColor16& c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

// How a colour reads back from a 32-bit pixel map: 8 bits per component.
RGBColor16 Shown(const RGBColor16& c) {
    // The high byte is kept and doubled: 0x0B34 reads back as 0x0B0B.
    return {uint16_t((c.red >> 8) * 0x101), uint16_t((c.green >> 8) * 0x101), uint16_t((c.blue >> 8) * 0x101)};
}

// Uses the order and spacing of the port's log, so it can be compared with the same strings as
// LastSource.
std::string RectText(const Rect16& r) {
    return std::to_string(r.top) + " " + std::to_string(r.left) + " " + std::to_string(r.bottom) + " " +
           std::to_string(r.right);
}

// The UI colours the variants use, distinct from every icon colour; the old ones come back.
class TUIColors : private TSavedUIDefaults {
public:
    // The base class is constructed before this body runs, so it sees the defaults before these
    // four assignments.
    TUIColors() {
        KUIDefaults& ui = GetUIDefaults();
        ui.faceColor = kFace;
        ui.shadow = kShadow;
        ui.selection = kSelection;
        ui.selectionText = kSelectionText;
    }
};

// A headless screen: a 32-bit pixel map drawn through a pixel port.
class TScreen {
public:
    // The map is declared before the port, so the port attached to it is destroyed first.
    explicit TScreen(TPixelTestPlatform& platform) : fMap(platform.NewPixMap()) {
        fMap->Allocate(32, 64, 64, false);
        fPort.AttachPixMap(fMap.get(), 0, 0);
    }
    TPixelPort& Port() { return fPort; }
    // Takes x before y, whereas the rectangles in these tests start with top.
    RGBColor16 At(int32_t x, int32_t y) { return PixelColor(*fMap, x, y); }
    /// The source rectangle of the last pixel-map copy onto the screen.
    std::string LastSource() const {
        // Walks back from the newest call. In "DrawPixMap 32 0 0 10 15 10 10 20 25" the search
        // from index 11 finds the space after the depth, and cutting at the fourth space of the
        // rest leaves "0 0 10 15", the source. With no such call the answer is empty.
        for (auto it = fPort.Calls().rbegin(); it != fPort.Calls().rend(); ++it) {
            if (it->rfind("DrawPixMap", 0) != 0) continue;
            std::string call = it->substr(it->find(' ', 11) + 1); // past the depth
            int spaces = 0;
            for (size_t i = 0; i < call.size(); ++i)
                if (call[i] == ' ' && ++spaces == 4) return call.substr(0, i);
        }
        return "";
    }

private:
    std::unique_ptr<KPixMap> fMap;
    TPixelPort fPort;
};

class KIconCacheTest : public ::testing::Test {
protected:
    // GetIconCache hands out one cache for the whole process. Freeing it here gives the next test
    // an empty one, and does so while this fixture's platform still exists.
    void TearDown() override { FreeIconCache(); }

    /// A pixel map of one row whose pixel x shows colour x: as many colours as `depth` gives.
    std::unique_ptr<KPixMap> NewSource(int16_t depth, std::vector<RGBColor16> colors) {
        std::unique_ptr<KPixMap> map(fPlatform.NewPixMap());
        const auto width = int16_t(colors.size());
        map->Allocate(depth, width, 1, false);
        // The table has to be in place before the pixels are set, since they are given as colours
        // and stored as indices into it.
        map->SetColorTable(colors.data(), int16_t(colors.size()));
        {
            // The inner block ends the pixel access before the map is handed to the caller.
            TPixelAccess pixels(*map);
            for (int32_t x = 0; x < width; ++x) pixels.SetColor(x, 0, colors[size_t(x)]);
        }
        return map;
    }
    /// A blank 32 x 32 picture to fill cells with.
    std::unique_ptr<KPixMap> NewFiller() {
        // The size is that of one cell, and no icon has to be decoded for it, so adding it uses up
        // cells without changing the decode count.
        std::unique_ptr<KPixMap> map(fPlatform.NewPixMap());
        map->Allocate(8, 32, 32, false);
        return map;
    }
    // Tests note this number and check the difference afterwards, because earlier loads have
    // already added to it.
    int CountDecodes() const { return fPlatform.CountAllocations(1); } // the 'ICON' decoder's maps

    // The order matters: the UI colours are set first, and the platform must exist before the
    // screen asks it for a pixel map.
    TUIColors fColors;
    TPixelTestPlatform fPlatform;
    TScreen fScreen{fPlatform};
};

// The fixture with the two black-and-white icons as the current chain.
class KIconCacheIconTest : public KIconCacheTest {
protected:
    // Being in the derived class, the chain is built after the platform and gone before it.
    TResourceChain fChain{{kQuarterIcon, kHalfIcon}};
};

TEST_F(KIconCacheIconTest, TheProcessCacheGrowsFrom544To1024CellsInStepsOf32) {
    KIconCache& cache = GetIconCache();
    EXPECT_EQ(cache.CountCells(), 544);
    EXPECT_EQ(cache.GetGrowthIncrement(), 32);
    EXPECT_EQ(cache.GetMaxCells(), 1024);
    const std::unique_ptr<KPixMap> filler = NewFiller();
    std::vector<int16_t> counts, expected;
    // Runs 16 additions past the maximum, so the count is also checked once cells are being
    // reused.
    for (int32_t k = 1; k <= 1040; ++k) {
        cache.AddPixMap(*filler, kIconNormal);
        counts.push_back(cache.CountCells());
        // The integer division rounds up to whole steps: addition 545 gives 544 + 32 / 32 * 32 =
        // 576, 576 still fits, and 577 gives 544 + 64 / 32 * 32 = 608. After 15 steps the count
        // stops at 1024.
        expected.push_back(int16_t(k <= 544 ? 544 : std::min(1024, 544 + (k - 544 + 31) / 32 * 32)));
    }
    EXPECT_EQ(counts, expected);
}

TEST_F(KIconCacheIconTest, EveryCellOfTheFullProcessCacheHas16BitCoordinates) {
    KIconCache& cache = GetIconCache();
    // Collecting the corners shows that no two cells share a place. The rectangles are asked for
    // before the cache has grown, so they depend on the cell number and not on the current count.
    std::set<std::pair<int16_t, int16_t>> corners;
    for (int32_t cell = 0; cell < cache.GetMaxCells(); ++cell) {
        const Rect16 r = cache.GetCellRect(cell);
        EXPECT_TRUE(r.top >= 0 && r.left >= 0 && r.bottom == r.top + 32 && r.right == r.left + 32) << cell << ": " << RectText(r);
        corners.insert({r.top, r.left});
    }
    EXPECT_EQ(corners.size(), 1024u);
    // Cells run down a column. Cell 1022 starts at 1022 * 32 = 32704 and ends at 32736; one more
    // below it would end at 32768, past the 16-bit limit of 32767, so cell 1023 starts a second
    // column.
    EXPECT_EQ(RectText(cache.GetCellRect(1022)), "32704 0 32736 32");
    EXPECT_EQ(RectText(cache.GetCellRect(1023)), "0 32 32 64"); // the next column
}

TEST_F(KIconCacheIconTest, AVariantInTheLastCellDrawsCorrectly) {
    KIconCache& cache = GetIconCache();
    const std::unique_ptr<KPixMap> filler = NewFiller();
    // Fills cells 0 to 1022, which makes the icon land in the one cell of the second column.
    for (int32_t cell = 0; cell < 1023; ++cell) cache.AddPixMap(*filler, kIconNormal);
    const int32_t key = cache.LoadIcon(129, kIconNormal); // cell 1023
    ASSERT_EQ(cache.CountCells(), 1024);
    cache.DrawIcon(fScreen.Port(), {0, 0, 32, 32}, key, false);
    EXPECT_EQ(fScreen.LastSource(), "0 32 32 64");
    EXPECT_EQ(fScreen.At(5, 5), kWhiteRGB);
    EXPECT_EQ(fScreen.At(20, 5), kBlackRGB);
    EXPECT_EQ(fScreen.At(31, 31), kBlackRGB);
}

TEST_F(KIconCacheIconTest, WhenFullTheNextVariantTakesCellZeroAndDropsItsIcon) {
    KIconCache& cache = GetIconCache();
    const int32_t quarter = cache.LoadIcon(128, kIconNormal); // cell 0
    const std::unique_ptr<KPixMap> filler = NewFiller();
    // Takes cells 1 to 1023, so the cache is full and the next addition has to reuse one.
    for (int32_t cell = 1; cell < 1024; ++cell) cache.AddPixMap(*filler, kIconNormal);
    const int decodes = CountDecodes();

    const int32_t added = cache.AddPixMap(*filler, kIconNormal); // wraps to cell 0
    cache.DrawIcon(fScreen.Port(), {0, 0, 32, 32}, added, false);
    EXPECT_EQ(fScreen.LastSource(), "0 0 32 32");
    // Overwriting the cell costs no decode; the dropped icon is decoded when it is next drawn.
    EXPECT_EQ(CountDecodes(), decodes);

    // The dropped icon is decoded anew into the next cell.
    cache.DrawIcon(fScreen.Port(), {0, 0, 32, 32}, quarter, false);
    EXPECT_EQ(CountDecodes(), decodes + 1);
    EXPECT_EQ(fScreen.LastSource(), "32 0 64 32");
    EXPECT_EQ(fScreen.At(5, 5), kBlackRGB);
    EXPECT_EQ(fScreen.At(20, 20), kWhiteRGB);
    EXPECT_EQ(cache.CountCells(), 1024);
}

TEST_F(KIconCacheIconTest, DrawingAMissingVariantBuildsItAndKeepsTheOthers) {
    // The numbers after the first are cell width, cell height, starting cells and maximum cells.
    // False at the end lets a full cache reuse its cells; true makes it fail instead.
    KIconCache cache(0, 32, 32, 8, 8, false);
    const int32_t key = cache.LoadIcon(128, kIconNormal);
    // A key holds the file number in its upper 16 bits and the resource id in the lower 16: file 2
    // and id 128 would give 0x00020080. The casts to unsigned keep a sign bit from spreading.
    EXPECT_EQ(key, int32_t(uint32_t(uint16_t(fChain.File()->GetFileNumber())) << 16 | 128));
    const int decodes = CountDecodes();

    cache.DrawIconVariant4(fScreen.Port(), {0, 0, 32, 32}, key);
    // The decoded icon is not kept beside the cells, so a further look of the same icon costs
    // another decode and takes the next cell.
    EXPECT_EQ(CountDecodes(), decodes + 1);
    EXPECT_EQ(fScreen.LastSource(), "32 0 64 32");
    EXPECT_EQ(fScreen.At(5, 5), Shown(kShadow)) << Text(fScreen.At(5, 5));
    EXPECT_EQ(fScreen.At(20, 20), Shown(kFace));

    cache.DrawIcon(fScreen.Port(), {0, 0, 32, 32}, key, false);
    EXPECT_EQ(CountDecodes(), decodes + 1) << "variant 1 stayed in its cell";
    EXPECT_EQ(fScreen.LastSource(), "0 0 32 32");
    EXPECT_EQ(fScreen.At(5, 5), kBlackRGB);
}

TEST_F(KIconCacheIconTest, IconVariantsGoThroughTheStandardPalette) {
    // 'ICON' white and black through the 8-bit standard table.
    struct Case {
        int16_t variant;
        RGBColor16 black, white;
    };
    // 65535 less three tenths, rounded down to 19660, is 45875.
    const RGBColor16 darkWhite{45875, 45875, 45875}; // 0.7 x 0xFFFF
    const Case kCases[] = {
        {kIconNormal, kBlackRGB, kWhiteRGB},
        {kIconPressed, kBlackRGB, Shown(darkWhite)},
        {kIconDisabled, Shown(kShadow), Shown(kFace)},
        {kIconOnFace, kBlackRGB, Shown(kFace)},
        {kIconPressedOnFace, kBlackRGB, Shown(kFace)},
        {kIconDisabledOnFace, Shown(kShadow), Shown(kFace)},
        {kIconSelected, kBlackRGB, kWhiteRGB}, // white and black unless the platform is native
    };
    // Eight cells hold the seven looks drawn below, so none pushes out another.
    KIconCache cache(0, 32, 32, 8, 8, false);
    for (const Case& c : kCases) {
        // A plain id without a file number is looked up in the current resource chain.
        cache.DrawIconVariant(fScreen.Port(), {0, 0, 32, 32}, 128, c.variant, false);
        EXPECT_EQ(fScreen.At(5, 5), c.black) << c.variant << ": " << Text(fScreen.At(5, 5));
        EXPECT_EQ(fScreen.At(20, 20), c.white) << c.variant << ": " << Text(fScreen.At(20, 20));
    }
}

TEST_F(KIconCacheIconTest, PixMapVariantsTransformTheColourTable) {
    // None of these four equals its 8-bit reading, so the expected values go through Shown before
    // they are compared.
    const RGBColor16 dark{0x1000, 0x2000, 0x3000}, bright{0xF000, 0xF000, 0xF000}, red{0x8000, 0, 0}, green{0, 0x4000, 0};
    // 0.7 x and 60 % towards white, component by component.
    auto darker = [](RGBColor16 c) { return RGBColor16{uint16_t(c.red - c.red * 3 / 10), uint16_t(c.green - c.green * 3 / 10), uint16_t(c.blue - c.blue * 3 / 10)}; };
    // Multiplying before dividing matters, since 6 / 10 alone would be 0. For 0x8000: 32767 * 6 /
    // 10 = 19660, and 32768 + 19660 = 52428, or 0xCCCC.
    auto lighter = [](RGBColor16 c) {
        return RGBColor16{uint16_t(c.red + (0xFFFF - c.red) * 6 / 10), uint16_t(c.green + (0xFFFF - c.green) * 6 / 10),
                          uint16_t(c.blue + (0xFFFF - c.blue) * 6 / 10)};
    };
    struct Case {
        int16_t variant;
        std::vector<RGBColor16> shown;
    };
    // The entry's place and brightness decide its change. On-face looks replace the first entry by
    // the face colour, pressed looks spare the brightest, and the plain disabled look spares the
    // first.
    const Case kCases[] = {
        {kIconNormal, {dark, bright, red, green}},
        {kIconPressed, {darker(dark), bright, darker(red), darker(green)}}, // the brightest stays
        {kIconDisabled, {dark, lighter(bright), lighter(red), lighter(green)}}, // the first stays
        {kIconOnFace, {kFace, bright, red, green}},
        {kIconPressedOnFace, {kFace, bright, darker(red), darker(green)}},
        {kIconDisabledOnFace, {kFace, lighter(bright), lighter(red), lighter(green)}},
        {kIconSelected, {dark, bright, red, green}}, // only two-colour maps change
    };
    const std::unique_ptr<KPixMap> source = NewSource(2, {dark, bright, red, green});
    KIconCache cache(0, 32, 32, 8, 8, false);
    // Draws the looks in one call, so the source's table is changed and restored several times
    // before the checks at the end.
    const int32_t key = cache.AddPixMap(*source, kAllIconVariants);
    for (const Case& c : kCases) {
        cache.DrawIconVariant(fScreen.Port(), {0, 0, 32, 32}, key, c.variant, false);
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(fScreen.At(x, 0), Shown(c.shown[size_t(x)])) << c.variant << " pixel " << x << ": " << Text(fScreen.At(x, 0));
    }
    // Entries 0 and 2 are both altered by some of the looks, so finding them unchanged shows that
    // the table was restored.
    const KPixMapColors after(*source);
    ASSERT_EQ(after.Count(), 4);
    EXPECT_EQ(after.Colors()[0], dark) << "the table is put back";
    EXPECT_EQ(after.Colors()[2], red);
}

TEST_F(KIconCacheIconTest, TwoColourMapsSwapShadeOrTakeTheSelectionColours) {
    struct Case {
        int16_t variant;
        OSType platform;
        RGBColor16 first, second;
    };
    // With two colours the general rules give way: pressed swaps them, and disabled keeps white
    // and turns black into the shadow colour. The selected look takes the selection colours for
    // 'WINr' and leaves the map alone for 'MACr'.
    const Case kCases[] = {
        {kIconPressed, 0, kBlackRGB, kWhiteRGB},           // swapped
        {kIconDisabled, 0, kWhiteRGB, Shown(kShadow)},
        {kIconSelected, 'WINr', Shown(kSelection), Shown(kSelectionText)},
        {kIconSelected, 'MACr', kWhiteRGB, kBlackRGB},
    };
    for (const Case& c : kCases) {
        // Has to come before AddPixMap, because the look is drawn there and later only copied.
        GetUIDefaults().platformCode = c.platform;
        const std::unique_ptr<KPixMap> source = NewSource(1, {kWhiteRGB, kBlackRGB});
        KIconCache cache(0, 32, 32, 8, 8, false);
        const int32_t key = cache.AddPixMap(*source, c.variant);
        cache.DrawIconVariant(fScreen.Port(), {0, 0, 32, 32}, key, c.variant, false);
        EXPECT_EQ(fScreen.At(0, 0), c.first) << c.variant << ": " << Text(fScreen.At(0, 0));
        EXPECT_EQ(fScreen.At(1, 0), c.second) << c.variant << ": " << Text(fScreen.At(1, 0));
    }
}

TEST_F(KIconCacheTest, ColourIconsUseTheirOwnTable) {
    icon_test::ColorIcon icon;
    icon.bounds = {0, 0, 1, 3};
    icon.depth = 2;
    icon.rowBytes = 1;
    icon.colors = {{0x1000, 0x1000, 0x1000}, {0xF000, 0xF000, 0xF000}, {0x8000, 0x8000, 0x8000}};
    // Two bits per pixel from the left: 0x18 is 00 01 10 00, and the last pair lies outside the
    // three-pixel width.
    icon.pixels = {0x18}; // 0, 1, 2
    TResourceChain chain({{'cicn', 300, icon.Build()}});
    KIconCache cache(0, 32, 32, 8, 8, false);
    // Three tenths are taken off: 4096 - 1228 = 2868 is 0x0B34, and 32768 - 9830 = 22938 is
    // 0x599A. 0xF000 is the brightest and stays.
    cache.DrawIconVariant2(fScreen.Port(), {0, 0, 32, 32}, 300);
    // Darkened through its table, the brightest colour kept (a palette would darken it too).
    EXPECT_EQ(fScreen.At(0, 0), Shown({0x0B34, 0x0B34, 0x0B34}));
    EXPECT_EQ(fScreen.At(1, 0), Shown({0xF000, 0xF000, 0xF000}));
    EXPECT_EQ(fScreen.At(2, 0), Shown({0x599A, 0x599A, 0x599A}));
}

/// A two-colour map whose drawing (the read of its pixels) and whose putting back of its colour
/// table (the second table it is given) may raise.
class TFailingPixMap final : public TMemoryPixMap {
public:
    // Zero means that the step does not fail.
    int16_t drawFailure = 0, restoreFailure = 0;

    uint8_t* GetBaseAddress(int32_t& rowStride) override {
        if (drawFailure != 0) Failure(drawFailure, 0);
        return TMemoryPixMap::GetBaseAddress(rowStride);
    }
    void SetColorTable(const RGBColor16* entries, int16_t count) override {
        // The increment stands first in the condition so that each call is counted, whatever
        // restoreFailure holds. On the second call the failure is raised before the base class is
        // reached, so the changed table stays in the map.
        if (++fTables == 2 && restoreFailure != 0) Failure(restoreFailure, 0);
        TMemoryPixMap::SetColorTable(entries, count);
    }

private:
    int fTables = 0;
};

TEST_F(KIconCacheTest, AFailureWhileALookIsDrawnPassesOnTheFirstFailure) {
    struct Case {
        int16_t drawFailure, restoreFailure, raised;
    };
    const Case kCases[] = {
        {-1, 0, -1},  // the table comes back, the drawing's failure passes on
        {0, -2, -2},  // the table cannot come back: that failure passes on
        {-1, -2, -1}, // both: the first one
    };
    for (const Case& c : kCases) {
        TFailingPixMap map;
        map.Allocate(1, 2, 1, false);
        // The entries are set singly because SetColorTable counts its calls: the cache's changed
        // table must be the first and the restored one the second.
        map.SetColorEntry(0, kWhiteRGB);
        map.SetColorEntry(1, kBlackRGB);
        // Set after the map is prepared, so that the failures strike inside AddPixMap.
        map.drawFailure = c.drawFailure;
        map.restoreFailure = c.restoreFailure;
        KIconCache cache(0, 32, 32, 8, 8, false);
        EXPECT_FAILURE(cache.AddPixMap(map, kIconPressed), c.raised);
        RGBColor16 color{};
        map.GetColorEntry(color, 0);
        // When restoring fails, the map is left with the swapped colours, so there is nothing to
        // compare.
        if (c.restoreFailure == 0) EXPECT_EQ(color, kWhiteRGB) << c.drawFailure; // not swapped
    }
}

TEST_F(KIconCacheIconTest, ACacheThatMayNotReuseFillsEveryCellThenFailsWithZero) {
    const std::unique_ptr<KPixMap> filler = NewFiller();
    KIconCache cache(0, 32, 32, 2, 4, true); // grows once, to 4
    for (int32_t cell = 0; cell < 4; ++cell) EXPECT_NO_FAILURE(cache.AddPixMap(*filler, kIconNormal));
    EXPECT_EQ(cache.CountCells(), 4);
    // The failure is raised although its number is 0, so a caller cannot take 0 as a sign of
    // success.
    EXPECT_FAILURE(cache.AddPixMap(*filler, kIconNormal), 0);

    KIconCache full(0, 32, 32, 3, 3, true); // cannot grow at all: its own cells still serve
    for (int32_t cell = 0; cell < 3; ++cell) EXPECT_NO_FAILURE(full.AddPixMap(*filler, kIconNormal));
    EXPECT_FAILURE(full.AddPixMap(*filler, kIconNormal), 0);
}

TEST_F(KIconCacheIconTest, ASmallReusingCacheDropsWhatNewVariantsOverwrite) {
    KIconCache cache(0, 32, 32, 2, 2, false);
    const int32_t quarter = cache.LoadIcon(128, kIconNormal); // cell 0
    const int32_t half = cache.LoadIcon(129, kIconNormal);    // cell 1
    const int decodes = CountDecodes();
    // A returned key works as well as an id, and looks that are already in the cache are neither
    // decoded nor moved.
    cache.LoadIcon(half, kIconNormal); // cached: nothing happens
    cache.LoadIcon(quarter, kIconNormal);
    EXPECT_EQ(CountDecodes(), decodes);

    // Variants 2 and 4 take cells 0 and 1: the icon gives up its own variant 1, the other icon
    // leaves the cache.
    cache.LoadIcon(quarter, kIconPressed | kIconDisabled);
    // One decode serves both looks, because they were asked for in the same call.
    EXPECT_EQ(CountDecodes(), decodes + 1);
    cache.DrawIconVariant4(fScreen.Port(), {0, 0, 32, 32}, quarter);
    EXPECT_EQ(CountDecodes(), decodes + 1);
    // The pressed look went to cell 0 and the disabled one to cell 1, in the order of their bits.
    EXPECT_EQ(fScreen.LastSource(), "32 0 64 32");
    EXPECT_EQ(fScreen.At(5, 5), Shown(kShadow));

    cache.DrawIcon(fScreen.Port(), {0, 0, 32, 32}, half, false);
    // The other icon had lost its cell and must be decoded again; the same then holds for the
    // first icon's normal look, which makes three.
    EXPECT_EQ(CountDecodes(), decodes + 2);
    EXPECT_EQ(fScreen.At(20, 5), kBlackRGB);
    cache.DrawIcon(fScreen.Port(), {0, 0, 32, 32}, quarter, false);
    EXPECT_EQ(CountDecodes(), decodes + 3);
    EXPECT_EQ(fScreen.At(5, 5), kBlackRGB);
    EXPECT_EQ(fScreen.At(20, 5), kWhiteRGB);
}

TEST_F(KIconCacheIconTest, ConstructorRefusesWhatItCannotHold) {
    struct Case {
        int16_t cellWidth, cellHeight, cells, maxCells;
    };
    // In the second case a column holds 32767 / 32 = 1023 cells, so 2000 cells need two columns
    // and 2 * 20000 = 40000 pixels of width. The last two have no width and no cells.
    const Case kCases[] = {
        {32, 32, 10, 5},        // maximum below the cell count
        {20000, 32, 10, 2000},  // a second column would pass 32767
        {0, 32, 10, 10},
        {32, 32, 0, 10},
    };
    for (const Case& c : kCases) {
        const auto failure = CatchRaisedFailure([&] { KIconCache cache(0, c.cellWidth, c.cellHeight, c.cells, c.maxCells, false); });
        ASSERT_TRUE(failure.has_value()) << c.cellWidth << " " << c.cells << " " << c.maxCells;
        EXPECT_EQ(failure->Number(), -1);
    }
}

TEST(KIconCacheHeadless, APlatformThatMakesNoPixelMapsFailsTheConstructorInsteadOfCrashing) {
    // Made without the fixture, whose platform does supply pixel maps. The test asks for a failure
    // with some number other than 0, not for a particular one.
    THeadlessPlatform platform("/nowhere/tessera"); // the plain headless platform makes none
    const auto failure = CatchRaisedFailure([] { KIconCache cache(0, 32, 32, 4, 8, false); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->Number(), 0);
}

TEST_F(KIconCacheIconTest, DrawingPlacesTheCellInTheRectangle) {
    struct Case {
        Rect16 rect;
        bool scale;
        const char* call;
    };
    // The log gives the depth, the source and then the target. A rectangle 10 high and 15 wide
    // cuts the source to that size. With `scale` set, a larger one centres the cell without
    // stretching it: (100 - 32) / 2 = 34, so it runs from 34 to 66.
    const Case kCases[] = {
        {{10, 10, 20, 25}, false, "DrawPixMap 32 0 0 10 15 10 10 20 25"},     // cut to the rectangle
        {{0, 0, 100, 100}, false, "DrawPixMap 32 0 0 32 32 0 0 32 32"},       // at the top-left
        {{0, 0, 100, 100}, true, "DrawPixMap 32 0 0 32 32 34 34 66 66"},      // centred
        {{10, 10, 10, 30}, false, ""},                                       // empty: nothing
    };
    KIconCache cache(0, 32, 32, 8, 8, false);
    for (const Case& c : kCases) {
        // Without this the empty rectangle, which draws nothing, would be compared with the
        // previous case's call.
        fScreen.Port().ClearCalls();
        cache.DrawIcon(fScreen.Port(), c.rect, 128, c.scale);
        EXPECT_EQ(fScreen.Port().Calls().empty() ? "" : fScreen.Port().Calls().back(), c.call) << RectText(c.rect);
    }
}

TEST_F(KIconCacheTest, DrawingAtAPointUsesTheIconsSize) {
    icon_test::ColorIcon icon;
    icon.bounds = {0, 0, 3, 4};
    icon.pixels = std::vector<uint8_t>(24, 1);
    TResourceChain chain({{'cicn', 301, icon.Build()}});
    KIconCache cache(0, 32, 32, 8, 8, false);
    cache.DrawIconAt(fScreen.Port(), {7, 9}, 301);
    // The point is horizontal first: left 7 and top 9, plus the icon's width of 4 and height of 3,
    // give right 11 and bottom 12.
    EXPECT_EQ(fScreen.Port().Calls().back(), "DrawPixMap 32 0 0 3 4 9 7 12 11");
    int16_t width = 0, height = 0;
    cache.GetIconSize(301, width, height);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);
}

TEST_F(KIconCacheIconTest, RunningOutOfMemoryFillsTheRectangleWithTheFaceColour) {
    KIconCache cache(0, 32, 32, 1, 4, false);
    const int32_t quarter = cache.LoadIcon(128, kIconNormal);
    // The limit is what one 32 x 32 cell takes at 4 bytes a pixel, 4096 bytes, so a strip with
    // more cells is refused.
    fPlatform.SetMaxPixMapBytes(32 * 32 * 4); // the strip cannot grow
    fScreen.Port().ClearCalls();
    // Lack of memory does not reach the caller of DrawIcon: the target rectangle is filled
    // instead. The numbers logged below are kFace in decimal.
    EXPECT_NO_FAILURE(cache.DrawIcon(fScreen.Port(), {1, 2, 3, 4}, 129, false));
    EXPECT_EQ(fScreen.Port().Calls(), std::vector<std::string>{"FillRectRGB 1 2 3 4 4369 8738 13107"});
    // The strip and its icon are still there.
    cache.DrawIcon(fScreen.Port(), {0, 0, 32, 32}, quarter, false);
    EXPECT_EQ(fScreen.At(5, 5), kBlackRGB);
    EXPECT_EQ(cache.CountCells(), 1);
}

TEST_F(KIconCacheIconTest, MissingIconsFail) {
    KIconCache cache(0, 32, 32, 8, 8, false);
    // A missing icon does raise from DrawIcon, unlike a lack of memory. GetIconSize reports it
    // with a different number from loading and drawing.
    EXPECT_FAILURE(cache.DrawIcon(fScreen.Port(), {0, 0, 32, 32}, 999, false), -1);
    EXPECT_FAILURE(cache.LoadIcon(999, kIconNormal), -1);
    int16_t width = 0, height = 0;
    EXPECT_FAILURE(cache.GetIconSize(999, width, height), -5);
    // Variants are single bits, and 3 would be the normal and pressed looks together; drawing
    // needs exactly one.
    EXPECT_FAILURE(cache.DrawIconVariant(fScreen.Port(), {0, 0, 32, 32}, 128, 3, false), -1); // two looks at once
    // Nothing of the failed loads stays: the next icon still takes the first cell.
    cache.DrawIcon(fScreen.Port(), {0, 0, 32, 32}, 128, false);
    EXPECT_EQ(fScreen.LastSource(), "0 0 32 32");
}

TEST_F(KIconCacheIconTest, AKeyOfAnotherOpenFileLoadsFromThatFile) {
    const std::string path = WriteTempFile(BuildResourceFile({{'ICON', 130, IconBits([](int32_t, int32_t y) { return y >= 16; })}}),
                                           "iconcache-other.DTA");
    KResourceFile* other = OpenResourceFile(path.c_str());
    ASSERT_NE(other, nullptr);
    // With equal numbers the key built below could not tell the two files apart.
    ASSERT_NE(other->GetFileNumber(), fChain.File()->GetFileNumber());
    {
        // The block destroys the cache before the file it loaded from is closed.
        KIconCache cache(0, 32, 32, 8, 8, false);
        const int32_t key = int32_t(uint32_t(uint16_t(other->GetFileNumber())) << 16 | 130);
        // The key already names its file, so LoadIcon gives it back unchanged.
        EXPECT_EQ(cache.LoadIcon(key, kIconNormal), key);
        cache.DrawIcon(fScreen.Port(), {0, 0, 32, 32}, key, false);
        EXPECT_EQ(fScreen.At(5, 5), kWhiteRGB);
        EXPECT_EQ(fScreen.At(5, 20), kBlackRGB);
        EXPECT_FAILURE(cache.LoadIcon(130, kIconNormal), -1); // the current chain has no icon 130
    }
    CloseResourceFile(other);
    std::remove(path.c_str());
}

TEST_F(KIconCacheTest, PicturesComeFirstWhenPreferred) {
    using namespace picture_test;
    Image image;
    image.rowBytes = 8;
    image.bounds = {0, 0, 2, 8};
    image.rows = Join({PackedRow(8, Bytes{0xF9, 0x01}), PackedRow(8, Bytes{0xF9, 0x01})});
    TResourceChain chain({{'PICT', 200, PictureWith({0, 0, 2, 8}, image)}, kQuarterIcon,
                          {'ICON', 200, IconBits([](int32_t, int32_t) { return false; })}});
    for (bool prefer : {false, true}) {
        // A new cache for each setting, with the preference set before the icon is first asked
        // for, keeps one run from affecting the other.
        KIconCache cache(0, 32, 32, 8, 8, false);
        cache.SetPreferPicture(prefer);
        int16_t width = 0, height = 0;
        // The picture and the icon share the id 200 but differ in size, 8 x 2 against 32 x 32, so
        // the size alone shows which was chosen.
        cache.GetIconSize(200, width, height);
        EXPECT_EQ(width, prefer ? 8 : 32) << prefer;
        EXPECT_EQ(height, prefer ? 2 : 32) << prefer;
    }
}

} // namespace

}  // namespace KIconCacheTestFile
