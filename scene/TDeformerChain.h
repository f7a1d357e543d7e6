// scene/TDeformerChain.h - a chain of deformers applied in order: what the deformed copies of a
// primitive pass their facets and boxes through.
//
// The chain owns clones of the deformers it was made from, so that the node's own chain may
// change while a deformed copy keeps deforming with the one it was made for. When every deformer
// is affine the chain also keeps a composite of their inverse mappings.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/TPointerList.h"
#include "interfaces/BBox.h"
#include "interfaces/FacetRecord.h"

#include <cstdint>

class TDeformerComponent;

class TDeformerChain {
public:
    /// Clones each deformer of `deformers` (`TDeformerComponent*`, in order; null or empty gives
    /// the empty chain) in copy mode 0, and composes the inverse mappings while the deformers
    /// are affine: composite = inverse . composite, stopping at the first deformer that is not.
    explicit TDeformerChain(const TPointerList* deformers);
    /// Releases every deformer.
    ~TDeformerChain();
    TDeformerChain(const TDeformerChain&) = delete;
    TDeformerChain& operator=(const TDeformerChain&) = delete;

    /// The number of deformers.
    int32_t GetCount() const { return fDeformers.Count(); }
    /// Deformer `i` (1-based); null outside 1..count.
    TDeformerComponent* GetDeformer(int32_t i) const;
    /// Whether every deformer is affine (true for the empty chain).
    bool IsAffine() const { return fAffine != 0; }
    /// The composite of the deformers' inverse mappings, valid when `IsAffine`; the identity for
    /// the empty chain.
    const AffineMatrix& GetComposite() const { return fComposite; }

    /// The same number of deformers, and each deformer the same as the other's at its place
    /// (`TDeformerComponent::IsSameDeformer`).
    bool IsEqual(const TDeformerChain& other) const;
    /// `value` passed through each deformer's `DeformTolerance` in order.
    float DeformTolerance(float value) const;
    /// Fills `out` (an empty record; the caller owns the result) with `in` passed through each
    /// deformer's `DeformFacets` in order; the meshes between deformers are freed. The empty chain
    /// copies `in`.
    void DeformFacets(float tolerance, const MeshRecord& in, MeshRecord& out) const;
    /// `box` passed through each deformer's `DeformBox` in order.
    void DeformBox(const BBox3& box, BBox3& out) const;

private:
    int32_t fAffine = 1;
    AffineMatrix fComposite;
    TPointerList fDeformers;
};
