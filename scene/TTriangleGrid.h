// scene/TTriangleGrid.h - the ray grid of a primitive: a uniform grid over the triangles of its
// tessellation, rebuilt when a finer detail is asked for.
#pragma once

#include "interfaces/FacetRecord.h"
#include "scene/TFacetGrid.h"
#include "scene/TPrimitive.h"

#include <cstdint>

class TCriticalSection;

/// A triangle prepared for ray tests: its vertices (in the grid's mesh), its unit normal with
/// the largest component made positive, the plane distance, the projection axis (1 = onto y and
/// z, 2 = onto z and x, 3 = onto x and y, 0 = degenerate), the UV space index and the inverse of
/// the projected edge determinant.
struct TRayTriangle {
    const FacetVertex* vertex[3] = {};
    Vector3 normal;
    float distance = 0;
    int16_t axis = 0;
    int16_t uvSpace = 0;
    float inverseDeterminant = 0;

    /// Prepares the triangle a, b, c; a zero normal or projected determinant leaves axis 0.
    void Set(const FacetVertex* a, const FacetVertex* b, const FacetVertex* c, int16_t uvSpaceIndex);
};

/// Whether the segment p to p + limit * v may meet the box; never false for one that does.
bool SegmentMayMeetBox(const BBox3& box, Vector3 p, Vector3 v, float limit);
/// Whether the triangle a, b, c may meet the box, halving its longest edge down to `depth`
/// levels; never false for one that does.
bool TriangleMeetsBox(Vector3 a, Vector3 b, Vector3 c, const BBox3& box, int32_t depth);
/// Fills the normal (the weighted vertex normals times 1/4), and when asked the texture
/// coordinates and the derivatives of the position by u and v, of a triangle hit.
void FinishTriangleHit(RayHitRecord& hit);

/// Also the primitive's ray accelerator: a query prepares the triangles for the detail wanted
/// at the range's start, then walks the grid.
class TTriangleGrid : public TFacetGrid, public TPrimitiveRayAccelerator {
public:
    /// The grid of `primitive` (not owned; may be null for a grid given its mesh directly).
    explicit TTriangleGrid(TPrimitive* primitive);
    ~TTriangleGrid() override;

    /// Makes the triangles of the primitive's tessellation at detail / 2 (the detail forced to 0
    /// off the main thread) unless they are built at a detail at most the one asked for. A
    /// grid without a primitive keeps what `BuildFromMesh` gave it. Any thread.
    void Prepare(float detail);

    // Ray accelerator -----------------------------------------------------------------------
    /// `Prepare` for the detail at the range's minimum, then the grid walk.
    bool Intersect(const RayQuery& ray, RayRange& range, RayHitRecord& hit) override;
    /// The facets were dropped: `Invalidate` (1).
    void Reset() override;
    /// Flag 1: the triangles must be made again (bounds stale, built detail 32767).
    void Invalidate(int32_t flags);
    /// Replaces the triangles with those of `mesh` (a copy is kept for the vertex addresses);
    /// degenerate triangles are left out. Raises -1 for a malformed mesh.
    void BuildFromMesh(const MeshRecord& mesh, float builtDetail);

    bool IntersectItem(const uint8_t* item, const RayQuery& ray, RayRange& range, RayHitRecord& hit) override;
    void ComputeBounds() override;
    void GetItemBounds(const uint8_t* item, BBox3& box) override;
    bool ItemInBox(const uint8_t* item, const BBox3& box) override;
    void Clear() override;

    bool IsBuilt() const;
    float GetBuiltDetail() const { return fBuiltDetail; }
    TPrimitive* GetPrimitive() const { return fPrimitive; }

private:
    float fBuiltDetail = 32767;
    uint8_t fBuilt = 0;
    TCriticalSection* fLock = nullptr;
    TPrimitive* fPrimitive;
    /// The vertices the triangles point into.
    MeshRecord fMesh;
};
