// scene/TDeformerChain.cpp - deformer chains.
#include "scene/TDeformerChain.h"

#include "scene/TDeformerComponent.h"

// FIXME: least form until deformed copies are built: the chain keeps clones of its deformers and
// deforms nothing.
TDeformerChain::TDeformerChain(const TPointerList* deformers) {
    if (!deformers) return;
    for (int32_t i = 1; i <= deformers->Count(); ++i)
        fDeformers.Append(static_cast<TDeformerComponent*>(deformers->At(i))->CloneWithMode(0));
}

TDeformerChain::~TDeformerChain() {
    for (int32_t i = 1; i <= fDeformers.Count(); ++i)
        static_cast<TDeformerComponent*>(fDeformers.At(i))->Release();
}
