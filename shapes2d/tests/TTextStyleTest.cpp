// The text style's defaults, offered styles and copies, and the font list: order, counts, finding
// fonts, the default font and the building of the global list.
#include "shapes2d/TTextStyle.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "shapes2d/tests/TestFontSource.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace TTextStyleTestFile {

namespace {

using test_fonts::Family;
using test_fonts::FontStringLists;
using test_fonts::RecordingProgress;
using test_fonts::TestFontSource;

// Walks the list by its 1-based positions and returns the names in list order, so comparing the
// result checks the order and the count together.
std::vector<std::string> Names(const TFontList& list) {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= list.GetCount(); ++i) names.push_back(list.GetFont(i)->fFontName.GetText());
    return names;
}

TEST(TTextStyle, FreshStyleHasTheDefaultsOfANewRun) {
    const TTextStyle style;
    EXPECT_EQ(72.0f, style.fSize);
    // Compares bits because the default is not the nearest float to 1.2: 1.2f has the bits
    // 0x3f99999a, while 0x3f999980 is 78643/65536, about 1.199997.
    EXPECT_EQ(0x3f999980u, std::bit_cast<uint32_t>(style.fLeading));
    EXPECT_EQ(-32768, style.fStyle);
    EXPECT_EQ(-32768, style.fOfferedStyles);
    EXPECT_EQ(-1, style.fFontKind);
    EXPECT_EQ(1.0f, style.fFactor);
}

TEST(TTextStyle, AddStyleBitStartsANotEnumeratedMaskFromZero) {
    TTextStyle style;
    style.fFontKind = kFontType1;
    ASSERT_EQ(kStylesNotLoaded, style.fOfferedStyles);
    // The argument is a bit number, so 3 gives 1 << 3 = 8. The not-loaded marker is -32768, and
    // setting the bit in it directly would leave -32760, a mask with all the marker's high bits
    // still in it.
    style.AddStyleBit(3);
    EXPECT_EQ(0b1000, style.fOfferedStyles);
    style.AddStyleBit(0);
    EXPECT_EQ(0b1001, style.fOfferedStyles);
}

TEST(TTextStyle, SetStyleTakesTheBestOfferedStyleElseKeepsTheCurrentOne) {
    struct Case {
        int32_t offered;
        int16_t current, asked, set;
    };
    // Bit n of the mask stands for style n, where 1 is bold, 2 italic and 3 both. A style not
    // offered loses italic first, then bold, then both. With 0b0101 and 3 asked, 1 is missing but
    // 2 is there, so 2 is set. If none of these is offered, as with 0b1100 and 1 asked, the
    // current style stays, even when it is still unset.
    const Case kCases[] = {
        {0b1111, 0, 3, 3}, {0b1011, 0, 2, 0}, {0b1011, 0, 3, 3}, {0b0011, 0, 3, 1},
        {0b0101, 0, 3, 2}, // {0, 2} asked 3: italic wins
        {0b0011, 0, 3, 1}, // {0, 1} asked 3: bold wins
        {0b0110, 0, 3, 1}, // {1, 2} asked 3: dropping italic comes first
        {0b0001, 0, 3, 0}, {0b1000, 0, 1, 0}, {0b1000, 3, 3, 3},
        {0b1100, 2, 1, 2}, // italic and bold italic only: asked bold keeps italic
        {0b1000, kStyleUnset, 2, kStyleUnset},
    };
    for (const Case& c : kCases) {
        TTextStyle style;
        style.fFontKind = kFontType1; // the mask is the style's own
        style.fOfferedStyles = c.offered;
        style.fStyle = c.current;
        style.SetStyle(c.asked);
        EXPECT_EQ(c.set, style.fStyle) << c.offered << " " << c.asked;
    }
}

TEST(TTextStyle, TrueTypeStylesLoadOnceFromTheSourceType1StylesNever) {
    TestFontSource source({{"Tess", kFontTrueType, {0, 1, 3}}});
    TTextStyle trueType;
    trueType.fFontName.SetText("Tess");
    trueType.fFontKind = kFontTrueType;
    // The first question about a TrueType style loads the mask through the source: faces 0, 1 and
    // 3 give 1 + 2 + 8 = 0b1011. The next question is answered from that mask, so the load count
    // stays at 1.
    EXPECT_TRUE(trueType.HasStyle(3));
    EXPECT_FALSE(trueType.HasStyle(2));
    EXPECT_EQ(0b1011, trueType.fOfferedStyles);
    EXPECT_EQ(1, source.styleLoads);

    TTextStyle type1;
    type1.fFontName.SetText("Tess");
    type1.fFontKind = kFontType1;
    // A Type 1 style gets its mask while the families are enumerated, so asking must not go to the
    // source. The test source counts a load before it compares names and kinds, so even a request
    // that matches no family would raise the count.
    EXPECT_FALSE(type1.HasStyle(0));
    EXPECT_EQ(kStylesNotLoaded, type1.fOfferedStyles);
    EXPECT_EQ(1, source.styleLoads);
}

TEST(TTextStyle, CopiesLeaveTheCachedFontAndChangesOfStyleDropIt) {
    TestFontSource source(std::vector<Family>{});
    // Only the address matters: the test source's ReleaseFont counts the call and does not read
    // through the pointer.
    int font = 0;
    TTextStyle from;
    from.fFontName.SetText("Tess");
    from.fFontNumber = 4;
    from.fFontKind = kFontType1;
    from.fOfferedStyles = 0b0101;
    from.fStyle = 2;
    from.fSize = 30;
    from.fKerning = 0.25f;
    from.fCachedFont = &font;

    TTextStyle copy;
    copy.CopyFrom(from);
    // A shared pointer would leave the copy holding a font that the first style releases when its
    // own style changes.
    EXPECT_EQ(nullptr, copy.fCachedFont);
    EXPECT_STREQ("Tess", copy.fFontName.GetText());
    EXPECT_EQ(30.0f, copy.fSize);
    EXPECT_EQ(0.25f, copy.fKerning);
    EXPECT_EQ(2, copy.fStyle);

    // Only the font goes over; the style asked for falls back to what the font offers.
    TTextStyle target;
    target.fSize = 12;
    target.fStyle = 3;
    // Assigned directly, past SetStyle, so the source style may hold 3 although 0b0101 offers just
    // 0 and 2. The target then has to end at 2: bold alone is missing, italic is offered.
    from.fStyle = 3;
    from.CopyFontTo(target);
    EXPECT_STREQ("Tess", target.fFontName.GetText());
    EXPECT_EQ(4, target.fFontNumber);
    EXPECT_EQ(kFontType1, target.fFontKind);
    EXPECT_EQ(0b0101, target.fOfferedStyles);
    EXPECT_EQ(2, target.fStyle);
    EXPECT_EQ(12.0f, target.fSize);

    // Neither way of copying may release a font, so the single release counted below belongs to
    // SetStyleBits.
    EXPECT_EQ(0, source.releasedFonts);
    from.SetStyleBits(1);
    EXPECT_EQ(nullptr, from.fCachedFont);
    EXPECT_EQ(1, source.releasedFonts);
}

// The font list ===============================================================================

const std::vector<Family> kFamilies = {
    {"Zeta", kFontTrueType, {0}},
    {"Family", kFontType1, {0, 1}},
    {"DejaVu Sans", kFontTrueType, {0, 1, 2, 3}},
    {"Family", kFontTrueType, {0, 2}},
    {"Oblique Only", kFontType1, {2, 3}},
    {"alpha", kFontTrueType, {1}},
};

TEST(TFontList, ListsBothKindsOfAnEqualNameTrueTypeFirstAndCountsThem) {
    // The strings come before the source because building the list reads the preferred names from
    // them. Destruction runs the other way round, so the list is dropped before the resource file
    // and the application context go.
    FontStringLists strings({"DejaVu Sans"});
    TestFontSource source(kFamilies);
    const TFontList& list = GetFontList();
    EXPECT_EQ((std::vector<std::string>{"alpha", "DejaVu Sans", "Family", "Family", "Oblique Only", "Zeta"}),
              Names(list));
    EXPECT_EQ(kFontTrueType, list.GetFont(3)->fFontKind);
    EXPECT_EQ(kFontType1, list.GetFont(4)->fFontKind);
    EXPECT_EQ(2, list.fType1Count);
    EXPECT_EQ(4, list.fTrueTypeCount);
    EXPECT_EQ(6, list.fAllCount);
    // The font number is the count + 1 when the font came.
    EXPECT_EQ(1, list.GetFont(6)->fFontNumber);
    // The TrueType "Family" is fourth in kFamilies but third in the list: the number records
    // arrival and does not follow the sorted position.
    EXPECT_EQ(4, list.GetFont(3)->fFontNumber);
    // A Type 1 family found only oblique is listed in its first face and offers both.
    const TTextStyle& oblique = *list.GetFont(5);
    EXPECT_EQ(2, oblique.fStyle);
    EXPECT_EQ(0b1100, oblique.fOfferedStyles);
}

// Among names equal without case, a TrueType font goes in front of those already listed and a Type
// 1 font behind them. So "a" added after "A" comes first when both are TrueType, while "M" added
// after "m" comes second when both are Type 1.
TEST(TFontList, AddFontInsertsByNameWithoutCase) {
    struct Case {
        std::vector<std::pair<const char*, int16_t>> added;
        std::vector<std::string> listed;
        std::vector<int16_t> kinds;
    };
    const Case kCases[] = {
        {{{"b", kFontTrueType}, {"A", kFontTrueType}, {"a", kFontTrueType}}, {"a", "A", "b"}, {0, 0, 0}},
        {{{"X", kFontTrueType}, {"x", kFontType1}}, {"X", "x"}, {0, 1}},
        {{{"x", kFontType1}, {"X", kFontTrueType}}, {"X", "x"}, {0, 1}},
        {{{"m", kFontType1}, {"M", kFontType1}, {"c", kFontTrueType}, {"z", kFontType1}},
         {"c", "m", "M", "z"},
         {0, 1, 1, 1}},
    };
    for (const Case& c : kCases) {
        TFontList list;
        for (auto [name, kind] : c.added) {
            auto style = std::make_unique<TTextStyle>();
            style->fFontName.SetText(name);
            style->fFontKind = kind;
            // The list takes ownership, so each font needs a style of its own.
            list.AddFont(std::move(style));
        }
        EXPECT_EQ(c.listed, Names(list));
        for (int32_t i = 1; i <= list.GetCount(); ++i) EXPECT_EQ(c.kinds[size_t(i - 1)], list.GetFont(i)->fFontKind);
    }
}

TEST(TFontList, KeepsInsertedFontsAtTheirPositionsAndFindsNamesWithoutCase) {
    TFontList list;
    EXPECT_EQ(nullptr, list.GetDefaultFont());
    for (const char* name : {"Beta", "Alpha"}) {
        auto style = std::make_unique<TTextStyle>();
        style->fFontName.SetText(name);
        // Inserting at 1 moves the fonts already there up by one, so "Beta" ends at position 2.
        list.InsertFont(1, std::move(style));
    }
    ASSERT_EQ(2, list.GetCount());
    EXPECT_STREQ("Alpha", list.GetFont(1)->fFontName.GetText());
    // Positions outside 1..count give null; 0 is not the first font.
    EXPECT_EQ(nullptr, list.GetFont(0));
    EXPECT_EQ(nullptr, list.GetFont(3));
    TString63 name;
    name.SetText("BETA");
    EXPECT_EQ(list.GetFont(2), list.FindFont(name));
    name.SetText("Gamma");
    EXPECT_EQ(nullptr, list.FindFont(name)) << "no default font yet";
}

TEST(TFontList, FindsNamesUnderscoredFamiliesOfStyledNamesAndElseTheDefault) {
    FontStringLists strings({"Missing Face", "DejaVu Sans", "Zeta"});
    TestFontSource source(kFamilies);
    TFontList& list = GetFontList();
    // "Missing Face" matches no family, so the second preferred name becomes the default. The rows
    // for unknown names below rely on it.
    ASSERT_STREQ("DejaVu Sans", list.GetDefaultFont()->fFontName.GetText());
    struct Case {
        const char* name;
        const char* found;
        int16_t kind;
    };
    // A leading underscore is skipped. A styled name that is not listed is looked up by the part
    // before its hyphen: "Family-Bold" finds "Family", and the TrueType entry because it is listed
    // ahead of the Type 1 one. "-Bold" has nothing before the hyphen and ends at the default.
    const Case kCases[] = {
        {"_dejavu sans", "DejaVu Sans", kFontTrueType},
        {"DEJAVU SANS", "DejaVu Sans", kFontTrueType},
        {"Family-Bold", "Family", kFontTrueType},
        {"family-Bold-Italic", "Family", kFontTrueType},
        {"No Such Face", "DejaVu Sans", kFontTrueType},
        {"No Such-Bold", "DejaVu Sans", kFontTrueType},
        {"-Bold", "DejaVu Sans", kFontTrueType},
        {"", "DejaVu Sans", kFontTrueType},
    };
    for (const Case& c : kCases) {
        const TTextStyle* font = list.FindFontByText(c.name);
        ASSERT_NE(nullptr, font) << c.name;
        EXPECT_STREQ(c.found, font->fFontName.GetText()) << c.name;
        EXPECT_EQ(c.kind, font->fFontKind) << c.name;
    }
    // Looks up the arrival number, not the position: "Zeta" came first and is listed sixth. An
    // unknown number gives the default font.
    EXPECT_EQ(list.GetFont(6), list.FindFontByNumber(1));
    EXPECT_EQ(list.GetDefaultFont(), list.FindFontByNumber(99));
}

TEST(TFontList, EveryFindResetsTheSharedEntryToPlainOrTheNearestOffered) {
    FontStringLists strings({"DejaVu Sans"});
    TestFontSource source(kFamilies);
    TFontList& list = GetFontList();
    struct Case {
        const char* name;
        int16_t before, after;
    };
    const Case kCases[] = {
        {"DejaVu Sans", 3, 0},
        {"Family", 2, 0},
        {"Oblique Only", 3, 3}, // plain is not offered: the style stays
    };
    for (const Case& c : kCases) {
        TTextStyle* font = list.FindFontByText(c.name);
        ASSERT_NE(nullptr, font);
        font->SetStyleBits(c.before);
        // The same pointer comes back, so callers share one entry. Without the reset, a style set
        // by one caller would show up in the next caller's find.
        EXPECT_EQ(font, list.FindFontByText(c.name));
        EXPECT_EQ(c.after, font->fStyle) << c.name;
        // The find above has already reset the style, so it is set again to test the lookup by
        // number by itself.
        font->SetStyleBits(c.before);
        EXPECT_EQ(font, list.FindFontByNumber(font->fFontNumber));
        EXPECT_EQ(c.after, font->fStyle) << c.name;
    }
}

TEST(TFontList, DefaultIsTheFirstListedPreferredNameElseTheFirstFont) {
    struct Case {
        std::vector<std::string> preferred;
        const char* chosen;
    };
    // With no default chosen, "DejaVu Serif" reaches "DejaVu Sans" through "Deja". No family
    // starts with "Noth", so "Nothing Here" ends at the first listed font, "alpha".
    const Case kCases[] = {
        {{"Zeta", "DejaVu Sans"}, "Zeta"},
        {{"Nothing", "_alpha"}, "alpha"},
        {{"Nothing", "", "Zeta"}, "alpha"}, // the list ends at its first empty item
        {{"Nothing Here"}, "alpha"},
        {{"DejaVu Serif"}, "DejaVu Sans"}, // without a default yet a name's first four letters do
    };
    for (const Case& c : kCases) {
        // Both objects are made anew for each row; the source's constructor resets the list, so
        // the default is chosen again from that row's names.
        FontStringLists strings(c.preferred);
        TestFontSource source(kFamilies);
        const TTextStyle* font = GetFontList().GetDefaultFont();
        ASSERT_NE(nullptr, font);
        EXPECT_STREQ(c.chosen, font->fFontName.GetText()) << c.preferred[0];
    }
}

TEST(TFontList, TakesType1FamiliesOnlyWhenTheirManagerAnswers) {
    FontStringLists strings({"DejaVu Sans"});
    TestFontSource source(kFamilies);
    // Has to be set before the first GetFontList, which builds the list.
    source.type1Available = false;
    const TFontList& list = GetFontList();
    EXPECT_EQ((std::vector<std::string>{"alpha", "DejaVu Sans", "Family", "Zeta"}), Names(list));
    EXPECT_EQ(0, list.fType1Count);
}

TEST(TFontList, WithoutAFontSourceTheListIsEmptyAndFindsNothing) {
    FontStringLists strings({"DejaVu Sans"});
    // No source object is made here to reset the list, so the test drops whatever list exists
    // itself, and again at its end.
    ResetFontList();
    TFontList& list = GetFontList();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(nullptr, list.GetDefaultFont());
    EXPECT_EQ(nullptr, list.FindFontByText("DejaVu Sans"));
    TTextStyle style;
    style.fFontKind = kFontTrueType;
    // Starts from values other than zero so that an advance overwritten with zeros would be
    // noticed.
    Vector2 advance{3, 4};
    style.GetGlyphOutline(TDrawCharacter('A'), TOutlineSink{}, advance, nullptr);
    EXPECT_EQ((Vector2{3, 4}), advance);
    ResetFontList();
}

TEST(TFontList, TheScanShowsProgressOnlyWhenNoOtherTaskShowsAndEndsItOnFailure) {
    struct Case {
        bool begins;
        int failAtFamily;
        std::vector<std::string> calls;
        int32_t listed;
    };
    // One Step is expected for the whole scan, not one for each family. When Begin returns false,
    // neither Step nor End may follow. A failure at index 2 comes after "Zeta" and the Type 1
    // "Family" were added, hence 2 listed.
    const Case kCases[] = {
        {true, -1, {"Begin Reading fonts 100", "Step", "End"}, 6},
        {false, -1, {"Begin Reading fonts 100"}, 6},
        {true, 2, {"Begin Reading fonts 100", "Step", "End"}, 2},
    };
    for (const Case& c : kCases) {
        FontStringLists strings({"DejaVu Sans"});
        // Declared before the source, so it outlives the source, whose destructor takes the
        // progress out of use.
        RecordingProgress progress;
        progress.begins = c.begins;
        TestFontSource source(kFamilies, &progress);
        source.failAtFamily = c.failAtFamily;
        if (c.failAtFamily >= 0) {
            EXPECT_FAILURE(BuildFontList(), -108);
        } else {
            BuildFontList();
        }
        EXPECT_EQ(c.calls, progress.calls);
        // A failed scan keeps what it added and chooses no default.
        EXPECT_EQ(c.listed, GetFontList().GetCount());
        // Asking for the list after a failure must return the partial one: another scan would fail
        // again, as failAtFamily is still set.
        EXPECT_EQ(c.failAtFamily < 0, GetFontList().GetDefaultFont() != nullptr);
    }
}

} // namespace

}  // namespace TTextStyleTestFile
