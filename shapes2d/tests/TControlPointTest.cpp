// Tests of control point records: nearness, interpolation, transforming and handle positions.
#include "shapes2d/TControlPoint.h"

#include "ShapeTestMapper.h"
#include "draw2d/TDrawTransform.h"

#include <gtest/gtest.h>

#include <memory>

namespace TControlPointTestFile {

namespace {

// ApplyMapper comes last because it works from the coordinates and the link set before it.
TControlPoint PointAt(float x, float y, float link = 0) {
    TControlPoint point;
    point.SetXY(x, y);
    point.link = link;
    point.ApplyMapper();
    return point;
}

} // namespace

TEST(TControlPoint, IsNearBelowTwoToTheMinusFourteenOnEveryCoordinate) {
    struct Case {
        TControlPoint b;
        bool near;
    };
    // 2^-14 is about 0.000061, so 0.00006 lies just within the limit and 0.0001 outside. The
    // negative values show that the size of the difference counts, and the last case that the link
    // is compared too.
    const Case kCases[] = {
        {PointAt(0.00006f, 0), true},  {PointAt(0.0001f, 0), false},    {PointAt(0, -0.00006f), true},
        {PointAt(0, -0.0001f), false}, {PointAt(0, 0, 0.0001f), false},
    };
    const TControlPoint origin = PointAt(0, 0);
    for (const Case& c : kCases) {
        EXPECT_EQ(c.near, TControlPoint::IsNear(origin, c.b)) << c.b.x << ", " << c.b.y << ", " << c.b.link;
        EXPECT_EQ(c.near, TControlPoint::IsNear(c.b, origin));
    }
}

TEST(TControlPoint, InterpolateKeepsTheFirstPointsFlagsAndNeverMaps) {
    CountingMapper mapper;
    TControlPoint a = PointAt(1, 3, 0);
    a.selected = 1;
    a.SetMapper(&mapper, true);
    const TControlPoint b = PointAt(3, 7, 2);
    // Clears whatever calls the setup made, so that the final check counts those of Interpolate
    // alone.
    mapper.calls = 0;
    struct Case {
        float t;
        Vector3 expected;
    };
    // All three values are blended: at t = 0.25, x is 1 + 0.25 * 2 = 1.5, y is 3 + 0.25 * 4 = 4
    // and the link is 0.25 * 2 = 0.5.
    const Case kCases[] = {{0.5f, {2, 5, 1}}, {0.25f, {1.5f, 4, 0.5f}}};
    for (const Case& c : kCases) {
        // Interpolate answers a new point that the caller must delete; its mapper is the same
        // object as the first point's, not a copy.
        std::unique_ptr<TControlPoint> m(TControlPoint::Interpolate(a, c.t, b));
        EXPECT_EQ(c.expected, (Vector3{m->x, m->y, m->link})) << "t " << c.t;
        EXPECT_EQ(1, m->selected);
        EXPECT_EQ(&mapper, m->mapper);
    }
    EXPECT_EQ(0, mapper.calls);
}

TEST(TControlPoint, TransformByMovesTheOwnPositionAndKeepsTheLink) {
    CountingMapper mapper;
    TControlPoint point = PointAt(1, 2, 0.5f);
    point.SetMapper(&mapper, false);
    TDrawTransform translation;
    translation.SetOffset({5, 0});
    point.TransformBy(translation, true);
    EXPECT_EQ((Vector2{6, 2}), point.Position());
    EXPECT_EQ(0.5f, point.link);
    // A count of one also shows that SetMapper with false did not map.
    EXPECT_EQ(1, mapper.calls);
    EXPECT_EQ(0, mapper.lastFlag);
    // The mapper sees the moved position: 2 * 6 + 0.5 = 12.5 and 2 * 2 = 4.
    EXPECT_EQ((Vector2{12.5f, 4}), (Vector2{point.mappedX, point.mappedY}));
    point.TransformBy(translation, false);
    EXPECT_EQ((Vector2{11, 2}), point.Position());
    EXPECT_EQ(1, mapper.calls) << "no remap asked";
    EXPECT_EQ(12.5f, point.mappedX) << "mapped position left as it was";
}

TEST(TControlPoint, HandleDrawPositionPrefersTheGivenMapper) {
    CountingMapper mapper;
    TControlPoint point = PointAt(1, 2, 1);
    // These values cannot come from mapping (1, 2, 1), which gives (3, 4), so each result tells
    // which source was used.
    point.mappedX = 7;
    point.mappedY = 8;
    EXPECT_EQ((Vector2{7, 8}), HandleDrawPosition(point, nullptr));
    EXPECT_EQ((Vector2{3, 4}), HandleDrawPosition(point, &mapper));
    EXPECT_EQ(1, mapper.calls);
}

}  // namespace TControlPointTestFile
