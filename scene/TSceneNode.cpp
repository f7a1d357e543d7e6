// scene/TSceneNode.cpp - scene node identity, components, client records, freedoms, copying
// and change reports. Placement is in NodePlacement.cpp.
#include "scene/TSceneNode.h"

#include "scene/MotionPath.h"

#include "components/ModuleBase.h"
#include "foundation/Failure.h"
#include "foundation/Threads.h"
#include "interfaces/NativeWrappers.h"
#include "scene/ChangeQueue.h"
#include "scene/ParameterName.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TDeformerComponent.h"
#include "scene/TLegacyPlacement.h"
#include "scene/TLinkComponent.h"
#include "scene/TOwningComponentList.h"
#include "scene/TRayGrid.h"
#include "scene/TScene.h"
#include "scene/TTransform.h"
#include "scene/UniqueIds.h"

// Parameter indices shared by all nodes. DeclareParameters writes them again for each node that
// declares, so a given parameter must get the same index on every node. They stay 0 until the
// first declaration.
int16_t TSceneNodeParameters::visible = 0;
int16_t TSceneNodeParameters::castsShadows = 0;
int16_t TSceneNodeParameters::transform = 0;
int16_t TSceneNodeParameters::link = 0;
int16_t TSceneNodeParameters::deformer = 0;
int16_t TSceneNodeParameters::behaviors = 0;
int16_t TSceneNodeParameters::dataComponents = 0;

namespace {

using NodeParams = TSceneNodeParameters;

ClientRecordDropHook gClientRecordDropHook = nullptr;

// Clears the caches node by node through the tree iterator. SetDeformer needs this because its
// change report frees caches only from the node upwards, not below it.
void FreeCachedDataOfSubtree(TSceneNode* root) {
    TTreeIterator it(root);
    for (TTreeItem* item = it.First(); item; item = it.Next())
        static_cast<TSceneNode*>(item)->FreeCachedData();
}

} // namespace

// Hands back the hook that was set before, so a caller can put it back later. Passing null turns
// the hook off; the node destructor tests for that before each call.
ClientRecordDropHook SetClientRecordDropHook(ClientRecordDropHook hook) noexcept {
    ClientRecordDropHook previous = gClientRecordDropHook;
    gClientRecordDropHook = hook;
    return previous;
}

// Cache record ------------------------------------------------------------------------------

TNodeCache::TNodeCache() : gridLock(NewCriticalSection()), instanceLock(NewCriticalSection()) {}

// The cache record owns its grid and its instance array, and the two locks go last, after the data
// has been freed.
TNodeCache::~TNodeCache() {
    delete rayGrid;
    delete[] instances;
    DisposeCriticalSection(gridLock);
    DisposeCriticalSection(instanceLock);
}

// Construction and destruction --------------------------------------------------------------

TSceneNode::TSceneNode()
    : fCache(new TNodeCache), fNodeId(TakeNextUniqueId()), fLocalTransform(new TTransform),
      fLock(NewCriticalSection()), fChainLock(NewCriticalSection()), fLinkedTransform(new TTransform) {}

// Takes apart what the node owns. Link and deformer are reference counted and get a Release, the
// two component lists are deleted outright, and the plain objects may be null because delete
// accepts that.
TSceneNode::~TSceneNode() {
    // The position in fClientData is the module number, counted from 1, so the hook learns from i
    // which module the record belongs to. Empty slots are skipped.
    for (int32_t i = 1; i <= fClientData.Count(); ++i)
        if (void* record = fClientData.At(i); record && gClientRecordDropHook)
            gClientRecordDropHook(i, record);
    delete fCache;
    delete fLinkedTransform;
    FreeDeformationChain();
    DeleteNativeWrapper(fExtensionInterface);
    delete fLocalTransform;
    if (fDeformer) fDeformer->Release();
    if (fLink) fLink->Release();
    if (fBehaviors) fBehaviors->DeletingDestructor(1);
    if (fDataComponents) fDataComponents->DeletingDestructor(1);
    delete fFreedoms;
    delete fUndeformedBox;
    delete fLegacyPlacement;
    delete fMotionPath;
    // The locks are disposed of last, once the members have been torn down.
    DisposeCriticalSection(fLock);
    DisposeCriticalSection(fChainLock);
}

// The record is made on first request, and only while fMotionPathShown is set. A record that
// already exists is returned whatever the flag says, so callers must expect null only when none
// was ever made.
TMotionPathRecord* TSceneNode::GetMotionPath() {
    if (!fMotionPath && fMotionPathShown) {
        fMotionPath = new TMotionPathRecord;
        fMotionPath->node = this;
    }
    return fMotionPath;
}

// Creates the record on first use, so the reference is always valid. It stays so until
// FreeLegacyPlacement or the node's destructor deletes the record.
TLegacyPlacement& TSceneNode::MakeLegacyPlacement() {
    if (!fLegacyPlacement) fLegacyPlacement = new TLegacyPlacement;
    return *fLegacyPlacement;
}

// The pointer is cleared as well, so that MakeLegacyPlacement can build a new record and the
// destructor does not delete the old one twice.
void TSceneNode::FreeLegacyPlacement() {
    delete fLegacyPlacement;
    fLegacyPlacement = nullptr;
}

// Tree item -----------------------------------------------------------------------------------

void TSceneNode::Attached(TMasterMap* masters) {
    // The order matters here: the subtree takes over the parent's scene before fScene is used to
    // attach it, and the freedoms are rebuilt last, now that the parent's links can be reached. A
    // parent without a scene leaves the subtree without one too, and AttachSubtree is then
    // skipped.
    InvalidateTransform();
    InvalidateShadingBelow();
    TSceneNode* parent = GetParentNode();
    if (parent && parent->fScene != fScene) SetSceneInSubtree(parent->fScene);
    if (fScene) fScene->AttachSubtree(this, masters);
    RebuildFreedoms();
}

void TSceneNode::Detached() {
    // fScene is left set here. A later Attached compares it with the new parent's scene and
    // replaces it only if they differ.
    if (fScene) fScene->DetachSubtree(this);
}

void TSceneNode::WillDetach() {
    if (fScene) fScene->NotifySubtree(this);
}

// Main table ----------------------------------------------------------------------------------

void TSceneNode::CopyFrom(TSceneNode* target) {
    CopyFrom(1, target);
}

// The base class has no kind to give and reports a failure. IsVisibleInTree asks each ancestor for
// its kind, so a node class that can have children must supply an answer.
int32_t TSceneNode::GetKind() {
    Failure(-3);
    return 0;
}

int32_t TSceneNode::GetIconId() {
    Failure(-3);
    return 0;
}

OSType TSceneNode::GetEditorKind() {
    Failure(-3);
    return 0;
}

// GetOpenRoot asks this of ancestors and EntersOpenNode of the items it is given, so node classes
// met there need their own answer.
bool TSceneNode::IsOpen() {
    Failure(-3);
    return false;
}

bool TSceneNode::IsClosedUnit() {
    Failure(-3);
    return false;
}

bool TSceneNode::CanEditInPlace() {
    return false;
}

void TSceneNode::GetBoundingBox(BBox3&, int32_t) {
    Failure(-3);
}

// Setting the pointer to null makes the next GetUndeformedBoundingBox measure again. References
// that it returned earlier are invalid from here on.
void TSceneNode::FreeCachedData() {
    delete fUndeformedBox;
    fUndeformedBox = nullptr;
}

void TSceneNode::GetName(TString& name) {
    name.Assign(fName);
}

void TSceneNode::SetName(const TString& name) {
    fName.Assign(name);
    Changed(ChangeMessage::kNodeNameChanged);
}

bool TSceneNode::HasOwnGeometry() {
    return true;
}

bool TSceneNode::IsNameAvailable(const TString&) {
    return true;
}

// Sets the flag bit on this node and its direct children. The geometry report that follows frees
// cached data from this node up to the root, and the scene's render data is invalidated when there
// is a scene.
void TSceneNode::InvalidateSubtree() {
    fChangeFlags |= 1;
    for (TTreeItem* child = FirstChild(); child; child = child->NextSibling())
        static_cast<TSceneNode*>(child)->fChangeFlags |= 1;
    Changed(ChangeMessage::kNodeGeometryChanged);
    if (fScene) fScene->InvalidateRenderData();
}

void TSceneNode::TransformPoints(Vector3* points, int32_t count) {
    const TTransform* transform = GetTransform();
    for (int32_t i = 0; i < count; ++i) points[i] = transform->TransformPoint(points[i]);
}

// Rotates a copy and passes it to SetTransform, so the change takes the same path as any other new
// placement instead of being written into the node's transform directly.
void TSceneNode::RotateBy(Vector3 centre, float sine, float cosine, Vector3 axis) {
    TTransform rotated(*GetTransform());
    rotated.RotateAboutAxis(centre, sine, cosine, axis, 0);
    SetTransform(rotated);
}

void TSceneNode::SetInScene(bool inScene) {
    fInScene = inScene ? 1 : 0;
}

void* TSceneNode::GetShading(bool) {
    return nullptr;
}

void TSceneNode::ApplyShadingContext(void*) {}

void TSceneNode::InvalidateShadingBelow() {}

void TSceneNode::ComputeShadingSummary(TShadingSummary&) {}

void* TSceneNode::GetExtraData() {
    return nullptr;
}

void TSceneNode::CreateExtensionInterface() {
    if (!fExtensionInterface) fExtensionInterface = MakeNativeWrapper(NativeWrapperKind::SceneNode, this);
}

// A null scene just clears the pointer and leaves the animation state as it was. With a scene,
// animation is switched on or off to match before the time manager is attached.
void TSceneNode::SetScene(TScene* scene) {
    fScene = scene;
    if (!scene) return;
    // The node's animation follows the scene's and reads the time from the scene's manager.
    EnableAnimation(scene->GetAnimation() != nullptr);
    scene->AttachTimeManager(this);
}

// Animatable part -------------------------------------------------------------------------------

TSceneNode* TSceneNode::CloneTree(TSceneNode* node, int32_t mode, TMasterMap* context, TMasterMap* argument) {
    auto* clone = static_cast<TSceneNode*>(node->Clone(mode, context));
    if (auto* first = static_cast<TSceneNode*>(node->FirstChild()))
        InsertFirstChild(clone, CloneChildren(first, mode, clone, context, argument), argument);
    return clone;
}

// Clones this child, then recurses to the next sibling and inserts that clone at the front of the
// new parent. The last sibling therefore goes in first: for A, B, C the insertions are C, B, and
// then A by the caller, which restores the order A, B, C. Recursion goes one level deeper for each
// sibling.
TSceneNode* TSceneNode::CloneChildren(TSceneNode* first, int32_t mode, TSceneNode* newParent, TMasterMap* context,
                                      TMasterMap* argument) {
    TSceneNode* clone = CloneTree(first, mode, context, argument);
    if (auto* next = static_cast<TSceneNode*>(first->NextSibling()))
        InsertFirstChild(newParent, CloneChildren(next, mode, newParent, context, argument), argument);
    return clone;
}

TAnimatableComponent* TSceneNode::Clone() {
    return static_cast<TSceneNode*>(Clone(1, nullptr));
}

void TSceneNode::DeclareParameters() {
    TAnimatableComponent::DeclareParameters();
    BeginParameterGroup('TREE', nullptr);
    NodeParams::visible = DeclareValue(&fVisible, ParameterName(9), 'EXIS', 'bool');
    NodeParams::castsShadows = DeclareValue(&fCastsShadows, ParameterName(10), 'CAST', 'bool');
    NodeParams::transform = DeclareSubComponent(fLocalTransform, ParameterName(0), 'TRAN');
    // Link, deformer and both lists are declared even when they are null, so that each has an
    // index that ReplaceSubComponent can use when a component is set later.
    NodeParams::link = DeclareSubComponent(fLink, ParameterName(11), 'LINK');
    NodeParams::deformer = DeclareSubComponent(fDeformer, ParameterName(12), 'DEFO');
    NodeParams::behaviors = DeclareSubComponent(fBehaviors, ParameterName(55), 'BehL');
    NodeParams::dataComponents = DeclareSubComponent(fDataComponents, ParameterName(63), 'dtaL');
    // Must follow the declarations, since it uses the transform's parameter index.
    TellTransformAnimated();
}

void TSceneNode::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TSceneNode();
}

// Reports the transform as animated only if the node's flag is set and no behavior carries
// kBehaviorNotKeyFramed. One such behavior is enough to turn it off, so the methods that add,
// replace or clear behaviors call this again.
void TSceneNode::TellTransformAnimated() {
    AnimationNotify(NodeParams::transform,
                    fTransformAnimated && !(GetBehaviorFlags() & kBehaviorNotKeyFramed));
}

// Components ----------------------------------------------------------------------------------

namespace {

/// The five parts of a placement, to tell whether an evaluation of its animation changed it.
struct TPlacementValues {
    // Copies the values instead of referring to the transform, because the evaluation changes that
    // same object in place.
    explicit TPlacementValues(const TTransform& transform)
        : matrix(transform.GetMatrix()), position(transform.GetPosition()), scale(transform.GetScale()),
          hotPoint(transform.GetHotPoint()), axisScale(transform.GetAxisScale()) {}
    // The comparison has no tolerance: the smallest difference in any part counts as a change and
    // leads to a report.
    bool operator==(const TPlacementValues& other) const {
        return matrix == other.matrix && position == other.position && scale == other.scale &&
               hotPoint == other.hotPoint && axisScale == other.axisScale;
    }
    Matrix3 matrix;
    Vector3 position;
    float scale;
    Vector3 hotPoint;
    Vector3 axisScale;
};

} // namespace

TTransform* TSceneNode::GetLocalTransform() {
    // The notice makes the views read the placement again, which comes back here: that nested
    // read takes the value just brought up to date instead of posting once more. Only a placement
    // the evaluation changed is reported: a view that draws on the notice reads the placement as
    // it draws, and would draw for ever.
    if (fRefreshingTransform || !fLocalTransform || !IsMainOSThread()) return fLocalTransform;
    // The snapshot has to be taken before RefreshesFromAnimation, which may write new values into
    // fLocalTransform.
    const TPlacementValues before(*fLocalTransform);
    if (RefreshesFromAnimation(NodeParams::transform)) {
        // Done after every refresh, even one that gives equal values; only the report below
        // depends on a real difference.
        InvalidateTransform();
        if (TPlacementValues(*fLocalTransform) == before) return fLocalTransform;
        fRefreshingTransform = 1;
        try {
            Changed(ChangeMessage::kAnimatedValueUpdated);
        } catch (...) {
            // Without this reset an exception from the report would leave the flag set, and every
            // later call would return early without refreshing the placement.
            fRefreshingTransform = 0;
            throw;
        }
        fRefreshingTransform = 0;
    }
    return fLocalTransform;
}

// Writes the values only. It neither invalidates derived transforms nor posts a change, so a
// caller that needs those must see to them.
void TSceneNode::AssignLocalTransform(const TTransform& transform) {
    fLocalTransform->Assign(transform);
}

// Reading the link can have side effects: if the animation has refreshed it, the transform is
// invalidated and a change is posted. Code that wants neither reads fLink directly, as
// RebuildOwnFreedoms does.
TLinkComponent* TSceneNode::GetLink() {
    if (fLink && RefreshesFromAnimation(NodeParams::link)) {
        InvalidateTransform();
        Changed(ChangeMessage::kAnimatedValueUpdated);
    }
    return fLink;
}

TDeformerComponent* TSceneNode::GetDeformer() {
    if (fDeformer && RefreshesFromAnimation(NodeParams::deformer)) {
        // A refreshed deformer also drops the node's cached data, which GetLink does not do for a
        // refreshed link.
        FreeCachedData();
        InvalidateTransform();
        Changed(ChangeMessage::kAnimatedValueUpdated);
    }
    return fDeformer;
}

// Brings animated items up to date before returning the list, or returns null if there is none.
// The behavior queries further down use fBehaviors directly and so do not trigger this update.
TBehaviorList* TSceneNode::GetBehaviors() {
    if (fBehaviors) fBehaviors->UpdateAnimatedItems();
    return fBehaviors;
}

TDataComponentList* TSceneNode::GetDataComponents() {
    if (fDataComponents) fDataComponents->UpdateAnimatedItems();
    return fDataComponents;
}

void TSceneNode::SetLink(TLinkComponent* link) {
    TLinkComponent* old = fLink;
    fLink = link;
    ReplaceSubComponent(link, NodeParams::link);
    // The old link is released only after the parameter slot points to the new one, so the slot
    // does not refer to a released component.
    if (old) old->Release();
    // Freedom tables of nodes below can list this link's freedoms too and hold its bare pointer,
    // so the tables of the subtree are rebuilt, not just this node's.
    RebuildFreedoms();
    InvalidateTransform();
    InvalidateSubtree();
}

void TSceneNode::SetDeformer(TDeformerComponent* deformer) {
    // The box is copied while the old deformer is still in place. A reference would not do, since
    // freeing the caches below deletes the box it refers to. Removing the deformer needs no box.
    const BBox3 box = deformer ? GetUndeformedBoundingBox() : BBox3{};
    TDeformerComponent* old = fDeformer;
    fDeformer = deformer;
    ReplaceSubComponent(deformer, NodeParams::deformer);
    if (old) old->Release();
    // NOTE: deformer parameters of type 'tree' receive the node's extension interface once
    // nodes make one.
    if (deformer) deformer->SetDeformerBox(box);
    FreeCachedDataOfSubtree(this);
    InvalidateTransform();
    InvalidateSubtree();
}

// Null means remove all behaviors: the whole list is deleted and its slot emptied. Otherwise the
// list is created on first use and registered before the item is appended.
void TSceneNode::AddBehavior(TPluginDataComponent* behavior) {
    if (!behavior) {
        if (fBehaviors) fBehaviors->DeletingDestructor(1);
        fBehaviors = nullptr;
        ReplaceSubComponent(nullptr, NodeParams::behaviors);
    } else {
        if (!fBehaviors) {
            fBehaviors = new TBehaviorList;
            ReplaceSubComponent(fBehaviors, NodeParams::behaviors);
        }
        fBehaviors->Append(behavior);
    }
    // The behavior flags may have changed either way, and they decide whether the transform counts
    // as animated.
    TellTransformAnimated();
}

// The node fills its own list from the one passed in and does not keep the caller's pointer. Null
// clears the list by way of AddBehavior.
void TSceneNode::SetBehaviors(TBehaviorList* list) {
    if (!list) {
        AddBehavior(nullptr);
        return;
    }
    if (!fBehaviors) {
        fBehaviors = new TBehaviorList;
        ReplaceSubComponent(fBehaviors, NodeParams::behaviors);
    }
    fBehaviors->CopyFrom(*list);
    TellTransformAnimated();
}

// Works like AddBehavior, null included, but does not report the transform's state again, since
// GetBehaviorFlags looks only at behaviors.
void TSceneNode::AddDataComponent(TPluginDataComponent* component) {
    if (!component) {
        if (fDataComponents) fDataComponents->DeletingDestructor(1);
        fDataComponents = nullptr;
        ReplaceSubComponent(nullptr, NodeParams::dataComponents);
        return;
    }
    if (!fDataComponents) {
        fDataComponents = new TDataComponentList;
        ReplaceSubComponent(fDataComponents, NodeParams::dataComponents);
    }
    fDataComponents->Append(component);
}

void TSceneNode::SetDataComponents(TDataComponentList* list) {
    if (!list) {
        AddDataComponent(nullptr);
        return;
    }
    if (!fDataComponents) {
        fDataComponents = new TDataComponentList;
        ReplaceSubComponent(fDataComponents, NodeParams::dataComponents);
    }
    fDataComponents->CopyFrom(*list);
}

void TSceneNode::SetVisible(bool visible) {
    // Compares truth values, so a stored nonzero value equals true, and setting the same state
    // again reports nothing to the animation.
    if ((fVisible != 0) == visible) return;
    fVisible = visible ? 1 : 0;
    ValueChanged(NodeParams::visible);
}

bool TSceneNode::IsVisible() {
    // The animation writes an animated value at its declared address when the time changes.
    TEvaluationGuard guard;
    guard.Lock(this, NodeParams::visible);
    // Read while the guard is still in scope.
    return fVisible != 0;
}

void TSceneNode::SetCastsShadows(bool casts) {
    if ((fCastsShadows != 0) == casts) return;
    fCastsShadows = casts ? 1 : 0;
    ValueChanged(NodeParams::castsShadows);
}

bool TSceneNode::CastsShadows() {
    TEvaluationGuard guard;
    guard.Lock(this, NodeParams::castsShadows);
    return fCastsShadows != 0;
}

// Only ancestors of the group kind can hide a node. A node below a hidden ancestor of another kind
// still counts as visible if its own flag is on. The walk ends at the first hidden group.
bool TSceneNode::IsVisibleInTree() {
    if (!IsVisible()) return false;
    for (TSceneNode* ancestor = GetParentNode(); ancestor; ancestor = ancestor->GetParentNode())
        if (ancestor->GetKind() == kGroupNodeKind && !ancestor->IsVisible()) return false;
    return true;
}

void TSceneNode::SetShown(int32_t mask) {
    if (mask == fShownMask) return;
    fShownMask = mask;
    Changed(ChangeMessage::kViewMaskChanged);
}

void TSceneNode::SetTransformAnimated(bool animated) {
    if ((fTransformAnimated != 0) == animated) return;
    fTransformAnimated = animated ? 1 : 0;
    TellTransformAnimated();
    // NOTE: camera nodes also tell their camera parameter.
}

// Asks each behavior's plug-in object for the placement interface and stops at the first that has
// it. List items count from 1, and null items or items without an object are passed over.
bool TSceneNode::HasBehaviorInterface() {
    if (!fBehaviors) return false;
    for (int32_t i = 1; i <= fBehaviors->Count(); ++i) {
        TPluginDataComponent* behavior = fBehaviors->ItemAt(i);
        IUnknown* object = behavior ? behavior->TExternalObject::GetPlugInObject() : nullptr;
        void* answer = nullptr;
        if (object && object->QueryInterface(IID_BehaviorPlacement, &answer) == S_OK && answer) {
            // A successful QueryInterface adds a reference. Only the fact that the interface
            // exists is needed, so the reference is given back at once.
            static_cast<IUnknown*>(answer)->Release();
            return true;
        }
    }
    return false;
}

bool TSceneNode::HasPluginBehaviors() {
    if (!fBehaviors) return false;
    for (int32_t i = 1; i <= fBehaviors->Count(); ++i) {
        // Items that are not a TBehaviorComponent give null from the cast and are skipped.
        auto* behavior = dynamic_cast<TBehaviorComponent*>(fBehaviors->ItemAt(i));
        if (behavior && behavior->HasBehaviorInterface()) return true;
    }
    return false;
}

// Combines the flags of all behavior components with OR, so flags 1 and 4 give 5. A caller can
// tell that some behavior has a flag, but not which one. No behaviors gives 0.
uint32_t TSceneNode::GetBehaviorFlags() {
    uint32_t flags = 0;
    if (!fBehaviors) return flags;
    for (int32_t i = 1; i <= fBehaviors->Count(); ++i)
        if (auto* behavior = dynamic_cast<TBehaviorComponent*>(fBehaviors->ItemAt(i)))
            flags |= behavior->GetFlags();
    return flags;
}

// The getters are called for their side effects and their results are dropped. Each brings its
// component up to date with the animation, from this node up to the root.
void TSceneNode::RefreshChain() {
    for (TSceneNode* node = this; node; node = node->GetParentNode()) {
        node->GetLocalTransform();
        node->GetLink();
        node->GetDeformer();
    }
}

// Does nothing without an inner object or when the slot is already filled, so repeated calls do
// not replace an existing wrapper.
void TSceneNode::MakeOuterInterface(IUnknown*& slot, NativeWrapperKind kind, void* native, IUnknown* inner) {
    if (!inner || slot) return;
    slot = MakeNativeWrapper(kind, native);
    LinkNativeWrappers(slot, inner);
}

// Creates the interface once, even with several threads asking. The first test avoids the lock
// when the interface is already made; the second, under the lock, catches a thread that finished
// in between.
IUnknown* TSceneNode::GetExtensionInterface() {
    if (__atomic_load_n(&fInterfacesMade, __ATOMIC_ACQUIRE)) return fExtensionInterface;
    TCondLock lock(fLock);
    if (lock.LockAndTestByte(&fInterfacesMade)) return fExtensionInterface;
    CreateExtensionInterface();
    // The release store pairs with the acquire load above: a thread that sees the flag set also
    // sees the finished pointer. If nothing was created the flag stays 0, and the next call tries
    // again.
    if (fExtensionInterface) __atomic_store_n(&fInterfacesMade, 1, __ATOMIC_RELEASE);
    return fExtensionInterface;
}

// The scene's tree root counts as in the scene even if its own flag is not set.
bool TSceneNode::IsInScene() {
    return fInScene || (fScene && fScene->GetTreeRoot() == this);
}

// Climbs from the parent past open ancestors and stops at the first that is not open, or at the
// top of the tree even if that one is open. With parent A open and its parent B not open, the
// result is B. A node without a parent gives null.
TSceneNode* TSceneNode::GetOpenRoot() {
    TSceneNode* ancestor = GetParentNode();
    if (!ancestor) return nullptr;
    while (ancestor->IsOpen() && ancestor->GetParentNode()) ancestor = ancestor->GetParentNode();
    return ancestor;
}

void TSceneNode::SetSceneInSubtree(TScene* scene) {
    // Looks at this node alone, so it relies on the nodes below already having the same scene as
    // this one.
    if (fScene == scene) return;
    TTreeIterator it(this);
    for (TTreeItem* item = it.First(); item; item = it.Next())
        static_cast<TSceneNode*>(item)->SetScene(scene);
}

// Client records ------------------------------------------------------------------------------

void* TSceneNode::GetClientData(ModuleBase* client) {
    // Runs before any test, so the chain is refreshed even for a null client, and a record created
    // below is made from current values.
    RefreshChain();
    if (!client) return nullptr;
    const int32_t number = client->GetModuleNumber();
    // Only numbered modules keep records on nodes.
    if (number < 1) return nullptr;
    if (void* record = fClientData.At(number)) return record;
    void* record = client->NewClientData(this);
    // A null record is stored like any other. At then finds nothing on the next call, and the
    // client is asked again.
    fClientData.PutAt(number, record);
    return record;
}

void TSceneNode::RemoveClientData(ModuleBase* client) {
    if (!client) return;
    const int32_t number = client->GetModuleNumber();
    if (number < 1) return;
    TTreeIterator it(this);
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        TPointerList& records = static_cast<TSceneNode*>(item)->fClientData;
        if (void* record = records.At(number)) {
            client->DeleteClientData(record);
            // The slot is emptied but kept, because the position is the module number. Clearing it
            // also stops the destructor from handing the deleted record to the drop hook.
            records.SetAt(number, nullptr);
        }
    }
}

// Freedoms --------------------------------------------------------------------------------------

int32_t TSceneNode::GetFreedomCount() const {
    return fFreedoms ? fFreedoms->Count() : 0;
}

// Entries count from 1, and an index outside the table gives null. The pointer leads into the
// table, so do not keep it across a rebuild.
const TFreedomEntry* TSceneNode::GetFreedomEntry(int32_t i) const {
    if (!fFreedoms || i < 1 || i > fFreedoms->Count()) return nullptr;
    return reinterpret_cast<const TFreedomEntry*>(fFreedoms->Get(i));
}

// Rebuilds through the subtree because a node's table also takes in the links of its ancestors.
void TSceneNode::RebuildFreedoms() {
    TTreeIterator it(this);
    for (TTreeItem* item = it.First(); item; item = it.Next())
        static_cast<TSceneNode*>(item)->RebuildOwnFreedoms();
}

// Collects the freedoms of this node's link, then those of each ancestor, up to the first node
// without a link. If this node has 2, its parent 1 and the grandparent no link, the table holds 1
// and 2 of this node and 1 of the parent; links above the grandparent are not reached. A node
// without a link has no table.
void TSceneNode::RebuildOwnFreedoms() {
    if (!fLink) {
        delete fFreedoms;
        fFreedoms = nullptr;
        return;
    }
    if (!fFreedoms)
        fFreedoms = new TDynamicArray(sizeof(TFreedomEntry));
    else
        fFreedoms->RemoveAll();
    for (TSceneNode* node = this; node && node->fLink; node = node->GetParentNode()) {
        const int16_t count = node->fLink->GetNbrFreedom();
        for (int16_t i = 1; i <= count; ++i) {
            // The number is the position within its own link, not within the table. The link
            // pointer is stored without adding a reference, so the table has to be rebuilt
            // whenever a link in the chain is replaced.
            const TFreedomEntry entry{i, node->fLink, node};
            fFreedoms->InsertAt(fFreedoms->Count() + 1, &entry);
        }
    }
}

// Change reports and copying --------------------------------------------------------------------

void TSceneNode::Changed(uint32_t message) {
    // These three messages mean that geometry may differ, which can alter what the ancestors have
    // cached, so caches are freed up to the root before the message is posted. Other messages
    // leave the caches alone.
    if (message == ChangeMessage::kNodeGeometryChanged || message == ChangeMessage::kGroupClosed ||
        message == ChangeMessage::kDisplayedGeometryChanged)
        for (TSceneNode* node = this; node; node = node->GetParentNode()) node->FreeCachedData();
    GetChangeNotificationQueue().Post(fScene, message, this);
}

// Copies from this node into the target, not the other way round. Components are cloned with the
// given mode, so the two nodes share none of them afterwards. Copying a node onto itself must stop
// here, since the steps below would release the very components being cloned.
void TSceneNode::CopyFrom(int16_t mode, TSceneNode* target) {
    if (target == this) return;
    CopyAnimationTo(mode, target);

    TTransform* oldTransform = target->fLocalTransform;
    target->fLocalTransform = fLocalTransform->Clone(mode);
    target->ReplaceSubComponent(target->fLocalTransform, NodeParams::transform);
    // Deleted only after the target's parameter slot has moved to the clone.
    delete oldTransform;

    if (target->fLink) target->fLink->Release();
    target->fLink = fLink ? static_cast<TLinkComponent*>(fLink->CloneWithMode(mode)) : nullptr;
    target->ReplaceSubComponent(target->fLink, NodeParams::link);

    if (target->fDeformer) target->fDeformer->Release();
    target->fDeformer =
        fDeformer ? static_cast<TDeformerComponent*>(fDeformer->CloneWithMode(mode)) : nullptr;
    target->ReplaceSubComponent(target->fDeformer, NodeParams::deformer);

    target->fVisible = fVisible;
    target->fCastsShadows = fCastsShadows;

    if (target->fBehaviors) target->fBehaviors->DeletingDestructor(1);
    target->fBehaviors = fBehaviors ? static_cast<TBehaviorList*>(fBehaviors->CloneList(mode)) : nullptr;
    target->ReplaceSubComponent(target->fBehaviors, NodeParams::behaviors);
    if (target->fDataComponents) target->fDataComponents->DeletingDestructor(1);
    target->fDataComponents =
        fDataComponents ? static_cast<TDataComponentList*>(fDataComponents->CloneList(mode)) : nullptr;
    target->ReplaceSubComponent(target->fDataComponents, NodeParams::dataComponents);

    // Comes after all components are in place, because the freedom table stores pointers to the
    // target's new link.
    target->RebuildFreedoms();
    target->InvalidateTransform();
    target->InvalidateShadingBelow();
    target->InvalidateSubtree();

    // Written directly instead of through SetName, so no name change is posted.
    target->fName.Assign(fName);
    target->fCopyFlag = fCopyFlag;
}

// Measured on first request and kept until FreeCachedData. The reference is valid only that long,
// so copy the box if anything that reports a geometry change may run in between.
const BBox3& TSceneNode::GetUndeformedBoundingBox() {
    if (!fUndeformedBox) {
        auto* box = new BBox3;
        GetBoundingBox(*box, 0);
        fUndeformedBox = box;
    }
    return *fUndeformedBox;
}

bool TSceneNode::EntersOpenNode(TTreeItem* item) {
    return static_cast<TSceneNode*>(item)->IsOpen();
}
