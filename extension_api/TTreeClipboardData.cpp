// extension_api/TTreeClipboardData.cpp
#include "extension_api/TTreeClipboardData.h"

#include "scene/TMaster.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"

// Ties copied content to the life of the clipboard contents: the destructors dispose the tree or
// release the master, and both accept null.
TTreeClipboardData::TTreeClipboardData(TSceneNode* tree) : KClipboardData(kTreeClipboardKind), fTree(tree) {}

TTreeClipboardData::~TTreeClipboardData() {
    if (fTree) DisposeDetachedTree(fTree);
}

MasterClipboardData::MasterClipboardData(TMaster* master) : KClipboardData(kMasterClipboardKind), fMaster(master) {}

MasterClipboardData::~MasterClipboardData() {
    if (fMaster) fMaster->Release();
}

// Hands out a clone, so the held master stays available for further copies.
TMaster* MasterClipboardData::CopyMaster() const {
    return fMaster ? fMaster->Clone(0) : nullptr;
}
