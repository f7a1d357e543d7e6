// Shapes, primitives, text objects, groups, containers and layers of token streams, read back
// through a logging sink: the paths of the primitives, the runs of texts, the frames of groups
// and layers, a whole drawing call by call, and the failures of names and texts too long.
#include "draw2d_import/TFilterRegistry.h"

#include "draw2d/BezierShapes.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d_import/tests/support/GTFStreamSupport.h"
#include "shapes2d/tests/TestFontSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace GTFDrawableNodesTestFile {

namespace {

using namespace gtf_test;
using TReceiver = TStreamReceiver<TDetailLogSink>;

// The value is a signed 16.16 number, so 0xFFFF0000 is -1. A negative width turns the stroke off,
// which keeps stroke details out of the expected BeginPath lines; a shape without this token is
// drawn with a stroke of width 0.
const std::string kNoStroke = "dword 274 0xFFFF0000\n";

// Corners are given with y growing downward, as in the stream. The record is four 4-byte numbers,
// 16 bytes in all.
std::string Rect(double x1, double y1, double x2, double y2) {
    return "bytes 339 " + Fixeds({x1, y1, x2, y2}) + "\n";
}

// The shape has tag 0 and closes itself, so the result can be put inside a container, a group, a
// layer or a pattern, or directly under the document.
std::string Shape(const std::string& tokens) {
    return "begin 0x08000000 0\n" + tokens + "end\n";
}

/// Point records of one contour token: flags, x, y each.
struct P {
    uint16_t flags;
    double x;
    double y;
};
// The record starts with a 16-bit count taken from the list, so count and points agree. With 2
// bytes of flags and 4 for each coordinate, one point makes a record of 2 + 10 = 12 bytes.
std::string Points(uint16_t token, std::initializer_list<P> points) {
    std::string text = "bytes " + std::to_string(token) + " " + Word(uint16_t(points.size()));
    for (const P& p : points) text += PointRecord(p.flags, p.x, p.y);
    return text + "\n";
}

// Bit 0 marks a point on the outline and bit 3 the end of a contour, so 9 is 1 + 8. A contour
// without a last point stays open, and a later token of the same kind can continue it.
constexpr uint16_t kOn = 1;      // on the outline
constexpr uint16_t kOnLast = 9;  // on the outline, last of its contour
constexpr uint16_t kCtrl = 0;    // a control point

/// The log without the picture's frame.
std::vector<std::string> Inside(const std::vector<std::string>& log) {
    std::vector<std::string> inside;
    for (const std::string& line : log)
        if (drawlog::NameOf(line) != "BeginPicture" && drawlog::NameOf(line) != "EndPicture") inside.push_back(line);
    return inside;
}

// This is what Rect(0, 0, 1, 1) draws. Turning y upward makes its corners (0, -1) and (1, 0); the
// path starts at the lower left, goes up, right and down, and returns to its start with an
// explicit line.
const std::vector<std::string> kUnitRect = {"BeginPath 0,-1", "LineTo 0,0", "LineTo 1,0", "LineTo 1,-1", "LineTo 0,-1",
                                            "EndPath"};

// Refused tokens are part of what is tested: a refusal leaves the shape as it was and the stream
// goes on, so these cases replay with result 1 and draw just the primitive that came first.
TEST(GTFDrawableNodes, ShapesGroupsAndLayersDrawTheirPrimitivesInTheirFrames) {
    struct Case {
        const char* what;
        std::string drawables; // inside the container
        std::vector<std::string> drawn;
    };
    // Token 334 of kind 1 holds a matrix and then an offset. For the contour, (1, 1) scaled by 2
    // and 3 and moved by (10, 20) is (12, 23), drawn at (12, -23). For the group, turning y upward
    // exchanges and negates the off-diagonal terms and negates the vertical offset: 1, 0.5, 0.25,
    // 2, 3, 4 is logged as 1, -0.25, -0.5, 2, 3, -4. With three control points, the point (4, 0)
    // that ends them gives no segment, so the path goes straight from (0, 0) to (5, 0).
    const Case kCases[] = {
        {"a contour of one on-outline point", Shape(kNoStroke + Points(343, {{kOnLast, 1, 2}})),
         {"BeginPath 1,-2", "LineTo 1,-2", "EndPath"}},
        {"o c c o: a line to the first point, then a cubic",
         Shape(kNoStroke + Points(344, {{kOn, 0, 0}, {kCtrl, 1, 1}, {kCtrl, 2, 1}, {kOnLast, 3, 0}})),
         {"BeginPath 0,0", "LineTo 0,0", "CurveTo 1,-1 2,-1 3,0", "EndPath"}},
        {"o c o: a quadratic", Shape(kNoStroke + Points(345, {{kOn, 0, 0}, {kCtrl, 1, 1}, {kOnLast, 2, 0}})),
         {"BeginPath 0,0", "LineTo 0,0", "QuadTo 1,-1 2,0", "EndPath"}},
        {"three control points: their end point adds no segment, the next is joined by a line",
         Shape(kNoStroke + Points(343, {{kOn, 0, 0},
                                        {kCtrl, 1, 1},
                                        {kCtrl, 2, 1},
                                        {kCtrl, 3, 1},
                                        {kOn, 4, 0},
                                        {kOnLast, 5, 0}})),
         {"BeginPath 0,0", "LineTo 0,0", "LineTo 5,0", "EndPath"}},
        {"two contours: a compound group around two paths",
         Shape(kNoStroke + Points(343, {{kOn, 0, 0}, {kOnLast, 1, 0}, {kOn, 0, 1}, {kOnLast, 1, 1}})),
         {"BeginGroup type 1", "BeginPath 0,0", "LineTo 0,0", "LineTo 1,0", "EndPath", "BeginPath 0,-1", "LineTo 0,-1",
          "LineTo 1,-1", "EndPath", "EndGroup"}},
        {"a second token continues an open contour",
         Shape(kNoStroke + Points(343, {{kOn, 0, 0}, {kOn, 1, 0}}) + Points(343, {{kOnLast, 2, 0}})),
         {"BeginPath 0,0", "LineTo 0,0", "LineTo 1,0", "LineTo 2,0", "EndPath"}},
        {"contour points after a rectangle are refused",
         Shape(kNoStroke + Rect(0, 0, 1, 1) + Points(343, {{kOnLast, 7, 7}})), kUnitRect},
        {"points of another contour token are refused",
         Shape(kNoStroke + Points(343, {{kOnLast, 1, 2}}) + Points(344, {{kOnLast, 7, 7}})),
         {"BeginPath 1,-2", "LineTo 1,-2", "EndPath"}},
        {"a rectangle after a contour is refused", Shape(kNoStroke + Points(343, {{kOnLast, 1, 2}}) + Rect(0, 0, 1, 1)),
         {"BeginPath 1,-2", "LineTo 1,-2", "EndPath"}},
        {"a shape without a primitive draws nothing", Shape("bytes 335 " + Fixeds({0, 0, 1, 1}) + "\n"), {}},
        {"a contour through a transform of matrix and offset",
         Shape(kNoStroke + "bytes 334 " + Word(1) + Fixeds({2, 0, 0, 3, 10, 20}) + "\n" +
               Points(343, {{kOnLast, 1, 1}})),
         {"BeginPath 12,-23", "LineTo 12,-23", "EndPath"}},
        {"a group frames its children with its transform and style",
         "begin 0x08040000 0\nword 282 1\nbytes 334 " + Word(1) + Fixeds({1, 0.5, 0.25, 2, 3, 4}) + "\n" +
             Shape(kNoStroke + Rect(0, 0, 1, 1)) + "end\n",
         Concat({{"BeginGroup type 0 [1 -0.25 -0.5 2 3 -4] fill RGB(1,1,1) stroke RGB(0,0,0) 0"}, kUnitRect,
                 {"EndGroup"}})},
        {"a layer without a name draws its children with no layer around them",
         "begin 0x08040200 0 1\n" + Shape(kNoStroke + Rect(0, 0, 1, 1)) + "end\n", kUnitRect},
        {"a named layer: visible while flag bit 1 is clear, locked with bit 0",
         "begin 0x08040200 0 1\ntext 263 Ink\n" + Shape(kNoStroke + Rect(0, 0, 1, 1)) + "end\n" +
             "begin 0x08040200 0 2\ntext 263 Hidden\nend\n",
         Concat({{"BeginLayer Ink visible locked"}, kUnitRect, {"EndLayer", "BeginLayer Hidden hidden", "EndLayer"}})},
        {"a container inside a container adds no group",
         "begin 0x08040100 0\n" + Shape(kNoStroke + Rect(0, 0, 1, 1)) + "end\n", kUnitRect},
    };
    for (const Case& c : kCases) {
        // A new receiver for each case keeps nodes, tags and logged lines of one stream out of the
        // next.
        TReceiver receiver;
        ASSERT_EQ(1, receiver.Replay(Picture("", c.drawables))) << c.what;
        EXPECT_EQ(c.drawn, Inside(receiver.sink.log)) << c.what;
    }
}

// The parent decides what a shape is: directly under the document it is stored among the
// resources, while the same shape inside a container would be drawn.
TEST(GTFDrawableNodes, AShapeUnderTheDocumentIsAResourceAndIsNotDrawn) {
    TReceiver receiver;
    // The script is written out because Picture would put the shape in a container. It ends with
    // its own finish, the step that draws, so the picture frame is logged even though nothing is
    // inside it.
    ASSERT_EQ(1, receiver.Replay("begin 0x01000000 1\n" + Shape(Rect(0, 0, 1, 1)) + "end\nfinish\n"));
    const auto& document = *static_cast<const TGTFDocument*>(receiver.filter.GetDocument());
    EXPECT_EQ(1u, document.GetResources().size());
    EXPECT_EQ((std::vector<std::string>{"BeginPicture 0,0 0,0", "EndPicture"}), receiver.sink.log);
}

// The expected lines come from calling the shape functions directly, so this checks the arguments
// the reader passes to them: corners, radii, angles, style and offset. The curves themselves are
// not checked here.
TEST(GTFDrawableNodes, BoxPrimitivesDrawThroughTheBezierShapesWithTheirCornersTurnedUpward) {
    // Corners (1, 2) and (5, 8) downward: a = (1, -8), b = (5, -2); offset (10, 20) downward.
    const Vector2 a{1, -8}, b{5, -2};
    // The shapes are sent with the offset (10, 20) downward, so its vertical part changes sign as
    // the corners do.
    TDrawTransform offset;
    offset.SetOffset({10, -20});
    // The scripts send no pen tokens, so this has to match the pen a shape starts with: a stroke
    // that is on, with cap 0 and join 0. Otherwise the BeginPath lines would differ.
    TDrawStyle style;
    style.hasStroke = 1;
    style.cap = style.join = 0;
    using Draw = std::function<void(TDrawingSink&)>;
    struct Case {
        const char* what;
        std::string primitive;
        Draw expected;
    };
    // Radii and angles are passed on as sent; only the corners are turned upward. In the arc
    // record the word after the angles selects the closing: 2 goes through the centre, 1 makes a
    // chord. The lambdas refer to the locals above, which outlive the loop.
    const Case kCases[] = {
        {"rectangle", "bytes 339 " + Fixeds({1, 2, 5, 8}),
         [&](TDrawingSink& sink) { DrawRectangle(sink, a, b, style, offset); }},
        {"ellipse", "bytes 340 " + Fixeds({1, 2, 5, 8}),
         [&](TDrawingSink& sink) { DrawEllipse(sink, a, b, style, offset); }},
        {"rounded rectangle", "bytes 341 " + Fixeds({1, 2, 5, 8, 1, 2}),
         [&](TDrawingSink& sink) { DrawRoundedRect(sink, a, b, {1, 2}, style, offset); }},
        {"arc to the centre", "bytes 342 " + Fixeds({1, 2, 5, 8, 0.5, 1.25}) + Word(2),
         [&](TDrawingSink& sink) { DrawArc(sink, a, b, 0.5f, 1.25f, ToCentre::Yes, style, offset); }},
        {"arc as a chord", "bytes 342 " + Fixeds({1, 2, 5, 8, 0.5, 4}) + Word(1),
         [&](TDrawingSink& sink) { DrawArc(sink, a, b, 0.5f, 4.0f, ToCentre::No, style, offset); }},
    };
    for (const Case& c : kCases) {
        TReceiver receiver;
        // Kind 2 of token 334 is an offset alone, read from the first two numbers; the other four
        // are zero here.
        ASSERT_EQ(1, receiver.Replay(Picture(
                         "", Shape("bytes 334 " + Word(2) + Fixeds({10, 20, 0, 0, 0, 0}) + "\n" + c.primitive + "\n"))))
            << c.what;
        // The same sink type as the receiver's is used, so both logs carry the same detail and can
        // be compared line by line.
        TDetailLogSink expected;
        c.expected(expected);
        EXPECT_EQ(expected.log, Inside(receiver.sink.log)) << c.what;
    }
}

TEST(GTFDrawableNodes, RoundedCornersStayInsideTheirBox) {
    TReceiver receiver;
    ASSERT_EQ(1, receiver.Replay(Picture("", Shape("bytes 341 " + Fixeds({1, 2, 5, 8, 1, 2}) + "\n"))));
    // Without this check a path of straight lines only would pass the bounds test below and prove
    // nothing about corners.
    ASSERT_FALSE(receiver.sink.Lines("CurveTo").empty());
    for (const std::string& line : Inside(receiver.sink.log)) {
        const std::vector<float> numbers = drawlog::NumbersOf(line);
        // Numbers are taken in pairs, x then y, and a last one without a partner is skipped. The
        // control points of CurveTo are covered too. The box from (1, 2) to (5, 8) spans x from 1
        // to 5 and, turned upward, y from -8 to -2.
        for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
            EXPECT_TRUE(numbers[i] >= 1 && numbers[i] <= 5) << line;
            EXPECT_TRUE(numbers[i + 1] >= -8 && numbers[i + 1] <= -2) << line;
        }
    }
}

TEST(GTFDrawableNodes, ANodeClosedInsideAShapeIsDeletedAndThePrimitiveKeepsItsKind) {
    TReceiver receiver;
    // The script stops with four nodes open: document, container, shape and, innermost, a pen of
    // width 3 (0x30000). Replay doesn't need a finished stream, so the tokens below can be sent
    // one at a time and their answers checked.
    ASSERT_EQ(1, receiver.Replay("begin 0x01000000 1\nbegin 0x08040100 2\nbegin 0x08000000 3\n" + Rect(0, 0, 1, 1) +
                                 "begin 0x04000000 4\ndword 274 0x30000\n"));
    // Token 257 closes the innermost node. Its answer is false because the shape doesn't accept
    // the pen, yet the pen is closed all the same: the next tokens reach the shape.
    EXPECT_FALSE(ReceiveGTFToken(receiver.filter, 257, 0, nullptr, 0)) << "a shape takes no pen";
    // One point in record form: count 1, flags 9 and eight zero bytes for x and y, 12 bytes in
    // all. The same bytes then serve as a rectangle record that is 4 bytes too short.
    const uint8_t point[12] = {1, 0, 9, 0};
    EXPECT_FALSE(ReceiveGTFToken(receiver.filter, 343, 1, point, sizeof point)) << "the shape has a rectangle";
    EXPECT_FALSE(ReceiveGTFToken(receiver.filter, 339, 1, point, sizeof point)) << "16 bytes are needed";
    // Only three nodes are left to close, since the pen is already gone. The result 1 shows that
    // the three refusals did not spoil the stream.
    ASSERT_EQ(1, receiver.Replay("end\nend\nend\nfinish\n"));
    // The closed pen's width never reached the shape's own pen.
    EXPECT_EQ("BeginPath 0,-1 stroke RGB(0,0,0) 0 cap 0 join 0", receiver.sink.Lines("BeginPath").at(0));
}

// Text --------------------------------------------------------------------------------------------

class GTFText : public ::testing::Test {
protected:
    // Declared before the font source, so the lists are constructed first and destroyed last. The
    // test framework builds a new fixture for each test, so the fonts are set up again every time.
    test_fonts::FontStringLists fStrings{{"Tess"}};
    test_fonts::TestFontSource fSource{{{"Tess", kFontTrueType, {0, 1, 2, 3}}, {"Mono", kFontTrueType, {0, 1}}}};
    /// A font resource of tag 4 named Mono and a character style of tag 6 in it at 18 points.
    const std::string kResources = "begin 0x06000000 4\ntext 263 Mono\nend\n"
                                   "begin 0x07000000 6\ndword 293 4\ndword 294 0x120000\nend\n";
};

// Going through unsigned char keeps codes above 127 positive: \xE9 is expected as 233, not -23.
// Each character is logged as a pair of lines.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> lines;
    for (unsigned char c : text) {
        lines.push_back("AddCharacter " + std::to_string(c));
        lines.push_back("EndCharacter");
    }
    return lines;
}

// Font and size belong to a run when it closes, not when its text arrives. Tokens sent after the
// text therefore still change it, up to the next 292 or the drawing.
TEST_F(GTFText, RunsCloseOnStyleReferencesAndAtDrawingWithTheStyleTheyHaveThen) {
    struct Case {
        const char* what;
        std::string text; // the tokens of one text object
        std::vector<std::string> drawn;
    };
    const std::string kBlueFill = "word 282 1\nbytes 284 " + Rgb(0, 0, 0xFFFF) + "\n";
    // In the first case the size 12 (0xC0000) is replaced by 24 (0x180000) after the text, so the
    // single run has 24. The raw record there is a little-endian count of 2 and the bytes 21 and
    // E9, appended to "Hi". In the second, 292 brings style 6, so A closes at 18, and the later
    // 0x240000 gives B 36. In the third, tag 99 names nothing: C still closes, and keeps the 18
    // points of style 6.
    const Case kCases[] = {
        {"a text that never receives 292 is one run in the style it has when drawn",
         kNoStroke + "dword 293 4\ndword 294 0xC0000\ntext 347 Hi\nbytes 347 0200" + "21E9" +
             "\ndword 294 0x180000\n",
         Concat({{"BeginText type 0", "BeginTextRun font Mono size 24 style 0"}, Characters("Hi!\xE9"),
                 {"EndTextRun", "EndText"}})},
        {"a 292 closes the text before it in the style it brings; the rest closes when drawn",
         kNoStroke + kBlueFill + "dword 293 4\ndword 294 0xC0000\ntext 347 A\ndword 292 6\ntext 347 B\n" +
             "dword 294 0x240000\n",
         Concat({{"BeginText type 0 fill RGB(0,0,1)", "BeginTextRun fill RGB(0,0,1) font Mono size 18 style 0"},
                 Characters("A"),
                 {"EndTextRun", "BeginTextRun fill RGB(0,0,1) font Mono size 36 style 0"},
                 Characters("B"),
                 {"EndTextRun", "EndText"}})},
        {"a 292 with no text pending makes no run; one that finds nothing still closes the run",
         kNoStroke + "dword 292 6\ndword 292 6\ntext 347 C\ndword 292 99\nbytes 334 " + Word(2) +
             Fixeds({1, 1, 0, 0, 0, 0}) + "\n",
         Concat({{"BeginText type 0 [1 -1]", "BeginTextRun font Mono size 18 style 0"}, Characters("C"),
                 {"EndTextRun", "EndText"}})},
        {"a text without characters draws an empty frame", kNoStroke, {"BeginText type 0", "EndText"}},
    };
    for (const Case& c : kCases) {
        // The three text classes must give the same calls, including type 0 in BeginText.
        for (const char* textClass : {"0x08010000", "0x08010100", "0x08010200"}) {
            TReceiver receiver;
            ASSERT_EQ(1, receiver.Replay(Picture(kResources, std::string("begin ") + textClass + " 0\n" + c.text +
                                                                 "end\n")))
                << c.what;
            EXPECT_EQ(c.drawn, Inside(receiver.sink.log)) << c.what << " " << textClass;
        }
    }
}

// Text gathered from several tokens is shortened without a failure, unlike a single token that is
// too long. Of 200 + 100 characters 255 remain: all 200 of a and the first 55 of b, so index 199
// is the last a and index 254 is a b.
TEST_F(GTFText, RunTextIsCutAt255Characters) {
    TReceiver receiver;
    ASSERT_EQ(1, receiver.Replay(Picture("", "begin 0x08010000 0\ntext 347 " + std::string(200, 'a') + "\ntext 347 " +
                                                 std::string(100, 'b') + "\nend\n")));
    const auto characters = receiver.sink.Lines("AddCharacter");
    ASSERT_EQ(255u, characters.size());
    EXPECT_EQ("AddCharacter 97", characters[199]);
    EXPECT_EQ("AddCharacter 98", characters[254]);
}

// A whole drawing ---------------------------------------------------------------------------------

TEST_F(GTFText, AWholeStreamGivesItsDefinitionsInResourceOrderThenItsDrawing) {
    // Each colour component has 16 bits, and 0xFFFF is logged as 1.
    const std::string red = Rgb(0xFFFF, 0, 0), green = Rgb(0, 0xFFFF, 0), blue = Rgb(0, 0, 0xFFFF);
    // Later nodes refer to earlier ones by tag: 10 is the pen, 11 the gradient, 12 the pattern, 13
    // the font and 14 the character style. The three ends before finish close container 20, the
    // document and the outermost node; a missing or extra one would change the nesting.
    const std::string script =
        "begin 0x10001 0x47544631\n"
        "begin 0x01000000 1\ntext 265 Drawing\n"
        // A pen, a linear gradient of two segments, a pattern of a black square; a font and a style.
        "begin 0x04000000 10\ntext 263 Outline\nbytes 271 " + blue + "\ndword 274 0x20000\nword 275 1\nword 277 1\nend\n"
        "begin 0x05020000 11\nword 282 100\nbytes 287 " + Word(0) + Fixeds({1, 0}) + "\nbytes 290 " + Word(2) +
        red + green + Word(32768) + green + blue + Word(32768) + "\nend\n"
        "begin 0x05010000 12\nbytes 289 " + Fixeds({0, 0, 2, 2, 0}) + "\n" +
        Shape(kNoStroke + "word 282 1\nbytes 284 " + Rgb(0, 0, 0) + "\n" + Rect(0, 0, 2, 2)) + "end\n"
        "begin 0x06000000 13\ntext 263 Mono\nend\n"
        "begin 0x07000000 14\ndword 293 13\ndword 294 0xA0000\nend\n"
        // A container holding a group of a rectangle, an ellipse and a shape of two contours, and
        // a text of two runs.
        "begin 0x08040100 20\nbegin 0x08040000 21\n" +
        Shape("dword 270 10\ndword 281 11\n" + Rect(0, 0, 10, 20)) +
        Shape(kNoStroke + "dword 281 12\nbytes 340 " + Fixeds({0, 0, 4, 2}) + "\n") +
        Shape(kNoStroke + "word 282 1\nbytes 284 " + green + "\n" +
              Points(343, {{kOn, 0, 0}, {kOn, 1, 0}, {kOn, 1, 1}, {kOnLast, 0, 1}, {kOn, 2, 2}, {kOn, 3, 2},
                           {kOnLast, 3, 3}})) +
        "end\n"
        "begin 0x08010000 22\n" + kNoStroke + "dword 293 13\ndword 294 0xC0000\ntext 347 Hi\ndword 292 14\n"
        "text 347 !\ndword 294 0x180000\nend\n"
        "end\nend\nend\nfinish\n";
    TReceiver receiver;
    ASSERT_EQ(1, receiver.Replay(script));
    // The two segments have equal shares, so the stops fall at 0, 50 and 100. A segment's midpoint
    // of 32768 out of 65536 is halfway through it: 25 in the first, 75 in the second. The last
    // stop has no segment after it and repeats 75.
    const std::vector<std::string> gradient = {
        "BeginGradient 11 type 1", "AddGradientStop RGB(1,0,0) ramp 0 mid 25",
        "AddGradientStop RGB(0,1,0) ramp 50 mid 75", "AddGradientStop RGB(0,0,1) ramp 100 mid 75", "EndGradient"};
    // The square belongs to the pattern, so its path is logged between BeginPattern and EndPattern
    // with y turned upward, as for any rectangle from (0, 0) to (2, 2).
    const std::vector<std::string> pattern = {"BeginPattern 12 0,0 2,-2", "BeginPath 0,-2 fill RGB(0,0,0)",
                                              "LineTo 0,0", "LineTo 2,0", "LineTo 2,-2", "LineTo 0,-2", "EndPath",
                                              "EndPattern"};
    // The ellipse's quarter arcs, inside the corners (0, -2) and (4, 0).
    TLogSink ellipse;
    // The curves are taken from the shape function instead of being written out. Only the CurveTo
    // lines are used, as BeginPath depends on the style and is spelled out below.
    DrawEllipse(ellipse, {0, -2}, {4, 0}, TDrawStyle(), TDrawTransform());
    ASSERT_EQ(4u, ellipse.Lines("CurveTo").size());
    // Both definitions appear twice: once in resource order after BeginPicture, and again just
    // before the path that uses them. The rectangle is 10 wide and 20 high, so its gradient starts
    // at the middle of the left edge, (0, -10), and has length 10. Hi closes in style 14 at size
    // 10 (0xA0000), and the text after it at 24.
    const std::vector<std::string> expected = Concat({
        {"BeginPicture 0,0 0,0"},
        gradient,
        pattern,
        {"BeginGroup type 0 stroke RGB(0,0,0) 0"},
        gradient,
        {"BeginPath 0,-20 stroke RGB(0,0,1) 2 gradient 11 cap 1 join 1 at 0,-10 angle 0 length 10 type 1",
         "LineTo 0,0", "LineTo 10,0", "LineTo 10,-20", "LineTo 0,-20", "EndPath"},
        pattern,
        {"BeginPath 0,-1 fill RGB(1,1,1) pattern 12"},
        ellipse.Lines("CurveTo"),
        {"EndPath"},
        {"BeginGroup type 1", "BeginPath 0,0 fill RGB(0,1,0)", "LineTo 0,0", "LineTo 1,0", "LineTo 1,-1",
         "LineTo 0,-1", "EndPath", "BeginPath 2,-2 fill RGB(0,1,0)", "LineTo 2,-2", "LineTo 3,-2", "LineTo 3,-3",
         "EndPath", "EndGroup"},
        {"EndGroup"},
        {"BeginText type 0", "BeginTextRun font Mono size 10 style 0"},
        Characters("Hi"),
        {"EndTextRun", "BeginTextRun font Mono size 24 style 0"},
        Characters("!"),
        {"EndTextRun", "EndText", "EndPicture"},
    });
    // The whole log is compared, picture frame included, so an additional, missing or reordered
    // call fails the test.
    EXPECT_EQ(expected, receiver.sink.log);
    // The document is still held by the filter after finish, and its text from token 265 is read
    // back as string 1.
    const auto& document = *static_cast<const TGTFDocument*>(receiver.filter.GetDocument());
    EXPECT_STREQ("Drawing", document.GetString(1).GetText());
}

// Failures ----------------------------------------------------------------------------------------

TEST(GTFDrawableNodes, NamesTooLongForADefinitionOrALayerAndTextsTooLongForATokenFail) {
    // The two names sit on either side of the limit: 31 characters fit, 32 do not.
    const std::string k31(31, 'n'), k32(32, 'n');
    struct Case {
        const char* what;
        std::string resources;
        std::string drawables;
        // Compared directly with what Replay returns, which is 1 for a stream that succeeds and
        // the failure's code otherwise.
        int16_t failure; // 1: none
    };
    // A name is checked when its definition is drawn, not when it is read. The gradient is defined
    // even though nothing uses it, and so is the pattern that contains a shape. An empty pattern
    // is defined only when a style refers to it, so its 32 characters do no harm until then. Run
    // text is different: 255 bytes in one token pass and 256 fail.
    const Case kCases[] = {
        {"a gradient of 31 characters", "begin 0x05020000 7\ntext 263 " + k31 + "\nend\n", "", 1},
        {"a gradient of 32 characters when defined", "begin 0x05020000 7\ntext 263 " + k32 + "\nend\n", "", -7},
        {"a pattern of 32 characters when defined",
         "begin 0x05010000 7\ntext 263 " + k32 + "\n" + Shape(Rect(0, 0, 1, 1)) + "end\n", "", -7},
        {"a pattern of 32 characters when a style refers to it", "begin 0x05010000 7\ntext 263 " + k32 + "\nend\n",
         Shape("dword 281 7\n" + Rect(0, 0, 1, 1)), -7},
        {"a pattern of 32 characters that nothing draws", "begin 0x05010000 7\ntext 263 " + k32 + "\nend\n", "", 1},
        {"a layer of 31 characters", "", "begin 0x08040200 0\ntext 263 " + k31 + "\nend\n", 1},
        {"a layer of 32 characters when drawn", "", "begin 0x08040200 0\ntext 263 " + k32 + "\nend\n", -7},
        {"run text of 255 bytes in one token", "", "begin 0x08010000 0\ntext 347 " + std::string(255, 't') + "\nend\n",
         1},
        {"run text of 256 bytes in one token", "", "begin 0x08010000 0\ntext 347 " + std::string(256, 't') + "\nend\n",
         -7},
    };
    for (const Case& c : kCases) {
        TReceiver receiver;
        // An expectation rather than an assertion, so one wrong result doesn't hide those of the
        // remaining cases.
        EXPECT_EQ(c.failure, receiver.Replay(Picture(c.resources, c.drawables))) << c.what;
    }
}

} // namespace
} // namespace GTFDrawableNodesTestFile
