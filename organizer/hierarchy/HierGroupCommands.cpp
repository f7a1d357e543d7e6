// organizer/hierarchy/HierGroupCommands.cpp - group, ungroup, cast shadows and show level.
#include "organizer/hierarchy/HierGroupCommands.h"

#include "controls/KEditText.h"
#include "foundation/TString.h"
#include "framework/Alerts.h"
#include "framework/KDialogBehavior.h"
#include "framework/KModalDialog.h"
#include "organizer/hierarchy/HierMasterCommands.h"
#include "organizer/hierarchy/HierMenuCommands.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/hierarchy/HierPrefs.h"
#include "organizer/hierarchy/HierTreePositions.h"
#include "scene/TGroupNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kCastShadowsChanged = 0x80000053;

/// The new group's name: the scene's next group name, edited in dialog 9363 when the
/// preferences ask for it (only 'ok  ' takes the edited text).
void NameNewGroup(HierModule& module, TSceneNode* group) {
    TString255 name;
    if (TScene* scene = module.GetScene()) scene->NextGroupName(name);
    HierPrefs prefs;
    if (ReadHierPrefs(prefs) && prefs.groupNaming) {
        KModalDialog dialog(kGroupNameDialog);
        auto* field = dialog.Find<KEditText>(kNameField);
        if (field) field->SetText(name, false);
        if (dialog.Pose() == kOKItem && field) field->GetText(name);
    }
    group->SetName(name);
}

/// The global matrices of `node` and, for an object node, of its subtree, depth first.
void SaveMatrices(TSceneNode* node, std::vector<AffineMatrix>& matrices) {
    matrices.push_back(node->GetGlobalMatrix());
    if (node->GetKind() != kObjectNodeKind) return;
    for (TTreeItem* child = node->FirstChild(); child; child = child->NextSibling())
        SaveMatrices(static_cast<TSceneNode*>(child), matrices);
}

void RestoreMatrices(TSceneNode* node, const std::vector<AffineMatrix>& matrices, size_t& next) {
    node->SetGlobalMatrix(matrices[next++], 0);
    if (node->GetKind() != kObjectNodeKind) return;
    for (TTreeItem* child = node->FirstChild(); child; child = child->NextSibling())
        RestoreMatrices(static_cast<TSceneNode*>(child), matrices, next);
}

/// Moves `child` by `move` (remove, then insert) keeping its subtree's global matrices.
template <class Move>
void MoveKeepingPlace(TSceneNode* child, Move move) {
    std::vector<AffineMatrix> matrices;
    SaveMatrices(child, matrices);
    move();
    size_t next = 0;
    RestoreMatrices(child, matrices, next);
}

} // namespace

bool CheckGroupSelection(HierModule& module) {
    TSelection* selection = module.GetSelection();
    if (!selection || selection->IsEmpty()) return false;
    TSceneNode* parent = nullptr;
    if (selection->GetCommonParent(parent) && parent) return true;
    AlertByIDNoParams(kGroupParentsAlert);
    return false;
}

namespace hierarchy {

// Group -------------------------------------------------------------------------------------------

TGroupCommand::TGroupCommand(HierModule& module)
    : KCommand(kGroupCommand, module.GetCommandHandler(), true, true, nullptr), fModule(module),
      fSelection(CopyModuleSelection(module)), fPositions(sizeof(TTreePosition)) {}

TGroupCommand::~TGroupCommand() {
    if (fOwnsGroup && fGroup) DisposeDetachedTree(fGroup);
}

void TGroupCommand::DoIt() {
    if (fSelection->IsEmpty()) return;
    THierRefreshHold hold(fModule);
    fModule.DeselectAll(true, true, true);
    TGroupNode* group = NewGroupNode();
    fGroup = group;
    fOwnsGroup = 1;
    NameNewGroup(fModule, group);
    TSceneNode* parent = fSelection->First()->GetParentNode();
    fPositions.RemoveAll();
    for (int32_t i = 1; i <= fSelection->Count(); ++i) RemoveRecorded(fPositions, fSelection->At(i));
    TTreeItem::InsertChild(parent, group);
    fOwnsGroup = 0;
    for (int32_t i = 1; i <= fSelection->Count(); ++i) TTreeItem::InsertChild(group, fSelection->At(i));
    group->SetOpen(false);
    group->CenterHotPoint();
    fModule.SelectOnly(group, true);
    fModule.Refresh(parent);
    NotifyModuleChange(fModule, kTreeChangedCode, this);
}

void TGroupCommand::UndoIt() {
    THierRefreshHold hold(fModule);
    for (int32_t i = 1; i <= fSelection->Count(); ++i) TTreeItem::Remove(fSelection->At(i));
    TTreeItem::Remove(fGroup, &fGroupPosition);
    ReinsertRecorded(fPositions);
    fOwnsGroup = 1;
    fModule.DeselectAll(true, true, true);
    ForgetRecords(fModule, fGroup);
    if (TSelection* selection = fModule.GetSelection())
        selection->SelectAllOf(*fSelection, true, true, false);
    fModule.Refresh(static_cast<TSceneNode*>(fGroupPosition.parent));
    NotifyModuleChange(fModule, kTreeChangedCode, this);
}

void TGroupCommand::RedoIt() {
    THierRefreshHold hold(fModule);
    for (int32_t i = 1; i <= fSelection->Count(); ++i) TTreeItem::Remove(fSelection->At(i));
    TTreeItem::InsertAt(fGroup, &fGroupPosition);
    fOwnsGroup = 0;
    for (int32_t i = 1; i <= fSelection->Count(); ++i) TTreeItem::InsertChild(fGroup, fSelection->At(i));
    fModule.SelectOnly(fGroup, true);
    fModule.Refresh(fGroup);
    NotifyModuleChange(fModule, kTreeChangedCode, this);
}

// Ungroup -----------------------------------------------------------------------------------------

TUngroupCommand::TUngroupCommand(HierModule& module)
    : KCommand(kUngroupCommand, module.GetCommandHandler(), true, true, nullptr), fModule(module),
      fChildPositions(sizeof(TTreePosition)), fGroupPositions(sizeof(TTreePosition)) {
    if (TSelection* selection = module.GetSelection())
        for (int32_t i = 1; i <= selection->Count(); ++i)
            if (selection->At(i)->GetKind() == kGroupNodeKind) fGroups.Append(selection->At(i));
}

TUngroupCommand::~TUngroupCommand() {
    // Done, the emptied groups are out of the tree and only this command knows them.
    if (!fDone) return;
    for (int32_t i = 1; i <= fGroups.Count(); ++i) {
        auto* group = static_cast<TSceneNode*>(fGroups.At(i));
        if (!group->Parent()) DisposeDetachedTree(group);
    }
}

void TUngroupCommand::DoIt() {
    THierRefreshHold hold(fModule);
    TSelection* selection = fModule.GetSelection();
    fModule.DeselectAll(true, true, true);
    for (int32_t i = 1; i <= fGroups.Count(); ++i) {
        auto* group = static_cast<TSceneNode*>(fGroups.At(i));
        std::vector<TSceneNode*> children;
        for (TTreeItem* child = group->FirstChild(); child; child = child->NextSibling())
            children.push_back(static_cast<TSceneNode*>(child));
        for (TSceneNode* child : children) {
            MoveKeepingPlace(child, [&] {
                RemoveRecorded(fChildPositions, child);
                TTreeItem::InsertBefore(group, child);
            });
            if (selection) selection->Select(child, true, true, false);
        }
    }
    for (int32_t i = 1; i <= fGroups.Count(); ++i) {
        auto* group = static_cast<TSceneNode*>(fGroups.At(i));
        RemoveRecorded(fGroupPositions, group);
        ForgetRecords(fModule, group);
        fModule.Refresh(
            static_cast<TSceneNode*>(TreePositionAt(fGroupPositions, fGroupPositions.Count()).parent));
    }
    NotifyModuleChange(fModule, kTreeChangedCode, this);
}

void TUngroupCommand::RedoIt() {
    fChildPositions.RemoveAll();
    fGroupPositions.RemoveAll();
    DoIt();
}

void TUngroupCommand::UndoIt() {
    THierRefreshHold hold(fModule);
    fModule.DeselectAll(true, true, true);
    ReinsertRecorded(fGroupPositions);
    for (int32_t i = fChildPositions.Count(); i >= 1; --i) {
        const TTreePosition& position = TreePositionAt(fChildPositions, i);
        auto* child = static_cast<TSceneNode*>(position.item);
        MoveKeepingPlace(child, [&] {
            TTreeItem::Remove(child);
            TTreeItem::InsertAt(child, &position);
        });
    }
    if (TSelection* selection = fModule.GetSelection())
        for (int32_t i = 1; i <= fGroups.Count(); ++i)
            selection->Select(static_cast<TSceneNode*>(fGroups.At(i)), true, true, false);
    for (int32_t i = 1; i <= fGroups.Count(); ++i) fModule.Refresh(static_cast<TSceneNode*>(fGroups.At(i)));
    NotifyModuleChange(fModule, kTreeChangedCode, this);
}

} // namespace hierarchy

// Cast shadows --------------------------------------------------------------------------------------

TCastShadowsCommand::TCastShadowsCommand(HierModule& module, int32_t command)
    : KCommand(command, module.GetCommandHandler(), true, true, nullptr), fModule(module),
      fSelection(CopyModuleSelection(module)), fOldFlags(1),
      fNewFlag(command == kCastShadowsOnCommand ? 1 : 0) {}

TCastShadowsCommand::~TCastShadowsCommand() = default;

void TCastShadowsCommand::DoIt() {
    for (TSceneNode* node : SelectedSubtreeNodes(*fSelection)) {
        const uint8_t old = node->CastsShadows() ? 1 : 0;
        fOldFlags.InsertAt(fOldFlags.Count() + 1, &old);
        node->SetCastsShadows(fNewFlag != 0);
        node->Changed(kCastShadowsChanged);
    }
}

void TCastShadowsCommand::RedoIt() {
    fOldFlags.RemoveAll();
    DoIt();
}

void TCastShadowsCommand::UndoIt() {
    int32_t i = 0;
    for (TSceneNode* node : SelectedSubtreeNodes(*fSelection)) {
        if (++i > fOldFlags.Count()) break;
        node->SetCastsShadows(*fOldFlags.Get(i) != 0);
        node->Changed(kCastShadowsChanged);
    }
}

// Show level ---------------------------------------------------------------------------------------

TShowLevelCommand::TShowLevelCommand(HierModule& module, int32_t command)
    : KCommand(command, module.GetCommandHandler(), true, true, nullptr), fModule(module),
      fSelection(CopyModuleSelection(module)), fOldLevels(sizeof(int32_t)),
      fNewLevel(LevelForCommand(command)), fCommand(command) {}

TShowLevelCommand::~TShowLevelCommand() = default;

int32_t TShowLevelCommand::LevelForCommand(int32_t command) {
    switch (command) {
    case kShowLevelCommand1:
        return 1;
    case kShowLevelCommand3:
        return 3;
    case kShowLevelCommand4:
        return 4;
    case kShowLevelCommandNone:
        return -1;
    default:
        return 0;
    }
}

void TShowLevelCommand::DoIt() {
    for (TSceneNode* node : SelectedSubtreeNodes(*fSelection)) {
        const int32_t old = node->GetShown();
        fOldLevels.InsertAt(fOldLevels.Count() + 1, &old);
        node->SetShown(fNewLevel);
        fModule.Refresh(node);
    }
    NotifyModuleChange(fModule, fCommand, this);
}

void TShowLevelCommand::RedoIt() {
    fOldLevels.RemoveAll();
    DoIt();
}

void TShowLevelCommand::UndoIt() {
    int32_t i = 0;
    for (TSceneNode* node : SelectedSubtreeNodes(*fSelection)) {
        if (++i > fOldLevels.Count()) break;
        int32_t old = 0;
        std::memcpy(&old, fOldLevels.Get(i), sizeof old);
        node->SetShown(old);
        fModule.Refresh(node);
    }
    NotifyModuleChange(fModule, fCommand, this);
}
