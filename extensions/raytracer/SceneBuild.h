// extensions/raytracer/SceneBuild.h: the ray tracer's picture of one frame of a scene: the
// instances of the tree with their matrices, each render master once as an Embree scene
// (triangles, or the primitive's own exact hit as user geometry), the lights, and ray queries
// against it.
//
// A build is made once per frame by the first renderer clone that prepares, and shared by the
// clones of that frame (std::shared_ptr); every query is safe on any number of threads. A large
// mesh is built as parts of a fixed number of facets, each its own Embree scene: the clones
// that prepare while the build runs build parts too (`TBuildWork`), each part on one thread. Host
// failures raised inside Embree's callbacks are caught there, end the traversal and are raised
// again once Embree has returned.
#pragma once

#include "foundation/Matrix.h"
#include "interfaces/BBox.h"
#include "interfaces/FacetRecord.h"
#include "interfaces/ILightNode.h"
#include "interfaces/IObjectNode.h"
#include "interfaces/ISceneNode.h"
#include "interfaces/PrimitiveInterface.h"
#include "interfaces/RayHit.h"

#include <embree3/rtcore.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace raytracer {

/// The Embree device of every build (one build thread each), made by the first call (the
/// module's load) and kept to the end of the process: a frame does not pay for setting up the
/// library. Raises std::bad_alloc when it cannot be made. Any thread.
RTCDevice SharedRayTracingDevice();

/// One placed object: its node, its matrices and what the renderer asks of it per hit.
struct TPlacedObject {
    IObjectNode* node = nullptr; ///< one reference, the build's
    AffineMatrix toWorld;
    AffineMatrix toObject;
    int32_t objectNumber = 0;     ///< the node's object index + 1
    bool castsShadows = true;
    float refractionIndex = 1;
    uint32_t shape = 0;           ///< index into the build's shapes
    /// The host's summary says the object's shading is the same at every point of its surface:
    /// its hits need no texture coordinates or derivatives for shading.
    bool uniformShading = false;
    /// The master's UV spaces, read once per frame: `uvSpaceCount` records of the build's from
    /// `firstUVSpace` on.
    uint32_t firstUVSpace = 0;
    uint32_t uvSpaceCount = 0;
};

/// Blocks of facets that renders hand on to the next: a frame's facets go into the memory the
/// last frame's took, without the cost of new pages. New blocks are cut from slabs of 2 MB that
/// the system is asked to back with huge pages, so that a first frame's facets fault in a few
/// pages instead of thousands. The pool owns the memory to its end. Any thread.
class TFacetBlockPool {
public:
    /// A block of `kBlockFacets` facets, owned by the pool.
    using Block = FacetRecord*;
    /// The facets of one block.
    static constexpr size_t kBlockFacets = 4096;

    TFacetBlockPool() = default;
    ~TFacetBlockPool();
    TFacetBlockPool(const TFacetBlockPool&) = delete;
    TFacetBlockPool& operator=(const TFacetBlockPool&) = delete;

    /// A block given back earlier, or a new one. Raises std::bad_alloc.
    Block Take();
    /// Keeps `blocks` for the next frames; `blocks` is left empty.
    void Give(std::vector<Block>& blocks) {
        std::lock_guard<std::mutex> hold(fLock);
        fFree.insert(fFree.end(), blocks.begin(), blocks.end());
        blocks.clear();
    }

private:
    std::mutex fLock;
    std::vector<Block> fFree;
    std::vector<void*> fSlabs;
};

/// The facets of a triangle shape in the order they came, kept in fixed blocks: a mesh of any size
/// is collected without regrowing (and copying) one large array every frame.
class TFacetStore {
public:
    /// Appends a copy of `facet`, in a block from `pool`.
    void Add(const FacetRecord& facet, TFacetBlockPool& pool) {
        if (fCount % kBlockFacets == 0) fBlocks.push_back(pool.Take());
        fBlocks.back()[fCount % kBlockFacets] = facet;
        ++fCount;
    }
    /// Hands the blocks back to `pool`; the store is empty after.
    void GiveBack(TFacetBlockPool& pool) {
        pool.Give(fBlocks);
        fCount = 0;
    }
    size_t Size() const { return fCount; }
    bool Empty() const { return fCount == 0; }
    /// The facet `i` (0-based, below `Size`).
    const FacetRecord& operator[](size_t i) const { return fBlocks[i / kBlockFacets][i % kBlockFacets]; }
    /// The blocks that hold facets `first` to `first + count - 1`, from the one of `first` on.
    std::vector<const FacetRecord*> Blocks(size_t first, size_t count) const {
        std::vector<const FacetRecord*> blocks;
        for (size_t b = first / kBlockFacets; b * kBlockFacets < first + count; ++b)
            blocks.push_back(fBlocks[b]);
        return blocks;
    }

    static constexpr size_t kBlockFacets = TFacetBlockPool::kBlockFacets;

private:
    std::vector<TFacetBlockPool::Block> fBlocks;
    size_t fCount = 0;
};

/// The jobs of one build that any thread may run: the parts of large meshes. The building
/// thread adds them as their facets come and finishes them; the renderer's other clones help
/// while they wait for the build.
class TBuildWork {
public:
    /// Queues `job`; its failure is raised by `Finish`.
    void Add(std::function<void()> job);
    /// Runs queued jobs until no more will come (`Finish` or `Drop` was called) and none is left.
    void Help();
    /// No more jobs: runs those left, waits for those running elsewhere, and raises the first
    /// failure of any.
    void Finish();
    /// No more jobs: drops those not started and waits for those running (a failed build).
    void Drop();

private:
    void WaitForRunning(std::unique_lock<std::mutex>& hold);

    std::mutex fLock;
    std::condition_variable fChanged;
    std::deque<std::function<void()>> fJobs;
    int fRunning = 0;
    bool fClosed = false;
    std::exception_ptr fFailure;
};

/// One part of a render master: an Embree scene of one geometry and the index of its first
/// facet in the shape's facets.
struct TShapePart {
    RTCScene scene = nullptr;
    uint32_t firstFacet = 0;
};

/// One render master as Embree sees it: one part, or for a mesh of more than `kPartFacets`
/// facets, one part for each run of that many.
struct TShape {
    /// Parts are built by any thread and kept apart, where moving the shape does not move them.
    std::vector<std::unique_ptr<TShapePart>> parts;
    /// The master answers the exact hit of its primitive: user geometry calling the primitive's
    /// own hit (the node's when the primitive does not answer it).
    bool exact = false;
    IPrimitiveHitInterface* hit = nullptr; ///< exact shapes: the primitive's, one reference
    BBox3 bounds;                  ///< exact shapes: the node's box in its own frame
    TFacetStore facets;            ///< triangle shapes: the facets, in Embree's primitive order
};

/// One light of the scene.
struct TSceneLight {
    ILightNode* node = nullptr; ///< one reference, the build's
    /// What the light makes of a full shadow (0: it casts none, 1: a full one).
    float shadowStrength = 1;
};

/// One Embree geometry of the frame's scene: a part of the shape of a placed object, as an
/// instance of the part's scene, or for an exact shape placed without turning or scaling, as the
/// shape's own user geometry moved to its place (Embree then skips the instance's traversal).
struct TPlacedPart {
    uint32_t object = 0;     ///< index into the build's objects
    uint32_t firstFacet = 0; ///< of the part
    /// The part is the exact shape itself, in the world: its rays are moved by the object's
    /// translation only.
    bool direct = false;
};
/// Which hits of a query work out their texture coordinates and derivatives.
enum class THitMapping {
    /// Those of objects whose shading reads them (not `uniformShading`).
    ForShading,
    /// Every hit (the G-buffers keep the camera hits' coordinates).
    Always
};

/// Where a ray met the scene, in the hit object's own frame. `u`, `v`, `dPdu` and `dPdv` are
/// zero where the query left the mapping out.
struct TSurfaceHit {
    float t = 0;              ///< ray parameter, in units of the ray's direction
    uint32_t object = 0;      ///< index into the build's objects
    Vector3 position;         ///< P (object frame)
    Vector3 geometricNormal;  ///< the facet's or the exact surface's normal (object frame)
    Vector3 normal;           ///< interpolated normal (object frame)
    Vector3 dPdu, dPdv;
    float u = 0, v = 0;
    int32_t uvSpace = 0;
};

class TSceneBuild {
public:
    /// The facets of one part of a mesh (a multiple of `TFacetStore`'s blocks).
    static constexpr size_t kPartFacets = 16384;

    /// Builds the instances of `root`'s tree (null: an empty scene), holding a reference to the
    /// root; the parts of large meshes go to `work`, which it finishes; the facets of meshes are
    /// kept in blocks from `pool` (not null), given back when the build goes. Raises what the host
    /// raises.
    TSceneBuild(ISceneNode* root, TBuildWork& work, std::shared_ptr<TFacetBlockPool> pool);
    /// Releases the Embree objects, the node references, the instance list and the root.
    ~TSceneBuild();
    TSceneBuild(const TSceneBuild&) = delete;
    TSceneBuild& operator=(const TSceneBuild&) = delete;

    ISceneNode* GetRoot() const { return fRoot; }
    const std::vector<TPlacedObject>& Objects() const { return fObjects; }
    const std::vector<TSceneLight>& Lights() const { return fLights; }
    /// UV space `index` of `object`'s master, as the host would look it up when shading; null
    /// when the master has no such space.
    const UVSpaceRecord* UVSpaceOf(const TPlacedObject& object, int32_t index) const {
        if (index < 0 || uint32_t(index) >= object.uvSpaceCount) return nullptr;
        return &fUVSpaces[object.firstUVSpace + uint32_t(index)];
    }
    const std::vector<TShape>& Shapes() const { return fShapes; }
    /// The Embree geometries of the scene: their IDs index this.
    const std::vector<TPlacedPart>& Instances() const { return fInstances; }

    /// The closest hit of the ray origin + t direction with tMin <= t <= tMax (world frame);
    /// false when there is none. Hits at equal distances are decided by Embree's traversal
    /// order, which is fixed because the build runs on one thread. Raises a host failure met
    /// on the way.
    bool Intersect(const Vector3& origin, const Vector3& direction, float tMin, float tMax, TSurfaceHit& hit,
                   THitMapping mapping) const;

private:
    void Free();
    void AddShapeOf(IObjectNode* node, IMaster* master, TPlacedObject& placed, TBuildWork& work);
    /// Keeps the UV spaces of `node`'s master for `placed`.
    void ReadUVSpaces(IObjectNode* node, TPlacedObject& placed);
    /// A committed scene of the one geometry given (whose reference it takes).
    RTCScene NewSceneOf(RTCGeometry geometry);
    /// Builds `part` from the `count` facets from `first` on, on any thread (a job of the build;
    /// the ThreadSanitizer suppressions of scripts/ name it).
    void BuildPart(TShapePart& part, const std::vector<const FacetRecord*>& blocks, size_t first,
                   size_t count);
    /// The scene of `count` facets from `first` on (blocks of `TFacetStore`, which stay put).
    RTCScene NewTriangleScene(std::vector<const FacetRecord*> blocks, size_t first, size_t count);
    RTCScene NewExactScene(TShape& shape);

    ISceneNode* fRoot = nullptr;
    std::shared_ptr<TFacetBlockPool> fPool;
    bool fHoldsInstances = false;
    RTCDevice fDevice = nullptr;
    RTCScene fScene = nullptr;
    std::vector<TPlacedObject> fObjects;
    std::vector<TShape> fShapes;
    std::vector<TPlacedPart> fInstances;
    std::vector<IMaster*> fShapeMasters; ///< parallel to fShapes; not held
    std::vector<TSceneLight> fLights;
    std::vector<UVSpaceRecord> fUVSpaces; ///< of every placed object's master, in turn
    /// The world boxes of the direct parts, which Embree reads when the scene is committed.
    std::vector<BBox3> fDirectBounds;
};

} // namespace raytracer
