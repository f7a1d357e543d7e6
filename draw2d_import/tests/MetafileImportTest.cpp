// Metafiles built from bytes in the test, read into a logging sink: point mapping and scales,
// shapes, line paths and groups, pens and brushes and their bindings to object indices, bits
// that hold no metafile, records too short for what they read, truncated and damaged files, and
// a stop of the user through the running progress task.
#include "draw2d_import/MetafileImport.h"

#include "controls/TProgressTask.h"
#include "controls/tests/StatusTestSupport.h"
#include "draw2d/BezierShapes.h"
#include "draw2d/TDrawTransform.h"
#include "draw2d/tests/support/DrawLog.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace MetafileImportTestFile {

namespace {

using Log = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

/// The size field a record gets from its parameters.
constexpr uint32_t kOwnSize = 0xFFFFFFFF;

/// One record: function and 16-bit parameters; `words` overrides the size field.
struct Record {
    // The importer picks its action by this number alone. Numbers it has no handling for are
    // stepped over by the size field.
    uint16_t function;
    // In file order, which for points of move-to, line-to, rectangle and ellipse is y before x,
    // and far corner before near corner. {7, 5} is the point (5, 7).
    std::vector<int16_t> parameters;
    // Counts 16-bit words, head included. An override changes only the field and not the bytes
    // written, so a record can claim to be shorter or longer than it is.
    uint32_t words = kOwnSize;
};

// Writes the low byte first, as metafiles store their words: 0x0300 becomes the bytes 00 03.
void Put16(Bytes& bytes, uint16_t value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

// Writes the low word first, so that together with `Put16` all four bytes run from lowest to
// highest.
void Put32(Bytes& bytes, uint32_t value) {
    Put16(bytes, uint16_t(value));
    Put16(bytes, uint16_t(value >> 16));
}

/// No placeable header.
constexpr int kNotPlaceable = -1;

/// A metafile of the records and an end record, behind a placeable header of `unitsPerInch`
/// unless it is `kNotPlaceable`.
Bytes Metafile(const std::vector<Record>& records, int unitsPerInch = kNotPlaceable) {
    // The records are built ahead of the header because the header states the size of the whole
    // metafile in words, which is known only once they are written.
    Bytes body;
    for (const Record& record : records) {
        // The 3 words are the record's own head: two for this 32-bit size and one for the
        // function. A rectangle of four parameters therefore has size 7.
        Put32(body, record.words != kOwnSize ? record.words : uint32_t(3 + record.parameters.size()));
        Put16(body, record.function);
        for (int16_t parameter : record.parameters) Put16(body, uint16_t(parameter));
    }
    // An end record is a bare head of 3 words, 6 bytes. The damage tests cut exactly these 6 bytes
    // off to get a file without one.
    Put32(body, 3);
    Put16(body, kMetaEndOfFile);

    Bytes bytes;
    // Only `kNotPlaceable` leaves the header out. A value of 0 is written like any other, which
    // lets a test cover a header that gives 0 units per inch.
    if (unitsPerInch != kNotPlaceable) {
        // The fields that follow come to 22 bytes: 4 for the key, 2, 8, 2, 4 and 2. The bounding
        // box and checksum stay 0 in files that are expected to import, so the import must not
        // depend on either.
        Put32(bytes, kPlaceableMetafileKey);
        Put16(bytes, 0);                            // handle
        for (int i = 0; i < 4; ++i) Put16(bytes, 0); // bounding box
        Put16(bytes, uint16_t(unitsPerInch));
        Put32(bytes, 0); // reserved
        Put16(bytes, 0); // checksum
    }
    Put16(bytes, 1);      // type: memory
    Put16(bytes, 9);      // header words
    Put16(bytes, 0x0300); // version
    // Header and records together, in words, without the placeable header. With no records this is
    // 18 + 6 = 24 bytes, so 12 words. `WithHeaderWords` patches this field, which starts 6 bytes
    // into the metafile header.
    Put32(bytes, uint32_t((kMetafileHeaderSize + body.size()) / 2));
    Put16(bytes, 0);      // objects
    Put32(bytes, 0);      // largest record
    Put16(bytes, 0);      // unused
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

/// A pen: style, width, colour reference.
Record Pen(int16_t style, int16_t width, uint32_t color) {
    // The width is a point in the record, so a 0 for its unused y follows it. The colour goes in
    // as low word, then high word: 0x00336699 gives 0x6699 and 0x0033. All five parameters are
    // needed; a pen record with three is skipped.
    return {kMetaCreatePenIndirect, {style, width, 0, int16_t(color & 0xFFFF), int16_t(color >> 16)}};
}

/// A brush: style, colour reference, hatch.
Record Brush(uint16_t style, uint32_t color, int16_t hatch = 0) {
    // The colour is split into low and high word as for a pen, but the hatch comes last. The
    // pattern brush case uses the same layout with style 3.
    return {kMetaCreateBrushIndirect, {int16_t(style), int16_t(color & 0xFFFF), int16_t(color >> 16), hatch}};
}

// Select does two jobs in these files. Right after a creation it binds the pending object to the
// index and applies it; with nothing pending it applies the newest object bound to that index.
Record Select(int16_t index) {
    return {kMetaSelectObject, {index}};
}

/// A polygon or polyline through the points (x, y pairs).
Record Poly(uint16_t function, std::vector<int16_t> points) {
    // The first parameter counts points, not numbers: {0, 0, 10, 0, 10, 10} gives 3. Unlike
    // move-to and line-to, each point here has x before y.
    std::vector<int16_t> parameters{int16_t(points.size() / 2)};
    parameters.insert(parameters.end(), points.begin(), points.end());
    return {function, parameters};
}

/// A sink that logs and keeps the style of every path.
class TStyleLog : public TLogSink {
public:
    // One entry for each path begun, in drawing order, so its size also tells how many paths were
    // begun.
    std::vector<TDrawStyle> styles;
    void BeginPath(const Vector2& p, const TDrawStyle& style) override {
        styles.push_back(style);
        TLogSink::BeginPath(p, style);
    }
};

/// Imports the bytes into the sink; answers the failure raised, if any.
std::optional<TFailure> Import(const Bytes& bytes, TDrawingSink& sink, bool clipboardForm = false) {
    // The stream takes a pointer to writable memory while the bytes are const, so it reads from a
    // copy. The copy must outlive the stream, which lives inside the lambda.
    Bytes copy = bytes;
    // The failure is caught here and the sink belongs to the caller, so whatever was drawn before
    // a failure can still be inspected afterwards.
    return CatchRaisedFailure([&] {
        TMemoryStream stream(copy.data(), int32_t(copy.size()), kStreamReadable);
        ImportMetafile(stream, sink, clipboardForm);
    });
}

/// The calls between BeginPicture and EndPicture of a successful import.
Log Drawn(const TLogSink& sink) {
    // A fatal assertion cannot be used in a function that returns a value, so this one only
    // records the error. The return below then keeps `front`, `back` and the iterator arithmetic
    // off a log that is too short.
    EXPECT_GE(sink.log.size(), 2u);
    if (sink.log.size() < 2) return {};
    EXPECT_EQ("BeginPicture 0,0 0,0", sink.log.front());
    EXPECT_EQ("EndPicture", sink.log.back());
    return Log(sink.log.begin() + 1, sink.log.end() - 1);
}

/// What `DrawEllipse` draws in the rectangle a-b with the default style.
Log EllipseLog(Vector2 a, Vector2 b) {
    // The expected curves come from `DrawEllipse` itself instead of being spelled out. That makes
    // the comparison relative, so the shape test also pins one literal point of this log.
    TLogSink sink;
    DrawEllipse(sink, a, b, TDrawStyle(), TDrawTransform());
    return sink.log;
}

// Concatenates logs in order, so that an expectation can combine literal lines with a shared one
// such as `kRectangle`.
Log Join(std::initializer_list<Log> parts) {
    Log all;
    for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What a rectangle record with the corners (10, 10) and (20, 20) draws at scale 1. The far edges
// lie one unit inside the record's, at 19. The last line returns to the start, while a polygon is
// left as open as its points are.
const Log kRectangle = {"BeginPath 10,10", "LineTo 10,19", "LineTo 19,19", "LineTo 19,10", "LineTo 10,10", "EndPath"};

// Drawing -------------------------------------------------------------------------------------------

TEST(ImportMetafile, DrawsTheShapeRecordsAtTheirMappedPoints) {
    struct Case {
        const char* what;
        std::vector<Record> records;
        int unitsPerInch;
        Log drawn;
        int16_t lastFillRule; // of the last path; -1: not looked at
    };
    const Record moveTo{kMetaMoveTo, {7, 5}};      // (5, 7)
    const Record lineTo{kMetaLineTo, {9, 8}};      // (8, 9)
    const Record rectangle{kMetaRectangle, {20, 20, 10, 10}};
    // With the window origin at (10, 20) and a y extent of 50, the point (30, 60) maps to x = 30 -
    // 10 = 20 and y = 20 + 50 - 60 = 10. With an extent of -50 the same point lands at y = 60 -
    // (20 - 50) = 90. At 1440 units per inch the scale is 72 / 1440 = 0.05, so (20, 40) becomes
    // (1, 2). A poly-polygon lists the number of polygons, then the point count of each, then all
    // points: {2, 2, 1, ...} is two polygons of 2 points and 1 point.
    const Case kCases[] = {
        {"1:1, y downward, the open line path ended before the picture closes",
         {moveTo, lineTo}, kNotPlaceable, {"BeginPath 5,7", "LineTo 8,9", "EndPath"}, -1},
        {"1440 units per inch: scale 0.05", {{kMetaMoveTo, {40, 20}}, {kMetaLineTo, {60, 40}}}, 1440,
         {"BeginPath 1,2", "LineTo 2,3", "EndPath"}, -1},
        {"0 units per inch: scale 1", {{kMetaMoveTo, {40, 20}}}, 0, {"BeginPath 20,40", "EndPath"}, -1},
        {"a line-to without move-to begins the path", {lineTo, {kMetaLineTo, {1, 2}}}, kNotPlaceable,
         {"BeginPath 8,9", "LineTo 2,1", "EndPath"}, -1},
        {"a move-to ends the open path", {moveTo, lineTo, moveTo}, kNotPlaceable,
         {"BeginPath 5,7", "LineTo 8,9", "EndPath", "BeginPath 5,7", "EndPath"}, -1},
        {"window origin and a positive extent: y up from the window's top",
         {{kMetaSetWindowOrg, {20, 10}}, {kMetaSetWindowExt, {50, 100}}, {kMetaMoveTo, {20, 10}},
          {kMetaLineTo, {60, 30}}},
         kNotPlaceable, {"BeginPath 0,50", "LineTo 20,10", "EndPath"}, -1},
        {"a negative extent", {{kMetaSetWindowOrg, {20, 10}}, {kMetaSetWindowExt, {-50, 100}}, {kMetaMoveTo, {60, 30}}},
         kNotPlaceable, {"BeginPath 20,90", "EndPath"}, -1},
        {"rectangle (10, 10, 20, 20)", {rectangle}, kNotPlaceable, kRectangle, -1},
        {"ellipse on the same rectangle", {{kMetaEllipse, {20, 20, 10, 10}}}, kNotPlaceable,
         EllipseLog({10, 19}, {19, 10}), -1},
        {"an open polygon gets no closing segment", {Poly(kMetaPolygon, {0, 0, 10, 0, 10, 10})}, kNotPlaceable,
         {"BeginPath 0,0", "LineTo 10,0", "LineTo 10,10", "EndPath"}, -1},
        {"move, line, line, polygon: the line path ends first",
         {moveTo, lineTo, {kMetaLineTo, {1, 2}}, Poly(kMetaPolygon, {3, 4, 5, 6})}, kNotPlaceable,
         {"BeginPath 5,7", "LineTo 8,9", "LineTo 2,1", "EndPath", "BeginPath 3,4", "LineTo 5,6", "EndPath"}, -1},
        {"an open line path ends before a rectangle", {moveTo, rectangle}, kNotPlaceable,
         Join({{"BeginPath 5,7", "EndPath"}, kRectangle}), -1},
        {"a poly-polygon of one polygon: group type 0", {{kMetaPolyPolygon, {1, 2, 1, 2, 3, 4}}}, kNotPlaceable,
         {"BeginGroup type 0", "BeginPath 1,2", "LineTo 3,4", "EndPath", "EndGroup"}, -1},
        {"a poly-polygon of two polygons: group type 1", {{kMetaPolyPolygon, {2, 2, 1, 1, 2, 3, 4, 5, 6}}},
         kNotPlaceable,
         {"BeginGroup type 1", "BeginPath 1,2", "LineTo 3,4", "EndPath", "BeginPath 5,6", "EndPath", "EndGroup"}, -1},
        {"records of other functions are skipped", {{0x0201, {0, 0}}, {0x0817, {1, 2, 3, 4, 5, 6, 7, 8}}, moveTo},
         kNotPlaceable, {"BeginPath 5,7", "EndPath"}, -1},
        {"fill mode 1: fill rule 0", {{kMetaSetPolyFillMode, {1, 0}}, rectangle}, kNotPlaceable, kRectangle, 0},
        {"fill mode 2: fill rule 1", {{kMetaSetPolyFillMode, {1, 0}}, {kMetaSetPolyFillMode, {2, 0}}, rectangle},
         kNotPlaceable, kRectangle, 1},
        {"fill mode in a record of one parameter", {{kMetaSetPolyFillMode, {1}}, rectangle}, kNotPlaceable,
         kRectangle, 0},
        {"another fill mode leaves the rule", {{kMetaSetPolyFillMode, {1, 0}}, {kMetaSetPolyFillMode, {1, 1}}, rectangle},
         kNotPlaceable, kRectangle, 0},
    };
    // Index 8 is the ellipse case, so a case inserted before it must move this index. The curve
    // starts at the middle of the left edge, y = (10 + 19) / 2 = 14.5. Without a literal value
    // here, an error inside `DrawEllipse` would show up on both sides of the comparison and go
    // unnoticed.
    ASSERT_EQ("BeginPath 10,14.5", kCases[8].drawn.front());
    for (const Case& c : kCases) {
        TStyleLog sink;
        const auto raised = Import(Metafile(c.records, c.unitsPerInch), sink);
        // The streamed text is evaluated only when the assertion fails, that is when `raised`
        // holds a failure, so the dereference is valid.
        ASSERT_FALSE(raised.has_value()) << c.what << ": " << raised->what();
        EXPECT_EQ(c.drawn, Drawn(sink)) << c.what;
        // The fill rule travels in the style and not in the log, so it needs a check of its own.
        // The last path counts because the fill mode records come before it.
        if (c.lastFillRule >= 0) {
            ASSERT_FALSE(sink.styles.empty()) << c.what;
            EXPECT_EQ(c.lastFillRule, sink.styles.back().fillRule) << c.what;
        }
        // Cap and join must be 0 on each path whatever the records were, including paths begun
        // before any pen is selected.
        for (const TDrawStyle& style : sink.styles) {
            EXPECT_EQ(0, style.cap) << c.what;
            EXPECT_EQ(0, style.join) << c.what;
        }
    }
}

// Pens and brushes ---------------------------------------------------------------------------------

TEST(ImportMetafile, PensAndBrushesBindToTheIndexTheyAreSelectedAs) {
    struct Case {
        const char* what;
        // The objects have no visible effect by themselves; the rectangle added in the loop shows
        // the style they leave behind.
        std::vector<Record> records; // a rectangle is drawn after them
        int unitsPerInch;
        bool hasStroke;
        float width;
        bool hasFill;
        uint32_t fillColor; // colour reference looked at when filled
    };
    // A colour reference holds red in its lowest byte and blue in its third, the reverse of the
    // usual RGB hex notation.
    const uint32_t kRed = 0x0000FF, kBlue = 0xFF0000;
    // In the delete case index 1 is bound to width 1 and then to width 2. The delete removes the
    // binding of width 2, a pen of width 7 is selected as 2 so that the current style differs, and
    // selecting 1 again must find width 1. In the null pen case the stroke goes off but the width
    // stays 3, not 9. If the short pen record left a pending pen of width 6, the following select
    // would bind it and the width would not be 1.
    const Case kCases[] = {
        {"nothing selected", {}, kNotPlaceable, false, 0, false, 0},
        {"a pen and a brush selected", {Pen(0, 2, 0), Select(0), Brush(0, kRed), Select(1)}, kNotPlaceable, true, 2,
         true, kRed},
        {"created and never selected", {Pen(0, 2, 0), Brush(0, kRed)}, kNotPlaceable, false, 0, false, 0},
        {"a second creation replaces the pending one", {Pen(0, 2, 0), Pen(0, 4, 0), Select(0)}, kNotPlaceable, true, 4,
         false, 0},
        {"the newest binding of an index counts",
         {Pen(0, 1, 0), Select(1), Pen(0, 2, 0), Select(1), Pen(0, 5, 0), Select(2), Select(1)}, kNotPlaceable, true, 2,
         false, 0},
        {"an index never bound applies nothing", {Pen(0, 3, 0), Select(1), Select(7)}, kNotPlaceable, true, 3, false, 0},
        {"a null pen clears the stroke", {Pen(0, 3, 0), Select(0), Pen(5, 9, 0), Select(1)}, kNotPlaceable, false, 3,
         false, 0},
        {"width 3 at scale 0.05", {Pen(0, 3, 0), Select(0)}, 1440, true, 0.15f, false, 0},
        {"a hatched brush fills with its colour", {Brush(2, kBlue, 3), Select(0)}, kNotPlaceable, false, 0, true, kBlue},
        {"a pattern brush leaves the fill", {Brush(0, kRed), Select(0), Brush(3, kBlue), Select(1)}, kNotPlaceable,
         false, 0, true, kRed},
        {"a null brush clears the fill", {Brush(0, kRed), Select(0), Brush(1, kBlue), Select(1)}, kNotPlaceable, false,
         0, false, 0},
        {"deleting an index frees its newest binding",
         {Pen(0, 1, 0), Select(1), Pen(0, 2, 0), Select(1), {kMetaDeleteObject, {1}}, Pen(0, 7, 0), Select(2),
          Select(1)},
         kNotPlaceable, true, 1, false, 0},
        {"deleting an index never bound changes nothing", {Pen(0, 1, 0), Select(1), {kMetaDeleteObject, {4}}, Select(1)},
         kNotPlaceable, true, 1, false, 0},
        {"a pen record too short is skipped", {Pen(0, 1, 0), Select(1), {kMetaCreatePenIndirect, {0, 6, 0}}, Select(1)},
         kNotPlaceable, true, 1, false, 0},
    };
    for (const Case& c : kCases) {
        std::vector<Record> records = c.records;
        records.push_back({kMetaRectangle, {20, 20, 10, 10}});
        TStyleLog sink;
        const auto raised = Import(Metafile(records, c.unitsPerInch), sink);
        ASSERT_FALSE(raised.has_value()) << c.what << ": " << raised->what();
        // The rectangle must be the only path; object records draw nothing. It also makes `front`
        // valid below.
        ASSERT_EQ(1u, sink.styles.size()) << c.what;
        const TDrawStyle& style = sink.styles.front();
        EXPECT_EQ(c.hasStroke, style.hasStroke != 0) << c.what;
        // Compared with float tolerance because the width is scaled: 3 units at 1440 per inch are
        // 3 * 0.05 = 0.15, which a float cannot hold exactly.
        EXPECT_FLOAT_EQ(c.width, style.width) << c.what;
        EXPECT_EQ(c.hasFill, style.hasFill != 0) << c.what;
        if (c.hasFill) {
            uint16_t r, g, b;
            style.fillColor.GetRGB16(r, g, b);
            // Each 8-bit component becomes the high byte of a 16-bit one with a low byte of 0:
            // 0xFF gives 0xFF00, not 0xFFFF.
            EXPECT_EQ((c.fillColor & 0xFF) << 8, r) << c.what;
            EXPECT_EQ((c.fillColor >> 8 & 0xFF) << 8, g) << c.what;
            EXPECT_EQ((c.fillColor >> 16 & 0xFF) << 8, b) << c.what;
        }
    }
}

// Nothing here measures time; only the widths are checked. If a select or delete went back to
// searching the whole table, this test would still pass but run noticeably long.
TEST(ImportMetafile, AFileOfManyObjectsFindsEachBindingByItsIndex) {
    // Files of tens of thousands of bound objects and as many deletes: each record searched the
    // whole table once, so that a file of a megabyte took many seconds to import.
    constexpr int kObjects = 20000, kDeletes = 60000;
    struct Case {
        const char* what;
        std::vector<Record> records; // a rectangle is drawn after them
        float width;                 // of its stroke
    };
    Case cases[] = {
        {"every object bound to an index of its own, then deletes of an index never bound", {}, 100},
        {"every object bound to an index of its own, then deleted oldest first but one", {}, 99}};
    // The width encodes the index, so the drawn stroke tells which binding was found: index 19999
    // has width 19999 % 100 + 1 = 100, and index 19998 has 99.
    for (int i = 0; i < kObjects; ++i) {
        cases[0].records.push_back(Pen(0, int16_t(i % 100 + 1), 0));
        cases[0].records.push_back(Select(int16_t(i)));
        cases[1].records.push_back(Pen(0, int16_t(i % 100 + 1), 0));
        cases[1].records.push_back(Select(int16_t(i)));
    }
    // The index 30000 still fits a 16-bit parameter but lies above the highest bound index, 19999,
    // so none of these deletes may free anything.
    for (int i = 0; i < kDeletes; ++i) cases[0].records.push_back({kMetaDeleteObject, {30000}});
    cases[0].records.push_back(Select(kObjects - 1));
    // Deletes run from the oldest index up and spare only 19998, so the table shrinks from its old
    // end while one late binding has to stay reachable.
    for (int i = 0; i < kObjects; ++i)
        if (i != kObjects - 2) cases[1].records.push_back({kMetaDeleteObject, {int16_t(i)}});
    // The pen selected last while binding was 19999, of width 100. A width of 99 can therefore
    // only come from this select finding the surviving binding.
    cases[1].records.push_back(Select(kObjects - 2));
    for (Case& c : cases) {
        c.records.push_back({kMetaRectangle, {20, 20, 10, 10}});
        TStyleLog sink;
        const auto raised = Import(Metafile(c.records), sink);
        ASSERT_FALSE(raised.has_value()) << c.what << ": " << raised->what();
        ASSERT_EQ(1u, sink.styles.size()) << c.what;
        EXPECT_TRUE(sink.styles.front().hasStroke) << c.what;
        EXPECT_FLOAT_EQ(c.width, sink.styles.front().width) << c.what;
    }
}

TEST(ImportMetafile, ColourReferencesGiveEachByteAsTheHighByteOfA16BitComponent) {
    // Stroke of a pen, fill of a brush, and a polyline that keeps the stroke but drops the fill.
    TStyleLog sink;
    // The three bytes of 0x00336699 all differ, so swapped components would show: red is the
    // lowest byte 0x99, green 0x66 and blue 0x33.
    const auto raised = Import(Metafile({Pen(0, 1, 0x00336699), Select(0), Brush(0, 0x00336699), Select(1),
                                         Poly(kMetaPolygon, {0, 0, 1, 1}), Poly(kMetaPolyline, {0, 0, 1, 1})}),
                               sink);
    ASSERT_FALSE(raised.has_value()) << raised->what();
    ASSERT_EQ(2u, sink.styles.size());
    for (const TColor* color : {&sink.styles[0].strokeColor, &sink.styles[0].fillColor}) {
        uint16_t r, g, b;
        color->GetRGB16(r, g, b);
        EXPECT_EQ(0x9900, r);
        EXPECT_EQ(0x6600, g);
        EXPECT_EQ(0x3300, b);
    }
    EXPECT_TRUE(sink.styles[0].hasFill);
    EXPECT_FALSE(sink.styles[1].hasFill) << "a polyline is never filled";
    EXPECT_TRUE(sink.styles[1].hasStroke);
    // The polyline only switches the fill off for its own path. The brush colour stays in the
    // style, as it does for the shapes drawn after it.
    EXPECT_TRUE(sink.styles[1].fillColor.Equals(sink.styles[0].fillColor));
}

// Damaged bits -----------------------------------------------------------------------------------

/// The size in words of the metafile header at `at` set to `words`.
Bytes WithHeaderWords(Bytes bytes, uint32_t words, size_t at = 0) {
    // The field follows type, header words and version, 2 bytes each, hence offset 6. `at` is the
    // start of the metafile header, which is not 0 when a placeable header comes first. The bytes
    // come in by value, so the caller's file stays as it was.
    for (size_t i = 0; i < 4; ++i) bytes[at + 6 + i] = uint8_t(words >> (8 * i));
    return bytes;
}

TEST(ImportMetafile, BitsThatHoldNoMetafileFailAndShortRecordsAreSkipped) {
    struct Case {
        const char* what;
        Bytes bytes;
        // The value 0 would not do for "none", since a stop by the user raises a failure with
        // number 0.
        int16_t failure; // 1: none
        Log drawn;       // when it does not fail
    };
    const Record rectangle{kMetaRectangle, {20, 20, 10, 10}};
    const Bytes good = Metafile({rectangle});
    Bytes wrongType = good;
    // Byte 0 is the low byte of the type, turning 1 into 3; byte 2 in the next variant is the low
    // byte of the header's word count, turning 9 into 8.
    wrongType[0] = 3;
    Bytes wrongHeaderSize = good;
    wrongHeaderSize[2] = 8;
    // The 6 bytes dropped are the end record, so the bits stop right behind the rectangle.
    const Bytes noEndRecord(good.begin(), good.end() - 6);
    const Bytes placeable = Metafile({}, 1440);
    // Doubling 0xFFFFFFF0 words to bytes does not fit 32 bits, so a wrapped result could look
    // small enough to pass. A record of size 0 would never move the walk forward, and size 2 is
    // less than a record's own head. Where the bits are cut, the header's size is cut to match, so
    // that the check of the record is reached instead of the header's. A polyline of 3 points
    // needs 6 numbers and has 4.
    const Case kCases[] = {
        {"a header whose size runs past the file", WithHeaderWords(good, uint32_t(good.size() / 2 + 1)), -5, {}},
        {"a header size beyond 2^31 bytes", WithHeaderWords(good, 0xFFFFFFF0), -5, {}},
        {"a header size smaller than the header", WithHeaderWords(good, 4), -5, {}},
        {"a record of size 2", Metafile({rectangle, {kMetaRectangle, {}, 2}}), -5, {}},
        {"a record of size 0", Metafile({{kMetaMoveTo, {1, 1}, 0}}), -5, {}},
        {"a record past the end", Metafile({rectangle, {kMetaLineTo, {1, 1}, 40}}), -5, {}},
        {"a record head cut by the end of the bits", WithHeaderWords(Bytes(good.begin(), good.end() - 2),
                                                                     uint32_t(good.size() / 2 - 1)),
         -5, {}},
        {"a header of type 3", wrongType, -5, {}},
        {"a header of 8 words", wrongHeaderSize, -5, {}},
        {"fewer bytes than a header", Bytes(good.begin(), good.begin() + 10), -5, {}},
        {"a placeable header cut short", Bytes(placeable.begin(), placeable.begin() + 20), -5, {}},
        {"no end record: the walk ends with the bits", WithHeaderWords(noEndRecord, uint32_t(noEndRecord.size() / 2)),
         1, kRectangle},
        {"a polygon whose count runs past its record",
         Metafile({{kMetaPolygon, {50, 1, 2, 3, 4}}, rectangle}), 1, kRectangle},
        {"a polyline whose count runs past its record", Metafile({{kMetaPolyline, {3, 1, 2, 3, 4}}, rectangle}), 1,
         kRectangle},
        {"a polygon of no points", Metafile({{kMetaPolygon, {0}}, rectangle}), 1, kRectangle},
        {"a poly-polygon whose counts run past its record", Metafile({{kMetaPolyPolygon, {3, 1, 1}}, rectangle}), 1,
         kRectangle},
        {"a poly-polygon whose points run past its record", Metafile({{kMetaPolyPolygon, {1, 9, 1, 2}}, rectangle}), 1,
         kRectangle},
        {"a rectangle of three parameters", Metafile({{kMetaRectangle, {20, 20, 10}}, rectangle}), 1, kRectangle},
        {"an ellipse and a line of too few parameters",
         Metafile({{kMetaEllipse, {1}}, {kMetaLineTo, {1}}, {kMetaMoveTo, {}}, rectangle}), 1, kRectangle},
    };
    for (const Case& c : kCases) {
        TLogSink sink;
        const auto raised = Import(c.bytes, sink);
        // Broken framing, where the next record cannot be found, fails the import. A record that
        // is merely too short for its own contents is skipped, and the rectangle after it must
        // still be drawn.
        if (c.failure != 1) {
            ASSERT_TRUE(raised.has_value()) << c.what;
            EXPECT_EQ(c.failure, raised->Number()) << c.what;
            EXPECT_EQ(0, raised->Message()) << c.what;
        } else {
            ASSERT_FALSE(raised.has_value()) << c.what << ": " << raised->what();
            EXPECT_EQ(c.drawn, Drawn(sink)) << c.what;
        }
    }
}

TEST(ImportMetafile, TheClipboardFormFailsBeforeAnythingIsRead) {
    TLogSink sink;
    // The metafile itself is valid, so the failure can come only from the clipboard flag. The
    // empty log shows that not even BeginPicture was reached.
    const auto raised = Import(Metafile({}), sink, true);
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(-5, raised->Number());
    EXPECT_TRUE(sink.log.empty());
}

TEST(ImportMetafile, TruncatedAndDamagedFilesFailWithMinus5OrImportCleanly) {
    // Holds objects, window settings, line paths and every shape record used in this test, so that
    // cuts and changed bytes can hit the code for each of them.
    const Bytes whole = Metafile({{kMetaSetWindowOrg, {1, 2}},
                                  {kMetaSetWindowExt, {-100, 100}},
                                  Pen(0, 2, 0x123456),
                                  Select(0),
                                  Brush(0, 0x654321),
                                  Select(1),
                                  {kMetaSetPolyFillMode, {2, 0}},
                                  {kMetaMoveTo, {1, 1}},
                                  {kMetaLineTo, {5, 5}},
                                  Poly(kMetaPolygon, {0, 0, 9, 0, 9, 9}),
                                  Poly(kMetaPolyline, {1, 1, 2, 2}),
                                  {kMetaPolyPolygon, {2, 2, 1, 0, 0, 4, 4, 8, 8}},
                                  {kMetaEllipse, {20, 20, 10, 10}},
                                  {kMetaRectangle, {20, 20, 10, 10}},
                                  {kMetaDeleteObject, {0}},
                                  Select(0)},
                                 720);
    std::vector<Bytes> variants;
    for (size_t length = 1; length < whole.size(); ++length) {
        // Cut as it is (the header then runs past the file), and with the header's size cut too.
        Bytes cut(whole.begin(), whole.begin() + long(length));
        variants.push_back(cut);
        // Only from this length on does the size field exist in full. Without the matching size
        // nearly all cuts would stop at the header check; with it the walk reaches the cut record.
        // An odd length rounds down to whole words, so the size never exceeds the bytes.
        if (length >= kPlaceableHeaderSize + kMetafileHeaderSize)
            variants.push_back(WithHeaderWords(cut, uint32_t((length - kPlaceableHeaderSize) / 2), kPlaceableHeaderSize));
    }
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same damaged files
    // in each run, so a failing variant can be reproduced.
    uint32_t seed = 12345;
    for (int k = 0; k < 300; ++k) {
        Bytes damaged = whole;
        for (int flips = 0; flips < 3; ++flips) {
            seed = seed * 1103515245 + 12345;
            // Offsets start behind the placeable header, so the damage falls on the metafile
            // header and the records. The shift drops the lowest bits of the generator, which
            // repeat after short periods.
            const size_t at = kPlaceableHeaderSize + (seed >> 8) % (whole.size() - kPlaceableHeaderSize);
            seed = seed * 1103515245 + 12345;
            damaged[at] = uint8_t(seed >> 16);
        }
        variants.push_back(damaged);
    }
    // Counts the variants that import. If it stayed 0, the branch for clean imports would never
    // have run and the test would prove only that damage fails.
    int imported = 0;
    for (const Bytes& bytes : variants) {
        TLogSink sink;
        const auto raised = Import(bytes, sink);
        if (raised) {
            EXPECT_EQ(-5, raised->Number()) << bytes.size() << " bytes";
        } else {
            ++imported;
            EXPECT_EQ("EndPicture", sink.log.back());
        }
    }
    EXPECT_GT(imported, 0);
}

// Failures inside records --------------------------------------------------------------------------

/// A sink that moves the virtual clock on with every path it is given, so that a progress task
/// looks for a stop at the next record; Escape is down from the second path on.
class TSlowSink : public TLogSink {
public:
    // The flag is set once the first path has ended, so the first record is drawn whole and the
    // stop is noticed when the walk comes to the second.
    void EndPath() override {
        TLogSink::EndPath();
        status_test::TStatusScene::Wait(31);
        sEscape = true;
    }
    // Static so that the lambda given as key probe can read it without capturing the sink. It
    // outlives the sink and must therefore be cleared at the start of a test.
    static bool sEscape;
};
bool TSlowSink::sEscape = false;

TEST(ImportMetafile, AStopThroughTheProgressTaskEndsTheImportSilently) {
    status_test::TStatusScene scene;
    GetProgressLook().inStatusBar = true;
    auto statusBar = scene.NewStatusBar(true);
    TSlowSink::sEscape = false;
    SetEscapeKeyProbe([] { return TSlowSink::sEscape; });
    TProgressTask task(100, TString255("Importing"), true);
    task.Begin();
    // The task is a local variable while the current task is global, so the previous one is kept
    // for restoring.
    TProgressTask* const previous = SetCurrentProgressTask(&task);
    status_test::TStatusScene::Wait(31);

    std::vector<Record> records(6, {kMetaRectangle, {20, 20, 10, 10}});
    TSlowSink sink;
    const auto raised = Import(Metafile(records), sink);
    // Restored before the first assertion, because a failing ASSERT returns at once and would
    // leave the global pointing to a destroyed task.
    SetCurrentProgressTask(previous);

    ASSERT_TRUE(raised.has_value());
    // Number 0 with the silent message marks a stop by the user, as opposed to the -5 of damaged
    // bits.
    EXPECT_EQ(0, raised->Number());
    EXPECT_EQ(kSilentFailureMessage, raised->Message()) << "a stop shows no alert";
    EXPECT_EQ(1u, sink.Lines("EndPath").size()) << "stopped at the record after the first path";
    EXPECT_TRUE(sink.Lines("EndPicture").empty());
    EXPECT_FALSE(task.IsActive());
    EXPECT_GT(task.GetDone(), 0) << "records advanced the task";
}

/// A sink whose paths fail.
class TFailingSink : public TLogSink {
public:
    // Logs first and fails second, so that the log counts the path that failed as well.
    void BeginPath(const Vector2& p, const TDrawStyle& style) override {
        TLogSink::BeginPath(p, style);
        Failure(-7, 0x1280005);
    }
};

TEST(ImportMetafile, ASinkFailureStopsTheWalkAndKeepsItsCodeAndMessage) {
    TFailingSink sink;
    // The move-to would begin a second path, so a walk that went on after the failure would show
    // as two BeginPath lines.
    const auto raised = Import(Metafile({{kMetaRectangle, {20, 20, 10, 10}}, {kMetaMoveTo, {1, 1}}}), sink);
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(-7, raised->Number());
    EXPECT_EQ(0x1280005, raised->Message());
    EXPECT_EQ(1u, sink.Lines("BeginPath").size()) << "no record after the failing one";
}

} // namespace
} // namespace MetafileImportTestFile
