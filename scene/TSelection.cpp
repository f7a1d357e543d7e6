// scene/TSelection.cpp - the selection of a scene document, its iterators and its messages.
#include "scene/TSelection.h"

#include "components/ModuleBase.h"
#include "components/TExternalComponent.h"
#include "interfaces/BBox.h"
#include "scene/TMaster.h"
#include "scene/TNodeClientData.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelectionPlacement.h"

namespace {

// Null until `SetSelectionAnnouncer` installs a function; while it is null, `Announce` and
// `AnnounceMasters` do nothing.
SelectionAnnouncer gSelectionAnnouncer = nullptr;
// Not owned. The destructor of the selection it points to sets it back to null, so it does not
// outlive that object.
TSelection* gCurrentSelection = nullptr;

/// `action` on every node of `root`'s subtree, the root first, entering open nodes (and the
/// root whatever it is with `descendFromRoot`).
template <class Action>
void ForEachSelectedSubtreeNode(TSceneNode* root, bool descendFromRoot, Action action) {
    // The filter decides only whether the walk goes below a node; a closed node still gets
    // `action` itself. For a closed root with three leaf children, `AsTested` calls `action` once
    // and `Always` four times.
    TTreeIterator it;
    it.InitFiltered(root, TSceneNode::EntersOpenNode,
                    descendFromRoot ? TTreeIterator::DescendFromRoot::Always
                                    : TTreeIterator::DescendFromRoot::AsTested);
    for (TTreeItem* item = it.First(); item; item = it.Next()) action(static_cast<TSceneNode*>(item));
}

// Deleter in the form the pointer list calls. The cast back to the real type is needed because
// deleting through `void*` is undefined.
void DeleteSelectedParameter(void* record) {
    delete static_cast<TSelectedParameter*>(record);
}

void* CopySelectedParameter(void* record) {
    return new TSelectedParameter(*static_cast<TSelectedParameter*>(record));
}

// Compares node and master by identity. Node records carry a null master and master records a null
// node, so one test serves both lists.
bool IsEqualSelectedParameter(void* item, void* data) {
    const auto* a = static_cast<const TSelectedParameter*>(item);
    const auto* b = static_cast<const TSelectedParameter*>(data);
    return a->node == b->node && a->master == b->master && a->parameter == b->parameter;
}

/// Frees the records of `list` that name `master`.
void ForgetSelectedMasterParameters(TPointerList& list, const TMaster* master) {
    // Runs from the end because freeing entry `i` moves the later entries down; a forward loop
    // would skip the one after each freed record.
    for (int32_t i = list.Count(); i >= 1; --i)
        if (static_cast<TSelectedParameter*>(list.At(i))->master == master)
            list.FreeAt(DeleteSelectedParameter, i);
}

/// Appends a copy of `record`; an equal record already there is taken out first.
void AppendSelectedParameter(TPointerList& list, const TSelectedParameter& record) {
    // `record` is const while the search takes a plain `void*`, hence the local copy. Adding A to
    // a list of A, B gives B, A: a repeated record moves to the end and is never held twice.
    TSelectedParameter key = record;
    if (void* equal = list.FindIf(IsEqualSelectedParameter, &key)) {
        list.Remove(equal);
        DeleteSelectedParameter(equal);
    }
    list.Append(new TSelectedParameter(record));
}

// Copies the pointers only. Both lists then name the same nodes or masters, and neither list owns
// them.
void CopySelectionList(const TPointerList& from, TPointerList& to) {
    for (int32_t i = 1; i <= from.Count(); ++i) to.Append(from.At(i));
}

/// Whether a scene lists `master` (the scene keeps its masters' references).
bool SceneKeepsMaster(const TMaster* master) {
    // A master without a scene, or one its scene no longer lists, counts as not kept.
    TScene* scene = master->GetScene();
    return scene && scene->ListsMaster(master);
}

/// Releases a master gathered while selected subtrees were disposed, unless a scene keeps it.
void ReleaseDisposedMaster(void* item) {
    auto* master = static_cast<TMaster*>(item);
    if (!SceneKeepsMaster(master)) master->Release();
}

} // namespace

// `root` must already be out of its parent's links, as `Reselect` sees to with
// `TTreeItem::Remove`. Masters met during the disposal are gathered and released only when
// `masters` goes out of scope, after the whole subtree is gone.
void DisposeDetachedTree(TSceneNode* root) {
    if (!root) return;
    TDisposeList masters(ReleaseDisposedMaster);
    TTreeItem::DisposeSubtree(root, &masters);
}

// The previous announcer is returned so that a caller can put it back later.
SelectionAnnouncer SetSelectionAnnouncer(SelectionAnnouncer announcer) noexcept {
    SelectionAnnouncer previous = gSelectionAnnouncer;
    gSelectionAnnouncer = announcer;
    return previous;
}

// Construction --------------------------------------------------------------------------------

TSelection::TSelection() : fPlacement(new TSelectionPlacement(this)) {}

// Gives back the one reference each that `SetShownItem` took for the item and its parameters. The
// fields are released directly, not through `ClearShownItem`, so no message goes to a view from
// here. Nodes and masters are not owned and stay untouched.
TSelection::~TSelection() {
    if (fShownItem) fShownItem->Release();
    if (fShownParameters) fShownParameters->Release();
    // FIXME: the document manager unregisters the selection (another one it made current
    // becomes current) once the application shell exists; until then it is no longer current.
    if (gCurrentSelection == this) gCurrentSelection = nullptr;
    delete fDeferred;
    fNodeParameters.FreeAll(DeleteSelectedParameter);
    fMasterParameters.FreeAll(DeleteSelectedParameter);
    delete fPlacement;
}

// The copy shares node and master pointers but gets its own parameter records, since each
// selection deletes its records in its destructor. The client marks on the nodes are not touched,
// and nothing is announced.
TSelection* TSelection::Clone() const {
    auto* copy = new TSelection;
    copy->fUnits = fUnits;
    // The constructor has already made a placement, which must go before the copy bound to the new
    // selection takes its place.
    delete copy->fPlacement;
    copy->fPlacement = new TSelectionPlacement(*fPlacement, copy);
    CopySelectionList(fNodes, copy->fNodes);
    CopySelectionList(fMasters, copy->fMasters);
    for (int32_t i = 1; i <= fNodeParameters.Count(); ++i)
        copy->fNodeParameters.Append(CopySelectedParameter(fNodeParameters.At(i)));
    for (int32_t i = 1; i <= fMasterParameters.Count(); ++i)
        copy->fMasterParameters.Append(CopySelectedParameter(fMasterParameters.At(i)));
    copy->fHierarchy = fHierarchy;
    copy->fModeler = fModeler;
    copy->fView = fView;
    copy->fHighlight = fHighlight;
    copy->fEditingViewActive = fEditingViewActive;
    return copy;
}

// Clients -------------------------------------------------------------------------------------

void TSelection::SetHierarchyModule(ModuleBase* module) {
    fHierarchy = module;
    Announce();
}

// Modeler and view exclude each other: setting one clears the other, while setting null leaves the
// other as it is. `GetPartner` and `ReleaseEditingView` treat the two as one editing view.
void TSelection::SetModelerModule(ModuleBase* module) {
    fModeler = module;
    if (module) fView = nullptr;
    Announce();
}

void TSelection::SetViewModule(ModuleBase* module) {
    fView = module;
    if (module) fModeler = nullptr;
    Announce();
}

// The selection deletes itself once neither the hierarchy nor an editing view is left. It must
// therefore live on the heap, and a caller must not use it after this call. `ReleaseEditingView`
// is the same from the other side.
void TSelection::ReleaseHierarchy() {
    fHierarchy = nullptr;
    if (!fView && !fModeler) delete this;
}

void TSelection::ReleaseEditingView() {
    fView = nullptr;
    fModeler = nullptr;
    if (!fHierarchy) delete this;
}

// The editing view gets the hierarchy as its partner. The hierarchy, any other module and null get
// the editing view, which may itself be null.
ModuleBase* TSelection::GetPartner(ModuleBase* module) const {
    ModuleBase* editingView = fView ? fView : fModeler;
    if (module && module == editingView) return fHierarchy;
    return editingView;
}

// Messages ------------------------------------------------------------------------------------

intptr_t TSelection::SendToView(OSType message, intptr_t data) {
    // Without a view the answer is 0. That makes 0 the token for "no update open", which
    // `ClearShownNode` and `ClearShownItem` rely on.
    return fView ? fView->HandleMessage(message, data) : 0;
}

// The token belongs to the view and must come back through `EndViewUpdate` on every path, early
// returns included.
intptr_t TSelection::BeginViewUpdate() {
    return SendToView(SelectionMessage::kBeginUpdate, 0);
}

void TSelection::EndViewUpdate(intptr_t token) {
    SendToView(SelectionMessage::kEndUpdate, token);
}

// Reaches only the view's record of the node, never the hierarchy's. A null node is accepted, so
// callers can pass `fFirst` or `fSecond` without testing them.
void TSelection::StateChangeInView(TSceneNode* node, int32_t code, intptr_t token) {
    if (!fView || !node) return;
    if (TNodeClientData* record = GetNodeClientData(node, fView)) record->StateChange(code, token);
}

void TSelection::Announce(TSceneNode* node) {
    // FIXME: the document manager's NotifyWindows (forced) installs itself as the announcer.
    if (gSelectionAnnouncer) gSelectionAnnouncer(this, SelectionNotice::Windows, node);
}

void TSelection::AnnounceMasters() {
    if (gSelectionAnnouncer) gSelectionAnnouncer(this, SelectionNotice::SelectionWindows, nullptr);
}

// List helpers --------------------------------------------------------------------------------

bool TSelection::IsListed(const TSceneNode* node) const {
    // During an iteration a removed node stays in `fNodes` and is also noted in `fDeferred`, so
    // membership needs both tests. Code that asks whether a node is selected should use this and
    // not `fNodes` alone. `IndexOf` counts from 1 and answers 0 for a missing item.
    return node && fNodes.IndexOf(node) != 0 && !(fDeferred && fDeferred->IndexOf(node) != 0);
}

// Answers in list order, so the node selected longest ago wins. With a null `other` it is simply
// the first listed node.
TSceneNode* TSelection::FirstListedExcept(const TSceneNode* other) const {
    for (int32_t i = 1; i <= fNodes.Count(); ++i) {
        auto* node = static_cast<TSceneNode*>(fNodes.At(i));
        if (node != other && IsListed(node)) return node;
    }
    return nullptr;
}

int32_t TSelection::ListedCount() const {
    int32_t count = 0;
    for (int32_t i = 1; i <= fNodes.Count(); ++i) count += IsListed(static_cast<TSceneNode*>(fNodes.At(i)));
    return count;
}

// While an iterator holds the selection, the node is only noted, so that positions in `fNodes` do
// not shift under the iterator. `EndIteration` does the real removal.
void TSelection::RemoveDeferred(TSceneNode* node) {
    if (fIterationDepth > 0) {
        if (!fDeferred) fDeferred = new TPointerList;
        fDeferred->Append(node);
        return;
    }
    fNodes.Remove(node);
}

// Holds nest: going from depth 2 to 1 changes nothing, and only the step from 1 to 0 applies the
// noted removals.
void TSelection::EndIteration() {
    if (fIterationDepth > 0) --fIterationDepth;
    if (fIterationDepth > 0 || !fDeferred) return;
    TPointerList* deferred = fDeferred;
    fDeferred = nullptr;
    for (int32_t i = 1; i <= deferred->Count(); ++i) fNodes.Remove(deferred->At(i));
    delete deferred;
}

// Selecting -----------------------------------------------------------------------------------

bool TSelection::AddToList(TSceneNode*& node, bool hierarchyNotify, bool viewNotify, intptr_t token,
                           bool descendFromRoot) {
    // A node the hierarchy does not show as a row of its own is selected through the row that
    // holds it.
    if (fHierarchy) {
        // When the hierarchy's root is the node's open root, the node is taken as it is. Otherwise
        // the hierarchy names the row to select instead, or null to refuse. `node` is a reference,
        // so the rest of the method and the caller go on with that row.
        auto* root = reinterpret_cast<TSceneNode*>(fHierarchy->HandleMessage(SelectionMessage::kGetRoot, 0));
        if (root != node->GetOpenRoot()) {
            node = reinterpret_cast<TSceneNode*>(
                fHierarchy->HandleMessage(SelectionMessage::kFindShown, reinterpret_cast<intptr_t>(node)));
            if (!node) return false;
        }
    }
    // A node already listed is refused, which keeps the list free of duplicates and its units from
    // being counted twice.
    if (IsListed(node)) return false;
    if (fView) {
        // While the view's working box is selected, no further node can be added.
        auto* box = reinterpret_cast<TSceneNode*>(SendToView(SelectionMessage::kGetWorkingBox, 0));
        if (box && IsListed(box)) return false;
    }

    // Selected nodes inside the new subtree give way to it.
    TPointerList replaced;
    // Keeps a listed node from lying inside another listed subtree that this walk reaches. The
    // nodes taken out are remembered because the unit count below needs them.
    ForEachSelectedSubtreeNode(node, descendFromRoot, [&](TSceneNode* inside) {
        if (!IsListed(inside)) return;
        replaced.Append(inside);
        RemoveDeferred(inside);
    });
    fNodes.Append(node);
    // A first or second selected node that left the list is represented by the new node.
    if (fFirst && !IsListed(fFirst)) fFirst = nullptr;
    // Example: A and B are first and second, C is third, and a group G holding A and B is
    // selected. Both fields become null, G becomes first, and the list is C, G. The count is then
    // 2, so the last step makes C second. Without that step two nodes would be listed with no
    // second one.
    if (fSecond && !IsListed(fSecond)) fSecond = nullptr;
    if (!fFirst)
        fFirst = node;
    else if (!fSecond && node != fFirst)
        fSecond = node;
    if (!fSecond && ListedCount() >= 2) fSecond = FirstListedExcept(fFirst);

    // Only now are the marks set, after the list is final. The hierarchy gets token 0 because the
    // token comes from the view's update.
    ForEachSelectedSubtreeNode(node, descendFromRoot, [&](TSceneNode* inside) {
        TNodeClientData::SetSelected(GetNodeClientData(inside, fHierarchy), true, hierarchyNotify, 0);
        TNodeClientData::SetSelected(GetNodeClientData(inside, fView), true, viewNotify, token);
        // Units of a subtree that was selected before are counted already.
        bool counted = false;
        // Climbs from the visited node to just below `node`, looking for a formerly selected root.
        // If G holds closed units U and V and U was selected before, `fUnits` is 1; the walk skips
        // U, counts V and ends at 2.
        for (TSceneNode* up = inside; up && up != node && !counted; up = up->GetParentNode())
            counted = replaced.IndexOf(up) != 0;
        if (!counted && inside->IsClosedUnit()) ++fUnits;
    });
    // The second node completes the pair, so the view hears about both again, including the first
    // one, which was marked while it stood alone. A third node causes no such notice.
    if (ListedCount() == 2) SetPairHighlight(token);
    return true;
}

void TSelection::Select(TSceneNode* node, bool highlight, bool resetPlacement, bool descendFromRoot) {
    if (!node) return;
    const intptr_t token = BeginViewUpdate();
    // The shown node survives only if it is the one being selected. `SelectAndShow` sets
    // `fShownNode` before calling here for that reason.
    if (node != fShownNode) ClearShownNode(token);
    if (node != fShownItemNode) ClearShownItem(token);
    // A refused node leaves the placement as it is and is not announced, but the view update is
    // still closed below.
    if (AddToList(node, highlight, highlight && fHighlight, token, descendFromRoot)) {
        if (resetPlacement) fPlacement->Clear();
        Announce();
    }
    EndViewUpdate(token);
}

int32_t TSelection::UnmarkSubtree(TSceneNode* root, bool hierarchyNotify, bool viewNotify, intptr_t token,
                                  bool descendFromRoot) {
    // Only clears marks and counts closed units; the list and `fUnits` are the caller's to change.
    // `descendFromRoot` should match the descent used when selecting, or marks inside a closed
    // root stay set and its units stay counted.
    int32_t units = 0;
    ForEachSelectedSubtreeNode(root, descendFromRoot, [&](TSceneNode* inside) {
        TNodeClientData::SetSelected(GetNodeClientData(inside, fHierarchy), false, hierarchyNotify, 0);
        TNodeClientData::SetSelected(GetNodeClientData(inside, fView), false, viewNotify, token);
        if (inside->IsClosedUnit()) ++units;
    });
    return units;
}

void TSelection::EmptyNodes(bool hierarchyNotify, bool viewNotify, intptr_t token, bool descendFromRoot) {
    // The unit counts answered by `UnmarkSubtree` are ignored because `fUnits` is set to 0 at the
    // end. Nothing is announced here; each caller does that when its own changes are complete.
    fFirst = nullptr;
    fSecond = nullptr;
    fShowInfoNode = nullptr;
    ClearShownNode(token);
    ClearShownItem(token);
    for (int32_t i = 1; i <= fNodes.Count(); ++i)
        UnmarkSubtree(static_cast<TSceneNode*>(fNodes.At(i)), hierarchyNotify, viewNotify, token,
                      descendFromRoot);
    fNodes.RemoveAll();
    // Nothing is left to remove later.
    delete fDeferred;
    fDeferred = nullptr;
    fUnits = 0;
}

// A null `node` just empties the node selection. Selected masters and their parameters stay,
// unlike in `DeselectAll`. The pieces are called directly instead of through `Select`, so there is
// one view update and one announcement.
void TSelection::SelectOnly(TSceneNode* node, bool highlight) {
    const intptr_t token = BeginViewUpdate();
    // Marks are cleared wherever a selection with any descent may have set them.
    EmptyNodes(highlight, highlight && fHighlight, token, true);
    if (node) AddToList(node, highlight, highlight && fHighlight, token, false);
    fPlacement->Clear();
    fNodeParameters.FreeAll(DeleteSelectedParameter);
    Announce();
    EndViewUpdate(token);
}

void TSelection::SelectAllOf(TSelection& other, bool highlight, bool resetPlacement, bool descendFromRoot) {
    // Selecting can take entries out of this selection's list, so the loop must not run over that
    // same list.
    if (&other == this) return;
    for (int32_t i = 1; i <= other.fNodes.Count(); ++i)
        Select(static_cast<TSceneNode*>(other.fNodes.At(i)), highlight, resetPlacement, descendFromRoot);
}

void TSelection::SelectAndShow(TSceneNode* node, bool highlight, bool resetPlacement, bool descendFromRoot) {
    fShownNode = node;
    Select(node, highlight, resetPlacement, descendFromRoot);
}

void TSelection::Deselect(TSceneNode* node, bool highlight, bool descendFromRoot) {
    if (!node) return;
    const intptr_t token = BeginViewUpdate();
    if (node == fShownNode) ClearShownNode(token);
    if (node == fShownItemNode) ClearShownItem(token);
    // A node inside a selected group deselects the whole group, since only the group is listed. A
    // node that is not selected in this way changes no list entry and is not announced.
    TSceneNode* selected = FindSelectedAncestor(node);
    if (!selected) {
        EndViewUpdate(token);
        return;
    }
    // Must come before the first and second nodes are chosen anew, because `ListedCount` and
    // `FirstListedExcept` have to see the node as gone.
    RemoveDeferred(selected);
    if (fShowInfoNode == selected) fShowInfoNode = nullptr;
    fUnits -= UnmarkSubtree(selected, highlight, highlight && fHighlight, token, descendFromRoot);
    // With A first, B second and C listed, taking out A leaves B second and makes C first. With
    // only A and B, the count drops to 1, so second becomes null and B moves up to first. Taking
    // out B from the three makes C second.
    if (selected == fFirst) {
        if (ListedCount() <= 1) fSecond = nullptr;
        fFirst = FirstListedExcept(fSecond);
    } else if (selected == fSecond) {
        fSecond = ListedCount() >= 2 ? FirstListedExcept(fFirst) : nullptr;
    }
    SetPairHighlight(token);
    Announce();
    EndViewUpdate(token);
}

// Mind the argument order: the view's flag comes first here, while `EmptyNodes` takes the
// hierarchy's first. Masters are cleared with `ClearMasters`, so only the general announcement is
// made.
void TSelection::DeselectAll(bool highlightView, bool highlightHierarchy, bool descendFromRoot) {
    const intptr_t token = BeginViewUpdate();
    EmptyNodes(highlightHierarchy, highlightView && fHighlight, token, descendFromRoot);
    ClearMasters();
    fNodeParameters.FreeAll(DeleteSelectedParameter);
    fMasterParameters.FreeAll(DeleteSelectedParameter);
    Announce();
    EndViewUpdate(token);
}

// Leaves the view update open and announces nothing; the returned token must go to `Restore`,
// which selects a node or none, announces and closes the update. The hierarchy is not notified in
// either half.
intptr_t TSelection::DeselectAllQuiet() {
    const intptr_t token = BeginViewUpdate();
    EmptyNodes(false, fHighlight != 0, token, true);
    return token;
}

void TSelection::Restore(TSceneNode* node, intptr_t token) {
    if (node) AddToList(node, false, fHighlight != 0, token, false);
    SetPairHighlight(token);
    fPlacement->Clear();
    Announce();
    EndViewUpdate(token);
}

// Disposes every selected subtree and leaves the node selection empty. Nodes are not unmarked one
// by one, since they are about to be destroyed.
void TSelection::Reselect() {
    // The subtree roots, without nodes listed below another listed node (they go with it); found
    // before anything is disposed.
    TPointerList roots;
    for (int32_t i = 1; i <= fNodes.Count(); ++i) {
        auto* node = static_cast<TSceneNode*>(fNodes.At(i));
        bool inside = false;
        // Looks through all ancestors, not only the parent. If group G and a node deep inside it
        // are both listed, only G becomes a root; disposing both would destroy the inner node
        // twice.
        for (TSceneNode* up = node->GetParentNode(); up && !inside; up = up->GetParentNode())
            inside = fNodes.IndexOf(up) != 0;
        if (!inside && roots.IndexOf(node) == 0) roots.Append(node);
    }
    // Every field that names a node is emptied before the disposal, while the nodes still exist,
    // so the view messages sent here get a live node. Token 0 lets each clearing call open its own
    // view update.
    fFirst = nullptr;
    fSecond = nullptr;
    fShowInfoNode = nullptr;
    ClearShownNode(0);
    ClearShownItem(0);
    fNodes.RemoveAll();
    delete fDeferred;
    fDeferred = nullptr;
    fUnits = 0;
    bool mastersForgotten = false;
    {
        // The block sets the order: subtrees go first, then the selection forgets masters, and the
        // gathered masters are released at the closing brace. The announcements after it find no
        // pointer to a freed master.
        TDisposeList masters(ReleaseDisposedMaster);
        for (int32_t i = 1; i <= roots.Count(); ++i) {
            auto* root = static_cast<TSceneNode*>(roots.At(i));
            // A subtree still linked into a tree leaves it first: its parent must not keep it.
            if (root->Parent()) TTreeItem::Remove(root);
            TTreeItem::DisposeSubtree(root, &masters);
        }
        // Masters about to be freed leave the selected masters and their parameters first.
        for (int32_t i = 1; i <= masters.Count(); ++i) {
            auto* master = static_cast<TMaster*>(masters.At(i));
            // A master its scene still lists survives the disposal and therefore stays selected.
            if (SceneKeepsMaster(master)) continue;
            if (fMasters.IndexOf(master) != 0) {
                fMasters.Remove(master);
                mastersForgotten = true;
            }
            ForgetSelectedMasterParameters(fMasterParameters, master);
        }
    }
    if (mastersForgotten) AnnounceMasters();
    Announce();
}

void TSelection::ReplaceNode(TSceneNode* old, TSceneNode* replacement) {
    for (int32_t i = 1; i <= fNodes.Count(); ++i)
        if (fNodes.At(i) == old) fNodes.SetAt(i, replacement);
}

void TSelection::CycleFirst(int32_t which, bool backward) {
    const int32_t count = fNodes.Count();
    // Steps through positions 1 to `count` in a ring: with three nodes, forward from 3 gives 1 and
    // backward from 1 gives 3.
    auto step = [&](int32_t index) {
        index += backward ? -1 : 1;
        if (index < 1) index = count;
        if (index > count) index = 1;
        return index;
    };
    if (which == 1) {
        if (!fFirst) return;
        TSceneNode* oldFirst = fFirst;
        TSceneNode* oldSecond = fSecond;
        const int32_t index = step(fNodes.IndexOf(fFirst));
        fFirst = static_cast<TSceneNode*>(fNodes.At(index));
        // When first lands on second, second moves to the entry after it. For A, B, C with A first
        // and B second, a forward step makes B first, and 2 % 3 + 1 = 3 makes C second. With only
        // A and B, 2 % 2 + 1 = 1, so the two swap.
        if (fFirst == fSecond && count >= 2) fSecond = static_cast<TSceneNode*>(fNodes.At(index % count + 1));
        if (fFirst == fSecond) fSecond = nullptr;
        if (fFirst != oldFirst)
            for (TSceneNode* node : {oldFirst, fFirst}) StateChangeInView(node, ClientState::kSelected, 0);
        if (fSecond != oldSecond)
            for (TSceneNode* node : {oldSecond, fSecond}) StateChangeInView(node, ClientState::kSelected, 0);
    } else if (which == 2) {
        if (!fSecond) return;
        TSceneNode* oldSecond = fSecond;
        int32_t index = step(fNodes.IndexOf(fSecond));
        // Second skips over first. With only two nodes the extra step leads back to the old
        // second, so no state change is sent.
        if (fNodes.At(index) == fFirst) index = step(index);
        fSecond = static_cast<TSceneNode*>(fNodes.At(index));
        if (fSecond == fFirst) fSecond = oldSecond;
        if (fSecond != oldSecond)
            for (TSceneNode* node : {oldSecond, fSecond}) StateChangeInView(node, ClientState::kSelected, 0);
    } else {
        return;
    }
    Announce();
}

void TSelection::SetPairHighlight(intptr_t token) {
    if (!fView) return;
    StateChangeInView(fFirst, ClientState::kSelected, token);
    StateChangeInView(fSecond, ClientState::kSelected, token);
}

// Sets the mark as well as clearing it, depending on `flag`.
void TSelection::UnmarkFirst(bool flag) {
    if (!fView) return;
    StateChangeInView(First(), flag ? ClientState::kPairMarkSet : ClientState::kPairMarkCleared, 0);
}

void TSelection::SetHighlight(bool flag) {
    // Without a view the flag keeps its value. Only display states are sent below; the selected
    // marks in the client records stay, since the nodes remain selected.
    if ((fHighlight != 0) == flag || !fView) return;
    const intptr_t token = BeginViewUpdate();
    fHighlight = flag ? 1 : 0;
    for (int32_t i = 1; i <= fNodes.Count(); ++i)
        ForEachSelectedSubtreeNode(static_cast<TSceneNode*>(fNodes.At(i)), false, [&](TSceneNode* node) {
            StateChangeInView(node, flag ? ClientState::kSelected : ClientState::kDeselected, token);
        });
    EndViewUpdate(token);
}

// Questions -----------------------------------------------------------------------------------

int32_t TSelection::WhichSelected(const TSceneNode* node) const {
    // Needed before the comparisons: `fFirst` is null in an empty selection, so a null node would
    // otherwise be answered as first.
    if (!node) return 0;
    if (node == fFirst) return 1;
    if (node == fSecond) return 2;
    return 0;
}

bool TSelection::IsSelected(TSceneNode* node) const {
    return FindSelectedAncestor(node) != nullptr;
}

// True only when the nearest listed node above is a group; a node that is listed itself answers
// false.
bool TSelection::IsSelectedThroughGroups(TSceneNode* node) const {
    TSceneNode* ancestor = FindSelectedAncestor(node);
    return ancestor && ancestor != node && ancestor->GetKind() == 1;
}

// Starts with the node itself and climbs, so the nearest listed node is answered. `IsSelected` is
// therefore true for everything below a selected node.
TSceneNode* TSelection::FindSelectedAncestor(TSceneNode* node) const {
    for (; node; node = node->GetParentNode())
        if (IsListed(node)) return node;
    return nullptr;
}

bool TSelection::IsUnselectedBelowObject(TSceneNode* node) const {
    if (!node || IsListed(node)) return false;
    for (TSceneNode* ancestor = node->GetParentNode(); ancestor; ancestor = ancestor->GetParentNode()) {
        // The kind is tested before the listing, so an object ancestor gives true even if it is
        // selected. Only a listed group reached before any such ancestor gives false.
        if (ancestor->GetKind() != kGroupNodeKind) return true;
        if (IsListed(ancestor)) return false;
    }
    return false;
}

bool TSelection::GetCenter(Vector3& out, SelectionFilter filter, void* data) const {
    Vector3 sum;
    int32_t count = 0;
    for (int32_t i = 1; i <= fNodes.Count(); ++i) {
        auto* node = static_cast<TSceneNode*>(fNodes.At(i));
        if (filter && !filter(node, data)) continue;
        BBox3 box;
        node->GetBoundingBox(box, 0);
        // Each box is in its node's own space, so its centre is mapped to global space before it
        // is added. The result is the mean of the centres, not the centre of a common box: centres
        // at x = 0, 0 and 9 give 3.
        sum += node->GetGlobalMatrix().TransformPoint(box.GetCenter());
        ++count;
    }
    // With no nodes, or none that pass the filter, `out` is left unchanged and the division by
    // zero is avoided.
    if (count == 0) return false;
    out = sum / static_cast<float>(count);
    return true;
}

bool TSelection::ContainsGroup() const {
    for (int32_t i = 1; i <= fNodes.Count(); ++i)
        if (static_cast<TSceneNode*>(fNodes.At(i))->GetKind() == kGroupNodeKind) return true;
    return false;
}

bool TSelection::GetCommonParent(TSceneNode*& parent) const {
    // Callers must test the returned value, not `parent`: nodes that are roots share a null parent
    // and still give true.
    parent = nullptr;
    if (fNodes.Count() == 0) return false;
    TSceneNode* common = First()->GetParentNode();
    for (int32_t i = 2; i <= fNodes.Count(); ++i)
        if (static_cast<TSceneNode*>(fNodes.At(i))->GetParentNode() != common) return false;
    parent = common;
    return true;
}

TSceneNode* TSelection::GetShownOrFirst() const {
    return fShownNode ? fShownNode : First();
}

// Shown node and shown item -------------------------------------------------------------------

void TSelection::ClearShownNode(intptr_t token) {
    if (!fShownNode) return;
    TSceneNode* node = fShownNode;
    // Cleared before the view is told, so a view that asks back during the message no longer finds
    // the node shown.
    fShownNode = nullptr;
    if (!fView) return;
    // Token 0 means the caller has no update open, so this method opens and closes its own. Any
    // other token joins the caller's update, which the caller closes.
    const bool fresh = token == 0;
    if (fresh) token = BeginViewUpdate();
    // FIXME: the owner of the 3D view's shell window gets this once shell windows exist; the
    // view module owns its own window until then.
    SendToView(SelectionMessage::kStopShowingNode, reinterpret_cast<intptr_t>(node));
    StateChangeInView(node, ClientState::kDeselected, token);
    if (fresh) EndViewUpdate(token);
}

void TSelection::SetShownItem(TExternalComponent* item, TExternalComponent* parameters) {
    // The same item with equal parameters needs no refresh. The next test also ignores a call
    // without parameters while none are shown, whatever the item is.
    if (item == fShownItem && parameters && fShownParameters && parameters->IsEqual(fShownParameters)) return;
    if (!parameters && !fShownParameters) return;
    const intptr_t token = BeginViewUpdate();
    if (fShownItem && item != fShownItem) ClearShownItem(token);
    // One reference for each pointer kept, also when the same item or parameters come again.
    if (parameters) parameters->AddRef();
    if (fShownParameters) fShownParameters->Release();
    fShownParameters = parameters;
    // The new reference is taken before the old one is released; with the same item passed again,
    // the reverse order could destroy it in between.
    if (item) item->AddRef();
    if (fShownItem) fShownItem->Release();
    fShownItem = item;
    // The item is tied to the node that is first at this moment. `Select` and `Deselect` compare
    // against this node to decide when the item must go.
    fShownItemNode = fFirst;
    SendToView(SelectionMessage::kShowItem, reinterpret_cast<intptr_t>(fShownItemNode));
    StateChangeInView(fShownItemNode, ClientState::kSelected, token);
    EndViewUpdate(token);
}

void TSelection::ClearShownItem(intptr_t token) {
    if (!fShownItem) return;
    const bool fresh = token == 0 && fView;
    if (fresh) token = BeginViewUpdate();
    SendToView(SelectionMessage::kStopShowingItem, token);
    // The fields are emptied before the releases, so nothing that runs during a release can reach
    // the item through this selection.
    TExternalComponent* item = fShownItem;
    TExternalComponent* parameters = fShownParameters;
    fShownItem = nullptr;
    fShownParameters = nullptr;
    fShownItemNode = nullptr;
    item->Release();
    if (parameters) parameters->Release();
    if (fresh) EndViewUpdate(token);
}

void TSelection::SetShowInfo(TSceneNode* node, int16_t id, int16_t value) {
    // Repeating the same three values announces nothing, so callers may set them freely.
    if (node == fShowInfoNode && id == fShowInfoId && value == fShowInfoValue) return;
    fShowInfoNode = node;
    fShowInfoId = id;
    fShowInfoValue = value;
    Announce(node);
}

bool TSelection::GetShowInfo(TSceneNode*& node, int16_t& id, int16_t& value) const {
    node = fShowInfoNode;
    id = fShowInfoId;
    value = fShowInfoValue;
    // `id` and `value` keep their last values when the node is cleared, so they mean something
    // only when this is true.
    return node != nullptr;
}

// Selected parameters -------------------------------------------------------------------------

void TSelection::AddSelectedNodeParameter(TSceneNode* node, int32_t parameter) {
    // The master stays null, which marks this as a node record for `IsEqualSelectedParameter`.
    AppendSelectedParameter(fNodeParameters, {node, nullptr, parameter});
    Announce();
}

void TSelection::GetSelectedNodeParameter(TSceneNode*& node, int32_t& parameter) const {
    // Answers the oldest record in the list; with none, the outputs become null and 0.
    const TSelectedParameter* record = FirstSelectedNodeParameter();
    node = record ? record->node : nullptr;
    parameter = record ? record->parameter : 0;
}

const TSelectedParameter* TSelection::FirstSelectedNodeParameter() const {
    return static_cast<const TSelectedParameter*>(fNodeParameters.First());
}

void TSelection::ClearSelectedNodeParameters() {
    fNodeParameters.FreeAll(DeleteSelectedParameter);
    Announce();
}

void TSelection::AddSelectedMasterParameter(TMaster* master, int32_t parameter) {
    AppendSelectedParameter(fMasterParameters, {nullptr, master, parameter});
    Announce();
}

void TSelection::GetSelectedMasterParameter(TMaster*& master, int32_t& parameter) const {
    const TSelectedParameter* record = FirstSelectedMasterParameter();
    master = record ? record->master : nullptr;
    parameter = record ? record->parameter : 0;
}

const TSelectedParameter* TSelection::FirstSelectedMasterParameter() const {
    return static_cast<const TSelectedParameter*>(fMasterParameters.First());
}

void TSelection::ClearSelectedMasterParameters() {
    fMasterParameters.FreeAll(DeleteSelectedParameter);
    Announce();
}

// Selected masters ----------------------------------------------------------------------------

void TSelection::AddMaster(TMaster* master) {
    if (!master) return;
    // Taking the master out first avoids a duplicate and makes a master selected again the last in
    // the list.
    fMasters.Remove(master);
    fMasters.Append(master);
    master->SetSelected(true);
    AnnounceMasters();
    fMasterParameters.FreeAll(DeleteSelectedParameter);
}

void TSelection::RemoveMaster(TMaster* master) {
    if (!master) return;
    master->SetSelected(false);
    fMasters.Remove(master);
    AnnounceMasters();
}

// Clears the marks on the masters before the list that names them, and announces nothing.
// `ClearSelectedMasters` adds the announcement, while `DeselectAll` makes its own.
void TSelection::ClearMasters() {
    for (int32_t i = 1; i <= fMasters.Count(); ++i) static_cast<TMaster*>(fMasters.At(i))->SetSelected(false);
    fMasters.RemoveAll();
}

void TSelection::ClearSelectedMasters() {
    ClearMasters();
    AnnounceMasters();
}

// Iterators -----------------------------------------------------------------------------------

TSelectionHold::TSelectionHold(TSelection& selection, bool lock) : fSelection(selection), fHolding(lock) {
    // Without `lock` this object holds nothing, and nodes removed during the loop leave the list
    // at once unless another hold is active.
    if (fHolding) fSelection.BeginIteration();
}

void TSelectionHold::Release() {
    // A second call does nothing, so each `BeginIteration` made here is matched by exactly one
    // `EndIteration`.
    if (!fHolding) return;
    fHolding = false;
    fSelection.EndIteration();
}

// The base class is constructed first, so the hold is in place before the iterator starts on the
// node list.
TSelectionIterator::TSelectionIterator(TSelection& selection, bool lock)
    : TSelectionHold(selection, lock), fIterator(selection.GetNodes()) {}

TSceneNode* TSelectionIterator::First() {
    return static_cast<TSceneNode*>(fIterator.First());
}

TSceneNode* TSelectionIterator::Next() {
    return static_cast<TSceneNode*>(fIterator.Next());
}

bool TSelectionIterator::More() const {
    return fIterator.More();
}

TSelectionListIterator::TSelectionListIterator(TSelection& selection, bool backward, TSceneNode* start,
                                               bool lock)
    : TSelectionHold(selection, lock),
      fIterator(selection.GetNodes(),
                backward ? TListIterator::Direction::Backward : TListIterator::Direction::Forward, start) {}

TSceneNode* TSelectionListIterator::First() {
    return static_cast<TSceneNode*>(fIterator.First());
}

TSceneNode* TSelectionListIterator::Next() {
    return static_cast<TSceneNode*>(fIterator.Next());
}

bool TSelectionListIterator::More() const {
    return fIterator.More();
}

// The hold delays removals of nodes only; `RemoveMaster` and `ClearMasters` change the master list
// at once.
TSelectionMasterIterator::TSelectionMasterIterator(TSelection& selection, bool lock)
    : TSelectionHold(selection, lock), fIterator(selection.GetSelectedMasters()) {}

TMaster* TSelectionMasterIterator::First() {
    return static_cast<TMaster*>(fIterator.First());
}

TMaster* TSelectionMasterIterator::Next() {
    return static_cast<TMaster*>(fIterator.Next());
}

bool TSelectionMasterIterator::More() const {
    return fIterator.More();
}

// Current selection ---------------------------------------------------------------------------

TSelection* GetCurrentSelection() {
    return gCurrentSelection;
}

// Stores the pointer only: the former selection is neither deleted nor told, and null is allowed.
void SetCurrentSelection(TSelection* selection) {
    gCurrentSelection = selection;
}
