// Tests of the movie map: the frame within the movie, loading a frame only when it changed,
// frames turned grey, the two keys over a movie, the stored form and eight threads asking for
// one frame.
#include "shading/TMovieMap.h"

#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/tests/support/TokenStreams.h"
#include "shading/tests/MapTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace TMovieMapTestFile {

namespace {

using namespace map_test;

class TMovieMapTest : public MapTest {
protected:
    // The decode counter and the movie's depth and rate are static. Tests below change them or
    // count from 0, so each test starts from the same values.
    void SetUp() override {
        MapTest::SetUp();
        TTestMovie::sDecodes = 0;
        TTestMovie::sDepth = 32;
        TTestMovie::sRate = 10;
        RegisterTestMovies();
    }
};

/// A movie opened on `path` (a test clip when it lies in the clip folder).
TTestMovie* NewMovie(const char* path = "/test-clips/walk.avi") {
    // The caller passes the movie on to a map, which becomes its user. A path outside the clip
    // folder gives a movie that did not open, which several tests need.
    auto* movie = new TTestMovie;
    movie->SetPath(TString255(path));
    return movie;
}

/// The red level (0..255) the map samples exactly at the unit square's centre; -1 for none.
int32_t SampledRed(TMovieMap& map) {
    // Interpolation is off so that the level is that of one texel. Sampling also loads a frame
    // that is still waiting, so a call to this helper can raise the decode count and make the
    // map's pixels.
    TTextureMapParams exact;
    exact.SetInterpolate(false);
    TColor color;
    if (!map.SampleTextureMap(kUnit, kUnit, {0.5f, 0.5f}, color, &exact)) return -1;
    return ToRGB8(color).red;
}

/// An animatable component that records the frame value at every change it reports.
class KeyRecorder final : public TAnimatableComponent {
public:
    int32_t ValueChanged(int32_t index) override {
        // The value is taken at the moment of the report, since AnimateOverMovie writes to `frame`
        // through a reference and changes it again between the reports.
        keys.push_back({index, frame});
        return 0;
    }
    // The recorders are local variables, so this must not free them.
    void DeletingDestructor(uint32_t) override {}

    struct Key {
        int32_t index, value;
        friend bool operator==(const Key&, const Key&) = default;
    };
    // The tests expect to find 7 here again after the animation, and it differs from the frames
    // that get a key.
    int32_t frame = 7;
    std::vector<Key> keys;
};

TEST_F(TMovieMapTest, FrameStaysWithinTheMovie) {
    struct Case {
        int32_t set, expected;
    };
    // The movie has frames 1 to 10, so lower numbers give 1 and higher ones 10. The red level
    // confirms that the pixels follow the corrected number: frame 500 becomes 10 and gives 200.
    const Case cases[] = {{-1, 1}, {0, 1}, {1, 1}, {4, 4}, {10, 10}, {11, 10}, {500, 10}};
    for (const Case& c : cases) {
        TMovieMap map;
        map.SetMovie(NewMovie());
        map.SetFrame(c.set, nullptr);
        EXPECT_EQ(c.expected, map.GetFrame()) << c.set;
        EXPECT_EQ(20 * c.expected, SampledRed(map)) << c.set;
    }
    // With no movie there is no last frame, so the number is kept as it was set.
    TMovieMap without;
    without.SetFrame(500, nullptr);
    EXPECT_EQ(500, without.GetFrame()) << "nothing to keep it within";
}

TEST_F(TMovieMapTest, AFrameIsDecodedOnlyWhenItChanged) {
    TMovieMap map;
    map.SetMovie(NewMovie());
    // The setter is only compared as an address, so any object will do for it.
    int node = 0;
    map.SetFrame(3, &node);
    EXPECT_EQ(&node, map.GetFrameSetter());
    EXPECT_FALSE(map.IsFrameLoaded());
    // The first sampling decodes frame 3 (red 3 × 20 = 60) and the second uses the pixels already
    // there, so the count stays at 1.
    EXPECT_EQ(60, SampledRed(map));
    EXPECT_EQ(60, SampledRed(map));
    EXPECT_EQ(1, TTestMovie::sDecodes);
    // The setter changes here but the frame does not, and only another frame makes the pixels out
    // of date.
    map.SetFrame(3, nullptr);
    EXPECT_TRUE(map.IsFrameLoaded()) << "the same frame stays loaded";
    map.SetFrame(5, nullptr);
    EXPECT_FALSE(map.IsFrameLoaded());
    TPixelAccessor accessor(map);
    float value = 0;
    // Frame 5 is first asked for through SampleValue, which must load it just as the colour path
    // does. The colour read afterwards (5 × 20 = 100) comes without a third decode.
    ASSERT_TRUE(map.SampleValue(kUnit, kUnit, {0.5f, 0.5f}, value, accessor, nullptr, MapPoint::Yes));
    EXPECT_EQ(2, TTestMovie::sDecodes) << "values load the frame too";
    EXPECT_EQ(100, SampledRed(map));
}

TEST_F(TMovieMapTest, TheFirstLoadMakesThePixelsOfTheMovie) {
    struct Case {
        const char* name;
        const char* path; // null: no movie
        int16_t depth;
        int32_t width, height, mapDepth, red; // red: -1 nothing found, kAny anything found
    };
    // The marker lies outside 0 to 255 and is not −1, so it cannot be mistaken for a level or for
    // "nothing found".
    constexpr int32_t kAny = 1000;
    // A new map stands at frame 1, hence red 20. Without a movie the map still gets a 128 × 128
    // bitmap of depth 1, while a movie that did not open leaves it without size. Both count as
    // loaded afterwards.
    const Case cases[] = {
        {"32-bit movie", "/test-clips/a.avi", 32, 4, 2, 32, 20},
        {"8-bit movie with its colour table", "/test-clips/b.avi", 8, 4, 2, 8, 20},
        {"no movie", nullptr, 32, 128, 128, 1, kAny},
        {"a movie whose file is missing", "/missing/c.avi", 32, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        // The depth is static and is set before the movie is made.
        TTestMovie::sDepth = c.depth;
        TMovieMap map;
        if (c.path) map.SetMovie(NewMovie(c.path));
        // The sampling comes first because it is the load that gives the map its size and depth,
        // which are checked below.
        const int32_t red = SampledRed(map);
        if (c.red == kAny)
            EXPECT_NE(-1, red) << c.name;
        else
            EXPECT_EQ(c.red, red) << c.name;
        EXPECT_EQ(c.width, map.GetWidth()) << c.name;
        EXPECT_EQ(c.height, map.GetHeight()) << c.name;
        EXPECT_EQ(c.mapDepth, map.GetDepth()) << c.name;
        EXPECT_TRUE(map.IsFrameLoaded()) << c.name;
    }
}

TEST_F(TMovieMapTest, GreyMapsTurnEachEightBitFrameGrey) {
    TTestMovie::sDepth = 8;
    TMovieMap map;
    map.SetMovie(NewMovie());
    // The answer is the map itself and no second object, so there is nothing more to release.
    EXPECT_EQ(&map, map.MakeGreyCopy()) << "a movie map greys its frames itself";
    EXPECT_TRUE(map.MakesGrey());
    map.SetFrame(2, nullptr);
    TPixelAccessor accessor(map);
    float value = 0;
    ASSERT_TRUE(map.SampleValue(kUnit, kUnit, {0.5f, 0.5f}, value, accessor, nullptr, MapPoint::Yes));
    EXPECT_TRUE(map.IsGrey());
    // With green and blue at 0, red alone makes up the grey, and it weighs one quarter. 40 × 257 =
    // 10280; shifting by 10 divides by 4 and by 256 and gives 10, and the exclusive or turns that
    // into 245.
    const int32_t red = 40 * 257; // frame 2: red 40
    EXPECT_EQ((red >> 10) ^ 255, accessor.GetPixel8());
}

TEST_F(TMovieMapTest, AnimatingOverTheMovieKeysItsFirstAndLastWholeFrame) {
    struct Case {
        const char* name;
        const char* path;
        int16_t rate;
        std::vector<KeyRecorder::Key> keys;
    };
    // Frames 1 to 10 at 10 per second over 1000 ms: n = 900, n' = 10 * 899 / 1000 = 8.
    const Case cases[] = {
        {"ten frames", "/test-clips/a.avi", 10, {{4, 1}, {4, 9}}},
        {"a movie without a frame rate", "/test-clips/a.avi", 0, {}},
        {"a movie that did not open", "/missing/a.avi", 10, {}},
    };
    for (const Case& c : cases) {
        // The rate is static and is set before the movie is made, as each row needs its own.
        TTestMovie::sRate = c.rate;
        TMovieMap map;
        map.SetMovie(NewMovie(c.path));
        KeyRecorder node;
        // The field to animate is passed along with its owner: the function changes `node.frame`
        // and reports each change under index 4.
        TMovieMap::AnimateOverMovie(node, map, 4, node.frame);
        EXPECT_EQ(c.keys, node.keys) << c.name;
        EXPECT_EQ(7, node.frame) << c.name << ": the frame is put back";
    }
    TMovieMap empty;
    KeyRecorder node;
    TMovieMap::AnimateOverMovie(node, empty, 4, node.frame);
    EXPECT_TRUE(node.keys.empty()) << "no movie";
}

TEST_F(TMovieMapTest, TheMovieIsSharedThroughTheStreamsTable) {
    TMovieMap map;
    map.SetMovie(NewMovie("/test-clips/run.avi"));
    map.GetOwnParams().SetFlipVertical(true);
    map.SetFrame(4, nullptr);
    // The text holds the map and, after it, the table with the movie, so a search in it finds
    // both.
    const std::string written = WriteInPass(map, 'mvtr');
    EXPECT_NE(std::string::npos, written.find("MOVI {")) << written;
    EXPECT_NE(std::string::npos, written.find("PATH \"/test-clips/run.avi\"")) << written;
    TMovieMap read;
    ReadInPass(written, read);
    ASSERT_NE(nullptr, read.GetMovie());
    EXPECT_STREQ("/test-clips/run.avi", read.GetMovie()->GetPath().GetText());
    // Once the pass is over the table no longer counts as a user, and the map that was read holds
    // the movie alone.
    EXPECT_EQ(1, read.GetMovie()->CountUsers());
    EXPECT_TRUE(read.GetOwnParams().IsFlippedVertically());
    EXPECT_EQ(20, SampledRed(read)) << "the frame is the animation's, not stored";
}

TEST_F(TMovieMapTest, AMissingMovieFileIsReadEmptyAndWrittenBackUnchanged) {
    TMovieMap map;
    map.SetMovie(NewMovie("/missing/clip.avi"));
    const std::string written = WriteInPass(map, 'mvtr');
    TMovieMap read;
    ReadInPass(written, read);
    ASSERT_NE(nullptr, read.GetMovie());
    EXPECT_EQ(0, read.GetMovie()->GetWidth());
    // The movie object is there and keeps its path, but it has no size, so nothing can be sampled
    // from it.
    EXPECT_EQ(-1, SampledRed(read));
    const std::string again = WriteInPass(read, 'mvtr');
    const size_t at = again.find("PATH");
    ASSERT_NE(std::string::npos, at);
    // The 30 characters from "PATH" on take in the whole quoted path, which ends after 24, and a
    // little of what follows it.
    EXPECT_EQ(written.substr(written.find("PATH"), 30), again.substr(at, 30));
}

TEST_F(TMovieMapTest, AMovieStoredInTheStreamComesBack) {
    TMovieMap read;
    // Here the movie's path stands in the map's own block, marked by "stor 1", and no table is
    // needed to read it.
    Reader in("{ stor 1 PATH \"/test-clips/in.avi\" DefM { flph 1 } }");
    read.ReadBlock(*in);
    ASSERT_NE(nullptr, read.GetMovie());
    EXPECT_STREQ("/test-clips/in.avi", read.GetMovie()->GetPath().GetText());
    const std::string written = Written([&](TStream& out) { read.WriteTokens(out); });
    // The map remembers how its movie was stored: these tokens must come first again when it is
    // written.
    EXPECT_EQ(0u, written.find("stor 1\r\nPATH \"/test-clips/in.avi\"\r\n")) << written;
}

TEST_F(TMovieMapTest, EightThreadsAskingForOneFrameDecodeItOnce) {
    OSThreadingScope threading;
    TMovieMap map;
    map.SetMovie(NewMovie());
    // The new frame is not loaded yet when the threads start, so all of them may find it missing
    // at once. Only one may decode it and the others must get its pixels.
    map.SetFrame(6, nullptr);
    // Each thread writes to its own element of a vector that no longer grows, so no lock is
    // needed. An element ends up with the last of the 50 samplings, which should be 6 × 20 = 120.
    std::vector<int32_t> reds(8, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            for (int k = 0; k < 50; ++k) reds[size_t(i)] = SampledRed(map);
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(1, TTestMovie::sDecodes);
    for (int32_t red : reds) EXPECT_EQ(120, red);
}

} // namespace

}  // namespace TMovieMapTestFile
