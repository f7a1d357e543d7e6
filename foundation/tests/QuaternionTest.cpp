/*
 * Checks angles, quaternions and orientations with a possible mirror, mostly against rotations
 * that can be worked out by hand. Degrees and AxisAngle build the inputs. Results are compared by
 * component where the sign is fixed, through ExpectSameRotation where either sign will do, and by
 * rotating vectors. An angle is a cosine and sine plus a count of whole turns, and a quaternion
 * holds the cosine and sine of half its rotation angle.
 */
#include "foundation/Quaternion.h"

#include "foundation/tests/support/ExpectNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace QuaternionTestFile {

namespace {

constexpr float kTolerance = kGeometryTolerance;
// Cosine and sine of 45 degrees, the half angle of a quarter turn.
constexpr float kHalfRoot2 = 0.70710678f;



// q and -q are the same rotation.
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual, float tolerance = kTolerance) {
    // For unit quaternions the dot product is the cosine of half the angle between the two
    // rotations, so it hardly reacts to small differences. A tolerance of 1e-5 still lets through
    // about half a degree, so a close comparison needs rotated vectors too.
    const float dot =
        expected.w * actual.w + expected.x * actual.x + expected.y * actual.y + expected.z * actual.z;
    EXPECT_NEAR(std::fabs(dot), 1, tolerance) << "expected " << expected << ", got " << actual;
}

Angle Degrees(float degrees, int turns = 0) {
    Angle angle;
    angle.SetDegrees(degrees);
    // Setting degrees leaves the turns alone, so they are assigned separately. Degrees(30, 2)
    // stands for 30 + 720 = 750 degrees.
    angle.turns = turns;
    return angle;
}

Quaternion AxisAngle(Vector3 axis, float degrees) {
    Vector3 unit;
    // The axis is brought to length 1 first, so tests can write (1, 2, 3). It must not be zero, as
    // a zero vector has no direction.
    axis.GetUnit(unit);
    Quaternion q;
    q.SetAxisAngle(unit, Degrees(degrees));
    return q;
}

// Angle

TEST(Angle, DefaultIsZeroDegrees) {
    const Angle angle;
    EXPECT_EQ(angle.cosine, 1);
    EXPECT_EQ(angle.sine, 0);
    EXPECT_EQ(angle.turns, 0);
    // Both start with values other than the expected ones, so GetCosSin has to write them.
    float cosine = 0, sine = 1;
    angle.GetCosSin(cosine, sine);
    EXPECT_EQ(cosine, 1);
    EXPECT_EQ(sine, 0);
}

TEST(Angle, SettingKeepsTheTurns) {
    Angle angle;
    angle.turns = 1;
    angle.SetDegrees(40);
    EXPECT_NEAR(angle.GetDegrees(), 400, 1e-3);
    // The sine comes first: sine -1 and cosine 0 are -90 degrees, and the turn kept from before
    // makes that 270.
    angle.SetSinCos(-1, 0);
    EXPECT_EQ(angle.turns, 1);
    EXPECT_NEAR(angle.GetDegrees(), 270, 1e-3);
}

TEST(Angle, AddCountsTurnsWhenCrossingHalfTurn) {
    struct Case {
        float a, b, sum;
        int turns;
    };
    // Cosine and sine cover half a turn to either side, and the turns make up the rest. 170 + 170
    // is stored as -20 degrees with one turn, and -20 + 360 gives 340 again.
    const Case kCases[] = {{170, 170, 340, 1}, {-170, -170, -340, -1}, {10, 20, 30, 0},
                           {90, -90, 0, 0},    {100, 100, 200, 1},     {-100, 30, -70, 0}};
    for (const Case& c : kCases) {
        Angle angle = Degrees(c.a);
        angle.Add(Degrees(c.b));
        EXPECT_EQ(angle.turns, c.turns) << c.a << " + " << c.b;
        EXPECT_NEAR(angle.GetDegrees(), c.sum, 1e-3) << c.a << " + " << c.b;
    }
}

TEST(Angle, AddIgnoresTheOtherAnglesTurns) {
    Angle angle = Degrees(10);
    // The 3 turns would add 1080 degrees if they counted.
    angle.Add(Degrees(20, 3));
    EXPECT_EQ(angle.turns, 0);
    EXPECT_NEAR(angle.GetDegrees(), 30, 1e-3);
}

TEST(Angle, DifferenceSubtractsAnglesAndTurns) {
    // The parts are subtracted separately: 30 - 10 = 20 degrees and 2 - 1 = 1 turn. The second
    // check shows that, unlike in Add, crossing the half turn is not counted as a turn.
    const Angle difference = AngleDifference(Degrees(30, 2), Degrees(10, 1));
    EXPECT_EQ(difference.turns, 1);
    EXPECT_NEAR(difference.GetDegrees(), 20 + 360, 1e-3);
    EXPECT_NEAR(AngleDifference(Degrees(170), Degrees(-170)).GetDegrees(), -20, 1e-3); // 340 wraps
}

TEST(Angle, HalfDropsTheTurns) {
    struct Case {
        Angle angle;
        float half;
    };
    Angle halfTurn;
    // Exact values make this precisely a half turn. With a rounded sine, its sign would decide
    // between 90 and -90 as the half.
    halfTurn.SetSinCos(0, -1);
    // In the first case the turn is dropped before halving: -90 gives -45, whereas (-90 + 360) / 2
    // would be 135.
    const Case kCases[] = {
        {Degrees(-90, 1), -45}, {Degrees(90), 45}, {halfTurn, 90}, {Degrees(0), 0}, {Degrees(-120), -60}};
    for (const Case& c : kCases) {
        const Angle half = c.angle.Half();
        EXPECT_EQ(half.turns, 0) << c.angle;
        EXPECT_NEAR(half.GetDegrees(), c.half, 1e-3) << c.angle;
    }
}

// Quaternion

TEST(Quaternion, DefaultIsIdentityAndComparisonIsExact) {
    const Quaternion q;
    EXPECT_EQ(q, (Quaternion{1, 0, 0, 0}));
    EXPECT_TRUE(q.IsEqual(Quaternion{1, 0, 0, 0}));
    // A difference of 1e-7 already counts, so computed quaternions should be compared with a
    // tolerance.
    EXPECT_TRUE(q != (Quaternion{1, 0, 0, 1e-7f}));
    EXPECT_EQ(q.Rotate({1, 2, 3}), (Vector3{1, 2, 3}));
}

TEST(Quaternion, AxisAngleRotates) {
    struct Case {
        Vector3 axis;
        float degrees;
        Vector3 v, rotated;
    };
    // Positive angles turn x towards y about the z axis. 120 degrees about the diagonal moves x to
    // y, y to z and z to x, and 450 degrees turns a vector just like 90.
    const Case kCases[] = {{{0, 0, 1}, 90, {1, 0, 0}, {0, 1, 0}},  {{1, 0, 0}, 90, {0, 1, 0}, {0, 0, 1}},
                           {{0, 1, 0}, 90, {0, 0, 1}, {1, 0, 0}},  {{0, 0, 1}, 180, {1, 2, 3}, {-1, -2, 3}},
                           {{1, 1, 1}, 120, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, -90, {1, 0, 0}, {0, -1, 0}},
                           {{0, 0, 1}, 450, {1, 0, 0}, {0, 1, 0}}};
    for (const Case& c : kCases) {
        const Quaternion q = AxisAngle(c.axis, c.degrees);
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees about " << c.axis);
        ExpectNear(c.rotated, q.Rotate(c.v));
        ExpectNear(c.rotated, RotateByQuaternion(q.w, q.x, q.y, q.z, c.v));
    }
    ExpectNear(Quaternion{kHalfRoot2, 0, 0, kHalfRoot2}, AxisAngle({0, 0, 1}, 90));
}

TEST(Quaternion, SetFromToTurnsSourceOntoTarget) {
    struct Case {
        Vector3 target, source;
    };
    const Case kCases[] = {{{0, 1, 0}, {1, 0, 0}},
                           {{0, 3, 0}, {2, 0, 0}},
                           {{1, 2, 3}, {-3, 1, 0.5f}},
                           {{1, 0, 0}, {1, 0, 0}},
                           {{0, 0, -1}, {0.1f, 0, 1}}};
    for (const Case& c : kCases) {
        Quaternion q;
        // The target comes before the source. Neither needs length 1, but the rotated vector is
        // compared with the unit target because a rotation keeps lengths.
        q.SetFromTo(c.target, c.source, {0, 0, 1});
        Vector3 target, source;
        c.target.GetUnit(target);
        c.source.GetUnit(source);
        ExpectNear(target, q.Rotate(source), 1e-4f);
        // A w that is not negative means a turn of at most 180 degrees, the shorter way round.
        EXPECT_GE(q.w, 0) << q;
    }
}

TEST(Quaternion, SetFromToOppositeDirectionsTurnsAboutFallbackAxis) {
    Quaternion q;
    // Opposite directions leave the axis open, since a half turn about any perpendicular axis
    // would do. The fallback axis decides and is scaled to length 1, so (0, 0, 2) gives z = 1.
    q.SetFromTo({1, 0, 0}, {-1, 0, 0}, {0, 0, 2});
    EXPECT_EQ(q, (Quaternion{0, 0, 0, 1}));
    ExpectNear({1, 0, 0}, q.Rotate({-1, 0, 0}));
}

TEST(Quaternion, SetFromToUnitTurnsSecondOntoFirst) {
    Quaternion q;
    q.SetFromToUnit({0, 1, 0}, {1, 0, 0});
    ExpectNear({0, 1, 0}, q.Rotate({1, 0, 0}));
    ExpectNear(Quaternion{kHalfRoot2, 0, 0, kHalfRoot2}, q);
    // There is no fallback argument here, so opposite directions give a fixed half turn about -z.
    q.SetFromToUnit({1, 0, 0}, {-1, 0, 0});
    EXPECT_EQ(q, (Quaternion{0, 0, 0, -1}));
}

TEST(Quaternion, SquareRootHalvesTheRotation) {
    // w = -1 is a full turn, whose root is a half turn. Its vector part is zero and names no axis,
    // so the result takes -z.
    EXPECT_EQ((Quaternion{-1, 0, 0, 0}).SquareRoot(), (Quaternion{0, 0, 0, -1}));
    EXPECT_EQ(Quaternion{}.SquareRoot(), Quaternion{});
    ExpectNear(Quaternion{kHalfRoot2, 0, 0, kHalfRoot2}, Quaternion{0, 0, 0, 1}.SquareRoot());
    ExpectNear(AxisAngle({1, 2, 2}, 50), AxisAngle({1, 2, 2}, 100).SquareRoot());
}

TEST(Quaternion, AngleAndAxis) {
    const Quaternion q = AxisAngle({0, 0, 1}, 90);
    // This is the half angle stored in the quaternion, so a rotation by 90 degrees answers 45.
    const Angle half = q.GetAngle();
    EXPECT_EQ(half.turns, 0);
    EXPECT_NEAR(half.GetDegrees(), 45, 1e-3);
    // The axis is the plain vector part and is not scaled: its length is the sine of 45 degrees.
    ExpectNear({0, 0, kHalfRoot2}, q.GetAxis());
    EXPECT_EQ((Quaternion{1.0000001f, 0, 0, 0}).GetAngle().sine, 0); // no NaN just above 1
}

TEST(Quaternion, GetColumnsGivesRowsOfTheRotation) {
    Vector3 a, b, c;
    // For a quarter turn about z the rotated point is (-y, x, z), and the three vectors hold the
    // factors of these coordinates in turn.
    Quaternion{0.7071068f, 0, 0, 0.7071068f}.GetColumns(a, b, c);
    ExpectNear({0, -1, 0}, a);
    ExpectNear({1, 0, 0}, b);
    ExpectNear({0, 0, 1}, c);

    const Quaternion q = AxisAngle({1, -2, 3}, 77);
    q.GetColumns(a, b, c);
    const Vector3 v{0.3f, -1.2f, 2.5f};
    // Each vector's dot product with v gives one coordinate of the rotated v, which is what makes
    // them rows.
    ExpectNear(q.Rotate(v), {DotProduct3(a, v), DotProduct3(b, v), DotProduct3(c, v)});
}

TEST(Quaternion, SetFromColumnsOfIdentityIsIdentity) {
    // Starts as a half turn about x, so the identity has to come from the call.
    Quaternion q{0, 1, 0, 0};
    q.SetFromColumns({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    EXPECT_EQ(q, (Quaternion{1, 0, 0, 0}));
}

TEST(Quaternion, ColumnsRoundTrip) {
    struct Case {
        Vector3 axis;
        float degrees;
    };
    // Small and large angles, half turns (w = 0) and near half turns about every kind of axis,
    // so that every sign rule is used.
    const Case kCases[] = {{{0, 0, 1}, 90},    {{1, 0, 0}, 30},   {{0, 1, 0}, -60},   {{1, 2, 3}, 10},
                           {{-1, 2, -3}, 100}, {{1, 0, 0}, 180},  {{0, 1, 0}, 180},   {{0, 0, 1}, 180},
                           {{1, 1, 0}, 180},   {{1, -1, 0}, 180}, {{0, 1, -1}, 180},  {{-1, 0, 1}, 180},
                           {{1, 2, 3}, 179},   {{-3, 1, 2}, 181}, {{2, -1, -3}, 175}, {{1, 1, 1}, 0.5f}};
    for (const Case& c : kCases) {
        const Quaternion q = AxisAngle(c.axis, c.degrees);
        Vector3 a, b, col;
        q.GetColumns(a, b, col);
        Quaternion back;
        back.SetFromColumns(a, b, col);
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees about " << c.axis << ": " << q);
        // Near a half turn w is the square root of a sum close to 0, so float rounding in the
        // vectors (about 1e-7) becomes an error of about 3e-4 in w.
        ExpectSameRotation(q, back, 1e-5f);
        const Vector3 v{0.3f, -1.2f, 2.5f};
        // Holds for the angles 175, 179, 180 and 181 here, where the error in w shows in rotated
        // vectors and needs the wider tolerance.
        const bool nearHalfTurn = std::fabs(std::fabs(c.degrees) - 180) < 10;
        ExpectNear(q.Rotate(v), back.Rotate(v), nearHalfTurn ? 2e-3f : 1e-4f);

        Matrix3 axes;
        // The matrix functions must match the column functions exactly, in both directions, so
        // these checks have no tolerance.
        QuaternionToAxes(q, axes);
        EXPECT_EQ(axes.GetXAxis(), a);
        EXPECT_EQ(axes.GetYAxis(), b);
        EXPECT_EQ(axes.GetZAxis(), col);
        Quaternion fromAxes;
        AxesToQuaternion(axes, fromAxes);
        EXPECT_EQ(fromAxes, back);
    }
}

TEST(Quaternion, SlerpBetweenEqualOrOppositeReturnsStart) {
    const Quaternion kQuaternions[] = {Quaternion{}, Quaternion{0.7071068f, 0, 0, 0.7071068f},
                                       Quaternion{0.5f, 0.5f, 0.5f, 0.5f}};
    for (const Quaternion& q : kQuaternions) {
        Quaternion result;
        result.Slerp(0.3f, q, q);
        // The usual slerp weights divide by the sine of the angle between the ends, which is 0
        // here. The start has to come back unchanged, even when the end is its negative.
        EXPECT_EQ(result, q);
        const Quaternion negated{-q.w, -q.x, -q.y, -q.z};
        result.Slerp(0.3f, q, negated);
        EXPECT_EQ(result, q);
    }
}

TEST(Quaternion, SlerpFollowsTheShorterArc) {
    const Quaternion start = AxisAngle({0, 0, 1}, 0);
    const Quaternion end = AxisAngle({0, 0, 1}, 90);
    Quaternion result;
    result.Slerp(0.5f, start, end);
    ExpectNear(AxisAngle({0, 0, 1}, 45), result);
    result.Slerp(0.25f, start, end);
    ExpectNear(AxisAngle({0, 0, 1}, 22.5f), result);
    result.Slerp(0, start, end);
    ExpectNear(start, result);
    result.Slerp(1, start, end);
    ExpectNear(end, result);

    // The same rotation written as -end gives the same path.
    result.Slerp(0.5f, start, Quaternion{-end.w, -end.x, -end.y, -end.z});
    // The comparison is by component, so it also fixes the sign: the result stays on the start's
    // side and does not follow the negated end.
    ExpectNear(AxisAngle({0, 0, 1}, 45), result);

    // The result may be one of the operands.
    Quaternion inPlace = start;
    // Works only as long as Slerp has finished reading its ends when it writes its own fields.
    inPlace.Slerp(0.5f, inPlace, end);
    ExpectNear(AxisAngle({0, 0, 1}, 45), inPlace);
}

// Orientation

TEST(Orientation, DefaultIsIdentityNotMirrored) {
    const Orientation o;
    EXPECT_EQ(o.quaternion, Quaternion{});
    EXPECT_FALSE(o.mirrored);
    EXPECT_FALSE(o.basisKept);
    Vector3 a, b, c;
    o.GetColumns(a, b, c);
    EXPECT_EQ(a, (Vector3{1, 0, 0}));
    EXPECT_EQ(c, (Vector3{0, 0, 1}));
}

TEST(Orientation, MirroredBasisIsKeptExactlyUntilInterpolated) {
    Orientation o;
    // These vectors form a left-handed basis, which no rotation can produce. Taking the mirror out
    // by negating the z components leaves the identity, hence the plain quaternion below.
    o.SetFromColumns({1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    EXPECT_TRUE(o.mirrored);
    EXPECT_TRUE(o.basisKept);
    EXPECT_EQ(o.quaternion, Quaternion{});
    Vector3 a, b, c;
    o.GetColumns(a, b, c);
    EXPECT_EQ(a, (Vector3{1, 0, 0}));
    EXPECT_EQ(b, (Vector3{0, 1, 0}));
    EXPECT_EQ(c, (Vector3{0, 0, -1}));

    // Interpolating an orientation with itself keeps its rotation but drops the stored basis. The
    // object is both source and result here.
    o.Interpolate(0.5f, o, o);
    EXPECT_FALSE(o.basisKept);
    EXPECT_TRUE(o.mirrored);
    o.GetColumns(a, b, c); // now rebuilt from the quaternion and the mirror
    ExpectNear({1, 0, 0}, a);
    ExpectNear({0, 1, 0}, b);
    ExpectNear({0, 0, -1}, c);
}

TEST(Orientation, RoundTripThroughQuaternion) {
    struct Case {
        const char* name;
        Quaternion rotation;
        bool mirror;
    };
    const Case kCases[] = {{"turn", AxisAngle({1, 2, 3}, 40), false},
                           {"mirrored turn", AxisAngle({-2, 1, 1}, 130), true},
                           {"mirrored half turn", AxisAngle({0, 1, 0}, 180), true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Vector3 a, b, col;
        c.rotation.GetColumns(a, b, col);
        if (c.mirror) {
            // The mirror negates the z component of each of the three vectors, not the third
            // vector as a whole.
            a.z = -a.z;
            b.z = -b.z;
            col.z = -col.z;
        }
        Orientation o;
        o.SetFromColumns(a, b, col);
        EXPECT_EQ(o.mirrored, c.mirror);
        ExpectSameRotation(c.rotation, o.quaternion);

        Orientation rebuilt;
        // The fresh result has no kept basis, so GetColumns must work from quaternion and mirror.
        // Asking o itself would merely return the vectors just stored.
        rebuilt.Interpolate(0, o, o);
        Vector3 ra, rb, rc;
        rebuilt.GetColumns(ra, rb, rc);
        ExpectNear(a, ra);
        ExpectNear(b, rb);
        ExpectNear(col, rc);
    }
}

TEST(Orientation, EqualityComparesMirrorAndQuaternionOnly) {
    Orientation kept, plain;
    kept.SetFromColumns({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    EXPECT_TRUE(kept == plain); // the kept basis does not count

    Orientation mirrored;
    mirrored.SetFromColumns({1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    // The quaternions agree, so the mirror alone makes the two unequal.
    EXPECT_EQ(mirrored.quaternion, plain.quaternion);
    EXPECT_FALSE(mirrored == plain);
}

TEST(Orientation, InterpolateTakesMirrorOfFirst) {
    Orientation mirrored, plain;
    mirrored.SetFromColumns({1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    plain.quaternion = AxisAngle({0, 0, 1}, 90);
    Orientation result;
    // A mirror cannot be blended, so it is taken whole from the first orientation. The quaternions
    // are blended as usual, here from 0 to 90 degrees, which gives 45.
    result.Interpolate(0.5f, mirrored, plain);
    EXPECT_TRUE(result.mirrored);
    ExpectNear(AxisAngle({0, 0, 1}, 45), result.quaternion);
    result.Interpolate(0.5f, plain, mirrored);
    EXPECT_FALSE(result.mirrored);
}

} // namespace

}  // namespace QuaternionTestFile
