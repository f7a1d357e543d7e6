// scene/TDeformerChain.h - a chain of deformers applied in order: what the deformed copies of a
// primitive pass their facets and boxes through.
#pragma once

#include "foundation/TPointerList.h"

class TDeformerComponent;

class TDeformerChain {
public:
    /// Clones each deformer of `deformers` (`TDeformerComponent*`; null or empty gives the empty
    /// chain).
    explicit TDeformerChain(const TPointerList* deformers);
    /// Releases every deformer.
    ~TDeformerChain();
    TDeformerChain(const TDeformerChain&) = delete;
    TDeformerChain& operator=(const TDeformerChain&) = delete;

    /// The number of deformers.
    int32_t GetCount() const { return fDeformers.Count(); }

private:
    TPointerList fDeformers;
};
