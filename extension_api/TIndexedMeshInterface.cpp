// extension_api/TIndexedMeshInterface.cpp
#include "extension_api/TIndexedMeshInterface.h"

#include "foundation/Failure.h"

// TIndexedMeshInterface -----------------------------------------------------------------------------

HRESULT TIndexedMeshInterface::AddFacet(const FacetRecord* facet) {
    return RunForModule([&] {
        // A null facet is refused before the builder is touched, so a failed call leaves the mesh
        // as it was.
        if (!facet) return E_INVALIDARG;
        fNative.BufferFacet(*facet);
        return S_OK;
    });
}

HRESULT TIndexedMeshInterface::GetMesh(MeshRecord* mesh) {
    return RunForModule([&] {
        if (!mesh) return E_INVALIDARG;
        *mesh = MeshRecord{};
        // The record is reset first, so a field the builder leaves alone holds its default and not
        // the caller's old value.
        fNative.GetMesh(*mesh);
        return S_OK;
    });
}

IUnknown* NewIndexedMeshObject() {
    return new TIndexedMeshInterface;
}

// TFacetIteratorInterface ---------------------------------------------------------------------------

HRESULT TFacetIteratorInterface::Attach(const MeshRecord* mesh) {
    return RunForModule([&] {
        if (!mesh) return E_INVALIDARG;
        // The native is attached to this member copy, not to the caller's record, which may go
        // after the call. The blocks it points to are not copied and must last as long as the
        // reading does. `Reset` attaches the same copy again.
        fRecord = *mesh;
        fNative.Attach(fRecord);
        return S_OK;
    });
}

void TFacetIteratorInterface::GetFacet(FacetRecord* facet) {
    // There is no result to report a null pointer with, so it is ignored.
    if (facet) *facet = fNative.Facet();
}

HRESULT TFacetIteratorInterface::Reset() {
    return RunForModule([&] {
        // Attaching again starts the reader over and keeps a record without triangles at its end.
        fNative.Attach(fRecord);
        return S_OK;
    });
}

int32_t TFacetIteratorInterface::Next() {
    return RunForModule([&]() -> int32_t { return fNative.Next() ? 1 : 0; });
}

IUnknown* NewFacetIteratorObject() {
    return new TFacetIteratorInterface;
}
