/*
 * Checks the smoothing of facet arrays, both through SmoothFacets and through the steps of
 * TFacetMeshBuilder. Build gathers the facets into sets of shared vertices, edges and faces,
 * OrientFaces gives connected faces one winding, and WriteFacets puts the result back into an
 * array of records. A cube and a two-facet hinge with known answers fix the angle rule and the
 * counts, while seeded tangled meshes compare the orientation with a plainer way of doing it.
 */
#include "scene/FacetSmoothing.h"

#include "FacetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace FacetSmoothingTestFile {

namespace {

TDynamicArray* NewFacetArray(const std::vector<FacetRecord>& facets) {
    auto* array = new TDynamicArray(sizeof(FacetRecord));
    // Positions in the array count from 1, so Count() + 1 appends.
    for (const FacetRecord& facet : facets) array->InsertAt(array->Count() + 1, &facet);
    return array;
}

/// An array of facet records built from a list, freed with the test.
struct FacetArray {
    explicit FacetArray(const std::vector<FacetRecord>& facets) : array(NewFacetArray(facets)) {}
    ~FacetArray() { delete array; }
    FacetArray(const FacetArray&) = delete;
    FacetArray& operator=(const FacetArray&) = delete;

    std::vector<FacetRecord> Facets() const {
        std::vector<FacetRecord> facets(static_cast<size_t>(array->Count()));
        for (int32_t i = 1; i <= array->Count(); ++i)
            std::memcpy(&facets[size_t(i - 1)], array->Get(i), sizeof(FacetRecord));
        return facets;
    }

    TDynamicArray* array;
};

/// The winding normal of a facet: (P1 - P0) x (P2 - P0), unit length.
Vector3 WindingNormal(const FacetRecord& facet) {
    const Vector3 n = CrossProduct(SubtractVector3(facet.vertex[1].position, facet.vertex[0].position),
                                   SubtractVector3(facet.vertex[2].position, facet.vertex[0].position));
    return NormalizeVector(n);
}

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what << " " << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what << " " << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what << " " << actual << " vs " << expected;
}

/// The 12 facets of the cube [-1, 1]^3, wound outwards, two per side; the flat normal given to
/// every vertex is (0, 0, 0) so that smoothing has to make them all.
std::vector<FacetRecord> Cube() {
    std::vector<FacetRecord> facets;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            // Lays s and t on the two axes that follow in cyclic order: for axis 1, c[1] is the
            // side, c[2] is s and c[0] is t. This order makes the s direction crossed with the t
            // direction point along +axis.
            auto corner = [&](float s, float t) {
                float c[3];
                c[axis] = side;
                c[(axis + 1) % 3] = s;
                c[(axis + 2) % 3] = t;
                return Vector3{c[0], c[1], c[2]};
            };
            Vector3 q[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
            if (side < 0) std::swap(q[1], q[3]); // keep the winding outwards
            // Both facets share the diagonal q[0]-q[2]. It adds one edge per side, and the two
            // corners it ends at belong to two facets of that side.
            facets.push_back(MakeFacet(q[0], q[1], q[2], {}));
            facets.push_back(MakeFacet(q[0], q[2], q[3], {}));
        }
    }
    return facets;
}

/// Two facets on the edge (0,0,0)-(1,0,0): one in the z = 0 plane, normal +z, and a wing bent
/// down by `degrees` from that plane, wound the same way.
std::vector<FacetRecord> Hinge(float degrees) {
    // The wing's normal works out as (0, -s, c), which is +z turned by the bend: 0 degrees gives
    // (0, 0, 1), 90 gives (0, -1, 0). The wing runs along the shared edge from (1, 0, 0) to (0, 0,
    // 0), against the first facet, as two facets wound alike must do.
    float s, c;
    SinCosDegrees(degrees, s, c);
    return {MakeFacet({0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {}),
            MakeFacet({1, 0, 0}, {0, 0, 0}, {0.5f, -c, -s}, {})};
}

// Corners at one position share an entry when their normals merge, so fewer entries mean more
// smoothing.
int32_t VertexEntries(const std::vector<FacetRecord>& facets, float angle) {
    FacetArray array(facets);
    TFacetMeshBuilder builder;
    builder.SetSmoothingAngle(angle);
    EXPECT_EQ(builder.Build(*array.array), 0);
    return builder.VertexSet().InsertedCount();
}

/// The texture coordinates the facet gives to the corner at `position`.
Vector2 UVAt(const FacetRecord& facet, Vector3 position) {
    for (const FacetVertex& vertex : facet.vertex) {
        if (vertex.position == position) return vertex.uv;
    }
    ADD_FAILURE() << "no corner at " << position;
    return {};
}

/// Face orientation as plain passes over the whole face set: a seed only in a region's first
/// pass, a chain from every face of the region in each pass, a new region after a pass that
/// spread to nothing. The builder must come to the same marks and windings.
void OrientFacesByPasses(TChainedHashSet& faces) {
    // A mark of 0 means not reached; regions count from 1. For two loose faces, pass one marks the
    // first with 1 and spreads to nothing, pass two marks the second with 2, and pass three meets
    // no unmarked face and ends.
    int32_t region = 1;
    bool takeSeed = true;
    for (;;) {
        bool met = false, spread = false;
        for (TChainedKey* entry = faces.First(); entry; entry = faces.Next()) {
            auto* face = static_cast<SmoothFaceKey*>(entry);
            if (face->mark == 0) {
                met = true;
                if (takeSeed) {
                    face->mark = region;
                    takeSeed = false;
                }
            }
            if (face->mark != region) continue;
            // Follows one chain: each step goes to the first unmarked neighbour, in edge order,
            // and on from there. Neighbours passed over are picked up when a later visit starts
            // from this face again.
            for (SmoothFaceKey* current = face; current;) {
                SmoothFaceKey* next = nullptr;
                SmoothEdgeKey* through = nullptr;
                for (SmoothEdgeKey* edge : current->edge)
                    for (SmoothFaceKey* neighbour : edge->face)
                        if (!next && neighbour && neighbour->mark == 0) next = neighbour, through = edge;
                if (next) {
                    // Flipped before the chain goes on, because the next neighbour is judged
                    // against this face's final winding. A face is flipped at most once, as its
                    // mark then keeps it from being reached again.
                    if (!through->IsConsistent()) next->Flip(next->EdgeSlot(through));
                    next->mark = region;
                    spread = true;
                }
                current = next;
            }
        }
        if (!met && !spread) return;
        if (!spread) {
            ++region;
            takeSeed = true;
        }
    }
}

/// A bumpy grid with random reversed facets, duplicates, a fin on one edge (three faces) and
/// loose facets scattered through it, from a fixed seed.
std::vector<FacetRecord> TangledMesh(uint32_t seed) {
    uint32_t state = seed;
    // Unsigned arithmetic wraps, so a seed gives the same mesh on every run. The low 8 bits are
    // dropped because they repeat with short periods in this kind of generator.
    auto random = [&state](uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    // A corner depends only on i, j and the seed, so neighbouring cells get equal positions and
    // share vertices. With seed 1, (1, 1) has the height 0.25 * (11 % 5) = 0.25.
    auto point = [&](int i, int j) {
        return Vector3{float(i), float(j), 0.25f * float((i * 7 + j * 3 + int(seed)) % 5)};
    };
    std::vector<FacetRecord> facets;
    constexpr int kSide = 9;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            if (random(10) == 0) continue; // holes split the grid into pieces now and then
            facets.push_back(MakeFacet(point(i, j), point(i + 1, j), point(i + 1, j + 1), {}));
            facets.push_back(MakeFacet(point(i, j), point(i + 1, j + 1), point(i, j + 1), {}));
        }
    // Stands on the edge between cells (2, 1) and (2, 2), which makes it the third face there when
    // neither cell is a hole.
    facets.push_back(MakeFacet(point(2, 2), point(3, 2), {2.5f, 2, 3}, {}));
    for (int k = 0; k < 6; ++k) {
        // The grid ends at x = 9, so these facets, from x = 20 on, are never connected to it. They
        // give each mesh more than one region.
        const float x = 20.0f + float(random(5)), y = float(random(5));
        facets.push_back(MakeFacet({x, y, 0}, {x + 1, y, 0}, {x, y + 1, 1}, {}));
    }
    for (FacetRecord& facet : facets)
        if (random(3) == 0) std::swap(facet.vertex[1], facet.vertex[2]);
    for (int k = 0; k < 4; ++k) facets.push_back(facets[random(uint32_t(facets.size()))]);
    // Shuffles from the end down, swapping each place with one at or before it. The fin and the
    // loose facets keep the list from being empty, so size() - 1 cannot wrap.
    for (size_t i = facets.size() - 1; i > 0; --i) std::swap(facets[i], facets[random(uint32_t(i + 1))]);
    return facets;
}

/// Each face's mark and corner positions, in face-set order.
std::vector<std::pair<int32_t, std::vector<Vector3>>> FaceWindings(TChainedHashSet& faces) {
    // Holds positions, not pointers, because each builder has vertex entries of its own. Lists
    // from two builders can be compared when both were built from the same array, which gives the
    // same set order.
    std::vector<std::pair<int32_t, std::vector<Vector3>>> windings;
    for (TChainedKey* entry = faces.First(); entry; entry = faces.Next()) {
        auto* face = static_cast<SmoothFaceKey*>(entry);
        windings.push_back(
            {face->mark, {face->vertex[0]->position, face->vertex[1]->position, face->vertex[2]->position}});
    }
    return windings;
}

} // namespace

// Neighbouring sides of a cube stand at exactly 90 degrees. Up to and including 90, each of the 8
// corners keeps one normal per side, 8 * 3 = 24; above it the three merge into one. An angle equal
// to the limit does not merge.
TEST(TFacetMeshBuilder, CubeCornersKeepThreeNormalsBelowARightAngleAndOneAbove) {
    struct Case {
        float angle;
        int32_t vertexEntries;
    };
    const Case kCases[] = {{0, 24}, {30, 24}, {89, 24}, {90, 24}, {91, 8}, {100, 8}, {180, 8}};
    for (const Case& c : kCases) EXPECT_EQ(VertexEntries(Cube(), c.angle), c.vertexEntries) << c.angle;
}

// 12 facets have 36 sides and each is shared by two facets, so 18 edges remain: the cube's own 12
// and one diagonal on each of its 6 sides.
TEST(TFacetMeshBuilder, CubeHasTwelveFacesAndEighteenEdges) {
    FacetArray array(Cube());
    TFacetMeshBuilder builder;
    builder.SetSmoothingAngle(30);
    ASSERT_EQ(builder.Build(*array.array), 0);
    EXPECT_EQ(builder.FaceSet().InsertedCount(), 12);
    EXPECT_EQ(builder.EdgeSet().InsertedCount(), 18);
}

// Two facets have 6 corners; merging at both ends of the shared edge leaves 4. A 135-degree bend
// is 180 - 135 = 45 from opposing, so it stays apart at 44 and merges at 46. Equal normals merge
// even at angle 0.
TEST(TFacetMeshBuilder, HingeMergesAtTheSharedEdgeOnlyWhenBentLessThanTheAngle) {
    struct Case {
        float bend, angle;
        int32_t vertexEntries;
    };
    // Normals that nearly oppose (a wing folded back past 90 degrees) merge too: they may be
    // facets wound the wrong way. Past 90 degrees every pair merges.
    const Case kCases[] = {{45, 44, 6},  {45, 46, 4},  {0, 0, 4},    {10, 0, 6},   {90, 80, 6},
                           {90, 100, 4}, {135, 44, 6}, {135, 46, 4}, {135, 100, 4}};
    for (const Case& c : kCases)
        EXPECT_EQ(VertexEntries(Hinge(c.bend), c.angle), c.vertexEntries) << c.bend << " " << c.angle;
}

TEST(TFacetMeshBuilder, BuildAndWriteRefuseArraysThatAreNotFacetRecords) {
    // Entries of 50 bytes are not the size of a facet record. Two are put in because SmoothFacets
    // leaves fewer than two facets alone and reports success, which would hide the refusal.
    TDynamicArray wrong(50);
    const uint8_t bytes[50] = {};
    wrong.InsertAt(1, bytes);
    wrong.InsertAt(2, bytes);
    TFacetMeshBuilder builder;
    EXPECT_EQ(builder.Build(wrong), kFacetSmoothingFailure);
    EXPECT_EQ(builder.WriteFacets(wrong), kFacetSmoothingFailure);
    EXPECT_EQ(SmoothFacets(wrong, 30), kFacetSmoothingFailure);
    EXPECT_EQ(wrong.Count(), 2);
}

TEST(TFacetMeshBuilder, WriteRefusesAnArrayShorterThanItsFaces) {
    FacetArray array(Cube());
    TFacetMeshBuilder builder;
    builder.SetSmoothingAngle(30);
    ASSERT_EQ(builder.Build(*array.array), 0);
    FacetArray shorter({Cube()[0], Cube()[1]});
    const std::vector<FacetRecord> before = shorter.Facets();
    EXPECT_EQ(builder.WriteFacets(*shorter.array), kFacetSmoothingFailure);
    EXPECT_EQ(shorter.Facets(), before);
}

TEST(SmoothFacets, CubeAt30GetsFlatNormalsInTheFacetOrder) {
    const std::vector<FacetRecord> cube = Cube();
    FacetArray array(cube);
    ASSERT_EQ(SmoothFacets(*array.array, 30), 0);
    const std::vector<FacetRecord> written = array.Facets();
    ASSERT_EQ(written.size(), 12u);
    for (size_t i = 0; i < written.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(written[i].vertex[k].position, cube[i].vertex[k].position) << i;
            ExpectNear(written[i].vertex[k].normal, WindingNormal(cube[i]), "flat normal");
        }
    }
}

TEST(SmoothFacets, CubeAt100GivesEachCornerTheSumOfItsFacetNormals) {
    const std::vector<FacetRecord> cube = Cube();
    FacetArray array(cube);
    ASSERT_EQ(SmoothFacets(*array.array, 100), 0);
    for (const FacetRecord& facet : array.Facets()) {
        for (const FacetVertex& vertex : facet.vertex) {
            // Every facet at the corner adds its unit normal, so a side counts twice where its
            // diagonal ends. At (1, -1, -1) only the x side does and the sum is (2, -1, -1); at
            // (1, 1, 1) all three do and it is (2, 2, 2).
            Vector3 sum;
            for (const FacetRecord& source : cube)
                for (const FacetVertex& corner : source.vertex)
                    if (corner.position == vertex.position) sum += WindingNormal(source);
            ExpectNear(vertex.normal, NormalizeVector(sum), "corner normal");
            EXPECT_GT(DotProduct3(vertex.normal, vertex.position), 0.9f) << vertex.position;
        }
    }
}

TEST(SmoothFacets, OppositeWindingComesOutWoundTheSameWithTexturesFollowingTheirCorners) {
    std::vector<FacetRecord> facets = Hinge(20);
    std::swap(facets[1].vertex[1], facets[1].vertex[2]); // the wing now winds the other way
    for (int k = 0; k < 3; ++k) {
        facets[0].vertex[k].uv = {10.0f + k, 0};
        facets[1].vertex[k].uv = {20.0f + k, 1};
    }
    FacetArray array(facets);
    ASSERT_EQ(SmoothFacets(*array.array, 30), 0);
    const std::vector<FacetRecord> written = array.Facets();
    ASSERT_EQ(written.size(), 2u);
    // With one winding the normals are 20 degrees apart and the product is about 0.94; left
    // opposed it would be about -0.94. Which of the two facets was turned does not matter here.
    EXPECT_GT(DotProduct3(WindingNormal(written[0]), WindingNormal(written[1])), 0.9f);
    for (size_t i = 0; i < 2; ++i) {
        for (const FacetVertex& vertex : written[i].vertex) {
            EXPECT_GT(DotProduct3(vertex.normal, WindingNormal(written[i])), 0.9f) << i;
            EXPECT_EQ(vertex.uv, UVAt(facets[i], vertex.position)) << i;
        }
    }
    // Smoothed across the 20-degree bend: the shared corners carry one normal.
    EXPECT_EQ(UVAt(written[0], {0, 0, 0}), (Vector2{10, 0}));
    for (Vector3 shared : {Vector3{0, 0, 0}, Vector3{1, 0, 0}}) {
        Vector3 n[2];
        for (size_t i = 0; i < 2; ++i)
            for (const FacetVertex& vertex : written[i].vertex)
                if (vertex.position == shared) n[i] = vertex.normal;
        EXPECT_EQ(n[0], n[1]) << shared;
    }
}

TEST(SmoothFacets, SharedCornersWithDifferentTexturesAndUVSpacesKeepTheirOwn) {
    std::vector<FacetRecord> facets = Hinge(10);
    // Touches the others only at the origin, without a shared edge. Its normal, about (0.1, -0.2,
    // 1.25) before scaling, is some 10 degrees from +z, so at 45 degrees it merges there all the
    // same.
    facets.push_back(MakeFacet({0, 0, 0}, {-1, -0.5f, 0}, {0.5f, -1, -0.2f}, {}));
    const int16_t spaces[] = {4, 0, 7};
    for (size_t i = 0; i < facets.size(); ++i) {
        facets[i].uvSpace = spaces[i];
        facets[i].reserved = static_cast<int16_t>(i);
        for (int k = 0; k < 3; ++k) facets[i].vertex[k].uv = {float(i), float(k)};
    }
    FacetArray array(facets);
    ASSERT_EQ(SmoothFacets(*array.array, 45), 0);
    const std::vector<FacetRecord> written = array.Facets();
    ASSERT_EQ(written.size(), 3u);
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i].uvSpace, spaces[i]) << i;
        EXPECT_EQ(written[i].reserved, int16_t(i)) << i;
        for (const FacetVertex& vertex : written[i].vertex)
            EXPECT_EQ(vertex.uv, UVAt(facets[i], vertex.position)) << i;
    }
    // (0, 0, 0) is a corner of all three facets, with three different texture coordinates.
    EXPECT_EQ(written[0].vertex[0].normal, written[1].vertex[1].normal);
    EXPECT_EQ(written[0].vertex[0].normal, written[2].vertex[0].normal);
}

TEST(SmoothFacets, DuplicateFacetsAreWrittenOnceAndTheRestMoveUp) {
    std::vector<FacetRecord> facets = Cube();
    for (size_t i = 0; i < facets.size(); ++i) facets[i].uvSpace = static_cast<int16_t>(i);
    FacetRecord rotated = facets[3];
    // The two swaps turn (a, b, c) into (b, c, a), the same winding begun at another corner; the
    // single swap further down gives (c, b, a), the opposite winding. Both still name the same
    // face.
    std::swap(rotated.vertex[0], rotated.vertex[1]);
    std::swap(rotated.vertex[1], rotated.vertex[2]);
    rotated.uvSpace = 99;
    FacetRecord reversed = facets[7];
    std::swap(reversed.vertex[0], reversed.vertex[2]);
    reversed.uvSpace = 98;
    // Each copy goes in behind its original, and the first of equal facets is the one kept.
    // Inserting at 5 moves the original 7 to index 8, so 9 is the place right after it.
    facets.insert(facets.begin() + 5, rotated);
    facets.insert(facets.begin() + 9, reversed);
    ASSERT_EQ(facets.size(), 14u);

    FacetArray array(facets);
    ASSERT_EQ(SmoothFacets(*array.array, 30), 0);
    const std::vector<FacetRecord> written = array.Facets();
    ASSERT_EQ(written.size(), 12u);
    for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i].uvSpace, int16_t(i)) << i;
}

TEST(SmoothFacets, DegenerateFacetGetsZeroNormalsAndMergesWithNothing) {
    std::vector<FacetRecord> facets = Hinge(0);
    // The given normal (0, 0, 1) is the one the hinge gets, so the zeros expected below show that
    // it is not kept for a facet without area.
    facets.insert(facets.begin(), MakeFacet({2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {0, 0, 1}));
    facets.push_back(MakeFacet({2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {0, 0, 1})); // collapses into the first
    // 4 for the flat hinge with its merged edge, and 3 for each degenerate facet: its corners join
    // neither each other nor the copy's, although all six share a position. The copy disappears
    // only as a face, which leaves 3 facets.
    EXPECT_EQ(VertexEntries(facets, 30), 4 + 3 + 3);

    FacetArray array(facets);
    ASSERT_EQ(SmoothFacets(*array.array, 30), 0);
    const std::vector<FacetRecord> written = array.Facets();
    ASSERT_EQ(written.size(), 3u);
    for (const FacetVertex& vertex : written[0].vertex)
        EXPECT_EQ(vertex.normal, (Vector3{})) << vertex.position;
    for (size_t i = 1; i < 3; ++i)
        for (const FacetVertex& vertex : written[i].vertex)
            ExpectNear(vertex.normal, {0, 0, 1}, "flat hinge");
}

TEST(SmoothFacets, FewerThanTwoFacetsAreLeftAsTheyAre) {
    FacetArray none({});
    EXPECT_EQ(SmoothFacets(*none.array, 30), 0);
    EXPECT_EQ(none.array->Count(), 0);

    FacetRecord odd = MakeFacet({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 3, 3}, 5);
    odd.reserved = 9;
    FacetArray one({odd});
    EXPECT_EQ(SmoothFacets(*one.array, 30), 0);
    EXPECT_EQ(one.Facets(), std::vector<FacetRecord>{odd});
}

TEST(SmoothFacets, GridWithScatteredReversedFacetsIsWoundOneWay) {
    constexpr int kSide = 12;
    std::vector<FacetRecord> facets;
    auto point = [](int i, int j) { return Vector3{float(i), float(j), 0.1f * float((i * 7 + j * 3) % 5)}; };
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            facets.push_back(MakeFacet(point(i, j), point(i + 1, j), point(i + 1, j + 1), {}));
            facets.push_back(MakeFacet(point(i, j), point(i + 1, j + 1), point(i, j + 1), {}));
        }
    for (size_t i = 0; i < facets.size(); i += 3) std::swap(facets[i].vertex[1], facets[i].vertex[2]);

    FacetArray array(facets);
    ASSERT_EQ(SmoothFacets(*array.array, 60), 0);
    const std::vector<FacetRecord> written = array.Facets();
    ASSERT_EQ(written.size(), facets.size());
    // Orientation only makes the facets agree; it has no notion of up. Facet 0 was itself reversed
    // above, so its sign decides which way counts, and since the grid is a height field, all z
    // signs must then match.
    const float up = WindingNormal(written[0]).z > 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_GT(WindingNormal(written[i]).z * up, 0) << i;
        for (const FacetVertex& vertex : written[i].vertex) EXPECT_GT(vertex.normal.z * up, 0) << i;
    }
}

TEST(SmoothFacets, MoreSeparatePiecesThanA16BitRegionNumberHolds) {
    // More than 32767, the largest signed 16-bit value, and each piece is a region of its own:
    // triangles one unit wide stand two units apart, 200 to a row.
    constexpr int kPieces = 33000;
    std::vector<FacetRecord> facets;
    for (int i = 0; i < kPieces; ++i) {
        const float x = float(i % 200) * 2, y = float(i / 200) * 2;
        facets.push_back(MakeFacet({x, y, 0}, {x + 1, y, 0}, {x, y + 1, 0}, {}));
    }
    FacetArray array(facets);
    ASSERT_EQ(SmoothFacets(*array.array, 30), 0);
    const std::vector<FacetRecord> written = array.Facets();
    ASSERT_EQ(written.size(), size_t(kPieces));
    // Steps of 997 reach index 32901, so pieces beyond the 32767th are sampled as well.
    for (size_t i = 0; i < written.size(); i += 997) {
        EXPECT_EQ(written[i].vertex[1].position, facets[i].vertex[1].position) << i;
        EXPECT_EQ(written[i].vertex[1].normal, (Vector3{0, 0, 1})) << i;
    }
}

TEST(FlatNormals, ScaleVectorIntoRangeBringsTheLargestComponentIntoAQuarterToOne) {
    struct Case {
        Vector3 in, out;
    };
    const float inf = INFINITY;
    // The scale is a power of two, which rounds nothing here, so results compare exactly: 3 / 4 =
    // 0.75 and 0.01 * 32 = 0.32. Both ends of the range stay as they are, and so do zero and
    // infinity, which no factor could bring in.
    const Case kCases[] = {{{3, 0, 0}, {0.75f, 0, 0}},
                           {{0.01f, 0, 0}, {0.32f, 0, 0}},
                           {{-0.3f, 0.01f, 0}, {-0.3f, 0.01f, 0}},
                           {{0, 0, 0}, {0, 0, 0}},
                           {{1, -1, 0.5f}, {1, -1, 0.5f}},
                           {{0.25f, 0, 0}, {0.25f, 0, 0}},
                           {{0, -0.2f, 0.1f}, {0, -0.4f, 0.2f}},
                           {{1e30f, 0, 0}, {1e30f / 0x1p100f, 0, 0}},
                           {{0, 0, 1e-30f}, {0, 0, 1e-30f * 0x1p98f}},
                           {{inf, 5, 0}, {inf, 5, 0}}};
    for (const Case& c : kCases) EXPECT_EQ(ScaleVectorIntoRange(c.in), c.out) << c.in;
    EXPECT_TRUE(std::isnan(ScaleVectorIntoRange({NAN, 4, 0}).x));
}

TEST(FlatNormals, NormalizeVectorGivesUnitLengthAndLeavesZero) {
    ExpectNear(NormalizeVector({3, 4, 0}), {0.6f, 0.8f, 0}, "3-4-5");
    ExpectNear(NormalizeVector({0, 0, -1e-20f}), {0, 0, -1}, "tiny");
    EXPECT_EQ(NormalizeVector({}), (Vector3{}));
}

TEST(TFacetMeshBuilder, OrientFacesMatchesPlainPassesOverTheFaceSet) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const std::vector<FacetRecord> facets = TangledMesh(seed);
        FacetArray array(facets);
        TFacetMeshBuilder builder, reference;
        builder.SetSmoothingAngle(40);
        ASSERT_EQ(builder.Build(*array.array), 0);
        // A second builder over the same array, since both ways of orienting change the faces in
        // place.
        ASSERT_EQ(reference.Build(*array.array), 0);
        builder.OrientFaces();
        OrientFacesByPasses(reference.FaceSet());
        const auto windings = FaceWindings(builder.FaceSet());
        EXPECT_EQ(windings, FaceWindings(reference.FaceSet())) << "seed " << seed;
        int32_t regions = 0, flipped = 0;
        for (size_t i = 0; i < windings.size(); ++i) regions = std::max(regions, windings[i].first);
        for (TChainedKey* entry = builder.FaceSet().First(); entry; entry = builder.FaceSet().Next()) {
            const auto* face = static_cast<SmoothFaceKey*>(entry);
            for (SmoothEdgeKey* edge : face->edge) flipped += edge->IsConsistent() ? 0 : 1;
        }
        EXPECT_EQ(flipped, 0) << "seed " << seed << ": an edge between two faces still disagrees";
        EXPECT_GT(regions, 1) << "seed " << seed;
    }
}

TEST(SmoothKeys, EveryCoordinateOfAPointReachesItsHash) {
    // Points along each axis, and on a small lattice in the z = 0 plane, all hash apart.
    std::vector<uint32_t> hashes;
    for (int i = 0; i < 64; ++i) {
        for (Vector3 p : {Vector3{float(i), 0, 0}, Vector3{0, float(i), 0}, Vector3{0, 0, float(i)},
                          Vector3{0, float(i) * 0.02f, 0}, Vector3{float(i % 8), float(i / 8), 0}})
            hashes.push_back(SmoothVertexKey(p, {}).Hash());
    }
    std::sort(hashes.begin(), hashes.end());
    const size_t distinct = size_t(std::unique(hashes.begin(), hashes.end()) - hashes.begin());
    // 320 hashes go in. The origin comes five times, which costs 4, and 14 lattice points lie on
    // the x or y axis and repeat points from there, so the limit of 300 leaves room for a few more
    // repeats.
    EXPECT_GE(distinct, 64u * 5 - 4 - 16); // the origin five times; the lattice repeats axis points
}

TEST(SmoothKeys, EdgeAndFaceHashesIgnoreTheOrderOfTheirCorners) {
    const Vector3 p[3] = {{0.1f, 7.3f, -2}, {1e-3f, 0.7f, 5.5f}, {-3.3f, 0.2f, 1e4f}};
    EXPECT_EQ(SmoothEdgeKey(p[0], p[1], nullptr).Hash(), SmoothEdgeKey(p[1], p[0], nullptr).Hash());
    SmoothVertexKey v[3] = {{p[0], {}}, {p[1], {}}, {p[2], {}}};
    static constexpr int kOrders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
    SmoothFaceKey faces[6];
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k) faces[i].vertex[k] = &v[kOrders[i][k]];
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(faces[i].Hash(), faces[0].Hash()) << i;
        EXPECT_TRUE(faces[0].Merge(faces[i])) << i;
    }
    // Differs from the first corner in z alone. It takes the place of p[1] in faces[1], which then
    // holds it with p[2] and p[0]: two corners in common are not enough to merge.
    SmoothVertexKey other{{0.1f, 7.3f, -1}, {}};
    faces[1].vertex[0] = &other;
    EXPECT_FALSE(faces[0].Merge(faces[1]));
}

}  // namespace FacetSmoothingTestFile
