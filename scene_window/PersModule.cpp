// scene_window/PersModule.cpp - the perspective module: life cycle, attach, the working box,
// records, selection, notices and the non-virtual operations. Registration is in
// PersRegistration.cpp.
#include "scene_window/PersModule.h"

#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "app/TShellWindow.h"
#include "components/ModuleInfo.h"
#include "foundation/BandRegion.h"
#include "foundation/Failure.h"
#include "foundation/KEventHandler.h"
#include "interfaces/CameraInterface.h"
#include "organizer/hierarchy/HierModule.h"
#include "scene/TBoxNode.h"
#include "scene/TCameraNode.h"
#include "scene/TCameraPosition.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTimeManager.h"
#include "scene_view/EVView.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/TViewPane.h"
#include "scene_view/ViewPreferences.h"
#include "scene_window/NumericalViews.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/TPersNodeData.h"

#include <algorithm>
#include <memory>

namespace {

// Runs as the argument of the base class constructor, before any member of the module exists, so
// it reads nothing but the document manager. Without a manager the module gets number 0.
int16_t NewNumberedModule() {
    TDocumentManager* manager = GetDocumentManager();
    return manager ? manager->NewModuleNumber(true) : 0;
}

/// Whether `node` is `ancestor` or lies below it.
bool IsInSubtree(TSceneNode* node, TSceneNode* ancestor) {
    // The walk starts at the node itself, so a node counts as lying in its own subtree. A null
    // `node` ends the loop at once with false, and a null `ancestor` never matches.
    for (TSceneNode* n = node; n; n = n->GetParentNode())
        if (n == ancestor) return true;
    return false;
}

/// The box made a cube around its centre on its largest extent.
void MakeCube(BBox3& box) {
    // Both values are read before `Set` overwrites the box. A box from (0, 0, 0) to (2, 4, 10) has
    // centre (1, 2, 5) and half extent 5, and becomes (-4, -3, 0) to (6, 7, 10).
    const Vector3 centre = box.GetCenter();
    const float half = box.GetMaxExtent() / 2;
    box.Set({centre.x - half, centre.y - half, centre.z - half},
            {centre.x + half, centre.y + half, centre.z + half});
}

/// Nothing was added to the box: its maximum lies below its minimum.
bool IsUnfilled(const BBox3& box) {
    // All three axes have to be inverted. A flat box or a single point, with minimum equal to
    // maximum on an axis, counts as filled.
    return box.maximum.x < box.minimum.x && box.maximum.y < box.minimum.y && box.maximum.z < box.minimum.z;
}

/// How long an update bracket's redraw may take (ticks).
constexpr int32_t kUpdateTimeLimit = 60000;

// Scene notices this module acts on.
constexpr uint32_t kNodeChanged = 26;
constexpr uint32_t kNodeRemoved = 40;
constexpr uint32_t kPairChanged = 56;
constexpr uint32_t kNodeRecordsChanged = 71;
constexpr uint32_t kNodeCacheChanged = 80;
// From here on the values lie above the range of `int32_t`. `Notify` receives its notice signed
// and casts it to `uint32_t` before the switch, or these cases would not match.
constexpr uint32_t kCameraAdded = 0x8000000a;
constexpr uint32_t kCameraRemoved = 0x8000000b;
constexpr uint32_t kNodeReplaced = 0x8000000e;
constexpr uint32_t kNodeDisposed = 0x8000000f;
constexpr uint32_t kTransformChanged = 0x80000010;
constexpr uint32_t kGroupOpened = 0x80000011;
constexpr uint32_t kGroupClosed = 0x80000012;
constexpr uint32_t kNameChanged = 0x80000013;
constexpr uint32_t kTreeChanged = 0x80000016;
constexpr uint32_t kPairRemarked = 0x80000017;
constexpr uint32_t kNameChanged2 = 0x8000001d;
constexpr uint32_t kCameraChanged = 0x8000001e;
constexpr uint32_t kTimeChanged = 0x80000024;

} // namespace

// Life cycle --------------------------------------------------------------------------------------

PersModule::PersModule()
    : PaintViewModule(NewNumberedModule()), fBoundCameras(std::make_unique<TPointerList>()),
      fSavedPosition(std::make_unique<TCameraPosition>()) {
    SetDisplayFlag(true);
}

// The order matters: cameras are unbound while the list still exists, because their messages come
// back to `HandleMessage`, and the reference node's records go before the node is released.
PersModule::~PersModule() {
    // A window that went before its module (an attach that failed, its window deleted) took the
    // view with it: the pane answers null for it then, and the records withdrawn below must not
    // reach it.
    if (TViewPane* pane = GetPane()) SetView(pane->GetView());
    // Unbinding sends 'ctmr', which takes the camera off the list; one bound elsewhere since is
    // taken off here.
    while (fBoundCameras->Count() > 0) {
        // The list counts from 1, and `IndexOf` answers 0 for an absent entry. Taking the first
        // entry off in each round is what lets the loop end, even if unbinding sent this module
        // nothing.
        auto* camera = static_cast<TCameraNode*>(fBoundCameras->At(1));
        camera->BindToView(kNoStandardView, nullptr);
        fBoundCameras->Remove(camera);
    }
    if (fReferenceNode) {
        DropRecords(fReferenceNode);
        fReferenceNode->Release();
        fReferenceNode = nullptr;
    }
    // From here the list pointer is null. 'ctda' and 'ctmr' test for that, so a message arriving
    // later in the teardown touches no list.
    fBoundCameras.reset();
    DropRecords(fShownRoot);
    if (fSelection) {
        ModuleBase* editing =
            fSelection->GetViewModule() ? fSelection->GetViewModule() : fSelection->GetModelerModule();
        // The selection is shared with other modules, so its editing view is released only if this
        // module is the editing one. The view module is asked first, and the modeler module counts
        // only when there is no view module.
        if (editing == this) fSelection->ReleaseEditingView();
        fSelection = nullptr;
    }
    fSavedPosition.reset();
}

TExternalComponent* NewPersModule(TComponentInfo*) {
    return new PersModule;
}

// Records -----------------------------------------------------------------------------------------

void PersModule::DeleteClientData(void* record) {
    // The `void*` was made from a `TNodeClientData*`, so it has to return to that type before the
    // downcast. Casting straight to `TPersNodeData*` would give a wrong address if the base did
    // not sit at the start of the object.
    auto* data = static_cast<TPersNodeData*>(static_cast<TNodeClientData*>(record));
    if (data && data->DeferDrop()) return; // it frees itself when its work ends
    delete data;
}

// The kind of record is chosen by comparing pointers, so `fReferenceNode` must be assigned before
// a record is made for that node. Otherwise the working box would get an ordinary node record.
void* PersModule::NewClientData(TSceneNode* node) {
    if (!node) return nullptr;
    if (node == fReferenceNode) return static_cast<TNodeClientData*>(new TPersWorkingBoxData(*this, *node));
    return static_cast<TNodeClientData*>(new TPersNodeData(*this, *node));
}

// The casts undo those in `NewClientData`, through the same base type. Callers test the result for
// null before using it.
TPersNodeData* PersModule::GetNodeData(TSceneNode* node) {
    if (!node) return nullptr;
    return static_cast<TPersNodeData*>(static_cast<TNodeClientData*>(node->GetClientData(this)));
}

// Null is accepted, so callers can pass the shown root or the reference node before either is set.
void PersModule::DropRecords(TSceneNode* node) {
    if (node) node->RemoveClientData(this);
}

// Both sets of records go before the layout. In the other order the freshly computed working box
// record would be dropped again.
void PersModule::RelayWorkingBox() {
    DropRecords(fShownRoot);
    DropRecords(fReferenceNode);
    LayOutWorkingBox();
}

void PersModule::LayOutWorkingBox() {
    if (TPersNodeData* record = GetNodeData(fReferenceNode)) record->Recompute();
}

// On false the contents of `prefs` are not to be used. `AttachObject` treats that as a failure for
// a fresh view, while `GetCubeAround` falls back to the default size.
bool PersModule::ReadPrefs(TPersPrefs& prefs) const {
    TModuleInfo* info = GetModuleInfo();
    return info && ReadPersPrefs(info, prefs);
}

// Attaching ---------------------------------------------------------------------------------------

void PersModule::AttachObject(TSceneNode* object) {
    // 1. The view module's attach.
    ViewModule::AttachObject(object);
    TViewPane* pane = GetPane();
    TPlanesView* planes = pane ? pane->GetPlanesView() : nullptr;

    // 2. The planes shown.
    if (planes)
        for (int16_t i = 0; i < 4; ++i) fPlaneShown[i] = planes->IsPlaneShown(i) ? 1 : 0;

    // 3. The shown root: a scene instance shows its scene's tree.
    DropRecords(fShownRoot);
    // The two pointers can differ: `fAttachedObject` stays the object handed in, while
    // `fShownRoot` may become the tree root of the scene it instances. Scene, records and boxes
    // are all taken from `fShownRoot`.
    fAttachedObject = object;
    fShownRoot = object;
    if (auto* instance = dynamic_cast<TSceneInstance*>(object); instance && instance->GetMaster())
        if (TScene* scene = instance->GetInstancedScene(); scene && scene->GetTreeRoot())
            fShownRoot = scene->GetTreeRoot();
    // The old root's records went before the pointer changed; this drops those of the new root, so
    // that nothing computed for an earlier view is reused.
    DropRecords(fShownRoot);

    // 4. The view shows it.
    EVView* view = GetView();
    if (view) {
        view->SetScene(fShownRoot);
        // The pane is given the view's camera before `EnterObject`, and the view takes the pane's
        // camera afterwards, so the pane's history has the last word.
        if (pane) pane->SetCamera(view->GetCamera());
    }

    // 5. The history: a fresh view takes the preferences' planes.
    const bool fresh = pane ? pane->EnterObject(object) : true;
    if (view && pane) view->SetCamera(pane->GetCamera());
    if (fresh) {
        // With no camera in the view, `GetCurrentCamera` below goes on to the scene's default
        // camera instead of keeping the one left from the previous object.
        if (view) view->SetCamera(nullptr);
        TPersPrefs prefs;
        if (!ReadPrefs(prefs)) Failure(-5, 0);
        EVView::SetZoomCentring(prefs.zoomCentring != 0);
        // Zero flags in the preferences count as not set, so the default word replaces them.
        const int32_t word = prefs.planesFlags != 0 ? prefs.planesFlags : kDefaultPlanesFlags;
        if (planes) {
            planes->SetFlags(word, true);
            // The pane stores the flags as the planes view reports them after `SetFlags`, not the
            // word that was passed in.
            if (pane) pane->SetPlanesFlags(planes->GetFlags());
        } else if (pane) {
            pane->SetPlanesFlags(kDefaultPlanesFlags);
        }
    }

    // 6, 7. The standard view and the current camera.
    TCameraNode* camera = GetCurrentCamera();
    // A value below `kNoStandardView` names a real standard view. The binding precedes step 8,
    // which acts only on a camera already in `fBoundCameras`.
    if (camera && pane && pane->GetStandardView() < kNoStandardView)
        camera->BindToView(pane->GetStandardView(), this);
    SetCurrentCamera(camera);

    // 8. A bound camera takes its standard view again, recording no keys.
    if (camera && fBoundCameras->IndexOf(camera) != 0)
        SwitchToStandardViewRecording(camera, camera->GetBoundView(), EViewSwitch::kNotInteractive, false);

    // 9. The current plane and the planes shown, as the planes view has them now; the render
    // follows the preview's flag as a change in the planes window makes it follow.
    if (planes) {
        // There are four shown flags but the current plane is held to 0 through 2, so a planes
        // view answering 3 gives 2 here.
        fCurrentPlane = std::clamp<int32_t>(planes->GetCurrentPlane(), 0, 2);
        for (int16_t i = 0; i < 4; ++i) fPlaneShown[i] = planes->IsPlaneShown(i) ? 1 : 0;
    }
    FollowPreviewWithRenderMode();

    // 10. The reference node.
    if (fShownRoot) fShownRoot->FreeCachedData();
    // The reference node outlives a single attach: later ones only drop its records and set its
    // box and transform anew. It is created once and released in the destructor.
    if (fReferenceNode) {
        DropRecords(fReferenceNode);
    } else {
        fReferenceNode = NewBoxNode();
        fReferenceNode->SetSceneInSubtree(GetScene());
    }

    // 11. The working box: around the scene for a fresh view, else the remembered one.
    if (fresh || !pane) {
        // `GetSceneBox` answers false only when there is no shown root; the node then keeps the
        // box it already has. The box is measured in the root's own coordinates, hence the root's
        // global transform as its placement.
        BBox3 box;
        if (GetSceneBox(box)) fReferenceNode->SetBox(box);
        TTransform placement;
        if (fShownRoot) fShownRoot->GetGlobalTransform(placement);
        fReferenceNode->SetTransform(placement);
        fSnap = 0;
        fProductionFrame = 0;
        fShowGrid = 1;
    } else {
        // These values are the ones `SaveViewState` stored. A new remembered setting has to be
        // added there, here, and in the fresh branch above, or it carries over from the previous
        // object.
        fReferenceNode->SetBox(pane->GetWorkingBox());
        fReferenceNode->SetTransform(pane->GetWorkingBoxTransform());
        fSnap = pane->GetSnap() ? 1 : 0;
        fShowGrid = pane->GetShowGrid() ? 1 : 0;
        fProductionFrame = pane->GetProductionFrame() ? 1 : 0;
    }

    // 12. The planes laid out.
    LayOutWorkingBox();

    // 13, 14. Page, zoom and scroll.
    if (view) {
        view->SetDefaultPageSize();
        view->UseResolutionScale(int16_t(fresh || !pane ? -100 : pane->GetZoomLevel()));
        // An empty rectangle means that no visible area was remembered, and the view centres on
        // the film's origin. Otherwise the midpoint is used, vertical first: top 100, bottom 300,
        // left 40, right 240 gives {200, 140}.
        const Rect32 visible = pane ? pane->GetVisibleRect() : Rect32{};
        if (visible.bottom <= visible.top || visible.right <= visible.left)
            view->CenterOnFilmPoint({0, 0}, false);
        else
            view->CenterOnPoint({(visible.top + visible.bottom) / 2, (visible.left + visible.right) / 2},
                                false);
    }

    // 15. The camera menu and the paint module's attach.
    RebuildCameraMenu();
    // The paint module attaches last, when the view, the camera and the working box are in place.
    PaintViewModule::AttachObject(object);
}

// The planes leave the view before the base class detaches, while `GetView` can still reach it.
void PersModule::DetachFromWindow() {
    RemovePlanesFromView();
    PaintViewModule::DetachFromWindow();
}

// Stores what `AttachObject` reads back when the pane returns to this object. Nothing is saved
// unless the pane, the reference node and the view all exist, so a half-attached module leaves the
// earlier state alone.
void PersModule::SaveViewState() {
    TViewPane* pane = GetPane();
    EVView* view = GetView();
    if (!pane || !fReferenceNode || !view) return;
    TTransform placement;
    fReferenceNode->GetGlobalTransform(placement);
    pane->GetWorkingBoxTransform().Assign(placement);
    BBox3 box;
    fReferenceNode->GetBoundingBox(box, 0);
    pane->SetWorkingBox(box);
    pane->SetZoomLevel(view->GetZoomLevel());
    pane->SetSnap(fSnap != 0);
    pane->SetShowGrid(fShowGrid != 0);
    pane->SetProductionFrame(fProductionFrame != 0);
    TCameraNode* camera = view->GetCamera();
    // A camera bound through another module does not count as this window's standard view, so
    // `kNoStandardView` is stored and the next attach binds nothing.
    pane->SetStandardView(camera && camera->GetViewModule() == this ? camera->GetBoundView()
                                                                    : kNoStandardView);
    pane->SetVisibleRect(view->GetVisibleRect());
}

// The view is given the addresses of `fPlanes`, which are members of this module. They have to be
// withdrawn before the module goes, or the view would be left with dangling pointers.
void PersModule::RemovePlanesFromView() {
    if (EVView* view = GetView())
        for (WorkingBoxPlane& plane : fPlanes) view->RemoveOverlayClient(&plane);
}

// Working box ----------------------------------------------------------------------------------------

bool PersModule::GetCubeAround(TSceneNode* root, BBox3& box) {
    // A null root is the only case answered false, and the box is then left as it was.
    if (!root) return false;
    root->GetBoundingBox(box, 0);
    // An entered group that holds nothing is the point at its origin; a tree root grows to the
    // default cube below in any case.
    if (IsUnfilled(box) && root->GetParentNode()) {
        box.Set({0, 0, 0}, {0, 0, 0});
        return true;
    }
    MakeCube(box);
    if (!root->GetParentNode()) {
        TPersPrefs prefs;
        // Half the size, because the cube is laid around the origin: a working box size of 100
        // gives -50 to 50 on each axis. Only a root without a parent gets this minimum.
        const float c = (ReadPrefs(prefs) ? prefs.workingBoxSize : kDefaultWorkingBoxSize) / 2;
        box.Include(BBox3{{-c, -c, -c}, {c, c, c}});
    }
    // Joining two cubes need not give a cube. With size 100 and a scene cube at x 60 to 80, y and
    // z 0 to 20, the union is x -50 to 80, y and z -50 to 50; this widens y and z to -65 to 65.
    MakeCube(box);
    return true;
}

bool PersModule::GetSceneBox(BBox3& box) {
    return GetCubeAround(fShownRoot, box);
}

// Climbs from the shown root to the topmost node, so inside an entered group it measures the whole
// tree. That node has no parent, so the default cube is always included.
bool PersModule::GetWorldBox(BBox3& box) {
    TSceneNode* top = fShownRoot;
    while (top && top->GetParentNode()) top = top->GetParentNode();
    return GetCubeAround(top, box);
}

// Tools, activation, selection ------------------------------------------------------------------

bool PersModule::HandlesTool(int16_t tool) {
    if (tool == kPersTool9432 || tool == kPersTool9433 || IsCreationTool(tool)) return true;
    return PaintViewModule::HandlesTool(tool);
}

bool PersModule::Activate(bool active) {
    // The base class's answer is returned whatever happens to the selection. Deactivating leaves
    // the selection untouched here; only activation makes it the current one.
    const bool answer = PaintViewModule::Activate(active);
    if (active && fSelection) {
        fSelection->SetEditingViewActive(true);
        if (TDocumentManager* manager = GetDocumentManager()) manager->SetCurrentSelection(fSelection);
    }
    return answer;
}

void PersModule::SetSelection(TSelection* selection) {
    // The old selection is released before the pointer is replaced. Setting the same selection
    // again skips this, so its editing view is not closed and reopened.
    if (fSelection && fSelection != selection) fSelection->ReleaseEditingView();
    fSelection = selection;
    if (selection) selection->SetViewModule(this);
    PaintViewModule::SetSelection(selection);
}

void PersModule::SetupPartnerCommands() {
    // A `dynamic_cast` of null gives null, so no selection, no partner and a partner of another
    // kind all end here without effect.
    if (auto* hierarchy = dynamic_cast<HierModule*>(fSelection ? fSelection->GetPartner(this) : nullptr))
        hierarchy->SetupCreationCommands();
}

void PersModule::SelectionChanged() {
    PaintViewModule::SelectionChanged();
    if (fSelection && GetCurrentTool() == kRotateTool) InvalidateTrackball();
}

void* PersModule::GetSelectionData() {
    return fSelection ? fSelection->GetPartner(this) : nullptr;
}

void PersModule::UpdateMenuBar() {
    RebuildCameraPositionsMenu();
    RebuildCameraMenu();
}

// `first` receives the bounds in the 3D view and `second` those on the planes. Without a view or a
// selection the paint module answers instead.
void PersModule::GetSelectionRegions(Rect16& first, Rect16& second) {
    EVView* view = GetView();
    if (!view || !fSelection) {
        PaintViewModule::GetSelectionRegions(first, second);
        return;
    }
    // The full feedback areas of the selected subtrees; a node moved by plug-in behaviours
    // brings the top of its linked chain, which moves with it.
    BandRegion viewRegion, planeRegion;
    auto add = [&](TSceneNode* node) {
        if (TPersNodeData* record = GetNodeData(node)) record->AddFeedbackArea(&viewRegion, &planeRegion);
    };
    // The loop body has no early return, so `EndIteration` is reached after every pass. Keep it
    // that way when changing the loop.
    fSelection->BeginIteration();
    for (int32_t i = 1; i <= fSelection->Count(); ++i) {
        TTreeIterator it(fSelection->At(i));
        for (TTreeItem* item = it.First(); item; item = it.Next()) {
            auto* node = static_cast<TSceneNode*>(item);
            TPersNodeData* record = GetNodeData(node);
            // The selected node itself counts even when it is not drawn, while nodes below it
            // count only if they are.
            if (!record || (item != fSelection->At(i) && !record->IsDrawn())) continue;
            add(node);
            if (node->HasPluginBehaviors())
                for (TSceneNode* up = node; up->GetLink() && up->GetParentNode();) {
                    // Each parent passed on the way is added, not just the top. If C is linked
                    // under B, and B under an unlinked A, then C adds B and A, and the climb stops
                    // at A.
                    up = up->GetParentNode();
                    add(up);
                }
        }
    }
    fSelection->EndIteration();
    first = viewRegion.GetBounds();
    second = planeRegion.GetBounds();
}

// Notices and messages ------------------------------------------------------------------------------

void PersModule::Notify(TScene* scene, int32_t notice, intptr_t data) {
    auto* node = reinterpret_cast<TSceneNode*>(data);
    EVView* view = GetView();
    // The current camera as it is: a notice never makes the default camera.
    TSceneNode* camera = view ? view->GetCamera() : nullptr;
    if (!camera && GetScene()) camera = GetScene()->GetDefaultCamera();

    switch (uint32_t(notice)) {
    case kNodeChanged:
    case kTransformChanged:
    case kCameraChanged:
        // A change to the camera or to a node above it changes the viewpoint, so the planes are
        // laid out again. A null camera lies in no subtree and skips this.
        if (node && IsInSubtree(camera, node)) RelayWorkingBox();
        // A moved node can change the extent of everything above it, so records are dropped up to
        // the top; the other two notices drop only the node's own.
        if (uint32_t(notice) == kTransformChanged)
            for (TSceneNode* n = node; n; n = n->GetParentNode()) DropRecords(n);
        else
            DropRecords(node);
        // The reference node's record has just been dropped, so it is laid out again before the
        // render is invalidated.
        if (node && node == fReferenceNode) {
            LayOutWorkingBox();
            if (view) view->InvalidateRender();
        }
        if (GetCurrentTool() == kRotateTool) InvalidateTrackball();
        if (uint32_t(notice) != kTransformChanged) RefreshView();
        break;
    case kNodeRemoved: {
        // Cached data is freed along with the records at each level, because the ancestors' data
        // may still include the removed node.
        for (TSceneNode* n = node; n; n = n->GetParentNode()) {
            n->FreeCachedData();
            DropRecords(n);
        }
        // True for the camera itself wherever it is, or for a node above the camera that lies
        // strictly below the shown root. Removal of the shown root itself does not lay the box out
        // again.
        const bool aboveCamera =
            node && (node == camera ||
                     (IsInSubtree(camera, node) && node != fShownRoot && IsInSubtree(node, fShownRoot)));
        if (aboveCamera) RelayWorkingBox();
        break;
    }
    case kPairChanged:
    case kPairRemarked:
        if (fSelection) fSelection->SetPairHighlight(0);
        break;
    case kNodeRecordsChanged:
        DropRecords(node);
        break;
    case kNodeCacheChanged:
        for (TSceneNode* n = node; n; n = n->GetParentNode()) {
            n->FreeCachedData();
            DropRecords(n);
        }
        break;
    case kCameraAdded:
    case kCameraRemoved:
        RebuildCameraMenu();
        break;
    case kNodeReplaced:
    case kNodeDisposed:
        DropRecords(node);
        // Only a disposed node leaves the selection. A replaced one merely loses its records.
        if (uint32_t(notice) == kNodeDisposed && fSelection && node) fSelection->RemoveDeferred(node);
        break;
    case kGroupOpened:
    case kGroupClosed:
        DropRecords(node);
        if (view) view->InvalidateFocus();
        break;
    case kNameChanged:
    case kNameChanged2:
        if (dynamic_cast<TCameraNode*>(node)) RebuildCameraMenu();
        break;
    case kTreeChanged:
        // The 3D view hears it once, from the view module's `Notify` below.
        if (node && IsInSubtree(node, fShownRoot)) {
            DropRecords(fShownRoot);
            RefreshView();
        }
        break;
    case kTimeChanged:
        if (GetCurrentTool() == kRotateTool) InvalidateTrackball();
        DropRecords(fShownRoot);
        break;
    default:
        break;
    }
    // The cases above break instead of returning, so the paint module hears every notice, after
    // this module has dropped its own stale records.
    PaintViewModule::Notify(scene, notice, data);
}

intptr_t PersModule::HandleMessage(OSType message, intptr_t data) {
    // Camera messages are tried first, and one that is handled never reaches the switch or the
    // base class.
    if (intptr_t answer = 0; HandleCameraMessage(message, data, answer)) return answer;
    switch (message) {
    case 'AdjS':
    case 'CaS?':
    case 'Impo':
        return 1;
    case 'GtWB':
        return reinterpret_cast<intptr_t>(fReferenceNode);
    case 'NumV':
    case 'NumP':
        return reinterpret_cast<intptr_t>(AnswerNumericalView(message, fSelection));
    // Asking has a side effect: if the view has no camera, the scene's default camera is created.
    case 'GetC':
        return reinterpret_cast<intptr_t>(GetCurrentCamera());
    case 'GtMC':
        // The tests run from special to general: nothing selected, then the working box alone,
        // then ordinary objects. A working box selected together with other nodes gets an object
        // menu.
        if (!fSelection || fSelection->Count() == 0) return kNothingSelectedMenu;
        if (fSelection->HasSingle() && fSelection->First() == fReferenceNode) return kWorkingBoxMenu;
        return IsAnimationAvailable() ? kAnimatedObjectMenu : kObjectMenu;
    case 'SObS': {
        TDocumentManager* manager = GetDocumentManager();
        TSelection* current = manager ? manager->GetCurrentSelection() : nullptr;
        return current && current->Count() > 0 ? 1 : 0;
    }
    case 'busy': {
        // The shell window asks this while it decides whether it allows a command; its answer
        // cell is one byte.
        KCommandHandler* handler = GetCommandHandler();
        const bool refused = handler && !handler->AllowsCommand(0);
        // The return value only says that the message was handled; the answer itself goes to the
        // byte at `data`, 1 meaning refused. Without a command handler nothing is refused.
        if (auto* answer = reinterpret_cast<uint8_t*>(data)) *answer = refused ? 1 : 0;
        return 1;
    }
    case SelectionMessage::kBeginUpdate:
        // The token of an update bracket: the region the records' changes are collected in.
        return reinterpret_cast<intptr_t>(new BandRegion);
    case SelectionMessage::kEndUpdate: {
        // Taking ownership first frees the region on every path, also when it is empty or the view
        // has gone. A null token is accepted.
        std::unique_ptr<BandRegion> region(reinterpret_cast<BandRegion*>(data));
        EVView* view = GetView();
        if (region && !region->IsEmpty() && view)
            view->UpdateArea(Rect32::FromRect16(region->GetBounds()), kUpdateTimeLimit);
        return 1;
    }
    case SelectionMessage::kShowItem:
        if (TPersNodeData* record = GetNodeData(reinterpret_cast<TSceneNode*>(data)))
            record->RefreshShownItem(true);
        if (EVView* view = GetView()) view->InvalidateFocus();
        return 0;
    case SelectionMessage::kStopShowingItem: {
        TSceneNode* first = fSelection ? fSelection->First() : nullptr;
        TPersNodeData* record = GetNodeData(first);
        // The node's drawn area, in the view and on the planes, before its shown item goes.
        if (auto* region = reinterpret_cast<BandRegion*>(data); region && record)
            record->AddFeedbackArea(region, region);
        if (record) record->RefreshShownItem(false);
        if (EVView* view = GetView()) view->InvalidateFocus();
        return 0;
    }
    case 'GtPV':
        if (auto* image = reinterpret_cast<TStoredImage*>(data); image && GetScene())
            RenderSceneThumbnail(*GetScene(), *image);
        return 1;
    case 'DrPF':
        // No sender is known: answered 0 and not passed on.
        return 0;
    case 'tool':
        if (auto* shell = dynamic_cast<TShellWindow*>(GetWindow())) shell->SetWindowTool(int16_t(data), true);
        return 0;
    case 'writ':
        if (data) WriteViewState(*reinterpret_cast<TStream*>(data));
        return 0;
    case 'read':
        if (data) ReadViewState(*reinterpret_cast<TStream*>(data));
        return 0;
    case 'InvC':
        Failure(-1, 0);
    case 'ctda':
        // A camera is appended only when absent, so binding it repeatedly leaves a single entry.
        if (data && fBoundCameras && fBoundCameras->IndexOf(reinterpret_cast<void*>(data)) == 0)
            fBoundCameras->Append(reinterpret_cast<void*>(data));
        return 1;
    case 'ctmr':
        if (fBoundCameras) fBoundCameras->Remove(reinterpret_cast<void*>(data));
        return 1;
    // Unreadable preferences leave the zoom centring as it was. The case breaks instead of
    // returning, so the paint module also learns of the change.
    case 'PrCh': {
        PublishViewColors(GetViewColorPrefs());
        TPersPrefs prefs;
        if (ReadPrefs(prefs)) EVView::SetZoomCentring(prefs.zoomCentring != 0);
        if (fReferenceNode) RelayWorkingBox();
        break;
    }
    default:
        break;
    }
    return PaintViewModule::HandleMessage(message, data);
}

// Non-virtual operations ----------------------------------------------------------------------------

TScene* PersModule::GetScene() const {
    // For a scene instance this is the instanced scene, since the shown root was moved there on
    // attach. Null until something is attached.
    return fShownRoot ? fShownRoot->GetScene() : nullptr;
}

TCameraNode* PersModule::GetCurrentCamera() {
    EVView* view = GetView();
    if (!view) return nullptr;
    if (TCameraNode* camera = view->GetCamera()) return camera;
    TScene* scene = GetScene();
    if (!fAttachedObject || !scene) return nullptr;
    // The default camera is returned but not put into the view; a caller wanting it shown passes
    // it to `SetCurrentCamera`, as `AttachObject` does.
    scene->CreateDefaultCamera(false, kDefaultCameraType);
    return dynamic_cast<TCameraNode*>(scene->GetDefaultCamera());
}

// The result refers to a member that the next call overwrites, so copy it to keep it. Unlike
// `GetCurrentCamera`, this never creates a camera.
TTransform& PersModule::GetCameraTransform() {
    TCameraNode* camera = GetView() ? GetView()->GetCamera() : nullptr;
    if (!camera && GetScene()) camera = dynamic_cast<TCameraNode*>(GetScene()->GetDefaultCamera());
    TTransform placement;
    if (camera) {
        camera->GetGlobalTransform(placement);
        // The scale is set to 1 so that only the camera's position and orientation are passed on.
        placement.SetScale(1);
    }
    fCameraTransform.Assign(placement);
    return fCameraTransform;
}

// Null is accepted and clears the view's camera. The windows are notified and the records dropped
// even when there is no view.
void PersModule::SetCurrentCamera(TCameraNode* camera) {
    if (EVView* view = GetView()) view->SetCamera(camera);
    if (TDocumentManager* manager = GetDocumentManager())
        manager->NotifyWindows(fSelection, true, false, nullptr, 0, 0, true);
    DropRecords(fShownRoot);
}

void PersModule::DeselectAll(bool highlightView, bool highlightHierarchy) {
    if (fSelection) fSelection->DeselectAll(highlightView, highlightHierarchy, false);
}

void PersModule::SelectOnly(TSceneNode* node, bool highlight) {
    if (!fSelection) return;
    // Selecting what is already the sole selection does nothing.
    if (fSelection->HasSingle() && fSelection->First() == node) return;
    fSelection->SelectOnly(node, highlight);
}

void PersModule::RefreshView() {
    if (EVView* view = GetView()) {
        view->RedrawIfNeeded();
        view->InvalidateFocus();
    }
}

void PersModule::OpenNode(TSceneNode* node, bool newWindow) {
    ModuleBase* partner = fSelection ? fSelection->GetPartner(this) : nullptr;
    if (auto* hierarchy = dynamic_cast<HierModule*>(partner))
        OpenNodeWithCommand(*hierarchy, node, newWindow, false, false, false);
}

void PersModule::SetProductionFrameShown(bool shown) {
    const uint8_t value = shown ? 1 : 0;
    // The flag was reduced to 0 or 1 so that it compares with the stored byte; an unchanged
    // setting causes no redraw.
    if (value == fProductionFrame) return;
    fProductionFrame = value;
    if (EVView* view = GetView()) view->InvalidateAll();
}

// Nothing is recomputed here. Clearing the node pointer as well as the flag keeps no reference to
// a node that may since have been removed.
void PersModule::InvalidateTrackball() {
    fTrackballNode = nullptr;
    fTrackballValid = 0;
}
