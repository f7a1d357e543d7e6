// app/TSelectionPropertiesCommand.cpp - the undoable record of a properties change of nodes.
#include "app/TSelectionPropertiesCommand.h"

#include "components/ModuleBase.h"
#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TSelectionPlacement.h"

#include <algorithm>

namespace {

// Sent before the flag and the scene's behaviours are touched; its counterpart below goes out once
// both are done.
constexpr uint32_t kNodeWillChange = 55;
constexpr uint32_t kNodeChanged = 0x80000010;

ModuleBase* ModuleOf(TSelection* selection) {
    if (!selection) return nullptr;
    return selection->GetViewModule() ? selection->GetViewModule() : selection->GetModelerModule();
}

// Passes null through, because the base class constructor calls this before the constructor body
// has checked the selection's module.
KCommandHandler* HandlerOf(TSelection* selection) {
    ModuleBase* module = ModuleOf(selection);
    return module ? module->GetCommandHandler() : nullptr;
}

} // namespace

TNodeCopyList::TNodeCopyList(TPointerList* list) : fList(list) {}

TNodeCopyList::~TNodeCopyList() {
    if (!fList) return;
    // Positions run from 1 to Count(), and null entries are skipped. The clones go first; the list
    // holding them is freed afterwards by its smart pointer.
    for (int32_t i = 1; i <= fList->Count(); ++i)
        if (auto* clone = static_cast<TSceneNode*>(fList->At(i))) TTreeItem::DisposeSubtree(clone, nullptr);
}

int32_t TNodeCopyList::Count() const {
    return fList ? fList->Count() : 0;
}

TSceneNode* TNodeCopyList::At(int32_t i) const {
    return fList ? static_cast<TSceneNode*>(fList->At(i)) : nullptr;
}

// Creates the list on first use, so a record built with null, as fAfter is, counts 0 until
// something is appended.
void TNodeCopyList::Append(TSceneNode* clone) {
    if (!fList) fList = std::make_unique<TPointerList>();
    fList->Append(clone);
}

// A node outside any scene still gets both messages and the flag; only the behaviours are skipped.
// With three targets in one scene, the behaviours run three times.
void NoticeNodePropertiesChanged(TSceneNode* node) {
    node->Changed(kNodeWillChange);
    node->SetChangeFlags(node->GetChangeFlags() | 1);
    if (TScene* scene = node->GetScene()) scene->ApplyBehaviors(false, nullptr);
    node->Changed(kNodeChanged);
}

TSelectionPropertiesCommand::TSelectionPropertiesCommand(TSelection* selection, TPointerList* beforeCopies,
                                                         TPointerList* targets)
    : KCommand(kSelectionPropertiesCommand, HandlerOf(selection), true, true, HandlerOf(selection)),
      fBefore(beforeCopies), fTargets(targets), fSelection(selection), fModule(ModuleOf(selection)) {
    // Both lists already sit in owning members here, so unwinding from a failure frees them.
    if (!fModule) Failure(-5, 0);
    if (!beforeCopies || !targets) Failure(-5, 0);
    // Recorded for a single target only, after the caller's change. DoIt compares it with the copy
    // from before: x = 0 there and x = 5 here means the node moved.
    if (fTargets->Count() == 1)
        static_cast<TSceneNode*>(fTargets->At(1))->GetGlobalTransform(fCreationPlacement);
}

TSelectionPropertiesCommand::~TSelectionPropertiesCommand() = default;

void TSelectionPropertiesCommand::DoIt() {
    for (int32_t i = 1; i <= fTargets->Count(); ++i) {
        auto* target = static_cast<TSceneNode*>(fTargets->At(i));
        // Cloned ahead of this target's own notice, which sets a change flag and runs behaviours
        // that could alter the node.
        fAfter.Append(static_cast<TSceneNode*>(target->Clone(1, nullptr)));
        NoticeNodePropertiesChanged(target);
    }
    // With several targets no creation placement was recorded, so there is nothing to compare.
    if (fBefore.Count() != 1) return;
    TTransform before;
    fBefore.At(1)->GetGlobalTransform(before);
    TSelectionPlacement& placement = fSelection->GetPlacement();
    if (!before.IsEqual(fCreationPlacement) && placement.IsTracking()) placement.Update();
}

void TSelectionPropertiesCommand::UndoIt() {
    Restore(fBefore, true);
}

void TSelectionPropertiesCommand::RedoIt() {
    Restore(fAfter, false);
}

void TSelectionPropertiesCommand::Restore(const TNodeCopyList& copies, bool undo) {
    // Selecting again must not end the working box's following of the selection.
    const bool following = fSelection->GetPlacement().IsTracking();
    fSelection->DeselectAll(true, true, false);
    // Copies and targets pair by position. Before DoIt has run, fAfter is empty and this is 0.
    const int32_t count = std::min(copies.Count(), fTargets->Count());
    for (int32_t i = 1; i <= count; ++i) {
        auto* target = static_cast<TSceneNode*>(fTargets->At(i));
        copies.At(i)->CopyFrom(target);
        target->InvalidateTransform();
    }
    // A separate pass, since each notice runs behaviours across the scene and would otherwise do
    // so with later targets still unprocessed.
    for (int32_t i = 1; i <= fTargets->Count(); ++i) {
        auto* target = static_cast<TSceneNode*>(fTargets->At(i));
        NoticeNodePropertiesChanged(target);
        fSelection->Select(target, true, false, false);
    }
    if (!following) return;
    if (undo)
        fSelection->GetPlacement().UpdateB();
    else
        fSelection->GetPlacement().UpdateA();
}
