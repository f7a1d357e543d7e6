/*
 * Checks how mesh records, which hold a facet stream and a vertex block with their sizes, are
 * copied, cleared, freed and merged. Meshes of one triangle are made through an indexed mesh, put
 * through one of these operations, and then compared block by block or read back through a facet
 * iterator. Records are plain values that can share blocks, so a MeshHolder owns what a test makes
 * while bare MeshRecord copies only borrow. Failing merges must leave the result as it was.
 */
#include "interfaces/FacetRecord.h"

#include "FacetTestSupport.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TFacetIterator.h"
#include "scene/TIndexedMesh.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace FacetRecordTestFile {

namespace {

/// A mesh of one triangle over three vertices at x offset `x`.
void OneTriangle(float x, MeshRecord& mesh) {
    TIndexedMesh indexed;
    indexed.BufferFacet(MakeFacet({x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}));
    indexed.GetMesh(mesh);
}

std::vector<std::array<int32_t, 3>> ReadTriangles(const MeshRecord& mesh, int64_t* finalBase = nullptr) {
    std::vector<std::array<int32_t, 3>> triangles;
    TFacetIterator it;
    it.Open(mesh);
    while (it.Step()) triangles.push_back({it.VertexNumber(0), it.VertexNumber(1), it.VertexNumber(2)});
    // Read after the last step, so it tells whether the stream has set its base back by its end.
    if (finalBase) *finalBase = it.Base();
    return triangles;
}

// The counts come first because they stop the comparison before std::equal, which is given no
// length for b, could run past b's blocks.
bool SameContent(const MeshRecord& a, const MeshRecord& b) {
    return a.facetCount == b.facetCount && a.vertexCount == b.vertexCount && a.streamSize == b.streamSize &&
           std::equal(a.stream, a.stream + a.streamSize, b.stream) &&
           std::equal(a.vertices, a.vertices + a.vertexCount, b.vertices);
}

} // namespace

TEST(MeshRecord, CopyHasItsOwnBlocks) {
    MeshHolder source, copy;
    OneTriangle(0, source.mesh);
    CopyMeshRecord(source.mesh, copy.mesh);
    EXPECT_TRUE(SameContent(source.mesh, copy.mesh));
    EXPECT_NE(copy.mesh.stream, source.mesh.stream);
    EXPECT_NE(copy.mesh.vertices, source.mesh.vertices);
}

TEST(MeshRecord, FreeAndClearZeroTheRecord) {
    MeshHolder holder;
    OneTriangle(0, holder.mesh);
    // Copies the pointers, not the blocks. Clearing the alias must therefore zero its fields
    // without freeing, whereas FreeMeshRecord below gives the blocks back as well.
    MeshRecord alias = holder.mesh;
    ClearPrimitiveInfo(alias); // the blocks still belong to the holder
    EXPECT_EQ(alias.stream, nullptr);
    EXPECT_EQ(alias.facetCount, 0);
    FreeMeshRecord(holder.mesh);
    EXPECT_EQ(holder.mesh.stream, nullptr);
    EXPECT_EQ(holder.mesh.vertices, nullptr);
    EXPECT_EQ(holder.mesh.vertexCount, 0);
}

TEST(MergeMeshRecords, SecondPartReadsAfterTheFirstsVertices) {
    MeshHolder a, b, merged;
    OneTriangle(0, a.mesh);
    OneTriangle(5, b.mesh);
    MergeMeshRecords(a.mesh, b.mesh, merged.mesh);
    EXPECT_EQ(merged.mesh.facetCount, 2);
    EXPECT_EQ(merged.mesh.vertexCount, 6);
    EXPECT_EQ(merged.mesh.streamSize, a.mesh.streamSize + b.mesh.streamSize + 8);
    // Starts at -1 so that a 0 afterwards has really been read from the iterator. The second
    // triangle's numbers 0, 1, 2 come out as 3, 4, 5, moved by the first part's three vertices.
    int64_t base = -1;
    EXPECT_EQ(ReadTriangles(merged.mesh, &base), (std::vector<std::array<int32_t, 3>>{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_EQ(base, 0);

    TFacetIterator it(merged.mesh);
    ASSERT_TRUE(it.Next());
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.Facet(), MakeFacet({5, 0, 0}, {6, 0, 0}, {5, 1, 0}));
}

TEST(MergeMeshRecords, EmptySideGivesACopyOfTheOther) {
    MeshHolder full, empty, left, right;
    OneTriangle(0, full.mesh);
    MergeMeshRecords(empty.mesh, full.mesh, left.mesh);
    MergeMeshRecords(full.mesh, empty.mesh, right.mesh);
    EXPECT_TRUE(SameContent(left.mesh, full.mesh));
    EXPECT_TRUE(SameContent(right.mesh, full.mesh));
    EXPECT_NE(left.mesh.stream, full.mesh.stream);
}

TEST(MergeMeshRecords, ResultMayBeEitherInput) {
    MeshHolder a, b;
    OneTriangle(0, a.mesh);
    OneTriangle(5, b.mesh);
    MergeMeshRecords(a.mesh, b.mesh, a.mesh); // a's old blocks are freed (the leak check sees it)
    EXPECT_EQ(a.mesh.facetCount, 2);
    // b has 3 vertices and a now has 6, so the result has 9, with 1 + 2 triangles.
    MergeMeshRecords(b.mesh, a.mesh, b.mesh);
    EXPECT_EQ(b.mesh.vertexCount, 9);
    EXPECT_EQ(ReadTriangles(b.mesh).size(), 3u);

    MeshHolder empty;
    MergeMeshRecords(empty.mesh, b.mesh, empty.mesh); // empty takes a copy of b
    EXPECT_TRUE(SameContent(empty.mesh, b.mesh));
}

TEST(MergeMeshRecords, StreamWithoutEndEntryFailsAndLeavesResult) {
    MeshHolder a, b, result;
    OneTriangle(0, a.mesh);
    OneTriangle(5, b.mesh);
    b.mesh.stream[b.mesh.streamSize - 8] = 4; // the end entry becomes an attribute
    EXPECT_FAILURE(MergeMeshRecords(a.mesh, b.mesh, result.mesh), kFacetStreamFailure);
    EXPECT_EQ(result.mesh.stream, nullptr);

    // A borrowed copy with only its size changed; a's own record stays whole for the next check.
    MeshRecord odd = a.mesh;
    odd.streamSize -= 2; // not whole entries
    EXPECT_FAILURE(MergeMeshRecords(odd, a.mesh, result.mesh), kFacetStreamFailure);
    MeshRecord negative = a.mesh;
    negative.vertexCount = -3;
    EXPECT_FAILURE(MergeMeshRecords(a.mesh, negative, result.mesh), kFacetStreamFailure);
    EXPECT_EQ(result.mesh.stream, nullptr);
}

}  // namespace FacetRecordTestFile
