// Tests of the 2D transform: flags, applying, inverting, composing and token text.
#include "draw2d/TDrawTransform.h"

#include "draw2d/tests/support/DrawTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TDrawTransformTestFile {

namespace {

TDrawTransform Matrix(float a, float b, float c, float d, Vector2 offset = {0, 0}) {
    TDrawTransform t;
    t.SetMatrix(a, b, c, d, offset);
    return t;
}

// Goes through SetOffset and not SetMatrix, so the matrix part and isRo stay as a new transform
// has them.
TDrawTransform Translation(Vector2 offset) {
    TDrawTransform t;
    t.SetOffset(offset);
    return t;
}

/// A rotation by 90 degrees counter-clockwise: (1, 0) goes to (0, 1).
TDrawTransform Quarter() {
    return Matrix(0, -1, 1, 0);
}

} // namespace

TEST(TDrawTransform, SetMatrixSetsTheFlagsThatCount) {
    struct Case {
        const char* name;
        float a, b, c, d;
        Vector2 offset;
        uint8_t isTr, isRo;
    };
    // isTr is 1 as soon as there is anything to apply, even for a rotation whose offset is zero;
    // isRo is 1 only when the matrix part differs from the identity. An offset in one axis is
    // enough for isTr, as {5, 0} and {0, 3} show.
    const Case kCases[] = {
        {"identity", 1, 0, 0, 1, {0, 0}, 0, 0},
        {"translation", 1, 0, 0, 1, {5, 0}, 1, 0},
        {"rotation", 0, -1, 1, 0, {0, 0}, 1, 1},
        {"scale with offset", 2, 0, 0, 2, {0, 3}, 1, 1},
    };
    for (const Case& c : kCases) {
        const TDrawTransform t = Matrix(c.a, c.b, c.c, c.d, c.offset);
        EXPECT_EQ(c.isTr, t.isTr) << c.name;
        EXPECT_EQ(c.isRo, t.isRo) << c.name;
    }
}

TEST(TDrawTransform, ApplyUsesOnlyTheFlaggedParts) {
    struct Case {
        const char* name;
        TDrawTransform t;
        Vector2 in, out;
    };
    TDrawTransform leftover = Matrix(0, -1, 1, 0, {7, 7});
    leftover.SetOffset({0, 0}); // isTr 0 with isRo 1 left behind
    // The matrix comes before the offset: (1, 0) turns into (0, 1) and then moves by (1, 0) to (1,
    // 1). In the last row isTr is 0, so the leftover rotation is ignored and (3, 4) stays.
    const Case kCases[] = {
        {"identity", TDrawTransform{}, {3, 4}, {3, 4}},
        {"translation", Translation({5, -1}), {3, 4}, {8, 3}},
        {"rotation and offset", Matrix(0, -1, 1, 0, {1, 0}), {1, 0}, {1, 1}},
        {"isRo without isTr", leftover, {3, 4}, {3, 4}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.out, c.t.ApplyCopy(c.in)) << c.name;
        // Apply changes its argument in place while ApplyCopy returns the result, so both are held
        // to the same expected point.
        Vector2 p = c.in;
        c.t.Apply(p);
        EXPECT_EQ(c.out, p) << c.name;
    }
    EXPECT_EQ(1, leftover.isRo);
    Vector2 p{3, 4};
    // The inverse direction respects the same flag: with isTr 0 the point stays as it is even
    // though isRo is 1.
    leftover.ApplyInverse(p);
    EXPECT_EQ((Vector2{3, 4}), p);
}

TEST(TDrawTransform, ApplyInverseUsesItsOwnFormula) {
    // q = p - offset = (10, 12); x = a qx - c qy, y = d qy - b qx.
    Vector2 p{11, 13};
    Matrix(2, 3, 5, 7, {1, 1}).ApplyInverse(p);
    EXPECT_EQ((Vector2{2 * 10 - 5 * 12, 7 * 12 - 3 * 10}), p);
    Vector2 q{11, 13};
    // Without isRo just the offset is taken off: (11 - 1, 13 - 3) is (10, 10).
    Translation({1, 3}).ApplyInverse(q);
    EXPECT_EQ((Vector2{10, 10}), q);
}

TEST(TDrawTransform, InvertUndoesTheTransform) {
    TDrawTransform inverse;
    // The inverse of a pure translation stays a pure translation: isRo remains 0, so no matrix
    // part is switched on just because it was inverted.
    ASSERT_TRUE(Translation({5, 0}).Invert(inverse));
    EXPECT_EQ(1, inverse.isTr);
    EXPECT_EQ(0, inverse.isRo);
    EXPECT_EQ(-5, inverse.tx);
    EXPECT_EQ(0, inverse.ty);

    // The determinant is 4. The point (1, 2) goes to (-4, 2) by the matrix and to (-1, 6) with the
    // offset; the inverse takes the offset off again and multiplies by 0.5, which gives (1, 2)
    // back.
    const TDrawTransform t = Matrix(0, -2, 2, 0, {3, 4});
    ASSERT_TRUE(t.Invert(inverse));
    for (Vector2 p : {Vector2{0, 0}, Vector2{1, 2}, Vector2{-3, 5}}) {
        const Vector2 back = inverse.ApplyCopy(t.ApplyCopy(p));
        EXPECT_FLOAT_EQ(p.x, back.x);
        EXPECT_FLOAT_EQ(p.y, back.y);
    }

    // The variable still holds the inverse from above, so this also shows that the identity
    // overwrites an old result.
    ASSERT_TRUE(TDrawTransform{}.Invert(inverse));
    EXPECT_TRUE(inverse.IsIdentity());
}

TEST(TDrawTransform, SingularTransformsHaveNoInverse) {
    // The first determinant is 1 * 4 - 2 * 2 = 0. The last one is 1e-60, which is smaller than the
    // smallest float and would round to 0 in single precision.
    const TDrawTransform kSingular[] = {
        Matrix(1, 2, 2, 4, {1, 1}),   // determinant 0
        Matrix(0, 0, 0, 0, {0, 0}),   // everything collapses
        Matrix(1e-30f, 0, 0, 1e-30f), // inverse beyond float range
    };
    for (const TDrawTransform& t : kSingular) {
        // The output starts as a translation, so finding the identity afterwards shows that a
        // failed inversion resets it. A caller gets no stale value, but must look at the result to
        // tell failure from a true identity.
        TDrawTransform inverse = Translation({9, 9});
        EXPECT_FALSE(t.Invert(inverse)) << t.a;
        EXPECT_TRUE(inverse.IsIdentity()) << t.a;
    }
}

TEST(TDrawTransform, ComposeAppliesTheSecondFirst) {
    struct Case {
        const char* name;
        TDrawTransform first, second;
        Vector2 in, out;
    };
    // In the first row (0, 0) moves to (1, 0) and is then turned to (0, 1); swapping the arguments
    // leaves it at (1, 0). In the last row (1, 1) is scaled to (2, 3) and then turned to (-3, 2).
    const Case kCases[] = {
        {"rotation after translation", Quarter(), Translation({1, 0}), {0, 0}, {0, 1}},
        {"translation after rotation", Translation({1, 0}), Quarter(), {0, 0}, {1, 0}},
        {"two rotations", Quarter(), Quarter(), {1, 0}, {-1, 0}},
        {"two translations", Translation({1, 2}), Translation({3, 4}), {0, 0}, {4, 6}},
        {"identity first", TDrawTransform{}, Matrix(2, 0, 0, 2, {1, 1}), {1, 1}, {3, 3}},
        {"identity second", Matrix(2, 0, 0, 2, {1, 1}), TDrawTransform{}, {1, 1}, {3, 3}},
        {"scale then rotation", Quarter(), Matrix(2, 0, 0, 3), {1, 1}, {-3, 2}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.out, ComposeTransforms(c.first, c.second).ApplyCopy(c.in)) << c.name;
    EXPECT_TRUE(ComposeTransforms(TDrawTransform{}, TDrawTransform{}).IsIdentity());
}

TEST(TDrawTransform, WritesTheKeysItsFlagsCallFor) {
    struct Case {
        const char* name;
        TDrawTransform t;
        std::vector<std::string> keys;
    };
    // Each flag decides what follows it: isTr 0 ends the block at once, isTr 1 brings the offset
    // and isRo, and isRo 1 brings the four matrix elements. A reader needs the flags in this order
    // to know which keys to expect.
    const Case kCases[] = {
        {"identity", TDrawTransform{}, {"isTr"}},
        {"translation", Translation({5, 0}), {"isTr", "T", "isRo"}},
        {"matrix", Matrix(0, -1, 1, 0, {2, 3}), {"isTr", "T", "isRo", "R11", "R12", "R21", "R22"}},
    };
    for (const Case& c : kCases) {
        TDrawTransform t = c.t;
        const std::string text = WrittenBlock(t, 'tran');
        EXPECT_EQ(c.keys, BlockKeys(text)) << c.name << text;
        TDrawTransform read;
        // The keys left out must come back as defaults, since the transform read is compared with
        // the full one.
        ReadBlockFrom(read, text);
        EXPECT_TRUE(read.IsEqual(c.t)) << c.name << text;
    }
}

}  // namespace TDrawTransformTestFile
