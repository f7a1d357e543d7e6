// scene/TIndexedMesh.h - builds mesh records from facet records by merging equal vertices.
//
// Facets are buffered as they come (`BufferFacet`), then `GetMesh` merges their vertices
// through a hash table sized once for the whole build and writes the indexed-triangle facet
// stream with the narrowest index width that holds every vertex number.
#pragma once

#include "foundation/TChunkedArray.h"
#include "foundation/TDynamicArray.h"
#include "interfaces/FacetRecord.h"

#include <cstdint>

/// A vertex of the build: the vertex and the 1-based number of the next vertex in its hash
/// chain (0 = last). 36 bytes.
struct IndexedVertex {
    FacetVertex vertex;
    int32_t next = 0;
};
static_assert(sizeof(IndexedVertex) == 36);

/// A triangle of the build: three 0-based vertex numbers, the UV space index and 0. 16 bytes.
struct IndexedTriangle {
    int32_t vertex[3] = {};
    int16_t uvSpace = 0;
    int16_t reserved = 0;
};
static_assert(sizeof(IndexedTriangle) == 16);

/// The 32-bit hash step of one coordinate: nine rounds of a = a + rotate-ish(a) + 0x12345678
/// (the right shift copies the sign in), with wrap-around.
int32_t HashVertexKey(int32_t a);
/// The hash key of a vertex: HashVertexKey of x, y and z, each times 65536 truncated to 32
/// bits (out of range and NaN truncate to INT32_MIN), combined by exclusive or.
int32_t VertexKey(const FacetVertex& vertex);

/// The facet stream of an array of `IndexedTriangle`: (Width, w), then per run of equal UV
/// space index (UVSpace, s) and (Indices, 3 x triangles) with the run's indices, then
/// (Indices, 0). The width is 1 when the highest vertex number plus one is at most 127, 2 when
/// at most 32767, else 4. Answers a new allocator block (owned by the caller) and sets `size`
/// to the bytes written (0 on failure). Raises -1 when the stream would outgrow its reservation or 2^31
/// bytes, -108 when memory runs out.
uint8_t* MakeFacetStream(const TDynamicArray& triangles, int32_t& size);

/// Collects facets and turns them into one mesh record. Not thread-safe; used once: a second
/// `GetMesh` would add the buffered facets again.
class TIndexedMesh {
public:
    /// Empty arrays, no hash table.
    TIndexedMesh();
    ~TIndexedMesh();
    TIndexedMesh(const TIndexedMesh&) = delete;
    TIndexedMesh& operator=(const TIndexedMesh&) = delete;

    /// Appends a copy of `facet` to the facet buffer. Raises -108 when memory runs out.
    void BufferFacet(const FacetRecord& facet);
    /// Builds from the buffered facets and fills `mesh` (its previous blocks are not freed): the
    /// all-zero record when there is no triangle, else the triangle and vertex counts, a new
    /// vertex array and the facet stream.
    void GetMesh(MeshRecord& mesh);
    /// Builds from the `count` facets that `facetAt`(i) answers (i from 1, in order) without
    /// buffering them, and fills `mesh` as `GetMesh` does: the same record as buffering each
    /// facet in that order and calling `GetMesh`.
    template <class FacetAt>
    void GetMeshOf(int32_t count, FacetAt facetAt, MeshRecord& mesh) {
        {
            TBuildScope scope(*this, count);
            for (int32_t i = 1; i <= count; ++i) AddFacet(facetAt(i));
        }
        WriteMesh(mesh);
    }

    /// Adds every facet of `first`, then of `second` (arrays of `FacetRecord`, either may be
    /// null), through a hash table of the smallest power of two >= the facet total (at least
    /// 4) that exists only during the call.
    void Build(const TDynamicArray* first, const TDynamicArray* second);
    /// Finds or adds the three vertices and appends the triangle. Only during `Build`.
    void AddFacet(const FacetRecord& facet);
    /// The 1-based number of a vertex equal to `vertex`: same position and u, v exactly,
    /// normals whose dot product lies strictly between 0.99609375 and 1.00390625; appended
    /// when there is none. Needs the build's table: outside `Build` it raises -1.
    int32_t FindOrAddVertex(const FacetVertex& vertex);

    /// The build's vertices (`IndexedVertex`) and triangles (`IndexedTriangle`).
    const TDynamicArray& Vertices() const { return fVertices; }
    const TDynamicArray& Triangles() const { return fTriangles; }

private:
    /// The hash table of one build, made for `total` facets and freed on every way out.
    class TBuildScope {
    public:
        TBuildScope(TIndexedMesh& mesh, int64_t total);
        ~TBuildScope();
        TBuildScope(const TBuildScope&) = delete;
        TBuildScope& operator=(const TBuildScope&) = delete;

    private:
        void FreeTable();

        TIndexedMesh& fMesh;
    };
    /// Makes the table for `total` facets and reserves room for their triangles and vertices.
    void BeginBuild(int64_t total);
    /// Fills `mesh` from the built vertices and triangles.
    void WriteMesh(MeshRecord& mesh);

    TDynamicArray fVertices{sizeof(IndexedVertex)};
    TDynamicArray fTriangles{sizeof(IndexedTriangle)};
    /// 1-based vertex numbers, 0 = empty bucket; only during `Build`.
    int32_t* fHashTable = nullptr;
    int32_t fHashSize = 0;
    TChunkedArray fFacetBuffer{sizeof(FacetRecord)};
};
