// scene/TDeformerChain.cpp - deformer chains.
#include "scene/TDeformerChain.h"

#include "scene/TDeformerComponent.h"

namespace {

/// Frees the mesh between two deformers on every exit path.
struct ChainMeshHolder {
    // A plain copy of the record shares its blocks, so code that takes the mesh out of a holder
    // has to clear the holder's record, or this destructor frees blocks still in use.
    MeshRecord mesh;
    ChainMeshHolder() = default;
    ChainMeshHolder(const ChainMeshHolder&) = delete;
    ChainMeshHolder& operator=(const ChainMeshHolder&) = delete;
    ~ChainMeshHolder() { FreeMeshRecord(mesh); }
};

} // namespace

TDeformerChain::TDeformerChain(const TPointerList* deformers) {
    if (!deformers) return;
    try {
        for (int32_t i = 1; i <= deformers->Count(); ++i) {
            auto* deformer = static_cast<TDeformerComponent*>(deformers->At(i));
            fDeformers.Append(static_cast<TDeformerComponent*>(deformer->CloneWithMode(0)));
        }
    } catch (...) { // the destructor does not run for a chain left half made
        for (int32_t i = 1; i <= fDeformers.Count(); ++i) GetDeformer(i)->Release();
        throw;
    }
    for (int32_t i = 1; i <= fDeformers.Count(); ++i) {
        AffineMatrix inverse;
        if (!GetDeformer(i)->GetInverseAffine(inverse)) {
            // The composite is not reset here: it keeps the inverses multiplied in so far and has
            // no meaning once this flag is 0.
            fAffine = 0;
            break;
        }
        fComposite.Multiply(inverse, fComposite);
    }
}

TDeformerChain::~TDeformerChain() {
    for (int32_t i = 1; i <= fDeformers.Count(); ++i) GetDeformer(i)->Release();
}

TDeformerComponent* TDeformerChain::GetDeformer(int32_t i) const {
    return static_cast<TDeformerComponent*>(fDeformers.At(i));
}

bool TDeformerChain::IsEqual(const TDeformerChain& other) const {
    if (GetCount() != other.GetCount()) return false;
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (!GetDeformer(i)->IsSameDeformer(other.GetDeformer(i))) return false;
    return true;
}

float TDeformerChain::DeformTolerance(float value) const {
    for (int32_t i = 1; i <= GetCount(); ++i) value = GetDeformer(i)->DeformTolerance(value);
    return value;
}

void TDeformerChain::DeformFacets(float tolerance, const MeshRecord& in, MeshRecord& out) const {
    if (GetCount() == 0) {
        CopyMeshRecord(in, out);
        return;
    }
    ChainMeshHolder previous;
    for (int32_t i = 1; i <= GetCount(); ++i) {
        ChainMeshHolder next;
        // The first deformer reads the caller's mesh, which is not freed here; each later one
        // reads the result of the one before it.
        GetDeformer(i)->DeformFacets(tolerance, i == 1 ? in : previous.mesh, next.mesh);
        FreeMeshRecord(previous.mesh);
        previous.mesh = next.mesh;
        // Both records now name the same blocks. Clearing `next` leaves `previous` as their one
        // owner before `next` is destroyed at the end of this pass.
        ClearPrimitiveInfo(next.mesh);
    }
    // Written after the last deformer has succeeded; if one raises, the holders free the meshes in
    // between and `out` stays as the caller passed it.
    out = previous.mesh;
    ClearPrimitiveInfo(previous.mesh);
}

void TDeformerChain::DeformBox(const BBox3& box, BBox3& out) const {
    // The steps work on local boxes, so `out` may be the same object as `box`.
    BBox3 current = box;
    for (int32_t i = 1; i <= GetCount(); ++i) {
        BBox3 next;
        GetDeformer(i)->DeformBox(current, next);
        current = next;
    }
    out = current;
}
