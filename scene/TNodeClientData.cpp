// scene/TNodeClientData.cpp - client records of window modules and their marking protocol.
#include "scene/TNodeClientData.h"

#include "components/ModuleBase.h"
#include "foundation/Failure.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"

namespace {

/// `action` on the module's record of every node below `root`, the root's children always
/// entered and open nodes below them.
template <class Action>
void ForEachRecordBelow(TSceneNode* root, ModuleBase* module, Action action) {
    TTreeIterator it;
    it.InitFiltered(root, TSceneNode::EntersOpenNode, TTreeIterator::DescendFromRoot::Always);
    TTreeItem* item = it.First();
    // The iteration can begin with the root itself, whose own record must stay untouched.
    if (item == root) item = it.Next();
    for (; item; item = it.Next())
        if (TNodeClientData* record = GetNodeClientData(static_cast<TSceneNode*>(item), module))
            action(record);
}

void SetModuleSelectedBelow(TSceneNode* root, ModuleBase* module, bool flag, bool notify) {
    // The module's answer to the begin message is the token that accompanies every record's state
    // change and then closes the update, so both messages must go to the same module.
    const intptr_t token = module->HandleMessage(SelectionMessage::kBeginUpdate, 0);
    ForEachRecordBelow(root, module, [&](TNodeClientData* record) {
        TNodeClientData::SetSelected(record, flag, notify, token);
    });
    module->HandleMessage(SelectionMessage::kEndUpdate, token);
}

} // namespace

void TNodeClientData::ApplyMark(int32_t, intptr_t) {}

void TNodeClientData::Reserved() {
    Failure(-3);
}

// Raises in the base, so a record class must override this before SetSelected may change its state
// with notification on.
int32_t TNodeClientData::ReadMark(int32_t) {
    Failure(-3);
    return 0;
}

void TNodeClientData::StateChange(int32_t, intptr_t) {}

void TNodeClientData::SetSelected(TNodeClientData* record, bool flag, bool notify, intptr_t token) {
    if (!record) return;
    const int32_t code = flag ? ClientState::kSelected : ClientState::kDeselected;
    if (flag == record->IsSelected()) {
        // Selecting an already selected record again still reports the state; deselecting one that
        // is not selected does nothing.
        if (flag && notify) record->StateChange(code, token);
        return;
    }
    // Stored before the calls below, so overrides that ask IsSelected see the new state.
    record->fSelected = flag ? 1 : 0;
    if (!notify) return;
    if (flag) {
        // The mark read travels in different arguments. If ReadMark answers 5, selecting calls
        // ApplyMark(1, 5), while deselecting calls ApplyMark(5, 0).
        const int32_t mark = record->ReadMark(0);
        record->ApplyMark(1, mark);
    } else {
        const int32_t mark = record->ReadMark(1);
        record->ApplyMark(mark, 0);
    }
    record->StateChange(code, token);
}

void TNodeClientData::ToggleSelected(TNodeClientData* record) {
    if (record) SetSelected(record, !record->IsSelected(), true, 0);
}

TNodeClientData* GetNodeClientData(TSceneNode* node, ModuleBase* module) {
    if (!node || !module) return nullptr;
    return static_cast<TNodeClientData*>(node->GetClientData(module));
}

void SetClientStateBelow(TSceneNode* root, ModuleBase* module, int32_t value, intptr_t token) {
    if (!root || !module) return;
    ForEachRecordBelow(root, module, [&](TNodeClientData* record) { record->ApplyMark(value, token); });
}

void SetClientSelectedBelow(TSceneNode* root, ModuleBase* module, bool flag, bool notify) {
    if (!root || !module) return;
    SetModuleSelectedBelow(root, module, flag, notify);
    TSelection* selection = module->GetSelection();
    ModuleBase* partner = selection ? selection->GetPartner(module) : nullptr;
    // The partner gets its own pass with its own begin and end messages, since a token belongs to
    // the module that issued it. A module that is its own partner is not run twice.
    if (partner && partner != module) SetModuleSelectedBelow(root, partner, flag, notify);
}
