/*
 * Runs the collision test on small meshes whose contacts can be worked out by hand, and checks the
 * answer, the work spent on it and the return of every reference. The nodes, masters and scene
 * come from the support header and count their calls, so a test can tell how far a run got:
 * tessellating A, the box pre-test, tessellating B, sending B's edges against A and then A's edges
 * against B. PiercedCube is the arrangement shared by several tests. The others build their own
 * nodes or call helpers such as CollectSubtree, ObjectWorldBox, BoxesOverlap3 and
 * ComputeFacetNormal directly.
 */
#include "scene/Collision.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "scene/tests/CollisionTestSupport.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace CollisionTestFile {

namespace {

using namespace collision_test;
using node_test::ExpectVectorNear;

// Given for both objects, this means no relative motion, and the normals are then averaged instead
// of chosen.
constexpr Vector3 kStill{};

/// The exact quarter turn about z: (x, y, z) -> (y, -x, z).
Matrix3 QuarterTurnClockwiseZ() {
    // Writes just the four x and y entries and relies on a new Matrix3 being the identity for the
    // rest. Row 0 becomes (0, 1, 0), so x' = y; row 1 becomes (-1, 0, 0), so y' = -x.
    Matrix3 m;
    m.m[0] = 0;
    m.m[1] = 1;
    m.m[3] = -1;
    m.m[4] = 0;
    return m;
}

/// A unit cube A and a thin triangle B that pierces A's +x face, both placed away from the
/// origin; B's mesh is turned a quarter about z in its own frame and its placement turns it back.
/// In A's frame B is (0, 0, 0) (2, 0.2, 0) (2, -0.2, 0): its first edge leaves A at (0.5, 0.05, 0),
/// and the diagonal of A's +x face meets B at (0.5, 0, 0) (once for each of that face's two
/// triangles). B's vertex normals are +z while its winding gives -z.
struct PiercedCube {
    // Different on each axis and away from zero, so a contact point left in an object's own frame,
    // or with swapped axes, fails the comparison.
    static constexpr Vector3 kOffset{10, 20, 30};

    // Must stay above the nodes, which keep a reference to it.
    CollisionCounters counters;
    TestNode a{counters, MakeCubeMesh(0.5f), Placement(kOffset)};
    // The placement maps (-0.2, 2, 0) to (2, 0.2, 0) and (0.2, 2, 0) to (2, -0.2, 0) before the
    // offset is added.
    TestNode b{counters, MakeTriangleMesh({0, 0, 0}, {-0.2f, 2, 0}, {0.2f, 2, 0}, {0, 0, 1}),
               Placement(kOffset, QuarterTurnClockwiseZ())};

    // Call counts add up in the nodes, so a test that checks them needs a fresh PiercedCube for
    // each run.
    bool Test(CollisionResult& result, uint8_t allContacts, Vector3 velocityA = kStill,
              Vector3 velocityB = kStill, int16_t precision = 0) {
        return TestCollision(&a, &b, &result, precision, allContacts, velocityA, velocityB);
    }
    // A count of 1 is the reference a node starts with; anything above it was taken by the
    // collision test and not returned.
    void ExpectAllReleased() const {
        EXPECT_EQ(1, a.Count());
        EXPECT_EQ(1, b.Count());
        EXPECT_EQ(counters.sourcesMade, counters.sourcesReleased);
    }
};

// On x, A spans -0.5 to 0.5 and B 4.5 to 5.5. A is tessellated before the boxes are compared,
// hence 1 for A and 0 for B, and the one source made for A must still be released.
TEST(Collision, DisjointBoxesAnswerNoCollisionWithoutTessellatingTheSecondObject) {
    CollisionCounters counters;
    TestNode a{counters, MakeCubeMesh(0.5f), Placement({0, 0, 0})};
    TestNode b{counters, MakeCubeMesh(0.5f), Placement({5, 0, 0})};
    CollisionResult result;
    EXPECT_FALSE(TestCollision(&a, &b, &result, 0, 1, kStill, kStill));
    EXPECT_EQ(1, a.tessellations);
    EXPECT_EQ(0, b.tessellations);
    EXPECT_EQ(0, a.rayTests + b.rayTests);
    EXPECT_EQ(1, a.Count());
    EXPECT_EQ(1, b.Count());
    EXPECT_EQ(1, counters.sourcesReleased);
}

TEST(Collision, FirstContactAnswersAtTheFirstEdgeThatHits) {
    PiercedCube scene;
    CollisionResult result;
    const Vector3 velocityA{1, 2, 3}, velocityB{4, 5, 6};
    ASSERT_TRUE(scene.Test(result, 0, velocityA, velocityB));
    EXPECT_EQ(1, scene.a.rayTests) << "B's first edge hits A at once";
    EXPECT_EQ(0, scene.b.rayTests) << "the second pass never runs";
    // B's first edge runs from (0, 0, 0) to (2, 0.2, 0) in A's frame and reaches x = 0.5 a quarter
    // of the way along, at y = 0.05. Adding the offset gives the point in the world.
    ExpectVectorNear({10.5f, 20.05f, 30}, result.contactPoint);
    ExpectVectorNear({1, 0, 0}, result.normalA);
    ExpectVectorNear({0, 0, -1}, result.normalB);
    EXPECT_EQ(static_cast<ISceneNode*>(&scene.a), result.objectA);
    EXPECT_EQ(static_cast<ISceneNode*>(&scene.b), result.objectB);
    // The velocities come back in the result unchanged. With a single contact there is one normal
    // for each object, so the motion has nothing to choose between.
    EXPECT_EQ(velocityA, result.velocityA);
    EXPECT_EQ(velocityB, result.velocityB);
    scene.ExpectAllReleased();
}

// The face's diagonal is the third edge of one triangle and the first edge of the other, so the
// second pass finds the same point twice. The average counts it twice too: y = (0.05 + 0 + 0) / 3.
TEST(Collision, AllContactsTestEveryTriangleOfBothPassesAndAverageThePoint) {
    PiercedCube scene;
    CollisionResult result;
    ASSERT_TRUE(scene.Test(result, 1));
    // B has one triangle and its first edge hits, so its other two edges are not sent, even when
    // all contacts are wanted.
    EXPECT_EQ(1, scene.a.rayTests);
    // A's 12 triangles send their edges until one hits: the two triangles of the +x face hit
    // on their third and first edge, the other ten miss with all three.
    EXPECT_EQ(3 + 1 + 10 * 3, scene.b.rayTests);
    // (0.5, 0.05, 0), then (0.5, 0, 0) twice.
    ExpectVectorNear({10.5f, 20 + 0.05f / 3, 30}, result.contactPoint);
    scene.ExpectAllReleased();
}

// The average is taken as it is and not scaled to length 1: (-1 + 1 + 1) / 3 = 1/3 on z. With
// motion, the normal most opposed to A's velocity relative to B wins, so for a motion of (0, 0,
// -1) the +z normal is taken.
TEST(Collision, NormalsFollowTheRelativeMotionOrAverageWhenThereIsNone) {
    // B's three contact normals: -z by its winding (first pass), +z twice from its surface
    // (second pass); A's are +x throughout.
    struct Case {
        const char* name;
        Vector3 velocityA, velocityB;
        Vector3 normalA, normalB;
    };
    const Case kCases[] = {
        {"still: the averages", kStill, kStill, {1, 0, 0}, {0, 0, 1.0f / 3}},
        {"equal velocities: the averages", {3, 0, 0}, {3, 0, 0}, {1, 0, 0}, {0, 0, 1.0f / 3}},
        {"A moving down: B's normal that faces A's motion best", {0, 0, -1}, kStill, {1, 0, 0}, {0, 0, 1}},
        {"A moving up", {0, 0, 1}, kStill, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PiercedCube scene;
        CollisionResult result;
        ASSERT_TRUE(scene.Test(result, 1, c.velocityA, c.velocityB));
        ExpectVectorNear(c.normalA, result.normalA);
        ExpectVectorNear(c.normalB, result.normalB);
    }
}

// The same pointer on both sides is no pair. The cube would otherwise touch itself everywhere.
TEST(Collision, AnObjectIsNeverTestedAgainstItself) {
    CollisionCounters counters;
    TestNode a{counters, MakeCubeMesh(0.5f), Placement({0, 0, 0})};
    CollisionResult result;
    EXPECT_FALSE(TestCollision(&a, &a, &result, 0, 1, kStill, kStill));
    EXPECT_EQ(0, a.rayTests);
    EXPECT_EQ(1, a.Count());

    // Within one hierarchy tested against itself, two different objects still meet.
    TestNode group{counters};
    // Shifted unevenly so that no face of one cube lies in the plane of a face of the other; edges
    // then pierce faces instead of running along them.
    TestNode other{counters, MakeCubeMesh(0.5f), Placement({0.8f, 0.3f, 0.2f})};
    group.AddChild(a);
    group.AddChild(other);
    // Both sides list the group, the cube and the other cube. Pairs of one object with itself are
    // passed over, and the pair of the two cubes collides.
    EXPECT_TRUE(TestCollision(&group, &group, &result, 0, 0, kStill, kStill));
    EXPECT_EQ(1, group.Count());
    EXPECT_EQ(1, a.Count());
    EXPECT_EQ(1, other.Count());
}

// The divisors follow 8 * 2^precision: 8 for 0, 32 for 2 and 1 for -3. The detail is the object's
// largest extent over the divisor, so precision 0 asks A for 1/8 and B for 2/8. Powers of two keep
// these values exact, which allows a plain comparison.
TEST(Collision, PrecisionSetsTheDetailDivisor) {
    struct Case {
        int16_t precision;
        float divisor;
    };
    const Case kCases[] = {{0, 8}, {2, 32}, {-3, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.precision);
        PiercedCube scene;
        CollisionResult result;
        ASSERT_TRUE(scene.Test(result, 1, kStill, kStill, c.precision));
        // Largest extents: A 1, B 2.
        EXPECT_EQ(std::vector<float>{1 / c.divisor}, scene.a.details);
        EXPECT_EQ(std::vector<float>{2 / c.divisor}, scene.b.details);
    }
}

TEST(Collision, AFailureReleasesEveryInterfaceAndPassesOn) {
    enum class Where { TessellatingA, TessellatingB, RayTestOfA };
    struct Case {
        Where where;
        /// Sources handed out before the failure.
        int sources;
    };
    // A's failure comes before any source exists, B's after A's source was made, and the ray test
    // needs both sources.
    const Case kCases[] = {{Where::TessellatingA, 0}, {Where::TessellatingB, 1}, {Where::RayTestOfA, 2}};
    for (const auto& [where, sources] : kCases) {
        SCOPED_TRACE(static_cast<int>(where));
        PiercedCube scene;
        // The byte 0 keeps the box pre-test in force, while the hit interface is still offered, so
        // its reference is among those that a failure must not leave behind.
        TestMaster masterA(true, 0, scene.counters), masterB(true, 0, scene.counters);
        scene.a.SetMaster(&masterA);
        scene.b.SetMaster(&masterB);
        // A's side is a group holding the cube, so that the lists hold more than one object.
        TestNode group{scene.counters};
        group.AddChild(scene.a);
        if (where == Where::TessellatingA) scene.a.FailTessellation(-108);
        if (where == Where::TessellatingB) scene.b.FailTessellation(-108);
        if (where == Where::RayTestOfA) scene.a.FailRayTest(-108);
        CollisionResult result;
        EXPECT_FAILURE(TestCollision(&group, &scene.b, &result, 0, 1, kStill, kStill), -108);
        EXPECT_EQ(1, group.Count());
        scene.ExpectAllReleased();
        EXPECT_EQ(1, masterA.Count());
        EXPECT_EQ(1, masterB.Count());
        EXPECT_EQ(sources, scene.counters.sourcesMade);
    }
}

TEST(Collision, TheHintByteOfAMasterSkipsTheBoxPreTest) {
    // B overlaps A but reports a box far away: only the hint lets the pair be tested.
    struct Case {
        const char* name;
        bool hintOnA, hintOnB;
        uint8_t byte;
        bool collides;
    };
    const Case kCases[] = {
        {"no hit interface", false, false, 0, false},
        {"A's master answers 1", true, false, 1, true},
        {"B's master answers 1", false, true, 1, true},
        {"both answer 0", true, true, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CollisionCounters counters;
        TestNode a{counters, MakeCubeMesh(0.5f), Placement({0, 0, 0})};
        TestNode b{counters, MakeCubeMesh(0.5f), Placement({0.8f, 0.3f, 0.2f})};
        // Affects the reported box and not the mesh: the geometry still overlaps A, so a collision
        // is found whenever the pair gets past the box comparison.
        b.SetBox({{100, 100, 100}, {101, 101, 101}});
        TestMaster masterA(c.hintOnA, c.byte, counters), masterB(c.hintOnB, c.byte, counters);
        a.SetMaster(&masterA);
        b.SetMaster(&masterB);
        CollisionResult result;
        EXPECT_EQ(c.collides, TestCollision(&a, &b, &result, 0, 0, kStill, kStill));
        // B is tessellated after the pre-test, so its count shows whether the pair got through.
        EXPECT_EQ(c.collides ? 1 : 0, b.tessellations);
        // A's master is asked once; B's only when A's does not already skip the pre-test.
        const bool skipsOnA = c.hintOnA && c.byte != 0;
        // When A's master answers 1 there is no need to ask B, which gives 1 master handed out. In
        // the last case both answer 0, so 2 masters and 2 hit interfaces are handed out.
        EXPECT_EQ(skipsOnA ? 1 : 2, counters.mastersHandedOut);
        EXPECT_EQ((c.hintOnA ? 1 : 0) + (c.hintOnB && !skipsOnA ? 1 : 0), counters.hintsHandedOut);
        EXPECT_EQ(1, masterA.Count());
        EXPECT_EQ(1, masterB.Count());
        EXPECT_EQ(1, a.Count());
        EXPECT_EQ(1, b.Count());
    }
}

// The second subtype is the control: the same scene collides with it, so the subtype alone causes
// the refusal. B's count of 0 shows that a scene instance is dropped before its geometry is
// requested.
TEST(Collision, SceneInstancesAreLeftOut) {
    for (const int16_t subtype : {kObjectSubtypeSceneInstance, kObjectSubtypePrimitiveInstance}) {
        SCOPED_TRACE(subtype);
        PiercedCube scene;
        scene.b.SetSubtype(subtype);
        CollisionResult result;
        EXPECT_EQ(subtype != kObjectSubtypeSceneInstance, scene.Test(result, 0));
        EXPECT_EQ(subtype != kObjectSubtypeSceneInstance ? 1 : 0, scene.b.tessellations);
    }
}

TEST(Collision, CollectSubtreePutsEachObjectBeforeItsChildrenLastChildFirst) {
    CollisionCounters counters;
    TestNode root{counters}, first{counters}, grandchild{counters}, second{counters};
    root.AddChild(first);
    first.AddChild(grandchild);
    root.AddChild(second);
    {
        // The list lives in its own block because its end must return the references: each node
        // shows 2 while listed, 1 of its own and 1 from the list, and 1 afterwards.
        InterfaceList list;
        CollectSubtree(list, &root);
        std::vector<ISceneNode*> order;
        for (InterfaceList::Node* node = list.Head(); node; node = node->next) order.push_back(node->object);
        // After the root comes its last child, second, then first, and grandchild directly behind
        // its parent first.
        const std::vector<ISceneNode*> expected{&root, &second, &first, &grandchild};
        EXPECT_EQ(expected, order);
        EXPECT_EQ(4, list.Count());
        for (const TestNode* node : {&root, &first, &grandchild, &second}) EXPECT_EQ(2, node->Count());
    }
    for (const TestNode* node : {&root, &first, &grandchild, &second}) EXPECT_EQ(1, node->Count());
}

TEST(Collision, TestWithSceneTriesEveryOtherTopObjectAndStopsAtTheFirstCollision) {
    CollisionCounters counters;
    TestNode rootNode{counters};
    TestNode a{counters, MakeCubeMesh(0.5f), Placement({0, 0, 0})};
    TestNode far{counters, MakeCubeMesh(0.5f), Placement({5, 0, 0})};
    TestNode touching{counters, MakeCubeMesh(0.5f), Placement({0.8f, 0.3f, 0.2f})};
    // Also overlaps a, since it spans -1.3 to -0.3 on x, but comes after touching. Tessellating it
    // would mean the search had gone on past a collision.
    TestNode afterwards{counters, MakeCubeMesh(0.5f), Placement({-0.8f, 0, 0})};
    for (TestNode* child : {&a, &far, &touching, &afterwards}) rootNode.AddChild(*child);
    TestRootGroup root(rootNode);
    TestScene scene(&root);
    CollisionResult result;
    EXPECT_EQ(1, TestCollisionWithScene(&scene, &a, &result, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(static_cast<ISceneNode*>(&touching), result.objectB);
    // Far is turned away by its box after a was tessellated, and touching needs a tessellated once
    // more, which makes 2.
    EXPECT_EQ(2, a.tessellations) << "once against each of the two objects tried, never against itself";
    EXPECT_EQ(0, far.tessellations);
    EXPECT_EQ(0, afterwards.tessellations) << "the first collision ends the search";
    // Far starts at x = 4.5, and no other object reaches beyond 1.3.
    EXPECT_EQ(0, TestCollisionWithScene(&scene, &far, &result, 0, 0, 0, 0, 0, 0, 0, 0));
    for (const TestNode* node : {&rootNode, &a, &far, &touching, &afterwards}) EXPECT_EQ(1, node->Count());
    EXPECT_EQ(1, root.Count());

    // A scene without a tree root holds nothing to collide with and must answer 0 instead of
    // following the null pointer.
    TestScene empty(nullptr);
    EXPECT_EQ(0, TestCollisionWithScene(&empty, &a, &result, 0, 0, 0, 0, 0, 0, 0, 0));
}

TEST(Collision, ObjectWorldBoxEnclosesTheMappedCornersOfTheLocalBox) {
    CollisionCounters counters;
    TestNode node{counters};
    Matrix3 quarterTurn; // (x, y, z) -> (-y, x, z)
    quarterTurn.m[0] = 0;
    quarterTurn.m[1] = -1;
    quarterTurn.m[3] = 1;
    quarterTurn.m[4] = 0;
    node.SetPlacement(Placement({10, 0, 0}, quarterTurn));
    // The turn sends x from 0..1 to y 0..1, and y from 0..2 to x -2..0, which the translation
    // moves to 8..10; z keeps 0..3. Mapping just the two extreme corners without sorting the
    // values would mix up the limits on x.
    node.SetBox({{0, 0, 0}, {1, 2, 3}});
    BBox3 box;
    ObjectWorldBox(&node, box);
    EXPECT_EQ((BBox3{{8, 0, 0}, {10, 1, 3}}), box);

    node.SetBox(BBox3{});
    ObjectWorldBox(&node, box);
    EXPECT_EQ(BBox3{}, box) << "a turned empty box must not become a huge one";
}

TEST(Collision, BoxesOverlapWithTouchingEdgesIncluded) {
    struct Case {
        const char* name;
        BBox3 a, b;
        bool overlap;
    };
    // Each pair is tested both ways round, as the answer must not depend on the order. A gap on
    // one axis is enough to separate: 1.001 against 1 on z, although x and y coincide. An empty
    // box meets nothing.
    const BBox3 unit{{0, 0, 0}, {1, 1, 1}};
    const Case kCases[] = {
        {"overlapping", unit, {{0.5f, 0.5f, 0.5f}, {2, 2, 2}}, true},
        {"touching faces", unit, {{1, 0, 0}, {2, 1, 1}}, true},
        {"touching corners", unit, {{1, 1, 1}, {2, 2, 2}}, true},
        {"apart on z only", unit, {{0, 0, 1.001f}, {1, 1, 2}}, false},
        {"inside", unit, {{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}}, true},
        {"empty", unit, BBox3{}, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.overlap, BoxesOverlap3(c.a, c.b)) << c.name;
        EXPECT_EQ(c.overlap, BoxesOverlap3(c.b, c.a)) << c.name;
    }
}

// For (3, 0, 0) and (0, 5, 0) the cross product is (0, 0, 15), scaled to +z; swapping the last two
// points turns it over. Points on one line give a zero product, and the answer must be exactly
// zero and not the result of a division by zero length.
TEST(Collision, FacetNormalFollowsTheWindingAndIsZeroForADegenerateTriangle) {
    const auto facet = [](Vector3 p0, Vector3 p1, Vector3 p2) {
        return FacetRecord{{{p0, {}, {}}, {p1, {}, {}}, {p2, {}, {}}}};
    };
    ExpectVectorNear({0, 0, 1}, ComputeFacetNormal(facet({0, 0, 0}, {3, 0, 0}, {0, 5, 0})));
    ExpectVectorNear({0, 0, -1}, ComputeFacetNormal(facet({0, 0, 0}, {0, 5, 0}, {3, 0, 0})));
    EXPECT_EQ(Vector3{}, ComputeFacetNormal(facet({0, 0, 0}, {1, 1, 1}, {2, 2, 2})));

    FacetRecord moved = facet({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    moved.vertex[0].normal = {0, 0, 1};
    // The turn maps (1, 0, 0) to (0, -1, 0) and (0, 1, 0) to (1, 0, 0), then the translation is
    // added, giving (10, 19, 30) and (11, 20, 30). The normal must not take the translation; +z
    // stays as it is because the turn is about z.
    TransformFacet(moved, Placement({10, 20, 30}, QuarterTurnClockwiseZ()));
    ExpectVectorNear({10, 19, 30}, moved.vertex[0].position);
    ExpectVectorNear({11, 20, 30}, moved.vertex[1].position);
    ExpectVectorNear({10, 20, 31}, moved.vertex[2].position);
    EXPECT_EQ((Vector3{0, 0, 1}), moved.vertex[0].normal);
}

// The boxes overlap, so both objects are tessellated and the triangle is reached. Its facet normal
// is zero, which leaves no contact normal to report, and none of its edges is sent.
TEST(Collision, ATriangleWithoutANormalSendsNoEdges) {
    // B's three points lie on one line through A's +x face: its edges would pierce A.
    CollisionCounters counters;
    TestNode a{counters, MakeCubeMesh(0.5f), Placement({0, 0, 0})};
    TestNode b{counters, MakeTriangleMesh({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}), Placement({0, 0, 0})};
    CollisionResult result;
    EXPECT_FALSE(TestCollision(&a, &b, &result, 0, 1, kStill, kStill));
    EXPECT_EQ(0, a.rayTests);
}

} // namespace

}  // namespace CollisionTestFile
