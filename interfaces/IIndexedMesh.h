// interfaces/IIndexedMesh.h: building an indexed triangle mesh from facets (`IIndexedMesh`)
// and walking the triangles of one (`IFacetIterator`), offered to extension components.
//
// Header-only, so that extension modules include it without linking the program. Both objects
// are made by the host services' CreateInstance and own themselves: the last Release deletes
// them. Counts are plain: an object belongs to one thread at a time.
//
// The mesh record (`MeshRecord`, interfaces/FacetRecord.h) that `IIndexedMesh::GetMesh` fills and
// `IFacetIterator::Attach` reads: the triangle count, the vertex count and the size in bytes of
// the index data (three 32-bit fields), then the address of the index data and the address of
// the vertex data (vertex count x 32 bytes: position, normal, u and v, as in a facet). On 32-bit
// Windows the record is 20 bytes with 32-bit addresses; on 64-bit Linux the two addresses are
// pointer-sized and start at byte 16, which makes the record 32 bytes.
//
// The index data is a stream of 32-bit command words: 3 and the index width in bytes (1 when the
// largest vertex index + 1 is at most 127, 2 when at most 0x7FFF, else 4); then, for each run of
// triangles of one UV space, 2 and the UV space index, 1 and the number of indices that follow
// (3 per triangle), then the indices at that width, padded to a multiple of 4 bytes; last 1 and
// 0.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

struct FacetRecord;
struct MeshRecord;

/// Collects facets and builds one indexed mesh from them, merging equal vertices.
/// QueryInterface: `IID_NativeObject` (the mesh builder), `IUnknown` and `IIndexedMesh`.
class IIndexedMesh : public IUnknown {
public:
    /// 3: buffers a copy of the facet (100 bytes).
    virtual HRESULT AddFacet(const FacetRecord* facet) = 0;
    /// 4: builds the mesh from the buffered facets into `mesh` (all zero when there are none).
    /// Both blocks belong to the caller, who frees them with the host services' FreeBlock. Meant
    /// to be called once: a second call adds the buffered facets again.
    virtual HRESULT GetMesh(MeshRecord* mesh) = 0;

protected:
    ~IIndexedMesh() = default;
};

/// Walks the triangles of a mesh record as facets. QueryInterface: `IID_NativeObject` (the
/// iterator), `IUnknown` and `IFacetIterator`.
class IFacetIterator : public IUnknown {
public:
    /// 3: reads `mesh` from now on, before its first triangle. The record is copied; its blocks
    /// stay the caller's and must stay unchanged while the iterator reads them. A record whose
    /// counts and blocks do not agree raises -1.
    virtual HRESULT Attach(const MeshRecord* mesh) = 0;
    /// 4: copies the current facet (100 bytes) into `facet`.
    virtual void GetFacet(FacetRecord* facet) = 0;
    /// 5: back before the first triangle of the attached record.
    virtual HRESULT Reset() = 0;
    /// 6: the next triangle becomes the current facet: 1, or 0 at the end. A malformed index
    /// stream raises -1.
    virtual int32_t Next() = 0;

protected:
    ~IFacetIterator() = default;
};
