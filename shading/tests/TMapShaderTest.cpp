// Tests of the image-map and movie-map nodes: the sampling cases of a 4 × 2 map through a node,
// the node's map and record, equality and copies, the grey refresh, parameters by key, the movie
// node's frame and the stored forms of versions 3 and 4.
#include "shading/TMapShader.h"

#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "shading/TMovieMap.h"
#include "shading/TTextureMapParams.h"
#include "shading/tests/MapTestSupport.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace TMapShaderTestFile {

namespace {

using namespace map_test;
using namespace shading_test;

class TMapShaderTest : public MapTest {
protected:
    // The test movie's depth and bit rate settings are static and keep their value from one test
    // to the next, so they are set again before each test. 32 bits and 10 frames per second are
    // what the movie tests below count on.
    void SetUp() override {
        MapTest::SetUp();
        RegisterMapFactories();
        RegisterTestMovies();
        TTestMovie::sDepth = 32;
        TTestMovie::sRate = 10;
    }
    // As a fixture member it is built before SetUp runs and destroyed after the test body, so it
    // outlives the nodes that the tests hold in local variables.
    ShadingEnvironment fEnvironment;
};

/// A node of `id` holding a new 4 × 2 map made by `make` (the node is its only user).
template <class Node = TMapShader>
Node* NodeWithMap(OSType id, const std::function<void(TImageMap&)>& make) {
    // The id decides the class of the map: 'smov' needs a TMovieMap because a movie node refuses a
    // plain image map, and every other id gets a TImageMap. The map is filled before the node
    // takes it. The caller gets a node it must release, usually by putting it in a Held, and the
    // map goes with its last user.
    auto* node = NewNode<Node>(id);
    TImageMap* map = id == 'smov' ? new TMovieMap : new TImageMap;
    make(*map);
    node->SetMap(map);
    return node;
}

void RGBMap(TImageMap& map) {
    MakeRGBMap(map);
}

/// A 4 × 2 map of `depth` with `pixel` (pixel form) at (1, 0) and 0 elsewhere.
std::function<void(TImageMap&)> OnePixel(int16_t depth, uint32_t pixel) {
    // The depth and the pixel are captured by value because the returned function runs later, when
    // the parameters of OnePixel are gone.
    return [=](TImageMap& map) {
        // With the unit placement, the point (0.3, 0.2) used by the cases falls on this pixel: 0.3
        // × 4 = 1.2 gives column 1 and 0.2 × 2 = 0.4 gives row 0.
        map.AllocateMap(4, 2, depth);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 4; ++x) SetPixel(map, x, y, x == 1 && y == 0 ? pixel : 0);
    };
}

// The sampling cases ----------------------------------------------------------------------------------

TEST_F(TMapShaderTest, AFourByTwoMapPassesTheSamplingCases) {
    // One row is one sampling: how the map is made, how the node is set up, where the map is
    // placed, the point asked for, and what GetColor and GetValue must then answer.
    struct Case {
        const char* name;
        std::function<void(TImageMap&)> make;
        std::function<void(TMapShader&)> setup; // after flips off and interpolation off
        UVRect placement;
        Vector2 point;
        bool colour; ///< a colour is written
        RGB8 rgb;
        float f;     ///< the element's f afterwards
        float value; ///< NaN: no value answered
    };
    // NaN marks the rows where GetValue must answer false. It equals nothing, itself included, so
    // the loop below tests for it with isnan and not with a comparison.
    const float none = std::nanf("");
    const auto plain = [](TMapShader&) {};
    const auto column = [](int32_t x, int32_t y) { return RGB8{RedOfColumn(x), GreenOfRow(y), 0}; };
    // Multiplying by 257 widens a byte to 16 bits (255 × 257 = 65535). Red, green and blue then
    // weigh 1, 2 and 1 quarters in an integer division, and the result is turned round so that
    // dark pixels have high values: white gives 1 − 65535/65536, nearly 0, and black gives 1.
    const auto lum = [](const RGB8& c) { // the value of a 32-bit pixel
        return 1.0f - float((c.red * 257 + 2 * c.green * 257 + c.blue * 257) / 4) / 65536.0f;
    };
    // An 8-bit pixel p is worth 1 − 256p/65536. For 200 that is 1 − 51200/65536 = 0.21875, which
    // brightness 2 doubles to 0.4375, while the colour goes from 200 to 400 and is clamped to 255.
    // The value is therefore scaled by itself and not worked out from the brightened colour. The
    // last two rows expect f to be 0 after a sampling that found nothing.
    const Case cases[] = {
        {"left of the placement: column 0", RGBMap, plain, kUnit, {-0.3f, 0.2f}, true, column(0, 0), 1, lum(column(0, 0))},
        {"placement equal to the bounds, beyond the right edge: last column", RGBMap, plain, kUnit, {1.4f, 0.2f},
         true, column(3, 0), 1, lum(column(3, 0))},
        {"two repetitions with seam: the second mirrored", RGBMap,
         [](TMapShader& n) {
             // 0.7 × 2 = 1.4 lies 0.4 into the second repetition, which is column 1 of 4 (0.4 × 4
             // = 1.6). The seam mirrors that repetition, so column 4 − 1 − 1 = 2 is expected.
             n.GetParams().SetTiled(true);
             n.GetParams().SetSeam(true);
             n.GetParams().SetRepeatAcross(2);
         },
         kUnit, {0.7f, 0.2f}, true, column(4 - 1 - 1, 0), 1, lum(column(2, 0))},
        {"rotation 2", RGBMap, [](TMapShader& n) { n.GetParams().SetRotation(2); }, kUnit, {0.1f, 0.2f}, true,
         column(3, 1), 1, lum(column(3, 1))},
        {"both flips, as rotation 2", RGBMap,
         [](TMapShader& n) {
             // The point (0.1, 0.2) lies in column 0 and row 0. The two flips send it to column 3
             // and row 1, the same texel that a half turn reaches in the row before.
             n.GetParams().SetFlipHorizontal(true);
             n.GetParams().SetFlipVertical(true);
         },
         kUnit, {0.1f, 0.2f}, true, column(3, 1), 1, lum(column(3, 1))},
        {"brightness 2 on 200 gives 255", OnePixel(8, 200), [](TMapShader& n) { n.GetParams().SetBrightness(2); },
         kUnit, {0.3f, 0.2f}, true, {255, 255, 255}, 1, 2 * (1.0f - 51200.0f / 65536.0f)},
        {"invert turns white to black", OnePixel(32, 0xFFFFFF), [](TMapShader& n) { n.GetParams().SetInvert(true); },
         kUnit, {0.3f, 0.2f}, true, {0, 0, 0}, 1, 65535.0f / 65536.0f},
        {"the value of a white 8-bit pixel is about 0", OnePixel(8, 255), plain, kUnit, {0.3f, 0.2f}, true,
         {255, 255, 255}, 1, 1.0f - 65280.0f / 65536.0f},
        {"inverted about 1", OnePixel(8, 255), [](TMapShader& n) { n.GetParams().SetInvert(true); }, kUnit,
         {0.3f, 0.2f}, true, {0, 0, 0}, 1, 65280.0f / 65536.0f},
        {"a set bit samples black with value 1", OnePixel(1, 0x80), plain, kUnit, {0.3f, 0.2f}, true, {0, 0, 0}, 1,
         1.0f},
        {"with the key on, sampling is exact", RGBMap,
         [](TMapShader& n) {
             // 0.25 × 4 = 1.0 lies right on the border between columns 0 and 1. Interpolation is
             // switched on here on purpose: the key must override it, so the pure colour of column
             // 1 is expected and no mixture with a neighbour.
             n.SetTransparentKey(true);
             n.GetParams().SetInterpolate(true);
         },
         kUnit, {0.25f, 0.25f}, true, column(1, 0), 1, lum(column(1, 0))},
        {"with the key on, a white texel sets f to 0", OnePixel(32, 0xFFFFFF),
         [](TMapShader& n) { n.SetTransparentKey(true); }, kUnit, {0.3f, 0.2f}, true, {255, 255, 255}, 0,
         1.0f - 65535.0f / 65536.0f},
        {"a placement without width answers no data", RGBMap, plain, {0, 0.5f, 1, 0.5f}, {0.5f, 0.5f}, false, {},
         0, none},
        {"a placement without height answers no data", RGBMap, plain, {0.5f, 0, 0.5f, 1}, {0.5f, 0.5f}, false, {},
         0, none},
    };
    // Each row gets a node, a map and a call of its own, so no setting or coverage carries over to
    // the next row.
    for (const Case& c : cases) {
        Held<TMapShader> node(NodeWithMap('smap', c.make));
        // A new node flips vertically, so the flip and the interpolation are switched off first.
        // The row's own setup runs after this and can switch either on again.
        node->GetParams().SetFlipVertical(false);
        node->GetParams().SetInterpolate(false);
        c.setup(*node);
        Call call;
        call.point.u = c.point.x;
        call.point.v = c.point.y;
        call.element.mapBox = c.placement;
        // Colour 4 is a marker. When GetColor answers false, the same colour must still be there,
        // which the check on the RGB levels below relies on.
        TColor color(4);
        EXPECT_EQ(c.colour, node->GetColor(color, call.request, &call.element)) << c.name;
        EXPECT_EQ(c.colour ? c.rgb : ToRGB8(TColor(4)), ToRGB8(color)) << c.name;
        EXPECT_EQ(c.f, call.element.coverage) << c.name;
        // GetColor may have left the coverage at 0, as in the row with the white texel, so it goes
        // back to 1 before the value is asked for.
        call.element.coverage = 1;
        // No row expects −7, so finding it again afterwards shows that a failed GetValue left its
        // argument alone.
        float value = -7;
        EXPECT_EQ(!std::isnan(c.value), node->GetValue(value, call.request, &call.element)) << c.name;
        if (!std::isnan(c.value))
            EXPECT_NEAR(c.value, value, 1e-6f) << c.name;
        else
            EXPECT_EQ(-7, value) << c.name;
    }
}

// The node and its map ---------------------------------------------------------------------------------

TEST_F(TMapShaderTest, NodesWithoutAMapWriteNothing) {
    // Without a map the node still describes itself in full: its record, its kinds and its editor
    // view do not depend on one. Only the shading has nothing to write.
    Held<TMapShader> node(NewNode<TMapShader>('smap'));
    EXPECT_TRUE(node->GetParams().IsFlippedVertically()) << "a new node's record flips vertically";
    EXPECT_TRUE(node->UsesMaps());
    EXPECT_EQ(kScalarKind | kColorKind, node->GetShadingFlags());
    EXPECT_EQ(0, node->GetPreviewKind());
    EXPECT_EQ(kImageMapEditorView, node->GetEditorViewID());
    Call call;
    // The record is filled with a fixed byte pattern and compared as a whole, so a write to any
    // field shows up and not only one to the node's channel.
    call.FillRecord(0xA5);
    const std::string before = call.Bytes();
    node->ShadeChannel(call.request, &call.element);
    EXPECT_EQ(before, call.Bytes());
    EXPECT_EQ(1.0f, call.element.coverage);
    ShElemDependencies dependencies;
    // All bits are set beforehand so that the one the node clears can be seen. A map node gives up
    // the constant flag and notes a need even with no map set, and it removes just the bit of its
    // own channel, here the colour channel.
    dependencies.channels = kAllChannels;
    node->DependsOnShElem(dependencies);
    EXPECT_EQ(0, dependencies.constant);
    EXPECT_EQ(1, dependencies.Need(6));
    EXPECT_EQ(kAllChannels & ~kColorChannel, dependencies.channels);
}

TEST_F(TMapShaderTest, NodesShareTheirMapAsUsers) {
    // A duplicate shares the map and counts as a second user; the pixels are not copied. The
    // counts below follow the map through setting it again, letting it go and the release of the
    // last node.
    Held<TMapShader> first(NodeWithMap('smap', RGBMap));
    TImageMap* map = first->GetMap();
    Held<TMapShader> second(static_cast<TMapShader*>(first->Duplicate(kCopyValues)));
    EXPECT_EQ(map, second->GetMap());
    EXPECT_EQ(2, map->CountUsers());
    second->SetMap(map);
    EXPECT_EQ(2, map->CountUsers()) << "setting the same map changes nothing";
    // The active record belongs to the first node. When that node lets go of the map, the map must
    // fall back to its own record, or it would keep a pointer into a node that may be deleted
    // before it.
    map->SetActiveParams(&first->GetParams());
    first->SetMap(nullptr);
    EXPECT_EQ(&map->GetOwnParams(), map->GetActiveParams()) << "the map lets go of the record of a node that left";
    EXPECT_EQ(1, map->CountUsers());
    second.Reset(); // the last user deletes the map (the sanitizer sees a leak otherwise)
}

// Each row changes one setting on a duplicate that starts out equal, so the answer depends on that
// setting alone. Interpolation and brightness are the two that may differ while the nodes still
// count as equal.
TEST_F(TMapShaderTest, EqualityComparesKeyMapAndLayoutButNotInterpolationOrBrightness) {
    struct Case {
        const char* name;
        std::function<void(TMapShader&)> change;
        bool equal;
    };
    const Case cases[] = {
        {"a copy", [](TMapShader&) {}, true},
        {"interpolation", [](TMapShader& n) { n.GetParams().SetInterpolate(false); }, true},
        {"brightness", [](TMapShader& n) { n.GetParams().SetBrightness(3); }, true},
        {"tiling", [](TMapShader& n) { n.GetParams().SetTiled(true); }, false},
        {"seam", [](TMapShader& n) { n.GetParams().SetSeam(true); }, false},
        {"invert", [](TMapShader& n) { n.GetParams().SetInvert(true); }, false},
        {"repetitions across", [](TMapShader& n) { n.GetParams().SetRepeatAcross(2); }, false},
        {"repetitions down", [](TMapShader& n) { n.GetParams().SetRepeatDown(2); }, false},
        {"flip", [](TMapShader& n) { n.GetParams().SetFlipHorizontal(true); }, false},
        {"rotation", [](TMapShader& n) { n.GetParams().SetRotation(1); }, false},
        {"key", [](TMapShader& n) { n.SetTransparentKey(true); }, false},
        {"key colour", [](TMapShader& n) { n.SetKeyColor(TColor(1)); }, false},
        {"another map", [](TMapShader& n) { n.SetMap(new TImageMap); }, false},
        {"no map", [](TMapShader& n) { n.SetMap(nullptr); }, false},
    };
    for (const Case& c : cases) {
        Held<TMapShader> node(NodeWithMap('smap', RGBMap));
        // The duplicate starts with the same map, key and record as the node, which is what the
        // unchanged row "a copy" confirms.
        Held<TMapShader> other(static_cast<TMapShader*>(node->Duplicate(kCopyValues)));
        c.change(*other);
        EXPECT_EQ(c.equal, node->IsEqualTo(other.get())) << c.name;
    }
    // These two nodes agree in everything, yet the answer is false: equality needs a map on the
    // nodes, so two missing maps do not count as the same map.
    Held<TMapShader> lone(NewNode<TMapShader>('smap'));
    Held<TMapShader> alone(NewNode<TMapShader>('smap'));
    EXPECT_FALSE(lone->IsEqualTo(alone.get())) << "two nodes without a map are not equal";
}

TEST_F(TMapShaderTest, CopiesTakeKeyMapAndRecordByMode) {
    Held<TMapShader> node(NodeWithMap('smap', RGBMap));
    // The values set here are the ones checked on each copy. The opacity flag is not set directly,
    // yet it is expected on the copies along with the key.
    node->SetTransparentKey(true);
    node->SetKeepColor(true);
    node->GetParams().SetRotation(3);
    node->GetParams().SetBrightness(0.5f);
    // Each mode copies into a new node, so a value that one mode fails to bring over cannot be
    // left from the mode before. The copies must have the very same map and not one like it.
    for (int16_t mode : {kCopyValues, kCopyWithKeys, kCopyForNewOwner, kCopyIntoExisting}) {
        Held<TMapShader> copy(NewNode<TMapShader>('smap'));
        node->CopyTo(mode, copy.get());
        EXPECT_TRUE(copy->HasTransparentKey()) << mode;
        EXPECT_TRUE(copy->AltersOpacity()) << mode;
        EXPECT_TRUE(copy->KeepsColor()) << mode;
        EXPECT_EQ(node->GetMap(), copy->GetMap()) << mode;
        EXPECT_EQ(3, copy->GetParams().GetRotation()) << mode;
        EXPECT_EQ(0.5f, copy->GetParams().GetBrightness()) << mode;
        EXPECT_TRUE(node->IsEqualTo(copy.get())) << mode;
    }
}

// Setting the value kind only marks the refresh as pending. The first sampling carries it out and
// puts an 8-bit grey copy in the place of the 32-bit map.
TEST_F(TMapShaderTest, ScalarSlotsTurnTheMapGreyUnlessTheNodeKeepsItsColour) {
    struct Case {
        const char* name;
        uint32_t kind;
        bool keep;
        bool grey;
    };
    const Case cases[] = {{"scalar", kScalarKind, false, true},
                          {"vector", kVectorKind, false, true},
                          {"scalar, keeping colour", kScalarKind, true, false},
                          {"colour", kColorKind, false, false}};
    for (const Case& c : cases) {
        Held<TMapShader> node(NodeWithMap('smap', RGBMap));
        // Only the address is kept, for the comparison at the end. Once the grey copy has replaced
        // it, the colour map may be gone with its last user, so this pointer must not be followed
        // after the sampling.
        TImageMap* colour = node->GetMap();
        node->SetKeepColor(c.keep);
        node->SetValueKind(c.kind);
        EXPECT_EQ(c.kind != kColorKind, node->IsUsedAsScalar()) << c.name;
        EXPECT_EQ(c.grey, node->IsRefreshPending()) << c.name;
        Call call;
        float value = 0;
        // The call is here as much for its effect as for its value: it clears the pending refresh,
        // and the depth and the map are looked at after it.
        ASSERT_TRUE(node->GetValue(value, call.request, &call.element)) << c.name;
        EXPECT_FALSE(node->IsRefreshPending()) << c.name;
        EXPECT_EQ(c.grey ? 8 : 32, node->GetMap()->GetDepth()) << c.name;
        EXPECT_EQ(!c.grey, node->GetMap() == colour) << c.name << ": the grey copy replaced the map";
    }
}

TEST_F(TMapShaderTest, ParametersByKeyReachTheRecordAndTheMap) {
    Held<TMapShader> node(NewNode<TMapShader>('smap'));
    // The node becomes the map's user through the parameter call, so the test does not delete the
    // map.
    auto* map = new TImageMap;
    TImageMap* set = map;
    // A map is passed as a pointer to the map pointer, both ways. It is set under 'cmap' and read
    // back under 'CMap'; the two keys differ in case but reach the same map.
    ASSERT_TRUE(node->SetNodeParameter('cmap', &set));
    TImageMap* got = nullptr;
    ASSERT_TRUE(node->GetNodeParameter('CMap', &got));
    EXPECT_EQ(map, got);
    // Each key goes with one type: 'brit' with a float, 'flph' with a bool and 'ndeg' with an
    // int16_t. The locals have exactly these types because their addresses are handed over.
    const float brightness = 1.5f;
    const bool flip = true;
    const int16_t turns = 2;
    ASSERT_TRUE(node->SetNodeParameter('brit', &brightness));
    ASSERT_TRUE(node->SetNodeParameter('flph', &flip));
    ASSERT_TRUE(node->SetNodeParameter('ndeg', &turns));
    float gotBrightness = 0;
    bool gotFlip = false;
    int16_t gotTurns = 0;
    node->GetNodeParameter('brit', &gotBrightness);
    node->GetNodeParameter('flph', &gotFlip);
    node->GetNodeParameter('ndeg', &gotTurns);
    EXPECT_EQ(brightness, gotBrightness);
    EXPECT_TRUE(gotFlip);
    EXPECT_EQ(turns, gotTurns);
    // Setting the horizontal flip leaves the vertical flip of a new node as it was.
    EXPECT_TRUE(node->GetParams().IsFlippedVertically());
    EXPECT_FALSE(node->SetNodeParameter('xxxx', &brightness)) << "other keys go to the component";
}

TEST_F(TMapShaderTest, EightThreadsShadingOneNodeGiveTheSingleThreadRecords) {
    // The scope is declared first, so it is left last, after the threads have been joined and the
    // node is released.
    OSThreadingScope threading;
    Held<TMapShader> node(NodeWithMap('smap', RGBMap));
    // A colour slot leaves no grey refresh pending, so the map stays the same object for all the
    // threads.
    node->SetValueKind(kColorKind);
    // The records of 16 points along a diagonal.
    const auto shade = [&](int i) {
        // Each call builds its own request and record, so the node and its map are all that the
        // threads share. The points run from (0, 15/16) for i = 0 to (15/16, 0) for i = 15.
        Call call;
        call.point.u = i / 16.0f;
        call.point.v = (15 - i) / 16.0f;
        node->ShadeChannel(call.request, &call.element);
        return call.Bytes();
    };
    // The expected records are made on this thread before any other starts. The threads must then
    // reproduce them byte for byte.
    std::vector<std::string> expected;
    for (int i = 0; i < 16; ++i) expected.push_back(shade(i));
    // The outer vector has its final size before the threads start and each thread appends to its
    // own slot, so the results need no lock.
    std::vector<std::vector<std::string>> results(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Only the first round is kept for the comparison. The other 19 rounds keep the
            // threads shading at the same time for longer.
            for (int round = 0; round < 20; ++round)
                for (int i = 0; i < 16; ++i) {
                    std::string bytes = shade(i);
                    if (round == 0) results[t].push_back(std::move(bytes));
                }
        });
    // Every thread must have ended before the results are read.
    for (std::thread& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(expected, result);
}

// Movie node ----------------------------------------------------------------------------------------------

TEST_F(TMapShaderTest, MovieNodesTakeOnlyMovieMapsAndFollowTheirFrame) {
    // Without a map the node reports frame −1.
    Held<TMovieMapShader> node(NewNode<TMovieMapShader>('smov'));
    EXPECT_EQ(kMovieMapEditorView, node->GetEditorViewID());
    EXPECT_EQ(-1, node->GetFrame());
    auto* image = new TImageMap;
    // The refusal comes before the node takes the map, so the image still belongs to the test,
    // which deletes it below.
    EXPECT_FAILURE(node->SetMap(image), -1);
    EXPECT_EQ(nullptr, node->GetMap()) << "the node keeps its map";
    delete image;
    auto* map = new TMovieMap;
    auto* movie = new TTestMovie;
    movie->SetPath(TString255("/test-clips/jump.avi"));
    map->SetMovie(movie);
    map->SetFrame(4, nullptr);
    node->SetMap(map);
    EXPECT_EQ(4, node->GetFrame()) << "the node takes the map's frame";
    // The map moves on without the node being told. The node learns of frame 6 only at the next
    // sampling, which also makes it the map's frame setter; frame 6 has red 6 × 20 = 120.
    map->SetFrame(6, nullptr);
    Call call;
    TColor color;
    node->GetParams().SetInterpolate(false);
    ASSERT_TRUE(node->GetColor(color, call.request, &call.element));
    EXPECT_EQ(120, ToRGB8(color).red) << "the map's current frame decides";
    EXPECT_EQ(6, node->GetFrame());
    EXPECT_EQ(node.get(), map->GetFrameSetter());
    // The copy is asked for its frame without having sampled anything, so the frame must have come
    // with the duplication.
    Held<TMovieMapShader> copy(static_cast<TMovieMapShader*>(node->Duplicate(kCopyIntoExisting)));
    EXPECT_EQ(6, copy->GetFrame());
}

TEST_F(TMapShaderTest, TwoMovieNodesOnOneMapSampleItsFrameFromEightThreadsToo) {
    OSThreadingScope threading;
    auto* map = new TMovieMap;
    auto* movie = new TTestMovie;
    movie->SetPath(TString255("/test-clips/jump.avi"));
    map->SetMovie(movie);
    Held<TMovieMapShader> first(NewNode<TMovieMapShader>('smov'));
    Held<TMovieMapShader> second(NewNode<TMovieMapShader>('smov'));
    // Both nodes become users of one map, so a frame set on the map holds for both of them.
    first->SetMap(map);
    second->SetMap(map);
    first->SetChannel(kColorChannel);
    second->SetChannel(kColorChannel);
    // The frame is set on the map with no node named as the setter. Each node must pick it up at
    // its own sampling, whichever of them samples first.
    map->SetFrame(7, nullptr);
    // Frame f fills every pixel with red 20 f.
    for (TMovieMapShader* node : {first.get(), second.get()}) {
        node->GetParams().SetInterpolate(false);
        Call call;
        TColor color;
        ASSERT_TRUE(node->GetColor(color, call.request, &call.element));
        EXPECT_EQ(140, ToRGB8(color).red);
        EXPECT_EQ(7, node->GetFrame());
    }

    // The records of both nodes at 8 points, then the same from eight threads at once.
    const auto shade = [&](TMovieMapShader& node, int i) {
        // The call is local for the same reason as in the test of one node: the threads share the
        // two nodes, the map and its movie, but no record.
        Call call;
        call.point.u = i / 8.0f;
        call.point.v = (7 - i) / 8.0f;
        node.ShadeChannel(call.request, &call.element);
        return call.Bytes();
    };
    std::vector<std::string> expected;
    // The records of the two nodes alternate for each point. The threads must append theirs in the
    // same order, first and then second, or the comparison of whole vectors fails.
    for (int i = 0; i < 8; ++i) {
        expected.push_back(shade(*first, i));
        expected.push_back(shade(*second, i));
    }
    std::vector<std::vector<std::string>> results(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round)
                for (int i = 0; i < 8; ++i) {
                    std::string a = shade(*first, i), b = shade(*second, i);
                    if (round == 0) {
                        results[t].push_back(std::move(a));
                        results[t].push_back(std::move(b));
                    }
                }
        });
    for (std::thread& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(expected, result);
    // After all the rounds in which the nodes took turns on the map, neither has moved the frame.
    EXPECT_EQ(7, first->GetFrame());
    EXPECT_EQ(7, second->GetFrame());
}

// Stored forms --------------------------------------------------------------------------------------------

/// `node` stored alone in one pass (the table after it).
std::string StoredInPass(TShaderNode* node) {
    // The node is written as a component reference inside a pass, so the shared items it refers to
    // are written too and the text can be read back by itself.
    return WrittenInPass([&](TStream& out) { WriteComponentRef(out, node); });
}

/// Reads what `StoredInPass` wrote.
TShaderNode* ReadStoredInPass(const std::string& text) {
    TShaderNode* node = nullptr;
    // If the component that was read is no shader node, the result is null, so callers check it
    // before use. Otherwise the caller has to release the node.
    ReadInPass(text, [&](TStream& in) { node = AsShaderNode(ReadComponentRef(in, 'shdr')); });
    return node;
}

TEST_F(TMapShaderTest, MapNodesAreStoredInlineInVersion3AndSharedFromVersion4) {
    struct Case {
        OSType id;
        int16_t version;
        std::vector<const char*> holds, lacks;
    };
    // The parts are plain, case-sensitive substrings, so "CMap" for the inline block and "CMAp"
    // for the reference are told apart by one letter. "w 4" is the width of the 4 × 2 map, "chnl
    // 2" comes from the specular channel and "whit 1" from the key.
    const Case cases[] = {
        {'smap', 3, {"CMap {", "chnl 2", "w 4", "whit 1"}, {"MInf", "CMAp", "MDTA"}},
        {'smap', 4, {"MInf {", "chnl 2", "CMAp {", "IMAP 0", "MDTA {", "TABL {", "w 4", "whit 1"}, {"CMap"}},
        {'smov', 3, {"CMap {", "chnl 2", "whit 1"}, {"MInf", "CMAp"}},
        {'smov', 4, {"MInf {", "CMAp {", "MMAP 0", "MDTA {", "whit 1"}, {"CMap"}},
    };
    for (const Case& c : cases) {
        // The scope covers the writing and the reading of one row, so the text is read under the
        // version it was written for.
        FileVersionScope version(c.version);
        Held<TMapShader> node(NodeWithMap(c.id, [&](TImageMap& map) {
            // A movie map is given a clip and no pixels; an image map gets the RGB pattern.
            if (auto* movie = dynamic_cast<TMovieMap*>(&map)) {
                auto* clip = new TTestMovie;
                clip->SetPath(TString255("/test-clips/a.avi"));
                movie->SetMovie(clip);
            } else {
                MakeRGBMap(map);
            }
        }));
        node->SetChannel(kSpecularChannel);
        node->SetTransparentKey(true);
        node->GetParams().SetRotation(2);
        node->GetParams().SetRepeatDown(3);
        const std::string text = StoredInPass(node.get());
        for (const char* part : c.holds) EXPECT_NE(std::string::npos, text.find(part)) << c.version << " " << part << "\n" << text;
        for (const char* part : c.lacks) EXPECT_EQ(std::string::npos, text.find(part)) << c.version << " " << part;
        Held<TMapShader> read(static_cast<TMapShader*>(ReadStoredInPass(text)));
        ASSERT_NE(nullptr, read.get());
        ASSERT_NE(nullptr, read->GetMap()) << c.version;
        EXPECT_EQ(node->GetKind(), read->GetKind());
        EXPECT_EQ(kSpecularChannel, read->GetChannel());
        // The read node has a map of its own: a copy of the original given that map is equal.
        Held<TMapShader> copy(static_cast<TMapShader*>(node->Duplicate(kCopyValues)));
        copy->SetMap(read->GetMap());
        EXPECT_TRUE(copy->IsEqualTo(read.get())) << c.version;
        EXPECT_TRUE(read->IsEqualTo(copy.get())) << c.version;
        if (c.id == 'smap') {
            Call call;
            TColor original, again;
            ASSERT_TRUE(node->GetColor(original, call.request, &call.element));
            ASSERT_TRUE(read->GetColor(again, call.request, &call.element));
            EXPECT_EQ(original, again) << c.version << ": the pixels came back";
        }
    }
}

TEST_F(TMapShaderTest, AVersion3MapGivesEveryInlineKeyBackToTheNodeAndKeepsItsOwnRecord) {
    FileVersionScope version(3);
    Held<TMapShader> node(NodeWithMap('smap', RGBMap));
    // These settings belong to the node's record, but version 3 stores them inside the map's
    // block. Reading must give them to the node again and must not leave them in the map's own
    // record.
    TTextureMapParams& params = node->GetParams();
    params.SetBrightness(0.5f);
    params.SetInvert(true);
    params.SetRepeatDown(3);
    params.SetFlipVertical(true);
    Held<TMapShader> read(static_cast<TMapShader*>(ReadStoredInPass(StoredInPass(node.get()))));
    ASSERT_NE(nullptr, read.get());
    TTextureMapParams& again = read->GetParams();
    EXPECT_EQ(0.5f, again.GetBrightness());
    EXPECT_TRUE(again.Inverts());
    EXPECT_EQ(3, again.GetRepeatDown());
    EXPECT_TRUE(again.IsFlippedVertically());
    TImageMap* map = read->GetMap();
    ASSERT_NE(nullptr, map);
    // After the reading the map points at the node's record, so its own record can only be seen
    // once the active one is taken away.
    EXPECT_EQ(&again, map->GetActiveParams());
    map->SetActiveParams(nullptr); // its own record ("DefM"), as a new map has it
    // A record made on the spot gives the defaults to compare with, so the test does not have to
    // name their values.
    TTextureMapParams fresh;
    EXPECT_EQ(fresh.GetRepeatDown(), map->GetActiveParams()->GetRepeatDown());
    EXPECT_EQ(fresh.GetBrightness(), map->GetActiveParams()->GetBrightness());
    EXPECT_EQ(fresh.Inverts(), map->GetActiveParams()->Inverts());
    EXPECT_EQ(fresh.IsFlippedVertically(), map->GetActiveParams()->IsFlippedVertically());
    // The node's record is made active again before the node is released, as the reading had left
    // it.
    map->SetActiveParams(&again);
}

TEST_F(TMapShaderTest, AReferenceWithoutTheSharedItemFails) {
    // The reference asks for item 0 of kind IMAP, but the block that follows is of another kind,
    // so the item cannot be found and the read must fail.
    const char* text = "shdr {\r\n smap {\r\n  CMAp {\r\n   IMAP 0\r\n   XXXX { }\r\n  }\r\n }\r\n}\r\n";
    // The stream takes a non-const pointer, hence the cast. It is opened for reading only, so the
    // literal is not written to.
    TMemoryStream in(const_cast<char*>(text), static_cast<int32_t>(std::strlen(text)), kStreamReadable);
    GetSharedObjectRegistry().BeginRead(in, "Test");
    EXPECT_FAILURE(ReadComponentRef(in), -1);
    // The failure leaves the reading before its end, so the pass is closed here by hand. Otherwise
    // the registry, which the tests share, would still be in a pass when the next test starts.
    GetSharedObjectRegistry().EndRead(in, false);
}

} // namespace

}  // namespace TMapShaderTestFile
