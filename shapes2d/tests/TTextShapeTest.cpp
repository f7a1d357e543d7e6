// Text shapes: layout of characters and lines, alignment, glyph outlines from the font source,
// cubic copies, rebuilding, and the shape-level behaviour of texts, runs and glyphs.
#include "shapes2d/TTextShape.h"

#include "ShapeTestPaths.h"
#include "draw2d/TDrawingSink.h"
#include "draw2d/tests/support/DrawLog.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TSegment.h"
#include "shapes2d/tests/TestFontSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace TTextShapeTestFile {

namespace {

using test_fonts::Family;
using test_fonts::FontStringLists;
using test_fonts::TessStyle;
using test_fonts::TestFontSource;

/// One run of `text` per entry, in order, with `styles[i]` (the last one for the rest).
std::unique_ptr<TTextShape> MakeText(const TDrawParagraph& paragraph, const std::vector<std::string>& runs,
                                     const std::vector<TTextStyle>& styles) {
    // The calls must nest in this order: a run inside the text, and each character added and ended
    // inside a run. Adding a character before a run has begun raises a failure.
    auto text = std::make_unique<TTextShape>();
    text->BeginText(TDrawFillMode(), paragraph);
    for (size_t r = 0; r < runs.size(); ++r) {
        // With two runs and one style, the second run takes min(1, 0) = 0, the same style again.
        // The list must not be empty, because size() - 1 would then wrap round to a huge index.
        text->BeginRun(styles[std::min(r, styles.size() - 1)], TDrawStyle());
        for (char c : runs[r]) {
            // The cast keeps codes above 127 positive where char is signed.
            text->AddCharacter(TDrawCharacter(uint8_t(c)));
            text->EndCharacter();
        }
        text->EndRun();
    }
    text->EndText();
    return text;
}

// Runs and glyphs are both counted from 1. The cast is unchecked, so the index must name a glyph
// that exists.
TGlyphShape* Glyph(const TTextShape& text, int32_t run, int32_t index) {
    return static_cast<TGlyphShape*>(text.GetRun(run)->GetChild(index));
}

/// Where the glyph's square begins: the minimum corner of its bounds.
Vector2 Origin(TGlyphShape* glyph) {
    const TShapeBounds& b = glyph->GetBounds();
    return {b.minX, b.minY};
}

// The std::string is built before the local buffer goes out of scope, so the result does not point
// into it.
std::string Text(const TTextShape& text) {
    TString255 string;
    text.GetString(string);
    return string.GetText();
}

// MakeText is never handed the font source, yet the glyph outlines come from it, so a test that
// lays out characters with outlines needs this fixture alive.
class TextShapes : public ::testing::Test {
protected:
    TextShapes() : fSource({{"Tess", kFontTrueType, {0, 1, 2, 3}}, {"Other", kFontTrueType, {0}}}) {}

    FontStringLists fStrings{{"Tess"}};
    TestFontSource fSource;
};

// Layout =====================================================================================

TEST_F(TextShapes, SpacingKerningAndWordSpacingPlaceTheNextCharacters) {
    // Each character moves the pen by its advance, both character spacings and kerning times the
    // size. At size 72, "A" takes 10 + 1 + 0.5 + 0.72 = 12.22, and the space takes 5 + 1 + 0.5 +
    // 0.72 + 3 = 10.22, which puts "B" at 22.44. Note that fCharSpacingV counts along the line
    // too. The height of 2 comes from the word spacing of the space alone.
    TTextStyle style = TessStyle();
    style.fCharSpacingH = 1;
    style.fCharSpacingV = 0.5f;
    style.fKerning = 0.01f;
    style.fWordSpacingH = 3;
    style.fWordSpacingV = 2;
    fSource.advances = {{'A', 10}, {' ', 5}};
    auto text = MakeText(TDrawParagraph(), {"A B"}, {style});
    ASSERT_EQ(3, text->GetRun(1)->CountChildren());
    EXPECT_EQ((Vector2{0, 0}), Origin(Glyph(*text, 1, 1)));
    const Vector2 b = Origin(Glyph(*text, 1, 3));
    EXPECT_NEAR(22.44, b.x, 1e-4);
    EXPECT_NEAR(2, b.y, 1e-4);
}

TEST_F(TextShapes, BaselineShiftRaisesEveryCharacter) {
    TTextStyle style = TessStyle();
    style.fBaselineShift = 4;
    auto text = MakeText(TDrawParagraph(), {"AA"}, {style});
    // The shift is added when a glyph is placed and does not build up: the second glyph is raised
    // by 4, not 8.
    EXPECT_EQ((Vector2{10, 4}), Origin(Glyph(*text, 1, 2)));
    EXPECT_EQ(0, text->GetRun(1)->GetPen().y) << "the pen stays on the baseline";
}

TEST_F(TextShapes, CarriageReturnStartsTheNextLineAtLeftPlusIndentLowerByTheLeading) {
    TTextStyle style = TessStyle(10);
    style.fLeading = 1.5f;
    style.fCharSpacingV = 0.5f;
    TDrawParagraph paragraph;
    paragraph.left = 7;
    paragraph.indent = 3;
    paragraph.top = 100;
    // A carriage return is a child of the run like other characters, so "B" is glyph 4, after two
    // "A"s and the return.
    auto text = MakeText(paragraph, {"AA\rB\r"}, {style});
    EXPECT_EQ((Vector2{10, 100}), Origin(Glyph(*text, 1, 1)));
    const Vector2 b = Origin(Glyph(*text, 1, 4));
    EXPECT_FLOAT_EQ(10, b.x);
    // One line down is leading times size plus fCharSpacingV: 1.5 * 10 + 0.5 = 15.5. The closing
    // return drops the pen a second time, to 100 - 31 = 69, although no character follows it.
    EXPECT_FLOAT_EQ(100 - 15.5f, b.y);
    EXPECT_FLOAT_EQ(100 - 31, text->GetPen().y);
    EXPECT_FLOAT_EQ(10, text->GetPen().x);
}

TEST_F(TextShapes, AlignmentAndScaleMoveEachLineAboutTheLeftEdge) {
    // Four characters of advance 10 from x = 100: the line ends at pen x 140.
    struct Case {
        int16_t alignment;
        float scale;
        float firstX, lastX;
    };
    // The line is 40 wide. Alignment 1 moves it left by half its width, to 80, and alignment 2 by
    // the whole width, to 60. Scale 0.5 makes the width 20 and the steps 5, so the moves become 10
    // and 20. Alignment 3 ignores the scale and stays at 100 to 130, and 7 is placed like 0.
    const Case kCases[] = {
        {0, 1, 100, 130}, {1, 1, 80, 110}, {2, 1, 60, 90}, {3, 1, 100, 130}, {7, 1, 100, 130},
        {0, 0.5f, 100, 115}, {1, 0.5f, 90, 105}, {2, 0.5f, 80, 95}, {3, 0.5f, 100, 130},
    };
    for (const Case& c : kCases) {
        TDrawParagraph paragraph;
        paragraph.left = 100;
        paragraph.alignment = c.alignment;
        paragraph.scale = c.scale;
        auto text = MakeText(paragraph, {"AAAA"}, {TessStyle()});
        EXPECT_FLOAT_EQ(c.firstX, Origin(Glyph(*text, 1, 1)).x) << c.alignment << " " << c.scale;
        EXPECT_FLOAT_EQ(c.lastX, Origin(Glyph(*text, 1, 4)).x) << c.alignment << " " << c.scale;
    }
}

TEST_F(TextShapes, CentringMovesEachLineAloneAcrossRuns) {
    TDrawParagraph paragraph;
    paragraph.left = 100;
    paragraph.alignment = 1;
    // Line 1: "A" in run 1 and "A" in run 2, ending at 120; line 2: "A", ending at 110.
    auto text = MakeText(paragraph, {"A", "A\rA"}, {TessStyle()});
    // The first line is 20 wide and moves by 10 as a unit, although its characters belong to two
    // runs. The second is 10 wide and moves by 5.
    EXPECT_FLOAT_EQ(90, Origin(Glyph(*text, 1, 1)).x);
    EXPECT_FLOAT_EQ(100, Origin(Glyph(*text, 2, 1)).x);
    EXPECT_FLOAT_EQ(95, Origin(Glyph(*text, 2, 3)).x);
}

TEST_F(TextShapes, ControlCharactersHaveNoOutlineButAdvanceBySpacing) {
    TTextStyle style = TessStyle();
    style.fCharSpacingH = 1;
    style.fWordSpacingH = 3;
    style.fWordSpacingV = 2;
    // The literal is split because a hex escape takes as many hex digits as follow it, and "A" is
    // one. Unsplit, the escape character and the letter would merge into a single code.
    auto text = MakeText(TDrawParagraph(), {"\t\x1b" "A"}, {style});
    // Control characters still take a place in the run, so glyph indexes stay in step with the
    // characters of the string.
    ASSERT_EQ(3, text->GetRun(1)->CountChildren());
    EXPECT_EQ(0, Glyph(*text, 1, 1)->CountChildren());
    EXPECT_EQ(0, Glyph(*text, 1, 2)->CountChildren());
    EXPECT_EQ(1, fSource.outlines) << "control characters are not asked of the font";
    // Tab: spacing 1 and word spacing 3 (and 2 up); escape: spacing 1.
    EXPECT_EQ((Vector2{5, 2}), Origin(Glyph(*text, 1, 3)));
}

// Glyph outlines ==============================================================================

TEST_F(TextShapes, GlyphsOfSeveralContoursAreCompoundAndFollowTheContourFlag) {
    // "O" has two contours and "L" has one, which decides between a compound path and a plain
    // group. Compound filling is what joins the two contours of the "O" into one shape.
    auto text = MakeText(TDrawParagraph(), {"OL"}, {TessStyle()});
    TGlyphShape* o = Glyph(*text, 1, 1);
    EXPECT_EQ(kShapeGlyph, o->GetKind());
    EXPECT_EQ(kDrawCompoundPath, o->GetFillMode().type);
    ASSERT_EQ(2, o->CountChildren());
    for (int32_t i = 1; i <= 2; ++i) {
        auto* path = static_cast<TPathShape*>(o->GetChild(i));
        EXPECT_TRUE(path->IsClosed()) << i;
        // This is only a mark on the path; the segments are turned round later, by SetOrientation.
        EXPECT_EQ(i == 2, path->IsReversed()) << "flag 0 marks the path reversed";
    }
    TGlyphShape* l = Glyph(*text, 1, 2);
    EXPECT_EQ(kDrawPlainGroup, l->GetFillMode().type);
    ASSERT_EQ(1, l->CountChildren());
    EXPECT_TRUE(static_cast<TPathShape*>(l->GetChild(1))->IsClosed());
    EXPECT_EQ(text->GetRun(1), l->GetOwner());
    EXPECT_EQ((Vector2{10, 0}), l->GetAdvance());
}

TEST_F(TextShapes, OutlinesScaleWithTheSize) {
    auto text = MakeText(TDrawParagraph(), {"L"}, {TessStyle(36)});
    // The glyph stands at the start of the line, so its bounds are the outline's own extent with
    // no pen offset mixed in.
    const TShapeBounds& b = Glyph(*text, 1, 1)->GetBounds();
    EXPECT_EQ((TShapeBounds{0, 3, 0, 4}), b);
}

// Cubic segments count under neither setting, so they are what is left when both counts are taken
// from the total.
int CountSegments(const TPathShape& path, bool quads) {
    int count = 0;
    for (int32_t i = 1; i <= path.CountSegments(); ++i) {
        const TSegment* s = path.GetSegment(i);
        count += quads ? dynamic_cast<const TQuadSegment*>(s) != nullptr : dynamic_cast<const TLineSegment*>(s) != nullptr;
    }
    return count;
}

TEST_F(TextShapes, CubicCopiesKeepCompoundGlyphsTogetherAndRaiseQuadratics) {
    auto text = MakeText(TDrawParagraph(), {"OL"}, {TessStyle()});
    TPointerList copies;
    text->CollectCubicCopies(copies);
    TPointerList converted;
    ConvertTextToPaths(*text, converted, false);
    // The lists hold bare pointers and do not delete them. The copies are taken over before the
    // first assertion that can leave the test, so a failure there does not leak them.
    std::vector<std::unique_ptr<TShape2D>> owned;
    for (TPointerList* list : {&copies, &converted})
        for (int32_t i = 1; i <= list->Count(); ++i) owned.emplace_back(static_cast<TShape2D*>(list->At(i)));

    ASSERT_EQ(2, copies.Count());
    auto* group = static_cast<TShapeGroup*>(copies.At(1));
    ASSERT_EQ(kShapeGroup, group->GetKind());
    EXPECT_EQ(kDrawCompoundPath, group->GetFillMode().type);
    ASSERT_EQ(2, group->CountChildren());
    auto* outer = static_cast<TPathShape*>(group->GetChild(1));
    // Of the four segments none is quadratic and two are lines, so the remaining two are the
    // raised curves.
    EXPECT_EQ(0, CountSegments(*outer, true));
    EXPECT_EQ(2, CountSegments(*outer, false)) << "lines stay lines";
    EXPECT_EQ(4, outer->CountSegments());
    // Raising a quadratic to a cubic keeps the same curve, so the bounds must not change at all.
    EXPECT_EQ(Glyph(*text, 1, 1)->GetBounds(), group->GetBounds());
    auto* l = static_cast<TShape2D*>(copies.At(2));
    // A glyph with one contour comes out as a bare path, without a group around it.
    EXPECT_EQ(kShapePath, l->GetKind());
    EXPECT_EQ(6, CountSegments(*static_cast<TPathShape*>(l), false));

    ASSERT_EQ(copies.Count(), converted.Count());
    for (int32_t i = 1; i <= copies.Count(); ++i)
        EXPECT_TRUE(static_cast<TShape2D*>(copies.At(i))->IsEqual(static_cast<TShape2D*>(converted.At(i)))) << i;
}

TEST(TTextShape, ConvertTextToPathsAppendsCopiesOfEveryPath) {
    TTextShape text;
    // A plain group stands in the glyph's place. It is not a compound path, so its two paths are
    // delivered one by one instead of as a single group. No character is laid out, so the fixture
    // is not needed.
    auto* glyph = new TShapeGroup;
    for (float x : {0.0f, 5.0f}) {
        auto* path = new TPathShape;
        path->BeginAt({x, 0});
        path->LineTo({x + 1, 0});
        path->LineTo({x, 1});
        // The last line returns to the starting point, which is the condition for CloseIfEndsMeet
        // to close the path.
        path->LineTo({x, 0});
        path->CloseIfEndsMeet();
        glyph->AddChild(path);
    }
    text.AddChild(glyph);
    TPointerList paths;
    ConvertTextToPaths(text, paths, false);
    ASSERT_EQ(2, paths.Count());
    for (int32_t i = 1; i <= paths.Count(); ++i) {
        // The caller owns each converted path and has to delete it.
        std::unique_ptr<TShape2D> path(static_cast<TShape2D*>(paths.At(i)));
        EXPECT_EQ(kShapePath, path->GetKind());
        EXPECT_NE(text.GetNthPath(i), path.get());
        EXPECT_EQ(text.GetNthPath(i)->GetBounds(), path->GetBounds());
    }
    EXPECT_EQ(kShapeText, text.GetKind());
}

// Content and rebuilding ======================================================================

TEST_F(TextShapes, SetStringRebuildsInTheFirstRunsStyle) {
    TTextStyle big = TessStyle(72);
    TTextStyle small = TessStyle(36);
    small.fFontName.SetText("Other");
    // The two runs differ in size and font, so the checks below can tell whose style the new
    // single run took.
    auto text = MakeText(TDrawParagraph(), {"AB", "CD"}, {big, small});
    EXPECT_EQ("ABCD", Text(*text));
    TString255 string;
    string.SetText("LO L");
    text->SetString(string);
    ASSERT_EQ(1, text->CountChildren());
    EXPECT_EQ("LO L", Text(*text));
    EXPECT_STREQ("Tess", text->GetRun(1)->GetTextStyle().fFontName.GetText());
    EXPECT_EQ(72, text->GetFirstSize());
    EXPECT_EQ(1.5f, text->GetFirstLeading());
    // The second character is now "O" with its two contours, so the outlines were built anew and
    // not just the string replaced.
    EXPECT_EQ(2, Glyph(*text, 1, 2)->CountChildren());

    TTextShape empty;
    TTextStyle first;
    EXPECT_FALSE(empty.GetFirstStyle(first));
    // A text without runs has no style to report, so the getters fall back to size 72 and leading
    // 1.2.
    EXPECT_EQ(72, empty.GetFirstSize());
    EXPECT_EQ(1.2f, empty.GetFirstLeading());
    EXPECT_FALSE(empty.HasGlyphs());
    EXPECT_TRUE(text->HasGlyphs());
}

TEST_F(TextShapes, RebuildAtSizeRebuildsOnlyForAnotherValue) {
    auto text = MakeText(TDrawParagraph(), {"AB"}, {TessStyle()});
    // The value compared and replaced is fCharSpacingV, not the font size, which stays 72 below.
    // It is 0 already, so there is nothing to rebuild and the result is null.
    EXPECT_EQ(nullptr, text->RebuildAtSize(0));
    // The rebuilt text is a new object owned by the caller, and the old one keeps its spacing. The
    // second glyph moves from 10 to 10 + 5 = 15.
    std::unique_ptr<TShape2D> rebuilt(text->RebuildAtSize(5));
    ASSERT_NE(nullptr, rebuilt);
    auto& fresh = static_cast<TTextShape&>(*rebuilt);
    EXPECT_EQ(5, fresh.GetRun(1)->GetTextStyle().fCharSpacingV);
    EXPECT_EQ(72, fresh.GetFirstSize());
    EXPECT_EQ("AB", Text(fresh));
    EXPECT_FLOAT_EQ(15, Origin(Glyph(fresh, 1, 2)).x) << "the spacing widens the line";
    EXPECT_EQ(0, text->GetRun(1)->GetTextStyle().fCharSpacingV);
}

TEST_F(TextShapes, ResizeTextsRebuildsEveryTextAndKeepsTheOtherShapesFirst) {
    TShapeGroup group;
    group.AddChild(MakeText(TDrawParagraph(), {"A"}, {TessStyle()}).release());
    auto* path = BuildSquare(new TCountingPath, 0, 0, 1, 1);
    group.AddChild(path);
    group.AddChild(MakeText(TDrawParagraph(), {"B"}, {TessStyle()}).release());
    EXPECT_TRUE(group.ResizeTexts(5));
    EXPECT_EQ(1, path->visits);
    ASSERT_EQ(3, group.CountChildren());
    // The path was second and is now first: rebuilt texts are put behind the other shapes, so
    // child indexes taken before the call no longer hold. The path itself is the same object as
    // before.
    EXPECT_EQ(path, group.GetChild(1));
    for (int32_t i = 2; i <= 3; ++i) {
        ASSERT_EQ(kShapeText, group.GetChild(i)->GetKind());
        EXPECT_EQ(5, static_cast<TTextShape*>(group.GetChild(i))->GetRun(1)->GetTextStyle().fCharSpacingV);
    }
    EXPECT_EQ("A", Text(*static_cast<TTextShape*>(group.GetChild(2))));
    EXPECT_FALSE(group.ResizeTexts(5)) << "nothing to change at the same value";
}

TEST_F(TextShapes, RebuildTakesTheChangedAttributesOnly) {
    TTextStyle style = TessStyle();
    style.fKerning = 0.5f;
    auto text = MakeText(TDrawParagraph(), {"AB", "L"}, {style});
    TDrawParagraph paragraph;
    paragraph.alignment = 2;
    // No flag is set for the scale or the font name, so these given values must be ignored: the
    // scale stays 1 and the font stays "Tess".
    paragraph.scale = 3;
    TTextStyle given = TessStyle(36);
    given.fKerning = 0;
    given.fFontName.SetText("Other");
    TTextChange change;
    change.flags[2] = 1;  // size
    change.flags[8] = 1;  // kerning
    change.flags[10] = 1; // alignment
    std::unique_ptr<TTextShape> rebuilt(text->Rebuild(paragraph, given, change));
    EXPECT_EQ(2, rebuilt->GetParagraph().alignment);
    EXPECT_EQ(1, rebuilt->GetParagraph().scale);
    ASSERT_EQ(2, rebuilt->CountChildren());
    // The changed values reach both runs, and the division into runs is kept.
    for (int32_t r = 1; r <= 2; ++r) {
        const TTextStyle& s = rebuilt->GetRun(r)->GetTextStyle();
        EXPECT_EQ(36, s.fSize);
        EXPECT_EQ(0, s.fKerning);
        EXPECT_STREQ("Tess", s.fFontName.GetText());
    }
    EXPECT_EQ("ABL", Text(*rebuilt));
}

TEST_F(TextShapes, RebuildFailingHalfWayLeavesTheOldTextAlone) {
    auto text = MakeText(TDrawParagraph(), {"AB", "LO"}, {TessStyle()});
    // Building the old text has already used up some outline requests, so the failing one is
    // counted from here. It falls in the second run, when part of the new text exists already.
    fSource.failAtOutline = fSource.outlines + 3;
    TTextShape* rebuilt = nullptr;
    // The failure leaves Rebuild before the assignment happens, so the pointer keeps its null.
    EXPECT_FAILURE(rebuilt = text->Rebuild(TDrawParagraph(), TTextStyle(), TTextChange{}), -108);
    EXPECT_EQ(nullptr, rebuilt);
    EXPECT_EQ("ABLO", Text(*text));
    EXPECT_EQ(2, text->CountChildren());
}

TEST_F(TextShapes, CommonStyleClearsTheFlagsOfAttributesTheRunsDoNotShare) {
    const TFontList& fonts = GetFontList();
    TTextStyle first = TessStyle(72);
    // The lookup result is used without a check, so the font list must know "Tess".
    first.fFontNumber = fonts.FindFontByText("Tess")->fFontNumber;
    first.fStyle = 1;
    first.fWordSpacingH = 2;
    TTextStyle second = first;
    second.fSize = 36;
    auto text = MakeText(TDrawParagraph(), {"A", "B"}, {first, second});
    TDrawParagraph paragraph;
    TTextStyle style;
    TTextChange change;
    text->CommonStyle(paragraph, style, change);
    // A set flag means that the runs agree. Flag 2 is the size, as in Rebuild, and the size is the
    // one attribute in which the two styles differ.
    for (int flag = 0; flag < TTextChange::kFlagCount; ++flag) EXPECT_EQ(flag != 2, change.flags[flag] != 0) << flag;
    EXPECT_STREQ("Tess", style.fFontName.GetText());
    // Where the runs disagree, the style still carries the first run's value, so a caller must
    // look at the flag before using it.
    EXPECT_EQ(72, style.fSize);
    EXPECT_EQ(1, style.fStyle);
    EXPECT_EQ(2, style.fWordSpacingH);
}

TEST_F(TextShapes, CallsWithoutARunRaise1019AndGlyphsWithoutAnOwnerRaiseMinus1) {
    TTextShape text;
    // The text is begun but no run is, and each of the three calls needs a current run.
    text.BeginText(TDrawFillMode(), TDrawParagraph());
    EXPECT_FAILURE(text.AddCharacter(TDrawCharacter('A')), kTextNoRunFailure);
    EXPECT_FAILURE(text.EndCharacter(), kTextNoRunFailure);
    EXPECT_FAILURE(text.EndRun(), kTextNoRunFailure);
    TGlyphShape orphan(nullptr, TDrawCharacter('A'));
    EXPECT_FAILURE(orphan.BuildOutline(), -1);
    // A control code has no outline to build, so the missing owner does not matter and no failure
    // is raised.
    TGlyphShape controlCode(nullptr, TDrawCharacter(13));
    controlCode.BuildOutline();
    EXPECT_EQ(0, controlCode.CountChildren());
}

// Shape behaviour =============================================================================

TEST_F(TextShapes, DrawWritesTheTextAsText) {
    auto text = MakeText(TDrawParagraph(), {"AB"}, {TessStyle()});
    TLogging<TDrawingSink> sink;
    text->Draw(sink);
    const std::vector<std::string> expected = {"BeginText", "BeginTextRun", "AddCharacter", "EndCharacter",
                                               "AddCharacter", "EndCharacter", "EndTextRun", "EndText"};
    std::vector<std::string> names;
    // The log lines are cut down to the call names, so the test fixes the order of calls but not
    // their arguments. No path calls appear among them.
    for (const std::string& line : sink.log) names.push_back(drawlog::NameOf(line));
    EXPECT_EQ(expected, names);
}

TEST_F(TextShapes, ClonesOwnTheirGlyphsAndOneCopyOfEachOutline) {
    TDrawParagraph paragraph;
    paragraph.alignment = 2;
    paragraph.left = 50;
    auto text = MakeText(paragraph, {"OL", "A"}, {TessStyle()});
    std::unique_ptr<TShape2D> copy(text->Clone());
    auto& clone = static_cast<TTextShape&>(*copy);
    ASSERT_TRUE(text->IsEqual(&clone));
    EXPECT_EQ(2, clone.GetParagraph().alignment);
    EXPECT_EQ(50, clone.GetParagraph().left);
    for (int32_t r = 1; r <= 2; ++r) {
        for (int32_t g = 1; g <= clone.GetRun(r)->CountChildren(); ++g) {
            // A cloned glyph must point to the run in the clone. An owner left in the source would
            // dangle once the source is deleted.
            EXPECT_EQ(clone.GetRun(r), Glyph(clone, r, g)->GetOwner());
            // Equal counts show that each outline was copied once and not also built a second
            // time.
            EXPECT_EQ(Glyph(*text, r, g)->CountChildren(), Glyph(clone, r, g)->CountChildren());
            EXPECT_EQ(Glyph(*text, r, g)->GetAdvance(), Glyph(clone, r, g)->GetAdvance());
        }
    }
    EXPECT_EQ("OLA", Text(clone));
}

TEST_F(TextShapes, AssignToCopiesGlyphPositionsRunFieldsAndTheParagraph) {
    TDrawParagraph near;
    TDrawParagraph far;
    far.left = 30;
    far.top = 12;
    auto source = MakeText(near, {"AB"}, {TessStyle()});
    TTextStyle spaced = TessStyle();
    spaced.fKerning = 0.5f;
    auto target = MakeText(far, {"BA"}, {spaced});
    // Structure ignores character codes and style values, so "AB" and "BA" match here while
    // IsEqual still tells them apart.
    ASSERT_TRUE(source->IsSameStructure(target.get()));
    ASSERT_FALSE(source->IsEqual(target.get()));
    // The argument is the one written to: the target gives up its paragraph, kerning, pen and
    // characters for those of the source.
    source->AssignTo(*target);
    EXPECT_TRUE(source->IsEqual(target.get()));
    EXPECT_EQ(0, target->GetParagraph().left);
    EXPECT_EQ(0, target->GetParagraph().top);
    EXPECT_EQ(0, target->GetRun(1)->GetTextStyle().fKerning);
    EXPECT_EQ(source->GetRun(1)->GetPen(), target->GetRun(1)->GetPen());
    EXPECT_EQ('A', Glyph(*target, 1, 1)->GetCharacter().code);
}

TEST_F(TextShapes, TransformsCollectInTheFillModeAndRebuildsApplyThemAgain) {
    auto text = MakeText(TDrawParagraph(), {"AB"}, {TessStyle()});
    TDrawTransform shift;
    shift.SetOffset({5, 1});
    // Both ways of applying add to the same transform, so two shifts of {5, 1} give {10, 2}. The
    // rebuilding pass must replace the glyphs, not append to them, so the run still has two.
    for (bool rebuild : {false, true}) {
        text->ApplyTransform(shift, rebuild);
        EXPECT_EQ(2, text->GetRun(1)->CountChildren());
    }
    EXPECT_EQ((Vector2{10, 2}), Origin(Glyph(*text, 1, 1)));
    EXPECT_EQ((Vector2{20, 2}), Origin(Glyph(*text, 1, 2)));
    EXPECT_EQ(10, text->GetFillMode().transform.tx);
    // A later rebuild lays the text out again through the collected transform.
    TString255 string;
    string.SetText("L");
    text->SetString(string);
    // The new glyph starts at {0, 0} and gets the collected {10, 2} exactly once.
    EXPECT_EQ((Vector2{10, 2}), Origin(Glyph(*text, 1, 1)));
}

TEST_F(TextShapes, MoveSelectedMovesTheWholeTextOnlyWhenAsked) {
    struct Case {
        bool selected, descend, all;
        float x;
    };
    // Any one of the three conditions is enough to move the text; with none of them it stays where
    // it is.
    const Case kCases[] = {{false, false, false, 0}, {true, false, false, 3}, {false, true, false, 3},
                           {false, false, true, 3}};
    for (const Case& c : kCases) {
        auto text = MakeText(TDrawParagraph(), {"A"}, {TessStyle()});
        text->SetSelected(c.selected, false, nullptr);
        text->MoveSelected({3, 0}, c.descend, c.all);
        EXPECT_EQ(c.x, Origin(Glyph(*text, 1, 1)).x) << c.selected << c.descend << c.all;
        // The move is also kept in the fill mode's transform, so a later rebuild does not put the
        // text back.
        EXPECT_EQ(c.x, text->GetFillMode().transform.tx);
    }
}

TEST_F(TextShapes, SetOrientationReversesTheMarkedPathsOnlyNow) {
    auto text = MakeText(TDrawParagraph(), {"O"}, {TessStyle()});
    auto* inner = static_cast<TPathShape*>(Glyph(*text, 1, 1)->GetChild(2));
    // The point is copied by value because turning the path round changes its points in place.
    const TControlPoint second = *inner->GetPoint(2);
    // Without the second argument the mark stays and nothing is turned. With it the segments are
    // reversed and the mark is cleared, while the outer contour, never marked, is left alone.
    text->SetOrientation(1, false);
    EXPECT_TRUE(inner->IsReversed());
    text->SetOrientation(1, true);
    EXPECT_FALSE(inner->IsReversed());
    EXPECT_NE(second.y, inner->GetPoint(2)->y) << "the segments were turned round";
    EXPECT_FALSE(static_cast<TPathShape*>(Glyph(*text, 1, 1)->GetChild(1))->IsReversed());
}

TEST_F(TextShapes, CollectSelectedWithByte5TakesTheWholeText) {
    auto text = MakeText(TDrawParagraph(), {"A"}, {TessStyle()});
    TShapeSelectFilter filter;
    filter.noPathCollect = 1;
    TPointerList list;
    text->CollectSelected(true, filter, list);
    ASSERT_EQ(1, list.Count());
    // The list receives the text itself, not a copy, so the text's owner remains responsible for
    // it. It is collected although it was never selected.
    EXPECT_EQ(text.get(), list.At(1));
    TPointerList none;
    text->CollectSelected(false, TShapeSelectFilter(), none);
    EXPECT_EQ(0, none.Count()) << "an unselected text is not collected by the group's rule";
}

} // namespace

}  // namespace TTextShapeTestFile
