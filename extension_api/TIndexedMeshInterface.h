// extension_api/TIndexedMeshInterface.h - the objects behind `IIndexedMesh` and
// `IFacetIterator`: each owns its native (the mesh builder, the facet iterator) and itself.
// Counts are plain (one thread at a time); the last Release deletes the object with its native.
#pragma once

#include "extension_api/IIndexedMesh.h"
#include "scene/FacetRecord.h"
#include "scene/TFacetIterator.h"
#include "scene/TIndexedMesh.h"

class TIndexedMeshInterface final : public IIndexedMesh {
public:
    /// An empty mesh builder, count 1.
    TIndexedMeshInterface() = default;
    TIndexedMeshInterface(const TIndexedMeshInterface&) = delete;
    TIndexedMeshInterface& operator=(const TIndexedMeshInterface&) = delete;

    /// `IID_NativeObject`: the `TIndexedMesh` (no reference); `IUnknown` and `IIndexedMesh`.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT AddFacet(const FacetRecord* facet) override;
    HRESULT GetMesh(MeshRecord* mesh) override;

private:
    ~TIndexedMeshInterface() = default;

    ULONG fCount = 1;
    TIndexedMesh fMesh;
};

class TFacetIteratorInterface final : public IFacetIterator {
public:
    /// An iterator with nothing to read, count 1.
    TFacetIteratorInterface() = default;
    TFacetIteratorInterface(const TFacetIteratorInterface&) = delete;
    TFacetIteratorInterface& operator=(const TFacetIteratorInterface&) = delete;

    /// `IID_NativeObject`: the `TFacetIterator` (no reference); `IUnknown` and `IFacetIterator`.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Attach(const MeshRecord* mesh) override;
    void GetFacet(FacetRecord* facet) override;
    /// Starts the attached record again (an iterator without one, or over an empty one, stays at
    /// its end).
    HRESULT Reset() override;
    int32_t Next() override;

private:
    ~TFacetIteratorInterface() = default;

    ULONG fCount = 1;
    /// The caller's record, copied: its blocks stay the caller's.
    MeshRecord fRecord;
    TFacetIterator fIterator;
};

/// A new `IIndexedMesh` object with one reference (the indexed mesh class of CreateInstance).
IUnknown* NewIndexedMeshObject();
/// A new `IFacetIterator` object with one reference (the facet iterator class of CreateInstance).
IUnknown* NewFacetIteratorObject();
