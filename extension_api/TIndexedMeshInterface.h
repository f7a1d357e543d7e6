// extension_api/TIndexedMeshInterface.h - the objects behind `IIndexedMesh` and
// `IFacetIterator`: each owns its native (the mesh builder, the facet iterator) and itself.
// Counts are plain (one thread at a time); the last Release deletes the object with its native.
#pragma once

#include "interfaces/FacetRecord.h"
#include "interfaces/IIndexedMesh.h"
#include "scene/TFacetIterator.h"
#include "scene/TIndexedMesh.h"

/// An object of `Interface` (identity `Identity`) that owns a `Native` and itself, count 1 when
/// made. QueryInterface: `IID_NativeObject` (the native, no reference), `IUnknown` and
/// `Identity`.
template <class Interface, const IID* Identity, class Native>
class TOwnedObject : public Interface {
public:
    TOwnedObject() = default;
    TOwnedObject(const TOwnedObject&) = delete;
    TOwnedObject& operator=(const TOwnedObject&) = delete;

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (IsEqualGUID(iid, IID_NativeObject)) {
            *object = &fNative;
            return S_OK;
        }
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, *Identity)) return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        const ULONG count = --fCount;
        if (count == 0) delete this;
        return count;
    }

protected:
    virtual ~TOwnedObject() = default;

    Native fNative;

private:
    ULONG fCount = 1;
};

class TIndexedMeshInterface final : public TOwnedObject<IIndexedMesh, &IID_IIndexedMesh, TIndexedMesh> {
public:
    /// An empty mesh builder, count 1.
    TIndexedMeshInterface() = default;

    HRESULT AddFacet(const FacetRecord* facet) override;
    HRESULT GetMesh(MeshRecord* mesh) override;
};

class TFacetIteratorInterface final
    : public TOwnedObject<IFacetIterator, &IID_IFacetIterator, TFacetIterator> {
public:
    /// An iterator with nothing to read, count 1.
    TFacetIteratorInterface() = default;

    HRESULT Attach(const MeshRecord* mesh) override;
    void GetFacet(FacetRecord* facet) override;
    /// Starts the attached record again (an iterator without one, or over an empty one, stays at
    /// its end).
    HRESULT Reset() override;
    int32_t Next() override;

private:
    /// The caller's record, copied: its blocks stay the caller's.
    MeshRecord fRecord;
};

/// A new `IIndexedMesh` object with one reference (the indexed mesh class of CreateInstance).
IUnknown* NewIndexedMeshObject();
/// A new `IFacetIterator` object with one reference (the facet iterator class of CreateInstance).
IUnknown* NewFacetIteratorObject();
