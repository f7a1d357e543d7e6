// extension_api/TIndexedMeshInterface.cpp
#include "extension_api/TIndexedMeshInterface.h"

#include "foundation/Failure.h"

// TIndexedMeshInterface -----------------------------------------------------------------------------

HRESULT TIndexedMeshInterface::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualGUID(iid, IID_NativeObject)) {
        *object = &fMesh;
        return S_OK;
    }
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IIndexedMesh)) return E_NOINTERFACE;
    *object = static_cast<IIndexedMesh*>(this);
    AddRef();
    return S_OK;
}

ULONG TIndexedMeshInterface::AddRef() {
    return ++fCount;
}

ULONG TIndexedMeshInterface::Release() {
    const ULONG count = --fCount;
    if (count == 0) delete this;
    return count;
}

HRESULT TIndexedMeshInterface::AddFacet(const FacetRecord* facet) {
    return RunForModule([&] {
        if (!facet) return E_INVALIDARG;
        fMesh.BufferFacet(*facet);
        return S_OK;
    });
}

HRESULT TIndexedMeshInterface::GetMesh(MeshRecord* mesh) {
    return RunForModule([&] {
        if (!mesh) return E_INVALIDARG;
        *mesh = MeshRecord{};
        fMesh.GetMesh(*mesh);
        return S_OK;
    });
}

IUnknown* NewIndexedMeshObject() {
    return new TIndexedMeshInterface;
}

// TFacetIteratorInterface ---------------------------------------------------------------------------

HRESULT TFacetIteratorInterface::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualGUID(iid, IID_NativeObject)) {
        *object = &fIterator;
        return S_OK;
    }
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IFacetIterator)) return E_NOINTERFACE;
    *object = static_cast<IFacetIterator*>(this);
    AddRef();
    return S_OK;
}

ULONG TFacetIteratorInterface::AddRef() {
    return ++fCount;
}

ULONG TFacetIteratorInterface::Release() {
    const ULONG count = --fCount;
    if (count == 0) delete this;
    return count;
}

HRESULT TFacetIteratorInterface::Attach(const MeshRecord* mesh) {
    return RunForModule([&] {
        if (!mesh) return E_INVALIDARG;
        fRecord = *mesh;
        fIterator.Attach(fRecord);
        return S_OK;
    });
}

void TFacetIteratorInterface::GetFacet(FacetRecord* facet) {
    if (facet) *facet = fIterator.Facet();
}

HRESULT TFacetIteratorInterface::Reset() {
    return RunForModule([&] {
        // Attaching again starts the reader over and keeps a record without triangles at its end.
        fIterator.Attach(fRecord);
        return S_OK;
    });
}

int32_t TFacetIteratorInterface::Next() {
    return RunForModule([&]() -> int32_t { return fIterator.Next() ? 1 : 0; });
}

IUnknown* NewFacetIteratorObject() {
    return new TFacetIteratorInterface;
}
