// extension_api/TTreeClipboardData.h - the clipboard contents of the program's copied scene nodes
// ('TREE') and of a copied master ('INST'), as far as the extension interfaces read them.
//
// They stay below the hierarchy, which the host services need: the hierarchy's master pane makes
// the 'INST' contents on copy (organizer/hierarchy/HierMasterCommands.h), its edit commands the
// 'TREE' contents on cut and copy. Here they hold what was copied and hand out copies of it.
#pragma once

#include "controls/KClipboardBehavior.h"

class TMaster;
class TSceneNode;

/// The kinds of the program's copied nodes and copied masters.
constexpr OSType kTreeClipboardKind = 'TREE';
constexpr OSType kMasterClipboardKind = 'INST';

/// Copied scene nodes: the cloned tree, owned and disposed with the contents.
class TTreeClipboardData final : public KClipboardData {
public:
    /// Takes `tree` (an unattached subtree).
    explicit TTreeClipboardData(TSceneNode* tree);
    ~TTreeClipboardData() override;

    TSceneNode* GetTree() const { return fTree; }

private:
    TSceneNode* fTree;
};

/// A copied master, owned and released with the contents.
class MasterClipboardData final : public KClipboardData {
public:
    /// Takes over the caller's reference of `master`.
    explicit MasterClipboardData(TMaster* master);
    ~MasterClipboardData() override;

    /// A fresh copy of the held master (Clone with 0).
    TMaster* CopyMaster() const;

private:
    TMaster* fMaster;
};
