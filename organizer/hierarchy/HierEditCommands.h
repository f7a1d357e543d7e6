// organizer/hierarchy/HierEditCommands.h - the hierarchy's clipboard family on scene nodes: cut,
// copy, paste (with paste into box), clear, duplicate and duplicate with symmetry, one undoable
// command class for all six. Main thread only.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/TDynamicArray.h"
#include "scene/TTreeItem.h"

#include <cstdint>
#include <memory>

class HierModule;
class TSceneNode;
class TSelection;

/// The edit commands.
constexpr int32_t kHierCutCommand = 103, kHierCopyCommand = 104, kHierPasteCommand = 105,
                  kHierClearCommand = 106, kHierDuplicateCommand = 1060, kHierSymmetryCommand = 9304;
/// The paste-into-box dialog, its size cluster and the choice that keeps the pasted size.
constexpr int16_t kPasteIntoBoxDialog = 9383;
constexpr OSType kPasteSizeCluster = 'SIZE', kPasteKeepSize = 'Sizg';

/// 103 cut, 104 copy, 105 paste, 106 clear, 1060 duplicate, 9304 duplicate with symmetry of the
/// module's selected node(s). Copy changes nothing but the clipboard; the others change the scene.
/// Destroyed, it disposes what it still holds out of the tree: the cut or replaced node (103,
/// 105), the new tree while not done (105, 1060, 9304); the nodes cleared by 106 go with the
/// selection copy once the command was done.
class THierEditCommand final : public KCommand {
public:
    /// `workingBox` is the 3D view's working-box node (the partner's answer to 'GtWB'), which
    /// 9304 mirrors through; null for none. The shown root is the default parent.
    THierEditCommand(HierModule& module, int32_t command, TSceneNode* workingBox = nullptr);
    ~THierEditCommand() override;
    void DoIt() override;
    /// Restores the command's selection state, then does the operation again.
    void RedoIt() override;
    void UndoIt() override;

    /// The pasted or duplicated tree; null before or for the other commands.
    TSceneNode* GetNewTree() const { return fNewTree; }

private:
    void Perform(bool redo);
    TSceneNode* TakeSource();
    void RemoveSource();
    void Cut();
    void Copy();
    void Paste(bool redo);
    void PasteIntoBox();
    void Clear();
    void Duplicate(bool redo);
    void Mirror();
    void Finish();
    void SelectState();

    HierModule& fModule;
    uint8_t fChangesScene = 0;
    TSceneNode* fSource = nullptr;
    TTreePosition fSourcePosition;
    TSceneNode* fParent = nullptr;
    TSceneNode* fNextSibling = nullptr;
    uint8_t fSourceRemoved = 0;
    TSceneNode* fRoot = nullptr;
    TSceneNode* fWorkingBox = nullptr;
    std::unique_ptr<TSelection> fSelection;
    TSceneNode* fNewTree = nullptr;
    TDynamicArray fClearedPositions;
};
