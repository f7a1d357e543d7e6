// Tests of the image map: where a UV point falls, colour and value samples at every depth, the
// copies users get, the grey copy, the stored form, counting and the extension interface.
#include "shading/TImageMap.h"

#include "components/TParamBlock.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/CoThreads.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "foundation/tests/support/WorkCoThread.h"
#include "scene/SceneFileVersion.h"
#include "imaging/PlugInCalls.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/TTileStore.h"
#include "scene/TSharedObjectRegistry.h"
#include "shading/TMovieMap.h"
#include "shading/tests/MapTestSupport.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace TImageMapTestFile {

#if defined(__SANITIZE_ADDRESS__) && TESSERA_MALLOC_BLOCKS
// The sanitizer run-time's allocation hooks (see its allocator interface). In builds that hand
// every block of the program's allocator to malloc, they see every allocation the program makes.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#define TESSERA_COUNTS_ALLOCATIONS 1
#endif

namespace {

using namespace map_test;
using shading_test::FileVersionScope;

#if TESSERA_COUNTS_ALLOCATIONS
// The hooks stay installed and see the allocations of every thread. This flag limits the count to
// the lifetime of an AllocationCounter; both variables are atomic because a hook may run on any
// thread.
std::atomic<bool> gCountingAllocations{false};
std::atomic<int64_t> gAllocations{0};

/// Counts the allocations made while it lives.
class AllocationCounter {
public:
    AllocationCounter() {
        // A static local runs its initialiser once, so further counters reuse the installed hooks
        // instead of adding a second pair that would count each allocation twice.
        static const int installed = __sanitizer_install_malloc_and_free_hooks(
            [](const volatile void*, size_t) {
                if (gCountingAllocations.load(std::memory_order_relaxed)) ++gAllocations;
            },
            [](const volatile void*) {});
        (void)installed;
        // Reset before counting is switched on, so the count starts at zero. The state is global:
        // a second counter living at the same time would reset the first one's count.
        gAllocations = 0;
        gCountingAllocations = true;
    }
    ~AllocationCounter() { gCountingAllocations = false; }
    int64_t Count() const { return gAllocations.load(); }
};
#endif

class TImageMapTest : public MapTest {};

// The stored text of an object under `key`. Comparing two such texts compares everything the
// objects store in one step.
std::string Block(TTokenObject& object, OSType key) {
    return Written([&](TStream& out) { object.WriteBlock(out, key); });
}

// Where points fall -----------------------------------------------------------------------------------

TEST_F(TImageMapTest, PointsFallOnTheirPixels) {
    struct Case {
        const char* name;
        std::function<void(TTextureMapParams&)> setup;
        // A UVRect lists top, left, bottom, right. In "placement inside larger bounds" the
        // placement is half a unit wide and high, so 0.3 lies at 0.6 of it: column 2 of 4 and row
        // 1 of 2.
        UVRect placement, bounds;
        Vector2 point;
        int32_t x, y;
    };
    const auto none = [](TTextureMapParams&) {};
    // Two repetitions make each copy half a unit wide, and the seam mirrors the second. At u = 0.6
    // the point is 0.2 into the second copy, mirrored to 0.8, which is column 3; without the seam
    // it stays at 0.2, column 0.
    const auto seamTwice = [](TTextureMapParams& p) {
        p.SetTiled(true);
        p.SetSeam(true);
        p.SetRepeatAcross(2);
    };
    // A 4 × 2 image over the unit square: columns a quarter wide, rows half high.
    const Case cases[] = {
        {"inside", none, kUnit, kUnit, {0.30f, 0.70f}, 1, 1},
        {"left of the placement", none, kUnit, kUnit, {-0.5f, 0.2f}, 0, 0},
        {"above the placement", none, kUnit, kUnit, {0.6f, -3.0f}, 2, 0},
        {"beyond the right edge", none, kUnit, kUnit, {1.5f, 0.2f}, 3, 0},
        {"on the far corner", none, kUnit, kUnit, {1.0f, 1.0f}, 3, 1},
        {"flipped across", [](TTextureMapParams& p) { p.SetFlipHorizontal(true); }, kUnit, kUnit, {0.1f, 0.2f}, 3, 0},
        {"flipped down", [](TTextureMapParams& p) { p.SetFlipVertical(true); }, kUnit, kUnit, {0.1f, 0.2f}, 0, 1},
        {"half turn", [](TTextureMapParams& p) { p.SetRotation(2); }, kUnit, kUnit, {0.1f, 0.2f}, 3, 1},
        {"both flips",
         [](TTextureMapParams& p) {
             p.SetFlipHorizontal(true);
             p.SetFlipVertical(true);
         },
         kUnit, kUnit, {0.1f, 0.2f}, 3, 1},
        // A quarter turn reads u from v: the scale factors swap too.
        {"quarter turn", [](TTextureMapParams& p) { p.SetRotation(1); }, kUnit, kUnit, {0.1f, 0.2f}, 0, 1},
        {"three quarter turns", [](TTextureMapParams& p) { p.SetRotation(3); }, kUnit, kUnit, {0.1f, 0.2f}, 3, 0},
        {"first repetition", seamTwice, kUnit, kUnit, {0.1f, 0.2f}, 0, 0},
        {"second repetition mirrored", seamTwice, kUnit, kUnit, {0.6f, 0.2f}, 3, 0},
        {"second repetition mirrored, next pixel", seamTwice, kUnit, kUnit, {0.7f, 0.2f}, 2, 0},
        {"second repetition without seam",
         [](TTextureMapParams& p) {
             p.SetTiled(true);
             p.SetRepeatAcross(2);
         },
         kUnit, kUnit, {0.6f, 0.2f}, 0, 0},
        {"placement inside larger bounds", none, {0, 0, 0.5f, 0.5f}, kUnit, {0.3f, 0.3f}, 2, 1},
        // Bounds that start right of the placement wrap what lies beyond their right edge.
        {"beyond bounds that start inside", none, {0, 0, 1, 4}, {0, 1, 1, 2}, {2.5f, 0.2f}, 0, 0},
    };
    // For the point (0.1, 0.2), a quarter turn takes the column from v = 0.2 (column 0) and the
    // row from 1 - u = 0.9 (row 1). Three quarter turns take the column from 1 - v = 0.8 (column
    // 3) and the row from u = 0.1 (row 0).
    for (const Case& c : cases) {
        // A new map for each case, as the setup changes the map's parameters and would carry over
        // to the next one.
        TImageMap map;
        MakeRGBMap(map);
        c.setup(*map.GetActiveParams());
        TMapPixel pixel;
        ASSERT_TRUE(map.MapUV(c.placement, c.bounds, c.point, pixel)) << c.name;
        EXPECT_EQ(c.x, pixel.x) << c.name;
        EXPECT_EQ(c.y, pixel.y) << c.name;
    }
}

TEST_F(TImageMapTest, PlacementsWithoutAreaAndPointsThatAreNoNumbersFindNoPixel) {
    struct Case {
        const char* name;
        UVRect placement;
        Vector2 point;
    };
    // Converting a value that is no number to an integer is undefined in C++, so such a point has
    // to be refused before a pixel index is formed.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{"no width", {0, 0.5f, 1, 0.5f}, {0.5f, 0.5f}},
                          {"no height", {0.5f, 0, 0.5f, 1}, {0.5f, 0.5f}},
                          {"no area at all", {0, 0, 0, 0}, {0, 0}},
                          {"a point that is no number", kUnit, {nan, 0.5f}}};
    for (const Case& c : cases) {
        TImageMap map;
        MakeRGBMap(map);
        TMapPixel pixel;
        EXPECT_FALSE(map.MapUV(c.placement, kUnit, c.point, pixel)) << c.name;
        // The colour and the value start with marks that must survive: a caller may rely on its
        // own default when nothing is found.
        TColor color(1);
        EXPECT_FALSE(map.SampleTextureMap(c.placement, kUnit, c.point, color, nullptr)) << c.name;
        EXPECT_EQ(TColor(1), color) << c.name << ": nothing written";
        float value = 7;
        TPixelAccessor accessor(map);
        EXPECT_FALSE(map.SampleValue(c.placement, kUnit, c.point, value, accessor, nullptr, MapPoint::Yes)) << c.name;
        EXPECT_EQ(7, value) << c.name;
    }
}

TEST_F(TImageMapTest, FarPointsStayInsideTheImageWhenTiled) {
    TImageMap map;
    MakeRGBMap(map);
    TTextureMapParams& params = *map.GetActiveParams();
    params.SetTiled(true);
    params.SetRepeatAcross(30000);
    params.SetRepeatDown(30000);
    TMapPixel pixel;
    // Dividing 1e30 by a placement of 1e-30 gives 1e60, far beyond the range of a float (about
    // 3.4e38). The pixel must stay inside the 4 × 2 image even so.
    ASSERT_TRUE(map.MapUV({0, 0, 1e-30f, 1e-30f}, {0, 0, 1e30f, 1e30f}, {1e30f, 1e30f}, pixel));
    EXPECT_GE(pixel.x, 0);
    EXPECT_LT(pixel.x, 4);
    EXPECT_GE(pixel.y, 0);
    EXPECT_LT(pixel.y, 2);
}

// Colour samples ------------------------------------------------------------------------------------------

TEST_F(TImageMapTest, InterpolationWeighsTheFourNeighboursExceptPastTheLastColumnAndRow) {
    struct Case {
        const char* name;
        Vector2 point;
        RGB8 expected;
    };
    // Pixel centres lie at (x + 0.5) / 4, (y + 0.5) / 2; the fractions count from the pixel's
    // left and top edge.
    const Case cases[] = {
        {"on a corner", {0.25f, 0.5f}, {RedOfColumn(1), GreenOfRow(1), 0}},
        {"half way across", {0.125f, 0.0f}, {(RedOfColumn(0) + RedOfColumn(1)) / 2, GreenOfRow(0), 0}},
        {"half way down", {0.0f, 0.25f}, {RedOfColumn(0), (GreenOfRow(0) + GreenOfRow(1)) / 2, 0}},
        {"last column: nothing from the right", {0.875f, 0.0f}, {RedOfColumn(3), GreenOfRow(0), 0}},
        {"last row: nothing from below", {0.0f, 0.75f}, {RedOfColumn(0), GreenOfRow(1), 0}},
    };
    // At u = 0.125 the point lies 0.125 × 4 = 0.5 into column 0, so columns 0 and 1 count half
    // each. At u = 0.875 it lies 0.5 into column 3, which has no right neighbour and counts alone.
    for (const Case& c : cases) {
        TImageMap map;
        MakeRGBMap(map);
        TColor color;
        ASSERT_TRUE(map.SampleTextureMap(kUnit, kUnit, c.point, color, nullptr)) << c.name;
        EXPECT_EQ(c.expected, ToRGB8(color)) << c.name;
        // Second round without interpolation: the sample must be exactly the pixel that MapUV
        // names. Both calls get the same record, otherwise they could speak of different pixels.
        TTextureMapParams exact;
        exact.SetInterpolate(false);
        TMapPixel pixel;
        ASSERT_TRUE(map.MapUV(kUnit, kUnit, c.point, pixel, &exact));
        ASSERT_TRUE(map.SampleTextureMap(kUnit, kUnit, c.point, color, &exact)) << c.name;
        EXPECT_EQ((RGB8{RedOfColumn(pixel.x), GreenOfRow(pixel.y), 0}), ToRGB8(color)) << c.name;
    }
}

TEST_F(TImageMapTest, InterpolationReadsItsNeighboursAcrossTileEdges) {
    // 4 × 4 tiles of 32-bit pixels: every sample near a tile's edge takes neighbours from the
    // tiles right of it and below it.
    TTileStore store(nullptr, TString255(), 64, 64, 64);
    TImageMap map;
    map.AllocateMap(10, 7, 32, 1, &store);
    // The test depends on this size: with larger tiles fewer samples, or none, would cross an
    // edge. At 4 pixels the 10 × 7 image takes three tiles across and two down, the last ones only
    // partly used.
    ASSERT_EQ(4, map.GetTileWidth());
    const auto pixel = [](int32_t x, int32_t y) {
        // The largest components are 185, 187 and 162, so none spills into the next byte. Blue
        // depends on x and y together, so a neighbour taken from the wrong corner changes the
        // result.
        return uint32_t(20 * x + 5) << 16 | uint32_t(30 * y + 7) << 8 | uint32_t(x * y * 3);
    };
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 10; ++x) SetPixel(map, x, y, pixel(x, y));
    const auto component = [](uint32_t p, int k) { return static_cast<float>(p >> (16 - 8 * k) & 0xFF); };
    // The odd steps make the samples fall at many different fractions of a pixel instead of
    // repeating a few.
    for (float u = 0.01f; u < 1.0f; u += 0.0731f) {
        for (float v = 0.02f; v < 1.0f; v += 0.0917f) {
            TMapPixel at;
            // Uses the map's own record because SampleTextureMap does the same when it is given
            // none.
            ASSERT_TRUE(map.MapUV(kUnit, kUnit, {u, v}, at, &map.GetOwnParams()));
            // In the last column (9) and the last row (6) the fraction is dropped, so the missing
            // neighbour has no weight. The limited x1 and y1 then only keep the pixel formula
            // inside the image.
            const float fx = at.x < 9 ? at.fx : 0.0f, fy = at.y < 6 ? at.fy : 0.0f;
            const int32_t x1 = std::min(at.x + 1, 9), y1 = std::min(at.y + 1, 6);
            // The weighted sum is cut to an integer, not rounded, and the comparison is exact, so
            // the sampler must cut in the same way.
            int32_t expected[3];
            for (int k = 0; k < 3; ++k)
                expected[k] = static_cast<int32_t>((1 - fx) * (1 - fy) * component(pixel(at.x, at.y), k) +
                                                   fx * (1 - fy) * component(pixel(x1, at.y), k) +
                                                   (1 - fx) * fy * component(pixel(at.x, y1), k) +
                                                   fx * fy * component(pixel(x1, y1), k));
            TColor color;
            ASSERT_TRUE(map.SampleTextureMap(kUnit, kUnit, {u, v}, color, nullptr));
            EXPECT_EQ((RGB8{expected[0], expected[1], expected[2]}), ToRGB8(color)) << u << ", " << v;
        }
    }
}

TEST_F(TImageMapTest, EveryDepthSamplesItsColour) {
    struct Case {
        const char* name;
        int16_t depth;
        // Depths below 8 keep their pixel in the top bits of the byte: 0x40 at 2 bits is entry 1
        // of 0 to 3, a third of the way to white, hence 85.
        uint32_t pixel; // pixel form
        bool invert;
        float brightness;
        // Components are limited to 0 to 255 after brightness: 200 at brightness 2 would be 400
        // and becomes 255. A 16-bit pixel has 5 bits for each component, so 31 becomes 255, 16
        // becomes 132 and 1 becomes 8.
        RGB8 expected;
    };
    const Case cases[] = {
        {"32 bits", 32, 0x00C86432, false, 1.0f, {200, 100, 50}},
        {"32 bits inverted", 32, 0x00C86432, true, 1.0f, {55, 155, 205}},
        {"32 bits at brightness 2 are limited", 32, 0x00C86432, false, 2.0f, {255, 200, 100}},
        {"white inverted is black", 32, 0x00FFFFFF, true, 1.0f, {0, 0, 0}},
        {"a negative brightness gives black", 32, 0x00FFFFFF, false, -1.0f, {0, 0, 0}},
        {"16 bits widen their fields", 16, 31u << 10 | 16u << 5 | 1u, false, 1.0f, {255, 132, 8}},
        {"8 bits through the grey ramp", 8, 200, false, 1.0f, {200, 200, 200}},
        {"8-bit grey 200 at brightness 2", 8, 200, false, 2.0f, {255, 255, 255}},
        {"4 bits through their table", 4, 0xF0, false, 1.0f, {255, 255, 255}},
        {"2 bits through their table", 2, 0x40, false, 1.0f, {85, 85, 85}},
        {"a set bit is black", 1, 0x80, false, 1.0f, {0, 0, 0}},
        {"a clear bit is white", 1, 0x00, false, 1.0f, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        TImageMap map;
        map.AllocateMap(4, 2, c.depth);
        // The point (0.6, 0.7) used below falls on this pixel: 0.6 × 4 = 2.4 is column 2 and 0.7 ×
        // 2 = 1.4 is row 1.
        SetPixel(map, 2, 1, c.pixel);
        TTextureMapParams params;
        // With interpolation the neighbours, which are not set here, would mix into the result.
        params.SetInterpolate(false);
        params.SetInvert(c.invert);
        params.SetBrightness(c.brightness);
        TColor color;
        ASSERT_TRUE(map.SampleTextureMap(kUnit, kUnit, {0.6f, 0.7f}, color, &params)) << c.name;
        EXPECT_EQ(c.expected, ToRGB8(color)) << c.name;
    }
}

// The two entry points choose differently when no record is passed: SampleTextureMap takes the
// map's own record, MapUV the active one. At u = 0.1 the own record finds column 0, while the
// flipped one finds column 3 from 1 - 0.1 = 0.9.
TEST_F(TImageMapTest, SamplesUseTheirRecordAndLeaveTheActiveOneAlone) {
    TImageMap map;
    MakeRGBMap(map);
    TTextureMapParams flipped;
    flipped.SetFlipHorizontal(true);
    flipped.SetInterpolate(false);
    map.GetOwnParams().SetInterpolate(false);
    map.SetActiveParams(&flipped);
    TColor color;
    ASSERT_TRUE(map.SampleTextureMap(kUnit, kUnit, {0.1f, 0.1f}, color, nullptr));
    EXPECT_EQ(RedOfColumn(0), ToRGB8(color).red) << "without a record the map's own one samples";
    ASSERT_TRUE(map.SampleTextureMap(kUnit, kUnit, {0.1f, 0.1f}, color, &flipped));
    EXPECT_EQ(RedOfColumn(3), ToRGB8(color).red);
    EXPECT_EQ(&flipped, map.GetActiveParams());
    TMapPixel pixel;
    ASSERT_TRUE(map.MapUV(kUnit, kUnit, {0.1f, 0.1f}, pixel));
    EXPECT_EQ(3, pixel.x) << "MapUV by itself uses the active record";
    // Null does not leave the map without a record; it makes the map's own one active again.
    map.SetActiveParams(nullptr);
    EXPECT_EQ(&map.GetOwnParams(), map.GetActiveParams());
}

// Sampling an empty map is allowed. It answers false and leaves the caller's colour as it was.
TEST_F(TImageMapTest, AMapWithoutPixelsFindsNothing) {
    TImageMap map;
    TColor color(2);
    EXPECT_FALSE(map.SampleTextureMap(kUnit, kUnit, {0.5f, 0.5f}, color, nullptr));
    EXPECT_EQ(TColor(2), color);
}

TEST_F(TImageMapTest, SamplesAfterTheFirstAllocateNothing) {
#if TESSERA_COUNTS_ALLOCATIONS
    TImageMap map;
    MakeRGBMap(map, 64, 32);
    TTextureMapParams exact;
    exact.SetInterpolate(false);
    TTextureMapParams tiled;
    tiled.SetTiled(true);
    tiled.SetSeam(true);
    tiled.SetRepeatAcross(3);
    const UVRect placement = {0.1f, 0.2f, 0.9f, 0.7f};
    // Takes the ways to a sample in turn: the own record, no interpolation, tiled with the seam,
    // and a value through an accessor. The index runs over a 100 × 100 grid, so i = 9999 is the
    // far corner; the placement is smaller than the unit square, so some points fall outside it.
    auto sample = [&](int i) {
        const Vector2 point{float(i % 100) / 99.0f, float(i / 100) / 99.0f};
        TColor color;
        map.SampleTextureMap(placement, kUnit, point, color, nullptr);
        map.SampleTextureMap(placement, kUnit, point, color, &exact);
        map.SampleTextureMap(placement, kUnit, point, color, &tiled, Sampling::Exact);
        TPixelAccessor accessor(map);
        float value;
        map.SampleValue(placement, kUnit, point, value, accessor, &tiled, MapPoint::Yes);
    };
    // One sample runs before counting starts, since the first may still set things up for the
    // later ones.
    sample(0);
    AllocationCounter counter;
    for (int i = 0; i < 10000; ++i) sample(i);
    EXPECT_EQ(0, counter.Count());
#else
    GTEST_SKIP() << "allocations are counted in sanitizer builds that hand every block to malloc";
#endif
}

// Value samples -------------------------------------------------------------------------------------------

TEST_F(TImageMapTest, ValuesAreOneMinusLuminanceOrTheBit) {
    struct Case {
        const char* name;
        int16_t depth;
        uint32_t pixel;
        bool invert;
        float brightness;
        // White does not come to exactly 0: its luminance is 65280 / 65536, so the value is about
        // 0.0039. Green has half the weight, 2 × 65535 / 4 cut to 32767, which leaves a value just
        // above 0.5. A 1-bit image takes the bit itself instead of a luminance.
        float expected;
    };
    const Case cases[] = {
        {"white 8-bit pixel", 8, 255, false, 1.0f, 1.0f - 65280.0f / 65536.0f},
        {"white 8-bit pixel inverted", 8, 255, true, 1.0f, 65280.0f / 65536.0f},
        {"black 8-bit pixel", 8, 0, false, 1.0f, 1.0f},
        {"32-bit green weighs half", 32, 0x0000FF00, false, 1.0f, 1.0f - (2 * 65535 / 4) / 65536.0f},
        {"brightness scales", 8, 0, false, 0.5f, 0.5f},
        {"a set bit is 1", 1, 0x80, false, 1.0f, 1.0f},
        {"a clear bit is 0", 1, 0x00, false, 1.0f, 0.0f},
        {"a set bit inverted is 0", 1, 0x80, true, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        TImageMap map;
        map.AllocateMap(4, 2, c.depth);
        // The point (0.3, 0.2) falls here: 0.3 × 4 = 1.2 is column 1 and 0.2 × 2 = 0.4 is row 0.
        // The accessor is moved to the same pixel for the second reading.
        SetPixel(map, 1, 0, c.pixel);
        TTextureMapParams params;
        params.SetInvert(c.invert);
        params.SetBrightness(c.brightness);
        TPixelAccessor accessor(map);
        float value = -1;
        ASSERT_TRUE(map.SampleValue(kUnit, kUnit, {0.3f, 0.2f}, value, accessor, &params, MapPoint::Yes)) << c.name;
        EXPECT_FLOAT_EQ(c.expected, value) << c.name;
        // Without mapping, the value is read where the accessor stands.
        accessor.MoveToForReading(1, 0);
        float again = -1;
        // Empty rectangles and an empty point will do, because with MapPoint::No only the
        // accessor's position counts.
        ASSERT_TRUE(map.SampleValue({}, {}, {}, again, accessor, &params, MapPoint::No)) << c.name;
        EXPECT_FLOAT_EQ(value, again) << c.name;
    }
}

TEST_F(TImageMapTest, AnAccessorOutsideTheImageFindsNoValue) {
    TImageMap map;
    MakeRGBMap(map);
    TPixelAccessor accessor(map);
    // Columns run from 0 to 3, so this is one past the right edge. The sample must check the
    // position itself, as MapPoint::No skips the mapping that keeps points inside.
    accessor.MoveToForReading(4, 0);
    float value = 3;
    EXPECT_FALSE(map.SampleValue(kUnit, kUnit, {}, value, accessor, nullptr, MapPoint::No));
    EXPECT_EQ(3, value);
}

// Copies and grey -----------------------------------------------------------------------------------------

TEST_F(TImageMapTest, UsersGetCopiesOfTheSameKindAndContent) {
    for (bool movie : {false, true}) {
        TImageMap* map = movie ? new TMovieMap : new TImageMap;
        MakeRGBMap(*map);
        // Settings other than the defaults, so that the comparison of the stored blocks would
        // notice a copy that lost them.
        map->GetOwnParams().SetRotation(2);
        map->SetStorage(TImageMap::kStoreReference, TString255("/textures/wood.bmp"));
        // Their addresses serve only as two different user keys; the values are never read.
        int a = 0, b = 0;
        map->AddUser(&a);
        map->AddUser(&b);
        // With two users the map must not be changed under either of them, so a copy is handed
        // out. It starts without users, and the one who asked for it has to be added.
        auto* copy = static_cast<TImageMap*>(map->GetExclusive());
        ASSERT_NE(copy, map);
        EXPECT_EQ(map->GetKind(), copy->GetKind());
        EXPECT_EQ(Block(*map, 'map '), Block(*copy, 'map '));
        EXPECT_EQ(0, copy->CountUsers());
        TColor original, copied;
        ASSERT_TRUE(map->SampleTextureMap(kUnit, kUnit, {0.6f, 0.2f}, original, nullptr));
        ASSERT_TRUE(copy->SampleTextureMap(kUnit, kUnit, {0.6f, 0.2f}, copied, nullptr));
        EXPECT_EQ(original, copied);
        // Moves user `a` from the map to its copy. Each ReleaseUser below then removes a last
        // user, which deletes the object, so the test contains no delete for the maps it made with
        // new.
        copy->AddUser(&a);
        map->RemoveUser(&a);
        TSharedImage::ReleaseUser(copy, &a); // its last user deletes it
        EXPECT_EQ(map, map->GetExclusive()) << "a single user takes the map itself";
        TSharedImage::ReleaseUser(map, &b);
    }
}

TEST_F(TImageMapTest, GreyCopiesHoldInvertedLuminanceThroughTheGreyRamp) {
    TImageMap map;
    MakeRGBMap(map, 2, 1);
    // The result can be owned here only because the source is in colour. For a grey or a 1-bit
    // image the same call answers the image itself, and owning that too would delete it twice.
    std::unique_ptr<TImageMap> grey(map.MakeGreyCopy());
    ASSERT_NE(&map, grey.get());
    EXPECT_EQ(8, grey->GetDepth());
    EXPECT_TRUE(grey->IsGrey());
    EXPECT_EQ(grey.get(), grey->MakeGreyCopy()) << "a grey image is its own grey copy";
    TPixelAccessor accessor(*grey);
    for (int32_t x = 0; x < 2; ++x) {
        accessor.MoveToForReading(x, 0);
        // Multiplying by 257 widens 8 bits to 16, so 255 becomes 65535.
        const int32_t r = RedOfColumn(x) * 257, g = GreenOfRow(0) * 257;
        // Red counts once and green twice out of four, and blue is zero here; the shift by 10
        // divides by 4 and then drops to 8 bits. With red 200 and green 100 the sum is 102800,
        // which shifts to 100 and inverts to 155.
        EXPECT_EQ(((r + 2 * g) >> 10) ^ 255, accessor.GetPixel8()) << x;
    }
    TImageMap bits;
    bits.AllocateMap(4, 2, 1);
    EXPECT_EQ(&bits, bits.MakeGreyCopy());
    // A map without pixels has no depth to judge by, so the question itself is a failure and not a
    // plain "no".
    TImageMap empty;
    EXPECT_FAILURE(empty.IsGrey(), -1);
}

// Stored form ---------------------------------------------------------------------------------------------

TEST_F(TImageMapTest, PixelsOfEveryDepthComeBackFromTheStream) {
    for (int16_t version : {3, 4}) {
        for (int16_t depth : {1, 2, 4, 8, 16, 32}) {
            FileVersionScope scope(version);
            TImageMap map;
            // A width of 37 makes a row end in the middle of a byte at 1, 2 and 4 bits, where an
            // error in the row length would show.
            map.AllocateMap(37, 5, depth);
            if (depth == 8) map.SetGreyRamp();
            // The patterns stay within their fields: at 32 bits the largest components are 252,
            // 200 and 40. Small depths wrap the pattern to the depth and shift it to the top of
            // the byte, where SetPixel expects it.
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 37; ++x)
                    SetPixel(map, x, y,
                             depth == 32   ? uint32_t(x * 7) << 16 | uint32_t(y * 50) << 8 | uint32_t(x + y)
                             : depth == 16 ? uint32_t(x % 32) << 10 | uint32_t(y) << 5 | 3u
                                           : uint32_t(((x + 3 * y) % (1 << depth)) << (8 - depth)));
            // The text starts with the key and a space, "mptr ". ReadBlock begins at the brace, so
            // those five characters are cut off before reading.
            const std::string written = Block(map, 'mptr');
            TImageMap read;
            Reader in(written.substr(5));
            read.ReadBlock(*in);
            ASSERT_EQ(37, read.GetWidth()) << version << "/" << depth;
            EXPECT_EQ(depth, read.GetDepth());
            // Writing the map again and comparing the texts covers pixels, tables and parameters
            // together, so nothing is compared pixel by pixel.
            EXPECT_EQ(written, Block(read, 'mptr')) << version << "/" << depth;
            if (depth == 8) {
                EXPECT_TRUE(read.IsGrey()) << "the colour table is stored";
            }
        }
    }
}

TEST_F(TImageMapTest, DamagedStoredImagesFailWithTheirErrors) {
    struct Case {
        const char* name;
        const char* block;
        int16_t failure;
    };
    const Case cases[] = {
        {"depth between 17 and 31", "{ w 2 h 2 dpth 24 tdta { } }", -1},
        {"no width", "{ h 2 dpth 8 tdta { } }", -1},
        {"too many planes", "{ w 2 h 2 dpth 32 npln 40 tdta { } }", -1},
        {"a colour table of the wrong length", "{ dpth 8 ctab $00000004 abcd$ }", -39},
    };
    for (const Case& c : cases) {
        // Names the case in the message of a failed check, which the table's shared loop would
        // otherwise hide.
        SCOPED_TRACE(c.name);
        TImageMap map;
        Reader in(c.block);
        EXPECT_FAILURE(map.ReadBlock(*in), c.failure);
    }
}

TEST_F(TImageMapTest, AMissingReferencedFileLeavesTheMapEmptyAndTheReferenceAsItWasRead) {
    FileVersionScope scope(5);
    // Laid out exactly as the writer sets it, with the spaces and line ends, because the written
    // text is searched for this same string further down.
    const std::string block = " stor 1\r\n Apth \"/old/place/wood.bmp\"\r\n Rpth \"/no/such/folder/wood.bmp\"\r\n";
    TImageMap map;
    Reader in("{\r\n" + block + " DefM {\r\n  tile 1\r\n }\r\n}\r\n");
    map.ReadBlock(*in);
    // A file that cannot be found is no failure of the read: the map stays empty and the remaining
    // keys, here the parameters, are still taken.
    EXPECT_EQ(0, map.GetWidth());
    EXPECT_FALSE(map.IsReferenceLocated());
    EXPECT_EQ(TImageMap::kStoreReference, map.GetStorageKind());
    EXPECT_TRUE(map.GetOwnParams().IsTiled());
    const std::string written = Block(map, 'mptr');
    // Position 0 means that the reference comes first and unchanged. The paths must survive
    // saving, so that the file can still be found when it turns up again.
    EXPECT_EQ(0u, written.find("mptr {\r\n" + block)) << written;
    TColor color(3);
    EXPECT_FALSE(map.SampleTextureMap(kUnit, kUnit, {0.5f, 0.5f}, color, nullptr));
}

TEST_F(TImageMapTest, ParametersAreStoredAsDefaultsAndInlineForOldFiles) {
    for (int16_t version : {3, 4}) {
        FileVersionScope scope(version);
        TImageMap map;
        map.GetOwnParams().SetSeam(true);
        // Differs from the own record, so the text shows which of the two was written where.
        TTextureMapParams active;
        active.SetRotation(3);
        map.SetActiveParams(&active);
        const std::string written = Written([&](TStream& out) { map.WriteTokens(out); });
        EXPECT_NE(std::string::npos, written.find("DefM {")) << version;
        EXPECT_NE(std::string::npos, written.find(" seam 1")) << version;
        // Inside DefM the keys are indented by a space, so "rotc 3" directly after a line end can
        // only be the active record written inline. It must appear for version 3 and must be
        // absent for version 4.
        EXPECT_EQ(version <= 3, written.find("\r\nrotc 3") != std::string::npos) << version << written;
    }
    TImageMap read;
    Reader in("{ DefM { cnth 2 } rotc 1 tile 1 }");
    read.ReadBlock(*in);
    EXPECT_EQ(2, read.GetOwnParams().GetRepeatAcross());
    EXPECT_EQ(1, read.GetActiveParams()->GetRotation()) << "keys met directly go to the active record";
    EXPECT_TRUE(read.GetActiveParams()->IsTiled());
}

// Loading files ---------------------------------------------------------------------------------------------

/// The program's format plug-ins as the image module's, a scratch folder and the colour tables.
class TImageMapFileTest : public imaging_test::ImagingTest {
protected:
    // The resource file is opened and made current before the plug-in folder is scanned, and the
    // image module gets the list only once it is filled.
    void SetUp() override {
        ImagingTest::SetUp();
        InitAppContext(new KAppContext);
        fResources = OpenResourceFile(TESSERA_DTA_PATH);
        ASSERT_NE(nullptr, fResources);
        fScope.Switch(fResources);
        ScanPlugInFolder(fPlugIns, TESSERA_PLUGIN_FOLDER, kPlugInCreator, kFormatKind);
        SetImageFormatPlugIns(&fPlugIns);
    }
    // Undoes SetUp in reverse. The image module must let go of the list before it is freed, and
    // the former resource file must be current again before this one is closed.
    void TearDown() override {
        SetImageFormatPlugIns(nullptr);
        FreePlugInList(fPlugIns);
        fScope.Restore();
        CloseResourceFile(fResources);
        FreeAppContext();
        ImagingTest::TearDown();
    }

    /// A 4 × 2 BMP file written through the BMP plug-in from `MakeRGBMap`'s pixels.
    std::string WriteBmp(const char* name) {
        TImageMap picture;
        MakeRGBMap(picture);
        const std::string path = fFolderPath + name;
        // The format plug-in is looked up by the path, so the ending of `name` decides which one
        // writes the file.
        TPlugInRecord* bmp = FindFormatPlugIn(path.c_str());
        // gtest's ASSERT macros return without a value and cannot be used in a function that
        // returns a string, hence EXPECT followed by the test for null.
        EXPECT_NE(nullptr, bmp);
        if (bmp) WriteImageWithFormatPlugIn(bmp, picture, path.c_str(), TPlugInCallbacks{});
        return path;
    }

    // The image module holds the address of this list from SetUp to TearDown.
    TPointerList fPlugIns;
    KResourceFile* fResources = nullptr;
    KResourceFileScope fScope;
};

TEST_F(TImageMapFileTest, MapsLoadImageFilesThroughTheFormatPlugIns) {
    const std::string path = WriteBmp("wood.bmp");
    TImageMap map;
    ASSERT_TRUE(map.LoadFromFile(TString255(path.c_str())));
    EXPECT_EQ(4, map.GetWidth());
    EXPECT_EQ(2, map.GetHeight());
    TTextureMapParams exact;
    exact.SetInterpolate(false);
    TColor color;
    // The point falls on column 2 of the lower row. BMP files usually store their rows from the
    // bottom up, so a map loaded upside down would give the green of row 0 here.
    ASSERT_TRUE(map.SampleTextureMap(kUnit, kUnit, {0.6f, 0.7f}, color, &exact));
    EXPECT_EQ((RGB8{RedOfColumn(2), GreenOfRow(1), 0}), ToRGB8(color));
    TImageMap other;
    // Two ways to fail, a file that does not exist and an ending that no plug-in knows. Both
    // answer false and leave the map empty.
    EXPECT_FALSE(other.LoadFromFile(TString255((fFolderPath + "absent.bmp").c_str())));
    EXPECT_FALSE(other.LoadFromFile(TString255((fFolderPath + "wood.xyz").c_str()))) << "no plug-in reads it";
    EXPECT_EQ(0, other.GetWidth());
}

TEST_F(TImageMapFileTest, AReferenceIsLoadedWhenTheMapIsRead) {
    const std::string path = WriteBmp("stone.bmp");
    struct Case {
        const char* name;
        std::string relative, absolute;
    };
    // In each case just one of the two paths leads to the file, so the map can be filled only by
    // trying both.
    const Case cases[] = {{"found where it was", path, "/old/stone.bmp"},
                          {"found through its absolute path", "/moved/stone.bmp", path}};
    for (const Case& c : cases) {
        TImageMap map;
        Reader in("{ stor 1 Apth \"" + c.absolute + "\" Rpth \"" + c.relative + "\" }");
        map.ReadBlock(*in);
        EXPECT_TRUE(map.IsReferenceLocated()) << c.name;
        EXPECT_EQ(4, map.GetWidth()) << c.name;
        // The map keeps the path that worked. Saving then writes it as the absolute path, so in
        // the first case "/old/stone.bmp" is replaced by the place where the file was found.
        EXPECT_STREQ(path.c_str(), map.GetReferencePath().GetText()) << c.name;
        FileVersionScope version(4);
        const std::string written = Block(map, 'mptr');
        EXPECT_NE(std::string::npos, written.find("Apth \"" + path + "\"")) << written;
    }
}

// Counting ------------------------------------------------------------------------------------------------

TEST_F(TImageMapTest, CountingAddsTheMapsReadOffTheProgramThread) {
    SetImageMapCounting(true);
    EXPECT_FALSE(IsImageMapCounting()) << "the program thread does not switch counting";
    InitCoThreads();
    bool ended = false;
    // Counting works only off the program thread, so the maps are made inside a co-thread, between
    // switching it on and off there.
    auto body = [&] {
        SetImageMapCounting(true);
        TImageMap read;
        Reader in("{ w 3 h 2 dpth 32 tdta { } }");
        read.ReadBlock(*in);
        TImageMap allocated;
        allocated.AllocateMap(10, 1, 8);
        SetImageMapCounting(false);
        ended = true;
    };
    RunOnWorkCoThread(body);
    // Shows that the body ran to its end; without this a body that stopped early would look like a
    // wrong count.
    ASSERT_TRUE(ended);
    EXPECT_FALSE(IsImageMapCounting());
    // The map read adds 6 pixels of 4 bytes and the allocated one 10 pixels of 1 byte: 16 pixels
    // and 34 bytes. Both maps are gone by now, so the totals do not shrink when a map ends.
    EXPECT_EQ(3 * 2 + 10, GetCountedMapPixels());
    EXPECT_EQ(3 * 2 * 4 + 10, GetCountedMapBytes());
}

// Faces and makers ----------------------------------------------------------------------------------------

TEST_F(TImageMapTest, ExtensionInterfaceSamplesAndAnswersItsIds) {
    TImageMap map;
    MakeRGBMap(map);
    // Without interpolation the samples below are exact pixel colours that can be compared
    // directly.
    map.GetOwnParams().SetInterpolate(false);
    ITextureMap* face = map.GetExtensionInterface();
    EXPECT_EQ(face, map.GetExtensionInterface()) << "one object per map";
    void* object = nullptr;
    EXPECT_EQ(S_OK, face->QueryInterface(IID_TextureMap, &object));
    EXPECT_EQ(face, object);
    EXPECT_EQ(S_OK, face->QueryInterface(IID_IUnknown, &object));
    EXPECT_EQ(E_NOINTERFACE, face->QueryInterface(IID_IClassFactory, &object));
    // References are not counted: the object belongs to its map and lasts as long as the map does.
    // Releasing it does nothing, and it must not be used after the map has ended.
    EXPECT_EQ(0u, face->AddRef());
    EXPECT_EQ(0u, face->Release());
    TColor color;
    const Vector2 point{0.6f, 0.7f};
    // The sampling calls answer 1 for a colour found and 0 for none, not an HRESULT, for which 0
    // would mean success.
    EXPECT_EQ(1, face->SampleColor(&kUnit, &kUnit, &point, &color));
    EXPECT_EQ((RGB8{RedOfColumn(2), GreenOfRow(1), 0}), ToRGB8(color));
    EXPECT_EQ(0, face->Reserved());
    EXPECT_EQ(0, face->GetFrame());
    EXPECT_EQ(E_NOTIMPL, face->SetFrame(3));
    // A clone, unlike the map's own face, is counted and belongs to the caller; the Release below
    // brings it to zero. It carries over the setting without interpolation, and the flip turns u =
    // 0.6 into 0.4, which is column 1.
    ITextureMapParams* params = face->CloneParams();
    TTextureMapParams::FromInterface(params)->SetFlipHorizontal(true);
    EXPECT_EQ(1, face->SampleColorWithParams(&kUnit, &kUnit, &point, &color, params));
    EXPECT_EQ(RedOfColumn(1), ToRGB8(color).red);
    EXPECT_EQ(0u, params->Release());
    // A missing rectangle is answered with "nothing found" instead of being read through.
    EXPECT_EQ(0, face->SampleColor(nullptr, &kUnit, &point, &color));
}

TEST_F(TImageMapTest, MakerAnswersTheObjectOfEachMapType) {
    std::unique_ptr<TTokenObject> record(NewParamObject('minf'));
    std::unique_ptr<TTokenObject> image(NewParamObject('mptr'));
    std::unique_ptr<TTokenObject> movie(NewParamObject('mvtr'));
    EXPECT_NE(nullptr, dynamic_cast<TTextureMapParams*>(record.get()));
    // Compares the key and not the type, because a TMovieMap is a TImageMap too and would pass a
    // cast.
    EXPECT_EQ('IMAP', image->GetTokenKey());
    EXPECT_NE(nullptr, dynamic_cast<TMovieMap*>(movie.get()));
    EXPECT_EQ(nullptr, NewParamObject('long'));
    InstallParamObjectMaker();
    EXPECT_EQ(&NewParamObject, GetParamObjectMaker());
    // The maker is global, so it is taken out again to leave the other tests without it.
    SetParamObjectMaker(nullptr);
}

TEST_F(TImageMapTest, TheSharedObjectRegistryMakesBothMapKinds) {
    RegisterMapFactories();
    for (OSType kind : {'IMAP', 'MMAP'}) {
        std::unique_ptr<TTokenObject> made(GetSharedObjectRegistry().Create(kind));
        auto* map = dynamic_cast<TImageMap*>(made.get());
        ASSERT_NE(nullptr, map);
        // The cast above succeeds for both kinds, so only the kind shows that the right class was
        // made.
        EXPECT_EQ(kind, map->GetKind());
    }
}

} // namespace

}  // namespace TImageMapTestFile
