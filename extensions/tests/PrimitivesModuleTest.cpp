// The module "Primitives" as the program uses it: each primitive made as a plug-in primitive
// master by its type, hit by rays, tessellated, copied and stored in a scene file.
#include "extension_api/tests/ExtensionHostFixture.h"

#include "interfaces/RayHit.h"
#include "scene/NewMaster.h"
#include "scene/TObjectNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace PrimitivesModuleTestFile {

namespace {

using extension_test::ExtensionHost;
using extension_test::NewSceneWithRoot;

// The code is split from its high byte down, so 'sp  ' becomes "sp  ", trailing spaces kept, and
// the text has four characters for these codes. It labels failures and also serves as the master's
// name in the scene file test, so both sides of that test must build it here.
std::string IdText(OSType code) {
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

/// A plug-in primitive master of `type`, released at the end of a scope.
class HeldMaster {
public:
    // The cast leaves null when NewMaster gives something other than a plug-in primitive. A test
    // that could meet this checks Get() before it uses the arrow, which has no check of its own.
    explicit HeldMaster(OSType type) : fPrimitive(dynamic_cast<TPluginPrimitive*>(NewMaster(type))) {}
    // Takes over the caller's reference without adding one, as the copy test needs for the result
    // of Clone.
    explicit HeldMaster(TPluginPrimitive* primitive) : fPrimitive(primitive) {}
    ~HeldMaster() {
        if (fPrimitive) fPrimitive->Release();
    }
    // A copied holder would release the one reference a second time, so copying is ruled out.
    HeldMaster(const HeldMaster&) = delete;
    HeldMaster& operator=(const HeldMaster&) = delete;
    TPluginPrimitive* operator->() const { return fPrimitive; }
    TPluginPrimitive& operator*() const { return *fPrimitive; }
    TPluginPrimitive* Get() const { return fPrimitive; }

private:
    TPluginPrimitive* fPrimitive;
};

Vector3 Sub(Vector3 a, Vector3 b) {
    return SubtractVector3(a, b);
}
float Length(Vector3 v) {
    return std::sqrt(DotProduct3(v, v));
}

// The convex shapes with the origin inside them, which the check that facets face away from the
// centre depends on. The plane has no inside, and the icons are made of overlapping parts.
constexpr OSType kSolids[] = {'sp  ', 'cube', 'cyli', 'cone'};
constexpr OSType kEveryPrimitive[] = {'sp  ', 'cube', 'cyli', 'cone', 'plan', 'bulb', 'came'};

/// How far a point inside (or on) a solid of default size lies from its surface; for the plane,
/// from the plane. Negative outside.
float DepthInside(OSType type, Vector3 p) {
    // Distance from the z axis, which the cylinder and the cone stand on.
    const float rho = std::sqrt(p.x * p.x + p.y * p.y);
    switch (type) {
    case 'sp  ':
        return 1 - Length(p);
    case 'cube':
        // The nearest pair of faces decides: (0.5, 0, 0.9) gives min(0.5, 1, 0.1) = 0.1. Outside,
        // the result is negative, but beyond an edge or corner it is not the true distance.
        return std::min({1 - std::fabs(p.x), 1 - std::fabs(p.y), 1 - std::fabs(p.z)});
    case 'cyli':
        return std::min(1 - rho, 1 - std::fabs(p.z));
    case 'cone': {
        // The side runs from (rho 1, z -1) to the apex (0, 1): distance to that line, inward.
        const float side = (1 - p.z - 2 * rho) / std::sqrt(5.0f);
        // The nearer of side and base wins. At the origin the side gives 1 / sqrt(5), about 0.447,
        // and the base gives 1, so the depth is 0.447. Both ends of the side line, (1, -1) and (0,
        // 1), give 0.
        return std::min(side, p.z + 1);
    }
    default:
        // The plane has no inside, so the value is 0 on it and negative on both sides.
        return -std::fabs(p.z);
    }
}

/// Every facet of the primitive at its detail level `level`, with the tolerance that level got.
struct Tessellation {
    std::vector<FacetRecord> facets;
    float tolerance = 0;
};

// Matches the callback that ForEachFacet takes. `data` must point to a vector of FacetRecord,
// since the cast cannot check it. Each record is copied, so the list does not depend on the
// caller's record after the call.
void CollectFacet(const FacetRecord& facet, void* data) {
    static_cast<std::vector<FacetRecord>*>(data)->push_back(facet);
}

Tessellation TessellateAtLevel(TPluginPrimitive& primitive, int32_t level) {
    Tessellation result;
    // Starts at 0 so that, unless the call below raises it, the level's own tolerance is the
    // larger one.
    float t0 = 0;
    primitive.GetTessellationLevel(t0);
    // The bound the tests hold the mesh to is the larger of the level's tolerance and t0, while
    // the request below passes the level's tolerance unchanged. With a level tolerance of 0.001
    // and a t0 of 0.005, the mesh is judged against 0.005.
    result.tolerance = std::max(primitive.GetLevelTolerance(level), t0);
    primitive.ForEachFacet(&CollectFacet, &result.facets, primitive.GetLevelTolerance(level));
    return result;
}

// Not normalised: its length is twice the facet's area, which the plane test uses to add up areas.
// It points to the side from which the vertices run counter-clockwise, so swapping two vertices
// flips it.
Vector3 FacetNormal(const FacetRecord& f) {
    return CrossProduct(Sub(f.vertex[1].position, f.vertex[0].position),
                        Sub(f.vertex[2].position, f.vertex[0].position));
}
// On a curved convex shape the corners lie on the surface and the middle of the flat facet sinks
// below it, so this point shows how far a facet strays from the true shape.
Vector3 Centroid(const FacetRecord& f) {
    return AddVector3(AddVector3(f.vertex[0].position, f.vertex[1].position), f.vertex[2].position)
        .Scaled(1.0f / 3);
}

/// The volume a closed, outward-facing mesh encloses (negative when it faces inward).
double EnclosedVolume(const std::vector<FacetRecord>& facets) {
    // Adds the signed volumes of the tetrahedra that join each facet to the origin. Corners
    // (1,0,0), (0,1,0), (0,0,1) add 1/6, and the reverse order subtracts it. Over a closed mesh
    // the parts outside cancel, wherever the origin lies. Where closed parts overlap, the shared
    // space counts more than once.
    double volume = 0;
    for (const FacetRecord& f : facets)
        volume +=
            DotProduct3(f.vertex[0].position, CrossProduct(f.vertex[1].position, f.vertex[2].position)) / 6.0;
    return volume;
}

/// Directed edges that no facet runs the other way (positions compared exactly): none for a
/// closed mesh whose facets agree on their orientation.
int32_t UnmatchedEdges(const std::vector<FacetRecord>& facets) {
    using Point = std::tuple<float, float, float>;
    // Holds the directed edges still waiting for a partner, with how often each is waiting. Tuples
    // compare by value, so 0 and -0 are the same coordinate, but corners that differ by one
    // rounding step are different points and leave their edges unmatched.
    std::map<std::pair<Point, Point>, int32_t> edges;
    auto point = [](Vector3 v) { return Point{v.x, v.y, v.z}; };
    for (const FacetRecord& f : facets)
        for (int i = 0; i < 3; ++i) {
            const Point a = point(f.vertex[i].position);
            const Point b = point(f.vertex[(i + 1) % 3].position);
            // An edge between equal points is its own reverse. Without this skip, a single one
            // would be stored and reported as a gap.
            if (a == b) continue;
            auto reverse = edges.find({b, a});
            // An edge first tries to cancel a waiting one that runs the other way, and waits
            // itself if there is none. Neighbours running A to B and B to A leave nothing. If one
            // is flipped, both run A to B and a count of 2 stays.
            if (reverse != edges.end() && reverse->second > 0) {
                if (--reverse->second == 0) edges.erase(reverse);
            } else {
                ++edges[{a, b}];
            }
        }
    // Counts repeats too: a lone triangle gives 3, a closed mesh with consistent facets gives 0.
    int32_t left = 0;
    for (const auto& entry : edges) left += entry.second;
    return left;
}

// Adds nothing to the host but a suite name. GoogleTest builds a new fixture object for each test,
// so no test may count on what another one left in it.
class PrimitivesModule : public ExtensionHost {};

TEST_F(PrimitivesModule, ScanRegistersEveryPrimitiveAndItsSizes) {
    ASSERT_TRUE(fScanned);
    EXPECT_TRUE(fAlerts.shown.empty());
    struct Case {
        OSType id;
        int32_t parameters;
        bool hidden; // the icons are the scene's own business: choosers do not offer them
    };
    // Parameters are counted, not the numbers in them: the cube's 'size' is one parameter of three
    // floats and the plane's is one of two.
    const Case kCases[] = {{'sp  ', 1, false}, {'cube', 1, false}, {'cyli', 2, false}, {'cone', 2, false},
                           {'plan', 1, false}, {'bulb', 0, true},  {'came', 0, true}};
    for (const Case& c : kCases) {
        TComponentInfo* info = Find('prim', c.id);
        // Has to stop the test, because the lines below read through `info`.
        ASSERT_NE(nullptr, info) << IdText(c.id);
        EXPECT_EQ(TComponentInfo::Kind::COM, info->GetStorageKind()) << IdText(c.id);
        EXPECT_EQ(c.parameters, info->GetParamMap()->Count()) << IdText(c.id);
        EXPECT_EQ(c.hidden, info->IsHidden()) << IdText(c.id);
        HeldMaster primitive(c.id);
        ASSERT_NE(nullptr, primitive.Get()) << IdText(c.id);
        EXPECT_NE(nullptr, primitive->GetComponent()) << IdText(c.id) << ": made by the module";
    }
}

TEST_F(PrimitivesModule, UnitSphereHitFromAboveAtDistanceFour) {
    HeldMaster sphere('sp  ');
    RayQuery ray;
    ray.origin = {0, 0, 5};
    ray.direction = {0, 0, -1};
    RayRange range;
    range.maximum = 1000;
    RayHitRecord hit;
    ASSERT_TRUE(sphere->RayHit(ray, range, hit));
    EXPECT_FLOAT_EQ(4, hit.t);
    // A hit pulls the end of the range in to its own distance, so a later shape tested with the
    // same range counts only if it is nearer.
    EXPECT_FLOAT_EQ(4, range.maximum);
    EXPECT_NEAR(0, hit.normal.x, 1e-6);
    EXPECT_NEAR(0, hit.normal.y, 1e-6);
    EXPECT_FLOAT_EQ(1, hit.normal.z);
    EXPECT_FLOAT_EQ(1, hit.uv.y) << "the north pole is the top of the UV space";
    // What a renderer's finisher call leaves keeps the exact answer.
    ASSERT_NE(nullptr, hit.finisher);
    // Clearing the normal first shows that the finisher writes it, not that RayHit's value was
    // merely left alone.
    hit.normal = {};
    hit.finisher(hit);
    EXPECT_FLOAT_EQ(1, hit.normal.z);
}

TEST_F(PrimitivesModule, RayHitsAreExactForEverySolidAndThePlane) {
    struct Case {
        const char* what;
        OSType id;
        Vector3 origin, direction;
        bool hits;
        float t;
        Vector3 normal;
    };
    // The cone's side drops 2 in z while rho grows by 1, so its outward normal is (2, 0, 1) /
    // sqrt(5) where y is 0 and x is positive.
    const float s5 = std::sqrt(5.0f);
    // At y = 0.99 the sphere's surface is at z = sqrt(1 - 0.9801), about 0.141, so a ray from z =
    // 5 meets it at t of about 4.859. The table's 1 - graze + 4 is that same z.
    const float graze = 5 - std::sqrt(1 - 0.99f * 0.99f);
    // Directions need not be unit length, and t counts in multiples of them: from x = 5 along (-2,
    // 0, 0) the sphere is 4 away, so t is 2. Normals may have any length. They point outward even
    // when the ray starts inside, and the plane's points up from either side.
    const Case kCases[] = {
        {"sphere, long direction", 'sp  ', {5, 0, 0}, {-2, 0, 0}, true, 2, {1, 0, 0}},
        {"sphere, miss", 'sp  ', {0, 2, 5}, {0, 0, -1}, false, 0, {}},
        {"sphere, grazing outside", 'sp  ', {0, 1.001f, 5}, {0, 0, -1}, false, 0, {}},
        {"sphere, grazing inside", 'sp  ', {0, 0.99f, 5}, {0, 0, -1}, true, graze, {0, 0.99f, 1 - graze + 4}},
        {"sphere, from inside", 'sp  ', {0, 0, 0}, {1, 0, 0}, true, 1, {1, 0, 0}},
        {"sphere, behind", 'sp  ', {0, 0, 5}, {0, 0, 1}, false, 0, {}},
        {"cube, top", 'cube', {0.5f, -0.5f, 5}, {0, 0, -1}, true, 4, {0, 0, 1}},
        {"cube, side", 'cube', {-5, 0.5f, 0.5f}, {1, 0, 0}, true, 4, {-1, 0, 0}},
        {"cube, grazing outside", 'cube', {0, 1.01f, 5}, {0, 0, -1}, false, 0, {}},
        {"cube, grazing inside", 'cube', {0, 0.99f, 5}, {0, 0, -1}, true, 4, {0, 0, 1}},
        {"cube, from inside", 'cube', {0, 0, 0}, {0, -1, 0}, true, 1, {0, -1, 0}},
        {"cube, past a corner", 'cube', {3, 0, 0}, {0, 1, 1}, false, 0, {}},
        {"cylinder, top cap", 'cyli', {0.5f, 0, 5}, {0, 0, -1}, true, 4, {0, 0, 1}},
        {"cylinder, side", 'cyli', {5, 0, 0.5f}, {-1, 0, 0}, true, 4, {1, 0, 0}},
        {"cylinder, grazing outside", 'cyli', {5, 1.001f, 0}, {-1, 0, 0}, false, 0, {}},
        {"cylinder, above the top", 'cyli', {5, 0, 1.01f}, {-1, 0, 0}, false, 0, {}},
        {"cylinder, from inside to the side", 'cyli', {0, 0, 0}, {0, 1, 0}, true, 1, {0, 1, 0}},
        {"cylinder, from inside to the base", 'cyli', {0, 0, 0}, {0, 0, -1}, true, 1, {0, 0, -1}},
        {"cone, side from above", 'cone', {0.5f, 0, 5}, {0, 0, -1}, true, 5, {2 / s5, 0, 1 / s5}},
        {"cone, side", 'cone', {5, 0, 0}, {-1, 0, 0}, true, 4.5f, {2 / s5, 0, 1 / s5}},
        {"cone, base", 'cone', {0, 0.5f, -5}, {0, 0, 1}, true, 4, {0, 0, -1}},
        {"cone, grazing outside", 'cone', {5, 0.51f, 0}, {-1, 0, 0}, false, 0, {}},
        {"cone, from inside", 'cone', {0, 0, 0}, {0, -1, 0}, true, 0.5f, {0, -2 / s5, 1 / s5}},
        {"plane, from above", 'plan', {0.5f, 0.5f, 5}, {0, 0, -1}, true, 5, {0, 0, 1}},
        {"plane, from below", 'plan', {0.5f, -0.5f, -1}, {0, 0, 1}, true, 1, {0, 0, 1}},
        {"plane, past its edge", 'plan', {1.01f, 0, 5}, {0, 0, -1}, false, 0, {}},
        {"plane, along it", 'plan', {-5, 0, 0}, {1, 0, 0}, false, 0, {}},
    };
    for (const Case& c : kCases) {
        HeldMaster primitive(c.id);
        RayQuery ray;
        ray.origin = c.origin;
        ray.direction = c.direction;
        RayRange range;
        range.maximum = 1000;
        RayHitRecord hit;
        hit.wantUV = 1;
        ASSERT_EQ(c.hits, primitive->RayHit(ray, range, hit)) << c.what;
        if (!c.hits) {
            // A miss must leave the range alone, or shapes tested after it would be cut off too
            // early.
            EXPECT_EQ(1000, range.maximum) << c.what;
            // Also keeps the empty normals of the misses away from the division by their length
            // below.
            continue;
        }
        EXPECT_NEAR(c.t, hit.t, 1e-5) << c.what;
        EXPECT_EQ(hit.t, range.maximum) << c.what;
        const Vector3 expected = c.normal.Scaled(1 / Length(c.normal));
        EXPECT_NEAR(expected.x, hit.normal.x, 1e-5) << c.what;
        EXPECT_NEAR(expected.y, hit.normal.y, 1e-5) << c.what;
        EXPECT_NEAR(expected.z, hit.normal.z, 1e-5) << c.what;
        // The texture coordinates lead back to the point hit.
        Vector3 atUV;
        ASSERT_TRUE(primitive->UV2XYZ(hit.uv, hit.facet.uvSpace, atUV, nullptr)) << c.what;
        // The same multiple-of-direction rule gives the point, so directions that are not unit
        // length need no correction.
        const Vector3 point = AddVector3(c.origin, c.direction.Scaled(hit.t));
        EXPECT_LT(Length(Sub(atUV, point)), 1e-4) << c.what;
        // A caller that reads no mapping gets the same parameter and normal, to the bit.
        RayRange plainRange;
        // A range of its own is needed because the first hit has already shortened `range` to its
        // distance.
        plainRange.maximum = 1000;
        RayHitRecord plain;
        plain.noMapping = 1;
        ASSERT_TRUE(primitive->RayHit(ray, plainRange, plain)) << c.what;
        EXPECT_EQ(hit.t, plain.t) << c.what;
        EXPECT_EQ(hit.normal, plain.normal) << c.what;
        EXPECT_EQ(hit.facet.uvSpace, plain.facet.uvSpace) << c.what;
    }
}

// Flat faces at sizes far from 1: the hit's distance, normal and texture coordinates stay exact
// where products of several sizes would leave the float range.
TEST_F(PrimitivesModule, FlatFacesHitExactlyAtVeryLargeAndVerySmallSizes) {
    // A product of three such sizes is about 1e39, above the largest float of about 3.4e38, or
    // 1e-45, where hardly a bit of precision is left.
    for (const float size : {1e13f, 1e-15f}) {
        SCOPED_TRACE(size);
        HeldMaster cube('cube');
        const float sizes[3] = {size, size, size};
        cube->GetComponent()->SetParameter('size', sizes);
        // The size was set on the component behind the primitive, so the facets the primitive
        // holds are dropped before its geometry is asked for.
        cube->DropFacets();
        RayQuery ray;
        // 'size' is the full edge, so the top face lies at size / 2, which is 4.5 sizes below the
        // start. The direction is one size long, which makes t 4.5 at both scales and lets the
        // fixed range of 1000 serve for both.
        ray.origin = {size / 4, -size / 4, 5 * size};
        ray.direction = {0, 0, -size};
        RayRange range;
        range.maximum = 1000;
        RayHitRecord hit;
        hit.wantUV = 1;
        ASSERT_TRUE(cube->RayHit(ray, range, hit));
        EXPECT_NEAR(4.5f, hit.t, 1e-5);
        EXPECT_NEAR(1, hit.normal.z, 1e-6);
        EXPECT_TRUE(hit.uv.x >= 0 && hit.uv.x <= 1 && hit.uv.y >= 0 && hit.uv.y <= 1)
            << hit.uv.x << ", " << hit.uv.y;
    }
}

TEST_F(PrimitivesModule, HitsStayInsideTheRangeAsked) {
    // The sphere's far side lies at t = 6; a range that ends before the near side sees nothing.
    struct Case {
        float minimum, maximum;
        bool hits;
        float t;
    };
    // The second case is the telling one: with the near side at 4 cut off by the minimum of 4.5,
    // the sphere must answer with its far side at 6 and not report a miss.
    const Case kCases[] = {
        {0, 1000, true, 4}, {4.5f, 1000, true, 6}, {0, 3.9f, false, 0}, {6.1f, 1000, false, 0}};
    HeldMaster sphere('sp  ');
    for (const Case& c : kCases) {
        RayQuery ray;
        ray.origin = {0, 0, 5};
        ray.direction = {0, 0, -1};
        RayRange range;
        range.minimum = c.minimum;
        range.maximum = c.maximum;
        RayHitRecord hit;
        ASSERT_EQ(c.hits, sphere->RayHit(ray, range, hit)) << c.minimum << ".." << c.maximum;
        if (c.hits) {
            EXPECT_FLOAT_EQ(c.t, hit.t);
        }
    }
}

TEST_F(PrimitivesModule, TessellationLiesOnTheSurfaceWithinTheLevelTolerance) {
    for (OSType id : {'sp  ', 'cyli', 'cone'}) {
        HeldMaster primitive(id);
        const int32_t levels = primitive->GetLevelCount();
        ASSERT_GT(levels, 2) << IdText(id) << ": curved shapes have detail levels";
        // Level 1 is the finest and the last level the coarsest, so both ends of the scale are
        // checked.
        for (int32_t level : {1, levels}) {
            const Tessellation mesh = TessellateAtLevel(*primitive, level);
            ASSERT_FALSE(mesh.facets.empty()) << IdText(id);
            for (const FacetRecord& f : mesh.facets) {
                for (const FacetVertex& v : f.vertex)
                    ASSERT_NEAR(0, DepthInside(id, v.position), 1e-5)
                        << IdText(id) << " vertex " << v.position;
                const float depth = DepthInside(id, Centroid(f));
                // These shapes are convex, so the middle of a facet between surface points cannot
                // lie outside. The small negative allowance is for rounding.
                ASSERT_GE(depth, -1e-6) << IdText(id) << " level " << level;
                ASSERT_LE(depth, mesh.tolerance) << IdText(id) << " level " << level;
            }
        }
        // Finer levels are finer.
        EXPECT_GT(TessellateAtLevel(*primitive, 1).facets.size(),
                  TessellateAtLevel(*primitive, levels).facets.size())
            << IdText(id);
    }
}

TEST_F(PrimitivesModule, SphereTessellationAtAFineLevelStaysWithinItsTolerance) {
    HeldMaster sphere('sp  ');
    const Tessellation mesh = TessellateAtLevel(*sphere, 1);
    ASSERT_LE(mesh.tolerance, 0.01f);
    float deepest = 0;
    for (const FacetRecord& f : mesh.facets) {
        for (const FacetVertex& v : f.vertex) EXPECT_NEAR(1, Length(v.position), 1e-5);
        deepest = std::max(deepest, 1 - Length(Centroid(f)));
    }
    EXPECT_LE(deepest, mesh.tolerance);
    // With a tolerance of 0.01, the deepest facet centre must lie between 0.00125 and 0.01 below
    // the surface. A mesh with far too many facets fails here although it is accurate.
    EXPECT_GT(deepest, mesh.tolerance / 8) << "no finer than it needs to be";
}

TEST_F(PrimitivesModule, TessellationsAreClosedAndFaceOutward) {
    struct Case {
        OSType id;
        double volume; // 0: not compared (the icons overlap their parts)
    };
    const double pi = std::numbers::pi;
    // Default shapes have radius 1 and height 2, or an edge of 2: the cylinder holds pi * 1 * 2,
    // the cone a third of that and the cube 8. The plane is absent because an open sheet has edges
    // without partners.
    const Case kCases[] = {{'sp  ', 4 * pi / 3}, {'cube', 8}, {'cyli', 2 * pi},
                           {'cone', 2 * pi / 3}, {'bulb', 0}, {'came', 0}};
    for (const Case& c : kCases) {
        HeldMaster primitive(c.id);
        const Tessellation mesh = TessellateAtLevel(*primitive, 1);
        ASSERT_FALSE(mesh.facets.empty()) << IdText(c.id);
        EXPECT_EQ(0, UnmatchedEdges(mesh.facets)) << IdText(c.id);
        const double volume = EnclosedVolume(mesh.facets);
        EXPECT_GT(volume, 0) << IdText(c.id) << ": facets face outward";
        if (c.volume > 0) {
            // Flat facets cut inside a curved surface, so the mesh holds a little less than the
            // true solid. Two percent allows the sphere, at about 4.189, to be off by about 0.084.
            EXPECT_NEAR(c.volume, volume, 0.02 * c.volume) << IdText(c.id);
        }
        // Vertex normals agree with the facets they belong to.
        for (const FacetRecord& f : mesh.facets)
            for (const FacetVertex& v : f.vertex)
                ASSERT_GT(DotProduct3(v.normal, FacetNormal(f)), 0) << IdText(c.id) << " at " << v.position;
    }
    // Convex solids: every facet faces away from the centre.
    for (OSType id : kSolids) {
        HeldMaster primitive(id);
        for (const FacetRecord& f : TessellateAtLevel(*primitive, 1).facets)
            ASSERT_GT(DotProduct3(FacetNormal(f), Centroid(f)), 0) << IdText(id);
    }
}

TEST_F(PrimitivesModule, PlaneIsTwoFacetsFacingUp) {
    HeldMaster plane('plan');
    const Tessellation mesh = TessellateAtLevel(*plane, 1);
    ASSERT_EQ(2u, mesh.facets.size());
    float area = 0;
    for (const FacetRecord& f : mesh.facets) {
        EXPECT_GT(FacetNormal(f).z, 0);
        // Half the normal's length is the facet's area. Two halves of the 2 x 2 plane add up to 4.
        area += Length(FacetNormal(f)) / 2;
    }
    EXPECT_FLOAT_EQ(4, area);
}

TEST_F(PrimitivesModule, BoundingBoxesHoldTheirTessellations) {
    struct Case {
        OSType id;
        BBox3 box;
    };
    const Case kCases[] = {{'sp  ', {{-1, -1, -1}, {1, 1, 1}}},
                           {'cube', {{-1, -1, -1}, {1, 1, 1}}},
                           {'cyli', {{-1, -1, -1}, {1, 1, 1}}},
                           {'cone', {{-1, -1, -1}, {1, 1, 1}}},
                           {'plan', {{-1, -1, 0}, {1, 1, 0}}}};
    for (const Case& c : kCases) {
        HeldMaster primitive(c.id);
        BBox3 box;
        primitive->GetBoundingBox(box);
        EXPECT_EQ(c.box, box) << IdText(c.id);
    }
    for (OSType id : {'bulb', 'came'}) {
        HeldMaster icon(id);
        BBox3 box;
        icon->GetBoundingBox(box);
        // Grown from the vertices alone, so it must start empty: a starting point off the mesh
        // would stretch it.
        BBox3 facets;
        for (const FacetRecord& f : TessellateAtLevel(*icon, 1).facets)
            for (const FacetVertex& v : f.vertex) facets.AddPoint(v.position);
        EXPECT_LT(Length(Sub(box.minimum, facets.minimum)), 1e-6)
            << IdText(id) << ": the box is that of the mesh";
        EXPECT_LT(Length(Sub(box.maximum, facets.maximum)), 1e-6)
            << IdText(id) << ": the box is that of the mesh";
    }
}

TEST_F(PrimitivesModule, UVSpacesMapBackToTheSurface) {
    struct Case {
        OSType id;
        int32_t spaces;
        int32_t space;
        Vector2 uv;
        bool found;
        Vector3 position;
    };
    // On the sphere, u = 0.25 is a quarter turn from +x to +y, and v runs from the south pole at 0
    // to the north pole at 1. On the cylinder's side, v = 0.25 gives z = -1 + 2 * 0.25 = -0.5.
    // Spaces count from 0, so an index equal to the number of spaces must be refused.
    const Case kCases[] = {
        {'sp  ', 1, 0, {0.25f, 0.5f}, true, {0, 1, 0}},
        {'sp  ', 1, 0, {0, 0}, true, {0, 0, -1}},
        {'sp  ', 1, 1, {0.5f, 0.5f}, false, {}},
        {'cube', 6, 4, {1, 1}, true, {1, 1, 1}},
        {'cube', 6, 0, {0.5f, 0.5f}, true, {1, 0, 0}},
        {'cube', 6, 6, {0.5f, 0.5f}, false, {}},
        {'cyli', 3, 0, {0.5f, 0.25f}, true, {-1, 0, -0.5f}},
        {'cyli', 3, 1, {1, 0.5f}, true, {1, 0, 1}},
        {'cyli', 3, 2, {0, 0}, false, {}},
        {'cone', 2, 0, {0, 0.5f}, true, {0.5f, 0, 0}},
        {'cone', 2, 1, {0.5f, 0.5f}, true, {0, 0, -1}},
        {'plan', 1, 0, {1, 0}, true, {1, -1, 0}},
    };
    for (const Case& c : kCases) {
        HeldMaster primitive(c.id);
        EXPECT_EQ(c.spaces, primitive->GetNbrUVSpace()) << IdText(c.id);
        Vector3 position;
        ASSERT_EQ(c.found, primitive->UV2XYZ(c.uv, c.space, position, nullptr))
            << IdText(c.id) << " " << c.uv;
        if (c.found) {
            EXPECT_LT(Length(Sub(position, c.position)), 1e-5) << IdText(c.id) << " " << c.uv;
        }
    }
    // The sphere wraps around in u.
    HeldMaster sphere('sp  ');
    UVSpaceRecord space;
    sphere->GetUVSpace(0, space);
    // Only u closes on itself, after a full turn. v ends at the two poles.
    EXPECT_EQ(1, space.wrapU);
    EXPECT_EQ(0, space.wrapV);
    EXPECT_EQ((Vector2{1, 1}), space.maximum);
}

/// A size other than the default for each primitive with sizes, and the box that gives.
struct Sized {
    OSType id;
    OSType key;
    // Handed to SetParameter as a bare pointer, so it must hold as many floats as the parameter
    // has: three for the cube's size, two for the plane's.
    std::vector<float> value;
    BBox3 box;
};
// One parameter is changed per shape and the others keep their defaults: a cylinder of height 5
// reaches from -2.5 to 2.5 in z but still has radius 1. The icons have no rows because they have
// no parameters.
const Sized kSized[] = {
    {'sp  ', 'radi', {2}, {{-2, -2, -2}, {2, 2, 2}}},
    {'cube', 'size', {1, 2, 3}, {{-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}}},
    {'cyli', 'heig', {5}, {{-1, -1, -2.5f}, {1, 1, 2.5f}}},
    {'cone', 'radi', {0.5f}, {{-0.5f, -0.5f, -1}, {0.5f, 0.5f, 1}}},
    {'plan', 'size', {4, 1}, {{-2, -0.5f, 0}, {2, 0.5f, 0}}},
};

BBox3 BoxOf(TPluginPrimitive& primitive) {
    BBox3 box;
    primitive.GetBoundingBox(box);
    return box;
}

TEST_F(PrimitivesModule, SizesAreParametersThatShapeTheGeometry) {
    for (const Sized& s : kSized) {
        HeldMaster primitive(s.id);
        primitive->GetComponent()->SetParameter(s.key, s.value.data());
        primitive->DropFacets();
        EXPECT_EQ(s.box, BoxOf(*primitive)) << IdText(s.id);
        BBox3 facets;
        for (const FacetRecord& f : TessellateAtLevel(*primitive, 1).facets)
            for (const FacetVertex& v : f.vertex) facets.AddPoint(v.position);
        EXPECT_LT(Length(Sub(facets.maximum, s.box.maximum)), 1e-5) << IdText(s.id);
        EXPECT_LT(Length(Sub(facets.minimum, s.box.minimum)), 1e-5) << IdText(s.id);
    }
    // A size that makes no solid keeps the last good one.
    HeldMaster sphere('sp  ');
    // A negative radius is refused, so the box must still be that of the default radius 1, neither
    // turned inside out nor grown to 3.
    const float bad = -3;
    sphere->GetComponent()->SetParameter('radi', &bad);
    EXPECT_EQ((BBox3{{-1, -1, -1}, {1, 1, 1}}), BoxOf(*sphere));
}

TEST_F(PrimitivesModule, CopiesKeepTheirSizesAndGoTheirOwnWay) {
    for (const Sized& s : kSized) {
        HeldMaster original(s.id);
        original->GetComponent()->SetParameter(s.key, s.value.data());
        HeldMaster copy(static_cast<TPluginPrimitive*>(original->Clone(0)));
        ASSERT_NE(nullptr, copy->GetComponent()) << IdText(s.id);
        // With one plug-in object behind both, a size set on the copy would change the original
        // too.
        EXPECT_NE(original->GetComponent()->GetPlugInObject(), copy->GetComponent()->GetPlugInObject());
        EXPECT_EQ(s.box, BoxOf(*copy)) << IdText(s.id);
        // Threes differ from the value in each row of kSized, so the copy's box has to change
        // while the original's stays.
        const std::vector<float> other(s.value.size(), 3.0f);
        copy->GetComponent()->SetParameter(s.key, other.data());
        EXPECT_EQ(s.box, BoxOf(*original)) << IdText(s.id);
        EXPECT_NE(s.box, BoxOf(*copy)) << IdText(s.id);
    }
}

TEST_F(PrimitivesModule, EveryPrimitiveIsStoredInASceneFileAndReadBack) {
    std::unique_ptr<TScene> scene = NewSceneWithRoot();
    std::map<OSType, BBox3> boxes;
    for (OSType id : kEveryPrimitive) {
        // Kept as a plain pointer, not in a HeldMaster, because it is handed to the scene below
        // and this test does not release it.
        auto* primitive = static_cast<TPluginPrimitive*>(NewMaster(id));
        for (const Sized& s : kSized)
            if (s.id == id) {
                primitive->GetComponent()->SetParameter(s.key, s.value.data());
                EXPECT_EQ(s.box, BoxOf(*primitive)) << IdText(id) << ": stored with a size of its own";
            }
        primitive->SetName(TString31(IdText(id).c_str()));
        // Taken after the size is set, so it is the changed box that must come back from the file.
        // The icons go in with the shape they were made with.
        boxes[id] = BoxOf(*primitive);
        scene->AddMaster(primitive);
        TPrimitiveInstance* instance = NewPrimitiveInstance();
        instance->SetMaster(primitive);
        TTreeItem::InsertChild(scene->GetTreeRoot(), instance);
    }
    std::unique_ptr<TScene> read = RoundTripScene(*scene);
    for (OSType id : kEveryPrimitive) {
        // The name is the link between the two scenes, since the masters read back are new
        // objects. The cast gives null if one returns as another kind of master.
        auto* primitive = dynamic_cast<TPluginPrimitive*>(read->FindMaster(TString31(IdText(id).c_str())));
        ASSERT_NE(nullptr, primitive) << IdText(id);
        EXPECT_EQ(id, primitive->GetType());
        ASSERT_NE(nullptr, primitive->GetComponent()) << IdText(id) << ": made again by the module";
        EXPECT_EQ(boxes[id], BoxOf(*primitive)) << IdText(id) << ": the sizes came back";
    }
}

TEST_F(PrimitivesModule, LightsAndCamerasInASceneShowTheirIcons) {
    std::unique_ptr<TScene> scene = NewSceneWithRoot();
    TLightNode* light = NewLightNode('poin');
    TCameraNode* camera = NewCameraNode('coni');
    EXPECT_FALSE(light->HasVisiblePrimitive()) << "no icon outside a scene";
    TTreeItem::InsertChild(scene->GetTreeRoot(), light);
    TTreeItem::InsertChild(scene->GetTreeRoot(), camera);
    // Being linked under the root and being told the scene are separate steps here. The icon is
    // expected after both.
    light->SetScene(scene.get());
    camera->SetScene(scene.get());
    struct Case {
        TOwnPrimitiveNode* node;
        OSType icon;
    };
    for (const Case& c : {Case{light, 'bulb'}, Case{camera, 'came'}}) {
        EXPECT_TRUE(c.node->HasVisiblePrimitive()) << IdText(c.icon);
        // The icon belongs to its node, so it is used through a plain pointer and not released
        // here.
        TPluginPrimitive* icon = c.node->GetOwnedPrimitive();
        ASSERT_NE(nullptr, icon) << IdText(c.icon);
        EXPECT_EQ(c.icon, icon->GetType());
        ASSERT_NE(nullptr, icon->GetComponent()) << IdText(c.icon) << ": made by the module";
        // Picking hits the icon's facets.
        RayQuery ray;
        ray.origin = {0, 0, 5};
        ray.direction = {0, 0, -1};
        RayRange range;
        range.maximum = 1000;
        RayHitRecord hit;
        EXPECT_TRUE(icon->RayHit(ray, range, hit)) << IdText(c.icon);
    }
}

} // namespace

}  // namespace PrimitivesModuleTestFile
