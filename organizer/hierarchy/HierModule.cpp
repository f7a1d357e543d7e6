// organizer/hierarchy/HierModule.cpp - the hierarchy module: life cycle, panes, messages,
// notices, the refresh hold and the registration. The tree's layout, drawing and clicks are in
// HierTree.cpp.
#include "organizer/hierarchy/HierModule.h"

#include "app/ProgramCommandNames.h"
#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KUIDefaults.h"
#include "framework/KView.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "organizer/hierarchy/HierMasterCommands.h"
#include "organizer/hierarchy/HierNodeCommands.h"
#include "organizer/hierarchy/HierNodeData.h"
#include "organizer/hierarchy/HierOpenCommands.h"
#include "organizer/hierarchy/HierPrefs.h"
#include "organizer/hierarchy/HierViews.h"
#include "rendering/TRenderSession.h"
#include "scene/TCameraNode.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTimeManager.h"
#include "scene_view/TViewPane.h"
#include "scene_view/ViewModule.h"

#include <utility>

namespace {

int16_t NewNumberedModule() {
    // Without a document manager the module gets number 0.
    TDocumentManager* manager = GetDocumentManager();
    return manager ? manager->NewModuleNumber(true) : 0;
}

constexpr OSType kConicalCamera = 'coni';

} // namespace

HierModule::HierModule() : ModuleBase(NewNumberedModule()) {}

HierModule::~HierModule() {
    // The records are made with a reference to this module, so they go before anything else is
    // torn down.
    RemoveShownRecords();
    for (int32_t i = 1; i <= fServedSelections.Count(); ++i) {
        auto* selection = static_cast<TSelection*>(fServedSelections.At(i));
        // A selection may have been given another hierarchy module since; only those that still
        // point here are released.
        if (selection->GetHierarchyModule() == this) selection->ReleaseHierarchy();
    }
    fServedSelections.RemoveAll();
    fSelection = nullptr;
    DeleteViewTree();
}

namespace {

/// Points `field` at `view` through a weak reference: a view deleted by its window clears it.
void HoldView(KView*& field, KView* view) {
    // Returning early keeps the same field from being registered twice with one view.
    if (field == view) return;
    // The old view must forget the field's address before it is overwritten; otherwise deleting
    // that view later would clear a pointer that already belongs to another one. Since addresses
    // are registered, a held field must stay where it is in memory.
    if (field) field->RemoveWeakReference(&field);
    field = view;
    if (view) view->AddWeakReference(&field);
}

} // namespace

void HierModule::DeleteViewTree() {
    // The pane pointers lead into the window's tree, so they are let go before the tree is
    // deleted.
    HoldView(fTreeView, nullptr);
    HoldView(fMasterView, nullptr);
    HoldView(fEffectsView, nullptr);
    // Kept in a local because letting go of the field sets it to null; without it there would be
    // nothing left to delete. With no tree this is a delete of null, which does nothing.
    KView* tree = fWindowView;
    HoldView(fWindowView, nullptr);
    delete tree;
}

// Records -----------------------------------------------------------------------------------------

void HierModule::DeleteClientData(void* record) {
    // The record travels as an untyped pointer to its TNodeClientData base, so it must be cast
    // back through that base. A direct cast to HierNodeData would be wrong wherever the base does
    // not start at the object's own address.
    delete static_cast<HierNodeData*>(static_cast<TNodeClientData*>(record));
}

void* HierModule::NewClientData(TSceneNode* node) {
    if (!node) return nullptr;
    // Converted to the base before it becomes untyped, matching the way GetNodeData and
    // DeleteClientData turn it back.
    return static_cast<TNodeClientData*>(new HierNodeData(*this, *node));
}

HierNodeData* HierModule::GetNodeData(TSceneNode* node) {
    if (!node) return nullptr;
    return static_cast<HierNodeData*>(static_cast<TNodeClientData*>(node->GetClientData(this)));
}

void HierModule::RemoveShownRecords() {
    if (fShownRoot) fShownRoot->RemoveClientData(this);
}

// Attaching and the panes ------------------------------------------------------------------------

void HierModule::AttachObject(TSceneNode* object) {
    HierPrefs prefs;
    // Display mode 3 is kept as it is; in the other modes the preferences set both the mode and
    // the centring of parents each time an object is attached.
    if (fDisplayMode != 3 && ReadHierPrefs(prefs)) {
        fCentreParents = prefs.centreParents ? 1 : 0;
        fDisplayMode = prefs.displayMode;
    }
    if (object != fAttachedNode) {
        fAttachedNode = object;
        // Must run before fShownRoot changes, since it clears the records below the root shown
        // until now.
        RemoveShownRecords();
        fShownRoot = object;
        // For a scene instance the tree shows the inside of its scene: the root becomes that
        // scene's tree root while fAttachedNode stays the instance itself. An instance without a
        // scene is shown as an ordinary node.
        if (auto* instance = dynamic_cast<TSceneInstance*>(object))
            if (TScene* scene = instance->GetInstancedScene()) fShownRoot = scene->GetTreeRoot();
        if (GetObject() != object) SetObject(object);
        // Runs a second time for the new root, so records this module left there earlier are not
        // reused.
        RemoveShownRecords();
        if (object && object->GetScene()) SetDocumentScene(object->GetScene());
        // An object is edited beside its master: the master pane comes up.
        if (object && object->GetKind() == kObjectNodeKind && GetPartnerViewPane())
            if (KTabsView* tabs = GetTabView()) tabs->SelectTab(2);
    }
    // Also reached when the same object is attached again, which lays the tree out anew with the
    // preferences just read.
    Refresh(fShownRoot);
}

void HierModule::InstallViews(KView* clientView) {
    // The compact look overrides the template of the module's class, which GetWindowTemplateID
    // supplies.
    const int16_t id = IsCompactHierLook() ? kHierCompactWindowTemplate : GetWindowTemplateID();
    if (!clientView) return;
    KView* tree = GetViewServer().MakeViewTree(clientView->GetDocument(), clientView, id, {0, 0}, true);
    tree->SetSize(clientView->GetSize() + Point32{1, 1}, false);
    // Has to come before a tab is selected, because GetTabView searches the window tree adopted
    // here.
    AdoptViewTree(tree);
    // The tab the partner's view pane showed last (tab 1 without one).
    TViewPane* pane = GetPartnerViewPane();
    // Only values 1 to 3 are taken over: a pane value of 2 selects tab 2, while 0 or 4 falls back
    // to tab 1.
    const int32_t tab = pane && pane->GetValue() >= 1 && pane->GetValue() <= 3 ? pane->GetValue() : 1;
    if (KTabsView* tabs = GetTabView()) tabs->SelectTab(tab);
}

void HierModule::AdoptViewTree(KView* tree) {
    // The tree lives in the window: a window deleted first takes it along.
    if (tree != fWindowView) {
        // Passing the tree already held skips this deletion and merely looks up its panes again; a
        // null tree clears all the fields.
        DeleteViewTree();
        HoldView(fWindowView, tree);
    }
    HoldView(fTreeView, tree ? tree->FindSubView(kHierarchyModule) : nullptr);
    HoldView(fMasterView, tree ? tree->FindSubView(kMasterPaneId) : nullptr);
    HoldView(fEffectsView, tree ? tree->FindSubView(kEffectsPaneId) : nullptr);
    if (auto* tabs = dynamic_cast<THierarchyTabView*>(GetTabView())) tabs->SetModule(this);
}

KTabsView* HierModule::GetTabView() const {
    if (!fWindowView) return nullptr;
    KView* tabs = fWindowView->FindSubView(kHierTabViewId);
    // The tab view carries one of two ids, so the second is tried when the first is not in the
    // window.
    if (!tabs) tabs = fWindowView->FindSubView(kTimeLineTabsId);
    return dynamic_cast<KTabsView*>(tabs);
}

TViewPane* HierModule::GetPartnerViewPane() {
    // The selection data is an untyped pointer to a ModuleBase and is turned back into one before
    // the dynamic cast.
    auto* partner = dynamic_cast<ViewModule*>(static_cast<ModuleBase*>(GetSelectionData()));
    return partner && partner != static_cast<ModuleBase*>(this) ? partner->GetPane() : nullptr;
}

void HierModule::ShowPane(KView* pane) {
    OSType id = 0;
    if (pane) pane->GetId(id);
    // At most one of the three fields is set afterwards, the one whose id matches the pane.
    // Refresh and GetEditedObject rely on this to tell which pane is up; a null or unknown pane
    // clears all three and refreshes nothing.
    HoldView(fTreeView, id == kHierarchyModule ? pane : nullptr);
    HoldView(fMasterView, id == kMasterPaneId ? pane : nullptr);
    HoldView(fEffectsView, id == kEffectsPaneId ? pane : nullptr);
    if (fTreeView || fMasterView || fEffectsView) Refresh(fShownRoot);
}

void HierModule::ForgetPanesIn(KView* page) {
    const auto inside = [page](KView* pane) {
        // Climbs from the pane to the window, so a pane that is the page itself counts as inside,
        // and an empty field never does.
        for (KView* view = pane; view; view = view->GetSuperView())
            if (view == page) return true;
        return false;
    };
    // Lets go of the panes only; the page and its views are not deleted here.
    for (KView** pane : {&fTreeView, &fMasterView, &fEffectsView})
        if (inside(*pane)) HoldView(*pane, nullptr);
}

void HierModule::RemoveViews(KView*) {
    SaveViewState();
}

void HierModule::SaveViewState() {
    // Nothing is stored in this class; what happens is the deletion of the view tree, for
    // RemoveViews too.
    DeleteViewTree();
}

void HierModule::OpenSelectedMaster(int32_t command) {
    // Only beside a 3D view (the partner), on the instance of the first selected master.
    auto* partner = static_cast<ModuleBase*>(GetSelectionData());
    TMaster* master = fSelection ? fSelection->FirstSelectedMaster() : nullptr;
    if (!partner || partner == this || !master) return;
    auto* node = reinterpret_cast<TSceneNode*>(
        HandleMessage(HierMessage::kInstanceOfMaster, reinterpret_cast<intptr_t>(master)));
    if (!node) return;
    // The modeler goes through a request, the other commands through OpenNodeWithCommand; of those
    // only kOpenMasterNewCommand asks for a new window.
    if (command == kOpenMasterWithModelerCommand) {
        OpenNodeRequest request;
        request.node = node;
        request.newWindow = false;
        request.showWindow = true;
        request.keepMaster = true;
        OpenNodeWithModeler(*this, request);
        return;
    }
    OpenNodeWithCommand(*this, node, command == kOpenMasterNewCommand, true, true, true);
}

void HierModule::ToolChanged(int16_t, int16_t newTool) {
    // The first pane present gets the cursor, in the order tree, masters, effects.
    KView* pane = fTreeView ? fTreeView : fMasterView ? fMasterView : fEffectsView;
    if (!pane) return;
    // Tools 15000 to 16000, both ends included, show the creation cursor; for example 15000 does
    // and 14999 puts the cursor back to -1.
    const bool creation = newTool >= 15000 && newTool <= 16000;
    pane->SetCursorID(creation ? kHierCreationCursor : -1);
}

bool HierModule::Activate(bool active) {
    const bool answer = ModuleBase::Activate(active);
    // Only activation does this; a module being deactivated leaves the current selection for the
    // next one to replace.
    if (active && fSelection) {
        fSelection->SetEditingViewActive(false);
        if (TDocumentManager* manager = GetDocumentManager()) manager->SetCurrentSelection(fSelection);
    }
    return answer;
}

bool HierModule::IsOnlyWindow() {
    return true;
}

// Selection ---------------------------------------------------------------------------------------

void HierModule::SetSelection(TSelection* selection) {
    // A null selection is stored as such, but the ones served before stay listed for the
    // destructor to release.
    fSelection = selection;
    if (!selection) return;
    selection->SetHierarchyModule(this);
    if (fShownRoot) {
        // The records were made under the previous selection, so they are cleared and the tree is
        // laid out again.
        RemoveShownRecords();
        Refresh(fShownRoot);
    }
    // Removing first keeps each selection in the list once, at its end. Positions count from 1:
    // with two entries, one of them this selection, one remains and it goes back in at position 2.
    fServedSelections.Remove(selection);
    fServedSelections.InsertAt(fServedSelections.Count() + 1, selection);
}

TSelection* HierModule::GetSelection() {
    return fSelection;
}

void HierModule::SelectionChanged() {
    // Only the master pane is redrawn here; a tree or effects pane fails the cast and nothing
    // happens.
    if (auto* pane = dynamic_cast<THCIconView*>(fMasterView)) pane->RedrawChangedMasters();
}

void HierModule::SetClientStateBelow(intptr_t value, intptr_t token) {
    ::SetClientStateBelow(fShownRoot, this, static_cast<int32_t>(value), token);
}

bool HierModule::CheckNodeDrop(TSceneNode* target, TSceneNode* node, bool& allowed) {
    return IsHierNodeDropAllowed(target, node, allowed);
}

void* HierModule::GetSelectionData() {
    return fSelection ? fSelection->GetPartner(this) : nullptr;
}

void HierModule::DeselectAll(bool a, bool b, bool doIt) {
    // Nothing is deselected unless doIt is set.
    if (doIt && fSelection) fSelection->DeselectAll(a, b, true);
}

void HierModule::SelectNodeParameter(TSceneNode* node, int32_t parameter) {
    if (fSelection) fSelection->AddSelectedNodeParameter(node, parameter);
}

void HierModule::SelectMasterParameter(TMaster* master, int32_t parameter) {
    if (fSelection) fSelection->AddSelectedMasterParameter(master, parameter);
}

void HierModule::SelectOnly(TSceneNode* node, bool notify) {
    if (!fSelection || !node) return;
    // A node that is already the single selection is left alone, so no notice goes out for it.
    if (fSelection->HasSingle() && fSelection->First() == node) return;
    DeselectAll(notify, notify, false);
    fSelection->SelectOnly(node, notify);
}

void HierModule::SelectAllShown() {
    if (!fSelection || !fShownRoot) return;
    // The pane counts only if it has a port and takes the focus; the result is passed on to the
    // deselection.
    const bool pane = fTreeView && fTreeView->GetPort() && fTreeView->Focus(true, nullptr);
    DeselectAll(true, pane, true);
    TScene* scene = GetScene();
    TObjectNode* camera = scene ? scene->GetDefaultCamera() : nullptr;
    // Takes the direct children of the shown root and does not go deeper. The scene's default
    // camera is left out, so a command on everything does not include it.
    for (TTreeItem* child = fShownRoot->FirstChild(); child; child = child->NextSibling())
        if (child != static_cast<TTreeItem*>(camera))
            fSelection->Select(static_cast<TSceneNode*>(child), true, true, false);
    RevealNode(fShownRoot, true);
}

// What the module shows -------------------------------------------------------------------------

TScene* HierModule::GetScene() const {
    return fShownRoot ? fShownRoot->GetScene() : nullptr;
}

TRenderingEffects* HierModule::GetSceneEffects() const {
    // The effects belong to a whole scene, so they are offered only when the shown root is the top
    // of its tree.
    if (!fShownRoot || fShownRoot->GetParentNode()) return nullptr;
    TScene* scene = GetScene();
    return scene ? scene->GetEffects() : nullptr;
}

TAnimatableComponent* HierModule::GetEditedObject() const {
    // The master pane: the one selected master.
    if (fMasterView) {
        // Several selected masters give no edited object, just as several selected nodes do in the
        // tree pane.
        if (!fSelection || fSelection->GetSelectedMasters().Count() != 1) return nullptr;
        return fSelection->FirstSelectedMaster();
    }
    if (fEffectsView) return reinterpret_cast<TAnimatableComponent*>(GetSceneEffects());
    if (fTreeView && fSelection && fSelection->HasSingle()) return fSelection->First();
    return nullptr;
}

// Refresh -----------------------------------------------------------------------------------------

void HierModule::Refresh(TSceneNode* node) {
    if (fRefreshHold != 0) {
        // Only the latest node is remembered: holding back Refresh(A) and then Refresh(B) ends in
        // a single Refresh(B).
        fDeferredNode = node;
        return;
    }
    // The panes are tried in the order masters, effects, tree, and the first one present is the
    // only one refreshed.
    if (fMasterView) {
        RefreshMasterPane();
    } else if (fEffectsView) {
        RefreshEffectsPane();
    } else if (fTreeView) {
        // Display modes 2 and up use the tighter spacing. The layout must precede AdjustFrames,
        // which then works with the new extent.
        if (fShownRoot) LayoutTree(fDisplayMode >= 2 ? Point32{8, 18} : Point32{10, 25});
        fTreeView->AdjustFrames();
        fTreeView->InvalidateAll();
        if (!IsAnimationAvailable()) RevealNode(node, true);
    }
}

void HierModule::RefreshMasterPane() {
    if (!fMasterView) return;
    // A master view of another class keeps its contents and only has its frames and drawing
    // renewed.
    if (auto* pane = dynamic_cast<THCIconView*>(fMasterView)) pane->SetScene(GetScene(), this);
    fMasterView->AdjustFrames();
    fMasterView->InvalidateAll();
}

void HierModule::RefreshEffectsPane() {
    if (!fEffectsView) return;
    // These sizes stand when the scene has no effects to show.
    fContentHeight = 100;
    fContentWidth = 200;
    TRenderingEffects* effects = GetSceneEffects();
    if (effects) {
        Point32 size{9, 36};
        int32_t rows = 0;
        // The row count comes from the overridable track hook. This class answers 1 row, giving a
        // height of 16, or 96 in display mode 2.
        GetNodeRowExtent(nullptr, size, rows);
        fContentHeight = 16 * rows;
        if (fDisplayMode == 2) fContentHeight += 80;
    }
    fEffectsView->AdjustFrames();
    fEffectsView->InvalidateAll();
}

void HierModule::BeginRefreshHold() {
    // Only the outermost hold clears the remembered node; a nested one must not lose what was held
    // back before it.
    if (fRefreshHold == 0) fDeferredNode = nullptr;
    ++fRefreshHold;
}

void HierModule::EndRefreshHold() {
    // An end without a matching begin is ignored, so the counter cannot drop below zero.
    if (fRefreshHold == 0) return;
    // The refresh comes when the last hold ends, even if none was asked for meanwhile; the node is
    // null then. With two nested holds the first end only takes the counter from 2 to 1.
    if (--fRefreshHold == 0) Refresh(fDeferredNode);
}

// Track hooks (the time line's) -------------------------------------------------------------------

void HierModule::GetNodeRowExtent(TSceneNode*, Point32& size, int32_t& rows) {
    // The plain hierarchy has one row per node and no tracks, so the hooks below do nothing or
    // answer false.
    rows = 1;
    size.h = 0;
}

void HierModule::DrawNodeTracks(KPort*, const Rect32&, TSceneNode*, bool) {}

bool HierModule::AreNodeTracksOpen(TSceneNode*) {
    return false;
}

void HierModule::SetNodeTracksOpen(TSceneNode*, bool) {}

void HierModule::ClickNodeTracks(TSceneNode*, Point32, KEvent&, bool) {}

int16_t HierModule::GetWindowTemplateID() {
    return kHierWindowTemplate;
}

int16_t HierModule::GetTitleStringID() {
    return kHierTitleString;
}

OSType HierModule::GetFamilyKey() {
    return kHierarchyModule;
}

// Messages and notices --------------------------------------------------------------------------

TSceneNode* HierModule::FindShownFor(TSceneNode* picked) {
    using namespace HierMessage;
    if (ModuleBase* partner = fSelection ? fSelection->GetPartner(this) : nullptr)
        if (partner != this) {
            // The partner is asked first, because its working box need not be a node of the shown
            // tree. It counts only if it is the very node that was picked.
            auto* box = reinterpret_cast<TSceneNode*>(partner->HandleMessage(kWorkingBox, 0));
            if (box && box == picked) return box;
        }
    if (!fShownRoot || !picked) return nullptr;
    TTreeIterator it;
    // The filter enters open nodes only, but the root is always entered, whether open or not.
    it.InitFiltered(fShownRoot, TSceneNode::EntersOpenNode, TTreeIterator::DescendFromRoot::Always);
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        auto* node = static_cast<TSceneNode*>(item);
        if (node == fShownRoot) continue;
        const bool closed = !node->IsOpen();
        const bool leafObject = node->GetKind() == kObjectNodeKind && !node->FirstChild();
        // Finds the node that stands for the picked one in the tree as displayed. If the picked
        // node lies in a closed group inside an open one, the open group is passed over and the
        // closed group is the answer.
        if ((closed || leafObject) && IsNodeBelow(node, picked)) return node;
    }
    return nullptr;
}

intptr_t HierModule::HandleMessage(OSType message, intptr_t data) {
    using namespace HierMessage;
    auto* node = reinterpret_cast<TSceneNode*>(data);
    switch (message) {
    case kBeginChanges:
        BeginRefreshHold();
        return 0;
    case kEndChanges:
        EndRefreshHold();
        return 0;
    case kAdjustSelection:
        return 1;
    case kInsertCamera:
        if (fShownRoot && node) {
            // The camera becomes a child of the shown root. During NewCameraWindow the refresh
            // asked for here is only remembered and carried out when the hold ends.
            TTreeItem::InsertChild(fShownRoot, node);
            Refresh(node);
        }
        return 0;
    case kCreateCamera:
        return reinterpret_cast<intptr_t>(static_cast<TSceneNode*>(NewCameraNode(kConicalCamera)));
    case kCellSize: {
        auto* lengths = reinterpret_cast<int16_t*>(data);
        if (!lengths) return 1;
        // The data is a pair of lengths, and the answer is written back into it. The pair 10, 40
        // becomes 22, 0 and the pair 40, 10 becomes 0, 22; equal lengths go with the first case.
        if (lengths[0] <= lengths[1]) {
            lengths[0] = 22;
            lengths[1] = 0;
        } else {
            lengths[0] = 0;
            lengths[1] = 22;
        }
        return 1;
    }
    case kInstanceOfMaster: {
        // The document's scene comes first, because the shown root may lie in an instanced scene
        // instead.
        TScene* scene = GetDocumentScene() ? GetDocumentScene() : GetScene();
        return reinterpret_cast<intptr_t>(
            FindInstanceOfMaster(reinterpret_cast<TMaster*>(data), scene ? scene->GetTreeRoot() : nullptr));
    }
    case kFindShown:
        return reinterpret_cast<intptr_t>(FindShownFor(node));
    case kGetRoot:
        return reinterpret_cast<intptr_t>(fShownRoot);
    case kGetTreeView:
        return reinterpret_cast<intptr_t>(fTreeView);
    case kTreeContextMenu: {
        const int32_t count = fSelection ? fSelection->Count() : 0;
        return count == 0 ? kHierEmptyMenu : count == 1 ? kHierNodeMenu : kHierNodesMenu;
    }
    case kMasterContextMenu:
        return fSelection && fSelection->FirstSelectedMaster() ? kHierMasterMenu : kHierEmptyMenu;
    case kJumpTo: {
        if (!node) return 1;
        DeselectAll(true, true, true);
        TSceneNode* closed = node->GetOpenRoot();
        // A node whose open root is not the one shown needs that root opened here first. Selecting
        // and revealing follow, so that they act on the tree the node is in.
        if (closed && closed != fShownRoot) OpenNodeWithCommand(*this, closed, false, true, false, true);
        SelectOnly(node, true);
        RevealNode(node, true);
        return 1;
    }
    case kShownPane:
        // Answers 2 for the effects pane and also when no pane is held.
        return fTreeView ? 0 : fMasterView ? 1 : 2;
    case kPointAt:
    case kTakeTo: {
        ModuleBase* partner = fSelection ? fSelection->GetPartner(this) : nullptr;
        // Passed on to the partner unchanged; the test against this module prevents a message that
        // would call itself without end.
        return partner && partner != this ? partner->HandleMessage(message, data) : 0;
    }
    case kReveal:
        RevealNode(node, true);
        return 1;
    case kBusy: {
        // The answer goes into the caller's byte, not into the return value. It is 1 when the
        // window's document refuses command 0; without a document the module counts as not busy.
        if (auto* busy = reinterpret_cast<uint8_t*>(data)) {
            KWindow* window = GetWindow();
            KContentHandler* document = window ? window->GetDocument() : nullptr;
            *busy = document && !document->AllowsCommand(0) ? 1 : 0;
        }
        return 1;
    }
    case kOpenHere:
    case kOpenHereCommand:
        // Both messages open the node in this window and differ only in the last argument, as do
        // the two for a new window below.
        OpenNodeWithCommand(*this, node, false, true, false, message == kOpenHereCommand);
        return 1;
    case kOpenNew:
    case kOpenNewCommand:
        return reinterpret_cast<intptr_t>(
            OpenNodeWithCommand(*this, node, true, true, false, message == kOpenNewCommand));
    default:
        return ModuleBase::HandleMessage(message, data);
    }
}

void HierModule::Notify(TScene*, int32_t notice, intptr_t data) {
    auto* node = reinterpret_cast<TSceneNode*>(data);
    // The notices have their top bit set and are negative as int32_t, so they are compared as
    // unsigned values to match the case labels.
    switch (static_cast<uint32_t>(notice)) {
    case 0x80000001:
    case 0x8000000f:
    case 0x80000006:
    case 0x80000007:
        // No single node is concerned, so the pane is refreshed without one to reveal.
        Refresh(nullptr);
        break;
    case 0x8000000e:
    case 0x80000013:
    case 0x8000001d:
        Refresh(node);
        break;
    case 0x80000011:
    case 0x80000012: {
        if (!node) break;
        // The subtree's records go; those made again below take the group's own highlight.
        node->RemoveClientData(this);
        HierNodeData* record = GetNodeData(node);
        const bool selected = record && record->IsSelected();
        TTreeIterator it(node);
        for (TTreeItem* item = it.First(); item; item = it.Next())
            if (item != node)
                TNodeClientData::SetSelected(GetNodeData(static_cast<TSceneNode*>(item)), selected, false, 0);
        Refresh(node);
        break;
    }
    default:
        break;
    }
}

// Registration ----------------------------------------------------------------------------------

TExternalComponent* NewHierModule(TComponentInfo*) {
    return new HierModule;
}

TModuleInfo* RegisterHierComponent() {
    TComponentRegistry* registry = GetComponentRegistry();
    // The view classes and the command names are registered even when there is no component
    // registry; only the family and the module need it.
    RegisterHierViewClasses();
    // The Undo and Redo items name the commands that no menu item carries.
    for (const int32_t number :
         {kReplaceMasterCommand, kOpenNodeHereCommand, kOpenNodeNewCommand, kShowParentCommand,
          kApplyEditedMasterCommand, kConvertAndOpenCommand, kInsertNodesCommand, kReplaceNodesCommand})
        AddProgramCommandName(number);
    if (!registry) return nullptr;
    TString255 name;
    GetIndexedString(name, kHierStrings, 1);
    // The family is registered under the same key that GetFamilyKey answers, before the module is
    // added.
    registry->RegisterFamily(name.GetText(), kHierarchyModule, nullptr, nullptr, 'void', nullptr, 1);
    TModuleInfo* info = registry->AddModule(&NewHierModule, kHierModuleRecord);
    if (info)
        if (TDocumentManager* manager = GetDocumentManager()) manager->AddModuleFamily(info);
    // The time line's registrations are the start-up's own steps (RegisterTimeLineModule), run
    // once there.
    if (KApplication* application = GetApplication()) application->AddPopupMenu(kHierPopupMenu);
    return info;
}

// Drop rules --------------------------------------------------------------------------------------

bool IsHierNodeDropAllowed(TSceneNode* target, TSceneNode* node, bool& allowed) {
    // Dropping a node on itself is not judged at all: the result is false and allowed keeps the
    // caller's value.
    if (node == target) return false;
    allowed = true;
    // Climbs from the target to the root. Moving group G onto a node two levels inside it meets G
    // on the way and is refused, since the tree would otherwise contain itself.
    for (TTreeItem* up = target; up; up = up->Parent())
        if (up == node) allowed = false;
    return true;
}

void HierModule::OpenSceneSettings() {
    TScene* scene = GetScene();
    TRenderSession* session = scene ? scene->GetRenderSession() : nullptr;
    // A scene with a render session asks first; if the render is not to be stopped, the settings
    // stay closed.
    if (session && !session->AskStopRender()) return;
    KWindow* window = GetWindow();
    // Only a scene document has a settings window; with any other document, or without a window,
    // the command does nothing.
    auto* document = window ? dynamic_cast<TSceneDocument*>(window->GetDocument()) : nullptr;
    KWindow* settings = document ? document->GetSceneSettingsWindow() : nullptr;
    if (!settings) return;
    settings->Open();
    settings->Select();
}
