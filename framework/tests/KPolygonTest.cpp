/*
 * Builds polygons point by point and checks that the point list and the bounding rectangle stay in
 * step as points are added, moved, copied and freed. MoveTo starts a new outline and LineTo
 * extends it, up to the room the polygon has. Points are flat h, v pairs while bounds are top,
 * left, bottom, right, so the point 10, 20 gives bounds that start 20, 10.
 */
#include "framework/KPolygon.h"

#include <gtest/gtest.h>

#include <vector>

namespace KPolygonTestFile {

namespace {

std::vector<int32_t> PointsOf(const KPolygon& polygon) {
    // The point array is null after Free, so null becomes an empty vector. Each point takes two
    // integers.
    const int32_t* p = polygon.GetPoints();
    return p ? std::vector<int32_t>(p, p + 2 * polygon.CountPoints()) : std::vector<int32_t>{};
}

} // namespace

TEST(KPolygon, MoveToRestartsAndLineToAppendsAndGrowsTheBounds) {
    KPolygon polygon;
    EXPECT_EQ(0, polygon.CountPoints());
    polygon.MoveTo(10, 20);
    EXPECT_EQ(1, polygon.CountPoints());
    EXPECT_EQ((Rect16{20, 10, 20, 10}), polygon.GetBounds());
    polygon.LineTo(-5, 30);
    polygon.LineTo(40, 25);
    EXPECT_EQ(3, polygon.CountPoints());
    EXPECT_EQ((std::vector<int32_t>{10, 20, -5, 30, 40, 25}), PointsOf(polygon));
    EXPECT_EQ((Rect16{20, -5, 30, 40}), polygon.GetBounds());
    polygon.MoveTo(1, 2);
    EXPECT_EQ((std::vector<int32_t>{1, 2}), PointsOf(polygon));
    EXPECT_EQ((Rect16{2, 1, 2, 1}), polygon.GetBounds());
}

TEST(KPolygon, LineToOnAFullBufferChangesNothing) {
    KPolygon polygon;
    polygon.InitWithCapacity(2);
    polygon.MoveTo(0, 0);
    polygon.LineTo(5, 5);
    // The refused point must not widen the bounds either, or they would become -100, 0, 5, 100.
    polygon.LineTo(100, -100);
    EXPECT_EQ(2, polygon.CountPoints());
    EXPECT_EQ((std::vector<int32_t>{0, 0, 5, 5}), PointsOf(polygon));
    EXPECT_EQ((Rect16{0, 0, 5, 5}), polygon.GetBounds());

    KPolygon large;
    large.MoveTo(0, 0);
    // With the first point this offers ten more than the default capacity.
    for (int i = 1; i < KPolygon::kDefaultCapacity + 10; ++i) large.LineTo(i, i);
    EXPECT_EQ(KPolygon::kDefaultCapacity, large.CountPoints());
}

TEST(KPolygon, OffsetMovesPointsAndBoundsTogether) {
    KPolygon polygon;
    polygon.MoveTo(0, 0);
    polygon.LineTo(10, -4);
    polygon.LineTo(3, 7);
    polygon.Offset(5, -2);
    EXPECT_EQ((std::vector<int32_t>{5, -2, 15, -6, 8, 5}), PointsOf(polygon));
    const Rect16 bounds = polygon.GetBounds();
    // The bounds were -4, 0, 7, 10; adding -2 vertically and 5 horizontally gives -6, 5, 5, 15.
    EXPECT_EQ((Rect16{-6, 5, 5, 15}), bounds);
    const std::vector<int32_t> points = PointsOf(polygon);
    for (size_t i = 0; i < points.size(); i += 2) {
        EXPECT_TRUE(bounds.left <= points[i] && points[i] <= bounds.right);
        EXPECT_TRUE(bounds.top <= points[i + 1] && points[i + 1] <= bounds.bottom);
    }
}

TEST(KPolygon, CloneCopiesAndFreeEmpties) {
    KPolygon polygon;
    polygon.InitWithCapacity(3);
    polygon.MoveTo(1, 1);
    polygon.LineTo(2, 3);
    std::unique_ptr<KPolygon> clone = polygon.Clone();
    polygon.LineTo(9, 9);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 2, 3}), PointsOf(*clone));
    clone->LineTo(4, 4);
    clone->LineTo(5, 5); // the clone has the original's room: 3 points
    EXPECT_EQ((std::vector<int32_t>{1, 1, 2, 3, 4, 4}), PointsOf(*clone));

    polygon.Free();
    EXPECT_EQ(0, polygon.CountPoints());
    EXPECT_EQ(nullptr, polygon.GetPoints());
    // Free also gives up the room, so new points are refused until there is a buffer again.
    polygon.MoveTo(1, 1);
    polygon.LineTo(2, 2);
    EXPECT_EQ(0, polygon.CountPoints());
    EXPECT_EQ(0, polygon.Clone()->CountPoints());
}

}  // namespace KPolygonTestFile
