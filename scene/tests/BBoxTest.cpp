/*
 * Checks the two- and three-dimensional boxes, the split of an affine transform into a uniform
 * scale and a rest, and the building of two axes perpendicular to a vector. The box tests rest on
 * one convention: an empty box has its minimum above its maximum, so growing it needs no separate
 * flag. Many tests run a table of cases and print the case on failure. Results are compared
 * exactly where the numbers have exact float values, and within a tolerance where a scale has been
 * divided out.
 */
#include "interfaces/BBox.h"

#include "foundation/tests/support/ExpectNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace BBoxTestFile {

namespace {

BBox3 Box(Vector3 minimum, Vector3 maximum) {
    BBox3 box;
    box.Set(minimum, maximum);
    return box;
}

// The rows are stored one after another, so r1.x becomes element 3 of the matrix; the translation
// is kept apart.
AffineMatrix Affine(Vector3 r0, Vector3 r1, Vector3 r2, Vector3 t) {
    return AffineMatrix{Matrix3{{r0.x, r0.y, r0.z, r1.x, r1.y, r1.z, r2.x, r2.y, r2.z}}, t};
}

// With the ends this way round, a first point replaces both: for x = 1 the smaller of 32767 and 1
// is 1, and the larger of -32767 and 1 is 1. This works for coordinates within these limits.
constexpr Vector3 kEmptyMinimum{32767, 32767, 32767};
constexpr Vector3 kEmptyMaximum{-32767, -32767, -32767};

} // namespace

TEST(BBox3, EmptyBoxHoldsTheLimitsAndIsTheDefault) {
    BBox3 box = Box({1, 2, 3}, {4, 5, 6});
    box.SetEmpty();
    EXPECT_EQ(box.minimum, kEmptyMinimum);
    EXPECT_EQ(box.maximum, kEmptyMaximum);
    EXPECT_EQ(box, BBox3{});
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_TRUE(box.IsDegenerate());

    BBox2 flat;
    flat.Set({1, 2}, {3, 4});
    flat.SetEmpty();
    EXPECT_EQ(flat.minimum, (Vector2{32767, 32767}));
    EXPECT_EQ(flat.maximum, (Vector2{-32767, -32767}));
    EXPECT_TRUE(flat.IsEmpty());
}

TEST(BBox3, AddingPointsGrowsFromTheEmptyBox) {
    BBox3 box;
    box.AddPoint({1, 2, 3});
    EXPECT_EQ(box, Box({1, 2, 3}, {1, 2, 3}));
    // One point: maximum equals minimum, which counts as empty and as degenerate.
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_TRUE(box.IsDegenerate());

    // The points now have x values 1, -1, 0, y values 2, 5, 0 and z values 3, 3, 7. Each axis
    // takes its own smallest and largest, so no single point need be a corner of the box.
    box.AddPoint({-1, 5, 3});
    box.AddPoint({0, 0, 7});
    EXPECT_EQ(box, Box({-1, 0, 3}, {1, 5, 7}));
    EXPECT_FALSE(box.IsEmpty());
    EXPECT_FALSE(box.IsDegenerate());
}

TEST(BBox3, EmptyAndDegenerateByAxis) {
    struct Case {
        BBox3 box;
        bool empty, degenerate;
    };
    // A box is empty when the maximum does not exceed the minimum on all three axes, and
    // degenerate when that holds on at least one. So an empty box is also degenerate, but a flat
    // one is not empty.
    const Case kCases[] = {
        {Box({0, 0, 0}, {1, 1, 1}), false, false},
        {Box({0, 0, 0}, {1, 1, 0}), false, true}, // flat in z
        {Box({0, 0, 0}, {0, 1, 1}), false, true}, // flat in x
        {Box({0, 2, 0}, {1, 1, 1}), false, true}, // inverted in y
        {Box({1, 1, 1}, {1, 1, 1}), true, true},  // a point
        {Box({2, 2, 2}, {1, 1, 1}), true, true},  // inverted on every axis
        {BBox3{}, true, true},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.box.IsEmpty(), c.empty) << c.box;
        EXPECT_EQ(c.box.IsDegenerate(), c.degenerate) << c.box;
    }
}

TEST(BBox3, CentreSizeAndLargestExtent) {
    const BBox3 box = Box({0, 0, 0}, {1, 5, 2});
    EXPECT_EQ(box.GetMaxExtent(), 5);
    EXPECT_EQ(box.GetCenter(), (Vector3{0.5f, 2.5f, 1}));
    EXPECT_EQ(box.GetSize(), (Vector3{1, 5, 2}));
    // The extent is maximum minus minimum, here 0 - (-4) = 4, so negative coordinates count by
    // their distance.
    EXPECT_EQ(Box({-4, 0, 0}, {0, 1, 2}).GetMaxExtent(), 4); // largest on x
    EXPECT_EQ(Box({0, 0, -9}, {1, 1, 0}).GetMaxExtent(), 9); // largest on z

    BBox3 symmetric;
    // The argument is half the size: 1 on x gives the range -1 to 1, with the centre at the
    // origin.
    symmetric.SetSymmetric({1, 2, 3});
    EXPECT_EQ(symmetric, Box({-1, -2, -3}, {1, 2, 3}));
    EXPECT_EQ(symmetric.GetCenter(), Vector3{});

    BBox2 flat;
    flat.Set({-2, 1}, {4, 2});
    EXPECT_EQ(flat.GetCenter(), (Vector2{1, 1.5f}));
    EXPECT_EQ(flat.GetSize(), (Vector2{6, 1}));
    EXPECT_EQ(flat.GetMaxExtent(), 6);
}

TEST(BBox2, AddPointAndEmptiness) {
    BBox2 box;
    box.AddPoint({3, -1});
    EXPECT_TRUE(box.IsEmpty()); // a single point
    // The second point lowers the minimum on x from 3 to 1 and raises the maximum on y from -1 to
    // 2, so both axes now have an extent.
    box.AddPoint({1, 2});
    EXPECT_EQ(box.minimum, (Vector2{1, -1}));
    EXPECT_EQ(box.maximum, (Vector2{3, 2}));
    EXPECT_FALSE(box.IsEmpty());
    box.Set({0, 0}, {1, 0}); // flat in y only: not empty
    EXPECT_FALSE(box.IsEmpty());
}

TEST(BBox3, IncludeTakesTheUnion) {
    struct Case {
        const char* name;
        BBox3 a, b, result;
    };
    // Each axis takes the smaller minimum and the larger maximum. In the first case y runs from
    // min(0, -1) = -1 to max(2, 1) = 2. The limits of an empty box lose every such comparison, so
    // including one changes nothing.
    const Case kCases[] = {
        {"overlapping", Box({0, 0, 0}, {2, 2, 2}), Box({1, -1, 1}, {3, 1, 4}), Box({0, -1, 0}, {3, 2, 4})},
        {"disjoint", Box({0, 0, 0}, {1, 1, 1}), Box({5, 5, 5}, {6, 6, 6}), Box({0, 0, 0}, {6, 6, 6})},
        {"inside", Box({0, 0, 0}, {9, 9, 9}), Box({1, 1, 1}, {2, 2, 2}), Box({0, 0, 0}, {9, 9, 9})},
        {"empty into box", Box({0, 0, 0}, {1, 2, 3}), BBox3{}, Box({0, 0, 0}, {1, 2, 3})},
        {"box into empty", BBox3{}, Box({-1, 0, 0}, {1, 2, 3}), Box({-1, 0, 0}, {1, 2, 3})},
        {"empty into empty", BBox3{}, BBox3{}, BBox3{}},
    };
    for (const Case& c : kCases) {
        BBox3 box = c.a;
        box.Include(c.b);
        EXPECT_EQ(box, c.result) << c.name << ": " << box;
    }
}

TEST(BBox3, ClearInvertedAxesZeroesOnlyInvertedAxes) {
    struct Case {
        BBox3 box, result;
    };
    // An axis whose minimum is above its maximum gets both ends set to 0. In the second case 5 > 2
    // on y, so y becomes 0 to 0 while x and z keep 0 to 1. The empty box turns into a point at the
    // origin.
    const Case kCases[] = {
        {BBox3{}, Box({0, 0, 0}, {0, 0, 0})},
        {Box({0, 5, 0}, {1, 2, 1}), Box({0, 0, 0}, {1, 0, 1})},
        {Box({1, 1, 1}, {1, 1, 1}), Box({1, 1, 1}, {1, 1, 1})}, // equal ends are not inverted
        {Box({-1, -2, -3}, {1, 2, 3}), Box({-1, -2, -3}, {1, 2, 3})},
    };
    for (const Case& c : kCases) {
        BBox3 box = c.box;
        box.ClearInvertedAxes();
        EXPECT_EQ(box, c.result) << c.box;
    }
}

TEST(BBox3, CornerAndVertexNumbering) {
    const BBox3 box = Box({0, 0, 0}, {2, 4, 6});
    struct Case {
        int n;
        Vector3 corner, vertex;
    };
    // The two numberings read the bits of n differently. For a corner, bit 0 selects the maximum
    // on x, bit 1 on z and bit 2 on y; for a vertex, bit 0 stands for z, bit 1 for y and bit 2 for
    // x. Number 5 is thus corner (2, 4, 0) but vertex (2, 0, 6). The three different side lengths
    // make a swapped axis show.
    const Case kCases[] = {
        {0, {0, 0, 0}, {0, 0, 0}}, {1, {2, 0, 0}, {0, 0, 6}}, {2, {0, 0, 6}, {0, 4, 0}},
        {3, {2, 0, 6}, {0, 4, 6}}, {4, {0, 4, 0}, {2, 0, 0}}, {5, {2, 4, 0}, {2, 0, 6}},
        {6, {0, 4, 6}, {2, 4, 0}}, {7, {2, 4, 6}, {2, 4, 6}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(box.GetCorner(c.n), c.corner) << "corner " << c.n;
        // No coordinate of the box is -1, so a component that GetVertex failed to write would be
        // noticed.
        Vector3 vertex{-1, -1, -1};
        box.GetVertex(c.n, vertex);
        EXPECT_EQ(vertex, c.vertex) << "vertex " << c.n;
    }
}

TEST(BBox3, CornerOutsideTheNumbering) {
    const BBox3 box = Box({0, 0, 0}, {2, 4, 6});
    EXPECT_EQ(box.GetCorner(8), (Vector3{1, 2, 3})); // the centre
    for (int n : {-1, 9, 100}) EXPECT_EQ(box.GetCorner(n), Vector3{}) << n;
    // Number 8 has a meaning for corners only; for vertices it is already out of range.
    for (int n : {-1, 8, 9}) {
        Vector3 vertex{7, 7, 7};
        box.GetVertex(n, vertex);
        EXPECT_EQ(vertex, (Vector3{7, 7, 7})) << "vertex " << n << " is left unwritten";
    }
}

TEST(BBox3, PrintsMinimumThenMaximum) {
    std::ostringstream text;
    text << Box({0, 1, 2}, {3, 4.5f, 5}) << ' ' << BBox2{};
    EXPECT_EQ(text.str(), "[(0, 1, 2) .. (3, 4.5, 5)] [(32767, 32767) .. (-32767, -32767)]");
}

TEST(AffineHelpers, SetAffineIdentity) {
    AffineMatrix t = Affine({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 2, 3});
    SetAffineIdentity(t);
    // A default AffineMatrix is the identity, so one comparison covers both the matrix and the
    // translation.
    EXPECT_EQ(t, AffineMatrix{});
}

TEST(ScaledAffine, SplitsOffTheUniformScale) {
    // A quarter turn about z scaled by 2, moved by (1, 2, 3).
    const AffineMatrix t = Affine({0, -2, 0}, {2, 0, 0}, {0, 0, 2}, {1, 2, 3});
    ScaledAffine scaled;
    scaled.FromAffine(t);
    // The determinant of the matrix is 8, the cube of 2, so dividing out the scale leaves a pure
    // rotation with determinant 1.
    EXPECT_NEAR(scaled.scale, 2, 1e-6f);
    ExpectNear(Matrix3{{0, -1, 0, 1, 0, 0, 0, 0, 1}}, scaled.affine.matrix);
    EXPECT_EQ(scaled.affine.translation, (Vector3{1, 2, 3}));
    EXPECT_NEAR(scaled.affine.Determinant(), 1, 1e-5f);

    const Vector3 p{3, -1, 2};
    ExpectNear(t.TransformPoint(p), scaled.TransformPoint(p));
    // TransformPoint applies the scale but TransformVector leaves it out, so the result of the
    // full transform is halved before comparing.
    ExpectNear(t.TransformVector(p).Scaled(0.5f), scaled.TransformVector(p));
}

TEST(ScaledAffine, MirroredKeepsNegativeDeterminantInTheMatrix) {
    // The determinant is -27. The scale comes out as +3, and the sign stays in the matrix, whose
    // determinant becomes -1.
    const AffineMatrix mirrored = Affine({-3, 0, 0}, {0, 3, 0}, {0, 0, 3}, {0, 1, 0});
    ScaledAffine scaled;
    scaled.FromAffine(mirrored);
    EXPECT_GT(scaled.scale, 0);
    EXPECT_NEAR(scaled.scale, 3, 1e-5f);
    EXPECT_NEAR(scaled.affine.Determinant(), -1, 1e-5f);
    ExpectNear(mirrored.TransformPoint({1, 2, 3}), scaled.TransformPoint({1, 2, 3}));
}

TEST(ScaledAffine, SingularTransformIsKeptWholeWithScaleOne) {
    // The zero row makes the determinant 0, so there is no uniform scale to divide by. As nothing
    // is divided, the results can be compared exactly.
    const AffineMatrix flat = Affine({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {4, 5, 6});
    ScaledAffine scaled;
    scaled.FromAffine(flat);
    EXPECT_EQ(scaled.scale, 1);
    EXPECT_EQ(scaled.affine, flat);
    const Vector3 p{1, 2, 3};
    EXPECT_EQ(scaled.TransformPoint(p), flat.TransformPoint(p));
    // Dividing by a zero scale would have left infinities or NaNs here.
    for (float element : scaled.affine.matrix.m) EXPECT_TRUE(std::isfinite(element));
}

TEST(MakePerpendicularAxes, PicksTheAxisOfTheSmallestComponent) {
    struct Case {
        Vector3 n, u, v;
    };
    // The expected u equals the cross product of the chosen axis with n, and v that of n with u.
    // For n = (3, 1, 2) the y axis gives u = (2, 0, -3), and n with u gives v = (-3, 13, -2).
    // Neither is brought to unit length.
    const Case kCases[] = {
        // Equal x and y: x is not chosen, y is.
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},     // y ties with z: the z axis
        {{0, 2, 5}, {0, -5, 2}, {29, 0, 0}},   // x strictly smallest
        {{3, 1, 2}, {2, 0, -3}, {-3, 13, -2}}, // y smallest
    };
    for (const Case& c : kCases) {
        Vector3 u, v;
        MakePerpendicularAxes(c.n, u, v);
        EXPECT_EQ(u, c.u) << c.n;
        EXPECT_EQ(v, c.v) << c.n;
        // Small whole numbers multiply and add without rounding, so the products must be exactly
        // 0.
        EXPECT_EQ(DotProduct3(u, c.n), 0) << c.n;
        EXPECT_EQ(DotProduct3(v, c.n), 0) << c.n;
        EXPECT_EQ(DotProduct3(u, v), 0) << c.n;
    }
}

}  // namespace BBoxTestFile
