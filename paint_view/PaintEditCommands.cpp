// paint_view/PaintEditCommands.cpp - the painted-shape edits: their targets, their snapshots and
// the references they hold.
#include "paint_view/PaintEditCommands.h"

#include "controls/KClipboardBehavior.h"
#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "paint_view/PaintViewModule.h"
#include "paint_view/TPaintShapeClipboard.h"
#include "paint_view/TShapeOutlineProjector.h"
#include "scene/ChangeQueue.h"
#include "scene/TBoundedNode.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TSelection.h"
#include "scene_view/EVView.h"
#include "shading/TShaderNode.h"

#include <memory>
#include <optional>

namespace {

// A void pointer can't be cast dynamically, so it is first turned back into the component it must
// have been stored as. Null, or shading of another kind, gives null.
TPaintShapeList* AsList(void* shading) {
    return dynamic_cast<TPaintShapeList*>(static_cast<TAnimatableComponent*>(shading));
}

TPaintShapeList* AsList(TShadingElement* shading) {
    return dynamic_cast<TPaintShapeList*>(shading);
}

/// Releases every shape of `shapes` and frees the list (nothing for null).
void ReleaseShapes(TPointerList* shapes) {
    if (!shapes) return;
    // Positions in a TPointerList run from 1 to Count().
    for (int32_t i = 1; i <= shapes->Count(); ++i)
        if (auto* shape = static_cast<TPaintShapeBase*>(shapes->At(i))) shape->Release();
    delete shapes;
}

/// Releases every shader of `shaders` (nulls skipped) and frees the list.
void ReleaseShaders(TPointerList* shaders) {
    if (!shaders) return;
    for (int32_t i = 1; i <= shaders->Count(); ++i)
        if (auto* shader = static_cast<TShaderNode*>(shaders->At(i))) shader->Release();
    delete shaders;
}

/// A new list of `shapes`' items, each with a reference of the answer's own.
TPointerList* HoldShapes(const TPointerList& shapes) {
    auto* held = new TPointerList;
    for (int32_t i = 1; i <= shapes.Count(); ++i) {
        auto* shape = static_cast<TPaintShapeBase*>(shapes.At(i));
        // The items must not be null here, unlike in the release helpers above, which skip nulls.
        shape->AddRef();
        held->Append(shape);
    }
    return held;
}

/// A snapshot of `list`'s items holding its own references.
TPointerList* SnapshotItems(const TPaintShapeList& list) {
    // The copied list holds bare pointers and is freed on return. The references added by
    // HoldShapes keep the shapes alive after they leave the shape list.
    std::unique_ptr<TPointerList> items(list.CopyShapePointers());
    return HoldShapes(*items);
}

TMaster* MasterOf(TSceneNode* node) {
    auto* object = dynamic_cast<TObjectNode*>(node);
    return object ? object->GetMaster() : nullptr;
}

/// The target projector of `module` aimed at `node` for the scope (nothing without a view).
class ScopedProjectorTarget {
public:
    // The view is focused before the projector is aimed. The guard is a member, so the aim lasts
    // as long as this object; without a projector the view is focused and nothing is aimed.
    ScopedProjectorTarget(PaintViewModule* module, TBoundedNode* node, int32_t index, bool useMaster) {
        EVView* view = module ? module->GetView() : nullptr;
        if (!view) return;
        view->Focus(true, nullptr);
        if (TShapeOutlineProjector* projector = module->GetOutlineProjector())
            fGuard.emplace(*projector, node, index, useMaster);
    }

private:
    std::optional<ProjectorTargetGuard> fGuard;
};

} // namespace

// The master's own shading is used only when useMaster is set and a master is given; otherwise the
// node is asked, with useMaster passed on. With neither, or with shading that is no shape list, it
// fails with -5, so a caller that gets an answer can use it unchecked.
TPaintShapeList* FindPaintShapeList(bool useMaster, TSceneNode* node, TMaster* master) {
    TPaintShapeList* list = nullptr;
    if (useMaster && master)
        list = AsList(master->GetShading());
    else if (node)
        list = AsList(node->GetShading(useMaster));
    if (!list) Failure(-5, 0);
    return list;
}

// TPaintCommand -----------------------------------------------------------------------------------

TPaintCommand::TPaintCommand(int32_t number, PaintViewModule* module)
    : KCommand(number, module ? module->GetCommandHandler() : nullptr, true, true, nullptr), fModule(module) {
}

void TPaintCommand::SetTarget(bool useMaster, TSceneNode* node, TMaster* master) {
    // Looked up first: if it fails, the command's earlier target is left whole.
    fShapeList = FindPaintShapeList(useMaster, node, master);
    fUseMaster = useMaster ? 1 : 0;
    fNode = node;
    fMaster = master;
}

// Subclasses make their edit first and call this last, so listeners hear of shapes that are
// already changed.
void TPaintCommand::DoIt() {
    if (!CausesChange()) return;
    // A master's shading is shared, so all its instances are invalidated; otherwise just the node.
    // This comes before the message, so that a listener doesn't meet stale shading.
    if (fUseMaster && fMaster)
        fMaster->InvalidateInstanceShading();
    else if (auto* bounded = dynamic_cast<TBoundedNode*>(fNode))
        bounded->InvalidateShading();
    if (fNode)
        fNode->Changed(ChangeMessage::kPaintedShapesChanged);
    else if (fMaster)
        fMaster->Changed(ChangeMessage::kPaintedShapesChanged);
}

// Shared by undo and redo, which both announce changed shading rather than changed shapes. The
// node speaks for the change if there is one, and the master only without it.
void TPaintCommand::NotifyRestored() {
    if (fNode) {
        fNode->Changed(ChangeMessage::kShadingChanged);
        if (auto* bounded = dynamic_cast<TBoundedNode*>(fNode)) bounded->InvalidateShading();
        if (auto* object = dynamic_cast<TObjectNode*>(fNode)) object->InvalidateRecords(-1, true);
    } else if (fMaster) {
        fMaster->Changed(ChangeMessage::kShadingChanged);
        fMaster->InvalidateInstanceShading();
    }
}

void TPaintCommand::UndoIt() {
    NotifyRestored();
}

void TPaintCommand::RedoIt() {
    NotifyRestored();
}

// TApplyShaderToShapesCommand -----------------------------------------------------------------------

TApplyShaderToShapesCommand::TApplyShaderToShapesCommand(PaintViewModule* module, TSceneNode* node,
                                                         bool useMaster, TShaderNode* shader,
                                                         TPaintShapeBase* shape)
    : TPaintCommand(kApplyShaderCommand, module), fSelectedMode(shape ? 0 : 1), fShader(shader),
      fShape(shape), fShapes(new TPointerList), fOldShaders(new TPointerList) {
    // The command may outlive other users of the shader and the shape while it waits to be undone,
    // so it holds its own references.
    if (fShader) fShader->AddRef();
    if (fShape) fShape->AddRef();
    TFailureFrame frame;
    try {
        SetTarget(useMaster, node, nullptr);
        frame.Remove();
    } catch (const TFailure& failure) { // the destructor does not run
        if (fShader) fShader->Release();
        if (fShape) fShape->Release();
        delete fShapes;
        delete fOldShaders;
        // Passes the same failure on once the references and lists are given back.
        Failure(failure.Number(), failure.Message());
    }
}

TApplyShaderToShapesCommand::~TApplyShaderToShapesCommand() {
    ReleaseShaders(fOldShaders);
    ReleaseShapes(fShapes);
    if (fShape) fShape->Release();
    if (fShader) fShader->Release();
}

// Position i of fOldShaders belongs to position i of fShapes; restoring relies on the two lists
// matching.
void TApplyShaderToShapesCommand::ApplyToShapes(bool restore) {
    std::optional<ScopedProjectorTarget> aim;
    if (fSelectedMode) {
        const TPaintTarget* target = fModule ? &fModule->GetTarget() : nullptr;
        // Aims where the module's target is now, not where it was when the command was made.
        // Without a module nothing is aimed.
        if (target) aim.emplace(fModule, target->GetNode(), target->GetUVSpaceIndex(), target->UsesMaster());
    } else {
        aim.emplace(fModule, dynamic_cast<TBoundedNode*>(fNode), 0, false);
    }
    for (int32_t i = 1; i <= fShapes->Count(); ++i) {
        auto* shape = static_cast<TPaintShapeBase*>(fShapes->At(i));
        // A null old shader is handed on as it is, so a shape that had none goes back to having
        // none.
        shape->SetShader(restore ? static_cast<TShaderNode*>(fOldShaders->At(i)) : fShader);
        if (fModule) fModule->RefreshShape(shape);
    }
}

void TApplyShaderToShapesCommand::DoIt() {
    // The shapes are gathered on the first run only; a further run keeps the same ones, whatever
    // is selected by then.
    if (fShapes->Count() == 0) {
        if (fSelectedMode) {
            std::unique_ptr<TPointerList> selected(fShapeList->TakeSelected(false));
            TPointerList* held = HoldShapes(*selected);
            // The old list is empty in this branch, so it can go without any release.
            delete fShapes;
            fShapes = held;
        } else if (fShape) {
            // This reference belongs to fShapes and is released with that list; the constructor's
            // own is released separately.
            fShape->AddRef();
            fShapes->Append(fShape);
        }
    }
    ReleaseShaders(fOldShaders);
    fOldShaders = new TPointerList;
    for (int32_t i = 1; i <= fShapes->Count(); ++i) {
        TShaderNode* old = static_cast<TPaintShapeBase*>(fShapes->At(i))->GetShader();
        // Taken before ApplyToShapes replaces the shaders. A duplicate keeps the old values even
        // if the live shader is edited later, and a null holds the place so the positions still
        // match.
        fOldShaders->Append(old ? old->Duplicate(kCopyValues) : nullptr);
    }
    ApplyToShapes(false);
    TPaintCommand::DoIt();
}

void TApplyShaderToShapesCommand::UndoIt() {
    ApplyToShapes(true);
    TPaintCommand::UndoIt();
}

void TApplyShaderToShapesCommand::RedoIt() {
    ApplyToShapes(false);
    TPaintCommand::RedoIt();
}

// TApplyShaderToObjectsCommand ----------------------------------------------------------------------

TApplyShaderToObjectsCommand::TApplyShaderToObjectsCommand(PaintViewModule* module,
                                                           const TPaintTarget* target, bool useMaster,
                                                           TShaderNode* shader)
    : KCommand(kApplyShaderCommand, module ? module->GetCommandHandler() : nullptr, true, true, nullptr),
      fModule(module), fShader(shader), fNodes(new TPointerList), fOldShaders(new TPointerList),
      fUseMaster(useMaster ? 1 : 0) {
    if (target) {
        // A target that follows the selection is remembered as the selection itself, which DoIt
        // walks when it runs; nodes selected in between are therefore included.
        if (target->FollowsSelection())
            fSelection = target->GetSelection();
        else
            fNode = target->GetNode();
    }
    if (fShader) fShader->AddRef();
}

TApplyShaderToObjectsCommand::~TApplyShaderToObjectsCommand() {
    ReleaseShaders(fOldShaders);
    // No references were taken on the nodes, so only the list is freed.
    delete fNodes;
    if (fShader) fShader->Release();
}

void TApplyShaderToObjectsCommand::SetBaseShader(int32_t index, TShaderNode* shader, bool restoring) {
    auto* object = static_cast<TObjectNode*>(fNodes->At(index));
    TPaintShapeList* list = AsList(object->GetShading(fUseMaster != 0));
    if (!list) return;
    TMaster* master = object->GetMaster();
    // Compares the lists themselves instead of trusting fUseMaster: a node may answer with its
    // master's list either way, and then every instance has to be refreshed.
    const bool mastersList = master && AsList(master->GetShading()) == list;
    // When restoring, a list that no longer has a base shape is left as it is; the object's
    // shading is still invalidated below.
    if (!restoring || list->GetBaseShape()) {
        list->SetBaseShader(shader);
        if (mastersList) master->InvalidateInstanceShading();
        object->Changed(mastersList ? ChangeMessage::kMasterShadingAssignmentChanged
                                    : ChangeMessage::kShadingAssignmentChanged);
    }
    object->InvalidateShading();
}

void TApplyShaderToObjectsCommand::DoIt() {
    ReleaseShaders(fOldShaders);
    fOldShaders = new TPointerList;
    // Starts afresh, since the selection may differ from the last run.
    fNodes->RemoveAll();
    auto record = [this](TSceneNode* node) {
        auto* object = dynamic_cast<TObjectNode*>(node);
        if (!object) return;
        TPaintShapeList* list = AsList(object->GetShading(fUseMaster != 0));
        // Skipped nodes enter neither list, so fNodes and fOldShaders stay in step.
        if (!list) return;
        fNodes->Append(object);
        // Read before the new shader goes in. If A and B share a master's red list and blue is
        // applied, A records red and B, coming second, records blue. Undo then sets blue for B and
        // red for A, and the list ends red.
        TShaderNode* old = list->GetBaseShader();
        fOldShaders->Append(old ? old->Duplicate(kCopyValues) : nullptr);
        SetBaseShader(fNodes->Count(), fShader, false);
        object->Changed(ChangeMessage::kPreparedRecordsInvalidated);
    };
    if (fSelection) {
        TSelectionIterator it(*fSelection, true);
        for (TSceneNode* node = it.First(); it.More(); node = it.Next()) record(node);
    } else {
        // Without a target the node is null, the cast in record gives null, and nothing is
        // changed.
        record(fNode);
    }
    KCommand::DoIt();
}

void TApplyShaderToObjectsCommand::UndoIt() {
    // Backwards: two instances of one master share its list, and the first one recorded holds
    // the shader from before the command.
    for (int32_t i = fNodes->Count(); i >= 1; --i) {
        SetBaseShader(i, static_cast<TShaderNode*>(fOldShaders->At(i)), true);
        static_cast<TObjectNode*>(fNodes->At(i))->Changed(ChangeMessage::kPreparedRecordsInvalidated);
    }
}

void TApplyShaderToObjectsCommand::RedoIt() {
    // Works on the recorded nodes, not on the present selection. The order doesn't matter here, as
    // each list gets the same shader.
    for (int32_t i = 1; i <= fNodes->Count(); ++i) SetBaseShader(i, fShader, false);
}

// TShapeListCommand -----------------------------------------------------------------------------------

TShapeListCommand::TShapeListCommand(int32_t number, PaintViewModule* module, ListSource source)
    : TPaintCommand(number, module) {
    // The list stays unset here; with ListSource::Given the subclass fills it in.
    if (!module || source == ListSource::Given) return;
    const TPaintTarget& target = module->GetTarget();
    if (TBoundedNode* node = target.GetNode()) SetTarget(target.UsesMaster(), node, MasterOf(node));
}

TShapeListCommand::~TShapeListCommand() {
    // Each list is released and freed by itself, so GetAddedShapes and GetRemovedShapes must never
    // answer with the same list.
    ReleaseShapes(fRemoved);
    ReleaseShapes(fAdded);
    ReleaseShapes(fAfter);
    ReleaseShapes(fBefore);
}

TPointerList* TShapeListCommand::TakeSelectedShapes(bool remove) {
    std::unique_ptr<TPointerList> selected(fShapeList->TakeSelected(remove));
    // The shapes have left the shape list, and the taken list passes on as it is: its references
    // now count as the caller's.
    if (remove) return selected.release();
    return HoldShapes(*selected);
}

void TShapeListCommand::Perform() {
    if (fAdded->Count() == 0) return;
    // The extra references go to the shape list with the insertion; the unique_ptr frees only the
    // temporary list. Those in fAdded stay with the command.
    std::unique_ptr<TPointerList> added(HoldShapes(*fAdded));
    fShapeList->InsertShapes(*added);
}

TPointerList* TShapeListCommand::GetAddedShapes() {
    // By default what was taken out goes back in, which makes a plain reordering. It reads
    // fRemoved, so that must be filled first.
    return HoldShapes(*fRemoved);
}

TPointerList* TShapeListCommand::GetRemovedShapes() {
    return TakeSelectedShapes(true);
}

TPointerList* TShapeListCommand::CopyShapes(const TPointerList& shapes) {
    return ClonePaintShapes(shapes);
}

void TShapeListCommand::DoIt() {
    if (!fShapeList) Failure(-5, 0);
    // The order matters: GetRemovedShapes may already take shapes out, so the first snapshot comes
    // before it, and GetAddedShapes may read fRemoved. The second snapshot waits for Perform.
    fBefore = SnapshotItems(*fShapeList);
    fRemoved = GetRemovedShapes();
    fAdded = GetAddedShapes();
    if (fModule) fModule->SetOpenPolygon(nullptr);
    Perform();
    fAfter = SnapshotItems(*fShapeList);
    if (fModule) {
        // Both sets are refreshed, as a shape that went and one that came each change the picture.
        fModule->RefreshShapes(fRemoved);
        if (fAdded != fRemoved) fModule->RefreshShapes(fAdded);
    }
    TPaintCommand::DoIt();
}

void TShapeListCommand::RestoreItems(const TPointerList& items) {
    if (fModule) fModule->SetOpenPolygon(nullptr);
    // Puts back the whole order at once, so undo needs no inverse of Perform. If C was brought to
    // the front of A, B, C, fBefore is A, B, C and fAfter is C, A, B.
    fShapeList->SetItems(items);
    if (fModule) {
        fModule->RefreshShapes(fRemoved);
        fModule->RefreshShapes(fAdded);
    }
}

void TShapeListCommand::UndoIt() {
    RestoreItems(*fBefore);
    TPaintCommand::UndoIt();
}

void TShapeListCommand::RedoIt() {
    // Uses the stored result instead of running DoIt again, which would read the present selection
    // and overwrite the command's lists.
    RestoreItems(*fAfter);
    TPaintCommand::RedoIt();
}

// The members ------------------------------------------------------------------------------------------

TShapesToFrontCommand::TShapesToFrontCommand(PaintViewModule* module)
    : TShapeOrderCommand(kShapesToTopCommand, module) {}

TShapesToBackCommand::TShapesToBackCommand(PaintViewModule* module)
    : TShapeOrderCommand(kShapesToBottomCommand, module) {}

void TShapesToBackCommand::Perform() {
    std::unique_ptr<TPointerList> added(HoldShapes(*fAdded));
    // The end of the list is the back; position 1 is the front, as the step commands below show.
    fShapeList->AppendShapes(*added);
}

TShapeStepCommand::TShapeStepCommand(int32_t number, PaintViewModule* module, TPaintShapeList* list,
                                     TPaintShapeBase* shape)
    : TShapeOrderCommand(number, module, ListSource::Given), fShape(shape) {
    // The palette names the list; the module's target node hears of the change.
    fShapeList = list;
    if (module) {
        const TPaintTarget& target = module->GetTarget();
        fNode = target.GetNode();
        fMaster = MasterOf(fNode);
        fUseMaster = target.UsesMaster() ? 1 : 0;
    }
    if (fShape) fShape->AddRef();
}

TShapeStepCommand::~TShapeStepCommand() {
    if (fShape) fShape->Release();
}

TPointerList* TShapeStepCommand::GetRemovedShapes() {
    // An empty answer leaves the selection out of it. The inherited GetAddedShapes then gives an
    // empty list too, and the two snapshots alone record the move.
    return new TPointerList;
}

void TShapeStepCommand::Perform() {
    std::unique_ptr<TPointerList> items(fShapeList->CopyShapePointers());
    // Works on a copy of the order, so the shape list changes in one step when SetItems is called.
    Reorder(items->IndexOf(fShape), fShape, *items);
    fShapeList->SetItems(*items);
}

void TShapeForwardCommand::Reorder(int32_t index, TPaintShapeBase* shape, TPointerList& items) {
    // Position 1 is already in front, and 0 or less is no position, so both leave the order alone.
    // From 3 in A, B, C the shape C is deleted and inserted at 2, giving A, C, B.
    if (index <= 1) return;
    items.DeleteAt(index);
    items.InsertAt(index - 1, shape);
}

void TShapeBackwardCommand::Reorder(int32_t index, TPaintShapeBase* shape, TPointerList& items) {
    if (index <= 0 || index >= items.Count()) return;
    items.DeleteAt(index);
    // After the deletion the former next shape sits at index, so inserting after it moves the
    // shape back by one: from 1 in A, B, C the rest is B, C and the result B, A, C.
    items.InsertAfter(index, shape);
}

TPointerList* TShapeClipboardCommand::GetAddedShapes() {
    // Nothing goes back into the list, so the shapes in fRemoved stay out if GetRemovedShapes took
    // them out.
    return new TPointerList;
}

void TShapeClipboardCommand::Perform() {
    KClipboardBehavior* clipboard = GetClipboardBehavior();
    if (!clipboard) return;
    // The clipboard gets clones, so later edits to the shapes don't reach it. Undo and redo
    // restore only the list's items and leave the clipboard as it is.
    clipboard->SetContents(new TPaintShapeClipboard(CopyShapes(*fRemoved)), 0, false);
}

TPointerList* TCopyShapesCommand::GetRemovedShapes() {
    // The selected shapes stay in the list, so the snapshots before and after hold the same items.
    return TakeSelectedShapes(false);
}

TPointerList* TPasteShapesCommand::GetAddedShapes() {
    KClipboardBehavior* clipboard = GetClipboardBehavior();
    KClipboardData* contents = clipboard ? clipboard->GetContents() : nullptr;
    auto* shapes = dynamic_cast<TPaintShapeClipboard*>(contents);
    // The cast is tested first: it is null for missing contents too, so HasKind is asked only of a
    // real object. An empty answer makes the paste insert nothing.
    if (!shapes || !contents->HasKind(kPaintShapeClipboardKind)) return new TPointerList;
    // The command will release these shapes and free the list, so the answer must carry references
    // of its own.
    return shapes->GetShapes();
}

TPointerList* TPasteShapesCommand::GetRemovedShapes() {
    // The inherited version would take the selected shapes out of the list.
    return new TPointerList;
}

void TPasteShapesCommand::Perform() {
    // Runs before the insertion, so it clears only the shapes already there, and does so even when
    // nothing is pasted. The snapshots hold pointers and not the selected state, so they don't
    // record the earlier selection.
    fShapeList->ForEachShape([](TPaintShapeBase* shape, void*) { shape->SetSelected(false); }, nullptr);
    TShapeListCommand::Perform();
}
