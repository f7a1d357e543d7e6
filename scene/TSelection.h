// scene/TSelection.h - the selection of a scene document: the selected nodes, masters and
// animatable parameters that a hierarchy module and one editing view (a 3D view module or a
// modeler module) share, their iterators, and the messages through which the selection keeps
// the highlight in those modules.
//
// The selected nodes are subtree roots: selecting a node takes its selected descendants off the
// list. Every node of a selected subtree (walked through open nodes) is marked in the records the
// modules keep on nodes (`TNodeClientData`); changes to the 3D view's records are bracketed by
// its 'gUpd'/'dUpd' update, whose token the records receive. Every change is then announced
// through the selection announcer. Main thread only.
#pragma once

#include "foundation/TPointerList.h"
#include "foundation/TokenText.h"

#include <cstdint>

class ModuleBase;
class TExternalComponent;
class TMaster;
class TSceneNode;
class TSelection;
class TSelectionPlacement;
struct Vector3;

/// The messages the selection sends to its modules (`ModuleBase::HandleMessage`).
namespace SelectionMessage {
constexpr OSType kBeginUpdate = 'gUpd';     ///< 3D view, 0 -> an update token
constexpr OSType kEndUpdate = 'dUpd';       ///< 3D view, the token: redraws what changed
constexpr OSType kShowItem = 'SelW';        ///< 3D view, the first selected node
constexpr OSType kStopShowingItem = 'DesW'; ///< 3D view, the update token
constexpr OSType kStopShowingNode = 'DsSh'; ///< owner of the 3D view's window, the node
constexpr OSType kGetRoot = 'GetR';         ///< hierarchy, 0 -> its displayed root node
constexpr OSType kFindShown = 'FndS';       ///< hierarchy, a node -> the node it selects instead
constexpr OSType kGetWorkingBox = 'GtWB';   ///< 3D view, 0 -> its working-box node or null
} // namespace SelectionMessage

/// Which of the document manager's notices an announcement stands for.
enum class SelectionNotice : uint8_t {
    Windows,         ///< the windows using the selection and the floating windows (forced)
    SelectionWindows ///< the windows that show the selected masters
};

/// Tells the windows that a selection changed; `node` is the node concerned or null. Installed
/// by the application shell; null (the default): nobody is told.
using SelectionAnnouncer = void (*)(TSelection* selection, SelectionNotice notice, TSceneNode* node);
/// Installs the announcer; answers the previous one.
SelectionAnnouncer SetSelectionAnnouncer(SelectionAnnouncer announcer) noexcept;

/// A selected animatable parameter: of a node (master null) or of a master (node null).
struct TSelectedParameter {
    TSceneNode* node;
    TMaster* master;
    int32_t parameter;
};

/// Accepts or refuses a node for `TSelection::GetCenter`.
using SelectionFilter = bool (*)(TSceneNode* node, void* data);

class TSelection {
public:
    /// Empty; highlight on; a new placement tracker.
    TSelection();
    TSelection(const TSelection&) = delete;
    TSelection& operator=(const TSelection&) = delete;
    /// Releases the shown item, frees the lists and the placement tracker. Not current any more.
    ~TSelection();

    /// A new selection with the same nodes, masters, parameters, units count, modules and
    /// highlight byte, and a copy of the placement tracker. The caller owns it.
    TSelection* Clone() const;

    // Clients --------------------------------------------------------------------------------
    /// Each stores the module and announces; the modeler and the 3D view exclude each other.
    void SetHierarchyModule(ModuleBase* module);
    void SetModelerModule(ModuleBase* module);
    void SetViewModule(ModuleBase* module);
    ModuleBase* GetHierarchyModule() const { return fHierarchy; }
    ModuleBase* GetModelerModule() const { return fModeler; }
    ModuleBase* GetViewModule() const { return fView; }
    /// Clears the hierarchy module; deletes the selection when no editing view remains.
    void ReleaseHierarchy();
    /// Clears both editing views; deletes the selection when no hierarchy module remains.
    void ReleaseEditingView();
    /// The hierarchy when `module` is the editing view (the 3D view, else the modeler), else
    /// the editing view.
    ModuleBase* GetPartner(ModuleBase* module) const;

    // Selecting ------------------------------------------------------------------------------
    /// Adds `node` as a selected subtree root, inside a 3D view update: a node the hierarchy
    /// does not show as a row is replaced by the row that holds it ('FndS'; none: nothing is
    /// selected); a listed node, or any node while the working box is listed, adds nothing; its
    /// selected descendants leave the list; it becomes the first or second selected when one is
    /// missing; its subtree is marked in the modules' records (notified with `highlight`) and
    /// its closed units counted; `resetPlacement` clears the placement tracking;
    /// `descendFromRoot` walks into the node even when it is closed.
    void Select(TSceneNode* node, bool highlight, bool resetPlacement, bool descendFromRoot);
    /// Deselects everything and selects `node`, in one update; the selected node parameters
    /// are cleared.
    void SelectOnly(TSceneNode* node, bool highlight);
    /// `Select` of every node `other` selects.
    void SelectAllOf(TSelection& other, bool highlight, bool resetPlacement, bool descendFromRoot);
    /// `node` becomes the shown node, then `Select`.
    void SelectAndShow(TSceneNode* node, bool highlight, bool resetPlacement, bool descendFromRoot);
    /// Deselects the selected subtree that holds `node` (the node or its nearest selected
    /// ancestor); nothing when none.
    void Deselect(TSceneNode* node, bool highlight, bool descendFromRoot);
    /// Empties the node selection and clears the selected masters and parameters.
    void DeselectAll(bool highlightView, bool highlightHierarchy, bool descendFromRoot);
    /// Begins a 3D view update and empties the node selection without announcing or ending the
    /// update; masters and parameters stay. Answers the token for `Restore`.
    intptr_t DeselectAllQuiet();
    /// Selects `node` (the hierarchy's records without notice), renews the pair highlight,
    /// clears the placement tracking, announces and ends the update of `token`.
    void Restore(TSceneNode* node, intptr_t token);
    /// Ends a temporary selection (a command's copy of the nodes it took out of the tree):
    /// disposes every selected subtree (unlinked from its tree first) and the masters only they
    /// used and that no scene lists; the selection is left empty. Announces the change.
    void Reselect();
    /// Every occurrence of `old` in the selected list becomes `replacement`.
    void ReplaceNode(TSceneNode* old, TSceneNode* replacement);
    /// Moves the first (`which` 1) or the second (`which` 2) selected node to the next list
    /// entry, or the previous one when `backward`, wrapping; the first and second stay apart.
    void CycleFirst(int32_t which, bool backward);
    /// State change 4 with `token` to the 3D view's records of the first and second selected.
    void SetPairHighlight(intptr_t token);
    /// State change 1 (`flag`) or 2 to the 3D view's record of the first list entry.
    void UnmarkFirst(bool flag);
    /// Switches the 3D view's highlight of the selected subtrees (state change 4 or 8); nothing
    /// when unchanged or without a 3D view.
    void SetHighlight(bool flag);
    bool GetHighlight() const { return fHighlight != 0; }
    /// Which side of the shared selection the user worked in last: set (as in a new selection)
    /// when an editing view (a 3D view or a modeler) is activated, cleared when the hierarchy is.
    void SetEditingViewActive(bool active) { fEditingViewActive = active ? 1 : 0; }
    bool IsEditingViewActive() const { return fEditingViewActive != 0; }

    // Questions ------------------------------------------------------------------------------
    bool HasSingle() const { return fNodes.Count() == 1; }
    bool IsEmpty() const { return fNodes.Count() == 0; }
    /// Selected units (closed units in the selected subtrees) are not 0.
    bool HasCounted() const { return fUnits != 0; }
    int32_t GetSelectedUnits() const { return fUnits; }
    /// 1 for the first selected node, 2 for the second, else 0.
    int32_t WhichSelected(const TSceneNode* node) const;
    /// The node or one of its ancestors is in the list.
    bool IsSelected(TSceneNode* node) const;
    /// The node is selected only because a group above it is (the node itself is not listed).
    bool IsSelectedThroughGroups(TSceneNode* node) const;
    /// The node itself or its nearest ancestor in the list; null when none.
    TSceneNode* FindSelectedAncestor(TSceneNode* node) const;
    /// Not itself selected, and below an object node before any selected group.
    bool IsUnselectedBelowObject(TSceneNode* node) const;
    /// The average of the global images of the box centres of the selected nodes `filter`
    /// accepts (every node for a null filter); false when none is accepted.
    bool GetCenter(Vector3& out, SelectionFilter filter, void* data) const;
    /// The first list entry, or null.
    TSceneNode* First() const { return static_cast<TSceneNode*>(fNodes.First()); }
    /// The `index`-th list entry (1-based); null outside 1..count.
    TSceneNode* At(int32_t index) const { return static_cast<TSceneNode*>(fNodes.At(index)); }
    int32_t Count() const { return fNodes.Count(); }
    bool ContainsGroup() const;
    /// True with the parent when every selected node has the same parent (none for an empty
    /// selection).
    bool GetCommonParent(TSceneNode*& parent) const;
    /// The shown node, else the first list entry.
    TSceneNode* GetShownOrFirst() const;
    TSceneNode* GetFirstSelected() const { return fFirst; }
    TSceneNode* GetSecondSelected() const { return fSecond; }
    TSceneNode* GetShownNode() const { return fShownNode; }
    TSceneNode* GetShownItemNode() const { return fShownItemNode; }

    // Shown node and shown item --------------------------------------------------------------
    /// The shown node stops being shown: 'DsSh' to the owner of the 3D view's window and state
    /// change 8 to the node's 3D view record, under `token` (a fresh update when 0).
    void ClearShownNode(intptr_t token);
    /// Shows `item` with `parameters` for the first selected node (both get a reference).
    /// Nothing when the item is shown with equal parameters, or when neither it nor the
    /// current one has parameters.
    void SetShownItem(TExternalComponent* item, TExternalComponent* parameters);
    /// Stops showing the item ('DesW' under `token`, a fresh update when 0); the references go.
    void ClearShownItem(intptr_t token);
    TExternalComponent* GetShownItem() const { return fShownItem; }
    TExternalComponent* GetShownParameters() const { return fShownParameters; }
    /// Records what the view shows for `node`; announces only a change.
    void SetShowInfo(TSceneNode* node, int16_t id, int16_t value);
    /// The recorded values; answers whether a node is recorded.
    bool GetShowInfo(TSceneNode*& node, int16_t& id, int16_t& value) const;

    // Selected parameters ---------------------------------------------------------------------
    /// Appends (node, parameter), an equal record moving to the end; announces.
    void AddSelectedNodeParameter(TSceneNode* node, int32_t parameter);
    /// The first record's values; a null node when there is none.
    void GetSelectedNodeParameter(TSceneNode*& node, int32_t& parameter) const;
    const TSelectedParameter* FirstSelectedNodeParameter() const;
    /// Empties the list and announces.
    void ClearSelectedNodeParameters();
    /// Appends (master, parameter), an equal record moving to the end; announces.
    void AddSelectedMasterParameter(TMaster* master, int32_t parameter);
    /// The first record's values; a null master when there is none.
    void GetSelectedMasterParameter(TMaster*& master, int32_t& parameter) const;
    const TSelectedParameter* FirstSelectedMasterParameter() const;
    void ClearSelectedMasterParameters();

    // Selected masters -----------------------------------------------------------------------
    /// The master moves to the end of the list with its selected byte set; the selected master
    /// parameters are cleared; the master windows are told.
    void AddMaster(TMaster* master);
    /// Clears the master's byte and takes it off the list; the master windows are told.
    void RemoveMaster(TMaster* master);
    TMaster* FirstSelectedMaster() const { return static_cast<TMaster*>(fMasters.First()); }
    /// Clears every master's byte and empties the list; the master windows are told.
    void ClearSelectedMasters();
    const TPointerList& GetSelectedMasters() const { return fMasters; }

    // Iteration ------------------------------------------------------------------------------
    /// An iterator holds the selection: removals through `RemoveDeferred` wait.
    void BeginIteration() { ++fIterationDepth; }
    /// The last iterator's end removes the deferred nodes.
    void EndIteration();
    /// Removes `node` from the list, or notes it for removal while an iterator holds the list.
    void RemoveDeferred(TSceneNode* node);
    int32_t GetIterationDepth() const { return fIterationDepth; }
    const TPointerList& GetNodes() const { return fNodes; }

    TSelectionPlacement& GetPlacement() { return *fPlacement; }

private:
    /// Steps 3 to 7 of `Select` on the list: answers false when the hierarchy answers no node
    /// or when nothing may be added.
    bool AddToList(TSceneNode*& node, bool hierarchyNotify, bool viewNotify, intptr_t token,
                   bool descendFromRoot);
    /// Clears first, second, show info and the shown node and item, un-marks every selected
    /// subtree and empties the list.
    void EmptyNodes(bool hierarchyNotify, bool viewNotify, intptr_t token, bool descendFromRoot);
    /// Un-marks the subtree of `root` in both modules; answers its closed units.
    int32_t UnmarkSubtree(TSceneNode* root, bool hierarchyNotify, bool viewNotify, intptr_t token,
                          bool descendFromRoot);
    void ClearMasters();
    /// Listed and not waiting for removal.
    bool IsListed(const TSceneNode* node) const;
    /// The first listed entry different from `other`, or null.
    TSceneNode* FirstListedExcept(const TSceneNode* other) const;
    int32_t ListedCount() const;
    void StateChangeInView(TSceneNode* node, int32_t code, intptr_t token);
    intptr_t BeginViewUpdate();
    void EndViewUpdate(intptr_t token);
    intptr_t SendToView(OSType message, intptr_t data);
    void Announce(TSceneNode* node = nullptr);
    void AnnounceMasters();

    TSelectionPlacement* fPlacement;
    uint8_t fHighlight = 1;
    uint8_t fEditingViewActive = 1;
    TPointerList fNodes;
    TSceneNode* fShownNode = nullptr;
    TSceneNode* fShownItemNode = nullptr;
    TExternalComponent* fShownItem = nullptr;
    TExternalComponent* fShownParameters = nullptr;
    int32_t fUnits = 0;
    ModuleBase* fHierarchy = nullptr;
    ModuleBase* fModeler = nullptr;
    ModuleBase* fView = nullptr;
    int32_t fReserved = 1; // NOTE: kept for the modules; the selection does not read it
    TSceneNode* fFirst = nullptr;
    TSceneNode* fSecond = nullptr;
    int16_t fShowInfoId = 0;
    int16_t fShowInfoValue = 0;
    TSceneNode* fShowInfoNode = nullptr;
    int32_t fIterationDepth = 0;
    TPointerList* fDeferred = nullptr;
    TPointerList fMasters;
    TPointerList fNodeParameters;
    TPointerList fMasterParameters;
};

/// Disposes `root` (out of every tree) with its subtree and the masters only it used that no
/// scene lists: what a command or the clipboard holds of copied nodes goes this way.
void DisposeDetachedTree(TSceneNode* root);

/// What the selection iterators share: with `lock`, the selection is held from construction
/// until `Done` or destruction, so that removals meanwhile wait for the last holder.
class TSelectionHold {
public:
    TSelectionHold(const TSelectionHold&) = delete;
    TSelectionHold& operator=(const TSelectionHold&) = delete;

    /// Lets go of the selection; answers `value`.
    template <class T>
    T Done(T value) {
        Release();
        return value;
    }

protected:
    TSelectionHold(TSelection& selection, bool lock);
    ~TSelectionHold() { Release(); }
    void Release();

    TSelection& fSelection;

private:
    bool fHolding;
};

/// Walks the selected nodes by index. With `lock` it holds the selection until `Done` (or its
/// destruction). Typical use:
///     TSelectionIterator it(selection, true);
///     for (TSceneNode* node = it.First(); it.More(); node = it.Next()) ...
class TSelectionIterator : public TSelectionHold {
public:
    TSelectionIterator(TSelection& selection, bool lock);

    TSceneNode* First();
    TSceneNode* Next();
    bool More() const;

private:
    TListIterator fIterator;
};

/// Walks the selected nodes forwards or backwards from a start node (the first or last entry
/// when null), holding the selection like `TSelectionIterator`.
class TSelectionListIterator : public TSelectionHold {
public:
    TSelectionListIterator(TSelection& selection, bool backward, TSceneNode* start, bool lock);

    TSceneNode* First();
    TSceneNode* Next();
    bool More() const;

private:
    TListIterator fIterator;
};

/// Walks the selected masters, holding the selection like `TSelectionIterator`.
class TSelectionMasterIterator : public TSelectionHold {
public:
    TSelectionMasterIterator(TSelection& selection, bool lock);

    TMaster* First();
    TMaster* Next();
    bool More() const;

private:
    TListIterator fIterator;
};

/// The application's current selection, or null (not owned).
/// FIXME: kept here until the application shell's document manager keeps it.
TSelection* GetCurrentSelection();
void SetCurrentSelection(TSelection* selection);
