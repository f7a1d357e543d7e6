// scene/TPrimitive.cpp - the primitive base: detail levels, the facet cache, boxes, ray hits
// and the UV mapping.
#include "scene/TPrimitive.h"

#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "foundation/Threads.h"
#include "interfaces/NativeWrappers.h"
#include "scene/DetailLevels.h"
#include "scene/TFacetIterator.h"
#include "scene/TObjectNode.h"
#include "scene/TTriangleGrid.h"

#include <atomic>

namespace {

/// Releases a facet set on every exit path.
class FacetSetHolder {
public:
    // Takes over one reference that the caller already owns, such as the one `GetFacets` returns;
    // it adds none itself. Copying is barred because two holders would release the same reference
    // twice.
    explicit FacetSetHolder(TFacetSet* set) : fSet(set) {}
    ~FacetSetHolder() {
        if (fSet) fSet->Release();
    }
    FacetSetHolder(const FacetSetHolder&) = delete;
    FacetSetHolder& operator=(const FacetSetHolder&) = delete;
    TFacetSet* operator->() const { return fSet; }
    TFacetSet* Get() const { return fSet; }

private:
    TFacetSet* fSet;
};

/// Frees a mesh record unless it was handed on.
class PrimitiveMeshHolder {
public:
    ~PrimitiveMeshHolder() { FreeMeshRecord(mesh); }
    MeshRecord mesh;
};

// The sign gives the turn from a to b, and the size is twice the area of the triangle they span.
float PrimitiveUVCross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

/// The UV test of one facet: inside (edges included) with the interpolated position and normal.
bool PrimitiveFacetContainsUV(const FacetRecord& facet, Vector2 p, int32_t space, Vector3& position,
                              Vector3* normal) {
    if (facet.uvSpace != space) return false;
    const Vector2 uv0 = facet.vertex[0].uv;
    const Vector2 a{facet.vertex[1].uv.x - uv0.x, facet.vertex[1].uv.y - uv0.y};
    const Vector2 b{facet.vertex[2].uv.x - uv0.x, facet.vertex[2].uv.y - uv0.y};
    const Vector2 s{p.x - uv0.x, p.y - uv0.y};
    const float d = PrimitiveUVCross(a, b);
    // A facet whose UV corners lie on one line has no area in UV space, and the weights below
    // would divide by zero.
    if (d == 0) return false;
    // The weights are ratios of areas, so the facet's winding cancels out. With corners (0,0),
    // (1,0), (0,1) and p = (0.25, 0.5): d = 1, w1 = 0.25, w2 = 0.5 and w0 = 0.25, so p is inside.
    const float w1 = PrimitiveUVCross(s, b) / d;
    const float w2 = PrimitiveUVCross(a, s) / d;
    const float w0 = 1 - w1 - w2;
    // Written as a negated test so that a weight that is not a number also counts as outside.
    if (!(w0 >= 0 && w1 >= 0 && w2 >= 0)) return false;
    auto blend = [&](Vector3 FacetVertex::*field) {
        const Vector3 p0 = facet.vertex[0].*field, p1 = facet.vertex[1].*field, p2 = facet.vertex[2].*field;
        return Vector3{w0 * p0.x + w1 * p1.x + w2 * p2.x, w0 * p0.y + w1 * p1.y + w2 * p2.y,
                       w0 * p0.z + w1 * p1.z + w2 * p2.z};
    };
    position = blend(&FacetVertex::position);
    // The blend is not brought back to unit length: between corner normals that differ it comes
    // out shorter than they are.
    if (normal) *normal = blend(&FacetVertex::normal);
    return true;
}

/// A facet remembered by one thread for the primitive cache whose UV facet key it holds (0: none).
struct RememberedUVFacet {
    uint64_t key = 0;
    FacetRecord facet;
};

/// Each thread remembers its last UV facet for a few primitives at once, by key: render workers
/// mapping points on one primitive never share a remembered facet, and a thread that alternates
/// between primitives keeps one facet for each while their keys fall in different places.
constexpr uint64_t kRememberedUVFacets = 16;
thread_local RememberedUVFacet tRememberedUVFacets[kRememberedUVFacets];

// Starts at 1 because key 0 marks an empty slot.
std::atomic<uint64_t> gNextUVFacetKey{1};

uint64_t NewUVFacetKey() {
    // Only uniqueness matters here; no other data is published through the counter, so relaxed
    // order is enough.
    return gNextUVFacetKey.fetch_add(1, std::memory_order_relaxed);
}

RememberedUVFacet& RememberedUVFacetFor(uint64_t key) {
    // Keys 3 and 19 both fall in slot 3, so callers must compare the stored key before they use
    // the facet.
    return tRememberedUVFacets[key % kRememberedUVFacets];
}

TFacetSet*& PrimitiveFacetSetSlot(TPointerList& sets, int32_t level) {
    // Levels count from 1, the array from 0. The reference points into the list's own storage and
    // is good only while the list is not changed.
    return reinterpret_cast<TFacetSet**>(sets.Data())[level - 1];
}

} // namespace

// TFacetSet ----------------------------------------------------------------------------------

TFacetSet::~TFacetSet() {
    FreeMeshRecord(fMesh);
}

int32_t TFacetSet::Query() {
    return 0;
}

int32_t TFacetSet::AddRef() {
    return AtomicIncrement(&fRefCount);
}

int32_t TFacetSet::Release() {
    // The count is kept in a local because the object is gone after the delete, yet the value is
    // still returned.
    const int32_t count = AtomicDecrement(&fRefCount);
    if (count == 0) {
        delete this;
    } else if (count < 0) {
        DebugFailure(-1);
    }
    return count;
}

void TFacetSet::GetMesh(MeshRecord& mesh) {
    mesh = fMesh;
}

float TFacetSet::GetTolerance() {
    return fTolerance;
}

TPrimitiveRayAccelerator* MakePrimitiveRayAccelerator(TPrimitive* primitive) {
    return new TTriangleGrid(primitive);
}

// TFacetCache --------------------------------------------------------------------------------

TFacetCache::TFacetCache()
    : buildLock(NewCriticalSection()), levelTableLock(NewCriticalSection()), boxLock(NewCriticalSection()),
      uvFacetKey(NewUVFacetKey()), rayLock(NewCriticalSection()) {}

TFacetCache::~TFacetCache() {
    // Gives back the cache's own reference only; a set still held by a caller lives on. A null
    // entry is a level that was never tessellated.
    for (int32_t i = 1; i <= facetSets.Count(); ++i)
        if (auto* set = static_cast<TFacetSet*>(facetSets.At(i))) set->Release();
    delete rayAccelerator;
    DisposeCriticalSection(buildLock);
    DisposeCriticalSection(levelTableLock);
    DisposeCriticalSection(boxLock);
    DisposeCriticalSection(rayLock);
}

// TPrimitive ---------------------------------------------------------------------------------

TPrimitive::TPrimitive() : fCache(new TFacetCache) {}

TPrimitive::~TPrimitive() {
    delete fCache;
    // The master's own object goes with the master.
    DeleteNativeWrapper(fKindInterface);
    DeleteNativeWrapper(fRendererInterface);
}

void TPrimitive::DeletingDestructor(uint32_t flags) {
    // Deformed copies are reached through plain pointers in this list, so the primitive must not
    // be deleted while some are still registered.
    if (fDeformedCopies.Count() > 0) Failure(-1);
    TMaster::DeletingDestructor(flags);
}

TObjectNode* TPrimitive::MakeInstance() {
    TPrimitiveInstance* instance = NewPrimitiveInstance();
    TMaster* copy = nullptr;
    TFailureFrame frame;
    try {
        // The new node gets a clone as its master, not this primitive.
        copy = Clone(0);
        instance->SetMaster(copy);
        frame.Remove();
    } catch (const TFailure& failure) { // no half-made node or copy is left
        instance->Dispose(nullptr);
        if (copy) copy->Release();
        Failure(failure.Number(), failure.Message());
    }
    return instance;
}

bool TPrimitive::ReadToken(OSType key, TStream& stream) {
    if (key != 'fidl') return TMaster::ReadToken(key, stream);
    // The base tolerance divides by the fidelity: a stored value that is not above 0 (or not a
    // number) is taken as the fidelity of a new primitive.
    const float fidelity = ReadFloatToken(stream);
    fFidelity = fidelity > 0 ? fidelity : 1;
    return true;
}

void TPrimitive::WriteTokens(TStream& stream) {
    TMaster::WriteTokens(stream);
    WriteFloatToken(stream, 'fidl', fFidelity);
}

void TPrimitive::GetBoundingBox(BBox3& box) {
    // The acquire load pairs with the release store in `ComputeBox`, so a thread that sees the
    // flag set also sees the finished box. Otherwise the flag is tested again under the lock, and
    // a thread that had to wait does not compute the box a second time.
    if (!__atomic_load_n(&fCache->boxValid, __ATOMIC_ACQUIRE)) {
        TCondLock lock(fCache->boxLock);
        if (!lock.LockAndTestLong(&fCache->boxValid)) ComputeBox();
    }
    box = fCache->box;
}

void TPrimitive::ComputeBox() {
    // The box comes from the facets, whose tolerance comes from the box: a primitive that
    // overrides neither would recurse without end.
    if (fCache->boxInProgress) Failure(-1);
    fCache->boxInProgress = 1;
    TFailureFrame frame;
    try {
        BBox3 box;
        float t0 = 0;
        GetTessellationLevel(t0);
        // Eight times the base tolerance asks for a coarse set, which is enough for a box.
        // `PointOnFacets` asks for the same tolerance, so both can use one cached set.
        FacetSetHolder set(GetFacets(8 * t0));
        MeshVertexIterator vertices(set->Mesh());
        while (const FacetVertex* v = vertices.Next()) box.AddPoint(v->position);
        fCache->box = box;
        fCache->boxInProgress = 0;
        // Must come after the box is stored: readers copy the box without the lock as soon as they
        // see this flag.
        __atomic_store_n(&fCache->boxValid, 1, __ATOMIC_RELEASE);
        frame.Remove();
    } catch (const TFailure& failure) { // nothing is cached; the next call tries again
        // Left set, the flag would make every later call raise -1 instead of trying again.
        fCache->boxInProgress = 0;
        Failure(failure.Number(), failure.Message());
    }
}

bool TPrimitive::HasBoxInterface() {
    return false;
}

void TPrimitive::SetBox(const BBox3&) {}

void TPrimitive::GetBox(BBox3& box) {
    box.SetEmpty();
}

// Leaves the output untouched; callers should ask `HasBoxInterface` first.
void TPrimitive::MapSegment(Vector3, Vector3, Vector3&) {}

void TPrimitive::DropFacets() {
    // The call recurses, so copies of copies drop their facets too. All of this happens before the
    // primitive clears its own cache.
    for (int32_t i = 1; i <= fDeformedCopies.Count(); ++i)
        static_cast<TPrimitive*>(fDeformedCopies.At(i))->DropFacets();
    SendToInstances(0);
    ClearFacetCache();
}

// Takes none of the cache's locks, so no other thread may be building or looking up facets
// meanwhile. Sets that callers still hold survive through their own references.
void TPrimitive::ClearFacetCache() {
    TFacetCache& cache = *fCache;
    for (int32_t i = 1; i <= cache.facetSets.Count(); ++i)
        if (auto* set = static_cast<TFacetSet*>(cache.facetSets.At(i))) set->Release();
    cache.facetSets.RemoveAll();
    cache.levelTolerances.RemoveAll();
    __atomic_store_n(&cache.levelTableBuilt, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&cache.boxValid, 0, __ATOMIC_RELEASE);
    // A fresh key makes the facets remembered by all threads stale at once, without reaching into
    // their thread-local slots.
    __atomic_store_n(&cache.uvFacetKey, NewUVFacetKey(), __ATOMIC_RELAXED);
    // The accelerator is reset rather than deleted, so the pointer `RayHit` loads without a lock
    // stays valid.
    if (cache.rayAccelerator) cache.rayAccelerator->Reset();
}

bool TPrimitive::RayHit(const RayQuery& ray, RayRange& range, RayHitRecord& hit) {
    TFacetCache& cache = *fCache;
    if (!__atomic_load_n(&cache.rayAccelerator, __ATOMIC_ACQUIRE)) {
        TLockGuard lock(cache.rayLock);
        // Second look under the lock: another thread may have made the accelerator while this one
        // waited.
        if (!cache.rayAccelerator)
            __atomic_store_n(&cache.rayAccelerator, MakePrimitiveRayAccelerator(this), __ATOMIC_RELEASE);
    }
    TPrimitiveRayAccelerator* accelerator = __atomic_load_n(&cache.rayAccelerator, __ATOMIC_ACQUIRE);
    return accelerator && accelerator->Intersect(ray, range, hit);
}

void TPrimitive::GetUVSpace(int32_t, UVSpaceRecord& space) {
    space.minimum = {0, 0};
    space.maximum = {1, 1};
}

int32_t TPrimitive::GetNbrUVSpace() {
    return 0;
}

bool TPrimitive::UV2XYZ(Vector2 uv, int32_t space, Vector3& position, Vector3* normal) {
    return PointOnFacets(uv, space, position, normal);
}

bool TPrimitive::PointOnFacets(Vector2 uv, int32_t space, Vector3& position, Vector3* normal) {
    // Read once for the whole call. If the cache is cleared during the search, the facet found is
    // stored under the old key and will not match later.
    const uint64_t key = __atomic_load_n(&fCache->uvFacetKey, __ATOMIC_RELAXED);
    RememberedUVFacet& remembered = RememberedUVFacetFor(key);
    if (remembered.key == key) {
        if (PrimitiveFacetContainsUV(remembered.facet, uv, space, position, normal)) return true;
        // Emptied before the search, so that `GetLastUVFacet` does not report an old facet when no
        // facet contains the point.
        remembered.key = 0;
    }
    float t0 = 0;
    GetTessellationLevel(t0);
    FacetSetHolder set(GetFacets(8 * t0));
    TFacetIterator facets(set->Mesh());
    while (facets.Next()) {
        // The first match wins where facets overlap in UV space.
        if (PrimitiveFacetContainsUV(facets.Facet(), uv, space, position, normal)) {
            remembered.facet = facets.Facet();
            remembered.key = key;
            return true;
        }
    }
    return false;
}

bool TPrimitive::GetLastUVFacet(FacetRecord& facet) const {
    const uint64_t key = __atomic_load_n(&fCache->uvFacetKey, __ATOMIC_RELAXED);
    const RememberedUVFacet& remembered = RememberedUVFacetFor(key);
    // Fails when this thread's last lookup found nothing, when the facets were dropped since, or
    // when another primitive's key took the slot.
    if (remembered.key != key) return false;
    facet = remembered.facet;
    return true;
}

void TPrimitive::GetTessellationLevel(float& tolerance) {
    BBox3 box;
    GetBoundingBox(box);
    tolerance = BaseTolerance(box.GetSize(), fFidelity);
}

bool TPrimitive::GetPrimitiveFlag() {
    return false;
}

void TPrimitive::BuildLevelTable(int32_t count) {
    TFacetCache& cache = *fCache;
    // Clears what a build that raised part-way left behind. The entries are still null at that
    // point, so there is nothing to release.
    cache.facetSets.RemoveAll();
    cache.levelTolerances.RemoveAll();
    for (int32_t level = 1; level <= count; ++level) {
        const float tolerance = GetLevelTolerance(level);
        // Both lists grow together, since one level number indexes the two of them.
        cache.facetSets.Append(nullptr);
        cache.levelTolerances.InsertAt(level, &tolerance);
    }
}

TFacetSet* TPrimitive::GetFacets(float tolerance) {
    TFacetCache& cache = *fCache;
    Prepare();
    // Asked before the table lock is taken, so the box that the base `GetLevelCount` needs is
    // already there when `BuildLevelTable` asks for tolerances under the lock.
    const int32_t count = GetLevelCount();
    if (!__atomic_load_n(&cache.levelTableBuilt, __ATOMIC_ACQUIRE)) {
        TCondLock lock(cache.levelTableLock);
        if (!lock.LockAndTestByte(&cache.levelTableBuilt)) {
            BuildLevelTable(count);
            __atomic_store_n(&cache.levelTableBuilt, 1, __ATOMIC_RELEASE);
        }
    }
    // The table keeps the count it was built with.
    const int32_t levels = cache.levelTolerances.Count();
    if (levels < 1) Failure(-1);
    const int32_t level =
        ChooseDetailLevel(reinterpret_cast<const float*>(cache.levelTolerances.Data()), levels, tolerance);
    TFacetSet*& slot = PrimitiveFacetSetSlot(cache.facetSets, level);
    if (!__atomic_load_n(&slot, __ATOMIC_ACQUIRE)) {
        // One lock serves all levels, so threads that want different levels also build one after
        // the other.
        TLockGuard lock(cache.buildLock);
        if (!slot) {
            PrimitiveMeshHolder made;
            // If this raises, the holder frees the mesh and the slot stays null, so the next call
            // tries again.
            TessellateLevel(level, made.mesh);
            auto* set =
                new TFacetSet(*reinterpret_cast<const float*>(cache.levelTolerances.Get(level)), made.mesh);
            // The set now owns the mesh; without this the holder would free it a second time.
            ClearPrimitiveInfo(made.mesh);
            // This reference belongs to the slot; `ClearFacetCache` or the cache's destructor
            // gives it back.
            set->AddRef();
            __atomic_store_n(&slot, set, __ATOMIC_RELEASE);
        }
    }
    TFacetSet* set = __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
    // A second reference, for the caller, who must release it.
    set->AddRef();
    return set;
}

void TPrimitive::TessellateAtTolerance(float, MeshRecord& mesh) {
    // The base makes no geometry: a subclass overrides this or `TessellateLevel`.
    mesh = MeshRecord{};
}

void TPrimitive::TessellateLevel(int32_t level, MeshRecord& mesh) {
    float t0 = 0;
    GetTessellationLevel(t0);
    const float tolerance = GetLevelTolerance(level);
    // A level never gets finer than the base tolerance: with t0 = 0.5, a level tolerance of 0.25
    // becomes 0.5, while 2 stays 2.
    TessellateAtTolerance(tolerance > t0 ? tolerance : t0, mesh);
}

int32_t TPrimitive::GetLevelCount() {
    float t0 = 0;
    GetTessellationLevel(t0);
    BBox3 box;
    GetBoundingBox(box);
    return CountDetailLevels(t0, box.GetMaxExtent());
}

float TPrimitive::GetLevelTolerance(int32_t level) {
    float t0 = 0;
    GetTessellationLevel(t0);
    return DetailLevelTolerance(t0, level);
}

void TPrimitive::ForEachFacet(FacetFunction function, void* userData, float tolerance) {
    // The held reference keeps the mesh alive for the whole loop, even if the callback makes the
    // primitive drop its facets.
    FacetSetHolder set(GetFacets(tolerance));
    TFacetIterator facets(set->Mesh());
    while (facets.Next()) function(facets.Facet(), userData);
}

void TPrimitive::CopyPrimitiveTo(int16_t mode, TPrimitive* target) {
    CopyBaseTo(mode, target);
    // Facets are not copied; the target fills its own cache when first asked.
    target->fFidelity = fFidelity;
}

// Interface objects ------------------------------------------------------------------------------

IUnknown* TPrimitive::CreateRendererInterface() {
    // Called for its side effect: `MakeExtensionInterface` fills the member returned below. The
    // primitive owns that object and deletes it in its destructor.
    GetExtensionInterfaceLocked();
    return fRendererInterface;
}

IUnknown* TPrimitive::GetInterface() {
    GetExtensionInterfaceLocked();
    return fKindInterface ? fKindInterface : fRendererInterface;
}

IUnknown* TPrimitive::MakeExtensionInterface() {
    IUnknown* master = TMaster::MakeExtensionInterface();
    if (!master) return nullptr;
    // The objects are linked as a chain, kind to renderer to master, so each must exist before the
    // next is made. Those already made are kept on a repeated call.
    if (!fRendererInterface) {
        fRendererInterface = MakeNativeWrapper(NativeWrapperKind::Primitive, this);
        LinkNativeWrappers(fRendererInterface, master);
    }
    if (!fKindInterface && fRendererInterface) {
        fKindInterface = MakeKindInterface();
        LinkNativeWrappers(fKindInterface, fRendererInterface);
    }
    return master;
}

IUnknown* TPrimitive::MakeKindInterface() {
    // With null here, `GetInterface` answers the renderer interface instead.
    return nullptr;
}
