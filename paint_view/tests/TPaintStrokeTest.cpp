/*
 * Runs strokes built from a brush alone, with null for the other pointers, and checks which pixels
 * are stamped, how yields interleave with stamps, and who holds the points and the brush. A
 * recording subclass catches the stamps and yields made while the base class walks the points.
 */
#include "paint_view/TPaintStroke.h"

#include "foundation/Failure.h"
#include "paint_view/PaintBrushKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TPaintStrokeTestFile {

namespace {

/// A stroke that records where it stamps and when it yields, as "s(h,v)" and "y".
class TRecordingStroke final : public TPaintStroke {
public:
    explicit TRecordingStroke(const TPaintBrush& brush)
        : TPaintStroke(nullptr, &brush, nullptr, nullptr, false) {}

    // Records before passing the point on, so the s stands ahead of whatever the base's own
    // stamping adds to the events.
    void StampAt(Point16 point) override {
        stamps.push_back(point);
        events += "s";
        TPaintStroke::StampAt(point);
    }
    std::vector<Point16> stamps;
    std::string events;

protected:
    void YieldAfterStamp() override { events += "y"; }
};

std::unique_ptr<StrokePoints> Points(std::initializer_list<Point16> points) {
    return std::make_unique<StrokePoints>(points);
}

TEST(TPaintStroke, StampsAlongTheSegmentsEverySpacing) {
    struct Case {
        const char* name;
        float size, advance;
        std::initializer_list<Point16> points;
        std::vector<Point16> stamps;
    };
    const float kDefault = 1.0f / 16384.0f;
    // Spacing is size times advance: 10 at 0.5 gives 5 pixels, so points at 0, 10 and 13 stamp at
    // 5 and 10, and the last 3 pixels give none. The default advance comes to far less than a
    // pixel, and stamps then fall one pixel apart. In the slanted case x gains half a pixel a step
    // and the half is dropped, so 1.5 stamps at 1.
    const Case kCases[] = {
        {"two identical points", 10, kDefault, {{5, 5}, {5, 5}}, {{5, 5}}},
        {"one point", 10, kDefault, {{7, 3}}, {{7, 3}}},
        {"10 pixels at the default advance",
         10,
         kDefault,
         {{0, 0}, {10, 0}},
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}}},
        {"shorter than one spacing", 10, 0.5f, {{0, 0}, {4, 0}}, {}},
        {"two spacings", 10, 0.5f, {{0, 0}, {10, 0}, {13, 0}}, {{5, 0}, {10, 0}}},
        {"along the longer axis",
         1,
         kDefault,
         {{0, 0}, {3, -6}},
         {{0, -1}, {1, -2}, {1, -3}, {2, -4}, {2, -5}, {3, -6}}},
    };
    for (const Case& c : kCases) {
        TSurfacePaintBrush brush;
        brush.SetBrushSize(c.size);
        brush.SetAdvance(c.advance);
        TRecordingStroke stroke(brush);
        stroke.StampPoints(Points(c.points));
        EXPECT_EQ(c.stamps, stroke.stamps) << c.name;
    }
}

TEST(TPaintStroke, YieldsAfterEveryStamp) {
    TSurfacePaintBrush brush;
    TRecordingStroke stroke(brush);
    // Three stamps come from the first segment and a fourth from the repeated end point.
    stroke.StampPoints(Points({{0, 0}, {3, 0}, {3, 0}}));
    EXPECT_EQ("sysysysy", stroke.events);
}

TEST(TPaintStroke, PointsGrowTheBoundsUntilDetached) {
    TSurfacePaintBrush brush;
    TRecordingStroke stroke(brush);
    EXPECT_EQ(0, stroke.Extent());
    EXPECT_EQ(nullptr, stroke.DetachPoints());
    stroke.AddPoint({10, 20});
    stroke.AddPoint({14, 5});
    stroke.AddPoint({12, 8});
    // Top, left, bottom, right: v runs from 5 to 20 and h from 10 to 14. The extent is the longer
    // side, 15 rather than 4.
    EXPECT_EQ((Rect16{5, 10, 20, 14}), stroke.GetBounds());
    EXPECT_EQ(15, stroke.Extent());
    const auto points = stroke.DetachPoints();
    ASSERT_NE(nullptr, points);
    EXPECT_EQ((StrokePoints{{10, 20}, {14, 5}, {12, 8}}), *points);
    EXPECT_EQ(0, stroke.Extent());
    EXPECT_EQ(nullptr, stroke.DetachPoints()) << "the points went to the caller";
}

TEST(TPaintStroke, TheStrokesBrushIsAClone) {
    TSoftPaintBrush brush;
    brush.SetBrushSize(24);
    TRecordingStroke stroke(brush);
    EXPECT_NE(&brush, &stroke.GetBrush());
    EXPECT_EQ('brgs', stroke.GetBrush().GetKind());
    EXPECT_EQ(24, stroke.GetBrush().GetSize());
}

TEST(TPaintStroke, AStrokeWithoutABrushFails) {
    int16_t number = 0;
    TFailureFrame frame;
    try {
        TPaintStroke stroke(nullptr, nullptr, nullptr, nullptr, false);
        // Reached when the constructor returns without failing; number then stays 0 and the check
        // below catches it.
        frame.Remove();
    } catch (const TFailure& failure) {
        number = failure.Number();
    }
    EXPECT_EQ(-5, number);
}

} // namespace

} // namespace TPaintStrokeTestFile
