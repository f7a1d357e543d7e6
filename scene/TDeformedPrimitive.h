// scene/TDeformedPrimitive.h - the deformed copies of a primitive: instances with equal deformer
// chains share one copy of the master's facets passed through the chain.
#pragma once

#include "scene/TPrimitive.h"

class TDeformerChain;
class TSceneNode;

/// The copy `node` is to use: an existing copy of `source` with an equal chain (and scale), or
/// a new one. Takes `chain` (destroyed when an existing copy is used). Main thread.
TPrimitive* FindOrMakeDeformedCopy(TPrimitive* source, TDeformerChain* chain, TSceneNode* node);
