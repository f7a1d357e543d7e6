// Tests of gradients, stops and defined gradients: token text, overrides and colours.
#include "draw2d/TDrawGradient.h"

#include "draw2d/tests/support/DrawTokens.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace TDrawGradientTestFile {

namespace {

// Leaves midPoint and ramp at their defaults, so a test built from these stops depends on colour
// alone.
TDrawGradientStop Stop(float r, float g, float b) {
    TDrawGradientStop stop;
    stop.color.SetRGB(r, g, b);
    return stop;
}

struct Rgb {
    float r, g, b;
};

// GetRGB hands its three values back through reference parameters, so this wrapper lets a test use
// the colour as one value.
Rgb RgbOf(const TColor& color) {
    Rgb rgb{};
    color.GetRGB(rgb.r, rgb.g, rgb.b);
    return rgb;
}

} // namespace

// BlockKeys gives the keys in the order written, and the vectors are compared element by element,
// so a changed key order fails here as well as a missing key.
TEST(TDrawGradient, WritesAndReadsItsKeys) {
    TDrawGradient gradient;
    gradient.origin = {1.5f, -2};
    gradient.angle = 0.75f;
    gradient.length = 20;
    gradient.type = kDrawRadialGradient;
    gradient.name.SetText("Sky blend");
    gradient.transform.SetOffset({3, 3}); // not written
    const std::string text = WrittenBlock(gradient, 'grad');
    EXPECT_EQ((std::vector<std::string>{"oriX", "oriY", "angl", "leng", "name", "type"}), BlockKeys(text))
        << text;
    TDrawGradient read;
    ReadBlockFrom(read, text);
    // The block carries no transform, so the gradient just read still has the default one. The
    // source goes back to the default too, or the comparison would set an offset of (3, 3) against
    // none.
    gradient.transform = TDrawTransform{};
    EXPECT_TRUE(read.IsEqual(gradient)) << text;
}

// Pins both sides of the limit: 32 characters raise -7 and 31 are read and kept whole. The second
// read uses the same gradient as the failed one, so a failure must leave it usable.
TEST(TDrawGradient, ANameLongerThan31CharactersRaises7) {
    TDrawGradient gradient;
    EXPECT_FAILURE(ReadBlockFrom(gradient, "{\r\nname \"" + std::string(32, 'x') + "\"\r\n}\r\n"), -7);
    EXPECT_NO_FAILURE(ReadBlockFrom(gradient, "{\r\nname \"" + std::string(31, 'x') + "\"\r\n}\r\n"));
    EXPECT_EQ(31, gradient.name.GetByteLength());
}

TEST(TDrawGradient, MergeOverrideTakesTheReferencesPlacement) {
    struct Case {
        int32_t ownType, referenceType, mergedType;
    };
    // Type 0 counts as not set: {0, 2} takes the reference's 2, {1, 2} keeps its own 1, and {2, 0}
    // keeps its own 2 because the reference has nothing to give.
    const Case kCases[] = {{0, 2, 2}, {1, 2, 1}, {2, 0, 2}};
    for (const Case& c : kCases) {
        TDrawGradient defined, reference;
        defined.type = c.ownType;
        defined.name.SetText("G");
        reference.type = c.referenceType;
        reference.origin = {4, 5};
        reference.angle = 1;
        reference.length = 7;
        reference.transform.SetOffset({1, 2});
        defined.MergeOverride(reference);
        EXPECT_EQ(c.mergedType, defined.type);
        EXPECT_EQ((Vector2{4, 5}), defined.origin);
        EXPECT_EQ(1, defined.angle);
        EXPECT_EQ(7, defined.length);
        EXPECT_TRUE(defined.transform.IsEqual(reference.transform));
        // The reference has no name here, and the merge must not carry that over: the name is the
        // one field checked that stays the gradient's own.
        EXPECT_STREQ("G", defined.name.GetText());
    }
}

// The colour is set as CMYK so that its model has to survive the text along with its components.
// All the numbers are exact binary fractions.
TEST(TDrawGradientStop, WritesAndReadsItsKeys) {
    TDrawGradientStop stop;
    stop.color.SetCMYK(0.25f, 0.5f, 0, 0.125f);
    stop.midPoint = 0.5f;
    stop.ramp = 0.75f;
    const std::string text = WrittenBlock(stop, 'stop');
    EXPECT_EQ((std::vector<std::string>{"colo", "midP", "ramp"}), BlockKeys(text)) << text;
    TDrawGradientStop read;
    ReadBlockFrom(read, text);
    EXPECT_TRUE(read.IsEqual(stop)) << text;
}

TEST(TDrawGradientDef, ColorAtSpacesTheStopsEvenly) {
    TDrawGradientDef def;
    def.AddStop(Stop(1, 0, 0));
    def.AddStop(Stop(0, 0, 1));
    struct Case {
        float t;
        Rgb rgb;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Two stops sit at 0 and 1, so 0.25 gives three quarters red and one quarter blue. Values
    // outside that range take the nearer end stop, and a NaN takes the first stop.
    const Case kCases[] = {
        {0.5f, {0.5f, 0, 0.5f}}, {1.0f, {0, 0, 1}},          {1.1f, {0, 0, 1}}, {-0.1f, {1, 0, 0}},
        {0.0f, {1, 0, 0}},       {0.25f, {0.75f, 0, 0.25f}}, {nan, {1, 0, 0}},
    };
    for (const Case& c : kCases) {
        const Rgb rgb = RgbOf(def.ColorAt(c.t));
        EXPECT_FLOAT_EQ(c.rgb.r, rgb.r) << c.t;
        EXPECT_FLOAT_EQ(c.rgb.g, rgb.g) << c.t;
        EXPECT_FLOAT_EQ(c.rgb.b, rgb.b) << c.t;
    }
    // Two stops give 32 bands and the three stops of the next test give 48, which is 16 for each
    // stop.
    EXPECT_EQ(32, def.BandCount());
}

// Three stops lie at 0, 0.5 and 1, so 0.25 is the middle of the first interval and 0.5 falls
// exactly on the black stop. Blending RGB white with CMYK black gives a CMYK colour.
TEST(TDrawGradientDef, ColorAtWithThreeStopsAndTwoModels) {
    TDrawGradientDef def;
    def.AddStop(Stop(1, 1, 1));
    TDrawGradientStop black;
    black.color.SetCMYK(0, 0, 0, 1);
    def.AddStop(black);
    def.AddStop(Stop(0, 1, 0));
    EXPECT_EQ(48, def.BandCount());
    const TColor quarter = def.ColorAt(0.25f); // half way between white and CMYK black
    EXPECT_TRUE(quarter.IsCMYK());
    // White has no black component and the second stop has 1, so half way gives 0.5.
    EXPECT_FLOAT_EQ(0.5f, quarter.GetComponent(4));
    EXPECT_TRUE(def.ColorAt(0.5f).Equals(black.color));
    const TDrawGradientDef one = [] {
        TDrawGradientDef d;
        d.AddStop(Stop(0, 1, 0));
        return d;
    }();
    // With a single stop there is no interval to blend over, and that stop's colour comes back for
    // 0.7 as well.
    EXPECT_FLOAT_EQ(1, RgbOf(one.ColorAt(0.7f)).g);
}

TEST(TDrawGradientDef, CopyFromTakesEverything) {
    TDrawGradientDef def;
    def.type = kDrawLinearGradient;
    def.name.SetText("A");
    def.angle = 2;
    def.transform.SetOffset({1, 1});
    def.AddStop(Stop(1, 0, 0));
    def.AddStop(Stop(0, 1, 0));
    TDrawGradientDef copy;
    // The target starts with a stop of its own, so the count of 2 below shows that copying
    // replaces the list; appending would give 3.
    copy.AddStop(Stop(0, 0, 1));
    copy.CopyFrom(def);
    EXPECT_TRUE(copy.IsEqual(def));
    ASSERT_EQ(2, copy.CountStops());
    // Stops are numbered from 1, so 2 is the last one. The ASSERT above ends the test before this
    // call if the count is wrong.
    EXPECT_TRUE(copy.GetStop(2).IsEqual(def.GetStop(2)));
}

}  // namespace TDrawGradientTestFile
