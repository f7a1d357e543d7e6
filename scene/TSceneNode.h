// scene/TSceneNode.h - the base of every node of a scene tree: identity, name, placement,
// components, per-client records, freedoms of links, copying and change reports.
//
// A node is three objects in one: a tree item (links, virtual table of the node), a token
// object (its scene-file face) and an animatable component (its animatable parameters). It
// keeps derived data that renderers read from worker threads (global matrix, deformation chain,
// instance list, ray grid); each is built at most once under its own lock, with its built flag
// tested before the lock and again under it, and every edit (main thread only) clears the flags.
// Placement and global transforms are in NodePlacement.cpp, the scene-file keys and the child
// reader in NodePersistence.cpp.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"
#include "interfaces/BBox.h"
#include "interfaces/NativeWrappers.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TTransform.h"
#include "scene/TTreeItem.h"

#include <cstdint>

class ModuleBase;
class TBehaviorList;
class TCriticalSection;
class TDataComponentList;
class TDeformerComponent;
class TExternalComponent;
class TLinkChainCopy;
enum class ChainRestore;
class TLinkComponent;
struct TLegacyPlacement;
struct TMotionPathRecord;
class TPluginDataComponent;
class TRayGrid;
class TScene;
class TSceneNode;
struct RayHitRecord;
struct RayQuery;
struct RayRange;
struct TShadingSummary;

/// Scene node kinds (`TSceneNode::GetKind`).
constexpr int32_t kGroupNodeKind = 1;
constexpr int32_t kObjectNodeKind = 2;
constexpr int32_t kBoxNodeKind = 16;

/// {A8D98020-8F26-11D0-88A9-444553540000}: the interface of behaviours that place nodes.
constexpr IID IID_BehaviorPlacement = {
    0xA8D98020, 0x8F26, 0x11D0, {0x88, 0xA9, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

/// One entry of the instance list handed to extensions: an object node's extension interface
/// and its global matrix. The interface is a pointer, so the entry is pointer-sized plus 48.
struct TInstanceEntry {
    IUnknown* object;
    AffineMatrix global;
};
static_assert(sizeof(AffineMatrix) == 48, "twelve floats");

/// Derived data of a node that render threads share: the ray grid and the instance list.
struct TNodeCache {
    TNodeCache();
    /// Destroys the ray grid, frees the entries, deletes both locks.
    ~TNodeCache();
    TNodeCache(const TNodeCache&) = delete;
    TNodeCache& operator=(const TNodeCache&) = delete;

    TRayGrid* rayGrid = nullptr;
    TCriticalSection* gridLock = nullptr;
    int32_t instanceUsers = 0; ///< changed with interlocked operations
    int32_t instanceCount = 0;
    TInstanceEntry* instances = nullptr; ///< `instanceCount` entries from the program's allocator
    uint8_t instancesBuilt = 0;
    TCriticalSection* instanceLock = nullptr;
};

/// One degree of freedom along a node's linked chain: freedom `index` of `link`, the link of
/// `node` (the node itself or a linked ancestor).
struct TFreedomEntry {
    int16_t index;
    TLinkComponent* link;
    TSceneNode* node;
};

/// The hook through which a destroyed node hands its client records back to the modules that
/// made them (the document manager's drop of a client record). Null: records are not dropped.
using ClientRecordDropHook = void (*)(int32_t clientNumber, void* record);
/// Installs the hook; answers the previous one. Main thread.
ClientRecordDropHook SetClientRecordDropHook(ClientRecordDropHook hook) noexcept;

class TSceneNode : public TTreeItem, public TTokenObject, public TAnimatableComponent {
public:
    /// Unique id from the shared counter; identity transforms; visible, casts shadows, transform
    /// animated; shown in every view; both locks made (null while OS threading is off).
    TSceneNode();
    /// Drops client records, the cache record, the transforms, the deformation chain, the
    /// components and both locks, in that order.
    ~TSceneNode() override;

    // Tree item ------------------------------------------------------------------------------
    /// Invalidates placement and shading below, moves the subtree into the parent's scene, lets
    /// the scene register it and rebuilds the freedom lists of the subtree.
    void Attached(TMasterMap* masters) override;
    void Detached() override;
    void WillDetach() override;

    // Main table -----------------------------------------------------------------------------
    /// Copies this node into `target` in copy mode 1 (see `CopyFrom (mode, target)`).
    virtual void CopyFrom(TSceneNode* target);
    /// 1 group, 2 object node, 16 box node. Abstract: raises -3.
    virtual int32_t GetKind();
    /// Abstract: raise -3.
    virtual int32_t GetIconId();
    virtual OSType GetEditorKind();
    virtual bool IsOpen();
    /// Whether a walk enters `item` (a scene node): walks of what the user sees enter open nodes
    /// only (a filter for `TTreeIterator::InitFiltered`).
    static bool EntersOpenNode(TTreeItem* item);
    virtual bool IsClosedUnit();
    /// False.
    virtual bool CanEditInPlace();
    /// The node's box in its own space; `flags` 0 asks for what the stored caches hold.
    /// Abstract: raises -3.
    virtual void GetBoundingBox(BBox3& box, int32_t flags);
    /// Frees the cached undeformed bounding box.
    virtual void FreeCachedData();
    virtual void GetName(TString& name);
    /// Assigns the name and always posts 0x8000001d.
    virtual void SetName(const TString& name);
    /// True (false for groups and scene instances).
    virtual bool HasOwnGeometry();
    /// Whether the node may be scaled per axis: true (false for groups, cameras, lights, box
    /// nodes and scene instances).
    virtual bool CanScaleAxes() { return true; }
    virtual bool IsNameAvailable(const TString& name);
    /// Change-flag bit 0 on the node and its direct children, 0x80000010, and the scene is told.
    virtual void InvalidateSubtree();
    /// Clears the global matrix and deformation chain of the node and of its subtree, stopping
    /// at nodes whose subtree is already invalid.
    virtual void InvalidateTransform();
    /// Maps `count` points by the node's transform, in place.
    virtual void TransformPoints(Vector3* points, int32_t count);
    /// Rotates a copy of the transform about the axis through `centre` by the angle of `sine`
    /// and `cosine` and applies it with `SetTransform`.
    virtual void RotateBy(Vector3 centre, float sine, float cosine, Vector3 axis);
    virtual void SetInScene(bool inScene);
    /// Null here.
    virtual void* GetShading(bool flag);
    virtual void ApplyShadingContext(void* record);
    virtual void InvalidateShadingBelow();
    virtual void ComputeShadingSummary(TShadingSummary& summary);
    /// Data a subclass hands to callers that know its kind; none here.
    virtual void* GetExtraData();
    /// Makes the node's extension interface objects that are still missing (interfaces/NativeWrappers.h):
    /// its `ISceneNode` object here, and the more specific ones over it in the subclasses.
    virtual void CreateExtensionInterface();
    /// Stores the scene; with a scene, the node's animation follows the scene's and the scene hands
    /// its time manager to the node.
    virtual void SetScene(TScene* scene);

    // Animatable part ------------------------------------------------------------------------
    /// The animatable part of a copy in mode 1.
    TAnimatableComponent* Clone() override;
    using TTreeItem::Clone;
    /// `node`'s Clone (`mode`, `context`) with the clones of its children inserted under it in
    /// their order (`argument` is handed to the insertions); the clone is not attached.
    static TSceneNode* CloneTree(TSceneNode* node, int32_t mode, TMasterMap* context, TMasterMap* argument);
    /// Clones `first` with its subtree and, after it, each following sibling with its subtree,
    /// which are inserted as first children of `newParent`, last sibling first, so that they end
    /// in the source's order; answers the clone of `first` for the caller to insert first.
    static TSceneNode* CloneChildren(TSceneNode* first, int32_t mode, TSceneNode* newParent, TMasterMap* context,
                                     TMasterMap* argument);
    /// Group 'TREE': 'EXIS', 'CAST', 'TRAN', 'LINK', 'DEFO', 'BehL', 'dtaL'.
    void DeclareParameters() override;
    void DeletingDestructor(uint32_t flags) override;

    // Components -----------------------------------------------------------------------------
    /// The local transform (brought up to date first when it is animated).
    TTransform* GetLocalTransform();
    /// Copies the values into the local transform, without invalidating.
    void AssignLocalTransform(const TTransform& transform);
    TLinkComponent* GetLink();
    TDeformerComponent* GetDeformer();
    TBehaviorList* GetBehaviors();
    TDataComponentList* GetDataComponents();
    /// Takes over the caller's reference (null removes the link).
    void SetLink(TLinkComponent* link);
    /// Takes over the caller's reference (null removes the deformer).
    void SetDeformer(TDeformerComponent* deformer);
    /// Appends, taking over the caller's reference; null deletes the whole list.
    void AddBehavior(TPluginDataComponent* behavior);
    /// The behaviour list (made on first use) becomes equal to `list`: behaviours found in it by
    /// identity are kept and set, the others cloned from it, the rest released. `list` stays the
    /// caller's; an empty list leaves an empty behaviour list, null deletes it. Then the
    /// animation hears whether the transform is key-framed.
    void SetBehaviors(TBehaviorList* list);
    void AddDataComponent(TPluginDataComponent* component);
    /// The data component list (made on first use) becomes equal to `list`, as `SetBehaviors`
    /// does for behaviours; `list` stays the caller's; null deletes the node's list.
    void SetDataComponents(TDataComponentList* list);
    void SetVisible(bool visible);
    bool IsVisible();
    void SetCastsShadows(bool casts);
    bool CastsShadows();
    /// Visible, and so is every group among its ancestors.
    bool IsVisibleInTree();
    /// The 'shLv' mask of views that show the node; -1 for all.
    void SetShown(int32_t mask);
    int32_t GetShown() const { return fShownMask; }
    void SetTransformAnimated(bool animated);
    bool IsTransformAnimated() const { return fTransformAnimated != 0; }
    /// The motion-path-shown flag ('MPSt'). Setting it posts nothing: the caller reports it.
    bool IsMotionPathShown() const { return fMotionPathShown != 0; }
    void SetMotionPathShown(bool shown) { fMotionPathShown = shown ? 1 : 0; }
    /// The motion-path record, made on first use while the motion path is shown; null while it
    /// is not shown and none was made. Kept by the node until it goes.
    TMotionPathRecord* GetMotionPath();
    bool HasBehaviorInterface();
    bool HasPluginBehaviors();
    /// The bitwise or of the behaviours' flags (`kBehaviorNotKeyFramed`, `kBehaviorOwnsTransform`).
    uint32_t GetBehaviorFlags();
    /// Brings the animated transform, link and deformer of the node and its ancestors up to date.
    void RefreshChain();
    /// The node's `ISceneNode` object (not counted for the caller; the node destroys it), made
    /// with the more specific ones on the first call; null without interface makers. The objects
    /// are made once under the node's lock, so render threads may ask for them too.
    IUnknown* GetExtensionInterface();
    /// The in-scene mark is set, or the node is its scene's tree root.
    bool IsInScene();
    TScene* GetScene() const { return fScene; }
    /// The first ancestor that is not open, else the topmost ancestor; null for a root.
    TSceneNode* GetOpenRoot();
    /// `SetScene` on every node of the subtree, unless the node already has that scene.
    void SetSceneInSubtree(TScene* scene);
    /// The parent as a node; null for a root.
    TSceneNode* GetParentNode() const { return static_cast<TSceneNode*>(Parent()); }

    // Client records -------------------------------------------------------------------------
    /// The record of `client` (by its number), made by the client on first request; null for
    /// a null client.
    void* GetClientData(ModuleBase* client);
    /// The client deletes its records on this node and on every node below it.
    void RemoveClientData(ModuleBase* client);
    int32_t GetClientDataCount() const { return fClientData.Count(); }

    // Freedoms -------------------------------------------------------------------------------
    int32_t GetFreedomCount() const;
    /// Entry `i` (1-based); null outside 1..count.
    const TFreedomEntry* GetFreedomEntry(int32_t i) const;
    /// Rebuilds the freedom lists of the node and of its subtree.
    void RebuildFreedoms();
    /// The derivative of the node's global axes and origin (`GetGlobalAxes`) with respect to
    /// freedom `i` (1-based entry of the freedom list); zero outside 1..count (NodePlacement.cpp).
    void EvaluateFreedom(int32_t i, Matrix3& axes, Vector3& origin);

    // Change reports -------------------------------------------------------------------------
    /// 0x80000010, 0x80000012 and 0x80000036 free the cached data of the node and every
    /// ancestor first; then the message is posted with the scene as sender and the node as data.
    void Changed(uint32_t message);
    uint32_t GetNodeId() const { return fNodeId; }
    void CallSetScene(TScene* scene) { SetScene(scene); }
    uint8_t GetCopyFlag() const { return fCopyFlag; }
    void SetCopyFlag(uint8_t flag) { fCopyFlag = flag; }
    /// The keep flag: 1 in new nodes; 0 marks default content that a scene wizard's result may
    /// remove.
    uint8_t GetKeepFlag() const { return fReserved; }
    void SetKeepFlag(uint8_t flag) { fReserved = flag; }
    uint32_t GetChangeFlags() const { return fChangeFlags; }
    void SetChangeFlags(uint32_t flags) { fChangeFlags = flags; }
    /// Copies this node into `target`: animation, transform, link, deformer, flags, behaviour and
    /// data lists (cloned in `mode`), then name and copy flag; nothing when `target` is this.
    /// Subclasses copy their own fields after the base's.
    virtual void CopyFrom(int16_t mode, TSceneNode* target);

    // Placement (NodePlacement.cpp) ----------------------------------------------------------
    /// The transform used for placement: the linked transform.
    TTransform* GetTransform() { return GetLinkedTransform(); }
    /// The local transform modified by the link; kept in the node's linked-transform buffer.
    TTransform* GetLinkedTransform();
    /// Computed under the node lock when not valid. Any thread.
    const AffineMatrix& GetGlobalMatrix();
    const AffineMatrix& GetInverseGlobalMatrix();
    /// The global placement as a transform: rotation, position and uniform scale from the
    /// global matrix with the node's own axis scale divided out; hot point 0.
    void GetGlobalTransform(TTransform& out);
    /// Applies a local transform (refused at times other than 0 when behaviours own it).
    void SetTransform(const TTransform& transform);
    /// Places the node so that its global matrix becomes `global`; mode 1 keeps the rotation.
    void SetGlobalMatrix(const AffineMatrix& global, int32_t mode);
    /// Places the node globally; mode 1, or an unchanged rotation, keeps the local rotation.
    void SetGlobalTransform(const TTransform& transform, int32_t mode);
    void ResetTransform();
    Vector3 GetPosition() { return GetTransform()->GetPosition(); }
    Vector3 GetHotPoint() { return GetTransform()->GetHotPoint(); }
    Matrix3 GetMatrix() { return GetTransform()->GetMatrix(); }
    float GetScale() { return GetTransform()->GetScale(); }
    Vector3 GetAxisScale() { return GetTransform()->GetAxisScale(); }
    void SetPosition(Vector3 position);
    void SetHotPoint(Vector3 hotPoint);
    void SetMatrix(const Matrix3& matrix);
    void SetScale(float scale);
    void SetAxisScale(Vector3 axisScale);
    void AlignToAxes();
    /// Moves the hot point to the centre of the bounding box, keeping the node in place.
    void CenterHotPoint();
    /// Moves the node by a vector given in global space.
    void TranslateGlobal(Vector3 v);
    /// Moves the hot point by a vector given in global space.
    void MoveHotPointGlobal(Vector3 v);
    /// Rotates about `centre` (global) so that `from` turns onto `to`.
    void RotateAboutGlobal(Vector3 centre, Vector3 from, Vector3 to, Vector3 axis, float step);
    Vector3 TransformPoint(Vector3 p) { return GetTransform()->TransformPoint(p); }
    Vector3 TransformVector(Vector3 v) { return GetTransform()->TransformVector(v); }
    /// Scales per axis so that `handle` (local) follows `drag` (global) while `anchor` (local)
    /// stays; at most a factor of 16 per step.
    void ScaleByDrag(Vector3 anchor, Vector3 handle, Vector3 drag);
    /// The same with the uniform scale.
    void ScaleUniformByDrag(Vector3 anchor, Vector3 handle, Vector3 drag);
    /// The axes (columns) and origin of the global transform.
    void GetGlobalAxes(Matrix3& axes, Vector3& origin);
    /// Per axis, by code: 0 minimum, 1 maximum, 2 centre, 3 minimum and maximum (into
    /// `second`), 4 hot point, of the node's box mapped into the reference's frame.
    void GetAlignmentValues(const int32_t codes[3], const TTransform* reference, float values[3],
                            float second[3]);
    /// Takes the link out and keeps the node in place; answers a clone of the removed link
    /// (null when there was none).
    TLinkComponent* RemoveLink();
    /// Attaches a clone of `link` and keeps the node in place.
    void AttachLinkInPlace(TLinkComponent* link);
    /// Empties `copy`, then clones (mode 1, no masters map) this node and each ancestor reached
    /// while the current node has a link into it, the node first.
    void CloneLinkedChain(TLinkChainCopy& copy);
    /// Puts the chain saved in `copy` back, walking from this node up its parents. Link
    /// parameters: while the current node has a link and the copy a clone for it, the clone's
    /// link parameters go into the node's link (copy mode 1, keys included), then the link's
    /// present values go in again (mode 3, each change reported), so the node stays where it is;
    /// its transform is invalidated. Whole nodes: each saved clone is copied into
    /// its node (`CopyFrom`), whose transform and subtree are then invalidated.
    void RestoreLinkedChain(const TLinkChainCopy& copy, ChainRestore what);
    /// The deformation steps in list order (deformers and affine steps), built once under the
    /// chain lock; null when the node has no deformation. Any thread.
    TPointerList* GetDeformationChain();
    /// The instance list of the subtree, built once; every call adds a user, which
    /// `ReleaseInstanceMatrices` takes away. Rebuilding while it has users raises -1. Any thread.
    void GetInstanceMatrices(int32_t& count, TInstanceEntry*& entries);
    void ReleaseInstanceMatrices();
    /// Whether the ray meets the geometry of the subtree (through the node's ray grid).
    bool RayHit(int32_t mode, const RayQuery& ray, RayRange& range, RayHitRecord& hit);
    /// Releases the ray grid and frees the instance entries (before a render).
    void ReleaseCaches();

    TNodeCache& GetCache() { return *fCache; }

    // Old-form placement (while a file is read or written) ----------------------------------
    /// The node's record, or null.
    TLegacyPlacement* GetLegacyPlacement() const { return fLegacyPlacement; }
    /// The record, made with its defaults when the node has none.
    TLegacyPlacement& MakeLegacyPlacement();
    /// Frees the record (nothing when there is none).
    void FreeLegacyPlacement();

    // Token text (NodePersistence.cpp) -------------------------------------------------------
    /// 'nm  ' (unless empty), 'AnTr', 'Cloa', 'Cast', 'tran', 'link', 'xyzS', 'xyzT', 'defo',
    /// 'treb' and 'data' (from version 4 on; versions up to 3 write 'ma  ' and 'hp  ' from the
    /// old-form record instead), 'shLv' (unless -1), 'MPSt', the children in 'so  ', 'Atre'.
    /// Subclasses write their own keys after these.
    void WriteTokens(TStream& stream) override;
    /// The node keys, the older forms of them ('ma  ', 'hp  ', 'XYZs', 'XYZt', 'def2', the old
    /// scaling deformer 'affi' in 'defo') and the children block; other keys go to the base.
    bool ReadToken(OSType key, TStream& stream) override;
    /// The child reader of 'so  ': makes the node the child code names ('gr  ', 'inpr', 'in  ',
    /// 'insc'; the value of any other code is skipped), gives it an old-form record, lets it
    /// read its block and appends it as the last child. A child that fails to read is
    /// destroyed with what it read below it, and the failure passes on.
    void ReadFilteredToken(OSType code, TStream& stream, void* context) override;

protected:
    /// The node's global matrix chain of its ancestors (identity for a root): each ancestor's
    /// linked transform, with scale neutralised for object nodes. With `clearFlags`, each
    /// ancestor's subtree-invalidated flag is cleared.
    AffineMatrix GetParentChain(bool clearFlags);
    /// The inverse of the parent chain: maps global points and directions into the parent's
    /// frame (identity for a root).
    AffineMatrix GetParentFromWorld();
    /// Writes the linked transform into `out` without touching the node's buffer (so that
    /// threads computing different nodes never share a buffer).
    void ComputeLinkedTransform(TTransform& out);
    /// For `CreateExtensionInterface` of subclasses: makes the object of `kind` for `native` into
    /// `slot` and links `inner` (the less specific object, made already) inside it; nothing
    /// without `inner` or when `slot` is filled.
    static void MakeOuterInterface(IUnknown*& slot, NativeWrapperKind kind, void* native, IUnknown* inner);

public:
    /// The cached undeformed bounding box (the node's box with flags 0), made on first use.
    const BBox3& GetUndeformedBoundingBox();

protected:
    TNodeCache* fCache;
    BBox3* fUndeformedBox = nullptr;
    TAnimScale fScalePart;
    uint32_t fNodeId;
    uint8_t fCopyFlag = 0;
    TPointerList fClientData;
    TScene* fScene = nullptr;
    uint8_t fInScene = 0;
    uint8_t fReserved = 1;
    uint8_t fTransformAnimated = 1;
    TTransform* fLocalTransform;
    TDeformerComponent* fDeformer = nullptr;
    TLinkComponent* fLink = nullptr;
    TBehaviorList* fBehaviors = nullptr;
    TDataComponentList* fDataComponents = nullptr;
    TDynamicArray* fFreedoms = nullptr;
    uint8_t fVisible = 1;
    TString255 fName;
    int32_t fShownMask = -1;
    uint8_t fGlobalValid = 0;
    TCriticalSection* fLock = nullptr;
    uint8_t fSubtreeInvalidated = 0;
    AffineMatrix fGlobal;
    AffineMatrix fInverseGlobal;
    TPointerList* fDeformationChain = nullptr;
    uint8_t fChainBuilt = 0;
    TCriticalSection* fChainLock = nullptr;
    TTransform* fLinkedTransform;
    uint8_t fCastsShadows = 1;
    IUnknown* fExtensionInterface = nullptr;
    uint8_t fInterfacesMade = 0;
    uint8_t fMotionPathShown = 0;
    TMotionPathRecord* fMotionPath = nullptr;
    /// Set while `GetLocalTransform` posts its notice (main thread only).
    uint8_t fRefreshingTransform = 0;
    uint32_t fChangeFlags = 0;
    TLegacyPlacement* fLegacyPlacement = nullptr;

private:
    friend class TLegacyConversion;

    void WriteOldFormPlacement(TStream& stream);
    void WriteChildren(TStream& stream);
    void ReadOldFormMatrix(TStream& stream);
    void ReadOldAxisScale(TStream& stream);
    void ReadLinkToken(TStream& stream);
    void ReadDeformerToken(TStream& stream);
    void InstallReadDeformer(TExternalComponent* instance);
    /// An 'in  ' child whose master is a scene becomes a scene instance; answers the node to
    /// insert (the child itself otherwise).
    static TSceneNode* ReplaceBySceneInstance(TSceneNode* child);

    /// Applies `edit` to a copy of the transform and sets the result (`SetTransform`).
    template <class Edit>
    void EditTransform(Edit edit) {
        TTransform changed(*GetTransform());
        edit(changed);
        SetTransform(changed);
    }
    void BuildDeformationChain();
    void FreeDeformationChain();
    void BuildInstanceList();
    void RebuildOwnFreedoms();
    void TellTransformAnimated();
};

/// Indices the node's declarations got from the animation (0 without one), program-wide.
struct TSceneNodeParameters {
    static int16_t visible, castsShadows, transform, link, deformer, behaviors, dataComponents;
};

static_assert(sizeof(TFreedomEntry) == 3 * sizeof(void*), "index, link and node, pointer-aligned");
static_assert(sizeof(TInstanceEntry) == sizeof(void*) + 48, "an interface pointer and a matrix");
