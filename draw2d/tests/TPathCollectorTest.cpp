// Tests of the path collector: paint capture, definitions, the emulated fills and the faults it
// reports, read from the log of a logging collector.
#include "draw2d/TPathCollector.h"

#include "draw2d/PaintEmulation.h"
#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawGradient.h"
#include "draw2d/TDrawPattern.h"
#include "draw2d/TRecordingSink.h"
#include "draw2d/tests/support/DrawLog.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace TPathCollectorTestFile {

namespace {

using TLogCollector = TLogging<TPathCollector>;
using Log = std::vector<std::string>;

TDrawGradientStop Stop(float r, float g, float b) {
    TDrawGradientStop stop;
    stop.color.SetRGB(r, g, b);
    return stop;
}

/// Defines gradient `name` of `type` with origin (ox, oy), angle 0 and `length`: red to blue.
void DefineGradient(TDrawingSink& sink, const char* name, int32_t type, float length, Vector2 origin = {0, 0},
                    TDrawGradientStop first = Stop(1, 0, 0), TDrawGradientStop last = Stop(0, 0, 1)) {
    TDrawGradient gradient;
    gradient.name.SetText(name);
    gradient.type = type;
    gradient.length = length;
    gradient.origin = origin;
    sink.BeginGradient(gradient);
    sink.AddGradientStop(first);
    sink.AddGradientStop(last);
    sink.EndGradient();
}

/// A style naming gradient `name`, its reference placed at (origin, angle 0, length).
TDrawStyle GradientStyle(const char* name, int32_t type, float length, Vector2 origin = {0, 0}) {
    TDrawStyle style;
    // hasFill alone doesn't start a capture, as the first test shows; the gradient reference on
    // top of it does.
    style.hasFill = 1;
    style.gradient.name.SetText(name);
    style.gradient.type = type;
    style.gradient.length = length;
    style.gradient.origin = origin;
    return style;
}

TDrawStyle PatternStyle(const char* name) {
    TDrawStyle style;
    style.hasFill = 1;
    style.pattern.name.SetText(name);
    return style;
}

// Goes round the four corners and back in 1 BeginPath, 4 LineTo and 1 EndPath, the 6 calls that
// the log positions in the linear gradient test are built on.
void DrawSquare(TDrawingSink& sink, const TDrawStyle& style, float size = 100) {
    sink.BeginPath({0, 0}, style);
    sink.LineTo({0, size});
    sink.LineTo({size, size});
    sink.LineTo({size, 0});
    sink.LineTo({0, 0});
    sink.EndPath();
}

/// Defines pattern `name` with the tile min-max holding one small path.
void DefinePattern(TDrawingSink& sink, const char* name, Vector2 min, Vector2 max) {
    TDrawPattern pattern;
    pattern.name.SetText(name);
    pattern.min = min;
    pattern.max = max;
    sink.BeginPattern(pattern);
    DrawSquare(sink, TDrawStyle{}, 1);
    sink.EndPattern();
}

/// The log without the collector's questions to its sink (`SupportsPaint`).
Log WithoutQueries(const Log& log) {
    Log calls;
    for (const std::string& line : log)
        if (line.rfind("SupportsPaint", 0) != 0) calls.push_back(line);
    return calls;
}

/// The lines from index `from` on.
Log From(const Log& log, size_t from) {
    // The min makes an index past the end give an empty log, so the result of Find can be passed
    // on even when it found nothing.
    return Log(log.begin() + static_cast<long>(std::min(from, log.size())), log.end());
}

/// The index of the first line equal to `line` at or after `from`; log size when none.
size_t Find(const Log& log, const std::string& line, size_t from = 0) {
    return static_cast<size_t>(std::find(log.begin() + static_cast<long>(from), log.end(), line) -
                               log.begin());
}

/// Whether every Begin of a group or path in the log has its End, last opened first closed.
bool IsBalanced(const Log& log) {
    // A stack of the open kinds. Begin lines carry arguments and are matched by prefix, end lines
    // as a whole. BeginGroup, BeginPath, EndGroup fails at the third line because the top is a
    // path.
    std::vector<char> open;
    for (const std::string& line : log) {
        if (line.rfind("BeginGroup", 0) == 0) open.push_back('g');
        if (line.rfind("BeginPath", 0) == 0) open.push_back('p');
        const char closes = line == "EndGroup" ? 'g' : line == "EndPath" ? 'p' : 0;
        if (!closes) continue;
        if (open.empty() || open.back() != closes) return false;
        open.pop_back();
    }
    return open.empty();
}

std::string Red() {
    TColor c;
    c.SetRGB(1, 0, 0);
    return drawlog::Color(c);
}

std::string Blue() {
    TColor c;
    c.SetRGB(0, 0, 1);
    return drawlog::Color(c);
}

} // namespace

TEST(TPathCollector, APathWithoutPaintPassesThrough) {
    TLogCollector sink;
    TLogSink plain;
    TDrawStyle style;
    style.hasFill = 1;
    sink.BeginPath({0, 0}, style);
    EXPECT_FALSE(sink.HasRecorder());
    EXPECT_EQ(1, sink.GetCurrentStyle().hasFill);
    sink.LineTo({1, 1});
    sink.EndPath();
    // The same calls on a plain logging sink give the expected log, so the equality also rules out
    // an extra call or a question to the sink.
    plain.BeginPath({0, 0}, style);
    plain.LineTo({1, 1});
    plain.EndPath();
    EXPECT_EQ(plain.log, sink.log);
    EXPECT_EQ(0, sink.GetCurrentStyle().hasFill);
    EXPECT_FALSE(sink.HasRecorder());
}

TEST(TPathCollector, GroupsComposeTheirTransforms) {
    TLogCollector sink;
    TDrawFillMode moved;
    moved.transform.SetOffset({3, 4});
    sink.BeginGroup(moved);
    // The second offset adds to the first: 3 + 3 = 6 and 4 + 4 = 8. Closing the inner group brings
    // back 3.
    sink.BeginGroup(moved);
    EXPECT_EQ(6, sink.GetCurrentTransform().tx);
    EXPECT_EQ(8, sink.GetCurrentTransform().ty);
    sink.EndGroup();
    EXPECT_EQ(3, sink.GetCurrentTransform().tx);
    sink.EndGroup();
    EXPECT_TRUE(sink.GetCurrentTransform().IsIdentity());
}

TEST(TPathCollector, LinearGradientGroupIsClippedAndBanded) {
    TLogCollector sink;
    DefineGradient(sink, "G", kDrawLinearGradient, 1);
    TDrawFillMode group;
    group.style = GradientStyle("G", kDrawLinearGradient, 1);
    // Clearing the log drops the definition's calls, so index 0 is the group's BeginGroup and the
    // positions below can be counted.
    sink.log.clear();
    sink.BeginGroup(group);
    EXPECT_TRUE(sink.HasRecorder());
    DrawSquare(sink, TDrawStyle{});
    sink.EndGroup();
    EXPECT_FALSE(sink.HasRecorder());
    const Log log = WithoutQueries(sink.log);
    ASSERT_TRUE(IsBalanced(log));
    // The group itself (8 calls), then the clip group holding the replayed group.
    const Log own(log.begin(), log.begin() + 8);
    ASSERT_EQ("BeginGroup type 2", log.at(8));
    EXPECT_EQ(own, Log(log.begin() + 9, log.begin() + 17));
    ASSERT_EQ("BeginGroup type 0", log.at(17)); // the gradient's own group
    // 34 bands of 6 calls, then the gradient group and the clip group end.
    ASSERT_EQ(17 + 1 + 34 * 6 + 2, log.size());
    std::vector<std::pair<float, float>> bands;
    // A band is a closed rectangle of 6 calls, so its first corner stands in line k and the
    // opposite one two lines on. The last band starts at 18 + 33 * 6 = 216; the limit stops the
    // walk before the 2 closing EndGroup lines.
    for (size_t k = 18; k + 6 <= log.size() - 2; k += 6) {
        const std::vector<float> begin = drawlog::NumbersOf(log[k]), far = drawlog::NumbersOf(log[k + 2]);
        bands.emplace_back(begin.at(0), far.at(0));
        // Across the gradient a band spans the painted area, which is the 100-wide square widened
        // by 6.25 on each side.
        EXPECT_EQ(-6.25f, begin.at(1));
        EXPECT_EQ(106.25f, far.at(1));
    }
    ASSERT_EQ(34u, bands.size());
    // The gradient runs from x 0 to 1 in 32 steps of 1/32, with one band before it in the first
    // colour and one behind it in the last: 1 + 32 + 1 = 34. These fractions are exact in a float,
    // so the pairs can be compared without a tolerance.
    EXPECT_EQ(std::make_pair(-6.25f, 0.0f), bands.front());
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(std::make_pair(i / 32.0f, (i + 1) / 32.0f), bands[static_cast<size_t>(i) + 1]) << i;
    EXPECT_EQ(std::make_pair(1.0f, 106.25f), bands.back());
    EXPECT_NE(std::string::npos, log[18].find("fill " + Red())) << log[18];
    EXPECT_NE(std::string::npos, log[18 + 33 * 6].find("fill " + Blue())) << log[18 + 33 * 6];
}

TEST(TPathCollector, RadialGradientPaintsTheAreaThenDiscsInward) {
    TLogCollector sink;
    DefineGradient(sink, "R", kDrawRadialGradient, 10);
    sink.log.clear();
    DrawSquare(sink, GradientStyle("R", kDrawRadialGradient, 10, {50, 50}));
    ASSERT_TRUE(IsBalanced(sink.log));
    // Starting at the gradient's own group leaves out the original path and its replay as the
    // clip, whose BeginPath lines would be counted too.
    const size_t group = Find(sink.log, "BeginGroup type 0");
    ASSERT_LT(group, sink.log.size());
    Log begins;
    for (const std::string& line : From(sink.log, group))
        if (line.rfind("BeginPath", 0) == 0) begins.push_back(line);
    // The area in the last colour, then 32 discs; a disc begins at its left end (c.x - r, c.y).
    ASSERT_EQ(33u, begins.size());
    EXPECT_EQ("BeginPath -6.25,-6.25 fill " + Blue(), begins[0]);
    // The radius shrinks by 10 / 32 = 0.3125 per disc, so disc 1 has 9.6875 and begins at x
    // 40.3125, and disc 32 has 0 and begins at the centre. The order must run inward: a later disc
    // covers the middle of an earlier one and leaves its rim as a ring.
    EXPECT_EQ(std::vector<float>({50 - 9.6875f, 50}), drawlog::NumbersOf(begins[1]));
    EXPECT_NE(std::string::npos, begins[1].find("fill " + Blue())); // the colour at r/R = 1
    for (size_t i = 1; i < begins.size(); ++i)
        EXPECT_EQ(50 - (10 - 0.3125f * static_cast<float>(i)), drawlog::NumbersOf(begins[i]).at(0)) << i;
    EXPECT_EQ(std::vector<float>({50, 50}), drawlog::NumbersOf(begins.back()));
}

TEST(TPathCollector, RadialBandsAreExactlyNDiscsOfNoNegativeRadius) {
    TDrawGradientDef gradient;
    gradient.length = 0.1f;
    // Three stops make 48 discs where two make 32. A length of 0.1 is not exact in binary, so a
    // radius found by repeated subtraction could end just below 0 or add a disc.
    for (int k = 0; k < 3; ++k) gradient.AddStop(Stop(1, 0, 0));
    TLogSink sink;
    DrawRadialBands(sink, gradient, {0, 0}, {1, 1});
    const Log begins = sink.Lines("BeginPath");
    ASSERT_EQ(1u + 48u, begins.size());
    for (size_t i = 1; i < begins.size(); ++i)
        EXPECT_LE(drawlog::NumbersOf(begins[i]).at(0), 0.0f) << begins[i];
}

TEST(TPathCollector, TheLaterOfTwoGradientsOfOneNameIsUsed) {
    TLogCollector sink;
    // Each definition has one colour throughout, so a single red band would show that the earlier
    // one was used.
    DefineGradient(sink, "G", kDrawLinearGradient, 1, {0, 0}, Stop(1, 0, 0), Stop(1, 0, 0));
    DefineGradient(sink, "G", kDrawLinearGradient, 1, {0, 0}, Stop(0, 0, 1), Stop(0, 0, 1));
    sink.log.clear();
    DrawSquare(sink, GradientStyle("G", kDrawLinearGradient, 1));
    const size_t group = Find(sink.log, "BeginGroup type 0");
    size_t bands = 0;
    for (const std::string& line : From(sink.log, group)) {
        if (line.rfind("BeginPath", 0) != 0) continue;
        ++bands;
        EXPECT_NE(std::string::npos, line.find("fill " + Blue())) << line;
    }
    EXPECT_EQ(34u, bands);
}

TEST(TPathCollector, DefinitionsSurviveANewPicture) {
    TLogCollector sink;
    DefineGradient(sink, "G", kDrawLinearGradient, 1);
    // A new picture leaves the definitions in place; the clip group counted below shows that the
    // fill really ran.
    sink.BeginPicture(TDrawBounds{});
    EXPECT_NO_FAILURE(DrawSquare(sink, GradientStyle("G", kDrawLinearGradient, 1)));
    EXPECT_EQ(1u, sink.Lines("BeginGroup type 2").size());
}

TEST(TPathCollector, NestedPaintStylesStartNoSecondCapture) {
    TLogCollector sink;
    DefineGradient(sink, "G", kDrawLinearGradient, 1);
    DefineGradient(sink, "H", kDrawLinearGradient, 1);
    TDrawFillMode group;
    group.style = GradientStyle("G", kDrawLinearGradient, 1);
    sink.BeginGroup(group);
    // H is defined and would be a valid fill of its own, but while the capture for G runs this
    // path is just recorded. The recorder is therefore still there after the path's end, and goes
    // with EndGroup.
    DrawSquare(sink, GradientStyle("H", kDrawLinearGradient, 1));
    EXPECT_TRUE(sink.HasRecorder());
    sink.EndGroup();
    EXPECT_EQ(1u, sink.Lines("BeginGroup type 2").size());
    EXPECT_TRUE(IsBalanced(sink.log));
    EXPECT_FALSE(sink.HasRecorder());
}

TEST(TPathCollector, PatternFillPlacesTilesInsideTheClip) {
    TLogCollector sink;
    DefinePattern(sink, "P", {0, 0}, {10, 10});
    EXPECT_FALSE(sink.HasRecorder());
    sink.log.clear();
    DrawSquare(sink, PatternStyle("P"), 25);
    ASSERT_TRUE(IsBalanced(sink.log));
    const Log tiles = sink.Lines("BeginGroup type 3");
    ASSERT_EQ(25u, tiles.size()); // -10 .. 30 on each axis, widened by nothing
    EXPECT_EQ("BeginGroup type 3 [-10 -10]", tiles.front());
    EXPECT_EQ("BeginGroup type 3 [30 30]", tiles.back());
    EXPECT_EQ("EndGroup", sink.log.back());
}

TEST(TilePattern, CoversTheAreaFromOneTileBeforeToOneAfter) {
    TDrawPatternDef pattern;
    pattern.min = {0, 0};
    pattern.max = {10, 10};
    pattern.tile = std::make_unique<TRecordingSink>();
    TLogSink sink;
    TilePattern(sink, pattern, {0, 0}, {25, 25});
    const Log tiles = sink.Lines("BeginGroup type 3");
    ASSERT_EQ(25u, tiles.size());
    std::vector<float> xs;
    for (const std::string& tile : tiles) {
        const size_t bracket = tile.find('['); // none for the tile that stays in place
        const float x = bracket == std::string::npos ? 0 : std::stof(tile.substr(bracket + 1));
        // Keeps each column once, in the order of first appearance, so the 25 tiles come down to 5
        // values.
        if (std::find(xs.begin(), xs.end(), x) == xs.end()) xs.push_back(x);
    }
    EXPECT_EQ(std::vector<float>({-10, 0, 10, 20, 30}), xs);
    // The tile's minimum is moved onto the grid.
    pattern.min = {2, 3};
    // The tile stays 10 by 10. The first grid point is -10 on both axes, so the offset is -10 - 2
    // = -12 and -10 - 3 = -13.
    pattern.max = {12, 13};
    TLogSink moved;
    TilePattern(moved, pattern, {0, 0}, {5, 5});
    EXPECT_EQ("BeginGroup type 3 [-12 -13]", moved.Lines("BeginGroup type 3").front());
}

TEST(TilePattern, DegenerateOrHugeTilingsFinishAtOnce) {
    struct Case {
        const char* name;
        Vector2 min, max, a, b;
    };
    // The first three tiles have no positive size to step by. The fourth would need 1000 / 0.001 =
    // 1,000,000 steps per axis, or 10^12 tiles. In the last, 2e30 / 1e-30 = 2e60 steps don't fit a
    // float. All five are turned down before the first tile, so the log stays empty.
    const Case kCases[] = {
        {"zero width", {5, 0}, {5, 10}, {0, 0}, {100, 100}},
        {"zero height", {0, 5}, {10, 5}, {0, 0}, {100, 100}},
        {"inverted tile", {10, 10}, {0, 0}, {0, 0}, {100, 100}},
        {"tiny tile over a large area", {0, 0}, {0.001f, 0.001f}, {0, 0}, {1000, 1000}},
        {"area beyond float range", {0, 0}, {1e-30f, 1e-30f}, {-1e30f, 0}, {1e30f, 1}},
    };
    for (const Case& c : kCases) {
        TDrawPatternDef pattern;
        pattern.min = c.min;
        pattern.max = c.max;
        pattern.tile = std::make_unique<TRecordingSink>();
        TLogSink sink;
        TilePattern(sink, pattern, c.a, c.b);
        EXPECT_TRUE(sink.log.empty()) << c.name;
    }
}

TEST(TPathCollector, AZeroSizeTileStillClosesTheClipGroup) {
    TLogCollector sink;
    DefinePattern(sink, "Z", {5, 5}, {5, 5});
    sink.log.clear();
    DrawSquare(sink, PatternStyle("Z"));
    // The clip group is opened even though the tiling then finds nothing to place, so its end has
    // to follow without a single tile.
    EXPECT_TRUE(sink.Lines("BeginGroup type 3").empty());
    EXPECT_EQ(1u, sink.Lines("BeginGroup type 2").size());
    EXPECT_TRUE(IsBalanced(sink.log));
}

TEST(TPathCollector, ALinearGradientOfNoLengthPaintsOneBand) {
    // None of these lengths gives a band width to step by: 0 / 32 is 0, and infinity and NaN stay
    // what they are.
    const float kLengths[] = {0, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    for (float length : kLengths) {
        TLogCollector sink;
        DefineGradient(sink, "G", kDrawLinearGradient, length);
        sink.log.clear();
        DrawSquare(sink, GradientStyle("G", kDrawLinearGradient, length));
        const size_t group = Find(sink.log, "BeginGroup type 0");
        Log begins;
        for (const std::string& line : From(sink.log, group))
            if (line.rfind("BeginPath", 0) == 0) begins.push_back(line);
        EXPECT_EQ((Log{"BeginPath -6.25,-6.25 fill " + Blue()}), begins) << length;
        EXPECT_TRUE(IsBalanced(sink.log)) << length;
    }
}

TEST(TPathCollector, ARadialGradientOfNoUsableRadiusPaintsOnlyTheArea) {
    const float kLengths[] = {0, -5, std::numeric_limits<float>::infinity()};
    for (float length : kLengths) {
        TDrawGradientDef gradient;
        gradient.length = length;
        gradient.AddStop(Stop(1, 0, 0));
        TLogSink sink;
        DrawRadialBands(sink, gradient, {0, 0}, {1, 1});
        // The one path is the area, painted before the discs; no disc follows.
        EXPECT_EQ(1u, sink.Lines("BeginPath").size()) << length;
    }
}

TEST(TPathCollector, SingularPaintTransformsFillNothing) {
    TDrawTransform singular;
    // The determinant is 1 * 4 - 2 * 2 = 0, so the transform has no inverse and the area can't be
    // carried back into the paint's own space.
    singular.SetMatrix(1, 2, 2, 4, {1, 1});
    {
        TLogCollector sink;
        DefineGradient(sink, "G", kDrawLinearGradient, 1);
        TDrawStyle style = GradientStyle("G", kDrawLinearGradient, 1);
        style.gradient.transform = singular;
        sink.log.clear();
        DrawSquare(sink, style);
        EXPECT_EQ(1u, sink.Lines("BeginGroup type 2").size());
        EXPECT_EQ(2u, sink.Lines("BeginPath").size()); // the path and its replay as the clip
        EXPECT_TRUE(IsBalanced(sink.log));
    }
    {
        TLogCollector sink;
        DefinePattern(sink, "P", {0, 0}, {10, 10});
        TDrawStyle style = PatternStyle("P");
        style.pattern.transform = singular;
        sink.log.clear();
        DrawSquare(sink, style);
        EXPECT_TRUE(sink.Lines("BeginGroup type 3").empty());
        EXPECT_TRUE(IsBalanced(sink.log));
    }
}

TEST(TPathCollector, BrokenGrammarAndUndefinedPaintsFail1) {
    struct Case {
        const char* name;
        void (*run)(TPathCollector& sink);
    };
    const Case kCases[] = {
        {"stop without a definition", [](TPathCollector& s) { s.AddGradientStop(Stop(1, 0, 0)); }},
        {"gradient end without a definition", [](TPathCollector& s) { s.EndGradient(); }},
        {"second open gradient",
         [](TPathCollector& s) {
             // The first definition opens normally; the second fails because the first has no end
             // yet.
             s.BeginGradient(TDrawGradient{});
             s.BeginGradient(TDrawGradient{});
         }},
        {"pattern end without its begin", [](TPathCollector& s) { s.EndPattern(); }},
        {"second open pattern",
         [](TPathCollector& s) {
             s.BeginPattern(TDrawPattern{});
             s.BeginPattern(TDrawPattern{});
         }},
        {"paint inside a pattern definition",
         [](TPathCollector& s) {
             // G is defined first, so the failure comes from using a paint inside the open pattern
             // and not from an unknown name.
             DefineGradient(s, "G", kDrawLinearGradient, 1);
             s.BeginPattern(TDrawPattern{});
             s.BeginPath({0, 0}, GradientStyle("G", kDrawLinearGradient, 1));
         }},
        {"no gradient defined",
         [](TPathCollector& s) { DrawSquare(s, GradientStyle("G", kDrawLinearGradient, 1)); }},
        {"undefined gradient name",
         [](TPathCollector& s) {
             // With A defined the search has an entry to pass over, which the case before, with
             // nothing defined, doesn't cover.
             DefineGradient(s, "A", kDrawLinearGradient, 1);
             DrawSquare(s, GradientStyle("B", kDrawLinearGradient, 1));
         }},
        {"no pattern defined", [](TPathCollector& s) { DrawSquare(s, PatternStyle("P")); }},
        {"undefined pattern name",
         [](TPathCollector& s) {
             DefinePattern(s, "A", {0, 0}, {1, 1});
             DrawSquare(s, PatternStyle("B"));
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh collector per case, since a failed call can leave a definition open.
        TLogCollector sink;
        EXPECT_FAILURE(c.run(sink), -1);
    }
}

TEST(TPathCollector, AFailedFillLeavesTheCollectorUsable) {
    TLogCollector sink;
    EXPECT_FAILURE(DrawSquare(sink, GradientStyle("G", kDrawLinearGradient, 1)), -1);
    DefineGradient(sink, "G", kDrawLinearGradient, 1);
    sink.log.clear();
    // The failed fill must not leave its capture behind: a recorder still in place would keep this
    // path from starting its own, as in the nested case.
    EXPECT_NO_FAILURE(DrawSquare(sink, GradientStyle("G", kDrawLinearGradient, 1)));
    EXPECT_EQ(1u, sink.Lines("BeginGroup type 2").size());
}

}  // namespace TPathCollectorTestFile
