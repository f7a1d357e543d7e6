/*
 * Checks planes kept as a unit normal and an offset d, where a point p lies on the plane if normal
 * · p + d is 0. Each test sets a plane and compares signed distances, projections or line
 * intersections with values worked out by hand.
 */
#include "foundation/Plane.h"

#include "foundation/tests/support/ExpectNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PlaneTestFile {

namespace {

constexpr float kTolerance = kGeometryTolerance;


Plane3 MakePlane(Vector3 normal, float d) {
    Plane3 plane;
    plane.Set(normal, d);
    return plane;
}

TEST(Plane3, SetStoresUnitNormalAndOffset) {
    // The normal is scaled to length 1 but d is stored as given, so d must already fit the unit
    // normal.
    const Plane3 plane = MakePlane({0, 0, 2}, -4); // z = 4
    EXPECT_EQ(plane.normal, (Vector3{0, 0, 1}));
    EXPECT_EQ(plane.d, -4);
}

TEST(Plane3, DistanceProjectAndPassThrough) {
    Plane3 plane = MakePlane({0, 0, 2}, -4);
    EXPECT_EQ(plane.Distance({1, 1, 6}), 2);
    EXPECT_EQ(plane.Distance({1, 1, 1}), -3);
    EXPECT_EQ(plane.Project({1, 1, 6}), (Vector3{1, 1, 4}));
    // Moves the plane without turning it: d becomes -(0 * 5 + 0 * 5 + 1 * 10) = -10.
    plane.PassThrough({5, 5, 10});
    EXPECT_EQ(plane.d, -10);
    EXPECT_EQ(plane.Distance({0, 0, 10}), 0);

    // The unit normal is (0.707, 0.707, 0), so d is -1.414. The point (2, 2, 7) then lies 2.828 -
    // 1.414 = 1.414 in front.
    const Plane3 slanted = MakePlane({1, 1, 0}, -std::sqrt(2.0f)); // x + y = 2
    EXPECT_NEAR(slanted.Distance({2, 2, 7}), std::sqrt(2.0f), kTolerance);
    ExpectNear({1, 1, 7}, slanted.Project({2, 2, 7}));
}

TEST(Plane3, IntersectLineAnswersWhetherMeetingPointLiesAhead) {
    const Plane3 floor = MakePlane({0, 0, 1}, -4);                 // z = 4
    const Plane3 slanted = MakePlane({1, 1, 0}, -std::sqrt(2.0f)); // x + y = 2
    struct Case {
        const char* name;
        const Plane3& plane;
        Vector3 point, direction, meeting;
        bool ahead;
    };
    // A meeting point behind the start is still computed, though the answer is false. A parallel
    // or nearly parallel line gives back its starting point.
    const Case kCases[] = {
        {"towards the plane", floor, {1, 2, 0}, {0, 0, 1}, {1, 2, 4}, true},
        {"away from the plane", floor, {1, 2, 0}, {0, 0, -1}, {1, 2, 4}, false},
        {"oblique, unnormalised direction", floor, {0, 0, 0}, {2, 0, 4}, {2, 0, 4}, true},
        {"starting on the plane", floor, {3, 3, 4}, {0, 1, -1}, {3, 3, 4}, true},
        {"parallel", floor, {1, 2, 0}, {1, 0, 0}, {1, 2, 0}, false},
        {"within 2^-14 of parallel", floor, {1, 2, 0}, {1, 0, 0.00006f}, {1, 2, 0}, false},
        {"slanted plane", slanted, {0, 0, 5}, {1, 0, 0}, {2, 0, 5}, true},
        {"slanted plane behind", slanted, {3, 3, 5}, {1, 1, 0}, {1, 1, 5}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Vector3 result{99, 99, 99};
        EXPECT_EQ(c.plane.IntersectLine(c.point, c.direction, result), c.ahead);
        ExpectNear(c.meeting, result);
    }
}

} // namespace

}  // namespace PlaneTestFile
