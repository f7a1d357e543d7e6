// Tests of the outline token writer and readers.
#include "modelers/freeform/OutlineTokens.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/tests/support/DrawLog.h"
#include "shapes2d/TShapeDrawing.h"
#include "shapes2d/TTextStyle.h"
#include "shapes2d/tests/TestFontSource.h"

#include "foundation/TColor.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OutlineTokensTestFile {

using test_fonts::FontStringLists;
using test_fonts::TessStyle;
using test_fonts::TestFontSource;

// The fonts the text cases need: "Tess" with its four faces.
class WithFonts : public ::testing::Test {
protected:
    WithFonts() : fSource({{"Tess", kFontTrueType, {0, 1, 2, 3}}}) {}

    // Declared ahead of the font source so that the string lists exist before the source is made
    // and go after it.
    FontStringLists fStrings{{"Tess"}};
    TestFontSource fSource;
};

// A drawing with a transformed picture, a transformed compound group holding a path of a
// straight, a quadratic and a cubic segment, and a text frame of one run.
void DrawSample(TDrawingSink& sink) {
    TDrawBounds bounds;
    // In the token form the offset is spread over the rows: this matrix is written as "m2
    // 2,0.5,10,0.25,3,20", with 10 and 20 as the third and sixth value.
    bounds.transform.SetMatrix(2, 0.5f, 0.25f, 3, {10, 20});
    bounds.minH = -1, bounds.minV = -2, bounds.maxH = 30, bounds.maxV = 40;
    sink.BeginPicture(bounds);

    TDrawFillMode compound;
    compound.type = kDrawCompoundPath;
    compound.mode = kDrawStyleMode;
    compound.transform.SetMatrix(1, 0, 0, 1, {5, -5});
    compound.style.hasFill = 1;
    // One colour in CMYK and one in RGB, so that both models go through the writer and the reader.
    compound.style.fillColor.SetCMYK(0.25f, 0.5f, 0, 0.125f);
    compound.style.strokeColor.SetRGB(1, 0.5f, 0);
    // A width is set but no stroke flag; the round trip below turns the stroke on because of the
    // written width.
    compound.style.width = 1.5f;
    compound.style.cap = 2;
    compound.style.join = 0;
    sink.BeginGroup(compound);
    sink.BeginPath({1, 2}, TDrawStyle());
    sink.LineTo({3, 4});
    sink.QuadTo({5, 6}, {7, 8});
    // The last point is the start point again, which closes the path.
    sink.CurveTo({9, 10}, {11, 12}, {1, 2});
    sink.EndPath();
    sink.EndGroup();

    TDrawFillMode frame;
    frame.mode = kDrawStyleMode;
    TDrawParagraph paragraph;
    paragraph.alignment = 1;
    paragraph.top = 100, paragraph.bottom = 10, paragraph.left = 5, paragraph.right = 200;
    paragraph.scale = 0.5f, paragraph.indent = 3;
    sink.BeginText(frame, paragraph);
    TTextStyle text = TessStyle(24);
    text.fCharSpacingH = 1, text.fCharSpacingV = 2, text.fWordSpacingH = 3, text.fWordSpacingV = 4;
    text.fBaselineShift = 0.5f, text.fKerning = 0.25f;
    text.SetStyle(1);
    TDrawStyle runStyle;
    runStyle.hasFill = 1;
    runStyle.fillColor.SetRGB(0, 0, 1);
    sink.BeginTextRun(text, runStyle);
    // The characters are ended without any outline between the two calls. 'O' is code 79, the
    // "char 79" looked for below.
    for (int32_t code : {'O', 'L'}) {
        sink.AddCharacter(TDrawCharacter(code));
        sink.EndCharacter();
    }
    sink.EndTextRun();
    sink.EndText();
    sink.EndPicture();
}

std::string WrittenDrawing(const TShapeDocument* drawing) {
    return Written([&](TStream& out) { WriteDrawingTokens(out, drawing); });
}

// Reads a written block back: the 'pv' key first, as the callers do.
std::unique_ptr<TShapeDrawing> ReadBack(const std::string& text, bool& inRange) {
    Reader in(text);
    EXPECT_EQ(TextToOSType("pv"), ReadOSTypeToken(*in));
    return ReadDrawingTokens(*in, inRange);
}

TEST_F(WithFonts, DrawingWrittenAndReadBackIsEqual) {
    TShapeDrawing drawing;
    DrawSample(drawing);
    const std::string first = WrittenDrawing(&drawing);
    for (const char* line : {"pv {", "pc {", "p2 {", "s1 ", "s2 ", "s3 ", "px {", "frun {", "char 79",
                             "fnam \"Tess\"", "algn 1", "m2 2,0.5,10,0.25,3,20"})
        EXPECT_NE(std::string::npos, first.find(line)) << line << "\n" << first;

    // Starts as false, so a true answer has to come from the reader.
    bool inRange = false;
    std::unique_ptr<TShapeDrawing> read = ReadBack(first, inRange);
    EXPECT_TRUE(inRange);
    // The texts are compared and not the drawings, because the styles read back carry a stroke
    // flag that the sample never set.
    EXPECT_EQ(first, WrittenDrawing(read.get()));

    // Styles come back stroked: the writer always writes the width.
    TLogSink log;
    read->Draw(log);
    int styled = 0;
    for (const std::string& line : log.log) {
        const std::string name = drawlog::NameOf(line);
        // Only these calls are checked for a style; the other lines of the log, paths among them,
        // are passed over.
        if (name != "BeginGroup" && name != "BeginText" && name != "BeginTextRun") continue;
        ++styled;
        EXPECT_NE(std::string::npos, line.find(" stroke ")) << line;
    }
    // One compound group, one text frame and one run; the count also keeps the loop from passing
    // on an empty log.
    EXPECT_EQ(3, styled);
    EXPECT_EQ(2u, log.Lines("AddCharacter").size());
}

TEST(OutlineTokens, IdentityWritesNoMatrixAndNullWritesNothing) {
    EXPECT_EQ("", WrittenDrawing(nullptr));
    TShapeDrawing drawing;
    drawing.BeginPicture(TDrawBounds());
    TDrawFillMode plain;
    drawing.BeginGroup(plain);
    drawing.BeginPath({0, 0}, TDrawStyle());
    drawing.LineTo({1, 1});
    drawing.EndPath();
    drawing.EndGroup();
    drawing.EndPicture();
    const std::string text = WrittenDrawing(&drawing);
    // Both the picture and the group have an identity transform, so neither may write a matrix.
    EXPECT_EQ(std::string::npos, text.find("m2")) << text;
    // A plain group goes out under pg, where the compound one of the sample used pc.
    EXPECT_NE(std::string::npos, text.find("pg {")) << text;
}

// One block as it stands after its pv key, the sink calls it must lead to, and the expected answer
// on whether all coordinates were within the limit.
struct ReadCase {
    const char* name;
    const char* block;
    std::vector<std::string> calls;
    bool inRange;
};

// The sink calls for a group wait until its first shape, which explains several cases: an empty
// group leaves no call, and a type token behind the path comes too late to change the type 1
// already sent. The outermost pg makes no group call here. Coordinates beyond 8191.75 either way
// turn into 0 one by one, so "9000,-5" is read as 0,-5. In the log a matrix has its offset last:
// "m2 2,0,5,0,2,6" shows as [2 0 0 2 5 6].
const ReadCase kReadCases[] = {
    {"out of range becomes 0 and a later path does not restore the answer",
     "{ pg { p2 { st 9000,-5 ss { s1 1,-9000 } } p2 { st 0,0 ss { s1 8191.75,-8191.75 } } } }",
     {"BeginPicture 0,0 0,0", "BeginPath 0,-5", "LineTo 1,0", "EndPath", "BeginPath 0,0",
      "LineTo 8191.75,-8191.75", "EndPath", "EndPicture"},
     false},
    {"a block without paths is in range",
     "{ m2 2,0,5,0,2,6 bb2D 0,1,10,11 pg { } }",
     {"BeginPicture 0,1 10,11 [2 0 0 2 5 6]", "EndPicture"},
     true},
    {"bounds after the group take no effect",
     "{ pg { } bb2D 0,1,10,11 }",
     {"BeginPicture 0,0 0,0", "EndPicture"},
     true},
    {"an empty nested group makes no calls and later shapes stay in the enclosing group",
     "{ pg { pg { mode 1 pg { mode 2 } p2 { st 1,1 ss { } } } } }",
     {"BeginPicture 0,0 0,0", "BeginGroup type 0 mode 1", "BeginPath 1,1", "EndPath",
      "EndGroup", "EndPicture"},
     true},
    {"a compound group is replayed with type 1 before its type token",
     "{ pg { pc { m2 1,0,3,0,1,4 p2 { st 1,2 ss { s2 1,2,3,4 s3 1,2,3,4,5,6 } } type 0 } } }",
     {"BeginPicture 0,0 0,0", "BeginGroup type 1 [3 4]", "BeginPath 1,2", "QuadTo 1,2 3,4",
      "CurveTo 1,2 3,4 5,6", "EndPath", "EndGroup", "EndPicture"},
     true},
    {"without fonts text frames make no calls",
     "{ pg { px { mode 1 algn 2 frun { fnam \"Tess\" char 79 } } p2 { st 1,1 ss { } } } }",
     {"BeginPicture 0,0 0,0", "BeginPath 1,1", "EndPath", "EndPicture"},
     true},
};

TEST(OutlineTokens, ReaderReplaysBlocks) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        TLogSink log;
        Reader in(c.block);
        // Starts as the opposite of the expected answer, so the comparison cannot pass unless the
        // reader's answer is stored.
        bool inRange = !c.inRange;
        EXPECT_NO_FAILURE(inRange = ReadPictureTokens(*in, log));
        EXPECT_EQ(c.calls, log.log);
        EXPECT_EQ(c.inRange, inRange);
    }
}

TEST_F(WithFonts, UnknownKeysAreSkippedInEveryBlock) {
    // A single value and a whole block of an unknown key in every block kind.
    const std::string skip = " zz 5 zq { a 1 b { c \"}\" } } ";
    // The unknown keys are put into the picture, both groups, the style, the path, its segments,
    // the text frame and the run. Their quoted "}" must not be taken for the end of a block, or
    // the rest would be read at the wrong depth.
    const std::string block = "{" + skip + "bb2D 0,0,1,1 pg {" + skip + "pg {" + skip + "mode 1 styl {" + skip +
                              "wdth 2 } p2 {" + skip + "st 1,1 ss {" + skip + "s1 2,2 } } } px {" + skip +
                              "frun {" + skip + "fnam \"Tess\" size 12 char 79 } } } }";
    TLogSink log;
    Reader in(block);
    EXPECT_NO_FAILURE(ReadPictureTokens(*in, log));
    // The outer group leaves no call, the nested one does. Its width alone is enough to give it a
    // stroke, in black since no colour is named.
    const std::vector<std::string> expected = {
        "BeginPicture 0,0 1,1", "BeginGroup type 0 mode 1 stroke RGB(0,0,0) 2", "BeginPath 1,1", "LineTo 2,2",
        "EndPath", "EndGroup", "BeginText type 0", "BeginTextRun", "AddCharacter", "EndCharacter",
        "EndTextRun", "EndText", "EndPicture"};
    EXPECT_EQ(expected, log.log);
    // Nothing is left over, so the skipped blocks did not shift the closing braces.
    EXPECT_EQ("", in.Rest());
}

// The start of the run is held back until a character arrives, so a font name alone makes no calls
// at all, and two characters share one start and one end.
TEST_F(WithFonts, RunOpensAtFirstCharacterOnlyWithAFont) {
    struct RunCase {
        const char* block;
        std::vector<std::string> calls;
    };
    const RunCase cases[] = {
        {"{ fnam \"Tess\" }", {}},
        {"{ fnam \"Tess\" char 65 char 66 }",
         {"BeginTextRun", "AddCharacter", "EndCharacter", "AddCharacter", "EndCharacter", "EndTextRun"}},
        // Characters without a name reach the sink as they are.
        {"{ char 65 }", {"AddCharacter", "EndCharacter"}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.block);
        TLogSink log;
        Reader in(c.block);
        EXPECT_NO_FAILURE(ReadTextRunTokens(*in, log));
        EXPECT_EQ(c.calls, log.log);
    }
}

TEST(OutlineTokens, StyleColoursReadAsTheirModels) {
    TDrawStyle style;
    // Each colour is a model number and four values: 1 stands for CMYK, so the fill is 0,0,0,1,
    // and 0 stands for RGB.
    Reader in("{ fill 1,0,0,0,1 strk 0,0.5,2,0,0 isfi 1 cap 2 join 0 }");
    ReadStyleTokens(*in, style);
    TColor black;
    black.SetCMYK(0, 0, 0, 1);
    // The model comes first: red 0.5, green 2 clamped to 1, blue 0, the fifth value ignored.
    TColor stroke;
    stroke.SetRGB(0.5f, 1, 0);
    EXPECT_TRUE(style.fillColor.Equals(black));
    EXPECT_TRUE(style.strokeColor.Equals(stroke));
    EXPECT_EQ(1, style.hasFill);
    // The stroke colour alone does not turn the stroke on; the block has no width.
    EXPECT_EQ(0, style.hasStroke);
    EXPECT_EQ(2, style.cap);
    EXPECT_EQ(0, style.join);

    // Written back, each model keeps its form.
    EXPECT_EQ("fill 1,0,0,0,1\r\n", Written([&](TStream& out) { WriteColorToken(out, 'fill', black); }));
    // Green goes out as the clamped 1, and RGB still fills its fourth place with 0, so both models
    // have five numbers.
    EXPECT_EQ("strk 0,0.5,1,0,0\r\n", Written([&](TStream& out) { WriteColorToken(out, 'strk', stroke); }));
}

// Puts the given number of groups inside the outermost one. The path in the innermost is needed
// because groups without shapes make no calls and could not be counted.
std::string NestedGroups(int count) {
    std::string text = "{ pg { ";
    for (int i = 0; i < count; ++i) text += "pg { ";
    text += "p2 { st 1,1 ss { } } ";
    for (int i = 0; i < count; ++i) text += "} ";
    return text + "} }";
}

TEST(OutlineTokens, NestingIsLimited) {
    {
        TLogSink log;
        Reader in(NestedGroups(kMaxOutlineGroupDepth));
        EXPECT_NO_FAILURE(ReadPictureTokens(*in, log));
        // The outermost group is not part of the limit: the full depth of nested groups fits
        // inside it, and one more fails.
        EXPECT_EQ(size_t(kMaxOutlineGroupDepth), log.Lines("BeginGroup").size());
    }
    TLogSink log;
    Reader in(NestedGroups(kMaxOutlineGroupDepth + 1));
    EXPECT_FAILURE(ReadPictureTokens(*in, log), -36);
}

TEST(OutlineTokens, MalformedBlocksRaiseTheTokenFailures) {
    struct FailCase {
        const char* block;
        int number;
    };
    // Text that breaks the form gives -36, here a wrong separator and a missing opening brace.
    // Text that ends inside a block gives -1.
    const FailCase cases[] = {
        {"{ pg { p2 { st 1;1 } } }", -36},
        {"pg { }", -36},
        {"{ pg { p2 { st 1,1 ss { s1 2,2 ", -1},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.block);
        TLogSink log;
        Reader in(c.block);
        EXPECT_FAILURE(ReadPictureTokens(*in, log), c.number);
    }
    {
        TLogSink log;
        // Character codes have to fit 16 bits; the run reader refuses 65536 just as
        // ReadCharacterToken does below.
        Reader in("{ char 65536 }");
        EXPECT_FAILURE(ReadTextRunTokens(*in, log), -36);
    }
    for (const char* value : {"65536", "-1"}) {
        Reader in(value);
        EXPECT_FAILURE(ReadCharacterToken(*in), -36);
    }
    // The largest code that is still accepted.
    Reader in("65535");
    EXPECT_EQ(65535, ReadCharacterToken(*in).code);
}

TEST(OutlineTokens, ClampKeepsTheLimitItself) {
    // Values on the limit, just past it and well inside it, in both directions where it matters.
    float values[] = {8191.75f, -8191.75f, 8191.76f, -9000, 0.5f};
    // The array is changed in place, and false reports that at least one value was replaced:
    // 8191.76 and -9000 become 0, while both 8191.75 values stay.
    EXPECT_FALSE(ClampOutlineCoordinates(values, 5));
    EXPECT_EQ((std::vector<float>{8191.75f, -8191.75f, 0, 0, 0.5f}), std::vector<float>(values, values + 5));
    // With a count of 2 just the two limit values are looked at, and they pass as in range.
    EXPECT_TRUE(ClampOutlineCoordinates(values, 2));
}

} // namespace OutlineTokensTestFile
