/*
 * Checks the projected mappings in both directions. Forward, box, cylinder and sphere mappings
 * turn fixed positions into (u, v), and the expected values pin down origin, direction and range.
 * Backward, `UVToRay` gives a ray that small ray casters written here intersect with the real
 * surface, and the hit must map back to the (u, v) it came from. The casters share no code with
 * the mapping, so an error in one is not hidden by the same error in the other.
 */
#include "paint/shapes/PaintMapping.h"

#include "foundation/Failure.h"
#include "interfaces/FacetRecord.h"
#include "interfaces/ShadingRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace PaintMappingTestFile {

namespace {

constexpr float kTolerance = 1e-4f;

// Sets kind, direction and bounds alone; the matrix and its inverse keep the values a new
// `TPaintMapping` has.
TPaintMapping Mapping(int16_t kind, int16_t direction, Vector3 min, Vector3 max) {
    TPaintMapping mapping;
    mapping.kind = kind;
    mapping.direction = direction;
    mapping.bounds.Set(min, max);
    return mapping;
}

SurfacePoint PointAt(Vector3 position, Vector3 normal = {0, 0, 1}) {
    SurfacePoint point;
    point.position = position;
    point.normal = normal;
    return point;
}

/// The (u, v) the mapping gives `position`; the point must stay where it was.
Vector2 Map(const TPaintMapping& mapping, Vector3 position, Vector3 normal = {0, 0, 1},
            UVSpaceRecord* range = nullptr) {
    SurfacePoint point = PointAt(position, normal);
    // A value other than 0, so the check below fails if `MapPoint` does not write the UV-space
    // index.
    point.callerWord = 7;
    UVSpaceRecord space;
    mapping.MapPoint(point, space, true);
    EXPECT_EQ(position, point.position) << "MapPoint leaves the point unchanged";
    EXPECT_EQ(0, point.callerWord) << "projected mappings report UV space 0";
    if (range) *range = space;
    return {point.u, point.v};
}

// With local coordinates measured from the box minimum, +X gives (y, z), and the opposite face
// runs u the other way: -X gives (1 - y, z). Thus local (0, 0.25, 2) on -X becomes (0.75, 2). On
// +Z and -Z, v is 2 - x, so x = 0.5 gives 1.5. The normal stays at its default +Z throughout,
// since a single face is used whatever the normal.
TEST(PaintMapping, BoxSingleFaces) {
    const Vector3 min{1, 2, 3};
    struct Case {
        int16_t face;
        Vector3 local;
        Vector2 uv;
    };
    // Box of size (2, 1, 3).
    const Case cases[] = {
        {kFacePlusX, {0.1f, 0.2f, 0.3f}, {0.2f, 0.3f}},  {kFacePlusY, {0.5f, 1, 1}, {1.5f, 1}},
        {kFacePlusZ, {0.5f, 0.25f, 3}, {0.25f, 1.5f}},    {kFaceMinusY, {0.5f, 0, 1}, {0.5f, 1}},
        {kFaceMinusZ, {0.5f, 0.25f, 0}, {0.75f, 1.5f}},   {kFaceMinusX, {0, 0.25f, 2}, {0.75f, 2}},
    };
    for (const Case& c : cases) {
        const TPaintMapping mapping = Mapping(kBoxMapping, c.face, min, {3, 3, 6});
        const Vector2 uv = Map(mapping, AddVector3(min, c.local));
        EXPECT_NEAR(c.uv.x, uv.x, kTolerance) << c.face;
        EXPECT_NEAR(c.uv.y, uv.y, kTolerance) << c.face;
    }
}

// Four sides lie in a row along u, 2 + 1 + 2 + 1 = 6 wide; v is 1 + 3 + 1 = 5 high, with the side
// row starting at 1. The +Y strip starts at u = 3, and its own (1.5, 1) for this point therefore
// becomes (4.5, 2). Only u wraps, because the row of sides closes round the box.
TEST(PaintMapping, AnUnfoldedBoxLaysItsFacesOutAsACross) {
    const TPaintMapping mapping = Mapping(kBoxMapping, kAllBoxFaces, {0, 0, 0}, {2, 1, 3});
    UVSpaceRecord range;
    const Vector2 uv = Map(mapping, {0.5f, 1, 1}, {0, 1, 0}, &range);
    EXPECT_NEAR(4.5f, uv.x, kTolerance);
    EXPECT_NEAR(2, uv.y, kTolerance);
    EXPECT_EQ((Vector2{6, 5}), range.maximum);
    EXPECT_EQ((Vector2{0, 0}), range.minimum);
    EXPECT_EQ(1, range.wrapU);
    EXPECT_EQ(0, range.wrapV);
}

// With several faces set but none facing along the normal, there is no face to project on; both
// coordinates then take the marker -32767.
TEST(PaintMapping, ANormalOnNoSetFaceMapsOutsideEveryShape) {
    const TPaintMapping mapping = Mapping(kBoxMapping, kFacePlusX | kFacePlusY, {0, 0, 0}, {1, 1, 1});
    const Vector2 uv = Map(mapping, {0, 0.5f, 0.5f}, {-1, 0, 0});
    EXPECT_EQ((Vector2{-32767, -32767}), uv);
}

// Equal components decide the order: (0.5, 0.5, 0) goes to +Y and (0.5, -0.5, 0.5) to +Z. A lone
// face is returned even for an opposing normal, while two set faces that both miss give `kNoFace`.
// With the custom flag, +Z is chosen although its own flag is not set. A cylinder ignores the
// normal and returns its direction.
TEST(PaintMapping, ChooseFaceFavoursYOverXAndZOverBoth) {
    const TPaintMapping all = Mapping(kBoxMapping, kAllBoxFaces, {0, 0, 0}, {1, 1, 1});
    struct Case {
        int16_t flags;
        Vector3 normal;
        int16_t face;
    };
    const Case cases[] = {
        {kAllBoxFaces, {1, 0, 0}, kFacePlusX},        {kAllBoxFaces, {-1, 0, 0}, kFaceMinusX},
        {kAllBoxFaces, {0.5f, 0.5f, 0}, kFacePlusY},  {kAllBoxFaces, {0.5f, -0.5f, 0.5f}, kFacePlusZ},
        {kAllBoxFaces, {0, 0, -1}, kFaceMinusZ},      {kFacePlusX | kFaceCustom, {0, 0, 1}, kFacePlusZ},
        {kFacePlusX | kFacePlusY, {-1, 0, 0}, kNoFace}, {kFacePlusX, {-1, 0, 0}, kFacePlusX},
    };
    for (const Case& c : cases) {
        TPaintMapping mapping = all;
        mapping.direction = c.flags;
        EXPECT_EQ(c.face, mapping.ChooseFace(c.normal)) << c.flags << " " << c.normal;
    }
    const TPaintMapping cylinder = Mapping(kCylinderMapping, kAxisY, {0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(kAxisY, cylinder.ChooseFace({1, 0, 0}));
}

// A single face is exactly one of the seven flags from 1 to 64; 128 is one bit too, but lies
// beyond them. The matrix matters for a custom direction and for the full box, and never for the
// object's own UV spaces, even with the custom flag.
TEST(PaintMapping, SingleFacesAndTheMatrixUse) {
    for (int16_t flags : {1, 2, 4, 8, 16, 32, 64}) EXPECT_TRUE(TPaintMapping::IsSingleFace(flags)) << flags;
    for (int16_t flags : {0, 3, 63, 65, 128}) EXPECT_FALSE(TPaintMapping::IsSingleFace(flags)) << flags;
    struct Case {
        int16_t kind, direction;
        bool uses;
    };
    const Case cases[] = {{kBoxMapping, kFacePlusX, false}, {kBoxMapping, kFaceCustom, true},
                          {kBoxMapping, kAllBoxFaces, true}, {kCylinderMapping, kAxisZ, false},
                          {kCylinderMapping, kFaceCustom, true}, {kSphereMapping, kFaceCustom, true},
                          {kOwnUVMapping, kFaceCustom, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.uses, Mapping(c.kind, c.direction, {}, {}).UsesMappingMatrix()) << c.kind << " " << c.direction;
}

TEST(PaintMapping, TheMatrixKeepsUnitColumnsAndItsInverse) {
    TPaintMapping mapping;
    Matrix3 m;
    // The lengths 2 and 3 must become 1. The zero column has no direction to normalise and leaves
    // the matrix singular, so the inverse falls back to the identity.
    m.SetColumns({2, 0, 0}, {0, 0, 3}, {0, 0, 0});
    mapping.SetMappingMatrix(m);
    EXPECT_EQ((Vector3{1, 0, 0}), mapping.matrix.GetXAxis());
    EXPECT_EQ((Vector3{0, 0, 1}), mapping.matrix.GetYAxis());
    EXPECT_EQ((Vector3{0, 0, 0}), mapping.matrix.GetZAxis()) << "a zero column stays zero";
    EXPECT_TRUE(mapping.inverse.IsIdentity()) << "singular";
    // Once its columns are unit length this is a quarter turn about z, which has an inverse;
    // transforming there and back must return the vector.
    m.SetColumns({0, 2, 0}, {-1, 0, 0}, {0, 0, 5});
    mapping.SetMappingMatrix(m);
    const Vector3 back = mapping.inverse.Transform(mapping.matrix.Transform({1, 2, 3}));
    EXPECT_NEAR(1, back.x, kTolerance);
    EXPECT_NEAR(2, back.y, kTolerance);
    EXPECT_NEAR(3, back.z, kTolerance);
}

// A full turn covers 2 in u, starting at +X: (0, -1) is three quarters round, hence 1.5. On the
// cylinder v is the height above the lower bound; on the sphere it runs from 0 at the lower pole
// through 1 at the equator to 2.
TEST(PaintMapping, CylinderAndSphere) {
    const TPaintMapping cylinder = Mapping(kCylinderMapping, kAxisZ, {-1, -1, 0}, {1, 1, 4});
    EXPECT_NEAR(1.5f, Map(cylinder, {0, -1, 2}).x, kTolerance);
    EXPECT_NEAR(2, Map(cylinder, {0, -1, 2}).y, kTolerance);
    EXPECT_NEAR(0, Map(cylinder, {1, 0, 2}).x, kTolerance);
    UVSpaceRecord range;
    Map(cylinder, {1, 0, 0}, {1, 0, 0}, &range);
    EXPECT_EQ((Vector2{2, 4}), range.maximum);
    EXPECT_EQ(1, range.wrapU);
    const TPaintMapping sphere = Mapping(kSphereMapping, kAxisZ, {-1, -1, -1}, {1, 1, 1});
    EXPECT_NEAR(0, Map(sphere, {0, 0, -1}).y, kTolerance) << "lower pole";
    EXPECT_NEAR(1, Map(sphere, {1, 0, 0}).y, kTolerance) << "equator";
    EXPECT_NEAR(2, Map(sphere, {0, 0, 1}).y, kTolerance) << "upper pole";
    Map(sphere, {1, 0, 0}, {1, 0, 0}, &range);
    EXPECT_EQ((Vector2{2, 2}), range.maximum);
}

TEST(PaintMapping, TheRangeOfOwnUVSpacesIsAFailure) {
    UVSpaceRecord range;
    for (int16_t kind : {kOwnUVMapping, kUnsetMapping}) {
        const TPaintMapping mapping = Mapping(kind, 0, {}, {});
        // The expected failure number is 0, so the start value is 1: a call that does not fail
        // leaves 1 and the check reports it.
        int16_t code = 1;
        TFailureFrame frame;
        try {
            mapping.GetUVRange(range);
            frame.Remove();
        } catch (const TFailure& failure) {
            code = failure.Number();
        }
        EXPECT_EQ(0, code) << kind;
    }
}

// Inverse ----------------------------------------------------------------------------------------

/// Where a ray from `from` toward `to` first meets the surface, and the normal there.
struct Hit {
    Vector3 point, normal;
};

/// The first entry of the ray into an axis-aligned box, with the face's normal.
std::optional<Hit> CastIntoBox(Vector3 from, Vector3 to, const BBox3& box) {
    // Hits are measured as multiples of this vector, which is not normalised: 0 is `from`, 1 is
    // `to`, and a hit beyond `to` still counts.
    const Vector3 d = SubtractVector3(to, from);
    float enter = -1e30f, leave = 1e30f;
    Vector3 normal;
    const float o[3] = {from.x, from.y, from.z}, dir[3] = {d.x, d.y, d.z};
    const float lo[3] = {box.minimum.x, box.minimum.y, box.minimum.z};
    const float hi[3] = {box.maximum.x, box.maximum.y, box.maximum.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces either lies outside them and misses, or is not
        // limited by them; dividing by zero is avoided either way.
        if (dir[axis] == 0) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return std::nullopt;
            continue;
        }
        float t0 = (lo[axis] - o[axis]) / dir[axis], t1 = (hi[axis] - o[axis]) / dir[axis];
        float side = -1;
        // A swap means the ray travels toward the lower side and enters through the upper one, so
        // the normal points up the axis. From x = 5 toward -5 with the box at 1..3, the values 0.4
        // and 0.2 trade places and the entry is at x = 3.
        if (t0 > t1) std::swap(t0, t1), side = 1;
        // The ray is inside the box once it has passed the near face of every axis, so the latest
        // near value gives the entry and its normal. On a tie the earlier axis keeps the normal.
        if (t0 > enter) {
            enter = t0;
            normal = {};
            (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = side;
        }
        leave = std::min(leave, t1);
    }
    // Leaving one pair of faces before entering another is a miss; a negative entry means the ray
    // starts inside the box or has it behind.
    if (enter > leave || enter < 0) return std::nullopt;
    return Hit{AddVector3(from, d.Scaled(enter)), normal};
}

/// The first entry of the ray into the sphere of `radius` about `centre`.
std::optional<Hit> CastIntoSphere(Vector3 from, Vector3 to, Vector3 centre, float radius) {
    // Puts the ray into the sphere's equation and solves the quadratic for its smaller root, the
    // nearer crossing. `from` and `to` must differ, and `from` should lie outside the sphere, as
    // the sign of the root is not tested.
    const Vector3 d = SubtractVector3(to, from);
    const Vector3 f = SubtractVector3(from, centre);
    const float a = d.LengthSquared(), b = 2 * (f.x * d.x + f.y * d.y + f.z * d.z),
                c = f.LengthSquared() - radius * radius;
    const float disc = b * b - 4 * a * c;
    if (disc < 0) return std::nullopt;
    const float t = (-b - std::sqrt(disc)) / (2 * a);
    const Vector3 p = AddVector3(from, d.Scaled(t));
    return Hit{p, SubtractVector3(p, centre).Scaled(1 / radius)};
}

/// The first entry of the ray into the infinite cylinder of `radius` about the z axis.
std::optional<Hit> CastIntoCylinder(Vector3 from, Vector3 to, float radius) {
    const Vector3 d = SubtractVector3(to, from);
    // The same quadratic with z left out. `a` is 0 for a ray parallel to the axis, which has no
    // crossing with the side and would divide by zero below.
    const float a = d.x * d.x + d.y * d.y, b = 2 * (from.x * d.x + from.y * d.y),
                c = from.x * from.x + from.y * from.y - radius * radius;
    const float disc = b * b - 4 * a * c;
    if (a == 0 || disc < 0) return std::nullopt;
    const float t = (-b - std::sqrt(disc)) / (2 * a);
    const Vector3 p = AddVector3(from, d.Scaled(t));
    return Hit{p, {p.x / radius, p.y / radius, 0}};
}

// Goes from (u, v) to ray, to hit, and back to (u, v). The face reported by `UVToRay` must also be
// the one `ChooseFace` picks from the hit normal, or an unfolded box would map back through
// another part of the cross. A miss ends this helper only, and the calling test goes on with its
// next case.
void ExpectRoundTrip(const TPaintMapping& mapping, Vector2 uv,
                     const std::function<std::optional<Hit>(Vector3, Vector3)>& cast) {
    Vector3 outer, inner;
    const int16_t face = mapping.UVToRay(uv, outer, inner);
    const std::optional<Hit> hit = cast(outer, inner);
    ASSERT_TRUE(hit.has_value()) << uv;
    EXPECT_EQ(face, mapping.ChooseFace(hit->normal)) << uv;
    const Vector2 back = Map(mapping, hit->point, hit->normal);
    // Looser than `kTolerance`, because rounding from the ray, the intersection and the mapping
    // adds up.
    EXPECT_NEAR(uv.x, back.x, 1e-3f) << mapping.kind << " " << mapping.direction << " " << uv;
    EXPECT_NEAR(uv.y, back.y, 1e-3f) << mapping.kind << " " << mapping.direction << " " << uv;
}

TEST(PaintMapping, UVToRayFindsThePointThatMapsBack) {
    BBox3 box;
    // A minimum away from the origin and three different sizes expose a forgotten offset or
    // swapped axes. For +Z, (0.25, 1.5) stands for local y = 0.25 and x = 2 - 1.5 = 0.5, the world
    // point (1.5, 2.25, 6).
    box.Set({1, 2, 3}, {3, 3, 6}); // size (2, 1, 3)
    auto intoBox = [&](Vector3 from, Vector3 to) { return CastIntoBox(from, to, box); };
    struct FaceCase {
        int16_t face;
        Vector2 uv;
    };
    const FaceCase faces[] = {{kFacePlusY, {0.5f, 1}}, {kFacePlusZ, {0.25f, 1.5f}}, {kFacePlusX, {0.5f, 2}},
                              {kFaceMinusY, {1.5f, 0.5f}}, {kFaceMinusZ, {0.75f, 0.5f}}, {kFaceMinusX, {0.5f, 2.5f}}};
    for (const FaceCase& c : faces)
        ExpectRoundTrip(Mapping(kBoxMapping, c.face, box.minimum, box.maximum), c.uv, intoBox);
    // The unfolded cross: one point on each face.
    const Vector2 unfolded[] = {{3.5f, 0.5f}, {1, 2}, {2.5f, 2}, {4.5f, 2}, {5.5f, 2}, {4.5f, 4.5f}};
    // The side row spans v from 1 to 4, so the points at v = 0.5 and 4.5 fall on the two end
    // faces, and those at v = 2 on the four sides.
    for (const Vector2& uv : unfolded)
        ExpectRoundTrip(Mapping(kBoxMapping, kAllBoxFaces, box.minimum, box.maximum), uv, intoBox);

    // The bounds give radius 1 about the z axis, which the caster's radius must match. It has no
    // ends, so the chosen v values stay within the height of 4.
    const TPaintMapping cylinder = Mapping(kCylinderMapping, kAxisZ, {-1, -1, 0}, {1, 1, 4});
    for (Vector2 uv : {Vector2{0.25f, 1}, Vector2{1.5f, 3}, Vector2{1.9f, 0.5f}})
        ExpectRoundTrip(cylinder, uv, [](Vector3 from, Vector3 to) { return CastIntoCylinder(from, to, 1); });

    // These bounds put the centre at (1, 1, 1) with radius 1, the values given to the caster. The
    // v values keep off the poles 0 and 2, where all u meet in one point and could not be
    // recovered.
    const TPaintMapping sphere = Mapping(kSphereMapping, kAxisZ, {0, 0, 0}, {2, 2, 2});
    for (Vector2 uv : {Vector2{0.25f, 1}, Vector2{1.5f, 0.5f}, Vector2{0.75f, 1.75f}})
        ExpectRoundTrip(sphere, uv, [](Vector3 from, Vector3 to) { return CastIntoSphere(from, to, {1, 1, 1}, 1); });
    // Repeats the round trip about another axis, so that both directions of the mapping must
    // permute the coordinates alike.
    const TPaintMapping sphereX = Mapping(kSphereMapping, kAxisX, {0, 0, 0}, {2, 2, 2});
    ExpectRoundTrip(sphereX, {0.5f, 1.25f},
                    [](Vector3 from, Vector3 to) { return CastIntoSphere(from, to, {1, 1, 1}, 1); });
}

} // namespace

}  // namespace PaintMappingTestFile
