// Tests of 2D paths: building, closing, copying and reversing.
#include "shapes2d/TPathShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<Vector2> PointsOf(const TPathShape& path) {
    std::vector<Vector2> points;
    for (int32_t i = 1; i <= path.CountSegments(); ++i)
        points.push_back(path.GetSegment(i)->GetStart()->Position());
    if (!path.IsClosed() && path.CountSegments() > 0)
        points.push_back(path.GetSegment(path.CountSegments())->GetEnd()->Position());
    return points;
}

/// Move (0,0), line (10,0), line (10,10), and line (0,0) when `close`; then ended.
std::unique_ptr<TPathShape> MakeCorner(bool close) {
    auto path = std::make_unique<TPathShape>();
    path->BeginAt({0, 0});
    path->LineTo({10, 0});
    path->LineTo({10, 10});
    if (close) path->LineTo({0, 0});
    path->CloseIfEndsMeet();
    return path;
}

/// Every segment starts where the one before it ends (cyclically when closed).
void ExpectChained(const TPathShape& path) {
    const int32_t count = path.CountSegments();
    for (int32_t i = 2; i <= count; ++i)
        EXPECT_EQ(path.GetSegment(i - 1)->GetEnd(), path.GetSegment(i)->GetStart()) << i;
    if (path.IsClosed() && count > 0) {
        EXPECT_EQ(path.GetSegment(count)->GetEnd(), path.GetSegment(1)->GetStart());
    }
}

} // namespace

TEST(TPathShape, LineToOnAnEmptyPathGivesAZeroLengthSegment) {
    TPathShape path;
    path.LineTo({3, 4});
    ASSERT_EQ(1, path.CountSegments());
    EXPECT_EQ(2, path.CountPoints());
    EXPECT_EQ((Vector2{3, 4}), path.GetSegment(1)->GetStart()->Position());
    EXPECT_EQ((Vector2{3, 4}), path.GetSegment(1)->GetEnd()->Position());
}

TEST(TPathShape, EndingWhereItBeganClosesThePath) {
    const std::unique_ptr<TPathShape> path = MakeCorner(true);
    EXPECT_TRUE(path->IsClosed());
    EXPECT_EQ(3, path->CountSegments());
    EXPECT_EQ(3, path->CountPoints());
    ExpectChained(*path);
    EXPECT_EQ(nullptr, path->GetFirstEndHandle()) << "closed paths have no end handles";

    path->Clear();
    EXPECT_FALSE(path->IsClosed()) << "a cleared path holds nothing to close";
    EXPECT_EQ(0, path->CountSegments());
}

TEST(TPathShape, AnOpenPathMirrorsItsEndHandles) {
    const std::unique_ptr<TPathShape> path = MakeCorner(false);
    EXPECT_FALSE(path->IsClosed());
    EXPECT_EQ(3, path->CountPoints());
    ASSERT_NE(nullptr, path->GetFirstEndHandle());
    ASSERT_NE(nullptr, path->GetLastEndHandle());
    // Straight ends have their handles on their end points, so that what continues them
    // starts straight.
    EXPECT_EQ((Vector2{0, 0}), path->GetFirstEndHandle()->Position());
    EXPECT_EQ((Vector2{10, 10}), path->GetLastEndHandle()->Position());
}

TEST(TPathShape, ReverseRunsTheOtherWayAndTogglesTheFlag) {
    for (const bool close : {true, false}) {
        const std::unique_ptr<TPathShape> path = MakeCorner(close);
        std::vector<Vector2> points = PointsOf(*path);
        path->Reverse();
        EXPECT_TRUE(path->IsReversed());
        ExpectChained(*path);
        std::vector<Vector2> reversed = PointsOf(*path);
        if (close) {
            // A closed path keeps its first point: 0, 1, 2 becomes 0, 2, 1.
            EXPECT_EQ((std::vector<Vector2>{{0, 0}, {10, 10}, {10, 0}}), reversed);
        } else {
            EXPECT_EQ((std::vector<Vector2>(points.rbegin(), points.rend())), reversed);
            EXPECT_EQ(path->GetFirstPoint(), path->GetSegment(1)->GetStart());
        }
        path->Reverse();
        EXPECT_FALSE(path->IsReversed());
        EXPECT_EQ(points, PointsOf(*path));
    }
}

TEST(TPathShape, ReversingACubicSwapsItsHandles) {
    TPathShape path;
    path.BeginAt({0, 0});
    path.CurveTo({1, 2}, {3, 4}, {5, 0});
    path.LineTo({0, 0});
    path.CloseIfEndsMeet();
    path.Reverse();
    auto* cubic = dynamic_cast<TCubicSegment*>(path.GetSegment(2));
    ASSERT_NE(nullptr, cubic);
    EXPECT_EQ((Vector2{5, 0}), cubic->GetStart()->Position());
    EXPECT_EQ((Vector2{3, 4}), cubic->GetControl1()->Position());
    EXPECT_EQ((Vector2{1, 2}), cubic->GetControl2()->Position());
    EXPECT_EQ((Vector2{0, 0}), cubic->GetEnd()->Position());
}

TEST(TPathShape, CloneHasPointsOfItsOwnJoinedLikeTheOriginal) {
    for (const bool close : {true, false}) {
        const std::unique_ptr<TPathShape> path = MakeCorner(close);
        std::unique_ptr<TShape2D> copy(path->Clone());
        auto& clone = static_cast<TPathShape&>(*copy);
        EXPECT_EQ(path->IsClosed(), clone.IsClosed());
        EXPECT_EQ(PointsOf(*path), PointsOf(clone));
        ExpectChained(clone);
        for (int32_t i = 1; i <= clone.CountSegments(); ++i)
            EXPECT_NE(path->GetSegment(i)->GetStart(), clone.GetSegment(i)->GetStart());
        EXPECT_EQ(clone.GetFirstPoint(), clone.GetSegment(1)->GetStart());
    }
}

TEST(TPathShape, BoundsIncludeTheHandles) {
    TPathShape path;
    path.BeginAt({0, 0});
    path.CurveTo({2, 6}, {8, -3}, {10, 0});
    path.LineTo({0, 0});
    path.CloseIfEndsMeet();
    EXPECT_EQ((TShapeBounds{0, 10, -3, 6}), path.GetBounds());
    EXPECT_EQ(1, path.CountPaths());
}
