// Tests of rectangles, ellipses and arcs emitted as Bezier paths, read from the sink's log.
#include "draw2d/BezierShapes.h"

#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawTransform.h"
#include "draw2d/tests/support/DrawLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace BezierShapesTestFile {

namespace {

using Log = std::vector<std::string>;

// Checks the shape functions by drawing into a sink that logs each call as a line of text, then
// comparing the lines with the expected calls. Whole-number results are compared as text, while
// inexact control points go through `IsCall` with its tolerance. `IsOnePath` and `EndPoints` look
// only at the structure and the corners of a path. `PartialQuarterArc` draws nothing and hands
// back its four points, so these are compared directly.
constexpr float kPi = 3.1415927f;

const TDrawStyle& Style() {
    static const TDrawStyle style;
    return style;
}

const TDrawTransform kIdentity;

/// Whether the log is one path: BeginPath first, EndPath last and only segments between.
bool IsOnePath(const Log& log) {
    // `rfind` with position 0 can match only at the start, which makes it a prefix test. The size
    // check comes first because `front` and `back` need a log that is not empty.
    if (log.size() < 2 || log.front().rfind("BeginPath", 0) != 0 || log.back() != "EndPath") return false;
    for (size_t k = 1; k + 1 < log.size(); ++k)
        if (log[k].rfind("LineTo", 0) != 0 && log[k].rfind("CurveTo", 0) != 0) return false;
    return true;
}

/// The end point of every line or curve, as text.
Log EndPoints(const Log& log) {
    // The end point is the last one of a call, so it is the text after the last space: "LineTo
    // 10,20" gives "10,20".
    Log ends;
    for (const std::string& line : log)
        if (line.rfind("LineTo", 0) == 0 || line.rfind("CurveTo", 0) == 0)
            ends.push_back(line.substr(line.rfind(' ') + 1));
    return ends;
}

/// Whether `line` is the call `name` with these numbers, each within 1e-6 (the float results of
/// k = 0.55228478 differ from their decimal values in the last place).
::testing::AssertionResult IsCall(const std::string& line, const std::string& name,
                                  std::vector<float> numbers) {
    if (drawlog::NameOf(line) != name) return ::testing::AssertionFailure() << line;
    const std::vector<float> got = drawlog::NumbersOf(line);
    // The counts must agree before the loop, which indexes both lists with the same k.
    if (got.size() != numbers.size()) return ::testing::AssertionFailure() << line;
    for (size_t k = 0; k < got.size(); ++k)
        if (std::fabs(got[k] - numbers[k]) > 1e-6f) return ::testing::AssertionFailure() << line;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(DrawQuarterArc, EmitsOneMappedCubicOrNothing) {
    TLogSink sink;
    DrawQuarterArc(sink, {0, 0}, {0, 0}, ArcStart::Vertical, kIdentity);
    EXPECT_TRUE(sink.log.empty());
    // The arc leaves (0, 1) vertically, so the first control point is (0, 1 + 0.5522848), and it
    // arrives at (1, 2) horizontally, so the second is (1 - 0.5522848, 2).
    DrawQuarterArc(sink, {0, 1}, {1, 2}, ArcStart::Vertical, kIdentity);
    DrawQuarterArc(sink, {1, 2}, {2, 1}, ArcStart::Horizontal, kIdentity);
    TDrawTransform moved;
    moved.SetOffset({10, 0});
    DrawQuarterArc(sink, {0, 1}, {1, 2}, ArcStart::Vertical, moved);
    // Four calls leave three lines: the arc between equal points emits nothing. There is no
    // BeginPath either, so the caller has to open the path.
    ASSERT_EQ(3u, sink.log.size());
    EXPECT_TRUE(IsCall(sink.log[0], "CurveTo", {0, 1.5522848f, 0.4477152f, 2, 1, 2}));
    EXPECT_TRUE(IsCall(sink.log[1], "CurveTo", {1.5522848f, 2, 2, 1.5522848f, 2, 1}));
    EXPECT_TRUE(IsCall(sink.log[2], "CurveTo", {10, 1.5522848f, 10.4477152f, 2, 11, 2}));
}

TEST(DrawEllipse, RunsClockwiseThroughTheEdgeMidpoints) {
    TLogSink sink;
    // The corners give the centre (1, 1) and radii of 1. The path starts at the middle of the left
    // edge and, with y pointing up, passes the top, the right and the bottom on its way back.
    DrawEllipse(sink, {0, 0}, {2, 2}, Style(), kIdentity);
    ASSERT_TRUE(IsOnePath(sink.log));
    EXPECT_EQ("BeginPath 0,1", sink.log[0]);
    EXPECT_TRUE(IsCall(sink.log[1], "CurveTo", {0, 1.5522848f, 0.4477152f, 2, 1, 2}));
    EXPECT_EQ((Log{"1,2", "2,1", "1,0", "0,1"}), EndPoints(sink.log));
}

TEST(DrawRectangle, FivePointsAndTheMiddleForReversedCorners) {
    struct Case {
        Vector2 a, b;
        Log ends;
        const char* begin;
    };
    // The first row returns to its starting corner, which makes five points with four segments. In
    // the second row the first corner is the upper right one, and the expected points are the
    // middles of the edges, x = 10 / 2 and y = 20 / 2.
    const Case kCases[] = {
        {{0, 0}, {10, 20}, {"0,20", "10,20", "10,0", "0,0"}, "BeginPath 0,0"},
        {{10, 20}, {0, 0}, {"10,10", "5,0", "0,10", "5,20"}, "BeginPath 10,10"},
    };
    for (const Case& c : kCases) {
        TLogSink sink;
        DrawRectangle(sink, c.a, c.b, Style(), kIdentity);
        ASSERT_TRUE(IsOnePath(sink.log));
        EXPECT_EQ(c.begin, sink.log[0]);
        EXPECT_EQ(c.ends, EndPoints(sink.log)) << c.a.x;
    }
}

TEST(DrawRoundedRect, LargeRadiiPassTheEdgeMidpoints) {
    struct Case {
        Vector2 radii;
        const char* begin;
        Log ends;
    };
    // Radii of (2, 3) shorten the left edge to run from y = 3 to 20 - 3 = 17. Radii of 100 are
    // limited to half the size, (5, 10); the straight edges then have no length but are still
    // emitted, so both rows expect eight segments.
    const Case kCases[] = {
        {{2, 3}, "BeginPath 0,3", {"0,17", "2,20", "8,20", "10,17", "10,3", "8,0", "2,0", "0,3"}},
        {{100, 100}, "BeginPath 0,10", {"0,10", "5,20", "5,20", "10,10", "10,10", "5,0", "5,0", "0,10"}},
    };
    for (const Case& c : kCases) {
        TLogSink sink;
        DrawRoundedRect(sink, {0, 0}, {10, 20}, c.radii, Style(), kIdentity);
        ASSERT_TRUE(IsOnePath(sink.log));
        EXPECT_EQ(c.begin, sink.log[0]);
        EXPECT_EQ(c.ends, EndPoints(sink.log)) << c.radii.x;
    }
}

TEST(PartialQuarterArc, KeepsThePartBetweenTheAngles) {
    Vector2 first, c1, c2, last;
    PartialQuarterArc({1, 0}, {0, 1}, 0, 1.5707964f, ArcStart::Vertical, first, c1, c2, last);
    EXPECT_EQ((Vector2{1, 0}), first);
    EXPECT_EQ((Vector2{1, kQuarterArcFactor}), c1);
    EXPECT_EQ((Vector2{0, 1}), last);
    // The halves of an arc meet at the same point.
    Vector2 f2, d1, d2, l2;
    PartialQuarterArc({1, 0}, {0, 1}, 0, 0.7853982f, ArcStart::Vertical, first, c1, c2, last);
    // The fourth argument is a sweep, not an end angle: pi/4 onwards from pi/4 reaches pi/2, hence
    // the last point (0, 1).
    PartialQuarterArc({1, 0}, {0, 1}, 0.7853982f, 0.7853982f, ArcStart::Vertical, f2, d1, d2, l2);
    EXPECT_NEAR(last.x, f2.x, 1e-6);
    EXPECT_NEAR(last.y, f2.y, 1e-6);
    EXPECT_NEAR(std::sqrt(0.5f), last.x, 2e-3); // on the circle, within the cubic's error
    EXPECT_NEAR(0, l2.x, 1e-6);
    EXPECT_NEAR(1, l2.y, 1e-6);
}

TEST(DrawArc, AQuarterWithItsCentre) {
    TLogSink sink;
    // The box gives a unit circle, with angles running from the positive x axis towards positive
    // y. A quarter is one cubic from (1, 0) to (0, 1); `ToCentre::Yes` adds a line to the centre
    // and one back to the start, `ToCentre::No` only the line back.
    DrawArc(sink, {-1, -1}, {1, 1}, 0, kPi / 2, ToCentre::Yes, Style(), kIdentity);
    ASSERT_EQ(5u, sink.log.size());
    EXPECT_EQ("BeginPath 1,0", sink.log[0]);
    EXPECT_TRUE(IsCall(sink.log[1], "CurveTo", {1, 0.5522848f, 0.5522848f, 1, 0, 1}));
    EXPECT_EQ((Log{"LineTo 0,0", "LineTo 1,0", "EndPath"}), Log(sink.log.begin() + 2, sink.log.end()));
    TLogSink chord;
    DrawArc(chord, {-1, -1}, {1, 1}, 0, kPi / 2, ToCentre::No, Style(), kIdentity);
    EXPECT_EQ((Log{"LineTo 1,0", "EndPath"}), Log(chord.log.end() - 2, chord.log.end()));
}

TEST(DrawArc, OnePiecePerQuadrantItTouches) {
    struct Case {
        const char* name;
        float start, sweep;
        size_t cubics;
        const char* begin;
    };
    // Cubics are counted by the quadrants touched: pi/4 over pi takes half of the first, all of
    // the second and half of the third. Whole turns are taken off the start and off a sweep above
    // 2 pi, so 2 pi + 1 draws 1 radian in one piece, while exactly 2 pi stays a full circle. Rows
    // with a null `begin` check only the count.
    const Case kCases[] = {
        {"pi/4 over pi", kPi / 4, kPi, 3, nullptr},
        {"whole turn", 0, 2 * kPi, 4, "BeginPath 1,0"},
        {"start -pi/2 is 3pi/2", -kPi / 2, kPi / 2, 1, "BeginPath 0,-1"},
        {"start beyond a turn", 2 * kPi + 0.5f, 0.5f, 1, nullptr},
        {"huge start", 1e30f, kPi / 2, 2, nullptr},
        {"sweep beyond a turn", 0, 2 * kPi + 1, 1, "BeginPath 1,0"},
    };
    for (const Case& c : kCases) {
        TLogSink sink;
        DrawArc(sink, {-1, -1}, {1, 1}, c.start, c.sweep, ToCentre::Yes, Style(), kIdentity);
        ASSERT_TRUE(IsOnePath(sink.log)) << c.name;
        EXPECT_EQ(c.cubics, sink.Lines("CurveTo").size()) << c.name;
        if (c.begin) {
            EXPECT_EQ(c.begin, sink.log[0]) << c.name;
        }
    }
}

TEST(DrawArc, PiecesOfPiOverFourPiOverTwoAndPiOverFour) {
    TLogSink sink;
    // The sweep is cut at pi/2 and pi, where the quadrants meet.
    DrawArc(sink, {-1, -1}, {1, 1}, kPi / 4, kPi, ToCentre::No, Style(), kIdentity);
    const Log curves = sink.Lines("CurveTo");
    ASSERT_EQ(3u, curves.size());
    EXPECT_TRUE(IsCall(curves[1], "CurveTo", {-0.5522848f, 1, -1, 0.5522848f, -1, 0})); // all of quadrant 1
    // The first piece ends at (0, 1), the last at 5pi/4.
    EXPECT_EQ("0,1", EndPoints({curves[0]})[0]);
    // The end is parsed back into numbers because it is compared with a tolerance, which text
    // cannot give.
    float x = 0, y = 0;
    ASSERT_EQ(2, std::sscanf(EndPoints({curves[2]})[0].c_str(), "%f,%f", &x, &y));
    EXPECT_NEAR(-std::sqrt(0.5f), x, 2e-3);
    EXPECT_NEAR(-std::sqrt(0.5f), y, 2e-3);
}

TEST(DrawArc, NothingForAnEmptyOrUndefinedSweep) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Not even a BeginPath may be logged for a zero, negative or non-finite argument. A start that
    // is huge but finite, such as 1e30 in the table above, is still drawn.
    const float kCases[][2] = {{0, 0}, {1, -1}, {0, nan}, {nan, 1}, {inf, 1}, {0, inf}};
    for (const auto& c : kCases) {
        TLogSink sink;
        DrawArc(sink, {-1, -1}, {1, 1}, c[0], c[1], ToCentre::Yes, Style(), kIdentity);
        EXPECT_TRUE(sink.log.empty()) << c[0] << " " << c[1];
    }
}

TEST(DrawArc, EveryPointIsMapped) {
    TDrawTransform t;
    // Doubles each point, then moves it by (10, 20): the start (1, 0) becomes (12, 20) and the
    // control value 0.5522848 becomes 11.1045696 in x and 21.1045696 in y.
    t.SetMatrix(2, 0, 0, 2, {10, 20});
    TLogSink sink;
    DrawArc(sink, {-1, -1}, {1, 1}, 0, kPi / 2, ToCentre::Yes, Style(), t);
    ASSERT_EQ(5u, sink.log.size());
    EXPECT_EQ("BeginPath 12,20", sink.log[0]);
    // Neighbouring floats near 21 are about 1.9e-6 apart, so the 1e-6 of `IsCall` demands the
    // exact float there.
    EXPECT_TRUE(IsCall(sink.log[1], "CurveTo", {12, 21.1045696f, 11.1045696f, 22, 10, 22}));
    EXPECT_EQ((Log{"LineTo 10,20", "LineTo 12,20", "EndPath"}), Log(sink.log.begin() + 2, sink.log.end()));
}

}  // namespace BezierShapesTestFile
