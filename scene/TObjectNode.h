// scene/TObjectNode.h - object nodes: the nodes that place a master in the scene (primitive and
// scene instances, cameras, lights), their per-client prepared records and the filters used to
// walk them.
//
// An object node keeps its master (and sits in the master's instance list while it does), the
// prepared copy of the master's geometry that its deformation asks for (made once under the
// geometry lock; render threads call `GetDeformedMaster`), component records keyed by value,
// a URL, the reflection and refraction features, and one prepared record per client: small
// images of the node's shading channels that the preparation queue renders in the background.
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/TString.h"
#include "scene/TBoundedNode.h"
#include "scene/TPrimitive.h"

class TMaster;
class TMasterMap;
class TObjectNode;
class TShadingElement;
class TPluginDataComponent;
class TPrimitive;
class TScene;
class TStoredImage;

/// States of a prepared record (`TNodeRecord::state`).
enum : int16_t {
    kRecordNew = 0,
    kRecordQueued = 1,
    kRecordReady = 2,
    kRecordNotApplicable = 3,
    kRecordCancelled = 4,
};

/// One client's request for small images of a node's shading channels, and the result. The
/// fields from `node` to `background` are the request a client passes (copied as a whole).
struct TNodeRecord {
    TObjectNode* node = nullptr;
    int32_t clientIndex = 0;
    float vMinimum = 0, uMinimum = 0, vMaximum = 0, uMaximum = 0;
    uint8_t explicitRange = 0;
    int16_t width = 0, height = 0;
    /// Bits 0-7: the channels asked for.
    uint32_t channelMask = 0;
    uint32_t reserved = 0;
    uint8_t exactSize = 0;
    uint8_t failed = 0;
    int16_t state = kRecordNew;
    /// The eight image slots below.
    TStoredImage** channels = nullptr;
    uint8_t background = 0;
    /// The result: one image per channel, or null.
    TStoredImage* images[8] = {};
};

/// Renders the record's channel images (run by the preparation queue); state 2 when done.
/// Raises -1 when the record is cancelled meanwhile.
void PrepareNodeRecord(TNodeRecord& record);

/// The side of a prepared image for `size` at texture quality `quality` (0 a quarter, 1 half,
/// 2 full): a power of two from 2 to 128, the nearer one with ties going up.
int32_t TextureSizeForQuality(int32_t size, int32_t quality);

/// Object-node subtypes (`TObjectNode::GetSubtype`).
constexpr int32_t kPrimitiveInstanceSubtype = 1;
constexpr int32_t kSceneInstanceSubtype = 2;
constexpr int32_t kCameraSubtype = 3;
constexpr int32_t kLightSubtype = 4;

/// Whether `node` is an object node of the light or camera subtype; false for null.
bool IsLightOrCamera(TSceneNode* node);

/// The value a component record is keyed by besides its 4CC: twelve floats, compared exactly.
struct TComponentRecordValue {
    float values[12] = {};
    friend bool operator==(const TComponentRecordValue&, const TComponentRecordValue&) = default;
};

class TObjectNode : public TBoundedNode {
public:
    /// Copy flag 1; no master, not prepared, no records.
    TObjectNode();
    /// Leaves the master's instance list, takes its records out of the preparation queue and
    /// deletes them, releases the component records' components and the features.
    ~TObjectNode() override;

    // Tree item and node ---------------------------------------------------------------------
    /// With a list: appends the master when no node uses it any more (use count 0) and it is not
    /// listed yet; then deletes the node.
    void Dispose(TPointerList* masters) override;
    /// `CopyFrom` (1, target, no map, sharing the master).
    void CopyFrom(TSceneNode* target) override;
    using TBoundedNode::CopyFrom;
    int32_t GetKind() override { return kObjectNodeKind; }
    /// The master's answers; 0 without a master.
    int32_t GetIconId() override;
    OSType GetEditorKind() override;
    bool IsOpen() override { return true; }
    bool IsClosedUnit() override { return true; }
    /// The master's answer while at most one node uses it; false otherwise.
    bool CanEditInPlace() override;
    /// The deformed master's box when the node has a deformation chain, else the master's box;
    /// an empty box without a master.
    void GetBoundingBox(BBox3& box, int32_t flags) override;
    /// The node's own name, or the master's when the node has none.
    void GetName(TString& name) override;
    /// The base behaviour, then the deformed master is forgotten.
    void InvalidateTransform() override;
    /// The master's element with `flag`, or when the master has one user and the node no
    /// element; otherwise the node's.
    void* GetShading(bool flag) override;
    using TBoundedNode::GetShading;
    /// Refreshes the group ancestors' shading when the shading below is stale; then the shading
    /// context answers when one is set.
    void ApplyShadingContext(void* request) override;
    /// The master's element fills the summary first, then the bounded node's behaviour.
    void ComputeShadingSummary(TShadingSummary& summary) override;
    /// The base behaviour; a node without master but with a recorded master name takes the
    /// scene's master of that name; the master is told the scene.
    void SetScene(TScene* scene) override;
    /// The node's `ISceneNode` object, then the `IObjectNode` object over it.
    void CreateExtensionInterface() override;
    /// The node's `IObjectNode` object (not counted for the caller), made with the node's other
    /// interface objects on the first request; null without interface makers.
    IUnknown* GetExtensionInterface();

    // Token face -----------------------------------------------------------------------------
    /// 'ob  ' (master name into the legacy placement), 'ur  ', 'uK  ', 'fleF', 'fraF'; others to
    /// the bounded node.
    bool ReadToken(OSType key, TStream& stream) override;
    /// The bounded node's keys, then 'ob  ' with a master, 'ur  ' and 'uK  ' with a URL, 'fleF'
    /// and 'fraF' when present.
    void WriteTokens(TStream& stream) override;
    /// 'in  ' (primitive and scene instances answer their own).
    OSType GetTokenKey() override { return 'in  '; }

    // Object-node operations, in their slot order ----------------------------------------------
    /// Passed to the node's painted shapes, else to the master's shading element.
    virtual void ApplyShadingOperation(void* a, void* b);
    /// Deletes the record of client `index`: false when there is none; raises -1 below 0.
    virtual bool RemoveRecord(int32_t index);
    /// Runs the record of `request.clientIndex` (made when missing) and hands out its images,
    /// each with one reference; eight nulls for a negative index.
    virtual void GetRecord(TNodeRecord& request, TStoredImage* images[8]);
    /// Calls `function` with every facet of the node's geometry; nothing in the base.
    virtual void ForEachFacet(FacetFunction function, void* userData, float level);
    /// A message from the node's master: 4 invalidates the subtree. Answers the code.
    virtual int32_t Message(int32_t code);
    /// 1 primitive instance, 2 scene instance, 3 camera, 4 light.
    virtual int32_t GetSubtype() = 0;
    /// Whether the geometry needs a prepared copy even without deformation; false.
    virtual bool NeedsPreparedCopy();
    /// Abstract: raises -3.
    virtual bool HasMasterShading();
    /// Makes the deformed master; nothing in the base.
    virtual void PrepareGeometry();

    // Master ---------------------------------------------------------------------------------
    /// Leaves the old master's instance list and joins the new one's (raising -1 when already
    /// there); the deformed master is forgotten. An element whose mapping kind is unset takes
    /// the master's element's kind, or 3 when the master has no element.
    void SetMaster(TMaster* master);
    TMaster* GetMaster() const { return fMaster; }
    /// The master when it is a primitive, else null.
    TPrimitive* GetPrimitiveMaster() const { return fPrimitiveMaster; }
    /// Prepares the geometry once (under the geometry lock) and answers the deformed master, or
    /// the master when there is none. Any thread.
    TMaster* GetDeformedMaster();
    /// The deformed master as it stands, or the master; nothing is prepared.
    TMaster* GetCurrentGeometry() const { return fDeformedMaster ? fDeformedMaster : fMaster; }
    bool IsGeometryPrepared() const;

    // Component records ----------------------------------------------------------------------
    /// The component of the first record with `key` and an equal value, with a reference added;
    /// null when none.
    IUnknown* FindComponentRecord(OSType key, const TComponentRecordValue& value);
    /// Stores `component` (a reference added) under `key` and `value`, replacing (and releasing)
    /// the one stored there; null frees the record.
    void SetComponentRecord(OSType key, const TComponentRecordValue& value, IUnknown* component);
    /// Frees every record with `key`, releasing its component.
    void RemoveComponentRecords(OSType key);

    // Prepared records -----------------------------------------------------------------------
    /// Posts 0x80000051; with `requeue`, takes the node's records out of the preparation queue
    /// and, for index -1 (or below), recomputes every record with notice.
    void InvalidateRecords(int32_t index, bool requeue);
    /// The record of client `index`, or null.
    TNodeRecord* GetRecordAt(int32_t index) const;
    /// The number of client entries (empty ones included).
    int32_t GetRecordCount() const { return fRecords.Count(); }

    // URL and features -----------------------------------------------------------------------
    /// The URL; empty when none.
    void GetURL(TString& url) const;
    /// An empty text removes the URL.
    void SetURL(const TString& url);
    int16_t GetURLKind() const { return fURLKind; }
    void SetURLKind(int16_t kind) { fURLKind = kind; }
    TPluginDataComponent* GetReflectionFeature();
    TPluginDataComponent* GetRefractionFeature();
    /// The node keeps its own reference to `feature` (null removes it); the old one is released.
    void SetReflectionFeature(TPluginDataComponent* feature);
    void SetRefractionFeature(TPluginDataComponent* feature);

    // Copying --------------------------------------------------------------------------------
    /// Copies the node into `target`: the bounded node's copy, clones of the features, the URL;
    /// with `withMaster` the master too (its copy from `masters`, made and recorded the first
    /// time, when a map is given).
    void CopyFrom(int16_t mode, TSceneNode* target, TMasterMap* masters, bool withMaster);

    /// The index of the node in its scene's list of object nodes (kept by the scene).
    int32_t GetObjectIndex() const { return fObjectIndex; }
    void SetObjectIndex(int32_t index) { fObjectIndex = index; }

    /// Whether records taken out of the queue by `InvalidateRecords` are put back (program-wide;
    /// set for the duration of an invalidation with requeue).
    static bool IsRequeueing();

protected:
    /// Clears the deformed master and the prepared flag (the copy belongs to the master's cache).
    void ForgetDeformedMaster();
    /// Replaces a feature slot declared at `index`.
    void ReplaceFeature(TPluginDataComponent*& slot, TPluginDataComponent* feature, int16_t index);

    TMaster* fDeformedMaster = nullptr;
    uint8_t fPrepared = 0;
    TCriticalSection* fGeometryLock = nullptr;
    int32_t fObjectIndex = 0;
    TPointerList fRecords;
    TDynamicArray fComponentRecords;
    TPluginDataComponent* fReflection = nullptr;
    TPluginDataComponent* fRefraction = nullptr;
    TMaster* fMaster = nullptr;
    /// `fMaster` when it is a primitive: shading asks for its UV spaces at every shaded point.
    TPrimitive* fPrimitiveMaster = nullptr;
    IUnknown* fObjectInterface = nullptr;
    THeapString* fURL = nullptr;
    int16_t fURLKind = 0;

private:
    void RunRecord(TNodeRecord& record, TNodeRecord& request, TStoredImage* images[8]);
    void RecomputeRecord(TNodeRecord& record, bool notice);
    void DeleteRecords();
};

/// Indices the features got from the animation (0 without one), program-wide.
struct TObjectNodeParameters {
    static int16_t reflection, refraction;
};

/// An instance of a primitive master ('inpr').
class TPrimitiveInstance final : public TObjectNode {
public:
    /// A shading element and the preferred features.
    TPrimitiveInstance();
    /// Drops this node's deformed copy from the master's cache first.
    ~TPrimitiveInstance() override;

    OSType GetTokenKey() override { return 'inpr'; }
    TTreeItem* Clone(int32_t mode, TMasterMap* masters) override;
    using TObjectNode::Clone;
    /// The deformed master is forgotten, then the object node's behaviour.
    int32_t Message(int32_t code) override;
    /// The bounded node's box; a recomputed box is told to the shading element.
    const BBox3& GetCachedBoundingBox(bool force) override;
    int32_t GetSubtype() override { return kPrimitiveInstanceSubtype; }
    /// The master's answer (false without a master).
    bool NeedsPreparedCopy() override;
    bool HasMasterShading() override;
    /// Without deformation or the master's need, the master is used as is; otherwise the
    /// master's deformed-copy cache gives this node's copy. Raises -1 without a master.
    void PrepareGeometry() override;
    /// The deformed master's facets, their UV values replaced by the painted mapping's when it
    /// gives them.
    void ForEachFacet(FacetFunction function, void* userData, float level) override;
    /// With a painted mapping, the bounded node's behaviour; otherwise the deformed master finds
    /// the UV point: `point` in global space, `frame` the local point, the normal and the normal
    /// in global space.
    bool LocateSurfacePoint(const TSurfaceRequest& request, Vector3& point, Vector3 frame[3]) override;
    /// The deformed master's first facet hit along the segment (raises -1 when the master
    /// cannot be prepared); the normal blended from the facet's vertex normals.
    bool IntersectSurface(Vector3 outer, Vector3 inner, Vector3& point, Vector3& normal) override;
    /// The element's record with a painted mapping, else the master's UV space `index`
    /// (`UVSpaceRecord`).
    void GetUVSpace(int32_t index, void* out) override;
    /// 1 with a painted mapping, else the master's count.
    int32_t GetUVSpaceCount() override;
    /// The bounded node's declarations, then 'fleF' and 'fraF'.
    void DeclareParameters() override;
    void DeletingDestructor(uint32_t flags) override;

private:
    bool HasPaintedMapping() const;
};

/// A new, empty primitive instance.
TPrimitiveInstance* NewPrimitiveInstance();

/// An instance of a whole scene used as a master ('insc').
class TSceneInstance final : public TObjectNode {
public:
    TSceneInstance() = default;

    OSType GetTokenKey() override { return 'insc'; }
    TTreeItem* Clone(int32_t mode, TMasterMap* masters) override;
    using TObjectNode::Clone;
    bool CanEditInPlace() override { return false; }
    bool HasOwnGeometry() override { return false; }
    bool CanScaleAxes() override { return false; }
    /// The instanced scene's tree first, then the object node's behaviour.
    void InvalidateTransform() override;
    /// The object node's behaviour; then the instanced scene's tree belongs to that scene again.
    void SetScene(TScene* scene) override;
    int32_t GetSubtype() override { return kSceneInstanceSubtype; }
    bool HasMasterShading() override { return false; }
    void DeletingDestructor(uint32_t flags) override;

    /// The scene this node instances (its master), or null.
    TScene* GetInstancedScene() const;
    /// `SetMaster` with the scene.
    void SetInstancedScene(TScene* scene);
    /// Hands the instanced scene's tree to the caller (who puts it in place of the instance),
    /// placed by this instance; the master is cleared and released. Null without a master.
    TSceneNode* ConvertToTree();
};

// Filters for tree walks (`TTreeIterator::ItemTest`) -----------------------------------------

/// Kind 1.
bool IsGroupNode(TTreeItem* item);
/// An object node shown in some view ('shLv' not 0), visible with every group ancestor, and
/// neither a camera nor a light.
bool IsVisibleObjectNode(TTreeItem* item);
/// The same conditions, a light.
bool IsVisibleLightNode(TTreeItem* item);
/// The same conditions, a camera.
bool IsVisibleCameraNode(TTreeItem* item);
/// The same conditions, a camera or a light other than the scene's default camera.
bool IsVisibleLightOrCamera(TTreeItem* item);
/// The same conditions, a scene instance.
bool IsVisibleSceneInstance(TTreeItem* item);
