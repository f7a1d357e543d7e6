// Tests of the direction rescaling.
#include "shapes2d/KeyholeOutlines.h"

#include "ShapeTestPaths.h"
#include "draw2d/TDrawFillMode.h"
#include "shapes2d/TShape2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace KeyholeOutlinesTestFile {

// Checks vector rescaling, corner visibility and the merging of holes into their outlines, on
// figures small enough to work out by hand. The keyhole tests build a group of squares, let
// `BuildKeyholes` append new paths to a `TOutput`, and then compare segment counts, signed areas
// and bridges. A hole merged into an outline adds its own four segments and two for the bridge,
// there and back. The group and the output own separate paths, and each deletes its own.
TEST(ScaleVectorToUnitRange, HalvesOrDoublesIntoRange) {
    struct Case {
        Vector3 in, out;
    };
    const Case kCases[] = {
        {{3, -1, 0}, {0.75f, -0.25f, 0}},
        {{0.01f, 0, 0}, {0.01f * 32, 0, 0}},
        {{0.5f, 0.1f, 0}, {0.5f, 0.1f, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{-1000, 250, 2}, {-0.9765625f, 0.244140625f, 0.001953125f}},
    };
    for (const Case& c : kCases) {
        Vector3 v = c.in;
        ScaleVectorToUnitRange(v);
        EXPECT_EQ(c.out, v) << c.in;
    }
}

namespace {

/// A compound group (type 1) of the given paths (now owned by the group).
std::unique_ptr<TShapeGroup> MakeCompound(std::initializer_list<TShape2D*> paths, int32_t type = kDrawCompoundPath) {
    // The group deletes the paths, so tests may keep plain pointers to them only while it lives.
    auto group = std::make_unique<TShapeGroup>();
    TDrawFillMode mode;
    mode.type = type;
    group->SetFillMode(mode);
    for (TShape2D* path : paths) group->AddChild(path);
    return group;
}

/// Owns the paths `BuildKeyholes` appends.
struct TOutput {
    TPointerList list;
    ~TOutput() {
        // The list is 1-based and does not delete what it points to, so the paths are freed here.
        for (int32_t i = 1; i <= list.Count(); ++i) delete static_cast<TShape2D*>(list.At(i));
    }
    // The cast is unchecked: `i` must lie in 1 to the count and the entry must be a path.
    TPathShape& Path(int32_t i) const { return *static_cast<TPathShape*>(list.At(i)); }
};

/// The signed area of the polygon of the segments' start points (positive counter-clockwise).
float SignedArea(const TPathShape& path) {
    double sum = 0;
    for (int32_t i = 1; i <= path.CountSegments(); ++i) {
        const TSegment& s = *path.GetSegment(i);
        // For the square from (0,0) to (100,100) the terms are 0, 10000, 10000 and 0, and half
        // their sum is 10000. A bridge walked both ways adds two opposite terms, so it leaves the
        // area unchanged.
        sum += double(s.GetStart()->x) * s.GetEnd()->y - double(s.GetEnd()->x) * s.GetStart()->y;
    }
    return float(sum / 2);
}

/// Closed, every segment starting on the record its predecessor ends on.
void ExpectClosedChain(const TPathShape& path) {
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(path.IsClosed());
    const int32_t count = path.CountSegments();
    // Compares the point records themselves, not their positions, so two separate points at one
    // place fail. Segment 1 is checked against the last one.
    for (int32_t i = 1; i <= count; ++i)
        EXPECT_EQ(path.GetSegment(i == 1 ? count : i - 1)->GetEnd(), path.GetSegment(i)->GetStart()) << i;
}

/// The segments running straight from `from` to `to`.
int CountSegmentsBetween(const TPathShape& path, Vector2 from, Vector2 to) {
    int found = 0;
    for (int32_t i = 1; i <= path.CountSegments(); ++i) {
        const TSegment& s = *path.GetSegment(i);
        // Direction counts, so the way back along a bridge has to be asked for separately.
        if (s.GetStart()->Position() == from && s.GetEnd()->Position() == to && s.IsStraight()) ++found;
    }
    return found;
}

} // namespace

TEST(IsVisibleFromCorner, ConvexCornersSeeBetweenTheirSidesOthersOutsideThem) {
    // The counter-clockwise square (0,0) (100,0) (100,100) (0,100): its corner at (0,0).
    std::unique_ptr<TPathShape> square(NewSquare(0, 0, 100, 100));
    // Segment 4 ends at the corner (0,0) and segment 1 leaves it.
    const TSegment& incoming = *square->GetSegment(4);
    const TSegment& outgoing = *square->GetSegment(1);
    struct Case {
        Vector2 target;
        bool visibleFromConvex, visibleFromReflex;
    };
    // The last target lies on the outgoing side itself and is seen from neither corner. For the
    // others the two answers are opposite.
    const Case kCases[] = {{{10, 10}, true, false},  {{-10, -10}, false, true}, {{-10, 10}, false, true},
                           {{10, -10}, false, true}, {{50, 0}, false, false}};
    std::unique_ptr<TPathShape> reflex(NewSquare(0, 0, 100, 100, true));
    for (const Case& c : kCases) {
        TControlPoint target;
        target.Set(c.target);
        EXPECT_EQ(c.visibleFromConvex, IsVisibleFromCorner(incoming, outgoing, *square->GetPoint(1), target))
            << c.target;
        // The same corner walked clockwise keeps its material outside.
        EXPECT_EQ(c.visibleFromReflex,
                  IsVisibleFromCorner(*reflex->GetSegment(4), *reflex->GetSegment(1), *reflex->GetPoint(1), target))
            << c.target;
    }
}

TEST(TShapeGroupKeyholes, ARingBecomesOnePathWithTwoCoincidentBridges) {
    std::unique_ptr<TShapeGroup> group = MakeCompound({NewSquare(0, 0, 100, 100), NewSquare(40, 40, 60, 60)});
    TShape2D* outer = group->GetChild(1);
    TShape2D* inner = group->GetChild(2);
    TOutput output;
    group->BuildKeyholes(&output.list, false);

    ASSERT_EQ(1, output.list.Count());
    const TPathShape& path = output.Path(1);
    // Four outer segments, four of the hole and two for the bridge.
    ASSERT_EQ(10, path.CountSegments());
    ExpectClosedChain(path);
    EXPECT_FLOAT_EQ(10000 - 400, SignedArea(path));
    int bridges = 0;
    for (int32_t i = 1; i <= 10; ++i) {
        const TSegment& s = *path.GetSegment(i);
        const Vector2 a = s.GetStart()->Position(), b = s.GetEnd()->Position();
        // Tells the two squares apart by coordinates: outer corners have an x or y of 0 or 100,
        // hole corners lie within 40 to 60. The loop thus picks the bridge towards the hole, and
        // its return is looked up from there.
        const bool fromOuter = a.x == 0 || a.x == 100 || a.y == 0 || a.y == 100;
        const bool toInner = b.x >= 40 && b.x <= 60 && b.y >= 40 && b.y <= 60;
        if (!fromOuter || !toInner) continue;
        ++bridges;
        EXPECT_EQ(1, CountSegmentsBetween(path, b, a)) << a << " " << b;
    }
    EXPECT_EQ(1, bridges);

    // The group keeps its two paths, re-oriented only; the output is new.
    ASSERT_EQ(2, group->CountChildren());
    EXPECT_EQ(outer, group->GetChild(1));
    EXPECT_EQ(inner, group->GetChild(2));
    EXPECT_EQ(4, outer->CountSegments());
    EXPECT_EQ(4, inner->CountSegments());
    EXPECT_NE(outer, &output.Path(1));
    // With no parent, the path belongs to the output list alone; if a group held it too, it would
    // be deleted twice.
    EXPECT_EQ(nullptr, output.Path(1).GetParent());
    // The hole was built counter-clockwise with area 400; the minus sign shows that it was turned
    // around in place.
    EXPECT_EQ(-400, SignedArea(*static_cast<TPathShape*>(inner)));
}

// The farther hole is listed first, so the order of the children cannot account for the result.
TEST(TShapeGroupKeyholes, TheNearerHoleIsMergedFirstAndTheOtherMayBridgeToIt) {
    // Hole A is 20 from the corner (0,0); hole B is 80 from any corner but 20 from A.
    std::unique_ptr<TShapeGroup> group = MakeCompound(
        {NewSquare(0, 0, 100, 200), NewSquare(10, 70, 50, 110), NewSquare(10, 10, 50, 50)});
    TOutput output;
    group->BuildKeyholes(&output.list, false);

    ASSERT_EQ(1, output.list.Count());
    const TPathShape& path = output.Path(1);
    ASSERT_EQ(4 + 6 + 6, path.CountSegments());
    ExpectClosedChain(path);
    // 20000 less two holes of 40 by 40 leaves 16800.
    EXPECT_FLOAT_EQ(20000 - 1600 - 1600, SignedArea(path));
    EXPECT_EQ(1, CountSegmentsBetween(path, {0, 0}, {10, 10}));
    // Hole B hangs on hole A's corner (10,50), which by then is part of the merged path.
    EXPECT_EQ(1, CountSegmentsBetween(path, {10, 50}, {10, 70}));
    EXPECT_EQ(1, CountSegmentsBetween(path, {10, 70}, {10, 50}));
}

TEST(TShapeGroupKeyholes, OutlinesIslandsOpenPathsAndGroupTypesGiveTheirPaths) {
    auto openPath = [] {
        auto* path = new TPathShape;
        path->BeginAt({30, 30});
        path->LineTo({35, 35});
        // The ends (30,30) and (35,35) differ, so the path stays open.
        path->CloseIfEndsMeet();
        return path;
    };
    struct Case {
        const char* what;
        std::unique_ptr<TShapeGroup> group;
        std::vector<int32_t> segments;
    };
    // The expected counts are in ascending order, to match the sorted results. The island case
    // gives 4 for the island alone and 4 + 4 + 2 = 10 for the outline with its hole. The open path
    // yields no output and does not keep the hole from being merged.
    Case cases[] = {
        {"two outlines with a hole each",
         MakeCompound({NewSquare(0, 0, 100, 100), NewSquare(40, 40, 60, 60), NewSquare(200, 0, 300, 100),
                       NewSquare(240, 40, 260, 60)}),
         {10, 10}},
        {"an island inside a hole",
         MakeCompound({NewSquare(0, 0, 100, 100), NewSquare(20, 20, 80, 80), NewSquare(40, 40, 60, 60)}),
         {4, 10}},
        {"an open path", MakeCompound({NewSquare(0, 0, 100, 100), openPath(), NewSquare(40, 40, 60, 60)}), {10}},
        {"a plain group", MakeCompound({NewSquare(0, 0, 100, 100), NewSquare(40, 40, 60, 60)}, kDrawPlainGroup), {}},
    };
    for (Case& c : cases) {
        TOutput output;
        c.group->BuildKeyholes(&output.list, false);
        std::vector<int32_t> segments;
        for (int32_t i = 1; i <= output.list.Count(); ++i) {
            segments.push_back(output.Path(i).CountSegments());
            // Names the case when the chain helper fails, as its own message holds just a segment
            // index.
            SCOPED_TRACE(c.what);
            ExpectClosedChain(output.Path(i));
            // Islands too must come out counter-clockwise.
            EXPECT_GT(SignedArea(output.Path(i)), 0) << c.what;
        }
        // Makes the comparison independent of the order in which the paths were appended.
        std::sort(segments.begin(), segments.end());
        EXPECT_EQ(c.segments, segments) << c.what;
    }
    // Without an output list nothing happens.
    std::unique_ptr<TShapeGroup> group = MakeCompound({NewSquare(0, 0, 100, 100), NewSquare(40, 40, 60, 60)});
    group->BuildKeyholes(nullptr, false);
    // Still positive, so the hole was not even turned around, unlike in a run with a list.
    EXPECT_EQ(400, SignedArea(*group->GetNthPath(2)));
}

}  // namespace KeyholeOutlinesTestFile
