#include "foundation/TColor.h"

#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "foundation/tests/support/ExpectFailure.h"

#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace TColorTestFile {

namespace {

void ExpectRGB(const TColor& color, float r, float g, float b) {
    float cr, cg, cb;
    color.GetRGB(cr, cg, cb);
    EXPECT_NEAR(cr, r, 1e-6) << color;
    EXPECT_NEAR(cg, g, 1e-6) << color;
    EXPECT_NEAR(cb, b, 1e-6) << color;
}

void ExpectCMYK(const TColor& color, float c, float m, float y, float k) {
    ASSERT_TRUE(color.IsCMYK()) << color;
    EXPECT_NEAR(color.GetComponent(1), c, 1e-6) << color;
    EXPECT_NEAR(color.GetComponent(2), m, 1e-6) << color;
    EXPECT_NEAR(color.GetComponent(3), y, 1e-6) << color;
    EXPECT_NEAR(color.GetComponent(4), k, 1e-6) << color;
}

TEST(TColor, SettersClampComponents) {
    TColor color;
    color.SetRGB(1.5f, -0.2f, std::nanf(""));
    ExpectRGB(color, 1, 0, 0);
    color.SetCMYK(2, std::nanf(""), 0.5f, -1);
    ExpectCMYK(color, 1, 0, 0.5f, 0);
}

TEST(TColor, SixteenBitComponents) {
    TColor color;
    color.SetRGB(0.5f, 1.0f, 0);
    uint16_t r, g, b;
    color.GetRGB16(r, g, b);
    EXPECT_EQ(r, 0x8000);
    EXPECT_EQ(g, 0xFFFF);
    EXPECT_EQ(b, 0);
    color.SetRGB16(0xFFFF, 0x4000, 0);
    EXPECT_EQ(color.GetComponent(1), 1.0f);
    EXPECT_EQ(color.GetComponent(2), 0.25f);
    // An unclamped blend below 0 gives 0, not a wrapped value.
    TColor white(10), black(0);
    color.SetBlend(2, black, white);
    color.SetBlend(-1, black, white);
    color.GetRGB16(r, g, b);
    EXPECT_EQ(r, 0);
    uint16_t c, m, y, k;
    white.GetCMYK16(c, m, y, k);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(k, 0);
}

TEST(TColor, ConvertsBetweenModels) {
    TColor color;
    color.SetRGB(0.2f, 0.4f, 0.6f);
    color.ConvertToCMYK();
    ExpectCMYK(color, 0.4f, 0.2f, 0, 0.4f);
    ExpectRGB(color, 0.2f, 0.4f, 0.6f);

    TColor grey(8);
    grey.ConvertToCMYK();
    ExpectCMYK(grey, 0, 0, 0, 0.5f);
    TColor dark;
    dark.SetCMYK(0.8f, 0, 0, 0.5f); // 1 - c - k below 0
    ExpectRGB(dark, 0, 0.5f, 0.5f);
}

TEST(TColor, BlendTakesMixedModelsToCMYK) {
    TColor red(1), black;
    black.SetCMYK(0, 0, 0, 1);
    TColor blend;
    blend.SetBlend(0.5f, red, black);
    ExpectCMYK(blend, 0, 0.5f, 0.5f, 0.5f);
    // Same model: the blend keeps it; the result may be one of the inputs.
    TColor a(1), b(3);
    a.SetBlend(0.25f, a, b);
    EXPECT_TRUE(a.IsRGB());
    ExpectRGB(a, 0.75f, 0, 0.25f);
}

TEST(TColor, EqualityByModel) {
    TColor rgbA, rgbB, cmykA, cmykB;
    rgbA.SetRGB(0.1f, 0.2f, 0.3f);
    rgbB = rgbA;
    EXPECT_TRUE(rgbA.Equals(rgbB));
    cmykA.SetCMYK(0.1f, 0.2f, 0.3f, 0.4f);
    cmykB.SetCMYK(0.1f, 0.2f, 0.3f, 0.5f);
    EXPECT_TRUE(cmykA.NotEquals(cmykB));
    EXPECT_FALSE(rgbA.Equals(cmykA));
    // Component 4 is ignored in the RGB model.
    cmykB.SetCMYK(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(cmykA == cmykB);
}

TEST(TColor, Presets) {
    struct Case {
        int32_t index;
        float r, g, b;
    };
    const Case kCases[] = {{0, 0, 0, 0},       {1, 1, 0, 0},          {2, 0, 1, 0}, {3, 0, 0, 1},
                           {4, 1, 1, 0},       {5, 0, 1, 1},          {6, 1, 0, 1}, {7, .75f, .75f, .75f},
                           {8, .5f, .5f, .5f}, {9, .25f, .25f, .25f}, {10, 1, 1, 1}};
    for (const Case& c : kCases) {
        TColor color(c.index);
        EXPECT_TRUE(color.IsRGB());
        ExpectRGB(color, c.r, c.g, c.b);
    }
    TColor color;
    color.SetCMYK(0.1f, 0.2f, 0.3f, 0.4f);
    color.SetPreset(11);
    EXPECT_TRUE(color.IsRGB());
    EXPECT_EQ(color.GetComponent(1), 0.1f);
    EXPECT_EQ(color.GetComponent(4), 0);
}

TEST(TColor, CompactText) {
    TColor color;
    color.SetCMYK(0.5f, 0.25f, 0, 1);
    EXPECT_EQ(Written([&](TStream& s) { WriteColorText(s, color); }), "CMYK(0.5,0.25,0,1)");
    EXPECT_EQ(Written([](TStream& s) { WriteColorText(s, TColor(6)); }), "RGB(1,0,1)");

    struct Case {
        const char* text;
        bool red;
        const char* rest;
    };
    const Case kCases[] = {{"RGB(1,0,0)rest", true, "rest"},
                           {" R G B ( 1 , 0 , 0 ) rest", true, " rest"},
                           {"rgb(1,0,0)rest", false, "rest"}};
    for (const Case& c : kCases) {
        TColor read(3);
        Reader in(c.text);
        ReadColorText(*in, read);
        EXPECT_EQ(read.Equals(TColor(1)), c.red) << c.text;
        EXPECT_EQ(in.Rest(), c.rest) << c.text;
    }
    TColor back;
    ReadColorText(*Reader("CMYK(0.5,0.25,0,1)"), back);
    EXPECT_TRUE(back.Equals(color));
    TColor spaced;
    EXPECT_FAILURE(ReadColorText(*Reader("RGB(1  ,0,0)"), spaced), 17001);
    TColor unknown(2);
    Reader longName(std::string(300, 'N') + "(1,2,3) after");
    ReadColorText(*longName, unknown);
    EXPECT_TRUE(unknown.Equals(TColor(2)));
    EXPECT_EQ(longName.Rest(), " after");
}

TEST(TColor, TokenBlock) {
    TColor rgb(7), cmyk;
    cmyk.SetCMYK(0.5f, 0, 0.25f, 1);
    const std::string text = Written([&](TStream& s) {
        WriteColorTokens(s, 'colr', rgb);
        WriteColorTokens(s, 'cmyk', cmyk);
    });
    EXPECT_EQ(text, "colr {\r\n red 0.75\r\n gree 0.75\r\n blue 0.75\r\n }\r\n"
                    "cmyk {\r\n cyan 0.5\r\n mage 0\r\n yell 0.25\r\n blac 1\r\n }\r\n");
    Reader in(text);
    TColor a, b;
    ReadOSTypeToken(*in);
    ReadColorTokens(*in, a);
    ReadOSTypeToken(*in);
    ReadColorTokens(*in, b);
    EXPECT_TRUE(a.Equals(rgb));
    EXPECT_TRUE(b.Equals(cmyk));

    TColor mixed(1);
    ReadColorTokens(*Reader("{ red 1 note { x } blac 0.5 }"), mixed);
    ExpectCMYK(mixed, 0, 0, 0, 0.5f);
    TColor unchanged(4);
    ReadColorTokens(*Reader("{ other 1 }"), unchanged);
    EXPECT_TRUE(unchanged.Equals(TColor(4)));
    EXPECT_FAILURE(ReadColorTokens(*Reader("red 1"), unchanged), -36);
    EXPECT_FAILURE(ReadColorTokens(*Reader("{ red 1 "), unchanged), -1);
}

} // namespace

}  // namespace TColorTestFile
