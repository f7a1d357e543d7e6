/*
 * Checks a transform that maps a point by subtracting the hot point, applying the axis scale,
 * turning by the matrix, scaling and adding the position. The tests cover its token text, its
 * rotations, its mappings with their inverses, and the squaring of skewed matrices. The later
 * tests first set up an AnimationEnvironment and then look at what the transform declares,
 * reports, writes or copies. File version and linked-axes mode outlive a single test, so the tests
 * that change them set a value for later ones before they end.
 */
#include "scene/TTransform.h"

#include "foundation/Plane.h"
#include "foundation/Quaternion.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/SceneFileVersion.h"
#include "scene/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TTransformTestFile {

namespace {

using namespace anim_test;

constexpr float kTolerance = 1e-5f;

void ExpectNear(Vector3 expected, Vector3 actual, const char* what = "") {
    EXPECT_NEAR(expected.x, actual.x, kTolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, kTolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, kTolerance) << what;
}

void ExpectNear(const Matrix3& expected, const Matrix3& actual, const char* what = "") {
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected.m[i], actual.m[i], kTolerance) << what << " element " << i;
}

/// The rotation by `degrees` about Z.
Matrix3 RotationZ(float degrees) {
    // Only the four elements of the XY block are written, so the result is a rotation only because
    // a default Matrix3 is the identity. Elements are stored row by row, which puts the X axis in
    // column 0 as (c, s, 0).
    float s, c;
    SinCosDegrees(degrees, s, c);
    Matrix3 m;
    m.m[0] = c;
    m.m[1] = -s;
    m.m[3] = s;
    m.m[4] = c;
    return m;
}

/// A quarter turn about Z with exact elements.
const Matrix3 kQuarterTurnZ{{0, -1, 0, 1, 0, 0, 0, 0, 1}};

/// A transform with every part set: a tilted matrix, scale, hot point, position, axis scale.
TTransform SampleTransform() {
    // The hot point is off the origin and the axis scales differ, so a mapping that drops a term
    // or applies it in the wrong order gives a different point. The last argument of
    // SetEulerAngles asks for a right-handed matrix.
    TTransform t;
    t.SetEulerAngles(0.4f, -0.3f, 1.1f, true);
    t.SetScale(2);
    t.SetHotPoint({1, -2, 0.5f});
    t.SetPosition({3, 4, -5});
    t.SetAxisScale({1, 0.5f, 4});
    return t;
}

TEST(TTransform, DefaultWritesOnlyThePosition) {
    TTransform t;
    EXPECT_EQ("po 0,0,0\r\n", Written([&](TStream& out) { t.WriteTokens(out); }));
}

TEST(TTransform, RoundTripsThroughTokenText) {
    TTransform t;
    t.SetMatrix(kQuarterTurnZ);
    t.MultiplyMatrix(Matrix3{{1, 0, 0, 0, 0, -1, 0, 1, 0}});
    t.SetScale(2.5f);
    t.SetHotPoint({1, -2, 0.5f});
    t.SetPosition({3.25f, 4, -5});
    const std::string text = Written([&](TStream& out) { t.WriteBlock(out, 'tran'); });
    Reader in(text);
    // ReadBlock starts at the opening brace, so the tag written by WriteBlock has to be taken off
    // the stream first.
    EXPECT_EQ('tran', ReadOSTypeToken(*in));
    TTransform back;
    back.ReadBlock(*in);
    EXPECT_TRUE(back.IsEqual(t)) << text;
}

TEST(TTransform, ReadingAShortMatrixFails) {
    TTransform t;
    Reader in("1,0,0,0,1,0,0,0\r\n}");
    EXPECT_FAILURE(t.ReadToken('mat ', *in), -36);
}

TEST(TTransform, UnknownKeysAreSkipped) {
    // The unknown key carries a nested block. Skipping must end at that block's own brace, or the
    // Scal after it would not be read.
    Reader in("{\r\n odd { x 1 }\r\n Scal 3\r\n}");
    TTransform t;
    t.ReadBlock(*in);
    EXPECT_EQ(3, t.GetScale());
}

TEST(TTransform, Matrix4x4AndHotPointFormsRoundTrip) {
    TTransform t;
    t.SetMatrix(kQuarterTurnZ);
    t.SetPosition({1, 2, 3});
    t.SetScale(0.5f);
    t.SetHotPoint({7, 8, 9});
    const std::string text = Written([&](TStream& out) {
        t.WriteMatrix4x4(out, 'WMat');
        t.WriteHotPoint(out, 'hp  ');
    });
    // Each of the first three rows is a matrix row followed by one position coordinate: 0,-1,0 and
    // 1, then 1,0,0 and 2, then 0,0,1 and 3. The last of the sixteen numbers is the scale, 0.5.
    // The hot point is not among them, so it gets a token of its own.
    EXPECT_EQ("WMat 0,-1,0,1,1,0,0,2,0,0,1,3,1,1,1,0.5\r\nhp 7,8,9\r\n", text);
    Reader in(text);
    TTransform back;
    // A nonzero start value shows that ReadMatrix4x4 clears the hot point. For that reason
    // ReadHotPoint has to come second; in the other order the hot point just read would be lost.
    back.SetHotPoint({5, 5, 5});
    ReadOSTypeToken(*in);
    back.ReadMatrix4x4(*in);
    EXPECT_EQ(Vector3{}, back.GetHotPoint());
    ReadOSTypeToken(*in);
    back.ReadHotPoint(*in);
    EXPECT_TRUE(back.IsEqual(t));
}

TEST(TTransform, RotationAboutAnAxisSnapsToTheStep) {
    struct Case {
        float degrees, step, expected;
    };
    // The expected angles fit adding half a step and cutting the quotient towards zero: 22 gives
    // 29.5 / 15 = 1.97, so one step; 23 gives 30.5 / 15 = 2.03, so two. For -23 it is -15.5 / 15 =
    // -1.03, so -15 and not -30. Step 0 leaves the angle as it is.
    const Case cases[] = {{22, 15, 15}, {23, 15, 30}, {7, 15, 0}, {40, 0, 40}, {-23, 15, -15}};
    for (const Case& c : cases) {
        TTransform t;
        t.SetPosition({2, 0, 0});
        float s, co;
        SinCosDegrees(c.degrees, s, co);
        t.RotateAboutAxis({0, 0, 0}, s, co, {0, 0, 3}, c.step);
        ExpectNear(RotationZ(c.expected), t.GetMatrix(), "matrix");
        ExpectNear(RotationZ(c.expected).Transform({2, 0, 0}), t.GetPosition(), "position");
    }
}

TEST(TTransform, RotationFromOneDirectionToAnotherSnapsToWholeSteps) {
    struct Case {
        float degrees, step, expected;
    };
    // Half angle H and step S: S * ((S / 2 + 2H) / S).
    const Case cases[] = {{50, 15, 45}, {58, 15, 60}, {50, 0, 50}};
    // With 50 degrees and step 15 the formula gives 57.5 / 15 = 3.83, cut to 3 steps or 45; 58
    // gives 65.5 / 15 = 4.37, so 4 steps or 60.
    for (const Case& c : cases) {
        TTransform t;
        t.RotateAbout({0, 0, 0}, {1, 0, 0}, RotationZ(c.degrees).Transform({1, 0, 0}), {0, 0, 1}, c.step);
        ExpectNear(RotationZ(c.expected), t.GetMatrix());
    }
}

TEST(TTransform, MappingsAndTheirInversesAgree) {
    const TTransform t = SampleTransform();
    const Vector3 p = {0.5f, -1, 2};
    const Vector3 q = t.TransformPoint(p);
    // s.M.((p - h).a) + t written out.
    const Vector3 local = {(p.x - 1) * 1, (p.y + 2) * 0.5f, (p.z - 0.5f) * 4};
    // For this p, local is (-0.5, 0.5, 6): the offset from the hot point is (-0.5, 1, 1.5), and
    // the axis scale multiplies it before the matrix does. The uniform scale 2 and the position
    // come last.
    ExpectNear(AddVector3(t.GetMatrix().Transform(local).Scaled(2), {3, 4, -5}), q);
    ExpectNear(p, t.InverseTransformPoint(q));
    ExpectNear(p, t.InverseTransformVector(t.TransformVector(p)));
    // The translation is the image of the origin, whereas the position is the image of the hot
    // point; with this hot point the two differ.
    ExpectNear(t.TransformPoint({0, 0, 0}), t.GetTranslation());
    const AffineMatrix affine = t.GetAffineMatrix();
    ExpectNear(q, affine.TransformPoint(p), "affine");
    Plane3 plane;
    t.GetXYPlane(plane);
    EXPECT_NEAR(0, plane.Distance(t.GetPosition()), kTolerance);
    // The point (1, 0, 0.5) shares z = 0.5 with the hot point, so its z is 0 after the subtraction
    // and it must land on the plane through the position.
    EXPECT_NEAR(0, plane.Distance(t.TransformPoint({1, 0, 0.5f})), 1e-4f)
        << "the local XY plane at the hot point";
}

TEST(TTransform, ConcatInsideTheInverseIsTheIdentityMapping) {
    TTransform t = SampleTransform();
    // With unequal axis scales the inverse would have to scale after turning, while this mapping
    // scales before it turns. Equal scales make that order irrelevant, so the inverse fits in a
    // transform of the same form.
    t.SetAxisScale({1, 1, 1});
    TTransform inverse, product;
    t.GetInverse(inverse);
    inverse.Concat(product, t);
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{-4, 0.5f, 9}})
        ExpectNear(p, product.TransformPoint(p));
}

TEST(TTransform, RemoveParentUndoesApplyParent) {
    TTransform child = SampleTransform();
    const TTransform original(child);
    TTransform parent;
    parent.SetEulerAngles(-1, 0.2f, 0.3f, true);
    parent.SetScale(3);
    parent.SetPosition({1, 1, 1});
    parent.SetHotPoint({0, 2, 0});
    const Vector3 p = {1, 2, 3};
    // Has to be computed before ApplyParent, which changes the child in place. The nesting fixes
    // the order: the child's mapping runs first and the parent's acts on its result.
    const Vector3 expected = parent.TransformPoint(child.TransformPoint(p));
    child.ApplyParent(parent);
    ExpectNear(expected, child.TransformPoint(p), "applied");
    child.RemoveParent(parent);
    ExpectNear(original.TransformPoint(p), child.TransformPoint(p), "removed");
}

TEST(TTransform, MovingTheHotPointLeavesTheObjectInPlace) {
    // The hot point is subtracted at the start of the mapping, so moving it alone would shift the
    // whole object. Both variants have to adjust the position to match.
    for (bool parentSpace : {true, false}) {
        TTransform t = SampleTransform();
        const TTransform before(t);
        if (parentSpace)
            t.MoveHotPointParent({1, -1, 2});
        else
            t.MoveHotPointLocal({1, -1, 2});
        for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 2, 3}})
            ExpectNear(before.TransformPoint(p), t.TransformPoint(p), parentSpace ? "parent" : "local");
    }
}

TEST(TTransform, EulerAnglesOfTheIdentityAndOfAMirror) {
    TTransform t;
    float yaw, pitch, roll;
    bool rightHanded;
    t.GetEulerAngles(yaw, pitch, roll, rightHanded);
    EXPECT_EQ(0, yaw);
    EXPECT_EQ(0, pitch);
    EXPECT_EQ(0, roll);
    EXPECT_TRUE(rightHanded);

    TTransform mirrored;
    // Three angles can describe only a rotation, so the mirror travels in the separate flag.
    // Unless rightHanded is passed back to SetEulerAngles, the rebuilt matrix loses it.
    mirrored.SetEulerAngles(0.5f, 0.25f, -0.75f, false);
    const Matrix3 matrix = mirrored.GetMatrix();
    EXPECT_FALSE(mirrored.IsRightHanded());
    mirrored.GetEulerAngles(yaw, pitch, roll, rightHanded);
    EXPECT_FALSE(rightHanded);
    EXPECT_NEAR(0.5f, yaw, kTolerance);
    EXPECT_NEAR(0.25f, pitch, kTolerance);
    EXPECT_NEAR(-0.75f, roll, kTolerance);
    TTransform rebuilt;
    rebuilt.SetEulerAngles(yaw, pitch, roll, rightHanded);
    ExpectNear(matrix, rebuilt.GetMatrix());
}

TEST(TTransform, EulerAnglesAtAVerticalPitchTakeTheNearSingularBranch) {
    // 1.5707964f is the float nearest to a quarter turn. At that pitch yaw and roll turn about the
    // same line, so many pairs give one matrix; the test therefore compares the rebuilt matrix and
    // not the two angles.
    for (float pitch : {1.5707964f, -1.5707964f}) {
        TTransform t;
        t.SetEulerAngles(0.3f, pitch, 0.2f, true);
        const Matrix3 matrix = t.GetMatrix();
        float yaw, p, roll;
        bool rightHanded;
        t.GetEulerAngles(yaw, p, roll, rightHanded);
        EXPECT_LE(std::fabs(p), 1.5707964f);
        // The tolerance is wider because the sine is flat near vertical: a pitch 1e-3 short of it
        // changes the sine by only about 5e-7.
        EXPECT_NEAR(pitch, p, 1e-3f);
        t.SetEulerAngles(yaw, p, roll, rightHanded);
        ExpectNear(matrix, t.GetMatrix(), "the same rotation comes back");
    }
}

TEST(TTransform, ReorthogonalizeMakesAPureRotation) {
    TTransform t;
    Matrix3 skewed = RotationZ(30);
    // The two factors tilt the axes against each other: the dot product of X and Y becomes about
    // -0.0087, far beyond the tolerance, so a call that did nothing would fail below.
    skewed.m[0] *= 1.01f;
    skewed.m[4] *= 0.99f;
    t.SetMatrix(skewed);
    t.Reorthogonalize();
    const Matrix3& m = t.GetMatrix();
    EXPECT_NEAR(1, Determinant3(m.GetXAxis(), m.GetYAxis(), m.GetZAxis()), kTolerance);
    EXPECT_NEAR(0, DotProduct3(m.GetXAxis(), m.GetYAxis()), kTolerance);
}

TEST(TTransform, OrthonormalizeSquaresTheAxesAndKeepsHandedness) {
    struct Case {
        Matrix3 in;
        float determinant;
    };
    Matrix3 skewed = RotationZ(30);
    skewed.m[0] *= 3;    // X stretched
    skewed.m[1] += 0.4f; // Y leans towards X
    Matrix3 mirrored = RotationZ(20);
    mirrored.SetZAxis(mirrored.GetZAxis().Negated());
    mirrored.m[4] *= 0.5f;
    Matrix3 flat;
    flat.SetZAxis({0, 0, 0});
    // The sign of the determinant is what must survive. The skewed matrix goes from about 2.3 to
    // 1, and the mirrored one stays negative. The flat one has determinant 0 and so no handedness
    // to keep; it comes out right-handed.
    const Case cases[] = {{skewed, 1}, {mirrored, -1}, {flat, 1}};
    for (const Case& c : cases) {
        TTransform t;
        t.SetMatrix(c.in);
        t.Orthonormalize();
        const Matrix3& m = t.GetMatrix();
        EXPECT_NEAR(c.determinant, Determinant3(m.GetXAxis(), m.GetYAxis(), m.GetZAxis()), kTolerance);
        EXPECT_NEAR(0, DotProduct3(m.GetXAxis(), m.GetYAxis()), kTolerance);
        EXPECT_NEAR(1, m.GetYAxis().Length(), kTolerance);
        Vector3 x = c.in.GetXAxis();
        x.Normalize();
        EXPECT_NEAR(1, DotProduct3(x, m.GetXAxis()), kTolerance) << "X keeps its direction";
    }
}

TEST(TTransform, AlignToAxesPicksTheNearestSignedAxes) {
    struct Case {
        Matrix3 in, out;
    };
    const float h = 0.70710677f;
    const Case cases[] = {
        // Slightly turned: back to the identity.
        {RotationZ(10), Matrix3{}},
        // Column 0 at 45 degrees between X and Y: row 0 is preferred.
        {RotationZ(45), Matrix3{}},
        // Column 0 equally on Y and Z: row 1 is preferred.
        {Matrix3{{0, 1, 0, h, 0, -h, h, 0, h}}, Matrix3{{0, 1, 0, 1, 0, 0, 0, 0, 1}}},
        // Negative elements keep their sign; column 2 takes the row left.
        {Matrix3{{0, 0, -1, -1, 0, 0, 0, 0.9f, 0}}, Matrix3{{0, 0, -1, -1, 0, 0, 0, 1, 0}}},
    };
    // The axes are the columns, and a row can serve only one of them. At 45 degrees column 0 is
    // (h, h, 0) and takes row 0; column 1 is (-h, h, 0), so it gets row 1, which yields the
    // identity.
    for (const Case& c : cases) {
        TTransform t;
        t.SetMatrix(c.in);
        t.AlignToAxes();
        EXPECT_EQ(c.out, t.GetMatrix()) << c.in;
    }
}

TEST(TTransform, AimAtTurnsMinusZTowardsTheTargetWithoutRoll) {
    for (Vector3 target : {Vector3{5, 0, 0}, Vector3{1, 2, 3}, Vector3{-2, 1, -1}}) {
        TTransform t;
        t.SetPosition({0, 0, 1});
        t.AimAt(target);
        Vector3 direction;
        // Target minus position, so the direction runs from the transform to the target; for (1,
        // 2, 3) it is (1, 2, 2) / 3.
        SubtractVector3(target, {0, 0, 1}).GetUnit(direction);
        const Matrix3& m = t.GetMatrix();
        ExpectNear(direction, m.GetZAxis().Negated(), "-Z points at the target");
        EXPECT_NEAR(0, m.GetXAxis().z, kTolerance) << "X is horizontal";
        EXPECT_TRUE(t.IsRightHanded());
    }
}

TEST(TTransform, RemoveRollKeepsTheZAxisAndLevelsX) {
    TTransform t;
    t.SetEulerAngles(0.7f, 0.4f, 0.9f, true);
    const Vector3 z = t.GetMatrix().GetZAxis();
    t.RemoveRoll();
    ExpectNear(z, t.GetMatrix().GetZAxis());
    EXPECT_NEAR(0, t.GetMatrix().GetXAxis().z, kTolerance);
}

TEST(TTransform, CopiesKeepTheValues) {
    const TTransform t = SampleTransform();
    TTransform copy(t);
    EXPECT_TRUE(copy.IsEqual(t));
    TTransform* clone = copy.Clone(0);
    EXPECT_TRUE(clone->IsEqual(t));
    clone->Destroy();
    TTransform assigned;
    assigned.Assign(t);
    EXPECT_TRUE(assigned.IsEqual(t));
    assigned.Reset();
    EXPECT_TRUE(assigned.IsEqual(TTransform{}));
}

// With the recording engine ---------------------------------------------------------------------

TEST(TTransform, DeclaresItsParametersAndSubComponentsInOrder) {
    // Declared before the transform, so it is destroyed after it.
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TTransform t;
    t.EnableAnimation(true);
    RecordingAnimation* engine = EngineOf(t);
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(std::vector<OSType>({'TRAN'}), engine->fGroups);
    struct Expected {
        OSType key, type;
        bool isComponent;
        const char* name;
    };
    // The order of the table matters, because change reports name a parameter by its place counted
    // from 1: Hot point is 2, Scale 3, Orientation 4. The two sub-components stand at 1 and 5 and
    // carry type 0.
    const Expected expected[] = {{'POSI', 0, true, "Position"},
                                 {'HOTP', 'VEC3', false, "Hot point"},
                                 {'SCAL', 'qfix', false, "Scale"},
                                 {'ORIE', 'ROTA', false, "Orientation"},
                                 {'XYZ ', 0, true, "Axis scale"}};
    ASSERT_EQ(5u, engine->fDeclarations.size());
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(expected[i].key, engine->fDeclarations[i].key) << i;
        EXPECT_EQ(expected[i].type, engine->fDeclarations[i].type) << i;
        EXPECT_EQ(expected[i].isComponent, engine->fDeclarations[i].isComponent) << i;
        EXPECT_EQ(expected[i].name, engine->fDeclarations[i].name) << i;
    }
    EXPECT_EQ(&t.GetPositionPart(), engine->fDeclarations[0].address);
    for (auto [part, group, keys] : {std::tuple<TAnimatableComponent*, OSType, std::vector<OSType>>{
                                         &t.GetPositionPart(), '3QFI', {'XCOO', 'YCOO', 'ZCOO'}},
                                     {&t.GetAxisScalePart(), '3QFS', {'ScaX', 'ScaY', 'ScaZ'}}}) {
        RecordingAnimation* sub = EngineOf(*part);
        ASSERT_NE(nullptr, sub);
        EXPECT_EQ(std::vector<OSType>({group}), sub->fGroups);
        EXPECT_EQ(keys, sub->Keys());
        EXPECT_EQ("X", sub->fDeclarations[0].name);
        EXPECT_EQ(&t, part->GetOwner());
    }
}

TEST(TTransform, SettersReportOnlyChangedValues) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TTransform t;
    t.EnableAnimation(true);
    // These three calls repeat the default values, so the setters have to compare before they
    // report.
    t.SetMatrix(Matrix3{});
    t.SetScale(1);
    t.SetHotPoint({0, 0, 0});
    EXPECT_TRUE(EngineOf(t)->fChanges.empty());
    t.SetHotPoint({0, 1, 0});
    t.SetScale(2);
    t.SetMatrix(RotationZ(10));
    EXPECT_EQ(std::vector<int32_t>({2, 3, 4}), EngineOf(t)->fChanges);
}

TEST(TTransform, LinkedAxesReportAllThreeCoordinates) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    struct Case {
        bool linked;
        std::vector<int32_t> reported;
    };
    // Only X changes, from 0 to 5. With linked axes the position part still reports all three
    // parameters; without them it reports 1 alone. The stored value is the same either way.
    const Case cases[] = {{true, {1, 2, 3}}, {false, {1}}};
    for (const Case& c : cases) {
        SetLinkedAxesMode(c.linked);
        TTransform t;
        t.EnableAnimation(true);
        t.SetPosition({5, 0, 0});
        EXPECT_EQ(c.reported, EngineOf(t.GetPositionPart())->fChanges) << c.linked;
        EXPECT_EQ((Vector3{5, 0, 0}), t.GetPosition());
    }
    SetLinkedAxesMode(true);
}

TEST(TTransform, AnAnimatedTransformAlsoWritesItsAnimations) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TTransform t;
    t.EnableAnimation(true);
    SetSceneFileVersion(4);
    const std::string text = Written([&](TStream& out) {
        StreamExtension extension(out);
        t.WriteTokens(out);
    });
    // The position part's block comes before the transform's own. The key counts 3 and 5 match the
    // number of parameters each one declares. Under file version 3 both blocks are left out and
    // only the plain value remains.
    EXPECT_EQ("po 0,0,0\r\nAPos {\r\n keys 3\r\n }\r\nATra {\r\n keys 5\r\n }\r\n", text);
    SetSceneFileVersion(3);
    EXPECT_EQ("po 0,0,0\r\n", Written([&](TStream& out) {
                  StreamExtension extension(out);
                  t.WriteTokens(out);
              }));
    SetSceneFileVersion(4);
}

TEST(TTransform, WithoutEngineStoredAnimationsAreSkipped) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    // Scal follows a skipped block, so a scale of 2 shows that skipping stopped at the right
    // brace. WasAnimationDataRead still reports that such data was met, although no animation is
    // kept.
    Reader in("{\r\n po 1,2,3\r\n APos {\r\n keys 3\r\n }\r\n Scal 2\r\n ATra { keys 5 }\r\n}");
    TTransform t;
    t.ReadBlock(*in);
    EXPECT_EQ((Vector3{1, 2, 3}), t.GetPosition());
    EXPECT_EQ(2, t.GetScale());
    EXPECT_EQ(nullptr, t.GetAnimation());
    EXPECT_EQ(0, t.GetParameterCount()) << "no animated parameter is declared";
    EXPECT_TRUE(WasAnimationDataRead());
}

TEST(TTransform, CloneInModeOneCopiesTheAnimations) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TTransform t;
    t.EnableAnimation(true);
    t.SetScale(3);
    TTransform* clone = t.Clone(1);
    EXPECT_NE(nullptr, clone->GetAnimation());
    // The engine records the target it copied to. The position part has an engine of its own,
    // which must be copied to the clone's position part as well.
    EXPECT_EQ(clone->GetAnimation(), EngineOf(t)->fCopiedTo);
    EXPECT_EQ(clone->GetPositionPart().GetAnimation(), EngineOf(t.GetPositionPart())->fCopiedTo);
    EXPECT_EQ(3, clone->GetScale());
    clone->Destroy();
}

} // namespace

}  // namespace TTransformTestFile
