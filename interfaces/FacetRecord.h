// interfaces/FacetRecord.h - facet records and mesh records: how tessellated geometry travels.
//
// Primitives tessellate into `FacetRecord`s (three full vertices each); a finished tessellation
// is kept as a `MeshRecord`: an array of distinct vertices and an indexed-triangle facet stream.
// `TIndexedMesh` builds mesh records, `TFacetIterator` reads them back.
//
// The facet stream is a block of little-endian entries, each starting at a multiple of 4: a
// 32-bit tag and a 32-bit value (see `FacetStreamTag`). After an entry (Indices, n) come n
// signed vertex indices of the current width; the next entry starts at the following multiple
// of 4. A reader starts with width 4, base 0, UV space 0 and attribute 0; (Indices, 0) ends the
// stream.
#pragma once

#include "foundation/Vector.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>

/// One corner of a facet: 32 bytes, in this order.
struct FacetVertex {
    Vector3 position;
    Vector3 normal;
    /// Texture coordinates u, v.
    Vector2 uv;

    friend constexpr bool operator==(const FacetVertex&, const FacetVertex&) = default;
};
static_assert(sizeof(FacetVertex) == 32);
static_assert(offsetof(FacetVertex, normal) == 12 && offsetof(FacetVertex, uv) == 24);

/// A triangle with its three vertices: 100 bytes, in this order.
struct FacetRecord {
    FacetVertex vertex[3];
    /// Which of the primitive's UV spaces the facet belongs to.
    int16_t uvSpace = 0;
    int16_t reserved = 0;

    friend constexpr bool operator==(const FacetRecord&, const FacetRecord&) = default;
};
static_assert(sizeof(FacetRecord) == 100);
static_assert(offsetof(FacetRecord, vertex[1]) == 32 && offsetof(FacetRecord, vertex[2]) == 64);
static_assert(offsetof(FacetRecord, uvSpace) == 96 && offsetof(FacetRecord, reserved) == 98);

/// A tessellated shape: distinct vertices and the facet stream that indexes them. The record
/// owns both blocks (from the program's allocator); the all-zero record is the empty mesh.
/// Plain data, copied member by member: exactly one copy may own the blocks.
struct MeshRecord {
    int32_t facetCount = 0;
    int32_t vertexCount = 0;
    /// Bytes of the facet stream in use.
    int32_t streamSize = 0;
    uint8_t* stream = nullptr;
    /// vertexCount vertices.
    FacetVertex* vertices = nullptr;
};
static_assert(offsetof(MeshRecord, vertexCount) == 4 && offsetof(MeshRecord, streamSize) == 8);
// Pointer-sized block fields after the three counts (padded to pointer alignment).
static_assert(offsetof(MeshRecord, stream) == (sizeof(void*) == 8 ? 16 : 12));
static_assert(offsetof(MeshRecord, vertices) == offsetof(MeshRecord, stream) + sizeof(void*));

/// One UV space of a primitive's surface: 24 bytes.
struct UVSpaceRecord {
    int32_t id = 0;
    Vector2 minimum;
    Vector2 maximum;
    uint8_t wrapU = 0;
    uint8_t wrapV = 0;

    friend constexpr bool operator==(const UVSpaceRecord&, const UVSpaceRecord&) = default;
};
static_assert(sizeof(UVSpaceRecord) == 24);
static_assert(offsetof(UVSpaceRecord, minimum) == 4 && offsetof(UVSpaceRecord, wrapU) == 20);

/// The function a primitive hands its facets to, one at a time (`TPrimitive::ForEachFacet`).
using FacetFunction = void (*)(const FacetRecord& facet, void* userData);

/// The tags of facet stream entries.
enum FacetStreamTag : int32_t {
    /// Value n: n vertex indices follow (three per triangle); 0 ends the stream.
    kFacetTagIndices = 1,
    /// Value: the UV space index of the triangles that follow.
    kFacetTagUVSpace = 2,
    /// Value: the width in bytes (1, 2 or 4) of the indices that follow.
    kFacetTagWidth = 3,
    /// Value: a 16-bit attribute kept by readers; it does not change the facets.
    kFacetTagAttribute = 4,
    /// Value: added to the index base; every following index reads as base + stored index.
    kFacetTagBase = 5,
};

/// The failure of a malformed facet stream or mesh record, and of a stream that outgrew its
/// reservation.
constexpr int16_t kFacetStreamFailure = -1;

/// Frees both blocks of `mesh` and zeroes the record.
void FreeMeshRecord(MeshRecord& mesh);
/// Zeroes the record without freeing its blocks (they belong to another copy now).
void ClearPrimitiveInfo(MeshRecord& mesh);
/// Gives `destination` new blocks holding copies of the source's stream and vertices, and the
/// source's counts; its previous blocks are not freed. Raises -1 for a source whose counts or
/// blocks do not agree, -108 when memory runs out (destination unchanged).
void CopyMeshRecord(const MeshRecord& source, MeshRecord& destination);
/// Joins two meshes: the vertices of a then those of b, and a stream that reads b's indices
/// after a's vertices. A record with an empty stream contributes nothing (the result is a copy
/// of the other). `result` may be a or b: its old blocks are then freed; otherwise they are
/// not (pass an empty record). Raises -1 for a stream that does not end with (Indices, 0) or
/// sizes that overflow, -108 when memory runs out; `result` is unchanged on failure.
void MergeMeshRecords(const MeshRecord& a, const MeshRecord& b, MeshRecord& result);

std::ostream& operator<<(std::ostream& out, const FacetVertex& vertex);
std::ostream& operator<<(std::ostream& out, const FacetRecord& facet);
