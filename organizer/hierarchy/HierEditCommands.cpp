// organizer/hierarchy/HierEditCommands.cpp - cut, copy, paste (with paste into box), clear and the
// duplicates of scene nodes.
#include "organizer/hierarchy/HierEditCommands.h"

#include "controls/KClipboardBehavior.h"
#include "controls/KGroupView.h"
#include "extension_api/TTreeClipboardData.h"
#include "foundation/Failure.h"
#include "foundation/TString.h"
#include "framework/Alerts.h"
#include "framework/KDialogBehavior.h"
#include "framework/KModalDialog.h"
#include "interfaces/BBox.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/hierarchy/HierTreePositions.h"
#include "scene/ChangeQueue.h"
#include "scene/NodePlacement.h"
#include "scene/TMaster.h"
#include "scene/TNodeClientData.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TSelectionPlacement.h"
#include "scene/TTransform.h"

namespace {

/// The change a node put back into the tree reports.
constexpr uint32_t kEditNodeReturned = 71;

/// The clipboard's 'TREE' contents; null when it holds none.
TTreeClipboardData* ClipboardTree() {
    KClipboardBehavior* clipboard = GetClipboardBehavior();
    KClipboardData* contents = clipboard ? clipboard->GetContents() : nullptr;
    if (!contents || !contents->HasKind(kTreeClipboardKind)) return nullptr;
    return dynamic_cast<TTreeClipboardData*>(contents);
}

/// Holds the change queue for the scope and drops what was posted meanwhile, on every exit path.
class TDiscardedChanges {
public:
    TDiscardedChanges() { GetChangeNotificationQueue().Hold(); }
    ~TDiscardedChanges() { GetChangeNotificationQueue().ReleaseDiscarding(); }
    TDiscardedChanges(const TDiscardedChanges&) = delete;
    TDiscardedChanges& operator=(const TDiscardedChanges&) = delete;
};

/// Inserts `tree` before `next`, or last under `parent` without one.
void InsertBeforeOrLast(TSceneNode* tree, TSceneNode* parent, TSceneNode* next) {
    if (next)
        TTreeItem::InsertBefore(next, tree);
    else if (parent)
        TTreeItem::InsertChild(parent, tree);
}

} // namespace

THierEditCommand::THierEditCommand(HierModule& module, int32_t command, TSceneNode* workingBox)
    : KCommand(command, module.GetCommandHandler(), true, command != kHierCopyCommand, nullptr),
      fModule(module), fChangesScene(command != kHierCopyCommand ? 1 : 0), fRoot(module.GetRootNode()),
      fWorkingBox(command == kHierSymmetryCommand ? workingBox : nullptr),
      fClearedPositions(sizeof(TTreePosition)) {
    if (command == kHierClearCommand)
        if (TSelection* selection = module.GetSelection()) fSelection.reset(selection->Clone());
}

THierEditCommand::~THierEditCommand() {
    const int32_t command = GetCommandNumber();
    // What is out of the tree belongs to the command: the cut or replaced node once done, the new
    // tree while not done, the cleared nodes (through the selection copy) once done.
    if ((command == kHierCutCommand || command == kHierPasteCommand) && fSource && fSourceRemoved &&
        !fSource->Parent())
        DisposeDetachedTree(fSource);
    if ((command == kHierPasteCommand || command == kHierDuplicateCommand ||
         command == kHierSymmetryCommand) &&
        fNewTree && !fDone && !fNewTree->Parent())
        DisposeDetachedTree(fNewTree);
    if (command == kHierClearCommand && fDone && fSelection) fSelection->Reselect();
}

void THierEditCommand::DoIt() {
    try {
        Perform(false);
    } catch (...) {
        fCanUndo = false;
        throw;
    }
}

void THierEditCommand::RedoIt() {
    SelectState();
    Perform(true);
}

void THierEditCommand::Perform(bool redo) {
    switch (GetCommandNumber()) {
    case kHierCutCommand:
        Cut();
        break;
    case kHierCopyCommand:
        Copy();
        break;
    case kHierPasteCommand:
        Paste(redo);
        break;
    case kHierClearCommand:
        Clear();
        break;
    case kHierDuplicateCommand:
    case kHierSymmetryCommand:
        Duplicate(redo);
        break;
    default:
        return;
    }
    Finish();
}

/// The one selected node the command works on; a quiet failure without one.
TSceneNode* THierEditCommand::TakeSource() {
    TSelection* selection = fModule.GetSelection();
    TSceneNode* source = fSource ? fSource : selection ? selection->First() : nullptr;
    if (!source) FailSilently();
    fSource = source;
    return source;
}

void THierEditCommand::RemoveSource() {
    fParent = fSource->GetParentNode();
    fNextSibling = static_cast<TSceneNode*>(fSource->NextSibling());
    // Emptied first: the selection's unmarking would give the removed node records again.
    fModule.DeselectAll(true, true, true);
    TTreeItem::Remove(fSource, &fSourcePosition);
    ForgetRecords(fModule, fSource);
    fSourceRemoved = 1;
}

void THierEditCommand::Copy() {
    TSceneNode* source = TakeSource();
    KClipboardBehavior* clipboard = GetClipboardBehavior();
    if (!clipboard) return;
    TMasterMap masters; // every master is copied once
    TSceneNode* tree = TSceneNode::CloneTree(source, 1, &masters, nullptr);
    // The copies belong to no scene: the clipboard may outlive the one copied from.
    TTreeIterator it(tree);
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        auto* object = dynamic_cast<TObjectNode*>(item);
        TMaster* copy = object ? object->GetMaster() : nullptr;
        if (copy && copy->GetScene() && !copy->GetScene()->ListsMaster(copy)) copy->SetScene(nullptr);
    }
    clipboard->SetContents(new TTreeClipboardData(tree), 0, false);
}

void THierEditCommand::Cut() {
    Copy();
    RemoveSource();
}

void THierEditCommand::Paste(bool redo) {
    TSelection* selection = fModule.GetSelection();
    if (!redo) {
        TTreeClipboardData* contents = ClipboardTree();
        if (!contents || !contents->GetTree()) {
            fCanUndo = false;
            FailSilently();
        }
        TMasterMap masters;
        fNewTree = TSceneNode::CloneTree(contents->GetTree(), 1, &masters, nullptr);
        if (selection && selection->HasSingle()) {
            fSource = selection->First();
            PasteIntoBox();
        }
    }
    TTransform detached;
    fNewTree->GetGlobalTransform(detached);
    if (fSource) {
        RemoveSource();
        InsertBeforeOrLast(fNewTree, fParent, fNextSibling);
    } else {
        TTreeItem::InsertChild(fRoot, fNewTree);
    }
    fNewTree->SetGlobalTransform(detached, 0);
}

void THierEditCommand::PasteIntoBox() {
    KModalDialog dialog(kPasteIntoBoxDialog);
    auto* sizes = dialog.Find<KGroupView>(kPasteSizeCluster);
    if (dialog.Pose() != kOKItem) {
        fCanUndo = false;
        FailSilently();
    }
    const bool keepSize = sizes && sizes->GetSelectedId() == kPasteKeepSize;
    BBox3 target, pasted; // A and B
    fSource->GetBoundingBox(target, 0);
    fNewTree->GetBoundingBox(pasted, 0);
    if (!keepSize && (target.IsDegenerate() || pasted.IsDegenerate())) {
        AlertMessage(TString255(target.IsDegenerate() ? "Cannot fit in flat bounding box"
                                                      : "Cannot fit in box a flat object"));
        fCanUndo = false;
        FailSilently();
    }
    TTransform placed(*fSource->GetLinkedTransform());
    const Vector3 hot = placed.GetHotPoint();
    if (keepSize) {
        placed.SetScale(fNewTree->GetScale());
        placed.SetAxisScale(fNewTree->GetAxisScale());
        placed.SetHotPoint(AddVector3(hot, SubtractVector3(pasted.GetCenter(), target.GetCenter())));
    } else if (!target.IsEmpty() && !pasted.IsEmpty()) {
        const Vector3 a = target.GetSize(), b = pasted.GetSize();
        const Vector3 r{a.x / b.x, a.y / b.y, a.z / b.z};
        const Vector3 axes = fNewTree->GetAxisScale();
        fNewTree->SetAxisScale({axes.x * r.x, axes.y * r.y, axes.z * r.z});
        placed.SetAxisScale(fNewTree->GetAxisScale());
        placed.SetHotPoint({hot.x + r.x * pasted.minimum.x - target.minimum.x,
                            hot.y + r.y * pasted.minimum.y - target.minimum.y,
                            hot.z + r.z * pasted.minimum.z - target.minimum.z});
        fNewTree->FreeCachedData();
    }
    fNewTree->SetTransform(placed);
}

void THierEditCommand::Clear() {
    if (!fSelection) return;
    fClearedPositions.RemoveAll();
    fModule.DeselectAll(true, true, true);
    for (int32_t i = 1; i <= fSelection->Count(); ++i) RemoveRecorded(fClearedPositions, fSelection->At(i));
    for (int32_t i = 1; i <= fSelection->Count(); ++i) ForgetRecords(fModule, fSelection->At(i));
}

void THierEditCommand::Duplicate(bool redo) {
    TSceneNode* source = TakeSource();
    TSelection* selection = fModule.GetSelection();
    fParent = source->GetParentNode();
    fNextSibling = static_cast<TSceneNode*>(source->NextSibling());
    if (!redo) {
        fNewTree = TSceneNode::CloneTree(source, 1, nullptr, nullptr);
        // The copy's shown nodes start unhighlighted in this module.
        TNodeClientData::SetSelected(GetNodeClientData(fNewTree, &fModule), false, false, 0);
        SetClientSelectedBelow(fNewTree, &fModule, false, false);
    }
    InsertBeforeOrLast(fNewTree, fParent, fNextSibling);
    if (!redo && GetCommandNumber() == kHierDuplicateCommand && selection) {
        // A repeating duplicate: the move the user gave the previous copy is given to this one.
        TSelectionPlacement& placement = selection->GetPlacement();
        if (placement.IsIdle()) {
            placement.Begin();
        } else {
            TDiscardedChanges held;
            placement.ApplyChangeTo(fNewTree);
        }
    }
    if (selection) {
        selection->Deselect(source, true, false);
        selection->Select(fNewTree, true, false, false);
    }
    if (!redo && GetCommandNumber() == kHierSymmetryCommand) Mirror();
}

void THierEditCommand::Mirror() {
    // Through the XY plane of the working box: the copy's placement in the box's frame, with z
    // negated on every axis and on the position.
    TTransform parentGlobal;
    if (TSceneNode* parent = fNewTree->GetParentNode()) parent->GetGlobalTransform(parentGlobal);
    TNodeTransformScope global(fNewTree, &parentGlobal, 0);
    TNodeTransformScope boxed(fNewTree, fWorkingBox ? fWorkingBox->GetLinkedTransform() : nullptr, 1);
    Matrix3 matrix = fNewTree->GetMatrix();
    matrix.m[6] = -matrix.m[6];
    matrix.m[7] = -matrix.m[7];
    matrix.m[8] = -matrix.m[8];
    Vector3 position = fNewTree->GetPosition();
    position.z = -position.z;
    fNewTree->SetMatrix(matrix);
    fNewTree->SetPosition(position);
}

void THierEditCommand::Finish() {
    if (TScene* scene = fModule.GetScene()) {
        scene->SetBehaviorState(scene->GetBehaviorState() | 1);
        scene->ApplyBehaviors(false, nullptr);
    }
    const int32_t command = GetCommandNumber();
    if (command == kHierCopyCommand) return;
    fModule.Refresh(command == kHierClearCommand || !fNewTree ? fRoot : fNewTree);
}

void THierEditCommand::UndoIt() {
    const int32_t command = GetCommandNumber();
    if (fNewTree && fNewTree->Parent()) {
        TTreeItem::Remove(fNewTree);
        ForgetRecords(fModule, fNewTree);
    }
    for (int32_t i = fClearedPositions.Count(); i >= 1; --i) {
        const TTreePosition& position = TreePositionAt(fClearedPositions, i);
        TTreeItem::InsertAt(position.item, &position);
        static_cast<TSceneNode*>(position.item)->Changed(kEditNodeReturned);
    }
    if (fSource && fSourceRemoved) {
        TTreeItem::InsertAt(fSource, &fSourcePosition);
        fSourceRemoved = 0;
    }
    SelectState();
    if (TScene* scene = fModule.GetScene()) {
        scene->SetBehaviorState(scene->GetBehaviorState() | 1);
        scene->ApplyBehaviors(false, nullptr);
    }
    if (command != kHierCopyCommand)
        fModule.Refresh(command == kHierClearCommand || !fSource ? fRoot : fSource);
}

void THierEditCommand::SelectState() {
    TSelection* selection = fModule.GetSelection();
    if (!selection) return;
    if (GetCommandNumber() == kHierClearCommand) {
        fModule.DeselectAll(true, true, true);
        if (fSelection) selection->SelectAllOf(*fSelection, true, true, false);
    } else if (fSource) {
        fModule.SelectOnly(fSource, true);
    }
}
