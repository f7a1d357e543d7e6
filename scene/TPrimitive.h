// scene/TPrimitive.h - the base of every master with geometry of its own (meshes, surfaces,
// extrusions, 3D text, flat outlines, plug-in primitives, deformed copies).
//
// A primitive tessellates into triangular facets at a ladder of detail levels (DetailLevels.h)
// and caches one facet set per level, its bounding box and a ray accelerator. Render workers ask
// for these concurrently: each cached item is made once under its own lock, tested before and
// again under it; facet sets are reference counted so that a worker may keep one while
// `DropFacets` (main thread) empties the cache. The facet in which the last UV point was found is
// remembered by each thread for itself, so that workers mapping UV points at once answer what
// each would answer alone.
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "foundation/Vector.h"
#include "interfaces/BBox.h"
#include "interfaces/FacetRecord.h"
#include "interfaces/IMeshSource.h"
#include "scene/TMaster.h"

#include <cstdint>

class TCriticalSection;
class TPrimitive;
class TSceneNode;
struct RayQuery;
struct RayRange;
struct RayHitRecord;

/// The tessellation of one detail level, handed out by `TPrimitive::GetFacets` with a reference
/// the caller releases, and to extensions as their mesh source. The count changes with
/// interlocked operations.
class TFacetSet : public IMeshSource {
public:
    /// Takes over the blocks of `mesh`; count 0.
    TFacetSet(float tolerance, const MeshRecord& mesh) : fTolerance(tolerance), fMesh(mesh) {}
    TFacetSet(const TFacetSet&) = delete;
    TFacetSet& operator=(const TFacetSet&) = delete;

    /// Answers 0 (success) and gives nothing.
    int32_t Query() override;
    /// Answers the new count.
    int32_t AddRef() override;
    /// At 0 frees the mesh and the set; a count below 0 is a debug failure -1. Answers the new
    /// count.
    int32_t Release() override;
    /// Copies the mesh record; its blocks stay the set's (valid while the caller holds a
    /// reference).
    void GetMesh(MeshRecord& mesh) override;
    /// The tolerance of the set's level.
    float GetTolerance() override;

    const MeshRecord& Mesh() const { return fMesh; }

protected:
    virtual ~TFacetSet();

private:
    int32_t fRefCount = 0;
    float fTolerance;
    MeshRecord fMesh;
};

/// What the primitive asks of its ray accelerator: a grid over its own facets.
class TPrimitiveRayAccelerator {
public:
    virtual ~TPrimitiveRayAccelerator() = default;
    /// Whether the ray meets the primitive within the range; the range's maximum narrows to the
    /// hit.
    virtual bool Intersect(const RayQuery& ray, RayRange& range, RayHitRecord& hit) = 0;
    /// Forgets what was built from the facets (they were dropped).
    virtual void Reset() = 0;
};

/// The ray accelerator of `primitive` (owned by the caller); null when there is none.
TPrimitiveRayAccelerator* MakePrimitiveRayAccelerator(TPrimitive* primitive);

/// The caches of one primitive. Owned by it; the locks are made with the cache.
struct TFacetCache {
    TFacetCache();
    ~TFacetCache();
    TFacetCache(const TFacetCache&) = delete;
    TFacetCache& operator=(const TFacetCache&) = delete;

    TCriticalSection* buildLock = nullptr;
    TCriticalSection* levelTableLock = nullptr;
    BBox3 box;
    int32_t boxValid = 0;
    TCriticalSection* boxLock = nullptr;
    /// The key under which each thread remembers the facet of its last UV point on this
    /// primitive; never reused, and renewed when the facets are dropped, which forgets every
    /// thread's facet at once.
    uint64_t uvFacetKey = 0;
    TPrimitiveRayAccelerator* rayAccelerator = nullptr;
    TCriticalSection* rayLock = nullptr;
    uint8_t levelTableBuilt = 0;
    /// Entry i: the facet set of level i (`TFacetSet*`) or null; each holds one reference.
    TPointerList facetSets;
    /// Entry i: the tolerance of level i (float).
    TDynamicArray levelTolerances{sizeof(float)};
    /// Set while the box is computed on the thread that holds the box lock.
    uint8_t boxInProgress = 0;
};

class TPrimitive : public TMaster {
public:
    /// Fidelity 1, empty cache, no deformed copies.
    TPrimitive();
    /// Frees the cache (its facet sets released, its ray accelerator destroyed).
    ~TPrimitive() override;

    // Token object and master ----------------------------------------------------------------
    /// 'fidl' (a value not above 0 is read as the default 1); other keys to the master.
    bool ReadToken(OSType key, TStream& stream) override;
    /// The master's keys, then 'fidl'.
    void WriteTokens(TStream& stream) override;
    /// The box of the vertices of the facets at tolerance 8 x t0, made once under the box lock.
    /// Raises -1 when computing it needs the box itself (a primitive must override this or
    /// `GetTessellationLevel`).
    void GetBoundingBox(BBox3& box) override;
    /// Raises -1 while a deformed copy is still registered (the primitive stays); otherwise as
    /// the master.
    void DeletingDestructor(uint32_t flags) override;
    /// A new primitive instance whose master is a `Clone` (0) of this primitive (the caller owns
    /// both); a failure leaves neither.
    TObjectNode* MakeInstance() override;

    // Primitive operations, in their slot order ----------------------------------------------
    /// False in the base; true makes deformed copies deform the box corners.
    virtual bool HasBoxInterface();
    /// Nothing in the base.
    virtual void SetBox(const BBox3& box);
    /// The empty box in the base.
    virtual void GetBox(BBox3& box);
    /// Maps the three axis values of `values` along the segment a-b; nothing in the base.
    virtual void MapSegment(Vector3 a, Vector3 b, Vector3& values);
    /// Every deformed copy drops its facets, the instances get message 0, then the cache is
    /// emptied (facet sets released, level table, box and last UV facet invalid, accelerator
    /// reset). Main thread.
    virtual void DropFacets();
    /// Whether the ray meets the facets within the range, through the ray accelerator made on
    /// the first call. Any thread.
    virtual bool RayHit(const RayQuery& ray, RayRange& range, RayHitRecord& hit);
    /// UV space `index`; the base answers the range (0, 0)-(1, 1).
    virtual void GetUVSpace(int32_t index, UVSpaceRecord& space);
    /// The number of UV spaces; 0 in the base.
    virtual int32_t GetNbrUVSpace();
    /// The point of UV space `space` at `uv`; the base answers `PointOnFacets`. Any thread.
    virtual bool UV2XYZ(Vector2 uv, int32_t space, Vector3& position, Vector3* normal);
    /// The base tolerance t0 from the bounding box and the fidelity.
    virtual void GetTessellationLevel(float& tolerance);
    /// False; no class overrides it.
    virtual bool GetPrimitiveFlag();
    /// The cached facet set of the coarsest level whose tolerance does not exceed `tolerance`
    /// (level 1 for 0), made on first use; answered with one reference for the caller. Any
    /// thread. A failure of the tessellation passes on and nothing is cached.
    virtual TFacetSet* GetFacets(float tolerance);
    /// Fills `mesh` (whose blocks are not freed) with the tessellation at `tolerance`; the empty
    /// mesh in the base.
    virtual void TessellateAtTolerance(float tolerance, MeshRecord& mesh);
    /// `TessellateAtTolerance` with the larger of the level's tolerance and t0.
    virtual void TessellateLevel(int32_t level, MeshRecord& mesh);
    /// The number of detail levels (DetailLevels.h).
    virtual int32_t GetLevelCount();
    /// t0 x 2^(level - 1); levels are 1-based.
    virtual float GetLevelTolerance(int32_t level);

    // Other operations -----------------------------------------------------------------------
    /// Calls `function` with every facet of the facet set for `tolerance`, in mesh order, then
    /// releases the set (also when the function raises).
    void ForEachFacet(FacetFunction function, void* userData, float tolerance);
    void SetFidelity(float fidelity) { fFidelity = fidelity; }
    float GetFidelity() const { return fFidelity; }
    /// The deformed copies made for instances (`TPrimitive*`, each holding a reference).
    TPointerList& GetDeformedCopies() { return fDeformedCopies; }
    /// Takes `node` off the users of every deformed copy; a copy left without users leaves the
    /// list and is released.
    void ReleaseDeformedCopies(TSceneNode* node);
    /// Whether a facet of UV space `space` contains `uv` (edges included): the first in mesh
    /// order gives the interpolated position and, when `normal` is not null, normal (not
    /// normalised). The calling thread keeps the facet found and tests it first next time. Any
    /// thread.
    bool PointOnFacets(Vector2 uv, int32_t space, Vector3& position, Vector3* normal);
    /// The reference counting of the primitive's component part, through which primitives
    /// that hold others (a mesh cache's entries) keep and release them.
    ULONG ComponentAddRef() { return AddRef(); }
    ULONG ComponentRelease() { return Release(); }
    /// The cache (for inspection).
    const TFacetCache& GetFacetCache() const { return *fCache; }
    /// The facet in which the calling thread found its last UV point on this primitive, while it
    /// is still tested first (for inspection).
    bool GetLastUVFacet(FacetRecord& facet) const;

    // Interface objects ----------------------------------------------------------------------
    /// The primitive's `IPrimitive` object, linked around the master's `IMaster` object. Both
    /// are made, with the kind's own object, on the first request for any of them
    /// (`GetExtensionInterfaceLocked`) and kept until the primitive is destroyed; not counted
    /// for the caller. Null without interface makers. Any thread.
    IUnknown* CreateRendererInterface();
    /// The primitive's most specific interface object: its kind's own (`IMeshPrimitive`,
    /// `IPolySurface`, `IPatchSurface`, `IPabSurface`, `IOutline` or the plug-in primitive's),
    /// linked around `IPrimitive`; `IPrimitive` for the other kinds. Made and kept as above.
    IUnknown* GetInterface();

protected:
    /// Copies the primitive's data (the master's base data and the fidelity) into `target`.
    void CopyPrimitiveTo(int16_t mode, TPrimitive* target);
    /// Makes the master's `IMaster` object, `IPrimitive` around it and the kind's own object
    /// (`MakeKindInterface`) around that, and answers the `IMaster` object, which the master
    /// keeps (interfaces/NativeWrappers.h).
    IUnknown* MakeExtensionInterface() override;
    /// A new interface object of the primitive's kind, not linked; null in the base.
    virtual IUnknown* MakeKindInterface();

private:
    void ComputeBox();
    void BuildLevelTable(int32_t count);
    void ClearFacetCache();

    float fFidelity = 1;
    TFacetCache* fCache = nullptr;
    TPointerList fDeformedCopies;
    IUnknown* fRendererInterface = nullptr;
    IUnknown* fKindInterface = nullptr;
};
