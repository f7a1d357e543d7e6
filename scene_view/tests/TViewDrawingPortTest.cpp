// Tests of the 3D view's drawing port: what reaches a redirect line drawer (colours, lines, curves
// cut into 10 pieces, handle markers) and that without one the port draws as a drawing port.
#include "scene_view/TViewDrawingPort.h"

#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "framework/THeadlessSystem.h"
#include "scene_view/LineMarkers.h"
#include "scene_view/tests/RecordingLineDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace TViewDrawingPortTestFile {

namespace {

using scene_view_test::TRecordingLineDrawer;

/// A surfaceless port that notes the lines drawn on it.
class TLinePort final : public THeadlessPort {
public:
    void DrawLine(int16_t h1, int16_t v1, int16_t h2, int16_t v2) override {
        // The line is kept as text in device coordinates, so a test can compare whole lists of
        // lines at once.
        lines.push_back(std::to_string(h1) + " " + std::to_string(v1) + " " + std::to_string(h2) + " " +
                        std::to_string(v2));
    }
    std::vector<std::string> lines;
};

/// Single-buffered ports, so that drawing reaches the target port at once and no platform is
/// needed for intermediate pixels.
class ViewDrawingPort : public testing::Test {
protected:
    // The buffering setting is global. The initialiser reads the old value before the body changes
    // it, and the destructor puts it back for later tests.
    ViewDrawingPort() : fSaved(GetDrawingPortDoubleBuffering()) { SetDrawingPortDoubleBuffering(false); }
    ~ViewDrawingPort() override { SetDrawingPortDoubleBuffering(fSaved); }

    // Target and drawer belong to the fixture, so they outlive the port that a test body makes on
    // its stack and hands their addresses to.
    TLinePort target;
    TRecordingLineDrawer drawer;

private:
    bool fSaved;
};

TDrawStyle StrokeStyle(float red, float green, float blue) {
    TDrawStyle style;
    style.hasStroke = 1;
    style.strokeColor.SetRGB(red, green, blue);
    return style;
}

void ExpectNear(const Vector2& expected, const Vector2& actual, const char* what) {
    // The expected points are worked out by another formula than the port may use, so float
    // rounding is allowed for.
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
}

} // namespace

TEST_F(ViewDrawingPort, RedirectedPathsAndFeedbackGoToTheDrawerOnly) {
    // The first argument is the height used to turn y upside down: with 100, y = 6 becomes v = 94
    // and y = 8 becomes v = 92.
    TViewDrawingPort port(100, &target);
    // SetRedirect hands back the drawer it replaces: null at first, and the recording drawer when
    // the redirect is ended below.
    EXPECT_EQ(nullptr, port.SetRedirect(&drawer));
    port.BeginPath({1, 2}, StrokeStyle(1, 0, 0));
    port.LineTo({3, 4});
    port.EndPath();
    port.DrawFeedbackLine({5, 6}, {7, 8});
    // Beginning the path sends the colour before the move. EndPath adds no call, and the feedback
    // line sends a move and a line without a colour of its own.
    EXPECT_EQ(
        (std::vector<std::string>{"SetColor 1 0 0", "MoveTo 1 2", "LineTo 3 4", "MoveTo 5 6", "LineTo 7 8"}),
        drawer.Calls());
    EXPECT_TRUE(target.lines.empty());

    EXPECT_EQ(&drawer, port.SetRedirect(nullptr));
    drawer.Clear();
    port.DrawFeedbackLine({5, 6}, {7, 8});
    EXPECT_TRUE(drawer.Calls().empty()) << "the redirect has ended";
    EXPECT_EQ((std::vector<std::string>{"5 94 7 92"}), target.lines) << "device v = height - y";
}

TEST_F(ViewDrawingPort, GroupsGiveTheDrawerTheCurrentColour) {
    TViewDrawingPort port(100, &target);
    port.SetRedirect(&drawer);
    TDrawFillMode blue;
    blue.mode = kDrawStyleMode;
    blue.style = StrokeStyle(0, 0, 1);
    TDrawFillMode green = blue;
    green.style = StrokeStyle(0, 1, 0);
    // Entering blue and then green sends those two colours. The first end returns to blue and the
    // second, with no group left around it, to black.
    port.BeginGroup(blue);
    port.BeginGroup(green);
    port.EndGroup();
    port.EndGroup();
    EXPECT_EQ(
        (std::vector<std::string>{"SetColor 0 0 1", "SetColor 0 1 0", "SetColor 0 0 1", "SetColor 0 0 0"}),
        drawer.Calls())
        << "each end gives back the enclosing group's colour (black outside any)";
}

TEST_F(ViewDrawingPort, RedirectedCurvesBecomeTenLinesEndingOnTheEndPoint) {
    TViewDrawingPort port(100, &target);
    port.SetRedirect(&drawer);
    // The end coordinates have no exact float form, so the exact comparison below would catch an
    // end point that was reached by rounding instead of being passed on.
    const Vector2 start{0, 0}, control{10, 20}, end{20.3f, 0.7f};
    port.BeginPath(start, StrokeStyle(0, 0, 0));
    // Drops the colour and the move that BeginPath sent, leaving the pieces of the curve alone in
    // the record.
    drawer.Clear();
    port.QuadTo(control, end);
    // An ASSERT, because the checks below index into the strokes and need the ten of them to be
    // there.
    ASSERT_EQ(10, drawer.Count("LineTo"));
    EXPECT_EQ(10u, drawer.Calls().size()) << "nothing but lines";
    EXPECT_EQ(end.x, drawer.Strokes().back().point.x);
    EXPECT_EQ(end.y, drawer.Strokes().back().point.y);
    // t = 0.5: (start + 2 control + end) / 4; t = 0.1 the first piece.
    ExpectNear({(0 + 20 + 20.3f) / 4, (0 + 40 + 0.7f) / 4}, drawer.Strokes()[4].point,
               "quadratic at t = 0.5");
    // The weights at t = 0.1 are 0.81, 0.18 and 0.01. The start is (0, 0), so its term drops out
    // and the point is (2.003, 3.607).
    ExpectNear({0.18f * 10 + 0.01f * 20.3f, 0.18f * 20 + 0.01f * 0.7f}, drawer.Strokes()[0].point,
               "quadratic at t = 0.1");

    // The cubic starts where the quadratic ended.
    drawer.Clear();
    const Vector2 c1{30, 10}, c2{40, -10}, end2{50.1f, 3.3f};
    port.CurveTo(c1, c2, end2);
    ASSERT_EQ(10, drawer.Count("LineTo"));
    EXPECT_EQ(10u, drawer.Calls().size());
    EXPECT_EQ(end2.x, drawer.Strokes().back().point.x);
    EXPECT_EQ(end2.y, drawer.Strokes().back().point.y);
    // At t = 0.5 the cubic's weights are 1, 3, 3 and 1 eighths. With the earlier end (20.3, 0.7)
    // as its start, this gives (280.4 / 8, 4 / 8) = (35.05, 0.5).
    ExpectNear({(end.x + 3 * c1.x + 3 * c2.x + end2.x) / 8, (end.y + 3 * c1.y + 3 * c2.y + end2.y) / 8},
               drawer.Strokes()[4].point, "cubic at t = 0.5");

    // And a line after the curve starts at its end (the current point follows).
    drawer.Clear();
    // Control and end are both end2, so the pieces collapse onto that point only if the curve also
    // starts there. A stale start would weigh 0.81 in the first piece and pull it away.
    port.QuadTo(end2, end2);
    for (const auto& stroke : drawer.Strokes())
        ExpectNear(end2, stroke.point, "degenerate curve from the end point");
}

TEST_F(ViewDrawingPort, RedirectedHandlesDrawTheMarkerOfTheirKind) {
    struct Case {
        int16_t kind;
        std::vector<std::string> calls;
    };
    auto marker = [](uint32_t mask) {
        char text[40];
        // The text must match the recorder's format character for character. The # flag puts 0x
        // before a mask that is not 0.
        std::snprintf(text, sizeof text, "DrawMarker %#x", mask);
        return std::vector<std::string>{"MoveTo 3 -4", text};
    };
    // Kinds outside 0 to 5 must draw nothing, not even the move to the handle's place.
    const Case cases[] = {
        {0, marker(kMarkerFilledSquare)},
        {1, marker(kMarkerHollowSquare)},
        {2, marker(kMarkerSmallDisc)},
        {3, marker(kMarkerFilledDisc)},
        {4, marker(kMarkerRing)},
        {5, marker(kMarkerCross)},
        {6, {}},
        {-1, {}},
    };
    TViewDrawingPort port(100, &target);
    port.SetRedirect(&drawer);
    for (const Case& c : cases) {
        // The cases share one port and drawer, so the record is emptied before each handle.
        drawer.Clear();
        port.DrawHandle({3, -4}, c.kind);
        EXPECT_EQ(c.calls, drawer.Calls()) << "kind " << c.kind;
    }
}

} // namespace TViewDrawingPortTestFile
