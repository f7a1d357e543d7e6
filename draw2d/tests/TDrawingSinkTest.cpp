// Tests of the drawing sink's base behaviour and of the logging sink the tests drive it with.
#include "draw2d/TDrawingSink.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawGradient.h"
#include "draw2d/TDrawLayer.h"
#include "draw2d/TDrawPattern.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/tests/support/DrawLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The sink only passes the text records through by reference; these empty records stand for the
// shape model's.
class TDrawParagraph {};
class TTextStyle {};
class TDrawCharacter {};

namespace TDrawingSinkTestFile {

namespace {

// Overrides nothing, so a call made through it runs the base class's own body.
class TPlainSink : public TDrawingSink {};

/// One of every operation, in a well-formed order; answers EndHitTest.
bool DriveWholeStream(TDrawingSink& sink) {
    // The order below fixes the positions that the logging test reads: BeginGradient is call 3,
    // BeginPattern call 7, the path with all three segment kinds calls 15 to 19, and the whole
    // makes 43. A call added, removed or moved here shifts those numbers.
    const TDrawStyle style;
    const TDrawFillMode mode;
    const TDrawParagraph paragraph;
    const TTextStyle textStyle;
    const TDrawCharacter character;
    sink.SupportsPaint(kDrawGradientPaint);
    sink.SetPageBounds({0, 0}, {100, 100});
    sink.BeginPicture(TDrawBounds{});
    TDrawGradient gradient;
    gradient.name.SetText("G");
    sink.BeginGradient(gradient);
    sink.AddGradientStop(TDrawGradientStop{});
    sink.AddGradientStop(TDrawGradientStop{});
    sink.EndGradient();
    TDrawPattern pattern;
    pattern.name.SetText("P");
    sink.BeginPattern(pattern);
    sink.BeginPath({0, 0}, style);
    sink.LineTo({1, 0});
    sink.EndPath();
    sink.EndPattern();
    sink.BeginLayer(TDrawLayer{});
    sink.BeginGroup(mode);
    sink.BeginGroup(mode);
    sink.BeginPath({1, 2}, style);
    sink.LineTo({3, 4});
    sink.QuadTo({5, 6}, {7, 8});
    sink.CurveTo({1, 1}, {2, 2}, {3, 3});
    sink.EndPath();
    // A path without segments is still a valid begin and end pair.
    sink.BeginPath({0, 0}, style);
    sink.EndPath();
    sink.EndGroup();
    sink.BeginText(mode, paragraph);
    sink.BeginTextRun(textStyle, style);
    sink.AddCharacter(character);
    sink.EndCharacter();
    sink.EndTextRun();
    sink.EndText();
    sink.EndGroup();
    sink.DrawHandle({1, 1}, kDrawHollowSquare);
    sink.DrawFeedbackLine({0, 0}, {1, 1});
    sink.DrawTick({0, 0}, {1, 0}, 1);
    sink.DrawFeedbackCircle({0, 0}, 2.5f);
    sink.ReservedA();
    sink.ReservedB(nullptr);
    sink.BeginHitTest(3, 4);
    sink.BeginPath({0, 0}, style);
    sink.LineTo({10, 10});
    sink.EndPath();
    // The answer is kept in a variable because the layer and the picture still have to be closed
    // before it is returned.
    const bool hit = sink.EndHitTest();
    sink.EndLayer();
    sink.EndPicture();
    return hit;
}

} // namespace

TEST(TDrawingSink, BaseTakesAWholeStreamAndAnswersNoHit) {
    TPlainSink sink;
    EXPECT_FALSE(DriveWholeStream(sink));
    EXPECT_FALSE(sink.SupportsPaint(kDrawGradientPaint));
    EXPECT_FALSE(sink.SupportsPaint(kDrawPatternPaint));
}

TEST(TDrawingSink, UserPointToDeviceTruncatesAndClamps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vector2 user;
        int16_t h, v;
    };
    // Fractions are cut toward zero, so -2.7 becomes -2 and -0.5 becomes 0. The range is
    // symmetric: -32768.5 stops at -32767, not at the lowest int16_t. Infinities go to the limit
    // of their sign, and NaN, which has no place in an ordering, becomes 0.
    const Case kCases[] = {
        {{-2.7f, 3.9f}, -2, 3},
        {{1e9f, -1e9f}, 32767, -32767},
        {{32767.9f, -32767.9f}, 32767, -32767},
        {{-32768.5f, 32768.0f}, -32767, 32767},
        {{nan, 12.5f}, 0, 12},
        {{inf, -inf}, 32767, -32767},
        {{-0.5f, 0.5f}, 0, 0},
    };
    TPlainSink sink;
    for (const Case& c : kCases) {
        // 99 is no case's expected value, so an output the call left unwritten fails the check.
        int16_t h = 99, v = 99;
        sink.UserPointToDevice(h, v, c.user);
        EXPECT_EQ(c.h, h) << c.user.x;
        EXPECT_EQ(c.v, v) << c.user.y;
    }
}

TEST(TDrawingSink, DevicePointToUserGivesThePixelUnchanged) {
    TPlainSink sink;
    Vector2 user;
    // Neither value is scaled, offset or clamped: a negative one and the largest int16_t come back
    // as they went in.
    sink.DevicePointToUser(user, -5, 32767);
    EXPECT_EQ((Vector2{-5, 32767}), user);
}

TEST(TLogSink, LogsEveryCallWithItsArguments) {
    TLogSink sink;
    EXPECT_FALSE(DriveWholeStream(sink));
    EXPECT_EQ(43u, sink.log.size());
    EXPECT_EQ("SupportsPaint 0", sink.log.front());
    EXPECT_EQ("EndPicture", sink.log.back());
    const char* kExpected[] = {"BeginPath 1,2", "LineTo 3,4", "QuadTo 5,6 7,8", "CurveTo 1,1 2,2 3,3",
                               "EndPath"};
    for (size_t k = 0; k < std::size(kExpected); ++k) EXPECT_EQ(kExpected[k], sink.log[15 + k]);
    // The driver sets just the names of these records, so type 0 here and the tile 0,0 1,1 below
    // show their defaults.
    EXPECT_EQ("BeginGradient G type 0", sink.log[3]);
    EXPECT_EQ("BeginPattern P 0,0 1,1", sink.log[7]);
    // at() throws when no line matches, so a missing call fails the test instead of reading past
    // an empty vector.
    EXPECT_EQ("DrawTick 0,0 1,0 1", sink.Lines("DrawTick").at(0));
    EXPECT_EQ("DrawFeedbackCircle 0,0 2.5", sink.Lines("DrawFeedbackCircle").at(0));
    EXPECT_EQ("EndHitTest 0", sink.Lines("EndHitTest").at(0));
}

}  // namespace TDrawingSinkTestFile
