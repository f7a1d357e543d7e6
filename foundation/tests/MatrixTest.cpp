/*
 * Pins down the conventions of the 3x3 matrix and of the affine transform that adds a translation
 * to it: entries stored row by row, vectors multiplied as columns, and products whose right factor
 * acts first. Two builders take rows in reading order, so expected values look like matrices on
 * paper. Small integers allow exact comparison in many tests, while inverses are mostly checked
 * within a tolerance. Several tests pass one object as both operand and result, and others fix
 * what an inversion leaves behind when no inverse exists.
 */
#include "foundation/Matrix.h"

#include "foundation/tests/support/ExpectNear.h"

#include <gtest/gtest.h>

namespace MatrixTestFile {

namespace {

constexpr float kTolerance = kGeometryTolerance;

// Lists the entries in storage order, so r1.z lands in m[5]. The tests depend on this to write
// matrices as they are read.
Matrix3 Rows(Vector3 r0, Vector3 r1, Vector3 r2) {
    return Matrix3{{r0.x, r0.y, r0.z, r1.x, r1.y, r1.z, r2.x, r2.y, r2.z}};
}

TEST(Matrix3, DefaultIsIdentityStoredRowByRow) {
    Matrix3 m;
    EXPECT_TRUE(m.IsIdentity());
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m.m[i], identity[i]);
    // Index 5 is row 1, column 2, off the diagonal: IsIdentity has to look beyond the ones.
    m.m[5] = 2;
    EXPECT_FALSE(m.IsIdentity());
    EXPECT_FALSE(m.IsEqual(Matrix3{}));
    EXPECT_TRUE(m != Matrix3{});
    m.SetIdentity();
    EXPECT_TRUE(m == Matrix3{});
}

TEST(Matrix3, ColumnsAreTheAxes) {
    Matrix3 m;
    m.SetColumns({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    // Each axis is spread over three rows: the X axis (1, 2, 3) sits in m[0], m[3] and m[6].
    EXPECT_EQ(m, Rows({1, 4, 7}, {2, 5, 8}, {3, 6, 9}));
    EXPECT_EQ(m.GetXAxis(), (Vector3{1, 2, 3}));
    EXPECT_EQ(m.GetYAxis(), (Vector3{4, 5, 6}));
    EXPECT_EQ(m.GetZAxis(), (Vector3{7, 8, 9}));
    Vector3 a, b, c;
    m.GetColumns(a, b, c);
    EXPECT_EQ(c, (Vector3{7, 8, 9}));
    m.SetYAxis({0, -1, 0});
    EXPECT_EQ(m.GetYAxis(), (Vector3{0, -1, 0}));
    m.SetXAxis({1, 1, 1});
    m.SetZAxis({2, 2, 2});
    // Each setter replaces one column and leaves the other two, so Y set first survives the later
    // X and Z calls.
    EXPECT_EQ(m, Rows({1, 0, 2}, {1, -1, 2}, {1, 0, 2}));
    // The X axis is where (1, 0, 0) goes.
    EXPECT_EQ(m.Transform({1, 0, 0}), m.GetXAxis());
}

TEST(Matrix3, TransformMultipliesColumnVector) {
    const Matrix3 m = Rows({1, 2, 3}, {4, 5, 6}, {7, 8, 10});
    // Each result is a row times the vector: 1 - 2 + 6 = 5, 4 - 5 + 12 = 11, 7 - 8 + 20 = 19.
    // Multiplying by columns instead would give other numbers, since the matrix is not symmetric.
    EXPECT_EQ(m.Transform({1, -1, 2}), (Vector3{5, 11, 19}));
    EXPECT_EQ(TransformVector3(m, {1, -1, 2}), (Vector3{5, 11, 19}));
}

TEST(Matrix3, ProductAppliesRightFactorFirst) {
    const Matrix3 scale = Rows({1, 2, 0}, {0, 1, 0}, {0, 0, 2});
    const Matrix3 turn = Rows({0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    const Matrix3 product = MultiplyMatrix3(scale, turn);
    EXPECT_EQ(product, Rows({2, -1, 0}, {1, 0, 0}, {0, 0, 2}));
    const Vector3 v{3, -2, 5};
    // The turn takes (3, -2, 5) to (2, 3, 5), then the scale gives (2 + 2*3, 3, 2*5) = (8, 3, 10).
    // The combined matrix must reach the same vector in one step.
    EXPECT_EQ(product.Transform(v), scale.Transform(turn.Transform(v)));

    Matrix3 result = scale;
    // Every entry of a product needs a full row and column of the operands, so writing straight
    // into a shared operand would spoil entries still to be read. Both positions are tried, left
    // here and right below.
    MultiplyMatrix3To(result, result, turn); // the result may be an operand
    EXPECT_EQ(result, product);
    result = turn;
    MultiplyMatrix3To(result, scale, result);
    EXPECT_EQ(result, product);
}

TEST(Matrix3, DivideRowsDividesEachRow) {
    Matrix3 m = Rows({2, 4, 6}, {3, 6, 9}, {4, 8, 12});
    m.DivideRows(2, 3, 4);
    EXPECT_EQ(m, Rows({1, 2, 3}, {1, 2, 3}, {1, 2, 3}));
}

TEST(Matrix3, InverseOfHandComputedMatrices) {
    struct Case {
        const char* name;
        Matrix3 m, inverse;
    };
    // The first inverse is all integers because the determinant is 1*(0 - 24) - 2*(0 - 20) + 3*(0
    // - 5) = 1, which leaves the cofactors undivided.
    const Case kCases[] = {
        {"determinant 1", Rows({1, 2, 3}, {0, 1, 4}, {5, 6, 0}),
         Rows({-24, 18, 5}, {20, -15, -4}, {-5, 4, 1})},
        {"diagonal", Rows({2, 0, 0}, {0, 4, 0}, {0, 0, 0.5f}), Rows({0.5f, 0, 0}, {0, 0.25f, 0}, {0, 0, 2})},
        {"quarter turn", Rows({0, -1, 0}, {1, 0, 0}, {0, 0, 1}), Rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1})},
        {"shear", Rows({1, 3, 0}, {0, 1, 0}, {0, 0, 1}), Rows({1, -3, 0}, {0, 1, 0}, {0, 0, 1})},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Matrix3 inverse;
        bool success = false;
        c.m.Inverse(inverse, &success);
        EXPECT_TRUE(success);
        ExpectNear(c.inverse, inverse);
        // Checks the result against the definition too: a matrix times its inverse is the
        // identity, which is what a default Matrix3 holds.
        ExpectNear(Matrix3{}, MultiplyMatrix3(c.m, inverse));

        Matrix3 inPlace = c.m; // the result may be the matrix itself
        // Also exercises the call without a success flag, which is optional.
        inPlace.Inverse(inPlace);
        ExpectNear(c.inverse, inPlace);
    }
}

TEST(Matrix3, SingularInverseIsIdentityWithFalseFlag) {
    // Three ways to have no inverse: a zero row, a second row that is twice the first, and nothing
    // but zeros.
    const Matrix3 kSingular[] = {Rows({1, 2, 3}, {0, 0, 0}, {4, 5, 6}), Rows({1, 2, 3}, {2, 4, 6}, {0, 1, 1}),
                                 Rows({0, 0, 0}, {0, 0, 0}, {0, 0, 0})};
    for (const Matrix3& m : kSingular) {
        // Starts from nines because a default Matrix3 is already the identity and would pass even
        // if Inverse wrote nothing. The flag starts as true for the same reason.
        Matrix3 inverse = Rows({9, 9, 9}, {9, 9, 9}, {9, 9, 9});
        bool success = true;
        m.Inverse(inverse, &success);
        EXPECT_FALSE(success) << m;
        EXPECT_TRUE(inverse.IsIdentity()) << inverse;
        Matrix3 silent = m;
        silent.Inverse(silent); // no flag asked for
        EXPECT_TRUE(silent.IsIdentity()) << silent;
    }
}

TEST(Matrix3, NormalsTransformByInverseTranspose) {
    // Stretching x by 2 and turning a quarter about z: a surface with tangent t and normal n
    // keeps its transformed normal (M^-1)^T n perpendicular to the transformed tangent M t.
    const Matrix3 m =
        MultiplyMatrix3(Rows({0, -1, 0}, {1, 0, 0}, {0, 0, 1}), Rows({2, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    Matrix3 inverse;
    m.Inverse(inverse);
    Matrix3 normalMatrix; // the transpose: the rows of the inverse become columns
    // Storage is by rows, so three consecutive entries of the inverse form one row; handing them
    // over as columns transposes it.
    normalMatrix.SetColumns({inverse.m[0], inverse.m[1], inverse.m[2]},
                            {inverse.m[3], inverse.m[4], inverse.m[5]},
                            {inverse.m[6], inverse.m[7], inverse.m[8]});
    const Vector3 tangent{1, 1, 0}, normal{1, -1, 0};
    const Vector3 movedTangent = m.Transform(tangent);
    const Vector3 movedNormal = normalMatrix.Transform(normal);
    ExpectNear({-1, 2, 0}, movedTangent);
    ExpectNear({1, 0.5f, 0}, movedNormal);
    // (-1, 2, 0) and (1, 0.5, 0) give -1 + 1 = 0. Sending the normal through m itself would give
    // (1, 2, 0) and a product of 3, no longer perpendicular.
    EXPECT_NEAR(DotProduct3(movedTangent, movedNormal), 0, kTolerance);
}

TEST(AffineMatrix, DefaultIsIdentityWithZeroTranslation) {
    AffineMatrix t;
    EXPECT_TRUE(t.matrix.IsIdentity());
    EXPECT_EQ(t.translation, Vector3{});
    t.translation = {1, 2, 3};
    t.matrix.m[0] = 5;
    EXPECT_FALSE(t == AffineMatrix{});
    t.SetIdentity();
    EXPECT_TRUE(t == AffineMatrix{});
}

TEST(AffineMatrix, ComparisonCoversTranslation) {
    AffineMatrix a, b;
    // Differs in the last component alone, so a comparison that stops at the matrix or skips z is
    // caught.
    b.translation.z = 1;
    EXPECT_TRUE(a != b);
    b.translation.z = 0;
    EXPECT_TRUE(a == b);
}

TEST(AffineMatrix, TransformPointAddsTranslation) {
    AffineMatrix t;
    t.matrix = Rows({0, -1, 0}, {1, 0, 0}, {0, 0, 2});
    t.translation = {10, 20, 30};
    // The 3x3 part takes (1, 2, 3) to (-2, 1, 6), then (10, 20, 30) is added.
    EXPECT_EQ(AffineTransformPoint(t, {1, 2, 3}), (Vector3{8, 21, 36}));
    // Directions go through the 3x3 part only.
    EXPECT_EQ(t.matrix.Transform({1, 2, 3}), (Vector3{-2, 1, 6}));
}

TEST(AffineMatrix, InverseCheckedUndoesTheTransform) {
    AffineMatrix t;
    t.matrix = Rows({0, -1, 0}, {1, 0, 0}, {0, 0, 2});
    t.translation = {10, 20, 30};
    AffineMatrix inverse;
    bool success = false;
    t.InverseChecked(inverse, &success);
    EXPECT_TRUE(success);
    ExpectNear(Rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 0.5f}), inverse.matrix);
    // The inverse translation is the old one sent through the inverse matrix and negated: (10, 20,
    // 30) becomes (20, -10, 15), then (-20, 10, -15). Negating alone would not undo the transform.
    ExpectNear({-20, 10, -15}, inverse.translation);
    ExpectNear({1, 2, 3}, AffineTransformPoint(inverse, {8, 21, 36}));

    // The new translation needs both the inverted matrix and the old translation, so neither may
    // be lost while the result overwrites its source.
    AffineMatrix inPlace = t; // the result may be the transform itself
    inPlace.InverseChecked(inPlace);
    ExpectNear({-20, 10, -15}, inPlace.translation);
}

// Asking for the flag changes the result, not just the report. With it, a singular transform
// yields the full identity, translation included; without it, the matrix part becomes the identity
// and the translation is still negated.
TEST(AffineMatrix, SingularInverseDependsOnTheFlag) {
    AffineMatrix t;
    t.matrix = Rows({1, 2, 3}, {0, 0, 0}, {4, 5, 6});
    t.translation = {1, -2, 3};

    AffineMatrix checked;
    checked.translation = {7, 7, 7};
    bool success = true;
    t.InverseChecked(checked, &success);
    EXPECT_FALSE(success);
    EXPECT_TRUE(checked == AffineMatrix{}) << checked;

    AffineMatrix unchecked;
    t.InverseChecked(unchecked);
    EXPECT_TRUE(unchecked.matrix.IsIdentity());
    // With the identity standing in for the missing inverse, negating (1, -2, 3) is all that
    // remains of the usual translation step.
    EXPECT_EQ(unchecked.translation, (Vector3{-1, 2, -3}));
}

AffineMatrix Affine(Vector3 r0, Vector3 r1, Vector3 r2, Vector3 t) {
    return AffineMatrix{Rows(r0, r1, r2), t};
}

TEST(AffineMatrix, IsEqualSeesEveryOneOfTheTwelveFloats) {
    const AffineMatrix base = Affine({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12});
    AffineMatrix copy;
    copy.Assign(base);
    EXPECT_TRUE(copy.IsEqual(base));
    for (int i = 0; i < 12; ++i) {
        AffineMatrix changed = base;
        // Indices 0 to 8 pick matrix entries and 9 to 11 the translation, so i = 10 reaches y.
        // Each pass starts from a fresh copy, leaving exactly one float different.
        float* element = i < 9 ? &changed.matrix.m[i] : (&changed.translation.x) + (i - 9);
        *element += 0.5f;
        EXPECT_FALSE(changed.IsEqual(base)) << "element " << i;
    }
}

TEST(AffineMatrix, PointsTakeTheTranslationVectorsDoNot) {
    const AffineMatrix t = Affine({1, 2, 3}, {0, 1, 4}, {5, 6, 0}, {10, 20, 30});
    // The matrix part gives (5, 7, -1); adding (10, 20, 30) makes (15, 27, 29). TransformVector
    // below stops before the addition.
    EXPECT_EQ(t.TransformPoint({1, -1, 2}), (Vector3{15, 27, 29}));
    EXPECT_EQ(t.TransformPoint({1, -1, 2}), AffineTransformPoint(t, {1, -1, 2}));
    EXPECT_EQ(t.TransformVector({1, -1, 2}), (Vector3{5, 7, -1}));
    // The transpose: columns become rows.
    EXPECT_EQ(t.TransformTransposed({1, -1, 2}), (Vector3{11, 13, -1}));
}

TEST(AffineMatrix, DeterminantOfTheThreeByThreePart) {
    struct Case {
        const char* name;
        AffineMatrix t;
        float determinant;
    };
    // The nonzero translation in the scale case must not count: 2*2*2 = 8. The mirror shows that
    // the sign is kept.
    const Case kCases[] = {
        {"identity", AffineMatrix{}, 1},
        {"uniform scale 2", Affine({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {5, 5, 5}), 8},
        {"mirror", Affine({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {}), -1},
        {"general", Affine({1, 2, 3}, {0, 1, 4}, {5, 6, 0}, {}), 1},
        {"singular", Affine({1, 2, 3}, {2, 4, 6}, {0, 1, 1}, {}), 0},
    };
    for (const Case& c : kCases) EXPECT_EQ(c.t.Determinant(), c.determinant) << c.name;
}

TEST(AffineMatrix, MultiplyAppliesTheSecondOperandFirst) {
    const AffineMatrix shift = Affine({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    const AffineMatrix quarterTurn = Affine({0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {});
    AffineMatrix product;
    product.Multiply(shift, quarterTurn);
    // The turn moves (1, 0, 0) to (0, 1, 0) and the shift then makes it (1, 1, 0). In the other
    // order the shift gives (2, 0, 0), which turns into (0, 2, 0).
    EXPECT_EQ(product.TransformPoint({1, 0, 0}), (Vector3{1, 1, 0}));
    product.Multiply(quarterTurn, shift);
    EXPECT_EQ(product.TransformPoint({1, 0, 0}), (Vector3{0, 2, 0}));

    const AffineMatrix a = Affine({1, 2, 0}, {0, 1, 0}, {0, 0, 2}, {3, -1, 4});
    const AffineMatrix b = Affine({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-2, 5, 1});
    product.Multiply(a, b);
    const Vector3 p{1, -2, 3};
    // With translations on both sides, b takes p to (1, 6, -1) and a takes that to (16, 5, 2), so
    // b's translation has to pass through a's matrix.
    EXPECT_EQ(product.TransformPoint(p), a.TransformPoint(b.TransformPoint(p)));

    AffineMatrix inPlace = a; // either operand may be the result
    inPlace.Multiply(inPlace, b);
    EXPECT_EQ(inPlace, product);
    inPlace = b;
    inPlace.Multiply(a, inPlace);
    EXPECT_EQ(inPlace, product);
}

TEST(AffineMatrix, InvertUndoesTheTransform) {
    const AffineMatrix kCases[] = {
        Affine({0, -1, 0}, {1, 0, 0}, {0, 0, 2}, {10, 20, 30}),
        Affine({1, 2, 3}, {0, 1, 4}, {5, 6, 0}, {-1, 2, -3}),
        Affine({-1, 0, 0}, {0, 3, 0}, {0, 0, 0.5f}, {7, 0, 0}),
        Affine({1, 3, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 9}),
    };
    for (const AffineMatrix& t : kCases) {
        SCOPED_TRACE(testing::Message() << t);
        AffineMatrix inverse;
        // Invert writes into the object it is called on and reads its argument, the opposite
        // direction to InverseChecked. For invertible input both must agree.
        inverse.Invert(t);
        AffineMatrix checked;
        t.InverseChecked(checked);
        ExpectNear(checked.matrix, inverse.matrix);
        // The translation sums products with inverse entries as large as 24, so it is compared
        // with its own bound, 1e-4.
        ExpectNear(checked.translation, inverse.translation, 1e-4f);

        AffineMatrix roundTrip;
        roundTrip.Multiply(inverse, t);
        ExpectNear(Matrix3{}, roundTrip.matrix);
        ExpectNear({}, roundTrip.translation, 1e-4f);

        AffineMatrix inPlace = t; // the operand may be the result
        inPlace.Invert(inPlace);
        // Exact, unlike the comparisons above: sharing the storage must not change even the
        // rounding.
        EXPECT_EQ(inPlace, inverse);
    }
}

// Invert has no flag to report failure, so a caller cannot tell from the call that there was no
// inverse. The outcome matches InverseChecked without a flag.
TEST(AffineMatrix, InvertOfSingularGivesIdentityPartAndNegatedTranslation) {
    const AffineMatrix kSingular[] = {
        Affine({1, 2, 3}, {0, 0, 0}, {4, 5, 6}, {1, -2, 3}),
        Affine({1, 2, 3}, {2, 4, 6}, {0, 1, 1}, {1, -2, 3}),
        Affine({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, -2, 3}),
    };
    for (const AffineMatrix& t : kSingular) {
        AffineMatrix inverse = Affine({9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9});
        inverse.Invert(t);
        EXPECT_TRUE(inverse.matrix.IsIdentity()) << inverse;
        EXPECT_EQ(inverse.translation, (Vector3{-1, 2, -3}));
    }
}

TEST(AffineMatrix, NormalsGoThroughTheTransposedInverse) {
    // Stretch x by 3 and turn a quarter about z: the normal carried by the transposed inverse
    // stays perpendicular to the carried tangent.
    const AffineMatrix t = Affine({0, -1, 0}, {3, 0, 0}, {0, 0, 1}, {4, 5, 6});
    AffineMatrix inverse;
    inverse.Invert(t);
    const Vector3 tangent{1, 1, 0}, normal{1, -1, 0};
    const Vector3 movedTangent = t.TransformVector(tangent);
    // The transposed product uses the inverse directly, with no separate normal matrix to build.
    // Here it gives (1, 1/3, 0), and against (-1, 3, 0) that is -1 + 1 = 0.
    const Vector3 movedNormal = inverse.TransformTransposed(normal);
    ExpectNear({-1, 3, 0}, movedTangent);
    EXPECT_NEAR(DotProduct3(movedTangent, movedNormal), 0, kTolerance);
    // A zero vector would pass the perpendicular check too; the squared length here is about 1.11,
    // well above the bound.
    EXPECT_GT(DotProduct3(movedNormal, movedNormal), 0.1f);
}

} // namespace

}  // namespace MatrixTestFile
