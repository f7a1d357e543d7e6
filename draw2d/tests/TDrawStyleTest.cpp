// Tests of the stroke and fill style as token text.
#include "draw2d/TDrawStyle.h"

#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <string>

namespace TDrawStyleTestFile {

namespace {

std::string WrittenStyle(TDrawStyle& style) {
    return Written([&](TStream& out) { style.WriteTokens(out); });
}

// A plain substring search: the key also counts as found inside a longer word or a quoted name.
bool Has(const std::string& text, const char* key) {
    return text.find(key) != std::string::npos;
}

} // namespace

TEST(TDrawStyle, DefaultsAreWhiteFillBlackStrokeAndMiterTen) {
    TDrawStyle style;
    float r, g, b;
    style.fillColor.GetRGB(r, g, b);
    // Components go up to 1, so a sum of 3 means that all three are at their maximum; in the same
    // way the sum of 0 below means black.
    EXPECT_EQ(3.0f, r + g + b);
    style.strokeColor.GetRGB(r, g, b);
    EXPECT_EQ(0.0f, r + g + b);
    EXPECT_EQ(10, style.miterLimit);
    EXPECT_EQ(1, style.cap);
    EXPECT_EQ(1, style.join);
    EXPECT_EQ(0, style.hasFill);
    EXPECT_EQ(0, style.hasStroke);
}

// Both switches are written in every case. The fill colour and rule follow the fill switch, the
// stroke colour and width follow the stroke switch, and the miter limit needs a stroke whose join
// is 0.
TEST(TDrawStyle, WritesOnlyTheSwitchedOnParts) {
    struct Case {
        const char* name;
        bool fill, stroke;
        int16_t join;
        bool colF, colS, mitL;
    };
    // The fill only row also has join 0 and still expects no miter limit, which shows that the
    // join alone does not bring it in.
    const Case kCases[] = {
        {"nothing on", false, false, 1, false, false, false},
        {"fill only", true, false, 0, true, false, false},
        {"stroke with round join", false, true, 1, false, true, false},
        {"stroke with miter join", false, true, 0, false, true, true},
    };
    for (const Case& c : kCases) {
        TDrawStyle style;
        style.hasFill = c.fill;
        style.hasStroke = c.stroke;
        style.join = c.join;
        const std::string text = WrittenStyle(style);
        EXPECT_TRUE(Has(text, "hasF") && Has(text, "hasS")) << c.name;
        EXPECT_EQ(c.colF, Has(text, "colF") && Has(text, "fill")) << c.name << text;
        EXPECT_EQ(c.colS, Has(text, "colS") && Has(text, "widt")) << c.name << text;
        EXPECT_EQ(c.mitL, Has(text, "mitL")) << c.name << text;
    }
}

// Both switches are on and the join is 0 so that every optional part is written. With one of them
// off, its values would be missing from the text and the style read back would keep its defaults.
TEST(TDrawStyle, ReadsBackWhatItWrote) {
    TDrawStyle style;
    style.hasFill = 1;
    style.hasStroke = 1;
    style.fillColor.SetRGB(0.25f, 0.5f, 0.75f);
    style.strokeColor.SetCMYK(0.5f, 0, 0, 0.25f);
    style.width = 2.5f;
    style.cap = 2;
    style.join = 0;
    style.miterLimit = 4;
    style.fillRule = 0;
    const std::string text = Written([&](TStream& out) { style.WriteBlock(out, 'styl'); });
    // ReadBlock is given the text from the opening brace on, so whatever WriteBlock puts before
    // the brace is cut off first.
    Reader in(text.substr(text.find('{')));
    TDrawStyle read;
    read.ReadBlock(*in);
    EXPECT_TRUE(read.IsEqual(style)) << text;
}

TEST(TDrawStyle, PaintReferencesAreComparedButNotWritten) {
    TDrawStyle style;
    // The fill is switched on so that the fill part really is written and the names are still
    // missing from it. With no paint part in the text their absence would prove less.
    style.hasFill = 1;
    style.gradient.name.SetText("Sunset");
    style.pattern.name.SetText("Bricks");
    EXPECT_TRUE(style.NamesGradient());
    EXPECT_TRUE(style.NamesPattern());
    const std::string text = WrittenStyle(style);
    EXPECT_FALSE(Has(text, "Sunset") || Has(text, "Bricks") || Has(text, "name")) << text;
    TDrawStyle other = style;
    EXPECT_TRUE(other.IsEqual(style));
    // A change to one field inside the gradient reference is enough to make two styles differ,
    // although the written text has no room for it. Equal text therefore does not mean equal
    // styles.
    other.gradient.angle = 1;
    EXPECT_FALSE(other.IsEqual(style));
    // A default style has empty references, and these count as naming nothing.
    EXPECT_FALSE(TDrawStyle{}.NamesGradient() || TDrawStyle{}.NamesPattern());
}

}  // namespace TDrawStyleTestFile
