// scene/TDeformedPrimitive.cpp - deformed copies of primitives.
#include "scene/TDeformedPrimitive.h"

#include "scene/TDeformerChain.h"

// FIXME: least form until deformed copies are built: no copy is made, so the master is used.
TPrimitive* FindOrMakeDeformedCopy(TPrimitive*, TDeformerChain* chain, TSceneNode*) {
    delete chain;
    return nullptr;
}

void TPrimitive::ReleaseDeformedCopies(TSceneNode*) {}
