// The Illustrator/EPS reader over small artwork files written here: the header and the picture's
// bounds, paths and their paint, colours and the rest of the graphics state, groups, strings run
// as PostScript, text, gradients, pattern tiles and layers, and the failures of each.
#include "draw2d_import/TAIReader.h"

#include "draw2d_import/tests/support/GTFStreamSupport.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "shapes2d/tests/TestFontSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace TAIReaderTestFile {

namespace {

using Lines = std::vector<std::string>;

/// The detail log, with what the reader sets beyond it: dashes and a gradient's transform on
/// paths, the paragraph's corner on text frames, the first value of characters, layer colours.
class TReaderLogSink : public gtf_test::TDetailLogSink {
public:
    // The base class pushes the line for the path first and this method then extends log.back(),
    // so the base call has to stay in front. Dashes are added only when there are some, which
    // keeps the line of an undashed path free of a "dash" suffix.
    void BeginPath(const Vector2& p, const TDrawStyle& style) override {
        TDetailLogSink::BeginPath(p, style);
        if (style.dashCount > 0) {
            log.back() += " dash";
            for (int i = 0; i < style.dashCount; ++i) log.back() += " " + drawlog::Number(style.dashes[i]);
        }
        // The transform is logged only for a style that names a gradient, so plain fills and
        // strokes compare without it.
        if (style.NamesGradient()) log.back() += drawlog::Transform(style.gradient.transform);
    }
    void BeginText(const TDrawFillMode& mode, const TDrawParagraph& paragraph) override {
        TDetailLogSink::BeginText(mode, paragraph);
        log.back() += " top " + drawlog::Number(paragraph.top) + " left " + drawlog::Number(paragraph.left);
    }
    // A kern of 0 adds nothing to the line, so texts without kerning can be compared with what
    // Characters() builds.
    void AddCharacter(const TDrawCharacter& character) override {
        TDetailLogSink::AddCharacter(character);
        if (character.value1) log.back() += " kern " + std::to_string(character.value1);
    }
    void BeginLayer(const TDrawLayer& layer) override {
        TDetailLogSink::BeginLayer(layer);
        log.back() += " " + drawlog::Color(layer.color);
    }
};

// It has no tile box, so the picture line carries no translation. kTileHeader keeps the same
// bounds and adds a box starting at (100, 200), so a difference between the two results comes from
// the tile box alone.
const std::string kHeader = "%!PS-Adobe-3.0\n%%Creator: test\n%%BoundingBox: 0 0 100 200\n%%BeginSetup\n";
const std::string kTileHeader =
    "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 100 200\n%AI3_TileBox: 100 200 300 400\n%%BeginSetup\n";

/// A whole file: the header, the body, the trailer.
std::string Artwork(const std::string& body, const std::string& header = kHeader) {
    // The newline in front of the trailer puts it on a line of its own even when the body ends in
    // the middle of one.
    return header + body + "\n%%Trailer\n";
}

// Both halves are filled on failure too: the log then holds whatever reached the sink before the
// failure was raised.
struct ReadResult {
    /// The failure raised, 0 for none.
    int16_t failure = 0;
    Lines log;
};

// Each call builds a new sink and a new stream, so no graphics state, layer or log line passes
// from one case to the next. The two null arguments are the progress callback and its data.
ReadResult ReadText(const std::string& file) {
    TReaderLogSink sink;
    std::unique_ptr<TMemoryStream> stream = TMemoryStream::FromText(file.c_str());
    const auto raised = CatchRaisedFailure([&] { ReadIllustratorFile(*stream, sink, nullptr, nullptr); });
    return {raised ? raised->Number() : int16_t(0), sink.log};
}

/// What the body drew: the log between the picture's begin and end.
Lines Drawn(const std::string& body, const std::string& header = kHeader) {
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. The function therefore goes on after a failure and has to cope with a log of
    // any length.
    const ReadResult result = ReadText(Artwork(body, header));
    EXPECT_EQ(0, result.failure) << body;
    if (result.log.size() < 2 || result.log.back() != "EndPicture") return {"(no picture)"};
    return Lines(result.log.begin() + 1, result.log.end() - 1);
}

/// The characters of a text as logged.
Lines Characters(const std::string& text) {
    Lines lines;
    // Reading the bytes as unsigned char keeps codes above 127 positive in the log. "AB" gives
    // AddCharacter 65, EndCharacter, AddCharacter 66, EndCharacter.
    for (unsigned char c : text) {
        lines.push_back("AddCharacter " + std::to_string(c));
        lines.push_back("EndCharacter");
    }
    return lines;
}

/// `depth` strings run one inside the other by `op`, the innermost drawing a line.
std::string NestedStrings(int depth, const char* op = "@") {
    // Each turn wraps the whole text once more, so depth 2 gives "((0 0 m 5 5 l S) @) @". The
    // parentheses stay balanced and the path operators run only at the innermost level.
    std::string text = "0 0 m 5 5 l S";
    for (int i = 0; i < depth; ++i) text = "(" + text + ") " + op;
    return text;
}

} // namespace

// Header ------------------------------------------------------------------------------------------

TEST(ReadIllustratorFile, TheHeaderGivesThePictureItsBoundsAndTheTileBoxItsTranslation) {
    struct Case {
        const char* what;
        std::string file;
        int16_t failure;
        std::string picture; // the first line logged
    };
    // Two failure numbers are kept apart here: -30009 for a header that is missing a part or is
    // cut off, and -39 for a header value of the wrong type or artwork that ends too early.
    const Case kCases[] = {
        {"no tile box: the bounds with an identity transform", Artwork(""), 0, "BeginPicture 0,0 100,200"},
        {"a tile box from (100, 200): the translation, the bounds kept", Artwork("", kTileHeader), 0,
         "BeginPicture 0,0 100,200 [-100 -200]"},
        {"a tile box at the origin translates nothing",
         Artwork("", "%!PS-Adobe\n%%BoundingBox: 1 2 3 4\n%AI3_TileBox: 0 0 50 50\n%%BeginSetup\n"), 0,
         "BeginPicture 1,2 3,4"},
        {"no bounding box", "%!PS-Adobe-3.0\n%%BeginSetup\n%%Trailer\n", -30009, ""},
        {"no PostScript signature", "%%BoundingBox: 0 0 1 1\n%%BeginSetup\n%%Trailer\n", -30009, ""},
        {"a bounding box value that is no number", Artwork("", "%!PS-Adobe\n%%BoundingBox: 0 0 (atend) 1\n"), -39, ""},
        {"a bounding box cut off by the end", "%!PS-Adobe\n%%BoundingBox: 0 0 10", -30009, ""},
        {"a tile box value that is no number",
         Artwork("", "%!PS-Adobe\n%%BoundingBox: 0 0 1 1\n%AI3_TileBox: 0 0 /x 1\n%%BeginSetup\n"), -39, ""},
        {"a tile box cut off by the end", "%!PS-Adobe\n%%BoundingBox: 0 0 1 1\n%AI3_TileBox: 5", -30009, ""},
        {"no setup after the bounding box", "%!PS-Adobe\n%%BoundingBox: 0 0 1 1\n0 0 m\n", -30009, ""},
        {"the artwork ends before its trailer", kHeader + "0 0 m 10 0 l S\n", -39, ""},
    };
    for (const Case& c : kCases) {
        const ReadResult result = ReadText(c.file);
        EXPECT_EQ(c.failure, result.failure) << c.what;
        // A file refused with -30009 must leave the log empty, which means the sink hears nothing
        // before the header is accepted. For -39 the log is left unchecked, because that number
        // also covers a failure after drawing has begun.
        if (c.failure == 0) {
            ASSERT_FALSE(result.log.empty()) << c.what;
            EXPECT_EQ(c.picture, result.log.front()) << c.what;
            EXPECT_EQ("EndPicture", result.log.back()) << c.what;
        } else if (c.failure == -30009) {
            EXPECT_TRUE(result.log.empty()) << c.what;
        }
    }
}

TEST(ReadIllustratorFile, TheProgressCallbackHearsOfEveryObjectRead) {
    struct Counter {
        int calls = 0;
    } counter;
    const std::string file = Artwork("0 0 m [ 1 ] E");
    std::unique_ptr<TMemoryStream> stream = TMemoryStream::FromText(file.c_str());
    TLogSink sink;
    // The lambda captures nothing and reaches the count through the data pointer, which is handed
    // back to it at each call. Brackets and operators count as objects just as numbers do; the
    // header lines add nothing to the total.
    ReadIllustratorFile(*stream, sink, [](void* data) { ++static_cast<Counter*>(data)->calls; }, &counter);
    // 0, 0, m, [, 1, ], E and the trailer.
    EXPECT_EQ(8, counter.calls);
}

// Paths and paint ---------------------------------------------------------------------------------

TEST(ReadIllustratorFile, PathsArePaintedAsTheirOperatorsSay) {
    // No case here sets a colour or a line style, so these two strings also pin the state a file
    // starts with: all four inks 0, line width 0, cap 0 and join 0.
    const std::string kFill = " fill CMYK(0,0,0,0)";
    const std::string kStroke = " stroke CMYK(0,0,0,0) 0 cap 0 join 0";
    struct Case {
        const char* what;
        std::string body;
        Lines drawn;
    };
    // The winding follows from the signed area. For (0,0), (0,10), (10,10) the cross products sum
    // to -100, so the path is clockwise and is sent backwards from its first point: (10,10),
    // (0,10), (0,0). In the curve case "v" takes the current point 3,3 as its first control point,
    // and "y" repeats its end point 7,7 as the second. Where an operator should leave operands
    // alone, a following "m" or "l" shows it by picking them up.
    const Case kCases[] = {
        {"\"f\" adds the closing line, closes and fills a counter-clockwise path", "0 0 m 10 0 l 10 10 l f",
         {"BeginPath 0,0" + kFill, "LineTo 10,0", "LineTo 10,10", "LineTo 0,0", "EndPath"}},
        {"\"F\" adds no closing line and the path stays open", "0 0 m 10 0 l 10 10 l F",
         {"BeginPath 0,0" + kFill, "LineTo 10,0", "LineTo 10,10", "EndPath"}},
        {"\"F\" closes a path whose ends meet", "0 0 m 10 0 l 10 10 l 0 0 l F",
         {"BeginPath 0,0" + kFill, "LineTo 10,0", "LineTo 10,10", "LineTo 0,0", "EndPath"}},
        {"a clockwise path is turned counter-clockwise", "0 0 m 0 10 l 10 10 l f",
         {"BeginPath 0,0" + kFill, "LineTo 10,10", "LineTo 0,10", "LineTo 0,0", "EndPath"}},
        {"\"h\" closes once: the paint that closes again adds nothing", "0 0 m 10 0 l 10 10 l h b",
         {"BeginPath 0,0 fill CMYK(0,0,0,0) stroke CMYK(0,0,0,0) 0 cap 0 join 0", "LineTo 10,0", "LineTo 10,10",
          "LineTo 0,0", "EndPath"}},
        {"\"s\" closes and strokes; \"S\" strokes as it stands", "0 0 m 10 0 l 10 10 l s 1 1 m 2 2 l S",
         {"BeginPath 0,0" + kStroke, "LineTo 10,0", "LineTo 10,10", "LineTo 0,0", "EndPath",
          "BeginPath 1,1" + kStroke, "LineTo 2,2", "EndPath"}},
        {"\"c\", \"v\" and \"y\" curves", "0 0 m 1 1 2 2 3 3 c 4 4 5 5 v 6 6 7 7 y S",
         {"BeginPath 0,0" + kStroke, "CurveTo 1,1 2,2 3,3", "CurveTo 3,3 4,4 5,5", "CurveTo 6,6 7,7 7,7",
          "EndPath"}},
        {"\"N\" and \"n\" draw with neither paint", "0 0 m 1 0 l N 2 0 m 3 0 l n",
         {"BeginPath 0,0", "LineTo 1,0", "EndPath", "BeginPath 2,0", "LineTo 3,0", "EndPath"}},
        {"a paint after \"newpath\" sends nothing", "0 0 m 10 0 l newpath f B 0 0 m 1 1 l * s h", {}},
        {"a paint after a lone \"m\" sends its point", "3 4 m S", {"BeginPath 3,4" + kStroke, "EndPath"}},
        {"an operator absent from the table leaves its operands for the next one", "0 0 m 10 5 foo l S",
         {"BeginPath 0,0" + kStroke, "LineTo 10,5", "EndPath"}},
        {"\"*\" leaves a number on top and clears the path", "0 0 m 10 0 l 7 * 8 m S",
         {"BeginPath 7,8" + kStroke, "EndPath"}},
        {"\"*\" drops a string on top", "0 0 m 10 0 l 7 (label) * 8 m S", {"BeginPath 7,8" + kStroke, "EndPath"}},
        {"groups of each kind", "u q Q U", {"BeginGroup type 0", "BeginGroup type 2", "EndGroup", "EndGroup"}},
        {"inside a compound path every path is reversed, whatever its winding; outside it paths are as written",
         "*u 0 0 m 10 0 l 10 10 l f 0 0 m 0 10 l 10 10 l f *U 0 0 m 5 0 l S",
         {"BeginGroup type 1", "BeginPath 0,0" + kFill, "LineTo 10,10", "LineTo 10,0", "LineTo 0,0", "EndPath",
          "BeginPath 0,0" + kFill, "LineTo 10,10", "LineTo 0,10", "LineTo 0,0", "EndPath", "EndGroup",
          "BeginPath 0,0" + kStroke, "LineTo 5,0", "EndPath"}},
        {"operators without an effect leave the operands alone", "1 2 pl cf W *w *W ~ dp fc sc clip gsave grestore m S",
         {"BeginPath 1,2" + kStroke, "EndPath"}},
    };
    for (const Case& c : kCases) EXPECT_EQ(c.drawn, Drawn(c.body)) << c.what;
}

TEST(ReadIllustratorFile, TheGraphicsStateStylesThePaths) {
    struct Case {
        const char* what;
        std::string body; // followed by a path from (0, 0) to (1, 0)
        std::string path; // its BeginPath line
    };
    // A tint takes colour away: each ink is multiplied by 1 - tint, so yellow 1 with tint 0.75
    // gives 0.25. The tint of 0.5 cannot tell this from a plain product, but 0.75 can. Grey turns
    // into black the same way, 0.25 g giving 1 - 0.25 = 0.75. Joins are truncated before the range
    // check, so 2.5 counts as 2 and is accepted, while 3 and -1 are ignored.
    const Case kCases[] = {
        {"\"g\" is a grey fill", "0.25 g F", "BeginPath 0,0 fill CMYK(0,0,0,0.75)"},
        {"\"G\", \"w\", \"j\" and \"J\" style the stroke", "0.5 G 2 w 0 j 2 J S",
         "BeginPath 0,0 stroke CMYK(0,0,0,0.5) 2 cap 2 join 0"},
        {"\"k\" and \"K\" are CMYK colours", "0.125 0.25 0.375 0.5 k 0.5 0.375 0.25 0.125 K 1 w B",
         "BeginPath 0,0 fill CMYK(0.125,0.25,0.375,0.5) stroke CMYK(0.5,0.375,0.25,0.125) 1 cap 0 join 0"},
        {"\"x\" and \"X\" take the tint", "1 0.5 0 0.25 (Spot) 0.5 x 0 0 1 0 (Ink) 0.75 X 1 w B",
         "BeginPath 0,0 fill CMYK(0.5,0.25,0,0.125) stroke CMYK(0,0,0.25,0) 1 cap 0 join 0"},
        {"a join or cap other than 0 to 2 leaves the last one", "0 j 2 J 3 j -1 J 2.5 j S",
         "BeginPath 0,0 stroke CMYK(0,0,0,0) 0 cap 2 join 2"},
        {"a second \"d\" replaces the first", "[1 2] 0 d [3] 0 d S", "BeginPath 0,0 stroke CMYK(0,0,0,0) 0 cap 0 join 0 dash 3"},
        {"\"d\" takes the array in its order", "[1 2.9] 0 d S", "BeginPath 0,0 stroke CMYK(0,0,0,0) 0 cap 0 join 0 dash 2 1"},
        {"\"d\" with an empty array leaves no dashes", "[1 2] 0 d [] 0 d S", "BeginPath 0,0 stroke CMYK(0,0,0,0) 0 cap 0 join 0"},
        {"a style keeps eight dashes", "[1 2 3 4 5 6 7 8 9 10] 0 d S",
         "BeginPath 0,0 stroke CMYK(0,0,0,0) 0 cap 0 join 0 dash 10 9 8 7 6 5 4 3"},
        {"dashes beyond the integers take the nearest integer before they are kept to 16 bits",
         "[2000000000e4 70000 -2000000000e4] 0 d S",
         "BeginPath 0,0 stroke CMYK(0,0,0,0) 0 cap 0 join 0 dash 0 4464 -1"},
        {"a join beyond the integers is no join", "1 j 2000000000e4 j S",
         "BeginPath 0,0 stroke CMYK(0,0,0,0) 0 cap 0 join 1"},
        {"\"p\" fills with the named pattern", "(Dots) 1 2 3 4 5 6 7 8 9 [ ] p F",
         "BeginPath 0,0 fill CMYK(0,0,0,0) pattern Dots"},
        {"stored values leave the style as it was", "4 M 0.5 i 1 D 1 O 1 R (s) 1 2 3 4 5 6 7 8 9 [ ] P 3 A F",
         "BeginPath 0,0 fill CMYK(0,0,0,0)"},
    };
    // Dashes reach the style with the last array element first, each truncated: [1 2.9] is logged
    // as 2 1, and of ten elements the first two written are dropped. In the large case -2e13
    // becomes INT32_MIN, whose low 16 bits are 0; 70000 wraps to 70000 - 65536 = 4464; 2e13
    // becomes INT32_MAX, whose low 16 bits read as -1.
    for (const Case& c : kCases) {
        // The path stands in front of the case's body, so the state operators run between the
        // segments and the paint. The expected lines therefore also show that a path takes the
        // colours and line style in force when it is painted, not those at its "m".
        const Lines drawn = Drawn("0 0 m 1 0 l " + c.body);
        // The fatal check has to come before front(), which is undefined on an empty list.
        ASSERT_FALSE(drawn.empty()) << c.what;
        EXPECT_EQ(c.path, drawn.front()) << c.what;
    }
}

TEST(ReadIllustratorFile, MissingOrMistypedOperandsAndBadNamesFail) {
    // 32 characters is the shortest name that fails; the gradient, instance, pattern and layer
    // names further down are tried at the same length.
    const std::string kLongName = std::string(32, 'n');
    struct Case {
        std::string body;
        int16_t failure;
    };
    // A missing operand and one of the wrong type give the same -39, since a short list often
    // makes the operator meet the wrong type: with eight numbers instead of nine, "p" finds the
    // string (n) where a number is due. Only the name that is too long gives -7.
    const Case kCases[] = {
        {"0 m", -39},
        {"(a) 0 m", -39},
        {"0 0 m 1 /x l", -39},
        {"0 0 m 1 2 3 4 5 c", -39},
        {"(0) 0 d", -39},
        {"[(a)] 0 d", -39},
        {"w", -39},
        {"0 0 0 k", -39},
        {"0 0 0 0 1 0.5 x", -39},
        {"(n) 1 2 3 4 5 6 7 8 [ ] p", -39},
        {"(" + kLongName + ") 1 2 3 4 5 6 7 8 9 [ ] p", -7},
        {"A", -39},
        {"1 2 sp", -39},
        {"1 E", -39},
        {"] ", -39},
        {"1 @", -39},
        {"0 0 (x) ` ", -39},
        // Every object the reader holds is released with the failure.
        {"Bb %AI5_BeginLayer\n 1 2 3 [ 0 0 m 1 1 l (x) m", -39},
    };
    for (const Case& c : kCases) EXPECT_EQ(c.failure, ReadText(Artwork(c.body)).failure) << c.body;
}

// Strings run as PostScript -----------------------------------------------------------------------

TEST(ReadIllustratorFile, StringsRunAsPostScriptUpToALimitedDepth) {
    const Lines kLine = {"BeginPath 0,0 stroke CMYK(0,0,0,0) 0 cap 0 join 0", "LineTo 5,5", "EndPath"};
    struct Case {
        const char* what;
        std::string body;
        int16_t failure;
        Lines drawn;
    };
    // The limit lies between 32 and 33 levels. The deepest accepted case must still draw its line,
    // so reaching the limit may not silently drop the innermost string. The "(5 5) @ m" case shows
    // that a string works on the same operand stack as the text around it.
    const Case kCases[] = {
        {"one string", NestedStrings(1), 0, kLine},
        {"three strings one inside the other", NestedStrings(3), 0, kLine},
        {"\"&\" as \"@\"", NestedStrings(2, "&"), 0, kLine},
        {"a string's operands stay for what follows it", "(5 5) @ m 0 0 l S", 0,
         {"BeginPath 5,5 stroke CMYK(0,0,0,0) 0 cap 0 join 0", "LineTo 0,0", "EndPath"}},
        {"thirty-two strings deep", NestedStrings(32), 0, kLine},
        {"thirty-three strings deep", NestedStrings(33), -39, {}},
    };
    for (const Case& c : kCases) {
        const ReadResult result = ReadText(Artwork(c.body));
        EXPECT_EQ(c.failure, result.failure) << c.what;
        // What was drawn before a failure is not part of the contract tested here, so only the
        // failure number is compared for such cases.
        if (c.failure != 0) continue;
        ASSERT_GE(result.log.size(), 2u) << c.what;
        EXPECT_EQ(c.drawn, Lines(result.log.begin() + 1, result.log.end() - 1)) << c.what;
    }
}

TEST(ReadIllustratorFile, GroupsNestOnlyToABoundedDepth) {
    // `depth` groups of the kinds in turn (plain, clip, compound), one inside the other.
    auto nested = [](int depth) {
        const char* const kBegin[] = {"u", "q", "*u"};
        const char* const kEnd[] = {"U", "Q", "*U"};
        std::string body;
        // The second loop counts down so that each end matches the group opened last: depth 4
        // gives u, q, *u, u and then U, *U, Q, U. An ascending loop would pair ends with groups of
        // another kind.
        for (int i = 0; i < depth; ++i) body += std::string(kBegin[i % 3]) + "\n";
        for (int i = depth - 1; i >= 0; --i) body += std::string(kEnd[i % 3]) + "\n";
        return body;
    };
    // The 300 groups are more than the nesting limit but never more than one is open, so they pass
    // only if closing a group gives its level back.
    auto sequential = [](int count) {
        std::string body;
        for (int i = 0; i < count; ++i) body += "u\nU\n";
        return body;
    };
    struct Case {
        const char* what;
        std::string body;
        int16_t failure;
    };
    // Because the kinds take turns, passing at 256 and failing at 257 shows that one limit covers
    // all three together. The last case begins with two ends that have no group: they must neither
    // fail nor disturb the depth count, since the full 256 levels still have to open afterwards.
    const Case kCases[] = {
        {"256 groups deep", nested(256), 0},
        {"257 groups deep", nested(257), -39},
        {"a hostile depth", nested(30000), -39},
        {"300 groups one after the other", sequential(300), 0},
        {"more ends than begins", "U\nU\n" + nested(256), 0},
    };
    for (const Case& c : kCases) EXPECT_EQ(c.failure, ReadText(Artwork(c.body)).failure) << c.what;
}

// Numbers made integers ---------------------------------------------------------------------------

TEST(AITruncateToInt32, NumbersBeyondTheIntegersTakeTheNearestOne) {
    struct Case {
        double value;
        int32_t to32;
        int16_t to16;
    };
    // The 16-bit result is the low half of the 32-bit one and is not clamped by itself: 70000
    // gives 70000 - 65536 = 4464, INT32_MAX gives -1 and INT32_MIN gives 0. Fractions are cut
    // toward zero, so -2.9 becomes -2 rather than -3. Not-a-number has no nearest integer and
    // gives 0.
    const Case kCases[] = {
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {70000, 70000, 4464},
        {-70000, -70000, -4464},
        {1e300, INT32_MAX, -1},
        {-1e300, INT32_MIN, 0},
        {std::numeric_limits<double>::infinity(), INT32_MAX, -1},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.to32, AITruncateToInt32(c.value)) << c.value;
        EXPECT_EQ(c.to16, AITruncateToInt16(c.value)) << c.value;
    }
}

// Text --------------------------------------------------------------------------------------------

class AIReaderText : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the fonts are set up again every time. Members
    // are constructed in the order declared and destroyed in reverse, so the string lists exist
    // before the font source and outlive it.
    test_fonts::FontStringLists fStrings{{"Tess"}};
    test_fonts::TestFontSource fSource{{{"Tess", kFontTrueType, {0, 1, 2, 3}}, {"Mono", kFontTrueType, {0, 1}}}};
};

TEST_F(AIReaderText, TextIsDrawnAsOneFrameOfOneRun) {
    const std::string kFrame = "BeginText type 0 top 0 left 0";
    // This run has neither fill nor stroke: with no render mode set and no path painted before,
    // text carries no paint. kFillRun is white because a file starts with all inks 0.
    const std::string kRun = "BeginTextRun font Mono size 12 style 0";
    const std::string kFillRun = "BeginTextRun fill RGB(1,1,1) font Mono size 12 style 0";
    const Lines kEnd = {"EndTextRun", "EndText"};
    // Positions are worked out from the text matrix. With 2 0 0 2 10 20, "5 5 Td" moves to left 10
    // + 2*5 = 20 and top 20 + 2*5 = 30. A rise of 5 over a matrix at 200 gives top 205. Two "T*"
    // and one "T*-" with leading 12 give -12 - 12 + 12 = -12; the 14 given to "Tl" plays no part
    // in that.
    struct Case {
        const char* what;
        std::string body; // after the font is set
        Lines drawn;
    };
    // Colours become RGB as 1 - (ink + black): 0.5 0 0 0.25 gives red 1 - 0.75 = 0.25 and 0.75 for
    // the other two. Stroke cases set a width first, because the starting width of 0 suppresses
    // the stroke. "Tk" logs 0.5 * 12 = 6 for each character. In the "tr" case the 3 from "Tc" and
    // a 0 are left under the string, and "m" then uses them as its point.
    const Case kCases[] = {
        {"two \"Tx\" then \"Td\": one run before the move", "(A) Tx (B) Tx 5 5 Td",
         gtf_test::Concat({{kFrame, kRun}, Characters("AB"), kEnd})},
        {"\"Tx\" then \"Tj\": the joined text at \"Tj\" and again at the next flush", "(A) Tx (B) Tj (C) TX",
         gtf_test::Concat({{kFrame, kRun}, Characters("AB"), kEnd, {kFrame, kRun}, Characters("AB"), kEnd})},
        {"\"Tx\" outside gathering replaces the text", "(A) Tj (B) Tj",
         gtf_test::Concat({{kFrame, kRun}, Characters("A"), kEnd, {kFrame, kRun}, Characters("B"), kEnd})},
        {"\"TS\" with 0 gathers and with 1 draws", "(A) 0 TS (B) 1 TS",
         gtf_test::Concat({{kFrame, kRun}, Characters("AB"), kEnd})},
        {"\"T-\" gathers a hyphen", "(A) Tx T- T*", gtf_test::Concat({{kFrame, kRun}, Characters("A-"), kEnd})},
        {"text gathered when the file ends is not drawn", "(A) Tx", {}},
        {"render mode 8 is 0: fill", "8 Tr (A) Tj", gtf_test::Concat({{kFrame, kFillRun}, Characters("A"), kEnd})},
        {"render mode 3 neither fills nor strokes", "2 w 3 Tr (A) Tj",
         gtf_test::Concat({{kFrame, kRun}, Characters("A"), kEnd})},
        {"render mode 1 with line width 0 has no stroke", "1 Tr (A) Tj",
         gtf_test::Concat({{kFrame, kRun}, Characters("A"), kEnd})},
        {"render mode 9 is 1: stroke", "2 w 9 Tr (A) Tj",
         gtf_test::Concat({{kFrame, "BeginTextRun stroke RGB(1,1,1) 2 font Mono size 12 style 0"}, Characters("A"),
                           kEnd})},
        {"render mode 2 fills and strokes in the colours made RGB",
         "0.25 g 0.5 0 0 0.25 K 1 w 2 Tr (A) Tj",
         gtf_test::Concat({{kFrame, "BeginTextRun fill RGB(0.25,0.25,0.25) stroke RGB(0.25,0.75,0.75) 1 font Mono "
                                    "size 12 style 0"},
                           Characters("A"), kEnd})},
        {"a render mode beyond the integers leaves the paint as it was", "2000000000e4 Tr (A) Tj",
         gtf_test::Concat({{kFrame, kRun}, Characters("A"), kEnd})},
        {"without a render mode the text takes the last path's paint", "0 0 m F Te (A) Tj",
         gtf_test::Concat({{"BeginPath 0,0 fill CMYK(0,0,0,0)", "EndPath", kFrame, kFillRun}, Characters("A"),
                           kEnd})},
        {"scale, rise and matrix", "50 Tz 5 Ts 1 0 0 1 100 200 Tm (Hi) Tj",
         gtf_test::Concat({{"BeginText type 0 [0.5 0 0 1 0 0] top 205 left 100", kRun}, Characters("Hi"), kEnd})},
        {"\"Td\" moves along the text matrix", "2 0 0 2 10 20 Tm 5 5 Td (A) Tj",
         gtf_test::Concat({{"BeginText type 0 [2 0 0 2 0 0] top 30 left 20", kRun}, Characters("A"), kEnd})},
        {"\"T*\" and \"T*-\" move by the leading", "12 14 Tl T* T* T*- (A) Tj",
         gtf_test::Concat({{"BeginText type 0 top -12 left 0", kRun}, Characters("A"), kEnd})},
        {"\"To\" saves the matrix the next ones apply onto", "1 0 0 1 100 0 Tm 0 To 1 0 0 1 5 7 Tm (A) Tj",
         gtf_test::Concat({{"BeginText type 0 top 7 left 105", kRun}, Characters("A"), kEnd})},
        {"\"TO\" goes back to the saved matrix", "1 0 0 1 100 0 Tm 0 To 1 0 0 1 5 7 Tm TO (A) Tj",
         gtf_test::Concat({{"BeginText type 0 top 0 left 100", kRun}, Characters("A"), kEnd})},
        {"\"Tk\" gives each character the kern value times the size", "1 0.5 Tk (AB) Tj",
         gtf_test::Concat({{kFrame, kRun, "AddCharacter 65 kern 6", "EndCharacter", "AddCharacter 66 kern 6",
                            "EndCharacter"},
                           kEnd})},
        {"\"tr\" puts the spacing back in front of its string", "3 Tc (x) tr Tj m S",
         gtf_test::Concat({{kFrame, kRun}, Characters("x"), kEnd,
                           {"BeginPath 3,0 stroke CMYK(0,0,0,0) 0 cap 0 join 0", "EndPath"}})},
    };
    // The font operator in front of each body is why every expected run names Mono at size 12.
    for (const Case& c : kCases) EXPECT_EQ(c.drawn, Drawn("/Mono 12 Tf " + c.body)) << c.what;
}

TEST_F(AIReaderText, TheStyleTakesTheFontAndTheSpacing) {
    // The log line of a run shows font, size and style but not the spacing, so this sink keeps a
    // copy of the whole style to look at once reading is over. With several runs only the last
    // would remain; the file below draws one.
    struct Spy : TReaderLogSink {
        TTextStyle style;
        void BeginTextRun(const TTextStyle& text, const TDrawStyle& s) override {
            TReaderLogSink::BeginTextRun(text, s);
            style = text;
        }
    } sink;
    const std::string file = Artwork("/Tess 9 Tf 1.5 Tc 2.5 Tw (A) Tj");
    std::unique_ptr<TMemoryStream> stream = TMemoryStream::FromText(file.c_str());
    ReadIllustratorFile(*stream, sink, nullptr, nullptr);
    EXPECT_STREQ("Tess", sink.style.fFontName.GetText());
    EXPECT_EQ(9, sink.style.fSize);
    // Exact comparison works because 1.5 and 2.5 have exact binary forms; a value such as 0.1
    // would need care with rounding.
    EXPECT_EQ(1.5f, sink.style.fCharSpacingH);
    EXPECT_EQ(2.5f, sink.style.fWordSpacingH);
}

TEST_F(AIReaderText, LongTextsAndFontNamesFail) {
    const std::string k255(255, 'a'), k256(256, 'a');
    struct Case {
        const char* what;
        std::string body;
        int16_t failure;
        size_t characters; // drawn
    };
    // The limit of 255 applies in two ways. A single string of 256 fails with -7, while gathering
    // that runs over the limit is cut without failing: 255 characters plus "bc" still draw 255.
    // The second "Tx" of 256 fails before the "a" already gathered is drawn, hence 0 characters.
    const Case kCases[] = {
        {"a text of 255", "(" + k255 + ") Tj", 0, 255},
        {"a text of 256", "(" + k256 + ") Tj", -7, 0},
        {"gathered text is cut at 255", "(" + k255 + ") Tx (bc) Tx 0 0 Td", 0, 255},
        {"a gathered piece of 256", "(a) Tx (" + k256 + ") Tx", -7, 0},
        {"a font name of 256", "/" + k256 + " 12 Tf", -7, 0},
        {"a font name that is no name", "(Mono) 12 Tf", -39, 0},
        {"a text that is no string", "1 Tj", -39, 0},
    };
    for (const Case& c : kCases) {
        const ReadResult result = ReadText(Artwork(c.body));
        EXPECT_EQ(c.failure, result.failure) << c.what;
        size_t characters = 0;
        // rfind with position 0 matches only at the start of the line, and the comparison adds 1
        // for each such line. The EndCharacter lines do not match, so each character counts once.
        for (const std::string& line : result.log) characters += line.rfind("AddCharacter", 0) == 0;
        EXPECT_EQ(c.characters, characters) << c.what;
    }
}

// Gradients, patterns, layers ---------------------------------------------------------------------

TEST(ReadIllustratorFile, GradientsPatternsAndLayersReachTheSink) {
    const std::string kLongName = std::string(32, 'n');
    // The leading space lets the path be appended straight after an operator without the two
    // running together into one name.
    const std::string kPath = " 0 0 m 1 0 l F";
    const std::string kPlainPath = "BeginPath 0,0 fill CMYK(0,0,0,0)";
    // Instance "Grad": origin (10, 20), 90 degrees, length 50, matrix 2 0.25 0.5 1 3 4.
    const std::string kInstance = "Bb 1 (Grad) 10 20 90 50 2 0.25 0.5 1 3 4 Bg";
    // The 90 degrees of the instance arrive in radians, 1.5707964 being half of pi in single
    // precision. The transform is left out because its last two values depend on the header, while
    // the first four are the same under both.
    const std::string kGradPath =
        "BeginPath 0,0 fill CMYK(0,0,0,0) gradient Grad at 10,20 angle 1.5707964 length 50 type 0";
    // Each stop is written as its colour, a style number, the midpoint and the ramp position. "BD"
    // takes them from the top of the stack, which is why the last one written is sent first. Style
    // 0 has one grey value, 1 has four inks, and 3 has four inks, a name and a tint. Style 2 in
    // the test has no colour values, so it repeats the black of 0.75 from the stop taken just
    // before it.
    struct Case {
        const char* what;
        std::string body;
        int16_t failure;
        Lines drawn;
        // The default lets the rows leave the header out; only the row about the tile box's page
        // names another one.
        std::string header = kHeader;
    };
    // The failure numbers follow the cause: -1 for an operator used without the instance or layer
    // it needs, or for a layer begun twice; -39 for bad operands or a missing mark; -7 for a name
    // too long. "AI3_Tile" must put its mark back because the "]" after the pattern would
    // otherwise fail. Layer colours are divided by 256, so 255 gives 0.99609375. Layer B has no
    // "Lb" and shows its own starting values, not the lock and colour of A.
    const Case kCases[] = {
        {"\"Bd\" type 1 is radial, others linear", "(R) 1 0 Bd [ BD (L) 0 0 Bd [ BD (O) 5 0 Bd [ BD", 0,
         {"BeginGradient R type 2", "EndGradient", "BeginGradient L type 1", "EndGradient", "BeginGradient O type 1",
          "EndGradient"}},
        {"stops in reverse file order, each in its colour style",
         "(G) 0 3 Bd [ 0.5 0 50 0 0.125 0.25 0.375 0.5 1 40 50 1 0 0 0.5 (Spot) 0.5 3 30 100 BD", 0,
         {"BeginGradient G type 1", "AddGradientStop CMYK(0.5,0,0,0.25) ramp 100 mid 30",
          "AddGradientStop CMYK(0.125,0.25,0.375,0.5) ramp 50 mid 40", "AddGradientStop CMYK(0,0,0,0.5) ramp 0 mid 50",
          "EndGradient"}},
        {"a stop of another colour style keeps the colour of the stop after it in the file",
         "(G) 0 2 Bd [ 2 60 0 0.25 0 50 100 BD", 0,
         {"BeginGradient G type 1", "AddGradientStop CMYK(0,0,0,0.75) ramp 100 mid 50",
          "AddGradientStop CMYK(0,0,0,0.75) ramp 0 mid 60", "EndGradient"}},
        {"\"BD\" drops what stands down to the next mark", "7 [ 99 (G) 0 0 Bd [ BD 8 m S", 0,
         {"BeginGradient G type 1", "EndGradient", "BeginPath 7,8 stroke CMYK(0,0,0,0) 0 cap 0 join 0", "EndPath"}},
        {"\"BD\" without its mark", "(G) 0 0 Bd 0.5 0 50 0 BD", -39, {}},
        {"\"BD\" with a stop short of operands", "(G) 0 0 Bd [ 0 50 0 BD", -39, {}},
        {"a gradient name of 32", "(" + kLongName + ") 0 0 Bd", -7, {}},
        {"while an instance exists every painted path names it", kInstance + kPath + kPath, 0,
         {kGradPath + " [2 -0.5 -0.25 1 6483 -1071.5]", "LineTo 1,0", "EndPath",
          kGradPath + " [2 -0.5 -0.25 1 6483 -1071.5]", "LineTo 1,0", "EndPath"}},
        {"the instance's offset comes from the tile box's page", kInstance + kPath, 0,
         {kGradPath + " [2 -0.5 -0.25 1 6433 -1034]", "LineTo 1,0", "EndPath"}, kTileHeader},
        {"\"Bg\" with flag 2 only renames the instance", kInstance + " 2 (Next) 0 0 0 0 0 0 0 0 0 0 Bg" + kPath, 0,
         {"BeginPath 0,0 fill CMYK(0,0,0,0) gradient Next at 10,20 angle 1.5707964 length 50 type 0 "
          "[2 -0.5 -0.25 1 6483 -1071.5]",
          "LineTo 1,0", "EndPath"}},
        {"\"BB\" deletes the instance", kInstance + " 0 BB" + kPath, 0, {kPlainPath, "LineTo 1,0", "EndPath"}},
        {"\"Bg\" without an instance", "1 (Grad) 10 20 90 50 2 0.25 0.5 1 3 4 Bg", -1, {}},
        {"an instance name of 32", "Bb 1 (" + kLongName + ") 0 0 0 0 1 0 0 1 0 0 Bg", -7, {}},
        {"dropped gradient operators", "1 Bn 1 2 3 4 5 6 Bm 1 2 3 4 5 6 Bc 1 2 3 4 Bh 1 2 Pb 1 Ap 1 Ar Mb Md MB PB Pc Pn"
                                       + kPath,
         0, {kPlainPath, "LineTo 1,0", "EndPath"}},
        {"\"AI3_Tile\" opens a pattern and puts its mark back; \"AI3_EndPattern\" closes it",
         "AI3_BeginPattern (Tile) 0 0 10 20 [ AI3_Tile" + kPath + " AI3_EndPattern ] E", 0,
         {"BeginPattern Tile 0,0 10,20", kPlainPath, "LineTo 1,0", "EndPath", "EndPattern"}},
        {"\"AI3_Tile\" without its mark on top", "(Tile) 0 0 10 20 AI3_Tile", -39, {}},
        {"a pattern name of 32", "(" + kLongName + ") 0 0 10 20 [ AI3_Tile", -7, {}},
        {"a layer reaches the sink at \"Ln\"",
         "%AI5_BeginLayer\n1 0 1 0 0 0 0 255 128 0 Lb" + kPath + " (Back) Ln" + kPath + " LB\n%AI5_EndLayer--\n", 0,
         {kPlainPath, "LineTo 1,0", "EndPath", "BeginLayer Back visible RGB(0.99609375,0.5,0)", kPlainPath,
          "LineTo 1,0", "EndPath", "EndLayer"}},
        {"a layer not enabled is locked; a new layer after the end of one",
         "%AI5_BeginLayer\n0 0 0 0 0 0 0 0 0 0 Lb (A) Ln LB\n%AI5_EndLayer--\n%AI5_BeginLayer\n(B) Ln LB\n%AI5_EndLayer--\n",
         0, {"BeginLayer A hidden locked RGB(0,0,0)", "EndLayer", "BeginLayer B hidden RGB(1,0,0)", "EndLayer"}},
        {"a second \"AI5_BeginLayer\"", "%AI5_BeginLayer\n%AI5_BeginLayer\n", -1, {}},
        {"\"Lb\" without a layer", "1 0 1 0 0 0 0 255 128 0 Lb", -1, {}},
        {"\"Ln\" without a layer", "(Back) Ln", -1, {}},
        {"\"LB\" without a layer", "LB", -1, {}},
        {"\"AI5_EndLayer--\" without a layer", "%AI5_EndLayer--\n", -1, {}},
        {"a layer name of 32", "%AI5_BeginLayer\n(" + kLongName + ") Ln", -7, {}},
    };
    for (const Case& c : kCases) {
        const ReadResult result = ReadText(Artwork(c.body, c.header));
        EXPECT_EQ(c.failure, result.failure) << c.what;
        if (c.failure != 0) continue;
        // The check guards the iterator arithmetic on the next line: stripping the picture's begin
        // and end needs at least those two lines.
        ASSERT_GE(result.log.size(), 2u) << c.what;
        EXPECT_EQ(c.drawn, Lines(result.log.begin() + 1, result.log.end() - 1)) << c.what;
    }
}

} // namespace TAIReaderTestFile
