// scene/NodePlacement.h - placement edits that undo in one step, and the walk over the object
// nodes of a subtree with their global matrices (scene instances entered).
//
// The placement operations themselves are members of `TSceneNode` (NodePlacement.cpp).
#pragma once

#include "foundation/Matrix.h"
#include "scene/TTransform.h"
#include "scene/TTreeItem.h"

#include <cstdint>

class TObjectNode;
class TSceneNode;

/// A placement of `node` expressed relative to a reference transform for the length of an edit.
/// Made: the node's linked transform is saved, the reference taken off it (mode 1,
/// `TTransform::RemoveParent`) or put on it (mode 0, `TTransform::ApplyParent`), and the result
/// set on the node. `Finish` (at most once; the destructor calls it) puts the saved transform
/// back when the node was not changed meanwhile, else converts the changed one back the other
/// way. Main thread.
class TNodeTransformScope {
public:
    /// `reference` null means the identity.
    TNodeTransformScope(TSceneNode* node, const TTransform* reference, uint8_t mode);
    ~TNodeTransformScope();
    TNodeTransformScope(const TNodeTransformScope&) = delete;
    TNodeTransformScope& operator=(const TNodeTransformScope&) = delete;

    void Finish();
    /// The transform set on the node by the constructor.
    const TTransform& GetWorkingTransform() const { return fWorking; }

private:
    TSceneNode* fNode;
    TTransform fWorking;
    TTransform fReference;
    TTransform fSaved;
    TTransform fLastApplied;
    uint8_t fFinished = 0;
    uint8_t fMode;
};

/// Walks the object nodes of a subtree that are shown in some view and visible with all their
/// group ancestors, each with its global matrix. A scene instance is not returned: the objects
/// of its scene are, with their matrices placed by the instance. Cameras and lights are
/// returned like any object node. Any thread, while the tree does not change.
class TInstanceIterator {
public:
    explicit TInstanceIterator(TSceneNode* root);
    ~TInstanceIterator();
    TInstanceIterator(const TInstanceIterator&) = delete;
    TInstanceIterator& operator=(const TInstanceIterator&) = delete;

    /// Advances to the next object node (the first call starts the walk); false at the end.
    bool Next();
    /// Starts the walk again.
    void Reset();
    TObjectNode* GetObject() const { return fCurrent; }
    const AffineMatrix& GetGlobalMatrix() const { return fGlobal; }

private:
    TInstanceIterator(TSceneNode* root, int32_t depth, const AffineMatrix& instancing);

    TObjectNode* fCurrent = nullptr;
    AffineMatrix fGlobal;
    int32_t fDepth;
    AffineMatrix fInstancing;
    TTreeIterator fTree;
    uint8_t fRestart = 1;
    TInstanceIterator* fNested = nullptr;
};
