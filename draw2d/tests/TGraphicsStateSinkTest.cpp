// Tests of the graphics-state sink: the user-device mapping, the group state with its saved
// states and the counters of compound paths and clip groups.
#include "draw2d/TGraphicsStateSink.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"

#include <gtest/gtest.h>

#include <limits>

namespace TGraphicsStateSinkTestFile {

namespace {

TDrawFillMode Mode(int32_t mode, int32_t type = kDrawPlainGroup) {
    TDrawFillMode fill;
    fill.mode = mode;
    fill.type = type;
    return fill;
}

// One closed path of three lines. The tests use it as a unit to count, so the outline matters less
// than the single BeginPath and EndPath pair.
void DrawSquare(TDrawingSink& sink) {
    sink.BeginPath({0, 0}, TDrawStyle{});
    sink.LineTo({10, 0});
    sink.LineTo({10, 10});
    sink.LineTo({0, 0});
    sink.EndPath();
}

TEST(TGraphicsStateSink, ConversionsFollowScaleAndOrigin) {
    struct Case {
        float scale, originH, originV;
        Vector2 user;
        Vector2 device;
    };
    // Device is user times scale plus origin. In the last case -10 * 0.5 - 20 gives -25 and 4 *
    // 0.5 + 8 gives 10; the way back is (-25 + 20) / 0.5 = -10. The values are exact in binary, so
    // plain equality holds.
    const Case cases[] = {
        {1, 0, 0, {10, 10}, {10, 10}},
        {1, 100, 50, {10, 10}, {110, 60}},
        {0.5f, -20, 8, {-10, 4}, {-25, 10}},
    };
    for (const Case& c : cases) {
        TGraphicsStateSink sink;
        sink.SetScale(c.scale);
        sink.SetOrigin(c.originH, c.originV);
        Vector2 device, back;
        sink.UserToDevice(c.user, device);
        sink.DeviceToUser(device, back);
        EXPECT_EQ(c.device, device) << c.scale << " " << c.originH;
        EXPECT_EQ(c.user, back) << c.scale << " " << c.originH;
    }
}

TEST(TGraphicsStateSink, ScalingByTwoZoomsAboutTheDeviceOrigin) {
    TGraphicsStateSink sink;
    sink.SetOrigin(100, 50);
    // Scale multiplies the origin along with the scale, so that device (0, 0) keeps its place: the
    // user point stood at (110, 60) and goes to (220, 120), while the origin goes from (100, 50)
    // to (200, 100).
    sink.Scale(2);
    Vector2 device;
    sink.UserToDevice({10, 10}, device);
    EXPECT_EQ((Vector2{220, 120}), device);
    EXPECT_EQ(2, sink.GetScale());
    EXPECT_EQ(200, sink.GetOriginH());
    EXPECT_EQ(100, sink.GetOriginV());
}

TEST(TGraphicsStateSink, ZoomAboutAnswersHowFarThePointUnderTheCursorMoved) {
    TGraphicsStateSink sink;
    int16_t dh = 0, dv = 0;
    // At scale 1 user (100, 100) lies under device (100, 100); at scale 2 it lies at (200, 200),
    // so the answer is 100 on each axis. Moving the origin to make up for it is left to the
    // caller.
    sink.ZoomAbout(2, 100, 100, dh, dv);
    EXPECT_EQ(100, dh);
    EXPECT_EQ(100, dv);
    // Scrolling by (dh, dv) brings the user point back under (100, 100).
    sink.SetOrigin(sink.GetOriginH() - dh, sink.GetOriginV() - dv);
    Vector2 user;
    sink.DevicePointToUser(user, 100, 100);
    EXPECT_EQ((Vector2{100, 100}), user);
}

TEST(TGraphicsStateSink, UserPointToDeviceTruncatesTowardZeroAndClamps) {
    struct Case {
        Vector2 user;
        int16_t h, v;
    };
    const float huge = 1e30f, nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{-1.5f, 2.5f}, -1, 2},
        {{huge, -huge}, 32767, -32767},
        {{nan, 40000}, 0, 32767},
    };
    for (const Case& c : cases) {
        TGraphicsStateSink sink;
        int16_t h = 1, v = 1;
        sink.UserPointToDevice(h, v, c.user);
        EXPECT_EQ(c.h, h) << c.user.x;
        EXPECT_EQ(c.v, v) << c.user.y;
    }
    // Far outside through the scale too.
    TGraphicsStateSink sink;
    // 1e20 * 1e20 is past the largest float, about 3.4e38, so a float product is infinite; the
    // clamp has to cover the scaled value too.
    sink.SetScale(1e20f);
    int16_t h = 0, v = 0;
    sink.UserPointToDevice(h, v, {1e20f, -1e20f});
    EXPECT_EQ(32767, h);
    EXPECT_EQ(-32767, v);
}

TEST(TGraphicsStateSink, ModeThreeIsKeptByEveryNestedGroup) {
    TGraphicsStateSink sink;
    sink.BeginGroup(Mode(kDrawTargetMode));
    // The groups open inside one another, not side by side. Each asks for another mode and doesn't
    // get it, yet its own type is taken, so mode and type follow separate rules.
    for (int32_t nested : {0, 1, 2}) {
        sink.BeginGroup(Mode(nested, kDrawClipGroup));
        EXPECT_EQ(kDrawTargetMode, sink.GetCurrentFillMode().mode) << nested;
        EXPECT_EQ(kDrawClipGroup, sink.GetCurrentFillMode().type) << nested;
    }
    for (int i = 0; i < 3; ++i) sink.EndGroup();
    EXPECT_EQ(kDrawTargetMode, sink.GetCurrentFillMode().mode);
    sink.EndGroup();
    EXPECT_EQ(kDrawPlainMode, sink.GetCurrentFillMode().mode);
}

TEST(TGraphicsStateSink, CompoundPathCountStartsAtOneAndNestedCompoundsDoNotResetIt) {
    TGraphicsStateSink sink;
    sink.BeginGroup(Mode(0, kDrawCompoundPath));
    EXPECT_EQ(1, sink.GetCompoundDepth());
    EXPECT_EQ(1, sink.GetCompoundPathCount());
    DrawSquare(sink);
    EXPECT_EQ(2, sink.GetCompoundPathCount());
    // A nested compound group raises the depth but goes on with the running count. Closing it
    // doesn't bring back the count from before it opened: the nested path stays counted, 3 and not
    // 2. Both numbers return to 0 with the outermost close.
    sink.BeginGroup(Mode(0, kDrawCompoundPath));
    EXPECT_EQ(2, sink.GetCompoundDepth());
    EXPECT_EQ(2, sink.GetCompoundPathCount());
    DrawSquare(sink);
    EXPECT_EQ(3, sink.GetCompoundPathCount());
    sink.EndGroup();
    EXPECT_EQ(1, sink.GetCompoundDepth());
    EXPECT_EQ(3, sink.GetCompoundPathCount());
    sink.EndGroup();
    EXPECT_EQ(0, sink.GetCompoundDepth());
    EXPECT_EQ(0, sink.GetCompoundPathCount());
}

TEST(TGraphicsStateSink, ClipDepthCountsTheGroupsInsideAClipGroup) {
    TGraphicsStateSink sink;
    sink.BeginGroup(Mode(0));
    EXPECT_EQ(0, sink.GetClipDepth());
    sink.BeginGroup(Mode(0, kDrawClipGroup));
    EXPECT_EQ(1, sink.GetClipDepth());
    sink.BeginGroup(Mode(0));
    EXPECT_EQ(2, sink.GetClipDepth());
    // A clip group inside another starts its own depth at 1, and closing it brings back the 2 of
    // the group around it, so the depth belongs to the state that EndGroup restores.
    sink.BeginGroup(Mode(0, kDrawClipGroup));
    EXPECT_EQ(1, sink.GetClipDepth());
    sink.EndGroup();
    EXPECT_EQ(2, sink.GetClipDepth());
    sink.EndGroup();
    sink.EndGroup();
    EXPECT_EQ(0, sink.GetClipDepth());
    sink.EndGroup();
}

TEST(TGraphicsStateSink, ClosingTheOutermostGroupRestoresTheDefaultsAndCountsTheGroup) {
    TGraphicsStateSink sink;
    DrawSquare(sink);
    DrawSquare(sink);
    EXPECT_EQ(2, sink.GetElementCount());
    TDrawFillMode styled = Mode(kDrawStyleMode, kDrawClipGroup);
    styled.style.hasFill = 1;
    sink.BeginGroup(styled);
    EXPECT_EQ(0, sink.GetElementCount());
    DrawSquare(sink);
    sink.BeginGroup(Mode(0));
    DrawSquare(sink);
    sink.EndGroup();
    EXPECT_EQ(2, sink.GetElementCount()); // the path and the nested group
    EXPECT_EQ(1, sink.GetClipDepth());
    // The close goes back to the defaults, not to the 2 elements counted before the group opened,
    // and then adds the group itself: 0 + 1 = 1.
    sink.EndGroup();
    EXPECT_TRUE(sink.GetCurrentFillMode().IsEqual(TDrawFillMode{}));
    EXPECT_EQ(0, sink.GetClipDepth());
    EXPECT_EQ(1, sink.GetElementCount());
    EXPECT_EQ(0, sink.CountSavedStates());
}

TEST(TGraphicsStateSink, BeginPictureClearsTheCounters) {
    TGraphicsStateSink sink;
    sink.BeginGroup(Mode(0, kDrawCompoundPath));
    DrawSquare(sink);
    sink.BeginPicture(TDrawBounds{});
    EXPECT_EQ(0, sink.GetElementCount());
    EXPECT_EQ(0, sink.GetCompoundDepth());
    EXPECT_EQ(0, sink.GetCompoundPathCount());
    sink.EndGroup();
}

TEST(TGraphicsStateSink, PathCallsKeepStartCurrentPointAndStyle) {
    TGraphicsStateSink sink;
    TDrawStyle style;
    style.width = 3;
    sink.BeginPath({1, 2}, style);
    EXPECT_EQ((Vector2{1, 2}), sink.GetCurrentPoint());
    sink.QuadTo({3, 4}, {5, 6});
    EXPECT_EQ((Vector2{5, 6}), sink.GetCurrentPoint());
    sink.CurveTo({7, 8}, {9, 10}, {11, 12});
    EXPECT_EQ((Vector2{11, 12}), sink.GetCurrentPoint());
    EXPECT_EQ((Vector2{1, 2}), sink.GetPathStart());
    EXPECT_EQ(3, sink.GetPathStyle().width);
    sink.EndPath();
}

TEST(TGraphicsStateSink, HitTestingAnswersWhetherARasteriserFoundTheHit) {
    struct THitSink : TGraphicsStateSink {
        void EndPath() override {
            // Here the subclass plays the rasteriser: it compares the hit point and reports a hit,
            // which the base class then hands out in EndHitTest. Asking IsHitTesting first keeps
            // paths drawn outside a hit test from setting the flag.
            if (IsHitTesting() && GetHitPoint() == Point16{3, 4}) SetHitFound();
            TGraphicsStateSink::EndPath();
        }
    } sink;
    sink.BeginHitTest(3, 4);
    EXPECT_TRUE(sink.IsHitTesting());
    DrawSquare(sink);
    EXPECT_TRUE(sink.EndHitTest());
    EXPECT_FALSE(sink.IsHitTesting());
    // The first test ended with a hit, so a false answer here also shows that the found flag
    // doesn't carry over.
    sink.BeginHitTest(5, 5);
    DrawSquare(sink);
    EXPECT_FALSE(sink.EndHitTest());
}

} // namespace

}  // namespace TGraphicsStateSinkTestFile
