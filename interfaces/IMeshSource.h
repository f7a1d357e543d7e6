// interfaces/IMeshSource.h: the tessellation an object node hands out (`IObjectNode`
// Tessellate): a reference-counted source that fills a mesh record.
//
// Header-only, so that extension modules include it without linking the program.
#pragma once

#include <cstdint>

struct MeshRecord;

/// A tessellation at one tolerance. The caller holds one reference when it receives a source and
/// releases it when done; the blocks of the mesh it reads stay the source's and are valid until
/// then.
/// The scene's facet sets (`TFacetSet`) have these slots in this order: they are the sources that
/// object node interfaces hand out.
class IMeshSource {
public:
    /// Answers 0 and gives nothing: a source has no other faces.
    virtual int32_t Query() = 0;
    /// Answers the new count.
    virtual int32_t AddRef() = 0;
    /// The last reference frees the source and its mesh; answers the new count.
    virtual int32_t Release() = 0;
    /// Copies the mesh record; its blocks stay the source's.
    virtual void GetMesh(MeshRecord& mesh) = 0;
    /// The tolerance the mesh was made at.
    virtual float GetTolerance() = 0;

protected:
    ~IMeshSource() = default;
};
