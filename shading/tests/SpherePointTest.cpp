// Tests of the trackball sphere's point under a view-plane point.
#include "shading/SpherePoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace SpherePointTestFile {

namespace {

TEST(SpherePointFromView, AnswersTheUnitDirectionOfTheSpherePointOrOfTheRimOutside) {
    struct Case {
        const char* name;
        Vector2 centre, point;
        float radius;
        Vector3 expected;
    };
    // A point outside is scaled to unit length in the plane: (3, 3) has two equal parts, each
    // sqrt(0.5).
    const float h = std::sqrt(0.5f);
    // An offset of 1 at radius 2 gives x = 0.5 and z = sqrt(1 - 0.25), about 0.866. The zero
    // radius row also guards against dividing zero by zero, since a NaN fails EXPECT_NEAR.
    const Case cases[] = {
        {"the centre looks at the viewer", {5, 5}, {5, 5}, 2, {0, 0, 1}},
        {"half way out on x", {0, 0}, {1, 0}, 2, {0.5f, 0, std::sqrt(3.0f) / 2}},
        {"on the rim", {1, 1}, {1, 3}, 2, {0, 1, 0}},
        {"outside the sphere: z is 0", {0, 0}, {3, 3}, 2, {h, h, 0}},
        {"a zero sphere at its own centre", {0, 0}, {0, 0}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 d = SpherePointFromView(c.centre, c.point, c.radius);
        EXPECT_NEAR(c.expected.x, d.x, 1e-6f) << c.name;
        EXPECT_NEAR(c.expected.y, d.y, 1e-6f) << c.name;
        EXPECT_NEAR(c.expected.z, d.z, 1e-6f) << c.name;
    }
}

} // namespace

} // namespace SpherePointTestFile
