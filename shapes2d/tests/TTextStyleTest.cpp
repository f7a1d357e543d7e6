// The text style's available styles and the style it falls back to.
#include "shapes2d/TTextStyle.h"

#include <gtest/gtest.h>

namespace TTextStyleTestFile {

namespace {

TEST(TTextStyle, AddStyleBitStartsANotEnumeratedMaskFromZero) {
    TTextStyle style;
    style.fFontKind = kFontType1;
    ASSERT_EQ(kStylesNotEnumerated, style.fAvailableStyles);
    style.AddStyleBit(3);
    EXPECT_EQ(0b1000, style.fAvailableStyles);
    style.AddStyleBit(0);
    EXPECT_EQ(0b1001, style.fAvailableStyles);
}

TEST(TTextStyle, SetStyleDropsItalicThenBoldThenAllThatTheFontDoesNotOffer) {
    struct Case {
        int16_t available, asked, set;
    };
    const Case kCases[] = {
        {0b1111, 3, 3}, {0b1011, 2, 0}, {0b1011, 3, 3}, {0b0011, 3, 1},
        {0b0101, 3, 0}, {0b0001, 3, 0}, {0b1000, 1, 0}, {0b1000, 3, 3},
    };
    for (const Case& c : kCases) {
        TTextStyle style;
        style.fFontKind = kFontType1; // the mask is the style's own
        style.fAvailableStyles = c.available;
        style.SetStyle(c.asked);
        EXPECT_EQ(c.set, style.fStyle) << c.available << " " << c.asked;
    }
}

TEST(TFontList, KeepsInsertedFontsAtTheirPositionsAndFindsNamesWithoutCase) {
    TFontList list;
    EXPECT_EQ(nullptr, list.GetDefaultFont());
    for (const char* name : {"Beta", "Alpha"}) {
        auto style = std::make_unique<TTextStyle>();
        style->fFontName.SetText(name);
        list.InsertFont(1, std::move(style));
    }
    ASSERT_EQ(2, list.GetCount());
    EXPECT_STREQ("Alpha", list.GetFont(1)->fFontName.GetText());
    EXPECT_EQ(nullptr, list.GetFont(0));
    EXPECT_EQ(nullptr, list.GetFont(3));
    TString63 name;
    name.SetText("BETA");
    EXPECT_EQ(list.GetFont(2), list.FindFont(name));
    name.SetText("Gamma");
    EXPECT_EQ(nullptr, list.FindFont(name));
}

} // namespace

}  // namespace TTextStyleTestFile
