// scene/TScene.cpp - the scene's lists, masters, names, tree bookkeeping, copying and services.
// Time changes and the behaviour passes are in SceneTime.cpp.
#include "scene/TScene.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/Threads.h"
#include "interfaces/BBox.h"
#include "interfaces/NativeWrappers.h"
#include "scene/ChangeQueue.h"
#include "scene/NodeIcons.h"
#include "scene/RenderSessionHooks.h"
#include "scene/TCameraNode.h"
#include "scene/TCameraPosition.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TRenderingEffects.h"
#include "scene/TSceneNode.h"
#include "scene/TTimeManager.h"
#include "scene/TTransform.h"
#include "scene/TTreeItem.h"
#include "scene/UniqueIds.h"

#include <atomic>
#include <cstdio>

namespace {

// Both hook tables are shared by all scenes and start out empty. Each use tests the function it
// needs first, so a scene works without window layouts or render lists.
TWindowLayoutHooks gWindowLayoutHooks;
TRenderListHooks gRenderListHooks;

/// Half the edge of the default scene's root box.
constexpr float kDefaultSceneExtent = 14.763779f;

/// Strings of the scene name list.
constexpr int16_t kDefaultSceneNameIndex = 1;
constexpr int16_t kCameraNameIndex = 2;
constexpr int16_t kLightNameIndex = 3;
constexpr int16_t kGroupNameIndex = 4;

/// The most trailing digits read as a master's number, so that the number stays below 10^9.
constexpr int32_t kMaxNameDigits = 9;

// The downcast is unchecked: every item in a scene's tree must be a TSceneNode.
TSceneNode* NodeOf(TTreeItem* item) {
    return static_cast<TSceneNode*>(item);
}

// The node's kind decides the cast, and other kinds answer null. The node itself must not be null.
TObjectNode* AsObjectNode(TSceneNode* node) {
    return node->GetKind() == kObjectNodeKind ? static_cast<TObjectNode*>(node) : nullptr;
}

bool IsCameraNode(TObjectNode* node) {
    return node->GetSubtype() == kCameraSubtype;
}

bool IsLightNode(TObjectNode* node) {
    return node->GetSubtype() == kLightSubtype;
}

} // namespace

// Clones the node, then each child by recursion, and hangs the child copies under the new node.
// One master map is passed through the whole recursion, so nodes that share a master are copied
// against the same record.
TSceneNode* CloneSceneSubtree(TSceneNode* source, int32_t mode, TMasterMap* masters) {
    auto* copy = NodeOf(source->Clone(mode, masters));
    TFailureFrame frame;
    try {
        for (TTreeItem* child = source->FirstChild(); child; child = child->NextSibling())
            TTreeItem::InsertChild(copy, CloneSceneSubtree(NodeOf(child), mode, masters), masters);
        frame.Remove();
    } catch (const TFailure& failure) { // the half-made copy goes
        // Each level disposes of its own copy with the children already inserted, then raises the
        // failure again. A child that failed was not inserted yet and has cleaned up after itself,
        // so nothing is disposed of twice.
        TTreeItem::DisposeSubtree(copy, nullptr);
        Failure(failure.Number(), failure.Message());
    }
    return copy;
}

namespace {

/// Gives `child` the placement of `root` combined with its own (the child leaves the root).
void CombineWithRootPlacement(TSceneNode* root, TSceneNode* child) {
    // The result is built in a separate transform because the child's own transform is an input.
    // Unlinking the child is left to the caller: TakeTree does it before this call,
    // UngroupChildren after it.
    TTransform combined;
    root->GetLocalTransform()->Concat(combined, *child->GetLocalTransform());
    child->AssignLocalTransform(combined);
    child->InvalidateTransform();
}

} // namespace

// The previous table is returned so that a caller can put it back later.
TWindowLayoutHooks SetWindowLayoutHooks(TWindowLayoutHooks hooks) noexcept {
    TWindowLayoutHooks previous = gWindowLayoutHooks;
    gWindowLayoutHooks = hooks;
    return previous;
}

TWindowLayoutHooks GetWindowLayoutHooks() noexcept {
    return gWindowLayoutHooks;
}

TRenderListHooks SetRenderListHooks(TRenderListHooks hooks) noexcept {
    TRenderListHooks previous = gRenderListHooks;
    gRenderListHooks = hooks;
    return previous;
}

// Construction and destruction ------------------------------------------------------------------

TScene::TScene() : fComment(new TString255), fRenderListLock(NewCriticalSection()) {
    // Animation must be on before the services are bound. Binding makes the effects, and their
    // SetOwnerScene copies the animation state it finds in this scene.
    EnableAnimation(true);
    BindSharedServices();
    LoadNodeIcon(kSceneIconFamily, kSceneIconVariants);
}

// The order matters. The render list and the services go first, then the tree, and the masters
// only after the nodes that use them.
TScene::~TScene() {
    ReleaseRenderList();
    ReleaseSharedServices();
    ReleasePlaceholderCameras();
    DisposeTree();
    for (int32_t i = 1; i <= fMasters.Count(); ++i) {
        auto* master = static_cast<TMaster*>(fMasters.At(i));
        // NOTE: a master someone else still references is released until it goes, as the scene
        // owns its masters; no failure can be raised from a destructor.
        while (master->Release() > 0) {
        }
    }
    fMasters.RemoveAll();
    for (int32_t i = 1; i <= fCameraPositions.Count(); ++i) delete GetCameraPosition(i);
    fCameraPositions.RemoveAll();
    // The camera entries are released here only if no camera was ever attached through the tree.
    // Tree cameras belong to the tree, which has already been disposed of.
    if (!fCamerasAttached) ReleaseCameraEntries();
    delete fComment;
    if (fWindowLayout && gWindowLayoutHooks.dispose) gWindowLayoutHooks.dispose(fWindowLayout);
    DisposeCriticalSection(fRenderListLock);
    DeleteNativeWrapper(fMasterInterface);
}

IUnknown* TScene::MakeExtensionInterface() {
    // NOTE: the scene's maker links the master object inside the scene object itself (the file
    // object stands between them).
    if (!fMasterInterface) fMasterInterface = TMaster::MakeExtensionInterface();
    return fMasterInterface ? MakeNativeWrapper(NativeWrapperKind::Scene, this) : nullptr;
}

void TScene::BindSharedServices() {
    // A nested scene borrows its owner's pointers without taking references. ReleaseSharedServices
    // relies on the same test to know that it must not release them.
    if (TScene* owner = GetScene()) {
        fTimeManager = owner->fTimeManager;
        fEffects = owner->fEffects;
        fRenderSession = owner->fRenderSession;
        fSessionHooks = owner->fSessionHooks;
        // The owner's value is taken, not the owner itself. For a scene two levels down this
        // passes on the top-level scene, since that one stores itself below.
        fSettingsScene = owner->fSettingsScene;
        return;
    }
    // The time manager must exist before SetOwnerScene runs, because that call comes back to
    // AttachTimeManager, which hands this manager to the effects.
    fTimeManager = NewTimeManager();
    fEffects = new TRenderingEffects;
    fEffects->SetOwnerScene(this);
    if (const TRenderSessionHooks* hooks = GetRenderSessionHooks()) {
        fRenderSession = hooks->make(this);
        // The hook table is kept beside the session, so that the session is later used and
        // destroyed through the same functions that made it, even if other hooks are installed
        // meanwhile.
        fSessionHooks = hooks;
    }
    fSettingsScene = this;
}

void TScene::ReleaseSharedServices() {
    // Having no owner means the services are this scene's own. The test reads the current owner,
    // so the method must run before the owner changes.
    if (!GetScene()) {
        if (fTimeManager) fTimeManager->Release();
        if (fEffects) fEffects->Release();
        if (fRenderSession) fSessionHooks->destroy(fRenderSession);
    }
    // The pointers are cleared in both cases, so a borrowed service is forgotten without being
    // released.
    fTimeManager = nullptr;
    fEffects = nullptr;
    fRenderSession = nullptr;
    fSessionHooks = nullptr;
    fSettingsScene = nullptr;
}

// Services are released under the old owner and bound under the new one. A top-level scene that
// becomes nested first gives up its own time manager and effects, then borrows the owner's. If the
// owner were changed first, its own services would be mistaken for borrowed ones. Setting the same
// owner again changes nothing.
void TScene::SetScene(TScene* scene) {
    if (scene == GetScene()) return;
    ReleaseSharedServices();
    TMaster::SetScene(scene);
    BindSharedServices();
}

void TScene::DisposeTree() {
    TSceneNode* root = fTreeRoot;
    // The root pointer is cleared first, so nothing called during the disposal finds a tree that
    // is going. The default camera is forgotten while its node still exists, because the test
    // reads the node.
    fTreeRoot = nullptr;
    ForgetDefaultCameraOfTree();
    if (root) TTreeItem::DisposeSubtree(root, nullptr);
}

// Master operations -----------------------------------------------------------------------------

void TScene::SetDefaults() {
    // A scene that already has a tree is left as it is.
    if (fTreeRoot) return;
    TGroupNode* root = NewGroupNode();
    // The root is stored before the camera is made, since CreateDefaultCamera inserts the camera
    // only into an existing tree.
    SetTreeRoot(root);
    root->SetScene(this);
    root->SetBox({{-kDefaultSceneExtent, -kDefaultSceneExtent, -kDefaultSceneExtent},
                  {kDefaultSceneExtent, kDefaultSceneExtent, kDefaultSceneExtent}});
    TString255 name;
    GetDefaultSceneName(name);
    root->SetName(name);
    CreateDefaultCamera(false, 'coni');
    // The default spot light, up in front to the right, shining towards the origin (none without
    // a lights module).
    if (TLightNode* light = NewLightNode(kDefaultLightType)) {
        light->TranslateGlobal({13.779526f, -13.779526f, 13.779526f});
        // The rotation is applied to a copy of the transform that already contains the
        // translation, so setting it back keeps the light's position.
        TTransform turned(*light->GetLocalTransform());
        turned.MultiplyMatrix(EulerAnglesToMatrix(0.7853982f, 0, 0.95531666f, true));
        light->SetTransform(turned);
        TString255 lightName;
        NextLightName(lightName);
        light->SetName(lightName);
        TTreeItem::InsertChild(root, light);
    }
    if (fRenderSession) fSessionHooks->resetSettings(fRenderSession);
}

TMaster* TScene::Clone(int16_t mode) {
    return FinishClone(new TScene, mode);
}

void TScene::CopyTo(int16_t mode, TMaster* target) {
    if (target == this) return;
    auto* scene = dynamic_cast<TScene*>(target);
    // Failure does not return, so the target is known to be a scene from here on.
    if (!scene) Failure(-1, 0);
    // The copy shares this scene's owner: rebind its services before the base copy stores it.
    scene->SetScene(GetScene());
    CopyBaseTo(mode, scene);
    scene->fCopyFlag = fCopyFlag;
    // A copy with a session of its own (a top-level one) takes the render settings.
    if (fRenderSession && scene->fRenderSession && scene->fRenderSession != fRenderSession &&
        scene->fSessionHooks == fSessionHooks)
        fSessionHooks->copySettings(fRenderSession, scene->fRenderSession);
    if (fTreeRoot) {
        TMasterMap masters;
        // The tree is cloned before the target's old tree is disposed of, so a failure while
        // cloning leaves the target's tree intact. The old root must be gone before SetTreeRoot,
        // which ignores a new root while another is set.
        TSceneNode* root = CloneSceneSubtree(fTreeRoot, mode, &masters);
        root->SetSceneInSubtree(scene);
        scene->DisposeTree();
        scene->SetTreeRoot(root);
        // Attaching registers the cloned nodes in the target's lists and adds their masters. The
        // first node of a copied master gives it a new id and a place in the list. A second node
        // of that master then finds it by name and changes nothing.
        for (TTreeItem* child = root->FirstChild(); child; child = child->NextSibling())
            scene->AttachSubtree(NodeOf(child), nullptr);
    }
    // The source's pointer names a node of the other tree, so the copy takes its own first camera
    // instead.
    if (fDefaultCamera) scene->fDefaultCamera = scene->GetCamera(1);
    for (int32_t i = 1; i <= GetCameraPositionCount(); ++i) {
        TCameraPosition* source = GetCameraPosition(i);
        auto* position = new TCameraPosition;
        position->SetName(source->GetName());
        // A position without a transform stays without one, since there is nothing to dereference.
        if (source->HasTransform()) position->SetTransform(*source->GetTransform());
        scene->AddCameraPosition(position);
    }
    // With the counters copied, new names in the copy continue the numbering: after a camera
    // counter of 3, the next camera gets 4.
    scene->SetCounters(fLightCounter, fCameraCounter, fGroupCounter, fObjectCounter);
}

void TScene::Changed(uint32_t message) {
    GetChangeNotificationQueue().Post(this, message, this);
}

TObjectNode* TScene::MakeInstance() {
    auto* instance = new TSceneInstance;
    TFailureFrame frame;
    try {
        // The node refers to a clone of this scene made in mode 0, so later changes to this
        // scene's tree do not reach the instance.
        instance->SetInstancedScene(static_cast<TScene*>(Clone(0)));
        frame.Remove();
    } catch (const TFailure& failure) { // no half-made node is left
        instance->Dispose(nullptr);
        Failure(failure.Number(), failure.Message());
    }
    return instance;
}

void TScene::GetBoundingBox(BBox3& box) {
    box.SetEmpty();
    // Flags 1: everything the tree holds, not only what the stored caches hold.
    if (fTreeRoot) fTreeRoot->GetBoundingBox(box, 1);
}

// Lists -----------------------------------------------------------------------------------------

TMaster* TScene::FindMaster(const TString& name) {
    for (int32_t i = 1; i <= fMasters.Count(); ++i)
        if (GetMaster(i)->GetNameText().Equals(name)) return GetMaster(i);
    return nullptr;
}

TObjectNode* TScene::FindCameraByName(const TString& name) {
    TString255 cameraName;
    for (int32_t i = 1; i <= fCameras.Count(); ++i) {
        GetCamera(i)->GetName(cameraName);
        if (cameraName.Equals(name)) return GetCamera(i);
    }
    return nullptr;
}

TSceneNode* TScene::FindNodeByName(const TString& name) {
    if (!fTreeRoot) return nullptr;
    TString255 nodeName;
    TTreeIterator it(fTreeRoot);
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        NodeOf(item)->GetName(nodeName);
        if (nodeName.Equals(name)) return NodeOf(item);
    }
    return nullptr;
}

void TScene::GetStatistics(int32_t counts[4]) {
    int32_t objects = 0;
    // The object list also holds the cameras and lights, because AttachObjectNode appends every
    // object node to it. They are left out of this count.
    for (int32_t i = 1; i <= fObjects.Count(); ++i)
        if (!IsCameraNode(GetObject(i)) && !IsLightNode(GetObject(i))) ++objects;
    counts[0] = objects;
    counts[1] = fLights.Count();
    counts[2] = fTexturePixels;
    counts[3] = fTextureBytes;
}

// Masters ---------------------------------------------------------------------------------------

void TScene::MakeNameUnique(TString31& name) {
    const char* text = name.GetText();
    int32_t end = name.GetByteLength();
    int32_t digits = 0;
    int32_t number = 0;
    // Walks back over the digits to find where the number starts. After nine digits it stops, and
    // any digits before them stay part of the text.
    while (end > 0 && digits < kMaxNameDigits && text[end - 1] >= '0' && text[end - 1] <= '9') {
        --end;
        ++digits;
    }
    for (int32_t i = end; i < end + digits; ++i) number = number * 10 + (text[i] - '0');
    // One space before the number is dropped, because the suffix brings its own.
    if (end > 0 && text[end - 1] == ' ') --end;
    char suffix[16];
    const int suffixLength = std::snprintf(suffix, sizeof suffix, " %d", number + 1);
    // A long name is cut so that the number still fits.
    if (end + suffixLength > name.GetCapacity()) end = name.GetCapacity() - suffixLength;
    // The new name is built in a separate string because the text pointer still leads into the
    // name being replaced.
    TString31 unique;
    unique.SetBytes(text, end);
    TString31 number31;
    number31.SetText(suffix);
    unique.Append(number31);
    name.Assign(unique);
}

// Keeps the list sorted by name and the names distinct. With "Cube", "Cube 1" and "Sphere"
// present, a new "Cube" is renamed to "Cube 1", then to "Cube 2", and goes in at position 3 before
// "Sphere".
void TScene::AddMaster(TMaster* master) {
    TString31 name;
    name.Assign(master->GetNameText());
    int32_t insertAt = 0;
    for (int32_t i = 1; i <= fMasters.Count();) {
        TMaster* other = GetMaster(i);
        if (other != master && name.Equals(other->GetNameText())) {
            MakeNameUnique(name);
            // A changed name may clash with an entry already passed or belong at an earlier place,
            // so the search starts again.
            i = 1;
        } else if (name.LessThan(other->GetNameText())) {
            insertAt = i;
            // Stopping at the first greater name is enough: the list is sorted, so an equal name
            // cannot follow.
            break;
        } else {
            ++i;
        }
    }
    // A position of 0 means that no greater name was found, and the master goes to the end.
    fMasters.InsertAt(insertAt ? insertAt : fMasters.Count() + 1, master);
    master->SetName(name);
    // The count starts at 0 and is raised by the nodes as they are attached. Callers that move
    // existing nodes over must restore it afterwards, as ReplaceMaster does.
    master->SetUseCount(0);
    master->Changed(ChangeMessage::kMasterAdded);
}

void TScene::RemoveMaster(TMaster* master) {
    // A master still in use stays in the list. One that is removed is not released here: its
    // reference remains with the caller, and PurgeUnusedMasters gives it up explicitly.
    if (!master || master->GetUseCount() != 0) return;
    const int32_t index = fMasters.IndexOf(master);
    if (index == 0) return;
    fMasters.DeleteAt(index);
    master->Changed(ChangeMessage::kMasterRemoved);
}

void TScene::ReplaceMaster(TMaster* oldMaster, TMaster* newMaster) {
    const int32_t useCount = oldMaster->GetUseCount();
    // RemoveMaster refuses a master in use, so the count is saved and set to 0 first. The old
    // master leaves before the new one is added; otherwise a new master of the same name would be
    // renamed.
    oldMaster->SetUseCount(0);
    RemoveMaster(oldMaster);
    AddMaster(newMaster);
    // Adding starts a master unused: the nodes moved over keep it in use.
    newMaster->SetUseCount(useCount);
    // The nodes are collected before any of them changes, so the walk, which compares masters, is
    // finished when the first node gets the new one.
    TPointerList instances;
    CollectInstances(oldMaster, instances, true);
    for (int32_t i = 1; i <= instances.Count(); ++i) {
        auto* node = static_cast<TObjectNode*>(instances.At(i));
        node->SetMaster(newMaster);
        // Each moved node is announced as leaving and entering, although its place in the tree
        // does not change.
        node->Changed(ChangeMessage::kNodeLeft);
        node->Changed(ChangeMessage::kNodeEntered);
    }
}

void TScene::PurgeUnusedMasters() {
    // Runs from the end because each removal shifts the later entries down.
    for (int32_t i = fMasters.Count(); i >= 1; --i) {
        TMaster* master = GetMaster(i);
        if (master->GetUseCount() != 0) continue;
        RemoveMaster(master);
        master->Release();
    }
}

void TScene::CollectInstances(TMaster* master, TPointerList& list, bool all) {
    if (!fTreeRoot) return;
    TTreeIterator it(fTreeRoot);
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        TObjectNode* node = AsObjectNode(NodeOf(item));
        if (!node || node->GetMaster() != master) continue;
        list.Append(node);
        // When the caller only needs to know whether the master is used at all, one node is enough
        // and the walk ends.
        if (!all) return;
    }
}

void TScene::NotifyInstances(uint32_t message, TMaster* master) {
    // The nodes are gathered first, so the messages are sent after the tree walk has ended.
    TPointerList instances;
    CollectInstances(master, instances, true);
    for (int32_t i = 1; i <= instances.Count(); ++i)
        static_cast<TObjectNode*>(instances.At(i))->Changed(message);
}

void TScene::CollectMasters(TPointerList& list, TSceneNode* subtree) {
    TTreeIterator it(subtree);
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        TObjectNode* node = AsObjectNode(NodeOf(item));
        TMaster* master = node ? node->GetMaster() : nullptr;
        // An index of 0 means not listed yet, so each master appears once, in the order its first
        // node is met.
        if (master && list.IndexOf(master) == 0) list.Append(master);
    }
}

// Names -----------------------------------------------------------------------------------------

void TScene::GetDefaultSceneName(TString& name) {
    GetIndexedString(name, kSceneNamesList, kDefaultSceneNameIndex);
}

void TScene::NextName(int16_t index, int32_t& counter, TString& name) {
    // The counter is raised before use, so a counter of 0 gives the number 1. The number is
    // appended directly to the listed string, and existing names are not searched.
    ++counter;
    GetIndexedString(name, kSceneNamesList, index);
    TString15 number;
    number.SetInteger(counter);
    name.Append(number);
}

void TScene::NextCameraName(TString& name) {
    NextName(kCameraNameIndex, fCameraCounter, name);
}

void TScene::NextLightName(TString& name) {
    NextName(kLightNameIndex, fLightCounter, name);
}

void TScene::NextGroupName(TString& name) {
    NextName(kGroupNameIndex, fGroupCounter, name);
}

void TScene::SetCounters(int32_t light, int32_t camera, int32_t group, int32_t object) {
    fLightCounter = light;
    fCameraCounter = camera;
    fGroupCounter = group;
    fObjectCounter = object;
}

// Camera positions ------------------------------------------------------------------------------

void TScene::AddCameraPosition(TCameraPosition* position) {
    // Inserts before the first greater name, so the list stays sorted and a position with an equal
    // name lands behind those already there. With A and C present, B goes in at 2. The scene owns
    // the position from here on and deletes it later.
    for (int32_t i = 1; i <= fCameraPositions.Count(); ++i)
        if (GetCameraPosition(i)->GetName().GreaterThan(position->GetName())) {
            fCameraPositions.InsertAt(i, position);
            return;
        }
    fCameraPositions.Append(position);
}

void TScene::DeleteCameraPosition(int32_t index) {
    TCameraPosition* position = GetCameraPosition(index);
    if (!position) return;
    // The entry leaves the list before the object is deleted, so the list does not hold a dangling
    // pointer.
    fCameraPositions.DeleteAt(index);
    delete position;
}

// Tree ------------------------------------------------------------------------------------------

void TScene::SetTreeRoot(TSceneNode* root) {
    // A root can be set when there is none, or cleared with null. It does not replace an existing
    // root, which would otherwise be lost without disposal; callers use DisposeTree first.
    if (!root || !fTreeRoot) fTreeRoot = root;
}

void TScene::AttachObjectNode(TObjectNode* node, TMasterMap* masters) {
    if (IsLightNode(node)) {
        fLights.Append(node);
    } else if (IsCameraNode(node)) {
        fCameras.Append(node);
        // Records that cameras now come from the tree, which tells the destructor not to release
        // the camera entries itself.
        fCamerasAttached = 1;
        node->Changed(ChangeMessage::kCameraAdded);
    } else if (TMaster* master = node->GetMaster()) {
        ReconcileMaster(node, master, masters);
    }
    // The master is read again because ReconcileMaster may have given the node another one.
    // Counting also has to come after it, since adding a master sets its count to 0.
    if (TMaster* master = node->GetMaster()) master->SetUseCount(master->GetUseCount() + 1);
    fObjects.Append(node);
    // The index stored in a node is its position in the object list, counted from 1.
    // DetachObjectNode keeps this true when entries go.
    node->SetObjectIndex(fObjects.Count());
}

void TScene::ReconcileMaster(TObjectNode* node, TMaster* master, TMasterMap* masters) {
    // The lookup is by name and the id then decides. If "Cube" with id 7 arrives and the scene's
    // "Cube" also has id 7, the node takes the scene's master. If the scene's "Cube" has id 9, the
    // arriving one gets a new id and joins as "Cube 1".
    TMaster* own = FindMaster(master->GetNameText());
    if (own == master) return;
    if (own && own->GetUniqueId() == master->GetUniqueId()) {
        // The same master arriving as a copy: the node shares the scene's.
        node->SetMaster(own);
        if (masters) {
            // With a map the pair is only recorded, once per master, and the copy is not released
            // here. Without a map this method releases the copy itself.
            if (!masters->Find(master)) masters->Add(master, own);
        } else if (master->GetInstances().Count() == 0) {
            // Released only once no node of the subtree still uses the copy.
            master->Release();
        }
        return;
    }
    // The id is renewed before the master is added, so it cannot be taken for the master it was
    // copied from.
    master->SetUniqueId(static_cast<int32_t>(TakeNextUniqueId()));
    AddMaster(master);
}

void TScene::DetachObjectNode(TObjectNode* node) {
    const bool cameraOrLight = IsLightNode(node) || IsCameraNode(node);
    if (IsLightNode(node)) {
        fLights.Remove(node);
    } else if (IsCameraNode(node)) {
        fCameras.Remove(node);
        // The default camera must be a living camera of the scene, so the pointer is dropped
        // together with the node.
        if (node == fDefaultCamera) fDefaultCamera = nullptr;
        node->Changed(ChangeMessage::kCameraRemoved);
    }
    const int32_t index = fObjects.IndexOf(node);
    if (index) {
        fObjects.DeleteAt(index);
        // Only the entries behind the gap are renumbered. Removing index 2 of 5 turns the old 3, 4
        // and 5 into 2, 3 and 4.
        for (int32_t i = index; i <= fObjects.Count(); ++i) GetObject(i)->SetObjectIndex(i);
    }
    node->SetObjectIndex(0);
    if (TMaster* master = node->GetMaster()) {
        // The count falls first, so RemoveMaster takes the master off the list just when the last
        // node has left. Masters of cameras and lights were not added on attaching and are not
        // removed here.
        master->SetUseCount(master->GetUseCount() - 1);
        if (!cameraOrLight) RemoveMaster(master);
    }
}

void TScene::AttachSubtree(TSceneNode* subtree, TMasterMap* masters) {
    TSceneNode* parent = subtree->GetParentNode();
    // Registration happens only below a part of the tree that is already in the scene. The root is
    // accepted by comparison, so its direct children qualify whether or not it carries the
    // in-scene mark. Anywhere else only the render data is invalidated.
    if (parent && (parent->IsInScene() || parent == fTreeRoot)) {
        TChangeNotificationQueue& queue = GetChangeNotificationQueue();
        // Messages are held until the whole subtree is registered, so that receivers do not see a
        // state where only some of its nodes are in the lists.
        queue.Hold();
        TFailureFrame frame;
        try {
            TTreeIterator it(subtree);
            for (TTreeItem* item = it.First(); item; item = it.Next()) {
                TSceneNode* node = NodeOf(item);
                node->SetSceneInSubtree(this);
                node->SetInScene(true);
                if (TObjectNode* object = AsObjectNode(node)) AttachObjectNode(object, masters);
                node->Changed(ChangeMessage::kNodeEntered);
            }
            frame.Remove();
        } catch (const TFailure& failure) { // the held messages must not stay held for good
            queue.Release();
            Failure(failure.Number(), failure.Message());
        }
        queue.Release();
    }
    InvalidateRenderData();
}

void TScene::DetachSubtree(TSceneNode* subtree) {
    // Nodes not marked as in the scene were not registered, so there is nothing to undo and no
    // message to send.
    if (subtree->IsInScene()) {
        TLiveUpdateSuspension suspension;
        TTreeIterator it(subtree);
        for (TTreeItem* item = it.First(); item; item = it.Next()) {
            TSceneNode* node = NodeOf(item);
            // The mark is cleared before the node leaves the lists and before its message is sent.
            // The links between the nodes stay, so the iterator can go on.
            node->SetInScene(false);
            if (TObjectNode* object = AsObjectNode(node)) DetachObjectNode(object);
            node->Changed(ChangeMessage::kNodeLeft);
        }
    }
    InvalidateRenderData();
}

void TScene::ForgetDefaultCameraOfTree() {
    // A header's placeholder camera is not in the tree and stays the scene's.
    if (fDefaultCamera && fDefaultCamera->IsInScene()) fDefaultCamera = nullptr;
}

void TScene::NotifySubtree(TSceneNode* subtree) {
    // Announces that the nodes are about to leave. Marks and lists are not touched here;
    // DetachSubtree does that and sends its own message.
    TTreeIterator it(subtree);
    for (TTreeItem* item = it.First(); item; item = it.Next())
        NodeOf(item)->Changed(ChangeMessage::kNodeLeaving);
}

TSceneNode* TScene::DetachTreeRoot() {
    TSceneNode* root = fTreeRoot;
    fTreeRoot = nullptr;
    ForgetDefaultCameraOfTree();
    // The masters leave the list without being released, because the nodes of the detached tree
    // still use them. The caller takes over the root.
    fMasters.RemoveAll();
    return root;
}

TSceneNode* TScene::TakeTree() {
    TSceneNode* root = DetachTreeRoot();
    if (!root) return nullptr;
    TTreeItem* child = root->FirstChild();
    // Only a single child can stand for the whole tree. An empty root, or one with several
    // children, is returned as it is.
    if (!child || child != root->LastChild()) return root;
    // The child is unlinked before the root is disposed of, so it does not go with the root. Its
    // placement takes in the root's, which keeps it where it was.
    TTreeItem::Remove(child);
    CombineWithRootPlacement(root, NodeOf(child));
    root->Dispose(nullptr);
    return NodeOf(child);
}

std::unique_ptr<TPointerList> UngroupChildren(TScene& scene) {
    auto children = std::make_unique<TPointerList>();
    // The nodes and their masters leave the scene for good: none of them may point at it once
    // it is gone (the receiver gives them a scene again).
    for (int32_t i = 1; i <= scene.GetMasterCount(); ++i) scene.GetMaster(i)->SetScene(nullptr);
    TSceneNode* root = scene.DetachTreeRoot();
    if (!root) return children;
    // Children are only collected in this loop. Unlinking one here would break the sibling chain
    // being followed, so a second loop does it.
    for (TTreeItem* child = root->FirstChild(); child; child = child->NextSibling()) {
        CombineWithRootPlacement(root, NodeOf(child));
        children->Append(child);
    }
    for (int32_t i = 1; i <= children->Count(); ++i) {
        TTreeItem::Remove(static_cast<TTreeItem*>(children->At(i)));
        NodeOf(static_cast<TTreeItem*>(children->At(i)))->SetSceneInSubtree(nullptr);
    }
    // NOTE: the emptied root belongs to nobody any more.
    root->Dispose(nullptr);
    return children;
}

void TScene::CreateDefaultCamera(bool withLight, OSType cameraType) {
    if (fDefaultCamera) return;
    TCameraNode* camera = NewCameraNode(cameraType);
    // The camera becomes the default even when there is no tree to insert it into.
    fDefaultCamera = camera;
    TString255 name;
    NextCameraName(name);
    camera->SetName(name);
    camera->SetStandardView(0, Vector3{0, 0, 0}, 14.763779f);
    if (fTreeRoot) TTreeItem::InsertChild(fTreeRoot, camera);
    if (!withLight || !fTreeRoot) return;
    // Three equal components give a vector of length about 1.
    const Vector3 direction{0.5773468f, 0.5773468f, 0.5773468f};
    const float brightness = 2.0f;
    TLightNode* light = NewDistantLight(&direction, &brightness);
    if (!light) return;
    NextLightName(name);
    light->SetName(name);
    TTreeItem::InsertChild(fTreeRoot, light);
}

void TScene::GetDefaultCameraFrameRect(BBox2& rect) {
    // The rectangle is reset first, so the caller gets a defined value when there is no default
    // camera or it is not a TCameraNode.
    rect = BBox2{};
    if (auto* camera = dynamic_cast<TCameraNode*>(fDefaultCamera)) camera->GetFrameRect(rect, nullptr);
}

void TScene::ReleaseCameraEntries() {
    for (int32_t i = 1; i <= fCameras.Count(); ++i) GetCamera(i)->Release();
    // The lists and the default pointer are cleared together, since all of them may name the
    // cameras just released.
    fCameras.RemoveAll();
    fPlaceholderCameras.RemoveAll();
    fDefaultCamera = nullptr;
}

// Services --------------------------------------------------------------------------------------

TRenderList* TScene::GetRenderList() {
    std::atomic_ref<TRenderList*> list(fRenderList);
    // The usual path takes no lock. The acquire load pairs with the release store below, so a
    // thread that sees the pointer also sees the list behind it fully made.
    if (TRenderList* made = list.load(std::memory_order_acquire)) return made;
    TLockGuard guard(fRenderListLock);
    // The second test, under the lock, keeps two threads from both making a list. Relaxed order is
    // enough here because the lock already orders the threads.
    if (!list.load(std::memory_order_relaxed) && gRenderListHooks.make)
        list.store(gRenderListHooks.make(this), std::memory_order_release);
    return list.load(std::memory_order_relaxed);
}

void TScene::ReleaseRenderList() {
    TRenderList* list = fRenderList;
    if (!list) return;
    // The field is cleared before the hook runs, and the next GetRenderList makes a new list.
    fRenderList = nullptr;
    if (gRenderListHooks.release) gRenderListHooks.release(list);
}

void TScene::InvalidateRenderData() {
    SendToInstances(0);
    ReleaseRenderList();
}

bool TScene::AcceptsNotifications() {
    // Notifications are refused only while a probe reports that this very scene is being rendered.
    // Without a probe they are accepted.
    KRenderingProbe* probe = GetRenderingProbe();
    return !(probe && probe->IsRendering(this));
}

void TScene::AttachTimeManager(TAnimatableComponent* component) {
    // A scene without animation leaves the component's time alone.
    if (GetAnimation()) component->SetAnimationTime(GetTimeManager());
}

void TScene::GetImageSize(float& width, float& height) {
    if (fRenderSession) {
        fSessionHooks->getImageSize(fRenderSession, width, height);
        return;
    }
    // Without a render session these values stand in for the size, so callers always receive
    // usable numbers.
    width = 100;
    height = 100;
}

float TScene::GetResolution() {
    return fRenderSession ? fSessionHooks->getResolution(fRenderSession) : 72;
}

void TScene::SetImageAspect(float width, float height, bool notify) {
    if (!fRenderSession) return;
    float oldWidth = 0, oldHeight = 0;
    GetImageSize(oldWidth, oldHeight);
    // The comparison is exact. An unchanged size neither reaches the session nor sends a message.
    if (oldWidth == width && oldHeight == height) return;
    fSessionHooks->setImageSize(fRenderSession, width, height);
    if (notify) Changed(ChangeMessage::kImageSizeChanged);
}

void TScene::SetResolution(float resolution) {
    // Without a session there is nowhere to keep the value, so the call does nothing.
    if (!fRenderSession || GetResolution() == resolution) return;
    fSessionHooks->setResolution(fRenderSession, resolution);
    Changed(ChangeMessage::kResolutionChanged);
}

void TScene::SetComment(const TString& comment) {
    fComment->Assign(comment);
}

void TScene::GetComment(TString& comment) const {
    comment.Assign(*fComment);
}

void TScene::SetWindowLayout(TWindowLayout* layout) {
    // The scene owns its layout, so the old one is disposed of when another or null takes its
    // place. Setting the same layout again must not dispose of it, since it remains in use.
    if (fWindowLayout && fWindowLayout != layout && gWindowLayoutHooks.dispose)
        gWindowLayoutHooks.dispose(fWindowLayout);
    fWindowLayout = layout;
}

// Rendering effects -----------------------------------------------------------------------------

TPluginDataComponent* TScene::GetAtmosphere() {
    // In a nested scene these are the owner's effects, so its atmosphere and the other parts are
    // those of the top-level scene.
    return fEffects ? fEffects->GetAtmosphere() : nullptr;
}

TPluginDataComponent* TScene::GetBackground() {
    return fEffects ? fEffects->GetBackground() : nullptr;
}

TPluginDataComponent* TScene::GetBackdrop() {
    return fEffects ? fEffects->GetBackdrop() : nullptr;
}

TPluginDataComponent* TScene::GetAmbient() {
    return fEffects ? fEffects->GetAmbient() : nullptr;
}

TDataComponentList* TScene::GetDataComponents() {
    return fEffects ? fEffects->GetDataComponents() : nullptr;
}

namespace {

/// Hands `component` to one slot of `effects`, then gives up the caller's reference.
void HandOverEffect(TRenderingEffects* effects, void (TRenderingEffects::*set)(TPluginDataComponent*),
                    TPluginDataComponent* component) {
    // The setters of the effects leave the caller's reference alone, so it is given up here, even
    // when there are no effects to set. After a call to one of the scene's setters below, the
    // caller may use the component only if it holds another reference.
    if (effects) (effects->*set)(component);
    if (component) component->Release();
}

} // namespace

void TScene::SetAtmosphere(TPluginDataComponent* component) {
    HandOverEffect(fEffects, &TRenderingEffects::SetAtmosphere, component);
}

void TScene::SetBackground(TPluginDataComponent* component) {
    HandOverEffect(fEffects, &TRenderingEffects::SetBackground, component);
}

void TScene::SetBackdrop(TPluginDataComponent* component) {
    HandOverEffect(fEffects, &TRenderingEffects::SetBackdrop, component);
}

void TScene::SetAmbient(TPluginDataComponent* component) {
    HandOverEffect(fEffects, &TRenderingEffects::SetAmbient, component);
}
