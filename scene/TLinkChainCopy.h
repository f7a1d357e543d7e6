// scene/TLinkChainCopy.h - a saved copy of a node and of the ancestors its links tie it to, so
// that a drag can put back the links' parameters or whole nodes of the chain
// (`TSceneNode::CloneLinkedChain`, `TSceneNode::RestoreLinkedChain`). Main thread only.
#pragma once

#include "foundation/TPointerList.h"

#include <cstdint>

class TSceneNode;

class TLinkChainCopy {
public:
    /// Empty.
    TLinkChainCopy() = default;
    /// Disposes every clone.
    ~TLinkChainCopy();
    TLinkChainCopy(const TLinkChainCopy&) = delete;
    TLinkChainCopy& operator=(const TLinkChainCopy&) = delete;

    /// Disposes its own clones and takes clones (mode 1) of `other`'s, in the same order;
    /// assigning a copy to itself does nothing.
    void Assign(const TLinkChainCopy& other);
    /// Disposes every clone; the copy is empty.
    void Clear();
    /// Takes over `clone` (a node outside any tree) as the next, higher link of the chain.
    void Append(TSceneNode* clone);

    int32_t Count() const { return fClones.Count(); }
    /// Clone `i`, 0 the node itself, then one per ancestor upwards; null outside 0..count-1.
    TSceneNode* GetClone(int32_t i) const;

private:
    TPointerList fClones;
};

/// Disposes every clone of `copy` and frees it; nothing for null.
void DeleteLinkChainCopy(TLinkChainCopy* copy);

/// What `TSceneNode::RestoreLinkedChain` puts back.
enum class ChainRestore {
    /// The links' parameters only (the node and its ancestors keep their own placements).
    LinkParameters,
    /// Everything a node copy carries (`TSceneNode::CopyFrom`), for each saved node.
    WholeNodes,
};
