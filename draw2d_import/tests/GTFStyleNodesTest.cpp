// Pens, fills, gradients and patterns of token streams, read back through a logging sink: the
// styles of the paths they give, the definitions the document and the shapes send, and the
// failures of names too long for a definition.
#include "draw2d_import/TFilterRegistry.h"

#include "draw2d_import/tests/support/GTFStreamSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GTFStyleNodesTestFile {

namespace {

using namespace gtf_test;
using TReceiver = TStreamReceiver<TDetailLogSink>;

// Coordinates are given with y downward, while the log has y upward. The logged path starts at the
// left edge and the negated bottom, so Rect(0, 0, 10, 20) appears as BeginPath 0,-20.
std::string Rect(double x1, double y1, double x2, double y2) {
    return "bytes 339 " + Fixeds({x1, y1, x2, y2}) + "\n";
}

// The tokens are put directly before the end line, so each of them must finish with its own
// newline.
std::string Shape(const std::string& tokens) {
    return "begin 0x08000000 0\n" + tokens + "end\n";
}

/// A 30-byte gradient segment.
std::string Segment(const std::string& a, const std::string& b, uint16_t length) {
    // The two colour records take 14 bytes each and the length 2. The length is a share of 65536,
    // so 16384 is a quarter of the ramp.
    return a + b + Word(length);
}

/// The log without the picture's frame and the segments of paths: definitions and path heads.
std::vector<std::string> Heads(const std::vector<std::string>& log) {
    // Paths are reduced to their first line, which carries the stroke and fill; the expected lists
    // then need no segments. The end lines of gradients and patterns stay, so an unfinished
    // definition would show.
    std::vector<std::string> heads;
    for (const std::string& line : log) {
        const std::string name = drawlog::NameOf(line);
        if (name != "LineTo" && name != "CurveTo" && name != "QuadTo" && name != "EndPath" && name != "BeginPicture" &&
            name != "EndPicture")
            heads.push_back(line);
    }
    return heads;
}

const std::string kRed = Rgb(0xFFFF, 0, 0);
const std::string kGreen = Rgb(0, 0xFFFF, 0);
const std::string kBlue = Rgb(0, 0, 0xFFFF);
const std::string kWhite = Rgb(0xFFFF, 0xFFFF, 0xFFFF);
// The record starts with its count of segments. The lengths 16384, 16384 and 32768 add up to
// 65536, the whole ramp.
const std::string kThreeSegments = "bytes 290 " + Word(3) + Segment(kRed, kGreen, 16384) +
                                   Segment(kGreen, kBlue, 16384) + Segment(kBlue, kWhite, 32768) + "\n";
/// A gradient of kind 100 whose direction is u = 1, v = 0.
const std::string kLinear7 = "begin 0x05020000 7\nword 282 100\nbytes 287 " + Word(0) + Fixeds({1, 0}) + "\nend\n";
// What the gradient above sends when it has no segments: a single black stop. Cases whose shape
// refers to it expect this twice, once for the document's resource and once for the shape's own
// clone.
const std::vector<std::string> kEmptyLinear7 = {"BeginGradient 7 type 1", "AddGradientStop RGB(0,0,0) ramp 0 mid 0",
                                                "EndGradient"};

// A case gives resources to the document and tokens to one shape, then compares definitions and
// path heads. The order of tokens matters in the shape: a reference copies the resource's values
// at that moment, and later tokens change the copy, as when width 0 gives the referenced pen a
// stroke again.
TEST(GTFStyleNodes, PensFillsAndGradientsGiveTheStylesAndDefinitionsOfTheirValues) {
    struct Case {
        const char* what;
        std::string resources;
        std::string shape; // the tokens of one shape in the container
        std::vector<std::string> heads;
    };
    // Many shapes set token 274 to 0xFFFF0000, width -1, so that the fill alone shows. Stops
    // forward are at 0, 25, 50 and 100 with middles halfway, such as 25 + 12.5 = 37.5; the last
    // stop repeats the middle before it. Backward, the half-length segment comes first, giving 0,
    // 50, 75 and 100. For the diagonal, W is 10 and H is 20: the length is |10 - 20| = 10. The
    // radial centre in Rect(2, 4, 8, 12) is 2 + 0.5 * 6 = 5 and 4 + 0.25 * 8 = 6, logged as -6,
    // and 5 equals half the diagonal of 6 by 8.
    const Case kCases[] = {
        {"a pen of negative width strokes nothing", "", "dword 274 0xFFFF8000\n" + Rect(0, 0, 10, 20),
         {"BeginPath 0,-20"}},
        {"a resource pen starts without a stroke; width 0 then strokes at width 0",
         "begin 0x04000000 5\nbytes 271 " + kRed + "\nend\n", "dword 270 5\n" + Rect(0, 0, 10, 20) + "dword 274 0\n",
         {"BeginPath 0,-20 stroke RGB(1,0,0) 0 cap 0 join 0"}},
        {"a referenced resource pen keeps its missing stroke", "begin 0x04000000 5\nbytes 271 " + kRed + "\nend\n",
         "dword 270 5\n" + Rect(0, 0, 10, 20), {"BeginPath 0,-20"}},
        {"cap 3 becomes 0, join 2 stays", "", "word 275 3\nword 277 2\ndword 274 0x18000\n" + Rect(0, 0, 10, 20),
         {"BeginPath 0,-20 stroke RGB(0,0,0) 1.5 cap 0 join 2"}},
        {"cap 1 stays, join 3 becomes 0", "", "word 275 1\nword 277 3\n" + Rect(0, 0, 10, 20),
         {"BeginPath 0,-20 stroke RGB(0,0,0) 0 cap 1 join 0"}},
        {"a fill of kind 1 fills in its colour; CMYK records give CMYK colours", "",
         "dword 274 0xFFFF0000\nword 282 1\nbytes 284 " + Color(0x4202, 0, 0xFFFF, 0x8000, 0x4000) + "\n" +
             Rect(0, 0, 10, 20),
         {"BeginPath 0,-20 fill CMYK(0,1,0.5,0.25)"}},
        {"a colour record of another model leaves the colour as it was", "",
         "dword 274 0xFFFF0000\nword 282 1\nbytes 284 " + Color(0x4102, 0, 0xFFFF, 0, 0) + "\n" + Rect(0, 0, 10, 20),
         {"BeginPath 0,-20 fill RGB(1,1,1)"}},
        {"references to an absent tag and to a node of another class change nothing",
         "begin 0x04000000 5\ndword 274 0x20000\nend\n",
         "dword 274 0x10000\nword 282 1\nbytes 284 " + kGreen + "\ndword 270 6\ndword 281 6\ndword 281 5\n" +
             Rect(0, 0, 10, 20),
         {"BeginPath 0,-20 fill RGB(0,1,0) stroke RGB(0,0,0) 1 cap 0 join 0"}},
        {"a linear gradient over the rectangle: angle 0, length 10, origin (0, -10); the object's cloned "
         "fill defines itself again just before it",
         kLinear7, "dword 274 0xFFFF0000\ndword 281 7\n" + Rect(0, 0, 10, 20),
         Concat({kEmptyLinear7, kEmptyLinear7, {"BeginPath 0,-20 gradient 7 at 0,-10 angle 0 length 10 type 1"}})},
        {"the rectangle's own box wins over the bounds token", kLinear7,
         "dword 274 0xFFFF0000\nbytes 335 " + Fixeds({0, 0, 1, 1}) + "\ndword 281 7\n" + Rect(0, 0, 10, 20),
         Concat({kEmptyLinear7, kEmptyLinear7, {"BeginPath 0,-20 gradient 7 at 0,-10 angle 0 length 10 type 1"}})},
        {"the origin then goes through the object's transform", kLinear7,
         "dword 274 0xFFFF0000\ndword 281 7\nbytes 334 " + Word(2) + Fixeds({5, 5, 0, 0, 0, 0}) + "\n" +
             Rect(0, 0, 10, 20),
         Concat({kEmptyLinear7, kEmptyLinear7, {"BeginPath 5,-25 gradient 7 at 5,-15 angle 0 length 10 type 1"}})},
        {"a diagonal linear gradient: angle -45 degrees, length |u W - v H|, origin at the centre less "
         "half of (u W, v H)",
         "begin 0x05020000 7\nword 282 100\nbytes 287 " + Word(0) + Fixeds({1, 1}) + "\nend\n",
         "dword 274 0xFFFF0000\ndword 281 7\n" + Rect(0, 0, 10, 20),
         Concat({kEmptyLinear7, kEmptyLinear7, {"BeginPath 0,-20 gradient 7 at 0,0 angle -0.7853982 length 10 type 1"}})},
        {"a radial gradient sends its segments backward with their colours swapped",
         "begin 0x05020000 8\nword 282 101\n" + kThreeSegments + "end\n", "",
         {"BeginGradient 8 type 2", "AddGradientStop RGB(1,1,1) ramp 0 mid 25",
          "AddGradientStop RGB(0,0,1) ramp 50 mid 62.5", "AddGradientStop RGB(0,1,0) ramp 75 mid 87.5",
          "AddGradientStop RGB(1,0,0) ramp 100 mid 87.5", "EndGradient"}},
        {"a linear gradient sends them forward", "begin 0x05020000 8\nword 282 100\n" + kThreeSegments + "end\n", "",
         {"BeginGradient 8 type 1", "AddGradientStop RGB(1,0,0) ramp 0 mid 12.5",
          "AddGradientStop RGB(0,1,0) ramp 25 mid 37.5", "AddGradientStop RGB(0,0,1) ramp 50 mid 75",
          "AddGradientStop RGB(1,1,1) ramp 100 mid 75", "EndGradient"}},
        {"a gradient without segments sends one black stop at 0", "begin 0x05020000 9\nend\n", "",
         {"BeginGradient 9 type 0", "AddGradientStop RGB(0,0,0) ramp 0 mid 0", "EndGradient"}},
        {"a radial gradient over the rectangle", "begin 0x05020000 9\nword 282 880\nbytes 287 " + Word(0) +
                                                     Fixeds({0.5, 0.25}) + "\nend\n",
         "dword 274 0xFFFF0000\ndword 281 9\n" + Rect(2, 4, 8, 12),
         {"BeginGradient 9 type 2", "AddGradientStop RGB(0,0,0) ramp 0 mid 0", "EndGradient",
          "BeginGradient 9 type 2", "AddGradientStop RGB(0,0,0) ramp 0 mid 0", "EndGradient",
          "BeginPath 2,-12 gradient 9 at 5,-6 angle 0 length 5 type 2"}},
        {"a second child of a pattern fill replaces the first; a referring shape draws with it",
         "begin 0x05010000 3\nbytes 289 " + Fixeds({0, 0, 4, 2, 0}) + "\n" +
             Shape("dword 274 0xFFFF0000\n" + Rect(0, 0, 1, 1)) + Shape("bytes 340 " + Fixeds({0, 0, 2, 2}) + "\n") +
             "end\n",
         "dword 274 0xFFFF0000\ndword 281 3\n" + Rect(0, 0, 10, 20),
         {"BeginPattern 3 0,0 4,-2", "BeginPath 0,-1 stroke RGB(0,0,0) 0 cap 0 join 0", "EndPattern",
          "BeginPattern 3 0,0 4,-2", "BeginPath 0,-1 stroke RGB(0,0,0) 0 cap 0 join 0", "EndPattern",
          "BeginPath 0,-20 fill RGB(1,1,1) pattern 3"}},
        {"a pattern fill without a pattern defines nothing", "begin 0x05010000 3\nend\n",
         "dword 274 0xFFFF0000\ndword 281 3\n" + Rect(0, 0, 10, 20), {"BeginPath 0,-20 fill RGB(1,1,1) pattern 3"}},
    };
    for (const Case& c : kCases) {
        TReceiver receiver;
        // A case without shape tokens gets no shape at all, not an empty one. Its definitions then
        // come from the document alone and are expected once.
        const std::string drawables = c.shape.empty() ? "" : Shape(c.shape);
        // A failed assertion here ends the whole test, so the cases after it do not run.
        ASSERT_EQ(1, receiver.Replay(Picture(c.resources, drawables))) << c.what;
        EXPECT_EQ(c.heads, Heads(receiver.sink.log)) << c.what;
    }
}

// The count that comes with a token is a claim, checked against the size of the buffer before
// anything is kept. A claim that does not fit is dropped whole, not cut down to the records that
// would fit, and the replay goes on without a failure.
TEST(GTFStyleNodes, KeptRecordsAndArraysTakeOnlyWhatTheirDataHolds) {
    struct Case {
        const char* what;
        std::string tokens; // inside the open node
        uint32_t classId;
        // Reads the number of kept items from the node. The function casts without a check, so it
        // must match the class id in the same row.
        size_t (*kept)(const TGTFNode&);
        size_t expected;
    };
    const auto records = [](const TGTFNode& n) { return static_cast<const TGTFRecordList&>(n).CountRecords(); };
    const auto dualShort = [](const TGTFNode& n) {
        return static_cast<const TGTFDualRecordList&>(n).CountShortRecords();
    };
    const auto dualLong = [](const TGTFNode& n) { return static_cast<const TGTFDualRecordList&>(n).CountRecords(); };
    const auto block = [](const TGTFNode& n) { return static_cast<const TGTFShapeWithData&>(n).GetDataBlock().size(); };
    const auto segments = [](const TGTFNode& n) {
        return static_cast<const TGTFGradientFill&>(n).GetSegments().size();
    };
    // Exactly two records of 14 bytes.
    const std::string k28(28, 'r');
    // The numbers after pieces are token, buffer size and count. Three records of 14 bytes need
    // 42, more than 28, so none is kept; two segments of 30 need 60, and a buffer of 59 fails by
    // one byte. In the dual list the second delivery claims 28 bytes from a buffer of 14: it is
    // refused, and the two records from the first delivery remain. A data block counts single
    // bytes, so 5 of its 8 are kept.
    const Case kCases[] = {
        {"two 14-byte records in 28 bytes", "pieces 269 28 2 " + k28, 0x02000000, records, 2},
        {"three 14-byte records claimed in 28 bytes", "pieces 269 28 3 " + k28, 0x02000000, records, 0},
        {"6-byte records of a dual list", "pieces 268 12 2 abcdefghijkl", 0x03000000, dualShort, 2},
        {"14-byte records of a dual list", "pieces 269 28 2 " + k28 + "\npieces 269 14 2 " + k28, 0x03000000, dualLong,
         2},
        {"a data block of its count of bytes", "pieces 361 8 5 abcdefgh", 0x08030000, block, 5},
        {"a data block longer than its buffer", "pieces 361 8 9 abcdefgh", 0x08030000, block, 0},
        {"gradient segments of 30 bytes", "pieces 290 60 2 " + std::string(60, 's'), 0x05020000, segments, 2},
        {"gradient segments claimed past the buffer", "pieces 290 59 2 " + std::string(59, 's'), 0x05020000,
         segments, 0},
    };
    for (const Case& c : kCases) {
        TReceiver receiver;
        // The class id is written in decimal here, which the script accepts as well as
        // hexadecimal. The node is not closed, so it can be read as the current one.
        ASSERT_EQ(1, receiver.Replay("begin 0x01000000 1\nbegin " + std::to_string(c.classId) + " 2\n" + c.tokens + "\n"))
            << c.what;
        ASSERT_NE(nullptr, receiver.filter.GetCurrent()) << c.what;
        EXPECT_EQ(c.expected, c.kept(*receiver.filter.GetCurrent())) << c.what;
    }
}

} // namespace
} // namespace GTFStyleNodesTestFile
