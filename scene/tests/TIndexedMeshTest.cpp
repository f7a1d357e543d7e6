/*
 * Turns small sets of facets into indexed mesh records and checks the merged vertices and the
 * encoded stream byte by byte or entry by entry. Most cases go through BuildMesh, which buffers
 * facets in a TIndexedMesh and asks it for the record, while others feed it from two arrays or
 * from a callback. The stream is a chain of 4-byte tag and value pairs: tag 3 gives the index
 * width, 2 a UV space, 1 an index count followed by the indices, and a count of 0 ends it. Reading
 * back through TFacetIterator closes the loop.
 */
#include "scene/TIndexedMesh.h"

#include "FacetTestSupport.h"
#include "foundation/Memory.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TFacetIterator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace TIndexedMeshTestFile {

namespace {

/// Builds a mesh record from the facets.
void BuildMesh(const std::vector<FacetRecord>& facets, MeshRecord& mesh) {
    TIndexedMesh indexed;
    for (const FacetRecord& facet : facets) indexed.BufferFacet(facet);
    // `indexed` is gone when this function returns, yet callers go on reading the record, so its
    // vertices and stream must not belong to the builder.
    indexed.GetMesh(mesh);
}

/// The (tag, value) entry at a byte offset of the stream.
std::pair<int32_t, int32_t> EntryAt(const MeshRecord& mesh, int offset) {
    int32_t tag, value;
    // The stream is a plain byte array, so the two integers are copied out rather than read
    // through a cast pointer.
    std::memcpy(&tag, mesh.stream + offset, 4);
    std::memcpy(&value, mesh.stream + offset + 4, 4);
    return {tag, value};
}

/// n facets over n + 2 distinct vertices (a strip along x, alternating y).
std::vector<FacetRecord> Strip(int facets) {
    std::vector<FacetRecord> strip;
    auto point = [](int i) { return Vector3{float(i), float(i % 2), 0}; };
    // Facet i takes points i, i + 1 and i + 2, sharing two with the next facet: 4 facets use
    // points 0 to 5, which is 6 vertices.
    for (int i = 0; i < facets; ++i) strip.push_back(MakeFacet(point(i), point(i + 1), point(i + 2)));
    return strip;
}

} // namespace

// The size adds up as three 8-byte entries, 3 one-byte indices padded to 4, and an 8-byte end
// entry: 24 + 4 + 8 = 36.
TEST(TIndexedMesh, OneFacetGivesTheExact36ByteStream) {
    MeshHolder holder;
    BuildMesh({MakeFacet({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 5)}, holder.mesh);
    const MeshRecord& mesh = holder.mesh;
    EXPECT_EQ(mesh.facetCount, 1);
    EXPECT_EQ(mesh.vertexCount, 3);
    // Has to stop the test on a mismatch, because the comparison below reads exactly 36 bytes from
    // the stream.
    ASSERT_EQ(mesh.streamSize, 36);
    const std::vector<uint8_t> expected = {3, 0, 0, 0, 1, 0, 0, 0,  // width 1
                                           2, 0, 0, 0, 5, 0, 0, 0,  // UV space 5
                                           1, 0, 0, 0, 3, 0, 0, 0,  // three indices
                                           0, 1, 2, 0,              // the indices, one padding byte
                                           1, 0, 0, 0, 0, 0, 0, 0}; // the end
    EXPECT_EQ(std::vector<uint8_t>(mesh.stream, mesh.stream + 36), expected);
    EXPECT_EQ(mesh.vertices[1].position, (Vector3{1, 0, 0}));
}

TEST(TIndexedMesh, NoFacetGivesTheAllZeroRecord) {
    // The counts start at 7 so that the zeros checked below can only have been written by GetMesh.
    MeshRecord mesh{7, 7, 7, nullptr, nullptr};
    TIndexedMesh indexed;
    indexed.GetMesh(mesh);
    EXPECT_EQ(mesh.facetCount, 0);
    EXPECT_EQ(mesh.vertexCount, 0);
    EXPECT_EQ(mesh.streamSize, 0);
    EXPECT_EQ(mesh.stream, nullptr);
    EXPECT_EQ(mesh.vertices, nullptr);
}

// Two triangles bring 6 corners and share two positions, so merging leaves 4 vertices and keeping
// them apart leaves 6. Normals 3 degrees apart still merge and 10 degrees apart do not.
TEST(TIndexedMesh, SharedEdgeMergesOnlyWhenNormalsAgree) {
    struct Case {
        float degreesApart;
        int32_t vertices;
    };
    const Case kCases[] = {{0, 4}, {3, 4}, {10, 6}};
    for (const Case& c : kCases) {
        const float radians = c.degreesApart * 3.14159265f / 180;
        const Vector3 tilted{std::sin(radians), 0, std::cos(radians)};
        MeshHolder holder;
        BuildMesh(
            {MakeFacet({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), MakeFacet({1, 0, 0}, {1, 1, 0}, {0, 1, 0}, tilted)},
            holder.mesh);
        EXPECT_EQ(holder.mesh.vertexCount, c.vertices) << c.degreesApart << " degrees";
        EXPECT_EQ(holder.mesh.facetCount, 2);
    }
}

TEST(TIndexedMesh, DifferentTextureCoordinatesKeepVerticesApart) {
    FacetRecord second = MakeFacet({1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    // Corner 0 is (1, 0, 0), one of the two shared positions. Only (0, 1, 0) still merges, so 6
    // corners give 5 vertices.
    second.vertex[0].uv.x += 0.5f;
    MeshHolder holder;
    BuildMesh({MakeFacet({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), second}, holder.mesh);
    EXPECT_EQ(holder.mesh.vertexCount, 5);
}

// The last facet returns to space 0 but gets a run of its own: runs keep the order of the facets
// and are not gathered by space.
TEST(TIndexedMesh, RunsFollowChangesOfUVSpace) {
    std::vector<FacetRecord> facets = Strip(4);
    const int16_t spaces[4] = {0, 0, 1, 0};
    for (int i = 0; i < 4; ++i) facets[i].uvSpace = spaces[i];
    MeshHolder holder;
    BuildMesh(facets, holder.mesh);
    const MeshRecord& mesh = holder.mesh;

    // (3,1) (2,0) (1,6) 6 indices, (2,1) (1,3) 3 indices + pad, (2,0) (1,3) 3 indices + pad, (1,0)
    ASSERT_EQ(mesh.streamSize, 8 + 16 + 8 + 16 + 4 + 16 + 4 + 8);
    // Offsets follow from the padding: the first run's 6 one-byte indices start at 24 and are
    // padded to 32, and the second run's 3 start at 48 and are padded to 52.
    EXPECT_EQ(EntryAt(mesh, 8), std::make_pair(2, 0));
    EXPECT_EQ(EntryAt(mesh, 16), std::make_pair(1, 6));
    EXPECT_EQ(EntryAt(mesh, 32), std::make_pair(2, 1));
    EXPECT_EQ(EntryAt(mesh, 40), std::make_pair(1, 3));
    EXPECT_EQ(EntryAt(mesh, 52), std::make_pair(2, 0));
    EXPECT_EQ(EntryAt(mesh, 60), std::make_pair(1, 3));

    TFacetIterator it(mesh);
    std::vector<int16_t> read;
    while (it.Next()) read.push_back(it.Facet().uvSpace);
    EXPECT_EQ(read, (std::vector<int16_t>{0, 0, 1, 0}));
}

// The switch follows the vertex count against the signed limits: 127 vertices take one byte and
// 128 take two, although their highest index is only 127. Likewise 32767 vertices take two bytes
// and 32768 take four.
TEST(TIndexedMesh, IndexWidthIsTheNarrowestThatHoldsEveryVertex) {
    struct Case {
        int facets; // vertices = facets + 2
        int32_t width;
    };
    const Case kCases[] = {{125, 1}, {126, 2}, {198, 2}, {32765, 2}, {32766, 4}, {39998, 4}};
    for (const Case& c : kCases) {
        const std::vector<FacetRecord> facets = Strip(c.facets);
        MeshHolder holder;
        BuildMesh(facets, holder.mesh);
        ASSERT_EQ(holder.mesh.vertexCount, c.facets + 2);
        EXPECT_EQ(EntryAt(holder.mesh, 0), std::make_pair(3, c.width)) << c.facets << " facets";

        // Every index reads back: the facets come out as they went in.
        TFacetIterator it(holder.mesh);
        int read = 0;
        // One flag for the whole strip avoids up to 39998 separate messages. After a mismatch the
        // short circuit also stops `read`, which then holds the 1-based number of the first
        // differing facet.
        bool same = true;
        while (it.Next()) same = same && it.Facet() == facets[read++];
        EXPECT_EQ(read, c.facets);
        EXPECT_TRUE(same) << c.facets << " facets";
    }
}

// The second array's facet must find the vertices added by the first: its corners (1, 0, 0) and
// (0, 1, 0) reuse numbers 1 and 2, and only (1, 1, 0) is new.
TEST(TIndexedMesh, BuildMergesAcrossBothArrays) {
    TDynamicArray first(sizeof(FacetRecord)), second(sizeof(FacetRecord));
    const FacetRecord a = MakeFacet({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const FacetRecord b = MakeFacet({1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    first.InsertAt(1, &a);
    second.InsertAt(1, &b);
    TIndexedMesh indexed;
    indexed.Build(&first, &second);
    EXPECT_EQ(indexed.Vertices().Count(), 4);
    ASSERT_EQ(indexed.Triangles().Count(), 2);
    // Array positions count from 1, so this is the second triangle, while the vertex numbers
    // stored in it count from 0.
    const auto* triangle = reinterpret_cast<const IndexedTriangle*>(indexed.Triangles().Get(2));
    EXPECT_EQ(triangle->vertex[0], 1); // (1, 0, 0), 0-based
    EXPECT_EQ(triangle->vertex[2], 2); // (0, 1, 0)
    EXPECT_EQ(triangle->vertex[1], 3); // the new corner
}

TEST(TIndexedMesh, BuildingFromAFacetSourceGivesTheRecordOfTheBufferedFacets) {
    // Shared corners to merge, a normal that keeps one corner apart, and changes of UV space.
    std::vector<FacetRecord> facets = Strip(300);
    facets[7].vertex[1].normal = {0, 1, 0};
    // Gives six runs of 50 facets, alternating between spaces 0 and 1.
    for (size_t i = 0; i < facets.size(); ++i) facets[i].uvSpace = int16_t(i / 50 % 2);
    MeshHolder buffered, direct;
    BuildMesh(facets, buffered.mesh);
    TIndexedMesh indexed;
    int asked = 0;
    indexed.GetMeshOf(
        int32_t(facets.size()),
        [&](int32_t i) -> const FacetRecord& {
            // The callback gets 1-based numbers. Counting up before comparing catches a skipped,
            // repeated or reordered request.
            EXPECT_EQ(++asked, i) << "each facet once, in order";
            return facets[size_t(i - 1)];
        },
        direct.mesh);
    EXPECT_EQ(asked, int(facets.size()));
    // The counts and sizes must agree before the byte comparisons, which use the buffered record's
    // lengths for both sides.
    ASSERT_EQ(direct.mesh.facetCount, buffered.mesh.facetCount);
    ASSERT_EQ(direct.mesh.vertexCount, buffered.mesh.vertexCount);
    ASSERT_EQ(direct.mesh.streamSize, buffered.mesh.streamSize);
    EXPECT_EQ(0, std::memcmp(direct.mesh.vertices, buffered.mesh.vertices,
                             sizeof(FacetVertex) * size_t(buffered.mesh.vertexCount)));
    EXPECT_EQ(0, std::memcmp(direct.mesh.stream, buffered.mesh.stream, size_t(buffered.mesh.streamSize)));
}

TEST(TIndexedMesh, FindOrAddVertexOutsideABuildFails) {
    TIndexedMesh indexed;
    EXPECT_FAILURE(indexed.FindOrAddVertex(FacetVertex{}), kFacetStreamFailure);
}

// The inputs take in zero, both signs, values with only the upper 16 bits set and both ends of the
// range, where signed shifts or overflow would show.
TEST(HashVertexKey, MatchesReferenceValues) {
    struct Case {
        int32_t in, out;
    };
    // Computed independently with unbounded integers masked to 32 bits.
    const Case kCases[] = {{0, -306084792},        {1, 569067539},     {-1, -308456634},
                           {65536, -82562617},     {-65536, 49958326}, {2147483647, 1479375156},
                           {INT32_MIN, 1479375222}};
    for (const Case& c : kCases) EXPECT_EQ(HashVertexKey(c.in), c.out) << c.in;
}

// Unlike GetMesh without facets, which leaves a null stream, the encoder itself still writes a
// width entry and an end entry, 8 bytes each.
TEST(MakeFacetStream, EmptyTriangleArrayGivesWidthAndEnd) {
    TDynamicArray triangles(sizeof(IndexedTriangle));
    int32_t size = -1;
    uint8_t* stream = MakeFacetStream(triangles, size);
    ASSERT_EQ(size, 16);
    const std::vector<uint8_t> expected = {3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(stream, stream + 16), expected);
    // The stream is a block handed to the caller, who has to free it.
    FreeBlock(stream);
}

}  // namespace TIndexedMeshTestFile
