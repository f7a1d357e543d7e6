// scene/TObjectNode.cpp - object nodes, primitive and scene instances, prepared records and the
// object-node filters.
#include "scene/TObjectNode.h"

#include "components/TExternalComponent.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/Threads.h"
#include "foundation/TokenText.h"
#include "interfaces/NativeWrappers.h"
#include "interfaces/RayHit.h"
#include "scene/ChangeQueue.h"
#include "scene/FeatureComponents.h"
#include "scene/ParameterName.h"
#include "scene/TDeformedPrimitive.h"
#include "scene/TDeformerChain.h"
#include "scene/TLegacyPlacement.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TPreparationQueue.h"
#include "scene/TScene.h"
#include "scene/TShadingElement.h"
#include "scene/ViewPreferenceValues.h"

#include <atomic>
#include <cstdint>
#include <cstring>

// Both indices are shared by the whole program and stay 0 until
// `TPrimitiveInstance::DeclareParameters` stores what `DeclareSubComponent` returns. The feature
// setters, `ReadToken` and `CopyFrom` pass them to `ReplaceSubComponent`, so a change in how they
// are assigned reaches all of those paths.
int16_t TObjectNodeParameters::reflection = 0;
int16_t TObjectNodeParameters::refraction = 0;

namespace {

/// One component record: key (0 = free), value, component (one reference held).
struct ObjectComponentRecord {
    OSType key;
    TComponentRecordValue value;
    IUnknown* component;
};

// Copies the record out of the list's raw bytes. A change to the copy reaches the list through
// `StoreComponentRecord`, and the copy holds no reference of its own.
ObjectComponentRecord LoadComponentRecord(const TDynamicArray& records, int32_t i) {
    ObjectComponentRecord record;
    std::memcpy(&record, records.Get(i), sizeof record);
    return record;
}

void StoreComponentRecord(TDynamicArray& records, int32_t i, const ObjectComponentRecord& record) {
    records.At(i, &record);
}

// The acquire load pairs with the release store in `StorePreparedFlag`: a thread that reads 1 here
// also sees the `fDeformedMaster` written before the flag was set. The `const_cast` is needed
// because `std::atomic_ref` is made on a non-const byte; nothing is written.
uint8_t LoadPreparedFlag(const uint8_t& flag) {
    return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(flag)).load(std::memory_order_acquire);
}

void StorePreparedFlag(uint8_t& flag, uint8_t value) {
    std::atomic_ref<uint8_t>(flag).store(value, std::memory_order_release);
}

// Raised by `InvalidateRecords` while it takes a node's records out of the queue and queues them
// again; other code reads it through `TObjectNode::IsRequeueing`.
bool gRequeueRecords = false;

/// Sets the program-wide requeue flag for its lifetime; the old value comes back also on failure.
class RequeueScope {
public:
    explicit RequeueScope(bool on) : fSaved(gRequeueRecords) { gRequeueRecords = on; }
    ~RequeueScope() { gRequeueRecords = fSaved; }
    RequeueScope(const RequeueScope&) = delete;
    RequeueScope& operator=(const RequeueScope&) = delete;

private:
    bool fSaved;
};

/// Copies the request part of `from` (node to background) into `to`; the record keeps pointing
/// at its own image slots and at its own node and client index.
void CopyRecordRequest(TNodeRecord& to, const TNodeRecord& from) {
    TObjectNode* node = to.node;
    const int32_t client = to.clientIndex;
    to.vMinimum = from.vMinimum;
    to.uMinimum = from.uMinimum;
    to.vMaximum = from.vMaximum;
    to.uMaximum = from.uMaximum;
    to.explicitRange = from.explicitRange;
    to.width = from.width;
    to.height = from.height;
    to.channelMask = from.channelMask;
    to.reserved = from.reserved;
    to.exactSize = from.exactSize;
    to.failed = from.failed;
    // The state is taken from the request as well, so it says nothing about this record's own
    // progress. Both calls in `RunRecord` therefore go on to `RecomputeRecord`, which sets the
    // state anew.
    to.state = from.state;
    to.background = from.background;
    to.node = node;
    to.clientIndex = client;
    to.channels = to.images;
}

void ReleaseRecordImages(TNodeRecord& record) {
    // FIXME: the images are stored images of the rendering module, which hold one reference
    // each; until that module is built no image is made, so the slots are only cleared.
    for (TStoredImage*& image : record.images) image = nullptr;
}

/// The texture-quality preference ('3DAc'): 0, 1 or 2.
int32_t PreparedTextureQuality() {
    return GetPreparedTextureQuality();
}

// The kind is checked before any cast to `TObjectNode`, but the cast to `TSceneNode` is unchecked:
// the item must be null or a scene node.
bool IsObjectNodeItem(TTreeItem* item) {
    return item && static_cast<TSceneNode*>(item)->GetKind() == kObjectNodeKind;
}

/// The subtype of a visible object node, or 0 when the item is not one.
int32_t VisibleObjectSubtype(TTreeItem* item) {
    if (!IsObjectNodeItem(item)) return 0;
    auto* node = static_cast<TObjectNode*>(item);
    if (node->GetShown() == 0 || !node->IsVisibleInTree()) return 0;
    return node->GetSubtype();
}

} // namespace

// TextureSizeForQuality ------------------------------------------------------------------------

int32_t TextureSizeForQuality(int32_t size, int32_t quality) {
    // Works in 64 bits so that negating the smallest 32-bit size cannot overflow. Quality 1 halves
    // the size and quality 0 quarters it before rounding, so 128 gives 64 and 32.
    int64_t a = size;
    if (quality == 1) a /= 2;
    if (quality == 0) a /= 4;
    if (a < 0) a = -a;
    if (a >= 128) return 128;
    if (a <= 2) return 2;
    int64_t upper = 4;
    while (upper < a) upper *= 2;
    const int64_t lower = upper / 2;
    // Takes the lower power of two only when the size lies less than about a third of the way up
    // to the next one. For 80 the neighbours are 64 and 128: 16 is less than 48 / 2, so the result
    // is 64. For 100, 36 is not less than 28 / 2, so it is 128. An exact power such as 32 stays as
    // it is, because 16 is not less than 0.
    return static_cast<int32_t>(a - lower < (upper - a) / 2 ? lower : upper);
}

// Construction ---------------------------------------------------------------------------------

TObjectNode::TObjectNode() : fComponentRecords(sizeof(ObjectComponentRecord)) {
    SetCopyFlag(1);
    fGeometryLock = NewCriticalSection();
}

// The queue lets go of the node before `DeleteRecords` frees the records it may point to. Deformed
// copies are not given back here: `~TPrimitiveInstance` has done that already, while `fMaster` was
// still set.
TObjectNode::~TObjectNode() {
    if (fMaster) fMaster->RemoveInstance(this);
    GetPreparationQueue().RemoveNode(this);
    DeleteRecords();
    for (int32_t i = 1; i <= fComponentRecords.Count(); ++i) {
        const ObjectComponentRecord record = LoadComponentRecord(fComponentRecords, i);
        if (record.component) record.component->Release();
    }
    delete fURL;
    DisposeCriticalSection(fGeometryLock);
    DeleteNativeWrapper(fObjectInterface);
    if (fReflection) fReflection->Release();
    if (fRefraction) fRefraction->Release();
}

// Leaves the queue alone, so the node's work must have been taken out of it first. Empty slots are
// normal: `RemoveRecord` leaves them, and `GetRecord` makes them when it lengthens the list.
void TObjectNode::DeleteRecords() {
    for (int32_t i = 1; i <= fRecords.Count(); ++i) {
        auto* record = static_cast<TNodeRecord*>(fRecords.At(i));
        if (!record) continue;
        ReleaseRecordImages(*record);
        delete record;
    }
    fRecords.RemoveAll();
}

// Collects the master in `masters` if its use count is 0 and it is not there yet (`IndexOf` gives
// 0 for an absent item). This has to come before the destructor call, after which `fMaster` can no
// longer be read.
void TObjectNode::Dispose(TPointerList* masters) {
    if (masters && fMaster && masters->IndexOf(fMaster) == 0 && fMaster->GetUseCount() == 0)
        masters->Append(fMaster);
    DeletingDestructor(1);
}

// Node answers ---------------------------------------------------------------------------------

void TObjectNode::CopyFrom(TSceneNode* target) {
    CopyFrom(1, target, nullptr, true);
}

int32_t TObjectNode::GetIconId() {
    return fMaster ? fMaster->GetIconId() : 0;
}

OSType TObjectNode::GetEditorKind() {
    return fMaster ? fMaster->GetEditorKind() : 0;
}

bool TObjectNode::CanEditInPlace() {
    return fMaster && fMaster->GetUseCount() <= 1 && fMaster->CanEdit();
}

void TObjectNode::GetBoundingBox(BBox3& box, int32_t) {
    box.SetEmpty();
    if (!fMaster) return;
    // Geometry is prepared here only when the node has a deformation chain; otherwise the master's
    // own box is used and `GetDeformedMaster` is not called.
    TMaster* geometry = GetDeformationChain() ? GetDeformedMaster() : fMaster;
    geometry->GetBoundingBox(box);
}

void TObjectNode::GetName(TString& name) {
    TBoundedNode::GetName(name);
    if (name.GetByteLength() == 0 && fMaster) fMaster->GetName(name);
}

void TObjectNode::InvalidateTransform() {
    TBoundedNode::InvalidateTransform();
    // Marks the geometry as unprepared, so the next `GetDeformedMaster` runs `PrepareGeometry`
    // again.
    ForgetDeformedMaster();
}

void* TObjectNode::GetShading(bool flag) {
    TAnimatableComponent* own = TBoundedNode::GetShading();
    // The master's shading is answered on request (`flag`), or when this node has none of its own
    // and the master has exactly one instance. With two instances and no `flag`, a node without
    // shading answers null, so that a change meant for one node does not reach the other through
    // the shared master.
    if (fMaster && (flag || (fMaster->GetInstances().Count() == 1 && !own))) {
        TShadingElement* masterShading = fMaster->GetShading();
        return masterShading ? static_cast<TAnimatableComponent*>(masterShading) : nullptr;
    }
    return own;
}

namespace {

/// The master's UV space `index` of the object node `context`.
bool LookUpOwnUVSpace(void* context, int32_t index, UVSpaceRecord& out) {
    TPrimitive* primitive = static_cast<TObjectNode*>(context)->GetPrimitiveMaster();
    if (!primitive || index < 0 || index >= primitive->GetNbrUVSpace()) return false;
    primitive->GetUVSpace(index, out);
    return true;
}

} // namespace

void TObjectNode::ApplyShadingContext(void* request) {
    // The results of `GetShading` are dropped: the groups above are asked for the sake of what the
    // call brings up to date, before this node's own shading is applied.
    if (fShadingBelowStale)
        for (TSceneNode* ancestor = GetParentNode(); ancestor; ancestor = ancestor->GetParentNode())
            if (ancestor->GetKind() == kGroupNodeKind) static_cast<TBoundedNode*>(ancestor)->GetShading();
    if (fShadingContext) {
        fShadingContext->ApplyShadingContext(request);
        return;
    }
    // NOTE: the shading record is not cached: its layout is the shading engine's.
    TShadingElement* masterShading = fMaster ? fMaster->GetShading() : nullptr;
    TShadingElement* element = fShadingElement ? fShadingElement : masterShading;
    if (!element) return;
    // Called for its side effect: in a `TPrimitiveInstance` a stale box is recomputed and handed
    // to the shading element as its object bounds, which must happen before the point is shaded.
    GetCachedBoundingBox(false);
    element->ShadeSurfacePoint(request, masterShading, GetShadingSummary(), &LookUpOwnUVSpace, this);
}

void TObjectNode::ComputeShadingSummary(TShadingSummary& summary) {
    // NOTE: the summary's flags keep their defaults here (flag 0, cacheable, set): the 255 that
    // an object node's summary starts from is its channel flags byte, which the shading element
    // reads once painted shapes are built.
    if (fMaster)
        if (TShadingElement* masterShading = fMaster->GetShading()) masterShading->CollectNeeds(summary);
    TBoundedNode::ComputeShadingSummary(summary);
}

void TObjectNode::SetScene(TScene* scene) {
    TBoundedNode::SetScene(scene);
    if (!scene) return;
    // A file names the master in its 'ob  ' token, which `ReadToken` can only keep as a name. The
    // name is looked up here, once a scene is known, and a master that is already set wins over
    // it. If the scene has no such master the node stays without one.
    if (!fMaster && fLegacyPlacement)
        if (TMaster* master = scene->FindMaster(fLegacyPlacement->masterName)) SetMaster(master);
    if (fMaster) fMaster->SetScene(scene);
}

void TObjectNode::CreateExtensionInterface() {
    TBoundedNode::CreateExtensionInterface();
    MakeOuterInterface(fObjectInterface, NativeWrapperKind::ObjectNode, static_cast<TObjectNode*>(this),
                       fExtensionInterface);
}

// The base call's result is dropped in favour of this class's own wrapper, which
// `CreateExtensionInterface` puts into `fObjectInterface`.
IUnknown* TObjectNode::GetExtensionInterface() {
    TSceneNode::GetExtensionInterface();
    return fObjectInterface;
}

// Token face -----------------------------------------------------------------------------------

bool TObjectNode::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'ob  ':
        MakeLegacyPlacement().masterName = ReadStringToken(stream);
        return true;
    case 'ur  ': {
        THeapString url;
        ReadLongStringToken(stream, url);
        SetURL(url);
        return true;
    }
    case 'uK  ':
        fURLKind = static_cast<int16_t>(ReadIntToken(stream));
        return true;
    case 'fleF':
    case 'fraF': {
        TExternalComponent* first = ReadFirstComponent(stream, key);
        auto* feature = dynamic_cast<TPluginDataComponent*>(first);
        // The slot takes over the reference that came with the component, so there is no `AddRef`.
        // A component of another type is released here, and the slot then becomes null, which also
        // drops a feature set by the constructor.
        if (first && !feature) first->Release();
        TPluginDataComponent*& slot = key == 'fleF' ? fReflection : fRefraction;
        const int16_t index =
            key == 'fleF' ? TObjectNodeParameters::reflection : TObjectNodeParameters::refraction;
        if (slot) slot->Release();
        slot = feature;
        ReplaceSubComponent(feature, index);
        return true;
    }
    default:
        return TBoundedNode::ReadToken(key, stream);
    }
}

void TObjectNode::WriteTokens(TStream& stream) {
    TBoundedNode::WriteTokens(stream);
    if (fMaster) {
        TString255 name;
        fMaster->GetName(name);
        // The master is written by name only, and `SetScene` finds it again by that name after
        // reading.
        WriteStringToken(stream, 'ob  ', name);
    }
    // The URL kind is written only beside a URL; `SetURL` keeps an empty URL as null, so such a
    // node writes neither token.
    if (fURL) {
        WriteStringToken(stream, 'ur  ', *fURL);
        WriteIntToken(stream, 'uK  ', fURLKind);
    }
    if (fReflection) WriteComponentAsList(stream, 'fleF', fReflection);
    if (fRefraction) WriteComponentAsList(stream, 'fraF', fRefraction);
}

// Object-node operations -----------------------------------------------------------------------

void TObjectNode::ApplyShadingOperation(void*, void*) {
    // FIXME: passed to the node's painted shapes (or else the master's shading element) once 3D
    // paint is built; the shading element has no operations yet.
}

// `index` counts from 0 while the list counts from 1. A negative index raises -1; an index past
// the end or an empty slot answers false.
bool TObjectNode::RemoveRecord(int32_t index) {
    if (index < 0) Failure(-1);
    if (index >= fRecords.Count()) return false;
    auto* record = static_cast<TNodeRecord*>(fRecords.At(index + 1));
    if (!record) return false;
    // The queue must not keep a record that is deleted: the node's work leaves it, and the
    // node's other records that this cancels are queued again.
    const bool queued = record->state == kRecordQueued || GetPreparationQueue().GetCurrentRecord() == record;
    if (queued) GetPreparationQueue().RemoveNode(this);
    ReleaseRecordImages(*record);
    delete record;
    // The slot is emptied, not taken out of the list: each record's `clientIndex` is its position
    // less one, and closing the gap would shift all later records.
    fRecords.SetAt(index + 1, nullptr);
    if (queued)
        for (int32_t i = 1; i <= fRecords.Count(); ++i) {
            auto* other = static_cast<TNodeRecord*>(fRecords.At(i));
            if (other && other->state == kRecordCancelled) RecomputeRecord(*other, false);
        }
    return true;
}

TNodeRecord* TObjectNode::GetRecordAt(int32_t index) const {
    return index < 0 || index >= fRecords.Count() ? nullptr
                                                  : static_cast<TNodeRecord*>(fRecords.At(index + 1));
}

// Finds or makes the record for the request's client index and lets `RunRecord` answer it. The
// eight image pointers are null on return unless the record is ready.
void TObjectNode::GetRecord(TNodeRecord& request, TStoredImage* images[8]) {
    for (int i = 0; i < 8; ++i) images[i] = nullptr;
    const int32_t index = request.clientIndex;
    // The largest index would need a list longer than a list can count.
    if (index < 0 || index == INT32_MAX) return;
    auto* record = static_cast<TNodeRecord*>(fRecords.At(index + 1));
    if (!record) {
        if (fRecords.Count() == 0) {
            int32_t spaces = 0;
            if (auto* primitive = dynamic_cast<TPrimitive*>(GetDeformedMaster()))
                spaces = primitive->GetNbrUVSpace();
            if (spaces == 0) spaces = 1;
            // The first request makes room for all UV spaces at once, or for more if the index
            // asks for it. With 3 spaces, index 0 gives a list of 3 slots; with 2 spaces, index 4
            // gives 5. A master that is no primitive counts as one space.
            fRecords.PutAt(spaces > index + 1 ? spaces : index + 1, nullptr);
        } else if (fRecords.Count() < index + 1) {
            fRecords.PutAt(index + 1, nullptr);
        }
        record = new TNodeRecord;
        record->node = this;
        record->clientIndex = index;
        record->channels = record->images;
        fRecords.SetAt(index + 1, record);
    }
    RunRecord(*record, request, images);
}

void TObjectNode::RunRecord(TNodeRecord& record, TNodeRecord& request, TStoredImage* images[8]) {
    // A client that cannot wait gets its record prepared now; the record then serves as the
    // background record for later requests.
    if (record.state != kRecordReady && !request.background) {
        // The copied request has `background` 0, and the record must keep that through
        // `RecomputeRecord`, since `PrepareNodeRecord` yields only for background records. It is
        // set to 1 afterwards.
        CopyRecordRequest(record, request);
        for (int i = 0; i < 8; ++i) images[i] = nullptr;
        RecomputeRecord(record, false);
        record.background = 1;
    }
    switch (record.state) {
    // The work is still pending, so the images stay null and the caller has to ask again later.
    case kRecordQueued:
    case kRecordCancelled:
        break;
    case kRecordReady:
        // FIXME: each image handed out gets a reference once stored images exist.
        for (int i = 0; i < 8; ++i) images[i] = record.images[i];
        // The request gets the size that was really prepared, because `PrepareNodeRecord` may have
        // rounded or limited the one asked for.
        request.width = record.width;
        request.height = record.height;
        break;
    default:
        // New records come here, and so do those found not applicable, so each later request tests
        // the channels against the current shading again.
        CopyRecordRequest(record, request);
        record.state = kRecordNew;
        RecomputeRecord(record, true);
        break;
    }
}

void TObjectNode::RecomputeRecord(TNodeRecord& record, bool notice) {
    ReleaseRecordImages(record);
    // Forces `GetShadingSummary` to compute the summary anew; a cached one could judge the record
    // by shading that has since changed.
    fSummaryValid = 0;
    const TShadingSummary& summary = GetShadingSummary();
    // One shared bit between the two masks is enough to reject the record: 6 and 4 share a bit, 6
    // and 1 do not. A rejected record is not queued, and with `notice` the node reports it as
    // finished, so that a waiting client is not left waiting.
    if (summary.channelMask & record.channelMask) {
        record.state = kRecordNotApplicable;
        if (notice) Changed(ChangeMessage::kPreparedRecordFinished);
        return;
    }
    // Set before `Enqueue`, so that a state written while the record is being queued or prepared
    // is not overwritten afterwards.
    record.state = kRecordQueued;
    GetPreparationQueue().Enqueue(&record);
}

void TObjectNode::ForEachFacet(FacetFunction, void*, float) {}

// Code 4 invalidates the subtree; the code is handed back unchanged in either case.
int32_t TObjectNode::Message(int32_t code) {
    if (code == 4) InvalidateSubtree();
    return code;
}

bool TObjectNode::NeedsPreparedCopy() {
    return false;
}

// Raises -3 here; `TPrimitiveInstance` gives the real answer.
bool TObjectNode::HasMasterShading() {
    Failure(-3);
    return false;
}

void TObjectNode::PrepareGeometry() {}

// Master ---------------------------------------------------------------------------------------

void TObjectNode::SetMaster(TMaster* master) {
    if (fMaster) {
        fMaster->RemoveInstance(this);
        // The node's deformed copy stays with the old master's cache otherwise, and that master
        // could never be destroyed.
        if (fPrimitiveMaster) fPrimitiveMaster->ReleaseDeformedCopies(this);
    }
    fMaster = nullptr;
    fPrimitiveMaster = nullptr;
    // `fDeformedMaster` belongs to the old master's geometry and must not outlive the change, even
    // when the new master is null.
    ForgetDeformedMaster();
    if (!master) return;
    master->AddInstance(this);
    fMaster = master;
    fPrimitiveMaster = dynamic_cast<TPrimitive*>(master);
    TShadingElement* shading = GetShadingElement();
    // A mapping kind of -1 is replaced as soon as a master is known: by the kind of the master's
    // shading, or by 3 when the master has none. Any other kind is kept.
    if (shading && shading->GetMappingKind() == -1) {
        TShadingElement* masterShading = master->GetShading();
        shading->SetMappingKind(masterShading ? masterShading->GetMappingKind() : 3);
    }
}

// The flag is tested once without the lock and again under it, so that of several threads arriving
// together one prepares and the rest wait for its result. The result is the deformed copy, or the
// plain master when `PrepareGeometry` made none.
TMaster* TObjectNode::GetDeformedMaster() {
    if (!LoadPreparedFlag(fPrepared)) {
        TCondLock lock(fGeometryLock);
        if (!lock.LockAndTestByte(&fPrepared)) {
            PrepareGeometry();
            // Must follow `PrepareGeometry`, which clears the flag itself through
            // `ForgetDeformedMaster`. If the preparation fails, this line is not reached, the flag
            // stays 0 and the next call tries again.
            StorePreparedFlag(fPrepared, 1);
        }
    }
    return fDeformedMaster ? fDeformedMaster : fMaster;
}

bool TObjectNode::IsGeometryPrepared() const {
    return LoadPreparedFlag(fPrepared) != 0;
}

void TObjectNode::ForgetDeformedMaster() {
    fDeformedMaster = nullptr;
    StorePreparedFlag(fPrepared, 0);
}

// Component records ----------------------------------------------------------------------------

IUnknown* TObjectNode::FindComponentRecord(OSType key, const TComponentRecordValue& value) {
    for (int32_t i = 1; i <= fComponentRecords.Count(); ++i) {
        const ObjectComponentRecord record = LoadComponentRecord(fComponentRecords, i);
        if (record.key == key && record.value == value) {
            // The caller receives a reference of its own and has to release it.
            if (record.component) record.component->AddRef();
            return record.component;
        }
    }
    return nullptr;
}

// Sets, replaces or (with a null component) frees the record for a key and value. The new
// reference is taken first, so that setting the component already held does not destroy it when
// the old reference is released.
void TObjectNode::SetComponentRecord(OSType key, const TComponentRecordValue& value, IUnknown* component) {
    if (component) component->AddRef();
    int32_t freeIndex = 0;
    for (int32_t i = 1; i <= fComponentRecords.Count(); ++i) {
        ObjectComponentRecord record = LoadComponentRecord(fComponentRecords, i);
        if (record.key == key && record.value == value) {
            IUnknown* old = record.component;
            record.component = component;
            if (!component) record.key = 0;
            StoreComponentRecord(fComponentRecords, i, record);
            // Released only after the list holds the new state: the release may destroy the
            // component, and code run by that must not find it in the list any more.
            if (old) old->Release();
            return;
        }
        // Only remembered here, since a matching record may still follow. With keys A, 0, B,
        // setting B changes record 3, while setting a new key C fills record 2.
        if (record.key == 0 && freeIndex == 0) freeIndex = i;
    }
    if (!component) return;
    const ObjectComponentRecord record{key, value, component};
    if (freeIndex)
        StoreComponentRecord(fComponentRecords, freeIndex, record);
    else
        fComponentRecords.InsertAt(fComponentRecords.Count() + 1, &record);
}

// Frees the records of `key` whatever their value. The slots stay in the list with key 0, so the
// positions hold during the loop and `SetComponentRecord` can reuse them.
void TObjectNode::RemoveComponentRecords(OSType key) {
    for (int32_t i = 1; i <= fComponentRecords.Count(); ++i) {
        ObjectComponentRecord record = LoadComponentRecord(fComponentRecords, i);
        if (record.key != key) continue;
        IUnknown* old = record.component;
        record.key = 0;
        record.component = nullptr;
        StoreComponentRecord(fComponentRecords, i, record);
        if (old) old->Release();
    }
}

// Prepared records -----------------------------------------------------------------------------

bool TObjectNode::IsRequeueing() {
    return gRequeueRecords;
}

// Without `requeue` this only sends the notice. Otherwise the node's work is taken out of the
// queue first, and for index -1 (or anything below it) each record held is then judged and queued
// afresh.
void TObjectNode::InvalidateRecords(int32_t index, bool requeue) {
    Changed(ChangeMessage::kPreparedRecordsInvalidated);
    if (!requeue) return;
    RequeueScope scope(requeue);
    GetPreparationQueue().RemoveNode(this);
    if (index < -1) index = -1;
    if (index != -1) return;
    for (int32_t i = 1; i <= fRecords.Count(); ++i)
        if (auto* record = static_cast<TNodeRecord*>(fRecords.At(i))) RecomputeRecord(*record, true);
}

void PrepareNodeRecord(TNodeRecord& record) {
    for (TStoredImage*& image : record.images) image = nullptr;
    // Size.
    if (record.exactSize) {
        // An exact size is kept as requested and only a zero side is filled in; no rounding and no
        // quality limit applies to it.
        if (record.width == 0) record.width = 128;
        if (record.height == 0) record.height = 128;
    } else {
        const int32_t limit = TextureSizeForQuality(128, PreparedTextureQuality());
        auto fit = [limit](int16_t side) {
            // Rounds with quality 2, which does not shrink the side again, as the quality is
            // already in `limit`. At quality 1 the limit is 64: a side of 40 becomes 32, 50
            // becomes 64, and 0 or 100 becomes 64.
            return static_cast<int16_t>(side < 1 || side > limit ? limit : TextureSizeForQuality(side, 2));
        };
        record.width = fit(record.width);
        record.height = fit(record.height);
    }
    // Sampling range: the record's UV space unless it gives its own.
    TObjectNode* node = record.node;
    if (node && !record.explicitRange) {
        UVSpaceRecord space;
        node->GetUVSpace(record.clientIndex, &space);
        record.uMinimum = space.minimum.x;
        record.vMinimum = space.minimum.y;
        record.uMaximum = space.maximum.x;
        record.vMaximum = space.maximum.y;
    }
    // FIXME: one stored image per channel of the mask, and the samples shaded into them, once
    // the rendering module's stored images and the shading records exist. The column walk below
    // already yields and honours cancellation as the finished preparation will.
    for (int16_t column = 0; column < record.width; ++column) {
        if (!record.background) continue;
        CoYieldBackground(0);
        // While this preparation yields, other code may cancel the record. Raising here leaves the
        // state at cancelled; going on would mark the record ready below.
        if (record.state == kRecordCancelled) Failure(-1);
    }
    record.state = kRecordReady;
}

// URL and features -----------------------------------------------------------------------------

void TObjectNode::GetURL(TString& url) const {
    if (fURL)
        url.Assign(*fURL);
    else
        url.Assign(EmptyString);
}

void TObjectNode::SetURL(const TString& url) {
    delete fURL;
    fURL = nullptr;
    if (url.GetByteLength() > 0) fURL = new THeapString(url);
}

// Refreshed animation invalidates the shading before the feature is handed out. The pointer is
// returned without an added reference.
TPluginDataComponent* TObjectNode::GetReflectionFeature() {
    if (fReflection && RefreshesFromAnimation(TObjectNodeParameters::reflection)) InvalidateShading();
    return fReflection;
}

TPluginDataComponent* TObjectNode::GetRefractionFeature() {
    if (fRefraction && RefreshesFromAnimation(TObjectNodeParameters::refraction)) InvalidateShading();
    return fRefraction;
}

// Takes its own reference to `feature`, so the caller keeps its own. The old feature is released
// last, after the slot and the sub-component entry have both moved on to the new one.
void TObjectNode::ReplaceFeature(TPluginDataComponent*& slot, TPluginDataComponent* feature, int16_t index) {
    if (slot == feature) return;
    if (feature) feature->AddRef();
    TPluginDataComponent* old = slot;
    slot = feature;
    ReplaceSubComponent(feature, index);
    if (old) old->Release();
}

void TObjectNode::SetReflectionFeature(TPluginDataComponent* feature) {
    ReplaceFeature(fReflection, feature, TObjectNodeParameters::reflection);
}

void TObjectNode::SetRefractionFeature(TPluginDataComponent* feature) {
    ReplaceFeature(fRefraction, feature, TObjectNodeParameters::refraction);
}

// Copying --------------------------------------------------------------------------------------

void TObjectNode::CopyFrom(int16_t mode, TSceneNode* target, TMasterMap* masters, bool withMaster) {
    // Copying onto itself would release the features while they are being cloned.
    if (target == this) return;
    TBoundedNode::CopyFrom(mode, target);
    auto* object = dynamic_cast<TObjectNode*>(target);
    if (!object) return;
    auto copyFeature = [mode, object](TPluginDataComponent*& slot, TPluginDataComponent* source,
                                      int16_t index) {
        if (slot) slot->Release();
        // The clone's first reference becomes the slot's, so none is added here.
        slot = source ? source->CloneWithMode(mode) : nullptr;
        object->ReplaceSubComponent(slot, index);
    };
    copyFeature(object->fReflection, fReflection, TObjectNodeParameters::reflection);
    copyFeature(object->fRefraction, fRefraction, TObjectNodeParameters::refraction);
    if (withMaster) {
        TMaster* master = fMaster;
        if (master && masters) {
            // The map lets nodes that share a master go on sharing one after the copy. The first
            // node with master M clones it and records the pair; the second finds that clone and
            // uses it. Without a map the original master is shared, and without `withMaster` the
            // target keeps the one it has.
            TMaster* copy = masters->Find(master);
            if (!copy) {
                copy = master->Clone(mode);
                masters->Add(master, copy);
            }
            master = copy;
        }
        object->SetMaster(master);
    }
    TString255 url;
    GetURL(url);
    object->SetURL(url);
    object->fURLKind = fURLKind;
}

// TPrimitiveInstance ---------------------------------------------------------------------------

TPrimitiveInstance::TPrimitiveInstance() {
    fShadingElement = NewShadingElement();
    for (OSType family : {OSType('fleF'), OSType('fraF')}) {
        TPluginDataComponent* feature = NewPreferredFeature(family);
        if (!feature) continue;
        if (family == 'fleF')
            SetReflectionFeature(feature);
        else
            SetRefractionFeature(feature);
        // The setter has taken its own reference, so the one from `NewPreferredFeature` is given
        // back.
        feature->Release();
    }
}

TPrimitiveInstance::~TPrimitiveInstance() {
    // Has to happen in this destructor: the base destructor, which runs next, detaches the node
    // from its master.
    if (auto* primitive = dynamic_cast<TPrimitive*>(fMaster)) primitive->ReleaseDeformedCopies(this);
}

TTreeItem* TPrimitiveInstance::Clone(int32_t mode, TMasterMap* masters) {
    auto* copy = new TPrimitiveInstance;
    CopyFrom(static_cast<int16_t>(mode), copy, masters, true);
    return copy;
}

int32_t TPrimitiveInstance::Message(int32_t code) {
    ForgetDeformedMaster();
    return TObjectNode::Message(code);
}

const BBox3& TPrimitiveInstance::GetCachedBoundingBox(bool force) {
    // Read before the base call, which brings the box up to date and may clear the flag. Without a
    // recomputation the shading element keeps the bounds it was given earlier.
    const bool recompute = fBoxStale || force;
    const BBox3& box = TBoundedNode::GetCachedBoundingBox(force);
    if (!recompute || !fShadingElement) return box;
    if (!fShadingElement->UsesMappingMatrix()) {
        fShadingElement->SetObjectBounds(box);
        return box;
    }
    // The mapping wants the object's extent in its own frame: every facet vertex taken through
    // the mapping matrix.
    struct Extent {
        Matrix3 matrix;
        BBox3 box;
    } extent;
    fShadingElement->GetMappingMatrix(extent.matrix);
    if (auto* primitive = dynamic_cast<TPrimitive*>(GetDeformedMaster())) {
        primitive->ForEachFacet(
            [](const FacetRecord& facet, void* data) {
                auto* e = static_cast<Extent*>(data);
                for (const auto& vertex : facet.vertex) e->box.AddPoint(e->matrix.Transform(vertex.position));
            },
            &extent, 0);
    }
    fShadingElement->SetObjectBounds(extent.box);
    return box;
}

bool TPrimitiveInstance::NeedsPreparedCopy() {
    // NOTE: the primitive's flag is the answer to whether its instances need a prepared copy.
    auto* primitive = dynamic_cast<TPrimitive*>(fMaster);
    return primitive && primitive->GetPrimitiveFlag();
}

bool TPrimitiveInstance::HasMasterShading() {
    return fMaster && fMaster->HasOwnShading();
}

// Runs under the geometry lock when called from `GetDeformedMaster`. With no chain and no need for
// a copy it leaves `fDeformedMaster` null, so the plain master is used. If a copy is needed but
// the master is not a primitive, it raises -1.
void TPrimitiveInstance::PrepareGeometry() {
    TPointerList* chain = GetDeformationChain();
    if (!chain && !NeedsPreparedCopy()) return;
    ForgetDeformedMaster();
    auto* primitive = dynamic_cast<TPrimitive*>(fMaster);
    if (!primitive) Failure(-1);
    fDeformedMaster = FindOrMakeDeformedCopy(primitive, new TDeformerChain(chain), this);
}

namespace {

struct InstanceFacetWalk {
    TPrimitiveInstance* node;
    FacetFunction function;
    void* userData;
};

// Works on a copy, as the primitive's facet is constant. The mapped coordinates are used only if
// all three corners have them; if one fails, the facet keeps its own three, so that the two kinds
// are not mixed in one triangle.
void PassInstanceFacet(const FacetRecord& facet, void* data) {
    auto* walk = static_cast<InstanceFacetWalk*>(data);
    FacetRecord mapped = facet;
    Vector2 uv[3];
    bool painted = true;
    for (int i = 0; i < 3 && painted; ++i)
        painted = walk->node->ComputeMappingUVAt(facet.vertex[i].position, uv[i]);
    if (painted)
        for (int i = 0; i < 3; ++i) mapped.vertex[i].uv = uv[i];
    walk->function(mapped, walk->userData);
}

} // namespace

void TPrimitiveInstance::ForEachFacet(FacetFunction function, void* userData, float level) {
    auto* primitive = dynamic_cast<TPrimitive*>(GetDeformedMaster());
    if (!primitive) return;
    // The walk lives on the stack, so the callback data is valid only during this call.
    InstanceFacetWalk walk{this, function, userData};
    primitive->ForEachFacet(&PassInstanceFacet, &walk, level);
}

// True for any mapping kind but 0. The node then has a single UV space given by the mapping, and
// the primitive's own UV spaces are not used.
bool TPrimitiveInstance::HasPaintedMapping() const {
    TShadingElement* shading = GetShadingElement();
    return shading && shading->GetMappingKind() != 0;
}

bool TPrimitiveInstance::LocateSurfacePoint(const TSurfaceRequest& request, Vector3& point,
                                            Vector3 frame[3]) {
    // With a mapping the base class finds the point. Otherwise the primitive turns the UV position
    // into a local point and normal, and false is returned where it has none.
    if (HasPaintedMapping()) return TBoundedNode::LocateSurfacePoint(request, point, frame);
    auto* primitive = dynamic_cast<TPrimitive*>(GetDeformedMaster());
    if (!primitive) return false;
    Vector3 local, normal;
    if (!primitive->UV2XYZ(request.uv, request.uvSpace, local, &normal)) return false;
    point = GetGlobalMatrix().TransformPoint(local);
    if (frame) {
        frame[0] = local;
        frame[1] = normal;
        // Normals go through the transposed inverse matrix to stay perpendicular to the surface
        // under uneven scaling. With x doubled, normal (1, 1, 0) becomes (0.5, 1, 0), which is
        // still perpendicular to the scaled edge (2, -1, 0). The length is not restored here.
        frame[2] = GetInverseGlobalMatrix().TransformTransposed(normal);
    }
    return true;
}

bool TPrimitiveInstance::IntersectSurface(Vector3 outer, Vector3 inner, Vector3& point, Vector3& normal) {
    auto* primitive = dynamic_cast<TPrimitive*>(GetDeformedMaster());
    if (!primitive) return false;
    RayQuery ray;
    ray.origin = outer;
    ray.direction = SubtractVector3(inner, outer);
    RayRange range;
    // The direction is the whole way from `outer` to `inner`, so a range up to 1 ends the search
    // at `inner`. From (0, 0, 10) to (0, 0, 0), a hit at 0.25 gives (0, 0, 7.5). No matrix is
    // applied: both points must be in the primitive's own frame.
    range.maximum = 1;
    RayHitRecord hit;
    if (!primitive->RayHit(ray, range, hit)) return false;
    point = AddVector3(outer, ray.direction.Scaled(hit.t));
    normal = {};
    // Blends the corner normals by the hit's weights. The sum is not brought to length 1.
    for (int i = 0; i < 3; ++i) normal = AddVector3(normal, hit.facet.vertex[i].normal.Scaled(hit.weight[i]));
    return true;
}

// `out` must point to a `UVSpaceRecord`. It is left as the caller set it when there is no mapping
// and the master is not a primitive.
void TPrimitiveInstance::GetUVSpace(int32_t index, void* out) {
    if (HasPaintedMapping()) {
        // Lets the shading element receive current object bounds before the base class asks the
        // mapping for its space.
        GetCachedBoundingBox(false);
        TBoundedNode::GetUVSpace(index, out);
        return;
    }
    if (auto* primitive = dynamic_cast<TPrimitive*>(fMaster))
        primitive->GetUVSpace(index, *static_cast<UVSpaceRecord*>(out));
}

int32_t TPrimitiveInstance::GetUVSpaceCount() {
    if (HasPaintedMapping()) return 1;
    auto* primitive = dynamic_cast<TPrimitive*>(fMaster);
    return primitive ? primitive->GetNbrUVSpace() : 0;
}

void TPrimitiveInstance::DeclareParameters() {
    TBoundedNode::DeclareParameters();
    TObjectNodeParameters::reflection = DeclareSubComponent(fReflection, ParameterName(61), 'fleF');
    TObjectNodeParameters::refraction = DeclareSubComponent(fRefraction, ParameterName(62), 'fraF');
}

// Bit 0 chooses between destroying and freeing the object, and running the destructor alone, which
// leaves the memory to the caller.
void TPrimitiveInstance::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TPrimitiveInstance();
}

TPrimitiveInstance* NewPrimitiveInstance() {
    return new TPrimitiveInstance;
}

// TSceneInstance -------------------------------------------------------------------------------

TTreeItem* TSceneInstance::Clone(int32_t mode, TMasterMap* masters) {
    auto* copy = new TSceneInstance;
    CopyFrom(static_cast<int16_t>(mode), copy, masters, true);
    return copy;
}

// `IsSceneMaster` is what permits the unchecked cast; any other master answers null.
TScene* TSceneInstance::GetInstancedScene() const {
    return fMaster && fMaster->IsSceneMaster() ? static_cast<TScene*>(fMaster) : nullptr;
}

void TSceneInstance::SetInstancedScene(TScene* scene) {
    SetMaster(scene);
}

// The instanced tree is a separate tree that the node's own invalidation does not walk, so its
// root is invalidated here as well.
void TSceneInstance::InvalidateTransform() {
    if (TScene* scene = GetInstancedScene())
        if (TSceneNode* root = scene->GetTreeRoot()) root->InvalidateTransform();
    TObjectNode::InvalidateTransform();
}

void TSceneInstance::SetScene(TScene* scene) {
    TObjectNode::SetScene(scene);
    TScene* instanced = GetInstancedScene();
    if (!instanced) return;
    if (TSceneNode* root = instanced->GetTreeRoot()) {
        root->SetSceneInSubtree(nullptr);
        // The nodes of the instanced tree belong to the instanced scene, not to the `scene` this
        // node was placed in.
        root->SetSceneInSubtree(instanced);
    }
}

TSceneNode* TSceneInstance::ConvertToTree() {
    TScene* instanced = GetInstancedScene();
    if (!instanced) return nullptr;
    TLiveUpdateSuspension noLiveUpdates;
    // Detaches this node first, so that the instance count tested below covers only the other
    // users. From here on the scene is reached through `instanced`, as `fMaster` is null.
    SetMaster(nullptr);
    TSceneNode* tree = instanced->TakeTree();
    // Only a master no node uses any more leaves its scene's list.
    if (TScene* owner = instanced->GetScene()) owner->RemoveMaster(instanced);
    if (tree) {
        tree->SetSceneInSubtree(nullptr);
        TTransform placed;
        // Folds the instance's placement into the root's local transform, so that the tree can
        // stand where the instance showed it. The tree is returned unattached and belongs to no
        // scene until the caller inserts it; it may be null.
        GetLinkedTransform()->Concat(placed, *tree->GetLocalTransform());
        tree->AssignLocalTransform(placed);
        tree->InvalidateTransform();
    }
    // Released only when no other instance still uses it, so that no node is left holding a
    // destroyed scene.
    if (instanced->GetInstances().Count() == 0) instanced->Release();
    return tree;
}

void TSceneInstance::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TSceneInstance();
}

// Filters --------------------------------------------------------------------------------------

bool IsGroupNode(TTreeItem* item) {
    return item && static_cast<TSceneNode*>(item)->GetKind() == kGroupNodeKind;
}

// Accepts visible object nodes of any subtype except cameras and lights, so scene instances pass
// too. Subtype 0 stands for an item that is hidden or not an object node.
bool IsVisibleObjectNode(TTreeItem* item) {
    const int32_t subtype = VisibleObjectSubtype(item);
    return subtype != 0 && subtype != kCameraSubtype && subtype != kLightSubtype;
}

bool IsVisibleLightNode(TTreeItem* item) {
    return VisibleObjectSubtype(item) == kLightSubtype;
}

bool IsVisibleCameraNode(TTreeItem* item) {
    return VisibleObjectSubtype(item) == kCameraSubtype;
}

bool IsVisibleLightOrCamera(TTreeItem* item) {
    const int32_t subtype = VisibleObjectSubtype(item);
    if (subtype != kCameraSubtype && subtype != kLightSubtype) return false;
    TScene* scene = static_cast<TObjectNode*>(item)->GetScene();
    // The scene's default camera is left out. A light or camera that is in no scene is accepted.
    return !scene || scene->GetDefaultCamera() != item;
}

bool IsVisibleSceneInstance(TTreeItem* item) {
    return VisibleObjectSubtype(item) == kSceneInstanceSubtype;
}

// Unlike the filters above, this one ignores visibility. Null and nodes that are not object nodes
// count as subtype 0.
bool IsLightOrCamera(TSceneNode* node) {
    auto* object = dynamic_cast<TObjectNode*>(node);
    const int32_t subtype = object ? object->GetSubtype() : 0;
    return subtype == kLightSubtype || subtype == kCameraSubtype;
}
