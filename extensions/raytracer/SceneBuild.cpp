// extensions/raytracer/SceneBuild.cpp: the Embree scene of one frame (SceneBuild.h).
#include "extensions/raytracer/SceneBuild.h"

#include "extensions/raytracer/RayTracer.h"

#include "interfaces/IMaster.h"
#include "interfaces/IPrimitive.h"
#include "interfaces/IScene.h"
#include "interfaces/PrimitiveInterface.h"
#include "interfaces/ShadingRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <type_traits>

#include <sys/mman.h>

namespace raytracer {
namespace {

/// One entry of the instance list the host hands out: an object's interface and its global
/// matrix.
struct TInstanceListEntry {
    IUnknown* object;
    AffineMatrix global;
};
static_assert(sizeof(TInstanceListEntry) == sizeof(void*) + 48);

template <class Interface>
Interface* Query(IUnknown* object, const IID& iid) {
    void* answer = nullptr;
    if (!object || object->QueryInterface(iid, &answer) != S_OK) return nullptr;
    return static_cast<Interface*>(answer);
}

Vector3 Sub(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

static_assert(std::is_trivially_destructible_v<RayHitRecord>);

/// The query state of one traversal: Embree's context first, then what the exact shapes'
/// intersector leaves and a failure it caught. Exact hits are answered into two slots in turn:
/// the nearest so far stays where it was answered, so a closer one costs no copy, and a
/// traversal that meets no exact shape makes no record at all. A slot's record is made whole
/// once per traversal; a primitive's own hit answers every field read here, so a slot used again
/// is cleared in those fields only (the host's hit always gets a whole new record).
struct TQueryContext {
    RTCIntersectContext embree;
    const TSceneBuild* build;
    THitMapping mapping = THitMapping::ForShading;
    RayHitRecord* exact = nullptr; ///< the nearest exact hit so far, in one of the slots
    std::exception_ptr failure;
    bool made[2] = {false, false};
    alignas(RayHitRecord) unsigned char slots[2][sizeof(RayHitRecord)];

    /// A record for a primitive's own hit in the slot that does not hold the nearest hit.
    RayHitRecord* Scratch() {
        const int slot = exact == reinterpret_cast<RayHitRecord*>(slots[0]) ? 1 : 0;
        if (!made[slot]) {
            made[slot] = true;
            return new (slots[slot]) RayHitRecord;
        }
        auto* record = reinterpret_cast<RayHitRecord*>(slots[slot]);
        record->normal = {};
        record->uv = {};
        record->t = 0;
        record->dPdu = {};
        record->dPdv = {};
        record->facet.uvSpace = 0;
        record->finisher = nullptr;
        return record;
    }
};

void BoundsOf(const BBox3& box, RTCBounds* out) {
    out->lower_x = box.minimum.x;
    out->lower_y = box.minimum.y;
    out->lower_z = box.minimum.z;
    out->upper_x = box.maximum.x;
    out->upper_y = box.maximum.y;
    out->upper_z = box.maximum.z;
}

void ExactBounds(const RTCBoundsFunctionArguments* args) {
    BoundsOf(static_cast<const TShape*>(args->geometryUserPtr)->bounds, args->bounds_o);
}

/// The box of a direct part (`TSceneBuild::fDirectBounds`).
void DirectBounds(const RTCBoundsFunctionArguments* args) {
    BoundsOf(*static_cast<const BBox3*>(args->geometryUserPtr), args->bounds_o);
}

/// Whether `matrix` is exactly the identity: a shape placed by such a matrix is moved only, and
/// a ray moved into its frame by subtracting the translation is the ray Embree's instance would
/// give it, to the bit (the products by 1 and 0 are exact).
bool IsIdentity(const Matrix3& matrix) {
    static constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        if (matrix.m[i] != kIdentity[i]) return false;
    return true;
}

/// `box` moved by `offset`, grown by a little more than the rounding of the move.
BBox3 MovedBox(const BBox3& box, Vector3 offset) {
    BBox3 moved;
    auto grow = [](float low, float high, float by, float& outLow, float& outHigh) {
        const float lowMoved = low + by, highMoved = high + by;
        const float margin = 1e-5f * std::max({1.0f, std::fabs(lowMoved), std::fabs(highMoved)});
        outLow = lowMoved - margin;
        outHigh = highMoved + margin;
    };
    grow(box.minimum.x, box.maximum.x, offset.x, moved.minimum.x, moved.maximum.x);
    grow(box.minimum.y, box.maximum.y, offset.y, moved.minimum.y, moved.maximum.y);
    grow(box.minimum.z, box.maximum.z, offset.z, moved.minimum.z, moved.maximum.z);
    return moved;
}

/// The exact hit of the primitive, in the object's frame (Embree has taken the ray there): the
/// primitive's own hit, asked straight (no host call per ray), or the node's when the primitive
/// leaves it to the host.
void ExactIntersect(const RTCIntersectFunctionNArguments* args) {
    if (args->N != 1 || !args->valid[0]) return;
    auto* context = reinterpret_cast<TQueryContext*>(args->context);
    auto* rayHit = reinterpret_cast<RTCRayHit*>(args->rayhit);
    if (context->failure) return;
    // An instance's ray comes in its frame; a direct part's in the world.
    const bool direct = args->context->instID[0] == RTC_INVALID_GEOMETRY_ID;
    const uint32_t instance = direct ? args->geomID : args->context->instID[0];
    try {
        const std::vector<TPlacedPart>& instances = context->build->Instances();
        if (instance >= instances.size()) return;
        const TPlacedObject& placed = context->build->Objects()[instances[instance].object];
        RayQuery query;
        query.origin = {rayHit->ray.org_x, rayHit->ray.org_y, rayHit->ray.org_z};
        if (direct) {
            const Vector3& offset = placed.toWorld.translation;
            query.origin = {query.origin.x - offset.x, query.origin.y - offset.y, query.origin.z - offset.z};
        }
        query.direction = {rayHit->ray.dir_x, rayHit->ray.dir_y, rayHit->ray.dir_z};
        RayRange range;
        range.minimum = rayHit->ray.tnear;
        range.maximum = rayHit->ray.tfar;
        RayHitRecord& record = *context->Scratch();
        const bool mapped = context->mapping == THitMapping::Always || !placed.uniformShading;
        auto ask = [mapped](RayHitRecord& asked) {
            asked.wantUV = mapped ? 1 : 0;
            asked.wantDerivatives = mapped ? 1 : 0;
            asked.noMapping = mapped ? 0 : 1;
        };
        ask(record);
        IPrimitiveHitInterface* hit = context->build->Shapes()[placed.shape].hit;
        uint8_t met = 0;
        if (!hit || hit->RayHit(&met, &query, &range, &record) == kPrimitiveNotImplemented) {
            ask(*new (&record) RayHitRecord);
            met = placed.node->RayHit(&query, &range, &record);
        }
        if (!met) return;
        if (!(record.t >= rayHit->ray.tnear && record.t < rayHit->ray.tfar)) return;
        if (record.finisher) record.finisher(record);
        rayHit->ray.tfar = record.t;
        rayHit->hit.u = 0;
        rayHit->hit.v = 0;
        rayHit->hit.Ng_x = record.normal.x;
        rayHit->hit.Ng_y = record.normal.y;
        rayHit->hit.Ng_z = record.normal.z;
        rayHit->hit.geomID = args->geomID;
        rayHit->hit.primID = args->primID;
        rayHit->hit.instID[0] = instance;
        context->exact = &record;
    } catch (...) {
        // Never unwind through Embree: end the traversal and raise the failure afterwards.
        context->failure = std::current_exception();
        rayHit->ray.tfar = -std::numeric_limits<float>::infinity();
    }
}

} // namespace

// The device --------------------------------------------------------------------------------------

RTCDevice SharedRayTracingDevice() {
    static std::mutex lock;
    static RTCDevice device = nullptr; // one reference, kept to the end of the process
    std::lock_guard<std::mutex> hold(lock);
    // One build thread: the hierarchy, and with it the order of hits at equal distances, is
    // then the same in every render. Huge pages for the library's large blocks: a frame's
    // hierarchies go into fresh memory, and with small pages a large mesh's parts spend as long
    // faulting it in as building (the faults of parallel parts also queue on one another).
    if (device) return device;
    device = rtcNewDevice("threads=1,hugepages=1");
    if (!device) throw std::bad_alloc();
    // The library sets its builders up with the first scene committed: done here, not in a frame.
    if (RTCScene warm = rtcNewScene(device)) {
        rtcCommitScene(warm);
        rtcReleaseScene(warm);
    }
    return device;
}

// Facet blocks ----------------------------------------------------------------------------------

namespace {

constexpr size_t kSlabBytes = size_t(2) << 20;
constexpr size_t kBlockBytes = TFacetBlockPool::kBlockFacets * sizeof(FacetRecord);
static_assert(kBlockBytes <= kSlabBytes && kBlockBytes % alignof(FacetRecord) == 0);

} // namespace

TFacetBlockPool::~TFacetBlockPool() {
    for (void* slab : fSlabs) std::free(slab);
}

TFacetBlockPool::Block TFacetBlockPool::Take() {
    std::lock_guard<std::mutex> hold(fLock);
    if (fFree.empty()) {
        // Room for every block given back at once: `Give` runs where nothing may be raised.
        fSlabs.reserve(fSlabs.size() + 1);
        fFree.reserve((fSlabs.size() + 1) * (kSlabBytes / kBlockBytes));
        void* slab = std::aligned_alloc(kSlabBytes, kSlabBytes);
        if (!slab) throw std::bad_alloc();
        // Only a hint: without huge pages the slab is faulted in page by page as before.
        madvise(slab, kSlabBytes, MADV_HUGEPAGE);
        fSlabs.push_back(slab);
        // The facets are trivially copyable: a block's records begin with the slab's storage.
        for (size_t at = 0; at + kBlockBytes <= kSlabBytes; at += kBlockBytes)
            fFree.push_back(reinterpret_cast<FacetRecord*>(static_cast<unsigned char*>(slab) + at));
    }
    Block block = fFree.back();
    fFree.pop_back();
    return block;
}

// Jobs ------------------------------------------------------------------------------------------

void TBuildWork::Add(std::function<void()> job) {
    std::lock_guard<std::mutex> hold(fLock);
    fJobs.push_back(std::move(job));
    fChanged.notify_one();
}

void TBuildWork::Help() {
    std::unique_lock<std::mutex> hold(fLock);
    for (;;) {
        fChanged.wait(hold, [&] { return !fJobs.empty() || fClosed; });
        if (fJobs.empty()) return;
        std::function<void()> job = std::move(fJobs.front());
        fJobs.pop_front();
        ++fRunning;
        hold.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        hold.lock();
        if (failure && !fFailure) fFailure = failure;
        if (--fRunning == 0) fChanged.notify_all();
    }
}

void TBuildWork::WaitForRunning(std::unique_lock<std::mutex>& hold) {
    fChanged.wait(hold, [&] { return fRunning == 0; });
}

void TBuildWork::Finish() {
    {
        std::lock_guard<std::mutex> hold(fLock);
        fClosed = true;
        fChanged.notify_all();
    }
    Help();
    std::unique_lock<std::mutex> hold(fLock);
    WaitForRunning(hold);
    if (fFailure) std::rethrow_exception(fFailure);
}

void TBuildWork::Drop() {
    std::unique_lock<std::mutex> hold(fLock);
    fClosed = true;
    fJobs.clear();
    fChanged.notify_all();
    WaitForRunning(hold);
}

// The build -------------------------------------------------------------------------------------

namespace {

/// Takes the facets of one mesh as the host walks them and queues the build of each part as soon
/// as its facets are in.
struct TFacetCollector {
    TShape& shape;
    TFacetBlockPool& pool;
    std::function<void(size_t first, size_t count)> queuePart;
};

void AddFacet(const FacetRecord* facet, void* data) {
    if (!facet) return;
    auto* collector = static_cast<TFacetCollector*>(data);
    TFacetStore& facets = collector->shape.facets;
    facets.Add(*facet, collector->pool);
    if (facets.Size() % TSceneBuild::kPartFacets == 0)
        collector->queuePart(facets.Size() - TSceneBuild::kPartFacets, TSceneBuild::kPartFacets);
}

} // namespace

TSceneBuild::TSceneBuild(ISceneNode* root, TBuildWork& work, std::shared_ptr<TFacetBlockPool> pool)
    : fRoot(root), fPool(std::move(pool)) {
    if (fRoot) fRoot->AddRef();
    fDevice = SharedRayTracingDevice();
    rtcRetainDevice(fDevice);
    try {
        fScene = rtcNewScene(fDevice);
        rtcSetSceneFlags(fScene, RTC_SCENE_FLAG_ROBUST);
        int32_t count = 0;
        void* list = nullptr;
        if (root) {
            root->GetInstanceMatrices(&count, &list);
            fHoldsInstances = true;
        }
        const auto* entries = static_cast<const TInstanceListEntry*>(list);
        for (int32_t i = 0; i < count && entries; ++i) {
            IObjectNode* node = Query<IObjectNode>(entries[i].object, IID_IObjectNode);
            if (!node) continue;
            const int16_t subtype = node->GetSubtype();
            if (subtype != kObjectSubtypePrimitiveInstance || !node->IsShown() ||
                entries[i].global.Determinant() == 0) {
                node->Release();
                continue;
            }
            TPlacedObject placed;
            placed.node = node;
            fObjects.push_back(placed);
            TPlacedObject& object = fObjects.back();
            object.toWorld = entries[i].global;
            object.toObject.Invert(object.toWorld);
            int32_t index = 0;
            node->GetObjectIndex(&index);
            object.objectNumber = index + 1;
            object.castsShadows = node->CastsShadows() != 0;
            ShElemDependencies summary;
            object.uniformShading = node->GetShadingSummary(&summary) == S_OK && summary.constant != 0;
            if (IRefractionIndex* refraction =
                    Query<IRefractionIndex>(node->GetRefractionObject(), IID_IRefractionIndex)) {
                object.refractionIndex = refraction->GetRefractionIndex();
                refraction->Release();
            }
            ReadUVSpaces(node, object);
            IMaster* master = node->GetRenderMaster();
            if (!master) {
                fObjects.pop_back();
                node->Release();
                continue;
            }
            try {
                AddShapeOf(node, master, object, work);
            } catch (...) {
                master->Release();
                throw;
            }
            master->Release();
            if (fShapes[object.shape].parts.empty()) {
                node->Release();
                fObjects.pop_back();
            }
        }
        // The scene's lights (the instance list leaves them out with the hidden objects).
        if (IScene* scene = root ? root->GetScene() : nullptr) {
            try {
                const int32_t lights = scene->GetLightCount();
                for (int32_t i = 1; i <= lights; ++i) {
                    ILightNode* light = scene->GetLight(i);
                    if (!light) continue;
                    fLights.push_back({light, 1});
                    float strength = 1;
                    light->ShadowEffect(&strength, 0, 0);
                    fLights.back().shadowStrength = strength;
                }
            } catch (...) {
                scene->Release();
                throw;
            }
            scene->Release();
        }
        work.Finish();
        // Each part of each placed object is one instance (or a direct part); its geometry ID
        // is its index in `fInstances`.
        fDirectBounds.reserve(fObjects.size()); // Embree keeps pointers into it
        for (uint32_t i = 0; i < fObjects.size(); ++i) {
            const TPlacedObject& object = fObjects[i];
            const TShape& shape = fShapes[object.shape];
            if (shape.exact && IsIdentity(object.toWorld.matrix)) {
                fDirectBounds.push_back(MovedBox(shape.bounds, object.toWorld.translation));
                RTCGeometry geometry = rtcNewGeometry(fDevice, RTC_GEOMETRY_TYPE_USER);
                rtcSetGeometryUserPrimitiveCount(geometry, 1);
                rtcSetGeometryUserData(geometry, &fDirectBounds.back());
                rtcSetGeometryBoundsFunction(geometry, &DirectBounds, nullptr);
                rtcSetGeometryIntersectFunction(geometry, &ExactIntersect);
                rtcCommitGeometry(geometry);
                rtcAttachGeometryByID(fScene, geometry, static_cast<uint32_t>(fInstances.size()));
                rtcReleaseGeometry(geometry);
                fInstances.push_back({i, 0, true});
                continue;
            }
            const float* m = object.toWorld.matrix.m;
            const Vector3& t = object.toWorld.translation;
            const float rows[12] = {m[0], m[1], m[2], t.x, m[3], m[4], m[5], t.y, m[6], m[7], m[8], t.z};
            for (const std::unique_ptr<TShapePart>& part : fShapes[object.shape].parts) {
                RTCGeometry instance = rtcNewGeometry(fDevice, RTC_GEOMETRY_TYPE_INSTANCE);
                rtcSetGeometryInstancedScene(instance, part->scene);
                rtcSetGeometryTransform(instance, 0, RTC_FORMAT_FLOAT3X4_ROW_MAJOR, rows);
                rtcCommitGeometry(instance);
                rtcAttachGeometryByID(fScene, instance, static_cast<uint32_t>(fInstances.size()));
                rtcReleaseGeometry(instance);
                fInstances.push_back({i, part->firstFacet});
            }
        }
        rtcCommitScene(fScene);
    } catch (...) {
        work.Drop(); // no part is being built once the build's memory goes
        Free();
        throw;
    }
}

TSceneBuild::~TSceneBuild() {
    Free();
}

void TSceneBuild::Free() {
    if (fScene) rtcReleaseScene(fScene);
    fScene = nullptr;
    for (TShape& shape : fShapes) {
        for (const std::unique_ptr<TShapePart>& part : shape.parts)
            if (part->scene) rtcReleaseScene(part->scene);
        shape.facets.GiveBack(*fPool);
        if (shape.hit) shape.hit->Release();
    }
    fShapes.clear();
    if (fDevice) rtcReleaseDevice(fDevice);
    fDevice = nullptr;
    for (TPlacedObject& object : fObjects) object.node->Release();
    fObjects.clear();
    for (TSceneLight& light : fLights) light.node->Release();
    fLights.clear();
    fUVSpaces.clear();
    fDirectBounds.clear();
    if (fHoldsInstances) fRoot->ReleaseInstanceCache();
    fHoldsInstances = false;
    if (fRoot) fRoot->Release();
    fRoot = nullptr;
}

void TSceneBuild::ReadUVSpaces(IObjectNode* node, TPlacedObject& placed) {
    // The spaces of the node's own master: the ones the host's shading looks up by number.
    IMaster* master = node->GetMaster();
    if (!master) return;
    try {
        const int16_t count = master->GetUVSpaceCount();
        placed.firstUVSpace = static_cast<uint32_t>(fUVSpaces.size());
        for (int16_t i = 0; i < count; ++i) {
            UVSpaceRecord space;
            master->GetUVSpace(i, &space);
            fUVSpaces.push_back(space);
        }
        placed.uvSpaceCount = count > 0 ? static_cast<uint32_t>(count) : 0;
    } catch (...) {
        master->Release();
        throw;
    }
    master->Release();
}

void TSceneBuild::AddShapeOf(IObjectNode* node, IMaster* master, TPlacedObject& placed, TBuildWork& work) {
    // Each render master is built once, however many objects place it.
    for (uint32_t i = 0; i < fShapeMasters.size(); ++i)
        if (fShapeMasters[i] == master) {
            placed.shape = i;
            return;
        }
    fShapes.emplace_back();
    fShapeMasters.push_back(master);
    placed.shape = static_cast<uint32_t>(fShapes.size() - 1);
    TShape& shape = fShapes.back();
    if (auto* exact = Query<IPrimitiveHitInterface>(master, IID_PrimitiveHitInterface)) {
        shape.hit = exact;
        shape.exact = true;
        node->GetBoundingBox(&shape.bounds);
        if (!(shape.bounds.minimum.x <= shape.bounds.maximum.x)) return; // no extent: nothing to hit
        shape.parts.push_back(std::make_unique<TShapePart>());
        shape.parts.back()->scene = NewExactScene(shape);
        return;
    }
    IPrimitive* primitive = Query<IPrimitive>(master, IID_IPrimitive);
    if (!primitive) return;
    // Each part is queued as its facets are in; the parts and the blocks of facets stay where
    // they are made, whatever else grows meanwhile.
    auto queuePart = [&](size_t first, size_t count) {
        shape.parts.push_back(std::make_unique<TShapePart>());
        TShapePart* part = shape.parts.back().get();
        part->firstFacet = static_cast<uint32_t>(first);
        std::vector<const FacetRecord*> blocks = shape.facets.Blocks(first, count);
        work.Add([this, part, blocks = std::move(blocks), first, count] {
            BuildPart(*part, blocks, first, count);
        });
    };
    TFacetCollector collector{shape, *fPool, queuePart};
    try {
        primitive->ForEachFacet(&AddFacet, &collector);
    } catch (...) {
        primitive->Release();
        throw;
    }
    primitive->Release();
    if (const size_t rest = shape.facets.Size() % kPartFacets) queuePart(shape.facets.Size() - rest, rest);
}

RTCScene TSceneBuild::NewSceneOf(RTCGeometry geometry) {
    rtcCommitGeometry(geometry);
    RTCScene scene = rtcNewScene(fDevice);
    rtcSetSceneFlags(scene, RTC_SCENE_FLAG_ROBUST);
    rtcAttachGeometryByID(scene, geometry, 0);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(scene);
    return scene;
}

void TSceneBuild::BuildPart(TShapePart& part, const std::vector<const FacetRecord*>& blocks, size_t first,
                            size_t count) {
    part.scene = NewTriangleScene(blocks, first, count);
}

RTCScene TSceneBuild::NewTriangleScene(std::vector<const FacetRecord*> blocks, size_t first, size_t count) {
    RTCGeometry geometry = rtcNewGeometry(fDevice, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* vertices = static_cast<float*>(
        rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3 * count));
    auto* indices = static_cast<uint32_t*>(
        rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(uint32_t), count));
    if (!vertices || !indices) {
        rtcReleaseGeometry(geometry);
        throw std::bad_alloc();
    }
    const size_t skipped = first / TFacetStore::kBlockFacets * TFacetStore::kBlockFacets;
    for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) {
            const size_t at = first + i - skipped;
            const Vector3& p =
                blocks[at / TFacetStore::kBlockFacets][at % TFacetStore::kBlockFacets].vertex[k].position;
            vertices[9 * i + 3 * k] = p.x;
            vertices[9 * i + 3 * k + 1] = p.y;
            vertices[9 * i + 3 * k + 2] = p.z;
            indices[3 * i + k] = static_cast<uint32_t>(3 * i + k);
        }
    return NewSceneOf(geometry);
}

RTCScene TSceneBuild::NewExactScene(TShape& shape) {
    RTCGeometry geometry = rtcNewGeometry(fDevice, RTC_GEOMETRY_TYPE_USER);
    rtcSetGeometryUserPrimitiveCount(geometry, 1);
    rtcSetGeometryUserData(geometry, &shape);
    rtcSetGeometryBoundsFunction(geometry, &ExactBounds, nullptr);
    rtcSetGeometryIntersectFunction(geometry, &ExactIntersect);
    return NewSceneOf(geometry);
}

bool TSceneBuild::Intersect(const Vector3& origin, const Vector3& direction, float tMin, float tMax,
                            TSurfaceHit& hit, THitMapping mapping) const {
    TQueryContext context;
    rtcInitIntersectContext(&context.embree);
    context.build = this;
    context.mapping = mapping;
    RTCRayHit rayHit;
    rayHit.ray.org_x = origin.x;
    rayHit.ray.org_y = origin.y;
    rayHit.ray.org_z = origin.z;
    rayHit.ray.dir_x = direction.x;
    rayHit.ray.dir_y = direction.y;
    rayHit.ray.dir_z = direction.z;
    rayHit.ray.tnear = tMin;
    rayHit.ray.tfar = tMax;
    rayHit.ray.time = 0;
    rayHit.ray.mask = 0xFFFFFFFF;
    rayHit.ray.id = 0;
    rayHit.ray.flags = 0;
    rayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rayHit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(fScene, &context.embree, &rayHit);
    if (context.failure) std::rethrow_exception(context.failure);
    if (rayHit.hit.geomID == RTC_INVALID_GEOMETRY_ID) return false;
    const uint32_t instance = rayHit.hit.instID[0];
    if (instance >= fInstances.size()) return false;
    const uint32_t object = fInstances[instance].object;
    hit.t = rayHit.ray.tfar;
    hit.object = object;
    const TShape& shape = fShapes[fObjects[object].shape];
    if (shape.exact) {
        if (!context.exact) return false;
        const RayHitRecord& record = *context.exact;
        const Vector3 o = fObjects[object].toObject.TransformPoint(origin);
        const Vector3 d = fObjects[object].toObject.TransformVector(direction);
        hit.position = {o.x + d.x * hit.t, o.y + d.y * hit.t, o.z + d.z * hit.t};
        hit.geometricNormal = record.normal;
        hit.normal = record.normal;
        hit.dPdu = record.dPdu;
        hit.dPdv = record.dPdv;
        hit.u = record.uv.x;
        hit.v = record.uv.y;
        hit.uvSpace = record.facet.uvSpace;
        return true;
    }
    const FacetRecord& facet = shape.facets[size_t(fInstances[instance].firstFacet) + rayHit.hit.primID];
    const float b1 = rayHit.hit.u, b2 = rayHit.hit.v, b0 = 1 - b1 - b2;
    const FacetVertex& v0 = facet.vertex[0];
    const FacetVertex& v1 = facet.vertex[1];
    const FacetVertex& v2 = facet.vertex[2];
    auto blend = [&](Vector3 a, Vector3 b, Vector3 c) {
        return Vector3{a.x * b0 + b.x * b1 + c.x * b2, a.y * b0 + b.y * b1 + c.y * b2, a.z * b0 + b.z * b1 + c.z * b2};
    };
    hit.position = blend(v0.position, v1.position, v2.position);
    const Vector3 e1 = Sub(v1.position, v0.position), e2 = Sub(v2.position, v0.position);
    hit.geometricNormal = Cross(e1, e2);
    hit.normal = blend(v0.normal, v1.normal, v2.normal);
    if (hit.normal.x == 0 && hit.normal.y == 0 && hit.normal.z == 0) hit.normal = hit.geometricNormal;
    hit.uvSpace = facet.uvSpace;
    if (mapping == THitMapping::ForShading && fObjects[object].uniformShading) return true;
    hit.u = v0.uv.x * b0 + v1.uv.x * b1 + v2.uv.x * b2;
    hit.v = v0.uv.y * b0 + v1.uv.y * b1 + v2.uv.y * b2;
    // dP/du and dP/dv from the facet's edges and their texture coordinates.
    const float du1 = v1.uv.x - v0.uv.x, dv1 = v1.uv.y - v0.uv.y;
    const float du2 = v2.uv.x - v0.uv.x, dv2 = v2.uv.y - v0.uv.y;
    const float determinant = du1 * dv2 - du2 * dv1;
    if (std::fabs(determinant) > 1e-12f) {
        const float r = 1 / determinant;
        hit.dPdu = {(dv2 * e1.x - dv1 * e2.x) * r, (dv2 * e1.y - dv1 * e2.y) * r, (dv2 * e1.z - dv1 * e2.z) * r};
        hit.dPdv = {(du1 * e2.x - du2 * e1.x) * r, (du1 * e2.y - du2 * e1.y) * r, (du1 * e2.z - du2 * e1.z) * r};
    } else {
        // No usable mapping on the facet: its own edges span the surface.
        hit.dPdu = e1;
        hit.dPdv = Cross(hit.geometricNormal, e1);
    }
    return true;
}

} // namespace raytracer
