// Tests of the conversion of quadratic contours into native outline records.
#include "platform/winapi/detail/FontOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace FontOutlineTestFile {

namespace {

using winapi::gdi::ConvertContour;
using winapi::gdi::FixedPoint;

// The value goes through uint16_t so a negative whole part does not spread its sign bits, and the
// shift is done unsigned. A value of -1 with fract 0x8000 gives 0xFFFF8000, which is -32768 or
// -0.5 in 16.16.
int32_t Fixed(const FIXED& f) {
    return int32_t(uint32_t(uint16_t(f.value)) << 16 | f.fract);
}

struct Record {
    WORD type;
    std::vector<std::pair<int32_t, int32_t>> points;
};

struct Polygon {
    FixedPoint start;
    std::vector<Record> records;
};

// Converts twice, first with a null buffer for the size and then into memory, and decodes the
// bytes into a Polygon. Takes at most 64 points, with one flag for each. It returns a value, so
// gtest's ASSERT macros cannot be used here and a failed check does not stop the decoding.
Polygon Convert(const std::vector<FixedPoint>& points, const std::vector<bool>& on) {
    // std::vector<bool> packs its bits and has no bool array to point at, so the flags are copied
    // out.
    bool flags[64];
    for (size_t i = 0; i < on.size(); ++i) flags[i] = on[i];
    size_t size = ConvertContour(points.data(), flags, points.size(), nullptr);
    // Eight filler bytes follow the answered size. The first of them must still be 0xCD after the
    // write.
    std::vector<uint8_t> buffer(size + 8, 0xCD);
    EXPECT_EQ(size, ConvertContour(points.data(), flags, points.size(), buffer.data()));
    EXPECT_EQ(0xCD, buffer[size]) << "written past the size it answered";
    Polygon p;
    TTPOLYGONHEADER h;
    std::memcpy(&h, buffer.data(), sizeof h);
    EXPECT_EQ(size, h.cb);
    EXPECT_EQ(TT_POLYGON_TYPE, h.dwType);
    p.start = {Fixed(h.pfxStart.x), Fixed(h.pfxStart.y)};
    size_t at = sizeof h;
    while (at < size) {
        WORD head[2];
        std::memcpy(head, buffer.data() + at, 4);
        Record r{head[0], {}};
        for (int i = 0; i < head[1]; ++i) {
            POINTFX fx;
            std::memcpy(&fx, buffer.data() + at + 4 + i * sizeof fx, sizeof fx);
            r.points.push_back({Fixed(fx.x), Fixed(fx.y)});
        }
        // A record is two WORDs, type and point count, then its points of 8 bytes each: two points
        // take 4 + 2 * 8 = 20 bytes.
        at += 4 + head[1] * sizeof(POINTFX);
        p.records.push_back(r);
    }
    EXPECT_EQ(size, at);
    return p;
}

/// The pieces a polygon describes (lines; quadratic pieces with their implied on-curve
/// midpoints), for comparing two descriptions of one curve.
std::vector<std::string> Pieces(const Polygon& p) {
    std::vector<std::string> out;
    std::pair<int32_t, int32_t> at{p.start.x, p.start.y};
    auto text = [](std::pair<int32_t, int32_t> a) {
        return std::to_string(a.first) + "," + std::to_string(a.second);
    };
    for (const Record& r : p.records) {
        if (r.type == TT_PRIM_LINE) {
            for (auto q : r.points) {
                out.push_back("L " + text(at) + " " + text(q));
                at = q;
            }
            continue;
        }
        // A spline record of n points holds n - 1 control points and one end point. Each control
        // makes a piece that ends halfway to the next control, except the last, which ends at the
        // record's final point.
        for (size_t i = 0; i + 1 < r.points.size(); ++i) {
            auto c = r.points[i];
            auto end = i + 2 == r.points.size()
                           ? r.points[i + 1]
                           : std::pair<int32_t, int32_t>{(c.first + r.points[i + 1].first) / 2,
                                                         (c.second + r.points[i + 1].second) / 2};
            out.push_back("Q " + text(at) + " " + text(c) + " " + text(end));
            at = end;
        }
    }
    return out;
}

// One whole unit in 16.16, so 10 * U is 655360.
constexpr int32_t U = 0x10000;

TEST(FontOutline, OnCurveStartKeepsItsOrder) {
    Polygon p = Convert({{0, 0}, {10 * U, 0}, {10 * U, 10 * U}, {0, 10 * U}}, {true, true, false, true});
    EXPECT_EQ(0, p.start.x);
    // A line to (10, 0), the spline through (10, 10) to (0, 10), and the line back to the start.
    ASSERT_EQ(3u, p.records.size());
    EXPECT_EQ(TT_PRIM_LINE, p.records[0].type);
    EXPECT_EQ(1u, p.records[0].points.size());
    EXPECT_EQ(TT_PRIM_QSPLINE, p.records[1].type);
    EXPECT_EQ(2u, p.records[1].points.size());
    EXPECT_EQ(TT_PRIM_LINE, p.records[2].type);
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{0, 0}}), p.records[2].points);
}

TEST(FontOutline, OffCurveFirstPointStartsAtTheFirstOnCurvePoint) {
    // The last and first points are both off the curve, so the wrap from index 4 to 0 has an
    // implied point at (2.5, 0).
    std::vector<FixedPoint> pts{{5 * U, 0}, {10 * U, 0}, {10 * U, 10 * U}, {0, 10 * U}, {0, 0}};
    std::vector<bool> on{false, true, false, true, false};
    Polygon p = Convert(pts, on);
    EXPECT_EQ(10 * U, p.start.x);
    EXPECT_EQ(0, p.start.y);
    // The same curve as the contour started at its on-curve point.
    std::vector<FixedPoint> rotated{{10 * U, 0}, {10 * U, 10 * U}, {0, 10 * U}, {0, 0}, {5 * U, 0}};
    Polygon q = Convert(rotated, {true, false, true, false, false});
    // Compares pieces and not records, so the two may group the same curve into records
    // differently.
    EXPECT_EQ(Pieces(q), Pieces(p));
    // Every record's last point is on the curve and the last one is the start.
    auto last = p.records.back().points.back();
    EXPECT_EQ(p.start.x, last.first);
    EXPECT_EQ(p.start.y, last.second);
}

TEST(FontOutline, OffCurveOnlyStartsAtTheMidpointOfLastAndFirst) {
    std::vector<FixedPoint> pts{{0, 0}, {10 * U, 0}, {10 * U, 10 * U}, {0, 10 * U}};
    Polygon p = Convert(pts, {false, false, false, false});
    EXPECT_EQ(0, p.start.x);
    EXPECT_EQ(5 * U, p.start.y);
    ASSERT_EQ(1u, p.records.size());
    EXPECT_EQ(TT_PRIM_QSPLINE, p.records[0].type);
    // The four control points and the closing start point.
    ASSERT_EQ(5u, p.records[0].points.size());
    EXPECT_EQ((std::pair<int32_t, int32_t>{0, 5 * U}), p.records[0].points.back());
    // Four pieces, each between the midpoints around the square.
    std::vector<std::string> pieces = Pieces(p);
    ASSERT_EQ(4u, pieces.size());
    // Starts at (0, 5), bends at the corner (0, 0) and ends at (5, 0), the midpoint towards the
    // next corner.
    EXPECT_EQ("Q 0,327680 0,0 327680,0", pieces[0]);
    EXPECT_EQ("Q 327680,655360 0,655360 0,327680", pieces[3]);
}

TEST(FontOutline, EmptyContourWritesNothing) {
    EXPECT_EQ(0u, ConvertContour(nullptr, nullptr, 0, nullptr));
}

} // namespace

}  // namespace FontOutlineTestFile
