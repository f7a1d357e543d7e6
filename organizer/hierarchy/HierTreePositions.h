// organizer/hierarchy/HierTreePositions.h - the arrays of tree position records that the
// hierarchy's edit commands keep to put removed nodes back, the records they drop on nodes they
// take out, and the selection copy and change notice every command makes. Main thread only.
#pragma once

#include "components/ModuleBase.h"
#include "foundation/KCommand.h"
#include "foundation/TDynamicArray.h"
#include "organizer/hierarchy/HierModule.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTreeItem.h"

#include <cstdint>
#include <memory>

/// Record `i` (1-based) of `array`.
inline TTreePosition& TreePositionAt(const TDynamicArray& array, int32_t i) {
    return *reinterpret_cast<TTreePosition*>(array.Get(i));
}

/// Removes `item` from its tree and appends its position record to `array`.
inline void RemoveRecorded(TDynamicArray& array, TTreeItem* item) {
    TTreePosition position;
    TTreeItem::Remove(item, &position);
    array.InsertAt(array.Count() + 1, &position);
}

/// Puts the recorded items back, the last removed first: an item's recorded next sibling is then
/// already back in the tree when the item goes in before it.
inline void ReinsertRecorded(const TDynamicArray& array) {
    for (int32_t i = array.Count(); i >= 1; --i) {
        const TTreePosition& position = TreePositionAt(array, i);
        TTreeItem::InsertAt(position.item, &position);
    }
}

/// Drops `module`'s display records on `item`'s subtree: a subtree out of the tree keeps none,
/// so that none is left behind when the subtree is disposed (it makes new ones when it returns).
inline void ForgetRecords(ModuleBase& module, TTreeItem* item) {
    if (item) static_cast<TSceneNode*>(item)->RemoveClientData(&module);
}

/// A copy of the module's selection (an empty one without), which a command restores on undo.
inline std::unique_ptr<TSelection> CopyModuleSelection(HierModule& module) {
    TSelection* selection = module.GetSelection();
    return std::unique_ptr<TSelection>(selection ? selection->Clone() : new TSelection);
}

/// Reports change `code` from `source` to the module's command handler, when it has one.
inline void NotifyModuleChange(HierModule& module, int32_t code, KObject* source) {
    if (KCommandHandler* handler = module.GetCommandHandler()) handler->Changed(code, source);
}
