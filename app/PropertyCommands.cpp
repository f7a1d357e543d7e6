// app/PropertyCommands.cpp
#include "app/PropertyCommands.h"

#include "app/TPropertiesPalette.h"
#include "app/TSelectionPropertiesCommand.h"
#include "scene/TMaster.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTreeItem.h"

namespace {

constexpr uint32_t kMasterWillChange = 55;
constexpr uint32_t kMasterChanged = 50;

// Null is accepted because the new snapshots stay null until the command is done, and a command
// can be deleted before that.
void DisposeNode(TSceneNode* node) {
    if (node) TTreeItem::DisposeSubtree(node, nullptr);
}

void ReleaseMaster(TMaster* master) {
    if (master) master->Release();
}

} // namespace

// The behaviours run between the two notices, so the second one also covers what they altered. A
// master without a scene still gets both notices; the master itself must not be null.
void NoticeMasterPropertiesChanged(TMaster* master) {
    master->Changed(kMasterWillChange);
    if (TScene* scene = master->GetScene()) scene->ApplyBehaviors(false, nullptr);
    master->Changed(kMasterChanged);
}

// TApplyPropertiesCommand Definition --------------------------------------------------------------

TApplyPropertiesCommand::TApplyPropertiesCommand(TPropertiesPalette* palette)
    : KCommand(kPropertiesCommand, palette, false, false, nullptr), fPalette(palette) {}

void TApplyPropertiesCommand::DoIt() {
    fPalette->Apply();
}

// TObjectPropertiesCommand Definition -------------------------------------------------------------

TObjectPropertiesCommand::TObjectPropertiesCommand(TSelection* selection, KCommandHandler* handler,
                                                   TMaster* old, TMaster* master)
    : KCommand(kPropertiesCommand, handler, true, true, handler), fOld(old), fMaster(master),
      fSelection(selection) {}

// The command owns just its two snapshots; the live master is not released here.
TObjectPropertiesCommand::~TObjectPropertiesCommand() {
    ReleaseMaster(fNew);
    ReleaseMaster(fOld);
}

// The pages have already written into the master, so nothing is applied here. The clone is taken
// before the notices, which keeps whatever they set off out of the snapshot, and just once, since
// a second one would lose the first without releasing it.
void TObjectPropertiesCommand::DoIt() {
    if (!fNew) fNew = fMaster->Clone(1);
    NoticeMasterPropertiesChanged(fMaster);
}

void TObjectPropertiesCommand::UndoIt() {
    Restore(fOld);
}

void TObjectPropertiesCommand::RedoIt() {
    Restore(fNew);
}

// The content goes into the same live master, so pointers to it stay valid, and the snapshot stays
// with the command for the next undo or redo. The notices go out even without a snapshot.
void TObjectPropertiesCommand::Restore(TMaster* snapshot) {
    if (snapshot) snapshot->CopyTo(1, fMaster);
    NoticeMasterPropertiesChanged(fMaster);
}

// TPairPropertiesCommand Definition ---------------------------------------------------------------

TPairPropertiesCommand::TPairPropertiesCommand(TSelection* selection, KCommandHandler* handler,
                                               TSceneNode* old1, TSceneNode* node1, TSceneNode* old2,
                                               TSceneNode* node2)
    : KCommand(kPropertiesCommand, handler, true, true, handler), fOld1(old1), fNode1(node1), fOld2(old2),
      fNode2(node2), fSelection(selection) {}

// Both pairs go whichever state the scene is in, done or undone, because the live nodes are
// objects of their own.
TPairPropertiesCommand::~TPairPropertiesCommand() {
    DisposeNode(fNew1);
    DisposeNode(fOld1);
    DisposeNode(fNew2);
    DisposeNode(fOld2);
}

// Both clones are taken before either notice, so what the first node's notice sets off cannot slip
// into the second node's snapshot. Each clone has its own test: if the second one fails, a further
// call keeps the first.
void TPairPropertiesCommand::DoIt() {
    if (!fNew1) fNew1 = static_cast<TSceneNode*>(fNode1->Clone(1, nullptr));
    if (!fNew2) fNew2 = static_cast<TSceneNode*>(fNode2->Clone(1, nullptr));
    NoticeNodePropertiesChanged(fNode1);
    NoticeNodePropertiesChanged(fNode2);
}

void TPairPropertiesCommand::UndoIt() {
    Restore(fOld1, fOld2);
}

void TPairPropertiesCommand::RedoIt() {
    Restore(fNew1, fNew2);
}

void TPairPropertiesCommand::Restore(TSceneNode* snapshot1, TSceneNode* snapshot2) {
    if (fSelection) fSelection->DeselectAll(true, true, false);
    if (snapshot1) snapshot1->CopyFrom(fNode1);
    if (snapshot2) snapshot2->CopyFrom(fNode2);
    NoticeNodePropertiesChanged(fNode1);
    NoticeNodePropertiesChanged(fNode2);
    // Without a selection the nodes still get their notices; just the selecting is left out.
    if (!fSelection) return;
    // A node that is already selected again by this point is skipped.
    for (TSceneNode* node : {fNode1, fNode2})
        if (!fSelection->IsSelected(node)) fSelection->Select(node, true, false, false);
}

// TPropPalUpdateCommand Definition ----------------------------------------------------------------

TPropPalUpdateCommand::TPropPalUpdateCommand(TPropertiesPalette* palette, TScene* sender, int32_t code,
                                             intptr_t data)
    : KCommand(0, palette, false, false, nullptr), fPalette(palette), fSender(sender), fCode(code),
      fData(data) {}

// Hands on the values stored when the command was made; the command neither keeps the sender alive
// nor frees the data.
void TPropPalUpdateCommand::DoIt() {
    fPalette->UpdateForSelection(fSender, fCode, fData);
}
